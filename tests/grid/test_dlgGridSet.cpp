// The grid settings editor and the property-tab settings dialog on the shipped system database and an
// account set of each engine: what they show, what they write and when, and the custom columns.
#include <gtest/gtest.h>

#include <QApplication>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include "app/AcctTest.h"
#include "app/AppGlobals.h"
#include "grid/GridSeams.h"
#include "grid/GridSetWrites.h"
#include "grid/PropSetOwner.h"
#include "grid/dlgGridSet.h"
#include "grid/dlgPropSet.h"
#include "grid/mdlGridEx.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridView.h"
#include "settings/mdlReg.h"
#include "support/LanguageFile.h"
#include "support/TestEnv.h"
#include "util/vb.h"

namespace {

// Fixture for both dialogs: the account database comes from AcctTest, and a system database is
// built anew from the schema folder for each test. Two aliases of this class give each dialog a
// test suite of its own.
class LayoutEditorTest : public AcctTest {
protected:
    TempHome home;
    // Must stand before cfgEnv, whose initialiser takes this folder's path; members are
    // initialised in the order they are declared.
    QTemporaryDir cfg;
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    std::shared_ptr<clsDbAdo> sys = std::make_shared<clsDbAdo>();
    // The rights lambda reads this at each call, so a test can change it after SetUp.
    bool admin = true;

