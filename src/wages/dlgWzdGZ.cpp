/*
 * Lists the month sheets of a wage account in one of two windows: type 0 opens, adds and deletes
 * sheets, type 1 closes and reopens months. The account box sets mlngZTID, reloadList shows that
 * account's sheets, and the actions work on the current or selected rows through sheets_. Adding,
 * deleting, editing and closing first test the user's right, then change the table, and only then
 * adjust the grid by hand to match. Init has to precede the first showing, because Form_Load picks
 * title and buttons by type.
 */
#include "wages/dlgWzdGZ.h"

#include <algorithm>
#include <functional>

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "grid/dlgGridSet.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/mdlControl_Combo.h"
#include "services/mdlSystem.h"
#include "settings/FormLanguage.h"
#include "settings/FormPos.h"
#include "settings/mdlReg.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"
#include "wages/dlgInputDate.h"

namespace {

// One number for the layout, the saved column widths and the column settings dialog; all three
// have to agree on it.
constexpr long kWzdGridType = 8001;

// A missing column reads as empty text, just as an empty cell does, so callers need no test of the
// layout.
QString wzdCell(const GridModel* g, int row, const char* key) {
    const int col = g->ColIndex(QString::fromLatin1(key));
    return col < 0 ? QString() : g->TextMatrix(row, col);
}

void wzdSetCell(GridModel* g, int row, const char* key, const QString& text) {
    const int col = g->ColIndex(QString::fromLatin1(key));
    if (col >= 0) g->SetTextMatrix(row, col, text);
}

} // namespace

// Shared by the date dialog and the column settings. A replacement that leaves dlgInputDate::Modal
// alone counts as cancelled, because the caller reads Modal and not the return value.
std::function<int(QDialog*)>& dlgWzdGZ::RunModal() {
    static std::function<int(QDialog*)> run = [](QDialog* d) { return d->exec(); };
    return run;
}

dlgWzdGZ::dlgWzdGZ(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgWzdGZ"));
    setWindowTitle(QStringLiteral("打开"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(TwipsToPixels(6600), TwipsToPixels(5400));
    auto* box = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    lblZT = new QLabel(QStringLiteral("请选择工资帐套"), this);
    lblZT->setObjectName(QStringLiteral("lblZT"));
    cmbZT = new QComboBox(this);
    cmbZT->setObjectName(QStringLiteral("cmbZT"));
    top->addWidget(lblZT);
    top->addWidget(cmbZT, 1);
    box->addLayout(top);
    grdPage = new GridView(this);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    box->addWidget(grdPage, 1);
    tbrTop = new QToolBar(this);
    tbrTop->setObjectName(QStringLiteral("tbrTop"));
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Both windows get all seven buttons; Form_Load then shows those that fit type_. The keys are
    // what tbrTop_ButtonClick compares, in lower case.
    const struct {
        const char* key;
        const char* caption;
    } buttons[] = {{"OK", "打开"}, {"Cancel", "取消"}, {"Add", "新建"}, {"Delete", "删除"}, {"Audit", "结账"}, {"UnAudit", "反结账"},
                   {"Exit", "关闭"}};
    for (const auto& b : buttons) {
        QAction* a = tbrTop->addAction(QString::fromUtf8(b.caption));
        a->setObjectName(QString::fromLatin1(b.key));
        a->setToolTip(QString::fromUtf8(b.caption));
    }
    box->addWidget(tbrTop);

    GridModel* g = grdPage->grid();
    g->SetEditable(gedKbdMouse);
    g->SetSelectionMode(gselListBox);
    connect(cmbZT, &QComboBox::currentIndexChanged, this, [this] {
        if (loaded_) cmbZT_Click();
    });
    connect(tbrTop, &QToolBar::actionTriggered, this, [this](QAction* a) { tbrTop_ButtonClick(a->objectName()); });
    connect(g, &GridModel::BeforeEdit, this, &dlgWzdGZ::grdPage_BeforeEdit);
    connect(g, &GridModel::ValidateEdit, this, &dlgWzdGZ::grdPage_ValidateEdit);
    connect(g, &GridModel::DblClick, this, &dlgWzdGZ::grdPage_DblClick);
    grdPage->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdPage, &QWidget::customContextMenuRequested, this, [this] { ShowPopupMenu(0); });
}

GridModel* dlgWzdGZ::Grid() const { return grdPage->grid(); }

void dlgWzdGZ::Init(long lType) { type_ = lType == 1 ? 1 : 0; }

void dlgWzdGZ::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!loaded_) Form_Load();
}

