/*
 * Edits a list of items filed under groups, writing edits, additions, deletions and moves to the
 * database as they are made. The groups appear in a tree with the items to its right, or in a grid
 * with the items below it; TreeArrangement() decides which, and ItemGrid() and ItemToolbar()
 * follow it. Init must run before the window is shown, because the first show event runs
 * Form_Load, which builds everything from list_. Choosing a group stores its ID in mlngCurTypeID
 * and loads its items; adding and auto-filling items then work on that ID. Toolbar and menu
 * commands ask refused() before they change data, and Form_Unload stores position, group and pane
 * size once.
 */
#include "designers/dlgTypeSetEx.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "grid/dlgGridSet.h"
#include "grid/mdlGridEx.h"
#include "input/SizerPanel.h"
#include "input/mdlControl.h"
#include "io/mdlIO.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/mdlSystem.h"
#include "settings/FormLanguage.h"
#include "settings/FormPos.h"
#include "settings/mdlReg.h"
#include "trees/mdlIndex.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"

namespace {

// One toolbar button. The key becomes the action's object name and is what the click handlers
// receive; shown is only the starting visibility, which arrange() changes for some group buttons.
struct TypeSetExButton {
    const char* key;
    const char* caption;
    const char* tip;
    bool shown;
};

// Builds a bar from the table of buttons. Every entry gets an action even when hidden, so that
// typeSetExShow can reveal it later by its key.
QToolBar* typeSetExToolbar(QWidget* parent, const QString& name, const QList<TypeSetExButton>& buttons) {
    auto* bar = new QToolBar(parent);
    bar->setObjectName(name);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (const TypeSetExButton& b : buttons) {
        QAction* a = bar->addAction(QString::fromUtf8(b.caption));
        a->setObjectName(QString::fromLatin1(b.key));
        // With an empty tip nothing is set, and Qt then shows the action's own text as the
        // tooltip.
        if (*b.tip) a->setToolTip(QString::fromUtf8(b.tip));
        a->setVisible(b.shown);
    }
    return bar;
}

// Finds the action by object name, so a key the bar does not have changes nothing.
void typeSetExShow(QToolBar* bar, const char* key, bool on) {
    for (QAction* a : bar->actions())
        if (a->objectName() == QLatin1String(key)) a->setVisible(on);
}

} // namespace

// The runner is a function-local static returned by reference, so assigning to the result replaces
// it for every later modal run, both of this window and of the column dialog it opens.
std::function<int(QDialog*)>& dlgTypeSetEx::RunModal() {
    static std::function<int(QDialog*)> run = [](QDialog* d) { return d->exec(); };
    return run;
}

// The list is not known yet at this point: only controls common to every list are built here, and
// what depends on list_ waits for Form_Load.
dlgTypeSetEx::dlgTypeSetEx(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgTypeSetEx"));
    UnloadOnFinish(this, [this] { Form_Unload(); });
    setWindowTitle(QStringLiteral("类型设置"));
    resize(TwipsToPixels(12000), TwipsToPixels(8100));
    buildControls();
}

// Esc hides a modal window without closing it: what closing keeps is kept however it was left.
dlgTypeSetEx::~dlgTypeSetEx() { Form_Unload(); }

