/*
 * Checks how CalcEquipSBAmount sums the movements, changes, disposals and attachments of one
 * asset, and when it stores the result. The fixture gives asset 1 rows of several kinds and adds
 * rows of asset 9 that must not leak into its sums. The tests read the stored columns, leave a
 * single row out of the sums, and break a view to see earlier writes undone. Quantities are
 * multiples of one half, so the doubles compare exactly.
 */
#include "RecordsFixture.h"
#include "records/mdlDoc.h"

namespace {

class CalcAmountTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it must
        // be asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        Exec(QStringLiteral("Insert Into EquipMent (ID, Name, AmountDJ, Price) Values (1, 'A', 10, 2.5)"));
        // The 99 is a stale sum: asset 2 has no movements, so a run has to overwrite it with 0.
        Exec(QStringLiteral("Insert Into EquipMent (ID, Name, AmountDJ, Price, AmountIn) Values (2, 'B', 4, 3, 99)"));
        const char* io[] = {"(1, 1, 5, '入库', 'L1')", "(2, 1, 2, '出库', '')", "(3, 1, 1, '直接领用', '')",
                            "(4, 1, 7, '借出', 'L1')", "(5, 9, 100, '入库', 'L2')", "(6, 9, 50, '出库', 'L2')"};
        for (const char* v : io)
            Exec(QStringLiteral("Insert Into Equip_ZCIO (ID, ObjID, AmountEx, ZCIOType, CWCode) Values ") + QString::fromUtf8(v));
        Exec(QStringLiteral("Insert Into Equip_ZCBG (ID, ObjID, AmountEx) Values (1, 1, 1)"));
        Exec(QStringLiteral("Insert Into Equip_ZCBG (ID, ObjID, AmountEx) Values (2, 9, 8)"));
        Exec(QStringLiteral("Insert Into Equip_ZCCZ (ID, ObjID, AmountEx) Values (1, 1, 0.5)"));
        Exec(QStringLiteral("Insert Into Equip_FS (ID, PID, ObjID, AmountEx) Values (1, 1, 1, 2)"));
        Exec(QStringLiteral("Insert Into Equip_FS (ID, PID, ObjID, AmountEx) Values (2, 1, 1, 1.5)"));
    }
    QList<double> Stored(long id) {
        auto rs = db.OpenRs(QStringLiteral("Select AmountIn, AmountOut, AmountInReal, AmountOutReal, AmountKC, AmountBG, "
                                           "AmountCZ, AmountHB, Amount, SumP From EquipMent Where ID=") + QString::number(id));
        QList<double> v;
        // The Select order is the order of the expected lists below, so index 8 is Amount. A
        // recordset that did not open gives an empty list, which equals none of them.
        for (int i = 0; rs && i < rs->FieldCount(); ++i) v << Val(CStr(rs->Fields(i)));
        return v;
    }
};

TEST_P(CalcAmountTest, StoreModeWritesEveryColumn) {
    EquipAmounts a;
    // In is 5 + 1 and Out is 2 + 1. Amount is 10 - 1 - 0.5 - 3.5 = 5, and SumP is 5 * 2.5 = 12.5.
    ASSERT_TRUE(CalcEquipSBAmount(1, 0, 0, a));
    // Direct issue counts in and out but not as posted; other kinds and other assets not at all.
    EXPECT_EQ(Stored(1), (QList<double>{6, 3, 5, 0, 2, 1, 0.5, 3.5, 5, 12.5}));
    EXPECT_EQ((QList<double>{a.In, a.Out, a.KC, a.BG, a.CZ, a.HB}), (QList<double>{6, 3, 2, 1, 0.5, 3.5}));
    // No movements: zeros, the registered quantity and its value.
    ASSERT_TRUE(CalcEquipSBAmount(2, 0, 0, a));
    EXPECT_EQ(Stored(2), (QList<double>{0, 0, 0, 0, 0, 0, 0, 0, 4, 12}));
    // The registered quantity changed elsewhere counts at the next run.
    Exec(QStringLiteral("Update EquipMent Set AmountDJ=20 Where ID=1"));
    // With 0 as the excluded row the result is stored even though a grid is given: 20 - 5 = 15.
    ASSERT_TRUE(CalcEquipSBAmount(1, 5106, 0));
    EXPECT_EQ(Stored(1)[8], 15);
}

// The grid number picks the kind of row in which the excluded ID is looked up. Grid 5106 without
// row 1 leaves 1.5 of the 3.5 attached; 5102 without row 1 leaves 1 of the 6 in. Grid 0 and the ID
// -1 leave nothing out, yet a nonzero ID still turns storing off.
TEST_P(CalcAmountTest, CheckModeLeavesOutOneRowAndWritesNothing) {
    struct {
        long grid, excluded;
        QList<double> expected; // in, out, in store, changed, disposed, attached
    } cases[] = {
        {5106, 1, {6, 3, 2, 1, 0.5, 1.5}},  {5107, 1, {6, 3, 2, 0, 0.5, 3.5}}, {5105, 1, {6, 3, 2, 1, 0, 3.5}},
        {5102, 1, {1, 3, -3, 1, 0.5, 3.5}}, {5303, 2, {6, 1, 4, 1, 0.5, 3.5}}, {0, 2, {6, 3, 2, 1, 0.5, 3.5}},
        {5106, -1, {6, 3, 2, 1, 0.5, 3.5}},
    };
    const QList<double> before = Stored(1);
    for (const auto& c : cases) {
        EquipAmounts a;
        ASSERT_TRUE(CalcEquipSBAmount(1, c.grid, c.excluded, a));
        EXPECT_EQ((QList<double>{a.In, a.Out, a.KC, a.BG, a.CZ, a.HB}), c.expected) << c.grid << " " << c.excluded;
    }
    EXPECT_EQ(Stored(1), before);
}

TEST_P(CalcAmountTest, FailureWritesNothingAndTellsTheCaller) {
    // The disposal sum reads this view, so dropping it makes the calculation fail halfway.
    Exec(QStringLiteral("Drop View v_Equip_ZCCZ"));
    EquipAmounts a;
    EXPECT_FALSE(CalcEquipSBAmount(1, 0, 0, a));
    // The in/out columns written before the failing sum are undone with the rest.
    EXPECT_EQ(Stored(1), (QList<double>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const QStringList log = LogLines();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("CalcEquipSBAmount")));
    // The connection is usable afterwards.
    EXPECT_TRUE(CalcEquipSBAmount(2, 0, 0, a) == false); // still no view
    Exec(QStringLiteral("Update EquipMent Set Name='x' Where ID=1"));
}

DB_ENGINES(CalcAmountTest);

} // namespace
