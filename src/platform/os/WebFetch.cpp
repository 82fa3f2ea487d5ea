/*
 * Loads the network module once, at the first fetch, and forwards each fetch to its exported
 * function; after a failed load, which is logged, each fetch fails.
 */
#include "platform/os/WebFetch.h"

#include <QCoreApplication>
#include <QLibrary>

#include "util/Err.h"

namespace {
using FetchFn = bool (*)(const QUrl*, int, qint64, QByteArray*);

FetchFn webModule() {
    static const FetchFn fetch = [] {
        // Destroying a QLibrary does not unload the module, so the pointer stays good after lib is
        // gone.
        QLibrary lib(QCoreApplication::applicationDirPath() + QStringLiteral("/liblanxu_web.so"));
        const auto fn = reinterpret_cast<FetchFn>(lib.resolve("LanxuFetchWebFile"));
        if (!fn) WriteErrLog(QStringLiteral("WebFetch"), QStringLiteral("FetchWebFile"), lib.fileName(), lib.errorString());
        return fn;
    }();
    return fetch;
}
} // namespace

QByteArray FetchWebFile(const QUrl& url, int timeoutMs, qint64 maxBytes, bool* ok) {
    QByteArray data;
    const FetchFn fetch = webModule();
    *ok = fetch && fetch(&url, timeoutMs, maxBytes, &data);
    if (!*ok) data.clear();
    return data;
}
