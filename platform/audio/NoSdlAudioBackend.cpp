// Built without SDL (headless builds): there is no sound device to open.
#include "platform/audio/AudioBackend.h"
#include "platform/log/Debug.h"

namespace cr {

std::unique_ptr<AudioBackend> OpenSdlAudioBackend() {
    Debug::LogWarning("audio: this build has no sound device, playing silently");
    return nullptr;
}

}  // namespace cr
