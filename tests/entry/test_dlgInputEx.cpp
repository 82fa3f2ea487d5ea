// The record entry window on the asset card, offscreen on both engines: each mode's set-up, adding,
// editing and copying, the save's refusals, the window-owned columns, one transaction per save.
#include "entry/EntryFixture.h"

#include <QContextMenuEvent>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include "services/WriteRights.h"
#include "services/mdlUsers.h"
#include "assets/EquipReconcile.h"
#include "assets/mdlRpt.h"
#include <QDateEdit>
#include "entry/EntryStore.h"
#include "support/BusyTimeout.h"
#include "util/Clock.h"
#include "util/mdlFile.h"
#include "platform/ui/grid/GridModel.h"
#include "road/RoadDriver.h"

namespace {

class EntryWindowTest : public EntryTest {};
DB_ENGINES(EntryWindowTest);

TEST_P(EntryWindowTest, EachModeSetsTheWindowUp) {
    struct Case {
        long mode, id, obj;
        const char* caption;
        const char* code; // empty: a fresh automatic code
        const char* name;
        bool addType, ok;
    } cases[] = {
        {2, 0, 2, "资产卡片_增加", "", "", true, true},
        {3, 1, 2, "资产卡片_修改", "A01", "车床", false, true},
        {1, 1, 2, "增加对象窗口", "A01", "车床", true, true},
        {8, 1, 2, "资产卡片_增加", "", "车床", true, true},
        {1, 1, -3, "资产卡片查看", "A01", "车床", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Open(c.mode, c.id, c.obj);
        EXPECT_FALSE(w->Unloaded());
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
        if (*c.code) EXPECT_EQ(T(QStringLiteral("Code")), QString::fromUtf8(c.code));
        else EXPECT_EQ(T(QStringLiteral("Code")), QStringLiteral("ZC20240008"));
        EXPECT_EQ(T(QStringLiteral("Name")), QString::fromUtf8(c.name));
        EXPECT_EQ(w->mlngID, c.mode == 2 ? 0 : c.id);
        EXPECT_EQ(!w->chkAddType->isHidden(), c.addType);
        EXPECT_EQ(w->Button(QStringLiteral("OK"))->isVisible(), c.ok);
        // The asset card prints through its template; the copy button belongs to one other kind.
        EXPECT_TRUE(w->Button(QStringLiteral("Print"))->isVisible());
        EXPECT_TRUE(w->cmdAddLike->isHidden());
        EXPECT_TRUE(w->chkCheckCode->isHidden());
        EXPECT_EQ(w->mstrCheckCode, QStringLiteral("1"));
        EXPECT_EQ(w->mlngMsgID, 1133);
        EXPECT_TRUE(w->lblFlag->isHidden());
    }
    // The stored group is chosen in the list; a new card starts in the caller's group.
    Open(3, 1);
    EXPECT_EQ(T(QStringLiteral("GroupID")), QStringLiteral("通用设备"));
    Open(2, 0, 2);
    EXPECT_EQ(T(QStringLiteral("GroupID")), QStringLiteral("机器设备"));
    EXPECT_EQ(T(QStringLiteral("BarCode")), QStringLiteral("00000008"));
}

TEST_P(EntryWindowTest, AddEditAndCopyAnAssetCard) {
    Open(2);
    FillNew(QStringLiteral("新车床"));
    Set(QStringLiteral("Price"), QStringLiteral("2.5"));
    const long before = Assets();
    w->tbrTop_ButtonClick(QStringLiteral("OK"));
    EXPECT_EQ(w->mRet, 1);
    EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(w->mlngID, 8);
    EXPECT_EQ(Assets(), before + 1);
    // The window-owned columns: quantity on register, maker, bill date, short code, the group chosen.
    EXPECT_EQ(CStr(Col(8, "Code")), QStringLiteral("ZC20240008"));
    EXPECT_EQ(Val(Col(8, "Amount")), 3);
    EXPECT_EQ(Val(Col(8, "AmountDJ")), 3);
    EXPECT_EQ(Val(Col(8, "Price")), 2.5);
    EXPECT_EQ(CStr(Col(8, "BillMan")), QStringLiteral("Admin"));
    EXPECT_EQ(CDate(Col(8, "BillDate")).toString(QStringLiteral("yyyy-MM-dd HH:mm")), QStringLiteral("2024-05-20 10:00"));
    EXPECT_EQ(CStr(Col(8, "SName")), QStringLiteral("XCC"));
    EXPECT_EQ(Val(Col(8, "GroupID")), 2);
    EXPECT_TRUE(Col(8, "DelDate").isNull());
    EXPECT_EQ(CStr(Col(8, "AuthStatus")), QStringLiteral("未提交/未通过"));

    // Edit: the fields go onto the stored row, the maker stays.
    Open(3, 8);
    Set(QStringLiteral("Name"), QStringLiteral("改名车床"));
    w->tbrTop_ButtonClick(QStringLiteral("OK"));
    EXPECT_EQ(w->mRet, 1);
    EXPECT_EQ(CStr(Col(8, "Name")), QStringLiteral("改名车床"));
    EXPECT_EQ(Val(Col(8, "Price")), 2.5);
    EXPECT_EQ(Assets(), before + 1);

    // Copy: a new row with its own ID and code, the other values taken over.
    Open(8, 8);
    EXPECT_EQ(T(QStringLiteral("Code")), QStringLiteral("ZC20240009"));
    w->tbrTop_ButtonClick(QStringLiteral("OK"));
    EXPECT_EQ(w->mlngID, 9);
    EXPECT_EQ(CStr(Col(9, "Name")), QStringLiteral("改名车床"));
    EXPECT_EQ(CStr(Col(9, "Code")), QStringLiteral("ZC20240009"));
    EXPECT_EQ(Val(Col(9, "Price")), 2.5);
    EXPECT_EQ(Assets(), before + 2);

    // View: OK writes nothing.
    Open(1, 9);
    Set(QStringLiteral("Name"), QStringLiteral("看看"));
    w->tbrTop_ButtonClick(QStringLiteral("OK"));
    EXPECT_EQ(CStr(Col(9, "Name")), QStringLiteral("看看")); // the open right lets a view save, as the original did
}

TEST_P(EntryWindowTest, SaveRefusalsComeInOrderAndWriteNothing) {
    const long before = Assets();
    // A required field left empty.
    Open(2);
    FillNew(QString());
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->SaveData(true));
    EXPECT_TRUE(Texts().last().endsWith(QStringLiteral("不能为空")));
    // No group chosen: asked for by the field's name.
    Set(QStringLiteral("Name"), QStringLiteral("甲"));
    w->mCtrlItems->GetItem(QStringLiteral("GroupID"))->cmbBox->setEditText(QStringLiteral("没有的类别"));
    EXPECT_FALSE(w->SaveData(true));
    EXPECT_EQ(Texts().last(), QStringLiteral("请选定资产类别！"));
    // A typed code that exists: the question, whose default (Enter) is No, keeps the window; the card
    // without approval gets no flow warning.
    Set(QStringLiteral("GroupID"), QStringLiteral("机器设备"));
    Set(QStringLiteral("Code"), QStringLiteral("A01"));
    MsgBoxSeam::Script({});
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->SaveData(true));
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("编码[A01]已存在，是否继续增加？")});
    EXPECT_FALSE(w->isHidden());
    EXPECT_EQ(Assets(), before);
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    EXPECT_TRUE(w->SaveData(true));
    EXPECT_EQ(Assets(), before + 1);

    // An audited record.
    CheckList = QStringLiteral(",5101,");
    Exec(QStringLiteral("Update EquipMent Set CheckFlag=1 Where ID=1"));
    Open(3, 1);
    EXPECT_EQ(w->lblFlag->text(), QStringLiteral("已审核"));
    EXPECT_EQ(w->Button(QStringLiteral("Audit"))->text(), QStringLiteral("反审"));
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->SaveData(true));
    EXPECT_EQ(Texts().last(), QStringLiteral("单据记录已审核，不能再修改！"));
    CheckList.clear();

    // Another maker's record, for a user without the audit right: refused only under the option that keeps
    // such users to their own records.
    AddUser(5, QStringLiteral("张三"));
    LoginAs(QStringLiteral("张三"), 5);
    OnlyOperMe = 1;
    Open(3, 2);
    Set(QStringLiteral("Name"), QStringLiteral("乙"));
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->SaveData(true));
    // The list's 修改 and 删除 say it in the same words, naming the maker.
    EXPECT_EQ(Texts().last(), OthersRecordText(CStr(Col(2, "BillMan"))));
    EXPECT_EQ(CStr(Col(2, "Name")), QStringLiteral("铣床"));
    OnlyOperMe = 0;
    Open(3, 2);
    Set(QStringLiteral("Name"), QStringLiteral("乙"));
    MsgBoxSeam::ClearLog();
    EXPECT_TRUE(w->SaveData(true)) << Texts().join(u'|').toStdString();
    EXPECT_EQ(CStr(Col(2, "Name")), QStringLiteral("乙"));
    Exec(QStringLiteral("Update EquipMent Set Name='铣床' Where ID=2"));
    // A copy is a new card of this user's: the maker of the card it came from has no say.
    Open(8, 2);
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    MsgBoxSeam::ClearLog();
    EXPECT_TRUE(w->SaveData(true)) << Texts().join(u'|').toStdString();
    EXPECT_EQ(Assets(), before + 2);
    EXPECT_EQ(CStr(Col(w->mlngID, "BillMan")), QStringLiteral("张三"));
    Grant(5, QStringLiteral("AXAAXAAXXXXXXXX"));
    InitUserPerm();
    Open(2);
    FillNew(QStringLiteral("丙"));
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->SaveData(true));
    EXPECT_TRUE(Texts().last().startsWith(QStringLiteral("用户张三没有对该操作的权限")));
    EXPECT_EQ(Assets(), before + 2);
}

