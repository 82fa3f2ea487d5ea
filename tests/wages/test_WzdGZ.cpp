// The wage month sheets on both engines: adding a month with the default sheet's amounts carried and the
// fixed columns left, the refusals, the top-up question, failures leaving nothing half-done, QQDays, the
// default mark, closing months; the import choice; and the probe's wagesheets and wageimport.
#include "services/LookupFixture.h"
#include "support/LanguageFile.h"
#include "support/ProbeFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridView.h"
#include "platform/ui/grid/GridModel.h"
#include "settings/SettingsGlobals.h"
#include "designers/dlgTypeSetEx.h"
#include "services/RowDependants.h"
#include "wages/WageReconcile.h"
#include "wages/WzdGZ.h"
#include "wages/dlgImpSet.h"
#include "wages/dlgInputDate.h"
#include "wages/dlgWzdGZ.h"

namespace {

// Seeds a small wage database for each test and drives the real windows against it. The windows
// are called through their own button handlers, message boxes are answered from a script, and
// results are read back both from the list and with SQL.
class WzdGZTest : public LookupTest {
protected:
    QTemporaryDir cfg;
    // Takes its value from cfg.path(), so it must stay declared after cfg: members are built in
    // the order of their declaration.
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    // Owned by the fixture and replaced by every Open, so a pointer kept from an earlier Open
    // dangles after the next one.
    std::unique_ptr<dlgWzdGZ> dlg;
    // Static because the hook set in SetUp captures nothing and has no fixture object to read it
    // from.
    static inline QString answer; // "YEAR/MONTH" or "cancel" for the year-and-month dialog

