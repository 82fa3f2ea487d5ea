/*
 * Reads category lists and writes their entries from a grid or a tree. ReadTypeListDef settles the
 * entry table, whose name the entry functions take as a parameter. A finished cell goes to
 * WriteTypeCell, or to AddTypeEntry when its row has no record yet; that one inserts the record,
 * puts its ID into the grid and calls WriteTypeCell inside the same transaction. Cell updates find
 * their record through the grid's ID cell, so it has to be filled before them. The entry writes
 * report a failure through their return value and the optional why text.
 */
#include "trees/TypeList.h"

#include <QDir>

#include "app/AppGlobals.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "util/Err.h"
#include "util/mdlString.h"
#include "util/vb.h"

namespace {

// The condition 1=0 returns no rows but still delivers the field list. A query that fails counts
// as a missing column.
bool typeListHasColumn(clsDbAdo* db, const QString& table, const QString& column) {
    const RecordsetPtr rs = db->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=0"));
    return rs && rs->FieldIndex(column) >= 0;
}

// Returns false in each case, so a caller can fill why and leave in one statement. A null db gives
// the fixed text, which callers also use for a name that is not a plain identifier.
bool typeListFail(clsDbAdo* db, QString* why) {
    if (why)
        *why = db ? DbFailureLogged(QStringLiteral("TypeList"), QStringLiteral("write"), db->ErrText()) : QStringLiteral("no database");
    return false;
}

// Gives 0 when the grid has no ID column or the cell holds no number.
long typeRowId(GridModel* grid, int row) {
    const int idCol = grid->ColIndex(QStringLiteral("ID"));
    return idCol < 0 ? 0 : CLng(Val(grid->TextMatrix(row, idCol)));
}

} // namespace

TypeListDef ReadTypeListDef(clsDbAdo* acct, long listId, const QString& table) {
    TypeListDef def;
    def.Table = table;
    const RecordsetPtr rs =
        acct ? acct->OpenRs(QStringLiteral("Select * From Pub_TypeList Where ID= ") + QString::number(listId)) : nullptr;
    if (rs && !rs->Eof()) {
        def.Found = true;
        def.Code = CStr(rs->Fields(QStringLiteral("Code")));
        def.Name = CStr(rs->Fields(QStringLiteral("Name")));
        def.Table = CStr(rs->Fields(QStringLiteral("tblName")));
        def.GridType = CLng(Val(CStr(rs->Fields(QStringLiteral("GridType")))));
    }
    // Covers both a list without a row and a row whose GridType is empty or 0.
    if (def.GridType == 0) def.GridType = 12;
    // The row's table name has replaced the caller's by now, even when it is empty, so an empty
    // one leads to the shared table. A name such as "htb_01" is cut to "HTB", because its first
    // three letters are compared without regard to case.
    if (def.Table.isEmpty()) def.Table = QStringLiteral("Pub_TypeDetail");
    else if (def.Table.left(3).compare(QLatin1String("HTB"), Qt::CaseInsensitive) == 0) def.Table = QStringLiteral("HTB");
    return def;
}

long ReadTypeListDisplay(clsDbAdo* db, long listId) {
    const RecordsetPtr rs =
        db ? db->OpenRs(QStringLiteral("Select IsTree From Pub_TypeList Where ID =") + QString::number(listId)) : nullptr;
    // An unreadable IsTree counts as a plain grid, so the error is cleared and not left for a
    // later check of Err.
    if (!rs) {
        Err::Clear();
        return 0;
    }
    if (rs->Eof()) return -1;
    return CLng(Val(CStr(rs->Fields(0))));
}

