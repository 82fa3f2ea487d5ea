/*
 * Finds out whether a stored row has changed by comparing content, and words the message for the
 * user. For a window the content is a hash over column names and texts, taken on reading and again
 * on saving; a list has no such print, so its shown cells are compared with the stored fields.
 * Sys_EditStamp has no part in that decision: it only supplies the name and time for the message.
 * Holding, comparing, writing and stamping belong in one transaction, in that order.
 */
#include "services/EditStamp.h"

#include <QCryptographicHash>

#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "util/Clock.h"
#include "util/vb.h"

namespace {

// Stamps are stored and shown in this form. It drops fractions of a second, which is why
// changedText allows a second's slack.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Every row of rs into the hash, the columns named (all when none) by name and stored text.
void addRows(QCryptographicHash& hash, Recordset& rs, const QStringList& columns) {
    // Collected in the record's own field order, so the order of the names in columns has no
    // effect on the hash.
    QList<int> taken;
    for (int i = 0; i < rs.FieldCount(); ++i)
        if (columns.isEmpty() || columns.contains(rs.Field(i).Name, Qt::CaseInsensitive)) taken << i;
    // Reading starts at the current row, so rs must be freshly opened.
    for (; !rs.Eof(); rs.MoveNext()) {
        for (int i : taken) {
            hash.addData(rs.Field(i).Name.toLower().toUtf8());
            // A null is not an empty text: a field cleared and one never filled differ.
            const QVariant v = rs.Fields(i);
            // The prefix keeps three cases apart: null gives the byte 1, an empty text gives "=",
            // and the text 5 gives "=5".
            hash.addData(v.isNull() ? QByteArray("\x01", 1) : (QByteArray("=") + rs.FieldText(i).toUtf8()));
            // The mark ends each value. Without it, A='1b=2' with B='' and A='1' with B='2b='
            // would both feed "a=1b=2b=" into the hash and count as equal.
            hash.addData(QByteArray("\x1e", 1));
        }
        hash.addData(QByteArray("\x1d", 1));
    }
}

// Table and key names cannot be bound as parameters, so they are checked before being joined into
// the SQL. Each early return gives an empty hash, which the callers take as nothing to compare; a
// finished SHA-1 is never empty.
QByteArray storedHash(clsDbAdo& db, const StoredRowRef& ref) {
    if (ref.ID == 0 || !IsPlainIdent(ref.Table)) return {};
    RecordsetPtr row = db.OpenRsParams(QStringLiteral("Select * From ") + ref.Table + QStringLiteral(" Where ID=?"), {qint32(ref.ID)});
    if (!row || row->Eof()) return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    addRows(hash, *row, ref.Columns);
    if (!ref.LineTable.isEmpty()) {
        if (!IsPlainIdent(ref.LineTable) || !IsPlainIdent(ref.LineKey)) return {};
        // The fixed order matters: the same lines read in another sequence would give another
        // hash.
        RecordsetPtr lines = db.OpenRsParams(QStringLiteral("Select * From ") + ref.LineTable + QStringLiteral(" Where ") +
                                                 ref.LineKey + QStringLiteral("=? Order By ID"),
                                             {ref.LineValue});
        if (!lines) return {};
        addRows(hash, *lines, {});
    }
    return hash.result();
}

} // namespace

StoredPrint TakeStoredPrint(clsDbAdo& db, const StoredRowRef& ref) { return {storedHash(db, ref), Now()}; }

namespace {

// What the user is told of a changed row: who saved it through a window and when, where that save is not
// older than `since` (an older one is not the change met: another road changed the row).
QString changedText(clsDbAdo& db, const QString& table, long id, const QDateTime& since, const QString& what) {
    QString who, when;
    RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select EditMan, EditTime From Sys_EditStamp Where TblName=? And RowID=?"),
                                      {table, qint32(id)});
    if (rs && !rs->Eof()) {
        const QDateTime at = CDate(rs->Fields(1));
        // With a print taken at 10:00:05.7 and a save at 10:00:05.9, the stamp reads 10:00:05,
        // which is before the print; against 10:00:04.7 it still counts. An invalid since accepts
        // a stamp of any age.
        if (at.isValid() && (!since.isValid() || at >= since.addSecs(-1))) {
            who = CStr(rs->Fields(0));
            when = at.toString(kTimeFormat);
        }
    }
    // Reached with no stamp, one too old, or one without a name; the message then names nobody.
    if (who.isEmpty()) return what + QStringLiteral("在您打开之后已被其他用户或其他操作修改");
    return what + QStringLiteral("在您打开之后已被【") + who + QStringLiteral("】于") + when + QStringLiteral("修改");
}

