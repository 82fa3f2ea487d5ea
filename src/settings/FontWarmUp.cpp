#include "settings/FontWarmUp.h"

#include <dlfcn.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>

#include <cstdlib>
#include <future>
#include <thread>

namespace {
// Never destroyed: a joinable thread object at exit would end the program.
std::thread* gWarmUp = nullptr;
std::thread* gLookUp = nullptr;
std::shared_future<void>* gConfigRead = nullptr;

void finishAll() {
    FinishFontConfigLoad();
    if (gLookUp && gLookUp->joinable()) gLookUp->join();
    if (gWarmUp && gWarmUp->joinable()) gWarmUp->join();
}
} // namespace

void StartFontConfigLoad() {
    // Looked up among the libraries already loaded (the GUI library brings it): no build dependency of
    // its own. Loading twice is harmless: the library keeps the first configuration made.
    using InitFn = int (*)();
    const auto init = reinterpret_cast<InitFn>(dlsym(RTLD_DEFAULT, "FcInit"));
    if (!init || gWarmUp) return;
    auto* done = new std::promise<void>;
    gConfigRead = new std::shared_future<void>(done->get_future().share());
    gWarmUp = new std::thread([init, done] {
        init();
        done->set_value();
        delete done;
    });
    // A start that ends at once (first run, a refused log-in) must not tear the library down under it.
    std::atexit(finishAll);
}

void FinishFontConfigLoad() {
    if (gConfigRead) gConfigRead->wait();
}

void StartFontLookUp(const QList<QStringList>& families) {
    if (gLookUp) return;
    gLookUp = new std::thread([families] {
        FinishFontConfigLoad();
        QFontDatabase::families();
        // Latin and Chinese: the look-ups of both scripts and of the faces that fill in for the first.
        // Fonts made here share nothing with the main thread's (a default font would share the
        // application's), and what is loaded for them stays with this thread.
        for (const QStringList& f : families) {
            if (f.isEmpty()) continue;
            QFont font(f.first(), 9);
            font.setFamilies(f);
            QFontMetrics(font).horizontalAdvance(QStringLiteral("就绪 Ready"));
        }
    });
}

void FinishFontLookUp() {
    if (gLookUp && gLookUp->joinable()) gLookUp->join();
}
