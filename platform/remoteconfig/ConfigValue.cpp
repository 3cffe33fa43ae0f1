/*
 * Interprets a configuration value's text as a boolean, double or integer when asked. Surrounding
 * whitespace is ignored and the rest must match as a whole; otherwise the result is nullopt, so a
 * caller can tell a bad value from a real 0 or false.
 */
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/remoteconfig/RemoteConfig.h"

namespace cr {
namespace {
// Returns a view into the caller's text, which must outlive it. The casts are needed because
// isspace is undefined for negative chars.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

std::optional<bool> ConfigValue::BooleanValue() const {
    std::string t = Lower(Trim(text));
    // Empty or blank text counts as false here, while the numeric readers refuse it.
    if (t.empty() || t == "false" || t == "0" || t == "no" || t == "off") return false;
    if (t == "true" || t == "1" || t == "yes" || t == "on") return true;
    return std::nullopt;
}

std::optional<double> ConfigValue::DoubleValue() const {
    std::string_view t = Trim(text);
    if (t.empty()) return std::nullopt;
    // Plain decimal notation only: no hex floats, "inf" or "nan".
    for (char c : t)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E')
            return std::nullopt;
    // strtod needs a terminating zero, which a string_view does not promise.
    std::string s(t);
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    // "1.5-2" passes the character check, but strtod stops after 1.5 and the end test refuses it;
    // "1e999" fails on range.
    if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int> ConfigValue::IntValue() const {
    std::string_view t = Trim(text);
    // from_chars accepts a leading minus but no plus. "12.5" stops at the dot and 3000000000 does
    // not fit an int, so both give nullopt.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return std::nullopt;
    int v = 0;
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

std::string_view ToString(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::Missing: return "Missing";
        case DependencyStatus::Disabled: return "Disabled";
        case DependencyStatus::UpdateRequired: return "UpdateRequired";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

}  // namespace cr
