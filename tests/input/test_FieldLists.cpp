// Lists of generated combo boxes: ready at build time, loaded once on first focus, the discount kinds.
#include "input/FormFixture.h"
#include "services/ServiceGlobals.h"

namespace {

// Checks how the entries of generated combo boxes are filled, once when the form is built and
// again when a field gets the focus. Combo creates the field through the shared collection and
// Focus calls the filling routine the way an owner would, passing the field's item. Most lists are
// loaded on the first focus and then marked in IsLoadList, so later calls send no query. The
// discount kinds are the exception and follow the card kind on each focus. Settings such as
// UseDftDept, DBIDIndex and CustomerIsMember are globals, so the tests set them back after use.
class FieldListsTest : public FormTest {
protected:
    // Returns null when AddCtrl refuses the name, for instance because the field was already
    // added.
    QComboBox* Combo(const char* key) {
        auto* cmb = qobject_cast<QComboBox*>(items.AddCtrl(1, QLatin1String(key), QString(), 0, 0, 1000, 300));
        return cmb;
    }
    // The item has to exist already; the filling routine is given the result of the look-up as it
    // is.
    void Focus(const char* key, long inOutType = 0) {
        FillCtrlListOnFocus(&items, items.GetItem(QLatin1String(key)), inOutType);
    }
};

TEST_P(FieldListsTest, BuildTimePreparation) {
    QComboBox* zz = Combo("ZZCXType");
    zz->addItem(QStringLiteral("旧"));
    // Old entries are replaced by the two fixed ones, not added to.
    EXPECT_EQ(InitCtrlCmbList(zz, QStringLiteral("ZZCXType")), 0);
    EXPECT_EQ(Entries(zz), (QStringList{"组装单", "拆卸单"}));

    UserDept = QStringLiteral("财务部");
    QComboBox* dept = Combo("InDepartMent");
    UseDftDept = 0;
    // The result is 1 with the default department off or on; the setting decides only whether the
    // user's department is shown.
    EXPECT_EQ(InitCtrlCmbList(dept, QStringLiteral("InDepartMent")), 1);
    EXPECT_EQ(dept->currentText(), QString());
    UseDftDept = 1;
    EXPECT_EQ(InitCtrlCmbList(dept, QStringLiteral("InDepartMent")), 1);
    EXPECT_EQ(dept->currentText(), QStringLiteral("财务部"));
    UseDftDept = 0;

    QComboBox* emp = Combo("EmpMan");
    emp->addItem(QStringLiteral("x"));
    // The employee list is not prepared at build time, so its entries stay as they are until the
    // focus arrives.
    EXPECT_EQ(InitCtrlCmbList(emp, QStringLiteral("EmpMan")), 0);
    EXPECT_EQ(Entries(emp), QStringList{"x"});
}

TEST_P(FieldListsTest, ListsLoadOnceOnFirstFocusAndKeepTheShownText) {
    // Codes fall while IDs rise: the first row gets E99 and the sixtieth E40. Sorted by code,
    // employee 60 therefore comes first.
    for (int i = 0; i < 60; ++i)
        Exec(QStringLiteral("Insert Into RS_Employee (ID, Code, Name) Values (%1, 'E%2', '员工%1')").arg(i + 1).arg(99 - i, 2, 10,
                                                                                                               QLatin1Char('0')));
    Combo("LRMan");
    ControlItem* lr = items.GetItem(QStringLiteral("LRMan"));
    lr->SetText(QStringLiteral("张三"));
    Focus("LRMan");
    EXPECT_EQ(lr->cmbBox->count(), 60); // every employee, not the first 50
    EXPECT_EQ(lr->cmbBox->itemText(0), QStringLiteral("员工60")); // in code order
    EXPECT_EQ(lr->Text(), QStringLiteral("张三"));
    EXPECT_TRUE(lr->IsLoadList);
    // With the table empty, a second load would leave no entries. The unchanged count of 60 and
    // the unchanged statement count both show that none took place.
    Exec(QStringLiteral("Delete From RS_Employee"));
    const long before = db.StatementCount();
    Focus("LRMan");
    EXPECT_EQ(db.StatementCount(), before); // no second query
    EXPECT_EQ(lr->cmbBox->count(), 60);

    // Regions come from the system database; the city list waits for the province.
    Combo("CorpProvince");
    Focus("CorpProvince");
    ControlItem* prov = items.GetItem(QStringLiteral("CorpProvince"));
    EXPECT_EQ(prov->cmbBox->itemText(0), QStringLiteral("北京市"));
    EXPECT_GE(prov->cmbBox->count(), 34);
    Combo("CorpCountry");
    Focus("CorpCountry");
    EXPECT_EQ(Entries(items.GetItem(QStringLiteral("CorpCountry"))->cmbBox), QStringList{"中国"});
    Combo("CorpCity");
    Focus("CorpCity");
    // No province has been chosen, so there is nothing to list cities for.
    EXPECT_EQ(items.GetItem(QStringLiteral("CorpCity"))->cmbBox->count(), 0);

    // Any other key: the field's category list; dbid loses the text it showed.
    Combo("HeadShip");
    Focus("HeadShip");
    EXPECT_GT(items.GetItem(QStringLiteral("HeadShip"))->cmbBox->count(), 0);
    // Two IDs in the index give two entries, so the list is limited to the databases named here.
    DBIDIndex = QStringLiteral("5101,5120");
    Combo("DBID");
    ControlItem* dbid = items.GetItem(QStringLiteral("DBID"));
    dbid->SetText(QStringLiteral("旧"));
    Focus("DBID");
    EXPECT_EQ(Entries(dbid->cmbBox), (QStringList{"资产卡片", "资产明细"}));
    EXPECT_NE(dbid->Text(), QStringLiteral("旧"));
    DBIDIndex.clear();
}

TEST_P(FieldListsTest, PartnersListEveryRowInCodeOrder) {
    // C2 is inserted before C1, so the expected order cannot come from the order of insertion or
    // from the IDs.
    Exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name) Values (1, 'C2', '乙客户')"));
    Exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name) Values (2, 'C1', '甲客户')"));
    Exec(QStringLiteral("Insert Into Pub_Vender (ID, Code, Name) Values (1, 'V1', '供应商')"));
    Exec(QStringLiteral("Insert Into Member (ID, Code, Name) Values (1, 'M1', '会员')"));
    Combo("Customer");
    Focus("Customer");
    EXPECT_EQ(Entries(items.GetItem(QStringLiteral("Customer"))->cmbBox), (QStringList{"甲客户", "乙客户"}));
    Combo("Factory");
    Focus("Factory");
    EXPECT_EQ(Entries(items.GetItem(QStringLiteral("Factory"))->cmbBox), QStringList{"供应商"});
    // With this switch on, the partner field takes its names from Member instead of Pub_Customer.
    CustomerIsMember = 1;
    Combo("J_CorpName");
    Focus("J_CorpName");
    CustomerIsMember = 0;
    EXPECT_EQ(Entries(items.GetItem(QStringLiteral("J_CorpName"))->cmbBox), QStringList{"会员"});
}

