/*
 * Drives ApplyFormLanguage, InitToolBar and LanCaptionOf against a language database built afresh
 * from the captions schema. With LanKind at 1, LanDebug makes a pass over a window record its
 * captions in FrmList and FrmDetail, and LanMul makes it put the stored titles back on the
 * widgets. The usual course is to capture from one widget, edit or delete rows, switch modes and
 * apply the language to a second widget. The modes and gDbLan are globals, so the fixture sets
 * them before a test and clears them after it.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

#include "app/AppGlobals.h"
#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"
#include "util/App.h"
#include "platform/ui/grid/GridView.h"
#include "settings/FormLanguage.h"
#include "settings/FormPos.h"
#include "shell/frmOption.h"
#include "settings/mdlReg.h"
#include "support/TestEnv.h"

namespace {

// A language file made from the installation's schema (and, when asked, its rows).
class CaptionTest : public ::testing::Test {
protected:
    TempHome home;
    QTemporaryDir cfg;
    // Must stay below cfg: members are initialised in declaration order, and this one reads
    // cfg.path().
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};

    void SetUp() override {
        InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                    QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        UseIniFile(home.File(QStringLiteral("Config.ini")));
        gDbLan = std::make_shared<clsDbAdo>();
        // Type and source are filled in before CreateDB, which has nothing else here to tell it
        // what to create.
        gDbLan->DBType = 0;
        gDbLan->DBSource = home.File(QStringLiteral("wqLan.sys"));
        ASSERT_TRUE(gDbLan->CreateDB()) << gDbLan->ErrText().toStdString();
        QFile schema(QStringLiteral(LANXU_SOURCE_DIR "/data/lan/02-captions.schema"));
        ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
        QString err;
        // The caption tables have to exist before a test captures or inserts rows, so a schema
        // error stops the set-up with its text.
        ASSERT_TRUE(ApplySchemaText(*gDbLan, QString::fromUtf8(schema.readAll()), QString(), &err))
            << err.toStdString();
        setModes(0, 0, 0);
    }
    // Runs before the fixture's members are destroyed, so gDbLan lets go of the database while the
    // directory holding it is still there.
    void TearDown() override {
        setModes(0, 0, 0);
        gDbLan.reset();
    }
    // Argument order is kind, debug, mul. A kind other than 1 switches capture off whatever debug
    // says; debug then stands for capturing and mul for loading, and both may be on at once.
    static void setModes(double kind, double debug, double mul) {
        LanKind = kind;
        LanDebug = debug;
        LanMul = mul;
    }
    // "ObjID Code Name Title" of every caption row, in ID order.
    QStringList details() {
        QStringList out;
        RecordsetPtr rs = gDbLan->OpenRs(QStringLiteral("Select * From FrmDetail Order By ID"));
        // A failed query comes back as a one-element list holding the error text, so the
        // comparison in the test fails and prints the reason.
        if (!rs) return {gDbLan->ErrText()};
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(rs->Fields(QStringLiteral("ObjID")).toString(), rs->Fields(QStringLiteral("Code")).toString(),
                            rs->Fields(QStringLiteral("Name")).toString(), rs->Fields(QStringLiteral("Title")).toString());
        return out;
    }
    // The window rows in the same manner: "ID Code Name OrderNo". The ID is what FrmDetail refers
    // to as ObjID.
    QStringList objects() {
        QStringList out;
        RecordsetPtr rs = gDbLan->OpenRs(QStringLiteral("Select * From FrmList Order By ID"));
        if (!rs) return {gDbLan->ErrText()};
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(rs->Fields(QStringLiteral("ID")).toString(), rs->Fields(QStringLiteral("Code")).toString(),
                            rs->Fields(QStringLiteral("Name")).toString(), rs->Fields(QStringLiteral("OrderNo")).toString());
        return out;
    }
    // Needs exactly one row for the key within that window. An ASSERT in here leaves only this
    // helper, so the calling test carries on after a failure. An invalid QVariant stores Null.
    void setTitle(long objId, const QString& code, const QVariant& title) {
        RecordsetPtr rs = gDbLan->OpenRs(QStringLiteral("Select * From FrmDetail Where ObjID=%1 And Code=%2")
                                             .arg(objId)
                                             .arg(SqlQuote(code)));
        ASSERT_TRUE(rs && rs->RecordCount() == 1) << code.toStdString();
        rs->SetField(QStringLiteral("Title"), title);
        ASSERT_TRUE(rs->Update()) << rs->ErrText().toStdString();
    }
};

// A dialog with the kinds that take part, and some that do not.
struct DemoDialog : QDialog {
    QLabel *name, *twin, *unnamed;
    QCheckBox* all;
    QPushButton* ok;
    QGroupBox* frame;
    QRadioButton* option;
    QLineEdit* edit;
    // The expected rows come in the order frame, label, check box, button, which is the order
    // these are built in, so moving a line here can change what the capture tests must expect.
    DemoDialog() {
        setObjectName(QStringLiteral("frmDemo"));
        setWindowTitle(QStringLiteral("演示"));
        frame = new QGroupBox(QStringLiteral("条件"), this);
        frame->setObjectName(QStringLiteral("lblframeParentCond"));
        name = new QLabel(QStringLiteral("名称"), frame);
        name->setObjectName(QStringLiteral("lblName"));
        twin = new QLabel(QStringLiteral("第二个"), this);
        twin->setObjectName(QStringLiteral("lblName")); // a control array shares one key
        // Without an object name it has no key, so it is neither captured nor translated.
        unnamed = new QLabel(QStringLiteral("无名"), this);
        all = new QCheckBox(QStringLiteral("全部"), frame);
        all->setObjectName(QStringLiteral("chkAll"));
        ok = new QPushButton(QStringLiteral("确定"), this);
        ok->setObjectName(QStringLiteral("cmdOK"));
        // Has a name and a text like the others, yet gets no row: radio buttons do not take part,
        // and neither does the line edit below.
        option = new QRadioButton(QStringLiteral("选项"), this);
        option->setObjectName(QStringLiteral("optOne"));
        edit = new QLineEdit(QStringLiteral("文本"), this);
        edit->setObjectName(QStringLiteral("txtText"));
    }
};

TEST_F(CaptionTest, CaptureRecordsAWindowAndItsPlainControlsOnce) {
    setModes(1, 1, 0);
    DemoDialog d;
    ApplyFormLanguage(&d, QStringLiteral("frmDemo"), d.windowTitle());
    // The window's code is already recorded, so the new title neither adds a row nor replaces the
    // first name.
    ApplyFormLanguage(&d, QStringLiteral("frmDemo"), QStringLiteral("改过的名字"));
    EXPECT_EQ(objects(), QStringList{"1 frmDemo 演示 1"});
    // The last word is the first title, made from the code by dropping its three-letter prefix:
    // lblName gives Name, cmdOK gives OK. The longer prefix lblframeParent goes as a whole,
    // leaving Cond. The twin label adds no second lblName row.
    EXPECT_EQ(details(), (QStringList{"1 frmDemo 演示 Demo", "1 lblframeParentCond 条件 Cond", "1 lblName 名称 Name",
                                      "1 chkAll 全部 All", "1 cmdOK 确定 OK"}));
}

TEST_F(CaptionTest, LoadReplacesKnownKeysOnly) {
    setModes(1, 1, 0);
    DemoDialog first;
    ApplyFormLanguage(&first, QStringLiteral("frmDemo"), first.windowTitle());
    setTitle(1, QStringLiteral("lblName"), QStringLiteral("Name:"));
    setTitle(1, QStringLiteral("chkAll"), QVariant()); // a Null title empties the caption
    // A missing row differs from a Null title: the button keeps its designed text, while the check
    // box above ends up empty.
    gDbLan->ExecSQL(QStringLiteral("Delete From FrmDetail Where Code='cmdOK'"));

    setModes(1, 0, 1);
    // A new dialog still carries the designed captions, so what changes on it can only have come
    // from the stored rows.
    DemoDialog d;
    ApplyFormLanguage(&d, QStringLiteral("frmDemo"), d.windowTitle());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Demo"));
    EXPECT_EQ(d.name->text(), QStringLiteral("Name:"));
    // One row serves both labels that share the name.
    EXPECT_EQ(d.twin->text(), QStringLiteral("Name:"));
    EXPECT_EQ(d.all->text(), QString());
    EXPECT_EQ(d.ok->text(), QStringLiteral("确定"));
    EXPECT_EQ(d.option->text(), QStringLiteral("选项"));
    EXPECT_EQ(d.unnamed->text(), QStringLiteral("无名"));
    EXPECT_EQ(d.frame->title(), QStringLiteral("Cond"));

    // A window code with no row in FrmList leaves the window as it was designed, even though its
    // controls have keys known under frmDemo.
    DemoDialog unknown;
    ApplyFormLanguage(&unknown, QStringLiteral("frmOther"), unknown.windowTitle());
    EXPECT_EQ(unknown.windowTitle(), QStringLiteral("演示"));
}

TEST_F(CaptionTest, ModesFollowTheThreeSettings) {
    struct Case {
        double kind, debug, mul;
        bool captured;
    } cases[] = {{0, 1, 1, false}, {2, 1, 0, false}, {1, 0, 1, false}, {1, 1, 0, true}};
    for (const Case& c : cases) {
        // Empties the window list between cases, so objects() shows what the current modes did and
        // not what an earlier case left.
        gDbLan->ExecSQL(QStringLiteral("Delete From FrmList"));
        setModes(c.kind, c.debug, c.mul);
        DemoDialog d;
        ApplyFormLanguage(&d, QStringLiteral("frmDemo"), d.windowTitle());
        EXPECT_EQ(!objects().isEmpty(), c.captured) << c.kind << c.debug << c.mul;
    }
    // Without a language file that opens, nothing is captured and nothing fails.
    gDbLan = std::make_shared<clsDbAdo>();
    setModes(1, 1, 0);
    DemoDialog d;
    ApplyFormLanguage(&d, QStringLiteral("frmDemo"), d.windowTitle());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("演示"));
}

TEST_F(CaptionTest, BothModesCaptureThenLoadWithMarks) {
    // With both on, a single call first records the captions and then shows the titles it has just
    // stored.
    setModes(1, 1, 1);
    QTreeWidget tree;
    auto* root = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("资产")});
    // A tree node's key is read from this role on column 0, not from its text. Here the title is
    // the key itself, so the node ends up showing 0K followed by the mark.
    root->setData(0, kLanKeyRole, QStringLiteral("0K"));
    auto* child = new QTreeWidgetItem(root, QStringList{QStringLiteral("房屋")});
    child->setData(0, kLanKeyRole, QStringLiteral("12K"));
    ApplyFormLanguage(&tree, QStringLiteral("treeDemo"), QStringLiteral("tree"));
    EXPECT_EQ(root->text(0), QStringLiteral("0K[1]"));
    EXPECT_EQ(child->text(0), QStringLiteral("12K[1]"));

    DemoDialog d;
    ApplyFormLanguage(&d, QStringLiteral("frmDemo"), d.windowTitle());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Demo")) << "window captions carry no mark";
    EXPECT_EQ(d.ok->text(), QStringLiteral("OK"));
}

TEST_F(CaptionTest, KeysOfTheOtherKinds) {
    setModes(1, 1, 0);
    QTabWidget tabs;
    for (const char* t : {"基本", "图片", "附件", "备注"}) tabs.addTab(new QWidget, QString::fromUtf8(t));
    // A tab's key is its data followed by K: 7 gives 7K and Pic gives PicK. With no data, or with
    // the negative number on the last tab, the zero-based index is used instead, giving 2K and 3K.
    // The first title is the key, an underscore and the caption.
    tabs.tabBar()->setTabData(0, 7);
    tabs.tabBar()->setTabData(1, QStringLiteral("Pic"));
    tabs.tabBar()->setTabData(3, -4);
    ApplyFormLanguage(&tabs, QStringLiteral("tabDemo"), QStringLiteral("tabs"));

    QToolBar bar;
    QAction* add = bar.addAction(QStringLiteral("增加"));
    add->setObjectName(QStringLiteral("Add"));
    // A separator gets no row even when it is named, and neither does the button without a name on
    // the next line.
    bar.addSeparator()->setObjectName(QStringLiteral("Sep"));
    bar.addAction(QStringLiteral("无键"));
    // An entry in a button's drop-down menu is keyed by the button's name and its own, Out and Xls
    // giving OutXls, and its row comes before that of the button.
    auto* menu = new QMenu(&bar);
    menu->addAction(QStringLiteral("导出Excel"))->setObjectName(QStringLiteral("Xls"));
    QAction* out = bar.addAction(QStringLiteral("导出"));
    out->setObjectName(QStringLiteral("Out"));
    out->setMenu(menu);
    ApplyFormLanguage(&bar, QStringLiteral("ToolBar"), QStringLiteral("ToolBar"));

    QListWidget list;
    auto* item = new QListWidgetItem(QStringLiteral("张三"), &list);
    item->setData(kLanKeyRole, QStringLiteral("U1"));
    ApplyFormLanguage(&list, QStringLiteral("lvDemo"), QStringLiteral("list"));

    GridView grid;
    GridModel* g = grid.grid();
    g->SetCols(3);
    g->SetFixedCols(1);
    g->SetFixedRows(0);
    g->SetRows(2);
    // Column 1 has a key. Column 2 has a header but none, and is still recorded, with an empty
    // code and an empty title.
    g->SetColKey(1, QStringLiteral("Code"));
    g->SetTextMatrix(0, 1, QStringLiteral("编码"));
    g->SetTextMatrix(0, 2, QStringLiteral("无键列"));
    ApplyFormLanguage(&grid, QStringLiteral("grdDemo"), QStringLiteral("grid"));

    // The leading number is the ObjID, given in the order the widgets were passed in: tabs 1,
    // toolbar 2, list 3, grid 4. The setTitle call below relies on that 4.
    EXPECT_EQ(details(), (QStringList{"1 7K 基本 7K_基本", "1 PicK 图片 PicK_图片", "1 2K 附件 2K_附件", "1 3K 备注 3K_备注",
                                      "2 Add 增加 Add", "2 OutXls 导出Excel OutXls", "2 Out 导出 Out",
                                      "3 U1 张三 U1|张三", "4 Code 编码 Code", "4  无键列 "}));

    // A grid without fixed rows has its header in row 0.
    setModes(1, 0, 1);
    setTitle(4, QStringLiteral("Code"), QStringLiteral("Code No."));
    ApplyFormLanguage(&grid, QStringLiteral("grdDemo"), QStringLiteral("grid"));
    EXPECT_EQ(g->TextMatrix(0, 1), QStringLiteral("Code No."));
}

TEST_F(CaptionTest, MenuBarKeysJoinIdAndPosition) {
    setModes(1, 1, 0);
    QMenuBar bar;
    for (int i = 1; i <= 13; ++i) {
        QMenu* m = bar.addMenu(QStringLiteral("菜单%1").arg(i));
        // A top menu's key is its id followed by its one-based position. Id 1001 in third place
        // and id 100 in thirteenth both give 10013, so the two collide.
        m->menuAction()->setData(i == 13 ? 100 : i == 3 ? 1001 : 2000 + i);
        // An entry inside a menu is keyed by its id alone, with no position added.
        if (i == 13) m->addAction(QStringLiteral("增加"))->setData(57601);
    }
    ApplyFormLanguage(&bar, QStringLiteral("CmdBars"), QStringLiteral("bars"));
    const QStringList rows = details();
    EXPECT_TRUE(rows.contains(QStringLiteral("1 10013 菜单3 10013菜单3"))) << rows.join('\n').toStdString();
    EXPECT_FALSE(rows.contains(QStringLiteral("1 10013 菜单13 10013菜单13"))) << "id 100 at 13 shares the row";
    EXPECT_TRUE(rows.contains(QStringLiteral("1 57601 增加 57601增加")));

    setModes(1, 1, 1);
    // Changes the row captured from the third menu; the thirteenth, at index 12, then shows that
    // title because it looks up the same key.
    setTitle(1, QStringLiteral("10013"), QStringLiteral("Add"));
    ApplyFormLanguage(&bar, QStringLiteral("CmdBars"), QStringLiteral("bars"));
    EXPECT_EQ(bar.actions()[12]->text(), QStringLiteral("Add[10013]"));
    EXPECT_EQ(bar.actions()[12]->menu()->actions()[0]->text(), QStringLiteral("57601增加"));
}

TEST_F(CaptionTest, CaptureNeverChangesARowAndTheFirstRowOfAKeyWins) {
    setModes(1, 1, 0);
    DemoDialog d;
    ApplyFormLanguage(&d, QStringLiteral("frmDemo"), d.windowTitle());
    // The caption differs from the recorded one by the time of the second capture, and the row
    // must still say 确定.
    d.ok->setText(QStringLiteral("保存"));
    ApplyFormLanguage(&d, QStringLiteral("frmDemo"), d.windowTitle());
    EXPECT_TRUE(details().contains(QStringLiteral("1 cmdOK 确定 OK")));

    // Adds a second row under a key that is already there, with another title. The load below must
    // still take OK from the captured row.
    ASSERT_TRUE(gDbLan->ExecSQL(QStringLiteral(
        "Insert Into FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) Values (99, 99, 1, 'cmdOK', '', '', 'Later')")));
    setModes(1, 0, 1);
    DemoDialog e;
    ApplyFormLanguage(&e, QStringLiteral("frmDemo"), e.windowTitle());
    EXPECT_EQ(e.ok->text(), QStringLiteral("OK"));
}

TEST_F(CaptionTest, AnApostropheInACodeIsJustText) {
    setModes(1, 1, 1);
    DemoDialog d;
    // Both codes hold an apostrophe, which would end a quoted SQL text early if it were pasted in
    // as it stands. Dropping the three-letter prefix from cmd'OK leaves the title 'OK.
    d.ok->setObjectName(QStringLiteral("cmd'OK"));
    ApplyFormLanguage(&d, QStringLiteral("frm'Demo"), d.windowTitle());
    EXPECT_EQ(objects(), QStringList{"1 frm'Demo 演示 1"});
    EXPECT_EQ(d.ok->text(), QStringLiteral("'OK"));
}

// The shipped second-language rows: switching the language shows the skins window in English.
// Every toolbar set up by InitToolBar shares the caption rows of "ToolBar": two buttons of one key (查询 on
// a list's bar, 查看 on its picture tab's bar) each get their own word.
TEST_F(CaptionTest, ToolbarButtonsSharingAKeyGetTheWordsOfTheirOwnCaptions) {
    for (const char* file : {"09-trees-en.rows.sql", "10-browser-en.rows.sql"}) {
        QFile rows(QStringLiteral(LANXU_SOURCE_DIR "/data/lan/") + QLatin1String(file));
        ASSERT_TRUE(rows.open(QIODevice::ReadOnly));
        // The file holds several statements, so they are split and run one by one, and a failure
        // names the statement at fault.
        for (const QString& sql : SplitSqlStatements(QString::fromUtf8(rows.readAll())))
            ASSERT_TRUE(gDbLan->ExecSQL(sql)) << sql.toStdString() << gDbLan->ErrText().toStdString();
    }
    setModes(1, 0, 1);
    QToolBar list, pictures;
    // Same key as the button on the other bar, so the key alone cannot pick the row. The designed
    // caption decides: 查询 becomes Find and 查看 becomes View.
    list.addAction(QStringLiteral("查询"))->setObjectName(QStringLiteral("Find"));
    list.addAction(QStringLiteral("下级"))->setObjectName(QStringLiteral("GroupAddChild"));
    pictures.addAction(QStringLiteral("查看"))->setObjectName(QStringLiteral("Find"));
    // No ApplyFormLanguage call is needed here: InitToolBar puts the captions on by itself.
    InitToolBar(&list);
    InitToolBar(&pictures);
    EXPECT_EQ(list.actions()[0]->text(), QStringLiteral("Find"));
    EXPECT_EQ(list.actions()[1]->text(), QStringLiteral("Child"));
    EXPECT_EQ(pictures.actions()[0]->text(), QStringLiteral("View"));
}

TEST_F(CaptionTest, ShippedEnglishCaptionsDressTheSkinsWindow) {
    QFile rows(QStringLiteral(LANXU_SOURCE_DIR "/data/lan/09-captions-en.rows.sql"));
    ASSERT_TRUE(rows.open(QIODevice::ReadOnly));
    for (const QString& sql : SplitSqlStatements(QString::fromUtf8(rows.readAll())))
        ASSERT_TRUE(gDbLan->ExecSQL(sql)) << sql.toStdString() << gDbLan->ErrText().toStdString();
    setModes(1, 0, 1);
    QMainWindow main;
    // The constructor applies the language, so the rows and the modes have to be in place before
    // the window is made.
    frmOption w(&main);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Appearance"));
    EXPECT_EQ(w.cmdOK->text(), QStringLiteral("OK"));
    EXPECT_EQ(w.cmdApply->text(), QStringLiteral("&Apply"));
    EXPECT_EQ(w.frmThemes->title(), QStringLiteral("Command bar look"));
    EXPECT_EQ(w.lblColorScheme->text(), QStringLiteral("Colour scheme:"));
    // Looks a caption up by window code and control code, without going through a widget.
    EXPECT_EQ(LanCaptionOf(QStringLiteral("frmOption"), QStringLiteral("cmdCancel")), QStringLiteral("Cancel"));
}

} // namespace
