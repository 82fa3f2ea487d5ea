// The voucher window's line toolbar (tbrProp), attachment toolbar (tbrPropEx) and reference toolbar
// (tbrRelOper), the input-mode switch, and the related-voucher picker's opening with its partner checks.
#include "vouchers/dlgOrder.h"

#include <QAction>
#include <QPointer>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QToolBar>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl_PriceFile.h"
#include "grid/mdlGridEx.h"
#include "input/ControlItem.h"
#include "io/mdlIO.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridView.h"
#include "records/mdlDraw.h"
#include "services/WriteRights.h"
#include "services/clsOrder.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"
#include "vouchers/OrderLineCmds.h"
#include "vouchers/RelOrderSql.h"
#include "vouchers/dlgFindOrder.h"
#include "vouchers/dlgRelOrder.h"

// The line toolbar is wired button by button, while the attachment and reference bars are wired as
// a whole, with the action's objectName as the key. A button added to those two bars therefore
// works once its objectName matches a key its click handler tests.
void dlgOrder::connectRelToolbars() {
    // Add, Delete and AddLike of the line toolbar are connected with the line commands.
    for (const char* key : {"Import", "Excel"}) {
        QAction* a = Button(QStringLiteral("Prop"), QString::fromLatin1(key));
        // A voucher whose line toolbar lacks one of these buttons simply gets no connection for
        // it.
        if (!a) continue;
        // The lambda runs long after the loop has ended, so it carries its own copy of the key.
        const QString k = QString::fromLatin1(key);
        connect(a, &QAction::triggered, this, [this, k] { tbrProp_ButtonClick(k); });
        if (QMenu* menu = a->menu())
            connect(menu, &QMenu::triggered, this, [this](QAction* item) { tbrProp_ButtonMenuClick(item->objectName()); });
    }
    connect(tbrPropEx, &QToolBar::actionTriggered, this, [this](QAction* a) { tbrPropEx_ButtonClick(a->objectName()); });
    connect(lstProp, &QListWidget::itemDoubleClicked, this, [this] { lstProp_DblClick(); });
    // The whole bar, the hotel buttons added later included; "评审" is the review opinion's own.
    connect(tbrRelOper, &QToolBar::actionTriggered, this, [this](QAction* a) {
        if (a->objectName().compare(QLatin1String("Auth"), Qt::CaseInsensitive) != 0) tbrRelOper_ButtonClick(a->objectName());
    });
    if (QAction* rel = Button(QStringLiteral("RelOper"), QStringLiteral("relorder")))
        if (QMenu* menu = rel->menu())
            connect(menu, &QMenu::triggered, this, [this](QAction* item) { tbrRelOper_ButtonMenuClick(item->objectName()); });
    // The clicked signal comes from the user's click and not from setChecked, so code that checks
    // a button must switch the frames itself.
    for (int i = 0; i < 2; ++i) connect(optInputMode[i], &QRadioButton::clicked, this, [this, i] { optInputMode_Click(i); });
}

// ---- the line toolbar ----

void dlgOrder::tbrProp_ButtonClick(const QString& key) {
    // Keys are compared in lower case, so "Import" from this toolbar and "add" forwarded by
    // tbrRelOper_ButtonClick reach the same chain of branches.
    const QString k = key.toLower();
    GridModel* g = grdPage->grid();
    // The voucher type decides whether Add and Delete work on goods lines or fee lines; either
    // procedure takes 2 to add and 4 to delete.
    const bool goods = OrderAddsGoodsLine(mlngOrderType);
    ResumeNext([&] {
        if (k == QLatin1String("add")) goods ? ProcAddDelMtl(2) : ProcAddDelFee(2);
        else if (k == QLatin1String("addlike")) ProcTDMtl();
        else if (k == QLatin1String("delete")) goods ? ProcAddDelMtl(4) : ProcAddDelFee(4);
        else if (k == QLatin1String("excel")) {
            // The permission checks answer true for a refusal, so the export runs on false.
            if (!CheckOutputPerm(mlngMsgID)) ProcExport(this, g, windowTitle());
        }
        else if (k == QLatin1String("import")) {
            // Leaving here also skips mbImported below, so a refused import does not mark the
            // voucher as having imported lines.
            if (CheckLinePerm()) return;
            // Imported lines take the header's discount as typed ones do.
            GridImportMtl(MainWindow(), g, mlngGridTypeC, mstrTableC, mcOrder ? mcOrder->ID : 0,
                          [w = QPointer<dlgOrder>(this), queued = std::make_shared<bool>(false)](
                              clsMtl& m, std::optional<double> price) {
                              // The import holds this callback on its own, so the window may be
                              // gone when a line arrives; the QPointer is null by then.
                              if (!w) return;
                              // The header's values go into the line first, and a price is applied
                              // after them when the import supplies one.
                              w->HeaderToNewLine(m);
                              if (price) w->PriceNewLine(m, *price);
                              // Once the import's lines are in the grid, the totals and the footer follow
                              // them and the voucher counts as changed.
                              if (*queued) return;
                              *queued = true;
                              // The recalculation is posted, not run per line. With 50 lines
                              // handed over in one go, the first sets the flag and posts the call,
                              // the other 49 return at the check above, and the totals are worked
                              // out once when the event loop runs again. The flag is shared
                              // through a pointer because the callback and the posted call must
                              // see the same one.
                              QMetaObject::invokeMethod(
                                  w,
                                  [w, queued] {
                                      *queued = false;
                                      // The flag is already down here, so a line arriving after
                                      // this point can post another recalculation.
                                      if (!w) return;
                                      w->mbChanged = true;
                                      ResumeNext([&] { w->CalcOrderMtlPrice(); });
                                      // CalcOrderMtlPrice returns before its own footer update
                                      // when there are no header controls or no order, so the
                                      // footer is summed here as well.
                                      ResumeNext([&] { GridSumToFooter(w->grdPage->grid(), w->grdSum->grid()); });
                                  },
                                  Qt::QueuedConnection);
                          });
            // Fee lines come without a pricer: their totals follow before the next save.
            mbImported = true;
        }
    });
}