bool ProcSetTree(clsDbAdo* acct, long listId, long value) {
    if (!acct) return false;
    const QString update = QStringLiteral("Update Pub_typelist set IsTree=") + QString::number(value == 1 ? 1 : 0) +
                           QStringLiteral(" Where ID=") + QString::number(listId);
    // The update is tried first, so the column checks run only after it has failed.
    if (acct->ExecSQL(update)) return true;
    const bool noIsTree = !typeListHasColumn(acct, QStringLiteral("Pub_TypeList"), QStringLiteral("IsTree"));
    const bool noParent = !typeListHasColumn(acct, QStringLiteral("Pub_TypeDetail"), QStringLiteral("ParentID"));
    // With both columns present the failure has another cause, and altering the tables would not
    // cure it.
    if (!noIsTree && !noParent) {
        WriteErrLog(QStringLiteral("dlgTypeSet."), QStringLiteral("ProcSetTree"), update, acct->ErrText());
        return false;
    }
    // Only what is missing is added; a new ParentID column starts at 0 by its default.
    if (noIsTree) acct->ExecSQL(QStringLiteral("alter table Pub_TypeList add IsTree int default 0 "));
    if (noParent) acct->ExecSQL(QStringLiteral("alter table Pub_TypeDetail add ParentID int default 0 "));
    // The results of the alter statements are not looked at; this second update decides whether
    // the change worked.
    if (acct->ExecSQL(update)) return true;
    WriteErrLog(QStringLiteral("dlgTypeSet."), QStringLiteral("ProcSetTree"), update, acct->ErrText());
    return false;
}

