/*
 * Turns the text of a city map into a CityMap, or into a list of messages that say where it is
 * wrong. ReadCityMap loads the file and hands its text to ParseCityMap, which goes through it line
 * by line in three stages: settings, grid rows, then places and routes. Faults are collected in a
 * Reader instead of stopping at the first, so one run can report several. Checks that need the
 * whole map run only after the lines were read without a fault, and a single fault means that no
 * map is returned.
 */
#include "scenes/city/CityMap.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace cr {
namespace {

// Limits the message list only; Reader goes on counting past it.
constexpr size_t kMaxErrors = 20;

// The text is a view into the line being read, so a token is valid only until the next line
// replaces it.
struct Token {
    std::string_view text;
    int column;  // 1-based
};

// Columns count from 1 for the messages: "start 10  5" gives tokens at columns 1, 7 and 11. Runs
// of blanks yield no empty tokens.
std::vector<Token> Split(std::string_view line) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        out.push_back({line.substr(i, j - i), int(i) + 1});
        i = j;
    }
    return out;
}

// The whole token must be a finite number: "12x", "+5" and "inf" are refused. On false, out may
// have been written and must not be used.
bool ToFloat(std::string_view s, float& out) {
#if defined(__cpp_lib_to_chars)
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
#else
    // A C++ library without from_chars for floats (the web build's): strtof, held to what
    // from_chars takes (no leading space or plus sign, no hexadecimal).
    if (s.empty() || s[0] == '+' || std::isspace(static_cast<unsigned char>(s[0])) ||
        s.find_first_of("xX") != std::string_view::npos)
        return false;
    // strtof needs a terminating zero, which a string_view into the line does not have.
    std::string text(s);
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so an old value would
    // look like a failure.
    errno = 0;
    out = std::strtof(text.c_str(), &end);
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(out);
#endif
}

// The state of one parse. errors may be null; count, not the list, decides whether the parse
// failed.
struct Reader {
    CityMap map;
    std::vector<std::string>* errors;
    size_t count = 0;

    void Error(int line, int column, const std::string& what) {
        ++count;
        if (errors && errors->size() < kMaxErrors)
            errors->push_back("city: " + map.source + ":" + std::to_string(line) + ":" +
                              std::to_string(column) + ": " + what);
    }
};

// Serves twice: a dealer line must use one of these names, and the finished map must contain each
// of them.
const std::set<std::string, std::less<>> kDealers = {"MCarStollenDealer", "MCarStuntsDealer",
                                                     "MOfficersDealer"};
// For these kinds x is the second word of the line; for the named kinds below it is the third.
const std::set<std::string, std::less<>> kUnnamed = {"start", "carspawn", "helispawn",
                                                     "jetpackspawn", "police"};
const std::set<std::string, std::less<>> kNamed = {"dealer", "parking", "stunt", "spot"};

}  // namespace

// Rows count from the north while z grows northwards, so the row is flipped: with origin -500,
// tile 20 and 50 rows, z = 495 gives 50 - 49.75 = 0.25, row 0. The west and north edges belong to
// the grid, the east and south edges do not.
bool CityMap::TileOf(const Vec3& p, int& c, int& r) const {
    const float fc = (p.x - origin.x) / tileSize;
    const float fr = height() - (p.z - origin.y) / tileSize;
    // Tested before the casts, since int(-0.5) is 0 and would put a point just outside into the
    // first column or row.
    if (fc < 0 || fr < 0 || fc >= width() || fr >= height()) return false;
    c = int(fc);
    r = int(fr);
    return true;
}

// The pointers lead into places, in file order, and become invalid when that vector changes or the
// map goes away.
std::vector<const CityPlace*> CityMap::PlacesOf(const std::string& kind) const {
    std::vector<const CityPlace*> out;
    for (auto& p : places)
        if (p.kind == kind) out.push_back(&p);
    return out;
}

