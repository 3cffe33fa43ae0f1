/*
 * Moves configuration between JSON files and a flat map of text values. Reading goes through
 * ReadSmallFile and then ParseValues; saving goes through SerializeValues and then
 * WriteFileAtomically. Numbers and booleans become text on the way in and are written back as
 * strings, which ParseValues accepts again. File and parse failures come back as a return value
 * with a message in error.
 */
#include "platform/remoteconfig/ConfigFile.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

namespace cr::remoteconfig {
namespace fs = std::filesystem;

namespace {
constexpr size_t kMaxKeyLength = 128;

std::string NumberText(const nlohmann::json& v) {
    if (v.is_number_integer()) return v.dump();
    double d = v.get<double>();
    // A whole number written as 3.0 becomes "3", which an integer reader accepts. The 1e15 bound
    // keeps the cast within long long. Other values get 17 digits, enough to restore the same
    // double: 0.1 becomes "0.10000000000000001".
    if (std::nearbyint(d) == d && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", d);
    return buf;
}
}  // namespace

std::optional<std::string> ReadSmallFile(const std::string& path, size_t maxBytes, std::string& error) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error = fs::exists(path, ec) ? "not a regular file" : "no such file";
        return std::nullopt;
    }
    auto size = fs::file_size(path, ec);
    if (ec) {
        error = "cannot read its size (" + ec.message() + ")";
        return std::nullopt;
    }
    // Checked before opening, so an oversized file is not loaded; exactly maxBytes still passes.
    if (size > maxBytes) {
        error = "larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return std::nullopt;
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool ParseValues(std::string_view text, RemoteConfig::Values& out, std::string& error,
                 std::vector<std::string>& skipped) {
    // The last argument turns exceptions off: bad text gives a discarded value instead.
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        error = "expected one object of keys to values";
        return false;
    }
    // Collected apart from out, which stays untouched on failure and is replaced whole on success,
    // so keys it held before do not survive.
    RemoteConfig::Values values;
    for (auto& [key, v] : doc.items()) {
        std::string text;
        if (v.is_string()) text = v.get<std::string>();
        else if (v.is_boolean()) text = v.get<bool>() ? "true" : "false";
        else if (v.is_number()) text = NumberText(v);
        else {
            skipped.push_back(key + " (" + v.type_name() + ")");
            continue;
        }
        if (key.empty() || key.size() > kMaxKeyLength) {
            skipped.push_back("a key of " + std::to_string(key.size()) + " characters");
            continue;
        }
        if (text.size() > RemoteConfig::kMaxValueLength) {
            skipped.push_back(key + " (too long)");
            continue;
        }
        values[key] = std::move(text);
    }
    out = std::move(values);
    return true;
}

std::string SerializeValues(const RemoteConfig::Values& values) {
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [k, v] : values) doc[k] = v;
    // The replace handler substitutes invalid UTF-8, where the default one would throw.
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool WriteFileAtomically(const std::string& path, const std::string& content, std::string& error) {
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    fs::path tmp = target;
    // Kept in the target's own directory, so the rename does not have to cross file systems. The
    // block below closes the stream before that rename.
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out || !(out << content) || !out.flush()) {
            error = "cannot write " + tmp.string();
            return false;
        }
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        // The message is built first because the remove below overwrites ec.
        error = "cannot replace " + path + " (" + ec.message() + ")";
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace cr::remoteconfig
