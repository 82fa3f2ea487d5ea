// The designer of the preview window's design tab offscreen on both engines: the toolbars as laid out,
// their commands through their buttons and menus, the prompts, fixed header rows, saving, the formulas,
// the main/detail warning, the cell notification, the window's own dialogs through their run-modal hook,
// and a template designed from an empty sheet, saved and previewed filled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>

#include "app/AppGlobals.h"
#include "services/ServiceGlobals.h"
#include "services/clsPerm.h"
#include "platform/db_TestDb.h"
#include "platform/office/Workbook.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ToolbarButton.h"
#include "reports/frmPreview.h"
#include "util/mdlFile.h"

namespace {

// Each logged box becomes "kind|icon|text", so a test can compare boxes and their order in one
// list. The title is left out; tests that check it read MsgBoxSeam::Log() directly.
QStringList dsnBoxes() {
    QStringList t;
    for (const MsgBoxSeam::Shown& s : MsgBoxSeam::Log()) t << s.kind + u'|' + s.icon + u'|' + s.text;
    return t;
}

// The keys of a toolbar in order, "-" for a separator.
QStringList dsnKeys(QToolBar* bar) {
    // An action that is neither a separator nor named is skipped, so it cannot shift the order
    // being compared.
    QStringList k;
    for (QAction* a : bar->actions())
        if (a->isSeparator()) k << QStringLiteral("-");
        else if (!a->objectName().isEmpty()) k << a->objectName();
    return k;
}

// Gives the entries of a button's menu as "key=text" in menu order, for example "0=画所有线", so one
// comparison covers both.
QStringList dsnMenu(QToolBar* bar, const char* key) {
    QStringList t;
    for (QAction* a : ButtonMenus(frmPreview::ToolButton(bar, QLatin1String(key)))->actions()) t << a->objectName() + u'=' + a->text();
    return t;
}

// The fixture holds an Equip table, a small template in a temporary folder and a hook that stands
// in for running modal dialogs. A test opens a window with Open, drives it through Tool, Cell,
// Menu and ExMenu, then reads the sheet, the box log or the saved file.
class PreviewDesign : public DbTest {
protected:
    // The base SetUp must run first because Apply needs its database. If it skipped or failed,
    // nothing more is prepared.
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The designer saves templates with 修改 of 统计报表.
        clsPerm designer;
        // The entry goes into PermDict, which is not part of the fixture, so TearDown has to
        // remove it under the same key.
        designer.PermString = QStringLiteral("AAAAAAAAAA");
        PermDict.insert(PermKey(PermUserID, 1077), designer);
        // The prices add up to 127.5 (100 + 20.5 + 7), the total the last test expects in its
        // preview.
        Apply(QStringLiteral("CREATE TABLE Equip (ID LONG PRIMARY KEY, Code TEXT(20), Name TEXT(50), Price DOUBLE);"),
              QStringLiteral("INSERT INTO Equip VALUES (1, 'A001', '车床', 100);"
                             "INSERT INTO Equip VALUES (2, 'B002', '铣床', 20.5);"
                             "INSERT INTO Equip VALUES (3, 'C003', '钻床', 7);"));
        // The template has 8 rows and 30 columns, with a title in A1 and one field in A3. The
        // tests rely on that size: inserting gives 9 rows and 31 columns, and column 28 (AB) must
        // exist for the two-letter formula.
        path = tmp.filePath(QStringLiteral("单据.tab"));
        ReportControl t;
        t.NewSheet(8, 30);
        t.SetCellText(1, 1, QStringLiteral("标题"));
        t.SetCellText(3, 1, QStringLiteral("@Code"));
        ASSERT_TRUE(t.SaveFile(path));
        DftPathRpt = tmp.path();
        // Starts from no scripted answers and an empty log, so a test counts its own boxes only.
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
        // Instead of showing a dialog, the hook notes its object name and returns the test's
        // answer. With no answer set it returns Rejected, which acts as Cancel.
        frmPreviewSeam::RunModal() = [this](QDialog* d) {
            dialogs << d->objectName();
            return answer ? answer(d) : int(QDialog::Rejected);
        };
    }
    // The hook captures this fixture, so it must be unset before the fixture is destroyed, or a
    // later dialog would call into a dead object.
    void TearDown() override {
        PermDict.remove(PermKey(PermUserID, 1077));
        frmPreviewSeam::RunModal() = nullptr;
        DbTest::TearDown();
    }
    // Init gets the template and the records, SetParms an empty parameter map, and Show comes
    // last. The records are ordered by ID so that filled rows have a known order. The caller owns
    // the window, which is gone before TearDown because it is a local of the test.
    std::unique_ptr<frmPreview> Open(const QString& file) {
        auto w = std::make_unique<frmPreview>();
        w->Init(1, file, &db, nullptr, db.OpenRs(QStringLiteral("Select * From Equip Order By ID")));
        w->SetParms(std::make_shared<QVariantMap>());
        w->Show(false);
        return w;
    }
    // Triggers the button's action as a click would, so the window's own command handling runs
    // rather than a direct call.
    static void Tool(frmPreview& w, const char* key) { frmPreview::ToolButton(w.tbToolBar, QLatin1String(key))->trigger(); }
    static void Cell(frmPreview& w, const char* key) { frmPreview::ToolButton(w.tbRptEx, QLatin1String(key))->trigger(); }
    // Here n counts from 1 while the entries' keys count from 0: DrawLine with n = 11 runs the
    // entry keyed "10".
    static void Menu(QToolBar* bar, const char* key, int n) { frmPreview::ToolMenuEntry(bar, QLatin1String(key), n)->trigger(); }
    // An entry of the third toolbar's menus by its key.
    static void ExMenu(frmPreview& w, const char* key) {
        // Looks through both menus so that a test needs the key alone. The first match runs and
        // ends the search; an unknown key fails the test instead of passing unnoticed.
        for (const char* button : {"Common", "Func"})
            for (QAction* a : ButtonMenus(frmPreview::ToolButton(w.tbToolBarEx, QLatin1String(button)))->actions())
                if (a->objectName() == QLatin1String(key)) return a->trigger();
        ADD_FAILURE() << key;
    }
    static bool Pressed(QToolBar* bar, const char* key) { return frmPreview::ToolButton(bar, QLatin1String(key))->isChecked(); }
    QTemporaryDir tmp;
    QString path;
    QStringList dialogs;
    // Empty unless a test sets it. It may fill in the dialog's controls before returning the
    // result code.
    std::function<int(QDialog*)> answer;
};

} // namespace

