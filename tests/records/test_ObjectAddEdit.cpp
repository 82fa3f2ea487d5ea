#include "EntryStandIn.h"
#include "RecordsFixture.h"
#include "records/mdlDoc.h"

#include <QDialog>

#include "platform/ui/grid/GridView.h"

namespace {

class AddEditTest : public RecordsTest {
protected:
    GridModel grid;
    void SetUp() override {
        RecordsTest::SetUp();
        // A skip or fatal failure in the base SetUp ends only that function, so it has to be asked
        // for here; otherwise the inserts below would run without a usable database.
        if (IsSkipped() || HasFatalFailure()) return;
        EntryStandIn::Install();
        // User, rights and the log switch are set here and put back in TearDown, so no case passes
        // them on to the next.
        AutoLog = 1;
        PermUserID = 7;
        PermDict.clear();
        Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name) Values (11, 'A011', 'Pump')"));
        Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name) Values (12, 'A012', 'Fan')"));
        LoadList(grid, QStringLiteral("Select ID, Code, Name From EquipMent Order By ID"));
        // Row 0 is the heading, so row 1 is the first record: Pump, ID 11, code A011. Cases start
        // from this current row unless they move it.
        grid.SetRow(1);
    }
    void TearDown() override {
        SetEntryWindowFactory(nullptr);
        AutoLog = 0;
        PermDict.clear();
        PermUserID = 0;
        RecordsTest::TearDown();
    }
    // Gives one string per log line, code|operation|action, oldest first. An entry without code
    // and operation therefore reads "||增加". An unopened query yields an empty list, just as an
    // empty log does.
    QStringList LogRows() {
        QStringList rows;
        for (RecordsetPtr rs = db.OpenRs(QStringLiteral("Select BillCode, Operation, Action From Sys_Log Order By ID"));
             rs && !rs->Eof(); rs->MoveNext())
            rows << CStr(rs->Fields(0)) + u'|' + CStr(rs->Fields(1)) + u'|' + CStr(rs->Fields(2));
        return rows;
    }
};

// Runs each mode twice: with every right except the one it needs, then with that one alone.
// Together the two runs pin down which position of the rights string guards the mode.
TEST_P(AddEditTest, EachModeTestsItsOperation) {
    struct {
        // oper is the 1-based position in the five-letter rights string. Adding (2) and copying
        // (8) share position 2, modes 3 and 1 use position 1, and mode 5 has position 5 to itself.
        long mode, oper;
        long records; // rows of the record handed over
        QString action;
        QString code;   // the log line's bill code: an add is not the row that was current
    } modes[] = {{2, 2, 0, QStringLiteral("增加"), QString()},        {8, 2, 1, QStringLiteral("增加"), QString()},
                 {3, 1, 1, QStringLiteral("修改"), QStringLiteral("A011")}, {5, 5, 1, QStringLiteral("修改"), QStringLiteral("A011")},
                 {1, 1, 1, QStringLiteral("修改"), QStringLiteral("A011")}};
    for (const auto& m : modes) {
        // A grants and X withholds. For oper 2 the strings become only = "XAXXX" and allBut =
        // "AXAAA"; the index is oper - 1 because QString counts from 0.
        QString only(5, u'X'), allBut(5, u'A');
        only[int(m.oper) - 1] = u'A';
        allBut[int(m.oper) - 1] = u'X';
        Exec(QStringLiteral("Delete From Sys_Log"));
        EntryStandIn::calls.clear();
        MsgBoxSeam::ClearLog();

        // Without the right the call returns 0 after a single message, before a window opens or a
        // log line is written.
        Rights(5001, allBut);
        EXPECT_EQ(ObjectAddEdit(m.mode, 0, &grid, 5101, QStringLiteral("EquipMent"), QString(), nullptr, QString(), 5001), 0);
        EXPECT_TRUE(EntryStandIn::calls.isEmpty()) << m.mode;
        EXPECT_EQ(MsgBoxSeam::Log().size(), 1) << m.mode;
        EXPECT_TRUE(LogRows().isEmpty());

        Rights(5001, only);
        EXPECT_EQ(ObjectAddEdit(m.mode, 0, &grid, 5101, QStringLiteral("EquipMent"), QString(), nullptr, QString(), 5001), 1);
        ASSERT_EQ(EntryStandIn::calls.size(), 1) << m.mode;
        const EntryCall& c = EntryStandIn::calls[0];
        EXPECT_EQ(c.mode, m.mode);
        EXPECT_EQ(c.msgId, 5001);
        EXPECT_EQ(c.grid, &grid);
        ASSERT_TRUE(c.rs);
        // Mode 2 gets a record without rows although the grid stands on Pump, while mode 8 gets
        // Pump's row as the source of the copy.
        EXPECT_EQ(c.rs->RecordCount(), m.records) << m.mode;
        if (m.records) {
            EXPECT_EQ(CStr(c.rs->Fields(QStringLiteral("Name"))), QStringLiteral("Pump"));
        }
        EXPECT_EQ(LogRows(), QStringList{m.code + QStringLiteral("||") + m.action}) << m.mode;
    }
}

