// The sub-record page of the entry window: its toolbar, bar-code box, context menu and pickers, over the
// widget-free SubRecordPage.
#include <QAction>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "assets/mdlRpt.h"
#include "browser/Browser.h"
#include "browser/dlgCustomer.h"
#include "entry/EntryHooks.h"
#include "entry/SubRecordPage.h"
#include "entry/dlgInputEx.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "goods/mdlMtl_Find.h"
#include "grid/dlgGridSet.h"
#include "io/mdlIO.h"
#include "input/ControlItem.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridView.h"
#include "records/mdlDoc.h"
#include "records/mdlDoc_Pickers.h"
#include "services/WriteRights.h"
#include "platform/ui/NotBuilt.h"
#include "goods/GoodsWindow.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"
#include "vouchers/dlgRelOrder.h"

namespace {

// Turns what the user does on the sub-record page into changes of its rows: a toolbar click, Enter
// in the bar-code box, a context-menu choice or an edit of a date cell. ConnectPropPage wires
// these to their handlers and makes the date picker, so it has to run before any of them. The
// handlers act on the page's grid themselves or through SubRecordPage, which reaches the window's
// fields only by way of PageHost. Toolbar and menu changes to the rows first ask SaveDenied. Date
// editing keeps its target cell in mlngDtRow and mlngDtCol, and mblnChanged tells the window that
// something is unsaved.
class PageHost : public SubRecordHost {
public:
    explicit PageHost(dlgInputEx& w) : w_(w) {}
    bool HasField(const QString& key) const override { return item(key) != nullptr; }
    QString FieldText(const QString& key) const override {
        ControlItem* i = item(key);
        return i ? i->Text() : QString();
    }
    void SetFieldText(const QString& key, const QString& text) override {
        if (ControlItem* i = item(key)) {
            // Handlers that look at mblnLoaded take this write as loading, not as the user's
            // change. The former value is put back rather than a plain true, because the call may
            // come while the window is still loading.
            const bool loaded = w_.mblnLoaded;
            w_.mblnLoaded = false;
            i->SetText(text);
            w_.mblnLoaded = loaded;
        }
    }
    QString Who() const override { return WhoOf(&w_); }
    long JYDone() const override { return w_.mlngJYDone; }

private:
    // Until the window has its controls, each key counts as absent: HasField answers false,
    // FieldText an empty text, and SetFieldText does nothing.
    ControlItem* item(const QString& key) const { return w_.mCtrlItems ? w_.mCtrlItems->GetItem(key) : nullptr; }
    dlgInputEx& w_;
};

// A scanned or typed code on a goods page: one more of a line with that bar code, else a new line of
// the goods found by bar code, then by code; false (the box keeps its text) when nothing is found.
bool insertMtlByCode(dlgInputEx& w, GridModel* grid, const QString& text) {
    const int barCol = grid ? grid->ColIndex(QStringLiteral("BarCode")) : -1;
    // Without a grid the column is -1, and the search for an existing line is skipped; the code
    // then goes straight to the goods lookup.
    if (barCol > 0) {
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
            std::shared_ptr<clsMtl> m = GetRowMtl(*grid, r);
            // The cell's text must equal the code exactly, and a row without a goods line is
            // passed over. The first match ends the search: a line with amount 3 becomes 4, and a
            // later line with the same code stays as it is.
            if (!m || grid->TextMatrix(r, barCol) != text) continue;
            m->SetAmount(m->Amount() + 1);
            UpdateMtlToGrid(grid, m, r, true);
            return true;
        }
    }
    std::shared_ptr<clsMtl> m = GetMtlByField(text, 2, QString(), QStringLiteral("BarCode"));
    m->SetAmount(1);
    // A lookup that found nothing is told by an empty Code. The second lookup replaces the whole
    // object, so its amount has to be set to 1 again.
    if (m->Code.isEmpty()) {
        m = GetMtlByField(text, 2, QString(), QStringLiteral("Code"));
        m->SetAmount(1);
    }
    if (m->Code.isEmpty()) return false;
    w.InsertMtl(m.get(), true);
    return true;
}

std::function<bool(dlgInputEx&, long, const QString&)>& pickerSeam() {
    // One function for the whole program, made at first use. While it is empty it tests as false,
    // and showListPicker opens the real lists.
    static std::function<bool(dlgInputEx&, long, const QString&)> seam;
    return seam;
}

// The object browser as a multiple-choice picker over list kind 6 (assets) or 7 (staff); the picks come
// back through the window's SetControlText.
void showListPicker(dlgInputEx& w, long kind, const QString& condition) {
    // A set function that answers true has done the picking; on false the browser opens as usual.
    if (pickerSeam() && pickerSeam()(w, kind, condition)) return;
    if (kind == 7) ShowEmpList(&w, 1);
    else ShowEquipList(&w, 1, w.mlngGridType, QString(), condition);
}

} // namespace

