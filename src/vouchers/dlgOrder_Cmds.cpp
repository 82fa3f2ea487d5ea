// The voucher window's line commands: adding and deleting goods and fee lines, the consumption refund
// and gift of hotel bills, the command dispatcher of the menus and keys, header values carried into
// every line, batch numbers and the batch discount.
#include <QHash>

#include "app/AppGlobals.h"
#include "app/StartLists.h"
#include "goods/GoodsWindow.h"
#include "goods/MtlRow.h"
#include "goods/StocktakeFill.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "goods/mdlMtl_Bom.h"
#include "goods/mdlMtl_Find.h"
#include "goods/mdlMtl_Stock.h"
#include "grid/GridSeams.h"
#include "grid/dlgGridSet.h"
#include "grid/dlgInput.h"
#include "grid/mdlGridEx.h"
#include "grid/mdlGridEx_Mtl.h"
#include "hotel/clsHotel.h"
#include "hotel/mdlHotel.h"
#include "input/ControlItem.h"
#include "input/FieldOwner.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/NotBuilt.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/clsOrder.h"
#include "services/mdlSystem.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"
#include "vouchers/OrderLineCmds.h"
#include "vouchers/dlgOrder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

#include <QSet>

#include <cmath>
#include <set>

namespace {

// Current rows can be a heading row or none at all, so the commands test a row here before they
// ask for its goods object.
bool isDataRow(const GridModel* g, int row) { return row >= g->FixedRows() && row < g->Rows(); }

// A row taken out of the selection: its own mark, and a selected range shrinks to the current cell.
void unselectRow(GridModel* g, int row) {
    // Clearing the mark is enough for a row marked by itself. A row inside a selected range still
    // reports itself selected, and then the selection is cut down to the current cell. The current
    // row itself stays selected. A missing current column counts as column 0.
    g->SetIsSelected(row, false);
    if (g->IsSelected(row) && g->Row() != row) g->Select(g->Row(), std::max(0, g->Col()), g->Row(), std::max(0, g->Col()));
}

} // namespace

// ---- adding and deleting lines ----

bool dlgOrder::CheckLinePerm(long oper) {
    // True means refused: the callers stop on it. Hotel bills test the operation asked for. Other
    // vouchers ignore it and test right 2 while the voucher is new (no order object, or OperType
    // 2), else right 3, so adding and deleting lines need the same right.
    if (mbHotel) return CheckOperPerm(mlngMsgID, oper);
    return CheckOperPerm(mlngMsgID, !mcOrder || mcOrder->OperType == 2 ? 2 : 3);
}