    void SetUp() override {
        AcctTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it has
        // to be asked for here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        UseIniFile(home.File(QStringLiteral("Config.ini")));
        sys->DBType = 0;
        sys->DBSource = home.File(QStringLiteral("wqcfg.sys"));
        ASSERT_TRUE(sys->CreateDB());
        QString err;
        ASSERT_TRUE(ApplySchemaFolder(*sys, QStringLiteral(LANXU_SOURCE_DIR "/data/sys"), &err)) << err.toStdString();
        gDbSys = sys;
        SoftID = 5;
        StrGridListIndex = QStringLiteral("0,5");
        DBSysVer = 2;
        // Comes after gDbSys and the other globals are set, so that the dictionary is filled from
        // this test's database and holds nothing from the test before.
        GridDispDict().clear();
        InitGridDispFromDB();
        GridSeams::IsOperDenied = [this](long msgId, long) { return !admin && (msgId == 1073 || msgId == 1249); };
        // Starts with no prepared answers and an empty log, so Boxes() counts only what the test
        // itself brings up.
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
    }
    void TearDown() override {
        // The lambda captured this fixture, so it must be gone before the fixture is destroyed.
        GridSeams::IsOperDenied = ::IsOperDenied;
        gDbSys.reset();
        GridDispDict().clear();
        AcctTest::TearDown();
    }
    // Returns an invalid QVariant when the query fails or finds no row; converted to a number,
    // that reads as 0.
    QVariant SysScalar(const QString& sql) {
        RecordsetPtr rs = sys->OpenRs(sql);
        return rs && !rs->Eof() ? rs->Fields(0) : QVariant();
    }
    // "Key=Caption" of the grid type's GridDisp rows in OrderNo order.
    QStringList Stored(long type) {
        QStringList out;
        // ID settles the order of rows that share an OrderNo.
        RecordsetPtr rs = sys->OpenRs(QStringLiteral("Select * From GridDisp Where GridType=%1 Order By OrderNo, ID").arg(type));
        for (; rs && !rs->Eof(); rs->MoveNext())
            out << CStr(rs->Fields("Key")) + "=" + CStr(rs->Fields("Caption"));
        return out;
    }
    // Data rows count from 1 in these tests: with one header row, n = 2 is grid row 1 + 2 - 1 = 2.
    static int DataRow(GridModel* g, int n) { return g->FixedRows() + n - 1; }
    // Takes the steps a user takes: go to the cell, open the editor, commit the text. Returns
    // false when opening or committing is refused; after a refused commit the edit is cancelled,
    // so the grid is not left in editing.
    static bool Edit(GridModel* g, int n, const char* key, const QString& text) {
        g->MoveTo(DataRow(g, n), g->ColIndex(QLatin1String(key)));
        if (!g->EditCell()) return false;
        if (g->CommitEdit(text)) return true;
        g->CancelEdit();
        return false;
    }
    static QString Cell(GridModel* g, int n, const char* key) {
        return g->TextMatrix(DataRow(g, n), g->ColIndex(QLatin1String(key)));
    }
    // Reading empties the log, so each call returns the boxes shown since the call before.
    QStringList Boxes() {
        QStringList out;
        for (const auto& b : MsgBoxSeam::Log()) out << b.text;
        MsgBoxSeam::ClearLog();
        return out;
    }
};

using GridSetTest = LayoutEditorTest;

// The layout is the installation's: without the open right of 显示隐藏列 (1142) the editor does not open,
// and an editor open when the right is taken writes nothing: no move, added or deleted column, no save.
TEST_P(GridSetTest, LayoutWritesNeedTheirRight) {
    // Captured by reference: setting it also changes the answer an editor that is already open
    // gets.
    bool layoutRight = false;
    GridSeams::IsOperDenied = [&](long msgId, long oper) { return msgId == 1142 && oper == 1 && !layoutRight; };
    // Asks for the right before it creates a window: no dialog comes back, and one box tells the
    // user.
    EXPECT_EQ(dlgGridSet::ShowFor(nullptr, nullptr, 110, 1), nullptr);
    ASSERT_EQ(Boxes().size(), 1);
    {
        dlgGridSet refused; // opened by a caller that did not ask first
        refused.Init(nullptr, 110, 0);
        refused.Form_Load();
        EXPECT_EQ(Boxes().size(), 1);
        bool cancel = false;
        // Even in an editor opened without the right, a cell edit is stopped at its start.
        refused.grdCols_BeforeEdit(1, 2, cancel);
        EXPECT_TRUE(cancel);
    }

    layoutRight = true;
    const QStringList before = Stored(110);
    const QVariant width = SysScalar(QStringLiteral("Select Width From GridDisp Where GridType=110 And [Key]='OccurTime'"));
    dlgGridSet dlg;
    dlg.Init(nullptr, 110, 0);
    dlg.Form_Load();
    EXPECT_TRUE(Boxes().isEmpty());
    GridModel* g = dlg.grid();
    // An unsaved width is pending from here on, so Apply and OK have something to write, and the
    // last check would see it in the table.
    ASSERT_TRUE(Edit(g, 2, "Width", QStringLiteral("4321")));
    layoutRight = false;
    for (const char* key : {"Down", "Bottom", "Up", "Top", "Add", "Delete", "Apply", "OK"}) {
        // Row 3 of 10 has rows above and below it, so none of the moves is idle because of its
        // position.
        g->SetRow(DataRow(g, 3));
        // Ready in case Delete asks its question. A single box for each button means that it was
        // refused and nothing further was asked.
        MsgBoxSeam::Script({"Yes"});
        dlg.tbrTop_ButtonClick(QString::fromLatin1(key));
        EXPECT_EQ(Boxes().size(), 1) << key;
        EXPECT_EQ(Stored(110), before) << key;
    }
    // The save called directly refuses too, so the protection does not depend on the toolbar.
    EXPECT_FALSE(dlg.SaveGridSetting());
    EXPECT_EQ(SysScalar(QStringLiteral("Select Width From GridDisp Where GridType=110 And [Key]='OccurTime'")), width);
}

TEST_P(GridSetTest, OpensOnTheGridTypeInColumnOrSortMode) {
    dlgGridSet dlg;
    dlg.Init(nullptr, 110, 0);
    dlg.Form_Load();
    GridModel* g = dlg.grid();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("列设置[系统日志][GridType=110]"));
    EXPECT_FALSE(dlg.cmbGrid->isEnabled());
    EXPECT_EQ(dlg.cmbGrid->currentText(), QStringLiteral("系统日志Sys_Log GridType=110"));
    EXPECT_TRUE(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
    ASSERT_EQ(g->Rows() - g->FixedRows(), 10);
    EXPECT_EQ(Cell(g, 2, "Key"), "OccurTime");
    EXPECT_EQ(Cell(g, 2, "Caption"), QStringLiteral("发生时间"));
    // The editor shows IsHidden the other way round: a stored 1 appears as IsShow False.
    EXPECT_EQ(Cell(g, 1, "IsShow"), "False"); // ID is hidden
    EXPECT_EQ(Cell(g, 2, "SQLFlag"), "True");
    // The cell holds a type number, and DisplayText gives the name the user sees for it.
    EXPECT_EQ(g->DisplayText(DataRow(g, 2), g->ColIndex("DataType")), QStringLiteral("日期型"));
    EXPECT_FALSE(g->ColHidden(g->ColIndex("Width")));
    EXPECT_TRUE(g->ColHidden(g->ColIndex("SqlNo")));
    EXPECT_TRUE(g->ColHidden(g->ColIndex("EditType")));
    EXPECT_EQ(dlg.TableName(), "Sys_Log");

    // The last argument of Init picks the mode: 0 shows the width and hides the sort fields, 1
    // hides the width and shows SortMode.
    dlgGridSet sortDlg;
    sortDlg.Init(nullptr, 110, 1);
    sortDlg.Form_Load();
    GridModel* s = sortDlg.grid();
    EXPECT_TRUE(s->ColHidden(s->ColIndex("Width")));
    EXPECT_FALSE(s->ColHidden(s->ColIndex("SortMode")));
    EXPECT_EQ(Cell(s, 2, "SortMode"), "Desc");
    EXPECT_EQ(Cell(s, 2, "SqlNo"), "1");
}

// At its first size the window shows more than four columns of the layout: the formula box beside its
// options takes their height, not the grid's.
TEST_P(GridSetTest, TheFirstSizeShowsMoreThanFourColumns) {
    dlgGridSet dlg;
    dlg.Init(nullptr, 110, 0);
    dlg.Form_Load();
    dlg.show();
    // The layout gets its real sizes only once the events of showing the window have run.
    QApplication::processEvents();
    GridModel* g = dlg.grid();
    ASSERT_EQ(g->Rows() - g->FixedRows(), 10);
    const QRect view = dlg.grdCols->viewport()->rect();
    // Counts rows that lie wholly inside the viewport; a row cut off at the bottom edge does not
    // count.
    int whole = 0;
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (view.contains(dlg.grdCols->CellRect(r, 1))) ++whole;
    EXPECT_GE(whole, 8) << "rows in sight: " << whole << ", grid " << view.height() << " px high";
    dlg.close();
}

// Left open beside the list, the editor stays above the other windows, but not above one opened meanwhile
// that waits for an answer (the toolbar's new card): that would lie beneath it while every click is refused.
TEST_P(GridSetTest, AWindowOpenedBesideTheEditorIsNotKeptBeneathIt) {
    QWidget main;
    main.show();
    dlgGridSet* dlg = dlgGridSet::ShowFor(&main, nullptr, 110, 0);
    ASSERT_TRUE(dlg);
    // Reads the flags of the native window, which exists only after the dialog has been shown,
    // hence the null test.
    auto above = [&] { return dlg->windowHandle() && dlg->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint); };
    EXPECT_TRUE(above());
    QDialog card(&main);
    // Starts as true, so the test fails if the timer never runs.
    bool editorAboveTheCard = true;
    // Fires inside the event loop of card.exec(), that is, while the card is open and modal. The
    // reject then ends exec, so the test cannot hang.
    QTimer::singleShot(0, &card, [&] {
        editorAboveTheCard = above();
        card.reject();
    });
    card.exec();
    EXPECT_FALSE(editorAboveTheCard) << "the card would open beneath the editor";
    // Once the card has closed, the editor goes back above the other windows.
    EXPECT_TRUE(above());
    dlg->close();
}

