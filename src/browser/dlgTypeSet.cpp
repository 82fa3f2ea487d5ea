/*
 * Maintains the entries of category lists: a tree of lists on the left, and on the right the
 * chosen list's entries as an editable grid or a second tree, as display_ says. Init or InitEx
 * must run before the dialog is shown, because the first show triggers Form_Load, which fills the
 * left tree and opens the starting node. treeNavigate_NodeClick then settles listKey_, table_,
 * gridType_ and display_, which the editing methods read. Toolbar and popup commands pass through
 * tbrTop_ButtonClick, WinCmdMsg and ProcType, while cell edits are written as they are finished.
 * ChooseTypeEntry runs the same dialog as a picker.
 */
#include "browser/dlgTypeSet.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "accounts/dlgPerm.h"
#include "app/AppGlobals.h"
#include "app/StartLists.h"
#include "app/StartupWindows.h"
#include "app/SystemSetup.h"
#include "grid/dlgGridSet.h"
#include "grid/mdlColor.h"
#include "grid/mdlGridEx.h"
#include "input/SizerPanel.h"
#include "input/mdlControl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/WriteRights.h"
#include "services/mdlSystem.h"
#include "settings/FormLanguage.h"
#include "settings/FormPos.h"
#include "settings/mdlReg.h"
#include "shell/CategoryWindow.h"
#include "io/mdlIO.h"
#include "platform/ui/NotBuilt.h"
#include "trees/TypeList.h"
#include "trees/dlgInputDB.h"
#include "trees/mdlIndex.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"

namespace {

// One toolbar button. The key becomes the action's object name, by which arrangeToolbar and
// tbrTop_ButtonClick find it; an empty tip leaves the tooltip Qt makes from the caption.
struct TypeSetButton {
    const char* key;
    const char* caption;
    const char* tip;
};

// Column keys and table names are compared without regard to case, so a differently written
// database name still matches.
bool typeSetSame(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

} // namespace

// Handed out by reference: assigning to RunModal() replaces the modal loop for the dialogs run
// through it here, with exec() as the default.
std::function<int(QDialog*)>& dlgTypeSet::RunModal() {
    static std::function<int(QDialog*)> run = [](QDialog* d) { return d->exec(); };
    return run;
}

// The hook that IndexAddDlg calls for lists with an entry layout. Until another function is
// assigned it shows a notice and returns 0, which the caller takes as nothing added.
dlgTypeSet::EntryAdder& dlgTypeSet::AddEntry() {
    static EntryAdder add = [](long, long, TreeView*, RecordsetPtr, QString*, QString*) -> long {
        ShowNotBuilt(QStringLiteral("增加"));
        return 0;
    };
    return add;
}

// Sets up controls and connections without touching the database; data waits for the first show,
// when Init has supplied the list and the connection.
dlgTypeSet::dlgTypeSet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgTypeSet"));
    UnloadOnFinish(this, [this] { Form_Unload(); });
    setWindowTitle(QStringLiteral("类别维护"));
    resize(TwipsToPixels(8892), TwipsToPixels(6372));
    buildControls();
}

dlgTypeSet::~dlgTypeSet() = default;

void dlgTypeSet::buildControls() {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    tbrTop = new QToolBar(this);
    tbrTop->setObjectName(QStringLiteral("tbrTop"));
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The order here is the order on the toolbar. A new key also needs a branch in
    // tbrTop_ButtonClick, and one in arrangeToolbar if it depends on the display.
    static const TypeSetButton buttons[] = {
        {"Add", "增加", ""},    {"Edit", "修改", ""},   {"Delete", "删除", ""}, {"Import", "导入", ""},
        {"Export", "导出", "导出到Excel"}, {"Top", "顶部", ""}, {"Left", "向左", ""}, {"Right", "向右", ""},
        {"Up", "向上", ""},     {"Down", "向下", ""},   {"Bottom", "底部", ""}, {"OK", "确定", ""},
        {"Select", "选择", ""}, {"Exit", "退出", ""}};
    for (const TypeSetButton& b : buttons) {
        QAction* a = tbrTop->addAction(QString::fromUtf8(b.caption));
        a->setObjectName(QString::fromLatin1(b.key));
        if (*b.tip) a->setToolTip(QString::fromUtf8(b.tip));
    }
    auto* addMenu = new QMenu(this);
    addMenu->setObjectName(QStringLiteral("tbrTopAddMenu"));
    addMenu->addAction(QStringLiteral("增加下级"))->setObjectName(QStringLiteral("AddChild"));
    for (QAction* a : tbrTop->actions())
        if (a->objectName() == QLatin1String("Add")) a->setMenu(addMenu);
    connect(addMenu, &QMenu::triggered, this, [this](QAction* item) { tbrTop_ButtonClick(item->objectName()); });
    connect(tbrTop, &QToolBar::actionTriggered, this, [this](QAction* a) {
        // A tool button passes its menu's actions on to the toolbar's signal. 增加下级 already arrives
        // through addMenu, so without the contains test it would run twice.
        if (!a->objectName().isEmpty() && tbrTop->actions().contains(a)) tbrTop_ButtonClick(a->objectName());
    });
    box->addWidget(tbrTop);

    elcMain = new QSplitter(Qt::Horizontal, this);
    elcMain->setObjectName(QStringLiteral("elcMain"));
    treeNavigate = new TreeView(elcMain);
    treeNavigate->setObjectName(QStringLiteral("treeNavigate"));
    // Grid and right tree share one pane, one visible at a time. treeNavigate_NodeClick reaches
    // this stack as the parent widget of grdPage, so the grid must stay its direct child.
    auto* right = new QStackedWidget(elcMain);
    grdPage = new GridView(right);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    treeRight = new TreeView(right);
    treeRight->setObjectName(QStringLiteral("treeRight"));
    right->addWidget(grdPage);
    right->addWidget(treeRight);
    elcMain->addWidget(treeNavigate);
    elcMain->addWidget(right);
    elcMain->setStretchFactor(1, 1);
    elcMain->setSizes({TwipsToPixels(2532), TwipsToPixels(6360)});
    box->addWidget(elcMain, 1);

    connect(treeNavigate, &TreeView::NodeClick, this, &dlgTypeSet::treeNavigate_NodeClick);
    connect(treeNavigate, &TreeView::Expand, this, &dlgTypeSet::treeNavigate_Expand);
    connect(treeRight, &TreeView::Expand, this, &dlgTypeSet::treeRight_Expand);
    connect(treeRight, &TreeView::DblClick, this, [this] { treeRight_DblClick(); });
    GridModel* g = grid();
    g->SetEditable(gedKbdMouse);
    // Last gate before a cell opens. IsSys is refused even to users who may edit; the colour
    // columns get their "..." entry here, and the choice itself is made in
    // grdPage_CellButtonClick.
    connect(g, &GridModel::BeforeEdit, this, [this](int, int col, bool& cancel) {
        const QString key = grid()->ColKey(col);
        if (readOnly_ || grid()->Editable() == gedNone || typeSetSame(key, "IsSys")) cancel = true;
        else if (typeSetSame(key, "ForeColor") || typeSetSame(key, "BackColor")) grid()->SetColComboList(col, QStringLiteral("..."));
    });
    connect(g, &GridModel::ValidateEdit, this, &dlgTypeSet::grdPage_ValidateEdit);
    connect(g, &GridModel::AfterEdit, this, &dlgTypeSet::grdPage_AfterEdit);
    connect(g, &GridModel::CellButtonClick, this, &dlgTypeSet::grdPage_CellButtonClick);
    // Notes a resize by the user, so that changing lists saves the widths when there is something
    // to save.
    connect(grdPage, &GridView::AfterUserResize, this, [this] { widthsChanged_ = true; });
    // The kind numbers must agree with the branches of ShowPopupMenu: 0 for the grid, 2 for the
    // left tree, 3 for the right one.
    const auto menuOn = [this](QWidget* w, long kind) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [this, kind] { ShowPopupMenu(kind); });
    };
    menuOn(grdPage, 0);
    menuOn(treeNavigate, 2);
    menuOn(treeRight, 3);
}

