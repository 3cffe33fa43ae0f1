/*
 * Turns the stored settings into one JSON object, keeping integers whole, rounding floats to four
 * places and passing strings through as stored.
 */
#include "app/SettingsState.h"

#include "platform/storage/StoredSettings.h"

namespace cr {

Json SettingsJson() {
    Json j = Json::object();
    for (auto& e : StoredSettings::All()) {
        switch (e.type) {
            case StoredSettings::Entry::Int: j[e.key] = e.i; break;
            case StoredSettings::Entry::Float: j[e.key] = Rounded(e.f, 4); break;
            default: j[e.key] = e.s; break;
        }
    }
    return j;
}

}  // namespace cr