// An apostrophe in any text reaches the table as typed, and the caller's grid shows the new layout.
TEST_P(GridSetTest, ApplySavesQuotedTextsAndLaysTheCallersGridOut) {
    GridView caller;
    InitGridByType(caller.grid(), 110, true, 0);
    dlgGridSet dlg;
    dlg.Init(caller.grid(), 110, 0);
    dlg.Form_Load();
    GridModel* g = dlg.grid();
    // Row 3 is LoginUserName and row 4 Operation. Both kinds of quote are used, because an
    // apostrophe would end an SQL text that was not escaped.
    ASSERT_TRUE(Edit(g, 3, "Caption", "O'Brien's \"user\""));
    ASSERT_TRUE(Edit(g, 3, "Width", "2222"));
    ASSERT_TRUE(Edit(g, 3, "Format", "it's"));
    ASSERT_TRUE(Edit(g, 4, "IsShow", "0"));
    dlg.txtFuncList->setPlainText("a='x';b");
    dlg.tbrTop_ButtonClick("Apply");
    // Apply sets 1, and Cancel sets 2 in a later test. The dialog stays open, and the caller's
    // grid must already be up to date.
    EXPECT_EQ(dlg.ModalResult, 1);
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(SysScalar("Select Caption From GridDisp Where GridType=110 And [Key]='LoginUserName'").toString(),
              "O'Brien's \"user\"");
    EXPECT_EQ(SysScalar("Select Format From GridDisp Where GridType=110 And [Key]='LoginUserName'").toString(), "it's");
    EXPECT_EQ(SysScalar("Select IsHidden From GridDisp Where GridType=110 And [Key]='Operation'").toLongLong(), 1);
    EXPECT_EQ(SysScalar("Select FuncList From GridList Where GridType=110").toString(), "a='x';b");
    const int c = caller.grid()->ColIndex("LoginUserName");
    EXPECT_EQ(caller.grid()->TextMatrix(0, c), "O'Brien's \"user\"");
    EXPECT_EQ(caller.grid()->ColWidth(c), 2222);
    EXPECT_TRUE(caller.grid()->ColHidden(caller.grid()->ColIndex("Operation")));
    // The layout kept in the dictionary must be renewed too, or the next grid of this type would
    // be laid out from the old one.
    ASSERT_TRUE(GetGridDisp(110));
    EXPECT_EQ(GetGridDisp(110)->GetFuncList(), "a='x';b");
}

// With the second language on (captions being recorded too), the editor shows and keeps the layout's own
// captions, and the list keeps its second-language headings after OK; its footer's figures are not captions.
TEST_P(GridSetTest, SecondLanguageHeadingsOutliveOKAndLeaveTheStoredCaptions) {
    QTemporaryDir lanDir;
    QString err;
    ASSERT_TRUE(OpenLanguageFile(lanDir.filePath("wqLan.sys"), {"01-sysinfo-en.rows.sql"}, &err)) << err.toStdString();
    SecondLanguageOn on(true);
    GridView caller, footer;
    // Captions are recorded under the grid's object name followed by its type, so the footer's
    // would be found as grdSum529.
    caller.setObjectName("grdPage");
    footer.setObjectName("grdSum");
    InitGridByType(caller.grid(), 529, true, 0);
    InitGridByType(footer.grid(), 529, false, 0);
    // The one row is row 0, where the other grid has its headings; taking row 0 for captions would
    // translate or record the figures.
    footer.grid()->SetRows(1); // as a list's footer: one row of figures, no header
    GridModel* list = caller.grid();
    const int code = list->ColIndex("Code");
    ASSERT_GT(code, 0);
    EXPECT_EQ(list->TextMatrix(0, code), "Code");
    EXPECT_EQ(list->TextMatrix(0, list->ColIndex("Cont")), "Value");
    footer.grid()->SetTextMatrix(0, code, "12.50");

    const QStringList before = Stored(529);
    dlgGridSet dlg;
    dlg.Init(list, 529, 0, footer.grid());
    dlg.Form_Load();
    GridModel* g = dlg.grid();
    // The list shows Code, while the editor must show the stored caption; otherwise saving would
    // write the translation into the layout.
    EXPECT_EQ(Cell(g, 2, "Caption"), "参数编码");
    ASSERT_TRUE(Edit(g, 2, "Width", "2345"));
    dlg.tbrTop_ButtonClick("Apply");
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(Stored(529), before);
    EXPECT_EQ(list->ColWidth(code), 2345);
    EXPECT_EQ(list->TextMatrix(0, code), "Code");
    EXPECT_EQ(list->TextMatrix(0, list->ColIndex("Cont")), "Value");
    EXPECT_EQ(footer.grid()->TextMatrix(0, code), "12.50");
    RecordsetPtr rs = gDbLan->OpenRs("Select Count(*) From FrmList Where Code='grdSum529'");
    ASSERT_TRUE(rs && !rs->Eof());
    EXPECT_EQ(CLng(rs->Fields(0)), 0) << "a footer's figures were recorded as captions";
}

