// The report window's commands offscreen on both engines: quick periods and the settings menu, the page
// bar, the pop-up menus and their commands, hidden analyses, the option boxes and what closing stores,
// export, the edit guard, and the hand-off to printing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPrinter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "io/mdlIO.h"
#include "platform/ui/CommandBars.h"
#include "reports/ReportFixture.h"
#include "reports/frmPreview.h"
#include "platform/ui/NotBuilt.h"
#include "platform/os/Shell.h"
#include "grid/dlgGridSet.h"
#include "grid/dlgInput.h"
#include "browser/dlgTypeSet.h"
#include "services/ServiceGlobals.h"
#include "services/mdlSystem.h"
#include "support/LanguageFile.h"
#include "support/PdfText.h"

namespace {

// Points DftPathRpt at a temporary folder for the length of a test, so that the templates a test
// saves lie there, and reads the window's menus, pickers and AnlyList rows as plain values the
// tests can compare.
class ReportMenuTest : public ReportTest {
protected:
    QTemporaryDir rpt;
    QString savedRptPath;

    void SetUp() override {
        ReportTest::SetUp();
        // A skip or a fatal failure inside ReportTest::SetUp returns from that function alone, so
        // control reaches this line in either case and the state has to be asked for.
        if (IsSkipped() || HasFatalFailure()) return;
        savedRptPath = DftPathRpt;
        DftPathRpt = rpt.path();
    }
    void TearDown() override {
        DftPathRpt = savedRptPath;
        // Set by the chart test. Taking it away here and not at the end of that test also covers a
        // run that an assertion cuts short, so later tests do not print into a folder that is
        // gone.
        qunsetenv("LANXU_PRINT_DIR");
        ReportTest::TearDown();
    }
    // Builds the menu afresh at each call, so the list shows the state of that moment. An entry
    // reads as id, space, caption, with a tick added when checked, as in "8 显示所有报表 ✓"; one
    // comparison thus covers ids, captions, order and check marks. Kind 0 is the grid's menu, kind
    // 1 the report tree's.
    QStringList Menu(int kind) {
        QStringList out;
        for (CommandBarControl* c : w->BuildPopupMenu(kind)->Controls())
            out << QString::number(c->Id()) + u' ' + c->Caption() + (c->Checked() ? QStringLiteral(" ✓") : QString());
        return out;
    }
    // Looks the action up by its object name and not by its text, so the language of the captions
    // does not matter. The result is null when the button, its menu or the key is missing.
    QAction* MenuItem(const QString& button, const QString& key) {
        QAction* b = w->TopButton(button);
        if (!b || !b->menu()) return nullptr;
        for (QAction* a : b->menu()->actions())
            if (a->objectName() == key) return a;
        return nullptr;
    }
    // The field name goes into the statement as it stands, so it has to be a plain column name.
    // With no such row the result is an invalid QVariant, which toLongLong turns into 0: an
    // expected 0 does not by itself prove that the row exists.
    QVariant AnlyField(long id, const QString& field) {
        RecordsetPtr rs = sys->OpenRs(QStringLiteral("Select ") + field + QStringLiteral(" From AnlyList Where ID=") + QString::number(id));
        return rs && !rs->Eof() ? rs->Fields(0) : QVariant();
    }
    // Written down to the second because a period ends one second before the next shift begins.
    QString Picker(const QDateTimeEdit* p) { return p->dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
};
DB_ENGINES(ReportMenuTest);

} // namespace

// Follows a quick period from the menu to the pickers and on to the query, with a shift that does
// not start at midnight, then the same with a group node in place of an analysis.
TEST_P(ReportMenuTest, QuickPeriodsSetThePickersAndRun) {
    SaveRegSetting(QStringLiteral("DayTimeStart"), QStringLiteral("08:00:00"));
    AddAnalysis(5990, 5126, 0, QStringLiteral("Select * From EquipMent"), 0, QStringLiteral("BeginDate"));
    Open();
    Choose(5990);
    ASSERT_EQ(w->Anly.SqlConType, 0);
    // Monday 2024-05-20: last month is April, shift at eight.
    w->tbrTop_ButtonMenuClick(MenuItem(QStringLiteral("Find"), QStringLiteral("MonthOne")));
    // A month runs from shift start to shift start: April begins on the 1st at 08:00:00 and ends
    // on 1 May at 07:59:59, the last second before the May shift takes over.
    EXPECT_EQ(Picker(w->dtpStart[0]), QStringLiteral("2024-04-01 08:00:00"));
    EXPECT_EQ(Picker(w->dtpEnd[0]), QStringLiteral("2024-05-01 07:59:59"));
    ASSERT_TRUE(w->ResultRs);
    // The current quarter runs too.
    w->ResultRs.reset();
    // The result was dropped just before, so a result found afterwards can come from this click
    // alone. May lies in the quarter April to June, hence the end on 1 July at 07:59:59.
    w->tbrTop_ButtonMenuClick(MenuItem(QStringLiteral("Find"), QStringLiteral("MonthThree")));
    EXPECT_EQ(Picker(w->dtpStart[0]), QStringLiteral("2024-04-01 08:00:00"));
    EXPECT_EQ(Picker(w->dtpEnd[0]), QStringLiteral("2024-07-01 07:59:59"));
    EXPECT_TRUE(w->ResultRs);

    // A group node chosen: the pickers take the range, then the user is told and nothing runs.
    w->ResultRs.reset();
    // Tree keys are the AnlyList ID with K behind it, so 5K is the node of row 5, under which the
    // analyses are grouped.
    w->treeGroup->SetSelected(w->treeGroup->NodeByKey(QStringLiteral("5K")));
    w->tbrTop_ButtonMenuClick(MenuItem(QStringLiteral("Find"), QStringLiteral("DayCur")));
    EXPECT_EQ(Picker(w->dtpStart[0]), QStringLiteral("2024-05-20 08:00:00"));
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("请选择 要查询的报表！")});
    EXPECT_FALSE(w->ResultRs);
    // Shown does not empty the log, so without this the message of the menu click would still be
    // there and Query could not be seen to give its own.
    MsgBoxSeam::ClearLog();
    Query();
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("请选择 要查询的报表！")});
    EXPECT_FALSE(w->ResultRs);
}

