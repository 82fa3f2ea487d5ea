/*
 * Offers a list of clearable data to tick and empties what was ticked. Init must supply the
 * connection and Form_Load must return true before the window is shown. Form_Load fills items_ and
 * the list in the same order, so that cmdOK_Click can turn ticked rows back into items by index,
 * ask about a backup and hand the picks to ClearDBItems.
 */
#include "accounts/dlgDBClear.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "services/mdlSystem.h"
#include "settings/FormPos.h"
#include "util/Err.h"
#include "util/ResumeNext.h"

dlgDBClear::dlgDBClear(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgDBClear"));
    UnloadOnFinish(this, [this] { Form_Unload(); });
    setWindowTitle(QStringLiteral("数据清除"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    lstTable = new QListWidget(this);
    lstTable->setObjectName(QStringLiteral("lstTable"));
    cmdOK = new QPushButton(QStringLiteral("清  除"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("关  闭"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* box = new QVBoxLayout(this);
    box->addWidget(lstTable, 1);
    box->addLayout(buttons);
    resize(360, 420);
    connect(cmdOK, &QPushButton::clicked, this, &dlgDBClear::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &dlgDBClear::cmdCancel_Click);
}

dlgDBClear::~dlgDBClear() {
    Form_Unload();
}

void dlgDBClear::Init(clsDbAdo* db, void*) {
    db_ = db;
}

bool dlgDBClear::Form_Load() {
    if (!DBClearAllowed()) {
        MsgBox(DBClearDeniedText(), vbExclamation);
        return false;
    }
    // Set only after the permission check, so a refused window saves no position in Form_Unload.
    loaded_ = true;
    items_ = LoadDBClearItems(SoftID);
    lstTable->clear();
    for (const DBClearItem& item : items_) {
        auto* line = new QListWidgetItem(item.caption, lstTable);
        line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
        line->setCheckState(Qt::Unchecked);
    }
    ResumeNext([&] { LoadFormPos(this); });
    return true;
}

void dlgDBClear::Form_Unload() {
    // The finish hook and the destructor both come here; the flag lets only the first call after a
    // load save the position.
    if (!loaded_) return;
    loaded_ = false;
    ResumeNext([&] { SaveFormPos(this); });
}

void dlgDBClear::cmdOK_Click() {
    if (MsgBox(QStringLiteral(
                   "确定要删除选中资料吗？删除后将不能恢复，建议先备份后再删除，单击确定开始删除数据！"),
               vbQuestion | vbOKCancel) != vbOK)
        return;
    QList<DBClearItem> ticked;
    // Row and item share an index: a tick on row 2 picks items_[2]. Sorting or inserting rows in
    // lstTable alone would clear the wrong data.
    for (int i = 0; i < lstTable->count() && i < items_.size(); ++i)
        if (lstTable->item(i)->checkState() == Qt::Checked) ticked << items_[i];
    // With nothing ticked the backup offer is skipped.
    if (!ticked.isEmpty()) {
        const int answer =
            MsgBox(QStringLiteral(
                       "清除数据前是否先备份当前帐套？单击是备份后再清除，单击否则直接清除，取消则不清除！"),
                   vbQuestion | vbYesNoCancel);
        // Cancel stops here with nothing cleared; No goes straight on to the clearing without a
        // backup.
        if (answer == vbCancel) return;
        // Nothing is cleared unless the backup was really made.
        if (answer == vbYes && !ConfirmRestore(0, 1)) return;
    }
    if (!db_) return;
    BusyCursor busy;
    const DBClearResult r = ClearDBItems(*db_, ticked);
    MsgBox(r.Message(), r.ok ? vbInformation : vbCritical);
}

void dlgDBClear::cmdCancel_Click() {
    close();
}
