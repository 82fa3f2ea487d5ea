/*
 * Builds the dialog that edits the server address, login and database name, and writes them to the
 * settings file. A caller passes start values through Init or InitEx, which fill the fields by way
 * of Form_Load unless the window still holds what was typed earlier. ServerText joins the server
 * box and the port field into one address, and both the connection test and SaveDBSet use it. OK
 * and Apply both save, but only OK closes the window; Modal tells the caller whether OK or Cancel
 * ended it.
 */
#include "accounts/frmLoginDB.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppGlobals.h"
#include "app/SystemSetup.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "settings/FormPos.h"
#include "settings/clsIniFile.h"
#include "util/Err.h"

namespace {
// The text wraps, so the label's height depends on its width; Form_Load relies on that when it
// works out the window height.
QLabel* blueLabel(const QString& text, const char* name, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: blue"));
    return l;
}
} // namespace

frmLoginDB::frmLoginDB(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLoginDB"));
    setWindowTitle(QStringLiteral("数据库连接设置"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowMinMaxButtonsHint);

    lblMsg = blueLabel(QStringLiteral("说明：数据库服务器填写那台安装PostgreSQL的机器的机器名称或者IP地址，端口填写PostgreSQL服务的端口"
                                      "（不填即为5432）；用户名和密码填写登录PostgreSQL的用户名及密码"),
                       "lblMsg", this);
    lblReason = Named(new QLabel(this), "lblReason");
    lblReason->setWordWrap(true);
    lblReason->setStyleSheet(QStringLiteral("color: red"));
    lblReason->hide();
    Label2 = blueLabel(QStringLiteral("数据库是缺省的工程项目库名称，建议不要随便修改，按缺省即可"), "Label2", this);
    lblApply = blueLabel(QStringLiteral("新的设置在程序下次启动时生效。"), "lblApply", this);
    Frame1 = Named(new QGroupBox(QStringLiteral("数据库连接设置"), this), "Frame1");
    Label1 = Named(new QLabel(QStringLiteral("数据库服务器:"), Frame1), "Label1");
    txtServer = Named(new QLineEdit(Frame1), "txtServer");
    lblPort = Named(new QLabel(QStringLiteral("端口："), Frame1), "lblPort");
    txtPort = Named(new QLineEdit(Frame1), "txtPort");
    // The validator only restricts typing. An empty box can still be read, and ServerText then
    // falls back to the port found in the server box.
    txtPort->setValidator(new QIntValidator(1, 65535, txtPort));
    txtPort->setPlaceholderText(QStringLiteral("5432"));
    txtPort->setMaximumWidth(70);
    lblUserName = Named(new QLabel(QStringLiteral("用户名："), Frame1), "lblUserName");
    txtUserName = Named(new QLineEdit(Frame1), "txtUserName");
    lblPwd = Named(new QLabel(QStringLiteral("密码："), Frame1), "lblPwd");
    txtPwd = Named(new QLineEdit(Frame1), "txtPwd");
    txtPwd->setEchoMode(QLineEdit::Password);
    lblDBName = Named(new QLabel(QStringLiteral("数据库："), Frame1), "lblDBName");
    txtDBName = Named(new QLineEdit(Frame1), "txtDBName");
    cmdTest = Named(new QPushButton(QStringLiteral("测试连接"), Frame1), "cmdTest");
    const OkCancelRow buttons = MakeOkCancelRow(this, QStringLiteral("确  定"), QStringLiteral("取  消"));
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;
    cmdApply = Named(new QPushButton(QStringLiteral("应用(&A)"), this), "cmdApply");

    auto* grid = new QGridLayout(Frame1);
    auto* serverRow = new QHBoxLayout;
    serverRow->addWidget(txtServer, 1);
    serverRow->addWidget(lblPort);
    serverRow->addWidget(txtPort);
    grid->addWidget(Label1, 0, 0);
    grid->addLayout(serverRow, 0, 1);
    grid->addWidget(lblUserName, 1, 0);
    grid->addWidget(txtUserName, 1, 1);
    grid->addWidget(lblPwd, 2, 0);
    grid->addWidget(txtPwd, 2, 1);
    grid->addWidget(lblDBName, 3, 0);
    grid->addWidget(txtDBName, 3, 1);
    grid->addWidget(cmdTest, 4, 1, Qt::AlignRight);
    buttons.layout->addWidget(cmdApply);
    auto* box = new QVBoxLayout(this);
    box->addWidget(lblMsg);
    box->addWidget(lblReason);
    box->addWidget(Frame1);
    box->addWidget(Label2);
    box->addWidget(lblApply);
    box->addLayout(buttons.layout);
    // Form_Load computes the height needed for this width, so the width must be settled before it
    // runs.
    setFixedWidth(420);

    connect(cmdTest, &QPushButton::clicked, this, &frmLoginDB::cmdTest_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmLoginDB::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLoginDB::cmdCancel_Click);
    connect(cmdApply, &QPushButton::clicked, this, &frmLoginDB::cmdApply_Click);
}

// A null connection leaves the start values and the fields as they were, and Form_Load is not run.
void frmLoginDB::Init(const clsDbAdo* db) {
    if (db) InitEx(db->DBSource, db->DBUser, db->DBPwd, db->DBName);
}

void frmLoginDB::InitEx(const QString& server, const QString& user, const QString& pwd, const QString& dbName) {
    server_ = server;
    user_ = user;
    pwd_ = pwd;
    dbName_ = dbName;
    // A window shown before keeps the values last typed, as a reused window does.
    if (!loaded_) Form_Load();
}

// From here on InitEx stops refilling the fields. Before the first showing, each InitEx call still
// loads its values into them.
void frmLoginDB::showEvent(QShowEvent* event) {
    loaded_ = true;
    QDialog::showEvent(event);
}

void frmLoginDB::reject() {
    loaded_ = false; // closed without OK: the next showing loads the start values again
    QDialog::reject();
}


// An empty reason hides the red label and brings back the note that settings take effect at the
// next start.
void frmLoginDB::SetReason(const QString& reason) {
    lblReason->setText(reason);
    lblReason->setVisible(!reason.isEmpty());
    lblApply->setText(reason.isEmpty() ? QStringLiteral("新的设置在程序下次启动时生效。")
                                       : QStringLiteral("单击确定后立即用新的设置连接服务器，以后启动也用新的设置。"));
}

// A port in the port field wins over one in the server box: with 5433 in the server box and 5440
// in the field the result uses 5440, and with the field blank it keeps 5433.
QString frmLoginDB::ServerText() const {
    QString host, port;
    SplitServerAddress(txtServer->text(), &host, &port);
    const QString typed = txtPort->text().trimmed();
    return JoinServerAddress(host, typed.isEmpty() ? port : typed);
}

// The stored address is split so that its port appears in the port field and not in the server
// box.
void frmLoginDB::Form_Load() {
    txtUserName->setText(user_);
    txtPwd->setText(pwd_);
    QString host, port;
    SplitServerAddress(server_, &host, &port);
    txtServer->setText(host);
    txtPort->setText(port);
    txtDBName->setText(dbName_);
    LoadFormPos(this);
    // The wrapped notes are as tall as the fixed width makes them: none of the fields may be cut.
    setMinimumHeight(layout()->totalHeightForWidth(width()));
}

void frmLoginDB::cmdTest_Click() {
    TestServerConnection(ServerText(), txtUserName->text().trimmed(), txtPwd->text(), txtDBName->text(),
                         QStringLiteral("连接服务器和数据库成功!"));
}

// The leading :: picks the global function; without it the name would resolve to this method.
void frmLoginDB::SaveDBSet() {
    ::SaveDBSet(IniFile(), ServerText().trimmed(), txtUserName->text().trimmed(), txtPwd->text().trimmed(),
              txtDBName->text().trimmed());
    // The edition may have been switched to the single-user one for this run only: keep that.
    const long type = DBType;
    // The reload has to come after the save, to pick up the new values, and before DBType is put
    // back, because it may overwrite it.
    TrapVoid(WhoOf(this), "SaveDBSet", [] { LoadDBSet(); });
    DBType = type;
}

// This path does not go through reject, so loaded_ stays true and a later InitEx keeps the typed
// values.
void frmLoginDB::cmdOK_Click() {
    Modal = 1;
    SaveDBSet();
    hide();
    setResult(QDialog::Accepted);
    done(QDialog::Accepted);
}

// Modal is set here and not in reject, because Escape and the close box also reach reject and must
// leave Modal unchanged.
void frmLoginDB::cmdCancel_Click() {
    Modal = 2;
    reject();
}

// The window stays open and Modal is untouched; a Cancel afterwards does not undo what was saved.
void frmLoginDB::cmdApply_Click() { SaveDBSet(); }
