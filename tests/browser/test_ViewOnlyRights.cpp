// A permission group made in the permission editor to only view (全清, then 浏览 in the "全选列" row, every
// report ticked), and a user in it: every command that writes data, files or shared settings is refused,
// and neither the account set nor the system database changes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QLineEdit>

#include <functional>

#include "accounts/PermGrid.h"
#include "accounts/dlgBackRestore.h"
#include "accounts/dlgPerm.h"
#include "browser/BrowserFixture.h"
#include "browser/frmDocument.h"
#include "grid/dlgGridSet.h"
#include "platform/report/ReportControl.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridView.h"
#include "reports/frmPreview.h"
#include "trees/dlgInputDB.h"
#include "trees/mdlIndex.h"
#include "vouchers/dlgFindOrder.h"
#include "vouchers/dlgOrder.h"
#include "wages/dlgWzdGZ.h"

namespace {

class ViewOnlyTest : public BrowserTest {
protected:
    std::unique_ptr<QWidget> host;
    Browser* b = nullptr;
    long group = 0;

    void TearDown() override {
        IndexRunModal() = [](QDialog* d) { return d->exec(); };
        if (host) host->close();
        host.reset();
        BrowserTest::TearDown();
    }

    // Every table's row count, and the rights, users and shared list layouts in full.
    static QString Print(clsDbAdo& d) {
        const bool pg = d.DBType == 1;
        RecordsetPtr tables = d.OpenRs(pg ? QStringLiteral("Select table_name From information_schema.tables Where "
                                                           "table_schema=current_schema() And table_type='BASE TABLE' Order By 1")
                                          : QStringLiteral("Select name From sqlite_master Where type='table' Order By 1"));
        QString out;
        for (; tables && !tables->Eof(); tables->MoveNext()) {
            const QString t = tables->Fields(0).toString();
            RecordsetPtr n = d.OpenRs(QStringLiteral("Select Count(*) From ") + t);
            out += t + u'=' + (n && !n->Eof() ? n->Fields(0).toString() : QStringLiteral("?")) + u'\n';
        }
        for (const char* t : {"Sys_Permission", "Sys_Users", "Sys_PermGroup", "Sys_Roles", "GridDisp", "GridList"}) {
            RecordsetPtr rs = d.OpenRs(QStringLiteral("Select * From ") + QLatin1String(t) + QStringLiteral(" Order By 1"));
            for (; rs && !rs->Eof(); rs->MoveNext())
                for (int i = 0; i < rs->FieldCount(); ++i) out += rs->Fields(i).toString() + u'|';
        }
        return out;
    }
    QString Both() { return Print(db) + QStringLiteral("\n--\n") + Print(*sys); }

