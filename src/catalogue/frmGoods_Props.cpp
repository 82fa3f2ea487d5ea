// The goods window's property tabs: stock per warehouse with its limits and the goods' prices, loaded
// for the goods shown and written back cell by cell (the work itself in goods/GoodsStockTab).
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QListWidget>
#include <QTabWidget>

#include "app/AppGlobals.h"
#include "catalogue/frmGoods.h"
#include "goods/GoodsStockTab.h"
#include "goods/MtlRow.h"
#include "goods/mdlMtl.h"
#include "goods/mdlMtl_Find.h"
#include "goods/clsMtl.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "records/mdlDraw.h"
#include "services/mdlSystem.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"

namespace {

// Escape or Enter in a date picker, or leaving it, puts it away.
class DatePickerKeys : public QObject {
public:
    using QObject::QObject;
    // Returning true for Escape and Enter keeps the key from the picker after it is hidden. A
    // focus loss returns false, so the picker still does its own handling of that event.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* picker = qobject_cast<QWidget*>(watched);
        if (!picker) return false;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
                picker->hide();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            GridView::PutAwayOnFocusLoss(picker, [picker] { picker->hide(); });
        }
        return false;
    }
};

} // namespace

void frmGoods::connectProps() {
    connect(TabProp, &QTabWidget::currentChanged, this, [this](int tab) { TabProp_Switch(propTab_, tab); });
    auto* keys = new DatePickerKeys(this);
    for (int i = 0; i < 3; ++i) {
        // The picker is a child of the grid's viewport, so the rectangle from CellRect can serve
        // as its geometry without conversion.
        dtPick[i] = new QDateEdit(grdProp[i]->viewport());
        dtPick[i]->setObjectName(QStringLiteral("dtPick%1").arg(i));
        dtPick[i]->setCalendarPopup(true);
        dtPick[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        dtPick[i]->hide();
        dtPick[i]->installEventFilter(keys);
        connect(dtPick[i], &QDateEdit::dateChanged, this, [this, i] {
            // A date set while the picker is hidden is not the user's choice and must not reach
            // the database, so the change handler runs only for a picker on show.
            if (!dtPick[i]->isHidden()) dtPick_Change(i);
        });
        // Rows and columns keep their size while the picker stands over a cell.
        connect(grdProp[i], &GridView::BeforeMouseDown, this, [this, i](Qt::MouseButton, Qt::KeyboardModifiers, const QPoint&, bool& cancel) {
            // A click in the grid with the picker open only puts the picker away; it neither moves
            // the current cell nor starts an edit, so a second click is needed for that.
            if (!dtPick[i]->isHidden()) {
                cancel = true;
                dtPick[i]->hide();
            }
        });
    }
    // The loop starts at 1 because the stock grid, number 0, gets its own BeforeEdit connection
    // below; starting at 0 would run its handler twice.
    for (int i = 1; i < 3; ++i)
        connect(grdProp[i]->grid(), &GridModel::BeforeEdit, this, [this, i](int row, int col, bool& cancel) { grdProp_BeforeEdit(i, row, col, cancel); });
    GridModel* stock = grdProp[0]->grid();
    connect(stock, &GridModel::BeforeEdit, this, [this](int row, int col, bool& cancel) { grdProp_BeforeEdit(0, row, col, cancel); });
    connect(stock, &GridModel::ValidateEdit, this,
            [this](int row, int col, bool& cancel) { grdProp_ValidateEdit(0, row, col, cancel); });
    connect(grdProp[1]->grid(), &GridModel::ValidateEdit, this,
            [this](int row, int col, bool& cancel) { grdProp_ValidateEdit(1, row, col, cancel); });
    connectBom();
}

void frmGoods::TabProp_Switch(int oldTab, int newTab) {
    if (newTab == oldTab) return;
    TrapVoid(WhoOf(this), "TabProp_Switch", [&] {
        // The new tab is noted before the row is tested, so it is remembered even when the list
        // has no current goods and nothing is loaded.
        propTab_ = newTab;
        GridModel* g = grid();
        if (g->Row() < g->FixedRows() || g->Row() >= g->Rows()) return;
        // curMtl_ holds the goods as a member, so it lives on after LoadProp has used the raw
        // pointer.
        curMtl_ = rowMtl(g->Row(), false);
        LoadProp(newTab, curMtl_.get());
    });
}

void frmGoods::LoadProp(long tab, clsMtl* mtl) {
    if (!mtl) return;
    propTab_ = int(tab);
    TrapVoid(WhoOf(this), "LoadProp", [&] {
        // The code and ID of the goods shown are kept for later edits: dtPick_Change writes a
        // stock date under propCode_, and the pictures below are looked up by propID_.
        propCode_ = mtl->Code;
        propID_ = mtl->ID;
        clsDbAdo* db = WindowDb();
        if (!db) return;
        if (tab == 0 && chkShowPiHao->isChecked()) {
            // The batch view: the goods' batch rows of the account set, by batch number.
            mlngPropGridType = 93;
            mstrPrintCaption = QStringLiteral("批号信息");
            GridModel* g = grdProp[0]->grid();
            InitGridByType(g, 93, true);
            g->SetRows(g->FixedRows());
            LoadGridBySQL(g, gDbData.get(), QStringLiteral("Select * From JXC_CKCJBPH Where CLCode = ") + SqlQuote(mtl->Code) +
                                                QStringLiteral("  Order By PiHao"));
        } else if (tab == 0) {
            mlngPropGridType = 21;
            GridModel* g = grdProp[0]->grid();
            // Stock view and batch view share this grid. The layout is built again only if the
            // warehouse column is missing or a batch column shows that the batch view was here
            // last; otherwise the present layout stays.
            if (g->ColIndex(QStringLiteral("CKName")) < 0 || g->ColIndex(QStringLiteral("PiHao")) >= 0) InitGridByType(g, 21, true);
            const QString perm = GetGroupPermSql(QStringLiteral("JXC_CK"), QStringLiteral("ID"));
            RecordsetPtr rs = db->OpenRs(QStringLiteral("Select Name From JXC_CK ") +
                                         (perm.isEmpty() ? QString() : QStringLiteral("where ") + perm) +
                                         QStringLiteral("  Order By OrderNo"));
            if (!rs) return;
            QStringList cks;
            for (; !rs->Eof(); rs->MoveNext()) cks << rs->Fields(0).toString();
            rs->Close();
            std::vector<StockTabRow> rows;
            QString err;
            // The warehouse names go in as read, in OrderNo order and already limited by
            // permission, and the rows that come back fill the grid.
            if (!LoadStockRows(*db, mtl->Code, cks, rows, &err)) Err::Raise(-1, err);
            g->SetRows(g->FixedRows());
            const int cID = g->ColIndex(QStringLiteral("ID")), cCK = g->ColIndex(QStringLiteral("CKName")),
                      cAmount = g->ColIndex(QStringLiteral("Amount")), cUp = g->ColIndex(QStringLiteral("UpAmount")),
                      cDown = g->ColIndex(QStringLiteral("DownAmount"));
            for (const StockTabRow& r : rows) {
                const int row = g->AddItem();
                const auto put = [&](int col, const QString& text) {
                    // A column that the layout lacks has a negative index and is skipped, so a
                    // user's layout may leave fields out. Column 0 is never written either.
                    if (col > 0) g->SetTextMatrix(row, col, text);
                };
                put(cID, QString::number(r.ID));
                put(cCK, r.CKName);
                put(cAmount, CStr(QVariant(r.Amount)));
                put(cUp, CStr(QVariant(r.UpAmount)));
                put(cDown, CStr(QVariant(r.DownAmount)));
                const char* dateKeys[] = {"BeginDate", "BuildDate", "EndDate"};
                // An invalid date leaves its cell empty, and showDatePicker then opens on today
                // for that cell.
                for (int i = 0; i < 3; ++i)
                    if (r.Dates[i].isValid()) put(g->ColIndex(QLatin1String(dateKeys[i])), r.Dates[i].toString(QStringLiteral("yyyy-MM-dd")));
            }
        } else if (tab == 1) {
            mlngPropGridType = 22;
            LoadGridBySQL(grdProp[1]->grid(), db, QStringLiteral("Select * From Pub_CJPrice Where Code=") + SqlQuote(mtl->Code));
        } else if (tab == 2) {
            mlngPropGridType = 154;
            mstrPrintCaption = QStringLiteral("物料结构清单");
            GridModel* g = grdProp[2]->grid();
            LoadGridBySQL(g, db, QStringLiteral("Select * From SC_BOM Where ParentCode=") + SqlQuote(mtl->Code) +
                                     QStringLiteral(" Order By OrderNo"));
            for (int row = g->FixedRows(); row < g->Rows(); ++row) {
                // Each line of the list gets a goods object of its own, filled from the row and
                // tied to it, so that later edits of the line have the goods at hand.
                auto line = std::make_shared<clsMtl>();
                UpdateGridRowToMtl(g, row, *line);
                // Stored lines keep their goods: the code chooser opens on new lines only.
                line->IsSaved = true;
                SetRowMtl(*g, row, line);
            }
            showBomState();
        }
        // From now on a print has the goods as its main data.
        propFilled_ = true;
        // Pictures are loaded after the tab's grid, whichever tab is shown, since they belong to
        // the goods and not to the tab.
        RecordsetPtr pics = db->OpenRsParams(QStringLiteral("Select * From Pub_CJImg Where ObjID=? Order By ID"), {qlonglong(propID_)});
        if (pics) LoadListViewPic(lstProp, pics.get());
    });
}

void frmGoods::grdProp_BeforeEdit(int tab, int row, int col, bool& cancel) {
    if (tab < 0 || tab > 2) return;
    TrapVoid(WhoOf(this), "grdProp_BeforeEdit", [&] {
        // The stock view allows its limits and dates only; the batch view follows its layout.
        if (tab == 0 && mlngPropGridType == 21) {
            static const QStringList editable{QStringLiteral("UpAmount"), QStringLiteral("DownAmount"), QStringLiteral("BeginDate"),
                                              QStringLiteral("BuildDate"), QStringLiteral("EndDate")};
            if (!editable.contains(grdProp[0]->grid()->ColKey(col), Qt::CaseInsensitive)) {
                cancel = true;
                return;
            }
        }
        // A stock limit, a date or a price is written as soon as it is set: the catalogue's change right first.
        if (tab < 2 && refused(3)) {
            cancel = true;
            return;
        }
        // Dates are chosen in the grid's picker, never typed.
        if (grdProp[tab]->grid()->ColDataType(col) == 7) {
            cancel = true;
            // The cell's own editor is cancelled first, so the date stays closed to typing even if
            // showing the picker fails.
            ResumeNext([&] { showDatePicker(tab, row, col); });
        }
    });
}

void frmGoods::showDatePicker(int tab, int row, int col) {
    GridModel* g = grdProp[tab]->grid();
    QDateEdit* picker = dtPick[tab];
    // The current cell is moved to the one clicked because dtPick_Change takes its target from Row
    // and Col, not from the picker.
    g->SetRow(row);
    g->SetCol(col);
    picker->setGeometry(grdProp[tab]->CellRect(row, col));
    const QString text = g->TextMatrix(row, col);
    // The old text stays with the picker; the change handler compares against it.
    picker->setProperty("Tag", text);
    // Setting the start date must not count as a choice. Without the blocker, a picker still open
    // from another cell would send dateChanged and write this date at once.
    const QSignalBlocker quiet(picker);
    picker->setDate(IsDate(text) ? CDate(text).date() : Today());
    picker->show();
    picker->setFocus();
}

void frmGoods::grdPage_BeforeScroll(bool& cancel) {
    // Scrolling the page is held back while a picker is open, since it would move away from the
    // cell it belongs to. The null test covers the time before connectProps has made the pickers.
    if (propTab_ >= 0 && propTab_ < 3 && dtPick[propTab_] && !dtPick[propTab_]->isHidden()) cancel = true;
}

void frmGoods::dtPick_Change(int index) {
    const int tab = propTab_;
    if (tab < 0 || tab > 2 || index < 0 || index > 2) return;
    ResumeNext([&] {
        GridModel* g = grdProp[tab]->grid();
        const QString value = dtPick[index]->date().toString(QStringLiteral("yyyy-MM-dd"));
        const int row = g->Row(), col = g->Col();
        if (row < g->FixedRows() || row >= g->Rows() || col < 0) return;
        g->SetTextMatrix(row, col, value);
        // Only a date that differs from the text last noted is written. The Tag is then set before
        // the save, so the same date signalled again causes no second write.
        if (value == dtPick[index]->property("Tag").toString()) return;
        dtPick[index]->setProperty("Tag", value);
        // The row shown decides the table: the stock row, or the batch row in the batch view.
        QString table;
        if (tab == 0) table = mlngPropGridType == 93 ? QStringLiteral("JXC_CKCJBPH") : QStringLiteral("JXC_CKCJB");
        else if (tab == 1) table = QStringLiteral("Pub_CJPrice");
        else return;
        QString err;
        // In the stock view the row is found by warehouse name and goods code instead of by ID,
        // which lets SaveStockDate work where no stored row exists.
        if (tab == 0 && mlngPropGridType == 21) {
            // The warehouse's stock row may not be there yet: the goods' row is added with its date.
            if (!SaveStockDate(*WindowDb(), g->TextMatrix(row, g->ColIndex(QStringLiteral("CKName"))), propCode_, g->ColKey(col),
                               dtPick[index]->date(), &err))
                WriteErrLog(WhoOf(this), QStringLiteral("dtPick_Change"), QString(), err);
            return;
        }
        const int cID = g->ColIndex(QStringLiteral("ID"));
        // Price and batch rows are saved by their ID, so a row with an empty or non-numeric ID is
        // left unwritten.
        if (cID < 0 || !IsNumeric(g->TextMatrix(row, cID))) return;
        if (!SaveDateCell(*WindowDb(), table, qlonglong(Val(g->TextMatrix(row, cID))), g->ColKey(col), dtPick[index]->date(), &err))
            WriteErrLog(WhoOf(this), QStringLiteral("dtPick_Change"), QString(), err);
    });
}

void frmGoods::grdProp_ValidateEdit(int tab, int row, int col, bool& cancel) {
    GridModel* list = grid();
    if (list->Row() < list->FixedRows() || list->Row() >= list->Rows()) return;
    TrapVoid(WhoOf(this), "grdProp_ValidateEdit", [&] {
        GridModel* g = grdProp[tab]->grid();
        clsDbAdo* db = WindowDb();
        if (!db) return;
        const QString key = g->ColKey(col);
        const QString old = g->TextMatrix(row, col);
        QString err;
        bool ok = true;
        if (tab == 0) {
            if (key.compare(QLatin1String("UpAmount"), Qt::CaseInsensitive) != 0 &&
                key.compare(QLatin1String("DownAmount"), Qt::CaseInsensitive) != 0)
                return;
            // Val takes the leading number, so 12箱 becomes 12 and text without a number becomes 0.
            // The result is put back into the editor so that the cell shows the value that is
            // saved.
            const double v = Val(g->EditText());
            g->SetEditText(CStr(QVariant(v)));
            QStringList codes;
            // A limit applies to all goods selected in the main list, not just the one whose tab
            // is open. With three goods selected, a limit of 50 in one warehouse is set for all
            // three; without a selection the current row stands in.
            QList<int> sel = list->SelectedRowList();
            if (sel.isEmpty()) sel << list->Row();
            for (int r : sel)
                if (r >= list->FixedRows() && r < list->Rows()) codes << rowMtl(r, false)->Code;
            // The column handed on is one of two fixed names, whatever letter case the layout uses
            // for its key.
            const QString column =
                key.compare(QLatin1String("UpAmount"), Qt::CaseInsensitive) == 0 ? QStringLiteral("UpAmount") : QStringLiteral("DownAmount");
            ok = SetStockLimit(*db, g->TextMatrix(row, g->ColIndex(QStringLiteral("CKName"))), column, v, codes, &err);
        } else if (tab == 2) {
            if (!editBomCell(row, col)) cancel = true;
            return;
        } else if (tab == 1) {
            // Leaving a price cell without a change costs no write.
            if (g->EditText() == old) return;
            ok = SavePriceCell(*db, qlonglong(Val(g->TextMatrix(row, g->ColIndex(QStringLiteral("ID"))))), key,
                               g->ColDataType(col), g->EditText(), &err);
        }
        if (!ok) {
            // The cell keeps what the database holds.
            g->SetEditText(old);
            MsgBox(QStringLiteral("数据库没有接受这个修改，已恢复原来的内容！") + QStringLiteral("\r") + err, vbExclamation);
        }
    });
    (void)cancel;
}
