// Saved transfers, returns, scraps and inspections in the asset register, on both engines: each branch, the
// scrap question asked before the save, and a refused register statement undoing the whole save.
#include "entry/EntryFixture.h"

#include "browser/dlgCustomer.h"
#include "platform/ui/grid/GridModel.h"
#include "records/mdlDoc_Flow.h"

namespace {

// These tests drive the window inside the test process and not through the probe. Each one fills a
// document, saves it and reads the cards back with Reg, comparing them with the values SetUp gave
// to every card. Flow tests also change the logged-in user, and have to log Admin in again before
// going on.
class RegisterTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        // After a skip or a fatal failure in the base there may be no database to update.
        if (IsSkipped() || HasFatalFailure()) return;
        // No Where clause: all cards start alike, so a card outside the document, such as 3, shows
        // by these same values that it was left alone.
        Exec(QStringLiteral("Update EquipMent Set UseDepartMent='办公室', BGMan='李四', UseState='完好', ProjName='工地', "
                            "Address='仓库'"));
    }
    GridModel* G() const { return w->grdPage->grid(); }
    // Opens a new document of the kind and puts assets 1 and 2 on its lines.
    void NewDoc(long gridType, const char* table) {
        Open(2, 0, 0, gridType, QString::fromLatin1(table));
        ASSERT_FALSE(w->Unloaded());
        // Enters each asset by code and ID, A01 with 1 and A02 with 2. The row count below makes
        // sure that each became a line.
        for (long id : {1L, 2L}) w->SetControlText(QStringLiteral("A0%1").arg(id), QString(), id);
        ASSERT_EQ(G()->Rows() - G()->FixedRows(), 2);
    }
    // Writes one text into the column on every line below the fixed rows. The lines must exist
    // already, so call it after NewDoc.
    void SetCellAll(const char* key, const QString& text) {
        const int c = G()->ColIndex(QString::fromLatin1(key));
        for (int r = G()->FixedRows(); r < G()->Rows(); ++r) G()->SetTextMatrix(r, c, text);
    }
    QString Reg(long id, const char* col) { return CStr(Col(id, col)); }
    // Presses OK as the toolbar would and takes mRet 1 as success. After a refusal the window is
    // still there, so LastSaveError can be read from it.
    bool Save() {
        w->tbrTop_ButtonClick(QStringLiteral("OK"));
        return w->mRet == 1;
    }
};
DB_ENGINES(RegisterTest);

// The same transfer is saved twice: first as 进行中, which must write only DBState to the cards, then
// as 已完成, which must move them.
TEST_P(RegisterTest, ACompletedTransferMovesTheAssets) {
    NewDoc(6053, "Equip_DBM");
    Set(QStringLiteral("NewDepartMent"), QStringLiteral("车间"));
    Set(QStringLiteral("NewBGMan"), QStringLiteral("张三"));
    Set(QStringLiteral("DBState"), QStringLiteral("进行中"));
    ASSERT_TRUE(Save()) << w->LastSaveError().toStdString();
    // Not yet complete: only the state.
    EXPECT_EQ(Reg(1, "UseDepartMent"), QStringLiteral("办公室"));
    EXPECT_EQ(Reg(1, "DBState"), QStringLiteral("进行中"));
    // Taken before the next Open, because the new window is asked for by this ID.
    const long id = w->mlngID;
    Open(3, id, 0, 6053, QStringLiteral("Equip_DBM"));
    Set(QStringLiteral("DBState"), QStringLiteral("已完成"));
    // The category is entered by its name but the card stores its ID, so the check below looks the
    // ID up in equip_group.
    Set(QStringLiteral("GroupID"), QStringLiteral("通用设备"));
    ASSERT_TRUE(Save()) << w->LastSaveError().toStdString();
    for (long a : {1L, 2L}) {
        EXPECT_EQ(Reg(a, "UseDepartMent"), QStringLiteral("车间"));
        EXPECT_EQ(Reg(a, "BGMan"), QStringLiteral("张三"));
        EXPECT_EQ(Reg(a, "DBState"), QStringLiteral("已完成"));
        EXPECT_EQ(Val(Col(a, "GroupID")), Val(Scalar(QStringLiteral("Select ID From equip_group Where Name='通用设备'"))));
    }
    // Card 3 is on no line of the document.
    EXPECT_EQ(Reg(3, "UseDepartMent"), QStringLiteral("办公室"));
}

