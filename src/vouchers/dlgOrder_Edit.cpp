// Cell edits of the voucher window's line grid: which cells open (grdPage_BeforeEdit) and what an
// edited cell does to its line and the voucher (grdPage_ValidateEdit), by line kind; the fee-row reader.
#include <QLineEdit>

#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "goods/mdlMtl_Find.h"
#include "grid/mdlGridEx.h"
#include "hotel/clsHotel.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/NotBuilt.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/SysLog.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "util/Err.h"
#include "util/vb.h"
#include "app/AppGlobals.h"
#include "app/StartLists.h"
#include "input/FieldOwner.h"
#include "vouchers/OrderLineRules.h"
#include "vouchers/dlgOrder.h"
#include "vouchers/mdlJxc_Fee.h"

// Gives null for a row outside the grid and for a row that holds no fee record, so callers must
// test the result. The pointer is shared with the row: writing through it changes the row's own
// record even before SetRowData is called.
std::shared_ptr<clsFee> GetRowFee(const GridModel& grid, int row) {
    if (row < 0 || row >= grid.Rows()) return nullptr;
    return grid.RowData(row).value<std::shared_ptr<clsFee>>();
}

namespace {

// The row's goods line record, made from its cells when the row holds none yet.
std::shared_ptr<clsMtl> orderRowMtl(GridModel& g, int row) {
    // The new record is attached to the row at once, so the next call finds the same one and edits
    // add up in it. Callers can use the result without a null test.
    std::shared_ptr<clsMtl> m = GetRowMtl(g, row);
    if (!m) {
        m = std::make_shared<clsMtl>();
        UpdateGridRowToMtl(&g, row, *m);
        SetRowMtl(g, row, m);
    }
    return m;
}

// The data value of the list entry chosen in the column, as a whole number.
long orderListValue(const GridModel& g, int col, const QString& text) {
    // In a translated list the entry shows one text and stands for another value, so the typed
    // text is looked up first. In a plain list the text itself is read as the number.
    const GridComboList list = GridComboList::Parse(g.ColComboList(col));
    return long(Round(Val(list.translated ? list.ValueOf(text) : text)));
}

// What the fee line may settle now: the referenced voucher's open amount as it stands, not as it stood
// when the line was filled, less what the voucher's other lines settle of it.
double feeStillOpen(const GridModel& g, int row, const clsFee& fee, const QString& ownCode, long ownType) {
    // Example: the voucher has 100 open and another line here already settles 30 of it, so this
    // line may settle 70. The line's own amount is not taken off, since it is the one being
    // replaced.
    double open = FeeOpenNow(fee.RelBillCode, fee.RelOrderType, ownCode, ownType, fee.WSFMoney);
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        if (r == row) continue;
        // Both the code and the order type must match, as one code may stand for vouchers of
        // different types. Rows without a fee record are passed over.
        const std::shared_ptr<clsFee> other = GetRowFee(g, r);
        if (other && other->RelBillCode == fee.RelBillCode && other->RelOrderType == fee.RelOrderType) open -= other->BCSFMoney;
    }
    // Rounding takes away the remains of binary subtraction. 0.3 - 0.1 comes out just below 0.2,
    // and without it a typed 0.2 would count as more than what is open.
    return Round(open, int(MoneyLen));
}

// A discount is a share of the price, 0 to 1. A number above 1 up to 100 is most likely a percentage: asked
// whether it is meant as one (agio takes the share); anything else is refused. False when the edit ends.
bool OrderAgioAccepted(double& agio) {
    // 0.95 passes unchanged, and so does 1, which is read as the full price and not as one
    // percent. 95 becomes 0.95 after a yes, while 120 and -0.1 are refused. On a refusal agio
    // keeps the typed number.
    if (agio >= 0 && agio <= 1) return true;
    const QString typed = OrderNumberText(agio);
    if (agio > 1 && agio <= 100) {
        const double share = agio / 100;
        // Said as the share it becomes: "0.95折" would read as a tenth of a 折.
        if (MsgBox(QStringLiteral("折扣应在0到1之间，您输入的是") + typed + QStringLiteral("，是否按") + typed +
                       QStringLiteral("%（即价格×") + OrderNumberText(share) + QStringLiteral("）计算？"),
                   vbYesNo | vbQuestion) != vbYes)
            return false;
        agio = share;
        return true;
    }
    MsgBox(QStringLiteral("折扣应在0到1之间，不能是") + typed + QStringLiteral("！"), vbExclamation);
    return false;
}

} // namespace

