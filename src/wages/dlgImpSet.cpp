/*
 * Lets the user choose a wage account, one of its month sheets and the items to take, and leaves
 * the choice in the object. The first showing runs Form_Load, which lays out the grid, fills the
 * account box and calls cmbZT_Click; that slot refills the sheet box and the item grid for the
 * account. OK stores the sheet's ID and hides the dialog, while the other ways out pass through
 * done() with mRet at 2. Init has to come before the first showing, because the grid type selects
 * the layout and the saved window position.
 */
#include "wages/dlgImpSet.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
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
#include "settings/FormLanguage.h"
#include "settings/FormPos.h"
#include "settings/mdlReg.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"

// The reference is to one static function, so assigning to it replaces exec() for every dlgImpSet
// until it is assigned again.
std::function<int(QDialog*)>& dlgImpSet::RunModal() {
    static std::function<int(QDialog*)> run = [](QDialog* d) { return d->exec(); };
    return run;
}

dlgImpSet::dlgImpSet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgImpSet"));
    setWindowTitle(QStringLiteral("工资帐套导入设置"));
    resize(TwipsToPixels(6000), TwipsToPixels(6000));
    auto* box = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    lblZT = new QLabel(QStringLiteral("帐套类型"), this);
    lblZT->setObjectName(QStringLiteral("lblZT"));
    cmbZT = new QComboBox(this);
    cmbZT->setObjectName(QStringLiteral("cmbZT"));
    lblGZZT = new QLabel(QStringLiteral("工资帐套"), this);
    lblGZZT->setObjectName(QStringLiteral("lblGZZT"));
    cmbGZZT = new QComboBox(this);
    cmbGZZT->setObjectName(QStringLiteral("cmbGZZT"));
    top->addWidget(lblZT, 0, 0);
    top->addWidget(cmbZT, 0, 1);
    top->addWidget(lblGZZT, 1, 0);
    top->addWidget(cmbGZZT, 1, 1);
    box->addLayout(top);
    lblPage = new QLabel(QStringLiteral("导入字段选择"), this);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    box->addWidget(lblPage);
    grdPage = new GridView(this);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    box->addWidget(grdPage, 1);
    tbrTop = new QToolBar(this);
    tbrTop->setObjectName(QStringLiteral("tbrTop"));
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbrTop->addAction(QStringLiteral("确定"))->setObjectName(QStringLiteral("OK"));
    tbrTop->addAction(QStringLiteral("取消"))->setObjectName(QStringLiteral("Cancel"));
    box->addWidget(tbrTop);
    Grid()->SetEditable(gedKbdMouse);
    // Index changes count only once Form_Load has begun; before that the grid has no layout to
    // load rows into.
    connect(cmbZT, &QComboBox::currentIndexChanged, this, [this] {
        if (loaded_) cmbZT_Click();
    });
    connect(tbrTop, &QToolBar::actionTriggered, this, [this](QAction* a) { tbrTop_ButtonClick(a->objectName()); });
    grdPage->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdPage, &QWidget::customContextMenuRequested, this, [this] { ShowPopupMenu(0); });
}

GridModel* dlgImpSet::Grid() const { return grdPage->grid(); }

void dlgImpSet::Init(long lGridType) { gridType_ = lGridType; }

void dlgImpSet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!loaded_) Form_Load();
}

void dlgImpSet::closeEvent(QCloseEvent* event) {
    Form_Unload();
    QDialog::closeEvent(event);
}

// Runs for Escape and, through QDialog::closeEvent, for the close button. OK does not pass through
// here, so it sets mRet itself.
void dlgImpSet::done(int result) {
    if (result != QDialog::Accepted) mRet = 2;
    Form_Unload();
    QDialog::done(result);
}

// loaded_ goes up first, so a second showing does not load again, and the index signal of the
// account box is already live while the box is filled.
void dlgImpSet::Form_Load() {
    loaded_ = true;
    ResumeNext([&] { LoadFormPosEx(this, QString::number(gridType_)); });
    ResumeNext([&] { InitToolBar(tbrTop); });
    // The shared toolbar captions have no OK and Cancel: the dialog's own list carries them.
    ResumeNext([&] { ApplyFormLanguage(tbrTop, objectName() + tbrTop->objectName(), windowTitle()); });
    ResumeNext([&] { ApplyFormLanguage(this, objectName(), windowTitle()); });
    ResumeNext([&] { InitGridByType(Grid(), gridType_); });
    ResumeNext([&] {
        cmbZT->clear();
        if (!gDbData) return;
        LoadComboListByTable(cmbZT, gDbData.get(), QStringLiteral("GZ_ZTB"), QStringLiteral("Name"), QString(), true);
        // Called directly as well, so the sheets and items are loaded even when filling the box
        // raised no index change.
        cmbZT_Click();
    });
}