// A statement the database refuses part-way leaves every row and the grid settings as they were.
TEST_P(GridSetTest, AFailedSaveChangesNothing) {
    // RAISE(ABORT) undoes only the failing statement. Row 2 can be written before row 9 is
    // refused, so its old caption comes back only if the save rolls back as a whole.
    ASSERT_TRUE(sys->ExecSQL("CREATE TRIGGER no_boom BEFORE UPDATE ON GridDisp WHEN NEW.[Key]='boom' "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QStringList before = Stored(110);
    dlgGridSet dlg;
    dlg.Init(nullptr, 110, 0);
    dlg.Form_Load();
    GridModel* g = dlg.grid();
    ASSERT_TRUE(Edit(g, 2, "Caption", "changed"));
    ASSERT_TRUE(Edit(g, 9, "Key", "boom"));
    // The grid settings belong to the same save, so the stored row height must still be 300.
    dlg.txtRowHeigh->setText("999");
    EXPECT_FALSE(dlg.SaveGridSetting());
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("保存失败"))) << boxes[0].toStdString();
    EXPECT_EQ(Stored(110), before);
    EXPECT_EQ(SysScalar("Select RowHeight From GridList Where GridType=110").toLongLong(), 300);
}

TEST_P(GridSetTest, DuplicateKeysAreSkippedAndMissingFieldsMarked) {
    dlgGridSet dlg;
    dlg.Init(nullptr, 110, 0);
    dlg.Form_Load();
    GridModel* g = dlg.grid();
    // Row 4 was Operation and now repeats the key of row 3.
    ASSERT_TRUE(Edit(g, 4, "Key", "LoginUserName"));
    ASSERT_TRUE(Edit(g, 4, "Caption", "dup"));
    // age is marked as not in the database but is not named in the message, which lists only the
    // two keys after it.
    ASSERT_TRUE(Edit(g, 5, "Key", "age"));
    ASSERT_TRUE(Edit(g, 6, "Key", "NoSuchField"));
    ASSERT_TRUE(Edit(g, 7, "Key", "loginusername2"));
    ASSERT_TRUE(dlg.SaveGridSetting());
    // Two boxes in this order, first the duplicate and then the missing fields. Both are notices:
    // the save still returns true and the other rows are written.
    EXPECT_EQ(Boxes(), (QStringList{QStringLiteral("编码【LoginUserName】已经存在！重复编码将不能保持，请更改重复的编码使其唯一"),
                                    QStringLiteral("[NoSuchField,loginusername2]等字段在数据库中不存在,可能无法起作用，"
                                                   "该提示对系统正常使用毫无影响！")}));
    // The duplicate keeps its stored values; computed and missing keys are marked, real fields are not.
    EXPECT_EQ(SysScalar("Select Caption From GridDisp Where GridType=110 And [Key]='Operation'").toString(),
              QStringLiteral("操作对象"));
    EXPECT_EQ(SysScalar("Select DBNotExist From GridDisp Where GridType=110 And [Key]='age'").toLongLong(), 1);
    EXPECT_EQ(SysScalar("Select DBNotExist From GridDisp Where GridType=110 And [Key]='NoSuchField'").toLongLong(), 1);
    EXPECT_EQ(SysScalar("Select DBNotExist From GridDisp Where GridType=110 And [Key]='OccurTime'").toLongLong(), 0);
}

