// The goods catalogue: its statements, the window in catalogue and picker mode on both engines (tree and
// list, hand-over, search, drop, rights, menus) and goods files.
#include "services/LookupFixture.h"
#include "support/QStringPrint.h"
#include "support/LanguageFile.h"
#include "support/ScrollBarPress.h"

#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include "app/Installation.h"
#include "app/AppGlobals.h"
#include "app/SystemSetup.h"
#include "catalogue/frmGoods.h"
#include "platform/os/Shell.h"
#include "input/SizerPanel.h"
#include "util/vb.h"
#include "goods/GoodsBom.h"
#include "vouchers/OrderReconcile.h"
#include "goods/GoodsFile.h"
#include "goods/GoodsList.h"
#include "goods/GoodsWindow.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "grid/GridSeams.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "records/EntryWindow.h"
#include "reports/ShowReport.h"
#include "reports/frmPreview.h"
#include "support/PdfText.h"
#include "records/mdlDoc_Pickers.h"
#include "services/ServiceGlobals.h"
#include "services/mdlSystem.h"
#include "settings/mdlReg.h"
#include "trees/mdlIndex.h"

namespace {

// The table compares whole statements, doubled blanks included, so a change of spacing in
// GoodsListSql fails here just as a change of meaning does. No database is opened. The permission
// text is handed in ready made and is expected in each non-empty statement.
TEST(GoodsList, StatementByConditionGroupFilterAndWarehouseOption) {
    const QString perm = QStringLiteral("GroupID In (1,0)");
    struct Case {
        const char* cond;
        // Group IDs separated by commas. With no condition "3,1" becomes GroupID In(3,1); as soon
        // as a condition is given the filter is dropped and the permission alone limits the
        // groups.
        const char* filter;
        bool ck;
        // The count of selected children matters here for the warehouse option with neither
        // condition nor filter: 20 still gives a statement, 21 gives an empty one. The two rows
        // hold the limit from both sides.
        int children;
        const char* want;
    } cases[] = {
        {"", "", false, 0, "Select * From v_Pub_CJB Where 1=1  and GroupID In (1,0) Order By ID"},
        {"", "3,1", false, 0, "Select * From v_Pub_CJB where GroupID In(3,1) and GroupID In (1,0) Order By ID"},
        // A condition lists all groups' goods; one starting with "and" joins "Where 1=1".
        {" Name like '%a%' ", "3", false, 0, "Select * From v_Pub_CJB Where Name like '%a%' and GroupID In (1,0) Order By ID"},
        {"AND Code='1'", "3", false, 0, "Select * From v_Pub_CJB Where 1=1 AND Code='1' and GroupID In (1,0) Order By ID"},
        // A filter that is no ID list is not SQL.
        {"", "1) Or (1=1", false, 0, "Select * From v_Pub_CJB Where 1=1  and GroupID In (1,0) Order By ID"},
        // The warehouse option keeps the group permission.
        {"", "3", true, 0,
         "SELECT C.*, J.CLCode FROM v_PubCJB AS C INNER JOIN (Select CLCode From JXC_CKCJB  Where  DownAmount<>0 Or "
         "UpAmount<>0  Group By CLCode ) AS J ON C.Code = J.CLCode Where  GroupID In(3) and GroupID In (1,0) Order By ID"},
        {"", "", true, 20,
         "SELECT C.*, J.CLCode FROM v_PubCJB AS C INNER JOIN (Select CLCode From JXC_CKCJB  Where  DownAmount<>0 Or "
         "UpAmount<>0  Group By CLCode ) AS J ON C.Code = J.CLCode Where 1=1 and GroupID In (1,0) Order By ID"},
        {"", "", true, 21, ""},
    };
    for (const Case& c : cases) {
        GoodsListQuery q;
        q.Condition = QString::fromUtf8(c.cond);
        q.GroupFilter = QString::fromUtf8(c.filter);
        q.PermSql = perm;
        q.ShowCK = c.ck;
        q.SelectedChildren = c.children;
        // The clause is handed over with its own leading blank, and the expected texts have
        // exactly one blank before Order By.
        q.OrderBy = QStringLiteral(" Order By ID");
        EXPECT_EQ(GoodsListSql(q), QString::fromUtf8(c.want)) << c.cond << "|" << c.filter;
    }
    // A warehouse list narrows the inner stock query. The two amount tests must stand in brackets
    // there, because And binds tighter than Or: without them a row with a DownAmount in some other
    // warehouse would pass without its CKName being looked at.
    GoodsListQuery ck;
    ck.ShowCK = true;
    // The names arrive already quoted and separated for an In list.
    ck.CKList = QStringLiteral("'总仓'");
    EXPECT_TRUE(GoodsListSql(ck).contains(QStringLiteral("( DownAmount<>0 Or UpAmount<>0 )  And  CKName In ('总仓')")));
}

// Each part changes one field of the search and looks at the text that results. An empty result
// means no condition, which is also the answer for input that cannot be turned into one.
TEST(GoodsList, SearchConditionDatesAndQuotedValues) {
    GoodsSearch d;
    d.Key = QStringLiteral("XFDate");
    d.Start = QDate(2023, 5, 21);
    d.End = QDate(2024, 5, 20);
    // Both days belong to the range: the start day begins at 00:00:00 and the end day runs to
    // 23:59:59, so goods dated during 2024-05-20 are still found.
    EXPECT_EQ(GoodsSearchCondition(d), QStringLiteral(" XFDate>= #2023-05-21 00:00:00# And XFDate<=#2024-05-20 23:59:59# "));
    // DBType 1 takes its date literals in single quotes, while the default uses # on both sides.
    // The times stay the same.
    d.DBType = 1;
    EXPECT_EQ(GoodsSearchCondition(d), QStringLiteral(" XFDate>= '2023-05-21 00:00:00' And XFDate<='2024-05-20 23:59:59' "));
    d.Key.clear(); // no field chosen yet
    EXPECT_EQ(GoodsSearchCondition(d), QString());

    GoodsSearch v;
    // A GoodsSearch starts in date mode, which is why d above never sets it. A typed value has to
    // switch it off.
    v.DateMode = false;
    v.Key = QStringLiteral("Name");
    v.Text = QStringLiteral("a'b");
    // The expected text is built with SqlQuoteLike itself, so this fixes that the value goes
    // through that function, not how the function writes the quote.
    EXPECT_EQ(GoodsSearchCondition(v), QStringLiteral("Name like ") + SqlQuoteLike(QStringLiteral("a'b")));
    v.Text.clear();
    EXPECT_EQ(GoodsSearchCondition(v), QString());
    // With the value list shown, its entry 所有 stands for no restriction and so gives no condition,
    // instead of searching for goods with that word.
    v.ListShown = true;
    v.Text = QStringLiteral("所有");
    EXPECT_EQ(GoodsSearchCondition(v), QString());
    // A value chosen from the list for this field is compared by its ItemData, here 3, and without
    // quotes. The caption 金卡 does not reach the statement.
    v.Key = QStringLiteral("MemCardType");
    v.Text = QStringLiteral("金卡");
    v.ItemData = 3;
    EXPECT_EQ(GoodsSearchCondition(v), QStringLiteral("MemCardType=3"));
    // The field name goes into the statement unquoted, so a key that is more than a plain name
    // gives no condition at all.
    v.Key = QStringLiteral("Name) Or (1");
    EXPECT_EQ(GoodsSearchCondition(v), QString());
}

// A calling window that records what the catalogue hands it.
class Caller : public QWidget, public EntryPickOwner {
public:
    // The object name decides what the picker calls: in the tests below a caller named frmGoods
    // gets InsertMtlBom where one named dlgOrder gets InsertMtl.
    explicit Caller(const char* name) { setObjectName(QString::fromLatin1(name)); }
    // These members do nothing and leave no entry in calls, so a hand-over that went to one of
    // them would show up as an absent line.
    void SetControlText(const QString&, const QString&, long) override {}
    void SetSelGroup(long, const QString&, const QString&) override {}
    void SetMtl(clsMtl* m) override { record("SetMtl", m); }
    void InsertMtl(clsMtl* m, bool) override { record("InsertMtl", m); }
    void InsertMtlBom(clsMtl* m) override { record("InsertMtlBom", m); }
    void ReplaceMtl(clsMtl* m) override { record("ReplaceMtl", m); }
    bool InsertRelOrderInfo(GridModel*) override { return false; }
    // One entry for each recorded call, in order of arrival: the member, the code, the origin
    // price and the sale price, as in "SetMtl A02 5 5".
    QStringList calls;

private:
    // The values are turned into text during the call, so the entry stays as it was even if the
    // record is changed or freed afterwards.
    void record(const char* member, clsMtl* m) {
        calls << QString::fromLatin1(member) + QLatin1Char(' ') + m->Code + QLatin1Char(' ') +
                     QString::number(m->OriginPrice()) + QLatin1Char(' ') + QString::number(m->SalePrice);
    }
};

// The template every goods file is copied from, built from the account set's goods tables.
void MakeGoodsFileTemplate() {
    RunInfo = 0;
    QString err;
    QDir().mkpath(QFileInfo(GoodsFileTemplate()).absolutePath());
    // ASSERT_TRUE returns from this helper alone. A caller has to look at HasFatalFailure() before
    // it goes on, or it would work without a template.
    ASSERT_TRUE(Install::BuildSqliteFile(GoodsFileTemplate(), QStringLiteral(LANXU_SOURCE_DIR "/data/acct"),
                                         QStringLiteral("*-goods"), true, &err))
        << err.toStdString();
}

// The tests drive the window by calling its handlers directly, mostly without showing it, and then
// compare the grid, the message log and the tables. Seeded are the groups 饮料 (1) with 果汁 (3) below
// it and 食品 (2), and one goods in each: A01 in 1, A02 in 3, B01 in 2. Listing group 1 therefore
// gives A01 and A02.
class GoodsWindowTest : public LookupTest {
protected:
    // The window under test. It is a member so that Open can replace it and TearDown can destroy
    // it ahead of the base fixture.
    std::unique_ptr<frmGoods> w;