// 打印 asks the print right only: a user who may print but not change the card prints it without storing;
// one who may change it but not print is refused before anything is stored.
TEST_P(EntryWindowTest, PrintAsksThePrintRightOnly) {
    AddUser(5, QStringLiteral("张三"));
    const auto refused = [] {
        for (const QString& t : Texts())
            if (t.contains(QStringLiteral("权限"))) return true;
        return false;
    };
    for (const auto& [perm, prints] : {std::pair{"AXXXXXAXXXXXXXX", true}, std::pair{"AXAXXXXXXXXXXXX", false}}) {
        SCOPED_TRACE(perm);
        Grant(5, QString::fromLatin1(perm));
        LoginAs(QStringLiteral("张三"), 5);
        Open(3, 2);
        Set(QStringLiteral("Name"), QStringLiteral("乙"));
        MsgBoxSeam::ClearLog();
        w->tbrTop_ButtonClick(QStringLiteral("Print"));
        EXPECT_EQ(refused(), !prints) << Texts().join(u'|').toStdString();
        EXPECT_EQ(CStr(Col(2, "Name")), QStringLiteral("铣床"));
        w->mblnChanged = false;
    }
}

// 设计 › 导出设计样式 writes the window's style to a file: without the print right nothing is asked for.
TEST_P(EntryWindowTest, ExportingTheStyleAsksThePrintRight) {
    AddUser(5, QStringLiteral("张三"));
    Grant(5, QStringLiteral("AXAXXXXXXXXXXXX"));
    LoginAs(QStringLiteral("张三"), 5);
    Open(3, 2);
    QAction* item = nullptr;
    for (QAction* a : w->Button(QStringLiteral("Design"))->menu()->actions())
        if (a->objectName() == QLatin1String("styleexp")) item = a;
    ASSERT_TRUE(item);
    MsgBoxSeam::ClearLog();
    item->trigger();
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log().first().kind, QStringLiteral("msgbox"));
    EXPECT_TRUE(MsgBoxSeam::Log().first().text.contains(QStringLiteral("权限"))) << MsgBoxSeam::Log().first().text.toStdString();
}

// The card refuses what the depreciation run could not book, each with its message, and writes nothing;
// what it takes it keeps: both names of the double-declining method, a stored method the list lacks, and
// the value (quantity times price).
TEST_P(EntryWindowTest, TheCardRefusesWhatCannotBeBookedAndKeepsWhatItTakes) {
    const long before = Assets();
    // Opened under the root of the categories, a new card offers no category rather than one it refuses,
    // and its list leaves the root out.
    Open(2, 0, 0);
    EXPECT_EQ(F(QStringLiteral("GroupID"))->Text(), QString());
    QComboBox* groups = F(QStringLiteral("GroupID"))->cmbBox;
    ASSERT_TRUE(groups);
    EXPECT_GT(groups->count(), 0);
    EXPECT_EQ(groups->findText(QStringLiteral("所有")), -1);
    Open(2);
    FillNew(QStringLiteral("丁"));
    ControlItem* method = F(QStringLiteral("ZJMethod"));
    ASSERT_TRUE(method);
    method->OnGotFocus();
    QStringList listed;
    for (int i = 0; i < method->cmbBox->count(); ++i) listed << method->cmbBox->itemText(i);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("不计提折旧"), QStringLiteral("平均年限法"), QStringLiteral("年数总和法"),
                                   QStringLiteral("双倍差额法")}));
    const struct {
        const char* field;
        const char* value;
        const char* told;
    } refusals[] = {
        {"OriginValue", "1000", nullptr},
        // No negative price, value or residual: each refused with its own reason, not as a residual above
        // the value.
        {"Price", "-5000", "单价不能为负数！"},
        {"Price", "4000", nullptr},
        {"OriginValue", "-5000", "原值不能为负数！"},
        {"OriginValue", "1000", nullptr},
        {"EndValue", "-6000", "残值不能为负数！"},
        {"OriginValue", "1000", nullptr},
        {"EndValue", "1200", "残值不能大于原值！"},
        {"EndValue", "50", nullptr},
        {"ZJMethod", "平均年限法", nullptr},
        {"UseYears", "0.05", "使用年限不能少于一个月（1/12 年）！"},
        {"UseYears", "5", nullptr},
        {"Amount", "0", "数量不能为 0！"},
        {"Amount", "4", nullptr},
        {"ZJMethod", "工作量法", "折旧方法【工作量法】无法计算折旧，请从列表中选择：不计提折旧、平均年限法、年数总和法、双倍差额法！"},
        {"ZJMethod", "双倍余额法", nullptr},
        // The root is no entry of the list: typed, it is refused as any text the list lacks.
        {"GroupID", "所有", "请选定资产类别！"},
        {"GroupID", "机器设备", nullptr},
        // Dates a run would count months from are kept within 1900 to 2099.
        {"BeginDate", "1899-12-31", "启用日期【1899-12-31】不在 1900-01-01 至 2099-12-31 之间！"},
        {"BeginDate", "2026-03-15", nullptr},
        {"BuyDate", "9999-12-31", "购置日期【9999-12-31】不在 1900-01-01 至 2099-12-31 之间！"},
        {"BuyDate", "2026-03-01", nullptr},
    };
    // Typed, a number that is no plain number is refused with its field's name.
    Set(QStringLiteral("OriginValue"), QString());
    ControlItem* origin = F(QStringLiteral("OriginValue"));
    for (QChar c : QStringLiteral("1e20")) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(origin->txtBox.data(), &key);
    }
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->SaveData(true));
    EXPECT_EQ(Texts().value(Texts().size() - 1), QStringLiteral("【原值】只能输入数字（如 1200 或 -35.5），“1e20”不是数字！"));
    for (const auto& r : refusals) {
        Set(QString::fromLatin1(r.field), QString::fromUtf8(r.value));
        if (!r.told) continue;
        MsgBoxSeam::ClearLog();
        EXPECT_FALSE(w->SaveData(true)) << r.value;
        EXPECT_EQ(Texts().value(Texts().size() - 1).toStdString(), r.told) << r.value;
        EXPECT_EQ(Assets(), before);
    }
    Set(QStringLiteral("Price"), QStringLiteral("4000"));
    MsgBoxSeam::ClearLog();
    ASSERT_TRUE(w->SaveData(true)) << Texts().join(u'\n').toStdString();
    EXPECT_EQ(Assets(), before + 1);
    EXPECT_EQ(CStr(Col(8, "ZJMethod")), QStringLiteral("双倍余额法"));
    EXPECT_EQ(Val(Col(8, "SumP")), 16000);
    EXPECT_EQ(Val(Col(8, "EndValue")), 50);

    // Edited, the stored method shows as it is and goes back unchanged with the rest.
    Exec(QStringLiteral("Update EquipMent Set ZJMethod='旧方法', ZJType=0 Where ID=8"));
    Open(3, 8);
    EXPECT_EQ(T(QStringLiteral("ZJMethod")), QStringLiteral("旧方法"));
    Set(QStringLiteral("Name"), QStringLiteral("丁二"));
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->SaveData(true)); // a method no calculation knows is not saved again
    Set(QStringLiteral("ZJMethod"), QStringLiteral("年数总和法"));
    ASSERT_TRUE(w->SaveData(true)) << Texts().join(u'\n').toStdString();
    EXPECT_EQ(CStr(Col(8, "ZJMethod")), QStringLiteral("年数总和法"));
    EXPECT_EQ(Val(Col(8, "ZJType")), 2);
    EXPECT_EQ(CStr(Col(8, "Name")), QStringLiteral("丁二"));
}