// Both settings go through an input box. The shift time is checked for a bad value, a cancelled
// box and a good value, the reminder days for a cancelled box and a good value; each time the old
// value has to survive until a good one is confirmed.
TEST_P(ReportMenuTest, ShiftTimeAndReminderDays) {
    AddAnalysis(5990, 5126, 0, QStringLiteral("Select * From EquipMent"), 0, QStringLiteral("BeginDate"));
    Open();
    Choose(5990);
    QAction* setbc = MenuItem(QStringLiteral("Set"), QStringLiteral("setbc"));
    // Makes the next input box answer itself. The text and the return code are captured by value
    // because the function stays in the seam after this call has returned. The window takes its
    // decision from mRet, where 1 accepts and 2 cancels; the 0 returned here does not stop the
    // accepted case from taking effect.
    auto answer = [](const QString& text, long ret) {
        frmReportSeam::RunModal() = [text, ret](QDialog* d) {
            auto* box = qobject_cast<dlgInput*>(d);
            EXPECT_TRUE(box);
            // EXPECT_TRUE lets the function go on, so a dialog of another type has to be left here
            // before the null pointer is used.
            if (!box) return 0;
            EXPECT_EQ(box->windowTitle(), QStringLiteral("设置当班时间段"));
            box->txtEdit->setText(text);
            box->mRet = ret;
            return 0;
        };
    };
    // Accepted with mRet 1, but 25 is no hour of the day: the user is told and the shift start
    // stays at midnight.
    answer(QStringLiteral("25:00"), 1);
    w->tbrTop_ButtonMenuClick(setbc);
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("输入的不是有效的时间格式，请重新输入！")});
    EXPECT_EQ(w->DayTimeStart, QStringLiteral("00:00:00"));
    // A valid time this time, but the box is cancelled, so the text must not be applied.
    answer(QStringLiteral(" 8:30 "), 2);
    w->tbrTop_ButtonMenuClick(setbc);
    EXPECT_EQ(w->DayTimeStart, QStringLiteral("00:00:00"));
    answer(QStringLiteral(" 8:30 "), 1);
    w->tbrTop_ButtonMenuClick(setbc);
    // The window holds the time in full form while the setting keeps the text as typed without its
    // blanks: " 8:30 " becomes 08:30:00 here and 8:30 there.
    EXPECT_EQ(w->DayTimeStart, QStringLiteral("08:30:00"));
    EXPECT_EQ(CStr(GetRegSetting(QStringLiteral("DayTimeStart"), QString())), QStringLiteral("8:30"));
    // The new shift start applies to the next quick period at once, without opening the window
    // again.
    w->tbrTop_ButtonMenuClick(MenuItem(QStringLiteral("Find"), QStringLiteral("DayCur")));
    EXPECT_EQ(Picker(w->dtpStart[0]), QStringLiteral("2024-05-20 08:30:00"));

    QAction* days = MenuItem(QStringLiteral("Set"), QStringLiteral("settipdays"));
    // The answers are used up in order: the first click gets Cancel and must leave TipDays alone,
    // the second gets 15 and has to change both the table and the open analysis.
    MsgBoxSeam::Script({QStringLiteral("Cancel"), QStringLiteral("15")});
    const QVariant before = AnlyField(5990, QStringLiteral("TipDays"));
    w->tbrTop_ButtonMenuClick(days);
    EXPECT_EQ(AnlyField(5990, QStringLiteral("TipDays")), before);
    w->tbrTop_ButtonMenuClick(days);
    EXPECT_EQ(AnlyField(5990, QStringLiteral("TipDays")).toLongLong(), 15);
    EXPECT_EQ(w->Anly.TipDays, 15);
}

// In the second language the column editor closed with OK leaves the headings English and whole, and the
// layout's stored captions as they were.
TEST_P(ReportMenuTest, ColumnEditorKeepsTheSecondLanguageHeadingsWhole) {
    QTemporaryDir lanDir;
    QString err;
    ASSERT_TRUE(OpenLanguageFile(lanDir.filePath(QStringLiteral("wqLan.sys")), {"17-reports-en.rows.sql"}, &err))
        << err.toStdString();
    SecondLanguageOn on;
    // Reads key=caption pairs in ID order, so that comparing two lists shows a changed caption as
    // well as a lost, added or moved row.
    const auto stored = [&] {
        QStringList out;
        for (RecordsetPtr rs = sys->OpenRs(QStringLiteral("Select [Key], Caption From GridDisp Where GridType=5126 Order By ID"));
             rs && !rs->Eof(); rs->MoveNext())
            out << rs->Fields(0).toString() + u'=' + rs->Fields(1).toString();
        return out;
    };
    Open();
    Choose(5126);
    GridModel* g = w->PageGrid();
    const int c = g->ColIndex(QStringLiteral("OriginValue"));
    ASSERT_GT(c, 0);
    EXPECT_EQ(g->TextMatrix(0, c), QStringLiteral("Original value"));
    const int width = g->ColWidth(c);
    EXPECT_GT(width, 1100) << "the heading is shown whole";
    const QStringList before = stored();
    // The editor is confirmed without touching anything in it. Whatever differs afterwards in
    // headings, widths or stored captions was therefore done by opening and confirming alone.
    frmReportSeam::RunModal() = [](QDialog* d) {
        static_cast<dlgGridSet*>(d)->tbrTop_ButtonClick(QStringLiteral("OK"));
        return 1;
    };
    w->ExecCommand(1);
    EXPECT_EQ(g->TextMatrix(0, c), QStringLiteral("Original value"));
    EXPECT_EQ(g->ColWidth(c), width);
    EXPECT_EQ(stored(), before);
}

// In the second language every analysis of the shipped tree and the date frames' labels are English.
TEST_P(ReportMenuTest, TheSecondLanguageCoversEveryAnalysisAndTheDateLabels) {
    QTemporaryDir lanDir;
    QString err;
    ASSERT_TRUE(OpenLanguageFile(lanDir.filePath(QStringLiteral("wqLan.sys")),
                                 {"17-reports-en.rows.sql", "16-income-en.rows.sql", "16-upkeep-en.rows.sql", "27-hotelanly-en.rows.sql"}, &err))
        << err.toStdString();
    SecondLanguageOn on;
    // Every root row's ID is handed to Open in one comma-separated list, so that the tree takes in
    // all the groups and not a single one.
    QStringList tops;
    for (RecordsetPtr rs = sys->OpenRs(QStringLiteral("Select ID From AnlyList Where ParentID=0 Order By ID")); rs && !rs->Eof(); rs->MoveNext())
        tops << CStr(rs->Fields(0));
    Open(-1, 0, tops.join(u','));
    QStringList chinese;
    // Counts the rows that have a node. Rows without one are passed over, so if the tree came up
    // empty the list of untranslated names would be empty too and the test would pass with nothing
    // looked at; the lower bound of 60 prevents that.
    int seen = 0;
    for (RecordsetPtr rs = sys->OpenRs(QStringLiteral("Select ID, Name From AnlyList Order By ID")); rs && !rs->Eof(); rs->MoveNext()) {
        TreeView::Node* node = w->treeGroup->NodeByKey(CStr(rs->Fields(0)) + u'K');
        if (!node) continue;
        ++seen;
        // AnlyList holds the Chinese name, so a node whose text equals it was not translated.
        if (node->text(0) == CStr(rs->Fields(1))) chinese << node->text(0);
    }
    EXPECT_GT(seen, 60);
    EXPECT_EQ(chinese, QStringList());
    // Several date frames carry labels of the same object name, so all of them are collected and
    // equal texts merged. One frame left in the first language would add a fifth entry and fail
    // the comparison, even when its neighbours are right.
    QStringList labels;
    for (const char* name : {"lblStartDate", "lblEndDate", "lblYear", "lblPeriod"}) {
        const QList<QLabel*> found = w->findChildren<QLabel*>(QString::fromLatin1(name));
        EXPECT_FALSE(found.isEmpty()) << name;
        for (QLabel* l : found) labels << l->text();
    }
    labels.removeDuplicates();
    EXPECT_EQ(labels, (QStringList{"From:", "To:", "Year:", "Period:"}));
}

