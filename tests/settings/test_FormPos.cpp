/*
 * Checks how windows get their place and size back, and how their controls take a larger font.
 * SaveFormPos and LoadFormPos work on registry values until UsePositionTable hands them a
 * database; from then on they use RegPostion rows named after the window, until it is called with
 * nullptr. Stored figures are twips, 15 to a pixel, and are fitted to the screen on loading. In
 * table mode a load also runs the control fonts, which follow the global SysFontSize, so the
 * fixtures put both globals back.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QGroupBox>
#include <QLabel>
#include <QStatusBar>
#include <QListWidget>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QTemporaryDir>

#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "util/App.h"
#include "settings/CtrlFont.h"
#include "settings/FormPos.h"
#include "shell/frmOption.h"
#include "settings/mdlReg.h"
#include "support/TestEnv.h"

namespace {

// A window as the program builds them: named, placed, not yet shown.
std::unique_ptr<QWidget> window(const char* name, QRect px = QRect(100, 80, 400, 300)) {
    auto w = std::make_unique<QWidget>();
    // The object name is the key of the stored place. Two windows given the same name share one
    // entry, which is how the tests close a window and open it again.
    w->setObjectName(QLatin1String(name));
    w->setWindowTitle(QStringLiteral("窗口"));
    w->setGeometry(px);
    return w;
}

class FormPosTest : public ::testing::Test {
protected:
    TempHome home;
    QTemporaryDir cfg;
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    void SetUp() override {
        InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                    QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        UseIniFile(home.File(QStringLiteral("Config.ini")));
        // A test of this fixture may leave LargeSize behind, and a table load would then enlarge
        // the fonts in the next one.
        SysFontSize = QStringLiteral("NormalSize");
    }
    // Falls back to -99 when the value is missing, so a stored 0, such as the state of a normal
    // window, cannot be mistaken for nothing stored.
    qint32 regValue(const QString& entry, const char* name) {
        return RegQueryDword(RegPosKey() + QLatin1Char('\\') + entry, QLatin1String(name), -99);
    }
};

// Table mode on a system database of its own.
class FormPosTableTest : public FormPosTest {
protected:
    std::shared_ptr<clsDbAdo> db = std::make_shared<clsDbAdo>();
    void SetUp() override {
        // Overriding SetUp hides the base version, so the registry keys and font size are prepared
        // only if it is called here.
        FormPosTest::SetUp();
        db->DBType = 0;
        db->DBSource = home.File(QStringLiteral("wqcfg.sys"));
        ASSERT_TRUE(db->CreateDB()) << db->ErrText().toStdString();
        // Left is in brackets because it is also a join keyword in SQL. The name column ignores
        // case when it is compared.
        ASSERT_TRUE(db->ExecSQL(QStringLiteral(
            "CREATE TABLE RegPostion (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT COLLATE NOCASE NOT NULL "
            "DEFAULT '', State INTEGER DEFAULT 0, [Left] INTEGER DEFAULT 0, Top INTEGER DEFAULT 0, Width INTEGER "
            "DEFAULT 0, Height INTEGER DEFAULT 0)")))
            << db->ErrText().toStdString();
        // Comes after the table is created: from here on loads and saves go to it.
        UsePositionTable(db);
    }
    // The choice of store is global and would otherwise send a later registry test to this test's
    // database.
    void TearDown() override { UsePositionTable(nullptr); }
    // Name, State, Left, Top, Width, Height of every row, in order.
    QStringList rows() {
        QStringList out;
        RecordsetPtr rs = db->OpenRs(QStringLiteral("Select * From RegPostion Order By ID"));
        if (!rs) return {QStringLiteral("query failed: ") + db->ErrText()};
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            QStringList r;
            for (const char* f : {"Name", "State", "Left", "Top", "Width", "Height"})
                r << rs->Fields(QLatin1String(f)).toString();
            out << r.join(QLatin1Char(' '));
        }
        return out;
    }
    // The stored place of a 400 x 300 window opened for the first time: the middle of the screen, in twips.
    static QString centred() {
        // Half of 400 x 300 is taken from the centre point. On an 800 x 600 area Qt gives the
        // centre as 399, 299, so the corner is 199, 149 and the text is "2985 2235".
        const QPoint at = QGuiApplication::primaryScreen()->availableGeometry().center() - QPoint(200, 150);
        return QStringLiteral("%1 %2").arg(at.x() * 15).arg(at.y() * 15);
    }
    // Writes a row directly, so a test can store figures that no save has produced. The name is
    // put between quotes as it stands and must not hold an apostrophe.
    void putRow(const QString& name, int state, int left, int top, int width, int height) {
        ASSERT_TRUE(db->ExecSQL(QStringLiteral("Insert Into RegPostion (Name, State, [Left], Top, Width, Height) "
                                               "Values ('%1', %2, %3, %4, %5, %6)")
                                    .arg(name)
                                    .arg(state)
                                    .arg(left)
                                    .arg(top)
                                    .arg(width)
                                    .arg(height)));
    }
};

TEST_F(FormPosTest, RegistryKeepsTheNormalGeometryInTwips) {
    auto w = window("frmDemo");
    SaveFormPos(w.get());
    // State 0 is a normal window; 1 stands for minimised and 2 for maximised in the tests below.
    EXPECT_EQ(regValue("frmDemo", "State"), 0);
    // Pixels times 15: 100 gives 1500, 80 gives 1200, 400 gives 6000 and 300 gives 4500.
    EXPECT_EQ(regValue("frmDemo", "Left"), 1500);
    EXPECT_EQ(regValue("frmDemo", "Top"), 1200);
    EXPECT_EQ(regValue("frmDemo", "Width"), 6000);
    EXPECT_EQ(regValue("frmDemo", "Height"), 4500);

    // Starts from another geometry, so the match below can only come from the stored values.
    auto again = window("frmDemo", QRect(0, 0, 50, 50));
    LoadFormPos(again.get());
    EXPECT_EQ(again->geometry(), QRect(100, 80, 400, 300));

    // Maximised: only the state changes, and the next load maximises over the stored normal geometry.
    again->setWindowState(Qt::WindowMaximized);
    SaveFormPos(again.get());
    EXPECT_EQ(regValue("frmDemo", "State"), 2);
    EXPECT_EQ(regValue("frmDemo", "Width"), 6000);
    auto third = window("frmDemo", QRect(5, 5, 60, 60));
    LoadFormPos(third.get());
    EXPECT_TRUE(third->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(third->pos(), QPoint(100, 80));
}

TEST_F(FormPosTest, RegistryDefaultsOnlyWhereNothingIsStored) {
    auto main = window("frmMainDemo", QRect(3, 3, 30, 30));
    // After the keep-place flag come left, top, width, height and state, in twips. They are
    // rounded to the nearest pixel: 1000 / 15 is 66.7 and gives 67, 10000 gives 667 and 7000 gives
    // 467.
    LoadFormPos(main.get(), false, 1000, 1000, 10000, 7000, 2);
    EXPECT_EQ(main->pos(), QPoint(67, 67));
    EXPECT_EQ(main->size(), QSize(667, 467));
    EXPECT_TRUE(main->windowState() & Qt::WindowMaximized);

    // Keep-place restores the size only; a stored minimised window opens normal.
    auto w = window("frmKeep", QRect(10, 20, 100, 100));
    SaveFormPos(w.get());
    // Overwrites just the state, leaving the saved size to be restored.
    RegWriteValue(HKEY_CURRENT_USER, RegPosKey() + QStringLiteral("\\frmKeep"), QStringLiteral("State"), 1, true);
    auto other = window("frmKeep", QRect(300, 200, 50, 50));
    LoadFormPos(other.get(), true);
    // The place is the window's own 300, 200 and the size is the stored 100 x 100. Registry mode
    // does not raise it to the 200-pixel minimum that table mode applies.
    EXPECT_EQ(other->geometry(), QRect(300, 200, 100, 100));
    EXPECT_FALSE(other->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
}

// A first opening takes the defaults given (the main window's: maximised) or, without them, the middle
// of the screen at its own size; either becomes the window's row.
TEST_F(FormPosTableTest, FirstLoadTakesTheDefaultsOrTheMiddleOfTheScreen) {
    auto main = window("frmMainDemo", QRect(3, 3, 30, 30));
    LoadFormPos(main.get(), false, 1000, 1000, 10000, 7000, 2);
    // The load itself creates the row, with the defaults exactly as given. Converting the rounded
    // pixels back would have stored 1005 instead of 1000.
    EXPECT_EQ(rows(), QStringList{"frmMainDemo 2 1000 1000 10000 7000"});
    EXPECT_EQ(main->size(), QSize(667, 467));
    EXPECT_TRUE(main->windowState() & Qt::WindowMaximized);

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    auto w = window("frmList");
    LoadFormPos(w.get());
    EXPECT_EQ(w->geometry(), QRect(screen.center() - QPoint(200, 150), QSize(400, 300)));
    EXPECT_FALSE(w->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(rows().last(), QStringLiteral("frmList 0 %1 %2 6000 4500").arg(w->x() * 15).arg(w->y() * 15));

    // Over its owner window when that is shown.
    QWidget owner;
    owner.setGeometry(QRect(20, 30, 300, 200));
    owner.show();
    // The Dialog flag keeps it a window of its own; a plain child widget would be placed inside
    // its parent.
    auto child = std::make_unique<QWidget>(&owner, Qt::Dialog);
    child->setObjectName(QStringLiteral("dlgChild"));
    child->resize(100, 60);
    LoadFormPos(child.get());
    // Compares centres and allows two pixels in total, since halving whole sizes can lose one in
    // either direction.
    EXPECT_LE((child->geometry().center() - owner.frameGeometry().center()).manhattanLength(), 2);
}

TEST_F(FormPosTableTest, SmallSizesGrowTo3000Twips) {
    // 300 and 200 twips are only 20 and 13 pixels, so both sides are raised to 3000 twips, which
    // is 200 pixels. The place is taken as stored: 750 / 15 is 50 and 450 / 15 is 30.
    putRow(QStringLiteral("frmSmall"), 0, 750, 450, 300, 200);
    auto w = window("frmSmall");
    LoadFormPos(w.get());
    EXPECT_EQ(w->geometry(), QRect(50, 30, 200, 200));
}

TEST_F(FormPosTableTest, SubNamesKeepTheirOwnRows) {
    auto w = window("dlgGridSet");
    // The sub-name is appended to the object name, so this opens the entry dlgGridSet12, while the
    // plain load below uses dlgGridSet.
    LoadFormPosEx(w.get(), QStringLiteral("12"));
    LoadFormPos(w.get());
    EXPECT_EQ(rows(), (QStringList{"dlgGridSet12 0 " + centred() + " 6000 4500", "dlgGridSet 0 " + centred() + " 6000 4500"}));
    w->move(10, 10);
    SaveFormPosEx(w.get(), QStringLiteral("12"));
    // Saving under the sub-name moves its own row to 10 x 15 = 150 and leaves the plain row in the
    // middle of the screen.
    EXPECT_EQ(rows(), (QStringList{"dlgGridSet12 0 150 150 6000 4500", "dlgGridSet 0 " + centred() + " 6000 4500"}));
}

TEST_F(FormPosTableTest, MaximisedAndMinimisedSaves) {
    auto w = window("frmState");
    LoadFormPos(w.get());
    w->setWindowState(Qt::WindowMaximized);
    SaveFormPos(w.get());
    // A maximised save changes the state alone. Place and size stay those of the normal window, so
    // there is something to return to.
    EXPECT_EQ(rows(), QStringList{"frmState 2 " + centred() + " 6000 4500"});
    auto m = window("frmState", QRect(0, 0, 90, 90));
    LoadFormPos(m.get());
    EXPECT_EQ(m->pos(), QGuiApplication::primaryScreen()->availableGeometry().center() - QPoint(200, 150));
    EXPECT_TRUE(m->windowState() & Qt::WindowMaximized);

    // Minimised is stored as state 1, but the next load opens the window normal.
    m->setWindowState(Qt::WindowMinimized);
    SaveFormPos(m.get());
    EXPECT_EQ(rows(), QStringList{"frmState 1 " + centred() + " 6000 4500"});
    auto n = window("frmState", QRect(0, 0, 90, 90));
    LoadFormPos(n.get());
    EXPECT_FALSE(n->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
}

// Closing where it was opened writes nothing (no row changes on the connection); a move or another state does.
TEST_F(FormPosTableTest, AnUnchangedPlaceIsNotWrittenAgain) {
    auto changes = [&] {
        // In SQLite total_changes() counts the rows inserted, updated or deleted since the
        // connection was opened, so it must be asked on the connection that does the saving. The
        // query itself adds nothing.
        RecordsetPtr rs = db->OpenRs(QStringLiteral("Select total_changes() As N"));
        return rs ? rs->Fields(QStringLiteral("N")).toLongLong() : -1;
    };
    auto w = window("frmSame");
    LoadFormPos(w.get());
    // Taken after the load, because a first load inserts the window's row and would be counted.
    const qint64 loaded = changes();
    SaveFormPos(w.get());
    EXPECT_EQ(changes(), loaded);
    w->move(w->pos() + QPoint(10, 0));
    SaveFormPos(w.get());
    EXPECT_EQ(changes(), loaded + 1);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("frmSame 0 %1 %2 6000 4500").arg(w->x() * 15).arg(w->y() * 15)});
    w->setWindowState(Qt::WindowMaximized);
    SaveFormPos(w.get());
    SaveFormPos(w.get());
    // Two saves of the maximised window add one change between them: the second finds the state
    // already stored.
    EXPECT_EQ(changes(), loaded + 2);
    // Field 1 of the row text is the state, after the name in field 0.
    EXPECT_EQ(rows().value(0).section(u' ', 1, 1), QStringLiteral("2"));
}

TEST_F(FormPosTableTest, WithoutAUsableTableTheWindowKeepsItsPlace) {
    ASSERT_TRUE(db->ExecSQL(QStringLiteral("Drop Table RegPostion")));
    auto w = window("frmLost", QRect(40, 40, 20, 400));
    LoadFormPos(w.get());
    // The 200-pixel minimum applies even when no row can be read: the width of 20 grows, while the
    // height of 400 and the place stay.
    EXPECT_EQ(w->geometry(), QRect(40, 40, 200, 400));
    SaveFormPos(w.get()); // passes over the failure
}

TEST_F(FormPosTableTest, TableLoadPutsTheControlFontsOn) {
    // Has to be set before the load, which reads it when it puts the fonts on.
    SysFontSize = QStringLiteral("LargeSize");
    auto w = window("frmFont");
    auto* label = new QLabel(QStringLiteral("名称"), w.get());
    LoadFormPos(w.get());
    EXPECT_EQ(label->font().pointSize(), 13);
}

// A window moved, resized and closed opens where it was.
TEST_F(FormPosTableTest, SkinsWindowReopensWhereItWasClosed) {
    QMainWindow main;
    QPoint where;
    {
        // The inner block destroys the first window before the second is made, so the place can
        // only travel through the table.
        frmOption w(&main);
        w.show();
        w.setGeometry(QRect(110, 60, 640, 480)); // wholly on the 800 x 600 test screen
        where = w.pos();
        // Cancelling also stores the place; the test makes no save call of its own.
        w.cmdCancel_Click();
    }
    // The constructor restores the place, which is why it can be compared without showing the
    // window.
    frmOption again(&main);
    EXPECT_EQ(again.pos(), where);
    EXPECT_EQ(again.size(), QSize(640, 480));
}

} // namespace

namespace {

// The initialisers run in declaration order, so frame has to stand above the check box, radio
// button and line edit that take it as parent.
struct FontDemo : QWidget {
    QLabel* label = new QLabel(QStringLiteral("名称"), this);
    QGroupBox* frame = new QGroupBox(QStringLiteral("条件"), this);
    QCheckBox* check = new QCheckBox(QStringLiteral("全部"), frame);
    QRadioButton* option = new QRadioButton(QStringLiteral("选项"), frame);
    QLineEdit* edit = new QLineEdit(frame);
    QComboBox* combo = new QComboBox(this);
    QTreeWidget* tree = new QTreeWidget(this);
    QToolBar* bar = new QToolBar(this);
};

class ControlFonts : public ::testing::Test {
protected:
    // Puts the global size back, so a test running later does not start with enlarged fonts.
    void TearDown() override { SysFontSize = QStringLiteral("NormalSize"); }
};

TEST_F(ControlFonts, PlainControlsAndListsGrowWhileEditorsKeepTheirFonts) {
    SysFontSize = QStringLiteral("LargeSize");
    FontDemo w;
    const int designed = w.edit->font().pointSize();
    // If the default font were already 13 points, grown and untouched controls would look alike
    // and the checks below would prove nothing.
    ASSERT_NE(designed, 13);
    LoadCtrlFont(&w);
    for (QWidget* grown : std::initializer_list<QWidget*>{w.label, w.frame, w.check, w.option, w.tree})
        EXPECT_EQ(grown->font().pointSize(), 13) << grown->metaObject()->className();
    EXPECT_EQ(w.edit->font().pointSize(), designed);
    EXPECT_EQ(w.combo->font().pointSize(), designed);
    EXPECT_EQ(w.bar->font().pointSize(), designed);
    EXPECT_EQ(w.font().pointSize(), designed) << "the window's own font stays";

    // Nothing shrinks back while the window is open.
    SysFontSize = QStringLiteral("NormalSize");
    LoadCtrlFont(&w);
    EXPECT_EQ(w.label->font().pointSize(), 13);
}

// A control made of widgets is one control: a status bar's panels, a list box's lines and a combo box's
// text keep their fonts; a list view of icons grows as a list view does.
TEST_F(ControlFonts, PartsOfAControlAreNoControlsOfTheWindow) {
    SysFontSize = QStringLiteral("LargeSize");
    QMainWindow w;
    auto* panel = new QLabel(QStringLiteral("技术支持电话：13800000000 QQ:800"));
    // The status bar becomes the label's parent, which makes the label a part of the bar and no
    // longer a control of the window.
    w.statusBar()->addPermanentWidget(panel);
    auto* body = new QWidget;
    w.setCentralWidget(body);
    auto* listBox = new QListWidget(body);
    auto* listView = new QListWidget(body);
    // The view mode is the sole difference between the two list widgets: icon mode grows, the
    // default mode keeps its font.
    listView->setViewMode(QListView::IconMode);
    auto* combo = new QComboBox(body);
    // Qt gives a combo box a line edit only when it is editable; lineEdit() would be null below
    // without this.
    combo->setEditable(true);
    auto* label = new QLabel(QStringLiteral("名称"), body);
    const int designed = panel->font().pointSize();
    ASSERT_NE(designed, 13);
    LoadCtrlFont(&w);
    EXPECT_EQ(label->font().pointSize(), 13);
    EXPECT_EQ(listView->font().pointSize(), 13);
    EXPECT_EQ(panel->font().pointSize(), designed);
    EXPECT_EQ(listBox->font().pointSize(), designed);
    EXPECT_EQ(combo->lineEdit()->font().pointSize(), designed);
}

TEST_F(ControlFonts, OnlyTheTwoLargerSizesChangeAnything) {
    // The size names are matched exactly, so largesize in small letters counts as unknown and
    // changes nothing, as do an empty and an unheard-of name.
    for (const char* size : {"NormalSize", "", "largesize", "Huge"}) {
        SysFontSize = QLatin1String(size);
        // A new window for each size, because fonts that have grown would stay so.
        FontDemo w;
        const int designed = w.label->font().pointSize();
        LoadCtrlFont(&w);
        EXPECT_EQ(w.label->font().pointSize(), designed) << size;
    }
    SysFontSize = QStringLiteral("MiddleSize");
    FontDemo w;
    LoadCtrlFont(&w);
    EXPECT_EQ(w.label->font().pointSize(), 11);
}

TEST_F(ControlFonts, MenusGrowOneLevelDownAndTabsByTheirCaptions) {
    SysFontSize = QStringLiteral("LargeSize");
    QMenuBar bar;
    QMenu* file = bar.addMenu(QStringLiteral("文件"));
    QMenu* recent = file->addMenu(QStringLiteral("最近"));
    const int designed = recent->font().pointSize();
    LoadCtrlFont(&bar);
    EXPECT_EQ(bar.font().pointSize(), 13);
    EXPECT_EQ(file->font().pointSize(), 13);
    // The menu bar and its direct menus grow, but a menu inside a menu keeps its font.
    EXPECT_EQ(recent->font().pointSize(), designed);

    QTabWidget tabs;
    tabs.addTab(new QLabel(QStringLiteral("页")), QStringLiteral("基本"));
    LoadCtrlFont(&tabs);
    EXPECT_EQ(tabs.tabBar()->font().pointSize(), 13);
}

} // namespace

// A damaged entry (the figures a user found in RegPostion) opens the window on the screen, never
// larger than it, in table and registry mode alike.
TEST_F(FormPosTableTest, DamagedEntriesAreBroughtOntoTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The size comes to about 66.7 million pixels a side, so it is cut down to the screen's, and
    // the far negative place is moved back to its corner.
    putRow(QStringLiteral("frmHuge"), 0, -9999999, -9999999, 999999999, 999999999);
    auto w = window("frmHuge");
    LoadFormPos(w.get());
    EXPECT_TRUE(screen.contains(w->geometry())) << w->geometry().x() << "," << w->geometry().width();
    EXPECT_EQ(w->size(), screen.size());

    putRow(QStringLiteral("frmAway"), 0, 2000000, 2000000, 6000, 4500);
    auto away = window("frmAway");
    LoadFormPos(away.get());
    // 2000000 twips is about 133333 pixels, so the window is pushed back to the lower right
    // corner. Qt's right() is the last pixel inside: on a width of 800 it is 799, and 799 - 399
    // puts the left edge at 400, leaving room for all 400 pixels.
    EXPECT_EQ(away->geometry(), QRect(screen.right() - 399, screen.bottom() - 299, 400, 300));

    // Switches back to the registry in the middle of the test, so that the same figures go through
    // the other way of loading.
    UsePositionTable(nullptr);
    const QString key = RegPosKey() + QStringLiteral("\\frmHugeReg");
    for (const char* v : {"Left", "Top"}) RegWriteValue(HKEY_CURRENT_USER, key, QLatin1String(v), -9999999, true);
    for (const char* v : {"Width", "Height"}) RegWriteValue(HKEY_CURRENT_USER, key, QLatin1String(v), 999999999, true);
    auto reg = window("frmHugeReg");
    LoadFormPos(reg.get());
    EXPECT_TRUE(screen.contains(reg->geometry()));
}

// Needs no fixture or window: FitOnScreen is given the wanted rectangle and the list of screens
// and works from those alone.
TEST(FormPosFit, FitOnScreen) {
    // The second screen stands to the right of the first and covers x from 800 to 1823. A window
    // 300 wide at 1700 would reach past that, so it is moved to 1824 - 300 = 1524.
    const QRect a(0, 0, 800, 600), b(800, 0, 1024, 768);
    struct Case {
        QRect want;
        QList<QRect> screens;
        QRect fit;
    } cases[] = {
        {QRect(100, 80, 400, 300), {a}, QRect(100, 80, 400, 300)},            // on screen: unchanged
        {QRect(-50, -20, 400, 300), {a}, QRect(0, 0, 400, 300)},              // partly off: pushed in
        {QRect(-9999999, 5, 66666666, 300), {a}, QRect(0, 5, 800, 300)},      // too wide: screen's width
        {QRect(5000, 5000, 300, 200), {a, b}, QRect(500, 400, 300, 200)},     // off every screen: the first
        {QRect(1700, 100, 300, 200), {a, b}, QRect(1524, 100, 300, 200)},     // mostly on the second
        {QRect(10, 10, 300, 200), {}, QRect(10, 10, 300, 200)},               // nothing known: as asked
    };
    for (const Case& c : cases) EXPECT_EQ(FitOnScreen(c.want, c.screens), c.fit) << c.want.x() << "," << c.want.y();
}