// 资产折旧's 修改 edits the card under the card's own rules: what the card refuses is refused there too, and
// a booked card's new value takes the card's change road, its booked months kept as booked.
TEST_P(EntryWindowTest, TheDepreciationListsEditKeepsTheCardsRules) {
    Exec(QStringLiteral("Update EquipMent Set OriginValue=60000, EndValue=0, JRate=0, UseYears=5, ZJMethod='平均年限法', "
                        "SumZJVal=1000, BeginDate=#2026-01-01# Where ID=1"));
    Exec(QStringLiteral("Insert Into Equip_ZJDetail (ObjID, ZJYear, ZJMonth, CurMonthZJVal, SumZJVal) Values (1, 2026, 7, 1000, 1000)"));
    Open(3, 1, 2, 5076);
    ASSERT_FALSE(w->Unloaded());
    const struct {
        const char* field;
        const char* value;
        const char* told;
    } refusals[] = {
        {"UseYears", "0", "使用年限不能少于一个月（1/12 年）！"},
        {"UseYears", "5", nullptr},
        {"EndValue", "70000", "残值不能大于原值！"},
        {"EndValue", "0", nullptr},
        {"OriginValue", "-1", "原值不能为负数！"},
    };
    for (const auto& r : refusals) {
        Set(QString::fromLatin1(r.field), QString::fromUtf8(r.value));
        if (!r.told) continue;
        MsgBoxSeam::ClearLog();
        EXPECT_FALSE(w->SaveData(true)) << r.value;
        EXPECT_EQ(Texts().value(Texts().size() - 1).toStdString(), r.told) << r.value;
    }
    EXPECT_EQ(Val(Col(1, "UseYears")), 5);
    EXPECT_EQ(Val(Col(1, "EndValue")), 0);
    Set(QStringLiteral("OriginValue"), QStringLiteral("61000"));
    MsgBoxSeam::ClearLog();
    ASSERT_TRUE(w->SaveData(true)) << Texts().join(u'\n').toStdString();
    // The window shows no month to choose: the user is told from which month the change counts.
    EXPECT_TRUE(Texts().join(u'\n').contains(QStringLiteral("已计提至2026年7月，累计折旧1000.00；自2026年8月起按变更后的数值计提")))
        << Texts().join(u'\n').toStdString();
    EXPECT_EQ(Val(Col(1, "OriginValue")), 61000);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_ZCBG Where ObjID=1 And ChangeType='原值'")).toLongLong(), 1);
    // Counted from the month after July, the last booked.
    EXPECT_EQ(Val(Col(1, "ZJChangeMonth")), 2026 * 12 + 6);
    EXPECT_EQ(Val(Col(1, "ZJChangeLj")), 1000);
    // A residual's rate is kept to four places, as the import keeps it.
    Open(3, 1);
    Set(QStringLiteral("OriginValue"), QStringLiteral("11000"));
    Set(QStringLiteral("EndValue"), QStringLiteral("1500"));
    w->CalcZJFFields(F(QStringLiteral("EndValue")));
    EXPECT_EQ(T(QStringLiteral("JRate")), QStringLiteral("13.6364"));
}

// A booked card at both windows that save it (资产变更, 资产折旧's 修改): 原值 left empty is no 0, and a value that
// would leave the card worth less than its residual after what it booked is refused, saying so; −5000 typed
// in 原值 is refused as 原值, not as the price computed from it. Nothing is stored, reconcile stays clean.
TEST_P(EntryWindowTest, ABookedCardsValueKeepsItsNetValueAtEveryCardWindow) {
    Exec(QStringLiteral("Update EquipMent Set Amount=1, Price=72000, SumP=72000, OriginValue=72000, EndValue=0, JRate=0, "
                        "UseYears=5, ZJMethod='平均年限法', ZJType=1, BeginDate='2025-12-10', DelFlag=0, SumZJVal=0 Where ID=1"));
    QString card = QStringLiteral("ID=1");
    for (int m = 1; m <= 3; ++m) ASSERT_TRUE(EquipZJFOfMonth(db, 2026, m, card = QStringLiteral("ID=1")).ok);
    ASSERT_DOUBLE_EQ(Val(Col(1, "SumZJVal")), 3600);
    const struct {
        const char* origin;
        const char* residual;
        const char* told;
    } refused[] = {
        {"", "100", "原值不能为空"},
        {"3000", "0", "资产【A01 车床】原值【3000】减去累计折旧【3600】后净值为【-600】，低于残值【0】，不能保存！"},
        {"4000", "500", "资产【A01 车床】原值【4000】减去累计折旧【3600】后净值为【400】，低于残值【500】，不能保存！"},
        {"-5000", "0", "原值不能为负数！"},
    };
    for (long road : {5101L, 5076L})
        for (const auto& r : refused) {
            SCOPED_TRACE(std::to_string(road) + ' ' + r.origin);
            Open(3, 1, 2, road);
            ASSERT_FALSE(w->Unloaded());
            Set(QStringLiteral("OriginValue"), QString::fromLatin1(r.origin));
            Set(QStringLiteral("EndValue"), QString::fromLatin1(r.residual));
            MsgBoxSeam::ClearLog();
            w->Button(QStringLiteral("OK"))->trigger();
            EXPECT_TRUE(Texts().value(Texts().size() - 1).contains(QString::fromUtf8(r.told))) << Texts().join(u'\n').toStdString();
            EXPECT_DOUBLE_EQ(Val(Col(1, "OriginValue")), 72000);
            EXPECT_DOUBLE_EQ(Val(Col(1, "Price")), 72000);
            EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_ZCBG Where ObjID=1")).toLongLong(), 0);
            w->mblnChanged = false;
        }
    QStringList lines;
    ASSERT_TRUE(ReconcileAssetFigures(lines));
    EXPECT_EQ(lines, QStringList());
}

// A card concluded without a decision (as the import stores it) under a flow for cards is changed only with the
// audit right, at either window that saves it; with the right the change is saved and the maker kept.
TEST_P(EntryWindowTest, AConcludedCardIsChangedOnlyWithTheAuditRight) {
    Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm) Values (9, '资产审批', 0, 5101, '[所有人]')"));
    Exec(QStringLiteral("Update EquipMent Set AuthStatus='办理审结', AuthResult=Null, BillMan='Admin', OriginValue=66000 Where ID=1"));
    AddUser(5, QStringLiteral("张三"));
    const struct {
        const char* perm;
        long road;
        bool may;
    } cases[] = {{"AAAAXAAXXXXXXXX", 5101, false}, {"AAAAXAAXXXXXXXX", 5076, false}, {"AAAAAAAXXXXXXXX", 5101, true}};
    for (const auto& [perm, road, may] : cases) {
        SCOPED_TRACE(std::string(perm) + ' ' + std::to_string(road));
        Grant(5, QString::fromLatin1(perm));
        LoginAs(QStringLiteral("张三"), 5);
        Open(3, 1, 2, road);
        Set(QStringLiteral("OriginValue"), QStringLiteral("70000"));
        MsgBoxSeam::ClearLog();
        w->Button(QStringLiteral("OK"))->trigger();
        EXPECT_EQ(Val(Col(1, "OriginValue")), may ? 70000 : 66000) << Texts().join(u'\n').toStdString();
        if (!may) {
            // Said as it stands: concluded, not waiting.
            EXPECT_TRUE(Texts().value(0).contains(QStringLiteral("车床已办理审结，没有审核权限不能修改或删除！")))
                << Texts().join(u'\n').toStdString();
        }
        EXPECT_EQ(CStr(Col(1, "BillMan")), QStringLiteral("Admin"));
        Exec(QStringLiteral("Update EquipMent Set OriginValue=66000 Where ID=1"));
        w->mblnChanged = false;
    }
}

// Every window that saves a card (资产变更, 资产折旧's 修改) holds the stored values to the card's rules too: a value
// no field would take, stored by an older road, is refused at the save, not written back.
TEST_P(EntryWindowTest, EveryCardWindowRefusesAStoredValueTheCardWouldRefuse) {
    Exec(QStringLiteral("Update EquipMent Set Price=12000, SumP=12000, OriginValue=12000, EndValue=0, JRate=0, UseYears=5, "
                        "ZJMethod='平均年限法' Where ID=1"));
    const struct {
        const char* set;
        const char* told;
    } stored[] = {
        {"OriginValue=100000000000000000000", "【原值】"},
        {"Name='%1'", "【资产名称】最多 100 个字符，现在有 2000 个"},
    };
    for (long road : {5101L, 5076L}) {
        for (const auto& c : stored) {
            SCOPED_TRACE(std::to_string(road) + ' ' + c.set);
            Exec(QStringLiteral("Update EquipMent Set Name='车床', OriginValue=12000 Where ID=1"));
            QString set = QString::fromLatin1(c.set);
            if (set.contains(QLatin1String("%1"))) set = set.arg(QString(2000, QChar(0x957F)));
            Exec(QStringLiteral("Update EquipMent Set ") + set + QStringLiteral(" Where ID=1"));
            const QString name = CStr(Col(1, "Name"));
            Open(3, 1, 2, road);
            ASSERT_FALSE(w->Unloaded());
            Set(QStringLiteral("UseYears"), QStringLiteral("6"));
            MsgBoxSeam::ClearLog();
            EXPECT_FALSE(w->SaveData(true));
            EXPECT_TRUE(Texts().value(Texts().size() - 1).contains(QString::fromUtf8(c.told))) << Texts().join(u'\n').toStdString();
            EXPECT_EQ(Val(Col(1, "UseYears")), 5);
            EXPECT_EQ(CStr(Col(1, "Name")), name);
        }
    }
}

