/*
 * Finds libpq's entries at run time and keeps them in one table for the whole process. The first
 * call of either function below loads the library and looks up each listed name; the outcome is
 * kept either way, so a failed load is not tried again.
 */
#include "platform/db/PgLib.h"

#include <dlfcn.h>

namespace {
struct Loaded {
    PgApi api;
    QString err;
    bool ok = false;
};

const Loaded& loaded() {
    // A local static is initialised once even when two threads arrive together, so both see the
    // same finished table.
    static const Loaded l = [] {
        Loaded r;
        void* lib = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            r.err = QStringLiteral("libpq cannot be loaded: ") + QString::fromLocal8Bit(dlerror());
            return r;
        }
// A missing entry returns from the lambda with ok still false, so a partly filled table never
// counts as loaded.
#define LANXU_PQ_RESOLVE(name)                                                                                      \
    r.api.name = reinterpret_cast<decltype(r.api.name)>(dlsym(lib, #name));                                         \
    if (!r.api.name) {                                                                                              \
        r.err = QStringLiteral("libpq lacks " #name);                                                               \
        return r;                                                                                                   \
    }
        LANXU_PQ_FUNCTIONS(LANXU_PQ_RESOLVE)
#undef LANXU_PQ_RESOLVE
        r.ok = true;
        return r;
    }();
    return l;
}
} // namespace

bool PgLibLoaded(QString* err) {
    if (!loaded().ok && err) *err = loaded().err;
    return loaded().ok;
}

const PgApi& Pq() { return loaded().api; }