TEST_P(PreviewDesign, ToolbarsAsLaidOutWithTheirMenusAndBoxes) {
    auto w = Open(path);
    EXPECT_EQ(dsnKeys(w->tbToolBar),
              QStringList({"New", "Open", "Save", "SaveAs", "-", "PrintPreview", "Print", "PrintPaperSet", "PrintSet", "-",
                           "Cut", "Copy", "Paste", "-", "Bold", "Italic", "Underline", "-", "AutoWrap", "Horz Left",
                           "Horz Center", "Horz Right", "-", "Vert Top", "Vert Center", "Vert Bottom", "-", "Line Style",
                           "SlashLine", "-", "ClearCellBorder", "DrawLine"}));
    // The two font boxes are written in the expected list to show their place, then filtered out
    // by the "cmb" prefix, since dsnKeys does not return them.
    EXPECT_EQ(dsnKeys(w->tbRptEx),
              QStringList({"cmbFontName", "cmbFontSize", "cell combination", "cell uncombination", "-", "insert cell",
                           "insert row", "insert col", "ClearCell", "DeleteCell", "DeleteRow", "DeleteCol", "-",
                           "cell backcolor", "text color", "-", "Sum", "function", "-", "databasewizard",
                           "OnSetCellUserStringValue", "Format", "SetRowLabel"})
                  .filter(QRegularExpression(QStringLiteral("^(?!cmb)"))));
    EXPECT_EQ(dsnKeys(w->tbToolBarEx), QStringList({"Common", "Func"}));
    EXPECT_EQ(frmPreview::ToolButton(w->tbToolBar, QStringLiteral("SlashLine"))->toolTip(), QStringLiteral("斜线设置"));
    EXPECT_EQ(frmPreview::ToolButton(w->tbRptEx, QStringLiteral("SetRowLabel"))->toolTip(), QStringLiteral("设置固定行表头"));
    EXPECT_EQ(dsnMenu(w->tbToolBar, "DrawLine").first(), QStringLiteral("0=画所有线"));
    EXPECT_EQ(dsnMenu(w->tbToolBar, "ClearCellBorder").first(), QStringLiteral("0=所有表线"));
    EXPECT_EQ(dsnMenu(w->tbToolBar, "DrawLine").size(), 11);
    EXPECT_EQ(dsnMenu(w->tbToolBar, "DrawLine").last(), QStringLiteral("10=竖框线"));
    EXPECT_EQ(dsnMenu(w->tbRptEx, "Format"), QStringList{QStringLiteral("AutoWrap=文本自动换行")});
    EXPECT_EQ(dsnMenu(w->tbToolBarEx, "Common").size(), 13);
    EXPECT_EQ(dsnMenu(w->tbToolBarEx, "Func"),
              QStringList({"OnFunctionList=公式向导", "SumVert=纵向求和", "FieldPageCount=设置分页小计", "PAGE=设置打印页码",
                           "Now=设置打印时间"}));
    // No line style is chosen at first, so the tests that draw borders pick one beforehand.
    EXPECT_EQ(w->cmbLineStyle->currentIndex(), -1);
    EXPECT_EQ(w->cmbLineStyle->count(), 7);
    EXPECT_EQ(w->cmbFontName->toolTip(), QStringLiteral("字体"));
    EXPECT_EQ(w->cmbFontSize->toolTip(), QStringLiteral("字号"));
    EXPECT_EQ(w->chkMainSub->text(), QStringLiteral("是否为主从"));
    EXPECT_FALSE(w->tbToolBarEx->isHidden());
    // Index 0 is the preview tab, where the designer's toolbars must be hidden.
    w->tabRpt->setCurrentIndex(0);
    EXPECT_TRUE(w->tbToolBarEx->isHidden());
    EXPECT_TRUE(w->tbToolBar->isHidden());
}

