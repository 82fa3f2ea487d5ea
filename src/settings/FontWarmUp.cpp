#include "settings/FontWarmUp.h"

#include <QFontDatabase>

#include <dlfcn.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {
// Never destroyed: a joinable thread object at exit would end the program.
std::thread* gWarmUp = nullptr;
std::mutex gLock;
std::condition_variable gChanged;
enum class Next { Wait, ListFonts, Stop } gNext = Next::Wait;

void tell(Next next) {
    {
        const std::lock_guard<std::mutex> hold(gLock);
        if (gNext == Next::Wait) gNext = next;
    }
    gChanged.notify_all();
}
} // namespace

void StartFontConfigLoad() {
    // Looked up among the libraries already loaded (the GUI library brings it): no build dependency of
    // its own. Loading twice is harmless: the library keeps the first configuration made.
    using InitFn = int (*)();
    const auto init = reinterpret_cast<InitFn>(dlsym(RTLD_DEFAULT, "FcInit"));
    if (!init || gWarmUp) return;
    gWarmUp = new std::thread([init] {
        init();
        std::unique_lock<std::mutex> hold(gLock);
        gChanged.wait(hold, [] { return gNext != Next::Wait; });
        const bool list = gNext == Next::ListFonts;
        hold.unlock();
        // The font database is the process's: listed here, the splash window's first text finds it made.
        if (list) QFontDatabase::families();
    });
    // A start that ends at once (first run, a refused log-in) must not tear the library down under it.
    std::atexit(FinishFontConfigLoad);
}

void FontDatabaseMayLoad() { tell(Next::ListFonts); }

void FinishFontConfigLoad() {
    tell(Next::Stop);
    if (gWarmUp && gWarmUp->joinable()) gWarmUp->join();
}
