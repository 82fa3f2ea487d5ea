#include "app/ConnectionNotice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "app/StartupWindows.h"
#include "platform/db/ServerLink.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"

namespace {
struct NoticePending {
    bool armed = false;
    QString text;
    qsizetype mark = 0; // boxes shown before the failure
    // When a box last carried the text: the failures of the rest of that command (a command that lets
    // events through while it works meets its later failures after the box) are not told again.
    QString toldText;
    QElapsedTimer sinceTold;
    QElapsedTimer waited; // since the failure
    bool waitingOff = false, waitingLong = false;
};

constexpr qint64 kProgressWaitMs = 30000;

NoticePending& noticePending() {
    static NoticePending p;
    return p;
}

// After the command returns: the warning, unless a box the command showed carried the reason already.
void noticeTellOnce() {
    NoticePending& p = noticePending();
    if (!p.armed) return;
    // A command that lets events through while it works (its progress showing) has not returned yet: its
    // own box, which comes at its end, is awaited, though not for ever.
    if (QCoreApplication::instance() && ProgressShowing() && p.waited.elapsed() < kProgressWaitMs) {
        if (!p.waitingOff) {
            p.waitingOff = true;
            AfterProgress([] {
                noticePending().waitingOff = false;
                noticeTellOnce();
            });
        }
        if (!p.waitingLong) {
            p.waitingLong = true;
            QTimer::singleShot(kProgressWaitMs, QCoreApplication::instance(), [] {
                noticePending().waitingLong = false;
                noticeTellOnce();
            });
        }
        return;
    }
    p.armed = false;
    const QList<MsgBoxSeam::Shown> shown = MsgBoxSeam::Log();
    bool told = false;
    // One box per failure: a command's own box that named the link's failure (in any of its words) told it.
    for (qsizetype i = qMin(p.mark, shown.size()); i < shown.size() && !told; ++i)
        told = shown[i].text.contains(p.text) || TellsServerLink(shown[i].text);
    if (!told) MsgBox(p.text, vbExclamation);
    p.toldText = p.text;
    p.sinceTold.start();
}
} // namespace

void InstallConnectionNotice() {
    SetConnectionNotice([](const QString& text) {
        NoticePending& p = noticePending();
        // A later failure of the same command says more (a link lost, then the login refused anew).
        if (p.armed) {
            p.text = text;
            return;
        }
        if (text == p.toldText && p.sinceTold.isValid() && p.sinceTold.elapsed() < 2000) return;
        p.armed = true;
        p.text = text;
        p.mark = MsgBoxSeam::Log().size();
        p.waited.start();
        if (QCoreApplication::instance()) QTimer::singleShot(0, QCoreApplication::instance(), noticeTellOnce);
        else noticeTellOnce();
    });
}
