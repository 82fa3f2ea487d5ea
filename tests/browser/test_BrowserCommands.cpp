// The browser's command table, its context menus, asset split and scrap, card loss and e-mail.
#include "support/QStringPrint.h"
#include "browser/BrowserFixture.h"

#include <QAction>
#include <algorithm>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QMouseEvent>

#include "assets/EquipReconcile.h"
#include "assets/dlgSplit.h"
#include "assets/mdlRpt.h"
#include "grid/GridSeams.h"
#include "platform/db/DbTransaction.h"
#include "io/dlgImpData.h"
#include "io/mdlIO.h"
#include <QComboBox>
#include "browser/BrowserMenus.h"
#include "browser/dlgCustomer.h"
#include "browser/EquipScrap.h"
#include "designers/dlgDBStyle.h"
#include "grid/dlgInput.h"
#include "browser/frmDocument.h"
#include "platform/os/Shell.h"
#include "services/mdlUsers.h"
#include "services/clsPerm.h"
#include "util/mdlString.h"
#include "records/mdlDoc.h"
#include "services/mdlIndex_IDs.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "vouchers/OrderReconcile.h"
#include "util/Clock.h"

namespace {

QStringList popupLines(const QList<PopupItem>& items, int level = 0) {
    QStringList out;
    for (const PopupItem& i : items) {
        out << QStringLiteral("%1 %2 %3%4%5")
                   .arg(level)
                   .arg(i.Id)
                   .arg(i.Caption)
                   .arg(i.BeginGroup ? QStringLiteral(" sep") : QString())
                   .arg(i.Enabled ? QString() : QStringLiteral(" off"));
        out += popupLines(i.Sub, level + 1);
    }
    return out;
}

QList<long> popupIds(const QList<PopupItem>& items) {
    QList<long> ids;
    for (const PopupItem& i : items) {
        ids << i.Id;
        for (const PopupItem& s : i.Sub) ids << s.Id;
    }
    return ids;
}

TEST(BrowserMenus, MainGridVariantsBySoftType) {
    PopupState s;
    s.GlobalSoftID = 5;
    s.GridType = 5101;
    s.SoftID = 5;
    const QStringList assets = popupLines(BuildPopupItems(s, 1));
    EXPECT_EQ(assets.mid(0, 9), (QStringList{"0 1134 新增资产 sep", "0 1135 复制增加", "0 1137 删除", "0 1155 自定义排列顺序",
                                             "0 1139 检查数据", "1 1152 编码相同", "1 1146 名称相同", "0 1151 资产清理",
                                             "0 1159 重新编码"}));
    const QList<long> assetIds = popupIds(BuildPopupItems(s, 1));
    for (long absent : {1138L, 1156L, 1149L, 1468L, 13L, 1515L}) EXPECT_FALSE(assetIds.contains(absent)) << absent;
    // The asset's units, which 资产移库 and 资产出库 name, are made from the list.
    EXPECT_EQ(assets.mid(assets.size() - 2),
              (QStringList{QStringLiteral("0 -2 批量修改 sep"), QStringLiteral("0 1829 自动生成资产明细 sep")}));

    // 2082 is 2, 82 is 4, 35 is 5; soft type 1 and unknown ones take the default variant.
    for (auto [a, b] : {std::pair{2082L, 2L}, {82L, 4L}, {35L, 5L}, {1L, 77L}}) {
        PopupState x = s, y = s;
        x.SoftID = a;
        y.SoftID = b;
        EXPECT_EQ(popupLines(BuildPopupItems(x, 1)), popupLines(BuildPopupItems(y, 1))) << a;
    }
    s.SoftID = 3;
    const QStringList members = popupLines(BuildPopupItems(s, 1));
    EXPECT_EQ(members.mid(7, 6), (QStringList{"0 1139 检查数据", "1 1152 编码相同", "1 1146 名称相同", "1 1147 手机相同",
                                              "1 1148 邮件相同", "1 1153 公司相同"}));
    EXPECT_FALSE(popupIds(BuildPopupItems(s, 1)).contains(1138));
    EXPECT_TRUE(members.contains(QStringLiteral("0 1149 给选定用户发送Email sep")));

    // Soft type 0: the common items only, led by the pinyin codes unless the module is 38.
    s.SoftID = 0;
    EXPECT_EQ(popupLines(BuildPopupItems(s, 1)).first(), QStringLiteral("0 1092 生成拼音码"));
    s.GlobalSoftID = 38;
    EXPECT_EQ(popupLines(BuildPopupItems(s, 1)).first(), QStringLiteral("0 2 导出选定字段"));

    // Only module 89 gets the rent job.
    s.SoftID = 5;
    s.GlobalSoftID = 89;
    EXPECT_EQ(popupLines(BuildPopupItems(s, 1)).contains(QStringLiteral("0 1468 自动计算日租金 sep")), true);
}

TEST(BrowserMenus, ConditionsSeparatorsAndOtherMenus) {
    PopupState s;
    s.SoftID = 7;
    s.GlobalSoftID = 5;
    s.GridType = 5121;
    s.ShowTree = 1;
    QList<long> ids = popupIds(BuildPopupItems(s, 1));
    EXPECT_EQ(ids.count(12), 2); // after 复制增加 and at the end
    EXPECT_EQ(ids.last(), 12);

    s.ShowTree = 0;
    s.GridType = 2;
    s.PageKeys = {"FilePath", "ID"};
    EXPECT_FALSE(popupIds(BuildPopupItems(s, 1)).contains(13));
    s.PageKeys = {"ID", "FilePath"};
    s.TableName = QStringLiteral("RS_Employee");
    const QStringList lines = popupLines(BuildPopupItems(s, 1));
    EXPECT_TRUE(lines.contains(QStringLiteral("0 13 查看附件 sep")));
    EXPECT_TRUE(lines.contains(QStringLiteral("0 1515 自动计算 sep")));

    bool failed = false;
    EXPECT_TRUE(BuildPopupItems(s, 2, &failed).isEmpty());
    EXPECT_TRUE(failed);
    s.HasPropTab = true;
    s.PropGridType = 6005;
    EXPECT_EQ(popupLines(BuildPopupItems(s, 2)).last(), QStringLiteral("0 14 拷贝属性到选定主表内容"));
    s.PropGridType = 6021;
    EXPECT_EQ(popupLines(BuildPopupItems(s, 2)).last(), QStringLiteral("0 1044 执行此计划 sep"));
    s.PropGridType = 6003;
    EXPECT_EQ(popupLines(BuildPopupItems(s, 2)).last(), QStringLiteral("0 20 设置自定义排列顺序 sep"));

    EXPECT_EQ(popupLines(BuildPopupItems(s, 0)),
              (QStringList{"0 1035 增加分组", "0 1036 增加子分组", "0 1037 删除分组", "0 1038 重命名分组", "0 1041 分组上移 sep",
                           "0 1042 分组下移", "0 1034 查看权限设置 sep"}));
    EXPECT_EQ(popupLines(BuildPopupItems(s, 5)), (QStringList{"0 1145 选择插入", "0 1142 显示隐藏列"}));
    EXPECT_EQ(popupLines(BuildPopupItems(s, 7)), (QStringList{"0 1125 重命名文件", "0 23 设置为缺省照片 sep"}));
    EXPECT_EQ(popupLines(BuildPopupItems(s, 10)).last(), QStringLiteral("0 22 设置为缺省打印照片 sep"));
    for (long none : {3L, 4L, 11L, -1L, 12L}) EXPECT_TRUE(BuildPopupItems(s, none).isEmpty()) << none;
}

TEST(BrowserMenus, EnabledRule) {
    PopupState s;
    QList<PopupItem> group = BuildPopupItems(s, 0);
    ApplyPopupEnabled(group, false, 1, 0);
    EXPECT_EQ(popupLines(group), (QStringList{"0 1035 增加分组", "0 1036 增加子分组", "0 1037 删除分组", "0 1038 重命名分组",
                                              "0 1041 分组上移 sep off", "0 1042 分组下移", "0 1034 查看权限设置 sep"}));
    s.SoftID = 5;
    QList<PopupItem> main = BuildPopupItems(s, 1);
    ApplyPopupEnabled(main, false, 0, 1);
    for (const QString& l : popupLines(main)) {
        const bool kept = l.contains(QLatin1String(" 1142 ")) || l.contains(QLatin1String(" 1155 "));
        EXPECT_EQ(l.endsWith(QLatin1String(" off")), !kept) << l.toStdString();
    }
    // 1158 follows the property area in every mode.
    EXPECT_FALSE(PopupItemEnabled(1158, true, false, 0, 0));
    EXPECT_TRUE(PopupItemEnabled(1158, true, true, 1, 0));
    EXPECT_TRUE(PopupItemEnabled(1134, true, false, 0, 0));
    EXPECT_FALSE(PopupItemEnabled(1039, true, true, 1, 0));
    EXPECT_TRUE(PopupItemEnabled(1040, true, true, 0, 1));
}


class BrowserCmdTest : public BrowserTest {
protected:
    std::unique_ptr<QWidget> host;
    Browser* b = nullptr;

