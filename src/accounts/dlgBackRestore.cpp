/*
 * Backs up the open database to a file, or replaces its data from one, in a single dialog whose
 * visible controls depend on the operation given to Init. Form_Load runs at the first show,
 * restores the folder history and fills in the one database; Form_Unload writes the history back.
 * Both operations check the right first, then the input, and take an error text from the database
 * routines, where empty means success. A failure is logged and shown, and mblnSuccess keeps the
 * outcome for ShowBackRestore. A successful restore ends the program, since its data was replaced
 * underneath it.
 */
#include "accounts/dlgBackRestore.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QUrl>

#include "accounts/AccountSets.h"
#include "app/AppGlobals.h"
#include "app/SystemSetup.h"
#include "services/mdlSystem.h"
#include "input/mdlControl.h"
#include "platform/db/ServerLink.h"
#include "platform/db/clsDbAdo.h"
#include "platform/os/ProgramEnd.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "settings/mdlReg.h"
#include "util/Clock.h"
#include "settings/FormPos.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "platform/ui/mdlFile_Dialogs.h"
#include "util/mdlFile.h"

dlgBackRestore::dlgBackRestore(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgBackRestore"));
    UnloadOnFinish(this, [this] { Form_Unload(); });
    setWindowTitle(QStringLiteral("备份恢复"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* kind = Named(new QGroupBox(QStringLiteral("数据库类别："), this), "Frame1");
    optDbType[0] = Named(new QRadioButton(QStringLiteral("&1.SQLite"), kind), "optDbType0");
    optDbType[1] = Named(new QRadioButton(QStringLiteral("&2.PostgreSQL"), kind), "optDbType1");
    // The two buttons only display the kind of database: Form_Load checks one by DBType, and the
    // user cannot change it.
    for (auto* o : optDbType) o->setEnabled(false);
    auto* kindBox = new QHBoxLayout(kind);
    kindBox->addWidget(optDbType[0]);
    kindBox->addWidget(optDbType[1]);
    cmbDB = Named(new QComboBox(this), "cmbDB");
    txtFileName = Named(new QLineEdit(this), "txtFileName");
    cmbBrow = Named(new QToolButton(this), "cmbBrow");
    cmbBrow->setText(QStringLiteral("..."));
    lblFolder = Named(new QLabel(QStringLiteral("文件夹："), this), "lblFolder");
    cmbFilePath = Named(new QComboBox(this), "cmbFilePath");
    cmbFilePath->setEditable(true);
    cmbBrowFilePath = Named(new QToolButton(this), "cmbBrowFilePath");
    cmbBrowFilePath->setText(QStringLiteral("..."));
    cmdBrowFolder = Named(new QPushButton(QStringLiteral("打开"), this), "cmdBrowFolder");
    cmdBackup = Named(new QPushButton(QStringLiteral("备份(&B)"), this), "cmdBackup");
    cmdRestore = Named(new QPushButton(QStringLiteral("恢复(&R)"), this), "cmdRestore");
    cmdClose = Named(new QPushButton(QStringLiteral("关闭(&C)"), this), "cmdClose");
    lblMsg = Named(new QLabel(QStringLiteral("注意：网络版的备份文件保存在本机，恢复时请选择本机上的备份文件"), this), "lblMsg");
    lblMsg->setWordWrap(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(kind, 0, 0, 1, 4);
    // Named, so that the second language finds them.
    grid->addWidget(Named(new QLabel(QStringLiteral("数据库："), this), "lblDB"), 1, 0);
    grid->addWidget(cmbDB, 1, 1, 1, 3);
    grid->addWidget(Named(new QLabel(QStringLiteral("备份库："), this), "lblFileName"), 2, 0);
    grid->addWidget(txtFileName, 2, 1, 1, 2);
    grid->addWidget(cmbBrow, 2, 3);
    grid->addWidget(lblFolder, 3, 0);
    grid->addWidget(cmbFilePath, 3, 1);
    grid->addWidget(cmbBrowFilePath, 3, 2);
    grid->addWidget(cmdBrowFolder, 3, 3);
    grid->addWidget(lblMsg, 4, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdBackup);
    buttons->addWidget(cmdRestore);
    buttons->addWidget(cmdClose);
    grid->addLayout(buttons, 5, 0, 1, 4);
    resize(520, 240);

    connect(cmbDB, qOverload<int>(&QComboBox::activated), this, [this] { cmbDB_Click(); });
    connect(cmbBrow, &QToolButton::clicked, this, &dlgBackRestore::cmbBrow_Click);
    connect(cmbBrowFilePath, &QToolButton::clicked, this, &dlgBackRestore::cmbBrowFilePath_Click);
    connect(cmdBrowFolder, &QPushButton::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(cmbFilePath->currentText())); });
    connect(cmdBackup, &QPushButton::clicked, this, &dlgBackRestore::cmdBackup_Click);
    connect(cmdRestore, &QPushButton::clicked, this, &dlgBackRestore::cmdRestore_Click);
    connect(cmdClose, &QPushButton::clicked, this, &dlgBackRestore::cmdClose_Click);
}

// Must come before the dialog is shown, since Form_Load reads both values. An lOperType of 0 means
// backup and any other value restore. The dialog does not own dbAdo, which therefore has to
// outlive it.
void dlgBackRestore::Init(clsDbAdo* dbAdo, long lOperType) {
    db_ = dbAdo;
    oper_ = lOperType;
}

void dlgBackRestore::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window can be shown more than once, as after being minimised; loaded_ keeps a later show
    // from overwriting what the user has entered.
    if (!loaded_) Form_Load();
}