// Walks through the pages in both directions and over both ends, then over an empty result.
TEST_P(ReportMenuTest, PageBar) {
    AddAnalysis(5313, 5126, 0, QStringLiteral("Select * From EquipMent"));
    Open();
    // Before any run nothing moves (the missing result is logged).
    w->tbrPage_ButtonClick(w->PageButton(QStringLiteral("Next")));
    EXPECT_TRUE(Shown().isEmpty());
    // Five records at two to a page make three pages: A01 and A02, A03 and A04, then A05 alone.
    // The captions and the end messages below follow from this.
    w->txtPageSize->setText(QStringLiteral("2"));
    // The click runs it: its first page.
    Choose(5313);
    const QStringList first{QStringLiteral("A01"), QStringLiteral("A02")};
    ASSERT_EQ(Column(QStringLiteral("Code")), first);
    w->tbrPage_ButtonClick(w->PageButton(QStringLiteral("Pre")));
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("已经是最前页了")});
    EXPECT_EQ(Column(QStringLiteral("Code")), first);
    // The held result is paged: rows the table lost since still show.
    Exec(QStringLiteral("Delete From EquipMent Where ID=3"));
    w->tbrPage_ButtonClick(w->PageButton(QStringLiteral("Next")));
    EXPECT_EQ(Column(QStringLiteral("Code")), (QStringList{QStringLiteral("A03"), QStringLiteral("A04")}));
    EXPECT_EQ(w->lblPageInfo->text(), QStringLiteral("当前页[2]共[3]页：共[5]条记录"));
    w->tbrPage_ButtonClick(w->PageButton(QStringLiteral("Last")));
    // Takes the message about the first page out of the log, so that the one about the last page
    // stands alone.
    MsgBoxSeam::ClearLog();
    w->tbrPage_ButtonClick(w->PageButton(QStringLiteral("Next")));
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("已经是最末页了")});
    EXPECT_EQ(Column(QStringLiteral("Code")), QStringList{QStringLiteral("A05")});
    w->tbrPage_ButtonClick(w->PageButton(QStringLiteral("First")));
    EXPECT_EQ(Column(QStringLiteral("Code")), first);
    EXPECT_EQ(w->lblPageInfo->text(), QStringLiteral("当前页[1]共[3]页：共[5]条记录"));

    // An empty result: told, grid and caption as they were.
    Exec(QStringLiteral("Delete From EquipMent"));
    Query();
    // Read after the empty query has run, so the comparison below shows what the page button alone
    // does to the caption.
    const QString caption = w->lblPageInfo->text();
    MsgBoxSeam::ClearLog();
    w->tbrPage_ButtonClick(w->PageButton(QStringLiteral("Last")));
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("无数据库记录")});
    EXPECT_EQ(w->lblPageInfo->text(), caption);
}

// The grid's menu has four common entries, to which certain analysis IDs add one command of their
// own; the tree's menu depends on ShowDebug.
TEST_P(ReportMenuTest, PopupMenusPerAnalysis) {
    // The ID is freed first because AddAnalysis puts the test's own row under it.
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Delete From AnlyList Where ID=6043")));
    AddAnalysis(6043, 5126, 0, QStringLiteral("Select * From EquipMent"));
    AddAnalysis(6050, 5126, 0, QStringLiteral("Select * From EquipMent"));
    AddAnalysis(202, 5126, 0, QStringLiteral("Select * From EquipMent"));
    AddAnalysis(201, 5126, 0, QStringLiteral("Select * From EquipMent"));
    Open();
    Choose(5126);
    const QStringList common{QStringLiteral("12 导出网格样式"), QStringLiteral("11 导入网格样式"), QStringLiteral("1155 自定义排列顺序")};
    EXPECT_EQ(Menu(0), QStringList{QStringLiteral("1 显示隐藏列")} + common);
    Choose(6043);
    // The extra command stands second, after the column command and before the three common ones.
    // Analysis 202 puts another command in the same place, while 6050 and 201 stay at four
    // entries.
    EXPECT_EQ(Menu(0), (QStringList{QStringLiteral("1 显示隐藏列"), QStringLiteral("15 执行维修计划")} + common));
    Choose(6050);
    EXPECT_EQ(Menu(0).size(), 4);
    Choose(202);
    EXPECT_EQ(Menu(0)[1], QStringLiteral("2 重新计算已经执行量"));
    Choose(201);
    EXPECT_EQ(Menu(0).size(), 4);

    const QStringList tree{QStringLiteral("1038 修改报表名称"), QStringLiteral("1041 上移"),
                           QStringLiteral("1042 下移"),        QStringLiteral("8 显示所有报表"),
                           QStringLiteral("7 隐藏选中报表"),   QStringLiteral("13 导出所有网格样式"),
                           QStringLiteral("14 导入所有网格样式")};
    EXPECT_EQ(Menu(1), tree);
    // Debug mode sets the three commands that add and delete groups in front of the usual ones.
    w->ShowDebug = 1;
    EXPECT_EQ(Menu(1).mid(0, 3), (QStringList{QStringLiteral("1035 增加分组"), QStringLiteral("1036 增加子分组"),
                                              QStringLiteral("1037 删除类型")}));
    w->ExecCommand(8);
    EXPECT_TRUE(Menu(1).contains(QStringLiteral("8 显示所有报表 ✓")));

    // The tree's rename and the month statistics run their procedures; the plan command wants a row.
    w->ExecCommand(1038);
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("请先在左边的分组中选定一个分组！")}); // nothing chosen in the tree
    MsgBoxSeam::ClearLog();
    w->ExecCommand(18);
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'|').toStdString();
    MsgBoxSeam::ClearLog();
    Choose(6043);
    // Row 0 is the heading, so the command finds no plan chosen and has to say so instead of
    // running one.
    w->PageGrid()->SetRow(0);
    w->ExecCommand(15);
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("请选定要执行的计划")});
}