    Browser* Open(long soft = 5, bool view = false) {
        auto* d = MakeDocument(soft);
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        host.reset(d);
        b = d->browser;
        if (view) b->SetBrowState(1);
        d->show();
        return b;
    }
    void Select(const QString& id) {
        GridModel* g = b->PageGrid();
        const int col = g->ColIndex(QStringLiteral("ID"));
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, col) == id) g->SetRow(r);
    }
    QString LastText() { return MsgBoxSeam::Log().isEmpty() ? QString() : MsgBoxSeam::Log().last().text; }
    // The next card password typed into the input box; the box must hide what is typed.
    void CardPwd(const QString& typed) {
        Browser::RunModal() = [typed](QDialog* d) {
            auto* box = qobject_cast<dlgInput*>(d);
            if (!box) return int(QDialog::Rejected);
            EXPECT_EQ(box->windowTitle(), QStringLiteral("请输入密码"));
            EXPECT_EQ(box->txtEdit->echoMode(), QLineEdit::Password);
            EXPECT_TRUE(box->lblInput->text().startsWith(QStringLiteral("会员卡号:M1  会员姓名：张")));
            box->txtEdit->setText(typed);
            box->cmdOK_Click();
            return int(QDialog::Accepted);
        };
    }
    void TearDown() override {
        Browser::RunModal() = [](QDialog* d) { return d->exec(); };
        SetEntryWindowFactory({});
        if (host) host->close();
        host.reset();
        ShellSeam::SetDryRun(false);
        OnlyOperMe = 0;
        BrowserTest::TearDown();
    }
};
DB_ENGINES(BrowserCmdTest);

TEST_P(BrowserCmdTest, SplitChecksAmountAndScrapFlag) {
    Exec(QStringLiteral("Update EquipMent Set Amount=1 Where ID=1"));
    Exec(QStringLiteral("Update EquipMent Set Amount=3, DelFlag=1 Where ID=2"));
    Exec(QStringLiteral("Update EquipMent Set Amount=2, DelFlag=0 Where ID=7"));
    Open();
    const struct { const char* id; const char* text; } cases[] = {
        {"1", "资产拆分资产数量必须大于1"}, {"2", "已经报废资产不能再拆分"}};
    for (const auto& c : cases) {
        Select(QString::fromLatin1(c.id));
        MsgBoxSeam::ClearLog();
        b->WinCmdMsg(1855);
        EXPECT_TRUE(LastText().contains(QString::fromUtf8(c.text))) << c.id << LastText().toStdString();
        EXPECT_EQ(b->mlngCurID, long(Val(QString::fromLatin1(c.id))));
    }
    // A batch of two opens the split dialog on it; a confirmed split replaces it in the reloaded list.
    const auto saved = Browser::RunModal();
    QString shown;
    Browser::RunModal() = [&](QDialog* d) {
        auto* split = qobject_cast<dlgSplit*>(d);
        if (!split) return 0;
        shown = split->txtAmount->text();
        split->Button(QStringLiteral("Build"))->trigger();
        split->Button(QStringLiteral("OK"))->trigger();
        return 1;
    };
    Select(QStringLiteral("7"));
    b->WinCmdMsg(1855);
    Browser::RunModal() = saved;
    EXPECT_EQ(shown, QStringLiteral("2"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From EquipMent Where ID=7")).toInt(), 0);
    EXPECT_FALSE(Ids(b).contains(QStringLiteral("7")));
    const long top = Scalar(QStringLiteral("Select Max(ID) From EquipMent")).toInt();
    EXPECT_TRUE(Ids(b).contains(QString::number(top)));
}

TEST_P(BrowserCmdTest, ScrapSnapshotsOnlyAfterTheEntryWindowSaves) {
    SetEntryWindowFactory([] { return std::make_unique<FakeEntry>(); });
    Exec(QStringLiteral("Update EquipMent Set OriginValue=Null, Amount=4 Where ID=3"));
    Open();
    // No current row.
    b->PageGrid()->SetRow(0);
    MsgBoxSeam::ClearLog();
    b->WinCmdMsg(1151);
    EXPECT_EQ(LastText(), QStringLiteral("请选定要报废的资产设备！"));

    Select(QStringLiteral("3"));
    FakeEntry::answer = 2;
    FakeEntry::detail.clear();
    b->WinCmdMsg(1151);
    EXPECT_EQ(FakeEntry::gridType, 5010);
    // The scrap window shows which asset it scraps.
    EXPECT_TRUE(FakeEntry::detail.contains(QStringLiteral("A03"))) << FakeEntry::detail.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_BF")).toInt(), 0);

    FakeEntry::answer = 1;
    FakeEntry::setSql = QStringLiteral("Update EquipMent Set DelReason='老化' Where ID=3");
    b->WinCmdMsg(1151);
    FakeEntry::setSql = QStringLiteral("Update EquipMent Set DelReason='损坏' Where ID=3");
    b->WinCmdMsg(1151);
    FakeEntry::setSql.clear();
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_BF")).toInt(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("Select DelReason From Equip_BF Where ID=3 And ObjID=3")).toString(), QStringLiteral("损坏"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Code From Equip_BF Where ID=3")).toString(), QStringLiteral("A03"));
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("Select AmountEx From Equip_BF Where ID=3")).toDouble(), 0);
    // 已清理 ticked while the state read 完好: the list's row shows the card as scrapped.
    FakeEntry::setSql = QStringLiteral("Update EquipMent Set DelFlag=1, DelDate='2026-06-15', UseState='完好' Where ID=3");
    b->WinCmdMsg(1151);
    FakeEntry::setSql.clear();
    GridModel* g = b->PageGrid();
    ASSERT_GE(g->ColIndex(QStringLiteral("UseState")), 0);
    EXPECT_EQ(g->TextMatrix(g->Row(), g->ColIndex(QStringLiteral("ID"))), QStringLiteral("3"));
    EXPECT_EQ(g->TextMatrix(g->Row(), g->ColIndex(QStringLiteral("UseState"))), QStringLiteral("已报废"));

    // Without the delete right only the refusal shows.
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (5, 1081, 'AAXXXXXXXXXXXXX')"));
    RestrictToGroup4();
    Exec(QStringLiteral("Delete From Equip_BF"));
    FakeEntry::gridType = 0;
    b->WinCmdMsg(1151);
    EXPECT_EQ(FakeEntry::gridType, 0);
    EXPECT_EQ(LastText(), OperDeniedText());
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_BF")).toInt(), 0);
}

