/*
 * Stores the money lines of a voucher and carries the settled amounts back to the vouchers they
 * refer to. A save deletes the old lines and inserts the new ones in one transaction, and saving
 * with fee records has UpdateRelOrderByFee total the stored lines again after each insert.
 * FeeOpenNow reads those totals to tell what is still open, and UpdateOrderToAdvance turns the
 * advance of an order into a voucher with a single line. Failures are raised as errors inside
 * Trap, which makes them the default result, so a raise anywhere skips the commit.
 */
#include "vouchers/mdlJxc_Fee.h"

#include <QDateEdit>

#include <memory>

#include "app/AppGlobals.h"
#include "app/mdlDoc_Values.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "services/clsFee.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"
#include "vouchers/OrderLineRules.h"

namespace {

const QString kFeeWho = QStringLiteral("mdlJXC");

// Raises instead of returning a null reference, so it belongs inside a Trap, as at each of its
// calls here.
clsDbAdo& feeDb() {
    if (!gDbData) Err::Raise(-1, QStringLiteral("no account set"));
    return *gDbData;
}

QString feeNow() { return Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

bool feeWholeType(FieldType t) { return t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::BigInt; }

// Deletes the voucher's lines; the columns of the line table, read from an empty query.
RecordsetPtr feeLinesCleared(clsDbAdo& db, const QString& table, const QString& code) {
    // A table name cannot be a query parameter and is joined into the SQL text, so it must pass as
    // a plain identifier first. The voucher code does go in as a parameter.
    if (!IsPlainIdent(table)) Err::Raise(-1, QStringLiteral("no line table: ") + table);
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=0"));
    // The delete runs after the column query has succeeded, so an unknown table stops the save
    // first. Callers must have opened their transaction already, because the old lines have to
    // come back if a later insert fails.
    if (!rs || !db.ExecSQLParams(QStringLiteral("Delete From ") + table + QStringLiteral(" Where BillCode = ? "), {code}))
        Err::Raise(-1, db.ErrText());
    return rs;
}

// A row under construction: one value per column of the table, by the column's own name.
struct FeeLineRow {
    // A reference, not a copy: the recordset must outlive the row.
    const Recordset& shape;
    QStringList names;
    QVariantList values;
    void set(const QString& key, const QVariant& v) {
        const int i = shape.FieldIndex(key);
        // Grid columns that the table does not have are dropped here, so a grid may show more than
        // is stored.
        if (i < 0) return;
        const QString name = shape.Field(i).Name;
        const qsizetype at = names.indexOf(name);
        // A column may appear only once in an insert, so a later value replaces the earlier one.
        // This is how values set after the cells take precedence over the grid.
        if (at >= 0) values[at] = v;
        else {
            names << name;
            values << v;
        }
    }
    // A grid cell, by the column's type.
    void setCell(const QString& key, const QString& text) {
        const int i = shape.FieldIndex(key);
        // The ID is left out because InsertWithNewID supplies a new one.
        if (i < 0 || key.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0) return;
        const FieldType t = shape.Field(i).Type;
        switch (GetFieldTypeClass(int(t))) {
        case 1:
            // Whole-number columns get a rounded value, so "2.6" is stored as 3; other numeric
            // columns keep 2.6.
            if (feeWholeType(t)) set(key, qlonglong(Round(Val(text))));
            else set(key, Val(text));
            break;
        // Empty text, or text that is no date, becomes the current time rather than a null.
        case 2: set(key, !text.trimmed().isEmpty() && IsDate(text) ? CDate(text).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : feeNow()); break;
        default: set(key, text); break;
        }
    }
};

// SaveFee and SaveCWDetail: the lines replaced by the grid's rows in one transaction; withFee takes
// each row's fee record and refreshes the vouchers it settles.
bool saveGridLines(const char* proc, const QString& code, GridModel* grid, long orderType, const QString& table, bool withFee) {
    bool oldAccountSet = false;
    QString refusal;
    const bool saved = Trap(kFeeWho, proc, false, [&] {
        if (!grid) Err::Raise(91, QStringLiteral("对象变量或 With 块变量未设置"));
        clsDbAdo& db = feeDb();
        DbTransaction tx(&db);
        if (!tx.Open()) Err::Raise(-1, db.ErrText());
        RecordsetPtr shape = feeLinesCleared(db, table, code);
        for (int row = grid->FixedRows(); row < grid->Rows(); ++row) {
            std::shared_ptr<clsFee> fee;
            if (withFee) {
                // The fee record hangs on the grid row as a shared pointer. A row without one
                // stops the whole save, since its reference to another voucher would be unknown.
                fee = grid->RowData(row).value<std::shared_ptr<clsFee>>();
                if (!fee) Err::Raise(91, QStringLiteral("对象变量或 With 块变量未设置"));
            }
            FeeLineRow line{*shape, {}, {}};
            for (int col = grid->FixedCols(); col < grid->Cols(); ++col) {
                const QString key = grid->ColKey(col);
                // Columns without a key are not bound to a field and are skipped.
                if (!key.isEmpty()) line.setCell(key, grid->TextMatrix(row, col));
            }
            // Refused here, whichever road made the line (typed, 引用, a settlement's build, the probe).
            if (const int settled = grid->ColIndex(QStringLiteral("BCSFMoney")); withFee && settled >= 0)
                if (const QString fault = OrderFeeValueFault(orderType, Val(grid->TextMatrix(row, settled))); !fault.isEmpty()) {
                    // The user is told the line number counted from 1 without the heading rows:
                    // with one fixed row, grid row 3 is reported as 3 - 1 + 1 = 3.
                    refusal = OrderLineRefusal(row - grid->FixedRows() + 1, fee ? fee->RelBillCode : QString(), fault);
                    Err::Raise(-1, refusal);
                }
            if (fee) {
                // Set after the cells, so the fee record decides these three columns even if the
                // grid has them too.
                line.set(QStringLiteral("FeeType"), fee->FeeType);
                line.set(QStringLiteral("FeeName"), fee->FeeName);
                line.set(QStringLiteral("RelOrderType"), qlonglong(fee->RelOrderType));
            }
            // Comes last so that a BillCode column in the grid cannot tie the line to another
            // voucher.
            line.set(QStringLiteral("BillCode"), code);
            const long id = InsertWithNewID(db, table, line.names, line.values);
            if (id == 0) Err::Raise(-1, db.ErrText());
            // Must follow the insert, because the callee sums what is stored. Two new lines of 100
            // and 50 for one voucher, with no others stored, set its paid amount to 100 and then
            // to 150. The message is suppressed here and shown once the Trap is left.
            if (fee && !fee->RelBillCode.isEmpty() &&
                !UpdateRelOrderByFee(fee->RelBillCode, orderType, fee->RelOrderType, fee->Remark, false)) {
                oldAccountSet = true;
                Err::Raise(-1, QStringLiteral("UpdateRelOrderByFee ") + fee->RelBillCode);
            }
        }
        if (!tx.Commit()) Err::Raise(-1, db.ErrText());
        return true;
    }, QStringLiteral("cOrder"));
    // The boxes wait until the Trap has returned and the transaction object is gone, so no
    // transaction stays open while the user reads them.
    if (oldAccountSet) MsgBox(OldAccountSetText(), vbExclamation);
    if (!refusal.isEmpty()) MsgBox(refusal, vbExclamation);
    return saved;
}

} // namespace

QString OldAccountSetText() {
    return QStringLiteral("系统检测到您使用的是旧版本数据库，请重启软件后做升级数据库操作，或者联系软件开发商升级为最新数据库版本！");
}

bool SaveFee(const QString& code, GridModel* grid, long orderType, const QString& table) {
    return saveGridLines("SaveFee", code, grid, orderType, table, true);
}

bool SaveCWDetail(const QString& code, GridModel* grid, long orderType, const QString& table) {
    return saveGridLines("SaveCWDetail", code, grid, orderType, table, false);
}

// The recordset serves only as a template for the column names and as a buffer for Serial; the row
// reaches the table through InsertWithNewID. The result is the new ID, which callers test for 0 as
// failure.
long InsertFeeLine(clsDbAdo& db, Recordset& shape, clsFee& fee, const QString& table) {
    // The record's columns as Serial writes them, then inserted with a new ID.
    shape.AddNew();
    fee.Serial(false, &shape);
    QStringList names;
    QVariantList values;
    for (int i = 0; i < shape.FieldCount(); ++i) {
        const QVariant v = shape.Fields(i);
        // Columns the record left null are not named in the insert, so the table's own defaults
        // apply to them.
        if (shape.Field(i).Name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0 || v.isNull()) continue;
        names << shape.Field(i).Name;
        values << v;
    }
    // Drops the buffered row, which must not be written as well.
    shape.CancelUpdate();
    return InsertWithNewID(db, table, names, values);
}

// The voucher ends up with this one line, since all its earlier lines are deleted first. Unlike
// SaveFee, it does not refresh the voucher the line refers to.
bool AddFee(const QString& code, clsFee& fee, long, const QString& table) {
    return Trap(kFeeWho, "AddFee", false, [&] {
        clsDbAdo& db = feeDb();
        DbTransaction tx(&db);
        if (!tx.Open()) Err::Raise(-1, db.ErrText());
        RecordsetPtr shape = feeLinesCleared(db, table, code);
        // Assigned before the insert because InsertFeeLine takes the column values from the
        // record.
        fee.BillCode = code;
        fee.ID = InsertFeeLine(db, *shape, fee, table);
        if (fee.ID == 0) Err::Raise(-1, db.ErrText());
        if (!tx.Commit()) Err::Raise(-1, db.ErrText());
        return true;
    }, QStringLiteral("cOrder"));
}

// The paid amount is summed anew from all lines that refer to the voucher, not changed by a
// difference, so calling this twice gives the same result.
bool UpdateRelOrderByFee(const QString& relCode, long orderType, long relOrderType, const QString& remark, bool showMessage) {
    bool oldAccountSet = false;
    const bool done = Trap(kFeeWho, "UpdateRelOrderByFee", false, [&] {
        clsDbAdo& db = feeDb();
        const QString own = GetDetailTableName(orderType);
        if (!IsPlainIdent(own)) Err::Raise(-1, QStringLiteral("no line table"));
        // The sum covers every voucher in the line table, not just the one being saved. The
        // EditFlag condition is added only when DBVer is above 10.
        RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select Sum(BCSFMoney) From ") + own + QStringLiteral("  Where RelBillCode = ?") +
                                              (DBVer > 10 ? QStringLiteral(" And EditFlag>-1") : QString()),
                                          {relCode});
        if (!rs) Err::Raise(-1, db.ErrText());
        const double paid = rs->Eof() ? 0 : Val(rs->Fields(0));
        rs->Close();
        // Only a voucher kept in JXC_IOCK has its YSFMoney updated; for other types this step is
        // passed over and the call can still succeed.
        if (GetOrderTableName(relOrderType) == QLatin1String("JXC_IOCK") &&
            !db.ExecSQLParams(QStringLiteral("Update JXC_IOCK Set YSFMoney =? Where Code = ?"), {paid, relCode})) {
            oldAccountSet = true;
            Err::Raise(-1, db.ErrText());
        }
        const QString refLines = GetDetailTableName(relOrderType);
        // The remark goes to every line of the referenced voucher, not just to one.
        if (orderType == 81 && AutoCalcCMtlAmount != 0 && IsPlainIdent(refLines)) {
            // Their results are not read.
            db.ExecSQLParams(QStringLiteral("Update ") + refLines + QStringLiteral(" Set Remark=? Where BillCode=?"), {remark, relCode});
            db.ExecSQLParams(QStringLiteral("Update ") + refLines + QStringLiteral(" Set Memos=? Where BillCode=?"), {remark, relCode});
        }
        return true;
    }, QStringLiteral("cOrder"));
    if (oldAccountSet && showMessage) MsgBox(OldAccountSetText(), vbExclamation);
    return done;
}