// The key that the edit rules go by, which for goods lines can differ from the column's own key.
// OrderGoodsKey is also told whether the grid has a CLCode column. Cells must still be addressed
// by col, since the returned key need not name a column.
QString dlgOrder::lineKey(const GridModel& g, int col) const {
    const QString key = g.ColKey(col);
    // Hotel bills key rooms and dishes by `Code` too and pick them through their own choosers.
    if (mlngPropType != 1 || mbHotel) return key;
    return OrderGoodsKey(key, g.ColIndex(QStringLiteral("CLCode")) >= 0);
}

// Decides whether a cell opens at all; what was typed is judged later in grdPage_ValidateEdit.
// Setting cancel keeps the cell closed.
void dlgOrder::grdPage_BeforeEdit(int row, int col, bool& cancel) {
    try {
        GridModel& g = *grdPage->grid();
        const QString key = g.ColKey(col);
        std::shared_ptr<clsMtl> m;
        // Opening a goods cell is enough to give the row its record, because the rule looks at the
        // line as well as the column. For the other line kinds the rule gets a null record.
        if (mlngPropType == 1) m = orderRowMtl(g, row);
        bool button = false;
        // A refused cell never gets the button. The present list is compared first, so a column
        // that already has its button is not set again.
        if (!OrderCellEditable(mlngPropType, m.get(), key, &button)) cancel = true;
        // Subjects and memos of accounting lines are picked through the cell's button.
        else if (button && g.ColComboList(col) != QLatin1String("...")) g.SetColComboList(col, QStringLiteral("..."));
    } catch (const VbError& e) {
        // An error is logged and goes no further, so it does not reach the grid. cancel stays as
        // it was when the error came up.
        Err::Set(e.Number, e.Description);
        WriteErrLog(WhoOf(this), QStringLiteral("grdPage_BeforeEdit"), QString(), e.Description);
        Err::Clear();
    }
}