// A list cell holds the stored value as the loader wrote it: a number in its own digits, a date with or
// without its time, a yes/no as 1 or True.
QString shownForm(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return QStringLiteral("1");
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return QStringLiteral("0");
    bool number = false;
    const double v = t.toDouble(&number);
    // Twelve significant digits even out notation and rounding: 12.50 and 12.5 both become 12.5,
    // and 0.30000000000000004 becomes 0.3.
    if (number) return QString::number(v, 'g', 12);
    // The T between date and time becomes a space, a midnight time is cut off, and what follows
    // the seconds is dropped at 19 characters. The length test comes first because at() needs a
    // valid position.
    if (t.size() >= 10 && t.at(4) == u'-' && t.at(7) == u'-') {
        QString day = t;
        day.replace(u'T', u' ');
        if (day.endsWith(QLatin1String(" 00:00:00"))) day.chop(9);
        return day.left(19);
    }
    return t;
}

} // namespace

QString ChangedSinceRead(clsDbAdo& db, const StoredRowRef& ref, const StoredPrint& print, const QString& what) {
    if (print.Hash.isEmpty()) return {};
    const QByteArray now = storedHash(db, ref);
    if (now.isEmpty() || now == print.Hash) return {};
    return changedText(db, ref.Table, ref.ID, print.ReadAt, what);
}

QString ChangedSinceShown(clsDbAdo& db, const QString& table, long id, const GridModel& grid, int row, const QString& what) {
    if (id == 0 || !IsPlainIdent(table) || row < grid.FixedRows() || row >= grid.Rows()) return {};
    RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=?"), {qint32(id)});
    if (!rs || rs->Eof()) return {};
    for (int c = grid.FixedCols(); c < grid.Cols(); ++c) {
        // Column keys double as field names. A column without a key, or whose key the table does
        // not have, has no stored value to be compared with and is passed over.
        const QString key = grid.ColKey(c);
        const int f = key.isEmpty() ? -1 : rs->FieldIndex(key);
        if (f < 0) continue;
        const QString stored = rs->Fields(f).isNull() ? QString() : rs->FieldText(f);
        // Both sides go through shownForm, so a difference in notation alone is no change. A list
        // keeps no reading time, hence the invalid one.
        if (shownForm(grid.TextMatrix(row, c)) != shownForm(stored)) return changedText(db, table, id, QDateTime(), what);
    }
    return {};
}

bool HoldStoredRow(clsDbAdo& db, const QString& table, long id) {
    if (db.DBType != 1 || id == 0) return true;
    if (!IsPlainIdent(table)) return false;
    // True says that the query ran, not that the row exists; a deleted row has to be noticed by
    // the caller.
    return db.OpenRsParams(QStringLiteral("Select ID From ") + table + QStringLiteral(" Where ID=? For Update"), {qint32(id)}) != nullptr;
}

bool UnstampStoredRow(clsDbAdo& db, const QString& table, long id) {
    if (id == 0 || table.isEmpty()) return true;
    return db.ExecSQLParams(QStringLiteral("Delete From Sys_EditStamp Where TblName=? And RowID=?"), {table, qint32(id)});
}

bool StampStoredRow(clsDbAdo& db, const QString& table, long id) {
    if (id == 0 || table.isEmpty()) return true;
    // The old stamp goes first, so a row has one at most. Outside a transaction, a failed insert
    // would leave the row with none.
    return UnstampStoredRow(db, table, id) &&
           db.ExecSQLParams(QStringLiteral("Insert Into Sys_EditStamp (TblName, RowID, EditMan, EditTime) Values (?, ?, ?, ?)"),
                            {table, qint32(id), UserName, Now().toString(kTimeFormat)});
}

QString ChangedSinceReadQuestion(const QString& changed) {
    return changed + QStringLiteral("，您的修改没有保存。\r是否重新载入？（选“否”，窗口中的内容仍然保留）");
}