void dlgImpSet::Form_Unload() {
    // The close button reaches this twice, from closeEvent and from done(); unloaded_ lets the
    // first call save and turns the second away.
    if (!loaded_ || unloaded_) return;
    unloaded_ = true;
    ResumeNext([&] { SaveFormPosEx(this, QString::number(gridType_)); });
    ResumeNext([&] { SaveRegSetting(ComboSettingName(cmbZT), qlonglong(cmbZT->currentIndex())); });
}

void dlgImpSet::cmbZT_Click() {
    if (!gDbData) return;
    const long zt = ComboItemData(cmbZT, cmbZT->currentIndex());
    // Emptied before the query, so no sheet of the previous account stays on offer if loading
    // fails.
    cmbGZZT->clear();
    ResumeNext([&] {
        LoadComboListBySql(cmbGZZT, gDbData.get(),
                           QStringLiteral("Select * From GZ_GZZT Where ZTID=") + QString::number(zt) +
                               QStringLiteral(" Order By GZYear, GZMonth"),
                           QStringLiteral("Name"), QString(), true);
    });
    ResumeNext([&] {
        LoadGridBySQL(Grid(), gDbData.get(),
                      QStringLiteral("Select * From GZ_ZTDetail Where TypeF=0 And ObjID=") + QString::number(zt) +
                          QStringLiteral(" Order By OrderNo, ID"));
    });
}

void dlgImpSet::tbrTop_ButtonClick(const QString& key) {
    TrapVoid(WhoOf(this), "tbrTop_ButtonClick", [&] {
        const QString k = key.toLower();
        if (k == QLatin1String("ok")) {
            // A negative index means no sheet is chosen: the dialog stays open and mRet keeps its
            // value.
            const int i = ComboListIndex(cmbGZZT);
            if (i < 0) {
                MsgBox(QStringLiteral("请选择要导入的工资帐套！"), vbExclamation);
                cmbGZZT->setFocus();
                return;
            }
            mlngGZZTID = ComboItemData(cmbGZZT, i);
            mRet = 1;
            // hide() sends no close event and does not call done(), so the settings are saved
            // here. It does end a running exec(), which reads the result after this handler has
            // returned, so the setResult below still counts.
            Form_Unload();
            hide();
            setResult(QDialog::Accepted);
        } else if (k == QLatin1String("exit") || k == QLatin1String("cancel")) {
            mRet = 2;
            close();
        }
    });
}

void dlgImpSet::ShowPopupMenu(long iType) {
    TrapVoid(WhoOf(this), "ShowPopupMenu", [&] {
        if (iType != 0) return;
        // popup() returns at once, so the menu lives on the heap and deletes itself when it
        // closes. The data numbers are the ids CmdBars_Execute tests.
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->setObjectName(QStringLiteral("Popup"));
        menu->addAction(QStringLiteral("选择所有"))->setData(2);
        menu->addAction(QStringLiteral("取消所有选择"))->setData(3);
        menu->addSeparator();
        menu->addAction(QStringLiteral("显示隐藏列"))->setData(4);
        connect(menu, &QMenu::triggered, this, [this](QAction* a) { CmdBars_Execute(a->data().toInt()); });
        menu->popup(QCursor::pos());
    });
}

void dlgImpSet::CmdBars_Execute(long id) {
    // 2 and 3 work on the IsUse column of the grid; 4 opens the column settings under the same
    // grid type that laid the grid out.
    ResumeNext([&] {
        if (id == 2) SelectGridByCol(Grid(), QStringLiteral("selall"), QStringLiteral("IsUse"));
        else if (id == 3) SelectGridByCol(Grid(), QStringLiteral("unselall"), QStringLiteral("IsUse"));
        else if (id == 4) {
            dlgGridSet dlg(MainWindow());
            dlg.Init(Grid(), gridType_, 0, nullptr);
            dlg.Form_Load();
            RunModal()(&dlg);
        }
    });
}