// A transfer of many whole assets moves every card it names in one save.
TEST_P(RegisterTest, ATransferOfTwoHundredAssetsMovesThemAll) {
    // Both ends count, so this makes 200 cards, T1001 to T1200. Their IDs are a block of their
    // own, which the Between below can count without other cards mixing in.
    for (long id = 1001; id <= 1200; ++id)
        Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, UseDepartMent, Amount) Values (%1, 'T%1', '台%1', '办公室', 1)").arg(id));
    Open(2, 0, 0, 6053, QStringLiteral("Equip_DBM"));
    ASSERT_FALSE(w->Unloaded());
    for (long id = 1001; id <= 1200; ++id) w->SetControlText(QStringLiteral("T%1").arg(id), QString(), id);
    ASSERT_EQ(G()->Rows() - G()->FixedRows(), 200);
    Set(QStringLiteral("NewDepartMent"), QStringLiteral("车间"));
    Set(QStringLiteral("DBState"), QStringLiteral("已完成"));
    ASSERT_TRUE(Save()) << w->LastSaveError().toStdString();
    // The cards and the document's lines are counted separately: 200 moved cards and 200 lines
    // under the new document's ID. A save that covered only part of the lines would fail one of
    // the two.
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From EquipMent Where ID Between 1001 And 1200 And UseDepartMent='车间'")).toLongLong(), 200);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_DBD Where PID=%1").arg(w->mlngID)).toLongLong(), 200);
    EXPECT_EQ(Reg(1, "UseDepartMent"), QStringLiteral("办公室"));
}

