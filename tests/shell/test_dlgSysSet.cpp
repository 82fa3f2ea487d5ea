// The system-options dialog over a fresh account set on both engines, with its own program folder: what
// it shows, what Apply writes to each store, and the mends (unfilled controls, rights first, the running
// connection and the stored server password left alone, scrambled passwords, quoted printer names).
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include "app/AcctTest.h"
#include "app/LoginLog.h"
#include "app/ParmSet.h"
#include "app/StartLists.h"
#include "app/mdlMain.h"
#include "app/SystemSetup.h"
#include "grid/mdlColor.h"
#include "platform/db/DbTransaction.h"
#include "platform/ui/TreeView.h"
#include "services/mdlJxc.h"
#include "platform/ui/grid/GridView.h"
#include "services/ServiceGlobals.h"
#include "services/mdlSystem.h"
#include "settings/clsIniFile.h"
#include "shell/dlgSysSet.h"
#include "settings/mdlReg.h"
#include "support/GoodsLineGrid.h"
#include "support/ProbeHome.h"
#include "support/TestEnv.h"
#include "util/mdlString.h"
#include "util/vb.h"
#include "vouchers/OrderReconcile.h"
#include "vouchers/mdlJxc_Save.h"

namespace {

// Runs the options dialog against three stores: the parameters in Pub_ParmSet, the settings in
// Config.ini and the server section of SysInfo.ini. A test seeds a store, calls the matching Load
// function to bring it into the globals, opens the dialog with Form_Load, changes controls through
// SetValue and presses Apply or OK. Parm, Setting and Ini then read the stores themselves, so a
// value held in memory alone does not pass. The globals outlive a test, so whatever a test changes
// in them must be set again by SetUp, TearDown or the test itself.
class SysSetTest : public AcctTest {
protected:
    TempHome home;
    QTemporaryDir cfg;
    // Both variables take their path from cfg, which therefore has to be declared, and so
    // constructed, before them.
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    ScopedEnv homeEnv{"HOME", cfg.path()};

