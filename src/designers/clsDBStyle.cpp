/*
 * Edits entry-form layouts held in the system database: fields placed at rows and columns, the
 * layout's own list row, field properties, report templates, and whole layout types.
 * SetRecordLayouts or SetVoucherLayouts has to run first, as it picks the table names the
 * statements are built from. LoadFieldList then fills Items, from which StoreField takes what it
 * places. Removing lines, adding or deleting types and auto-fill each run in one transaction. The
 * business database is used to count entered data before a field is removed, and to reset the
 * groups of deleted types.
 */
#include "designers/clsDBStyle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "app/AppGlobals.h"
#include "app/StartLists.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/MsgBox.h"
#include "util/Err.h"
#include "util/PathInside.h"
#include "util/vb.h"

namespace {

clsDbAdo* dbStyleSys() { return gDbSys.get(); }

const QString kDBStyleWho = QStringLiteral("dlgDBStyle.");

bool dbStyleSame(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool dbStyleWholeType(FieldType t) {
    return t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::BigInt || t == FieldType::Boolean;
}

} // namespace

// Record layouts and voucher layouts keep the same kind of rows in different tables; voucher_
// marks the places where a column differs as well. An empty templateTable falls back to the table
// named here. Calling SetVoucherLayouts afterwards replaces each of these settings.
void clsDBStyle::SetRecordLayouts(const QString& templateTable) {
    voucher_ = false;
    ListTable = QStringLiteral("DBTblList");
    FieldTable = QStringLiteral("DBTblField");
    TemplateTable = templateTable.isEmpty() ? QStringLiteral("DBTblDftRpt") : templateTable;
    OwnGridType = 115;
}

void clsDBStyle::SetVoucherLayouts(const QString& templateTable) {
    voucher_ = true;
    ListTable = QStringLiteral("OrderList");
    FieldTable = QStringLiteral("OrderField");
    TemplateTable = templateTable.isEmpty() ? QStringLiteral("OrderDftRpt") : templateTable;
    OwnGridType = 114;
}

// Builds three forms of one layout: the drop-down text, the captions and the lookup by key. Row ID
// 12 with caption 名称 gives |#12;@名称 in the list and the key 12K in Items. Without a system
// database the remark entry is still there.
void clsDBStyle::LoadFieldList(long gridType) {
    FieldList.clear();
    CaptionList.clear();
    Items.clear();
    if (clsDbAdo* sys = dbStyleSys()) {
        RecordsetPtr rs = sys->OpenRsParams(QStringLiteral("Select * From GridDisp Where GridType=? Order By OrderNo"),
                                            {qlonglong(gridType)});
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            const QString id = CStr(rs->Fields(QStringLiteral("ID")));
            const QString caption = CStr(rs->Fields(QStringLiteral("Caption")));
            FieldList += QStringLiteral("|#") + id + QStringLiteral(";@") + caption;
            CaptionList += u'|' + caption;
            const QString key = id + u'K';
            Items.insert(key, {key, CStr(rs->Fields(QStringLiteral("Key"))), caption});
        }
    }
    // The remark line is added by hand under -1 with an empty key, as it doesn't come from a
    // GridDisp row; StoreField knows it by -1K.
    FieldList += QStringLiteral("|#-1;") + kRemarkField;
    CaptionList += u'|' + kRemarkTitle;
    Items.insert(QStringLiteral("-1K"), {QStringLiteral("-1K"), QString(), kRemarkTitle});
}

bool clsDBStyle::ReadLayout(long layoutId, long* rows, long* cols, QString* tblName) const {
    clsDbAdo* sys = dbStyleSys();
    RecordsetPtr rs = sys ? sys->OpenRsParams(QStringLiteral("Select * From ") + ListTable + QStringLiteral(" Where ID=?"),
                                              {qlonglong(layoutId)})
                          : nullptr;
    if (!rs || rs->Eof()) return false;
    *rows = long(Val(CStr(rs->Fields(QStringLiteral("Rows")))));
    *cols = long(Val(CStr(rs->Fields(QStringLiteral("Cols")))));
    *tblName = CStr(rs->Fields(QStringLiteral("tblName")));
    return true;
}

namespace {
// RowCount and ColCount are raised to at least 1, so a stored 0 reads as one line and one column
// pair, and the overlap check has no empty rectangles to deal with.
DBStyleField dbStyleFieldOf(Recordset& rs) {
    DBStyleField f;
    f.ID = long(Val(CStr(rs.Fields(QStringLiteral("ID")))));
    f.Row = int(Val(CStr(rs.Fields(QStringLiteral("Row")))));
    f.Col = int(Val(CStr(rs.Fields(QStringLiteral("Col")))));
    f.Style = long(Val(CStr(rs.Fields(QStringLiteral("Style")))));
    f.RowCount = std::max(1, int(Val(CStr(rs.Fields(QStringLiteral("RowCount"))))));
    f.ColCount = std::max(1, int(Val(CStr(rs.Fields(QStringLiteral("ColCount"))))));
    f.Code = CStr(rs.Fields(QStringLiteral("Code")));
    f.Field = CStr(rs.Fields(QStringLiteral("Field")));
    f.Title = CStr(rs.Fields(QStringLiteral("Title")));
    return f;
}
} // namespace

// Sorted by place, with ID as the last key so that two fields at one place keep a fixed order;
// FieldOverlap therefore reports the topmost collision first. A failed query gives the same empty
// list as a layout without fields.
QList<DBStyleField> clsDBStyle::LayoutFields(long layoutId) const {
    QList<DBStyleField> out;
    clsDbAdo* sys = dbStyleSys();
    if (!sys) return out;
    RecordsetPtr rs = sys->OpenRsParams(QStringLiteral("Select * From ") + FieldTable + QStringLiteral(" Where ObjID=? Order By [Row],[Col],ID"),
                                        {qlonglong(layoutId)});
    for (; rs && !rs->Eof(); rs->MoveNext()) out << dbStyleFieldOf(*rs);
    return out;
}

