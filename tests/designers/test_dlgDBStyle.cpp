// The layout designer on the shipped system database and an account set of each engine: what it lists
// and lays out, what each accepted edit writes at once, the line and field commands, the question before
// fields that records fill leave a layout, and the check of the whole layout on OK.
#include <gtest/gtest.h>

#include <QApplication>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>

#include "app/AcctTest.h"
#include "app/AppGlobals.h"
#include "app/StartLists.h"
#include "designers/dlgDBStyle.h"
#include "grid/mdlGridEx.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/ServiceGlobals.h"
#include "services/clsPerm.h"
#include "services/mdlSystem.h"
#include "settings/mdlReg.h"
#include "support/ProbeFixture.h"
#include "support/TestEnv.h"
#include "util/vb.h"

namespace {

class DBStyleTest : public AcctTest {
protected:
    TempHome home;
    QTemporaryDir cfg;
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    std::shared_ptr<clsDbAdo> sys = std::make_shared<clsDbAdo>();
    std::unique_ptr<dlgDBStyle> dlg;

    void SetUp() override {
        AcctTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        UseIniFile(home.File(QStringLiteral("Config.ini")));
        sys->DBType = 0;
        sys->DBSource = home.File(QStringLiteral("wqcfg.sys"));
        ASSERT_TRUE(sys->CreateDB());
        QString err;
        ASSERT_TRUE(ApplySchemaFolder(*sys, QStringLiteral(LANXU_SOURCE_DIR "/data/sys"), &err)) << err.toStdString();
        gDbSys = sys;
        SoftID = 5;
        StrGridListIndex = QStringLiteral("0,5");
        GridDispDict().clear();
        InitGridDispFromDB();
        Admin(true);
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
        dlgDBStyle::RunModal() = [](QDialog*) { return 0; };
    }
    void TearDown() override {
        dlg.reset();
        dlgDBStyle::RunModal() = [](QDialog* d) { return d->exec(); };
        PermDict.clear();
        gDbSys.reset();
        GridDispDict().clear();
        AcctTest::TearDown();
    }
    void Admin(bool on) {
        PermDict.clear();
        clsPerm p;
        p.PermString = on ? QStringLiteral("AAAAAAAA") : QString();
        for (long id : {MsgIDUserSet, MsgIDSysAdmin}) PermDict.insert(PermKey(PermUserID, id), p);
    }
    void Open(long layout = 5101, long soft = 5, bool voucher = false) {
        dlg = std::make_unique<dlgDBStyle>();
        if (voucher) dlg->Init(layout, soft);
        else dlg->InitEx(layout, soft);
        dlg->Form_Load();
    }
    QString SysOne(const QString& sql) {
        RecordsetPtr rs = sys->OpenRs(sql);
        QStringList out;
        for (int i = 0; rs && !rs->Eof() && i < rs->FieldCount(); ++i) out << CStr(rs->Fields(i));
        return out.join(u'|');
    }
    GridModel* F() { return dlg->field(); }
    // An edit of the layout grid as a user makes it; a field cell takes the entry shown as text.
    bool Cell(int r, int c, const QString& text) {
        QString t = text;
        if (c % 2 == 0 && !t.isEmpty()) t = GridComboList::Parse(dlg->Style.FieldList).ValueOf(text);
        F()->MoveTo(r, c);
        if (!F()->EditCell()) return false;
        return F()->CommitEdit(t);
    }
    bool Page(int n, const char* key, const QString& text) {
        GridModel* g = dlg->page();
        g->MoveTo(g->FixedRows() + n - 1, g->ColIndex(QLatin1String(key)));
        if (!g->EditCell()) return false;
        if (g->CommitEdit(text)) return true;
        g->CancelEdit();
        return false;
    }
    int PageRowOf(long id) {
        GridModel* g = dlg->page();
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->RowData(r).toLongLong() == id) return r - g->FixedRows() + 1;
        return -1;
    }
    QStringList Texts() {
        QStringList out;
        for (const auto& s : MsgBoxSeam::Log()) out << s.text;
        return out;
    }
    // The layout lines whose fixed cell does not show the line's number.
    QList<int> Unnumbered() {
        QList<int> out;
        for (int r = F()->FixedRows(); r < F()->Rows(); ++r)
            if (F()->TextMatrix(r, 0) != QString::number(r)) out << r;
        return out;
    }
};

TEST_P(DBStyleTest, OpensOnTheLayoutOfItsModuleAndLaysItOutCellByCell) {
    Open();
    ASSERT_TRUE(dlg->Loaded());
    EXPECT_EQ(dlg->cmbType->currentText(), QStringLiteral("资产管理"));
    ASSERT_GT(PageRowOf(5101), 0);
    GridModel* p = dlg->page();
    EXPECT_EQ(p->Row() - p->FixedRows() + 1, PageRowOf(5101));
    EXPECT_TRUE(p->ColHidden(p->ColIndex(QStringLiteral("ParentID"))));
    for (const char* key : {"ID", "ParentID", "GridType"}) EXPECT_TRUE(p->ColReadOnly(p->ColIndex(QLatin1String(key)))) << key;
    EXPECT_EQ(dlg->GetSelObj(), 5101);
    EXPECT_EQ(dlg->CurTableName(), QStringLiteral("EquipMent"));
    EXPECT_TRUE(dlg->Button(QStringLiteral("PrintPreview"))->isVisible());
    // Six layout columns are three caption and field pairs; stored lines reach past Rows = 12 not.
    EXPECT_EQ(F()->Cols(), 7);
    EXPECT_EQ(F()->ColKey(5), QStringLiteral("Title3"));
    EXPECT_EQ(F()->ColKey(6), QStringLiteral("Field3"));
    EXPECT_EQ(F()->TextMatrix(0, 2), QStringLiteral("内容1"));
    EXPECT_EQ(F()->TextMatrix(2, 1), QStringLiteral("规格型号"));
    EXPECT_EQ(F()->TextMatrix(2, 2), QStringLiteral("@规格型号"));
    EXPECT_EQ(F()->CellData(2, 2).toLongLong(), 4);
    EXPECT_EQ(F()->TextMatrix(9, 0), QStringLiteral("9"));
    // Lines without a field are numbered too.
    EXPECT_EQ(Unnumbered(), QList<int>());
    // The list offers the grid type's fields and the remark line.
    EXPECT_TRUE(dlg->Style.FieldList.endsWith(QStringLiteral("|#-1;@备注说明行")));
    EXPECT_TRUE(dlg->Style.CaptionList.contains(QStringLiteral("|规格型号|")));
    // Opening the type grid's menu outside group mode offers the grid settings alone.
    EXPECT_EQ(dlg->MenuCommands(0), QList<int>{1});
    EXPECT_EQ(dlg->MenuCommands(1), (QList<int>{5, 4, 3, 2}));
}

TEST_P(DBStyleTest, AnUnlistedLayoutOpensOnTheCurrentRowWithItsLines) {
    auto cells = [this] {
        QStringList out;
        for (int r = 0; r < F()->Rows(); ++r)
            for (int c = 0; c < F()->Cols(); ++c) out << F()->TextMatrix(r, c);
        return out;
    };
    Open(99999);
    GridModel* p = dlg->page();
    const int row = p->Row();
    ASSERT_GE(row, p->FixedRows());
    EXPECT_EQ(dlg->GetSelObj(), long(p->RowData(row).toLongLong()));
    // The lines on show are that row's, as a click on it lays them out.
    const QStringList shown = cells();
    EXPECT_GT(F()->Rows(), 1);
    p->MoveTo(row + 1, p->FixedCols());
    p->MoveTo(row, p->FixedCols());
    EXPECT_EQ(cells(), shown);
}