TEST_P(PreviewDesign, FormatCommandsTheCellNotificationAndTheTopmostState) {
    auto w = Open(path);
    ReportControl& rc = w->ExcelRpt;
    EXPECT_TRUE(w->IsTopmost());
    // Commands without an action change nothing.
    const QByteArray before = rc.SaveToBuffer();
    // ClearCellBorder and DrawLine are pressed here as plain buttons, which must do nothing; only
    // their menu entries, used further down, change borders.
    for (const char* k : {"New", "Cut", "Copy", "Paste", "ClearCellBorder", "DrawLine"}) Tool(*w, k);
    Cell(*w, "Format");
    Menu(w->tbRptEx, "Format", 1);
    // Comparing the whole serialised sheet catches a change in any saved part, not just in the
    // cells a test would think to check.
    EXPECT_EQ(rc.SaveToBuffer(), before);
    EXPECT_TRUE(dsnBoxes().isEmpty());
    EXPECT_TRUE(w->IsTopmost());

    // The arguments are top row, left column, bottom row, right column, counted from 1, so this is
    // A2:B3. The checks look at opposite corners to show that the whole range is formatted.
    w->SelectRange(2, 1, 3, 2);
    Tool(*w, "Bold");
    EXPECT_TRUE(rc.Cell(3, 2)->Style.Bold);
    EXPECT_TRUE(Pressed(w->tbToolBar, "Bold"));
    Tool(*w, "Bold");
    EXPECT_FALSE(rc.Cell(2, 1)->Style.Bold);
    EXPECT_FALSE(Pressed(w->tbToolBar, "Bold"));
    Tool(*w, "Italic");
    Tool(*w, "Horz Right");
    Tool(*w, "Vert Bottom");
    EXPECT_EQ(rc.Cell(3, 2)->Style.HAlign, 3);
    EXPECT_EQ(rc.Cell(3, 2)->Style.VAlign, 2);
    // The alignment buttons of one direction exclude each other: choosing centre must release
    // right.
    Tool(*w, "Horz Center");
    EXPECT_TRUE(Pressed(w->tbToolBar, "Horz Center"));
    EXPECT_FALSE(Pressed(w->tbToolBar, "Horz Right"));
    // Borders: the line box's style, a kind from the menu (its position less one); clearing by kind.
    w->cmbLineStyle->setCurrentIndex(2);
    // An outer frame touches only outward edges. A2 gets its top and B3 its right edge, while A2's
    // right edge lies inside the range and keeps -1, meaning no line.
    Menu(w->tbToolBar, "DrawLine", 2); // outer frame
    EXPECT_EQ(rc.Cell(2, 1)->Style.Top.Style, 2);
    EXPECT_EQ(rc.Cell(3, 2)->Style.Right.Style, 2);
    EXPECT_EQ(rc.Cell(2, 1)->Style.Right.Style, -1);
    // The inner vertical line is A2's right edge; its bottom edge, an inner horizontal one, stays
    // at -1.
    Menu(w->tbToolBar, "DrawLine", 11); // inner vertical
    EXPECT_EQ(rc.Cell(2, 1)->Style.Right.Style, 2);
    EXPECT_EQ(rc.Cell(2, 1)->Style.Bottom.Style, -1);
    // Clearing the outer frame removes A2's top line but must leave the inner vertical line drawn
    // just before.
    Menu(w->tbToolBar, "ClearCellBorder", 2);
    EXPECT_EQ(rc.Cell(2, 1)->Style.Top.Style, -1);
    EXPECT_EQ(rc.Cell(2, 1)->Style.Right.Style, 2);
    // Font boxes: a chosen size is its item data / 4, a typed one its leading number.
    w->cmbFontSize->setCurrentIndex(w->cmbFontSize->findText(QStringLiteral("五号")));
    // The handler is called directly, standing in for a pick by the user. For 五号 the item data is
    // 42, and 42 / 4 gives 10.5 points.
    w->cmbFontSize_Click();
    EXPECT_FLOAT_EQ(float(rc.Cell(2, 1)->Style.FontSize), 10.5f);
    w->cmbFontSize->setEditText(QStringLiteral("15磅"));
    w->cmbFontSize_Click();
    EXPECT_FLOAT_EQ(float(rc.Cell(3, 2)->Style.FontSize), 15.f);
    w->cmbFontName->setCurrentIndex(0);
    w->cmbFontName_Click();
    EXPECT_EQ(rc.Cell(3, 2)->Style.FontName, w->cmbFontName->itemText(0));

    // The notification mirrors the current cell; in the preview tab it changes nothing.
    rc.SetFixedRows(2);
    // Cleared first, so that the check below shows that moving the current cell is enough to set
    // it.
    w->mbDesignEdited = false;
    // The table widget counts from 0 and ReportControl from 1, so this is cell (7, 7), outside the
    // formatted range. The toolbar must fall back to the defaults: centred vertically, size 9.
    w->sheetRpt->setCurrentCell(6, 6);
    EXPECT_FALSE(Pressed(w->tbToolBar, "Italic"));
    EXPECT_FALSE(Pressed(w->tbToolBar, "Horz Center"));
    EXPECT_TRUE(Pressed(w->tbToolBar, "Vert Center"));
    // The button shows whether the sheet has fixed rows, not whether the current cell is in one:
    // it is pressed on row 7 with two rows fixed.
    EXPECT_TRUE(Pressed(w->tbRptEx, "SetRowLabel"));
    EXPECT_EQ(w->cmbFontSize->currentText(), QStringLiteral("9"));
    // A cell without a family of its own does not show the one chosen for the cell before.
    EXPECT_EQ(w->cmbFontName->currentText(),
              w->cmbFontName->findText(QStringLiteral("宋体")) >= 0 ? QStringLiteral("宋体") : QString());
    EXPECT_TRUE(w->mbDesignEdited);
    // This is cell (3, 2), the far corner of the range formatted above, so its italic, centre,
    // bottom and size 15 must come back.
    w->sheetRpt->setCurrentCell(2, 1);
    EXPECT_TRUE(Pressed(w->tbToolBar, "Italic"));
    EXPECT_TRUE(Pressed(w->tbToolBar, "Horz Center"));
    EXPECT_TRUE(Pressed(w->tbToolBar, "Vert Bottom"));
    EXPECT_EQ(w->cmbFontSize->currentText(), QStringLiteral("15"));
    rc.SetAutoWrap(true);
    w->RefreshDesignToolbar();
    EXPECT_TRUE(Pressed(w->tbToolBar, "AutoWrap"));
    // The context menu's last item has to show the same wrap state as the toolbar button.
    EXPECT_TRUE(rc.MenuItems().back().Checked);
    EXPECT_EQ(rc.MenuItems().back().Caption, QStringLiteral("设置文字自动换行"));
    EXPECT_EQ(rc.MenuItems().size(), 10u);
    // Has a No ready should the window ask about the unsaved edits when the design tab is left.
    MsgBoxSeam::Script({QStringLiteral("No")});
    w->tabRpt->setCurrentIndex(0);
    // Reset after the tab change, so that only the refresh on the next line could set it again.
    w->mbDesignEdited = false;
    w->RefreshDesignToolbar();
    EXPECT_FALSE(w->mbDesignEdited);
}