// 新增资产 with 原值 left empty: a quantity typed without a price gives no value (no 0 put into 原值), and the save
// refuses the empty 原值 as it refuses it on a stored card; nothing is stored.
TEST_P(EntryWindowTest, ANewCardWithoutItsValueIsRefused) {
    const long before = Assets();
    Open(2);
    Set(QStringLiteral("Name"), QStringLiteral("无原值"));
    Set(QStringLiteral("EquipType"), QStringLiteral("固定资产"));
    Set(QStringLiteral("Amount"), QStringLiteral("1"));
    w->CalcZJFFields(F(QStringLiteral("Amount")));
    Set(QStringLiteral("UseYears"), QStringLiteral("2"));
    Set(QStringLiteral("ZJMethod"), QStringLiteral("平均年限法"));
    EXPECT_EQ(T(QStringLiteral("OriginValue")), QString());
    MsgBoxSeam::ClearLog();
    w->Button(QStringLiteral("OK"))->trigger();
    EXPECT_EQ(Texts().value(Texts().size() - 1), QStringLiteral("原值不能为空"));
    EXPECT_EQ(Assets(), before);
    w->mblnChanged = false;
}

// A price refused (−5000) gives way to the value typed after it: the price follows the value, as the save keeps
// them, and the card is saved without typing the price again.
TEST_P(EntryWindowTest, AValueTypedAfterARefusedPriceGivesThePrice) {
    Open(2);
    FillNew(QStringLiteral("辛"));
    Set(QStringLiteral("Amount"), QStringLiteral("2"));
    Set(QStringLiteral("Price"), QStringLiteral("-5000"));
    w->CalcZJFFields(F(QStringLiteral("Price")));
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->SaveData(true));
    EXPECT_EQ(Texts().value(Texts().size() - 1), QStringLiteral("单价不能为负数！"));
    Set(QStringLiteral("OriginValue"), QStringLiteral("12000"));
    w->CalcZJFFields(F(QStringLiteral("OriginValue")));
    EXPECT_DOUBLE_EQ(Val(T(QStringLiteral("Price"))), 6000);
    MsgBoxSeam::ClearLog();
    ASSERT_TRUE(w->SaveData(true)) << Texts().join(u'\n').toStdString();
    const long id = Scalar(QStringLiteral("Select ID From EquipMent Where Name='辛'")).toLongLong();
    EXPECT_DOUBLE_EQ(Val(Col(id, "Price")), 6000);
    EXPECT_DOUBLE_EQ(Val(Col(id, "OriginValue")), 12000);
}

// A card given its original value without a price shows the price per unit once the value is left, and
// keeps it with the value as its amount.
TEST_P(EntryWindowTest, AValueWithoutAPriceGivesThePricePerUnit) {
    Open(2);
    FillNew(QStringLiteral("庚"));
    Set(QStringLiteral("Amount"), QStringLiteral("4"));
    Set(QStringLiteral("OriginValue"), QStringLiteral("1000"));
    w->CalcZJFFields(F(QStringLiteral("OriginValue"))); // left: the rule of the value
    EXPECT_DOUBLE_EQ(Val(T(QStringLiteral("Price"))), 250);
    MsgBoxSeam::ClearLog();
    ASSERT_TRUE(w->SaveData(true)) << Texts().join(u'\n').toStdString();
    const long id = Scalar(QStringLiteral("Select ID From EquipMent Where Name='庚'")).toLongLong();
    EXPECT_DOUBLE_EQ(Val(Col(id, "Price")), 250);
    EXPECT_DOUBLE_EQ(Val(Col(id, "SumP")), 1000);
    EXPECT_DOUBLE_EQ(Val(Col(id, "OriginValue")), 1000);
}

// A number refused where it was typed stays refused: the program writing the field again (as entering it
// again does) and its leaving rule keep it so, and no 确定 stores it.
TEST_P(EntryWindowTest, ARefusedNumberIsNeverStoredWhateverTheFocusDidBefore) {
    Open(2);
    FillNew(QStringLiteral("己"));
    Set(QStringLiteral("OriginValue"), QStringLiteral("1000"));
    const long before = Assets();
    for (const QString& typed : {QStringLiteral("1e20"), QStringLiteral("abc")}) {
        SCOPED_TRACE(typed.toStdString());
        ControlItem* origin = F(QStringLiteral("OriginValue"));
        origin->txtBox->selectAll();
        for (QChar c : typed) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(origin->txtBox.data(), &key);
        }
        MsgBoxSeam::ClearLog();
        EXPECT_FALSE(origin->TellTypedFault()); // Tab
        EXPECT_FALSE(w->SaveData(true));        // 确定
        origin->SetText(origin->Text());        // entered again: the program writes the field
        w->CalcZJFFields(origin);               // left again: the rule of the value
        EXPECT_EQ(origin->Text(), typed);
        EXPECT_FALSE(w->SaveData(true));
        EXPECT_TRUE(Texts().value(Texts().size() - 1).contains(typed)) << Texts().join(u'\n').toStdString();
        EXPECT_EQ(Assets(), before);
    }
    Set(QStringLiteral("OriginValue"), QStringLiteral("1000"));
    ASSERT_TRUE(w->SaveData(true)) << Texts().join(u'\n').toStdString();
    EXPECT_EQ(Assets(), before + 1);
}

// A name longer than the initials' column it is derived into saves: the hidden initials are cut with it.
TEST_P(EntryWindowTest, ALongNameSavesWithItsInitialsCut) {
    Open(2);
    const QString name = QStringLiteral("设备").repeated(40); // 80 characters, 80 initials
    FillNew(name);
    Set(QStringLiteral("OriginValue"), QStringLiteral("1000"));
    const long before = Assets();
    MsgBoxSeam::ClearLog();
    ASSERT_TRUE(w->SaveData(true)) << Texts().join(u'\n').toStdString();
    EXPECT_EQ(Assets(), before + 1);
    const QString initials = CStr(Scalar(QStringLiteral("Select SName From EquipMent Where Name='%1'").arg(name)));
    EXPECT_EQ(initials.size(), 50) << initials.toStdString();
}

// A date the calendar lacks, typed over the card's 启用日期 and left with Tab, is told there and keeps the
// focus and the text; 确定 tells it again each time it is pressed.
TEST_P(EntryWindowTest, AnImpossibleDateIsToldOnTabAndAtEverySave) {
    Open(2);
    FillNew(QStringLiteral("戊"));
    w->activateWindow();
    QApplication::setActiveWindow(w.get());
    ControlItem* begin = F(QStringLiteral("BeginDate"));
    ASSERT_TRUE(begin && begin->dtp);
    QDateTimeEdit* d = begin->dtp;
    auto* edit = d->findChild<QLineEdit*>();
    d->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(d->hasFocus());
    const auto key = [&](int code, Qt::KeyboardModifiers mods, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, code, mods, text);
        QCoreApplication::sendEvent(d, &press);
    };
    // The cursor in the year, where a click puts it: Tab would step to the month.
    edit->setCursorPosition(1);
    key(Qt::Key_A, Qt::ControlModifier, QString());
    for (QChar c : QStringLiteral("2026-02-30")) key(0, Qt::NoModifier, QString(c));
    MsgBoxSeam::ClearLog();
    key(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QCoreApplication::processEvents();
    const QString told = QStringLiteral("【启用日期】日期【2026-02-30】无效，请按 yyyy-mm-dd 输入一个存在的日期！");
    EXPECT_EQ(Texts(), QStringList{told});
    EXPECT_TRUE(d->hasFocus());
    EXPECT_EQ(edit->text(), QStringLiteral("2026-02-30"));
    const long before = Assets();
    for (int press = 0; press < 2; ++press) {
        MsgBoxSeam::ClearLog();
        EXPECT_FALSE(w->SaveData(true));
        EXPECT_EQ(Texts(), QStringList{told}) << press;
    }
    EXPECT_EQ(Assets(), before);
}

