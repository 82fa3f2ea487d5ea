#include "hotel/mdlHotel_Card.h"
#include "shell/StartupEntries.h"

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include "accounts/AccountUpgrade.h"
#include "accounts/dlgBackRestore.h"
#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "app/SystemSetup.h"
#include "assets/mdlRpt.h"
#include "io/ImpRecords.h"
#include "services/mdlJxc.h"
#include "designers/dlgDBStyle.h"
#include "grid/GridSeams.h"
#include "grid/mdlColor.h"
#include "grid/mdlGridEx.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/NotBuilt.h"
#include "records/EntryWindow.h"
#include "records/mdlDoc.h"
#include "services/OpenedAccountSet.h"
#include "services/mdlSystem.h"
#include "platform/os/Shell.h"
#include "shell/CategoryWindow.h"
#include "shell/CommandIcons.h"
#include "shell/ReportWindow.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "shell/ManagerConnection.h"
#include "services/clsOrder.h"
#include "settings/mdlSkin.h"
#include "trees/popParms.h"
#include "vouchers/dlgFindOrder.h"
#include "vouchers/dlgOrder.h"
#include "vouchers/mdlJxc_Next.h"
#include "vouchers/mdlJxc_Print.h"
#include "vouchers/mdlRpt_Orders.h"

namespace {
QPointer<frmSplash> gSplash;

// The single-user edition opens its current account set, the network edition shows the chooser.
void openAccountSet() {
    if (MainForm()) ShowWzdFile(false);
}

// Runs once the program's own event loop runs, after what was queued when start-up returned, so that
// the main window is painted before the login window covers it.
void openWhenLoopRuns(bool queuedAgain) {
    QTimer::singleShot(0, qApp, [queuedAgain] {
        if (QThread::currentThread()->loopLevel() == 0)
            openWhenLoopRuns(false);
        else if (!queuedAgain)
            openWhenLoopRuns(true);
        else
            openAccountSet();
    });
}
} // namespace