    void SetUp() override {
        LookupTest::SetUp();
        // A skip or fatal failure inside the base SetUp ends only that function, so without this
        // check the seeding would go on against a database that may not be there.
        if (IsSkipped() || HasFatalFailure()) return;
        LoginAdminWithSettings();
        // Stands in for the modal loop, which would wait for a user. It handles the year-and-month
        // dialog and returns 0 for other dialogs. The answer is entered after show(), because
        // showing the dialog sets Modal back to 2.
        dlgWzdGZ::RunModal() = [](QDialog* d) {
            auto* date = qobject_cast<dlgInputDate*>(d);
            if (!date) return 0;
            date->show();
            if (answer == QLatin1String("cancel")) {
                date->cmdCancel_Click();
            } else {
                // "2024/2" splits into year "2024" and month "2". The texts go in unchecked, so a
                // month of 13 or a year of "abc" reaches the code under test as a user would have
                // typed it.
                date->txtYear->setText(answer.section(u'/', 0, 0));
                date->cmbPeriod->setEditText(answer.section(u'/', 1));
                date->cmdOK_Click();
            }
            // Modal is 1 after OK and 2 after Cancel, and the sheet window sees it as the result
            // of the modal call.
            return int(date->Modal);
        };
        Exec(QStringLiteral("Insert Into GZ_ZTB (ID, Code, Name, OrderNo) Values (1, '01', '管理人员', 1)"));
        Exec(QStringLiteral("Insert Into GZ_ZTB (ID, Code, Name, OrderNo) Values (2, '02', '工人', 2)"));
        // arg replaces each %1 in the statement, so employee 2 gets code Y002 and name E2; the
        // tests compare with these.
        for (int e : {1, 2, 3})
            Exec(QStringLiteral("Insert Into RS_Employee (ID, Code, Name, NewDepartMent) Values (%1, 'Y00%1', 'E%1', '财务部')").arg(e));
        // Members of set 1: employees 1 and 2 and a member whose employee row is gone (9).
        Exec(QStringLiteral("Insert Into GZ_ZTRYB (ID, ZTID, EmpID) Values (1, 1, 1)"));
        Exec(QStringLiteral("Insert Into GZ_ZTRYB (ID, ZTID, EmpID) Values (2, 1, 2)"));
        Exec(QStringLiteral("Insert Into GZ_ZTRYB (ID, ZTID, EmpID) Values (3, 1, 9)"));
        // Set 2 has one member and no sheet at all, which gives the case of a first month with no
        // default sheet to carry from.
        Exec(QStringLiteral("Insert Into GZ_ZTRYB (ID, ZTID, EmpID) Values (4, 2, 3)"));
        // The default sheet of set 1: employee 1 with amounts, fixed and text columns; 7 is no member.
        Exec(QStringLiteral("Insert Into GZ_GZZT (ID, ZTID, Name, GZYear, GZMonth, GZDays, IsJZ, IsDft, QQDays) "
                            "Values (5, 1, '2024年1月', 2024, 1, 31, 1, 1, 22)"));
        // JJ is Null to show what becomes of an empty amount. SJ, Sum, CQDays and YFGZ hold
        // figures other than 0, so that a column carried by mistake would show up as a wrong
        // number in the new month.
        Exec(QStringLiteral("Insert Into GZ_GZDetail (ID, ObjID, EmpID, JBGZ, JJ, GWGZ, SJ, Sum, CQDays, YFGZ, EmpName, GZYear) "
                            "Values (100, 5, 1, 1000, Null, 250.5, 900, 1250.5, 22, 1250.5, '张三', 2024)"));
        Exec(QStringLiteral("Insert Into GZ_GZDetail (ID, ObjID, EmpID, JBGZ) Values (101, 5, 7, 555)"));
        // Leftover answers and boxes from the login or the seeding would otherwise be counted by
        // tests that compare the whole log.
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
    }
    void TearDown() override {
        dlg.reset();
        dlgWzdGZ::RunModal() = [](QDialog* d) { return d->exec(); };
        LookupTest::TearDown();
    }
    // Builds a new window each time, as a user opening it again would get; what carries over comes
    // from the stored settings. With set left at -1 the window's own choice of wage account
    // stands, which the tests of the remembered account rely on.
    dlgWzdGZ* Open(long mode = 0, int set = -1) {
        dlg = std::make_unique<dlgWzdGZ>();
        dlg->Init(mode);
        dlg->show();
        if (set >= 0) dlg->cmbZT->setCurrentIndex(set);
        return dlg.get();
    }
    GridModel* G() const { return dlg->Grid(); }
    // Returns the row counted with the fixed rows, as the grid's own calls expect it, or -1 when
    // the sheet is not listed. Tests use the -1 to see that a deleted sheet has left the list.
    int RowOf(long id) const {
        for (int r = G()->FixedRows(); r < G()->Rows(); ++r)
            if (G()->TextMatrix(r, G()->ColIndex(QStringLiteral("ID"))) == QString::number(id)) return r;
        return -1;
    }
    // A sheet that is not listed gives a text no cell holds, so the comparison fails with a
    // readable value instead of asking the grid for row -1.
    QString Cell(long id, const char* key) const {
        const int r = RowOf(id);
        return r < 0 ? QStringLiteral("<none>") : G()->TextMatrix(r, G()->ColIndex(QLatin1String(key)));
    }
    // Runs the whole path of the button: the handler opens the year-and-month dialog through
    // RunModal, the hook fills it from answer, and the handler then creates the sheet or shows a
    // refusal.
    void Add(const QString& text) {
        answer = text;
        dlg->tbrTop_ButtonClick(QStringLiteral("Add"));
    }
    QString Text(const QString& sql) { return Scalar(sql).toString(); }
    // No row and a Null both come back as 0. NewSheet uses this: an ID of 0 means the month does
    // not exist.
    long Num(const QString& sql) { return Scalar(sql).toLongLong(); }
    // Gives 0 for a Null and for a missing row as well as for a stored 0. Where the difference
    // matters, the tests count rows with a condition such as JBGZ=0, which a Null does not meet.
    double Amount(long sheet, long emp, const char* col) {
        return Scalar(QStringLiteral("Select %1 From GZ_GZDetail Where ObjID=%2 And EmpID=%3").arg(QLatin1String(col)).arg(sheet).arg(emp))
            .toDouble();
    }
    // The texts of the boxes since the last ClearLog, in the order shown. Questions are among
    // them, so a comparison with the whole list also proves that nothing else was asked or told.
    QStringList Boxes() const {
        QStringList out;
        for (const auto& b : MsgBoxSeam::Log()) out << b.text;
        return out;
    }
    long NewSheet(long zt, long year, long month) {
        return Num(QStringLiteral("Select ID From GZ_GZZT Where ZTID=%1 And GZYear=%2 And GZMonth=%3").arg(zt).arg(year).arg(month));
    }
};
DB_ENGINES(WzdGZTest);

TEST_P(WzdGZTest, AddingAMonthCarriesTheDefaultSheetsAmountsOnly) {
    Open(0, 0);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("打开"));
    EXPECT_EQ(dlg->VisibleButtons(), (QStringList{"OK", "Cancel", "Add", "Delete"}));
    EXPECT_EQ(dlg->mlngZTID, 1);
    Add(QStringLiteral("2024/2"));
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join(u'|').toStdString();
    const long id = NewSheet(1, 2024, 2);
    // 5 is the highest sheet ID seeded. This is an ASSERT because the queries below are built from
    // id and would say nothing useful with 0.
    ASSERT_GT(id, 5);
    EXPECT_EQ(Text(QStringLiteral("Select Name From GZ_GZZT Where ID=%1").arg(id)), QStringLiteral("2024年2月"));
    EXPECT_EQ(Num(QStringLiteral("Select GZDays From GZ_GZZT Where ID=%1").arg(id)), 29) << "leap February";
    // The default sheet has both flags at 1, so a sum of 0 shows that neither the closed state nor
    // the default mark is copied to the new month.
    EXPECT_EQ(Num(QStringLiteral("Select IsJZ + IsDft From GZ_GZZT Where ID=%1").arg(id)), 0);
    // The date lies outside the month being added: it is the separate date that AddSheet takes,
    // not one worked out from the year and month entered.
    EXPECT_TRUE(Text(QStringLiteral("Select GZDate From GZ_GZZT Where ID=%1").arg(id)).startsWith(QStringLiteral("2024-05-20")));
    // The list is compared as well as the table: the new sheet must appear in the open window
    // without opening it again.
    EXPECT_EQ(Cell(id, "Name"), QStringLiteral("2024年2月"));
    EXPECT_EQ(Cell(id, "GZDays"), QStringLiteral("29"));
    // A row per member, the one whose employee is gone too; amounts of the default sheet's row carried.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_GZDetail Where ObjID=%1").arg(id)), 3);
    // Employee 9 is in GZ_ZTRYB but has no RS_Employee row. Reading the members through an inner
    // join with the employees would lose this row.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_GZDetail Where ObjID=%1 And EmpID=9").arg(id)), 1);
    EXPECT_DOUBLE_EQ(Amount(id, 1, "JBGZ"), 1000);
    EXPECT_DOUBLE_EQ(Amount(id, 1, "GWGZ"), 250.5);
    EXPECT_DOUBLE_EQ(Amount(id, 1, "JJ"), 0) << "an empty amount becomes 0";
    // 实发 (SJ) is the sheet's own like the other fixed columns: never carried.
    for (const char* fixed : {"SJ", "Sum", "CQDays", "YFGZ"}) EXPECT_DOUBLE_EQ(Amount(id, 1, fixed), 0) << fixed;
    // Every row carries its sheet's account and month (not the default sheet's), so it is found by month.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_GZDetail Where ObjID=%1 And ZTID=1 And GZYear=2024 And GZMonth=2").arg(id)), 3);
    // The default sheet holds a name here, so Null shows that text columns stay behind and only
    // amounts are carried.
    EXPECT_TRUE(Scalar(QStringLiteral("Select EmpName From GZ_GZDetail Where ObjID=%1 And EmpID=1").arg(id)).isNull());
    // Employee 2 is a member but has no row in the default sheet, so there is nothing to carry and
    // the amount reads 0.
    EXPECT_DOUBLE_EQ(Amount(id, 2, "JBGZ"), 0);
    // Employee 7 has 555 in the default sheet but is no member. The member list decides who gets a
    // row, and the default sheet only supplies amounts.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_GZDetail Where ObjID=%1 And EmpID=7").arg(id)), 0);
    // Each member's row says who it is; the new sheet's row shows its number in the list.
    EXPECT_EQ(Text(QStringLiteral("Select EmpCode From GZ_GZDetail Where ObjID=%1 And EmpID=1").arg(id)), QStringLiteral("Y001"));
    // The default sheet has no row for employee 2, so this name can only come from the employee
    // table.
    EXPECT_EQ(Text(QStringLiteral("Select EmpMan From GZ_GZDetail Where ObjID=%1 And EmpID=2").arg(id)), QStringLiteral("E2"));
    EXPECT_EQ(Text(QStringLiteral("Select Department From GZ_GZDetail Where ObjID=%1 And EmpID=1").arg(id)), QStringLiteral("财务部"));
    // Column 0 shows the running number: with the fixed rows taken off, the first data row is 1.
    EXPECT_EQ(G()->TextMatrix(RowOf(id), 0), QString::number(RowOf(id) - G()->FixedRows() + 1));

