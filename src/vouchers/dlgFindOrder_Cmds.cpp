// The voucher finder's commands: the pop-up menus and their dispatch, the attachment commands, opening
// the selected voucher and the two toolbars.
#include "vouchers/dlgFindOrder.h"

#include <QCursor>
#include <QEvent>
#include <QListWidget>
#include <QMouseEvent>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "grid/dlgGridSet.h"
#include "grid/dlgInput.h"
#include "grid/mdlGridEx.h"
#include "io/mdlIO.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/CommandBars.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/NotBuilt.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "records/mdlDoc.h"
#include "records/mdlDraw.h"
#include "services/WriteRights.h"
#include "services/clsOrder.h"
#include "services/mdlSystem.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"
#include "vouchers/dlgOrder.h"

// Turns menu entries, toolbar keys and right clicks into numbered commands and carries them out.
// The ids given to the menu entries here are the ones CmdBars_Execute and WinCmdMsg switch on: the
// first handles the list's own commands and hands unknown ids to the second, which does the
// auditing and the attachment work. The attachment toolbar calls WinCmdMsg directly. The
// attachment commands act on mlngCurID, so a voucher must have become current before them. Kind 0
// is the menu of the voucher list, kind 3 that of the attachment list; another kind gives a bar
// without entries.
CommandBar* dlgFindOrder::BuildPopupMenu(long kind) {
    CommandBar* bar = CmdBars->AddPopupBar(QStringLiteral("Popup"));
    auto add = [bar](long id, const QString& caption) { bar->Add(CmdType::Button, id, caption); };
    if (kind == 0) {
        // In pick mode the rows are goods to be taken over, so inserting comes first and there is
        // nothing to settle, audit or attach.
        if (mlngFindMode == 1) {
            add(7, QStringLiteral("插入"));
            add(1, QStringLiteral("查看"));
            add(4, QStringLiteral("显示隐藏列"));
        } else {
            add(1, QStringLiteral("查看"));
            add(4, QStringLiteral("显示隐藏列"));
            // The entry follows the finder's variant: 1404 offers the receipt, 1405 the payment,
            // and other variants neither.
            if (mlngMsgID == 1404) add(5, QStringLiteral("生成收款单"));
            else if (mlngMsgID == 1405) add(6, QStringLiteral("生成付款单"));
            // The audit desk offers auditing where the other lists offer attachments, because its
            // rows carry their file themselves.
            if (mlngAuthMode == 1) add(9, QStringLiteral("审核"));
            else add(8, QStringLiteral("附件管理"));
        }
    } else if (kind == 3) {
        // Of these ids, 1127 is handled in CmdBars_Execute itself; the other four pass through its
        // default branch to WinCmdMsg.
        add(1124, QStringLiteral("插入"));
        add(1125, QStringLiteral("修改"));
        add(1126, QStringLiteral("删除"));
        add(1131, QStringLiteral("查看"));
        add(1127, QStringLiteral("显示隐藏列"));
    }
    return bar;
}

// The menu is built anew for each showing, so its entries follow the mode and variant at that
// moment.
void dlgFindOrder::ShowPopupMenu(long kind) {
    TrapVoid(WhoOf(this), "ShowPopupMenu", [&] { CmdBars->ShowPopup(BuildPopupMenu(kind), QCursor::pos()); });
}

// Sees mouse presses before the watched widget does. The event type is tested before the cast,
// since the cast is valid for mouse events and not for the others that pass through here.
bool dlgFindOrder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // Mouse events of a scrolling view arrive at its viewport, so the viewports are compared
        // and not the grids.
        if (watched == grdPage->viewport()) ShowPopupMenu(0);
        else if (watched == grdProp->viewport()) ShowPopupMenu(3);
    }
    // The press is not swallowed after the menu: the base class decides, as for other events.
    return QDialog::eventFilter(watched, event);
}

// Handles what concerns the two lists themselves; an id without a case here goes on to WinCmdMsg.
void dlgFindOrder::CmdBars_Execute(long id) {
    ResumeNext([&] {
        switch (id) {
        case 1: ProcSeeOrder(); return;
        case 4: dlgGridSet::ShowFor(MainWindow(), grdPage->grid(), mlngGridType, 0); return;
        case 5:
        // Ids 5 and 6 differ in their caption alone. Which kind of settlement is built follows
        // from mlngMsgID.
        case 6: ProcBuildOrder(mlngMsgID); return;
        case 7: InsertSelMtl(); return;
        case 8: {
            GridModel* g = grdPage->grid();
            // Without a data row selected there is no voucher whose attachments could be shown.
            if (g->Row() < g->FixedRows() || g->Row() >= g->Rows()) return;
            const int idCol = g->ColIndex(QStringLiteral("ID"));
            // The selected row becomes the current voucher before its attachments load, so that
            // later attachment commands act on the voucher shown. A list without an ID column
            // keeps the former one.
            if (idCol >= 0) mlngCurID = CLng(Val(g->TextMatrix(g->Row(), idCol)));
            LoadProp(mlngCurID);
            setPropPane(5000);
            return;
        }
        case 1127: dlgGridSet::ShowFor(MainWindow(), grdProp->grid(), mlngGridTypeFJ, 0); return;
        default: WinCmdMsg(id);
        }
    });
}