void RegisterStartupEntries() {
    ToolbarIcons::SetSource(ToolbarIcon);
    GridLayouts().InitGridDispFromDB = [] { InitGridDispFromDB(); };
    GridLayouts().GridDispImpExpSingle = [](int direction, long typeValue, const QString& listTable,
                                            const QString& detailTable, const QString& keyField, clsDbAdo* styleDb) {
        return GridDispImpExpSingle(direction, typeValue, listTable, detailTable, keyField, styleDb);
    };
    // An imported asset card keeps the card's rules: its required fields (the group comes from the import),
    // its computed amount and its value rules; a merged one changes as the card's save changes it.
    ImpTableRules().insert(QStringLiteral("equipment"),
                           {AssetCardComputedFields(), [] { return AssetCardImportCheck(); },
                            [](qint64 id) -> std::function<std::pair<QString, QString>()> {
                                // The card's flow and the audit right hold as for 批量修改; the row says why.
                                if (const QString no = CardChangeRefusal(1133, long(id)); !no.isEmpty())
                                    return [no] { return std::pair{QString(), QString(no).replace(u'\r', u'\n')}; };
                                return AssetCardMergeCheck(id);
                            },
                            // A row that adds a card: the card as written, by the rules of a new card.
                            [](qint64 storedId) -> std::function<std::pair<QString, QString>(qint64)> {
                                if (storedId > 0) return {};
                                return [](qint64 id) {
                                    return id > 0 ? AssetCardAddedCheck(id) : std::pair<QString, QString>{};
                                };
                            }});
    // A card number belongs to one member: an imported member whose card another holds is refused, naming it.
    ImpTableRules().insert(QStringLiteral("member"), {QStringList(), [] {
                               return ImpRowCheck([](QVariantHash& values, bool whole) -> std::pair<QString, QString> {
                                   if (!whole || !gDbData || !values.contains(QStringLiteral("cardno"))) return {};
                                   const QString why = MemberCardRefusal(*gDbData, values.value(QStringLiteral("cardno")).toString(), 0);
                                   if (why.isEmpty()) return {};
                                   return {QStringLiteral("CardNo"), why};
                               });
                           },
                           ImpMergeCheck{}, ImpWrittenCheck{}});
    // An imported vendor, customer or member keeps its form's rules, and its vouchers follow a merged one.
    for (const char* table : {"Pub_Vender", "Pub_Customer", "Member"}) {
        const QString name = QString::fromLatin1(table);
        ImpTableRules()[name.toLower()].written = [name](qint64 storedId) -> std::function<std::pair<QString, QString>(qint64)> {
            const PartnerRowKey before = storedId > 0 && gDbData ? PartnerKeyOf(*gDbData, name, long(storedId)) : PartnerRowKey{};
            return [name, before](qint64 id) {
                QString why;
                if (!gDbData || PartnerRowWritten(*gDbData, name, long(id), before, why)) return std::pair<QString, QString>{};
                return std::pair{why.startsWith(QStringLiteral("名称")) ? QStringLiteral("Name") : QStringLiteral("Code"),
                                 why.isEmpty() ? QStringLiteral("无法保存") : why};
            };
        };
    }
    EquipAmountRecount() = [](long equipId, long gridType, long excludeId) {
        return CalcEquipSBAmount(equipId, gridType, excludeId);
    };
    mdlRptSeam::GridPreview() = [](const PreviewRequest& r) {
        if (!OpenPreviewWindow(MainWindow(), r)) ShowNotBuilt(QStringLiteral("打印预览"));
    };
    TextLengthLookup() = [](const QString& table, const QString& column) {
        return AccountSets::ShippedTextLength(table, column);
    };
    // The layout designer's preview: the entry window, look-only (parent -3), adding to nothing.
    DBStylePreview() = [](QWidget* owner, long layoutId, RecordsetPtr rs) {
        std::unique_ptr<IEntryWindow> w = NewEntryWindow();
        if (!w) return;
        w->Init(2, layoutId, -3, nullptr, rs, QString(), nullptr, QString(), 0);
        w->ShowModal(owner);
    };
    GridSeams::PopEditor = ShowPopParms;
    // Over a modal window (a voucher opened from its list) the editor must be that window's child: a
    // window beside it takes no input until the modal one closes.
    FindOrderCategoryWindow() = [] {
        QWidget* modal = QApplication::activeModalWidget();
        OpenCategoryWindow(modal ? modal : MainWindow());
    };
    OrderLayoutDesigner() = [](long type, long softId) {
        dlgDBStyle designer(MainWindow());
        designer.Init(type, softId, QStringLiteral("OrderDftRpt"));
        return designer.ShowModal(MainWindow());
    };
    FindOrderPreview() = [](const PreviewRequest& r) {
        if (!OpenPreviewWindow(MainWindow(), r)) ShowNotBuilt(QStringLiteral("打印预览"));
    };
    // The follow-up vouchers open in a voucher window of their own, owned by the main window.
    OrderWindows().New = []() -> QWidget* {
        auto* w = new dlgOrder(MainWindow());
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    };
    OrderWindows().Init = [](QWidget* w, std::shared_ptr<clsOrder> order, long id, long modal, long objId, const QString& msg) {
        static_cast<dlgOrder*>(w)->Init(std::move(order), id, modal, objId, msg);
    };
    OrderWindows().SetMsgID = [](QWidget* w, long id) { static_cast<dlgOrder*>(w)->SetMsgID(id); };
    OrderWindows().Show = [](QWidget* w, long modal) {
        auto* d = static_cast<dlgOrder*>(w);
        if (modal != 1) {
            // Beside a modal voucher (one opened from its list) a modeless window would take no input
            // until that one closed: the follow-up comes above it, modal in its turn.
            if (QWidget* over = QApplication::activeModalWidget(); over && over != d) {
                d->setParent(over, d->windowFlags());
                d->setWindowModality(Qt::ApplicationModal);
            }
            d->show();
            return;
        }
        d->ShowModal(MainWindow());
        if (!d->Unloaded()) d->close();
    };
    OrderPreview() = [](QWidget* owner, const PreviewRequest& r) {
        if (!OpenPreviewWindow(owner ? owner : MainWindow(), r)) ShowNotBuilt(QStringLiteral("打印预览"));
    };
    RptParmBuilder() = [](QVariantMap& dic, const clsOrder& order, long type, const QString& lines) {
        BuildRptParm(dic, order, type, lines);
    };
    BackRestoreWindow() = [](QWidget* owner, long operType, long modal) { return ShowBackRestore(owner, operType, modal); };
    AccountSetSteps() = [](clsDbAdo& db) {
        // An account set this version already brought up holds all the service and depreciation tables too.
        if (!AccountSets::AccountSetIsCurrent(db)) {
            AccountSets::UpgradeAccountSet(db);
            CheckServiceTables(db);
            CheckDeprTables(db);
        }
        InitGridColorDispFromDB();
    };
    StartupWindowEntries& e = StartupWindowSteps();
    e.ShowSplash = [] {
        auto* w = new frmSplash;
        w->show();
        gSplash = w;
    };
    e.CloseSplash = [] {
        if (gSplash) gSplash->close();
    };
    e.LoadMainWindow = [] {
        // The skin goes on before the main window's widgets exist, so each is polished once, in the skin;
        // put on the built window it repolished them all twice. The window's own loading finds it applied.
        LoadSkin(nullptr);
        auto* w = new frmMain;
        MsgBoxSeam::SetOwner(w);
        w->MDIForm_Load();
    };
    e.ShowMainWindow = [] {
        if (frmMain* w = MainForm()) w->show();
    };
    e.MainWindow = []() -> QWidget* { return MainForm(); };
    e.OpenAccountSetAtStart = [] { openWhenLoopRuns(false); };
    e.SetProgressOn = [](const QString& caption) {
        if (frmMain* w = MainForm())
            w->SetProgressOn(caption);
        else
            QCoreApplication::processEvents();
    };
    e.SetProgressValue = [](int percent) {
        if (frmMain* w = MainForm()) w->SetProgressValue(percent);
    };
    e.SetProgressOff = [](const QString& caption) {
        if (frmMain* w = MainForm()) w->SetProgressOff(caption);
    };
    e.OpenAccountSet = []() -> bool {
        frmMain* w = MainForm();
        return w ? w->OpenFile(0) : gDbData && gDbData->IsOpen();
    };
}
