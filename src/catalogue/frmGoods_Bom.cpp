// The goods window as a picker handing goods to its calling window, and as the editor of a goods item's
// bill of materials: component lines, their save, the audit and the picture panel beside the tabs.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QToolBar>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "catalogue/frmGoods.h"
#include "goods/GoodsBom.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "goods/mdlMtl_Bom.h"
#include "goods/mdlMtl_Find.h"
#include "grid/mdlGridEx.h"
#include "io/mdlIO.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/CellButton.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "records/mdlDraw.h"
#include "services/WriteRights.h"
#include "services/mdlSystem.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"

namespace {

// Year first, each part zero-padded and hours counted 00 to 23, so that two stored texts compare
// in time order.
QString nowText() { return Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

} // namespace

// Wires the bill grid, property grid 2. The two button pictures are made before the press handler
// is connected, because that handler takes the button's width from imgBtnDn.
void frmGoods::connectBom() {
    imgBtnUp = NewCellButtonPicture(this, "imgBtnUp", false, QStringLiteral("▾"));
    imgBtnDn = NewCellButtonPicture(this, "imgBtnDn", true, QStringLiteral("▾"));
    GridModel* g = grdProp[2]->grid();
    // The property grids share one validation handler, so the tab number 2 is supplied here.
    // cancel is passed by reference, which carries a refusal back to the grid.
    connect(g, &GridModel::ValidateEdit, this, [this](int row, int col, bool& cancel) { grdProp_ValidateEdit(2, row, col, cancel); });
    connect(grdProp[2], &GridView::BeforeMouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint& pos, bool&) {
                if (button != Qt::LeftButton) return;
                int row = -1, col = -1;
                // The start values of -1 and the test below drop a press that lands on no cell
                // before its rectangle is asked for.
                grdProp[2]->HitTest(pos, &row, &col);
                if (row < 0 || col < 0) return;
                // The button counts as the strip at the cell's right edge. With a picture 16 wide
                // and the edge at 200, a press at x 184 gives 16 and is on the button, while x 183
                // gives 17 and is not.
                Grid_BeforeMouseDown(row, col, grdProp[2]->CellRect(row, col).right() - pos.x() <= imgBtnDn->width());
            });
}

// ---- picking ----

void frmGoods::ProcInsertMtl() {
    TrapVoid(WhoOf(this), "ProcInsertMtl", [&] {
        if (!owner_) return;
        // The caller's object name decides the route: a window named frmGoods takes the picks as
        // component lines, any other caller through its InsertMtl.
        const bool toBom = parentForm_ && parentForm_->objectName() == QLatin1String("frmGoods");
        for (int row : grid()->SelectedRowList()) {
            if (row < grid()->FixedRows() || row >= grid()->Rows()) continue;
            // The owner gets a bare pointer to the row's record. When the owner is a goods window,
            // its AddBomLine makes a copy and does not keep the pointer.
            std::shared_ptr<clsMtl> m = rowMtl(row, true);
            if (toBom) owner_->InsertMtlBom(m.get());
            else owner_->InsertMtl(m.get(), false);
        }
        // The calling window's list is found by its object name and renumbered once, after the
        // last pick; a caller without such a grid is left alone.
        if (parentForm_)
            if (auto* lines = parentForm_->findChild<GridView*>(QStringLiteral("grdPage"))) GridRefreshRowNo(lines->grid());
    });
}

// Hands over just the first selected row, however many are selected, since one line is to be
// replaced.
void frmGoods::ProcReplaceMtl() {
    TrapVoid(WhoOf(this), "ProcReplaceMtl", [&] {
        const QList<int> sel = grid()->SelectedRowList();
        // The empty test must stand before first(), which may not be called on an empty list.
        if (!owner_ || sel.isEmpty() || sel.first() < grid()->FixedRows()) return;
        std::shared_ptr<clsMtl> m = rowMtl(sel.first(), true);
        owner_->ReplaceMtl(m.get());
    });
}

