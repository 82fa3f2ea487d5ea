/*
 * Works out what hangs on a table's rows when they are to be removed: the tables that refer to
 * them, the picture files they name, and a reason to refuse. Dependants come from the tab and rule
 * tables of the system database and a fixed set for wages, and one is reported only if its table
 * and column exist in the account set. For pictures the order of calls matters: PictureFilesOf
 * must collect the paths while the rows still exist, and RemoveUnnamedPictureFiles must run after
 * they are gone, because a path still named keeps its file.
 */
#include "services/RowDependants.h"

#include <QFile>
#include <QSet>

#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "util/PathInside.h"
#include "util/vb.h"

namespace {

bool hasColumn(clsDbAdo& db, const QString& table, const QString& column) { return TableHasColumns(db, table, {column}); }

bool same(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The tables that hold pictures and stored files by path.
const char* const kPictureTables[] = {"Equip_Pic", "Pub_CJImg", "JXC_OrderFJ", "JXC_IOCKFJ", "JXC_SFBFJ"};

} // namespace

bool TableHasColumns(clsDbAdo& db, const QString& table, const QStringList& columns) {
    if (!IsPlainIdent(table) || !db.IsHasTable(table)) return false;
    // The condition is never true, so no rows are read, but the record set still carries the field
    // list that is searched below.
    const RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=0"));
    if (!rs) return false;
    for (const QString& c : columns)
        if (!IsPlainIdent(c) || rs->FieldIndex(c) < 0) return false;
    return true;
}

QList<DependantRows> RowDependants(clsDbAdo& db, const QString& table) {
    QList<DependantRows> out;
    QSet<QString> seen;
    const auto add = [&](const QString& t, const QString& column) {
        const QString name = t.trimmed();
        // A table that refers to itself is not its own dependant.
        if (name.isEmpty() || name.compare(table, Qt::CaseInsensitive) == 0) return;
        // Table and column together form the key: one table may depend through two columns and is
        // then listed twice, while the same pair found by a tab and by a rule is listed once.
        const QString key = name.toLower() + u'.' + column.toLower();
        if (seen.contains(key) || !hasColumn(db, name, column)) return;
        seen << key;
        out << DependantRows{name, column};
    };
    // Tabs and rules are read from gDbSys, while the check in add looks at db. Without a system
    // database only the wage tables below are found.
    if (gDbSys) {
        const RecordsetPtr tabs = gDbSys->OpenRsParams(
            QStringLiteral("Select T.TableName From TabPropInfo T, SoftParm S Where T.SoftID=S.SoftID And S.TableName=? "
                           "And T.HasToolBar<>0 And T.OrderType=0 Order By T.SoftID, T.OrderNo"),
            {table});
        for (; tabs && !tabs->Eof(); tabs->MoveNext()) add(CStr(tabs->Fields(0)), QStringLiteral("ObjID"));
        // Rules with a second key name rows of one kind only: they are a delete's business, not a whole table's.
        const RecordsetPtr rules =
            gDbSys->OpenRsParams(QStringLiteral("Select RelKey, RelKey2, TableRel From SysTblRelD Where TableName=?"), {table});
        for (; rules && !rules->Eof(); rules->MoveNext()) {
            if (!CStr(rules->Fields(1)).trimmed().isEmpty()) continue;
            const QString key = CStr(rules->Fields(0)).trimmed();
            // TableRel may name several tables that share the key: "A|B" with the key K gives A.K
            // and B.K. Empty parts, as after a closing bar, are dropped.
            for (const QString& t : CStr(rules->Fields(2)).split(u'|', Qt::SkipEmptyParts)) add(t, key);
        }
    }
    // A wage account's month sheets, their rows, members and items.
    if (same(table, "GZ_ZTB")) {
        // GZ_GZDetail hangs on the account by ZTID and on the month sheet by ObjID, so the column
        // depends on which table is asked about.
        add(QStringLiteral("GZ_GZZT"), QStringLiteral("ZTID"));
        add(QStringLiteral("GZ_GZDetail"), QStringLiteral("ZTID"));
        add(QStringLiteral("GZ_ZTRYB"), QStringLiteral("ZTID"));
        add(QStringLiteral("GZ_ZTDetail"), QStringLiteral("ObjID"));
    } else if (same(table, "GZ_GZZT")) {
        add(QStringLiteral("GZ_GZDetail"), QStringLiteral("ObjID"));
    }
    return out;
}

QStringList TablesWithDependants(clsDbAdo& db, const QStringList& tables) {
    QStringList out;
    QSet<QString> seen;
    // A work list that grows while it is read. From GZ_ZTB it gains GZ_GZZT and GZ_GZDetail;
    // GZ_GZZT then adds GZ_GZDetail again, which seen drops. The same check ends a circle in which
    // A leads to B and B back to A.
    QStringList todo = tables;
    while (!todo.isEmpty()) {
        const QString t = todo.takeFirst().trimmed();
        if (t.isEmpty() || seen.contains(t.toLower())) continue;
        seen << t.toLower();
        out << t;
        for (const DependantRows& d : RowDependants(db, t)) todo << d.table;
    }
    return out;
}

QList<long> KindsOfTable(const QString& table) {
    QList<long> kinds;
    if (!gDbSys) return kinds;
    const RecordsetPtr rs = gDbSys->OpenRsParams(QStringLiteral("Select ID From DBTblList Where tblName=? Order By ID"), {table});
    for (; rs && !rs->Eof(); rs->MoveNext()) kinds << long(Val(CStr(rs->Fields(0))));
    return kinds;
}

QStringList PictureFilesOf(clsDbAdo& db, const QString& table) {
    // Stays empty for a table without a FilePath column, so any table may be asked.
    QStringList files;
    if (!hasColumn(db, table, QStringLiteral("FilePath"))) return files;
    const RecordsetPtr rs = db.OpenRs(QStringLiteral("Select Distinct FilePath From ") + table +
                                      QStringLiteral(" Where FilePath Is Not Null"));
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        const QString path = CStr(rs->Fields(0)).trimmed();
        if (!path.isEmpty()) files << path;
    }
    return files;
}