    void SetUp() override {
        LookupTest::SetUp();
        // A skip or a failure in the base SetUp returns from that function only, so it has to be
        // asked for here before the account set is used.
        if (IsSkipped() || HasFatalFailure()) return;
        LoginAdminWithSettings();
        // The shipped administrator may only open the catalogue: here he holds every operation of 1175.
        clsPerm all;
        all.PermString = QStringLiteral("AAAAAAAAAAAAAAA");
        PermDict.insert(PermKey(PermUserID, 1175), all);
        // A02 sells at 5 and costs 4, so a hand-over that reports 5 as its origin price shows that
        // the price was taken from the sale price and not from the cost.
        for (const char* sql : {
                 "Insert Into Pub_CJGroup (ID, ParentID, Code, Name, OrderNo) Values (1, 0, '01', '饮料', 1)",
                 "Insert Into Pub_CJGroup (ID, ParentID, Code, Name, OrderNo) Values (2, 0, '02', '食品', 2)",
                 "Insert Into Pub_CJGroup (ID, ParentID, Code, Name, OrderNo) Values (3, 1, '0101', '果汁', 1)",
                 "Insert Into Pub_CJB (ID, GroupID, Code, Name, Unit, SalePrice, CostPrice) Values (11, 1, 'A01', '可乐', '瓶', 3, 2)",
                 "Insert Into Pub_CJB (ID, GroupID, Code, Name, Unit, SalePrice, CostPrice) Values (12, 3, 'A02', '橙汁', '瓶', 5, 4)",
                 "Insert Into Pub_CJB (ID, GroupID, Code, Name, Unit, SalePrice, CostPrice) Values (13, 2, 'B01', '面包', '个', 4, 1)"})
            Exec(QString::fromUtf8(sql));
        // The windows the catalogue opens modally are not waited for.
        frmGoods::RunModal() = [](QDialog*) { return 0; };
    }
    void TearDown() override {
        // The window goes first, while the base fixture it works on is still set up.
        w.reset();
        // The rights live in a global dictionary. Entries left in it would reach the next test.
        PermDict.clear();
        LookupTest::TearDown();
    }
    // Type 0 is the plain catalogue and type 1 the picker. Form_Load comes last because it works
    // with what was set before it: a picker given a goods has already listed its group and gone to
    // its row when Open returns. With header set, SetEditTextBox makes the picker hand over
    // through SetMtl. The window is not shown, so tests that need sizes or focus call show()
    // themselves.
    frmGoods* Open(long type, QWidget* parent, EntryPickOwner* owner, long msgId = 0,
                   std::shared_ptr<clsMtl> mtl = nullptr, bool header = false) {
        // The new window is built before the one still held is destroyed. Tests that open twice
        // reset w in between, so that the first has gone before the second starts.
        w = std::make_unique<frmGoods>();
        w->Init(type, parent, owner, std::move(mtl));
        if (header) w->SetEditTextBox();
        w->SetMsgID(msgId);
        w->Form_Load();
        return w.get();
    }
    // A node key is the group ID followed by K: 1K is 饮料, and 0K is the root above the groups.
    QTreeWidgetItem* Node(const char* key) { return w->treeGroup->NodeByKey(QString::fromLatin1(key)); }
    void Click(const char* key) { w->treeGroup_NodeClick(Node(key)); }
    // The codes come in row order without the fixed rows, so comparing the result checks the order
    // of the list as well as its content.
    QStringList Codes() const {
        QStringList out;
        GridModel* g = w->grid();
        for (int r = g->FixedRows(); r < g->Rows(); ++r) out << g->TextMatrix(r, g->ColIndex(QStringLiteral("Code")));
        return out;
    }
    // The row depends on what is listed and in which order, so it has to be looked up again after
    // another group was clicked or goods were moved.
    int RowOf(const char* code) const {
        GridModel* g = w->grid();
        return g->FindRow(QString::fromLatin1(code), g->FixedRows(), g->ColIndex(QStringLiteral("Code")), false, true);
    }
    // These listed goods selected in the list, as a user marks them.
    void Select(std::initializer_list<const char*> codes) {
        // This marks rows as selected. The current row is a separate matter which tests set with
        // SetRow, and several commands depend on the difference.
        for (const char* c : codes) w->grid()->SetIsSelected(RowOf(c), true);
    }
    // The user 张三 with these operations on the rights entry.
    void LoginWith(long msgId, const QString& perm) {
        Exec(QStringLiteral("Insert Into Sys_Users (ID, Name, ParentID, PermID, UserAuthID) Values (5, '张三', 100, 0, 0)"));
        // The name and the ID are switched before InitUserPerm runs for them. The rights of the
        // test are entered after it, under the PermUserID in force by then, so they are the ones a
        // later check finds.
        UserName = QStringLiteral("张三");
        UserID = 5;
        InitUserPerm();
        clsPerm p;
        // The operations are given as a comma list. "1,2" therefore leaves out operation 3, the
        // right to change goods.
        p.PermString = perm;
        PermDict.insert(PermKey(PermUserID, msgId), p);
    }
    // The texts come in the order the boxes appeared since the log was last cleared. Tests that
    // compare the whole list clear the log just before the step they look at.
    QStringList Texts() const {
        QStringList out;
        for (const auto& s : MsgBoxSeam::Log()) out << s.text;
        return out;
    }
};
DB_ENGINES(GoodsWindowTest);

// The pane sizes a user leaves in the catalogue come back at its next opening.
TEST_P(GoodsWindowTest, PaneSizesAreKeptFromOneOpeningToTheNext) {
    Open(0, nullptr, nullptr);
    // Both openings get the same outer size; otherwise the panes of the second could not be
    // compared with those of the first.
    w->resize(1000, 700);
    w->show();
    w->elcMain->setSizes({300, 700});
    w->elcRight0->setSizes({250, 450});
    w->elcProp->setSizes({600, 400});
    SplitterPanel main(w->elcMain), rows(w->elcRight0), props(w->elcProp);
    // The sizes are measured and not taken from the numbers passed to setSizes, since a splitter
    // may adjust what it is asked for. They must be read now, because the window is destroyed
    // before the comparison.
    const long left = main.PanelSize(5, 0), lower = rows.PanelSize(4, 1), tabs = props.PanelSize(5, 0);
    w->Form_Unload();
    w.reset();
    Open(0, nullptr, nullptr);
    w->resize(1000, 700);
    w->show();
    // The layout handler is called by hand, so the check does not depend on when an event would
    // run it.
    w->elcMain_Layout();
    SplitterPanel main2(w->elcMain), rows2(w->elcRight0), props2(w->elcProp);
    // Sizes are compared with a tolerance, as handles and rounding shift them a little: a pane
    // measured at 300 passes from 270 to 330.
    EXPECT_NEAR(main2.PanelSize(5, 0), left, 30);
    EXPECT_NEAR(rows2.PanelSize(4, 1), lower, 30);
    EXPECT_NEAR(props2.PanelSize(5, 0), tabs, 30);
}

TEST_P(GoodsWindowTest, GroupsListTheirGoodsAndTheRootListsAll) {
    Open(0, nullptr, nullptr, 1175);
    // Four nodes are the root and the three seeded groups.
    EXPECT_EQ(w->treeGroup->Count(), 4);
    EXPECT_EQ(w->grid()->Rows(), w->grid()->FixedRows()) << "nothing listed before a group is chosen";
    Click("1K");
    EXPECT_EQ(Codes(), (QStringList{"A01", "A02"})) << "a group lists its loaded subgroups' goods too";
    // The group already listed is not listed again.
    Exec(QStringLiteral("Delete From Pub_CJB Where ID=11"));
    Click("1K");
    EXPECT_EQ(Codes(), (QStringList{"A01", "A02"}));
    // Another node does query again, and A01 is gone. This also proves that the delete above had
    // reached the table while the second click on 1K kept showing the old rows.
    Click("0K");
    EXPECT_EQ(Codes(), (QStringList{"A02", "B01"}));
    // For the root no group IDs are collected, and an empty filter means no restriction by group.
    EXPECT_TRUE(w->mstrNodeIndexs.isEmpty());
    // Each row holds its goods record; the list is never edited in place.
    EXPECT_EQ(GetRowMtl(*w->grid(), RowOf("B01"))->Name, QStringLiteral("面包"));
    bool cancel = false;
    // The signal is emitted by hand and its handler answers through the reference, so cancel
    // already holds the answer when emit returns.
    emit w->grid()->BeforeEdit(RowOf("B01"), 1, cancel);
    EXPECT_TRUE(cancel);
}

TEST_P(GoodsWindowTest, PickerHandsTheGoodsToTheCallerByMode) {
    // The name of the caller and the header flag together choose the member that is called. The
    // expected text ends with the origin price and the sale price of A02, both 5.
    struct Case {
        const char* parent;
        bool header;
        const char* want;
    } cases[] = {{"dlgOrder", false, "InsertMtl A02 5 5"},
                 {"dlgOrder", true, "SetMtl A02 5 5"},
                 {"frmGoods", false, "InsertMtlBom A02 5 5"}};
    for (const Case& c : cases) {
        Caller caller(c.parent);
        Open(1, &caller, &caller, 0, nullptr, c.header);
        Click("3K");
        GridModel* g = w->grid();
        // The check after the second double click compares the full list of calls with one entry,
        // so it also proves that this first one on the heading row added nothing.
        g->SetRow(0);
        w->grdPage_DblClick(); // a fixed row hands nothing over
        g->SetRow(RowOf("A02"));
        // The row's record loses its origin price: the hand-over sets it from the sale price.
        GetRowMtl(*g, g->Row())->SetOriginPrice(0);
        w->grdPage_DblClick();
        EXPECT_EQ(caller.calls, QStringList{QString::fromLatin1(c.want)}) << c.parent << c.header;
        // The window goes before the caller it was opened for, which leaves scope at the end of
        // this pass.
        w.reset();
    }
    // The plain catalogue edits instead, and hands nothing over.
    Caller caller("dlgOrder");
    Open(0, &caller, &caller, 1175);
    Click("3K");
    w->grid()->SetRow(RowOf("A02"));
    MsgBoxSeam::ClearLog();
    w->grdPage_DblClick();
    EXPECT_TRUE(caller.calls.isEmpty());
    // The message is the trace that the double click did take the editing path; the empty call
    // list alone would also fit a click that was ignored.
    EXPECT_EQ(MsgBoxSeam::Log().size(), 1);
}

TEST_P(GoodsWindowTest, APickerOpensOnTheGoodsItWasGiven) {
    Caller caller("dlgOrder");
    auto m = std::make_shared<clsMtl>();
    // The code is all the picker gets. It has to find the group itself: A02 lies in group 3, so
    // that group is opened and A02 is its single row.
    m->Code = QStringLiteral("A02");
    Open(1, &caller, &caller, 0, m);
    EXPECT_EQ(w->mCurGroupIndex, 3);
    EXPECT_EQ(Codes(), QStringList{"A02"});
    EXPECT_EQ(w->grid()->Row(), RowOf("A02"));
    // A code no group row holds finds nothing; the message only when asked for.
    Exec(QStringLiteral("Update Pub_CJB Set GroupID=9 Where ID=13"));
    m->Code = QStringLiteral("B01");
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->FindPos(m.get(), QStringLiteral("Code"), false));
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
    w->FindPos(m.get(), QStringLiteral("Code"), true);
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("没有可查询的数据！")});
}

// The window opens with the boxes of the field it shows: 编码 is typed, so no date range and a text box.
TEST_P(GoodsWindowTest, TheQueryFieldShownAtOpeningHasItsOwnBoxes) {
    Open(0, nullptr, nullptr, 1175);
    // The rest depends on which field is shown at opening, so a different first field ends the
    // test here instead of giving misleading failures below.
    ASSERT_EQ(w->cmbField->currentText(), QStringLiteral("编码"));
    // isHidden() is asked because the window is never shown: isVisible() would be false for each
    // of these boxes whatever the form had done with them.
    EXPECT_TRUE(w->frameSql[0]->isHidden()) << "no date pickers for a code";
    EXPECT_FALSE(w->frameSql[1]->isHidden());
    EXPECT_FALSE(w->txtValue->isHidden());
    // The Tag of the field box carries the column name that the search uses, next to the caption
    // the user reads.
    EXPECT_EQ(w->cmbField->property("Tag").toString(), QStringLiteral("Code"));
}