// A card without 出厂日期 and 启用日期 (as an import leaves them) shows the boxes empty, keeps them empty
// when saved, and an empty box takes a date typed into it.
TEST_P(EntryWindowTest, ADateTheCardLacksShowsEmptyAndStaysSo) {
    Open(2);
    FillNew(QStringLiteral("辛"));
    ASSERT_TRUE(w->SaveData(true)) << Texts().join(u'\n').toStdString();
    const long id = w->mlngID;
    Exec(QStringLiteral("Update EquipMent Set BuildDate=Null, BeginDate=Null Where ID=%1").arg(id));
    Open(3, id);
    const auto edit = [&](const char* key) {
        ControlItem* f = F(QString::fromLatin1(key));
        return f && f->dtp ? f->dtp->findChild<QLineEdit*>() : nullptr;
    };
    for (const char* key : {"BuildDate", "BeginDate"}) {
        ASSERT_TRUE(edit(key)) << key;
        EXPECT_EQ(edit(key)->text(), QString()) << key;
    }
    Set(QStringLiteral("Name"), QStringLiteral("辛二"));
    ASSERT_TRUE(w->SaveData(true)) << Texts().join(u'\n').toStdString();
    EXPECT_TRUE(Col(id, "BuildDate").isNull());
    EXPECT_TRUE(Col(id, "BeginDate").isNull());

    Open(3, id);
    QDateTimeEdit* d = F(QStringLiteral("BeginDate"))->dtp;
    for (QChar c : QStringLiteral("2020-05-06")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(d, &press);
    }
    EXPECT_EQ(edit("BeginDate")->text(), QStringLiteral("2020-05-06"));
    ASSERT_TRUE(w->SaveData(true)) << Texts().join(u'\n').toStdString();
    EXPECT_EQ(CStr(Col(id, "BeginDate")).left(10), QStringLiteral("2020-05-06"));
    EXPECT_TRUE(Col(id, "BuildDate").isNull());
}

TEST_P(EntryWindowTest, AFailingStepLeavesNothingWritten) {
    EntryHooks::ExtraSaveSteps().push_back([this](dlgInputEx&, QString& why) {
        // A follower that wrote something, then failed.
        db.ExecSQL(QStringLiteral("Insert Into Pub_ParmSet (ParentID, Code, Value) Values (0, 'entrystep', '1')"));
        why = QStringLiteral("步骤失败");
        return false;
    });
    const long before = Assets();
    Open(2);
    FillNew(QStringLiteral("丁"));
    const QString code = T(QStringLiteral("Code"));
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->SaveData(true));
    EXPECT_EQ(Assets(), before);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Pub_ParmSet Where Code='entrystep'")).toLongLong(), 0);
    EXPECT_EQ(Texts().last(), QStringLiteral("记录没有保存！\n步骤失败"));
    // The window stays with the values; mRet and the record's ID are as before.
    EXPECT_FALSE(w->isHidden());
    EXPECT_EQ(T(QStringLiteral("Name")), QStringLiteral("丁"));
    EXPECT_EQ(T(QStringLiteral("Code")), code);
    EXPECT_EQ(w->mRet, 2);
    EXPECT_EQ(w->mlngID, 0);
    // Once the step passes, the same OK stores the record once.
    EntryHooks::ExtraSaveSteps().clear();
    EXPECT_TRUE(w->SaveData(true));
    EXPECT_EQ(Assets(), before + 1);
    EXPECT_EQ(CStr(Col(w->mlngID, "Code")), code);
}

// Another user holds the write lock longer than a save waits: the save says so, writes nothing and keeps
// the window with what was typed; once the lock is free the same OK stores the record.
TEST_P(EntryWindowTest, ASaveThatCannotGetTheLockSaysSoAndKeepsTheWindow) {
    ScopedBusyTimeout shortWait(200);
    db.CloseDB();
    ASSERT_TRUE(db.OpenDB()) << db.ErrText().toStdString();
    const long before = Assets();
    Open(2);
    FillNew(QStringLiteral("癸"));
    const QString code = T(QStringLiteral("Code"));
    std::unique_ptr<clsDbAdo> other = Second();
    ASSERT_TRUE(other->BeginTrans()) << other->ErrText().toStdString();
    ASSERT_TRUE(other->ExecSQL(Pg() ? QStringLiteral("LOCK TABLE EquipMent IN SHARE ROW EXCLUSIVE MODE")
                                    : QStringLiteral("Update EquipMent Set Name=Name Where ID=1")))
        << other->ErrText().toStdString();
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->SaveData(true));
    EXPECT_EQ(Texts().last(), QStringLiteral("记录没有保存！\n") + EntryBusyText());
    EXPECT_FALSE(w->isHidden());
    EXPECT_EQ(T(QStringLiteral("Name")), QStringLiteral("癸"));
    EXPECT_EQ(T(QStringLiteral("Code")), code);
    EXPECT_EQ(w->mRet, 2);
    EXPECT_EQ(w->mlngID, 0);
    ASSERT_TRUE(other->RollbackTrans());
    EXPECT_EQ(Assets(), before);
    EXPECT_TRUE(w->SaveData(true));
    EXPECT_EQ(Assets(), before + 1);
    EXPECT_EQ(CStr(Col(w->mlngID, "Name")), QStringLiteral("癸"));
}

// Another user deletes the card while it stands open here: the save says so, keeps what was typed and
// writes nothing; the error log names the record.
TEST_P(EntryWindowTest, ASaveOfACardAnotherUserDeletedSaysSoAndKeepsTheWindow) {
    const long before = Assets();
    Open(3, 4);
    Set(QStringLiteral("Name"), QStringLiteral("改名"));
    ASSERT_TRUE(Second()->ExecSQL(QStringLiteral("Delete From EquipMent Where ID=4")));
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->SaveData(true));
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("记录没有保存！\n该记录已被其他用户删除（窗口中的内容仍然保留）")});
    EXPECT_FALSE(w->isHidden());
    EXPECT_EQ(T(QStringLiteral("Name")), QStringLiteral("改名"));
    EXPECT_EQ(Assets(), before - 1);
    QFile log(ErrLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("EquipMent ID=4"))) << text.toStdString();
}

TEST_P(EntryWindowTest, ChangesAfterASaveAreWrittenAndCancelStillReportsIt) {
    // Print saves without closing; the later OK writes what was changed since onto the same row.
    const long before = Assets();
    Open(2);
    FillNew(QStringLiteral("戊"));
    w->tbrTop_ButtonClick(QStringLiteral("Print"));
    EXPECT_EQ(w->mRet, 1);
    const long id = w->mlngID;
    EXPECT_EQ(Assets(), before + 1);
    Set(QStringLiteral("Name"), QStringLiteral("戊二"));
    w->tbrTop_ButtonClick(QStringLiteral("OK"));
    EXPECT_EQ(Assets(), before + 1);
    EXPECT_EQ(CStr(Col(id, "Name")), QStringLiteral("戊二"));

    // Continuous adding: each OK a new card with new codes; Cancel afterwards reports the saves.
    Open(2);
    w->chkAddType->setChecked(true);
    FillNew(QStringLiteral("己"));
    w->tbrTop_ButtonClick(QStringLiteral("OK"));
    EXPECT_FALSE(w->isHidden());
    const QString second = T(QStringLiteral("Code"));
    Set(QStringLiteral("Name"), QStringLiteral("庚"));
    w->tbrTop_ButtonClick(QStringLiteral("OK"));
    EXPECT_EQ(Assets(), before + 3);
    EXPECT_EQ(CStr(Col(w->mlngID, "Code")), second);
    EXPECT_EQ(CStr(Col(w->mlngID, "Name")), QStringLiteral("庚"));
    EXPECT_NE(T(QStringLiteral("Code")), second);
    // Closing with a changed third card asks; Cancel keeps the window and the change, No closes without it.
    Set(QStringLiteral("Name"), QStringLiteral("辛"));
    MsgBoxSeam::Script({QStringLiteral("Cancel")});
    EXPECT_FALSE(w->Form_QueryUnload());
    EXPECT_EQ(T(QStringLiteral("Name")), QStringLiteral("辛"));
    MsgBoxSeam::Script({QStringLiteral("No")});
    MsgBoxSeam::ClearLog();
    EXPECT_TRUE(w->Form_QueryUnload());
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("单据已经改变，是否保存当前单据?")});
    w->tbrTop_ButtonClick(QStringLiteral("Cancel"));
    EXPECT_EQ(w->mRet, 1);
    EXPECT_EQ(Assets(), before + 3);
}

