// The user-list cells of the sub-record grid: a button drawn at the cell's right edge opens the user
// picker, whose picks are appended to the cell (SubRecordPage::AppendUserList).
#include <QLabel>

#include "entry/dlgInputEx.h"
#include "input/FieldOwner.h"
#include "platform/ui/grid/CellButton.h"
#include "platform/ui/grid/GridView.h"
#include "platform/ui/NotBuilt.h"
#include "util/Err.h"

namespace {

bool isUserListKey(const QString& lowerKey) {
    return lowerKey == QLatin1String("userlistsee") || lowerKey == QLatin1String("authmanlist") ||
           lowerKey == QLatin1String("userlistperm");
}

} // namespace

void dlgInputEx::buildUserListButtons() {
    imgBtnUp = NewCellButtonPicture(this, "imgBtnUp", false);
    imgBtnDn = NewCellButtonPicture(this, "imgBtnDn", true);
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
            SetCellButtonPicture(g, row, col, imgBtnUp->pixmap());
            g->SetRow(row);
            const QRect cell = grdPage->CellRect(row, col);
            // A press short of the button keeps the raised button shown.
            if (cell.left() + cell.width() - x > imgBtnDn->width()) {
                row = -1;
                return;
            }
            SetCellButtonPicture(g, row, col, imgBtnDn->pixmap());
            mlngSelType = 1;
            opened = true;
            openUserPicker();
        }
    });
    // Also after a failing picker: later picks must not keep going to the cell.
    if (opened) mlngSelType = 0;
    if (row >= 0 && row < g->Rows() && col < g->Cols()) g->SetCellPicture(row, col, QVariant());
}