// Callers tell a missing field by ID 0, so they compare the ID before they use the rest.
DBStyleField clsDBStyle::FieldRow(long fieldId) const {
    clsDbAdo* sys = dbStyleSys();
    if (!sys || fieldId <= 0) return {};
    RecordsetPtr rs = sys->OpenRsParams(QStringLiteral("Select * From ") + FieldTable + QStringLiteral(" Where ID=?"), {qlonglong(fieldId)});
    if (!rs || rs->Eof()) return {};
    return dbStyleFieldOf(*rs);
}

// Places an entry of Items at row and col and returns the ID of its row, or 0 on failure. A known
// fieldId is updated in place, which keeps columns not named here, such as RowCount; an unknown
// one, or 0, becomes a new row. Ordinary entries don't clear the cell first, while a remark
// removes what stands there.
long clsDBStyle::StoreField(long layoutId, long fieldId, int row, int col, const QString& itemKey) {
    clsDbAdo* sys = dbStyleSys();
    const auto it = Items.constFind(itemKey);
    if (!sys || it == Items.constEnd()) {
        WriteErrLog(kDBStyleWho, QStringLiteral("grdField_ValidateEdit"), itemKey, QStringLiteral("no such entry of the field list"));
        return 0;
    }
    const bool remark = itemKey == QLatin1String("-1K");
    if (remark) {
        // A remark line always becomes a new row at its place.
        if (!sys->ExecSQLParams(QStringLiteral("Delete From ") + FieldTable + QStringLiteral(" Where [Row]=? And [Col]=? And ObjID=?"),
                                {row, col, qlonglong(layoutId)}))
            return 0;
        fieldId = 0;
    }
    QStringList cols{QStringLiteral("ObjID"), QStringLiteral("GridType"), QStringLiteral("Row"), QStringLiteral("Col"),
                     QStringLiteral("Title"), QStringLiteral("Field"), QStringLiteral("Code")};
    // Fills the columns above by position. GridType gets the layout's number as well, and Field is
    // the caption behind an @. A remark has no key, so its Code is made from its place: row 3,
    // column 2 gives rem_ark32.
    QVariantList values{qlonglong(layoutId), qlonglong(layoutId), row, col, it->Name, u'@' + it->Name,
                        remark ? QStringLiteral("rem_ark") + QString::number(row) + QString::number(col) : it->Code};
    if (voucher_) {
        cols << QStringLiteral("OrderType");
        values << qlonglong(layoutId);
    }
    if (remark) {
        cols << QStringLiteral("Style");
        values << 8;
    }
    // The row is looked up first because an update that meets no row is not an SQL error and would
    // pass as stored. A field that is gone is inserted instead.
    if (fieldId > 0 && FieldRow(fieldId).ID == fieldId) {
        QStringList sets;
        for (const QString& c : cols) sets << u'[' + c + QStringLiteral("]=?");
        values << qlonglong(fieldId);
        return sys->ExecSQLParams(QStringLiteral("Update ") + FieldTable + QStringLiteral(" Set ") + sets.join(u',') + QStringLiteral(" Where ID=?"), values)
                   ? fieldId
                   : 0;
    }
    return InsertWithNewID(*sys, FieldTable, cols, values);
}

// Any one of the three marks is enough, so a row that lacks the Style or the Code form is still
// known as a remark.
bool DBStyleField::IsRemark() const {
    return Style == 8 || Code.startsWith(QLatin1String("rem_ark"), Qt::CaseInsensitive) || Field == kRemarkField;
}

QString clsDBStyle::FieldOverlap(long layoutId, long fieldId) const {
    const DBStyleField f = FieldRow(fieldId);
    if (f.ID == 0) return QString();
    // The lines and the places of the form's pitch a field covers: from its own line, RowCount lines; from its
    // own column pair, ColCount pairs.
    struct Span {
        int top, bottom, left, right;
    };
    auto span = [](const DBStyleField& x) {
        // Two grid columns make one place, hence Col / 2: columns 2 and 3 are both pair 1.
        return Span{x.Row, x.Row + std::max(x.RowCount, 1) - 1, x.Col / 2, x.Col / 2 + std::max(x.ColCount, 1) - 1};
    };
    const Span a = span(f);
    for (const DBStyleField& o : LayoutFields(layoutId)) {
        // Two remark lines may share a place without a message, and a field isn't held against
        // itself.
        if (o.ID == f.ID || (o.IsRemark() && f.IsRemark())) continue;
        const Span b = span(o);
        // The ends are part of each span, so the comparison is strict: bottom 2 against top 2
        // overlaps, bottom 2 against top 3 doesn't.
        if (a.bottom < b.top || b.bottom < a.top || a.right < b.left || b.right < a.left) continue;
        const auto place = [](const DBStyleField& x) {
            return QStringLiteral("第[") + QString::number(x.Row) + QStringLiteral("行，第") + QString::number(x.Col) + QStringLiteral("列]");
        };
        if (f.IsRemark() || o.IsRemark()) {
            const DBStyleField& field = f.IsRemark() ? o : f;
            const DBStyleField& remark = f.IsRemark() ? f : o;
            return u'[' + field.Title + QStringLiteral("]在") + place(field) + QStringLiteral("与") + place(remark) +
                   QStringLiteral("的备注说明行重叠，录入界面上会被备注说明遮住！");
        }
        return u'[' + f.Title + QStringLiteral("]在") + place(f) + QStringLiteral("与[") + o.Title + QStringLiteral("]（") + place(o) +
               QStringLiteral("，占") + QString::number(std::max(o.RowCount, 1)) + QStringLiteral("行") +
               QString::number(std::max(o.ColCount, 1)) + QStringLiteral("列）重叠，录入界面上两者会叠在一起，请移开或缩小其中一个！");
    }
    return QString();
}

