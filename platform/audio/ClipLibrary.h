#pragma once
// The game's sounds by name. Nothing ships as a binary asset: every clip is made by our own
// synthesiser (Synth.h) the first time it is asked for, and kept. Get() makes a clip at
// once; LoadAsync() makes it on the library's worker thread and the game checks the request
// once per frame, as the radio does with its songs.
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace cr {

/// A clip being loaded in the background. Done at the earliest on the frame after the
/// request (never the same frame), once the worker has made the clip. Copies share the load.
class ClipRequest {
public:
    ClipRequest() = default;
    bool valid() const { return state_ != nullptr; }
    const std::string& name() const;
    /// Finished (the clip is there, or the name was unknown). False for an empty request.
    bool isDone() const;
    /// The clip once done; null before, and for an unknown name.
    ClipPtr clip() const;

private:
    friend class ClipLibrary;
    struct State;
    std::shared_ptr<State> state_;
};

class ClipLibrary {
public:
    /// The clip of that name, made now if it was not made yet. Null, with one log line
    /// ("audio: ..."), for a name that is not one of the game's sounds.
    static ClipPtr Get(std::string_view name);
    /// Starts making the clip on the worker thread; never blocks.
    static ClipRequest LoadAsync(std::string_view name);
    /// Makes every clip on the worker thread so later loads finish on the next frame.
    static void PreloadAll();
    /// Every clip name the game has, in a stable order.
    static std::vector<std::string> Names();
    /// The radio's songs (a few seconds each, made to loop).
    static std::vector<std::string> SongNames();
    static bool Has(std::string_view name);
};

}  // namespace cr
