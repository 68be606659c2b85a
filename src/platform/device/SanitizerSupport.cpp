#include "platform/device/SanitizerSupport.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

void KeepGraphicsDriversLoaded() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    const char* modules[] = {
        "libEGL_mesa.so.0",
        "libGLX_mesa.so.0",
        "libglapi.so.0",
        "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
        "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so",
    };
    for (const char* m : modules) {
        // A module that is missing is simply not used on this machine.
        dlopen(m, RTLD_LAZY | RTLD_NODELETE);
    }
}
#else
void KeepGraphicsDriversLoaded() {}
#endif