// The typed text is worked on in the local copy edit: chosen or checked first, then stored by line
// kind in the row's record, in the cell or in both, after which totals are recounted where the
// kind has them. Setting cancel refuses the edit. A plain return without it ends the edit with
// whatever was done up to there, and mbChanged is set just on the paths that reach their end.
void dlgOrder::grdPage_ValidateEdit(int row, int col, bool& cancel) {
    GridModel& g = *grdPage->grid();
    try {
        const QString key = lineKey(g, col);
        const QString cellText = g.TextMatrix(row, col);
        QString edit = g.EditText();
        // This list entry is a command and not a value, so it must be replaced before the checks
        // and the branches below could store it as the cell's text.
        if (edit.trimmed() == QStringLiteral("编辑...")) {
            // The list's own category dialog as a chooser: its current entry's name, or nothing.
            edit.clear();
            std::unique_ptr<ICategoryChooser> box;
            if (FieldPickers().NewCategoryChooser) box = FieldPickers().NewCategoryChooser();
            if (!box) {
                ShowNotBuilt(QStringLiteral("类别设置"));
            } else {
                // The chooser is opened on the list belonging to this column: the id found for the
                // key, followed by the letter K.
                box->Init(QString::number(GetIDByCode(key, QStringLiteral("Pub_TypeList"))) + u'K', gDbData.get(),
                          QStringLiteral("Pub_TypeDetail"), false);
                box->SetParentInfo(this, nullptr);
                if (box->ShowModal() == 1) edit = box->GridValue(QStringLiteral("Name")).toString();
            }
            // edit is a copy, so a change to it reaches the grid only through SetEditText. The
            // same holds for the calls at the end of the branches below.
            g.SetEditText(edit);
        }
        // A number cell takes what its column holds as typed; the rest is refused where it was typed.
        if (edit != cellText) {
            if (const QString fault = OrderCellFault(mlngPropType, mlngOrderType, key, edit); !fault.isEmpty()) {
                // The message names the column by its heading in row 0, and by its key when there
                // is no fixed row or the heading is empty.
                const QString caption = g.FixedRows() > 0 ? g.TextMatrix(0, col) : key;
                MsgBox(QStringLiteral("【") + (caption.isEmpty() ? key : caption) + QStringLiteral("】") + fault, vbExclamation);
                cancel = true;
                return;
            }
        }
        // Returns the typed number and also rewrites edit to that number's text, so that the cell
        // and the record agree. Whatever needs the text as typed must read it before this is
        // called.
        auto num = [&] {
            const double v = Val(edit);
            edit = OrderNumberText(v);
            return v;
        };
        switch (mlngPropType) {
        case 1: {
            // The record is fetched before the comparison, so even an edit that changes nothing
            // leaves the row with a record.
            std::shared_ptr<clsMtl> m = orderRowMtl(g, row);
            if (edit == cellText) return;
            const bool noPurchase42 = mlngOrderType != 42;
            // Notes the old and the new price on the hotel bill, for lines marked as a room. It is
            // called before num() in each price branch, so the log holds the text as the user
            // typed it.
            auto roomLog = [&] {
                if (m->IsRoom != 0 && edit != cellText && mcHotel)
                    AddLogInfo(*mcHotel, QStringLiteral("修改房价:原房价(") + cellText + QStringLiteral(") 新房价(") + edit +
                                             u')');
            };
            // With mlngInOutType 1, order type 42 excepted, the cost is the line's deal price. It
            // has to run after the new price is set, or the cost would be taken from the old one.
            auto costFollows = [&] {
                if (mlngInOutType == 1 && noPurchase42) m->CostPrice = m->CJPrice();
            };
            const QString billCode = mcOrder ? mcOrder->Code : QString();
            // Set where a goods code brings no new item into the line. The edit text is still
            // handed back, but the method then returns before the cell, the totals and mbChanged
            // are touched.
            bool ended = false;
            if (key == QLatin1String("CLCode")) {
                // Whole codes: a code that only starts like the line's is another goods item.
                edit = TypedGoodsCode(edit);
                // Typing the line's own code again must not reload the item, because that would
                // set the quantity back to 1 and lose what was entered on the line.
                if (edit == m->Code) ended = true;
                else {
                    // An existing code is taken directly. For an unknown one the pop-up list is
                    // offered, and it writes the chosen code into the variable that is passed to
                    // it.
                    if (!IsExistMtlCode(edit)) {
                        QString code = edit;
                        if (!ShowPopCodeList(&g, code, QString())) {
                            // Emptied, and said: a typing slip must not pass unseen.
                            if (!edit.trimmed().isEmpty())
                                MsgBox(QStringLiteral("商品编码[") + edit + QStringLiteral("]不存在，请重新输入！"), vbExclamation);
                            m->Code.clear();
                            edit.clear();
                            ended = true;
                        } else {
                            // The user chose the code already in the cell, so the line is kept as
                            // it stands for the same reason as above.
                            edit = code;
                            if (edit == cellText) ended = true;
                        }
                    }
                    if (!ended) {
                        // From here on m is a new record and no longer the one on the row. It is
                        // completed with the quantity and the header's values before
                        // UpdateMtlToGrid writes it to the cells; SetRowMtl further down puts it
                        // on the row once more along with the other edits.
                        m = GetMtlFromDBByCode(edit, mlngBusinessType, mcOrder ? mcOrder->Customer : QString(),
                                               QStringLiteral("Code"));
                        m->SetAmount(1);
                        HeaderToNewLine(*m);
                        UpdateMtlToGrid(&g, m, row, false);
                        CountLineBook(&g, *m, row);
                    }
                }
            } else if (key == QLatin1String("CodeEx")) m->CodeEx = edit = edit.trimmed();
            else if (key == QLatin1String("BarCode")) m->BarCode = edit = edit.trimmed();
            else if (key == QLatin1String("Amount")) {
                // Asked for order types 41 and 48 when the line comes from another voucher. With
                // 10 not yet executed, typing 12 brings the question; No refuses the edit before
                // the record is touched, and Yes lets the larger quantity through.
                if ((mlngOrderType == 41 || mlngOrderType == 48) && !m->RelBillCode.isEmpty() &&
                    Val(edit) > m->UnAmountExec &&
                    MsgBox(QStringLiteral("您输入的出库数量[") + OrderNumberText(edit) +
                               QStringLiteral("]已超出该订单的未执行数量[") + OrderNumberText(m->UnAmountExec) +
                               QStringLiteral("]您确认保存吗？"),
                           vbYesNo | vbQuestion) == vbNo) {
                    cancel = true;
                    return;
                }
                m->SetAmount(num());
                if (m->MtlType == 1) m->StopJS = 1;
                m->CalcFJAmount();
                // On a count the quantity is the difference to the book: what was counted follows it.
                if (const int qm = g.ColIndex(QStringLiteral("QMAmount")), pd = g.ColIndex(QStringLiteral("PDAmount"));
                    (mlngOrderType == 54 || mlngOrderType == 56) && qm > 0 && pd > 0) {
                    // Example: book 10 and a difference of -3 give 7 counted. The PDAmount branch
                    // below does the reverse, so the two cells stay in step whichever is typed.
                    m->PDAmount = Val(g.TextMatrix(row, qm)) + m->Amount();
                    g.SetTextMatrix(row, pd, OrderNumberText(m->PDAmount));
                }
            } else if (key == QLatin1String("UBAmount")) {
                m->SetUBAmount(num());
                m->CalcSumAmount();
            } else if (key == QLatin1String("UAmount1")) {
                m->SetUAmount1(num());
                m->CalcSumAmount();
            } else if (key == QLatin1String("UAmount2")) {
                m->SetUAmount2(num());
            } else if (key == QLatin1String("AmountExec")) {
            } else if (key == QLatin1String("PDAmount")) {
                const int qm = g.ColIndex(QStringLiteral("QMAmount"));
                // Without a book quantity column there is nothing to measure the count against, so
                // the record's quantity is left alone. With book 10, a count of 7 sets the
                // quantity to 7 - 10 = -3.
                if (qm > 0) {
                    m->PDAmount = num();
                    m->SetAmount(m->PDAmount - Val(g.TextMatrix(row, qm)));
                    const int am = g.ColIndex(QStringLiteral("Amount"));
                    if (am >= 0) g.SetTextMatrix(row, am, OrderNumberText(m->Amount()));
                }
            } else if (key == QLatin1String("OriginPrice")) {
                roomLog();
                m->SetOriginPrice(num());
            } else if (key == QLatin1String("CostPrice")) {
                // The cost also becomes the line's price when mlngInOutType is 0 or 1, order type
                // 42 excepted. This is wider than costFollows, which goes the other way and
                // applies to 1 alone.
                m->CostPrice = num();
                if ((mlngInOutType == 1 || mlngInOutType == 0) && noPurchase42) m->SetOriginPrice(m->CostPrice);
            } else if (key == QLatin1String("UPrice1")) {
                m->SetUPrice1(num());
                costFollows();
            } else if (key == QLatin1String("UPrice2")) {
                m->SetUPrice2(num());
                costFollows();
            } else if (key == QLatin1String("CJPrice")) {
                // Example: 80 typed on a line with discount 0.8 gives a list price of 80 / 0.8 =
                // 100. A discount of 0 is treated as 1 here, which avoids a division by zero.
                roomLog();
                // The deal price as typed; the line's discount stays and the list price follows.
                m->SetOriginPrice(num() / (m->Agio() == 0 ? 1 : m->Agio()));
                costFollows();
            } else if (key == QLatin1String("Price")) {
                roomLog();
                // A price typed is the line's list price; its discount, the header's or its own, stays.
                m->SetListPrice(num());
            } else if (key == QLatin1String("Agio")) {
                double agio = num();
                if (!OrderAgioAccepted(agio)) {
                    cancel = true;
                    return;
                }
                // num() has already put the typed text into edit, for instance 95. After the
                // question agio may be 0.95, so the text is made again to match what the record
                // stores.
                edit = OrderNumberText(agio);
                m->SetAgio(agio);
            }
            else if (key == QLatin1String("Cess")) m->Cess = num();
            else if (key == QLatin1String("JF")) m->JF = num();
            else if (key == QLatin1String("Unit")) {
                // The factor converts the quantity up and the price down, so the line's value
                // stays the same. With a factor of 12, 2 units at 120 become 24 at 10, and both
                // come to 240.
                const double f = GetUnitConvRate(m->Unit, edit);
                if (f > 0) {
                    edit = edit.trimmed();
                    m->Unit = edit;
                    m->SetAmount(m->Amount() * f);
                    m->SetOriginPrice(m->OriginPrice() / f);
                } else {
                    // No conversion is known between the two units. If the user still agrees, the
                    // unit's name alone changes, and quantity and price keep their numbers.
                    if (MsgBox(QStringLiteral("不支持单位") + m->Unit + QStringLiteral(" 到 ") + edit +
                                   QStringLiteral("换算，确信要更改吗？\r\r 您可以到系统设置中设置单位换算规则！"),
                               vbYesNo | vbQuestion) == vbNo) {
                        cancel = true;
                        return;
                    }
                    m->Unit = edit;
                }
            } else if (key == QLatin1String("MoneyType")) m->MoneyType = edit = edit.trimmed();
            else if (key == QLatin1String("Color")) {
                // The name and the id of the colour are stored together, so that the two do not
                // point to different entries.
                m->Color = edit;
                m->ColorID = orderListValue(g, col, edit);
            } else if (key == QLatin1String("SizeEx")) m->SizeEx = edit;
            else if (key == QLatin1String("PinPai")) m->PinPai = edit;
            else if (key == QLatin1String("PiHao")) m->PiHao = edit;
            else if (key == QLatin1String("FCode")) m->FCode = edit;
            else if (key == QLatin1String("PosCode")) m->PosCode = edit;
            else if (key == QLatin1String("UseDate")) m->UseDate = long(Round(Val(edit)));
            else if (key == QLatin1String("RelBillCode")) {
                m->RelBillCode = edit;
                // A line that had no related order type keeps 0; the others take the type that
                // belongs to this kind of voucher.
                if (m->RelOrderType != 0) m->RelOrderType = GetRelOrderType(mlngOrderType);
            } else if (key == QLatin1String("CusVal1")) m->CusVal1 = num();
            else if (key == QLatin1String("CusVal2")) m->CusVal2 = num();
            else if (key == QLatin1String("CusVal3")) m->CusVal3 = num();
            else if (key == QLatin1String("CusText1")) m->CusText1 = edit = edit.trimmed();
            else if (key == QLatin1String("CusText2")) {
                m->CusText2 = edit = edit.trimmed();
                // With AutoCalcCMtlAmount on, the two texts are the first and the last number of a
                // run, both counted: 101 to 105 gives 105 - 101 + 1 = 5.
                if (AutoCalcCMtlAmount == 1) m->SetAmount(Val(m->CusText2) - Val(m->CusText1) + 1);
            } else if (key == QLatin1String("CusText3")) m->CusText3 = edit = edit.trimmed();
            else if (key == QLatin1String("CusText4")) m->CusText4 = edit = edit.trimmed();
            else if (key == QLatin1String("CusText5")) m->CusText5 = edit = edit.trimmed();
            else if (key == QLatin1String("Remark")) m->Remark = edit = edit.trimmed();
            else if (key == QLatin1String("Memos")) m->Memos = edit = edit.trimmed();
            else if (key == QLatin1String("JS")) {
                m->JS = Val(edit);
                m->BillCode = billCode;
            } else if (key == QLatin1String("RateType")) m->RateType = orderListValue(g, col, edit);
            else m->BillCode = billCode;
            // Shared end of the goods branches. A column without a branch of its own arrives here
            // too, with its text stored in the cell and the voucher code in the record.
            g.SetEditText(edit);
            if (ended) return;
            g.SetTextMatrix(row, col, edit);
            // The line differs from what is stored, and the row must hold the current m before the
            // totals are counted, since a new goods code has exchanged the record.
            m->IsSaved = false;
            SetRowMtl(g, row, m);
            // A stored voucher opened by the browser carries its operation on the record.
            const long oper = mlngOperType != 0 ? mlngOperType : (mcOrder ? mcOrder->OperType : 0);
            // The window's own operation wins and the record's is used when that is 0. Operation 3
            // marks the line as edited.
            if (oper == 3) m->EditFlag = 1;
            // The line's own follow-up comes first, then the voucher's totals, then the footer,
            // which sums the cells and so has to come last.
            UpdateTailGridByRow(&g, row);
            CalcOrderMtlPrice();
            GridSumToFooter(&g, grdSum->grid());
            mbChanged = true;
            return;
        }
        case 2: {
            std::shared_ptr<clsFee> fee = GetRowFee(g, row);
            // A fee line must already have its record; unlike a goods line it is not made from the
            // cells. The error ends in the handler at the bottom of the method.
            if (!fee) Err::Raise(91, QStringLiteral("Object variable not set"));
            if (key == QLatin1String("BCSFMoney") || key == QLatin1String("BCJHMoney")) {
                // Both amounts are held to the same limit, counted anew at each edit. With 70
                // open, 70 is accepted and 80 refused. A line that refers to no voucher has no
                // limit.
                const double open = fee->RelBillCode.isEmpty() ? 0 : feeStillOpen(g, row, *fee, txtCode->text(), mlngOrderType);
                if (!fee->RelBillCode.isEmpty() && Val(edit) > open) {
                    // The line's 未收付 cell is as the line was filled; the box says what is open now.
                    MsgBox(QStringLiteral("本次收付金额不能大于未收付的金额（单据%1现在未收付%2）").arg(fee->RelBillCode, OrderNumberText(open)),
                           vbExclamation);
                    cancel = true;
                    return;
                }
                (key == QLatin1String("BCSFMoney") ? fee->BCSFMoney : fee->BCJHMoney) = num();
            } else if (key == QLatin1String("RelBillCode")) {
                edit = edit.trimmed();
                // The row is filled from the voucher with the typed code; when that fails, the
                // edit is refused.
                if (!FillFeeByTypedCode(row, edit)) {
                    cancel = true;
                    return;
                }
                // The row is read again because filling it may have put another record there, and
                // the code has to go into the one the row holds now.
                fee = GetRowFee(g, row);
                if (!fee) Err::Raise(91, QStringLiteral("Object variable not set"));
                fee->RelBillCode = edit;
            } else if (key == QLatin1String("Remark")) fee->Remark = edit;
            else if (key == QLatin1String("Memos")) fee->Memos = edit;
            else if (key == QLatin1String("FeeType")) fee->FeeType = edit;
            else if (key == QLatin1String("FeeName")) fee->FeeName = edit;
            g.SetEditText(edit);
            g.SetTextMatrix(row, col, edit);
            // The record goes back on the row before the fee totals are counted, and the footer
            // follows once the totals are done.
            g.SetRowData(row, QVariant::fromValue(fee));
            CalcOrderFeePrice(QString());
            GridSumToFooter(&g, grdSum->grid());
            mbChanged = true;
            return;
        }
        case 3: {
            std::shared_ptr<clsHotel> h = GetRowHotel(g, row);
            if (!h) Err::Raise(91, QStringLiteral("Object variable not set"));
            // Room and accounting keys are compared in lower case, while the goods and fee
            // branches above need the exact spelling.
            const QString k = key.toLower();
            if (k == QLatin1String("agio")) {
                h->Agio = Val(edit);
                h->UpdatePrice();
            } else if (k == QLatin1String("hourjf")) {
                // Text that is not a number raises an error. Of the numbers, 1 switches the flag
                // on and all others switch it off.
                if (!IsNumeric(edit)) Err::Raise(13, QStringLiteral("Type mismatch"));
                h->HourJF = Val(edit) == 1 ? 1 : 0;
                h->UpdatePrice();
            } else if (k == QLatin1String("originprice")) {
                // Typing the list price keeps the discount: 200 at 0.9 gives 180. A discount of 0
                // counts as none, or the price would come out as 0.
                h->OriginPrice = Val(edit);
                if (h->Agio == 0) h->Agio = 1;
                h->Price = h->Agio * h->OriginPrice;
            } else if (k == QLatin1String("price")) {
                // Typing the price keeps the list price and works out the discount: 150 on a list
                // price of 200 gives 0.75. With a list price of 0 the discount stays as it is,
                // because it cannot be divided.
                h->Price = Val(edit);
                if (h->OriginPrice != 0) h->Agio = h->Price / h->OriginPrice;
            } else if (k == QLatin1String("ratetype")) h->RateType = orderListValue(g, col, edit);
            // One edit can change several values of the record, so the whole row is passed through
            // SerialGridRow here and no single cell is set.
            h->SerialGridRow(true, &g, row);
            mbChanged = true;
            return;
        }
        case 4: {
            const QString k = key.toLower();
            // Accounting lines are edited in the cells alone, with no record behind them in this
            // branch. A column that the grid does not have is skipped.
            auto setCell = [&](const char* other, const QString& text) {
                const int c = g.ColIndex(QString::fromLatin1(other));
                if (c >= 0) g.SetTextMatrix(row, c, text);
            };
            // A line carries its amount on one side only.
            if (k == QLatin1String("debitmoney") && !edit.isEmpty()) setCell("CreditMoney", QString());
            else if (k == QLatin1String("creditmoney") && !edit.isEmpty()) setCell("DebitMoney", QString());
            else if (k == QLatin1String("certmemo")) setCell("CertMemo", edit);
            g.SetEditText(edit);
            g.SetTextMatrix(row, col, edit);
            GridSumToFooter(&g, grdSum->grid());
            mbChanged = true;
            return;
        }
        default:
            // For other line kinds just the edit text is handed back; no record, cell or total is
            // touched here.
            g.SetEditText(edit);
            mbChanged = true;
            return;
        }
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        WriteErrLog(WhoOf(this), QStringLiteral("grdPage_ValidateEdit"), QString(), e.Description);
        Err::Clear();
    }
}