TEST_P(DBStyleTest, OnlyAnAdministratorOpensIt) {
    Admin(false);
    Open();
    EXPECT_TRUE(dlg->Unloaded());
    EXPECT_EQ(dlg->mRet, 0);
    EXPECT_EQ(dlg->page()->Rows(), dlg->page()->FixedRows());
    ASSERT_EQ(Texts().size(), 1);
    EXPECT_EQ(Texts()[0], QStringLiteral("您没有权限执行此项操作，只有管理员才有此权限！管理员可以 单击 【文件】再选择【用户设置】进行操作授权！"));
}

TEST_P(DBStyleTest, TheLayoutGridKeepsTheWidthItWasLeftWithHoweverTheWindowWasLeft) {
    const auto openShown = [this] {
        Open();
        dlg->show();
        QApplication::processEvents();
    };
    const auto stored = [this] { return SysOne(QStringLiteral("Select Width From RegPostion Where Name='dlgDBStyleelcProp'")); };
    openShown();
    QList<int> sizes = dlg->elcProp->sizes();
    ASSERT_EQ(sizes.size(), 2);
    const int total = sizes[0] + sizes[1];
    ASSERT_GT(total, 300);
    dlg->elcProp->setSizes({200, total - 200});
    // OK hides the window; its opener unloads it after reading the choice.
    dlg->tbrToolBar_ButtonClick(QStringLiteral("OK"));
    dlg.reset();
    EXPECT_EQ(stored(), QStringLiteral("3000"));
    openShown();
    EXPECT_EQ(dlg->elcProp->sizes().value(0), 200);
    // Left on the templates' page: the next opening never shows the layout grid, and what was stored stays.
    dlg->TabPropEx->setCurrentIndex(1);
    dlg->tbrToolBar_ButtonClick(QStringLiteral("Close"));
    openShown();
    ASSERT_EQ(dlg->TabPropEx->currentIndex(), 1);
    dlg->Unload();
    EXPECT_EQ(stored(), QStringLiteral("3000"));
}

TEST_P(DBStyleTest, EveryAcceptedCellEditIsStoredAtOnce) {
    Open();
    // A field in an empty cell is a new row of the layout.
    ASSERT_TRUE(Cell(11, 4, QStringLiteral("@资产名称")));
    const long id = F()->CellData(11, 4).toLongLong();
    ASSERT_GT(id, 25);
    EXPECT_EQ(SysOne(QStringLiteral("Select ObjID, GridType, Row, Col, Code, Title, Field From DBTblField Where ID=%1").arg(id)),
              QStringLiteral("5101|5101|11|4|Name|资产名称|@资产名称"));
    EXPECT_EQ(F()->TextMatrix(11, 3), QStringLiteral("资产名称"));
    EXPECT_EQ(F()->TextMatrix(11, 4), QStringLiteral("@资产名称"));
    // Another field in the same cell rewrites that row; its properties stay.
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Update DBTblField Set Style=2 Where ID=%1").arg(id)));
    ASSERT_TRUE(Cell(11, 4, QStringLiteral("@规格型号")));
    EXPECT_EQ(F()->CellData(11, 4).toLongLong(), id);
    EXPECT_EQ(SysOne(QStringLiteral("Select Code, Title, Style From DBTblField Where ID=%1").arg(id)), QStringLiteral("XHType|规格型号|2"));
    // A caption with a quote is stored as typed.
    ASSERT_TRUE(Cell(11, 3, QStringLiteral("型号's")));
    EXPECT_EQ(SysOne(QStringLiteral("Select Title From DBTblField Where ID=%1").arg(id)), QStringLiteral("型号's"));
    // A caption without a field, and a text that is no entry of the list, store nothing and show what is stored.
    ASSERT_TRUE(Cell(12, 1, QStringLiteral("孤立标题")));
    EXPECT_EQ(F()->TextMatrix(12, 1), QString());
    const QString before = SysOne(QStringLiteral("Select Count(*) From DBTblField Where ObjID=5101"));
    ASSERT_TRUE(Cell(11, 4, QStringLiteral("没有这个字段")));
    EXPECT_EQ(F()->TextMatrix(11, 4), QStringLiteral("@规格型号"));
    EXPECT_EQ(SysOne(QStringLiteral("Select Count(*) From DBTblField Where ObjID=5101")), before);
    // A remark line replaces what stood there by a new row keyed by its place.
    ASSERT_TRUE(Cell(11, 4, QStringLiteral("@备注说明行")));
    const long remark = F()->CellData(11, 4).toLongLong();
    EXPECT_EQ(SysOne(QStringLiteral("Select Count(*) From DBTblField Where ObjID=5101 And Row=11 And Col=4")), QStringLiteral("1"));
    EXPECT_EQ(SysOne(QStringLiteral("Select Code, Title, Style From DBTblField Where ID=%1").arg(remark)),
              QStringLiteral("rem_ark114|备注说明行|8"));
    // Emptying the cell deletes the row; the grid shows no caption for it any more.
    ASSERT_TRUE(Cell(11, 4, QString()));
    EXPECT_EQ(SysOne(QStringLiteral("Select Count(*) From DBTblField Where ID=%1").arg(remark)), QStringLiteral("0"));
    EXPECT_EQ(F()->TextMatrix(11, 3), QString());
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
}

TEST_P(DBStyleTest, AFieldPickedFromTheListStaysWhenAnotherCellIsClicked) {
    Open();
    F()->MoveTo(11, 4);
    ASSERT_TRUE(F()->EditCell());
    QApplication::processEvents();
    auto* cb = qobject_cast<QComboBox*>(dlg->grdField->Editor());
    ASSERT_NE(cb, nullptr);
    const int at = cb->findText(QStringLiteral("@资产名称"));
    ASSERT_GE(at, 0);
    cb->setCurrentIndex(at);
    emit cb->activated(at);
    F()->MoveTo(10, 2); // the click on another cell
    EXPECT_FALSE(F()->IsEditing());
    EXPECT_EQ(F()->TextMatrix(11, 4), QStringLiteral("@资产名称"));
    EXPECT_EQ(F()->TextMatrix(11, 3), QStringLiteral("资产名称"));
    EXPECT_EQ(SysOne(QStringLiteral("Select Code From DBTblField Where ObjID=5101 And Row=11 And Col=4")), QStringLiteral("Name"));
}

