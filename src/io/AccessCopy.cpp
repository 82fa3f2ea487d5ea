#include "io/AccessCopy.h"

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "app/SystemSetup.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "platform/office/AccessFile.h"
#include "platform/office/Workbook.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/mdlFile_Dialogs.h"
#include "services/SysLog.h"
#include "services/mdlIndex_IDs.h"
#include "util/Err.h"
#include "util/vb.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>

#include <optional>

std::function<void(const QList<CopiedTable>&)>& ImportCopiedSeam() {
    static std::function<void(const QList<CopiedTable>&)> f;
    return f;
}

IListTables* ListTablesOf(QWidget* window) {
    if (!window) return nullptr;
    if (auto* t = dynamic_cast<IListTables*>(window)) return t;
    for (QObject* o : window->findChildren<QObject*>())
        if (auto* t = dynamic_cast<IListTables*>(o)) return t;
    return nullptr;
}

QStringList SubTableNames(const QString& list, const QString& main, const QString& group) {
    QStringList names;
    for (const QString& part : list.split(u'|')) {
        const QString s = part.trimmed();
        if (s.isEmpty() || s.compare(main, Qt::CaseInsensitive) == 0 ||
            (!group.isEmpty() && s.compare(group, Qt::CaseInsensitive) == 0))
            continue;
        bool twice = false;
        for (const QString& n : names) twice = twice || n.compare(s, Qt::CaseInsensitive) == 0;
        if (!twice) names << s;
    }
    return names;
}

namespace {

// The target's columns of a table, by lower-case name; empty when the table is missing.
struct CopyColumns {
    QStringList names;
    QHash<QString, FieldType> types;
};

CopyColumns copyColumnsOf(clsDbAdo& db, const QString& table) {
    CopyColumns c;
    const RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=0"));
    if (!rs) return c;
    for (int k = 0; k < rs->FieldCount(); ++k) {
        c.names << rs->Field(k).Name;
        c.types.insert(rs->Field(k).Name.toLower(), rs->Field(k).Type);
    }
    return c;
}

// The SQLite column type an export file gets for a source column.
QString copyColumnType(FieldType t) {
    switch (t) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt:
    case FieldType::Boolean:
        return QStringLiteral("INTEGER");
    case FieldType::Double:
    case FieldType::Currency:
        return QStringLiteral("REAL");
    case FieldType::Date:
        return QStringLiteral("DATETIME");
    case FieldType::Binary:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("TEXT");
    }
}

QString copyQuoted(const QString& name) { return QStringLiteral("[") + name + QStringLiteral("]"); }

// A file's value as the account set's column takes it.
QVariant copyValueFor(const QVariant& v, FieldType t) {
    if (v.isNull() || !v.isValid()) return QVariant();
    switch (t) {
    case FieldType::Date: {
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty()) return QVariant();
            QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!dt.isValid()) dt = QDateTime(QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
            if (dt.isValid()) return dt;
        }
        return v;
    }
    case FieldType::Boolean:
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed().toLower();
            return s == QLatin1String("true") || s == QLatin1String("-1") || s == QLatin1String("1");
        }
        return v.toDouble() != 0;
    default:
        return v;
    }
}

// Each non-zero number of a path of IDs ("0,2,7") moved by the offset.
QString copyShiftPath(const QString& path, long offset) {
    static const QRegularExpression number(QStringLiteral("\\d+"));
    QString out;
    qsizetype at = 0;
    for (auto it = number.globalMatch(path); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += path.mid(at, m.capturedStart() - at);
        const qlonglong n = m.captured().toLongLong();
        out += n == 0 ? m.captured() : QString::number(n + offset);
        at = m.capturedEnd();
    }
    return out + path.mid(at);
}

