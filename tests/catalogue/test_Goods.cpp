// The goods catalogue: its statements, the window in catalogue and picker mode on both engines (tree and
// list, hand-over, search, drop, rights, menus) and goods files.
#include "services/LookupFixture.h"
#include "support/QStringPrint.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

#include "app/Installation.h"
#include "app/mdlSystem.h"
#include "catalogue/frmGoods.h"
#include "goods/GoodsFile.h"
#include "goods/GoodsList.h"
#include "goods/GoodsWindow.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "records/mdlDoc_Pickers.h"
#include "services/Globals.h"
#include "services/mdlSystem.h"
#include "trees/mdlIndex.h"

namespace {

TEST(GoodsList, StatementByConditionGroupFilterAndWarehouseOption) {
    const QString perm = QStringLiteral("GroupID In (1,0)");
    struct Case {
        const char* cond;
        const char* filter;
        bool ck;
        int children;
        const char* want;
    } cases[] = {
        {"", "", false, 0, "Select * From v_Pub_CJB Where 1=1  and GroupID In (1,0) Order By ID"},
        {"", "3,1", false, 0, "Select * From v_Pub_CJB where GroupID In(3,1) and GroupID In (1,0) Order By ID"},
        // A condition lists all groups' goods; one starting with "and" joins "Where 1=1".
        {" Name like '%a%' ", "3", false, 0, "Select * From v_Pub_CJB Where Name like '%a%' and GroupID In (1,0) Order By ID"},
        {"AND Code='1'", "3", false, 0, "Select * From v_Pub_CJB Where 1=1 AND Code='1' and GroupID In (1,0) Order By ID"},
        // A filter that is no ID list is not SQL.
        {"", "1) Or (1=1", false, 0, "Select * From v_Pub_CJB Where 1=1  and GroupID In (1,0) Order By ID"},
        // The warehouse option keeps the group permission.
        {"", "3", true, 0,
         "SELECT C.*, J.CLCode FROM v_PubCJB AS C INNER JOIN (Select CLCode From JXC_CKCJB  Where  DownAmount<>0 Or "
         "UpAmount<>0  Group By CLCode ) AS J ON C.Code = J.CLCode Where  GroupID In(3) and GroupID In (1,0) Order By ID"},
        {"", "", true, 20,
         "SELECT C.*, J.CLCode FROM v_PubCJB AS C INNER JOIN (Select CLCode From JXC_CKCJB  Where  DownAmount<>0 Or "
         "UpAmount<>0  Group By CLCode ) AS J ON C.Code = J.CLCode Where 1=1 and GroupID In (1,0) Order By ID"},
        {"", "", true, 21, ""},
    };
    for (const Case& c : cases) {
        GoodsListQuery q;
        q.Condition = QString::fromUtf8(c.cond);
        q.GroupFilter = QString::fromUtf8(c.filter);
        q.PermSql = perm;
        q.ShowCK = c.ck;
        q.SelectedChildren = c.children;
        q.OrderBy = QStringLiteral(" Order By ID");
        EXPECT_EQ(GoodsListSql(q), QString::fromUtf8(c.want)) << c.cond << "|" << c.filter;
    }
    GoodsListQuery ck;
    ck.ShowCK = true;
    ck.CKList = QStringLiteral("'总仓'");
    EXPECT_TRUE(GoodsListSql(ck).contains(QStringLiteral("( DownAmount<>0 Or UpAmount<>0 )  And  CKName In ('总仓')")));
}

TEST(GoodsList, SearchConditionDatesAndQuotedValues) {
    GoodsSearch d;
    d.Key = QStringLiteral("XFDate");
    d.Start = QDate(2023, 5, 21);
    d.End = QDate(2024, 5, 20);
    EXPECT_EQ(GoodsSearchCondition(d), QStringLiteral(" XFDate>= #2023-05-21 00:00:00# And XFDate<=#2024-05-20 23:59:59# "));
    d.DBType = 1;
    EXPECT_EQ(GoodsSearchCondition(d), QStringLiteral(" XFDate>= '2023-05-21 00:00:00' And XFDate<='2024-05-20 23:59:59' "));
    d.Key.clear(); // no field chosen yet
    EXPECT_EQ(GoodsSearchCondition(d), QString());

    GoodsSearch v;
    v.DateMode = false;
    v.Key = QStringLiteral("Name");
    v.Text = QStringLiteral("a'b");
    EXPECT_EQ(GoodsSearchCondition(v), QStringLiteral("Name like ") + SqlQuoteLike(QStringLiteral("a'b")));
    v.Text.clear();
    EXPECT_EQ(GoodsSearchCondition(v), QString());
    v.ListShown = true;
    v.Text = QStringLiteral("所有");
    EXPECT_EQ(GoodsSearchCondition(v), QString());
    v.Key = QStringLiteral("MemCardType");
    v.Text = QStringLiteral("金卡");
    v.ItemData = 3;
    EXPECT_EQ(GoodsSearchCondition(v), QStringLiteral("MemCardType=3"));
    v.Key = QStringLiteral("Name) Or (1");
    EXPECT_EQ(GoodsSearchCondition(v), QString());
}

// A calling window that records what the catalogue hands it.
class Caller : public QWidget, public EntryPickOwner {
public:
    explicit Caller(const char* name) { setObjectName(QString::fromLatin1(name)); }
    void SetControlText(const QString&, const QString&, long) override {}
    void SetSelGroup(long, const QString&, const QString&) override {}
    void SetMtl(clsMtl* m) override { record("SetMtl", m); }
    void InsertMtl(clsMtl* m, bool) override { record("InsertMtl", m); }
    void InsertMtlBom(clsMtl* m) override { record("InsertMtlBom", m); }
    bool InsertRelOrderInfo(GridModel*) override { return false; }
    QStringList calls;

private:
    void record(const char* member, clsMtl* m) {
        calls << QString::fromLatin1(member) + QLatin1Char(' ') + m->Code + QLatin1Char(' ') +
                     QString::number(m->OriginPrice()) + QLatin1Char(' ') + QString::number(m->SalePrice);
    }
};

class GoodsWindowTest : public LookupTest {
protected:
    std::unique_ptr<frmGoods> w;

