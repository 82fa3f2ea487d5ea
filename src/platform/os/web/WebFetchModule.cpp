// The module that holds the program's use of the network library (built as liblanxu_web.so beside the
// program and loaded by platform/os/WebFetch at the first fetch).
#include <QByteArray>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

// Makes an asynchronous download synchronous: a local event loop runs until the reply finishes or
// is aborted by the timer or the size check. *data is written only when the reply ended without an
// error.
extern "C" Q_DECL_EXPORT bool LanxuFetchWebFile(const QUrl* url, int timeoutMs, qint64 maxBytes, QByteArray* data) {
    QNetworkAccessManager net;
    QNetworkRequest request(*url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    QNetworkReply* reply = net.get(request);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool tooLarge = false;
    QObject::connect(&timer, &QTimer::timeout, reply, &QNetworkReply::abort);
    // Checks the announced total as well as the bytes received, so a file whose size is known up
    // front stops early; an unknown total is -1 and passes.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64 total) {
        if (received > maxBytes || total > maxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    // A reply that has already finished would never quit the loop.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    bool ok = false;
    if (reply->error() == QNetworkReply::NoError && !tooLarge) {
        *data = reply->readAll();
        ok = data->size() <= maxBytes;
    }
    delete reply;
    return ok;
}
