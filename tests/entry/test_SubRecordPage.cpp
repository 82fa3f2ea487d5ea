// The sub-record page's rules on a bare grid model: which cells open, the quantity limits and their texts,
// the row arithmetic, the totals, user lists and lines copied from related vouchers.
#include <gtest/gtest.h>

#include <QHash>

#include "entry/SubRecordPage.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "util/vb.h"

namespace {

// Plays the record form around the page, keeping its fields in a hash that a test fills before the
// call and reads after it. A field exists only once its key is in the hash, so a test that expects
// a total has to put the key there first, if only with an empty text.
class FakeHost : public SubRecordHost {
public:
    QHash<QString, QString> fields;
    bool HasField(const QString& key) const override { return fields.contains(key); }
    // A missing key reads as an empty text and is not created by the reading; SetFieldText does
    // create it, and HasField is true for it from then on.
    QString FieldText(const QString& key) const override { return fields.value(key); }
    void SetFieldText(const QString& key, const QString& text) override { fields[key] = text; }
    QString Who() const override { return QStringLiteral("test."); }
    long jyDone = 0;
    long JYDone() const override { return jyDone; }
};

// Joins a bare grid, the fake host and the page under test. Tests fill rows with AddRow, then
// either type through Edit, as a user would, or call a page method directly, and read the outcome
// from the cells, the host's fields and the message box log.
class PageTest : public ::testing::Test {
protected:
    GridModel grid;
    FakeHost host;
    // Declared after the grid and the host because it is given their addresses: members are built
    // in this order and destroyed in reverse, so the page goes before what it points to.
    SubRecordPage page{&grid, &host};

