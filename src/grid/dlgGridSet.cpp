/*
 * Edits the stored column layout of a grid type in a dialog that stays open beside the list it was
 * opened from. Init stores the caller's grids and type, and Form_Load then restores the window and
 * runs InitSetting, which fills the type box and calls cmbGrid_Click to read the columns into the
 * editor grid. Toolbar clicks go through tbrTop_ButtonClick, which asks for the write right before
 * it passes on to adding, deleting, moving or ProcApply. Two types are kept apart: gridType_ is
 * the one the caller's grid shows, curGridType_ the one being edited and saved. IsChangeGrid
 * records a cell edit and decides whether SaveGridSetting collects the columns at all.
 */
#include "grid/dlgGridSet.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/AppGlobals.h"
#include "grid/GridSeams.h"
#include "grid/GridSetWrites.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridView.h"
#include "services/mdlSystem.h"
#include "settings/FormLanguage.h"
#include "settings/FormPos.h"
#include "settings/mdlReg.h"
#include "services/mdlIndex_IDs.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"

namespace {

// One editor column. The key is what cell() and the fill and save code look up, so it must stay in
// step with the literals used there; it is read as Latin-1, while the header is read as UTF-8 and
// may hold Chinese.
struct GridSetColDef {
    const char* key;
    const char* header;
    int width;
    int type;
};

// The editor grid's columns after column 0 (the position).
const GridSetColDef kGridSetCols[] = {
    {"ID", "", 552, gdtLong},          {"IsShow", "显示", 552, gdtBoolean},   {"Key", "编码", 1248, gdtText},
    {"Name", "名称", 1260, gdtText},    {"Caption", "显示标题", 1680, gdtText}, {"SqlNo", "排序次序", 900, gdtNumber},
    {"SortMode", "升降序", 864, gdtText}, {"Width", "宽度", 852, gdtNumber},     {"DataType", "数据类型", 948, gdtAuto},
    {"Format", "格式", 828, gdtText},   {"EditType", "编辑方式", 1380, gdtText}, {"Alignment", "对齐方式", 852, gdtAuto},
    {"SQLFlag", "查询标志", 828, gdtBoolean}};

bool gridSetIsKey(const QString& key, const char* name) { return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

// Both rights are needed: a denial of either one makes the user a non-administrator here.
bool gridSetIsAdmin() {
    return !GridSeams::IsOperDenied(MsgIDUserSet, 1) && !GridSeams::IsOperDenied(MsgIDSysAdmin, 1);
}

// The layout is the whole installation's: opening the editor and each write need the open right of
// 显示隐藏列, whichever command opened it.
constexpr long kGridLayoutMsgID = 1142;

} // namespace

// Builds the widgets and the empty editor grid without touching the database. The data comes with
// Form_Load, which needs the type given to Init first.
dlgGridSet::dlgGridSet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgGridSet"));
    // Form_Unload can be reached from here and again from the destructor; its flags make the
    // second call do nothing.
    UnloadOnFinish(this, [this] { Form_Unload(); });
    setWindowTitle(QStringLiteral("表格设置"));
    setWindowFlags((windowFlags() | Qt::WindowStaysOnTopHint) & ~Qt::WindowContextHelpButtonHint &
                   ~Qt::WindowMinimizeButtonHint & ~Qt::WindowMaximizeButtonHint);
    lblGrid = Named(new QLabel(QStringLiteral("当前表格："), this), "lblGrid");
    cmbGrid = Named(new QComboBox(this), "cmbGrid");
    tbrTop = Named(new QToolBar(this), "tbrTop");
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // These keys come back to tbrTop_ButtonClick, which compares them in lower case, so a renamed
    // key needs its branch there changed too.
    buttons_ = AddToolButtons(tbrTop,
                              {{"Top", QStringLiteral("顶部")},
                               {"Up", QStringLiteral("向上")},
                               {"Down", QStringLiteral("向下")},
                               {"Bottom", QStringLiteral("底部")},
                               {"Add", QStringLiteral("增加")},
                               {"Delete", QStringLiteral("删除")},
                               {"OK", QStringLiteral("确定")},
                               {"Apply", QStringLiteral("应用")},
                               {"Cancel", QStringLiteral("取消")}},
                              [this](const QString& key) { tbrTop_ButtonClick(key); });
    grdCols = Named(new GridView(this), "grdCols");
    cmdCheck = Named(new QPushButton(QStringLiteral("检查公式"), this), "cmdCheck");
    Label1 = Named(new QLabel(QStringLiteral("执行参数等式注意用;分开"), this), "Label1");
    txtFuncList = Named(new QPlainTextEdit(this), "txtFuncList");
    txtFuncList->setLineWrapMode(QPlainTextEdit::NoWrap);
    chkShow = Named(new QCheckBox(QStringLiteral("隐藏不显示的列"), this), "chkShow");
    chkSqlNo = Named(new QCheckBox(QStringLiteral("显示排序设置（次序>0才参与排序）"), this), "chkSqlNo");
    chkSqlNo->setVisible(false);
    chkWordWrap = Named(new QCheckBox(QStringLiteral("表格宽度不够时文字自动换行"), this), "chkWordWrap");
    lblRowHeight = Named(new QLabel(QStringLiteral("行高"), this), "lblRowHeight");
    txtRowHeigh = Named(new QLineEdit(QStringLiteral("300"), this), "txtRowHeigh");
    lblFixRows = Named(new QLabel(QStringLiteral("列表头行数"), this), "lblFixRows");
    txtFixRows = Named(new QLineEdit(QStringLiteral("1"), this), "txtFixRows");

