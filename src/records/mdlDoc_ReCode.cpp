// Re-coding the rows of a list.
#include "records/mdlDoc.h"

#include <QCheckBox>
#include <QHash>
#include <QSet>

#include <optional>
#include <QLineEdit>
#include <QWidget>

#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "io/mdlIO.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "records/EntryWindow.h"
#include "records/dlgReCode.h"
#include "services/mdlJxc.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

const QString kReCodeWho = QStringLiteral("mdlDoc");
const QString kOldCodeKey = QStringLiteral("OldCode_1_1_1");

// One grid row with its record ID and its new value. ObjectReCode fills the whole list before it
// writes anything, so the clash check, the updates and the grid refresh work from the same values.
struct ReCodeRow {
    int row;
    long id;
    QString value;
};

int NeedCol(GridModel* grid, const QString& key) {
    const int col = grid->ColIndex(key);
    if (col < 0) Err::Raise(381, QStringLiteral("无效的列索引: ") + key);
    return col;
}

// The first new value that a row outside the run holds already, or that two rows of the run share;
// empty when there is none. Compared without regard to case, as the database compares texts.
std::optional<QString> ReCodeClash(clsDbAdo& db, const QString& table, const QString& field,
                                   const QList<ReCodeRow>& rows, QString* err) {
    // The run's own rows are left out of the held values because they are about to be replaced:
    // rows coded 1 and 2 may become 2 and 3. A row that the run skips is not in ids, so its code
    // still counts.
    QSet<long> ids;
    for (const ReCodeRow& r : rows) ids.insert(r.id);
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select ID, ") + field + QStringLiteral(" From ") + table);
    if (!rs) {
        *err = db.ErrText();
        // No value means that the query failed, with the reason in err; an empty text means that
        // no clash was found. The caller has to tell the two apart.
        return std::nullopt;
    }
    QSet<QString> held;
    for (; !rs->Eof(); rs->MoveNext())
        if (!ids.contains(long(Val(rs->Fields(0))))) held.insert(CStr(rs->Fields(1)).toLower());
    QSet<QString> seen;
    for (const ReCodeRow& r : rows) {
        // Empty new values are no clash, so several rows may end up without a code.
        if (r.value.isEmpty()) continue;
        const QString k = r.value.toLower();
        if (held.contains(k) || seen.contains(k)) return r.value;
        seen.insert(k);
    }
    return QString();
}

// The number in at least len digits, zeros in front, as a format of len "0"s gives it.
QString RunningNumberText(qint64 n, int len) {
    // The sign is taken off first so that the zeros go between it and the digits: with len 4, 7
    // gives 0007, -7 gives -0007 and 12345 stays as it is.
    const QString digits = QString::number(n < 0 ? -n : n).rightJustified(len, u'0');
    return n < 0 ? u'-' + digits : digits;
}

} // namespace

