// The system-log viewer on both engines: the period and count it reads, and who may delete and export.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QTemporaryDir>

#include "accounts/AdminFixture.h"
#include "accounts/dlgSysLog.h"
#include "grid/dlgGridSet.h"
#include "io/mdlIO.h"
#include "platform/ui/grid/GridView.h"
#include "settings/SettingsGlobals.h"
#include "support/LanguageFile.h"

namespace {

// Seeds six log rows and a restricted clerk, so each test starts from the same known log. Times
// and RowOfTime read the viewer's grid back, while the counts in the tests query Sys_Log directly.
class SysLogTest : public AdminTest {
protected:
    // Pins today for the whole test, which fixes the default period at 2024-04-20 00:00:00 to
    // 2024-05-20 23:59:59. As a member it is set before SetUp runs.
    ScopedEnv now{"LANXU_NOW", QStringLiteral("2024-05-20 10:00:00")};

    void SetUp() override {
        AdminTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so without
        // this check the statements below would still run.
        if (IsSkipped() || HasFatalFailure()) return;
        Exec(QStringLiteral("Delete From Sys_Log"));
        // Midnight 30 days back is the lower bound (left out), 23:59:59 today the upper one (kept).
        const char* times[] = {"2024-04-20 00:00:00", "2024-04-20 00:00:01", "2024-05-01 08:00:00",
                               "2024-05-20 23:59:59", "2024-05-21 00:00:00", "2024-03-01 00:00:00"};
        // Three of the six fall inside the period: one second past midnight on 20 April, 1 May,
        // and the last second of 20 May. The other three check the two bounds and an old entry.
        for (const char* t : times)
            Exec(QStringLiteral("Insert Into Sys_Log (BillCode, Operation, Action, OccurTime) Values ('b', "
                                "'o', 'a', '%1')")
                     .arg(QLatin1String(t)));
        // A clerk who may open both administrator entries but not delete under 1073.
        AddUserRow(5, QStringLiteral("clerk"));
        // The first character stands for the entry itself and the fourth for operation 4. The
        // fourth is X here, and the last test turns it into A.
        Grant(5, MsgIDUserSet, QStringLiteral("AXXXSSSXXSXXXXX"));
        Grant(5, MsgIDSysAdmin, QStringLiteral("ASSSSSSXXSXXXXX"));
    }
    // Returns the times in grid order, so comparing them checks the sorting too. The cut at 19
    // characters keeps "yyyy-MM-dd hh:mm:ss" and drops whatever an engine may append after the
    // seconds.
    static QStringList Times(dlgSysLog& dlg) {
        GridModel* g = dlg.grid();
        QStringList out;
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            out << g->TextMatrix(r, g->ColIndex(QStringLiteral("OccurTime"))).left(19);
        return out;
    }
    // Matches by prefix, so a date alone is enough, and the first hit wins. The result is -1 when
    // nothing matches, so callers must check it before moving the grid there.
    int RowOfTime(dlgSysLog& dlg, const QString& t) {
        GridModel* g = dlg.grid();
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, g->ColIndex(QStringLiteral("OccurTime"))).startsWith(t)) return r;
        return -1;
    }
};
DB_ENGINES(SysLogTest);

// The last argument picks the date literal: 0 writes #...#, 1 writes quotes. The text is compared
// exactly, blanks included.
TEST(SysLogSqlTest, BoundsCountAndDialect) {
    const QDateTime start(QDate(2024, 4, 20), QTime(0, 0)), end(QDate(2024, 5, 20), QTime(23, 59, 59));
    EXPECT_EQ(SysLogSql(500, start, end, 0),
              QStringLiteral("Select Top 500 * From Sys_Log Where  OccurTime> #2024-04-20 00:00:00# And "
                             "OccurTime<=#2024-05-20 23:59:59#  Order By OccurTime Desc"));
    EXPECT_EQ(SysLogSql(3, start, end, 1),
              QStringLiteral("Select Top 3 * From Sys_Log Where  OccurTime> '2024-04-20 00:00:00' And "
                             "OccurTime<='2024-05-20 23:59:59'  Order By OccurTime Desc"));
    const std::pair<const char*, long> counts[] = {
        {"500", 500}, {" 12.6", 13}, {"abc", 0}, {"", 0}, {"-4", 0}};
    // Leading blanks are ignored and fractions rounded, so " 12.6" gives 13. Text that is no
    // number, empty text and negative numbers all give 0.
    for (const auto& [text, n] : counts)
        EXPECT_EQ(SysLogCount(QString::fromLatin1(text)), n) << text;
}