// QDialog::closeEvent ends in done(), so closing calls Form_Unload twice; its flag makes the
// second call do nothing.
void dlgWzdGZ::closeEvent(QCloseEvent* event) {
    Form_Unload();
    QDialog::closeEvent(event);
}

void dlgWzdGZ::done(int result) {
    Form_Unload();
    QDialog::done(result);
}

void dlgWzdGZ::Form_Load() {
    // Set before the work, so a load that fails is not tried again on the next showing.
    loaded_ = true;
    sheets_.Db = gDbData.get();
    TrapVoid(WhoOf(this), "Form_Load", [&] {
        if (type_ == 1) setWindowTitle(QStringLiteral("月末处理"));
        InitGridByType(Grid(), kWzdGridType);
        // The column widths exist only after InitGridByType, and LoadFormPos comes later so that
        // what it restores has the last word.
        fitColumns();
        LoadFormPos(this);
        for (QAction* a : tbrTop->actions()) {
            // The month-end window closes by its own 关闭 as well as by its close box.
            const bool monthEnd = a->objectName() == QLatin1String("Audit") || a->objectName() == QLatin1String("UnAudit") ||
                                  a->objectName() == QLatin1String("Exit");
            // Equal truth values show the button: for type 1, Audit gives true == true and shows,
            // while OK gives false == true and hides. For type 0 it is the reverse.
            a->setVisible(monthEnd == (type_ == 1));
        }
        ResumeNext([&] { ApplyFormLanguage(this, objectName(), windowTitle()); });
        ResumeNext([&] { ApplyFormLanguage(tbrTop, objectName() + tbrTop->objectName(), windowTitle()); });
        // The month-end window shares the open window's captions but not its title.
        if (type_ == 1) ResumeNext([&] { ApplyFormLanguage(this, objectName() + QStringLiteral("MonthEnd"), windowTitle()); });
        reloadAccounts();
    });
}

void dlgWzdGZ::fitColumns() {
    // The shown columns of the list fit the window's default width, the last one (全勤天数) whole.
    const GridModel* g = Grid();
    int need = 0;
    for (int c = 0; c < g->Cols(); ++c)
        if (!g->ColHidden(c)) need += TwipsToPixels(g->ColWidth(c));
    const QMargins m = layout() ? layout()->contentsMargins() : QMargins();
    // Room for the vertical scroll bar is counted even while it is hidden. The window can only
    // grow here: one that is wide enough keeps its size.
    need += m.left() + m.right() + 2 * grdPage->frameWidth() + grdPage->verticalScrollBar()->sizeHint().width() + 4;
    if (width() < need) resize(need, height());
}

void dlgWzdGZ::reloadAccounts() {
    const long chosen = mlngZTID;
    const bool wasLoaded = loaded_;
    loaded_ = false; // one list load below, not one per entry
    cmbZT->clear();
    if (sheets_.Db) LoadComboListByTable(cmbZT, sheets_.Db, QStringLiteral("GZ_ZTB"), QStringLiteral("Name"), QString(), true);
    loaded_ = wasLoaded;
    // The account chosen before stays chosen while it is there.
    for (int i = 0; chosen > 0 && i < cmbZT->count(); ++i)
        if (ComboItemData(cmbZT, i) == chosen) cmbZT->setCurrentIndex(i);
    // Needed even when the index did not change: this call refreshes mlngZTID and the sheets, also
    // when the account chosen before is gone.
    cmbZT_Click();
}

// An ID of 0 or less counts as there, so callers test for it themselves where it matters. On false
// the accounts and sheets have been reloaded, and a row number the caller still holds may point
// elsewhere.
bool dlgWzdGZ::sheetThere(long id) {
    if (id <= 0 || sheets_.SheetExists(id)) return true;
    MsgBox(QStringLiteral("该工资表已被删除！"), vbExclamation);
    reloadAccounts();
    return false;
}

void dlgWzdGZ::Form_Unload() {
    if (!loaded_ || unloaded_) return;
    unloaded_ = true;
    ResumeNext([&] { SaveGridColWidth(Grid(), kWzdGridType); });
    ResumeNext([&] { SaveFormPos(this); });
    ResumeNext([&] { SaveRegSetting(ComboSettingName(cmbZT), qlonglong(cmbZT->currentIndex())); });
}

void dlgWzdGZ::cmbZT_Click() {
    mlngZTID = ComboItemData(cmbZT, cmbZT->currentIndex());
    reloadList();
}