double FeeOpenNow(const QString& relCode, long relOrderType, const QString& ownCode, long ownOrderType, double fallback) {
    // Replaced only once both queries have succeeded, so every early exit below returns the
    // caller's fallback.
    double open = fallback;
    Trap(kFeeWho, "FeeOpenNow", false, [&] {
        clsDbAdo& db = feeDb();
        const QString rel = GetOrderTableName(relOrderType), own = GetDetailTableName(ownOrderType);
        if (!IsPlainIdent(rel) || !IsPlainIdent(own)) return false;
        RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select TotalPrice-YUSFK-YSFMoney-YTMoney From ") + rel +
                                              QStringLiteral(" Where Code=?"),
                                          {relCode});
        if (!rs) Err::Raise(-1, db.ErrText());
        if (rs->Eof()) return false;
        const double stillOpen = Val(rs->Fields(0));
        // What this voucher has already settled is part of YSFMoney and is added back, so that
        // editing it does not count its own amount against it. With a price of 1000, an advance of
        // 100, 300 paid and nothing in YTMoney, 600 is open; if 200 of the 300 came from this
        // voucher, the result is 800.
        rs = db.OpenRsParams(QStringLiteral("Select Sum(BCSFMoney) From ") + own + QStringLiteral(" Where BillCode=? And RelBillCode=?"),
                             {ownCode, relCode});
        if (!rs) Err::Raise(-1, db.ErrText());
        open = stillOpen + (rs->Eof() ? 0 : Val(rs->Fields(0)));
        return true;
    }, QStringLiteral("cOrder"));
    return open;
}