bool clsDBStyle::DeleteField(long fieldId) {
    clsDbAdo* sys = dbStyleSys();
    return sys && sys->ExecSQLParams(QStringLiteral("Delete From ") + FieldTable + QStringLiteral(" Where ID=?"), {qlonglong(fieldId)});
}

bool clsDBStyle::SetTitle(long fieldId, const QString& title) {
    clsDbAdo* sys = dbStyleSys();
    if (!sys || FieldRow(fieldId).ID != fieldId || fieldId <= 0) return false;
    return sys->ExecSQLParams(QStringLiteral("Update ") + FieldTable + QStringLiteral(" Set Title=? Where ID=?"), {title, qlonglong(fieldId)});
}

bool clsDBStyle::InsertLine(long layoutId, int line) {
    clsDbAdo* sys = dbStyleSys();
    return sys && sys->ExecSQLParams(QStringLiteral("Update ") + FieldTable + QStringLiteral(" Set [Row]=[Row]+1 Where [Row]>=? And ObjID=?"),
                                     {line, qlonglong(layoutId)});
}

// Removes the fields of the given lines and closes the gaps, in one transaction so that a failure
// can't leave the lines half moved.
bool clsDBStyle::DeleteLines(long layoutId, QList<int> lines) {
    clsDbAdo* sys = dbStyleSys();
    if (!sys) return false;
    std::sort(lines.begin(), lines.end(), std::greater<int>());
    // unique needs the sorted order. A line given twice would otherwise take away the line that
    // has moved up into its place.
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    if (!sys->BeginTrans()) return false;
    for (int line : lines) {
        if (!sys->ExecSQLParams(QStringLiteral("Delete From ") + FieldTable + QStringLiteral(" Where [Row]=? And ObjID=?"), {line, qlonglong(layoutId)}) ||
            !sys->ExecSQLParams(QStringLiteral("Update ") + FieldTable + QStringLiteral(" Set [Row]=[Row]-1 Where [Row]>=? And ObjID=?"),
                                {line, qlonglong(layoutId)})) {
            sys->RollbackTrans();
            return false;
        }
    }
    return sys->CommitTrans();
}

bool clsDBStyle::DeleteFieldAt(long layoutId, int row, int col) {
    clsDbAdo* sys = dbStyleSys();
    return sys && sys->ExecSQLParams(QStringLiteral("Delete From ") + FieldTable + QStringLiteral(" Where [Row]=? And [Col]=? And ObjID=?"),
                                     {row, col, qlonglong(layoutId)});
}

QStringList clsDBStyle::ListColumns() const {
    QStringList out;
    clsDbAdo* sys = dbStyleSys();
    RecordsetPtr rs = sys ? sys->OpenRs(QStringLiteral("Select * From ") + ListTable + QStringLiteral(" Where 1=-1")) : nullptr;
    for (int i = 0; rs && i < rs->FieldCount(); ++i) out << rs->Field(i).Name;
    return out;
}

QString clsDBStyle::StoredListCell(long layoutId, const QString& key) const {
    clsDbAdo* sys = dbStyleSys();
    RecordsetPtr rs = sys ? sys->OpenRsParams(QStringLiteral("Select * From ") + ListTable + QStringLiteral(" Where ID=?"), {qlonglong(layoutId)})
                          : nullptr;
    return rs && !rs->Eof() ? CStr(rs->Fields(key)) : QString();
}

// Writes one column of the layout's row and sets why on refusal. key is looked up among the
// table's real columns, and the statement uses the name found there rather than key itself. Flags
// are handled before numbers and numbers before text, so the column's type decides what is
// accepted.
bool clsDBStyle::SaveListCell(long layoutId, const QString& key, const QString& text, QString* why, const QString& caption) const {
    clsDbAdo* sys = dbStyleSys();
    const QString named = caption.trimmed().isEmpty() ? key : caption.trimmed();
    RecordsetPtr rs = sys ? sys->OpenRs(QStringLiteral("Select * From ") + ListTable + QStringLiteral(" Where 1=-1")) : nullptr;
    const int at = rs ? rs->FieldIndex(key) : -1;
    // Only the table's own columns, and never the row's identity.
    if (at < 0 || dbStyleSame(key, QStringLiteral("ID"))) {
        *why = u'[' + named + QStringLiteral("]不能修改，未保存！");
        return false;
    }
    const FieldInfo& f = rs->Field(at);
    QVariant value;
    if (dbStyleSame(key, QStringLiteral("AutoCode")) || f.Type == FieldType::Boolean) {
        const QString t = text.trimmed();
        // True in any case, or text that Val reads as 1, stores 1; blank and the rest store 0.
        // AutoCode is treated this way whatever type its column has.
        value = (dbStyleSame(t, QStringLiteral("True")) || (!t.isEmpty() && Val(t) == 1)) ? 1 : 0;
    } else if (IsNumericType(f.Type)) {
        // Nine digits at most stay within a 32-bit integer: 999999999 passes, while 1000000000 and
        // 12.5 are refused.
        static const QRegularExpression whole(QStringLiteral("^[+-]?\\d{1,9}$"));
        const QString t = text.trimmed();
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (dbStyleWholeType(f.Type) ? !whole.match(t).hasMatch() : !ok) {
            *why = u'[' + named + QStringLiteral("]只能输入数字，未保存！");
            return false;
        }
        value = dbStyleWholeType(f.Type) ? QVariant(t.toLongLong()) : QVariant(d);
    } else {
        value = text;
    }
    if (!sys->ExecSQLParams(QStringLiteral("Update ") + ListTable + QStringLiteral(" Set [") + f.Name + QStringLiteral("]=? Where ID=?"),
                            {value, qlonglong(layoutId)})) {
        *why = u'[' + named + QStringLiteral("]未保存：") + sys->ErrText();
        return false;
    }
    return true;
}

