// Data clearing on both engines: the item list, the one-transaction run, and the window's questions.
#include <gtest/gtest.h>

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "accounts/AccountSets.h"
#include "accounts/AdminFixture.h"
#include "accounts/DBClear.h"
#include "accounts/dlgBackRestore.h"
#include "accounts/dlgDBClear.h"
#include "records/mdlDoc.h"
#include "wages/WageReconcile.h"

namespace {

class DBClearTest : public AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // checked again here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* t : {"ClrA", "ClrB", "ClrC"}) {
            Exec(QStringLiteral("Create Table %1 (ID integer)").arg(QLatin1String(t)));
            Exec(QStringLiteral("Insert Into %1 (ID) Values (1)").arg(QLatin1String(t)));
        }
        // The log starts empty, so LogLines counts only what the test's own clearing wrote.
        Exec(QStringLiteral("Delete From Sys_Log"));
        // The runner is shared state and this lambda holds the fixture's pointer, so TearDown must
        // replace it. It returns 0 without running the dialog, which keeps the test from blocking;
        // after a backup the clearing goes ahead despite that 0.
        AccountSets::RunModal() = [this](QDialog* d) {
            ++backupWindows;
            if (auto* backup = qobject_cast<dlgBackRestore*>(d); backup && makeBackup) {
                backup->Form_Load();
                backup->cmdBackup_Click();
            }
            return 0;
        };
    }
    void TearDown() override {
        AccountSets::RunModal() = [](QDialog* d) { return d->exec(); };
        AdminTest::TearDown();
    }
    // The name goes into the SQL unquoted, so pass plain table names only.
    long Rows(const char* table) {
        return Num(QStringLiteral("Select Count(*) From %1").arg(QLatin1String(table)));
    }
    long LogLines() { return Num(QStringLiteral("Select Count(*) From Sys_Log Where BillCode='数据清理'")); }
    // Only the row with SoftID 5 is changed, and the tests calling this don't set SoftID
    // themselves, so they depend on 5 being current. A failed ASSERT leaves just this helper; the
    // calling test carries on.
    void UseList(const QString& list) {
        ASSERT_TRUE(sys->ExecSQL(
            QStringLiteral("Update SoftParm Set TableList=%1 Where SoftID=5").arg(SqlQuote(list))));
    }
    // Deleting from ClrB fails from now on.
    void RefuseDeletes() {
        // Both triggers fire per row, so the refusal needs the row SetUp put in ClrB; deleting
        // from an empty table would succeed. PostgreSQL needs the function created before the
        // trigger that calls it.
        if (Pg()) {
            Exec(QStringLiteral(
                "Create Function clr_refuse() Returns trigger As $$ Begin Raise Exception 'refused'; End $$ "
                "Language plpgsql"));
            Exec(QStringLiteral("Create Trigger clr_refuse Before Delete On ClrB For Each Row Execute "
                                "Function clr_refuse()"));
        } else {
            // Abort undoes only the failing statement in SQLite and leaves the transaction open,
            // so earlier deletes come back only if the caller rolls back.
            Exec(QStringLiteral(
                "Create Trigger clr_refuse Before Delete On ClrB Begin Select Raise(Abort, 'refused'); End"));
        }
    }
    int backupWindows = 0;
    bool makeBackup = false;
};
DB_ENGINES(DBClearTest);

TEST(DBClearListTest, ItemsEndAtTheirSemicolon) {
    const auto show = [](const QList<DBClearItem>& items) {
        QStringList out;
        for (const auto& i : items)
            out << i.caption + QLatin1Char('=') + i.tables;
        return out;
    };
    // An item counts once its semicolon is reached, so the second input loses 乙 for want of one.
    // The first colon splits caption from tables: "丙:x:y" gives tables "x:y", and "A|B" without a
    // colon gives an empty caption.
    EXPECT_EQ(show(ParseDBClearList(QStringLiteral("甲:A|B;乙:C;"))), (QStringList{"甲=A|B", "乙=C"}));
    EXPECT_EQ(show(ParseDBClearList(QStringLiteral("甲:A|B;乙:C"))), (QStringList{"甲=A|B"}));
    EXPECT_EQ(show(ParseDBClearList(QStringLiteral("A|B;丙:x:y;"))), (QStringList{"=A|B", "丙=x:y"}));
    EXPECT_TRUE(ParseDBClearList(QString()).isEmpty());
}