void dlgOrder::tbrProp_ButtonMenuClick(const QString& key) {
    const QString k = key.toLower();
    ResumeNext([&] {
        if (k == QLatin1String("expprice")) {
            // The last argument gives the direction, -1 to write the price file and 1 to read it.
            // Writing asks for the output right, reading for the right to change lines.
            if (!CheckOutputPerm(mlngMsgID)) ImpExpMtlPriceFile(grdPage->grid(), -1);
        } else if (k == QLatin1String("impprice")) {
            if (!CheckLinePerm()) ImpExpMtlPriceFile(grdPage->grid(), 1);
        }
        else if (k == QLatin1String("impbarcode")) {
            if (!CheckLinePerm()) ProcImpBarCodeList();
        }
    });
}

// ---- the attachment toolbar ----

void dlgOrder::tbrPropEx_ButtonClick(const QString& key) {
    const QString k = key.toLower();
    // Attachments of a voucher kind live in a table named after its main table with FJ appended,
    // the same name LoadAttachments and lstProp_DblClick build.
    const QString table = mstrTable + QStringLiteral("FJ");
    // An attachment belongs to the voucher: adding, renaming and deleting one ask the voucher kind's rights.
    const long oper = k == QLatin1String("add") ? 2 : k == QLatin1String("rename") ? 3 : k == QLatin1String("delete") ? 4 : 0;
    // Opening with edit or find leaves oper at 0 and asks no right here; rename, for example, asks
    // for right 3 and stops when the check answers true.
    if (oper != 0 && CheckWritePerm(mlngMsgID, oper)) return;
    if (k == QLatin1String("add")) {
        if (!mcOrder) return;
        // The tag must name the table before the picture is added, for the reason given in
        // LoadAttachments.
        lstProp->setProperty("Tag", table);
        ListViewAddPic(lstProp, gDbData.get(), table, QStringLiteral("ContB"), QStringLiteral("ObjID"), mcOrder->ID, 0);
    } else if (k == QLatin1String("edit") || k == QLatin1String("find")) {
        lstProp_DblClick();
    } else if (k == QLatin1String("rename")) {
        ListViewRenamePic(lstProp, gDbData.get(), table);
    } else if (k == QLatin1String("delete")) {
        ListViewDelPic(lstProp, gDbData.get(), table);
    }
}

// Opens the chosen attachment with the desktop's program; one that would run asks first.
void dlgOrder::lstProp_DblClick() { ListViewOpenFile(lstProp, gDbData.get(), mstrTable + QStringLiteral("FJ")); }

void dlgOrder::LoadAttachments() {
    // Clearing and tagging come before the checks below, so a voucher that is unsaved or shows no
    // attachments ends with an empty list and not with the previous voucher's files.
    lstProp->clear();
    // Thumbnails are kept by row ID and this tag for the run: another voucher kind's attachment table, or
    // the goods pictures, use the same IDs.
    lstProp->setProperty("Tag", mstrTable + QStringLiteral("FJ"));
    if (mlngShowFJ != 1 || !mcOrder || mcOrder->ID <= 0 || !gDbData) return;
    ResumeNext([&] {
        // The table name has to be joined into the text, but the voucher ID is bound as a
        // parameter. ID breaks ties between equal OrderNo values and keeps the order steady.
        RecordsetPtr rs = gDbData->OpenRsParams(QStringLiteral("Select * From ") + mstrTable +
                                                    QStringLiteral("FJ Where ObjID=? Order By OrderNo, ID"),
                                                {qlonglong(mcOrder->ID)});
        if (rs) LoadListViewPic(lstProp, rs.get());
    });
}

// ---- the reference toolbar ----

