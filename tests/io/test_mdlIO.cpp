/*
 * Exports small grids through ProcExport and ProcExportExcel and checks the files, questions and
 * shell calls that result. No dialog waits for a user: RunModal is replaced by a lambda that fills
 * in the export dialog and presses OK or Cancel, while MsgBoxSeam supplies scripted answers in
 * order and logs what was asked. The answers must therefore be set before the export starts. Files
 * go to a temporary home through DftPathOutput and are read back with Workbook::Load or as bytes.
 * The shell runs dry, so opening a file leaves just a log entry.
 */
#include "app/AppGlobals.h"
#include "io/mdlIO.h"
#include "platform/office/Workbook.h"
#include "util/App.h"
#include "platform/os/Shell.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "settings/mdlReg.h"
#include "io/dlgExport.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QListWidget>

namespace {

// A list grid: two header rows ("资产" merged over code and name), a hidden column, a numeric column.
void fillGrid(GridModel& g) {
    g.SetCols(5);
    g.SetRows(4);
    g.SetFixedRows(2);
    g.SetFixedCols(1);
    // Merging is limited to the fixed rows and switched on for row 0. The two equal 资产 cells there
    // become one, while equal values in data rows would stay apart.
    g.SetMergeCells(gmgFixedOnly);
    g.SetMergeRow(0, true);
    const QStringList head0{QString(), QStringLiteral("资产"), QStringLiteral("资产"), QStringLiteral("内部"),
                            QStringLiteral("金额")};
    const QStringList head1{QString(), QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("ID"),
                            QStringLiteral("原值")};
    for (int c = 0; c < 5; ++c) {
        g.SetTextMatrix(0, c, head0[c]);
        g.SetTextMatrix(1, c, head1[c]);
    }
    g.SetColHidden(3, true);
    g.SetColDataType(4, gdtNumber);
    g.SetTextMatrix(2, 1, QStringLiteral("001"));
    // The comma in this value makes the CSV writer quote the field.
    g.SetTextMatrix(2, 2, QStringLiteral("电脑, 台式"));
    // This value sits in the hidden column and occurs nowhere else, so finding 17 in an export
    // would show that the column leaked out.
    g.SetTextMatrix(2, 3, QStringLiteral("17"));
    g.SetTextMatrix(2, 4, QStringLiteral("4999.5"));
    g.SetTextMatrix(3, 1, QStringLiteral("002"));
    g.SetTextMatrix(3, 2, QStringLiteral("打印机"));
    g.SetTextMatrix(3, 4, QStringLiteral("1200"));
}

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                    QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        UseIniFile(home.File(QStringLiteral("Config.ini")));
        DftPathOutput = home.Path();
        // With the dry run on, a request to open a file is logged and no program is started.
        ShellSeam::SetDryRun(true);
        ShellSeam::ClearLog();
        MsgBoxSeam::ClearLog();
        dlgExport::Unload(); // no earlier test's accepted export
        fillGrid(grid);
    }
    void TearDown() override {
        mdlIOSeam::RunModal() = [](QDialog* d) { return d->exec(); };
        ShellSeam::SetDryRun(false);
    }
    // Answers the export dialog with a kind and a name and OK.
    void answer(int kind, const QString& name) {
        // Kind and name are captured by value, because the lambda runs later, inside ProcExport,
        // when this function has already returned. The cast relies on these tests showing no other
        // dialog through the seam.
        mdlIOSeam::RunModal() = [kind, name](QDialog* d) {
            auto* dlg = static_cast<dlgExport*>(d);
            dlg->lstType->setCurrentRow(kind);
            dlg->txtFileName->setText(name);
            dlg->cmdOK_Click();
            return dlg->result();
        };
    }
    TempHome home;
    ScopedEnv config{"LANXU_CONFIG", home.Path()};
    GridModel grid;
};

} // namespace

