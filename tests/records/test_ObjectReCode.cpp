/*
 * Drives ObjectReCode, which gives the records of a list new codes, with nobody at its dialog:
 * RunModal is replaced by a function that sets the controls, clicks a button and returns the
 * result. Table R has four rows but the grid shows only three, so the row holding Q9 reveals
 * whether records outside the list are changed or checked for clashes. Results are compared in the
 * table and in the grid, since the two must agree. The dialog object is kept between runs and its
 * accepted options are stored, so each case starts with the dialog unloaded and settings of its
 * own.
 */
#include "RecordsFixture.h"
#include "records/dlgReCode.h"
#include "records/mdlDoc.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/office/Workbook.h"
#include "util/App.h"
#include "settings/mdlReg.h"

namespace {

// What the user does in the dialog: the controls to set, then OK or Cancel.
struct ReCodeAnswer {
    // Indexes of the option buttons. Type 0 writes codes and 1 bar codes. Range 0 is the whole
    // list and 1 the selected rows. Rule 0 builds prefix and number, 1 takes Code from CodeEx, and
    // 2 takes CodeEx from Code.
    int type = 0, range = 1, rule = 0;
    // An empty start leaves the start number box unticked, and counting then begins at 1.
    QString prefix = QStringLiteral("A"), length = QStringLiteral("6"), start;
    // addId0 appends the record ID under rule 1, addId1 under rule 2.
    bool onlyEmpty = false, addId0 = false, addId1 = true, exportCodes = false, ok = true;
};

class ReCodeTest : public RecordsTest {
protected:
    QTemporaryDir cfg;
    // Members are built in the order they are declared, so cfg must stand above this line, which
    // uses its path.
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    GridModel grid;
    int shown = 0;

