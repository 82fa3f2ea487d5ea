// The goods picker pop-up on both engines, offscreen: groups and their goods, the property tabs (with
// the stock rows a look creates), the answers, the remembered options and the hidden BOM tab, and the
// grid layer's cell editor opening it.
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QTabWidget>

#include "app/AcctTest.h"
#include "app/Installation.h"
#include "grid/GridSeams.h"
#include "grid/mdlGridEx.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridView.h"
#include "settings/mdlReg.h"
#include "support/TestEnv.h"
#include "trees/popParms.h"
#include "util/App.h"

namespace {

// Each saved value is a member initialiser, so it is taken when the fixture is built, before SetUp
// changes a global. TearDown can therefore restore all of them even after SetUp has left early.
class GoodsPicker : public AcctTest {
protected:
    TempHome home;
    std::shared_ptr<clsDbAdo> savedSys = gDbSys;
    long savedHideBOM = HideBOM;
    std::function<int(QDialog*)> savedRun = popParms::RunModal();

    void SetUp() override {
        AcctTest::SetUp();
        // A skip or a fatal failure in the base set-up returns only from that function, so it must
        // be asked for here before the rest relies on the account database.
        if (IsSkipped() || HasFatalFailure()) return;
        // The settings file lies in the temporary home. The options test counts on starting with
        // no remembered choices, so a settings file shared between tests would break its first
        // checks.
        InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                    QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        UseIniFile(home.File(QStringLiteral("Config.ini")));
        QString err;
        ASSERT_TRUE(Install::BuildSqliteFile(home.File(QStringLiteral("wqcfg.sys")), QStringLiteral(LANXU_SOURCE_DIR "/data/sys"),
                                             QStringLiteral("07-grid;07-popups;09-goodspicker"), true, &err))
            << err.toStdString();
        gDbSys = std::make_shared<clsDbAdo>();
        gDbSys->DBSource = home.File(QStringLiteral("wqcfg.sys"));
        ASSERT_TRUE(gDbSys->OpenDB());
        // Emptied here and again in TearDown, so that no entry passes from one test or engine to
        // the next.
        GridDispDict().clear();
        HideBOM = 0;
        // Group 1 holds groups 2 and 3; G1 and G3 belong to group 2, G2 to group 3. JXC_CK is
        // emptied first so that exactly two warehouses exist. G3 alone has a stock row, and only
        // in 总仓, which leaves the row for 分'仓 to be created by the stock tab. The doubled quote
        // stores a name that holds an apostrophe.
        for (const char* sql : {
                 "INSERT INTO Pub_CJGroup (ID, ParentID, Code, Name, OrderNo) VALUES (1, 0, '01', '商品', 1)",
                 "INSERT INTO Pub_CJGroup (ID, ParentID, Code, Name, OrderNo) VALUES (2, 1, '0101', '五金', 1)",
                 "INSERT INTO Pub_CJGroup (ID, ParentID, Code, Name, OrderNo) VALUES (3, 1, '0102', '电料', 2)",
                 "INSERT INTO Pub_CJB (ID, GroupID, Code, Name) VALUES (1, 2, 'G1', '螺栓')",
                 "INSERT INTO Pub_CJB (ID, GroupID, Code, Name) VALUES (2, 3, 'G2', '电线')",
                 "INSERT INTO Pub_CJB (ID, GroupID, Code, Name) VALUES (3, 2, 'G3', '螺母')",
                 "DELETE FROM JXC_CK",
                 "INSERT INTO JXC_CK (ID, Name, OrderNo) VALUES (1, '总仓', 1)",
                 "INSERT INTO JXC_CK (ID, Name, OrderNo) VALUES (2, '分''仓', 2)",
                 "INSERT INTO JXC_CKCJB (ID, CKName, CLCode, Amount, UpAmount, DownAmount) VALUES (1, '总仓', 'G3', 5, 10, 1)",
                 "INSERT INTO Pub_CJPrice (ID, Code, CLCode, Name, Unit, SalePrice) VALUES (1, 'G3', 'G3', '螺母', '个', 2.5)",
             })
            ASSERT_TRUE(db.ExecSQL(QString::fromUtf8(sql))) << sql << db.ErrText().toStdString();
    }
    // GoogleTest calls this even when SetUp skipped or failed. Putting gDbSys back drops the
    // fixture's hold on the configuration database before the temporary home is destroyed.
    void TearDown() override {
        gDbSys = savedSys;
        HideBOM = savedHideBOM;
        GridDispDict().clear();
        popParms::RunModal() = savedRun;
        AcctTest::TearDown();
    }
    // Fills the picker without running it modally, so the tests can call its handlers directly and
    // look at the window's state between the calls.
    void open(popParms& pop) { pop.Init(QStringLiteral("请选择商品"), QString(), 2, gDbData.get()); }
    // Node keys are the group's ID followed by K, so group 2 is found as "2K". The click handler
    // is called by hand after the selection. A missing node fails the test but returns from this
    // helper only; the caller goes on.
    void click(popParms& pop, long group) {
        QTreeWidgetItem* node = pop.treeGroup->NodeByKey(QString::number(group) + QLatin1Char('K'));
        ASSERT_TRUE(node) << group;
        pop.treeGroup->SetSelected(node);
        pop.treeGroup_NodeClick(node);
    }
    // Reads below the fixed rows, in the order the grid shows them, so the comparisons check the
    // sorting as well as the content.
    QStringList codes(popParms& pop) {
        QStringList out;
        GridModel* g = pop.list();
        for (int r = g->FixedRows(); r < g->Rows(); ++r) out << g->TextMatrix(r, g->ColIndex(QStringLiteral("Code")));
        return out;
    }
    // Joins the asked columns of each row with '|', so one string compares a whole row. The
    // columns are looked up by key and don't depend on their position in the grid.
    QStringList tabRows(popParms& pop, int tab, const QStringList& keys) {
        QStringList out;
        const GridModel& g = *pop.grdProp[tab]->grid();
        for (int r = g.FixedRows(); r < g.Rows(); ++r) {
            QStringList cells;
            for (const QString& k : keys) cells << g.TextMatrix(r, g.ColIndex(k));
            out << cells.join(u'|');
        }
        return out;
    }
};
DB_ENGINES(GoodsPicker);

TEST_P(GoodsPicker, GroupsListTheirOwnGoodsAndTheTopGroupListsAll) {
    popParms pop;
    open(pop);
    EXPECT_EQ(pop.lblTil->text(), QStringLiteral("请选择商品"));
    // Fewer than 20 nodes: the whole tree is read and open; no goods until a group is chosen.
    EXPECT_TRUE(pop.treeGroup->NodeByKey(QStringLiteral("2K")));
    EXPECT_TRUE(codes(pop).isEmpty());
    click(pop, 2);
    EXPECT_EQ(codes(pop), (QStringList{"G1", "G3"}));
    click(pop, 1);
    // G2 belongs to group 3, so its presence shows that the top group gathers goods from the
    // groups beneath it.
    EXPECT_EQ(codes(pop), (QStringList{"G1", "G2", "G3"}));
    EXPECT_EQ(pop.picker.CurGroupID, 1);

    // Ticking "only goods with stock limits" takes effect at the next choice.
    pop.chkShowCK->click();
    // Still the three goods of group 1: the tick alone doesn't reload the list. Choosing group 2
    // next keeps G3, the one good with a row in JXC_CKCJB.
    EXPECT_EQ(codes(pop).size(), 3);
    click(pop, 2);
    EXPECT_EQ(codes(pop), (QStringList{"G3"}));
    ParmsPicker p;
    p.ShowCK = 1;
    QString sql;
    EXPECT_FALSE(p.ChooseGroup(0, 21, sql)); // a top node with more than 20 children: the list stays
    EXPECT_TRUE(p.ChooseGroup(1, 20, sql));
}

TEST_P(GoodsPicker, StockTabAddsTheMissingRowsAndThePriceTabReadsThePriceRows) {
    popParms pop;
    open(pop);
    click(pop, 2);
    // Row 0 is the heading and row 1 is G1, so row 2 is G3. Moving there fills the property tab in
    // front.
    pop.list()->MoveTo(2, 1); // G3
    EXPECT_EQ(tabRows(pop, 0, {"CKName", "Amount", "UpAmount", "DownAmount"}), (QStringList{"总仓|5|10|1", "分'仓|0|0|0"}));
    // The row shown with zeros has really been inserted. The apostrophe in the warehouse name
    // would break any statement that didn't double it.
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From JXC_CKCJB Where CKName='分''仓' And CLCode='G3'")).toLongLong(), 1);
    pop.TabProp->setCurrentIndex(1);
    EXPECT_EQ(tabRows(pop, 1, {"Code", "Unit", "SalePrice"}), (QStringList{"G3|个|2.5"}));
    // Looking again adds nothing more.
    pop.TabProp->setCurrentIndex(0);
    // Counts the rows of all goods: the seeded one and the one added for G3. Choosing the group
    // has thus created none for G1.
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From JXC_CKCJB")).toLongLong(), 2);
}

TEST_P(GoodsPicker, AnswersOfTheKeysAndButtons) {
    // Result 1 hands back an answer, 2 is a cancel that leaves the text alone, and 0 means nothing
    // was decided. Null answers with an empty text, Find with its own name and without needing a
    // row.
    struct {
        const char* action; // Enter, Esc or a toolbar key
        bool withRow;
        long result;
        const char* text;
    } cases[] = {
        {"Enter", true, 1, "G1"}, {"OK", true, 1, "G1"},     {"Enter", false, 0, "start"}, {"Null", true, 1, ""},
        {"Find", false, 1, "Find"}, {"Esc", true, 2, "start"}, {"Close", true, 2, "start"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.action) + (c.withRow ? " on a row" : ""));
        popParms pop;
        open(pop);
        pop.ResultText = QStringLiteral("start");
        // No row is picked by hand, so the expected G1 also shows that loading a group makes its
        // first row the current one.
        if (c.withRow) click(pop, 2);
        if (qstrcmp(c.action, "Enter") == 0) pop.Form_KeyPress(Qt::Key_Return);
        else if (qstrcmp(c.action, "Esc") == 0) pop.Form_KeyPress(Qt::Key_Escape);
        else pop.tbrTop_ButtonClick(QString::fromLatin1(c.action));
        EXPECT_EQ(pop.ModalResult, c.result);
        EXPECT_EQ(pop.ResultText, QString::fromUtf8(c.text));
    }
}

