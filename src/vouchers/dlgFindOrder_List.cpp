// The voucher finder: finding vouchers (the filter and the list), the generated filter fields, pick mode
// and the attachment list of the current voucher.
#include "vouchers/dlgFindOrder.h"

#include <QTimer>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>

#include "app/AppGlobals.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl_Find.h"
#include "grid/mdlGridEx.h"
#include "input/ControlItem.h"
#include "input/FieldOwner.h"
#include "input/InputWidgets.h"
#include "input/mdlControl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/CellButton.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/mdlSystem.h"
#include "services/mdlJxc.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"
#include "vouchers/dlgOrder.h"
#include "vouchers/FindOrderSql.h"

namespace {

// A list cell by column key; empty when the list has no such column.
QString findCell(const GridModel* g, int row, const QString& key) {
    const int col = g->ColIndex(key);
    return col < 0 ? QString() : g->TextMatrix(row, col);
}

// The list's one warehouse column (仓库), keyed by the incoming or the outgoing warehouse, shows for a
// kind of the other direction (a return) the warehouse its vouchers store; the audit mark shows as a tick.
void showListedFlags(GridModel* g, clsDbAdo* db, const QString& sql) {
    if (const int audit = g->ColIndex(QStringLiteral("CheckFlag")); audit >= 0) g->SetColDataType(audit, gdtBoolean);
    // The tax a voucher holds: its amount less the same before tax, as stored.
    if (const int tax = g->ColIndex(QStringLiteral("TotalCess")); tax >= 0)
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            g->SetTextMatrix(r, tax, CStr(QVariant(Round(Val(findCell(g, r, QStringLiteral("TotalPrice"))) -
                                                             Val(findCell(g, r, QStringLiteral("TotalSumHK"))),
                                                         2))));
    const int in = g->ColIndex(QStringLiteral("InCK")), out = g->ColIndex(QStringLiteral("OutCK"));
    const int code = g->ColIndex(QStringLiteral("Code"));
    // Works when exactly one of the two columns is shown. With both, each has its own cells; with
    // neither, there is nowhere to write. Code is needed to match the rows.
    if ((in < 0) == (out < 0) || code < 0 || !db) return;
    const int col = in >= 0 ? in : out;
    bool blank = false;
    // Stops at the first blank cell: one is enough to make the second query worthwhile, and a list
    // without blanks saves it.
    for (int r = g->FixedRows(); r < g->Rows() && !blank; ++r) blank = g->TextMatrix(r, col).isEmpty();
    if (!blank) return;
    const QString other = in >= 0 ? QStringLiteral("OutCK") : QStringLiteral("InCK");
    // The list's own query is wrapped as a subquery, so the other warehouse is read for just the
    // vouchers that this list finds.
    RecordsetPtr rs = db->OpenRs(QStringLiteral("Select Code, ") + other + QStringLiteral(" From (") + sql + QStringLiteral(") L"));
    // Keyed by voucher code, so the second result may come in another order than the rows. A
    // failed query leaves it empty and the cells stay blank.
    QHash<QString, QString> stored;
    for (; rs && !rs->Eof(); rs->MoveNext()) stored.insert(CStr(rs->Fields(0)), CStr(rs->Fields(1)));
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (g->TextMatrix(r, col).isEmpty()) g->SetTextMatrix(r, col, stored.value(g->TextMatrix(r, code)));
}

} // namespace

