// The voucher window's context menus: the kind a grid opens and the entries by line kind, voucher type and
// the current line.
#include <gtest/gtest.h>

#include <QStringList>

#include "vouchers/OrderPopupMenu.h"

namespace {

// Writes each entry as its id, then "|" if it carries the group flag, then "-" if it is disabled,
// joined by single spaces, so one string pins the order, grouping and enabled state of a whole
// menu. For example, "1057|-" is entry 1057 with the group flag set and disabled. The tests below
// fill a PopupContext by hand and need no window or database.
QString Ids(const std::vector<PopupEntry>& entries) {
    QStringList out;
    for (const PopupEntry& e : entries) out << QString::number(e.id) + (e.group ? QStringLiteral("|") : QString()) + (e.enabled ? QString() : QStringLiteral("-"));
    return out.join(u' ');
}

TEST(OrderPopupMenu, KindByGridTypeAndCommand) {
    struct Case {
        PopupGrid grid;
        long msgId, gridTypeC, gridTypeD, kind;
    };
    // The Side rows keep gridTypeC at 5 and differ only in gridTypeD, so 90 against 92 alone
    // decides between kinds 8 and 10. The Chooser row repeats 2205, which gives 6 under Lines, and
    // still expects 3.
    const Case cases[] = {
        {PopupGrid::Lines, 0, 5, 0, 0},       {PopupGrid::Lines, 0, 4242, 0, 0}, // a type not listed
        {PopupGrid::Lines, 0, 157, 0, 1},     {PopupGrid::Lines, 0, 193, 0, 2},
        {PopupGrid::Lines, 0, 28, 0, 9},      {PopupGrid::Lines, 0, 2205, 0, 6},
        {PopupGrid::Lines, 0, 2107, 0, 5},    {PopupGrid::Lines, 0, 2113, 0, 7},
        {PopupGrid::Lines, 1167, 2205, 0, 7}, // the bill windows' command wins over the grid type
        {PopupGrid::Side, 0, 5, 90, 8},       {PopupGrid::Side, 0, 5, 92, 10},
        {PopupGrid::Chooser, 1162, 2205, 0, 3},
    };
    for (const Case& c : cases) {
        PopupContext ctx;
        ctx.msgId = c.msgId;
        ctx.gridTypeC = c.gridTypeC;
        ctx.gridTypeD = c.gridTypeD;
        EXPECT_EQ(PopupMenuKind(c.grid, ctx), c.kind) << c.msgId << ' ' << c.gridTypeC << ' ' << c.gridTypeD;
    }
}

// The shipped kinds carry one fee-line layout and one consumption-line layout; each kind gets the menu its
// own lines call for.
TEST(OrderPopupMenu, KindOfTheShippedLayouts) {
    struct Case {
        long msgId, gridTypeC, orderType, kind;
    };
    // The layout alone does not settle the kind: 24271 gives 1 or 7, and 27002 gives 5, 6 or 7.
    // Rows with msgId 0 must get their kind from orderType, as 2405 and 2207 do under the same
    // layout.
    const Case cases[] = {
        {0, 24271, 81, 1},      {0, 24271, 6003, 1},    {1194, 24271, 2113, 7}, {0, 24271, 2613, 7},
        {1164, 27002, 2103, 6}, {1166, 27002, 2105, 6}, {0, 27002, 2405, 6},    {0, 27002, 2207, 5},
        {1167, 27002, 2106, 7}, {0, 24231, 41, 0},
    };
    for (const Case& c : cases) {
        PopupContext ctx;
        ctx.msgId = c.msgId;
        ctx.gridTypeC = c.gridTypeC;
        ctx.orderType = c.orderType;
        EXPECT_EQ(PopupMenuKind(PopupGrid::Lines, ctx), c.kind) << c.msgId << ' ' << c.gridTypeC << ' ' << c.orderType;
    }
}

TEST(OrderPopupMenu, EntriesByLineKindTypeAndEdition) {
    PopupContext goods;
    goods.propType = 1;
    goods.orderType = 31;
    EXPECT_EQ(Ids(PopupMenuEntries(0, goods)), QStringLiteral("1060 1062 1061 1262| 1261 14 31| 32 38 15"));
    goods.orderType = 41;
    // Stays set for every later use of goods, so the kind 9 lists below are also built with it.
    goods.hideBOM = 1;
    EXPECT_EQ(Ids(PopupMenuEntries(0, goods)), QStringLiteral("1060 1062 1061 1262| 1261 31| 32 38"));
    PopupContext fees;
    fees.propType = 2;
    fees.orderType = 31;
    EXPECT_EQ(Ids(PopupMenuEntries(0, fees)), QStringLiteral("1060 1062 1061 1262| 1261 38 15"));
    EXPECT_EQ(Ids(PopupMenuEntries(1, fees)), QStringLiteral("11 12 13| 1261"));
    // Type 56 adds 33 and 34 ahead of 31; type 57 drops both and leaves the rest unchanged.
    goods.orderType = 56;
    EXPECT_EQ(Ids(PopupMenuEntries(9, goods)), QStringLiteral("1060 1062 1061 1262| 1261 33| 34 31| 32"));
    goods.orderType = 57;
    EXPECT_EQ(Ids(PopupMenuEntries(9, goods)), QStringLiteral("1060 1062 1061 1262| 1261 31| 32"));
    EXPECT_EQ(Ids(PopupMenuEntries(3, goods)), QStringLiteral("10"));
    EXPECT_EQ(Ids(PopupMenuEntries(8, goods)), QStringLiteral("1126 1127"));
    EXPECT_EQ(Ids(PopupMenuEntries(10, goods)), QStringLiteral("1125 1127"));
    EXPECT_TRUE(PopupMenuEntries(4, goods).empty());
}

TEST(OrderPopupMenu, ConsumptionMenuFollowsTheCurrentLine) {
    PopupContext c;
    c.propType = 1;
    EXPECT_TRUE(PopupMenuEntries(6, c).empty()); // no current line
    // Both flags are raised together; with neither set, the same kind gave an empty menu.
    c.hasLine = c.hasRecord = true;
    c.mtlType = 2;
    EXPECT_EQ(Ids(PopupMenuEntries(6, c)), QStringLiteral("1060 11 4 1062 1057| 31| 32 1202 1261"));
    // Against type 2, entry 1057 stays in place but disabled, while 1202 disappears.
    for (long type : {0L, 3L}) {
        c.mtlType = type;
        EXPECT_EQ(Ids(PopupMenuEntries(6, c)), QStringLiteral("1060 11 4 1062 1057|- 31| 32 1261")) << type;
    }
    c.mtlType = 1;
    c.stopJS = 1;
    // Index 4 is the position of 1057 in the lists above, so a new entry ahead of it would shift
    // this check.
    EXPECT_EQ(PopupMenuEntries(6, c)[4].caption, QStringLiteral("重新计时"));
}

} // namespace