// A remark line's blue label spans its ColCount columns on the entry form: a field placed under it, or a
// remark widened over a field, is stored and the designer is warned.
TEST_P(DBStyleTest, FieldsUnderARemarkLineAreWarnedOf) {
    Open();
    ASSERT_TRUE(Cell(11, 2, QStringLiteral("@备注说明行")));
    const long remark = F()->CellData(11, 2).toLongLong();
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Update DBTblField Set ColCount=2 Where ID=%1").arg(remark)));
    const QString under = QStringLiteral("[资产名称]在第[11行，第4列]与第[11行，第2列]的备注说明行重叠，录入界面上会被备注说明遮住！");
    ASSERT_TRUE(Cell(11, 4, QStringLiteral("@资产名称")));
    EXPECT_EQ(Texts(), QStringList{under});
    EXPECT_EQ(MsgBoxSeam::Log().value(0).icon, QStringLiteral("Exclamation"));
    EXPECT_EQ(SysOne(QStringLiteral("Select Code From DBTblField Where ObjID=5101 And Row=11 And Col=4")), QStringLiteral("Name"));
    // Beside the remark, and on another line, nothing is said.
    MsgBoxSeam::ClearLog();
    ASSERT_TRUE(Cell(11, 6, QStringLiteral("@规格型号")));
    ASSERT_TRUE(Cell(12, 4, QStringLiteral("@资产编号")));
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join(u'|').toStdString();
    // Widening the remark over the next field in its properties.
    F()->MoveTo(11, 2);
    GridModel* pe = dlg->props();
    int row = -1;
    for (int r = pe->FixedRows(); r < pe->Rows(); ++r)
        if (pe->TextMatrix(r, 1) == QLatin1String("ColCount")) row = r;
    ASSERT_GE(row, 0);
    pe->MoveTo(row, 2);
    ASSERT_TRUE(pe->EditCell());
    ASSERT_TRUE(pe->CommitEdit(QStringLiteral("3")));
    EXPECT_EQ(Texts(), QStringList{under}) << "the first field it covers";
}

// A field that spans lines and columns (the card's 备注 box: line 9, three columns, two lines) covers the
// places below and beside it: a field placed there is stored and warned of, and so is a field grown over another.
TEST_P(DBStyleTest, AFieldPlacedWhereAnotherSpansIsWarnedOf) {
    Open();
    ASSERT_EQ(SysOne(QStringLiteral("Select Row, Col, RowCount, ColCount From DBTblField Where ID=25")), QStringLiteral("9|2|2|3"));
    MsgBoxSeam::ClearLog();
    ASSERT_TRUE(Cell(10, 4, QStringLiteral("@资产名称")));
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("[资产名称]在第[10行，第4列]与[备注]（第[9行，第2列]，占2行3列）重叠，"
                                                  "录入界面上两者会叠在一起，请移开或缩小其中一个！")});
    EXPECT_EQ(SysOne(QStringLiteral("Select Code From DBTblField Where ObjID=5101 And Row=10 And Col=4")), QStringLiteral("Name"));
    // Below the box nothing is said.
    MsgBoxSeam::ClearLog();
    ASSERT_TRUE(Cell(11, 4, QStringLiteral("@规格型号")));
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join(u'|').toStdString();
    // Grown over the line below in its properties: said once a field stands there.
    ASSERT_TRUE(Cell(12, 4, QStringLiteral("@条形码")));
    MsgBoxSeam::ClearLog();
    F()->MoveTo(11, 4);
    GridModel* pe = dlg->props();
    int row = -1;
    for (int r = pe->FixedRows(); r < pe->Rows(); ++r)
        if (pe->TextMatrix(r, 1) == QLatin1String("RowCount")) row = r;
    ASSERT_GE(row, 0) << "properties shown: " << pe->Rows();
    pe->MoveTo(row, 2);
    ASSERT_TRUE(pe->EditCell());
    ASSERT_TRUE(pe->CommitEdit(QStringLiteral("2")));
    ASSERT_EQ(Texts().size(), 1);
    EXPECT_TRUE(Texts()[0].startsWith(QStringLiteral("[规格型号]在第[11行，第4列]与[条形码]"))) << Texts()[0].toStdString();
}

// The property grid shows the field under the current cell: once that field leaves the layout (its cell
// emptied, 删除选定字段, 删除选定行) it shows what stands there now.
TEST_P(DBStyleTest, ThePropertyGridFollowsARemovedField) {
    Open();
    GridModel* pe = dlg->props();
    const auto shownId = [&] { return pe->Rows() > pe->FixedRows() ? pe->TextMatrix(pe->FixedRows(), 2) : QString(); };
    MsgBoxSeam::Script({QStringLiteral("Yes"), QStringLiteral("Yes"), QStringLiteral("Yes"), QStringLiteral("Yes"), QStringLiteral("Yes")});
    F()->MoveTo(2, 2);
    EXPECT_EQ(shownId(), QStringLiteral("4"));
    dlg->CmdBars_Execute(3);
    EXPECT_EQ(SysOne(QStringLiteral("Select Count(*) From DBTblField Where ID=4")), QStringLiteral("0"));
    EXPECT_EQ(shownId(), QString());
    // An emptied field cell.
    F()->MoveTo(1, 2);
    const QString first = shownId();
    ASSERT_FALSE(first.isEmpty());
    ASSERT_TRUE(Cell(1, 2, QString()));
    EXPECT_EQ(shownId(), QString());
    // A deleted line: the cell now holds the field of the line below it.
    F()->MoveTo(3, 2);
    const QString below = F()->TextMatrix(4, 2).isEmpty() ? QString() : QString::number(F()->CellData(4, 2).toLongLong());
    F()->SetIsSelected(3, true);
    dlg->CmdBars_Execute(4);
    EXPECT_EQ(shownId(), below);
}

// Opened on a layout whose module has no row of its own (流程步骤, SoftID 0) no module is chosen: the list's
// first module is not offered as the layout's.
TEST_P(DBStyleTest, ALayoutOfNoListedModuleChoosesNoModule) {
    Open(8165, 0);
    ASSERT_TRUE(dlg->Loaded());
    EXPECT_EQ(dlg->cmbType->currentIndex(), -1);
    EXPECT_EQ(dlg->cmbType->currentText(), QString());
    EXPECT_EQ(dlg->page()->Rows(), dlg->page()->FixedRows());
}

// At the window's first size the layout grid shows its three caption and field pairs beside the property
// pane: 内容3 is not under it.
TEST_P(DBStyleTest, TheFirstSizeShowsEveryLayoutColumn) {
    Open();
    dlg->TabPropEx->setCurrentIndex(0);
    dlg->show();
    QApplication::processEvents();
    QApplication::processEvents();
    const QRect view = dlg->grdField->viewport()->rect();
    ASSERT_EQ(F()->ColKey(6), QStringLiteral("Field3"));
    EXPECT_LE(dlg->grdField->CellRect(1, 6).right(), view.right()) << "grid " << view.width() << " px wide";
    dlg->close();
}

TEST_P(DBStyleTest, LinesAreInsertedAndDeletedInGridAndTableAlike) {
    Open();
    F()->MoveTo(2, 2);
    dlg->CmdBars_Execute(5);
    EXPECT_EQ(SysOne(QStringLiteral("Select Row From DBTblField Where ID=4")), QStringLiteral("3"));
    EXPECT_EQ(SysOne(QStringLiteral("Select Row From DBTblField Where ID=1")), QStringLiteral("1"));
    EXPECT_EQ(F()->TextMatrix(3, 2), QStringLiteral("@规格型号"));
    EXPECT_EQ(F()->TextMatrix(2, 2), QString());
    EXPECT_EQ(SysOne(QStringLiteral("Select Rows From DBTblList Where ID=5101")), QStringLiteral("12"));
    EXPECT_EQ(Unnumbered(), QList<int>());
    // Lines 2 (empty now) and 4 (the old line 3) go, without a record holding their values.
    F()->MoveTo(2, 2);
    F()->SetIsSelected(2, true);
    F()->SetIsSelected(4, true);
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    dlg->CmdBars_Execute(4);
    EXPECT_EQ(SysOne(QStringLiteral("Select Count(*) From DBTblField Where ID In (7, 8, 9)")), QStringLiteral("0"));
    EXPECT_EQ(SysOne(QStringLiteral("Select Row From DBTblField Where ID=4")), QStringLiteral("2"));
    EXPECT_EQ(SysOne(QStringLiteral("Select Row From DBTblField Where ID=10")), QStringLiteral("3"));
    EXPECT_EQ(SysOne(QStringLiteral("Select Max(Row) From DBTblField Where ObjID=5101")), QStringLiteral("8"));
    EXPECT_EQ(F()->TextMatrix(3, 2), QStringLiteral("@单位"));
    EXPECT_EQ(Unnumbered(), QList<int>());
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_TRUE(Texts()[0].startsWith(QStringLiteral("是否删除下列行？")));
}

