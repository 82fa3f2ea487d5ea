// The user-list cells of the sub-record grid on both engines: the approval flow's steps in the entry
// window, the approver cell's button pressed with the mouse, the picker answered in place, the picks
// appended to the cell and stored with the flow.
#include "entry/EntryFixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QSplitter>
#include <QTabWidget>

#include "app/mdlSoftPram.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "records/mdlDoc_Flow.h"
#include "services/mdlControl_Combo.h"

namespace {

class EntryUserListTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm) Values (7, '出库审批', 1, 6027, 'Admin')"));
        Exec(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (1, 7, 1, '部门审核', 'Li')"));
        Exec(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (2, 7, 2, '主管审批', 'Wang')"));
    }
    void TearDown() override {
        EntryUserPicker() = nullptr;
        EntryTest::TearDown();
    }
    GridModel* G() const { return w->grdPage->grid(); }
    int Col() const { return G()->ColIndex(QStringLiteral("AuthManList")); }
    int Row(int dataRow) const { return G()->FixedRows() + dataRow - 1; }
    // Opens the flow as its browser's edit does, wide enough to show the approver column.
    void OpenFlow() {
        Open(3, 7, 0, 8164, QStringLiteral("OA_FlowList"));
        ASSERT_FALSE(w->Unloaded());
        w->resize(1200, 800);
        QApplication::processEvents();
        w->TabProp->setCurrentIndex(w->TabProp->indexOf(w->grdPage->parentWidget()));
        QApplication::processEvents();
        ASSERT_EQ(w->mlngGridTypeC, 8165);
        ASSERT_GT(Col(), 0);
        ASSERT_EQ(G()->Rows() - G()->FixedRows(), 2);
        ASSERT_GT(w->grdPage->viewport()->height(), 40);
    }
    // A left press at `fromRight` pixels from the cell's right edge, sent to the grid as the mouse does.
    void Press(int dataRow, int col, int fromRight) {
        const QRect r = w->grdPage->CellRect(Row(dataRow), col);
        ASSERT_FALSE(r.isEmpty());
        const QPointF at(r.left() + r.width() - fromRight, r.center().y());
        QMouseEvent e(QEvent::MouseButtonPress, at, w->grdPage->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w->grdPage->viewport(), &e);
        QMouseEvent up(QEvent::MouseButtonRelease, at, w->grdPage->viewport()->mapToGlobal(at), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w->grdPage->viewport(), &up);
    }
    qint64 Picture(int dataRow, int col) const {
        const QVariant v = G()->CellPicture(Row(dataRow), col);
        return v.isValid() ? v.value<QPixmap>().cacheKey() : 0;
    }
    qint64 Up() const { return w->imgBtnUp->pixmap().cacheKey(); }
    qint64 Dn() const { return w->imgBtnDn->pixmap().cacheKey(); }
};
DB_ENGINES(EntryUserListTest);

TEST_P(EntryUserListTest, TheCellButtonOpensThePickerAndThePicksAreStoredWithTheFlow) {
    OpenFlow();
    int opened = 0;
    long selType = -1;
    qint64 shown = 0;
    int current = -1;
    EntryUserPicker() = [&](dlgInputEx& owner) {
        ++opened;
        selType = owner.mlngSelType;
        shown = Picture(2, Col());
        current = G()->Row();
        owner.SetControlText(QStringLiteral("U1"), QStringLiteral("张三"), 31);
        owner.SetControlText(QStringLiteral("U2"), QStringLiteral("李四"), 32);
        owner.SetControlText(QStringLiteral("U1"), QStringLiteral("张三"), 31); // already in the list
        owner.SetSelGroup(5, QStringLiteral("财务组"), QStringLiteral("Sys_UserGroup"));
    };

    // Away from the right edge: the raised button shows, nothing opens.
    Press(2, Col(), 60);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(Picture(2, Col()), Up());
    EXPECT_EQ(w->mstrSelKey, QStringLiteral("authmanlist"));
    EXPECT_EQ(G()->Row(), Row(2));
    EXPECT_EQ(G()->TextMatrix(Row(2), Col()), QStringLiteral("Wang"));

    // On the button: pressed picture and kind 1 while the picker is open; afterwards neither.
    G()->SetRow(Row(1));
    Press(2, Col(), 3);
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(selType, 1);
    EXPECT_EQ(shown, Dn());
    EXPECT_EQ(current, Row(2));
    EXPECT_EQ(w->mlngSelType, 0);
    EXPECT_EQ(Picture(2, Col()), 0);
    EXPECT_EQ(G()->TextMatrix(Row(2), Col()), QStringLiteral("Wang,张三,李四,财务组"));
    EXPECT_EQ(G()->TextMatrix(Row(1), Col()), QStringLiteral("Li"));
    // The record's own fields took none of the picks.
    EXPECT_EQ(T(QStringLiteral("UserListPerm")), QStringLiteral("Admin"));

    w->tbrTop_ButtonClick(QStringLiteral("OK"));
    ASSERT_EQ(w->mRet, 1) << w->LastSaveError().toStdString();
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select AuthManList From OA_FlowStep Where ObjID=7 And StepNo=2"))),
              QStringLiteral("Wang,张三,李四,财务组"));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select AuthManList From OA_FlowStep Where ObjID=7 And StepNo=1"))),
              QStringLiteral("Li"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From OA_FlowStep Where ObjID=7")).toLongLong(), 2);

    OpenFlow();
    EXPECT_EQ(G()->TextMatrix(Row(2), Col()), QStringLiteral("Wang,张三,李四,财务组"));
}

