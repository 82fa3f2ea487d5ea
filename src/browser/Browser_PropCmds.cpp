// Adding, editing and deleting the rows of a property tab, copying them to other records, and the remark.
#include "browser/Browser.h"

#include <QListWidget>
#include <QTabBar>
#include <QTextEdit>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "grid/mdlGridEx.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridView.h"
#include "records/ParentUpdater.h"
#include "records/mdlDoc.h"
#include "records/mdlDoc_Flow.h"
#include "records/mdlDraw.h"
#include "services/mdlSystem.h"
#include "util/Err.h"
#include "util/mdlFile.h"
#include "util/vb.h"
#include "vouchers/OrderRemove.h"
#include "services/mdlJxc.h"
#include "services/clsOrder.h"
#include "vouchers/dlgOrder.h"

namespace {

QString masterCell(GridModel* g, const char* key) {
    const int col = g->ColIndex(QString::fromLatin1(key));
    return col > 0 ? g->TextMatrix(g->Row(), col) : QString();
}

// The ID of the grid's current row, left as it is when no data row is current or there is no ID column. The
// list's record follows its current row this way: a reload leaves the row current without announcing it.
bool currentRowId(GridModel* g, long& id) {
    const int col = g->ColIndex(QStringLiteral("ID"));
    if (col < 0 || g->Row() < g->FixedRows() || g->Row() >= g->Rows()) return false;
    id = long(Val(g->TextMatrix(g->Row(), col)));
    return true;
}

} // namespace

void Browser::PropCommand(long id) {
    switch (id) {
    case 1124: ProcProp(2); return;
    case 1125: ProcProp(3); return;
    case 1126: ProcProp(4); return;
    case 14: PropPropCopy(); return;
    default: return;
    }
}