TEST_P(DBStyleTest, FieldsThatRecordsFillLeaveTheLayoutOnlyAfterOneQuestion) {
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into EquipMent (ID, Code, Name, XHType, BarCode) Values (%1, 'ZC%1', 'A%1', %2, %3)")
                                   .arg(i)
                                   .arg(i == 3 ? QStringLiteral("''") : QStringLiteral("'X-1'"))
                                   .arg(i == 1 ? QStringLiteral("'B1'") : QStringLiteral("Null"))))
            << db.ErrText().toStdString();
    EXPECT_EQ(clsDBStyle::HeldCount(&db, QStringLiteral("EquipMent"), QStringLiteral("XHType")), 2);
    EXPECT_EQ(clsDBStyle::HeldCount(&db, QStringLiteral("EquipMent"), QStringLiteral("Amount")), 0);
    EXPECT_EQ(clsDBStyle::HeldCount(&db, QStringLiteral("EquipMent"), QStringLiteral("NoSuchColumn")), -1);
    EXPECT_EQ(clsDBStyle::HeldCount(&db, QStringLiteral("EquipMent;"), QStringLiteral("Code")), -1);
    Open();
    // 删除选定字段 on the caption of 规格型号: No changes nothing.
    F()->MoveTo(2, 1);
    MsgBoxSeam::Script({QStringLiteral("No")});
    dlg->CmdBars_Execute(3);
    ASSERT_EQ(Texts().size(), 1);
    EXPECT_EQ(Texts()[0], QStringLiteral("字段[规格型号]已有2条记录填写了数据\n移出录入界面后这些数据仍保留在表中，是否继续？"));
    EXPECT_EQ(SysOne(QStringLiteral("Select Count(*) From DBTblField Where ID=4")), QStringLiteral("1"));
    EXPECT_EQ(F()->TextMatrix(2, 2), QStringLiteral("@规格型号"));
    // Emptying the cell asks the same; No puts the field back.
    MsgBoxSeam::Script({QStringLiteral("No")});
    MsgBoxSeam::ClearLog();
    ASSERT_TRUE(Cell(2, 2, QString()));
    EXPECT_EQ(F()->TextMatrix(2, 2), QStringLiteral("@规格型号"));
    EXPECT_EQ(SysOne(QStringLiteral("Select Count(*) From DBTblField Where ID=4")), QStringLiteral("1"));
    // A whole line: one question for both filled fields of line 2, Yes removes the layout rows only.
    MsgBoxSeam::Script({QStringLiteral("Yes"), QStringLiteral("Yes")});
    MsgBoxSeam::ClearLog();
    F()->MoveTo(2, 2);
    F()->SetIsSelected(2, true);
    dlg->CmdBars_Execute(4);
    ASSERT_EQ(Texts().size(), 2);
    EXPECT_EQ(Texts()[1], QStringLiteral("字段[规格型号]已有2条记录填写了数据\n字段[条形码]已有1条记录填写了数据\n"
                                         "移出录入界面后这些数据仍保留在表中，是否继续？"));
    EXPECT_EQ(SysOne(QStringLiteral("Select Count(*) From DBTblField Where ID In (4, 5, 6)")), QStringLiteral("0"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From EquipMent Where XHType='X-1'")).toLongLong(), 2);
}

TEST_P(DBStyleTest, OkRemovesTheKeyColumnUnderAnyCaptionAndRepeatsByCode) {
    // 资产编号 stands on line 1 under an older text of its own.
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Update DBTblField Set Field='@编号' Where ID=1")));
    Open();
    // The key column is offered under its caption 序号.
    ASSERT_TRUE(Cell(11, 2, QStringLiteral("@序号")));
    const long keyRow = F()->CellData(11, 2).toLongLong();
    ASSERT_TRUE(Cell(11, 4, QStringLiteral("@资产编号")));
    const long repeat = F()->CellData(11, 4).toLongLong();
    ASSERT_TRUE(Cell(12, 2, QStringLiteral("@备注说明行")));
    ASSERT_TRUE(Cell(12, 4, QStringLiteral("@备注说明行")));
    dlg->tbrToolBar_ButtonClick(QStringLiteral("OK"));
    EXPECT_EQ(dlg->mRet, 1);
    EXPECT_TRUE(dlg->Unloaded());
    EXPECT_EQ(Texts(), (QStringList{QStringLiteral("ID不能放在设计录入界面！"),
                                    QStringLiteral("@资产编号 在第[1行，第2列]和第[11行，第4列]已经有该字段 重复选择使用了！")}));
    EXPECT_EQ(SysOne(QStringLiteral("Select Count(*) From DBTblField Where ID In (%1, %2)").arg(keyRow).arg(repeat)), QStringLiteral("0"));
    EXPECT_EQ(SysOne(QStringLiteral("Select Count(*) From DBTblField Where ObjID=5101 And Style=8")), QStringLiteral("2"));
    EXPECT_EQ(F()->TextMatrix(11, 2), QString());
    EXPECT_EQ(F()->TextMatrix(11, 4), QString());
    // Without repeats OK only hides the window for its opener.
    Open();
    dlg->show();
    MsgBoxSeam::ClearLog();
    dlg->tbrToolBar_ButtonClick(QStringLiteral("OK"));
    EXPECT_EQ(dlg->mRet, 1);
    EXPECT_FALSE(dlg->Unloaded());
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
    dlg->tbrToolBar_ButtonClick(QStringLiteral("Close"));
    EXPECT_EQ(dlg->mRet, 2);
    EXPECT_TRUE(dlg->Unloaded());
}

TEST_P(DBStyleTest, TypeGridEditsStoreBoundValuesOrShowWhatIsStored) {
    Open();
    const int n = PageRowOf(5101);
    GridModel* p = dlg->page();
    const int r = p->FixedRows() + n - 1;
    ASSERT_TRUE(Page(n, "Caption", QStringLiteral("资产'卡片")));
    EXPECT_EQ(SysOne(QStringLiteral("Select Caption From DBTblList Where ID=5101")), QStringLiteral("资产'卡片"));
    ASSERT_TRUE(Page(n, "Rows", QStringLiteral("14")));
    EXPECT_EQ(SysOne(QStringLiteral("Select Rows From DBTblList Where ID=5101")), QStringLiteral("14"));
    for (const QString& bad : {QStringLiteral("abc"), QString(), QStringLiteral("1.5"), QStringLiteral("1;Delete From DBTblList")}) {
        MsgBoxSeam::ClearLog();
        ASSERT_TRUE(Page(n, "Rows", bad));
        EXPECT_EQ(p->TextMatrix(r, p->ColIndex(QStringLiteral("Rows"))), QStringLiteral("14")) << bad.toStdString();
        // Named by the column's caption, not its key.
        EXPECT_EQ(Texts(), QStringList{u'[' + p->TextMatrix(0, p->ColIndex(QStringLiteral("Rows"))) + QStringLiteral("]只能输入数字，未保存！")});
        EXPECT_NE(p->TextMatrix(0, p->ColIndex(QStringLiteral("Rows"))), QStringLiteral("Rows"));
    }
    EXPECT_EQ(SysOne(QStringLiteral("Select Rows From DBTblList Where ID=5101")), QStringLiteral("14"));
    ASSERT_TRUE(Page(n, "AutoCode", QStringLiteral("0")));
    EXPECT_EQ(SysOne(QStringLiteral("Select AutoCode From DBTblList Where ID=5101")), QStringLiteral("0"));
    ASSERT_TRUE(Page(n, "AutoCode", QStringLiteral("True")));
    EXPECT_EQ(SysOne(QStringLiteral("Select AutoCode From DBTblList Where ID=5101")), QStringLiteral("1"));
    // The identity of the row is not typed.
    p->MoveTo(r, p->ColIndex(QStringLiteral("ID")));
    EXPECT_FALSE(p->EditCell());
}

TEST_P(DBStyleTest, TheEntryFormPreviewNeedsATableOfTheAccountSet) {
    long previewed = 0;
    QStringList columns;
    DBStylePreview() = [&](QWidget*, long id, RecordsetPtr rs) {
        previewed = id;
        for (int i = 0; rs && i < rs->FieldCount(); ++i) columns << rs->Field(i).Name.toLower();
    };
    Open();
    dlg->tbrToolBar_ButtonClick(QStringLiteral("PrintPreview"));
    EXPECT_EQ(previewed, 5101);
    EXPECT_TRUE(columns.contains(QStringLiteral("xhtype")));
    // A table name that is no table of the account set opens nothing.
    previewed = 0;
    const int n = PageRowOf(5101);
    ASSERT_TRUE(Page(n, "tblName", QStringLiteral("EquipMent Where 1=1;")));
    Open();
    EXPECT_EQ(dlg->CurTableName(), QStringLiteral("EquipMent Where 1=1;"));
    dlg->tbrToolBar_ButtonClick(QStringLiteral("PrintPreview"));
    EXPECT_EQ(previewed, 0);
    DBStylePreview() = nullptr;
}

TEST_P(DBStyleTest, VoucherLayoutsWriteTheirOrderType) {
    RecordsetPtr rs = sys->OpenRs(QStringLiteral("Select ID, SoftID, ChildGridType From OrderList Order By ID"));
    if (!rs || rs->Eof()) GTEST_SKIP() << "no voucher layouts shipped";
    const long id = long(Val(CStr(rs->Fields(0)))), soft = long(Val(CStr(rs->Fields(1))));
    Open(id, soft, true);
    EXPECT_EQ(dlg->cmbType->count(), 5);
    EXPECT_EQ(dlg->GetSelObj(), id);
    EXPECT_FALSE(dlg->Button(QStringLiteral("PrintPreview"))->isVisible());
    if (PageRowOf(id) < 0) GTEST_SKIP() << "its voucher group is not listed";
    dlg->LoadFieldList(1);
    ASSERT_TRUE(Cell(1, 2, QStringLiteral("@备注说明行")));
    const long row = F()->CellData(1, 2).toLongLong();
    EXPECT_EQ(SysOne(QStringLiteral("Select ObjID, OrderType, GridType, Code From OrderField Where ID=%1").arg(row)),
              QStringLiteral("%1|%1|%1|rem_ark12").arg(id));
}

DB_ENGINES(DBStyleTest);

// ---- group mode, layout types, automatic fill ----

class DBStyleTypesTest : public DBStyleTest {
protected:
    void OpenGroup(long sel = 0, const QString& name = QStringLiteral("房屋及建筑物")) {
        dlg = std::make_unique<dlgDBStyle>();
        dlg->InitEx(5101, 5);
        dlg->SetGroupType(5101, sel, name);
        dlg->Form_Load();
    }
    QString Counts(long type) {
        return SysOne(QStringLiteral("Select (Select Count(*) From DBTblList Where ID=%1), (Select Count(*) From GridList Where GridType=%1), "
                                     "(Select Count(*) From GridDisp Where GridType=%1), (Select Count(*) From DBTblField Where ObjID=%1), "
                                     "(Select Count(*) From DBTblDftRpt Where ObjID=%1)")
                          .arg(type));
    }
};

TEST_P(DBStyleTypesTest, GroupModeAddsNumberedCopiesOfTheBaseAllOrNothing) {
    const QString baseDisp = SysOne(QStringLiteral("Select Count(*) From GridDisp Where GridType=5101"));
    OpenGroup();
    ASSERT_TRUE(dlg->Loaded());
    EXPECT_TRUE(dlg->cmbType->isHidden());
    EXPECT_EQ(dlg->lblMsg->text(), QStringLiteral("请为分组【房屋及建筑物】选择录入界面格式【5101】"));
    EXPECT_EQ(PageRowOf(5101), 1);
    EXPECT_EQ(dlg->page()->Rows() - dlg->page()->FixedRows(), 1);
    EXPECT_EQ(dlg->MenuCommands(0), (QList<int>{1, 6}));

    dlg->CmdBars_Execute(6);
    EXPECT_EQ(Counts(510101), QStringLiteral("1|1|") + baseDisp + QStringLiteral("|0|0"));
    EXPECT_EQ(SysOne(QStringLiteral("Select ID, GridType, ParentID, SoftID, tblName, Caption, Rows, Cols From DBTblList Where ID=510101")),
              QStringLiteral("510101|510101|5101|5|EquipMent|资产卡片|12|6"));
    EXPECT_EQ(SysOne(QStringLiteral("Select Count(*) From GridDisp a, GridDisp b Where a.GridType=5101 And b.GridType=510101 And a.[Key]=b.[Key] "
                                    "And a.Caption=b.Caption And a.OrderNo=b.OrderNo")),
              baseDisp);
    // The new type is current and empty, a child of the base; its grid layout is cached at once.
    EXPECT_EQ(dlg->GetSelObj(), 510101);
    EXPECT_EQ(PageRowOf(510101), 2);
    EXPECT_EQ(dlg->page()->RowOutlineLevel(dlg->page()->Row()), 1);
    EXPECT_TRUE(F()->TextMatrix(1, 2).isEmpty());
    EXPECT_TRUE(GetGridDisp(510101));
    EXPECT_EQ(dlg->MenuCommands(0), (QList<int>{1, 6, 7}));

    dlg->CmdBars_Execute(6);
    EXPECT_EQ(dlg->GetSelObj(), 510102);
    // Three children, the third numbered 04: the count gives 04, taken, so 05.
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Insert Into DBTblList (ID, GridType, ParentID, SoftID) Values (510104, 510104, 5101, 5)")));
    EXPECT_EQ(dlg->Style.NextTypeNumber(QStringLiteral("5101")), 510105);
    EXPECT_EQ(dlg->Style.NextTypeNumber(QStringLiteral("116")), 116001);
    EXPECT_EQ(dlg->Style.NextTypeNumber(QStringLiteral("5")), 500001);

    // A base of more than four digits adds nothing and says so.
    MsgBoxSeam::ClearLog();
    EXPECT_EQ(dlg->GenNewType(QStringLiteral("DBTblList"), QStringLiteral("510101")), 0);
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("录入界面样式[510101]的编号超过4位，无法再增加新的样式！")});
    EXPECT_EQ(SysOne(QStringLiteral("Select Count(*) From DBTblList Where ParentID=510101")), QStringLiteral("0"));

    // A copy refused half-way leaves all three tables as they were.
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Create Trigger refuse_disp Before Insert On GridDisp Begin Select Raise(Abort, 'refused'); End")));
    MsgBoxSeam::ClearLog();
    const int rows = dlg->page()->Rows();
    dlg->CmdBars_Execute(6);
    EXPECT_EQ(Counts(510105), QStringLiteral("0|0|0|0|0"));
    EXPECT_EQ(dlg->page()->Rows(), rows);
    ASSERT_EQ(Texts().size(), 1);
    EXPECT_TRUE(Texts()[0].startsWith(QStringLiteral("增加录入界面样式失败，未保存："))) << Texts()[0].toStdString();

    // Only administrators add.
    Admin(false);
    MsgBoxSeam::ClearLog();
    dlg->CmdBars_Execute(6);
    EXPECT_EQ(Counts(510105), QStringLiteral("0|0|0|0|0"));
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("您没有权限执行此项操作，只有管理员才有此权限！管理员可以 单击 【文件】再选择【用户设置】进行操作授权！")});
}