    void SetUp() override {
        AcctTest::SetUp();
        // The base may skip an engine or fail; its return does not end this function, and the
        // lines below need its account set.
        if (IsSkipped() || HasFatalFailure()) return;
        QFile ini(home.File(QStringLiteral("SysInfo.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The password is written encoded because the tests decode what they read back from this
        // key. DBType=0 is the edition that the later tests switch to 1.
        ini.write("[DBSet]\r\nDBSource=db.example\r\nDBType=0\r\nDBUser=sa\r\nDBPwd=" +
                  EncodePwd("secret").toUtf8() + "\r\nDBProj=lanxu_mgr\r\n");
        ini.close();
        // Both files are pointed into the temporary home before the Load calls below, which fill
        // the globals the dialog shows.
        IniFile().SpecifyIni(home.File(QStringLiteral("SysInfo.ini")), true);
        InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\lanxu"), QStringLiteral("Postion"),
                    QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        UseIniFile(home.File(QStringLiteral("Config.ini")));
        SoftID = 5;
        LoadDBSet();
        LoadSysSetting();
        LoadParmSet();
        InitSysComboList(db);
        LoginAs(QStringLiteral("Admin"));
        MsgBoxSeam::Script({});
        // Several tests count the boxes shown, so the log has to start empty after the login.
        MsgBoxSeam::ClearLog();
    }
    void TearDown() override {
        PermDict.clear();
        // ApplyWritesEachStore leaves the module at 22; the next test must not inherit it, nor the
        // rights of the last user.
        SoftID = 5;
        AcctTest::TearDown();
    }
    void LoginAs(const QString& user) {
        UserName = user;
        // The ID is looked up by name first, since InitUserPerm takes no argument and works from
        // the globals set here.
        UserID = CLng(Val(Scalar(QStringLiteral("Select ID From Sys_Users Where Name=") + SqlQuote(user))));
        InitUserPerm();
    }
    QString Setting(const QString& name) { return GetRegSetting(name, QStringLiteral("<none>")).toString(); }
    QString Parm(const QString& code) { return GetParmValue(code, QStringLiteral("<none>")); }
    QString Ini(const QString& key) { return IniFile().ReadString(QStringLiteral("DBSet"), key); }
    static void Key(QWidget* w, int key, const QString& text) {
        // Sends the press straight to the widget, without a release and whatever window is active.
        // The text matters as much as the key code, because it is what a line edit inserts.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(w, &press);
    }
};

} // namespace

TEST_P(SysSetTest, ControlsShowTheirStoresAndTheFirstPage) {
    // The seeds differ from the design values where those are known (17 against 10 for Cess, 25
    // against 22 for ZDDays), so an unfilled box cannot pass for a filled one.
    Parms({{"NeedAudit", "1"},
           {"MoneyLen", "3"},
           {"Cess", "17"},
           {"GoodsPriceCalcType", "2"},
           {"ZDDays", "25"},
           {"StrBarCodeMode", "FFWWWWWEEEEEC"},
           {"OnlyOperMe", "1"},
           {"ImgPath", "3"}});
    LoadParmSet();
    SaveRegSetting(QStringLiteral("AutoCKTip"), 1);
    SaveRegSetting(QStringLiteral("KeyEnter"), 2);
    SaveRegSetting(QStringLiteral("DftPathBackup"), home.File(QStringLiteral("bak")));
    LoadSysSetting();
    // The password box shows the password in memory, not the one in SysInfo.ini, so it is set here
    // by hand.
    DBPwd = QStringLiteral("secret");
    dlgSysSet dlg;
    dlg.Init();
    ASSERT_TRUE(dlg.Form_Load());
    EXPECT_EQ(dlg.CurrentPage(), 0);
    EXPECT_EQ(dlg.Title(), "进销存设置");
    // Names follow the binding table: "(n)" is a member of a control array and ".n" a row of the
    // folder grid. One stored AutoCKTip feeds both warning boxes. cmbPrint(0) reads empty because
    // module 5 has no printer page.
    const QList<std::pair<QString, QString>> expected{{"chkNeedAudit", "1"},
                                                      {"chkAuditSame", "0"},
                                                      {"chkAutoCKTip(0)", "1"},
                                                      {"chkAutoCKTip(1)", "1"},
                                                      {"txtAmountDecimalLen", "0"},
                                                      {"txtMoneyDecimalLen", "3"},
                                                      {"optGoodsPriceCalcType", "2"},
                                                      {"txtCess", "17"},
                                                      {"cmbBarCodeMode", "FFWWWWWEEEEEC"},
                                                      {"grdFilePath.3", DftPathMtl},
                                                      {"grdFilePath.5", home.File("bak")},
                                                      {"cmbImgPath", "3"},
                                                      {"optEnter", "2"},
                                                      {"txtZDDays", "25"},
                                                      {"txtWHDays", "22"},
                                                      {"optVersion", "0"},
                                                      {"txtServer", "db.example"},
                                                      {"txtUserName", "sa"},
                                                      {"txtPwd", "secret"},
                                                      {"txtDBName", "lanxu_mgr"},
                                                      {"chkOnlyOperMe", "1"},
                                                      {"cmbPrint(0)", ""}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(dlg.Value(name), value) << name.toStdString();
    // Column 1 carries the description of a folder row; the folder itself is in column 2.
    EXPECT_EQ(dlg.grdFilePath->grid()->TextMatrix(3, 1), "价格文件");
    // Every bound name reads, in the order of the tables; the printer page is no page of this module.
    const QStringList names = dlg.BindingNames();
    EXPECT_EQ(names.first(), "chkNeedAudit");
    EXPECT_EQ(names.last(), "chkUseDftDept");
    // An unfilled control still answers Value with its design text, so Filled is what tells the
    // two apart, and Apply leaves unfilled controls unwritten.
    EXPECT_FALSE(dlg.Filled("cmbPrint(0)"));
    EXPECT_EQ(dlg.treeNavigate->NodeByKey("08K"), nullptr);
    // Masked passwords.
    EXPECT_EQ(dlg.txtPwd->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dlg.txtFtpPwd->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dlg.txtSoftVerPwd->echoMode(), QLineEdit::Password);
    // Root nodes show no page.
    dlg.treeNavigate_NodeClick(dlg.treeNavigate->NodeByKey("1K"));
    EXPECT_EQ(dlg.CurrentPage(), 0);
    // The page index is the number in the node key less one: "07K" gives page 6, as "03K" gives 2
    // and "08K" gives 7 in other tests.
    dlg.treeNavigate_NodeClick(dlg.treeNavigate->NodeByKey("07K"));
    EXPECT_EQ(dlg.CurrentPage(), 6);
    EXPECT_EQ(dlg.Title(), "版本设置");
    // isHidden is asked rather than isVisible: the dialog has not been shown, so isVisible would
    // be false for its children in either state.
    EXPECT_TRUE(dlg.frameConnect->isHidden());
    dlg.optVersion[1]->click();
    EXPECT_FALSE(dlg.frameConnect->isHidden());
    // The two stock-warning boxes agree.
    dlg.chkAutoCKTip[1]->click();
    // Both boxes began ticked from the stored 1; unticking the second must untick the first, as
    // they stand for one setting.
    EXPECT_EQ(dlg.Value("chkAutoCKTip(0)"), "0");
}

TEST_P(SysSetTest, StoredPageThatIsNoNodeLeavesTheFolderPage) {
    // "08K" is the printer page, which exists in module 21 but not in 5, so a page remembered from
    // one module can be missing in another. The dialog then stays on page 1 with no title instead
    // of failing.
    SaveRegSetting(QStringLiteral("SysKey"), QStringLiteral("08K"));
    dlgSysSet dlg;
    ASSERT_TRUE(dlg.Form_Load());
    EXPECT_EQ(dlg.CurrentPage(), 1);
    EXPECT_EQ(dlg.Title(), "");
}

TEST_P(SysSetTest, ApplyWritesEachStore) {
    for (const char* row : {"(1, '01', '热菜', 1)", "(2, '02', '凉菜', 2)", "(3, '03', '酒水', 3)"})
        ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Pub_CJGroup (ID, Code, Name, OrderNo) Values ") +
                               QString::fromUtf8(row)));
    // The same edits are applied in three modules, because the printer values are written
    // differently in each: not at all in 5, as settings in 21, and as settings plus category
    // printers in 22.
    for (long soft : {5L, 21L, 22L}) {
        SoftID = soft;
        ASSERT_TRUE(db.ExecSQL("Update Pub_CJGroup Set DftPrint='Old'"));
        // Both rows are reset each round. Row 3 gets a printer of its own, so that a write meant
        // for row 1 but spread over the table would show.
        ASSERT_TRUE(db.ExecSQL("Update Pub_CJGroup Set DftPrint='Bar' Where ID=3"));
        dlgSysSet dlg;
        ASSERT_TRUE(dlg.Form_Load());
        dlg.SetValue("txtMoneyDecimalLen", "3");
        // Each of these takes another path to the store: an empty day count becomes "0", "22天" is
        // cut to its leading number 22, "abc" is kept as typed, and the store name below loses its
        // outer blanks.
        dlg.SetValue("txtZDDays", "");
        dlg.SetValue("txtWHDays", "22天");
        dlg.SetValue("txtCess", "abc");
        dlg.SetValue("chkNeedAudit", "1");
        dlg.SetValue("optEnter", "3");
        dlg.SetValue("optVersion", "1");
        dlg.SetValue("txtRemindMinutes", "15");
        dlg.SetValue("txtFtpPwd", "ftp-secret");
        dlg.SetValue("txtSoftVerPwd", "ver-secret");
        dlg.SetValue("cmbCK", " 主仓 ");
        if (soft != 5) {
            dlg.SetValue("cmbPrint(0)", "Front");
            dlg.SetValue("chkPrintAfter", "1");
            GridModel* g = dlg.grdPrint->grid();
            // The shipped root "所有" and the fixture's three categories.
            ASSERT_EQ(g->Rows(), 5);
            int first = -1;
            // The row is found by the category ID in column 0 rather than by position, since the
            // shipped root is listed as well.
            for (int r = g->FixedRows(); r < g->Rows(); ++r)
                if (g->TextMatrix(r, 0) == "1") first = r;
            ASSERT_GE(first, 0);
            // The apostrophe would end the SQL string early if the printer name were not quoted on
            // its way into the Update.
            g->SetTextMatrix(first, 3, "HP's Kitchen");
        }
        dlg.cmdApply_Click();
        EXPECT_EQ(dlg.ModalResult, 1);
        const std::string at = "soft " + std::to_string(soft);
        // Parameters: money decimals sent as "Moneylen" land in MoneyLen, and are read back.
        EXPECT_EQ(Parm("MoneyLen"), "3") << at;
        // Exactly one row: the differing spelling must update the existing parameter and not add a
        // second one beside it.
        EXPECT_EQ(Scalar("Select Count(*) From Pub_ParmSet Where Code='MoneyLen'").toLongLong(), 1) << at;
        EXPECT_EQ(MoneyLen, 3) << at;
        EXPECT_EQ(Parm("ZDDays"), "0") << at;
        EXPECT_EQ(Parm("WHDays"), "22") << at;
        EXPECT_EQ(Parm("Cess"), "abc") << at;
        EXPECT_EQ(Parm("NeedAudit"), "1") << at;
        // Passwords are stored scrambled and read back in the clear.
        EXPECT_NE(Parm("FtpPwd"), "ftp-secret") << at;
        EXPECT_EQ(DecodePwd(Parm("FtpPwd")), "ftp-secret") << at;
        // The global holds the clear text while the table holds the encoded one; both sides are
        // checked because Apply has to reload what it wrote.
        EXPECT_EQ(FtpPwd, "ftp-secret") << at;
        EXPECT_EQ(SoftVerPwd, "ver-secret") << at;
        // Settings, the edition in SysInfo.ini.
        EXPECT_EQ(Setting("KeyEnter"), "3") << at;
        // This key carries the module number, for example RemindMinutes21, so each module keeps
        // its own interval.
        EXPECT_EQ(Setting("RemindMinutes" + QString::number(soft)), "15") << at;
        EXPECT_EQ(Setting("DftCK"), "主仓") << at;
        EXPECT_EQ(Setting("SysKey"), "<none>") << at << ": the first page, shown by default, is not written";
        EXPECT_EQ(Ini("DBType"), "1") << at;
        // Printers: settings in the hotel modules, category printers in catering only, quoted.
        EXPECT_EQ(Setting("PrinterDftNamePre"), soft == 5 ? "<none>" : "Front") << at;
        EXPECT_EQ(Setting("PrintAfter"), soft == 5 ? "<none>" : "1") << at;
        // Module 21 edited the same grid cell as 22, yet the table must still say "Old" there: the
        // category printers are written in module 22 alone.
        EXPECT_EQ(Scalar("Select DftPrint From Pub_CJGroup Where ID=1").toString(),
                  soft == 22 ? "HP's Kitchen" : "Old")
            << at;
        if (soft == 22) {
            EXPECT_EQ(Scalar("Select DftPrint From Pub_CJGroup Where ID=3").toString(), "Bar");
        }
        QFile::remove(home.File(QStringLiteral("Config.ini")));
        LoadSysSetting();
    }
}

TEST_P(SysSetTest, SwitchingToAverageCostingRecountsTheCostsOfTheStoredReceipts) {
    ASSERT_TRUE(db.ExecSQL("Insert Into Pub_CJB (ID, Code, Name, CostPrice) Values (1, 'P1', '螺栓', 0)"));
    Parms({{"GoodsPriceCalcType", "0"}});
    LoadParmSet();
    // A purchase receipt stored while costing is off leaves the catalogue cost as it was.
    clsOrder o;
    // Order type 31 with InOutType 1 makes this a receipt into the store named in InCK. Its two
    // lines give the expected average: (10 x 4 + 15 x 5.12) / 25 = 116.8 / 25 = 4.672.
    o.SetOrderType(31);
    o.Code = QStringLiteral("RK1");
    o.InOutType = 1;
    o.InCK = QStringLiteral("仓库A");
    GridModel g;
    FillGoodsLineGrid(g, o, {{"P1", 10, 4}, {"P1", 15, 5.12}});
    {
        // The voucher head and its lines are committed together, and the block ends the
        // transaction before a dialog starts to write on the same connection.
        DbTransaction tx(&db);
        long flag = 0;
        ASSERT_TRUE(AddOrder(o) && SaveMtls(o, &g, 1, o.InCK, flag));
        ASSERT_TRUE(tx.Commit());
    }
    const auto costOf = [&] { return Val(CStr(Scalar("Select CostPrice From Pub_CJB Where Code='P1'"))); };
    // The recount needs this start: the receipt is stored but the catalogue cost is still 0, so
    // 4.672 can only come from the switch.
    ASSERT_EQ(costOf(), 0);
    QStringList lines;
    // Average costing on (either average method), then off again: the costs follow each switch on.
    for (const auto& [method, cost] : {std::pair{"1", 4.672}, std::pair{"0", 4.672}, std::pair{"2", 4.672}}) {
        // With costing off a marker cost of 1 is planted. It must survive this round, and the next
        // round must replace it with 4.672, which proves a recount from the receipts and not a
        // value left over.
        if (method == std::string("0")) {
            ASSERT_TRUE(db.ExecSQL("Update Pub_CJB Set CostPrice=1 Where Code='P1'"));
        }
        dlgSysSet dlg;
        ASSERT_TRUE(dlg.Form_Load());
        dlg.SetValue("optGoodsPriceCalcType", method);
        dlg.cmdApply_Click();
        EXPECT_EQ(Parm("GoodsPriceCalcType"), method);
        EXPECT_EQ(GoodsPriceCalcType, Val(method));
        EXPECT_NEAR(costOf(), method == std::string("0") ? 1 : cost, 1e-9) << method;
        lines.clear();
        // The reconciliation lists each figure that disagrees with the vouchers, so an empty list
        // means the recount left the stored figures consistent.
        EXPECT_TRUE(ReconcileVoucherFigures(lines));
        EXPECT_EQ(lines, QStringList()) << method << lines.join(u'\n').toStdString();
    }
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
}

TEST_P(SysSetTest, ApplyKeepsTheRunningConnectionAndAnUntouchedPassword) {
    // After an account-set file opened, the password in memory is empty.
    DBPwd.clear();
    // The running source is a file, unlike the server in SysInfo.ini, so an Apply that copied the
    // server box into the global would be noticed.
    DBSource = QStringLiteral("/work/acct.sys");
    const QString storedPwd = Ini("DBPwd");
    dlgSysSet dlg;
    ASSERT_TRUE(dlg.Form_Load());
    EXPECT_EQ(dlg.Value("txtPwd"), "");
    // The server is changed while the password box stays empty. An empty box that was not touched
    // means "leave it", not "clear it", or every save after opening a file would wipe the stored
    // password.
    dlg.SetValue("txtServer", "10.0.0.9");
    dlg.cmdApply_Click();
    EXPECT_EQ(Ini("DBPwd"), storedPwd);
    EXPECT_EQ(Ini("DBSource"), "10.0.0.9");
    EXPECT_EQ(DBSource, "/work/acct.sys");
    // Once typed, the password is written, encoded, by the same dialog; the connection in use
    // keeps its own, still empty.
    dlg.SetValue("txtPwd", "new-one");
    dlg.cmdApply_Click();
    EXPECT_EQ(DecodePwd(Ini("DBPwd")), "new-one");
    EXPECT_EQ(DBPwd, "");
}

// The port is asked in a box of its own: a stored "host:port" comes apart into the two boxes and is stored
// joined again; an empty port box leaves the server as typed.
TEST_P(SysSetTest, ThePortHasABoxOfItsOwn) {
    // The bracketed case holds colons inside the host: "[::1]:6000" must split at the colon after
    // the bracket, giving "::1" and "6000", and keep its brackets in the file.
    const struct {
        const char* stored;
        const char* host;
        const char* port;
    } cases[] = {{"db.example:5433", "db.example", "5433"},
                 {"10.0.0.9", "10.0.0.9", ""},
                 {"[::1]:6000", "::1", "6000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(IniFile().WriteString(QStringLiteral("DBSet"), QStringLiteral("DBSource"), QString::fromLatin1(c.stored)));
        dlgSysSet dlg;
        ASSERT_TRUE(dlg.Form_Load());
        EXPECT_EQ(dlg.Value("txtServer"), QString::fromLatin1(c.host));
        EXPECT_EQ(dlg.Value("txtPort"), QString::fromLatin1(c.port));
        // Nothing was typed here, so the stored text must come out character for character as it
        // went in.
        dlg.cmdApply_Click();
        EXPECT_EQ(Ini("DBSource"), QString::fromLatin1(c.stored));
    }
    // Starts from the last case above; both boxes are replaced, and the joined "host:port" shows
    // that the port box is written back into DBSource.
    dlgSysSet dlg;
    ASSERT_TRUE(dlg.Form_Load());
    dlg.SetValue("txtServer", "192.168.1.10");
    dlg.SetValue("txtPort", "5444");
    dlg.cmdApply_Click();
    EXPECT_EQ(Ini("DBSource"), "192.168.1.10:5444");
}

// A change of edition takes effect at the next start: 确定 says so once, with what that start will do.
TEST_P(SysSetTest, AChangedEditionIsToldOnceWithWhatTheNextStartDoes) {
    // The running edition is fixed at 0, so that choosing 1 is a change whichever engine the test
    // itself runs on.
    DBType = 0;
    dlgSysSet dlg;
    ASSERT_TRUE(dlg.Form_Load());
    dlg.SetValue("optVersion", "1");
    MsgBoxSeam::Script({});
    MsgBoxSeam::ClearLog();
    dlg.cmdApply_Click();
    // The second Apply finds the choice already stored; the count of one message below depends on
    // its staying quiet.
    dlg.cmdApply_Click();
    QStringList told;
    for (const auto& b : MsgBoxSeam::Log()) told << b.text;
    ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("版本已改为网络版(PostgreSQL)，重新启动程序后生效"))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("自动创建"))) << told[0].toStdString();
    EXPECT_EQ(Ini("DBType"), "1");
}