GridModel* dlgTypeSet::grid() const { return grdPage->grid(); }

// Worked out from listKey_ at each call, so it follows the selected node with no second field to
// keep in step.
long dlgTypeSet::ListID() const { return GetNodeKeyID(listKey_); }

// An empty key falls back to the one Form_Unload stored, so the dialog reopens on the list it was
// left on. strTableName is kept twice: table_ changes with the selected list, initTable_ stays as
// the value readListDef starts from. db is kept for later use and must outlive the dialog.
void dlgTypeSet::Init(const QString& strKey, clsDbAdo* db, const QString& strTableName, bool bShowNav) {
    listKey_ = strKey.isEmpty() ? CStr(GetRegSetting(QStringLiteral("ObjID"), QString())) : strKey;
    showNav_ = bShowNav;
    table_ = initTable_ = strTableName;
    navTable_ = QStringLiteral("Pub_TypeList");
    mDbAdo = db;
    typeListMode_ = false;
    // 2 means nothing chosen. It stands until chooseDone sets 1, so closing the window in another
    // way reads as a cancel.
    ModalResult = 2;
}

// Turns on check boxes in the left tree. strNavIndex holds the nodes ticked at opening; after 确定
// the same member holds the ticks the user left.
void dlgTypeSet::SetParm(bool bShowCheck, const QString& strNavIndex) {
    checkMode_ = bShowCheck;
    mstrNavIndex = strNavIndex;
    ModalResult = 2;
}

// Takes table, navigation table and grid type from a TypeList row instead of from the caller. When
// the row is missing it returns before changing these settings. typeListMode_ later keeps
// treeNavigate_NodeClick from reading a definition per node, which is why the grid is laid out
// here already.
void dlgTypeSet::InitEx(long lTypeID, const QString& strCu) {
    mDbAdo = gDbSys.get();
    const RecordsetPtr rs =
        mDbAdo ? mDbAdo->OpenRs(QStringLiteral("Select * From TypeList Where ID= ") + QString::number(lTypeID)) : nullptr;
    if (!rs || rs->Eof()) return;
    listCode_ = CStr(rs->Fields(QStringLiteral("Code")));
    listName_ = CStr(rs->Fields(QStringLiteral("Name")));
    table_ = initTable_ = CStr(rs->Fields(QStringLiteral("TableName")));
    navTable_ = CStr(rs->Fields(QStringLiteral("TableGroup")));
    gridType_ = CLng(Val(CStr(rs->Fields(QStringLiteral("GridType")))));
    showNav_ = true;
    typeListMode_ = true;
    // For this type strCu becomes the starting node, and rptFilter_ makes Form_Load fill the left
    // tree by RptStrIndex instead of StrIndex.
    if (lTypeID == 28) {
        rptFilter_ = true;
        listKey_ = strCu;
    }
    InitGridByType(grid(), gridType_, true);
    ModalResult = 2;
}

// Puts the dialog into picking mode: the 选择 button and menu item appear, and a double click on a
// leaf of the right tree chooses it.
void dlgTypeSet::SetParentInfo(QWidget* frmParent, ControlItem* contItem) {
    chooser_ = true;
    parentForm_ = frmParent;
    contItem_ = contItem;
}

void dlgTypeSet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A refused load closes the dialog again. The close is queued so that the show event can
    // finish first.
    if (!loaded_ && !Form_Load()) {
        ModalResult = 2;
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
    }
}

void dlgTypeSet::setButtonVisible(const QString& key, bool on) {
    for (QAction* a : tbrTop->actions())
        if (a->objectName() == key) a->setVisible(on);
}

