// The probe's browser subcommands on a temporary installation and an SQLite account set.
#include "browser/BrowserFixture.h"

#include <QRegularExpression>

namespace {

DB_ENGINES(ProbeBrowserTest);

TEST_P(ProbeBrowserTest, BrowseConfigAndModuleWindows) {
    QStringList lines = Run({"browse", "5"});
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines.mid(0, 5), (QStringList{"caption=固定资产管理", "msgid=1133", "group=2", "nodes=7,8,2",
                                            "label=当前页[1]共[1]页：共[4]条记录"}));
    EXPECT_EQ(lines.size(), 14);
    EXPECT_TRUE(lines.contains(QStringLiteral("row\t3\tA03\t钻床")));
    EXPECT_EQ(lines.mid(11), (QStringList{"tabs=基本信息|资产卡片|附属设备|维修记录|备注|图片附件", "tab=0", "kind=0"}));

    // The root lists every row; the dialog saves it as its own current group.
    lines = Run({"browse", "--dlg", "5", "open=4", "click=0"});
    EXPECT_EQ(lines.mid(0, 5), (QStringList{"caption=固定资产管理", "msgid=1133", "group=0", "nodes=",
                                            "label=当前页[1]共[1]页：共[7]条记录"}));
    lines = Run({"browse", "--dlg", "5", "load=Code='A05'"});
    EXPECT_EQ(lines.value(2), QStringLiteral("group=-1"));
    EXPECT_EQ(lines.filter(QStringLiteral("row\t")), QStringList{QStringLiteral("row\t5\tA05\t未分类")});

    // The property tabs follow the listed row.
    Exec(QStringLiteral("Insert Into Equip_FS (ID, ObjID, Code, Name) Values (11, 1, 'F1', '刀架')"));
    ASSERT_TRUE(db.ExecSQLParams(QStringLiteral("Update EquipMent Set Remark=? Where ID=1"), {QStringLiteral("第一行\n第二行")}));
    lines = Run({"browse", "5", "load=Code='A01'", "tab=2"});
    EXPECT_EQ(lines.mid(lines.indexOf(QStringLiteral("tab=2"))), (QStringList{"tab=2", "kind=5", "prop\t11\tF1\t刀架"}));
    // The window opens on the tab it was left on; each load fills it for the first row.
    lines = Run({"browse", "5", "load=Code='A01'"});
    EXPECT_EQ(lines.mid(lines.indexOf(QStringLiteral("tab=2"))), (QStringList{"tab=2", "kind=5", "prop\t11\tF1\t刀架"}));
    lines = Run({"browse", "5", "load=Code='A01'", "tab=4"});
    EXPECT_EQ(lines.last(), QStringLiteral("remark=第一行\\n第二行"));
    // A typed remark saved by the tab command; tab rows picked in order and copied to the selected records.
    Run({"browse", "5", "load=Code='A01'", "row=1", "tab=4", "remark=O'Brien 的备注", "cmd=1125"});
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select Remark From EquipMent Where ID=1"))), QStringLiteral("O'Brien 的备注"));
    Exec(QStringLiteral("Insert Into Equip_FS (ID, ObjID, Code, Name) Values (12, 1, 'F2', '卡盘')"));
    Run({"browse", "5", "load=Code='A01' Or Code='A05'", "row=1", "tab=2", "select=1,2", "propselect=2,1", "cmd=14"});
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select Count(*) From Equip_FS Where ObjID=5"))), QStringLiteral("2"));

    EXPECT_EQ(Run({"browsecfg", "--msgid", "17072", "--owner", "5"}),
              (QStringList{"GridType=5101", "TableName=EquipMent", "ViewName=v_EquipMent", "TableGroup=equip_group",
                           "ParentKey=GroupID", "TGField=GroupID", "MsgID=1133", "StrNavIndex=51,73,74", "ShowNav=1",
                           "ShowProp=1", "Caption=固定资产管理"}));
    EXPECT_EQ(Run({"browsecfg", "--ex", "DBTblList", "5101"}).value(8), QStringLiteral("ShowNav=0"));