TEST_P(GoodsPicker, OptionsAreRememberedAndTheBomTabHides) {
    {
        popParms pop;
        EXPECT_TRUE(pop.chkShowProp->isChecked());
        EXPECT_FALSE(pop.chkShowCK->isChecked());
        pop.chkShowCK->click();
        pop.TabProp->setCurrentIndex(2);
        pop.chkShowProp->click(); // collapsed: the remembered height stays
        pop.Form_Unload();
    }
    // The default of 0 comes back, so the collapsed window stored no height; the next window
    // therefore starts with 1500.
    EXPECT_EQ(GetRegSetting(QStringLiteral("popParmsGridHeight"), 0).toLongLong(), 0);
    {
        popParms pop;
        EXPECT_FALSE(pop.chkShowProp->isChecked());
        EXPECT_TRUE(pop.chkShowCK->isChecked());
        EXPECT_EQ(pop.TabProp->currentIndex(), 2);
        EXPECT_EQ(pop.picker.GridHeight, 1500);
        // The window is shown before the properties are opened, so that there is a laid-out height
        // for Form_Unload to store.
        pop.show();
        pop.chkShowProp->click();
        pop.Form_Unload();
    }
    EXPECT_GT(GetRegSetting(QStringLiteral("popParmsGridHeight"), 0).toLongLong(), 15);
    // Must be set before the window is built. The remembered tab is still 2, which is now hidden,
    // so the picker has to fall back to tab 0.
    HideBOM = 1;
    popParms pop;
    EXPECT_EQ(pop.TabProp->currentIndex(), 0);
    EXPECT_FALSE(pop.TabProp->isTabVisible(2));
    open(pop);
    click(pop, 2);
    // Loads the hidden tab directly, past the tab control, to show that LoadProp itself leaves
    // nothing but the fixed rows.
    pop.picker.LoadProp(ParmsPicker::TabBom, pop.grdProp[2]->grid(), QStringLiteral("G1"));
    EXPECT_EQ(pop.grdProp[2]->grid()->Rows(), pop.grdProp[2]->grid()->FixedRows());
}