bool dlgTypeSet::Form_Load() {
    // Set before the permission checks, so a refused load is not tried again by a second show
    // event.
    loaded_ = true;
    // The Check calls return true when the right is missing. The second test applies just when a
    // message ID was set, as 0 stands for none.
    if (CheckOperPerm(1182, 1)) return false;
    if (mlngMsgID >= 1 && CheckOperPerm(mlngMsgID, 1)) return false;
    // Entries are everyone's: without the right to change them the cells stay shut.
    if (IsWriteDenied(mlngMsgID, 3)) grid()->SetEditable(gedNone);
    TrapVoid(WhoOf(this), "Form_Load", [&] {
        showCode_ = CLng(Val(CStr(GetRegSetting(objectName() + QStringLiteral("ShowCode"), 1))));
        // Guarded on its own: a failure in restoring the window position does not keep the lists
        // from loading.
        ResumeNext([&] { LoadFormPosEx(this, objectName() + listKey_); });
        ResumeNext([&] {
            InitToolBar(tbrTop);
            ApplyFormLanguage(this, objectName(), windowTitle());
        });
        readDisplay();
        treeNavigate->SetTreeIcons(true);
        treeNavigate->SetTag(navTable_);
        // The set of lists offered on the left; without the navigation pane nothing is filtered,
        // since the caller has named the list.
        const QString ids = rptFilter_ ? RptStrIndex : (showNav_ ? StrIndex : QString());
        LoadIndex(treeNavigate, mDbAdo, nullptr, 0, false, ids, QString());
        if (showNav_) ExpandNode(treeNavigate);
        QTreeWidgetItem* found = nullptr;
        // Keys are compared without regard to case. The loop does not stop at a match, so with
        // duplicate keys the last node wins.
        for (QTreeWidgetItem* n : treeNavigate->Nodes())
            if (!listKey_.isEmpty() && TreeView::Key(n).compare(listKey_, Qt::CaseInsensitive) == 0) found = n;
        // With the pane hidden, a list absent from the tree still needs a node, because its
        // entries are loaded through a node click. readListDef must come first: it supplies the
        // listName_ used as the caption.
        if (!found && !showNav_ && !listKey_.isEmpty()) {
            readListDef();
            found = treeNavigate->Add(nullptr, listKey_, listName_, 1);
        }
        if (found) {
            treeNavigate->SetSelected(found);
            // Called directly to fill the right pane; what follows does not depend on the
            // selection having raised a signal.
            treeNavigate_NodeClick(found);
        }
        // Ticks can only be set on nodes that exist, so this waits until the tree is filled.
        if (checkMode_) {
            treeNavigate->SetCheckBoxes(true);
            SetSelectNodeIndex(treeNavigate, mstrNavIndex);
        }
        // The two widths add up to the constructor's 8892 twips either way: 2532 + 6360 with the
        // pane, 1 + 8891 without it, which squeezes the left tree out of sight.
        elcMain->setSizes(showNav_ ? QList<int>{TwipsToPixels(2532), TwipsToPixels(6360)}
                                   : QList<int>{TwipsToPixels(1), TwipsToPixels(8891)});
    });
    // The list pane keeps the width it was left with for the list.
    if (showNav_) ResumeNext([&] {
        // Comes after the default sizes, so that a width saved by Form_Unload under the same row
        // name can replace them.
        SplitterPanel main(elcMain);
        long state = 1;
        RegLoadSaveElasticPos(paneRowName(), main, 5, 0, state);
    });
    // Placed outside the trapped block, so the buttons fit the modes even when loading stopped
    // halfway.
    arrangeToolbar();
    return true;
}

// Clearing loaded_ makes this run once per load, and not at all for a dialog that was never shown.
// The saves are guarded one by one, so a failure in one leaves the others to run.
void dlgTypeSet::Form_Unload() {
    if (!loaded_) return;
    loaded_ = false;
    ResumeNext([&] { SaveFormPosEx(this, objectName() + listKey_); });
    // The value Init reads back when it is given an empty key.
    ResumeNext([&] { SaveRegSetting(QStringLiteral("ObjID"), QVariant(listKey_)); });
    ResumeNext([&] { SaveRegSetting(objectName() + QStringLiteral("ShowCode"), qlonglong(showCode_)); });
    if (!showNav_) ResumeNext([&] { SaveGridColWidth(grid(), gridType_); });
    if (showNav_) ResumeNext([&] {
        SplitterPanel main(elcMain);
        RegSaveElasticPos(paneRowName(), main, 5, 0, 1);
    });
    ResumeNext([&] { InitYHType(); });
}

// Saved under the list it was left on, the list the next opening without a key returns to.
QString dlgTypeSet::paneRowName() const { return objectName() + QStringLiteral("elcMain") + listKey_; }

void dlgTypeSet::readDisplay() {
    // A negative answer leaves the display as it was; 1 means the tree and other values mean the
    // grid.
    const long display = ReadTypeListDisplay(mDbAdo, ListID());
    if (display < 0) return;
    display_ = display == 1 ? 1 : 0;
    arrangeToolbar();
    // The nodes still there may belong to the list shown before.
    if (display_ == 1) treeRight->ClearNodes();
}