// Clicked as a user clicks it, a merged cell (the title, A1:D1) takes a font chosen on its first cell,
// where it is drawn; Delete and Backspace clear the selected cells' texts.
TEST_P(PreviewDesign, AMergedCellTakesItsFormatAndDeleteClearsTheSelection) {
    {
        // The merge is saved into the template before the window opens, so the window meets it as
        // loaded from a file.
        ReportControl t;
        ASSERT_TRUE(t.OpenFile(path));
        t.MergeCells(1, 1, 1, 4);
        ASSERT_TRUE(t.SaveFile(path));
    }
    auto w = Open(path);
    ReportControl& rc = w->ExcelRpt;
    QTableWidget* sheet = w->sheetRpt;
    // The click goes by position. For a merged cell visualRect covers the whole span, so click(1,
    // 1) lands in the middle of A1:D1 instead of in column A, as a real click on the title would.
    auto click = [&](int r, int c) {
        const QPoint at = sheet->visualRect(sheet->model()->index(r - 1, c - 1)).center();
        // Both events are needed for a full click; the release reports no button as still held.
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(t, at, sheet->viewport()->mapToGlobal(at), Qt::LeftButton,
                          t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            // sendEvent returns only after the event is handled, so the selection has changed by
            // the time the next line runs.
            QApplication::sendEvent(sheet->viewport(), &e);
        }
    };
    // Keys go to the table itself, whereas the mouse events above go to its viewport.
    auto key = [&](Qt::Key k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(sheet, &e);
    };
    click(1, 1);
    // The test picks the font at index 1, so it cannot go on with fewer than two.
    ASSERT_GT(w->cmbFontName->count(), 1);
    w->cmbFontName->setCurrentIndex(1);
    w->cmbFontName_Click();
    EXPECT_EQ(rc.Cell(1, 1)->Style.FontName, w->cmbFontName->itemText(1));
    key(Qt::Key_Delete);
    EXPECT_EQ(rc.Cell(1, 1)->Text, QString());
    EXPECT_EQ(rc.Cell(3, 1)->Text, QStringLiteral("@Code")) << "only the selection";
    click(3, 1);
    key(Qt::Key_Backspace);
    EXPECT_EQ(rc.Cell(3, 1)->Text, QString());
    EXPECT_TRUE(w->mbDesignEdited);
}

