// Row colours: the colour table's arrays and the options dialog's colour page; rows coloured by category.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "GridTestDb.h"
#include "app/AcctTest.h"
#include "app/AppGlobals.h"
#include "grid/mdlColor.h"
#include "grid/mdlGridEx.h"
#include "platform/db/SchemaDdl.h"
#include "util/App.h"
#include "platform/ui/MsgBox.h"
#include "services/CalcParmDict.h"
#include "settings/clsIniFile.h"
#include "settings/mdlReg.h"
#include "support/TestEnv.h"
#include "util/vb.h"

namespace {

// The colour page as the options dialog designs it: Name1, Name2, ForeColor, BackColor, ID (hidden).
void ColorPage(GridModel& g) {
    g.SetCols(6);
    g.SetRows(1);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    const char* keys[] = {"", "Name1", "Name2", "ForeColor", "BackColor", "ID"};
    // Column 0 is the fixed column and gets no key; the keys start at column 1.
    for (int c = 1; c < 6; ++c) g.SetColKey(c, QString::fromLatin1(keys[c]));
    g.SetColHidden(5, true);
}

// Runs each test once per database engine. The colour table is in the account database, db, while
// the layouts and the program folder belong to sys. The colour arrays and the names that lead to
// the table are globals, so SetUp gives them known values and TearDown clears the table name and
// object number again.
class Colors : public AcctTest {
protected:
    GridTestDb sys; // the system database and the program folder
    QTemporaryDir cfg;
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};

    void SetUp() override {
        AcctTest::SetUp();
        // A skip or fatal failure inside the base SetUp only returns from that function, so it has
        // to be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                    QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        UseIniFile(sys.Home() + QStringLiteral("/Config.ini"));
        IniFile().SpecifyIni(sys.Home() + QStringLiteral("/SysInfo.ini"), true);
        TableColor = QStringLiteral("Sys_Color");
        ColorObjID = 1;
        // 7 marks an entry that no load has touched; the tests look for it to prove that nothing
        // was written.
        for (int i = ColorIndexFirst; i <= ColorIndexLast; ++i) ForeColors(i) = BackColors(i) = 7;
        MsgBoxSeam::Script({});
    }
    void TearDown() override {
        TableColor.clear();
        ColorObjID = 0;
        AcctTest::TearDown();
    }
    void Exec(const QString& sql) { ASSERT_TRUE(db.ExecSQL(sql)) << db.ErrText().toStdString() << sql.toStdString(); }
    // Copies the live array. The first index is -1, so entry i stands at position i + 1 of the
    // list, and the 22 positions cover -1 to 20.
    QList<quint32> Fore() {
        QList<quint32> out;
        for (int i = ColorIndexFirst; i <= ColorIndexLast; ++i) out << ForeColors(i);
        return out;
    }
    QList<quint32> Back() {
        QList<quint32> out;
        for (int i = ColorIndexFirst; i <= ColorIndexLast; ++i) out << BackColors(i);
        return out;
    }
};
DB_ENGINES(Colors);

TEST_P(Colors, ArraysLoadFromTheTableWithTheObjectBackColourFromItsSetting) {
    // The colour is stored as a signed number but read as unsigned 32 bits: -2147483643 +
    // 4294967296 = 2147483653.
    Exec(QStringLiteral("Update Sys_Color Set ForeColor = 255, BackColor = -2147483643 Where ID = 20"));
    // A value that must not show up: entry 9 gets its back colour from the setting even when the
    // table holds another one.
    Exec(QStringLiteral("Update Sys_Color Set BackColor = 123 Where ID = 9"));
    InitGridColorDispFromDB();
    EXPECT_EQ(ForeColors(-1), 0u);
    EXPECT_EQ(BackColors(-1), 16777215u);
    EXPECT_EQ(BackColors(3), 13434828u);
    EXPECT_EQ(ForeColors(20), 255u);
    EXPECT_EQ(BackColors(20), 2147483653u);
    // Entry 9 is the setting, never the table: the system window colour while none is saved.
    EXPECT_EQ(BackColors(9), sysColorWindow);
    ASSERT_TRUE(SaveRegSetting(QStringLiteral("ObjBackColor9"), 65280));
    InitGridColorDispFromDB();
    EXPECT_EQ(BackColors(9), 65280u);
    EXPECT_TRUE(sys.ErrLog().isEmpty()) << sys.ErrLog().toStdString();
}