void dlgOrder::ProcAddDelMtl(long lOper) {
    // Operation 9 is handled as a delete, so the right tested and the steps below are those of 4.
    if (lOper == 9) lOper = 4;
    if (CheckLinePerm(lOper)) return;
    if (mcOrder && (mcOrder->CheckFlag == 1 || mcOrder->FlagE == 1)) {
        MsgBox(QStringLiteral("已经审核或者执行的单据,不能再做增加删除操作!"), vbExclamation);
        return;
    }
    GridModel* g = grdPage->grid();
    // Stays true unless a delete is turned down. It is cleared where no line has gone, so that the
    // numbering and footer are left alone.
    bool renumber = true;
    RunOrderSteps(WhoOf(this), "ProcAddDelMtl", true, [&] {
        if (lOper == 2) {
            const int row = int(GridInsertRow(g, true));
            // The new goods object is filled from the inserted row, then given its discount, and
            // attached to the row last. The ID of -1 is also what a refund line gets in ProcTDMtl,
            // so a new line never carries the ID of the line it was made from.
            auto m = std::make_shared<clsMtl>();
            m->ID = -1;
            UpdateGridRowToMtl(g, row, *m);
            // The empty row holds no discount: the header's is the new line's.
            m->SetAgio(mcOrder && mcOrder->Agio != 0 ? mcOrder->Agio : 1);
            SetRowMtl(*g, row, m);
            return;
        }
        if (lOper != 4) return;
        // All selected lines are checked before any is deleted. For order types above 2000 one
        // saved line stops the whole delete. The check runs from the bottom and ends at the first
        // hit: with rows 3 and 5 marked one by one and both saved, row 5 is unmarked and nothing
        // goes; the next try stops at row 3.
        const QList<int> selected = g->SelectedRowList();
        for (auto it = selected.crbegin(); it != selected.crend(); ++it) {
            std::shared_ptr<clsMtl> m = GetRowMtl(*g, *it);
            if (m && mlngOrderType > 2000 && m->IsSaved) {
                MsgBox(QStringLiteral("已经保存的消费信息不能删除，请选择消费退单！"), vbExclamation);
                unselectRow(g, *it);
                renumber = false;
                return;
            }
        }
        if (selected.isEmpty()) return;
        // The question names each line by what the user sees of it, not by the hidden cells behind it.
        if (!GridDelSelRows(g, QString(), kDelListCaptioned)) {
            renumber = false;
            return;
        }
        // The totals are worked out after the rows have gone, so the deleted lines no longer
        // count.
        CalcOrderMtlPrice();
        // Stored lines leave with the save, which rewrites the lines, the header, the partner, the vouchers
        // they follow and their goods' stock together: closing without saving leaves the voucher as stored.
        mbChanged = true;
    });
    if (!renumber) return;
    // Numbering and footer run apart, so an error in the first does not keep the second from
    // running.
    ResumeNext([&] { GridRefreshRowNo(g); });
    ResumeNext([&] { GridSumToFooter(g, grdSum->grid()); });
}

void dlgOrder::ProcAddDelFee(long lOper) {
    // The same right as goods lines: a fee voucher is no way round it.
    if (CheckLinePerm(lOper == 9 ? 4 : lOper)) return;
    if (mcOrder && (mcOrder->FlagE == 1 || mcOrder->CheckFlag == 1)) {
        MsgBox(QStringLiteral("已经审核或者执行的单据,不能再做增加删除操作!"), vbExclamation);
        return;
    }
    GridModel* g = grdPage->grid();
    // The result is false when the delete is turned down and also when a step fails, since false
    // is the value given to Trap for an error. The rows are renumbered only after a true.
    const bool done = Trap(WhoOf(this), "ProcAddDelFee", false, [&] {
        if (lOper == 2) {
            const int row = int(GridInsertRow(g, true));
            // The fee is read back from the row just inserted, and the row's data holds a shared
            // pointer to it, which keeps the object alive as long as the row data does.
            auto fee = std::make_shared<clsFee>();
            GetFeeFromGridByRow(g, row, *fee);
            g->SetRowData(row, QVariant::fromValue(fee));
        } else if (lOper == 4) {
            if (!GridDelSelRows(g, QString(), kDelListCaptioned)) return false;
            // Only the delete recalculates the fee totals here; an inserted row leaves them as
            // they are.
            CalcOrderFeePrice(QString());
        }
        return true;
    });
    if (done) ResumeNext([&] { GridRefreshRowNo(g); });
}

namespace {

// Refund and gift share the tests of a room line and of a refunded line; false when the line is refused.
bool consumptionLineAllowed(GridModel* g, int row, clsMtl& m, const QString& ownCode, bool gift) {
    // Only room lines get here. The room whose code equals the caller's own code is the one the
    // bill was opened on and can be neither refunded nor given away; another room line asks for a
    // reason first.
    if (m.IsRoom != 0) {
        if (m.Code == ownCode) {
            MsgBox(gift ? QStringLiteral("已经开单的房间不能删除也不能赠单！") : QStringLiteral("已经开单的房间不能删除也不能退单！"),
                   vbExclamation);
            unselectRow(g, row);
            return false;
        }
        bool ok = false;
        const QString reason = InputBox(gift ? QStringLiteral("请输入赠单原因！") : QStringLiteral("请输入退房原因！"), QString(),
                                        gift ? QStringLiteral("更换") : QStringLiteral("更换房间"), &ok);
        // A room line stops its time charging only once it really is refunded or given away.
        if (m.Amount() >= 0 && m.TDFlag != 1) {
            m.StopJS = 1;
            m.Remark = reason;
        }
    }
    // ProcTDMtl leaves two traces of a refund: TDFlag 1 on the original line and a negative amount
    // on the line it adds. Testing both refuses either half of the pair. An amount of 0 passes.
    if (m.Amount() < 0 || m.TDFlag == 1) {
        MsgBox(gift ? QStringLiteral("消费退单不能再赠单！") : QStringLiteral("消费退单不能重复退单！"), vbExclamation);
        unselectRow(g, row);
        return false;
    }
    return true;
}

} // namespace

