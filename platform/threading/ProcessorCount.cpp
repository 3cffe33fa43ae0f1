// Apart from the main-thread dispatcher so that code that only sizes its thread pools (the
// navigation build) needs nothing of the scene.
#include <thread>

#include "platform/threading/MainThread.h"

namespace cr {

int ProcessorCount() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A page that is not cross-origin isolated gets no threads: every pool runs on the
    // caller, and the traffic steers on the main thread.
    return 1;
#endif
    unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}

}  // namespace cr