// A cancelled add gives its automatic codes back: none stays held, and the next card is handed them again.
// Another run's held code stays held.
TEST_P(EntryWindowTest, ACancelledAddHoldsNoCode) {
    Exec(QStringLiteral("Insert Into TP_CodeReserve (TblName, CodeField, Code, RunKey, ReserveTime) "
                        "Values ('EquipMent', 'Code', 'ZC20240009', 'other', '%1')")
             .arg(Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    const auto held = [this] {
        return Scalar(QStringLiteral("Select Count(*) From TP_CodeReserve Where TblName='EquipMent'")).toLongLong();
    };
    Open(2);
    EXPECT_EQ(T(QStringLiteral("Code")), QStringLiteral("ZC20240008"));
    EXPECT_EQ(held(), 3); // 资产编号 and 条形码 of this run, and the other run's
    w->tbrTop_ButtonClick(QStringLiteral("Cancel"));
    w.reset();
    EXPECT_EQ(held(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("Select RunKey From TP_CodeReserve")).toString(), QStringLiteral("other"));
    Open(2);
    EXPECT_EQ(T(QStringLiteral("Code")), QStringLiteral("ZC20240008"));
}

// An account set that takes no writes (a read-only file) is told in the user's words, not the engine's.
TEST_P(EntryWindowTest, AReadOnlyAccountSetIsToldInTheUsersWords) {
    if (Pg()) GTEST_SKIP() << "a server's account set is no file";
    const long before = Assets();
    Open(2);
    FillNew(QStringLiteral("癸"));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("PRAGMA query_only = 1")));
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->SaveData(true));
    db.ExecSQL(QStringLiteral("PRAGMA query_only = 0"));
    ASSERT_FALSE(Texts().isEmpty());
    EXPECT_EQ(Texts().last(), QStringLiteral("记录没有保存！\n帐套文件是只读的，不能保存修改，请检查文件的权限。"));
    EXPECT_EQ(Assets(), before);
}

TEST_P(EntryWindowTest, AnAutomaticCodeTakenMeanwhileBecomesTheNextFree) {
    Open(2);
    FillNew(QStringLiteral("壬"));
    EXPECT_EQ(T(QStringLiteral("Code")), QStringLiteral("ZC20240008"));
    // Another user stores that code (and bar code) before this OK.
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, BarCode, Name) Values (50, 'ZC20240008', '00000008', '别人')"));
    MsgBoxSeam::ClearLog();
    EXPECT_TRUE(w->SaveData(true));
    EXPECT_FALSE(Texts().contains(QStringLiteral("编码[ZC20240008]已存在，是否继续增加？")));
    EXPECT_EQ(w->mlngID, 51);
    const QString code = CStr(Col(51, "Code"));
    EXPECT_TRUE(code.startsWith(QStringLiteral("ZC2024")));
    EXPECT_NE(code, QStringLiteral("ZC20240008"));
    EXPECT_NE(CStr(Col(51, "BarCode")), QStringLiteral("00000008"));
}

TEST_P(EntryWindowTest, SecretFieldsAreMaskedOnScreenOnly) {
    Parms({{QStringLiteral("fieldcrypt5101"), QStringLiteral("Price|UseState|")}});
    Exec(QStringLiteral("Update EquipMent Set Price=7.5, BillMan='张三' Where ID=3"));
    AddUser(5, QStringLiteral("张三"));
    Grant(5, QStringLiteral("AAAAXXAXXXXXXXX"));
    LoginAs(QStringLiteral("张三"), 5);
    Open(3, 3);
    ControlItem* price = F(QStringLiteral("Price"));
    ASSERT_TRUE(price && price->txtBox);
    EXPECT_FALSE(price->txtBox->isEnabled());
    EXPECT_EQ(price->txtBox->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(F(QStringLiteral("UseState"))->mCtrl->isHidden());
    Set(QStringLiteral("Name"), QStringLiteral("钻床二"));
    EXPECT_TRUE(w->SaveData(true));
    EXPECT_EQ(Val(Col(3, "Price")), 7.5);
    EXPECT_EQ(CStr(Col(3, "Name")), QStringLiteral("钻床二"));

    // Strictly controlled fields are locked when editing, not when adding; the list's last piece is no key.
    Parms({{QStringLiteral("fieldstrict5101"), QStringLiteral("XHType|Factory")}});
    Open(3, 3);
    EXPECT_FALSE(F(QStringLiteral("XHType"))->Enabled());
    EXPECT_TRUE(F(QStringLiteral("Factory"))->Enabled());
    Open(2);
    EXPECT_TRUE(F(QStringLiteral("XHType"))->Enabled());
}

// Typing into a stored card's remark is a change its closing asks about; opening the card is none.
TEST_P(EntryWindowTest, ATypedRemarkIsAskedAboutOnClosing) {
    Open(3, 1, 2);
    EXPECT_FALSE(w->mblnChanged);
    QPlainTextEdit* box = F(QStringLiteral("Remark")) ? F(QStringLiteral("Remark"))->txtBoxMul.data() : nullptr;
    ASSERT_TRUE(box);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(box, &key);
    EXPECT_EQ(box->toPlainText().right(1), QStringLiteral("a"));
    MsgBoxSeam::Script({QStringLiteral("No")});
    MsgBoxSeam::ClearLog();
    EXPECT_TRUE(w->Form_QueryUnload());
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("单据已经改变，是否保存当前单据?")});
}

TEST_P(EntryWindowTest, RemarkBoxesTakeNoPasteWithoutTheEditRight) {
    AddUser(5, QStringLiteral("张三"));
    Grant(5, QStringLiteral("AAXAXAAXXXXXXXX"));
    LoginAs(QStringLiteral("张三"), 5);
    Open(1, 1);
    QPlainTextEdit* box = w->txtRemark[0];
    ASSERT_EQ(F(QStringLiteral("Remark"))->txtBoxMul, box);
    int key = 22;
    w->txtRemark_KeyPress(0, key);
    EXPECT_EQ(key, 0);
    int insert = 45;
    w->txtRemark_KeyDown(0, insert, 0);
    EXPECT_EQ(insert, 45); // Shift is not held
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
    EXPECT_TRUE(w->eventFilter(box->viewport(), &menu));
    EXPECT_TRUE(w->mnuEdit->isVisible());
    w->mnuEdit->hide();
    MsgBoxSeam::ClearLog();
    w->mnuEditCopy->trigger();
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("您没有该操作的权限，请联系管理员授予相应修改的权限！")});
    // With the edit right the box keeps its own behaviour.
    LoginAs(QStringLiteral("Admin"), 1);
    key = 22;
    w->txtRemark_KeyPress(0, key);
    EXPECT_EQ(key, 22);
    EXPECT_FALSE(w->eventFilter(box->viewport(), &menu));
}

// 资产变更 of a card booked to March: the window offers April or any later month; chosen May, the value and life
// change from May, April depreciates by the former values, the price and amount follow the value, and a second
// change that would leave April without values is refused until April is booked.
TEST_P(EntryWindowTest, AChangeOfABookedCardCountsFromTheMonthChosen) {
    Exec(QStringLiteral("Update EquipMent Set Amount=1, Price=60000, SumP=60000, OriginValue=60000, EndValue=0, JRate=0, "
                        "UseYears=5, ZJMethod='平均年限法', ZJType=1, BeginDate='2025-12-10', DelFlag=0, SumZJVal=0 Where ID=1"));
    // Not booked yet: nothing to choose.
    Open(3, 1);
    EXPECT_FALSE(w->dtpChangeMonth->isVisibleTo(w.get()));
    QString card = QStringLiteral("ID=1");
    for (int m = 1; m <= 3; ++m) ASSERT_TRUE(EquipZJFOfMonth(db, 2026, m, card = QStringLiteral("ID=1")).ok);
    EXPECT_DOUBLE_EQ(Val(Col(1, "SumZJVal")), 3000);

    Open(3, 1);
    ASSERT_TRUE(w->dtpChangeMonth->isVisibleTo(w.get()));
    EXPECT_EQ(w->lblChangeMonth->text(), QStringLiteral("变更生效月份"));
    EXPECT_EQ(w->dtpChangeMonth->date(), QDate(2026, 4, 1));
    w->dtpChangeMonth->setDate(QDate(2026, 2, 1)); // no month already booked
    EXPECT_EQ(w->dtpChangeMonth->date(), QDate(2026, 4, 1));
    w->dtpChangeMonth->setDate(QDate(2026, 5, 1));
    Set(QStringLiteral("OriginValue"), QStringLiteral("66000"));
    Set(QStringLiteral("UseYears"), QStringLiteral("4"));
    MsgBoxSeam::ClearLog();
    ASSERT_TRUE(w->SaveData(true)) << Texts().join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(Val(Col(1, "Price")), 66000);
    EXPECT_DOUBLE_EQ(Val(Col(1, "SumP")), 66000);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_ZCBG Where ObjID=1")).toLongLong(), 2);
    EXPECT_TRUE(CStr(Scalar(QStringLiteral("Select Remark From Equip_ZCBG Where ObjID=1 And ChangeType='原值'")))
                    .contains(QStringLiteral("自2026年5月起按变更后的数值计提。其间各月按变更前的数值计提。")));

    // A second change before April is booked cannot count from after it.
    Open(3, 1);
    w->dtpChangeMonth->setDate(QDate(2026, 6, 1));
    Set(QStringLiteral("UseYears"), QStringLiteral("3"));
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->SaveData(true));
    EXPECT_TRUE(Texts().join(u'\n').contains(QStringLiteral("该资产上次的变更自2026年5月起生效，之前的月份尚未计提，请先计提至2026年4月再变更。")))
        << Texts().join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(Val(Col(1, "UseYears")), 4);
    w.reset();

    const QString month = QStringLiteral("Select CurMonthZJVal From Equip_ZJDetail Where ObjID=1 And ZJYear=%1 And ZJMonth=%2");
    for (int k = 2026 * 12 + 3; k <= 2029 * 12 + 11; ++k) ASSERT_TRUE(EquipZJFOfMonth(db, k / 12, k % 12 + 1, card = QStringLiteral("ID=1")).ok);
    EXPECT_DOUBLE_EQ(Val(Scalar(month.arg(2026).arg(4))), 1000);
    // 62 000 left over the 44 months of the new life from May.
    EXPECT_DOUBLE_EQ(Val(Scalar(month.arg(2026).arg(5))), 1409.09);
    EXPECT_DOUBLE_EQ(Val(Col(1, "SumZJVal")), 66000);
    QStringList lines;
    ASSERT_TRUE(ReconcileAssetFigures(lines));
    EXPECT_EQ(lines, QStringList());
}