QString clsDBStyle::BusinessTable(long layoutId) const {
    return StoredListCell(layoutId, voucher_ ? QStringLiteral("TableName") : QStringLiteral("tblName")).trimmed();
}

// Counts the rows in which the column holds something. -1 says that it could not be counted, so 0
// stays a real answer. Both names are joined into the statements and have to be plain.
long clsDBStyle::HeldCount(clsDbAdo* db, const QString& table, const QString& column) {
    if (!db || !IsPlainIdent(table) || !IsPlainIdent(column)) return -1;
    RecordsetPtr rs = db->OpenRs(QStringLiteral("Select ") + column + QStringLiteral(" From ") + table + QStringLiteral(" Where 1=-1"));
    if (!rs || rs->FieldCount() != 1) return -1;
    const FieldType t = rs->Field(0).Type;
    QString cond = column + QStringLiteral(" Is Not Null");
    // What counts as filled depends on the type: 0 and empty text are left out along with Null,
    // while other types, such as dates, need only be not Null.
    if (IsNumericType(t) || t == FieldType::Boolean) cond += QStringLiteral(" And ") + column + QStringLiteral("<>0");
    else if (IsTextType(t)) cond += QStringLiteral(" And ") + column + QStringLiteral("<>''");
    rs = db->OpenRs(QStringLiteral("Select Count(*) From ") + table + QStringLiteral(" Where ") + cond);
    return rs && !rs->Eof() ? long(Val(CStr(rs->Fields(0)))) : -1;
}

// Asks the user only when the removal would hide entered data, and returns true when it may go on.
// Without a business table there is nothing to count, and a count of -1 raises no question either.
bool clsDBStyle::ConfirmRemoval(long layoutId, const QList<long>& fieldIds) const {
    clsDbAdo* data = gDbData.get();
    const QString table = BusinessTable(layoutId);
    if (!data || table.isEmpty() || !IsPlainIdent(table) || !(data->IsExistTable(table) || data->IsExistView(table))) return true;
    QStringList lines;
    for (long id : fieldIds) {
        const DBStyleField f = FieldRow(id);
        if (f.ID == 0 || f.Style == 8 || f.Code.isEmpty() || f.Code.startsWith(QLatin1String("rem_ark"), Qt::CaseInsensitive)) continue;
        const long n = HeldCount(data, table, f.Code);
        if (n > 0)
            lines << QStringLiteral("字段[") + f.Title + QStringLiteral("]已有") + QString::number(n) + QStringLiteral("条记录填写了数据");
    }
    if (lines.isEmpty()) return true;
    lines << QStringLiteral("移出录入界面后这些数据仍保留在表中，是否继续？");
    return MsgBox(lines.join(u'\n'), vbYesNo + vbQuestion) == vbYes;
}

// Deletes unfit fields as it finds them and tells the user about each. The result is true for a
// repeated field only; an ID field taken out on its own shows just in removed, so a caller needs
// both to know what changed.
bool clsDBStyle::HasSame(long layoutId, const QList<DBStyleCellRef>& cells, QList<DBStyleCellRef>* removed) const {
    clsDbAdo* sys = dbStyleSys();
    bool result = false;
    QHash<QString, const DBStyleCellRef*> seen;
    const auto drop = [&](const DBStyleCellRef& c) {
        if (sys) sys->ExecSQLParams(QStringLiteral("Delete From ") + FieldTable + QStringLiteral(" Where ID=? And ObjID=?"),
                                    {qlonglong(c.ID), qlonglong(layoutId)});
    };
    for (const DBStyleCellRef& c : cells) {
        if (c.Text.isEmpty() || c.ID <= 0) continue;
        const DBStyleField f = FieldRow(c.ID);
        if (f.ID == 0) continue;
        bool gone = false;
        // The key column, whatever caption it was offered under.
        if (dbStyleSame(f.Code, QStringLiteral("ID"))) {
            MsgBox(QStringLiteral("ID不能放在设计录入界面！"), vbOKOnly);
            drop(c);
            gone = true;
        }
        const bool remark = f.Style == 8 || f.Code.isEmpty() || f.Code.startsWith(QLatin1String("rem_ark"), Qt::CaseInsensitive);
        if (!remark) {
            const QString code = f.Code.toLower();
            // The first cell with a code stays and later ones go, in the order of cells. Codes are
            // compared in lower case, so Name and NAME are the same field.
            if (const DBStyleCellRef* first = seen.value(code)) {
                MsgBox(c.Text + QStringLiteral(" 在第[") + QString::number(first->Row) + QStringLiteral("行，第") + QString::number(first->Col) +
                           QStringLiteral("列]和第[") + QString::number(c.Row) + QStringLiteral("行，第") + QString::number(c.Col) +
                           QStringLiteral("列]已经有该字段 重复选择使用了！"),
                       vbExclamation);
                if (!gone) drop(c);
                gone = true;
                result = true;
            } else {
                seen.insert(code, &c);
            }
        }
        if (gone && removed) removed->append(c);
    }
    return result;
}

// ---- layout types ----

