// Stored values going out through `state`: any keys and values (bytes that are no UTF-8
// included) print as one line of JSON; and the settings backup reader takes any bytes, and
// what it accepts writes back as the same entries.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/SettingsState.h"
#include "platform/storage/SettingsBackup.h"
#include "platform/storage/StoredSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Settings: NUL-separated key/value pairs, the store in memory (never opened).
    cr::StoredSettings::DeleteAll();
    size_t at = 0;
    for (int n = 0; at < bytes.size() && n < 32; ++n) {
        size_t k = bytes.find('\0', at);
        std::string_view key = bytes.substr(at, k == std::string_view::npos ? std::string_view::npos : k - at);
        at = k == std::string_view::npos ? bytes.size() : k + 1;
        size_t v = bytes.find('\0', at);
        std::string_view value = bytes.substr(at, v == std::string_view::npos ? std::string_view::npos : v - at);
        at = v == std::string_view::npos ? bytes.size() : v + 1;
        if (n % 3 == 0) cr::StoredSettings::SetString(key, value);
        else if (n % 3 == 1) cr::StoredSettings::SetInt(key, static_cast<int>(value.size()));
        else cr::StoredSettings::SetFloat(key, static_cast<float>(value.size()) / 7.f);
    }
    const std::string line = cr::DumpJson(cr::Json{{"settings", cr::SettingsJson()}});
    if (line.find('\n') != std::string::npos) std::abort();
    if (cr::Json::parse(line, nullptr, false).is_discarded()) std::abort();

    // The backup file.
    std::string reason;
    if (auto entries = cr::storage::DecodeBackup(bytes, reason)) {
        auto again = cr::storage::DecodeBackup(cr::storage::EncodeBackup(*entries), reason);
        if (!again || again->size() != entries->size()) std::abort();
        for (const auto& [key, e] : *entries) {
            auto it = again->find(key);
            if (it == again->end() || cr::storage::EntrySum(it->second) != cr::storage::EntrySum(e)) std::abort();
        }
    } else if (reason.empty()) {
        std::abort();
    }
    return 0;
}
