// The type-list editor on both engines: hand tags (row 261) in both arrangements and the wage-account items
// (row 262): typed writes, delete refusals, rights on every road, AddSame, moves, group commands, the kept
// group and the wage auto-fill; and the probe's typelist.
#include "services/LookupFixture.h"
#include "support/LanguageFile.h"
#include "support/ProbeFixture.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolBar>

#include "accounts/AccountUpgrade.h"
#include "app/Installation.h"
#include "designers/TypeSetEx.h"
#include "platform/db/clsDbAdo.h"
#include "designers/dlgTypeSetEx.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridModel.h"
#include "services/ServiceGlobals.h"
#include "services/clsPerm.h"
#include "services/mdlSystem.h"
#include "services/mdlUsers.h"
#include "platform/ui/grid/GridView.h"
#include "settings/mdlReg.h"
#include "util/App.h"

namespace {

// Fixture for the list editor. SetUp fills one small set of groups, hand tags and wage items that
// the tests then name by fixed IDs; the helpers drive the dialog through its grids, toolbars and
// handlers, and the checks read the tables back with SQL. A changed ID, OrderNo or State here
// shifts expected values throughout the tests.
class TypeSetExTest : public LookupTest {
protected:
    // Must stay declared before cfgEnv, whose initialiser takes the path from it; members are
    // built in declaration order. Each test thus gets a configuration folder of its own, and
    // settings kept by one test cannot reach the next.
    QTemporaryDir cfg;
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    std::unique_ptr<dlgTypeSetEx> dlg;

    void SetUp() override {
        LookupTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before any SQL runs.
        if (IsSkipped() || HasFatalFailure()) return;
        LoginAdminWithSettings();
        // RunModal hands out a reference to a replaceable function shared by the whole process.
        // With this one in place a modal window returns 0 at once instead of waiting for a user.
        dlgTypeSetEx::RunModal() = [](QDialog*) { return 0; };
        Exec(QStringLiteral("Insert Into yl_spgroup (ID, ParentID, Code, Name, OrderNo) Values (1, 0, '01', 'A区', 1)"));
        Exec(QStringLiteral("Insert Into yl_spgroup (ID, ParentID, Code, Name, OrderNo) Values (2, 0, '02', 'B区', 2)"));
        Exec(QStringLiteral("Insert Into yl_spgroup (ID, ParentID, Code, Name, OrderNo) Values (3, 1, '0101', 'A1', 3)"));
        // OrderNo deliberately disagrees with the IDs: 12 comes first, then 11, then 13. State 1
        // on item 12 makes it the occupied one, while 11 and 13 with state 0 are free to delete.
        Item(11, 1, 2, QStringLiteral("A009"), QStringLiteral("手牌9"), QStringLiteral("0"));
        Item(12, 1, 1, QStringLiteral("A008"), QStringLiteral("手牌8"), QStringLiteral("1"));
        Item(13, 1, 3, QStringLiteral("A010"), QStringLiteral("手牌10"), QStringLiteral("0"));
        Item(14, 3, 1, QStringLiteral("C001"), QStringLiteral("手牌C"), QStringLiteral("0"));
        Exec(QStringLiteral("Insert Into GZ_ZTB (ID, Code, Name, OrderNo) Values (1, '01', '管理人员', 1)"));
        Exec(QStringLiteral("Insert Into GZ_ZTDetail (ID, ObjID, Code, Name, OrderNo) Values (21, 1, 'EmpID', '职员', 1)"));
        Exec(QStringLiteral("Insert Into GZ_ZTDetail (ID, ObjID, Code, Name, OrderNo) Values (22, 1, 'JBGZ', '基本工资', 2)"));
        // Belongs to account 2, which gets no GZ_ZTB row here. It is the neighbour whose count
        // shows that an auto-fill of account 1 stays within its own ObjID.
        Exec(QStringLiteral("Insert Into GZ_ZTDetail (ID, ObjID, Code, Name, OrderNo) Values (23, 2, 'Bonus', '奖金', 1)"));
    }
    void TearDown() override {
        // The dialog goes first, while the database and the rights it works with are still there;
        // the base TearDown follows last.
        dlg.reset();
        // The replacement would otherwise outlive the test, as would the entries in PermDict
        // cleared next.
        dlgTypeSetEx::RunModal() = [](QDialog* d) { return d->exec(); };
        PermDict.clear();
        LookupTest::TearDown();
    }
    // An empty state is written as SQL Null, any other goes in unquoted as a number. Code, name
    // and state are passed in one arg() call, so a percent sign in one of them is not taken for a
    // later placeholder.
    void Item(long id, long group, long order, const QString& code, const QString& name, const QString& state) {
        Exec(QStringLiteral("Insert Into YL_SP (ID, ObjID, OrderNo, Code, Name, State) Values (%1, %2, %3, '%4', '%5', %6)")
                 .arg(id).arg(group).arg(order).arg(code, name, state.isEmpty() ? QStringLiteral("Null") : state));
    }
    // showType 0 gives the grid arrangement, 1 the tree arrangement. A second call in the same
    // test destroys the earlier dialog, so a GridModel pointer taken before it must be fetched
    // again. A test that expects the load to be refused cannot use this helper, as it expects
    // Form_Load to succeed.
    dlgTypeSetEx* Open(long typeId, long showType = 0) {
        dlg = std::make_unique<dlgTypeSetEx>();
        dlg->Init(typeId, nullptr, showType);
        EXPECT_TRUE(dlg->Form_Load());
        return dlg.get();
    }
    GridModel* Items() const { return dlg->ItemGrid(); }
    // Finds the group by the text of its ID cell, makes that row current and calls the row-change
    // handler itself, which loads the group's items. The tests also use it as a reload: after
    // direct SQL they choose a group again so that the grid holds what the table holds.
    void Group(long id) {
        GridModel* g = dlg->GroupGrid();
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, g->ColIndex(QStringLiteral("ID"))) == QString::number(id)) {
                g->SetRow(r);
                dlg->grdLeft_AfterRowColChange(r);
                return;
            }
        ADD_FAILURE() << "no group " << id;
    }
    // Gives each data row as ID:Code:Name in display order, so one list comparison checks content
    // and order together. A row with an empty code reads like 0::所有.
    QStringList Rows(GridModel* g) const {
        QStringList out;
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            out << g->TextMatrix(r, g->ColIndex(QStringLiteral("ID"))) + QLatin1Char(':') +
                       g->TextMatrix(r, g->ColIndex(QStringLiteral("Code"))) + QLatin1Char(':') +
                       g->TextMatrix(r, g->ColIndex(QStringLiteral("Name")));
        return out;
    }
    // Returns the absolute grid row with the fixed header rows counted in, or -1 when the ID is
    // not shown. To get a position from 1 the caller has to subtract FixedRows and add 1.
    int RowOf(GridModel* g, long id) const {
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, g->ColIndex(QStringLiteral("ID"))) == QString::number(id)) return r;
        return -1;
    }
    QString Cell(GridModel* g, long id, const char* key) const {
        const int r = RowOf(g, id);
        return r < 0 ? QStringLiteral("<none>") : g->TextMatrix(r, g->ColIndex(QLatin1String(key)));
    }
    // An edit ended by the user; false when the cell would not open.
    bool Edit(GridModel* g, long id, const char* key, const QString& text) {
        if (!g->MoveTo(RowOf(g, id), g->ColIndex(QLatin1String(key))) || !g->EditCell()) return false;
        g->CommitEdit(text);
        return true;
    }
    // Clears the old selection row by row, makes the first ID the current row and then marks every
    // given ID. The list must not be empty, and its order matters only for which row becomes
    // current.
    void SelectIds(const QList<long>& ids) {
        GridModel* g = Items();
        for (int r = g->FixedRows(); r < g->Rows(); ++r) g->SetIsSelected(r, false);
        g->SetRow(RowOf(g, ids.first()));
        for (long id : ids) g->SetIsSelected(RowOf(g, id), true);
    }
    // A Null and an empty text both compare equal to QString(), so a check against QString()
    // accepts either.
    QString Text(const QString& sql) { return Scalar(sql).toString(); }
    QString LastBox() const { return MsgBoxSeam::Log().isEmpty() ? QString() : MsgBoxSeam::Log().last().text; }
    // oper counts from 1 and picks one letter of the rights string; the tests use 1 for open, 2
    // for add, 3 for edit and 4 for delete. Every call starts from the same string with those four
    // granted and replaces the earlier entry, so denials do not add up: Deny(4) after Deny(2)
    // grants adding again.
    void Deny(long oper) {
        clsPerm p;
        p.UserID = PermUserID;
        p.MsgID = 1246;
        p.PermString = QStringLiteral("AAAAXAAXXXXXXXX");
        p.PermString[int(oper - 1)] = QLatin1Char('X');
        PermDict.insert(PermKey(PermUserID, 1246), p);
    }
    // Triggers the action as a click would, but fails first if the button is hidden. The fatal
    // checks leave only this helper, not the calling test, which runs on with its own
    // expectations.
    void Button(QToolBar* bar, const char* key) {
        for (QAction* a : bar->actions())
            if (a->objectName() == QLatin1String(key)) {
                ASSERT_TRUE(a->isVisible()) << key;
                a->trigger();
                return;
            }
        FAIL() << "no button " << key;
    }
};
DB_ENGINES(TypeSetExTest);

