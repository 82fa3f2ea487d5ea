// The voucher window's line grid under keys and mouse: Insert and Down add lines, the price and goods-code
// cells carry a button, the consumption toolbar follows the current line; the line option boxes, the
// sign-bill panel and the smaller handlers of the line side.
#include "app/AppGlobals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "goods/mdlMtl_Find.h"
#include "goods/mdlMtl_Stock.h"
#include "grid/dlgInput.h"
#include "grid/GridSeams.h"
#include "grid/mdlGridEx.h"
#include "hotel/clsHotel.h"
#include "input/ControlItem.h"
#include "input/FieldOwner.h"
#include "input/InputWidgets.h"
#include "input/SizerPanel.h"
#include "input/mdlControl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/NotBuilt.h"
#include "platform/ui/grid/CellButton.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/clsOrder.h"
#include "services/mdlJxc_ColorSize.h"
#include "services/mdlSystem.h"
#include "settings/mdlReg.h"
#include "trees/dlgPrice.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"
#include "vouchers/OrderLineCmds.h"
#include "vouchers/dlgOrder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>

namespace {

// The line grid's key presses reach the window before the grid moves.
class LineKeyFilter : public QObject {
public:
    // The window is both the QObject parent and the pointer kept here, so the filter is deleted
    // together with the window it calls into.
    LineKeyFilter(dlgOrder* w, QObject* parent) : QObject(parent), w_(w) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && watched == w_->grdPage) {
            auto* e = static_cast<QKeyEvent*>(event);
            // Runs in its own ResumeNext, so an error in the delete handling does not keep the key
            // from grdPage_KeyDownEx below.
            ResumeNext([&] { GridKeyDelete(w_->grdPage, VbKeyCode(e), VbShift(e)); });
            // Called before the grid acts on the key, so the handler still sees the row the user
            // was on when pressing it. Its test for the last row depends on that.
            w_->grdPage_KeyDownEx(w_->grdPage->grid(), VbKeyCode(e), VbShift(e));
        } else if (event->type() == QEvent::KeyRelease && watched == w_->grdPage) {
            // Enter moves through the entry columns as the grid setting says.
            auto* e = static_cast<QKeyEvent*>(event);
            // Acts on release, and auto-repeat releases are skipped, so holding Enter down moves
            // the entry cell once and not in a run.
            if (VbKeyCode(e) == 13 && !e->isAutoRepeat()) ResumeNext([&] { GridKeyEnter(w_->grdPage->grid(), KeyEnter); });
        }
        // The base filter returns false, so the grid still gets each key after the handlers above.
        // Returning true here would stop its own cursor movement.
        return QObject::eventFilter(watched, event);
    }

private:
    dlgOrder* w_;
};

} // namespace