    // The permission editor's own roads: 增加权限, 全清, 浏览 in the "全选列" row, the reports, 保存.
    void MakeViewOnlyGroup() {
        DBVer = 15;
        RoleStrIndex = QStringLiteral("1,5");
        RptStrIndex = QStringLiteral("5");
        dlgPerm dlg;
        dlg.Form_Load();
        IndexRunModal() = [](QDialog* d) {
            auto* ask = qobject_cast<dlgInputDB*>(d);
            ask->txtCode->setText(QStringLiteral("09"));
            ask->txtName->setText(QStringLiteral("只看"));
            ask->cmdOK_Click();
            return 1;
        };
        dlg.tbrTop_ButtonClick(QStringLiteral("AddPerm"));
        group = CLng(Nz(Scalar(QStringLiteral("Select ID From Sys_PermGroup Where Name='只看'")), 0));
        ASSERT_GT(group, 2);
        MsgBoxSeam::ClearLog();
        dlg.tblSel_ButtonClick(QStringLiteral("UnSelAll"));
        GridModel* g = dlg.grid();
        const int all = g->FixedRows(), r1 = g->ColIndex(QStringLiteral("R1"));
        g->SetTextMatrix(all, r1, QStringLiteral("True"));
        emit g->AfterEdit(all, r1);
        SelectTree(dlg.treeRpt, QStringLiteral("selall"));
        // No bulk tick asks anything: it never reaches the administrator rows.
        EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
        ASSERT_TRUE(dlg.SavePermission()) << dlg.LastMessage.toStdString();
        Exec(QStringLiteral("Insert Into Sys_Users (ID, Name, ParentID, PermID, UserAuthID) Values (40, '只看用户', 100, %1, 0)")
                 .arg(group));
    }
};
DB_ENGINES(ViewOnlyTest);

TEST_P(ViewOnlyTest, EveryWritingCommandIsRefused) {
    Exec(QStringLiteral("Update EquipMent Set Amount=2 Where ID=7"));
    MakeViewOnlyGroup();
    if (HasFatalFailure()) return;
    LoginAs(QStringLiteral("只看用户"), 40);
    EXPECT_FALSE(IsAdministrator());
    EXPECT_FALSE(IsOperDenied(1133, 1)); // it does view

    auto* d = MakeDocument(5);
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    host.reset(d);
    b = d->browser;
    d->show();
    GridModel* page = b->PageGrid();
    for (int r = page->FixedRows(); r < page->Rows(); ++r)
        if (page->TextMatrix(r, page->ColIndex(QStringLiteral("ID"))) == QLatin1String("7")) page->SetRow(r);
    QTemporaryDir files, templates;
    const QString tab = templates.filePath(QStringLiteral("单据.tab"));
    {
        ReportControl t;
        t.NewSheet(4, 4);
        t.SetCellText(1, 1, QStringLiteral("标题"));
        ASSERT_TRUE(t.SaveFile(tab));
    }
    const auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray shippedTab = bytes(tab);
    const QString backups = DftPathBackup;
    DftPathBackup = files.path();

    const struct {
        const char* command;
        std::function<void()> press;
    } commands[] = {
        {"用户设置: grant itself 新增 of the assets", [&] {
             dlgPerm dlg;
             dlg.Form_Load();
             ASSERT_TRUE(dlg.ClickOwner(group));
             SetPermRowTicks(dlg.grid(), FindPermRow(dlg.grid(), 1133), {1, 2});
             EXPECT_FALSE(dlg.SavePermission());
         }},
        {"查看权限设置", [&] { b->WinCmdMsg(1034); }},
        {"备份数据", [&] { EXPECT_FALSE(ConfirmRestore(0, 1)); }},
        {"备份数据 in the window", [&] {
             dlgBackRestore dlg;
             dlg.Init(gDbData.get(), 0);
             dlg.Form_Load();
             dlg.cmbFilePath->setEditText(files.path());
             dlg.txtFileName->setText(QStringLiteral("x.bak"));
             dlg.cmdBackup_Click();
         }},
        {"恢复数据", [&] { EXPECT_FALSE(ConfirmRestore(1, 1)); }},
        {"恢复数据 in the window", [&] {
             dlgBackRestore dlg;
             dlg.Init(gDbData.get(), 1);
             dlg.Form_Load();
             dlg.txtFileName->setText(QStringLiteral(LANXU_SOURCE_DIR "/CMakeLists.txt"));
             dlg.cmdRestore_Click();
         }},
        {"压缩数据", [&] { EXPECT_TRUE(CheckAccountSetPerm(MsgIDCompact)); }},
        {"导出数据", [&] { b->WinCmdMsg(1075); }},
        {"导出到Excel", [&] { b->WinCmdMsg(1094); }},
        {"表格设置: 确定", [&] {
             dlgGridSet dlg;
             dlg.Init(page, long(Val(page->Tag())), 1, nullptr);
             dlg.Form_Load();
             dlg.tbrTop_ButtonClick(QStringLiteral("ok"));
         }},
        {"表格设置: 增加", [&] {
             dlgGridSet dlg;
             dlg.Init(page, long(Val(page->Tag())), 1, nullptr);
             dlg.Form_Load();
             dlg.tbrTop_ButtonClick(QStringLiteral("add"));
         }},
        {"资产拆分", [&] { b->WinCmdMsg(1855); }},
        {"报表设计: 保存", [&] {
             frmPreview w;
             w.Init(1, tab, &db, nullptr, db.OpenRs(QStringLiteral("Select * From EquipMent Order By ID")));
             w.SetParms(std::make_shared<QVariantMap>());
             w.Show(false);
             w.sheetRpt->setCurrentCell(1, 1);
             w.sheetRpt->setItem(1, 1, new QTableWidgetItem(QStringLiteral("改")));
             frmPreview::ToolButton(w.tbToolBar, QStringLiteral("Save"))->trigger();
             w.mbDesignEdited = false;
         }},
        {"宾客开单", [&] {
             dlgOrder o;
             o.SetMsgID(1162);
             EXPECT_FALSE(o.SaveOrderEx());
         }},
        {"宾客结账", [&] {
             dlgOrder o;
             o.SetMsgID(1166);
             EXPECT_FALSE(o.SaveOrderEx());
         }},
        {"工资表: 增加", [&] {
             dlgWzdGZ w;
             w.Init(0);
             w.ProcAddDelFile(2);
         }},
        {"工资表: 删除", [&] {
             dlgWzdGZ w;
             w.Init(0);
             w.ProcAddDelFile(4);
         }},
        {"应收管理: 生成", [&] {
             dlgFindOrder f;
             f.ProcBuildOrder(1404);
         }},
        {"应付管理: 生成", [&] {
             dlgFindOrder f;
             f.ProcBuildOrder(1405);
         }},
    };
    const QString before = Both();
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
        c.press();
        const auto shown = MsgBoxSeam::Log();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_TRUE(shown.first().text.contains(QStringLiteral("没有对该操作的权限"))) << shown.first().text.toStdString();
        EXPECT_EQ(Both(), before);
    }
    EXPECT_TRUE(QDir(files.path()).isEmpty());
    EXPECT_EQ(bytes(tab), shippedTab);
    DftPathBackup = backups;
}