TEST_P(FieldListsTest, DiscountKindsFollowTheCardKindOnEveryFocus) {
    // The added row has YHType 3 and is the one entry expected under the counting card.
    Exec(QStringLiteral("Insert Into Mem_YHType (ID, Code, Name, Agio, YHType, OrderNo) Values (9, '09', '十次卡', 1, 3, 9)"));
    QComboBox* card = Combo("MemCardType");
    Combo("YHType");
    items.AddCtrl(0, QStringLiteral("pwd"), QString(), 0, 0, 900, 300);
    items.AddCtrl(0, QStringLiteral("pwdex"), QString(), 0, 0, 900, 300);
    ControlItem* kind = items.GetItem(QStringLiteral("YHType"));
    kind->cmbBox->addItem(QStringLiteral("旧"));
    card->setEditText(QStringLiteral("折扣卡"));
    Focus("YHType");
    // This card kind has no discount list: the old entry goes, and the combo box and both password
    // fields are disabled.
    EXPECT_EQ(kind->cmbBox->count(), 0);
    EXPECT_FALSE(kind->cmbBox->isEnabled());
    EXPECT_FALSE(items.GetItem(QStringLiteral("pwd"))->Enabled());
    EXPECT_FALSE(items.GetItem(QStringLiteral("pwdex"))->Enabled());
    card->setEditText(QStringLiteral("计次卡"));
    Focus("YHType");
    EXPECT_EQ(Entries(kind->cmbBox), QStringList{"十次卡"});
    // The same combo box is filled and enabled again, so a change of card kind works in both
    // directions without rebuilding the form.
    EXPECT_TRUE(kind->cmbBox->isEnabled());
    EXPECT_TRUE(items.GetItem(QStringLiteral("pwd"))->Enabled());
    card->setEditText(QStringLiteral("储值卡"));
    // The setting name is the form name frmInput plus the field name. Position 2 counts from 0 and
    // so selects the third of the four entries.
    SaveRegSetting(QStringLiteral("frmInputYHType"), 2);
    Focus("YHType");
    EXPECT_EQ(Entries(kind->cmbBox), (QStringList{"无折扣", "九五折", "九折", "八五折"}));
    EXPECT_EQ(kind->cmbBox->currentIndex(), 2); // the saved position
}

DB_ENGINES(FieldListsTest);

} // namespace