void ObjectReCode(GridModel* grid, const QString& strTable) {
    if (!grid) return;
    dlgReCode* dlg = dlgReCode::Instance();
    dlgReCode::RunModal()(dlg);
    if (dlg->mRet != 1) {
        dlgReCode::Unload();
        return;
    }
    const QString prefix = dlg->txtPreCode->text();
    const int len = std::max(0, int(Val(dlg->txtCodeLen->text())));
    const QString field = dlg->mlngType == 0 ? QStringLiteral("Code") : QStringLiteral("BarCode");
    const long rule = dlg->mlngReCodeType;
    double number = dlg->mlchkStartNo == 1 ? Round(dlg->mlngStartNo) : 1;
    const bool addId0 = dlg->chkAddTpye[0]->isChecked();
    const bool addId1 = dlg->chkAddTpye[1]->isChecked();
    const bool exportCodes = dlg->chkRecodeAutoExport->isChecked();
    const bool onlyEmpty = dlg->mlngReCodeNull == 1;
    const bool allRows = dlg->mlngRange == 0;

    BusyCursor wait;
    TrapVoid(kReCodeWho, "ObjectReCode", [&] {
        clsDbAdo* db = gDbData.get();
        if (!db) Err::Raise(91, QStringLiteral("no account set is open"));
        const int idCol = NeedCol(grid, QStringLiteral("ID"));
        // Rule 1 copies CodeEx into Code, rule 2 copies Code into CodeEx, and any other rule
        // writes running numbers into the field chosen in the dialog. With rule 1, addId0 set,
        // CodeEx A5 and ID 12, the new Code is A5_12.
        const QString setField = rule == 1 ? QStringLiteral("Code") : rule == 2 ? QStringLiteral("CodeEx") : field;
        const int sourceCol = rule == 1   ? NeedCol(grid, QStringLiteral("CodeEx"))
                              : rule == 2 ? NeedCol(grid, QStringLiteral("Code"))
                                          : -1;
        const int codeCol = exportCodes ? NeedCol(grid, QStringLiteral("Code")) : grid->ColIndex(QStringLiteral("Code"));
        // These two columns may be missing from the list: without testCol no row is skipped, and
        // without setCol the new values go to the database only.
        const int testCol = grid->ColIndex(field);
        const int setCol = grid->ColIndex(setField);

        if (allRows) SelectAllText(grid);
        QList<int> walk;
        if (allRows)
            for (int r = grid->FixedRows(); r < grid->Rows(); ++r) walk << r;
        else
            walk = grid->SelectedRowList();
        QList<ReCodeRow> rows;
        for (int row : walk) {
            // A skipped row uses up no number: with a start of 1 and a code already in the second
            // of three rows, the other two get 1 and 2.
            if (onlyEmpty && testCol >= 0 && !grid->TextMatrix(row, testCol).isEmpty()) continue;
            const long id = long(Val(grid->TextMatrix(row, idCol)));
            QString value;
            if (rule == 1)
                value = grid->TextMatrix(row, sourceCol) + (addId0 ? u'_' + QString::number(id) : QString());
            else if (rule == 2)
                value = grid->TextMatrix(row, sourceCol) + (addId1 ? u'_' + QString::number(id) : QString());
            else
                value = prefix + RunningNumberText(qint64(number), len);
            rows.append({row, id, value});
            number += 1;
        }

        QString why;
        const std::optional<QString> clash = ReCodeClash(*db, strTable, setField, rows, &why);
        if (!clash) Err::Raise(-1, why);
        if (!clash->isEmpty()) {
            MsgBox(QStringLiteral("编码[") + *clash + QStringLiteral("]将与其他记录重复，重新编码没有进行，数据没有任何改动！"),
                   vbExclamation);
            return;
        }
        why.clear();
        {
            DbTransaction tx(db);
            bool ok = tx.Open();
            const QString sql = QStringLiteral("Update ") + strTable + QStringLiteral(" Set ") + setField +
                                QStringLiteral("=? Where ID=?");
            for (int i = 0; ok && i < rows.size(); ++i) {
                // A partner's vouchers take its new code.
                const PartnerRowKey partner = PartnerKeyOf(*db, strTable, rows[i].id);
                // partner was read before this update, while the row still had its old values.
                // PartnerRowWritten runs only after a successful update of a row with
                // partner.stored set, and the first failure ends the loop.
                ok = db->ExecSQLParams(sql, {rows[i].value, qlonglong(rows[i].id)}) &&
                     (!partner.stored || PartnerRowWritten(*db, strTable, rows[i].id, partner, why));
            }
            // A failed Open, update or Commit all end here, so the codes change together or not at
            // all.
            if (!ok || !tx.Commit()) {
                if (why.isEmpty()) why = db->ErrText();
                tx.Rollback();
                WriteErrLog(kReCodeWho, QStringLiteral("ObjectReCode"), strTable, why);
                MsgBox(QStringLiteral("重新编码失败，数据没有任何改动！") + u'\r' + why, vbExclamation);
                return;
            }
        }
        int oldCol = -1;
        if (exportCodes) {
            // The old codes get a column of their own for the export, added at the end and then
            // moved to where Code stood. With six columns and Code at 2, it goes from index 6 to 2
            // and Code moves on to 3.
            grid->SetCols(grid->Cols() + 1);
            oldCol = grid->Cols() - 1;
            grid->SetTextMatrix(0, oldCol, QStringLiteral("旧编码"));
            grid->SetColKey(oldCol, kOldCodeKey);
            grid->MoveColumn(oldCol, codeCol);
            oldCol = codeCol;
        }
        // Looked up again because the added column may have shifted the index that setCol holds.
        const int newSetCol = grid->ColIndex(setField);
        for (const ReCodeRow& r : rows) {
            // Must come before the next line, which overwrites the old code when setField is Code.
            if (oldCol >= 0) grid->SetTextMatrix(r.row, oldCol, grid->TextMatrix(r.row, grid->ColIndex(QStringLiteral("Code"))));
            if (setCol >= 0) grid->SetTextMatrix(r.row, newSetCol, r.value);
        }
        if (exportCodes) {
            ProcExportExcel(GridForm(grid), grid);
            // The extra column goes back to the end because lowering the column count cuts off the
            // last one.
            grid->MoveColumn(grid->ColIndex(kOldCodeKey), grid->Cols() - 1);
            grid->SetCols(grid->Cols() - 1);
        }
    });
}
