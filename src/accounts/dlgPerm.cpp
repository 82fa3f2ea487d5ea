/*
 * Shows a tree of owners (users, or permission groups when UsePermGroup is 1) beside the rights of
 * the clicked one, and lets an administrator change and save them. Form_Load, run at the first
 * show, tags and fills the trees; a click on an owner then settles unsaved ticks, moves
 * mlngCurUserID and reloads the grid and the report ticks. Edits set dirty_, which node clicks and
 * closing ask about before going on to saveShown. Code that sets ticks itself raises ticking_ to
 * keep the itemChanged handlers quiet. After SetGroupSet, treeRpt holds groups instead and the
 * function rights are hidden.
 */
#include "accounts/dlgPerm.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "accounts/AccountSets.h"
#include "accounts/PermGrid.h"
#include "accounts/dlgAddUser.h"
#include "accounts/dlgPwd.h"
#include "services/mdlUsers.h"
#include "app/AppGlobals.h"
#include "app/ParmSet.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridView.h"
#include "services/ServiceGlobals.h"
#include "services/mdlSystem.h"
#include "settings/FormLanguage.h"
#include "settings/FormPos.h"
#include "settings/mdlReg.h"
#include "platform/ui/NotBuilt.h"
#include "trees/mdlIndex.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"

namespace {

const QString kPermCaption = QStringLiteral("用户权限设置");
const QString kUnsavedQuestion = QStringLiteral("权限设置已经改变，是否保存？");

// The depth travels in the node's tag as text or number. Val reads a tag without leading digits as
// 0, the depth at which UserDel refuses to delete.
long permNodeDepth(const QTreeWidgetItem* node) {
    return CLng(Val(CStr(TreeView::NodeTag(node))));
}

} // namespace

// Returns a reference to a function-local static, so other code can assign the opener at any time
// without depending on the start-up order of globals. While it is empty, the "userset" button
// falls back to notBuilt.
std::function<void(QWidget*)>& dlgPerm::UserSetOpener() {
    static std::function<void(QWidget*)> open;
    return open;
}