// Wires the line side once. A second call would install another key filter and double the
// connections, so one Insert would add two lines. The grids, frameQD, cmbFile, cmdBrow and dtpDate
// are used without a null test and must exist before this runs.
void dlgOrder::connectLineCommands() {
    grdPage->installEventFilter(new LineKeyFilter(this, this));
    connect(grdPage, &GridView::BeforeMouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint& pos, bool&) {
                if (button != Qt::LeftButton) return;
                int row = -1, col = -1;
                grdPage->HitTest(pos, &row, &col);
                if (row < 0 || col < 0) return;
                const QRect cell = grdPage->CellRect(row, col);
                // The button sits at the right edge of the cell, so a press counts as on it when
                // its distance from that edge is at most the picture's width. With a cell from
                // 100, 80 wide, and a 16 wide picture, x = 164 gives 16 and hits, while x = 163
                // gives 17 and is beside it.
                grdPage_PressCell(row, col, cell.left() + cell.width() - pos.x() <= imgBtnDn->width());
            });
    connect(grdPage->grid(), &GridModel::AfterRowColChange, this,
            [this](int r0, int c0, int r1, int c1) { grdPage_AfterRowColChange(r0, c0, r1, c1); });
    connect(grdPage->grid(), &GridModel::CellButtonClick, this, [this](int r, int c) { grdPage_CellButtonClick(r, c); });
    // A footer keeps the widths of its grid's columns.
    for (auto [grid, footer] : {std::pair{grdPage, grdSum}, std::pair{grdDetail, grdDetailSum}})
        connect(grid, &GridView::AfterUserResize, this, [grid, footer](int, int col) {
            // Column 0 is not copied, and a column the footer does not have is skipped, since the
            // two grids need not have the same number of columns.
            if (col > 0 && col < footer->grid()->Cols()) footer->grid()->SetColWidth(col, grid->grid()->ColWidth(col));
        });
    // The line toolbar: goods vouchers and hotel bills add and delete goods lines, the rest fee lines.
    auto prop = [this](const char* key, auto&& fn) {
        // A toolbar without the named button is skipped, so the same wiring works for windows
        // whose bar lacks some of them.
        if (QAction* a = Button(QStringLiteral("Prop"), QString::fromLatin1(key))) connect(a, &QAction::triggered, this, fn);
    };
    // The argument picks the action in both procedures: 2 adds a line and 4 deletes one. The
    // voucher type is read at the moment of the click, so a later change of mlngOrderType is
    // followed.
    prop("Add", [this] { OrderAddsGoodsLine(mlngOrderType) ? ProcAddDelMtl(2) : ProcAddDelFee(2); });
    prop("Delete", [this] { OrderAddsGoodsLine(mlngOrderType) ? ProcAddDelMtl(4) : ProcAddDelFee(4); });
    prop("AddLike", [this] { ProcTDMtl(); });
    connect(chkFZUnit, &QCheckBox::clicked, this, [this] { chkFZUnit_Click(); });
    connect(chkBarCodeMode, &QCheckBox::clicked, this, [this] { chkBarCodeMode_Click(); });
    connect(chkShowFZInPut, &QCheckBox::clicked, this, [this] { chkShowFZInPut_Click(); });
    for (int i = 0; i < 6; ++i) {
        // The boxes and the panel's edit fields below are looked up by object name and stay null
        // when the window has none, so code that uses them has to test the pointer.
        chkFkType[i] = findChild<QCheckBox*>(QStringLiteral("chkFkType") + QString::number(i));
        // A program change runs the box's handling as a click does, so the boxes cascade.
        if (chkFkType[i]) connect(chkFkType[i], &QCheckBox::toggled, this, [this, i] { chkFkType_Click(i); });
    }
    txtUser = findChild<QLineEdit*>(QStringLiteral("txtUser"));
    txtPwd = findChild<QLineEdit*>(QStringLiteral("txtPwd"));
    txtQDMoney = findChild<QLineEdit*>(QStringLiteral("txtQDMoney"));
    txtGZMoney = findChild<QLineEdit*>(QStringLiteral("txtGZMoney"));
    FrameGZ = findChild<QFrame*>(QStringLiteral("FrameGZ"));
    if (auto* ok = frameQD->findChild<QPushButton*>(QStringLiteral("cmdOK"))) connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    if (auto* ex = frameQD->findChild<QPushButton*>(QStringLiteral("cmdExit"))) connect(ex, &QPushButton::clicked, frameQD, &QWidget::hide);
    connect(cmbFile, qOverload<int>(&QComboBox::activated), this, [this] { cmbFile_Click(); });
    connect(cmdBrow, &QPushButton::clicked, this, [this] { cmdBrow_Click(); });
    connect(dtpDate, &QDateEdit::dateChanged, this, [this] { dtpDate_Change(); });
    connectCellEditors();
    connectLeftList();
}

// ---- keys ----

void dlgOrder::grdPage_KeyDownEx(GridModel* grid, int keyCode, int) {
    try {
        if (!grid) return;
        // Goods lines for goods vouchers and hotel bills, as the toolbar adds them; fee lines for the rest.
        auto add = [&] { OrderAddsGoodsLine(mlngOrderType) ? ProcAddDelMtl(2) : ProcAddDelFee(2); };
        // 45 is Insert and 40 is Down. Down adds a line only from the last row and only when
        // KeyDownAppend is 1: with 6 rows and the current row 5, 6 == 5 + 1 holds, while from row
        // 4 the key just moves.
        if (keyCode == 45) add();
        else if (keyCode == 40 && grid->Rows() == grid->Row() + 1 && KeyDownAppend == 1) add();
    } catch (const VbError& e) {
        // The error is logged and cleared here, so it does not travel out through the event filter
        // into Qt's event handling.
        WriteErrLog(WhoOf(grdPage), QStringLiteral("grdPage_KeyDownEx"), QString(), e.Description);
        Err::Clear();
    }
}