TEST_P(GridSetTest, MovesAddsAndDeletesStayAfterCancelButEditsDoNot) {
    dlgGridSet dlg;
    dlg.Init(nullptr, 110, 0);
    dlg.Form_Load();
    GridModel* g = dlg.grid();
    ASSERT_TRUE(Edit(g, 3, "Caption", "not kept"));
    // Traced by rows: Up makes it ID, LoginUserName, OccurTime, Operation. Top puts Resultion
    // before them. Add with row 2 current inserts an empty row as row 3 and selects it. That
    // leaves Operation in row 6, where it is deleted.
    g->SetRow(DataRow(g, 3));
    dlg.tbrTop_ButtonClick("Up");
    EXPECT_EQ(Cell(g, 2, "Key"), "LoginUserName");
    g->SetRow(DataRow(g, 10));
    dlg.tbrTop_ButtonClick("Top");
    g->SetRow(DataRow(g, 2));
    dlg.tbrTop_ButtonClick("Add");
    EXPECT_EQ(g->Row(), DataRow(g, 3));
    EXPECT_EQ(Cell(g, 3, "Width"), "1000");
    // System keys are never deleted; another row goes after the question.
    g->SetRow(DataRow(g, 2));
    ASSERT_EQ(Cell(g, 2, "Key"), "ID");
    dlg.tbrTop_ButtonClick("Delete");
    EXPECT_TRUE(Boxes().value(0).startsWith(QStringLiteral(" ID GroupID OrderN Code Name等字段为系统字段")));
    g->SetRow(DataRow(g, 6));
    ASSERT_EQ(Cell(g, 6, "Key"), "Operation");
    MsgBoxSeam::Script({"Yes"});
    dlg.tbrTop_ButtonClick("Delete");
    dlg.tbrTop_ButtonClick("Cancel");
    EXPECT_EQ(dlg.ModalResult, 2);
    // Ten rows plus one added less one deleted. "=" is the added row with its empty key and
    // caption, and LoginUserName has its old caption, since moving rows does not save pending
    // edits.
    EXPECT_EQ(Stored(110), (QStringList{"Resultion=登录状态", "ID=序号", "=", "LoginUserName=操作员", "OccurTime=发生时间",
                                        "Action=操作内容", "BillCode=单据编号", "ComputerName=计算机名",
                                        "ComputerIP=IP地址", "ComputerUser=系统用户"}));
    EXPECT_EQ(SysScalar("Select Width From GridDisp Where GridType=110 And [Key]=''").toLongLong(), 1000);
}

TEST_P(GridSetTest, OnlyAnAdministratorSetsTheQueryFlag) {
    // The pass without the right comes first, because the flag saved by the administrator stays in
    // the database.
    for (const bool isAdmin : {false, true}) {
        admin = isAdmin;
        dlgGridSet dlg;
        dlg.Init(nullptr, 110, 0);
        dlg.Form_Load();
        GridModel* g = dlg.grid();
        EXPECT_EQ(Edit(g, 7, "SQLFlag", "1"), isAdmin);
        // True even after the refused edit.
        EXPECT_TRUE(dlg.IsChangeGrid);
        EXPECT_EQ(Boxes(), isAdmin ? QStringList{} : QStringList{QStringLiteral("只有管理员权限才能设置查询标志！")});
        // An ordinary edit of the same row is still accepted, so OK has something to save while
        // the query flag stays 0.
        EXPECT_TRUE(Edit(g, 7, "Caption", "c"));
        dlg.tbrTop_ButtonClick("OK");
        EXPECT_EQ(SysScalar("Select SQLFlag From GridDisp Where GridType=110 And [Key]='ComputerName'").toLongLong(),
                  isAdmin ? 1 : 0);
    }
}

TEST_P(GridSetTest, GridSettingsAndTheHideTick) {
    GridView caller;
    InitGridByType(caller.grid(), 110, true, 0);
    {
        dlgGridSet dlg;
        dlg.Init(caller.grid(), 110, 0);
        dlg.Form_Load();
        // 0 is below the least number of header rows; Apply puts 1 into the box and the table.
        dlg.txtFixRows->setText("0");
        dlg.txtRowHeigh->setText("250");
        dlg.chkWordWrap->setChecked(true);
        dlg.chkShow->setChecked(true);
        // setChecked does not stand for a user's click, so the handler that hides the rows is
        // called directly.
        dlg.chkShow_Click();
        EXPECT_TRUE(dlg.grid()->RowHidden(DataRow(dlg.grid(), 1))); // ID is not shown
        EXPECT_FALSE(dlg.grid()->RowHidden(DataRow(dlg.grid(), 2)));
        dlg.tbrTop_ButtonClick("Apply");
        EXPECT_EQ(dlg.txtFixRows->text(), "1");
        dlg.close();
    }
    EXPECT_EQ(SysScalar("Select FixRows From GridList Where GridType=110").toLongLong(), 1);
    EXPECT_EQ(SysScalar("Select RowHeight From GridList Where GridType=110").toLongLong(), 250);
    EXPECT_EQ(SysScalar("Select WordWrap From GridList Where GridType=110").toLongLong(), 1);
    // The table keeps 250 as typed, but the grid gets 300, the floor that GetRowHeightMin applies.
    EXPECT_EQ(caller.grid()->RowHeightMin(), 300);
    EXPECT_TRUE(caller.grid()->WordWrap());
    // The tick comes back for the grid type, without hiding anything until it is clicked.
    dlgGridSet again;
    again.Init(nullptr, 110, 0);
    again.Form_Load();
    EXPECT_TRUE(again.chkShow->isChecked());
    EXPECT_FALSE(again.grid()->RowHidden(DataRow(again.grid(), 1)));
}