TEST_P(GoodsWindowTest, SearchByQueryFieldTakesTheValueAsData) {
    Open(0, nullptr, nullptr, 1175);
    Click("0K");
    const int name = w->cmbField->findText(QStringLiteral("名称"));
    ASSERT_GE(name, 0);
    // The index is set and then the click handler is called directly, as it would run after a
    // user's choice. It is the step that sets the Tag and swaps the value boxes.
    w->cmbField->setCurrentIndex(name);
    w->cmbField_Click();
    EXPECT_EQ(w->cmbField->property("Tag").toString(), QStringLiteral("Name"));
    // The goods entry layout types the name (style 0): the free text box replaces the list.
    EXPECT_TRUE(w->cmbValue->isHidden());
    EXPECT_FALSE(w->txtValue->isHidden());
    // The character stands at the end of 橙汁, so a match inside the name is enough. The group 果汁
    // contains it too but is not searched.
    w->txtValue->setText(QStringLiteral("汁"));
    w->tbrTop_ButtonClick(QStringLiteral("Find"));
    EXPECT_EQ(Codes(), QStringList{"A02"});
    // A quote is part of the value, never SQL.
    w->txtValue->setText(QStringLiteral("x' Or '1'='1"));
    // 13 is the code of the Enter key: pressing it in the text box runs the same search as the
    // button.
    w->txtValue_KeyPress(13);
    EXPECT_TRUE(Codes().isEmpty());
    w->txtValue->clear();
    // An empty value gives no condition, so the three goods are back. The key is written in
    // capitals here and as "Find" above; the handler accepts both.
    w->tbrTop_ButtonClick(QStringLiteral("FIND"));
    EXPECT_EQ(Codes().size(), 3);
}

TEST_P(GoodsWindowTest, ADropMovesEverySelectedRowAndNeedsTheChangeRight) {
    Open(0, nullptr, nullptr, 1175);
    Click("1K");
    GridModel* g = w->grid();
    g->SetIsSelected(RowOf("A01"), true);
    g->SetIsSelected(RowOf("A02"), true);
    QMimeData data;
    // The payload is just "1" and names no rows, yet two goods move. The rows come from the
    // selection of the grid announced by SetCurGridPage, and the format only marks the drag as one
    // of grid rows.
    data.setData(QString::fromLatin1(GridRowsMime), QByteArray("1"));
    SetCurGridPage(w->grdPage);
    // The effect goes in as 2 and must come back as 0.
    long effect = 2;
    w->treeGroup_OLEDragDrop(&data, effect, Node("2K"));
    EXPECT_EQ(effect, 0);
    // Three are A01, A02 and B01, which was in group 2 from the start. A02 moves although it was
    // listed through the subgroup 3.
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Pub_CJB Where GroupID=2")).toLongLong(), 3);
    EXPECT_EQ(Codes(), (QStringList{"A01", "A02", "B01"})) << "the target group is listed";

    // Without operation 3 of the catalogue's entry nothing moves.
    LoginWith(1175, QStringLiteral("1,2"));
    Click("2K");
    g->SetIsSelected(RowOf("B01"), true);
    MsgBoxSeam::ClearLog();
    w->treeGroup_OLEDragDrop(&data, effect, Node("1K"));
    // The global pointer to the dragging grid is cleared so that it does not outlast the window
    // that owns the grid.
    SetCurGridPage(nullptr);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Pub_CJB Where GroupID=2")).toLongLong(), 3);
    EXPECT_EQ(Texts(), QStringList{OperDeniedText()});
}

// 顶部, 向上, 向下 and 底部 move the current goods in the list and store the list's order, without the
// list showing ID or OrderNo; they need the change right.
TEST_P(GoodsWindowTest, MovingAGoodsStoresTheListsOrder) {
    Open(0, nullptr, nullptr, 1175);
    Click("0K");
    const QStringList start = Codes();
    ASSERT_EQ(start.size(), 3);
    // This reads the order from the table without going through the window, so the list and the
    // stored OrderNo are checked independently.
    const auto stored = [&] {
        QStringList out;
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select Code From Pub_CJB Order By OrderNo"));
        for (; rs && !rs->Eof(); rs->MoveNext()) out << rs->Fields(0).toString();
        return out;
    };
    // The moves build on each other, each starting from the order the last one left. With the
    // start a, b, c: Bottom on the first row gives b, c, a; Top on the third brings a back to the
    // front; Down on the first gives b, a, c; Up on the third gives b, c, a. Changing one entry
    // means working out those after it again.
    const struct {
        const char* key;
        int from; // the row moved, from the first data row
        QStringList want;
    } moves[] = {
        {"Bottom", 0, {start[1], start[2], start[0]}},
        {"Top", 2, {start[0], start[1], start[2]}},
        {"Down", 0, {start[1], start[0], start[2]}},
        {"Up", 2, {start[1], start[2], start[0]}},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.key);
        // The row is chosen by position and not by code, since the goods at a position differ from
        // one move to the next.
        w->grid()->SetRow(w->grid()->FixedRows() + m.from);
        w->tbrTop_ButtonClick(QString::fromLatin1(m.key));
        EXPECT_EQ(Codes(), m.want);
        EXPECT_EQ(stored(), m.want);
    }
    LoginWith(1175, QStringLiteral("1,2"));
    MsgBoxSeam::ClearLog();
    w->grid()->SetRow(w->grid()->FixedRows());
    w->tbrTop_ButtonClick(QStringLiteral("Bottom"));
    EXPECT_EQ(Texts(), QStringList{OperDeniedText()});
    // The refused move must leave the table as the last allowed one stored it.
    EXPECT_EQ(stored(), moves[3].want);
}

TEST_P(GoodsWindowTest, APickerAsksTheCataloguesRights) {
    // Operation 1 alone is enough to open and list the goods but covers none of the commands
    // below.
    LoginWith(1175, QStringLiteral("1"));
    Caller caller("dlgOrder");
    // The picker is opened with message ID 0, so it has no rights entry of its own. The refusals
    // show that it asks for the rights of entry 1175.
    Open(1, &caller, &caller, 0);
    Click("1K");
    // Each of these commands must be refused with exactly one message. Clearing the log in the
    // loop keeps one command from covering for another.
    for (long id : {1060L, -2L, 1092L, 18L, 1124L, 1126L, 17L}) {
        MsgBoxSeam::ClearLog();
        w->ProcCmd(id);
        EXPECT_EQ(Texts(), QStringList{OperDeniedText()}) << id;
    }
    MsgBoxSeam::ClearLog();
    w->tbrTop_ButtonClick(QStringLiteral("Add"));
    EXPECT_EQ(Texts(), QStringList{OperDeniedText()});
    // Still the three seeded goods: the refusal came before anything was written.
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Pub_CJB")).toLongLong(), 3);
    // The administrator tests of 1034 and "set".
    MsgBoxSeam::ClearLog();
    w->ProcCmd(1034);
    w->tbrTop_ButtonClick(QStringLiteral("set"));
    EXPECT_EQ(Texts(), (QStringList{OperDeniedText(), OperDeniedText()}));
}

TEST_P(GoodsWindowTest, MenusAndOptionCommands) {
    // The texts of a menu are joined with a leading | where an item starts a new group, so the
    // expected lists fix the separators along with the captions and their order.
    const auto menu = [](long kind) {
        QStringList out;
        for (const GoodsMenuItem& i : frmGoods::PopupItems(kind)) out << (i.Group ? QStringLiteral("|") : QString()) + i.Caption;
        return out;
    };
    EXPECT_EQ(menu(0), (QStringList{"增加货品", "修改货品", "删除货品", "|批量修改", "|显示隐藏列", "自定义排列顺序", "|生成拼音码",
                                    "|查找编码相同", "|查找名称相同", "|同步名称型号规格", "同步单位", "|按照当前排序生成新序号"}));
    EXPECT_EQ(menu(2), (QStringList{"插入商品", "替换商品", "|显示隐藏列"}));
    Open(0, nullptr, nullptr, 1175);
    w->ShowPopupMenu(1);
    ASSERT_TRUE(w->LastPopup());
    EXPECT_EQ(w->LastPopup()->actions().size(), 13) << "nine items and four separators";
    w->LastPopup()->close();
    // 14 and 15 toggle between 1 and 0; any other value becomes 1; unknown IDs do nothing.
    w->mlngExpandAll = 5;
    w->ProcCmd(15);
    EXPECT_EQ(w->mlngExpandAll, 1);
    w->ProcCmd(15);
    EXPECT_EQ(w->mlngExpandAll, 0);
    w->ProcCmd(14);
    // One toggle ends at 0, so the option stood at 1 when the window opened.
    EXPECT_EQ(w->mlngShowCode, 0);
    MsgBoxSeam::ClearLog();
    w->ProcCmd(1039);
    w->ProcCmd(1040);
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
    w->close();
    // The default passed for an absent setting is 1, so reading 0 proves that closing stored the
    // toggled value. The window object is still used after close(), which therefore must not
    // delete it.
    EXPECT_EQ(CLng(Val(CStr(GetRegSetting(QStringLiteral("frmGoodsShowCode"), 1)))), 0);
    EXPECT_EQ(w->mCurGroupIndex, -1);
}

TEST_P(GoodsWindowTest, PrintingWithoutItsTemplateSaysWhere) {
    Open(0, nullptr, nullptr, 1175);
    // The report folder is pointed at a path inside the test's own home where this test puts no
    // template, so the preview cannot find one.
    DftPathRpt = home.Path() + QStringLiteral("/Report");
    w->mstrPrintCaption = QStringLiteral("物料结构清单.tab");
    MsgBoxSeam::ClearLog();
    w->ProcPrintPreview(0, 0);
    // The count is asserted because the next line takes the first text, which an empty log does
    // not have.
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_TRUE(Texts().first().contains(QStringLiteral("物料结构清单.tab]不存在")));
}

// The shipped BOM and batch prints of a goods whose tab was opened: the goods row heads the page (code,
// name, model), its components or its batches are the lines.
TEST_P(GoodsWindowTest, TheBomAndBatchPrintsCarryTheGoods) {
    QTemporaryDir out;
    // This is declared after the folder it points to, so the variable is put back before the
    // folder is removed. The prints are expected in that folder as PDF files.
    ScopedEnv printEnv{"LANXU_PRINT_DIR", out.path()};
    DftPathRpt = home.Path() + QStringLiteral("/Report");
    ASSERT_TRUE(QDir().mkpath(DftPathRpt + QStringLiteral("/仓库管理")));
    // QFile::copy does not overwrite, so the two templates must not yet be in the report folder of
    // this home.
    for (const char* f : {"物料结构清单.tab", "批号信息.tab"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(LANXU_SOURCE_DIR "/data/reports/仓库管理/") + QString::fromUtf8(f),
                                DftPathRpt + QStringLiteral("/仓库管理/") + QString::fromUtf8(f)));
    RegisterReportWindows();
    // The preview would wait for a user. The hook closes it at once and is taken out again at the
    // end, since it is global.
    PreviewRunModal() = [](frmPreview* p) { p->close(); };
    Exec(QStringLiteral("Update Pub_CJB Set XHType='330ml' Where Code='A01'"));
    Exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, OrderNo, Code, Amount) Values (1, 'A01', 1, 'B01', 2)"));
    Exec(QStringLiteral("Insert Into JXC_CKCJBPH (ID, CKName, CLCode, PiHao, Amount) Values (1, '总仓库', 'A01', 'PH0007', 5)"));
    Open(0, nullptr, nullptr, 1175);
    Click("1K");
    w->grid()->SetRow(RowOf("A01"));
    const auto print = [&](const char* name) {
        // Old PDF files are removed before each print. The one file found afterwards must then
        // belong to this print, and the text of the first cannot pass for that of the second.
        for (const QString& f : QDir(out.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files)) QFile::remove(out.filePath(f));
        MsgBoxSeam::ClearLog();
        w->ProcPrintPreview(0, 1);
        EXPECT_TRUE(Texts().isEmpty()) << Texts().join(u'|').toStdString();
        const QStringList pdfs = QDir(out.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        EXPECT_EQ(pdfs.size(), 1) << name;
        return pdfs.isEmpty() ? QString() : PdfTextOf(out.filePath(pdfs.first()));
    };
    w->TabProp->setCurrentIndex(2);
    const QString bom = print("bom");
    for (const char* want : {"A01", "可乐", "330ml", "B01"}) EXPECT_TRUE(bom.contains(QString::fromUtf8(want))) << want << bom.toStdString();
    // The box turns the stock tab from warehouses to batches. The tab is then loaded again
    // explicitly, which also sets the caption 批号信息 that the print is chosen by.
    w->chkShowPiHao->setChecked(true);
    w->TabProp->setCurrentIndex(0);
    w->LoadProp(0, w->CurrentMtl());
    ASSERT_EQ(w->mstrPrintCaption, QStringLiteral("批号信息"));
    const QString batches = print("batches");
    for (const char* want : {"A01", "可乐", "总仓库", "PH0007"})
        EXPECT_TRUE(batches.contains(QString::fromUtf8(want))) << want << batches.toStdString();
    PreviewRunModal() = nullptr;
}