bool UpdateOrderToAdvance(const clsOrder& cOrder, const QDateEdit* dtp) {
    const long kind = cOrder.OrderType();
    // Only these two order types can become an advance voucher.
    if (kind != 1 && kind != 2) return false;
    return Trap(kFeeWho, "UpdateOrderToAdvance", false, [&] {
        clsDbAdo& db = feeDb();
        DbTransaction tx(&db);
        if (!tx.Open()) Err::Raise(-1, db.ErrText());
        // Only the advance voucher made earlier from this order goes; settlements entered by hand stay.
        RecordsetPtr earlier = db.OpenRsParams(
            QStringLiteral("Select Code, OrderType From JXC_SFB Where RelBillCode=? And OrderType In (71, 81)"), {cOrder.Code});
        if (!earlier) Err::Raise(-1, db.ErrText());
        for (; !earlier->Eof(); earlier->MoveNext()) {
            const QString code = CStr(earlier->Fields(0));
            // Lines are deleted before their header, and a failure of either statement ends the
            // work before the commit.
            if (!db.ExecSQLParams(QStringLiteral("Delete From JXC_SFDetail Where BillCode=?"), {code}) ||
                !db.ExecSQLParams(QStringLiteral("Delete From JXC_SFB Where Code=? And OrderType=?"), {code, earlier->Fields(1)}))
                Err::Raise(-1, db.ErrText());
        }
        earlier->Close();

        // Working on a clone carries the partner and the other header fields over and leaves the
        // caller's order unchanged.
        clsOrder advance = cOrder.Clone();
        // The new voucher is worth the advance, not the order: an order of 2000 with a YUSFK of
        // 500 gives a voucher of 500 with one line of 500.
        advance.TotalPrice = cOrder.YUSFK;
        advance.RealSFMoney = cOrder.RealSFMoney;
        advance.RelBillCode = cOrder.Code;
        clsFee fee;
        const long target = kind == 1 ? 71 : 81;
        long childGridType = 0, softID = 0, inOutType = 0, relGridType = 0;
        QString caption, preCode, format, parentPath, rptFileName;
        // Fills the variables by reference; of these, the caption and the number prefix are used
        // below.
        InitOrderInfo(target, childGridType, caption, softID, inOutType, preCode, format, relGridType, parentPath, rptFileName);
        advance.SetOrderType(target);
        if (kind == 1) {
            advance.OrderCaption = caption;
            advance.FKType = 1;
            advance.Remark = QStringLiteral("采购订单[") + cOrder.BillDate + QStringLiteral("]转预付款");
        } else {
            advance.OrderCaption = QStringLiteral("销售收款单");
            advance.SKType = 1;
            advance.Remark = QStringLiteral("销售订单[") + cOrder.Code + QStringLiteral("]转预收款");
            fee.RelBillDate = cOrder.BillDate;
        }
        QString date = dtp ? dtp->date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
        advance.Code = GetOrderCode(target, preCode, QString(), date);
        // An empty number means none could be made, and a voucher must not be stored without one.
        if (advance.Code.isEmpty()) Err::Raise(-1, QStringLiteral("GetOrderCode"));
        // The clone still has the order's own ID, which does not belong to the new voucher.
        advance.ID = 0;
        if (!AddOrder(advance)) return false;
        fee.BCSFMoney = cOrder.YUSFK;
        fee.RelBillCode = cOrder.Code;
        fee.Remark = advance.Remark;
        // AddFee traps its own errors, so its result has to be tested or a voucher without a line
        // would be committed. It also opens a DbTransaction while this one is open, which relies
        // on transactions being nestable.
        if (!AddFee(advance.Code, fee, target, QStringLiteral("JXC_SFDetail"))) return false;
        if (!tx.Commit()) Err::Raise(-1, db.ErrText());
        return true;
    }, QStringLiteral("cOrder"));
}
