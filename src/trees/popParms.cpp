/*
 * Pops up a frameless window at a grid cell and hands one chosen value back to it: goods picked
 * through a group tree and list, a typed text, or an entry of a short list. ShowPopParms builds
 * the window, Init arranges it for the requested kind, and clicks and keys end in AcceptCurrent or
 * a cancel, then in finish. The picker object holds the kind, the saved options and the answer
 * that the handlers share. For goods, a click in the tree reloads the list, and the list's current
 * row feeds the property tab in front.
 */
#include "trees/popParms.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "grid/GridSeams.h"
#include "grid/mdlGridEx.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridView.h"
#include "settings/FormLanguage.h"
#include "trees/mdlIndex.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"

namespace {
const QString kPopParmsWho = QStringLiteral("popParms");
// Grid types of the property tabs in tab order: entry i lays out grdProp[i].
const long kPropGridTypes[] = {21, 22, 154};
} // namespace

// Returned by reference, so assigning to it replaces how later popups are run. ShowPopParms
// ignores the runner's return value and looks at ModalResult.
std::function<int(QDialog*)>& popParms::RunModal() {
    static std::function<int(QDialog*)> run = [](QDialog* d) { return d->exec(); };
    return run;
}

popParms::popParms(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("popParms"));
    setWindowTitle(QStringLiteral("请选择"));
    // ShowPopParms keeps the window on the stack and reads the answer after it has closed, so Qt
    // must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    lblTil = Named(new QLabel(QStringLiteral("提示！"), frame), "lblTil");
    lblTil->setAutoFillBackground(true);
    lblTil->setStyleSheet(QStringLiteral("background-color: #C0E0FF; padding: 2px 6px;"));
    tbrTop = Named(new QToolBar(frame), "tbrTop");
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextOnly);
    AddToolButtons(tbrTop,
                   {{"Null", QStringLiteral("置空")},
                    {"Find", QStringLiteral("查找")},
                    {"OK", QStringLiteral("确定")},
                    {"Close", QStringLiteral("取消")}},
                   [this](const QString& key) { tbrTop_ButtonClick(key); });
    chkShowProp = Named(new QCheckBox(QStringLiteral("显示属性"), tbrTop), "chkShowProp");
    chkShowCK = Named(new QCheckBox(QStringLiteral("仅显示仓库商品"), tbrTop), "chkShowCK");
    tbrTop->addWidget(chkShowProp);
    tbrTop->addWidget(chkShowCK);
    CmdExit = Named(new QToolButton(frame), "CmdExit");
    CmdExit->setText(QStringLiteral("×"));
    CmdExit->setAutoRaise(true);

    treeGroup = Named(new TreeView(frame), "treeGroup");
    grdPage = Named(new GridView(frame), "grdPage");
    TabProp = Named(new QTabWidget(frame), "TabProp");
    const char* tabNames[] = {"库存信息", "价格信息", "BOM信息"};
    for (int i = 0; i < 3; ++i) {
        grdProp[i] = new GridView(TabProp);
        grdProp[i]->setObjectName(QStringLiteral("grdProp%1").arg(i));
        TabProp->addTab(grdProp[i], QString::fromUtf8(tabNames[i]));
    }
    elcMain = Named(new QSplitter(Qt::Vertical, frame), "elcMain");
    elcMain->addWidget(grdPage);
    elcMain->addWidget(TabProp);
    elcMain->setStretchFactor(0, 1);
    elcMain->setChildrenCollapsible(true);
    auto* body = new QSplitter(Qt::Horizontal, frame);
    body->addWidget(treeGroup);
    body->addWidget(elcMain);
    body->setStretchFactor(1, 1);
    body->setSizes({TwipsToPixels(2400), TwipsToPixels(6600)});

    // The list and the text field stay outside the layouts, at fixed places in the frame and
    // hidden until Init shows the one its kind needs.
    lstParm = Named(new QListWidget(frame), "lstParm");
    lstParm->setGeometry(0, 0, TwipsToPixels(3945), TwipsToPixels(2904));
    lstParm->hide();
    txtParm = Named(new QLineEdit(frame), "txtParm");
    txtParm->setGeometry(TwipsToPixels(135), TwipsToPixels(345), TwipsToPixels(3390), TwipsToPixels(315));
    txtParm->hide();

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(lblTil);
    top->addWidget(tbrTop, 1);
    top->addWidget(CmdExit);
    auto* box = new QVBoxLayout(frame);
    box->setContentsMargins(2, 2, 2, 2);
    box->setSpacing(2);
    box->addLayout(top);
    box->addWidget(body, 1);
    resize(TwipsToPixels(9045), TwipsToPixels(4140));

    // The clicked signal comes from the user only; setChecked in Form_Load does not send it, so
    // restoring the options does not run these handlers.
    connect(chkShowProp, &QCheckBox::clicked, this, [this] { chkShowProp_Click(); });
    connect(chkShowCK, &QCheckBox::clicked, this, [this] { chkShowCK_Click(); });
    connect(CmdExit, &QToolButton::clicked, this, [this] { tbrTop_ButtonClick(QStringLiteral("close")); });
    connect(treeGroup, &TreeView::Expand, this, &popParms::treeGroup_Expand);
    connect(treeGroup, &TreeView::NodeClick, this, &popParms::treeGroup_NodeClick);
    connect(list(), &GridModel::AfterRowColChange, this,
            [this](int oldRow, int, int newRow, int) { grdPage_AfterRowColChange(oldRow, newRow); });
    connect(list(), &GridModel::DblClick, this, &popParms::AcceptCurrent);
    connect(TabProp, &QTabWidget::currentChanged, this, &popParms::TabProp_Switch);
    connect(lstParm, &QListWidget::itemClicked, this, [this] { AcceptCurrent(); });
    connect(elcMain, &QSplitter::splitterMoved, this, [this] {
        // A folded pane must not overwrite the remembered height, so only a shown one of more than
        // 15 twips is recorded.
        if (picker.ShowProp == 1 && PropRowTwips() > 15) picker.GridHeight = PropRowTwips();
    });
    // Enter and Esc work wherever the focus is.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    txtParm->installEventFilter(this);
    Form_Load();
}