TEST_P(GoodsWindowTest, AFieldPickerIsANewModalCatalogueHandingToSetMtl) {
    RegisterGoodsWindow();
    QStringList shown;
    // The replaced modal run plays the user: it loads the form, opens group 2 and double-clicks
    // the row that is current, which is B01. It refers to the local list shown; the fixture's
    // SetUp puts its own hook in place again for the next test.
    frmGoods::RunModal() = [&shown](QDialog* d) {
        auto* g = qobject_cast<frmGoods*>(d);
        shown << QString::number(g->isModal()) + QString::number(g->Mode());
        g->Form_Load();
        g->treeGroup_NodeClick(g->treeGroup->NodeByKey(QStringLiteral("2K")));
        g->grdPage_DblClick();
        return 0;
    };
    Caller caller("dlgInputEx");
    ShowGoodsPicker(&caller, 1);
    // The two digits are isModal() and the mode, so "11" is a modal window in picker mode. A
    // single entry means that one window was opened.
    EXPECT_EQ(shown, QStringList{"11"});
    EXPECT_EQ(caller.calls, QStringList{"SetMtl B01 4 4"});
    // The opener is global and is emptied here, so that later tests do not open a catalogue
    // through it.
    SetGoodsWindowOpener({});
}

// ---- goods files ----
TEST_P(GoodsWindowTest, StockTabListsEveryWarehouseWritingNothingAndALimitReachesEverySelectedGoods) {
    // The warehouses are replaced by two known ones, so the row counts and names below do not
    // depend on what the account set ships.
    Exec(QStringLiteral("Delete From JXC_CK"));
    Exec(QStringLiteral("Insert Into JXC_CK (ID, Code, Name, OrderNo) Values (1, '01', 'W1', 1)"));
    Exec(QStringLiteral("Insert Into JXC_CK (ID, Code, Name, OrderNo) Values (2, '02', 'W2', 2)"));
    Open(0, nullptr, nullptr, 1175);
    w->TabProp->setCurrentIndex(0);
    Click("1K");
    GridModel* s = w->grdProp[0]->grid();
    const int cCK = s->ColIndex(QStringLiteral("CKName")), cDown = s->ColIndex(QStringLiteral("DownAmount"));
    // Two rows appear although no stock row exists: the tab is built from the warehouses, and the
    // stock table is not touched by showing it.
    ASSERT_EQ(s->Rows() - s->FixedRows(), 2);
    EXPECT_EQ(s->TextMatrix(s->FixedRows() + 1, cCK), QStringLiteral("W2"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From JXC_CKCJB")).toLongLong(), 0) << "showing a goods writes nothing";

    // The property grids take edits in place at all; their handlers choose the cells.
    for (GridView* p : w->grdProp) EXPECT_EQ(p->grid()->Editable(), gedKbdMouse);
    // Only the limits and dates are edited; a limit goes to every selected goods, as its leading number.
    bool cancel = false;
    w->grdProp_BeforeEdit(0, s->FixedRows(), cCK, cancel);
    EXPECT_TRUE(cancel);
    cancel = false;
    w->grdProp_BeforeEdit(0, s->FixedRows(), cDown, cancel);
    EXPECT_FALSE(cancel);
    Select({"A01", "A02"});
    // The edit is validated on the second row, warehouse W2. "5x" is cut to 5, and the two
    // selected goods had no stock row there, so finding two rows with DownAmount 5 shows that they
    // were created as well as set.
    s->SetEditText(QStringLiteral("5x"));
    w->grdProp_ValidateEdit(0, s->FixedRows() + 1, cDown, cancel);
    EXPECT_EQ(s->EditText(), QStringLiteral("5"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From JXC_CKCJB Where CKName='W2' And DownAmount=5")).toLongLong(), 2);

    // A price cell: a text is data; a write the database refuses gives the old text back and says so.
    Exec(QStringLiteral("Insert Into Pub_CJPrice (ID, Code, Remark) Values (7, 'A01', 'a')"));
    w->TabProp->setCurrentIndex(1);
    GridModel* p = w->grdProp[1]->grid();
    ASSERT_EQ(p->Rows() - p->FixedRows(), 1);
    const int row = p->FixedRows(), cRemark = p->ColIndex(QStringLiteral("Remark"));
    p->SetEditText(QStringLiteral("O'x"));
    w->grdProp_ValidateEdit(1, row, cRemark, cancel);
    EXPECT_EQ(Scalar(QStringLiteral("Select Remark From Pub_CJPrice Where ID=7")).toString(), QStringLiteral("O'x"));
    // The handler is called without the grid's own editing, so the accepted text has to be put
    // into the cell by hand. It is the old text that the failed write below must bring back.
    p->SetTextMatrix(row, cRemark, QStringLiteral("O'x"));
    // Without the table the next write is bound to fail, on both engines alike.
    Exec(QStringLiteral("Drop Table Pub_CJPrice"));
    MsgBoxSeam::ClearLog();
    p->SetEditText(QStringLiteral("b"));
    w->grdProp_ValidateEdit(1, row, cRemark, cancel);
    EXPECT_EQ(p->EditText(), QStringLiteral("O'x"));
    EXPECT_EQ(Texts().size(), 1);
}

TEST_P(GoodsWindowTest, SyncCarriesTheSelectedGoodsIntoTheirVoucherLinesAfterTheQuestions) {
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CLName, Unit) Values (1, 'IN1', 'A01', '旧', '个')"));
    Exec(QStringLiteral("Insert Into JXC_OrderCJB (ID, BillCode, CLCode, CLName, Unit) Values (2, 'OR1', 'A02', '旧', '个')"));
    Open(0, nullptr, nullptr, 1175);
    Click("1K");
    Select({"A01"});
    // The second question of the units cancelled: nothing changes.
    MsgBoxSeam::Script({QStringLiteral("OK"), QStringLiteral("Cancel")});
    w->ProcCmd(13);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where Unit='瓶'")).toLongLong(), 0);
    // Command 12, which carries the names, is given one answer.
    MsgBoxSeam::Script({QStringLiteral("OK")});
    MsgBoxSeam::ClearLog();
    w->ProcCmd(12);
    EXPECT_EQ(Texts().last(), QStringLiteral("同步完成!"));
    // The stock line belongs to A01, which is selected, and takes its present name 可乐. The order
    // line belongs to A02 and keeps 旧 even though A02 is listed too.
    EXPECT_EQ(Scalar(QStringLiteral("Select CLName From JXC_IOCKCJB Where ID=1")).toString(), QStringLiteral("可乐"));
    EXPECT_EQ(Scalar(QStringLiteral("Select CLName From JXC_OrderCJB Where ID=2")).toString(), QStringLiteral("旧"))
        << "goods not selected keep their lines";
}

TEST_P(GoodsWindowTest, DeletingGoodsTakesTheirRowsAndPicturesOnlyWhenConfirmed) {
    // ObjID 11 is the ID of A01, so this picture has to go together with that goods.
    Exec(QStringLiteral("Insert Into Pub_CJImg (ID, ObjID, FileName) Values (1, 11, 'a.png')"));
    Open(0, nullptr, nullptr, 1175);
    Click("1K");
    Select({"A01", "A02"});
    MsgBoxSeam::Script({QStringLiteral("No")});
    w->ProcCmd(1062);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Pub_CJB")).toLongLong(), 3);
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    w->ProcCmd(1062);
    // The rows leave the list without the group being clicked again.
    EXPECT_EQ(Codes(), QStringList{});
    EXPECT_EQ(Scalar(QStringLiteral("Select Code From Pub_CJB")).toString(), QStringLiteral("B01"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Pub_CJImg")).toLongLong(), 0);
}

TEST_P(GoodsWindowTest, DeleteNamesAndTakesTheSelectedGoodsNotTheCurrentOne) {
    Open(0, nullptr, nullptr, 1175);
    Click("1K");
    GridModel* g = w->grid();
    // The current row is A01 while the selection is A02. A command that went by the current row
    // would name and delete the wrong goods, which the checks on the message, the list and the
    // table would each show.
    g->SetRow(RowOf("A01"));
    Select({"A02"});
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    w->ProcCmd(1062);
    ASSERT_FALSE(Texts().isEmpty());
    EXPECT_TRUE(Texts().first().contains(QStringLiteral("A02"))) << Texts().first().toStdString();
    EXPECT_FALSE(Texts().first().contains(QStringLiteral("A01"))) << Texts().first().toStdString();
    EXPECT_EQ(Codes(), QStringList{"A01"});
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Pub_CJB Where Code='A02'")).toLongLong(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Pub_CJB Where Code='A01'")).toLongLong(), 1);
}

// ---- bills of materials, picking and the maintenance tools ----
std::shared_ptr<clsMtl> Goods(const char* code) {
    // A record that carries nothing but a code. Passing its get() to a call is enough, since the
    // temporary pointer lives until the end of that statement.
    auto m = std::make_shared<clsMtl>();
    m->Code = QString::fromLatin1(code);
    return m;
}

TEST_P(GoodsWindowTest, ADatePickedGoesToTheRowShownAndStaysInTheCellOnTheBomTab) {
    Exec(QStringLiteral("Delete From JXC_CK"));
    Exec(QStringLiteral("Insert Into JXC_CK (ID, Code, Name, OrderNo) Values (1, '01', 'W1', 1)"));
    // A batch row with the stock row's ID must not take the date.
    Exec(QStringLiteral("Insert Into JXC_CKCJBPH (ID, CLCode, PiHao) Values (1, 'A01', 'P1')"));
    Open(0, nullptr, nullptr, 1175);
    w->TabProp->setCurrentIndex(0);
    Click("1K");
    // Row 0 is made current first so that going to A01 is a change of row even if it was the
    // current one already. The properties are then loaded for it.
    w->grid()->SetRow(0);
    w->grid()->SetRow(RowOf("A01"));
    w->LoadProp(0, w->CurrentMtl());
    GridModel* s = w->grdProp[0]->grid();
    ASSERT_EQ(s->Rows() - s->FixedRows(), 1);
    const int row = s->FixedRows(), cEnd = s->ColIndex(QStringLiteral("EndDate"));
    bool cancel = false;
    // The handler refuses the typed edit and shows the picker for this cell instead. The date set
    // next therefore belongs to the row and column passed here.
    w->grdProp_BeforeEdit(0, row, cEnd, cancel);
    EXPECT_TRUE(cancel) << "a date is picked, not typed";
    EXPECT_FALSE(w->dtPick[0]->isHidden());
    w->dtPick[0]->setDate(QDate(2025, 3, 4));
    EXPECT_EQ(s->TextMatrix(row, cEnd), QStringLiteral("2025-03-04"));
    // The warehouse had no stock row of the goods: the date brings it.
    const QString stored = QStringLiteral("Select EndDate From JXC_CKCJB Where CKName='W1' And CLCode='A01'");
    // The engines need not return a date in the same form, so the value is tested and converted
    // before it is compared.
    EXPECT_TRUE(IsDate(Scalar(stored)));
    EXPECT_EQ(CDate(Scalar(stored)).date(), QDate(2025, 3, 4));
    // Loading again rebuilds the row from the table, so the date seen now comes from there and not
    // from the cell the picker wrote to.
    w->LoadProp(0, w->CurrentMtl());
    EXPECT_EQ(s->TextMatrix(row, cEnd), QStringLiteral("2025-03-04")) << "the stock tab shows the stored date";
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From JXC_CKCJBPH Where SCDate Is Not Null Or ExpDate Is Not Null")).toLongLong(), 0);

    // The batch view lists the goods' batches; a date picked there goes to the batch row.
    w->chkShowPiHao->setChecked(true);
    // The same grid now lists batches with other columns, so the column indexes are asked for
    // again instead of using those kept from the stock view.
    w->LoadProp(0, w->CurrentMtl());
    EXPECT_EQ(w->mlngPropGridType, 93);
    ASSERT_EQ(s->Rows() - s->FixedRows(), 1);
    EXPECT_EQ(s->TextMatrix(row, s->ColIndex(QStringLiteral("PiHao"))), QStringLiteral("P1"));
    w->grdProp_BeforeEdit(0, row, s->ColIndex(QStringLiteral("ExpDate")), cancel);
    w->dtPick[0]->setDate(QDate(2026, 1, 2));
    EXPECT_EQ(CDate(Scalar(QStringLiteral("Select ExpDate From JXC_CKCJBPH Where ID=1"))).date(), QDate(2026, 1, 2));
    w->chkShowPiHao->setChecked(false);
    w->LoadProp(0, w->CurrentMtl());
    EXPECT_EQ(s->TextMatrix(row, s->ColIndex(QStringLiteral("CKName"))), QStringLiteral("W1"));

    // The BOM tab shows the date and stores nothing.
    Exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Amount, OrderNo) Values (1, 'A01', 'B01', 1, 1)"));
    w->TabProp->setCurrentIndex(2);
    GridModel* b = w->grdProp[2]->grid();
    // Remark is given data type 7 by hand so that this cell goes the way of the date picker on the
    // BOM tab.
    b->SetColDataType(b->ColIndex(QStringLiteral("Remark")), 7);
    w->grdProp_BeforeEdit(2, b->FixedRows(), b->ColIndex(QStringLiteral("Remark")), cancel);
    w->dtPick[2]->setDate(QDate(2025, 5, 6));
    EXPECT_EQ(b->TextMatrix(b->FixedRows(), b->ColIndex(QStringLiteral("Remark"))), QStringLiteral("2025-05-06"));
    // On this tab the date stays in the cell. The lines are written when the bill as a whole is
    // saved.
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From SC_BOM Where Remark Is Not Null")).toLongLong(), 0);
}

// The list does not scroll from under a date picker left open on the stock tab, by the wheel or by a click
// on its scroll bar (which takes the focus from the picker before the bar sees it); once the picker is put
// away it does.
TEST_P(GoodsWindowTest, TheListDoesNotScrollWhileAPropertyDatePickerIsShown) {
    Exec(QStringLiteral("Delete From JXC_CK"));
    Exec(QStringLiteral("Insert Into JXC_CK (ID, Code, Name, OrderNo) Values (1, '01', 'W1', 1)"));
    // 80 more goods, M000 to M079 with the IDs 100 to 179, make the list longer than the window.
    // Without a scroll range the bar would stay still for the wrong reason.
    for (int i = 0; i < 80; ++i)
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, GroupID, Code, Name) Values (%1, 1, 'M%2', 'x')").arg(100 + i).arg(i, 3, 10, QChar('0')));
    Open(0, nullptr, nullptr, 1175);
    w->resize(1000, 700);
    w->show();
    // A widget reports the focus only while its window is the active one, which the focus checks
    // below depend on.
    QApplication::setActiveWindow(w->window());
    w->TabProp->setCurrentIndex(0);
    Click("1K");
    w->grid()->SetRow(RowOf("A01"));
    w->LoadProp(0, w->CurrentMtl());
    GridModel* s = w->grdProp[0]->grid();
    bool cancel = false;
    w->grdProp_BeforeEdit(0, s->FixedRows(), s->ColIndex(QStringLiteral("EndDate")), cancel);
    ASSERT_FALSE(w->dtPick[0]->isHidden());
    ASSERT_TRUE(w->dtPick[0]->hasFocus());
    QCoreApplication::processEvents();
    QScrollBar* bar = w->grdPage->verticalScrollBar();
    QCoreApplication::processEvents(); // the bar shows once its range is set
    ASSERT_GT(bar->maximum(), 0) << "the list must be long enough to scroll";
    ASSERT_TRUE(bar->isVisible());
    const int top = bar->value();
    const auto wheel = [&] {
        const QPoint at(20, 40);
        // An angle of -120 is one notch of a wheel, turned downwards. The event goes to the
        // viewport, where a real one over the list would arrive.
        QWheelEvent e(at, w->grdPage->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(w->grdPage->viewport(), &e);
    };
    wheel();
    ClickScrollBarPage(bar);
    // One comparison covers the wheel and the click, since neither may have moved the bar.
    EXPECT_EQ(bar->value(), top);
    EXPECT_FALSE(w->dtPick[0]->isHidden());
    EXPECT_TRUE(w->dtPick[0]->hasFocus()) << "the refused click leaves the focus in the picker";

    // With the picker away the same wheel step and the same click do scroll. That shows they were
    // held back above and not merely without effect.
    w->dtPick[0]->hide();
    wheel();
    EXPECT_GT(bar->value(), top);
    const int after = bar->value();
    ClickScrollBarPage(bar);
    EXPECT_GT(bar->value(), after);
}

TEST_P(GoodsWindowTest, AHiddenBomTabSavedAsCurrentDoesNotShowItsPage) {
    const long hideBom = HideBOM;
    // The global switch is on just while the window opens and is put back before the checks.
    HideBOM = 1;
    // Tab 2, the BOM tab, is saved as the last one used. As it is hidden, the window has to open
    // on tab 0.
    SaveRegSetting(QStringLiteral("frmGoodsTabPropCurTab"), qlonglong(2));
    Open(0, nullptr, nullptr, 1175);
    HideBOM = hideBom;
    EXPECT_FALSE(w->TabProp->isTabVisible(2));
    EXPECT_EQ(w->TabProp->currentIndex(), 0);
}

// The entry window as a user saves a goods under a new code: the row and the grid take it.
class GoodsRenamer : public IEntryWindow {
public:
    // The factory makes this window without arguments, so the database and the new code reach it
    // through statics that the test sets beforehand.
    static inline clsDbAdo* db = nullptr;
    static inline QString newCode;
    // Borrowed from the catalogue in Init; its current row tells ShowModal which goods is being
    // renamed.
    GridModel* grid = nullptr;
    void Init(long, long, long, GridModel* g, RecordsetPtr, const QString&, RecordsetPtr, const QString&, long) override { grid = g; }
    void SetNeedAuth(long) override {}
    void SetPID(long) override {}
    void SetRelID(long) override {}
    void SetDbAdo(clsDbAdo*) override {}
    void SetShowSelObj(long) override {}
    long ShowModal(QWidget*) override {
        const int cID = grid->ColIndex(QStringLiteral("ID")), cCode = grid->ColIndex(QStringLiteral("Code"));
        // The table is written before the grid. If the write fails the grid keeps the old code and
        // 2 is returned in place of the 1 that follows a completed save.
        if (!db->ExecSQLParams(QStringLiteral("Update Pub_CJB Set Code=? Where ID=?"), {newCode, grid->TextMatrix(grid->Row(), cID)}))
            return 2;
        grid->SetTextMatrix(grid->Row(), cCode, newCode);
        return 1;
    }
};

TEST_P(GoodsWindowTest, ARenamedGoodsTakesItsLinesAndStockRowsAlong) {
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code) Values (1, 'IN1')"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CLName, CKName, IOType, Amount) Values (1, 'IN1', 'A01', '可乐', 'W1', 1, 4)"));
    Exec(QStringLiteral("Delete From JXC_CKCJB"));
    // The stock row starts with amount 0 although the movement above brings in 4, and with the
    // limit 9. The test can so tell a recomputed amount from one that was merely carried over.
    Exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount, UpAmount) Values (1, 'W1', 'A01', 0, 9)"));
    Open(0, nullptr, nullptr, 1175);
    Click("1K");
    w->grid()->SetRow(0);
    w->grid()->SetRow(RowOf("A01"));
    GoodsRenamer::db = &db;
    GoodsRenamer::newCode = QStringLiteral("A09");
    SetEntryWindowFactory([] { return std::make_unique<GoodsRenamer>(); });
    // Goods with movements: the question is asked first; a cancel changes nothing.
    MsgBoxSeam::Script({QStringLiteral("Cancel")});
    w->ProcEditMtl();
    EXPECT_EQ(Scalar(QStringLiteral("Select Code From Pub_CJB Where ID=11")).toString(), QStringLiteral("A01"));
    MsgBoxSeam::Script({QStringLiteral("OK")});
    w->ProcEditMtl();
    // The factory is global and is taken out before the checks.
    SetEntryWindowFactory(nullptr);
    EXPECT_EQ(Scalar(QStringLiteral("Select CLCode From JXC_IOCKCJB Where ID=1")).toString(), QStringLiteral("A09"));
    // The stock row moves with its limit and is recomputed from the movements.
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From JXC_CKCJB Where CLCode='A01'")).toLongLong(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("Select UpAmount From JXC_CKCJB Where CLCode='A09'")).toDouble(), 9);
    EXPECT_EQ(Scalar(QStringLiteral("Select Amount From JXC_CKCJB Where CLCode='A09'")).toDouble(), 4);
}

