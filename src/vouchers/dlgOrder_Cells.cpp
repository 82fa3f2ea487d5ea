// The voucher window's line grid beside its cell editors: a date cell opens the date editor, a remark or a
// goods name shows its tip, a chosen list entry ends the edit, and the grid neither scrolls nor resizes
// while the date editor (or, for resizing, the tip) lies over it.
#include <QAbstractSlider>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>

#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "goods/mdlMtl_Stock.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/CellButton.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "util/Clock.h"
#include "util/ResumeNext.h"
#include "util/vb.h"
#include "vouchers/dlgOrder.h"

namespace {

// Keys and focus of the date editor.
class OrderCellFilter : public QObject {
public:
    explicit OrderCellFilter(dlgOrder* w) : QObject(w), w_(w) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == w_->dtPick) {
            if (event->type() == QEvent::KeyPress) {
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
                    w_->dtPick_KeyDown(key == Qt::Key_Escape ? 27 : 13);
                    return true;
                }
            } else if (event->type() == QEvent::FocusOut) {
                // Its own calendar taking the focus, or another window, leaves it open.
                const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
                if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason &&
                    !w_->dtPick->calendarWidget()->isVisible())
                    GridView::PutAwayOnFocusLoss(w_->dtPick, [w = w_] { w->dtPick_LostFocus(); });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    dlgOrder* w_;
};

// The column whose right border lies under a press in the line grid's header (-1 none): where a drag
// resizes the column.
int orderBorderColAt(GridView* view, const QPoint& pos) {
    GridModel* g = view->grid();
    if (g->FixedRows() < 1) return -1;
    if (pos.y() > view->CellRect(g->FixedRows() - 1, 0).bottom()) return -1;
    for (int c = 0; c < g->Cols(); ++c) {
        if (g->ColHidden(c)) continue;
        const QRect cell = view->CellRect(0, c);
        if (std::abs(pos.x() - (cell.left() + cell.width())) <= 3) return c;
    }
    return -1;
}

} // namespace

void dlgOrder::connectCellEditors() {
    auto* filter = new OrderCellFilter(this);
    dtPick = new QDateEdit(grdPage->viewport());
    dtPick->setObjectName(QStringLiteral("dtPick"));
    dtPick->setCalendarPopup(true);
    dtPick->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtPick->hide();
    dtPick->installEventFilter(filter);
    connect(dtPick, &QDateEdit::dateChanged, this, [this] { dtPick_Change(); });

    lblTip = new QLabel(QStringLiteral("提示"), grdPage->viewport());
    lblTip->setObjectName(QStringLiteral("lblTip"));
    lblTip->setWordWrap(true);
    lblTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblTip->setStyleSheet(QStringLiteral("QLabel#lblTip { background: #ffff80; border: 1px solid #808080; }"));
    lblTip->hide();
    imgBtnUp = NewCellButtonPicture(this, "imgBtnUp", false);
    imgBtnDn = NewCellButtonPicture(this, "imgBtnDn", true);

    GridModel* g = grdPage->grid();
    connect(g, &GridModel::SelChange, this, [this] { grdPage_AfterSelChange(grdPage->grid()->RowSel(), grdPage->grid()->ColSel()); });
    // The grid view has laid its own editor over the cell by now.
    connect(g, &GridModel::StartEdit, this, [this](int row, int col) {
        grdPage_StartEdit(row, col);
        auto* list = qobject_cast<QComboBox*>(grdPage->Editor());
        if (!list) return;
        connect(list, &QComboBox::activated, this, [this, list, row, col] {
            bool finish = false;
            grdPage_ComboCloseUp(row, col, finish);
            if (!finish || grdPage->Editor() != list) return;
            // Ends the edit as Enter in the list does.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(list, &enter);
        });
    });
    connect(grdPage, &GridView::BeforeScroll, this, &dlgOrder::grdPage_BeforeScroll);
    // Each footer has the columns of the grid above it: both keep one first visible column, whichever
    // of the two is scrolled sideways.
    const auto pairScroll = [this](GridView* grid, GridView* footer) {
        if (!grid || !footer) return;
        QScrollBar* a = grid->horizontalScrollBar();
        QScrollBar* b = footer->horizontalScrollBar();
        connect(a, &QAbstractSlider::valueChanged, b, [b](int v) {
            if (b->maximum() < v) b->setMaximum(v);
            b->setValue(v);
        });
        connect(b, &QAbstractSlider::valueChanged, a, [a](int v) {
            if (a->value() != v && v <= a->maximum()) a->setValue(v);
        });
    };
    pairScroll(grdPage, grdSum);
    pairScroll(grdDetail, grdDetailSum);
    connect(grdPage, &GridView::BeforeMouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint& pos, bool& cancel) {
                if (button != Qt::LeftButton) return;
                const int col = orderBorderColAt(grdPage, pos);
                if (col >= 0) grdPage_BeforeUserResize(-1, col, cancel);
            });
}

// ---- the tip ----