// Reads the current voucher afresh by mlngCurID. The result is null without an account set and can
// be an empty recordset when the voucher is gone, so a caller that reads fields must test both.
RecordsetPtr dlgFindOrder::currentOrderRow() {
    if (!gDbData) return nullptr;
    return gDbData->OpenRs(QStringLiteral("Select * From ") + mstrTable + QStringLiteral(" Where ID=") +
                           QString::number(mlngCurID));
}

// Insert, edit and delete of an attachment ask for rights 2, 3 and 4 of the voucher's kind before
// the switch, so a refused user sees no box. Viewing (1131) and auditing (9) are not in that
// range; AuditHTAuthRows tests its own right.
void dlgFindOrder::WinCmdMsg(long iMsgID) {
    ResumeNext([&] {
        // Attachments lie in a table named after the voucher table with FJ added, the same one
        // LoadProp reads. The two names must stay alike.
        const QString table = mstrTable + QStringLiteral("FJ");
        GridModel* prop = grdProp->grid();
        // The attachments belong to the voucher: its kind's rights, before any box.
        if (iMsgID >= 1124 && iMsgID <= 1126 &&
            CheckWritePerm(GetMsgIDByOrderType(mlngOrderType), iMsgID == 1124 ? 2 : iMsgID == 1125 ? 3 : 4))
            return;
        switch (iMsgID) {
        case 9: AuditHTAuthRows(grdPage->grid()); return;
        case 1124: {
            // The row of the voucher selected now, not of the one the first command found.
            RecordsetPtr row = currentOrderRow();
            // An attachment needs a voucher to belong to, so both a failed read and a missing row
            // stop the upload.
            if (!row || row->Eof()) {
                MsgBox(QStringLiteral("未选定左边单据内容，无法上传附件"), vbExclamation);
                return;
            }
            ObjectAddEdit(2, mlngCurID, prop, mlngGridTypeFJ, table, QString(), row);
            return;
        }
        case 1125: {
            RecordsetPtr row = currentOrderRow();
            ObjectAddEdit(3, mlngCurID, prop, mlngGridTypeFJ, table, QString(), row);
            return;
        }
        case 1126: GridDelFromDB(prop, gDbData.get(), table, false, false, mlngGridTypeFJ); return;
        case 1131: {
            RecordsetPtr row = currentOrderRow();
            // A voucher that cannot be read gives an empty code, and the path below then ends with
            // its slash.
            const QString code = row && !row->Eof() ? CStr(row->Fields(QStringLiteral("Code"))) : QString();
            // Files are looked for in a folder per voucher: parent path P and code C1 give P/C1.
            OpenRowFile(prop, mstrParentPath + u'/' + code, table);
            return;
        }
        default: return;
        }
    });
}

// Opens the row's record: on the audit desk through ObjectEditFind, elsewhere as a voucher window
// loaded by code.
void dlgFindOrder::ProcSeeOrder() {
    TrapVoid(WhoOf(this), "ProcSeeOrder", [&] {
        GridModel* g = grdPage->grid();
        const QList<int> rows = g->SelectedRowsInOrder();
        // With several rows selected the first in order is opened; with none, the current row. The
        // range test below covers both.
        int row = rows.isEmpty() ? g->Row() : rows.first();
        if (row < g->FixedRows() || row >= g->Rows()) return;
        if (mlngAuthMode == 1) {
            // ObjectEditFind is given no row number, so the chosen row is made the current one
            // first.
            g->SetRow(row);
            ObjectEditFind(g, gDbData.get(), mlngMsgID);
            return;
        }
        auto order = std::make_shared<clsOrder>();
        const int codeCol = g->ColIndex(QStringLiteral("Code"));
        // Some lists name the voucher number Code, others BillCode; the second is used when the
        // first is missing.
        order->Code = g->TextMatrix(row, codeCol >= 0 ? codeCol : g->ColIndex(QStringLiteral("BillCode")));
        order->SetOrderType(mlngOrderType);
        order->OperType = 3;
        // A window of its own for every voucher opened, in find mode.
        auto* w = new dlgOrder(this);
        // The window destroys itself when closed, so the pointer must not be kept. If the finder
        // is destroyed first, it takes the window along as its child.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->Init(order, mlngOrderType, 0, 0, QString());
        w->SetMsgID(GetMsgIDByOrderType(mlngOrderType));
        w->SetSeeMode(2);
        // Attached before the window is shown, so that its first save already refreshes the list.
        FollowWindow(w);
        w->LoadAndShow();
    });
}