QString TypeListSql(const QString& table, long listId, bool typeListMode) {
    if (typeListMode)
        return QStringLiteral("Select * From ") + table + QStringLiteral("  Where ObjID=") + QString::number(listId) +
               QStringLiteral(" Order By OrderNo");
    if (table.compare(QLatin1String("Pub_TypeDetail"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Select * From ") + table + QStringLiteral(" Where ObjID=") + QString::number(listId) +
               QStringLiteral(" Order By OrderNo");
    return QStringLiteral("Select * From ") + table + QStringLiteral("  Order By OrderNo");
}

bool TypeCodeTaken(clsDbAdo* db, const QString& table, long listId, bool inList, const QString& code, long exceptId) {
    // A blank code never counts as taken, so several entries may go without one.
    if (!db || !IsPlainIdent(table) || Trim(code).isEmpty()) return false;
    // A new entry passes 0 as exceptId, which excludes no record because 0 is what a failed insert
    // returns as ID.
    QString sql = QStringLiteral("Select ID From ") + table + QStringLiteral(" Where Code=? And ID<>?");
    QVariantList params{Trim(code), qlonglong(exceptId)};
    if (inList) {
        sql += QStringLiteral(" And ObjID=?");
        params << qlonglong(listId);
    }
    const RecordsetPtr rs = db->OpenRsParams(sql, params);
    return rs && !rs->Eof();
}

bool AddTypeEntry(clsDbAdo* db, const QString& table, long listId, bool inList, GridModel* grid, int row, int col,
                  QString& text, long gridType, QString* why) {
    if (!db || !grid || Trim(text).isEmpty()) return false;
    if (!IsPlainIdent(table)) return typeListFail(nullptr, why);
    // The insert and the first cell belong together: a return before Commit leaves both
    // uncommitted, so no record remains that has only an order number.
    DbTransaction tx(db);
    if (!tx.Open()) return typeListFail(db, why);
    const bool ordered = typeListHasColumn(db, table, QStringLiteral("OrderNo"));
    QStringList fields;
    QVariantList values;
    if (ordered) {
        const RecordsetPtr last =
            inList ? db->OpenRsParams(QStringLiteral("Select Max(OrderNo) From ") + table + QStringLiteral(" Where ObjID=?"),
                                      {qlonglong(listId)})
                   : db->OpenRs(QStringLiteral("Select Max(OrderNo) From ") + table);
        if (!last) return typeListFail(db, why);
        fields << QStringLiteral("OrderNo");
        // The new entry goes to the end: a highest number of 7 gives 8.
        values << qlonglong(last->Eof() ? 1 : CLng(Val(CStr(last->Fields(0)))) + 1);
    }
    if (inList) {
        fields << QStringLiteral("ObjID");
        values << qlonglong(listId);
    }
    const long id = InsertWithNewID(*db, table, fields, values);
    if (id == 0) return typeListFail(db, why);
    const int idCol = grid->ColIndex(QStringLiteral("ID"));
    const int orderCol = grid->ColIndex(QStringLiteral("OrderNo"));
    // Kept so that a failed write can put the row back as it was before the attempt.
    const QString before = grid->TextMatrix(row, col);
    // WriteTypeCell takes the record's ID from this cell, so it must be set before the call or the
    // update would look for ID 0.
    if (idCol >= 0) grid->SetTextMatrix(row, idCol, QString::number(id));
    grid->SetRowData(row, qlonglong(id));
    // The cell is still empty in the grid: WriteTypeCell writes the typed text.
    grid->SetTextMatrix(row, col, QString());
    if (!WriteTypeCell(db, table, grid, row, col, text, gridType, why) || !tx.Commit()) {
        // The new ID must not stay in the row, or the next edit would update a record that was not
        // committed.
        if (idCol >= 0) grid->SetTextMatrix(row, idCol, QString());
        grid->SetRowData(row, QVariant());
        grid->SetTextMatrix(row, col, before);
        // A failed commit has set no text itself, so the database's last error is used; a text
        // from WriteTypeCell is kept.
        if (why && why->isEmpty()) *why = db->ErrText();
        return false;
    }
    // The order number is the first value whenever the table has that column. If the user typed
    // into OrderNo itself, the typed number stands.
    if (orderCol >= 0 && ordered && orderCol != col) grid->SetTextMatrix(row, orderCol, values.first().toString());
    return true;
}

long AddTypeTreeEntry(clsDbAdo* db, const QString& table, long listId, bool inList, long parentId, const QString& code,
                      const QString& name, long gridType, QString* why) {
    const auto refuse = [&](const QString& text) {
        if (why) *why = text;
        return 0L;
    };
    const auto failed = [&](clsDbAdo* on) {
        typeListFail(on, why);
        return 0L;
    };
    if (!db || !IsPlainIdent(table)) return failed(nullptr);
    if (Trim(name).isEmpty()) return refuse(QStringLiteral("名称不能为空！"));
    // The check runs before the transaction opens, with 0 as exceptId since the entry has no
    // record yet.
    if (TypeCodeTaken(db, table, listId, inList, code, 0))
        return refuse(QStringLiteral("编码[") + Trim(code) + QStringLiteral("]已经存在，请重新输入！"));
    DbTransaction tx(db);
    if (!tx.Open()) return failed(db);
    QStringList fields{QStringLiteral("Name")};
    QVariantList values{Trim(name)};
    // Adds a field only if the entry table has the column, so tables without Code, ParentID or
    // SName can use the same insert. Name is expected in each table and is not checked.
    const auto put = [&](const QString& column, const QVariant& value) {
        if (!typeListHasColumn(db, table, column)) return;
        fields << column;
        values << value;
    };
    put(QStringLiteral("Code"), Trim(code));
    put(QStringLiteral("ParentID"), qlonglong(parentId));
    if (inList) put(QStringLiteral("ObjID"), qlonglong(listId));
    if (gridType == 12) put(QStringLiteral("SName"), GetPinyinInitials(Trim(name)));
    const long id = InsertWithNewID(*db, table, fields, values);
    // An ID counts only after the commit; until then the caller gets 0, even if the insert itself
    // worked.
    if (id == 0 || !tx.Commit()) return failed(db);
    return id;
}

bool WriteTypeCell(clsDbAdo* db, const QString& table, GridModel* grid, int row, int col, QString& text,
                   long gridType, QString* why) {
    if (!db || !grid || table.isEmpty()) return true;
    // Unchanged text causes no update. The comparison needs the grid to hold the old text still,
    // so call this before the cell takes the new one.
    if (text == grid->TextMatrix(row, col)) return true;
    const QString key = grid->ColKey(col);
    if (key == QLatin1String("ChangeType") || key == QLatin1String("InOutType")) return true;
    // Table and column names cannot be bound as parameters and are joined into the statement, so
    // both must be plain identifiers.
    if (!IsPlainIdent(table) || !IsPlainIdent(key)) {
        if (why) *why = QStringLiteral("not a column of the list: ") + key;
        return false;
    }
    const long rowId = typeRowId(grid, row);
    const QString where = QStringLiteral(" Where ID=?");
    QVariant value;
    const int type = grid->ColDataType(col);
    if (type == gdtLong || type == gdtNumber) {
        const GridComboList list = GridComboList::Parse(grid->ColComboList(col));
        // A translated list shows one text and stores another, so the shown text is turned into
        // its item's value and stays as it is in the cell.
        if (!list.items.isEmpty() && list.translated) {
            value = Val(list.ValueOf(text));
        } else {
            // The text is rewritten from the parsed number so that the cell shows what is stored:
            // "3.50" becomes "3.5" and "12abc" becomes "12", with at most 15 significant digits.
            text = QString::number(Val(text), 'g', 15);
            value = Val(text);
        }
    } else {
        value = text;
        // The length is tested before the update, so an overlong text is refused with its own
        // message and nothing is written.
        if (const QString tooLong = TextOverColumn(*db, table, {key}, {value}); !tooLong.isEmpty()) {
            if (why) *why = tooLong;
            return false;
        }
    }
    if (!db->ExecSQLParams(QStringLiteral("Update ") + table + QStringLiteral(" Set ") + key + QStringLiteral(" = ?") + where,
                           {value, qlonglong(rowId)}))
        return typeListFail(db, why);
    const int sname = grid->ColIndex(QStringLiteral("SName"));
    // The initials follow the name only when the grid has an SName column; the cell and the record
    // are then both updated.
    if (key == QLatin1String("Name") && gridType == 12 && sname >= 0) {
        const QString initials = GetPinyinInitials(text);
        grid->SetTextMatrix(row, sname, initials);
        if (!db->ExecSQLParams(QStringLiteral("Update ") + table + QStringLiteral(" Set SName = ?") + where,
                               {initials, qlonglong(rowId)}))
            return typeListFail(db, why);
    }
    return true;
}

bool WriteTypeListCode(clsDbAdo* db, const QString& table, GridModel* grid, int row, int col, long listId,
                       QString* why) {
    const QString key = grid ? grid->ColKey(col) : QString();
    if (!db || table.isEmpty() || (key != QLatin1String("ChangeType") && key != QLatin1String("InOutType"))) return true;
    if (!IsPlainIdent(table)) return typeListFail(nullptr, why);
    const GridComboList list = GridComboList::Parse(grid->ColComboList(col));
    // The new text is read from the grid, so this must run after the edit has reached the cell,
    // unlike WriteTypeCell.
    const QString cell = grid->TextMatrix(row, col);
    const QString stored = list.translated ? list.ValueOf(cell) : cell;
    // A text that matches no list item is used as it stands, and Val turns either one into a
    // number.
    if (!db->ExecSQLParams(QStringLiteral("Update ") + table + QStringLiteral(" Set ") + key +
                               QStringLiteral(" = ? Where ObjID= ? And ID=?"),
                           {Val(stored.isEmpty() ? cell : stored), qlonglong(listId), qlonglong(typeRowId(grid, row))}))
        return typeListFail(db, why);
    return true;
}

// The grid supplies only the column key and the record's ID; showing the value in the cell is left
// to the caller.
bool WriteTypeCellValue(clsDbAdo* db, const QString& table, GridModel* grid, int row, int col, const QVariant& value,
                        QString* why) {
    if (!db || !grid || table.isEmpty()) return true;
    const QString key = grid->ColKey(col);
    if (!IsPlainIdent(table) || !IsPlainIdent(key)) return typeListFail(nullptr, why);
    if (!db->ExecSQLParams(QStringLiteral("Update ") + table + QStringLiteral(" Set ") + key + QStringLiteral(" = ? Where ID=?"),
                           {value, qlonglong(typeRowId(grid, row))}))
        return typeListFail(db, why);
    return true;
}

QString CustodianInUse(clsDbAdo* acct, GridModel* grid) {
    if (!acct || !grid) return QString();
    QList<int> rows = grid->SelectedRowList();
    // Without a selection the current row is checked, provided it is a data row.
    if (rows.isEmpty() && grid->Row() >= grid->FixedRows()) rows << grid->Row();
    const int nameCol = grid->ColIndex(QStringLiteral("Name"));
    if (nameCol < 0) return QString();
    for (int r : std::as_const(rows)) {
        if (r < grid->FixedRows()) continue;
        const QString name = grid->TextMatrix(r, nameCol);
        const RecordsetPtr rs = acct->OpenRsParams(QStringLiteral("Select ID From EquipMent Where BGMan=?"), {name});
        // The search ends at the first name found, so further custodians in the selection are not
        // reported.
        if (rs && !rs->Eof()) return name;
    }
    return QString();
}

QString TemplateFolderName(const QString& text) {
    QString name = text;
    // Separators go first, then outer blanks, then leading dots, so "../a" turns into ".._a" and
    // then "_a". A name of dots only ends up empty and becomes "_".
    for (const QChar c : {QChar(u'/'), QChar(u'\\'), QChar(u':'), QChar(0)}) name.replace(c, QLatin1Char('_'));
    name = name.trimmed();
    while (name.startsWith(QLatin1Char('.'))) name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("_") : name;
}