// ---- cell buttons ----

void dlgOrder::grdPage_PressCell(int row, int col, bool onButton) {
    GridModel* g = grdPage->grid();
    // Header rows carry no goods line, so a press there ends before any row object is made.
    if (row < g->FixedRows()) return;
    const QString key = lineKey(*g, col);
    auto lineOf = [&] {
        // A row may show text without having a goods object yet. One is then filled from the cells
        // and attached to the row, so the branches below can rely on a non-null line and later
        // GetRowMtl calls get the same object.
        std::shared_ptr<clsMtl> m = GetRowMtl(*g, row);
        if (!m) {
            m = std::make_shared<clsMtl>();
            UpdateGridRowToMtl(g, row, *m);
            SetRowMtl(*g, row, m);
        }
        return m;
    };
    // The raised button stays in the cell after a press beside it, so the user sees where to press.
    auto raised = [&] { SetCellButtonPicture(g, row, col, imgBtnUp->pixmap()); };
    auto pressedThenGone = [&] {
        SetCellButtonPicture(g, row, col, imgBtnDn->pixmap());
        SetCellButtonPicture(g, row, col, QPixmap());
    };
    TrapVoid(WhoOf(this), "grdPage_BeforeMouseDown", [&] {
        // Color and Amount cells leave before the button position is touched, so whatever
        // mlngBtnRow and mlngBtnCol held stays as it was.
        if (key == QLatin1String("Color") || key == QLatin1String("Amount")) return;
        // Remembers the cell whose button is in play. Only a press that runs to the end sets both
        // back to -1; the early returns below, such as a press beside the button, leave them on
        // this cell.
        mlngBtnRow = row;
        mlngBtnCol = col;
        if (key == QLatin1String("Price") || key == QLatin1String("CJPrice")) {
            std::shared_ptr<clsMtl> m = lineOf();
            // The price of a saved line cannot be changed from here: no button is drawn and the
            // price box does not open.
            if (m->IsSaved) return;
            raised();
            if (!onButton) return;
            dlgPrice box(this);
            box.Init(*m);
            dlgPrice::RunModal()(&box);
            // A confirmed box hands back its own goods object, which replaces the row's. The
            // replacement must be attached first, because UpdateTailGridByRow is given only the
            // row number.
            if (box.mRet == 1 && box.mcMtl) {
                SetRowMtl(*g, row, box.mcMtl);
                UpdateTailGridByRow(g, row);
            }
            // Runs after a cancelled box as well, so the voucher's prices are recalculated
            // whichever way the box was closed.
            CalcOrderMtlPrice();
            pressedThenGone();
        } else if (key == QLatin1String("CLCode")) {
            // A goods-code press with no voucher yet goes through ProcOrder first. The code below
            // still tests mcOrder, so it does not count on that call having produced one.
            if (!mcOrder) ProcOrder(2, false);
            std::shared_ptr<clsMtl> m = lineOf();
            // A saved line skips the button and the editor, but still reaches the end, where the
            // cell picture is cleared.
            if (!m->IsSaved) {
                raised();
                if (!onButton) return;
            }
            // The goods popup is for unsaved lines of goods vouchers and hotel bills, except types
            // 2001 to 2100: type 2000 passes this part of the test, 2001 and 2100 do not, and 2101
            // passes again.
            if (!m->IsSaved && OrderAddsGoodsLine(mlngOrderType) && !(mlngOrderType > 2000 && mlngOrderType <= 2100)) {
                // The popup editor is given the grid and a column key but no row, so the pressed
                // row has to be made current before it opens.
                g->SetRow(row);
                QString text;
                if (ShowPopEditor(g, g->ColKey(col), QStringLiteral("请选择商品"), text, 2)) {
                    // An accepted popup has three outcomes: empty text replaces the line with a
                    // blank one, the word Find goes to the goods search, and anything else is
                    // taken as a goods code. When ShowPopEditor returns false the line is left
                    // alone.
                    if (text.isEmpty()) {
                        UpdateMtlToGrid(g, std::make_shared<clsMtl>(), row, true);
                    } else if (text == QLatin1String("Find")) {
                        ProcFindMtl();
                    } else {
                        std::shared_ptr<clsMtl> picked =
                            GetMtlFromDBByCode(text, mlngBusinessType, mcOrder ? mcOrder->Customer : QString(), QStringLiteral("Code"));
                        // On hotel lines a missing voucher or an Agio of 0 counts as 1, so an
                        // unset rate does not reach the line as zero: 0.8 stays 0.8, and 0 becomes
                        // 1. Other vouchers take their values from the header.
                        if (mbHotel) picked->SetAgio(mcOrder && mcOrder->Agio != 0 ? mcOrder->Agio : 1);
                        else HeaderToNewLine(*picked);
                        picked->SetAmount(1);
                        UpdateMtlToGrid(g, picked, row, true);
                    }
                    g->SetIsSelected(row, true);
                    // The line is fetched again because the branches above may have put a new
                    // object on the row. Line first, then the voucher's prices, then the footer,
                    // so that the footer sums rows that are already up to date.
                    if (std::shared_ptr<clsMtl> line = GetRowMtl(*g, row)) CountLineBook(g, *line, row);
                    CalcOrderMtlPrice();
                    GridSumToFooter(g, grdSum->grid());
                }
            }
            pressedThenGone();
        } else {
            pressedThenGone();
        }
        // The pressed picture is taken out of the cell again.
        mlngBtnRow = mlngBtnCol = -1;
    });
}