// An empty 新保管人 leaves every card's keeper; a scrapped card among the lines refuses the whole save.
TEST_P(RegisterTest, ATransferKeepsWhatItLeavesEmptyAndNeverMovesAScrappedCard) {
    NewDoc(6053, "Equip_DBM");
    Set(QStringLiteral("NewDepartMent"), QStringLiteral("车间"));
    Set(QStringLiteral("DBState"), QStringLiteral("已完成"));
    ASSERT_TRUE(Save()) << w->LastSaveError().toStdString();
    EXPECT_EQ(Reg(1, "UseDepartMent"), QStringLiteral("车间"));
    // 李四 comes from SetUp. The document named no keeper, and an empty field must not be written
    // over the card's value.
    EXPECT_EQ(Reg(1, "BGMan"), QStringLiteral("李四"));
    EXPECT_EQ(Reg(2, "BGMan"), QStringLiteral("李四"));

    // Scrapped only after the first transfer, so both cards are in 车间 when the second one tries to
    // move them.
    Exec(QStringLiteral("Update EquipMent Set UseState='已报废' Where ID=2"));
    // Taken before the refused save and compared afterwards, to show that no document was stored
    // either.
    const QVariant saved = Scalar(QStringLiteral("Select Count(*) From Equip_DBM"));
    NewDoc(6053, "Equip_DBM");
    Set(QStringLiteral("NewDepartMent"), QStringLiteral("仓储部"));
    Set(QStringLiteral("DBState"), QStringLiteral("已完成"));
    EXPECT_FALSE(Save());
    EXPECT_TRUE(w->LastSaveError().contains(QStringLiteral("【A02】已经报废"))) << w->LastSaveError().toStdString();
    // Card 1 could have been moved, yet it stays in 车间: one scrapped card holds back the whole
    // document.
    EXPECT_EQ(Reg(1, "UseDepartMent"), QStringLiteral("车间"));
    EXPECT_EQ(Reg(2, "UseDepartMent"), QStringLiteral("车间"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_DBM")), saved);
}

// A new transfer proposes no category: one left empty keeps each card's own. Saved outside a flow, or passed
// at the end of one, it moves the cards, and an asset list open beside it shows them where they are now.
TEST_P(RegisterTest, AnEmptyCategoryKeepsTheCardsOwnAndOpenListsFollowTheMove) {
    AddUser(21, QStringLiteral("Li"));
    // Kept from before any transfer. Both rounds compare the card's category with this value.
    const QVariant group = Col(1, "GroupID");
    // The list stays open through both rounds and the test never reloads it, so any change it
    // shows was brought by the save or the approval.
    dlgCustomer list;
    list.browser->Init(5);
    list.show();
    // Reads what the list displays for card 1, not what the database holds. The grid is fetched at
    // each call, and the text <no row> makes a missing card show up plainly in the failure.
    const auto shownDepartment = [&] {
        GridModel* g = list.browser->PageGrid();
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, g->ColIndex(QStringLiteral("ID"))) == QLatin1String("1"))
                return g->TextMatrix(r, g->ColIndex(QStringLiteral("UseDepartMent")));
        return QStringLiteral("<no row>");
    };
    ASSERT_EQ(shownDepartment(), QStringLiteral("办公室"));
    // The order matters: the flow is inserted in the second round and stays in the database, so
    // the round outside a flow has to come first.
    for (const char* department : {"车间", "仓储部"}) {
        const bool flow = QString::fromUtf8(department) == QStringLiteral("仓储部");
        SCOPED_TRACE(flow ? "under a flow" : "outside a flow");
        if (flow) {
            Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm) Values (20, '调拨审批', 1, 6053, '[所有人]')"));
            Exec(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (20, 20, 1, '主管审批', 'Li')"));
        }
        NewDoc(6053, "Equip_DBM");
        EXPECT_EQ(T(QStringLiteral("GroupID")), QString());
        Set(QStringLiteral("NewDepartMent"), QString::fromUtf8(department));
        Set(QStringLiteral("DBState"), QStringLiteral("已完成"));
        ASSERT_TRUE(Save()) << w->LastSaveError().toStdString() << Texts().join(u'|').toStdString();
        if (flow) {
            const long id = w->mlngID;
            Open(3, id, 0, 6053, QStringLiteral("Equip_DBM"));
            w->tbrTop_ButtonClick(QStringLiteral("BatchSubmit"));
            ASSERT_EQ(w->mRet, 1) << w->LastSaveError().toStdString();
            // Submitted but not yet passed, so the list still shows the department from the first
            // round.
            EXPECT_EQ(shownDepartment(), QStringLiteral("车间"));
            LoginAs(QStringLiteral("Li"), 21);
            Open(5, id, 0, 6053, QStringLiteral("Equip_DBM"));
            // Picked by its text, not by a position in the box, so the order of the results
            // doesn't matter.
            w->cmbAuthResult->setCurrentIndex(w->cmbAuthResult->findText(QStringLiteral("通过")));
            w->tbrTop_ButtonClick(QStringLiteral("BatchSubmit"));
            // The next checks and any later round are to run as Admin again, not as the approver.
            LoginAs(QStringLiteral("Admin"), 1);
        }
        EXPECT_EQ(Reg(1, "UseDepartMent"), QString::fromUtf8(department));
        EXPECT_EQ(Col(1, "GroupID"), group);
        EXPECT_EQ(shownDepartment(), QString::fromUtf8(department));
    }
    list.close();
}

