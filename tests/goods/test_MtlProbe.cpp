// probe mtl: actions left to right, then every field and the computed values.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"
#include "support/TestEnv.h"

namespace {

// Starts the probe program as a child process and checks what it prints for a goods record. RunMtl
// fixes home, configuration and clock through the environment, points the program at an account
// file in a temporary directory and returns its output as non-empty lines. The test creates that
// file, lets one run save a record and a second run load it. The runs share nothing but the file,
// so what the second one knows of the first has passed through the table.
QStringList RunMtl(const QTemporaryDir& dir, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANXU_HOME"), dir.path());
    env.insert(QStringLiteral("LANXU_CONFIG"), dir.filePath(QStringLiteral("cfg")));
    env.insert(QStringLiteral("LANXU_NOW"), QStringLiteral("2024-03-05 08:09:10"));
    p.setProcessEnvironment(env);
    p.start(BinDir() + QStringLiteral("/probe"),
            QStringList{QStringLiteral("--db"), dir.filePath(QStringLiteral("acct.sys")), QStringLiteral("mtl")} + args);
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(MtlProbe, ActionsThenFieldsAndSumsAndARoundTripThroughATable) {
    QTemporaryDir dir;
    clsDbAdo db;
    db.DBSource = dir.filePath(QStringLiteral("acct.sys"));
    ASSERT_TRUE(db.CreateDB());
    QString err;
    ASSERT_TRUE(ApplySchemaText(db, QStringLiteral("CREATE TABLE Line (ID LONG, CLCode TEXT(20), CLName TEXT(20), Amount DOUBLE, "
                                                   "Agio DOUBLE, OriginPrice DOUBLE, Remark MEMO);"),
                                QString(), &err))
        << err.toStdString();
    // Closed before the child process opens the same file.
    db.CloseDB();

    // The order counts, since an action works on what those before it left. With Cess at -100 the
    // tax factor 1 + Cess / 100 is 0, so UpdatePrice:117 reports a division by zero; the run goes
    // on and Cess is put back to 17 before the save. Name=a=b is split at its first equals sign.
    const QStringList out = RunMtl(dir, {QStringLiteral("OriginPrice=100"), QStringLiteral("Agio=0.9"), QStringLiteral("Cess=17"),
                                         QStringLiteral("Amount=2"), QStringLiteral("Code=A1"), QStringLiteral("Name=a=b"),
                                         QStringLiteral("Remark=x\r\ny"), QStringLiteral("call=GetCellText"),
                                         QStringLiteral("call=UpdatePrice:0"), QStringLiteral("Cess=-100"),
                                         QStringLiteral("call=UpdatePrice:117"), QStringLiteral("Cess=17"),
                                         QStringLiteral("call=Clone"), QStringLiteral("save=Line")});
    // Three lines from the actions, 103 fields and 21 computed values. UpdatePrice:0 and Clone
    // print nothing. A new field in the record changes this count and the index of the last field
    // below.
    ASSERT_EQ(out.size(), 3 + 103 + 21);
    // Line breaks inside a value are printed as \r\n in letters, so a value stays on one output
    // line.
    EXPECT_EQ(out[0], QStringLiteral("GetCellText\tA1\\r\\na=b\\r\\n价格:0"));
    EXPECT_EQ(out[1], QStringLiteral("error\t11\t除数为零"));
    EXPECT_EQ(out[2], QStringLiteral("saved\tTrue"));
    EXPECT_EQ(out[3], QStringLiteral("ParentCode\t"));
    EXPECT_EQ(out[3 + 102], QStringLiteral("mColPiHao\t"));
    for (const char* line : {"Remark\tx\\r\\ny", "XFDate\t2024-03-05 08:09:10", "XQDate\t2024-03-05", "IsSaved\tFalse",
                             "CJPrice\t0", "Agio\t0.9", "Amount\t2"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(line))) << line;
    // UpdatePrice 0 cleared the deal and list price; the copy took the record's place.
    const QStringList back = RunMtl(dir, {QStringLiteral("OriginPrice=100"), QStringLiteral("Agio=0.9"), QStringLiteral("Cess=17"),
                                          QStringLiteral("load=SELECT CLCode, CLName, Amount FROM Line")});
    // The last 21 lines are the computed values. Amount 2 comes from the table, the prices from
    // the arguments: 100 x 0.9 = 90, with 17 percent tax 105.3, times 2 gives 210.6, of which 30.6
    // is tax. SumYH is 200 - 210.6 = -10.6.
    EXPECT_EQ(back.mid(back.size() - 21),
              (QStringList{"Amount\t2", "FZUnit\t", "UBAmount\t0", "UAmount1\t0", "UAmount2\t0", "UPrice1\t0", "CJPrice\t90",
                           "OriginPrice\t100", "Agio\t0.9", "Price\t105.3", "SumHK\t180", "SumP\t210.6", "SumPrice\t180",
                           "SumPEx\t210.6", "SumJF\t0", "SumYH\t-10.6", "SumDiffPrice\t-210.6", "SumCess\t30.6", "SumLR\t210.6",
                           "SumLRRate\t0", "SumCost\t0"}));
    EXPECT_TRUE(back.contains(QStringLiteral("Code\tA1")));
    EXPECT_TRUE(back.contains(QStringLiteral("Name\ta=b")));
}

} // namespace
