/*
 * Lets an administrator design the entry layouts of records or vouchers: which field sits in which
 * cell, with what title and properties, and which report templates belong to the layout. Init or
 * InitEx chooses the set, SetGroupType may narrow it to one base layout, and ShowModal then loads
 * and runs the window. Picking a module fills the layout list; moving to a row there sets
 * curLayout_, curTable_ and curGridType_, from which the field, property and template grids are
 * read. Edits go through Style to the database as each cell is validated, so OK and Close differ
 * mainly in the value returned and the duplicate check.
 */
#include "designers/dlgDBStyle.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

#include "app/AppGlobals.h"
#include "grid/dlgGridSet.h"
#include "grid/mdlGridEx.h"
#include "input/SizerPanel.h"
#include "input/mdlControl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "io/mdlIO.h"
#include "platform/ui/NotBuilt.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridView.h"
#include "platform/ui/mdlFile_Dialogs.h"
#include "services/mdlSystem.h"
#include "settings/FormLanguage.h"
#include "settings/FormPos.h"
#include "settings/mdlReg.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"

namespace {

// Handed whole to the Format column in Form_Load as its pipe-separated list of choices.
const char* const kDBStyleFormats =
    "|yyyymmdd|yymmdd|yyyy0000|_yyyymmdd_|yyyymm0000|yyyymm-0000|yyyymmdd-0000|main000|main0000|main00000|00000|000000|00000000||000000000";

// The id is both the data of the popup action and the case number in CmdBars_Execute, so changing
// it here means changing it there and in MenuCommands.
struct DBStyleMenuItem {
    int id;
    const char* caption;
};
// Ids stay unique across both tables, because dbStyleMenuCaption searches them one after the other
// and CmdBars_Execute has a single switch for both menus.
const DBStyleMenuItem kDBStylePageMenu[] = {{1, "显示隐藏列"}, {6, "增加录入界面样式"}, {7, "删除界面录入样式"}};
// The field menu is built by walking this table, so it shows 5, 4, 3, 2 in this order. The order
// of the page menu comes from MenuCommands instead.
const DBStyleMenuItem kDBStyleFieldMenu[] = {{5, "增加一行"}, {4, "删除选定行"}, {3, "删除选定字段"}, {2, "自动填充"}};

// An id found in neither table gives an empty caption.
QString dbStyleMenuCaption(int id) {
    for (const auto& m : kDBStylePageMenu)
        if (m.id == id) return QString::fromUtf8(m.caption);
    for (const auto& m : kDBStyleFieldMenu)
        if (m.id == id) return QString::fromUtf8(m.caption);
    return {};
}

} // namespace

// A slot for the preview window, empty until some code assigns it; the toolbar tests it before
// calling and falls back to ShowNotBuilt. Being a local static, it exists from the first call on,
// whatever the order in which static objects are set up.
std::function<void(QWidget*, long, RecordsetPtr)>& DBStylePreview() {
    static std::function<void(QWidget*, long, RecordsetPtr)> entry;
    return entry;
}

// The one place where a dialog's modal loop is started, for this window and for the column
// settings opened by CmdBars_Execute. Replacing the function changes both; the default is a plain
// exec().
std::function<int(QDialog*)>& dlgDBStyle::RunModal() {
    static std::function<int(QDialog*)> run = [](QDialog* d) { return d->exec(); };
    return run;
}