// Works the buttons out afresh from display_, readOnly_, checkMode_ and chooser_, so it can be
// called any number of times. Up, Down and Exit are not touched, as both displays use them.
void dlgTypeSet::arrangeToolbar() {
    const bool tree = display_ == 1;
    // In a grid the cell itself is edited, so 修改 has work to do just for the tree.
    setButtonVisible(QStringLiteral("Edit"), tree && !readOnly_);
    setButtonVisible(QStringLiteral("Add"), !readOnly_);
    setButtonVisible(QStringLiteral("Delete"), !readOnly_);
    for (const char* key : {"Import", "Export", "Top", "Bottom"}) setButtonVisible(QString::fromLatin1(key), !tree);
    for (const char* key : {"Left", "Right"}) setButtonVisible(QString::fromLatin1(key), tree);
    setButtonVisible(QStringLiteral("OK"), checkMode_);
    setButtonVisible(QStringLiteral("Select"), chooser_);
    // 增加下级 is the tree's: in a grid 增加 is a plain button.
    auto* addMenu = findChild<QMenu*>(QStringLiteral("tbrTopAddMenu"));
    for (QAction* a : tbrTop->actions())
        if (a->objectName() == QLatin1String("Add")) {
            // Taking the menu off the action does not delete it: the dialog is its parent, and
            // findChild gets it back when a tree is shown again.
            a->setMenu(tree ? addMenu : nullptr);
            // With MenuButtonPopup the button's face adds a sibling and its arrow opens the menu.
            // The cast also copes with an action that has no widget.
            if (auto* b = qobject_cast<QToolButton*>(tbrTop->widgetForAction(a)))
                b->setPopupMode(tree ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
        }
}

bool dlgTypeSet::readListDef() {
    // Starts from initTable_ rather than table_, which may still name the table of the list
    // selected before.
    const TypeListDef def = ReadTypeListDef(gDbData.get(), ListID(), initTable_);
    if (def.Found) {
        listCode_ = def.Code;
        listName_ = def.Name;
    }
    // A grid type already known survives a missing definition: 12 stays 12, while 0 takes the type
    // that came back with it.
    gridType_ = def.Found || gridType_ == 0 ? def.GridType : gridType_;
    table_ = def.Table;
    InitGridByType(grid(), gridType_, true);
    return def.Found;
}

// Must run again after each load: combo lists belong to the columns, but the colour swatches are
// set cell by cell on rows that the load replaces.
void dlgTypeSet::gridColumns() {
    GridModel* g = grid();
    for (int c = 0; c < g->Cols(); ++c) {
        const QString key = g->ColKey(c);
        // An entry pairs the stored number with the text to show, so a stored -1 in InOutType
        // reads 出库类.
        if (typeSetSame(key, "ChangeType")) g->SetColComboList(c, QStringLiteral("|#0;借入借出|#1;还入还出"));
        else if (typeSetSame(key, "InOutType")) g->SetColComboList(c, QStringLiteral("|#1;入库类|#-1;出库类"));
        else if (typeSetSame(key, "FileName")) g->SetColComboList(c, QStringLiteral("..."));
    }
    InitGridComboList(g, gridType_, false);
    const int back = g->ColIndex(QStringLiteral("BackColor"));
    if (back < 0) return;
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        const quint32 color = quint32(CLng(Val(g->TextMatrix(r, back))));
        if (color == 0) continue; // no colour, not black
        // Text and background get the same colour, which hides the number and leaves the cell as a
        // plain swatch.
        g->SetCellForeColor(r, back, r, back, color);
        g->SetCellBackColor(r, back, r, back, color);
    }
}

void dlgTypeSet::treeNavigate_NodeClick(QTreeWidgetItem* node) {
    if (!node) return;
    TrapVoid(WhoOf(this), "treeNavigate_NodeClick", [&] {
        // First of all, because ListID and with it readDisplay and both queries depend on this
        // key.
        listKey_ = TreeView::Key(node);
        readDisplay();
        const long id = ListID();
        QString sql;
        GridModel* g = grid();
        if (typeListMode_) {
            setWindowTitle(listName_ + QLatin1Char('[') + node->text(0) + QLatin1Char(']'));
            sql = TypeListSql(table_, id, true);
        } else {
            g->SetRows(g->FixedRows());
            // The widths on screen belong to the old list, so they are saved before readListDef
            // below replaces gridType_; later they would land under the wrong type.
            if (widthsChanged_) {
                SaveGridColWidth(g, gridType_);
                widthsChanged_ = false;
            }
            // More than a title: the call also sets table_ and gridType_ and lays out the grid, so
            // the query has to be built after it.
            setWindowTitle(readListDef() ? listName_ : node->text(0));
            sql = TypeListSql(table_, id, false);
        }
        auto* stack = qobject_cast<QStackedWidget*>(grdPage->parentWidget());
        if (display_ == 1) {
            if (stack) stack->setCurrentWidget(treeRight);
            treeRight->SetTreeIcons(true);
            treeRight->SetTag(table_);
            treeRight->ClearNodes();
            // Pub_TypeDetail holds the entries of many lists, told apart by objid, so the tree is
            // limited to this one. Other tables are loaded without a filter.
            const bool detail = typeSetSame(table_, "Pub_TypeDetail");
            LoadIndex(treeRight, mDbAdo, nullptr, 0, false, QString(),
                      detail ? QStringLiteral("objid=") + QString::number(id) : QString());
        } else {
            if (stack) stack->setCurrentWidget(grdPage);
            LoadGridBySQL(g, mDbAdo, sql);
            gridColumns();
        }
    }, QStringLiteral("ndParent"));
}

void dlgTypeSet::treeNavigate_Expand(QTreeWidgetItem* node) {
    // Fills the opened node. A change of showCode_ reaches the tree here, since the menu command
    // merely flips the value.
    LoadIndex(treeNavigate, mDbAdo, node, 0, showCode_ == 1, QString(), QString());
}

void dlgTypeSet::treeRight_Expand(QTreeWidgetItem* node) {
    LoadIndex(treeRight, mDbAdo, node, 0, false, QString(), QString());
}

void dlgTypeSet::treeRight_DblClick() {
    QTreeWidgetItem* node = treeRight->SelectedItem();
    // A node with children is a group: a double click on it chooses nothing.
    if (chooser_ && node && node->childCount() == 0) chooseDone();
}

void dlgTypeSet::chooseDone() {
    // Set before done(), which ends the modal loop and returns to a caller that reads ModalResult.
    ModalResult = 1;
    done(Accepted);
}