TEST_P(DBClearTest, TickedItemsAreEmptiedWithALogLineEachAndStrangersAreNamed) {
    // Only the bar separates tables, so "x;y" is one unknown name, while the empty piece in
    // "ClrA||ClrB" is passed over without being reported. Unknown names don't make the run fail.
    const DBClearResult r =
        ClearDBItems(db, {{QStringLiteral("甲"), QStringLiteral("ClrA||ClrB|NoSuchTable")},
                          {QStringLiteral("乙"), QStringLiteral("x;y")}});
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(Rows("ClrA"), 0);
    EXPECT_EQ(Rows("ClrB"), 0);
    EXPECT_EQ(Rows("ClrC"), 1);
    // One line per item, not per table: 乙 cleared nothing and is still logged.
    EXPECT_EQ(LogLines(), 2);
    EXPECT_EQ(r.skipped, (QStringList{"NoSuchTable", "x;y"}));
    EXPECT_TRUE(r.Message().startsWith(QStringLiteral("清除数据成功！")));
    EXPECT_TRUE(r.Message().contains(QStringLiteral("NoSuchTable")));
}

TEST_P(DBClearTest, AFailureClearsNothingAndNamesTheTable) {
    RefuseDeletes();
    // ClrA and ClrC come before ClrB in the run, so their rows are still there at the end only
    // because the failure undid deletes already made. The log line of the finished item 甲 must go
    // as well.
    const DBClearResult r = ClearDBItems(db, {{QStringLiteral("甲"), QStringLiteral("ClrA")},
                                              {QStringLiteral("乙"), QStringLiteral("ClrC|ClrB")}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failedTable, QStringLiteral("ClrB"));
    EXPECT_EQ(Rows("ClrA"), 1);
    EXPECT_EQ(Rows("ClrC"), 1);
    EXPECT_EQ(LogLines(), 0);
    EXPECT_TRUE(r.Message().contains(QStringLiteral("[ClrB]")));
}

TEST_P(DBClearTest, TheWindowAsksThenOffersABackupAndClearsOnlyAfterOne) {
    UseList(QStringLiteral("甲:ClrA;乙:ClrB;"));
    dlgDBClear dlg;
    dlg.Init(&db);
    ASSERT_TRUE(dlg.Form_Load());
    ASSERT_EQ(dlg.lstTable->count(), 2);
    EXPECT_EQ(dlg.lstTable->item(1)->text(), QStringLiteral("乙"));

    // Nothing ticked: the question, then success without any clearing or backup offer.
    MsgBoxSeam::Script({QStringLiteral("OK")});
    dlg.cmdOK_Click();
    EXPECT_EQ(Shown().last(), QStringLiteral("清除数据成功！"));
    EXPECT_EQ(Shown().size(), 2);
    EXPECT_EQ(LogLines(), 0);

    // The tick is set once and has to survive three refused clicks: cancelled at the question,
    // cancelled at the backup offer, and accepted with no backup made.
    dlg.lstTable->item(0)->setCheckState(Qt::Checked);
    MsgBoxSeam::Script({QStringLiteral("Cancel")});
    dlg.cmdOK_Click();
    MsgBoxSeam::Script({QStringLiteral("OK"), QStringLiteral("Cancel")});
    dlg.cmdOK_Click();
    // Yes, but the backup window closed without a backup.
    MsgBoxSeam::Script({QStringLiteral("OK"), QStringLiteral("Yes")});
    dlg.cmdOK_Click();
    // Only the third click answered Yes, so neither cancelled click may have opened the backup
    // window.
    EXPECT_EQ(backupWindows, 1);
    EXPECT_EQ(Rows("ClrA"), 1);

    // Without this the comparison below would also see the messages of the earlier clicks.
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("OK"), QStringLiteral("No")});
    dlg.cmdOK_Click();
    EXPECT_EQ(Shown(),
              (QStringList{
                  QStringLiteral(
                      "确定要删除选中资料吗？删除后将不能恢复，建议先备份后再删除，单击确定开始删除数据！"),
                  QStringLiteral(
                      "清除数据前是否先备份当前帐套？单击是备份后再清除，单击否则直接清除，取消则不清除！"),
                  QStringLiteral("清除数据成功！")}));
    EXPECT_EQ(Rows("ClrA"), 0);
    EXPECT_EQ(Rows("ClrB"), 1);
    // The single line belongs to the one ticked item; the refused clicks and the click with
    // nothing ticked added none.
    EXPECT_EQ(LogLines(), 1);
}

