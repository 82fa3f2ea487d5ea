/*
 * Checks how the amounts of an expense document in Equip_FYM are spread over its cost rows in
 * Equip_FY. Document 1 has three cost rows, document 2 has none, and the cost row of PID 3 has no
 * document. The split is started through UpdateParentByChild or directly through EquipADDFYMX, and
 * the tests then read back the rows and the log.
 */
#include "RecordsFixture.h"
#include "records/ParentUpdater.h"

namespace {

class ExpenseSplitTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // GPSF 50 differs from the 7 in the cost rows, and QGF is NULL against their 5, so the
        // test can tell a column left alone from one overwritten with zero.
        Exec(QStringLiteral("Insert Into Equip_FYM (ID, RYFY, GPSF, RGF1, RGF2, WXJJF, WXCLF, RHYF, QGF, TJDate) "
                            "Values (1, 100, 50, 30, 0, 3, 9, 1.5, NULL, '2024-03-31 00:00:00')"));
        Exec(QStringLiteral("Insert Into Equip_FYM (ID, RYFY) Values (2, 10)"));
        for (int id : {1, 2, 3})
            Exec(QStringLiteral("Insert Into Equip_FY (PID, ObjID, GPSF, QGF, FYLY, IOType, TJDate) "
                                "Values (1, %1, 7, 5, '折旧费', 1, '2020-01-01 00:00:00')").arg(id));
        Exec(QStringLiteral("Insert Into Equip_FY (PID, ObjID, RYFY, QGF) Values (3, 9, 4, 4)"));
    }
    QString Col(const QString& col, const QString& where) {
        // Max collapses the rows to one value, so it speaks for the whole document only together
        // with the distinct count checked below.
        return UpdNumText(Num(QStringLiteral("Select Max(") + col + QStringLiteral(") From Equip_FY Where ") + where));
    }
};

TEST_P(ExpenseSplitTest, SharesAmountsEquallyOverTheCostRows) {
    // The table name is matched without regard to case. With three rows 30 becomes 10 and 1.5
    // becomes 0.5; the NULL QGF becomes 0, while GPSF keeps its 7.
    UpdateParentByChild(nullptr, QStringLiteral("equip_fym"), 0, 1);
    struct {
        const char* col;
        const char* share;
    } cases[] = {{"RYFY", "33.3333333333333"}, {"RGF1", "10"}, {"RGF2", "0"}, {"WXJJF", "1"},  {"WXCLF", "3"},
                 {"RHYF", "0.5"},             {"QGF", "0"},  {"GPSF", "7"}, {"IOType", "-1"}};
    for (const auto& c : cases) {
        const QString col = QString::fromLatin1(c.col);
        EXPECT_EQ(Col(col, QStringLiteral("PID=1")), QString::fromLatin1(c.share)) << c.col;
        // One distinct value shows that the rows got equal shares.
        EXPECT_EQ(Num(QStringLiteral("Select Count(Distinct ") + col + QStringLiteral(") From Equip_FY Where PID=1")), 1) << c.col;
    }
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_FY Where PID=1 And FYLY='费用分摊'")), 3);
    EXPECT_EQ(Day(QStringLiteral("Select Max(TJDate) From Equip_FY Where PID=1")), QStringLiteral("2024-03-31"));
    // Another document's rows stay as they were.
    EXPECT_EQ(Col(QStringLiteral("RYFY"), QStringLiteral("PID=3")), QStringLiteral("4"));
    EXPECT_TRUE(LogLines().isEmpty());
}

TEST_P(ExpenseSplitTest, OnlyExpenseDocumentsWithCostRowsAreSplit) {
    // Neither call may touch document 1, although its ID is the one passed: the table is not the
    // expense one.
    EquipADDFYMX(QStringLiteral("EQUIP_WX"), 1);
    UpdateParentByChild(nullptr, QStringLiteral("Equip_WX"), 0, 1);
    EquipADDFYMX(QStringLiteral("Equip_FYM"), 2); // no cost rows
    // RYFY was not set in these rows and reads as 0; a split would have made it 33.33.
    EXPECT_EQ(Col(QStringLiteral("RYFY"), QStringLiteral("PID=1")), QStringLiteral("0"));
    EXPECT_EQ(Col(QStringLiteral("QGF"), QStringLiteral("PID=1")), QStringLiteral("5"));
    EXPECT_TRUE(LogLines().isEmpty());
    // Cost rows without their document: logged, nothing written.
    EquipADDFYMX(QStringLiteral("EQUIP_FYM"), 3);
    EXPECT_EQ(Col(QStringLiteral("RYFY"), QStringLiteral("PID=3")), QStringLiteral("4"));
    ASSERT_EQ(LogLines().size(), 1);
    EXPECT_TRUE(LogLines()[0].contains(QStringLiteral("EquipADDFYMX")));
}

DB_ENGINES(ExpenseSplitTest);

} // namespace