// A card booked to July 2026 from a start of 2026-01-01: its start moves neither through 资产变更 nor through
// the depreciation list's edit; 资产清理 takes only a real date, not before the start nor before July; once
// cleared, the card opens for looking only and no save changes it.
TEST_P(EntryWindowTest, BookedMonthsHoldTheStartAndTheClearingDate) {
    Exec(QStringLiteral("Update EquipMent Set Amount=1, Price=60000, SumP=60000, OriginValue=60000, EndValue=0, JRate=0, "
                        "UseYears=5, ZJMethod='平均年限法', ZJType=1, SumZJVal=1000, DelFlag=0, BeginDate=#2026-01-01# Where ID=1"));
    Exec(QStringLiteral("Insert Into Equip_ZJDetail (ObjID, ZJYear, ZJMonth, CurMonthZJVal, SumZJVal, OriginValue, BeginDate) "
                        "Values (1, 2026, 7, 1000, 1000, 60000, #2026-01-01#)"));
    const auto start = [&] { return CDate(Col(1, "BeginDate")).date(); };
    for (long gridType : {5101L, 5076L}) {
        SCOPED_TRACE(gridType);
        Open(3, 1, 2, gridType);
        ASSERT_FALSE(w->Unloaded());
        Set(QStringLiteral("BeginDate"), QStringLiteral("2025-01-01"));
        MsgBoxSeam::ClearLog();
        EXPECT_FALSE(w->SaveData(true));
        EXPECT_TRUE(Texts().join(u'\n').contains(QStringLiteral("已计提至2026年7月，启用日期不能修改"))) << Texts().join(u'\n').toStdString();
        EXPECT_EQ(start(), QDate(2026, 1, 1));
        EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_ZCBG Where ObjID=1")).toLongLong(), 0);
    }

    const struct {
        const char* date;
        const char* told; // nullptr: saved
    } clearings[] = {
        {"", "清理日期"}, // an emptied box is no date the runs can take
        {"1899-12-31", "不是有效的日期"},
        {"2025-12-31", "清理日期不能早于启用日期【2026-01-01】！"},
        {"2026-03-10", "该资产已计提至2026年7月，清理日期不能早于2026年7月1日"},
        {"2026-07-20", nullptr},
    };
    for (const auto& c : clearings) {
        SCOPED_TRACE(c.date);
        Open(3, 1, 2, 5010);
        ASSERT_FALSE(w->Unloaded());
        Set(QStringLiteral("DelFlag"), QStringLiteral("1"));
        Set(QStringLiteral("DelReason"), QStringLiteral("损坏"));
        Set(QStringLiteral("DelDate"), QString::fromLatin1(c.date));
        MsgBoxSeam::ClearLog();
        EXPECT_EQ(w->SaveData(true), c.told == nullptr) << Texts().join(u'\n').toStdString();
        if (c.told) {
            EXPECT_TRUE(Texts().join(u'\n').contains(QString::fromUtf8(c.told))) << Texts().join(u'\n').toStdString();
            EXPECT_EQ(Val(Col(1, "DelFlag")), 0);
        }
    }
    EXPECT_EQ(Val(Col(1, "DelFlag")), 1);
    EXPECT_EQ(CDate(Col(1, "DelDate")).date(), QDate(2026, 7, 20));

    Open(3, 1);
    ASSERT_FALSE(w->Unloaded());
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("_查看（已清理）"))) << w->windowTitle().toStdString();
    EXPECT_FALSE(w->Button(QStringLiteral("OK"))->isEnabled());
    EXPECT_FALSE(F(QStringLiteral("OriginValue"))->Enabled());
    EXPECT_FALSE(w->frameParent->isEnabled()); // every field, those a layout leaves open too
    F(QStringLiteral("OriginValue"))->SetText(QStringLiteral("99999"));
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->SaveData(true));
    EXPECT_TRUE(Texts().join(u'\n').contains(QStringLiteral("资产已清理，不能修改！"))) << Texts().join(u'\n').toStdString();
    EXPECT_EQ(Val(Col(1, "OriginValue")), 60000);
}

TEST_P(EntryWindowTest, TheCallersListShowsTheSavedRow) {
    GridModel grid;
    InitGridByType(&grid, 5101, true, 0);
    grid.SetRows(grid.FixedRows());
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From EquipMent Where ID= -1 Order By ID"));
    w = std::make_unique<dlgInputEx>();
    w->Init(2, 5101, 2, &grid, rs, QString(), nullptr, QString(), 1134);
    w->LoadAndShow();
    FillNew(QStringLiteral("癸"));
    EXPECT_TRUE(w->SaveData(true));
    ASSERT_EQ(grid.Rows(), grid.FixedRows() + 1);
    const int row = grid.FixedRows();
    EXPECT_EQ(grid.TextMatrix(row, grid.ColIndex(QStringLiteral("Name"))), QStringLiteral("癸"));
    EXPECT_EQ(grid.TextMatrix(row, grid.ColIndex(QStringLiteral("Code"))), QStringLiteral("ZC20240008"));
    EXPECT_EQ(grid.TextMatrix(row, grid.ColIndex(QStringLiteral("GroupName"))), QStringLiteral("机器设备"));
}

// A click on the window's 确定.
void ClickOK(dlgInputEx& win) { road::Click(road::ToolButton(win.tbrTop, QStringLiteral("OK"))); }

// Two people on one asset card, one after the other: the second 确定 is refused, naming who saved the card
// and when, and writes nothing over the first save; 否 keeps what was typed, 是 shows the card as stored, and
// 确定 after that goes through.
TEST_P(EntryWindowTest, ASaveOverAnotherUsersSaveIsRefusedAndOffersTheStoredRecord) {
    ScopedEnv clock("LANXU_NOW", "2026-12-18 10:20:30");
    Open(3, 1);
    std::unique_ptr<dlgInputEx> second = std::move(w);
    Open(3, 1);
    Set(QStringLiteral("Name"), QStringLiteral("先存的名"));
    MsgBoxSeam::ClearLog();
    ClickOK(*w);
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join(u'\n').toStdString();
    ASSERT_EQ(Col(1, "Name").toString(), QStringLiteral("先存的名"));

    std::swap(w, second);
    Set(QStringLiteral("Name"), QStringLiteral("后存的名"));
    const QString refused = QStringLiteral("该记录在您打开之后已被【Admin】于2026-12-18 10:20:30修改，您的修改没有保存。\r"
                                           "是否重新载入？（选“否”，窗口中的内容仍然保留）");
    for (const char* answer : {"No", "Yes"}) {
        MsgBoxSeam::ClearLog();
        MsgBoxSeam::Script({QString::fromLatin1(answer)});
        ClickOK(*w);
        EXPECT_EQ(Texts(), QStringList{refused}) << answer;
        EXPECT_EQ(Col(1, "Name").toString(), QStringLiteral("先存的名")) << answer;
        EXPECT_TRUE(w->isVisible()) << answer;
    }
    EXPECT_EQ(T(QStringLiteral("Name")), QStringLiteral("先存的名"));
    Set(QStringLiteral("Name"), QStringLiteral("后存的名"));
    MsgBoxSeam::ClearLog();
    ClickOK(*w);
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join(u'\n').toStdString();
    EXPECT_EQ(Col(1, "Name").toString(), QStringLiteral("后存的名"));
    second.reset();
}

} // namespace