    void SetUp() override {
        LookupTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        LoginAdminWithSettings();
        // The shipped administrator may only open the catalogue: here he holds every operation of 1175.
        clsPerm all;
        all.PermString = QStringLiteral("AAAAAAAAAAAAAAA");
        PermDict.insert(PermKey(PermUserID, 1175), all);
        for (const char* sql : {
                 "Insert Into Pub_CJGroup (ID, ParentID, Code, Name, OrderNo) Values (1, 0, '01', '饮料', 1)",
                 "Insert Into Pub_CJGroup (ID, ParentID, Code, Name, OrderNo) Values (2, 0, '02', '食品', 2)",
                 "Insert Into Pub_CJGroup (ID, ParentID, Code, Name, OrderNo) Values (3, 1, '0101', '果汁', 1)",
                 "Insert Into Pub_CJB (ID, GroupID, Code, Name, Unit, SalePrice, CostPrice) Values (11, 1, 'A01', '可乐', '瓶', 3, 2)",
                 "Insert Into Pub_CJB (ID, GroupID, Code, Name, Unit, SalePrice, CostPrice) Values (12, 3, 'A02', '橙汁', '瓶', 5, 4)",
                 "Insert Into Pub_CJB (ID, GroupID, Code, Name, Unit, SalePrice, CostPrice) Values (13, 2, 'B01', '面包', '个', 4, 1)"})
            Exec(QString::fromUtf8(sql));
        // The windows the catalogue opens modally are not waited for.
        frmGoods::RunModal() = [](QDialog*) { return 0; };
    }
    void TearDown() override {
        w.reset();
        PermDict.clear();
        LookupTest::TearDown();
    }
    frmGoods* Open(long type, QWidget* parent, EntryPickOwner* owner, long msgId = 0,
                   std::shared_ptr<clsMtl> mtl = nullptr, bool header = false) {
        w = std::make_unique<frmGoods>();
        w->Init(type, parent, owner, std::move(mtl));
        if (header) w->SetEditTextBox();
        w->SetMsgID(msgId);
        w->Form_Load();
        return w.get();
    }
    QTreeWidgetItem* Node(const char* key) { return w->treeGroup->NodeByKey(QString::fromLatin1(key)); }
    void Click(const char* key) { w->treeGroup_NodeClick(Node(key)); }
    QStringList Codes() const {
        QStringList out;
        GridModel* g = w->grid();
        for (int r = g->FixedRows(); r < g->Rows(); ++r) out << g->TextMatrix(r, g->ColIndex(QStringLiteral("Code")));
        return out;
    }
    int RowOf(const char* code) const {
        GridModel* g = w->grid();
        return g->FindRow(QString::fromLatin1(code), g->FixedRows(), g->ColIndex(QStringLiteral("Code")), false, true);
    }
    // The user 张三 with these operations on the rights entry.
    void LoginWith(long msgId, const QString& perm) {
        Exec(QStringLiteral("Insert Into Sys_Users (ID, Name, ParentID, PermID, UserAuthID) Values (5, '张三', 100, 0, 0)"));
        UserName = QStringLiteral("张三");
        UserID = 5;
        InitUserPerm();
        clsPerm p;
        p.PermString = perm;
        PermDict.insert(PermKey(PermUserID, msgId), p);
    }
    QStringList Texts() const {
        QStringList out;
        for (const auto& s : MsgBoxSeam::Log()) out << s.text;
        return out;
    }
};
DB_ENGINES(GoodsWindowTest);

TEST_P(GoodsWindowTest, GroupsListTheirGoodsAndTheRootListsAll) {
    Open(0, nullptr, nullptr, 1175);
    EXPECT_EQ(w->treeGroup->Count(), 4);
    EXPECT_EQ(w->grid()->Rows(), w->grid()->FixedRows()) << "nothing listed before a group is chosen";
    Click("1K");
    EXPECT_EQ(Codes(), (QStringList{"A01", "A02"})) << "a group lists its loaded subgroups' goods too";
    // The group already listed is not listed again.
    Exec(QStringLiteral("Delete From Pub_CJB Where ID=11"));
    Click("1K");
    EXPECT_EQ(Codes(), (QStringList{"A01", "A02"}));
    Click("0K");
    EXPECT_EQ(Codes(), (QStringList{"A02", "B01"}));
    EXPECT_TRUE(w->mstrNodeIndexs.isEmpty());
    // Each row holds its goods record; the list is never edited in place.
    EXPECT_EQ(GetRowMtl(*w->grid(), RowOf("B01"))->Name, QStringLiteral("面包"));
    bool cancel = false;
    emit w->grid()->BeforeEdit(RowOf("B01"), 1, cancel);
    EXPECT_TRUE(cancel);
}

TEST_P(GoodsWindowTest, PickerHandsTheGoodsToTheCallerByMode) {
    struct Case {
        const char* parent;
        bool header;
        const char* want;
    } cases[] = {{"dlgOrder", false, "InsertMtl A02 5 5"},
                 {"dlgOrder", true, "SetMtl A02 5 5"},
                 {"frmGoods", false, "InsertMtlBom A02 5 5"}};
    for (const Case& c : cases) {
        Caller caller(c.parent);
        Open(1, &caller, &caller, 0, nullptr, c.header);
        Click("3K");
        GridModel* g = w->grid();
        g->SetRow(0);
        w->grdPage_DblClick(); // a fixed row hands nothing over
        g->SetRow(RowOf("A02"));
        // The row's record loses its origin price: the hand-over sets it from the sale price.
        GetRowMtl(*g, g->Row())->SetOriginPrice(0);
        w->grdPage_DblClick();
        EXPECT_EQ(caller.calls, QStringList{QString::fromLatin1(c.want)}) << c.parent << c.header;
        w.reset();
    }
    // The plain catalogue edits instead, and hands nothing over.
    Caller caller("dlgOrder");
    Open(0, &caller, &caller, 1175);
    Click("3K");
    w->grid()->SetRow(RowOf("A02"));
    MsgBoxSeam::ClearLog();
    w->grdPage_DblClick();
    EXPECT_TRUE(caller.calls.isEmpty());
    EXPECT_EQ(MsgBoxSeam::Log().size(), 1);
}

TEST_P(GoodsWindowTest, APickerOpensOnTheGoodsItWasGiven) {
    Caller caller("dlgOrder");
    auto m = std::make_shared<clsMtl>();
    m->Code = QStringLiteral("A02");
    Open(1, &caller, &caller, 0, m);
    EXPECT_EQ(w->mCurGroupIndex, 3);
    EXPECT_EQ(Codes(), QStringList{"A02"});
    EXPECT_EQ(w->grid()->Row(), RowOf("A02"));
    // A code no group row holds finds nothing; the message only when asked for.
    Exec(QStringLiteral("Update Pub_CJB Set GroupID=9 Where ID=13"));
    m->Code = QStringLiteral("B01");
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->FindPos(m.get(), QStringLiteral("Code"), false));
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
    w->FindPos(m.get(), QStringLiteral("Code"), true);
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("没有可查询的数据！")});
}

