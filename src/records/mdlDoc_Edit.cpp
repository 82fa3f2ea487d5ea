// Opening single records in the entry window.
#include "records/mdlDoc.h"

#include <QMdiSubWindow>
#include <QWidget>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "records/EntryWindow.h"
#include "services/SysLog.h"
#include "services/mdlSystem.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// Opens the modal entry window on a single record by three routes: adding or editing from a grid's
// current row, adding an execution record for a plan row, and opening the record that a search row
// points to. Each route works out a table and an ID, opens a recordset, passes it to a new window
// through Init, sets the remaining options and then calls ShowModal. The ShowModal value is the
// return value, and 0 stays in place when a check ends the call earlier. The two adding routes
// write a change log line only after a result of 1.
const QString kDocWho = QStringLiteral("mdlDoc");

// The cell of the current row under a column key; a missing column fails as the grid control did.
QString CurrentCell(GridModel* grid, const QString& key) {
    const int col = grid->ColIndex(key);
    if (col < 0) Err::Raise(381, QStringLiteral("无效的列索引: ") + key);
    return grid->TextMatrix(grid->Row(), col);
}

// Row 0 does not count as a record: with Rows() at 5, rows 1 to 4 qualify. A null grid gives
// false, so this test has to come before CurrentCell, which uses the grid unchecked.
bool HasCurrentRow(GridModel* grid) { return grid && grid->Row() > 0 && grid->Row() < grid->Rows(); }

bool IsMdiChild(QWidget* form) { return qobject_cast<QMdiSubWindow*>(form->parentWidget()); }

// An MDI browser hands its picker setting on; MDI children and calls without a list give the main
// window as owner, a modal list window owns the entry window itself.
QWidget* EntryOwner(GridModel* grid, IEntryWindow& w) {
    // The casts below accept a null form, so a grid without one ends at the main window.
    QWidget* form = GridForm(grid);
    if (auto* owner = dynamic_cast<IEntryWindowOwner*>(form)) {
        w.SetShowSelObj(owner->GetShowSelObj());
        return MainWindow();
    }
    if (!form || IsMdiChild(form) || form == MainWindow()) return MainWindow();
    return form;
}

// A failed open or a missing database goes to the error log and comes back as null instead of
// raising, so the caller carries on to Init with a null recordset.
RecordsetPtr OpenRecord(clsDbAdo* db, const QString& sql, const char* proc) {
    RecordsetPtr rs = db ? db->OpenRs(sql, 2, 3, 3, 300) : nullptr;
    if (!rs) WriteErrLog(kDocWho, QString::fromLatin1(proc), sql, db ? db->ErrText() : QStringLiteral("no database"));
    return rs;
}

} // namespace

bool IsDateFieldType(int adoType) { return GetFieldTypeClass(adoType) == 2; }

long ObjectAddEdit(long lngOperType, long lParentID, GridModel* grid, long lngGridType, const QString& strTable,
                   const QString& strObjDetail, RecordsetPtr rsParent, const QString& strTableGroup, long lMsgID,
                   clsDbAdo* db, long lAddChild, long lngRelID, long lNeedAuth, long lngID) {
    long result = 0;
    TrapVoid(kDocWho, "ObjectAddEdit", [&] {
        if (lMsgID > 0) {
            // Rights are checked under the basic operation: 8 counts as 2 (add) and 3 as 1. A
            // message ID of 0 or less skips the check.
            const long oper = lngOperType == 8 ? 2 : lngOperType == 3 ? 1 : lngOperType;
            if (CheckOperPerm(lMsgID, oper)) return;
        }
        long id = 0;
        int level = 0;
        QString code;
        // An explicit lngID wins over the grid. In that case level stays 0 and code stays empty,
        // because neither is read from the current row.
        if (lngID > 0) {
            id = lngID;
        } else if (HasCurrentRow(grid)) {
            id = long(Val(CurrentCell(grid, QStringLiteral("ID"))));
            level = grid->RowOutlineLevel(grid->Row());
            if (grid->ColIndex(QStringLiteral("Code")) >= 0) code = CurrentCell(grid, QStringLiteral("Code"));
        }
        QString sql, action;
        // Only operation 2 starts from an empty set, since ID -1 is there to match no row.
        // Operation 8 takes the other branch and loads the record it copies, so it needs an ID of
        // at least 1.
        if (lngOperType == 2) {
            sql = QStringLiteral("Select * From ") + strTable + QStringLiteral(" Where ID= -1 Order By ID");
            action = QStringLiteral("增加");
        } else {
            if (id < 1) return;
            sql = QStringLiteral("Select * From ") + strTable + QStringLiteral(" Where ID=") + QString::number(id) +
                  QStringLiteral(" Order By ID");
            action = QStringLiteral("修改");
        }
        clsDbAdo* source = db ? db : gDbData.get();
        // Children may be added only below a row of outline level 0. With an explicit lngID no
        // level is known and the test does not apply.
        if (lAddChild == 1 && lngID <= 0 && level > 0) {
            MsgBox(QStringLiteral("只能增加一个层次的子节点，请移动到该节点的父节点再点击增加子节点！"), vbExclamation);
            return;
        }
        std::unique_ptr<IEntryWindow> w = NewEntryWindow();
        if (!w) return;
        RecordsetPtr rs = OpenRecord(source, sql, "ObjectAddEdit");
        if (db) w->SetDbAdo(db);
        w->Init(lngOperType, lngGridType, lParentID, grid, rs, strObjDetail, rsParent, strTableGroup, lMsgID);
        w->SetNeedAuth(lNeedAuth);
        // The record the call started from, by lngID or by current row, becomes the parent ID of
        // the new one.
        if (lAddChild == 1) w->SetPID(id);
        if (lngRelID > 0) w->SetRelID(lngRelID);
        // Must run before ShowModal, as it also hands the picker setting to the window.
        QWidget* owner = EntryOwner(grid, *w);
        result = w->ShowModal(owner);
        w.reset();
        // One line for a change that was made, under the record's own code: a cancelled or refused window
        // changed nothing, and a new record (a copy too) is not the row that was current before.
        if (result != 1) return;
        // The list stands on the saved record: its code as saved.
        const bool onSaved = lngID <= 0 && HasCurrentRow(grid) && grid->ColIndex(QStringLiteral("Code")) >= 0 &&
                             grid->ColIndex(QStringLiteral("ID")) >= 0;
        // Comparing the list's ID now with the one before tells whether it moved. Adding while row
        // ID 12 is current and ending on 15 logs the code of 15; still standing on 12 logs an
        // empty code. After an edit of 12 the code is read again if the list is still on 12,
        // otherwise the code read before the window opened is kept.
        const long savedId = onSaved ? long(Val(CurrentCell(grid, QStringLiteral("ID")))) : 0;
        if (lngOperType == 2 || lngOperType == 8) {
            action = QStringLiteral("增加");
            code = onSaved && savedId != id ? CurrentCell(grid, QStringLiteral("Code")) : QString();
        } else if (onSaved && savedId == id) {
            code = CurrentCell(grid, QStringLiteral("Code"));
        }
        AddLogInfoEx(code, QString(), action, 0);
    });
    return result;
}

