// The bill window's lines from pickers and the unit tree: technician and room-fee lines, goods and
// rooms double-clicked in the tree, and the on-account amount typed in the settlement frame.
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QComboBox>
#include <QLineEdit>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "goods/mdlMtl_Find.h"
#include "grid/dlgInput.h"
#include "grid/mdlGridEx.h"
#include "hotel/clsHotel.h"
#include "hotel/mdlHotel.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "input/FieldOwner.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "trees/mdlIndex.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"
#include "vouchers/dlgOrder.h"

namespace {

// The decimal number a text starts with ("." the separator); 0 when it starts with none.
double leadingNumber(const QString& text) { return Val(QVariant(text)); }

} // namespace

// Acts only while mstrSelField is js or fj, compared without case; any other value leaves the bill
// untouched. The line starts from a clone of mcMtl, the goods that treeNavigate_DblClick left
// there, or from blank goods when there is none. The third argument matters for js alone, where it
// becomes OrderNo.
void dlgOrder::InsertMtlEx(const QString& code, const QString& name, const QVariant& third) {
    const QString target = mstrSelField.toLower();
    if (target != QLatin1String("js") && target != QLatin1String("fj")) return;
    std::shared_ptr<clsMtl> line = mcMtl ? mcMtl->Clone() : std::make_shared<clsMtl>();
    line->SetAmount(1);
    if (target == QLatin1String("js")) {
        line->CodeEx = code;
        line->OrderNo = long(Round(Val(third)));
        line->CusText2 = name;
    } else {
        line->Code = code;
        line->Name = QStringLiteral("房间费");
        line->IsRoom = 1;
        line->MtlType = 2;
        line->HourJF = 1;
        dlgInput* box = dlgInput::Default();
        box->Init(4);
        // The box is a shared default instance, so it is moved under the main window only when it
        // is not there yet. Passing its window flags along matters: Qt's setParent without them
        // would turn the dialog into an embedded child widget.
        if (QWidget* main = MainWindow(); main && box->parentWidget() != main) box->setParent(main, box->windowFlags());
        box->setModal(true);
        OrderRunModal()(box);
        // Leaving the box any other way, or with nothing selected in the list, keeps the RateType
        // the clone came with; the line is still inserted below.
        if (box->mRet == 1 && box->cmbEdit->currentIndex() >= 0)
            line->RateType = long(Round(Val(box->cmbEdit->currentData())));
        // Unload must follow the read of cmbEdit, since the chosen rate lives only in the box.
        dlgInput::Unload();
    }
    // The line goes in first, because the footer sums and the bill price are worked out from the
    // grid that now holds it.
    InsertMtl(line.get(), true);
    GridSumToFooter(grdPage->grid(), grdSum->grid());
    CalcOrderMtlPrice();
    if (target == QLatin1String("js") && mcHotel) {
        clsHotel& h = *mcHotel;
        const QDateTime leave = CDate(QVariant(line->XQDate));
        // With CodeEx A7 and a leave time of 18:30 the remark becomes 技师:A7预离:18:30. A leave date
        // that cannot be read leaves the part after the last colon empty.
        h.Remark = QStringLiteral("技师:") + line->CodeEx + QStringLiteral("预离:") +
                   (leave.isValid() ? leave.toString(QStringLiteral("HH:mm")) : QString());
        h.YDLKDate = line->XQDate;
        // The bill object is set whether or not the layout has these fields; the controls are only
        // updated where they exist.
        if (ControlItem* item = mCtrlItems ? mCtrlItems->GetItem(QStringLiteral("Remark")) : nullptr) item->SetText(h.Remark);
        if (ControlItem* item = mCtrlItems ? mCtrlItems->GetItem(QStringLiteral("YDLKDate")) : nullptr)
            item->SetText(h.YDLKDate);
    }
}

// ---- the unit tree ----

