#include "io/ImpRecords.h"

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "app/mdlDoc_Values.h"
#include "goods/GoodsEdit.h"
#include "grid/mdlGridEx.h"
#include "io/dlgImpData.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "services/mdlIndex_IDs.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <vector>

namespace {

const QString kWho = QStringLiteral("dlgImpData.");
const QString kCancelled = QStringLiteral("。本次导入已取消，没有保存任何记录！");
const QString kDone = QStringLiteral("条记录！对于重复记录系统会自动加上后缀字母");
// Under merge a stored code takes the row's values: no suffix.
const QString kDoneMerged = QStringLiteral("条记录！");
// The match row is the first row under the headings, as the window's own messages call it.
const QString kFixColumns = QStringLiteral("\n请在第一行为各列选择对应的字段，或把文件的列标题改成与列表的标题相同，再导入。");

bool sameName(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// What the engine said when it refused a row.
enum class Refusal { Unique, Constraint, Other };
Refusal classify(const QString& err) {
    if (err.contains(QLatin1String("UNIQUE constraint failed")) || err.contains(QLatin1String("duplicate key value")))
        return Refusal::Unique;
    if (err.contains(QLatin1String("constraint failed")) || err.contains(QLatin1String("violates")))
        return Refusal::Constraint;
    return Refusal::Other;
}

// The field a constraint refusal names: the column itself, or the field whose name the
// constraint's own name or expression holds (a check named table_field_check, "Qty >= 0"); empty when
// none can be told.
QString refusedColumn(const QString& err, const QStringList& fields) {
    static const QRegularExpression lite(QStringLiteral(R"(constraint failed: (.*))"));
    static const QRegularExpression pgColumn(QStringLiteral(R"(column \"([^\"]+)\")"));
    static const QRegularExpression pgConstraint(QStringLiteral(R"(constraint \"([^\"]+)\")"));
    static const QRegularExpression pgKey(QStringLiteral(R"(Key \(([^)]+)\)=)"));
    const QString first = err.section(u'\n', 0, 0);
    if (const auto m = pgColumn.match(first); m.hasMatch()) return m.captured(1);
    // A server's detail names the key's column ("Key (xhtype)=(t1) already exists").
    if (const auto m = pgKey.match(err); m.hasMatch())
        for (const QString& f : fields)
            if (f.compare(m.captured(1).trimmed(), Qt::CaseInsensitive) == 0) return f;
    QString said;
    if (const auto m = lite.match(first); m.hasMatch()) said = m.captured(1);
    else if (const auto m = pgConstraint.match(first); m.hasMatch()) said = m.captured(1);
    QString best;
    for (const QString& f : fields) {
        const QRegularExpression word(QStringLiteral("(^|[^A-Za-z0-9])") + QRegularExpression::escape(f) +
                                          QStringLiteral("($|[^A-Za-z0-9])"),
                                      QRegularExpression::CaseInsensitiveOption);
        if (f.size() > best.size() && word.match(said).hasMatch()) best = f;
    }
    return best;
}

// A constraint refusal in the user's words.
QString constraintText(const QString& err) {
    const QString e = err.section(u'\n', 0, 0);
    if (e.contains(QLatin1String("NOT NULL"), Qt::CaseInsensitive) || e.contains(QLatin1String("not-null")))
        return QStringLiteral("不能为空");
    if (e.contains(QLatin1String("FOREIGN KEY"), Qt::CaseInsensitive))
        return QStringLiteral("引用的记录不存在");
    if (e.contains(QLatin1String("CHECK"), Qt::CaseInsensitive))
        return QStringLiteral("不符合数据库对该字段的限制（如取值范围）");
    return QStringLiteral("数据库不接受该内容");
}

struct ColumnRule {
    bool notNull = false;
    bool hasDefault = false;
};

// Which columns refuse a null and which have a default, by lower-case name.
QHash<QString, ColumnRule> columnRules(clsDbAdo& db, const QString& table) {
    QHash<QString, ColumnRule> out;
    if (db.DBType == 1) {
        const RecordsetPtr rs = db.OpenRsParams(
            QStringLiteral("Select column_name, is_nullable, column_default From information_schema.columns "
                           "Where table_name=? And table_schema=current_schema()"),
            {table.toLower()});
        for (; rs && !rs->Eof(); rs->MoveNext())
            out.insert(rs->FieldText(0).toLower(),
                       {rs->FieldText(1) == QLatin1String("NO"), !rs->Fields(2).isNull()});
    } else {
        const RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select * From pragma_table_info(?)"), {table});
        if (!rs) return out;
        const int name = rs->FieldIndex(QStringLiteral("name")), nn = rs->FieldIndex(QStringLiteral("notnull")),
                  dflt = rs->FieldIndex(QStringLiteral("dflt_value")), pk = rs->FieldIndex(QStringLiteral("pk"));
        for (; !rs->Eof(); rs->MoveNext()) {
            // An integer key of one column is the row id: never null.
            const bool rowid = Val(rs->Fields(pk)) == 1;
            out.insert(rs->FieldText(name).toLower(), {Val(rs->Fields(nn)) != 0 && !rowid, !rs->Fields(dflt).isNull() || rowid});
        }
    }
    return out;
}

// The codes a table holds, in lower case: a unique index on codes takes no heed of case.
// With ids, also each code's record, for a row that updates the one its code matches.
QSet<QString> storedCodes(clsDbAdo& db, const QString& table, QHash<QString, long>* ids = nullptr) {
    QSet<QString> out;
    const RecordsetPtr rs = db.OpenRs(QStringLiteral("Select Code, ID From ") + table);
    // Trailing blanks make no other code: "A003 " is A003.
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        const QString code = Trim(rs->FieldText(0)).toLower();
        out.insert(code);
        if (ids && !ids->contains(code)) ids->insert(code, long(Val(rs->Fields(1))));
    }
    return out;
}

QDateTime today() { return QDateTime(Now().date(), QTime(0, 0)); }

// A number only when the whole text reads as one; blanks and thousands separators may stand in it.
bool readNumber(const QString& text, double* out) {
    QString t = text;
    t.remove(u',');
    t.remove(u' ');
    bool ok = false;
    const double d = QLocale::c().toDouble(t, &ok);
    if (ok) *out = d;
    // A yes/no column exported by the program itself comes back as TRUE or FALSE.
    if (!ok && (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)) {
        *out = t.size() == 4 ? 1 : 0;
        ok = true;
    }
    return ok;
}

// A closed drop-down list of a field, with the texts a cell is matched against worked out once a run.
struct ImpListEntry {
    QString shown;    // as the list shows it
    QString text;     // trimmed
    QVariant data;    // the stored value, if any
    QString dataText; // the stored value as text
};
QList<ImpListEntry> impListEntries(const QList<std::pair<QString, QVariant>>& list) {
    QList<ImpListEntry> out;
    for (const auto& [shown, data] : list)
        out.push_back({shown, shown.trimmed(), data, data.isValid() ? data.toString() : QString()});
    return out;
}

// A cell of a field with a closed list: the value the list stores for it, matched by text or by the
// stored value itself; false when the list has no such entry.
bool readListValue(const QList<ImpListEntry>& list, bool numeric, const QString& text, QVariant* out) {
    for (const ImpListEntry& e : list) {
        const bool byText = e.text == text;
        const bool byData = e.data.isValid() && e.dataText == text;
        if (!byText && !byData) continue;
        *out = numeric && e.data.isValid() ? e.data : QVariant(e.shown);
        return true;
    }
    return false;
}

QString listTexts(const QList<ImpListEntry>& list) {
    QStringList texts;
    for (const ImpListEntry& e : list) texts << e.text;
    return texts.join(u'/');
}

} // namespace

