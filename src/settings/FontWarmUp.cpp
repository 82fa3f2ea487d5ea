#include "settings/FontWarmUp.h"

#include <dlfcn.h>

#include <cstdlib>
#include <thread>

namespace {
// Never destroyed: a joinable thread object at exit would end the program.
std::thread* gWarmUp = nullptr;
} // namespace

void StartFontConfigLoad() {
    // Looked up among the libraries already loaded (the GUI library brings it): no build dependency of
    // its own. Loading twice is harmless: the library keeps the first configuration made.
    using InitFn = int (*)();
    const auto init = reinterpret_cast<InitFn>(dlsym(RTLD_DEFAULT, "FcInit"));
    if (!init || gWarmUp) return;
    gWarmUp = new std::thread(init);
    // A start that ends at once (first run, a refused log-in) must not tear the library down under it.
    std::atexit(FinishFontConfigLoad);
}

void FinishFontConfigLoad() {
    if (gWarmUp && gWarmUp->joinable()) gWarmUp->join();
}