    GridModel* g = grid();
    // Column 0 holds the position, so entry i of the table sits in grid column i + 1: with 13
    // entries the grid has 14 columns, ID in column 1 and SQLFlag in column 13.
    g->SetCols(1 + int(std::size(kGridSetCols)));
    g->SetFixedCols(1);
    g->SetRows(1);
    g->SetFixedRows(1);
    g->SetColWidth(0, 600);
    g->SetColDataType(0, gdtLong);
    for (int i = 0; i < int(std::size(kGridSetCols)); ++i) {
        const GridSetColDef& d = kGridSetCols[i];
        g->SetColKey(i + 1, QLatin1String(d.key));
        g->SetTextMatrix(0, i + 1, QString::fromUtf8(d.header));
        g->SetColWidth(i + 1, d.width);
        g->SetColDataType(i + 1, d.type);
    }
    g->SetEditable(gedKbdMouse);
    g->SetOutlineCol(1);
    connect(g, &GridModel::BeforeEdit, this, &dlgGridSet::grdCols_BeforeEdit);
    connect(g, &GridModel::ValidateEdit, this, &dlgGridSet::grdCols_ValidateEdit);
    connect(chkShow, &QCheckBox::clicked, this, [this] { chkShow_Click(); });
    connect(chkSqlNo, &QCheckBox::clicked, this, [this] {
        showSqlNo_ = chkSqlNo->isChecked() ? 1 : 0;
        SetColumnMode();
    });
    // The activated signal comes from the user's choice only, not from setCurrentIndex, which is
    // why InitSetting calls cmbGrid_Click itself.
    connect(cmbGrid, &QComboBox::activated, this, [this] { cmbGrid_Click(); });
    connect(cmdCheck, &QPushButton::clicked, this, [this] { cmdCheck_Click(); });

    auto* top = new QHBoxLayout;
    top->addWidget(lblGrid);
    top->addWidget(cmbGrid, 1);
    auto* bottom = new QGridLayout;
    bottom->addWidget(cmdCheck, 0, 0);
    bottom->addWidget(Label1, 1, 0);
    bottom->addWidget(txtFuncList, 0, 1, 3, 1);
    bottom->addWidget(chkShow, 0, 2, 1, 2);
    bottom->addWidget(chkWordWrap, 1, 2, 1, 2);
    bottom->addWidget(chkSqlNo, 2, 0);
    bottom->addWidget(lblRowHeight, 0, 4);
    bottom->addWidget(txtRowHeigh, 0, 5);
    bottom->addWidget(lblFixRows, 1, 4);
    bottom->addWidget(txtFixRows, 1, 5);
    bottom->setColumnStretch(1, 1);
    // The formula box takes the three lines beside it, no more: the height is the column grid's.
    txtFuncList->setMaximumHeight(txtFuncList->fontMetrics().lineSpacing() * 4 + 2 * txtFuncList->frameWidth() + 8);
    auto* box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addWidget(tbrTop);
    box->addWidget(grdCols, 1);
    box->addLayout(bottom);
    resize(TwipsToPixels(12300), TwipsToPixels(5900));
}

// Covers a dialog deleted without having been closed, for example together with its parent, so
// that its position is still saved.
dlgGridSet::~dlgGridSet() {
    Form_Unload();
}