// Creates the widgets of both arrangements at once, since the choice between them needs the list
// row that Init reads later. arrange() hides the unused group control and restorePanes() folds the
// unused item pane.
void dlgTypeSetEx::buildControls() {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    elcMain = new QSplitter(Qt::Horizontal, this);
    elcMain->setObjectName(QStringLiteral("elcMain"));
    elcMain->setChildrenCollapsible(true);
    elcLeft = new QSplitter(Qt::Vertical, elcMain);
    elcLeft->setChildrenCollapsible(true);

    auto* top = new QWidget(elcLeft);
    auto* topBox = new QVBoxLayout(top);
    topBox->setContentsMargins(0, 0, 0, 0);
    tbrGroup = typeSetExToolbar(top, QStringLiteral("tbrGroup"),
                                {{"Add", "增加", "", true},       {"GroupAddChild", "下级", "增加子结点", false},
                                 {"Edit", "修改", "", false},     {"Delete", "删除", "", true},
                                 {"Export", "导出", "导出到Excel", true}, {"Top", "顶部", "", true},
                                 {"Up", "向上", "", true},        {"Down", "向下", "", true},
                                 {"Bottom", "底部", "", true},    {"Save", "保存", "", false},
                                 {"PrintPreview", "打印", "", false}, {"Cancel", "取消", "", false},
                                 {"Set", "设置", "", false},      {"Exit", "退出", "", true}});
    treeGroup = new TreeView(top);
    treeGroup->setObjectName(QStringLiteral("treeGroup"));
    grdLeft = new GridView(top);
    grdLeft->setObjectName(QStringLiteral("grdLeft"));
    topBox->addWidget(tbrGroup);
    topBox->addWidget(treeGroup, 1);
    topBox->addWidget(grdLeft, 1);

    // Both item bars share this table; only the bar below the group grid gets the AddSame button.
    const auto itemButtons = [](bool same) {
        QList<TypeSetExButton> b{{"Add", "增加", "", true}};
        if (same) b << TypeSetExButton{"AddSame", "类似", "", true};
        b += QList<TypeSetExButton>{{"Delete", "删除", "", true},      {"Export", "导出", "导出到Excel", true}, {"Top", "顶部", "", true},
                  {"Up", "向上", "", true},          {"Down", "向下", "", true},            {"Bottom", "底部", "", true},
                  {"Edit", "修改", "", false},       {"Save", "保存", "", false},           {"PrintPreview", "打印", "", false},
                  {"Cancel", "取消", "", false},     {"Set", "设置", "", false},            {"Exit", "退出", "", true}};
        return b;
    };
    auto* bottom = new QWidget(elcLeft);
    bottom->setObjectName(QStringLiteral("elcBottom"));
    auto* bottomBox = new QVBoxLayout(bottom);
    bottomBox->setContentsMargins(0, 0, 0, 0);
    tbrTop[0] = typeSetExToolbar(bottom, QStringLiteral("tbrTop0"), itemButtons(true));
    grdPage[0] = new GridView(bottom);
    grdPage[0]->setObjectName(QStringLiteral("grdPage"));
    lblMsg = new QLabel(bottom);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setWordWrap(true);
    lblMsg->setStyleSheet(QStringLiteral("color: blue"));
    bottomBox->addWidget(tbrTop[0]);
    bottomBox->addWidget(grdPage[0], 1);
    bottomBox->addWidget(lblMsg);
    elcLeft->addWidget(top);
    elcLeft->addWidget(bottom);

    auto* right = new QWidget(elcMain);
    auto* rightBox = new QVBoxLayout(right);
    rightBox->setContentsMargins(0, 0, 0, 0);
    tbrTop[1] = typeSetExToolbar(right, QStringLiteral("tbrTop1"), itemButtons(false));
    grdPage[1] = new GridView(right);
    // Both item grids carry the same object name, so code has to tell them apart by pointer or
    // index, as the handlers do with sender() and ItemGrid().
    grdPage[1]->setObjectName(QStringLiteral("grdPage"));
    rightBox->addWidget(tbrTop[1]);
    rightBox->addWidget(grdPage[1], 1);
    elcMain->addWidget(elcLeft);
    elcMain->addWidget(right);
    // Extra window width goes to the right pane, and on the next line extra height to the lower
    // one, so the group controls keep their size when the window grows.
    elcMain->setStretchFactor(1, 1);
    elcLeft->setStretchFactor(1, 1);
    // The design sizes; the arrangement collapses one pane and restores the other's saved size.
    elcMain->setSizes({TwipsToPixels(3600), TwipsToPixels(8400)});
    elcLeft->setSizes({TwipsToPixels(2700), TwipsToPixels(5400)});
    box->addWidget(elcMain, 1);

    connect(tbrGroup, &QToolBar::actionTriggered, this, [this](QAction* a) { tbrGroup_ButtonClick(a->objectName()); });
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value because the loop variable is gone by the time a button is
        // clicked.
        connect(tbrTop[i], &QToolBar::actionTriggered, this, [this, i](QAction* a) { tbrTop_ButtonClick(i, a->objectName()); });
        GridModel* g = grdPage[i]->grid();
        g->SetEditable(gedKbdMouse);
        g->SetSelectionMode(gselListBox);
        connect(g, &GridModel::BeforeEdit, this, &dlgTypeSetEx::grdPage_BeforeEdit);
        connect(g, &GridModel::ValidateEdit, this, &dlgTypeSetEx::grdPage_ValidateEdit);
        grdPage[i]->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grdPage[i], &QWidget::customContextMenuRequested, this, [this] { ShowPopupMenu(0); });
    }
    GridModel* gl = grdLeft->grid();
    gl->SetEditable(gedKbdMouse);
    // Moving between columns of one row keeps the group, so items are reloaded only when the row
    // changes.
    connect(gl, &GridModel::AfterRowColChange, this, [this](int oldRow, int, int newRow, int) {
        if (newRow != oldRow) grdLeft_AfterRowColChange(newRow);
    });
    // Editing a group cell needs operation 3, the same permission as editing an item; the refusal
    // comes before the editor opens.
    connect(gl, &GridModel::BeforeEdit, this, [this](int, int, bool& cancel) {
        if (refused(3)) cancel = true;
    });
    connect(gl, &GridModel::ValidateEdit, this, &dlgTypeSetEx::grdLeft_ValidateEdit);
    connect(gl, &GridModel::AfterCollapse, this, &dlgTypeSetEx::grdLeft_AfterCollapse);
    grdLeft->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdLeft, &QWidget::customContextMenuRequested, this, [this] { ShowPopupMenu(1); });
    connect(treeGroup, &TreeView::Expand, this, &dlgTypeSetEx::treeGroup_Expand);
    connect(treeGroup, &TreeView::NodeClick, this, &dlgTypeSetEx::treeGroup_NodeClick);
}