    // Another year's February; a set without a default sheet gives rows without amounts.
    Add(QStringLiteral("2023/2"));
    EXPECT_EQ(Num(QStringLiteral("Select GZDays From GZ_GZZT Where ID=%1").arg(NewSheet(1, 2023, 2))), 28);
    // Looks the rows up by their own year and month instead of ObjID, so it finds them only if
    // each carries its sheet's period.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_GZDetail Where GZYear=2023 And GZMonth=2")), 3);
    dlg->cmbZT->setCurrentIndex(1);
    EXPECT_EQ(dlg->mlngZTID, 2);
    Add(QStringLiteral("2024/2"));
    const long other = NewSheet(2, 2024, 2);
    ASSERT_GT(other, 0) << "the same month of another set is accepted";
    // The condition JBGZ=0 is false for Null, so without a default sheet the amount has to be
    // stored as a real 0.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_GZDetail Where ObjID=%1 And EmpID=3 And JBGZ=0").arg(other)), 1);
}

// Each refusal is checked by its message and by unchanged counts in both tables, as a sheet row
// without its detail rows, or the reverse, would be a change too.
TEST_P(WzdGZTest, RefusalsChangeNothing) {
    Open();
    const long sheets = Num(QStringLiteral("Select Count(*) From GZ_GZZT"));
    const long rows = Num(QStringLiteral("Select Count(*) From GZ_GZDetail"));
    // The dialog itself refuses only empty fields, so these ranges are checked after it closes.
    // "abc" comes back from it as year 0 and meets the same message as 1899. Cancelling must end
    // without any box.
    const struct {
        const char* answer;
        const char* box;
    } cases[] = {{"2024/1", "工资表[2024年1月]已经存在,请重新输入!"}, {"2024/13", "年份或月份无效！"}, {"2024/0", "年份或月份无效！"},
                 {"1899/5", "年份或月份无效！"},       {"abc/5", "年份或月份无效！"},    {"cancel", ""}};
    for (const auto& c : cases) {
        // Cleared for each case, since otherwise the second case would also see the first one's
        // box.
        MsgBoxSeam::ClearLog();
        Add(QString::fromUtf8(c.answer));
        EXPECT_EQ(Boxes().join(u'|'), QString::fromUtf8(c.box)) << c.answer;
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_GZZT")), sheets) << c.answer;
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_GZDetail")), rows) << c.answer;
    }
    EXPECT_EQ(G()->Rows() - G()->FixedRows(), 1);
    // No wage account chosen: no sheet of account 0.
    dlg->cmbZT->setCurrentIndex(-1);
    MsgBoxSeam::ClearLog();
    Add(QStringLiteral("2024/3"));
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("请先选择工资帐套！")});
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_GZZT")), sheets);
    // The month stored meanwhile by another user: the unique index refuses the second.
    auto other = Second();
    // ID 50 is free, so the refusal comes from the account and month already being taken, not from
    // a doubled ID.
    EXPECT_FALSE(other->ExecSQL(QStringLiteral("Insert Into GZ_GZZT (ID, ZTID, Name, GZYear, GZMonth) Values (50, 1, 'x', 2024, 1)")));
    // The class also works without a window. It only borrows the connection, so Db has to be set
    // before the first call.
    WzdGZ plain;
    plain.Db = &db;
    EXPECT_EQ(plain.AddSheet(1, 2024, 1, QDate(2024, 5, 20), nullptr), WzdGZResult::Exists);
    // Neither 0 nor 99 is in GZ_ZTB. The window stops an empty choice with its own message; this
    // shows that AddSheet refuses such an account by itself, whoever calls it.
    for (long zt : {0L, 99L}) EXPECT_EQ(plain.AddSheet(zt, 2024, 3, QDate(2024, 5, 20), nullptr), WzdGZResult::NoAccount) << zt;
}

