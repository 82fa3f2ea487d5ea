// Field rules of generated forms: clicks on check boxes and combo boxes, the area cascade, next dates,
// look-ups on Enter, picked seals and departments, field buttons and file attachments.
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>

#include "grid/GridSeams.h"
#include "input/FieldOwner.h"
#include "input/InputWidgets.h"
#include "input/FormFixture.h"
#include "platform/ui/grid/GridModel.h"
#include "services/ServiceGlobals.h"
#include "platform/ui/NotBuilt.h"
#include "grid/popBillCode.h"

namespace {

// A window standing in for the record entry window (or any other owner when entry is false).
class RulesHost : public QWidget, public FieldOwner {
public:
    // Decides what IsRecordEntry answers. Tests switch it off to see that the record ID and the
    // chosen file are then no longer handed to the window.
    bool entry = true;
    QString rel;
    // The starting text tells a call with an empty path, as after a cancelled dialog, from no call
    // at all.
    QString chosen = QStringLiteral("(none)");
    long objId = 0;
    RulesHost() {
        setObjectName(QStringLiteral("frmRules"));
        // Named txtRemark0 to txtRemark2, the names under which a form's remark boxes are found.
        // The window is their parent and deletes them.
        for (int i = 0; i < 3; ++i) (new QPlainTextEdit(this))->setObjectName(QStringLiteral("txtRemark") + QString::number(i));
    }
    bool IsRecordEntry() const override { return entry; }
    void SetObjID(long id) override { objId = id; }
    QString GetRelPath() const override { return rel; }
    void SetChosenFile(const QString& path) override { chosen = path; }
};

class FieldRulesTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        // The base class may have skipped or failed; returning there does not stop this function.
        if (IsSkipped() || HasFatalFailure()) return;
        // These settings are globals that single tests switch on, so each test starts with all
        // three off.
        UseGroup = 0;
        UseServerShare.clear();
        UseSysUGruopDept = 0;
    }
    void TearDown() override {
        // The pickers and the dialog hook may hold lambdas that capture a test's local variables
        // by reference. They are replaced here, since those variables are gone once the test body
        // ends.
        FieldPickers() = FieldPickerEntries();
        GridSeams::RunModal = [](QDialog* d) { return d->exec(); };
        FormTest::TearDown();
    }
    // Returns the first item of that field, which is an earlier one if the field was already
    // added.
    ControlItem* Add(int kind, const QString& field) {
        items.AddCtrl(kind, field, QString(), 0, 0, 1000, 300);
        return items.GetItem(field);
    }
    // A combo box whose entries carry item data, the entry of that text chosen.
    ControlItem* Choose(const QString& field, const QList<std::pair<QString, long>>& entries, const QString& text) {
        // An existing field is used again and refilled, so a test can change the choice without
        // clearing the form.
        ControlItem* i = items.GetItem(field) ? items.GetItem(field) : Add(1, field);
        if (!i->cmbBox) {
            ADD_FAILURE() << field.toStdString() << " is no combo box";
            return i;
        }
        i->cmbBox->clear();
        // QVariant has no constructor for long, so the value is converted to a type it takes.
        for (const auto& [t, d] : entries) i->cmbBox->addItem(t, qlonglong(d));
        // A text that is not among the entries gives index -1, so nothing is selected.
        i->cmbBox->setCurrentIndex(i->cmbBox->findText(text));
        return i;
    }
    void Click(ControlItem* i) { CtrlItems_Click(items, *i); }
    // The field has to exist, because the look-up result is used without a check.
    QString Text(const char* field) { return items.GetItem(QLatin1String(field))->Text(); }
    bool Enabled(const char* field) { return items.GetItem(QLatin1String(field))->Enabled(); }
};