// Shows the message itself, so a caller that gets true has only to stop. It is static so that
// ShowFor can ask before an editor exists.
bool dlgGridSet::LayoutRefused() {
    if (!GridSeams::IsOperDenied(kGridLayoutMsgID, 1)) return false;
    MsgBox(OperDeniedText(), vbExclamation);
    return true;
}

// Every user sees the layout a write changes: it needs 修改 of 显示隐藏列, not only its open right.
bool dlgGridSet::LayoutWriteRefused() {
    if (!GridSeams::IsOperDenied(kGridLayoutMsgID, 1) && !GridSeams::IsOperDenied(kGridLayoutMsgID, 3)) return false;
    MsgBox(OperDeniedText(), vbExclamation);
    return true;
}

bool dlgGridSet::event(QEvent* e) {
    // Left open beside the list while the user goes on: a card or box opened meanwhile must not lie beneath it.
    StayAboveUnlessBlocked(this, e);
    return QDialog::event(e);
}

// The order matters: the right is asked before anything is built, and Init must precede Form_Load,
// which reads the grid type. Since the dialog deletes itself on closing, a caller that keeps the
// returned pointer should hold it in a QPointer.
dlgGridSet* dlgGridSet::ShowFor(QWidget* owner, GridModel* grid, long gridType, long showSqlNo, GridModel* gridSum,
                                long msgId) {
    if (LayoutRefused()) return nullptr;
    auto* dlg = new dlgGridSet(owner);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->SetMsgID(msgId);
    dlg->Init(grid, gridType, showSqlNo, gridSum);
    dlg->Form_Load();
    dlg->show();
    dlg->raise();
    return dlg;
}

// Both types start equal; choosing another entry in the box moves only curGridType_. The two grids
// are held in QPointers, so they read as null once the caller's window has destroyed them.
void dlgGridSet::Init(GridModel* Grid, long lGridType, long lShowSqlNo, GridModel* GridSum) {
    grid_ = Grid;
    gridSum_ = GridSum;
    gridType_ = lGridType;
    curGridType_ = lGridType;
    showSqlNo_ = lShowSqlNo;
}

void dlgGridSet::SetMsgID(long lMsgID) { msgId_ = lMsgID; }

GridModel* dlgGridSet::grid() const { return grdCols->grid(); }
// An unknown key gives a null pointer.
QAction* dlgGridSet::Button(const QString& key) const { return buttons_.value(key.toLower()); }

// A key that is not a column gives an empty string rather than an error.
QString dlgGridSet::cell(int row, const char* key) const {
    const int c = grid()->ColIndex(QLatin1String(key));
    return c < 0 ? QString() : grid()->TextMatrix(row, c);
}