popParms::~popParms() = default;

GridModel* popParms::list() const { return grdPage->grid(); }

long popParms::PropRowTwips() const {
    const QList<int> sizes = elcMain->sizes();
    return sizes.size() > 1 ? PixelsToTwips(sizes[1]) : 0;
}

// While loading_ is set, TabProp_Switch ignores the tab changes made here. LoadOptions has to come
// before the check boxes, the pane and the tab, which take their state from the picker.
void popParms::Form_Load() {
    loading_ = true;
    ResumeNext([&] {
        list()->SetRows(list()->FixedRows());
        ModalResult = 0;
        picker.LoadOptions();
        chkShowProp->setChecked(picker.ShowProp == 1);
        chkShowCK->setChecked(picker.ShowCK == 1);
        arrangeProp();
        TabProp->setTabVisible(2, HideBOM != 1);
        TabProp->setCurrentIndex(int(picker.CurTab));
        ApplyFormLanguage(this, objectName(), windowTitle());
    });
    loading_ = false;
}

void popParms::arrangeProp() {
    // The splitter may still have little or no height before the window is shown, hence the floor
    // of 3000 twips. At 15 twips a pixel that is 200; a GridHeight of 1500 then gives the
    // properties 100 and the list 100. The list keeps at least 1 pixel however large the saved
    // height is.
    const int total = std::max(elcMain->height(), TwipsToPixels(3000));
    const int prop = picker.ShowProp == 1 ? TwipsToPixels(picker.GridHeight) : TwipsToPixels(1);
    elcMain->setSizes({std::max(total - prop, 1), prop});
}

void popParms::chkShowProp_Click() {
    picker.ShowProp = chkShowProp->isChecked() ? 1 : 0;
    arrangeProp();
}

// Only records the choice; the goods already listed stay as they are.
void popParms::chkShowCK_Click() { picker.ShowCK = chkShowCK->isChecked() ? 1 : 0; }

