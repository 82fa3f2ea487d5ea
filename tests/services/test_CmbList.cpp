/*
 * Checks how a combo box gets its entries from a field's name: fixed lists, stored category lists,
 * and queries on other tables, chosen by the key and sometimes by a layout number. SetUp seeds
 * lists for the special cases, and one table of cases then runs them through the same combo,
 * comparing texts, item data, selection and the Tag property. Later tests cover appending, the
 * settings that switch a source, and the creation of a missing list after a question. The last
 * test repeats a few calls through the probe program on the same database.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QProcess>
#include <QTemporaryDir>

#include "LookupFixture.h"
#include "services/ServiceGlobals.h"
#include "services/mdlSystem.h"
#include "util/App.h"
#include "settings/mdlReg.h"

namespace {

class CmbListTest : public LookupTest {
protected:
    QTemporaryDir cfg;
    // Members are built in the order they are declared: the directory must exist before its path
    // goes into the environment, and it outlives this entry on the way out.
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    QWidget form;
    QComboBox* cmb = nullptr;

    void SetUp() override {
        LookupTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                    QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        UseIniFile(home.File(QStringLiteral("Config.ini")));
        // The form's and the combo's names together make the key under which a position is saved,
        // frmTestcmbField.
        form.setObjectName(QStringLiteral("frmTest"));
        // The form is the parent and deletes the combo with itself.
        cmb = new QComboBox(&form);
        cmb->setObjectName(QStringLiteral("cmbField"));
        DBVer = 15;
        HTProjName = 0;
        CustomerIsMember = 0;
        // These are globals of the process: entries left by an earlier test would fill the dbid
        // and ratetype lists, which are expected empty.
        DBIDIndex.clear();
        RateTypeDict.clear();
        PermDict.clear();
        // A list of the field's own name after fixed items, one kept in a table of its own, one empty, two
        // lists under one code, entries with values.
        Exec(QStringLiteral("Insert Into Pub_TypeList (ID, Code, Name, OrderNo) Values (901, 'jcflag', 'x', 1)"));
        Exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Name, OrderNo) Values (911, 901, '迟到', 1)"));
        // The blanks around the table name are intended: the list must still load from Sys_UGroup.
        Exec(QStringLiteral("Insert Into Pub_TypeList (ID, Code, Name, tblName, OrderNo) Values (902, 'OwnList', 'x', ' Sys_UGroup ', 2)"));
        Exec(QStringLiteral("Insert Into Pub_TypeList (ID, Code, Name, OrderNo) Values (903, 'EmptyList', 'x', 3)"));
        Exec(QStringLiteral("Insert Into Pub_TypeList (ID, Code, Name, OrderNo) Values (904, 'Twice', 'x', 5)"));
        // List 905 has the lower OrderNo, so its entry 先 must come before 后 of list 904, although
        // 904 has the lower ID and ends up in Tag.
        Exec(QStringLiteral("Insert Into Pub_TypeList (ID, Code, Name, OrderNo) Values (905, 'Twice', 'x', 4)"));
        Exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Name, OrderNo) Values (921, 904, '后', 1)"));
        Exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Name, OrderNo) Values (922, 905, '先', 1)"));
        Exec(QStringLiteral("Insert Into Pub_TypeList (ID, Code, Name, OrderNo) Values (906, 'memcerttype', 'x', 6)"));
        // This entry has a value of its own, 17, which becomes the item's data. Entries without
        // one carry their ID, such as 911.
        Exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Name, Data, OrderNo) Values (931, 906, '身份证', 17, 1)"));
        // More than a plain table name: nothing may be listed from it, and it causes the one log
        // line expected after the whole table of cases.
        Exec(QStringLiteral("Insert Into Pub_TypeList (ID, Code, Name, tblName, OrderNo) Values (907, 'BadOwn', 'x', 'Sys_UGroup; Delete From Sys_UGroup', 7)"));
        Exec(QStringLiteral("Insert Into OA_FlowDetail (ID, ObjID, Name, OrderNo) Values (1, 1, '部门审批', 1)"));
        // A step of another flow, which must stay out of the flowcurstep list.
        Exec(QStringLiteral("Insert Into OA_FlowDetail (ID, ObjID, Name, OrderNo) Values (2, 2, '别的流程', 1)"));
        Exec(QStringLiteral("Insert Into FZ_SizeGroup (ID, Name) Values (3, '童装')"));
        Exec(QStringLiteral("Insert Into Member (ID, Code, Name) Values (8, 'M8', '会员甲')"));
        Exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name) Values (9, 'C9', '客户乙')"));
        // 85 more users, so that with the two already there the LRMAN list has 87 entries and a
        // cut at 80 would show.
        for (int i = 0; i < 85; ++i)
            Exec(QStringLiteral("Insert Into Sys_Users (ID, Code, Name, ParentID, OrderNo) Values (%1, 'u%1', 'user%1', 100, %1)").arg(1000 + i));
    }
    QStringList Texts() const {
        QStringList t;
        for (int i = 0; i < cmb->count(); ++i) t << cmb->itemText(i);
        return t;
    }
    // An item without data reads as 0 here, the same as an item whose data is 0.
    QList<int> Data() const {
        QList<int> d;
        for (int i = 0; i < cmb->count(); ++i) d << cmb->itemData(i).toInt();
        return d;
    }
};

TEST_P(CmbListTest, DispatchTables) {
    struct Case {
        const char* key;
        long inOut;
        QStringList texts; // empty: not compared, see count
        QList<int> data;   // empty: not compared
        int count;
        int selected;
        const char* tag;   // "-": left as it was
    };
    // In jcflag three fixed items with the data 1, -1 and -2 come first, then entry 911 of list
    // 901, whose ID goes into Tag. The layout number can narrow a list: periodunit has five units,
    // but two under 6060.
    const QList<Case> cases{
        {"clgy", 0, {"有", "无"}, {0, 0}, 2, -1, "-"},
        {"CheckFlag", 0, {"未审核", "已审核"}, {0, 1}, 2, -1, "-"},
        {"sex", 0, {"男", "女"}, {}, 2, 0, "-"},
        {"agioflag", 0, {"1 不启用打折", "0 启用打折"}, {0, 1}, 2, 0, "-"},
        {"periodunit", 6060, {"小时", "公里"}, {}, 2, 0, "-"},
        {"periodunit", 0, {"日", "月", "年", "小时", "公里"}, {}, 5, 0, "-"},
        {"tjyear", 0, {}, {}, 13, -1, "-"},
        {"gzmonth", 0, {}, {}, 12, -1, "-"},
        {"pointtimeb", 0, {}, {}, 25, -1, "-"},
        {"clcode", 0, {}, {}, 0, -1, "-"},
        {"ratetype", 0, {}, {}, 0, -1, "-"},
        {"jcflag", 0, {"奖励", "惩罚", "请假", "迟到"}, {1, -1, -2, 911}, 4, 0, "901"},
        {"skmode", 0, {"现金", "转帐", "支票", "汇票", "储值卡扣除"}, {24, 25, 26, 27, 27101}, 5, 0, "56"},
        {"ZZMM", 0, {}, {}, 4, -1, "54"},
        {"OwnList", 0, {"办公室", "财务部", "设备部", "生产部", "仓储部"}, {0, 0, 0, 0, 0}, 5, -1, "0"},
        {"EmptyList", 0, {}, {}, 0, -1, "0"},
        {"Twice", 0, {"先", "后"}, {922, 921}, 2, -1, "904"},
        {"nolist", 0, {}, {}, 0, -1, "-"},
        {"it's", 0, {}, {}, 0, -1, "-"}, // a quote is part of the code, not a failure
        {"BadOwn", 0, {}, {}, 0, -1, "-"},
        {"memcerttype", 0, {"身份证"}, {17}, 1, -1, "906"},
        {"changetype", -1, {"出售", "报废", "盘亏", "调出", "捐赠转出"}, {41, 42, 43, 44, 45}, 5, 0, "-"},
        {"changetype", 0, {}, {}, 10, 0, "-"},
        {"flowcurstep", 6085, {"部门审批"}, {1}, 1, 0, "-"},
        {"flowcurstep", 0, {}, {}, 0, -1, "-"},
        {"LRMAN", 0, {}, {}, 87, 0, "-"}, // every user, not the first 80
        {"vender", 0, {}, {}, 0, -1, "-"},
        {"customer", 0, {"客户乙"}, {9}, 1, 0, "-"},
        {"yhtype", 0, {"无折扣", "九五折", "九折", "八五折"}, {1, 2, 3, 4}, 4, 0, "-"},
        {"sizegroupid", 0, {"无尺码组设置", "童装"}, {0, 3}, 2, 0, "-"},
        {"InCK", 0, {"总仓库"}, {1}, 1, 0, "-"},
        {"UseDepartment", 0, {"办公室", "财务部", "设备部", "生产部", "仓储部"}, {1, 2, 3, 4, 5}, 5, 0, "-"},
        {"dbid", 0, {}, {}, 0, -1, "-"},
    };
    for (const Case& c : cases) {
        cmb->clear();
        // A marker that shows whether the call touched Tag: a stored list writes its ID there,
        // other sources leave it as old.
        cmb->setProperty("Tag", QStringLiteral("old"));
        LoadCmbList(cmb, QString::fromUtf8(c.key), true, c.inOut);
        const std::string what = std::string(c.key) + " " + std::to_string(c.inOut);
        EXPECT_EQ(cmb->count(), c.count) << what << " " << Texts().join(u',').toStdString();
        if (!c.texts.isEmpty()) {
            EXPECT_EQ(Texts(), c.texts) << what;
        }
        if (!c.data.isEmpty()) {
            EXPECT_EQ(Data(), c.data) << what;
        }
        EXPECT_EQ(cmb->currentIndex(), c.selected) << what;
        EXPECT_EQ(cmb->property("Tag").toString(), QString::fromLatin1(c.tag) == QLatin1String("-") ? QStringLiteral("old")
                                                                                                  : QString::fromLatin1(c.tag))
            << what;
    }
    // The generated lists' ends.
    LoadCmbList(cmb, QStringLiteral("tjyear"));
    EXPECT_EQ(cmb->itemText(0), QStringLiteral("2024"));
    // Thirteen years starting with the clock's own: index 12 is 2024 + 12 = 2036.
    EXPECT_EQ(cmb->itemData(12).toInt(), 2036);
    LoadCmbList(cmb, QStringLiteral("pointtimeb"));
    EXPECT_EQ(cmb->itemText(24), QStringLiteral("24:00:00"));
    EXPECT_EQ(cmb->itemData(24).toInt(), 24);
    // Logged once: the own table that is no plain name (dbid with no record forms to list finds nothing).
    const QStringList log = LogLines();
    ASSERT_EQ(log.size(), 1) << log.join(u'\n').toStdString();
    EXPECT_TRUE(log[0].contains(QStringLiteral("LoadCmbList(SELECT * From Sys_UGroup; Delete"))) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains(QStringLiteral("not a table name"))) << log[0].toStdString();
}

TEST_P(CmbListTest, AppendingAndContext) {
    cmb->addItem(QStringLiteral("旧"));
    // Qt selects the first item added to an empty combo, so the selection is taken back to see
    // what the calls below do.
    cmb->setCurrentIndex(-1);
    LoadCmbList(cmb, QStringLiteral("sizegroupid"), false);
    EXPECT_EQ(Texts(), (QStringList{"旧", "无尺码组设置", "童装"}));
    LoadCmbList(cmb, QStringLiteral("sex"), false);
    EXPECT_EQ(cmb->currentIndex(), 0); // the older first item
    LoadCmbList(cmb, QStringLiteral("clcode"), false);
    // One old item, two size groups and two sexes make 5: clcode adds nothing, and in appending
    // mode removes nothing either.
    EXPECT_EQ(cmb->count(), 5);

    // The switch makes the customer field list members, so 客户乙 gives way to 会员甲.
    CustomerIsMember = 1;
    LoadCmbList(cmb, QStringLiteral("J_CorpName"));
    EXPECT_EQ(Texts(), (QStringList{"会员甲"}));
    DBVer = 14; // departments then come from the category list named after the field
    LoadCmbList(cmb, QStringLiteral("department"));
    EXPECT_EQ(cmb->count(), 5);
    EXPECT_EQ(cmb->property("Tag").toString(), QStringLiteral("51"));
    LoadCmbList(cmb, QStringLiteral("billman"));
    // The current user's name is preselected, as set by the fixture.
    EXPECT_EQ(cmb->currentText(), QStringLiteral("Admin"));
    LoadCmbList(nullptr, QStringLiteral("sex")); // no combo: nothing

    // A saved position is restored for query lists.
    SaveRegSetting(QStringLiteral("frmTestcmbField"), 2);
    LoadCmbList(cmb, QStringLiteral("yhtype"));
    EXPECT_EQ(cmb->currentIndex(), 2);
}

TEST_P(CmbListTest, CheckCmbListFieldFindsOrCreatesTheList) {
    // An existing list is found for InDepartment and its ID returned without a question.
    EXPECT_EQ(CheckCmbListField(QStringLiteral("InDepartment")), 51);
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
    // Cancelling returns 0, and the count below confirms that no list was written.
    MsgBoxSeam::Script({QStringLiteral("Cancel")});
    EXPECT_EQ(CheckCmbListField(QStringLiteral("NewField")), 0);
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text, QStringLiteral("系统中不存在 字段 【NewField】的下拉内容！单击确定将会自动添加下拉内容"));
    EXPECT_EQ(MsgBoxSeam::Log()[0].icon, QStringLiteral("Question"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Pub_TypeList Where Code='NewField'")).toInt(), 0);
    // The smallest ID is 1: the new list skips 0, which reads as "no list".
    MsgBoxSeam::Script({QStringLiteral("OK"), QStringLiteral("OK")});
    // New IDs go down from the smallest: 1 - 1 would be 0, so the first list gets -1 and the next
    // one -2.
    EXPECT_EQ(CheckCmbListField(QStringLiteral("NewField")), -1);
    EXPECT_EQ(CheckCmbListField(QStringLiteral("Other")), -2);
    EXPECT_EQ(Scalar(QStringLiteral("Select GridType From Pub_TypeList Where ID=-1")).toInt(), 12);
    // Finds the list just created despite the different case; a second question would have no
    // scripted answer left.
    EXPECT_EQ(CheckCmbListField(QStringLiteral("newfield")), -1);
}

TEST_P(CmbListTest, ProbeSubcommands) {
    // The probe is a process of its own, so it is told how to reach the test's database: by
    // connection string on a server, by path for a file.
    const QStringList target = Pg() ? QStringList{QStringLiteral("--pg"), *TestPgConnInfo() + QStringLiteral(" dbname=") + pgName}
                                    : QStringList{QStringLiteral("--db"), db.DBSource};
    const auto probe = [&target](const QStringList& args) {
        QProcess p;
        p.start(BinDir() + QStringLiteral("/probe"), target + args);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    // One line per item with text, tab and data, then the selected index and the Tag, which is
    // empty here because a fixed list sets none.
    EXPECT_EQ(probe({"cmblist", "sex"}), QStringLiteral("男\t0\n女\t0\n#selected=0\n#tag=\n"));
    EXPECT_EQ(probe({"cmblist", "periodunit", "6060", "--keep", "旧"}),
              QStringLiteral("旧\t0\n小时\t0\n公里\t0\n#selected=0\n#tag=\n"));
    // The output ends in a line break, so the last of the three sections is empty and the other
    // two are the closing lines.
    EXPECT_EQ(probe({"cmblist", "skmode"}).section(u'\n', -3), QStringLiteral("#selected=0\n#tag=56\n"));
    // The scripted answers live in this process and do not reach the probe, so its answer goes
    // through the environment.
    ScopedEnv answers("LANXU_MSGBOX_ANSWERS", "Cancel");
    EXPECT_EQ(probe({"cmbcheck", "NewField"}), QStringLiteral("0\n"));
    EXPECT_EQ(probe({"cmbcheck", "InDepartment"}), QStringLiteral("51\n"));
}

DB_ENGINES(CmbListTest);

} // namespace