// Runs once, whoever calls it; loaded_ also tells Form_Unload that there is a state worth saving.
// Each restoring step has its own ResumeNext, so a failure in one, such as the saved position,
// does not keep the later ones or InitSetting from running.
void dlgGridSet::Form_Load() {
    if (loaded_) return;
    loaded_ = true;
    // Shown anyway by a caller that did not ask first, the editor closes as it opens.
    if (GridSeams::IsOperDenied(kGridLayoutMsgID, 1)) {
        // Setting unloaded_ makes Form_Unload return at once, and refused_ blocks cell edits,
        // toolbar writes and SaveGridSetting until the window has gone.
        refused_ = unloaded_ = true; // nothing of it is kept either
        MsgBox(OperDeniedText(), vbExclamation);
        // Form_Load can run before show(), as in ShowFor, so the close is queued for the event
        // loop, when the window is up and can really be closed.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    const QString sub = QString::number(gridType_);
    ResumeNext([&] {
        // An editor opened for a particular type stays on it; only a type of 0 or less leaves the
        // box open to choice.
        if (gridType_ > 0) cmbGrid->setEnabled(false);
    });
    ResumeNext([&] { InitToolBar(tbrTop); });
    // The setting is kept per grid type: type 12 reads "chkShow12", and with nothing stored the
    // box starts unticked.
    ResumeNext([&] { chkShow->setChecked(CLng(Val(GetRegSetting(QStringLiteral("chkShow") + sub, 0))) != 0); });
    ResumeNext([&] { LoadFormPosEx(this, sub); });
    ResumeNext([&] { ApplyFormLanguage(this, objectName(), windowTitle()); });
    ResumeNext([&] { ApplyFormLanguage(grdCols, objectName() + grdCols->objectName(), windowTitle()); });
    InitSetting();
}

// Does nothing when the editor was never loaded or was already unloaded. The flag is set before
// the saving, so a second call made meanwhile cannot save again.
void dlgGridSet::Form_Unload() {
    if (unloaded_ || !loaded_) return;
    unloaded_ = true;
    const QString sub = QString::number(curGridType_);
    ResumeNext([&] { SaveFormPosEx(this, sub); });
    ResumeNext([&] { SaveRegSetting(QStringLiteral("chkShow") + sub, chkShow->isChecked() ? 1 : 0); });
}

// Fills the type box from GridList and then loads the columns. Without a GridList row for the type
// nothing is selected, cmbGrid_Click is not run and the editor grid keeps only its header row.
void dlgGridSet::InitSetting() {
    TrapVoid(
        WhoOf(this), "InitSetting",
        [&] {
            if (!gDbSys) Err::Raise(91, QStringLiteral("Object variable not set"));
            RecordsetPtr rs = gDbSys->OpenRs(QStringLiteral("Select * From GridList where GridType =") +
                                             QString::number(curGridType_));
            if (!rs) Err::Raise(3709, gDbSys->ErrText());
            for (; !rs->Eof(); rs->MoveNext()) {
                const QString name = CStr(rs->Fields(QStringLiteral("ChineseName")));
                const long type = CLng(Val(rs->Fields(QStringLiteral("GridType"))));
                setWindowTitle(QStringLiteral("列设置[") + name + QStringLiteral("][GridType=") +
                               QString::number(curGridType_) + QStringLiteral("]"));
                // The type travels as item data; findData below and cmbGrid_Click read it from
                // there, so the visible text can be worded freely.
                cmbGrid->addItem(name + CStr(rs->Fields(QStringLiteral("tblName"))) + QStringLiteral(" GridType=") +
                                     QString::number(type),
                                 QVariant(qlonglong(type)));
            }
            const int i = cmbGrid->findData(QVariant(qlonglong(curGridType_)));
            if (i >= 0) {
                cmbGrid->setCurrentIndex(i);
                cmbGrid_Click();
            }
        },
        QStringLiteral("ndParent"));
}

// Loads the chosen type into the editor: grid-level settings, table name, then one row per
// GridDisp record. It also serves the first load, when the type equals curGridType_ and no
// question about unsaved changes is asked.
void dlgGridSet::cmbGrid_Click() {
    const long t = CLng(cmbGrid->currentData());
    // Saving has to come before curGridType_ changes below, because SaveGridSetting writes to
    // curGridType_; the other way round the old type's columns would be saved under the new one.
    if (t != curGridType_ && IsChangeGrid &&
        MsgBox(QStringLiteral("网格设置已经更改，是否保存更改？"), vbQuestion | vbYesNo) == vbYes)
        SaveGridSetting();
    curGridType_ = t;
    GridModel* g = grid();
    TrapVoid(
        WhoOf(this), "cmbGrid_Click",
        [&] {
            const std::shared_ptr<clsGridDisp> d = GetGridDisp(t);
            if (!d || !gDbSys) Err::Raise(91, QStringLiteral("Object variable not set"));
            // The grid-level values come from the cached layout, whereas the columns further down
            // are read straight from the GridDisp table.
            txtRowHeigh->setText(QString::number(d->GetRowHeightMin()));
            chkWordWrap->setChecked(d->GetWordWrap() != 0);
            txtFixRows->setText(QString::number(d->GetFixRows()));
            txtFuncList->setPlainText(d->GetFuncList());

            // Cleared first so that nothing of the previous type remains. The recordset opened
            // below has a condition that is never true: it brings no rows, only the field list
            // that IsExistField searches.
            tableName_.clear();
            tableRs_.reset();
            if (RecordsetPtr list = gDbSys->OpenRs(QStringLiteral("Select * From GridList Where GridType=") +
                                                   QString::number(t) + QStringLiteral(" ")))
                if (!list->Eof()) tableName_ = CStr(list->Fields(QStringLiteral("TblName")));
            // Only a name the account set really has is opened; anything else leaves no table to test against.
            if (!tableName_.isEmpty() && gDbData && IsPlainIdent(tableName_))
                tableRs_ = gDbData->OpenRs(QStringLiteral("Select * From ") + tableName_ + QStringLiteral(" Where 1=-1"));

            RecordsetPtr rs = gDbSys->OpenRs(QStringLiteral("Select * From GridDisp Where GridType=") + QString::number(t) +
                                             QStringLiteral(" Order By OrderNo"));
            if (!rs) Err::Raise(3709, gDbSys->ErrText());
            // Tested on the recordset already open. When the field is missing it is added to the
            // table, but this recordset still lacks it, so the loop below must not read it this
            // time.
            const bool hasSortMode = IsExistRsField(rs.get(), QStringLiteral("SortMode"));
            if (!hasSortMode) gDbSys->ExecSQL(QStringLiteral(" alter table GridDisp add SortMode varchar(50) "), 600);

            g->SetWordWrap(true);
            // Cutting back to the header rows drops the previous type's columns before the new
            // ones are added.
            g->SetRows(g->FixedRows());
            // The number after # is what the cell holds, the text after the semicolon what the
            // user picks: a stored 8 is shown as 字符串. The fill below and SaveGridSetting therefore
            // both deal in the number.
            g->SetColComboList(g->ColIndex(QStringLiteral("DataType")),
                               QStringLiteral("#0;自动型|#8;字符串|#5;数字型|#11;布尔型|#7;日期型"));
            g->SetColComboList(g->ColIndex(QStringLiteral("Alignment")), QStringLiteral("#1;左对齐|#4;居中|#7;右对齐"));
            g->SetColComboList(g->ColIndex(QStringLiteral("SortMode")), QStringLiteral("Asc|Desc"));
            g->SetColComboList(g->ColIndex(QStringLiteral("EditType")),
                               QStringLiteral("tpEdit|tpButtonEdit|tpDropDown|tpRead|tpDate|tpCheck"));
            SetColumnMode();
            const auto text = [&](const char* f) { return CStr(rs->Fields(QLatin1String(f))); };
            const auto number = [&](const char* f) { return QString::number(CLng(Val(rs->Fields(QLatin1String(f))))); };
            const auto put = [&](int r, const char* key, const QString& v) {
                const int c = g->ColIndex(QLatin1String(key));
                if (c >= 0) g->SetTextMatrix(r, c, v);
            };
            for (; !rs->Eof(); rs->MoveNext()) {
                const int r = g->AddItem();
                put(r, "ID", number("ID"));
                // Shows the stored position only. Saving numbers the columns by their row and does
                // not read this cell.
                g->SetTextMatrix(r, 0, text("OrderNo"));
                put(r, "SqlNo", number("SqlNo"));
                put(r, "Key", text("Key"));
                // Name is read only from a system database of version above 1; otherwise the cell
                // stays empty.
                if (DBSysVer > 1) put(r, "Name", text("Name"));
                put(r, "Caption", text("Caption"));
                put(r, "Width", text("Width"));
                put(r, "DataType", number("DataType"));
                put(r, "Alignment", number("Alignment"));
                put(r, "Format", text("Format"));
                bool hidden = false;
                // The table stores hidden, the editor shows visible, so the value is turned round.
                // One that cannot be converted leaves hidden false, and the column appears as
                // shown.
                ResumeNext([&] { hidden = CBool(rs->Fields(QStringLiteral("IsHidden"))); });
                put(r, "IsShow", hidden ? QStringLiteral("False") : QStringLiteral("True"));
                put(r, "SQLFlag", CLng(Val(rs->Fields(QStringLiteral("SQLFlag")))) != 0 ? QStringLiteral("True")
                                                                                          : QStringLiteral("False"));
                if (hasSortMode) put(r, "SortMode", text("SortMode"));
                put(r, "EditType", text("EditType"));
                // A caption with a carriage return has more than one line, so its row is made
                // taller for the second to be seen.
                if (text("Caption").contains(QLatin1Char('\r'))) g->SetRowHeight(r, 600);
                // The rows are outline nodes of one level; addColumnRow marks its new row the same
                // way so that it stands beside the others as a sibling.
                g->SetIsSubtotal(r, true);
                g->SetRowOutlineLevel(r, 0);
            }
        },
        QStringLiteral("ndParent"));
}

// Switches between column mode and sort mode by hiding columns. Hidden cells keep their values and
// SaveGridSetting reads them by key, so a save in one mode carries the other mode's values along
// unchanged.
void dlgGridSet::SetColumnMode() {
    GridModel* g = grid();
    const bool sortMode = showSqlNo_ != 0;
    const auto hide = [g](const char* key, bool hidden) {
        const int c = g->ColIndex(QLatin1String(key));
        if (c >= 0) g->SetColHidden(c, hidden);
    };
    for (const char* k : {"Width", "DataType", "Alignment", "Format"}) hide(k, sortMode);
    for (const char* k : {"SqlNo", "SortMode"}) hide(k, !sortMode);
    for (const char* k : {"ID", "Name", "EditType"}) hide(k, true);
    for (const char* k : {"IsShow", "Key", "Caption", "SQLFlag"}) hide(k, false);
}

// Touches only rows whose IsShow is not ticked: a ticked box hides them and an unticked one brings
// them back. A blank cell is first made False. Hiding affects the view alone, as saving goes
// through hidden rows too.
void dlgGridSet::chkShow_Click() {
    GridModel* g = grid();
    const int c = g->ColIndex(QStringLiteral("IsShow"));
    if (c < 0) return;
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        if (g->TextMatrix(r, c).isEmpty()) g->SetTextMatrix(r, c, QStringLiteral("False"));
        if (!GridCellTicked(g->TextMatrix(r, c))) g->SetRowHidden(r, chkShow->isChecked());
    }
}