// 资产清理 reaching a customer list scraps nothing, above all not the asset that happens to share the
// customer's ID.
TEST_P(BrowserCmdTest, ScrapOutsideTheAssetListTouchesNoAsset) {
    SetEntryWindowFactory([] { return std::make_unique<FakeEntry>(); });
    Exec(QStringLiteral("Insert Into Pub_Customer (ID, GroupID, Code, Name) Values (3, 0, 'C3', '丙')"));
    Open(2);
    b->LoadData(QStringLiteral("1=1"), 0);
    Select(QStringLiteral("3"));
    FakeEntry::answer = 1;
    FakeEntry::gridType = 0;
    MsgBoxSeam::ClearLog();
    b->WinCmdMsg(1151);
    EXPECT_EQ(FakeEntry::gridType, 0) << "no scrap entry window over a customer";
    EXPECT_EQ(LastText(), QStringLiteral("请选定要报废的资产设备！"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_BF")).toInt(), 0);
    EXPECT_NE(Scalar(QStringLiteral("Select UseState From EquipMent Where ID=3")).toString(), QStringLiteral("已报废"));
}

// The main window's record commands in each module: what the module's own menu calls them, none for a
// command the module has not.
TEST_P(BrowserCmdTest, TheModuleNamesTheMainWindowsRecordCommands) {
    const struct {
        long soft;
        const char *add, *edit, *scrap;
    } cases[] = {{5, "新增资产", "资产变更", "资产清理"}, {2, "增加", "修改", ""}, {4, "增加", "修改", ""}, {7, "增加", "修改", ""}};
    for (const auto& c : cases) {
        Open(c.soft);
        auto* doc = static_cast<frmDocument*>(host.get());
        EXPECT_EQ(doc->CommandCaption(1134).value_or(QStringLiteral("?")), QString::fromUtf8(c.add)) << c.soft;
        EXPECT_EQ(doc->CommandCaption(1135).value_or(QStringLiteral("?")), QStringLiteral("复制增加")) << c.soft;
        EXPECT_EQ(doc->CommandCaption(1136).value_or(QStringLiteral("?")), QString::fromUtf8(c.edit)) << c.soft;
        EXPECT_EQ(doc->CommandCaption(1151).value_or(QStringLiteral("?")), QString::fromUtf8(c.scrap)) << c.soft;
        host->close();
        host.reset();
    }
}

TEST_P(BrowserCmdTest, SnapshotKeepsOtherAssetsRowsAndConvertsByType) {
    Exec(QStringLiteral("Update EquipMent Set Amount=Null, DelFlag=1, DelDate=Null Where ID=4"));
    // Another asset's scrap row holds ID 4; an older snapshot of asset 4 sits under another ID.
    Exec(QStringLiteral("Insert Into Equip_BF (ID, ObjID, Code) Values (4, 6, 'A06')"));
    Exec(QStringLiteral("Insert Into Equip_BF (ID, ObjID, Code) Values (9, 4, 'old')"));
    QString why;
    ASSERT_TRUE(SnapshotEquipBF(*gDbData, 4, false, &why)) << why.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("Select ObjID From Equip_BF Where ID=4")).toInt(), 6);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_BF Where ObjID=4")).toInt(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("Select Code From Equip_BF Where ObjID=4")).toString(), QStringLiteral("A04"));
    EXPECT_EQ(Scalar(QStringLiteral("Select ID From Equip_BF Where ObjID=4")).toInt(), 5);
    EXPECT_EQ(Scalar(QStringLiteral("Select DelFlag From Equip_BF Where ObjID=4")).toInt(), 1);
    EXPECT_TRUE(Scalar(QStringLiteral("Select DelDate From Equip_BF Where ObjID=4")).isNull());

    // keepExisting leaves a snapshot as it is; an asset without a register row writes nothing.
    Exec(QStringLiteral("Update EquipMent Set Code='X04' Where ID=4"));
    ASSERT_TRUE(SnapshotEquipBF(*gDbData, 4, true));
    EXPECT_EQ(Scalar(QStringLiteral("Select Code From Equip_BF Where ObjID=4")).toString(), QStringLiteral("A04"));
    EXPECT_FALSE(SnapshotEquipBF(*gDbData, 404, false, &why));
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_BF")).toInt(), 2);
}

TEST_P(BrowserCmdTest, EmailAddressesTheSelectionOrTheGroup) {
    Exec(QStringLiteral("Insert Into Pub_Customer (ID, GroupID, Code, Name, Email) Values (1, 0, 'C1', '甲', 'a@x.cn')"));
    Exec(QStringLiteral("Insert Into Pub_Customer (ID, GroupID, Code, Name, Email) Values (2, 0, 'C2', '乙', '')"));
    Exec(QStringLiteral("Insert Into Pub_Customer (ID, GroupID, Code, Name, Email) Values (3, 0, 'C3', '丙', 'c@x.cn')"));
    ShellSeam::SetDryRun(true);
    Open(2);
    b->LoadData(QStringLiteral("1=1"), 0);
    GridModel* g = b->PageGrid();
    ASSERT_GE(g->ColIndex(QStringLiteral("Email")), 0);
    const auto rowOf = [&](const char* id) {
        const int col = g->ColIndex(QStringLiteral("ID"));
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, col) == QLatin1String(id)) return r;
        return -1;
    };
    const struct { std::initializer_list<const char*> rows; const char* mail; } cases[] = {
        {{"3", "1"}, "mailto:c@x.cn;a@x.cn"}, {{"2", "3"}, "mailto:c@x.cn"}, {{"3", "2"}, "mailto:c@x.cn;"}};
    g->SetSelectionMode(gselListBox);
    for (const auto& c : cases) {
        for (int r = g->FixedRows(); r < g->Rows(); ++r) g->SetIsSelected(r, false);
        for (const char* id : c.rows) g->SetIsSelected(rowOf(id), true);
        ShellSeam::ClearLog();
        b->WinCmdMsg(1149);
        EXPECT_EQ(ShellSeam::Log(), QStringList{QStringLiteral("open ") + QString::fromLatin1(c.mail)});
    }
    for (int r = g->FixedRows(); r < g->Rows(); ++r) g->SetIsSelected(r, false);
    g->SetIsSelected(rowOf("2"), true);
    ShellSeam::ClearLog();
    MsgBoxSeam::ClearLog();
    b->WinCmdMsg(1149);
    EXPECT_TRUE(ShellSeam::Log().isEmpty());
    EXPECT_EQ(LastText(), QStringLiteral("在选定的用户中没有Email，请重新选择！"));

    // The group variant: every address of the chosen group.
    b->mCurGroupIndex = 0;
    b->mstrNodeIndexs.clear();
    b->WinCmdMsg(1080);
    EXPECT_EQ(ShellSeam::Log(), QStringList{QStringLiteral("open mailto:a@x.cn;c@x.cn")});

    // A list that keeps no addresses (staff) says so, and opens nothing.
    Open(7);
    b->LoadData(QStringLiteral("1=1"), 0);
    ASSERT_LT(b->PageGrid()->ColIndex(QStringLiteral("Email")), 0);
    ShellSeam::ClearLog();
    MsgBoxSeam::ClearLog();
    b->WinCmdMsg(1149);
    EXPECT_TRUE(ShellSeam::Log().isEmpty());
    EXPECT_EQ(LastText(), QStringLiteral("该列表没有Email栏目，无法发送Email！"));
}

TEST_P(BrowserCmdTest, CardLossNeedsThePasswordAndChangesTheFlag) {
    Exec(QStringLiteral("Insert Into Member (ID, GroupID, Code, Name, UseFlag, pwd) Values (1, 0, 'M1', '张', '可用', '123')"));
    Open(3);
    b->LoadData(QStringLiteral("1=1"), 0);
    Select(QStringLiteral("1"));
    MsgBoxSeam::ClearLog();
    CardPwd(QStringLiteral("999"));
    b->WinCmdMsg(20031);
    EXPECT_EQ(LastText(), QStringLiteral("密码错误，请重新输入！"));
    EXPECT_EQ(Scalar(QStringLiteral("Select UseFlag From Member Where ID=1")).toString(), QStringLiteral("可用"));
    // An empty entry does not open a card that has a password.
    CardPwd(QStringLiteral(""));
    b->WinCmdMsg(20031);
    EXPECT_EQ(Scalar(QStringLiteral("Select UseFlag From Member Where ID=1")).toString(), QStringLiteral("可用"));

    CardPwd(QStringLiteral("123"));
    b->WinCmdMsg(20031);
    EXPECT_EQ(Scalar(QStringLiteral("Select UseFlag From Member Where ID=1")).toString(), QStringLiteral("不可用"));
    GridModel* g = b->PageGrid();
    EXPECT_EQ(g->TextMatrix(g->Row(), g->ColIndex(QStringLiteral("UseFlag"))), QStringLiteral("不可用"));
    MsgBoxSeam::ClearLog();
    CardPwd(QStringLiteral("123"));
    b->WinCmdMsg(20031);
    EXPECT_EQ(LastText(), QStringLiteral("该卡已经挂失!"));
    CardPwd(QStringLiteral("123"));
    b->WinCmdMsg(20032);
    EXPECT_EQ(Scalar(QStringLiteral("Select UseFlag From Member Where ID=1")).toString(), QStringLiteral("可用"));
    CardPwd(QStringLiteral("123"));
    b->WinCmdMsg(20032);
    EXPECT_EQ(LastText(), QStringLiteral("该卡还未挂失!"));
}

