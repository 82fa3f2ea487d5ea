/*
 * Shows the rows of Sys_Info in a grid and writes each change to the open account set as it is
 * made. A caller builds the dialog, gives it a message id with SetMsgID and then calls Form_Load,
 * which tests the rights, sets the grid's edit mode from that id and fills the grid through
 * LoadSysInfo. The toolbar and the right-click menu lead to the same addParm, deleteParm and
 * ProcExport, while edits in the cells pass through grdPage_BeforeEdit and grdPage_ValidateEdit.
 * The database work is done by SysInfoRows on gDbData, and the row data of the grid holds the
 * record's ID that ties a grid row to its record.
 */
#include "shell/dlgSysInfo.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "app/SysInfoRows.h"
#include "grid/mdlGridEx.h"
#include "io/mdlIO.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridView.h"
#include "services/mdlSystem.h"
#include "settings/FormLanguage.h"
#include "settings/FormPos.h"
#include "trees/dlgInputDB.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

constexpr long kSysInfoGridType = 529;

} // namespace

// Builds the widgets but reads no data. A dialog that is destroyed before Form_Load saves no
// position, because loaded_ is still false when Form_Unload runs.
dlgSysInfo::dlgSysInfo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgSysInfo"));
    UnloadOnFinish(this, [this] { Form_Unload(); });
    setWindowTitle(QStringLiteral("公司(单位)资料"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    tbrTop = new QToolBar(this);
    tbrTop->setObjectName(QStringLiteral("tbrTop"));
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const struct {
        const char* key;
        QString caption;
    } defs[] = {{"Add", QStringLiteral("增加")},    {"Edit", QStringLiteral("修改")},
                {"Delete", QStringLiteral("删除")}, {"Export", QStringLiteral("导出")},
                {"First", QStringLiteral("顶部")},  {"Up", QStringLiteral("向上")},
                {"Down", QStringLiteral("向下")},   {"Last", QStringLiteral("底部")},
                {"Save", QStringLiteral("保存")},   {"PrintPreview", QStringLiteral("打印")},
                {"Cancel", QStringLiteral("取消")}, {"Set", QStringLiteral("设置")},
                {"Exit", QStringLiteral("退出")}};
    // The key serves as object name and, in lower case, as the index of buttons_, so
    // Button("Export") and Button("export") find the same action.
    for (const auto& d : defs) {
        QAction* a = tbrTop->addAction(d.caption);
        const QString key = QString::fromLatin1(d.key);
        a->setObjectName(key);
        if (key == QLatin1String("Export")) a->setToolTip(QStringLiteral("导出到Excel"));
        buttons_.insert(key.toLower(), a);
        // The key is captured by value, since the string lives for one turn of the loop only.
        connect(a, &QAction::triggered, this, [this, key] { tbrTop_ButtonClick(key); });
    }

    grdPage = new GridView(this);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    GridModel* g = grdPage->grid();
    // Both slots answer through the bool reference: BeforeEdit can stop an edit from starting,
    // ValidateEdit can refuse its text. That needs a direct connection; a queued one could not
    // carry the answer back.
    connect(g, &GridModel::BeforeEdit, this, &dlgSysInfo::grdPage_BeforeEdit);
    connect(g, &GridModel::ValidateEdit, this, &dlgSysInfo::grdPage_ValidateEdit);
    // In a Qt scroll area the mouse presses arrive at the viewport, so the filter has to sit there
    // for eventFilter to see the right click.
    grdPage->viewport()->installEventFilter(this);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(tbrTop);
    box->addWidget(grdPage);
    resize(640, 420);
}

dlgSysInfo::~dlgSysInfo() {
    Form_Unload();
}

// The reference is to one static function, so an assignment through it holds for every later
// dialog in the process until it is assigned again. By default it runs exec().
std::function<int(QDialog*)>& dlgSysInfo::RunModal() {
    static std::function<int(QDialog*)> run = [](QDialog* d) { return d->exec(); };
    return run;
}

void dlgSysInfo::Init(long lGridType) {
    gridType_ = lGridType;
}
// To be called before Form_Load, which reads the id once to choose the edit mode. With an id of 0
// or less, the tests that go by this id are passed over.
void dlgSysInfo::SetMsgID(long lMsgID) {
    msgId_ = lMsgID;
}

GridModel* dlgSysInfo::grid() const {
    return grdPage->grid();
}
// An unknown key gives a null pointer.
QAction* dlgSysInfo::Button(const QString& key) const {
    return buttons_.value(key.toLower());
}

// Derived from the grid's own edit mode, so there is no second flag to keep in step with it.
bool dlgSysInfo::ReadOnly() const {
    return grid()->Editable() == gedNone;
}

bool dlgSysInfo::Form_Load() {
    loaded_ = true;
    TrapVoid(WhoOf(this), "Form_Load", [&] { InitToolBar(tbrTop); });
    // Being denied operation 1 on either of the two ids is enough for a refusal. unloaded_ is set
    // before close(), so that Form_Unload does not save the position of a window that was never
    // shown.
    if (IsOperDenied(MsgIDUserSet, 1) || IsOperDenied(MsgIDSysAdmin, 1)) {
        MsgBox(AdminOnlyText(), vbExclamation);
        unloaded_ = true;
        close();
        return false;
    }
    TrapVoid(WhoOf(this), "Form_Load", [&] { LoadFormPos(this); });
    TrapVoid(WhoOf(this), "Form_Load", [&] {
        // The layout is always that of the company facts, whatever grid type Init kept.
        InitGridByType(grid(), kSysInfoGridType, true, 0);
        grid()->SetTag(QStringLiteral("Sys_Info"));
    });
    // This choice is also what ReadOnly() reports and what the row-move buttons of the toolbar
    // obey.
    grid()->SetEditable(msgId_ > 0 && IsOperDenied(msgId_, 3) ? gedNone : gedKbdMouse);
    LoadSysInfo();
    setWindowTitle(QStringLiteral("公司(单位)资料"));
    Err::Clear();
    return true;
}

// Reached from the end of the dialog and again from the destructor. The flag is set before the
// position is saved, so the saving is done at most once.
void dlgSysInfo::Form_Unload() {
    if (unloaded_ || !loaded_) return;
    unloaded_ = true;
    TrapVoid(WhoOf(this), "Form_Unload", [&] { SaveFormPos(this); });
}

// A column missing from the layout reads as empty text, so callers need no test of their own.
QString dlgSysInfo::cell(int row, const QString& key) const {
    const int c = grid()->ColIndex(key);
    return c < 0 ? QString() : grid()->TextMatrix(row, c);
}

// Takes the ID that fillRow stored as row data, not the text of the ID column, so it also works
// with a layout that has no such column.
long dlgSysInfo::rowId(int row) const {
    return CLng(Val(grid()->RowData(row)));
}

// Columns are found by key, and one the layout lacks is skipped.
void dlgSysInfo::fillRow(int row, long id, const QString& code, const QString& name, bool isOrg,
                         const QString& cont) {
    GridModel* g = grid();
    const auto put = [&](const char* key, const QString& text) {
        const int c = g->ColIndex(QLatin1String(key));
        if (c >= 0) g->SetTextMatrix(row, c, text);
    };
    // The number counts from the first data row: with one fixed row, grid row 3 shows 3 - 1 + 1 =
    // 3.
    if (g->FixedCols() > 0) g->SetTextMatrix(row, 0, QString::number(row - g->FixedRows() + 1));
    put("ID", QString::number(id));
    put("Code", code);
    put("Name", name);
    put("IsOrg", isOrg ? QStringLiteral("1") : QStringLiteral("0"));
    // A hidden value is never put into the grid, so it is also absent from the grid handed to
    // ProcExport.
    put("Cont", SysInfoRows::IsHiddenCode(code) ? QString() : cont);
    g->SetRowData(row, qlonglong(id));
}

void dlgSysInfo::LoadSysInfo() {
    GridModel* g = grid();
    // Cutting back to the header first lets a second call replace the rows instead of appending
    // them, and leaves an empty grid when no database is open.
    g->SetRows(g->FixedRows());
    TrapVoid(WhoOf(this), "LoadSysInfo", [&] {
        if (!gDbData) return;
        const RecordsetPtr rs = SysInfoRows::Load(*gDbData);
        if (!rs) return;
        for (; !rs->Eof(); rs->MoveNext()) {
            const int row = g->AddItem();
            fillRow(row, CLng(Val(rs->Fields(QStringLiteral("ID")))),
                    CStr(rs->Fields(QStringLiteral("Code"))), CStr(rs->Fields(QStringLiteral("Name"))),
                    CLng(Val(rs->Fields(QStringLiteral("IsOrg")))) != 0,
                    CStr(rs->Fields(QStringLiteral("Cont"))));
        }
    });
}

// Decides per cell. For a row with IsOrg "1" the Code is refused while Name and, unless its code
// is barred below, Cont stay open. For Name, cancel is left as it came in; a column not named here
// is refused.
void dlgSysInfo::grdPage_BeforeEdit(int row, int col, bool& cancel) {
    const QString key = grid()->ColKey(col);
    const QString code = cell(row, QStringLiteral("Code"));
    const bool isOrg = cell(row, QStringLiteral("IsOrg")) == QLatin1String("1");
    if (key.compare(QLatin1String("IsOrg"), Qt::CaseInsensitive) == 0)
        cancel = true;
    else if (key.compare(QLatin1String("Cont"), Qt::CaseInsensitive) == 0)
        // The hidden values show blank: editing the blank would wipe them.
        cancel = code == QLatin1String("ZYLB") || SysInfoRows::IsHiddenCode(code);
    else if (key.compare(QLatin1String("Code"), Qt::CaseInsensitive) == 0)
        cancel = isOrg; // the print templates name these rows by their codes
    else if (key.compare(QLatin1String("Name"), Qt::CaseInsensitive) != 0)
        cancel = true;
}

// Saves the one edited field at once. Setting cancel after a failed check or save keeps the grid
// from taking a text the database does not hold.
void dlgSysInfo::grdPage_ValidateEdit(int row, int col, bool& cancel) {
    TrapVoid(WhoOf(this), "grdPage_ValidateEdit", [&] {
        SetProgressOff();
        if (!gDbData) return;
        const QString key = grid()->ColKey(col);
        QString text = grid()->EditText();
        const long id = rowId(row);
        if (key.compare(QLatin1String("Code"), Qt::CaseInsensitive) == 0) {
            text = text.trimmed();
            // The row's own id goes along so that its record can be told from others with the same
            // code. A code of blanks is empty after trimming and gets the first message.
            if (text.isEmpty() || SysInfoRows::CodeTaken(*gDbData, text, id)) {
                MsgBox(text.isEmpty()
                           ? QStringLiteral("参数编码不能为空！")
                           : QStringLiteral("参数编码") + text + QStringLiteral("已经存在，请重新输入！"),
                       vbExclamation);
                cancel = true;
                return;
            }
            // Puts the trimmed text back into the editor, so that the cell ends up with what
            // SaveField is given: " A1 " becomes "A1" in both.
            grid()->SetEditText(text);
        }
        if (!SysInfoRows::SaveField(*gDbData, id, key, text)) {
            MsgBox(QStringLiteral("保存失败！") + gDbData->ErrText(), vbExclamation);
            cancel = true;
        }
    });
}

// CheckOperPerm giving true counts as a refusal here, hence the negation.
bool dlgSysInfo::ProcDelCLInfo(long oper) {
    return !(msgId_ > 0 && CheckOperPerm(msgId_, oper));
}

void dlgSysInfo::addParm() {
    if (!ProcDelCLInfo(2) || !gDbData) return;
    dlgInputDB input(this);
    input.Init(QStringLiteral("增加参数"));
    RunModal()(&input);
    // What RunModal returns is ignored. Only Modal == 1 goes on, so a replacement for RunModal has
    // to set that field too.
    if (input.Modal != 1) return;
    QString refusal;
    const long id = SysInfoRows::Add(*gDbData, input.mstrCode, input.mstrName, &refusal);
    if (id == 0) {
        MsgBox(refusal, vbExclamation);
        return;
    }
    // The grid row is added after the record exists, since fillRow needs the new ID; the other
    // rows are not read again.
    const int row = grid()->AddItem();
    fillRow(row, id, input.mstrCode.trimmed(), input.mstrName.trimmed(), false, QString());
    grid()->SetRow(row);
}

void dlgSysInfo::deleteParm() {
    if (!ProcDelCLInfo(4) || !gDbData) return;
    GridModel* g = grid();
    const int row = g->Row();
    // The current row can be a header row or lie outside the grid, as when no data row is left.
    if (row < g->FixedRows() || row >= g->Rows()) {
        MsgBox(QStringLiteral("请选定要删除的参数！"), vbExclamation);
        return;
    }
    if (MsgBox(QStringLiteral("确定要删除参数【") + cell(row, QStringLiteral("Name")) +
                   QStringLiteral("】吗？"),
               vbQuestion | vbYesNo | vbDefaultButton2) != vbYes)
        return;
    QString refusal;
    if (!SysInfoRows::Delete(*gDbData, rowId(row), &refusal)) {
        MsgBox(refusal, vbExclamation);
        return;
    }
    // Removed from the grid only after the database has deleted the record, so a refusal leaves
    // the row in view.
    g->RemoveItem(row);
    // The row numbers are plain text. After row 2 of 3 is removed, the former third row still
    // reads 3 until it is rewritten as 2.
    if (g->FixedCols() > 0)
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            g->SetTextMatrix(r, 0, QString::number(r - g->FixedRows() + 1));
}

void dlgSysInfo::tbrTop_ButtonClick(const QString& key) {
    TrapVoid(WhoOf(this), "tbrTop_ButtonClick", [&] {
        const QString k = key.toLower();
        if (k == QLatin1String("add"))
            addParm();
        else if (k == QLatin1String("delete"))
            deleteParm();
        else if (k == QLatin1String("excel") || k == QLatin1String("export"))
            ProcExport(this, grid(), windowTitle());
        else if (k == QLatin1String("first") || k == QLatin1String("up") || k == QLatin1String("down") ||
                 k == QLatin1String("last")) {
            // The direction codes for ProcGridMove: up 2, down 3, first 4, last 5.
            const int kind = k == QLatin1String("first")  ? 4
                             : k == QLatin1String("up")   ? 2
                             : k == QLatin1String("down") ? 3
                                                          : 5;
            // A move changes the stored order in Sys_Info, so a look-only grid does not offer it.
            if (!ReadOnly()) ProcGridMove(grid(), kind, true, gDbData.get(), QStringLiteral("Sys_Info"));
        } else if (k == QLatin1String("exit"))
            close();
    });
}

// The ids are the data values that ShowPopupMenu gives its entries; another id does nothing.
void dlgSysInfo::CmdBars_Execute(long id) {
    if (id == 1)
        addParm();
    else if (id == 2)
        deleteParm();
    else if (id == 3)
        ProcExport(this, grid(), windowTitle());
}

void dlgSysInfo::ShowPopupMenu(long) {
    TrapVoid(WhoOf(this), "ShowPopupMenu", [&] {
        QMenu menu(this);
        menu.addAction(QStringLiteral("增加参数"))->setData(1);
        menu.addAction(QStringLiteral("删除参数"))->setData(2);
        menu.addSeparator();
        menu.addAction(QStringLiteral("导出信息"))->setData(3);
        // exec() gives null when the menu is dismissed, and then nothing runs.
        if (QAction* chosen = menu.exec(QCursor::pos())) CmdBars_Execute(chosen->data().toLongLong());
    });
}

bool dlgSysInfo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grdPage->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        ShowPopupMenu(0);
        // Swallowing the press keeps it from the grid, so the current row, on which deleteParm
        // works, stays as it was.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