// Needs one definite voucher kind, so an order type of 0 or less does nothing. Right 2 of that
// kind is asked before a window is created.
void dlgFindOrder::ProcAddOrder() {
    if (mlngOrderType <= 0 || CheckOperPerm(GetMsgIDByOrderType(mlngOrderType), 2)) return;
    auto* w = new dlgOrder(this);
    w->setAttribute(Qt::WA_DeleteOnClose);
    // No record: the window starts a new voucher with its own number.
    w->Init(nullptr, mlngOrderType, 0, 0, QString());
    w->SetMsgID(GetMsgIDByOrderType(mlngOrderType));
    FollowWindow(w);
    w->LoadAndShow();
}

// Keys are compared in lower case, so the toolbar may spell them in any case. An unknown key does
// nothing.
void dlgFindOrder::tbrTop_ButtonClick(const QString& key) {
    ResumeNext([&] {
        const QString k = key.toLower();
        // Any variant but the receivable one builds payments; a list without amounts to settle says so.
        if (k == QLatin1String("build")) ProcBuildOrder(mlngMsgID);
        else if (k == QLatin1String("add")) ProcAddOrder();
        else if (k == QLatin1String("findorder")) LoadRsOrderToGrid();
        else if (k == QLatin1String("set")) {
            // The category window is an optional hook: the first call tests whether it is set, the
            // second pair of brackets runs it.
            if (FindOrderCategoryWindow()) FindOrderCategoryWindow()();
            else ShowNotBuilt(QStringLiteral("类别维护"));
        } else if (k == QLatin1String("printpreview")) {
            // The plain print button passes 1 for the rows, which selects the whole list first,
            // and 0 for the mode, which prints.
            if (!printRefused()) PrintOrderList(grdPage, 1, 0);
        }
        else if (k == QLatin1String("export") || k == QLatin1String("excel")) {
            if (!CheckOutputPerm(mlngMsgID)) ProcExport(this, grdPage->grid(), windowTitle());
        }
        else if (k == QLatin1String("exit")) close();
    });
}

// The vouchers listed are printed: the print right of their kind, or the finder's own where it lists every kind.
bool dlgFindOrder::printRefused() {
    // A kind that maps to 0 falls back on the finder: with kind 0 and mlngMsgID 1404 the output
    // right of 1404 is asked.
    const long kind = GetMsgIDByOrderType(mlngOrderType);
    return CheckOutputPerm(kind != 0 ? kind : mlngMsgID);
}

// Runs the entries of the toolbar's drop-down menus: which voucher types are listed, and the ways
// to print.
void dlgFindOrder::tbrTop_ButtonMenuClick(const QString& key) {
    ResumeNext([&] {
        const QString k = key.toLower();
        if (k == QLatin1String("setorderlist")) {
            // The type list is every user's: only an administrator changes it.
            if (IsOperDenied(1249, 1) || IsOperDenied(1073, 1)) {
                MsgBox(OperDeniedText(), vbExclamation);
                return;
            }
            // The box is a shared instance: it is set up for this use, read after the modal run
            // and unloaded at the end.
            dlgInput* box = dlgInput::Default();
            box->Init(14);
            FindOrderRunModal()(box);
            if (box->mRet == 1) {
                for (int i = 0; i < box->lstBox->count(); ++i) {
                    // The update covers ticked and unticked types alike, because clearing a tick
                    // has to bring a hidden type back. The row id travels in the item's user data,
                    // so the order of the list does not matter.
                    QListWidgetItem* item = box->lstBox->item(i);
                    const qlonglong id = item->data(Qt::UserRole).toLongLong();
                    const bool hide = item->checkState() == Qt::Checked;
                    if (gDbSys)
                        gDbSys->ExecSQL(QStringLiteral("Update OrderList Set IsHide=") + (hide ? u'1' : u'0') +
                                            QStringLiteral(" Where ID=") + QString::number(id),
                                        600);
                }
            }
            // Runs after a cancel too, and after the loop, which still reads the items of the box.
            dlgInput::Unload();
        } else if (k == QLatin1String("printall") || k == QLatin1String("printsel") || k == QLatin1String("printlist")) {
            if (printRefused()) return;
            // printlist prints the list itself. The other two print vouchers: printall passes 1
            // and takes the whole list, printsel passes 0 and keeps the user's selection.
            if (k == QLatin1String("printlist")) ProcPrintPreview(0);
            else PrintOrderList(grdPage, k == QLatin1String("printall") ? 1 : 0, 0);
        } else if (k == QLatin1String("printset")) PrintOrderList(grdPage, 0, 1);
    });
}

// Translates the attachment toolbar into the ids of the attachment menu, so both ways run the same
// code and the same right checks.
void dlgFindOrder::tbrPropEx_ButtonClick(const QString& key) {
    const QString k = key.toLower();
    if (k == QLatin1String("add")) WinCmdMsg(1124);
    else if (k == QLatin1String("edit")) WinCmdMsg(1125);
    else if (k == QLatin1String("delete") || k == QLatin1String("del")) WinCmdMsg(1126);
    else if (k == QLatin1String("find")) WinCmdMsg(1131);
}
