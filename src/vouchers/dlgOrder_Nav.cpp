// Stepping through the stored vouchers of the window's type, the toolbar's dispatch and OK.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "platform/db/ServerLink.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/NotBuilt.h"
#include "services/ServiceGlobals.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "util/Err.h"
#include "util/vb.h"
#include "vouchers/dlgFindOrder.h"
#include "vouchers/dlgOrder.h"
#include "vouchers/mdlJxc_Controls.h"
#include "vouchers/mdlJxc_Next.h"

namespace {

// Moves the window from one stored voucher to another and runs the toolbar's commands. FindOrder
// settles unsaved edits, picks a neighbour's ID in one query and hands its code to
// ShowStoredOrder, which replaces mcOrder, fills the window and clears mbChanged.
// tbrTop_ButtonClick sends each key to its procedure while mlngCmdDepth marks a command as
// running. ProcOK saves first, then refreshes the voucher's row in the list window found by
// FindOrderListWindow, and hides the window. ProcDesign rebuilds the dynamic controls after a
// layout change and fills them again from mcOrder.
OrderListWindow* listWindowIn(QWidget* w) {
    if (!w) return nullptr;
    if (auto* l = dynamic_cast<OrderListWindow*>(w)) return l;
    for (QWidget* child : w->findChildren<QWidget*>())
        if (auto* l = dynamic_cast<OrderListWindow*>(child)) return l;
    return nullptr;
}

} // namespace

// Tries three places, nearest first: the parent chain, visible top-level windows named
// dlgCustomer, then the main window's active MDI child. Null when none of them holds a list, so a
// caller has to test the result.
OrderListWindow* FindOrderListWindow(QWidget* parentForm) {
    for (QWidget* w = parentForm; w; w = w->parentWidget())
        if (auto* l = dynamic_cast<OrderListWindow*>(w)) return l;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("dlgCustomer") && top->isVisible())
            if (OrderListWindow* l = listWindowIn(top)) return l;
    if (QWidget* main = MainWindow())
        if (auto* area = main->findChild<QMdiArea*>())
            if (QMdiSubWindow* sub = area->activeSubWindow()) return listWindowIn(sub->widget());
    return nullptr;
}

// Directions are 0 first, 1 previous, 2 next, 3 last. With stored IDs 3, 7 and 9 and 7 shown, 1
// takes max(id) below 7, which is 3, and 2 takes min(id) above 7, which is 9. quiet drops only the
// message for an empty result; the question about unsaved changes still appears.
void dlgOrder::FindOrder(long lngDirection, bool quiet) {
    if (mbStoring) return;
    try {
        // A save that failed keeps the voucher shown, with what was typed.
        if (mcOrder && mcOrder->CheckFlag == 0 && mbChanged &&
            MsgBox(QStringLiteral("单据已经改变，是否保存新单据?"), vbYesNo | vbQuestion) == vbYes && !ProcSaveOrder(false))
            return;
        clsDbAdo* db = gDbData.get();
        if (!db) Err::Raise(3704, QStringLiteral("no account set"));
        const QString t = mstrTable;
        // A table name cannot be bound as a parameter and goes into the SQL text, so anything but
        // a plain identifier stops here.
        if (!IsPlainIdent(t)) Err::Raise(-1, QStringLiteral("no header table"));
        // The user's name is bound; the store list holds names quoted as literals.
        QString r;
        QVariantList params;
        if (OnlySeeMe == 1 && IsOperDenied(mlngMsgID, 5)) {
            r += QStringLiteral(" And BillMan=?");
            params << UserName;
        }
        // A voucher passes when either of its two stores is in the user's list. The outer brackets
        // keep the Or from loosening the type and ID conditions joined by And.
        if (!UserCKList.isEmpty() && t.compare(QLatin1String("JXC_IOCK"), Qt::CaseInsensitive) == 0)
            r += QStringLiteral(" And (InCK In( ") + UserCKList + QStringLiteral(") Or OutCK In (") + UserCKList +
                 QStringLiteral("))");
        const QString n = QString::number(mlngOrderType);
        const long id = mcOrder ? mcOrder->ID : 0;
        long dir = lngDirection;
        // An unsaved voucher has ID 0 and no place in the sequence: stepping back from it lands on
        // the last stored one, stepping forward does nothing. With no voucher at all, forward
        // starts at the lowest ID above 0.
        if (dir == 1 && id == 0) dir = 3;
        if (dir == 2 && mcOrder && id == 0) return;
        // One neighbour by ID, the same text on both engines.
        QString pick;
        QVariantList all;
        switch (dir) {
        case 0: pick = QStringLiteral("min(id)"); break;
        case 3: pick = QStringLiteral("max(id)"); break;
        case 1: pick = QStringLiteral("max(id)"); break;
        default: pick = QStringLiteral("min(id)"); break;
        }
        QString sub = QStringLiteral("select ") + pick + QStringLiteral(" from ") + t + QStringLiteral(" Where OrderType =") + n;
        if (dir == 1) sub += QStringLiteral(" And id < ") + QString::number(id);
        else if (dir == 2 && id != 0) sub += QStringLiteral(" And id > ") + QString::number(id);
        else if (dir == 2) sub += QStringLiteral(" And id > 0");
        // The filter goes into the subquery, so a voucher the user may not see is stepped over
        // rather than ending the walk. It appears once in the whole statement, which matches the
        // single value in params; repeating it would need the value bound again.
        sub += r;
        RecordsetPtr rs = db->OpenRsParams(QStringLiteral("Select * From ") + t + QStringLiteral(" where OrderType =") + n +
                                               QStringLiteral(" And id = (") + sub + u')',
                                           params);
        if (!rs) Err::Raise(-1, db->ErrText());
        // With no neighbour, min or max gives NULL, id = NULL matches no row and the recordset is
        // empty. The voucher shown stays as it was.
        if (rs->Eof()) {
            rs->Close();
            if (quiet) return;
            // The wording follows the direction asked for, not dir, which may have been turned
            // from 1 into 3 above.
            MsgBox(lngDirection == 1   ? QStringLiteral("已经是最前项了")
                   : lngDirection == 2 ? QStringLiteral("已经是最后项了")
                                       : QStringLiteral("数据库中不存在记录！"),
                   vbExclamation);
            return;
        }
        const QString code = CStr(rs->Fields(QStringLiteral("Code")));
        rs->Close();
        ShowStoredOrder(code);
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        WriteErrLog(WhoOf(this), QStringLiteral("FindOrder"), QStringLiteral("cOrder"), e.Description);
        Err::Clear();
    }
}