void dlgOrder::treeNavigate_Expand(QTreeWidgetItem* node) {
    if (!node) return;
    clsDbAdo* db = gDbData.get();
    const QString key = treeNavigate->Key(node);
    const long groupId = GetNodeKeyID(key);
    // A first child with the dummy key marks a node whose children are still to be fetched. Nodes
    // without that marker skip the group query.
    const bool placeholder = node->childCount() > 0 && treeNavigate->Key(node->child(0)) == GetDummyNodeKey(key);
    if (placeholder) {
        ResumeNext([&] {
            if (treeNavigate->Tag().compare(QLatin1String("pub_cjgroup"), Qt::CaseInsensitive) == 0) {
                LoadIndexChild(treeNavigate, db, mstrTableGroupEx, QStringLiteral("GroupID"), node, mlngShowCode != 0,
                               QStringLiteral("Name"), QStringLiteral("SalePrice"));
            } else if (mlngMsgID == 1162 || mlngMsgID == 1163) {
                // Message 1162 lists only units in State 0 or 2, while 1163 lists them in every
                // state. groupId is a number taken from the node key, so nothing but digits is
                // joined into the statement.
                const QString sql =
                    QStringLiteral("Select * From ") + mstrTableGroupEx + QStringLiteral(" Where ObjID=") +
                    QString::number(groupId) +
                    (mlngMsgID == 1162 ? QStringLiteral(" And (State = 0 Or State=2) Order By OrderNo")
                                       : QStringLiteral(" Order By OrderNo "));
                // Rooms of the hotel show their number alone; other units their name (with the code when shown).
                LoadIndexChild(treeNavigate, db, sql, QStringLiteral("ObjID"), node, SoftID != 21 && mlngShowCode != 0,
                               SoftID == 21 ? QStringLiteral("Code") : QStringLiteral("Name"));
            }
        });
    }
    // Runs on each expansion, placeholder or not, and in its own ResumeNext, so an error while
    // loading the child groups does not keep the node's items from loading.
    ResumeNext([&] { LoadIndexEx(treeNavigate, db, node, groupId, mlngShowCode != 0, QString()); });
}

void dlgOrder::treeNavigate_DblClick() {
    QTreeWidgetItem* node = treeNavigate->currentItem();
    if (!node) return;
    const QString key = treeNavigate->Key(node);
    // Only keys ending in a capital C stand for something that can be picked; a double click on
    // any other node does nothing.
    if (!key.endsWith(u'C')) return;
    const QString text = node->text(0);
    // A text such as "A01|Tea" gives the code A01. Without a bar the text holds no code, so it
    // comes from the node's tag.
    const QString code = text.contains(u'|') ? text.section(u'|', 0, 0) : treeNavigate->NodeTag(node).toString();
    GridModel* g = grdPage->grid();
    if (mlngPropType == 1) {
        std::shared_ptr<clsMtl> goods;
        ResumeNext([&] { goods = GetMtlFromDBByCode(code, mlngBusinessType, QString(), QStringLiteral("Code")); });
        if (!goods) return;
        if (goods->MtlType == 1) {
            // Both members must be set before the picker opens: InsertMtlEx reads mstrSelField to
            // choose the kind of line and mcMtl for the goods to clone.
            mstrSelField = QStringLiteral("js");
            mcMtl = goods->Clone();
            ResumeNext([&] {
                if (FieldPickers().ShowObjectListByGridType) FieldPickers().ShowObjectListByGridType(this, 262, 0);
            });
        } else if (goods->MtlType == 2) {
            mstrSelField = QStringLiteral("fj");
            mcMtl = goods->Clone();
        } else {
            goods->SetAmount(1);
            // Each step has its own ResumeNext, so a failed insert or footer sum still lets the
            // price be recalculated.
            ResumeNext([&] { InsertMtl(goods.get(), true); });
            ResumeNext([&] { GridSumToFooter(g, grdSum->grid()); });
            ResumeNext([&] { CalcOrderMtlPrice(); });
        }
    } else if (mlngPropType == 3) {
        std::shared_ptr<clsHotel> room = GetHotelByCode(code, mstrTableGroupEx, QStringLiteral("Code"));
        if (!room) return;
        room->UpdatePrice();
        const int codeCol = g->ColIndex(QStringLiteral("Code"));
        // A room already in the grid is refused by its code. When the grid has no Code column the
        // loop does not run and the room is added without this check.
        for (int r = g->FixedRows(); codeCol >= 0 && r < g->Rows(); ++r)
            if (g->TextMatrix(r, codeCol) == room->Code) {
                MsgBox(QStringLiteral("该") + mstrRoomWord + QStringLiteral("已经选择！"), vbExclamation);
                return;
            }
        // The row has to exist before the room is written into it; after the increase, Rows() - 1
        // is the new last row.
        g->SetRows(g->Rows() + 1);
        ResumeNext([&] { room->SerialGridRow(true, g, g->Rows() - 1); });
    }
}

