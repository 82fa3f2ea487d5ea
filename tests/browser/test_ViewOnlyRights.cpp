// A permission group made in the permission editor to only view (全清, then 浏览 in the "全选列" row, every
// report ticked), and a user in it: every command that writes data, files or shared settings is refused,
// and neither the account set nor the system database changes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QLineEdit>
#include <QTimer>

#include <functional>

#include "accounts/PermGrid.h"
#include "app/ParmSet.h"
#include "accounts/dlgBackRestore.h"
#include "accounts/dlgPerm.h"
#include "browser/dlgTypeSet.h"
#include "catalogue/frmGoods.h"
#include "io/mdlIO.h"
#include "services/clsOrder.h"
#include "support/ViewOnlyGroup.h"
#include "browser/BrowserFixture.h"
#include "browser/frmDocument.h"
#include "entry/dlgInputEx.h"
#include "records/EntryWindow.h"
#include "grid/dlgGridSet.h"
#include "platform/report/ReportControl.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridView.h"
#include "reports/frmPreview.h"
#include "app/mdlSoftPram.h"
#include "shell/paneDoc.h"
#include "trees/dlgInputDB.h"
#include "trees/mdlIndex.h"
#include "vouchers/dlgFindOrder.h"
#include "vouchers/dlgOrder.h"
#include "wages/dlgWzdGZ.h"

namespace {

// Fixture for a user whose group may view and do nothing else. Four tests build the group by the
// free MakeViewOnlyGroup, directly or through the member of that name, log its user in and try
// commands. Print and Both turn the two databases into text, so that "nothing was written" becomes
// a comparison of two strings.
class ViewOnlyTest : public BrowserTest {
protected:
    std::unique_ptr<QWidget> host;
    // A plain pointer into the window that host owns; it is good while host holds that window and
    // must not be used after host.reset().
    Browser* b = nullptr;
    // ID of the group once MakeViewOnlyGroup() has run, 0 before. The same number stands in
    // Sys_Users.PermID for the group's user and in Sys_Permission.UserID for the group's rights.
    long group = 0;

    void TearDown() override {
        // The runner is a function held by reference, so one put in by a test would outlive it;
        // the plain exec() goes back here. The window is closed and destroyed before the base
        // class takes down what it set up.
        IndexRunModal() = [](QDialog* d) { return d->exec(); };
        if (host) host->close();
        host.reset();
        BrowserTest::TearDown();
    }

    // Every table's row count, and the rights, users and shared list layouts in full.
    static QString Print(clsDbAdo& d) {
        // DBType 1 is read through information_schema, limited to the current schema and to real
        // tables, so views are left out; the other engine lists its tables in sqlite_master. Both
        // queries sort by name, so two prints of one database line up.
        const bool pg = d.DBType == 1;
        RecordsetPtr tables = d.OpenRs(pg ? QStringLiteral("Select table_name From information_schema.tables Where "
                                                           "table_schema=current_schema() And table_type='BASE TABLE' Order By 1")
                                          : QStringLiteral("Select name From sqlite_master Where type='table' Order By 1"));
        QString out;
        for (; tables && !tables->Eof(); tables->MoveNext()) {
            const QString t = tables->Fields(0).toString();
            RecordsetPtr n = d.OpenRs(QStringLiteral("Select Count(*) From ") + t);
            // A count that can't be read is printed as "?", for instance "T=?". That gives the
            // same text in both prints, so such a table makes no false difference.
            out += t + u'=' + (n && !n->Eof() ? n->Fields(0).toString() : QStringLiteral("?")) + u'\n';
        }
        // A row count shows inserts and deletes but not a changed value, so the tables these
        // commands could alter are printed cell by cell as well. A new command that updates some
        // other table needs that table's name added here. A name that gives no recordset in d adds
        // nothing, which lets one list serve both databases.
        for (const char* t : {"Sys_Permission", "Sys_Users", "Sys_PermGroup", "Sys_Roles", "GridDisp", "GridList",
                              "Pub_TypeDetail", "Pub_ParmSet", "AnlyList", "Pub_CJImg", "EquipMent"}) {
            RecordsetPtr rs = d.OpenRs(QStringLiteral("Select * From ") + QLatin1String(t) + QStringLiteral(" Order By 1"));
            for (; rs && !rs->Eof(); rs->MoveNext())
                for (int i = 0; i < rs->FieldCount(); ++i) out += rs->Fields(i).toString() + u'|';
        }
        return out;
    }
    // The account set first, then the system database, which holds the shared grid layouts; a
    // command that writes to either one changes the text.
    QString Both() { return Print(db) + QStringLiteral("\n--\n") + Print(*sys); }

