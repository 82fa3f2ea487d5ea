#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QComboBox>
#include <QFileDialog>
#include <QListView>
#include <QTemporaryDir>

#include "platform/ui/MsgBox.h"
#include "platform/ui/mdlFile_Dialogs.h"
#include "util/mdlFile.h"

namespace {

QString folderOf(const QString& name) {
    return QStringLiteral("/dft/") + name;
}

class FileDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        SetFileDlgFolderSource(&folderOf);
        ForgetFileDlgFolders();
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
    }
    void TearDown() override { SetFileDlgFolderSource(nullptr); }
};

} // namespace

TEST_F(FileDialogs, SetUpByTypeWord) {
    struct Case {
        bool save;
        QString path, word, rpt;
        QString title, folder, file, suffix, filterStart;
    };
    const Case cases[] = {
        // A file path gives folder and name; the type word is read in any case; spreadsheets are .xlsx.
        {true, "/d/Out/goods.xls", "XLS", "", "另存为...", "/d/Out", "goods.xls", "xlsx",
         "电子表格文件(*.xlsx)|*.xlsx|"},
        {true, "", "tab", "", "另存为...", "/dft/DftPathRpt", "", "tab",
         "报表文件(*.tab)|*.tab|报表文件(*.rpt)"},
        {true, "", "bak", "", "另存为...", "/dft/DftPathBackup", "", "bak", "备份文件(*.bak)"},
        {true, "", "zzz", "", "另存为...", "", "", "zzz", ""},
        // A path ending in a separator is a folder alone, in both dialogs; Windows-style separators too.
        {true, "C:\\Out\\", "csv", "", "另存为...", "C:/Out", "", "csv", "电子表格文件(*.csv)"},
        {false, "/d/In/", "xls", "", "电子表格文件", "/d/In", "", "xlsx",
         "电子表格文件(*.xlsx;*.xls)|*.xlsx;*.xls|"},
        // The open dialog never proposes a name, and the unknown "mdf" has no filter but keeps the folder.
        {false, "/srv/tpl/dbmng.sql", "mdf", "", "打开", "/srv/tpl", "", "mdf", ""},
        {false, "", "BAK", "", "选用备份文件", "/dft/DftPathBackup", "", "bak", "备份文件(*.bak)"},
        {false, "", "picex", "", "选用图片文件", "", "", "picex", "所有图片文件|*.jpg;*.bmp"},
        // The report folder wins over the path, for report words only.
        {false, "/a/b/", "tab", "/rpt", "打开", "/rpt", "", "tab", "报表文件(*.tab)"},
        {false, "/a/b/", "bak", "/rpt", "选用备份文件", "/a/b", "", "bak", "备份文件(*.bak)"},
    };
    for (const Case& c : cases) {
        const FileDlgSetup s = c.save ? SaveFileDlgSetup(c.path, c.word, QString())
                                      : OpenFileDlgSetup(c.path, c.word, false, c.rpt);
        const std::string where =
            (c.save ? "save " : "open ") + c.word.toStdString() + " " + c.path.toStdString();
        EXPECT_EQ(s.title, c.title) << where;
        EXPECT_EQ(s.folder, c.folder) << where;
        EXPECT_EQ(s.file, c.file) << where;
        EXPECT_EQ(s.suffix, c.suffix) << where;
        EXPECT_TRUE(c.filterStart.isEmpty() ? s.filter.isEmpty() : s.filter.startsWith(c.filterStart))
            << where << " " << s.filter.toStdString();
    }
    EXPECT_EQ(SaveFileDlgSetup(QString(), QStringLiteral("xls"), QStringLiteral("导出")).title, "导出");
}

TEST_F(FileDialogs, QtFilterReadsThePatternLists) {
    EXPECT_EQ(FileDlgQtFilter(QStringLiteral("电子表格文件(*.xlsx;*.xls)|*.xlsx;*.xls|所有文件(*.*)|*.*")),
              "电子表格文件 (*.xlsx *.xls);;所有文件 (*)");
    EXPECT_EQ(FileDlgQtFilter(QStringLiteral("所有图片文件|*.jpg;*.png;")), "所有图片文件 (*.jpg *.png)");
    EXPECT_EQ(FileDlgQtFilter(QString()), "");
}