// Reporting a card lost and changing it write the member record: without the list's edit right the
// refusal comes before the password box, and the card-change window does not open.
TEST_P(BrowserCmdTest, CardCommandsTestTheEditRightFirst) {
    SetEntryWindowFactory([] { return std::make_unique<FakeEntry>(); });
    Exec(QStringLiteral("Insert Into Member (ID, GroupID, Code, Name, UseFlag, pwd) Values (1, 0, 'M1', '张', '可用', '123')"));
    Open(3);
    b->LoadData(QStringLiteral("1=1"), 0);
    Select(QStringLiteral("1"));
    FakeEntry::answer = 2;
    FakeEntry::gridType = 0;
    FakeEntry::detail.clear();
    b->WinCmdMsg(20033);
    EXPECT_EQ(FakeEntry::gridType, 3008);
    EXPECT_TRUE(FakeEntry::detail.contains(QStringLiteral("M1"))) << FakeEntry::detail.toStdString();

    // 张三 may see the members but not change them.
    const long kind = b->mlngMsgID == 0 ? 1133 : b->mlngMsgID;
    const QVariant role = Scalar(QStringLiteral("Select ID From Sys_Roles Where Code='%1'").arg(kind));
    ASSERT_TRUE(role.isValid()) << kind;
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (5, %1, 'AXXXXXXXXXXXXXX')")
             .arg(role.toLongLong()));
    RestrictToGroup4();
    ASSERT_FALSE(IsOperDenied(kind, 1));
    MsgBoxSeam::ClearLog();
    FakeEntry::gridType = 0;
    for (long id : {20031L, 20032L, 20033L}) {
        MsgBoxSeam::Script({QStringLiteral("123")});
        b->WinCmdMsg(id);
        EXPECT_EQ(LastText(), OperDeniedText()) << id;
    }
    EXPECT_EQ(FakeEntry::gridType, 0);
    EXPECT_EQ(Scalar(QStringLiteral("Select UseFlag From Member Where ID=1")).toString(), QStringLiteral("可用"));
}

// The entry window used to store a card's password scrambled, which the clear comparison never matched:
// such a card opens with its password once, and keeps its hash from then on.
TEST_P(BrowserCmdTest, CardLossOpensAScrambledCardPasswordAndHashesIt) {
    ASSERT_TRUE(gDbData->ExecSQLParams(
        QStringLiteral("Insert Into Member (ID, GroupID, Code, Name, UseFlag, pwd) Values (1, 0, 'M1', '张', '可用', ?)"),
        {EncodePwd(QStringLiteral("123"))}));
    Open(3);
    b->LoadData(QStringLiteral("1=1"), 0);
    Select(QStringLiteral("1"));
    CardPwd(QStringLiteral("123"));
    b->WinCmdMsg(20031);
    EXPECT_EQ(Scalar(QStringLiteral("Select UseFlag From Member Where ID=1")).toString(), QStringLiteral("不可用"));
    EXPECT_TRUE(IsHashedPwd(Scalar(QStringLiteral("Select pwd From Member Where ID=1")).toString()));
    CardPwd(QStringLiteral("123"));
    b->WinCmdMsg(20032);
    EXPECT_EQ(Scalar(QStringLiteral("Select UseFlag From Member Where ID=1")).toString(), QStringLiteral("可用"));
}

// 批量修改 on the asset list is each card's own edit: cards A01 and A02 booked for February 2026 (200.00 each),
// then a value set on both goes through the change road (change rows, price and amount following, February
// kept when it is run again); a start, a clearing, a total and any field of a cleared card are refused with
// nothing of the selection written. The figures reconcile after every step.
TEST_P(BrowserCmdTest, ABatchEditOfCardsGoesByTheCardsRules) {
    Exec(QStringLiteral("Update EquipMent Set Amount=1, Price=12000, SumP=12000, OriginValue=12000, EndValue=0, JRate=0, "
                        "UseYears=5, ZJMethod='平均年限法', ZJType=1, DelFlag=0, SumZJVal=0, BeginDate=#2026-01-10#"));
    QString cond = QStringLiteral("ID In (1,2)");
    ASSERT_TRUE(EquipZJFOfMonth(db, 2026, 2, cond).ok);
    Open();
    b->LoadData(QStringLiteral("1=1"), 0);
    GridModel* g = b->PageGrid();
    g->SetSelectionMode(gselListBox);
    QString field, value;
    GridSeams::RunModal = [&](QDialog* d) {
        auto* box = static_cast<dlgInput*>(d);
        box->cmbField->setCurrentIndex(box->cmbField->findText(field + u'|', Qt::MatchStartsWith));
        box->cmbEdit->setEditText(value);
        box->cmdOK_Click();
        return 0;
    };
    const auto batch = [&](const char* f, const char* v, QList<QString> ids) {
        field = QString::fromLatin1(f);
        value = QString::fromUtf8(v);
        const int col = g->ColIndex(QStringLiteral("ID"));
        for (int r = g->FixedRows(); r < g->Rows(); ++r) g->SetIsSelected(r, ids.contains(g->TextMatrix(r, col)));
        ASSERT_GE(g->ColIndex(field), 0) << "the list shows no " << f;
        MsgBoxSeam::ClearLog();
        b->WinCmdMsg(-2);
    };
    const auto clean = [&] {
        QStringList lines;
        ASSERT_TRUE(ReconcileAssetFigures(lines));
        EXPECT_EQ(lines, QStringList());
    };
    // The depreciation list open beside the asset list shows what the edit stored.
    ASSERT_TRUE(OpenListDialog(1230, QStringLiteral("资产折旧")));
    std::unique_ptr<dlgCustomer> deprList;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<dlgCustomer*>(w); d && d->isVisible()) deprList.reset(d);
    ASSERT_TRUE(deprList);
    const auto deprListShows = [&](const char* col) {
        GridModel* dg = deprList->browser->PageGrid();
        for (int r = dg->FixedRows(); r < dg->Rows(); ++r)
            if (dg->TextMatrix(r, dg->ColIndex(QStringLiteral("ID"))) == QStringLiteral("1"))
                return Val(dg->TextMatrix(r, dg->ColIndex(QString::fromLatin1(col))));
        return -1.0;
    };
    ASSERT_DOUBLE_EQ(deprListShows("OriginValue"), 12000);
    batch("OriginValue", "99999", {QStringLiteral("1"), QStringLiteral("2")});
    EXPECT_DOUBLE_EQ(deprListShows("OriginValue"), 99999);
    deprList.reset();
    // Both cards are booked for February: each change counts from March, and the user is told so.
    for (const char* card : {"资产【A01 车床】原值：12000 → 99999。已计提至2026年2月", "资产【A02 铣床】原值：12000 → 99999"})
        EXPECT_TRUE(LastText().contains(QString::fromUtf8(card))) << LastText().toStdString();
    EXPECT_TRUE(LastText().contains(QStringLiteral("自2026年3月起按变更后的数值计提"))) << LastText().toStdString();
    const int row1 = [&] {
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, g->ColIndex(QStringLiteral("ID"))) == QStringLiteral("1")) return r;
        return -1;
    }();
    ASSERT_GE(row1, 0);
    EXPECT_DOUBLE_EQ(Val(g->TextMatrix(row1, g->ColIndex(QStringLiteral("SumP")))), 99999); // the list shows what was stored
    for (long id : {1, 2}) {
        SCOPED_TRACE(id);
        EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("Select OriginValue From EquipMent Where ID=%1").arg(id)).toDouble(), 99999);
        EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("Select SumP From EquipMent Where ID=%1").arg(id)).toDouble(), 99999);
        EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("Select Price From EquipMent Where ID=%1").arg(id)).toDouble(), 99999);
        EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_ZCBG Where ObjID=%1 And ChangeType='原值'").arg(id)).toLongLong(), 1);
    }
    clean();
    ASSERT_TRUE(EquipZJFOfMonth(db, 2026, 2, cond = QStringLiteral("ID In (1,2)")).ok);
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("Select CurMonthZJVal From Equip_ZJDetail Where ObjID=1 And ZJMonth=2")).toDouble(), 200);
    clean();

    Exec(QStringLiteral("Update EquipMent Set DelFlag=1, DelDate=#2026-02-20#, UseState='已报废' Where ID=3"));
    const struct {
        const char* field;
        const char* value;
        QList<QString> ids;
        const char* told;
    } refused[] = {
        {"BeginDate", "2025-01-10", {QStringLiteral("1")}, "已计提至2026年2月，启用日期不能修改"},
        {"Name", "新名称", {QStringLiteral("4"), QStringLiteral("3")}, "资产【A03 钻床】已清理，不能修改！"},
        {"SumZJVal", "0", {QStringLiteral("1")}, "资产【A01 车床】已计提折旧，累计折旧由资产计提记入，不能修改！"},
        // An empty value is no 0, and a value below what the card booked would leave it worth less than nothing.
        {"OriginValue", "", {QStringLiteral("1")}, "资产【A01 车床】原值不能为空"},
        {"OriginValue", "100", {QStringLiteral("2")}, "资产【A02 铣床】原值【100】减去累计折旧【200】后净值为【-100】，低于残值【0】，不能保存！"},
        {"DelFlag", "1", {QStringLiteral("4")}, "资产的清理请用资产清理办理，不能批量修改！"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.field);
        const QString before = CStr(Scalar(QStringLiteral("Select Count(*) From EquipMent Where Name='新名称' Or DelFlag<>0 Or "
                                                          "SumZJVal=0 Or BeginDate<#2026-01-01# Or OriginValue<1000")));
        batch(r.field, r.value, r.ids);
        EXPECT_TRUE(LastText().contains(QString::fromUtf8(r.told))) << LastText().toStdString();
        EXPECT_EQ(CStr(Scalar(QStringLiteral("Select Count(*) From EquipMent Where Name='新名称' Or DelFlag<>0 Or SumZJVal=0 Or "
                                             "BeginDate<#2026-01-01# Or OriginValue<1000"))),
                  before);
        clean();
    }

    // The residual follows the value by its rate, and the rate the residual, as on the card.
    Exec(QStringLiteral("Update EquipMent Set JRate=5, EndValue=600 Where ID=7"));
    const struct {
        const char* field;
        const char* value;
        double residual, rate;
    } follows[] = {{"OriginValue", "15000", 750, 5}, {"JRate", "10", 1500, 10}, {"EndValue", "3000", 3000, 20}};
    for (const auto& f : follows) {
        SCOPED_TRACE(f.field);
        batch(f.field, f.value, {QStringLiteral("7")});
        EXPECT_EQ(LastText(), QString());
        EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("Select EndValue From EquipMent Where ID=7")).toDouble(), f.residual);
        EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("Select JRate From EquipMent Where ID=7")).toDouble(), f.rate);
        clean();
    }
    // Each edit reloads the list the user was looking at, not the tree's group: card 4 (outside it) stays
    // to be chosen, and the edit goes to it, not to the current row.
    EXPECT_EQ(Ids(b).size(), 7);
    const double card1 = Scalar(QStringLiteral("Select OriginValue From EquipMent Where ID=1")).toDouble();
    batch("OriginValue", "15000", {QStringLiteral("4")});
    EXPECT_EQ(LastText(), QString());
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("Select OriginValue From EquipMent Where ID=4")).toDouble(), 15000);
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("Select OriginValue From EquipMent Where ID=1")).toDouble(), card1);
    clean();
    GridSeams::RunModal = [](QDialog* d) { return d->exec(); };
}

