// The record pickers over a recording stand-in for the browser and the category dialog: what each sets
// up, the customer list following the module, and where a category pick goes.
#include <gtest/gtest.h>

#include <QWidget>

#include "app/AppGlobals.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "input/FieldOwner.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PickOwner.h"
#include "services/ServiceGlobals.h"
#include "records/mdlDoc_Pickers.h"
#include "platform/ui/NotBuilt.h"

namespace {

// Each setter appends one line to a shared log, so an expected list checks the order of the calls
// as well as their arguments. Booleans print as numbers: SetShowNav(true) reads "Nav 1".
class RecordingPicker : public IListPicker {
public:
    // The log is borrowed, not owned, and must outlive the picker; the fixture's member does.
    explicit RecordingPicker(QStringList* log) : log_(log) {}
    // A null owner adds " no-owner", so a plain "Init 6" in an expected list also proves that the
    // owner was passed on. InitEx ignores its owner, so its lines say nothing about it.
    void Init(long t, QWidget* o) override { add(QStringLiteral("Init %1%2").arg(t).arg(o ? "" : " no-owner")); }
    void InitEx(long t, const QString& table, QWidget*) override { add(QStringLiteral("InitEx %1 %2").arg(t).arg(table)); }
    void SetShowNav(bool b) override { add(QStringLiteral("Nav %1").arg(b)); }
    void SetShowTree(long t) override { add(QStringLiteral("Tree %1").arg(t)); }
    void SetShowProp(bool b) override { add(QStringLiteral("Prop %1").arg(b)); }
    void SetHideToolBar(long h) override { add(QStringLiteral("HideBar %1").arg(h)); }
    void SetMulInsert(long m) override { add(QStringLiteral("Mul %1").arg(m)); }
    void SetSqlCont(const QString& c) override { add(QStringLiteral("Cont [%1]").arg(c)); }
    void SetParm(const QString& c) override { add(QStringLiteral("Caption %1").arg(c)); }
    void ShowModal(QWidget* parent) override { add(parent ? QStringLiteral("Show") : QStringLiteral("Show no-parent")); }

private:
    void add(const QString& s) { *log_ << s; }
    QStringList* log_;
};

class Opener : public QWidget, public PickOwner {
public:
    QStringList picks;
    void SetControlText(const QString& code, const QString& text, long id) override {
        // The parts are joined as code|text|id, so an empty code still shows as a leading bar.
        picks << code + QLatin1Char('|') + text + QLatin1Char('|') + QString::number(id);
    }
};

class FakeChooser : public ICategoryChooser {
public:
    // Has no initial value: it must point to a string before Init writes through it.
    QString* key;
    long result = 1;
    void Init(const QString& k, clsDbAdo*, const QString&, bool) override { *key = k; }
    void SetReadMode() override {}
    void SetGridShowTree(long) override {}
    long GetGridShowTree() const override { return 0; }
    void SetParentInfo(QWidget*, ControlItem*) override {}
    long ShowModal() override { return result; }
    bool SelectedNode(QString&) const override { return false; }
    // The column ID gives 7; any other column name gives the category name.
    QVariant GridValue(const QString& col) const override {
        return col == QLatin1String("ID") ? QVariant(7) : QVariant(QStringLiteral("东区工程"));
    }
};

class PickersTest : public ::testing::Test {
protected:
    QStringList log;
    Opener opener;
    // Read while the fixture is constructed, before SetUp or a test body can change the globals;
    // TearDown writes them back.
    long savedSoft = SoftID, savedGroup = UseGroup;
    void SetUp() override {
        // The lambda holds this, so TearDown has to remove the factory before the fixture is
        // destroyed.
        SetListPickerFactory([this] { return std::unique_ptr<IListPicker>(new RecordingPicker(&log)); });
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
        MsgBoxSeam::SetNonInteractive(true);
    }
    void TearDown() override {
        SetListPickerFactory(nullptr);
        // Drops whatever entries a test put in, among them a chooser factory that refers to locals
        // of a finished test.
        FieldPickers() = FieldPickerEntries();
        SoftID = savedSoft;
        UseGroup = savedGroup;
        CustomerIsMember = 0;
        MsgBoxSeam::SetNonInteractive(false);
    }
    // Hands over the lines and leaves the log empty, so the next expectation sees just the calls
    // made after this one.
    QStringList Take() { return std::exchange(log, {}); }
};

TEST_F(PickersTest, EachBrowserPickerSetsUpItsList) {
    UseGroup = 0;
    struct Case {
        const char* what;
        std::function<void()> call;
        QStringList expected;
    };
    const QList<Case> cases{
        {"zl", [&] { ShowZLList(&opener); }, {"InitEx 4018 DBTblList", "Nav 1", "HideBar 1", "Prop 0", "Show"}},
        {"project", [&] { ShowProjectList(&opener); }, {"InitEx 4139 DBTblList", "Nav 1", "Prop 0", "Show"}},
        {"equip", [&] { ShowEquipList(&opener, 1, 6053, "x", " UseDepartMent='A'"); },
         {"Init 6", "HideBar 1", "Mul 1", "Prop 0", "Cont [ UseDepartMent='A']", "Show"}},
        {"emp", [&] { ShowEmpList(&opener, 0); }, {"Init 7", "Prop 0", "Mul 0", "Show"}},
        {"users", [&] { ShowUserList(&opener, 1); }, {"InitEx 533 DBTblList", "Nav 0", "Mul 1", "HideBar 1", "Show"}},
        {"usersEx", [&] { ShowUserListEx(&opener); }, {"InitEx 533 DBTblList", "Nav 0", "HideBar 1", "Show"}},
        // The supplier picker keeps the list's commands: it is the only road to add a supplier.
        {"vender", [&] { ShowVenderList(&opener, 0, "供货商"); },
         {"Init 1", "Caption 供货商", "HideBar 0", "Prop 0", "Mul 0", "Show"}},
        // An empty caption keeps the list definition's own.
        {"vender, no caption", [&] { ShowVenderList(&opener, 0, QString()); },
         {"Init 1", "HideBar 0", "Prop 0", "Mul 0", "Show"}},
        {"by grid type", [&] { ShowObjectListByGridType(&opener, 3101, 0); },
         {"InitEx 3101 DBTblList", "Nav 1", "Mul 0", "HideBar 1", "Show"}},
    };
    for (const Case& c : cases) {
        c.call();
        EXPECT_EQ(Take(), c.expected) << c.what;
    }
    // With groups on, ShowUserList moves from list 533 to 523 and shows the navigation;
    // ShowUserListEx moves to 5121 and asks for the tree too.
    UseGroup = 1;
    ShowUserList(&opener, 1);
    EXPECT_EQ(Take(), (QStringList{"InitEx 523 DBTblList", "Nav 1", "Mul 1", "HideBar 1", "Show"}));
    ShowUserListEx(&opener);
    EXPECT_EQ(Take(), (QStringList{"InitEx 5121 DBTblList", "Nav 1", "Tree 1", "HideBar 1", "Show"}));
}

TEST_F(PickersTest, CustomerPickerFollowsTheCurrentModule) {
    // Module 22 opens list 3 and module 5, further down, list 2. The module has to be looked at on
    // each call, so that the first choice does not linger.
    SoftID = 22;
    ShowCustomerList(&opener, 0, QStringLiteral("会员"));
    EXPECT_EQ(Take(), (QStringList{"Init 3", "Caption 会员", "HideBar 1", "Mul 0", "Prop 0", "Show"}));
    // Back in the asset module the customers list again.
    SoftID = 5;
    ShowCustomerList(&opener, 1, QString());
    EXPECT_EQ(Take(), (QStringList{"Init 2", "HideBar 1", "Mul 1", "Prop 0", "Show"}));
    // The call made under module 22 must leave no member flag behind for the asset module.
    EXPECT_EQ(CustomerIsMember, 0);
}

TEST_F(PickersTest, WithoutTheBrowserThePickersSaySo) {
    SetListPickerFactory(nullptr);
    ShowEmpList(&opener, 0);
    ShowGoodsPicker(&opener, 1);
    // One message for each of the two calls. It is an ASSERT because the next line reads the
    // second entry by index.
    ASSERT_EQ(MsgBoxSeam::Log().size(), 2);
    EXPECT_EQ(MsgBoxSeam::Log()[1].text, NotBuiltText(QStringLiteral("商品目录")));
    EXPECT_TRUE(log.isEmpty());
}

// Grid 5106 leaves out the asset's own row, here 12, and keeps rows that are not main ones. Grid
// 6053 filters by department and doubles the apostrophe, so O'Brien部 becomes 'O''Brien部'. Without
// a department, or under 6026, the condition is empty.
TEST_F(PickersTest, EquipConditionsAreQuoted) {
    EXPECT_EQ(EquipListCondition(5106, 12, QString()), QStringLiteral(" ID <>12 And (IsMain=0 Or IsMain Is Null) "));
    EXPECT_EQ(EquipListCondition(6053, 12, QStringLiteral("O'Brien部")), QStringLiteral(" UseDepartMent='O''Brien部'"));
    EXPECT_EQ(EquipListCondition(6053, 12, QString()), QString());
    EXPECT_EQ(EquipListCondition(6026, 12, QStringLiteral("财务部")), QString());
}

TEST_F(PickersTest, CategoryPickGoesToTheFieldOrTheOpener) {
    QString key;
    long result = 1;
    // Captured by reference, so a change to result below takes effect for the chooser that the
    // next call makes.
    FieldPickers().NewCategoryChooser = [&]() -> std::unique_ptr<ICategoryChooser> {
        auto c = std::make_unique<FakeChooser>();
        c->key = &key;
        c->result = result;
        return c;
    };
    ControlItems items;
    items.SetForm(&opener);
    items.AddCtrl(0, QStringLiteral("ProjName"), QString(), 0, 0, 1000, 300);
    ControlItem* field = items.GetItem(QStringLiteral("ProjName"));
    field->SetTag(QStringLiteral("31"));
    field->SetText(QStringLiteral("旧"));
    // Cancelled: the field keeps its text.
    result = 2;
    ShowTypeDetailPicker(&opener, &items, field, 0);
    // The field's tag 31 reaches the chooser as the key "31K", even though this dialog is then
    // cancelled.
    EXPECT_EQ(key, QStringLiteral("31K"));
    EXPECT_EQ(field->Text(), QStringLiteral("旧"));
    result = 1;
    ShowTypeDetailPicker(&opener, &items, field, 0);
    EXPECT_EQ(field->Text(), QStringLiteral("东区工程"));
    EXPECT_TRUE(opener.picks.isEmpty());
    // No control item: the opener receives the name.
    ShowTypeDetailPicker(&opener, nullptr, nullptr, 0);
    // With no field to fill, the pick arrives through SetControlText: an empty code, the name, and
    // the ID 7.
    EXPECT_EQ(opener.picks, QStringList{QStringLiteral("|东区工程|7")});
}

TEST_F(PickersTest, FieldButtonEntriesReachThePickers) {
    // Fills the shared table of entries that the calls below go through, instead of calling the
    // pickers directly; TearDown empties it again.
    RegisterRecordPickers();
    SoftID = 5;
    FieldPickers().ShowCustomerList(&opener, 0, QStringLiteral("客户"));
    // Under 6026 the condition is empty, yet it is still handed over: the log shows "Cont []"
    // rather than no line.
    FieldPickers().ShowEquipList(&opener, 1, 6026, QString());
    FieldPickers().ShowObjectListByGridType(&opener, 3101, 0);
    EXPECT_EQ(Take(), (QStringList{"Init 2", "Caption 客户", "HideBar 1", "Mul 0", "Prop 0", "Show",
                                   "Init 6", "HideBar 1", "Mul 1", "Prop 0", "Cont []", "Show",
                                   "InitEx 3101 DBTblList", "Nav 1", "Mul 0", "HideBar 1", "Show"}));
}

} // namespace
