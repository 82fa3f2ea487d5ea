// Batch audit columns, combined approval rows, vouchers and picked values of the browser.
#include "browser/BrowserFixture.h"

#include "browser/frmDocument.h"
#include "grid/GridSeams.h"
#include "grid/dlgInput.h"
#include "records/mdlDoc_Flow.h"
#include "services/clsOrder.h"
#include "vouchers/dlgOrder.h"

namespace {


// A grid with the approval columns and three data rows, the first being the select-all row.
void auditGrid(GridModel& g) {
    g.SetCols(5);
    g.SetRows(4);
    g.SetFixedRows(1);
    const char* keys[] = {"", "@IsLock", "@AuthPass", "@AuthNoPass", "@AuthNote"};
    for (int c = 0; c < 5; ++c) g.SetColKey(c, QString::fromLatin1(keys[c]));
    for (int r = 1; r < 4; ++r)
        for (int c = 2; c < 4; ++c) g.SetTextMatrix(r, c, QStringLiteral("False"));
    g.SetTextMatrix(3, 1, QStringLiteral("True"));
}

TEST(BrowserAudit, SelectAllRowAndPartnerColumns) {
    GridModel g;
    auditGrid(g);
    g.SetTextMatrix(2, 3, QStringLiteral("True"));
    g.SetTextMatrix(1, 2, QStringLiteral("True"));
    Browser::GridAuthSel(&g, QStringLiteral("@AuthPass"), 1, 1);
    for (int r = 1; r < 4; ++r) {
        EXPECT_EQ(g.TextMatrix(r, 2), QStringLiteral("True")) << r; // locked row 3 too
        EXPECT_EQ(g.TextMatrix(r, 3), QStringLiteral("False")) << r;
    }
    g.SetTextMatrix(2, 3, QStringLiteral("True"));
    g.SetTextMatrix(1, 2, QStringLiteral("False"));
    Browser::GridAuthSel(&g, QStringLiteral("@AuthPass"), 1, 1);
    EXPECT_EQ(g.TextMatrix(2, 2), QStringLiteral("False"));
    EXPECT_EQ(g.TextMatrix(2, 3), QStringLiteral("True")); // unticking leaves no-pass as it was

    // Another row: only its own partner cell.
    g.SetTextMatrix(2, 2, QStringLiteral("True"));
    g.SetTextMatrix(3, 2, QStringLiteral("True"));
    g.SetTextMatrix(2, 3, QStringLiteral("True"));
    Browser::GridAuthSel(&g, QStringLiteral("@AuthNoPass"), 1, 2);
    EXPECT_EQ(g.TextMatrix(2, 2), QStringLiteral("False"));
    EXPECT_EQ(g.TextMatrix(3, 2), QStringLiteral("True"));
}

class BrowserAuditTest : public BrowserTest {
protected:
    std::unique_ptr<QWidget> host;
    Browser* b = nullptr;

    Browser* Open(long soft, std::function<void(Browser*)> setUp = {}) {
        auto* d = MakeDocument(soft);
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        host.reset(d);
        b = d->browser;
        if (setUp) setUp(b);
        d->show();
        return b;
    }
    QString LastText() { return MsgBoxSeam::Log().isEmpty() ? QString() : MsgBoxSeam::Log().last().text; }
    // 批量修改 of 调入部门 to 二车间 on the transfer list, case by case: the rows chosen by ID, what the user is
    // told (nullptr: nothing) and what `after` reads then.
    struct TransferBatch {
        const char* ids;
        const char* told;
        const char* after;
    };
    void BatchEditTransfers(std::initializer_list<TransferBatch> cases, const std::function<QString()>& after) {
        Open(5, [](Browser* x) { x->InitEx(6053, QStringLiteral("DBTblList")); });
        GridModel* g = b->PageGrid();
        ASSERT_GE(g->ColIndex(QStringLiteral("NewDepartMent")), 0);
        g->SetSelectionMode(gselListBox);
        GridSeams::RunModal = [](QDialog* d) {
            auto* box = static_cast<dlgInput*>(d);
            box->cmbField->setCurrentIndex(box->cmbField->findText(QStringLiteral("NewDepartMent|"), Qt::MatchStartsWith));
            box->cmbEdit->setEditText(QStringLiteral("二车间"));
            box->cmdOK_Click();
            return 0;
        };
        const int idCol = g->ColIndex(QStringLiteral("ID"));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.ids);
            const QStringList ids = QString::fromLatin1(c.ids).split(u',');
            for (int r = g->FixedRows(); r < g->Rows(); ++r) g->SetIsSelected(r, ids.contains(g->TextMatrix(r, idCol)));
            MsgBoxSeam::ClearLog();
            b->WinCmdMsg(-2);
            if (c.told) EXPECT_TRUE(LastText().contains(QString::fromUtf8(c.told))) << LastText().toStdString();
            else EXPECT_EQ(LastText(), QString());
            EXPECT_EQ(after(), QString::fromUtf8(c.after));
        }
        GridSeams::RunModal = [](QDialog* d) { return d->exec(); };
    }
    QString Departments(const QString& where) {
        QStringList now;
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select NewDepartMent From Equip_DBM Where ") + where + QStringLiteral(" Order By ID"));
        for (; rs && !rs->Eof(); rs->MoveNext()) now << CStr(rs->Fields(0));
        return now.join(u',');
    }
    void TearDown() override {
        SetEntryWindowFactory({});
        if (host) host->close();
        host.reset();
        BrowserTest::TearDown();
    }
};
DB_ENGINES(BrowserAuditTest);

