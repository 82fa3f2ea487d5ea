/*
 * Edits the property tab rows of one soft type in a modeless dialog. ShowFor creates or reuses the
 * dialog, Init stores the owner and ids, and Form_Load builds the columns and reads the rows with
 * them. The toolbar handler sends row moves straight to the database, while cell edits only set
 * IsChangeGrid and wait for SaveSetting. ProcApply joins the two by saving and then asking the
 * owner to rebuild its tabs.
 */
#include "grid/dlgPropSet.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QSet>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/AppGlobals.h"
#include "grid/GridSetWrites.h"
#include "grid/PropSetOwner.h"
#include "grid/dlgGridSet.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridView.h"
#include "settings/FormLanguage.h"
#include "settings/FormPos.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"

namespace {

QPointer<dlgPropSet>& propSetOpen() {
    static QPointer<dlgPropSet> open;
    return open;
}

} // namespace

dlgPropSet::dlgPropSet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgPropSet"));
    // The destructor calls Form_Unload as well, so its unloaded_ check is what keeps the position
    // from being saved twice.
    UnloadOnFinish(this, [this] { Form_Unload(); });
    setWindowTitle(QStringLiteral("属性页显示设置"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(false);
    lblGrid = new QLabel(QStringLiteral("当前表格："), this);
    lblGrid->setObjectName(QStringLiteral("lblGrid"));
    tbrTop = Named(new QToolBar(this), "tbrTop");
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    buttons_ = AddToolButtons(tbrTop,
                              {{"Top", QStringLiteral("顶部")},
                               {"Up", QStringLiteral("向上")},
                               {"Down", QStringLiteral("向下")},
                               {"Bottom", QStringLiteral("底部")},
                               {"Set", QStringLiteral("设置")},
                               {"OK", QStringLiteral("确定")},
                               {"Apply", QStringLiteral("应用")},
                               {"Cancel", QStringLiteral("取消")}},
                              [this](const QString& key) { tbrTop_ButtonClick(key); });
    grdPage = new GridView(this);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    grid()->SetEditable(gedKbdMouse);
    connect(grid(), &GridModel::BeforeEdit, this, &dlgPropSet::grdPage_BeforeEdit);
    connect(grid(), &GridModel::ValidateEdit, this, &dlgPropSet::grdPage_ValidateEdit);
    auto* box = new QVBoxLayout(this);
    box->addWidget(lblGrid);
    box->addWidget(tbrTop);
    box->addWidget(grdPage, 1);
    resize(480, 360);
}

dlgPropSet::~dlgPropSet() {
    // Covers a dialog destroyed without being finished, for example along with its parent. The
    // child widgets still exist at this point, because Qt deletes them later, in the base
    // destructor.
    Form_Unload();
}

dlgPropSet* dlgPropSet::ShowFor(QWidget* mainWindow, QObject* owner, long gridType, long softId) {
    QPointer<dlgPropSet>& open = propSetOpen();
    // A closed dialog can stay in memory until its deferred deletion runs. Its pointer is then not
    // null, so unloaded_ decides, and a new dialog is made instead of raising the finished one.
    if (open && open->unloaded_) open = nullptr;
    if (!open) {
        open = new dlgPropSet(mainWindow);
        open->setAttribute(Qt::WA_DeleteOnClose);
        open->Init(owner, gridType, softId);
        open->Form_Load();
    } else {
        open->Init(owner, gridType, softId);
    }
    open->show();
    open->raise();
    open->activateWindow();
    return open;
}

dlgPropSet* dlgPropSet::Current() {
    QPointer<dlgPropSet>& open = propSetOpen();
    return open && !open->unloaded_ ? open.data() : nullptr;
}

// Only stores values and loads nothing. It must run before Form_Load, whose layout, position and
// row query depend on these ids.
void dlgPropSet::Init(QObject* frmP, long lGridType, long lSoftID) {
    owner_ = frmP;
    gridType_ = lGridType;
    softId_ = lSoftID;
    tableName_ = QStringLiteral("TabPropInfo");
}

GridModel* dlgPropSet::grid() const { return grdPage->grid(); }
// The key is lowered before the lookup, so callers may write "Set" or "set".
QAction* dlgPropSet::Button(const QString& key) const { return buttons_.value(key.toLower()); }

void dlgPropSet::Form_Load() {
    if (loaded_) return;
    loaded_ = true;
    ResumeNext([&] { InitToolBar(tbrTop); });
    ResumeNext([&] { LoadFormPosEx(this, QString::number(gridType_)); });
    ResumeNext([&] { ApplyFormLanguage(this, objectName(), windowTitle()); });
    // The columns have to exist before the query below fills the rows.
    ResumeNext([&] { InitGridByType(grid(), gridType_, true, 0); });
    ResumeNext([&] {
        LoadGridBySQL(grid(), gDbSys.get(),
                      QStringLiteral("Select * From TabPropInfo Where SoftID=") + QString::number(softId_) +
                          QStringLiteral(" Order By OrderNo"),
                      true, 0, true);
    });
}

void dlgPropSet::Form_Unload() {
    // Nothing is saved for a dialog that was never loaded, nor on a second call.
    if (unloaded_ || !loaded_) return;
    unloaded_ = true;
    ResumeNext([&] { SaveFormPosEx(this, QString::number(gridType_)); });
}

void dlgPropSet::grdPage_BeforeEdit(int, int col, bool& cancel) {
    // Keep these names in lower case: the column key is lowered before the lookup, so an entry
    // with capitals would never match and its column would stay locked.
    static const QSet<QString> editable{QStringLiteral("isshow"), QStringLiteral("tabcaption"), QStringLiteral("tabvisible"),
                                        QStringLiteral("datatype"), QStringLiteral("alignment")};
    if (!editable.contains(grid()->ColKey(col).toLower())) cancel = true;
}

// Accepts every value; it is used only as the sign that there is something to save.
void dlgPropSet::grdPage_ValidateEdit(int, int, bool&) { IsChangeGrid = true; }

void dlgPropSet::tbrTop_ButtonClick(const QString& key) {
    const QString k = key.toLower();
    if (k == QLatin1String("ok")) {
        ProcApply();
        close();
    } else if (k == QLatin1String("apply")) {
        ProcApply();
    } else if (k == QLatin1String("cancel")) {
        close();
    } else if (k == QLatin1String("set")) {
        gridSet_ = dlgGridSet::ShowFor(parentWidget(), grid(), gridType_, 0, nullptr, 0);
    } else if (const int move = ProcGridMoveType(k)) {
        if (dlgGridSet::LayoutWriteRefused()) return;
        ProcGridMove(grid(), move, true, gDbSys.get(), tableName_);
    }
}

// True also covers having nothing to do: no edit, no database, or a grid lacking one of the three
// needed columns. A refused right gives false before any row is read.
bool dlgPropSet::SaveSetting() {
    if (!IsChangeGrid || !gDbSys) return true;
    // The tabs are the installation's, every user's: changing them takes the right list layouts take.
    if (dlgGridSet::LayoutWriteRefused()) return false;
    GridModel* g = grid();
    const int idCol = g->ColIndex(QStringLiteral("ID"));
    const int visCol = g->ColIndex(QStringLiteral("TabVisible"));
    const int capCol = g->ColIndex(QStringLiteral("TabCaption"));
    if (idCol < 0 || visCol < 0 || capCol < 0) return true;
    QList<TabPropSetting> rows;
    // Starts after the fixed heading rows and collects every data row, changed or not, so that
    // SavePropSetting gets them in one call.
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        rows.append({CLng(Val(g->TextMatrix(r, idCol))), g->TextMatrix(r, capCol), GridCellTicked(g->TextMatrix(r, visCol))});
    QString err;
    if (SavePropSetting(*gDbSys, rows, &err)) return true;
    MsgBox(QStringLiteral("保存失败，属性页设置没有任何改动！") + QStringLiteral("\r") + err, vbExclamation);
    return false;
}

// The owner is refreshed even when SaveSetting had nothing to write, because moves made earlier
// are already stored and its tabs must follow them.
void dlgPropSet::ProcApply() {
    SaveSetting();
    ResumeNext([&] {
        // owner_ turns null if that window has been closed meanwhile; the cast then gives null too
        // and the rebuild is skipped.
        if (auto* owner = dynamic_cast<PropSetOwner*>(owner_.data())) owner->InitTabPropEx();
    });
}