TEST_P(WzdGZTest, AFailureLeavesNothingHalfDoneAndIsTold) {
    Open();
    // The member rows cannot be written: the sheet row goes with them.
    Exec(QStringLiteral("Drop Table GZ_ZTRYB"));
    Add(QStringLiteral("2024/3"));
    // NewSheet gives 0 because the month is not there: creating the sheet and filling it succeed
    // or fail together.
    EXPECT_EQ(NewSheet(1, 2024, 3), 0);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_GZZT")), 1);
    ASSERT_EQ(Boxes().size(), 1);
    // Only the fixed start of the message is compared; what follows it is left open.
    EXPECT_TRUE(Boxes().first().startsWith(QStringLiteral("新建工资表失败："))) << Boxes().first().toStdString();
    EXPECT_EQ(G()->Rows() - G()->FixedRows(), 1);

    // Deleting a sheet whose rows cannot be deleted keeps the sheet.
    Exec(QStringLiteral("Update GZ_GZZT Set IsJZ=0"));
    // Sheet 5 is seeded as closed. It has been reopened with SQL and the list is read again, so
    // that the delete gets past the refusal for closed sheets and reaches the dropped table.
    dlg->cmbZT_Click();
    Exec(QStringLiteral("Drop Table GZ_GZDetail"));
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    G()->SetRow(RowOf(5));
    G()->SetIsSelected(RowOf(5), true);
    dlg->tbrTop_ButtonClick(QStringLiteral("Delete"));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_GZZT Where ID=5")), 1);
    EXPECT_NE(RowOf(5), -1);
    // The question answered with Yes is in the log too, so the failure message is the last box,
    // not the only one.
    EXPECT_TRUE(Boxes().last().startsWith(QStringLiteral("删除失败："))) << Boxes().join(u'|').toStdString();
}

TEST_P(WzdGZTest, DeleteAsksAndTakesTheRowsAlongButNeverAClosedSheet) {
    Exec(QStringLiteral("Insert Into GZ_GZZT (ID, ZTID, Name, GZYear, GZMonth) Values (6, 1, '2024年2月', 2024, 2)"));
    Exec(QStringLiteral("Insert Into GZ_GZDetail (ID, ObjID, EmpID) Values (200, 6, 1)"));
    Open();
    // Delete acts on the selected rows, so the old selection is cleared first; otherwise a sheet
    // chosen earlier in the test would be part of the next delete.
    const auto select = [&](long id) {
        for (int r = G()->FixedRows(); r < G()->Rows(); ++r) G()->SetIsSelected(r, false);
        G()->SetRow(RowOf(id));
        G()->SetIsSelected(RowOf(id), true);
    };
    select(5);
    dlg->tbrTop_ButtonClick(QStringLiteral("Delete"));
    // The refusal is the only box, so a closed sheet is turned down before the user is asked to
    // confirm.
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("已结账的工资表不能删除！")});
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_GZDetail Where ObjID=5")), 2);

    select(6);
    MsgBoxSeam::Script({QStringLiteral("No")});
    dlg->tbrTop_ButtonClick(QStringLiteral("Delete"));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_GZDetail Where ObjID=6")), 1);
    EXPECT_NE(RowOf(6), -1);
    // The selection made before the No still stands, so the same sheet is deleted now without
    // choosing it again.
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    dlg->tbrTop_ButtonClick(QStringLiteral("Delete"));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_GZZT Where ID=6")), 0);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_GZDetail Where ObjID=6")), 0);
    EXPECT_EQ(RowOf(6), -1);
}