// The two administrator rows are ticked one at a time, and only after a question that names what they give.
TEST_P(ViewOnlyTest, AdministratorRowsAreTickedOneByOneAfterAQuestion) {
    RoleStrIndex = QStringLiteral("1,5");
    dlgPerm dlg;
    dlg.Form_Load();
    ASSERT_TRUE(dlg.ClickOwner(2));
    GridModel* g = dlg.grid();
    const int admin = FindPermRow(g, MsgIDUserSet), sys = FindPermRow(g, MsgIDSysAdmin);
    const int all = g->FixedRows(), r1 = g->ColIndex(QStringLiteral("R1")), r9 = g->ColIndex(QStringLiteral("R9"));
    MsgBoxSeam::ClearLog();
    for (const char* word : {"SelAll", "UnSel"}) {
        dlg.tblSel_ButtonClick(QString::fromLatin1(word));
        EXPECT_EQ(PermRowString(g, admin).left(1), QStringLiteral("X")) << word;
        EXPECT_EQ(PermRowString(g, sys).left(1), QStringLiteral("X")) << word;
    }
    g->SetTextMatrix(all, r9, QStringLiteral("True"));
    emit g->AfterEdit(all, r9);
    EXPECT_EQ(PermRowString(g, admin).left(1), QStringLiteral("X"));
    EXPECT_EQ(PermRowString(g, FindPermRow(g, 1133)).left(1), QStringLiteral("A"));
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());

    // One row: a question naming the row; No leaves it clear, Yes ticks it.
    MsgBoxSeam::Script({QStringLiteral("No")});
    g->SetTextMatrix(admin, r1, QStringLiteral("True"));
    emit g->AfterEdit(admin, r1);
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log().first().text, AdminPermGrantText(MsgIDUserSet, QStringLiteral("用户设置")));
    EXPECT_TRUE(MsgBoxSeam::Log().first().text.contains(QStringLiteral("修改所有用户")));
    EXPECT_EQ(PermRowString(g, admin).left(1), QStringLiteral("X"));
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    g->SetTextMatrix(sys, r9, QStringLiteral("True"));
    emit g->AfterEdit(sys, r9);
    EXPECT_EQ(PermRowString(g, sys).left(1), QStringLiteral("A"));
    g->SetRow(admin);
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    dlg.CmdBars_Execute(7); // 选中选定行
    EXPECT_EQ(PermRowString(g, admin).left(1), QStringLiteral("A"));
}

} // namespace