TEST_P(GoodsWindowTest, GoodsHandedOverAreStoredUnderTheGroupUnlessTheCodeIsTaken) {
    Open(0, nullptr, nullptr, 1175);
    Click("2K");
    const int before = w->grid()->Rows();
    auto fresh = std::make_shared<clsMtl>();
    fresh->Code = QStringLiteral("C01");
    fresh->Name = QStringLiteral("饼干");
    fresh->Unit = QStringLiteral("包");
    MsgBoxSeam::ClearLog();
    // Here the catalogue itself is the receiver: a goods handed to it becomes a new row in the
    // table under the group that is open, and a new line in the list.
    w->InsertMtl(fresh.get(), false);
    EXPECT_EQ(w->grid()->Rows(), before + 1);
    EXPECT_EQ(Scalar(QStringLiteral("Select Name From Pub_CJB Where Code='C01'")).toString(), QStringLiteral("饼干"));
    EXPECT_EQ(Scalar(QStringLiteral("Select GroupID From Pub_CJB Where Code='C01'")).toLongLong(), 2);
    EXPECT_GE(RowOf("C01"), w->grid()->FixedRows());
    EXPECT_TRUE(Texts().isEmpty());
    // A code already in the catalogue is refused and nothing is written.
    fresh->Name = QStringLiteral("别的");
    // The code is the same but the name has changed, so what is refused is the repeated code and
    // not an identical record.
    w->InsertMtl(fresh.get(), false);
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("编码C01已经存在，请重新输入!")});
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Pub_CJB Where Code='C01'")).toLongLong(), 1);
    EXPECT_EQ(w->grid()->Rows(), before + 1);
}