TEST_P(PreviewDesign, SaveKeepsTheBufferSaveAsKeepsTheFile) {
    auto w = Open(path);
    w->sheetRpt->setCurrentCell(1, 1);
    // Replacing the item stands in for typing into the cell. Index (1, 1) is B2, read back below
    // as cell (2, 2); the table takes ownership of the item.
    w->sheetRpt->setItem(1, 1, new QTableWidgetItem(QStringLiteral("改")));
    Tool(*w, "Save");
    EXPECT_EQ(dsnBoxes(), QStringList{QStringLiteral("msgbox|Information|保存文件【") + path + QStringLiteral("】成功！")});
    EXPECT_FALSE(w->mbDesignEdited);
    // A separate control reads the file from disk, which proves the save without relying on the
    // window's own state.
    ReportControl back;
    ASSERT_TRUE(back.OpenFile(path));
    EXPECT_EQ(back.GetCellText(2, 2), QStringLiteral("改"));
    // Save refreshes mvRptBuf to the sheet as written; SaveAs below must not.
    EXPECT_EQ(w->mvRptBuf, w->ExcelRpt.SaveToBuffer());

    // SaveAs: cancelled nothing; offered beside the template; done, the file written named in the
    // message, the window going on with its own template, the buffer kept.
    const QByteArray kept = w->mvRptBuf;
    w->sheetRpt->setItem(1, 2, new QTableWidgetItem(QStringLiteral("另")));
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("Cancel")});
    Tool(*w, "SaveAs");
    // A single entry means the cancelled dialog was followed by no success message.
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].kind, QStringLiteral("save"));
    EXPECT_EQ(MsgBoxSeam::Log()[0].title, QStringLiteral("另存为..."));
    EXPECT_EQ(QFileInfo(MsgBoxSeam::Log()[0].text).absolutePath(), QFileInfo(path).absolutePath());
    const QString other = tmp.filePath(QStringLiteral("另存.tab"));
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({other});
    Tool(*w, "SaveAs");
    EXPECT_EQ(dsnBoxes().last(), QStringLiteral("msgbox|Information|另存为文件【") + other + QStringLiteral("】成功！"));
    // Saving a copy leaves the window on its own template, which still counts as modified because
    // the new text in C2 has not reached that file yet.
    EXPECT_EQ(w->mstrFileName, path);
    EXPECT_EQ(w->mvRptBuf, kept);
    EXPECT_TRUE(w->ExcelRpt.Modified());
    ASSERT_TRUE(back.OpenFile(other));
    EXPECT_EQ(back.GetCellText(2, 3), QStringLiteral("另"));
    MsgBoxSeam::ClearLog();
    // A plain Save now writes C2 into the original template, confirming that SaveAs had not moved
    // the window to the copy.
    Tool(*w, "Save");
    ASSERT_TRUE(back.OpenFile(path));
    EXPECT_EQ(back.GetCellText(2, 3), QStringLiteral("另"));

    // A sheet never saved ("表格…"): the control's own save dialog and no message.
    w->mstrFileName = QStringLiteral("表格1");
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("Cancel")});
    Tool(*w, "Save");
    // One entry only: the save dialog itself, with no message after Cancel.
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].kind, QStringLiteral("save"));
    EXPECT_TRUE(w->IsTopmost());
}

// A spreadsheet template is never overwritten with the designer's own format: Save asks for a .tab beside
// it (Cancel writes nothing) and the window goes on with that file.
TEST_P(PreviewDesign, ASpreadsheetTemplateIsSavedAsATabBesideIt) {
    // The sheet is built with indexes from 0, so the field stands in A2, the cell edited below.
    office::Workbook book;
    office::Sheet s;
    s.name = QStringLiteral("Sheet1");
    s.setValue(0, 0, QStringLiteral("清单"));
    s.setValue(1, 0, QStringLiteral("@Code"));
    book.sheets.append(s);
    const QString xlsx = tmp.filePath(QStringLiteral("清单.xlsx"));
    ASSERT_TRUE(book.SaveXlsx(xlsx));
    auto bytes = [](const QString& f) {
        QFile file(f);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Taken before the window opens, so that opening is covered by the comparison as well as
    // saving.
    const QByteArray original = bytes(xlsx);
    auto w = Open(xlsx);
    ASSERT_EQ(w->mstrFileName, xlsx);
    w->sheetRpt->setCurrentCell(1, 0);
    w->sheetRpt->setItem(1, 0, new QTableWidgetItem(QStringLiteral("改")));

    // After Cancel the file name stays and the edit mark stays set, so the user's change still
    // counts as unsaved.
    MsgBoxSeam::Script({QStringLiteral("Cancel")});
    Tool(*w, "Save");
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].kind, QStringLiteral("save"));
    EXPECT_EQ(bytes(xlsx), original);
    EXPECT_EQ(w->mstrFileName, xlsx);
    EXPECT_TRUE(w->mbDesignEdited);

    const QString tab = tmp.filePath(QStringLiteral("清单.tab"));
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({tab});
    Tool(*w, "Save");
    EXPECT_EQ(bytes(xlsx), original);
    // Unlike SaveAs, this save moves the window to the new file, so that later saves go to the
    // .tab.
    EXPECT_EQ(w->mstrFileName, tab);
    EXPECT_EQ(dsnBoxes().last(), QStringLiteral("msgbox|Information|保存文件【") + tab + QStringLiteral("】成功！"));
    ReportControl back;
    ASSERT_TRUE(back.OpenFile(tab));
    EXPECT_EQ(back.GetCellText(2, 1), QStringLiteral("改"));
    EXPECT_EQ(w->mvRptBuf, w->ExcelRpt.SaveToBuffer());
}