// The goods kind keeps the full window and returns early; other kinds hide it and show a single
// control. The database argument is not used: the group tree reads through gDbData. The tree's Tag
// must be set before LoadIndex, which takes its table from there.
void popParms::Init(const QString& sTitle, const QString& sResult, long lType, clsDbAdo*) {
    ResumeNext([&] {
        lblTil->setText(sTitle);
        picker.Kind = lType;
        if (lType == ParmsPicker::KindGoods) {
            treeGroup->SetTag(QStringLiteral("Pub_CJGroup"));
            treeGroup->SetTreeIcons(true);
            InitGridByType(list(), 4, true, 0);
            list()->SetFixedRows(1);
            if (list()->Rows() < 1) list()->SetRows(1);
            for (int i = 0; i < 3; ++i) InitGridByType(grdProp[i]->grid(), kPropGridTypes[i], true, 0);
            LoadIndex(treeGroup, gDbData.get(), nullptr, 0, false, QString(), QString());
            if (treeGroup->Count() < 20) ExpandNode(treeGroup);
            return;
        }
        // The parent of elcMain is the horizontal splitter, so hiding it hides the list and the
        // tabs. The buttons go too, which leaves Enter, Esc and clicks in the list for answering.
        for (QWidget* w : std::initializer_list<QWidget*>{treeGroup, elcMain->parentWidget(), tbrTop, CmdExit})
            if (w) w->hide();
        if (lType == ParmsPicker::KindText) {
            txtParm->setText(sResult);
            txtParm->show();
            txtParm->selectAll();
            resize(width(), TwipsToPixels(345 + 315 + 135 + 30));
        } else if (lType == ParmsPicker::KindList || lType == ParmsPicker::KindIdList) {
            lstParm->clear();
            // For KindIdList the piece 12 Bolts shows Bolts and stores 12; a piece without a blank
            // is shown whole and stores 0. An empty sResult still splits into one empty piece, so
            // one blank item appears.
            for (const QString& piece : sResult.split(QLatin1Char(','))) {
                auto* item = new QListWidgetItem(lstParm);
                const int blank = piece.indexOf(QLatin1Char(' '));
                if (lType == ParmsPicker::KindIdList && blank >= 0) {
                    item->setText(piece.mid(blank + 1));
                    item->setData(Qt::UserRole, qlonglong(Val(piece.left(blank))));
                } else {
                    item->setText(piece);
                    item->setData(Qt::UserRole, 0LL);
                }
            }
            if (lstParm->count() > 0) lstParm->setCurrentRow(0);
            resize(width(), TwipsToPixels(2904));
            lstParm->show();
        }
    });
}

void popParms::treeGroup_Expand(QTreeWidgetItem* node) {
    ResumeNext([&] { LoadIndex(treeGroup, gDbData.get(), node, 0, false, QString(), QString()); });
}

void popParms::treeGroup_NodeClick(QTreeWidgetItem* node) {
    ResumeNext([&] {
        if (!node) return;
        QString sql;
        const int children = TreeView::Children(treeGroup->SelectedItem());
        if (!picker.ChooseGroup(GetNodeKeyID(TreeView::Key(node)), children, sql)) return;
        // The reloaded list's first row is a new current row: its goods show on the current tab.
        if (ParmsPicker::LoadMtlList(list(), sql)) showPropOfRow(list()->Row());
    });
}

void popParms::showPropOfRow(int row) {
    GridModel* g = list();
    // Header rows and places outside the grid are ignored. A row without a goods object gets a
    // temporary one filled from its cells, since LoadProp needs the code.
    if (row < g->FixedRows() || row >= g->Rows()) return;
    std::shared_ptr<clsMtl> m = GetRowMtl(*g, row);
    if (!m) {
        m = std::make_shared<clsMtl>();
        UpdateGridRowToMtl(g, row, *m);
    }
    // CurTab starts from the saved options, so it is checked before it picks a grid; a value
    // outside 0 to 2 falls back to the first.
    picker.LoadProp(picker.CurTab, grdProp[picker.CurTab >= 0 && picker.CurTab < 3 ? picker.CurTab : 0]->grid(), m->Code);
}

void popParms::grdPage_AfterRowColChange(int oldRow, int newRow) {
    TrapVoid(kPopParmsWho, "grdPage_AfterRowColChange", [&] {
        if (newRow == oldRow) return;
        showPropOfRow(newRow);
    });
}

void popParms::TabProp_Switch(int tab) {
    if (loading_) return;
    TrapVoid(kPopParmsWho, "TabProp_Switch", [&] {
        if (tab == picker.CurTab || tab < 0) return;
        // Set before the call, because showPropOfRow loads the tab that CurTab names.
        picker.CurTab = tab;
        showPropOfRow(list()->Row());
    });
}