TEST_P(GoodsWindowTest, BomLinesAreCheckedSavedWholeAndAuditedOnceByTheirMaker) {
    const QString admin = UserName;
    const long auditSame = AuditSame;
    Open(0, nullptr, nullptr, 1175);
    Click("1K");
    w->grid()->SetRow(RowOf("A01"));
    w->LoadProp(2, w->CurrentMtl());
    GridModel* b = w->grdProp[2]->grid();
    const auto lines = [&] { return b->Rows() - b->FixedRows(); };

    // Components come from a picker: a code already in the bill (any case) or the parent's own is refused.
    MsgBoxSeam::ClearLog();
    // Of the three calls only the first adds a line. b01 collides with B01 because case is
    // ignored, and A01 would make the goods a component of itself.
    w->InsertMtlBom(Goods("B01").get());
    w->InsertMtlBom(Goods("b01").get());
    w->InsertMtlBom(Goods("A01").get());
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(Texts(), (QStringList{QStringLiteral("编码【b01】 已经存在！请重新选择!"), QStringLiteral("编码【A01】 跟主编码相同，请重新选择!")}));
    // A line added empty is stored with an empty code and quantity 1.
    w->tbrProp_ButtonClick(QStringLiteral("Add"));
    ASSERT_EQ(lines(), 2);
    w->tbrProp_ButtonClick(QStringLiteral("Save"));
    EXPECT_EQ(Texts().last(), QStringLiteral("已经成功保存！"));
    // Both lines count here: B01 as it came from the picker and the empty one, each with the
    // quantity 1.
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From SC_BOM Where ParentCode='A01' And Amount=1")).toLongLong(), 2);
    EXPECT_EQ(Scalar(QStringLiteral("Select BillMan From Pub_CJB Where Code='A01'")).toString(), admin);
    const QString billDate = Scalar(QStringLiteral("Select BillDate From Pub_CJB Where Code='A01'")).toString();
    EXPECT_EQ(w->txtBillMan->text(), admin);

    // A second save stores the lines anew and keeps the first maker.
    UserName = QStringLiteral("张三");
    // Saving directly under another user name shows that the maker and the date are set by the
    // first save and then left alone.
    ASSERT_TRUE(w->SaveBOM(b, w->CurrentMtl()));
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From SC_BOM Where ParentCode='A01'")).toLongLong(), 2);
    EXPECT_EQ(Scalar(QStringLiteral("Select BillMan From Pub_CJB Where Code='A01'")).toString(), admin);
    EXPECT_EQ(Scalar(QStringLiteral("Select BillDate From Pub_CJB Where Code='A01'")).toString(), billDate);
    UserName = admin;

    // A bill that leads back to its parent through a stored bill is not stored.
    Exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Amount, OrderNo) Values (500, 'B01', 'A01', 1, 1)"));
    // A save stores the lines anew, so the sum of their IDs serves as a fingerprint: unchanged, it
    // shows that the refused save did not replace the old lines.
    const qlonglong ids = Scalar(QStringLiteral("Select Sum(ID) From SC_BOM Where ParentCode='A01'")).toLongLong();
    EXPECT_FALSE(w->SaveBOM(b, w->CurrentMtl()));
    EXPECT_TRUE(Texts().last().startsWith(QStringLiteral("该物料清单存在循环引用问题！"))) << Texts().last().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("Select Sum(ID) From SC_BOM Where ParentCode='A01'")).toLongLong(), ids);

    // Audited: the grid is locked and lines can be neither added nor deleted.
    w->tbrProp_ButtonClick(QStringLiteral("Audit"));
    EXPECT_EQ(Texts().last(), QStringLiteral("单据审核成功！"));
    EXPECT_EQ(Scalar(QStringLiteral("Select CheckFlag From Pub_CJB Where Code='A01'")).toLongLong(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("Select AuthMan From Pub_CJB Where Code='A01'")).toString(), admin);
    EXPECT_EQ(w->lblFlag->text(), QStringLiteral("已审核"));
    EXPECT_EQ(w->tbrProp->findChild<QAction*>(QStringLiteral("Audit"))->text(), QStringLiteral("反审"));
    EXPECT_FALSE(w->grdProp[2]->isEnabled());
    w->tbrProp_ButtonClick(QStringLiteral("Add"));
    EXPECT_EQ(Texts().last(), QStringLiteral("已经审核不能再增加"));
    EXPECT_EQ(lines(), 2);
    w->ProcAudit(1);
    EXPECT_EQ(Texts().last(), QStringLiteral("已经审核不能再审核！"));
    // Listed again, the goods shows its stored audit state.
    Click("2K");
    Click("1K");
    w->grid()->SetRow(0);
    w->grid()->SetRow(RowOf("A01"));
    w->LoadProp(2, w->CurrentMtl());
    EXPECT_EQ(w->lblFlag->text(), QStringLiteral("已审核"));
    EXPECT_EQ(w->txtAuthMan->text(), admin);
    EXPECT_EQ(lines(), 2);

    // Only the auditor may undo the audit when the account set says so.
    AuditSame = 1;
    UserName = QStringLiteral("张三");
    w->tbrProp_ButtonClick(QStringLiteral("Audit"));
    EXPECT_EQ(Texts().last(), QStringLiteral("系统设置了单据审核和反审核必须是同一个人！该单据被[") + admin +
                                  QStringLiteral("]审核，请联系[") + admin + QStringLiteral("反审]"));
    EXPECT_EQ(Scalar(QStringLiteral("Select CheckFlag From Pub_CJB Where Code='A01'")).toLongLong(), 1);
    AuditSame = 0;
    w->tbrProp_ButtonClick(QStringLiteral("Audit"));
    AuditSame = auditSame;
    UserName = admin;
    EXPECT_EQ(Texts().last(), QStringLiteral("单据反审核成功！"));
    EXPECT_EQ(Scalar(QStringLiteral("Select CheckFlag From Pub_CJB Where Code='A01'")).toLongLong(), 0);
    // Counting the names that differ from '' works whether the undo stores an empty text or null,
    // since a comparison with null is not true in SQL.
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Pub_CJB Where Code='A01' And AuthMan <> ''")).toLongLong(), 0);
    EXPECT_EQ(w->lblFlag->text(), QStringLiteral("未审核"));
    EXPECT_TRUE(w->grdProp[2]->isEnabled());
}

TEST_P(GoodsWindowTest, AFailedAuditWritePutsTheGoodsStateBack) {
    Open(0, nullptr, nullptr, 1175);
    Click("1K");
    w->grid()->SetRow(RowOf("A01"));
    // The goods row is gone: the write finds nothing to change.
    Exec(QStringLiteral("Delete From Pub_CJB Where Code='A01'"));
    MsgBoxSeam::ClearLog();
    w->ProcAudit(1);
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("无法完成此操作")});
    // The record held by the row must not keep the new state when nothing was stored, or the
    // window would show an audit that the table does not know.
    EXPECT_EQ(w->CurrentMtl()->CheckFlag, 0);
    EXPECT_TRUE(w->CurrentMtl()->AuthMan.isEmpty());
    EXPECT_EQ(w->lblFlag->text(), QStringLiteral("未审核"));
}

TEST_P(GoodsWindowTest, BomCellEditsAndTheCodeChooserKeepCodesUnique) {
    Exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Name, Amount, OrderNo) Values (1, 'A01', 'B01', '面包', 2, 1)"));
    Open(0, nullptr, nullptr, 1175);
    Click("1K");
    w->grid()->SetRow(RowOf("A01"));
    w->LoadProp(2, w->CurrentMtl());
    GridModel* b = w->grdProp[2]->grid();
    ASSERT_EQ(b->Rows() - b->FixedRows(), 1);
    // saved is the line stored in the table, and fresh is the one added next. The code chooser
    // treats the two differently.
    const int saved = b->FixedRows(), cCode = b->ColIndex(QStringLiteral("Code")), cAmount = b->ColIndex(QStringLiteral("Amount"));
    w->ProcAddDelMtl(b, 2);
    const int fresh = saved + 1;
    ASSERT_EQ(b->Rows(), fresh + 1);

    struct Edit {
        const char* text;
        bool refused;
        const char* message;
    } edits[] = {
        {"B01", true, "编码【B01】 已经存在！请重新输入!"},
        {"A01", true, "编码【A01】 跟主编码相同，请重新选择!"},
        {" A02 ", false, nullptr},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.text);
        MsgBoxSeam::ClearLog();
        // Setting the edit text stands in for what the user typed; the handler reads it from there
        // and refuses by setting cancel.
        b->SetEditText(QString::fromUtf8(e.text));
        bool cancel = false;
        w->grdProp_ValidateEdit(2, fresh, cCode, cancel);
        EXPECT_EQ(cancel, e.refused);
        EXPECT_EQ(Texts(), e.message ? QStringList{QString::fromUtf8(e.message)} : QStringList{});
    }
    std::shared_ptr<clsMtl> line = GetRowMtl(*b, fresh);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Code, QStringLiteral("A02"));
    EXPECT_EQ(line->Name, QStringLiteral("橙汁"));
    b->SetEditText(QStringLiteral("3x"));
    bool cancel = false;
    w->grdProp_ValidateEdit(2, fresh, cAmount, cancel);
    EXPECT_EQ(GetRowMtl(*b, fresh)->Amount(), 3);

    // The chooser opens on new lines only; its answer is checked as a typed code is.
    QStringList answers;
    const auto popEditor = GridSeams::PopEditor;
    // The hook refers to local variables, so the original is kept and put back before they go out
    // of scope.
    GridSeams::PopEditor = [&](GridModel*, const QString&, const QString& title, QString& text, long kind) {
        EXPECT_EQ(title, QStringLiteral("请选择商品"));
        EXPECT_EQ(kind, 2);
        EXPECT_TRUE(b->CellPicture(fresh, cCode).isValid()) << "the pressed button shows while the chooser is open";
        if (answers.isEmpty()) return false;
        text = answers.takeFirst();
        return true;
    };
    answers = {QStringLiteral("B01")};
    // The last argument says whether the press hit the button in the cell.
    w->Grid_BeforeMouseDown(saved, cCode, true);
    EXPECT_EQ(answers.size(), 1) << "a stored line opens no chooser";
    EXPECT_FALSE(b->CellPicture(saved, cCode).isValid()) << "nor shows its button";
    // A press beside the button of a new line shows the button; a press on it opens the chooser.
    w->Grid_BeforeMouseDown(fresh, cCode, false);
    EXPECT_EQ(answers.size(), 1);
    EXPECT_TRUE(b->CellPicture(fresh, cCode).isValid());
    EXPECT_EQ(b->CellPictureAlignment(fresh, cCode), galRightCenter);
    MsgBoxSeam::ClearLog();
    w->Grid_BeforeMouseDown(fresh, cCode, true);
    EXPECT_FALSE(b->CellPicture(fresh, cCode).isValid()) << "the button goes once the chooser has answered";
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("编码【B01】 已经存在！请重新选择!")});
    EXPECT_EQ(b->TextMatrix(fresh, cCode), QStringLiteral("A02"));
    // An empty answer is a choice and not a cancel: the chooser returns true with an empty text,
    // and the code of the line is cleared.
    answers = {QString()};
    w->Grid_BeforeMouseDown(fresh, cCode, true);
    GridSeams::PopEditor = popEditor;
    EXPECT_EQ(b->TextMatrix(fresh, cCode), QString()) << "an empty choice clears the line";
}