TEST_P(AddEditTest, RecordChoiceAndChildRules) {
    // Without a current row: an empty record to add, nothing to edit.
    grid.SetRow(0);
    // Answer 2 is what a cancelled window returns, and ObjectAddEdit hands the window's answer
    // back to its caller. A result of 0 below therefore means that no window opened.
    EntryStandIn::answer = 2;
    EXPECT_EQ(ObjectAddEdit(2, -1, &grid, 5101, QStringLiteral("EquipMent")), 2);
    EXPECT_EQ(ObjectAddEdit(2, -1, nullptr, 5101, QStringLiteral("EquipMent")), 2);
    // Editing and copying both need a source row. With the grid on its heading, or with no grid at
    // all, they return 0, which leaves the count at the two adds above.
    EXPECT_EQ(ObjectAddEdit(3, 0, &grid, 5101, QStringLiteral("EquipMent")), 0);
    EXPECT_EQ(ObjectAddEdit(8, 0, nullptr, 5101, QStringLiteral("EquipMent")), 0);
    EXPECT_EQ(EntryStandIn::calls.size(), 2);
    EXPECT_EQ(EntryStandIn::calls[0].parentId, -1);
    EXPECT_TRUE(LogRows().isEmpty()); // cancelled: nothing happened, nothing logged

    // A record named by ID wins over the current row, and the log then carries no code.
    Exec(QStringLiteral("Delete From Sys_Log"));
    EntryStandIn::calls.clear();
    grid.SetRow(1);
    EntryStandIn::answer = 1;
    // The last argument, 12, is the record ID. The grid still stands on ID 11, so reading A012
    // shows that the ID was used and not the row.
    EXPECT_EQ(ObjectAddEdit(3, 0, &grid, 5101, QStringLiteral("EquipMent"), QString(), nullptr, QString(), 0, nullptr, 0,
                            0, 0, 12),
              1);
    EXPECT_EQ(CStr(EntryStandIn::calls[0].rs->Fields(QStringLiteral("Code"))), QStringLiteral("A012"));
    EXPECT_EQ(LogRows(), QStringList{QStringLiteral("||修改")});
    EntryStandIn::answer = 2;

    // Add a child: the current row becomes the parent; a row that is a child already is refused.
    EntryStandIn::calls.clear();
    // The 1 after &db asks for a child. The current row's ID 11 then arrives as pid, the 7 as
    // relId and the last 1 as needAuth.
    EXPECT_EQ(ObjectAddEdit(2, 0, &grid, 5101, QStringLiteral("EquipMent"), QStringLiteral("d"), nullptr,
                            QStringLiteral("equip_group"), 0, &db, 1, 7, 1),
              2);
    const EntryCall& c = EntryStandIn::calls[0];
    EXPECT_EQ(c.pid, 11);
    EXPECT_EQ(c.relId, 7);
    EXPECT_EQ(c.needAuth, 1);
    EXPECT_EQ(c.db, &db);
    EXPECT_EQ(c.detail, QStringLiteral("d"));
    EXPECT_EQ(c.group, QStringLiteral("equip_group"));
    // Outline level 1 marks row 2 as a child already, and only one level of children is allowed.
    grid.SetRowOutlineLevel(2, 1);
    grid.SetRow(2);
    MsgBoxSeam::ClearLog();
    Exec(QStringLiteral("Delete From Sys_Log"));
    EXPECT_EQ(ObjectAddEdit(2, 0, &grid, 5101, QStringLiteral("EquipMent"), QString(), nullptr, QString(), 0, nullptr, 1), 0);
    // The calls were not cleared since the child was added, so the 1 is that earlier call and the
    // refused one added none.
    EXPECT_EQ(EntryStandIn::calls.size(), 1);
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text,
              QStringLiteral("只能增加一个层次的子节点，请移动到该节点的父节点再点击增加子节点！"));
    EXPECT_TRUE(LogRows().isEmpty());
}