// Code and type together identify the voucher to read. mcOrder is replaced before the read, so the
// former voucher is gone from the window even if GetOrderInfo fails; the controls are filled
// either way.
void dlgOrder::ShowStoredOrder(const QString& code) {
    auto o = std::make_shared<clsOrder>();
    o->Code = code;
    o->SetOrderType(mlngOrderType);
    o->InOutType = mlngInOutType;
    mcOrder = o;
    mlngOperType = 3;
    RecordsetPtr found;
    if (GetOrderInfo(*mcOrder, mlngOrderType, found)) ReadFinishMark(found);
    LoadUIFromOrder(mcOrder);
    if (!mbHotel) SetOperMenuState(tbrTop[0], mlngOrderType, *mcOrder);
    // The menu state hides the button of most kinds; the window's own rules show it again, as at load.
    UpdateToolbarState();
    // Cleared last, so that nothing the filling did to the flag counts as an edit and brings up
    // the save question on the next step.
    mbChanged = false;
}

void dlgOrder::tbrTop_ButtonClick(int bar, const QString& key) {
    // One command at a time: a click or key arriving while one runs is not started.
    if (CommandRunning()) return;
    QAction* button = Button(bar, key);
    if (button) button->setEnabled(false);
    // Raised before the dispatch and matched by commandEnded at the end. The branches don't return
    // early, because that would skip both commandEnded and the re-enabling of the button.
    ++mlngCmdDepth;
    try {
        const QString k = key.toLower();
        if (k == QLatin1String("add")) ProcOrder(2, true);
        else if (k == QLatin1String("edit")) ProcOrder(3, true);
        else if (k == QLatin1String("delete"))
            ProcOrder(button && button->text() == QStringLiteral("作废") ? 9 : 4, true);
        else if (k == QLatin1String("first")) FindOrder(0);
        else if (k == QLatin1String("pre")) FindOrder(1);
        else if (k == QLatin1String("next")) FindOrder(2);
        else if (k == QLatin1String("last")) FindOrder(3);
        else if (k == QLatin1String("save")) {
            // mRet becomes 1 only after a successful save; a refused one leaves the result as it
            // was.
            if (ProcSaveOrder(false)) mRet = 1;
        } else if (k == QLatin1String("saveadd")) ProcSaveOrder(true);
        else if (k == QLatin1String("ok")) ProcOK();
        else if (k == QLatin1String("jz")) {
            mlngRelOper = 1;
            ProcOK();
        } else if (k == QLatin1String("set")) {
            // All three rights are needed: lacking one of 1246, 1249 or 1073 brings the message
            // instead of the editor.
            if (IsOperDenied(1246, 1) || (IsOperDenied(1249, 1) | IsOperDenied(1073, 1)))
                MsgBox(QStringLiteral("用户") + UserName + QStringLiteral("没有对该操作的权限，请联系管理员为您开通权限！") +
                           QStringLiteral("\r\r") + RightsRoadText(),
                       vbExclamation);
            // The category editor, as the finder's "Set" opens it: modeless, over the main window.
            else if (FindOrderCategoryWindow()) FindOrderCategoryWindow()();
            else ShowNotBuilt(QStringLiteral("类别设置"));
        } else if (k == QLatin1String("design")) {
            ProcDesign();
        } else if (k == QLatin1String("oper")) {
            // The face opens the menu: its caption never reads "执行", so a click would always un-execute.
            if (button && button->menu() && tbrTop[bar])
                if (QWidget* face = tbrTop[bar]->widgetForAction(button))
                    button->menu()->popup(face->mapToGlobal(QPoint(0, face->height())));
        } else if (k == QLatin1String("exit")) close();
        else if (k == QLatin1String("audit")) {
            // The caption is the toggle's state.
            ProcAudit(button && button->text() == AuditText ? 1 : 0);
        }
        else if (k == QLatin1String("auth")) SaveAuthInfo();
        else if (k == QLatin1String("printpreview")) {
            // Printing saves pending changes without asking, and a failed save prints nothing. A
            // voucher with CheckFlag set is printed without saving, except in hotel mode, where
            // changes are saved whatever the flag.
            const bool unsaved = mbChanged && mcOrder && (mcOrder->CheckFlag == 0 || mbHotel);
            if (!unsaved || ProcSaveOrder(false)) {
                mlngPrintDirect = chkPriintDirect && chkPriintDirect->isChecked() ? 1 : 0;
                mlngPrintMergeCode = chkMergeCode && chkMergeCode->isChecked() ? 1 : 0;
                ProcPrintPreview(0, mlngPrintDirect, mlngPrintMergeCode, 0);
            }
        } else if (k == QLatin1String("excel") || k == QLatin1String("export")) {
            const bool unsaved = mbChanged && mcOrder && mcOrder->CheckFlag == 0;
            // Unlike the preview, the export asks first, and answering No cancels it, since the
            // print data is read from the stored rows.
            if (!unsaved || (MsgBox(QStringLiteral("单据已经改变，需先保存修改才能打印，是否保存当前单据?"), vbQuestion | vbYesNo) == vbYes &&
                             ProcSaveOrder(false)))
                ProcPrintPreview(2, 0, 0, 0);
        }
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        WriteErrLog(QStringLiteral("dlgOrder"), QStringLiteral("tbrTop_ButtonClick"), QString(), e.Description);
        Err::Clear();
    }
    if (button) button->setEnabled(true);
    commandEnded();
}