TEST_P(SysSetTest, FillStoppedByABadValueWritesOnlyWhatWasFilled) {
    // None of these equals its design value, so if Apply wrote the boxes the fill did not reach,
    // 13 would turn into 10 and 30 into 22.
    Parms({{"Cess", "13"}, {"ZDDays", "30"}, {"MoneyLen", "4"}});
    LoadParmSet();
    SaveRegSetting(QStringLiteral("KeyEnter"), 7); // no such button: the fill stops there
    LoadSysSetting();
    dlgSysSet dlg;
    ASSERT_TRUE(dlg.Form_Load());
    EXPECT_EQ(dlg.Value("txtCess"), "10"); // design values
    EXPECT_EQ(dlg.Value("txtZDDays"), "22");
    EXPECT_FALSE(dlg.Filled("txtCess"));
    // The edition is filled in spite of the stop, so Apply may write it; it shows the stored 0,
    // which is what the last check finds.
    EXPECT_TRUE(dlg.Filled("optVersion"));
    dlg.cmdApply_Click();
    EXPECT_EQ(Parm("Cess"), "13");
    EXPECT_EQ(Parm("ZDDays"), "30");
    EXPECT_EQ(Parm("MoneyLen"), "4");
    EXPECT_EQ(Setting("KeyEnter"), "7");
    EXPECT_EQ(Ini("DBType"), "0");
}