TEST_F(FileDialogs, ChoicesAndTheirSuffixes) {
    QTemporaryDir dir;
    // Save: a name chosen without a suffix gets the type's; cancel gives nothing.
    MsgBoxSeam::Script({dir.filePath("list"), "Cancel"});
    EXPECT_EQ(ShowSaveFileDlg(dir.filePath("x.xls"), "xls"), dir.filePath("list.xlsx"));
    EXPECT_EQ(ShowSaveFileDlg(QString(), "xls"), "");
    ASSERT_EQ(MsgBoxSeam::Log().size(), 2);
    EXPECT_EQ(MsgBoxSeam::Log()[0].kind, "save");
    EXPECT_EQ(MsgBoxSeam::Log()[0].text, dir.filePath("x.xls"));

    // Open: an existing file without a suffix is taken as it is; several files give folder NUL names.
    QFile(dir.filePath("plain")).open(QIODevice::WriteOnly);
    MsgBoxSeam::Script(
        {dir.filePath("plain"), dir.filePath("a.jpg") + "|" + dir.filePath("b.jpg"), dir.filePath("c.jpg")});
    EXPECT_EQ(ShowOpenFileDlg(QString(), "bak"), dir.filePath("plain"));
    EXPECT_EQ(ShowOpenFileDlg(QString(), "picex", true),
              dir.path() + QChar(0) + "a.jpg" + QChar(0) + "b.jpg");
    EXPECT_EQ(ShowOpenFileDlg(QString(), "picex", true), dir.filePath("c.jpg"));
}

// A save offered in the default folder starts where the user last saved that kind of file; a folder the
// caller names is kept, and each default folder remembers its own.
TEST_F(FileDialogs, ASaveStartsInTheFolderLastUsed) {
    QTemporaryDir dir;
    MsgBoxSeam::Script({dir.filePath("list.xlsx"), "Cancel", "Cancel", "Cancel", "Cancel"});
    EXPECT_EQ(ShowSaveFileDlg("/dft/DftPathOutput/资产.xlsx", "xls"), dir.filePath("list.xlsx"));
    ShowSaveFileDlg("/dft/DftPathOutput/资产.xlsx", "xls");
    ShowSaveFileDlg(QString(), "csv");
    ShowSaveFileDlg("/elsewhere/a.xlsx", "xls");
    ShowSaveFileDlg(QString(), "bak");
    const auto& log = MsgBoxSeam::Log();
    ASSERT_EQ(log.size(), 5);
    EXPECT_EQ(log[1].text, dir.filePath("资产.xlsx"));
    EXPECT_EQ(log[2].text, dir.path()) << "csv shares the default folder";
    EXPECT_EQ(log[3].text, "/elsewhere/a.xlsx");
    EXPECT_EQ(log[4].text, "/dft/DftPathBackup");
}

TEST_F(FileDialogs, ReadOnlyFileIsOverwrittenOnlyOnYes) {
    QTemporaryDir dir;
    const QString file = dir.filePath("old.bak");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    f.setPermissions(QFileDevice::ReadOwner);
    if (QFileInfo(file).isWritable()) GTEST_SKIP() << "running as a user who may write anything";
    MsgBoxSeam::Script({file, "No", file, "Yes"});
    EXPECT_EQ(ShowSaveFileDlg(QString(), "bak"), "");
    EXPECT_EQ(ShowSaveFileDlg(QString(), "bak"), file);
    ASSERT_EQ(MsgBoxSeam::Log().size(), 4);
    EXPECT_EQ(MsgBoxSeam::Log()[1].text, "[" + file + "]是一个只读文件,是否强行覆盖它?");
    EXPECT_EQ(MsgBoxSeam::Log()[1].icon, "Question");
}