// Branches by stages: closing keys work in both displays, then the tree takes its commands and
// returns, and what is left belongs to the grid. Keys are lowered once, so the comparisons must
// use lower case.
void dlgTypeSet::tbrTop_ButtonClick(const QString& key) {
    TrapVoid(WhoOf(this), "tbrTop_ButtonClick", [&] {
        const QString k = key.toLower();
        if (k == QLatin1String("ok")) {
            // The ticks are read while the tree is still there; the result replaces the ticks
            // given to SetParm.
            mstrNavIndex = GetSelectNodeIndex(treeNavigate);
            chooseDone();
            return;
        }
        if (k == QLatin1String("select")) {
            chooseDone();
            return;
        }
        if (k == QLatin1String("exit")) {
            if (display_ == 0) InitSysParms();
            close();
            return;
        }
        if (display_ == 1) {
            // Left and right call IndexMove directly, so the right is asked here; the other keys
            // get their check inside WinCmdMsg.
            if ((k == QLatin1String("left") || k == QLatin1String("right")) && CheckWritePerm(mlngMsgID, 3)) return;
            if (k == QLatin1String("add")) WinCmdMsg(9);
            else if (k == QLatin1String("addchild")) WinCmdMsg(10);
            else if (k == QLatin1String("edit")) WinCmdMsg(13);
            else if (k == QLatin1String("delete")) WinCmdMsg(14);
            else if (k == QLatin1String("up")) WinCmdMsg(11);
            else if (k == QLatin1String("down")) WinCmdMsg(12);
            else if (k == QLatin1String("left")) IndexMove(treeRight, mDbAdo, 1);
            else if (k == QLatin1String("right")) IndexMove(treeRight, mDbAdo, -1);
            // Keeps keys such as up and down, which mean something in a grid as well, from moving
            // grid rows too.
            return;
        }
        if (k == QLatin1String("add")) {
            ProcType(2);
        } else if (k == QLatin1String("delete")) {
            ProcType(4);
        } else if (const int move = ProcGridMoveType(k); move != 0) {
            // The order of the entries is written at once.
            if (readOnly_ || CheckWritePerm(mlngMsgID, 3)) return;
            ProcGridMove(grid(), move, true, mDbAdo, table_);
        } else if (k == QLatin1String("import")) {
            // Entries are added: the dialog's add right first, as ProcType(2) asks.
            if (readOnly_ || CheckWritePerm(mlngMsgID, 2)) return;
            ProcImportProp(this, ListID(), gridType_, navTable_, table_, grid(), QStringLiteral("导入"));
        } else if (k == QLatin1String("export")) {
            // Exporting changes nothing, so it asks for the output right instead of a write right.
            if (CheckOutputPerm(mlngMsgID)) return;
            ProcExport(this, grid(), windowTitle());
        }
    });
}

// oper is both the action and the right that is asked for: 2 adds, 4 deletes.
void dlgTypeSet::ProcType(long oper) {
    TrapVoid(WhoOf(this), "ProcType", [&] {
        if (readOnly_ && oper != 3) return;
        if (CheckWritePerm(mlngMsgID, oper)) return;
        if (oper == 2) {
            // A blank line to fill in: the entry is written when its first cell is finished (grdPage_ValidateEdit).
            GridModel* g = grid();
            const int idCol = g->ColIndex(QStringLiteral("ID"));
            int row = -1;
            // A line whose ID is still 0 was added earlier and not finished. It is used again, so
            // repeated clicks on 增加 do not pile up blank lines.
            for (int r = g->FixedRows(); r < g->Rows() && idCol >= 0; ++r)
                if (CLng(Val(g->TextMatrix(r, idCol))) == 0) row = r;
            if (row < 0) {
                row = g->AddItem();
                g->SetTextMatrix(row, 0, QString::number(row));
            }
            int col = g->ColIndex(QStringLiteral("Code"));
            // The cursor goes to Code when that column is visible, otherwise to Name, otherwise to
            // column 1. With a single column, min(1, 0) gives column 0.
            if (col < 0 || g->ColHidden(col)) col = g->ColIndex(QStringLiteral("Name"));
            if (col < 0) col = std::min(1, g->Cols() - 1);
            g->MoveTo(row, col);
            g->ShowCell(row, col);
            grdPage->setFocus();
            g->EditCell();
        } else if (oper == 4) {
            // Asked before anything is removed; true means the user has been told why and the
            // delete is dropped.
            if (IsNotCanDel(grid(), ListID())) return;
            GridDelFromDB(grid(), mDbAdo, table_, false, false, gridType_);
        }
    });
}

// True blocks the delete. The test concerns list 86 alone, whose entries can have assets in their
// keeping; other lists, or a current row above the data, give false and leave the decision to the
// delete itself.
bool dlgTypeSet::IsNotCanDel(GridModel* g, long lCurTypeID) {
    if (lCurTypeID != 86 || !g || g->Row() < g->FixedRows()) return false;
    // Every row about to go is tested, not only the current one.
    const QString name = CustodianInUse(gDbData.get(), g);
    if (name.isEmpty()) return false;
    MsgBox(QStringLiteral("保管员【") + name +
               QStringLiteral("】还有在保管的资产，请先把该保管员名下的资产转移给别人保管，再删除该保管员"),
           vbExclamation);
    return true;
}