// A flow set for the transfer kind under 流程设置: the document is saved and submitted without moving a card;
// the approver's final pass moves them as the document says (an empty 新保管人 keeps the keeper), and a card
// scrapped meanwhile stops the pass with nothing moved.
TEST_P(RegisterTest, UnderAFlowTheCardsMoveWhenItConcludes) {
    AddUser(21, QStringLiteral("Li"));
    Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm) Values (20, '调拨审批', 1, 6053, '[所有人]')"));
    Exec(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (20, 20, 1, '主管审批', 'Li')"));
    const auto doc = [&](const char* col, long id) {
        return CStr(Scalar(QStringLiteral("Select %1 From Equip_DBM Where ID=%2").arg(QString::fromLatin1(col)).arg(id)));
    };
    // Makes a transfer and submits it, checking after the save and again after the submission that
    // card 1 is still in 办公室. It therefore needs the cards to be there when called. Returns the
    // document's ID for pass.
    const auto submit = [&] {
        NewDoc(6053, "Equip_DBM");
        EXPECT_EQ(w->mlngNeedAuth, 1);
        EXPECT_EQ(w->lblStepNo->text(), QStringLiteral("完善数据"));
        Set(QStringLiteral("NewDepartMent"), QStringLiteral("仓储部"));
        Set(QStringLiteral("DBState"), QStringLiteral("已完成"));
        EXPECT_TRUE(Save()) << w->LastSaveError().toStdString();
        EXPECT_EQ(Reg(1, "UseDepartMent"), QStringLiteral("办公室"));
        const long id = w->mlngID;
        Open(3, id, 0, 6053, QStringLiteral("Equip_DBM"));
        w->tbrTop_ButtonClick(QStringLiteral("BatchSubmit"));
        EXPECT_EQ(w->mRet, 1) << w->LastSaveError().toStdString() << Texts().join(u'|').toStdString();
        EXPECT_EQ(doc("AuthStatus", id), QStringLiteral("等待办理"));
        EXPECT_EQ(Reg(1, "UseDepartMent"), QStringLiteral("办公室"));
        return id;
    };
    // Decides the document as Li and logs Admin in again. It checks no outcome, since one caller
    // expects the move and the other a refusal. The message log is cleared just before the button,
    // so Texts() afterwards holds only what the decision said.
    const auto pass = [&](long id) {
        LoginAs(QStringLiteral("Li"), 21);
        EXPECT_TRUE(AwaitsUserDecision(6053, QStringLiteral("Equip_DBM"), id, UserName));
        Open(5, id, 0, 6053, QStringLiteral("Equip_DBM"));
        EXPECT_EQ(w->mlngAuthFlag, 1);
        w->cmbAuthResult->setCurrentIndex(w->cmbAuthResult->findText(QStringLiteral("通过")));
        MsgBoxSeam::ClearLog();
        w->tbrTop_ButtonClick(QStringLiteral("BatchSubmit"));
        LoginAs(QStringLiteral("Admin"), 1);
    };

    const long first = submit();
    pass(first);
    EXPECT_EQ(doc("AuthStatus", first), QStringLiteral("办理审结")) << Texts().join(u'|').toStdString();
    for (long a : {1L, 2L}) {
        EXPECT_EQ(Reg(a, "UseDepartMent"), QStringLiteral("仓储部"));
        EXPECT_EQ(Reg(a, "BGMan"), QStringLiteral("李四"));
        EXPECT_EQ(Reg(a, "DBState"), QStringLiteral("已完成"));
    }
    EXPECT_EQ(Reg(3, "UseDepartMent"), QStringLiteral("办公室"));

    // The first transfer left cards 1 and 2 in 仓储部, and submit expects card 1 in 办公室.
    Exec(QStringLiteral("Update EquipMent Set UseDepartMent='办公室'"));
    const long second = submit();
    // Between submission and decision, so the document was valid when it was submitted and only
    // the final pass can notice the scrapped card.
    Exec(QStringLiteral("Update EquipMent Set UseState='已报废' Where ID=2"));
    pass(second);
    EXPECT_TRUE(Texts().join(u'|').contains(QStringLiteral("资产【A02】已经报废，不能调拨！"))) << Texts().join(u'|').toStdString();
    // The stopped pass is undone in the document too: it is still waiting and not concluded, and
    // card 1, though fit to move, hasn't moved.
    EXPECT_EQ(doc("AuthStatus", second), QStringLiteral("等待办理"));
    EXPECT_EQ(Reg(1, "UseDepartMent"), QStringLiteral("办公室"));
}