void dlgOrder::grdPage_AfterSelChange(int newRowSel, int newColSel) {
    if (newColSel < 0 || !lblTip) return;
    GridModel* g = grdPage->grid();
    ResumeNext([&] {
        if (newRowSel < 0 || newRowSel >= g->Rows() || newColSel >= g->Cols()) return;
        const QString key = g->ColKey(newColSel);
        const QRect cell = grdPage->CellRect(newRowSel, newColSel);
        const QFontMetrics fm(font());
        // Below the cell when the grid has the room, else ending at the cell's bottom.
        auto place = [&](int left) {
            const int top = grdPage->viewport()->height() >= lblTip->height() + cell.top() + cell.height()
                                ? cell.top() + cell.height()
                                : cell.top() + cell.height() - lblTip->height();
            lblTip->move(left, top);
        };
        const QString current = g->Row() >= 0 && g->Col() >= 0 && g->Row() < g->Rows() ? g->TextMatrix(g->Row(), g->Col()) : QString();
        if (key == QLatin1String("Remark")) {
            const QString text = g->TextMatrix(newRowSel, newColSel);
            lblTip->setText(text);
            const int width = std::max(cell.width(), 1);
            lblTip->resize(width, fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text).height() +
                                      TwipsToPixels(600));
            if (text.isEmpty()) return;
            place(cell.left());
            lblTip->setProperty("Tag", current);
            lblTip->show();
            lblTip->raise();
        } else if (key == QLatin1String("CLName")) {
            if (newRowSel < g->FixedRows() || mbHotel) return;
            std::shared_ptr<clsMtl> m = GetRowMtl(*g, newRowSel);
            if (!m || m->Name.isEmpty()) return;
            lblTip->setText(GetMtlStockInfo(*m, true));
            const QRect text = fm.boundingRect(QRect(0, 0, 100000, 100000), 0, lblTip->text());
            if (lblTip->width() < text.width()) lblTip->resize(text.width() + 8, lblTip->height());
            if (lblTip->height() < text.height()) lblTip->resize(lblTip->width(), text.height() + TwipsToPixels(100));
            place(cell.left() + cell.width());
            lblTip->setProperty("Tag", current);
            lblTip->show();
            lblTip->raise();
        } else {
            lblTip->hide();
        }
    });
}

// ---- the date editor ----

void dlgOrder::grdPage_StartEdit(int row, int col) {
    GridModel* g = grdPage->grid();
    if (col < 0 || col >= g->Cols() || g->ColDataType(col) != gdtDate) return;
    ResumeNext([&] {
        const QString text = g->TextMatrix(row, col);
        g->CancelEdit();
        mlngDtRow = -1; // setting the editor's value writes nothing back
        dtPick->setGeometry(grdPage->CellRect(row, col));
        QDate d = IsDate(text) ? CDate(text).date() : Today().addDays(-1);
        if (d == QDate(1901, 1, 1)) d = Today();
        dtPick->setDate(d);
        dtPick->setProperty("Tag", text);
        dtPick->show();
        dtPick->raise();
        dtPick->setFocus();
        mlngDtRow = row;
        mlngDtCol = col;
        // Its calendar opens at once (the key that opens it here; F4 is the window's quantity key).
        QKeyEvent open(QEvent::KeyPress, Qt::Key_Select, Qt::NoModifier);
        QApplication::sendEvent(dtPick, &open);
    });
}

void dlgOrder::dtPick_Change() {
    if (mlngDtRow < 0 || mlngDtCol < 0) return;
    GridModel* g = grdPage->grid();
    ResumeNext([&] {
        if (mlngDtRow >= g->Rows() || mlngDtCol >= g->Cols()) return;
        g->SetTextMatrix(mlngDtRow, mlngDtCol, dtPick->date().toString(QStringLiteral("yyyy-MM-dd")));
        mbChanged = true;
        if (mlngPropType == 1)
            if (std::shared_ptr<clsMtl> m = GetRowMtl(*g, mlngDtRow)) UpdateGridRowToMtl(g, mlngDtRow, *m);
    });
}

void dlgOrder::dtPick_KeyDown(int keyCode) {
    if (keyCode == 27) {
        GridModel* g = grdPage->grid();
        if (mlngDtRow >= 0 && mlngDtRow < g->Rows() && mlngDtCol >= 0 && mlngDtCol < g->Cols())
            g->SetTextMatrix(mlngDtRow, mlngDtCol, dtPick->property("Tag").toString());
    }
    if (keyCode == 27 || keyCode == 13) {
        dtPick->hide();
        lblTip->hide();
        grdPage->setFocus();
    }
}

void dlgOrder::dtPick_LostFocus() { dtPick->hide(); }

// ---- refusals and list close-up ----

void dlgOrder::grdPage_BeforeScroll(bool& cancel) {
    if (dtPick && !dtPick->isHidden()) cancel = true;
}

void dlgOrder::grdPage_BeforeUserResize(int, int, bool& cancel) {
    if ((dtPick && !dtPick->isHidden()) || (lblTip && !lblTip->isHidden())) cancel = true;
}

void dlgOrder::grdPage_ComboCloseUp(int, int, bool& finishEdit) { finishEdit = true; }