TEST_P(GoodsWindowTest, SearchByQueryFieldTakesTheValueAsData) {
    Open(0, nullptr, nullptr, 1175);
    Click("0K");
    const int name = w->cmbField->findText(QStringLiteral("名称"));
    ASSERT_GE(name, 0);
    w->cmbField->setCurrentIndex(name);
    w->cmbField_Click();
    EXPECT_EQ(w->cmbField->property("Tag").toString(), QStringLiteral("Name"));
    // The goods entry layout types the name (style 0): the free text box replaces the list.
    EXPECT_TRUE(w->cmbValue->isHidden());
    EXPECT_FALSE(w->txtValue->isHidden());
    w->txtValue->setText(QStringLiteral("汁"));
    w->tbrTop_ButtonClick(QStringLiteral("Find"));
    EXPECT_EQ(Codes(), QStringList{"A02"});
    // A quote is part of the value, never SQL.
    w->txtValue->setText(QStringLiteral("x' Or '1'='1"));
    w->txtValue_KeyPress(13);
    EXPECT_TRUE(Codes().isEmpty());
    w->txtValue->clear();
    w->tbrTop_ButtonClick(QStringLiteral("FIND"));
    EXPECT_EQ(Codes().size(), 3);
}

TEST_P(GoodsWindowTest, ADropMovesEverySelectedRowAndNeedsTheChangeRight) {
    Open(0, nullptr, nullptr, 1175);
    Click("1K");
    GridModel* g = w->grid();
    g->SetSelectionMode(gselListBox);
    g->SetIsSelected(RowOf("A01"), true);
    g->SetIsSelected(RowOf("A02"), true);
    QMimeData data;
    data.setData(QString::fromLatin1(GridRowsMime), QByteArray("1"));
    SetCurGridPage(w->grdPage);
    long effect = 2;
    w->treeGroup_OLEDragDrop(&data, effect, Node("2K"));
    EXPECT_EQ(effect, 0);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Pub_CJB Where GroupID=2")).toLongLong(), 3);
    EXPECT_EQ(Codes(), (QStringList{"A01", "A02", "B01"})) << "the target group is listed";

    // Without operation 3 of the catalogue's entry nothing moves.
    LoginWith(1175, QStringLiteral("1,2"));
    Click("2K");
    g->SetIsSelected(RowOf("B01"), true);
    MsgBoxSeam::ClearLog();
    w->treeGroup_OLEDragDrop(&data, effect, Node("1K"));
    SetCurGridPage(nullptr);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Pub_CJB Where GroupID=2")).toLongLong(), 3);
    EXPECT_EQ(Texts(), QStringList{OperDeniedText()});
}