TEST_P(SysSetTest, PlainUserIsRefusedBeforeAnythingIsFilled) {
    ASSERT_TRUE(db.ExecSQL(
        "Insert Into Sys_Users (ID, Name, ParentID, PermID, UserAuthID) Values (77, 'plain', 100, 0, 0)"));
    LoginAs("plain");
    // The password is put in memory before the refusal: the empty box checked below then shows
    // that the rights are tested before any secret reaches a control.
    DBPwd = QStringLiteral("secret");
    dlgSysSet dlg;
    EXPECT_FALSE(dlg.Form_Load());
    EXPECT_TRUE(dlg.Unloaded());
    EXPECT_EQ(dlg.Value("txtPwd"), "");
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_TRUE(MsgBoxSeam::Log()[0].text.startsWith("您没有权限执行此项操作"));
}

TEST_P(SysSetTest, FolderIsStoredAtOnceAndDecimalsTakeDigitsOnly) {
    const QString folder = home.File(QStringLiteral("备份"));
    dlgSysSet dlg;
    ASSERT_TRUE(dlg.Form_Load());
    // The scripted answer stands in for the folder picker that the cell button opens.
    MsgBoxSeam::Script({folder});
    GridModel* g = dlg.grdFilePath->grid();
    bool cancel = false;
    // Typing into the description column is refused through the cancel flag; a folder changes by
    // its button alone.
    dlg.grdFilePath_BeforeEdit(5, 1, cancel);
    EXPECT_TRUE(cancel);
    dlg.grdFilePath_CellButtonClick(5, 2);
    EXPECT_EQ(g->TextMatrix(5, 2), folder);
    EXPECT_EQ(Setting("DftPathBackup"), folder);
    // The folder was stored when it was picked, so Cancel, with result 2, does not take it back.
    dlg.cmdCancel_Click();
    EXPECT_EQ(dlg.ModalResult, 2);
    EXPECT_EQ(Setting("DftPathBackup"), folder);

    dlgSysSet other;
    ASSERT_TRUE(other.Form_Load());
    QLineEdit* box = other.txtMoneyDecimalLen;
    box->clear();
    box->setFocus();
    // Traced key by key: "a" and "." are rejected, 5 is taken, Return adds nothing, 7 gives "57",
    // Backspace brings back "5", and 3 gives "53".
    Key(box, Qt::Key_A, "a");
    Key(box, Qt::Key_Period, ".");
    Key(box, Qt::Key_5, "5");
    Key(box, Qt::Key_Return, "\r");
    Key(box, Qt::Key_7, "7");
    Key(box, Qt::Key_Backspace, "\b");
    Key(box, Qt::Key_3, "3");
    EXPECT_EQ(box->text(), "53");
    EXPECT_EQ(other.ModalResult, 0); // Enter never reached OK
}

