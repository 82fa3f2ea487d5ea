// The configuration record from the shipped metadata, and the list statement composed from it.
#include "browser/BrowserFixture.h"

#include "browser/BrowserConfig.h"
#include "browser/BrowserList.h"

namespace {

using BrowserConfigTest = BrowserTest;
DB_ENGINES(BrowserConfigTest);

TEST_P(BrowserConfigTest, SetUpPathsReadTheirRows) {
    // The module of the asset register, without owner: its layout row overrides the navigation index and
    // gives the message ID.
    BrowserConfig a;
    a.Init(5);
    EXPECT_EQ(a.mlngGridType, 5101);
    EXPECT_EQ(a.mstrCaption, QStringLiteral("固定资产管理"));
    EXPECT_EQ(a.mstrTableGroup, QStringLiteral("equip_group"));
    EXPECT_EQ(a.mstrViewName, QStringLiteral("v_EquipMent"));
    EXPECT_EQ(a.mstrParentKey, QStringLiteral("GroupID"));
    EXPECT_EQ(a.mstrGroupField, QStringLiteral("GroupID"));
    EXPECT_EQ(a.mlngMsgID, 1133);
    EXPECT_EQ(a.mstrNavIndex, QStringLiteral("51,73,74"));
    EXPECT_TRUE(a.mbShowNav);
    EXPECT_TRUE(a.mbShowProp);
    EXPECT_EQ(a.mstrPropTable, QStringLiteral("TabPropInfo"));

    // No rows at all: the owner's preset grid type stays, texts stay empty, the defaults still apply.
    QWidget owner;
    BrowserConfig none;
    none.Init(55, &owner);
    EXPECT_EQ(none.mlngGridType, 65);
    EXPECT_EQ(none.mstrTableName, QString());
    EXPECT_TRUE(none.mbShowNav && none.mbShowProp);
    EXPECT_EQ(none.mfrmOwner, &owner);

    // A message ID set first is replaced by the layout row's; a layout row without one stays 0.
    BrowserConfig ex;
    ex.SetMsgID(17072);
    ex.InitEx(5101, QStringLiteral("DBTblList"));
    EXPECT_EQ(ex.mlngMsgID, 1133);
    EXPECT_EQ(ex.mstrCaption, QStringLiteral("资产卡片"));
    EXPECT_EQ(ex.mstrTableName, QStringLiteral("EquipMent"));
    EXPECT_EQ(ex.mstrParentKey, QStringLiteral("GroupID"));
    EXPECT_EQ(ex.mstrSourceTable, QStringLiteral("DBTblList"));
    EXPECT_FALSE(ex.mbShowNav);

    // A system file of version 1 reads no layout row.
    SysVerNo = 1;
    BrowserConfig old;
    old.SetMsgID(17072);
    old.Init(5);
    EXPECT_EQ(old.mlngMsgID, 17072);
    EXPECT_EQ(old.mstrNavIndex, QStringLiteral("73,74"));

    // Soft type 0 sets only the soft type, the owner and the preset.
    BrowserConfig zero;
    zero.Init(0, &owner);
    EXPECT_EQ(zero.mlngGridType, 10);
    EXPECT_FALSE(zero.mbShowNav);
}

TEST_P(BrowserConfigTest, VoucherListRowsFillTheirOwnColumns) {
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral(
        "Insert Into OrderList (ID, OrderType, Name, Caption, TableView, TableGroup, TGField, GridType, StrNavIndex) "
        "Values (901, 51, '单据', '入库单', 'v_iom', 'Pub_CusGroup', 'ObjID', 5301, '7,8')")))
        << sys->ErrText().toStdString();
    BrowserConfig o;
    o.InitEx(901, QStringLiteral("OrderList"));
    EXPECT_EQ(o.mlngOrderType, 51);
    EXPECT_EQ(o.mstrCaption, QStringLiteral("入库单"));
    // The shipped voucher list has no tblName column: the table name stays as it was.
    EXPECT_EQ(o.mstrTableName, QString());
    EXPECT_EQ(o.mstrViewName, QStringLiteral("v_iom"));
    EXPECT_EQ(o.mstrParentKey, QStringLiteral("ObjID"));
    EXPECT_EQ(o.mstrGroupField, QStringLiteral("ObjID"));
    EXPECT_EQ(o.mstrNavIndex, QStringLiteral("7,8"));
    EXPECT_EQ(o.mlngGridType, 5301);
}

