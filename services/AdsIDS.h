#pragma once
// The ad network's app key. It is a setting, not code: read from the stored setting
// "AdSdkKey" when present, else from data/ads.json ({"adSdkKey": "..."}) next to the game.
#include <string>

namespace cr {

namespace AdsIDS {
std::string adSdkKey();
/// Where data/ads.json is looked for (the app sets the game's data folder).
void SetDataFolder(const std::string& folder);
}  // namespace AdsIDS

}  // namespace cr