dlgPerm::dlgPerm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgPerm"));
    UnloadOnFinish(this, [this] { Form_Unload(); });
    setWindowTitle(kPermCaption);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    caption_ = kPermCaption;

    tbrTop = Named(new QToolBar(this), "tbrTop");
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    buttons_ = AddToolButtons(tbrTop,
                              {{"AddUser", QStringLiteral("增加用户")},
                               {"AddPerm", QStringLiteral("增加权限")},
                               {"DelPerm", QStringLiteral("删除权限组")},
                               {"DelUser", QStringLiteral("删除用户")},
                               {"EditPwd", QStringLiteral("修改密码")},
                               {"UserSet", QStringLiteral("用户设置")},
                               {"Cancel", QStringLiteral("取消")},
                               {"", QString()},
                               {"Set", QStringLiteral("设置")},
                               {"Exit", QStringLiteral("退出")}},
                              [this](const QString& key) { tbrTop_ButtonClick(key); });
    // Form_Load shows AddPerm, DelPerm and UserSet again when permission groups are in use. Exit
    // can stay hidden here because tblSel below has its own.
    for (const char* hidden : {"AddPerm", "DelPerm", "UserSet", "Cancel", "Set", "Exit"})
        Button(QString::fromLatin1(hidden))->setVisible(false);
    for (QAction* a : tbrTop->actions())
        if (a->isSeparator()) a->setVisible(false);

    tblSel = Named(new QToolBar(this), "tblSel");
    tblSel->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const QHash<QString, QAction*> sel =
        AddToolButtons(tblSel,
                       {{"SelAll", QStringLiteral("全选")},
                        {"UnSelAll", QStringLiteral("全清")},
                        {"UnSel", QStringLiteral("反选")},
                        {"", QString()},
                        {"Save", QStringLiteral("保存")},
                        {"Exit", QStringLiteral("退出")}},
                       [this](const QString& key) { tblSel_ButtonClick(key); });
    // Both bars have an "Exit" key. The entry already present wins, so Button("Exit") keeps
    // meaning the one on tbrTop, and the keys found only on tblSel are added.
    for (auto it = sel.begin(); it != sel.end(); ++it)
        if (!buttons_.contains(it.key())) buttons_.insert(it.key(), it.value());
    chkUserPermGorup = Named(new QCheckBox(QStringLiteral("采用权限授权模式"), tblSel), "chkUserPermGorup");
    tblSel->addWidget(chkUserPermGorup);
    // Bound to clicked, which setChecked does not emit: Form_Load and a refused change can set the
    // box without running the handler again.
    connect(chkUserPermGorup, &QCheckBox::clicked, this, [this] { chkUserPermGorup_Click(); });

    treeUser = Named(new TreeView(this), "treeUser");
    treeUser->SetTreeIcons(true);
    Label1 = Named(new QLabel(QStringLiteral("报表查询权限设置"), this), "Label1");
    Label1->setWordWrap(true);
    treeRpt = Named(new TreeView(this), "treeRpt");
    treeRpt->SetCheckBoxes(true);
    // The reports' names are read whole, scrolled to rather than cut in the narrow pane.
    treeRpt->header()->setStretchLastSection(false);
    treeRpt->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    Label2 = Named(new QLabel(QStringLiteral("功能权限设置"), this), "Label2");
    // The caption names every module a 全清 reaches, a long line: it folds rather than widen the window.
    Label2->setWordWrap(true);
    treeRole = Named(new TreeView(this), "treeRole");
    treeRole->SetCheckBoxes(true);
    grdPage = Named(new GridView(this), "grdPage");
    // The columns must exist before the width sum further down; Form_Load lays the grid out once
    // more when the window is shown.
    InitPermGrid(grid(), SoftID);

    auto* left = new QWidget(this);
    auto* leftBox = new QVBoxLayout(left);
    leftBox->setContentsMargins(0, 0, 0, 0);
    leftBox->addWidget(tbrTop);
    leftBox->addWidget(treeUser, 1);
    auto* middle = new QWidget(this);
    auto* middleBox = new QVBoxLayout(middle);
    middleBox->setContentsMargins(0, 0, 0, 0);
    middleBox->addWidget(Label1);
    middleBox->addWidget(treeRpt, 1);
    auto* right = new QWidget(this);
    auto* rightBox = new QVBoxLayout(right);
    rightBox->setContentsMargins(0, 0, 0, 0);
    rightBox->addWidget(Label2);
    auto* rolesSplit = new QSplitter(Qt::Horizontal, right);
    rolesSplit->addWidget(treeRole);
    rolesSplit->addWidget(grdPage);
    rolesSplit->setStretchFactor(1, 3);
    rightBox->addWidget(rolesSplit, 1);
    auto* work = new QWidget(this);
    auto* workBox = new QVBoxLayout(work);
    workBox->setContentsMargins(0, 0, 0, 0);
    workBox->addWidget(tblSel);
    auto* areas = new QSplitter(Qt::Horizontal, work);
    areas->addWidget(middle);
    areas->addWidget(right);
    areas->setStretchFactor(1, 3);
    workBox->addWidget(areas, 1);
    auto* elcMain = Named(new QSplitter(Qt::Horizontal, this), "elcMain");
    elcMain->addWidget(left);
    elcMain->addWidget(work);
    elcMain->setStretchFactor(1, 4);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(elcMain);
    // The rights grid opens with every column shown; the trees keep their design widths beside it.
    int rights = 0;
    // Adds up the visible columns only, then the scroll bar, both frame edges and 4 spare pixels,
    // so that no column starts out cut off.
    for (int c = 0; c < grid()->Cols(); ++c)
        if (!grid()->ColHidden(c)) rights += TwipsToPixels(grid()->ColWidth(c));
    rights += grdPage->verticalScrollBar()->sizeHint().width() + 2 * grdPage->frameWidth() + 4;
    // The owners' pane takes its widest button row (增加权限, 删除权限组, 用户设置).
    const int users = TwipsToPixels(3500), reports = TwipsToPixels(2700), roles = TwipsToPixels(3300);
    elcMain->setSizes({users, reports + roles + rights});
    areas->setSizes({reports, roles + rights});
    rolesSplit->setSizes({roles, rights});
    // Counts three handles, one for each nested splitter. With panes of 230, 180, 220 and 500 and
    // handles of 5 the width is 1130 + 15 + 8 = 1153; with 300 for the rights it would be 953, and
    // the minimum of 1000 applies.
    resize(std::max(1000, users + reports + roles + rights + 3 * elcMain->handleWidth() + 8), 600);

    connect(treeUser, &TreeView::NodeClick, this, &dlgPerm::treeUser_NodeClick);
    connect(treeUser, &TreeView::Expand, this, &dlgPerm::treeUser_Expand);
    connect(treeRole, &TreeView::NodeClick, this, &dlgPerm::treeRole_NodeClick);
    connect(treeRole, &TreeView::Expand, this, &dlgPerm::treeRole_Expand);
    // itemChanged also fires for ticks set by code. Without the ticking_ test, setTicks would
    // start itself again for each child it ticks.
    connect(treeRole, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node, int) {
        if (!ticking_) treeRole_NodeCheck(node);
    });
    connect(treeRpt, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node, int) {
        if (ticking_) return;
        // Marked before the tick spreads, because the changes setTicks makes are ignored by this
        // handler. Loading runs with ticking_ raised and so does not count as an edit.
        dirty_ = true;
        treeRpt_NodeCheck(node);
    });
    GridModel* g = grid();
    connect(g, &GridModel::BeforeEdit, this, [this](int, int col, bool& cancel) {
        if (!PermCellEditable(grid(), col)) cancel = true;
    });
    connect(g, &GridModel::AfterEdit, this,
            [this](int row, int col) {
                dirty_ = true;
                // The confirmation is handed over as a callback, so the grid code can ask about an
                // administrator right without knowing this dialog.
                ResumeNext([&] { PermAfterEdit(grid(), row, col, confirmAdminTick()); });
            });
    // Mouse presses in a scroll area go to its viewport, not to the widget itself, so eventFilter
    // has to be installed there to see the right button.
    treeUser->viewport()->installEventFilter(this);
    grdPage->viewport()->installEventFilter(this);
}

dlgPerm::~dlgPerm() {
    // The child widgets still exist while this body runs, since the base destructors delete them
    // later; the window position can still be read.
    Form_Unload();
}

GridModel* dlgPerm::grid() const {
    return grdPage->grid();
}
QAction* dlgPerm::Button(const QString& key) const {
    return buttons_.value(key.toLower());
}

// Selects the function-rights mode. Calling it after SetGroupSet would undo the group mode.
void dlgPerm::Init(const QString& strKey, clsDbAdo* db) {
    mstrCurTypeCode = CStr(GetRegSetting(QStringLiteral("TypeCode"), strKey));
    mDbAdo = db;
    mstrGroupTable = QStringLiteral("Anly_");
    mlngGroupSet = 0;
}