namespace {

// Appends copies of the rows the query finds, every column as the table has it, those in set replaced
// and skip left to the database. count gets the rows copied.
bool dbStyleCopyRows(clsDbAdo& db, const QString& table, const QString& where, const QVariantList& binds,
                     const QHash<QString, QVariant>& set, const QString& skip, bool firstOnly, int* count) {
    RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ") + where, binds);
    if (!rs) return false;
    QStringList names, marks;
    QList<int> from;
    for (int i = 0; i < rs->FieldCount(); ++i) {
        const QString name = rs->Field(i).Name;
        if (!skip.isEmpty() && name.compare(skip, Qt::CaseInsensitive) == 0) continue;
        // Column names are joined into the insert, so one that isn't a plain name ends the copy
        // before anything is written.
        if (!IsPlainIdent(name)) return false;
        names << u'[' + name + u']';
        marks << QStringLiteral("?");
        from << i;
    }
    // Read first: the copies go into the table being read.
    QList<QVariantList> rows;
    for (; !rs->Eof(); rs->MoveNext()) {
        QVariantList values;
        for (int i : from) {
            const QString name = rs->Field(i).Name;
            bool replaced = false;
            for (auto it = set.cbegin(); it != set.cend(); ++it)
                if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
                    values << it.value();
                    replaced = true;
                    break;
                }
            if (!replaced) values << rs->Fields(i);
        }
        rows << values;
        // When the query finds no row the copy still succeeds with a count of 0, which is how
        // GenNewType learns that the base row is missing.
        if (firstOnly) break;
    }
    const QString insert = QStringLiteral("Insert Into ") + table + QStringLiteral(" (") + names.join(u',') + QStringLiteral(") Values (") +
                           marks.join(u',') + u')';
    for (const QVariantList& values : rows)
        if (!db.ExecSQLParams(insert, values)) return false;
    if (count) *count = int(rows.size());
    return true;
}

} // namespace

// Removes the cached layout first, so one deleted from GridList doesn't stay in the cache; if its
// row is still there, a new entry is built from it.
void clsDBStyle::ReloadLayoutCache(long gridType) {
    GridDispDict().remove(GridDispKey(gridType));
    clsDbAdo* sys = dbStyleSys();
    RecordsetPtr rs = sys ? sys->OpenRsParams(QStringLiteral("Select * From GridList Where GridType=?"), {qlonglong(gridType)}) : nullptr;
    if (!rs || rs->Eof()) return;
    // As start-up caches a layout, with its columns read at once.
    auto d = std::make_shared<clsGridDisp>();
    d->SetFixRows(long(Val(CStr(rs->Fields(QStringLiteral("FixRows"))))));
    d->SetWordWrap(long(Val(CStr(rs->Fields(QStringLiteral("WordWrap"))))));
    d->SetRowHeightMin(long(Val(CStr(rs->Fields(QStringLiteral("RowHeight"))))));
    if (SysVerNo > 4) d->SetFuncList(CStr(rs->Fields(QStringLiteral("FuncList"))));
    d->CreatePage(gridType);
    GridDispDict().insert(GridDispKey(gridType), d);
}

// Finds the next free number under a base of one to four digits: base 115 with two children is
// padded to 1150 and tries 03 first, thus 115003. 0 means no number, after an unfit base or a
// failed query.
long clsDBStyle::NextTypeNumber(const QString& base) const {
    clsDbAdo* sys = dbStyleSys();
    const QString t = base.trimmed();
    static const QRegularExpression digits(QStringLiteral("^\\d{1,4}$"));
    if (!sys || !digits.match(t).hasMatch()) return 0;
    RecordsetPtr rs = sys->OpenRsParams(QStringLiteral("Select Count(*) From ") + ListTable + QStringLiteral(" Where ParentID=?"),
                                        {t.toLongLong()});
    long i = rs && !rs->Eof() ? long(Val(CStr(rs->Fields(0)))) : 0;
    for (;;) {
        // The child count is only a starting point. After deletions the number it leads to may
        // still be taken, so candidates are looked up one by one until one is free.
        ++i;
        // The two digits widen when needed: the hundredth number under 115 is 1150100.
        const QString candidate = t + QString(4 - t.size(), u'0') + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        bool ok = false;
        const qlonglong n = candidate.toLongLong(&ok);
        if (!ok || n > 0x7fffffffLL) return 0;
        RecordsetPtr taken = sys->OpenRsParams(QStringLiteral("Select ID From ") + ListTable + QStringLiteral(" Where ID=?"), {n});
        if (!taken) return 0;
        if (taken->Eof()) return long(n);
    }
}