void dlgOrder::grdPage_AfterRowColChange(int oldRow, int oldCol, int newRow, int newCol) {
    GridModel* g = grdPage->grid();
    // A move that stays in the same cell, and a new row in the header or past the end, is ignored,
    // so GetRowMtl below is asked only about existing data rows.
    if ((oldRow == newRow && oldCol == newCol) || newRow >= g->Rows() || newRow < g->FixedRows()) return;
    if (mlngMsgID != 1164) return;
    ResumeNext([&] {
        std::shared_ptr<clsMtl> m = GetRowMtl(*g, newRow);
        // A row without a goods object leaves both buttons as the previous row set them.
        if (!m) return;
        // The consumption buttons stand on the related bar here; the line bar is hidden.
        if (QAction* a = Button(QStringLiteral("RelOper"), QStringLiteral("AddLike"))) a->setEnabled(m->Amount() > 0 && m->IsSaved);
        // The two buttons follow opposite states. A saved line with amount 2 enables AddLike and
        // disables Delete, an unsaved one does the reverse, and a saved line with amount 0
        // disables both.
        if (QAction* a = Button(QStringLiteral("RelOper"), QStringLiteral("Delete"))) a->setEnabled(!m->IsSaved);
    });
}

// Fills a subject or memo cell from a category chooser. The chooser comes from a replaceable
// factory, so both an unset factory and a null result are handled before use. Cancelling leaves
// the row unchanged.
void dlgOrder::grdPage_CellButtonClick(int row, int col) {
    if (mstrTable.isEmpty()) return;
    GridModel* g = grdPage->grid();
    TrapVoid(WhoOf(this), "grdPage_ValidateEdit", [&] {
        const QString key = g->ColKey(col).toLower();
        // The column key was lowered above, so these names must stay in lower case to match.
        if (key != QLatin1String("subcode") && key != QLatin1String("subname") && key != QLatin1String("certmemo")) return;
        if (!FieldPickers().NewCategoryChooser) {
            ShowNotBuilt(QStringLiteral("类别设置"));
            return;
        }
        std::unique_ptr<ICategoryChooser> box = FieldPickers().NewCategoryChooser();
        if (!box) return;
        const bool subject = key != QLatin1String("certmemo");
        box->Init(subject ? QStringLiteral("191K") : QStringLiteral("193K"), gDbData.get(),
                  subject ? QStringLiteral("CW_SubjectNew") : QStringLiteral("Pub_TypeDetail"), false);
        if (subject) box->SetGridShowTree(1);
        box->SetParentInfo(this, nullptr);
        if (box->ShowModal() != 1) return;
        if (subject) {
            QString node;
            if (!box->SelectedNode(node)) return;
            const int bar = node.indexOf(u'|');
            // Raised before either cell is written, so a node without a bar cannot leave a code
            // with the wrong name beside it. A node 1001|Cash has its bar at 4, giving 1001 as the
            // code and Cash as the name; a second bar would stay in the name.
            if (bar < 0) Err::Raise(5, QStringLiteral("no | in ") + node);
            g->SetTextMatrix(row, g->ColIndex(QStringLiteral("SubCode")), node.left(bar));
            g->SetTextMatrix(row, g->ColIndex(QStringLiteral("SubName")), node.mid(bar + 1));
        } else {
            g->SetTextMatrix(row, g->ColIndex(QStringLiteral("CertMemo")), box->GridValue(QStringLiteral("Name")).toString());
        }
    });
}