// Every value the card window refuses, 批量修改 refuses too, naming the card and the field, and stores nothing:
// a text for a number (once stored as 0), a number out of range, a date the calendar lacks (once stored as
// that text), a name longer than the card takes, a required field emptied, and the card's value rules.
TEST_P(BrowserCmdTest, ABatchEditRefusesEveryValueTheCardRefuses) {
    Exec(QStringLiteral("Update EquipMent Set Amount=1, Price=12000, SumP=12000, OriginValue=12000, EndValue=0, JRate=0, "
                        "UseYears=5, ZJMethod='平均年限法', ZJType=1, BeginDate=#2026-01-10#"));
    Open();
    b->LoadData(QStringLiteral("1=1"), 0);
    const auto card = [&] {
        QStringList now;
        for (const char* f : {"Name", "OriginValue", "UseYears", "Amount"})
            now << CStr(Scalar(QStringLiteral("Select ") + QString::fromLatin1(f) + QStringLiteral(" From EquipMent Where ID=1")));
        now << CDate(Scalar(QStringLiteral("Select BeginDate From EquipMent Where ID=1"))).toString(Qt::ISODate)
            << CStr(Scalar(QStringLiteral("Select Count(*) From Equip_ZCBG")));
        return now.join(u'|');
    };
    const QString was = card();
    const struct {
        const char* field;
        QString value;
        const char* told;
    } refused[] = {
        {"OriginValue", QStringLiteral("abc"), "【原值】只能输入数字"},
        {"OriginValue", QStringLiteral("1e20"), "【原值】只能输入数字"},
        {"OriginValue", QStringLiteral("100000000000000000000"), "【原值】的值“100000000000000000000”超出范围"},
        {"UseYears", QStringLiteral("-1"), "使用年限不能为负数"},
        {"Amount", QStringLiteral("0"), "数量不能为 0"},
        {"BeginDate", QStringLiteral("2026-02-30"), "【启用日期】日期【2026-02-30】无效"},
        {"BeginDate", QStringLiteral("1899-12-31"), "启用日期【1899-12-31】不在 1900-01-01 至 2099-12-31 之间"},
        {"Name", QString(2000, QChar(0x957F)), "【资产名称】最多 100 个字符，现在有 2000 个"},
        {"Name", QString(), "资产名称不能为空"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.field + (u' ' + r.value.left(20)).toStdString());
        BatchEditCard(b, r.field, r.value, QStringLiteral("1"));
        EXPECT_TRUE(LastText().startsWith(QStringLiteral("资产【A01 车床】"))) << LastText().toStdString();
        EXPECT_TRUE(LastText().contains(QString::fromUtf8(r.told))) << LastText().toStdString();
        EXPECT_EQ(card(), was);
        QStringList lines;
        ASSERT_TRUE(ReconcileAssetFigures(lines));
        EXPECT_EQ(lines, QStringList());
    }
    // What the card takes goes through.
    BatchEditCard(b, "BeginDate", QStringLiteral("2026-02-28"), QStringLiteral("1"));
    EXPECT_EQ(LastText(), QString());
    EXPECT_EQ(CDate(Scalar(QStringLiteral("Select BeginDate From EquipMent Where ID=1"))).date(), QDate(2026, 2, 28));
}

// Under a flow a card's 批量修改 is refused wherever its window refuses the save, in the window's words: one
// waiting in its flow (for everyone), one concluded however it was (without the audit right) or another user's; the user's own
// card not yet submitted takes the value.
TEST_P(BrowserCmdTest, ABatchEditOfACardGoesByItsFlowAndTheAuditRight) {
    Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm) Values (9, '资产审批', 0, 5101, '[所有人]')"));
    Exec(QStringLiteral("Update EquipMent Set Amount=1, Price=12000, SumP=12000, OriginValue=12000, EndValue=0, JRate=0, "
                        "UseYears=5, ZJMethod='平均年限法', ZJType=1, BeginDate=#2026-01-10#, BillMan='Admin'"));
    const struct {
        const char* id;
        const char* status;
        const char* result;
        const char* maker;
        const char* told; // nullptr: the value is taken
    } cases[] = {
        {"1", "等待办理", "提交", "Admin", "车床已提交审核，不能修改或删除！"},
        {"2", "办理审结", "通过", "Admin", "铣床已办理审结，没有审核权限不能修改或删除！"},
        // Concluded as an import concludes it: no decision, no maker.
        {"5", "办理审结", "", "", "已办理审结，没有审核权限不能修改或删除！"},
        {"3", "未提交/未通过", "", "张三", "该单据由[张三]制作，只有具有审核权限能够修改其他人的信息"},
        {"4", "未提交/未通过", "", "Admin", nullptr},
        {"6", "", "", "Admin", nullptr},
    };
    for (const auto& c : cases)
        Exec(QStringLiteral("Update EquipMent Set AuthStatus='%1', AuthResult='%2', BillMan='%3' Where ID=%4")
                 .arg(QString::fromUtf8(c.status), QString::fromUtf8(c.result), QString::fromUtf8(c.maker), QString::fromLatin1(c.id)));
    Open();
    OnlyOperMe = 1; // another user's card is kept from users without the audit right
    b->LoadData(QStringLiteral("1=1"), 0);
    // The list's 修改 and 执行 rights, not its 审核.
    clsPerm p;
    p.UserID = PermUserID;
    p.MsgID = 1133;
    p.PermString = QStringLiteral("AAAAXA");
    PermDict.insert(p.Key(), p);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const QString id = QString::fromLatin1(c.id);
        BatchEditCard(b, "OriginValue", QStringLiteral("13000"), id);
        const double value = Scalar(QStringLiteral("Select OriginValue From EquipMent Where ID=") + id).toDouble();
        const long changes = long(Scalar(QStringLiteral("Select Count(*) From Equip_ZCBG Where ObjID=") + id).toDouble());
        if (c.told) {
            EXPECT_TRUE(LastText().contains(QString::fromUtf8(c.told))) << LastText().toStdString();
            EXPECT_DOUBLE_EQ(value, 12000);
            EXPECT_EQ(changes, 0);
        } else {
            EXPECT_EQ(LastText(), QString());
            EXPECT_DOUBLE_EQ(value, 13000);
            EXPECT_EQ(changes, 1);
        }
    }
}

