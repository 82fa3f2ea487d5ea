/*
 * Runs a list window whose outcome is left in ModalResult. Keys and mouse presses arrive through
 * the event filter, double clicks through the grid's signal; these, closing and rejecting all end
 * in pick, which stores the result and hides the window. The instance is shared, so IsDblClick and
 * ModalResult keep their values from one use to the next.
 */
#include "grid/popBillCode.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include "app/StartupWindows.h"
#include "platform/ui/Twips.h"
#include "settings/FormLanguage.h"
#include "platform/ui/grid/GridView.h"

popBillCode* popBillCode::Default() {
    static QPointer<popBillCode> instance;
    // The QPointer turns null when the main window deletes its child, so the next call makes a new
    // instance.
    if (!instance) {
        instance = new popBillCode(MainWindow());
        instance->Form_Load();
    }
    return instance;
}

popBillCode::popBillCode(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("popBillCode"));
    setWindowTitle(QStringLiteral("编码列表"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    grdPage = new GridView(this);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    grdPage->move(0, 0);
    grdPage->resize(TwipsToPixels(6000), TwipsToPixels(3000));
    grdPage->installEventFilter(this);
    // Mouse presses go to the viewport and not to the view itself, so both are filtered.
    grdPage->viewport()->installEventFilter(this);
    connect(grid(), &GridModel::DblClick, this, &popBillCode::grdPage_DblClick);
}

GridModel* popBillCode::grid() const { return grdPage->grid(); }

void popBillCode::Form_Load() {
    ApplyFormLanguage(this, objectName(), windowTitle());
    resize(grdPage->size());
    IsDblClick = true;
}

void popBillCode::pick(long result) {
    ModalResult = result;
    hide();
    // Ends the modal loop. QDialog::done is called directly because reject() is overridden to call
    // pick and would lead back here.
    if (isModal()) QDialog::done(result == 1 ? Accepted : Rejected);
}

bool popBillCode::Form_KeyPress(int key) {
    if (key == Qt::Key_Escape) pick(2);
    else if (key == Qt::Key_Return || key == Qt::Key_Enter) pick(1);
    else return false;
    return true;
}

void popBillCode::grdPage_DblClick() { pick(1); }

void popBillCode::grdPage_MouseDown(Qt::MouseButton button) {
    if (!IsDblClick && button == Qt::LeftButton) pick(1);
}

bool popBillCode::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && Form_KeyPress(static_cast<QKeyEvent*>(event)->key())) return true;
    // The press is not swallowed, so the grid still handles it.
    if (watched == grdPage->viewport() && event->type() == QEvent::MouseButtonPress)
        grdPage_MouseDown(static_cast<QMouseEvent*>(event)->button());
    return QDialog::eventFilter(watched, event);
}

void popBillCode::closeEvent(QCloseEvent* event) {
    // The close is refused and the window only hidden, which keeps its rows for the opener.
    event->ignore();
    pick(2);
}

void popBillCode::reject() { pick(2); }