// Builds and wires the widgets and gives the grids a starting shape. No layout is read here: that
// waits for Form_Load, after Init or InitEx has told Style which set to use.
dlgDBStyle::dlgDBStyle(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgDBStyle"));
    // Form_Unload can also be reached from Unload and from the destructor; its own flags see to it
    // that the settings are stored once.
    UnloadOnFinish(this, [this] { Form_Unload(); });
    setWindowTitle(QStringLiteral("数据字段设置"));
    setWindowFlags((windowFlags() | Qt::WindowStaysOnTopHint) & ~Qt::WindowContextHelpButtonHint);
    cmbType = Named(new QComboBox(this), "cmbType");
    lblMsg = Named(new QLabel(this), "lblMsg");
    lblMsg->hide();
    tbrToolBar = Named(new QToolBar(this), "tbrToolBar");
    tbrToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The keys given here come back in tbrToolBar_ButtonClick, which compares them in lower case;
    // Button looks them up in lower case too.
    buttons_ = AddToolButtons(tbrToolBar,
                              {{"PrintPreview", QStringLiteral("预览"), QStringLiteral("预览窗体")},
                               {"Add", QStringLiteral("增加")},
                               {"Delete", QStringLiteral("删除")},
                               {"OK", QStringLiteral("确定")},
                               {"Help", QStringLiteral("帮助")},
                               {"Close", QStringLiteral("关闭"), QStringLiteral("关闭窗口")}},
                              [this](const QString& key) { tbrToolBar_ButtonClick(key); });
    lstNav = Named(new QListWidget(this), "lstNav");
    lstNav->setMaximumWidth(1);
    grdPage = Named(new GridView(this), "grdPage");
    TabPropEx = Named(new QTabWidget(this), "TabPropEx");
    // Created without a parent: addTab below hands it to the tab widget, which then owns it. The
    // same goes for rptPage.
    elcProp = Named(new QSplitter(Qt::Horizontal), "elcProp");
    grdField = Named(new GridView(elcProp), "grdField");
    grdPropEx = Named(new GridView(elcProp), "grdPropEx");
    elcProp->setStretchFactor(0, 2);
    elcProp->setStretchFactor(1, 1);
    auto* rptPage = new QWidget;
    tbrTop = Named(new QToolBar(rptPage), "tbrTop");
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tplButtons_ = AddToolButtons(tbrTop,
                                 {{"Add", QStringLiteral("增加")},
                                  {"Edit", QStringLiteral("修改")},
                                  {"Delete", QStringLiteral("删除")},
                                  {"Export", QStringLiteral("导出")},
                                  {"Top", QStringLiteral("顶部")},
                                  {"Up", QStringLiteral("向上")},
                                  {"Down", QStringLiteral("向下")},
                                  {"Bottom", QStringLiteral("底部")},
                                  {"Save", QStringLiteral("保存")},
                                  {"PrintPreview", QStringLiteral("打印")},
                                  {"Cancel", QStringLiteral("取消")},
                                  {"Set", QStringLiteral("设置")},
                                  {"Exit", QStringLiteral("退出")}},
                                 [this](const QString& key) { tbrTop_ButtonClick(key); });
    grdProp = Named(new GridView(rptPage), "grdProp");
    auto* rptBox = new QVBoxLayout(rptPage);
    rptBox->setContentsMargins(0, 0, 0, 0);
    rptBox->addWidget(tbrTop);
    rptBox->addWidget(grdProp, 1);
    TabPropEx->addTab(elcProp, QStringLiteral("字段信息"));
    TabPropEx->addTab(rptPage, QStringLiteral("缺省报表"));

    auto* top = new QHBoxLayout;
    top->addWidget(cmbType, 0);
    top->addWidget(lblMsg, 0);
    top->addWidget(tbrToolBar, 1);
    auto* elcTop = new QSplitter(Qt::Horizontal);
    elcTop->setObjectName(QStringLiteral("elcTop"));
    elcTop->addWidget(lstNav);
    elcTop->addWidget(grdPage);
    auto* elcMain = new QSplitter(Qt::Vertical);
    elcMain->setObjectName(QStringLiteral("elcMain"));
    elcMain->addWidget(elcTop);
    elcMain->addWidget(TabPropEx);
    elcMain->setStretchFactor(0, 2);
    elcMain->setStretchFactor(1, 3);
    auto* box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addWidget(elcMain, 1);
    cmbType->setMinimumWidth(TwipsToPixels(3972));
    // Sizes are kept in twips, 1440 to the inch. At 96 dpi a pixel is 15 twips, which would make
    // this about 835 by 480 pixels.
    resize(TwipsToPixels(12528), TwipsToPixels(7200));

    // The five rows and three pairs are a starting shape; LoadTableField reshapes the grid from
    // the counts stored with the layout.
    GridModel* g = field();
    g->SetEditable(gedKbdMouse);
    g->SetSelectionMode(gselListBox);
    g->SetRows(5);
    setFieldColumns(3, false);
    g->SetFixedRows(1);
    g->SetFixedCols(1);
    g->SetColWidth(0, 560);
    page()->SetEditable(gedKbdMouse);
    // The handlers address this grid by number: column 1 is the property's name, column 2 its
    // value, and column 0 just the row head.
    GridModel* pe = props();
    pe->SetRows(1);
    pe->SetCols(3);
    pe->SetFixedRows(1);
    pe->SetFixedCols(1);
    pe->SetColWidth(0, 315);
    pe->SetColKey(1, QStringLiteral("Code"));
    pe->SetTextMatrix(0, 1, QStringLiteral("属性"));
    pe->SetColWidth(1, 1300);
    pe->SetColKey(2, QStringLiteral("Value"));
    pe->SetTextMatrix(0, 2, QStringLiteral("值"));
    pe->SetColWidth(2, 2200);
    pe->SetEditable(gedKbdMouse);
    templates()->SetEditable(gedKbdMouse);

    // The signals are connected after the grids have been shaped, so the calls above run none of
    // these handlers.
    connect(page(), &GridModel::AfterRowColChange, this, &dlgDBStyle::grdPage_AfterRowColChange);
    connect(page(), &GridModel::BeforeEdit, this, &dlgDBStyle::grdPage_BeforeEdit);
    connect(page(), &GridModel::ValidateEdit, this, &dlgDBStyle::grdPage_ValidateEdit);
    connect(page(), &GridModel::CellButtonClick, this, &dlgDBStyle::grdPage_CellButtonClick);
    connect(g, &GridModel::BeforeEdit, this, &dlgDBStyle::grdField_BeforeEdit);
    connect(g, &GridModel::ValidateEdit, this, &dlgDBStyle::grdField_ValidateEdit);
    connect(g, &GridModel::AfterEdit, this, &dlgDBStyle::grdField_AfterEdit);
    connect(g, &GridModel::AfterRowColChange, this, &dlgDBStyle::grdField_AfterRowColChange);
    connect(pe, &GridModel::BeforeEdit, this, &dlgDBStyle::grdPropEx_BeforeEdit);
    connect(pe, &GridModel::ValidateEdit, this, &dlgDBStyle::grdPropEx_ValidateEdit);
    // A coded property's list is its editor's alone (the view has built it by now): left on the column it
    // would show the plain rows' numbers as its captions.
    connect(pe, &GridModel::StartEdit, this, [this](int, int col) { props()->SetColComboList(col, QString()); });
    connect(templates(), &GridModel::BeforeEdit, this, &dlgDBStyle::grdProp_BeforeEdit);
    connect(templates(), &GridModel::CellButtonClick, this, &dlgDBStyle::grdProp_CellButtonClick);
    connect(grdPage, &GridView::BeforeMouseDown, this, [this](Qt::MouseButton b, Qt::KeyboardModifiers, const QPoint&, bool&) {
        if (b == Qt::RightButton) ShowPopupMenu(0);
    });
    // A right click first moves to the cell under the mouse, so that the menu acts on it. A row
    // that is already selected is left alone, which keeps a selection of several rows for the
    // delete command. Both indexes start at -1, so a click that hits no cell fails the fixed-row
    // test and moves nothing.
    connect(grdField, &GridView::BeforeMouseDown, this, [this](Qt::MouseButton b, Qt::KeyboardModifiers, const QPoint& pos, bool&) {
        if (b != Qt::RightButton) return;
        int r = -1, c = -1;
        grdField->HitTest(pos, &r, &c);
        if (r >= field()->FixedRows() && c >= field()->FixedCols() && !field()->IsSelected(r)) field()->MoveTo(r, c);
        ShowPopupMenu(1);
    });
    // Qt emits activated for a choice made by the user, not for setCurrentIndex, which is why
    // LoadTypeCombo calls cmbType_Click itself.
    connect(cmbType, &QComboBox::activated, this, [this] { cmbType_Click(); });
    // Needed for the first Show of the field page, when eventFilter restores the widths of its two
    // panes.
    elcProp->installEventFilter(this);
}

// The opener unloads the window after reading its choice: what closing keeps is kept after OK too.
dlgDBStyle::~dlgDBStyle() { Form_Unload(); }

GridModel* dlgDBStyle::page() const { return grdPage->grid(); }
GridModel* dlgDBStyle::field() const { return grdField->grid(); }
GridModel* dlgDBStyle::props() const { return grdPropEx->grid(); }
GridModel* dlgDBStyle::templates() const { return grdProp->grid(); }
// An unknown key gives a null pointer, so a caller that uses the result directly must name a
// button added in the constructor.
QAction* dlgDBStyle::Button(const QString& key) const { return buttons_.value(key.toLower()); }

// The first five characters are compared, so Field1 and Field12 both match. The lone last column
// that setFieldColumns may add has an empty key and is neither a field nor a title.
bool dlgDBStyle::isFieldCol(const GridModel* g, int col) { return g->ColKey(col).left(5).compare(QLatin1String("Field"), Qt::CaseInsensitive) == 0; }
bool dlgDBStyle::isTitleCol(const GridModel* g, int col) { return g->ColKey(col).left(5).compare(QLatin1String("Title"), Qt::CaseInsensitive) == 0; }

void dlgDBStyle::setTopMost(bool on) {
    // The native window takes the flag as it is: hiding a modal window to change it would end its loop.
    if (QWindow* w = windowHandle(); w && isVisible()) w->setFlag(Qt::WindowStaysOnTopHint, on);
    else setWindowFlag(Qt::WindowStaysOnTopHint, on);
}