void dlgOrder::ProcTDMtl() {
    // The code that consumptionLineAllowed compares room lines with: the hotel bill's in a hotel
    // window that has one, else the voucher's, else empty.
    const QString own = mbHotel && mcHotel ? mcHotel->Code : (mcOrder ? mcOrder->Code : QString());
    if (CheckOperPerm(mlngMsgID, 2)) return;
    GridModel* g = grdPage->grid();
    TrapVoid(WhoOf(this), "ProcAddDelMtl", [&] {
        const int row = g->Row();
        // No goods object, whether because the current row is a heading or because the row holds
        // none, ends in the same message below.
        std::shared_ptr<clsMtl> m = isDataRow(g, row) ? GetRowMtl(*g, row) : nullptr;
        if (!m) {
            MsgBox(QStringLiteral("请选择消费退单商品！"), vbExclamation);
            return;
        }
        // Must come before the marks below: once TDFlag is 1 the test would refuse the very line
        // being refunded.
        if (!consumptionLineAllowed(g, row, *m, own, false)) return;
        // The original line stays in the grid and is only marked as refunded. The refund itself is
        // a second line with the opposite amount.
        m->TDFlag = 1;
        m->Remark = QStringLiteral("已退单");
        if (m->MtlType == 1) m->StopJS = 1;
        UpdateMtlToGrid(g, m, row, true);
        g->SetRow(row);
        // The insert reports where the new row went, and the refund is written there rather than
        // to an assumed position.
        const int at = int(GridInsertRow(g, true));
        // The clone starts with all that Clone carries over. ID, saved state, remark, discount and
        // amount are then replaced, so that it stands as a new, unsaved line and not as a second
        // copy of the stored one.
        std::shared_ptr<clsMtl> back = m->Clone();
        back->ID = -1;
        back->IsSaved = false;
        back->Remark = QStringLiteral("退单");
        // The refund takes the voucher's present discount, not the line's. A discount of 0 or a
        // missing voucher counts as 1, meaning no discount.
        back->SetAgio(mcOrder && mcOrder->Agio != 0 ? mcOrder->Agio : 1);
        // An original amount of 3 gives a refund of -3, so the two lines together come to 0 in
        // quantity.
        back->SetAmount(-m->Amount());
        UpdateMtlToGrid(g, back, at, true);
        GridRefreshRowNo(g);
        GridSumToFooter(g, grdSum->grid());
    });
}

