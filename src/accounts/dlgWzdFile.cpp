/*
 * Lists the account sets recorded in DBList and lets the user open, create, import, rename, delete
 * or mark them. The handlers take code, name and source from the selected grid row by column key
 * and write changes to the table through gDbMng, so grid and table have to be kept in step.
 * Opening and deleting first copy the row into the connection globals, then connect gDbData by
 * them, and only then ask for that set's login. DBType splits most paths in two: with 0 an account
 * set is a file, otherwise a database on a server. Helpers that can refuse something return the
 * reason as text, and an empty text means success.
 */
#include "accounts/dlgWzdFile.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "accounts/frmLoginDB.h"
#include "app/AppGlobals.h"
#include "app/SystemSetup.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "util/App.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridView.h"
#include "services/ServiceGlobals.h"
#include "settings/FormLanguage.h"
#include "settings/FormPos.h"
#include "services/WriteRights.h"
#include "services/mdlSystem.h"
#include "trees/dlgInputDB.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "platform/ui/mdlFile_Dialogs.h"
#include "util/mdlFile.h"
#include "util/vb.h"

namespace {

// The hourglass for the length of a step; every way out puts the pointer back.

bool isOn(const QString& text) {
    // A tick can reach this as different texts, so blank, "0" and "false" in any case count as
    // off, and other text such as "True", "1" or "-1" counts as on.
    const QString t = text.trimmed();
    return !(t.isEmpty() || t == QLatin1String("0") || t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

// Read afresh on each call, so a changed DBType takes effect at once. Any value but 0 is handled
// as a server.
bool network() { return DBType != 0; }

// What to do when the server does not let the program in.
QString serverAdvice() {
    return QStringLiteral("请确定服务器已经开启，并在【工具】→【系统选项】→【版本设置】中检查服务器地址、用户名和密码"
                          "（【测试连接】成功后再打开帐套）。");
}

// What the user can do here about an entry whose storage is gone.
QString goneAdvice() {
    return QStringLiteral("请选中该行后单击【删除】把它从帐套列表中去掉，再单击【增加】新建一个帐套或【导入】一个备份。");
}

// Connects to the account set the connection globals name; a failure is told in one box, why and what to
// do (an account-set file's reasons are told by the connection itself).
bool connectAccountSet() {
    // The connection is described by globals, so callers must set DBName, DBSource and DBPwd
    // before coming here.
    if (DBAdoConnect(gDbData)) return true;
    // Without a connection object there is no error text to quote, so the failure is then only
    // returned.
    if (gDbData)
        MsgBox(QStringLiteral("连接帐套数据库【") + DBName + QStringLiteral("】失败：") + gDbData->ErrText() + QStringLiteral("\n") +
                   serverAdvice(),
               vbExclamation);
    return false;
}

// Asks for code and name under a caption; false when cancelled or the code is empty.
bool askCodeName(QWidget* owner, const QString& caption, const QString& proposed, const QString& proposedName, QString* code,
                 QString* name) {
    dlgInputDB input(owner);
    input.Init(caption, proposed, proposedName);
    // RunModal hands back a callable that runs the dialog. The answer is read from the dialog's
    // Modal field afterwards, not from a return value.
    AccountSets::RunModal()(&input);
    // On a cancel the two outputs keep what they held before.
    if (input.Modal != 1) return false;
    *code = input.mstrCode.trimmed();
    *name = input.mstrName.trimmed();
    // Both texts were trimmed, so a code of blanks counts as empty and ends like a cancel. An
    // empty name is let through; callers test it with NameRefusal.
    return !code->isEmpty();
}

} // namespace

// Builds a grid that works before any database is read; Form_Load later puts the stored layout
// over it and fills the rows.
dlgWzdFile::dlgWzdFile(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgWzdFile"));
    // Form_Unload is reached from here and from the destructor. Its unloaded_ flag turns the
    // second call into nothing.
    UnloadOnFinish(this, [this] { Form_Unload(); });
    setWindowTitle(QStringLiteral("帐套选择"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowMinMaxButtonsHint);

    tbrTop = new QToolBar(this);
    tbrTop->setObjectName(QStringLiteral("tbrTop"));
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Each key serves as the action's object name, as the lookup key for Button and as the
    // argument of tbrTop_ButtonClick, so a key changed here must be changed there too.
    const struct {
        const char* key;
        QString caption;
        QString tip;
    } defs[] = {{"OK", QStringLiteral("确定"), QString()},
                {"Cancel", QStringLiteral("取消"), QString()},
                {"Add", QStringLiteral("增加"), QString()},
                {"Delete", QStringLiteral("删除"), QStringLiteral("删除")},
                {"Import", QStringLiteral("导入"), QString()},
                {"Set", QStringLiteral("设置"), QStringLiteral("设置连接PostgreSQL 项目库")}};
    for (const auto& d : defs) {
        QAction* a = tbrTop->addAction(d.caption);
        a->setObjectName(QLatin1String(d.key));
        if (!d.tip.isEmpty()) a->setToolTip(d.tip);
        buttons_.insert(QString::fromLatin1(d.key).toLower(), a);
        // The lambda outlives this loop and the table, so it captures its own copy of the key.
        const QString key = QString::fromLatin1(d.key);
        connect(a, &QAction::triggered, this, [this, key] { tbrTop_ButtonClick(key); });
    }

    grdPage = new GridView(this);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    GridModel* g = grdPage->grid();
    // The columns the window relies on, until the layout of the system database replaces them. Column 0
    // holds the row numbers, as in every list the layouts make.
    g->SetCols(6);
    g->SetRows(1);
    g->SetFixedRows(1);
    g->SetFixedCols(1);
    const char* keys[] = {"ChineseName", "DBName", "DBSource", "CreateTime", "IsDft"};
    const QString captions[] = {QStringLiteral("帐套名称"), QStringLiteral("帐套编号"), QStringLiteral("数据位置"),
                                QStringLiteral("创建时间"), QStringLiteral("默认")};
    // Keys start at grid column 1, after the row numbers: c = 0 fills column 1 with ChineseName
    // and c = 4 fills column 5 with IsDft, the column made boolean below.
    for (int c = 0; c < 5; ++c) {
        g->SetColKey(c + 1, QLatin1String(keys[c]));
        g->SetTextMatrix(0, c + 1, captions[c]);
    }
    g->SetColDataType(5, gdtBoolean);
    g->SetEditable(gedKbdMouse);
    connect(g, &GridModel::BeforeEdit, this, &dlgWzdFile::grdPage_BeforeEdit);
    connect(g, &GridModel::AfterEdit, this, &dlgWzdFile::grdPage_AfterEdit);
    connect(g, &GridModel::DblClick, this, &dlgWzdFile::grdPage_DblClick);
    // Mouse presses are delivered to the viewport, not to the grid widget around it, so the
    // right-click filter has to sit there.
    grdPage->viewport()->installEventFilter(this);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(tbrTop);
    box->addWidget(grdPage);
    resize(720, 400);
}

dlgWzdFile::~dlgWzdFile() { Form_Unload(); }

GridModel* dlgWzdFile::grid() const { return grdPage->grid(); }

// Case does not matter, as the keys are stored in lower case. An unknown key gives a null pointer.
QAction* dlgWzdFile::Button(const QString& key) const { return buttons_.value(key.toLower()); }

void dlgWzdFile::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show loads. If OpenDefault has loaded the list already, showing the window
    // afterwards does not load it again.
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
}

// Takes the columns from the stored layout, fills the list and offers to create a first account
// set when it is empty. The layout has to come before the rows, because the rows are filled into
// and read back from its columns.
void dlgWzdFile::Form_Load() {
    // Set here as well as by the callers, so that a direct call also counts as the one load.
    loaded_ = true;
    TrapVoid(WhoOf(this), "Form_Load", [&] {
        LoadFormPos(this);
        const RecordsetPtr rs =
            gDbSys ? gDbSys->OpenRs(QStringLiteral("Select * From GridList Where tblName ='wzdFile'")) : RecordsetPtr();
        // Without gDbSys or a layout row the constructor's columns stay, word_ keeps its default
        // and gridType_ stays 0, which tells Form_Unload to save no column widths.
        if (rs && !rs->Eof()) {
            word_ = CStr(rs->Fields(QStringLiteral("ChineseName")));
            setWindowTitle(word_ + QStringLiteral("选择"));
            gridType_ = CLng(Val(rs->Fields(QStringLiteral("GridType"))));
            InitGridByType(grid(), gridType_, true, 0);
            // The layout may put IsDft in another column or leave it out, so its position is
            // looked up again and the boolean type set anew.
            const int isDft = grid()->ColIndex(QStringLiteral("IsDft"));
            if (isDft >= 0) grid()->SetColDataType(isDft, gdtBoolean);
            grid()->SetEditable(gedKbdMouse);
        }
        LoadDbList();
        if (!grid()->HasDataRows() &&
            MsgBox(QStringLiteral("系统检测到您还未创建帐套数据！单击确定将自动创建一个新的帐套！"), vbQuestion | vbOKCancel) == vbOK)
            ProcAddDelFile(2);
        // The connection settings are of use only with a server, so the button is hidden for
        // file-based sets.
        Button(QStringLiteral("Set"))->setVisible(network());
        // Again after the list: the creation it may have offered can have moved the window.
        LoadFormPos(this);
        InitToolBar(tbrTop);
    });
}

// Takes the marked code from DBList, selects its row in the grid and then goes the same way as the
// OK button. A marked code that has no row in the grid gives false.
bool dlgWzdFile::OpenDefault() {
    if (!gDbMng) return false;
    const RecordsetPtr rs = gDbMng->OpenRs(QStringLiteral("Select DBName From DBList Where IsDft=1"));
    if (!rs || rs->Eof()) return false;
    const QString code = CStr(rs->Fields(0));
    rs->Close();
    // The list is filled although the window is not shown, because ProcOpenFile works on the
    // selected grid row.
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
    for (int r = grid()->FixedRows(); r < grid()->Rows(); ++r) {
        if (cell(r, QStringLiteral("DBName")) != code) continue;
        grid()->SetRow(r);
        ProcOpenFile();
        // ProcOpenFile returns nothing; ModalResult is the only sign that both the connection and
        // the login succeeded.
        return ModalResult == 2;
    }
    return false;
}

// Saves the window position and column widths once. A window that was never loaded returns at
// once, so its starting size does not replace the saved one.
void dlgWzdFile::Form_Unload() {
    if (unloaded_ || !loaded_) return;
    unloaded_ = true;
    TrapVoid(WhoOf(this), "Form_Unload", [&] {
        SaveFormPos(this);
        if (gridType_ != 0) SaveGridColWidth(grid(), gridType_, 0);
    });
    // Drops any error state the saving left behind, so code that looks at Err after the window has
    // closed does not find it.
    Err::Clear();
}

void dlgWzdFile::LoadDbList() {
    TrapVoid(WhoOf(this), "LoadDbList", [&] {
        // Cutting the grid back to its heading comes first, so that without gDbMng the list is
        // empty and shows no stale rows.
        grid()->SetRows(grid()->FixedRows());
        if (gDbMng) LoadGridBySQL(grid(), gDbMng.get(), QStringLiteral("Select * From DBList"), true, 0, true);
    });
}

// A column the layout does not have reads as empty text, so callers need no check of their own.
QString dlgWzdFile::cell(int row, const QString& key) const {
    const int c = grid()->ColIndex(key);
    return c < 0 ? QString() : grid()->TextMatrix(row, c);
}

bool dlgWzdFile::selectedRow(int* row) const {
    *row = grid()->Row();
    // The output is written even when the answer is false and must not be used then. With one
    // heading row and three sets, rows 1 to 3 pass and row 0 does not.
    return *row >= grid()->FixedRows() && *row < grid()->Rows();
}

// Checks that the row's storage exists, connects to it and asks for its login. Success closes the
// window with ModalResult 2; each failure leaves it open to choose again. The globals are set
// before the checks, so after a failed attempt they still describe the row that was tried.
void dlgWzdFile::ProcOpenFile() {
    int row = 0;
    if (!selectedRow(&row)) {
        MsgBox(QStringLiteral("请选定要打开的帐套！"), vbExclamation);
        return;
    }
    const QString source = cell(row, QStringLiteral("DBSource"));
    Trap(WhoOf(this), "ProcOpenFile", 0, [&] {
        try {
            DBChineseName = cell(row, QStringLiteral("ChineseName"));
            DBName = cell(row, QStringLiteral("DBName"));
            if (!network()) {
                // With RunInfo 1 the row's own path is not used: the file opened is tmpwq.sys in
                // the data folder, and the existence check below applies to that file.
                DBSource = RunInfo == 1 ? DataFolder() + QStringLiteral("tmpwq.sys") : source;
                // A password left in the global by the settings or an earlier connection must not
                // be used for this file.
                DBPwd.clear();
                if (!QFileInfo::exists(DBSource)) {
                    MsgBox(QStringLiteral("文件") + DBSource + QStringLiteral("不存在！") + goneAdvice(), vbExclamation);
                    return 0;
                }
            } else {
                if (!gDbMng || !gDbMng->IsExistDB(DBName)) {
                    // A server that did not answer says so, not that the database is gone.
                    const QString linkFailure = gDbMng ? gDbMng->ErrText() : QString();
                    if (!linkFailure.isEmpty())
                        MsgBox(QStringLiteral("连接数据库服务器失败：") + DbFailureForUser(linkFailure) + QStringLiteral("\n") +
                                   serverAdvice(),
                               vbExclamation);
                    else
                        MsgBox(QStringLiteral("数据库") + DBName + QStringLiteral(" 不存在！") + goneAdvice(), vbExclamation);
                    return 0;
                }
                // That the database exists is not enough. The text returned is the reason it
                // cannot serve as an account set, and is empty when it can.
                const QString notOurs = AccountSets::NotAnAccountSet(*gDbMng, DBName, source);
                if (!notOurs.isEmpty()) {
                    MsgBox(QStringLiteral("数据库") + DBName + QStringLiteral("：") + notOurs +
                               QStringLiteral("，它不是可用的帐套，无法打开！可以在列表中删除该行（数据库本身不会被删除）。"),
                           vbExclamation);
                    return 0;
                }
                // Switched only after the checks, so these look at the database the row names
                // while the connection goes to tmpwq.
                if (RunInfo == 1) DBName = QStringLiteral("tmpwq");
            }
            if (!connectAccountSet()) return 0;
            // When the login is not confirmed the window stays open, and nothing here closes the
            // connection just made.
            if (AccountSets::Login()(this)) {
                // Set before the window finishes, so that whoever ran it, OpenDefault included,
                // can read the outcome.
                ModalResult = 2;
                hide();
                done(QDialog::Accepted);
            }
        } catch (const VbError& e) {
            // The user is told which source failed, then the error is thrown on to the enclosing
            // Trap.
            MsgBox(QStringLiteral("打开文件 ") + source + QStringLiteral(" 失败！") + e.Description, vbExclamation);
            throw;
        }
        return 0;
    });
}

// The default mark is the only cell edited in place; names go through RenameDB. The column is
// tested first, so the rights check runs only for IsDft.
void dlgWzdFile::grdPage_BeforeEdit(int, int col, bool& cancel) {
    if (grid()->ColKey(col) != QLatin1String("IsDft") || accountSetsRefused()) cancel = true;
}

// Stores a changed tick at once. The row is found in the table by its DBName, not by its position
// in the grid.
void dlgWzdFile::grdPage_AfterEdit(int row, int col) {
    if (!gDbMng) return;
    const QString code = cell(row, QStringLiteral("DBName"));
    // Taking a tick away touches this row alone. If it was the only mark, OpenDefault finds none
    // next time and the list is left to choose from.
    if (!isOn(grid()->TextMatrix(row, col))) {
        gDbMng->ExecSQLParams(QStringLiteral("Update DBList Set IsDft= 0 Where DBName=?"), {code});
        return;
    }
    // One default at most: every other row loses its mark, in the table and on screen.
    gDbMng->ExecSQL(QStringLiteral("Update DBList Set IsDft= 0"));
    // Must come after the clearing above; the other way round the new mark would be wiped as well.
    gDbMng->ExecSQLParams(QStringLiteral("Update DBList Set IsDft= 1 Where DBName=?"), {code});
    // The other rows get the spelling of "off" that matches this cell's "on": "True" is answered
    // with "False", "1" or "-1" with "0".
    const QString off = grid()->TextMatrix(row, col).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                            ? QStringLiteral("False")
                            : QStringLiteral("0");
    for (int r = grid()->FixedRows(); r < grid()->Rows(); ++r)
        if (r != row) grid()->SetTextMatrix(r, col, off);
}

void dlgWzdFile::grdPage_DblClick() { ProcOpenFile(); }

// Changes only the displayed name. DBName, by which the entry is found, and the storage itself
// stay as they are.
void dlgWzdFile::RenameDB() {
    if (accountSetsRefused()) return;
    int row = 0;
    if (!selectedRow(&row)) {
        MsgBox(QStringLiteral("请选定要修改的帐套！"), vbExclamation);
        return;
    }
    const QString name = InputBox(QStringLiteral("请输入新的帐套名称"), App::Title(), QString());
    // An empty answer changes nothing, so a name cannot be blanked here.
    if (name.isEmpty() || !gDbMng) return;
    if (const QString refusal = AccountSets::NameRefusal(name); !refusal.isEmpty()) {
        MsgBox(refusal, vbExclamation);
        return;
    }
    gDbMng->ExecSQLParams(QStringLiteral("Update DBList Set ChineseName= ? Where DBName=?"),
                          {name, cell(row, QStringLiteral("DBName"))});
    // Only the one cell is updated, which keeps the selection where it is; a layout without the
    // column needs no update.
    const int c = grid()->ColIndex(QStringLiteral("ChineseName"));
    if (c >= 0) grid()->SetTextMatrix(row, c, name);
}

void dlgWzdFile::ShowPopupMenu(long kind) {
    if (kind != 0) return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("Popup"));
    QAction* rename = menu.addAction(QStringLiteral("修改名称"));
    // The menu runs until it is closed and gives a null action when dismissed, which does not
    // match the rename entry.
    if (menu.exec(QCursor::pos()) == rename) CmdBars_Execute(1);
}

void dlgWzdFile::CmdBars_Execute(long id) {
    if (id == 1) RenameDB();
}

bool dlgWzdFile::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grdPage->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        ShowPopupMenu(0);
        // The press is consumed and does not reach the grid, so it does not move the selection:
        // the menu acts on the row selected before.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Common target of the toolbar actions. Case is ignored, and a key that matches no branch does
// nothing.
void dlgWzdFile::tbrTop_ButtonClick(const QString& key) {
    const QString k = key.toLower();
    TrapVoid(WhoOf(this), "tbrTop_ButtonClick", [&] {
        if (k == QLatin1String("ok")) ProcOpenFile();
        else if (k == QLatin1String("add")) ProcAddDelFile(2);
        else if (k == QLatin1String("delete")) ProcAddDelFile(4);
        else if (k == QLatin1String("import")) ProcImportDB();
        else if (k == QLatin1String("cancel")) close();
        else if (k == QLatin1String("set")) {
            // The guarded pointer is null before the first use and also once the form has been
            // deleted; in both cases a new one is made.
            if (!loginDB_) loginDB_ = new frmLoginDB(this);
            // The settings as they stand now: an earlier OK here changed them, not the open connection.
            loginDB_->InitEx(DBSource, DBUser, DBPwd, DBProj);
            AccountSets::RunModal()(loginDB_);
        }
    }, key);
}

// The table comes first: a grid row appears only once the entry is stored. A failure is told here,
// so callers need only test for -1.
int dlgWzdFile::AddListedRow(const QString& code, const QString& name, const QString& source) {
    if (!gDbMng || !AccountSets::AddEntry(*gDbMng, code, name, source)) {
        MsgBox(QStringLiteral("帐套") + code + QStringLiteral("未成功增加!错误原因:") + (gDbMng ? gDbMng->ErrText() : QString()),
               vbInformation);
        return -1;
    }
    return ShowListedRow(code, name, source);
}

// Adds the row on screen only and writes nothing to DBList, so the entry must be stored already.
// The new row becomes the selected one.
int dlgWzdFile::ShowListedRow(const QString& code, const QString& name, const QString& source) {
    const int row = int(GridInsertRow(grid(), true));
    const auto put = [&](const char* key, const QString& text) {
        // The layout may lack some of these columns; their values are then left out.
        const int c = grid()->ColIndex(QLatin1String(key));
        if (c >= 0) grid()->SetTextMatrix(row, c, text);
    };
    put("ChineseName", name);
    put("DBName", code);
    put("DBSource", source);
    // This is the moment the row is shown. After the next LoadDbList the grid shows the time held
    // in DBList.
    put("CreateTime", Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    put("IsDft", QStringLiteral("0"));
    GridNumberRows(grid(), row);
    grid()->SetRow(row);
    return row;
}

// Account sets are the administrator's: a user logged in without administration is refused before anything
// is asked. Before the first login (the chooser at start) nobody is refused: the manager's own login stands.
bool dlgWzdFile::accountSetsRefused() const { return !UserName.isEmpty() && !PermDict.isEmpty() && CheckAdminPerm(); }

// Creating goes in three steps: ask until code and name are accepted, make the storage, list the
// entry. Leaving before the second step writes nothing to DBList.
void dlgWzdFile::ProcAddDelFile(long kind) {
    if (accountSetsRefused()) return;
    BusyCursor busy;
    TrapVoid(WhoOf(this), "ProcAddDelFile", [&] {
        if (kind == 4) {
            deleteSelected();
            return;
        }
        if (kind != 2 || !gDbMng) return;
        // Checked before anything is asked, so the user does not type a code that cannot be used
        // for want of the template.
        const QString tmpl = AccountSets::TemplatePath(network());
        if (!QFileInfo::exists(tmpl)) {
            MsgBox(QStringLiteral("模板文件[") + tmpl + QStringLiteral("]不存在!请修复之后再运行！"), vbExclamation);
            return;
        }
        QString proposed = AccountSets::ProposeCode(*gDbMng, network(), counter_);
        // In this mode the fixed name is proposed as long as the server has no database called
        // that; afterwards the normal proposal stands.
        if (network() && RunInfo == 1 && !gDbMng->IsExistDB(QStringLiteral("wq_tmpdata"))) proposed = QStringLiteral("wq_tmpdata");
        QString code, name;
        // A name to go with the code: the list word and the code's number ("帐套2" for lanxu2).
        QString proposedName = word_ + proposed.mid(proposed.lastIndexOf(QRegularExpression(QStringLiteral("[^0-9]"))) + 1);
        // A refused code asks again, with what was typed.
        bool existing = false;
        for (;;) {
            // Override cursors are stacked. This lifts the hourglass while the input window waits,
            // and the set below puts one back before any return, so the count still matches when
            // busy ends.
            QApplication::restoreOverrideCursor();
            const bool typed = askCodeName(this, QStringLiteral("新建") + word_, proposed, proposedName, &code, &name);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            if (!typed) return;
            // Each later check runs only when the earlier ones found nothing, so the user gets one
            // reason at a time: the code, then the name, then the database.
            QString refusal = AccountSets::CodeRefusal(*gDbMng, code);
            if (refusal.isEmpty()) refusal = AccountSets::NameRefusal(name);
            // An existing database is not yet a refusal. If it proves to be an account set, the
            // flag stays on and the database is offered for listing instead of being created.
            existing = refusal.isEmpty() && network() && gDbMng->IsExistDB(code);
            if (existing) {
                const QString notOurs = AccountSets::NotAnAccountSet(*gDbMng, code, gDbMng->DBSource);
                if (!notOurs.isEmpty())
                    refusal = QStringLiteral("数据库[") + code + QStringLiteral("]已经存在，但它不是帐套（") + notOurs +
                              QStringLiteral("），不能添加到帐套列表！请换一个帐套编号。");
            }
            if (refusal.isEmpty()) break;
            MsgBox(refusal, vbExclamation);
            proposed = code;
            proposedName = name;
        }
        QString source;
        if (!network()) {
            const QString err = AccountSets::NewAccountSet(*gDbMng, code, name, &source);
            if (!err.isEmpty()) {
                MsgBox(err, vbExclamation);
                return;
            }
            // The file path adds just the grid row, while the server path below ends in
            // AddListedRow, which also writes the entry.
            ShowListedRow(code, name, source);
            return;
        }
        // A server set has no path of its own; its entry records the source of the manager's
        // connection.
        source = gDbMng->DBSource;
        if (existing) {
            // Yes lists the database as it stands, without creating anything; No leaves table and
            // grid unchanged.
            if (MsgBox(QStringLiteral("数据库中已经存在帐套[") + code + QStringLiteral("],是否添加到帐套列表！"),
                       vbQuestion | vbYesNo) != vbYes)
                return;
        } else {
            // The database has to be made before it is listed, so that a failed creation leaves no
            // entry pointing at nothing.
            const QString err = AccountSets::CreateServer(*gDbMng, code);
            if (!err.isEmpty()) {
                MsgBox(QStringLiteral("帐套") + code + QStringLiteral("未成功增加!错误原因:") + err, vbInformation);
                return;
            }
            MsgBox(QStringLiteral("帐套") + code + QStringLiteral("增加成功"), vbInformation);
        }
        AddListedRow(code, name, source);
    });
}

// On a server the chosen backup is restored as a new database under a code the user types.
// Otherwise the chosen file is tested and restored to the path belonging to a proposed code. Both
// ways meet at the check for an existing entry.
void dlgWzdFile::ProcImportDB() {
    if (accountSetsRefused()) return;
    Trap(WhoOf(this), "ProcImportDB", 0, [&] {
        try {
            if (!gDbMng) return 0;
            const QString file = ShowOpenFileDlg(QString(), network() ? QStringLiteral("bak") : QStringLiteral("sys"));
            if (file.isEmpty()) return 0;
            if (!network()) {
                // The test uses a connection of its own, so gDbData and the connection globals are
                // not disturbed.
                clsDbAdo check;
                check.DBType = 0;
                check.DBSource = file;
                check.DBUser = DBUser;
                if (!check.OpenDB()) {
                    MsgBox(QStringLiteral("数据库") + QFileInfo(file).fileName() + QStringLiteral(" 不是一个有效的数据库！请检查后再导入！"),
                           vbExclamation);
                    return 0;
                }
                // A file that opens may still belong to something else; a failed read of
                // Sys_DBInfo marks it as not one of this program's databases.
                if (!check.OpenRs(QStringLiteral("Select * From Sys_DBInfo"))) {
                    MsgBox(QStringLiteral("数据库") + QFileInfo(file).fileName() + QStringLiteral(" 不是") + SoftName +
                               QStringLiteral("系列的数据库！请检查后再导入！"),
                           vbExclamation);
                    check.CloseDB();
                    return 0;
                }
                // Closed before the restore below, so that this test does not hold the file open
                // while it is read.
                check.CloseDB();
            }
            QString code, name, source;
            if (network()) {
                // A refused code asks again, with what was typed.
                QString proposed = AccountSets::ProposeCode(*gDbMng, true, counter_), proposedName;
                for (;;) {
                    if (!askCodeName(this, QStringLiteral("导入") + word_, proposed, proposedName, &code, &name)) return 0;
                    QString refusal;
                    if (!IsValidDbCode(code)) {
                        refusal = DbCodeProblem(code) + QStringLiteral("，请重新输入!");
                    } else if (const QString tooLong = AccountSets::NameRefusal(name); !tooLong.isEmpty()) {
                        refusal = tooLong;
                    } else if (gDbMng->IsExistDB(code)) {
                        // Unlike in creation, an existing database is refused in either case,
                        // because the restore needs an unused name. The result only picks the
                        // wording.
                        const QString notOurs = AccountSets::NotAnAccountSet(*gDbMng, code, gDbMng->DBSource);
                        refusal = notOurs.isEmpty()
                                      ? QStringLiteral("帐套") + code + QStringLiteral(" 已经存在,请重新输入!")
                                      : QStringLiteral("服务器上已经有名为[") + code +
                                            QStringLiteral("]的数据库（它不是帐套），不能用这个编号导入，请换一个帐套编号!");
                    }
                    if (refusal.isEmpty()) break;
                    MsgBox(refusal, vbExclamation);
                    proposed = code;
                    proposedName = name;
                }
                // Starts after the questions, so the input window has a normal pointer, and ends
                // with this block, before the closing boxes.
                BusyCursor busy;
                const QString err = DBRestoreDatabase(file, code, QString(), 1, true);
                if (!err.isEmpty()) {
                    MsgBox(QStringLiteral("导入数据库失败 失败原因!") + QStringLiteral("\r") + err, vbExclamation);
                    return 0;
                }
                source = gDbMng->DBSource;
            } else {
                // Nothing is asked for a file: the code is proposed from the chosen file and the
                // name stays empty.
                code = AccountSets::ProposeCode(*gDbMng, false, counter_, file);
                source = AccountSets::FilePath(code);
                // A file already standing at the target path is kept and not overwritten; the
                // chosen file is restored only when there is none.
                if (!QFileInfo::exists(source)) {
                    const QString err = RestoreDbFile(file, source);
                    if (!err.isEmpty()) {
                        MsgBox(QStringLiteral("导入数据库失败 失败原因[") + err + u']', vbExclamation);
                        return 0;
                    }
                }
            }
            // Keeps a code from being listed twice, since updates and deletions find their entry
            // by code alone.
            if (AccountSets::IsListed(*gDbMng, code)) {
                MsgBox(QStringLiteral("帐套") + source + QStringLiteral(" 已经存在,请重新输入!"), vbExclamation);
                return 0;
            }
            // The import ends saying so: a new row at the list's foot is easily missed.
            if (AddListedRow(code, name, source) >= 0)
                MsgBox(QStringLiteral("帐套") + code + QStringLiteral("导入成功"), vbInformation);
        } catch (const VbError& e) {
            MsgBox(QStringLiteral("导入数据库失败 失败原因[") + e.Description + u']', vbExclamation);
            throw;
        }
        return 0;
    });
}

// The entry goes after its confirmation, which names it as the user reads it. The list is read again, so
// that every other entry stays, numbered in order, whatever the grid held.
bool dlgWzdFile::removeRow(int row, const QString& code) {
    const QString name = cell(row, QStringLiteral("ChineseName"));
    const QString entry = (name.isEmpty() ? code : name + QStringLiteral("（") + code + QStringLiteral("）")) +
                          QStringLiteral("\r") + cell(row, QStringLiteral("DBSource"));
    // A No returns false, which deleteSelected takes as the sign to leave the storage alone.
    if (MsgBox(QStringLiteral("删除下列行：") + QString(25, u' ') + QStringLiteral("\r\r") + entry, vbQuestion | vbYesNo) != vbYes) return false;
    // gDbMng is used without a test here; deleteSelected has made sure of it before calling.
    AccountSets::RemoveEntry(*gDbMng, code);
    LoadDbList();
    GridModel* g = grid();
    // Keeps the selection at the same place, or on the new last row. Deleting row 3 of rows 1 to 3
    // leaves Rows() at 3, so min(3, 2) selects row 2.
    if (g->HasDataRows()) g->SetRow(std::min(row, g->Rows() - 1));
    return true;
}

// Works from harmless to final: check what the row names, connect, log in to that set, test the
// rights, offer a backup, remove the entry, then remove the storage. A return at any earlier step
// leaves the storage in place. The caller has already run accountSetsRefused.
void dlgWzdFile::deleteSelected() {
    int row = 0;
    if (!selectedRow(&row) || !gDbMng) {
        MsgBox(QStringLiteral("请选定要删除的帐套！"), vbExclamation);
        return;
    }
    const QString code = cell(row, QStringLiteral("DBName"));
    const QString source = cell(row, QStringLiteral("DBSource"));
    // What the row names is no account set (gone, unreadable, another program's database): only the entry
    // goes. The program removes no storage it did not make.
    const QString notOurs = AccountSets::NotAnAccountSet(*gDbMng, code, source);
    if (!notOurs.isEmpty()) {
        MsgBox((network() ? QStringLiteral("数据库") + code : QStringLiteral("文件") + source) + QStringLiteral("：") + notOurs +
                   QStringLiteral("，它不是可用的帐套。只从帐套列表中删除该行，") +
                   (network() ? QStringLiteral("数据库") : QStringLiteral("文件")) + QStringLiteral("本身不会被删除。"),
               vbExclamation);
        removeRow(row, code);
        return;
    }
    // The globals must name this row before connecting, and DBSource is used again at the end as
    // the file to remove.
    DBSource = source;
    DBName = code;
    if (!network()) DBPwd.clear();
    if (!connectAccountSet()) return;
    // The other set's administrator first: nothing, not even its backup, is written for a user it refuses.
    if (MsgBox(QStringLiteral("删除帐套需要有该帐套管理员权限才可以删除,如果选择是将会弹出登录对话确认框确认您是否有删除权限！确信要删除帐套吗？"),
               vbQuestion | vbYesNo) != vbYes)
        return;
    if (!AccountSets::Login()(this)) return;
    // Loads the rights of the user who has just logged in, so that the test below does not go by
    // those of the user before.
    InitUserPerm();
    // Being denied either of the two operations is enough to stop.
    if (IsOperDenied(1073, 1) || IsOperDenied(1249, 1)) {
        MsgBox(QStringLiteral("用户") + UserName + QStringLiteral("没有对该操作的权限，需要具有管理员权限的才能删除帐套！") +
                   QStringLiteral("\r\r") + RightsRoadText(),
               vbExclamation);
        return;
    }
    MsgBox(QStringLiteral("在删除帐套前，请先备份该帐套，然后再删除该帐套，点击确定开始备份帐套"), vbExclamation);
    // The backup window of 备份数据, with its kept folders; whether a backup was made does not stop the delete.
    ConfirmRestore(0, 1);
    // The connection made above is to the very set being deleted; left open, it would keep the
    // file or the server database in use when the storage is removed.
    gDbData->CloseDB();
    // The last question is asked in here. After a No the entry and the storage both remain,
    // although the connection is closed by then.
    if (!removeRow(row, code)) return;
    if (!network()) {
        if (QFileInfo::exists(DBSource)) QFile::remove(DBSource);
        return;
    }
    const QString err = AccountSets::DropServer(*gDbMng, code);
    // The entry is gone from the list by now, so a failed drop is only logged here and the grid is
    // not changed back.
    if (!err.isEmpty()) WriteErrLog(WhoOf(this), QStringLiteral("ProcAddDelFile"), code, err);
}