void dlgOrder::tbrRelOper_ButtonClick(const QString& key) {
    const QString k = key.toLower();
    TrapVoid(WhoOf(this), "tbrRelOper_ButtonClick", [&] {
        if (k == QLatin1String("relorder")) {
            // ProcRelOrder takes the type by reference and may rewrite it, so it needs a variable.
            // Starting from 0 is what makes it ask for a supplier.
            long r = 0;
            ProcRelOrder(r);
        } else if (k == QLatin1String("add") || k == QLatin1String("addlike") || k == QLatin1String("delete")) {
            // Forwarding keeps the choice between goods and fee lines in one place.
            tbrProp_ButtonClick(k);
        } else if (k == QLatin1String("printnew")) {
            ProcPrintPreview(0, 0, 0, 1);
        }
    });
}

void dlgOrder::tbrRelOper_ButtonMenuClick(const QString& key) {
    const QString k = key.toLower();
    TrapVoid(WhoOf(this), "tbrRelOper_ButtonMenuClick", [&] {
        // -1 stands for a key without a picker, so an unknown menu item opens nothing.
        long r = -1;
        if (k == QLatin1String("preorder")) {
            dlgFindOrder* f = dlgFindOrder::Shared();
            // The shared finder open in another variant ends it first, as the main window's commands do.
            if (f->isVisible()) f->close();
            f->InitEx(this, mlngOrderType);
            f->LoadAndShow();
            return;
        }
        // A type chosen here is not 0, so ProcRelOrder skips the supplier check; with 2 it skips
        // the customer check too.
        if (k == QLatin1String("relcgjh")) r = 4;
        else if (k == QLatin1String("relcgsq")) r = 9;
        else if (k == QLatin1String("relxsdd")) r = 2;
        else if (k == QLatin1String("relfksq")) r = 101;
        if (r >= 0) ProcRelOrder(r);
    });
}

void dlgOrder::optInputMode_Click(int index) {
    if (index < 0 || index > 1) return;
    // Both frames are hidden before one is shown, so the two input areas cannot be visible
    // together.
    frameInput[0]->hide();
    frameInput[1]->hide();
    frameInput[index]->show();
    mlngInputMode = index;
}

// ---- the related-voucher picker ----

bool dlgOrder::IsExistRelOrder() const { return OrderHasRelOrders(mlngOrderType); }

void dlgOrder::ProcRelOrder(long& lngRelOrderType) {
    TrapVoid(WhoOf(this), "ProcRelOrder", [&] {
        if (!IsExistRelOrder()) {
            MsgBox(QStringLiteral("该类型单据无相关单据信息"), vbExclamation);
            return;
        }
        QString vender, customer;
        // Walks the header fields, counted from 1, to collect the partner the picker filters by
        // and to stop when a required one is empty.
        if (mCtrlItems)
            for (int i = 1; i <= mCtrlItems->Count(); ++i) {
                ControlItem* item = mCtrlItems->Item(i);
                if (!item || item->ControlType == -1 || item->ControlType == 4) continue;
                const QString name = item->FieldName.toLower();
                const QString text = item->Text();
                // Callers return the result of this lambda, which leaves the whole procedure, so
                // after a refusal the picker is not opened and the cursor stands in the empty
                // field.
                auto refuse = [&](const char* msg) {
                    MsgBox(QString::fromUtf8(msg), vbExclamation);
                    item->SetFocus();
                };
                if (name == QLatin1String("vender") && lngRelOrderType == 0) {
                    // Types 1 and 5 leave the supplier out of the picker's filter. Type 71 passes
                    // it on when filled but accepts an empty one.
                    if (mlngOrderType == 1 || mlngOrderType == 5) continue;
                    if (mlngOrderType != 71 && text.isEmpty()) return refuse("请选择供应商！");
                    vender = text;
                } else if (name == QLatin1String("customer") && lngRelOrderType != 2) {
                    if (text.isEmpty()) return refuse("请选择客户！");
                    customer = text;
                } else if (name == QLatin1String("sccj")) {
                    // For these two types the workshop is required and travels in the picker's
                    // customer argument.
                    if (mlngOrderType == 4703 || mlngOrderType == 4704) {
                        if (text.isEmpty()) return refuse("请选择生产车间！");
                        customer = text;
                    }
                    lngRelOrderType = 4701;
                }
            }
        // The button's caption has the last word on the type: a menu item that asked for 4 still
        // opens type 9 while the caption reads 引用采购申请单. Changing one of these captions therefore
        // changes what the picker lists.
        const QAction* button = Button(QStringLiteral("RelOper"), QStringLiteral("relorder"));
        const QString caption = button ? button->text() : QString();
        if (caption == QStringLiteral("引用生产订单")) lngRelOrderType = 6;
        else if (caption == QStringLiteral("引用采购申请单")) lngRelOrderType = 9;
        else if (caption == QStringLiteral("引用领料申请单")) lngRelOrderType = 11;
        auto picker = std::make_unique<dlgRelOrder>(MainWindow());
        // Init does not set the related type, so it is set separately, and both must precede the
        // showing, which loads the list from them.
        picker->Init(vender, customer, mlngOrderType, mlngRelGridType, this);
        picker->SetRelOrderType(lngRelOrderType);
        // The picker is destroyed when this procedure ends, so whatever function stands in
        // RelOrderShown has to finish with the dialog before it returns.
        RelOrderShown()(*picker);
    });
}