// The code is looked up in the goods table first, and a code already there ends the call with a
// message before a row is inserted. The addRow argument is not used.
void frmGoods::InsertMtl(clsMtl* mtl, bool) {
    TrapVoid(WhoOf(this), "InsertMtl", [&] {
        if (!mtl) return;
        clsDbAdo* db = WindowDb();
        // The code is bound as a parameter, so a quote in it stays part of the value. Without a
        // connection or a result the call ends silently.
        RecordsetPtr rs = db ? db->OpenRsParams(QStringLiteral("Select * From Pub_CJB Where Code =?"), {mtl->Code}) : nullptr;
        if (!rs) return;
        if (!rs->Eof()) {
            MsgBox(QStringLiteral("编码") + mtl->Code + QStringLiteral("已经存在，请重新输入!"));
            return;
        }
        // Group and name are filled in on a copy, which leaves the sender's record as it was.
        auto line = std::make_shared<clsMtl>(*mtl);
        if (const TreeView::Node* node = treeGroup ? treeGroup->SelectedItem() : nullptr) line->GroupName = node->text(0);
        if (line->GroupID == 0) line->GroupID = mCurGroupIndex;
        GridModel* g = grdPage->grid();
        const int row = int(GridInsertRow(g, true));
        AddEditMtl(*line);
        UpdateMtlToGrid(g, line, row, false);
    });
}

void frmGoods::InsertMtlBom(clsMtl* mtl) { AddBomLine(mtl); }

// Returns true only when UpdateMtlToGrid reports success. A null goods, a code already in the bill
// or the code of the parent goods leaves the loop of checks early with added still false.
bool frmGoods::AddBomLine(clsMtl* mtl) {
    bool added = false;
    TrapVoid(WhoOf(this), "InsertMtlBom", [&] {
        if (!mtl) return;
        GridModel* g = grdProp[2]->grid();
        const int cCode = g->ColIndex(QStringLiteral("Code"));
        if (cCode >= 0 && g->FindRow(mtl->Code, g->FixedRows(), cCode, false, true) >= 0) {
            MsgBox(QStringLiteral("编码【") + mtl->Code + QStringLiteral("】 已经存在！请重新选择!"), vbExclamation);
            return;
        }
        // A goods cannot be its own component, or its bill would contain itself.
        if (curMtl_ && curMtl_->Code == mtl->Code) {
            MsgBox(QStringLiteral("编码【") + mtl->Code + QStringLiteral("】 跟主编码相同，请重新选择!"), vbExclamation);
            return;
        }
        // The line is a copy: the picker's list keeps its own record.
        auto line = std::make_shared<clsMtl>(*mtl);
        // A new line starts with an amount of 1. IsSaved set to false is what lets
        // Grid_BeforeMouseDown offer the chooser on this line until SaveBOM marks it saved.
        line->SetAmount(1);
        line->IsSaved = false;
        const int row = int(GridInsertRow(g, true));
        added = UpdateMtlToGrid(g, line, row, true);
    });
    return added;
}

// Opens a second goods window as a picker without waiting for it. The picks arrive later through
// InsertMtlBom, so nothing is returned here; the current line, if there is one, is passed along as
// the starting goods.
void frmGoods::ProcSelectMtl(GridModel* bomGrid) {
    ResumeNext([&] {
        std::shared_ptr<clsMtl> m;
        if (bomGrid && bomGrid->Row() >= bomGrid->FixedRows() && bomGrid->Row() < bomGrid->Rows())
            m = RowMtlOrFromCells(bomGrid, bomGrid->Row());
        auto* picker = new frmGoods(MainWindow());
        // No pointer to the picker is kept, so it has to delete itself when closed.
        picker->setAttribute(Qt::WA_DeleteOnClose);
        picker->setWindowModality(Qt::NonModal);
        // This window is passed twice because ProcInsertMtl uses both: the parent's object name
        // selects the bill route, and the owner receives the goods. Init comes before Form_Load so
        // that the window loads as type 1, a picker.
        picker->Init(1, this, this, m);
        picker->Form_Load();
        picker->show();
    });
}