// Call it before the dialog is shown: Form_Load reads the mode to decide which table fills treeRpt
// and which panes are hidden, and does so once per load.
void dlgPerm::SetGroupSet(const QString& strGroupName) {
    mstrGroupTable = strGroupName;
    mlngGroupPermMsgID = GetGroupPermMsgID(strGroupName);
    mlngGroupSet = 1;
}

bool dlgPerm::groupMode() const {
    return mlngGroupSet == 1;
}
bool dlgPerm::permGroupOwners() const {
    // Reads the tag Form_Load gave the tree, so the answer describes the owners that are really
    // listed, even after the check box has changed UsePermGroup.
    return treeUser->Tag() == QLatin1String("Sys_PermGroup");
}

// Every change made here needs the administrator, whoever opened the window.
bool dlgPerm::adminOrRefuse() {
    // Tells the user about the refusal itself, so callers just return on false.
    if (IsAdministrator()) return true;
    MsgBox(OperDeniedText(), vbExclamation);
    return false;
}

PermAdminConfirm dlgPerm::confirmAdminTick() {
    return [](long msgId, const QString& name) {
        // The second button is the default, so pressing Enter without reading answers No and the
        // administrator right is not granted.
        return MsgBox(AdminPermGrantText(msgId, name), vbQuestion | vbYesNo | vbDefaultButton2) == vbYes;
    };
}

void dlgPerm::notBuilt(const QString& what) {
    ShowNotBuilt(what);
}

void dlgPerm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can be shown more than once, for instance after being hidden; loaded_ keeps a later
    // show from reloading the trees over unsaved ticks.
    if (!loaded_) Form_Load();
}