// Works from a list of what may be edited, in lower case like the key it is compared with. ID and
// Name are not in it, so they stay read-only, and a new editor column does too until its key is
// added.
void dlgGridSet::grdCols_BeforeEdit(int, int col, bool& cancel) {
    if (refused_) {
        cancel = true;
        return;
    }
    static const QSet<QString> editable{QStringLiteral("key"),      QStringLiteral("isshow"),   QStringLiteral("caption"),
                                        QStringLiteral("format"),   QStringLiteral("width"),    QStringLiteral("sqlno"),
                                        QStringLiteral("sqlflag"),  QStringLiteral("sortmode"), QStringLiteral("datatype"),
                                        QStringLiteral("alignment"), QStringLiteral("edittype")};
    if (!editable.contains(grid()->ColKey(col).toLower())) cancel = true;
}

void dlgGridSet::grdCols_ValidateEdit(int row, int col, bool& cancel) {
    GridModel* g = grid();
    // Compares ticks, not texts, so leaving the flag as it was needs no right; only a real change
    // of the query flag is kept for administrators.
    if (gridSetIsKey(g->ColKey(col), "SQLFlag") &&
        GridCellTicked(g->EditText()) != GridCellTicked(g->TextMatrix(row, col)) && !gridSetIsAdmin()) {
        MsgBox(QStringLiteral("只有管理员权限才能设置查询标志！"), vbExclamation);
        cancel = true;
    }
    // Without this mark SaveGridSetting hands over an empty column list and cmbGrid_Click switches
    // types without asking.
    IsChangeGrid = true;
}