void dlgWzdGZ::reloadList() {
    if (!sheets_.Db) return;
    // Sorted by year and month, so a sheet that ProcAddDelFile put into the grid by hand may
    // change its place at the next load.
    LoadGridBySQL(Grid(), sheets_.Db, QStringLiteral("Select * From GZ_GZZT Where ZTID=") + QString::number(mlngZTID) +
                                          QStringLiteral(" Order By GZYear, GZMonth"));
}

long dlgWzdGZ::currentId() const {
    const GridModel* g = Grid();
    const int r = g->Row();
    // A header row or a row outside the list gives 0, which the callers take as nothing chosen.
    if (r < g->FixedRows() || r >= g->Rows()) return 0;
    return CLng(Val(wzdCell(g, r, "ID")));
}

QStringList dlgWzdGZ::VisibleButtons() const {
    QStringList keys;
    for (QAction* a : tbrTop->actions())
        if (a->isVisible()) keys << a->objectName();
    return keys;
}

// The open right of 工资表 or 月末处理 shows the sheets; what changes them tests its own operation.
bool dlgWzdGZ::sheetsRefused(long oper) {
    // True means refused. The callers pass 2 to add, 3 to change, 4 to delete and 6 to close or
    // reopen, the last tested under 8102. An operation not listed is refused.
    switch (oper) {
    case 2: return CheckOperPerm(8101, 2);
    case 3: return CheckOperPerm(8101, 3);
    case 4: return CheckOperPerm(8101, 4);
    case 6: return CheckOperPerm(8102, 6);
    default: return true;
    }
}

void dlgWzdGZ::tbrTop_ButtonClick(const QString& key) {
    TrapVoid(WhoOf(this), "tbrTop_ButtonClick", [&] {
        const QString k = key.toLower();
        if (k == QLatin1String("ok")) ProcOpenFile();
        else if (k == QLatin1String("add")) ProcAddDelFile(2);
        else if (k == QLatin1String("delete") || k == QLatin1String("del")) ProcAddDelFile(4);
        else if (k == QLatin1String("exit") || k == QLatin1String("cancel")) close();
        else if (k == QLatin1String("audit")) setClosed(true);
        else if (k == QLatin1String("unaudit")) setClosed(false);
    });
}

void dlgWzdGZ::grdPage_DblClick() {
    if (type_ == 0 && Grid()->HasDataRows()) ProcOpenFile();
}

void dlgWzdGZ::ProcOpenFile() {
    TrapVoid(WhoOf(this), "ProcOpenFile", [&] {
        GridModel* g = Grid();
        const int r = g->Row();
        if (!g->HasDataRows() || r < g->FixedRows() || r >= g->Rows() || wzdCell(g, r, "ID").isEmpty()) {
            MsgBox(QStringLiteral("请选定要打开的帐套！"), vbExclamation);
            return;
        }
        // Tested before the choice is stored, so a deleted sheet leaves mlngGZZTID as it was.
        if (!sheetThere(CLng(Val(wzdCell(g, r, "ID"))))) return;
        mlngGZZTID = CLng(Val(wzdCell(g, r, "ID")));
        mlngIsJZ = CLng(Val(wzdCell(g, r, "IsJZ")));
        sheets_.DeleteStrayRows();
        FileName = wzdCell(g, r, "Name");
        const long members = sheets_.MemberCount(mlngZTID);
        const long rows = sheets_.SheetRowCount(mlngGZZTID);
        // With 12 members and 10 rows the user is asked; without the right to change sheets the
        // question is skipped. Answering no still opens the sheet with the rows it has, while a
        // failed top-up keeps the window open.
        if (members > rows && !IsOperDenied(8101, 3) &&
            MsgBox(QStringLiteral("帐套的员工数[") + QString::number(members) + QStringLiteral("]大于工资表的员工数[") +
                       QString::number(rows) + QStringLiteral("]，是否把那些员工加入到工资表中？"),
                   vbYesNo | vbQuestion) == vbYes) {
            QString why;
            if (!sheets_.TopUp(mlngGZZTID, mlngZTID, nullptr, &why)) {
                WriteErrLog(WhoOf(this), QStringLiteral("ProcOpenFile"), QString(), why);
                MsgBox(QStringLiteral("加入员工失败：") + why, vbExclamation);
                return;
            }
        }
        // Set only after the top-up, so a failure there does not confirm the choice.
        ModalResult = 1;
        // Hidden, not closed: what closing keeps is kept now.
        Form_Unload();
        done(QDialog::Accepted);
    });
}