TEST_P(Colors, NoColourObjectOrAnEntryOutOfRangeLeaveTheRestAlone) {
    // Without a colour object the load leaves the arrays as they were, so both still hold the 7
    // from SetUp.
    ColorObjID = 0;
    InitGridColorDispFromDB();
    EXPECT_EQ(Fore(), QList<quint32>(22, 7));
    EXPECT_EQ(Back(), QList<quint32>(22, 7));
    GridModel page;
    ColorPage(page);
    // One row is added first to show that InitSetting clears the page even when it has no colours
    // to list; only the header row remains.
    page.AddItem();
    InitSetting(&page);
    EXPECT_EQ(page.Rows(), 1);

    // An entry 21 has no place: the load stops there, logged, and entry 9 is not read.
    ColorObjID = 1;
    // Order number 100 places this entry behind the others, so entry 20 is already loaded when the
    // load stops.
    Exec(QStringLiteral("Insert Into Sys_Color (ObjID, ID, Name, Name1, OrderNo, ForeColor, BackColor) "
                        "Values (1, 21, 'x', 'y', 100, 1, 1)"));
    InitGridColorDispFromDB();
    EXPECT_EQ(BackColors(20), 16777215u);
    // This is the table's colour. Had the load gone on to the setting, the entry would hold
    // sysColorWindow, as none is saved.
    EXPECT_EQ(BackColors(9), 16777215u);
    EXPECT_TRUE(sys.ErrLog().contains(QStringLiteral("mdlColor.InitGridColorDispFromDB"))) << sys.ErrLog().toStdString();
}

TEST_P(Colors, ThePageShowsTheLiveColoursAndSavesBothFromTheTextCell) {
    InitGridColorDispFromDB();
    ForeColors(3) = 255; // changed since the load: the page shows this, not the table
    GridModel page;
    ColorPage(page);
    InitSetting(&page);
    ASSERT_EQ(page.Rows(), 23);
    // The header is row 0 and index -1 is row 1, so an entry is in row ID + 2: 3 + 2 = 5. The 22
    // entries and the header make the 23 rows.
    const int r = 5; // the entry of ID 3
    EXPECT_EQ(page.RowData(r).toLongLong(), 3);
    EXPECT_EQ(page.TextMatrix(r, 1), QStringLiteral("状态"));
    EXPECT_EQ(page.TextMatrix(r, 2), QStringLiteral("已审核"));
    EXPECT_EQ(page.RowOutlineLevel(r), 1);
    EXPECT_TRUE(page.IsSubtotal(r));
    EXPECT_EQ(page.CellForeColor(r, 1), 255u);
    EXPECT_EQ(page.CellForeColor(r, 2), 255u);
    // Columns 3 and 4 are swatches, painted through their cell background: column 3 shows the text
    // colour, column 4 the back colour.
    EXPECT_EQ(page.CellBackColor(r, 3), 255u);
    EXPECT_EQ(page.CellBackColor(r, 1), 13434828u);
    EXPECT_EQ(page.CellBackColor(r, 4), 13434828u);

    // The swatches are not read: cell (row, 1) carries both colours.
    page.SetCellForeColor(r, 1, r, 1, 111);
    page.SetCellBackColor(r, 1, r, 1, 222);
    // 999 goes into both swatches as a decoy; if saving read them, it would turn up in the table
    // below.
    page.SetCellBackColor(r, 3, r, 4, 999);
    // The grid's empty area stands for entry 9, so this colour is saved as the setting
    // ObjBackColor9 and not as a table row.
    page.SetBackColorBkg(333);
    SaveColorSetting(&page);
    EXPECT_EQ(Scalar(QStringLiteral("Select ForeColor From Sys_Color Where ObjID=1 And ID=3")).toLongLong(), 111);
    EXPECT_EQ(Scalar(QStringLiteral("Select BackColor From Sys_Color Where ObjID=1 And ID=3")).toLongLong(), 222);
    EXPECT_EQ(ForeColors(3), 111u);
    EXPECT_EQ(BackColors(3), 222u);
    EXPECT_EQ(GetRegSetting(QStringLiteral("ObjBackColor9"), 0).toLongLong(), 333);
}