void Browser::ProcProp(long oper) {
    clsProp* tab = CurrentPropTab();
    if (!tab) return;
    const clsProp prop = *tab;
    const QString table = prop.TableName;
    long msgId = GetPropMsgID(prop);
    // A row waiting on this user's decision opens for approval: the user needs to see the kind's records,
    // and the flow's approver list decides the rest.
    long rowId = 0;
    const bool approve = oper == 3 && prop.ControlType == 5 && prop.OrderType == 0 &&
                         currentRowId(grdProp->grid(), rowId) && AwaitsUserDecision(prop.GridType, table, rowId, UserName);
    // A tab listing other documents' lines makes, changes and removes none of them: a line goes with its
    // document, and a booked month only by booking the month again, so the totals built on them stay whole. It
    // says so whatever the user's rights, so its row offers no add, edit or delete to grant.
    if (oper >= 2 && oper <= 4 && prop.ControlType == 5 && prop.OrderType == 0 && !KindHasEntryLayout(prop.GridType)) {
        if (prop.TableName.compare(QLatin1String("Equip_ZJDetail"), Qt::CaseInsensitive) == 0)
            MsgBox(prop.TabCaption + QStringLiteral("列出资产计提已计提的月份，不能在此增加、修改或删除；某月的折旧有误时，请用资产计提重新计提该月。"),
                   vbInformation);
        else
            MsgBox(prop.TabCaption + QStringLiteral("只列出其他单据中的明细，不能在此增加、修改或删除。"), vbInformation);
        return;
    }
    // A tab that guards no kind of its own (pictures, 基本信息) changes the list's record.
    const long right = msgId != 0 ? msgId : RecordMsgID() != 0 ? RecordMsgID() : 1133;
    if (CheckOperPerm(right, approve ? 1 : oper)) return;
    clsDbAdo* db = mDbAdo ? mDbAdo : gDbData.get();
    TrapVoid(WhoOf(this), "ProcProp", [&] {
        GridModel* g = grdPage->grid();
        if (g->Row() < g->FixedRows()) {
            MsgBox(QStringLiteral("没有选择主表内容！"), vbExclamation);
            return;
        }
        currentRowId(g, mlngCurID);
        const QString masterName = masterCell(g, "Name");
        const QString detail = GetDetailInfo();
        GridModel* pg = grdProp->grid();
        switch (prop.ControlType) {
        case 0:
        case 1:
        case 2:
        case 3: SerialControls(false); return;
        case 5: break;
        case 6: {
            QString folder = masterName;
            if (ImgSaveMode == 1) folder = GetPicFolderName(masterName, QString(), prop.TabCaption, ImgPath);
            if (ImgSaveMode == 0) {
                if (oper == 2)
                    ListViewAddPic(lstProp, db, table, QStringLiteral("ContB"), QStringLiteral("ObjID"), mlngCurID, mcurPropGroupID);
                else if (oper == 3) ListViewRenamePic(lstProp, db, table);
                else if (oper == 4) ListViewDelPic(lstProp, db, table);
                return;
            }
            GridModel* fg = grdPropPic->grid();
            if (oper == 2) {
                FtpAddFile(fg, db, table, prop.TabCaption, QStringLiteral("ObjID"), mlngCurID, folder);
                if (TabPropPic && TabPropPic->currentIndex() == 1) LoadProp(mcurPropPage, mlngCurID, false);
            } else if (ImgBrowMode != 2) {
                MsgBox(QStringLiteral("请切换预览模式为列表模式执行此操作！"), vbExclamation);
            } else if (oper == 3) {
                FtpEditFile(fg, db, table, prop.TabCaption, QStringLiteral("ObjID"), mlngCurID, folder);
            } else if (oper == 4) {
                FtpDelFile(fg, db, table);
            }
            return;
        }
        case 7: {
            // The remark is the record's: stored only for a user who may edit the list's records, as on
            // leaving the box.
            if (CheckOperPerm(mlngMsgID, 3)) return;
            StoreRemark("ProcProp", false);
            return;
        }
        default: return;
        }

        // A grid of child records or linked vouchers; its totals are rewritten whatever the window answered.
        if ((oper == 2 || oper == 3) && prop.OrderType != 0) {
            msgId = GetMsgIDByOrderType(prop.OrderType);
            auto order = std::make_shared<clsOrder>();
            long type = prop.OrderType;
            // The tab of 48 lists 41 and 44 too: the current row's kind, from the store where the grid has no
            // kind column.
            if (type == 48 && pg->Row() > 0) {
                type = long(Round(Val(masterCell(pg, "OrderType"))));
                if (type == 0) type = StoredOrderKind(masterCell(pg, "Code"), 48);
            }
            if (oper == 3) {
                order->Code = masterCell(pg, "Code");
                RecordsetPtr found;
                GetOrderInfo(*order, type == 3651 ? 51 : type, found);
            }
            order->ObjID = mlngCurID;
            const QString masterCode = masterCell(g, "Code");
            order->CustomerCode = masterCode;
            switch (prop.OrderType) {
            case 1: case 4: case 5: case 31: case 33: order->Vender = masterName; break;
            case 51: case 3651: order->OldCode = masterCode; break;
            default: order->Customer = masterName;
            }
            order->SetOrderType(type);
            if (::SoftID == 3 && mAdoRs) order->Agio = Val(mAdoRs->Fields(QStringLiteral("YHAgio")));
            const QString member = mAdoRs ? GetMemberInfoText(*order, *mAdoRs) : QString();
            dlgOrder::Shared()->Init(order, type, 1, mlngCurID, member);
            if (ShowOrderDlg(msgId, pg) == 1) RefreshMasterAfterProp(table);
        } else if (oper == 2 || oper == 3) {
            if (ObjectAddEdit(approve ? 5 : oper, mlngCurID, pg, prop.GridType, table, detail, mAdoRs, QString(),
                              approve ? 0 : msgId, nullptr, 0, 0, 0, 0) == 1)
                RefreshMasterAfterProp(table);
        } else if (oper == 4) {
            const long kind = prop.OrderType == 3651 ? 51 : prop.OrderType;
            // Vouchers go as the voucher window deletes them: lines, stock, cost and referenced vouchers.
            if (kind != 0 && table.compare(GetOrderTableName(kind), Qt::CaseInsensitive) == 0) {
                DeleteListedOrders(pg, kind, GetMsgIDByOrderType(prop.OrderType));
            } else {
                QString child = prop.ChildTableName;
                if (prop.OrderType != 0) {
                    child = GetDetailTableName(prop.OrderType);
                    msgId = GetMsgIDByOrderType(prop.OrderType);
                }
                ObjectDel(prop.GridType, msgId, pg, table, true, nullptr, child);
            }
            // The rows left are numbered from 1 again, as the list above is after a delete.
            GridNumberRows(pg, 0);
            UpdateParentByChild(nullptr, table, mlngCurID, 0);
            RefreshMasterAfterProp(table);
        }
        GridSumToFooter(pg, grdPropSum->grid());
    });
}