// Lets the user pick from the goods' colour group and writes Color and ColorID into mtl only when
// the box is confirmed. The grid is not touched here, so showing the new colour is up to the
// caller.
void dlgOrder::ChooseLineColor(clsMtl& mtl) {
    dlgInput* box = dlgInput::Default();
    box->Init(7, QStringLiteral("请为商品[") + mtl.Code + u' ' + mtl.Name + QStringLiteral("] 选定颜色"));
    box->lstBox->clear();
    int chosen = 0;
    // Groups are stored under K plus the number, so group 3 is looked up as K3. An unknown group
    // leaves the list empty, and confirming then changes nothing because there is no current item.
    if (const CalcParmDict* group = FZColorDic.Group(QStringLiteral("K") + QString::number(mtl.ColorGroupID)))
        for (const clsCalcParm& e : *group) {
            auto* item = new QListWidgetItem(e.Name, box->lstBox);
            item->setData(Qt::UserRole, e.Key);
            // The item is already in the list once it is constructed with the list as its parent,
            // so its index is count - 1: the third entry gives 3 - 1 = 2. Without a match the
            // first entry is preselected.
            if (e.Key == QString::number(mtl.ColorID)) chosen = box->lstBox->count() - 1;
        }
    if (box->lstBox->count() > 0) box->lstBox->setCurrentRow(chosen);
    GridSeams::RunModal(box);
    if (box->mRet == 1 && box->lstBox->currentItem()) {
        mtl.Color = box->lstBox->currentItem()->text();
        mtl.ColorID = long(Val(box->lstBox->currentItem()->data(Qt::UserRole).toString()));
    }
    // The box is the shared default dialog, so its result and list must be read before it is
    // unloaded.
    dlgInput::Unload();
}

// ---- option boxes ----

void dlgOrder::chkFZUnit_Click() {
    const long v = chkFZUnit->isChecked() ? 1 : 0;
    // Setting the box to the value already in force does no registry, database or layout work.
    if (v == UseFZUnit) return;
    UseFZUnit = v;
    ResumeNext([&] { SaveRegSetting(QStringLiteral("UseFZUnit"), qlonglong(v)); });
    ResumeNext([&] {
        // IsHidden is the reverse of the box: checked writes 0 and shows the auxiliary unit
        // columns, unchecked writes 1. The update has to come before ReloadGridDisp, and
        // HideCountColumns follows the reload so that it works on the new layout. Each step has
        // its own ResumeNext, so one failing does not stop the next.
        if (gDbSys)
            gDbSys->ExecSQL(QStringLiteral("Update GridDisp Set IsHidden=") + (v == 1 ? u'0' : u'1') +
                            QStringLiteral(" Where [Key] ='FZUnit' Or [Key]='UAmount1' Or [Key]='UAmount2' Or [Key]= "
                                           "'UPrice1' Or [Key]='UPrice2' Or [Key]='UBAmount'"));
    });
    ResumeNext([&] { ReloadGridDisp(grdPage->grid(), mlngGridTypeC); });
    HideCountColumns();
}

void dlgOrder::chkBarCodeMode_Click() {
    mlngBarCodeMode = chkBarCodeMode->isChecked() ? 1 : 0;
    // Turned on over a stored voucher whose codes are not shown yet: they are, so a save keeps them.
    GridModel* d = grdDetail->grid();
    // A detail grid with only its fixed rows holds no codes. One that already has rows is not
    // loaded again, so codes scanned into it stay.
    if (mlngBarCodeMode == 1 && mcOrder && mcOrder->ID != 0 && d->Rows() == d->FixedRows()) LoadOrderDetail(*mcOrder);
    // The anti-counterfeit codes' grid: its stored size back while codes are scanned with auxiliary input.
    ResumeNext([&] {
        SplitterPanel panel(elcGrid);
        if (mlngBarCodeMode == 1 && mlngShowTMInput == 1) {
            long state = 0;
            // The size is kept per window id, under a name built from dlgOrder, elcGrid and
            // mlngID, so different voucher windows do not share it.
            RegLoadSaveElasticPos(QStringLiteral("dlgOrder") + QStringLiteral("elcGrid") + QString::number(mlngID), panel, 4, 1, state);
        } else {
            panel.SetPanelSize(4, 1, 1);
        }
    });
}