TEST_P(SysSetTest, ChangedListColourIsFoundAfterARestart) {
    TableColor = QStringLiteral("Sys_Color");
    ColorObjID = 1;
    // The table name and object ID above select the colour rows, so both must be set before this
    // load.
    InitGridColorDispFromDB();
    dlgSysSet dlg;
    ASSERT_TRUE(dlg.Form_Load());
    GridModel* g = dlg.grdColor->grid();
    ASSERT_GT(g->Rows(), g->FixedRows());
    const int row = g->FixedRows();
    // The row data carries the colour's ID, which indexes BackColors and need not match the row
    // number.
    const long id = CLng(Val(g->RowData(row)));
    // Two answers, used in order: green for the cell button, then blue for the list background.
    MsgBoxSeam::Script({QStringLiteral("#00ff00"), QStringLiteral("#0000ff")});
    dlg.grdColor_CellButtonClick(row, g->ColIndex(QStringLiteral("BackColor")));
    EXPECT_TRUE(dlg.IsChangeColor);
    dlg.cmdSetBackColor_Click();
    dlg.cmdApply_Click();
    EXPECT_FALSE(dlg.IsChangeColor);
    // A restart reads the colours again from the account set and the settings.
    for (int i = ColorIndexFirst; i <= ColorIndexLast; ++i)
        BackColors(i) = 0;
    // BackColors was zeroed just above, so the green checked next can only come from the account
    // set.
    InitGridColorDispFromDB();
    EXPECT_EQ(BackColors(id), 0x00ff00u);
    // Colours are stored with red in the low byte: #0000ff becomes 0xff0000, that is 16711680.
    // Green reads the same in either order.
    EXPECT_EQ(Setting(QStringLiteral("ObjBackColor9")), QString::number(0xff0000u));
    // TearDown does not reset these two globals, so the test that set them clears them.
    TableColor.clear();
    ColorObjID = 0;
}

