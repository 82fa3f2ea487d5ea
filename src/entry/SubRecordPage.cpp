/*
 * Runs the grid of detail lines on the entry window: loads and saves the lines, checks edits, adds
 * rows from assets, bar codes or other lists, and writes totals to the header through the host. An
 * edit or a new row first settles its own cells, then CalcEquipAmount derives the row's quantities
 * and sums, and SumPropToMain adds up the columns, so that order must be kept. Deleting touches
 * only the grid; the stored rows follow at the next SaveProp, which replaces them all. Assets of
 * deleted rows are remembered in between so that the save can recount them.
 */
#include "entry/SubRecordPage.h"

#include "entry/AuthPanel.h"

#include "app/AppGlobals.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "records/ParentUpdater.h"
#include "records/mdlDoc.h"
#include "services/mdlJxc.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"

QString PropNum(double value) { return UpdNumText(value); }

// Both handlers return true to refuse an edit. The lambdas only ever set cancel and do not clear
// it, so a refusal by another handler stands.
SubRecordPage::SubRecordPage(GridModel* grid, SubRecordHost* host) : grid_(grid), host_(host) {
    QObject::connect(grid_, &GridModel::BeforeEdit, grid_, [this](int row, int c, bool& cancel) {
        if (BeforeEdit(row, c)) cancel = true;
    });
    QObject::connect(grid_, &GridModel::ValidateEdit, grid_, [this](int row, int c, bool& cancel) {
        if (ValidateEdit(row, c)) cancel = true;
    });
}

// The page's own connection goes before the global one, so that its statements can take part in a
// transaction open on that connection.
clsDbAdo* SubRecordPage::db() const { return Db ? Db : gDbData.get(); }

// A key in the numbering column counts as absent.
int SubRecordPage::col(const char* key) const {
    const int c = grid_->ColIndex(QString::fromLatin1(key));
    return c > 0 ? c : -1;
}
QString SubRecordPage::cell(int row, const char* key) const {
    const int c = col(key);
    return c < 0 ? QString() : grid_->TextMatrix(row, c);
}
// An absent column is passed over silently, which lets the calculations write every derived value
// whatever columns the layout has.
void SubRecordPage::setCell(int row, const char* key, const QString& text) {
    const int c = col(key);
    if (c >= 0) grid_->SetTextMatrix(row, c, text);
}
// An absent column reads as 0, like an empty cell; where the difference matters, test col first.
double SubRecordPage::num(int row, const char* key) const { return Val(cell(row, key)); }

// ---- load, save, delete ----

void SubRecordPage::LoadProp(long id) {
    ID = id;
    // A record not stored yet has no lines to fetch, so the grid and the remembered deletions stay
    // as they are.
    if (ID <= 0) return;
    if (TableSubView.isEmpty()) TableSubView = TableSub;
    TrapVoid(host_->Who(), "LoadProp", [&] {
        LoadGridBySQL(grid_, db(), QStringLiteral("Select * From ") + TableSubView + QStringLiteral(" Where ") + RelField +
                                       QStringLiteral("=") + QString::number(ID),
                      true, 0, false);
        GridRefreshRowNo(grid_);
    });
    // The deletions noted so far belonged to the lines that the load replaces, so they must not
    // lead to recounts at the next save.
    droppedObjs_.clear();
}