// The folder is dropped and the original extension kept: "data/main.db" gives "main.db", then 14
// digits of date and time, then ".bak". Backups made in different seconds thus get different
// names, and those of one database sort by age.
QString dlgBackRestore::BackupFileName(const QString& entry) {
    return QFileInfo(entry).fileName() + Now().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".bak");
}

void dlgBackRestore::Form_Load() {
    loaded_ = true;
    const bool server = db_ && db_->DBType != 0;
    optDbType[server ? 1 : 0]->setChecked(true);
    ResumeNext([&] { LoadFormPos(this); });
    LoadComboHistory(this, cmbFilePath);
    if (cmbFilePath->count() > 0) {
        const int index = int(GetRegSetting(QStringLiteral("BackFilePathIndex"), 0).toLongLong());
        // The stored index may exceed a history that has become shorter: 7 with three folders
        // selects index 2. A stored -1 passes through unchanged and is dealt with by the next
        // check.
        cmbFilePath->setCurrentIndex(qMin(index, cmbFilePath->count() - 1));
    }
    // Reached with an empty history or a stored index of -1; the default folder is added so that
    // there is an entry to select.
    if (cmbFilePath->currentIndex() < 0) {
        AddToComboBoxList(cmbFilePath, DftPathBackup);
        cmbFilePath->setCurrentIndex(0);
    }
    const bool restore = oper_ != 0;
    cmdBackup->setVisible(!restore);
    lblFolder->setVisible(!restore);
    cmbFilePath->setVisible(!restore);
    cmbBrowFilePath->setVisible(!restore);
    cmdBrowFolder->setVisible(!restore);
    cmdRestore->setVisible(restore);
    cmbBrow->setVisible(restore);
    LoadDBList();
}

void dlgBackRestore::Form_Unload() {
    // Can be called both when the dialog finishes and by ShowBackRestore; the flag lets only the
    // first call after a load save anything.
    if (!loaded_) return;
    loaded_ = false;
    SaveComboHistory(this, cmbFilePath);
    // The index has a meaning only together with the list saved just before it, so the two are
    // written as a pair.
    SaveRegSetting(QStringLiteral("BackFilePathIndex"), cmbFilePath->currentIndex());
    ResumeNext([&] { SaveFormPos(this); });
}