// A stored card value no card window would take, whichever road stored it, is named by the field's caption and
// the card's own words; a card whose net value is below its residual, by its net value.
TEST_P(BrowserCmdTest, ReconcileNamesACardValueTheCardWouldRefuse) {
    Exec(QStringLiteral("Update EquipMent Set Amount=1, Price=12000, OriginValue=12000, EndValue=0, UseYears=5"));
    QStringList lines;
    ASSERT_TRUE(ReconcileAssetFigures(lines));
    ASSERT_EQ(lines, QStringList());
    struct Case {
        QString tamper;
        const char* named;
    };
    QList<Case> cases{
        {QStringLiteral("Update EquipMent Set OriginValue=100000000000000000000 Where ID=1"),
         "card value\tA01\t原值\t【原值】的值“100000000000000000000”超出范围"},
        {QStringLiteral("Update EquipMent Set Name='%1' Where ID=1").arg(QString(2000, QChar(0x957F))),
         "card value\tA01\t资产名称\t【资产名称】最多 100 个字符，现在有 2000 个"},
        {QStringLiteral("Update EquipMent Set UseYears=-1 Where ID=1"), "card value\tA01\t使用年限\t使用年限不能为负数！"},
        {QStringLiteral("Update EquipMent Set EndValue=OriginValue+1 Where ID=1"), "card value\tA01\t残值\t残值不能大于原值！"},
        // Worth less than nothing, or than its residual, after what it booked: the rest of its life would book back.
        {QStringLiteral("Update EquipMent Set OriginValue=0, SumZJVal=5611.29 Where ID=1"), "net value below residual\tA01\tnet -5611.29\tresidual 0"},
        {QStringLiteral("Update EquipMent Set SumZJVal=11900, EndValue=600 Where ID=1"), "net value below residual\tA01\tnet 100\tresidual 600"},
    };
    // Only a file keeps a date column's text that is no date.
    if (!Pg())
        cases.append({QStringLiteral("Update EquipMent Set BeginDate='2026-02-30' Where ID=1"),
                      "card value\tA01\t启用日期\t【启用日期】日期【2026-02-30】无效"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        DbTransaction tx(&db);
        Exec(c.tamper);
        lines.clear();
        ASSERT_TRUE(ReconcileAssetFigures(lines));
        EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [&](const QString& l) { return l.startsWith(QString::fromUtf8(c.named)); }))
            << lines.join(u'\n').toStdString();
        tx.Rollback();
    }
}

TEST_P(BrowserCmdTest, RefusalsShowTheirTexts) {
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (5, 1081, 'AAXXXXXXXXXXXXX')"));
    Open();
    RestrictToGroup4();
    const QString hint = QStringLiteral("\n\n管理员可以 单击 【文件】再选择【用户设置】进行操作授权！");
    const QString caption = host->windowTitle();
    MsgBoxSeam::ClearLog();
    b->WinCmdMsg(-2);
    EXPECT_EQ(LastText(), QStringLiteral("用户张三需要有") + caption + QStringLiteral("操作【执行】权限,才能批量修改数据！") + hint);
    b->WinCmdMsg(1076);
    EXPECT_EQ(LastText(), QStringLiteral("用户张三需要有") + caption + QStringLiteral("操作【执行】权限,才能批量导入数据！") + hint);
    b->WinCmdMsg(1037);
    EXPECT_EQ(LastText(), QStringLiteral("您没有权限执行此项操作，只有管理员才有此权限！管理员可以 单击 【文件】再选择【用户设置】进行操作授权！"));
    b->WinCmdMsg(1034);
    EXPECT_EQ(LastText(), QStringLiteral("用户张三没有对该操作的权限，请联系管理员为您开通权限！") + hint);
    b->tbrTop_ButtonClick(1, Browser::Button(b->tbrTop[1], QStringLiteral("Design")));
    EXPECT_EQ(LastText(), QStringLiteral("您没有权限执行此项操作，需要获得相应的操作执行权限！"));

    // The mass jobs and the toolbar's 删空 test their rights first; nothing changes.
    Exec(QStringLiteral("Update EquipMent Set Name='' Where ID=6"));
    for (long id : {1092L, 3L, 1467L, 1468L, 1829L, 1515L}) {
        MsgBoxSeam::ClearLog();
        b->WinCmdMsg(id);
        EXPECT_EQ(LastText(), OperDeniedText()) << id;
    }
    EXPECT_TRUE(Scalar(QStringLiteral("Select SName From EquipMent Where ID=6")).toString().isEmpty());
    MsgBoxSeam::ClearLog();
    b->tbrTop_ButtonClick(1, Browser::Button(b->tbrTop[1], QStringLiteral("DelNull")));
    EXPECT_EQ(LastText(), OperDeniedText());
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From EquipMent Where ID=6")).toInt(), 1);
}

// 设计 of the list and of a property tab open the layout designer on their layout and module.
TEST_P(BrowserCmdTest, DesignOpensTheLayoutDesigner) {
    Open();
    QList<std::pair<long, QString>> opened;
    dlgDBStyle::RunModal() = [&](QDialog* d) {
        auto* w = qobject_cast<dlgDBStyle*>(d);
        if (w) opened.append({w->GetSelObj(), w->cmbType->currentText()});
        return 0;
    };
    MsgBoxSeam::ClearLog();
    b->tbrTop_ButtonClick(1, Browser::Button(b->tbrTop[1], QStringLiteral("Design")));
    dlgDBStyle::RunModal() = [](QDialog* d) { return d->exec(); };
    ASSERT_EQ(opened.size(), 1) << LastText().toStdString();
    EXPECT_EQ(opened[0].first, 5101);
    EXPECT_EQ(opened[0].second, QStringLiteral("资产管理"));
}

// A child row deleted from a list recomputes its parent's derived columns, as a save does.
TEST_P(BrowserCmdTest, DeletingChildRowsRecomputesTheParent) {
    Exec(QStringLiteral("Insert Into Equip_WX (ID, ObjID, Code, WXDate) Values (1, 3, 'W1', #2024-05-01#)"));
    Exec(QStringLiteral("Insert Into Equip_WX (ID, ObjID, Code, WXDate) Values (2, 3, 'W2', #2024-06-01#)"));
    Exec(QStringLiteral("Update EquipMent Set EditDate=#2024-06-01# Where ID=3"));
    Open();
    b->mstrTableName = QStringLiteral("Equip_WX");
    GridModel* g = b->PageGrid();
    g->SetRows(g->FixedRows() + 1);
    g->SetTextMatrix(g->FixedRows(), g->ColIndex(QStringLiteral("ID")), QStringLiteral("2"));
    g->SetRow(g->FixedRows());
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    b->WinCmdMsg(1137);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_WX")).toInt(), 1);
    EXPECT_EQ(CDate(Scalar(QStringLiteral("Select EditDate From EquipMent Where ID=3"))).date(), QDate(2024, 5, 1));
}

// A tab's line has no code of its own: its deletion is logged under its table and ID, not an empty code.
TEST_P(BrowserCmdTest, ATabLinesDeletionIsLoggedByItsTableAndID) {
    Exec(QStringLiteral("Insert Into HTB (ID, Code, Name) Values (3, 'HT003', '乙')"));
    Exec(QStringLiteral("Insert Into HT_SFB (ID, ObjID, SSMoney) Values (7, 3, 85)"));
    Open(4);
    Select(QStringLiteral("3"));
    int at = -1;
    for (int i = 0; i < b->TabPropEx->count(); ++i)
        if (b->TabPropEx->tabText(i) == QStringLiteral("收款记录")) at = i;
    ASSERT_GE(at, 0);
    b->TabPropEx->setCurrentIndex(at);
    GridModel* pg = b->grdProp->grid();
    ASSERT_GT(pg->Rows(), pg->FixedRows());
    pg->SetRow(pg->FixedRows());
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    b->WinCmdMsg(1126);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From HT_SFB")).toInt(), 0) << LastText().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("Select BillCode From Sys_Log Where Operation='删除'")).toString(), QStringLiteral("HT_SFB:7"));
}

