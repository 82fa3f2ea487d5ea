/*
 * Reads one TypeList row with the keys of its layout and then serves an editor working on that
 * row's item and group tables. Read fills Row, KeyList and KeyDict from the system database; the
 * later calls rely on them and on Db, which the caller sets. Item and group edits share writeCell,
 * which checks the column, converts the text by the grid's column type, updates the row by its ID
 * and hands back the text the cell is to show. Column checks go through columns_, filled the first
 * time a table is asked for.
 */
#include "designers/TypeSetEx.h"

#include "app/AppGlobals.h"
#include "platform/db/DbTransaction.h"
#include "grid/clsGridDisp.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "services/mdlIndex_IDs.h"
#include "services/mdlSystem.h"
#include "util/mdlString.h"
#include "util/vb.h"

namespace {

long typeSetExRowId(GridModel* grid, int row) {
    const int idCol = grid->ColIndex(QStringLiteral("ID"));
    return idCol < 0 ? 0 : CLng(Val(grid->TextMatrix(row, idCol)));
}

// A whole or decimal number, nothing else (a blank, "12ab" or an empty text is none).
bool typeSetExNumber(const QString& text, double* value) {
    bool ok = false;
    *value = text.trimmed().toDouble(&ok);
    return ok && !text.trimmed().isEmpty();
}

} // namespace

bool TypeSetEx::Read(long typeId) {
    if (!gDbSys) return false;
    const RecordsetPtr rs = gDbSys->OpenRsParams(QStringLiteral("Select * From TypeList Where ID=?"), {qlonglong(typeId)});
    if (!rs || rs->Eof()) return false;
    // A column the TypeList table lacks reads as empty text, and through num as 0, so Read doesn't
    // fail on it.
    const auto text = [&](const char* f) { return rs->FieldIndex(QLatin1String(f)) < 0 ? QString() : CStr(rs->Fields(QLatin1String(f))); };
    const auto num = [&](const char* f) { return CLng(Val(text(f))); };
    Row.Found = true;
    Row.ID = typeId;
    Row.Code = text("Code");
    Row.Name = text("Name");
    Row.TableName = text("TableName");
    Row.TableGroup = text("TableGroup");
    Row.GridType = num("GridType");
    Row.GridTypeG = num("GridTypeG");
    Row.GridTypeCmb = num("GridTypeCmb");
    // Emptied first, since LoadGridDispList fills this same dictionary and the keys of a list read
    // earlier could stay in it.
    KeyDict.RemoveAll();
    KeyList = LoadGridDispList(Row.GridTypeCmb, KeyDict, QStringLiteral("Key"));
    if (KeyList == QLatin1String("|")) KeyList.clear();
    return true;
}

bool TypeSetEx::IsWageList() const { return Row.Code.toUpper() == QLatin1String("ZTSZ") && Row.GridType == 8003; }

// code is lowered before the lookup, so a name added to this list has to be in lower case: EmpID
// is found as empid.
bool TypeSetEx::IsFixedWageField(const QString& code) {
    static const QStringList fixed{"id",     "ztid",         "gzdate",       "gzyear", "gzmonth", "qqdays",
                                   "hstxdays", "gzdays",     "cqdays",       "curmonqjdays", "curmontxdays",
                                   "empid",  "empman",       "yfgz",         "sum",    "sj"};
    return fixed.contains(code.toLower());
}

// In each entry the number after # is what is stored and the text after the semicolon is what is
// chosen: picking 工资项目 for TypeF makes writeCell store 0 in a numeric column. The State numbers
// matter to DeleteRefusal too, which refuses items above 0.
QString TypeSetEx::ItemColumnList(const QString& key) const {
    if (key == QLatin1String("Code")) return KeyList;
    if (key == QLatin1String("TypeF")) return QStringLiteral("|#2;文本项目|#0;工资项目|#1;计算项目|#-1;所得税项目");
    if (key == QLatin1String("State")) return QStringLiteral("|#0;可供|#1;开单|#2;预订|#3;整理清洁|#4;维修|#5;保留|#6;停用");
    if (key == QLatin1String("DataType")) return QStringLiteral("#0;自动型|#8;字符串|#5;数字型|#11;布尔型|#7;日期型");
    if (key == QLatin1String("Alignment")) return QStringLiteral("#1;左对齐|#4;居中|#7;右对齐");
    return QString();
}

QString TypeSetEx::NoteText() const {
    if (IsWageList())
        return QStringLiteral("注意:ID,EmpID,CurMonQJDays,CQDays,EmpCode,EmpName,Sum,SJ,YFGZ等字段不能删除\r"
                              "首次做工资帐套可以在下方点击右键利用自动填充数据功能！");
    return QStringLiteral("注意:ID,Code,Name等系统字段不要删除！");
}