TEST_P(Colors, ResetTakesSysInfoColoursForEntriesZeroToTenOnly) {
    InitGridColorDispFromDB();
    GridModel page;
    ColorPage(page);
    InitSetting(&page);
    page.SetBackColorBkg(5);
    // Taken before the reset, since entries -1 and 11 to 20 are compared with their former
    // colours; before[i + 1] allows for the first index of -1.
    const QList<quint32> before = Back();
    ResetColorSetting(&page);
    // No [Color] section: entries 0 to 10 become 0, the others keep theirs.
    for (int i = ColorIndexFirst; i <= ColorIndexLast; ++i) {
        const bool reset = i >= 0 && i <= 10;
        EXPECT_EQ(BackColors(i), reset ? 0u : before[i + 1]) << i;
    }
    EXPECT_EQ(page.BackColorBkg(), sysColorWindow);
    EXPECT_EQ(page.CellForeColor(10, 2), 0u);      // ID 8 was red text
    // The reset repaints only the text colours on the page. The arrays already hold 0 as back
    // colour here, while the cells still show the earlier one.
    EXPECT_EQ(page.CellBackColor(10, 1), 13421823u); // back colours stay

    QFile ini(sys.Home() + QStringLiteral("/SysInfo.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // One pair of keys serves the whole range 0 to 10, and a value that is no number, such as abc,
    // counts as 0.
    ini.write("[Color]\nForeColor=255\nBackColor=abc\n");
    ini.close();
    ResetColorSetting(&page);
    EXPECT_EQ(ForeColors(0), 255u);
    EXPECT_EQ(ForeColors(10), 255u);
    EXPECT_EQ(BackColors(9), 0u);
}

TEST_P(Colors, PickingPaintsTheRowAndTheSwatchAndACancelChangesNothing) {
    InitGridColorDispFromDB();
    GridModel page;
    ColorPage(page);
    InitSetting(&page);
    const int r = 2;
    quint32 color = 42;
    // The scripted answers stand in for the colour dialog and are used up in order. The log also
    // records a cancelled dialog, so it is emptied first to make entry 0 this one.
    MsgBoxSeam::Script({"Cancel"});
    MsgBoxSeam::ClearLog();
    PickSettingColor(&page, r, 3, color);
    EXPECT_EQ(color, 42u);
    EXPECT_EQ(page.CellForeColor(r, 1), 0u);
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].title, QStringLiteral("字体颜色"));

    // The grid keeps red in the lowest byte, the reverse of the #rrggbb notation: #ff0000 becomes
    // 255 and #0000ff becomes 0xFF0000.
    MsgBoxSeam::Script({"#ff0000", "#0000ff"});
    PickSettingColor(&page, r, 3, color);
    EXPECT_EQ(color, 255u);
    EXPECT_EQ(page.CellForeColor(r, 1), 255u);
    EXPECT_EQ(page.CellForeColor(r, 2), 255u);
    EXPECT_EQ(page.CellBackColor(r, 3), 255u);
    // The column decides what is picked: 3 the text colour, 4 the back colour. Either way the row
    // and the matching swatch are painted and color receives the result.
    PickSettingColor(&page, r, 4, color);
    EXPECT_EQ(color, 0xFF0000u);
    EXPECT_EQ(page.CellBackColor(r, 1), 0xFF0000u);
    EXPECT_EQ(page.CellBackColor(r, 4), 0xFF0000u);
    EXPECT_EQ(MsgBoxSeam::Log().last().title, QStringLiteral("背景颜色"));
}