TEST_P(TypeSetExTest, GridArrangementShowsGroupsItemsListsAndNote) {
    Open(261);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("手牌管理"));
    EXPECT_EQ(dlg->lblMsg->text(), QStringLiteral("注意:ID,Code,Name等系统字段不要删除！"));
    EXPECT_EQ(Rows(dlg->GroupGrid()), (QStringList{"0::所有", "1:01:A区", "2:02:B区", "3:0101:A1"}));
    Group(1);
    EXPECT_EQ(dlg->mlngCurTypeID, 1);
    EXPECT_EQ(Rows(Items()), (QStringList{"12:A008:手牌8", "11:A009:手牌9", "13:A010:手牌10"})) << "by OrderNo";
    EXPECT_EQ(Items()->ColComboList(Items()->ColIndex(QStringLiteral("State"))),
              QStringLiteral("|#0;可供|#1;开单|#2;预订|#3;整理清洁|#4;维修|#5;保留|#6;停用"));
    // A layout without keys gives no list on Code.
    EXPECT_EQ(Items()->ColComboList(Items()->ColIndex(QStringLiteral("Code"))), QString());
    // These are the pop-up's command numbers, the same ones CmdBars_Execute takes: 1 adds, 3
    // deletes and 4 is the auto-fill, which appears further down for the wage list only.
    EXPECT_EQ(dlg->PopupIds(0), (QList<long>{1, 3, 5})) << "no auto-fill outside grid type 8003";
    // The item toolbar of the grid arrangement has 类似; its tree arrangement's twin has not.
    bool same = false;
    for (QAction* a : dlg->tbrTop[0]->actions()) same = same || (a->objectName() == QLatin1String("AddSame") && a->isVisible());
    EXPECT_TRUE(same);
    for (QAction* a : dlg->tbrTop[1]->actions()) EXPECT_NE(a->objectName(), QStringLiteral("AddSame"));

    // The wage list: its note, the Code keys of the sheet layout and the auto-fill entry.
    Open(262);
    EXPECT_EQ(dlg->lblMsg->text(), QStringLiteral("注意:ID,EmpID,CurMonQJDays,CQDays,EmpCode,EmpName,Sum,SJ,YFGZ等字段不能删除\r"
                                                  "首次做工资帐套可以在下方点击右键利用自动填充数据功能！"));
    EXPECT_TRUE(Items()->ColComboList(Items()->ColIndex(QStringLiteral("Code"))).startsWith(QStringLiteral("|ID|ZTID|GZDate|")));
    EXPECT_EQ(dlg->PopupIds(0), (QList<long>{1, 3, 5, 4}));
}