// 查看文件 on a report row: the row's folder alone (no folder made after the table on the share), and the
// bytes read back from the analysis' table when the file is found nowhere.
TEST_P(ReportMenuTest, ViewFileOpensTheRowsFileFromItsTable) {
    QTemporaryDir files;
    const QString photo = files.filePath(QStringLiteral("photo")), share = files.filePath(QStringLiteral("share"));
    QDir().mkpath(photo);
    DftPathPhoto = photo;
    // With the share switched on, a file is looked for under ServerSharePath as well. These
    // settings are globals that outlive the window, which is why they are set back at the end of
    // the test.
    UseServerShare = QStringLiteral("1");
    ServerSharePath = share;
    FileSaveToDB = 1;
    // In a dry run the request to open a file is read back from the log, so the test can check the
    // path without a viewer.
    ShellSeam::SetDryRun(true);
    ShellSeam::ClearLog();
    // The length is given so that the bytes are exactly the 15 characters, without the closing
    // zero of the literal.
    const QByteArray bytes("%PDF-1.4 stored", 15);
    // FilePath names a file that does not exist and RelPath is empty, so no lookup by path can
    // succeed and the bytes in the table are the last resort.
    Exec(QStringLiteral("Insert Into Equip_Pic (ID, ObjID, FileName, FileExt, FilePath, RelPath) "
                        "Values (5, 1, 'plan', 'pdf', '/nowhere/plan.pdf', '')"));
    // Content is stored on this engine alone. On the other one the row stays without bytes, which
    // gives the second case: nothing to write and nothing to open.
    if (Pg()) {
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From Equip_Pic Where ID=5"), 2, 3, 3, 300);
        ASSERT_TRUE(rs && !rs->Eof());
        rs->SetField(QStringLiteral("ContB"), bytes);
        ASSERT_TRUE(rs->Update()) << rs->ErrText().toStdString();
    }
    AddAnalysis(5992, 1002, 0, QStringLiteral("Select * From Equip_Pic"));
    // TblName is what leads from the analysis to the table holding the bytes. Equip_Pic differs
    // from the name of any equipment table the other analyses here query, so the row has to say
    // it.
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Update AnlyList Set TblName='Equip_Pic' Where ID=5992")));
    Open();
    Choose(5992);
    Query();
    GridModel* g = w->grdPage->grid();
    ASSERT_EQ(g->Rows(), g->FixedRows() + 1);
    g->SetRow(g->FixedRows());
    w->ExecCommand(17);
    EXPECT_FALSE(QFileInfo::exists(share + QStringLiteral("/Equip_Pic")));
    if (Pg()) {
        // The file is written into the photo folder under FileName and FileExt joined by a dot,
        // plan.pdf here, and that copy is the one opened.
        QFile f(photo + QStringLiteral("/plan.pdf"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes);
        EXPECT_EQ(ShellSeam::Log(), QStringList{QStringLiteral("open ") + f.fileName()});
    } else {
        EXPECT_TRUE(ShellSeam::Log().isEmpty()) << ShellSeam::Log().join(u'|').toStdString();
    }
    ShellSeam::SetDryRun(false);
    DftPathPhoto.clear();
    UseServerShare.clear();
    ServerSharePath.clear();
    FileSaveToDB = 0;
}

// A tick in the tree means hidden. Command 8 switches the check boxes on and off, command 7 writes
// the ticks to IsHide.
TEST_P(ReportMenuTest, HiddenAnalyses) {
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Update AnlyList Set IsHide=1 Where ID=5127")));
    Open();
    ASSERT_FALSE(w->treeGroup->NodeByKey(QStringLiteral("5127K")));
    // Hiding with the check boxes off changes nobody's choice.
    w->ExecCommand(7);
    EXPECT_EQ(AnlyField(5127, QStringLiteral("IsHide")).toLongLong(), 1);

    w->ExecCommand(8);
    // The default given to GetRegSetting is the opposite of the value expected, so a setting that
    // was never written fails the check.
    EXPECT_EQ(CStr(GetRegSetting(QStringLiteral("ShowHideRpt"), 0)), QStringLiteral("1"));
    ASSERT_TRUE(w->treeGroup->CheckBoxes());
    TreeView::Node* hidden = w->treeGroup->NodeByKey(QStringLiteral("5127K"));
    ASSERT_TRUE(hidden);
    // With the boxes on, the hidden analysis is back in the tree and its box shows the stored
    // state, while a visible one starts unticked.
    EXPECT_TRUE(w->treeGroup->Checked(hidden));
    EXPECT_FALSE(w->treeGroup->Checked(w->treeGroup->NodeByKey(QStringLiteral("5126K"))));

    // Two ticked: both hidden and gone from the tree, every other listed one shown.
    w->treeGroup->SetChecked(w->treeGroup->NodeByKey(QStringLiteral("5035K")), true);
    // Hides 5126 in the table behind the window's back while its box stays unticked. Command 7
    // then has to write 0 for it: the boxes decide, not the values already stored.
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Update AnlyList Set IsHide=1 Where ID=5126")));
    w->ExecCommand(7);
    EXPECT_FALSE(w->treeGroup->NodeByKey(QStringLiteral("5127K")));
    EXPECT_FALSE(w->treeGroup->NodeByKey(QStringLiteral("5035K")));
    EXPECT_TRUE(w->treeGroup->NodeByKey(QStringLiteral("5026K")));
    for (long id : {5127, 5035}) EXPECT_EQ(AnlyField(id, QStringLiteral("IsHide")).toLongLong(), 1) << id;
    for (long id : {5126, 5026, 5074}) EXPECT_EQ(AnlyField(id, QStringLiteral("IsHide")).toLongLong(), 0) << id;

    // The second toggle takes the boxes away and keeps the listed nodes.
    w->ExecCommand(8);
    EXPECT_FALSE(w->treeGroup->CheckBoxes());
    EXPECT_TRUE(w->treeGroup->NodeByKey(QStringLiteral("5026K")));
    EXPECT_EQ(CStr(GetRegSetting(QStringLiteral("ShowHideRpt"), 1)), QStringLiteral("0"));
}

// ShowXJ belongs to the analysis and is stored on the click; the other options belong to the
// window and are checked in the settings after it closes.
TEST_P(ReportMenuTest, OptionsAndWhatClosingStores) {
    Open();
    Choose(5126);
    // click sends the clicked signal as a user would, which setChecked does not do.
    w->chkShowXJ->click();
    EXPECT_EQ(AnlyField(5126, QStringLiteral("ShowXJ")).toLongLong(), 1);
    // Going to another analysis and back makes the window take the box from the stored row, so the
    // tick below is read and not merely left over.
    Choose(5127);
    Choose(5126);
    EXPECT_TRUE(w->chkShowXJ->isChecked());
    w->chkQMShowZero->click();
    w->chkSqlLike->click();
    w->txtPageSize->setText(QStringLiteral("250"));
    w->close();
    EXPECT_EQ(CStr(GetRegSetting(QStringLiteral("frmReportQMShowZero"), 0)), QStringLiteral("1"));
    // The box was on before the click, so 0 is the changed value; 1 as the default tells it apart
    // from a missing setting.
    EXPECT_EQ(CStr(GetRegSetting(QStringLiteral("frmReportSqlLike"), 1)), QStringLiteral("0"));
    EXPECT_EQ(CStr(GetRegSetting(QStringLiteral("frmReportPageSize"), 0)), QStringLiteral("250"));
    EXPECT_EQ(CStr(GetRegSetting(QStringLiteral("TipAnlyType"), 0)), QStringLiteral("5126"));
    w.release(); // deleted on close

    Open();
    EXPECT_TRUE(w->chkQMShowZero->isChecked());
    EXPECT_FALSE(w->chkSqlLike->isChecked());
    EXPECT_EQ(w->txtPageSize->text(), QStringLiteral("250"));
}

// The export has to reach its dialog once, and the edit guard has to tell an editable column from
// a locked one.
TEST_P(ReportMenuTest, ExportAndEditGuard) {
    Open();
    Choose(5126);
    Query();
    int shown = 0;
    auto saved = mdlIOSeam::RunModal();
    mdlIOSeam::RunModal() = [&](QDialog*) {
        ++shown;
        return 0;
    };
    w->tbrTop_ButtonClick(w->TopButton(QStringLiteral("Export")));
    // The function holds a reference to the local counter, so it must not stay in the seam after
    // this test returns.
    mdlIOSeam::RunModal() = saved;
    EXPECT_EQ(shown, 1);

    GridModel* g = w->PageGrid();
    // The guard answers through this reference. It must leave false as it is for Code and turn it
    // to true for UseDepartMent.
    bool cancel = false;
    w->grdPage_BeforeEdit(1, g->ColIndex(QStringLiteral("Code")), cancel);
    EXPECT_FALSE(cancel);
    w->grdPage_BeforeEdit(1, g->ColIndex(QStringLiteral("UseDepartMent")), cancel);
    EXPECT_TRUE(cancel);
}

// The statement box of debug mode: what the administrator leaves there is stored only when it is one query
// that reads, and a stored statement that writes is never run.
TEST_P(ReportMenuTest, TheStatementBoxStoresAndRunsOnlyOneQueryThatReads) {
    const QString kept = QStringLiteral("Select * From EquipMent");
    AddAnalysis(5991, 5126, 0, kept);
    Open();
    w->SetParm(1);
    Choose(5991);
    // Puts a statement into the box, calls the validation directly, so no focus change is needed,
    // and returns what the table then holds: the new text when it was accepted, the former one
    // when it was refused.
    const auto leave = [&](const QString& sql) {
        MsgBoxSeam::ClearLog();
        w->txtSql->setPlainText(sql);
        w->txtSql_Validate();
        return AnlyField(5991, QStringLiteral("SqlQuery")).toString();
    };
    // Three ways to write: a plain delete with a comment left open behind it, a delete hidden
    // behind a harmless query and a semicolon, and an insert that takes its rows from a Select.
    for (const char* sql : {"Delete From EquipMent /*", "Select 1; Delete From EquipMent",
                            "Insert Into Equip_Group (ID, Name) Select ID + 1000, Name From Equip_Group"}) {
        EXPECT_EQ(leave(QString::fromUtf8(sql)), kept) << sql;
        EXPECT_EQ(Shown(), QStringList{RptSqlRefusedText()}) << sql;
    }
    EXPECT_EQ(leave(kept), kept);
    EXPECT_EQ(Shown(), QStringList());
    // A different query that reads replaces the stored text, which shows that the refusals above
    // did not come from a box that stores nothing.
    EXPECT_EQ(leave(QStringLiteral("Select * From EquipMent Where DelFlag=0")), QStringLiteral("Select * From EquipMent Where DelFlag=0"));

    // A statement that writes, put into the table by another road, is refused when the report runs.
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Update AnlyList Set SqlQuery='Delete From EquipMent' Where ID=5991")));
    // The analysis is left and chosen again so that the window works with the row just changed and
    // not with the statement it loaded before.
    Choose(5126);
    Choose(5991);
    MsgBoxSeam::ClearLog();
    Query();
    EXPECT_EQ(Shown(), QStringList{RptSqlRefusedText()});
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From EquipMent")).toLongLong(), 5);

    // One query that reads by its text may still write through what it calls: the engine refuses it.
    if (!Pg()) return; // a file's functions are the program's own and write nothing
    // The function deletes first and then returns a number, so the calling text is a single Select
    // and passes a check of the wording. The five rows counted at the end show that the delete had
    // no effect.
    Exec(QStringLiteral("CREATE FUNCTION wipe_register() RETURNS int LANGUAGE sql AS 'DELETE FROM EquipMent; SELECT 1'"));
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Update AnlyList Set SqlQuery='Select wipe_register() As N' Where ID=5991")));
    Choose(5126);
    Choose(5991);
    Query();
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From EquipMent")).toLongLong(), 5);
}

// Checks what the report window gives to printing: the file path, the named parameters and the
// header row, then the preview itself once the template exists.
TEST_P(ReportMenuTest, PrintHandsOverParametersAndHeader) {
    Exec(QStringLiteral("Delete From Sys_Info"));
    Exec(QStringLiteral("Insert Into Sys_Info (ID, Code, Cont) Values (1, 'CorpName', '岚栩公司')"));
    // The two codes differ in case alone. Parameter names are in lower case with l_ in front, so
    // both rows aim at l_corpname.
    Exec(QStringLiteral("Insert Into Sys_Info (ID, Code, Cont) Values (2, 'corpname', '第二个')"));
    AddAnalysis(5990, 5126, 0, QStringLiteral("Select * From EquipMent"), 0, QStringLiteral("BeginDate"));
    Open();
    Choose(5990);
    Type(QStringLiteral("Name"), QStringLiteral("车"));
    SetPeriod(QDateTime(QDate(2024, 1, 1), QTime(0, 0)), QDateTime(QDate(2024, 5, 20), QTime(23, 59, 59)));
    Query();
    w->tbrTop_ButtonClick(w->TopButton(QStringLiteral("PrintPreview")));
    // The path is made of the report folder, the name of the analysis's group and the template's
    // name with .tab behind it.
    const QString path = rpt.path() + QStringLiteral("/资产管理报表/默认报表.tab");
    EXPECT_EQ(w->LastPrintPath, path);
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("报表文件[") + path + QStringLiteral("]不存在，请选择相应的报表文件！")});
    // The parameters are filled although the template is missing and no preview opened, so they
    // can be checked before any file is made.
    EXPECT_EQ(w->PrintParms.value(QStringLiteral("begindate")).toString(), QStringLiteral("2024-01-01 00:00:00"));
    EXPECT_EQ(w->PrintParms.value(QStringLiteral("billman")).toString(), QStringLiteral("Admin"));
    EXPECT_EQ(w->PrintParms.value(QStringLiteral("name")).toString(), QStringLiteral("车"));
    // A row left on "所有" filters nothing and hands nothing over.
    int untouched = 0;
    for (QComboBox* c : w->cmbField) {
        if (c->isHidden() || c->currentText() != QStringLiteral("所有")) continue;
        ++untouched;
        EXPECT_FALSE(w->PrintParms.contains(c->property("Tag").toString().toLower())) << c->property("Tag").toString().toStdString();
    }
    EXPECT_GT(untouched, 0);
    // A repeated company code keeps its first value.
    EXPECT_EQ(w->PrintParms.value(QStringLiteral("l_corpname")).toString(), QStringLiteral("岚栩公司"));
    ASSERT_TRUE(w->HeaderRs);
    EXPECT_EQ(CDate(w->HeaderRs->Fields(QStringLiteral("BeginDate"))), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    EXPECT_EQ(CStr(w->HeaderRs->Fields(QStringLiteral("BillMan"))), QStringLiteral("Admin"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Anly_SqlContent")).toLongLong(), 0);

    // With the template in place the preview opens over the report window, filled from the grid; the
    // template's name loses folder and extension.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    ReportControl t;
    t.NewSheet(3, 2);
    t.SetCellUserText(1, 1, QStringLiteral("1000"));
    // This cell is filled with the report title when the preview opens, which is how the test sees
    // that the template was loaded and worked through.
    t.SetCellUserText(2, 1, QStringLiteral("rpttitle"));
    ASSERT_TRUE(t.SaveFile(path));
    // A name with a foreign folder and extension must still lead to the same file: D:\old\默认报表.xls
    // comes down to 默认报表, and the preview is expected to open the .tab of that name in the group's
    // folder.
    w->Anly.RptFileName = QStringLiteral("D:\\old\\默认报表.xls");
    MsgBoxSeam::ClearLog();
    w->ProcPrintPreview(0);
    EXPECT_EQ(Shown(), QStringList{});
    auto* preview = dynamic_cast<frmPreview*>(w->findChild<QWidget*>(QStringLiteral("frmPreview")));
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->mstrFileName, path);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("报表预览"));
    EXPECT_EQ(preview->ExcelRpt.ShownText(2, 1), preview->mstrTitle);
    EXPECT_FALSE(preview->mstrTitle.isEmpty());
    preview->close();

    // A group name that would lead out of the report folder is refused.
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Update AnlyList Set Name='../x' Where ID=5")));
    MsgBoxSeam::ClearLog();
    // The window stays open while the name changes in the table, so the name has to be read anew
    // for this print. Joined unchecked, ../x would give a folder beside the report folder and not
    // in it.
    w->ProcPrintPreview(0);
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown()[0].startsWith(QStringLiteral("报表分组名称[../x]"))) << Shown()[0].toStdString();
}