TEST_P(WzdGZTest, OpeningAsksToAddTheMissingMembers) {
    Exec(QStringLiteral("Insert Into GZ_GZZT (ID, ZTID, Name, GZYear, GZMonth) Values (6, 1, '2024年2月', 2024, 2)"));
    Exec(QStringLiteral("Insert Into GZ_GZDetail (ID, ObjID, EmpID) Values (200, 6, 1)"));
    // A stray row with ID 0 for employee 2. If it were counted, the sheet would seem to have both
    // members and the question would not come.
    Exec(QStringLiteral("Insert Into GZ_GZDetail (ID, ObjID, EmpID) Values (0, 6, 2)"));
    Open();
    G()->SetRow(RowOf(6));
    MsgBoxSeam::Script({QStringLiteral("No")});
    dlg->tbrTop_ButtonClick(QStringLiteral("OK"));
    // The account counts 2, not 3, because member 9 has no employee row. The sheet counts 1,
    // because the row with ID 0 is removed before counting.
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("帐套的员工数[2]大于工资表的员工数[1]，是否把那些员工加入到工资表中？")});
    EXPECT_EQ(MsgBoxSeam::Log().first().icon, QStringLiteral("Question"));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_GZDetail Where ID=0")), 0) << "the stray row is gone";
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_GZDetail Where ObjID=6")), 1);
    // No declines only the added rows; the sheet is opened all the same and its ID, name and
    // closed state are handed to the caller.
    EXPECT_EQ(dlg->ModalResult, 1);
    EXPECT_EQ(dlg->FileName, QStringLiteral("2024年2月"));
    EXPECT_EQ(dlg->mlngGZZTID, 6);
    EXPECT_EQ(dlg->mlngIsJZ, 0);
    EXPECT_FALSE(dlg->isVisible());

    Open();
    G()->SetRow(RowOf(6));
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    dlg->tbrTop_ButtonClick(QStringLiteral("OK"));
    // One row was there and two are added, for employee 2 and member 9. The question's count
    // leaves member 9 out, but the adding does not.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_GZDetail Where ObjID=6")), 3) << "the member without employee too";
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_GZDetail Where ObjID=6 And JBGZ=0")), 3);
    // Row 200 was seeded without account and month and is not touched up, so only the two added
    // rows match.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_GZDetail Where ObjID=6 And ZTID=1 And GZYear=2024 And GZMonth=2")), 2)
        << "the rows added carry the sheet's month";
    EXPECT_EQ(Text(QStringLiteral("Select EmpMan From GZ_GZDetail Where ObjID=6 And EmpID=2")), QStringLiteral("E2"))
        << "and who they are";

    Open();
    G()->SetRow(RowOf(5));
    MsgBoxSeam::ClearLog();
    dlg->tbrTop_ButtonClick(QStringLiteral("OK"));
    // Sheet 5 has two rows, for employees 1 and 7, yet the question says 1: rows of people who are
    // not members do not count. Comparing plain row totals would give 2 against 2 and miss
    // employee 2.
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("帐套的员工数[2]大于工资表的员工数[1]，是否把那些员工加入到工资表中？")});
    // A closed sheet can still be opened; the caller learns of it from this flag.
    EXPECT_EQ(dlg->mlngIsJZ, 1);

    // Every member present: nothing asked.
    Open();
    // Sheet 6 got its missing rows from the Yes above, which is why this part depends on running
    // after it.
    G()->SetRow(RowOf(6));
    MsgBoxSeam::ClearLog();
    dlg->tbrTop_ButtonClick(QStringLiteral("OK"));
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(dlg->ModalResult, 1);
}

TEST_P(WzdGZTest, QQDaysTakesANumberOnlyAndNotInAClosedMonth) {
    Exec(QStringLiteral("Insert Into GZ_GZZT (ID, ZTID, Name, GZYear, GZMonth, QQDays) Values (6, 1, '2024年2月', 2024, 2, 20)"));
    Open();
    // Returns whether the cell opened for editing, not whether the value was stored. A refused
    // commit is cancelled, so the cell goes back to the old value instead of keeping the refused
    // text.
    const auto edit = [&](long id, const char* key, const QString& text) {
        if (!G()->MoveTo(RowOf(id), G()->ColIndex(QLatin1String(key))) || !G()->EditCell()) return false;
        if (!G()->CommitEdit(text)) G()->CancelEdit();
        return true;
    };
    EXPECT_FALSE(edit(6, "Name", QStringLiteral("x"))) << "only QQDays opens";
    // The text starts with a digit but is not a number. It has to be refused as a whole, not read
    // as its leading 1.
    ASSERT_TRUE(edit(6, "QQDays", QStringLiteral("1;Delete From GZ_GZZT")));
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("请输入有效的数字！")});
    EXPECT_EQ(Cell(6, "QQDays"), QStringLiteral("20"));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_GZZT")), 2);
    ASSERT_TRUE(edit(6, "QQDays", QStringLiteral("21.5")));
    // Read from the table right after the commit: there is no separate save step, and fractions of
    // a day are kept.
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("Select QQDays From GZ_GZZT Where ID=6")).toDouble(), 21.5);
    MsgBoxSeam::ClearLog();
    // The cell of a closed month does open; the refusal comes on committing, so edit returns true
    // here although nothing is stored.
    ASSERT_TRUE(edit(5, "QQDays", QStringLiteral("30")));
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("已结账的工资表不能修改！")});
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("Select QQDays From GZ_GZZT Where ID=5")).toDouble(), 22);
    EXPECT_EQ(Cell(5, "QQDays"), QStringLiteral("22"));
}

TEST_P(WzdGZTest, DefaultMarkIsOneASetAndMonthEndClosesAndReopens) {
    Exec(QStringLiteral("Insert Into GZ_GZZT (ID, ZTID, Name, GZYear, GZMonth) Values (6, 1, '2024年2月', 2024, 2)"));
    Exec(QStringLiteral("Insert Into GZ_GZZT (ID, ZTID, Name, GZYear, GZMonth, IsDft) Values (7, 2, '2024年2月', 2024, 2, 1)"));
    Open();
    G()->SetRow(RowOf(6));
    dlg->CmdBars_Execute(2);
    // Sheet 5 had the mark before. A sum of exactly 1 shows that marking sheet 6 also took the
    // mark from sheet 5.
    EXPECT_EQ(Num(QStringLiteral("Select Sum(IsDft) From GZ_GZZT Where ZTID=1")), 1);
    EXPECT_EQ(Num(QStringLiteral("Select IsDft From GZ_GZZT Where ID=6")), 1);
    EXPECT_EQ(Num(QStringLiteral("Select IsDft From GZ_GZZT Where ID=7")), 1) << "another set keeps its own";
    EXPECT_EQ(Cell(5, "IsDft"), QStringLiteral("0"));
    dlg->CmdBars_Execute(3);
    // Taking the mark away gives it to no other sheet, so an account may be left without a default
    // sheet.
    EXPECT_EQ(Num(QStringLiteral("Select Sum(IsDft) From GZ_GZZT Where ZTID=1")), 0);

    Open(1);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("月末处理"));
    EXPECT_EQ(dlg->VisibleButtons(), (QStringList{"Audit", "UnAudit", "Exit"}));
    G()->SetRow(RowOf(6));
    dlg->grdPage_DblClick();
    EXPECT_EQ(dlg->ModalResult, 0) << "a double click opens nothing in month-end mode";
    dlg->tbrTop_ButtonClick(QStringLiteral("Audit"));
    EXPECT_EQ(Num(QStringLiteral("Select IsJZ From GZ_GZZT Where ID=6")), 1);
    EXPECT_EQ(Cell(6, "IsJZ"), QStringLiteral("1"));
    // Sheet 5 is closed from the seeding, so it can show the reopening without being closed first.
    G()->SetRow(RowOf(5));
    dlg->tbrTop_ButtonClick(QStringLiteral("UnAudit"));
    EXPECT_EQ(Num(QStringLiteral("Select IsJZ From GZ_GZZT Where ID=5")), 0);
}

