// Showing a voucher in the voucher window: the generated header, the number, dates, people and state
// labels, the lines; and the toolbar and lock state that follow from them.
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>

#include <vector>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "hotel/HotelStoredRef.h"
#include "hotel/clsHotel.h"
#include "grid/mdlGridEx.h"
#include "input/ControlItem.h"
#include "input/mdlControl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/RowNumberWidth.h"
#include "platform/ui/grid/GridView.h"
#include "services/mdlJxc_Anti.h"
#include "services/clsOrder.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"
#include "vouchers/OrderWindowRules.h"
#include "vouchers/dlgOrder.h"
#include "vouchers/mdlJxc_Controls.h"

// Builds the generated header fields from the system database, then fills them, the fixed labels
// and the line grid from one clsOrder, and sets what can be edited. LoadUIFromOrder drives the
// display: it unlocks, writes the labels, locks again if the state asks for it, keeps a copy in
// mcOrderOld and then has LoadProp read the lines from the account database. LoadProp also sets
// mlngPropType, which LoadOrderDetail reads to choose what the side grid shows. mCtrlItems is
// shared by these steps and may be null, so the fields have to be generated before a voucher is
// loaded into them.
void dlgOrder::InitDynamicControl() {
    try {
        if (mCtrlItems) mCtrlItems->Clear();
        RecordsetPtr rs = gDbSys ? gDbSys->OpenRs(QStringLiteral("Select * From OrderListField  Where ObjID=") +
                                                  QString::number(mlngID) + QStringLiteral(" Order By Row,Col"))
                                 : nullptr;
        if (!rs) Err::Raise(3704, gDbSys ? gDbSys->ErrText() : QStringLiteral("no system database"));
        // A window type with no field rows gets no new set: mCtrlItems stays null, or stays the
        // old set just emptied, which is why ShowOrderState tests the pointer.
        if (rs->Eof()) return;
        mCtrlItems = std::make_unique<ControlItems>();
        mCtrlItems->SetListener(this);
        mCtrlItems->SetForm(this, frameLine);
        mCtrlItems->SetRemarkTextBox(this, 3);
        InitControls(*mCtrlItems, rs.get());
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        WriteErrLog(WhoOf(this), QStringLiteral("InitDynamicControl"), QString(), e.Description);
        Err::Clear();
    }
}

// The result is false on both paths, so it says nothing about success. Most steps work on the
// order passed in, but the ID, the kept copy and the stored print prefer mcOrder when it is set,
// so a caller showing another order should set mcOrder first.
bool dlgOrder::LoadUIFromOrder(std::shared_ptr<clsOrder>& cOrder) {
    if (!cOrder) return false;
    clsOrder& o = *cOrder;
    // This writes today's date into the caller's own order, not just the text box, and gives CDate
    // below a real date to convert.
    if (!IsDate(o.BillDate)) o.BillDate = Now().toString(QStringLiteral("yyyy-MM-dd"));
    Button(0, QStringLiteral("Delete"))->setEnabled(true);
    txtCode->setText(o.Code);
    txtBillMan->setText(o.BillMan);
    txtBillDate->setText(o.BillDate);
    txtAuthMan->setText(o.AuthMan);
    txtAuthDate->setText(o.AuthDate);
    dtpDate->setDate(CDate(o.BillDate).date());
    // Drops the red left by the voucher shown before; it is put back further down only if this
    // one's labels ask for it.
    lblFlag->setStyleSheet(QString());
    // Unlocking comes first because the lock of the previous voucher would otherwise carry over.
    // The labels can only add a lock afterwards, and see mode 1 stays locked even through this
    // call.
    ShowOrderState(false);
    mlngOrderID = mcOrder ? mcOrder->ID : o.ID;

    const OrderLabels l = OrderStateLabels(o);
    lblFlag->setText(l.Flag);
    // For any CheckFlag other than 1 the audit date written above is taken out of its box again;
    // the order keeps its own value.
    if (o.CheckFlag != 1) {
        if (!l.FlagVisible) lblFlag->hide();
        txtAuthDate->clear();
    }
    Button(0, QStringLiteral("Audit"))->setText(l.AuditShowsUnAudit ? UnAuditText : AuditText);
    if (l.FlagRed) lblFlag->setStyleSheet(QStringLiteral("color: red"));
    ShowSFKLabel(o);
    if (l.Lock) ShowOrderState(true);
    lblFlagF->setText(l.FlagF);

    // A separate copy, taken before the controls and lines are loaded, so that later changes to
    // the live order do not reach it.
    mcOrderOld = std::make_shared<clsOrder>(mcOrder ? mcOrder->Clone() : o.Clone());
    RereadStoredPrint();
    LoadOrderToControls(mCtrlItems.get(), &o);
    LoadProp(o, grdPage->grid());
    LoadAttachments();
    return false;
}