// The depreciation analysis per asset reads the register's columns its grid shows; a template bound to the
// result still prints any column of the register beside the figures.
TEST_P(ReportMenuTest, DepreciationPerAssetPrintsAnyColumnOfTheRegister) {
    Exec(QStringLiteral("Update EquipMent Set Remark='北楼' Where ID=1"));
    QueryDepreciationOfFirstQuarter2024();
    ASSERT_TRUE(w->ResultRs);
    // A negative index means that the result has no such column, so the remark printed further
    // down has to come from a second read.
    EXPECT_LT(w->ResultRs->FieldIndex(QStringLiteral("Remark")), 0);
    EXPECT_LT(w->ResultRs->FieldCount(), 40);

    const QString path = w->GetRptFilePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    ReportControl t;
    t.NewSheet(2, 3);
    t.SetCellText(1, 1, QStringLiteral("编号"));
    // Cells that begin with @ name a field. The row holding them is repeated for each record,
    // below the one fixed heading row.
    t.SetCellText(2, 1, QStringLiteral("@Code"));
    t.SetCellText(2, 2, QStringLiteral("@Remark"));
    t.SetCellText(2, 3, QStringLiteral("@PeriodZJVal"));
    t.SetFixedRows(1);
    ASSERT_TRUE(t.SaveFile(path));
    MsgBoxSeam::ClearLog();
    // The counter runs on for the whole program, so the cost of a print is the difference between
    // two readings.
    long statements = gDbData->StatementCount();
    w->ProcPrintPreview(0);
    const long whole = gDbData->StatementCount() - statements;
    EXPECT_EQ(Shown(), QStringList{});
    auto* preview = dynamic_cast<frmPreview*>(w->findChild<QWidget*>(QStringLiteral("frmPreview")));
    ASSERT_TRUE(preview);
    ASSERT_EQ(preview->ExcelRpt.GetRows(), 6); // the header and five assets
    EXPECT_EQ(preview->ExcelRpt.ShownText(2, 1), QStringLiteral("A01"));
    EXPECT_EQ(preview->ExcelRpt.ShownText(2, 2), QStringLiteral("北楼"));
    EXPECT_EQ(preview->ExcelRpt.ShownText(2, 3), QStringLiteral("570"));
    // Closed, the preview goes with the rows read for it: the window keeps no copy for the next print.
    const QPointer<frmPreview> closed(preview);
    const std::weak_ptr<Recordset> readForIt = preview->mrsSub;
    ASSERT_FALSE(readForIt.expired());
    // Shows that the preview got rows of its own, so their release below says nothing about the
    // window's result, which has to stay.
    ASSERT_NE(preview->mrsSub, w->ResultRs);
    preview->close();
    // No event loop runs in the test, so the deletion that closing has put off is carried out by
    // hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    EXPECT_TRUE(readForIt.expired());

    // A template naming only columns the window holds prints them without reading the rows again.
    t.SetCellText(2, 2, QStringLiteral("=FieldPageCount(\"@PeriodZJVal\", 0)"));
    // Saved over the first template: the remark gives way to a formula, in which the field name
    // sits inside quotes. It names a column the result already has, so it must not set off a
    // second read.
    ASSERT_TRUE(t.SaveFile(path));
    statements = gDbData->StatementCount();
    w->ProcPrintPreview(0);
    EXPECT_EQ(Shown(), QStringList{});
    // One statement fewer than the first print, namely the read of the whole register.
    EXPECT_EQ(gDbData->StatementCount() - statements, whole - 1);
    preview = nullptr;
    // Looks for the visible preview among all children of that name, because a closed one may
    // still be a child until its deletion is carried out.
    for (QWidget* p : w->findChildren<QWidget*>(QStringLiteral("frmPreview")))
        if (p->isVisible() && dynamic_cast<frmPreview*>(p)) preview = dynamic_cast<frmPreview*>(p);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->ExcelRpt.ShownText(2, 1), QStringLiteral("A01"));
    EXPECT_EQ(preview->ExcelRpt.ShownText(2, 3), QStringLiteral("570"));
    preview->close();
}