TEST_P(SysLogTest, ShowsTheNewestOfTheLastThirtyDaysAndKeepsTheCount) {
    dlgSysLog dlg;
    dlg.Init(110);
    dlg.Form_Load();
    EXPECT_EQ(dlg.cmbRsCount->currentText(), QStringLiteral("500"));
    EXPECT_EQ(dlg.dtpStart->dateTime(), QDateTime(QDate(2024, 4, 20), QTime(0, 0)));
    EXPECT_EQ(dlg.dtpEnd->dateTime(), QDateTime(QDate(2024, 5, 20), QTime(23, 59, 59)));
    EXPECT_EQ(Times(dlg), (QStringList{"2024-05-20 23:59:59", "2024-05-01 08:00:00", "2024-04-20 00:00:01"}));

    // The order is newest first, so a count of 2 drops the entry of 20 April and keeps the two
    // later ones.
    dlg.cmbRsCount->setEditText(QStringLiteral("2"));
    dlg.tbrTop_ButtonClick(QStringLiteral("Refresh"));
    EXPECT_EQ(Times(dlg), (QStringList{"2024-05-20 23:59:59", "2024-05-01 08:00:00"}));

    // 显示隐藏列 opens the layout editor on the viewer's grid type.
    dlg.CmdBars_Execute(3);
    dlgGridSet* editor = nullptr;
    // The command hands back no pointer to the window it opens, so the editor is looked up among
    // the visible top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<dlgGridSet*>(w); d && d->isVisible()) editor = d;
    ASSERT_TRUE(editor);
    editor->close();
    // Qt holds deferred deletions back until an event loop runs or they are asked for by type.
    // This carries out any that closing the editor has posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    dlg.Form_Unload();
    // 500 is only the fallback for a missing setting, so reading 2 proves that Form_Unload stored
    // the edited count.
    EXPECT_EQ(CLng(GetRegSetting(QStringLiteral("SysLogRsCount"), 500)), 2);

    // A count that is no number asks for none and is kept as 0.
    dlgSysLog again;
    again.Init(110);
    again.Form_Load();
    EXPECT_EQ(again.cmbRsCount->currentText(), QStringLiteral("2"));
    again.cmbRsCount->setEditText(QStringLiteral("many"));
    again.LoadSysLog();
    EXPECT_TRUE(Times(again).isEmpty());
    again.Form_Unload();
    EXPECT_EQ(CLng(GetRegSetting(QStringLiteral("SysLogRsCount"), 500)), 0);
}

// With the second language on, the list's headings are English too, not only the window's labels.
TEST_P(SysLogTest, TheListSpeaksTheSecondLanguage) {
    QTemporaryDir lanDir;
    QString err;
    ASSERT_TRUE(OpenLanguageFile(lanDir.filePath(QStringLiteral("wqLan.sys")),
                                 {"06-admin-en.rows.sql", "06-accountsets-en.rows.sql"}, &err))
        << err.toStdString();
    LanKind = 1;
    LanMul = 1;
    dlgSysLog dlg;
    dlg.Init(110);
    dlg.Form_Load();
    // The switches are global, so they are put back before the first check and cannot reach later
    // tests. The headings are read afterwards, which shows that loading the form had already set
    // them.
    LanKind = 0;
    LanMul = 0;
    gDbLan.reset();
    GridModel* g = dlg.grid();
    EXPECT_EQ(g->TextMatrix(0, g->ColIndex(QStringLiteral("OccurTime"))), QStringLiteral("Time"));
    EXPECT_EQ(g->TextMatrix(0, g->ColIndex(QStringLiteral("LoginUserName"))), QStringLiteral("User"));
    EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("lblStart"))->text(), QStringLiteral("From:"));
    dlg.Form_Unload();
}