void dlgOrder::ProcZDMtl() {
    const QString own = mbHotel && mcHotel ? mcHotel->Code : (mcOrder ? mcOrder->Code : QString());
    GridModel* g = grdPage->grid();
    TrapVoid(WhoOf(this), "ProcAddDelMtl", [&] {
        dlgInput* box = dlgInput::Default();
        box->Init(11);
        GridSeams::RunModal(box);
        // The answer, user and password are copied out before Unload, because the dialog is a
        // shared instance that is not to be read after it.
        const bool confirmed = box->mRet == 1;
        const QString user = box->cmbField->currentText(), pwd = box->txtEdit->text();
        dlgInput::Unload();
        if (!confirmed) return;
        bool allowed = false;
        // Two separate results: the return value says whether user and password hold, and a false
        // ends the gift here without a message from this method. The gift right of that user comes
        // back in allowed.
        if (!CheckUserPwd(user, pwd, 1073, 1, &allowed)) return;
        // A gift gives money away: the authorising user must hold that right.
        if (!allowed) {
            MsgBox(QStringLiteral("用户") + user + QStringLiteral("没有赠单权限！"), vbExclamation);
            return;
        }
        const int row = g->Row();
        std::shared_ptr<clsMtl> m = isDataRow(g, row) ? GetRowMtl(*g, row) : nullptr;
        if (!m) {
            MsgBox(QStringLiteral("请选择消费赠单商品！"), vbExclamation);
            return;
        }
        if (!consumptionLineAllowed(g, row, *m, own, true)) return;
        // The gift keeps its line and amount and loses only its price. Clearing IsSaved marks the
        // line as changed since it was stored, as UpdateMtlByCol does for the lines it alters.
        m->SetCJPrice(0);
        m->IsSaved = false;
        m->Remark = QStringLiteral("赠");
        UpdateMtlToGrid(g, m, row, true);
        GridRefreshRowNo(g);
        // The totals come before the footer, so that the footer adds up lines already recalculated
        // with the zero price.
        CalcOrderMtlPrice();
        GridSumToFooter(g, grdSum->grid());
    });
}

// ---- the command dispatcher ----

void dlgOrder::CmdBars_Execute(long id) { CmdBars_Execute(id, QString()); }

void dlgOrder::CmdBars_Execute(long id, const QString& caption) {
    GridModel* g = grdPage->grid();
    auto gridSet = [&](GridModel* grid, long type, GridModel* footer) {
        dlgGridSet::ShowFor(window(), grid, type, 0, footer);
    };
    // Fetches the warehouse for the two stocktake commands. A header without the InCK field gives
    // false silently; a field left empty gives false with a message. Either way the command ends
    // before the grid is touched.
    auto warehouse = [&](QString& ck) {
        ControlItem* item = mCtrlItems ? mCtrlItems->GetItem(QStringLiteral("InCK")) : nullptr;
        if (!item) return false;
        ck = item->Text();
        if (ck.isEmpty()) {
            MsgBox(QStringLiteral("请选择要盘点的仓库！"), vbExclamation);
            return false;
        }
        return true;
    };
    // Every error of a command is passed over.
    ResumeNext([&] {
        switch (id) {
        case 1:
        case 1166: tbrTop_ButtonClick(0, QStringLiteral("OK")); break;
        case 2:
            // The window's result becomes 1 only when the save succeeds; a failed save leaves it
            // as it was.
            if (ProcSaveOrder(false)) mRet = 1;
            break;
        case 3:
            // An unaudited voucher with changes must be saved before it prints. Both a no to the
            // question and a failed save leave the switch, so nothing is printed. Unchanged or
            // audited vouchers go straight to the print.
            if (mcOrder && mcOrder->CheckFlag == 0 && mbChanged) {
                if (MsgBox(QStringLiteral("单据已经改变，需先保存修改才能打印，是否保存当前单据?"), vbQuestion | vbYesNo) != vbYes)
                    break;
                if (!ProcSaveOrder(false)) break;
            }
            // Set before the button handler is called, so that the print started there finds the
            // present state of the check box.
            mlngPrintDirect = chkPriintDirect->isChecked() ? 1 : 0;
            tbrTop_ButtonClick(2, QStringLiteral("PrintPreview"));
            break;
        case 8: ProcPrintPreview(0, 0, 0, 1); break;
        case 4: ProcZDMtl(); break;
        case 5:
        case 6: SetInputFocus(id); break;
        case 7: close(); break;
        case 10: gridSet(grdLeft->grid(), mlngRelGridType, nullptr); break;
        case 11:
            // "增加" of the fee menus adds a fee line; the consumption menu's item refunds.
            if (mlngPropType == 2) ProcAddDelFee(2);
            else ProcTDMtl();
            break;
        case 12: ProcAddDelFee(4); break;
        case 13: {
            long rel = 0;
            ProcRelOrder(rel);
            break;
        }
        case 14:
            ExpandBomInGrid(g);
            GridSumToFooter(g, grdSum->grid());
            break;
        case 15: ProcAutoPiHao(); break;
        case 20: ProcBacthEdit(QStringLiteral("Agio")); break;
        case 31: GridGotoPosEx(g, QStringLiteral("pre")); break;
        case 32: GridGotoPosEx(g, QStringLiteral("next")); break;
        case 33:
        case 34: {
            QString ck;
            if (!warehouse(ck)) break;
            // Both read the book as a typed count does: at the voucher's day, without its own lines.
            if (id == 33) StocktakeFill(g, ck, txtCode->text(), dtpDate->date());
            else UpdateCKKCAll(g, ck, txtCode->text(), dtpDate->date());
            // New lines or new differences: the totals and the footer follow, and leaving asks to save.
            CalcOrderMtlPrice();
            mbChanged = true;
            break;
        }
        case 36: ProcSeeImg(0); break;
        case 37: ProcSeeImg(1); break;
        case 38:
            // An empty result counts as no update, and the voucher is reloaded into the grid only
            // after a true.
            if (UpdateOrderByField(g, mstrTableC, QStringLiteral("CLCode")).value_or(false) && mcOrder) LoadProp(*mcOrder, g);
            break;
        case 1057:
            // One command serves both directions and the menu caption decides: 重新计时 passes 0, any
            // other caption passes 1. The overload without a caption therefore passes 1.
            if (mcHotel) ProcEditStopJS(g, mcHotel.get(), caption == QStringLiteral("重新计时") ? 0 : 1);
            break;
        case 1060: ProcAddDelMtl(2); break;
        case 1061:
            // Each selected line as if the value were typed into its cell: the same checks and arithmetic.
            GridBatchEditMtl(g, mlngGridTypeC, [g](int row, int col, const QString& text) {
                // The steps depend on each other: a cell that cannot be reached or refuses to open
                // for editing is passed over, and its line keeps its value.
                if (g->MoveTo(row, col) && g->EditCell()) g->CommitEdit(text);
            });
            CalcOrderMtlPrice();
            break;
        case 1062: ProcAddDelMtl(4); break;
        case 1125: ProcAuth(3); break;
        case 1126: GridDelSelRows(grdDetail->grid(), QString(), 0); break;
        case 1127: gridSet(grdDetail->grid(), mlngGridTypeD, grdDetailSum->grid()); break;
        case 1202: break; // reads the goods type only
        case 1261: gridSet(g, mlngGridTypeC, grdSum->grid()); break;
        case 1262: ProcFindMtl(); break;
        default: break;
        }
    });
}

