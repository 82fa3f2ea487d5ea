#include "shell/ModuleWindow.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "app/AppGlobals.h"
#include "platform/ui/NotBuilt.h"
#include "shell/frmMain.h"

namespace {

ModuleWindowFactory& factory() {
    static ModuleWindowFactory f;
    return f;
}

// An empty document titled for its module, standing where the object browser will be.
class frmModuleStandIn : public QWidget, public IModuleWindow {
public:
    explicit frmModuleStandIn(long softId) : softId_(softId) {
        setObjectName(QStringLiteral("frmDocument"));
        // Closing deletes the object, so a pointer kept from CreateModuleWindow is dangling after
        // that.
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(ModuleCaption(softId));
        auto* box = new QVBoxLayout(this);
        auto* note = new QLabel(QStringLiteral("【%1】的记录浏览窗口尚未完成。").arg(windowTitle()), this);
        note->setObjectName(QStringLiteral("lblNote"));
        note->setAlignment(Qt::AlignCenter);
        box->addWidget(note);
        resize(640, 400);
    }
    QWidget* Widget() override { return this; }
    long SoftID() const override { return softId_; }
    long GetMsgID() const override { return 0; }
    long GetAuthState() const override { return 0; }
    // The commands the browser would carry out are answered as not built yet.
    void WinCmdMsg(long id, const QVariant&, const QVariant&) override {
        // Does nothing when there is no main window or the command is not one of the browser's.
        if (frmMain* main = MainForm(); main && main->IsBrowserCommand(id)) ShowNotBuilt(main->CommandCaption(id));
    }

private:
    long softId_;
};

ListDialogOpener& listOpener() {
    static ListDialogOpener f;
    return f;
}

} // namespace

void SetListDialogOpener(ListDialogOpener opener) { listOpener() = std::move(opener); }
// The opener is tested first because calling an empty std::function throws.
bool OpenListDialogFor(long commandId, const QString& caption) { return listOpener() && listOpener()(commandId, caption); }

void SetModuleWindowFactory(ModuleWindowFactory f) { factory() = std::move(f); }

IModuleWindow* CreateModuleWindow(long softId) {
    if (factory()) return factory()(softId);
    return new frmModuleStandIn(softId);
}

// A cross-cast: it succeeds when the object's class derives from both QWidget and IModuleWindow,
// and a null widget gives null.
IModuleWindow* ModuleWindowOf(QWidget* widget) { return dynamic_cast<IModuleWindow*>(widget); }

QString ModuleCaption(long softId) {
    // A closed database, a missing row and a blank caption all end at the plain name, such as 模块12
    // for 12.
    if (gDbSys && gDbSys->IsOpen()) {
        const RecordsetPtr rs =
            gDbSys->OpenRsParams(QStringLiteral("Select Caption From SoftParm Where SoftID=?"), {QVariant(qlonglong(softId))});
        if (rs && !rs->Eof()) {
            const QString caption = rs->Fields(0).toString().trimmed();
            if (!caption.isEmpty()) return caption;
        }
    }
    return QStringLiteral("模块%1").arg(softId);
}
