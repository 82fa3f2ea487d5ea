// The voucher window as the bill window of the hotel, catering and club modules: set-up for one bill
// and one hotel command, the hotel layout, loading the bill for the command, the clock, the next step of
// a bill, deposits, member cards, room and technician lines, the unit tree and the on-account amount.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "grid/dlgInput.h"
#include "grid/mdlGridEx.h"
#include "hotel/clsHotel.h"
#include "hotel/mdlHotel.h"
#include "hotel/mdlHotel_Card.h"
#include "hotel/mdlHotel_Db.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "input/InputWidgets.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "settings/mdlReg.h"
#include "trees/mdlIndex.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"
#include "vouchers/dlgOrder.h"

namespace {

long regWhole(const QString& name, long dft) { return long(Round(Val(GetRegSetting(name, qlonglong(dft))))); }

// The shift is in days and may be a fraction: 0.1 adds 8,640,000 ms, which is 2 h 24 min, and 0
// gives the present moment.
QString nowPlus(double days) { return Hotel::DateTimeText(Now().addMSecs(qint64(days * 86400000.0))); }

// Null means either no header or a layout without this field. Layouts differ by command, so
// callers test the result before using it.
ControlItem* headerItem(ControlItems* items, const char* key) {
    return items ? items->GetItem(QString::fromLatin1(key)) : nullptr;
}

void setFontSize(QLabel* l, double size) {
    QFont f = l->font();
    f.setPointSizeF(size);
    l->setFont(f);
}

} // namespace

const QString& HotelKeyHelp() {
    static const QString help = QStringLiteral(" 【快捷键 F5增加消费 F7开始结账 F8确定 F9保存 F10打印】");
    return help;
}

// ---- opening the next step ----

void CloseOrderWindows() {
    // topLevelWidgets returns a list of its own, so closing windows does not disturb the loop.
    // Windows not yet loaded or already unloaded are passed over.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* open = qobject_cast<dlgOrder*>(w); open && open->Loaded() && !open->Unloaded()) open->close();
}

// Takes a bill from one command to the next: 1162 leads to 1164 and 1164 to 1166. Any other
// command, or a null bill, still closes the open voucher windows and then stops. The pointer comes
// by value, so the bill stays alive here even if a window being closed gives up its own hold on
// it.
void ShowHotelOrder(long lngMsgID, std::shared_ptr<clsHotel> cHotel) {
    CloseOrderWindows();
    if (!cHotel) return;
    long next = 0;
    if (lngMsgID == 1162) next = 1164;
    else if (lngMsgID == 1164) next = 1166;
    else return;
    const long type = GetHotelOrderType(next, cHotel->IsHotel);
    dlgOrder* w = dlgOrder::Shared();
    // The order type depends on both the next command and IsHotel, so it is worked out before
    // InitEx. The command id follows separately, because InitEx does not take it, and it has to be
    // in place before the window is shown: LoadOrderEx picks its branch by mlngMsgID.
    w->InitEx(cHotel, type, 1, 0, QString());
    w->SetMsgID(next);
    HotelOrderShown()(w);
}

std::function<void(dlgOrder*)>& HotelOrderShown() {
    // Returned by reference, so a caller can put another way of showing the window in its place.
    // The default passes the window flags on to setParent: without them Qt would turn the window
    // into a plain child inside the main window. setParent also hides the widget, so showing comes
    // last.
    static std::function<void(dlgOrder*)> show = [](dlgOrder* w) {
        if (QWidget* main = MainWindow(); main && w->parentWidget() != main) w->setParent(main, w->windowFlags());
        w->LoadAndShow();
    };
    return show;
}

// ---- set-up ----