// Index 1 is the grid in the right pane, used beside the tree; index 0 is the one below the group
// grid. ItemToolbar() has to use the same rule, or a bar would act on a hidden grid.
GridModel* dlgTypeSetEx::ItemGrid() const { return grdPage[TreeArrangement() ? 1 : 0]->grid(); }
GridModel* dlgTypeSetEx::GroupGrid() const { return grdLeft->grid(); }
QToolBar* dlgTypeSetEx::ItemToolbar() const { return tbrTop[TreeArrangement() ? 1 : 0]; }

// Reads into a temporary first, so a type that can't be read leaves the previous list, connection
// and show type untouched. The connection is kept as a plain pointer and must outlive the window;
// null selects the shared gDbData.
void dlgTypeSetEx::Init(long lTypeID, clsDbAdo* db, long lShowType) {
    TrapVoid(WhoOf(this), "Init", [&] {
        TypeSetEx read;
        if (!read.Read(lTypeID)) return;
        list_ = read;
        showType_ = lShowType;
        mDbAdo = db ? db : gDbData.get();
        list_.Db = mDbAdo;
    });
}

void dlgTypeSetEx::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // loaded_ keeps a later show, such as after hiding, from loading again. When the load is
    // refused the close is queued, so that it runs after the show event has been handled rather
    // than inside it.
    if (!loaded_ && !Form_Load()) QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

// True means the operation is not allowed. By their use here the numbers are 1 open, 2 add, 3 edit
// or move, 4 delete and 7 export. mlngMsgID must already be set, which Form_Load does first.
bool dlgTypeSetEx::refused(long oper) { return CheckOperPerm(mlngMsgID, oper); }

// Setting name for a pane size, separate for each grid type and arrangement: grid type 8003 with
// suffix W0 gives dlgTypeSetExelcMain8003W0. Loading and saving must use the same suffix or the
// size is not found again.
QString dlgTypeSetEx::paneName(const char* suffix) const {
    return QStringLiteral("dlgTypeSetEx") + QStringLiteral("elcMain") + QString::number(list_.Row.GridType) +
           QLatin1String(suffix);
}

// Returns false only when opening is refused. The steps are wrapped one by one, so an error in
// one, such as a bad saved position, does not keep the following ones from running.
bool dlgTypeSetEx::Form_Load() {
    loaded_ = true;
    mlngMsgID = 1246;
    if (refused(1)) {
        // Marks the window as already unloaded, so Form_Unload won't overwrite the saved position
        // and group with those of a window that was never filled.
        unloaded_ = true;
        return false;
    }
    const TypeListRow& row = list_.Row;
    ResumeNext([&] {
        for (QToolBar* bar : {tbrGroup, tbrTop[0], tbrTop[1]}) InitToolBar(bar);
    });
    ResumeNext([&] {
        for (GridView* g : grdPage) InitGridByType(g->grid(), row.GridType, true, mlngMsgID);
    });
    arrange();
    // Comes after InitGridByType because the drop-down lists are attached to columns looked up by
    // key, and these have to exist first.
    ResumeNext([&] {
        for (GridView* g : grdPage) itemColumns(g->grid());
    });
    ResumeNext([&] {
        InitGridComboList(GroupGrid(), row.GridTypeG, false);
        GroupGrid()->SetExplorerBarSort(true);
    });
    ResumeNext([&] {
        lblMsg->setText(list_.NoteText());
        lblMsg->setVisible(true);
    });
    ResumeNext([&] {
        // The title is also passed to ProcExport by both toolbars, so the list's name reaches the
        // export as well.
        if (!row.Name.isEmpty()) setWindowTitle(row.Name);
        LoadFormPosEx(this, QString::number(row.GridType));
    });
    ResumeNext([&] { restorePanes(); });
    // Runs last: the groups must be loaded by arrange() before one can be found, and selecting it
    // loads the items into grids that are already set up. With no setting stored the group is 0.
    ResumeNext([&] { selectSavedGroup(CLng(Val(CStr(GetRegSetting(list_.GroupSettingName(), 0))))); });
    return true;
}