TEST_P(BrowserAuditTest, OnlyUnlockedAuditCellsAreEdited) {
    Open(5, [](Browser* x) {
        x->SetAuthAuthBatch(1);
        x->SetAuthState(1);
    });
    GridModel* g = b->PageGrid();
    ASSERT_GT(g->Rows(), g->FixedRows() + 1);
    const int row = g->FixedRows() + 1; // the first record, below the tick-all row
    const int pass = g->ColIndex(QStringLiteral("@AuthPass")), name = g->ColIndex(QStringLiteral("Name")),
              lock = g->ColIndex(QStringLiteral("@IsLock")), note = g->ColIndex(QStringLiteral("@AuthNote"));
    ASSERT_GE(pass, 0);
    const auto edits = [&](int col) {
        bool cancel = false;
        b->grdPage_BeforeEdit(row, col, cancel);
        return !cancel;
    };
    EXPECT_TRUE(edits(pass));
    EXPECT_FALSE(edits(name));
    g->SetTextMatrix(row, lock, QStringLiteral("True"));
    EXPECT_FALSE(edits(pass));
    g->SetTextMatrix(row, lock, QString());
    // An opinion stays in the grid.
    const QString before = Scalar(QStringLiteral("Select Remark From EquipMent Where ID=") + g->TextMatrix(row, g->ColIndex(QStringLiteral("ID")))).toString();
    g->SetRow(row);
    g->SetCol(note);
    ASSERT_TRUE(g->EditCell());
    ASSERT_TRUE(g->CommitEdit(QStringLiteral("同意 'ok'")));
    EXPECT_EQ(g->TextMatrix(row, note), QStringLiteral("同意 'ok'"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Remark From EquipMent Where ID=") + g->TextMatrix(row, g->ColIndex(QStringLiteral("ID")))).toString(), before);
}

// Each loaded page gets the tick-all row; "批量提交" decides the ticked rows and loads a fresh page.
TEST_P(BrowserAuditTest, BatchSubmitDecidesAndReloads) {
    Open(5, [](Browser* x) {
        x->SetAuthAuthBatch(1);
        x->SetAuthState(1);
    });
    GridModel* g = b->PageGrid();
    ASSERT_TRUE(IsAuthAllRow(g, g->FixedRows()));
    QAction* batch = Browser::Button(b->tbrTop[0], QStringLiteral("BatchSubmit"));
    ASSERT_TRUE(batch);
    MsgBoxSeam::ClearLog();
    b->tbrTop_ButtonClick(0, batch);
    EXPECT_EQ(LastText(), QStringLiteral("没有明确审核意见，不能批量提交,请至少选定一条记录进行审核!"));
    // The asset list carries its records' flow; a record in no flow is refused and counted, and the list reloads.
    const int pass = g->ColIndex(QStringLiteral("@AuthPass"));
    ASSERT_GT(g->Rows(), g->FixedRows() + 1);
    g->SetTextMatrix(g->FixedRows() + 1, pass, QStringLiteral("True"));
    b->tbrTop_ButtonClick(0, batch);
    EXPECT_EQ(LastText(), QStringLiteral("已经提交[0]条记录\r[1]条记录信息不全不能通过审批!"));
    EXPECT_TRUE(IsAuthAllRow(g, g->FixedRows()));
    EXPECT_FALSE(IsAuthAllRow(g, g->FixedRows() + 1));
    EXPECT_EQ(g->TextMatrix(g->FixedRows() + 1, pass), QStringLiteral("False"));
}

TEST_P(BrowserAuditTest, CombinedApprovalRowsOpenAfterTheKindsRight) {
    SetEntryWindowFactory([] { return std::make_unique<FakeEntry>(); });
    FakeEntry::answer = 2;
    Open(5);
    GridModel* g = b->PageGrid();
    const int objCol = g->Cols();
    g->SetCols(objCol + 2);
    g->SetColKey(objCol, QStringLiteral("ObjID"));
    g->SetColKey(objCol + 1, QStringLiteral("DBID"));
    g->SetTextMatrix(g->FixedRows(), objCol, QStringLiteral("3"));
    g->SetTextMatrix(g->FixedRows(), objCol + 1, QStringLiteral("5101"));
    g->SetRow(g->FixedRows());
    FakeEntry::gridType = 0;
    b->ProcAuthZH(1);
    EXPECT_EQ(FakeEntry::gridType, 5101);
    EXPECT_EQ(FakeEntry::oper, 1);

    RestrictToGroup4();
    FakeEntry::gridType = 0;
    MsgBoxSeam::ClearLog();
    b->ProcAuthZH(5);
    EXPECT_EQ(FakeEntry::gridType, 0);
    EXPECT_EQ(LastText(), OperDeniedText());
}

// A card of a kind that needs approval, waiting in its flow on a user, opens from the asset list for that
// user's decision (the entry window's approve state); for anyone else it opens as before.
TEST_P(BrowserAuditTest, ACardWaitingOnTheUserOpensForTheDecision) {
    ASSERT_TRUE(gDbSys->ExecSQL(QStringLiteral("Update DBTblList Set NeedAuth=1 Where ID=5101")));
    Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm) Values (11, '资产审批', 1, 5101, 'Admin')"));
    Exec(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (11, 11, 1, '审批', 'Admin')"));
    SetEntryWindowFactory([] { return std::make_unique<FakeEntry>(); });
    FakeEntry::answer = 2;
    Open(5);
    GridModel* g = b->PageGrid();
    ASSERT_GT(g->Rows(), g->FixedRows());
    const int row = g->FixedRows();
    const long id = long(Val(g->TextMatrix(row, g->ColIndex(QStringLiteral("ID")))));
    Exec(QStringLiteral("Update EquipMent Set AuthStatus='等待办理', NextAuthMan='Admin,', FlowID=11, BillMan='Admin' Where ID=%1").arg(id));
    const struct {
        const char* user;
        long userId;
        bool decides;
    } users[] = {{"Admin", 1, true}, {"张三", 5, false}};
    Exec(QStringLiteral("Insert Into Sys_Users (ID, Name, ParentID, PermID, UserAuthID) Values (5, '张三', 100, 0, 0)"));
    for (const auto& u : users) {
        SCOPED_TRACE(u.user);
        LoginAs(QString::fromUtf8(u.user), u.userId);
        g->SetRow(row);
        FakeEntry::oper = 0;
        b->grdPage_DblClick();
        if (u.decides) {
            EXPECT_EQ(FakeEntry::oper, 5);
            EXPECT_EQ(FakeEntry::gridType, 5101);
        } else {
            EXPECT_NE(FakeEntry::oper, 5);
        }
    }
}

TEST_P(BrowserAuditTest, VouchersTestTheOpenRightFirst) {
    Open(5);
    MsgBoxSeam::ClearLog();
    // The window opens (answered here as closed without saving) and nothing is denied.
    int shown = 0;
    OrderRunModal() = [&](QDialog*) { ++shown; return 0; };
    EXPECT_EQ(b->ShowOrderDlg(1134, b->grdProp->grid()), 2);
    OrderRunModal() = [](QDialog* d) { return d->exec(); };
    EXPECT_EQ(shown, 1);
    EXPECT_NE(LastText(), OperDeniedText());
    RestrictToGroup4();
    EXPECT_EQ(b->ShowOrderDlg(99999, b->grdProp->grid()), 0);
    EXPECT_EQ(LastText(), OperDeniedText());
}

TEST_P(BrowserAuditTest, PickedProjectFiltersTheList) {
    Open(5);
    b->mstrCtrlField = QStringLiteral("NewProjName");
    b->SetControlText(QString(), QStringLiteral("无此'工程"), 0);
    EXPECT_EQ(b->PageGrid()->Rows(), b->PageGrid()->FixedRows());
    EXPECT_TRUE(b->LastListSql().contains(QStringLiteral("1=0")));
    // Another field changes nothing.
    b->LoadData(QStringLiteral("1=1"), 0);
    const int rows = b->PageGrid()->Rows();
    b->mstrCtrlField = QStringLiteral("ObjName");
    b->SetControlText(QString(), QStringLiteral("x"), 0);
    EXPECT_EQ(b->PageGrid()->Rows(), rows);
}

TEST_P(BrowserAuditTest, MasterRowRefreshedAfterATabChange) {
    Open(5);
    b->LoadData(QStringLiteral("1=1"), 0);
    GridModel* g = b->PageGrid();
    const int col = g->ColIndex(QStringLiteral("ID"));
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (g->TextMatrix(r, col) == QLatin1String("3")) g->SetRow(r);
    b->mlngCurID = 3;
    Exec(QStringLiteral("Update EquipMent Set Name='新钻床' Where ID=3"));
    b->RefreshMasterAfterProp(QStringLiteral("Equip_WX"));
    EXPECT_EQ(g->TextMatrix(g->Row(), g->ColIndex(QStringLiteral("Name"))), QStringLiteral("新钻床"));
}

// The voucher window's OK: operation 2 adds and fills one property row, any other rewrites the current one.
TEST_P(BrowserAuditTest, AStoredVoucherComesBackIntoThePropertyGrid) {
    Open(5);
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, Vender) Values (7, 31, 'V1', '供方')"));
    GridModel* p = b->grdProp->grid();
    p->SetCols(3);
    p->SetRows(2);
    p->SetFixedRows(1);
    p->SetColKey(1, QStringLiteral("Code"));
    p->SetColKey(2, QStringLiteral("Vender"));
    p->SetTextMatrix(1, 1, QStringLiteral("OLD"));
    p->SetRow(1);
    auto order = std::make_shared<clsOrder>();
    order->SetOrderType(31);
    order->Code = QStringLiteral("V1");
    b->LoadOrderToGridByRow(order, 2);
    ASSERT_EQ(p->Rows(), 3);
    EXPECT_EQ(p->TextMatrix(p->Row(), 1), QStringLiteral("V1"));
    EXPECT_EQ(p->TextMatrix(p->Row(), 2), QStringLiteral("供方"));
    EXPECT_EQ(order->ID, 7);
    Exec(QStringLiteral("Update JXC_IOCK Set Vender='别家' Where ID=7"));
    b->LoadOrderToGridByRow(order, 3);
    EXPECT_EQ(p->Rows(), 3);
    EXPECT_EQ(p->TextMatrix(p->Row(), 2), QStringLiteral("别家"));
    // Without a record, or with one that cannot be read back, the grid stays as it was and nothing fails.
    std::shared_ptr<clsOrder> none;
    b->LoadOrderToGridByRow(none, 2);
    EXPECT_EQ(p->Rows(), 3);
    auto unread = std::make_shared<clsOrder>();
    unread->SetOrderType(31);
    unread->Code = QStringLiteral("V9");
    b->LoadOrderToGridByRow(unread, 2);
    EXPECT_EQ(p->Rows(), 3);
}

// The transfers' list keeps each document's 资产类别 by number and shows it by the category's name.
TEST_P(BrowserAuditTest, TheTransferListShowsItsCategoryByName) {
    const QString group = Scalar(QStringLiteral("Select ID From equip_group Where Name='通用设备'")).toString();
    Exec(QStringLiteral("Insert Into Equip_DBM (ID, BillCode, GroupID) Values (41, 'DB1', %1)").arg(group));
    Open(5, [](Browser* x) { x->InitEx(6053, QStringLiteral("DBTblList")); });
    GridModel* g = b->PageGrid();
    const int code = g->ColIndex(QStringLiteral("BillCode")), category = g->ColIndex(QStringLiteral("GroupID"));
    ASSERT_GE(category, 0);
    int row = g->FixedRows();
    while (row < g->Rows() && g->TextMatrix(row, code) != QStringLiteral("DB1")) ++row;
    ASSERT_LT(row, g->Rows());
    EXPECT_EQ(g->DisplayText(row, category), QStringLiteral("通用设备"));
}

// 批量修改 on the transfer list changes a document as its window would: one waiting in its flow or concluded
// is refused, whoever asks, and nothing of the selection is written; a draft takes the value.
TEST_P(BrowserAuditTest, ABatchEditLeavesTransfersInTheirFlowAlone) {
    for (const char* row : {"(51, 'DB51', '等待办理', '通过', '李工')", "(52, 'DB52', '办理审结', '通过', '')",
                            "(53, 'DB53', '未提交/未通过', '', '')"})
        Exec(QStringLiteral("Insert Into Equip_DBM (ID, BillCode, AuthStatus, AuthResult, NextAuthMan) Values ") + QString::fromUtf8(row));
    Exec(QStringLiteral("Update Equip_DBM Set NewDepartMent='一车间', BillMan='Admin'"));
    BatchEditTransfers({{"53,51", "已提交审核，不能修改或删除！", "一车间,一车间,一车间"},
                        {"52", "单据【DB52】已办理审结，不能修改！", "一车间,一车间,一车间"},
                        {"53", nullptr, "一车间,一车间,二车间"}},
                       [&] { return Departments(QStringLiteral("ID In (51,52,53)")); });
}

// Outside any flow a transfer's window refuses an audited one ("单据记录已审核，不能再修改！") and saves any other
// by moving its cards as it now says: 批量修改 on the transfer list does the same.
TEST_P(BrowserAuditTest, ABatchEditOfATransferOutsideAFlowIsItsWindowsSave) {
    Exec(QStringLiteral("Update EquipMent Set UseDepartMent='一车间'"));
    const QString cards = Scalar(QStringLiteral("Select Min(ID) From EquipMent")).toString();
    for (const char* row : {"(61, 'DB61', 1)", "(62, 'DB62', 0)"})
        Exec(QStringLiteral("Insert Into Equip_DBM (ID, BillCode, CheckFlag) Values ") + QString::fromUtf8(row));
    Exec(QStringLiteral("Update Equip_DBM Set NewDepartMent='一车间', DBState='已完成', BillMan='Admin'"));
    Exec(QStringLiteral("Insert Into Equip_DBD (ID, PID, ObjID) Values (61, 61, %1)").arg(cards));
    Exec(QStringLiteral("Insert Into Equip_DBD (ID, PID, ObjID) Values (62, 62, %1)").arg(cards));
    // The asset module's own audit list, as its opening reads it.
    struct KeepCheckList {
        QString was = CheckList;
        ~KeepCheckList() { CheckList = was; }
    } keep;
    const RecordsetPtr module = gDbSys->OpenRs(QStringLiteral("Select CheckList From SoftParm Where SoftID=5"));
    ASSERT_TRUE(module && !module->Eof());
    CheckList = CStr(module->Fields(0));
    // Of 61, 62 and then their card.
    BatchEditTransfers({{"61,62", "单据【DB61】记录已审核，不能再修改！", "一车间,一车间,一车间"}, {"62", nullptr, "一车间,二车间,二车间"}}, [&] {
        return Departments(QStringLiteral("ID In (61,62)")) + u',' +
               CStr(Scalar(QStringLiteral("Select UseDepartMent From EquipMent Where ID=") + cards));
    });
}

// In a voucher list the stored voucher becomes a row of the list itself, not of a property tab.
TEST_P(BrowserAuditTest, AStoredVoucherBecomesARowOfTheVoucherList) {
    Open(5, [](Browser* x) { x->InitEx(31, QStringLiteral("OrderList")); });
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, Vender) Values (7, 31, 'V1', '供方')"));
    GridModel* page = b->grdPage->grid();
    GridModel* prop = b->grdProp->grid();
    const int rows = page->Rows(), propRows = prop->Rows();
    auto order = std::make_shared<clsOrder>();
    order->SetOrderType(31);
    order->Code = QStringLiteral("V1");
    b->LoadOrderToGridByRow(order, 2);
    ASSERT_EQ(page->Rows(), rows + 1);
    EXPECT_EQ(page->TextMatrix(page->Row(), page->ColIndex(QStringLiteral("Code"))), QStringLiteral("V1"));
    EXPECT_EQ(prop->Rows(), propRows);
    // The pager counts the voucher it now shows.
    EXPECT_TRUE(b->lblPageInfo->text().endsWith(QStringLiteral("共[%1]条记录").arg(page->Rows() - page->FixedRows())))
        << b->lblPageInfo->text().toStdString();
    EXPECT_FALSE(b->lblPageInfo->text().endsWith(QStringLiteral("共[0]条记录")));
    // A voucher the list cannot read back adds no empty row to it nor to its count.
    const QString info = b->lblPageInfo->text();
    auto unread = std::make_shared<clsOrder>();
    unread->SetOrderType(31);
    unread->Code = QStringLiteral("V9");
    b->LoadOrderToGridByRow(unread, 2);
    EXPECT_EQ(page->Rows(), rows + 1);
    EXPECT_EQ(b->lblPageInfo->text(), info);
}

} // namespace