QHash<QString, ImpTableRule>& ImpTableRules() {
    static QHash<QString, ImpTableRule> rules;
    return rules;
}

// ---- one run ---------------------------------------------------------------------------------------

struct ImpRecords::Plan {
    enum Role { Id, ObjId, GroupId, Name, Code, OrderNo, Header, Other };
    struct Field {
        int index = 0;
        QString name;
        int cls = 0;
        FieldType type = FieldType::VarChar;
        int length = 0;
        ColumnRule rule;
        QList<ImpListEntry> list; // a closed drop-down list of the field
        int col = -1;
        Role role = Other;
        QVariant fixed;       // the header values of the consumption document
        bool newOnly = false; // written by a row that adds a record, never by one that merges into a stored one
    };
    std::vector<Field> fields; // the fields written, in the table's column order
};

ImpRecords::ImpRecords(ImpRecordsInput in) : in_(std::move(in)) {}

void ImpRecords::ProcInsDataEx() { run(false); }
void ImpRecords::ProcImpProp() { run(true); }

void ImpRecords::run(bool sub) {
    const char* proc = sub ? "ProcImpProp" : "ProcInsDataEx";
    imported_ = 0;
    committed_ = false;
    GridModel* g = in_.grdTbl;
    clsDbAdo* db = gDbData.get();

    SetProgressOn(QStringLiteral("正在导入数据！"));
    BusyCursor busy;
    struct Off {
        ~Off() { SetProgressOff(); }
    } off;

    // The run's transaction, taken back before anything is told.
    DbTransaction* tx = nullptr;
    // Anything but a row's own fault: logged, told, nothing kept.
    const auto failed = [&](const QString& err) {
        if (tx) tx->Rollback();
        imported_ = 0;
        WriteErrLog(kWho, QString::fromLatin1(proc), QString(), err);
        // The engine's own words stay in the error log; a lock is told as the busy wait it is.
        QString why = DbFailureForUser(err);
        if (why.endsWith(u'。')) why.chop(1);
        MsgBox(QStringLiteral("导入时出错：") + why + kCancelled, vbExclamation);
    };
    if (!g || !db || !db->IsOpen()) {
        failed(QStringLiteral("没有打开的账套"));
        return;
    }
    // The table comes from layout rows: only a plain name goes into a statement.
    if (!IsPlainIdent(in_.table)) {
        failed(QStringLiteral("目标表名无效：") + in_.table);
        return;
    }
    const RecordsetPtr rs = db->OpenRs(QStringLiteral("Select * From ") + in_.table + QStringLiteral(" Where 1=-1 "));
    if (!rs) {
        failed(db->ErrText());
        return;
    }

    if (in_.rang == 0) SelectAllText(g);
    g->SetIsSelected(1, false);
    const QList<int> rows = ImpSelectedRows(*g);
    const long n = long(rows.size());
    if (n == 0) return;

    // A preview column by its key, from the first data column.
    const auto colOf = [&](const QString& key) {
        for (int c = 1; c < g->Cols(); ++c)
            if (g->ColKey(c).compare(key, Qt::CaseInsensitive) == 0) return c;
        return -1;
    };
    const int groupCol = colOf(QStringLiteral("GroupName"));
    const int nameCol = colOf(QStringLiteral("Name"));
    const int codeCol = colOf(QStringLiteral("Code"));
    const int objCodeCol = sub ? colOf(QStringLiteral("ObjCode")) : -1;
    const int objNameCol = sub ? colOf(QStringLiteral("ObjName")) : -1;
    const bool merge = !sub && in_.impCol;

    if (!sub && in_.autoGroup && groupCol < 0) {
        MsgBox(QStringLiteral("还未设置分组列，请设置对应的分组，请使用GroupName对应的中文字段！") + QLatin1Char('\r') +
                   QStringLiteral("当勾选了【自动匹配分组】选项时候，必须设置分组列,如果没有勾选，请取消【自动匹配分组】的勾选！"),
               vbInformation);
        return;
    }
    if (!sub && in_.tree && nameCol < 0) {
        MsgBox(QStringLiteral("还未选定主标识列Name列，请在第一行下拉地方选择哪一列作为主标志列！"), vbExclamation);
        return;
    }
    if (merge && codeCol < 0) {
        MsgBox(QStringLiteral("还未选定主标识列 Code列，请在第一行下拉地方选择哪一列作为主标志列！"), vbExclamation);
        return;
    }

    // ---- the plan: which fields a row writes, and from where ----
    const QHash<QString, ColumnRule> rules = columnRules(*db, in_.table);
    const bool consumption = sub && in_.table == QLatin1String("JXC_IOCK");
    const ImpTableRule tableRule = sub ? ImpTableRule{} : ImpTableRules().value(in_.table.toLower());
    const ImpRowCheck rowCheck = tableRule.start ? tableRule.start() : ImpRowCheck{};
    Plan plan;
    for (int i = 0; i < rs->FieldCount(); ++i) {
        const FieldInfo& info = rs->Field(i);
        Plan::Field f;
        f.index = i;
        f.name = info.Name;
        f.type = info.Type;
        f.cls = GetFieldTypeClass(int(info.Type));
        f.length = rs->TextLength(i);
        f.rule = rules.value(info.Name.toLower());
        f.col = colOf(info.Name);
        bool written = true;
        if (sameName(f.name, "ID")) {
            f.role = Plan::Id, f.col = -1;
            f.newOnly = merge;
        } else if (sameName(f.name, "ObjID")) {
            f.role = Plan::ObjId, f.col = -1;
        } else if (sameName(f.name, "GroupID")) {
            f.role = Plan::GroupId, f.col = -1;
            // A merge moves a record only to a group its file names; a row it adds goes where a plain import
            // puts it.
            f.newOnly = merge && groupCol < 0;
        } else if (sameName(f.name, "Name")) {
            f.role = Plan::Name;
            written = f.col >= 0;
        } else if (sameName(f.name, "Code")) {
            f.role = Plan::Code;
            written = f.col >= 0;
        } else if (f.col >= 0) {
            f.role = Plan::Other;
            f.list = impListEntries(FixedCmbItems(f.name));
        } else if (sub && !consumption && sameName(f.name, "OrderNo")) {
            f.role = Plan::OrderNo;
        } else if (consumption && (sameName(f.name, "CustomerCode") || sameName(f.name, "Customer"))) {
            f.role = Plan::Header;
        } else if (consumption && sameName(f.name, "InOutType")) {
            f.role = Plan::Header, f.fixed = -1;
        } else if (consumption && sameName(f.name, "OrderCaption")) {
            f.role = Plan::Header, f.fixed = QStringLiteral("会员消费");
        } else if (consumption && sameName(f.name, "OrderType")) {
            f.role = Plan::Header, f.fixed = 46;
        } else if (tableRule.computed.contains(f.name, Qt::CaseInsensitive)) {
            f.role = Plan::Other;
            f.newOnly = merge;
        } else {
            written = false;
        }
        if (!IsPlainIdent(f.name)) written = false;
        if (written) plan.fields.push_back(f);
    }
    // Fields that the file does not fill but the table cannot do without.
    QStringList missing;
    for (int i = 0; i < rs->FieldCount(); ++i) {
        const QString name = rs->Field(i).Name;
        const ColumnRule r = rules.value(name.toLower());
        if (!r.notNull || r.hasDefault) continue;
        bool written = false;
        for (const Plan::Field& f : plan.fields) written = written || f.index == i;
        if (!written) missing << name;
    }

    QStringList names, marks;
    for (const Plan::Field& f : plan.fields) {
        names << f.name;
        marks << QStringLiteral("?");
    }
    // A goods whose code the catalogue has may take the row's values instead: all but its ID and code.
    QString update;
    {
        QStringList sets;
        for (const Plan::Field& f : plan.fields)
            if (f.role != Plan::Id && f.role != Plan::Code) sets << f.name + QStringLiteral("=?");
        if (!sets.isEmpty())
            update = QStringLiteral("Update ") + in_.table + QStringLiteral(" Set ") + sets.join(u',') +
                     QStringLiteral(" Where ID=?");
    }
    // A row adds a record; under merge one whose code is stored updates that record instead.
    const QString save = QStringLiteral("Insert Into ") + in_.table + QStringLiteral(" (") + names.join(u',') +
                         QStringLiteral(") Values (") + marks.join(u',') + u')';
    QString mergeSave;
    if (merge) {
        QStringList sets;
        for (const Plan::Field& f : plan.fields)
            if (!f.newOnly) sets << f.name + QStringLiteral("=?");
        mergeSave = QStringLiteral("Update ") + in_.table + QStringLiteral(" Set ") + sets.join(u',') +
                    QStringLiteral(" Where ID=?");
    }

    // The group of a name: the first entry of that exact name. A file that names its rows' groups is taken
    // by them whether or not the automatic matching is ticked: an exported list comes back where it was.
    QHash<QString, long> groupOf;
    const bool groupByName = !sub && groupCol >= 0 && in_.groups && !in_.tableGroup.isEmpty();
    if (groupByName)
        for (int i = in_.groups->Count() - 1; i >= 0; --i)
            groupOf.insert(in_.groups->Items()[i].Name, long(Val(in_.groups->Keys()[i])));

    // A column's heading, or the caption of a field that has none.
    const auto captionOf = [&](const QString& field, int col) {
        if (col >= 0) return g->TextMatrix(0, col);
        if (in_.fields)
            for (int i = 0; i < in_.fields->Count(); ++i)
                if (in_.fields->Keys()[i].compare(field, Qt::CaseInsensitive) == 0) return in_.fields->Items()[i].Name;
        return field;
    };
    const auto badRow = [&](int row, const QString& caption, const QString& reason) {
        if (tx) tx->Rollback();
        imported_ = 0;
        MsgBox(QStringLiteral("第") + g->TextMatrix(row, 0) + QStringLiteral("行【") + caption +
                   QStringLiteral("】的内容无法导入：") + reason +
                   // A reason that ends its own sentence takes no second stop.
                   (reason.endsWith(u'！') || reason.endsWith(u'。') ? kCancelled.mid(1) : kCancelled),
               vbExclamation);
    };
    // Why a value cannot go into its field; empty when it can.
    const auto refuse = [](const Plan::Field& f, const QVariant& v) -> QString {
        if (v.isNull()) return f.rule.notNull ? QStringLiteral("不能为空") : QString();
        // A NUL would cut the text short in other programs and in the engine's own tools.
        if (v.typeId() == QMetaType::QString && v.toString().contains(QChar(0))) return QStringLiteral("含有空字符（NUL）");
        if (f.cls == 0 && f.length > 0 && v.toString().size() > f.length)
            return QStringLiteral("长度超过%1个字符").arg(f.length);
        if (f.cls == 1) {
            const double d = v.toDouble();
            double lo = -std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::max();
            if (f.type == FieldType::SmallInt) lo = -32768, hi = 32767;
            else if (f.type == FieldType::Integer) lo = -2147483648.0, hi = 2147483647.0;
            else if (f.type == FieldType::BigInt) lo = -9.2e18, hi = 9.2e18;
            else if (f.type == FieldType::Currency) lo = -1e15, hi = 1e15;
            if (!std::isfinite(d) || d < lo || d > hi) return QStringLiteral("数值超出范围");
        }
        return QString();
    };
    // A number for its field: whole numbers for whole-number columns.
    const auto number = [](const Plan::Field& f, double d) -> QVariant {
        if (f.type == FieldType::SmallInt || f.type == FieldType::Integer || f.type == FieldType::BigInt) {
            const double r = std::nearbyint(d);
            if (std::fabs(r) < 9.2e18) return qlonglong(r);
        }
        return d;
    };
    // The value of a cell for its field; *why says what the field cannot take.
    const auto convert = [&](const Plan::Field& f, const QString& cell, QString* why) -> QVariant {
        // The record import reads trimmed text and keeps empty values empty; the sub-record import reads
        // the text as it stands.
        const bool padded = !cell.isEmpty() && (cell.front() == u' ' || cell.back() == u' ');
        const QString t = sub || !padded ? cell : Trim(cell);
        if (!f.list.isEmpty() && !Trim(t).isEmpty()) {
            QVariant v;
            if (readListValue(f.list, f.cls == 1, Trim(t), &v)) return v;
            *why = QStringLiteral("“") + t + QStringLiteral("”不是列表中的值（") + listTexts(f.list) + QStringLiteral("）");
            return QVariant();
        }
        switch (f.cls) {
        case 1: {
            if (Trim(t).isEmpty()) return sub ? number(f, 0) : QVariant();
            double d = 0;
            if (!readNumber(t, &d)) *why = QStringLiteral("“") + t + QStringLiteral("”不是数字");
            return number(f, d);
        }
        case 2:
            if (IsDate(t)) return CDate(t);
            if (!Trim(t).isEmpty()) {
                *why = QStringLiteral("“") + t + QStringLiteral("”不是有效的日期");
                return QVariant();
            }
            if (sub || in_.dftDate) return today();
            return QVariant();
        case 3:
            return qint32(StrToBool(t) ? 1 : 0);
        default:
            return t;
        }
    };
    const auto cleanCode = [](QString s) {
        s.remove(u'\r');
        s.remove(u'\n');
        return Trim(s);
    };
    // The values a field holds, read once when a check first asks and kept up with the rows the run
    // writes: a look-up per row would read the whole table each time (names have no index).
    QHash<QString, QSet<QString>> held;
    const auto heldOf = [&](const QString& field) -> QSet<QString>& {
        const QString key = field.toLower();
        if (const auto it = held.find(key); it != held.end()) return *it;
        QSet<QString>& out = held[key];
        const RecordsetPtr r = db->OpenRs(QStringLiteral("Select ") + field + QStringLiteral(" From ") + in_.table);
        if (!r) WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("IsExistRs"), field, db->ErrText());
        for (; r && !r->Eof(); r->MoveNext()) out.insert(r->FieldText(0).toLower());
        return out;
    };
    const auto exists = [&](const QString& field, const QString& value) { return heldOf(field).contains(value.toLower()); };
    const auto remember = [&](const QString& field, const QVariant& value) {
        if (const auto it = held.find(field.toLower()); it != held.end()) it->insert(value.toString().toLower());
    };
    const auto asked = [&](const QString& value) {
        const QString text = sub ? QStringLiteral("已经存在记录") + value + QStringLiteral("是否继续导入！")
                                 : QStringLiteral("已经存在记录[") + value + QStringLiteral("]是否继续导入！");
        return MsgBox(text, vbQuestion + vbYesNo) == vbYes;
    };

    // Columns of the file that name no field of the table are not imported; the closing message names
    // those that hold anything. A file none of whose columns gives a record's code or name stores nothing:
    // its rows would all be blank records.
    QSet<QString> tableFields;
    bool hasKey = false;
    for (int i = 0; i < rs->FieldCount(); ++i) {
        const QString name = rs->Field(i).Name;
        tableFields.insert(name.toLower());
        hasKey = hasKey || sameName(name, "Code") || sameName(name, "Name");
    }
    QList<int> usedCols;
    QStringList unmatched;
    for (int c = 1; c < g->Cols(); ++c) {
        const QString key = g->ColKey(c).toLower();
        const bool used = !key.isEmpty() && (tableFields.contains(key) || key == QLatin1String("groupname") ||
                                             (sub && (key == QLatin1String("objcode") || key == QLatin1String("objname"))));
        if (used) {
            usedCols << c;
            continue;
        }
        if (std::any_of(rows.begin(), rows.end(), [&](int r) { return !Trim(g->TextMatrix(r, c)).isEmpty(); })) {
            const QString heading = Trim(g->TextMatrix(0, c));
            unmatched << QStringLiteral("【") + (heading.isEmpty() ? QStringLiteral("第%1列").arg(c) : heading) + QStringLiteral("】");
        }
    }
    const QString unmatchedList =
        unmatched.isEmpty() ? QString() : QStringLiteral("\n以下列没有对应的字段，没有导入：") + unmatched.join(QString());
    const QString unmatchedNote =
        unmatchedList.isEmpty() ? QString() : unmatchedList + QStringLiteral("（可在第一行为它们选择字段后再导入）");
    // The fields a record cannot be without: a row that has none of them is passed over.
    QList<int> keyCols;
    QStringList keyCaptions, skipCaptions;
    if (!sub && hasKey) {
        for (const char* key : {"Code", "Name"})
            if (tableFields.contains(QString::fromLatin1(key).toLower()))
                keyCaptions << QStringLiteral("【") + captionOf(QString::fromLatin1(key), colOf(QString::fromLatin1(key))) +
                                   QStringLiteral("】");
        for (int c : {codeCol, nameCol})
            if (c >= 0) {
                keyCols << c;
                skipCaptions << QStringLiteral("【") + g->TextMatrix(0, c) + QStringLiteral("】");
            }
    } else {
        keyCols = usedCols;
    }
    if (keyCols.isEmpty()) {
        const QString why = !sub && hasKey ? QStringLiteral("文件中没有与") + keyCaptions.join(QStringLiteral("或")) +
                                                 QStringLiteral("对应的列。")
                                           : QStringLiteral("文件的列都没有对应的字段。");
        MsgBox(QStringLiteral("没有导入任何记录：") + why + unmatchedList + kFixColumns, vbExclamation);
        return;
    }
    // New records without a field their entry form requires would be blanks nobody can save again. A table
    // with a row rule of its own (the asset cards) checks its required values there, row by row.
    // Under merge only a row that adds a record needs them: it is refused by the first one lacking.
    QString lackingNew;
    if (!sub && !tableRule.start) {
        QStringList lacking;
        for (const auto& [field, caption] : in_.required) {
            if (!tableFields.contains(field.toLower()) || sameName(field, "ID") || sameName(field, "ObjID") ||
                sameName(field, "GroupID") || tableRule.computed.contains(field, Qt::CaseInsensitive))
                continue;
            if (colOf(field) < 0) {
                lacking << QStringLiteral("【") + caption + QStringLiteral("】");
                if (lackingNew.isEmpty()) lackingNew = caption;
            }
        }
        if (!merge && !lacking.isEmpty()) {
            MsgBox(QStringLiteral("没有导入任何记录：必填的") + lacking.join(QString()) +
                       QStringLiteral("在文件中没有对应的列。") + unmatchedList + kFixColumns,
                   vbExclamation);
            return;
        }
    }
    const auto blankRow = [&](int r) {
        return std::all_of(keyCols.begin(), keyCols.end(), [&](int c) { return cleanCode(g->TextMatrix(r, c)).isEmpty(); });
    };
    QStringList skipped;

    // ---- the rows, all in one transaction ----
    DbTransaction run(db);
    if (!run.Open()) {
        failed(db->ErrText());
        return;
    }
    tx = &run;
    const bool server = db->DBType == 1;
    long nextID = GetMaxID(db, in_.table);
    const long firstID = nextID;
    // Codes the register holds and the file has given so far: a code met again takes a suffix letter,
    // as a unique index would refuse it, unless the user let it in at the question.
    const bool ownCodes = !sub && !merge &&
                          std::any_of(plan.fields.begin(), plan.fields.end(), [](const Plan::Field& f) { return f.role == Plan::Code; });
    // A goods is found by its code alone: one that matches is updated, skipped or suffixed, never doubled.
    const bool goods = ownCodes && sameName(in_.table, "Pub_CJB");
    QHash<QString, long> codeIDs;
    QSet<QString> codes = ownCodes ? storedCodes(*db, in_.table, goods ? &codeIDs : nullptr) : QSet<QString>();
    // Codes stored under a suffix, old → new, goods updated and rows the user passed over at the question,
    // for the closing message.
    QStringList renamed, updated, passed, added, costKept;
    long mergedRows = 0;
    QList<long> updatedIDs;
    // A goods row written over a stored goods keeps what its ledger owns (CheckGoodsLedgerFields).
    const bool goodsRows = !sub && sameName(in_.table, "Pub_CJB");
    int costAt = -1, unitAt = -1;
    for (size_t i = 0; i < plan.fields.size(); ++i) {
        if (sameName(plan.fields[i].name, "CostPrice")) costAt = int(i);
        if (sameName(plan.fields[i].name, "Unit")) unitAt = int(i);
    }
    // Room for the file's codes at once: the set is not rebuilt as it grows.
    if (ownCodes) codes.reserve(codes.size() + n);
    struct Parent {
        long id;
        QString code;
    };
    std::vector<Parent> parents;
    QElapsedTimer clock;
    clock.start();
    QVariantList values;
    values.reserve(qsizetype(plan.fields.size()) + 1);
    QStringList fieldNames;
    for (const Plan::Field& f : plan.fields) fieldNames << f.name;

    for (long p = 0; p < n; ++p) {
        const int r = rows[int(p)];
        const auto pump = [&] {
            if (clock.elapsed() < PumpMs) return;
            clock.restart();
            const int percent = int((p + 1) * 100 / n);
            if (Pump) {
                Pump(percent);
            } else {
                SetProgressValue(percent);
                QCoreApplication::processEvents();
            }
        };
        if (blankRow(r)) {
            skipped << g->TextMatrix(r, 0);
            pump();
            continue;
        }
        long mergeID = 0;
        if (merge) {
            const RecordsetPtr m = db->OpenRsParams(
                QStringLiteral("Select ID From ") + in_.table + QStringLiteral(" Where Code=?"), {g->TextMatrix(r, codeCol)});
            if (!m) {
                failed(db->ErrText());
                return;
            }
            // A code not stored yet is a merge into nothing: the row adds its record.
            if (!m->Eof()) mergeID = long(Val(m->Fields(0)));
        }
        const bool adding = mergeID == 0;
        if (adding && !missing.isEmpty()) {
            badRow(r, captionOf(missing.first(), -1), QStringLiteral("不能为空"));
            return;
        }
        if (merge && adding && !lackingNew.isEmpty()) {
            badRow(r, lackingNew, QStringLiteral("新增记录时不能为空"));
            return;
        }
        long parentID = in_.parentID;
        QString objCode;
        if (sub) {
            objCode = objCodeCol >= 0 ? g->TextMatrix(r, objCodeCol) : QString();
            if (!objCode.isEmpty()) {
                parentID = GetObjIDByCode(in_.tableGroup, objCode);
                if (parentID < 1) {
                    badRow(r, g->TextMatrix(0, objCodeCol), QStringLiteral("没有编码为【") + objCode + QStringLiteral("】的上级记录"));
                    return;
                }
            }
        }

        values.clear();
        int nameAt = -1, codeAt = -1, idAt = -1;
        long updateID = 0;
        bool declined = false, keepCode = false, codeInSet = false;
        for (const Plan::Field& f : plan.fields) {
            QVariant v;
            const QString cell = f.col >= 0 ? g->TextMatrix(r, f.col) : QString();
            switch (f.role) {
            case Plan::Id:
                idAt = int(values.size());
                v = qlonglong(nextID);
                break;
            case Plan::ObjId:
                v = qlonglong(sub ? parentID : in_.impGroup);
                break;
            case Plan::GroupId: {
                const QString group = groupByName ? g->TextMatrix(r, groupCol).trimmed() : QString();
                if (!group.isEmpty() && !groupOf.contains(group)) {
                    badRow(r, captionOf(QStringLiteral("GroupName"), groupCol),
                           QStringLiteral("没有名为“") + group + QStringLiteral("”的分组"));
                    return;
                }
                if (!group.isEmpty()) v = qlonglong(groupOf.value(group));
                else v = qlonglong(!sub && in_.autoGroup ? 0 : in_.impGroup);
                break;
            }
            case Plan::Name:
            case Plan::Code: {
                const bool isName = f.role == Plan::Name;
                const QString text = isName || sub ? cell : cleanCode(cell);
                // Each check only when its option asks; the codes of a record import are at hand anyway.
                const bool asks = isName ? in_.checkName : in_.check;
                const bool taken = !isName && ownCodes ? codes.contains(text.toLower()) : asks && exists(f.name, text);
                if (!isName && goods && in_.check && taken) {
                    // Escape leaves the catalogue as it was.
                    const int choice =
                        MsgBox(QStringLiteral("已经存在记录[") + text +
                                   QStringLiteral("]是否继续导入！\n是：用本行内容更新已有记录\n否：跳过本行\n取消：加上后缀作为新记录导入"),
                               vbQuestion + vbYesNoCancel + vbDefaultButton2);
                    if (choice == vbNo) {
                        declined = true;
                        passed << text;
                    } else if (choice == vbYes && !update.isEmpty()) {
                        updateID = codeIDs.value(text.toLower());
                    }
                } else if (asks && taken) {
                    if (!asked(text)) {
                        declined = true;
                        passed << text;
                    } else if (!isName && !goods) {
                        keepCode = true;
                    }
                }
                (isName ? nameAt : codeAt) = int(values.size());
                v = text;
                break;
            }
            case Plan::OrderNo:
                v = qlonglong(nextID);
                break;
            case Plan::Header:
                if (f.fixed.isValid()) v = f.fixed;
                else v = sameName(f.name, "Customer") ? (objNameCol >= 0 ? g->TextMatrix(r, objNameCol) : QString()) : objCode;
                break;
            case Plan::Other: {
                QString bad;
                v = convert(f, cell, &bad);
                if (!bad.isEmpty()) {
                    badRow(r, captionOf(f.name, f.col), bad);
                    return;
                }
                break;
            }
            }
            if (declined) break;
            if (const QString why = adding || !f.newOnly ? refuse(f, v) : QString(); !why.isEmpty()) {
                badRow(r, captionOf(f.name, f.col), why);
                return;
            }
            values << v;
        }
        if (declined) {
            pump();
            continue;
        }
        if (rowCheck) {
            // A merge hands over only what it writes.
            const auto handed = [&](size_t i) { return adding || !plan.fields[i].newOnly; };
            QVariantHash byName;
            for (size_t i = 0; i < plan.fields.size(); ++i)
                if (handed(i)) byName.insert(plan.fields[i].name.toLower(), values[qsizetype(i)]);
            const auto [field, why] = rowCheck(byName, adding);
            if (!field.isEmpty()) {
                badRow(r, captionOf(field, colOf(field)), why);
                return;
            }
            for (size_t i = 0; i < plan.fields.size(); ++i) {
                const Plan::Field& f = plan.fields[i];
                if (f.role != Plan::Other || !handed(i)) continue;
                QVariant v = byName.value(f.name.toLower());
                if (f.cls == 1 && !v.isNull()) v = number(f, v.toDouble());
                if (const QString bad = refuse(f, v); !bad.isEmpty()) {
                    badRow(r, captionOf(f.name, f.col), bad);
                    return;
                }
                values[qsizetype(i)] = v;
            }
        }

        if (goodsRows && (costAt >= 0 || unitAt >= 0)) {
            const long storedID = updateID > 0 ? updateID : mergeID;
            const QString code = codeAt >= 0 ? values[codeAt].toString() : (codeCol >= 0 ? g->TextMatrix(r, codeCol) : QString());
            GoodsLedgerState state;
            if (storedID > 0 && !ReadGoodsLedgerState(*db, storedID, QString(), state)) {
                failed(db->ErrText());
                return;
            }
            const GoodsLedgerVerdict v = CheckGoodsLedgerFields(state, costAt >= 0 ? values[costAt] : QVariant(),
                                                                unitAt >= 0 ? values[unitAt] : QVariant());
            if (!v.why.isEmpty()) {
                badRow(r, captionOf(v.field, colOf(v.field)), v.why);
                return;
            }
            if (state.held && costAt >= 0) values[costAt] = state.cost;
            if (v.unitChanged) {
                if (MsgBox(QStringLiteral("【") + code + QStringLiteral("】单位由") + state.unit + QStringLiteral("改为") +
                               values[unitAt].toString() + QStringLiteral("：\r") + GoodsMovedQuestion(),
                           vbOKCancel + vbQuestion) == vbCancel) {
                    passed << code;
                    pump();
                    continue;
                }
                if (const QString no = GoodsMovedRightRefusal(kGoodsRightsID); !no.isEmpty()) {
                    badRow(r, captionOf(QStringLiteral("Unit"), colOf(QStringLiteral("Unit"))), no);
                    return;
                }
            }
            // Named only for a row that is written: a row passed over keeps everything it had.
            if (state.held && costAt >= 0 && v.costKept) costKept << code;
        }
        if (updateID > 0) {
            QVariantList set;
            for (size_t i = 0; i < plan.fields.size(); ++i)
                if (plan.fields[i].role != Plan::Id && plan.fields[i].role != Plan::Code) set << values[qsizetype(i)];
            set << qlonglong(updateID);
            if (!db->ExecSQLParams(update, set)) {
                const QString err = db->ErrText();
                if (classify(err) == Refusal::Other) {
                    failed(err);
                    return;
                }
                WriteErrLog(kWho, QString::fromLatin1(proc), QStringLiteral("第") + g->TextMatrix(r, 0) + QStringLiteral("行"), err);
                const QString column = refusedColumn(err, fieldNames);
                badRow(r, column.isEmpty() ? QStringLiteral("记录") : captionOf(column, colOf(column)),
                       classify(err) == Refusal::Unique ? QStringLiteral("与已有记录重复") : constraintText(err));
                return;
            }
            updated << values[codeAt].toString();
            updatedIDs << updateID;
            if (nameAt >= 0) remember(plan.fields[size_t(nameAt)].name, values[nameAt]);
            pump();
            continue;
        }
        // ---- the save, again with a suffix after a duplicate refusal ----
        // The row refused, named by the field the database named, else by its code or name.
        const auto duplicate = [&](const QString& column) {
            const int at = codeAt >= 0 ? codeAt : nameAt;
            for (size_t i = 0; i < plan.fields.size(); ++i)
                if (!column.isEmpty() && plan.fields[i].name.compare(column, Qt::CaseInsensitive) == 0)
                    return badRow(r, captionOf(plan.fields[i].name, plan.fields[i].col), QStringLiteral("与已有记录重复"));
            for (const Plan::Field& f : plan.fields)
                if ((at == codeAt && f.role == Plan::Code) || (at != codeAt && f.role == Plan::Name))
                    return badRow(r, captionOf(f.name, f.col), QStringLiteral("与已有记录重复"));
            badRow(r, QStringLiteral("记录"), QStringLiteral("与已有记录重复"));
        };
        // A taken code or name gets a suffix a user can read and type, the first that frees it: _B, _C …,
        // past Z the count itself. One rule for a code the import knows taken and for a value the
        // database refuses as a duplicate.
        const auto letter = [](long n) { return n < 26 ? QString(QChar(u'A' + int(n))) : QString::number(n); };
        const auto suffixField = [&](int at, const QSet<QString>& taken) {
            if (at == codeAt) codeInSet = false;
            const QString base = values[at].toString();
            QString free;
            for (long n = 1; free.isEmpty() || taken.contains(free.toLower()); ++n) free = base + u'_' + letter(n);
            values[at] = free;
            if (at == codeAt) renamed << base + QStringLiteral("→") + free;
            const Plan::Field& f = plan.fields[size_t(at)];
            if (const QString bad = refuse(f, values[at]); !bad.isEmpty()) {
                badRow(r, captionOf(f.name, f.col), bad);
                return false;
            }
            return true;
        };
        const auto suffixCode = [&] { return suffixField(codeAt, codes); };
        // A save the database refused as a duplicate: the field it names (the code where it names none)
        // takes the suffix, against the values the table holds now; once a field.
        QSet<int> suffixedFields;
        const auto addSuffix = [&](const QString& column) {
            int at = codeAt >= 0 ? codeAt : nameAt;
            if (!column.isEmpty())
                for (size_t i = 0; i < plan.fields.size(); ++i)
                    if (plan.fields[i].name.compare(column, Qt::CaseInsensitive) == 0) at = int(i);
            if (at < 0 || (at != codeAt && at != nameAt) || suffixedFields.contains(at)) return -1;
            suffixedFields.insert(at);
            QSet<QString> taken = at == codeAt ? codes : QSet<QString>();
            const QString name = plan.fields[size_t(at)].name;
            if (IsPlainIdent(name)) {
                const RecordsetPtr rs = db->OpenRs(QStringLiteral("Select ") + name + QStringLiteral(" From ") + in_.table);
                for (; rs && !rs->Eof(); rs->MoveNext()) taken.insert(rs->FieldText(0).toLower());
            }
            taken.insert(values[at].toString().toLower());
            return suffixField(at, taken) ? 1 : 0;
        };
        // A free code goes into the set as it is found free: a row not stored ends the run.
        const auto codeTaken = [&] {
            if (!ownCodes || keepCode || codeAt < 0) return false;
            const QString code = values[codeAt].toString();
            if (code.isEmpty()) return false;
            const qsizetype before = codes.size();
            codes.insert(code.toLower());
            if (codes.size() == before) return true;
            codeInSet = true;
            return false;
        };
        if (codeTaken()) {
            if (!suffixCode()) return;
            suffixedFields.insert(codeAt);
        }
        // A record's own change road sees it as it was before the row and after.
        const std::function<std::pair<QString, QString>()> merged =
            !adding && tableRule.merge ? tableRule.merge(mergeID) : std::function<std::pair<QString, QString>()>{};
        const std::function<std::pair<QString, QString>(qint64)> written =
            tableRule.written ? tableRule.written(adding ? 0 : mergeID) : std::function<std::pair<QString, QString>(qint64)>{};
        for (int attempt = 0;; ++attempt) {
            QVariantList params;
            if (!adding) {
                for (size_t i = 0; i < plan.fields.size(); ++i)
                    if (!plan.fields[i].newOnly) params << values[qsizetype(i)];
                params << qlonglong(mergeID);
            }
            if (server) db->ExecSQL(QStringLiteral("SAVEPOINT imp_row"));
            const bool saved = db->ExecSQLParams(adding ? save : mergeSave, adding ? values : params);
            if (saved) {
                if (server) db->ExecSQL(QStringLiteral("RELEASE SAVEPOINT imp_row"));
                break;
            }
            const QString err = db->ErrText();
            // The server's transaction goes on only from before the failed statement; SQLite takes back
            // the statement alone.
            if (server) db->ExecSQL(QStringLiteral("ROLLBACK TO SAVEPOINT imp_row"));
            const Refusal why = classify(err);
            if (why == Refusal::Other) {
                failed(err);
                return;
            }
            if (why == Refusal::Constraint) {
                // The engine's words stay in the error log; the user is told the row, the field and the rule.
                WriteErrLog(kWho, QString::fromLatin1(proc), QStringLiteral("第") + g->TextMatrix(r, 0) + QStringLiteral("行"), err);
                const QString column = refusedColumn(err, fieldNames);
                badRow(r, column.isEmpty() ? QStringLiteral("记录") : captionOf(column, colOf(column)), constraintText(err));
                return;
            }
            // Someone else took the ID: a fresh one.
            if (adding && idAt >= 0 && attempt < 50) {
                const RecordsetPtr taken = db->OpenRsParams(
                    QStringLiteral("Select ID From ") + in_.table + QStringLiteral(" Where ID=?"), {qlonglong(nextID)});
                if (taken && !taken->Eof()) {
                    nextID = std::max(nextID + 1, GetMaxID(db, in_.table));
                    values[idAt] = qlonglong(nextID);
                    for (const Plan::Field& f : plan.fields)
                        if (f.role == Plan::OrderNo) values[int(&f - plan.fields.data())] = qlonglong(nextID);
                    continue;
                }
            }
            const QString column = refusedColumn(err, fieldNames);
            const int again = addSuffix(column);
            if (again < 0) {
                duplicate(column);
                return;
            }
            if (again == 0) return;
        }
        if (merged) {
            const auto [field, why] = merged();
            if (!why.isEmpty()) {
                badRow(r, field.isEmpty() ? QStringLiteral("记录") : captionOf(field, colOf(field)), why);
                return;
            }
        }
        if (written) {
            const auto [field, why] = written(adding ? (idAt >= 0 ? values[idAt].toLongLong() : 0) : mergeID);
            if (!why.isEmpty()) {
                badRow(r, field.isEmpty() ? QStringLiteral("记录") : captionOf(field, colOf(field)), why);
                return;
            }
        }
        if (ownCodes && codeAt >= 0 && !codeInSet) codes.insert(values[codeAt].toString().toLower());
        if (goods && codeAt >= 0 && idAt >= 0) codeIDs.insert(values[codeAt].toString().toLower(), nextID);
        if (sub && std::none_of(parents.begin(), parents.end(), [&](const Parent& x) { return x.id == parentID; }))
            parents.push_back({parentID, objCode});
        for (int at : {nameAt, codeAt})
            if (at >= 0) remember(plan.fields[size_t(at)].name, values[at]);
        if (merge && adding) added << (codeAt >= 0 ? values[codeAt].toString() : g->TextMatrix(r, 0));
        mergedRows += adding ? 0 : 1;
        nextID += adding ? 1 : 0;
        ++imported_;
        pump();
    }

    tx = nullptr;
    if (!run.Commit()) {
        const QString err = db->ErrText();
        imported_ = 0;
        failed(err);
        return;
    }
    committed_ = true;

    // ---- afterwards: the opener, member totals, the count ----
    const QString count = QString::number(imported_);
    QString notes = unmatchedNote;
    // A list of what the run renamed, updated or passed over: the first twenty, then "等".
    const auto listNote = [&](const QString& title, const QStringList& items) {
        if (items.isEmpty()) return;
        const QStringList shown = items.mid(0, 20);
        notes += u'\n' + title.arg(items.size()) + shown.join(u'、') + (items.size() > shown.size() ? QStringLiteral("等") : QString());
    };
    if (merge) notes += QStringLiteral("\n编码相同、合并到已有记录%1条。").arg(mergedRows);
    listNote(QStringLiteral("编码原来没有、新增记录%1条："), added);
    listNote(QStringLiteral("编码重复、加上后缀导入%1条："), renamed);
    listNote(QStringLiteral("编码已存在、更新已有记录%1条："), updated);
    listNote(QStringLiteral("已经存在、跳过本行%1条："), passed);
    listNote(QStringLiteral("已有库存或出入库记录、成本价由出入库记录计算，未按文件更新%1条："), costKept);
    if (!skipped.isEmpty()) {
        const QString why = skipCaptions.isEmpty() ? QStringLiteral("没有任何内容")
                                                   : skipCaptions.join(QStringLiteral("和")) +
                                                         (skipCaptions.size() > 1 ? QStringLiteral("都为空") : QStringLiteral("为空"));
        QStringList shown = skipped.mid(0, 20);
        notes += QStringLiteral("\n跳过%1行（%2），没有导入：第").arg(skipped.size()).arg(why) + shown.join(u'、') +
                 QStringLiteral("行") + (skipped.size() > shown.size() ? QStringLiteral("等") : QString());
    }
    if (imported_ == 0 && !skipped.isEmpty()) {
        MsgBox(QStringLiteral("没有导入任何记录！") + notes, vbExclamation);
        return;
    }
    if (!sub && in_.tree) {
        MsgBox(QStringLiteral("已成功导入") + count + kDone + QStringLiteral(",请退出后重新加载窗体！") + notes, vbInformation);
        return;
    }
    bool listed = false;
    if (in_.opener && imported_ > 0) {
        RecordsetPtr back = !sub && in_.listRows ? in_.listRows(firstID) : nullptr;
        if (!back)
            back = db->OpenRsParams(QStringLiteral("Select * From ") + in_.table + QStringLiteral(" Where ID>=?"),
                                    {qlonglong(firstID)});
        if (back) {
            const bool after = !sub && in_.impRowPos && in_.opener->Row() >= 1;
            LoadGridByRs(in_.opener, back.get(), false, 0, false, after ? 1 : 0);
            if (!sub && in_.impRowPos) {
                long first = 0, last = 0;
                QString table = in_.table;
                RefreshOrderNo(in_.opener, first, last, true, db, table);
            }
            if (!sub && in_.listShown) {
                in_.listShown();
                listed = true;
            }
        }
    }
    // Records the run updated show their new values: the list reads itself again, or their rows are rewritten.
    if (in_.opener && !updatedIDs.isEmpty() && !listed) {
        if (in_.listShown) {
            in_.listShown();
        } else if (const int idCol = in_.opener->ColIndex(QStringLiteral("ID")); idCol >= 0) {
            for (int row = in_.opener->FixedRows(); row < in_.opener->Rows(); ++row) {
                const long id = long(Val(in_.opener->TextMatrix(row, idCol)));
                if (!updatedIDs.contains(id)) continue;
                const RecordsetPtr one = db->OpenRsParams(QStringLiteral("Select * From ") + in_.table + QStringLiteral(" Where ID=?"),
                                                          {qlonglong(id)});
                RefreshGridRowByRs(in_.opener, one.get(), row);
            }
        }
    }
    if (sub && in_.subShown && (imported_ > 0 || !updatedIDs.isEmpty())) in_.subShown();
    // Member totals only follow their own payments and consumption.
    if (sub && sameName(in_.tableGroup, "Member"))
        for (const Parent& x : parents) UpdateMemberTotals(QStringLiteral("Mem_Pay"), x.id, x.code);
    MsgBox(QStringLiteral("已成功导入") + count + (merge ? kDoneMerged : kDone) + notes, vbInformation);
}

