/*
 * Saves edited grid layouts and property tab captions to the database, and adds or drops custom
 * table columns. Each save opens a transaction, runs its updates in turn and commits last; the
 * first failed statement ends it uncommitted, with the connection's error text handed back. The
 * column functions instead check both names first, because names cannot be bound and go into the
 * statement text.
 */
#include "grid/GridSetWrites.h"

#include <QSet>
#include <QVariant>

#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// QVariant has no constructor for a plain long, and the call would be ambiguous, so the value is
// widened first.
QVariant boundLong(long v) { return QVariant(qlonglong(v)); }

// Returns false in every case, so a caller can return its result directly. The error text is
// copied before the caller's transaction object is destroyed; err may be null.
bool failWith(clsDbAdo& db, QString* err) {
    if (err) *err = db.ErrText();
    return false;
}

} // namespace

bool GridCellTicked(const QString& text) {
    try {
        return CBool(QVariant(text));
    } catch (...) {
        // A failed conversion is an expected answer here, so the error is cleared and not left
        // behind for later code to find.
        Err::Clear();
        return true;
    }
}

// The set holds lower-case keys and the lookup folds its argument, so "SumCost" matches "sumcost".
// A new entry must be written in lower case or it can never match.
bool IsComputedGridKey(const QString& key) {
    static const QSet<QString> keys{
        QStringLiteral("groupname"), QStringLiteral("sumcost"),   QStringLiteral("sumhk"),    QStringLiteral("fzunit"),
        QStringLiteral("uamount1"),  QStringLiteral("uamount2"),  QStringLiteral("ubamount"), QStringLiteral("uprice1"),
        QStringLiteral("uprice2"),   QStringLiteral("pihao"),     QStringLiteral("sumlr"),    QStringLiteral("sumlrrate"),
        QStringLiteral("pwdex"),     QStringLiteral("age"),       QStringLiteral("objcode"),  QStringLiteral("objname"),
        QStringLiteral("perjs")};
    return keys.contains(key.toLower());
}

bool SaveGridSetting(clsDbAdo& sys, long gridType, const GridListSetting& list, const QList<GridDispSetting>& cols,
                     QString* err) {
    DbTransaction tx(&sys);
    if (!tx.Open()) return failWith(sys, err);
    if (!sys.ExecSQLParams(QStringLiteral("Update GridList Set RowHeight =?,FixRows=?, WordWrap=?, FuncList =? Where GridType=?"),
                           {boundLong(list.RowHeight), boundLong(list.FixRows), boundLong(list.WordWrap ? 1 : 0),
                            list.FuncList, boundLong(gridType)}))
        return failWith(sys, err);
    for (const GridDispSetting& c : cols) {
        // DBNotExist is only set here; a row whose Missing is false keeps the flag it has.
        if (c.Missing && !sys.ExecSQLParams(QStringLiteral("Update GridDisp Set DBNotExist=1 Where ID=?"), {boundLong(c.ID)}))
            return failWith(sys, err);
        // Values are bound by position, so the list must follow the order of the question marks,
        // with the ID last for the Where. Key is a reserved word in SQL, hence the brackets.
        if (!sys.ExecSQLParams(
                QStringLiteral("Update GridDisp Set [Key]=?, IsHidden=?, Caption=?, Format=?, OrderNo=?, Width=?, "
                               "Alignment=?, DataType=?, SqlNo=?, SQLFlag=?, SortMode=?, EditType=? Where ID=?"),
                {c.Key, boundLong(c.Hidden ? 1 : 0), c.Caption, c.Format, boundLong(c.OrderNo), boundLong(c.Width),
                 boundLong(c.Alignment), boundLong(c.DataType), boundLong(c.SqlNo), boundLong(c.Query ? 1 : 0),
                 c.SortMode, c.EditType, boundLong(c.ID)}))
            return failWith(sys, err);
    }
    if (!tx.Commit()) return failWith(sys, err);
    return true;
}

bool SavePropSetting(clsDbAdo& sys, const QList<TabPropSetting>& rows, QString* err) {
    DbTransaction tx(&sys);
    if (!tx.Open()) return failWith(sys, err);
    for (const TabPropSetting& r : rows)
        if (!sys.ExecSQLParams(QStringLiteral("Update TabPropInfo Set TabVisible = ? , TabCaption = ? Where ID=?"),
                               {boundLong(r.TabVisible ? 1 : 0), r.TabCaption, boundLong(r.ID)}))
            return failWith(sys, err);
    if (!tx.Commit()) return failWith(sys, err);
    return true;
}

// The field name is pasted in unchecked, so the caller must have checked it. For example, "F1"
// with type 14 gives "F1 float Default(0)".
QString CustomFieldDdl(const QString& field, long aType, long dbType) {
    switch (aType) {
    case 3: return field + QStringLiteral(" int Default(0)");
    case 7:
    case 133:
    case 134:
        // SQLite adds a column only with a constant default: there the date starts empty.
        return field + (dbType == 1 ? QStringLiteral(" datetime DEFAULT (getdate())") : QStringLiteral(" datetime"));
    case 14: return field + QStringLiteral(" float Default(0)");
    case 200: return field + QStringLiteral(" varchar(100)");
    default: return QString();
    }
}

namespace {

// Both names are put into the statement as they are: the field must be a plain name, the table one the
// database really has.
bool customNamesOk(clsDbAdo& db, const QString& table, const QString& field) {
    return IsPlainIdent(field) && IsPlainIdent(table) && db.IsExistTable(table);
}

} // namespace

bool AddCustomField(clsDbAdo& db, const QString& table, const QString& field, long aType) {
    if (!customNamesOk(db, table, field)) return false;
    const QString def = CustomFieldDdl(field, aType, db.DBType);
    // An empty definition means the type has no column form, and no statement is run.
    if (def.isEmpty()) return false;
    return db.ExecSQL(QStringLiteral("alter table ") + table + QStringLiteral(" add ") + def, 600);
}

bool DropCustomField(clsDbAdo& db, const QString& table, const QString& field) {
    if (!customNamesOk(db, table, field)) return false;
    return db.ExecSQL(QStringLiteral("alter table ") + table + QStringLiteral(" drop column  ") + field + QStringLiteral(" "), 600);
}