TEST_P(GoodsWindowTest, ThePictureAndGroupToolbarsShowAllTheirButtonsAtTheDefaultSize) {
    QPixmap dot(8, 8);
    dot.fill(Qt::red);
    // The shared icons are set before the window opens, so that its bars can pick them up, and are
    // cleared at the end because they are global.
    for (const char* key : {"Add", "Delete", "Edit"}) ToolbarIcons::Set(QString::fromLatin1(key), QIcon(dot));
    Open(0, nullptr, nullptr, 1175);
    w->show();
    QApplication::processEvents();
    for (QToolBar* bar : {w->tbrPropEx, w->tbrGroup})
        for (QAction* a : bar->actions()) {
            const QWidget* button = bar->widgetForAction(a);
            // A button that does not fit its bar is moved to the extension menu and hidden, so
            // being visible means that there is room for it at the default size.
            EXPECT_TRUE(button && button->isVisible()) << bar->objectName().toStdString() << " " << a->text().toStdString();
        }
    // Every bar of the window carries the shared icons of its keys.
    for (QToolBar* bar : {w->tbrTop, w->tbrGroup, w->tbrProp, w->tbrPropEx})
        for (QAction* a : bar->actions())
            if (ToolbarIcons::Has(a->objectName())) {
                EXPECT_FALSE(a->icon().isNull()) << bar->objectName().toStdString() << " " << a->objectName().toStdString();
            }
    ToolbarIcons::Clear();
}

// With the second language on, every caption of the window follows it: the tabs, the bars and the search bar.
TEST_P(GoodsWindowTest, TheSecondLanguageReachesTheSearchBarAndEveryToolbar) {
    QTemporaryDir lanDir;
    QString err;
    ASSERT_TRUE(OpenLanguageFile(lanDir.filePath(QStringLiteral("wqLan.sys")),
                                 {"09-trees-en.rows.sql", "10-browser-en.rows.sql", "26-goods-en.rows.sql"}, &err))
        << err.toStdString();
    LanKind = 1;
    LanMul = 1;
    Open(0, nullptr, nullptr, 1175);
    const auto text = [&](const char* name) {
        auto* label = w->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<none>");
    };
    const auto button = [&](const char* bar, const char* key) {
        auto* tb = w->findChild<QToolBar*>(QString::fromLatin1(bar));
        QAction* a = tb ? tb->findChild<QAction*>(QString::fromLatin1(key)) : nullptr;
        return a ? a->text() : QStringLiteral("<none>");
    };
    // The texts are collected first and compared at the end, after the language globals are back.
    const QStringList seen{text("lblField"), text("lblTo"), button("tbrTop2", "Find"), w->TabProp->tabText(0),
                           button("tbrPropEx", "Find"), button("tbrTop", "Exit")};
    LanKind = 0;
    LanMul = 0;
    // The language file is closed here, before the temporary folder it lies in is removed.
    gDbLan.reset();
    EXPECT_EQ(seen, (QStringList{"Field", "to", "Find", "Stock", "View", "Close"}));
}

TEST_P(GoodsWindowTest, InsertAndReplaceHandTheSelectedGoodsToTheCaller) {
    struct Case {
        const char* caller;
        QStringList want;
    } cases[] = {
        {"dlgOrder", {QStringLiteral("InsertMtl A01"), QStringLiteral("InsertMtl B01")}},
        {"frmGoods", {QStringLiteral("InsertMtlBom A01"), QStringLiteral("InsertMtlBom B01")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caller);
        Caller caller(c.caller);
        Open(1, &caller, &caller, 0);
        Click("0K");
        Select({"A01", "B01"});
        // Insert makes one call for each selected goods, in the order of the list; A02 lies
        // between the two and is left out.
        w->ProcCmd(1);
        QStringList got;
        // The first two parts of an entry are kept, the member and the code, so this test does not
        // depend on prices.
        for (const QString& call : caller.calls) got << call.section(QLatin1Char(' '), 0, 1);
        EXPECT_EQ(got, c.want);
        caller.calls.clear();
        // Replace hands over a single goods even with two selected: the first, A01. The name of
        // the caller makes no difference here.
        w->ProcCmd(2);
        ASSERT_EQ(caller.calls.size(), 1);
        EXPECT_TRUE(caller.calls[0].startsWith(QStringLiteral("ReplaceMtl A01"))) << caller.calls[0].toStdString();
        w.reset();
    }
}

TEST_P(GoodsWindowTest, ToolsFindDuplicatesTakeADefaultPriceAndRebuildStock) {
    // A second goods with the code A01 but another name, in another group: command 9 must find the
    // pair, and command 10, which goes by name, must find none.
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, GroupID, Code, Name) Values (14, 2, 'A01', '雪碧')"));
    Open(0, nullptr, nullptr, 1175);
    Click("0K");
    w->ProcCmd(9);
    EXPECT_EQ(Codes(), (QStringList{QStringLiteral("A01"), QStringLiteral("A01")}));
    w->ProcCmd(10);
    EXPECT_EQ(Codes(), QStringList{}) << "no two goods share a name";

    // A price row becomes the goods' default prices, in the list and in the catalogue.
    Click("2K");
    w->grid()->SetRow(0);
    w->grid()->SetRow(RowOf("B01"));
    ASSERT_EQ(w->CurrentMtl()->Code, QStringLiteral("B01"));
    w->ProcCmd(1125);
    EXPECT_EQ(Scalar(QStringLiteral("Select SalePrice From Pub_CJB Where ID=13")).toDouble(), 4) << "no price row: nothing";
    Exec(QStringLiteral("Insert Into Pub_CJPrice (ID, Code, CostPrice, SalePrice) Values (3, 'B01', 7, 9)"));
    w->LoadProp(1, w->CurrentMtl());
    GridModel* p = w->grdProp[1]->grid();
    ASSERT_EQ(p->Rows() - p->FixedRows(), 1);
    // The price row taken is the current one of the price tab, so it has to be set after each
    // load.
    p->SetRow(p->FixedRows());
    w->ProcCmd(1125);
    EXPECT_EQ(Scalar(QStringLiteral("Select CostPrice From Pub_CJB Where ID=13")).toDouble(), 7);
    EXPECT_EQ(Scalar(QStringLiteral("Select SalePrice From Pub_CJB Where ID=13")).toDouble(), 9);
    EXPECT_EQ(Val(w->grid()->TextMatrix(RowOf("B01"), w->grid()->ColIndex(QStringLiteral("SalePrice")))), 9);
    // A price row without a sale price gives its cost only: the goods keeps its sale price, and is told so.
    Exec(QStringLiteral("Update Pub_CJPrice Set CostPrice=6, SalePrice=0 Where ID=3"));
    w->LoadProp(1, w->CurrentMtl());
    p->SetRow(p->FixedRows());
    MsgBoxSeam::ClearLog();
    w->ProcCmd(1125);
    EXPECT_EQ(Scalar(QStringLiteral("Select CostPrice From Pub_CJB Where ID=13")).toDouble(), 6);
    EXPECT_EQ(Scalar(QStringLiteral("Select SalePrice From Pub_CJB Where ID=13")).toDouble(), 9);
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("该价格行没有销售价，保留销售价9！")});
    EXPECT_EQ(Val(w->grid()->TextMatrix(RowOf("B01"), w->grid()->ColIndex(QStringLiteral("SalePrice")))), 9);
    Exec(QStringLiteral("Update Pub_CJPrice Set CostPrice=7, SalePrice=9 Where ID=3"));
    w->LoadProp(1, w->CurrentMtl());
    // A new price row goes right after the current one, stored for the goods shown.
    Exec(QStringLiteral("Insert Into Pub_CJPrice (ID, Code, CostPrice, SalePrice, OrderNo) Values (4, 'B01', 8, 10, 2)"));
    w->LoadProp(1, w->CurrentMtl());
    ASSERT_EQ(p->Rows() - p->FixedRows(), 2);
    p->SetRow(p->FixedRows());
    w->ProcCmd(1124);
    ASSERT_EQ(p->Rows() - p->FixedRows(), 3);
    const int added = p->FixedRows() + 1;
    // The price rows 3 and 4 exist, so the new one gets ID 5. It stands between them, and row 4
    // has moved down by one.
    EXPECT_EQ(p->RowData(added).toLongLong(), 5);
    EXPECT_EQ(p->TextMatrix(added + 1, p->ColIndex(QStringLiteral("ID"))), QStringLiteral("4"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Code From Pub_CJPrice Where ID=5")).toString(), QStringLiteral("B01"));

    // The stock tab's warehouses are rebuilt from the movements: one row each, duplicates gone.
    Exec(QStringLiteral("Delete From JXC_CK"));
    Exec(QStringLiteral("Insert Into JXC_CK (ID, Code, Name, OrderNo) Values (1, '01', 'W1', 1)"));
    Exec(QStringLiteral("Insert Into JXC_CK (ID, Code, Name, OrderNo) Values (2, '02', 'W2', 2)"));
    Exec(QStringLiteral("Delete From JXC_CKCJB"));
    // W1 has two rows for B01, one of them with the limit 2, and W2 has none.
    Exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount, DownAmount) Values (101, 'W1', 'B01', 0, 2)"));
    Exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount) Values (102, 'W1', 'B01', 0)"));
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code) Values (1, 'IN1')"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CKName, Amount, IOType) Values (1, 'IN1', 'B01', 'W1', 5, 1)"));
    w->LoadProp(0, w->CurrentMtl());
    w->ProcCmd(11);
    // Two rows are one for W1 and one for W2. The amount 5 comes from the movement, while the
    // limit 2 survives the merging of the duplicates.
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From JXC_CKCJB Where CLCode='B01'")).toLongLong(), 2);
    EXPECT_EQ(Scalar(QStringLiteral("Select Amount From JXC_CKCJB Where CLCode='B01' And CKName='W1'")).toDouble(), 5);
    EXPECT_EQ(Scalar(QStringLiteral("Select DownAmount From JXC_CKCJB Where CLCode='B01' And CKName='W1'")).toDouble(), 2);
    GridModel* s = w->grdProp[0]->grid();
    EXPECT_EQ(s->TextMatrix(s->FixedRows(), s->ColIndex(QStringLiteral("Amount"))), QStringLiteral("5"));
}