// Reads the flag where setTopMost writes it: after a change made while the window is shown, the
// widget's own flags no longer tell the real state.
bool dlgDBStyle::TopMost() const {
    if (const QWindow* w = windowHandle(); w && isVisible()) return w->flags().testFlag(Qt::WindowStaysOnTopHint);
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// Either right is enough: the user is refused when both checks deny him, not when one does. The
// message is shown here, so callers just return on true.
bool dlgDBStyle::adminRefused() {
    if (!IsOperDenied(MsgIDUserSet, 1) && !IsOperDenied(MsgIDSysAdmin, 1)) return false;
    MsgBox(AdminOnlyText(), vbExclamation);
    return true;
}

// Column 0 holds the line number and pair k takes columns 2k-1 (title) and 2k (field), so three
// pairs make seven columns. Other methods rely on this arithmetic: they take a field's title from
// col - 1 and walk the fields in steps of two from column 2.
void dlgDBStyle::setFieldColumns(int pairs, bool lastAlone) {
    GridModel* g = field();
    g->SetCols(1 + 2 * pairs + (lastAlone ? 1 : 0));
    for (int k = 1; k <= pairs; ++k) {
        g->SetColKey(2 * k - 1, QStringLiteral("Title") + QString::number(k));
        g->SetTextMatrix(0, 2 * k - 1, QStringLiteral("标题") + QString::number(k));
        g->SetColKey(2 * k, QStringLiteral("Field") + QString::number(k));
        g->SetTextMatrix(0, 2 * k, QStringLiteral("内容") + QString::number(k));
        // Three pairs and the line numbers fit the grid's width beside the property pane at the window's size.
        g->SetColWidth(2 * k - 1, 950);
        g->SetColWidth(2 * k, 1400);
    }
    // The lone column's key is emptied on purpose. Going from four pairs to three pairs and a lone
    // column, column 7 could still carry Title4 and would then be treated as a title with no field
    // beside it.
    if (lastAlone) {
        g->SetColKey(g->Cols() - 1, QString());
        g->SetTextMatrix(0, g->Cols() - 1, QString());
    }
}

// ---- set-up ----

void dlgDBStyle::Init(long lngOrderType, long lngSoftID, const QString& strDftTblRptFile) {
    // Just notes what to open; nothing is read until ShowModal. It has to come before ShowModal,
    // because Form_Load takes the grid type, list table and template table from Style.
    TrapVoid(WhoOf(this), "Init", [&] {
        Style.SetVoucherLayouts(strDftTblRptFile);
        softType_ = lngSoftID;
        curLayout_ = lngOrderType;
    });
}

void dlgDBStyle::InitEx(long lngGridType, long lngSoftID, const QString& strDftTblRptFile) {
    // The counterpart of Init for record layouts; the two differ in the set that Style is switched
    // to.
    TrapVoid(WhoOf(this), "Init", [&] {
        Style.SetRecordLayouts(strDftTblRptFile);
        softType_ = lngSoftID;
        curLayout_ = lngGridType;
    });
}

// Call it after Init or InitEx, which also set curLayout_. A selected type above 0 replaces that
// layout, while 0 or less keeps it. Group mode then hides the module combo and lists the base
// layout with the types derived from it.
void dlgDBStyle::SetGroupType(long lngGridType, long lngGridTypeSel, const QString& sGName) {
    groupGridType_ = lngGridType;
    if (lngGridTypeSel > 0) curLayout_ = lngGridTypeSel;
    groupMode_ = true;
    groupName_ = sGName;
}

// Returns mRet, not the dialog's result code: 1 after OK, 2 after Close. When Form_Load refuses
// the user, the loop never starts.
long dlgDBStyle::ShowModal(QWidget* owner) {
    // The flags are passed along because setParent with a parent alone clears them, and the dialog
    // would become an ordinary child widget inside its owner.
    if (owner && owner != parentWidget()) setParent(owner, windowFlags());
    Form_Load();
    if (!unloaded_) RunModal()(this);
    return mRet;
}

// ---- opening and closing ----

void dlgDBStyle::Form_Load() {
    // loaded_ stays false on this path, so Form_Unload stores no positions or widths from a window
    // that was never filled.
    if (adminRefused()) {
        unloaded_ = true;
        return;
    }
    loaded_ = true;
    // Each step has its own ResumeNext, so a step that fails ends there and the following ones
    // still run.
    ResumeNext([&] { InitToolBar(tbrToolBar); });
    ResumeNext([&] { InitToolBar(tbrTop); });
    ResumeNext([&] {
        InitGridByType(page(), Style.OwnGridType, true);
        // The row's identity and its place among the layouts are not the designer's to type.
        for (const char* key : {"ID", "ParentID", "GridType"})
            if (const int c = page()->ColIndex(QLatin1String(key)); c >= 0) page()->SetColReadOnly(c, true);
    });
    // Has to follow InitGridByType, since the column is looked up by its key.
    ResumeNext([&] {
        const int c = page()->ColIndex(QStringLiteral("Format"));
        if (c >= 0) page()->SetColComboList(c, QLatin1String(kDBStyleFormats));
    });
    ResumeNext([&] { InitGridByType(grdProp->grid(), 116, true); });
    // Starts the whole chain: module, layout list, current row, then the field and template grids.
    // It comes after the grids have their columns, because rows are filled by column key. It also
    // sets curTable_, which the preview button's visibility depends on further down.
    ResumeNext([&] { LoadTypeCombo(); });
    ResumeNext([&] { LoadFormPosEx(this, QString::number(Style.OwnGridType), false); });
    // The setting's name is the two object names joined, dlgDBStyleTabPropEx, so renaming either
    // widget loses the stored tab. With nothing stored the first tab is taken.
    ResumeNext([&] { TabPropEx->setCurrentIndex(int(Val(CStr(GetRegSetting(objectName() + TabPropEx->objectName(), 0))))); });
    ResumeNext([&] {
        // The combo is hidden but was still loaded above, since its selection is what leads to
        // LoadTableList.
        if (groupMode_) {
            cmbType->hide();
            lblMsg->show();
            lblMsg->setText(QStringLiteral("请为分组【") + groupName_ + QStringLiteral("】选择录入界面格式【") + QString::number(curLayout_) +
                            QStringLiteral("】"));
        }
    });
    // Decided once, from the layout that is current at opening. Later row changes do not touch the
    // button, so its handler tests curTable_ again.
    ResumeNext([&] { Button(QStringLiteral("PrintPreview"))->setVisible(!curTable_.isEmpty()); });
    ResumeNext([&] {
        ApplyFormLanguage(this, objectName(), windowTitle());
        ApplyFormLanguage(grdPage, objectName() + grdPage->objectName(), windowTitle());
        ApplyFormLanguage(grdProp, objectName() + grdProp->objectName(), windowTitle());
        ApplyFormLanguage(grdPropEx, objectName() + grdPropEx->objectName(), windowTitle());
        ApplyFormLanguage(TabPropEx, objectName() + TabPropEx->objectName(), windowTitle());
    });
}

// Reached from several closing routes, so the flags let the first call through and turn the later
// ones away. unloaded_ is set at the end, after each save has had its try.
void dlgDBStyle::Form_Unload() {
    if (!loaded_ || unloaded_) return;
    ResumeNext([&] { SaveFormPosEx(this, QString::number(Style.OwnGridType)); });
    ResumeNext([&] { SaveGridColWidth(page(), Style.OwnGridType); });
    ResumeNext([&] { SaveRegSetting(objectName() + TabPropEx->objectName(), TabPropEx->currentIndex()); });
    // A page never shown has no measured panes: what was stored stays.
    if (fieldPaneShown_) ResumeNext([&] {
        // The name and numbers match those in eventFilter; change them together, or the stored
        // position will not be found again.
        SplitterPanel panel(elcProp);
        RegSaveElasticPos(objectName() + QStringLiteral("elcProp"), panel, 5, 0, 1);
    });
    unloaded_ = true;
}

// The field page's panes are measured only once the page is first shown and laid out: the width the
// layout grid was left with comes back then.
bool dlgDBStyle::eventFilter(QObject* watched, QEvent* event) {
    // The page may first be shown long after opening, if the stored tab was the other one, so this
    // waits for its own Show event. The flag makes it happen once and also tells Form_Unload that
    // there are real widths to store.
    if (watched == elcProp && event->type() == QEvent::Show && loaded_ && !unloaded_ && !fieldPaneShown_) {
        fieldPaneShown_ = true;
        // Queued, so it runs back in the event loop once the layout has given the panes their
        // sizes. Passing this as the context drops the call if the dialog is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                ResumeNext([&] {
                    SplitterPanel panel(elcProp);
                    long state = 1;
                    RegLoadSaveElasticPos(objectName() + QStringLiteral("elcProp"), panel, 5, 0, state);
                });
            },
            Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