// Shows one group control, hides the other and loads the groups into the visible one. The group
// table is tested first, so a list without one keeps an empty control.
void dlgTypeSetEx::arrange() {
    const TypeListRow& row = list_.Row;
    if (TreeArrangement()) {
        grdLeft->hide();
        treeGroup->show();
        ResumeNext([&] {
            treeGroup->SetTreeIcons(true);
            treeGroup->SetTag(row.TableGroup);
            // The tree offers adding a child and renaming, but not moving or exporting; the button
            // sets match the keys that the tree branch of tbrGroup_ButtonClick handles.
            for (const char* key : {"GroupAddChild", "Edit"}) typeSetExShow(tbrGroup, key, true);
            for (const char* key : {"Top", "Up", "Down", "Bottom", "Export"}) typeSetExShow(tbrGroup, key, false);
            // Leaves only this lambda; Form_Load goes on with its next step.
            if (!list_.IsTable(row.TableGroup)) return;
            // A null node loads from the root; treeGroup_Expand makes the same call with the
            // opened node to load what lies below it.
            LoadIndex(treeGroup, mDbAdo, nullptr, 0, false, QString(), QString());
            ExpandNode(treeGroup);
        });
    } else {
        treeGroup->hide();
        grdLeft->show();
        ResumeNext([&] {
            InitGridByType(GroupGrid(), row.GridTypeG, true, mlngMsgID);
            if (list_.IsTable(row.TableGroup)) LoadGridBySQL(GroupGrid(), mDbAdo, list_.GroupsSql());
        });
    }
}

void dlgTypeSetEx::itemColumns(GridModel* g) {
    // Lists differ in their columns: ColIndex gives a negative number for a key the grid lacks,
    // and that key is skipped.
    for (const char* key : {"Code", "TypeF", "State", "DataType", "Alignment"}) {
        const int col = g->ColIndex(QLatin1String(key));
        if (col >= 0) g->SetColComboList(col, list_.ItemColumnList(QLatin1String(key)));
    }
    g->SetExplorerBarSort(true);
}

void dlgTypeSetEx::restorePanes() {
    // The main sizer: its columns are the outer splitter's panes, its rows the left column's.
    SplitterGridPanel panes(elcMain, elcLeft);
    long state = 1;
    if (TreeArrangement()) {
        // The zero folds away the lower left pane, whose item grid is not used beside the tree.
        // Folding comes before the saved width is restored to the main splitter.
        elcLeft->setSizes({1, 0});
        RegLoadSaveElasticPos(paneName("W0"), panes, 5, 0, state);
    } else {
        // Here the right pane is folded instead, leaving the whole width to the group grid and the
        // items below it, whose height split is then restored.
        elcMain->setSizes({1, 0});
        RegLoadSaveElasticPos(paneName("H1"), panes, 4, 1, state);
    }
}

// Finds the stored group again and loads its items. A group that no longer exists selects nothing.
void dlgTypeSetEx::selectSavedGroup(long groupId) {
    if (TreeArrangement()) {
        // Node keys are the ID followed by K, so group 12 is looked up as 12K; treeGroup_NodeClick
        // gets 12 back because Val stops at the letter.
        QTreeWidgetItem* node = treeGroup->NodeByKey(QString::number(groupId) + QLatin1Char('K'));
        if (!node) return;
        treeGroup->SetSelected(node);
        treeGroup_NodeClick(node);
        return;
    }
    GridModel* g = GroupGrid();
    const int idCol = g->ColIndex(QStringLiteral("ID"));
    // Rows with an empty ID are skipped, since Val would turn them into 0 and they would pass for
    // group 0.
    for (int r = g->FixedRows(); r < g->Rows() && idCol >= 0; ++r)
        if (!g->TextMatrix(r, idCol).isEmpty() && CLng(Val(g->TextMatrix(r, idCol))) == groupId) {
            g->SetRow(r);
            // SetRow can already have loaded the items through AfterRowColChange, which sets
            // mlngCurTypeID; the direct call covers the case where the row was current before and
            // no change was signalled. For group 0 the IDs can be equal with nothing loaded yet,
            // so it is always loaded.
            if (mlngCurTypeID != groupId || groupId == 0) grdLeft_AfterRowColChange(r);
            return;
        }
}