// ---- look-ups --------------------------------------------------------------------------------------

QList<std::pair<QString, QString>> RequiredEntryFields(long gridType) {
    QList<std::pair<QString, QString>> out;
    if (!gDbSys || gridType == 0) return out;
    const RecordsetPtr rs = gDbSys->OpenRsParams(
        QStringLiteral("Select Code, Title From DBTblField Where GridType=? And [NotNull]<>0 Order By Row, Col"),
        {qlonglong(gridType)});
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        const QString field = rs->FieldText(0).trimmed();
        if (IsPlainIdent(field)) out.push_back({field, rs->FieldText(1)});
    }
    return out;
}

long GetObjIDByCode(const QString& table, const QString& code) {
    clsDbAdo* db = gDbData.get();
    if (!db || !IsPlainIdent(table)) return 0;
    const RecordsetPtr rs = db->OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where Code=?"), {code});
    if (!rs || rs->Eof()) return 0;
    return long(Val(rs->Fields(QStringLiteral("ID"))));
}

bool IsExistMemPay(long lngMemberID, const QString& strPayDay, const QString& strCode, const QString& strMemCode,
                   const QString& strMemName) {
    clsDbAdo* db = gDbData.get();
    if (!db) return false;
    const QDate day = CDate(strPayDay).date();
    const RecordsetPtr rs = db->OpenRsParams(
        QStringLiteral("Select * From Mem_Pay Where ObjID=? And Code=? And JFDate>=? And JFDate<=?"),
        {qlonglong(lngMemberID), strCode, QDateTime(day, QTime(0, 0, 0)), QDateTime(day, QTime(23, 59, 59))});
    if (!rs || rs->Eof()) return false;
    if (!strCode.isEmpty()) {
        MsgBox(QStringLiteral("编码【") + strCode + QStringLiteral("】已经存在，不能重新导入"), vbExclamation);
        return true;
    }
    return MsgBox(QStringLiteral("会员编码【") + strMemCode + QStringLiteral("】,名称【") + strMemName + QStringLiteral("】在【") +
                      strPayDay + QStringLiteral("】已经有过一次缴费记录，单机确定继续导入，单机取消取消导入"),
                  vbOKCancel) != vbOK;
}