std::function<bool(dlgInputEx&, long, const QString&)>& EntryListPickerSeam() { return pickerSeam(); }

QString dlgInputEx::TemplatePath() const {
    // Backslashes are turned first so that QFileInfo finds the file name on each platform. Only
    // the last extension is dropped: "D:\rpt\card.v2.rpt" gives "card.v2", and the path ends in
    // "card.v2.tab".
    const QString base = QFileInfo(QString(mstrRptFileName).replace(u'\\', u'/')).completeBaseName();
    return DftPathRpt + u'/' + mstrParentPath + u'/' + base + QStringLiteral(".tab");
}

SubRecordHost* dlgInputEx::FieldHost() {
    // The host keeps a reference to this window and is owned by it, so it must not be used after
    // the window is gone.
    if (!mPageHost) mPageHost = std::make_unique<PageHost>(*this);
    return mPageHost.get();
}

SubRecordPage* dlgInputEx::Page() {
    if (!mPage) mPage = std::make_unique<SubRecordPage>(grdPage->grid(), FieldHost());
    // The page is made once, but its settings are copied from the window at each call. Go through
    // Page() rather than mPage, or a grid type or table changed since the last call is missed.
    SubRecordPage& p = *mPage;
    p.GridType = mlngGridType;
    p.GridTypeC = mlngGridTypeC;
    p.PropType = mlngPropType;
    p.TableSub = mstrTableSub;
    p.TableSubView = mstrTableSubView;
    p.RelField = mstrRelField.isEmpty() ? QStringLiteral("PID") : mstrRelField;
    p.TableRel = mstrTableRel;
    p.MainTable = mstrTableName;
    p.Db = mDbAdo;
    return mPage.get();
}

void dlgInputEx::ConnectPropPage() {
    for (QAction* a : propButtons_) {
        // Drops the action's earlier connections to this window, so that one click runs the
        // command once.
        a->disconnect(this);
        connect(a, &QAction::triggered, this, [this, a] { tbrProp_ButtonClick(a->objectName()); });
    }
    if (auto* box = qobject_cast<QLineEdit*>(txtBarCode))
        connect(box, &QLineEdit::returnPressed, this, [this] { txtBarCode_KeyPress(13); });
    grdPage->grid()->SetEditable(gedKbdMouse);
    grdPage->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdPage, &QWidget::customContextMenuRequested, this, [this] { ShowPopupMenu(0); });
    // Called for its effect: the page is made over the grid now, not at the first command.
    Page();
    // Date cells are edited in a date picker laid over the cell.
    dtPick = new QDateEdit(grdPage->viewport());
    dtPick->setObjectName(QStringLiteral("dtPick"));
    dtPick->setCalendarPopup(true);
    dtPick->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtPick->hide();
    dtPick->installEventFilter(this);
    connect(dtPick, &QDateEdit::dateChanged, this, [this] { dtPick_Change(); });
    connect(grdPage->grid(), &GridModel::StartEdit, this, [this](int row, int c) { grdPage_StartEdit(row, c); });
    connect(grdPage, &GridView::BeforeScroll, this, &dlgInputEx::grdPage_BeforeScroll);
    connect(grdPage, &GridView::BeforeUserResize, this, &dlgInputEx::grdPage_BeforeUserResize);
    // The rows are stored with the record: an edited cell is a change the closing asks about.
    connect(grdPage->grid(), &GridModel::AfterEdit, this, [this] {
        // Edits reported while the window is still loading are not the user's and must not raise
        // the question at closing.
        if (mblnLoaded) mblnChanged = true;
    });
    buildUserListButtons();
}

