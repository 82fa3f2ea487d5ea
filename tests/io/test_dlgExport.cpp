/*
 * Drives the export dialog from outside: the tests set its widgets, call its click handlers
 * directly and read back the result code, target path and stored history. FakeStore stands behind
 * the dialog's host callbacks, so a second dialog built on the same store sees what the first one
 * saved. Every dialog needs Init before its widgets are used. Two kinds of state outlive a dialog:
 * the answers and log in MsgBoxSeam, and the last accepted name and formatting box, which last
 * until a Cancel or Unload.
 */
#include "platform/ui/MsgBox.h"
#include "io/dlgExport.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QTemporaryDir>

namespace {

// Settings and history kept in memory.
struct FakeStore {
    QMap<QString, QVariant> settings;
    QStringList history;
    QString folder;
    // The callbacks capture this, so the store must outlive each dialog built from it and must not
    // move. Declaring the store before the dialog ensures that, since locals are destroyed in
    // reverse order.
    dlgExportHost host() {
        dlgExportHost h;
        h.getSetting = [this](const QString& n, const QVariant& d) { return settings.value(n, d); };
        h.saveSetting = [this](const QString& n, const QVariant& v) { settings[n] = v; };
        // Entries are passed on raw, repeats included, so any merging or trimming seen in the
        // combo box is the dialog's own work.
        h.loadHistory = [this](const QWidget*, QComboBox* c) { c->addItems(history); };
        // Replaces the whole list in combo order, so after an OK the history mirrors what the
        // dialog left in its box.
        h.saveHistory = [this](const QWidget*, const QComboBox* c) {
            history.clear();
            for (int i = 0; i < c->count(); ++i)
                history << c->itemText(i);
        };
        h.defaultFolder = [this] { return folder; };
        return h;
    }
};

} // namespace

TEST(dlgExport, InitProposesNameKindAndFolder) {
    ScopedEnv now("LANXU_NOW", QStringLiteral("2024-05-06 10:00:00"));
    QTemporaryDir dir;
    FakeStore store;
    store.folder = dir.path();
    {
        dlgExport dlg(store.host());
        // The bar is dropped from the title and the pinned date appended, giving 资产列表20240506.
        dlg.Init(1, nullptr, QStringLiteral("资产|列表"));
        EXPECT_EQ(dlg.windowTitle(), "导出向导");
        EXPECT_EQ(dlg.txtFileName->text(), "资产列表20240506");
        EXPECT_EQ(dlg.lstType->currentRow(), 0);
        EXPECT_EQ(dlg.lblNote->text(), "导出为 Excel 文件格式");
        // The dialog is never shown here, so isVisible() would be false for every child;
        // isHidden() reports only an explicit hide.
        EXPECT_FALSE(dlg.chkExcelType->isHidden());
        EXPECT_TRUE(dlg.cmbBrowFile->isHidden());
        EXPECT_EQ(dlg.cmbFilePath->currentText(), dir.path());
        EXPECT_TRUE(dlg.chkUseRptTemp->isChecked()); // default 1
    }
    struct Case {
        QVariant saved;
        int row;
        const char* note;
        bool excelBox;
    };
    // A saved 7 ends on row 0, while 2 and 1 are kept as rows. Kind 2 has an empty note, and only
    // row 0 shows the Excel box.
    const Case cases[] = {
        {7, 0, "导出为 Excel 文件格式", true}, {2, 2, "", false}, {1, 1, "导出为 Access 文件格式", false}};
    for (const Case& c : cases) {
        store.settings["ExportType"] = c.saved;
        dlgExport dlg(store.host());
        dlg.Init(1, nullptr, QString());
        // An empty title falls back to 导出文件 before the date.
        EXPECT_EQ(dlg.txtFileName->text(), "导出文件20240506");
        EXPECT_EQ(dlg.lstType->currentRow(), c.row);
        EXPECT_EQ(dlg.lblNote->text(), QString::fromUtf8(c.note));
        EXPECT_EQ(!dlg.chkExcelType->isHidden(), c.excelBox);
    }
}