// The one entry for the toolbar. Keys that change stored data are sorted out first so that the
// right is asked in a single place; a new writing button must be added to that test.
void dlgGridSet::tbrTop_ButtonClick(const QString& key) {
    const QString k = key.toLower();
    const bool writes = k == QLatin1String("ok") || k == QLatin1String("apply") || k == QLatin1String("add") ||
                        k == QLatin1String("delete") || ProcGridMoveType(k) != 0;
    // The right may have been taken since the editor opened: every write asks again.
    if (writes && (refused_ || LayoutWriteRefused())) {
        // A refused OK still closes the editor, while the other refused buttons leave it open.
        if (k == QLatin1String("ok")) close();
        return;
    }
    if (k == QLatin1String("ok")) {
        ProcApply();
        close();
    } else if (k == QLatin1String("apply")) {
        ProcApply();
    } else if (k == QLatin1String("cancel")) {
        // Closes without saving the cell edits. Moves, additions and deletions made before are
        // already in the database and are not taken back.
        ModalResult = 2;
        close();
    } else if (const int move = ProcGridMoveType(k)) {
        ProcGridMove(grid(), move, true, gDbSys.get(), QStringLiteral("GridDisp"));
    } else if (k == QLatin1String("add")) {
        addColumnRow();
    } else if (k == QLatin1String("delete")) {
        deleteColumnRows();
    }
}

// GridAddToDB makes the record and its grid row together and returns the row, or 0 or less when
// there is none. The rest gives the new column its starting values.
void dlgGridSet::addColumnRow() {
    if (!gDbSys) return;
    GridModel* g = grid();
    const long row = GridAddToDB(g, gnodeNextSibling, gDbSys.get(), QStringLiteral("GridDisp"), QStringLiteral("GridType"),
                                 QVariant(qlonglong(curGridType_)), 0);
    if (row <= 0) return;
    // The row data carries the record's ID, which the update below needs.
    const long id = CLng(Val(g->RowData(int(row))));
    // A new column starts 1000 twips wide and left-aligned.
    if (gDbSys->ExecSQL(QStringLiteral("Update GridDisp Set Width=1000, Alignment=1 Where ID=") + QString::number(id), 600)) {
        // The cells are filled only after the update succeeded, so the grid does not show values
        // the table lacks.
        g->SetTextMatrix(int(row), g->ColIndex(QStringLiteral("Width")), QStringLiteral("1000"));
        g->SetTextMatrix(int(row), g->ColIndex(QStringLiteral("Alignment")), QStringLiteral("1"));
    }
    g->SetIsSubtotal(int(row), true);
    g->SetRowOutlineLevel(int(row), 0);
    g->SetRow(int(row));
}

