// The user-list cells of the sub-record grid: a button drawn at the cell's right edge opens the user
// picker, whose picks are appended to the cell (SubRecordPage::AppendUserList).
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>

#include "entry/dlgInputEx.h"
#include "input/FieldOwner.h"
#include "platform/ui/grid/GridView.h"
#include "platform/ui/NotBuilt.h"
#include "util/Err.h"

namespace {

bool isUserListKey(const QString& lowerKey) {
    return lowerKey == QLatin1String("userlistsee") || lowerKey == QLatin1String("authmanlist") ||
           lowerKey == QLatin1String("userlistperm");
}

QPixmap buttonPicture(const QWidget* w, bool pressed) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QStyleOptionButton o;
    o.rect = pm.rect();
    o.state = QStyle::State_Enabled | (pressed ? QStyle::State_Sunken : QStyle::State_Raised);
    o.text = QStringLiteral("...");
    w->style()->drawControl(QStyle::CE_PushButton, &o, &p, w);
    return pm;
}

QLabel* hiddenPicture(QWidget* parent, const char* name, const QPixmap& pm) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setPixmap(pm);
    l->resize(pm.size());
    l->hide();
    return l;
}

} // namespace

void dlgInputEx::buildUserListButtons() {
    imgBtnUp = hiddenPicture(this, "imgBtnUp", buttonPicture(this, false));
    imgBtnDn = hiddenPicture(this, "imgBtnDn", buttonPicture(this, true));
    connect(grdPage, &GridView::BeforeMouseDown, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers m, const QPoint& pos, bool& cancel) {
                const int button = b == Qt::LeftButton ? 1 : (b == Qt::RightButton ? 2 : (b == Qt::MiddleButton ? 4 : 0));
                grdPage_BeforeMouseDown(button, (m.testFlag(Qt::ShiftModifier) ? 1 : 0) | (m.testFlag(Qt::ControlModifier) ? 2 : 0),
                                        pos.x(), pos.y(), cancel);
            });
}

void dlgInputEx::openUserPicker() {
    if (EntryUserPicker()) EntryUserPicker()(*this);
    else if (FieldPickers().ShowUserList) FieldPickers().ShowUserList(this, 1);
    else ShowNotBuilt(QStringLiteral("选择用户"));
}

void dlgInputEx::grdPage_BeforeMouseDown(int button, int, int x, int y, bool&) {
    if (button != 1) return;
    GridModel* g = grdPage->grid();
    int row = -1, col = -1;
    bool opened = false;
    TrapVoid(WhoOf(this), "grdPage_BeforeMouseDown", [&] {
        grdPage->HitTest(QPoint(x, y), &row, &col);
        if (row < g->FixedRows() || col < 0) {
            row = -1;
            return;
        }
        const QString key = g->ColKey(col).toLower();
        if (col > 0 && isUserListKey(key)) {
            mstrSelKey = key;
            g->SetCellPictureAlignment(row, col, galRightCenter);
            g->SetCellPicture(row, col, imgBtnUp->pixmap());
            g->SetRow(row);
            const QRect cell = grdPage->CellRect(row, col);
            // A press short of the button keeps the raised button shown.
            if (cell.left() + cell.width() - x > imgBtnDn->width()) {
                row = -1;
                return;
            }
            g->SetCellPicture(row, col, imgBtnDn->pixmap());
            mlngSelType = 1;
            opened = true;
            openUserPicker();
        }
    });
    // Also after a failing picker: later picks must not keep going to the cell.
    if (opened) mlngSelType = 0;
    if (row >= 0 && row < g->Rows() && col < g->Cols()) g->SetCellPicture(row, col, QVariant());
}