TEST_P(DBStyleTypesTest, DeletingTypesKeepsTheBaseAndMovesTheirGroupsBack) {
    OpenGroup();
    dlg->CmdBars_Execute(6);
    dlg->CmdBars_Execute(6);
    ASSERT_EQ(dlg->GetSelObj(), 510102);
    // 510101 has a field, a template, and a group entering through it.
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Insert Into DBTblField (ID, ObjID, GridType, Code, Row, Col) Values (9001, 510101, 510101, 'Name', 1, 2)")));
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Insert Into DBTblDftRpt (ID, ObjID, OrderNo, FileName) Values (9001, 510101, 1, 'x')")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update equip_group Set GridType=510101 Where ID In (1, 2)")));
    GridModel* p = dlg->page();
    // With the base current nothing is asked or deleted.
    p->MoveTo(p->FixedRows(), p->FixedCols());
    p->SetIsSelected(p->FixedRows() + 1, true);
    MsgBoxSeam::ClearLog();
    dlg->CmdBars_Execute(7);
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
    EXPECT_EQ(Counts(510101), QStringLiteral("1|1|") + SysOne(QStringLiteral("Select Count(*) From GridDisp Where GridType=5101")) + QStringLiteral("|1|1"));

    // A refused delete changes nothing.
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Create Trigger refuse_list Before Delete On GridList Begin Select Raise(Abort, 'refused'); End")));
    p->MoveTo(p->FixedRows() + 1, p->FixedCols());
    for (int r = p->FixedRows(); r < p->Rows(); ++r) p->SetIsSelected(r, r <= p->FixedRows() + 1);
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    MsgBoxSeam::ClearLog();
    dlg->CmdBars_Execute(7);
    EXPECT_EQ(SysOne(QStringLiteral("Select Count(*) From DBTblField Where ObjID=510101")), QStringLiteral("1"));
    EXPECT_EQ(PageRowOf(510101), 2);
    ASSERT_EQ(Texts().size(), 2);
    EXPECT_TRUE(Texts()[1].startsWith(QStringLiteral("删除录入界面样式失败，未删除：")));
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Drop Trigger refuse_list")));

    // The base selected with a type: the type goes with all its rows, the base stays.
    p->MoveTo(p->FixedRows() + 1, p->FixedCols());
    for (int r = p->FixedRows(); r < p->Rows(); ++r) p->SetIsSelected(r, r <= p->FixedRows() + 1);
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    dlg->CmdBars_Execute(7);
    EXPECT_EQ(Counts(510101), QStringLiteral("0|0|0|0|0"));
    EXPECT_EQ(SysOne(QStringLiteral("Select Count(*) From DBTblList Where ID In (5101, 510102)")), QStringLiteral("2"));
    EXPECT_EQ(SysOne(QStringLiteral("Select Count(*) From GridList Where GridType=5101")), QStringLiteral("1"));
    EXPECT_EQ(PageRowOf(5101), 1);
    EXPECT_EQ(PageRowOf(510101), -1);
    EXPECT_FALSE(GetGridDisp(510101));
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From equip_group Where GridType=5101 And ID In (1, 2)")).toLongLong(), 2);
}

