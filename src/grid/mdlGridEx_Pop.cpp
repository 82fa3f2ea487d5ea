// Pop-up editors and code lists under a grid cell or an input control.
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <functional>

#include "app/AppGlobals.h"
#include "goods/mdlMtl_Find.h"
#include "grid/GridSeams.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridView.h"
#include "services/mdlSystem.h"
#include "platform/ui/NotBuilt.h"
#include "grid/popBillCode.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"

namespace {

const QString kPopModule = QStringLiteral("mdlGridEx.");

// The y coordinate just below the screen, in global coordinates. QRect::bottom() is the last row
// inside, hence the 1: a screen 1080 high that starts at 0 gives 1080. Without a widget or its
// screen the primary screen counts, and without any screen the result is 0.
int screenHeightOf(const QWidget* w) {
    const QScreen* s = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry().bottom() + 1 : 0;
}

// The default pointer while a list is up; the noted one comes back on every way out.
struct PopPointer {
    bool on = false;
    PopPointer() {
        // Override cursors form a stack in Qt, so the destructor may pop only what was pushed
        // here. Without a GUI application nothing is pushed and the flag stays false.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
            on = true;
        }
    }
    ~PopPointer() {
        if (on) QGuiApplication::restoreOverrideCursor();
    }
};

// What differs between the three code lists.
struct PopList {
    std::function<void(QWidget*)> place;
    long gridType = 4;
    bool costColumn = false; // hide CostPrice from users without the right to see costs
    QString table = QStringLiteral("Pub_CJB");
    QString filter;          // " And " + filter after the text condition, when not empty
    // Null when the caller does not want the chosen row's name.
    QString* nameText = nullptr;
};

// Returns true only when a row was chosen, with its code in code. Leaving the list puts leaveText
// into code, while a search without a match or an error leaves code as it was typed.
bool popCodeList(const char* proc, const PopList& how, QString& code, const QString& leaveText) {
    popBillCode* pop = nullptr;
    PopPointer pointer;
    const bool result = Trap(kPopModule, proc, false, [&] {
        if (!gDbData) Err::Raise(91, QStringLiteral("Object variable not set"));
        pop = popBillCode::Default();
        how.place(pop);
        GridModel* g = pop->grid();
        // The typed text stands for itself: "[", "%" or "_" in a code are no pattern, blanks around it no
        // part of it.
        const QString like = SqlQuoteLike(TypedGoodsCode(code));
        const QString match = QStringLiteral("Code Like ") + like + QStringLiteral(" Or Name Like ") + like +
                              QStringLiteral(" Or SName Like ") + like;
        // The brackets around the match are needed because And binds tighter than Or. Without them
        // the filter would restrict only the SName test, and rows matching by Code or Name would
        // come through unfiltered.
        const QString sql = how.filter.isEmpty()
                                ? QStringLiteral("Select * From ") + how.table + QStringLiteral(" where ") + match +
                                      QStringLiteral(" order by Code")
                                : QStringLiteral("Select * From ") + how.table + QStringLiteral(" where (") + match +
                                      QStringLiteral("  ) And ") + how.filter + QStringLiteral(" order by Code");
        // Each pass sets up the grid, runs the query and shows the list again. The loop repeats
        // when the list was accepted without a usable row, and ends on a choice, a cancel, an
        // empty result or an error.
        for (;;) {
            InitGridByType(g, how.gridType, true, 0);
            if (how.costColumn) {
                const int cost = g->ColIndex(QStringLiteral("CostPrice"));
                if (cost > 0 && GridSeams::IsOperDenied && GridSeams::IsOperDenied(1245, 5)) g->SetColHidden(cost, true);
            }
            RecordsetPtr rs = gDbData->OpenRs(sql);
            if (!rs) Err::Raise(3704, gDbData->ErrText());
            // Nothing matches the typed text, so no window is shown at all.
            if (rs->RecordCount() < 1) return false;
            LoadGridByRs(g, rs.get(), true, 0, false);
            g->MoveTo(g->FixedRows(), std::max(g->Col(), g->FixedCols()));
            g->ShowCell(g->FixedRows(), g->Col());
            // Preset to a value other than 1, so that a window closed without an explicit
            // acceptance counts as left.
            pop->ModalResult = 2;
            GridSeams::RunModal(pop);
            if (pop->ModalResult != 1) {
                code = leaveText;
                return false;
            }
            const int row = g->Row();
            if (row < g->FixedRows()) continue;
            const QString chosen = g->TextMatrix(row, g->ColIndex(QStringLiteral("Code")));
            // The code is looked up once more in the table, since the record may have gone while
            // the list was open. In that case the list is loaded afresh.
            if (!IsExistRs(how.table, chosen, QStringLiteral("Code"))) continue;
            code = chosen;
            if (how.nameText) *how.nameText = g->TextMatrix(row, g->ColIndex(QStringLiteral("Name")));
            return true;
        }
    });
    // The pointer is declared outside the trapped block so that the window is hidden after an
    // error too. It is null when the failure came before the window was fetched.
    if (pop) pop->hide();
    return result;
}

} // namespace