// A list of states with colours, and a layout 4249 whose state column is a colour column. The list code
// differs per engine: colour lists are kept for the whole run.
class RowColors : public Colors {
protected:
    QString code;
    void SetUp() override {
        Colors::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // GetParam() makes the code unique per engine; with a shared code the second engine would
        // get the list cached by the first and not its own rows.
        code = QStringLiteral("zt%1").arg(GetParam());
        Exec(QStringLiteral("Insert Into Pub_TypeList (ID, Code, Name) Values (9001, '%1', 'zt')").arg(code));
                // The first name occurs twice: ID 2 has order number 1 and comes before ID 1 with
                // order number 2, so 65535 has to win over 255. The entries with 0 and NULL cover
                // the two ways of having no colour.
                const struct { int id, order; const char* name; const char* back; } rows[] = {
            {1, 2, "在用", "255"}, {2, 1, "在用", "65535"}, {3, 3, "闲置", "0"}, {4, 4, "报废", "NULL"}, {5, 5, "维修", "16711680"}};
        for (const auto& x : rows)
            Exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Name, OrderNo, BackColor) Values (%1, 9001, '%2', %3, %4)")
                     .arg(900 + x.id)
                     .arg(QString::fromUtf8(x.name))
                     .arg(x.order)
                     .arg(QString::fromLatin1(x.back)));
        // The layout's key equals the list's code; that is how a colour column finds its list.
        sys.Exec(QStringLiteral("INSERT INTO GridDisp (GridType, [Key], Caption, OrderNo, FlagC) VALUES (4249, '%1', 'state', 1, 1)")
                     .arg(code));
    }
    // Rows of ID, zt, FlagE.
    void Load(GridModel& g, const QList<QStringList>& rows) {
        g.SetCols(4);
        g.SetRows(1);
        g.SetFixedRows(1);
        g.SetFixedCols(1);
        g.SetColKey(1, QStringLiteral("ID"));
        g.SetColKey(2, code);
        g.SetColKey(3, QStringLiteral("FlagE"));
        // The leading tab leaves the fixed column 0 empty, so the values start at column 1.
        for (const QStringList& r : rows) g.AddItem(QStringLiteral("\t") + r.join(QLatin1Char('\t')));
    }
    QList<quint32> RowBacks(const GridModel& g, int col = 1) {
        QList<quint32> out;
        for (int r = 1; r < g.Rows(); ++r) out << g.CellBackColor(r, col);
        return out;
    }
};
DB_ENGINES(RowColors);

TEST_P(RowColors, CategoryColoursByExactNameThenGreenFlagRows) {
    GridModel g;
    // Row 4 has the flag "1.0", which equals 1 as a number, so green replaces its category colour.
    // Row 5 has a trailing space and matches no name. Row 6 has the flag 2, which is not 1, and
    // keeps its category colour.
    Load(g, {{"1", "在用", "0"}, {"2", "闲置", "0"}, {"3", "报废", "0"}, {"4", "维修", "1.0"}, {"5", "在用 ", "0"}, {"6", "维修", "2"}});
    GridSetColor(&g, 4249);
    // The first entry of a name in list order wins; no colour, 0 or an inexact text colour nothing.
    EXPECT_EQ(RowBacks(g), (QList<quint32>{65535, 0, 0, 65280, 0, 16711680}));
    EXPECT_EQ(RowBacks(g, 3), RowBacks(g)); // the whole row
    EXPECT_TRUE(sys.ErrLog().isEmpty()) << sys.ErrLog().toStdString();

    // Another grid type: no green rows.
    sys.Exec("UPDATE GridDisp SET GridType = 5101 WHERE GridType = 4249");
    GridModel h;
    Load(h, {{"4", "维修", "1"}});
    GridSetColor(&h, 5101);
    EXPECT_EQ(RowBacks(h), (QList<quint32>{16711680}));
}

TEST_P(RowColors, AFlagThatIsNoNumberStopsAndAMissingColumnEndsTheColouring) {
    GridModel g;
    Load(g, {{"1", "在用", "1"}, {"2", "在用", ""}, {"3", "在用", "1"}});
    GridSetColor(&g, 4249);
    // The categories are coloured in a pass of their own before the flags are read. Row 1 has
    // turned green when the empty flag in row 2 stops the second pass, so row 3 keeps 65535 in
    // spite of its flag of 1.
    EXPECT_EQ(RowBacks(g), (QList<quint32>{65280, 65535, 65535}));
    EXPECT_TRUE(sys.ErrLog().contains(QStringLiteral("GridSetColor"))) << sys.ErrLog().toStdString();

    // A colour column the grid lacks ends the procedure before the green rows.
    sys.Exec("INSERT INTO GridDisp (GridType, [Key], Caption, OrderNo, FlagC) VALUES (4251, 'Other', 'x', 1, 1)");
    GridModel h;
    Load(h, {{"1", "在用", "1"}});
    GridSetColor(&h, 4251);
    EXPECT_EQ(RowBacks(h), (QList<quint32>{0}));
}

