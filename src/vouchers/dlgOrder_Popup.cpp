// The context menus of the voucher window's grids: built by the grid, its lines and the voucher type,
// shown at the pointer; the chosen id runs through CmdBars_Execute.
#include <QAction>
#include <QCursor>
#include <QPushButton>

#include "app/AppGlobals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "platform/ui/CommandBars.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "util/Err.h"
#include "vouchers/dlgOrder.h"

// Builds the window's context menus and runs what is chosen. A right click on a grid asks
// PopupKindOf for a menu kind, PopupEntriesFor lists its entries for the current line, and
// ShowPopupMenu puts them on a bar whose choice goes to CmdBars_Execute. A kind of -1, for a grid
// that is none of the three, opens nothing.
long dlgOrder::PopupKindOf(const GridView* grid) const {
    PopupContext c;
    c.msgId = mlngMsgID;
    c.gridTypeC = mlngGridTypeC;
    c.gridTypeD = mlngGridTypeD;
    c.orderType = mlngOrderType;
    if (grid == grdPage) return PopupMenuKind(PopupGrid::Lines, c);
    if (grid == grdDetail) return PopupMenuKind(PopupGrid::Side, c);
    if (grid == grdLeft) return PopupMenuKind(PopupGrid::Chooser, c);
    return -1;
}

// The line facts come from grdPage whichever grid was clicked. With one fixed row and five rows in
// all, rows 1 to 4 count as a line; hasRecord also needs a goods object on that row.
std::vector<PopupEntry> dlgOrder::PopupEntriesFor(long kind) {
    PopupContext c;
    c.msgId = mlngMsgID;
    c.gridTypeC = mlngGridTypeC;
    c.gridTypeD = mlngGridTypeD;
    c.propType = mlngPropType;
    c.orderType = mlngOrderType;
    c.hideBOM = HideBOM;
    GridModel* g = grdPage->grid();
    const int row = g->Row();
    c.hasLine = row >= g->FixedRows() && row < g->Rows();
    if (std::shared_ptr<clsMtl> m = c.hasLine ? GetRowMtl(*g, row) : nullptr) {
        c.hasRecord = true;
        c.mtlType = m->MtlType;
        c.stopJS = m->StopJS;
    }
    std::vector<PopupEntry> entries = PopupMenuEntries(kind, c);
    // CmdBars_Update can only narrow: an entry already disabled stays so even if it answers true,
    // and no answer leaves the entry as built.
    for (PopupEntry& e : entries)
        if (const std::optional<bool> on = CmdBars_Update(e.id)) e.enabled = e.enabled && *on;
    return entries;
}

void dlgOrder::ShowPopupMenu(long menuType) {
    TrapVoid(QStringLiteral("dlgOrder"), "ShowPopupMenu", [&] {
        const std::vector<PopupEntry> entries = PopupEntriesFor(menuType);
        if (entries.empty()) return;
        // Created and connected once, at the first menu that has entries. Connecting at every
        // opening would run a chosen command several times.
        if (!CmdBars) {
            CmdBars = new CommandBars(static_cast<QWidget*>(this));
            connect(CmdBars, &CommandBars::ExecuteCommand, this, [this](CommandBarControl* control) {
                if (control) CmdBars_Execute(control->Id(), control->Caption());
            });
        }
        CommandBar* bar = CmdBars->AddPopupBar(QStringLiteral("Popup"));
        for (const PopupEntry& e : entries) {
            CommandBarControl* control = bar->Add(CmdType::Button, e.id, e.caption);
            control->SetBeginGroup(e.group);
            control->SetEnabled(e.enabled);
        }
        CmdBars->ShowPopup(bar, QCursor::pos());
    });
}

// Meant to run once per window: Qt does not merge repeated lambda connections, so a second call
// would open each menu twice.
void dlgOrder::connectPopupMenus() {
    for (GridView* grid : {grdPage, grdDetail, grdLeft}) {
        if (!grid) continue;
        connect(grid, &GridView::BeforeMouseDown, this,
                [this, grid](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint&, bool&) {
                    if (button != Qt::RightButton || CommandRunning()) return;
                    // Worked out at the click, not at connection time, so a changed voucher or
                    // grid type gets its own menu.
                    const long kind = PopupKindOf(grid);
                    if (kind >= 0) ShowPopupMenu(kind);
                });
    }
    // The review opinions: the related bar's "评审" adds one, a double click on the side grid edits it.
    if (QAction* auth = Button(QStringLiteral("RelOper"), QStringLiteral("Auth")))
        connect(auth, &QAction::triggered, this, [this] {
            if (!CommandRunning()) ProcAuth(2);
        });
    if (grdDetail)
        connect(grdDetail->grid(), &GridModel::DblClick, this, [this] {
            if (!CommandRunning()) ProcAuth(3);
        });
}