// Writes the edited cell to the table before the grid takes it over. The cancel flag is not used:
// a refusal puts the old text back into the editor, so the edit ends normally with nothing
// changed.
void dlgTypeSet::grdPage_ValidateEdit(int row, int col, bool&) {
    TrapVoid(WhoOf(this), "grdPage_ValidateEdit", [&] {
        GridModel* g = grid();
        QString text = g->EditText();
        const QString old = g->TextMatrix(row, col);
        if (table_.isEmpty() || text == old) return;
        if (readOnly_ || CheckWritePerm(mlngMsgID, 3)) {
            g->SetEditText(old);
            return;
        }
        // True when the entries are one list within a shared table, so codes are compared and
        // entries added under ListID.
        const bool inList = typeSetSame(table_, "Pub_TypeDetail") || typeListMode_;
        const int idCol = g->ColIndex(QStringLiteral("ID"));
        // Three cases follow from this: an empty ID cell gives 0, the unsaved line; 15 is a stored
        // entry; -1 means the grid has no ID column, and the edit goes the way of a stored entry.
        const long id = idCol < 0 ? -1 : CLng(Val(g->TextMatrix(row, idCol)));
        // Runs before the branch for new lines, so a code typed into a blank line is tested at
        // once, not when its name arrives.
        if (typeSetSame(g->ColKey(col), "Code") && TypeCodeTaken(mDbAdo, table_, ListID(), inList, text, id)) {
            g->SetEditText(old);
            MsgBox(QStringLiteral("编码[") + Trim(text) + QStringLiteral("]已经存在，请重新输入！"), vbExclamation);
            return;
        }
        QString why;
        if (id == 0) {
            // The blank line of 增加 is written with its name, nothing for an empty one: an entry stored from its
            // code alone stayed behind without a name. Cells finished before the name wait in the line.
            if (Trim(text).isEmpty()) return;
            const int nameCol = g->ColIndex(QStringLiteral("Name"));
            // Example: A1 typed as the code of a new line returns here and stays in its cell. When
            // the name follows, the entry is added and the loop below writes A1.
            if (nameCol >= 0 && col != nameCol) return;
            if (AddTypeEntry(mDbAdo, table_, ListID(), inList, g, row, col, text, gridType_, &why)) {
                g->SetEditText(text);
                // Stores the cells that were waiting, now that the entry exists. Column 0 holds
                // the row number and is passed over.
                for (int c = 1; c < g->Cols(); ++c) {
                    const QString key = g->ColKey(c);
                    QString waiting = g->TextMatrix(row, c);
                    if (c == col || key.isEmpty() || typeSetSame(key, "ID") || typeSetSame(key, "OrderNo") ||
                        Trim(waiting).isEmpty())
                        continue;
                    // Emptied before the write and filled again after success, so a refused value
                    // leaves the cell as empty as the stored field.
                    g->SetTextMatrix(row, c, QString());
                    if (!WriteTypeCell(mDbAdo, table_, g, row, c, waiting, gridType_, &why)) {
                        MsgBox(QStringLiteral("保存失败：") + why, vbExclamation);
                        break;
                    }
                    g->SetTextMatrix(row, c, waiting);
                }
                return;
            }
            g->SetEditText(old);
            MsgBox(QStringLiteral("保存失败：") + why, vbExclamation);
            return;
        }
        if (WriteTypeCell(mDbAdo, table_, g, row, col, text, gridType_, &why)) {
            g->SetEditText(text);
            return;
        }
        // The table keeps the old value: so does the cell.
        g->SetEditText(old);
        MsgBox(QStringLiteral("保存失败：") + why, vbExclamation);
    });
}

void dlgTypeSet::grdPage_AfterEdit(int row, int col) {
    TrapVoid(WhoOf(this), "grdPage_AfterEdit", [&] {
        // IsWriteDenied tests the right silently, where CheckWritePerm would show the refusal a
        // second time.
        if (readOnly_ || IsWriteDenied(mlngMsgID, 3)) return; // told when the edit was refused
        QString why;
        if (!WriteTypeListCode(mDbAdo, table_, grid(), row, col, ListID(), &why))
            MsgBox(QStringLiteral("保存失败：") + why, vbExclamation);
    });
}

void dlgTypeSet::grdPage_CellButtonClick(int row, int col) {
    TrapVoid(WhoOf(this), "grdPage_ValidateEdit", [&] {
        GridModel* g = grid();
        if (table_.isEmpty()) return;
        const QString key = g->ColKey(col);
        QString why;
        // The right is asked for just the columns that write something, so a button in another
        // column brings up no refusal.
        if ((typeSetSame(key, "FileName") || typeSetSame(key, "ForeColor") || typeSetSame(key, "BackColor")) &&
            (readOnly_ || CheckWritePerm(mlngMsgID, 3)))
            return;
        if (typeSetSame(key, "FileName")) {
            const QString file = GetOpenFileName(QStringLiteral("打开"), DftPathRpt, QStringLiteral("报表模板 (*.tab)"));
            if (file.isEmpty()) return;
            QTreeWidgetItem* nav = treeNavigate->SelectedItem();
            // Templates are filed by group: the selected node's parent names the folder, or the
            // node itself when it stands at the top.
            QTreeWidgetItem* top = nav && nav->parent() ? nav->parent() : nav;
            const QString folder = DftPathRpt + QLatin1Char('/') + TemplateFolderName(top ? top->text(0) : QString());
            QDir().mkpath(folder);
            // Drops the last extension only, so a.b.tab gives a.b. This bare name is what the cell
            // and the table store; the folder is not stored with it.
            const QString base = QFileInfo(file).completeBaseName();
            const QString target = folder + QLatin1Char('/') + base + QStringLiteral(".tab");
            // Choosing the template already in place must skip the copy: removing the target would
            // delete the very file to be copied.
            if (QFileInfo(target).absoluteFilePath() != QFileInfo(file).absoluteFilePath()) {
                if (QFile::exists(target)) {
                    MsgBox(QLatin1Char('[') + folder + QStringLiteral("]路径下已经存在文件[") + base +
                               QStringLiteral("],新的文件将会替换原来的文件"),
                           vbInformation);
                    // QFile::copy does not overwrite and fails when the target exists.
                    QFile::remove(target);
                }
                QFile::copy(file, target);
            }
            if (!base.isEmpty() && base != g->TextMatrix(row, col)) g->SetTextMatrix(row, col, base);
            if (!WriteTypeCellValue(mDbAdo, table_, g, row, col, base, &why)) MsgBox(QStringLiteral("保存失败：") + why, vbExclamation);
        } else if (typeSetSame(key, "ForeColor") || typeSetSame(key, "BackColor")) {
            quint32 color = g->CellBackColor(row, col);
            // The picker works on color by reference, starting from the cell's background. 255 is
            // then stored as 255, while 0 counts as no colour: the cell is emptied and the field
            // set to null.
            PickSettingColor(g, row, col, color);
            if (color != 0) g->SetTextMatrix(row, col, QString::number(color));
            else g->SetTextMatrix(row, col, QString());
            if (!WriteTypeCellValue(mDbAdo, table_, g, row, col, color != 0 ? QVariant(qlonglong(color)) : QVariant(), &why))
                MsgBox(QStringLiteral("保存失败：") + why, vbExclamation);
        }
    });
}

