// Under AddressSanitizer: the system's D-Bus client and the software GL driver keep a few
// allocations for the life of the process on purpose. The driver is also kept loaded, so that
// its frames can be named (an unloaded library shows as an unknown module and cannot be
// matched).
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <initializer_list>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:swrast_dri.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libLLVM\n"
           "leak:libX11.so\n";
}

namespace {
struct KeepDriverLoaded {
    KeepDriverLoaded() {
        for (const char* lib : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
} keepDriverLoaded;
}  // namespace
#endif
