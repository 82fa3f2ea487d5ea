// probe hotelordertype, hotellines, hotelminline, hotelcalc, hotelcalcs and hotelmemtotals on an SQLite
// account set made from the shipped schema.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"
#include "support/FixtureCache.h"
#include "support/TestEnv.h"

namespace {

// Starts the probe program as a child process on a seeded SQLite account set and compares the
// lines it prints. SetUp creates the account set in a temporary directory; Run passes its path, a
// fixed clock and any box answers to the child. The runs in the test share that one database, so
// later commands work on the lines that earlier ones saved, and the steps cannot be reordered.
class HotelBillsProbe : public ::testing::Test {
protected:
    QTemporaryDir dir;
    void SetUp() override {
        clsDbAdo db;
        db.DBSource = dir.filePath(QStringLiteral("acct.sys"));
        QString err;
        ASSERT_TRUE(CreateDBFromSchema(db, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) << err.toStdString();
        // Room R1 holds bill B1 with 300 in YJMoney. Member M1 has 500 in Mem_Pay and one bill of
        // 120 paid from the stored-value card; the totals expected below follow from these.
        for (const char* sql : {
                 "INSERT INTO Hotel (ID, Code, ParentID, State, BillCode) VALUES (1, 'R1', 0, 1, 'B1')",
                 "INSERT INTO Hotel_BKKD (ID, BillCode, Code, YJMoney) VALUES (1, 'B1', 'R1', 300)",
                 "INSERT INTO YL_JS (ID, Code, Name, JSState, OrderNo) VALUES (1, 'T1', '甲', '闲', 1)",
                 "INSERT INTO YL_JS (ID, Code, Name, JSState, OrderNo) VALUES (2, 'T2', '乙', '闲', 2)",
                 "INSERT INTO Member (ID, Code, Name) VALUES (4, 'M1', 'Ann')",
                 "INSERT INTO Mem_Pay (ID, ObjID, JFValue, JF) VALUES (1, 4, 500, 5)",
                 "INSERT INTO Hotel_SFB (ID, CustomerCode, SKMode, TotalPrice) VALUES (1, 'M1', '储值卡扣除', 120)",
             })
            ASSERT_TRUE(db.ExecSQL(QString::fromUtf8(sql))) << sql << db.ErrText().toStdString();
        // Closed here because the probe opens the same file from another process.
        db.CloseDB();
    }
    // Returns the non-empty output lines and records a failure, with the child's error output, if
    // the exit code is not 0. The answers travel in an environment variable because the child has
    // no user to ask.
    QStringList Run(const QStringList& args, const QString& answers = QString()) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LANXU_HOME"), dir.path());
        env.insert(QStringLiteral("LANXU_CONFIG"), dir.filePath(QStringLiteral("cfg")));
        env.insert(QStringLiteral("LANXU_NOW"), QStringLiteral("2024-03-05 10:20:30"));
        env.insert(QStringLiteral("LANXU_MSGBOX_ANSWERS"), answers);
        p.setProcessEnvironment(env);
        p.start(BinDir() + QStringLiteral("/probe"), QStringList{QStringLiteral("--db"), dir.filePath(QStringLiteral("acct.sys"))} + args);
        p.waitForFinished(60000);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

TEST_F(HotelBillsProbe, TypesLinesTotalsAndMembers) {
    // The same two arguments give 2209 with --soft 24 and 2609 without it.
    EXPECT_EQ(Run({QStringLiteral("hotelordertype"), QStringLiteral("1180"), QStringLiteral("0"), QStringLiteral("--soft"),
                   QStringLiteral("24")}),
              QStringList{QStringLiteral("2209")});
    EXPECT_EQ(Run({QStringLiteral("hotelordertype"), QStringLiteral("1180"), QStringLiteral("0")}), QStringList{QStringLiteral("2609")});

    // Amount is quantity times price: 2 at 5 gives 10 for G1, 1 at 80 gives 80 for S1. The save
    // matters, as the following commands read these lines.
    EXPECT_EQ(Run({QStringLiteral("hotellines"), QStringLiteral("-"), QStringLiteral("B1"), QStringLiteral("add=G1:可乐:0:2:5"),
                   QStringLiteral("add=S1:按摩:1:1:80:T1:轮单"), QStringLiteral("save")}),
              (QStringList{QStringLiteral("saved\tTrue"), QStringLiteral("row\tB1\tG1\t可乐\t2\t10\t0\t0"),
                           QStringLiteral("row\tB1\tS1\t按摩\t1\t80\t0\t0")}));
    // Reads the lines saved by the previous run, this time through v_HotelXF. The stop changes the
    // next-to-last column of the second row alone from 0 to 1.
    EXPECT_EQ(Run({QStringLiteral("hotellines"), QStringLiteral("v_HotelXF"), QStringLiteral("B1"), QStringLiteral("stop=2:1"),
                   QStringLiteral("show=B2")},
                  QStringLiteral("OK")),
              (QStringList{QStringLiteral("row\tB1\tG1\t可乐\t2\t10\t0\t1"), QStringLiteral("row\tB1\tS1\t按摩\t1\t80\t1\t1")}));

    // The minimum is 100 and the lines come to 90, so a line of 10 is added to make up the
    // difference.
    EXPECT_EQ(Run({QStringLiteral("hotelminline"), QStringLiteral("add"), QStringLiteral("R1"), QStringLiteral("B1"),
                   QStringLiteral("100"), QStringLiteral("90")}),
              QStringList{QStringLiteral("ok")});
    // 10 + 80 from the saved lines and 10 from the minimum line make 100.
    EXPECT_EQ(Run({QStringLiteral("hotelcalc"), QStringLiteral("B1")}),
              (QStringList{QStringLiteral("TotalPrice\t100"), QStringLiteral("TotalSumHK\t100")}));
    // Asked by room instead of by bill, the sums also show the 300 seeded in Hotel_BKKD.
    EXPECT_EQ(Run({QStringLiteral("hotelcalcs"), QStringLiteral("Hotel"), QStringLiteral("R1")}),
              (QStringList{QStringLiteral("TotalPrice\t100"), QStringLiteral("YJMoney\t300"), QStringLiteral("TotalSumHK\t100")}));
    EXPECT_EQ(Run({QStringLiteral("hotelminline"), QStringLiteral("del"), QStringLiteral("R1"), QStringLiteral("B1")}),
              QStringList{QStringLiteral("ok")});
    // With the minimum line deleted, the recalculation falls back to 10 + 80 = 90. Taking value(0)
    // gives an empty string, not a crash, if nothing was printed.
    EXPECT_EQ(Run({QStringLiteral("hotelcalcs"), QStringLiteral("Hotel"), QStringLiteral("R1"), QStringLiteral("--recalc")})
                  .value(0),
              QStringLiteral("TotalPrice\t90"));

    // The balance is the 500 paid in less the 120 taken from the card, so 380; the 5 is the seeded
    // JF.
    EXPECT_EQ(Run({QStringLiteral("hotelmemtotals"), QStringLiteral("Hotel_SFB"), QStringLiteral("M1")}),
              QStringList{QStringLiteral("380\t5\t120\t120")});
    // An unknown code is an ordinary answer, not an error: Run still requires exit code 0.
    EXPECT_EQ(Run({QStringLiteral("hotelbycode"), QStringLiteral("X"), QStringLiteral("Hotel")}), QStringList{QStringLiteral("none")});
}

} // namespace