TEST_P(TypeSetExTest, OpenRefusedShowsTheRefusalAndNoData) {
    // The right is taken away before the dialog exists, because the refusal under test happens
    // while the form loads.
    Deny(1);
    dlg = std::make_unique<dlgTypeSetEx>();
    dlg->Init(261, nullptr, 0);
    EXPECT_FALSE(dlg->Form_Load());
    EXPECT_EQ(LastBox(), OperDeniedText());
    EXPECT_FALSE(dlg->GroupGrid()->HasDataRows());
}

// Values are bound and typed: a numeric column takes numbers only, a list column the entry's number, a
// boolean 1 or 0, a code of the sheet layout brings its caption; the ID never opens.
TEST_P(TypeSetExTest, ItemAndGroupCellsAreWrittenTyped) {
    Open(261);
    Group(1);
    GridModel* g = Items();
    // False here comes from the cell not opening at all, unlike the refusals below, where the cell
    // opens and the committed text is rejected.
    EXPECT_FALSE(Edit(g, 11, "ID", QStringLiteral("99")));
    ASSERT_TRUE(Edit(g, 11, "PriceHour", QStringLiteral("12.5")));
    EXPECT_EQ(Text(QStringLiteral("Select PriceHour From YL_SP Where ID=11")).toDouble(), 12.5);
    // The text starts with a valid number but is refused as a whole: it is not cut down to 12, and
    // both cell and table stay at the 12.5 written before.
    ASSERT_TRUE(Edit(g, 11, "PriceHour", QStringLiteral("12ab")));
    // Named as its header shows it.
    const QString header = g->TextMatrix(0, g->ColIndex(QStringLiteral("PriceHour")));
    EXPECT_NE(header, QStringLiteral("PriceHour"));
    EXPECT_EQ(LastBox(), u'[' + header + QStringLiteral("]只能输入数字，未保存！"));
    EXPECT_EQ(Cell(g, 11, "PriceHour"), QStringLiteral("12.5"));
    EXPECT_EQ(Text(QStringLiteral("Select PriceHour From YL_SP Where ID=11")).toDouble(), 12.5);
    // The list entry reads #4;维修, so the typed caption is turned into its number. Table and cell
    // both hold 4; the caption is only how the list shows it.
    ASSERT_TRUE(Edit(g, 11, "State", QStringLiteral("维修")));
    EXPECT_EQ(Text(QStringLiteral("Select State From YL_SP Where ID=11")), QStringLiteral("4"));
    EXPECT_EQ(Cell(g, 11, "State"), QStringLiteral("4"));
    // The apostrophe and the semicolon come back unchanged because the value is bound, not pasted
    // into the statement.
    ASSERT_TRUE(Edit(g, 11, "Name", QStringLiteral("O'Neil; Drop")));
    EXPECT_EQ(Text(QStringLiteral("Select Name From YL_SP Where ID=11")), QStringLiteral("O'Neil; Drop"));
    // A text longer than its column (TEXT(50)) is refused with that reason; the stored one stays.
    const auto lookup = TextLengthLookup();
    // Column lengths are taken from the shipped table definitions for this one edit, which is
    // where the limit of 50 in the expected message comes from. The previous lookup goes back in
    // straight afterwards, since it too is shared beyond this test.
    TextLengthLookup() = [](const QString& t, const QString& c) { return AccountSets::ShippedTextLength(t, c); };
    MsgBoxSeam::ClearLog();
    ASSERT_TRUE(Edit(g, 11, "Name", QString(10000, u'长')));
    TextLengthLookup() = lookup;
    EXPECT_TRUE(LastBox().endsWith(QStringLiteral("不能超过50个字符，未保存！"))) << LastBox().toStdString();
    EXPECT_EQ(Text(QStringLiteral("Select Name From YL_SP Where ID=11")), QStringLiteral("O'Neil; Drop"));
    EXPECT_EQ(Cell(g, 11, "Name"), QStringLiteral("O'Neil; Drop"));
    // A column the table lacks: refused with why, the cell keeps the stored text.
    g->SetColKey(g->ColIndex(QStringLiteral("Remark")), QStringLiteral("NoSuch"));
    MsgBoxSeam::ClearLog();
    ASSERT_TRUE(Edit(g, 11, "NoSuch", QStringLiteral("x")));
    EXPECT_TRUE(LastBox().startsWith(QStringLiteral("保存失败"))) << LastBox().toStdString();
    EXPECT_EQ(Cell(g, 11, "NoSuch"), QString());

    GridModel* gl = dlg->GroupGrid();
    ASSERT_TRUE(Edit(gl, 2, "Name", QStringLiteral("B'区")));
    EXPECT_EQ(Text(QStringLiteral("Select Name From yl_spgroup Where ID=2")), QStringLiteral("B'区"));

    // The wage list: a key of the sheet layout (exact case) brings its caption in the same write.
    Open(262);
    Group(1);
    // Open has replaced the dialog, so the pointer to the previous item grid is no longer valid.
    g = Items();
    ASSERT_TRUE(Edit(g, 22, "Code", QStringLiteral("Sum")));
    EXPECT_EQ(Cell(g, 22, "Name"), QStringLiteral("扣款合计"));
    EXPECT_EQ(Text(QStringLiteral("Select Name From GZ_ZTDetail Where ID=22")), QStringLiteral("扣款合计"));
    // The lower-case code finds no key in the layout. It is stored just as typed, and the name
    // stays 扣款合计 from the step before, so a code of one's own never wipes the caption.
    ASSERT_TRUE(Edit(g, 22, "Code", QStringLiteral("jbgz")));
    EXPECT_EQ(Text(QStringLiteral("Select Code From GZ_ZTDetail Where ID=22")), QStringLiteral("jbgz"));
    EXPECT_EQ(Text(QStringLiteral("Select Name From GZ_ZTDetail Where ID=22")), QStringLiteral("扣款合计"));
    ASSERT_TRUE(Edit(g, 22, "TypeF", QStringLiteral("-1")));
    EXPECT_EQ(Text(QStringLiteral("Select TypeF From GZ_ZTDetail Where ID=22")), QStringLiteral("-1"));
    ASSERT_TRUE(Edit(g, 22, "IsShow", QStringLiteral("0")));
    EXPECT_EQ(Text(QStringLiteral("Select IsShow From GZ_ZTDetail Where ID=22")), QStringLiteral("0"));
    // Setting 1 in between matters: the 0 expected after typing 2 must come from that write and
    // not be left over from the earlier 0.
    ASSERT_TRUE(Edit(g, 22, "IsShow", QStringLiteral("1")));
    EXPECT_EQ(Text(QStringLiteral("Select IsShow From GZ_ZTDetail Where ID=22")), QStringLiteral("1"));
    // Only 1 counts as true for this boolean column; the 2 is neither stored as it is nor refused,
    // but becomes 0.
    ASSERT_TRUE(Edit(g, 22, "IsShow", QStringLiteral("2")));
    EXPECT_EQ(Text(QStringLiteral("Select IsShow From GZ_ZTDetail Where ID=22")), QStringLiteral("0"));
}