// 2 adds a sheet and 4 deletes the selected ones; other values do nothing. The right is tested
// before the user is asked anything.
void dlgWzdGZ::ProcAddDelFile(long lType) {
    TrapVoid(WhoOf(this), "ProcOpenFile", [&] {
        if ((lType == 2 || lType == 4) && sheetsRefused(lType)) return;
        GridModel* g = Grid();
        if (lType == 2) {
            if (mlngZTID <= 0) {
                MsgBox(QStringLiteral("请先选择工资帐套！"), vbExclamation);
                return;
            }
            dlgInputDate dlg(this);
            RunModal()(&dlg);
            if (dlg.Modal != 1) return;
            // The dialog hands back text without checking its range; AddSheet does that and
            // answers Invalid.
            const long year = CLng(Val(dlg.mlngYear));
            const long month = CLng(Val(dlg.mlngMonth));
            long id = 0;
            QString why;
            switch (sheets_.AddSheet(mlngZTID, year, month, Today(), &id, &why)) {
            case WzdGZResult::NoAccount:
                MsgBox(QStringLiteral("请先选择工资帐套！"), vbExclamation);
                reloadAccounts();
                return;
            case WzdGZResult::Invalid: MsgBox(QStringLiteral("年份或月份无效！"), vbExclamation); return;
            // The wage account is there: what exists is its sheet of that month.
            case WzdGZResult::Exists:
                MsgBox(QStringLiteral("工资表[") + WzdGZ::SheetName(year, month) + QStringLiteral("]已经存在,请重新输入!"),
                       vbExclamation);
                return;
            case WzdGZResult::Done: break;
            default:
                WriteErrLog(WhoOf(this), QStringLiteral("ProcOpenFile"), QString(), why);
                MsgBox(QStringLiteral("新建工资表失败：") + why, vbExclamation);
                return;
            }
            // The new sheet goes into the grid by hand instead of through a reload, so the cells
            // filled below have to agree with what AddSheet stored.
            const int r = int(GridInsertRow(g, true));
            if (r < g->FixedRows() || r >= g->Rows()) {
                reloadList();
                return;
            }
            wzdSetCell(g, r, "ID", QString::number(id));
            wzdSetCell(g, r, "ZTID", QString::number(mlngZTID));
            wzdSetCell(g, r, "Name", WzdGZ::SheetName(year, month));
            wzdSetCell(g, r, "GZDate", Today().toString(QStringLiteral("yyyy-MM-dd")));
            wzdSetCell(g, r, "GZYear", QString::number(year));
            wzdSetCell(g, r, "GZMonth", QString::number(month));
            if (g->ColIndex(QStringLiteral("GZDays")) > 0)
                wzdSetCell(g, r, "GZDays", QString::number(GetMonthDays(year, month)));
            wzdSetCell(g, r, "IsJZ", QStringLiteral("0"));
            wzdSetCell(g, r, "IsDft", QStringLiteral("0"));
            wzdSetCell(g, r, "QQDays", QStringLiteral("0"));
            GridNumberRows(g, r);
            g->SetRow(r);
        } else if (lType == 4) {
            QString caption;
            QList<int> rows;
            QList<long> ids;
            // One closed sheet in the selection stops the whole deletion before the user is asked.
            // This reads the grid; DeleteSheets answers Closed on its own when the month was
            // closed elsewhere since the list was loaded.
            for (int r : g->SelectedRowList())
                if (r >= g->FixedRows() && CLng(Val(wzdCell(g, r, "IsJZ"))) == 1) {
                    MsgBox(QStringLiteral("已结账的工资表不能删除！"), vbExclamation);
                    return;
                }
            if (!ShowDelMsg(g, caption, rows)) return;
            for (int r : rows) ids << CLng(Val(wzdCell(g, r, "ID")));
            QString why;
            switch (sheets_.DeleteSheets(ids, &why)) {
            case WzdGZResult::Done: break;
            case WzdGZResult::Closed: MsgBox(QStringLiteral("已结账的工资表不能删除！"), vbExclamation); return;
            default:
                WriteErrLog(WhoOf(this), QStringLiteral("ProcOpenFile"), QString(), why);
                MsgBox(QStringLiteral("删除失败：") + why, vbExclamation);
                return;
            }
            // From the bottom up: with rows 3 and 5, removing 3 first would move 5 to 4, and the
            // next call would take out the wrong row.
            std::sort(rows.begin(), rows.end(), std::greater<int>());
            for (int r : rows) g->RemoveItem(r);
            // Sent only after the table and the grid have both lost the sheets; the early returns
            // above send nothing.
            emit SheetsDeleted(ids);
        }
    });
}