TEST_P(GoodsWindowTest, APickerAsksTheCataloguesRights) {
    LoginWith(1175, QStringLiteral("1"));
    Caller caller("dlgOrder");
    Open(1, &caller, &caller, 0);
    Click("1K");
    for (long id : {1060L, -2L, 1092L, 18L, 1124L, 1126L, 17L}) {
        MsgBoxSeam::ClearLog();
        w->ProcCmd(id);
        EXPECT_EQ(Texts(), QStringList{OperDeniedText()}) << id;
    }
    MsgBoxSeam::ClearLog();
    w->tbrTop_ButtonClick(QStringLiteral("Add"));
    EXPECT_EQ(Texts(), QStringList{OperDeniedText()});
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Pub_CJB")).toLongLong(), 3);
    // The administrator tests of 1034 and "set".
    MsgBoxSeam::ClearLog();
    w->ProcCmd(1034);
    w->tbrTop_ButtonClick(QStringLiteral("set"));
    EXPECT_EQ(Texts(), (QStringList{OperDeniedText(), OperDeniedText()}));
}

TEST_P(GoodsWindowTest, MenusAndOptionCommands) {
    const auto menu = [](long kind) {
        QStringList out;
        for (const GoodsMenuItem& i : frmGoods::PopupItems(kind)) out << (i.Group ? QStringLiteral("|") : QString()) + i.Caption;
        return out;
    };
    EXPECT_EQ(menu(0), (QStringList{"增加货品", "修改货品", "删除货品", "|批量修改", "|显示隐藏列", "自定义排列顺序", "|生成拼音码",
                                    "|查找编码相同", "|查找名称相同", "|同步名称型号规格", "同步单位", "|按照当前排序生产新序号"}));
    EXPECT_EQ(menu(2), (QStringList{"插入商品", "替换商品", "|显示隐藏列"}));
    Open(0, nullptr, nullptr, 1175);
    w->ShowPopupMenu(1);
    ASSERT_TRUE(w->LastPopup());
    EXPECT_EQ(w->LastPopup()->actions().size(), 13) << "nine items and four separators";
    w->LastPopup()->close();
    // 14 and 15 toggle between 1 and 0; any other value becomes 1; unknown IDs do nothing.
    w->mlngExpandAll = 5;
    w->ProcCmd(15);
    EXPECT_EQ(w->mlngExpandAll, 1);
    w->ProcCmd(15);
    EXPECT_EQ(w->mlngExpandAll, 0);
    w->ProcCmd(14);
    EXPECT_EQ(w->mlngShowCode, 0);
    MsgBoxSeam::ClearLog();
    w->ProcCmd(1039);
    w->ProcCmd(1040);
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
    w->close();
    EXPECT_EQ(CLng(Val(CStr(GetRegSetting(QStringLiteral("frmGoodsShowCode"), 1)))), 0);
    EXPECT_EQ(w->mCurGroupIndex, -1);
}