// Closes from code. done(0) ends the modal loop if the window is still visible; after OK it has
// been hidden already and that step is skipped. unloaded_ is set here as well because Form_Unload
// leaves it alone when nothing was loaded.
void dlgDBStyle::Unload() {
    Form_Unload();
    unloaded_ = true;
    if (isVisible()) done(0);
    hide();
}

// Fills the module combo and selects the module of the layout to open. If no module can be read or
// none matches, it stops there and no layout list is loaded.
void dlgDBStyle::LoadTypeCombo() {
    TrapVoid(WhoOf(this), "LoadTypeCombo", [&] {
        cmbType->clear();
        if (!Style.Voucher()) {
            clsDbAdo* sys = gDbSys.get();
            // With SoftID 117 just module 7 is offered; otherwise the modules come in the order of
            // their numbers.
            RecordsetPtr rs = sys ? sys->OpenRs(SoftID == 117 ? QStringLiteral("Select * From SoftParm Where SoftID=7")
                                                              : QStringLiteral("Select * From SoftParm Order By SoftID"))
                                  : nullptr;
            if (!rs || rs->Eof()) return;
            for (; !rs->Eof(); rs->MoveNext())
                cmbType->addItem(CStr(rs->Fields(QStringLiteral("Name"))), qlonglong(Val(CStr(rs->Fields(QStringLiteral("SoftID"))))));
        } else {
            // The codes are not positions: 5 is the fifth entry, at index 4. That is why the
            // selection goes through findData and not through the index.
            for (const auto& [name, code] : {std::pair{"所有单据", 0}, {"进货管理", 1}, {"销售管理", 2}, {"仓库管理", 3}, {"现金银行", 5}})
                cmbType->addItem(QString::fromUtf8(name), qlonglong(code));
        }
        const QString stored = Style.StoredListCell(curLayout_, QStringLiteral("SoftID"));
        // The stored row decides over the module given to Init: with 1 passed and a row saying 2,
        // module 2 is opened. The ID is tested, not the SoftID text, so that an existing row with
        // an empty SoftID counts as 0 while a missing row leaves the passed module in force.
        if (!Style.StoredListCell(curLayout_, QStringLiteral("ID")).isEmpty()) softType_ = long(Val(stored));
        const int at = cmbType->findData(qlonglong(softType_));
        // A module with no row of its own chooses none: the list's first entry is not the layout's module.
        cmbType->setCurrentIndex(at);
        if (at < 0) return;
        cmbType->setCurrentIndex(at);
        cmbType_Click();
    });
}

void dlgDBStyle::cmbType_Click() {
    // Index -1 means that no module is chosen; its data would read as 0, which is itself a valid
    // code in the voucher list.
    if (cmbType->currentIndex() < 0) return;
    softType_ = long(cmbType->currentData().toLongLong());
    LoadTableList(softType_);
}

// Fills the layout list for one module, or for one base layout in group mode, and ends with a
// current row whose fields, templates and table are loaded.
void dlgDBStyle::LoadTableList(long softType) {
    TrapVoid(WhoOf(this), "LoadTableList", [&] {
        GridModel* g = page();
        // Cleared before any test, so a failed or empty query leaves an empty list and not that of
        // the previous module.
        g->SetRows(g->FixedRows());
        clsDbAdo* sys = gDbSys.get();
        if (!sys) return;
        const int parentCol = g->ColIndex(QStringLiteral("ParentID"));
        if (parentCol >= 0) g->SetColHidden(parentCol, !groupMode_);
        // A table name cannot be bound as a parameter, so it is joined into the text; the values
        // are bound.
        QString sql = QStringLiteral("Select * From ") + Style.ListTable + QStringLiteral(" Where SoftID=?");
        QVariantList binds{qlonglong(softType)};
        // Applies outside group mode, because that branch replaces the whole query text.
        if (SoftID == 117) sql += QStringLiteral(" And ID=7001");
        if (groupMode_) {
            // The base layout and the types derived from it, whatever their module, as a tree.
            sql = QStringLiteral("Select * From ") + Style.ListTable + QStringLiteral(" Where (GridType=? Or ParentID=?)");
            binds = {qlonglong(groupGridType_), qlonglong(groupGridType_)};
            if (parentCol >= 0) g->SetOutlineCol(parentCol);
            g->SetOutlineBar(4);
        }
        sql += QStringLiteral(" Order By ID");
        RecordsetPtr rs = sys->OpenRsParams(sql, binds);
        if (!rs || rs->Eof()) return;
        int current = -1;
        for (; !rs->Eof(); rs->MoveNext()) {
            const int r = g->AddItem();
            const long id = long(Val(CStr(rs->Fields(QStringLiteral("ID")))));
            // The layout's ID travels as row data, and the handlers read it from there whatever
            // columns the list shows.
            g->SetRowData(r, qlonglong(id));
            for (int c = g->FixedCols(); c < g->Cols(); ++c) {
                const QString key = g->ColKey(c);
                // Columns are matched to fields by key; one without a key or without such a field
                // stays empty instead of failing the load.
                if (!key.isEmpty() && rs->FieldIndex(key) >= 0) g->SetTextMatrix(r, c, CStr(rs->Fields(key)));
            }
            g->SetIsSubtotal(r, true);
            // A row with a parent goes to level 1, one without to level 0. MenuCommands reads this
            // level to decide whether the row may be deleted.
            g->SetRowOutlineLevel(r, Val(CStr(rs->Fields(QStringLiteral("ParentID")))) > 0 ? 1 : 0);
            if (id == curLayout_) current = r;
        }
        // A layout of another module is not listed: the row shown as current is the one laid out.
        if (current < 0 && g->Rows() > g->FixedRows()) {
            current = std::max(g->Row(), g->FixedRows());
            curLayout_ = long(g->RowData(current).toLongLong());
        }
        if (current >= 0) {
            // When MoveTo changes the row, grdPage_AfterRowColChange does the loading. When it
            // does not, that handler returns at once, so the work is repeated here.
            const int before = g->Row();
            g->MoveTo(current, std::max(g->Col(), g->FixedCols()));
            // A row that was current already ran no row change: its field list is made here.
            if (g->Row() == before) {
                const int gt = g->ColIndex(QStringLiteral("GridType"));
                curGridType_ = gt >= 0 ? long(Val(g->TextMatrix(current, gt))) : 0;
                LoadFieldList(curGridType_);
                LoadDftRptGrid(curLayout_);
            }
            g->ShowCell(current, g->Col());
            LoadTableField(curLayout_);
            // Comes after LoadTableField, which sets curTable_ from the stored layout; here the
            // list row's tblName has the last word.
            const int t = g->ColIndex(QStringLiteral("tblName"));
            curTable_ = t >= 0 ? g->TextMatrix(current, t) : QString();
        }
    });
}

void dlgDBStyle::grdPage_AfterRowColChange(int oldRow, int, int newRow, int) {
    // Moving between columns of one row changes no layout, so nothing is read again.
    if (newRow == oldRow) return;
    GridModel* g = page();
    ResumeNext([&] {
        // Leaves this block only: the ones below still run, with the layout that was current
        // before. They all read curLayout_, so it has to be set before them.
        if (newRow < g->FixedRows() || newRow >= g->Rows()) return;
        curLayout_ = long(g->RowData(newRow).toLongLong());
        const int t = g->ColIndex(QStringLiteral("tblName"));
        curTable_ = t >= 0 ? g->TextMatrix(newRow, t) : QString();
        const int gt = g->ColIndex(QStringLiteral("GridType"));
        curGridType_ = gt >= 0 ? long(Val(g->TextMatrix(newRow, gt))) : 0;
        LoadFieldList(curGridType_);
    });
    ResumeNext([&] {
        if (groupMode_)
            lblMsg->setText(QStringLiteral("分组【") + groupName_ + QStringLiteral("】录入界面格式【") + QString::number(curLayout_) + QStringLiteral("】"));
    });
    ResumeNext([&] { LoadTableField(curLayout_); });
    ResumeNext([&] { LoadDftRptGrid(curLayout_); });
}