// An empty result means this method has no say on the command; a value says whether it is
// available. Outside goods vouchers, or with no data row current, it is empty for each id.
std::optional<bool> dlgOrder::CmdBars_Update(long id) {
    GridModel* g = grdPage->grid();
    const int row = g->Row();
    if (mlngPropType != 1 || !isDataRow(g, row)) return std::nullopt;
    std::shared_ptr<clsMtl> m = GetRowMtl(*g, row);
    // Refund is offered for a saved line with a positive amount that is not yet refunded, which
    // keeps it off the negative lines that ProcTDMtl adds.
    if (id == 11) return m && m->Amount() > 0 && m->TDFlag == 0 && m->IsSaved;
    // The counterpart of the test in ProcAddDelMtl: in a hotel bill a saved line is to be
    // refunded, not deleted. A row without goods may be deleted.
    if (id == 1062 && mbHotel) return !(m && m->IsSaved);
    return std::nullopt;
}

// ---- header values carried into the lines ----

namespace {

// The discount flags of the lines' goods, read a few hundred codes a statement; an unknown code or an
// unreadable value counts as 0, as for one goods item.
QHash<QString, long> orderAgioFlags(GridModel* g) {
    // Each code is asked for once, however many lines share it.
    QStringList codes;
    QSet<QString> seen;
    for (int row = g->FixedRows(); row < g->Rows(); ++row)
        if (std::shared_ptr<clsMtl> m = GetRowMtl(*g, row))
            if (!seen.contains(m->Code)) {
                seen.insert(m->Code);
                codes << m->Code;
            }
    QHash<QString, long> flags;
    // With no database the map is empty, and the lookup in UpdateMtlByCol then yields 0 for each
    // line.
    if (!gDbData) return flags;
    constexpr int kChunk = 400;
    // 950 different codes make three statements, of 400, 400 and 150. Each has as many question
    // marks as codes: three codes give ?,?,?.
    for (int at = 0; at < codes.size(); at += kChunk) {
        const QStringList part = codes.mid(at, kChunk);
        QVariantList params;
        for (const QString& c : part) params << c;
        QString marks = QStringLiteral("?");
        for (int i = 1; i < part.size(); ++i) marks += QStringLiteral(",?");
        RecordsetPtr rs = gDbData->OpenRsParams(
            QStringLiteral("Select Code, AgioFlag From Pub_CJB Where Code In (") + marks + QStringLiteral(") Order By ID"), params);
        // UpdateMtlByCol passes over this error and goes on with an empty map, so its lines count
        // as flag 0.
        if (!rs) Err::Raise(-1, gDbData->ErrText());
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString code = rs->FieldText(0);
            // The rows come ordered by ID, so among several goods with one code the first one's
            // flag stands.
            if (flags.contains(code)) continue;
            const double v = Val(rs->FieldText(1));
            // The range is tested before the conversion, because turning a double that does not
            // fit into a long is undefined. Halves go to the even number in the default rounding
            // mode: 0.5 gives 0 and 1.5 gives 2.
            flags.insert(code, std::isfinite(v) && std::fabs(v) <= 2147483647.0 ? long(std::nearbyint(v)) : 0);
        }
    }
    return flags;
}

} // namespace

