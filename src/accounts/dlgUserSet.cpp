/*
 * Lists the users of Sys_Users with their grade and offers adding, deleting and changing a
 * password. Init supplies the database before the window is shown, and Form_Load then rebuilds the
 * grid from the table. After that the grid is kept in step by hand: a confirmed dlgAddUser appends
 * one row and a completed deletion removes one, without reading the table again. Deleting and
 * changing a password both act on the grid's current row and identify the user by the name in
 * column 1.
 */
#include "accounts/dlgUserSet.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "accounts/AccountSets.h"
#include "accounts/dlgAddUser.h"
#include "accounts/dlgPwd.h"
#include "services/mdlUsers.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "settings/FormPos.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "util/vb.h"

dlgUserSet::dlgUserSet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgUserSet"));
    setWindowTitle(QStringLiteral("用户设置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    grdUser = new GridView(frame);
    grdUser->setObjectName(QStringLiteral("grdUser"));
    GridModel* g = grdUser->grid();
    g->SetCols(3);
    // The single row is the heading, which is also the fixed row; user rows start at index 1.
    g->SetRows(1);
    g->SetFixedRows(1);
    g->SetColWidth(0, 300);
    g->SetColKey(1, QStringLiteral("UserName"));
    g->SetTextMatrix(0, 1, QStringLiteral("用户名"));
    g->SetColWidth(1, 2160);
    g->SetColKey(2, QStringLiteral("Grade"));
    g->SetTextMatrix(0, 2, QStringLiteral("用户级别"));
    g->SetColWidth(2, 2130);
    auto* frameBox = new QVBoxLayout(frame);
    frameBox->addWidget(grdUser);
    cmdAddUser = new QPushButton(QStringLiteral("增加用户"), this);
    cmdAddUser->setObjectName(QStringLiteral("cmdAddUser"));
    cmdDelUser = new QPushButton(QStringLiteral("删除用户"), this);
    cmdDelUser->setObjectName(QStringLiteral("cmdDelUser"));
    cmdEditPwd = new QPushButton(QStringLiteral("修改密码"), this);
    cmdEditPwd->setObjectName(QStringLiteral("cmdEditPwd"));
    cmdCancel = new QPushButton(QStringLiteral("关闭"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setDefault(true);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdAddUser, cmdDelUser, cmdEditPwd, cmdCancel}) buttons->addWidget(b);
    auto* box = new QVBoxLayout(this);
    box->addWidget(frame);
    box->addLayout(buttons);
    resize(420, 360);
    connect(cmdAddUser, &QPushButton::clicked, this, &dlgUserSet::cmdAddUser_Click);
    connect(cmdDelUser, &QPushButton::clicked, this, &dlgUserSet::cmdDelUser_Click);
    connect(cmdEditPwd, &QPushButton::clicked, this, &dlgUserSet::cmdEditPwd_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &dlgUserSet::cmdCancel_Click);
}

void dlgUserSet::Init(clsDbAdo* db) { gDbAdo = db; }

void dlgUserSet::showEvent(QShowEvent* event) {
    // Only a show requested by the program reloads the list; restoring a minimised window leaves
    // the grid and its current row alone.
    if (!event->spontaneous()) Form_Load();
    QDialog::showEvent(event);
}

// The close button, the title bar and Escape all end in done(), so the position is saved in this
// one place, while the window is still open.
void dlgUserSet::done(int result) {
    SaveFormPos(this);
    QDialog::done(result);
}

void dlgUserSet::Form_Load() {
    GridModel* g = grdUser->grid();
    // Pairs the stored numbers with their captions: 0 with 超级用户 and 1 with 浏览用户. AddUserRow
    // therefore writes the bare number into this column.
    g->SetColComboList(2, QStringLiteral("#0;超级用户|#1;浏览用户"));
    // Cuts the grid back to its heading, so a second showing does not list the users twice. It
    // comes before the database test, which leaves an empty list when there is no database.
    g->SetRows(g->FixedRows());
    if (!gDbAdo) return;
    RecordsetPtr rs = gDbAdo->OpenRs(QStringLiteral("Select * From Sys_Users"));
    if (!rs) return;
    for (; !rs->Eof(); rs->MoveNext())
        AddUserRow(CStr(rs->Fields(QStringLiteral("UserName"))), CLng(Nz(rs->Fields(QStringLiteral("Grade")), 0)));
    rs->Close();
}

// Touches the grid only; the record must already be in the table or be stored by the caller.
// Columns are found by key, so the keys set in the constructor have to stay.
void dlgUserSet::AddUserRow(const QString& userName, long grade) {
    GridModel* g = grdUser->grid();
    const int row = g->AddItem();
    g->SetTextMatrix(row, g->ColIndex(QStringLiteral("UserName")), userName);
    g->SetTextMatrix(row, g->ColIndex(QStringLiteral("Grade")), QString::number(grade));
}

void dlgUserSet::cmdAddUser_Click() {
    dlgAddUser add(window()->parentWidget());
    AccountSets::RunModal()(&add);
    if (add.ModalResult == 1) AddUserRow(add.mstrUserName, add.mlngGrade);
}

void dlgUserSet::cmdDelUser_Click() {
    GridModel* g = grdUser->grid();
    const int row = g->Row();
    // With one fixed row, a current row of 0 or less is the heading or no row at all, so there is
    // no user to delete.
    if (row < g->FixedRows()) {
        MsgBox(QStringLiteral("请选中删除的用户！"), vbExclamation);
        return;
    }
    if (!gDbAdo) return;
    RecordsetPtr rs = gDbAdo->OpenRs(QStringLiteral("Select ID From Sys_Users Where UserName =") +
                                     SqlQuote(g->TextMatrix(row, 1)));
    if (!rs) return;
    bool ok = true;
    // Deletes every record bearing this name and stops at the first failure, in which case the row
    // stays in the grid. If the name is no longer in the table, the loop does not run, ok stays
    // true and the outdated row is removed.
    for (; !rs->Eof() && ok; rs->MoveNext()) ok = DeleteUser(*gDbAdo, CLng(rs->Fields(QStringLiteral("ID"))));
    if (ok) g->RemoveItem(row);
}

void dlgUserSet::cmdEditPwd_Click() {
    GridModel* g = grdUser->grid();
    const int row = g->Row();
    if (row < g->FixedRows()) {
        MsgBox(QStringLiteral("还未选择用户，请选择用户！"), vbExclamation);
        return;
    }
    dlgPwd pwd(window()->parentWidget());
    // The 0 means the old password is asked for here, even from an administrator. The grid holds
    // no password, so nothing has to be refreshed afterwards.
    pwd.Init(gDbAdo, g->TextMatrix(row, 1), 0);
    pwd.exec();
}

void dlgUserSet::cmdCancel_Click() { close(); }