// Changes the grid and its row records, then renumbers the rows. A mode other than 2 or 4 does
// nothing but renumber.
void frmGoods::ProcAddDelMtl(GridModel* bomGrid, long mode) {
    if (!bomGrid) return;
    TrapVoid(WhoOf(this), "ProcAddDelMtl", [&] {
        if (mode == 2) {
            const int row = int(GridInsertRow(bomGrid, true));
            auto m = std::make_shared<clsMtl>();
            m->SetAmount(1);
            // The record and the Amount cell are set separately, so both must be given the same 1;
            // otherwise the line would show one amount and hold another.
            SetRowMtl(*bomGrid, row, m);
            const int cAmount = bomGrid->ColIndex(QStringLiteral("Amount"));
            if (cAmount > 0) bomGrid->SetTextMatrix(row, cAmount, QStringLiteral("1"));
        } else if (mode == 4) {
            GridDelSelRows(bomGrid);
        }
        GridRefreshRowNo(bomGrid);
    });
}

// Validates the grid, gathers a record for each line, stores them under the parent's code and only
// then marks them saved. False means the bill was refused or not stored.
bool frmGoods::SaveBOM(GridModel* bomGrid, clsMtl* parent) {
    if (!bomGrid || !parent) return false;
    if (!IsValidBOM(bomGrid, parent->Code)) return false;
    bool saved = false;
    TrapVoid(WhoOf(this), "SaveBOM", [&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Qt stacks override cursors, so each one set needs one restore. The destructor does it on
        // every way out of the block, the early return included.
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        clsDbAdo* db = WindowDb();
        // keep owns the records while lines holds bare pointers to them, so keep must live until
        // SaveBomLines returns. Growth of the vector moves the shared pointers but not the
        // records, and the addresses stay valid.
        std::vector<std::shared_ptr<clsMtl>> keep;
        std::vector<BomLine> lines;
        for (int row = bomGrid->FixedRows(); row < bomGrid->Rows(); ++row) {
            keep.push_back(RowMtlOrFromCells(bomGrid, row));
            lines.push_back({row, keep.back().get()});
        }
        QString err;
        // On failure the error is logged and the records keep their IsSaved state, so new lines
        // still count as new and can be saved again.
        if (!SaveBomLines(*db, parent->Code, lines, &err)) {
            WriteErrLog(WhoOf(this), QStringLiteral("SaveBOM"), QString(), err);
            return;
        }
        for (auto& m : keep) m->IsSaved = true;
        saved = true;
        // The first save names the bill's maker; later saves keep it.
        if (parent->BillMan.isEmpty()) {
            parent->BillMan = UserName;
            parent->BillDate = nowText();
            txtBillMan->setText(parent->BillMan);
            txtBillDate->setText(parent->BillDate);
            // The component lines are already stored at this point, so a failure to write the
            // maker into the goods row is logged and does not turn the result to false.
            if (!WriteGoodsRow(*db, *parent, &err)) WriteErrLog(WhoOf(this), QStringLiteral("SaveBOM"), QString(), err);
        }
    });
    return saved;
}