void dlgOrder::UpdateMtlAgio(clsMtl& cMtl, double dAgio, const QString& strAgioList) {
    // If reading the list fails, SetAgio is not reached and the line keeps the discount it had.
    ResumeNext([&] { cMtl.SetAgio(OrderAgioFromList(cMtl.GroupName, dAgio, strAgioList)); });
}

void dlgOrder::HeaderAgioToLine(clsMtl& m, double value, long flag) {
    // In a hotel bill a room line takes the discount whatever its goods flag says.
    if (mcHotel && m.IsRoom == 1) flag = 1;
    m.AgioFlag = flag;
    // Only flag 1 lets the header's value through: 0.8 gives 0.8 with flag 1 and 1 with flag 0.
    // This result is then the starting value for the list in the voucher's remark, so the remark
    // has the last word.
    m.SetAgio(flag == 1 ? value : 1);
    if (mcOrder) UpdateMtlAgio(m, m.Agio(), mcOrder->Remark);
}

void dlgOrder::HeaderToNewLine(clsMtl& m) {
    // Header values go into new lines of goods vouchers only; hotel bills and the other voucher
    // kinds leave the line untouched.
    if (mlngPropType != 1 || mbHotel) return;
    ControlItems* items = mCtrlItems.get();
    // What the header shows, typed and left or entered alike.
    if (ControlItem* c = items ? items->GetItem(QStringLiteral("Cess")) : nullptr)
        m.Cess = Val(c->txtBox ? c->txtBox->text() : c->Text());
    HeaderAgioToNewLine(m);
}

void dlgOrder::HeaderAgioToNewLine(clsMtl& m) {
    if (mlngPropType != 1 || mbHotel) return;
    // The voucher's discount: a typed one reaches it when its field is left.
    const double agio = mcOrder ? mcOrder->Agio : 1;
    // A stored discount of 0 counts as none. The flag is looked up for this one code, where a
    // change to the whole column reads the flags together.
    HeaderAgioToLine(m, agio == 0 ? 1 : agio, GetMtlAgioFlag(m.Code));
}

