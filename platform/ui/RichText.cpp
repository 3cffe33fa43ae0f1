/*
 * Turns tagged text into styled runs in three passes: Tokenize cuts out the well-formed tags,
 * MatchTags marks those that pair up, and ParseRichText walks the tokens with a stack of styles. A
 * tag that fails either test is emitted as its own source characters, so no input is lost. Tokens
 * only view the caller's string, which must outlive the parse; the runs own copies. StripRichText
 * takes the same path, so it agrees with what is drawn.
 */
#include "platform/ui/RichText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace cr::ui {
namespace {

struct NamedColor {
    std::string_view name;
    Color color;
};
// Names must be lower case here, since ParseColor lowers only its input before comparing.
constexpr std::array kNamedColors{
    NamedColor{"red", {1, 0, 0, 1}},         NamedColor{"green", {0, 0.5f, 0, 1}},
    NamedColor{"blue", {0, 0, 1, 1}},        NamedColor{"white", {1, 1, 1, 1}},
    NamedColor{"black", {0, 0, 0, 1}},       NamedColor{"yellow", {1, 1, 0, 1}},
    NamedColor{"cyan", {0, 1, 1, 1}},        NamedColor{"aqua", {0, 1, 1, 1}},
    NamedColor{"magenta", {1, 0, 1, 1}},     NamedColor{"fuchsia", {1, 0, 1, 1}},
    NamedColor{"grey", {0.5f, 0.5f, 0.5f, 1}}, NamedColor{"gray", {0.5f, 0.5f, 0.5f, 1}},
    NamedColor{"orange", {1, 0.65f, 0, 1}},  NamedColor{"purple", {0.5f, 0, 0.5f, 1}},
    NamedColor{"brown", {0.65f, 0.16f, 0.16f, 1}}, NamedColor{"lime", {0, 1, 0, 1}},
    NamedColor{"navy", {0, 0, 0.5f, 1}},     NamedColor{"maroon", {0.5f, 0, 0, 1}},
    NamedColor{"olive", {0.5f, 0.5f, 0, 1}}, NamedColor{"teal", {0, 0.5f, 0.5f, 1}},
    NamedColor{"silver", {0.75f, 0.75f, 0.75f, 1}}, NamedColor{"clear", {0, 0, 0, 0}},
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

enum class TagKind { Bold, Italic, Color, Size };

struct Token {
    enum class Type { Text, Open, Close } type;
    std::string_view source;  // the exact characters, shown as they are when not a valid tag
    TagKind kind{};
    Color color{};
    int size = 0;
    // Set by MatchTags alone, and for both tags of a pair together; until then a tag counts as
    // text.
    bool valid = false;
};

std::string_view Unquote(std::string_view v) {
    // The length test keeps a single quote character from matching itself as both ends.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// Reads the tag between '<' and '>' (exclusive). False when it is not one we draw.
bool ParseTag(std::string_view body, Token& t) {
    bool closing = !body.empty() && body.front() == '/';
    if (closing) body.remove_prefix(1);
    std::string_view name = body, value;
    bool hasValue = false;
    if (auto eq = body.find('='); eq != std::string_view::npos) {
        name = body.substr(0, eq);
        value = Unquote(body.substr(eq + 1));
        hasValue = true;
    }
    // The comparison is exact: upper case or a space inside the brackets makes the tag plain text.
    if (name == "b") t.kind = TagKind::Bold;
    else if (name == "i") t.kind = TagKind::Italic;
    else if (name == "color") t.kind = TagKind::Color;
    else if (name == "size") t.kind = TagKind::Size;
    else return false;

    if (closing) {
        t.type = Token::Type::Close;
        return !hasValue;
    }
    t.type = Token::Type::Open;
    switch (t.kind) {
        case TagKind::Bold:
        case TagKind::Italic: return !hasValue;
        case TagKind::Color: return hasValue && ParseColor(value, t.color);
        case TagKind::Size: {
            int n = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            // The number must fill the whole value: "12px" stops before the end and is rejected,
            // as is an overflowing number.
            if (!hasValue || ec != std::errc{} || end != value.data() + value.size()) return false;
            if (n <= 0 || n > 1000) return false;
            t.size = n;
            return true;
        }
    }
    return false;
}

std::vector<Token> Tokenize(std::string_view s) {
    std::vector<Token> out;
    // Start of the characters not yet emitted. A rejected tag leaves it alone, so the tag joins
    // the text around it.
    size_t textStart = 0, i = 0;
    auto flushText = [&](size_t end) {
        if (end > textStart) out.push_back({Token::Type::Text, s.substr(textStart, end - textStart)});
    };
    while (i < s.size()) {
        if (s[i] != '<') {
            ++i;
            continue;
        }
        // Stopping at either bracket lets a stray '<' precede a real tag: in "a<b<i>" the search
        // from the first '<' meets the second, and the scan goes on to read <i>.
        size_t close = s.find_first_of("<>", i + 1);
        if (close == std::string_view::npos || s[close] == '<') {
            ++i;  // a lone '<' is text
            continue;
        }
        Token t{};
        if (ParseTag(s.substr(i + 1, close - i - 1), t)) {
            flushText(i);
            t.source = s.substr(i, close - i + 1);
            out.push_back(t);
            textStart = close + 1;
        }
        i = close + 1;
    }
    flushText(s.size());
    return out;
}

// A closing tag is a tag only when it closes the innermost open tag; an open tag only when it
// is closed. Everything else reads as text.
void MatchTags(std::vector<Token>& tokens) {
    // Indices of open tags still waiting to be closed, innermost last. An unclosed tag stays on
    // top and blocks those outside it: in "<b><i>x</b>" the </b> meets <i>, so all three tags read
    // as text. A stray closing tag is merely skipped, so "<b>x</i></b>" still pairs its <b>.
    std::vector<size_t> open;
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        if (t.type == Token::Type::Open) {
            open.push_back(i);
        } else if (t.type == Token::Type::Close && !open.empty() &&
                   tokens[open.back()].kind == t.kind) {
            t.valid = tokens[open.back()].valid = true;
            open.pop_back();
        }
    }
}

void Append(std::vector<TextRun>& runs, std::string_view text, const TextStyle& style) {
    if (text.empty()) return;
    // Merging here keeps neighbouring runs distinct in style: "a<b></b>c" yields the single run
    // "ac".
    if (!runs.empty() && runs.back().style == style) runs.back().text.append(text);
    else runs.push_back({std::string(text), style});
}

}  // namespace

bool ParseColor(std::string_view v, Color& out) {
    if (!v.empty() && v.front() == '#') {
        v.remove_prefix(1);
        if (v.size() != 6 && v.size() != 8) return false;
        // Alpha starts at 1 and keeps that value when only six digits are given.
        float c[4] = {1, 1, 1, 1};
        for (size_t k = 0; k < v.size() / 2; ++k) {
            int hi = HexDigit(v[2 * k]), lo = HexDigit(v[2 * k + 1]);
            if (hi < 0 || lo < 0) return false;
            c[k] = float(hi * 16 + lo) / 255.f;
        }
        // Written only once every digit has passed, so a failed parse leaves the caller's colour
        // untouched.
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    std::string lower(v);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return char(std::tolower(ch)); });
    for (const auto& nc : kNamedColors)
        if (nc.name == lower) {
            out = nc.color;
            return true;
        }
    return false;
}