    void SetUp() override {
        // These settings do not belong to the fixture object, so the answers and boxes of an
        // earlier test would carry over without the reset.
        MsgBoxSeam::SetNonInteractive(true);
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
        // Column 0 has no key and becomes the fixed column. ZSCode and RelID are left out; the
        // tests that need them append a column.
        const QStringList keys{QString(), "ID", "ObjID", "Code", "Amount", "AmountEx", "AmountIn", "AmountOut", "AmountKC",
                               "AmountDiff", "Price", "SumP", "SumPrice", "Amount1", "Amount2", "SumP1", "SumP2",
                               "BJMoney", "IOState", "Memo", "UserListSee", "MtlType"};
        // The single row is the fixed header, so data starts at row 1 and SetRows(1) later empties
        // the grid.
        grid.SetRows(1);
        grid.SetCols(int(keys.size()));
        grid.SetFixedCols(1);
        grid.SetFixedRows(1);
        for (int c = 0; c < keys.size(); ++c) grid.SetColKey(c, keys[c]);
        grid.SetEditable(2);
        page.PropType = 6;
    }
    // Writes the cells directly, not through EditCell and CommitEdit, so preparing a row does not
    // take the path that Edit tests. Values are read as UTF-8 because some are Chinese.
    int AddRow(std::initializer_list<std::pair<const char*, const char*>> cells) {
        const int r = grid.AddItem(QString());
        for (const auto& [k, v] : cells) grid.SetTextMatrix(r, grid.ColIndex(QString::fromLatin1(k)), QString::fromUtf8(v));
        return r;
    }
    QString Cell(int r, const char* key) const { return grid.TextMatrix(r, grid.ColIndex(QString::fromLatin1(key))); }
    // Types text into the cell as a user would; false when the edit was refused.
    bool Edit(int r, const char* key, const QString& text) {
        // EditCell takes no position, so the current row and column must be set before it.
        grid.SetRow(r);
        grid.SetCol(grid.ColIndex(QString::fromLatin1(key)));
        if (!grid.EditCell()) return false;
        if (grid.CommitEdit(text)) return true;
        // A refused text is dropped here, so the next Edit does not start with this one still
        // pending.
        grid.CancelEdit();
        return false;
    }
    // Gives an empty text when no box was shown, which lets a case table write "" for "no
    // warning".
    static QString LastBox() {
        const auto log = MsgBoxSeam::Log();
        return log.isEmpty() ? QString() : log.last().text;
    }
};

TEST_F(PageTest, QuantityLimitsByTheRecordsInOutKind) {
    // The limit depends on the kind: 6073 allows Amount less AmountIn (10 - 4 = 6), 6038 Amount
    // less AmountOut (10 - 3 = 7), and 6027 with 出库 the stock in AmountKC (5). With an empty
    // ZCIOType the same 6027 takes 99 against a stock of 0.
    struct Case {
        long gridType;
        const char* z;
        const char *amount, *in, *out, *kc, *entered;
        bool ok;
        const char* warning;
    } cases[] = {
        {6073, "入库", "10", "4", "0", "0", "6", true, ""},
        {6073, "入库", "10", "4", "0", "0", "7", false, "已入库4本次入库不能大于 (6)"},
        {6038, "直接领用", "10", "0", "3", "0", "7", true, ""},
        {6038, "直接领用", "10", "0", "3", "0", "8", false, "资产登记是10已经出库 3,本次直接领用不能大于 (7)"},
        {6027, "出库", "10", "0", "0", "5", "5", true, ""},
        {6027, "出库", "10", "0", "0", "5", "5.5", false, "库存只有5本次出库不能大于 (5)"},
        {6027, "", "10", "0", "0", "0", "99", true, ""},
        // A text without a number counts as 0 and passes.
        {6027, "出库", "10", "0", "0", "5", "abc", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entered);
        // Drops the row of the case before, which would otherwise be added into TotalAmountEx.
        grid.SetRows(1);
        MsgBoxSeam::ClearLog();
        page.GridType = c.gridType;
        host.fields[QStringLiteral("ZCIOType")] = QString::fromUtf8(c.z);
        host.fields[QStringLiteral("TotalAmountEx")] = QString();
        // AmountEx starts at 1 so that a refused edit can be seen to leave it alone; a price of 2
        // makes an accepted 6 give a SumPrice of 12.
        const int r = AddRow({{"Amount", c.amount}, {"AmountIn", c.in}, {"AmountOut", c.out}, {"AmountKC", c.kc}, {"Price", "2"}, {"AmountEx", "1"}});
        EXPECT_EQ(Edit(r, "AmountEx", QString::fromUtf8(c.entered)), c.ok);
        EXPECT_EQ(LastBox(), QString::fromUtf8(c.warning));
        if (c.ok) {
            const QString n = PropNum(Val(QString::fromUtf8(c.entered)));
            EXPECT_EQ(Cell(r, "AmountEx"), n);
            EXPECT_EQ(Cell(r, "SumPrice"), PropNum(2 * Val(n)));
            EXPECT_EQ(host.fields.value(QStringLiteral("TotalAmountEx")), n);
        } else {
            EXPECT_EQ(Cell(r, "AmountEx"), QStringLiteral("1"));
        }
    }
}

TEST_F(PageTest, RowArithmeticOfAStockCount) {
    page.GridType = 5036;
    // With 10 on the books at a price of 2, a count of 7 is 3 short: AmountDiff is -3, the
    // shortage goes to Amount2 and SumP2 (3 and 6), and SumPrice is 7 * 2 = 14. A surplus goes to
    // Amount1 and SumP1 instead. SumP stays 10 * 2 = 20 whatever was counted.
    struct Case {
        const char *counted, *diff, *a1, *a2, *s1, *s2, *sumPrice;
    } cases[] = {
        {"7", "-3", "0", "3", "0", "6", "14"},
        {"12", "2", "2", "0", "4", "0", "24"},
        {"10", "0", "0", "0", "0", "0", "20"},
    };
    for (const Case& c : cases) {
        grid.SetRows(1);
        const int r = AddRow({{"Amount", "10"}, {"Price", "2"}, {"AmountEx", c.counted}});
        page.CalcEquipAmount(r);
        EXPECT_EQ(Cell(r, "AmountDiff"), QString::fromLatin1(c.diff));
        EXPECT_EQ(Cell(r, "Amount1"), QString::fromLatin1(c.a1));
        EXPECT_EQ(Cell(r, "Amount2"), QString::fromLatin1(c.a2));
        EXPECT_EQ(Cell(r, "SumP1"), QString::fromLatin1(c.s1));
        EXPECT_EQ(Cell(r, "SumP2"), QString::fromLatin1(c.s2));
        EXPECT_EQ(Cell(r, "SumP"), QStringLiteral("20"));
        EXPECT_EQ(Cell(r, "SumPrice"), QString::fromLatin1(c.sumPrice));
    }
    // An empty counted quantity leaves the row as it was (and logs).
    const int r = AddRow({{"Amount", "10"}, {"Price", "2"}, {"SumP", "x"}});
    // The x is a marker: a recalculated row would show 20 there.
    page.CalcEquipAmount(r);
    EXPECT_EQ(Cell(r, "SumP"), QStringLiteral("x"));
    // Movement words of the other kinds.
    for (const auto& [gt, in, out] : {std::tuple{6073, "3", "0"}, {6027, "0", "3"}, {6038, "3", "3"}, {6026, "0", "0"}}) {
        page.GridType = gt;
        const int row = AddRow({{"Amount", "5"}, {"Price", "1.5"}, {"AmountEx", "3"}});
        page.CalcEquipAmount(row);
        EXPECT_EQ(Cell(row, "Amount1"), QString::fromLatin1(in)) << gt;
        EXPECT_EQ(Cell(row, "Amount2"), QString::fromLatin1(out)) << gt;
        EXPECT_EQ(Cell(row, "SumPrice"), QStringLiteral("4.5"));
    }
}

TEST_F(PageTest, WhichCellsOpen) {
    const int r = AddRow({{"Amount", "1"}});
    struct Case {
        long gridType, propType, jyDone;
        const char* key;
        bool open;
    } cases[] = {
        {6027, 6, 0, "AmountEx", true}, {6027, 6, 0, "Price", false}, {6027, 6, 0, "Memo", true},
        {6027, 6, 0, "Code", false},    {6091, 6, 0, "Price", true},  {6022, 0, 0, "Price", true},
        {6022, 0, 0, "Code", true},     {6022, 0, 0, "ZSCode", false}, {6022, 0, 1, "ZSCode", true},
    };
    grid.SetCols(grid.Cols() + 1);
    grid.SetColKey(grid.Cols() - 1, QStringLiteral("ZSCode"));
    for (const Case& c : cases) {
        page.GridType = c.gridType;
        page.PropType = c.propType;
        host.jyDone = c.jyDone;
        // BeforeEdit returns true to refuse the edit, hence the negation.
        EXPECT_EQ(!page.BeforeEdit(r, grid.ColIndex(QString::fromLatin1(c.key))), c.open) << c.gridType << c.key;
    }
}

TEST_F(PageTest, TotalsReachTheRecordsFields) {
    // The second row has no SumP1 or SumP2; the empty cells add nothing, so those totals stay 5
    // and 7.
    AddRow({{"Amount", "2"}, {"AmountEx", "1"}, {"SumP", "60"}, {"SumPrice", "30"}, {"SumP1", "5"}, {"SumP2", "7"}});
    AddRow({{"Amount", "3"}, {"AmountEx", "2"}, {"SumP", "40"}, {"SumPrice", "20"}});
    const QStringList keys{"TotalPrice", "TotalAmount", "TotalAmountEx", "TotalPriceEx", "TotalPrice1", "TotalPrice2",
                           "TotalPrice11", "TotalPrice12"};
    // The old text makes each field exist and shows whether the page really overwrote it, also
    // where the result is empty.
    for (const QString& k : keys) host.fields[k] = QStringLiteral("old");
    page.SumPropToMain();
    EXPECT_EQ(host.fields["TotalPrice"], "100");
    EXPECT_EQ(host.fields["TotalAmount"], "5");
    EXPECT_EQ(host.fields["TotalAmountEx"], "3");
    EXPECT_EQ(host.fields["TotalPriceEx"], "50");
    EXPECT_EQ(host.fields["TotalPrice1"], "5");
    EXPECT_EQ(host.fields["TotalPrice2"], "7");
    EXPECT_EQ(host.fields["TotalPrice11"], "");
    // By the source of funds.
    host.fields["JFFrom"] = QStringLiteral("上级调拨");
    // With this pair the whole SumP total of 100 goes to TotalPrice1 and TotalPrice12, and the 7
    // left in TotalPrice2 by the first call must be cleared.
    host.fields["LYType"] = QStringLiteral("其他");
    page.SumPropToMain();
    EXPECT_EQ(host.fields["TotalPrice1"], "100");
    EXPECT_EQ(host.fields["TotalPrice12"], "100");
    EXPECT_EQ(host.fields["TotalPrice11"], "");
    EXPECT_EQ(host.fields["TotalPrice2"], "");
    // A source the page does not know must clear TotalPrice1, not leave the 100 of the call
    // before.
    host.fields["JFFrom"] = QStringLiteral("别的");
    page.SumPropToMain();
    EXPECT_EQ(host.fields["TotalPrice1"], "");
}

TEST_F(PageTest, UserListsTakeWholeNames) {
    const int r = AddRow({{"UserListSee", "张三丰,李四"}});
    // AppendUserList is given no row and works on the current one.
    grid.SetRow(r);
    // 张三 is part of 张三丰 but not yet a name in the list, so it is added once; 李四 and the second 张三
    // are already there as whole names. The key is in lower case although the column's is not.
    for (const char* name : {"张三", "李四", "王五", "张三"}) page.AppendUserList(QStringLiteral("userlistsee"), QString::fromUtf8(name));
    EXPECT_EQ(Cell(r, "UserListSee"), QStringLiteral("张三丰,李四,张三,王五"));
    const int e = AddRow({});
    grid.SetRow(e);
    page.AppendUserList(QStringLiteral("userlistsee"), QStringLiteral("C"));
    EXPECT_EQ(Cell(e, "UserListSee"), QStringLiteral("C"));
}

TEST_F(PageTest, RelatedVoucherLinesComeInReverseOrder) {
    GridModel src;
    src.SetRows(4);
    src.SetCols(3);
    src.SetFixedCols(1);
    src.SetFixedRows(1);
    src.SetSelectionMode(gselListBox);
    src.SetRow(0);
    src.SetColKey(1, QStringLiteral("ID"));
    src.SetColKey(2, QStringLiteral("Code"));
    for (int r = 1; r < 4; ++r) {
        src.SetTextMatrix(r, 1, QString::number(10 * r));
        src.SetTextMatrix(r, 2, QStringLiteral("C%1").arg(r));
    }
    // Nothing is selected yet and the target has no RelID column; the call then returns false
    // without showing a box.
    EXPECT_FALSE(page.InsertRelOrderInfo(&src));
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
    grid.SetCols(grid.Cols() + 1);
    grid.SetColKey(grid.Cols() - 1, QStringLiteral("RelID"));
    for (int r = 1; r < 4; ++r) src.SetIsSelected(r, true);
    EXPECT_TRUE(page.InsertRelOrderInfo(&src));
    EXPECT_EQ(LastBox(), QStringLiteral("成功导入3条记录!"));
    ASSERT_EQ(grid.Rows(), 4);
    EXPECT_EQ(Cell(1, "Code"), QStringLiteral("C3"));
    EXPECT_EQ(Cell(3, "Code"), QStringLiteral("C1"));
    // The copied line is a new one, so its ID is 0 and the source line's ID, 30 for C3, is kept in
    // RelID.
    EXPECT_EQ(Cell(1, "ID"), QStringLiteral("0"));
    EXPECT_EQ(Cell(1, "RelID"), QStringLiteral("30"));
}

TEST_F(PageTest, DeleteAsksAndLeavesTheStoredRowsToTheSave) {
    const int a = AddRow({{"ID", "5"}, {"Code", "A"}, {"SumP", "3"}});
    AddRow({{"ID", "6"}, {"Code", "B"}, {"SumP", "4"}});
    host.fields["TotalPrice"] = QString();
    grid.SetIsSelected(a, true);
    // After a No both rows stay, yet the total is still worked out: 3 + 4 = 7.
    MsgBoxSeam::Script({QStringLiteral("No")});
    page.DelProp();
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(host.fields["TotalPrice"], "7");
    // Row a is not selected again; the second call relies on the selection having outlived the No.
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    page.DelProp();
    ASSERT_EQ(grid.Rows(), 2);
    EXPECT_EQ(Cell(1, "Code"), QStringLiteral("B"));
    // B moved up from row 2, and the number in the fixed column must follow.
    EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("1"));
    EXPECT_EQ(host.fields["TotalPrice"], "4");
}

} // namespace