void Browser::PropPropCopy() {
    clsProp* tab = CurrentPropTab();
    if (!tab) return;
    const QString table = tab->TableName;
    // Rows are added to other records: the tab's add right.
    if (CheckOperPerm(GetPropMsgID(*tab), 2)) return;
    if (!IsPlainIdent(table)) return;
    clsDbAdo* db = gDbData.get();
    if (!db) return;
    SetProgressOn(QStringLiteral("开始拷贝属性内容"));
    long stored = 0;
    // The engine's text goes to the error log with the trap's line; the user is told why in his words.
    QString failure;
    const auto fail = [&](const QString& err) {
        failure = err;
        Err::Raise(-1, err);
    };
    const bool done = Trap(WhoOf(this), "PropPropCopy", false, [&] {
        GridModel* pg = grdProp->grid();
        QStringList ids;
        for (int r : pg->SelectedRowsInOrder()) {
            const int col = pg->ColIndex(QStringLiteral("ID"));
            if (r < pg->FixedRows() || col < 0) continue;
            const long id = long(Val(pg->TextMatrix(r, col)));
            if (id != 0) ids << QString::number(id);
        }
        if (ids.isEmpty()) return true;
        const RecordsetPtr src =
            db->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID In (") + ids.join(u',') + u')');
        if (!src) fail(db->ErrText());
        if (src->RecordCount() < 1) return true;
        GridModel* g = grdPage->grid();
        currentRowId(g, mlngCurID);
        const QList<int> targets = g->SelectedRowsInOrder();
        const int idCol = g->ColIndex(QStringLiteral("ID"));
        if (targets.isEmpty() || idCol < 0) return true;
        QStringList fields;
        for (int f = 0; f < src->FieldCount(); ++f) {
            const QString name = src->Field(f).Name;
            if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0 &&
                name.compare(QLatin1String("ObjID"), Qt::CaseInsensitive) != 0)
                fields << name;
        }
        // All rows or none: a failure half-way leaves the other records as they were.
        DbTransaction trans(db);
        if (!trans.Open()) fail(db->ErrText());
        long added = 0;
        for (int i = 0; i < targets.size(); ++i) {
            const int r = targets[i];
            if (r >= g->FixedRows() && Val(g->TextMatrix(r, idCol)) != double(mlngCurID)) {
                const long target = CLng(Val(g->TextMatrix(r, idCol)));
                for (src->MoveFirst(); !src->Eof(); src->MoveNext()) {
                    QVariantList values;
                    for (int f = 0; f < src->FieldCount(); ++f) {
                        const FieldInfo& info = src->Field(f);
                        if (!fields.contains(info.Name)) continue;
                        const QVariant v = src->Fields(f);
                        // An empty text column stays an empty text; other empty values stay empty.
                        values << (v.isNull() && IsTextType(info.Type) ? QVariant(QString()) : v);
                    }
                    if (InsertWithNewID(*db, table, fields + QStringList{QStringLiteral("ObjID")},
                                        values + QVariantList{QVariant(qlonglong(target))}) == 0)
                        fail(db->ErrText());
                    ++added;
                }
            }
            SetProgressValue(int(Round(double(i) * 100.0 / double(targets.size()), 0)));
        }
        if (!trans.Commit()) fail(db->ErrText());
        stored = added;
        return true;
    });
    SetProgressOff();
    if (!done) {
        MsgBox(QStringLiteral("保存失败：") + DbFailureForUser(failure), vbExclamation);
        return;
    }
    if (stored > 0) MsgBox(QStringLiteral("拷贝成功!"), vbInformation);
}