TEST_P(DBStyleTypesTest, AutomaticFillPlacesTheShownColumnsInOneStep) {
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Insert Into DBTblList (ID, GridType, ParentID, SoftID, tblName, Rows, Cols) Values (9901, 9901, 0, 5, 'EquipMent', 4, 6)")));
    struct Col {
        const char* key;
        const char* caption;
        int hidden, type;
    };
    const Col cols[] = {{"ID", "序号", 0, 3},        {"Code", "编码", 0, 8},      {"BillDate", "日期", 0, 8},   {"startdate", "起始", 0, 8},
                        {"Buy", "购入", 0, 7},       {"Hide", "隐藏", 1, 8},      {"ObjID", "上级", 0, 3},      {"GroupID", "", 1, 3},
                        {"Unit", "单位", 0, 8},      {"SDate", "状态", 0, 8},     {"NoCaption", "", 0, 8}};
    int order = 0;
    for (const Col& c : cols)
        ASSERT_TRUE(sys->ExecSQLParams(QStringLiteral("Insert Into GridDisp (GridType, [Key], Caption, IsHidden, DataType, OrderNo) Values (9901, ?, ?, ?, ?, ?)"),
                                       {QString::fromLatin1(c.key), QString::fromUtf8(c.caption), c.hidden, c.type, ++order}));
    TypeListDict = {QStringLiteral("unit"), QStringLiteral("sdate")};
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Insert Into DBTblField (ID, ObjID, GridType, Code, Row, Col) Values (9001, 9901, 9901, 'Old', 1, 2)")));
    Open(9901);
    ASSERT_EQ(dlg->GetSelObj(), 9901);
    ASSERT_EQ(dlg->CurGridType(), 9901);
    const QString fields = QStringLiteral("Select Code, Field, Title, Row, Col, Style, HasButton, GridType From DBTblField Where ObjID=9901 Order By ID");
    // Cancel keeps the layout.
    MsgBoxSeam::Script({QStringLiteral("Cancel")});
    dlg->CmdBars_Execute(2);
    EXPECT_EQ(SysOne(QStringLiteral("Select Code From DBTblField Where ObjID=9901")), QStringLiteral("Old"));
    ASSERT_EQ(Texts().size(), 1);
    EXPECT_EQ(Texts()[0], QStringLiteral("自动填充功能是根据当前列设置自动填充，生成录入界面，将会删除以前的录入样式!\n请慎重使用此功能，单击确定自动填充！"));
    // Positions by Cols: 6 wraps after column 6; 5 and 1 keep every field on line 1.
    for (const auto& [c, places] : {std::pair{5, "1,2|1,4|1,6|1,8|1,10|1,12|1,14"}, {1, "1,2|1,4|1,6|1,8|1,10|1,12|1,14"}, {6, "1,2|1,4|1,6|2,2|2,4|2,6|3,2"}}) {
        ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Update DBTblList Set Cols=%1 Where ID=9901").arg(c)));
        MsgBoxSeam::Script({QStringLiteral("OK")});
        dlg->CmdBars_Execute(2);
        RecordsetPtr rs = sys->OpenRs(QStringLiteral("Select Row, Col From DBTblField Where ObjID=9901 Order By ID"));
        QStringList got;
        for (; rs && !rs->Eof(); rs->MoveNext()) got << CStr(rs->Fields(0)) + u',' + CStr(rs->Fields(1));
        EXPECT_EQ(got.join(u'|'), QString::fromLatin1(places)) << c;
    }
    RecordsetPtr rs = sys->OpenRs(fields);
    QStringList got;
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        QStringList row;
        for (int i = 0; i < rs->FieldCount(); ++i) row << CStr(rs->Fields(i));
        got << row.join(u',');
    }
    EXPECT_EQ(got, (QStringList{QStringLiteral("Code,@编码,编码,1,2,0,0,9901"), QStringLiteral("BillDate,@日期,日期,1,4,2,0,9901"),
                                QStringLiteral("startdate,@起始,起始,1,6,0,0,9901"), QStringLiteral("Buy,@购入,购入,2,2,2,0,9901"),
                                QStringLiteral("GroupID,@,,2,4,1,0,9901"), QStringLiteral("Unit,@单位,单位,2,6,1,1,9901"),
                                QStringLiteral("SDate,@状态,状态,3,2,1,1,9901")}));
    EXPECT_EQ(F()->TextMatrix(1, 2), QStringLiteral("@编码"));
    // A row refused half-way leaves the fields as they were.
    const QString before = SysOne(QStringLiteral("Select Count(*), Min(ID), Max(ID) From DBTblField Where ObjID=9901"));
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Create Trigger refuse_unit Before Insert On DBTblField When NEW.Code='Unit' Begin Select Raise(Abort, 'refused'); End")));
    MsgBoxSeam::Script({QStringLiteral("OK")});
    MsgBoxSeam::ClearLog();
    dlg->CmdBars_Execute(2);
    EXPECT_EQ(SysOne(QStringLiteral("Select Count(*), Min(ID), Max(ID) From DBTblField Where ObjID=9901")), before);
    ASSERT_EQ(Texts().size(), 2);
    EXPECT_TRUE(Texts()[1].startsWith(QStringLiteral("自动填充失败，录入界面未改变：")));
    TypeListDict.clear();
}

