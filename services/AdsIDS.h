#pragma once
// The ad network's app key. It is a setting, not code: read from the stored setting
// "AdSdkKey" when present, else from data/ads.json ({"adSdkKey": "..."}) next to the game.
#include <string>
#include <string_view>

namespace cr {

namespace AdsIDS {
std::string adSdkKey();
/// Where data/ads.json is looked for (the app sets the game's data folder).
void SetDataFolder(const std::string& folder);
/// The key in the text of an ads.json file: the string under "adSdkKey" of its one object, or
/// "" when the text is not such an object (one "ads: ..." log line says why).
std::string ParseAdSdkKey(std::string_view text);
}  // namespace AdsIDS

}  // namespace cr
