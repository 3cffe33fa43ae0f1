// Apart from the main-thread dispatcher so that code that only sizes its thread pools (the
// navigation build) needs nothing of the scene.
#include <thread>

#include "platform/threading/MainThread.h"

namespace cr {

int ProcessorCount() {
    unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}

}  // namespace cr