TEST_P(SysLogTest, TheAdministratorDeletesTheSelectedEntries) {
    dlgSysLog dlg;
    dlg.Init(110);
    dlg.Form_Load();
    const int row = RowOfTime(dlg, QStringLiteral("2024-05-01"));
    // Row 0 holds the headings, so a found entry is at least 1, and the -1 of a failed search
    // stops the test here.
    ASSERT_GE(row, 1);
    dlg.grid()->MoveTo(row, 1);
    // The answer to the confirmation must be queued before the command that asks for it.
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    dlg.CmdBars_Execute(1);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Sys_Log Where OccurTime='2024-05-01 08:00:00'")), 0);
    // One of six rows is gone. The three outside the period stay in the table although the list
    // does not show them.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Sys_Log")), 5);
    EXPECT_EQ(Times(dlg), (QStringList{"2024-05-20 23:59:59", "2024-04-20 00:00:01"}));
}

// Both ways of deleting need operation 4 on 1073 as well; the pop-up's export is tested as the toolbar's.
TEST_P(SysLogTest, DeletingAndExportingNeedTheAdministratorEitherWay) {
    LoginAs(QStringLiteral("clerk"));
    EXPECT_FALSE(SysLogMayDelete());
    EXPECT_FALSE(SysLogMayExport());
    dlgSysLog dlg;
    dlg.Init(110);
    dlg.Form_Load();
    // Puts the cursor on a real entry, so a refusal cannot come from an empty selection.
    dlg.grid()->MoveTo(dlg.grid()->FixedRows(), 1);
    bool exported = false;
    // Stands in for running the export dialog: it records that one was about to open and returns
    // at once. The real call is put back after the four attempts.
    mdlIOSeam::RunModal() = [&](QDialog*) {
        exported = true;
        return 0;
    };
    MsgBoxSeam::ClearLog();
    dlg.tbrTop_ButtonClick(QStringLiteral("Delete"));
    dlg.CmdBars_Execute(1);
    dlg.tbrTop_ButtonClick(QStringLiteral("Export"));
    dlg.CmdBars_Execute(2);
    mdlIOSeam::RunModal() = [](QDialog* d) { return d->exec(); };
    // Four attempts must give four refusals in the order they were made: toolbar and pop-up for
    // deleting, then the same pair for exporting.
    EXPECT_EQ(Shown(), (QStringList{SysLogDeleteDeniedText(), SysLogDeleteDeniedText(),
                                    SysLogExportDeniedText(), SysLogExportDeniedText()}));
    EXPECT_TRUE(SysLogDeleteDeniedText().startsWith(
        QStringLiteral("用户clerk没有对该操作的权限，需要具备管理员权限才能删除日志")));
    EXPECT_FALSE(exported);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Sys_Log")), 6);

    Grant(5, MsgIDUserSet, QStringLiteral("AXXASSSXXSXXXXX"));
    LoginAs(QStringLiteral("clerk"));
    // With A in the first and fourth places both rights open. The next grant closes only the first
    // place, which takes deleting away and leaves exporting.
    EXPECT_TRUE(SysLogMayDelete());
    EXPECT_TRUE(SysLogMayExport());
    // Without 1073 itself deleting stays closed, exporting does not.
    Grant(5, MsgIDUserSet, QStringLiteral("XXXASSSXXSXXXXX"));
    LoginAs(QStringLiteral("clerk"));
    EXPECT_FALSE(SysLogMayDelete());
    EXPECT_TRUE(SysLogMayExport());
}

} // namespace