void dlgInputEx::tbrProp_ButtonClick(const QString& key) {
    mstrSelKey.clear();
    const QString k = key.toLower();
    if ((k == QLatin1String("add") || k == QLatin1String("sel") || k == QLatin1String("delete")) && SaveDenied()) return;
    try {
        if (k == QLatin1String("add")) {
            InsertMtl(nullptr, true);
        } else if (k == QLatin1String("addnew")) {
            ObjectAddEdit(2, 0, grdPage->grid(), mlngGridTypeC, mstrTableSub, QString(), nullptr, mstrTableGroup, 0);
        } else if (k == QLatin1String("sel")) {
            // The listed grid types have a picker of their own; the rest are told apart by
            // mlngPropType in the default branch, where a type other than 6 or 7 gets the relation
            // picker.
            switch (mlngGridType) {
            case 5003:
            case 5073:
            case 6003:
            case 6112: {
                // Goods picked in the catalogue go to this page's InsertMtl; the window stays modal.
                GoodsWindowCall call;
                call.Type = 1;
                call.Parent = this;
                call.Owner = this;
                call.Modal = true;
                // The current row is handed over only when it is a data row: with 1 fixed row and
                // 5 rows in all, that is rows 1 to 4.
                if (GridModel* g = grdPage->grid(); g->Row() >= g->FixedRows() && g->Row() < g->Rows())
                    call.Mtl = RowMtlOrFromCells(g, g->Row());
                if (!OpenGoodsWindow(call)) ShowNotBuilt(QStringLiteral("选择物料"));
                break;
            }
            case 5106:
                showListPicker(*this, 6, EquipListCondition(5106, mlngID, QString()));
                break;
            case 6026:
            case 6027:
            case 6038:
            case 6053:
            case 6073:
            case 6074: {
                // Only type 6053 narrows the list by the old department; the other types here pass
                // an empty text.
                ControlItem* old = mlngGridType == 6053 && mCtrlItems ? mCtrlItems->GetItem(QStringLiteral("OldDepartMent")) : nullptr;
                showListPicker(*this, 6, EquipListCondition(mlngGridType, mlngID, old ? old->Text() : QString()));
                break;
            }
            default:
                if (mlngPropType == 6) showListPicker(*this, 6, QString());
                else if (mlngPropType == 7) showListPicker(*this, 7, QString());
                else {
                    // The relation picker lists the related table; its insert comes back to InsertRelOrderInfo.
                    dlgRelOrder picker(MainWindow());
                    picker.InitRel(mstrTableRel, mstrDateCode, mlngGridTypeC + 1, this);
                    // The picker is a local object, so nothing may hold on to it once this call
                    // returns.
                    RelOrderShown()(picker);
                }
                break;
            }
        } else if (k == QLatin1String("delete")) {
            Page()->DelProp();
        } else if (k == QLatin1String("print")) {
            PrintPreviewGrid(mlngGridTypeC, grdPage->grid(), mlngMsgID, TemplatePath(), 0, 0);
        } else if (k == QLatin1String("export") || k == QLatin1String("excel")) {
            // As with SaveDenied, true means refused.
            if (CheckOutputPerm(mlngMsgID)) return;
            ProcExport(this, grdPage->grid(), windowTitle());
        }
    } catch (...) {
        // An exception must not leave a slot into Qt's event loop, so a failed command ends here.
        Err::Clear();
    }
}

void dlgInputEx::txtBarCode_KeyPress(int keyAscii) {
    if (keyAscii != 13) return;
    auto* box = qobject_cast<QLineEdit*>(txtBarCode);
    if (!box) return;
    if (mlngPropType == 1) {
        if (insertMtlByCode(*this, grdPage->grid(), box->text())) box->clear();
    } else if (mlngPropType == 6) {
        if (Page()->InsertSBByBarCode(box->text())) box->clear();
    }
}

QList<QPair<QString, long>> dlgInputEx::PopupItems(long menuType) const {
    QList<QPair<QString, long>> items;
    if (menuType == 0) {
        items << qMakePair(QStringLiteral("插入"), 1124L) << qMakePair(QStringLiteral("删除"), 1126L)
              << qMakePair(QStringLiteral("显示隐藏列"), 3L);
        // CmdBars_Execute has no case for -4, so this command is carried out only if the page's
        // ContextCommand takes it. It is not the same as 4, which sets the columns of grdAuth.
        if (mlngGridType == 5036) items << qMakePair(QStringLiteral("自动盘点资产"), -4L);
    } else if (menuType == 1) {
        items << qMakePair(QStringLiteral("显示隐藏列"), 4L);
    }
    return items;
}

void dlgInputEx::ShowPopupMenu(long menuType) {
    // 0 stands for a menu closed without a choice, so no item may have 0 as its id.
    long chosen = 0;
    TrapVoid(WhoOf(this), "ShowPopupMenu", [&] {
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("Popup"));
        for (const auto& [text, id] : PopupItems(menuType)) menu.addAction(text)->setData(qlonglong(id));
        if (QAction* a = menu.exec(QCursor::pos())) chosen = long(a->data().toLongLong());
    });
    if (chosen != 0) CmdBars_Execute(chosen);
}