TEST_P(DBClearTest, AfterABackupTheTicksAreCleared) {
    if (Pg()) GTEST_SKIP() << "the server backup is the account-set tests' business";
    DftPathBackup = home.File(QStringLiteral("backup"));
    QDir().mkpath(DftPathBackup);
    UseList(QStringLiteral("甲:ClrA;"));
    dlgDBClear dlg;
    dlg.Init(&db);
    ASSERT_TRUE(dlg.Form_Load());
    dlg.lstTable->item(0)->setCheckState(Qt::Checked);
    makeBackup = true;
    MsgBoxSeam::Script({QStringLiteral("OK"), QStringLiteral("Yes")});
    dlg.cmdOK_Click();
    EXPECT_EQ(QDir(DftPathBackup).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(Rows("ClrA"), 0);
}

TEST_P(DBClearTest, OnlyTheAdministratorOpensTheWindow) {
    AddUserRow(5, QStringLiteral("clerk"));
    // The clerk is given a right first, so the refusal shows that such a grant is not enough to
    // open the window.
    Grant(5, MsgIDUserSet, QStringLiteral("AXXXSSSXXSXXXXX"));
    LoginAs(QStringLiteral("clerk"));
    dlgDBClear dlg;
    dlg.Init(&db);
    EXPECT_FALSE(dlg.Form_Load());
    EXPECT_EQ(Shown(), (QStringList{DBClearDeniedText()}));
}

// What reconcile says of the records' tab rows and the wage sheets.
QStringList Orphans() {
    QStringList lines;
    // Both calls append to the same list, so an empty result means neither found anything. EXPECT
    // is used because ASSERT can't be used in a function that returns a value.
    EXPECT_TRUE(ReconcileRecordTabRows(lines));
    EXPECT_TRUE(ReconcileWageSheets(lines));
    return lines;
}

// 清空数据 of a shipped list through its window, as the user does it: the first item ticked, 清  除 clicked,
// no backup.
void ClearFirstItem(clsDbAdo& db, long softId) {
    // SoftID stays changed after the return, so later code in the same test works with this list.
    SoftID = softId;
    dlgDBClear dlg;
    dlg.Init(&db);
    ASSERT_TRUE(dlg.Form_Load());
    dlg.lstTable->item(0)->setCheckState(Qt::Checked);
    MsgBoxSeam::Script({QStringLiteral("OK"), QStringLiteral("No")});
    QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    // Guards last(), which must not be called on an empty list.
    ASSERT_FALSE(MsgBoxSeam::Log().isEmpty());
    EXPECT_EQ(MsgBoxSeam::Log().last().text, QStringLiteral("清除数据成功！"));
}

TEST_P(DBClearTest, ClearingAListTakesItsRecordsTabRowsDecisionsAndSheets) {
    // Each child row points at a parent inserted here, such as HT_SFB 21 and 22 at HTB 11, or
    // GZ_GZDetail 53 at sheet 52, so reconcile has nothing to report before the clearing.
    Exec(QStringLiteral("Insert Into HTB (ID, Code, Name) Values (11, 'HT20260001', '甲')"));
    Exec(QStringLiteral("Insert Into HT_SFB (ID, ObjID, SSMoney) Values (21, 11, 100)"));
    Exec(QStringLiteral("Insert Into HT_SFB (ID, ObjID, SSMoney) Values (22, 11, 200)"));
    Exec(QStringLiteral("Insert Into HT_FKB (ID, ObjID, FKMoneySQ) Values (31, 11, 50)"));
    Exec(QStringLiteral("Insert Into OA_AuthStep (DBID, ObjID, StepNo) Values (4101, 11, 1)"));
    Exec(QStringLiteral("Insert Into RS_Employee (ID, Code, Name) Values (41, 'YG1', '张三')"));
    Exec(QStringLiteral("Insert Into RS_KQB (ID, ObjID) Values (42, 41)"));
    Exec(QStringLiteral("Insert Into GZ_ZTB (ID, Code, Name) Values (51, '01', '职工工资')"));
    Exec(QStringLiteral("Insert Into GZ_GZZT (ID, ZTID, Name, GZYear, GZMonth) Values (52, 51, '2026年12月', 2026, 12)"));
    Exec(QStringLiteral("Insert Into GZ_GZDetail (ID, ObjID, ZTID, EmpID) Values (53, 52, 51, 41)"));
    EXPECT_TRUE(Orphans().isEmpty());

    ClearFirstItem(db, 4);
    // Counts can't be negative, so a sum of 0 means both tables are empty.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From HT_SFB")) + Num(QStringLiteral("Select Count(*) From HT_FKB")), 0);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From OA_AuthStep Where DBID=4101")), 0);
    EXPECT_TRUE(Orphans().isEmpty());
    ClearFirstItem(db, 7);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From RS_KQB")), 0);
    ClearFirstItem(db, 8);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_GZZT")) + Num(QStringLiteral("Select Count(*) From GZ_GZDetail")), 0);
    EXPECT_TRUE(Orphans().isEmpty());
}

// A card's pictures go with it: their rows, and the copies in the picture folder that no other row names.
TEST_P(DBClearTest, ClearingCardsTakesTheirPicturesAndTheirOwnCopies) {
    DftPathPhoto = home.File(QStringLiteral("photo"));
    QDir().mkpath(DftPathPhoto);
    // The three paths cover the cases: in the picture folder with one row, in the folder with a
    // second row elsewhere, and outside the folder.
    const QString own = DftPathPhoto + QStringLiteral("/a.png"), shared = DftPathPhoto + QStringLiteral("/b.png"),
                  outside = home.File(QStringLiteral("c.png"));
    for (const QString& f : {own, shared, outside}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("png");
    }
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name) Values (61, 'ZC1', '车床')"));
    // Gives the rows IDs 71, 72 and 73 in the order own, shared, outside.
    int id = 71;
    for (const QString& f : {own, shared, outside})
        Exec(QStringLiteral("Insert Into Equip_Pic (ID, ObjID, FilePath) Values (%1, 61, %2)").arg(id++).arg(SqlQuote(f)));
    Exec(QStringLiteral("Insert Into Pub_CJImg (ID, ObjID, FilePath) Values (81, 1, %1)").arg(SqlQuote(shared)));

    ClearFirstItem(db, 5);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_Pic")), 0);
    EXPECT_FALSE(QFile::exists(own));
    EXPECT_TRUE(QFile::exists(shared)); // another row still shows it
    EXPECT_TRUE(QFile::exists(outside)); // a file the user chose where it lay is the user's
    EXPECT_TRUE(Orphans().isEmpty());
}