void dlgDBStyle::LoadDftRptGrid(long layoutId) {
    // The name is joined into the SQL text, so anything but a plain identifier, an empty name
    // included, loads nothing.
    if (!IsPlainIdent(Style.TemplateTable)) return;
    LoadGridBySQL(grdProp->grid(), gDbSys.get(),
                  QStringLiteral("Select * From ") + Style.TemplateTable + QStringLiteral(" Where ObjID= ") + QString::number(layoutId) +
                      QStringLiteral(" Order By OrderNo"));
}

void dlgDBStyle::grdPage_BeforeEdit(int, int col, bool& cancel) {
    GridModel* g = page();
    const QString key = g->ColKey(col);
    // Name cannot be edited. The list "..." gives RptFileName a button instead of choices, and its
    // click arrives in grdPage_CellButtonClick.
    if (key.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) cancel = true;
    else if (key.compare(QLatin1String("PreCode"), Qt::CaseInsensitive) == 0) g->SetColComboList(col, QString());
    else if (key.compare(QLatin1String("RptFileName"), Qt::CaseInsensitive) == 0) g->SetColComboList(col, QStringLiteral("..."));
}

// Saves the single cell as soon as it is edited. The ID comes from the edited row, not from the
// current one. The edit is never cancelled: on failure the editor's text is replaced by the stored
// value and the reason is shown.
void dlgDBStyle::grdPage_ValidateEdit(int row, int col, bool&) {
    TrapVoid(WhoOf(this), "grdPage_ValidateEdit", [&] {
        GridModel* g = page();
        curLayout_ = long(g->RowData(row).toLongLong());
        const QString key = g->ColKey(col);
        QString why;
        if (!Style.SaveListCell(curLayout_, key, g->EditText(), &why, g->TextMatrix(0, col))) {
            // Nothing was stored: the cell shows what is.
            g->SetEditText(Style.StoredListCell(curLayout_, key));
            MsgBox(why, vbExclamation);
        }
    });
}

void dlgDBStyle::grdPage_CellButtonClick(int row, int col) {
    TrapVoid(WhoOf(this), "grdPage_CellButtonClick", [&] {
        GridModel* g = page();
        if (g->ColKey(col).compare(QLatin1String("RptFileName"), Qt::CaseInsensitive) != 0) return;
        const QString path = ShowOpenFileDlg(DftPathRpt, QStringLiteral("tab"));
        curLayout_ = long(g->RowData(row).toLongLong());
        // Folder and last suffix are dropped, so stock.in.tab is stored as stock.in. An empty path
        // gives an empty name, and nothing is saved.
        const QString base = QFileInfo(path).completeBaseName();
        if (base.isEmpty()) return;
        QString why;
        // The cell is written after the save has succeeded, so it never shows a name that was
        // refused.
        if (Style.SaveListCell(curLayout_, g->ColKey(col), base, &why)) g->SetTextMatrix(row, col, base);
        else MsgBox(why, vbExclamation);
    });
}

// ---- the layout grid ----

void dlgDBStyle::LoadFieldList(long gridType) {
    ResumeNext([&] { Style.LoadFieldList(gridType); });
}

// Redraws the field grid from the stored layout: its line and column counts first, then each field
// at its place. If the layout cannot be read, the grid stays as it was.
void dlgDBStyle::LoadTableField(long layoutId) {
    GridModel* g = field();
    // The redraw state is put back after the trap, so an error or an early return inside cannot
    // leave the grid frozen.
    const bool redraw = g->Redraw();
    TrapVoid(WhoOf(this), "LoadTableField", [&] {
        long rows = 0, cols = 0;
        QString table;
        if (!Style.ReadLayout(layoutId, &rows, &cols, &table)) return;
        curTable_ = table;
        const QList<DBStyleField> fields = Style.LayoutFields(layoutId);
        g->SetRedraw(false);
        // Going down to the heading row first drops the old lines with their texts and field IDs;
        // the next call then adds empty ones. Four stored lines give five rows.
        g->SetRows(1);
        g->SetRows(1 + int(std::max(rows, 0L)));
        // The stored count leaves out the number column: 6 gives three pairs, 7 gives three pairs
        // and a lone column. A negative count is taken as 0.
        setFieldColumns(int(std::max(cols, 0L) / 2), cols % 2 == 1);
        for (const DBStyleField& f : fields) {
            // Row 0 is the heading, so a field stored there is not shown. One below the stored
            // line count makes the grid grow to reach it.
            if (f.Row < 1) continue;
            while (f.Row >= g->Rows()) g->AddItem();
            // Fields live in even columns: one stored at column 4 puts its title in 3 and itself
            // in 4. A field at an odd column or beyond the last one is skipped. The ID kept as
            // cell data is what later edits and deletions use to find the stored row.
            if (f.Col >= 2 && f.Col < g->Cols() && f.Col % 2 == 0) {
                g->SetTextMatrix(f.Row, f.Col - 1, f.Title);
                g->SetTextMatrix(f.Row, f.Col, f.Field);
                g->SetCellData(f.Row, f.Col, qlonglong(f.ID));
            }
        }
        // Every line shows its number, also the empty ones between fields.
        GridNumberRows(g, 0);
    });
    g->SetRedraw(redraw);
}

void dlgDBStyle::grdField_BeforeEdit(int, int col, bool&) {
    GridModel* g = field();
    // The lists are set at the start of each edit because they belong to the layout type loaded
    // last, which changes with the list row.
    if (isFieldCol(g, col)) g->SetColComboList(col, Style.FieldList);
    else if (isTitleCol(g, col)) g->SetColComboList(col, Style.CaptionList);
}