// Works directly on the current goods' record: checks, new audit fields, write to the database,
// and a rollback of those fields if the write fails.
void frmGoods::ProcAudit(long flag) {
    TrapVoid(WhoOf(this), "ProcAudit", [&] {
        if (refused(5)) return;
        if (!curMtl_) return;
        clsMtl& m = *curMtl_;
        if (flag == 1 && m.CheckFlag == 1) {
            MsgBox(QStringLiteral("已经审核不能再审核！"), vbExclamation);
            return;
        }
        // An ID of 0 means the goods has no stored row that could carry the audit.
        if (m.ID == 0) {
            MsgBox(QStringLiteral("还未选择单据！请选择单据！或先保存当前单据！"), vbExclamation);
            return;
        }
        // A full copy taken before the first change; the failure branch restores the three audit
        // fields from it.
        const clsMtl before = m;
        if (flag == 1) {
            m.AuthDate = nowText();
            m.AuthMan = UserName;
        } else {
            // With AuditSame at 1 only the user named in AuthMan may undo the audit. The test has
            // to come before the fields are cleared, since clearing removes the name it compares.
            if (AuditSame == 1 && UserName != m.AuthMan) {
                MsgBox(QStringLiteral("系统设置了单据审核和反审核必须是同一个人！该单据被[") + m.AuthMan +
                           QStringLiteral("]审核，请联系[") + m.AuthMan + QStringLiteral("反审]"),
                       vbInformation);
                return;
            }
            m.AuthDate.clear();
            m.AuthMan.clear();
        }
        m.CheckFlag = flag;
        QString err;
        if (WriteGoodsRow(*WindowDb(), m, &err)) {
            MsgBox(flag == 1 ? QStringLiteral("单据审核成功！") : QStringLiteral("单据反审核成功！"), vbInformation);
        } else {
            // The goods keeps the state its row still holds.
            m.CheckFlag = before.CheckFlag;
            m.AuthMan = before.AuthMan;
            m.AuthDate = before.AuthDate;
            WriteErrLog(WhoOf(this), QStringLiteral("ProcAudit"), QString(), err);
            MsgBox(QStringLiteral("无法完成此操作"), vbExclamation);
        }
        // Reached after success and after a rolled-back failure alike, so the tab shows what the
        // record now holds. The earlier refusals change nothing and need no refresh.
        showBomState();
    });
}

// Derives the whole tab state from curMtl_. Without a current goods the bill counts as not audited
// and the four fields are emptied.
void frmGoods::showBomState() {
    const bool audited = curMtl_ && curMtl_->CheckFlag != 0;
    // A disabled widget takes no mouse or keyboard input, which locks the lines of an audited bill
    // against editing in the grid.
    grdProp[2]->setEnabled(!audited);
    // The button names the next action while the label names the present state: an audited bill
    // shows 反审 on the button and 已审核 on the label.
    if (QAction* a = tbrProp->findChild<QAction*>(QStringLiteral("Audit"))) a->setText(audited ? QStringLiteral("反审") : QStringLiteral("审核"));
    lblFlag->setText(audited ? QStringLiteral("已审核") : QStringLiteral("未审核"));
    txtBillMan->setText(curMtl_ ? curMtl_->BillMan : QString());
    txtBillDate->setText(curMtl_ ? curMtl_->BillDate : QString());
    txtAuthMan->setText(curMtl_ ? curMtl_->AuthMan : QString());
    txtAuthDate->setText(curMtl_ ? curMtl_->AuthDate : QString());
}

// ---- toolbars and the picture list ----