// 导入商品库 replaces the catalogue, but a goods the ledger holds (stock voucher lines, order lines) may not go, as 删除货品 may not take it: a file that lacks one imports nothing and the box
// names it; a goods nothing holds goes with both. The ledger reconciles after each step.
TEST_P(GoodsWindowTest, TheGoodsFileImportAndTheDeleteKeepTheSameGoods) {
    MakeGoodsFileTemplate();
    if (HasFatalFailure()) return;
    QString err;
    DftPathOutput = home.File(QStringLiteral("out"));
    QDir().mkpath(DftPathOutput);
    const QString path = QDir(DftPathOutput).filePath(QStringLiteral("商品库.mtl"));
    // The voucher line and the stock row agree at 95, so the ledger reconciles before the first
    // step and a difference found later must come from the step itself.
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, TotalPrice) Values (1, 31, 'RK1', 0)"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Unit, Amount, IOType, CKName) Values (2, 'RK1', 'A01', '瓶', 95, 1, 'W1')"));
    Exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount) Values (3, 'W1', 'A01', 95)"));
    Exec(QStringLiteral("Insert Into JXC_Order (ID, OrderType, Code) Values (4, 11, 'DD1')"));
    Exec(QStringLiteral("Insert Into JXC_OrderCJB (ID, BillCode, CLCode, Unit, Amount) Values (5, 'DD1', 'A02', '瓶', 3)"));
    // Passing needs both: the check itself has to run, and it has to list no differences.
    const auto reconciled = [&](const char* step) {
        QStringList lines;
        EXPECT_TRUE(ReconcileVoucherFigures(lines)) << step;
        EXPECT_EQ(lines, QStringList()) << step;
    };
    struct Case {
        const char* code;
        qlonglong id;
        bool held;
    };
    // A01 is held by a stock line and A02 by an order line. B01 comes last because its import goes
    // through and changes the catalogue; the refused ones before it leave the three goods in place
    // for the next file.
    const Case cases[] = {{"A01", 11, true}, {"A02", 12, true}, {"B01", 13, false}};
    Open(0, nullptr, nullptr, 1175);
    QMenu* menu = w->findChild<QMenu*>(QStringLiteral("tbrGroupOpenMenu"));
    ASSERT_TRUE(menu);
    QAction* imp = nullptr;
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String("ImpMtl")) imp = a;
    ASSERT_TRUE(imp);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The file holds the catalogue as it stands, less this goods.
        QFile::remove(path);
        ASSERT_TRUE(SaveGoodsFile(&db, path).Ok);
        {
            // The inner scope closes the file before the import opens it.
            auto file = OpenGoodsFile(path);
            ASSERT_TRUE(file);
            ASSERT_TRUE(file->ExecSQL(QStringLiteral("Delete From Pub_CJB Where Code='%1'").arg(QString::fromLatin1(c.code))));
        }
        MsgBoxSeam::ClearLog();
        // The scripted answer is the path of the file, given when the import asks for it.
        MsgBoxSeam::Script({path});
        // The action is chosen through the opened menu and the Enter key, so the connection from
        // the menu to the import is tested along with the import.
        menu->popup(QPoint(0, 0));
        menu->setActiveAction(imp);
        QTest::keyClick(menu, Qt::Key_Return);
        const QStringList boxes = Texts();
        ASSERT_FALSE(boxes.isEmpty());
        const bool kept = Scalar(QStringLiteral("Select Count(*) From Pub_CJB Where Code='%1'").arg(QString::fromLatin1(c.code))).toLongLong() == 1;
        EXPECT_EQ(kept, c.held);
        if (c.held) {
            EXPECT_EQ(boxes.last(), QStringLiteral("导入商品库会删除以下已有库存或出入库记录的商品，没有做任何修改：") +
                                        QString::fromLatin1(c.code) + QStringLiteral("\r请先把它们加入商品库文件，或删除这些单据。"));
        } else {
            EXPECT_EQ(boxes.last(), QStringLiteral("导入成功，请退出该界面后，再重新开启！"));
        }
        reconciled(c.code);
        // The delete agrees: what the file may not take, it may not take either.
        if (c.held) {
            QString refused;
            // The delete gets the ID where the file went by the code. It must refuse the same
            // goods and say why.
            EXPECT_FALSE(DeleteGoods(db, {c.id}, &err, &refused));
            EXPECT_FALSE(refused.isEmpty());
            reconciled("delete");
        }
    }
}

// These tests work without a window. They save the catalogue into a goods file, change the file or
// the account set, and import it back. The template has to exist first, because a new file is
// copied from it.
class GoodsFileTest : public LookupTest {
protected:
    void SetUp() override {
        LookupTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        MakeGoodsFileTemplate();
        if (HasFatalFailure()) return;
        for (const char* sql : {
                 "Insert Into Pub_CJGroup (ID, ParentID, Code, Name, OrderNo) Values (1, 0, '01', '饮料', 1)",
                 "Insert Into Pub_CJB (ID, GroupID, Code, Name) Values (11, 1, 'A01', '可乐')",
                 "Insert Into Pub_CJB (ID, GroupID, Code, Name) Values (12, 1, 'A02', '橙汁')",
                 "Insert Into SC_BOM (ID, ParentCode, Code, Amount) Values (1, 'A01', 'A02', 2)"})
            Exec(QString::fromUtf8(sql));
    }
    // This takes either database, the account set or an opened goods file. A statement that cannot
    // be opened gives an empty list, which then fails the comparison.
    QStringList Column(clsDbAdo& d, const char* sql) {
        QStringList out;
        RecordsetPtr rs = d.OpenRs(QString::fromUtf8(sql));
        for (; rs && !rs->Eof(); rs->MoveNext()) out << CStr(rs->Fields(0));
        return out;
    }
};
DB_ENGINES(GoodsFileTest);

TEST_P(GoodsFileTest, ExportThenImportReplacesTheCatalogueAndAddsNewBomLines) {
    const QString path = home.File(QStringLiteral("out/导出商品库.mtl"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(SaveGoodsFile(&db, path).Ok);
    {
        auto file = OpenGoodsFile(path);
        ASSERT_TRUE(file);
        EXPECT_EQ(Column(*file, "Select Code From Pub_CJB Order By ID"), (QStringList{"A01", "A02"}));
        // This line is added to the file only, with ID 7. The second export must remove it, which
        // shows that old content does not stay in a file used again.
        ASSERT_TRUE(file->ExecSQL(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Amount) Values (7, 'A02', 'A01', 1)")));
    }
    // A second export into the file empties it first.
    ASSERT_TRUE(SaveGoodsFile(&db, path).Ok);
    {
        auto file = OpenGoodsFile(path);
        EXPECT_EQ(Column(*file, "Select ID From SC_BOM"), QStringList{"1"});
        ASSERT_TRUE(file->ExecSQL(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Amount) Values (5, 'A02', 'A01', 1)")));
    }

    // The account set changes; the import brings the file's groups and goods back with their IDs.
    Exec(QStringLiteral("Delete From Pub_CJB Where ID=12"));
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, GroupID, Code, Name) Values (20, 0, 'X', 'x')"));
    Exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Amount) Values (5, 'B', 'C', 1)"));
    const GoodsFileResult r = ImportGoodsFile(&db, path);
    ASSERT_TRUE(r.Ok) << r.Err.toStdString();
    // The goods are replaced as a whole: X is gone and A02 is back under its old ID 12. BOM lines
    // are added instead, so the line B-C stays.
    EXPECT_EQ(Column(db, "Select ID From Pub_CJB Order By ID"), (QStringList{"11", "12"}));
    EXPECT_EQ(Column(db, "Select GroupID From Pub_CJB Order By ID"), (QStringList{"1", "1"}));
    // A01-A02 was there already; A02-A01 comes with a new ID, as 5 is taken.
    EXPECT_EQ(Column(db, "Select ID From SC_BOM Order By ID"), (QStringList{"1", "5", "6"}));
    EXPECT_EQ(Column(db, "Select ParentCode From SC_BOM Order By ID"), (QStringList{"A01", "B", "A02"}));
}

// A goods file brought over an account set whose goods A01 has stock lines: A01 keeps its costed price (named),
// a unit change of it needs the question's yes, and a cost below zero in the file imports nothing.
TEST_P(GoodsFileTest, AGoodsWithMovementsKeepsWhatItsLedgerOwns) {
    Exec(QStringLiteral("Update Pub_CJB Set CostPrice=3.5, Unit='个' Where Code='A01'"));
    Exec(QStringLiteral("Update Pub_CJB Set CostPrice=1, Unit='个' Where Code='A02'"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Unit, IOType, Amount) Values (1, 'SH1', 'A01', '个', 1, 12)"));
    const QString path = home.File(QStringLiteral("ledger.mtl"));
    ASSERT_TRUE(SaveGoodsFile(&db, path).Ok);
    const auto inFile = [&](const QString& sql) {
        auto file = OpenGoodsFile(path);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->ExecSQL(sql)) << sql.toStdString();
    };
    const auto costs = [&] { return Column(db, "Select CostPrice From Pub_CJB Order By ID"); };
    // The file asks for 9.99 on both goods. A01 has a stock line and keeps 3.5, and its code is
    // reported; A02 has none and takes the new cost.
    inFile(QStringLiteral("Update Pub_CJB Set CostPrice=9.99"));
    GoodsFileResult r = ImportGoodsFile(&db, path);
    ASSERT_TRUE(r.Ok) << r.Err.toStdString();
    EXPECT_EQ(r.CostKept, QStringList{QStringLiteral("A01")});
    EXPECT_EQ(costs(), (QStringList{"3.5", "9.99"}));

    inFile(QStringLiteral("Update Pub_CJB Set Unit='箱'"));
    QStringList asked;
    // This builds the callback that the import asks. It keeps the changes it was shown and returns
    // the given answer; yes is captured by value because the callback outlives this call.
    const auto answer = [&](bool yes) {
        return [&asked, yes](const QStringList& changes) {
            asked = changes;
            return yes;
        };
    };
    r = ImportGoodsFile(&db, path, QStringLiteral("Pub_CJGroup"), QStringLiteral("Pub_CJB"), answer(false));
    EXPECT_FALSE(r.Ok);
    // Both units change in the file, but the question names A01 alone, the goods with stock lines.
    // A no stops the import for both.
    EXPECT_EQ(asked, QStringList{QStringLiteral("A01: 个→箱")});
    EXPECT_EQ(Column(db, "Select Unit From Pub_CJB Order By ID"), (QStringList{"个", "个"}));
    r = ImportGoodsFile(&db, path, QStringLiteral("Pub_CJGroup"), QStringLiteral("Pub_CJB"), answer(true));
    ASSERT_TRUE(r.Ok) << r.Err.toStdString();
    EXPECT_EQ(Column(db, "Select Unit From Pub_CJB Order By ID"), (QStringList{"箱", "箱"}));
    EXPECT_EQ(costs(), (QStringList{"3.5", "9.99"}));

    // The negative cost is on A02, which has no movements, and it still stops the whole import. No
    // unit differs any more at this point.
    inFile(QStringLiteral("Update Pub_CJB Set CostPrice=-1 Where Code='A02'"));
    r = ImportGoodsFile(&db, path, QStringLiteral("Pub_CJGroup"), QStringLiteral("Pub_CJB"), answer(true));
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("成本价不能为负数"))) << r.Err.toStdString();
    EXPECT_EQ(costs(), (QStringList{"3.5", "9.99"}));
}

TEST_P(GoodsFileTest, AFileThatCannotBeReadChangesNothing) {
    const QString path = home.File(QStringLiteral("bad.mtl"));
    {
        // The file has the two goods tables, both empty, but no SC_BOM. An import that wrote the
        // goods before reading the rest would have emptied the catalogue, so finding A01 and A02
        // afterwards shows that reading comes first or is undone.
        clsDbAdo bad;
        bad.DBSource = path;
        ASSERT_TRUE(bad.CreateDB());
        ASSERT_TRUE(bad.ExecSQL(QStringLiteral("Create Table Pub_CJB (ID int, Code varchar(20))")));
        ASSERT_TRUE(bad.ExecSQL(QStringLiteral("Create Table Pub_CJGroup (ID int, Name varchar(20))")));
    }
    const GoodsFileResult r = ImportGoodsFile(&db, path);
    EXPECT_FALSE(r.Ok);
    // The result names the table at which the import stopped.
    EXPECT_EQ(r.Table, QStringLiteral("SC_BOM"));
    EXPECT_EQ(Column(db, "Select Code From Pub_CJB Order By ID"), (QStringList{"A01", "A02"}));
    // No file, no import; an export to a path without the template leaves no file.
    EXPECT_FALSE(ImportGoodsFile(&db, home.File(QStringLiteral("none.mtl"))).Ok);
    // The template is removed on purpose; the fixture builds it again for the next test.
    QFile::remove(GoodsFileTemplate());
    EXPECT_FALSE(SaveGoodsFile(&db, home.File(QStringLiteral("new.mtl"))).Ok);
    EXPECT_FALSE(QFile::exists(home.File(QStringLiteral("new.mtl"))));
}

} // namespace