// The unit relocations of an asset are an approval kind: a row waiting on the user opens for the
// decision, every other row for editing.
TEST_P(BrowserAuditTest, TabRowsWaitingOnTheUserOpenForApproval) {
    Exec(QStringLiteral("Insert Into Sys_Users (ID, Name, ParentID, PermID, UserAuthID) Values (21, 'Li', 100, 0, 0)"));
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (21, 5221, 'AXXXXXXXXXXXXXX')"));
    Exec(QStringLiteral("Insert Into Equip_MXYK (ID, ObjID, BillCode, AuthStatus, NextAuthMan) Values (1, 1, 'YK1', '等待办理', 'Wang, li')"));
    Exec(QStringLiteral("Insert Into Equip_MXYK (ID, ObjID, BillCode, AuthStatus, NextAuthMan) Values (2, 1, 'YK2', '未提交/未通过', 'Li')"));
    Exec(QStringLiteral("Insert Into Equip_MXYK (ID, ObjID, BillCode, AuthStatus, NextAuthMan) Values (3, 1, 'YK3', '等待办理', 'Lim')"));
    SetEntryWindowFactory([] { return std::make_unique<FakeEntry>(); });
    FakeEntry::answer = 2;
    Open(5);
    GridModel* g = b->PageGrid();
    const int idCol = g->ColIndex(QStringLiteral("ID"));
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (g->TextMatrix(r, idCol) == QStringLiteral("1")) g->SetRow(r);
    b->TabPropM->setCurrentIndex(1);
    int tab = -1;
    for (int i = 0; i < b->TabPropEx->count(); ++i)
        if (b->TabPropEx->tabText(i) == QStringLiteral("资产移库")) tab = i;
    ASSERT_GE(tab, 0);
    b->TabPropEx->setCurrentIndex(tab);
    GridModel* p = b->grdProp->grid();
    ASSERT_EQ(p->Rows() - p->FixedRows(), 3);
    const auto openRow = [&](const char* code) {
        const int col = p->ColIndex(QStringLiteral("BillCode"));
        for (int r = p->FixedRows(); r < p->Rows(); ++r)
            if (p->TextMatrix(r, col) == QString::fromLatin1(code)) p->SetRow(r);
        FakeEntry::oper = 0;
        b->grdProp_DblClick();
        return FakeEntry::oper;
    };
    LoginAs(QStringLiteral("Li"), 21);
    EXPECT_EQ(openRow("YK1"), 5); // a whole name of the list, letter case aside
    EXPECT_EQ(FakeEntry::gridType, 5302);
    MsgBoxSeam::ClearLog();
    EXPECT_EQ(openRow("YK2"), 0); // not waiting: an edit, which Li may not make
    EXPECT_EQ(LastText(), OperDeniedText());
    EXPECT_EQ(openRow("YK3"), 0); // "Lim" is not Li
    LoginAs(QStringLiteral("Admin"), 1);
    EXPECT_EQ(openRow("YK1"), 3);
}