// The window stays open when the save fails. Once the voucher is stored, an error while refreshing
// the list is only logged, and the window still hides with mRet 1.
void dlgOrder::ProcOK() {
    if (mbHotel) {
        hotelOK();
        return;
    }
    if (!ProcSaveOrder(false)) return;
    try {
        if (OrderListWindow* list = FindOrderListWindow(mfrmParent)) {
            // Lives just as long as the row is being loaded into the list; the end of the block
            // releases it.
            const RefreshAfterStore refreshing;
            list->LoadOrderToGridByRow(mcOrder, mlngOperType);
        }
    } catch (const VbError& e) {
        WriteErrLog(WhoOf(this), QStringLiteral("ProcOK"), QString(), e.Description);
        Err::Clear();
    }
    mRet = 1;
    hide();
}

void dlgOrder::ProcDesign() {
    if (!OrderLayoutDesigner()) return;
    const long ret = mbHotel ? OrderLayoutDesigner()(mlngOrderType, SoftID)
                             : OrderLayoutDesigner()(mlngID, mlngBusinessType);
    // Only a return of 1 means the layout has to be read again; otherwise the present controls
    // stay untouched.
    if (ret != 1) return;
    InitOrderInfo(mlngID, mlngOrderType, mlngGridType, mlngGridTypeC, mstrCaption, mlngBusinessType, mlngInOutType,
                  mstrPreCode, mlngRelGridType, mstrParentPath, mstrRptFileName);
    // Header and line tables left empty by the settings fall back to those of the order type, as
    // loading and saving need both names.
    if (mstrTable.isEmpty()) mstrTable = GetOrderTableName(mlngOrderType);
    if (mstrTableC.isEmpty()) mstrTableC = GetDetailTableName(mlngOrderType);
    InitDynamicControl();
    // The new controls show the voucher, not blanks that a save would write over it.
    if (mcOrder && mCtrlItems) LoadOrderToControls(mCtrlItems.get(), mcOrder.get());
}