// A record deleted from its list takes the rows of its own tabs along, so the next record that gets its
// ID starts empty; tabs that list other documents' lines or vouchers keep theirs.
TEST_P(BrowserCmdTest, DeletingARecordTakesItsOwnTabRows) {
    Exec(QStringLiteral("Insert Into HTB (ID, Code, Name) Values (2, 'HT002', '甲')"));
    Exec(QStringLiteral("Insert Into HTB (ID, Code, Name) Values (3, 'HT003', '乙')"));
    for (int i = 1; i <= 3; ++i)
        Exec(QStringLiteral("Insert Into HT_SFB (ID, ObjID, SSMoney) Values (%1, 3, 85)").arg(i));
    Exec(QStringLiteral("Insert Into HT_SFB (ID, ObjID, SSMoney) Values (4, 2, 10)"));
    Exec(QStringLiteral("Insert Into HT_FPGL (ID, ObjID, FPCode) Values (1, 3, 'F1')"));
    Exec(QStringLiteral("Insert Into HT_COST (ID, ObjID) Values (1, 3)"));
    Open(4);
    Select(QStringLiteral("3"));
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    b->WinCmdMsg(1137);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From HTB Where ID=3")).toInt(), 0) << LastText().toStdString();
    for (const char* t : {"HT_SFB", "HT_FPGL", "HT_COST"})
        EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From %1 Where ObjID=3").arg(QLatin1String(t))).toInt(), 0) << t;
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From HT_SFB Where ObjID=2")).toInt(), 1);
    QStringList lines;
    EXPECT_TRUE(ReconcileRecordTabRows(lines));
    EXPECT_EQ(lines, QStringList());
    // The next contract takes the freed ID and starts without rows.
    EXPECT_EQ(GetMaxID(gDbData.get(), QStringLiteral("HTB")), 3);
    Exec(QStringLiteral("Insert Into HTB (ID, Code, Name) Values (3, 'HT20260001', '丁')"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From HT_SFB Where ObjID=3")).toInt(), 0);
    // A row an earlier version left behind is named, and no new contract takes the ID it names.
    Exec(QStringLiteral("Insert Into HT_FPGL (ID, ObjID, FPCode) Values (9, 8, 'F9')"));
    EXPECT_TRUE(ReconcileRecordTabRows(lines));
    EXPECT_EQ(lines, QStringList{QStringLiteral("HT_FPGL\t9\tno record")});
    EXPECT_EQ(GetMaxID(gDbData.get(), QStringLiteral("HTB")), 9);
    host.reset();

    // An asset: its repairs go, the document lines that name it stay with their documents.
    Open();
    const QString asset = Ids(b).value(0);
    Exec(QStringLiteral("Insert Into Equip_WX (ID, ObjID, Code) Values (1, %1, 'W1')").arg(asset));
    Exec(QStringLiteral("Insert Into Equip_IOD (ID, PID, ObjID) Values (1, 9, %1)").arg(asset));
    Select(asset);
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    b->WinCmdMsg(1137);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From EquipMent Where ID=") + asset).toInt(), 0) << LastText().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_WX")).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_IOD")).toInt(), 1);
    host.reset();

    // A vendor: its ratings go with it; one that a purchase voucher names is not deleted at all.
    Exec(QStringLiteral("Insert Into Pub_Vender (ID, Code, Name) Values (7, 'V7', '丙厂')"));
    Exec(QStringLiteral("Insert Into Pub_Vender (ID, Code, Name) Values (8, 'V8', '丁厂')"));
    Exec(QStringLiteral("Insert Into VEN_GRADE (ID, ObjID) Values (1, 7)"));
    Exec(QStringLiteral("Insert Into VEN_GRADE (ID, ObjID) Values (2, 8)"));
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, ObjID, OrderType, Code) Values (1, 8, 31, 'CG1')"));
    Open(1);
    Select(QStringLiteral("7"));
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    b->WinCmdMsg(1137);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Pub_Vender Where ID=7")).toInt(), 0) << LastText().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From VEN_GRADE Where ObjID=7")).toInt(), 0);
    Select(QStringLiteral("8"));
    b->WinCmdMsg(1137);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Pub_Vender Where ID=8")).toInt(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From VEN_GRADE Where ObjID=8")).toInt(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From JXC_IOCK")).toInt(), 1);
}

// Vouchers an earlier version left behind when it deleted their partner: the next partner of the list never
// takes that ID, so its voucher tab starts empty, whichever road makes it (the list's new row here; the entry
// window and the import take the same guard).
TEST_P(BrowserCmdTest, ANewPartnerNeverShowsADeletedOnesVouchers) {
    struct Case {
        long soft;
        const char* table;
        const char* partner; // the voucher's partner name column
        long orderType;
        const char* tab;
    };
    const Case cases[] = {{1, "Pub_Vender", "Vender", 31, "采购入库单"}, {2, "Pub_Customer", "Customer", 48, "销售出库单"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        const QString table = QString::fromLatin1(c.table);
        const long kept = Scalar(QStringLiteral("Select Max(ID) From ") + table).toInt() + 1;
        Exec(QStringLiteral("Insert Into JXC_IOCK (ID, ObjID, OrderType, Code, CustomerCode, %1) Values (%2, %3, %4, 'D%2', 'P%3', '旧')")
                 .arg(QLatin1String(c.partner))
                 .arg(c.orderType)
                 .arg(kept)
                 .arg(c.orderType));
        Open(c.soft);
        b->LoadData(QStringLiteral("1=1"), 0);
        ASSERT_EQ(Scalar(QStringLiteral("Select Count(*) From JXC_IOCK Where ObjID=%1 And OrderType=%2").arg(kept).arg(c.orderType)).toInt(), 1);

        // Insert in the list adds a row, as 增加 does through the entry window.
        b->grdPage_KeyDown(45, 0);
        const long made = b->mlngCurID;
        EXPECT_GT(made, kept);
        EXPECT_GT(GetMaxID(gDbData.get(), table), made);
        // The new partner's voucher tab lists nothing.
        Select(QString::number(made));
        int tab = -1;
        for (int i = 0; i < b->TabPropEx->count(); ++i)
            if (b->TabPropEx->tabText(i) == QString::fromUtf8(c.tab)) tab = i;
        ASSERT_GE(tab, 0);
        b->TabPropEx->setCurrentIndex(tab);
        GridModel* p = b->grdProp->grid();
        EXPECT_EQ(p->Rows() - p->FixedRows(), 0);
        host.reset();
    }
}

// A customer that vouchers name stays, whichever road deletes (the list's 删除 button, 删除名称为空的记录):
// the user is told which vouchers name it and nothing is asked or deleted. Every voucher stores its
// partner's ID whoever chose the partner, and a new customer takes neither a stored voucher's ID nor its code.
TEST_P(BrowserCmdTest, ACustomerThatVouchersNameIsNotDeleted) {
    DBVer = 15;
    Exec(QStringLiteral("Insert Into Pub_Customer (ID, GroupID, Code, Name) Values (21, 0, 'KH20260001', '客户甲')"));
    Exec(QStringLiteral("Insert Into Pub_Customer (ID, GroupID, Code, Name) Values (22, 0, 'KH20260002', '客户乙')"));
    Exec(QStringLiteral("Insert Into Pub_Customer (ID, GroupID, Code, Name) Values (23, 0, 'KH20260003', '')"));
    // As the header picker leaves the record: the partner's code and name, no owning record.
    auto store = [&](long kind, const char* code, double money, const char* partnerCode, const char* partner, long skType) {
        clsOrder o;
        o.SetOrderType(kind);
        o.Code = QString::fromUtf8(code);
        o.BillDate = QStringLiteral("2026-12-01");
        o.InOutType = kind == 41 ? -1 : 0;
        o.TotalPrice = money;
        o.SKType = skType;
        o.OrderCaption = kind == 41 ? QStringLiteral("销售出库单") : QStringLiteral("销售收款单");
        o.CustomerCode = QString::fromUtf8(partnerCode);
        o.Customer = QString::fromUtf8(partner);
        ASSERT_EQ(o.ObjID, 0);
        ASSERT_TRUE(AddOrder(o));
        UpdateCrmInfoByOrder(o);
    };
    store(41, "XS2026120101", 23.40, "KH20260002", "客户乙", 0);
    store(81, "SK2026120101", 50, "KH20260002", "客户乙", 1);
    store(41, "XS2026120102", 11.70, "KH20260003", "", 0);
    EXPECT_EQ(Scalar(QStringLiteral("Select ObjID From JXC_IOCK Where Code='XS2026120101'")).toInt(), 22);
    EXPECT_EQ(Scalar(QStringLiteral("Select ObjID From JXC_SFB Where Code='SK2026120101'")).toInt(), 22);
    EXPECT_EQ(Scalar(QStringLiteral("Select ObjID From JXC_IOCK Where Code='XS2026120102'")).toInt(), 23);
    // The vouchers here have no goods lines: the partners' own checks.
    auto reconciled = [&](const char* at) {
        QStringList lines;
        EXPECT_TRUE(ReconcilePartnerTotals(lines) && ReconcilePartnerNames(lines) && ReconcileRecordTabRows(lines)) << at;
        EXPECT_EQ(lines.join(u'\n').toStdString(), "") << at;
    };
    reconciled("saved");

    Open(2);
    b->LoadData(QStringLiteral("1=1"), 0);
    QAction* del = nullptr;
    int bar = -1;
    for (int i = 0; i < int(b->tbrTop.size()) && !del; ++i)
        for (QAction* a : b->tbrTop[i]->actions())
            if (a->objectName().compare(QLatin1String("Delete"), Qt::CaseInsensitive) == 0 && a->isVisible()) {
                del = a;
                bar = i;
            }
    ASSERT_TRUE(del);
    QWidget* button = b->tbrTop[bar]->widgetForAction(del);
    ASSERT_TRUE(button);
    // A click on the toolbar's 删除 as the mouse gives it.
    auto click = [&] {
        const QPointF at = QRectF(button->rect()).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(button, &release);
    };
    Select(QStringLiteral("22"));
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    click();
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1) << LastText().toStdString();
    EXPECT_TRUE(LastText().startsWith(QStringLiteral("客户[KH20260002 客户乙]已有单据，不能删除"))) << LastText().toStdString();
    EXPECT_TRUE(LastText().contains(QStringLiteral("销售出库单 XS2026120101")) && LastText().contains(QStringLiteral("销售收款单 SK2026120101")))
        << LastText().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Pub_Customer Where ID=22")).toInt(), 1);
    EXPECT_TRUE(Ids(b).contains(QStringLiteral("22")));
    reconciled("refused");

    // 删除名称为空的记录 keeps the nameless customer its voucher names.
    MsgBoxSeam::ClearLog();
    b->WinCmdMsg(1138);
    EXPECT_TRUE(LastText().startsWith(QStringLiteral("客户[KH20260003]已有单据，不能删除"))) << LastText().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Pub_Customer Where ID=23")).toInt(), 1);

    // A customer nothing names goes, after the question.
    Select(QStringLiteral("21"));
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    click();
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Pub_Customer Where ID=21")).toInt(), 0) << LastText().toStdString();
    reconciled("deleted");

    // Vouchers an earlier version left naming a deleted customer: the next customer takes neither its ID
    // nor its code, and the check names them.
    // The code the count of customers would give next.
    const QString taken = QStringLiteral("KH%1%2")
                              .arg(Today().year())
                              .arg(Scalar(QStringLiteral("Select Count(*) From Pub_Customer")).toInt() + 1, 4, 10, QLatin1Char('0'));
    Exec(QStringLiteral("Insert Into JXC_SFB (ID, ObjID, OrderType, Code, CustomerCode, Customer, TotalPrice) "
                        "Values (90, 30, 81, 'SK-OLD', '%1', '客户丁', 5)").arg(taken));
    QStringList lines;
    EXPECT_TRUE(ReconcilePartnerNames(lines));
    EXPECT_TRUE(lines.contains(QStringLiteral("partner gone\tJXC_SFB\tSK-OLD\t") + taken + QStringLiteral("\t客户丁")))
        << lines.join(u'\n').toStdString();
    b->grdPage_KeyDown(45, 0);
    EXPECT_GT(b->mlngCurID, 30);
    // The entry window numbers a new customer by its layout (KH, yyyy0000): past the code the voucher keeps.
    QString day = Today().toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_NE(GetOrderCodeEx(0, QStringLiteral("Pub_Customer"), QStringLiteral("Code"), QStringLiteral("KH"),
                             QStringLiteral("yyyy0000"), day, QString()),
              taken);
    DBVer = 0;
}