// Reconcile names the rows a clearing of an earlier version left, on every list with tabs.
TEST_P(DBClearTest, ReconcileNamesTabRowsAndSheetsWithoutTheirParent) {
    Exec(QStringLiteral("Insert Into HT_SFB (ID, ObjID) Values (21, 11)"));
    Exec(QStringLiteral("Insert Into RS_KQB (ID, ObjID) Values (42, 41)"));
    Exec(QStringLiteral("Insert Into Equip_Pic (ID, ObjID) Values (71, 61)"));
    Exec(QStringLiteral("Insert Into GZ_GZZT (ID, ZTID, Name, GZYear, GZMonth) Values (52, 51, '2026年12月', 2026, 12)"));
    // Sheet 52 exists, but this line points at 99, so it is reported although the table of sheets
    // isn't empty.
    Exec(QStringLiteral("Insert Into GZ_GZDetail (ID, ObjID, ZTID) Values (53, 99, 0)"));
    const QStringList lines = Orphans();
    // Whole lines are compared: table, row ID and reason, separated by tabs.
    for (const char* want : {"HT_SFB\t21\tno record", "RS_KQB\t42\tno record", "Equip_Pic\t71\tno record",
                             "GZ_GZZT\t52\tno wage account", "GZ_GZDetail\t53\tno wage sheet"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(want))) << want << "\n" << lines.join(u'\n').toStdString();
}

// The shipped lists are in the item form, every name a table of the template.
TEST_P(DBClearTest, ShippedListsNameTablesOfTheAccountSet) {
    for (long soft : {1L, 2L, 3L, 4L, 5L, 6L, 7L, 8L}) {
        const QList<DBClearItem> items = LoadDBClearItems(soft);
        ASSERT_FALSE(items.isEmpty()) << soft;
        for (const DBClearItem& item : items) {
            // An entry written without a colon parses to an empty caption, so this catches it.
            EXPECT_FALSE(item.caption.isEmpty()) << soft;
            // A misspelt table would not fail a clearing, since ClearDBItems merely lists it as
            // skipped; here it fails the test.
            for (const QString& t : item.tables.split(QLatin1Char('|')))
                EXPECT_TRUE(db.IsExistTable(t)) << soft << " " << t.toStdString();
        }
    }
}

} // namespace
