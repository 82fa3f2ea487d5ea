#include "designers/clsDBStyle.h"

#include <QRegularExpression>

#include "app/Globals.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

clsDbAdo* dbStyleSys() { return gDbSys.get(); }

const QString kDBStyleWho = QStringLiteral("dlgDBStyle.");

bool dbStyleSame(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool dbStyleWholeType(FieldType t) {
    return t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::BigInt || t == FieldType::Boolean;
}

} // namespace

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
DBStyleField dbStyleFieldOf(Recordset& rs) {
    DBStyleField f;
    f.ID = long(Val(CStr(rs.Fields(QStringLiteral("ID")))));
    f.Row = int(Val(CStr(rs.Fields(QStringLiteral("Row")))));
    f.Col = int(Val(CStr(rs.Fields(QStringLiteral("Col")))));
    f.Style = long(Val(CStr(rs.Fields(QStringLiteral("Style")))));
    f.Code = CStr(rs.Fields(QStringLiteral("Code")));
    f.Field = CStr(rs.Fields(QStringLiteral("Field")));
    f.Title = CStr(rs.Fields(QStringLiteral("Title")));
    return f;
}
} // namespace

QList<DBStyleField> clsDBStyle::LayoutFields(long layoutId) const {
    QList<DBStyleField> out;
    clsDbAdo* sys = dbStyleSys();
    if (!sys) return out;
    RecordsetPtr rs = sys->OpenRsParams(QStringLiteral("Select * From ") + FieldTable + QStringLiteral(" Where ObjID=? Order By [Row],[Col],ID"),
                                        {qlonglong(layoutId)});
    for (; rs && !rs->Eof(); rs->MoveNext()) out << dbStyleFieldOf(*rs);
    return out;
}

DBStyleField clsDBStyle::FieldRow(long fieldId) const {
    clsDbAdo* sys = dbStyleSys();
    if (!sys || fieldId <= 0) return {};
    RecordsetPtr rs = sys->OpenRsParams(QStringLiteral("Select * From ") + FieldTable + QStringLiteral(" Where ID=?"), {qlonglong(fieldId)});
    if (!rs || rs->Eof()) return {};
    return dbStyleFieldOf(*rs);
}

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

bool clsDBStyle::DeleteLines(long layoutId, QList<int> lines) {
    clsDbAdo* sys = dbStyleSys();
    if (!sys) return false;
    std::sort(lines.begin(), lines.end(), std::greater<int>());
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

bool clsDBStyle::SaveListCell(long layoutId, const QString& key, const QString& text, QString* why) const {
    clsDbAdo* sys = dbStyleSys();
    RecordsetPtr rs = sys ? sys->OpenRs(QStringLiteral("Select * From ") + ListTable + QStringLiteral(" Where 1=-1")) : nullptr;
    const int at = rs ? rs->FieldIndex(key) : -1;
    // Only the table's own columns, and never the row's identity.
    if (at < 0 || dbStyleSame(key, QStringLiteral("ID"))) {
        *why = u'[' + key + QStringLiteral("]不能修改，未保存！");
        return false;
    }
    const FieldInfo& f = rs->Field(at);
    QVariant value;
    if (dbStyleSame(key, QStringLiteral("AutoCode")) || f.Type == FieldType::Boolean) {
        const QString t = text.trimmed();
        value = (dbStyleSame(t, QStringLiteral("True")) || (!t.isEmpty() && Val(t) == 1)) ? 1 : 0;
    } else if (IsNumericType(f.Type)) {
        static const QRegularExpression whole(QStringLiteral("^[+-]?\\d{1,9}$"));
        const QString t = text.trimmed();
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (dbStyleWholeType(f.Type) ? !whole.match(t).hasMatch() : !ok) {
            *why = u'[' + key + QStringLiteral("]只能输入数字，未保存！");
            return false;
        }
        value = dbStyleWholeType(f.Type) ? QVariant(t.toLongLong()) : QVariant(d);
    } else {
        value = text;
    }
    if (!sys->ExecSQLParams(QStringLiteral("Update ") + ListTable + QStringLiteral(" Set [") + f.Name + QStringLiteral("]=? Where ID=?"),
                            {value, qlonglong(layoutId)})) {
        *why = u'[' + key + QStringLiteral("]未保存：") + sys->ErrText();
        return false;
    }
    return true;
}

QString clsDBStyle::BusinessTable(long layoutId) const {
    return StoredListCell(layoutId, voucher_ ? QStringLiteral("TableName") : QStringLiteral("tblName")).trimmed();
}

long clsDBStyle::HeldCount(clsDbAdo* db, const QString& table, const QString& column) {
    if (!db || !IsPlainIdent(table) || !IsPlainIdent(column)) return -1;
    RecordsetPtr rs = db->OpenRs(QStringLiteral("Select ") + column + QStringLiteral(" From ") + table + QStringLiteral(" Where 1=-1"));
    if (!rs || rs->FieldCount() != 1) return -1;
    const FieldType t = rs->Field(0).Type;
    QString cond = column + QStringLiteral(" Is Not Null");
    if (IsNumericType(t) || t == FieldType::Boolean) cond += QStringLiteral(" And ") + column + QStringLiteral("<>0");
    else if (IsTextType(t)) cond += QStringLiteral(" And ") + column + QStringLiteral("<>''");
    rs = db->OpenRs(QStringLiteral("Select Count(*) From ") + table + QStringLiteral(" Where ") + cond);
    return rs && !rs->Eof() ? long(Val(CStr(rs->Fields(0)))) : -1;
}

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