TEST_P(EntryUserListTest, OtherPressesOpenNothingAndClearTheCellsPicture) {
    OpenFlow();
    int opened = 0;
    EntryUserPicker() = [&](dlgInputEx&) { ++opened; };
    const int name = G()->ColIndex(QStringLiteral("Name"));
    ASSERT_GT(name, 0);
    Press(1, Col(), 60);
    ASSERT_EQ(Picture(1, Col()), Up());
    // The raised button stays until its own cell is pressed again; a press elsewhere clears that cell only.
    Press(1, name, 3);
    EXPECT_EQ(Picture(1, Col()), Up());
    G()->SetCellPicture(Row(1), name, w->imgBtnUp->pixmap());
    Press(1, name, 3);
    EXPECT_EQ(Picture(1, name), 0);
    // Only the left button counts.
    bool cancel = false;
    const QRect r = w->grdPage->CellRect(Row(1), Col());
    w->grdPage_BeforeMouseDown(2, 0, r.right() - 2, r.center().y(), cancel);
    EXPECT_EQ(Picture(1, Col()), Up());
    // A press on the header row does nothing.
    const QRect head = w->grdPage->CellRect(0, Col());
    w->grdPage_BeforeMouseDown(1, 0, head.right() - 2, head.center().y(), cancel);
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(cancel);
    Press(1, Col(), 60);
    EXPECT_EQ(Picture(1, Col()), Up());
    EXPECT_EQ(opened, 0);
    Press(1, Col(), 2);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Picture(1, Col()), 0);
    EXPECT_EQ(w->mlngSelType, 0);
    // A pick after the picker closed goes to a field or the lines again, not into the cell.
    EXPECT_EQ(G()->TextMatrix(Row(1), Col()), QStringLiteral("Li"));
}

TEST_P(EntryUserListTest, TheLinePageOpensShownAndKeepsTheHeightItWasLeftWith) {
    Open(2, 0, 0, 6027, QStringLiteral("Equip_IOM"));
    QApplication::processEvents();
    // Nothing stored for the kind yet: the lines are shown, not folded away.
    EXPECT_GT(w->grdPage->viewport()->height(), 0);
    EXPECT_GT(w->elcCenter->sizes().value(0), 0);
    w->resize(1000, 900);
    QApplication::processEvents();
    const int total = w->elcCenter->sizes().value(0) + w->elcCenter->sizes().value(1);
    w->elcCenter->setSizes({total - 400, 400});
    QApplication::processEvents();
    ASSERT_EQ(w->elcCenter->sizes().value(1), 400);
    // Unloading stores the height; the next opening takes it.
    Open(2, 0, 0, 6027, QStringLiteral("Equip_IOM"));
    QApplication::processEvents();
    EXPECT_NEAR(w->elcCenter->sizes().value(1), 400, 1);
}