TEST_F(ExportTest, ExcelKindWritesTheGridAsShown) {
    // The typed ending does not fit the kind. The export replaces it, so list.txt is written as
    // list.xlsx.
    answer(0, QStringLiteral("list.txt"));
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    ProcExport(nullptr, &grid, QStringLiteral("资产"));
    const QString path = home.File(QStringLiteral("list.xlsx"));
    auto book = office::Workbook::Load(path);
    ASSERT_TRUE(book);
    const office::Sheet& sh = book->sheets[0];
    // Five grid columns less the hidden one. Later columns move up, so grid column 4 is sheet
    // column 3 in the checks below.
    EXPECT_EQ(sh.colCount(), 4); // the hidden column is left out
    EXPECT_EQ(sh.value(1, 3).toString(), "原值");
    EXPECT_EQ(sh.value(2, 1).toString(), "001"); // codes stay text
    EXPECT_EQ(sh.value(2, 2).toString(), "电脑, 台式");
    EXPECT_EQ(sh.value(2, 3), QVariant(4999.5));
    EXPECT_EQ(sh.value(3, 3), QVariant(1200.0));
    // Row 0 from column 1 to column 2: the merged heading over code and name.
    EXPECT_TRUE(sh.merges.contains(QList<int>({0, 1, 0, 2})));
    ASSERT_FALSE(MsgBoxSeam::Log().isEmpty());
    EXPECT_EQ(MsgBoxSeam::Log().last().text, "已成功导出,是否打开相应的文件? 单击是打开相应的文件！");
    EXPECT_EQ(ShellSeam::Log(), QStringList{"open " + path});

    // Formatted on export: every row as high as the grid's data rows, the values as before.
    grid.SetRowHeight(2, 450);
    // Set directly and not through answer, because this run also needs the formatting box ticked.
    mdlIOSeam::RunModal() = [](QDialog* d) {
        auto* dlg = static_cast<dlgExport*>(d);
        dlg->lstType->setCurrentRow(0);
        dlg->txtFileName->setText(QStringLiteral("tidy"));
        dlg->chkExcelType->setChecked(true);
        dlg->cmdOK_Click();
        return dlg->result();
    };
    MsgBoxSeam::Script({QStringLiteral("No")});
    ProcExport(nullptr, &grid, QStringLiteral("资产"));
    auto tidy = office::Workbook::Load(home.File(QStringLiteral("tidy.xlsx")));
    ASSERT_TRUE(tidy);
    // The grid height of 450 becomes 450 / 15 = 30.0. It was set for row 2 alone, but the two
    // header rows and row 3 must get it too.
    for (int r = 0; r < 4; ++r) EXPECT_EQ(tidy->sheets[0].rowHeight(r), 30.0) << r;
    EXPECT_EQ(tidy->sheets[0].value(2, 3), QVariant(4999.5));
}