void dlgBackRestore::LoadDBList() {
    cmbDB->clear();
    if (!db_) return;
    // Only the open account set: backing up or replacing another one is the chooser's business.
    cmbDB->addItem(db_->DBType == 0 ? db_->DBSource : db_->DBName);
    cmbDB->setCurrentIndex(0);
    // Setting the index in code does not emit activated, so the file name has to be filled in by a
    // direct call.
    cmbDB_Click();
}

void dlgBackRestore::cmbDB_Click() {
    // A restore starts with an empty box, so the user must pick a file; a backup gets a proposed
    // name with a fresh time stamp.
    if (oper_ != 0) txtFileName->clear();
    else txtFileName->setText(BackupFileName(cmbDB->currentText()));
}

void dlgBackRestore::cmbBrow_Click() {
    txtFileName->setText(ShowOpenFileDlg(QString(), QStringLiteral("bak")));
}

void dlgBackRestore::cmbBrowFilePath_Click() {
    const QString folder = BrowseFolder(this, QStringLiteral("浏览其他文件夹："));
    if (!folder.isEmpty()) cmbFilePath->setCurrentIndex(AddToComboBoxList(cmbFilePath, folder));
}

namespace {
// A server that refuses the login (its password changed under the program) says where to change it.
QString serverFailureText(const QString& err) {
    const QString user = DbFailureForUser(err);
    const QString refused = LoginRefusedWhileWorkingText(); // the refusal's text with that pointer after it
    return refused.startsWith(user) ? refused : user;
}
} // namespace

void dlgBackRestore::cmdBackup_Click() {
    // The window may stand open while the rights change: every run asks.
    if (!db_ || CheckAccountSetPerm(MsgIDBackup)) return;
    BusyCursor busy;
    TrapVoid(WhoOf(this), "cmdBackup_Click", [&] {
        const QString folder = cmbFilePath->currentText().trimmed();
        const QString name = txtFileName->text().trimmed();
        if (name.isEmpty()) {
            MsgBox(QStringLiteral("请输入备份文件名！"), vbExclamation);
            txtFileName->setFocus();
            return;
        }
        // isDir is false for a missing path and for an ordinary file alike, so both are refused
        // here.
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
            MsgBox(QStringLiteral("备份文件夹[") + folder + QStringLiteral("]不存在，请重新选择！"), vbExclamation);
            cmbFilePath->setFocus();
            return;
        }
        const QString target = JoinPath(folder, name);
        // An existing folder would also pass the existence test further down, and the user would
        // be asked about overwriting it as if it were a file.
        if (QFileInfo(target).isDir()) {
            MsgBox(QStringLiteral("[") + target + QStringLiteral("]是文件夹，请输入备份文件名！"), vbExclamation);
            txtFileName->setFocus();
            return;
        }
        // Only a file database can be looked for on disk; for a server, DBSource is not a path to
        // test.
        if (db_->DBType == 0 && !QFileInfo::exists(db_->DBSource)) {
            MsgBox(QStringLiteral("所选择的库不存在，请重新选择！"), vbCritical);
            return;
        }
        if (QFileInfo::exists(target) &&
            MsgBox(QStringLiteral("文件[") + target + QStringLiteral("] 已经存在，确实要覆盖吗？"), vbQuestion | vbYesNo) != vbYes)
            return;
        const QString err = DBBackupDatabase(target, db_->DBName, db_, false);
        mblnSuccess = err.isEmpty();
        if (!mblnSuccess) {
            WriteErrLog(WhoOf(this), QStringLiteral("cmdBackup_Click"), target, err);
            MsgBox(QStringLiteral("数据库备份失败！") + QStringLiteral("\r") + serverFailureText(err), vbCritical);
            return;
        }
        // The folder joins the history only after a backup into it has succeeded, so mistyped
        // folders are not remembered.
        cmbFilePath->setCurrentIndex(AddToComboBoxList(cmbFilePath, cmbFilePath->currentText()));
        MsgBox(QStringLiteral("数据库") + cmbDB->currentText() + QStringLiteral("备份成功！"), vbInformation);
    });
}