    // The permission editor's own roads: 增加权限, 全清, 浏览 in the "全选列" row, the reports, 保存.
    void MakeViewOnlyGroup() {
        // The role and report lists are set before the editor is used, because they decide what it
        // is opened for: "1,5" stands for system management and asset management. Tests that go on
        // to another module save RoleStrIndex after this call and put it back at the end.
        DBVer = 15;
        RoleStrIndex = QStringLiteral("1,5");
        RptStrIndex = QStringLiteral("5");
        // The leading :: is needed: this member has the same name as the free function and hides
        // it, so without it the call would look for a member taking three arguments.
        group = ::MakeViewOnlyGroup(db, QStringLiteral("09"), QStringLiteral("只看"));
        // A failed ASSERT leaves this function but not the test that called it. The callers
        // therefore test HasFatalFailure() before they log in with a group that may not exist.
        ASSERT_GT(group, 2);
        // User 40 is tied to the group through PermID. The tests log in with this same name and
        // ID, so the three must be changed together.
        Exec(QStringLiteral("Insert Into Sys_Users (ID, Name, ParentID, PermID, UserAuthID) Values (40, '只看用户', 100, %1, 0)")
                 .arg(group));
    }
};
DB_ENGINES(ViewOnlyTest);

// Seeds a record for the commands to work on, logs in as the viewing user, then runs a table of
// commands one by one. For each it checks the message and compares both databases with a print
// taken beforehand; files are checked once at the end. The seeds matter: without a row to delete
// or a voucher to open, a command could leave the data alone for lack of anything to do.
TEST_P(ViewOnlyTest, EveryWritingCommandIsRefused) {
    // Asset 7 gets a quantity of 2, so that 资产拆分 has something to split. It becomes the current
    // row of the list further down.
    Exec(QStringLiteral("Update EquipMent Set Amount=2 Where ID=7"));
    MakeViewOnlyGroup();
    if (HasFatalFailure()) return;
    LoginAs(QStringLiteral("只看用户"), 40);
    // Shows that the login is what the test needs: not an administrator, yet allowed operation 1
    // on the asset list. The refusals below then come from the missing rights and not from a user
    // without any.
    EXPECT_FALSE(IsAdministrator());
    EXPECT_FALSE(IsOperDenied(1133, 1)); // it does view

    auto* d = MakeDocument(5);
    // host owns the window and deletes it in TearDown. With delete on close left on, Qt would
    // dispose of it as well after close().
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    host.reset(d);
    b = d->browser;
    d->show();
    GridModel* page = b->PageGrid();
    for (int r = page->FixedRows(); r < page->Rows(); ++r)
        if (page->TextMatrix(r, page->ColIndex(QStringLiteral("ID"))) == QLatin1String("7")) page->SetRow(r);
    // Two directories on purpose: files collects whatever a backup, print or export might write
    // and must be empty at the end, so the report template has to lie elsewhere.
    QTemporaryDir files, templates;
    const QString tab = templates.filePath(QStringLiteral("单据.tab"));
    {
        ReportControl t;
        t.NewSheet(4, 4);
        t.SetCellText(1, 1, QStringLiteral("标题"));
        ASSERT_TRUE(t.SaveFile(tab));
    }
    // Gives an empty array for a file that can't be opened, so a template that had been removed
    // would differ from its earlier bytes too.
    const auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray shippedTab = bytes(tab);
    // The default backup path is a global. It is pointed at the watched directory, as is the print
    // directory, and put back when the commands are done.
    const QString backups = DftPathBackup;
    DftPathBackup = files.path();
    ScopedEnv printed("LANXU_PRINT_DIR", files.path());
    // Export dialogs and the catalogue's modal windows are not waited for: the refusal comes before them.
    mdlIOSeam::RunModal() = [](QDialog*) { return 0; };
    frmGoods::RunModal() = [](QDialog*) { return 0; };
    Exec(QStringLiteral("Delete From Pub_TypeDetail Where ObjID=51"));
    Exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Code, Name, OrderNo) Values (901, 51, '01', '财务部', 1)"));
    Exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Code, Name, OrderNo) Values (902, 51, '02', '行政部', 2)"));
    Exec(QStringLiteral("Insert Into Pub_CJImg (ID, ObjID, FileName) Values (1, 1, 'a.png')"));

    // 类别维护 on the departments, the entry of the given ID current.
    std::unique_ptr<dlgTypeSet> typeSet;
    // Opens a new dialog each time. typeSet outside the lambda owns it, so the pointer returned
    // stays good until the next call or the reset in the loop. A row below FixedRows() means the
    // ID wasn't found, and the current row is then left alone. Entry 902 is second in order, so 向上
    // has a place to move it to.
    const auto departments = [&](const char* id) {
        typeSet = std::make_unique<dlgTypeSet>();
        typeSet->Init(QStringLiteral("51K"), &db, QStringLiteral("Pub_TypeDetail"), false);
        typeSet->Form_Load();
        GridModel* g = typeSet->grid();
        const int r = g->FindRow(QString::fromLatin1(id), g->FixedRows(), g->ColIndex(QStringLiteral("ID")), false, true);
        if (r >= g->FixedRows()) g->SetRow(r);
        return typeSet.get();
    };
    // A cell finished as a user ends an edit; a shut cell takes nothing.
    const auto editCell = [](dlgTypeSet* t, int row, const char* key, const QString& text) {
        // EditCell() says whether the cell opened. The text is committed only then, since pushing
        // it into a shut cell would try something a user can't do at the keyboard.
        GridModel* g = t->grid();
        g->MoveTo(row, g->ColIndex(QString::fromLatin1(key)));
        if (g->EditCell()) g->CommitEdit(text);
    };
    const auto goods = [](frmGoods& w) {
        w.Init(0, nullptr, nullptr, nullptr);
        w.SetMsgID(1175);
        w.Form_Load();
    };
    // A group of the catalogue chosen, then the group toolbar's button; the name box answered.
    Exec(QStringLiteral("Insert Into Pub_CJGroup (ID, ParentID, Code, Name, RelKey) Values (61, 0, '01', '饮料', '0,61')"));
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, GroupID, Code, Name) Values (61, 61, 'G61', '可乐')"));
    const auto goodsGroup = [&](const char* key) {
        frmGoods w;
        goods(w);
        w.treeGroup->SetSelected(w.treeGroup->NodeByKey(QStringLiteral("61K")));
        // Answers for a name box and a yes/no question. They let a command that was wrongly
        // allowed run on to its write, where the comparison would catch it, instead of halting at
        // an unanswered box.
        MsgBoxSeam::Script({QStringLiteral("果汁"), QStringLiteral("Yes")});
        w.tbrGroup_ButtonClick(QString::fromLatin1(key));
    };
    // A stored 销售出库单 with one attachment, open in its window, the attachment chosen.
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, Customer, OutCK, BillMan, BillDate) Values "
                        "(61, 41, 'CK61', '乙', '一号库', 'Admin', #2024-05-02#)"));
    Exec(QStringLiteral("Insert Into JXC_IOCKFJ (ID, ObjID, OrderNo, FileName, FilePath) Values (61, 61, 1, '发票', '/nonexistent/a.png')"));
    QTemporaryDir chosen;
    const QString picture = chosen.filePath(QStringLiteral("b.png"));
    {
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // The stored voucher open in its window as the list opens it, something done there, then closed.
    const auto inSale = [&](const std::function<void(dlgOrder&)>& act) {
        // The window gets the code and kind of voucher CK61 and the message ID that belongs to
        // kind 41, and is then loaded as from the list. The close() after act is part of the run:
        // whatever the window asks or stores on closing counts for the command.
        auto order = std::make_shared<clsOrder>();
        order->Code = QStringLiteral("CK61");
        order->SetOrderType(41);
        order->OperType = 3;
        dlgOrder o;
        o.Init(order, 41, 0, 0, QStringLiteral("请确认"));
        o.SetMsgID(GetMsgIDByOrderType(41));
        o.LoadAndShow();
        act(o);
        o.close();
    };
    const auto saleAttachments = [&](const QString& key) {
        inSale([&](dlgOrder& o) {
            if (o.lstProp->count() > 0) o.lstProp->setCurrentRow(0);
            // One script serves the three attachment buttons: a file to add, a new name, and a Yes
            // for the delete question. A key that no button has, such as "none", just opens and
            // closes the voucher.
            MsgBoxSeam::Script({picture, QStringLiteral("新名"), QStringLiteral("Yes")});
            o.tbrPropEx_ButtonClick(key);
        });
    };
    // The same voucher's own toolbar: the button of that key, on whichever bar holds it.
    const auto saleWindow = [&](const QString& key) {
        inSale([&](dlgOrder& o) {
            MsgBoxSeam::Script({QStringLiteral("Yes"), QStringLiteral("Yes")});
            // Bars 0 to 2 are searched and the first that holds the key is pressed. If none does,
            // nothing is pressed and no message appears, which the loop reports as a failure for a
            // command that should be told.
            for (int bar = 0; bar < 3; ++bar)
                if (o.Button(bar, key)) {
                    o.tbrTop_ButtonClick(bar, key);
                    break;
                }
        });
    };
    // The catalogue's toolbar with the first goods of the list current.
    const auto goodsButton = [&](const char* key) {
        frmGoods w;
        goods(w);
        // The click on node 0K comes first because it fills the goods list; after it the first
        // data row, if there is one, is made current for the button to act on.
        w.treeGroup_NodeClick(w.treeGroup->NodeByKey(QStringLiteral("0K")));
        GridModel* g = w.grid();
        if (g->Rows() > g->FixedRows()) g->SetRow(g->FixedRows());
        MsgBoxSeam::Script({QStringLiteral("Yes")});
        w.tbrTop_ButtonClick(QString::fromLatin1(key));
    };
    // Works on a window the caller owns, since printing or exporting follows after it returns.
    // Mode 0 opens the finished report and mode 1 the designer, both on the same template and the
    // asset records.
    const auto preview = [&](frmPreview& w, long mode) {
        w.Init(mode, tab, &db, nullptr, db.OpenRs(QStringLiteral("Select * From EquipMent Order By ID")));
        w.SetParms(std::make_shared<QVariantMap>());
        w.Show(false);
    };

    // A command is a label for the trace, the action, and whether a message is due. Windows
    // declared inside an action are destroyed when it returns, before the data is compared. An
    // ASSERT inside an action ends that action alone, not the loop.
    const struct {
        const char* command;
        std::function<void()> press;
        bool told = true; // false: the control is shut beforehand, nothing to tell
    } commands[] = {
        {"用户设置: grant itself 新增 of the assets", [&] {
             // The group tries to widen its own rights: operations 1 and 2 are ticked on the asset
             // list's row and saved. SavePermission() must return false, and Sys_Permission is
             // among the tables printed in full.
             dlgPerm dlg;
             dlg.Form_Load();
             ASSERT_TRUE(dlg.ClickOwner(group));
             SetPermRowTicks(dlg.grid(), FindPermRow(dlg.grid(), 1133), {1, 2});
             EXPECT_FALSE(dlg.SavePermission());
         }},
        {"查看权限设置", [&] { b->WinCmdMsg(1034); }},
        {"备份数据", [&] { EXPECT_FALSE(ConfirmRestore(0, 1)); }},
        {"备份数据 in the window", [&] {
             // The window is built directly, past the check made before it opens, so its own
             // button has to refuse as well. The target is the watched directory, where a backup
             // file would be noticed.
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
             // A file that is sure to exist, so that a complaint about a missing file can't take
             // the place of the refusal.
             dlg.txtFileName->setText(QStringLiteral(LANXU_SOURCE_DIR "/CMakeLists.txt"));
             dlg.cmdRestore_Click();
         }},
        {"压缩数据", [&] { EXPECT_TRUE(CheckAccountSetPerm(MsgIDCompact)); }},
        {"导出数据", [&] { b->WinCmdMsg(1075); }},
        {"导出到Excel", [&] { b->WinCmdMsg(1094); }},
        {"表格设置: 确定", [&] {
             // The layouts this dialog edits are shared between users and kept in GridDisp and
             // GridList, both printed in full, so a changed width or caption would show although
             // no row count moves.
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
             // A cell is really changed before Save is pressed, so a save that went through would
             // alter the template. That shows in the file's bytes at the end and not in the
             // database print.
             w.sheetRpt->setCurrentCell(1, 1);
             w.sheetRpt->setItem(1, 1, new QTableWidgetItem(QStringLiteral("改")));
             frmPreview::ToolButton(w.tbToolBar, QStringLiteral("Save"))->trigger();
             // The change is still unsaved after the refusal; clearing the mark keeps the window
             // from treating the design as edited when it goes.
             w.mbDesignEdited = false;
         }},
        {"宾客开单", [&] {
             // No Init() has been called, so the window has been handed no voucher. SaveOrderEx()
             // has to test the right of the message ID before it needs one.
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
        {"采购收货单: 操作 › 生成采购退货单", [&] {
             dlgOrder o;
             // The receipt is given a code and a vendor, so that the menu command has a source
             // from which a return voucher could be made.
             auto order = std::make_shared<clsOrder>();
             order->SetOrderType(31);
             order->Code = QStringLiteral("CG-1");
             order->Vender = QStringLiteral("甲公司");
             o.Init(order, 31, 1, 0, QString());
             o.tbrTop_ButtonMenuClick(0, QStringLiteral("buildcgthd"));
         }},
        {"类别维护: 增加, then the new line's cell", [&] {
             dlgTypeSet* t = departments("901");
             t->tbrTop_ButtonClick(QStringLiteral("Add"));
             // When 增加 is refused there is no new line, and Rows()-1 is the stored entry 902. The
             // edit then tries to rename that entry, which must fail as well.
             editCell(t, t->grid()->Rows() - 1, "Name", QStringLiteral("后勤部"));
         }},
        {"类别维护: a cell", [&] {
             dlgTypeSet* t = departments("901");
             editCell(t, t->grid()->Row(), "Name", QStringLiteral("改名"));
         }, false},
        {"类别维护: 向上", [&] { departments("902")->tbrTop_ButtonClick(QStringLiteral("Up")); }},
        {"类别维护: 删除", [&] { departments("902")->tbrTop_ButtonClick(QStringLiteral("Delete")); }},
        {"类别维护: 导入", [&] { departments("901")->tbrTop_ButtonClick(QStringLiteral("Import")); }},
        {"类别维护: 导出", [&] { departments("901")->tbrTop_ButtonClick(QStringLiteral("Export")); }},
        {"商品管理: 图片 增加", [&] {
             frmGoods w;
             goods(w);
             w.tbrPropEx_ButtonClick(QStringLiteral("add"));
         }},
        {"商品管理: 图片 删除", [&] {
             frmGoods w;
             goods(w);
             w.tbrPropEx_ButtonClick(QStringLiteral("delete"));
         }},
        {"商品管理: 分组 下级", [&] { goodsGroup("GroupAddChild"); }},
        {"商品管理: 分组 修改", [&] { goodsGroup("GroupEdit"); }},
        {"商品管理: 分组 删除", [&] { goodsGroup("GroupDel"); }},
        {"商品管理: a goods clicked", [&] {
             frmGoods w;
             goods(w);
             w.treeGroup_NodeClick(w.treeGroup->NodeByKey(QStringLiteral("0K")));
             GridModel* g = w.grid();
             ASSERT_GT(g->Rows(), g->FixedRows());
             g->SetRow(g->FixedRows());
             // The row change is called by hand with the first goods as the new row. Merely
             // looking at goods must neither write nor bring up a message.
             w.grdPage_AfterRowColChange(0, 0, g->FixedRows(), 0);
         }, false},
        {"销售出库单: a line changed, then 退出", [&] {
             inSale([](dlgOrder& o) {
                 // Marks the voucher as changed; the step under test is the close() that inSale
                 // makes afterwards. It must neither ask nor save, so the Yes answers would be
                 // used only if a question did come up.
                 o.mbChanged = true;
                 MsgBoxSeam::Script({QStringLiteral("Yes"), QStringLiteral("Yes")});
             });
         }, false},
        {"销售出库单: 修改", [&] { saleWindow(QStringLiteral("Edit")); }},
        {"销售出库单: 删除", [&] { saleWindow(QStringLiteral("Delete")); }},
        {"销售出库单: 审核", [&] { saleWindow(QStringLiteral("Audit")); }},
        {"商品管理: 增加", [&] { goodsButton("add"); }},
        {"商品管理: 修改", [&] { goodsButton("edit"); }},
        {"商品管理: 删除", [&] { goodsButton("delete"); }},
        {"商品管理: 顶部", [&] { goodsButton("top"); }},
        {"商品管理: 导入", [&] { goodsButton("import"); }},
        {"销售出库单: 附件 增加", [&] { saleAttachments(QStringLiteral("Add")); }},
        {"销售出库单: 附件 更名", [&] { saleAttachments(QStringLiteral("ReName")); }},
        {"销售出库单: 附件 删除", [&] { saleAttachments(QStringLiteral("Delete")); }},
        {"单据查询: 附件 增加, 修改, 删除", [&] {
             for (long id : {1124L, 1125L, 1126L}) {
                 dlgFindOrder f;
                 // The finder has run no query, so the kind, the table and the current ID are set
                 // by hand to point the three attachment commands at voucher 61.
                 f.mlngOrderType = 41;
                 f.mstrTable = QStringLiteral("JXC_IOCK");
                 f.mlngCurID = 61;
                 f.WinCmdMsg(id);
             }
         }},
        {"商品管理: 导出", [&] {
             frmGoods w;
             goods(w);
             w.tbrTop_ButtonClick(QStringLiteral("export"));
         }},
        {"资产: 附属设备 导出", [&] {
             // The tab is chosen before the command because the export goes by the tab that is
             // open.
             b->TabPropEx->setCurrentIndex(2);
             b->WinCmdMsg(1129);
         }},
        {"单据查询: 导出", [&] {
             dlgFindOrder f;
             f.SetMsgID(1210);
             f.tbrTop_ButtonClick(QStringLiteral("export"));
         }},
        {"单据查询 (查找): 导出", [&] {
             dlgFindOrder f; // the menu's finder, of no voucher kind: the export command's own right
             f.SetMsgID(0);
             f.tbrTop_ButtonClick(QStringLiteral("export"));
         }},
        {"预览: 打印", [&] {
             frmPreview w;
             preview(w, 0);
             w.PrintReport();
         }},
        {"预览: 导出", [&] {
             frmPreview w;
             preview(w, 0);
             MsgBoxSeam::Script({files.filePath(QStringLiteral("r.xlsx"))});
             w.ExportReport();
         }},
        {"报表设计: 打印", [&] {
             frmPreview w;
             preview(w, 1);
             frmPreview::ToolButton(w.tbToolBar, QStringLiteral("Print"))->trigger();
             w.mbDesignEdited = false;
         }},
    };
    // The voucher window keeps its place on closing, as any user's window does: once before the count.
    saleAttachments(QStringLiteral("none"));
    // Taken once, after all seeding. Each command is compared with this same text, so after one
    // has written, those behind it differ too: the first trace that fails names the command at
    // fault.
    const QString before = Both();
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        // Clears answers and messages left by the command before. Actions that need answers set
        // their own script after this.
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
        c.press();
        // The category dialog goes before the log and the data are read, so whatever it says or
        // stores while being destroyed is counted too.
        typeSet.reset();
        const auto shown = MsgBoxSeam::Log();
        if (c.told) {
            ASSERT_FALSE(shown.isEmpty());
            // Tests for a part of the text, because the message can go on with details, as in
            // "没有对该操作的权限：不能浏览【客户管理】".
            EXPECT_TRUE(shown.first().text.contains(QStringLiteral("没有对该操作的权限"))) << shown.first().text.toStdString();
        } else {
            EXPECT_TRUE(shown.isEmpty()) << shown.first().text.toStdString();
        }
        EXPECT_EQ(Both(), before);
    }
    mdlIOSeam::RunModal() = [](QDialog* d) { return d->exec(); };
    frmGoods::RunModal() = [](QDialog* d) { return d->exec(); };
    // An empty directory means that no backup, print or export left a file, which the database
    // print could not show.
    EXPECT_TRUE(QDir(files.path()).isEmpty());
    EXPECT_EQ(bytes(tab), shippedTab);
    DftPathBackup = backups;
}

// The group was made on the asset module's functions. The other modules' functions it was never given
// there grant nothing but viewing: their tabs refuse to write. A group that may not view a module's list
// does not get the module from the navigation pane.
TEST_P(ViewOnlyTest, OtherModulesHoldOnlyWhatTheGroupWasGiven) {
    MakeViewOnlyGroup();
    if (HasFatalFailure()) return;
    // Saved after MakeViewOnlyGroup(), which sets it to "1,5"; that is the value put back later.
    const QString roles = RoleStrIndex;
    const struct {
        long soft;
        const char* roles;
        const char* tab;
    } modules[] = {{2, "1,2", "联系记录"}, {4, "1,4", "收款记录"}, {7, "1,7", "调动记录"}};
    for (const auto& m : modules) {
        SCOPED_TRACE(m.tab);
        // Module and role list are switched before the login and the window, so that both meet the
        // new module.
        SoftID = m.soft;
        RoleStrIndex = QString::fromLatin1(m.roles);
        LoginAs(QStringLiteral("只看用户"), 40);
        std::unique_ptr<frmDocument> d(MakeDocument(m.soft));
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        d->show();
        Browser* list = d->browser;
        QStringList captions;
        int at = -1;
        for (int i = 0; i < list->TabPropEx->count(); ++i) {
            captions << list->TabPropEx->tabText(i);
            if (list->TabPropEx->tabText(i) == QString::fromUtf8(m.tab)) at = i;
        }
        // The tab is looked for by caption, and -1 is left if it isn't there. The captions found
        // are printed then, as the commands below would otherwise act on some other tab.
        ASSERT_GE(at, 0) << captions.join(u',').toStdString();
        list->TabPropEx->setCurrentIndex(at);
        // Taken when the window is already open, so that anything stored by opening it isn't held
        // against the three commands.
        const QString before = Both();
        for (long id : {1124L, 1125L, 1126L}) {
            MsgBoxSeam::Script({});
            MsgBoxSeam::ClearLog();
            list->WinCmdMsg(id);
            ASSERT_FALSE(MsgBoxSeam::Log().isEmpty()) << id;
            EXPECT_TRUE(MsgBoxSeam::Log().first().text.contains(QStringLiteral("没有对该操作的权限")))
                << id << ' ' << MsgBoxSeam::Log().first().text.toStdString();
        }
        EXPECT_EQ(Both(), before);
    }

    // 浏览 taken from 客户管理 only: the pane leaves the user where he is and says why; 合同管理 opens.
    SoftID = 5;
    RoleStrIndex = roles;
    // A letter's place in PermString is the number of the operation, and X refuses it: the X in
    // first place takes 浏览 away. UserID holds the group's ID here. The login that follows makes
    // the pane work with the changed row.
    Exec(QStringLiteral("Update Sys_Permission Set PermString='XSSSSSSXXSXXXXX' Where UserID=%1 And RoleID=1070").arg(group));
    LoginAs(QStringLiteral("只看用户"), 40);
    paneDoc pane;
    MsgBoxSeam::ClearLog();
    // The argument is the module number. For 2 the refusal leaves SoftID at 5, while 4 is let
    // through below and moves SoftID to 4.
    pane.wndShortcutBar_SelectedChanged(2);
    EXPECT_EQ(SoftID, 5);
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_TRUE(MsgBoxSeam::Log().first().text.contains(QStringLiteral("没有对该操作的权限：不能浏览【客户管理】")))
        << MsgBoxSeam::Log().first().text.toStdString();
    MsgBoxSeam::ClearLog();
    pane.wndShortcutBar_SelectedChanged(4);
    EXPECT_EQ(SoftID, 4);
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
    // These globals outlive the test. InitSoftParm() comes last so that it works with the restored
    // module and roles.
    SoftID = 5;
    RoleStrIndex = roles;
    InitSoftParm();
}

// A group set in 资产管理 never had the contract functions in front of it: opened from 合同管理 the editor shows
// what the group may do there (浏览 only), and a save without a touch stores that and nothing more. The
// caption above the grid names the modules whose functions the bulk ticks reach.
TEST_P(ViewOnlyTest, AnEditorOfASecondModuleShowsAndStoresWhatTheGroupMayDo) {
    MakeViewOnlyGroup();
    if (HasFatalFailure()) return;
    const QString roles = RoleStrIndex;
    SoftID = 4;
    RoleStrIndex = QStringLiteral("1,4");
    // Contract functions the group was not asked about when it was made. The same list is checked
    // three times: in the editor's grid, in the stored rows, and in what the user is refused.
    const long tabs[] = {14101, 14241, 14249, 14252, 14243, 14244, 14245, 14246, 14248};
    {
        dlgPerm dlg;
        dlg.Form_Load();
        EXPECT_TRUE(dlg.Label2->text().startsWith(QStringLiteral("功能权限设置：系统管理")) &&
                    dlg.Label2->text().contains(QStringLiteral("）、合同管理（")))
            << dlg.Label2->text().toStdString();
        ASSERT_TRUE(dlg.ClickOwner(group));
        for (long msgId : tabs) {
            const int row = FindPermRow(dlg.grid(), msgId);
            ASSERT_GT(row, 0) << msgId;
            // A in first place and X in the rest: viewing and nothing more. This is read before
            // the save, so it is what the editor offers by itself.
            EXPECT_EQ(PermRowString(dlg.grid(), row), QStringLiteral("AXXXXXXXXXXXXXX")) << msgId;
        }
        // Saved without a tick being touched. Had the grid shown more than the group may do, this
        // save would have handed those rights out.
        ASSERT_TRUE(dlg.SavePermission()) << dlg.LastMessage.toStdString();
    }
    for (long msgId : tabs)
        EXPECT_EQ(Scalar(QStringLiteral("Select p.PermString From Sys_Permission p Inner Join Sys_Roles r On r.ID=p.RoleID "
                                        "Where p.UserID=%1 And r.Code='%2'").arg(group).arg(msgId)).toString(),
                  QStringLiteral("AXXXXXXXXXXXXXX")) << msgId;
    LoginAs(QStringLiteral("只看用户"), 40);
    for (long msgId : tabs)
        for (int oper : {2, 3, 4}) EXPECT_TRUE(IsOperDenied(msgId, oper)) << msgId << ' ' << oper;
    EXPECT_FALSE(IsOperDenied(14101, 1));
    SoftID = 5;
    RoleStrIndex = roles;
    InitSoftParm();
}

// Every list's 增加, 修改 and 删除 has a row in its module's editor: a group given one operation there may use
// it on that list through the list's own command, and is refused the two others.
TEST_P(ViewOnlyTest, EachListsRecordsAreGivenOnItsOwnRow) {
    // This test calls the free MakeViewOnlyGroup, not the fixture's member, so the version the
    // member would set is set here.
    DBVer = 15;
    // 增加 and 修改 need a real entry window for the poll below to find; the factory is emptied again
    // at the end of the test.
    RegisterEntryWindow();
    const QString roles = RoleStrIndex;
    // One record for each list that needs it, so that 修改 and 删除 have a row. EquipMent gets none
    // here, as the base data already has assets.
    Exec(QStringLiteral("Insert Into HTB (ID, Code, Name) Values (61, 'HT61', '合同甲')"));
    Exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name) Values (61, 'KH61', '客户甲')"));
    Exec(QStringLiteral("Insert Into Pub_Vender (ID, Code, Name) Values (61, 'GY61', '供应商甲')"));
    Exec(QStringLiteral("Insert Into Member (ID, Code, Name) Values (61, 'HY61', '会员甲')"));
    Exec(QStringLiteral("Insert Into RS_Employee (ID, Code, Name) Values (61, 'YG61', '员工甲')"));
    const struct {
        long soft;
        const char* roles;
        const char* table;
    } lists[] = {{4, "1,4", "HTB"}, {2, "1,2", "Pub_Customer"}, {1, "1,1", "Pub_Vender"}, {3, "1,3", "Member"},
                 {7, "1,7", "RS_Employee"}, {5, "1,5", "EquipMent"}};
    // Pairs the operation number used in the rights with the list command that performs it: 2 is
    // 增加, 3 is 修改, 4 is 删除.
    const struct {
        int oper;
        long command;
    } commands[] = {{2, 1134}, {3, 1136}, {4, 1137}};
    const auto count = [&](const char* table) {
        return Scalar(QStringLiteral("Select Count(*) From ") + QLatin1String(table)).toLongLong();
    };
    long user = 60;
    for (const auto& l : lists) {
        SoftID = l.soft;
        RoleStrIndex = QString::fromLatin1(l.roles);
        InitSoftParm();
        // The message ID of the list's own row in the editor, read from the system database by
        // grid type: module 4 gives 4*1000+101 = 4101.
        const long msgId = CLng(Nz(sys->OpenRs(QStringLiteral("Select MsgID From DBTblList Where GridType=") +
                                              QString::number(l.soft * 1000 + 101))->Fields(0), 0));
        for (const auto& given : commands) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(l.table)).arg(given.oper).toStdString());
            // Raised before use, so the first user is 61; six lists with three operations end at
            // 78. The number also goes into the group's code and name, which keeps them apart.
            ++user;
            // The round before ended with a restricted user logged in, who could not save a
            // group's rights; the group is therefore made as Admin.
            LoginAs(QStringLiteral("Admin"), 1);
            const long g = ::MakeViewOnlyGroup(db, QString::number(user), QStringLiteral("组") + QString::number(user), msgId,
                                               given.oper);
            ASSERT_GT(g, 0);
            Exec(QStringLiteral("Insert Into Sys_Users (ID, Name, ParentID, PermID, UserAuthID) Values (%1, '用户%1', 100, %2, 0)")
                     .arg(user)
                     .arg(g));
            LoginAs(QStringLiteral("用户") + QString::number(user), user);
            for (const auto& c : commands) {
                std::unique_ptr<frmDocument> d(MakeDocument(l.soft));
                d->setAttribute(Qt::WA_DeleteOnClose, false);
                d->show();
                Browser* list = d->browser;
                GridModel* page = list->PageGrid();
                ASSERT_GT(page->Rows(), page->FixedRows()) << l.table;
                page->SetRow(page->FixedRows());
                const long before = count(l.table);
                bool opened = false;
                QTimer poll;
                poll.setInterval(20);
                // An allowed 增加 or 修改 opens a modal window, and WinCmdMsg() doesn't return until
                // it closes. The timer still fires in that window's event loop, notes that it
                // opened and closes it; without this the test would hang.
                QObject::connect(&poll, &QTimer::timeout, [&] {
                    for (QWidget* top : QApplication::topLevelWidgets())
                        if (auto* w = dynamic_cast<dlgInputEx*>(top); w && w->isVisible()) {
                            opened = true;
                            // Naming QDialog skips any reject() of the entry window's own class,
                            // so the window closes at once without its own closing steps.
                            w->QDialog::reject();
                        }
                });
                poll.start();
                MsgBoxSeam::Script({QStringLiteral("Yes")});
                MsgBoxSeam::ClearLog();
                list->WinCmdMsg(c.command);
                poll.stop();
                const auto shown = MsgBoxSeam::Log();
                // A message alone proves nothing, since the question before a delete is logged as
                // well; the text tells a refusal from a question.
                const bool refused = !shown.isEmpty() && shown.first().text.contains(QStringLiteral("没有对该操作的权限"));
                // With operation 3 given, 1134 and 1137 must be refused and 1136 let through. A
                // permitted delete shows by one record less; a permitted 增加 or 修改 is cancelled by
                // the poll, so the opened window is the proof.
                EXPECT_EQ(refused, c.oper != given.oper) << c.command;
                if (c.oper == given.oper && c.oper == 4) EXPECT_EQ(count(l.table), before - 1);
                else if (c.oper == given.oper) EXPECT_TRUE(opened) << c.command;
                else EXPECT_EQ(count(l.table), before);
            }
            // The deleted record comes back for the next group.
            if (given.oper == 4 && count(l.table) == 0)
                Exec(QStringLiteral("Insert Into %1 (ID, Code, Name) Values (62, 'R62', '记录')").arg(QLatin1String(l.table)));
        }
    }
    SetEntryWindowFactory({});
    LoginAs(QStringLiteral("Admin"), 1);
    SoftID = 5;
    RoleStrIndex = roles;
    InitSoftParm();
}