void frmGoods::tbrProp_ButtonClick(const QString& key) {
    GridModel* bom = grdProp[2]->grid();
    const int tab = TabProp->currentIndex();
    // A tab index outside 0 to 2, such as the fourth tab or -1 for none, falls back to the stock
    // grid, so cur is never taken from beyond the array.
    GridModel* cur = grdProp[tab >= 0 && tab < 3 ? tab : 0]->grid();
    const bool audited = curMtl_ && curMtl_->CheckFlag == 1;
    ResumeNext([&] {
        if (key == QLatin1String("Add")) {
            if (audited) MsgBox(QStringLiteral("已经审核不能再增加"));
            else ProcAddDelMtl(bom, 2);
        } else if (key == QLatin1String("Delete")) {
            if (audited) MsgBox(QStringLiteral("已经审核不能再删除"));
            else ProcAddDelMtl(bom, 4);
        } else if (key == QLatin1String("Import")) {
            GridImportMtl(MainWindow(), bom, 154, QString(), -1);
        } else if (key == QLatin1String("Export") || key == QLatin1String("Excel")) {
            // A true answer stops the export before any output is made.
            if (CheckOutputPerm(RightsID())) return;
            ProcExport(this, cur, TabProp->tabText(tab));
        } else if (key == QLatin1String("Top") || key == QLatin1String("First")) {
            GridGotoPosEx(cur, QStringLiteral("first"));
        } else if (key == QLatin1String("Up")) {
            GridGotoPosEx(cur, QStringLiteral("pre"));
        } else if (key == QLatin1String("Down")) {
            GridGotoPosEx(cur, QStringLiteral("next"));
        } else if (key == QLatin1String("Bottom") || key == QLatin1String("Last")) {
            GridGotoPosEx(cur, QStringLiteral("bottom"));
        } else if (key == QLatin1String("Save")) {
            GridModel* list = grid();
            if (list->Row() < list->FixedRows() || list->Row() >= list->Rows()) {
                MsgBox(QStringLiteral("表格上方还未选择货品！"), vbExclamation);
                return;
            }
            // The goods is taken afresh from the list's current row, so the bill is stored under
            // the goods selected there, and a later Audit click works on the same one.
            curMtl_ = rowMtl(list->Row(), true);
            if (SaveBOM(bom, curMtl_.get())) MsgBox(QStringLiteral("已经成功保存！"), vbInformation);
        } else if (key == QLatin1String("Audit")) {
            // Turns the state round: a CheckFlag of 1 asks for 0, any other value asks for 1.
            // Rights and refusals are left to ProcAudit.
            if (curMtl_) ProcAudit(curMtl_->CheckFlag == 1 ? 0 : 1);
        } else if (key == QLatin1String("PrintPreview")) {
            ProcPrintPreview(0, 0);
        } else if (key == QLatin1String("printset") || key == QLatin1String("rptdesign")) {
            ProcPrintPreview(1, 0);
        }
    });
}

void frmGoods::tbrPropEx_ButtonClick(const QString& key) {
    // Lower-casing makes keys such as Add and add equal in the tests below.
    const QString k = key.toLower();
    clsDbAdo* db = WindowDb();
    const QString table = QStringLiteral("Pub_CJImg");
    ResumeNext([&] {
        // A goods' pictures are part of the goods: its change right, before the file dialog.
        const bool writes = k == QLatin1String("add") || k == QLatin1String("rename") || k == QLatin1String("delete");
        if (writes && refused(3)) return;
        // The new picture is tied through ObjID to propID_, the goods shown in the tabs.
        if (k == QLatin1String("add")) ListViewAddPic(lstProp, db, table, QStringLiteral("ContB"), QStringLiteral("ObjID"), propID_, 0);
        else if (k == QLatin1String("edit") || k == QLatin1String("find")) lstProp_DblClick();
        else if (k == QLatin1String("rename")) ListViewRenamePic(lstProp, db, table);
        else if (k == QLatin1String("delete")) ListViewDelPic(lstProp, db, table);
    });
}

void frmGoods::lstProp_DblClick() {
    ResumeNext([&] { ListViewOpenFile(lstProp, WindowDb(), QStringLiteral("Pub_CJImg")); });
}

// ---- the code cell's chooser ----