// Runs the search: kind, right, date bounds and filter become one SQL text, which is kept, loaded
// into the list and then completed with derived cells, settlement amounts and sums. Pick mode and
// the audit desk take shorter ways through it.
void dlgFindOrder::LoadRsOrderToGrid() {
    TrapVoid(WhoOf(this), "LoadRsOrderToGrid", [&] {
        // isHidden tells whether the type choice was switched off for this finder. It stays false
        // while the dialog itself is not yet shown, so a search made before showing still reads
        // the chosen type.
        if (!Frame2->isHidden()) {
            if (cmbType->currentIndex() < 0) {
                MsgBox(QStringLiteral("请选择要查找的订单类型!"), vbExclamation);
                cmbType->setFocus();
                return;
            }
            // The chosen type replaces the order type held so far; the right check, the table and
            // the filter below all depend on it.
            mlngOrderType = long(Val(cmbType->currentData()));
        }
        const long msgId = GetMsgIDByOrderType(mlngOrderType);
        // Right 1 is asked for the kind being searched and not for the finder, before a query is
        // run.
        if (CheckOperPerm(msgId, 1)) return;

        const QString start = FindStartBound(dtpStart->dateTime(), false);
        const QString end = FindEndBound(dtpEnd->dateTime(), false);
        QString sql;
        if (mlngAuthMode == 1) {
            // The audit desk's list is bounded by table and dates; the filter fields and the user
            // limit do not enter into it.
            sql = FindAuthListSql(mstrTable, start, end);
        } else {
            // Comes before GetSqlContent and the user limit, since both work with the table name.
            // Pick mode keeps the table that was set for it.
            if (mlngFindMode != 1) mstrTable = GetOrderTableName(mlngOrderType);
            // The list keeps to what navigation lets the user see.
            const QString content = GetSqlContent() + FindOrderUserLimit(mstrTable, msgId);
            // A finder with a message id lists by customer, vendor and date, which keeps the
            // vouchers of one partner together. Without an id no order is handed over.
            sql = FindOrderListSql(mstrTable, mlngOrderType, start, end, content,
                                   mlngMsgID != 0 ? QStringLiteral(" Order By CustomerCode, Customer,Vender, BillDate")
                                                  : QString());
        }
        // Kept for later use: printing runs this text again, and FollowWindow takes an empty one
        // to mean that nothing has been searched yet.
        mstrListSql = sql;
        GridModel* page = grdPage->grid();
        LoadGridBySQL(page, gDbData.get(), sql, true);
        if (mlngAuthMode != 1) showListedFlags(page, gDbData.get(), sql);
        // The settlement variants 1404 and 1405 call it with 0, other voucher lists with 1. Pick
        // mode matches neither condition.
        if ((mlngMsgID == 1404 || mlngMsgID == 1405) && mlngFindMode != 1) UpdateWSFMoney(page, 0);
        else if (mlngAuthMode != 1 && mlngFindMode != 1) UpdateWSFMoney(page, 1);
        // Summed after the cells above are filled in, so the footer counts the tax that
        // showListedFlags has just written.
        if (mlngMsgID != 0 && mlngFindMode != 1) GridSumToFooter(page, grdSum->grid());
        ShowSettleNote();
    });
}

// Hooks the finder to a voucher window, so that a save there runs the last kind of search again
// and returns to the row the user was on.
void dlgFindOrder::FollowWindow(dlgOrder* w) {
    if (!w) return;
    // A guarded pointer, because the window can call back after the finder is gone; it then reads
    // as null and the callback ends.
    QPointer<dlgFindOrder> self(this);
    w->OnStored = [self] {
        // A closed finder lists nothing until it is opened again.
        if (!self || !self->isVisible() || self->mstrListSql.isEmpty() || self->mlngFindMode == 1) return;
        GridModel* g = self->grdPage->grid();
        const int codeCol = g->ColIndex(QStringLiteral("Code"));
        // The voucher is remembered by its code before the reload, since its row number may
        // change. An invalid current row gives an empty code and nothing is selected again.
        const QString code = codeCol >= 0 && g->Row() >= g->FixedRows() && g->Row() < g->Rows() ? g->TextMatrix(g->Row(), codeCol)
                                                                                                : QString();
        self->LoadRsOrderToGrid();
        if (codeCol < 0 || code.isEmpty()) return;
        // The first row with the code becomes current. If the saved voucher no longer fits the
        // filter there is no match, and the row stays where the reload put it.
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, codeCol) == code) {
                g->SetRow(r);
                break;
            }
    };
}

// Collects the state of the fixed and the generated filter fields into plain values, and leaves
// building the condition to FindOrderSqlContent.
QString dlgFindOrder::GetSqlContent() {
    FindFixedFilter fixed;
    fixed.AuditIndex = cmbAutdit->currentIndex();
    fixed.Maker = cmbUserID->currentText();
    fixed.Code = txtCode->text();
    // The tick counts while the box is offered: a box hidden for this variant may still be ticked
    // and must not narrow the list.
    fixed.OpenOnly = chkShowWSF->isChecked() && !chkShowWSF->isHidden();
    fixed.Voided = chkShowDel->isChecked();
    QList<FindFilterField> fields;
    if (mbShowFilter && mCtrlItems)
        for (ControlItem* item : *mCtrlItems) {
            FindFilterField f;
            f.FieldName = item->FieldName;
            f.ControlType = item->ControlType;
            f.Text = item->Text();
            // A text typed into a combo box has no list entry behind it. HasSelection lets the
            // condition tell it from a picked entry, whose stored value goes along as ItemData.
            if (item->cmbBox && item->cmbBox->currentIndex() >= 0) {
                f.HasSelection = true;
                f.ItemData = item->cmbBox->currentData();
            }
            fields << f;
        }
    return FindOrderSqlContent(fixed, mstrTable, mbShowFilter, fields);
}