TEST_P(GridSetTest, CustomColumns) {
    // Never initialised, so it has no table. With a null recordset any field counts as existing,
    // and adding one is refused.
    dlgGridSet none;
    EXPECT_TRUE(none.IsExistField("anything", nullptr));
    EXPECT_FALSE(none.RsFieldAdd("Extra", 3, "Sys_Log"));

    dlgGridSet dlg;
    dlg.Init(nullptr, 110, 0);
    dlg.Form_Load();
    ASSERT_TRUE(dlg.TableRs());
    // The lookup ignores case: the grid's key is OccurTime.
    EXPECT_TRUE(dlg.IsExistField("occurtime", dlg.TableRs()));
    EXPECT_TRUE(dlg.IsExistField("GroupName", dlg.TableRs()));
    EXPECT_FALSE(dlg.IsExistField("Extra", dlg.TableRs()));
    // Refused in turn: a name that counts as existing, a type that is not supported, a field name
    // and a table name with SQL in them, and an unknown table. Identifiers cannot be bound as
    // values, so they have to be plain names.
    EXPECT_FALSE(dlg.RsFieldAdd("GroupName", 200, "Sys_Log"));
    EXPECT_FALSE(dlg.RsFieldAdd("Flag", 11, "Sys_Log"));
    EXPECT_FALSE(dlg.RsFieldAdd("x; drop table Sys_Log", 3, "Sys_Log"));
    EXPECT_FALSE(dlg.RsFieldAdd("Extra", 3, "Sys_Log; drop table Sys_Users"));
    EXPECT_FALSE(dlg.RsFieldAdd("Extra", 3, "NoSuchTable"));
    for (const auto& [field, type] : std::vector<std::pair<QString, long>>{{"ExtraN", 3}, {"ExtraD", 7}, {"ExtraF", 14}, {"ExtraT", 200}}) {
        EXPECT_TRUE(dlg.RsFieldAdd(field, type, "Sys_Log")) << field.toStdString() << db.ErrText().toStdString();
    }
    EXPECT_FALSE(dlg.RsFieldAdd("ExtraN", 3, "Sys_Log")); // already there
    ASSERT_TRUE(db.ExecSQL("Insert Into Sys_Log (ID, ExtraT) Values (9001, 'it''s')")) << db.ErrText().toStdString();
    EXPECT_EQ(Scalar("Select ExtraN From Sys_Log Where ID=9001").toLongLong(), 0);
    EXPECT_EQ(Scalar("Select ExtraF From Sys_Log Where ID=9001").toDouble(), 0.0);
    EXPECT_EQ(Scalar("Select ExtraT From Sys_Log Where ID=9001").toString(), "it's");
    if (Pg()) {
        // The insert did not name ExtraD, so a valid date here must come from the column's
        // default. This is checked on PostgreSQL only.
        EXPECT_TRUE(Scalar("Select ExtraD From Sys_Log Where ID=9001").toDateTime().isValid());
    }
    // The second drop finds no such field and returns false; the third is refused for its table
    // name, so ExtraT is still there at the end.
    EXPECT_TRUE(dlg.RsFeildDelete("ExtraN", "Sys_Log"));
    EXPECT_FALSE(dlg.RsFeildDelete("ExtraN", "Sys_Log"));
    EXPECT_FALSE(dlg.RsFeildDelete("ExtraT", "Sys_Log--"));
    // The condition is never true, so no rows come back, but the recordset still carries the
    // table's field list.
    auto rs = db.OpenRs("Select * From Sys_Log Where 1=-1");
    ASSERT_TRUE(rs);
    EXPECT_LT(rs->FieldIndex("ExtraN"), 0);
    EXPECT_GE(rs->FieldIndex("ExtraT"), 0);
}

// A stock voucher grid refuses new fields whatever table is named; dropping is allowed.
TEST_P(GridSetTest, ProtectedTablesTakeNoNewFields) {
    ASSERT_TRUE(sys->ExecSQL("Insert Into GridList (GridType, SoftID, tblName, ChineseName, FixRows, RowHeight, "
                             "WordWrap, FuncList) Values (9901, 0, 'JXC_Order', 'x', 1, 300, 0, '')"));
    // The row was added after SetUp filled the dictionary, so it has to be filled again to hold
    // type 9901.
    GridDispDict().clear();
    InitGridDispFromDB();
    dlgGridSet dlg;
    dlg.Init(nullptr, 9901, 0);
    dlg.Form_Load();
    EXPECT_EQ(dlg.TableName(), "JXC_Order");
    // The grid's own table decides, not the argument: the same call on Sys_Log succeeds in an
    // editor for type 110.
    EXPECT_FALSE(dlg.RsFieldAdd("ExtraN", 3, "Sys_Log"));
    // Added by plain SQL, since the dialog refuses to, so that there is a field to drop.
    ASSERT_TRUE(db.ExecSQL("Alter Table Sys_Log Add Column ExtraN integer"));
    EXPECT_TRUE(dlg.RsFeildDelete("ExtraN", "Sys_Log"));
}

DB_ENGINES(GridSetTest);

// ---- the property-tab settings dialog ----

class TabOwner : public QObject, public PropSetOwner {
public:
    // Counts the calls made back to the owner.
    int rebuilt = 0;
    void InitTabPropEx() override { ++rebuilt; }
};

using PropSetTest = LayoutEditorTest;