TEST_F(FileDialogs, FolderBrowsers) {
    MsgBoxSeam::Script({"/chosen/文件夹", "Cancel"});
    EXPECT_EQ(BrowseFolderEx(nullptr, "/start/中文"), "/chosen/文件夹");
    EXPECT_EQ(BrowseFolder(nullptr, "浏览其他文件夹："), "");
    ASSERT_EQ(MsgBoxSeam::Log().size(), 2);
    EXPECT_EQ(MsgBoxSeam::Log()[0].kind, "folder");
    EXPECT_EQ(MsgBoxSeam::Log()[0].text, "/start/中文");
    EXPECT_EQ(MsgBoxSeam::Log()[1].title, "浏览其他文件夹：");
}

// Every file dialog gets the program's filters in the dialog's own form, and a folder of pictures lists
// them under the pictures' filter.
TEST_F(FileDialogs, TheSeamTurnsTheProgramsFiltersIntoTheDialogs) {
    const QString pictures = QStringLiteral("所有图片文件|*.jpg;*.bmp;*.png;*.ico;*.jpeg;*.gif;|所有文件(*.*)|*.*");
    const QString qt = QStringLiteral("所有图片文件 (*.jpg *.bmp *.png *.ico *.jpeg *.gif);;所有文件 (*)");
    EXPECT_EQ(QtFileFilter(pictures), qt);
    EXPECT_EQ(QtFileFilter(QStringLiteral("报表模板 (*.tab)")), QStringLiteral("报表模板 (*.tab)")); // Qt's form as it is
    MsgBoxSeam::Script({QStringLiteral("Cancel"), QStringLiteral("Cancel"), QStringLiteral("Cancel")});
    GetOpenFileName(QStringLiteral("选用图片文件"), QString(), pictures);
    GetOpenFileNames(QStringLiteral("选用图片文件"), QString(), pictures);
    GetSaveFileName(QStringLiteral("另存为..."), QString(), QStringLiteral("设计样式文件(*.grd)|*.grd"));
    ASSERT_EQ(MsgBoxSeam::Log().size(), 3);
    EXPECT_EQ(MsgBoxSeam::Log()[0].filter, qt);
    EXPECT_EQ(MsgBoxSeam::Log()[1].filter, qt);
    EXPECT_EQ(MsgBoxSeam::Log()[2].filter, QStringLiteral("设计样式文件 (*.grd)"));

    QTemporaryDir dir;
    for (const char* name : {"a.png", "b.jpg", "c.txt"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    QFileDialog dlg(nullptr, QStringLiteral("选用图片文件"), dir.path(), QtFileFilter(pictures));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.show();
    auto* view = dlg.findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_TRUE(view);
    QStringList listed;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000 && listed.size() < 2) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        listed.clear();
        const QModelIndex root = view->rootIndex();
        for (int i = 0; i < view->model()->rowCount(root); ++i) listed << view->model()->index(i, 0, root).data().toString();
    }
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("a.png"), QStringLiteral("b.jpg")}));
}

// A name typed without a suffix in a save dialog gets the suffix of the type picked in it: PDF picked
// over the proposed spreadsheet writes a .pdf, not a spreadsheet under the PDF's name.
TEST_F(FileDialogs, ASavesSuffixFollowsTheTypePicked) {
    QTemporaryDir dir;
    QFileDialog dlg(nullptr, QStringLiteral("另存为..."), dir.path(),
                    QtFileFilter(QStringLiteral("电子表格文件(*.xlsx)|*.xlsx|PDF文件(*.pdf)|*.pdf|所有文件(*.*)|*.*")));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(QStringLiteral("xlsx"));
    SaveSuffixFollowsChosenType(dlg, QStringLiteral("xlsx"));
    dlg.show();
    auto* types = dlg.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_TRUE(types);
    const struct {
        int type;
        const char* file;
    } cases[] = {{1, "list.pdf"}, {2, "list.xlsx"}, {0, "list.xlsx"}, {1, "list.pdf"}};
    for (const auto& c : cases) {
        types->setCurrentIndex(c.type);
        // What the box sends on a pick with the mouse or the keys.
        emit types->activated(c.type);
        emit types->textActivated(types->itemText(c.type));
        dlg.selectFile(QStringLiteral("list"));
        EXPECT_EQ(dlg.selectedFiles().value(0), dir.filePath(QString::fromLatin1(c.file))) << c.type;
    }
}