bool dlgWzdGZ::InitGZZTInfo(long lGZZTID, long lZTID) {
    QString why;
    if (sheets_.InitGZZTInfo(lGZZTID, lZTID, &why)) return true;
    // The reason goes to the log and not to the user, so the caller has to act on false.
    WriteErrLog(WhoOf(this), QStringLiteral("InitGZZTInfo"), QString(), why);
    return false;
}

void dlgWzdGZ::grdPage_BeforeEdit(int, int col, bool& cancel) {
    if (Grid()->ColKey(col) != QLatin1String("QQDays")) cancel = true;
}

void dlgWzdGZ::grdPage_ValidateEdit(int row, int col, bool& cancel) {
    GridModel* g = Grid();
    const QString old = g->TextMatrix(row, col);
    const QString text = g->EditText();
    if (text == old) return;
    if (sheetsRefused(3) || !sheetThere(CLng(Val(wzdCell(g, row, "ID"))))) {
        // sheetThere may have reloaded a shorter list, so the row is tested before the editor is
        // touched.
        if (row < g->Rows()) g->SetEditText(old);
        cancel = true;
        return;
    }
    QString why;
    // The table is written before the grid takes the text. Done lets the edit go through;
    // otherwise the old text is put back and the edit cancelled, so that the cell keeps its
    // earlier value.
    const WzdGZResult r = sheets_.SetQQDays(CLng(Val(wzdCell(g, row, "ID"))), text, &why);
    if (r == WzdGZResult::Done) return;
    g->SetEditText(old);
    cancel = true;
    if (r == WzdGZResult::NotNumber) MsgBox(QStringLiteral("请输入有效的数字！"), vbExclamation);
    else if (r == WzdGZResult::Closed) MsgBox(QStringLiteral("已结账的工资表不能修改！"), vbExclamation);
    else {
        WriteErrLog(WhoOf(this), QStringLiteral("grdPage_ValidateEdit"), QString(), why);
        MsgBox(QStringLiteral("保存失败：") + why, vbExclamation);
    }
}

void dlgWzdGZ::ShowPopupMenu(long iType) {
    if (iType != 0) return;
    // The menu has to outlive this call, since popup() does not wait for a choice; it deletes
    // itself on closing. The data numbers are the ids CmdBars_Execute tests.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("Popup"));
    menu->addAction(QStringLiteral("显示隐藏列"))->setData(1);
    menu->addAction(QStringLiteral("设置为缺省帐套"))->setData(2);
    menu->addAction(QStringLiteral("取消缺省帐套"))->setData(3);
    connect(menu, &QMenu::triggered, this, [this](QAction* a) { CmdBars_Execute(a->data().toInt()); });
    menu->popup(QCursor::pos());
}

void dlgWzdGZ::CmdBars_Execute(long id) {
    GridModel* g = Grid();
    if (id == 1) {
        dlgGridSet dlg(MainWindow());
        dlg.Init(g, kWzdGridType, 0, nullptr);
        dlg.Form_Load();
        RunModal()(&dlg);
        return;
    }
    if (id != 2 && id != 3) return;
    const long sheet = currentId();
    if (sheet <= 0 || sheetsRefused(3) || !sheetThere(sheet)) return;
    QString why;
    if (!sheets_.SetDefault(sheet, id == 2, &why)) {
        MsgBox(QStringLiteral("保存失败：") + why, vbExclamation);
        return;
    }
    // The marks of the other rows follow the table.
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        // Setting sheet 7 as default puts 1 in its row and 0 in the others; clearing it puts 0 in
        // its row and leaves the others alone.
        const bool self = CLng(Val(wzdCell(g, r, "ID"))) == sheet;
        if (self) wzdSetCell(g, r, "IsDft", id == 2 ? QStringLiteral("1") : QStringLiteral("0"));
        else if (id == 2) wzdSetCell(g, r, "IsDft", QStringLiteral("0"));
    }
}

void dlgWzdGZ::setClosed(bool on) {
    const long sheet = currentId();
    // Closing and reopening need the same right. With no current sheet the click does nothing and
    // shows no message.
    if (sheet <= 0 || sheetsRefused(6) || !sheetThere(sheet)) return;
    QString why;
    if (!sheets_.SetClosed(sheet, on, &why)) {
        MsgBox(QStringLiteral("保存失败：") + why, vbExclamation);
        return;
    }
    // Still the same row, since sheetThere reloads the list only when it returns false. The
    // deletion check in ProcAddDelFile reads this cell, so it has to follow the table.
    wzdSetCell(Grid(), Grid()->Row(), "IsJZ", on ? QStringLiteral("1") : QStringLiteral("0"));
}