TEST_P(GoodsWindowTest, PrintingWithoutItsTemplateSaysWhere) {
    Open(0, nullptr, nullptr, 1175);
    DftPathRpt = home.Path() + QStringLiteral("/Report");
    w->mstrPrintCaption = QStringLiteral("物料结构清单.tab");
    MsgBoxSeam::ClearLog();
    w->ProcPrintPreview(0, 0);
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_TRUE(Texts().first().contains(QStringLiteral("物料结构清单.tab]不存在")));
}

TEST_P(GoodsWindowTest, AFieldPickerIsANewModalCatalogueHandingToSetMtl) {
    RegisterGoodsWindow();
    QStringList shown;
    frmGoods::RunModal() = [&shown](QDialog* d) {
        auto* g = qobject_cast<frmGoods*>(d);
        shown << QString::number(g->isModal()) + QString::number(g->Mode());
        g->Form_Load();
        g->treeGroup_NodeClick(g->treeGroup->NodeByKey(QStringLiteral("2K")));
        g->grdPage_DblClick();
        return 0;
    };
    Caller caller("dlgInputEx");
    ShowGoodsPicker(&caller, 1);
    EXPECT_EQ(shown, QStringList{"11"});
    EXPECT_EQ(caller.calls, QStringList{"SetMtl B01 4 4"});
    SetGoodsWindowOpener({});
}