void dlgOrder::chkShowFZInPut_Click() {
    mlngShowTMInput = chkShowFZInPut->isChecked() ? 1 : 0;
    // The auxiliary input row above the lines.
    ResumeNext([&] {
        Frame1->setVisible(mlngShowTMInput == 1);
        // Only the frame of the current input mode is switched: mode 1 uses frame 1, and every
        // other mode uses frame 0.
        frameInput[mlngInputMode == 1 ? 1 : 0]->setVisible(mlngShowTMInput == 1);
    });
}

// Applies one payment box to the hotel bill, then refreshes the shown amounts. Changing another
// box from here fires its toggled signal at once, so this method runs again for that box and
// finishes before the next line of the outer call. Values that must last are therefore written
// after those changes.
void dlgOrder::chkFkType_Click(int index) {
    if (!mcHotel) return;
    clsHotel& h = *mcHotel;
    auto set = [&](int i, bool on) {
        if (chkFkType[i] && chkFkType[i]->isChecked() != on) chkFkType[i]->setChecked(on);
    };
    const bool on = chkFkType[index] && chkFkType[index]->isChecked();
    ResumeNext([&] {
        switch (index) {
        case 0:
            if (on) {
                // Checking the box only opens the panel. The signed amount reaches the bill later,
                // when cmdOK_Click accepts the user and password.
                frameQD->show();
                frameQD->raise();
                set(2, false);
                set(3, false);
                // Stays after the two boxes are cleared: clearing them can switch off box 4, whose
                // own run puts SSMoney into this field.
                h.BKZFMoney = 0;
            } else {
                frameQD->hide();
                h.JSState.clear();
            }
            break;
        case 1:
            if (on) {
                h.JSState = QStringLiteral("挂账");
                h.BKZFMoney = 0;
                // Shows what is left after the other payments: a total of 500 less 100, 50, 0 and
                // 50 gives 300.
                if (txtGZMoney) txtGZMoney->setText(CStr(QVariant(h.TotalPrice - h.YJMoney - h.QDMoney - h.DJQMoney - h.mPaidBefore)));
                if (FrameGZ) FrameGZ->show();
                set(2, false);
                set(3, false);
            } else {
                set(4, false);
                h.JSState.clear();
                if (txtGZMoney) txtGZMoney->setText(QStringLiteral("0"));
                if (FrameGZ) FrameGZ->hide();
            }
            h.BKZFMoney = h.SSMoney();
            break;
        case 2:
        case 3:
            if (on) {
                set(1, false);
                set(index == 2 ? 3 : 2, false);
                set(4, true);
                // Written after the box changes above, because unchecking box 1, 2 or 3 clears
                // JSState in its nested run.
                h.JSState = index == 2 ? QStringLiteral("免费") : QStringLiteral("退单");
                if (index == 2) h.SKMode = QStringLiteral("免费");
                // Comes last for the same reason: checking box 4 has just set this amount to
                // SSMoney.
                h.BKZFMoney = 0;
            } else {
                set(4, false);
                h.JSState.clear();
            }
            break;
        case 4:
            h.mbTYJ = on ? 1 : 0;
            h.BKZFMoney = h.SSMoney();
            break;
        case 5: h.InvoiceFlag = on ? QStringLiteral("是") : QStringLiteral("否"); break;
        default: break;
        }
    });
    ResumeNext([&] {
        // Box 4 is open to the user only while a settlement state is set. A disabled box can still
        // be changed by the code above, so the cascade is not affected.
        if (chkFkType[4]) chkFkType[4]->setEnabled(!h.JSState.isEmpty());
    });
    ResumeNext([&] {
        if (!mCtrlItems) return;
        QStringList keep;
        for (int i = 1; i <= 4; ++i) {
            ControlItem* item = mCtrlItems->GetItem(QStringLiteral("Custom") + QString::number(i));
            // A missing control still adds an empty text, which keeps the positions aligned:
            // without Custom2, the text of Custom3 is still at keep[2]. The texts are read before
            // SerialControls and put back after it, so the refresh does not lose them.
            keep << (item ? item->Text() : QString());
        }
        h.SerialControls(true, mCtrlItems.get());
        for (int i = 1; i <= 4; ++i)
            if (ControlItem* item = mCtrlItems->GetItem(QStringLiteral("Custom") + QString::number(i))) item->SetText(keep[i - 1]);
    });
    ResumeNext([&] {
        if (!mCtrlItems) return;
        // Nested runs write these amounts too, but the outermost call writes them last, so the
        // fields end with the final state of the bill.
        if (ControlItem* item = mCtrlItems->GetItem(QStringLiteral("SSMoney"))) item->SetText(CStr(QVariant(h.SSMoney())));
        if (ControlItem* item = mCtrlItems->GetItem(QStringLiteral("BKZFMoney"))) item->SetText(CStr(QVariant(h.BKZFMoney)));
        if (ControlItem* item = mCtrlItems->GetItem(QStringLiteral("ZLMoney"))) item->SetText(CStr(QVariant(h.GetZLMoney())));
    });
}

