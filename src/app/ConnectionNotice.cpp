#include "app/ConnectionNotice.h"

#include <QCoreApplication>
#include <QTimer>

#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"

namespace {
struct NoticePending {
    bool armed = false;
    QString text;
    qsizetype mark = 0; // boxes shown before the failure
};

NoticePending& noticePending() {
    static NoticePending p;
    return p;
}

// After the command returns: the warning, unless a box the command showed carried the reason already.
void noticeTellOnce() {
    NoticePending& p = noticePending();
    p.armed = false;
    const QList<MsgBoxSeam::Shown> shown = MsgBoxSeam::Log();
    for (qsizetype i = qMin(p.mark, shown.size()); i < shown.size(); ++i)
        if (shown[i].text.contains(p.text)) return;
    MsgBox(p.text, vbExclamation);
}
} // namespace

void InstallConnectionNotice() {
    SetConnectionNotice([](const QString& text) {
        NoticePending& p = noticePending();
        if (p.armed) return;
        p = {true, text, MsgBoxSeam::Log().size()};
        if (QCoreApplication::instance()) QTimer::singleShot(0, QCoreApplication::instance(), noticeTellOnce);
        else noticeTellOnce();
    });
}