std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base, bool richText) {
    std::vector<TextRun> runs;
    if (!richText) {
        Append(runs, text, base);
        return runs;
    }
    std::vector<Token> tokens = Tokenize(text);
    MatchTags(tokens);
    // The base style stays at the bottom. Valid tags are properly nested pairs, so a pop removes
    // only what its opening tag pushed and back() always exists.
    std::vector<TextStyle> stack{base};
    for (const Token& t : tokens) {
        if (t.type == Token::Type::Text || !t.valid) {
            Append(runs, t.source, stack.back());
        } else if (t.type == Token::Type::Open) {
            // Copying the enclosing style makes nested tags add up: in
            // "<b>x<size=20>y</size>z</b>", y is bold at 20 and z is bold at the base size again.
            TextStyle s = stack.back();
            switch (t.kind) {
                case TagKind::Bold: s.bold = true; break;
                case TagKind::Italic: s.italic = true; break;
                case TagKind::Color: s.color = t.color; break;
                case TagKind::Size: s.size = t.size; break;
            }
            stack.push_back(s);
        } else {
            stack.pop_back();
        }
    }
    return runs;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    // The style passed in does not affect the characters, only where the runs split, so a default
    // one will do.
    for (auto& r : ParseRichText(text, TextStyle{})) out += r.text;
    return out;
}

}  // namespace cr::ui