// Builds the extra filter fields of the present voucher kind from their description in the system
// database. It has to run again when the kind changes, as the fields are found by mlngOrderType.
void dlgFindOrder::InitDynamicControl() {
    TrapVoid(WhoOf(this), "InitDynamicControl", [&] {
        // The former kind's fields go first, so they are gone even when the filter is off or the
        // new kind has none.
        if (mCtrlItems) mCtrlItems->Clear();
        frameLine->setVisible(mbShowFilter);
        if (!mbShowFilter) return;
        RecordsetPtr rs = gDbSys ? gDbSys->OpenRs(QStringLiteral("Select * From OrderListField  Where ObjID=") +
                                                  QString::number(mlngOrderType) + QStringLiteral(" Order By Row,Col"))
                                 : nullptr;
        // No recordset means the query failed or there is no system database, and that is raised.
        // An empty one just means a kind without extra fields.
        if (!rs) Err::Raise(3704, gDbSys ? gDbSys->ErrText() : QStringLiteral("no system database"));
        if (rs->Eof()) return;
        // The new collection replaces the old one and gets its listener, its form and its remark
        // box before InitControls fills it from the rows.
        mCtrlItems = std::make_unique<ControlItems>();
        mCtrlItems->SetListener(this);
        mCtrlItems->SetForm(this, frameLine);
        mCtrlItems->SetRemarkTextBox(this, 3);
        InitControls(*mCtrlItems, rs.get());
    });
}

// Shows the attachments of one voucher. The layout is set before the rows are loaded, and ObjID
// holds the id of the voucher they belong to.
void dlgFindOrder::LoadProp(long lngID) {
    TrapVoid(WhoOf(this), "LoadProp", [&] {
        GridModel* g = grdProp->grid();
        InitGridByType(g, mlngGridTypeFJ, true);
        LoadGridBySQL(g, gDbData.get(),
                      QStringLiteral("Select * From  ") + mstrTable + QStringLiteral("FJ  Where ObjID=") +
                          QString::number(lngID) + QStringLiteral(" Order By ID"),
                      true);
    });
}

// Follows the current row and makes its record the one the attachment commands act on.
void dlgFindOrder::grdPage_AfterRowColChange(int oldRow, int oldCol, int newRow, int) {
    TrapVoid(WhoOf(this), "grdPage_AfterRowColChange", [&] {
        // Moving between columns of the same row changes no voucher, so the attachments are not
        // queried again.
        if (oldRow == newRow) return;
        GridModel* g = grdPage->grid();
        // The button picture an edit of the price cell left there.
        if (oldRow >= g->FixedRows() && oldCol >= 0 && oldCol < g->Cols() &&
            g->ColKey(oldCol).compare(QLatin1String("Price"), Qt::CaseInsensitive) == 0)
            SetCellButtonPicture(g, oldRow, oldCol, QPixmap());
        // Goods lists may lack an ID column, and heading rows have no record; in both cases the
        // current voucher stays as it was.
        if (g->ColIndex(QStringLiteral("ID")) < 0 || newRow < g->FixedRows()) return;
        // An empty id cell reads as 0, which becomes the current id but loads no attachments.
        mlngCurID = long(Val(findCell(g, newRow, QStringLiteral("ID"))));
        // An audit row carries its file itself: the desk has no attachment table.
        if (mlngCurID > 0 && mlngAuthMode != 1) LoadProp(mlngCurID);
    });
}

namespace {

// The goods line of a pick row: the goods record by its code at the row's price, and the row's quantity
// when asked; none when the price is no number or the goods is not in the catalogue (the user is told).
std::shared_ptr<clsMtl> findPickLine(const GridModel* g, int row, bool withAmount) {
    const QString price = findCell(g, row, QStringLiteral("Price")).trimmed();
    const QString code = findCell(g, row, QStringLiteral("CLCode"));
    // Tested before Val is used below: Val would turn text into 0 and insert the goods at no
    // price.
    if (price.isEmpty() || !IsNumeric(price)) {
        MsgBox(QStringLiteral("商品") + code + QStringLiteral("的单价不是数字，未插入。"), vbExclamation);
        return nullptr;
    }
    std::shared_ptr<clsMtl> m = GetMtlByField(code, 2, QString(), QStringLiteral("Code"));
    // Goods gone from the catalogue would make a line without goods.
    if (!m || m->Code.isEmpty()) {
        MsgBox(QStringLiteral("商品") + code + QStringLiteral("不存在，未插入。"), vbExclamation);
        return nullptr;
    }
    // The price shown in the row replaces the one from the catalogue, because the user picks the
    // goods at that earlier price.
    m->SalePrice = Val(price);
    // Without the flag the quantity stays as the goods record came.
    if (withAmount) m->SetAmount(Val(findCell(g, row, QStringLiteral("Amount"))));
    return m;
}

} // namespace