// ---- sign-bill panel and the smaller handlers ----

void dlgOrder::cmdOK_Click() {
    if (!mcHotel) return;
    // The signer must be a known user with the right password; a failed check changes nothing.
    const QString user = txtUser ? txtUser->text() : QString();
    const QString pwd = txtPwd ? txtPwd->text() : QString();
    bool ok = false;
    // An empty user box means the user who is logged in. If the check raises an error, ok stays
    // false and the panel remains open with the bill unchanged.
    ResumeNext([&] { ok = CheckUserPwd(user.isEmpty() ? UserName : user, pwd, 0, 0); });
    if (!ok) return;
    frameQD->hide();
    // An empty or missing amount box gives 0. The amount is stored before SSMoney and GetZLMoney
    // are called below, so both are asked about the updated bill.
    mcHotel->QDMoney = Val(txtQDMoney ? txtQDMoney->text() : QString());
    ResumeNext([&] {
        if (!mCtrlItems) return;
        if (ControlItem* item = mCtrlItems->GetItem(QStringLiteral("SSMoney"))) item->SetText(CStr(QVariant(mcHotel->SSMoney())));
        if (ControlItem* item = mCtrlItems->GetItem(QStringLiteral("ZLMoney"))) item->SetText(CStr(QVariant(mcHotel->GetZLMoney())));
    });
}

void dlgOrder::cmbFile_Click() {
    ResumeNext([&] {
        // The choice is stored per voucher type, and as a position in the list, not a file name,
        // so reordering the list changes what a stored value points to.
        SaveRegSetting(QStringLiteral("dlgOrder") + QStringLiteral("cmbFile") + QString::number(mlngOrderType),
                       qlonglong(cmbFile->currentIndex()));
    });
    // Outside the ResumeNext block, so the chosen file takes effect even when saving the setting
    // fails.
    mstrRptFileName = cmbFile->currentText();
}

void dlgOrder::cmdBrow_Click() {
    // The goods chooser is handed only the window, so the target field and the browse mark have to
    // be set before it opens.
    mstrSelField = QStringLiteral("clcode");
    mlngBrowMark = 1;
    ResumeNext([&] {
        if (FieldPickers().ShowGoodsForField) FieldPickers().ShowGoodsForField(this);
        else ShowNotBuilt(QStringLiteral("商品目录"));
    });
}

void dlgOrder::dtpDate_Change() {
    // Only a new voucher in a fully loaded window is renumbered. One with an ID keeps its code,
    // and date changes made while the window is still loading are ignored.
    if (!mcOrder || mcOrder->ID != 0 || !mbLoaded) return;
    ResumeNext([&] {
        QString date = dtpDate->date().toString(QStringLiteral("yyyy-MM-dd"));
        mcOrder->BillDate = date;
        // The old code is released before a new one is requested for the changed date. Swapping
        // the two steps would request a number while the old one is still held.
        ReleaseOrderCode(mlngOrderType, mcOrder->Code);
        mcOrder->Code = GetOrderCode(mlngOrderType, mstrPreCode, mstrFormat, date);
        txtCode->setText(mcOrder->Code);
    });
}
