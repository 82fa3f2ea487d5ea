// An asset's attached items printed from the entry window through the probe, on a temporary installation
// and both engines: three items of a concluded asset under one serial code and one ledger row, one of them
// printed again as its whole batch; and the record-grid print of the probe.
#include "entry/EntryFixture.h"

namespace {

// Each test starts the probe as a process of its own on the fixture's installation, then checks
// two things against each other: the tab-separated lines it printed and the rows it left in
// Equip_LSM (the ledger) and Equip_FS (the items).
class PrintBatchTest : public EntryProbeTest {
protected:
    void SetUp() override {
        EntryProbeTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked here before the database is touched.
        if (IsSkipped() || HasFatalFailure()) return;
        Exec(QStringLiteral("Update EquipMent Set AuthStatus='办理审结' Where ID=2"));
        // One arg(i) fills every %1: for i = 2 the row is ID 2, code F2, name 附件2, quantity 2,
        // price 10 and sum 20, all under asset 2.
        for (int i = 1; i <= 3; ++i)
            Exec(QStringLiteral("Insert Into Equip_FS (ID, PID, ObjID, Code, Name, AmountEx, Price, SumP, DepartMent, EquipAddType, "
                                "LYType) Values (%1, 2, 2, 'F%1', '附件%1', %1, 10, %1 * 10, '一部', '上级调拨', '供应部队')")
                     .arg(i));
    }
    QStringList Probe(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = ProbeEnv();
        env.insert(QStringLiteral("LANXU_MSGBOX_ANSWERS"), QStringLiteral("OK"));
        p.setProcessEnvironment(env);
        p.start(BinDir() + QStringLiteral("/probe"), Target() + args);
        // EXPECT and not ASSERT, because a gtest ASSERT can't be used in a function that returns a
        // value.
        EXPECT_TRUE(p.waitForFinished(180000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    long Ledgers() { return Scalar(QStringLiteral("Select Count(*) From Equip_LSM")).toLongLong(); }
    // Ordered by ID, so the entry at index 0 belongs to item 1. Without a recordset the list is
    // empty and the comparison fails.
    QStringList Codes() {
        QStringList c;
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select CWCode From Equip_FS Order By ID"));
        for (; rs && !rs->Eof(); rs->MoveNext()) c << CStr(rs->Fields(0));
        return c;
    }
    // The preview's cells holding these texts.
    static bool Shows(const QStringList& lines, const QString& text) {
        // Field 3 onward is the cell's text: "cell, 1, CWCode, 15" yields "15". The whole text
        // must match, so F1 is not found in F10.
        for (const QString& l : lines)
            if (l.startsWith(QLatin1String("cell\t")) && l.section(u'\t', 3) == text) return true;
        return false;
    }
};
DB_ENGINES(PrintBatchTest);

TEST_P(PrintBatchTest, ThreeAttachedItemsPrintUnderOneSerialCodeAndOneOfThemReprintsTheBatch) {
    const QStringList page = {QStringLiteral("entry"), QStringLiteral("5106"), QStringLiteral("5"), QStringLiteral("2"),
                              QStringLiteral("--file"), QStringLiteral("附属设备流水单")};
    // The items are asked for out of ID order on purpose: the ledger's ObjIDList below must keep
    // 3,1,2 as given.
    QStringList out = Probe(page + QStringList{QStringLiteral("--page"), QStringLiteral("Print"), QStringLiteral("3,1,2")});
    ASSERT_TRUE(out.contains(QStringLiteral("window\tfrmPreview"))) << out.join(u'\n').toStdString();
    ASSERT_EQ(Ledgers(), 1);
    const QString code = Scalar(QStringLiteral("Select CWCode From Equip_LSM")).toString();
    // The serial code is the ledger row's own ID written as text.
    EXPECT_EQ(code, Scalar(QStringLiteral("Select ID From Equip_LSM")).toString());
    EXPECT_EQ(Scalar(QStringLiteral("Select ObjIDList From Equip_LSM")).toString(), QStringLiteral("3,1,2"));
    EXPECT_EQ(Codes(), (QStringList{code, code, code}));
    EXPECT_TRUE(Shows(out, code));
    for (const char* item : {"F1", "F2", "F3"}) EXPECT_TRUE(Shows(out, QString::fromLatin1(item))) << item;
    EXPECT_TRUE(out.contains(QStringLiteral("cell\t1\tCWCode\t") + code));

    // Only item 2 is asked for, yet F1, F2 and F3 must all show and the ledger must still hold one
    // row: the item's stored code leads back to its batch.
    out = Probe(page + QStringList{QStringLiteral("--page"), QStringLiteral("Print"), QStringLiteral("2")});
    EXPECT_EQ(Ledgers(), 1);
    for (const char* item : {"F1", "F2", "F3"}) EXPECT_TRUE(Shows(out, QString::fromLatin1(item))) << item;

    // Opened to edit, without the approval panel, the page keeps its print hidden.
    QStringList edit = page;
    // Index 2 of the arguments is the window's mode, 5 above and 3 here.
    edit[2] = QStringLiteral("3");
    out = Probe(edit + QStringList{QStringLiteral("--page"), QStringLiteral("Print"), QStringLiteral("1")});
    EXPECT_TRUE(out.contains(QStringLiteral("refused\tPrint")));
}

TEST_P(PrintBatchTest, ProbePrintsARecordGridAndItsSerialCodes) {
    const QString tpl = inst.path() + QStringLiteral("/Report/资产/附属设备流水单.tab");
    QStringList out = Probe({QStringLiteral("printgrid"), QStringLiteral("6094"), QStringLiteral("0"), tpl,
                             QStringLiteral("Select * From Equip_FS Order By ID"), QStringLiteral("2,1")});
    ASSERT_TRUE(out.contains(QStringLiteral("window\tfrmPreview"))) << out.join(u'\n').toStdString();
    const QString code = Scalar(QStringLiteral("Select CWCode From Equip_LSM")).toString();
    // The last three lines report the grid's rows after printing: the two printed items carry the
    // new code, the third ends in an empty field.
    EXPECT_EQ(out.mid(out.size() - 3), (QStringList{QStringLiteral("row\t1\t") + code, QStringLiteral("row\t2\t") + code,
                                                    QStringLiteral("row\t3\t")}));
    EXPECT_EQ(Scalar(QStringLiteral("Select ObjIDList From Equip_LSM")).toString(), QStringLiteral("2,1"));
}

} // namespace