std::optional<CityMap> ParseCityMap(const std::string& text, const std::string& source,
                                    std::vector<std::string>* errors) {
    Reader rd;
    rd.errors = errors;
    rd.map.source = source;
    CityMap& m = rd.map;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // Moves only forwards: "grid" leads from Header to Grid, "end" from Grid to Places.
    enum { Header, Grid, Places } state = Header;
    bool sawGrid = false;
    int endLine = 0;
    std::set<std::string> names;

    while (std::getline(in, raw)) {
        ++lineNo;
        // getline leaves the carriage return of Windows line ends, which would count as an unknown
        // tile in a grid row.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (state == Grid) {
            // Grid rows are handled before the comment cut below, because '#' is a building here.
            std::string_view row(raw);
            while (!row.empty() && (row.back() == ' ' || row.back() == '\t')) row.remove_suffix(1);
            if (row == "end") {
                state = Places;
                endLine = lineNo;
                if (m.rows.empty()) rd.Error(lineNo, 1, "the grid has no rows");
                continue;
            }
            if (m.rows.empty()) m.gridLine = lineNo;
            for (size_t i = 0; i < row.size(); ++i) {
                const char t = row[i];
                if (t != '=' && t != 'P' && t != '.' && !CityMap::IsBuilding(t))
                    rd.Error(lineNo, int(i) + 1,
                             std::string("unknown tile '") + t +
                                 "' (use '=' road, '#' or 1-9 building, 'P' park, '.' plaza)");
            }
            // Points at the first column where the two rows differ in length: with 7 tiles in the
            // first row, a row of 5 is reported at column 6 and one of 9 at column 8.
            if (!m.rows.empty() && row.size() != m.rows[0].size())
                rd.Error(lineNo, int(std::min(row.size(), m.rows[0].size())) + 1,
                         "grid row has " + std::to_string(row.size()) + " tiles, the first has " +
                             std::to_string(m.rows[0].size()));
            // Kept even when faulty, so that later rows are still compared with the first; the
            // counted error already rules out a result.
            m.rows.emplace_back(row);
            continue;
        }
        std::string_view line(raw);
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        auto tok = Split(line);
        if (tok.empty()) continue;
        const std::string key(tok[0].text);
        // Reads token i and reports its own error, so callers only have to give up on the line. A
        // missing value is reported just past the end of the text.
        auto number = [&](size_t i, float& out, const char* what) {
            if (i >= tok.size()) {
                rd.Error(lineNo, int(line.size()) + 1, std::string("missing ") + what);
                return false;
            }
            if (!ToFloat(tok[i].text, out)) {
                rd.Error(lineNo, tok[i].column,
                         std::string(what) + " is not a number: \"" + std::string(tok[i].text) + "\"");
                return false;
            }
            return true;
        };

        if (state == Header) {
            if (key == "name") {
                if (tok.size() < 2) rd.Error(lineNo, tok[0].column, "name needs a value");
                else m.name = std::string(tok[1].text);
            } else if (key == "tile") {
                float t;
                if (number(1, t, "tile size")) {
                    // A refused size leaves the previous one in place, so tileSize stays usable as
                    // a divisor.
                    if (t < 8 || t > 200) rd.Error(lineNo, tok[1].column, "tile size must be 8 to 200 units");
                    else m.tileSize = t;
                }
            } else if (key == "origin") {
                float x, z;
                if (number(1, x, "origin x") && number(2, z, "origin z")) m.origin = {x, z};
            } else if (key == "grid") {
                state = Grid;
                sawGrid = true;
            } else {
                rd.Error(lineNo, tok[0].column,
                         "unknown setting \"" + key + "\" before the grid (name, tile, origin, grid)");
            }
            continue;
        }

        // Places, after the grid.
        if (key == "route") {
            CityRoute route;
            route.line = lineNo;
            if (tok.size() < 2) {
                rd.Error(lineNo, tok[0].column, "route needs a name");
                continue;
            }
            route.name = std::string(tok[1].text);
            bool ok = true;
            // Takes words in pairs: "route A 0 0 10" fails with a missing waypoint z instead of
            // dropping the odd number.
            for (size_t i = 2; ok && i < tok.size(); i += 2) {
                float x, z;
                ok = number(i, x, "waypoint x") && number(i + 1, z, "waypoint z");
                if (ok) route.waypoints.push_back({x, 0, z});
            }
            if (!ok) continue;
            if (route.waypoints.size() < 2)
                rd.Error(lineNo, tok[1].column, "route " + route.name + " needs two waypoints or more");
            else if (!names.insert("route " + route.name).second)
                rd.Error(lineNo, tok[1].column, "a second route named " + route.name);
            else
                m.routes.push_back(std::move(route));
            continue;
        }
        // Separates the two line forms, with and without a name; anything in neither set is an
        // error.
        const bool named = kNamed.count(key) > 0;
        if (!named && !kUnnamed.count(key)) {
            rd.Error(lineNo, tok[0].column,
                     "unknown place \"" + key +
                         "\" (start, dealer, carspawn, helispawn, jetpackspawn, police, parking, "
                         "stunt, spot, route)");
            continue;
        }
        CityPlace place;
        place.kind = key;
        place.line = lineNo;
        // Index of the x coordinate, moved on by one when a name comes first.
        size_t at = 1;
        if (named) {
            if (tok.size() < 2) {
                rd.Error(lineNo, int(line.size()) + 1, key + " needs a name");
                continue;
            }
            place.name = std::string(tok[1].text);
            if (key == "dealer" && !kDealers.count(place.name)) {
                rd.Error(lineNo, tok[1].column,
                         "unknown dealer \"" + place.name +
                             "\" (MCarStollenDealer, MCarStuntsDealer, MOfficersDealer)");
                continue;
            }
            // The insert is also the test for a duplicate. The kind is part of the key, so a spot
            // and a parking place may share a name.
            if (!names.insert(key + " " + place.name).second) {
                rd.Error(lineNo, tok[1].column, "a second " + key + " named " + place.name);
                continue;
            }
            at = 2;
        }
        float x, z, yaw = 0;
        // Stops at the first bad number, so a line gives one message here and not several.
        if (!number(at, x, "x") || !number(at + 1, z, "z")) continue;
        if (tok.size() > at + 2 && !number(at + 2, yaw, "yaw")) continue;
        if (tok.size() > at + 3) {
            rd.Error(lineNo, tok[at + 3].column, "unexpected \"" + std::string(tok[at + 3].text) + "\"");
            continue;
        }
        // Remembered for the checks after the last line, when the tokens are gone.
        place.column = tok[at].column;
        place.position = {x, 0, z};
        place.yaw = yaw;
        m.places.push_back(std::move(place));
    }

    if (!sawGrid) rd.Error(lineNo + 1, 1, "the map has no grid");
    else if (state == Grid) rd.Error(lineNo + 1, 1, "the grid is not closed by \"end\"");

    // Places must stand on the map, and not inside a building.
    if (rd.count == 0) {
        // Runs only on a faultless read: with unknown tiles or uneven rows, these lookups would
        // pile false errors on the real one.
        auto check = [&](const Vec3& p, int line, int column, const std::string& what) {
            int c, r;
            if (!m.TileOf(p, c, r))
                rd.Error(line, column, what + " lies outside the map");
            else if (CityMap::IsBuilding(m.At(c, r)))
                rd.Error(line, column, what + " is inside a building (row " + std::to_string(r + 1) +
                                           ", column " + std::to_string(c + 1) + " of the grid)");
        };
        for (auto& p : m.places) check(p.position, p.line, p.column, p.kind + (p.name.empty() ? "" : " " + p.name));
        // Tests the waypoints themselves, not the straight lines between them.
        for (auto& r : m.routes)
            for (size_t i = 0; i < r.waypoints.size(); ++i)
                check(r.waypoints[i], r.line, 1, "waypoint " + std::to_string(i + 1) + " of route " + r.name);
        if (m.PlacesOf("start").size() < 4)
            rd.Error(endLine + 1, 1,
                     "the map needs four start points or more, it has " +
                         std::to_string(m.PlacesOf("start").size()));
        // Walks the required names, not the map's dealers, so that each absent one gets its own
        // message.
        for (const auto& d : kDealers) {
            bool found = false;
            for (auto* p : m.PlacesOf("dealer")) found |= p->name == d;
            if (!found) rd.Error(endLine + 1, 1, "the map has no dealer " + d);
        }
    }
    if (rd.count > 0) return std::nullopt;
    // rd.map is a member, not a local variable, so it would be copied without the explicit move.
    return std::move(rd.map);
}

// The path also serves as the source name in messages. An empty file reaches the parser as empty
// text and fails there for want of a grid.
std::optional<CityMap> ReadCityMap(const std::string& path, std::vector<std::string>* errors) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        if (errors) errors->push_back("city: cannot open map file " + path);
        return std::nullopt;
    }
    std::ostringstream s;
    s << f.rdbuf();
    return ParseCityMap(s.str(), path, errors);
}

}  // namespace cr