QString TypeSetEx::GroupSettingName() const {
    return QStringLiteral("dlgTypeSetEx") + QStringLiteral("ObjID") + QString::number(Row.GridType);
}

// Proves the table by opening it without rows, and keeps its column names in lower case for
// HasColumn. Only a success is remembered, so a table that could not be opened is tried again at
// the next call. The name is joined into the statement, hence IsPlainIdent before it.
bool TypeSetEx::IsTable(const QString& table) {
    if (!Db || !IsPlainIdent(table)) return false;
    const QString key = table.toLower();
    if (columns_.contains(key)) return true;
    const RecordsetPtr rs = Db->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=0"));
    if (!rs) return false;
    QStringList cols;
    for (int i = 0; i < rs->FieldCount(); ++i) cols << rs->Field(i).Name.toLower();
    columns_.insert(key, cols);
    return true;
}

// IsTable has to run first, as it is what fills columns_ for this table.
bool TypeSetEx::HasColumn(const QString& table, const QString& column) {
    return IsTable(table) && IsPlainIdent(column) && columns_.value(table.toLower()).contains(column.toLower());
}

QString TypeSetEx::ItemsSql(long group, bool ordered) const {
    return QStringLiteral("Select * From ") + Row.TableName + QStringLiteral(" Where ObjID=") + QString::number(group) +
           (ordered ? QStringLiteral(" Order By OrderNo") : QString());
}

QString TypeSetEx::GroupsSql() const { return QStringLiteral("Select * From  ") + Row.TableGroup + QStringLiteral(" Order By OrderNo"); }

// Gives a cell its stored value back after a refused edit; a missing row and Null both give empty
// text. table and key are joined into the statement, so writeCell calls this only after HasColumn
// has accepted them.
QString TypeSetEx::storedText(const QString& table, const QString& key, long id) {
    const RecordsetPtr rs =
        Db->OpenRsParams(QStringLiteral("Select ") + key + QStringLiteral(" From ") + table + QStringLiteral(" Where ID=?"), {qlonglong(id)});
    if (!rs || rs->Eof()) return QString();
    const QVariant v = rs->Fields(0);
    if (IsNull(v)) return QString();
    // Fifteen significant digits keep binary rounding out of the cell: 0.1 reads 0.1 and 12.0
    // reads 12.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) return QString::number(v.toDouble(), 'g', 15);
    return CStr(v);
}

TypeCellWrite TypeSetEx::WriteItemCell(GridModel* grid, int row, int col, QString& text, QString* why) {
    return writeCell(Row.TableName, grid, row, col, text, false, why);
}

TypeCellWrite TypeSetEx::WriteGroupCell(GridModel* grid, int row, int col, QString& text, QString* why) {
    return writeCell(Row.TableGroup, grid, row, col, text, true, why);
}

