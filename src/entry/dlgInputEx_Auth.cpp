// The record entry window's approval panel: the frame above the fields and the tab "审批流程".
#include <QAction>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "entry/AuthPanel.h"
#include "entry/dlgInputEx.h"
#include "grid/mdlGridEx.h"
#include "input/ControlItems.h"
#include "input/FieldOwner.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridView.h"
#include "records/mdlDoc_Flow.h"
#include "platform/ui/NotBuilt.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"

namespace {

QLabel* authLabel(const char* name, const char* caption, QWidget* parent) {
    auto* l = new QLabel(QString::fromUtf8(caption), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QLineEdit* authBox(const char* name, QWidget* parent) {
    auto* t = new QLineEdit(parent);
    t->setObjectName(QString::fromLatin1(name));
    return t;
}

} // namespace

// Hands out a reference to one shared function object, so another module installs the picker by
// assigning to the result. It is created on the first call, whatever the order of static
// initialisation, and is empty until something is assigned.
std::function<void(dlgInputEx&)>& EntryUserPicker() {
    static std::function<void(dlgInputEx&)> picker;
    return picker;
}

// Builds both halves of the approval display and wires their signals. frameAuth and the second
// page of TabProp must already exist, and this must run before LoadAuthInfo, which uses the
// widgets without testing them. Every widget gets the frame or the page as its parent, so Qt
// deletes them together with it.
void dlgInputEx::buildAuthPanel() {
    auto* grid = new QGridLayout(frameAuth);
    grid->setContentsMargins(2, 0, 2, 0);
    grid->setVerticalSpacing(2);
    lblStepNo = authLabel("lblStepNo", "流程步骤", frameAuth);
    lblStepNo->setAlignment(Qt::AlignCenter);
    lblAuthStatus = authLabel("lblAuthStatus", "流程状态", frameAuth);
    lblAuthManList = authLabel("lblAuthManList", "本阶段审核人", frameAuth);
    txtAuthManList = authBox("txtAuthManList", frameAuth);
    // The box is never shown by this code. It carries the approver list from LoadAuthInfo to
    // SaveAuthInfo, which hands its text to HasFlowRight; what the user sees is the caption put on
    // lblAuthManList.
    txtAuthManList->setReadOnly(true);
    txtAuthManList->hide();
    lblAuthManListNext = authLabel("lblAuthManListNext", "下阶段审核人", frameAuth);
    txtNextAuthManList = authBox("txtNextAuthManList", frameAuth);
    cmdSelAuth = new QPushButton(QStringLiteral("..."), frameAuth);
    cmdSelAuth->setObjectName(QStringLiteral("cmdSelAuth"));
    cmdSelAuth->setFixedWidth(TwipsToPixels(400));
    lblAuthResult = authLabel("lblAuthResult", "审核结果", frameAuth);
    cmbAuthResult = new QComboBox(frameAuth);
    cmbAuthResult->setObjectName(QStringLiteral("cmbAuthResult"));
    // An editable box lets the user type a result that is not in the list, which is why
    // SaveAuthInfo reads the current text and not the index.
    cmbAuthResult->setEditable(true);
    lblAuthsug = authLabel("lblAuthsug", "审核意见", frameAuth);
    cmbAuthNote = authBox("cmbAuthNote", frameAuth);
    // A rejection at any step hands the record back to its maker, not to the step before.
    lblAuthing = authLabel("lblAuthing", "当前正在审核 如果不通过会退回制单人修改后重新提交", frameAuth);
    grid->addWidget(lblStepNo, 0, 0);
    grid->addWidget(lblAuthStatus, 0, 1);
    grid->addWidget(lblAuthManList, 0, 2);
    grid->addWidget(txtAuthManList, 0, 3);
    grid->addWidget(lblAuthManListNext, 0, 4);
    grid->addWidget(txtNextAuthManList, 0, 5);
    grid->addWidget(cmdSelAuth, 0, 6);
    grid->addWidget(lblAuthResult, 1, 0);
    grid->addWidget(cmbAuthResult, 1, 1);
    grid->addWidget(lblAuthsug, 1, 2);
    grid->addWidget(cmbAuthNote, 1, 3, 1, 4);
    grid->addWidget(lblAuthing, 2, 0, 1, 7);
    // The box for the next approvers takes all the spare width; the other columns keep the size
    // their contents need.
    grid->setColumnStretch(5, 1);
    connect(cmbAuthResult, &QComboBox::activated, this, [this] { cmbAuthResult_Click(); });
    connect(cmdSelAuth, &QPushButton::clicked, this, [this] { cmdSelAuth_Click(); });

    // Tab pages count from 0, so this is the second page; its layout is installed here.
    QWidget* page = TabProp->widget(1);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    auto* flowRow = new QHBoxLayout;
    lblFlow = authLabel("lblFlow", "流程选择", page);
    cmbFlow = new QComboBox(page);
    cmbFlow->setObjectName(QStringLiteral("cmbFlow"));
    cmbFlow->setEditable(false);
    flowRow->addWidget(lblFlow);
    flowRow->addWidget(cmbFlow, 1);
    v->addLayout(flowRow);
    lblAuthed = authLabel("lblAuthed", "已审核步骤", page);
    grdAuth = new GridView(page);
    grdAuth->setObjectName(QStringLiteral("grdAuth"));
    lblFlowInfo = authLabel("lblFlowInfo", "流程信息", page);
    grdAuthStep = new GridView(page);
    grdAuthStep->setObjectName(QStringLiteral("grdAuthStep"));
    v->addWidget(lblAuthed);
    v->addWidget(grdAuth, 1);
    v->addWidget(lblFlowInfo);
    v->addWidget(grdAuthStep, 1);
    // activated is emitted for a choice by the user, not for setCurrentIndex, so LoadAuthInfo has
    // to call cmbFlow_Click itself after preselecting a flow.
    connect(cmbFlow, &QComboBox::activated, this, [this] { cmbFlow_Click(); });
    connect(grdAuth->grid(), &GridModel::BeforeEdit, this,
            [this](int row, int col, bool& cancel) { grdAuth_BeforeEdit(row, col, cancel); });
    connect(grdAuth->grid(), &GridModel::CellButtonClick, this,
            [this](int row, int col) { grdAuth_CellButtonClick(row, col); });
    // With this policy Qt emits customContextMenuRequested; under the default policy the
    // connection below would never fire.
    grdAuth->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdAuth, &QWidget::customContextMenuRequested, this, [this] { ShowPopupMenu(1); });
}

// Passes at once unless the record needs approval (mlngNeedAuth is 1) and the window is in submit
// mode (mlngAuthFlag is 0). In that case the user's start flow is looked up and replaces
// mlngFlowID, so a call can change the current flow as well as answer the question.
bool dlgInputEx::IsHasStartFlow() {
    if (mlngNeedAuth != 1 || mlngAuthFlag != 0) return true;
    try {
        mlngFlowID = GetUserFlowID(UserName, mlngGridType);
    } catch (const VbError& e) {
        WriteErrLog(WhoOf(this), QStringLiteral("IsHasStartFlow"), QString(), e.Description);
        // A failed lookup is logged and then counts as no flow, so the user gets the same message
        // as one without the permission.
        mlngFlowID = 0;
    }
    if (mlngFlowID != 0) return true;
    MsgBox(QStringLiteral("用户") + UserName + QStringLiteral("无发起流程权限，请联系管理员开通"), vbExclamation);
    return false;
}

// Fetches the whole panel state first and only then touches the widgets. The shared part fills the
// history, the flow list and the steps; after that a concluded flow takes its own branch and
// returns early, while an open one sets captions, visibility and buttons for the next decision.
void dlgInputEx::LoadAuthInfo() {
    const bool approve = mlngAuthFlag == 1;
    AuthPanelState s;
    try {
        s = LoadAuthPanel(mlngGridType, approve, mlngOperType, mlngGridTypeC, mAdoRs.get(), UserName);
    } catch (const VbError& e) {
        // The panel stays as far as it got.
        WriteErrLog(WhoOf(this), QStringLiteral("LoadAuthInfo"), QString(), e.Description);
        return;
    }
    // The ids must be set before the grids are filled: the history query uses both of them and
    // LoadAuthStep uses the flow.
    mlngID = s.RecordID;
    mlngFlowID = s.FlowID;
    QAction* submit = Button(QStringLiteral("BatchSubmit"));
    QAction* ok = Button(QStringLiteral("OK"));
    // This is the default caption for submitting. A non-empty SubmitCaption replaces it further
    // down.
    if (!approve) submit->setText(QStringLiteral("提交"));
    lblAuthStatus->setText(s.Status);
    txtAuthManList->setText(s.Approvers);
    lblAuthed->setVisible(s.AuthedShown);
    for (QWidget* c : std::initializer_list<QWidget*>{lblAuthManList, lblAuthResult, cmbAuthNote, lblAuthsug, cmbAuthResult})
        c->setVisible(s.DecisionShown);
    if (approve) ok->setEnabled(false);
    submit->setVisible(true);
    ResumeNext([&] {
        // The condition covers the query only. For a record without an id nothing is loaded, but
        // ShowRejectedSteps still goes over the grid as it stands.
        if (mlngID > 0)
            LoadGridBySQL(grdAuth->grid(), gDbData.get(),
                          QStringLiteral("select * from OA_AuthStep Where  DBID=") + QString::number(mlngGridType) +
                              QStringLiteral(" And FlowID=") + QString::number(mlngFlowID) + QStringLiteral(" and ObjID=") +
                              QString::number(mlngID) + QStringLiteral(" order by ID"),
                          true, 0, false);
        ShowRejectedSteps(grdAuth->grid());
    });
    cmbFlow->clear();
    // The flow's id travels as item data; cmbFlow_Click and SaveAuthInfo read it back from there,
    // so the caption is free to be any text.
    for (const FlowChoice& f : s.Flows) cmbFlow->addItem(f.Name, qlonglong(f.ID));
    cmbFlow->setCurrentIndex(s.FlowIndex);
    // Takes the preselected flow into mlngFlowID. With an index of -1 the id from the loaded state
    // stays in force.
    if (s.FlowIndex >= 0) cmbFlow_Click();
    // Fills the step grid even when no flow was preselected. In submit mode LoadAuthStep also
    // empties the next approvers, so it has to run before NextApprovers is written below.
    LoadAuthStep(grdAuthStep->grid());
    // Locked by default. Only the branch for an open flow may unlock it again, so a concluded
    // record keeps its flow.
    cmbFlow->setEnabled(false);
    lblStepNo->setProperty("Tag", qlonglong(s.Step));

    if (s.Concluded) {
        lblStepNo->setText(s.StepCaption);
        lblAuthing->setText(s.AuthingCaption);
        lblAuthing->show();
        for (QLabel* l : {lblAuthStatus, lblStepNo}) {
            QFont f = l->font();
            f.setPointSize(15);
            l->setFont(f);
            l->setMinimumHeight(TwipsToPixels(500));
        }
        if (mCtrlItems) mCtrlItems->EnalbleByField(mstrFieldStrict, false);
        Button(QStringLiteral("Print"))->setVisible(true);
        submit->setVisible(false);
        tbrProp->setEnabled(s.PropEnabled);
        frameAuth->show();
        // This overrides the visibility set from DecisionShown above: a concluded flow has no
        // decision or next approver left to enter.
        for (QWidget* c : std::initializer_list<QWidget*>{lblAuthResult, lblAuthManList, lblAuthManListNext, cmdSelAuth, cmbAuthNote,
                                                          lblAuthsug, cmbAuthResult, txtNextAuthManList})
            c->hide();
        if (s.PropPrintOnly) {
            PropButton(QStringLiteral("Print"))->setVisible(true);
            PropButton(QStringLiteral("Sel"))->setEnabled(false);
            PropButton(QStringLiteral("Delete"))->setEnabled(false);
        }
        // Sizes are given in twips, 1/1440 inch, so 1100 is roughly three quarters of an inch; Qt
        // wants pixels.
        if (approve) frameAuth->setFixedHeight(TwipsToPixels(1100));
        return;
    }
    lblStepNo->setText(s.StepCaption);
    lblAuthing->setVisible(s.AuthingShown);
    lblAuthManList->setText(s.ManListCaption);
    txtNextAuthManList->setVisible(s.NextShown);
    cmdSelAuth->setVisible(s.NextShown);
    lblAuthManListNext->setVisible(s.NextLabelShown);
    // An empty caption in the state means that the present text is kept, here and for the two
    // buttons below.
    if (!s.NextCaption.isEmpty()) lblAuthManListNext->setText(s.NextCaption);
    if (s.NextShown) txtNextAuthManList->setText(s.NextApprovers);
    if (!s.SubmitCaption.isEmpty()) submit->setText(s.SubmitCaption);
    if (!approve) submit->setEnabled(s.SubmitEnabled);
    // The flag can only switch the button off. When approving it was already disabled above, and a
    // true OkEnabled does not bring it back.
    if (!s.OkEnabled) ok->setEnabled(false);
    if (!s.OkCaption.isEmpty()) ok->setText(s.OkCaption);
    cmbFlow->setEnabled(s.FlowEnabled);
    tbrProp->setEnabled(s.PropEnabled);
    if (approve) frameAuth->setFixedHeight(TwipsToPixels(1100));
}

// Shows the steps of the flow in mlngFlowID, so callers set that field first. A null grid is
// allowed: the next approvers are still cleared in submit mode, and nothing is loaded.
void dlgInputEx::LoadAuthStep(GridModel* Grid) {
    TrapVoid(WhoOf(this), "LoadAuthStep", [&] {
        // Names picked for one flow must not be carried over to another when the user changes the
        // choice before submitting.
        if (mlngAuthFlag == 0) txtNextAuthManList->clear();
        if (!Grid) return;
        // The columns are set up before the rows are read into them.
        InitGridByType(Grid, 8165, true, 0);
        LoadGridBySQL(Grid, gDbData.get(),
                      QStringLiteral("Select * from OA_FlowStep Where   ObjID=") + QString::number(mlngFlowID) +
                          QStringLiteral("  order by StepNo"),
                      true, 0, false);
    });
}

void dlgInputEx::cmbFlow_Click() {
    const int at = cmbFlow->currentIndex();
    if (at < 0) return;
    mlngFlowID = long(cmbFlow->itemData(at).toLongLong());
    LoadAuthStep(grdAuthStep->grid());
}

void dlgInputEx::cmbAuthResult_Click() {
    cmbAuthNote->setText(OpinionForResult(cmbAuthResult->currentText(), cmbAuthNote->text()));
}

// mlngSelType tells TakeAuthPick where a picked name goes: 2 is the box of next approvers. It is
// set only while the picker runs and cleared after the trapped call, so a name that arrives later
// is not taken for this box.
void dlgInputEx::cmdSelAuth_Click() {
    mlngSelType = 2;
    TrapVoid(WhoOf(this), "cmdSelAuth_Click", [&] { openUserPicker(); });
    mlngSelType = 0;
}

// Gives the three user list columns a "..." button just before editing starts. Keys are compared
// in lower case, and the edit itself is never cancelled here.
void dlgInputEx::grdAuth_BeforeEdit(int, int col, bool&) {
    TrapVoid(WhoOf(this), "grdAuth_BeforeEdit", [&] {
        GridModel* g = grdAuth->grid();
        if (col < 0 || col >= g->Cols()) return;
        const QString key = g->ColKey(col).toLower();
        if (key == QLatin1String("authmanlist") || key == QLatin1String("uselist") || key == QLatin1String("uselistperm"))
            g->SetColComboList(col, QStringLiteral("..."));
    });
}

void dlgInputEx::grdAuth_CellButtonClick(int, int col) {
    TrapVoid(WhoOf(this), "grdAuth_CellButtonClick", [&] {
        GridModel* g = grdAuth->grid();
        if (col < 0 || col >= g->Cols() || g->ColKey(col) != QLatin1String("authmanlist")) return;
        // The staff picked are added to the cell's list as they arrive (TakeAuthPick).
        mlngSelType = 3;
        const auto& pick = FieldPickers().ShowEmpList;
        // The route must be cleared on failure too, or a later pick would still go to the grid;
        // the error then goes on to the surrounding trap.
        try {
            if (pick) pick(MainWindow() ? MainWindow() : this, 1);
            else ShowNotBuilt(QStringLiteral("选择员工"));
        } catch (...) {
            mlngSelType = 0;
            throw;
        }
        mlngSelType = 0;
        g->SetEditText(g->EditText());
    });
}

// Takes one picked name and answers whether it was meant for the approval panel; false leaves it
// to the caller. Each call appends through AppendUserName, so several names can be collected one
// after another.
bool dlgInputEx::TakeAuthPick(const QString& name) {
    if (mlngSelType == 2) {
        txtNextAuthManList->setText(AppendUserName(txtNextAuthManList->text(), name));
        return true;
    }
    if (mlngSelType == 3) {
        GridModel* g = grdAuth->grid();
        // The name goes into the text of the cell being edited, not into the stored cell.
        g->SetEditText(AppendUserName(g->EditText(), name));
        return true;
    }
    return false;
}

bool dlgInputEx::CheckMainConcluded() {
    bool ok = true;
    // The leading :: selects the free function; without it the name would resolve to this member.
    ResumeNext([&] { ok = ::CheckMainConcluded(mstrTableName, mstrTableGroup, mlngObjID, mrsParent.get(), windowTitle()); });
    return ok;
}

// Runs in a fixed order: check the entry, save the record, hand it to the flow, refresh the
// caller's row, hide the window. Each refusal returns false and leaves the window open. Approving
// needs a result and the right for this step; submitting needs a chosen flow.
bool dlgInputEx::SaveAuthInfo() {
    return Trap(WhoOf(this), "SaveAuthInfo", false, [&] {
        const bool approve = mlngAuthFlag == 1;
        if (approve) {
            if (Trim(cmbAuthResult->currentText()).isEmpty()) {
                MsgBox(QStringLiteral("请选择审核意见！"), vbExclamation);
                cmbAuthResult->setFocus();
                return false;
            }
            if (!HasFlowRight(txtAuthManList->text(), mlngGridType)) return false;
        } else {
            if (mlngNeedAuth == 1) {
                // These two checks concern only records that need approval, and they come before
                // the save so that a refusal writes nothing.
                if (!CheckFlowState(mlngID, mlngGridType)) return false;
                if (!CheckMainConcluded()) return false;
            }
            const int at = cmbFlow->currentIndex();
            if (at < 0) Err::Raise(381, QStringLiteral("no flow entry selected"));
            mlngFlowID = long(cmbFlow->itemData(at).toLongLong());
            // An entry can be selected and still carry no real flow, for example one with id 0;
            // that gets a message where a missing selection raises.
            if (mlngFlowID <= 0) {
                MsgBox(QStringLiteral("还未选定流程!"), vbOKOnly);
                return false;
            }
        }
        // Saved without closing: a refused decision keeps the window open.
        submitting_ = true;
        const bool saved = SaveData(false);
        submitting_ = false;
        if (!saved) return false;
        const QString result = approve ? cmbAuthResult->currentText() : QString();
        // Note, next approvers and mlngID are read after SaveData has succeeded, so the flow
        // receives the values as they stand once the record is stored.
        const QString note = cmbAuthNote->text();
        const QString next = txtNextAuthManList->text();
        // The record is already saved here and a failure does not undo that. The message therefore
        // says which half is missing: the decision when approving, the submission otherwise.
        if (!SaveAuthInfoOne(mstrCaption, mlngFlowID, mlngGridType, mstrTableName, mlngID, result, note, next)) {
            MsgBox(approve ? QStringLiteral("审核没有保存，单据仍在原来的审批步骤！")
                           : QStringLiteral("单据已保存，但没有提交到审批流程！"),
                   vbExclamation);
            return false;
        }
        long row = 0;
        ResumeNext([&] { RefreshCallerRow(row); });
        // The result is set before hiding. The window is hidden and not destroyed here, so mRet
        // can still be read afterwards.
        mRet = 1;
        hide();
        return true;
    });
}
