// The voucher window's detail grid against the store: anti-counterfeit codes saved and loaded, and the
// approval steps of a voucher, on both engines.
#include <QFile>

#include "app/AcctTest.h"
#include "platform/ui/grid/GridModel.h"
#include "services/clsOrder.h"
#include "services/mdlJxc_Anti.h"
#include "support/TestEnv.h"
#include "util/mdlFile.h"

namespace {

// Saves and loads go through one grid and one order, so a test can save rows, blank the grid with
// keys() and load into it again. What reached the table is read back by separate SQL, so a mistake
// shared by saving and loading cannot hide.
class AntiCodes : public AcctTest {
protected:
    TempHome home;
    GridModel grid;
    clsOrder order;

    void SetUp() override {
        AcctTest::SetUp();
        // The quote in the code breaks any statement that puts it between quotes without doubling
        // it. ID and FlowID matter to the approval steps, which are matched on both.
        order.Code = QStringLiteral("R'1");
        order.ID = 5;
        order.FlowID = 2;
    }
    // Cutting the grid to one row drops the data rows of the step before, so a test calls this
    // again between a save and a load.
    void keys(const QStringList& k) {
        grid.SetCols(k.size());
        grid.SetRows(1);
        grid.SetFixedRows(1);
        for (int c = 0; c < k.size(); ++c) grid.SetColKey(c, k[c]);
    }
    void addRow(const QStringList& cells) {
        const int r = grid.Rows();
        grid.SetRows(r + 1);
        for (int c = 0; c < cells.size(); ++c) grid.SetTextMatrix(r, c, cells[c]);
    }
    QStringList rows() {
        QStringList out;
        for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid.Cols(); ++c) cells << grid.TextMatrix(r, c);
            out << cells.join(u'|');
        }
        return out;
    }
    // Reads in ID order, so the order of insertion is checked along with the contents. A query
    // that fails gives an empty list, just like a voucher without codes.
    QStringList stored() {
        QStringList out;
        auto rs = db.OpenRs(QStringLiteral("Select CLCode, BarCode, AntiCode, Amount From JXC_IOCKCJBAnti Where BillCode='R''1' Order By ID"));
        for (; rs && !rs->Eof(); rs->MoveNext())
            out << QStringList{rs->FieldText(0), rs->FieldText(1), rs->FieldText(2), rs->FieldText(3)}.join(u'|');
        return out;
    }
    QString errLog() {
        QFile f(ErrLogPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};
DB_ENGINES(AntiCodes);

const QStringList kAntiKeys{QStringLiteral("BillCode"), QStringLiteral("CLCode"), QStringLiteral("BarCode"),
                            QStringLiteral("AntiCode"), QStringLiteral("Amount")};

TEST_P(AntiCodes, SavedCodesReplaceTheVouchersAndLoadBack) {
    // The first row must be gone after the save; the second, under another voucher, must survive
    // it.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("INSERT INTO JXC_IOCKCJBAnti (BillCode, CLCode, AntiCode) VALUES ('R''1', 'OLD', 'X')")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("INSERT INTO JXC_IOCKCJBAnti (BillCode, CLCode, AntiCode) VALUES ('Other', 'G9', 'Y')")));
    keys(kAntiKeys);
    addRow({"", "G1", "B1", "A'1", "2"});
    addRow({"", "", "", "", ""}); // an empty row is still a row
    addRow({"", "G2", "B2", "A2", "1.5"});
    SaveDetail(&grid, order);
    EXPECT_EQ(stored(), (QStringList{"G1|B1|A'1|2", "|||", "G2|B2|A2|1.5"}));
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From JXC_IOCKCJBAnti Where BillCode='Other'")).toLongLong(), 1);

    keys(kAntiKeys);
    // The saved grid had empty BillCode cells, yet loading fills that column with R'1: the code
    // comes from the order. The stale row must be replaced, not added to.
    addRow({"stale", "", "", "", ""});
    LoadDetail(&grid, order);
    EXPECT_EQ(rows(), (QStringList{"R'1|G1|B1|A'1|2", "R'1||||", "R'1|G2|B2|A2|1.5"}));

    // No data rows: every stored code of the voucher goes; loading then leaves the header row only.
    keys(kAntiKeys);
    SaveDetail(&grid, order);
    EXPECT_TRUE(stored().isEmpty());
    // A leftover row shows that loading clears the grid even when the voucher has nothing stored.
    addRow({"stale"});
    LoadDetail(&grid, order);
    EXPECT_EQ(grid.Rows(), 1);
    EXPECT_TRUE(errLog().isEmpty()) << errLog().toStdString();
}

TEST_P(AntiCodes, AFailingRowLeavesTheStoredCodesWhole) {
    keys(kAntiKeys);
    addRow({"", "G1", "B1", "A1", "2"});
    SaveDetail(&grid, order);
    // The second save holds G1 again and then G2, whose amount is no number. One G1 row must
    // remain: neither lost to the replacing, nor doubled, nor joined by G2.
    addRow({"", "G2", "B2", "A2", "two"});
    SaveDetail(&grid, order);
    EXPECT_EQ(stored(), (QStringList{"G1|B1|A1|2"}));
    EXPECT_TRUE(errLog().contains(QStringLiteral("SaveDetail"))) << errLog().toStdString();
    EXPECT_TRUE(errLog().contains(QStringLiteral("cOrder")));
}

TEST_P(AntiCodes, ApprovalStepsComeByStepIdAndSkipMissingColumns) {
    // Step 7 is inserted before step 3, so the expected order can only come from sorting. The last
    // two rows differ from the wanted ones in one key each, FlowID or DBID, and the Null in step 3
    // must load as an empty cell.
    const char* steps[] = {
        "(7, 30, 2, 5, '李', '2024-01-02 10:00:00', '同意', '好')",
        "(3, 30, 2, 5, '王', '2024-01-01 09:00:00', '退回', NULL)",
        "(5, 30, 3, 5, '赵', '2024-01-01 09:00:00', 'x', 'x')", // another flow
        "(6, 31, 2, 5, '钱', '2024-01-01 09:00:00', 'x', 'x')", // another record type
    };
    for (const char* s : steps)
        ASSERT_TRUE(db.ExecSQL(QStringLiteral("INSERT INTO OA_AuthStep (ID, DBID, FlowID, ObjID, AuthMan, AuthTime, "
                                              "AuthResult, AuthCont) VALUES ") + QString::fromUtf8(s)))
            << db.ErrText().toStdString();
    keys({"BillCode", "AuthMan", "AuthTime", "AuthCont", "AuthResult"});
    LoadOrderAuth(&grid, 30, order);
    EXPECT_EQ(rows(), (QStringList{"R'1|王|2024-01-01 09:00:00||退回", "R'1|李|2024-01-02 10:00:00|好|同意"}));

    // The grid now lacks AuthCont; its value is dropped without a log line, and the other columns
    // still fill by key.
    keys({"BillCode", "AuthMan", "AuthTime", "AuthResult"});
    LoadOrderAuth(&grid, 30, order);
    EXPECT_EQ(rows(), (QStringList{"R'1|王|2024-01-01 09:00:00|退回", "R'1|李|2024-01-02 10:00:00|同意"}));
    EXPECT_TRUE(errLog().isEmpty()) << errLog().toStdString();
}

} // namespace