    EXPECT_EQ(Run({"openfile", "5", "21", "5", "2"}),
              (QStringList{"frmDocument\t5\t固定资产管理", "frmDocument\t2\t客户资料"}));
}

TEST_P(ProbeBrowserTest, BrowseFindsPagesAndPicks) {
    QStringList lines = Run({"browse", "5", "size=2", "field=资产名称", "value=床", "enter", "page=Last"});
    EXPECT_EQ(lines.value(4), QStringLiteral("label=当前页[1]共[1]页：共[4]条记录"));
    // The page is cut from the rows read; the lower pane reads the page's first card once the window is idle.
    EXPECT_EQ(lines.value(5), QStringLiteral("queries=0"));
    // Two rows ticked in this order go to the owner, which then sees the picker closed.
    lines = Run({"browse", "--dlg", "--owner", "5", "load=1=1", "row=2", "select=3,1", "dblclick"});
    EXPECT_EQ(lines.mid(0, 2), (QStringList{"call\tSetControlText\tA03\t钻床\t3", "call\tSetControlText\tA01\t车床\t1"}));
    EXPECT_TRUE(lines.contains(QStringLiteral("open=0")));
    EXPECT_EQ(lines.filter(QStringLiteral("row\t")).size(), 5);

    EXPECT_EQ(Run({"advsql", "5101", "EquipMent", "--fuzzy", "Name=O'B", "BuyDatestart=2024-01-31", "BuyDateend=2024-02-29"}),
              (QStringList{"mRet=1", " and Name like '%O''B%' ESCAPE '\\' and BuyDate>=#2024-01-31# and BuyDate<=#2024-02-29#"}));
    EXPECT_EQ(Run({"advsql", "5101", "EquipMent", "--cancel", "Name=x"}), QStringList{"mRet=2"});
}