// ---- goods files ----
class GoodsFileTest : public LookupTest {
protected:
    void SetUp() override {
        LookupTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        RunInfo = 0;
        QString err;
        QDir().mkpath(QFileInfo(GoodsFileTemplate()).absolutePath());
        ASSERT_TRUE(Install::BuildSqliteFile(GoodsFileTemplate(), QStringLiteral(LANXU_SOURCE_DIR "/data/acct"),
                                             QStringLiteral("*-goods"), true, &err))
            << err.toStdString();
        for (const char* sql : {
                 "Insert Into Pub_CJGroup (ID, ParentID, Code, Name, OrderNo) Values (1, 0, '01', '饮料', 1)",
                 "Insert Into Pub_CJB (ID, GroupID, Code, Name) Values (11, 1, 'A01', '可乐')",
                 "Insert Into Pub_CJB (ID, GroupID, Code, Name) Values (12, 1, 'A02', '橙汁')",
                 "Insert Into SC_BOM (ID, ParentCode, Code, Amount) Values (1, 'A01', 'A02', 2)"})
            Exec(QString::fromUtf8(sql));
    }
    QStringList Column(clsDbAdo& d, const char* sql) {
        QStringList out;
        RecordsetPtr rs = d.OpenRs(QString::fromUtf8(sql));
        for (; rs && !rs->Eof(); rs->MoveNext()) out << CStr(rs->Fields(0));
        return out;
    }
};
DB_ENGINES(GoodsFileTest);

TEST_P(GoodsFileTest, ExportThenImportReplacesTheCatalogueAndAddsNewBomLines) {
    const QString path = home.File(QStringLiteral("out/导出商品库.mtl"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(SaveGoodsFile(&db, path).Ok);
    {
        auto file = OpenGoodsFile(path);
        ASSERT_TRUE(file);
        EXPECT_EQ(Column(*file, "Select Code From Pub_CJB Order By ID"), (QStringList{"A01", "A02"}));
        ASSERT_TRUE(file->ExecSQL(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Amount) Values (7, 'A02', 'A01', 1)")));
    }
    // A second export into the file empties it first.
    ASSERT_TRUE(SaveGoodsFile(&db, path).Ok);
    {
        auto file = OpenGoodsFile(path);
        EXPECT_EQ(Column(*file, "Select ID From SC_BOM"), QStringList{"1"});
        ASSERT_TRUE(file->ExecSQL(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Amount) Values (5, 'A02', 'A01', 1)")));
    }

    // The account set changes; the import brings the file's groups and goods back with their IDs.
    Exec(QStringLiteral("Delete From Pub_CJB Where ID=12"));
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, GroupID, Code, Name) Values (20, 0, 'X', 'x')"));
    Exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Amount) Values (5, 'B', 'C', 1)"));
    const GoodsFileResult r = ImportGoodsFile(&db, path);
    ASSERT_TRUE(r.Ok) << r.Err.toStdString();
    EXPECT_EQ(Column(db, "Select ID From Pub_CJB Order By ID"), (QStringList{"11", "12"}));
    EXPECT_EQ(Column(db, "Select GroupID From Pub_CJB Order By ID"), (QStringList{"1", "1"}));
    // A01-A02 was there already; A02-A01 comes with a new ID, as 5 is taken.
    EXPECT_EQ(Column(db, "Select ID From SC_BOM Order By ID"), (QStringList{"1", "5", "6"}));
    EXPECT_EQ(Column(db, "Select ParentCode From SC_BOM Order By ID"), (QStringList{"A01", "B", "A02"}));
}

TEST_P(GoodsFileTest, AFileThatCannotBeReadChangesNothing) {
    const QString path = home.File(QStringLiteral("bad.mtl"));
    {
        clsDbAdo bad;
        bad.DBSource = path;
        ASSERT_TRUE(bad.CreateDB());
        ASSERT_TRUE(bad.ExecSQL(QStringLiteral("Create Table Pub_CJB (ID int, Code varchar(20))")));
        ASSERT_TRUE(bad.ExecSQL(QStringLiteral("Create Table Pub_CJGroup (ID int, Name varchar(20))")));
    }
    const GoodsFileResult r = ImportGoodsFile(&db, path);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Table, QStringLiteral("SC_BOM"));
    EXPECT_EQ(Column(db, "Select Code From Pub_CJB Order By ID"), (QStringList{"A01", "A02"}));
    // No file, no import; an export to a path without the template leaves no file.
    EXPECT_FALSE(ImportGoodsFile(&db, home.File(QStringLiteral("none.mtl"))).Ok);
    QFile::remove(GoodsFileTemplate());
    EXPECT_FALSE(SaveGoodsFile(&db, home.File(QStringLiteral("new.mtl"))).Ok);
    EXPECT_FALSE(QFile::exists(home.File(QStringLiteral("new.mtl"))));
}

} // namespace
