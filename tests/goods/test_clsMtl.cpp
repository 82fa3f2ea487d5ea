// The goods line record: defaults, price chain, sums, unit split, warnings, pieces, copy, row data.
#include <gtest/gtest.h>

#include <functional>

#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "platform/ui/grid/GridModel.h"
#include "support/TestEnv.h"
#include "util/Err.h"

namespace {

using Steps = std::function<void(clsMtl&)>;

TEST(MtlRecord, NewRecordHasItsDefaultsFromTheClock) {
    // The clock value has to be in place before the record is built, because the constructor takes
    // its dates from it. XFDate keeps date and time, XQDate the ten characters of the date.
    ScopedEnv now("LANXU_NOW", QStringLiteral("2024-03-05 08:09:10"));
    clsMtl m;
    EXPECT_EQ(m.Agio(), 1);
    EXPECT_EQ(m.mAgio, 1);
    EXPECT_EQ(m.CJPrice(), 0);
    EXPECT_EQ(m.AgioFlag, 1);
    EXPECT_EQ(m.XFDate, QStringLiteral("2024-03-05 08:09:10"));
    EXPECT_EQ(m.XQDate, QStringLiteral("2024-03-05"));
    EXPECT_EQ(m.SumP(), 0);
    EXPECT_EQ(m.ID, 0);
    EXPECT_TRUE(m.Code.isEmpty());
    EXPECT_FALSE(m.mColGCL);
}

TEST(MtlRecord, PriceChainFollowsTheOrderOfTheSetters) {
    // The expected state after the steps: cj is the deal price, origin the list price, agio the
    // discount factor (0.9 means 90 percent) and price the deal price with tax.
    struct Case {
        const char* what;
        Steps steps;
        double cj, origin, agio, price;
    };
    // The rule is deal = list * discount, and a setter works out whichever side is open. List 100
    // then deal 80 gives discount 0.8; deal 80 at discount 0.5 without a list price gives list 80
    // / 0.5 = 160. A discount of 0 counts as 1 in the price but stays stored as 0. Tax comes last:
    // 90 * 1.17 = 105.3, and UpdatePrice goes back the same way, 117 / 1.17 = 100, which against
    // list 50 makes the discount 2.
    const Case cases[] = {
        {"list price then discount", [](clsMtl& m) { m.SetOriginPrice(100); m.SetAgio(0.9); }, 90, 100, 0.9, 90},
        {"discount then list price", [](clsMtl& m) { m.SetAgio(0.9); m.SetOriginPrice(100); }, 90, 100, 0.9, 90},
        {"tax on the deal price", [](clsMtl& m) { m.SetOriginPrice(100); m.SetAgio(0.9); m.Cess = 17; }, 90, 100, 0.9, 105.3},
        {"discount 0 prices at the list price", [](clsMtl& m) { m.SetOriginPrice(50); m.SetAgio(0); m.Cess = 10; }, 50, 50, 0, 55},
        {"deal price with a list price sets the discount", [](clsMtl& m) { m.SetOriginPrice(100); m.SetCJPrice(80); }, 80, 100, 0.8, 80},
        {"deal price above the list price", [](clsMtl& m) { m.SetOriginPrice(100); m.SetCJPrice(120); }, 120, 100, 1.2, 120},
        {"deal price without a list price sets it", [](clsMtl& m) { m.SetAgio(0.5); m.SetCJPrice(80); }, 80, 160, 0.5, 80},
        {"deal price without list price, discount 0", [](clsMtl& m) { m.SetAgio(0); m.SetCJPrice(80); }, 80, 80, 0, 80},
        {"deal price 0 clears the list price", [](clsMtl& m) { m.SetOriginPrice(100); m.SetCJPrice(0); }, 0, 0, 1, 0},
        {"Price seeds a deal price of 0", [](clsMtl& m) { m.Cess = 17; m.SetPrice(117); }, 100, 100, 1, 117},
        {"Price leaves a deal price alone", [](clsMtl& m) { m.SetOriginPrice(50); m.Cess = 17; m.SetPrice(117); }, 50, 50, 1, 58.5},
        {"UpdatePrice always replaces it", [](clsMtl& m) { m.SetOriginPrice(50); m.Cess = 17; m.UpdatePrice(117); }, 100, 50, 2, 117},
        {"UPrice1 by the first factor", [](clsMtl& m) { m.SetFZUnit(QStringLiteral("1=12")); m.SetUPrice1(120); }, 10, 10, 1, 10},
        {"UPrice2 by the second factor", [](clsMtl& m) { m.SetFZUnit(QStringLiteral("1=12=144")); m.SetUPrice2(288); }, 2, 2, 1, 2},
        {"unit prices without factors change nothing", [](clsMtl& m) { m.SetOriginPrice(7); m.SetUPrice1(120); m.SetUPrice2(120); }, 7, 7, 1, 7},
    };
    // Each case starts from a new record, since a leftover list price or discount would change
    // which value the next setter derives.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clsMtl m;
        c.steps(m);
        EXPECT_DOUBLE_EQ(m.CJPrice(), c.cj);
        EXPECT_DOUBLE_EQ(m.OriginPrice(), c.origin);
        EXPECT_DOUBLE_EQ(m.Agio(), c.agio);
        EXPECT_DOUBLE_EQ(m.Price(), c.price);
    }
    // The unit price itself stays as entered, 120 for a unit of twelve, while the deal price in
    // the table above became 120 / 12 = 10.
    clsMtl m;
    m.SetFZUnit(QStringLiteral("1=12"));
    m.SetUPrice1(120);
    EXPECT_DOUBLE_EQ(m.UPrice1(), 120);
    EXPECT_FALSE(m.UpdatePrice(5).isValid()); // an empty result
}