// Carries out the commands of the three popup menus and of the toolbar in tree display. The
// numbers are those ShowPopupMenu attaches to its items, so both places change together.
void dlgTypeSet::WinCmdMsg(long iMsgID) {
    TrapVoid(WhoOf(this), "WinCmdMsg", [&] {
        const bool editing = iMsgID == 1 || iMsgID == 3 || iMsgID == 9 || iMsgID == 10 || iMsgID == 13 || iMsgID == 14;
        if (readOnly_ && editing) return;
        const auto adminRefused = [] { return CheckAdminPerm(); };
        // The tree's and the lists' own commands write at once: the right before anything is asked.
        long oper = 0;
        // Commands 1 and 3 are left out on purpose: ProcType asks for their right itself, and
        // asking here too would show a refusal twice.
        switch (iMsgID) {
        case 9: case 10: oper = 2; break;
        case 6: case 11: case 12: case 13: case 15: case 16: case 1041: case 1042: oper = 3; break;
        case 14: oper = 4; break;
        default: break;
        }
        if (oper != 0 && CheckWritePerm(mlngMsgID, oper)) return;
        switch (iMsgID) {
        case 1: ProcType(2); break;
        case 2: ProcType(3); break;
        case 3: ProcType(4); break;
        case 4: {
            dlgGridSet dlg(MainWindow());
            dlg.Init(grid(), gridType_);
            // Loaded by hand after Init and before the modal loop; dlgInputDB below is run in the
            // same order.
            dlg.Form_Load();
            RunModal()(&dlg);
            break;
        }
        case 5:
            if (adminRefused()) break;
            if (CBool(DBUpdateTableSysToAdo(gDbSys.get(), QStringLiteral("Pub_TypeList"))))
                MsgBox(QStringLiteral("更新成功,请先关闭该窗体然后重新打开查看更新效果！"), vbInformation);
            break;
        case 6: IndexReName(treeNavigate, mDbAdo, QString()); break;
        case 7: chooseDone(); break;
        case 8: showCode_ = showCode_ == 1 ? 0 : 1; break;
        case 9: IndexAddDlg(treeRight, mDbAdo, 0); break;
        case 10: IndexAddDlg(treeRight, mDbAdo, 1); break;
        case 11: IndexMoveUpDown(treeRight, mDbAdo, 0); break;
        case 12: IndexMoveUpDown(treeRight, mDbAdo, 1); break;
        case 13: IndexEdit(treeRight, mDbAdo, QString()); break;
        case 14: IndexDelete(treeRight, mDbAdo, table_, true, true); break;
        // Stores the display with the list, 1 for tree and 0 for grid, and takes it over in
        // display_. Swapping the pane itself is the work of treeNavigate_NodeClick.
        case 15: ProcSetTree(gDbData.get(), ListID(), 1); display_ = 1; break;
        case 16: ProcSetTree(gDbData.get(), ListID(), 0); display_ = 0; break;
        case 1034:
            if (adminRefused()) break;
            ShowPerm(MainWindow(), table_);
            break;
        case 1041: IndexMoveUpDown(treeNavigate, mDbAdo, 0); break;
        case 1042: IndexMoveUpDown(treeNavigate, mDbAdo, 1); break;
        default: break;
        }
    });
}

// Adds an entry to the tree and its table: under the selected node when lAddType is 1, otherwise
// beside it. The record comes first and the node after it, so a failed or cancelled add leaves the
// tree unchanged.
void dlgTypeSet::IndexAddDlg(TreeView* treeIndex, clsDbAdo* db, long lAddType) {
    TrapVoid(QStringLiteral("dlgTypeSet."), "IndexAdd", [&] {
        if (!treeIndex || !db) return;
        // Without a node there is nothing to add beside or under, so the tree is filled from its
        // table and the command ends there.
        if (treeIndex->topLevelItemCount() == 0) {
            LoadIndexFlat(treeIndex, db);
            return;
        }
        QTreeWidgetItem* sel = treeIndex->SelectedItem();
        // Stops the command here, as sel is used without a further test from now on.
        if (!sel) Err::Raise(91, QStringLiteral("no node is selected"));
        // The tag was set to table_ when treeNavigate_NodeClick filled the tree.
        const QString table = treeIndex->Tag();
        const RecordsetPtr rs =
            db->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=") + QString::number(GetNodeID(sel)));
        if (!rs || rs->Eof()) return;
        // With ID 12 and ParentID 5 selected, a child gets parent 12 and a sibling gets 5. The
        // values come from the table, not from the tree.
        const long parentId = lAddType == 1 ? CLng(Val(CStr(rs->Fields(QStringLiteral("ID")))))
                                            : CLng(Val(CStr(rs->Fields(QStringLiteral("ParentID")))));
        QString code, name;
        long id = 0;
        if (KindHasEntryLayout(gridType_)) {
            id = AddEntry()(gridType_, parentId, treeIndex, rs, &code, &name);
        } else {
            // A list without an entry form (the plain lists of grid type 12) takes its entries by code and name.
            dlgInputDB ask(this);
            ask.Init(windowTitle());
            ask.Form_Load();
            RunModal()(&ask);
            if (ask.Modal != 1) return;
            code = Trim(ask.mstrCode);
            name = Trim(ask.mstrName);
            QString why;
            id = AddTypeTreeEntry(db, table, ListID(), typeSetSame(table, "Pub_TypeDetail") || typeListMode_, parentId, code,
                                  name, gridType_, &why);
            if (id <= 0) {
                MsgBox(QStringLiteral("保存失败：") + why, vbExclamation);
                return;
            }
        }
        if (id <= 0) return;
        // Written after either way of adding, so an entry made by AddEntry() also hangs under the
        // right parent and in this list.
        db->ExecSQL(QStringLiteral("Update ") + table + QStringLiteral(" set ParentID=") + QString::number(parentId) +
                    QStringLiteral(" Where ID=") + QString::number(id));
        db->ExecSQL(QStringLiteral("Update ") + table + QStringLiteral(" set ObjID=") + QString::number(ListID()) +
                    QStringLiteral(" Where ID=") + QString::number(id));
        const long level = CLng(Val(CStr(TreeView::NodeTag(sel))));
        QTreeWidgetItem* node = nullptr;
        // Entry 37 gets the key 37K. The caption joins code and name with a bar, and
        // ChooseTypeEntry splits it there again.
        const QString key = QString::number(id) + QLatin1Char('K');
        const QString text = code + QLatin1Char('|') + name;
        if (lAddType == 1) {
            node = treeIndex->Add(sel, key, text, 1, 2);
            TreeView::SetNodeTag(node, qlonglong(level + 1));
        } else {
            QTreeWidgetItem* parent = sel->parent();
            // The new sibling goes directly below the selected node: from position 2 to 3. A
            // top-level node has no parent item, so its place is asked of the tree.
            const int at = parent ? parent->indexOfChild(sel) : treeIndex->indexOfTopLevelItem(sel);
            node = treeIndex->Insert(parent, at + 1, key, text, 1, 2);
            TreeView::SetNodeTag(node, qlonglong(level));
        }
        treeIndex->SetSelected(node);
        // Last, because the order to be saved follows from where the node now stands.
        SaveIndexOrderNo(treeIndex, node, db);
    });
}