// The depreciation analysis through the shipped template on A4: every column of the analysis is on the
// page, its numbers whole, in the preview's page and the PDF alike.
TEST_P(ReportMenuTest, TheDepreciationPrintHoldsEveryColumn) {
    QueryDepreciationOfFirstQuarter2024();
    const QString path = w->GetRptFilePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    // The report folder is new for each test, so no file is in the way; QFile::copy fails when the
    // target exists.
    ASSERT_TRUE(QFile::copy(QStringLiteral(LANXU_SOURCE_DIR "/data/reports/资产管理报表/默认报表.tab"), path));
    MsgBoxSeam::ClearLog();
    w->ProcPrintPreview(0);
    ASSERT_EQ(Shown(), QStringList{});
    frmPreview* preview = nullptr;
    for (QWidget* p : w->findChildren<QWidget*>(QStringLiteral("frmPreview")))
        if (p->isVisible() && dynamic_cast<frmPreview*>(p)) preview = dynamic_cast<frmPreview*>(p);
    ASSERT_TRUE(preview);
    const ReportControl& rc = preview->ExcelRpt;
    // A scale below 1 shows that the columns did not fit and were shrunk, so the checks below look
    // at the case where columns could be lost.
    EXPECT_LT(rc.FitScale(), 1.0) << "wider than the landscape page";
    QTemporaryDir tmp;
    const QString pdf = tmp.filePath(QStringLiteral("zj.pdf"));
    ASSERT_TRUE(rc.ExportPdf(pdf, QStringLiteral("资产折旧明细表")));
    const QString text = PdfTextOf(pdf);
    GridModel* g = w->grdPage->grid();
    for (int c = g->FixedCols(); c < g->Cols(); ++c) {
        // Hidden columns and those without a heading are not expected on paper.
        if (g->ColHidden(c) || g->TextMatrix(0, c).isEmpty()) continue;
        EXPECT_TRUE(text.contains(g->TextMatrix(0, c))) << g->TextMatrix(0, c).toStdString();
    }
    // The last column's figures of the first asset, as the grid shows them.
    const int last = g->ColIndex(QStringLiteral("CurVal"));
    ASSERT_GT(last, 0);
    const QString netValue = g->DisplayText(g->FixedRows(), last);
    ASSERT_FALSE(netValue.isEmpty());
    EXPECT_TRUE(text.contains(netValue)) << netValue.toStdString() << '\n' << text.toStdString();
    // Drawn on the paper: nothing reaches past the printable width.
    const QImage page = rc.RenderPage(1, 48);
    // The margin comes in millimetres and the page was drawn at 48 dots an inch, so it is divided
    // by 25.4 and multiplied by 48. A margin of 10 mm makes about 19 pixels; on a page 561 pixels
    // wide the check starts at 543, with one pixel allowed for rounding.
    const QMarginsF m = rc.PageLayout().margins(QPageLayout::Millimeter);
    const int right = int(page.width() - m.right() / 25.4 * 48) + 1;
    // Every pixel right of that limit has to be paper white. ASSERT stops at the first that is not
    // and names its place, instead of reporting thousands.
    for (int y = 0; y < page.height(); ++y)
        for (int x = right; x < page.width(); ++x) ASSERT_EQ(page.pixel(x, y), qRgb(255, 255, 255)) << x << ',' << y;
    preview->close();
}