void MovePopToGridCell(GridModel* grid, QWidget* form) {
    ResumeNext([&] {
        if (!grid || !form) return;
        if (grid->Row() < 0) grid->SetRow(grid->FixedRows());
        grid->ShowCell(grid->Row(), grid->Col());
        auto* view = qobject_cast<GridView*>(grid->parent());
        if (!view) return;
        const QRect cell = view->CellRect(grid->Row(), std::max(grid->Col(), 0));
        const int h = form->height();
        QPoint top(cell.left(), cell.bottom() + 1);
        // Take a cell from y 280 to 299, a form 200 high, a viewport at global y 600 and a screen
        // 1080 high. The lower edge would be 300 + 200 + 600 = 1100, which does not fit, and 280 -
        // 200 = 80 is still inside the grid, so the form goes above the cell.
        const bool fits = view->viewport()->mapToGlobal(QPoint(cell.left(), cell.bottom() + 1 + h)).y() <= screenHeightOf(view);
        // Above the cell unless that would leave the grid's area.
        if (!fits && cell.top() - h >= 0) top = QPoint(cell.left(), cell.top() - h);
        const QPoint at = view->viewport()->mapToGlobal(top);
        // The small downward offset applies both below and above the cell.
        form->move(at.x(), at.y() + TwipsToPixels(70));
    });
}

void MovePopToCtrl(QWidget* ctrl, QWidget* form) {
    ResumeNext([&] {
        if (!ctrl || !form) return;
        QPoint at = ctrl->mapToGlobal(QPoint(0, 0));
        // The test measures from the control's top edge. When the form does not fit, it is raised
        // by its own height plus the control's, less 100 twips, and the 300 twips below are added
        // in either case.
        if (at.y() + form->height() > screenHeightOf(ctrl))
            at.setY(at.y() - (form->height() + ctrl->height() - TwipsToPixels(100)));
        form->move(at.x(), at.y() + TwipsToPixels(300));
    });
}

// The lookup ignores case. A table not listed here gives 0, which ShowPopCodeListByTextBoxEx
// passes on as the grid type.
long GetGridTypeByTable(const QString& tableName) {
    static const QHash<QString, long> types{{QStringLiteral("member"), 3001},
                                            {QStringLiteral("pub_customer"), 2013},
                                            {QStringLiteral("pub_vender"), 1001},
                                            {QStringLiteral("pub_typedetail"), 12},
                                            {QStringLiteral("rs_employee"), 7001}};
    return types.value(tableName.toLower(), 0);
}

bool ShowPopEditor(GridModel* grid, const QString& colKey, const QString& title, QString& text, long kind) {
    // An installed editor takes over the whole call, before the grid is checked for null.
    if (GridSeams::PopEditor) return GridSeams::PopEditor(grid, colKey, title, text, kind);
    return Trap(kPopModule, "ShowPopEditor", false, [&] {
        if (!grid) Err::Raise(91, QStringLiteral("Object variable not set"));
        const int c = grid->ColIndex(colKey);
        if (c >= 0) grid->MoveTo(grid->Row(), c);
        // Without the start-up entries there is no picker to show.
        ShowNotBuilt(QStringLiteral("商品选择"));
        return false;
    });
}

bool ShowPopCodeList(GridModel* grid, QString& code, const QString& restoreText) {
    PopList how;
    how.place = [grid](QWidget* pop) { MovePopToGridCell(grid, pop); };
    how.costColumn = true;
    return popCodeList("ShowPopCodeList", how, code, restoreText);
}

bool ShowPopCodeListByTextBox(QWidget* ctrl, QString& code, const QString& restoreText) {
    PopList how;
    how.place = [ctrl](QWidget* pop) { MovePopToCtrl(ctrl, pop); };
    return popCodeList("ShowPopCodeListByTextBox", how, code, restoreText);
}

bool ShowPopCodeListByTextBoxEx(QWidget* ctrl, QString& code, const QString& tableName, QString& nameText,
                                const QString& filter) {
    PopList how;
    how.place = [ctrl](QWidget* pop) { MovePopToCtrl(ctrl, pop); };
    how.gridType = GetGridTypeByTable(tableName);
    how.table = tableName;
    how.filter = filter;
    how.nameText = &nameText;
    // When the list is left, code receives the text nameText held on entry. nameText itself
    // changes only when a row is chosen.
    const QString leave = nameText;
    return popCodeList("ShowPopCodeListByTextBoxEx", how, code, leave);
}