// While a transfer waits in its flow only the flow decides it: 审核 beside the flow is refused and changes
// nothing, and opening it tells a reader nothing about starting flows. The concluded transfer shows itself
// audited, and its approval record carries the transfer's own number.
TEST_P(RegisterTest, UnderAFlowOnlyTheFlowDecides) {
    CheckList = QStringLiteral("6053,");
    AddUser(21, QStringLiteral("Li"));
    AddUser(22, QStringLiteral("Wang"));
    AddUser(23, QStringLiteral("Zhao"));
    // The two users differ only in this string for role 1141: Wang's has a single A, enough to
    // open the transfer, while Zhao's has more and includes the audit.
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (22, 1141, 'AXXXXXXXXXXXXXX')"));
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (23, 1141, 'AAAAAAAXXXXXXXX')"));
    // Open to Admin alone, so Wang and Zhao are readers who couldn't start this flow. That is the
    // case in which opening the document must stay silent.
    Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm) Values (20, '调拨审批', 1, 6053, 'Admin')"));
    Exec(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (20, 20, 1, '主管审批', 'Li')"));
    const auto doc = [&](const char* col, long id) {
        return CStr(Scalar(QStringLiteral("Select %1 From Equip_DBM Where ID=%2").arg(QString::fromLatin1(col)).arg(id)));
    };
    NewDoc(6053, "Equip_DBM");
    Set(QStringLiteral("NewDepartMent"), QStringLiteral("仓储部"));
    Set(QStringLiteral("DBState"), QStringLiteral("已完成"));
    ASSERT_TRUE(Save()) << w->LastSaveError().toStdString();
    const long id = w->mlngID;
    Open(3, id, 0, 6053, QStringLiteral("Equip_DBM"));
    w->tbrTop_ButtonClick(QStringLiteral("BatchSubmit"));
    ASSERT_EQ(doc("AuthStatus", id), QStringLiteral("等待办理")) << Texts().join(u'|').toStdString();

    // Wang may only look: the audit asks his right first. Zhao holds the audit right but is not on the step.
    const struct {
        // One row for each refusal. Wang fails on his missing right and never gets as far as the
        // flow's message. Zhao has the right and is stopped by the flow.
        const char* user;
        long userId;
        const char* told; // none: the user's own lack of the right
    } audits[] = {{"Wang", 22, nullptr}, {"Zhao", 23, "单据正在审批流程中，只能由本阶段审核人在审批流程中审批！"}};
    for (const auto& a : audits) {
        SCOPED_TRACE(a.user);
        LoginAs(QString::fromLatin1(a.user), a.userId);
        // Cleared before Open, so that the empty log proves the opening said nothing and the first
        // text after it belongs to ProcAudit.
        MsgBoxSeam::ClearLog();
        Open(3, id, 0, 6053, QStringLiteral("Equip_DBM"));
        ASSERT_FALSE(w->Unloaded());
        EXPECT_TRUE(Texts().isEmpty()) << Texts().join(u'|').toStdString();
        EXPECT_EQ(w->lblFlag->text(), QStringLiteral("未审核"));
        w->ProcAudit(1);
        // value(0) gives an empty string when no box came up, so a missing message fails the
        // comparison and doesn't read past the list.
        EXPECT_EQ(Texts().value(0), a.told ? QString::fromUtf8(a.told) : OperDeniedText());
        EXPECT_EQ(doc("CheckFlag", id), QStringLiteral("0"));
        EXPECT_EQ(doc("AuthStatus", id), QStringLiteral("等待办理"));
    }

    LoginAs(QStringLiteral("Li"), 21);
    Open(5, id, 0, 6053, QStringLiteral("Equip_DBM"));
    w->cmbAuthResult->setCurrentIndex(w->cmbAuthResult->findText(QStringLiteral("通过")));
    w->tbrTop_ButtonClick(QStringLiteral("BatchSubmit"));
    ASSERT_EQ(doc("AuthStatus", id), QStringLiteral("办理审结")) << Texts().join(u'|').toStdString();
    EXPECT_EQ(Reg(1, "UseDepartMent"), QStringLiteral("仓储部"));
    // Both attempts with ProcAudit left CheckFlag at 0. It becomes 1 through the flow's
    // conclusion.
    EXPECT_EQ(doc("CheckFlag", id), QStringLiteral("1"));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select Code From OA_FlowAuthList Where DBID=6053 And ObjID=%1").arg(id))),
              doc("BillCode", id));
    LoginAs(QStringLiteral("Zhao"), 23);
    Open(3, id, 0, 6053, QStringLiteral("Equip_DBM"));
    EXPECT_EQ(w->lblFlag->text(), QStringLiteral("已审核"));
    MsgBoxSeam::ClearLog();
    // 0 asks to take the audit back, where 1 above asked for it. Zhao holds the audit right, so
    // the refusal comes from the document being concluded.
    w->ProcAudit(0);
    EXPECT_EQ(Texts().value(0), QStringLiteral("单据已办理审结，不能反审核！"));
    EXPECT_EQ(doc("CheckFlag", id), QStringLiteral("1"));
    LoginAs(QStringLiteral("Admin"), 1);
}