// A template the designer saves under a new name in the analysis's folder is in the template list at
// once, and stays there (a row of the analysis's further templates); one saved elsewhere is not.
TEST_P(ReportMenuTest, ATemplateSavedAsIsListedAtOnce) {
    AddAnalysis(5990, 5126, 0, QStringLiteral("Select * From EquipMent"), 0, QStringLiteral("BeginDate"));
    Open();
    Choose(5990);
    Query();
    const QString folder = rpt.path() + QStringLiteral("/资产管理报表");
    ASSERT_TRUE(QDir().mkpath(folder));
    ReportControl t;
    t.NewSheet(3, 2);
    t.SetCellUserText(1, 1, QStringLiteral("1000"));
    ASSERT_TRUE(t.SaveFile(folder + QStringLiteral("/默认报表.tab")));
    // With 1 the template opens for design, whose toolbar has the SaveAs button used below.
    w->ProcPrintPreview(1);
    frmPreview* design = nullptr;
    for (QWidget* p : w->findChildren<QWidget*>(QStringLiteral("frmPreview")))
        if (p->isVisible() && dynamic_cast<frmPreview*>(p)) design = dynamic_cast<frmPreview*>(p);
    ASSERT_TRUE(design);
    // The file name SaveAs asks for is answered from the script, so no file dialog opens.
    const auto saveAs = [&](const QString& file) {
        MsgBoxSeam::ClearLog();
        MsgBoxSeam::Script({file});
        design->tbToolBar_ButtonClick(frmPreview::ToolButton(design->tbToolBar, QStringLiteral("SaveAs")));
    };
    // Returns -1 when the query gives no row, so that a failed query is not taken for a count of
    // zero.
    const auto rows = [&](const QString& name) {
        RecordsetPtr rs = sys->OpenRs(QStringLiteral("Select Count(*) From AnlyDftRptFile Where ObjID=5990 And FileName='") + name +
                                      u'\'');
        return rs && !rs->Eof() ? long(Val(rs->Fields(0))) : -1;
    };
    saveAs(folder + QStringLiteral("/我的清单.tab"));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/我的清单.tab")));
    EXPECT_GE(w->cmbFile->findText(QStringLiteral("我的清单")), 0);
    EXPECT_EQ(rows(QStringLiteral("我的清单")), 1);
    // Saving again under the same name must add neither a second row nor a second entry in the
    // list.
    saveAs(folder + QStringLiteral("/我的清单.tab"));
    EXPECT_EQ(rows(QStringLiteral("我的清单")), 1);
    int entries = 0;
    for (int i = 0; i < w->cmbFile->count(); ++i) entries += w->cmbFile->itemText(i) == QStringLiteral("我的清单");
    EXPECT_EQ(entries, 1);
    // The list reads it again on the next opening of the analysis.
    Choose(5990);
    EXPECT_GE(w->cmbFile->findText(QStringLiteral("我的清单")), 0);
    // Chosen, it is the template printed.
    w->cmbFile->setCurrentIndex(w->cmbFile->findText(QStringLiteral("我的清单")));
    EXPECT_EQ(w->GetRptFilePath(), folder + QStringLiteral("/我的清单.tab"));
    // Elsewhere: the window could never find it by name, so it is not offered.
    saveAs(rpt.path() + QStringLiteral("/别处.tab"));
    EXPECT_EQ(w->cmbFile->findText(QStringLiteral("别处")), -1);
    EXPECT_EQ(rows(QStringLiteral("别处")), 0);
    design->close();
}