// The colour page on the shipped colour rows: black shows as black, the list background the user chose
// survives a confirmation that touched nothing, and Apply waits for a change.
TEST_P(SysSetTest, ColourPageShowsBlackAndKeepsTheListBackground) {
    TableColor = QStringLiteral("Sys_Color");
    ColorObjID = 1;
    // 65280 is 0x00ff00, a green background chosen earlier by the user.
    SaveRegSetting(QStringLiteral("ObjBackColor9"), 65280);
    InitGridColorDispFromDB();
    {
        dlgSysSet dlg;
        ASSERT_TRUE(dlg.Form_Load());
        EXPECT_FALSE(dlg.cmdApply->isEnabled());
        GridModel* g = dlg.grdColor->grid();
        EXPECT_EQ(g->BackColorBkg(), 65280u);
        const int fore = g->ColIndex(QStringLiteral("ForeColor"));
        int black = 0;
        for (int r = g->FixedRows(); r < g->Rows(); ++r) {
            const long id = CLng(Val(g->RowData(r)));
            // Black is the value 0, so the value cannot also mean "no colour"; whether a cell has
            // one is asked separately.
            ASSERT_TRUE(g->HasCellBackColor(r, fore)) << id;
            EXPECT_EQ(g->CellBackColor(r, fore), ForeColors(id)) << id;
            if (ForeColors(id) == 0) ++black;
        }
        EXPECT_GE(black, 19);
        // As painted: the swatch of a black fore colour is black.
        dlg.grdColor->resize(700, 500);
        const int row = g->FixedRows() + 1;
        ASSERT_EQ(g->CellForeColor(row, 1), 0u);
        // Grabbing the viewport paints it without a window on screen; the resize above gives the
        // cell a place inside the picture.
        const QImage shot = dlg.grdColor->viewport()->grab().toImage();
        EXPECT_EQ(shot.pixelColor(dlg.grdColor->CellRect(row, fore).center()), QColor(Qt::black));

        // A cancelled pick changes nothing; black picked as a background is black, and Apply is offered.
        MsgBoxSeam::Script({QStringLiteral("Cancel")});
        dlg.grdColor_CellButtonClick(row, g->ColIndex(QStringLiteral("BackColor")));
        // The cancelled pick must leave Apply disabled, since its state is how the dialog tells
        // whether there is anything to write.
        EXPECT_FALSE(dlg.cmdApply->isEnabled());
        MsgBoxSeam::Script({QStringLiteral("#000000")});
        dlg.grdColor_CellButtonClick(row, g->ColIndex(QStringLiteral("BackColor")));
        EXPECT_TRUE(dlg.cmdApply->isEnabled());
        EXPECT_TRUE(g->HasCellBackColor(row, 1));
        EXPECT_EQ(g->CellBackColor(row, 1), 0u);
        dlg.cmdApply_Click();
        EXPECT_FALSE(dlg.cmdApply->isEnabled());
        EXPECT_EQ(Scalar(QStringLiteral("Select BackColor From Sys_Color Where ObjID=1 And ID=") +
                         QString::number(CLng(Val(g->RowData(row)))))
                      .toLongLong(),
                  0);
        // OK follows an Apply with nothing changed since, and must not write the list background
        // again from another value.
        dlg.cmdOK_Click();
    }
    EXPECT_EQ(Setting(QStringLiteral("ObjBackColor9")), QStringLiteral("65280"));
    TableColor.clear();
    ColorObjID = 0;
}