TEST(dlgExport, OkChecksNameAndOverwriteAndBuildsTheTarget) {
    QTemporaryDir dir;
    FakeStore store;
    store.folder = dir.path();
    dlgExport dlg(store.host());
    dlg.Init(1, nullptr, QStringLiteral("x"));

    MsgBoxSeam::ClearLog();
    dlg.txtFileName->clear();
    dlg.cmdOK_Click();
    EXPECT_EQ(dlg.mRet, 0);
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text, "文件名不能为空！请重新输入！");

    // The typed extension gives way to the kind's.
    dlg.lstType->setCurrentRow(2);
    // The directory part goes as well: "sub/report.xls" ends up as report.csv directly in the
    // chosen folder.
    dlg.txtFileName->setText(QStringLiteral("sub/report.xls"));
    dlg.cmdOK_Click();
    EXPECT_EQ(dlg.mRet, 1);
    EXPECT_EQ(dlg.mlngExportType, 2);
    EXPECT_EQ(dlg.Target(), dir.filePath(QStringLiteral("report.csv")));
    EXPECT_EQ(store.settings.value("ImpExpcmbFilePath").toInt(), 0);
    EXPECT_EQ(store.history, QStringList{dir.path()});

    // An existing target asks; Cancel keeps the dialog open.
    QFile f(dir.filePath(QStringLiteral("a.xlsx")));
    // Opening for writing creates the empty file, which is what makes the next OK ask about
    // overwriting.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The earlier OK left 1 here; without the reset, the check after Cancel could not tell a
    // refused export from an accepted one.
    dlg.mRet = 0;
    dlg.lstType->setCurrentRow(0);
    EXPECT_EQ(dlg.txtFileName->text(), "sub/report.xls"); // the name accepted at the last OK
    dlg.txtFileName->setText(QStringLiteral("a"));
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("Cancel")});
    dlg.cmdOK_Click();
    EXPECT_EQ(dlg.mRet, 0);
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text,
              "文件" + dir.filePath(QStringLiteral("a.xlsx")) + "已经存在！确实要覆盖吗？");
    // The same dialog is clicked again without re-entering anything, so the refused attempt must
    // have left name, kind and folder intact.
    MsgBoxSeam::Script({QStringLiteral("OK")});
    dlg.cmdOK_Click();
    EXPECT_EQ(dlg.mRet, 1);
    EXPECT_EQ(dlg.Target(), dir.filePath(QStringLiteral("a.xlsx")));
}

TEST(dlgExport, CloseBoxIsCancelAndBrowseAddsFolders) {
    QTemporaryDir dir;
    FakeStore store;
    store.folder = dir.path();
    store.history = {QStringLiteral("/data/Exports")};
    dlgExport dlg(store.host());
    dlg.Init(1, nullptr, QStringLiteral("x"));
    // Starting from 1 means the 2 below can only come from the close.
    dlg.mRet = 1; // left from an earlier OK
    dlg.show();
    dlg.close();
    EXPECT_EQ(dlg.mRet, 2);

    // The scripted answer is the folder picked. It differs from the stored entry only in case, so
    // no row is added and the existing spelling is selected.
    MsgBoxSeam::Script({QStringLiteral("/DATA/exports")});
    dlg.cmbBrowFilePath_Click();
    EXPECT_EQ(dlg.cmbFilePath->count(), 1);
    EXPECT_EQ(dlg.cmbFilePath->currentText(), "/data/Exports");
    MsgBoxSeam::Script({QStringLiteral("/new")});
    dlg.cmbBrowFilePath_Click();
    EXPECT_EQ(dlg.cmbFilePath->itemText(0), "/new");
    EXPECT_EQ(dlg.cmbFilePath->currentIndex(), 0);
    // A cancelled pick leaves the earlier choice selected.
    MsgBoxSeam::Script({QStringLiteral("Cancel")});
    dlg.cmbBrowFilePath_Click();
    EXPECT_EQ(dlg.cmbFilePath->currentText(), "/new");
}