// With the second language on the list's headings are English, but the refusal, a Chinese message, still
// names the item by its layout's caption.
TEST_P(TypeSetExTest, AnOccupiedItemIsNamedByItsLayoutInTheSecondLanguage) {
    // Declared before the language switch and so destroyed after it, which keeps the folder of the
    // opened language file in place while the second language is on.
    QTemporaryDir lanDir;
    QString err;
    ASSERT_TRUE(OpenLanguageFile(lanDir.filePath(QStringLiteral("wqLan.sys")), {"21-typelist-en.rows.sql"}, &err))
        << err.toStdString();
    // Has to come before Open, because the headings checked below are set up when the dialog
    // loads.
    SecondLanguageOn on;
    Open(261);
    Group(1);
    EXPECT_EQ(Items()->TextMatrix(0, Items()->ColIndex(QStringLiteral("Name"))), QStringLiteral("Name"));
    SelectIds({12});
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    Button(dlg->tbrTop[0], "Delete");
    // The word 名称 in the message is the layout's caption of the Name column, while the grid header
    // checked above reads Name.
    EXPECT_EQ(LastBox(), QStringLiteral("该名称已处于占用状态，无法删除！"));
    EXPECT_EQ(Text(QStringLiteral("Select Count(*) From YL_SP Where ID=12")), QStringLiteral("1"));
}

TEST_P(TypeSetExTest, DeleteRefusesOccupiedItemsAndFixedWageFieldsOnEveryRoad) {
    Open(261);
    Group(1);
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    // A free item leads the selection and the occupied 12 sits in the middle. The count of 3
    // afterwards shows that one occupied item stops the whole delete, with no free row removed on
    // the way.
    SelectIds({13, 12, 11});
    Button(dlg->tbrTop[0], "Delete");
    EXPECT_EQ(LastBox(), QStringLiteral("该名称已处于占用状态，无法删除！"));
    EXPECT_EQ(Text(QStringLiteral("Select Count(*) From YL_SP Where ObjID=1")), QStringLiteral("3"));
    // An empty state counts as occupied; the pop-up's 删除 refuses as the toolbar does.
    Exec(QStringLiteral("Update YL_SP Set State=Null Where ID=13"));
    // The state was changed behind the dialog's back. Leaving the group and coming back reloads
    // the grid, so the delete sees the Null.
    Group(2);
    Group(1);
    SelectIds({13});
    // The refusal expected next has the same words as the one before, so without an emptied log
    // the old box would satisfy the check.
    MsgBoxSeam::ClearLog();
    dlg->CmdBars_Execute(3);
    EXPECT_EQ(LastBox(), QStringLiteral("该名称已处于占用状态，无法删除！"));
    EXPECT_EQ(Text(QStringLiteral("Select Count(*) From YL_SP Where ID=13")), QStringLiteral("1"));
    // A free item goes after the confirmation; the other rows are renumbered.
    SelectIds({11});
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    dlg->CmdBars_Execute(3);
    EXPECT_EQ(Text(QStringLiteral("Select Count(*) From YL_SP Where ID=11")), QStringLiteral("0"));
    // Without the delete right nothing is asked or deleted.
    Deny(4);
    // With state 0 the item could be deleted, so only the missing right can be what stops it.
    Exec(QStringLiteral("Update YL_SP Set State=0 Where ID=13"));
    Group(2);
    Group(1);
    SelectIds({13});
    MsgBoxSeam::ClearLog();
    dlg->CmdBars_Execute(3);
    EXPECT_EQ(LastBox(), OperDeniedText());
    EXPECT_EQ(Text(QStringLiteral("Select Count(*) From YL_SP Where ID=13")), QStringLiteral("1"));
    // Drops the denial and loads the user's real rights again, as the wage part below has to
    // delete.
    PermDict.clear();
    InitUserPerm();

    // The wage list keeps its fixed fields; deleting an item leaves the month sheets' columns and values.
    Exec(QStringLiteral("Insert Into GZ_GZDetail (ID, ObjID, EmpID, JBGZ) Values (1, 1, 1, 3000)"));
    Open(262);
    Group(1);
    SelectIds({21});
    MsgBoxSeam::ClearLog();
    Button(dlg->tbrTop[0], "Delete");
    EXPECT_EQ(LastBox(), QStringLiteral("字段[EmpID]职员不能删除！\r如果不想显示，可以取消显示钩钩!"));
    EXPECT_EQ(Text(QStringLiteral("Select Count(*) From GZ_ZTDetail Where ID=21")), QStringLiteral("1"));
    // JBGZ is not among the fixed fields, so the same button that refused EmpID asks and then
    // deletes.
    SelectIds({22});
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    Button(dlg->tbrTop[0], "Delete");
    EXPECT_EQ(Text(QStringLiteral("Select Count(*) From GZ_ZTDetail Where ID=22")), QStringLiteral("0"));
    EXPECT_EQ(Text(QStringLiteral("Select JBGZ From GZ_GZDetail Where ID=1")).toDouble(), 3000);
}