// Names the stored rows that stand for this voucher: the header by ID and, if the window has a
// line table, its lines by BillCode. Hotel mode is settled first and uses none of the fields
// below. With no mcOrder the ID is 0, which RereadStoredPrint takes as nothing stored.
StoredRowRef dlgOrder::StoredRef() const {
    if (mbHotel) return HotelStoredRef(mcHotelSrc ? mcHotelSrc->BillCode : QString(), hotelSettlesAgain());
    StoredRowRef ref;
    ref.Table = mstrTable;
    ref.ID = mcOrder ? mcOrder->ID : 0;
    if (mlngGridTypeC > 0 && !mstrTableC.isEmpty()) {
        ref.LineTable = mstrTableC;
        ref.LineKey = QStringLiteral("BillCode");
        ref.LineValue = mcOrder ? mcOrder->Code : QString();
    }
    return ref;
}

void dlgOrder::RereadStoredPrint() {
    const StoredRowRef ref = StoredRef();
    // Replaced on every call: an order with ID 0, or no open account database, resets the print to
    // an empty one instead of keeping the last voucher's.
    mStoredPrint = ref.ID != 0 && gDbData ? TakeStoredPrint(*gDbData, ref) : StoredPrint{};
}

// Works the labels out again from the order, so it can be called without the rest of the display
// being redone. The style is written in both cases, or a red label would stay red.
void dlgOrder::ShowSFKLabel(const clsOrder& o) {
    const OrderLabels l = OrderStateLabels(o);
    lblSFK->setVisible(l.SFKVisible);
    lblSFK->setText(l.SFK);
    lblSFK->setStyleSheet(l.SFKRed ? QStringLiteral("color: red") : QString());
}