TEST_P(GoodsPicker, TheGridsCellEditorOpensThePickerAndTakesItsAnswer) {
    // The grid layer reaches the picker through this hook: ShowPopEditor calls ShowPopParms, which
    // runs the dialog through RunModal.
    GridSeams::PopEditor = ShowPopParms;
    GridView view;
    GridModel& g = *view.grid();
    g.SetCols(2);
    g.SetRows(2);
    g.SetFixedRows(1);
    g.SetColKey(1, QStringLiteral("CLCode"));
    // Stands in for the modal loop, which would wait for a user. It works the dialog as a user
    // would and gives back a result; the cast holds because ShowPopParms runs a popParms.
    popParms::RunModal() = [this](QDialog* d) {
        auto* pop = static_cast<popParms*>(d);
        click(*pop, 2);
        pop->list()->MoveTo(2, 1);
        pop->Form_KeyPress(Qt::Key_Return);
        return 1;
    };
    QString text = QStringLiteral("old");
    EXPECT_TRUE(ShowPopEditor(&g, QStringLiteral("CLCode"), QStringLiteral("请选择商品"), text, 2));
    EXPECT_EQ(text, QStringLiteral("G3"));
    // The editor also moves the current cell to the column it was asked for by key, here column 1.
    EXPECT_EQ(g.Col(), 1);
    popParms::RunModal() = [](QDialog* d) {
        static_cast<popParms*>(d)->Form_KeyPress(Qt::Key_Escape);
        return 0;
    };
    // Esc must leave the text as it was, so the G3 of the first round is still there.
    EXPECT_FALSE(ShowPopEditor(&g, QStringLiteral("CLCode"), QStringLiteral("请选择商品"), text, 2));
    EXPECT_EQ(text, QStringLiteral("G3"));
    // TearDown doesn't reset this hook. The checks in this body are EXPECTs, so a failed one still
    // gets here; an ASSERT could leave the hook set for later tests.
    GridSeams::PopEditor = nullptr;
}

} // namespace