// One log line per change made, under the saved record's code: an add and a copy log the new record (the
// list stands on it after the save), an edit the record as saved, a cancelled window nothing.
TEST_P(AddEditTest, TheLogNamesTheSavedRecord) {
    const auto savesAs = [this](const QString& code) {
        EntryStandIn::onShow = [this, code](const EntryCall& c) {
            if (c.mode == 2 || c.mode == 8) {
                // Rows are counted from 0 with the heading included, so the old row count is the
                // index of the new row: with two records Rows() is 3 and the third record goes
                // into row 3.
                const int row = grid.Rows();
                grid.SetRows(row + 1);
                grid.SetTextMatrix(row, grid.ColIndex(QStringLiteral("ID")), QStringLiteral("13"));
                grid.SetRow(row);
            }
            grid.SetTextMatrix(grid.Row(), grid.ColIndex(QStringLiteral("Code")), code);
        };
    };
    savesAs(QStringLiteral("A013"));
    EXPECT_EQ(ObjectAddEdit(2, 0, &grid, 5101, QStringLiteral("EquipMent")), 1);
    // The add left the list on its new row; going back makes Pump the source of the copy.
    grid.SetRow(1);
    savesAs(QStringLiteral("A014"));
    EXPECT_EQ(ObjectAddEdit(8, 0, &grid, 5101, QStringLiteral("EquipMent")), 1);
    grid.SetRow(1);
    savesAs(QStringLiteral("B011"));
    EXPECT_EQ(ObjectAddEdit(3, 0, &grid, 5101, QStringLiteral("EquipMent")), 1);
    // The fourth call ends as cancelled, so the log below holds three lines and not four.
    EntryStandIn::answer = 2;
    EXPECT_EQ(ObjectAddEdit(3, 0, &grid, 5101, QStringLiteral("EquipMent")), 2);
    EXPECT_EQ(LogRows(), (QStringList{QStringLiteral("A013||增加"), QStringLiteral("A014||增加"), QStringLiteral("B011||修改")}));
}

TEST_P(AddEditTest, FailuresShowNothing) {
    // A grid without the ID column: logged, no window.
    GridModel bare;
    LoadList(bare, QStringLiteral("Select Code, Name From EquipMent"));
    bare.SetRow(1);
    EXPECT_EQ(ObjectAddEdit(3, 0, &bare, 5101, QStringLiteral("EquipMent")), 0);
    EXPECT_TRUE(EntryStandIn::calls.isEmpty());
    EXPECT_TRUE(LogLines().join(u'\n').contains(QStringLiteral("ObjectAddEdit")));
    // A query that fails is logged and the window opens without a record.
    EXPECT_EQ(ObjectAddEdit(3, 0, &grid, 5101, QStringLiteral("NoSuchTable")), 1);
    ASSERT_EQ(EntryStandIn::calls.size(), 1);
    EXPECT_FALSE(EntryStandIn::calls[0].rs);
    // Before the entry window is registered: the "not built yet" answer.
    SetEntryWindowFactory(nullptr);
    MsgBoxSeam::ClearLog();
    EXPECT_EQ(ObjectAddEdit(3, 0, &grid, 5101, QStringLiteral("EquipMent")), 0);
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_TRUE(MsgBoxSeam::Log()[0].text.contains(QStringLiteral("尚未完成")));
}

// A list window that also implements IEntryWindowOwner. Its 4 can be told apart from the -1 that a
// plain dialog leads to.
class ListOwner : public QDialog, public IEntryWindowOwner {
public:
    long GetShowSelObj() const override { return 4; }
};

TEST_P(AddEditTest, OwnerFollowsTheListWindow) {
    QDialog modalList;
    // The view has the dialog as its parent, so Qt deletes it together with the dialog.
    auto* view = new GridView(&modalList);
    LoadList(*view->grid(), QStringLiteral("Select ID, Code From EquipMent"));
    view->grid()->SetRow(1);
    ObjectAddEdit(3, 0, view->grid(), 5101, QStringLiteral("EquipMent"));
    EXPECT_EQ(EntryStandIn::calls.last().owner, &modalList);
    EXPECT_EQ(EntryStandIn::calls.last().showSelObj, -1);

    ListOwner document;
    auto* docView = new GridView(&document);
    LoadList(*docView->grid(), QStringLiteral("Select ID, Code From EquipMent"));
    docView->grid()->SetRow(1);
    ObjectAddEdit(3, 0, docView->grid(), 5101, QStringLiteral("EquipMent"));
    // A window with the interface supplies its own showSelObj and is not made the owner of the
    // entry window, whereas the plain dialog above is.
    EXPECT_EQ(EntryStandIn::calls.last().showSelObj, 4);
    EXPECT_NE(EntryStandIn::calls.last().owner, &document);
}