TEST(MtlRecord, LineSums) {
    struct Case {
        const char* what;
        Steps steps;
        double hk, price, p, pex, yh, cess, lr, lrRate, cost, jf, diff;
    };
    // First case by hand: deal price 90, quantity 2, so 180 net, 30.6 tax and 210.6 with tax. Cost
    // is 90 * 2 = 180, which leaves a profit of 30.6 or 17 percent of cost. SumYH is the list
    // value less the taxed value, 200 - 210.6 = -10.6, and SumDiffPrice is 110 * 2 - 210.6 = 9.4.
    // In the second case SumP is 0 while profit is still 100, so profit is not taken from SumP;
    // with no cost the rate is 0 instead of a division by zero.
    const Case cases[] = {
        {"discount and tax",
         [](clsMtl& m) { m.SetOriginPrice(100); m.SetAgio(0.9); m.Cess = 17; m.SetAmount(2); m.CostPrice = 90; m.JF = 3; m.PriceNew = 110; },
         180, 180, 210.6, 210.6, -10.6, 30.6, 30.6, 17, 180, 6, 9.4},
        {"discount 0: no line value, the custom values remain",
         [](clsMtl& m) { m.SetOriginPrice(50); m.SetAgio(0); m.SetAmount(2); m.CusVal1 = 1; m.CusVal2 = 2; m.CusVal3 = 3; },
         100, 100, 0, 6, 0, 0, 100, 0, 0, 0, -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clsMtl m;
        c.steps(m);
        EXPECT_NEAR(m.SumHK(), c.hk, 1e-9);
        EXPECT_NEAR(m.SumPrice(), c.price, 1e-9);
        EXPECT_NEAR(m.SumP(), c.p, 1e-9);
        EXPECT_NEAR(m.SumPEx(), c.pex, 1e-9);
        EXPECT_NEAR(m.SumYH(), c.yh, 1e-9);
        EXPECT_NEAR(m.SumCess(), c.cess, 1e-9);
        EXPECT_NEAR(m.SumLR(), c.lr, 1e-9);
        EXPECT_NEAR(m.SumLRRate(), c.lrRate, 1e-9);
        EXPECT_NEAR(m.SumCost(), c.cost, 1e-9);
        EXPECT_NEAR(m.SumJF(), c.jf, 1e-9);
        EXPECT_NEAR(m.SumDiffPrice(), c.diff, 1e-9);
    }
    // The quantity is the line value over the price with tax. At price 0 the call leaves the 4
    // standing; with 20 * 1.25 = 25 a value of 100 gives 4 again and 50 gives 2.
    clsMtl m; // UpdateSumP: quantity from a line value, not while the price is 0
    m.SetAmount(4);
    m.UpdateSumP(100);
    EXPECT_EQ(m.Amount(), 4);
    m.SetOriginPrice(20);
    m.Cess = 25;
    m.UpdateSumP(100);
    EXPECT_EQ(m.Amount(), 4);
    m.UpdateSumP(50);
    EXPECT_EQ(m.Amount(), 2);
}

TEST(MtlRecord, UnitSplitAndBack) {
    // fz is the unit text: after the first "=" comes the factor of the first unit, after the
    // second "=" that of the second unit. The fields u2, u1 and ub are the counts in the second,
    // first and base unit.
    struct Case {
        const char* fz;
        double amount;
        double u2, u1, ub, back; // back: CalcSumAmount's quantity
    };
    // The largest unit goes first: 300 holds 2 * 144, the remaining 12 hold 1 * 12, and 0 is left.
    // Remainders use whole numbers and counts the real factor. So 10.4 by 4 leaves 10 mod 4 = 2
    // and counts (10.4 - 2) / 4 = 2.1; 7 by 2.5 leaves 7 mod 2 = 1 and counts (7 - 1) / 2.5 = 2.4.
    const Case cases[] = {
        {"1=12=144", 300, 2, 1, 0, 300},
        {"1=12=144", 288, 2, 0, 0, 288},
        {"1=12=144", 25, 0, 2, 1, 25},
        {"1=12=144", -25, 0, -2, -1, -25},     // the remainder takes the sign of the quantity
        {"1=12=4", 10.4, 2.1, 0, 2, 10.4},     // the fraction stays in the second unit
        {"1=4", 10.4, 0, 2, 2, 10},            // and is dropped without one
        {"1= 12 =x", 25, 0, 2, 1, 25},         // blanks skipped, no number gives 0
        {"1=0=4", 10, 2, 0, 2, 10},            // a second unit without a first keeps the rest in the base unit
        {"1=0.3=4", 10, 2, 0, 2, 10},          // a factor whose whole value is 0 splits nothing
        {"1=12=0.4", 25, 0, 2, 1, 25},
        {"1=2.5", 7, 0, 2.4, 1, 7},            // whole factor 2 for the rest, the real one for the count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fz) + " " + std::to_string(c.amount));
        clsMtl m;
        m.SetFZUnit(QString::fromLatin1(c.fz));
        m.SetAmount(c.amount);
        m.CalcFJAmount();
        EXPECT_NEAR(m.UAmount2(), c.u2, 1e-9);
        EXPECT_NEAR(m.UAmount1(), c.u1, 1e-9);
        EXPECT_NEAR(m.UBAmount(), c.ub, 1e-9);
        // The way back multiplies the stored counts by their factors and overwrites the quantity,
        // for example 2.4 * 2.5 + 1 = 7. For "1=4" the fraction was dropped in the split, so 10.4
        // comes back as 10.
        m.CalcSumAmount();
        EXPECT_NEAR(m.Amount(), c.back, 1e-9);
    }
    clsMtl m;
    m.SetFZUnit(QStringLiteral("1=12=144"));
    m.SetFZUnit(QString()); // ignored
    EXPECT_EQ(m.FZUnit(), QStringLiteral("1=12=144"));
    // A text with one factor replaces just that factor. The old 144 stays in force and still
    // counts when the quantity is recomputed further down.
    m.SetFZUnit(QStringLiteral("1=6")); // the second factor stays
    EXPECT_EQ(m.mdUXS1, 6);
    EXPECT_EQ(m.mdUXS2, 144);
    // Writing the member directly changes the text but not the factors; they follow when
    // CalcUnitXS parses the stored text.
    m.mstrFZUnit = QStringLiteral("1=3");
    m.CalcUnitXS(QStringLiteral("1=99")); // the stored text counts, not the argument
    EXPECT_EQ(m.mdUXS1, 3);
    m.SetUAmount1(2); // stores only
    m.SetUBAmount(1);
    EXPECT_EQ(m.Amount(), 0);
    // Of the three count setters this one triggers the sum, so it has to be called last for the
    // quantity to include the others: 2 * 3 + 1 + 1 * 144 = 151.
    m.SetUAmount2(1); // recomputes
    EXPECT_EQ(m.Amount(), 2 * 3 + 1 + 144);
    clsMtl none; // without FZUnit the amount stays
    none.SetAmount(5);
    none.SetUAmount2(3);
    EXPECT_EQ(none.Amount(), 5);
    none.CalcFJAmount();
    EXPECT_EQ(none.UBAmount(), 0);
}

TEST(MtlRecord, FailuresGoToTheCallersTrap) {
    struct Case {
        const char* what;
        Steps steps;
        long err;
    };
    // The numbers are the Visual Basic ones: 11 is division by zero, 6 overflow. Tax -100 makes
    // the factor 1 - 1 = 0, so 117 / 0 raises 11, while 0 / 0 raises 6. A quantity or factor of
    // 3e9 exceeds 2147483647, the largest 32-bit whole number, and raises 6 in the split.
    const Case cases[] = {
        {"Price with tax -100", [](clsMtl& m) { m.Cess = -100; m.SetPrice(117); }, 11},
        {"UpdatePrice with tax -100", [](clsMtl& m) { m.SetOriginPrice(8); m.Cess = -100; m.UpdatePrice(117); }, 11},
        {"UpdatePrice 0 with tax -100", [](clsMtl& m) { m.SetOriginPrice(8); m.Cess = -100; m.UpdatePrice(0); }, 6},
        {"quantity beyond 32 bits", [](clsMtl& m) { m.SetFZUnit(QStringLiteral("1=12")); m.SetAmount(3e9); m.CalcFJAmount(); }, 6},
        {"factor beyond 32 bits", [](clsMtl& m) { m.SetFZUnit(QStringLiteral("1=12=3e9")); m.SetAmount(5); m.CalcFJAmount(); }, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clsMtl m;
        long got = 0;
        try {
            c.steps(m);
        } catch (const VbError& e) {
            got = e.Number;
        }
        // Err is shared state outside the record, so it is reset before the next case runs.
        Err::Clear();
        EXPECT_EQ(got, c.err);
        // A failed call must not leave a half-done change: the deal price still equals list times
        // discount, and no unit count has been stored from a split that broke off.
        EXPECT_EQ(m.CJPrice(), m.OriginPrice() * m.Agio()); // the deal price kept its value
        EXPECT_EQ(m.UAmount1(), 0);
        EXPECT_EQ(m.UBAmount(), 0);
    }
}

TEST(MtlRecord, StockWarningAtAndBeyondEachLimit) {
    struct Case {
        double up, down, stock;
        long flagBefore;
        const char* msg;
        long flag;
    };
    // A limit of 0 means there is no limit, which is why stock -50 passes in the last case.
    // Reaching a limit exactly is still fine: 100 of 100 gives no text. Above it the message names
    // the excess, 120 - 100 = 20, and below the lower limit it names the new stock itself.
    const Case cases[] = {
        {100, 0, 120, 0, "商品[A1]在仓库 [总库]中上限是100新库存将超过20", 1},
        {100, 0, 100, 5, "", 5},
        {100, 10, 100.5, 0, "商品[A1]在仓库 [总库]中上限是100新库存将超过0.5", 1},
        {0, 10, 5, 0, "商品[A1]在仓库 [总库]中下限是10新库存量5", -1},
        {100, 10, 10, 7, "", 7},
        {100, 10, -2.5, 0, "商品[A1]在仓库 [总库]中下限是10新库存量-2.5", -1},
        {0, 0, -50, 3, "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stock);
        clsMtl m;
        m.Code = QStringLiteral("A1");
        m.UpAmount = c.up;
        m.DownAmount = c.down;
        m.CurCkSumAmount = c.stock;
        // The value set beforehand tells "left alone" from "reset": without a warning 5, 7 and 3
        // survive the call, with one the flag becomes 1 for too much or -1 for too little.
        m.KCFlag = c.flagBefore;
        EXPECT_EQ(m.GetWarnMsg(QStringLiteral("总库")), QString::fromUtf8(c.msg));
        EXPECT_EQ(m.KCFlag, c.flag);
    }
}

TEST(MtlRecord, PiecesAndCellText) {
    clsMtl m;
    m.SetAmount(12);
    // Reading the quantity per piece has a side effect: on a line without a piece count it sets JS
    // to 1, so the whole 12 counts as one piece. With JS 4 it is 12 / 4 = 3.
    EXPECT_EQ(m.PerJS(), 12);
    EXPECT_EQ(m.JS, 1);
    m.JS = 4;
    EXPECT_EQ(m.PerJS(), 3);
    clsMtl fee;
    // Lines of this type have no pieces: the result is 0 and JS is not raised to 1 as it was
    // above.
    fee.MtlType = 7;
    fee.SetAmount(12);
    EXPECT_EQ(fee.PerJS(), 0);
    EXPECT_EQ(fee.JS, 0);

    m.Code = QStringLiteral("A1");
    m.Name = QStringLiteral("螺栓");
    m.SalePrice = 2.5;
    EXPECT_EQ(m.GetCellText(), QStringLiteral("A1\r\n螺栓\r\n价格:2.5"));
}

TEST(MtlRecord, CloneCopiesThroughItsSettersInOrder) {
    clsMtl m;
    m.ID = 7;
    m.Code = QStringLiteral("A1");
    m.DefaultCK = QStringLiteral("总库");
    m.SetFZUnit(QStringLiteral("1=12"));
    m.SetUAmount1(3);
    // The units alone would come to 3 * 12 = 36. As 40 differs from that, a copy that ended on a
    // recomputed quantity would be noticed below.
    m.SetAmount(40); // set after the unit quantities: it wins
    m.GroupID = 9;
    m.JF = 2;
    m.IOType = -1;
    m.CKName = QStringLiteral("分库");
    m.PriceNew = 5;
    m.ParentCode = QStringLiteral("P");
    m.IsSaved = true;
    m.XFDate = QStringLiteral("2024-01-01 10:00:00");
    m.CusText5 = QStringLiteral("t5");
    m.CusVal3 = 3;
    const std::shared_ptr<clsMtl> c = m.Clone();
    ASSERT_TRUE(c);
    EXPECT_NE(c.get(), &m);
    EXPECT_EQ(c->ID, 7);
    EXPECT_EQ(c->Code, QStringLiteral("A1"));
    EXPECT_EQ(c->DefaultCK, QStringLiteral("总库"));
    EXPECT_EQ(c->Amount(), 40);
    EXPECT_EQ(c->UAmount1(), 3);
    // The factor arrives in the copy as well, so the copy can split and sum units without having
    // its unit text set again.
    EXPECT_EQ(c->mdUXS1, 12);
    EXPECT_EQ(c->XFDate, QStringLiteral("2024-01-01 10:00:00"));
    EXPECT_EQ(c->CusText5, QStringLiteral("t5"));
    EXPECT_EQ(c->CusVal3, 3);
    // Not copied: they keep the defaults.
    EXPECT_EQ(c->GroupID, 0);
    EXPECT_EQ(c->JF, 0);
    EXPECT_EQ(c->IOType, 0);
    EXPECT_TRUE(c->CKName.isEmpty());
    EXPECT_EQ(c->PriceNew, 0);
    EXPECT_TRUE(c->ParentCode.isEmpty());
    EXPECT_FALSE(c->IsSaved);

    struct Case {
        const char* what;
        Steps steps;
        double cj, origin, agio;
    };
    // Clone hands over the deal price after the list price, which derives the discount anew: 50 /
    // 50 = 1 replaces the 0. For the other two the derived value equals the old one, 90 / 100 =
    // 0.9 and 80 / 160 = 0.5.
    const Case cases[] = {
        {"discount 0 is worked out again from deal and list price",
         [](clsMtl& s) { s.SetOriginPrice(50); s.SetAgio(0); }, 50, 50, 1},
        {"a discounted line copies as it is", [](clsMtl& s) { s.SetOriginPrice(100); s.SetAgio(0.9); }, 90, 100, 0.9},
        {"a deal price without list price", [](clsMtl& s) { s.SetAgio(0.5); s.SetCJPrice(80); }, 80, 160, 0.5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        clsMtl s;
        k.steps(s);
        const auto copy = s.Clone();
        EXPECT_DOUBLE_EQ(copy->CJPrice(), k.cj);
        EXPECT_DOUBLE_EQ(copy->OriginPrice(), k.origin);
        EXPECT_DOUBLE_EQ(copy->Agio(), k.agio);
    }
}

TEST(MtlRecord, RowDataIsSharedByCopiedRows) {
    GridModel g;
    g.SetCols(3);
    g.SetRows(1);
    g.SetFixedRows(1);
    g.AddItem();
    g.AddItem();
    auto line = std::make_shared<clsMtl>();
    line->Code = QStringLiteral("A1");
    // A weak pointer does not keep the record alive, and the move in the next line gives up the
    // local reference. From there on the grid rows are the owners.
    std::weak_ptr<clsMtl> watch = line;
    SetRowMtl(g, 1, std::move(line));
    g.SetRowData(2, g.RowData(1)); // a copied row holds the same record
    EXPECT_EQ(GetRowMtl(g, 2), GetRowMtl(g, 1));
    // Removing row 1 drops one owner and moves row 2 up, so the record must now be found at row 1.
    g.RemoveItem(1);
    ASSERT_TRUE(GetRowMtl(g, 1));
    EXPECT_EQ(GetRowMtl(g, 1)->Code, QStringLiteral("A1"));
    SetRowMtl(g, 1, nullptr);
    EXPECT_TRUE(watch.expired()); // the last row to hold it let it go
    g.SetRowData(1, qlonglong(5));
    EXPECT_FALSE(GetRowMtl(g, 1)); // other row data is no record
    // Row 9 lies outside the grid; the lookup answers with an empty pointer, so callers can test
    // the result without checking the row first.
    EXPECT_FALSE(GetRowMtl(g, 9));
}

} // namespace