// What an export killed half-way left in the output folder goes at the next export: only the writer's own
// files, and none that is being written now.
TEST_F(ExportTest, LeftoversOfAKilledExportGoAtTheNextExport) {
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    const struct {
        const char* name;
        // aged sets the file's time back by an hour; kept is what the next export must do with it.
        // Just the first file meets both conditions for removal: the workbook writer's own
        // temporary ending and enough age. A fresh one may belong to an export still running.
        bool aged, kept;
    } files[] = {{"旧.xlsx.~tmp", true, false}, {"写着.xlsx.~tmp", false, true}, {"别的.txt.~tmp", true, true}, {"旧.xlsx", true, true}};
    for (const auto& f : files) {
        QFile file(home.File(QString::fromUtf8(f.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("PK");
        // The bytes must reach the file before its time is changed. Otherwise the write on closing
        // would renew the time and the file would look fresh.
        file.flush();
        if (f.aged) {
            ASSERT_TRUE(file.setFileTime(hourAgo, QFileDevice::FileModificationTime));
        }
    }
    answer(0, QStringLiteral("list"));
    MsgBoxSeam::Script({QStringLiteral("No")});
    ProcExport(nullptr, &grid, QStringLiteral("资产"));
    EXPECT_TRUE(QFileInfo::exists(home.File(QStringLiteral("list.xlsx"))));
    for (const auto& f : files) EXPECT_EQ(QFileInfo::exists(home.File(QString::fromUtf8(f.name))), f.kept) << f.name;
}

TEST_F(ExportTest, CsvKindAndCancelledDialog) {
    answer(2, QStringLiteral("list"));
    MsgBoxSeam::Script({QStringLiteral("No")});
    ProcExport(nullptr, &grid, QStringLiteral("资产"));
    QFile f(home.File(QStringLiteral("list.csv")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding of the
    // Chinese text.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes);
    // The leading comma comes from the empty fixed column 0. The hidden column leaves no gap
    // between the name and the amount.
    EXPECT_TRUE(text.contains(QStringLiteral(",001,\"电脑, 台式\",4999.5\r\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("17")));
    // For this kind the question offers the folder and not the file.
    EXPECT_EQ(MsgBoxSeam::Log().last().text, "已成功导出,是否打开相应的目录? 单击是打开相应的文件夹目录！");
    EXPECT_TRUE(ShellSeam::Log().isEmpty());

    mdlIOSeam::RunModal() = [](QDialog* d) {
        static_cast<dlgExport*>(d)->cmdCancel_Click();
        return 0;
    };
    MsgBoxSeam::ClearLog();
    ProcExport(nullptr, &grid, QStringLiteral("其他"));
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
    EXPECT_EQ(QDir(home.Path()).entryList({QStringLiteral("其他*")}).size(), 0);
}

TEST_F(ExportTest, AccessKindNeedsAListWindowAndDirectExportAsksForAFile) {
    // Kind 1 is the Access export. No list window is passed, so it must refuse and leave no file
    // behind.
    answer(1, QStringLiteral("list"));
    ProcExport(nullptr, &grid, QStringLiteral("资产"));
    ASSERT_FALSE(MsgBoxSeam::Log().isEmpty());
    EXPECT_EQ(MsgBoxSeam::Log().last().text, QStringLiteral("当前窗体的内容不支持导出到Access 操作！"));
    EXPECT_FALSE(QFileInfo::exists(home.File(QStringLiteral("list.mdb"))));

    MsgBoxSeam::ClearLog();
    // The answers are used in order: first the path for the save dialog, then No to the question
    // about opening. The .xls ending is again turned into .xlsx.
    MsgBoxSeam::Script({home.File(QStringLiteral("direct.xls")), QStringLiteral("No")});
    ProcExportExcel(nullptr, &grid);
    auto book = office::Workbook::Load(home.File(QStringLiteral("direct.xlsx")));
    ASSERT_TRUE(book);
    // The direct export keeps the row's own height, converted by the same factor of 15.
    EXPECT_EQ(book->sheets[0].rowHeight(2), grid.RowHeight(2) / 15.0);
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QString()});
    ProcExportExcel(nullptr, &grid); // cancelled: nothing asked
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].kind, "save");
}

namespace {

TEST_F(ExportTest, FolderHistoryKeepsEightFolders) {
    dlgExport dlg(ExportDialogHost());
    dlg.Init(1, nullptr, QStringLiteral("x"));
    // Nine folders, /f0 to /f8, for a list of eight. The newest goes to the top and the oldest,
    // /f0, drops out.
    for (int i = 0; i < 9; ++i) {
        MsgBoxSeam::Script({QStringLiteral("/f%1").arg(i)});
        dlg.cmbBrowFilePath_Click();
    }
    EXPECT_EQ(dlg.cmbFilePath->count(), 8);
    EXPECT_EQ(dlg.cmbFilePath->itemText(0), "/f8");
    EXPECT_EQ(dlg.cmbFilePath->currentIndex(), 0);
    MsgBoxSeam::Script({QStringLiteral("/F5")}); // found again without regard to case
    dlg.cmbBrowFilePath_Click();
    EXPECT_EQ(dlg.cmbFilePath->count(), 8);
    // The entry already in the list is selected with its stored spelling, and no second one is
    // added.
    EXPECT_EQ(dlg.cmbFilePath->currentText(), "/f5");
}

} // namespace

// Row numbers, numbers and dates are the sheet's numbers and dates in the column's format, rounded as the
// column shows them; a file that cannot be written is told, never reported as exported.
TEST_F(ExportTest, ExcelWritesNumbersAndDatesAsTheColumnShowsThemAndTellsAFailedWrite) {
    GridModel g;
    g.SetCols(5);
    g.SetRows(3);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    const QStringList head{QString(), QStringLiteral("累计折旧"), QStringLiteral("数量"), QStringLiteral("购置日期"),
                           QStringLiteral("录入时间")};
    for (int c = 0; c < 5; ++c) g.SetTextMatrix(0, c, head[c]);
    // Column 0 holds the row numbers and has no entry here, so grid column c uses cols[c - 1].
    const struct {
        int type;
        const char* format;
    } cols[] = {{gdtNumber, "#,##0.00"}, {gdtNumber, "#,##0.##"}, {gdtDate, "yyyy-mm-dd"}, {gdtDate, "yyyy-mm-dd hh:mm:ss"}};
    for (int c = 1; c < 5; ++c) {
        g.SetColDataType(c, cols[c - 1].type);
        g.SetColFormat(c, QString::fromLatin1(cols[c - 1].format));
    }
    const QStringList rows[] = {{QStringLiteral("1"), QStringLiteral("844.444444444444"), QStringLiteral("2"),
                                 QStringLiteral("2024-03-04"), QStringLiteral("2024-03-04 10:20:30")},
                                {QStringLiteral("2"), QStringLiteral("1,234.5"), QStringLiteral("0.125"), QString(), QString()}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c) g.SetTextMatrix(r + 1, c, rows[r][c]);
    answer(0, QStringLiteral("nums"));
    MsgBoxSeam::Script({QStringLiteral("No")});
    ProcExport(nullptr, &g, QStringLiteral("资产"));
    auto book = office::Workbook::Load(home.File(QStringLiteral("nums.xlsx")));
    ASSERT_TRUE(book);
    const office::Sheet& sh = book->sheets[0];
    EXPECT_EQ(sh.value(1, 0), QVariant(1.0));
    EXPECT_EQ(sh.value(2, 0), QVariant(2.0));
    // Two fixed decimals cut 844.444444444444 to 844.44 in the stored value itself, not just in
    // its display.
    EXPECT_EQ(sh.value(1, 1), QVariant(844.44));
    EXPECT_EQ(sh.style(1, 1).numFormat, QStringLiteral("#,##0.00"));
    // The text 1,234.5 is read with its thousands separator and still becomes a number.
    EXPECT_EQ(sh.value(2, 1), QVariant(1234.5));
    EXPECT_EQ(sh.value(1, 2), QVariant(2.0));
    // 0.125 with at most two decimals is rounded half up to 0.13.
    EXPECT_EQ(sh.value(2, 2), QVariant(0.13));
    EXPECT_EQ(sh.value(1, 3), QVariant(QDate(2024, 3, 4)));
    EXPECT_EQ(sh.value(1, 4), QVariant(QDateTime(QDate(2024, 3, 4), QTime(10, 20, 30))));
    // An empty date leaves an empty cell, not a zero date.
    EXPECT_FALSE(sh.value(2, 3).isValid());
    EXPECT_EQ(sh.value(0, 1).toString(), QStringLiteral("累计折旧"));

    // A name too long for the file system: no file, and the user is told.
    answer(0, QString(200, QChar(0x540D)));
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({});
    ProcExport(nullptr, &g, QStringLiteral("资产"));
    // Exactly one message: the failure is told and the question about opening the file does not
    // follow.
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_TRUE(MsgBoxSeam::Log()[0].text.startsWith(QStringLiteral("导出失败，文件没有写成："))) << MsgBoxSeam::Log()[0].text.toStdString();
    EXPECT_EQ(MsgBoxSeam::Log()[0].icon, QStringLiteral("Exclamation"));
}