// The toolbar button of key clicked with the mouse.
void Click(QToolBar* bar, const char* key) {
    for (QAction* a : bar->actions())
        if (a->objectName() == QLatin1String(key)) {
            ASSERT_TRUE(a->isVisible()) << key;
            QTest::mouseClick(bar->widgetForAction(a), Qt::LeftButton);
            return;
        }
    FAIL() << "no button " << key;
}

// The return value says whether the check could run and the findings are in lines: a sheet without
// its account still gives true, with a line naming it.
QStringList WageOrphans() {
    QStringList lines;
    EXPECT_TRUE(ReconcileWageSheets(lines));
    return lines;
}

// 工资帐套设置: an account with month sheets is refused before the question, naming its sheets; one without goes
// with its items. Reconcile stays clean.
TEST_P(WzdGZTest, AWageAccountWithSheetsIsNotDeleted) {
    // This dialog has a hook of its own, which TearDown does not restore, so the test puts exec
    // back at its end.
    dlgTypeSetEx::RunModal() = [](QDialog*) { return 0; };
    dlgTypeSetEx types;
    types.Init(262, nullptr, 0);
    ASSERT_TRUE(types.Form_Load());
    types.show();
    GridModel* g = types.GroupGrid();
    // Makes one row both current and the only one selected, so the delete cannot take a second
    // account along.
    const auto choose = [g](long id) {
        for (int r = g->FixedRows(); r < g->Rows(); ++r) {
            const bool it = g->TextMatrix(r, g->ColIndex(QStringLiteral("ID"))) == QString::number(id);
            if (it) g->SetRow(r);
            g->SetIsSelected(r, it);
        }
    };
    choose(1); // account 01, holding 2024年1月
    // Yes is scripted although no question should come: if one did, the account would be deleted
    // and the checks below would fail.
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    Click(types.tbrGroup, "Delete");
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("工资帐套[01 管理人员]已有1张工资表：2024年1月，不能删除！\r"
                                                  "请先在【工资表】中删除这些工资表，再删除该工资帐套。")});
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_ZTB Where ID=1")), 1);
    EXPECT_TRUE(WageOrphans().isEmpty()) << WageOrphans().join(u'|').toStdString();

    // Without sheets the account goes, its items and members with it.
    Exec(QStringLiteral("Insert Into GZ_ZTDetail (ID, ObjID, Code, Name) Values (31, 2, 'JBGZ', '基本工资')"));
    choose(2);
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    Click(types.tbrGroup, "Delete");
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_ZTB Where ID=2")), 0);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_ZTDetail Where ObjID=2")), 0);
    // Only the account's membership rows go. The count is by ZTID here, while the items above hang
    // on ObjID.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_ZTRYB Where ZTID=2")), 0);
    EXPECT_TRUE(WageOrphans().isEmpty()) << WageOrphans().join(u'|').toStdString();
    dlgTypeSetEx::RunModal() = [](QDialog* d) { return d->exec(); };
}

// A month-end window left open while another deletes its sheet: 结账 says so, marks nothing and the list
// follows the table; reconcile names a sheet an earlier version left without its account.
TEST_P(WzdGZTest, AnOpenWindowFollowsASheetDeletedElsewhere) {
    Exec(QStringLiteral("Insert Into GZ_GZZT (ID, ZTID, Name, GZYear, GZMonth) Values (6, 1, '2024年2月', 2024, 2)"));
    Open(1);
    G()->SetRow(RowOf(6));
    // A second object on the same connection plays the other window; the open one is not told, so
    // its list still shows sheet 6.
    WzdGZ other;
    other.Db = &db;
    ASSERT_EQ(other.DeleteSheets({6}), WzdGZResult::Done);
    Click(dlg->tbrTop, "Audit");
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("该工资表已被删除！")});
    // The failed closing also reads the list again, so the user cannot pick the vanished sheet a
    // second time.
    EXPECT_EQ(RowOf(6), -1);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_GZZT Where ID=6")), 0);
    Click(dlg->tbrTop, "Exit");
    EXPECT_FALSE(dlg->isVisible());

    EXPECT_TRUE(WageOrphans().isEmpty());
    // Removes the account with plain SQL, past the refusal the window would give, and so leaves
    // sheet 5 without an owner.
    Exec(QStringLiteral("Delete From GZ_ZTB Where ID=1"));
    const QStringList lines = WageOrphans();
    EXPECT_TRUE(lines.contains(QStringLiteral("GZ_GZZT\t5\tno wage account"))) << lines.join(u'|').toStdString();
}