TEST_P(FieldRulesTest, CheckBoxAndComboEnableTheirDependentFields) {
    struct Case {
        const char* field;
        int kind;
        QString text;    // combo text, or check value
        long data;       // combo item data
        QStringList on;  // enabled afterwards
        QStringList off; // disabled afterwards
    };
    // Both WXState rows carry item data 0, as do both WXType rows, so there the text decides. The
    // state field also depends on its control: 1 in the check box disables LZDate, while the entry
    // with data 1 in the combo box enables it.
    const QList<Case> cases{
        {"zzstate", 3, "1", 0, {}, {"LZDate"}},
        {"UseDaysFlag", 3, "0", 0, {}, {"EndDate"}},
        {"UseDaysFlag", 3, "2", 0, {"EndDate"}, {}},
        {"wxcorptype", 3, "1", 0, {"JHEndDate"}, {"PZMan", "SendDate", "WXCust1", "WXDate", "WXCust3", "ReqMan", "WXEndDate"}},
        {"wxcorptype", 3, "2", 0, {"PZMan", "SendDate", "WXCust1", "WXDate", "WXCust3", "ReqMan", "WXEndDate"}, {"JHEndDate"}},
        {"WXState", 1, "已结束", 0, {"wxenddate"}, {}},
        {"WXState", 1, "维修中", 0, {}, {"wxenddate"}},
        {"ZZState", 1, "离职", 1, {"LZDate"}, {}},
        {"ZZState", 1, "在职", 0, {}, {"LZDate"}},
        {"JHType", 1, "单次", 2, {}, {"DateL", "PeriodUnit", "Period"}},
        {"JHType", 1, "周期", 0, {"DateL", "PeriodUnit", "Period"}, {}},
        {"WXType", 1, "保养", 0, {"BYType", "WXEndDate"}, {}},
        {"WXType", 1, "维修", 0, {}, {"BYType", "WXEndDate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text.toStdString());
        items.Clear();
        for (const QString& f : c.on + c.off) {
            // Each field starts in the opposite of its expected state, so a click that did nothing
            // would fail the checks below.
            Add(0, f)->SetEnabled(c.off.contains(f) ? true : false);
        }
        ControlItem* i = c.kind == 3 ? Add(3, QLatin1String(c.field)) : Choose(QLatin1String(c.field), {{c.text, c.data}}, c.text);
        if (c.kind == 3) i->SetText(c.text);
        Click(i);
        for (const QString& f : c.on) EXPECT_TRUE(items.GetItem(f)->Enabled()) << f.toStdString();
        for (const QString& f : c.off) EXPECT_FALSE(items.GetItem(f)->Enabled()) << f.toStdString();
    }
    // The same clicks on a form without the related fields change nothing and log nothing.
    for (const Case& c : cases) {
        items.Clear();
        ControlItem* i = c.kind == 3 ? Add(3, QLatin1String(c.field)) : Choose(QLatin1String(c.field), {{c.text, c.data}}, c.text);
        Click(i);
    }
    EXPECT_EQ(ErrLog(), QString());
}

TEST_P(FieldRulesTest, CopyingAndLookedUpValues) {
    // The doubled quotes store a single one. The same texts come back later as combo texts and
    // have to be found in the queries.
    Exec(QStringLiteral("Insert Into Pub_Bank (ID, Code, Name, BANKAccount) Values (1, 'B1', 'O''Neil 银行', '6222-01')"));
    Exec(QStringLiteral("Insert Into RS_Employee (ID, Code, Name, NewDepartMent, Tel) Values (1, 'E1', '张''三', '财务部', '555')"));
    Exec(QStringLiteral("Insert Into HT_SFJH (ID, ObjID, SFKName, HTSFType, YSMoney, WSFMoney, YiShouMoney, YSDate) "
                        "Values (7, 1, '首付', 2, 1000, 400, 600, '2024-06-30 00:00:00')"));
    Exec(QStringLiteral("Insert Into Mem_Grade (ID, Code, Name, Agio) Values (30, 'G', '金卡', 0.85)"));
    for (const char* f : {"flowname", "DBName", "custom3", "NewDepartMent", "YSMoney", "WSFMoney",
                          "YiShouMoney", "yhagio", "GCLBCode"})
        Add(0, QLatin1String(f));
    // Created as a date box, since the plan's date is checked through dtp and not as text.
    Add(2, QStringLiteral("YSDate"));

    Click(Choose(QStringLiteral("FlowID"), {{"采购审批", 4}}, QStringLiteral("采购审批")));
    EXPECT_EQ(Text("flowname"), QStringLiteral("采购审批"));
    Click(Choose(QStringLiteral("DBID"), {{"资产卡片", 5101}}, QStringLiteral("资产卡片")));
    EXPECT_EQ(Text("DBName"), QStringLiteral("资产卡片"));

    // Quotes in combo texts are data: the row is found, never a failure.
    Click(Choose(QStringLiteral("ReqMan"), {{"张'三", 1}}, QStringLiteral("张'三"))); // an alias of empman
    EXPECT_EQ(Text("custom3"), QStringLiteral("555"));
    EXPECT_EQ(Text("NewDepartMent"), QStringLiteral("财务部"));

    Click(Choose(QStringLiteral("GCLB"), {{"财务部", 2}, {"办公室", 1}}, QStringLiteral("财务部")));
    // The code is 02 while the entry's data is 2, so it is looked up and not just copied from the
    // item.
    EXPECT_EQ(Text("GCLBCode"), QStringLiteral("02"));

    ControlItem* plan = Choose(QStringLiteral("SFKName"), {{"首付", 7}}, QStringLiteral("首付"));
    Click(plan);
    // The tag takes the row's HTSFType, 2, and not its ID, 7.
    EXPECT_EQ(CStr(plan->Tag()), QStringLiteral("2"));
    EXPECT_EQ(Text("YSMoney"), QStringLiteral("1000"));
    EXPECT_EQ(Text("WSFMoney"), QStringLiteral("400"));
    EXPECT_EQ(Text("YiShouMoney"), QStringLiteral("600"));
    EXPECT_EQ(items.GetItem(QStringLiteral("YSDate"))->dtp->date(), QDate(2024, 6, 30));

    ControlItem* grade = Choose(QStringLiteral("MemGrade"), {{"金卡", 30}, {"无", 99}}, QStringLiteral("金卡"));
    Click(grade);
    EXPECT_EQ(Text("yhagio"), QStringLiteral("0.85"));
    grade->cmbBox->setCurrentIndex(1); // no such grade: no discount
    Click(grade);
    // Entry 99 has no row, so both the tag and the discount field return to 1, the factor that
    // leaves a price as it is.
    EXPECT_EQ(CStr(grade->Tag()), QStringLiteral("1"));
    EXPECT_EQ(Text("yhagio"), QStringLiteral("1"));

    YHTypeDict.RemoveAll();
    clsCalcParm kind;
    kind.Value = 0.9;
    // The dictionary key is the entry's ID followed by K, so the entry with data 5 finds 5K. The
    // dictionary is a global and is emptied before and after use.
    YHTypeDict.Add(QStringLiteral("5K"), kind);
    ControlItem* yh = Choose(QStringLiteral("YHType"), {{"九折", 5}, {"未知", 6}}, QStringLiteral("九折"));
    Click(yh);
    EXPECT_EQ(CStr(yh->Tag()), QStringLiteral("0.9"));
    yh->cmbBox->setCurrentIndex(1); // missing from the dictionary: the tag stays
    Click(yh);
    EXPECT_EQ(CStr(yh->Tag()), QStringLiteral("0.9"));
    YHTypeDict.RemoveAll();

    // The form is rebuilt for each direction, so that the field to be filled and the combo box are
    // the only two on it.
    items.Clear();
    Add(0, QStringLiteral("AccountName"));
    Click(Choose(QStringLiteral("AccountCode"), {{"B1", 1}}, QStringLiteral("B1")));
    EXPECT_EQ(Text("AccountName"), QStringLiteral("O'Neil 银行"));
    items.Clear();
    Add(0, QStringLiteral("AccountCode"));
    Click(Choose(QStringLiteral("AccountName"), {{"O'Neil 银行", 1}}, QStringLiteral("O'Neil 银行")));
    // The way back gives the bank's BANKAccount, 6222-01, and not its code B1.
    EXPECT_EQ(Text("AccountCode"), QStringLiteral("6222-01"));
    EXPECT_EQ(ErrLog(), QString());
}

TEST_P(FieldRulesTest, DepartmentsWithKeepersAndAssetTypeAttributes) {
    Add(0, QStringLiteral("deptcode"));
    Add(1, QStringLiteral("BGMan"));
    ControlItem* dept = Choose(QStringLiteral("OutDepartMent"), {{"财务部", 2}}, QStringLiteral("财务部"));
    Click(dept);
    EXPECT_EQ(Text("deptcode"), QStringLiteral("02"));
    EXPECT_EQ(items.GetItem(QStringLiteral("BGMan"))->cmbBox->count(), 0); // UseGroup off

    // The two employees differ in GroupID, 2 and 0, so the keeper list shows which group was asked
    // for.
    Exec(QStringLiteral("Insert Into RS_Employee (ID, GroupID, Code, Name) Values (1, 2, 'E1', '甲')"));
    Exec(QStringLiteral("Insert Into RS_Employee (ID, GroupID, Code, Name) Values (2, 0, 'E2', '乙')"));
    UseGroup = 1;
    Exec(QStringLiteral("Update RS_Employee Set AuthGrade=1"));
    Click(dept);
    // The chosen department has item data 2, which selects the employee of group 2.
    EXPECT_EQ(Entries(items.GetItem(QStringLiteral("BGMan"))->cmbBox), QStringList{"甲"});
    // Marked as loaded, so that the next focus does not replace the keepers with the general list.
    EXPECT_TRUE(items.GetItem(QStringLiteral("BGMan"))->IsLoadList);
    // No department chosen: the keepers of group 0.
    dept->cmbBox->setEditText(QStringLiteral("别处"));
    Click(dept);
    // setEditText changes the text without moving the index, so the entry with data 2 is still the
    // current one. The result for group 0 shows that the shown text decides.
    EXPECT_EQ(Entries(items.GetItem(QStringLiteral("BGMan"))->cmbBox), QStringList{"乙"});

    Exec(QStringLiteral("Insert Into Equip_TypeX (ID, EquipType, Name) Values (901, '车辆''s', '排量')"));
    Exec(QStringLiteral("Insert Into Equip_TypeX (ID, EquipType, Name) Values (902, '机床', '功率')"));
    ControlItem* attrs = Add(1, QStringLiteral("equiptypex"));
    ControlItem* type = Choose(QStringLiteral("EquipType"), {{"车辆's", 1}}, QStringLiteral("车辆's"));
    // The type name goes into the query with its quote, and the attribute of the other type must
    // not appear.
    Click(type);
    EXPECT_EQ(Entries(attrs->cmbBox), QStringList{"排量"});
    EXPECT_TRUE(attrs->IsLoadList);
    type->cmbBox->setEditText(QString());
    Click(type);
    // An empty type clears the attributes instead of leaving those of the type chosen before.
    EXPECT_EQ(attrs->cmbBox->count(), 0);
}

TEST_P(FieldRulesTest, AreaCascadeOnTheShippedRegions) {
    Add(1, QStringLiteral("CorpCity"));
    Add(0, QStringLiteral("CorpPost"));
    ControlItem* prov = Add(1, QStringLiteral("CorpProvince"));
    // Loads the provinces with their item data. Without this step findText would return -1 and the
    // click would have no province to work with.
    FillCtrlListOnFocus(&items, prov, 0);
    prov->cmbBox->setCurrentIndex(prov->cmbBox->findText(QStringLiteral("广东省")));
    Click(prov);
    ControlItem* city = items.GetItem(QStringLiteral("CorpCity"));
    // Stops the test here, because the entries are read by index below.
    ASSERT_GE(city->cmbBox->count(), 3);
    EXPECT_EQ(city->cmbBox->itemText(0), QStringLiteral("广州市"));
    city->cmbBox->setCurrentIndex(city->cmbBox->findText(QStringLiteral("深圳市")));
    Click(city);
    // The post code follows from the chosen city, so the province has to be clicked first to fill
    // the city list.
    EXPECT_EQ(Text("CorpPost"), QStringLiteral("518000"));

    // A city chosen while the province is empty leaves the post code.
    prov->cmbBox->setEditText(QString());
    city->cmbBox->setCurrentIndex(0);
    Click(city);
    // Index 0 is 广州市, yet the code of 深圳市 stays, so the city alone is not enough to change it.
    EXPECT_EQ(Text("CorpPost"), QStringLiteral("518000"));
    // A province without cities empties the list.
    Choose(QStringLiteral("CorpProvince"), {{"无城市", 9999}}, QStringLiteral("无城市"));
    Click(prov);
    EXPECT_EQ(city->cmbBox->count(), 0);
}

TEST_P(FieldRulesTest, NextDates) {
    Add(0, QStringLiteral("DateL"));
    Add(0, QStringLiteral("Period"));
    Add(0, QStringLiteral("DateN"));
    ControlItem* unit = Add(1, QStringLiteral("PeriodUnit"));
    struct Case {
        const char* from;
        const char* period;
        const char* unit;
        const char* next;
    };
    // A day the target month lacks is cut to its last one: 31 January plus a month is 28 February,
    // and 29 February 2024 plus a year is 28 February 2025. Ten days from 25 December reach 4
    // January. Hours add a time to the result. An unknown unit, a period of 0 and an empty or
    // unreadable start date leave DateN alone.
    const Case cases[] = {
        {"2023-01-31", "1", "月", "2023-02-28"},
        {"2024-02-29", "1", "年", "2025-02-28"},
        {"2023-03-01", "6", "小时", "2023-03-01 06:00:00"},
        {"2023-12-25", "10", "日", "2024-01-04"},
        {"2023-01-31", "1.9", "月", "2023-02-28"}, // whole units only
        {"2023-01-31", "1", "公里", "old"},
        {"2023-01-31", "0", "月", "old"},
        {"", "1", "月", "old"},
        {"不是日期", "1", "月", "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from + std::string(" ") + c.unit);
        // A marker, so that a row expecting old can tell an untouched field from one that was
        // emptied.
        items.GetItem(QStringLiteral("DateN"))->SetText(QStringLiteral("old"));
        items.GetItem(QStringLiteral("DateL"))->SetText(QString::fromUtf8(c.from));
        items.GetItem(QStringLiteral("Period"))->SetText(QString::fromUtf8(c.period));
        unit->cmbBox->setEditText(QString::fromUtf8(c.unit));
        Click(unit); // the unit's click runs the rule
        EXPECT_EQ(Text("DateN"), QString::fromUtf8(c.next));
    }
    // A form without DateN, or without Period, is left alone.
    items.Remove(items.GetItem(QStringLiteral("Period"))->Key);
    items.GetItem(QStringLiteral("DateN"))->SetText(QStringLiteral("old"));
    // Called directly: Remove has taken Period out of the collection, and the rule has to cope
    // with the failed look-up.
    CalcNextDate(items);
    EXPECT_EQ(Text("DateN"), QStringLiteral("old"));
}

TEST_P(FieldRulesTest, SealsAndDepartmentsPickedByName) {
    // The four seals cover a state other than normal, an empty state, a normal one already given
    // to a project and a normal one with a NULL project. The last is the one that may be picked.
    Exec(QStringLiteral("Insert Into HT_YZB (ID, Code, Name, YZState, ProjName) Values (1, 'Y1', '公章', '借出', '')"));
    Exec(QStringLiteral("Insert Into HT_YZB (ID, Code, Name, YZState, ProjName) Values (2, 'Y2', '合同章', '', '')"));
    Exec(QStringLiteral("Insert Into HT_YZB (ID, Code, Name, YZState, ProjName) Values (3, 'Y3', '财务章', '正常', '大桥''工程')"));
    Exec(QStringLiteral("Insert Into HT_YZB (ID, Code, Name, YZState, ProjName) Values (4, 'Y4', '法人章', '正常', NULL)"));
    Add(0, QStringLiteral("yzcode"));
    Add(0, QStringLiteral("deptcode"));
    const QString notNormal = QStringLiteral("】不是正常状态,请选择正常状态印章！");
    // Message boxes are written to a log instead of waiting for a user, so the refusals can be
    // read afterwards.
    MsgBoxSeam::SetNonInteractive(true);
    EXPECT_FALSE(UpdateCtrlCodeByName(items, QStringLiteral("YZName"), 1));
    EXPECT_FALSE(UpdateCtrlCodeByName(items, QStringLiteral("yzname"), 2));
    EXPECT_FALSE(UpdateCtrlCodeByName(items, QStringLiteral("yzname"), 3));
    // The refusals must not touch the code field, which is still empty after three attempts.
    EXPECT_EQ(Text("yzcode"), QString());
    ASSERT_EQ(MsgBoxSeam::Log().size(), 3);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text, QStringLiteral("印章【Y1") + notNormal);
    EXPECT_EQ(MsgBoxSeam::Log()[1].text, QStringLiteral("印章【Y2") + notNormal);
    EXPECT_EQ(MsgBoxSeam::Log()[2].text, QStringLiteral("印章【Y3】已经借出工程【大桥'工程】了,请选择还未使用的工程！"));
    EXPECT_EQ(MsgBoxSeam::Log()[2].icon, QStringLiteral("Exclamation"));
    EXPECT_TRUE(UpdateCtrlCodeByName(items, QStringLiteral("yzname"), 4));
    EXPECT_EQ(Text("yzcode"), QStringLiteral("Y4"));
    // An unknown ID is refused without a message, as the final count of three shows.
    EXPECT_FALSE(UpdateCtrlCodeByName(items, QStringLiteral("yzname"), 99));

    EXPECT_TRUE(UpdateCtrlCodeByName(items, QStringLiteral("Department"), 3));
    // The ID passed is 3 and the field receives the code 03.
    EXPECT_EQ(Text("deptcode"), QStringLiteral("03"));
    EXPECT_FALSE(UpdateCtrlCodeByName(items, QStringLiteral("department"), 9999));
    // An unknown ID still gives true here, because this name is passed through unchecked.
    EXPECT_TRUE(UpdateCtrlCodeByName(items, QStringLiteral("usedepartment"), 9999)); // not the key itself
    EXPECT_EQ(MsgBoxSeam::Log().size(), 3);
}

TEST_P(FieldRulesTest, ProjectsContractsAndEmployeesFillTheirFields) {
    Exec(QStringLiteral("Insert Into HT_XMB (ID, Name, HTCust1, XMVal2) Values (5, '东''区', '甲方', 12.5)"));
    Exec(QStringLiteral("Insert Into HTB (ID, Code, Name, Custom1) Values (8, 'HT-8', '供货''合同', 'c1')"));
    Exec(QStringLiteral("Insert Into HT_SB (ID, Code, Name, Custom2, BQPrice, CQPrice1) Values (9, 'SB-9', '钢材', 'c2', 3.5, 4)"));
    Exec(QStringLiteral("Insert Into RS_Employee (ID, Code, Name, NewDepartMent) Values (1, 'E''1', '王五', '设备部')"));
    RulesHost host;
    // The window becomes the form of the collection, which lets the rules reach it as the owner
    // and pass on the record ID.
    items.SetForm(&host);
    for (const char* f : {"xmname", "HTCust1", "XMVal2", "htcode", "Custom1", "Custom2", "BQPrice", "CQPrice1", "EmpMan",
                          "DepartMent"})
        Add(0, QLatin1String(f));

    long id = 0;
    FillProjectFields(items, QStringLiteral("无此项目"), id);
    // An unknown project leaves the caller's ID at 0; a known one writes its own ID there and into
    // the tag of xmname.
    EXPECT_EQ(id, 0);
    FillProjectFields(items, QStringLiteral("东'区"), id);
    EXPECT_EQ(id, 5);
    EXPECT_EQ(Text("xmname"), QStringLiteral("东'区"));
    EXPECT_EQ(CStr(items.GetItem(QStringLiteral("xmname"))->Tag()), QStringLiteral("5"));
    EXPECT_EQ(Text("HTCust1"), QStringLiteral("甲方"));
    EXPECT_EQ(Text("XMVal2"), QStringLiteral("12.5"));

    // The whole path runs from the click: the entry's data 8 is the contract's ID, and it ends up
    // in the window as well as in the fields.
    Click(Choose(QStringLiteral("ProjName"), {{"供货'合同", 8}}, QStringLiteral("供货'合同")));
    EXPECT_EQ(host.objId, 8); // the entry window's record now belongs to the contract
    EXPECT_EQ(Text("htcode"), QStringLiteral("HT-8"));
    EXPECT_EQ(Text("Custom1"), QStringLiteral("c1"));
    EXPECT_EQ(Text("BQPrice"), QString()); // a contract has no prices

    // Another kind of window must not have its record ID changed, so objId is set to 0 first and
    // has to remain so.
    host.entry = false;
    host.objId = 0;
    // The name passed below is empty, so the ID alone finds the row.
    id = 9;
    FillContractFields(QStringLiteral("ht_sb"), items, QString(), id);
    EXPECT_EQ(host.objId, 0);
    EXPECT_EQ(Text("htcode"), QStringLiteral("SB-9"));
    EXPECT_EQ(Text("Custom2"), QStringLiteral("c2"));
    // This table has prices and they are filled here, where the contract above left the field
    // empty.
    EXPECT_EQ(Text("BQPrice"), QStringLiteral("3.5"));
    EXPECT_EQ(Text("CQPrice1"), QStringLiteral("4"));

    EXPECT_FALSE(FillEmpDepartment(items, QStringLiteral("nobody")));
    // An unknown code returns false and writes nothing into the fields.
    EXPECT_EQ(Text("EmpMan"), QString());
    EXPECT_TRUE(FillEmpDepartment(items, QStringLiteral("E'1")));
    // The field shows the employee's name and not the code that was looked up.
    EXPECT_EQ(Text("EmpMan"), QStringLiteral("王五"));
    EXPECT_EQ(Text("DepartMent"), QStringLiteral("设备部"));
    EXPECT_EQ(ErrLog(), QString());
}

TEST_P(FieldRulesTest, EnterChecksEmployeeAndVendorFields) {
    Exec(QStringLiteral("Insert Into RS_Employee (ID, Code, Name) Values (1, 'E1', '张三')"));
    Exec(QStringLiteral("Insert Into Pub_Vender (ID, Code, Name, SName, CorpBankNumber, CorpBankName) "
                        "Values (1, 'V1', 'O''Hara 商行', 'oh', '9558-1', '工商银行')"));
    Exec(QStringLiteral("Insert Into Pub_Vender (ID, Code, Name, SName, CorpBankNumber, CorpBankName) "
                        "Values (2, 'V2', '乙商行', 'ysh', '9558-2', '农业银行')"));
    QStringList answers, offered;
    // Replaces the modal loop with a scripted user. It notes how many rows the list offers and
    // then takes the next answer, a row number counted from 0 or esc; with no answers left it
    // presses Esc.
    GridSeams::RunModal = [&](QDialog* d) {
        // The cast is unchecked, so this hook suits only steps that open the code list.
        auto* pop = static_cast<popBillCode*>(d);
        GridModel* g = pop->grid();
        offered << QString::number(g->Rows() - g->FixedRows());
        const QString a = answers.isEmpty() ? QStringLiteral("esc") : answers.takeFirst();
        if (a == QLatin1String("esc")) {
            pop->Form_KeyPress(Qt::Key_Escape);
        } else {
            // Data rows start after the fixed ones, so answer 0 means the first row that can be
            // chosen.
            g->MoveTo(g->FixedRows() + a.toInt(), 1);
            pop->Form_KeyPress(Qt::Key_Return);
        }
        // The same value is returned for a choice and for Esc, so the caller has to learn the
        // outcome from the dialog itself.
        return 0;
    };
    for (const char* f : {"SKCode", "SKBankName", "CusText1"}) Add(0, QLatin1String(f));
    ControlItem* emp = Add(0, QStringLiteral("EmpMan"));
    ControlItem* vender = Add(1, QStringLiteral("Vender"));
    ControlItem* alias = Add(0, QStringLiteral("ReqMan"));

    emp->SetText(QStringLiteral("E1"));
    LookupCtrlByCode(items, *emp, 13);
    EXPECT_TRUE(offered.isEmpty()); // a known code needs no list
    emp->SetText(QStringLiteral("张"));
    LookupCtrlByCode(items, *emp, 13); // unknown: the list, left with Esc
    // The typed part matches one employee, so the list has one row. Esc leaves the typed text as
    // it was.
    EXPECT_EQ(offered, QStringList{"1"});
    EXPECT_EQ(emp->Text(), QStringLiteral("张"));
    answers = {QStringLiteral("0")};
    LookupCtrlByCode(items, *emp, 13);
    EXPECT_EQ(emp->Text(), QStringLiteral("张三"));
    emp->SetText(QStringLiteral("张"));
    LookupCtrlByCode(items, *emp, 9); // only Enter
    alias->SetText(QStringLiteral("张"));
    LookupCtrlByCode(items, *alias, 13); // the field name itself counts, not its alias
    // The list has opened twice so far, once left with Esc and once with a choice; key 9 and the
    // ReqMan field added nothing.
    EXPECT_EQ(offered.size(), 2);

    // A vendor's name typed in full, quote and all, brings its bank.
    vender->SetText(QStringLiteral("O'Hara 商行"));
    LookupCtrlByCode(items, *vender, 13);
    // Still two: a name that matches in full needs no list.
    EXPECT_EQ(offered.size(), 2);
    EXPECT_EQ(Text("SKCode"), QStringLiteral("9558-1"));
    EXPECT_EQ(Text("CusText1"), QStringLiteral("工商银行"));
    // A part of a name: chosen from the list, name and bank follow.
    vender->SetText(QStringLiteral("乙"));
    answers = {QStringLiteral("0")};
    LookupCtrlByCode(items, *vender, 13);
    EXPECT_EQ(vender->Text(), QStringLiteral("乙商行"));
    EXPECT_EQ(Text("SKBankName"), QStringLiteral("农业银行"));
    EXPECT_EQ(Text("SKCode"), QStringLiteral("9558-2"));
    EXPECT_EQ(ErrLog(), QString());
}

// A category dialog answering as scripted.
struct FakeChooser : ICategoryChooser {
    // Belongs to the test, which must keep the list alive for as long as the chooser exists; calls
    // from several choosers are gathered in it.
    QStringList* calls;
    // 1 means the choice was accepted. The tests use 2 for a dialog that was left, after which the
    // field keeps its text.
    long result = 1;
    long tree = 0;
    QString node;
    QVariant id, name;
    explicit FakeChooser(QStringList* c) : calls(c) {}
    void Init(const QString& key, clsDbAdo*, const QString& table, bool) override { *calls << key + QLatin1Char(' ') + table; }
    void SetReadMode() override { *calls << QStringLiteral("read"); }
    void SetGridShowTree(long t) override { tree = t; }
    long GetGridShowTree() const override { return tree; }
    void SetParentInfo(QWidget*, ControlItem*) override {}
    long ShowModal() override { return result; }
    bool SelectedNode(QString& text) const override {
        // The text is written even when the node is empty, so the return value has to be looked at
        // before the text is used.
        text = node;
        return !node.isEmpty();
    }
    // Gives the ID for the column ID and the name for whichever other column is asked for.
    QVariant GridValue(const QString& col) const override { return col == QLatin1String("ID") ? id : name; }
};

TEST_P(FieldRulesTest, FieldButtonsOpenTheirPickers) {
    QStringList calls;
    FieldPickers().ShowVenderList = [&](QWidget* owner, long mul, const QString& caption) {
        // Writes 1 when the owner is the test's form, so the expected line also checks which
        // window is passed on.
        calls << QStringLiteral("vender %1 %2 %3").arg(owner == form.get()).arg(mul).arg(caption);
    };
    FieldPickers().ShowEmpList = [&](QWidget*, long) { calls << QStringLiteral("emp"); };
    // Runs on each new chooser before the code under test sees it. The factory refers to this
    // variable, so a new script takes effect at the next click.
    std::function<void(FakeChooser&)> script;
    FieldPickers().NewCategoryChooser = [&]() -> std::unique_ptr<ICategoryChooser> {
        auto c = std::make_unique<FakeChooser>(&calls);
        if (script) script(*c);
        return c;
    };
    // Builds label, input and button of a field on first use and returns the button. The label
    // comes along because its text is passed to the vendor list as the caption.
    const auto button = [&](const QString& field, int kind = 0) {
        if (!items.GetItem(field)) {
            items.AddCtrl(-1, field, QStringLiteral("供货商"), 0, 0, 500, 300);
            items.AddCtrl(kind, field, QString(), 0, 0, 1000, 300);
            items.AddCtrl(4, field, QStringLiteral("..."), 0, 0, 300, 300);
        }
        // GetItem would return the input, which was added first, so the button is searched for by
        // its kind.
        for (ControlItem* i : items)
            if (i->ControlType == 4 && i->FieldName == field) return i;
        return static_cast<ControlItem*>(nullptr);
    };
    MsgBoxSeam::SetNonInteractive(true);
    Click(button(QStringLiteral("Vender")));
    Click(button(QStringLiteral("Factory")));
    Click(button(QStringLiteral("LYMan")));
    // Factory opens the vendor list too, since it is an alias of vender.
    EXPECT_EQ(calls, (QStringList{"vender 1 0 供货商", "vender 1 0 供货商", "emp"}));
    // Openers not built yet say so.
    Click(button(QStringLiteral("CLCode")));
    Click(button(QStringLiteral("XMName")));
    ASSERT_EQ(MsgBoxSeam::Log().size(), 2);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text, NotBuiltText(QStringLiteral("商品目录")));

    // The category chooser: grid view with the code check, tree view by the field's own name.
    calls.clear();
    script = [](FakeChooser& c) {
        c.id = 2;
        c.name = QStringLiteral("财务部");
    };
    ControlItem* dept = button(QStringLiteral("Department"), 1);
    Add(0, QStringLiteral("deptcode"));
    Click(dept);
    // Init receives the list's ID followed by K, and the table name.
    EXPECT_EQ(calls, QStringList{"51K Pub_TypeDetail"});
    EXPECT_EQ(Text("Department"), QStringLiteral("财务部"));
    // The picked ID 2 is also used to look up the code, so text and code change together.
    EXPECT_EQ(Text("deptcode"), QStringLiteral("02"));
    script = [](FakeChooser& c) { c.id = 9999; c.name = QStringLiteral("无"); };
    Click(dept);
    EXPECT_EQ(Text("Department"), QStringLiteral("财务部")); // refused: the text stays
    EXPECT_TRUE(items.GetItem(QStringLiteral("Department"))->cmbBox->count() > 0); // the list reloaded

    calls.clear();
    script = [](FakeChooser& c) { c.node = QStringLiteral("A1|一号库房"); };
    ControlItem* addr = button(QStringLiteral("Address"));
    Click(addr);
    // The node text holds a code and a name with a bar between them; the part after the bar goes
    // into the field.
    EXPECT_EQ(Text("Address"), QStringLiteral("一号库房"));
    ControlItem* newAddr = button(QStringLiteral("NewAddress"));
    script = [](FakeChooser& c) {
        c.node = QStringLiteral("A1|一号库房");
        c.name = QStringLiteral("二号库房");
    };
    // The script offers a tree node and a grid row at once, so the text taken shows which view was
    // used.
    Click(newAddr); // grid view: the tree depends on the field's own name, not its base key
    EXPECT_EQ(Text("NewAddress"), QStringLiteral("二号库房"));
    script = [](FakeChooser& c) { c.result = 2; };
    Click(addr);
    EXPECT_EQ(Text("Address"), QStringLiteral("一号库房"));
    script = [](FakeChooser& c) { c.node = QStringLiteral("无竖线"); };
    Click(addr);
    // Without a bar the whole node text is taken.
    EXPECT_EQ(Text("Address"), QStringLiteral("无竖线"));

    // A list of ID 197 opens read-only; the subject field opens the chart of accounts as a tree.
    calls.clear();
    ControlItem* ro = button(QStringLiteral("ROList"));
    // The tag holds the ID of the list to open, which is why the chooser is given 197K.
    items.GetItem(QStringLiteral("ROList"))->SetTag(QStringLiteral("197"));
    script = [](FakeChooser& c) { c.result = 2; };
    Click(ro);
    script = [](FakeChooser& c) { c.node = QStringLiteral("1001|库存现金"); };
    Click(button(QStringLiteral("SubName")));
    EXPECT_EQ(calls, (QStringList{"197K Pub_TypeDetail", "read", "191K CW_SubjectNew"}));
    EXPECT_EQ(Text("SubName"), QStringLiteral("库存现金"));

    // Departments as user groups go to the group tree picker.
    UseSysUGruopDept = 1;
    // Starts at a value that is no group, so a picker that was not called would be noticed.
    long pickedGroup = -1;
    FieldPickers().ShowTreePicker = [&](QWidget*, long, long group, const QString& table, long) {
        calls << table;
        pickedGroup = group;
    };
    items.GetItem(QStringLiteral("Department"))->SetText(QStringLiteral("设备部"));
    Click(dept);
    EXPECT_EQ(calls.last(), QStringLiteral("Sys_UGroup"));
    // The department shown in the field is turned into its ID, 3, and handed over as the group to
    // start from.
    EXPECT_EQ(pickedGroup, 3);
    EXPECT_EQ(ErrLog(), QString());
}

// Sets up a FilePath field with its button, a share folder and a folder of documents to attach.
// The shared-folder mode is still off after SetUp; tests that copy files switch it on themselves.
class FileAttachTest : public FieldRulesTest {
protected:
    QTemporaryDir share, docs;
    RulesHost host;
    ControlItem* button = nullptr;
    void SetUp() override {
        FieldRulesTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        items.SetForm(&host);
        for (const char* f : {"FileExt", "FileName", "RelPath"}) Add(0, QLatin1String(f));
        items.AddCtrl(0, QStringLiteral("FilePath"), QString(), 0, 0, 1000, 300);
        items.AddCtrl(4, QStringLiteral("FilePath"), QStringLiteral("..."), 0, 0, 300, 300);
        // There is just one button on this form, so the kind alone identifies it.
        for (ControlItem* i : items)
            if (i->ControlType == 4) button = i;
        ServerSharePath = share.path();
        // Written with backslashes, while the tests read the stored file with forward slashes, so
        // the separators have to be converted on the way to the disk.
        host.rel = QStringLiteral("asset\\A01");
        MsgBoxSeam::SetNonInteractive(true);
    }
    // Returns the full path. The file is closed when f goes out of scope, so the bytes are on disk
    // before the path is used.
    QString Doc(const QString& name, const QByteArray& bytes) {
        QFile f(docs.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }
    QByteArray Stored(const QString& rel) { return ReadFileBytes(share.filePath(rel)); }
};

TEST_P(FileAttachTest, SharedFolderModeCopiesIntoTheRecordFolder) {
    UseServerShare = QStringLiteral("1");
    const QString plan = Doc(QStringLiteral("plan.doc"), "v1");
    // The first scripted answer stands for the file picked in the dialog.
    MsgBoxSeam::Script({plan});
    Click(button);
    EXPECT_EQ(Stored(QStringLiteral("asset/A01/plan.doc")), QByteArray("v1"));
    // The picked path is split up: FilePath keeps plan.doc, FileExt doc, FileName plan, and
    // RelPath the folder with its backslashes unchanged. The window itself is given the full
    // source path.
    EXPECT_EQ(Text("FilePath"), QStringLiteral("plan.doc"));
    EXPECT_EQ(Text("FileExt"), QStringLiteral("doc"));
    EXPECT_EQ(Text("FileName"), QStringLiteral("plan"));
    EXPECT_EQ(Text("RelPath"), QStringLiteral("asset\\A01"));
    EXPECT_EQ(host.chosen, plan);

    // The same name again: Yes replaces, No keeps both under a free name.
    QTemporaryDir other;
    QFile f2(other.filePath(QStringLiteral("plan.doc")));
    ASSERT_TRUE(f2.open(QIODevice::WriteOnly));
    f2.write("v2");
    // Closed before the click, as buffered bytes would otherwise be missing from the copy.
    f2.close();
    MsgBoxSeam::Script({f2.fileName(), QStringLiteral("No")});
    Click(button);
    EXPECT_EQ(Stored(QStringLiteral("asset/A01/plan.doc")), QByteArray("v1"));
    // The free name is made by putting a number before the extension, and the field shows that
    // name and not the one picked.
    EXPECT_EQ(Stored(QStringLiteral("asset/A01/plan(1).doc")), QByteArray("v2"));
    EXPECT_EQ(Text("FilePath"), QStringLiteral("plan(1).doc"));
    MsgBoxSeam::Script({f2.fileName(), QStringLiteral("Yes")});
    Click(button);
    EXPECT_EQ(Stored(QStringLiteral("asset/A01/plan.doc")), QByteArray("v2"));
    EXPECT_EQ(Text("FilePath"), QStringLiteral("plan.doc"));

    // Cancelling the dialog clears the chosen path and changes no field.
    MsgBoxSeam::Script({QString()});
    Click(button);
    EXPECT_EQ(host.chosen, QString());
    EXPECT_EQ(Text("FilePath"), QStringLiteral("plan.doc"));
    EXPECT_EQ(ErrLog(), QString());
}

TEST_P(FileAttachTest, FoldersLeavingTheShareAreRefused) {
    UseServerShare = QStringLiteral("1");
    const QString plan = Doc(QStringLiteral("it's.doc"), "x");
    // Covers steps upwards with either separator, a path that goes down first and then out, an
    // absolute path and one with a drive letter.
    for (const QString& rel : {QStringLiteral("..\\..\\etc"), QStringLiteral("asset/../../x"), QStringLiteral("/tmp/x"),
                               QStringLiteral("C:\\x")}) {
        SCOPED_TRACE(rel.toStdString());
        host.rel = rel;
        // The log is emptied for each folder, since the count below covers one click.
        MsgBoxSeam::ClearLog();
        MsgBoxSeam::Script({plan});
        Click(button);
        ASSERT_EQ(MsgBoxSeam::Log().size(), 2); // the file dialog and the refusal
        EXPECT_EQ(MsgBoxSeam::Log()[1].text, QStringLiteral("附件目录【") + rel + QStringLiteral("】不在服务器共享目录之内，文件没有复制！"));
        EXPECT_EQ(Text("FilePath"), QString());
    }
    // No folder was created either, so the path has to be checked before the directory is made.
    EXPECT_EQ(QDir(share.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    // A share that cannot be made.
    ServerSharePath = Doc(QStringLiteral("afile"), "x");
    // The folder itself is fine this time. The share path names a regular file, so no directory
    // can be made below it.
    host.rel = QStringLiteral("a");
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({plan});
    Click(button);
    ASSERT_EQ(MsgBoxSeam::Log().size(), 2);
    EXPECT_EQ(MsgBoxSeam::Log()[1].text, QStringLiteral("创建文件失败，请确定服务器是否开放了文件上传权限，正确设置服务器共享问题！"));
    EXPECT_EQ(Text("FilePath"), QString());
}

TEST_P(FileAttachTest, WithoutTheShareTheFieldKeepsThePath) {
    const QString plan = Doc(QStringLiteral("plan.doc"), "x");
    MsgBoxSeam::Script({plan});
    Click(button);
    // SetUp cleared UseServerShare, so the file stays where it is: the field takes the full path
    // and the share remains empty.
    EXPECT_EQ(Text("FilePath"), plan);
    EXPECT_EQ(Text("RelPath"), QStringLiteral("asset\\A01"));
    EXPECT_EQ(QDir(share.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    // Another window has no record folder.
    host.entry = false;
    host.chosen = QStringLiteral("(none)");
    MsgBoxSeam::Script({plan});
    Click(button);
    // RelPath is emptied, and the window is not told about the chosen file at all.
    EXPECT_EQ(Text("RelPath"), QString());
    EXPECT_EQ(host.chosen, QStringLiteral("(none)"));
}

DB_ENGINES(FieldRulesTest);
DB_ENGINES(FileAttachTest);

} // namespace

namespace {

// probe fields on a small layout of its own: a click or Enter handed on as the owner window does.
class ProbeFieldRulesTest : public InputFixture {
protected:
    // The account file the probe is started on. SetUp fills and closes it before a test runs.
    QString acct;
    QTemporaryDir docs, share;
    void SetUp() override {
        InputFixture::SetUp();
        OpenSys();
        // One field row per call: %1 is the ID, %2 serves as code, field name and title, %3 is the
        // row, %4 the style and %5 the button flag.
        const QString cols = QStringLiteral(
            "Insert Into DBTblField (ID, ObjID, GridType, Code, Field, Title, Row, Col, RowCount, ColCount, Style, HasButton, "
            "DataFormat, DataType, CmbStyle, IsLocked, [NotNull], IsMultiLine) Values (%1, 99001, 99001, '%2', '@%2', '%2', %3, 2, 1, 1, "
            "%4, %5, 0, 0, 0, 0, 0, 0)");
        // The layout row and its fields are tied together by 99001, the same number that is passed
        // to the probe.
        ASSERT_TRUE(gDbSys->ExecSQL(QStringLiteral(
            "Insert Into DBTblList (ID, GridType, ParentID, SoftID, tblName, Caption, ParentPath, Rows, Cols, RowHeight, ColWidth, "
            "lblWidth, SpaceColWidth, SpaceRowHeight) Values (99001, 99001, 0, 2, 'Pub_Vender', '供应商', '供应商', 8, 2, 300, 2400, "
            "1100, 200, 80)")))
            << gDbSys->ErrText().toStdString();
        // Gives each field its own row and, added to 99000, its own ID, from 99001 to 99008.
        int row = 1;
        // Style 1 makes province and city combo boxes, and the last number gives FilePath the one
        // button. The other fields are plain text boxes to read the results from.
        for (const auto& [code, style, button] : QList<std::tuple<QString, int, int>>{
                 {"CorpProvince", 1, 0}, {"CorpCity", 1, 0}, {"CorpPost", 0, 0}, {"Vender", 0, 0}, {"SKCode", 0, 0},
                 {"FilePath", 0, 1}, {"FileExt", 0, 0}, {"RelPath", 0, 0}})
        {
            ASSERT_TRUE(gDbSys->ExecSQL(cols.arg(99000 + row).arg(code).arg(row).arg(style).arg(button)))
                << gDbSys->ErrText().toStdString();
            ++row;
        }
        acct = home.File(QStringLiteral("Data/acct.sys"));
        clsDbAdo db;
        db.DBSource = acct;
        ASSERT_TRUE(db.CreateDB());
        QString err;
        ASSERT_TRUE(ApplySchemaFolder(db, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) << err.toStdString();
        // The two settings are deleted before they are inserted, so that each has a single row.
        // The share path is quoted by SqlQuote because it is put into the statement as text.
        for (const QString& sql : {QStringLiteral("Insert Into Pub_Vender (ID, Code, Name, CorpBankNumber) Values (1, 'V1', 'O''Hara', '9558')"),
                                   QStringLiteral("Delete From Pub_ParmSet Where Code In ('UseServerShare', 'ServerSharePath')"),
                                   QStringLiteral("Insert Into Pub_ParmSet (ParentID, Code, Value) Values (0, 'UseServerShare', '1')"),
                                   QStringLiteral("Insert Into Pub_ParmSet (ParentID, Code, Value) Values (0, 'ServerSharePath', ") +
                                       SqlQuote(share.path()) + QLatin1Char(')')})
            ASSERT_TRUE(db.ExecSQL(sql)) << db.ErrText().toStdString();
        // Closed here because the probe opens the same file from another process.
        db.CloseDB();
    }
    // Runs the probe on the layout and returns its output lines without the empty ones. Answers
    // for its dialogs travel in an environment variable, which is set only when there are some,
    // and the wait ends after 60 seconds.
    QStringList Run(const QStringList& args, const QString& answers = QString()) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!answers.isEmpty()) env.insert(QStringLiteral("LANXU_MSGBOX_ANSWERS"), answers);
        p.setProcessEnvironment(env);
        p.start(BinDir() + QStringLiteral("/probe"), QStringList{QStringLiteral("--db"), acct, QStringLiteral("fields"),
                                                                 QStringLiteral("99001")} + args);
        p.waitForFinished(60000);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

TEST_F(ProbeFieldRulesTest, ClicksAndEnterReachTheFieldRules) {
    // The order of the arguments matters: the focus loads the provinces, the click on the chosen
    // one fills the city list, and only then can a city be set and clicked to bring the post code.
    QStringList out = Run({"--focus", "CorpProvince", "CorpProvince=广东省", "--click", "CorpProvince", "CorpCity=深圳市", "--click",
                           "CorpCity", "Vender=O'Hara", "--enter", "Vender"});
    EXPECT_TRUE(out.contains(QStringLiteral("CorpPost\t0\t518000\t1\t"))) << out.join(u'\n').toStdString();
    // The vendor's account number has arrived, so Enter found the name with its quote.
    EXPECT_TRUE(out.contains(QStringLiteral("SKCode\t0\t9558\t1\t")));

    QFile f(docs.filePath(QStringLiteral("plan.doc")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    out = Run({"--relpath", "asset\\A01", "--click", "FilePath"}, f.fileName());
    // The first line names the picked file with its full path, while the field line below holds
    // just the file name.
    EXPECT_EQ(out.value(0), QStringLiteral("file\t") + f.fileName());
    EXPECT_TRUE(out.contains(QStringLiteral("FilePath\t0\tplan.doc\t1\t"))) << out.join(u'\n').toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("RelPath\t0\tasset\\A01\t1\t")));
    // The probe read the shared-folder settings from the account file, and the copy lies in the
    // record's folder on the share.
    EXPECT_TRUE(QFileInfo::exists(share.filePath(QStringLiteral("asset/A01/plan.doc"))));
}

} // namespace