// Copies the row's cells into the given record, column by column. A field whose column is missing
// from the grid keeps the value it had, so the caller's record should start in a known state.
// Without a grid nothing is changed.
void dlgOrder::GetFeeFromGridByRow(GridModel* grid, int row, clsFee& fee) {
    if (!grid) return;
    // Fixed columns are left out, as they are not part of the line's data. The money columns are
    // turned into numbers, the others are taken as text.
    for (int c = grid->FixedCols(); c < grid->Cols(); ++c) {
        const QString key = grid->ColKey(c);
        const QString t = grid->TextMatrix(row, c);
        if (key == QLatin1String("BillCode")) fee.BillCode = t;
        else if (key == QLatin1String("RelBillCode")) fee.RelBillCode = t;
        else if (key == QLatin1String("RelBillDate")) fee.RelBillDate = t;
        else if (key == QLatin1String("RelTotalPrice")) fee.RelTotalPrice = Val(t);
        else if (key == QLatin1String("YSFMoney")) fee.YSFMoney = Val(t);
        else if (key == QLatin1String("YTMoney")) fee.YTMoney = Val(t);
        else if (key == QLatin1String("WSFMoney")) fee.WSFMoney = Val(t);
        else if (key == QLatin1String("BCSFMoney")) fee.BCSFMoney = Val(t);
        else if (key == QLatin1String("Remark")) fee.Remark = t;
        else if (key == QLatin1String("FeeType")) fee.FeeType = t;
        else if (key == QLatin1String("FeeName")) fee.FeeName = t;
    }
}