// Deletes the record's stored lines and inserts the grid's lines anew, each with a new ID. No
// transaction is opened here: only one held by the caller can bring the deleted rows back after a
// failure. On failure the grid gets its former IDs back and why holds the reason.
bool SubRecordPage::SaveProp(long id, QString* why) {
    ID = id;
    savedIDs_.clear();
    if (ID <= 0) return true;
    clsDbAdo* d = db();
    auto fail = [&](const QString& text) {
        *why = text;
        WriteErrLog(host_->Who(), QStringLiteral("SaveProp"), TableSub, text);
        return false;
    };
    // Both names are joined into the statements as text and cannot be bound, so only plain
    // identifiers may go on.
    if (!IsPlainIdent(TableSub) || !IsPlainIdent(RelField)) return fail(QStringLiteral("没有明细表：") + TableSub);
    // The condition is never true: the query brings no rows, only the table's columns and their
    // types for the matching below.
    RecordsetPtr shape = d->OpenRs(QStringLiteral("Select * From ") + TableSub + QStringLiteral(" Where 1=-1"));
    if (!shape) return fail(d->ErrText());
    if (!d->ExecSQL(QStringLiteral("Delete From ") + TableSub + QStringLiteral(" Where ") + RelField + QStringLiteral("=") +
                    QString::number(ID)))
        return fail(d->ErrText());
    // The grid's columns that are columns of the table, matched once; ID and the relation are the page's own.
    struct Mark {
        int col;
        QString name;
        int cls;
    };
    QList<Mark> marks;
    int relIndex = -1;
    for (int c = grid_->FixedCols(); c < grid_->Cols(); ++c) {
        const int f = shape->FieldIndex(grid_->ColKey(c));
        if (f < 0) continue;
        const FieldInfo info = shape->Field(f);
        if (info.Name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0) continue;
        if (info.Name.compare(RelField, Qt::CaseInsensitive) == 0) continue;
        bool twice = false;
        // Two grid columns can match one table column; the leftmost is taken, since an insert may
        // not name a column twice.
        for (const Mark& m : marks) twice = twice || m.name.compare(info.Name, Qt::CaseInsensitive) == 0;
        if (!twice) marks.append({c, info.Name, GetFieldTypeClass(int(info.Type))});
    }
    const int relField = shape->FieldIndex(RelField);
    if (relField >= 0) relIndex = relField;
    QStringList fields;
    for (const Mark& m : marks) fields << m.name;
    if (relIndex >= 0) fields << shape->Field(relIndex).Name;
    const int idCol = col("ID");
    // Starts with the assets of deleted rows, which no longer show in the grid but whose
    // quantities change too.
    QSet<long> objs = droppedObjs_;
    for (int r = grid_->FixedRows(); r < grid_->Rows(); ++r) {
        QVariantList values;
        for (const Mark& m : marks) {
            const QString t = grid_->TextMatrix(r, m.col);
            // An empty number cell and an unreadable date become null instead of 0 or some default
            // day, class 3 becomes 1 or 0, and any other class is stored as text.
            switch (m.cls) {
            case 1: values << (t.isEmpty() ? QVariant() : QVariant(Val(t))); break;
            case 2: values << (IsDate(t) ? QVariant(CDate(t).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QVariant()); break;
            case 3: values << QVariant(StrToBool(t) ? 1 : 0); break;
            default: values << QVariant(t); break;
            }
        }
        // The relation is added last, as its name was added last to fields: values and names are
        // matched by position.
        if (relIndex >= 0) values << QVariant(qlonglong(ID));
        const long newId = InsertWithNewID(*d, TableSub, fields, values);
        if (newId <= 0) {
            const QString err = d->ErrText();
            UndoSaveIDs();
            return fail(QStringLiteral("第") + QString::number(r - grid_->FixedRows() + 1) + QStringLiteral("行无法保存：") + err);
        }
        if (idCol >= 0) {
            // The old text has to be noted before the new ID covers it, or UndoSaveIDs would have
            // nothing to put back.
            savedIDs_.append({r, grid_->TextMatrix(r, idCol)});
            grid_->SetTextMatrix(r, idCol, QString::number(newId));
        }
        if (GridType == 5106) objs.insert(long(Round(num(r, "ObjID"))));
    }
    // The attachments page recounts the assets it names, and those whose rows were deleted.
    for (long obj : objs)
        if (obj > 0 && !CalcEquipSBAmount(obj, 5106, 0)) {
            UndoSaveIDs();
            return fail(QStringLiteral("资产数量无法重算"));
        }
    // Cleared only once everything has succeeded, so that a repeated save still recounts these
    // assets.
    droppedObjs_.clear();
    return true;
}

// Puts back the ID texts that SaveProp replaced, for IDs whose rows will not be kept. Rows beyond
// the grid's present end are skipped, and since the list is emptied a second call does nothing.
void SubRecordPage::UndoSaveIDs() {
    const int idCol = col("ID");
    if (idCol >= 0)
        for (const auto& [row, text] : savedIDs_)
            if (row < grid_->Rows()) grid_->SetTextMatrix(row, idCol, text);
    savedIDs_.clear();
}

void SubRecordPage::DelProp() {
    TrapVoid(host_->Who(), "DelProp", [&] {
        QString caption;
        QList<int> rows;
        if (ShowDelMsg(grid_, caption, rows)) {
            // Removal goes from the bottom up so that the remaining indexes stay right: with rows
            // 2 and 5 chosen, removing 2 first would move the other to 4.
            std::sort(rows.begin(), rows.end());
            for (qsizetype i = rows.size() - 1; i >= 0; --i) {
                if (rows[i] < grid_->FixedRows() || rows[i] >= grid_->Rows()) continue;
                // The asset must be read before its row goes; afterwards the index would point at
                // the next line.
                const long obj = long(Round(num(rows[i], "ObjID")));
                if (obj > 0) droppedObjs_.insert(obj);
                grid_->RemoveItem(rows[i]);
            }
            GridRefreshRowNo(grid_);
        }
    });
    // Trapped separately, so the totals are refreshed even when the deletion broke off partway.
    TrapVoid(host_->Who(), "DelProp", [&] { SumPropToMain(); });
}

// ---- editing ----

bool SubRecordPage::BeforeEdit(int, int c) const {
    // True means that the cell may not be edited; this GridType leaves every column open.
    if (GridType == 6091) return false;
    const QString key = c >= 0 && c < grid_->Cols() ? grid_->ColKey(c) : QString();
    if (PropType == 6) {
        static const QStringList open{QStringLiteral("AmountEx"), QStringLiteral("ISState"), QStringLiteral("Memo"),
                                      QStringLiteral("DelReason"), QStringLiteral("BJMoney")};
        // Pages of PropType 6 work from a list of open columns, so a column added to the layout
        // stays locked until it is named here.
        return !open.contains(key);
    }
    // Certificate code and inspection cost stay locked while the host reports the inspection as
    // not done.
    if (key == QLatin1String("ZSCode") || key == QLatin1String("JYCost")) return host_->JYDone() == 0;
    return false;
}

// Always returns true, so that a caller can show the text and set its cancel flag in one
// assignment.
bool SubRecordPage::limitRefused(const QString& text) {
    MsgBox(text, vbExclamation | vbOKOnly);
    return true;
}

// Takes the typed text to the cell, checks quantity limits and recalculates what depends on it;
// true refuses the edit. Errors are trapped inside, so the totals and the redraw state are dealt
// with in every case.
bool SubRecordPage::ValidateEdit(int row, int c) {
    bool cancel = false;
    const QString z = host_->HasField(QStringLiteral("ZCIOType")) ? host_->FieldText(QStringLiteral("ZCIOType")) : QString();
    const bool redraw = grid_->Redraw();
    grid_->SetRedraw(false);
    TrapVoid(host_->Who(), "grdPage_ValidateEdit", [&] {
        const QString key = c >= 0 && c < grid_->Cols() ? grid_->ColKey(c) : QString();
        const QString e = grid_->EditText();
        const QString n = PropNum(Val(e));
        if (key == QLatin1String("IOState")) {
            grid_->SetTextMatrix(row, c, e);
        } else if (key == QLatin1String("Amount")) {
            // The grid stores the editor's text when the edit ends: the number goes there too.
            grid_->SetEditText(n);
            grid_->SetTextMatrix(row, c, n);
            if (col("Price") >= 0 && col("SumP") >= 0) setCell(row, "SumP", PropNum(num(row, "Price") * Val(e)));
            // A goods line is what the page saves and hands on: it follows its row's cells.
            if (PropType == 1) UpdateGridRowToMtl(grid_, row, *RowMtlOrFromCells(grid_, row));
        } else if (key == QLatin1String("BJMoney")) {
            grid_->SetEditText(n);
            grid_->SetTextMatrix(row, c, n);
            CalcEquipAmount(row);
        } else if (key == QLatin1String("Price")) {
            grid_->SetEditText(n);
            grid_->SetTextMatrix(row, c, n);
            CalcEquipAmount(row);
            if (PropType == 1) {
                // CalcEquipAmount has set SumP from the cells just before; for a goods line it is
                // then replaced by the sum that the line itself gives for the new price.
                const std::shared_ptr<clsMtl> line = RowMtlOrFromCells(grid_, row);
                // The typed price is the line's, also over a deal price it had (the plain setter keeps that).
                line->UpdatePrice(Val(n));
                if (col("SumP") >= 0) setCell(row, "SumP", PropNum(line->SumP()));
            }
        } else if (key == QLatin1String("AmountEx")) {
            grid_->SetEditText(n);
            // Read back from the formatted text, so that the number tested against the limits is
            // the one shown and stored.
            const double q = Val(n);
            const long objId = long(Round(num(row, "ObjID"))), rowId = long(Round(num(row, "ID")));
            const double amount = num(row, "Amount"), in = num(row, "AmountIn"), out = num(row, "AmountOut"),
                         kc = num(row, "AmountKC");
            // The limit is what the operation has left: with Amount 10 and AmountIn 4, taking in 6
            // passes and 7 is refused. Direct issue subtracts AmountOut in the same way, and an
            // issue from stock is held to AmountKC.
            if (z == QStringLiteral("入库") && q > amount - in)
                cancel = limitRefused(QStringLiteral("已入库") + PropNum(in) + QStringLiteral("本次入库不能大于 (") +
                                      PropNum(amount - in) + QStringLiteral(")"));
            else if (z == QStringLiteral("直接领用") && q > amount - out)
                cancel = limitRefused(QStringLiteral("资产登记是") + PropNum(amount) + QStringLiteral("已经出库 ") + PropNum(out) +
                                      QStringLiteral(",本次直接领用不能大于 (") + PropNum(amount - out) + QStringLiteral(")"));
            else if (z == QStringLiteral("出库") && q > kc)
                cancel = limitRefused(QStringLiteral("库存只有") + PropNum(kc) + QStringLiteral("本次出库不能大于 (") +
                                      PropNum(kc) + QStringLiteral(")"));
            // Attachment lines are tested against freshly calculated amounts and the register's
            // row, not against the cells, which may be out of date.
            if (GridType == 5106) {
                EquipAmounts a;
                CalcEquipSBAmount(objId, 5106, rowId, a);
                RecordsetPtr rs = db()->OpenRsParams(QStringLiteral("Select * From EquipMent Where ID=?"), {qlonglong(objId)});
                if (!rs || rs->Eof()) Err::Raise(3021, QStringLiteral("没有资产") + QString::number(objId));
                const QString s = CStr(rs->Fields(QStringLiteral("ZCIOType")));
                const double dj = Val(rs->Fields(QStringLiteral("AmountDJ"))), p = Val(rs->Fields(QStringLiteral("Price")));
                double m = 0;
                QString text;
                if (s == QStringLiteral("入库")) {
                    // With 10 issued, 2 in HB and 3 in CZ, at most 5 can still be disposed of. For
                    // a direct issue the registered AmountDJ takes the place of the issued amount.
                    m = a.Out - a.HB - a.CZ;
                    text = QStringLiteral("该资产出库[") + PropNum(a.Out) + QStringLiteral("]已处置[") + PropNum(a.CZ) +
                           QStringLiteral("]已验收[") + PropNum(a.HB) + QStringLiteral("]本次处置数量不能大于 (") + PropNum(m) +
                           QStringLiteral(")");
                } else if (s == QStringLiteral("直接领用")) {
                    m = dj - a.HB - a.CZ;
                    text = QStringLiteral("该资产登记[") + PropNum(dj) + QStringLiteral("]已处置[") + PropNum(a.CZ) +
                           QStringLiteral("]已验收[") + PropNum(a.HB) + QStringLiteral("]本次处置数量不能大于 (") + PropNum(m) +
                           QStringLiteral(")");
                } else {
                    // An asset neither taken in nor directly issued has nothing to hand out.
                    text = QStringLiteral("该资产状态[") + s + QStringLiteral("]不能处置，本次处置数量不能大于 (0)");
                }
                if (q > m) cancel = limitRefused(text);
                else setCell(row, "Amount", n);
                // A refused quantity must leave before the cell, the stored row and the recount
                // are touched.
                if (cancel) return;
                grid_->SetTextMatrix(row, c, n);
                // The quantity belongs to the attachment row, which lives in the page's own table.
                if (rowId > 0 && IsPlainIdent(TableSub))
                    db()->ExecSQLParams(QStringLiteral("Update ") + TableSub + QStringLiteral(" Set AmountEx=? Where ID=?"),
                                        {q, qlonglong(rowId)});
                // Uses the price in the register, not the one in the line's Price cell.
                setCell(row, "SumP", PropNum(p * q));
                if (col("SumPrice") >= 0) setCell(row, "SumPrice", PropNum(p * q));
                // Has to follow the update of the stored row, so that the recount finds the new
                // quantity.
                CalcEquipSBAmount(objId, 5106, 0);
                return;
            }
            // After a refusal the cell keeps its former quantity and the derived cells still agree
            // with it.
            if (cancel) return;
            grid_->SetTextMatrix(row, c, n);
            CalcEquipAmount(row);
        }
    });
    TrapVoid(host_->Who(), "grdPage_ValidateEdit", [&] { SumPropToMain(); });
    // Restores the earlier state instead of switching drawing on, so a caller that had it off
    // keeps it off.
    grid_->SetRedraw(redraw);
    return cancel;
}

// Derives the difference, the in and out quantities and the sums of one row from AmountEx, Amount
// and Price. GridType decides which side the quantity counts on; for other types both sides are 0.
void SubRecordPage::CalcEquipAmount(int row) {
    TrapVoid(host_->Who(), "CalcEquipAmount", [&] {
        QString w;
        switch (GridType) {
        case 6073: w = QStringLiteral("入库"); break;
        case 6027: w = QStringLiteral("出库"); break;
        case 6038: w = QStringLiteral("直接领用"); break;
        case 5036: w = QStringLiteral("清查盘点"); break;
        default: break;
        }
        // Raised before any cell is written and caught by the trap, so a row that cannot be
        // calculated keeps its old values. The same holds for an AmountEx that is empty or not a
        // number.
        if (col("AmountEx") < 0 || col("Amount") < 0 || col("Price") < 0)
            Err::Raise(3265, QStringLiteral("数量或单价列不存在"));
        const QString xs = Trim(cell(row, "AmountEx"));
        if (!IsNumeric(xs)) Err::Raise(13, QStringLiteral("类型不匹配"));
        const double x = Val(xs), a = num(row, "Amount"), p = num(row, "Price"), d = x - a;
        setCell(row, "AmountDiff", PropNum(d));
        double in = 0, out = 0;
        if (w == QStringLiteral("入库")) in = x;
        else if (w == QStringLiteral("出库")) out = x;
        else if (w == QStringLiteral("直接领用")) in = out = x;
        else if (w == QStringLiteral("清查盘点")) {
            in = d > 0 ? d : 0;
            out = d > 0 ? 0 : -d;
        }
        setCell(row, "Amount1", PropNum(in));
        setCell(row, "Amount2", PropNum(out));
        setCell(row, "SumP1", PropNum(p * in));
        setCell(row, "SumP2", PropNum(p * out));
        // SumP follows the recorded quantity and SumPrice the entered one: at price 5 with Amount
        // 10 and AmountEx 8 they are 50 and 40.
        setCell(row, "SumP", PropNum(p * a));
        setCell(row, "SumPrice", PropNum(p * x));
    });
}

// Adds up the grid's columns and writes the totals to whichever header fields the layout has. Call
// it after the rows are calculated, since it reads their cells as they stand.
void SubRecordPage::SumPropToMain() {
    auto t = [&](const char* key) { return GridSumColAll(grid_, QString::fromLatin1(key)); };
    auto put = [&](const char* key, const QString& text) {
        const QString k = QString::fromLatin1(key);
        if (host_->HasField(k)) host_->SetFieldText(k, text);
    };
    const double sumP = t("SumP"), sump1 = t("SumP1"), sump2 = t("SumP2");
    put("TotalPrice", PropNum(sumP));
    put("TotalAmount", PropNum(t("Amount")));
    put("TotalPriceEx", PropNum(t("SumPrice")));
    put("TotalAmountEx", PropNum(t("AmountEx")));
    put("TotalPriceBJ", PropNum(t("BJMoney")));
    // All six split totals are emptied first; otherwise a changed funding source would leave its
    // old total standing beside the new one. A source that is neither of the two below leaves them
    // empty.
    for (const char* k : {"TotalPrice1", "TotalPrice2", "TotalPrice11", "TotalPrice12", "TotalPrice21", "TotalPrice22"})
        put(k, QString());
    if (!host_->HasField(QStringLiteral("JFFrom"))) {
        put("TotalPrice1", PropNum(sump1));
        put("TotalPrice2", PropNum(sump2));
    } else {
        const QString f = host_->FieldText(QStringLiteral("JFFrom"));
        const QString y = host_->HasField(QStringLiteral("LYType")) ? host_->FieldText(QStringLiteral("LYType")) : QString();
        const bool supply = y == QStringLiteral("供应部队");
        if (f == QStringLiteral("上级调拨")) {
            put("TotalPrice1", PropNum(sumP));
            // The same sum goes to the source's total and to exactly one of its two parts, chosen
            // by whether LYType names the supply units.
            put(supply ? "TotalPrice11" : "TotalPrice12", PropNum(sumP));
        } else if (f == QStringLiteral("本级自筹")) {
            put("TotalPrice2", PropNum(sumP));
            put(supply ? "TotalPrice21" : "TotalPrice22", PropNum(sumP));
        }
    }
    if (GridTypeC == 6051 && grid_->ColIndex(QStringLiteral("SumP")) >= 0) {
        // Goods lines are added on top of the SumP1 and SumP2 totals, MtlType 1 to the first and
        // the rest to the second: totals of 100 and 50 with lines of 30 (type 1) and 20 give 130
        // and 70.
        double r = sump1, c = sump2;
        for (int row = grid_->FixedRows(); row < grid_->Rows(); ++row) {
            if (Val(cell(row, "MtlType")) == 1) r += num(row, "SumP");
            else c += num(row, "SumP");
        }
        // Both pairs get the same two figures; put skips the pair that the layout lacks.
        put("WXRGF", PropNum(r));
        put("WXCLF", PropNum(c));
        put("BYRGF", PropNum(r));
        put("BYCLF", PropNum(c));
    }
}

void SubRecordPage::AppendUserList(const QString& key, const QString& name) {
    TrapVoid(host_->Who(), "AppendUserList", [&] {
        const int row = grid_->Row();
        int c = -1;
        for (int i = 1; i < grid_->Cols(); ++i)
            if (grid_->ColKey(i).compare(key, Qt::CaseInsensitive) == 0) c = i;
        // The current row can be a heading or none at all, and the column may be absent; nothing
        // is appended then.
        if (c < 0 || row < grid_->FixedRows() || row >= grid_->Rows()) return;
        grid_->SetTextMatrix(row, c, AppendUserName(grid_->TextMatrix(row, c), name));
    });
}

// ---- adding rows ----

void SubRecordPage::InsertPropByID(const QString& code, long id) {
    // An asset whose code is already on the sheet is not added again; only the totals are
    // refreshed.
    const int codeCol = col("Code");
    if (codeCol >= 0 && grid_->FindRow(code, grid_->FixedRows(), codeCol, true) >= 0) {
        SumPropToMain();
        return;
    }
    try {
        RecordsetPtr rs = OpenRsByID(id, db(), TableRel.isEmpty() ? QStringLiteral("v_EquipMent") : TableRel);
        // Receives the quantity set on the new line and is not used further. Under GridType 5036
        // the 0 is also what goes in as the quantity.
        double amount = 0;
        InsertEquipToProp(rs.get(), amount);
    } catch (...) {
        Err::Clear();
    }
    SumPropToMain();
}

void SubRecordPage::InsertBlankLine(bool afterCurrent) {
    // An empty goods code counts as a duplicate of a line that has none yet.
    const int codeCol = col("CLCode");
    if (codeCol >= 0 && grid_->FindRow(QString(), grid_->FixedRows(), codeCol, true) >= 0) return;
    const int row = int(GridInsertRow(grid_, afterCurrent));
    setCell(row, "Amount", PropNum(1));
}

// Adds one line for the asset in the recordset's current row. The amount works both ways: it
// brings the caller's quantity, which counts where the branches below set none, and returns the
// quantity entered. A missing asset or one already on the sheet leaves grid and amount unchanged.
void SubRecordPage::InsertEquipToProp(Recordset* rs, double& amount) {
    // Every step on its own: a missing column leaves its cell alone.
    auto step = [](auto&& f) {
        try {
            f();
        } catch (...) {
            Err::Clear();
        }
    };
    const QString z = host_->HasField(QStringLiteral("ZCIOType")) ? host_->FieldText(QStringLiteral("ZCIOType")) : QString();
    if (!rs || rs->RecordCount() <= 0 || rs->Eof()) return;
    auto f = [&](const char* name) { return rs->Fields(QString::fromLatin1(name)); };
    // These fields are read outside step, so a recordset without them fails to the caller before a
    // row has been inserted.
    const QString code = CStr(f("Code"));
    const long id = long(Round(Val(f("ID"))));
    const int codeCol = col("Code");
    if (codeCol >= 0 && grid_->FindRow(code, grid_->FixedRows(), codeCol, true) >= 0) return;
    const QString state = CStr(f("UseState"));
    if (GridType == 4051 && state == QStringLiteral("已报废")) {
        MsgBox(QStringLiteral("该设备处于[") + state + QStringLiteral("]状态，不能做设备需求引用计划！"), vbExclamation);
        return;
    }
    const int row = int(GridInsertRow(grid_, true));
    // A new line has no stored row yet: the asset's own ID is no ID of the line table.
    static const QStringList skip{QStringLiteral("ID"),   QStringLiteral("ObjID"),   QStringLiteral("AmountEx"),
                                  QStringLiteral("Memo"), QStringLiteral("IOState"), QStringLiteral("SumPrice")};
    for (int c = grid_->FixedCols(); c < grid_->Cols(); ++c) {
        const QString key = grid_->ColKey(c);
        if (key.isEmpty() || skip.contains(key)) continue;
        // A grid column that the asset's record does not have is emptied, so the new line holds
        // nothing that is not the asset's.
        step([&] { grid_->SetTextMatrix(row, c, rs->FieldIndex(key) >= 0 ? CStr(rs->Fields(key)) : QString()); });
    }
    double q = amount;
    // A stocktake keeps the quantity handed in, such as the one scanned with a bar code, so this
    // branch has nothing to do.
    if (GridType == 5036) {
    } else if (GridType == 5106) {
        // What is left is the issued or registered quantity less the attachment rows stored for
        // the asset and AmountCZ: 10 issued, 3 stored and 2 in AmountCZ give 5.
        const double s = GetSumByObjID(db(), QStringLiteral("Equip_FS"), id, QStringLiteral("AmountEx"), QString());
        const QString own = CStr(f("ZCIOType"));
        if (own == QStringLiteral("入库")) q = Val(f("AmountOut")) - s - Val(f("AmountCZ"));
        else if (own == QStringLiteral("直接领用")) q = Val(f("AmountDJ")) - s - Val(f("AmountCZ"));
        setCell(row, "Amount", PropNum(q));
        setCell(row, "BillDate", Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    } else {
        const double a = Val(f("Amount"));
        // Proposes what is still open, so that the line passes the limits of ValidateEdit as it
        // stands: Amount 10 with AmountIn 4 proposes 6 to take in. Without a named operation it is
        // the full amount.
        q = a;
        if (z == QStringLiteral("入库")) q = a - Val(f("AmountIn"));
        else if (z == QStringLiteral("直接领用")) q = a - Val(f("AmountOut"));
        else if (z == QStringLiteral("出库")) q = Val(f("AmountKC"));
    }
    setCell(row, "ObjID", QString::number(id));
    setCell(row, "AmountEx", PropNum(q));
    setCell(row, "AmountDiff", PropNum(q));
    setCell(row, "IOState", QStringLiteral("完好"));
    step([&] {
        setCell(row, "OutDepartMent",
                CStr(rs->FieldIndex(QStringLiteral("NewDepartMent")) >= 0 ? f("NewDepartMent") : f("UseDepartMent")));
    });
    grid_->SetRowData(row, QString::number(id));
    amount = q;
    GridRefreshRowNo(grid_);
    // Must come after the quantity and price cells are filled; it replaces the provisional
    // AmountDiff when the row can be calculated.
    CalcEquipAmount(row);
    SumPropToMain();
}

// Reads one bar code per line, with an optional quantity after the first comma: "A100,3" means
// three and "A100" means one. A quantity that is not a number ends the reading, and the lines
// handled before it stay on the sheet.
bool SubRecordPage::InsertSBByBarCode(const QString& text) {
    return Trap(host_->Who(), "InsertSBByBarCode", false, [&] {
        for (const QString& line : text.split(QStringLiteral("\r\n"))) {
            QString code = line;
            double amount = 1;
            const qsizetype comma = line.indexOf(u',');
            if (comma >= 0) {
                code = line.left(comma);
                const QString q = Trim(line.mid(comma + 1));
                if (!IsNumeric(q)) Err::Raise(13, QStringLiteral("数量不是数字：") + line);
                amount = Val(q);
            }
            // An empty line is no bar code: nothing on the sheet or in the register is meant by it.
            if (Trim(code).isEmpty()) continue;
            InsertSBBarCodeEx(code, amount);
        }
        return true;
    });
}

void SubRecordPage::InsertSBBarCodeEx(const QString& barCode, double& amount) {
    try {
        const int bc = col("BarCode");
        // A code already on the sheet gets its quantity replaced, not added to.
        const int row = bc >= 0 ? grid_->FindRow(barCode, grid_->FixedRows(), bc, true) : -1;
        if (row >= 0) {
            setCell(row, "AmountEx", PropNum(amount));
            // The caller's amount becomes the difference from the recorded quantity: 12 scanned
            // against 10 leaves 2.
            amount -= num(row, "Amount");
            setCell(row, "AmountDiff", PropNum(amount));
            CalcEquipAmount(row);
            return;
        }
        RecordsetPtr rs = db()->OpenRsParams(QStringLiteral("Select * From EquipMent Where BarCode=?"), {barCode});
        // An unknown bar code or a refused query adds nothing, because the callee turns away an
        // empty or missing recordset.
        InsertEquipToProp(rs.get(), amount);
    } catch (...) {
        Err::Clear();
    }
}

void SubRecordPage::AutoEquipPD() {
    TrapVoid(host_->Who(), "AutoEquipPD", [&] {
        if (!host_->HasField(QStringLiteral("DepartMent"))) {
            MsgBox(QStringLiteral("无部门设置字段，无法自动盘点！"));
            return;
        }
        const QString dept = Trim(host_->FieldText(QStringLiteral("DepartMent")));
        // The alias supplies the asset's ID under the ObjID key, by which the lines refer to their
        // asset.
        RecordsetPtr rs = db()->OpenRsParams(
            QStringLiteral("Select *, ID AS ObjID From v_EquipMent Where UseDepartment=? Order By ID"), {dept});
        // A refused query is only logged, and the lines already in the grid stay.
        if (!rs) {
            WriteErrLog(QStringLiteral("mdlGridEx"), QStringLiteral("LoadGridBySQL"), QString(),
                        QStringLiteral("[数据库应该升级]") + db()->ErrText());
            return;
        }
        LoadGridByRs(grid_, rs.get(), true);
        GridRefreshRowNo(grid_);
    });
}

bool SubRecordPage::InsertRelOrderInfo(GridModel* source) {
    if (!source) return false;
    return Trap(host_->Who(), "InsertRelOrderInfo", false, [&] {
        const QList<int> rows = source->SelectedRowsInOrder();
        const int n = int(rows.size());
        if (n < 1) return false;
        const int srcId = source->ColIndex(QStringLiteral("ID"));
        // Runs from the last selected row to the first, so the lines are added in the reverse of
        // the selection order.
        for (int i = n - 1; i >= 0; --i) {
            const int r = grid_->AddItem(QString());
            for (int c = source->FixedCols(); c < source->Cols(); ++c) {
                const int dc = grid_->ColIndex(source->ColKey(c));
                if (dc > 0) grid_->SetTextMatrix(r, dc, source->TextMatrix(rows[i], c));
            }
            // A plan or record lists its asset's code, name and model as EquipCode …: the line's own columns.
            for (int c = source->FixedCols(); c < source->Cols(); ++c) {
                const QString key = source->ColKey(c);
                if (!key.startsWith(QLatin1String("Equip"), Qt::CaseInsensitive)) continue;
                // EquipCode without its first five letters is Code. Only an empty cell is filled,
                // so a source column named Code itself goes first.
                const int dc = grid_->ColIndex(key.mid(5));
                if (dc > 0 && grid_->TextMatrix(r, dc).isEmpty()) grid_->SetTextMatrix(r, dc, source->TextMatrix(rows[i], c));
            }
            // Has to follow the copying, which may have put the source row's ID here; that ID
            // belongs in RelID, which is 0 when the source has no ID column.
            setCell(r, "ID", QStringLiteral("0"));
            setCell(r, "RelID", QString::number(srcId > 0 ? long(Round(Val(source->TextMatrix(rows[i], srcId)))) : 0));
        }
        GridRefreshRowNo(grid_);
        MsgBox(QStringLiteral("成功导入") + QString::number(n) + QStringLiteral("条记录!"), vbInformation);
        return true;
    });
}

// True says that the command belongs to this page, whether or not it changed anything; false
// leaves it to the caller.
bool SubRecordPage::ContextCommand(long id) {
    switch (id) {
    case 1126: DelProp(); return true;
    case -4: AutoEquipPD(); return true;
    default: return false;
    }
}