TEST_P(DBStyleTypesTest, FieldPropertiesShowCaptionsAndStoreCheckedColumns) {
    Open();
    F()->MoveTo(2, 2);
    GridModel* pe = dlg->props();
    const auto value = [&](const char* name) {
        for (int r = pe->FixedRows(); r < pe->Rows(); ++r)
            if (pe->TextMatrix(r, 1) == QLatin1String(name)) return pe->TextMatrix(r, 2);
        return QStringLiteral("<none>");
    };
    const auto rowOf = [&](const char* name) {
        for (int r = pe->FixedRows(); r < pe->Rows(); ++r)
            if (pe->TextMatrix(r, 1) == QLatin1String(name)) return r;
        return -1;
    };
    const auto edit = [&](const char* name, const QString& text) {
        pe->MoveTo(rowOf(name), 2);
        if (!pe->EditCell()) return false;
        return pe->CommitEdit(text);
    };
    ASSERT_EQ(pe->Rows() - pe->FixedRows(), 15);
    EXPECT_EQ(pe->TextMatrix(pe->FixedRows(), 1), QStringLiteral("ID"));
    EXPECT_EQ(value("ID"), QStringLiteral("4"));
    EXPECT_EQ(value("Title"), QStringLiteral("规格型号"));
    EXPECT_EQ(value("Style"), QStringLiteral("文本型"));
    EXPECT_EQ(value("HasButton"), QStringLiteral("无按钮"));
    EXPECT_EQ(value("DataType"), QStringLiteral("普通文本型"));
    // Chosen entries store their codes; numbers are read from the start of the text; NotNull is a keyword.
    ASSERT_TRUE(edit("Style", QStringLiteral("3")));
    EXPECT_EQ(value("Style"), QStringLiteral("CheckBox型"));
    // A coded row's list is its editor's alone: while it is edited and after, the plain rows show numbers.
    EXPECT_EQ(pe->DisplayText(rowOf("Row"), 2), QStringLiteral("2"));
    pe->MoveTo(rowOf("HasButton"), 2);
    ASSERT_TRUE(pe->EditCell());
    EXPECT_EQ(pe->DisplayText(rowOf("Row"), 2), QStringLiteral("2"));
    pe->CancelEdit();
    EXPECT_EQ(pe->DisplayText(rowOf("Row"), 2), QStringLiteral("2"));
    EXPECT_EQ(pe->DisplayText(rowOf("HasButton"), 2), QStringLiteral("无按钮"));
    ASSERT_TRUE(edit("DataFormat", QStringLiteral("长整型 2008-08-08 08:08:08")));
    ASSERT_TRUE(edit("RowCount", QStringLiteral("3行")));
    ASSERT_TRUE(edit("ColCount", QStringLiteral("两列")));
    ASSERT_TRUE(edit("IsLocked", QStringLiteral("-1")));
    ASSERT_TRUE(edit("NotNull", QStringLiteral("1")));
    ASSERT_TRUE(edit("Title", QStringLiteral("型号's")));
    EXPECT_EQ(SysOne(QStringLiteral("Select Style, DataFormat, RowCount, ColCount, IsLocked, [NotNull], Title From DBTblField Where ID=4")),
              QStringLiteral("3|1|3|0|-1|1|型号's"));
    EXPECT_EQ(F()->TextMatrix(2, 1), QStringLiteral("型号's"));
    // A code no list offers stores nothing and says so; the identity rows and the names are not edited.
    MsgBoxSeam::ClearLog();
    ASSERT_TRUE(edit("Style", QStringLiteral("4")));
    EXPECT_EQ(value("Style"), QStringLiteral("CheckBox型"));
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("[Style]只能选择列表中的值，未保存！")});
    for (const char* name : {"ID", "Code", "Row", "Col"}) EXPECT_FALSE(edit(name, QStringLiteral("9"))) << name;
    pe->MoveTo(rowOf("Title"), 1);
    EXPECT_FALSE(pe->EditCell());
    EXPECT_EQ(SysOne(QStringLiteral("Select ID, Code, Row, Col From DBTblField Where ID=4")), QStringLiteral("4|XHType|2|2"));
    // Codes outside the lists show as written, a null as the first entry.
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Update DBTblField Set Style=6, DataType=2, HasButton=Null Where ID=4")));
    F()->MoveTo(2, 1);
    F()->MoveTo(2, 2);
    EXPECT_EQ(value("Style"), QStringLiteral("6"));
    EXPECT_EQ(value("DataType"), QStringLiteral("2"));
    EXPECT_EQ(value("HasButton"), QStringLiteral("无按钮"));
    // A field cell without a row leaves the header alone.
    F()->MoveTo(11, 2);
    EXPECT_EQ(pe->Rows(), pe->FixedRows());
}

