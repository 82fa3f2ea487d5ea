#include "settings/FontWarmUp.h"

#include <dlfcn.h>

#include <thread>

void StartFontConfigLoad() {
    // Looked up among the libraries already loaded (the GUI library brings it): no build dependency of
    // its own. Loading twice is harmless: the library keeps the first configuration made.
    using InitFn = int (*)();
    const auto init = reinterpret_cast<InitFn>(dlsym(RTLD_DEFAULT, "FcInit"));
    if (!init) return;
    std::thread(init).detach();
}
