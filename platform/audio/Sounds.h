#pragma once
// The recipes of every sound the game plays (used by ClipLibrary; game code asks the
// library). Names are stable: scenes refer to them.
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace cr::sounds {

bool Has(std::string_view name);
/// Synthesises the clip (a few milliseconds for an effect, tens for a song). Null for an
/// unknown name. Thread-safe: it touches nothing shared.
ClipPtr Make(std::string_view name);
std::vector<std::string> Names();
std::vector<std::string> SongNames();

}  // namespace cr::sounds