    void SetUp() override {
        RecordsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                    QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        // The settings are pointed at the temporary home before any dialog is loaded, because a
        // fresh dialog takes its options from there.
        UseIniFile(home.File(QStringLiteral("Config.ini")));
        dlgReCode::Unload();
        // The rows differ where the cases need it: 59 has no code, and only 58 has a bar code.
        Apply(QStringLiteral("CREATE TABLE R (ID LONG PRIMARY KEY, Code TEXT(30), CodeEx TEXT(30), BarCode TEXT(30), Name TEXT(30));"),
              QStringLiteral("INSERT INTO R VALUES (57, 'P01', 'X1', '', 'a');"
                             "INSERT INTO R VALUES (58, 'P02', 'X2', 'B2', 'b');"
                             "INSERT INTO R VALUES (59, '', 'X3', '', 'c');"
                             "INSERT INTO R VALUES (60, 'Q9', 'X4', '', 'd');"));
        // Leaves record 60 out of the list while it stays in the table.
        Load(QStringLiteral("Select ID, Code, CodeEx, BarCode From R Where ID<60 Order By ID"));
    }
    void TearDown() override {
        dlgReCode::Unload();
        // The replacement holds a pointer to this fixture, so it must not outlive it; this puts
        // the normal modal run back.
        dlgReCode::RunModal() = [](QDialog* d) { return d->exec(); };
        MsgBoxSeam::Script({});
        RecordsTest::TearDown();
    }
    void Load(const QString& sql) {
        grid.SetSelectionMode(gselFree);
        LoadList(grid, sql);
    }
    // Takes a copy of the answer because the function runs later, inside ObjectReCode, when the
    // caller may already have changed its own.
    void Answer(const ReCodeAnswer& a) {
        dlgReCode::RunModal() = [this, a](QDialog* d) {
            ++shown;
            auto* dlg = static_cast<dlgReCode*>(d);
            // click() runs the handlers of a real click, which the dialog uses to update members
            // such as mlngRange; setChecked() would not emit clicked.
            dlg->optType[a.type]->click();
            dlg->optRange[a.range]->click();
            dlg->optReCodeType[a.rule]->click();
            dlg->txtPreCode->setText(a.prefix);
            dlg->txtCodeLen->setText(a.length);
            dlg->chkStartNo->setChecked(!a.start.isEmpty());
            if (!a.start.isEmpty()) dlg->txtStartNo->setText(a.start);
            // A click toggles the box, so it is made only when the state differs from the wanted
            // one.
            if (dlg->chkReCodeNull->isChecked() != a.onlyEmpty) dlg->chkReCodeNull->click();
            dlg->chkAddTpye[0]->setChecked(a.addId0);
            dlg->chkAddTpye[1]->setChecked(a.addId1);
            dlg->chkRecodeAutoExport->setChecked(a.exportCodes);
            (a.ok ? dlg->cmdOk : dlg->cmdCancel)->click();
            // The dialog never enters its own event loop here; the click on the button has already
            // set the result.
            return dlg->result();
        };
    }
    // Reads all four records from the table, whereas GridColumn returns the three in the list.
    // Expected table strings therefore have one more entry.
    QString Column(const QString& field) {
        QStringList v;
        for (RecordsetPtr rs = db.OpenRs(QStringLiteral("Select ") + field + QStringLiteral(" From R Order By ID"));
             rs && !rs->Eof(); rs->MoveNext())
            v << CStr(rs->Fields(0));
        return v.join(u',');
    }
    QString GridColumn(const QString& key) {
        QStringList v;
        for (int r = 1; r < grid.Rows(); ++r) v << grid.TextMatrix(r, grid.ColIndex(key));
        return v.join(u',');
    }
    void Select(const QList<int>& rows) {
        grid.SetSelectionMode(gselListBox);
        for (int r = 1; r < grid.Rows(); ++r) grid.SetIsSelected(r, false);
        for (int r : rows) grid.SetIsSelected(r, true);
    }
};

TEST_P(ReCodeTest, PrefixAndRunningNumber) {
    struct {
        // The length pads with zeros and never cuts: width 6 turns 100 into A000100, while width 3
        // leaves 1234 whole as A1234. Rows that are not selected keep their codes.
        QList<int> rows;
        QString length, start, codes;
    } cases[] = {
        {{3, 1}, QStringLiteral("6"), QString(), QStringLiteral("A000001,P02,A000002,Q9")}, // in list order
        {{2}, QStringLiteral("6"), QStringLiteral("100"), QStringLiteral("P01,A000100,,Q9")},
        {{1, 2}, QStringLiteral("3"), QStringLiteral("1234"), QStringLiteral("A1234,A1235,,Q9")},
        {{1}, QStringLiteral("x"), QStringLiteral("7"), QStringLiteral("A7,P02,,Q9")}, // no length: plain digits
    };
    for (const auto& c : cases) {
        // Undoes the previous case in the table; the reload then brings the grid back in line with
        // it.
        Exec(QStringLiteral("Update R Set Code='P01' Where ID=57"));
        Exec(QStringLiteral("Update R Set Code='P02' Where ID=58"));
        Exec(QStringLiteral("Update R Set Code='' Where ID=59"));
        Load(QStringLiteral("Select ID, Code, CodeEx, BarCode From R Where ID<60 Order By ID"));
        Select(c.rows);
        ReCodeAnswer a;
        a.length = c.length;
        a.start = c.start;
        Answer(a);
        ObjectReCode(&grid, QStringLiteral("R"));
        EXPECT_EQ(Column(QStringLiteral("Code")).toStdString(), c.codes.toStdString()) << c.length.toStdString();
        // The grid has no row for record 60, so its code is added by hand before comparing.
        EXPECT_EQ(GridColumn(QStringLiteral("Code")) + QStringLiteral(",Q9"), c.codes);
    }
}

TEST_P(ReCodeTest, CopyRulesTargetsAndEmptyOnly) {
    ReCodeAnswer a;
    a.range = 0;
    // Code, an underscore and the ID make the new CodeEx: P01 of record 57 gives P01_57, and the
    // empty code of 59 gives _59.
    a.rule = 2;
    Answer(a);
    ObjectReCode(&grid, QStringLiteral("R"));
    EXPECT_EQ(Column(QStringLiteral("CodeEx")), QStringLiteral("P01_57,P02_58,_59,X4"));
    EXPECT_EQ(GridColumn(QStringLiteral("CodeEx")), QStringLiteral("P01_57,P02_58,_59"));
    a.addId1 = false;
    Answer(a);
    ObjectReCode(&grid, QStringLiteral("R"));
    EXPECT_EQ(Column(QStringLiteral("CodeEx")), QStringLiteral("P01,P02,,X4"));
    // Code from CodeEx, with the ID.
    a.rule = 1;
    a.addId0 = true;
    // Every record now has the same CodeEx. Only the appended ID keeps the new codes apart;
    // without it the run would be refused as a clash.
    Exec(QStringLiteral("Update R Set CodeEx='K'"));
    Load(QStringLiteral("Select ID, Code, CodeEx From R Where ID<60 Order By ID"));
    Answer(a);
    ObjectReCode(&grid, QStringLiteral("R"));
    EXPECT_EQ(Column(QStringLiteral("Code")), QStringLiteral("K_57,K_58,K_59,Q9"));

    // Bar codes on a list without that column: the table changes, the grid keeps its cells; only rows
    // whose bar code is empty, each taking the next number.
    Load(QStringLiteral("Select ID, Code, BarCode From R Where ID<60 Order By ID"));
    a = ReCodeAnswer();
    a.range = 0;
    a.type = 1;
    // Records 57 and 59 have no bar code and get T01 and T02. Record 58 keeps B2 and uses up no
    // number.
    a.onlyEmpty = true;
    a.prefix = QStringLiteral("T");
    a.length = QStringLiteral("2");
    Answer(a);
    ObjectReCode(&grid, QStringLiteral("R"));
    EXPECT_EQ(Column(QStringLiteral("BarCode")), QStringLiteral("T01,B2,T02,"));
    EXPECT_EQ(GridColumn(QStringLiteral("BarCode")), QStringLiteral("T01,B2,T02"));
    Load(QStringLiteral("Select ID, Code From R Where ID<60 Order By ID"));
    a.onlyEmpty = false;
    a.prefix = QStringLiteral("U");
    Answer(a);
    ObjectReCode(&grid, QStringLiteral("R"));
    EXPECT_EQ(Column(QStringLiteral("BarCode")), QStringLiteral("U01,U02,U03,"));
    EXPECT_EQ(GridColumn(QStringLiteral("Code")), QStringLiteral("K_57,K_58,K_59"));
}

TEST_P(ReCodeTest, ClashesAndFailuresChangeNothing) {
    // A code another row holds (case-blind), and two rows that would share one.
    struct {
        int rule;
        QString prefix, start, named;
    } clashes[] = {{0, QStringLiteral("q"), QStringLiteral("9"), QStringLiteral("q9")}};
    for (const auto& c : clashes) {
        ReCodeAnswer a;
        // The first row would get q9, and record 60 holds Q9. It is not in the list, so the check
        // must look at the table and ignore case.
        a.range = 0;
        a.prefix = c.prefix;
        a.length = QStringLiteral("0");
        a.start = c.start;
        Answer(a);
        MsgBoxSeam::ClearLog();
        ObjectReCode(&grid, QStringLiteral("R"));
        EXPECT_EQ(Column(QStringLiteral("Code")), QStringLiteral("P01,P02,,Q9"));
        ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
        EXPECT_TRUE(MsgBoxSeam::Log()[0].text.contains(QStringLiteral("[") + c.named + QStringLiteral("]")));
    }
    Exec(QStringLiteral("Update R Set CodeEx='same'"));
    Load(QStringLiteral("Select ID, Code, CodeEx From R Where ID<60 Order By ID"));
    ReCodeAnswer a;
    a.range = 0;
    a.rule = 1;
    // Without the ID all three rows would get the code "same", a clash among the new codes
    // themselves.
    a.addId0 = false;
    Answer(a);
    MsgBoxSeam::ClearLog();
    ObjectReCode(&grid, QStringLiteral("R"));
    EXPECT_EQ(Column(QStringLiteral("Code")), QStringLiteral("P01,P02,,Q9"));
    EXPECT_TRUE(MsgBoxSeam::Log().value(0).text.contains(QStringLiteral("[same]")));

    // The database refuses the second new code: table and grid stay as they were, the user is told.
    Exec(QStringLiteral("CREATE TABLE R2 (ID INTEGER PRIMARY KEY, Code VARCHAR(20) CHECK (Code <> 'A000002'))"));
    Exec(QStringLiteral("Insert Into R2 (ID, Code) Values (1, 'x')"));
    Exec(QStringLiteral("Insert Into R2 (ID, Code) Values (2, 'y')"));
    Load(QStringLiteral("Select ID, Code From R2 Order By ID"));
    ReCodeAnswer all;
    all.range = 0;
    Answer(all);
    MsgBoxSeam::ClearLog();
    const int cols = grid.Cols();
    ObjectReCode(&grid, QStringLiteral("R2"));
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select Code From R2 Order By ID"));
    ASSERT_TRUE(rs);
    // x shows that the first row's new code did not stay either: a run changes all of its rows or
    // none.
    EXPECT_EQ(CStr(rs->Fields(0)), QStringLiteral("x"));
    EXPECT_EQ(GridColumn(QStringLiteral("Code")), QStringLiteral("x,y"));
    EXPECT_EQ(grid.Cols(), cols);
    EXPECT_TRUE(MsgBoxSeam::Log().value(0).text.startsWith(QStringLiteral("重新编码失败，数据没有任何改动！")));
}

TEST_P(ReCodeTest, CancelExportAndStoredOptions) {
    ReCodeAnswer a;
    a.ok = false;
    Answer(a);
    const int cols = grid.Cols();
    ObjectReCode(&grid, QStringLiteral("R"));
    EXPECT_EQ(Column(QStringLiteral("Code")), QStringLiteral("P01,P02,,Q9"));
    EXPECT_EQ(grid.Cols(), cols);

    // The table of old and new codes; the grid gets its columns back.
    a = ReCodeAnswer();
    a.range = 0;
    a.prefix = QStringLiteral("N");
    a.length = QStringLiteral("3");
    a.exportCodes = true;
    Answer(a);
    const QString file = home.File(QStringLiteral("codes.xlsx"));
    // Two answers are needed: the path for the file to be written, then No to the question that
    // follows.
    MsgBoxSeam::Script({file, QStringLiteral("No")});
    ObjectReCode(&grid, QStringLiteral("R"));
    EXPECT_EQ(grid.Cols(), cols);
    // The old codes stand in a helper column during the export; -1 means that it is gone again.
    EXPECT_EQ(grid.ColIndex(QStringLiteral("OldCode_1_1_1")), -1);
    auto book = office::Workbook::Load(file);
    ASSERT_TRUE(book);
    const office::Sheet& s = book->sheets[0];
    // The columns are looked up by heading, so the test depends only on the old code standing
    // directly left of the new one.
    int oldCol = -1, newCol = -1;
    for (int c = 0; c < s.colCount(); ++c) {
        if (CStr(s.value(0, c)) == QStringLiteral("旧编码")) oldCol = c;
        if (CStr(s.value(0, c)).compare(QLatin1String("Code"), Qt::CaseInsensitive) == 0) newCol = c;
    }
    ASSERT_GE(oldCol, 0);
    EXPECT_EQ(newCol, oldCol + 1);
    EXPECT_EQ(CStr(s.value(1, oldCol)), QStringLiteral("P01"));
    EXPECT_EQ(CStr(s.value(1, newCol)), QStringLiteral("N001"));

    // The accepted options come back in a dialog loaded afresh.
    dlgReCode::Unload();
    dlgReCode* d = dlgReCode::Instance();
    EXPECT_EQ(d->txtPreCode->text(), QStringLiteral("N"));
    EXPECT_EQ(d->txtCodeLen->text(), QStringLiteral("3"));
    EXPECT_TRUE(d->optRange[0]->isChecked());
    EXPECT_TRUE(d->chkRecodeAutoExport->isChecked());
    // The default x would come back if nothing had been stored, so 0 shows that the range was
    // written.
    EXPECT_EQ(CStr(GetRegSetting(QStringLiteral("dlgReCodeoptRange"), QStringLiteral("x"))), QStringLiteral("0"));
}

// The kept dialog of an accepted run: Escape cancels the next one, and the boxes stand in their gaps as
// soon as it shows, without a resize.
TEST_P(ReCodeTest, EscapeCancelsTheKeptDialogAndBoxesSitInTheirGaps) {
    ReCodeAnswer a;
    a.prefix = QStringLiteral("X");
    a.length = QStringLiteral("1");
    Answer(a);
    Select({1});
    // This accepted run leaves its result in the kept dialog, so the next run must not take that
    // old result for its own.
    ObjectReCode(&grid, QStringLiteral("R"));
    ASSERT_EQ(Column(QStringLiteral("Code")), QStringLiteral("X1,P02,,Q9"));
    QRect rule, prefix, length;
    dlgReCode::RunModal() = [&](QDialog* d) {
        auto* dlg = static_cast<dlgReCode*>(d);
        // The geometry is read straight after show(), with no event loop in between, so the boxes
        // must already be placed by then.
        dlg->show();
        rule = dlg->optReCodeType[0]->geometry();
        prefix = dlg->txtPreCode->geometry();
        length = dlg->txtCodeLen->geometry();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // sendEvent() delivers the key before it returns, so the result read next already reflects
        // Escape.
        QApplication::sendEvent(dlg, &esc);
        return dlg->result();
    };
    ObjectReCode(&grid, QStringLiteral("R"));
    EXPECT_EQ(Column(QStringLiteral("Code")), QStringLiteral("X1,P02,,Q9"));
    for (const QRect& box : {prefix, length}) {
        // The middle of each box's left edge must lie inside the option's rectangle, which puts
        // the boxes on the option's own line; the next check keeps them clear of its start.
        EXPECT_TRUE(rule.contains(QPoint(box.left(), box.center().y()))) << rule.y() << ' ' << box.y();
        EXPECT_GT(box.left(), rule.left() + 20);
    }
    EXPECT_GT(length.left(), prefix.right());
}

// A plain test without the fixture or a database, so it sets up its own home, settings folder and
// ini file, again before the dialog is created.
TEST(ReCodeDialog, DefaultsAndCaptions) {
    TempHome home;
    QTemporaryDir cfg;
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
    UseIniFile(home.File(QStringLiteral("Config.ini")));
    dlgReCode::Unload();
    dlgReCode* d = dlgReCode::Instance();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("重新编码"));
    EXPECT_EQ(d->mRet, 2);
    EXPECT_TRUE(d->optType[0]->isChecked());
    // An untouched dialog starts with the whole list, whereas ReCodeAnswer starts with the
    // selected rows.
    EXPECT_TRUE(d->optRange[0]->isChecked());
    EXPECT_TRUE(d->optReCodeType[0]->isChecked());
    EXPECT_FALSE(d->chkAddTpye[0]->isChecked());
    EXPECT_TRUE(d->chkAddTpye[1]->isChecked());
    EXPECT_EQ(d->txtPreCode->text(), QStringLiteral("A"));
    EXPECT_EQ(d->txtCodeLen->text(), QStringLiteral("6"));
    EXPECT_EQ(d->txtStartNo->text(), QStringLiteral("0"));
    EXPECT_FALSE(d->chkStartNo->isChecked());
    EXPECT_EQ(d->chkReCodeNull->text(), QStringLiteral("只对空编码重新编码"));
    // The dialog mirrors its controls in members, and a click must update them at once, before OK
    // is pressed.
    d->chkReCodeNull->click();
    EXPECT_EQ(d->mlngReCodeNull, 1);
    d->optRange[1]->click();
    EXPECT_EQ(d->mlngRange, 1);
    dlgReCode::Unload();
}

DB_ENGINES(ReCodeTest);

} // namespace