// Reads the lines by voucher number and turns them into grid rows in a way that depends on the
// range mlngOrderType falls in: goods lines in batches, fee lines cell by cell, and above 5100 no
// lines at all. A VbError is logged and not passed on, so the caller cannot tell a failed load
// from an empty voucher.
void dlgOrder::LoadProp(clsOrder& cOrder, GridModel* grid) {
    SetProgressOn(QStringLiteral("开始加载商品资料"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Qt stacks override cursors, so the one set above needs exactly one restore; each way out of
    // the method goes through here for that.
    auto finish = [&] {
        QApplication::restoreOverrideCursor();
        SetProgressOff();
    };
    try {
        if (mstrTableC.isEmpty()) {
            finish();
            return;
        }
        // Old lines go before the query runs, so a failed query leaves an empty grid, not another
        // voucher's lines. Without a line table the grid is not touched.
        grid->SetRows(grid->FixedRows());
        const QString code = cOrder.Code;
        // The number is bound: a quote in it is part of the number.
        const QString sql = mlngOrderType == 57
                                ? QStringLiteral("Select * From ") + mstrTableC +
                                      QStringLiteral("  Where BillCode = ? And IOType<0 Order By OrderNo")
                                : QStringLiteral("Select * From ") + mstrTableC +
                                      QStringLiteral("  Where BillCode = ? Order By OrderNo ");
        RecordsetPtr rs = gDbData ? gDbData->OpenRsParams(sql, {code}) : nullptr;
        if (!rs) Err::Raise(3704, gDbData ? gDbData->ErrText() : QStringLiteral("no account set"));
        // RecordCount can be zero or negative when there are no rows or the count is not known; n
        // is at least 1 because the progress sum divides by it.
        const long n = rs->RecordCount() > 0 ? rs->RecordCount() : 1;
        const long t = mlngOrderType;
        // Goods lines go into the grid a batch at a time: the grid's columns are looked up once a batch,
        // not once a line, and the rows are added at once. The bar moves after each batch.
        std::vector<std::shared_ptr<clsMtl>> batch;
        auto flush = [&](bool progress) {
            // The call after each loop may find nothing left, as with 512 lines, which fill
            // exactly two batches.
            if (batch.empty()) return;
            const int first = grid->Rows();
            UpdateMtlsToGrid(grid, batch, first, true);
            batch.clear();
            const int last = grid->Rows() - 1;
            // Column 0 fits the row index as well as the line number.
            GridFitRowNumber(grid, last);
            // With one fixed row, last equals the lines loaded so far: for 600 records the bar
            // goes to 42 after 256, 85 after 512 and 100 at the end.
            if (progress) SetProgressValue(int(last * 100 / n));
        };
        constexpr size_t kBatch = 256;
        if (t < 20) {
            for (; !rs->Eof(); rs->MoveNext()) {
                auto line = std::make_shared<clsMtl>();
                line->BillCode = code;
                line->Serial(true, rs.get());
                batch.push_back(std::move(line));
                if (batch.size() == kBatch) flush(false);
            }
            flush(false);
            mlngPropType = 1;
        } else if ((t >= 21 && t <= 59) || (t >= 4701 && t <= 5099)) {
            // Field positions are looked up once here, not by name for every record.
            const int zz = rs->FieldIndex(QStringLiteral("IsZZCX"));
            const int relDate = rs->FieldIndex(QStringLiteral("RelBillDate"));
            const int relType = rs->FieldIndex(QStringLiteral("RelOrderType"));
            for (; !rs->Eof(); rs->MoveNext()) {
                // A record flagged 1 belongs to the header and gets no grid row. An empty flag
                // counts as 0 and makes an ordinary line.
                if (long(Round(Val(rs->Fields(zz)))) == 1) {
                    // The header it fills sees the lines before it in the grid.
                    flush(true);
                    SerailMtl(cOrder, true);
                    continue;
                }
                auto line = std::make_shared<clsMtl>();
                line->Serial(true, rs.get());
                // Set after Serial, so the number the query asked for stands whatever the record
                // put there.
                line->BillCode = code;
                line->RelBillDate = CStr(rs->Fields(relDate));
                line->RelOrderType = long(Round(Val(rs->Fields(relType))));
                // Stored and not edited since: only a few of its cells open until one is edited.
                line->IsSaved = true;
                batch.push_back(std::move(line));
                if (batch.size() == kBatch) flush(true);
            }
            flush(true);
            mlngPropType = 1;
        } else if (t >= 61 && t <= 4699) {
            for (; !rs->Eof(); rs->MoveNext()) {
                const int r = grid->AddItem();
                grid->SetTextMatrix(r, 0, QString::number(r));
                GridFitRowNumber(grid, r);
                for (int c = grid->FixedCols(); c < grid->Cols(); ++c) {
                    const QString key = grid->ColKey(c);
                    // Only columns whose key is also a field of the record are filled; the others
                    // stay blank.
                    if (!key.isEmpty() && rs->FieldIndex(key) >= 0) grid->SetTextMatrix(r, c, CStr(rs->Fields(key)));
                }
                auto fee = std::make_shared<clsFee>();
                fee->BillCode = code;
                fee->RelOrderType = long(Round(Val(rs->Fields(QStringLiteral("RelOrderType")))));
                // The fee is read back from the row, so the cells must be filled first. Its ID
                // comes from the grid too, and is set only if the grid has an ID column.
                GetFeeFromGridByRow(grid, r, *fee);
                const int idCol = grid->ColIndex(QStringLiteral("ID"));
                if (idCol >= 0) fee->ID = long(Round(Val(grid->TextMatrix(r, idCol))));
                grid->SetRowData(r, QVariant::fromValue(fee));
            }
            mlngPropType = 2;
        } else if (t > 5100) {
            mlngPropType = 4;
        }
        rs->Close();
        GridSumToFooter(grid, grdSum->grid());
        // Has to follow the branches above, since it depends on the mlngPropType they set.
        LoadOrderDetail(cOrder);
        finish();
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        WriteErrLog(WhoOf(this), QStringLiteral("LoadProp"), QStringLiteral("cOrder"), e.Description);
        Err::Clear();
        finish();
    }
}

void dlgOrder::LoadOrderDetail(const clsOrder& cOrder) {
    // The side grid holds the codes or approval steps of the voucher shown, never those of the one shown
    // before: a save stores the grid's codes under the voucher's number.
    GridModel* d = grdDetail->grid();
    // Approval steps are tested first, so a side grid of type 92 never shows codes. For goods
    // vouchers outside bar code mode 1 the grid is emptied; for other kinds it is left as it is.
    if (mlngGridTypeD == 92) {
        LoadOrderAuth(d, mlngGridType, cOrder);
    } else if (mlngPropType == 1) {
        if (mlngBarCodeMode == 1) LoadDetail(d, cOrder);
        else d->SetRows(d->FixedRows());
    }
}

// Moves values between the controls and the current record: to the controls if bLoad is true, to
// the record if not. Saving only sets fields, so writing the record to the database is up to the
// caller. False means no current record or a logged error, after which some fields may already
// have been moved.
bool dlgOrder::SerialOrderEx(ControlItems* items, Recordset* rs, bool bLoad) {
    try {
        if (!items || !rs || rs->Eof() || rs->Bof()) return false;
        for (ControlItem* item : *items) {
            const QString field = item->FieldName;
            if (bLoad) {
                const QString value = CStr(rs->Fields(field));
                if (item->ControlType == 0 || item->ControlType == 1) item->SetText(value);
                else if (item->ControlType == 2) item->SetValue(value);
            } else if (item->ControlType == 0 || item->ControlType == 1) {
                rs->SetField(field, item->Text());
            } else if (item->ControlType == 2) {
                rs->SetField(field, item->Value());
            }
        }
        for (long i = 0; i < items->RemarkCount(); ++i) {
            QPlainTextEdit* box = items->txtRemark(i);
            const QString tag = box ? box->property("Tag").toString() : QString();
            // A remark box is tied to its field by its Tag property; one without a tag takes no
            // part in loading or saving.
            if (tag.isEmpty()) continue;
            if (bLoad) box->setPlainText(CStr(rs->Fields(tag)));
            else rs->SetField(tag, box->toPlainText());
        }
        return true;
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        WriteErrLog(QStringLiteral("mdlControl"), QStringLiteral("SerialOrderEx"), QString(), e.Description);
        Err::Clear();
        return false;
    }
}

// Takes the present state of the buttons into a table, lets ApplyOrderToolbarRules change the
// table, then writes it back, so the rules themselves touch no widget.
void dlgOrder::UpdateToolbarState() {
    static const char* const kTopKeys[] = {"Oper", "Delete", "Edit", "Excel", "PrintPreview", "Audit", "First",
                                           "Pre",  "Next",   "Last", "sep1",  "sep2",         "Save",  "Add",
                                           "OK",   "Card"};
    QHash<QString, OrderButtonState> state;
    for (const char* k : kTopKeys) {
        const QString key = QString::fromLatin1(k);
        // A hidden action reports itself disabled: its own state is not known, so only a rule writes it.
        if (QAction* a = Button(0, key)) state.insert(key, {a->isVisible(), !a->isVisible() || a->isEnabled(), a->text()});
    }
    // Taken before the rules run and before the extra entries are added; it serves only to find
    // which buttons had their enabled state changed.
    const QHash<QString, OrderButtonState> before = state;
    if (QAction* a = MenuItem(QStringLiteral("preorder"))) state.insert(QStringLiteral("preorder"), {a->isVisible(), true, {}});
    // isHidden tells whether the bar itself was hidden; isVisible would also be false while the
    // window is not yet on screen.
    state.insert(QStringLiteral("Bar1"), {!tbrTop[1]->isHidden(), true, {}});
    // JZ is input for the rules only: the loop below skips it when writing back.
    state.insert(QStringLiteral("JZ"), {Button(1, QStringLiteral("JZ"))->isVisible(), true, {}});
    OrderToolbarInput in;
    in.HasRecord = mcOrder != nullptr;
    in.Modal = mlngModal;
    in.SeeMode = mlngSeeMode;
    in.DelState = DelState;
    in.Hotel = mbHotel;
    ApplyOrderToolbarRules(in, state);
    for (auto it = state.cbegin(); it != state.cend(); ++it) {
        if (it.key() == QLatin1String("Bar1")) {
            tbrTop[1]->setVisible(it->Visible);
        } else if (it.key() == QLatin1String("preorder")) {
            MenuItem(it.key())->setVisible(it->Visible);
        } else if (it.key() != QLatin1String("JZ")) {
            QAction* a = Button(0, it.key());
            a->setVisible(it->Visible);
            // A hidden button was entered as enabled, so it is written only if a rule turned that
            // to false; if it is still true, the action's own setting is left alone.
            if (it->Enabled != before.value(it.key()).Enabled) a->setEnabled(it->Enabled);
            a->setText(it->Caption);
        }
    }
}

void dlgOrder::ShowOrderState(bool bLock) {
    // See mode 1 overrides the argument, so no caller can unlock a window opened for viewing.
    if (mlngSeeMode == 1) bLock = true;
    if (bLock) {
        if (mCtrlItems) mCtrlItems->LockAll(true);
        grdPage->grid()->SetEditable(0);
    } else {
        if (mCtrlItems) {
            mCtrlItems->EnalbleAll(true);
            mCtrlItems->LockAll(false);
        }
        grdPage->grid()->SetEditable(2);
    }
    // Keeps the lock actually applied, see mode included, not the value that was asked for.
    headerLocked_ = bLock;
}