// Reached both when the dialog finishes and from the destructor. The two flags let only the first
// call after a successful load save anything, and the mark is set before saving so a nested call
// returns at once.
void dlgTypeSetEx::Form_Unload() {
    if (!loaded_ || unloaded_) return;
    unloaded_ = true;
    ResumeNext([&] { SaveFormPosEx(this, QString::number(list_.Row.GridType)); });
    ResumeNext([&] { SaveRegSetting(list_.GroupSettingName(), qlonglong(mlngCurTypeID)); });
    SplitterGridPanel panes(elcMain, elcLeft);
    // Only the size the arrangement shows: the grid arrangement's first column is the whole width, which
    // would leave the tree arrangement no item pane.
    if (TreeArrangement()) ResumeNext([&] { RegSaveElasticPos(paneName("W0"), panes, 5, 0, 1); });
    else ResumeNext([&] { RegSaveElasticPos(paneName("H1"), panes, 4, 1, 1); });
}

void dlgTypeSetEx::treeGroup_Expand(QTreeWidgetItem* node) {
    LoadIndex(treeGroup, mDbAdo, node, 0, false, QString(), QString());
}

void dlgTypeSetEx::treeGroup_NodeClick(QTreeWidgetItem* node) {
    if (!node) return;
    const long id = CLng(Val(TreeView::Key(node)));
    // Clicking the current group again does not reload it while items are shown, but a group whose
    // grid is empty is read again.
    if (id == mlngCurTypeID && ItemGrid()->HasDataRows()) return;
    mlngCurTypeID = id;
    LoadGridInfo(id);
}

// Fills the visible item grid. The flag given to ItemsSql is true for the grid arrangement and
// false for the tree. If the item table does not exist, the grid keeps its contents.
void dlgTypeSetEx::LoadGridInfo(long groupId) {
    TrapVoid(WhoOf(this), "LoadGridInfo", [&] {
        if (!list_.IsTable(list_.Row.TableName)) return;
        LoadGridBySQL(ItemGrid(), mDbAdo, list_.ItemsSql(groupId, !TreeArrangement()));
    });
}

// Header rows and indexes outside the grid are ignored, so the current group stays as it was. The
// ID is stored before loading because itemAdd files new items under it.
void dlgTypeSetEx::grdLeft_AfterRowColChange(int newRow) {
    TrapVoid(WhoOf(this), "grdLeft_AfterRowColChange", [&] {
        GridModel* g = GroupGrid();
        if (newRow < g->FixedRows() || newRow >= g->Rows()) return;
        const int idCol = g->ColIndex(QStringLiteral("ID"));
        if (idCol < 0) return;
        mlngCurTypeID = CLng(Val(g->TextMatrix(newRow, idCol)));
        LoadGridInfo(mlngCurTypeID);
    });
}

void dlgTypeSetEx::grdLeft_AfterCollapse(int row, bool collapse) {
    GridModel* g = GroupGrid();
    // Only opening a data row loads its children; collapsing needs nothing from the database.
    if (collapse || row < g->FixedRows() || !list_.IsTable(list_.Row.TableGroup)) return;
    LoadGridIndex(g, mDbAdo, list_.Row.TableGroup, row);
}

// Writes the cell as part of validation. The cancel flag is left unused, so the editor is never
// held open: the text WriteGroupCell leaves behind replaces what was typed, and a reason, if
// given, is shown.
void dlgTypeSetEx::grdLeft_ValidateEdit(int row, int col, bool&) {
    TrapVoid(WhoOf(this), "grdLeft_ValidateEdit", [&] {
        GridModel* g = GroupGrid();
        QString text = g->EditText();
        QString why;
        if (list_.WriteGroupCell(g, row, col, text, &why) == TypeCellWrite::Unchanged) return;
        g->SetEditText(text);
        if (!why.isEmpty()) MsgBox(why, vbExclamation);
    });
}