// At their default size 打开 and 月末处理 show every shown column of the list whole, 全勤天数 last among them.
TEST_P(WzdGZTest, BothWindowsShowTheWholeListAtTheirDefaultSize) {
    for (long mode : {0L, 1L}) {
        Open(mode);
        // Settles the layout at once, so the viewport has its final width when it is measured
        // below.
        dlg->layout()->activate();
        int shown = 0;
        for (int c = 0; c < G()->Cols(); ++c)
            if (!G()->ColHidden(c)) shown += TwipsToPixels(G()->ColWidth(c));
        EXPECT_FALSE(G()->ColHidden(G()->ColIndex(QStringLiteral("QQDays"))));
        EXPECT_LE(shown, dlg->grdPage->viewport()->width()) << mode;
    }
}

TEST_P(WzdGZTest, TheChosenSetIsChosenAgainAndNoSetLeavesAllEmpty) {
    Open(0, 1);
    // Closing is what stores the chosen account; the next Open passes no set and so shows what was
    // remembered.
    dlg->close();
    Open();
    EXPECT_EQ(dlg->cmbZT->currentIndex(), 1);
    EXPECT_EQ(dlg->mlngZTID, 2);
    dlg->close();
    // The remembered account is now gone along with all others, so the window has to open with an
    // empty box and list.
    Exec(QStringLiteral("Delete From GZ_ZTB"));
    Open();
    EXPECT_EQ(dlg->cmbZT->count(), 0);
    EXPECT_FALSE(G()->HasDataRows());
    dlg->tbrTop_ButtonClick(QStringLiteral("OK"));
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("请选定要打开的帐套！")});
}

// Escape closes the sheets and the import choice as their Cancel does: the chosen wage account is kept for the
// next opening, and the import choice reads as cancelled.
TEST_P(WzdGZTest, EscapeKeepsTheChosenSetAsCancelDoes) {
    // Sends the key straight to the window, so the result does not depend on which control has the
    // focus or whether the test window is active.
    const auto escape = [](QWidget* w) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w, &key);
    };
    Open(0, 1);
    escape(dlg.get());
    EXPECT_FALSE(dlg->isVisible());
    Open();
    EXPECT_EQ(dlg->cmbZT->currentIndex(), 1);
    EXPECT_EQ(dlg->ModalResult, 0);

    {
        // The block destroys the first dialog before the second is built, so the choice can only
        // reach it through what was stored.
        dlgImpSet imp;
        imp.Init(8005);
        imp.show();
        imp.cmbZT->setCurrentIndex(1);
        escape(&imp);
        EXPECT_FALSE(imp.isVisible());
        EXPECT_EQ(imp.mRet, 2);
    }
    dlgImpSet again;
    again.Init(8005);
    again.show();
    EXPECT_EQ(again.cmbZT->currentIndex(), 1);
}

TEST_P(WzdGZTest, ImportChoiceOffersWageItemsAndTicksThem) {
    // Items 21 to 23 belong to set 1 and differ in TypeF. Item 22 has TypeF 1 and must not be
    // offered; item 24 belongs to set 2 and must appear only after switching.
    Exec(QStringLiteral("Insert Into GZ_ZTDetail (ID, ObjID, Code, Name, OrderNo, TypeF) Values (21, 1, 'JBGZ', '基本工资', 1, 0)"));
    Exec(QStringLiteral("Insert Into GZ_ZTDetail (ID, ObjID, Code, Name, OrderNo, TypeF) Values (22, 1, 'YFGZ', '应发工资', 2, 1)"));
    Exec(QStringLiteral("Insert Into GZ_ZTDetail (ID, ObjID, Code, Name, OrderNo, TypeF) Values (23, 1, 'JJ', '奖金', 3, 0)"));
    Exec(QStringLiteral("Insert Into GZ_ZTDetail (ID, ObjID, Code, Name, OrderNo, TypeF) Values (24, 2, 'JBF', '加班费', 1, 0)"));
    dlgImpSet imp;
    imp.Init(8005);
    imp.show();
    GridModel* g = imp.Grid();
    // Joins code and tick of each row, as in "JBGZ:True", so one comparison checks which items are
    // listed, their order and their state.
    const auto codes = [g] {
        QStringList out;
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            out << g->TextMatrix(r, g->ColIndex(QStringLiteral("Code"))) + u':' + g->TextMatrix(r, g->ColIndex(QStringLiteral("IsUse")));
        return out;
    };
    EXPECT_EQ(imp.cmbGZZT->currentText(), QStringLiteral("2024年1月"));
    imp.CmdBars_Execute(2);
    EXPECT_EQ(codes(), (QStringList{"JBGZ:True", "JJ:True"}));
    imp.CmdBars_Execute(3);
    EXPECT_EQ(codes(), (QStringList{"JBGZ:False", "JJ:False"}));
    imp.cmbZT->setCurrentIndex(1);
    EXPECT_EQ(codes().size(), 1);
    // Only the code is compared, so the test leaves open whether a newly listed item starts
    // ticked.
    EXPECT_TRUE(codes().first().startsWith(QStringLiteral("JBF:")));
    EXPECT_EQ(imp.cmbGZZT->count(), 0);
    // Set 2 has items but no sheet, so there is nothing to import from: OK is refused and the
    // dialog stays open for another choice.
    imp.tbrTop_ButtonClick(QStringLiteral("OK"));
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("请选择要导入的工资帐套！")});
    EXPECT_TRUE(imp.isVisible());
    imp.cmbZT->setCurrentIndex(0);
    imp.tbrTop_ButtonClick(QStringLiteral("OK"));
    EXPECT_EQ(imp.mRet, 1);
    EXPECT_EQ(imp.mlngGZZTID, 5);
    EXPECT_FALSE(imp.isVisible());

    dlgImpSet again;
    again.Init(8005);
    again.show();
    again.tbrTop_ButtonClick(QStringLiteral("Cancel"));
    EXPECT_EQ(again.mRet, 2);
    // After cancelling no sheet is handed back, though one was shown in the box. Callers go by
    // mRet and find 0 here.
    EXPECT_EQ(again.mlngGZZTID, 0);
}