void dlgTypeSet::IndexEdit(TreeView* treeIndex, clsDbAdo* db, const QString& sTblChild) {
    // Code and name through the code-and-name dialog; the node keeps its key, place and level.
    IndexReName(treeIndex, db, sTblChild);
}

void dlgTypeSet::ShowPopupMenu(long kind) {
    TrapVoid(WhoOf(this), "ShowPopupMenu", [&] {
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->setObjectName(QStringLiteral("Popup"));
        // The command number travels as the action's data to WinCmdMsg. group asks for a
        // separator, which is left out while the menu is empty so that none stands at the top.
        const auto add = [&](long id, const QString& caption, bool group = false) {
            if (group && !menu->actions().isEmpty()) menu->addSeparator();
            QAction* a = menu->addAction(caption);
            a->setData(qlonglong(id));
            return a;
        };
        if (kind == 0) {
            if (chooser_) add(7, QStringLiteral("选择"));
            add(1, QStringLiteral("增加"));
            add(3, QStringLiteral("删除"));
            add(4, QStringLiteral("显示隐藏列"), true);
            if (table_ == QLatin1String("JXC_CK")) add(1034, QStringLiteral("用户仓库权限设置"));
        } else if (kind == 2) {
            QAction* codes = add(8, QStringLiteral("显示编码"));
            codes->setCheckable(true);
            codes->setChecked(showCode_ == 1);
            add(6, QStringLiteral("重命名"), true);
            add(1041, QStringLiteral("上移"), true);
            add(1042, QStringLiteral("下移"));
        } else if (kind == 3) {
            add(9, QStringLiteral("增加同级"));
            add(10, QStringLiteral("增加下级"));
            add(14, QStringLiteral("删除"));
            add(13, QStringLiteral("修改"));
            add(11, QStringLiteral("上移"), true);
            add(12, QStringLiteral("下移"), true);
        }
        // The command runs once the menu is gone: a command that opens a dialog outlives the menu.
        connect(menu, &QMenu::triggered, this, [this](QAction* a) { WinCmdMsg(long(a->data().toLongLong())); },
                Qt::QueuedConnection);
        lastPopup_ = menu;
        if (!menu->actions().isEmpty()) menu->popup(QCursor::pos());
    });
}

// Returns true when an entry was chosen, and fills *choice from whichever display was in use. With
// a null choice it just reports whether the user chose. When it returns false, *choice is
// unchanged.
bool ChooseTypeEntry(QWidget* owner, const QString& listKey, const QString& table, TypeEntryChoice* choice,
                     bool readOnly, bool tree) {
    dlgTypeSet dlg(owner ? owner : MainWindow());
    // The settings must be in place before RunModal, since showing the dialog runs Form_Load,
    // which reads them.
    dlg.Init(listKey, gDbData.get(), table.isEmpty() ? QStringLiteral("Pub_TypeDetail") : table, false);
    if (readOnly) dlg.SetReadMode();
    if (tree) dlg.SetGridShowTree(1);
    dlg.SetParentInfo(owner);
    dlg.setModal(true);
    dlgTypeSet::RunModal()(&dlg);
    if (dlg.ModalResult != 1 || !choice) return dlg.ModalResult == 1;
    // Asked after the dialog has run: the list's stored display may have replaced the one
    // requested through tree.
    if (dlg.GetGridShowTree() == 1) {
        QTreeWidgetItem* node = dlg.treeRight->SelectedItem();
        if (!node) return false;
        choice->ID = GetNodeID(node);
        choice->FromTree = true;
        const QString text = node->text(0);
        const int bar = int(text.indexOf(QLatin1Char('|')));
        // A01|Desk gives code A01 and name Desk; a caption without a bar is all name. Only the
        // first bar splits, so a name may contain one.
        choice->Code = bar >= 0 ? text.left(bar) : QString();
        choice->Name = bar >= 0 ? text.mid(bar + 1) : text;
        return true;
    }
    GridModel* g = dlg.grid();
    // The current row is a heading or there is none, so no entry can be returned.
    if (g->Row() < g->FixedRows()) return false;
    const auto cell = [&](const char* key) {
        const int c = g->ColIndex(QString::fromLatin1(key));
        // A column the list does not have reads as empty text, which makes a missing ID 0.
        return c < 0 ? QString() : g->TextMatrix(g->Row(), c);
    };
    choice->ID = CLng(Val(cell("ID")));
    choice->Code = cell("Code");
    choice->Name = cell("Name");
    return true;
}

void RegisterCategoryWindow() {
    SetCategoryWindowOpener([](QWidget* owner) {
        auto* dlg = new dlgTypeSet(owner ? owner : MainWindow());
        // Shown without a modal loop and held by no variable after the opener returns, so the
        // window must delete itself when closed.
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->Init(QString(), gDbData.get(), QStringLiteral("Pub_TypeDetail"), true);
        dlg->show();
        // The window just opened takes the keys (Escape closes it), not the window it was opened from.
        dlg->raise();
        dlg->activateWindow();
    });
}
