#include "services/AdsIDS.h"

#include <fstream>
#include <sstream>

#include "platform/storage/StoredSettings.h"

namespace cr::AdsIDS {
namespace {
std::string& Folder() {
    static std::string folder = "data";
    return folder;
}
}  // namespace

void SetDataFolder(const std::string& folder) { Folder() = folder; }

std::string adSdkKey() {
    std::string stored = StoredSettings::GetString("AdSdkKey");
    if (!stored.empty()) return stored;
    std::ifstream in(Folder() + "/ads.json");
    if (!in) return {};
    std::stringstream ss;
    ss << in.rdbuf();
    // A one-key file: pull the quoted value after "adSdkKey".
    std::string text = ss.str();
    size_t k = text.find("\"adSdkKey\"");
    if (k == std::string::npos) return {};
    size_t a = text.find('"', text.find(':', k) + 1);
    size_t b = a == std::string::npos ? a : text.find('"', a + 1);
    return b == std::string::npos ? std::string() : text.substr(a + 1, b - a - 1);
}

}  // namespace cr::AdsIDS