TEST_P(DBStyleTypesTest, TemplatesAreCopiedIntoTheReportFolderOrRefused) {
    QTemporaryDir files;
    const QString saved = DftPathRpt;
    DftPathRpt = files.filePath(QStringLiteral("Report"));
    ASSERT_TRUE(QDir().mkpath(DftPathRpt));
    const QString chosen = files.filePath(QStringLiteral("资产卡片.rpt"));
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    const auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    };
    ASSERT_TRUE(write(chosen, "v1"));
    Open();
    GridModel* t = dlg->templates();
    const int shipped = t->Rows() - t->FixedRows();
    const QString newId = SysOne(QStringLiteral("Select Max(ID) + 1 From DBTblDftRpt"));
    t->MoveTo(t->Rows() - 1, t->FixedCols());
    dlg->tbrTop_ButtonClick(QStringLiteral("Add"));
    ASSERT_EQ(t->Rows() - t->FixedRows(), shipped + 1);
    const int col = t->ColIndex(QStringLiteral("FileName")), idCol = t->ColIndex(QStringLiteral("ID"));
    int row = -1;
    for (int r = t->FixedRows(); r < t->Rows(); ++r)
        if (t->TextMatrix(r, idCol) == newId) row = r;
    ASSERT_GE(row, t->FixedRows());
    const long id = newId.toLong();
    EXPECT_EQ(SysOne(QStringLiteral("Select ObjID, OrderNo From DBTblDftRpt Where ID=%1").arg(id)), QStringLiteral("5101|%1").arg(shipped + 1));
    const auto attach = [&](const QString& answer) {
        MsgBoxSeam::Script({answer});
        MsgBoxSeam::ClearLog();
        t->MoveTo(row, col);
        bool cancel = false;
        dlg->grdProp_BeforeEdit(row, col, cancel);
        t->ClickCellButton(row, col);
    };
    const QString target = DftPathRpt + QStringLiteral("/资产/资产卡片.tab");
    attach(chosen);
    EXPECT_EQ(read(target), QByteArray("v1"));
    EXPECT_EQ(SysOne(QStringLiteral("Select FileName From DBTblDftRpt Where ID=%1").arg(id)), QStringLiteral("资产卡片"));
    EXPECT_EQ(t->TextMatrix(row, col), QStringLiteral("资产卡片"));
    EXPECT_TRUE(dlg->TopMost());
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1); // the open dialog
    // An existing target is replaced after one notice; the target itself is copied nowhere.
    ASSERT_TRUE(write(chosen, "v2"));
    attach(chosen);
    EXPECT_EQ(read(target), QByteArray("v2"));
    ASSERT_EQ(Texts().size(), 2);
    EXPECT_EQ(Texts()[1], u'[' + DftPathRpt + QStringLiteral("/资产]路径下已经存在文件[资产卡片],新的文件将会替换原来的文件"));
    attach(target);
    EXPECT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(read(target), QByteArray("v2"));
    // Cancelling changes nothing.
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Update DBTblDftRpt Set FileName='旧' Where ID=%1").arg(id)));
    attach(QStringLiteral("Cancel"));
    EXPECT_EQ(SysOne(QStringLiteral("Select FileName From DBTblDftRpt Where ID=%1").arg(id)), QStringLiteral("旧"));
    // Sub-folders that leave the report folder, or whose parent is missing, copy and store nothing.
    const int n = PageRowOf(5101);
    for (const QString& sub : {QStringLiteral("../外面"), QStringLiteral("/tmp/外面"), QStringLiteral("资产/../../外面")}) {
        ASSERT_TRUE(Page(n, "ParentPath", sub));
        attach(chosen);
        ASSERT_EQ(Texts().size(), 2) << sub.toStdString();
        EXPECT_EQ(Texts()[1], QStringLiteral("报表子目录[") + sub + QStringLiteral("]不在报表目录之内，未复制！"));
        EXPECT_TRUE(dlg->TopMost());
    }
    EXPECT_FALSE(QFileInfo::exists(files.filePath(QStringLiteral("外面"))));
    ASSERT_TRUE(Page(n, "ParentPath", QStringLiteral("没有/二级")));
    attach(chosen);
    ASSERT_EQ(Texts().size(), 2);
    EXPECT_TRUE(Texts()[1].startsWith(QStringLiteral("无法建立报表子目录[")));
    EXPECT_EQ(SysOne(QStringLiteral("Select FileName From DBTblDftRpt Where ID=%1").arg(id)), QStringLiteral("旧"));
    // An empty sub-folder is the report folder itself.
    ASSERT_TRUE(Page(n, "ParentPath", QString()));
    attach(chosen);
    EXPECT_EQ(read(DftPathRpt + QStringLiteral("/资产卡片.tab")), QByteArray("v2"));
    // A second row, moved to the top; the order is stored.
    dlg->tbrTop_ButtonClick(QStringLiteral("Add"));
    ASSERT_EQ(t->Rows() - t->FixedRows(), shipped + 2);
    const long second = long(Val(t->TextMatrix(t->Row(), t->ColIndex(QStringLiteral("ID")))));
    dlg->tbrTop_ButtonClick(QStringLiteral("Top"));
    EXPECT_EQ(SysOne(QStringLiteral("Select ID From DBTblDftRpt Where ObjID=5101 Order By OrderNo")), QString::number(second));
    DftPathRpt = saved;
}

DB_ENGINES(DBStyleTypesTest);

class ProbeDesignerTest : public ProbeOn<DBStyleTest> {};

TEST_P(ProbeDesignerTest, RunsItsStepsAndPrintsTheLayout) {
    const QStringList out = Run({QStringLiteral("designer"), QStringLiteral("5101"), QStringLiteral("5"), QStringLiteral("cell=2,2,"),
                                 QStringLiteral("cell=10,4,@规格型号"), QStringLiteral("menu=7"), QStringLiteral("button=OK")});
    EXPECT_TRUE(out.contains(QStringLiteral("refused\tmenu=7")));
    EXPECT_TRUE(out.contains(QStringLiteral("shown\t0")));
    EXPECT_TRUE(out.contains(QStringLiteral("layout\t5101")));
    EXPECT_TRUE(out.contains(QStringLiteral("columns\tTitle1|Field1|Title2|Field2|Title3|Field3")));
    EXPECT_TRUE(out.contains(QStringLiteral("type\t0\t5101\t0\t5101\t资产卡片\t12\t6")));
    EXPECT_TRUE(out.contains(QStringLiteral("cell\t10\t3\t规格型号\t0")));
    EXPECT_EQ(out.filter(QStringLiteral("cell\t10\t4\t@规格型号\t")).size(), 1);
    EXPECT_TRUE(out.filter(QStringLiteral("cell\t2\t2\t")).isEmpty());
    EXPECT_TRUE(out.contains(QStringLiteral("mRet\t1")));
    EXPECT_TRUE(out.contains(QStringLiteral("selobj\t5101")));
}

TEST_P(ProbeDesignerTest, GroupModeAddsATypeAndShowsPropertiesAndTemplates) {
    const QStringList out = Run({QStringLiteral("designer"), QStringLiteral("--group"), QStringLiteral("5101"), QStringLiteral("0"),
                                 QStringLiteral("房屋及建筑物"), QStringLiteral("5101"), QStringLiteral("5"), QStringLiteral("at=2,2"),
                                 QStringLiteral("prop.Style=日期型"), QStringLiteral("menu=6"), QStringLiteral("tplbutton=Add"),
                                 QStringLiteral("pagesel=1,2")});
    EXPECT_TRUE(out.filter(QStringLiteral("refused")).isEmpty()) << out.join(u'\n').toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("prompt\t分组【房屋及建筑物】录入界面格式【510101】")));
    EXPECT_TRUE(out.contains(QStringLiteral("type\t0\t5101\t0\t5101\t资产卡片\t12\t6")));
    EXPECT_TRUE(out.contains(QStringLiteral("type\t1\t510101\t5101\t510101\t资产卡片\t12\t6")));
    EXPECT_TRUE(out.contains(QStringLiteral("prop\tID\t4")));
    EXPECT_TRUE(out.contains(QStringLiteral("prop\tStyle\t日期型")));
    const QStringList tpl = out.filter(QRegularExpression(QStringLiteral("^tpl\t")));
    ASSERT_EQ(tpl.size(), 1);
    EXPECT_TRUE(tpl[0].endsWith(QStringLiteral("\t1\t"))) << tpl[0].toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("selobj\t510101")));
}

DB_ENGINES(ProbeDesignerTest);

} // namespace