TEST_P(PreviewDesign, PromptsFixedRowsFormulasAndTheMainDetailWarning) {
    auto w = Open(path);
    ReportControl& rc = w->ExcelRpt;
    // The prompts: a number is stored, nothing or Cancel keeps the value, "abc" is logged; the default is
    // the current value; the third toolbar leaves the window not topmost.
    MsgBoxSeam::Script({QStringLiteral("2.6"), QString(), QStringLiteral("Cancel"), QStringLiteral("abc"), QStringLiteral("70000"),
                        QStringLiteral("5")});
    // The six scripted answers are used up one per prompt, in order. The first, 2.6, is rounded
    // and stored as 3.
    ExMenu(*w, "SetPageFooterRows");
    EXPECT_EQ(rc.GetFooterRows(), 3);
    EXPECT_FALSE(w->IsTopmost());
    ExMenu(*w, "SetPageFooterRows");
    ExMenu(*w, "SetPageFooterRows");
    EXPECT_EQ(rc.GetFooterRows(), 3);
    // The log's length is noted first so that only lines added by the next two commands are
    // counted.
    const qint64 logged = QFile(ErrLogPath()).size();
    ExMenu(*w, "SetPagePreFooterRows");
    // 70000 is a number but is refused just like "abc": the value stays 0 and a line goes to the
    // log.
    ExMenu(*w, "SetOnePrintPageDetailZoneRows");
    EXPECT_EQ(rc.GetPreFooterRows(), 0);
    EXPECT_EQ(rc.GetPageRows(), 0);
    QFile log(ErrLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    log.seek(std::max<qint64>(0, logged));
    const QString lines = QString::fromUtf8(log.readAll());
    EXPECT_EQ(lines.count(QStringLiteral("tbToolBarEx_ButtonMenuClick")), 2) << lines.toStdString();
    ExMenu(*w, "SetMinRows");
    // The minimum row count is kept in the user value of cell (1, 2), and the main/detail mark in
    // that of (1, 1), so both are saved with the template.
    EXPECT_EQ(rc.GetCellUserValue(1, 2), 5);
    const QList<MsgBoxSeam::Shown> shown = MsgBoxSeam::Log();
    // Six prompts and nothing else: the rejected answers are only logged, and opening the template
    // showed no box.
    ASSERT_EQ(shown.size(), 6);
    EXPECT_EQ(shown[0].title, QStringLiteral("设置打印页脚行数"));
    EXPECT_EQ(shown[0].text, QStringLiteral("说明：页脚的行从报表最后一行向上算起。   如:报表共有20行,设置页脚行数是2行,则属于页脚的是第19,20行。"
                                            "                 请输入设置为打印页脚行数："));
    EXPECT_TRUE(shown[3].text.contains(QStringLiteral("开始。 如:")));
    EXPECT_TRUE(shown[3].text.contains(QStringLiteral("第17,18行。         请输入")));
    EXPECT_EQ(shown[5].title, QStringLiteral("每页最少打印记录数"));

    // Fixed header rows: fixed up to the current row, removed by the second click, refused over a merge.
    MsgBoxSeam::ClearLog();
    w->SelectRange(2, 1, 2, 1);
    Cell(*w, "SetRowLabel");
    EXPECT_EQ(rc.GetFixedRows(), 2);
    EXPECT_TRUE(Pressed(w->tbRptEx, "SetRowLabel"));
    Cell(*w, "SetRowLabel");
    EXPECT_EQ(rc.GetFixedRows(), 0);
    EXPECT_FALSE(Pressed(w->tbRptEx, "SetRowLabel"));
    rc.MergeCells(2, 3, 1, 2);
    w->SelectRange(3, 1, 3, 1);
    // A refused click must leave both the count at 0 and the button released, so the toolbar does
    // not claim fixed rows that are not there.
    Cell(*w, "SetRowLabel");
    EXPECT_EQ(rc.GetFixedRows(), 0);
    EXPECT_FALSE(Pressed(w->tbRptEx, "SetRowLabel"));
    // Two boxes for three clicks: removing the fixed rows is silent.
    EXPECT_EQ(dsnBoxes(), (QStringList{QStringLiteral("msgbox|Information|已经成功设置将前【2】行固定行表头！"),
                                       QStringLiteral("msgbox|Critical|设置固定表头失败，不能选择具有组合行的单元设置,请选择没有组合行的行设置！")}));

    // Formulas: the column sum below (two letters past Z), page numbers and time into the first cell.
    MsgBoxSeam::ClearLog();
    // The formula goes one row below the first selected row, into C6, although the selection runs
    // to D6. The last test shows this form, with end row 0, adding up the filled records.
    w->SelectRange(5, 3, 6, 4);
    ExMenu(*w, "SumVert");
    EXPECT_EQ(rc.GetCellText(6, 3), QStringLiteral("=Sum(C5:C0)"));
    // Column 28 is 26 + 2, hence AB.
    w->SelectRange(5, 28, 5, 28);
    ExMenu(*w, "SumVert");
    EXPECT_EQ(rc.GetCellText(6, 28), QStringLiteral("=Sum(AB5:AB0)"));
    w->SelectRange(7, 2, 8, 3);
    ExMenu(*w, "PAGE");
    // The cell keeps the formula as text, while ShownText gives its result, here page 1 of 1.
    EXPECT_EQ(rc.GetCellText(7, 2), QStringLiteral("=\"第\"&Page()&\"页  共\"& MaxPage()&\"页\""));
    EXPECT_EQ(rc.ShownText(7, 2), QStringLiteral("第1页  共1页"));
    EXPECT_TRUE(dsnBoxes().isEmpty());
    ExMenu(*w, "Now");
    EXPECT_EQ(rc.GetCellText(7, 2), QStringLiteral("=Now()"));
    ExMenu(*w, "FieldPageCount");
    EXPECT_EQ(rc.GetCellText(7, 2), QStringLiteral("=FieldPageCount(\"@SumP\",0)"));
    EXPECT_EQ(dsnBoxes(), QStringList{QStringLiteral("msgbox|Exclamation|已经成功设置缺省对SumP字段做分页小计，如果要对其他字段做分页小计，请修改SumP")});

    // The main/detail mark: no warning while the window opened the template, one on every later click.
    MsgBoxSeam::ClearLog();
    // Two clicks give two warnings and bring the mark back to where it began, hence the 0 below.
    w->chkMainSub->click();
    w->chkMainSub->click();
    EXPECT_EQ(MsgBoxSeam::Log().size(), 2);
    EXPECT_EQ(MsgBoxSeam::Log()[0].icon, QStringLiteral("Exclamation"));
    EXPECT_EQ(rc.GetCellUserValue(1, 1), 0);
}

TEST_P(PreviewDesign, CellToolbarFinanceCellsAndTheWindowsDialogs) {
    auto w = Open(path);
    ReportControl& rc = w->ExcelRpt;
    w->SelectRange(4, 1, 5, 2);
    Cell(*w, "cell combination");
    EXPECT_EQ(rc.MergeOf(5, 2), (RptRange{4, 1, 5, 2}));
    // The span must reach the visible table too; index (3, 0) is A4.
    EXPECT_EQ(w->sheetRpt->rowSpan(3, 0), 2);
    Cell(*w, "cell uncombination");
    // For a cell that is not merged, MergeOf returns that cell alone as the range.
    EXPECT_EQ(rc.MergeOf(5, 2), (RptRange{5, 2, 5, 2}));
    w->SelectRange(3, 1, 3, 1);
    // The new row goes in at the current row, pushing @Code from row 3 to 4. The new column
    // likewise pushes it from A to B, and the two deletions bring it back to A3.
    Cell(*w, "insert row");
    EXPECT_EQ(rc.GetRows(), 9);
    EXPECT_EQ(rc.GetCellText(4, 1), QStringLiteral("@Code"));
    Cell(*w, "insert col");
    EXPECT_EQ(rc.GetCols(), 31);
    EXPECT_EQ(rc.GetCellText(4, 2), QStringLiteral("@Code"));
    Cell(*w, "DeleteCol");
    Cell(*w, "DeleteRow");
    EXPECT_EQ(rc.GetCellText(3, 1), QStringLiteral("@Code"));
    // Sum mode 3: a sum of each selected column below the selection.
    rc.SetCellText(5, 2, QStringLiteral("4"));
    rc.SetCellText(6, 2, QStringLiteral("6"));
    // The selection B5:C6 puts its sums in row 7, in both columns even though column C is empty.
    // B7 shows 4 + 6 = 10.
    w->SelectRange(5, 2, 6, 3);
    Cell(*w, "Sum");
    EXPECT_EQ(rc.GetCellText(7, 2), QStringLiteral("=Sum(B5:B6)"));
    EXPECT_EQ(rc.GetCellText(7, 3), QStringLiteral("=Sum(C5:C6)"));
    EXPECT_EQ(rc.ShownText(7, 2), QStringLiteral("10"));
    // Colours through the seam; finance and picture cells from the third toolbar.
    MsgBoxSeam::Script({QStringLiteral("#ff0000")});
    Cell(*w, "text color");
    EXPECT_EQ(rc.Cell(6, 3)->Style.ForeColor, 0xff0000);
    ExMenu(*w, "SetCellFinanceType");
    EXPECT_EQ(rc.Cell(6, 3)->Style.Finance, 2);
    ExMenu(*w, "SetCellNormalType");
    EXPECT_EQ(rc.Cell(5, 2)->Style.Finance, 0);
    ExMenu(*w, "SetAutoImg");
    // The picture setting is a number in the cell's user value, so the style checks above would
    // not see it.
    EXPECT_EQ(rc.GetCellUserValue(6, 3), 1005);
    Cell(*w, "ClearCell");
    EXPECT_EQ(rc.GetCellText(5, 2), QString());

    // The window's own dialogs go through the hook; Cancel changes nothing.
    const QByteArray before = rc.SaveToBuffer();
    // No answer is set yet, so the hook rejects all six dialogs; their recorded names also prove
    // that each command opened its own.
    Tool(*w, "PrintPaperSet");
    Tool(*w, "PrintSet");
    Tool(*w, "Line Style");
    Tool(*w, "SlashLine");
    Cell(*w, "function");
    Cell(*w, "databasewizard");
    EXPECT_EQ(dialogs, QStringList({"dlgPageSetup", "dlgPrintSet", "dlgLineStyle", "dlgSlashLine", "dlgFunctionList", "dlgDataWizard"}));
    EXPECT_EQ(rc.SaveToBuffer(), before);

    // The data wizard: a table's fields ticked go in as "@Field" from the current cell; the query is kept.
    answer = [](QDialog* d) {
        auto* table = d->findChild<QComboBox*>(QStringLiteral("cmbTable"));
        // The match ignores case because the spelling of the table name may differ between the
        // engines. If the table is missing the dialog is rejected, and the checks below fail.
        const int i = table->findText(QStringLiteral("equip"), Qt::MatchFixedString);
        if (i < 0) return int(QDialog::Rejected);
        table->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so it
        // is sent by hand.
        emit table->activated(i);
        // The field list is filled by this button and must be read after the click.
        d->findChild<QPushButton*>(QStringLiteral("cmdFields"))->click();
        auto* fields = d->findChild<QListWidget*>(QStringLiteral("lstFields"));
        for (int k = 0; k < fields->count(); ++k)
            if (fields->item(k)->text().compare(QStringLiteral("Name"), Qt::CaseInsensitive) == 0 ||
                fields->item(k)->text().compare(QStringLiteral("Price"), Qt::CaseInsensitive) == 0)
                fields->item(k)->setCheckState(Qt::Checked);
        return int(QDialog::Accepted);
    };
    // The ticked fields run to the right from the current cell: Name into B3 and Price into C3.
    w->SelectRange(3, 2, 3, 2);
    w->RunMenuCommand(QStringLiteral("ChinaExcel..OnStatWizard"));
    EXPECT_EQ(rc.GetDataQuery().toLower(), QStringLiteral("select * from equip"));
    EXPECT_EQ(rc.GetCellUserText(1, 1), QStringLiteral("1001"));
    EXPECT_EQ(rc.GetCellText(3, 2).toLower(), QStringLiteral("@name"));
    EXPECT_EQ(rc.GetCellText(3, 3).toLower(), QStringLiteral("@price"));
    // The function list puts the chosen function into the current cell.
    answer = [](QDialog* d) {
        // Row 3 is the fourth entry, which inserts Now().
        d->findChild<QListWidget*>(QStringLiteral("lstFunction"))->setCurrentRow(3);
        return int(QDialog::Accepted);
    };
    w->SelectRange(8, 1, 8, 1);
    Cell(*w, "function");
    EXPECT_EQ(rc.GetCellText(8, 1), QStringLiteral("=Now()"));
}

// Done means: a document template designed from an empty sheet through the toolbars, saved, previewed filled.
TEST_P(PreviewDesign, ADocumentDesignedFromAnEmptySheetIsSavedAndPreviewedFilled) {
    const QString file = tmp.filePath(QStringLiteral("空白.tab"));
    ReportControl empty;
    empty.NewSheet(6, 3);
    ASSERT_TRUE(empty.SaveFile(file));
    auto w = Open(file);
    QTableWidget* sh = w->sheetRpt;
    // Takes positions counted from 1 like ReportControl and converts them for the table widget.
    // The cell is made current first, as it would be when a user types.
    auto type = [&](int r, int c, const QString& t) {
        sh->setCurrentCell(r - 1, c - 1);
        sh->setItem(r - 1, c - 1, new QTableWidgetItem(t));
    };
    type(1, 1, QStringLiteral("设备清单"));
    // The title is merged before it is formatted, and Bold must still reach the covered cells: the
    // saved file is checked at (1, 2), not only at A1.
    w->SelectRange(1, 1, 1, 3);
    Cell(*w, "cell combination");
    Tool(*w, "Bold");
    Tool(*w, "Horz Center");
    type(2, 1, QStringLiteral("编号"));
    type(2, 2, QStringLiteral("名称"));
    type(2, 3, QStringLiteral("价格"));
    type(3, 1, QStringLiteral("@Code"));
    type(3, 2, QStringLiteral("@Name"));
    type(3, 3, QStringLiteral("@Price"));
    type(4, 2, QStringLiteral("合计"));
    w->SelectRange(2, 1, 4, 3);
    w->cmbLineStyle->setCurrentIndex(0);
    Menu(w->tbToolBar, "DrawLine", 1);
    // Starting from @Price in C3, the sum lands in C4, beside 合计.
    w->SelectRange(3, 3, 3, 3);
    ExMenu(*w, "SumVert");
    w->SelectRange(6, 2, 6, 2);
    ExMenu(*w, "PAGE");
    // The answers are 1 footer row, which makes row 6 with the page line the footer, and at least
    // 4 records a page.
    MsgBoxSeam::Script({QStringLiteral("1"), QStringLiteral("4")});
    ExMenu(*w, "SetPageFooterRows");
    ExMenu(*w, "SetMinRows");
    w->SelectRange(2, 1, 2, 1);
    Cell(*w, "SetRowLabel");
    // Drops the two prompts and the fixed row message, so the count after Save covers the save
    // message alone.
    MsgBoxSeam::ClearLog();
    Tool(*w, "Save");
    EXPECT_EQ(MsgBoxSeam::Log().size(), 1);

    // Previewed: the band filled, the column total and the page line in the footer, borders kept.
    w->tabRpt->setCurrentIndex(0);
    ReportControl& rc = w->ExcelRpt;
    // The three records take rows 3 to 5 and push the total from row 4 to row 6, where 100 + 20.5
    // + 7 shows as 127.5.
    EXPECT_EQ(rc.ShownText(3, 1), QStringLiteral("A001"));
    EXPECT_EQ(rc.ShownText(5, 2), QStringLiteral("钻床"));
    EXPECT_EQ(rc.ShownText(6, 3), QStringLiteral("127.5"));
    // Read from the last row because filling the band moves the footer down from its designed row
    // 6.
    EXPECT_EQ(rc.ShownText(rc.GetRows(), 2), QStringLiteral("第1页  共1页"));
    // Row 4 is a filled record, so its line style 0, rather than -1 for none, shows that the
    // band's borders were repeated.
    EXPECT_EQ(rc.Cell(4, 2)->Style.Left.Style, 0);
    EXPECT_EQ(rc.GetFooterRows(), 1);
    EXPECT_EQ(rc.GetFixedRows(), 2);
    ReportControl saved;
    // The file is opened apart from the window, since that one now holds the filled report and not
    // the template.
    ASSERT_TRUE(saved.OpenFile(file));
    EXPECT_EQ(saved.GetCellUserValue(1, 2), 4);
    EXPECT_TRUE(saved.Cell(1, 2)->Style.Bold);
    EXPECT_EQ(saved.MergeOf(1, 3), (RptRange{1, 1, 1, 3}));
}

// Instantiates the fixture for the database engines; tests written with TEST_P need this in order
// to run.
DB_ENGINES(PreviewDesign);