long ObjectAddExec(GridModel* grid, const QString& strTable, long lParentID, const QString& strObjDetail,
                   const clsProp*) {
    long result = 0;
    TrapVoid(kDocWho, "ObjectAddExec", [&] {
        QString table;
        long gridType = 0;
        // The plan table decides which execution table and grid type are opened. Another name
        // raises error 5 before a window is created.
        if (strTable.compare(QLatin1String("Equip_WXJH"), Qt::CaseInsensitive) == 0) {
            table = QStringLiteral("Equip_WX");
            gridType = 6003;
        } else if (strTable.compare(QLatin1String("Equip_JYJH"), Qt::CaseInsensitive) == 0) {
            table = QStringLiteral("Equip_JYJLM");
            gridType = 6022;
        } else {
            Err::Raise(5, QStringLiteral("不是计划表: ") + strTable);
        }
        // Without a current row the plan ID is 0, and it is still passed to SetRelID.
        const long planId = HasCurrentRow(grid) ? long(Val(CurrentCell(grid, QStringLiteral("ID")))) : 0;
        std::unique_ptr<IEntryWindow> w = NewEntryWindow();
        if (!w) return;
        clsDbAdo* db = gDbData.get();
        RecordsetPtr rs = db ? db->OpenRs(QStringLiteral("Select * From ") + table +
                                             QStringLiteral(" Where ID= -1 Order By ID"), 2, 3, 3, 300)
                             : nullptr;
        // The window gets no grid here, because the list shows plans and not the records being
        // added.
        w->Init(2, gridType, lParentID, nullptr, rs, strObjDetail, nullptr, QString(), 0);
        w->SetRelID(planId);
        result = w->ShowModal(MainWindow());
        w.reset();
        if (result != 1) return;
        // With no list to read from, the code comes from the recordset that was given to the
        // window, and is empty if that stands on no row.
        AddLogInfoEx(rs && !rs->Eof() && !rs->Bof() ? CStr(rs->Fields(QStringLiteral("Code"))) : QString(), QString(),
                     QStringLiteral("增加"), 0);
    });
    return result;
}

long ObjectEditFind(GridModel* grid, clsDbAdo* db, long lMsgID) {
    long result = 0;
    TrapVoid(kDocWho, "ObjectEditFind", [&] {
        long id = 0, gridType = 0, parentId = 0;
        QString table;
        // The row itself names its target: OrderID is the record, OrderType the grid type, ObjID
        // the parent and TableName the table. Without a row the ID stays 0 and the call ends with
        // result 0.
        if (HasCurrentRow(grid)) {
            id = long(Val(CurrentCell(grid, QStringLiteral("OrderID"))));
            gridType = long(Val(CurrentCell(grid, QStringLiteral("OrderType"))));
            parentId = long(Val(CurrentCell(grid, QStringLiteral("ObjID"))));
            table = CurrentCell(grid, QStringLiteral("TableName"));
        }
        if (id <= 0) return;
        clsDbAdo* source = db ? db : gDbData.get();
        // The table name comes from a list row: only a table of the database is put into the query.
        if (!source || !source->IsHasTable(table)) Err::Raise(3078, QStringLiteral("找不到表: ") + table);
        std::unique_ptr<IEntryWindow> w = NewEntryWindow();
        if (!w) return;
        const QString sql = QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=") +
                            QString::number(id) + QStringLiteral(" Order By ID");
        RecordsetPtr rs = OpenRecord(source, sql, "ObjectEditFind");
        // Only a database given by the caller is set on the window; the fallback to gDbData serves
        // the query alone.
        if (db) w->SetDbAdo(db);
        w->Init(3, gridType, parentId, grid, rs, QString(), nullptr, QString(), lMsgID);
        result = w->ShowModal(MainWindow());
    });
    return result;
}