TEST_P(RowColors, ColourListsAreReadOncePerCode) {
    auto d = GetDicColorKey(code);
    ASSERT_TRUE(d);
    // Keys are the name plus "K", in list order. A repeated name appears once, and entries with 0
    // or NULL are left out, so two of the five rows remain.
    EXPECT_EQ(d->Keys(), (QStringList{QStringLiteral("在用K"), QStringLiteral("维修K")}));
    EXPECT_EQ(d->Item(QStringLiteral("维修K"))->Value, 16711680.0);
    // Kept for the run, also when the list changes or the code names no list.
    Exec(QStringLiteral("Update Pub_TypeDetail Set BackColor = 1 Where ObjID = 9001"));
    // The same object comes back although the table has changed, so a changed list colour does not
    // reach the grids in this run.
    EXPECT_EQ(GetDicColorKey(code), d);
    const long before = db.StatementCount();
    auto none = GetDicColorKey(QStringLiteral("nolist%1").arg(GetParam()));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Count(), 0);
    EXPECT_EQ(GetDicColorKey(QStringLiteral("nolist%1").arg(GetParam())), none);
    // An empty list is cached too: the first lookup costs one statement, the second none.
    EXPECT_EQ(db.StatementCount(), before + 1);
}

} // namespace

namespace {

TEST(ColorProbe, ColorsAndGridColorPrintWhatTheProceduresLeave) {
    GridTestDb sys;
    QTemporaryDir cfg;
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    // The probe is a process of its own and does not see this test's globals; the name of the
    // colour table and its object number reach it through this row.
    sys.Exec("CREATE TABLE SoftParm (SoftID INTEGER, TableColor TEXT, ColorObjID INTEGER, StrGridListIndex TEXT)");
    sys.Exec("INSERT INTO SoftParm VALUES (5, 'Sys_Color', 1, '0,5')");
    sys.List(4249);
    sys.Disp(4249, {"ID:ID:600:3", "State:状态:800:8", "FlagE:e:400:3"});
    sys.Exec("UPDATE GridDisp SET FlagC = 1 WHERE [Key] = 'State'");
    clsDbAdo acct;
    acct.DBSource = sys.Home() + QStringLiteral("/acct.sys");
    ASSERT_TRUE(acct.CreateDB());
    QString err;
    ASSERT_TRUE(ApplySchemaFolder(acct, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) << err.toStdString();
    ASSERT_TRUE(acct.ExecSQL("Create Table Rec (ID integer, State text, FlagE integer)"));
    // The code must equal the layout key State, or the column would find no colours.
    ASSERT_TRUE(acct.ExecSQL("Insert Into Pub_TypeList (ID, Code, Name) Values (9001, 'State', 'State')"));
    ASSERT_TRUE(acct.ExecSQL("Insert Into Pub_TypeDetail (ID, ObjID, Name, OrderNo, BackColor) Values (9001, 9001, 'a', 1, 255)"));
    for (const char* row : {"1, 'a', 0", "2, 'b', 0", "3, 'b', 1"})
        ASSERT_TRUE(acct.ExecSQL(QStringLiteral("Insert Into Rec Values (%1)").arg(QLatin1String(row))));
    // Closed before the probe opens the same file from its own process.
    acct.CloseDB();
    auto run = [&](const QStringList& args) {
        QProcess p;
        p.start(BinDir() + QStringLiteral("/probe"), QStringList{"--db", acct.DBSource} + args);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    // The output ends with a line break, which would otherwise count as one more, empty line.
    const QStringList colors = run({"colors"}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(colors.size(), 22);
    EXPECT_EQ(colors.first(), QStringLiteral("-1\t0\t16777215"));
    EXPECT_EQ(colors[10], QStringLiteral("9\t0\t2147483653"));
    EXPECT_EQ(colors.last(), QStringLiteral("20\t0\t16777215"));
    // Record 1 takes its colour from the list, b has no entry and prints nothing, and record 3 is
    // green through its flag.
    EXPECT_EQ(run({"gridcolor", "4249", "Select * From Rec Order By ID"}), QStringLiteral("1\t255\n2\t\n3\t65280\n"));
}

} // namespace