TEST_P(AddEditTest, PlanRowsAndMixedLists) {
    Exec(QStringLiteral("Insert Into Equip_WXJH (ID, ObjID) Values (31, 11)"));
    GridModel plans;
    LoadList(plans, QStringLiteral("Select ID, ObjID From Equip_WXJH"));
    plans.SetRow(1);
    // The first plan name is in lower case, so the choice of table and grid type must accept that
    // spelling. The table member only labels a failure.
    struct {
        QString plan, table;
        long gridType;
    } kinds[] = {{QStringLiteral("equip_wxjh"), QStringLiteral("Equip_WX"), 6003},
                 {QStringLiteral("Equip_JYJH"), QStringLiteral("Equip_JYJLM"), 6022}};
    for (const auto& k : kinds) {
        EntryStandIn::calls.clear();
        EXPECT_EQ(ObjectAddExec(&plans, k.plan, 11, QStringLiteral("Pump")), 1);
        ASSERT_EQ(EntryStandIn::calls.size(), 1);
        const EntryCall& c = EntryStandIn::calls[0];
        EXPECT_EQ(c.mode, 2);
        EXPECT_EQ(c.gridType, k.gridType);
        EXPECT_EQ(c.parentId, 11);
        // Both kinds read the same plan row: its ID 31 becomes the relation, while the object ID
        // 11 passed in becomes the parent.
        EXPECT_EQ(c.relId, 31);
        EXPECT_EQ(c.grid, nullptr);
        ASSERT_TRUE(c.rs);
        EXPECT_EQ(c.rs->RecordCount(), 0);
        // The record has no rows but must still bring the columns of the target table, or the
        // window would have no fields to fill.
        EXPECT_GE(c.rs->FieldIndex(QStringLiteral("ObjID")), 0) << k.table.toStdString();
    }
    EXPECT_EQ(LogRows(), (QStringList{QStringLiteral("||增加"), QStringLiteral("||增加")}));

    // A to-do row names its table and kind; the record opens for editing and nothing is logged.
    Exec(QStringLiteral("Delete From Sys_Log"));
    GridModel todo;
    LoadList(todo, QStringLiteral("Select 12 As OrderID, 5101 As OrderType, 3 As ObjID, 'EquipMent' As TableName "
                                  "Union All Select 0, 5101, 3, 'EquipMent' "
                                  "Union All Select 12, 5101, 3, 'EquipMent Where 1=1 --'"));
    EntryStandIn::calls.clear();
    todo.SetRow(1);
    EXPECT_EQ(ObjectEditFind(&todo, nullptr, 9), 1);
    ASSERT_EQ(EntryStandIn::calls.size(), 1);
    EXPECT_EQ(EntryStandIn::calls[0].mode, 3);
    EXPECT_EQ(EntryStandIn::calls[0].gridType, 5101);
    // OrderID 12 selects the record to edit, Fan, while ObjID 3 is passed on as the parent.
    EXPECT_EQ(EntryStandIn::calls[0].parentId, 3);
    EXPECT_EQ(CStr(EntryStandIn::calls[0].rs->Fields(QStringLiteral("Name"))), QStringLiteral("Fan"));
    for (int row : {2, 3}) { // no record ID; a table name that is no table
        todo.SetRow(row);
        EXPECT_EQ(ObjectEditFind(&todo, nullptr, 9), 0);
    }
    EXPECT_EQ(EntryStandIn::calls.size(), 1);
    EXPECT_TRUE(LogRows().isEmpty());
}

TEST(FieldTypes, ClassesAndBooleanText) {
    struct {
        // The types of class 2 (135, 7 and 133) are exactly those IsDateFieldType must accept;
        // 132, 202 and 15 belong to no class and give 0.
        int type, cls;
    } types[] = {{3, 1}, {11, 3}, {135, 2}, {131, 1}, {132, 0}, {202, 0}, {7, 2}, {133, 2}, {21, 1}, {15, 0}};
    for (const auto& t : types) {
        EXPECT_EQ(GetFieldTypeClass(t.type), t.cls) << t.type;
        EXPECT_EQ(IsDateFieldType(t.type), t.cls == 2) << t.type;
    }
    struct {
        // A number counts as true unless it is zero, so -1 and 2.5 are true. The words true and
        // false are understood, and empty or other text is false.
        const char* text;
        bool value;
    } texts[] = {{"", false}, {"0", false}, {"1", true}, {"-1", true}, {"true", true}, {"FALSE", false}, {"abc", false}, {"2.5", true}};
    for (const auto& t : texts) EXPECT_EQ(StrToBool(QString::fromUtf8(t.text)), t.value) << t.text;
}

// TEST_P bodies run only once their suite is instantiated, so a new fixture of this kind needs a
// line like this one.
DB_ENGINES(AddEditTest);

} // namespace