// Creates a layout type as a copy of base: its GridList row, its row in ListTable and its GridDisp
// columns, in one transaction. The fields placed on the form are not copied, and the layout cache
// isn't touched. Returns the new number, or 0 with why set.
long clsDBStyle::GenNewType(const QString& base, QString* why) {
    clsDbAdo* sys = dbStyleSys();
    const QString t = base.trimmed();
    const long n = NextTypeNumber(t);
    if (!sys || n == 0) {
        *why = QStringLiteral("录入界面样式[") + t + QStringLiteral("]的编号超过4位，无法再增加新的样式！");
        return 0;
    }
    const qlonglong b = t.toLongLong();
    if (!sys->BeginTrans()) {
        *why = sys->ErrText();
        return 0;
    }
    int lists = 0, rows = 0;
    // The chain stops at the first failure. The first two tables must each yield one row; GridDisp
    // may have none, as its count isn't asked for. The ID of GridDisp is skipped because the
    // copies can't share the old ones, while the ID in ListTable is the new number itself.
    const bool done = dbStyleCopyRows(*sys, QStringLiteral("GridList"), QStringLiteral("GridType=?"), {b}, {{QStringLiteral("GridType"), qlonglong(n)}},
                                      QString(), true, &lists) &&
                      lists == 1 &&
                      dbStyleCopyRows(*sys, ListTable, QStringLiteral("GridType=?"), {b},
                                      {{QStringLiteral("GridType"), qlonglong(n)}, {QStringLiteral("ID"), qlonglong(n)}, {QStringLiteral("ParentID"), b}},
                                      QString(), true, &rows) &&
                      rows == 1 &&
                      dbStyleCopyRows(*sys, QStringLiteral("GridDisp"), QStringLiteral("GridType=?"), {b}, {{QStringLiteral("GridType"), qlonglong(n)}},
                                      QStringLiteral("ID"), false, nullptr);
    if (!done || !sys->CommitTrans()) {
        // The text is taken before the rollback, which could replace it. When it is empty, a
        // missing base row is taken as the cause, and lists tells which of the two tables lacks
        // it.
        const QString err = sys->ErrText();
        sys->RollbackTrans();
        *why = QStringLiteral("增加录入界面样式失败，未保存：") +
               (!err.isEmpty() ? err : lists != 1 ? QStringLiteral("GridList没有[") + t + QStringLiteral("]的记录") : ListTable + QStringLiteral("没有[") + t + QStringLiteral("]的记录"));
        WriteErrLog(kDBStyleWho, QStringLiteral("GenNewType"), t, *why);
        return 0;
    }
    return n;
}

// Deletes layout types with their fields, columns, list rows and templates in the system database,
// then points the groups that used them back to base. base itself and repeated ids are left out;
// when nothing remains to delete, the result is false and why stays untouched.
bool clsDBStyle::DeleteTypes(const QList<long>& ids, long base, QString* why) {
    clsDbAdo* sys = dbStyleSys();
    QList<long> gone;
    for (long id : ids)
        if (id != base && !gone.contains(id)) gone << id;
    if (!sys || gone.isEmpty()) return false;
    const QString groupTable = StoredListCell(base, QStringLiteral("TableGroup")).trimmed();
    if (!sys->BeginTrans()) {
        *why = sys->ErrText();
        return false;
    }
    bool done = true;
    for (long id : gone) {
        for (const QString& sql : {QStringLiteral("Delete From ") + FieldTable + QStringLiteral(" Where ObjID=?"),
                                   QStringLiteral("Delete From ") + ListTable + QStringLiteral(" Where ID=?"),
                                   QStringLiteral("Delete From GridDisp Where GridType=?"), QStringLiteral("Delete From GridList Where GridType=?"),
                                   QStringLiteral("Delete From ") + TemplateTable + QStringLiteral(" Where ObjID=?")})
            done = done && IsPlainIdent(TemplateTable) && sys->ExecSQLParams(sql, {qlonglong(id)});
    }
    if (!done || !sys->CommitTrans()) {
        *why = QStringLiteral("删除录入界面样式失败，未删除：") + sys->ErrText();
        sys->RollbackTrans();
        WriteErrLog(kDBStyleWho, QStringLiteral("ProcAddDelGridType"), QString(), *why);
        return false;
    }
    // The groups that entered their records through a deleted type take the base layout again.
    clsDbAdo* data = gDbData.get();
    if (data && !groupTable.isEmpty() && IsPlainIdent(groupTable) && data->IsExistTable(groupTable)) {
        QStringList marks;
        QVariantList binds{qlonglong(base)};
        for (long id : gone) {
            marks << QStringLiteral("?");
            binds << qlonglong(id);
        }
        // The groups are in another database, outside the transaction above. A failure here is
        // told in why and logged, but the result stays true because the types are gone already.
        if (!data->ExecSQLParams(QStringLiteral("Update ") + groupTable + QStringLiteral(" Set GridType=? Where GridType In (") + marks.join(u',') + u')',
                                 binds)) {
            *why = QStringLiteral("分组的录入界面未改回[") + QString::number(base) + QStringLiteral("]：") + data->ErrText();
            WriteErrLog(kDBStyleWho, QStringLiteral("ProcAddDelGridType"), groupTable, *why);
        }
    }
    return true;
}