TEST_P(TypeSetExTest, AddAndAddSameNeedTheAddRightAndFollowTheRowAbove) {
    Open(261);
    Group(1);
    GridModel* g = Items();
    g->SetRow(RowOf(g, 13)); // A010 / 手牌10
    // The number at the end of code and name is counted up by one: A010 gives A011 and 手牌10 gives
    // 手牌11. The state starts at 0 and the new row becomes the selected one.
    Button(dlg->tbrTop[0], "AddSame");
    const int row = g->Row();
    ASSERT_GT(row, RowOf(g, 13));
    const long id = g->TextMatrix(row, g->ColIndex(QStringLiteral("ID"))).toLong();
    EXPECT_EQ(g->TextMatrix(row, g->ColIndex(QStringLiteral("Code"))), QStringLiteral("A011"));
    EXPECT_EQ(g->TextMatrix(row, g->ColIndex(QStringLiteral("Name"))), QStringLiteral("手牌11"));
    EXPECT_EQ(g->TextMatrix(row, g->ColIndex(QStringLiteral("State"))), QStringLiteral("0"));
    EXPECT_TRUE(g->IsSelected(row));
    EXPECT_FALSE(g->ColHidden(g->Col())) << "typing goes to a shown column, not the ID";
    EXPECT_EQ(Text(QStringLiteral("Select Code From YL_SP Where ID=%1").arg(id)), QStringLiteral("A011"));
    EXPECT_EQ(Text(QStringLiteral("Select ObjID From YL_SP Where ID=%1").arg(id)), QStringLiteral("1"));
    // In an empty group there is no row above: empty code and name.
    Group(2);
    Button(dlg->tbrTop[0], "AddSame");
    // Exactly one row exists now, so the first data row must be the new item.
    ASSERT_EQ(g->Rows(), g->FixedRows() + 1);
    const long first = g->TextMatrix(g->FixedRows(), g->ColIndex(QStringLiteral("ID"))).toLong();
    EXPECT_EQ(Text(QStringLiteral("Select Code From YL_SP Where ID=%1").arg(first)), QString());
    EXPECT_EQ(Text(QStringLiteral("Select ObjID From YL_SP Where ID=%1").arg(first)), QStringLiteral("2"));

    // The right is checked on five roads: the two toolbar buttons for items, their pop-up commands
    // 1 and 11, and the button for groups. The counts afterwards prove that none of them wrote a
    // row.
    Deny(2);
    const QString before = Text(QStringLiteral("Select Count(*) From YL_SP"));
    for (const char* key : {"Add", "AddSame"}) {
        MsgBoxSeam::ClearLog();
        Button(dlg->tbrTop[0], key);
        EXPECT_EQ(LastBox(), OperDeniedText()) << key;
    }
    dlg->CmdBars_Execute(1);
    dlg->CmdBars_Execute(11);
    Button(dlg->tbrGroup, "Add");
    EXPECT_EQ(Text(QStringLiteral("Select Count(*) From YL_SP")), before);
    // Four is the number of rows the group grid shows after SetUp's inserts, the row 0 for 所有
    // included.
    EXPECT_EQ(Text(QStringLiteral("Select Count(*) From yl_spgroup")), QStringLiteral("4"));
    MsgBoxSeam::ClearLog();
    PermDict.remove(PermKey(PermUserID, 1246));
    for (GridModel* grid : {Items(), dlg->GroupGrid()}) {
        Button(grid == Items() ? dlg->tbrTop[0] : dlg->tbrGroup, "Add");
        EXPECT_FALSE(grid->ColHidden(grid->Col())) << "typing after 增加 goes to a shown column";
    }
}

TEST_P(TypeSetExTest, AddAndAddSamePutTheNewItemRightAfterTheCurrentOne) {
    Open(261);
    Group(1);
    GridModel* g = Items();
    for (const char* key : {"Add", "AddSame"}) {
        // Looked up again on each pass. Item 12 stays the first data row, so both commands insert
        // at at + 1, and on the second pass the row added by the first one moves down.
        const int at = RowOf(g, 12); // the first of three: A008, A009, A010
        g->SetRow(at);
        const int rows = g->Rows();
        Button(dlg->tbrTop[0], key);
        ASSERT_EQ(g->Rows(), rows + 1) << key;
        const long id = g->TextMatrix(at + 1, g->ColIndex(QStringLiteral("ID"))).toLong();
        // The highest ID from SetUp is 14, so anything above it is a row created here and not item
        // 11 still in its old place.
        EXPECT_GT(id, 14) << key;
        // The order number is the position counted from 1. With 12 in the first data row, at -
        // FixedRows is 0 and the new item gets 2.
        EXPECT_EQ(Text(QStringLiteral("Select OrderNo From YL_SP Where ID=%1").arg(id)), QString::number(at - g->FixedRows() + 2))
            << key;
        EXPECT_EQ(g->TextMatrix(g->Rows() - 1, g->ColIndex(QStringLiteral("ID"))), QStringLiteral("13")) << key;
    }
    // A group goes after the current group too.
    GridModel* gg = dlg->GroupGrid();
    const int groups = gg->Rows();
    // The first group row is 所有, so the new group lands in the second. Its ID of 4 is one above
    // the highest group from SetUp, which is 3.
    gg->SetRow(gg->FixedRows());
    Button(dlg->tbrGroup, "Add");
    ASSERT_EQ(gg->Rows(), groups + 1);
    EXPECT_EQ(gg->RowData(gg->FixedRows() + 1).toLongLong(), 4);
}

TEST_P(TypeSetExTest, MovesRewriteOrderNumbers) {
    Open(261);
    Group(1);
    GridModel* g = Items();
    g->SetRow(RowOf(g, 12));
    // Item 12 is already first, so there is nothing to move, and the check is that the command
    // does no harm at this edge.
    Button(dlg->tbrTop[0], "Up");
    EXPECT_EQ(Rows(g).first(), QStringLiteral("12:A008:手牌8")) << "the first row stays";
    // Moving 12 to the end renumbers the group from the top: 11 gets 1, 13 gets 2 and 12 gets 3.
    Button(dlg->tbrTop[0], "Bottom");
    EXPECT_EQ(Rows(g), (QStringList{"11:A009:手牌9", "13:A010:手牌10", "12:A008:手牌8"}));
    EXPECT_EQ(Text(QStringLiteral("Select OrderNo From YL_SP Where ID=12")), QStringLiteral("3"));
    EXPECT_EQ(Text(QStringLiteral("Select OrderNo From YL_SP Where ID=11")), QStringLiteral("1"));
    // No SetRow comes between the clicks, so this relies on the current row having followed item
    // 12 to the bottom.
    Button(dlg->tbrTop[0], "Down");
    EXPECT_EQ(Rows(g).last(), QStringLiteral("12:A008:手牌8")) << "the last row stays";
}