void dlgGridSet::deleteColumnRows() {
    static const QSet<QString> system{QStringLiteral("id"),   QStringLiteral("groupid"), QStringLiteral("orderno"),
                                      QStringLiteral("code"), QStringLiteral("name"),    QStringLiteral("seqno")};
    GridModel* g = grid();
    // Nothing to delete when the current row is a header row or there is no current row.
    if (g->Row() < g->FixedRows() || g->Row() >= g->Rows()) return;
    // Goes by the Key cell without regard to case, so "OrderNo" and "ORDERNO" are both kept from
    // deletion.
    if (system.contains(cell(g->Row(), "Key").toLower())) {
        MsgBox(QStringLiteral(" ID GroupID OrderN Code Name等字段为系统字段，不允许删除，如果不想显示这些字段可以隐藏，"
                              "因为删除可能会导致意外的错误！"),
               vbExclamation);
        return;
    }
    GridDelFromDB(g, gDbSys.get(), QStringLiteral("GridDisp"), true, false, 0);
}

// Applies the grid-level settings to the caller's grid at once, collects the columns if a cell was
// edited, and writes both in one call. The rights are asked here again because cmbGrid_Click comes
// here without passing tbrTop_ButtonClick.
bool dlgGridSet::SaveGridSetting() {
    if (!gDbSys || refused_ || GridSeams::IsOperDenied(kGridLayoutMsgID, 1) || GridSeams::IsOperDenied(kGridLayoutMsgID, 3))
        return false;
    GridModel* g = grid();
    // At least one header row is kept: an empty box or 0 becomes 1, and the box is corrected
    // before it is read below.
    if (Val(txtFixRows->text()) < 1) txtFixRows->setText(QStringLiteral("1"));
    GridListSetting list;
    list.RowHeight = CLng(Val(txtRowHeigh->text()));
    list.FixRows = CLng(Val(txtFixRows->text()));
    list.WordWrap = chkWordWrap->isChecked();
    list.FuncList = txtFuncList->toPlainText();

    // The caller's grid may have been closed while the editor stayed open; the QPointer is then
    // null and only the stored layout is written.
    if (GridModel* caller = grid_.data()) {
        ResumeNext([&] {
            const double h = Val(txtRowHeigh->text());
            // A height under 270 gives the grid 300 instead: 200 becomes 300, while 270 stays 270.
            caller->SetRowHeightMin(h < 270 ? 300 : int(h));
        });
        ResumeNext([&] { caller->SetWordWrap(chkWordWrap->isChecked()); });
        ResumeNext([&] {
            const double fix = Val(txtFixRows->text());
            // A grid cannot have more fixed rows than rows. One row is added when needed and the
            // number is tested again: with 1 row, asking for 2 gives 2 rows, both fixed, but
            // asking for 4 gives 2 rows and leaves the fixed rows as they were.
            if (fix > caller->Rows()) caller->SetRows(caller->Rows() + 1);
            const long n = CLng(fix);
            if (n >= 1 && n <= caller->Rows()) caller->SetFixedRows(int(n));
        });
    }

    QList<GridDispSetting> cols;
    QStringList missing;
    if (IsChangeGrid) {
        QSet<QString> seen;
        for (int r = g->FixedRows(); r < g->Rows(); ++r) {
            const QString key = cell(r, "Key");
            // The first row with a key wins; a later one is reported and left out of the list.
            // Case counts here, and two empty keys are duplicates as well.
            if (seen.contains(key)) {
                MsgBox(QStringLiteral("编码【") + key + QStringLiteral("】已经存在！重复编码将不能保持，请更改重复的编码使其唯一"),
                       vbExclamation);
                continue;
            }
            seen.insert(key);
            GridDispSetting c;
            c.ID = CLng(Val(cell(r, "ID")));
            // Without an opened table IsExistField answers true, so no column is marked missing.
            // Computed keys may be marked but are not named in the message, since they are not
            // expected in the table.
            c.Missing = !IsExistField(key, tableRs_.get());
            if (c.Missing && !tableName_.isEmpty() && !IsComputedGridKey(key)) missing << key;
            c.Key = key;
            c.Hidden = !GridCellTicked(cell(r, "IsShow"));
            c.Query = GridCellTicked(cell(r, "SQLFlag"));
            c.Caption = cell(r, "Caption");
            c.Format = cell(r, "Format");
            // The row's place becomes the order, counted from 1: with one header row, row 5 gets
            // 5. A skipped duplicate leaves a gap, so rows 1 and 3 around it get 1 and 3.
            c.OrderNo = r - g->FixedRows() + 1;
            c.Width = CLng(Val(cell(r, "Width")));
            c.Alignment = CLng(Val(cell(r, "Alignment")));
            c.DataType = CLng(Val(cell(r, "DataType")));
            c.SqlNo = CLng(Val(cell(r, "SqlNo")));
            c.SortMode = cell(r, "SortMode");
            c.EditType = cell(r, "EditType");
            cols << c;
        }
    }
    QString err;
    // The leading :: calls the free function; without it the name would find this method, which
    // takes no arguments.
    if (!::SaveGridSetting(*gDbSys, curGridType_, list, cols, &err)) {
        MsgBox(QStringLiteral("保存失败，表格设置没有任何改动！") + QStringLiteral("\r") + err, vbExclamation);
        return false;
    }
    // Told only after a successful save: the columns named here were written like the others.
    if (!missing.isEmpty())
        MsgBox(QStringLiteral("[") + missing.join(QLatin1Char(',')) +
                   QStringLiteral("]等字段在数据库中不存在,可能无法起作用，该提示对系统正常使用毫无影响！"),
               vbInformation);
    return true;
}