// A flow's steps are plain lines: "Add" appends a blank step after the current row, "插入" another after
// the current one; both are stored with the flow.
TEST_P(EntryUserListTest, BlankStepsAddedFromTheToolbarAndTheMenuAreStored) {
    OpenFlow();
    ASSERT_EQ(w->mlngPropType, 0);
    EXPECT_TRUE(w->PropButton(QStringLiteral("Add"))->isVisible());
    const int step = G()->ColIndex(QStringLiteral("StepNo")), name = G()->ColIndex(QStringLiteral("Name"));
    ASSERT_GT(step, 0);
    ASSERT_GT(name, 0);
    G()->SetRow(Row(2));
    w->tbrProp_ButtonClick(QStringLiteral("Add"));
    ASSERT_EQ(G()->Rows() - G()->FixedRows(), 3);
    EXPECT_EQ(G()->Row(), Row(3));
    EXPECT_EQ(G()->TextMatrix(Row(3), name), QString());
    G()->SetTextMatrix(Row(3), step, QStringLiteral("4"));
    G()->SetTextMatrix(Row(3), name, QStringLiteral("总经理审批"));
    G()->SetTextMatrix(Row(3), Col(), QStringLiteral("Zhao"));

    G()->SetRow(Row(2));
    w->CmdBars_Execute(1124);
    ASSERT_EQ(G()->Rows() - G()->FixedRows(), 4);
    EXPECT_EQ(G()->Row(), Row(3));
    EXPECT_EQ(G()->TextMatrix(Row(4), name), QStringLiteral("总经理审批"));
    G()->SetTextMatrix(Row(3), step, QStringLiteral("3"));
    G()->SetTextMatrix(Row(3), name, QStringLiteral("财务复核"));

    w->tbrTop_ButtonClick(QStringLiteral("OK"));
    ASSERT_EQ(w->mRet, 1) << w->LastSaveError().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From OA_FlowStep Where ObjID=7")).toLongLong(), 4);
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select Name From OA_FlowStep Where ObjID=7 And StepNo=3"))),
              QStringLiteral("财务复核"));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select AuthManList From OA_FlowStep Where ObjID=7 And StepNo=4"))),
              QStringLiteral("Zhao"));
}

// A flow's kind is picked by the name of the record it approves, and stored as that kind's number.
TEST_P(EntryUserListTest, TheFlowsKindIsPickedByName) {
    SoftID = 5;
    InitSoftParm();
    Open(2, 0, 0, 8164, QStringLiteral("OA_FlowList"));
    ASSERT_TRUE(F(QStringLiteral("DBID")));
    QComboBox* kinds = F(QStringLiteral("DBID"))->cmbBox;
    ASSERT_TRUE(kinds) << "a list to pick from, not a number box";
    Set(QStringLiteral("Name"), QStringLiteral("移库审批"));
    Set(QStringLiteral("UserListPerm"), QStringLiteral("Admin"));
    // A name the list lacks is told, not stored as kind 0.
    Set(QStringLiteral("DBID"), QStringLiteral("资产移库单"));
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->SaveData(true));
    EXPECT_TRUE(Texts().join(u'|').contains(QStringLiteral("【资产移库单】不在列表中，请从列表中选择！"))) << Texts().join(u'|').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From OA_FlowList Where Name='移库审批'")).toLongLong(), 0);
    Set(QStringLiteral("DBID"), QStringLiteral("资产移库"));
    QStringList offered;
    for (int i = 0; i < kinds->count(); ++i) offered << kinds->itemText(i);
    // Every kind of the module that can go through a flow: the card, the unit movements and the whole-asset transfer.
    for (const char* kind : {"资产卡片", "资产移库", "资产出库", "设备调拨单"})
        EXPECT_TRUE(offered.contains(QString::fromUtf8(kind))) << kind;
    QList<long> kindIds;
    for (int i = 0; i < kinds->count(); ++i) kindIds << ComboItemData(kinds, i);
    ASSERT_TRUE(w->SaveData(true)) << w->LastSaveError().toStdString() << Texts().join(u'|').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("Select DBID From OA_FlowList Where Name='移库审批'")).toLongLong(), 5302);
    // A flow set for any kind offered puts that kind's records through it.
    long flow = 20;
    for (const long kind : kindIds) {
        Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm) Values (%1, 'k%2', 9, %2, 'Admin')")
                 .arg(++flow)
                 .arg(kind));
        EXPECT_TRUE(KindNeedsAuth(kind)) << kind;
    }
}

} // namespace