void dlgOrder::InitEx(std::shared_ptr<clsHotel> cHotle, long lngOrderType, long lngModal, long lngObjID,
                      const QString& strMsg) {
    // Prepares the window's state for one bill; the widgets are filled later by InitHotelUI and
    // LoadOrderEx. The type fields and table names are set first, then the bill is taken. mRet,
    // mlngRelOper and mbChanged are reset here because the shared window may have served another
    // bill before.
    TrapVoid(WhoOf(this), "InitEx", [&] {
        mlngID = lngOrderType;
        mlngOrderType = lngOrderType;
        mbHotel = true;
        mlngModal = lngModal;
        mlngObjID = lngObjID;
        mstrTableC = GetDetailTableName(lngOrderType);
        InitOrderInfo(lngOrderType, mlngOrderType, mlngGridType, mlngGridTypeC, mstrCaption, mlngBusinessType,
                      mlngInOutType, mstrPreCode, mlngRelGridType, mstrParentPath, mstrRptFileName);
        mbChanged = false;
        // A null bill stops the set-up here: the type fields already have their new values, while
        // mcHotel, mcHotelSrc and mcOrder keep what they held.
        if (!cHotle) Err::Raise(91, QStringLiteral("Object variable or With block variable not set"));
        mlngFlagF = cHotle->FlagF;
        // The window works on a copy. The codes, dates and amounts that LoadOrderEx writes go into
        // this copy, while mcHotelSrc still points at the caller's object.
        mcHotel = cHotle->Clone();
        mcHotelSrc = cHotle;
        mcOrder = std::make_shared<clsOrder>();
        mstrMsg = strMsg;
        mRet = 2;
        mlngRelOper = 0;
        mlngKDMode = cHotle->IsHotel;
    }, QStringLiteral("cHotle"));
}

void dlgOrder::Timer1_Timer() {
    // The clock label runs only while the date picker is hidden, as LoadOrderEx leaves it.
    // isHidden tells whether the picker itself was hidden, whatever the state of the window around
    // it.
    if (!dtpDate->isHidden()) return;
    lblDate->setText(QStringLiteral("时间:\r") + Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

namespace {

// Every character that reaches the on-account box, typed or pasted, passes its key rule first.
class GZKeyFilter : public QObject {
public:
    // The window is the filter's parent, so the filter goes with it and w_ does not outlive its
    // target.
    explicit GZKeyFilter(dlgOrder* w) : QObject(w), w_(w) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || watched != w_->txtGZMoney) return QObject::eventFilter(watched, event);
        auto* e = static_cast<QKeyEvent*>(event);
        QString text = e->text();
        // A paste is taken from the clipboard, since the key event carries no such text. Keys
        // without text, control characters, Backspace and Delete go on to the box unchanged.
        // Delete is tested by its key because its text can be character 127, which the test
        // against the space would let through.
        if (e->matches(QKeySequence::Paste)) text = QGuiApplication::clipboard()->text();
        else if (text.isEmpty() || text.at(0) < QChar(u' ') || e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete)
            return QObject::eventFilter(watched, event);
        // One character at a time: the rule takes the key by reference and drops the character by
        // setting it to 0, or may put another in its place. Each accepted character is inserted
        // before the next is tested, so a paste of four characters makes four calls, each seeing
        // the box as the last one left it. The first insert also replaces any selected text.
        for (const QChar ch : text) {
            int key = ch.unicode();
            w_->txtGZMoney_KeyPress(key);
            if (key != 0) w_->txtGZMoney->insert(QString(QChar(key)));
        }
        // The event ends here even when every character was refused; passing it on would make the
        // box insert the text a second time.
        return true;
    }

private:
    dlgOrder* w_;
};

} // namespace