// A history that grew with repeats (seventeen entries, one folder fourteen times) comes back as its
// folders once each, and the folder an export used is kept first; never more than eight.
TEST(dlgExport, FolderHistoryHoldsEachFolderOnceAndAtMostEight) {
    FakeStore store;
    store.folder = QStringLiteral("/data/Exports");
    for (int i = 0; i < 14; ++i) store.history << QStringLiteral("/data/Exports");
    // "/DATA/exports" counts as a repeat, so three folders remain, in order of first appearance
    // and with the first spelling.
    store.history << QStringLiteral("/a") << QStringLiteral("/DATA/exports") << QStringLiteral("/b");
    dlgExport dlg(store.host());
    dlg.Init(1, nullptr, QStringLiteral("x"));
    QStringList shown;
    for (int i = 0; i < dlg.cmbFilePath->count(); ++i) shown << dlg.cmbFilePath->itemText(i);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("/data/Exports"), QStringLiteral("/a"), QStringLiteral("/b")}));

    // No OK has rewritten the history, so it still holds 17 raw entries. Nine more make 26, of
    // which 12 are distinct, and the box cuts those to eight.
    for (int i = 0; i < 9; ++i) store.history << QStringLiteral("/f%1").arg(i);
    QTemporaryDir dir;
    dlgExport again(store.host());
    again.Init(1, nullptr, QStringLiteral("x"));
    EXPECT_EQ(again.cmbFilePath->count(), 8);
    MsgBoxSeam::Script({dir.path()}); // 浏览 chooses a new folder
    again.cmbBrowFilePath_Click();
    again.txtFileName->setText(QStringLiteral("r"));
    again.cmdOK_Click();
    // The picked folder would be a ninth entry; it goes to the front and an older one drops out to
    // keep eight.
    ASSERT_EQ(store.history.size(), 8);
    EXPECT_EQ(store.history.first(), dir.path());
    EXPECT_EQ(store.history.count(QStringLiteral("/data/Exports")), 1);
}

// Switching the kind never empties the proposed name; after an OK the next export's switch brings back
// the accepted name and the formatting box as they were, until a Cancel forgets them.
TEST(dlgExport, KindSwitchKeepsTheNameAndTheDialogKeepsWhatWasAccepted) {
    ScopedEnv now("LANXU_NOW", QStringLiteral("2024-05-06 10:00:00"));
    QTemporaryDir dir;
    FakeStore store;
    store.folder = dir.path();
    // Clears what earlier tests in this process accepted. Otherwise the first switch below could
    // bring back a name such as "r" instead of keeping the proposal.
    dlgExport::Unload();
    {
        dlgExport dlg(store.host());
        dlg.Init(1, nullptr, QStringLiteral("资产列表"));
        dlg.lstType->setCurrentRow(2);
        EXPECT_EQ(dlg.txtFileName->text(), "资产列表20240506");
        dlg.txtFileName->setText(QStringLiteral("first"));
        dlg.chkExcelType->setChecked(true);
        dlg.cmdOK_Click();
        ASSERT_EQ(dlg.mRet, 1);
    }
    {
        dlgExport dlg(store.host());
        dlg.Init(1, nullptr, QStringLiteral("资产列表"));
        // The result code starts afresh, unlike the accepted name and box.
        EXPECT_EQ(dlg.mRet, 0);
        // Init still proposes a new name, and "first" returns only on the switch below, whereas
        // the box is already restored at this point.
        EXPECT_EQ(dlg.txtFileName->text(), "资产列表20240506");
        EXPECT_TRUE(dlg.chkExcelType->isChecked());
        dlg.lstType->setCurrentRow(0);
        EXPECT_EQ(dlg.txtFileName->text(), "first");
        dlg.cmdCancel_Click();
    }
    dlgExport dlg(store.host());
    dlg.Init(1, nullptr, QStringLiteral("资产列表"));
    // The switch is needed for the check: right after Init the proposal shows whether or not
    // "first" is still remembered.
    dlg.lstType->setCurrentRow(1);
    EXPECT_EQ(dlg.txtFileName->text(), "资产列表20240506");
    EXPECT_FALSE(dlg.chkExcelType->isChecked());
}