// Without the edit right neither a typed cell nor a move is stored: each is refused before anything else.
TEST_P(TypeSetExTest, CellsAndMovesNeedTheEditRight) {
    Open(261);
    Group(1);
    GridModel* g = Items();
    Deny(3);
    const QStringList before = Rows(g);
    const QString name = Text(QStringLiteral("Select Name From YL_SP Where ID=11"));
    const QString order = Text(QStringLiteral("Select OrderNo From YL_SP Where ID=12"));
    MsgBoxSeam::ClearLog();
    // Without the edit right the refusal comes when the cell is opened, so Edit returns false,
    // whereas a bad value is refused only on commit.
    EXPECT_FALSE(Edit(g, 11, "Name", QStringLiteral("改名")));
    EXPECT_TRUE(LastBox().contains(QStringLiteral("权限"))) << LastBox().toStdString();
    g->SetRow(RowOf(g, 12));
    // Item 12 is the first row, where Up has nothing to move. That the refusal appears all the
    // same shows the right is checked before the position.
    for (const char* move : {"Up", "Bottom"}) {
        MsgBoxSeam::ClearLog();
        Button(dlg->tbrTop[0], move);
        EXPECT_TRUE(LastBox().contains(QStringLiteral("权限"))) << move;
    }
    EXPECT_EQ(Rows(g), before);
    EXPECT_EQ(Text(QStringLiteral("Select Name From YL_SP Where ID=11")), name);
    EXPECT_EQ(Text(QStringLiteral("Select OrderNo From YL_SP Where ID=12")), order);
}

TEST_P(TypeSetExTest, GroupsAreAddedAndDeletedWithTheirItemsOrMovedToGroupZero) {
    Open(261);
    const QString groups = Text(QStringLiteral("Select Count(*) From yl_spgroup"));
    Button(dlg->tbrGroup, "Add");
    EXPECT_EQ(Text(QStringLiteral("Select Count(*) From yl_spgroup")), QString::number(groups.toInt() + 1));
    // The grid arrangement deletes a group with all its items.
    Group(2);
    // Put in by SQL after group 2 was loaded, hence the second Group(2), which brings the item
    // into the grid before the group is deleted.
    Item(15, 2, 1, QStringLiteral("B001"), QStringLiteral("b"), QStringLiteral("0"));
    Group(2);
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    Button(dlg->tbrGroup, "Delete");
    EXPECT_EQ(Text(QStringLiteral("Select Count(*) From yl_spgroup Where ID=2")), QStringLiteral("0"));
    EXPECT_EQ(Text(QStringLiteral("Select Count(*) From YL_SP Where ID=15")), QStringLiteral("0"));
    Deny(4);
    Group(1);
    MsgBoxSeam::ClearLog();
    Button(dlg->tbrGroup, "Delete");
    EXPECT_EQ(LastBox(), OperDeniedText());
    EXPECT_EQ(Text(QStringLiteral("Select Count(*) From yl_spgroup Where ID=1")), QStringLiteral("1"));
    PermDict.clear();
    InitUserPerm();

    // The tree arrangement: the group's items move to group 0, as the question says.
    Open(261, 1);
    EXPECT_FALSE(dlg->grdLeft->isVisibleTo(dlg.get()));
    // Tree nodes are keyed by the group's ID followed by K, so 3K is group 3.
    QTreeWidgetItem* node = dlg->treeGroup->NodeByKey(QStringLiteral("3K"));
    ASSERT_NE(node, nullptr);
    dlg->treeGroup->SetSelected(node);
    // As with the grids, the handler is called directly after the node is selected; it makes the
    // group current and loads its items.
    dlg->treeGroup_NodeClick(node);
    EXPECT_EQ(dlg->mlngCurTypeID, 3);
    EXPECT_EQ(Rows(Items()), QStringList{"14:C001:手牌C"});
    // This question is answered with OK, while the grid arrangement's delete above takes Yes. A
    // script with the wrong answer would not confirm it.
    MsgBoxSeam::Script({QStringLiteral("OK")});
    Button(dlg->tbrGroup, "Delete");
    EXPECT_EQ(Text(QStringLiteral("Select Count(*) From yl_spgroup Where ID=3")), QStringLiteral("0"));
    EXPECT_EQ(Text(QStringLiteral("Select ObjID From YL_SP Where ID=14")), QStringLiteral("0"));
}

TEST_P(TypeSetExTest, TheCurrentGroupIsKeptUnderItsOwnName) {
    // A value under the plain name ObjID, planted before the dialog runs. It must still read 51K
    // after the close, because the dialog keeps its group under its own name with the grid type,
    // 8261 for this list.
    SaveRegSetting(QStringLiteral("ObjID"), QStringLiteral("51K"));
    dlg = std::make_unique<dlgTypeSetEx>();
    dlg->Init(261, nullptr, 0);
    // The window is really shown and closed here instead of going through Open, because closing is
    // what stores the group and the pane size.
    dlg->show();
    Group(2);
    dlg->close();
    // The grid arrangement keeps its group pane's height, never the whole width as the tree's column.
    const auto panes = [&](const char* name) {
        const RecordsetPtr rs = sys->OpenRs(QStringLiteral("Select Count(*) From RegPostion Where Name='dlgTypeSetExelcMain8261%1'")
                                                .arg(QLatin1String(name)));
        return rs && !rs->Eof() ? rs->Fields(0).toLongLong() : -1;
    };
    EXPECT_EQ(panes("H1"), 1);
    EXPECT_EQ(panes("W0"), 0);
    EXPECT_EQ(CLng(Val(CStr(GetRegSetting(QStringLiteral("dlgTypeSetExObjID8261"), 0)))), 2);
    EXPECT_EQ(CStr(GetRegSetting(QStringLiteral("ObjID"), QString())), QStringLiteral("51K"));
    Open(261);
    EXPECT_EQ(dlg->mlngCurTypeID, 2);
    EXPECT_EQ(dlg->GroupGrid()->TextMatrix(dlg->GroupGrid()->Row(), dlg->GroupGrid()->ColIndex(QStringLiteral("ID"))),
              QStringLiteral("2"));
    dlg->close();
    // Both arrangements read the same stored group, so the 2 chosen in the grid comes back as node
    // 2K in the tree.
    Open(261, 1);
    EXPECT_EQ(dlg->mlngCurTypeID, 2);
    EXPECT_EQ(TreeView::Key(dlg->treeGroup->SelectedItem()), QStringLiteral("2K"));
    dlg->close();
    // Left with Esc, the window keeps its group all the same.
    Open(261);
    Group(1);
    // The stored group is still 2 at this point, so the 1 read below can only have been written on
    // this way out.
    dlg->reject();
    dlg.reset();
    EXPECT_EQ(CLng(Val(CStr(GetRegSetting(QStringLiteral("dlgTypeSetExObjID8261"), 0)))), 1);
}

