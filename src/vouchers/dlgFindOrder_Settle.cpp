// The voucher finder as the settlement list of receivables (1404, sales issues settled by receipts) and
// payables (1405, purchase receipts settled by payments): the open amounts, which cells may be edited,
// the checks on the two settlement columns and building the vouchers.
#include "vouchers/dlgFindOrder.h"

#include <QHash>
#include <QLabel>
#include <QSet>

#include <vector>

#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/CellButton.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/clsFee.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"
#include "vouchers/dlgOrder.h"
#include "vouchers/mdlJxc_Fee.h"

namespace {

// The value packs red in the low byte, so 255 is full red with no green or blue.
constexpr quint32 kOpenColor = 255u; // red

// Columns are looked up by key on every call because their positions depend on the list's layout.
// A missing column gives an empty string, so the amount sums below simply count it as nothing
// instead of failing.
QString settleCell(const GridModel* g, int row, const QString& key) {
    const int col = g->ColIndex(key);
    return col < 0 ? QString() : g->TextMatrix(row, col);
}

QString settleNumber(double v) { return CStr(QVariant(v)); }

// Same text layout as settleDateText, so a fallback date and a date read from the database look
// alike in the voucher lines.
QString settleNow() { return Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// A null gives an empty string, which ProcBuildOrder takes as its cue to use the present time. A
// real date-time is written out to the second; a value of another type, such as a date held as
// text, goes through CStr as it stands.
QString settleDateText(const QVariant& v) {
    if (v.isNull()) return QString();
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return CStr(v);
}

// The comparison ignores case, so a column key matches however the grid's layout spells it. An
// empty key matches nothing in the lists used here.
bool settleKey(const QString& key, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Shared by the two settlement columns, so typing an amount and ticking the flag refuse a fully
// settled voucher in the same words.
const QString kNoOpen = QStringLiteral("无未收付款金额不能收付！");

// One voucher to build: the partner's first listed voucher as model, its rows in list order.
struct SettleGroup {
    // Filled from the voucher at startRow only once the user has confirmed; until then it is a
    // blank clsOrder.
    clsOrder order;
    // Grid row that supplies the partner's code and name and the code of the model voucher.
    int startRow = 0;
    // Sum of BCSFMoney over rows; it becomes both TotalPrice and RealSFMoney of the built voucher.
    double total = 0;
    // Grid row numbers, so they hold only while the list is not reloaded. ProcBuildOrder reloads
    // it as its last step.
    std::vector<int> rows;
};

} // namespace

// Works out what each listed voucher leaves open: its total less YSFMoney, YTMoney and YUSFK. With
// 1000, 300, 50 and 100 the cell becomes 550 and turns red. The result is kept as cell text, and
// the edit checks, the note and the voucher building read it back from there, so this has to run
// before them.
void dlgFindOrder::UpdateWSFMoney(GridModel* Grid, long openOnly) {
    TrapVoid(WhoOf(this), "UpdateWSFMoney", [&] {
        if (!Grid) Err::Raise(91, QStringLiteral("对象变量或 With 块变量未设置"));
        const int wsf = Grid->ColIndex(QStringLiteral("WSFMoney"));
        // A plain list shows what is open without the settling column.
        const int flag = openOnly == 1 ? -1 : Grid->ColIndex(QStringLiteral("SFKFlag"));
        // A flag of -1 means that the column is missing or that the caller asked for the plain
        // list; both skip the unhiding here and the reset of ticks below.
        if (flag >= 0) {
            Grid->SetColHidden(flag, false);
            // The totals row scrolls with the list: it needs the same columns or the last stays out of reach.
            GridModel* sum = grdSum->grid();
            // The footer is touched only when the grid passed in is this window's own list, and
            // only if it has that many columns.
            if (Grid == grdPage->grid() && flag < sum->Cols()) sum->SetColHidden(flag, false);
        }
        for (int r = Grid->FixedRows(); r < Grid->Rows(); ++r) {
            // The test is above 0, not from 0, so neither a missing column nor the grid's first
            // column is written.
            if (wsf > 0) {
                const double open = Val(settleCell(Grid, r, QStringLiteral("TotalPrice"))) -
                                    Val(settleCell(Grid, r, QStringLiteral("YSFMoney"))) -
                                    Val(settleCell(Grid, r, QStringLiteral("YTMoney"))) -
                                    Val(settleCell(Grid, r, QStringLiteral("YUSFK")));
                Grid->SetTextMatrix(r, wsf, settleNumber(open));
                if (open > 0) Grid->SetCellBackColor(r, wsf, r, wsf, kOpenColor);
            }
            // Ticks start again at 0 whenever the open amounts are worked out, since a tick stands
            // for the amount that was open when it was set.
            if (flag >= 0) Grid->SetTextMatrix(r, flag, QStringLiteral("0"));
        }
    });
}

// Fills the line that explains the list's total. It adds up the open amounts shown, then the
// balances of the partners that appear in the list, and mentions the second figure only when the
// two differ.
void dlgFindOrder::ShowSettleNote() {
    if (!lblSettleNote) return;
    const bool settle = (mlngMsgID == 1404 || mlngMsgID == 1405) && mlngFindMode != 1;
    lblSettleNote->setVisible(settle);
    if (!settle) return;
    // The list's total is what its vouchers leave open. What the listed partners owe (their rows, the
    // summary, the aged analysis) also holds advances not set against a voucher and vouchers outside the
    // dates: the note names both figures when they differ.
    const bool vendor = mlngMsgID == 1405;
    GridModel* g = grdPage->grid();
    const int wsf = g->ColIndex(QStringLiteral("WSFMoney")), code = g->ColIndex(QStringLiteral("CustomerCode"));
    const int name = g->ColIndex(vendor ? QStringLiteral("Vender") : QStringLiteral("Customer"));
    // List rows and partner balances must go through this same key or they would not meet. The
    // unit separator keeps code and name apart: without it, code "ab" with name "c" would equal
    // code "a" with name "bc".
    auto key = [](const QString& c, const QString& n) { return c.trimmed().toLower() + u'\x1f' + n.toLower(); };
    double listed = 0;
    QSet<QString> partners;
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        if (wsf >= 0) listed += Val(g->TextMatrix(r, wsf));
        // A set, because a partner with several vouchers in the list must have its balance counted
        // once.
        partners.insert(key(code >= 0 ? g->TextMatrix(r, code) : QString(), name >= 0 ? g->TextMatrix(r, name) : QString()));
    }
    const int places = int(MoneyLen);
    // Both sums are rounded to the same places before the exact comparison below; otherwise a
    // trace of binary fraction, as in 0.1 + 0.2 against 0.3, would show up as a difference.
    listed = Round(listed, places);
    QString text = QStringLiteral("合计为所列单据的未") + (vendor ? QStringLiteral("付") : QStringLiteral("收")) +
                   QStringLiteral("金额 ") + settleNumber(listed);
    QList<PartnerOwed> owed;
    // If the balances can't be had, the note keeps its first part and says nothing of a
    // difference.
    if (PartnerOwedSums(vendor, owed)) {
        double balance = 0;
        for (const PartnerOwed& f : owed)
            if (partners.contains(key(f.code, f.name))) balance += f.owed();
        balance = Round(balance, places);
        // With 1200 listed and a balance of 900 the note reports a difference of 300; a balance
        // above the listed sum gives a negative one.
        if (balance != listed)
            text += QStringLiteral("；所列") + (vendor ? QStringLiteral("供应商的应付") : QStringLiteral("客户的应收")) +
                    QStringLiteral("余额为 ") + settleNumber(balance) + QStringLiteral("，差额 ") + settleNumber(Round(listed - balance, places)) +
                    QStringLiteral("为未冲销的") + (vendor ? QStringLiteral("预付款") : QStringLiteral("预收款")) +
                    QStringLiteral("或所列日期以外的单据");
    }
    lblSettleNote->setText(text);
}

void dlgFindOrder::grdPage_BeforeEdit(int row, int col, bool& cancel) {
    TrapVoid(WhoOf(this), "grdPage_BeforeEdit", [&] {
        // The flag is used up by the first edit that follows, so just that one is refused and the
        // next one works normally.
        if (mbOpenedByDblClick) {
            mbOpenedByDblClick = false;
            cancel = true;
            return;
        }
        const QString key = grdPage->grid()->ColKey(col);
        // A list of permitted columns: a key not named here, including an empty one, stays
        // read-only. The assignment overwrites whatever cancel held on entry.
        cancel = !settleKey(key, {"CLCode", "BillCode", "CLName", "Code", "Amount", "CJPrice", "OriginPrice", "Price",
                                  "Agio", "Cess", "SFKFlag", "BCSFMoney", "Remark", "FeeType", "FeeName"});
        // The row change takes the picture out again.
        if (key.compare(QLatin1String("Price"), Qt::CaseInsensitive) == 0)
            SetCellButtonPicture(grdPage->grid(), row, col, imgBtnDn->pixmap());
    });
}

// Keeps BCSFMoney between zero and the open amount and ties the SFKFlag tick to it. Edits in other
// columns pass through untouched. After an accepted change the footer is summed again.
void dlgFindOrder::grdPage_ValidateEdit(int row, int col, bool& cancel) {
    TrapVoid(WhoOf(this), "grdPage_ValidateEdit", [&] {
        GridModel* g = grdPage->grid();
        const QString key = g->ColKey(col);
        const double open = Val(settleCell(g, row, QStringLiteral("WSFMoney")));
        const int money = g->ColIndex(QStringLiteral("BCSFMoney"));
        if (key.compare(QLatin1String("BCSFMoney"), Qt::CaseInsensitive) == 0) {
            // With nothing open the typed text is emptied but cancel stays false, so the user can
            // leave the cell instead of being held in it.
            if (!(open > 0)) {
                MsgBox(kNoOpen, vbExclamation);
                g->SetEditText(QString());
                return;
            }
            const double entered = Val(g->EditText());
            // Paying exactly the open amount is allowed: with 550 open, 550 passes and 550.01 is
            // refused.
            if (entered > open) {
                MsgBox(QStringLiteral("收付款金额不能大于未收付金额，请重新输入！"), vbExclamation);
                cancel = true;
                return;
            }
            // A negative amount would settle the voucher the wrong way.
            if (entered < 0) {
                MsgBox(QStringLiteral("收付款金额不能小于零，请重新输入！"), vbExclamation);
                cancel = true;
                return;
            }
            g->SetEditText(settleNumber(entered));
            // The cell is filled here, ahead of the grid's own commit, because the footer sum on
            // the next line works from the grid and would otherwise still count the old amount.
            g->SetTextMatrix(row, col, g->EditText());
            GridSumToFooter(g, grdSum->grid());
        } else if (key.compare(QLatin1String("SFKFlag"), Qt::CaseInsensitive) == 0) {
            const QString text = g->EditText().trimmed();
            if (!IsNumeric(text)) Err::Raise(13, QStringLiteral("类型不匹配"));
            // Ticking settles the voucher in full by copying the open amount as text, which avoids
            // another conversion. Clearing the tick, or ticking where nothing is open, empties the
            // amount instead.
            if (Val(text) == 1 && open > 0) {
                if (money >= 0) g->SetTextMatrix(row, money, settleCell(g, row, QStringLiteral("WSFMoney")));
            } else {
                if (Val(text) == 1) {
                    MsgBox(kNoOpen, vbExclamation);
                    g->SetEditText(QStringLiteral("0")); // the tick does not take
                }
                if (money >= 0) g->SetTextMatrix(row, money, QString());
            }
            GridSumToFooter(g, grdSum->grid());
        }
    });
}

// Turns the amounts entered in the list into one receipt or payment per partner. It groups the
// rows, asks the user, then writes everything in a single transaction, so one failing voucher
// takes the others with it. The messages about the outcome and the reload of the list come after
// the transaction has ended.
void dlgFindOrder::ProcBuildOrder(long lngMsgID) {
    const bool receipt = lngMsgID == 1404;
    // Building writes receipts or payments: 新增 of 应收管理 or 应付管理, not only their open right.
    if (receipt ? CheckOperPerm(1404, 2) : CheckOperPerm(1405, 2)) return;
    const QString word = receipt ? QStringLiteral("收款") : QStringLiteral("付款");
    const long relType = receipt ? 41 : 31, builtType = receipt ? 81 : 71;
    const QString partnerKey = receipt ? QStringLiteral("Customer") : QStringLiteral("Vender");
    // Lives outside the trapped block so that it survives the raise and can choose the message
    // afterwards.
    bool oldAccountSet = false;
    std::shared_ptr<clsOrder> last;
    // 1 built, 0 nothing to do or cancelled, -1 failed (nothing written).
    const int done = Trap(WhoOf(this), "ProcBuildOrder", -1, [&] {
        GridModel* g = grdPage->grid();
        // One group per partner, by code and name, whatever the list's order.
        std::vector<SettleGroup> groups;
        // Holds positions in groups, not pointers, because the vector may move its elements as it
        // grows.
        QHash<QString, int> byPartner;
        double grand = 0;
        for (int r = g->FixedRows(); r < g->Rows(); ++r) {
            const double amount = Val(settleCell(g, r, QStringLiteral("BCSFMoney")));
            if (!(amount > 0)) continue;
            const QString partner = settleCell(g, r, QStringLiteral("CustomerCode")) + QChar(0x1f) +
                                    settleCell(g, r, partnerKey);
            auto it = byPartner.constFind(partner);
            int at;
            if (it == byPartner.constEnd()) {
                at = int(groups.size());
                byPartner.insert(partner, at);
                groups.emplace_back();
                groups.back().startRow = r;
            } else {
                at = *it;
            }
            // Rows A 100, B 50, A 30 give group A with 130 and two rows, group B with 50, and a
            // grand total of 180.
            groups[at].total += amount;
            groups[at].rows.push_back(r);
            grand += amount;
        }
        if (groups.empty()) {
            MsgBox(QStringLiteral("请设置需要") + word +
                       QStringLiteral("的内容，单击【收付款】列标志进行收付款操作,也可以在【本次收付款金额】直接输入") + word +
                       QStringLiteral(" 金额"),
                   vbExclamation);
            return 0;
        }
        if (MsgBox(QStringLiteral("本次") + word + QStringLiteral("额为:") + settleNumber(grand) + QStringLiteral("是否确认") +
                       word + QStringLiteral("？"),
                   vbOKCancel | vbQuestion) != vbOK)
            return 0;

        if (!gDbData) Err::Raise(-1, QStringLiteral("no account set"));
        // Each partner's voucher as it will be built, asked about before anything is written.
        for (const SettleGroup& grp : groups) {
            // Carries just the type and the partner, which is enough to ask the question without
            // loading or numbering a voucher.
            clsOrder probe;
            probe.SetOrderType(builtType);
            probe.CustomerCode = settleCell(g, grp.startRow, QStringLiteral("CustomerCode"));
            (receipt ? probe.Customer : probe.Vender) = settleCell(g, grp.startRow, partnerKey);
            // One refusal stops the whole run, not that partner alone; the transaction isn't open
            // yet, so there is nothing to undo.
            if (!ConfirmPartnerOverpay(probe, grp.total)) return 0;
        }
        clsDbAdo& db = *gDbData;
        // A raise from here on leaves the block before Commit is reached, which is what the
        // message that nothing was saved relies on.
        DbTransaction tx(&db);
        if (!tx.Open()) Err::Raise(-1, db.ErrText());
        const QString relTable = GetOrderTableName(relType);
        // The condition 1=0 returns no rows but still the column layout, which is read once and
        // handed to InsertFeeLine for every line.
        RecordsetPtr shape = db.OpenRs(QStringLiteral("Select * From JXC_SFDetail Where 1=0"));
        if (!shape) Err::Raise(-1, db.ErrText());
        long childGridType = 0, softID = 0, inOutType = 0, relGridType = 0;
        QString caption, preCode, format, parentPath, rptFileName;
        // Only caption, preCode and format are used below; the other variables just fill the
        // parameter list.
        InitOrderInfo(builtType, childGridType, caption, softID, inOutType, preCode, format, relGridType, parentPath,
                      rptFileName);
        for (SettleGroup& grp : groups) {
            const QString firstCode = settleCell(g, grp.startRow, QStringLiteral("Code"));
            grp.order.Code = firstCode;
            RecordsetPtr rs;
            GetOrderInfo(grp.order, relType, rs);
            // The clone starts with the fields of the partner's first voucher, so whatever must
            // differ in the new one is set after this line. Setting it earlier would be lost.
            auto built = std::make_shared<clsOrder>(grp.order.Clone());
            built->BillDate = settleNow();
            built->BillMan = UserName;
            if (receipt) built->InAccount = QStringLiteral("现金");
            else built->OutAccount = QStringLiteral("现金");
            built->CustomerCode = settleCell(g, grp.startRow, QStringLiteral("CustomerCode"));
            built->SetOrderType(builtType);
            built->SKType = 0;
            built->OrderCaption = caption;
            built->OldCode = firstCode;
            built->Remark = QStringLiteral("直接生成[") + firstCode + u']';
            // The group's total replaces the model voucher's own, which covers one row and may be
            // larger than what is settled now.
            built->TotalPrice = grp.total;
            built->RealSFMoney = grp.total;
            built->ID = 0;
            // A separate copy goes to GetOrderCode, so the voucher's BillDate stays as set above
            // whatever happens to the argument.
            QString date = built->BillDate;
            built->Code = GetOrderCode(builtType, preCode, format, date);
            if (built->Code.isEmpty()) Err::Raise(-1, QStringLiteral("GetOrderCode"));
            if (!AddOrder(*built)) Err::Raise(-1, QStringLiteral("AddOrder ") + built->Code);
            // Clears lines already stored under this code, so that the voucher ends up with just
            // the ones inserted below.
            if (!db.ExecSQLParams(QStringLiteral("Delete From JXC_SFDetail Where BillCode = ?"), {built->Code}))
                Err::Raise(-1, db.ErrText());
            for (int r : grp.rows) {
                clsFee fee;
                fee.BillCode = built->Code;
                fee.RelBillCode = settleCell(g, r, QStringLiteral("Code"));
                // Each line carries the date of the voucher it settles.
                RecordsetPtr d = db.OpenRsParams(QStringLiteral("Select BillDate From ") + relTable +
                                                     QStringLiteral(" Where Code=? And OrderType=?"),
                                                 {fee.RelBillCode, qlonglong(relType)});
                if (!d) Err::Raise(-1, db.ErrText());
                fee.RelBillDate = d->Eof() ? QString() : settleDateText(d->Fields(0));
                // Covers both a voucher that isn't found and one without a date.
                if (fee.RelBillDate.isEmpty()) fee.RelBillDate = settleNow();
                fee.RelTotalPrice = Val(settleCell(g, r, QStringLiteral("TotalPrice")));
                fee.RelOrderType = relType;
                // The settled and open amounts are those shown in the list, so the line records
                // the state before this settlement, with BCSFMoney as the step taken now.
                fee.YSFMoney = Val(settleCell(g, r, QStringLiteral("YSFMoney")));
                fee.WSFMoney = Val(settleCell(g, r, QStringLiteral("WSFMoney")));
                fee.BCSFMoney = Val(settleCell(g, r, QStringLiteral("BCSFMoney")));
                if (InsertFeeLine(db, *shape, fee, QStringLiteral("JXC_SFDetail")) == 0) Err::Raise(-1, db.ErrText());
                if (!fee.RelBillCode.isEmpty() &&
                    !UpdateRelOrderByFee(fee.RelBillCode, builtType, relType, fee.Remark, false)) {
                    oldAccountSet = true;
                    Err::Raise(-1, QStringLiteral("UpdateRelOrderByFee ") + fee.RelBillCode);
                }
            }
            UpdateCrmInfoByOrder(*built);
            // After the loop this holds the last partner's voucher, the one offered for viewing.
            last = built;
        }
        if (!tx.Commit()) Err::Raise(-1, db.ErrText());
        return 1;
    });
    // On failure the list isn't reloaded, so the amounts the user typed stay in place for another
    // try.
    if (done < 0) {
        MsgBox(oldAccountSet ? OldAccountSetText()
                             : QStringLiteral("生成") + word + QStringLiteral("单失败，没有保存任何单据！"),
               vbExclamation);
        return;
    }
    if (done == 0 || !last) return;
    TrapVoid(WhoOf(this), "ProcBuildOrder", [&] {
        if (MsgBox(QStringLiteral("已经成功生成") + word + QStringLiteral("单，是否查看生成的") + word + QStringLiteral("单"),
                   vbYesNo | vbQuestion) == vbYes) {
            // The built voucher takes the place of a voucher window already open.
            CloseOrderWindows();
            auto* w = new dlgOrder(this);
            w->setAttribute(Qt::WA_DeleteOnClose);
            // Init has to come before LoadAndShow, because the first showing runs Form_Load on the
            // order and type stored here.
            w->Init(last, builtType, 0, 0, QString());
            w->SetMsgID(GetMsgIDByOrderType(builtType));
            FollowWindow(w);
            w->LoadAndShow();
        }
    });
    // Runs whether or not the user looks at the voucher, since the open amounts in the list have
    // changed either way.
    LoadRsOrderToGrid();
}