TEST_P(PropSetTest, ApplySavesCaptionsAndVisibilityAndRebuildsTheOwnersTabs) {
    TabOwner owner;
    dlgPropSet dlg;
    dlg.Init(&owner, 112, 5);
    dlg.Form_Load();
    GridModel* g = dlg.grid();
    ASSERT_EQ(g->Rows() - g->FixedRows(), SysScalar("Select Count(*) From TabPropInfo Where SoftID=5").toLongLong());
    EXPECT_EQ(Cell(g, 2, "TabCaption"), QStringLiteral("资产卡片"));
    // The order is changed by the move buttons, not by typing in its cell.
    EXPECT_FALSE(Edit(g, 2, "OrderNo", "9"));
    ASSERT_TRUE(Edit(g, 2, "TabCaption", "Card's"));
    ASSERT_TRUE(Edit(g, 3, "TabVisible", "0"));
    // A blank flag must read back as 1 after the save, unlike the 0 in the row above.
    ASSERT_TRUE(Edit(g, 4, "TabVisible", ""));
    dlg.tbrTop_ButtonClick("Apply");
    EXPECT_EQ(owner.rebuilt, 1);
    EXPECT_EQ(SysScalar("Select TabCaption From TabPropInfo Where ID=2").toString(), "Card's");
    EXPECT_EQ(SysScalar("Select TabVisible From TabPropInfo Where ID=3").toLongLong(), 0);
    EXPECT_EQ(SysScalar("Select TabVisible From TabPropInfo Where ID=4").toLongLong(), 1);
    // A cancel after Apply keeps what Apply saved; later edits are dropped.
    ASSERT_TRUE(Edit(g, 2, "TabCaption", "dropped"));
    dlg.tbrTop_ButtonClick("Cancel");
    // Still 1: Cancel does not call the owner again.
    EXPECT_EQ(owner.rebuilt, 1);
    EXPECT_EQ(SysScalar("Select TabCaption From TabPropInfo Where ID=2").toString(), "Card's");
}

TEST_P(PropSetTest, MovesAreWrittenAtOnceAndSetOpensTheEditorOnTheTabList) {
    TabOwner owner;
    QWidget main;
    dlgPropSet* dlg = dlgPropSet::ShowFor(&main, &owner, 112, 5);
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlgPropSet::ShowFor(&main, &owner, 112, 5), dlg); // one dialog
    GridModel* g = dlg->grid();
    // Up swaps OrderNo 2 and 3 between the two tabs and writes both at once, before any Apply.
    g->SetRow(DataRow(g, 3));
    dlg->tbrTop_ButtonClick("Up");
    EXPECT_EQ(SysScalar("Select OrderNo From TabPropInfo Where ID=3").toLongLong(), 2);
    EXPECT_EQ(SysScalar("Select OrderNo From TabPropInfo Where ID=2").toLongLong(), 3);
    dlg->tbrTop_ButtonClick("Set");
    ASSERT_TRUE(dlg->GridSet());
    EXPECT_EQ(dlg->GridSet()->CurGridType(), 112);
    // The editor belongs to the main window, not to this dialog, so it is not destroyed along with
    // it.
    EXPECT_EQ(dlg->GridSet()->parentWidget(), &main);
    dlg->GridSet()->close();
    dlg->tbrTop_ButtonClick("Cancel");
    // No event loop runs here, so a deletion put off with deleteLater takes place only when these
    // events are sent by hand. After that, Current() must be null and not point to a dead dialog.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dlgPropSet::Current(), nullptr);
    EXPECT_EQ(SysScalar("Select OrderNo From TabPropInfo Where ID=3").toLongLong(), 2);
    // A move followed by Cancel is stored but does not rebuild the owner's tabs.
    EXPECT_EQ(owner.rebuilt, 0);
}

// The tabs are every user's: without 修改 of 显示隐藏列 (1142) neither a move nor an edited caption is
// written, each refused with one box; untouched, OK still only rebuilds the owner's tabs.
TEST_P(PropSetTest, WritesNeedTheLayoutRight) {
    // Denies the changing right alone, so the dialog opens and its cells can be edited; the
    // refusal comes when something is to be written.
    GridSeams::IsOperDenied = [](long msgId, long oper) { return msgId == 1142 && oper == 3; };
    TabOwner owner;
    dlgPropSet dlg;
    dlg.Init(&owner, 112, 5);
    dlg.Form_Load();
    GridModel* g = dlg.grid();
    const QVariant caption = SysScalar("Select TabCaption From TabPropInfo Where ID=2");
    const QVariant order = SysScalar("Select OrderNo From TabPropInfo Where ID=3");
    g->SetRow(DataRow(g, 3));
    dlg.tbrTop_ButtonClick("Up");
    EXPECT_EQ(Boxes().size(), 1);
    EXPECT_EQ(SysScalar("Select OrderNo From TabPropInfo Where ID=3"), order);
    ASSERT_TRUE(Edit(g, 2, "TabCaption", "Changed"));
    dlg.tbrTop_ButtonClick("Apply");
    EXPECT_EQ(Boxes().size(), 1);
    EXPECT_EQ(SysScalar("Select TabCaption From TabPropInfo Where ID=2"), caption);

    // The refused Apply kept the edit pending, so the same button now saves it without further
    // typing.
    GridSeams::IsOperDenied = [](long, long) { return false; };
    dlg.tbrTop_ButtonClick("Apply");
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(SysScalar("Select TabCaption From TabPropInfo Where ID=2").toString(), "Changed");
}