// Both item grids are connected here, so the sender tells which one is edited. The ID column is
// locked for everyone, whatever the case of its key; other columns depend on operation 3.
void dlgTypeSetEx::grdPage_BeforeEdit(int, int col, bool& cancel) {
    GridModel* g = qobject_cast<GridModel*>(sender());
    if (!g || list_.Row.TableName.isEmpty()) return;
    if (g->ColKey(col).compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0) cancel = true;
    else if (refused(3)) cancel = true;
}

void dlgTypeSetEx::grdPage_ValidateEdit(int row, int col, bool&) {
    TrapVoid(WhoOf(this), "grdPage_ValidateEdit", [&] {
        GridModel* g = qobject_cast<GridModel*>(sender());
        // Called directly rather than by a signal there is no sender, and the visible item grid is
        // used.
        if (!g) g = ItemGrid();
        QString text = g->EditText();
        QString why;
        if (list_.WriteItemCell(g, row, col, text, &why) == TypeCellWrite::Unchanged) return;
        g->SetEditText(text);
        if (!why.isEmpty()) MsgBox(why, vbExclamation);
    });
}

// Export and moves use the grid belonging to the clicked bar, while adding and deleting go through
// ItemGrid(). The two agree because only the visible arrangement's bar can be clicked. The chain
// ends by turning a key into a move number: Up gives 2, Down 3, Top 4, Bottom 5, and 0 means no
// move.
void dlgTypeSetEx::tbrTop_ButtonClick(int index, const QString& key) {
    GridModel* g = grdPage[index == 1 ? 1 : 0]->grid();
    const QString& table = list_.Row.TableName;
    ResumeNext([&] {
        if (key == QLatin1String("Add")) {
            if (!refused(2)) itemAdd(false);
        } else if (key == QLatin1String("AddSame")) {
            if (!refused(2)) itemAdd(true);
        } else if (key == QLatin1String("Delete")) {
            if (!refused(4)) itemDelete(true);
        } else if (key == QLatin1String("Export") || key == QLatin1String("Excel")) {
            if (!refused(7)) ProcExport(this, g, windowTitle());
        } else if (key == QLatin1String("Exit")) {
            close();
        } else if (const int move = key == QLatin1String("Top") || key == QLatin1String("First")    ? 4
                                    : key == QLatin1String("Up")                                     ? 2
                                    : key == QLatin1String("Down")                                   ? 3
                                    : key == QLatin1String("Bottom") || key == QLatin1String("Last") ? 5
                                                                                                     : 0;
                   move != 0 && list_.IsTable(table)) {
            // The order is stored: moving an item edits the accounts.
            if (!refused(3)) ProcGridMove(g, move, true, mDbAdo, table);
        }
    });
}

namespace {

// Typing after an add goes to the new row's first shown column, never to a hidden one (the ID).
void enterFirstShown(GridModel* g, int row) {
    if (row < g->FixedRows() || row >= g->Rows()) return;
    // Column 0 is passed over even in a grid without fixed columns. If every other column is
    // hidden, the current cell stays where it is.
    for (int c = std::max(1, g->FixedCols()); c < g->Cols(); ++c)
        if (!g->ColHidden(c)) {
            g->MoveTo(row, c);
            return;
        }
}

} // namespace

// Inserts the record first, with ObjID set to the current group, and then dresses the grid row.
// With AddSame the row is also filled from the one above; if that fails the new row stays and the
// reason is shown.
void dlgTypeSetEx::itemAdd(bool same) {
    GridModel* g = ItemGrid();
    if (!list_.IsTable(list_.Row.TableName)) return;
    const long row = GridAddToDB(g, gnodeNextSibling, mDbAdo, list_.Row.TableName, QStringLiteral("ObjID"), qlonglong(mlngCurTypeID));
    // Zero or less means no row was added, so there is nothing to fill or focus.
    if (row <= 0) return;
    // The grid shows a new item as free; the stored record keeps the table's default.
    const int stateCol = g->ColIndex(QStringLiteral("State"));
    if (stateCol >= 0) g->SetTextMatrix(int(row), stateCol, QStringLiteral("0"));
    if (same) {
        QString why;
        if (!list_.FillSameAsAbove(g, int(row), &why) && !why.isEmpty()) MsgBox(QStringLiteral("保存失败：") + why, vbExclamation);
        // Clears the old selection so that only the new row is selected; otherwise a following
        // delete would take in rows picked earlier, as it works on the whole selection.
        for (int r = g->FixedRows(); r < g->Rows(); ++r) g->SetIsSelected(r, false);
        g->SetRow(int(row));
        g->SetIsSelected(int(row), true);
    }
    enterFirstShown(g, int(row));
    // What is typed next fills the new row: a toolbar click leaves the keys with no widget.
    grdPage[TreeArrangement() ? 1 : 0]->setFocus();
}