// While the first tab is in front, ProcPrintPreview sends the chart to the printer at once, for 1
// and for 0 alike, and opens no preview.
TEST_P(ReportMenuTest, ChartPrintsOnThePrinter) {
    Open();
    Choose(5127);
    Query();
    w->tabRpt->setCurrentIndex(0);
    // The program's printer seam: each job its next PDF in the print folder.
    const QString jobs = rpt.filePath(QStringLiteral("jobs"));
    qputenv("LANXU_PRINT_DIR", jobs.toLocal8Bit());
    const QString pdf = jobs + QStringLiteral("/001.pdf");
    // Without its template the chart is not printed either.
    w->ProcPrintPreview(1);
    EXPECT_EQ(Shown().size(), 1);
    EXPECT_FALSE(QFile::exists(pdf));
    ASSERT_TRUE(QDir().mkpath(rpt.filePath(QStringLiteral("资产管理报表"))));
    // An empty file is enough: for the chart the template has to exist, but nothing is read from
    // it that the print could not do without.
    QFile f(rpt.filePath(QStringLiteral("资产管理报表/默认报表.tab")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    MsgBoxSeam::ClearLog();
    w->ProcPrintPreview(1);
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'|').toStdString();
    // The first job is 001 although a print was refused before it, so a refusal uses up no number.
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    w->ProcPrintPreview(0);
    EXPECT_GT(QFileInfo(jobs + QStringLiteral("/002.pdf")).size(), 0);
}

namespace {

// A user who views reports but holds no other right: the settings commands and the export are refused
// before their input box or dialog, 设置缺省报表's list takes no entry, and closing the window keeps the
// shared column widths; nothing in either database changes.
TEST_P(ReportMenuTest, AViewingUserChangesNoSettingsAndExportsNothing) {
    AddAnalysis(5990, 5126, 0, QStringLiteral("Select * From EquipMent"), 0, QStringLiteral("BeginDate"));
    Open();
    Choose(5990);
    Query();
    // Runs all values of the watched tables together into one text, in a fixed order, so that a
    // single comparison finds any change. The first three tables are read through sys, the
    // parameters through db.
    const auto state = [&] {
        QString out;
        for (const QString& sql : {QStringLiteral("Select ID, TipDays From AnlyList Order By ID"),
                                   QStringLiteral("Select GridType, [Key], Width From GridDisp Order By ID"),
                                   QStringLiteral("Select * From AnlyDftRptFile Order By 1")})
            for (RecordsetPtr rs = sys->OpenRs(sql); rs && !rs->Eof(); rs->MoveNext())
                for (int i = 0; i < rs->FieldCount(); ++i) out += rs->Fields(i).toString() + u'|';
        for (RecordsetPtr rs = db.OpenRs(QStringLiteral("Select Code, Value From Pub_ParmSet Order By ID")); rs && !rs->Eof(); rs->MoveNext())
            out += rs->Fields(0).toString() + u'=' + rs->Fields(1).toString() + u'|';
        return out;
    };
    // The user changes after the window has opened and queried, so the rights have to be checked
    // when a command is given and not just when the window opens.
    UserName = QStringLiteral("只看用户");
    PermDict.clear();
    for (long id : {1034L, 1075L, 1077L, 1182L}) {
        clsPerm view;
        view.PermString = QStringLiteral("AXXXXXXXXX");
        PermDict.insert(PermKey(PermUserID, id), view);
    }
    // Both seams note the name of any dialog they are asked to run and close it with 0. The list
    // has to stay empty, since the refusal must come before the dialog.
    QStringList asked;
    frmReportSeam::RunModal() = [&](QDialog* d) {
        asked << d->objectName();
        return 0;
    };
    mdlIOSeam::RunModal() = [&](QDialog* d) {
        asked << d->objectName();
        return 0;
    };
    // Gives the grid a width that differs from the stored one, so that closing the window has
    // something it could store. The table is still unchanged when the state is taken on the next
    // line.
    w->PageGrid()->SetColWidth(w->PageGrid()->Cols() - 1, 4321);
    const QString before = state();
    const QString shift = w->DayTimeStart;
    const struct {
        const char* command;
        std::function<void()> press;
    } commands[] = {
        {"设置班次时间", [&] { w->tbrTop_ButtonMenuClick(MenuItem(QStringLiteral("Set"), QStringLiteral("setbc"))); }},
        {"设置提前提醒天数", [&] { w->tbrTop_ButtonMenuClick(MenuItem(QStringLiteral("Set"), QStringLiteral("settipdays"))); }},
        {"导出", [&] { w->tbrTop_ButtonClick(w->TopButton(QStringLiteral("Export"))); }},
        // The report tree's right-click menu, as its neighbour 导出网格样式 of the grid's.
        {"导出所有网格样式", [&] {
             // The press goes to the tree's viewport, where the mouse events of a scrolling view
             // arrive, and returns with the menu still open.
             QWidget* tree = w->treeGroup->viewport();
             QTest::mousePress(tree, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
             auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
             // A failed ASSERT leaves this function and not the test, but the loop then finds no
             // message and stops there.
             ASSERT_TRUE(menu && menu->isVisible());
             for (QAction* a : menu->actions())
                 if (a->text() == QStringLiteral("导出所有网格样式"))
                     QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
         }},
        {"设置缺省报表: 增加", [&] {
             w->tbrTop_ButtonMenuClick(MenuItem(QStringLiteral("Set"), QStringLiteral("dftrpt")));
             // The list opens without a dialog seam, so it is looked for among the top-level
             // windows. Opening it is allowed; the refusal comes with Add, and the list is closed
             // so that it does not stay for the next command.
             for (QWidget* t : QApplication::topLevelWidgets())
                 if (auto* list = dynamic_cast<dlgTypeSet*>(t); list && list->isVisible()) {
                     list->tbrTop_ButtonClick(QStringLiteral("Add"));
                     list->close();
                 }
         }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        // An answer lies ready in case a command does get as far as its input box: it would then
        // go through with 15 and show up in the state, instead of being cancelled and passing
        // unnoticed.
        MsgBoxSeam::Script({QStringLiteral("15")});
        MsgBoxSeam::ClearLog();
        asked.clear();
        c.press();
        ASSERT_FALSE(Shown().isEmpty());
        EXPECT_TRUE(Shown().first().contains(QStringLiteral("没有对该操作的权限"))) << Shown().join(u'|').toStdString();
        EXPECT_TRUE(asked.isEmpty()) << asked.join(u',').toStdString();
        EXPECT_EQ(state(), before);
    }
    EXPECT_EQ(w->DayTimeStart, shift);
    w->close();
    // The width of 4321 must not have reached GridDisp on closing, as the column layout is shared
    // by all users.
    EXPECT_EQ(state(), before);
    // The functions in the seams refer to the local list, so they are replaced before it goes out
    // of scope; from here on dialogs run as usual.
    frmReportSeam::RunModal() = [](QDialog* d) { return d->exec(); };
    mdlIOSeam::RunModal() = [](QDialog* d) { return d->exec(); };
    PermDict.clear();
}

} // namespace