int RemoveUnnamedPictureFiles(clsDbAdo& db, const QStringList& files) {
    int removed = 0;
    // With no photo folder set there is nothing to measure a path against, so no file is removed.
    if (DftPathPhoto.trimmed().isEmpty()) return 0;
    // Narrowed to the tables that can be asked. A query on a missing table would fail, a failed
    // look-up counts as named, and so no file would ever be removed.
    QStringList tables;
    for (const char* t : kPictureTables)
        if (hasColumn(db, QString::fromLatin1(t), QStringLiteral("FilePath"))) tables << QString::fromLatin1(t);
    for (const QString& path : files) {
        // Only the program's own copies: a row may point at a file the user chose where it lay.
        if (!IsPathInside(DftPathPhoto, path) || !QFile::exists(path)) continue;
        bool named = false;
        for (const QString& t : tables) {
            const RecordsetPtr rs =
                db.OpenRsParams(QStringLiteral("Select 1 From ") + t + QStringLiteral(" Where FilePath=?"), {path});
            if (!rs || !rs->Eof()) {
                named = true; // a failed look-up keeps the file
                break;
            }
        }
        // Only files really deleted are counted; one that cannot be removed stays and is left out
        // of the number.
        if (!named && QFile::remove(path)) ++removed;
    }
    return removed;
}

// An empty text lets the delete go on. The first account in ids that has month sheets decides the
// message, and later ones are not looked at.
QString RowsDelRefusal(clsDbAdo& db, const QString& table, const QList<long>& ids) {
    if (!same(table, "GZ_ZTB") || !db.IsHasTable(QStringLiteral("GZ_GZZT"))) return QString();
    for (long id : ids) {
        const RecordsetPtr sheets = db.OpenRsParams(
            QStringLiteral("Select Name From GZ_GZZT Where ZTID=? Order By GZYear, GZMonth, ID"), {qlonglong(id)});
        if (!sheets || sheets->Eof()) continue;
        QStringList names;
        // The full number is taken before the names are read, as at most five are listed: with
        // seven sheets the message says 7, gives five names and ends them with "…".
        const long count = sheets->RecordCount();
        for (; !sheets->Eof() && names.size() < 5; sheets->MoveNext()) names << CStr(sheets->Fields(0));
        const RecordsetPtr account =
            db.OpenRsParams(QStringLiteral("Select Code, Name From GZ_ZTB Where ID=?"), {qlonglong(id)});
        // An account whose own row cannot be read is named by its ID, so the refusal still stands.
        QString named = account && !account->Eof() ? (CStr(account->Fields(0)) + u' ' + CStr(account->Fields(1))).trimmed()
                                                   : QString::number(id);
        return QStringLiteral("工资帐套[") + named + QStringLiteral("]已有") + QString::number(count) +
               QStringLiteral("张工资表：") + names.join(QStringLiteral("、")) + (count > names.size() ? QStringLiteral("…") : QString()) +
               QStringLiteral("，不能删除！\r请先在【工资表】中删除这些工资表，再删除该工资帐套。");
    }
    return QString();
}