// The import window through its probe: a file loaded, columns matched, a match changed, the options
// as left, the group list, and the checks of the Import command.
TEST_P(ProbeBrowserTest, ImpDlgLoadsMatchesAndKeepsOptions) {
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("assets.csv"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("资产编码,资产名称,备注\nB01,车床,x\nB02,钻床,y\n").toUtf8());
    f.close();
    const QStringList call{"impdlg", "import", "4", "5101", "Equip_Group", "EquipMent", "资产"};
    QStringList lines = Run(call + QStringList{"--", "kind=2", "file=" + csv, "match=3:无", "chkCheck=1", "range=1",
                                               "select=2", "import"});
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"windows\t1", "shown\tmodeless", "title\t导入记录[资产]"}));
    EXPECT_TRUE(lines.contains(QStringLiteral("importgroup\t4")));
    EXPECT_TRUE(lines.contains(QStringLiteral("group\t4\t电子设备")));
    EXPECT_TRUE(lines.filter(QStringLiteral("list\t")).value(0).startsWith(QStringLiteral("list\t无||序号|")));
    // The CSV's headings stand in the match row; the column set to 无 is left out.
    EXPECT_EQ(lines.mid(lines.indexOf(QStringLiteral("import\t1")) + 1),
              (QStringList{"preview\t0\t\t资产编码\t资产名称\t无", "preview\t1\t\t资产编码\t资产名称\t无",
                           "preview\t2\t1\tB01\t车床\tx", "preview\t3\t2\tB02\t钻床\ty", "key\t2\tName"}));

    // The options come back as left; the merge option is clear at every load.
    lines = Run(call + QStringList{"--", "chkImpCol=1", "exit"});
    EXPECT_EQ(lines, QStringList{QStringLiteral("closed")});
    lines = Run(call);
    for (const char* opt : {"opt\toptDbType\t2", "opt\toptRang\t1", "opt\tchkCheck\t1", "opt\tchkImpCol\t0"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(opt))) << opt;

    // A code already there is asked about after the file is chosen: No leaves that row out.
    const QString twice = dir.filePath(QStringLiteral("twice.csv"));
    QFile t(twice);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write(QStringLiteral("资产编号,资产名称,资产类型,数量,原值\nA01,又一台车床,固定资产,1,1000\nB09,刨床,固定资产,1,1000\n").toUtf8());
    t.close();
    QProcessEnvironment no;
    no.insert(QStringLiteral("LANXU_MSGBOX_ANSWERS"), QStringLiteral("No"));
    Run(call + QStringList{"--", "kind=2", "file=" + twice, "chkCheck=1", "chkCodeAuto=0", "range=0", "import"}, no);
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select Count(*) From EquipMent Where Code='A01'"))), QStringLiteral("1"));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select Count(*) From EquipMent Where Code='B09'"))), QStringLiteral("1"));

    // One window for two calls; the line import hides the group list; modal while a modal window is open.
    lines = Run({"impdlg", "--modal", "import", "4", "5101", "Equip_Group", "EquipMent", "资产", "+", "lines", "5101",
                 "EquipMent", "3"});
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"windows\t1", "shown\tmodal", "title\t导入记录[资产]"}));
    EXPECT_TRUE(lines.contains(QStringLiteral("cmbGroup\t1\t0")));
    EXPECT_TRUE(lines.filter(QStringLiteral("list\t")).value(0).startsWith(QStringLiteral("list\t|序号|")));

    // Opened from a property tab and from the category dialog, with actions on it.
    lines = Run({"browse", "5", "load=Code='A01'", "tab=2", "propbutton=Import", "imp:range=0"});
    const QStringList opened = lines.filter(QStringLiteral("window\tdlgImpData\t"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].startsWith(QStringLiteral("window\tdlgImpData\t导入记录[")));
    EXPECT_TRUE(lines.contains(QStringLiteral("imp:opt\toptRang\t0")));
    EXPECT_TRUE(lines.contains(QStringLiteral("imp:importgroup\t1")));
    // The list's own 导入 command names the window too.
    lines = Run({"browse", "5", "load=Code='A01'", "cmd=1076", "imp:range=0"});
    EXPECT_EQ(lines.filter(QStringLiteral("window\tdlgImpData\t")).size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("imp:opt\toptRang\t0")));
    lines = Run({"typeset", "51K", "Pub_TypeDetail", "button=Import"});
    EXPECT_TRUE(lines.contains(QStringLiteral("window\tdlgImpData\t导入记录[导入]")));
    EXPECT_TRUE(lines.contains(QStringLiteral("imp:title\t导入记录[导入]")));
}

// The register to an Access export file and back into the same account set through the list's menu.
TEST_P(ProbeBrowserTest, AccessExportAndItsImport) {
    Exec(QStringLiteral("Insert Into Equip_FS (ID, ObjID, Code, Name) Values (11, 3, 'F1', '钻头')"));
    const QString file = dir.filePath(QStringLiteral("register.mdb"));
    const long groups = long(Val(CStr(Scalar(QStringLiteral("Select Count(*) From equip_group")))));
    const QStringList written = Run({"accexport", "5", file});
    ASSERT_GE(written.size(), 3);
    EXPECT_EQ(written.mid(0, 3), (QStringList{QStringLiteral("table\tequip_group\t%1").arg(groups), "table\tEquipMent\t7",
                                              "table\tEquip_FS\t1"}));
    ASSERT_TRUE(QFile::exists(file));
    ScopedEnv answers("LANXU_MSGBOX_ANSWERS", file + QStringLiteral(",OK,OK"));
    const QStringList lines = Run({"browse", "5", "menuitem=impgroup"});
    const QStringList copied = lines.filter(QRegularExpression(QStringLiteral("^copied\t")));
    ASSERT_GE(copied.size(), 3) << lines.join(u'\n').toStdString();
    EXPECT_EQ(copied.mid(1, 2), (QStringList{"copied\tEquipMent\t7\t7", "copied\tEquip_FS\t1\t1"}));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select Name From Equip_FS Where ObjID=10"))), QStringLiteral("钻头"));
}

} // namespace