// The transfer's save asks the kind's own right (设备调拨单): a user who may only look at it is refused.
TEST_P(RegisterTest, ATransferNeedsTheKindsAddRight) {
    AddUser(22, QStringLiteral("Wang"));
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (22, 1141, 'AXXXXXXXXXXXXXX')"));
    // Logged in before NewDoc: the window opens and takes lines for a user who may only look, and
    // the refusal comes at the save.
    LoginAs(QStringLiteral("Wang"), 22);
    const QVariant saved = Scalar(QStringLiteral("Select Count(*) From Equip_DBM"));
    NewDoc(6053, "Equip_DBM");
    Set(QStringLiteral("NewDepartMent"), QStringLiteral("车间"));
    Set(QStringLiteral("DBState"), QStringLiteral("已完成"));
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(Save());
    EXPECT_TRUE(Texts().value(0).contains(QStringLiteral("没有对该操作的权限"))) << Texts().join(u'|').toStdString();
    // Neither a document nor a moved card may be left behind by the refused save.
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_DBM")), saved);
    EXPECT_EQ(Reg(1, "UseDepartMent"), QStringLiteral("办公室"));
}

TEST_P(RegisterTest, AReturnPutsAssetsBackAtTheBase) {
    NewDoc(6073, "Equip_IOM");
    Set(QStringLiteral("ZCIOType"), QStringLiteral("入库"));
    // The state is given on the lines and must arrive as each card's UseState. 基地 is entered
    // nowhere in this test: the save itself puts it into ProjName and Address.
    SetCellAll("IOState", QStringLiteral("闲置"));
    ASSERT_TRUE(Save()) << w->LastSaveError().toStdString();
    EXPECT_EQ(Reg(1, "ProjName"), QStringLiteral("基地"));
    EXPECT_EQ(Reg(2, "Address"), QStringLiteral("基地"));
    EXPECT_EQ(Reg(2, "UseState"), QStringLiteral("闲置"));
    EXPECT_EQ(Reg(3, "Address"), QStringLiteral("仓库"));
}

// Three scraps of the same two cards, in an order that counts: the last one removes them from the
// register, so nothing could be scrapped after it.
TEST_P(RegisterTest, ScrapsWithAndWithoutRemoval) {
    // Without removal: no question, the assets stay with reason, state and date.
    NewDoc(6074, "Equip_BFM");
    SetCellAll("DelReason", QStringLiteral("损坏"));
    MsgBoxSeam::ClearLog();
    ASSERT_TRUE(Save()) << w->LastSaveError().toStdString();
    EXPECT_TRUE(Texts().isEmpty());
    // The state isn't entered by the test. A scrap without removal sets 待报废, while the reason is
    // copied from the lines.
    EXPECT_EQ(Reg(1, "UseState"), QStringLiteral("待报废"));
    EXPECT_EQ(Reg(1, "DelReason"), QStringLiteral("损坏"));
    EXPECT_EQ(CDate(Col(1, "DelDate")).toString(QStringLiteral("yyyy-MM-dd HH:mm")), QStringLiteral("2024-05-20 10:00"));
    // Removal, answered Cancel: the record is kept, the register unchanged.
    Exec(QStringLiteral("Update EquipMent Set UseState='完好', DelReason=Null"));
    NewDoc(6074, "Equip_BFM");
    w->mCtrlItems->GetItem(QStringLiteral("DelFlag"))->SetValue(1);
    // Scripted before Save, because the question comes up while Save is running and waits for its
    // answer there.
    MsgBoxSeam::Script({QStringLiteral("Cancel")});
    const long docs = Scalar(QStringLiteral("Select Count(*) From Equip_BFM")).toLongLong();
    // Cancel declines the removal only. The save still succeeds and adds one document.
    ASSERT_TRUE(Save()) << w->LastSaveError().toStdString();
    EXPECT_TRUE(Texts().value(0).startsWith(QStringLiteral("以下报废设备将从主设备表中删除")));
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_BFM")).toLongLong(), docs + 1);
    EXPECT_EQ(Reg(1, "UseState"), QStringLiteral("完好"));
    // The fixture's seven cards are all still there. After the removal below, 7 - 2 = 5 remain.
    EXPECT_EQ(Assets(), 7);
    // Removal, answered OK: the assets leave the register, their scrap rows and log lines stay.
    NewDoc(6074, "Equip_BFM");
    w->mCtrlItems->GetItem(QStringLiteral("DelFlag"))->SetValue(1);
    MsgBoxSeam::Script({QStringLiteral("OK")});
    const bool saved = Save();
    ASSERT_TRUE(saved) << w->LastSaveError().toStdString();
    EXPECT_EQ(Assets(), 5);
    // Ticking the removal marked the lines 已报废, and the state follows the lines.
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_BF Where ObjID In (1, 2) And UseState='已报废'")).toLongLong(), 2);
    // One line for each removed card, found by its code. The exact count also shows that the two
    // earlier scraps logged nothing under these codes.
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Sys_Log Where BillCode In ('A01', 'A02')")).toLongLong(), 2);
}