// Shared by items and groups; group only switches off the lookup that sets Name along with Code.
// After a refusal text is set back to the grid's or the table's value. The numeric and boolean
// branches go on to the update at the end, while the text branch runs its own because Name may be
// written with it.
TypeCellWrite TypeSetEx::writeCell(const QString& table, GridModel* grid, int row, int col, QString& text, bool group,
                                   QString* why) {
    if (why) why->clear();
    if (!grid || Row.TableName.isEmpty() || text == grid->TextMatrix(row, col)) return TypeCellWrite::Unchanged;
    const QString key = grid->ColKey(col);
    const long id = typeSetExRowId(grid, row);
    // Stops before any statement is built: key comes from the grid and would be joined into it.
    // storedText could not read a column the table lacks, so the old text is taken from the grid.
    if (!HasColumn(table, key)) {
        if (why) *why = QStringLiteral("保存失败：[") + key + QStringLiteral("]不是表[") + table + QStringLiteral("]的字段");
        text = grid->TextMatrix(row, col);
        return TypeCellWrite::Refused;
    }
    const QString update = QStringLiteral("Update ") + table + QStringLiteral(" Set ") + key + QStringLiteral(" = ?");
    QString sql = update + QStringLiteral(" Where ID=?");
    QVariantList params;
    const int type = grid->ColDataType(col);
    QString shown = text;
    if (type == gdtLong || type == gdtNumber) {
        // A list entry stores its number; a list that accepts typed text takes a typed number.
        const QString list = grid->ColComboList(col);
        if (list.contains(QLatin1Char('#'))) shown = GridComboList::Parse(list).ValueOf(text);
        double value = 0;
        if (!typeSetExNumber(shown, &value)) {
            text = storedText(table, key, id);
            // Named as the grid's header shows it (宽度), not by the table's column.
            const QString caption = grid->TextMatrix(0, col).trimmed().isEmpty() ? key : grid->TextMatrix(0, col).trimmed();
            if (why) *why = QLatin1Char('[') + caption + QStringLiteral("]只能输入数字，未保存！");
            return TypeCellWrite::NotNumber;
        }
        shown = shown.trimmed();
        // A whole value for a gdtLong column is bound as an integer. 12.5 in such a column, and
        // each value of a gdtNumber column, is bound as a double.
        params << (type == gdtLong && value == double(qlonglong(value)) ? QVariant(qlonglong(value)) : QVariant(value));
    } else if (type == gdtBoolean) {
        double value = 0;
        // Only a number equal to 1 switches the flag on; blank text and other numbers store 0.
        const bool on = typeSetExNumber(text, &value) && value == 1;
        shown = on ? QStringLiteral("1") : QStringLiteral("0");
        params << qlonglong(on ? 1 : 0);
    } else {
        // The column's length holds here too: a longer text is refused, not stored past it.
        if (const RecordsetPtr shape =
                Db->OpenRs(QStringLiteral("Select ") + key + QStringLiteral(" From ") + table + QStringLiteral(" Where 1=0"))) {
            // The empty select is opened just to learn the column's length; a limit of 0 or less
            // means no check. With a limit of 20, 20 characters pass and 21 are refused.
            const int limit = shape->TextLength(0);
            if (limit > 0 && text.size() > limit) {
                const QString caption = grid->TextMatrix(0, col).isEmpty() ? key : grid->TextMatrix(0, col);
                if (why) *why = QLatin1Char('[') + caption + QStringLiteral("]不能超过%1个字符，未保存！").arg(limit);
                text = storedText(table, key, id);
                return TypeCellWrite::Refused;
            }
        }
        params << text;
        // A Code picked from the key list brings its caption along, and one statement sets both
        // columns, so neither is stored without the other. Without an item in KeyDict, Name stays
        // as it is.
        const clsCalcParm* item = group || key != QLatin1String("Code") ? nullptr : KeyDict.Item(text);
        const int nameCol = grid->ColIndex(QStringLiteral("Name"));
        if (item && HasColumn(table, QStringLiteral("Name"))) {
            sql = update + QStringLiteral(", Name=? Where ID=?");
            params << item->Name;
        }
        params << qlonglong(id);
        if (!Db->ExecSQLParams(sql, params)) {
            if (why) *why = QStringLiteral("保存失败：") + DbFailureLogged(QStringLiteral("TypeSetEx"), QStringLiteral("writeCell"), Db->ErrText());
            text = storedText(table, key, id);
            return TypeCellWrite::Refused;
        }
        if (item && nameCol >= 0) grid->SetTextMatrix(row, nameCol, item->Name);
        return TypeCellWrite::Stored;
    }
    params << qlonglong(id);
    if (!Db->ExecSQLParams(sql, params)) {
        if (why) *why = QStringLiteral("保存失败：") + DbFailureLogged(QStringLiteral("TypeSetEx"), QStringLiteral("writeCell"), Db->ErrText());
        text = storedText(table, key, id);
        return TypeCellWrite::Refused;
    }
    text = shown;
    return TypeCellWrite::Stored;
}

namespace {

// The Name column's caption as its layout gives it: the message is Chinese whatever language the headings speak.
QString nameCaption(const GridModel* grid, int nameCol) {
    // The grid's Tag holds the number of its layout. The header text of the Name column serves
    // when that layout isn't found or gives no caption.
    if (const std::shared_ptr<clsGridDisp> disp = GetGridDisp(CLng(Val(grid->Tag()))))
        for (const auto& c : *disp)
            if (c && c->Key.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0 && !c->Caption.isEmpty()) return c->Caption;
    return nameCol >= 0 ? grid->TextMatrix(0, nameCol) : QString();
}

} // namespace

QString TypeSetEx::DeleteRefusal(GridModel* grid, const QList<int>& rows) const {
    if (!grid) return QString();
    const int stateCol = grid->ColIndex(QStringLiteral("State"));
    const int nameCol = grid->ColIndex(QStringLiteral("Name"));
    const int codeCol = grid->ColIndex(QStringLiteral("Code"));
    const bool wage = IsWageList();
    for (int r : rows) {
        if (r < grid->FixedRows() || r >= grid->Rows()) continue;
        if (stateCol >= 0) {
            double state = 0;
            // A State that is no number, blank included, counts as occupied; only 0 and below let
            // the row be deleted.
            if (!typeSetExNumber(grid->TextMatrix(r, stateCol), &state) || state > 0) {
                return QStringLiteral("该") + nameCaption(grid, nameCol).left(2) + QStringLiteral("已处于占用状态，无法删除！");
            }
        }
        if (wage && codeCol >= 0 && IsFixedWageField(grid->TextMatrix(r, codeCol)))
            return QStringLiteral("字段[") + grid->TextMatrix(r, codeCol) + QStringLiteral("]") +
                   (nameCol >= 0 ? grid->TextMatrix(r, nameCol) : QString()) + QStringLiteral("不能删除！\r") +
                   QStringLiteral("如果不想显示，可以取消显示钩钩!");
    }
    return QString();
}