TEST_P(BrowserConfigTest, ListStatements) {
    BrowserConfig view;
    view.Init(5);
    BrowserConfig joined;
    joined.Init(5);
    joined.mstrViewName.clear();
    joined.mstrGroupField = QStringLiteral("ObjID");
    BrowserConfig fixed = view;
    fixed.SetSqlCont(QStringLiteral("DelFlag=0"));
    // A layout that names no group field (设备调拨单) lists its table without the group.
    BrowserConfig ungrouped = joined;
    ungrouped.mstrGroupField.clear();
    BrowserConfig tree = joined;
    tree.SetShowTree(1);
    const QString order = GetGridOrderBy(5101, true);
    const QString orderM = GetGridOrderBy(5101, true, QStringLiteral("M"));
    const QString joinHead = QStringLiteral(
        "Select G.Code As ObjCode,G.Name As ObjName, M.* From equip_group  As G RIGHT Join   EquipMent As M On G.ID=M.ObjID ");
    const struct {
        const BrowserConfig* cfg;
        const char* cond;
        long top;
        const char* nodes;
        QString sql;
    } cases[] = {
        {&view, "", 50, "", QStringLiteral("Select Top 50 * From v_EquipMent Where 1=1 Order By ID desc")},
        {&view, "", 0, "7,8,2", QStringLiteral("Select  * From v_EquipMent Where GroupID In (7,8,2)") + order},
        {&view, " and Code like '%7%'", 0, "7,8,2", QStringLiteral("Select  * From v_EquipMent Where  1=1 and Code like '%7%'") + order},
        {&view, "And Code='1'", 0, "", QStringLiteral("Select  * From v_EquipMent Where And Code='1'") + order},
        {&fixed, "", 0, "", QStringLiteral("Select  * From v_EquipMent Where 1=1 and DelFlag=0") + order},
        {&joined, "", 10, "4", joinHead + QStringLiteral(" Where GroupID In (4) Order By M.ID desc")},
        {&tree, "", 0, "", joinHead + QStringLiteral(" Where 1=1 And M.ParentID=0 ") + orderM},
        {&ungrouped, "", 0, "", QStringLiteral("Select M.* From EquipMent As M  Where 1=1") + orderM},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComposeListSql(*c.cfg, QString::fromUtf8(c.cond), c.top, QString::fromLatin1(c.nodes)), c.sql) << c.cond;
    // Only the columns named, in every form; the joined group's code and name stay.
    const QStringList some{QStringLiteral("ID"), QStringLiteral("Code")};
    EXPECT_EQ(ComposeListSql(view, QString(), 50, QString(), some),
              QStringLiteral("Select Top 50 ID,Code From v_EquipMent Where 1=1 Order By ID desc"));
    EXPECT_EQ(ComposeListSql(joined, QString(), 10, QStringLiteral("4"), some),
              QStringLiteral("Select G.Code As ObjCode,G.Name As ObjName, M.ID,M.Code From equip_group  As G RIGHT Join   "
                             "EquipMent As M On G.ID=M.ObjID  Where GroupID In (4) Order By M.ID desc"));
    EXPECT_EQ(ComposeListSql(ungrouped, QString(), 0, QString(), some),
              QStringLiteral("Select M.ID,M.Code From EquipMent As M  Where 1=1") + orderM);

    // A user limited to some groups gets them behind the condition, root 0 included.
    RestrictToGroup4();
    EXPECT_EQ(ComposeListSql(view, QString(), 0, QStringLiteral("9,12,4")),
              QStringLiteral("Select  * From v_EquipMent Where GroupID In (9,12,4) and GroupID In (4,9,12,0)") + order);
    // Approval mode carries no group condition.
    BrowserConfig audit = view;
    audit.SetAuthState(1);
    EXPECT_EQ(ComposeListSql(audit, QString(), 0, QString()), QStringLiteral("Select  * From v_EquipMent Where 1=1") + order);
}

} // namespace