// Writes a field or title cell through to the stored layout at once. Emptying a field cell deletes
// the field, any other text must name a list entry, and a title cell renames the field to its
// right. The edit is not cancelled; where storing fails, the editor's text is set back.
void dlgDBStyle::grdField_ValidateEdit(int row, int col, bool&) {
    TrapVoid(WhoOf(this), "grdField_ValidateEdit", [&] {
        GridModel* g = field();
        const QString text = g->EditText();
        if (isFieldCol(g, col)) {
            // 0 means that the cell holds no stored field yet: there is nothing to confirm or
            // delete, and StoreField is given 0 as the ID.
            const long id = long(g->CellData(row, col).toLongLong());
            if (text.isEmpty()) {
                if (id > 0 && !Style.ConfirmRemoval(curLayout_, {id})) {
                    g->SetEditText(g->TextMatrix(row, col));
                    return;
                }
                if (id > 0 && !Style.DeleteField(id)) {
                    g->SetEditText(g->TextMatrix(row, col));
                    return;
                }
                // The row is gone, and with it the caption the form showed and its properties.
                g->SetCellData(row, col, QVariant());
                g->SetTextMatrix(row, col - 1, QString());
                showCurrentFieldProp();
                return;
            }
            // The list gives the entry's value; a typed text names an entry by its caption.
            QString value = text;
            // Entries are keyed by their value with a K behind it: value 12 is found as 12K. If
            // the text is no such value, it is looked up as a caption, so typing the caption of
            // entry 12 also ends up at 12K.
            if (!Style.Items.contains(value + u'K')) value = GridComboList::Parse(Style.FieldList).ValueOf(text);
            const QString key = value + u'K';
            const long stored = Style.Items.contains(key) ? Style.StoreField(curLayout_, id, row, col, key) : 0;
            // 0 covers both an unknown entry and a failed store; the unknown entry is logged here.
            // Field and title are then read back from the stored row, and without such a row the
            // field cell becomes empty.
            if (stored == 0) {
                if (!Style.Items.contains(key))
                    WriteErrLog(WhoOf(this), QStringLiteral("grdField_ValidateEdit"), text, QStringLiteral("no such entry of the field list"));
                const DBStyleField f = Style.FieldRow(id);
                g->SetEditText(f.ID ? f.Field : QString());
                if (f.ID) g->SetTextMatrix(row, col - 1, f.Title);
                return;
            }
            const DBStyleItem& item = Style.Items[key];
            // A newly chosen field takes its entry's name as title, replacing what stood there.
            // The stored ID must go into the cell, or the next edit would take it for an empty
            // one.
            g->SetTextMatrix(row, col - 1, item.Name);
            g->SetCellData(row, col, qlonglong(stored));
            g->SetEditText(u'@' + item.Name);
            // Stored all the same: the designer may move one of the two or narrow the remark.
            const QString overlap = Style.FieldOverlap(curLayout_, stored);
            if (!overlap.isEmpty()) MsgBox(overlap, vbExclamation);
        } else if (isTitleCol(g, col)) {
            // The title has no record of its own, so the ID is taken from the field cell to its
            // right. With no field there nothing can be stored.
            const long id = long(g->CellData(row, col + 1).toLongLong());
            if (id > 0 && Style.SetTitle(id, text)) {
                g->SetCellData(row, col, qlonglong(id));
                return;
            }
            // Falls back to the stored title, or to the text from before the edit when no stored
            // row is found.
            const DBStyleField f = Style.FieldRow(id);
            g->SetEditText(f.ID ? f.Title : g->TextMatrix(row, col));
        } else {
            g->SetCellData(row, col, 0);
        }
    });
}

void dlgDBStyle::grdField_AfterEdit(int, int) {
    // A stored field already shows "@" and its caption (grdField_ValidateEdit); an edit that stored
    // nothing keeps showing what is stored.
}

void dlgDBStyle::grdField_AfterRowColChange(int, int, int newRow, int newCol) {
    GridModel* g = field();
    // Entering a title cell changes nothing, so the property grid keeps showing the field visited
    // last.
    if (newRow < g->FixedRows() || newRow >= g->Rows() || !isFieldCol(g, newCol)) return;
    LoadFieldProp(long(g->CellData(newRow, newCol).toLongLong()));
}

// ---- field properties ----

// After a field leaves the layout the property grid shows what now stands in the current cell, if anything.
void dlgDBStyle::showCurrentFieldProp() {
    GridModel* g = field();
    int col = g->Col();
    // A title stands for the field to its right, so the step goes there first. The column test
    // below comes after the step, when the index may have moved on.
    if (isTitleCol(g, col)) ++col;
    const bool onField = g->Row() >= g->FixedRows() && g->Row() < g->Rows() && col < g->Cols() && isFieldCol(g, col);
    LoadFieldProp(onField ? long(g->CellData(g->Row(), col).toLongLong()) : 0);
}

// Lists a field's properties, one to a row. The ID has to come first in what FieldProps returns,
// because grdPropEx_ValidateEdit takes the field to write from the first data row.
void dlgDBStyle::LoadFieldProp(long fieldId) {
    ResumeNext([&] {
        GridModel* p = props();
        p->SetRows(p->FixedRows());
        propField_ = fieldId;
        for (const auto& [name, value] : Style.FieldProps(fieldId)) {
            const int r = p->AddItem();
            p->SetTextMatrix(r, 1, name);
            p->SetTextMatrix(r, 2, value);
        }
    });
}

namespace {
bool dbStyleFixedProp(const QString& name) {
    // Row and Col are among them because grdPropEx_ValidateEdit does not move cells in the field
    // grid: typing a new place here would leave the two grids showing different things.
    for (const char* n : {"ID", "Code", "Row", "Col"})
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}
} // namespace

void dlgDBStyle::grdPropEx_BeforeEdit(int row, int col, bool& cancel) {
    GridModel* p = props();
    // The names, and the row's identity and place, are not typed here: every write is keyed by the ID row.
    if (col != 2 || dbStyleFixedProp(p->TextMatrix(row, 1))) {
        cancel = true;
        return;
    }
    // The choices depend on the property in the row, while the list belongs to the column, so it
    // is set just before each edit and removed again when the editor starts.
    p->SetColComboList(2, clsDBStyle::PropList(p->TextMatrix(row, 1)));
}

// Saves one property and then updates what depends on it: a changed span is checked for overlap,
// and a changed title is copied to the field grid, where the cell is found by its ID.
void dlgDBStyle::grdPropEx_ValidateEdit(int row, int col, bool&) {
    TrapVoid(WhoOf(this), "grdPropEx_ValidateEdit", [&] {
        GridModel* p = props();
        if (col != 2 || p->Rows() <= p->FixedRows()) return;
        const long id = long(Val(p->TextMatrix(p->FixedRows(), 2)));
        const QString name = p->TextMatrix(row, 1);
        QString why;
        // Whether the save worked or not, the value is read back below before anything else uses
        // the editor's text. A title copied to the field grid is therefore the stored one, not
        // what was typed.
        const bool saved = Style.SaveFieldProp(id, name, p->EditText(), &why);
        // The cell shows what is stored, a code by its caption.
        for (const auto& [n, value] : Style.FieldProps(id))
            if (n == name) p->SetEditText(value);
        if (!saved) MsgBox(why, vbExclamation);
        else if (name.compare(QLatin1String("ColCount"), Qt::CaseInsensitive) == 0 ||
                 name.compare(QLatin1String("RowCount"), Qt::CaseInsensitive) == 0) {
            // A larger span may reach over a neighbouring field. The value stays stored all the
            // same; the user is just told.
            const QString overlap = Style.FieldOverlap(curLayout_, id);
            if (!overlap.isEmpty()) MsgBox(overlap, vbExclamation);
        } else if (name.compare(QLatin1String("Title"), Qt::CaseInsensitive) == 0)
            for (int r = field()->FixedRows(); r < field()->Rows(); ++r)
                for (int c = 2; c < field()->Cols(); c += 2)
                    if (field()->CellData(r, c).toLongLong() == id) field()->SetTextMatrix(r, c - 1, p->EditText());
    });
}

// ---- report templates ----

void dlgDBStyle::grdProp_BeforeEdit(int, int col, bool&) {
    // As in the layout list, "..." gives the cell a button, handled in grdProp_CellButtonClick.
    GridModel* t = templates();
    if (t->ColKey(col).compare(QLatin1String("FileName"), Qt::CaseInsensitive) == 0) t->SetColComboList(col, QStringLiteral("..."));
}