// In pick mode a double click hands the row's goods to the entry window; elsewhere it opens the
// voucher.
void dlgFindOrder::grdPage_DblClick() {
    TrapVoid(WhoOf(this), "grdPage_DblClick", [&] {
        GridModel* g = grdPage->grid();
        if (mlngFindMode == 1) {
            const int row = g->Row();
            EntryPickOwner* owner = PickTarget();
            if (row < g->FixedRows() || row >= g->Rows() || !owner) return;
            // InsertMtl gets a bare pointer; the shared pointer keeps the goods alive during the
            // call. The quantity is left out, unlike in InsertSelMtl.
            if (std::shared_ptr<clsMtl> m = findPickLine(g, row, false)) owner->InsertMtl(m.get(), false);
            return;
        }
        // In the settlement columns SFKFlag and BCSFMoney a double click belongs to the cell, so
        // it must not open the voucher as well.
        const QString key = g->ColKey(g->Col());
        if (key.compare(QLatin1String("SFKFlag"), Qt::CaseInsensitive) == 0 ||
            key.compare(QLatin1String("BCSFMoney"), Qt::CaseInsensitive) == 0)
            return;
        ProcSeeOrder();
        // Set after the voucher opened (its loading lets events through): the list's edit follows at once.
        mbOpenedByDblClick = true;
        // A delay of 0 clears the mark on the next turn of the event loop, after the edit that
        // this double click causes. With the finder as context the call is dropped if the finder
        // is destroyed first.
        QTimer::singleShot(0, this, [this] { mbOpenedByDblClick = false; });
    });
}

// Takes over the selected goods in order, with their quantities. A row that findPickLine refuses
// is left out after its message, and the rest go on.
void dlgFindOrder::InsertSelMtl() {
    if (mlngFindMode != 1) return;
    TrapVoid(WhoOf(this), "InsertSelMtl", [&] {
        GridModel* g = grdPage->grid();
        for (int row : g->SelectedRowsInOrder()) {
            // Asked again for each row, since inserting or a message box can let the entry window
            // close in between; the loop then ends.
            EntryPickOwner* owner = PickTarget();
            if (!owner) return;
            if (row < g->FixedRows()) continue;
            if (std::shared_ptr<clsMtl> m = findPickLine(g, row, true)) owner->InsertMtl(m.get(), false);
        }
    });
}

// Opens the picker that fits the field. The key is noted before the picker opens, because
// SetControlText finds the field to fill by it.
void dlgFindOrder::CtrlItems_Click(ControlItem* item) {
    TrapVoid(WhoOf(this), "mCtrlItems_Click", [&] {
        // Fields of another control type have no picker behind them.
        if (!item || item->ControlType != 4) return;
        const QString key = item->FieldName.toLower();
        FieldPickerEntries& p = FieldPickers();
        if (key == QLatin1String("vender")) {
            mstrPickKey = QStringLiteral("Vender");
            if (p.ShowVenderList) p.ShowVenderList(this, 0, QString());
        } else if (key == QLatin1String("customer")) {
            mstrPickKey = QStringLiteral("Customer");
            // In edition 22 the customer list opens limited to 会员; elsewhere it gets an empty
            // limit.
            if (p.ShowCustomerList) p.ShowCustomerList(this, 0, SoftID == 22 ? QStringLiteral("会员") : QString());
        } else if (key == QLatin1String("clcode")) {
            mstrPickKey = QStringLiteral("clcode");
            if (p.ShowGoodsForField) p.ShowGoodsForField(this);
        }
    });
}

// The choices of a field are filled when it is entered, so building the filter does not have to
// load the lists of fields nobody uses.
void dlgFindOrder::CtrlItems_GotFocus(ControlItem* item) {
    ResumeNext([&] {
        if (mCtrlItems && item) FillCtrlListOnFocus(mCtrlItems.get(), item, 0);
    });
}