// Saves, then rebuilds what is on screen, in this order because the later steps use the reloaded
// layout. It works on gridType_, the type the caller's grid shows. Each step stands alone, so a
// failure in the caller's grid does not stop the footer, and Applied is sent only when the save
// succeeded.
void dlgGridSet::ProcApply() {
    const bool saved = SaveGridSetting();
    ResumeNext([&] { ReloadGridDisp(grid_.data(), gridType_, msgId_); });
    ResumeNext([&] {
        // The layout is fetched after the reload, so the formulas are set on the one now in the
        // cache.
        if (const auto d = GetGridDisp(gridType_)) d->SetFuncList(txtFuncList->toPlainText());
    });
    ResumeNext([&] {
        if (GridModel* footer = gridSum_.data()) InitGridByType(footer, gridType_, false, 0);
    });
    ModalResult = 1;
    if (saved) emit Applied();
}

void dlgGridSet::cmdCheck_Click() {
    // The formula list is not checked: the button has no visible effect.
}

// With no table opened there is nothing to test against and any key counts as existing. The key
// groupname counts as existing even when the table has no such field.
bool dlgGridSet::IsExistField(const QString& sField, const Recordset* rs) const {
    if (!tableRs_) return true;
    if (sField.compare(QLatin1String("groupname"), Qt::CaseInsensitive) == 0) return true;
    return IsExistRsField(rs, sField);
}

// Needs a type loaded by cmbGrid_Click, as tableName_ is empty before. Types based on one of the
// listed tables get no custom fields; the list is in lower case, so the name is lowered for the
// lookup. The name groupname is refused because IsExistField already takes it as present.
bool dlgGridSet::RsFieldAdd(const QString& sField, long aType, const QString& strTable) {
    static const QSet<QString> protectedTables{
        QStringLiteral("jxc_iock"), QStringLiteral("jxc_order"),    QStringLiteral("jxc_ordercjb"), QStringLiteral("jxc_iockcjb"),
        QStringLiteral("jxc_sfb"),  QStringLiteral("jxc_sfdetail"), QStringLiteral("hotel_bkkd"),   QStringLiteral("hotel_order")};
    if (tableName_.isEmpty() || protectedTables.contains(tableName_.toLower())) return false;
    if (sField.compare(QLatin1String("groupname"), Qt::CaseInsensitive) == 0 || !gDbData) return false;
    return AddCustomField(*gDbData, strTable, sField, aType);
}

// Returns false as long as no table name has been loaded or the account database is not open.
bool dlgGridSet::RsFeildDelete(const QString& sField, const QString& strTable) {
    if (tableName_.isEmpty() || !gDbData) return false;
    return DropCustomField(*gDbData, strTable, sField);
}