QString dlgBackRestore::RestoreQuestion(const QString& name) {
    return QStringLiteral("恢复将用备份文件中的数据替换数据库") + name +
           QStringLiteral("现有的全部数据；恢复成功后程序会自动关闭，请重新启动系统。确定要开始恢复吗？");
}

void dlgBackRestore::cmdRestore_Click() {
    // A true result from the permission check means stop, as in cmdBackup_Click.
    if (!db_ || CheckAccountSetPerm(MsgIDRestore)) return;
    BusyCursor busy;
    // A return inside this block leaves only the block, not the method. The check after it
    // therefore also runs after a refused input or a "no", where a connection that is still open
    // is left alone.
    TrapVoid(WhoOf(this), "cmdRestore_Click", [&] {
        const QString file = txtFileName->text().trimmed();
        if (file.isEmpty()) {
            MsgBox(QStringLiteral("请选需要恢复的库！"), vbExclamation);
            return;
        }
        if (!QFileInfo::exists(file)) {
            MsgBox(QStringLiteral("文件【") + file + QStringLiteral("】不存在，请重新选择！"), vbExclamation);
            return;
        }
        // A restore ends the program: the user hears so before anything is replaced.
        if (MsgBox(RestoreQuestion(cmbDB->currentText()), vbQuestion | vbYesNo) != vbYes) return;
        QString err;
        if (db_->DBType == 0) {
            err = RestoreDbFile(file, db_->DBSource);
        } else {
            // The global connection values are those of this database while DBRestoreDatabase
            // runs; the former ones are put back before the outcome is looked at.
            const QString saveSource = DBSource, saveUser = DBUser, savePwd = DBPwd;
            DBSource = db_->DBSource;
            DBUser = db_->DBUser;
            DBPwd = db_->DBPwd;
            db_->CloseDB(); // its session would be ended by the swap anyway
            err = DBRestoreDatabase(file, db_->DBName, QString(), 1, true);
            DBSource = saveSource;
            DBUser = saveUser;
            DBPwd = savePwd;
            // After a failure the program goes on working and needs its connection again. After a
            // success it stays closed, because the program is about to end.
            if (!err.isEmpty()) db_->OpenDB();
        }
        mblnSuccess = err.isEmpty();
        if (!mblnSuccess) {
            WriteErrLog(WhoOf(this), QStringLiteral("cmdRestore_Click"), file, err);
            MsgBox(QStringLiteral("恢复数据库失败，原来的数据没有改变！") + QStringLiteral("\r") + serverFailureText(err), vbExclamation);
            return;
        }
        MsgBox(QStringLiteral("数据库") + cmbDB->currentText() + QStringLiteral("恢复成功！请重新启动系统 使恢复的数据生效！"),
               vbInformation);
        // Comes after the message, which the user would otherwise not get to read.
        EndProgram();
    });
    // Whatever stopped the restore, the account set goes on as it was.
    if (!mblnSuccess && !db_->IsOpen()) db_->OpenDB();
}

void dlgBackRestore::cmdClose_Click() { close(); }

// With modal nonzero it waits for the dialog and returns whether the operation succeeded.
// Otherwise it returns at once, and its false says nothing about the outcome, which is not known
// yet.
bool ShowBackRestore(QWidget* owner, long operType, long modal) {
    if (!gDbData) return false;
    if (modal != 0) {
        dlgBackRestore dlg(owner);
        dlg.Init(gDbData.get(), operType);
        AccountSets::RunModal()(&dlg);
        // The dialog is a local object, so its success flag can still be read after it has closed.
        // This call saves the settings if closing has not already done so.
        dlg.Form_Unload();
        return dlg.mblnSuccess;
    }
    auto* dlg = new dlgBackRestore(owner);
    // Nobody waits for this dialog, so it deletes itself when closed. That works only for an
    // object made with new, not for the local one above.
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->Init(gDbData.get(), operType);
    dlg->show();
    return false;
}