void dlgTypeSetEx::itemDelete(bool) {
    GridModel* g = ItemGrid();
    if (!list_.IsTable(list_.Row.TableName)) return;
    // Every road tests the occupied items and the wage sheet's fixed fields before anything goes.
    const QString refusal = list_.DeleteRefusal(g, g->SelectedRowsInOrder());
    // One refused row stops the deletion of the whole selection, so it is never carried out in
    // part on this ground.
    if (!refusal.isEmpty()) {
        MsgBox(refusal, vbExclamation);
        return;
    }
    GridDelFromDB(g, mDbAdo, list_.Row.TableName, false, false, list_.Row.GridType);
}

// Groups are inserted without a parent field, unlike items, which get ObjID.
void dlgTypeSetEx::groupAdd() {
    if (!list_.IsTable(list_.Row.TableGroup)) return;
    GridModel* g = GroupGrid();
    const long row = GridAddToDB(g, gnodeNextSibling, mDbAdo, list_.Row.TableGroup, QString(), QVariant());
    // The new group is the one filled in place: its items (an auto-fill among them) belong to it.
    if (row >= g->FixedRows() && row < g->Rows()) {
        g->SetRow(int(row));
        // Called directly because SetRow signals nothing when that row was already current;
        // without it new items could still go to the previous group.
        grdLeft_AfterRowColChange(int(row));
        enterFirstShown(g, int(row));
        grdLeft->setFocus();
    }
}

// Both tables must exist, as the deletion is given the item table along with the group table.
void dlgTypeSetEx::groupDelete() {
    if (!list_.IsTable(list_.Row.TableGroup) || !list_.IsTable(list_.Row.TableName)) return;
    GridDelFromDBEx(GroupGrid(), mDbAdo, list_.Row.TableGroup, list_.Row.TableName, false);
}

// Keys are compared in lower case, and several spellings lead to the same command. Exit comes
// first, so it works in either arrangement and without a group table.
void dlgTypeSetEx::tbrGroup_ButtonClick(const QString& key) {
    TrapVoid(WhoOf(this), "tbrGroup_ButtonClick", [&] {
        const QString k = key.toLower();
        const auto is = [&](std::initializer_list<const char*> keys) {
            for (const char* w : keys)
                if (k == QLatin1String(w)) return true;
            return false;
        };
        if (is({"exit"})) {
            close();
            return;
        }
        const TypeListRow& row = list_.Row;
        if (TreeArrangement()) {
            if (!list_.IsTable(row.TableGroup)) return;
            if (is({"add", "groupadd"})) {
                if (!refused(2)) IndexAdd(treeGroup, mDbAdo, 0);
            } else if (is({"groupaddchild", "addchild"})) {
                if (!refused(2)) IndexAdd(treeGroup, mDbAdo, 1);
            } else if (is({"edit", "groupedit"})) {
                if (!refused(3)) IndexReName(treeGroup, mDbAdo, QString());
            } else if (is({"delete", "del", "groupdel"})) {
                // The items hang on their group by ObjID: they go to group 0 with it.
                if (!refused(4)) IndexDelete(treeGroup, mDbAdo, row.TableName, true, false, QStringLiteral("ObjID"));
            }
            // The tree branch always ends here, so the grid commands below never act on the hidden
            // group grid.
            return;
        }
        if (is({"add"})) {
            if (!refused(2)) groupAdd();
        } else if (is({"delete", "del"})) {
            if (!refused(4)) groupDelete();
        } else if (is({"export", "excel"})) {
            // ProcGridMoveType gives 0 for a key that is no move, and such a key does nothing.
            if (!refused(7)) ProcExport(this, GroupGrid(), windowTitle());
        } else if (const int move = ProcGridMoveType(k); move != 0 && list_.IsTable(row.TableGroup)) {
            if (!refused(3)) ProcGridMove(GroupGrid(), move, true, mDbAdo, row.TableGroup);
        }
    });
}