// The line is built by hand, so ObjID alone ties it to card 3. ZSCode on the line must arrive as
// the card's JYZSCode, under a different name.
TEST_P(RegisterTest, AnInspectionWritesCertificateStateAndResult) {
    Open(2, 0, 0, 6022, QStringLiteral("Equip_JYJLM"));
    ASSERT_FALSE(w->Unloaded());
    GridModel* g = G();
    // AddItem returns the index of the row it added, which the cell writes below rely on.
    const int r = g->AddItem(QString());
    g->SetTextMatrix(r, g->ColIndex(QStringLiteral("ObjID")), QStringLiteral("3"));
    g->SetTextMatrix(r, g->ColIndex(QStringLiteral("ZSCode")), QStringLiteral("Z-1"));
    g->SetTextMatrix(r, g->ColIndex(QStringLiteral("JYResult")), QStringLiteral("合格"));
    Set(QStringLiteral("JYDate"), QStringLiteral("2024-05-20"));
    Set(QStringLiteral("JYState"), QStringLiteral("合格"));
    ASSERT_TRUE(Save()) << w->LastSaveError().toStdString();
    EXPECT_EQ(Reg(3, "JYZSCode"), QStringLiteral("Z-1"));
    EXPECT_EQ(Reg(3, "JYState"), QStringLiteral("合格"));
    EXPECT_EQ(Reg(3, "JYResult"), QStringLiteral("合格"));
    EXPECT_TRUE(Col(3, "JYDateN").isNull()); // no plan: the inspection dates stay
}

// The database is made to refuse a single value, 坏, in the cards' DBState. The transfer's own
// tables accept it, so the save fails only at the register, and the document and lines of the same
// save must go with it.
TEST_P(RegisterTest, ARefusedRegisterStatementUndoesTheWholeSave) {
    if (db.DBType == 1)
        Exec(QStringLiteral("ALTER TABLE EquipMent ADD CONSTRAINT ck_dbstate CHECK (DBState IS NULL OR DBState <> '坏')"));
    else
        ASSERT_TRUE(db.ExecSQL(QStringLiteral("CREATE TRIGGER tr_dbstate BEFORE UPDATE OF DBState ON EquipMent WHEN NEW.DBState='坏' "
                                              "BEGIN SELECT RAISE(ABORT, 'refused'); END")))
            << db.ErrText().toStdString();
    NewDoc(6053, "Equip_DBM");
    Set(QStringLiteral("NewDepartMent"), QStringLiteral("车间"));
    Set(QStringLiteral("DBState"), QStringLiteral("坏"));
    // Counted before the save, for the header table and the line table separately, so that a
    // leftover in either is seen.
    const long docs = Scalar(QStringLiteral("Select Count(*) From Equip_DBM")).toLongLong();
    const long lines = Scalar(QStringLiteral("Select Count(*) From Equip_DBD")).toLongLong();
    EXPECT_FALSE(Save());
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_DBM")).toLongLong(), docs);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_DBD")).toLongLong(), lines);
    // Card 1 had no DBState before, and the refused value must not have reached it.
    EXPECT_TRUE(Col(1, "DBState").isNull());
    EXPECT_FALSE(w->isHidden()); // the window stays with the values
}

} // namespace