// With the second language on, the wage windows and the year-and-month dialog speak it: captions, labels and
// toolbars, and the month-end window keeps a caption of its own.
TEST_P(WzdGZTest, WindowsSpeakTheSecondLanguage) {
    QTemporaryDir lanDir;
    QString err;
    ASSERT_TRUE(OpenLanguageFile(lanDir.filePath(QStringLiteral("wqLan.sys")), {"28-wages-en.rows.sql"}, &err)) << err.toStdString();
    // Must come after the language file is opened and before the windows are built. Being declared
    // after lanDir, it is undone before the directory is removed.
    SecondLanguageOn on;
    // Finds the button by its key, which stays the same in both languages; a key that is not there
    // gives no text and fails the comparison.
    const auto button = [](QToolBar* bar, const char* key) {
        for (QAction* a : bar->actions())
            if (a->objectName() == QLatin1String(key)) return a->text();
        return QString();
    };

    Open();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Open"));
    EXPECT_EQ(button(dlg->tbrTop, "Add"), QStringLiteral("New"));
    EXPECT_EQ(G()->TextMatrix(0, G()->ColIndex(QStringLiteral("Name"))), QStringLiteral("Sheet")) << "the list's columns";
    dlg->close();
    Open(1);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Month-end processing"));
    EXPECT_EQ(button(dlg->tbrTop, "Audit"), QStringLiteral("Close month"));
    dlg->close();

    dlgImpSet imp;
    imp.Init(8005);
    imp.show();
    EXPECT_EQ(imp.windowTitle(), QStringLiteral("Wage import settings"));
    EXPECT_EQ(button(imp.tbrTop, "OK"), QStringLiteral("OK"));
    EXPECT_EQ(button(imp.tbrTop, "Cancel"), QStringLiteral("Cancel"));
    EXPECT_EQ(imp.Grid()->TextMatrix(0, imp.Grid()->ColIndex(QStringLiteral("IsUse"))), QStringLiteral("Use"));
    imp.close();

    dlgInputDate date;
    date.show();
    EXPECT_EQ(date.windowTitle(), QStringLiteral("Select period"));
    EXPECT_EQ(date.lblYear->text(), QStringLiteral("Year:"));
    EXPECT_EQ(date.lblMonth->text(), QStringLiteral("Month:"));
    EXPECT_EQ(date.cmdOK->text(), QStringLiteral("&OK"));
    EXPECT_EQ(date.cmdCancel->text(), QStringLiteral("&Cancel"));
    date.cmdCancel_Click();
}

// Reuses the seeding and helpers above, so the probe runs on the same accounts, members and
// default sheet as the window tests.
class WzdGZProbeTest : public ProbeOn<WzdGZTest> {};
DB_ENGINES(WzdGZProbeTest);

TEST_P(WzdGZProbeTest, ProbeDrivesTheSheetsAndTheImportChoice) {
    // The probe takes its message box answers from the environment, not from MsgBoxSeam::Script.
    ScopedEnv answers{"LANXU_MSGBOX_ANSWERS", QStringLiteral("Yes")};
    // The steps run from left to right on one window. The 2 is the place in the list, not an ID:
    // sheet 5 is first and the month just added is second. The QQDays step tries text that is no
    // number.
    QStringList lines = Run({"wagesheets", "add=2024/2", "qqdays=2:abc", "default=2", "open=2"});
    ASSERT_GE(lines.size(), 8) << lines.join(u'|').toStdString();
    const long id = NewSheet(1, 2024, 2);
    EXPECT_EQ(lines.mid(0, 6), (QStringList{"ModalResult\t1", "FileName\t2024年2月", "mlngZTID\t1",
                                            QStringLiteral("mlngGZZTID\t%1").arg(id), "mlngIsJZ\t0",
                                            "buttons\tOK,Cancel,Add,Delete"}));
    // Index 6 is the row of sheet 5, so the new month is at 7, after the five result lines and the
    // buttons.
    EXPECT_EQ(lines.at(7), QStringLiteral("row\t%1\t2024年2月\t2024\t2\t29\t0\t0").arg(id));
    EXPECT_EQ(Num(QStringLiteral("Select IsDft From GZ_GZZT Where ID=%1").arg(id)), 1);

    lines = Run({"wagesheets", "--monthend", "add=2024/3", "close=2"});
    // Month-end mode has no Add button, so that step is reported as refused; the probe still goes
    // on to close the second sheet.
    EXPECT_TRUE(lines.contains(QStringLiteral("refused\tAdd"))) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("buttons\tAudit,UnAudit,Exit")));
    EXPECT_EQ(Num(QStringLiteral("Select IsJZ From GZ_GZZT Where ID=%1").arg(id)), 1);

    Exec(QStringLiteral("Insert Into GZ_ZTDetail (ID, ObjID, Code, Name, OrderNo, TypeF) Values (21, 1, 'JBGZ', '基本工资', 1, 0)"));
    // Needs the item inserted just above: without a wage item in the set there would be no item
    // line to tick and print.
    lines = Run({"wageimport", "--sheet", "1", "--tick", "all", "ok"});
    EXPECT_EQ(lines, (QStringList{"mRet\t1", QStringLiteral("mlngGZZTID\t%1").arg(id), "item\tJBGZ\t基本工资\tTrue"}));
}

} // namespace