TEST_P(BrowserCmdTest, ViewModeMenusAndPropertyArea) {
    Open(5, true);
    const QList<PopupItem> items = b->PopupMenuItems(1);
    ASSERT_FALSE(items.isEmpty());
    for (const PopupItem& i : items)
        EXPECT_EQ(i.Enabled, i.Id == 1142 || i.Id == 1155 || (i.Id == 1158 && b->mbShowProp)) << i.Id;
    // Choosing an item of the menu shown runs its command.
    b->ShowPopupMenu(1);
    ASSERT_TRUE(b->LastPopup());
    const long before = b->mlngElcState;
    for (QAction* a : b->LastPopup()->actions())
        if (a->data().toLongLong() == 1158) a->trigger();
    EXPECT_EQ(b->mlngElcState, before == 1 ? 0 : 1);
    b->WinCmdMsg(1158);
    EXPECT_EQ(b->mlngElcState, before);
}


TEST_P(ProbeBrowserTest, PopupMenusAndCommandActions) {
    EXPECT_EQ(Run({"popup", "--view", "5", "0"}),
              (QStringList{"0\t1035\t增加分组\t0\t1", "0\t1036\t增加子分组\t0\t1", "0\t1037\t删除分组\t0\t1",
                           "0\t1038\t重命名分组\t0\t1", "0\t1041\t分组上移\t1\t0", "0\t1042\t分组下移\t0\t1",
                           "0\t1034\t查看权限设置\t1\t1"}));
    const QStringList assets = Run({"popup", "5", "1"});
    const int holder = int(assets.indexOf(QStringLiteral("0\t1139\t检查数据\t0\t1")));
    ASSERT_GE(holder, 0);
    EXPECT_EQ(assets.value(holder + 1), QStringLiteral("1\t1152\t编码相同\t0\t1"));
    EXPECT_TRUE(Run({"popup", "5", "4"}).isEmpty());

    // Commands and toolbar buttons reach the window; the approval mark shows in the caption.
    const QStringList lines = Run({"browse", "--approve", "5", "click=0", "button=Find", "cmd=1158"});
    EXPECT_EQ(lines.value(0), QStringLiteral("caption=固定资产管理[审批]"));
    EXPECT_EQ(lines.value(4), QStringLiteral("label=当前页[1]共[1]页：共[7]条记录"));
}

} // namespace

namespace {

QStringList impGroups(const dlgImpData* d) {
    QStringList out;
    for (int i = 0; i < d->cmbGroup->count(); ++i) out << d->cmbGroup->itemData(i).toString();
    return out;
}

void closeImpWindow() {
    while (dlgImpData* d = OpenImpDataWindow()) d->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// 导入 opens the import window for the list's records once the right test passes; the group list shows
// the groups the user may see.
TEST_P(BrowserCmdTest, ImportOpensTheWindowForTheList) {
    Open();
    b->WinCmdMsg(1076);
    dlgImpData* d = OpenImpDataWindow();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("导入记录[") + host->windowTitle() + QStringLiteral("]"));
    EXPECT_EQ(d->ImpType(), 0);
    EXPECT_EQ(d->Table(), b->GetTableName());
    EXPECT_EQ(d->GridType(), b->GetGridTye());
    EXPECT_EQ(d->OpenerGrid(), b->PageGrid());
    EXPECT_TRUE(d->Preview.FieldList.startsWith(QStringLiteral("无||")));
    EXPECT_FALSE(d->Preview.KeyOfCaption(QStringLiteral("资产名称")).isEmpty() &&
                 d->Preview.KeyOfCaption(QStringLiteral("名称")).isEmpty());
    EXPECT_TRUE(d->cmbGroup->isVisible());
    const QStringList all = impGroups(d);
    EXPECT_TRUE(all.contains(QStringLiteral("7")) && all.contains(QStringLiteral("4"))) << all.join(u',').toStdString();
    closeImpWindow();

    // A user who sees group 4 and below gets only those.
    RestrictToGroup4();
    b->WinCmdMsg(1076);
    d = OpenImpDataWindow();
    ASSERT_NE(d, nullptr);
    const QStringList mine = impGroups(d);
    EXPECT_FALSE(mine.isEmpty());
    EXPECT_TRUE(mine.contains(QStringLiteral("4")));
    for (const QString& id : mine) EXPECT_TRUE((QStringList{"0", "4", "9", "12"}).contains(id)) << id.toStdString();
    closeImpWindow();

    // Refused: nothing opens.
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (5, 1081, 'AAXXXXXXXXXXXXX')"));
    LoginAs(QStringLiteral("张三"), 5);
    b->WinCmdMsg(1076);
    EXPECT_EQ(OpenImpDataWindow(), nullptr);
}