// Auto-fill rebuilds the wage account's items from the sheet layout in one transaction.
TEST_P(TypeSetExTest, AutoFillReplacesTheItemsInOneTransaction) {
    Open(262);
    Group(1);
    MsgBoxSeam::Script({QStringLiteral("Cancel")});
    dlg->CmdBars_Execute(4);
    EXPECT_EQ(Text(QStringLiteral("Select Count(*) From GZ_ZTDetail Where ObjID=1")), QStringLiteral("2"));

    // A row the table refuses half way: nothing changes.
    Exec(QStringLiteral("Create Unique Index ix_test_code On GZ_ZTDetail (Code)"));
    Exec(QStringLiteral("Insert Into GZ_ZTDetail (ID, ObjID, Code, Name, OrderNo) Values (31, 5, 'Sum', 'x', 1)"));
    MsgBoxSeam::Script({QStringLiteral("OK")});
    MsgBoxSeam::ClearLog();
    dlg->CmdBars_Execute(4);
    EXPECT_TRUE(LastBox().startsWith(QStringLiteral("保存失败"))) << LastBox().toStdString();
    EXPECT_EQ(Text(QStringLiteral("Select Count(*) From GZ_ZTDetail Where ObjID=1")), QStringLiteral("2"));
    // The count alone could also be right with two new rows; the surviving ID 22 shows that the
    // original items came back with the rollback.
    EXPECT_EQ(Text(QStringLiteral("Select Count(*) From GZ_ZTDetail Where ID=22")), QStringLiteral("1"));
    Exec(QStringLiteral("Delete From GZ_ZTDetail Where ID=31"));

    MsgBoxSeam::Script({QStringLiteral("OK")});
    dlg->CmdBars_Execute(4);
    // Grid type 8002 is the sheet layout that the auto-fill copies, one item for each layout row,
    // so its row count is the number expected in the account.
    const RecordsetPtr count = sys->OpenRs(QStringLiteral("Select Count(*) From GridDisp Where GridType=8002"));
    ASSERT_TRUE(count && !count->Eof());
    const long layout = long(count->Fields(0).toLongLong());
    // Keeps the comparison meaningful: with an empty layout and an empty account the equality
    // below would hold as well.
    ASSERT_GT(layout, 16);
    EXPECT_EQ(Text(QStringLiteral("Select Count(*) From GZ_ZTDetail Where ObjID=1")), QString::number(layout));
    EXPECT_EQ(Text(QStringLiteral("Select Count(*) From GZ_ZTDetail Where ID=22")), QStringLiteral("0")) << "hand items go";
    EXPECT_EQ(Text(QStringLiteral("Select Count(*) From GZ_ZTDetail Where ObjID=2")), QStringLiteral("1")) << "other accounts stay";
    // The columns are joined into one text so that a single query checks them all. A Null part
    // would make the whole result Null, which is why the EmpCode query below wraps Format in
    // Coalesce.
    EXPECT_EQ(Text(QStringLiteral("Select DataType || ',' || Alignment || ',' || Format || ',' || Width || ',' || TypeF "
                                  "From GZ_ZTDetail Where ObjID=1 And Code='Sum'")),
              QStringLiteral("5,7,0.00,1005,0"));
    EXPECT_EQ(Text(QStringLiteral("Select DataType || ',' || Alignment || ',' || Coalesce(Format, '') From GZ_ZTDetail "
                                  "Where ObjID=1 And Code='EmpCode'")),
              QStringLiteral("0,1,"));
    // The grid must have been reloaded after the commit: its data rows, header excluded, match the
    // table.
    EXPECT_EQ(Items()->Rows() - Items()->FixedRows(), int(layout));
    EXPECT_EQ(Text(QStringLiteral("Select Name From GZ_ZTDetail Where ObjID=1 And Code='YFGZ'")), QStringLiteral("应发工资"));
}