namespace {

class EntryPasswordTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // A user form: name, password and its confirmation.
        ASSERT_TRUE(sys->ExecSQL(QStringLiteral(
            "Insert Into DBTblList (ID, GridType, tblName, Caption, AutoCode, TableGroup) Values (9901, 9901, 'Sys_Users', '用户', 0, '')")));
        const char* fields[][3] = {{"1", "Name", "用户名"}, {"2", "Pwd", "密码"}, {"3", "PwdEx", "确认密码"}};
        for (const auto& f : fields)
            ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Insert Into DBTblField (ID, ObjID, GridType, Code, Title, Row, Col, Style) "
                                                    "Values (9900%1, 9901, 9901, '%2', '%3', %1, 2, 0)")
                                         .arg(QString::fromLatin1(f[0]), QString::fromLatin1(f[1]), QString::fromUtf8(f[2]))));
        AddUser(5, QStringLiteral("张三"));
        Exec(QStringLiteral("Update Sys_Users Set Pwd=%1 Where ID=5").arg(SqlQuote(HashUserPwd(QStringLiteral("old")))));
    }
    QString Stored() { return CStr(Scalar(QStringLiteral("Select Pwd From Sys_Users Where ID=5"))); }
};
DB_ENGINES(EntryPasswordTest);

TEST_P(EntryPasswordTest, PasswordsAreNeverShownAndStoredHashed) {
    const QString old = Stored();
    Open(3, 5, 0, 9901, QStringLiteral("Sys_Users"));
    EXPECT_EQ(T(QStringLiteral("Pwd")), QString());
    EXPECT_EQ(T(QStringLiteral("PwdEx")), QString());
    EXPECT_EQ(F(QStringLiteral("Pwd"))->txtBox->echoMode(), QLineEdit::Password);
    EXPECT_EQ(F(QStringLiteral("PwdEx"))->txtBox->echoMode(), QLineEdit::Password);
    // Left empty: the stored password stays.
    Set(QStringLiteral("Name"), QStringLiteral("张三丰"));
    EXPECT_TRUE(w->SaveData(true));
    EXPECT_EQ(Stored(), old);
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select Name From Sys_Users Where ID=5"))), QStringLiteral("张三丰"));

    Open(3, 5, 0, 9901, QStringLiteral("Sys_Users"));
    Set(QStringLiteral("Pwd"), QStringLiteral("new1"));
    Set(QStringLiteral("PwdEx"), QStringLiteral("new2"));
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->SaveData(true));
    EXPECT_EQ(Texts().last(), QStringLiteral("两次密码输入不一致！"));
    EXPECT_EQ(Stored(), old);
    Set(QStringLiteral("PwdEx"), QStringLiteral("new1"));
    EXPECT_TRUE(w->SaveData(true));
    EXPECT_TRUE(IsHashedPwd(Stored()));
    EXPECT_TRUE(MatchUserPwd(Stored(), QStringLiteral("new1")));
    EXPECT_FALSE(MatchUserPwd(Stored(), QStringLiteral("old")));
}

} // namespace

namespace {

class EntryEdgeTest : public EntryTest {};
DB_ENGINES(EntryEdgeTest);

TEST_P(EntryEdgeTest, ACategoryAddedFromItsTreeIsReadBack) {
    // The category window names its group table in its tree; the kind's own table is not used.
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral(
        "Insert Into DBTblList (ID, GridType, tblName, Caption, AutoCode, TableGroup) Values (12, 12, 'Pub_TypeList', '类别', 0, '')")));
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Insert Into DBTblField (ID, ObjID, GridType, Code, Title, Row, Col, Style, [NotNull]) "
                                            "Values (99101, 12, 12, 'Code', '编码', 1, 2, 0, 0), (99102, 12, 12, 'Name', '名称', 1, 4, 0, 1)")));
    TreeView tree;
    tree.SetTag(QStringLiteral("equip_group"));
    w = std::make_unique<dlgInputEx>();
    w->InitEx(2, 12, 2, &tree, db.OpenRs(QStringLiteral("Select * From equip_group Where ID= -1")), 0);
    ASSERT_TRUE(w->LoadAndShow());
    EXPECT_EQ(w->mstrTableName, QStringLiteral("equip_group"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("类别_增加"));
    Set(QStringLiteral("Code"), QStringLiteral("0203"));
    Set(QStringLiteral("Name"), QStringLiteral("试验设备"));
    EXPECT_TRUE(w->SaveData(true));
    EXPECT_EQ(w->mRet, 1);
    // What the category window reads back.
    ASSERT_TRUE(w->mAdoRs && !w->mAdoRs->Eof());
    const long id = long(Val(w->mAdoRs->Fields(QStringLiteral("ID"))));
    EXPECT_EQ(id, CLng(Scalar(QStringLiteral("Select Max(ID) From equip_group"))));
    EXPECT_EQ(CStr(w->mAdoRs->Fields(QStringLiteral("Code"))), QStringLiteral("0203"));
    EXPECT_EQ(CStr(w->mAdoRs->Fields(QStringLiteral("Name"))), QStringLiteral("试验设备"));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select Name From equip_group Where ID=%1").arg(id))), QStringLiteral("试验设备"));
}

TEST_P(EntryEdgeTest, LookOnlyAuditListsAndAttachmentFolder) {
    // A window opened only to look answers a save without writing.
    Open(3, 1, -3);
    Set(QStringLiteral("Name"), QStringLiteral("不写"));
    EXPECT_TRUE(w->SaveData(true));
    EXPECT_EQ(CStr(Col(1, "Name")), QStringLiteral("车床"));
    EXPECT_EQ(w->mRet, 2);

    // The audit list names whole grid types: 15101 does not make 5101 audited.
    CheckList = QStringLiteral(",15101,6027,");
    Open(3, 1);
    EXPECT_TRUE(w->lblFlag->isHidden());
    EXPECT_FALSE(w->Button(QStringLiteral("Audit"))->isVisible());
    CheckList = QStringLiteral(",15101,5101,");
    Open(3, 1);
    EXPECT_FALSE(w->lblFlag->isHidden());
    EXPECT_EQ(w->lblFlag->text(), QStringLiteral("未审核"));
    EXPECT_EQ(w->Button(QStringLiteral("Audit"))->text(), QStringLiteral("审核"));

    // Attachments go below the kind's folder, by the parent's code when there is a parent row.
    EXPECT_EQ(w->mstrParentPath, QStringLiteral("资产"));
    EXPECT_EQ(w->GetRelPath(), QStringLiteral("资产"));
    w->mrsParent = db.OpenRs(QStringLiteral("Select * From EquipMent Where ID=2"));
    EXPECT_EQ(w->GetRelPath(), QStringLiteral("资产\\A02"));
    w->mrsParent = db.OpenRs(QStringLiteral("Select * From EquipMent Where ID=-1"));
    EXPECT_EQ(w->GetRelPath(), QStringLiteral("资产"));

    // Approving a record not yet submitted (or sent back) leaves the approval state off.
    Exec(QStringLiteral("Update EquipMent Set AuthStatus='未提交/未通过' Where ID=1"));
    Open(5, 1);
    EXPECT_EQ(w->mlngAuthFlag, 0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("资产卡片_审批"));
    Exec(QStringLiteral("Update EquipMent Set AuthStatus='等待办理' Where ID=1"));
    Open(5, 1);
    EXPECT_EQ(w->mlngAuthFlag, 1);
}

} // namespace

namespace {

class EntryScrollTest : public EntryTest {};
DB_ENGINES(EntryScrollTest);

TEST_P(EntryScrollTest, MoreThanTwentyRowsScroll) {
    for (int rows : {20, 21}) {
        SCOPED_TRACE(rows);
        const long kind = 9900 + rows;
        ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Insert Into DBTblList (ID, GridType, tblName, Caption, AutoCode) "
                                                "Values (%1, %1, 'EquipMent', '长表', 0)").arg(kind)));
        for (int r = 1; r <= rows; ++r)
            ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Insert Into DBTblField (ID, ObjID, GridType, Code, Title, Row, Col, Style) "
                                                    "Values (%1, %2, %2, 'F%3', 'F%3', %3, 2, 0)")
                                         .arg(kind * 100 + r)
                                         .arg(kind)
                                         .arg(r)));
        Open(1, 1, 2, kind);
        EXPECT_EQ(w->mCtrlItems->Rows, rows);
        EXPECT_EQ(!w->VScrollFrame->isHidden(), rows > 20);
        if (rows > 20) {
            EXPECT_EQ(w->VScrollFrame->maximum(), 21);
            QWidget* first = w->mCtrlItems->GetItem(QStringLiteral("F1"))->mCtrl;
            const int top = first->y();
            w->VScrollFrame->setValue(2);
            EXPECT_EQ(w->mlngScrollPos, 2);
            EXPECT_LT(first->y(), top);
            w->VScrollFrame->setValue(0);
            EXPECT_EQ(first->y(), top);
        }
    }
}

} // namespace