void frmGoods::Grid_BeforeMouseDown(int row, int col, bool onButton) {
    GridModel* g = grdProp[2]->grid();
    if (row < g->FixedRows() || row >= g->Rows()) return;
    // Only the code column has a chooser; a press in another column ends here and leaves the
    // pictures untouched.
    if (g->ColKey(col).compare(QLatin1String("Code"), Qt::CaseInsensitive) != 0) return;
    // Starts as false so that each early return in the block reaches the last line with the
    // picture due for removal. Only a press beside the button sets it to true.
    bool shown = false;
    TrapVoid(WhoOf(this), "Grid_BeforeMouseDown", [&] {
        std::shared_ptr<clsMtl> line = RowMtlOrFromCells(g, row);
        // The chooser is for new lines; a line already stored keeps its code.
        if (line->IsSaved) return;
        SetCellButtonPicture(g, row, col, imgBtnUp->pixmap());
        grdProp[2]->viewport()->update();
        // A press short of the button leaves the button shown for the next one.
        shown = !onButton;
        if (!onButton) return;
        // Makes the pressed line the current one, because ProcSelectMtl reads the grid's Row to
        // find the goods it passes to the picker.
        g->SetRow(row);
        QString text;
        // Four outcomes follow: false leaves the line as it is, an empty text blanks it, the word
        // Find opens the picker window, and anything else is taken as a goods code.
        if (!ShowPopEditor(g, QStringLiteral("Code"), QStringLiteral("请选择商品"), text, 2)) return;
        if (text.isEmpty()) {
            UpdateMtlToGrid(g, std::make_shared<clsMtl>(), row, true);
        } else if (text == QLatin1String("Find")) {
            ProcSelectMtl(g);
        } else {
            const QString code = text.trimmed();
            const int cCode = g->ColIndex(QStringLiteral("Code"));
            if (g->FindRow(code, g->FixedRows(), cCode, false, true) >= 0) {
                MsgBox(QStringLiteral("编码【") + code + QStringLiteral("】 已经存在！请重新选择!"), vbExclamation);
                return;
            }
            if (curMtl_ && curMtl_->Code == code) {
                MsgBox(QStringLiteral("编码【") + code + QStringLiteral("】 跟主编码相同，请重新选择!"), vbExclamation);
                return;
            }
            std::shared_ptr<clsMtl> picked = GetMtlFromDBByCode(code, 0, QString(), QStringLiteral("Code"));
            picked->SetAmount(1);
            UpdateMtlToGrid(g, picked, row, true);
        }
    });
    // An empty pixmap takes the button out of the cell again.
    if (!shown) SetCellButtonPicture(g, row, col, QPixmap());
}

// ---- edits of a BOM line (kept in the row's record until the bill is saved) ----

bool frmGoods::editBomCell(int row, int col) {
    GridModel* g = grdProp[2]->grid();
    const QString key = g->ColKey(col);
    std::shared_ptr<clsMtl> line = RowMtlOrFromCells(g, row);
    const QString text = g->EditText();
    if (key.compare(QLatin1String("Code"), Qt::CaseInsensitive) == 0) {
        const QString code = text.trimmed();
        const int cCode = g->ColIndex(QStringLiteral("Code"));
        // The edited row is skipped, so its own code can be entered again. Case is ignored: abc is
        // refused when another line holds ABC.
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (r != row && g->TextMatrix(r, cCode).compare(code, Qt::CaseInsensitive) == 0) {
                MsgBox(QStringLiteral("编码【") + code + QStringLiteral("】 已经存在！请重新输入!"), vbExclamation);
                return false;
            }
        if (curMtl_ && curMtl_->Code == code) {
            MsgBox(QStringLiteral("编码【") + code + QStringLiteral("】 跟主编码相同，请重新选择!"), vbExclamation);
            return false;
        }
        std::shared_ptr<clsMtl> found = GetMtlFromDBByCode(code, 0, QString(), QStringLiteral("Code"));
        // An unknown code gives an empty record, so the line is blanked and does not keep the
        // fields of its former goods.
        if (!found) found = std::make_shared<clsMtl>();
        found->SetAmount(1);
        UpdateMtlToGrid(g, found, row, true);
        // The editor takes over the code as the record spells it, so that the typed text does not
        // replace it when the edit ends.
        g->SetEditText(found->Code);
        return true;
    }
    const auto is = [&](const char* k) { return key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; };
    if (is("Amount")) line->SetAmount(Val(text));
    else if (is("BarCode")) line->BarCode = text;
    else if (is("CodeEx")) line->CodeEx = text;
    else if (is("CusText1")) line->CusText1 = text;
    else if (is("CusText2")) line->CusText2 = text;
    else if (is("CusText3")) line->CusText3 = text;
    else if (is("Remark")) line->Remark = text;
    // A column not named above leaves the record alone, and its edit is still accepted.
    return true;
}