TEST_P(TypeSetExTest, ANewWageAccountTakesTheItemsOfItsAutoFill) {
    Open(262);
    Group(1);
    const long before = long(Scalar(QStringLiteral("Select Count(*) From GZ_ZTB")).toLongLong());
    Button(dlg->tbrGroup, "Add");
    ASSERT_EQ(Scalar(QStringLiteral("Select Count(*) From GZ_ZTB")).toLongLong(), before + 1);
    const long added = long(Scalar(QStringLiteral("Select Max(ID) From GZ_ZTB")).toLongLong());
    EXPECT_EQ(dlg->mlngCurTypeID, added) << "the new account is the current one";
    // Keys typed right after 增加 fill the new account's first shown cell.
    ASSERT_EQ(dlg->focusWidget(), dlg->grdLeft);
    // The focus widget is asked for again on every key, since an editor opened by the first key
    // may hold the focus for the next ones.
    const auto type = [&](Qt::Key key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(dlg->focusWidget(), &press);
    };
    // The first key also has to open the cell. The result 07 shows that this key is not lost and
    // that the code is kept as text with its leading zero.
    type(Qt::Key_0, QStringLiteral("0"));
    type(Qt::Key_7, QStringLiteral("7"));
    type(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(Text(QStringLiteral("Select Code From GZ_ZTB Where ID=%1").arg(added)), QStringLiteral("07"));
    MsgBoxSeam::Script({QStringLiteral("OK")});
    dlg->CmdBars_Execute(4);
    EXPECT_GT(Scalar(QStringLiteral("Select Count(*) From GZ_ZTDetail Where ObjID=%1").arg(added)).toLongLong(), 16);
    // Items filed under 0 would mean the auto-fill ran without knowing the new account's ID.
    EXPECT_EQ(Text(QStringLiteral("Select Count(*) From GZ_ZTDetail Where ObjID=0")), QStringLiteral("0"));
    EXPECT_EQ(Text(QStringLiteral("Select Count(*) From GZ_ZTDetail Where ObjID=1")), QStringLiteral("2")) << "the first account keeps its own";
}

// An installation made before the wage list had GridTypeCmb gets the column and both lists by the upgrade.
TEST(TypeSetExInstall, TheUpgradeBringsTheColumnAndTheRows) {
    QTemporaryDir home;
    QString err;
    ASSERT_TRUE(Install::LayOut(home.path(), Install::StageDir(), false, &err)) << err.toStdString();
    // Both files in the home folder are set back to the older state, so the column and the two
    // rows have to come from the upgrade and not from a copy left in the home.
    for (const char* file : {"Data/wqcfg.sys", "Data/wqcfgShipped.sys"}) {
        clsDbAdo old;
        old.DBType = 0;
        old.DBSource = home.filePath(QLatin1String(file));
        ASSERT_TRUE(old.OpenDB()) << file;
        ASSERT_TRUE(old.ExecSQL(QStringLiteral("Delete From TypeList Where ID In (261, 262)"))) << old.ErrText().toStdString();
        ASSERT_TRUE(old.ExecSQL(QStringLiteral("Alter Table TypeList Drop Column GridTypeCmb"))) << old.ErrText().toStdString();
        // The connection is closed before LayOut works on the same files again.
        old.CloseDB();
    }
    // The same call as above but with true as third argument, which makes it the upgrade of an
    // existing home.
    ASSERT_TRUE(Install::LayOut(home.path(), Install::StageDir(), true, &err)) << err.toStdString();
    // A local connection that hides the global sys used by the other tests; it opens the upgraded
    // file directly.
    clsDbAdo sys;
    sys.DBType = 0;
    sys.DBSource = home.filePath(QStringLiteral("Data/wqcfg.sys"));
    ASSERT_TRUE(sys.OpenDB());
    const RecordsetPtr rs = sys.OpenRs(QStringLiteral("Select ID, Code, TableName, GridType, GridTypeCmb From TypeList Where ID In (261, 262) Order By ID"));
    ASSERT_TRUE(rs) << sys.ErrText().toStdString();
    QStringList got;
    for (; !rs->Eof(); rs->MoveNext())
        got << CStr(rs->Fields(0)) + u'|' + CStr(rs->Fields(1)) + u'|' + CStr(rs->Fields(2)) + u'|' + CStr(rs->Fields(3)) + u'|' +
                   CStr(rs->Fields(4));
    // Shows where the numbers in the other tests come from: list 261 has grid type 8261 and no
    // second layout, while list 262 has 8003 and takes its keys from layout 8002.
    EXPECT_EQ(got, (QStringList{"261|SP|YL_SP|8261|0", "262|ZTSZ|GZ_ZTDetail|8003|8002"}));
}

// Reuses the fixture's data and helpers, so the IDs and order numbers from SetUp hold for the
// probe runs too.
class TypeSetExProbeTest : public ProbeOn<TypeSetExTest> {};
DB_ENGINES(TypeSetExProbeTest);

TEST_P(TypeSetExProbeTest, ProbeDrivesTheEditor) {
    ScopedEnv answers{"LANXU_MSGBOX_ANSWERS", QStringLiteral("OK")};
    // Rows are counted from 1 in display order, which is 12, 11, 13. So edit=2 renames item 11,
    // and row=3 makes item 13 current, from which AddSame builds A011 and 手牌11 under ID 15, one
    // above the highest ID of 14.
    QStringList lines = Run({"typelist", "261", "group=1", "edit=2,Name,新名", "row=3", "item=AddSame"});
    ASSERT_GE(lines.size(), 5) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines.mid(0, 4), (QStringList{"shown\t1", "caption\t手牌管理", "note\t注意:ID,Code,Name等系统字段不要删除！",
                                            "group\t1"}));
    EXPECT_TRUE(lines.contains(QStringLiteral("list\tState\t|#0;可供|#1;开单|#2;预订|#3;整理清洁|#4;维修|#5;保留|#6;停用")));
    EXPECT_TRUE(lines.contains(QStringLiteral("gitem\t1\t01\tA区")));
    EXPECT_TRUE(lines.contains(QStringLiteral("item\t11\tA009\t新名")));
    EXPECT_EQ(lines.last(), QStringLiteral("item\t15\tA011\t手牌11")) << lines.join(u'|').toStdString();
    EXPECT_EQ(Text(QStringLiteral("Select Name From YL_SP Where ID=11")), QStringLiteral("新名"));

    // The first row is item 21, the fixed field EmpID, and menu=3 is the delete command, so the
    // refusal is shown to hold in the tree arrangement as well.
    lines = Run({"typelist", "262", "--tree", "group=1", "select=1", "menu=3"});
    // The dialog's note has a carriage return at this place. The probe prints it as a backslash
    // and an n, which keeps each record on one output line.
    EXPECT_TRUE(lines.contains(QStringLiteral("note\t注意:ID,EmpID,CurMonQJDays,CQDays,EmpCode,EmpName,Sum,SJ,YFGZ等字段不能删除\\n"
                                              "首次做工资帐套可以在下方点击右键利用自动填充数据功能！")));
    EXPECT_TRUE(lines.contains(QStringLiteral("item\t21\tEmpID\t职员"))) << "a fixed field stays";
}

} // namespace