// Both texts come from the row above through IncCodeNumber; the first data row has nothing above
// it and gets empty texts. The row must already be stored under its ID, since this is an update
// and not an insert. The grid is filled before the table is checked.
bool TypeSetEx::FillSameAsAbove(GridModel* grid, int row, QString* why) {
    if (!grid || !Db || row < grid->FixedRows()) return false;
    const int codeCol = grid->ColIndex(QStringLiteral("Code"));
    const int nameCol = grid->ColIndex(QStringLiteral("Name"));
    const bool above = row - 1 >= grid->FixedRows();
    const QString code = above && codeCol >= 0 ? IncCodeNumber(grid->TextMatrix(row - 1, codeCol)) : QString();
    const QString name = above && nameCol >= 0 ? IncCodeNumber(grid->TextMatrix(row - 1, nameCol)) : QString();
    if (codeCol >= 0) grid->SetTextMatrix(row, codeCol, code);
    if (nameCol >= 0) grid->SetTextMatrix(row, nameCol, name);
    if (!IsTable(Row.TableName)) return false;
    if (!Db->ExecSQLParams(QStringLiteral("Update ") + Row.TableName + QStringLiteral(" Set Code=? ,Name=? Where ID=?"),
                           {code, name, qlonglong(typeSetExRowId(grid, row))})) {
        if (why) *why = Db->ErrText();
        return false;
    }
    return true;
}

// Writes to GZ_ZTDetail whatever Row.TableName says, one item for each GridDisp row of
// GridTypeCmb. The layout is read from the system database and the items go to Db, so the
// transaction covers the items alone. Each return before Commit leaves tx uncommitted, which the
// promise that nothing changed rests on.
bool TypeSetEx::AutoFill(long group, QString* why) {
    const QString table = QStringLiteral("GZ_ZTDetail");
    const auto fail = [&](const QString& text) {
        if (why) *why = text;
        return false;
    };
    if (!Db || !gDbSys || !IsTable(table)) return fail(QStringLiteral("no table ") + table);
    const RecordsetPtr lay = gDbSys->OpenRsParams(QStringLiteral("Select * From GridDisp Where GridType =? Order By OrderNo"),
                                                  {qlonglong(Row.GridTypeCmb)});
    if (!lay) return fail(gDbSys->ErrText());
    static const QStringList plain{"ID",         "GZDate",   "EmpCode", "EmpMan", "IDCard",      "HeadShip",
                                   "TechPost",   "Department", "Func",  "GZBankNumber", "Signer"};
    DbTransaction tx(Db);
    if (!tx.Open()) return fail(Db->ErrText());
    if (!Db->ExecSQLParams(QStringLiteral("Delete From GZ_ZTDetail Where ObjID=?"), {qlonglong(group)}))
        return fail(Db->ErrText());
    // Asked after the delete. The number it returns is used for the first row and counted up from
    // there, so the table isn't asked again for each row.
    long next = GetMaxID(Db, table);
    for (; !lay->Eof(); lay->MoveNext()) {
        const QString key = CStr(lay->Fields(QStringLiteral("Key")));
        QStringList fields;
        QVariantList values;
        // A column the table lacks is passed over, as the layout may name more than the table holds.
        const auto put = [&](const char* column, const QVariant& value) {
            if (!HasColumn(table, QLatin1String(column))) return;
            fields << QLatin1String(column);
            values << value;
        };
        put("ID", qlonglong(next++));
        put("Code", key);
        put("OrderNo", qlonglong(CLng(Val(CStr(lay->Fields(QStringLiteral("OrderNo")))))));
        put("Name", CStr(lay->Fields(QStringLiteral("Caption"))));
        put("ObjID", qlonglong(group));
        put("Width", qlonglong(1005));
        // The spelling must match exactly, case included. Keys outside the list become amounts
        // with DataType 5, Alignment 7 and two decimals, the codes ItemColumnList offers as 数字型
        // and 右对齐; listed keys get 左对齐 and no DataType.
        if (plain.contains(key)) {
            put("Alignment", qlonglong(1));
            put("Format", QString());
        } else {
            put("DataType", qlonglong(5));
            put("Alignment", qlonglong(7));
            put("Format", QStringLiteral("0.00"));
        }
        QStringList marks;
        for (int i = 0; i < fields.size(); ++i) marks << QStringLiteral("?");
        if (!Db->ExecSQLParams(QStringLiteral("Insert Into GZ_ZTDetail (") + fields.join(QLatin1Char(',')) +
                                   QStringLiteral(") Values (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                               values))
            return fail(Db->ErrText());
    }
    if (!tx.Commit()) return fail(Db->ErrText());
    return true;
}