void dlgOrder::PriceNewLine(clsMtl& m, double price) {
    // Takes the tax percentage back out of the price: with Cess 13, a price of 113 becomes 113 /
    // 1.13 = 100. Cess must therefore be set beforehand, as HeaderToNewLine does. At -100 the
    // divisor would be 0, so the price is taken as it is.
    m.SetTypedCJPrice(m.Cess == -100 ? price : price / (m.Cess / 100 + 1));
    HeaderAgioToNewLine(m);
}

void dlgOrder::UpdateMtlByCol(const QString& key, double value) {
    GridModel* g = grdPage->grid();
    // A column that the grid lacks changes nothing, not even the totals.
    if (g->ColIndex(key) < 0) return;
    const QString k = key.toLower();
    if (mlngPropType == 1) {
        QHash<QString, long> flags;
        // Read once before the loop, to spare a query for each line.
        if (k == QLatin1String("agio")) ResumeNext([&] { flags = orderAgioFlags(g); });
        for (int row = g->FixedRows(); row < g->Rows(); ++row) {
            std::shared_ptr<clsMtl> m;
            ResumeNext([&] { m = GetRowMtl(*g, row); });
            if (!m) continue;
            // For amount the value is a factor, not the new amount: a line of 3 with value 2
            // becomes 6. The steps of a line are guarded one by one, so a failing line does not
            // hold up those after it.
            ResumeNext([&] {
                if (k == QLatin1String("cess")) m->Cess = value;
                else if (k == QLatin1String("agio")) HeaderAgioToLine(*m, value, flags.value(m->Code, 0));
                else if (k == QLatin1String("amount")) m->SetAmount(m->Amount() * value);
            });
            m->IsSaved = false;
            ResumeNext([&] { SetRowMtl(*g, row, m); });
            ResumeNext([&] { UpdateTailGridByRow(g, row); });
        }
    } else if (mlngPropType == 3) {
        const int cess = g->ColIndex(QStringLiteral("Cess")), agio = g->ColIndex(QStringLiteral("Agio")),
                  price = g->ColIndex(QStringLiteral("Price"));
        for (int row = g->FixedRows(); row < g->Rows(); ++row) {
            std::shared_ptr<clsHotel> h = GetRowHotel(*g, row);
            if (!h) continue;
            ResumeNext([&] {
                if (k == QLatin1String("cess")) {
                    h->Cess = value;
                    if (cess >= 0) g->SetTextMatrix(row, cess, CStr(QVariant(value)));
                } else if (k == QLatin1String("agio")) {
                    h->Agio = value;
                    // The price depends on the discount, so it is renewed before it is shown. The
                    // cell gets it rounded to 4 places; the object keeps the full value.
                    h->UpdatePrice();
                    if (agio >= 0) g->SetTextMatrix(row, agio, CStr(QVariant(value)));
                    if (price > 0) g->SetTextMatrix(row, price, CStr(QVariant(Round(h->Price, 4))));
                }
            });
        }
    }
    // Once for the whole column, after all lines have their new values.
    ResumeNext([&] { CalcOrderMtlPrice(); });
}

// ---- batch numbers, batch discount, goods catalogue and pictures ----

void dlgOrder::ProcAutoPiHao() {
    GridModel* g = grdPage->grid();
    TrapVoid(WhoOf(this), "ProcAutoPiHao", [&] {
        if (!gDbData) Err::Raise(91, QStringLiteral("no account set"));
        // The highest numeric batch number of the type's other vouchers; other vouchers' lines stay as stored.
        RecordsetPtr rs = gDbData->OpenRsParams(
            QStringLiteral("Select Distinct PiHao From v_cjio Where OrderType=? And BillCode<>? And PiHao Is Not Null"),
            {qlonglong(mlngOrderType), mcOrder ? mcOrder->Code : QString()});
        if (!rs) Err::Raise(-1, gDbData->ErrText());
        QStringList stored;
        for (; !rs->Eof(); rs->MoveNext()) stored << rs->FieldText(0);
        rs->Close();
        // Numbering goes on from this base, and the first line gets the next number: with a base
        // of 41, three lines get 42, 43 and 44. Batch numbers already in this voucher's lines are
        // replaced.
        long long n = OrderBatchBase(stored);
        const int col = g->ColIndex(QStringLiteral("PiHao"));
        for (int row = g->FixedRows(); row < g->Rows(); ++row) {
            const QString text = OrderBatchText(++n);
            // The number goes into the goods object and, where the column exists, into the cell,
            // so that both agree. A row without goods uses up a number too.
            if (std::shared_ptr<clsMtl> m = GetRowMtl(*g, row)) m->PiHao = text;
            if (col >= 0) g->SetTextMatrix(row, col, text);
        }
    });
    // Stands outside the trap so that it also runs after an error. Qt ignores the call when no
    // override cursor is set.
    QApplication::restoreOverrideCursor();
}