void dlgInputEx::CmdBars_Execute(long id) {
    if ((id == 1124 || id == 1126) && SaveDenied()) return;
    // The page has the first say, and the switch sees only what it declines. 1126 has no case
    // below: deleting rests with the page alone.
    if (Page()->ContextCommand(id)) return;
    switch (id) {
    case 1124: InsertMtl(nullptr, true); break;
    case 3: dlgGridSet::ShowFor(MainWindow() ? MainWindow() : this, grdPage->grid(), mlngGridTypeC, 0); break;
    case 4:
        if (grdAuth) dlgGridSet::ShowFor(MainWindow() ? MainWindow() : this, grdAuth->grid(), 95, 0);
        break;
    default: break;
    }
}

// ---- the date picker over date cells ----

void dlgInputEx::grdPage_StartEdit(int row, int c) {
    GridModel* g = grdPage->grid();
    if (c < 0 || c >= g->Cols() || g->ColDataType(c) != gdtDate) return;
    const QString text = g->TextMatrix(row, c);
    // The text is read before this; the cell's own editor is then dropped, as the picker takes its
    // place.
    g->CancelEdit();
    try {
        dtPick->setGeometry(grdPage->CellRect(row, c));
    } catch (...) {
        Err::Clear();
    }
    mlngDtRow = -1; // no write-back while the picker is set up
    // Text that is no date opens the picker on yesterday: on the 10th it shows the 9th. The stored
    // date 1901-01-01 opens on today instead.
    QDate d = IsDate(text) ? CDate(text).date() : Today().addDays(-1);
    if (d == QDate(1901, 1, 1)) d = Today();
    dtPick->setDate(d);
    // Kept as text, not as a date, so that Esc can put back even an empty cell exactly as it was.
    dtPick->setProperty("Tag", text);
    dtPick->show();
    dtPick->setFocus();
    // Set only after setDate: from here on a change of date is written to this cell.
    mlngDtRow = row;
    mlngDtCol = c;
    // The calendar drops down at once, as a press on the picker's arrow drops it: the date is chosen there.
    const QPointF arrow(dtPick->width() - 4, dtPick->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, arrow, dtPick->mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers before it returns, so the event can live on the stack. A picker 100 wide
    // and 20 high is pressed at (96, 10).
    QCoreApplication::sendEvent(dtPick, &press);
}

void dlgInputEx::dtPick_Change() {
    if (mlngDtRow < 0 || mlngDtCol < 0) return;
    GridModel* g = grdPage->grid();
    // The rows or columns may have become fewer since the picker was opened.
    if (mlngDtRow < g->Rows() && mlngDtCol < g->Cols()) {
        g->SetTextMatrix(mlngDtRow, mlngDtCol, dtPick->date().toString(QStringLiteral("yyyy-MM-dd")));
        // The cell's own edit was cancelled when the picker opened, so the change is marked here
        // and does not wait for AfterEdit.
        mblnChanged = true;
    }
    // A goods line keeps the picked date too: the row's line is what the page hands on.
    if (mlngPropType == 1)
        ResumeNext([&] {
            const int row = g->Row();
            if (const std::shared_ptr<clsMtl> line = GetRowMtl(*g, row)) UpdateGridRowToMtl(g, row, *line);
        });
}

void dlgInputEx::dtPick_KeyDown(int keyCode) {
    if (keyCode == 27) {
        GridModel* g = grdPage->grid();
        // Each change of date has already gone into the cell, so Esc has to write the former text
        // back.
        if (mlngDtRow >= 0 && mlngDtRow < g->Rows() && mlngDtCol >= 0 && mlngDtCol < g->Cols())
            g->SetTextMatrix(mlngDtRow, mlngDtCol, dtPick->property("Tag").toString());
        dtPick->hide();
    } else if (keyCode == 13) {
        // Enter only hides the picker, since dtPick_Change has already written the chosen date.
        dtPick->hide();
    }
}

void dlgInputEx::grdPage_BeforeScroll(bool& cancel) {
    // The picker is placed once, when it opens; scrolling would move the cell away from under it.
    if (dtPick && !dtPick->isHidden()) cancel = true;
}

void dlgInputEx::grdPage_BeforeUserResize(int, int, bool& cancel) {
    // A resized column or row would likewise leave the picker beside its cell.
    if (dtPick && !dtPick->isHidden()) cancel = true;
}

bool dlgInputEx::dtPickEvent(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            dtPick_KeyDown(key == Qt::Key_Escape ? 27 : 13);
            // The key is used up here, so the picker does not handle it as well.
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && !dtPick->calendarWidget()->isVisible()) {
        // A press on the grid's scroll bar, refused while the picker shows, takes the focus and gives it back.
        GridView::PutAwayOnFocusLoss(dtPick, [picker = dtPick] { picker->hide(); });
    }
    // Everything else still reaches the picker, the loss of focus included.
    return false;
}