// Replaces the fields of a layout by those of gridType's visible, captioned columns, placed from
// left to right and line by line. GroupID is taken even when hidden. The delete and the inserts
// share one transaction, so a rollback brings the old fields back.
bool clsDBStyle::AutoFill(long layoutId, long gridType, QString* why) {
    clsDbAdo* sys = dbStyleSys();
    long rows = 0, cols = 0;
    QString table;
    if (!sys || !ReadLayout(layoutId, &rows, &cols, &table)) {
        *why = QStringLiteral("录入界面[") + QString::number(layoutId) + QStringLiteral("]不存在，未填充！");
        return false;
    }
    RecordsetPtr disp = sys->OpenRsParams(
        QStringLiteral("Select * From GridDisp Where GridType=? And ((IsHidden=0 And Caption<>'') Or [Key]='GroupID') Order By OrderNo"), {qlonglong(gridType)});
    if (!disp) {
        *why = QStringLiteral("自动填充失败：") + sys->ErrText();
        return false;
    }
    const bool record = FieldTable.compare(QLatin1String("DBTblField"), Qt::CaseInsensitive) == 0;
    const auto fail = [&] {
        *why = QStringLiteral("自动填充失败，录入界面未改变：") + sys->ErrText();
        sys->RollbackTrans();
        WriteErrLog(kDBStyleWho, QStringLiteral("AutoFillTableField"), QString::number(layoutId), *why);
        return false;
    };
    if (!sys->BeginTrans()) return fail();
    if (!sys->ExecSQLParams(QStringLiteral("Delete From ") + FieldTable + QStringLiteral(" Where ObjID=?"), {qlonglong(layoutId)})) return fail();
    // Read once inside the transaction. The inserts count on from it with ++id, so the first new
    // row gets the maximum plus one.
    RecordsetPtr max = sys->OpenRs(QStringLiteral("Select Max(ID) From ") + FieldTable);
    if (!max) return fail();
    long id = max->Eof() ? 0 : long(Val(CStr(max->Fields(0))));
    int row = 1, col = 2;
    const int keyAt = disp->FieldIndex(QStringLiteral("Key")), captionAt = disp->FieldIndex(QStringLiteral("Caption")),
              typeAt = disp->FieldIndex(QStringLiteral("DataType"));
    // One statement text for every field (a plain field binds the columns' default 0): a text that changed
    // from field to field was translated again for each, which cost more than the inserts.
    QStringList names{QStringLiteral("[ID]"),  QStringLiteral("[ObjID]"), QStringLiteral("[Code]"),  QStringLiteral("[Field]"),
                      QStringLiteral("[Title]"), QStringLiteral("[Row]"),   QStringLiteral("[Col]"),   QStringLiteral("[Style]"),
                      QStringLiteral("[HasButton]")};
    if (record) names << QStringLiteral("[GridType]");
    const QString insert = QStringLiteral("Insert Into ") + FieldTable + QStringLiteral(" (") + names.join(u',') + QStringLiteral(") Values (") +
                           QStringList(names.size(), QStringLiteral("?")).join(u',') + u')';
    for (; !disp->Eof(); disp->MoveNext()) {
        const QString code = CStr(disp->Fields(keyAt));
        const QString key = code.trimmed();
        if (key == QLatin1String("ID") || key == QLatin1String("ObjID")) continue;
        const QString caption = CStr(disp->Fields(captionAt));
        int style = 0, button = 0;
        // The order sets the priority: Date in the key, matched with its capital, or DataType 7
        // gives the date style 2; a key in TypeListDict overrides that with a drop-down and its
        // button; GroupID ends as a drop-down in either case.
        if (key.contains(QLatin1String("Date"))) style = 2;
        if (long(Val(CStr(disp->Fields(typeAt)))) == 7) style = 2;
        if (TypeListDict.contains(key.toLower())) {
            style = 1;
            button = 1;
        }
        if (key.toLower() == QLatin1String("groupid")) style = 1;
        QVariantList values{qlonglong(++id), qlonglong(layoutId), code, u'@' + caption, caption, row, col, style, button};
        if (record) values << qlonglong(layoutId);
        if (!sys->ExecSQLParams(insert, values)) return fail();
        // cols is the last column used, not a count: with cols 6 the places run (1,2), (1,4),
        // (1,6) and then (2,2).
        if (col == cols) {
            ++row;
            col = 2;
        } else {
            col += 2;
        }
    }
    if (!sys->CommitTrans()) return fail();
    return true;
}

// ---- field properties ----

const QStringList& clsDBStyle::PropNames() {
    static const QStringList names{QStringLiteral("ID"),       QStringLiteral("Title"),       QStringLiteral("Code"),     QStringLiteral("Row"),
                                   QStringLiteral("Col"),      QStringLiteral("RowCount"),    QStringLiteral("ColCount"), QStringLiteral("Style"),
                                   QStringLiteral("HasButton"), QStringLiteral("IsMultiLine"), QStringLiteral("CmbStyle"), QStringLiteral("IsLocked"),
                                   QStringLiteral("NotNull"),  QStringLiteral("DataFormat"),  QStringLiteral("DataType")};
    return names;
}

// The numbers are stored and the captions shown: FieldProps turns a Style of 2 into 日期型 and
// SaveFieldProp turns it back. A name without a list gives empty text, which both take as a plain
// value.
QString clsDBStyle::PropList(const QString& name) {
    if (dbStyleSame(name, QStringLiteral("Style"))) return QStringLiteral("|#0;文本型|#1;下拉框型|#2;日期型|#3;CheckBox型|#5;图片型|#7;富文本|#8;备注说明行");
    if (dbStyleSame(name, QStringLiteral("DataFormat"))) return QStringLiteral("|#0;短整型2008-08-08|#1;长整型 2008-08-08 08:08:08|");
    if (dbStyleSame(name, QStringLiteral("HasButton"))) return QStringLiteral("|#0;无按钮|#1;Button按钮|#2;UpDown按钮|");
    if (dbStyleSame(name, QStringLiteral("DataType"))) return QStringLiteral("|#0;普通文本型|#1;数字型|");
    return {};
}

namespace {
// The caption of a listed code, or empty.
QString dbStyleCaptionOf(const QString& list, long code) {
    // The text of the entry is compared as well as its number, so one with other characters after
    // its digits can't pass as a match through Val.
    for (const GridComboItem& item : GridComboList::Parse(list).items)
        if (!item.value.isEmpty() && long(Val(item.value)) == code && item.value.trimmed() == QString::number(code)) return item.text;
    return {};
}
} // namespace

QList<QPair<QString, QString>> clsDBStyle::FieldProps(long fieldId) const {
    QList<QPair<QString, QString>> out;
    clsDbAdo* sys = dbStyleSys();
    RecordsetPtr rs = sys ? sys->OpenRsParams(QStringLiteral("Select * From ") + FieldTable + QStringLiteral(" Where ID=?"), {qlonglong(fieldId)}) : nullptr;
    if (!rs || rs->Eof()) return out;
    for (const QString& name : PropNames()) {
        const int at = rs->FieldIndex(name);
        QString value = at >= 0 ? CStr(rs->Fields(at)) : QString();
        const QString list = PropList(name);
        if (!list.isEmpty()) {
            // Empty text reads as 0 through Val, so an unset Style shows 文本型. A code outside the
            // list stays as its number.
            const QString caption = dbStyleCaptionOf(list, long(Val(value)));
            if (!caption.isEmpty()) value = caption;
        }
        out << qMakePair(name, value);
    }
    return out;
}