// Ids from 11 up belong to the group grid and those below to the item grid, so CmdBars_Execute
// needs no kind. Grid type 8003 yields 1, 3, 5, 4, with the auto-fill last; other item lists yield
// 1, 3, 5.
QList<long> dlgTypeSetEx::PopupIds(long kind) const {
    if (kind == 1) return {11, 12, 14};
    QList<long> ids{1, 3, 5};
    if (list_.Row.GridType == 8003) ids << 4;
    return ids;
}

void dlgTypeSetEx::ShowPopupMenu(long kind) {
    TrapVoid(WhoOf(this), "ShowPopupMenu", [&] {
        // popup() returns at once, so the menu has to live on the heap; it deletes itself when it
        // closes.
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->setObjectName(QStringLiteral("Popup"));
        static const QHash<long, QString> captions{{1, QStringLiteral("增加")},        {3, QStringLiteral("删除")},
                                                   {5, QStringLiteral("显示隐藏列")},  {4, QStringLiteral("自动填充数据")},
                                                   {11, QStringLiteral("增加")},       {12, QStringLiteral("删除")},
                                                   {14, QStringLiteral("显示隐藏列")}};
        for (long id : PopupIds(kind)) {
            // A separator goes before the column command and before the auto-fill, setting them
            // apart from adding and deleting.
            if (id == 5 || id == 4 || id == 14) menu->addSeparator();
            menu->addAction(captions.value(id))->setData(qlonglong(id));
        }
        connect(menu, &QMenu::triggered, this, [this](QAction* a) { CmdBars_Execute(long(a->data().toLongLong())); });
        lastPopup_ = menu;
        menu->popup(QCursor::pos());
    });
}

// The dialog is a local object, so whatever RunModal() holds must finish with it before returning.
// Form_Load is called here explicitly, after Init has named the grid.
void dlgTypeSetEx::showColumns(GridModel* grid, long gridType) {
    dlgGridSet dlg(MainWindow());
    dlg.Init(grid, gridType, 0, nullptr);
    dlg.Form_Load();
    RunModal()(&dlg);
}

// Checks permissions here and not when the menu is built, so a command is shown even if it will be
// refused. The column commands 5 and 14 ask for none.
void dlgTypeSetEx::CmdBars_Execute(long id) {
    ResumeNext([&] {
        switch (id) {
        case 1:
            if (!refused(2)) itemAdd(false);
            break;
        case 3:
            if (!refused(4)) itemDelete(true);
            break;
        case 5: showColumns(ItemGrid(), list_.Row.GridType); break;
        // The grid type is tested again because the id can arrive without passing through
        // PopupIds.
        case 4:
            // The fill replaces the group's items: an edit of the wage accounts.
            if (list_.Row.GridType == 8003 && !refused(3)) AutoFillGrid();
            break;
        case 11:
            if (!refused(2)) groupAdd();
            break;
        case 12:
            if (!refused(4)) groupDelete();
            break;
        case 14: showColumns(GroupGrid(), list_.Row.GridTypeG); break;
        default: break;
        }
    });
}

void dlgTypeSetEx::AutoFillGrid() {
    TrapVoid(WhoOf(this), "AutoFillGrid", [&] {
        if (MsgBox(QStringLiteral("确定要重新生成帐套数据吗，新生成的将会覆盖当前的工资帐套！单击确定继续，单击取消退出"),
                   vbOKCancel | vbQuestion) == vbCancel)
            return;
        QString why;
        // After a failure the message is shown and the grid is still reloaded below, so it
        // displays what is stored rather than what the fill intended.
        if (!list_.AutoFill(mlngCurTypeID, &why)) MsgBox(QStringLiteral("保存失败：") + why, vbExclamation);
        if (list_.IsTable(QStringLiteral("GZ_ZTDetail")))
            LoadGridBySQL(ItemGrid(), mDbAdo, QStringLiteral("Select * From GZ_ZTDetail Where ObjID=") + QString::number(mlngCurTypeID));
    });
}

// Blocks until the runner returns. The window then goes out of scope, and its destructor saves the
// state if finishing has not already done so. The null connection makes Init use gDbData.
void OpenTypeListEditor(QWidget* owner, long typeId, long showType) {
    dlgTypeSetEx dlg(owner ? owner : MainWindow());
    dlg.Init(typeId, nullptr, showType);
    dlg.setModal(true);
    dlgTypeSetEx::RunModal()(&dlg);
}