void dlgOrder::treeNavigate_NodeClick(QTreeWidgetItem*) {}

// ---- the on-account amount ----

// An amount the on-account box may hold: digits with at most one point, not above what is unpaid.
static bool gzTextFits(const QString& text, double unpaid) {
    // The pattern also accepts an empty text and a lone point, which both read as 0, so the box
    // can be cleared while typing. It has no sign, so a negative amount cannot get in.
    static const QRegularExpression amount(QStringLiteral("^[0-9]*\\.?[0-9]*$"));
    // The extra 0.005 absorbs floating-point residue: with 100 unpaid, 100.00 fits and 100.01 does
    // not.
    return amount.match(text).hasMatch() && leadingNumber(text) <= unpaid + 0.005;
}

void dlgOrder::txtGZMoney_Change() {
    if (!mcHotel || !txtGZMoney) return;
    clsHotel& h = *mcHotel;
    // Judged by the text the box holds, however it got there (a key, a paste, a drop, the program): one
    // that is no amount it may hold gives way to the last that was.
    if (const QString text = txtGZMoney->text(); !gzTextFits(text, h.Unpaid())) {
        // Signals are blocked because setText would otherwise call this handler again. The early
        // return leaves GZMoney at the last accepted amount.
        const QSignalBlocker quiet(txtGZMoney);
        txtGZMoney->setText(mstrGZText);
        return;
    } else {
        mstrGZText = text;
    }
    h.GZMoney = leadingNumber(txtGZMoney->text());
    ControlItems* items = mCtrlItems.get();
    auto item = [&](const char* key) { return items ? items->GetItem(QString::fromLatin1(key)) : nullptr; };
    if (ControlItem* paid = item("BKZFMoney")) {
        // What remains after deposit, on-account amount and earlier payments: 500 - 200 - 100 - 50
        // shows 150. GZMoney must already hold the new value here. SSMoney follows only when the
        // layout has BKZFMoney.
        const QString due = Hotel::NumberText(h.TotalPrice - h.YJMoney - h.GZMoney - h.mPaidBefore);
        paid->SetText(due);
        if (ControlItem* ss = item("SSMoney")) ss->SetText(due);
    }
    if (ControlItem* change = item("ZLMoney"); change && h.mbTYJ != 0) change->SetText(Hotel::NumberText(h.GetZLMoney()));
}

// Setting keyAscii to 0 swallows the key. Backspace passes unchecked here, and txtGZMoney_Change
// judges the text it leaves.
void dlgOrder::txtGZMoney_KeyPress(int& keyAscii) {
    if (!txtGZMoney) return;
    if (keyAscii == 8) return;
    const QString ch = QString(QChar(keyAscii));
    const bool digit = keyAscii >= '0' && keyAscii <= '9';
    if (!digit && keyAscii != '.') {
        keyAscii = 0;
        return;
    }
    // Judged by the text the key would make: a second point or an amount above the bill is refused.
    QString next = txtGZMoney->text();
    // Typing replaces a selection, so the selected part is cut before the key is inserted: 120
    // with the 2 selected and key 5 is judged as 150. Without a bill every digit or point is
    // refused.
    const int at = txtGZMoney->hasSelectedText() ? txtGZMoney->selectionStart() : txtGZMoney->cursorPosition();
    if (txtGZMoney->hasSelectedText()) next.remove(at, txtGZMoney->selectedText().size());
    next.insert(at, ch);
    if (!mcHotel || !gzTextFits(next, mcHotel->Unpaid())) keyAscii = 0;
}