// The staff list's daily job rewrites ages and work years: opening the list runs it for a user who may
// edit the staff, and for a user who only views them it writes nothing and says nothing.
TEST_P(ViewOnlyTest, OpeningAListRunsItsDailyJobOnlyForAUserWhoMayEdit) {
    MakeViewOnlyGroup();
    if (HasFatalFailure()) return;
    const QString roles = RoleStrIndex;
    // The parameter holds the day the job last ran. An earlier day makes the job due, and the
    // value afterwards tells whether it ran.
    SetParmValue(QStringLiteral("RSAutoCalcAge"), QStringLiteral("2024-05-01"));
    Exec(QStringLiteral("Delete From RS_Employee"));
    Exec(QStringLiteral("Insert Into RS_Employee (ID, Name, Birthday, Age) Values (1, '甲', '2000-03-01 00:00:00', 0)"));
    SoftID = 7;
    RoleStrIndex = QStringLiteral("1,7");
    // The order matters: the viewer comes first and must find age 0 and the old date untouched.
    // Admin's run then sets 24, the full years from 2000-03-01 to 2024-05-20, and moves the date
    // on. The other way round, the viewer's case would find the job already done.
    const struct {
        const char* user;
        long id;
        long age;
        const char* ran;
    } logins[] = {{"只看用户", 40, 0, "2024-05-01"}, {"Admin", 1, 24, "2024-05-20"}};
    for (const auto& l : logins) {
        SCOPED_TRACE(l.user);
        LoginAs(QString::fromUtf8(l.user), l.id);
        MsgBoxSeam::ClearLog();
        std::unique_ptr<frmDocument> d(MakeDocument(7));
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        d->show();
        EXPECT_EQ(Scalar(QStringLiteral("Select Age From RS_Employee Where ID=1")).toLongLong(), l.age);
        EXPECT_EQ(Scalar(QStringLiteral("Select Value From Pub_ParmSet Where Code='RSAutoCalcAge'")).toString(),
                  QString::fromLatin1(l.ran));
        EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
    }
    SoftID = 5;
    RoleStrIndex = roles;
    InitSoftParm();
}

