/*
 * Finds the ad network's app key, taking the stored setting first and the JSON file in the data
 * folder second. Every failure ends in an empty string, not an exception.
 */
#include "services/AdsIDS.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/log/Debug.h"
#include "platform/storage/StoredSettings.h"

namespace cr::AdsIDS {
namespace {
constexpr size_t kMaxKeyLength = 256;
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

std::string& Folder() {
    static std::string folder = "data";
    return folder;
}
}  // namespace

// Has to run before adSdkKey is called, or the file is looked for in "data".
void SetDataFolder(const std::string& folder) { Folder() = folder; }

std::string ParseAdSdkKey(std::string_view text) {
    // The final false turns parse exceptions off; bad text yields a discarded value instead.
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Debug::LogWarning("ads: " + Folder() + "/ads.json is not a JSON object; no app key");
        return {};
    }
    auto key = doc.find("adSdkKey");
    if (key == doc.end() || !key->is_string()) return {};
    std::string value = key->get<std::string>();
    // An app key is a short token; anything longer is not one.
    return value.size() <= kMaxKeyLength ? value : std::string();
}

std::string adSdkKey() {
    std::string stored = StoredSettings::GetString("AdSdkKey");
    if (!stored.empty()) return stored;
    const std::string path = Folder() + "/ads.json";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    // On error file_size returns the largest possible value, so an unreadable size is refused here
    // too. Exactly 65536 bytes still passes.
    if (std::filesystem::file_size(path, ec) > kMaxFileBytes || ec) {
        Debug::LogWarning("ads: " + path + " is too large to be an ads key file; no app key");
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseAdSdkKey(ss.str());
}

}  // namespace cr::AdsIDS
