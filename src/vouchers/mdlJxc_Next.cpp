/*
 * Turns a stored voucher, or the rows of a report, into a new voucher and opens its window. A
 * toolbar key becomes a target kind, source and target kind together pick a rule set, and that
 * rule set decides warehouses, sign, remark, line table and link columns. Header, lines and links
 * are written inside one transaction; messages and windows come after its commit. The windows are
 * reached through a shared set of hooks that has to be filled beforehand. The same code also fills
 * the Oper button of the toolbar and enables its entries by voucher kind and finish state.
 */
#include "vouchers/mdlJxc_Next.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QVariant>

#include "app/AppGlobals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "goods/mdlMtl_Stock.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/NotBuilt.h"
#include "platform/ui/ToolbarButton.h"
#include "platform/ui/grid/GridModel.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"
#include "vouchers/mdlJxc_Save.h"
#include "vouchers/OrderRemove.h"

// One instance for the whole program, made on the first call and returned by reference, so that
// whoever fills the hooks and openNextWindow work on the same object.
OrderWindowEntries& OrderWindows() {
    static OrderWindowEntries entries;
    return entries;
}

namespace {
const QString kNextModule = QStringLiteral("mdlJXC.");

// The key is what later calls match on, the caption only what is displayed. SetOperMenu decodes
// keys as Latin-1 and captions as UTF-8, so a key has to stay plain ASCII.
struct OperMenuItem {
    const char* key;
    const char* caption;
};
struct OperTypeMenu {
    long type;
    std::vector<OperMenuItem> items;
};
// The entries offered for a voucher kind, added to the button in the order written here. A kind
// without a row gets no button at all. A key spelled differently here and in SetOperMenuState
// would silently no longer be enabled or disabled, since that comparison respects case.
const std::vector<OperTypeMenu>& menuTable() {
    static const std::vector<OperTypeMenu> table{
        {1, {{"buildcgrkd", "生成采购收货单"}}},
        {2, {{"buildxsckd", "生成销售出库单"}}},
        {6, {{"buildcklld", "生成领料出库单"}, {"buildscddtocgdd", "生成采购订单"}}},
        {31, {{"buildcgthd", "生成采购退货单"}}},
        {41, {{"buildxsthd", "生成销售退货单"}}},
        {53, {{"SelYSD", "选择验收单"}}},
        {54, {{"buildkcbyd", "生成库存报溢单"}, {"buildkcbsd", "生成库存报损单"}}},
        {4703, {{"SelYSD", "选择验收单"}}},
        {4701, {{"FinishWork", "完工处理"}, {"UnFinishWork", "反完工处理"}}},
        {4702,
         {{"SelJHD", "选择计划单"},
          {"BuildLLD", "生产领料单"},
          {"BuildTLD", "生成退料单"},
          {"BuildYSD", "生成验收单"},
          {"FinishWork", "完工处理"},
          {"UnFinishWork", "反完工处理"},
          {"CheckBom", "检查加工单"}}},
        {4704, {{"SelJGD", "选择加工单"}, {"CheckBom", "检查验收单"}}},
    };
    return table;
}

// Null for a missing toolbar as well as for one without an action named Oper; both callers then
// leave without doing anything.
QAction* operButton(QToolBar* bar) {
    if (!bar) return nullptr;
    for (QAction* a : bar->actions())
        if (a->objectName() == QLatin1String("Oper")) return a;
    return nullptr;
}

// The button must not be null here: callers check operButton's result first. A key the menu does
// not hold gives null, which callers have to test before use.
QAction* operMenuItem(QAction* button, const QString& key) {
    for (QAction* a : ButtonMenus(button)->actions())
        if (ButtonMenuKey(a) == key) return a;
    return nullptr;
}

bool nextIsIn(long v, std::initializer_list<long> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

// One row of the follow-up table.
enum class NextPair { None, OrderToOrder, OrderToStock, Return, Issue, Purchase, Count };

// The target alone does not decide the rule: target 1 is OrderToOrder from source 2 but Purchase
// from source 6. A combination not listed gives None, and BuildNextOrder then stops before it
// touches anything, so a new menu entry needs its pair here as well as its key in NextOrderTarget.
NextPair pairOf(long source, long target) {
    if (nextIsIn(source, {1, 2})) {
        if (nextIsIn(target, {1, 6, 10})) return NextPair::OrderToOrder;
        if (nextIsIn(target, {31, 41})) return NextPair::OrderToStock;
    }
    if (source == 54 && nextIsIn(target, {55, 56})) return NextPair::Count;
    if (nextIsIn(source, {6, 31, 41, 53, 6003})) {
        if (nextIsIn(target, {33, 42})) return NextPair::Return;
        if (target == 51) return NextPair::Issue;
        if (target == 1) return NextPair::Purchase;
    }
    return NextPair::None;
}

// The vouchers of that kind this source generated before. Refused (why set) when one of them is
// audited, executed or referenced.
bool earlierFollowUps(const clsOrder& source, long target, QList<std::shared_ptr<clsOrder>>& found, QString& why) {
    // Follow-ups are found by the OldCode that BuildNextOrder puts into each voucher it makes,
    // together with the target kind. A surplus and a loss voucher of the same count are therefore
    // looked up separately, and remaking one leaves the other alone.
    const QString head = GetOrderTableName(target), lines = GetDetailTableName(target);
    RecordsetPtr rs = gDbData->OpenRsParams(QStringLiteral("Select Code From ") + head +
                                                QStringLiteral(" Where OldCode=? And OrderType=? Order By ID"),
                                            {source.Code, qlonglong(target)});
    if (!rs) Err::Raise(5, gDbData->ErrText());
    // The codes are read to the end first, so the queries made for each voucher below do not run
    // in the middle of this recordset.
    QStringList codes;
    for (; !rs->Eof(); rs->MoveNext()) codes << rs->Fields(0).toString();
    for (const QString& code : codes) {
        auto o = std::make_shared<clsOrder>();
        o->Code = code;
        o->SetOrderType(target);
        RecordsetPtr row;
        if (!GetOrderInfo(*o, target, row)) Err::Raise(5, gDbData->ErrText());
        QString detail;
        RecordsetPtr ex = gDbData->OpenRsParams(QStringLiteral("Select Count(*) From ") + lines +
                                                    QStringLiteral(" Where BillCode=? And AmountExec<>0"),
                                                {code});
        if (!ex) Err::Raise(5, gDbData->ErrText());
        const QString prefix = QStringLiteral("[") + o->OrderCaption + QStringLiteral("][") + code + QStringLiteral("]");
        // The first reason found wins and ends the search. On refusal found may already hold some
        // vouchers, so the caller must not use it after False. A database failure raises instead
        // of returning, which keeps it apart from a refusal that carries a text in why.
        if (o->CheckFlag == 1) why = prefix + QStringLiteral("已经审核");
        // The header's flags are the source's copies: the lines tell what was executed.
        else if (Val(ex->Fields(0).toString()) != 0) why = prefix + QStringLiteral("已经执行");
        else if (IsHasYY(*o, detail)) why = prefix + QStringLiteral("已经被引用");
        if (!why.isEmpty()) {
            why += QStringLiteral("，不能重新生成！");
            return false;
        }
        found << o;
    }
    return true;
}

// The earlier follow-ups go with what follows from their lines: stock, cost, referenced vouchers.
void removeFollowUps(const QList<std::shared_ptr<clsOrder>>& earlier) {
    for (const auto& o : earlier) {
        GridModel g;
        // The lines have to be loaded before DelOrder, because the steps after it still need them
        // to undo their effect on referenced vouchers and stock.
        LoadStoredMtls(*gDbData, *o, g);
        if (!DelOrder(*o)) Err::Raise(5, gDbData->ErrText().isEmpty() ? QStringLiteral("删除单据失败") : gDbData->ErrText());
        if (RelOrders().UpdateRelOrderInfo) RelOrders().UpdateRelOrderInfo(*o, &g);
        // Stock is recalculated only for kinds above 10; the order kinds 1, 6 and 10 are passed
        // over.
        if (o->OrderType() > 10 && !UpdateStockByOrderAll(*o, &g, StockPass::Remove))
            Err::Raise(5, QStringLiteral("库存无法重新计算"));
    }
}

// The grid's records as copies, so that the source window's lines keep their own IDs and numbers.
void nextCopyLines(GridModel* from, GridModel& to) {
    // Starts from an empty grid with one fixed header row and at least two columns. A null source
    // leaves just that, so callers see a grid without data rows.
    to.SetCols(std::max(2, from ? from->Cols() : 2));
    to.SetRows(1);
    to.SetFixedRows(1);
    if (!from) return;
    for (int c = 1; c < from->Cols(); ++c) to.SetColKey(c, from->ColKey(c));
    for (int row = from->FixedRows(); row < from->Rows(); ++row) {
        // A row with a record is cloned; one without gets a record built from its cells. Either
        // way one target row is added per source row, in the same order, and countDifferenceLines
        // relies on this to find the source row again.
        std::shared_ptr<clsMtl> m = GetRowMtl(*from, row);
        std::shared_ptr<clsMtl> copy;
        if (m) {
            copy = m->Clone();
        } else {
            copy = std::make_shared<clsMtl>();
            UpdateGridRowToMtl(from, row, *copy);
        }
        to.SetRows(to.Rows() + 1);
        SetRowMtl(to, to.Rows() - 1, copy);
    }
}

// The count's lines that differ from the book stock of its warehouse, one way: a surplus (56) takes what
// was counted above the book, a loss (55) what is missing, both valued at the goods' cost price. What was
// counted is the line's 盘点数量 (its 数量 is the difference the window showed); the book is the stock at
// the end of the count's day, so lines booked after it do not change what the count found.
void countDifferenceLines(GridModel* from, const clsOrder& count, const QString& ck, long target, GridModel& to) {
    nextCopyLines(from, to);
    const QDate day = QDate::fromString(count.BillDate.left(10), QStringLiteral("yyyy-MM-dd"));
    // Runs from the bottom up, so that removing a row does not shift those still to be visited and
    // the row numbers above it keep matching the source grid.
    for (int row = to.Rows() - 1; row >= to.FixedRows(); --row) {
        std::shared_ptr<clsMtl> m = GetRowMtl(to, row);
        double diff = 0, counted = 0;
        if (m && !m->Code.isEmpty()) {
            // A copied line keeps no count: it is read from the count's own row.
            const int src = from->FixedRows() + (row - to.FixedRows());
            const std::shared_ptr<clsMtl> line = GetRowMtl(*from, src);
            const int pd = from->ColIndex(QStringLiteral("PDAmount"));
            counted = line ? line->PDAmount : pd > 0 ? Val(from->TextMatrix(src, pd)) : 0;
            // Rounding to 6 decimals keeps floating-point residue from passing as a difference.
            // Counted 12 against a book of 10 gives 2, counted 7 gives -3.
            diff = Round(counted - BookStockAt(ck, m->Code, count.Code, day), 6);
        }
        // The sign is turned for a loss so that one test serves both ways. With the book at 10, a
        // count of 7 becomes 3 and stays for 55, while a count of 12 becomes -2 and is dropped.
        // Rows without a record or goods code still have 0 here and go too, so m is set from this
        // point on.
        if (target == 55) diff = -diff;
        if (diff <= 0) {
            to.RemoveItem(row);
            continue;
        }
        RecordsetPtr goods = gDbData->OpenRsParams(QStringLiteral("Select CostPrice From Pub_CJB Where Code=?"), {m->Code});
        if (!goods) Err::Raise(5, gDbData->ErrText());
        // Goods without a row in the table are valued at 0; only a failed query stops the run.
        const double cost = goods->Eof() ? 0.0 : Val(goods->Fields(0));
        // A surplus keeps what was counted beside its difference, so its window shows the book stock too.
        m->PDAmount = target == 56 ? counted : 0;
        m->SetAmount(diff);
        m->CostPrice = cost;
        m->SetOriginPrice(cost);
        m->UpdatePrice(cost);
    }
}

// The voucher is already committed when this runs, so a missing hook or window only means nothing
// opens; the stored voucher stays. New, Init and Show are required, SetMsgID is optional and is
// called between Init and Show, and only for a nonzero msgId.
void openNextWindow(const std::shared_ptr<clsOrder>& order, long listId, long msgId, long modal) {
    OrderWindowEntries& e = OrderWindows();
    if (!e.New || !e.Init || !e.Show) {
        ShowNotBuilt(QStringLiteral("单据窗口"));
        return;
    }
    QWidget* w = e.New();
    if (!w) return;
    e.Init(w, order, listId, 0, 0, QString());
    if (msgId && e.SetMsgID) e.SetMsgID(w, msgId);
    e.Show(w, modal);
}

struct NextListEntry {
    QString caption, preCode, format;
};
// InitOrderInfo hands everything back through its arguments. Caption, number prefix and number
// format are kept, the other values are dropped.
NextListEntry nextListEntry(long id) {
    long childGridType = 0, softID = 0, inOutType = 0, relGridType = 0;
    NextListEntry e;
    QString parentPath, rptFileName;
    InitOrderInfo(id, childGridType, e.caption, softID, inOutType, e.preCode, e.format, relGridType, parentPath, rptFileName);
    return e;
}

bool nextNumberCell(const QString& text) { return IsNumeric(text.trimmed()); }
} // namespace

void SetOperMenu(QToolBar* bar, long lngOrderType) {
    QAction* button = operButton(bar);
    if (!button) return;
    const auto& table = menuTable();
    const auto it = std::find_if(table.begin(), table.end(), [&](const OperTypeMenu& m) { return m.type == lngOrderType; });
    if (it == table.end()) {
        button->setVisible(false);
        return;
    }
    // Kind 4701 empties the button's menu before adding its entries; the other kinds add to what
    // is there.
    if (lngOrderType == 4701) ClearButtonMenus(button);
    for (const OperMenuItem& item : it->items)
        AddButtonMenu(button, QString::fromLatin1(item.key), QString::fromUtf8(item.caption));
}

// The button stays visible only for kinds 4701 to 4704, whatever SetOperMenu did before. Among
// these only 4702 has entries that follow the finish state: FlagFinish 1 disables the three Build
// entries and FinishWork and enables UnFinishWork, any other value does the reverse.
void SetOperMenuState(QToolBar* bar, long lngOrderType, const clsOrder& cOrder) {
    QAction* button = operButton(bar);
    if (!button) return;
    button->setVisible(true);
    if (lngOrderType < 4701 || lngOrderType > 4704) {
        button->setVisible(false);
        return;
    }
    if (lngOrderType != 4702) return;
    // Nothing fills the production part yet: without it the work order is not finished.
    long flagFinish = 0;
    if (cOrder.mcSCD) flagFinish = long(Round(Val(cOrder.mcSCD->property("FlagFinish").toString())));
    const bool finished = flagFinish == 1;
    for (const char* key : {"BuildLLD", "BuildTLD", "BuildYSD", "FinishWork"})
        if (QAction* a = operMenuItem(button, QString::fromLatin1(key))) a->setEnabled(!finished);
    if (QAction* a = operMenuItem(button, QStringLiteral("UnFinishWork"))) a->setEnabled(finished);
}

// The key is lowered before the lookup, so the table's own keys must be written in lower case.
// Keys that generate nothing through this path, such as SelYSD or FinishWork, give 0, which pairOf
// answers with None.
long NextOrderTarget(const QString& key) {
    static const QHash<QString, long> targets{
        {QStringLiteral("buildcgrkd"), 31},     {QStringLiteral("buildcklld"), 51}, {QStringLiteral("buildxsckd"), 41},
        {QStringLiteral("buildcgdd"), 1},       {QStringLiteral("buildscddtocgdd"), 1},
        {QStringLiteral("buildxsddtoscdd"), 6}, {QStringLiteral("buildsczld"), 10}, {QStringLiteral("buildcgthd"), 33},
        {QStringLiteral("buildxsthd"), 42},     {QStringLiteral("buildkcbyd"), 56}, {QStringLiteral("buildkcbsd"), 55},
    };
    return targets.value(key.toLower(), 0);
}

// Returns the new voucher's code, or an empty string when the pair is unknown, the run is refused
// or something fails. Header changes are made on a clone, so cOrder and the caller's window keep
// their values even when the save fails.
QString BuildNextOrder(const clsOrder& cOrder, long lngTarget, GridModel* grid, const QString& strBillDate) {
    const long source = cOrder.OrderType();
    const NextPair pair = pairOf(source, lngTarget);
    if (pair == NextPair::None || !gDbData) return QString();
    if (pair == NextPair::Issue && cOrder.FlagF == 1) {
        MsgBox(QStringLiteral("已经引用完毕，不能再生成领料出库单！"), vbExclamation);
        return QString();
    }
    auto copy = std::make_shared<clsOrder>(cOrder.Clone());
    QString w;
    // Goods go back the way they came: for 33 the source's InCK becomes OutCK, for 42 its OutCK
    // becomes InCK. w keeps the warehouse for SaveMtls and stays empty for pairs that do not set
    // it.
    if (lngTarget == 33) {
        w = copy->InCK;
        copy->InCK.clear();
        copy->OutCK = w;
    } else if (lngTarget == 42) {
        w = copy->OutCK;
        copy->OutCK.clear();
        copy->InCK = w;
    }
    // A return moves stock against its source: a source with InOutType 1 gives -1.
    if (pair == NextPair::Return) copy->InOutType = -copy->InOutType;
    // The count's InCK is the warehouse counted. A surplus (56) enters it with sign 1, so it stays
    // in InCK; a loss (55) leaves it with sign -1, so it moves to OutCK.
    if (pair == NextPair::Count) {
        w = cOrder.InCK;
        copy->InOutType = lngTarget == 56 ? 1 : -1;
        if (lngTarget == 55) {
            copy->InCK.clear();
            copy->OutCK = w;
        }
    }
    if (pair == NextPair::Issue || pair == NextPair::Purchase) {
        copy->InCK.clear();
        // Read from cOrder, because the clone's InCK has just been cleared.
        copy->OutCK = cOrder.InCK;
        copy->InOutType = pair == NextPair::Issue ? -1 : 1;
    }
    const NextListEntry entry = nextListEntry(lngTarget);
    copy->SetOrderType(lngTarget);
    copy->OrderCaption = entry.caption;
    // This is the link earlierFollowUps searches by; without it a second run would not find this
    // voucher and would add another beside it.
    copy->OldCode = cOrder.Code;
    copy->ID = 0;
    copy->BillMan = UserName;
    // What is carried over differs by pair: returns and issues keep the source's EmpMan, and a
    // return also keeps its CheckFlag. The others start with the current user and unaudited.
    if (pair != NextPair::Return && pair != NextPair::Issue) copy->EmpMan = UserName;
    if (pair != NextPair::Return) copy->CheckFlag = 0;
    switch (pair) {
    case NextPair::OrderToOrder:
    case NextPair::OrderToStock:
        copy->Remark = cOrder.OrderCaption + QStringLiteral("[") + cOrder.Code + QStringLiteral("在") + cOrder.BillDate +
                       QStringLiteral("]产生");
        break;
    case NextPair::Return: copy->Remark = cOrder.OrderCaption + QStringLiteral("[") + cOrder.BillDate + QStringLiteral("]产生"); break;
    case NextPair::Issue:
        copy->Remark = source == 6003 ? QStringLiteral("由维修单[") + cOrder.Code + QStringLiteral("]产生")
                                      : QStringLiteral("直拨领用单由采购入库单[") + cOrder.Code + QStringLiteral("]产生");
        break;
    case NextPair::Purchase: copy->Remark = QStringLiteral("生产订单[") + cOrder.Code + QStringLiteral("]采购订单"); break;
    case NextPair::Count:
        copy->Remark = cOrder.OrderCaption + QStringLiteral("[") + cOrder.Code + QStringLiteral("]") +
                       (lngTarget == 56 ? QStringLiteral("盘盈") : QStringLiteral("盘亏"));
        break;
    case NextPair::None: break;
    }
    QString billDate = strBillDate;

    // Separates the two ways to fail: a refusal sets why and returns False, while a raised error
    // leaves it empty, so the message below falls back on Err::Description().
    QString why;
    bool stored = false;
    const bool ok = Trap(kNextModule, "BuildNextOrder", false, [&] {
        DbTransaction tx(gDbData.get());
        if (!tx.Open()) Err::Raise(5, gDbData->ErrText());
        // These pairs replace what an earlier run made. The others leave earlier follow-ups in
        // place, so repeated runs add further vouchers. For a count the removal has to come before
        // countDifferenceLines, so that the old surplus or loss voucher is gone when the book
        // stock is read.
        if (pair == NextPair::OrderToStock || pair == NextPair::Return || pair == NextPair::Count) {
            QList<std::shared_ptr<clsOrder>> earlier;
            if (!earlierFollowUps(cOrder, lngTarget, earlier, why)) return false;
            removeFollowUps(earlier);
        }
        copy->Code = GetOrderCode(lngTarget, entry.preCode, entry.format, billDate);
        if (copy->Code.isEmpty()) Err::Raise(5, QStringLiteral("无法取得新的单据编号"));
        GridModel lines;
        if (pair == NextPair::Count) {
            if (w.isEmpty()) {
                why = QStringLiteral("请选择要盘点的仓库！");
                return false;
            }
            countDifferenceLines(grid, cOrder, w, lngTarget, lines);
            // The rows were filtered one way, so a count with nothing but losses ends here when a
            // surplus was asked for. The return skips Commit, as do the other refusals.
            if (lines.Rows() <= lines.FixedRows()) {
                why = QStringLiteral("盘点数量与账面数量没有") + (lngTarget == 56 ? QStringLiteral("盘盈") : QStringLiteral("盘亏")) +
                      QStringLiteral("，无需生成[") + entry.caption + QStringLiteral("]。");
                return false;
            }
            // The header totals are its own lines', not the count's.
            double total = 0;
            // Each line is rounded before adding, so the header equals the sum of the rounded
            // lines. With MoneyLen 2, lines of 1.254 and 2.254 give 1.25 + 2.25 = 3.50, where
            // rounding only the sum would give 3.51.
            for (int r = lines.FixedRows(); r < lines.Rows(); ++r)
                if (std::shared_ptr<clsMtl> m = GetRowMtl(lines, r)) total += Round(m->SumP(), int(MoneyLen));
            copy->TotalPrice = copy->TotalSumHK = copy->RealSFMoney = Round(total, int(MoneyLen));
        } else {
            nextCopyLines(grid, lines);
        }
        if (!AddOrder(*copy)) Err::Raise(5, gDbData->ErrText());
        long newID = 1;
        // Issue and purchase never set w, so their warehouse is taken from the header's OutCK
        // instead.
        const bool stockSign = pair == NextPair::Issue || pair == NextPair::Purchase;
        if (!SaveMtls(*copy, &lines, stockSign ? -1 : copy->InOutType, stockSign ? copy->OutCK : w, newID))
            Err::Raise(5, QStringLiteral("单据明细无法保存"));
        // Targets 1, 6 and 10 keep their lines in the order table, the stock kinds in the other
        // one. The update has to follow SaveMtls, since it finds the lines by the new voucher's
        // code.
        const bool orderLines = pair == NextPair::OrderToOrder || pair == NextPair::Purchase;
        const QString table = orderLines ? QStringLiteral("JXC_OrderCJB") : QStringLiteral("JXC_IOCKCJB");
        QString set = QStringLiteral("RelBillCode=?");
        // The values are bound by position, so each must be appended together with its column and
        // the new code last, for the Where. An order of kind 1 turned into 31 binds its own code,
        // 1 and the new code.
        QVariantList values{cOrder.Code};
        if (pair != NextPair::Return && pair != NextPair::Purchase) {
            set += QStringLiteral(", RelOrderType=?");
            values << qlonglong(source);
        }
        if (pair == NextPair::Purchase) {
            set += QStringLiteral(", XQDate=?");
            values << Today().toString(QStringLiteral("yyyy-MM-dd"));
        }
        values << copy->Code;
        if (!gDbData->ExecSQLParams(QStringLiteral("Update ") + table + QStringLiteral(" Set ") + set +
                                        QStringLiteral(" Where BillCode=?"),
                                    values))
            Err::Raise(5, gDbData->ErrText());
        if (!tx.Commit()) Err::Raise(5, gDbData->ErrText());
        stored = true;
        return true;
    });
    if (!ok) {
        if (why.isEmpty()) why = QStringLiteral("保存失败") + u'\n' + Err::Description();
        MsgBox(why, vbExclamation);
        return QString();
    }
    // Reached only after the commit, so closing or cancelling a window here cannot undo the
    // voucher. An issue from a source other than 6 or 6003 is stored without message or window;
    // the caller learns of it by the returned code alone.
    switch (pair) {
    case NextPair::OrderToOrder:
    case NextPair::OrderToStock:
        MsgBox(QStringLiteral("已经成功生成[") + entry.caption + QStringLiteral("]，还有部分信息未完善，请继续完善并保存"), vbInformation);
        openNextWindow(copy, lngTarget, 0, 0);
        break;
    case NextPair::Return: openNextWindow(copy, lngTarget, 0, 0); break;
    case NextPair::Count:
        MsgBox(QStringLiteral("已经成功生成[") + entry.caption + QStringLiteral("][") + copy->Code + QStringLiteral("]，库存已按盘点结果调整。"),
               vbInformation);
        openNextWindow(copy, lngTarget, 0, 0);
        break;
    case NextPair::Issue:
        if (source == 6 || source == 6003) {
            MsgBox(QStringLiteral("已经成功生成领料单，还有领料仓，领料部门，领料人等信息还未完善，请继续完善"), vbInformation);
            openNextWindow(copy, lngTarget, 0, 1);
        }
        break;
    case NextPair::Purchase:
        MsgBox(QStringLiteral("已经成功生成采购订单，还有供应商信息未完善，请继续完善"), vbInformation);
        openNextWindow(copy, lngTarget, 0, 1);
        break;
    case NextPair::None: break;
    }
    return stored ? copy->Code : QString();
}

// Makes an issue voucher (51) from report rows, taking SumAmount as the amount and AvgPrice as the
// price; the first argument is not used. The result is the new code, or an empty string after a
// message or when there is no grid or connection.
QString BuildLLDFromGrid(const QString&, GridModel* grid) {
    if (!grid || !gDbData) return QString();
    const int amountCol = grid->ColIndex(QStringLiteral("SumAmount")), priceCol = grid->ColIndex(QStringLiteral("AvgPrice"));
    // ColIndex must give a column above 0: column 0 is refused just like a missing one.
    if (amountCol <= 0 || priceCol <= 0) {
        MsgBox(QStringLiteral("报表没有数量(SumAmount)或平均价(AvgPrice)列，不能生成领用单！"), vbExclamation);
        return QString();
    }
    // The whole report is checked before the transaction opens, so one bad cell stops the run with
    // nothing written. The row number shown counts data rows from 1: with one fixed row, grid row
    // 3 is reported as 3.
    for (int row = grid->FixedRows(); row < grid->Rows(); ++row)
        if (!nextNumberCell(grid->TextMatrix(row, amountCol)) || !nextNumberCell(grid->TextMatrix(row, priceCol))) {
            MsgBox(QStringLiteral("第") + QString::number(row - grid->FixedRows() + 1) +
                       QStringLiteral("行的数量或平均价不是数字，不能生成领用单！"),
                   vbExclamation);
            return QString();
        }
    const NextListEntry entry = nextListEntry(51);
    auto order = std::make_shared<clsOrder>();
    order->SetOrderType(51);
    order->OrderCaption = entry.caption;
    order->Remark = QStringLiteral("由货品领用产生");
    order->InOutType = -1;
    QString today = Today().toString(QStringLiteral("yyyy-MM-dd"));
    const bool ok = Trap(kNextModule, "BuildLLDFromGrid", false, [&] {
        DbTransaction tx(gDbData.get());
        if (!tx.Open()) Err::Raise(5, gDbData->ErrText());
        order->Code = GetOrderCode(51, entry.preCode, entry.format, today);
        if (order->Code.isEmpty()) Err::Raise(5, QStringLiteral("无法取得新的单据编号"));
        if (!AddOrder(*order)) Err::Raise(5, gDbData->ErrText());
        // The lines go into a grid of their own: the report keeps its rows.
        GridModel lines;
        lines.SetCols(2);
        lines.SetRows(1);
        lines.SetFixedRows(1);
        lines.SetColKey(1, QStringLiteral("CLCode"));
        for (int row = grid->FixedRows(); row < grid->Rows(); ++row) {
            auto m = std::make_shared<clsMtl>();
            // The record is filled from the row first and then overwritten, so SumAmount and
            // AvgPrice win over other amount or price cells. A row with 5 and 2.5 gives amount 5
            // and cost price 2.5, and the same 2.5 goes to UpdatePrice.
            UpdateGridRowToMtl(grid, row, *m);
            m->SetAmount(Val(grid->TextMatrix(row, amountCol)));
            m->CostPrice = Val(grid->TextMatrix(row, priceCol));
            m->UpdatePrice(m->CostPrice);
            lines.SetRows(lines.Rows() + 1);
            SetRowMtl(lines, lines.Rows() - 1, m);
        }
        // Report rows carry the IDs of other vouchers' lines: every line takes a new one.
        long newID = 1;
        if (!SaveMtls(*order, &lines, -1, QString(), newID)) Err::Raise(5, QStringLiteral("单据明细无法保存"));
        if (!tx.Commit()) Err::Raise(5, gDbData->ErrText());
        return true;
    });
    if (!ok) {
        MsgBox(QStringLiteral("保存失败") + u'\n' + Err::Description(), vbExclamation);
        return QString();
    }
    // Opened after the commit; the code is returned even if no window could be shown.
    openNextWindow(order, 51, 2451, 0);
    return order->Code;
}