void dlgPerm::closeEvent(QCloseEvent* event) {
    if (!settleBeforeClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Esc arrives here without a close event, so the question about unsaved ticks has to be asked on
// this path as well.
void dlgPerm::reject() {
    if (settleBeforeClose()) QDialog::reject();
}

// Leaving the window drops ticks not saved: asked as a click on another node asks.
bool dlgPerm::settleBeforeClose() {
    if (!dirty_ || !loaded_) return true;
    const int answer = MsgBox(kUnsavedQuestion, vbYesNoCancel | vbQuestion);
    if (answer == vbNo) {
        // Needed beyond tidiness: QDialog::closeEvent calls reject() on a visible dialog, which
        // settles again. With dirty_ still set the user would be asked the same question twice.
        dirty_ = false;
        return true;
    }
    // Cancel keeps the window open, and so does Yes when the save is refused or fails; the ticks
    // then stay on screen.
    return answer == vbYes && saveShown();
}

void dlgPerm::Form_Load() {
    loaded_ = true;
    Err::Clear();
    bool failed = false;
    QString why;
    // Runs one part of the loading and swallows its exception, so that a failing tree does not
    // keep the others from loading. When several parts fail, why holds the last reason, and that
    // one is logged at the end.
    const auto step = [&](auto&& body) {
        try {
            body();
        } catch (...) {
            failed = true;
            why = Err::Description();
        }
        Err::Clear();
    };
    step([&] { LoadFormPos(this); });
    // The module's own node counts as the current function from the start, so a first click on it
    // reloads nothing.
    mlngCurRoleID = SoftID;
    chkUserPermGorup->setChecked(UsePermGroup != 0);
    step([&] {
        if (UsePermGroup == 1) {
            // The tag has to be in place before LoadIndex runs on the tree. permGroupOwners and
            // UserDel later read it to tell groups from users.
            treeUser->SetTag(QStringLiteral("Sys_PermGroup"));
            for (const char* key : {"AddPerm", "DelPerm", "UserSet"})
                Button(QString::fromLatin1(key))->setVisible(true);
            for (const char* key : {"AddUser", "DelUser", "EditPwd"})
                Button(QString::fromLatin1(key))->setVisible(false);
        } else {
            treeUser->SetTag(QStringLiteral("Sys_Users"));
            Button(QStringLiteral("UserSet"))->setVisible(false);
            Button(QStringLiteral("EditPwd"))->setVisible(true);
        }
        LoadIndex(treeUser, gDbData.get(), nullptr, 0, false, QString(), QString());
        ExpandNode(treeUser);
    });
    // The owners' pane is as wide as the buttons the mode shows above it.
    step([&] {
        auto* main = findChild<QSplitter*>(QStringLiteral("elcMain"));
        // Without the splitter the list is empty and the size test below fails, so main is not
        // dereferenced when null.
        const QList<int> sizes = main ? main->sizes() : QList<int>();
        const int want = tbrTop->sizeHint().width();
        const int total = std::max(sizes.value(0) + sizes.value(1), main ? main->width() - main->handleWidth() : 0);
        // Widens the owners' pane only if the rest keeps more than that width. With want 300,
        // sizes 200 and 700 and a total of 900, 200 < 300 and 900 > 600 hold, giving 300 and 600;
        // with a total of 600 nothing moves.
        if (sizes.size() == 2 && sizes[0] < want && total > 2 * want) main->setSizes({want, total - want});
    });
    step([&] {
        treeRole->SetTag(QStringLiteral("Sys_Roles"));
        LoadIndex(treeRole, gDbData.get(), nullptr, 0, false, RoleStrIndex, QString());
        ExpandNode(treeRole);
    });
    step([&] {
        // Nodes filled in now must not look like edits, or closing an untouched window would ask
        // whether to save.
        ticking_ = true;
        if (groupMode()) {
            Label1->setText(
                QStringLiteral("分组权限设置，如果一个分组都没没有选中则代表有所有分组查看的权限"));
            treeRpt->SetTag(mstrGroupTable);
            BusyCursor busy;
            LoadIndexAll(treeRpt, gDbData.get(), nullptr, 0, false);
            // The groups take the place of the function rights.
            Label2->setVisible(false);
            treeRole->setVisible(false);
            grdPage->setVisible(false);
        } else {
            // Outside group mode the list comes from gDbSys, limited by RptStrIndex, whereas the
            // groups above are read from the account set's own gDbData.
            treeRpt->SetTag(QStringLiteral("AnlyList"));
            LoadIndexAll(treeRpt, gDbSys.get(), nullptr, 0, false, RptStrIndex);
            ExpandNode(treeRpt);
            // The bulk ticks reach the modules shown only: the caption and the buttons say which.
            const QString modules = PermModulesShown(*gDbData, RoleStrIndex);
            Label2->setText(PermGridCaption(modules));
            for (const auto& [key, what] : {std::pair{"SelAll", "全部选中"}, {"UnSelAll", "全部清除"}, {"UnSel", "反选"}})
                if (!modules.isEmpty())
                    Button(QString::fromLatin1(key))
                        ->setToolTip(QString::fromUtf8(what) + QStringLiteral("【") + modules +
                                     QStringLiteral("】的功能权限和本模块的报表权限"));
        }
        ticking_ = false;
    });
    // Repeated outside the step: an exception in there skips the line that lowers the flag, and a
    // flag left up would make the window ignore the user's ticks.
    ticking_ = false;
    // -1 stands for no owner loaded. The first click on a node therefore always loads, and
    // SavePermission refuses until a node has been clicked.
    mlngCurUserID = -1;
    step([&] { InitPermGrid(grid(), SoftID); });
    if (failed) WriteErrLog(WhoOf(this), QStringLiteral("Form_Load"), QString(), why);
    ResumeNext([&] {
        InitToolBar(tbrTop);
        InitToolBar(tblSel);
        ApplyFormLanguage(treeRpt, QStringLiteral("AnlyList"), QStringLiteral("报表"));
        ApplyFormLanguage(grdPage, QStringLiteral("grdPagePerm"), QStringLiteral("功能权限"));
    });
}

void dlgPerm::Form_Unload() {
    // Reached from the finish hook and again from the destructor; the flag makes the second call
    // do nothing.
    if (!loaded_) return;
    loaded_ = false;
    ResumeNext([&] { SaveFormPos(this); });
    mlngGroupSet = 0;
    // The mode chosen with chkUserPermGorup lives in memory until here; unloading the window is
    // what stores it.
    ResumeNext([&] { SetParmValue(QStringLiteral("UsePermGroup"), QString::number(UsePermGroup)); });
}

// ---- owners ----

bool dlgPerm::ClickOwner(long id) {
    // Node keys are the id followed by K, so owner 12 is looked up as "12K". True means the node
    // exists; the user may still have cancelled the switch when asked about unsaved ticks.
    TreeView::Node* node = treeUser->NodeByKey(QString::number(id) + QLatin1Char('K'));
    if (!node) return false;
    treeUser->SetSelected(node);
    treeUser_NodeClick(node);
    return true;
}

long dlgPerm::CurrentOwner(long* isTemp, QString* ownerName) const {
    TreeView::Node* node = treeUser->SelectedItem();
    if (!node) return -1;
    // The owner of the rights can be another entry than the selected node, when a user takes them
    // from a template. Callers compare the result with the node's id to notice this. -1 means
    // nothing is selected.
    return PermOwnerOf(GetNodeID(node), permGroupOwners(), isTemp, ownerName);
}

void dlgPerm::treeUser_NodeClick(QTreeWidgetItem* node) {
    TrapVoid(WhoOf(this), "treeUser_NodeClick", [&] {
        if (!node) return;
        const long id = GetNodeID(node);
        // A second click on the same owner must not reload, because that would drop ticks not yet
        // saved.
        if (id == mlngCurUserID) return;
        // Has to come before mlngCurUserID changes: SavePermission writes for the selected node
        // and refuses if its id differs from mlngCurUserID. With -1 no node "-1K" is found and the
        // switch goes through unasked.
        if (!settleUnsaved(treeUser, treeUser->NodeByKey(QString::number(mlngCurUserID) + QLatin1Char('K')), node)) return;
        mlngCurUserID = id;
        mstrCurUserName = node->text(0);
        caption_ = QStringLiteral("权限管理[") + mstrCurUserName + QStringLiteral("]");
        setWindowTitle(caption_);
        if (groupMode()) {
            ticking_ = true;
            LoadUserGroupPerm(treeUser, treeRpt, mlngGroupPermMsgID, mlngCurUserID);
            ticking_ = false;
            dirty_ = false;
            return;
        }
        // Emptied before loading, so that the previous owner's rights do not stay on show under
        // the new name.
        ClearPermGrid(grid());
        LoadPerm();
    });
    // Lowers the flag again in case the trap ended the body between raising and lowering it.
    ticking_ = false;
}

// Same order as for an owner: an unchanged id is ignored, unsaved ticks are settled while the old
// function is still current, then the rights of the same owner are read afresh.
void dlgPerm::treeRole_NodeClick(QTreeWidgetItem* node) {
    TrapVoid(WhoOf(this), "treeRole_NodeClick", [&] {
        if (!node) return;
        const long id = GetNodeID(node);
        if (id == mlngCurRoleID) return;
        if (!settleUnsaved(treeRole, treeRole->NodeByKey(QString::number(mlngCurRoleID) + QLatin1Char('K')), node)) return;
        mlngCurRoleID = id;
        ClearPermGrid(grid());
        LoadPerm();
    });
}

void dlgPerm::treeUser_Expand(QTreeWidgetItem* node) {
    // Children are read when their parent is opened; the load at Form_Load passes a null node for
    // the top level.
    ResumeNext([&] { LoadIndex(treeUser, gDbData.get(), node, 0, false, QString(), QString()); });
}

void dlgPerm::treeRole_Expand(QTreeWidgetItem* node) {
    ResumeNext([&] {
        if (permNodeDepth(node) >= 2) {
            // Two levels only: the functions are the grid's rows.
            if (TreeView::Node* dummy = treeRole->NodeByKey(GetDummyNodeKey(TreeView::Key(node))))
                treeRole->Remove(dummy);
            return;
        }
        LoadIndex(treeRole, gDbData.get(), node, 0, false, QString(), QString());
    });
}

// Spreads one tick over the tree with ticking_ raised, since each SetChecked fires itemChanged.
void dlgPerm::setTicks(TreeView* tree, QTreeWidgetItem* node) {
    ticking_ = true;
    const bool on = tree->Checked(node);
    // A folder's tick reaches every node under it, not its children alone.
    std::function<void(QTreeWidgetItem*)> down = [&](QTreeWidgetItem* parent) {
        for (int i = 0; i < parent->childCount(); ++i) {
            tree->SetChecked(parent->child(i), on);
            down(parent->child(i));
        }
    };
    down(node);
    // Ticking a report also ticks the folders above it, but not their other children; clearing one
    // leaves the folders ticked. With reports B and C in folder A, ticking B gives A and B, and
    // clearing B again leaves A.
    if (tree == treeRpt && on)
        for (QTreeWidgetItem* p = node->parent(); p; p = p->parent())
            tree->SetChecked(p, true);
    ticking_ = false;
}

void dlgPerm::treeRole_NodeCheck(QTreeWidgetItem* node) {
    ResumeNext([&] { setTicks(treeRole, node); });
}

void dlgPerm::treeRpt_NodeCheck(QTreeWidgetItem* node) {
    ResumeNext([&] { setTicks(treeRpt, node); });
}

// With lMode 0 the new entry is a user under the selected node, otherwise a group at the top
// level. A node must be selected in both cases.
void dlgPerm::ProcUserAdd(TreeView* tree, long lMode) {
    TrapVoid(WhoOf(this), "ProcUserAdd", [&] {
        TreeView::Node* node = tree->SelectedItem();
        if (!node) {
            MsgBox(QStringLiteral("请选定要增加的节点！"), vbExclamation);
            return;
        }
        if (!adminOrRefuse()) return;
        dlgAddUser add(parentWidget() ? parentWidget() : this);
        if (lMode == 0) add.Init(GetNodeID(node));
        else add.InitGroup();
        AccountSets::RunModal()(&add);
        // Any result but 1 leaves the tree untouched. On 1 the node is built from the id and name
        // the dialog reports, without reloading the tree.
        if (add.ModalResult != 1) return;
        TreeView::Node* added =
            tree->Add(lMode == 0 ? node : nullptr, QString::number(add.mlngUserID) + QLatin1Char('K'),
                      add.mstrUserName, 1, 2);
        // UserDel reads the depth from the tag, so a node added by hand needs one too: a user
        // added under a node of depth 1 gets 2.
        TreeView::SetNodeTag(added, QVariant::fromValue(qlonglong(permNodeDepth(node) + 1)));
    });
}

// Returns true only once the entry is deleted and its node removed. The refusals come first and
// the question last, so nobody confirms a deletion that is then turned down.
bool dlgPerm::UserDel(TreeView* treeIndex, clsDbAdo* db, const QString& strRelTblName, bool bAllow) {
    TreeView::Node* node = treeIndex ? treeIndex->SelectedItem() : nullptr;
    if (!node || !db) return false;
    // Top nodes and nodes that still have children are refused, which keeps the entries below them
    // from losing their parent.
    if (permNodeDepth(node) == 0 || node->childCount() > 0 || !bAllow) {
        MsgBox(QStringLiteral("不能删除管理员分组,请先删除该分组的用户!\r\r"), vbExclamation);
        return false;
    }
    // Copied now because it is still needed after the node has been removed from the tree.
    const long id = GetNodeID(node);
    const bool groups = treeIndex->Tag() == QLatin1String("Sys_PermGroup");
    // The owner of the administrator's own rights, whatever its name: deleting it locks him out.
    const bool ownRights = id == PermUserID || (!groups && id == UserID);
    if (node->text(0) == QLatin1String("Admin") || ownRights) {
        MsgBox(QStringLiteral("系统管理员不能删除!\r\r"), vbExclamation);
        return false;
    }
    if (!adminOrRefuse()) return false;
    if (MsgBox((groups ? QStringLiteral("确实要删除权限组：\r\r") : QStringLiteral("确实要删除用户：\r\r")) + node->text(0),
               vbQuestion | vbOKCancel) == vbCancel)
        return false;
    const bool deleted = groups ? DeletePermGroup(*db, id) : DeleteUser(*db, id);
    if (!deleted) {
        MsgBox(QStringLiteral("删除") + node->text(0) + QStringLiteral("失败！") +
                   DbFailureLogged(WhoOf(this), QStringLiteral("UserDel"), db->ErrText()),
               vbExclamation);
        return false;
    }
    treeIndex->Remove(node);
    // Moves the members of a deleted group to group 1 in the related table. The calls in this
    // dialog pass an empty name, which skips the statement.
    if (!strRelTblName.isEmpty())
        db->ExecSQL(QStringLiteral("Update ") + strRelTblName +
                        QStringLiteral(" set GroupID=1 where GroupID=") + QString::number(id),
                    600);
    // The grid still shows the deleted owner. Back to -1 and emptied, it cannot be saved for an id
    // that is gone.
    if (id == mlngCurUserID) {
        mlngCurUserID = -1;
        ClearPermGrid(grid());
    }
    return true;
}

// ---- commands ----

// The new owner is selected by the tree: the grid shows its rights at once, so that what is ticked next is
// saved for it.
void dlgPerm::addOwnerNode(long mode) {
    if (!adminOrRefuse()) return;
    TreeView::Node* before = treeUser->SelectedItem();
    IndexAdd(treeUser, gDbData.get(), mode);
    TreeView::Node* added = treeUser->SelectedItem();
    // An addition that was cancelled leaves the selection where it was, and the comparison then
    // avoids a needless reload.
    if (added && added != before) treeUser_NodeClick(added);
}

void dlgPerm::tbrTop_ButtonClick(const QString& key) {
    // Compared in lower case, as Button() also looks its keys up, so the capitals used when the
    // buttons were made do not matter.
    const QString k = key.toLower();
    TrapVoid(WhoOf(this), "tbrTop_ButtonClick", [&] {
        if (k == QLatin1String("addperm")) {
            // Permission groups are the tree's top level: a new one goes there.
            addOwnerNode(2);
        } else if (k == QLatin1String("delperm")) {
            // The groups are the tree's top level: the group deletion of other trees keeps that level.
            UserDel(treeUser, gDbData.get(), QString(), true);
        } else if (k == QLatin1String("adduser")) {
            ProcUserAdd(treeUser, 0);
        } else if (k == QLatin1String("editpwd")) {
            TreeView::Node* node = treeUser->SelectedItem();
            if (!node) {
                MsgBox(QStringLiteral("请选择用户 ！"), vbExclamation);
                return;
            }
            // Asked before the dialog opens, so someone without the right does not type a password
            // for nothing.
            if (!adminOrRefuse()) return;
            dlgPwd pwd(parentWidget() ? parentWidget() : this);
            pwd.Init(gDbData.get(), node->text(0), 1);
            AccountSets::RunModal()(&pwd);
        } else if (k == QLatin1String("deluser")) {
            UserDel(treeUser, gDbData.get(), QString(), true);
        } else if (k == QLatin1String("userset")) {
            if (UserSetOpener())
                UserSetOpener()(this);
            else
                notBuilt(QStringLiteral("用户设置"));
        } else if (k == QLatin1String("exit")) {
            close();
        }
    });
}

void dlgPerm::tblSel_ButtonClick(const QString& key) {
    const QString k = key.toLower();
    TrapVoid(WhoOf(this), "tblSel_ButtonClick", [&] {
        const bool bulk =
            k == QLatin1String("selall") || k == QLatin1String("unselall") || k == QLatin1String("unsel");
        // In group mode the grid is hidden and its rights are not in play, so the bulk commands
        // tick treeRpt alone and saving goes through saveShown.
        if (groupMode()) {
            if (bulk) {
                // Set by hand because the itemChanged handler, which would normally do it, is
                // silenced by ticking_ during the bulk change.
                dirty_ = true;
                ticking_ = true;
                SelectTree(treeRpt, k);
                ticking_ = false;
            } else if (k == QLatin1String("save")) {
                saveShown();
            } else if (k == QLatin1String("exit")) {
                close();
            }
            return;
        }
        if (bulk)
            SelectPerm(k);
        else if (k == QLatin1String("save"))
            SavePermission();
        else if (k == QLatin1String("exit"))
            close();
    });
    ticking_ = false;
}

void dlgPerm::chkUserPermGorup_Click() {
    const long value = chkUserPermGorup->isChecked() ? 1 : 0;
    if (!adminOrRefuse()) {
        // The box has already changed when the click arrives, so a refusal puts it back to the
        // value in force.
        chkUserPermGorup->setChecked(UsePermGroup != 0);
        return;
    }
    // Changes the setting alone. The owners already listed and their tag stay as loaded; Form_Load
    // uses the new value at the next opening.
    UsePermGroup = value;
}

// The ids are those ShowPopupMenu stores in its entries; an id without a case does nothing.
void dlgPerm::CmdBars_Execute(long id) {
    ResumeNext([&] {
        switch (id) {
        case 5:
            SelectPerm(QStringLiteral("selall"));
            break;
        case 6:
            SelectPerm(QStringLiteral("unselall"));
            break;
        case 7:
            SelectPerm(QStringLiteral("selrow"));
            break;
        case 8:
            SelectPerm(QStringLiteral("unselrow"));
            break;
        case 1035:
            // The same menu id serves both kinds of owner: with permission groups the tree adds
            // the node itself, with users dlgAddUser opens, for a group here and for a user under
            // 1036.
            if (UsePermGroup == 1) {
                addOwnerNode(2);
            } else {
                ProcUserAdd(treeUser, 1);
            }
            break;
        case 1036:
            if (UsePermGroup == 1) {
                addOwnerNode(1);
            } else {
                ProcUserAdd(treeUser, 0);
            }
            break;
        case 1037:
            // No administrator check here because UserDel makes its own. Renaming and moving go
            // straight to the general tree functions, so those cases ask first.
            UserDel(treeUser, gDbData.get(), QString(), true);
            break;
        case 1038:
            if (adminOrRefuse()) IndexReName(treeUser, gDbData.get(), QString());
            break;
        case 1041:
        case 1042:
            if (adminOrRefuse()) IndexMoveUpDown(treeUser, gDbData.get(), id == 1041 ? 0 : 1);
            break;
        default:
            break;
        }
    });
}

void dlgPerm::ShowPopupMenu(long iType) {
    TrapVoid(WhoOf(this), "ShowPopupMenu", [&] {
        QMenu menu(this);
        const auto add = [&](long id, const QString& caption) {
            menu.addAction(caption)->setData(qlonglong(id));
        };
        if (iType == 0) {
            add(1035, QStringLiteral("增加分组"));
            add(1036, UsePermGroup == 1 ? QStringLiteral("增加角色组") : QStringLiteral("增加用户"));
            add(1037, QStringLiteral("删除"));
            add(1038, QStringLiteral("重命名"));
            add(1041, QStringLiteral("上移"));
            add(1042, QStringLiteral("下移"));
        } else {
            add(5, QStringLiteral("全选"));
            add(6, QStringLiteral("全清"));
            add(7, QStringLiteral("选中选定行"));
            add(8, QStringLiteral("全清选定行"));
        }
        // exec returns null when the menu is dismissed, and then nothing runs. Otherwise the id
        // comes back from the entry's data, independent of the caption.
        if (QAction* chosen = menu.exec(QCursor::pos())) CmdBars_Execute(chosen->data().toLongLong());
    });
}

bool dlgPerm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        if (watched == treeUser->viewport()) {
            ShowPopupMenu(0);
            // Returning true consumes the press, so a right click does not move the selection: the
            // menu acts on the node or rows selected before, not on what lies under the pointer.
            return true;
        }
        if (watched == grdPage->viewport()) {
            ShowPopupMenu(1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- the permission grid ----

void dlgPerm::LoadPerm() {
    TrapVoid(WhoOf(this), "LoadPerm", [&] {
        // Without a selected owner or an open account set the grid is left as it is.
        if (!treeUser->SelectedItem() || !gDbData) return;
        long isTemp = 0;
        QString ownerName;
        const long owner = CurrentOwner(&isTemp, &ownerName);
        if (!permGroupOwners()) {
            // The rights shown belong to a template rather than to the selected user, and the
            // title names it. SavePermission refuses to save in this situation.
            if (owner != GetNodeID(treeUser->SelectedItem()))
                setWindowTitle(windowTitle() + QStringLiteral("-[") + ownerName + QStringLiteral("]"));
            if (isTemp == 1) setWindowTitle(windowTitle() + QStringLiteral("-(权限模板)"));
        }
        LoadPermRows(grid(), *gDbData, owner, RoleStrIndex, SoftID);
        LoadUserRptPerm();
        // Answering No in settleUnsaved leaves dirty_ set; it is this reload that discards those
        // ticks and ends the unsaved state.
        dirty_ = false;
    });
}

void dlgPerm::LoadUserRptPerm() {
    TrapVoid(WhoOf(this), "LoadUserRptPerm", [&] {
        if (!treeUser->SelectedItem() || !gDbData) return;
        const long owner = CurrentOwner();
        ticking_ = true;
        // Starts from no ticks, so an owner with neither a row nor a default list shows none
        // instead of the previous owner's.
        for (TreeView::Node* n : treeRpt->Nodes())
            treeRpt->SetChecked(n, false);
        // The reports of a module are stored as one row under a role number of their own, the
        // module number plus 100000: module 3 uses 100003.
        const QString rptRole = QString::number(SoftID + 100000);
        RecordsetPtr rs = gDbData->OpenRs(QStringLiteral("Select * From Sys_Permission Where UserID=") +
                                          QString::number(owner) + QStringLiteral(" And RoleID=") + rptRole +
                                          QStringLiteral(" "));
        // An owner with no report row has the module's default list, as the rights in force do.
        if (rs && rs->Eof())
            rs = gDbData->OpenRs(QStringLiteral("Select PermString From Sys_Roles Where Code=") +
                                 SqlQuote(rptRole));
        if (rs && !rs->Eof()) {
            // A row whose PermString is null means no reports at all and leaves every box clear.
            // Only a missing row falls back to the default list above.
            const QVariant v = rs->Fields(QStringLiteral("PermString"));
            const QString perm = v.isNull() ? QString() : CStr(v);
            // The bars on both sides make the match exact: in "|12|15|" report 12 is found, while
            // 2 is not, because "|2|" does not occur.
            for (TreeView::Node* n : treeRpt->Nodes())
                treeRpt->SetChecked(
                    n, perm.contains(QLatin1Char('|') + QString::number(GetNodeID(n)) + QLatin1Char('|')));
        }
        ticking_ = false;
    });
    ticking_ = false;
}

// Collects the ticked folders along with the reports, as both are nodes of the tree;
// SavePermission stores the result with the grid's rows.
QString dlgPerm::ReportList() const {
    QList<long> ids;
    for (TreeView::Node* n : treeRpt->Nodes())
        if (treeRpt->Checked(n)) ids << GetNodeID(n);
    return PermReportList(ids);
}

// Sets exactly the given ids, without spreading to children or folders, and does not mark the
// window as changed, since ticking_ silences the handler.
void dlgPerm::SetReportTicks(const QList<long>& ids) {
    ticking_ = true;
    for (TreeView::Node* n : treeRpt->Nodes())
        treeRpt->SetChecked(n, ids.contains(GetNodeID(n)));
    ticking_ = false;
}

void dlgPerm::SelectPerm(const QString& sSelType) {
    TrapVoid(WhoOf(this), "SelectPerm", [&] {
        // False means the command needs selected rows and there are none; the report ticks are
        // then left alone too.
        if (!SelectPermCells(grid(), sSelType, confirmAdminTick())) {
            MsgBox(QStringLiteral("请选定行！"), vbExclamation);
            return;
        }
        // ticking_ hides the changes below from the handler that normally sets this, so the bulk
        // command marks the window as changed itself.
        dirty_ = true;
        ticking_ = true;
        SelectTree(treeRpt, sSelType);
        ticking_ = false;
    });
    ticking_ = false;
}

bool dlgPerm::SavePermission() {
    LastMessage.clear();
    // Each message is kept in LastMessage as well as shown, so a caller can read why a save ended
    // as it did.
    const auto say = [&](const QString& text, int icon) {
        LastMessage = text;
        MsgBox(text, icon);
    };
    TreeView::Node* node = treeUser->SelectedItem();
    if (!node) {
        say(QStringLiteral("请选定要保存的用户！"), vbExclamation);
        return false;
    }
    // Tested directly instead of through adminOrRefuse, which would show the same text without
    // recording it in LastMessage.
    if (!IsAdministrator()) {
        say(OperDeniedText(), vbExclamation);
        return false;
    }
    if (!gDbData) return false;
    if (mlngCurUserID != GetNodeID(node)) {
        // The grid holds another owner's rights (or none): saving them under the selected node would be wrong.
        say(QStringLiteral("权限表中不是[") + node->text(0) + QStringLiteral("]的权限，请先单击[") + node->text(0) +
                QStringLiteral("]，设置后再保存！"),
            vbExclamation);
        return false;
    }
    QString ownerName;
    const long owner = CurrentOwner(nullptr, &ownerName);
    // Saving here would write to the template and so change every user who takes rights from it.
    // The user is told to open the template itself.
    if (!permGroupOwners() && owner != GetNodeID(node)) {
        setWindowTitle(windowTitle() + QStringLiteral("-[") + ownerName + QStringLiteral("]"));
        say(QStringLiteral("用户[") + node->text(0) + QStringLiteral("]是取了权限模板[") + ownerName +
                QStringLiteral("]的权限设置，请对[") + ownerName +
                QStringLiteral("]进行权限设置，会自动更改该用户的权限！") + QStringLiteral("\r") +
                QStringLiteral("您也可以去右键选择权限模板选择空模板，不启用权限模板,为该用户单独设置权限！"),
            vbExclamation);
        return false;
    }
    // Grid rows and report list are handed over in one call, for the owner resolved above. On
    // failure dirty_ stays set, so closing or changing nodes still asks.
    const PermSaveResult r = SavePermRows(*gDbData, grid(), owner, ReportList(), SoftID);
    if (!r.ok) {
        WriteErrLog(WhoOf(this), QStringLiteral("SavePermission"), QString(), r.message);
        say(r.message, vbExclamation);
        return false;
    }
    say(QStringLiteral("已经成功保存！"), vbInformation);
    dirty_ = false;
    // Run only after a successful save, when the stored rights have changed.
    InitUserPerm();
    return true;
}

bool dlgPerm::saveShown() {
    // SavePermission checks for the administrator itself; the group branch has no such check
    // inside and must ask first.
    if (!groupMode()) return SavePermission();
    if (!adminOrRefuse()) return false;
    SaveUserGroupPerm(treeUser, treeRpt, mlngGroupPermMsgID, mlngCurUserID);
    dirty_ = false;
    return true;
}

// True lets the click go ahead, false keeps the previous node current. A null previous node means
// nothing was loaded that could be lost.
bool dlgPerm::settleUnsaved(TreeView* tree, QTreeWidgetItem* previous, QTreeWidgetItem* clicked) {
    if (!dirty_ || !previous) return true;
    const int answer = MsgBox(kUnsavedQuestion, vbYesNoCancel | vbQuestion);
    // dirty_ stays set here; the caller's reload replaces the ticks and clears it.
    if (answer == vbNo) return true;
    // The save and a cancel both belong to what is shown: the owner or function shown till now.
    tree->SetSelected(previous);
    // On Cancel or a failed save the selection stays on the previous node, in step with the rights
    // still on screen.
    if (answer != vbYes || !saveShown()) return false;
    // The save needed the old node selected; now the selection returns to the one the user
    // clicked, which the caller goes on to load.
    tree->SetSelected(clicked);
    return true;
}

void ShowPerm(QWidget* owner, const QString& groupTable) {
    dlgPerm dlg(owner);
    // Must precede the run, because showing the dialog loads it for the mode set by then. An empty
    // name gives the ordinary function and report rights.
    if (!groupTable.isEmpty()) dlg.SetGroupSet(groupTable);
    AccountSets::RunModal()(&dlg);
}