class CopyPump {
public:
    explicit CopyPump(CopyJob& job) : job_(job) { clock_.start(); }
    void operator()(long done) {
        if (clock_.elapsed() < job_.PumpMs) return;
        clock_.restart();
        if (job_.Pump) {
            job_.Pump();
            return;
        }
        SetProgressValue(int(done % 100));
        // Only painting and timers: no command may start while the copy holds its transaction.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    CopyJob& job_;
    QElapsedTimer clock_;
};

// column + offset as a plain sum of numbers (a product is a number to the statement translator).
QString copyShifted(const QString& column, long offset) {
    return column + QStringLiteral("*1") + (offset < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
           QString::number(std::labs(offset));
}

// The rows of an attached file's table (from, "schema.table") in one INSERT … SELECT, with the same
// shifts as the row copy: ID by the table's offset, ObjID by the main table's, a non-zero GroupID by the
// group table's.
bool copyAttached(CopyJob& job, const QString& table, const QString& into, const QString& from, const CopyColumns& cols,
                  RecordsetPtr rs,
                  long offset, long objOffset, long groupOffset) {
    clsDbAdo& target = *job.target;
    const bool import = job.direction == 1;
    if (!rs) rs = target.OpenRs(QStringLiteral("Select * From ") + from + QStringLiteral(" Where 1=0"));
    if (!rs) {
        job.error = table + QStringLiteral("：") + target.ErrText();
        return false;
    }
    QStringList names, values;
    for (int k = 0; k < rs->FieldCount(); ++k) {
        const QString name = rs->Field(k).Name;
        const QString lower = name.toLower();
        if (!cols.types.contains(lower) || !IsPlainIdent(name)) {
            job.leftOut << table + u'.' + name;
            continue;
        }
        names << name;
        if (import && lower == QLatin1String("id")) values << copyShifted(name, offset);
        else if (import && lower == QLatin1String("objid") && objOffset) values << copyShifted(name, objOffset);
        else if (import && lower == QLatin1String("groupid") && groupOffset)
            values << QStringLiteral("Case When ") + name + QStringLiteral("<>0 Then ") + copyShifted(name, groupOffset) +
                          QStringLiteral(" Else ") + name + QStringLiteral(" End");
        else values << name;
    }
    const RecordsetPtr n = target.OpenRs(QStringLiteral("Select Count(*) From ") + from);
    const long rows = n && !n->Eof() ? long(Val(n->Fields(0))) : 0;
    if (!names.isEmpty() && rows > 0) {
        const QString sql = QStringLiteral("Insert Into ") + into + QStringLiteral(" (") + names.join(u',') +
                            QStringLiteral(") Select ") + values.join(u',') + QStringLiteral(" From ") + from;
        // Dates in the stored form need no check per row: the account set's always, a file's when every
        // date of the table has that form; otherwise each is turned into it as it arrives.
        QStringList odd;
        for (const QString& c : names)
            if (import && cols.types.value(c.toLower()) == FieldType::Date)
                odd << QStringLiteral("(") + c + QStringLiteral(" Is Not Null And Not (") + c +
                           QStringLiteral(" Like '____-__-__ __:__:__'))");
        bool stored = true;
        if (!odd.isEmpty()) {
            // One pass over the file's table for all its date columns.
            const RecordsetPtr r = target.OpenRs(QStringLiteral("Select Count(*) From ") + from + QStringLiteral(" Where ") +
                                                 odd.join(QStringLiteral(" Or ")));
            stored = r && !r->Eof() && Val(r->Fields(0)) == 0;
        }
        const bool ok = stored ? target.ExecSQLIsoDates(sql, table) : target.ExecSQL(sql);
        if (!ok) {
            job.error = table + QStringLiteral("：") + target.ErrText();
            return false;
        }
    }
    job.done << CopiedTable{table, names.isEmpty() ? 0 : rows, offset};
    return true;
}

// One table, without its sub tables. mainOffset moves ObjID (a sub table's rows on import).
bool copyOneTable(CopyJob& job, const QString& table, long mainOffset, bool sub, long* offsetOut) {
    clsDbAdo& target = *job.target;
    const bool import = job.direction == 1;
    auto fail = [&](const QString& e) {
        if (job.error.isEmpty()) job.error = table + QStringLiteral("：") + e;
        return false;
    };
    if (!IsPlainIdent(table)) return fail(QStringLiteral("表名不正确"));

    const bool isGroup = import && !job.groupTable.isEmpty() && table.compare(job.groupTable, Qt::CaseInsensitive) == 0;
    // Between two SQLite files the rows go in one statement; the group rows' paths are rewritten row by row.
    const bool fast = !job.attached.isEmpty() && !isGroup;
    const QString from = fast ? job.attached + u'.' + table : table;
    // With a file attached a bare name could reach the attached file's table: the target's are named.
    const QString into = job.attached.isEmpty() ? table : QStringLiteral("main.") + table;

    // ---- the source's rows: a table the source lacks contributes none ----
    RecordsetPtr rs;
    if (import) {
        if (!job.file->TableNames().contains(table, Qt::CaseInsensitive)) return true;
    } else {
        rs = fast ? target.OpenRs(QStringLiteral("Select * From ") + from + QStringLiteral(" Where 1=0"))
                  : job.source->OpenRs(QStringLiteral("Select * From ") + table);
        if (!rs) return true;
    }
    QString fileName = table;
    if (import)
        for (const QString& t : job.file->TableNames())
            if (t.compare(table, Qt::CaseInsensitive) == 0) fileName = t;

    // ---- the target's table and columns ----
    CopyColumns cols = copyColumnsOf(target, into);
    if (!import) {
        // The file takes what the account set has: a missing table or column is added first.
        QStringList add;
        for (int k = 0; k < rs->FieldCount(); ++k) {
            const FieldInfo& f = rs->Field(k);
            if (IsPlainIdent(f.Name) && !cols.types.contains(f.Name.toLower())) add << copyQuoted(f.Name) + u' ' + copyColumnType(f.Type);
        }
        if (cols.names.isEmpty()) {
            if (!target.ExecSQL(QStringLiteral("CREATE TABLE ") + (job.attached.isEmpty() ? QString() : QStringLiteral("main.")) +
                                copyQuoted(table) + QStringLiteral(" (") +
                                add.join(QStringLiteral(", ")) + u')'))
                return fail(target.ErrText());
        } else {
            for (const QString& a : add)
                if (!target.ExecSQL(QStringLiteral("ALTER TABLE ") + (job.attached.isEmpty() ? QString() : QStringLiteral("main.")) +
                                    copyQuoted(table) + QStringLiteral(" ADD COLUMN ") + a))
                    return fail(target.ErrText());
        }
        if (!add.isEmpty()) cols = copyColumnsOf(target, into);
        target.ClearTable(into);
        if (!target.ErrText().isEmpty()) return fail(target.ErrText());
    } else if (cols.names.isEmpty()) {
        job.leftOut << table;
        return true;
    }

    // ---- the offsets ----
    long offset = 0;
    if (import) {
        QVariant minID;
        QString err;
        if (!job.file->MinOf(fileName, QStringLiteral("ID"), &minID, &err)) return fail(err);
        // Above every ID a kept row still names, as any new record of the table.
        const long maxID = GetMaxID(&target, into) - 1;
        offset = maxID - long(Val(minID)) + 1;
        if (isGroup) job.groupNewFrom = maxID + 1;
    }
    if (offsetOut) *offsetOut = offset;
    const long linkOffset = job.groupCopied ? job.groupOffset : 0;
    if (fast) return copyAttached(job, table, into, from, cols, rs, offset, sub ? mainOffset : 0, sub ? 0 : linkOffset);

    // ---- the rows ----
    QStringList fields;
    QList<int> take;          // source field index of each written column
    QList<FieldType> types;   // the target column's type
    enum Role { Plain, Id, ObjId, GroupId, ParentId, RelKey };
    QList<Role> roles;
    QString insert;
    auto plan = [&](const QStringList& srcFields) {
        fields = srcFields;
        QStringList names;
        for (int k = 0; k < srcFields.size(); ++k) {
            const QString lower = srcFields[k].toLower();
            if (!cols.types.contains(lower) || !IsPlainIdent(srcFields[k])) {
                job.leftOut << table + u'.' + srcFields[k];
                continue;
            }
            take << k;
            types << cols.types.value(lower);
            Role r = Plain;
            if (import) {
                if (lower == QLatin1String("id")) r = Id;
                else if (lower == QLatin1String("objid") && sub) r = ObjId;
                else if (lower == QLatin1String("groupid") && !isGroup && !sub && linkOffset) r = GroupId;
                else if (lower == QLatin1String("parentid") && isGroup) r = ParentId;
                else if (lower == QLatin1String("relkey") && isGroup) r = RelKey;
            }
            roles << r;
            names << srcFields[k];
        }
        insert = QStringLiteral("Insert Into ") + into + QStringLiteral(" (") + names.join(u',') +
                 QStringLiteral(") Values (") + QStringList(names.size(), QStringLiteral("?")).join(u',') + u')';
    };
    long rows = 0;
    CopyPump pump(job);
    QVariantList values;
    auto put = [&](const QList<QVariant>& row) {
        if (take.isEmpty()) return true;
        values.clear();
        for (int i = 0; i < take.size(); ++i) {
            QVariant v = row.value(take[i]);
            switch (roles[i]) {
            case Id:
                // The group tree's fixed root ("所有", ID 0) is the account set's own, not a group.
                if (isGroup && Val(v) == 0) return true;
                v = qlonglong(Val(v)) + offset;
                break;
            case ObjId:
                if (!v.isNull()) v = qlonglong(Val(v)) + mainOffset;
                break;
            case GroupId:
            case ParentId: {
                const qlonglong n = qlonglong(Val(v));
                if (n != 0) v = n + (roles[i] == GroupId ? linkOffset : offset);
                break;
            }
            case RelKey:
                if (!v.isNull()) v = copyShiftPath(v.toString(), offset);
                break;
            case Plain:
                break;
            }
            values << (import ? copyValueFor(v, types[i]) : v);
        }
        if (!target.ExecSQLParams(insert, values)) return fail(target.ErrText());
        pump(++rows);
        return true;
    };
    bool ok = true;
    if (import) {
        QString err;
        const bool read = job.file->EachRow(
            fileName, [&](const QStringList& f) { plan(f); }, [&](const QList<QVariant>& row) { return ok = put(row); },
            &err);
        if (!read) return fail(err);
    } else {
        QStringList f;
        for (int k = 0; k < rs->FieldCount(); ++k) f << rs->Field(k).Name;
        plan(f);
        QList<QVariant> row;
        for (; ok && !rs->Eof(); rs->MoveNext()) {
            row.clear();
            for (int k = 0; k < f.size(); ++k) row << rs->Fields(k);
            ok = put(row);
        }
    }
    if (!ok) return false;
    job.done << CopiedTable{table, rows, offset};
    return true;
}

// The groups an import brought that the account set has already, by name under the same parent, give
// way to the account set's own: the main table's rows and the child groups move over, so the tree does
// not show a category twice. Parents are settled before their children.
bool mergeImportedGroups(CopyJob& job, const QString& mainTable) {
    clsDbAdo& db = *job.target;
    const QString group = job.groupTable;
    if (!job.groupCopied || !IsPlainIdent(group) || !IsPlainIdent(mainTable)) return true;
    const CopyColumns cols = copyColumnsOf(db, group);
    if (!cols.types.contains(QStringLiteral("parentid")) || !cols.types.contains(QStringLiteral("name"))) return true;
    const bool relKey = cols.types.contains(QStringLiteral("relkey"));
    const RecordsetPtr rs = db.OpenRs(QStringLiteral("Select ID, ParentID, Name") + (relKey ? QStringLiteral(", RelKey") : QString()) +
                                      QStringLiteral(" From ") + group + QStringLiteral(" Order By ID"));
    if (!rs) {
        job.error = group + QStringLiteral("：") + db.ErrText();
        return false;
    }
    struct Group {
        long id, parent;
        QString name;
    };
    QHash<QPair<long, QString>, long> held; // (parent, name) -> the account set's group
    QHash<long, QString> path;              // RelKey by ID
    QList<Group> fresh;
    for (; !rs->Eof(); rs->MoveNext()) {
        const Group g{long(Val(rs->Fields(0))), long(Val(rs->Fields(1))), rs->FieldText(2)};
        if (relKey) path.insert(g.id, rs->FieldText(3));
        if (g.id >= job.groupNewFrom) fresh << g;
        else if (!held.contains({g.parent, g.name})) held.insert({g.parent, g.name}, g.id);
    }
    QHash<long, long> into; // a fresh group -> the held group it gives way to
    QSet<long> pending;
    for (const Group& g : fresh) pending.insert(g.id);
    const auto fail = [&] {
        job.error = group + QStringLiteral("：") + db.ErrText();
        return false;
    };
    for (bool moved = true; moved && !pending.isEmpty();) {
        moved = false;
        for (const Group& g : fresh) {
            if (!pending.contains(g.id) || pending.contains(g.parent)) continue;
            pending.remove(g.id);
            moved = true;
            const long parent = into.value(g.parent, g.parent);
            if (const auto it = held.constFind({parent, g.name}); it != held.constEnd()) {
                into.insert(g.id, *it);
                if (!db.ExecSQLParams(QStringLiteral("Update ") + mainTable + QStringLiteral(" Set GroupID=? Where GroupID=?"),
                                      {qlonglong(*it), qlonglong(g.id)}) ||
                    !db.ExecSQLParams(QStringLiteral("Delete From ") + group + QStringLiteral(" Where ID=?"), {qlonglong(g.id)}))
                    return fail();
                continue;
            }
            if (parent == g.parent) continue;
            // Under a group that gave way: the held parent, and the path through it.
            QVariantList values{qlonglong(parent)};
            QString set = QStringLiteral("ParentID=?");
            if (relKey) {
                const QString own = (parent == 0 ? QStringLiteral("0") : path.value(parent)) + u',' + QString::number(g.id);
                path.insert(g.id, own);
                set += QStringLiteral(", RelKey=?");
                values << own;
            }
            values << qlonglong(g.id);
            if (!db.ExecSQLParams(QStringLiteral("Update ") + group + QStringLiteral(" Set ") + set + QStringLiteral(" Where ID=?"), values))
                return fail();
        }
    }
    for (CopiedTable& c : job.done)
        if (c.table.compare(group, Qt::CaseInsensitive) == 0) c.rows -= long(into.size());
    return true;
}

} // namespace

bool CopyTable(CopyJob& job, const QString& table, const QString& list) {
    long offset = 0;
    if (!copyOneTable(job, table, 0, false, &offset)) return false;
    if (job.direction == 1 && !job.groupTable.isEmpty() && table.compare(job.groupTable, Qt::CaseInsensitive) == 0) {
        job.groupOffset = offset;
        job.groupCopied = true;
    }
    for (const QString& s : SubTableNames(list, table, job.groupTable))
        if (!copyOneTable(job, s, offset, true, nullptr)) return false;
    return true;
}

bool WriteAccessExport(QWidget* window, const QString& target, QString* error, bool* notList, QList<CopiedTable>* done) {
    *notList = false;
    // Checked before anything is written: a window that is no list leaves no file behind.
    IListTables* list = ListTablesOf(window);
    if (!list) {
        *notList = true;
        return false;
    }
    const ListTables t = list->ExportTables();
    // Written under a passing name and renamed when whole: a killed export leaves no file that looks finished.
    const QString part = office::LeftoverTempName(target);
    const auto dropPart = [&] {
        for (const char* tail : {"", "-journal", "-wal", "-shm"}) QFile::remove(part + QLatin1String(tail));
    };
    auto fail = [&](const QString& e) {
        *error = e;
        dropPart();
        return false;
    };
    if (!gDbData) return fail(QStringLiteral("没有打开的帐套"));
    const QString tmpl = DataFolder() + QStringLiteral("tmpwq.sys");
    if (!QFile::exists(tmpl)) return fail(QStringLiteral("找不到模板文件 ") + tmpl);
    dropPart();
    office::RemoveLeftoverTemps(QFileInfo(target).absolutePath());
    if (!QFile::copy(tmpl, part)) return fail(QStringLiteral("模板文件无法复制到 ") + target);
    QFile(part).setPermissions(QFile(part).permissions() | QFileDevice::WriteOwner);
    bool ok = false;
    {
        clsDbAdo file;
        file.DBType = 0;
        file.DBSource = part;
        file.DBPwd = DataFilePwd();
        if (!file.OpenDB()) return fail(file.ErrText());
        // An SQLite account set is read through the file's own connection (attached, outside the transaction).
        const bool attach = gDbData->DBType == 0 && QFile::exists(gDbData->DBSource) &&
                            file.ExecSQLParams(QStringLiteral("ATTACH DATABASE ? AS lanxu_acct"), {gDbData->DBSource});
        // With the account set attached the transaction is a deferred one: an immediate one takes a write
        // lock on every attached file, and its commit then waits for each reader of the account set, such
        // as the list that is still reading its rows, until the busy timeout gives up. It writes to the
        // export file alone, which nobody else has open.
        std::optional<DbTransaction> tx;
        bool deferred = false;
        if (attach) deferred = file.ExecSQL(QStringLiteral("BEGIN"));
        else tx.emplace(&file);
        SetProgressOn(QStringLiteral("正在导出"));
        CopyJob job;
        job.direction = -1;
        job.source = gDbData.get();
        job.target = &file;
        job.groupTable = t.group;
        if (attach) job.attached = QStringLiteral("lanxu_acct");
        ok = (!attach || deferred) && (t.group.isEmpty() || CopyTable(job, t.group, QString())) &&
             CopyTable(job, t.main, t.props) && (tx ? tx->Commit() : file.ExecSQL(QStringLiteral("COMMIT")));
        if (!ok) *error = job.error.isEmpty() ? file.ErrText() : job.error;
        if (ok && done) *done = job.done;
        SetProgressOff();
        if (tx) tx->Rollback();
        else if (!ok && deferred) file.ExecSQL(QStringLiteral("ROLLBACK"));
        if (attach) file.ExecSQL(QStringLiteral("DETACH DATABASE lanxu_acct"));
        file.CloseDB();
    }
    if (!ok) return fail(*error);
    if (QFile::exists(target) && !QFile::remove(target)) return fail(QStringLiteral("文件无法覆盖：") + target);
    if (!QFile::rename(part, target)) return fail(QStringLiteral("文件无法写入：") + target);
    return true;
}

QList<CopiedTable> ProcImportTable(const QString& strTableGroup, const QString& strTableName, const QString& strPropList) {
    QList<CopiedTable> copied;
    TrapVoid(QStringLiteral("mdlIO"), "ProcImportTable", [&] {
        const QString path = ShowOpenFileDlg(QString(), QStringLiteral("mdb"));
        if (path.isEmpty()) return;
        // Only read: an Access file through its reader, the program's own file read-only.
        QString why;
        const std::unique_ptr<office::AccessFile> file = office::AccessFile::Open(path, &why);
        if (!file) {
            MsgBox(QStringLiteral("不是有效的mdb文件，无法导入！"), vbOKOnly);
            return;
        }
        AddLogInfoEx(QStringLiteral("ProcImportTable"), QStringLiteral("导入操作"),
                     QStringLiteral("导入") + strTableGroup + QStringLiteral("|") + strTableName, 0);
        if (!strTableGroup.isEmpty() &&
            MsgBox(QStringLiteral("此次导入操作将把文件中的左边分组信息和主表信息追加到当前帐套，同名同上级的分组合并为一个,操作是不可逆的，建议先备份数据库之后再执行此操作,单击确定开始导入！"),
                   vbQuestion + vbOKCancel) != vbOK)
            return;
        clsDbAdo* db = gDbData.get();
        if (!db) return;
        CopyJob job;
        job.direction = 1;
        job.file = file.get();
        job.target = db;
        job.groupTable = strTableGroup;
        SetProgressOn(QStringLiteral("正在导入"));
        // The program's own file into an SQLite account set: attached to its connection, only read from.
        const bool attach = db->DBType == 0 && file->IsSqlite() &&
                            db->ExecSQLParams(QStringLiteral("ATTACH DATABASE ? AS lanxu_imp"), {path});
        if (attach) job.attached = QStringLiteral("lanxu_imp");
        bool ok;
        {
            DbTransaction tx(db);
            ok = tx.Open() && (strTableGroup.isEmpty() || CopyTable(job, strTableGroup, QString())) &&
                 CopyTable(job, strTableName, strPropList) && mergeImportedGroups(job, strTableName);
            if (ok) ok = tx.Commit();
            if (!ok && job.error.isEmpty()) job.error = db->ErrText();
        }
        if (attach) db->ExecSQL(QStringLiteral("DETACH DATABASE lanxu_imp"));
        SetProgressOff();
        if (!job.leftOut.isEmpty())
            WriteErrLog(QStringLiteral("mdlIO"), QStringLiteral("ProcImportTable"), QString(),
                        QStringLiteral("帐套中没有的表或列，未导入：") + job.leftOut.join(QStringLiteral(", ")));
        if (!ok) {
            WriteErrLog(QStringLiteral("mdlIO"), QStringLiteral("ProcImportTable"), QString(), job.error);
            MsgBox(QStringLiteral("导入失败：") + job.error + QStringLiteral("，没有导入任何记录！"), vbExclamation);
            return;
        }
        long n = 0;
        for (const CopiedTable& c : job.done) n += c.rows;
        copied = job.done;
        if (ImportCopiedSeam()) ImportCopiedSeam()(copied);
        MsgBox(QStringLiteral("已成功导入") + QString::number(n) + QStringLiteral("条记录！"), vbInformation);
    });
    return copied;
}