// Builds the hotel layout, then loads the bill, then fills the payment fields. The connections
// come before LoadOrderEx so that check boxes set during the load already reach their handlers,
// and the payment fields come after it because they show amounts of the loaded bill.
void dlgOrder::InitHotelUI() {
    if (!mcHotel) return;
    clsHotel& h = *mcHotel;
    for (QWidget* w : std::initializer_list<QWidget*>{lblAuthMan, lblAuthDate, txtAuthDate, txtAuthMan, tbrProp, tbrRelOper})
        w->hide();
    elcLeft->show();
    treeNavigate->SetTag(mstrTableGroup);
    treeNavigate->SetTreeIcons(true);
    if (!mstrTableGroup.isEmpty() && mlngRelGridType != 0) InitGridByType(grdLeft->grid(), mlngRelGridType, true);
    // Qt adds a new connection each time a lambda is connected, so a second run without this flag
    // would make every handler fire twice.
    if (!mbHotelUiConnected) {
        // The line part may have found the box already: the connections are made once all the same.
        mbHotelUiConnected = true;
        txtGZMoney = findChild<QLineEdit*>(QStringLiteral("txtGZMoney"));
        if (txtGZMoney) {
            connect(txtGZMoney, &QLineEdit::textChanged, this, [this] { txtGZMoney_Change(); });
            txtGZMoney->installEventFilter(new GZKeyFilter(this));
        }
        connect(treeNavigate, &TreeView::Expand, this, [this](QTreeWidgetItem* n) { treeNavigate_Expand(n); });
        connect(treeNavigate, &TreeView::NodeClick, this, [this](QTreeWidgetItem* n) { treeNavigate_NodeClick(n); });
        connect(treeNavigate, &TreeView::DblClick, this, [this](QTreeWidgetItem*) { treeNavigate_DblClick(); });
        connect(chkRelOper, &QCheckBox::toggled, this, [this](bool on) { mlngRelOper = on ? 1 : 0; });
        hotelConnectPick();
    }
    if (!Timer1) {
        Timer1 = new QTimer(this);
        Timer1->setInterval(1000);
        connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
        Timer1->start();
    }
    // Must stand before LoadOrderEx, whose branches write the bill into the header: an amount of 0
    // is replaced by SSMoney first.
    if (h.BKZFMoney == 0) h.BKZFMoney = h.SSMoney();
    LoadOrderEx();
    ControlItems* items = mCtrlItems.get();
    if (items) {
        for (const char* key : {"inaccount", "skmode"})
            if (ControlItem* item = headerItem(items, key); item && item->cmbBox) {
                LoadCmbList(item->cmbBox.data(), item->FieldName, true, 0);
                if (item->cmbBox->count() > 0) item->cmbBox->setCurrentIndex(0);
            }
    }
    setWindowTitle(mstrCaption + HotelKeyHelp());
    // PayWhatIsDue runs before either field is written, so both texts come from the same state of
    // the bill. The selection is made after SetText, which would otherwise clear it; the cashier's
    // first digit then replaces the proposed amount. A layout without BKZFMoney skips all of this,
    // ZLMoney included.
    if (ControlItem* paid = headerItem(items, "BKZFMoney")) {
        if (paid->txtBox) paid->txtBox->setFocus();
        h.PayWhatIsDue();
        paid->SetText(Hotel::NumberText(h.BKZFMoney));
        if (paid->txtBox) paid->txtBox->selectAll();
        if (ControlItem* change = headerItem(items, "ZLMoney")) {
            change->SetText(Hotel::NumberText(h.ZLMoney));
            if (change->txtBox) change->txtBox->selectAll();
        }
    }
}

// ---- loading the bill ----

// Shown, not changed: the header and lines locked, the commands that change the bill out of reach, and
// the note why.
void dlgOrder::hotelShowSettled(const QString& settlement) {
    // Works on widgets alone and has to run after the command's branch in LoadOrderEx, because the
    // branches show and enable some of the same controls, such as JZ under 1164 and frameFkType
    // under 1166.
    ShowOrderState(true);
    treeNavigate->setEnabled(false);
    for (int i = 0; i < 2; ++i) cmdSelect[i]->hide();
    tbrRelOper->setEnabled(false);
    if (QAction* jz = Button(1, QStringLiteral("JZ"))) {
        jz->setVisible(false);
        jz->setEnabled(false);
    }
    frameFkType->setEnabled(false);
    chkRelOper->setEnabled(false);
    lblTipMsg->setText(HotelSettledText(settlement));
    lblTipMsg->setVisible(true);
}