void dlgDBStyle::grdProp_CellButtonClick(int row, int col) {
    GridModel* t = templates();
    if (t->ColKey(col).compare(QLatin1String("FileName"), Qt::CaseInsensitive) != 0) return;
    // The file dialog comes above the designer; the designer is above the others again afterwards.
    setTopMost(false);
    // The returns inside leave the trap's lambda and not the method, so the topmost flag is set
    // again on those paths too.
    TrapVoid(WhoOf(this), "grdProp_CellButtonClick", [&] {
        const QString path = ShowOpenFileDlg(QString(), QStringLiteral("tab"), false, QString());
        if (path.isEmpty()) return;
        GridModel* g = page();
        const int pc = g->ColIndex(QStringLiteral("ParentPath"));
        // The folder comes from the layout that is current in the list. Without that column or a
        // current row it is empty.
        const QString parentPath = pc >= 0 && g->Row() >= g->FixedRows() ? g->TextMatrix(g->Row(), pc) : QString();
        const int ic = t->ColIndex(QStringLiteral("ID"));
        // The ID column is used when the grid has one; otherwise the row data stands in for it.
        const long id = ic >= 0 ? long(Val(t->TextMatrix(row, ic))) : long(t->RowData(row).toLongLong());
        QString name, why;
        // A notice and not a question: it returns nothing, so the user cannot stop the replacement
        // from here.
        const bool done = Style.AttachTemplate(id, parentPath, path, &name, &why, [](const QString& folder, const QString& base) {
            MsgBox(u'[' + folder + QStringLiteral("]路径下已经存在文件[") + base + QStringLiteral("],新的文件将会替换原来的文件"), vbInformation);
        });
        if (!done) {
            // An empty reason means there is nothing to tell, so the failure passes without a log
            // entry or message.
            if (!why.isEmpty()) {
                WriteErrLog(WhoOf(this), QStringLiteral("grdProp_CellButtonClick"), path, why);
                MsgBox(why, vbExclamation);
            }
            return;
        }
        // Shows the name that AttachTemplate handed back, not the path picked in the dialog.
        t->SetTextMatrix(row, col, name);
    });
    setTopMost(true);
}

void dlgDBStyle::ProcAdd() {
    TrapVoid(WhoOf(this), "ProcAdd", [&] {
        GridModel* g = field();
        const int line = g->Row();
        if (line < g->FixedRows()) return;
        // The stored layout changes first; if that is refused, the grid is left as it was and both
        // still agree. The new line takes the place of the current one, which moves down.
        if (!Style.InsertLine(curLayout_, line)) return;
        g->AddItem(QString(), line);
        GridNumberRows(g, line);
    });
}

// The kind is the menu id: 4 deletes whole lines, 3 the field in the current cell. Both ask for
// confirmation, delete from the store and touch the grid last.
void dlgDBStyle::ProcDel(int kind) {
    TrapVoid(WhoOf(this), "ProcDel", [&] {
        GridModel* g = field();
        const int line = g->Row();
        if (line < g->FixedRows()) return;
        if (kind == 4) {
            QString caption;
            QList<int> rows;
            if (!ShowDelMsg(g, caption, rows)) return;
            QList<long> ids;
            // Collects the stored fields on these lines for the confirmation. The deletion itself
            // goes by line number, so lines without fields can be removed too.
            for (int r : rows)
                for (int c = g->FixedCols(); c < g->Cols(); ++c)
                    if (isFieldCol(g, c) && g->CellData(r, c).toLongLong() > 0 && !g->TextMatrix(r, c).isEmpty())
                        ids << long(g->CellData(r, c).toLongLong());
            if (!Style.ConfirmRemoval(curLayout_, ids)) return;
            if (!Style.DeleteLines(curLayout_, rows)) return;
            std::sort(rows.begin(), rows.end(), std::greater<int>());
            for (int r : rows) g->RemoveItem(r);
            GridNumberRows(g, 0);
            showCurrentFieldProp();
        } else if (kind == 3) {
            int col = g->Col();
            if (isTitleCol(g, col)) ++col;
            if (!isFieldCol(g, col)) return;
            const long id = long(g->CellData(line, col).toLongLong());
            // Nothing to do when title, field and ID are all missing. A cell that shows text
            // without a stored ID is still cleared, just without the confirmation.
            if (g->TextMatrix(line, col).isEmpty() && g->TextMatrix(line, col - 1).isEmpty() && id <= 0) return;
            if (id > 0 && !Style.ConfirmRemoval(curLayout_, {id})) return;
            if (!Style.DeleteFieldAt(curLayout_, line, col)) return;
            g->SetTextMatrix(line, col - 1, QString());
            g->SetTextMatrix(line, col, QString());
            g->SetCellData(line, col, QVariant());
            showCurrentFieldProp();
        }
    });
}

// ---- menus, toolbars ----

QList<int> dlgDBStyle::MenuCommands(int kind) const {
    QList<int> out;
    if (kind == 0) {
        out << 1;
        // Types are added and deleted relative to the base layout in the first row, a relation
        // that the list has in group mode.
        if (groupMode_) {
            out << 6;
            const GridModel* g = page();
            // The base row is never offered for deletion: the row must lie below the first data
            // row and be at a derived level.
            if (g->Row() > g->FixedRows() && g->RowOutlineLevel(g->Row()) > 0) out << 7;
        }
    } else {
        for (const auto& m : kDBStyleFieldMenu) out << m.id;
    }
    return out;
}

void dlgDBStyle::ShowPopupMenu(int kind) {
    QMenu menu(this);
    for (int id : MenuCommands(kind)) menu.addAction(dbStyleMenuCaption(id))->setData(id);
    // exec returns null when the menu is dismissed, and then no command runs.
    if (QAction* chosen = menu.exec(QCursor::pos())) CmdBars_Execute(chosen->data().toInt());
}

void dlgDBStyle::CmdBars_Execute(int id) {
    switch (id) {
    case 1: {
        // The live grid is handed over, so the column settings work on the list shown here. The
        // dialog sits on the stack and is gone when its loop ends, and its Form_Load is called by
        // hand before the loop.
        dlgGridSet set(this);
        set.Init(page(), Style.OwnGridType, 0, nullptr);
        set.Form_Load();
        RunModal()(&set);
        break;
    }
    case 3:
    case 4: ProcDel(id); break;
    case 5: ProcAdd(); break;
    case 2: AutoFillTableField(); break;
    case 6: ProcAddDelGridType(0); break;
    case 7: ProcAddDelGridType(1); break;
    default: break;
    }
}

void dlgDBStyle::tbrToolBar_ButtonClick(const QString& key) {
    TrapVoid(WhoOf(this), "tbrToolBar_ButtonClick", [&] {
        const QString k = key.toLower();
        if (k == QLatin1String("printpreview")) {
            if (curTable_.isEmpty()) return;
            clsDbAdo* data = gDbData.get();
            // Only a table or view of the open account set, named as a plain identifier.
            if (!data || !IsPlainIdent(curTable_) || !(data->IsExistTable(curTable_) || data->IsExistView(curTable_))) return;
            // The condition is never true, so no rows come back: the preview gets the table's
            // columns alone.
            RecordsetPtr rs = data->OpenRs(QStringLiteral("Select * From ") + curTable_ + QStringLiteral("  Where 1=-1"));
            if (!rs) return;
            if (DBStylePreview()) DBStylePreview()(this, curLayout_, rs);
            else ShowNotBuilt(QStringLiteral("预览"));
        } else if (k == QLatin1String("ok")) {
            // mRet is set before anything can end the loop. The window is hidden first and the
            // duplicate check runs after that. Both outcomes close the dialog, and the opener
            // receives 1 either way because ShowModal returns mRet.
            mRet = 1;
            hide();
            if (HasSame()) Unload();
            else if (isModal()) done(1);
        } else if (k == QLatin1String("close")) {
            mRet = 2;
            Unload();
        } else if (k == QLatin1String("help")) {
            MsgBox(QStringLiteral("注意 对于分组ID( GroupID )在设计字段时注意，注意不要随便删除！"), vbOKOnly);
        }
    });
}