// name is matched in any case, but the statement uses the spelling from PropNames. Three kinds of
// value follow: Title as typed, listed properties by their code, and the rest as whole numbers.
bool clsDBStyle::SaveFieldProp(long fieldId, const QString& name, const QString& text, QString* why) const {
    clsDbAdo* sys = dbStyleSys();
    const QStringList& names = PropNames();
    const auto it = std::find_if(names.cbegin(), names.cend(), [&](const QString& n) { return dbStyleSame(n, name); });
    if (!sys || it == names.cend()) {
        *why = u'[' + name + QStringLiteral("]不是字段属性，未保存！");
        return false;
    }
    const QString column = *it;
    // The identity of the field and its place are no plain properties: Code, Row and Col are set
    // together by StoreField, and the line methods renumber Row.
    if (column == QLatin1String("ID") || column == QLatin1String("Code") || column == QLatin1String("Row") || column == QLatin1String("Col")) {
        *why = u'[' + column + QStringLiteral("]不能修改，未保存！");
        return false;
    }
    QVariant value;
    const QString list = PropList(column);
    if (column == QLatin1String("Title")) {
        value = text;
    } else if (!list.isEmpty()) {
        // A chosen entry gives its code; a typed caption or listed code names its entry.
        const QString t = text.trimmed();
        for (const GridComboItem& item : GridComboList::Parse(list).items) {
            if (item.value.isEmpty()) continue;
            if (item.text == t || item.value == t) value = qlonglong(Val(item.value));
        }
        if (!value.isValid()) {
            *why = u'[' + column + QStringLiteral("]只能选择列表中的值，未保存！");
            return false;
        }
    } else {
        // Digits after the point are cut, 2.7 storing 2, and text without a number stores 0.
        // dbStyleFieldOf reads such a 0 in RowCount or ColCount as 1.
        value = qlonglong(Val(text));
    }
    if (!sys->ExecSQLParams(QStringLiteral("Update ") + FieldTable + QStringLiteral(" Set [") + column + QStringLiteral("]=? Where ID=?"),
                            {value, qlonglong(fieldId)})) {
        *why = u'[' + column + QStringLiteral("]未保存：") + sys->ErrText();
        return false;
    }
    return true;
}

// ---- report templates ----

bool clsDBStyle::AttachTemplate(long templateId, const QString& parentPath, const QString& chosen, QString* stored, QString* why,
                                const std::function<void(const QString&, const QString&)>& confirmReplace) const {
    // Copies the chosen file into the report folder and then records its name in the template row.
    // The row is written last, so a failed copy leaves it as it was.
    clsDbAdo* sys = dbStyleSys();
    // The name is kept without its last extension: sales.v2.tab gives sales.v2.
    const QString name = QFileInfo(chosen).completeBaseName();
    if (!sys || name.isEmpty() || !IsPlainIdent(TemplateTable)) return false;
    const QString sub = QString(parentPath).replace(u'\\', u'/').trimmed();
    const QString root = QDir::cleanPath(DftPathRpt);
    // cleanPath folds the .. parts away before IsPathInside looks, so a/../../b is judged by where
    // it really ends.
    const QString folder = sub.isEmpty() ? root : QDir::cleanPath(root + u'/' + sub);
    // The sub-folder is free text of the layout row: it must not lead out of the report folder.
    if (QDir::isAbsolutePath(sub) || sub.startsWith(u'/') || (sub.size() > 1 && sub[1] == u':') || !IsPathInside(root, folder)) {
        *why = QStringLiteral("报表子目录[") + parentPath + QStringLiteral("]不在报表目录之内，未复制！");
        return false;
    }
    // mkdir makes one level only, so a nested sub-folder needs its parent in place.
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder)) {
        *why = QStringLiteral("无法建立报表子目录[") + folder + QStringLiteral("]，未复制！");
        return false;
    }
    const QString target = folder + u'/' + name + QStringLiteral(".tab");
    // A file chosen from its own place in the report folder is the target already; it needs no
    // copy, and just its name is stored.
    if (QFileInfo(target).absoluteFilePath() != QFileInfo(chosen).absoluteFilePath()) {
        // The callback returns nothing, so it can tell the user about the replacement, but the
        // copy goes on after it.
        if (QFileInfo::exists(target) && confirmReplace) confirmReplace(folder, name);
        // Copied beside the target first, so a failed copy leaves the old template in place.
        const QString part = target + QStringLiteral(".part");
        // QFile::copy doesn't overwrite, so a .part file left from an earlier run has to go first.
        QFile::remove(part);
        if (!QFile::copy(chosen, part)) {
            QFile::remove(part);
            *why = QStringLiteral("复制报表文件[") + chosen + QStringLiteral("]失败，未保存！");
            return false;
        }
        QFile::remove(target);
        if (!QFile::rename(part, target)) {
            QFile::remove(part);
            *why = QStringLiteral("复制报表文件[") + chosen + QStringLiteral("]失败，未保存！");
            return false;
        }
    }
    if (!sys->ExecSQLParams(QStringLiteral("Update ") + TemplateTable + QStringLiteral(" Set FileName=? Where ID=?"), {name, qlonglong(templateId)})) {
        *why = QStringLiteral("[FileName]未保存：") + sys->ErrText();
        return false;
    }
    *stored = name;
    return true;
}