TEST_P(PropSetTest, ASoftTypeWithoutTabsStillRebuildsOnOK) {
    TabOwner owner;
    dlgPropSet dlg;
    // No tab belongs to soft type 77, so the grid is empty and there is nothing to save.
    dlg.Init(&owner, 112, 77);
    dlg.Form_Load();
    EXPECT_FALSE(dlg.grid()->HasDataRows());
    dlg.tbrTop_ButtonClick("OK");
    EXPECT_EQ(owner.rebuilt, 1);
}

DB_ENGINES(PropSetTest);

} // namespace

// ---- the probe's subcommands of the editors ----

namespace {

TEST(LayoutEditorProbe, GridSetFieldAndPropSet) {
    TempHome home;
    QTemporaryDir cfg;
    // The probe is a separate process that inherits this variable, so it uses the temporary
    // settings folder.
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    QDir(home.Path()).mkpath(QStringLiteral("Data"));
    QString err;
    clsDbAdo sysDb;
    sysDb.DBSource = home.File(QStringLiteral("Data/wqcfg.sys"));
    ASSERT_TRUE(sysDb.CreateDB());
    ASSERT_TRUE(ApplySchemaFolder(sysDb, QStringLiteral(LANXU_SOURCE_DIR "/data/sys"), &err)) << err.toStdString();
    // Both databases are closed before the probe opens the files in its own process.
    sysDb.CloseDB();
    clsDbAdo acct;
    acct.DBSource = home.File(QStringLiteral("acct.sys"));
    ASSERT_TRUE(acct.CreateDB());
    ASSERT_TRUE(ApplySchemaFolder(acct, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) << err.toStdString();
    acct.CloseDB();
    // Returns what the probe printed. If it does not start, the text is empty and the comparisons
    // fail.
    auto run = [&](const QStringList& args) {
        QProcess p;
        p.start(BinDir() + QStringLiteral("/probe"), QStringList{"--db", acct.DBSource} + args);
        p.waitForFinished(60000);
        return p.readAllStandardOutput().toStdString();
    };
    // Fields are key, caption, shown, width and query flag. Row 2 is TabCaption and row 3
    // TabVisible while the edits are made; up:3 then swaps them, so TabVisible is printed first.
    EXPECT_EQ(run({"gridset", "112", "2.Caption=It's", "2.Width=1500", "3.SQLFlag=1", "up:3", "apply"}),
              std::string("ID\t序号\t0\t600\t0\nTabVisible\t显示\t1\t700\t1\nTabCaption\tIt's\t1\t1500\t0\n"
                             "OrderNo\t顺序\t1\t700\t0\nGridType\t表格类型\t0\t1000\t0\nControlType\t显示方式\t0\t1000\t0\n"));
    // Reopened: what Apply saved, in the moved order.
    EXPECT_EQ(QString::fromStdString(run({"gridset", "112", "cancel"})).section(QLatin1Char('\n'), 1, 2).toStdString(),
              "TabVisible\t显示\t1\t700\t1\nTabCaption\tIt's\t1\t1500\t0");
    EXPECT_EQ(run({"gridfield", "110", "exists", "occurtime"}), std::string("True\n"));
    EXPECT_EQ(run({"gridfield", "110", "exists", "nosuch"}), std::string("False\n"));
    EXPECT_EQ(run({"gridfield", "110", "add", "Memo2", "200", "Sys_Log"}), std::string("True\n"));
    // Each call is a new process, so the column is found in the database itself and not in memory.
    EXPECT_EQ(run({"gridfield", "110", "exists", "memo2"}), std::string("True\n"));
    EXPECT_EQ(run({"gridfield", "110", "drop", "Memo2", "Sys_Log"}), std::string("True\n"));
    // The first strip's pages come first; the set's later pages follow unchanged.
    const auto firstAndLast = [](const std::string& out) {
        // The last line carries the refresh count, so it is compared together with the first five
        // tabs.
        const QStringList lines = QString::fromStdString(out).split(u'\n', Qt::SkipEmptyParts);
        return (lines.mid(0, 5) + lines.mid(lines.size() - 1)).join(u'\n').toStdString();
    };
    // The edits are made before down:1 moves row 1 below row 2, so Basic is printed second. Cancel
    // leaves refresh at 0.
    EXPECT_EQ(firstAndLast(run({"propset", "5", "1.TabCaption=Basic", "2.TabVisible=0", "down:1", "cancel"})),
              std::string("2\t资产卡片\t0\n1\tBasic\t1\n3\t附属设备\t1\n4\t维修记录\t1\n5\t备注\t1\nrefresh=0"));
    // After the cancel the old caption is back, but the moved order stayed, so row 1 is now tab 2.
    // OK calls the owner once.
    EXPECT_EQ(firstAndLast(run({"propset", "5", "1.TabVisible=", "ok"})),
              std::string("2\t资产卡片\t\n1\t基本信息\t1\n3\t附属设备\t1\n4\t维修记录\t1\n5\t备注\t1\nrefresh=1"));
}

} // namespace