// The two administrator rows are ticked one at a time, and only after a question that names what they give.
TEST_P(ViewOnlyTest, AdministratorRowsAreTickedOneByOneAfterAQuestion) {
    RoleStrIndex = QStringLiteral("1,5");
    dlgPerm dlg;
    dlg.Form_Load();
    ASSERT_TRUE(dlg.ClickOwner(2));
    GridModel* g = dlg.grid();
    const int admin = FindPermRow(g, MsgIDUserSet), sys = FindPermRow(g, MsgIDSysAdmin);
    // The first row under the headings is the "全选列" row, where a tick applies to its whole column.
    // A tick in R9 is expected to give a row's first operation too, which is why the checks look
    // at the first letter.
    const int all = g->FixedRows(), r1 = g->ColIndex(QStringLiteral("R1")), r9 = g->ColIndex(QStringLiteral("R9"));
    MsgBoxSeam::ClearLog();
    // Neither bulk button may touch the two administrator rows, and neither may bring up the
    // question; the log is checked for that after the column tick.
    for (const char* word : {"SelAll", "UnSel"}) {
        dlg.tblSel_ButtonClick(QString::fromLatin1(word));
        EXPECT_EQ(PermRowString(g, admin).left(1), QStringLiteral("X")) << word;
        EXPECT_EQ(PermRowString(g, sys).left(1), QStringLiteral("X")) << word;
    }
    g->SetTextMatrix(all, r9, QStringLiteral("True"));
    // Setting the text alone is not an edit, so the signal a finished edit sends is emitted by
    // hand. Row 1133 turning to A shows that the tick did reach the ordinary rows.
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
    // Command 7 works on the current row, so the row is chosen first. The No above left it clear,
    // so the A afterwards comes from this command and its Yes.
    g->SetRow(admin);
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    dlg.CmdBars_Execute(7); // 选中选定行
    EXPECT_EQ(PermRowString(g, admin).left(1), QStringLiteral("A"));
}

} // namespace