// 确定 or 应用 with nothing changed leaves every store as it was, though the login moved a parameter's
// value in memory and the colour page shows the colours in force; a change writes that value alone.
TEST_P(SysSetTest, ApplyWithNothingChangedChangesNothing) {
    Parms({{"UseSysUGruopDept", "1"}});
    LoadParmSet();
    LoadUserDept(QStringLiteral("Admin"));
    // The premise of the test: the table says 1 while the login made the global 0. A dialog that
    // saved every box from memory would turn the stored 1 into 0.
    ASSERT_EQ(UseSysUGruopDept, 0);
    TableColor = QStringLiteral("Sys_Color");
    ColorObjID = 1;
    InitGridColorDispFromDB();
    // Flattens each record into one "a|b" string, so whole tables compare as lists; the queries
    // are ordered to keep the comparison stable.
    const auto rows = [&](const char* sql) {
        QStringList out;
        RecordsetPtr rs = db.OpenRs(QString::fromLatin1(sql));
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->FieldCount(); ++i) cells << rs->Fields(i).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    };
    // Reads the raw bytes, so even a rewrite with the same values in another layout counts as a
    // change.
    const auto file = [&](const char* name) {
        QFile f(home.File(QString::fromLatin1(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QStringList parms = rows("Select Code, Value From Pub_ParmSet Order By Code");
    const QStringList colours = rows("Select ID, ObjID, ForeColor, BackColor From Sys_Color Order By ObjID, ID");
    const QByteArray sysInfo = file("SysInfo.ini");
    {
        dlgSysSet dlg;
        ASSERT_TRUE(dlg.Form_Load());
        dlg.cmdApply_Click();
        dlg.cmdOK_Click();
    }
    EXPECT_EQ(rows("Select Code, Value From Pub_ParmSet Order By Code"), parms);
    EXPECT_EQ(rows("Select ID, ObjID, ForeColor, BackColor From Sys_Color Order By ObjID, ID"), colours);
    EXPECT_EQ(file("SysInfo.ini"), sysInfo);
    EXPECT_EQ(Setting(QStringLiteral("SysKey")), "<none>");

    // One value typed: that parameter alone is written, as shown.
    {
        dlgSysSet dlg;
        ASSERT_TRUE(dlg.Form_Load());
        dlg.SetValue("txtCess", "13");
        dlg.cmdOK_Click();
    }
    const QStringList now = rows("Select Code, Value From Pub_ParmSet Order By Code");
    // The table grows by one only if it held no Cess row before. The pattern is anchored so that
    // another code containing the word is not mistaken for it.
    EXPECT_EQ(now.size(), parms.size() + (parms.filter(QRegularExpression(QStringLiteral("^Cess\\|"))).isEmpty() ? 1 : 0));
    EXPECT_TRUE(now.contains(QStringLiteral("Cess|13")));
    for (const QString& r : parms)
        if (!r.startsWith(QLatin1String("Cess|"))) { EXPECT_TRUE(now.contains(r)) << r.toStdString(); }
    EXPECT_EQ(Scalar("Select Value From Pub_ParmSet Where Code='UseSysUGruopDept'").toString(), "1");
    EXPECT_EQ(file("SysInfo.ini"), sysInfo);
    TableColor.clear();
    ColorObjID = 0;
}

// The page follows the node chosen by keyboard as by mouse; Return in the tree does not press 确定.
TEST_P(SysSetTest, TheArrowKeysChooseThePageAndReturnInTheTreeSavesNothing) {
    dlgSysSet dlg;
    ASSERT_TRUE(dlg.Form_Load());
    ASSERT_EQ(dlg.CurrentPage(), 0);
    // The dialog is shown because the isVisible check after Return would otherwise say nothing.
    dlg.show();
    dlg.treeNavigate->setFocus();
    Key(dlg.treeNavigate, Qt::Key_Down, QString());
    EXPECT_EQ(dlg.Title(), "文件设置");
    EXPECT_EQ(dlg.CurrentPage(), 1);
    Key(dlg.treeNavigate, Qt::Key_Down, QString());
    EXPECT_EQ(dlg.CurrentPage(), 2);
    // A Return that went on to the dialog could press its default button and close it with
    // everything saved; result 0 and the missing SysKey show it stopped in the tree.
    Key(dlg.treeNavigate, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.ModalResult, 0);
    EXPECT_EQ(dlg.CurrentPage(), 2);
    EXPECT_EQ(Setting(QStringLiteral("SysKey")), "<none>");
    dlg.cmdOK_Click();
    // OK stores the key of the page in front: page 2 is "03K".
    EXPECT_EQ(Setting(QStringLiteral("SysKey")), "03K");
}

// Repeats the tests of the fixture for each engine; the plain tests below stand outside it and run
// once.
DB_ENGINES(SysSetTest);

// The connection test against the test server.
TEST(SysSetConnection, TellsServerAndDatabaseApart) {
    // Must come first, because the connection info is dereferenced on the next lines.
    REQUIRE_PG();
    clsDbAdo pg;
    ASSERT_TRUE(ApplyConnectString(pg, *TestPgConnInfo()));
    MsgBoxSeam::Script({});
    MsgBoxSeam::ClearLog();
    // Three outcomes in turn: a database that exists, a missing one whose name has blanks around
    // it, and a local port where no server is expected to answer. The log is read in the same
    // order.
    TestServerConnection(pg.DBSource, pg.DBUser, pg.DBPwd, QStringLiteral("postgres"), QStringLiteral("ok"));
    TestServerConnection(pg.DBSource, pg.DBUser, pg.DBPwd, QStringLiteral(" nosuchdb "),
                         QStringLiteral("ok"));
    TestServerConnection(QStringLiteral("127.0.0.1:1"), pg.DBUser, pg.DBPwd, QStringLiteral("postgres"),
                         QStringLiteral("ok"));
    const auto log = MsgBoxSeam::Log();
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0].text, "ok");
    EXPECT_EQ(log[1].text, "连接服务器成功，但是数据库 nosuchdb 并不存在。不必手工创建：程序以网络版连接这个服务器时会询问并自动创建这个项目库。");
    EXPECT_EQ(log[1].icon, "Information");
    // The cause in the user's words; the driver's own text goes to the error log.
    EXPECT_TRUE(log[2].text.startsWith("连接PostgreSQL数据库服务器失败！错误信息：无法连接PostgreSQL数据库服务器"))
        << log[2].text.toStdString();
    EXPECT_FALSE(log[2].text.contains(QLatin1String("refused"))) << log[2].text.toStdString();
    EXPECT_EQ(log[2].icon, "Exclamation");
}

// The probe opens the dialog of the module asked for, after the start-up that sets the asset module.
TEST(SysSetProbe, OpensTheDialogOfTheModuleAskedFor) {
    ProbeHome home;
    // Module 21 has the printer page, so "08K" opens page 7 here, while module 5 has no such node.
    // An answer for the start-up module would therefore not show this title.
    const QStringList lines = home.Run({}, QStringLiteral("Admin"), {"sysset", "soft=21", "node=08K"}).split(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("page=7"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("title=打印设置")));
    EXPECT_TRUE(lines.contains(QStringLiteral("chkPrintAfter=0")));
}