void dlgDBStyle::tbrTop_ButtonClick(const QString& key) {
    ResumeNext([&] {
        GridModel* t = templates();
        clsDbAdo* sys = gDbSys.get();
        const QString table = Style.TemplateTable;
        if (!sys || !IsPlainIdent(table)) return;
        const QString k = key.toLower();
        if (k == QLatin1String("add")) {
            // The new row gets the current layout as its ObjID, the column by which LoadDftRptGrid
            // selects the templates.
            GridAddToDB(t, gnodeNextSibling, sys, table, QStringLiteral("ObjID"), qlonglong(curLayout_), 0);
        } else if (k == QLatin1String("delete")) {
            // 116 is the grid type that Form_Load used to set up this grid.
            GridDelFromDB(t, sys, table, false, false, 116);
        } else if (k == QLatin1String("export") || k == QLatin1String("excel")) {
            ProcExport(this, t, windowTitle());
        } else if (k == QLatin1String("exit")) {
            Unload();
        } else {
            // What is left is tried as a move: first is 4, last is 5 and other keys are translated
            // by ProcGridMoveType. A result of 0 means no move, so buttons without a branch here
            // do nothing.
            const int move = k == QLatin1String("first") ? 4 : k == QLatin1String("last") ? 5 : ProcGridMoveType(k);
            if (move != 0) ProcGridMove(t, move, true, sys, table);
        }
    });
}

// ---- layout types ----

void dlgDBStyle::ProcAddDelGridType(long kind) {
    TrapVoid(WhoOf(this), "ProcAddDelGridType", [&] {
        // Asked again here, not just at opening, so a right withdrawn in the meantime counts.
        if (adminRefused()) return;
        GridModel* g = page();
        if (!g->HasDataRows()) Err::Raise(30009, QStringLiteral("the type grid has no rows"));
        // The first data row is taken as the base layout. LoadTableList orders by ID, so this
        // depends on the base having the lowest ID of its group.
        const int baseRow = g->FixedRows();
        const int idCol = g->ColIndex(QStringLiteral("ID"));
        const long base = long(g->RowData(baseRow).toLongLong());
        if (kind == 0) {
            const long n = GenNewType(Style.ListTable, idCol >= 0 ? g->TextMatrix(baseRow, idCol) : QString::number(base));
            if (n == 0) return;
            const int r = g->AddItem();
            // The new row starts as a copy of the base row, then three cells are replaced. With
            // base 20 and new type 35, ParentID becomes 20 while ID and GridType become 35.
            for (int c = g->FixedCols(); c < g->Cols(); ++c) g->SetTextMatrix(r, c, g->TextMatrix(baseRow, c));
            for (const auto& [key, value] : {std::pair{"ParentID", qlonglong(base)}, {"ID", qlonglong(n)}, {"GridType", qlonglong(n)}})
                if (const int c = g->ColIndex(QLatin1String(key)); c >= 0) g->SetTextMatrix(r, c, QString::number(value));
            g->SetIsSubtotal(r, true);
            g->SetRowOutlineLevel(r, 1);
            g->SetRowData(r, qlonglong(n));
            // Moved to last, because the row change handler reads the row data and the GridType
            // cell; earlier it would load the wrong layout.
            g->MoveTo(r, std::max(g->Col(), g->FixedCols()));
            g->ShowCell(r, std::min(1, g->Cols() - 1));
            return;
        }
        if (g->Row() == baseRow) return;
        QString caption;
        QList<int> rows;
        if (!ShowDelMsg(g, caption, rows)) return;
        QList<long> ids;
        for (int r : rows)
            if (r != baseRow && r >= g->FixedRows() && r < g->Rows()) ids << long(idCol >= 0 ? Val(g->TextMatrix(r, idCol)) : g->RowData(r).toLongLong());
        // Empty when just the base row or rows outside the grid were chosen, as the loop above
        // leaves those out.
        if (ids.isEmpty()) return;
        QString why;
        // On failure the list stays as it is. The reason can also be filled on success and is then
        // shown at the end, after the rows are gone.
        if (!Style.DeleteTypes(ids, base, &why)) {
            if (!why.isEmpty()) MsgBox(why, vbExclamation);
            return;
        }
        for (long id : ids) clsDBStyle::ReloadLayoutCache(id);
        // Highest row first, so that the remaining indexes stay valid while rows disappear.
        std::sort(rows.begin(), rows.end(), std::greater<int>());
        for (int r : rows)
            if (r != baseRow && r >= g->FixedRows() && r < g->Rows()) g->RemoveItem(r);
        // If the open layout was among the deleted ones, the list goes back to the base row, whose
        // change handler loads that layout in its place.
        if (ids.contains(curLayout_) || g->Row() < g->FixedRows()) g->MoveTo(baseRow, std::max(g->Col(), g->FixedCols()));
        if (!why.isEmpty()) MsgBox(why, vbExclamation);
    });
}

// Returns the new type's number, or 0 when none was made. An error caught by the trap also gives
// 0, so the caller needs one test. A table other than the current list table is turned down
// without a message.
long dlgDBStyle::GenNewType(const QString& listTable, const QString& base) {
    return Trap(WhoOf(this), "GenNewType", 0L, [&] {
        if (listTable.compare(Style.ListTable, Qt::CaseInsensitive) != 0) return 0L;
        QString why;
        const long n = Style.GenNewType(base, &why);
        if (n == 0) {
            MsgBox(why, vbExclamation);
            return 0L;
        }
        // The new type's grid layout, so its list and columns show at once.
        clsDBStyle::ReloadLayoutCache(n);
        return n;
    });
}

// Replaces the current layout's fields by ones made from the column settings of curGridType_, so
// it asks before doing anything. The field grid is then read again from the store, as its contents
// no longer match.
void dlgDBStyle::AutoFillTableField() {
    TrapVoid(WhoOf(this), "AutoFillTableField", [&] {
        if (MsgBox(QStringLiteral("自动填充功能是根据当前列设置自动填充，生成录入界面，将会删除以前的录入样式!") + u'\n' +
                       QStringLiteral("请慎重使用此功能，单击确定自动填充！"),
                   vbOKCancel + vbQuestion) != vbOK)
            return;
        QString why;
        if (!Style.AutoFill(curLayout_, curGridType_, &why)) {
            MsgBox(why, vbExclamation);
            return;
        }
        LoadTableField(curLayout_);
    });
}

// Run on OK: hands the filled field cells to Style, which looks for duplicates and reports those
// it removed. An error counts as false, so OK then closes by its ordinary path.
bool dlgDBStyle::HasSame() {
    return Trap(WhoOf(this), "HasSame", false, [&] {
        GridModel* g = field();
        QList<DBStyleCellRef> cells, removed;
        // Walks the even columns, where the fields are, and leaves out empty cells so that two of
        // them do not count as alike.
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            for (int c = 2; c < g->Cols(); c += 2)
                if (isFieldCol(g, c) && !g->TextMatrix(r, c).isEmpty())
                    cells << DBStyleCellRef{r, c, long(g->CellData(r, c).toLongLong()), g->TextMatrix(r, c)};
        const bool same = Style.HasSame(curLayout_, cells, &removed);
        // What was deleted leaves the grid too.
        for (const DBStyleCellRef& c : removed) {
            // Text, title and ID are cleared together; an ID left behind would point to a field
            // that is no longer stored.
            g->SetTextMatrix(c.Row, c.Col, QString());
            g->SetTextMatrix(c.Row, c.Col - 1, QString());
            g->SetCellData(c.Row, c.Col, QVariant());
        }
        return same;
    });
}