void dlgOrder::ProcBacthEdit(const QString& key) {
    GridModel* g = grdPage->grid();
    if (g->SelectedRowList().isEmpty()) {
        MsgBox(QStringLiteral("请选择要打折的数据行！"), vbExclamation);
        grdPage->setFocus();
        return;
    }
    if (key.compare(QLatin1String("Agio"), Qt::CaseInsensitive) != 0) return;
    TrapVoid(WhoOf(this), "ProcBacthEdit", [&] {
        const QString answer = InputBox(QStringLiteral("请输入打折比例！"), QStringLiteral("打折比例"), QStringLiteral("1"));
        // Text or 0 raises the error before any line has been touched, so a bad answer leaves the
        // selection as it was.
        if (!IsNumeric(answer) || Val(answer) == 0) Err::Raise(13, QStringLiteral("打折比例: ") + answer);
        const double ratio = Val(answer);
        for (int row : g->SelectedRowList()) {
            std::shared_ptr<clsMtl> m = GetRowMtl(*g, row);
            if (!m) continue;
            // Set directly on the line, without the goods flag or the remark list that
            // HeaderAgioToLine consults: a ratio typed for chosen lines holds for each of them
            // that has goods.
            m->SetAgio(ratio);
            UpdateMtlToGrid(g, m, row, false);
        }
        CalcOrderMtlPrice();
    });
    QApplication::restoreOverrideCursor();
}

void dlgOrder::ProcFindMtl() {
    ResumeNext([&] {
        // A line pick, not the header goods: the choice comes back through InsertMtl or ReplaceMtl.
        GoodsWindowCall call;
        call.Type = 1;
        call.Parent = this;
        call.Owner = this;
        GridModel* g = grdPage->grid();
        // With no data row current the call goes out without goods to start from.
        if (g->Row() >= g->FixedRows() && g->Row() < g->Rows()) call.Mtl = GetRowMtl(*g, g->Row());
        call.Modal = mlngModal == 1;
        OpenGoodsWindow(call);
    });
}

QString dlgOrder::ProcSeeImg(long scope) {
    QString ids;
    GridModel* g = grdPage->grid();
    TrapVoid(WhoOf(this), "ProcSeeImg", [&] {
        const int col = g->ColIndex(QStringLiteral("CLCode"));
        // Without the code column no ID can be found; the error ends the work and the result stays
        // empty.
        if (col < 0) Err::Raise(381, QStringLiteral("CLCode"));
        auto idOf = [&](int row) { return QString::number(GetIDByCode(g->TextMatrix(row, col), QStringLiteral("Pub_CJB"))); };
        // Scope 1 takes all lines in grid order and repeats goods that occur twice, as in 5,9,5.
        // Any other scope takes the current line, or gives an empty result when that is no data
        // row. The list is assigned after the loop, so an error halfway returns nothing rather
        // than a part.
        if (scope == 1) {
            QStringList all;
            for (int row = g->FixedRows(); row < g->Rows(); ++row) all << idOf(row);
            ids = all.join(u',');
        } else if (isDataRow(g, g->Row())) {
            ids = idOf(g->Row());
        }
    });
    QApplication::restoreOverrideCursor();
    return ids;
}
