// probe hotelrec, hotelrow, hotelctrl and hotelgrid: what they print, on an SQLite account set.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"
#include "support/TestEnv.h"

namespace {

// Runs the probe program as a child process on a fresh account set and compares its printed lines.
// SetUp builds the database file in a temporary directory that belongs to one test, and Run points
// the child at that same file, so a row saved by one Run can be read by the next.
class HotelProbe : public ::testing::Test {
protected:
    QTemporaryDir dir;
    void SetUp() override {
        clsDbAdo db;
        db.DBSource = dir.filePath(QStringLiteral("acct.sys"));
        ASSERT_TRUE(db.CreateDB());
        QFile f(QStringLiteral(LANXU_SOURCE_DIR "/data/acct/27-hotel.schema"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString err;
        // The hotel file widens the voucher store's settlements and indexes its vouchers.
        const QString standIns = QStringLiteral("CREATE TABLE Hotel_SFB (ID LONG PRIMARY KEY, Code TEXT(50));\n"
                                                "CREATE TABLE JXC_IOCK (ID LONG PRIMARY KEY, ObjID LONG DEFAULT 0);\n");
        ASSERT_TRUE(ApplySchemaText(db, standIns + QString::fromUtf8(f.readAll()),
                                    QStringLiteral("INSERT INTO Hotel (ID, Code, ParentID) VALUES (1, 'C1', 10);"), &err))
            << err.toStdString();
        // Closed here because the probe opens the same file from its own process.
        db.CloseDB();
    }
    // Passes the database path ahead of the test's arguments and returns standard output as UTF-8
    // lines. Empty lines are dropped, so an index such as out[3] counts printed lines only. An
    // exit code other than 0 fails the test and shows the child's error text.
    QStringList Run(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Home and configuration point into the temporary directory, and the clock is fixed, so
        // generated codes and default dates can be compared literally.
        env.insert(QStringLiteral("LANXU_HOME"), dir.path());
        env.insert(QStringLiteral("LANXU_CONFIG"), dir.filePath(QStringLiteral("cfg")));
        env.insert(QStringLiteral("LANXU_NOW"), QStringLiteral("2024-03-05 10:20:30"));
        p.setProcessEnvironment(env);
        p.start(BinDir() + QStringLiteral("/probe"), QStringList{QStringLiteral("--db"), dir.filePath(QStringLiteral("acct.sys"))} + args);
        p.waitForFinished(60000);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

// Setting yhmoney=20 replaces the given TotalPrice: TotalSumHK is 0, so the price becomes 0 - 20 =
// -20. The amount due is then -20 and the change 100 - (-20) = 120.
TEST_F(HotelProbe, RecordOpsThenAmountsAndFields) {
    const QStringList out = Run({QStringLiteral("hotelrec"), QStringLiteral("code=A1"), QStringLiteral("TotalPrice=120.5"),
                                 QStringLiteral("BKZFMoney=100"), QStringLiteral("ID=10"), QStringLiteral("IsHotel=1"),
                                 QStringLiteral("newcode"), QStringLiteral("cell"), QStringLiteral("children"),
                                 QStringLiteral("yhmoney=20")});
    // Stops the test before the fixed indexes below could run past a short output.
    ASSERT_GE(out.size(), 8);
    EXPECT_EQ(out[0], QStringLiteral("newcode\tA1240305102030"));
    EXPECT_EQ(out[1], QStringLiteral("cell\tA1"));
    EXPECT_EQ(out[2], QStringLiteral("children\tC1"));
    EXPECT_EQ(out[3], QStringLiteral("SSMoney\t-20"));
    EXPECT_EQ(out[4], QStringLiteral("GetZLMoney\t120"));
    EXPECT_EQ(out[5], QStringLiteral("YHMoney\t20"));
    EXPECT_EQ(out[6], QStringLiteral("IsOverTime\tFalse"));
    EXPECT_EQ(out[7], QStringLiteral("ID\t10"));
    EXPECT_TRUE(out.contains(QStringLiteral("FJCount\t1")));
    EXPECT_EQ(out.last(), QStringLiteral("GZMoney\t0"));
}

// With YZDays=3 and no dates given, YDLKDate is the fixed clock plus three days. EndDate gets no
// default and is stored as Null.
TEST_F(HotelProbe, RowSaveAndLoad) {
    const QStringList saved = Run({QStringLiteral("hotelrow"), QStringLiteral("save"), QStringLiteral("Hotel_BKKD"),
                                   QStringLiteral("new"), QStringLiteral("Code=A1"), QStringLiteral("YZDays=3")});
    EXPECT_TRUE(saved.contains(QStringLiteral("col\tID\t1")));
    EXPECT_TRUE(saved.contains(QStringLiteral("col\tEndDate\t<null>")));
    EXPECT_TRUE(saved.contains(QStringLiteral("col\tYDLKDate\t2024-03-08 10:20:30")));
    EXPECT_EQ(saved.last(), QStringLiteral("YDLKDate\t2024-03-08 10:20:30"));
    const QStringList loaded = Run({QStringLiteral("hotelrow"), QStringLiteral("load"), QStringLiteral("Hotel_BKKD"), QStringLiteral("1")});
    EXPECT_TRUE(loaded.contains(QStringLiteral("Code\tA1")));
    EXPECT_TRUE(loaded.contains(QStringLiteral("BeginDate\t2024-03-05 10:20:30")));
}

// The span from 10:30 to 13:20 is 2 hours 50 minutes and shows as 3, so it is not cut down to
// whole hours.
TEST_F(HotelProbe, ControlsAndGridRows) {
    const QStringList ctl = Run({QStringLiteral("hotelctrl"), QStringLiteral("load"), QStringLiteral("remaintimes:0:0="),
                                 QStringLiteral("sex:1="), QStringLiteral("BeginDate=2024-03-01 10:30:00"),
                                 QStringLiteral("RemainTimes=2024-03-01 13:20:00")});
    EXPECT_EQ(ctl, (QStringList{"remaintimes\t3", "sex\t男", "result\tTrue"}));
    const QStringList bad = Run({QStringLiteral("hotelctrl"), QStringLiteral("save"), QStringLiteral("minconsume:0=")});
    EXPECT_EQ(bad.last(), QStringLiteral("result\tFalse"));
    // A discount of 0 is shown as 1, and 2.125 rounds half to even, to 2.12.
    const QStringList grid = Run({QStringLiteral("hotelgrid"), QStringLiteral("load"), QStringLiteral("agio,totalsumhk,skmode"),
                                  QStringLiteral("Agio=0"), QStringLiteral("TotalSumHK=2.125"), QStringLiteral("skmode:=现金")});
    EXPECT_EQ(grid, (QStringList{"agio\t1", "totalsumhk\t2.12", "skmode\t现金", "rowdata\t1"}));
    // A price that is no number gives an error line in place of the row, yet the probe still exits
    // with 0, as Run requires.
    const QStringList err = Run({QStringLiteral("hotelgrid"), QStringLiteral("save"), QStringLiteral("price,amountbed"),
                                 QStringLiteral("price:=88元")});
    EXPECT_EQ(err, (QStringList{"error\t类型不匹配"}));
}

} // namespace