// Loads in three stages: a common start, one branch by mlngMsgID, and a common end that copies the
// bill's number and date to the window. Returns false without a bill or when a VbError ends the
// load; widgets changed up to that point stay as they are.
bool dlgOrder::LoadOrderEx() {
    if (!mcHotel) return false;
    clsHotel& h = *mcHotel;
    ControlItems* items = mCtrlItems.get();
    clsDbAdo* db = gDbData.get();
    // The number is drawn for the date in dtpDate, so the common start, which sets that date to
    // today, has to come first. The result overwrites BillCode in the window's copy of the bill.
    auto newBillCode = [&](const QString& table) {
        QString date = dtpDate->date().toString(QStringLiteral("yyyy-MM-dd"));
        h.BillCode = GetOrderCodeEx(0, table, QStringLiteral("BillCode"), mstrPreCode, mstrFormat, date,
                                    QStringLiteral("BillDate"), true);
    };
    // A single transfer, not a binding: what a branch changes in h afterwards does not appear in
    // the header. Branches therefore call this once their dates, codes and totals are set.
    auto showBill = [&] {
        if (items) h.SerialControls(true, items);
    };
    auto unitFlag = [&] { lblFlag->setText(mstrRoomWord + QStringLiteral("号：") + h.Code); };
    // The first query gives the top rows, the second the rows to be hung under them by ParentID
    // and ID. The text in below is added straight after the table name, so it must be empty or a
    // clause with its own leading space.
    auto groupQuery = [&](const QString& top, const QString& below) {
        LoadGridIndexEx(grdLeft->grid(), db, top,
                        QStringLiteral("Select * From ") + mstrTableGroupEx + below, QStringLiteral("ParentID"),
                        QStringLiteral("ID"), false);
    };
    // Every group gets its button: opening a group is what loads its goods or units, so one without
    // sub-groups needs it as much as the others.
    auto treeTop = [&] {
        ClearTreeNodes(treeNavigate);
        LoadIndexEx(treeNavigate, db, nullptr, 0, mlngShowCode != 0, QString());
    };
    auto expandFirst = [&] {
        // The handler is called first so that the group has its children when it is opened. An
        // empty tree is left alone.
        if (QTreeWidgetItem* first = treeNavigate->topLevelItem(0)) {
            treeNavigate_Expand(first);
            first->setExpanded(true);
        }
    };
    // The button is filed under a lower-case key, so AddLike becomes RelOper/addlike, while
    // barKeys_ keeps the spelling given. An empty tip leaves Qt's default, the caption itself.
    auto addRelButton = [&](const char* key, const char* caption, const char* tip) {
        QAction* a = tbrRelOper->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(key));
        if (*tip) a->setToolTip(QString::fromUtf8(tip));
        buttons_.insert(QStringLiteral("RelOper/") + QString::fromLatin1(key).toLower(), a);
        barKeys_[QStringLiteral("RelOper")] << QString::fromLatin1(key);
    };
    try {
        // Common start.
        chkFZUnit->hide();
        dtpDate->setDate(Now().date());
        mlngPropType = 1;
        lblDate->setText(QStringLiteral("时间:\r") + Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        lblDate->setFixedHeight(TwipsToPixels(600));
        dtpDate->hide();
        chkShowFZInPut->hide();
        // Has to precede the choice of room word and table below. With SoftID 26 and command 1163,
        // IsHotel becomes 1 and the table is Hotel; left at 0, the same bill would fall through to
        // YL_SP.
        if ((SoftID == 26 || SoftID == 27 || SoftID == 29) && mlngMsgID == 1163) {
            h.IsHotel = 1;
            mlngKDMode = 1;
        }
        // The order of the tests matters. SoftID 22 takes CY_Table whatever IsHotel says, and
        // SoftID 24 reaches YL_Hotel only when IsHotel is not 1, since otherwise the branch before
        // it has already chosen Hotel.
        if (SoftID == 22) {
            mstrRoomWord = QStringLiteral("餐桌");
            mstrRoomTable = QStringLiteral("CY_Table");
        } else if (h.IsHotel == 1 || SoftID == 21) {
            mstrRoomWord = QStringLiteral("房间");
            mstrRoomTable = QStringLiteral("Hotel");
        } else if (SoftID == 24) {
            mstrRoomWord = QStringLiteral("房间");
            mstrRoomTable = QStringLiteral("YL_Hotel");
        } else {
            mstrRoomWord = QStringLiteral("手牌");
            mstrRoomTable = QStringLiteral("YL_SP");
        }
        unitFlag();
        setFontSize(lblFlag, 11);
        // A settled bill is only shown: its load writes nothing, and nothing of it can be changed.
        const QString settled = hotelSettledBy();
        if (!settled.isEmpty()) mlngSeeMode = 1;

        // The load's own writes (the minimum-charge line, the bills' totals) stand or fall together.
        std::unique_ptr<HotelDb::Tx> tx;
        // Opened before the switch so that it covers the writes of 1164 and 1166. Other commands,
        // and settled bills, leave it null.
        if ((mlngMsgID == 1164 || mlngMsgID == 1166) && settled.isEmpty()) tx = std::make_unique<HotelDb::Tx>(HotelDb::OpenDb());
        const bool minRule = SoftID == 21 || SoftID == 22 || SoftID == 24;
        // Turns a failed step into error 5. That leaves the switch at once, so Commit is not
        // reached and the catch below ends the load.
        auto must = [](bool ok, const char* what) {
            if (!ok) Err::Raise(5, QString::fromLatin1(what));
        };

        switch (mlngMsgID) {
        case 1162: {
            mlngPropType = 3;
            // In state 2 the deposit and day prices are read again from the unit, before the
            // amounts below are worked out from them. If the unit is not found, the bill's own
            // prices stand.
            if (h.State == 2)
                if (std::shared_ptr<clsHotel> unit = GetHotelByCode(h.Code, mstrTableGroupEx, QStringLiteral("Code"))) {
                    h.PriceYJ = unit->PriceYJ;
                    h.PriceDay = unit->PriceDay;
                }
            newBillCode(mstrTable);
            h.BillDate = nowPlus(0);
            h.EndDate = nowPlus(1);
            if (h.IsHotel != 0 || SoftID == 21) {
                h.YZDays = 1;
                h.YJMoney = double(h.YZDays) * h.PriceYJ;
            }
            // The day price applies only with SoftID 21 and HourJF at 0; every other combination
            // takes the hour price.
            h.OriginPrice = (SoftID != 21 || h.HourJF != 0) ? h.PriceHour : h.PriceDay;
            h.Price = h.OriginPrice;
            h.Agio = 1;
            h.CusCount = 1;
            showBill();
            grdLeft->hide();
            treeTop();
            grdPage->grid()->SetRows(grdPage->grid()->FixedRows());
            LoadHotelInfo(grdPage->grid(), db,
                          QStringLiteral("Select * From ") + mstrTableGroupEx + QStringLiteral("  Where Code=") +
                              SqlQuote(h.Code));
            // Only the modules whose bills take consumption lines go on to add them.
            if (SoftID == 22 || SoftID == 24 || SoftID == 26 || SoftID == 27 || SoftID == 29) {
                chkRelOper->setText(QStringLiteral("开单后立即增加消费"));
                chkRelOper->show();
                // Set directly as well as through the check box: toggled fires only when the state
                // changes, so a stored 0 on a box already clear would never reach mlngRelOper.
                mlngRelOper = regWhole(QStringLiteral("chkRelOper1162"), 1);
                chkRelOper->setChecked(mlngRelOper != 0);
            }
            chkPrintOrder->setText(QStringLiteral("开单后立即打印单据"));
            chkPrintOrder->show();
            mlngPrintOrder = regWhole(settingName(QStringLiteral("chkPrintOrder")), 0);
            chkPrintOrder->setChecked(mlngPrintOrder != 0);
            break;
        }
        case 1163: {
            mlngPropType = 3;
            // A bill with FlagF 3 keeps its number, dates and head count; a new one gets
            // proposals. RemainTimes is 1.2 days ahead for SoftID 21 and 29, which is 4 h 48 min
            // after BeginDate; otherwise it is 0.02 days, or 28 min 48 s, from now.
            if (h.FlagF != 3) {
                newBillCode(mstrTable);
                h.BillDate = nowPlus(0);
                h.BeginDate = nowPlus(1);
                h.EndDate = nowPlus(2);
                h.RemainTimes = (SoftID == 21 || SoftID == 29) ? nowPlus(1.2) : nowPlus(0.02);
                h.CusCount = 1;
            }
            showBill();
            const QString t = h.OrderType == 2 ? mstrTable : mstrTableGroupEx;
            LoadGridBySQL(grdPage->grid(), db,
                          QStringLiteral("Select * From ") + t + QStringLiteral(" Where Code=") + SqlQuote(h.Code), true);
            grdLeft->hide();
            treeTop();
            break;
        }
        case 1164: {
            tbrTop[1]->show();
            Button(1, QStringLiteral("SaveAdd"))->setVisible(false);
            Button(1, QStringLiteral("JZ"))->setVisible(true);
            chkShowCode->show();
            chkShowFZInPut->show();
            addRelButton("Add", "增加消费", "");
            addRelButton("AddLike", "消费退单", "");
            addRelButton("Delete", "删除消费", "");
            addRelButton("PrintNew", "打印", "打印新增加的消费(Ctrl+P)");
            Button(QStringLiteral("RelOper"), QStringLiteral("relorder"))->setVisible(false);
            tbrRelOper->show();
            grdLeft->hide();
            tbrProp->hide();
            unitFlag();
            // The minimum-charge line is taken out before the totals are worked out, so they count
            // consumption alone while lines are still being added. Command 1166 puts such a line
            // back if it is needed. The header and lines are read after this, so they show the new
            // totals.
            if (settled.isEmpty()) {
                if (minRule) must(DelMinConsumeLine(h), "DelMinConsumeLine");
                must(CalcHotel(h.BillCode, &h), "CalcHotel");
            }
            showBill();
            LoadPropMtlRs(grdPage->grid(), mstrTableC, h.BillCode, true);
            GridSumToFooter(grdPage->grid(), grdSum->grid());
            // Quantities and discounts are typed into the lines, as on any unlocked voucher.
            grdPage->grid()->SetEditable(mlngSeeMode == 1 ? gedNone : gedKbdMouse);
            treeTop();
            expandFirst();
            break;
        }
        case 1165:
            unitFlag();
            h.YJMoney = 0;
            h.XZDays = 0;
            // Deposits are numbered from Hotel_YJGL, not from mstrTable. The new number replaces
            // BillCode in the window's copy only.
            newBillCode(QStringLiteral("Hotel_YJGL"));
            h.TotalPrice = 0;
            showBill();
            break;
        case 1166: {
            mlngGridLeft = 1;
            chkRelOper->setText(QStringLiteral("结帐后立刻打印账单"));
            chkRelOper->show();
            mlngRelOper = regWhole(QStringLiteral("chkRelOper1166"), 0);
            chkRelOper->setChecked(mlngRelOper != 0);
            frameFkType->show();
            cmdSelect[0]->hide();
            cmdSelect[1]->hide();
            setFontSize(lblFlag, 9);
            Button(0, QStringLiteral("OK"))->setText(QStringLiteral("结账"));
            // FlagF is brought into line with JSState before the branches below test it. An
            // on-account bill matches neither case and keeps the flag it came with.
            if (h.JSState.isEmpty()) h.FlagF = 0;
            else if (h.JSState == QStringLiteral("已结账")) h.FlagF = 3;
            if (!settled.isEmpty()) {
                // The bills of the settlement that holds it, as that settlement shows them.
                lblFlag->setText(QStringLiteral("结账单号：") + settled);
                LoadGridBySQL(grdLeft->grid(), db, QStringLiteral("Select * From Hotel_BKKD Where RelBillCode=") + SqlQuote(settled), true);
            } else if (h.JSState != QStringLiteral("挂账") && h.FlagF != 3) {
                const QString top = QStringLiteral("Select * From ") + mstrTableGroupEx + QStringLiteral(" Where State=1 And ID=");
                const QString order = QStringLiteral(" Order By ObjID,OrderNo ");
                // A unit with a parent is settled through that parent, which becomes the top row;
                // a unit without one is the top row itself and is kept out of the second query, so
                // it cannot appear twice.
                if (h.ParentID != 0) groupQuery(top + QString::number(h.ParentID) + order, QString());
                else groupQuery(top + QString::number(h.ID) + order, QStringLiteral(" Where ID<>") + QString::number(h.ID));
                GridModel* left = grdLeft->grid();
                // Reached with an empty grid, for example when the parent's State is no longer 1.
                // The unit is then listed on its own account.
                if (left->Rows() <= left->FixedRows())
                    groupQuery(top + QString::number(h.ID) + order, QStringLiteral(" Where ID<>") + QString::number(h.ID));
                must(CalcHotels(h, true, mstrTableGroupEx), "CalcHotels");
                if (minRule || SoftID == 29) {
                    // An old top-up line goes first and the totals are taken again, so the comparison
                    // and a new top-up see the consumption alone.
                    must(DelMinConsumeLine(h), "DelMinConsumeLine");
                    must(CalcHotels(h, true, mstrTableGroupEx), "CalcHotels");
                    // With MinConsume 300, a total of 250 gets the top-up line and the totals are
                    // taken once more to include it; a total of exactly 300 gets none.
                    if (h.TotalPrice < h.MinConsume) {
                        must(AddMinConsumeLine(h), "AddMinConsumeLine");
                        must(CalcHotels(h, true, mstrTableGroupEx), "CalcHotels");
                    }
                }
                lblFlag->setText(QStringLiteral("消费金额：") + Hotel::NumberText(h.TotalSumHK));
            } else {
                // What was put on account can be paid in parts: the rest stays on account.
                if (auto* onAccount = findChild<QCheckBox*>(QStringLiteral("chkFkType1")))
                    onAccount->setEnabled(h.JSState == QStringLiteral("挂账"));
                lblFlag->setText(QStringLiteral("结账单号：") + h.BillCode);
                LoadGridBySQL(grdLeft->grid(), db,
                              QStringLiteral("Select * From Hotel_BKKD Where RelBillCode=") + SqlQuote(h.BillCode), true);
                // Settling again asks only for what is left unpaid, and proposes it as paid.
                h.mPaidBefore = hotelSettledBefore(h.BillCode);
                // Cleared only after it has chosen this branch and set the on-account box. From
                // here on, FlagF is what still tells a closed bill from one on account.
                h.JSState.clear();
                h.PayWhatIsDue();
            }
            GridModel* page = grdPage->grid();
            // The lines are emptied once, before the loop, because each pass adds the lines of one
            // more bill from the left grid. If that grid has no BillCode column, the page stays
            // empty.
            page->SetRows(page->FixedRows());
            GridModel* left = grdLeft->grid();
            const int codeCol = left->ColIndex(QStringLiteral("BillCode"));
            if (codeCol >= 0)
                for (int r = left->FixedRows(); r < left->Rows(); ++r)
                    LoadPropMtlRs(page, QStringLiteral("v_HotelXF"), left->TextMatrix(r, codeCol), false);
            GridSumToFooter(page, grdSum->grid());
            if (h.FlagF == 3) {
                if (ControlItem* total = headerItem(items, "TotalPrice")) {
                    if (total->txtBox) total->txtBox->setReadOnly(false);
                    total->SetEnabled(true);
                }
            } else if (settled.isEmpty() && !hotelSettlesAgain()) {
                // Only a first settlement gets a new ID and number. This must come after the grids
                // are loaded: until here h.ID is the unit's own ID, which the group queries search
                // by. A repeated settlement keeps its number, by which its bills are found through
                // RelBillCode.
                h.ID = GetMaxID(db, mstrTable);
                newBillCode(mstrTable);
            }
            chkBCard->setText(QStringLiteral("结账时自动退房卡"));
            showBill();
            break;
        }
        case 1167:
        case 1168: {
            if (h.IsHotel == 0 && SoftID == 24) mstrTable = QStringLiteral("YL_Hotel");
            grdLeft->show();
            treeNavigate->hide();
            const QString top = QStringLiteral("Select * From ") + mstrTableGroupEx + QStringLiteral(" Where State=1 And ParentID=0");
            if (mlngMsgID == 1167) {
                showBill();
                cmdSelect[1]->show();
                lblFlag->hide();
                // For 1167 the unit itself is left out of the list; 1168 lists it too and then
                // passes the grid through GridDelNoChild.
                groupQuery(top + QStringLiteral(" And Code<>") + SqlQuote(h.Code) + QStringLiteral(" Order By ObjID,OrderNo "),
                           QString());
            } else {
                groupQuery(top + QStringLiteral(" Order By ObjID,OrderNo "), QString());
                GridDelNoChild(grdLeft->grid());
                cmdSelect[1]->hide();
            }
            break;
        }
        case 1171:
            lblFlag->setText(QStringLiteral("原") + mstrRoomWord + QStringLiteral("号：") + h.Code + QStringLiteral("类型：") +
                             h.GroupName);
            setFontSize(lblFlag, 9);
            lblTipMsg->setVisible(mlngOrderType == 2110);
            // Says what the save bills: the new room's own price unless another is typed.
            lblTipMsg->setText(QStringLiteral("注意：换房后按新房间的类型和房价计费！\r\n输入价格时按所输价格计费！"));
            break;
        case 1173:
            unitFlag();
            showBill();
            break;
        case 1180:
            Button(0, QStringLiteral("OK"))->setText(QStringLiteral("开始结账"));
            Button(0, QStringLiteral("Save"))->setVisible(true);
            addRelButton("Add", "增加消费", "");
            addRelButton("AddLike", "消费退单", "");
            addRelButton("Delete", "删除", "");
            Button(QStringLiteral("RelOper"), QStringLiteral("relorder"))->setVisible(false);
            tbrRelOper->show();
            grdLeft->hide();
            tbrProp->hide();
            lblFlag->clear();
            mlngPropType = 1;
            newBillCode(mstrTable);
            h.BillDate = nowPlus(0);
            h.BeginDate = nowPlus(0);
            h.EndDate = nowPlus(0.1);
            showBill();
            treeTop();
            expandFirst();
            break;
        case 1194:
            // With this value, Enter in TotalPrice also runs CalcOrderFeePrice; see
            // HeaderEnterRule.
            mlngPropType = 2;
            Button(0, QStringLiteral("Audit"))->setVisible(false);
            h.ID = GetMaxID(db, mstrTable);
            newBillCode(mstrTable);
            showBill();
            break;
        default:
            break;
        }
        // Reached only when no step raised an error, so the writes of the branch are kept together
        // or not at all.
        if (tx) tx->Commit();
        if (!settled.isEmpty()) hotelShowSettled(settled);

        // Common end.
        txtCode->setText(h.BillCode);
        txtBillDate->setText(h.BillDate);
        lblBillDate->setText(QStringLiteral("制单时间"));
        h.BillMan = UserName;
        txtBillMan->setText(UserName);
        return true;
    } catch (const VbError& e) {
        // The error is set for the log entry and cleared after it, so that it does not linger for
        // code that looks at Err later. The transaction has already been destroyed without a
        // Commit when control arrives here.
        Err::Set(e.Number, e.Description);
        WriteErrLog(WhoOf(this), QStringLiteral("LoadOrderEx"), QStringLiteral("MSGID=") + QString::number(mlngMsgID),
                    e.Description);
        Err::Clear();
        return false;
    }
}