void popParms::AcceptCurrent() {
    ResumeNext([&] {
        switch (picker.Kind) {
        case ParmsPicker::KindText: picker.AcceptText(txtParm->text()); break;
        case ParmsPicker::KindIdList: {
            QListWidgetItem* item = lstParm->currentItem();
            picker.AcceptItemData(item ? long(item->data(Qt::UserRole).toLongLong()) : 0);
            break;
        }
        case 4: picker.Answer(QString::number(lstParm->currentRow())); break;
        case ParmsPicker::KindGoods:
        case ParmsPicker::KindList:
            // When nothing acceptable is chosen the window stays open, as finish is skipped.
            if (!picker.AcceptGoods(list())) return;
            break;
        default: picker.ModalResult = 1; break;
        }
        finish();
    });
}

void popParms::tbrTop_ButtonClick(const QString& key) {
    TrapVoid(kPopParmsWho, "tbrTop_ButtonClick", [&] {
        const QString k = key.toLower();
        if (k == QLatin1String("null")) {
            picker.Answer(QString());
        } else if (k == QLatin1String("find")) {
            picker.Answer(QStringLiteral("Find"));
        } else if (k == QLatin1String("ok")) {
            // AcceptCurrent calls finish itself, or leaves the window open, so this branch must
            // not fall through to the finish below.
            AcceptCurrent();
            return;
        } else if (k == QLatin1String("close")) {
            picker.Cancel();
        } else {
            return;
        }
        finish();
    });
}

void popParms::finish() {
    // The answer must be in the picker before this runs. Calling done directly, not accept or
    // reject, matters because reject is overridden to cancel and would wipe the answer. A window
    // that was not run modally has no exec loop to end, so hiding it is enough.
    hide();
    if (isModal()) QDialog::done(ModalResult == 1 ? Accepted : Rejected);
}

bool popParms::Form_KeyPress(int key) {
    if (key == Qt::Key_Escape) {
        picker.Cancel();
        finish();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        AcceptCurrent();
        return true;
    }
    return false;
}

void popParms::Form_Unload() {
    ResumeNext([&] { picker.SaveOptions(picker.ShowProp == 1 ? PropRowTwips() : 1); });
}

bool popParms::eventFilter(QObject* watched, QEvent* event) {
    // Returning true keeps the key from the focused control, so Enter does not also press a
    // button.
    if (event->type() == QEvent::KeyPress && Form_KeyPress(static_cast<QKeyEvent*>(event)->key())) return true;
    // The selection waits for the next turn of the event loop, because the mouse press that
    // brought the focus would otherwise clear it again.
    if (event->type() == QEvent::FocusIn && watched == txtParm) QTimer::singleShot(0, txtParm, [this] { txtParm->selectAll(); });
    return QDialog::eventFilter(watched, event);
}

// The event is ignored because finish does the hiding; closing the window from outside counts as a
// cancel.
void popParms::closeEvent(QCloseEvent* event) {
    event->ignore();
    picker.Cancel();
    finish();
}

// Qt's own way of dismissing a dialog ends here, so it leaves the same cancelled state as the
// close button.
void popParms::reject() {
    picker.Cancel();
    finish();
}

// On entry resultText holds the starting text or the comma list; it is overwritten only when the
// user accepts. An unknown colKey leaves the current cell where it is. Form_Unload is called by
// hand after the run, since finish only hides the window and does not save the options.
bool ShowPopParms(GridModel* grid, const QString& colKey, const QString& title, QString& resultText, long kind) {
    return Trap(QStringLiteral("mdlGridEx"), "ShowPopEditor", false, [&] {
        if (!grid) Err::Raise(91, QStringLiteral("Object variable not set"));
        const int c = grid->ColIndex(colKey);
        if (c >= 0) grid->MoveTo(grid->Row(), c);
        popParms pop(MainWindow());
        MovePopToGridCell(grid, &pop);
        pop.Init(title, resultText, kind, gDbData.get());
        popParms::RunModal()(&pop);
        const bool ok = pop.ModalResult == 1;
        if (ok) resultText = pop.ResultText;
        pop.Form_Unload();
        return ok;
    });
}
