// probe subcommands of the bill window: a bill opened for a hotel command as a room board would open
// it, a deposit movement, and the card check of a stored-value checkout.
#include "Probe.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <utility>

#include "app/AppGlobals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "grid/dlgInput.h"
#include "hotel/clsHotel.h"
#include "hotel/mdlHotel.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "platform/db/Recordset.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "reports/frmPreview.h"
#include "util/vb.h"
#include "vouchers/dlgOrder.h"

namespace {

// Puts a text on one output line: a carriage return and line feed between a and b come out as
// a\r\nb, spelled with backslashes. Tabs stay as they are, so a tab inside a text still splits a
// column.
QString hwShown(const QString& text) {
    QString t = text;
    t.replace(u'\r', QStringLiteral("\\r"));
    t.replace(u'\n', QStringLiteral("\\n"));
    return t;
}

// The window's modal boxes: the input box is answered through the message-box seam (a text answers it,
// Cancel cancels it); other windows are named and cancelled.
void hwAnswerBoxes() {
    // The hook set below takes the place of running a dialog's own event loop, so its return value
    // is what the opener gets as the dialog result. It stays installed until hwShow swaps it or
    // another call sets it again.
    MsgBoxSeam::SetNonInteractive(true);
    OrderRunModal() = [](QDialog* d) {
        if (auto* box = qobject_cast<dlgInput*>(d)) {
            bool ok = false;
            // The prompt and title of the real dialog go to InputBox, so the question is answered
            // under the same wording a user would see. ok tells a cancelled box from an empty
            // answer.
            const QString text = InputBox(box->lblInput->text(), box->windowTitle(), QString(), &ok);
            if (!ok) {
                box->cmdCancel_Click();
                return int(QDialog::Rejected);
            }
            // isVisibleTo(box) asks whether the combo would show if the dialog did. The dialog
            // itself is not on screen here, so isVisible() would give false for both editors. A
            // text that is not in the list gives index -1, which clears the selection.
            if (box->cmbEdit->isVisibleTo(box)) box->cmbEdit->setCurrentIndex(box->cmbEdit->findText(text));
            else box->txtEdit->setText(text);
            box->cmdOK_Click();
            return int(QDialog::Accepted);
        }
        println(QStringLiteral("window\t") + d->objectName() + u'\t' + d->windowTitle());
        return int(QDialog::Rejected);
    };
}

void hwPrintMsgs() {
    for (const auto& s : MsgBoxSeam::Log())
        println(s.kind + u'\t' + s.icon + u'\t' + hwShown(s.text));
    // Emptied after printing, so a second call lists just what came in since.
    MsgBoxSeam::ClearLog();
}

// The bill a room board hands over: the unit, its open bill (or the bill or settlement a BillCode field
// names, a settlement to settle it again) read over it (keeping the unit's ID, ParentID and State),
// priced, then the given fields.
std::shared_ptr<clsHotel> hwBill(const QString& table, const QString& code, const QStringList& fields) {
    // A code that is not found still gives a bill, carrying nothing but that code, so a command
    // can be tried on a unit that does not exist.
    std::shared_ptr<clsHotel> h = GetHotelByCode(code, table, QStringLiteral("Code"));
    if (!h) {
        h = std::make_shared<clsHotel>();
        h->Code = code;
    }
    // BillCode is looked up ahead of the other fields because it decides which record is read. The
    // name matches in any case and the last one given wins; "BillCode=" with nothing after it
    // skips the reading altogether.
    QString billCode = h->BillCode;
    for (const QString& f : fields)
        if (f.section(u'=', 0, 0).compare(QLatin1String("BillCode"), Qt::CaseInsensitive) == 0) billCode = f.section(u'=', 1);
    if (!billCode.isEmpty() && gDbData) {
        RecordsetPtr rs = gDbData->OpenRsParams(QStringLiteral("Select * From Hotel_BKKD Where BillCode=?"), {billCode});
        // The second table is asked just when the first query ran and found no row. A first query
        // that gave no recordset at all ends the search.
        if (rs && rs->Eof()) rs = gDbData->OpenRsParams(QStringLiteral("Select * From Hotel_SFB Where BillCode=?"), {billCode});
        if (rs && !rs->Eof()) {
            // Serial overwrites the bill from the row, and these three belong to the unit rather
            // than to the stored bill, so they are held here and put back afterwards.
            const long id = h->ID, parent = h->ParentID, state = h->State;
            h->Serial(true, rs.get());
            h->ID = id;
            h->ParentID = parent;
            h->State = state;
        }
    }
    // Pricing comes before the given fields, so that a price or total named on the command line
    // stands instead of being worked out again.
    h->UpdatePrice();
    for (const QString& f : fields) {
        const qsizetype eq = f.indexOf(u'=');
        // eq <= 0 turns away both "Code" without a value and "=5" without a name. A field that
        // fails is named on stderr and the rest still apply. Without an equals sign left(-1) gives
        // the whole argument, so the message shows it in full.
        if (eq <= 0 || !Hotel::SetField(*h, f.left(eq), f.mid(eq + 1)))
            QTextStream(stderr) << "hotel: no field " << f.left(eq) << '\n';
    }
    return h;
}

QString hwRow(GridModel* g, int r) {
    QStringList cells;
    // Starts after the fixed columns, as the "cols" line of hwPrint does, so the cells of a row
    // stand under their keys.
    for (int c = g->FixedCols(); c < g->Cols(); ++c) cells << hwShown(g->TextMatrix(r, c));
    return cells.join(u'\t');
}

QTreeWidgetItem* hwFindNode(TreeView* tree, QTreeWidgetItem* parent, const QString& code, dlgOrder& w) {
    // Depth-first search in tree order, where the first match wins. A null parent means the top
    // level. Nodes whose key ends in K are searched inside, those ending in C can match, and other
    // nodes are passed over.
    const int n = parent ? parent->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem* node = parent ? parent->child(i) : tree->topLevelItem(i);
        const QString key = TreeView::Key(node);
        // The code may be the node's tag or the part of its caption before the first bar:
        // "A01|Tea" is found by A01.
        if (key.endsWith(u'C') && (TreeView::NodeTag(node).toString() == code || node->text(0).section(u'|', 0, 0) == code))
            return node;
        if (key.endsWith(u'K')) {
            // Expanded before the recursive call, which reads the child count on entry, so
            // children that the handler adds are searched too. Groups passed on the way stay
            // expanded.
            w.treeNavigate_Expand(node);
            if (QTreeWidgetItem* found = hwFindNode(tree, node, code, w)) return found;
        }
    }
    return nullptr;
}

void hwAction(dlgOrder& w, const QString& a) {
    // Splits at the first equals sign alone. "field=Remark=a=b" gives the name "field" and the
    // value "Remark=a=b", which the field branch splits again into the key Remark and the text
    // "a=b".
    const QString name = a.section(u'=', 0, 0), value = a.section(u'=', 1);
    ControlItems* items = w.mCtrlItems.get();
    GridModel* g = w.grdPage->grid();
    if (name == QLatin1String("field")) {
        if (ControlItem* item = items ? items->GetItem(value.section(u'=', 0, 0)) : nullptr) item->SetText(value.section(u'=', 1));
        else println(QStringLiteral("nofield\t") + value.section(u'=', 0, 0));
    } else if (name == QLatin1String("enter")) {
        // Enter in the card field: the header into the bill, then the card looked up.
        if (items && w.mcHotel) w.mcHotel->SerialControls(false, items);
        if (ControlItem* item = items ? items->GetItem(value) : nullptr) {
            // Just the customer code has a look-up here. Another key still gets the header copied
            // into the bill, but nothing more happens and nothing is printed.
            if (value.compare(QLatin1String("customercode"), Qt::CaseInsensitive) == 0) w.UpdateByCustomerCode(item->Text());
        }
    } else if (name == QLatin1String("check")) {
        const QString box = value.section(u'=', 0, 0);
        // Any number other than zero ticks the box; a text that Val reads as 0 clears it.
        const bool on = Val(value.section(u'=', 1)) != 0;
        if (auto* c = w.findChild<QCheckBox*>(box)) c->setChecked(on);
        else println(QStringLiteral("nocheck\t") + box);
    } else if (name == QLatin1String("gz")) {
        // Keys as the box receives them: what its key rule refuses leaves the text as it was.
        for (const QChar ch : value) {
            if (!w.txtGZMoney) break;
            const QString before = w.txtGZMoney->text();
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            // sendEvent delivers the key before it returns, so the text can be compared at once. A
            // key that leaves the text unchanged is reported as refused, and the next character is
            // tried all the same.
            QApplication::sendEvent(w.txtGZMoney, &press);
            if (w.txtGZMoney->text() == before) println(QStringLiteral("refused\t") + ch);
        }
    } else if (name == QLatin1String("tree")) {
        QTreeWidgetItem* node = hwFindNode(w.treeNavigate, nullptr, value, w);
        if (!node) {
            println(QStringLiteral("nonode\t") + value);
            return;
        }
        // The double-click handler is given no node, so the wanted one has to be made current
        // first.
        w.treeNavigate->setCurrentItem(node);
        w.treeNavigate_DblClick();
    } else if (name == QLatin1String("insertex")) {
        const QStringList p = value.split(u':');
        // "A1:Tea" passes an invalid QVariant as the parameter, whereas "A1:Tea:2" passes the text
        // 2. Parts after the third are dropped, so a name cannot hold a colon.
        w.InsertMtlEx(p.value(0), p.value(1), p.size() > 2 ? QVariant(p[2]) : QVariant());
    } else if (name == QLatin1String("cell")) {
        const int n = int(Val(value.section(u',', 0, 0)));
        const QString key = value.section(u',', 1, 1);
        // Rows are counted from 1 over the data rows: with one fixed row, N = 1 is grid row 1 and
        // N = 3 is grid row 3.
        const int row = g->FixedRows() + n - 1, col = g->ColIndex(key);
        // Each step runs just when the one before it succeeded, so an unknown column key leaves
        // the current cell where it was.
        bool ok = col >= 0 && g->MoveTo(row, col) && g->EditCell();
        // Everything after the second comma is the text, so "cell=2,Name,a,b" enters "a,b". A
        // refused entry is cancelled, or the editor would still be open when the next action
        // comes.
        if (ok && !g->CommitEdit(value.section(u',', 2))) {
            g->CancelEdit();
            ok = false;
        }
        if (!ok) println(QStringLiteral("refused\t") + key);
    } else if (name == QLatin1String("button")) {
        const QString key = value.toLower();
        const bool saving = key == QLatin1String("save") || key == QLatin1String("ok") || key == QLatin1String("jz");
        // Cleared before the click, so the "saved" line tells of this press and not of an earlier
        // one. The button gets the key as typed; the lower-case copy just decides whether that
        // line is printed.
        w.mbHotelSaveOk = false;
        w.tbrTop_ButtonClick(0, value);
        if (saving) println(QStringLiteral("saved\t") + (w.mbHotelSaveOk ? QStringLiteral("True") : QStringLiteral("False")));
    } else if (name == QLatin1String("left")) {
        GridModel* left = w.grdLeft->grid();
        const int row = left->FixedRows() + int(Val(value)) - 1;
        // Keeps the current column, but moves it out of the fixed columns if it stands there.
        if (row < left->FixedRows() || row >= left->Rows() || !left->MoveTo(row, std::max(left->Col(), left->FixedCols())))
            println(QStringLiteral("refused\tleft"));
    } else if (name == QLatin1String("leftsel")) {
        // N or N-M: the data rows selected in the group list.
        GridModel* left = w.grdLeft->grid();
        // With one fixed row, "2-4" gives first = 1 + 2 - 1 = 2 and last = 4, and a plain "2"
        // selects that row alone. A reversed range such as "4-2", or one past the end, is refused
        // whole.
        const int first = left->FixedRows() + int(Val(value.section(u'-', 0, 0))) - 1;
        const int last = value.contains(u'-') ? left->FixedRows() + int(Val(value.section(u'-', 1))) - 1 : first;
        if (first < left->FixedRows() || last < first || last >= left->Rows()) {
            println(QStringLiteral("refused\tleftsel"));
            return;
        }
        left->Select(first, left->FixedCols(), last, left->Cols() - 1);
    } else if (name == QLatin1String("move")) {
        if (value == QLatin1String(">>")) w.cmdSelect_Click(0);
        else if (value == QLatin1String("<<")) w.cmdSelect_Click(1);
        else println(QStringLiteral("noaction\t") + a);
    } else if (name == QLatin1String("stop")) {
        // The row is made current first because ProcEditStopJS is handed the grid without a row
        // number. With no bill in the window, the row moves and nothing else happens.
        g->SetRow(g->FixedRows() + int(Val(value.section(u':', 0, 0))) - 1);
        if (w.mcHotel) ProcEditStopJS(g, w.mcHotel.get(), long(Val(value.section(u':', 1))));
    } else {
        println(QStringLiteral("noaction\t") + a);
    }
}

// show=1: on a display the window is handed to the user, its boxes and dialogs asked for real. The probe
// runs on while the bill's road is open: the window OK (or 结账) opens next takes over from the one it
// closed, so the user walks 1162 → 1164 → 1166 at the window. The last window of the road stays the current one.
void hwShow(QPointer<dlgOrder>& cur, QPointer<dlgOrder>& opened) {
    // The loop below ends when the windows have gone from the screen. Offscreen there is nobody to
    // close them, so it would wait for ever.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        println(QStringLiteral("noshow\toffscreen"));
        return;
    }
    MsgBoxSeam::SetNonInteractive(false);
    OrderRunModal() = [](QDialog* d) { return d->exec(); };
    // A preview the road opens (the bill printed after checkout) waits for the user too, not closed at once.
    const std::function<void(frmPreview*)> previewHook = std::exchange(PreviewRunModal(), nullptr);
    cur->show();
    cur->raise();
    QEventLoop loop;
    QTimer poll;
    // Polled because the end of one window and the opening of the next are separate events. Both
    // pointers are QPointers and turn null when their window is deleted, so each tick tests them
    // afresh.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // A command still running (a print preview after OK) has not opened the next step yet.
        if (cur && (cur->isVisible() || cur->CommandRunning())) return;
        if (opened && opened->isVisible()) {
            cur = opened;
            // Emptied once taken over, which frees it for the step after this one and keeps a
            // later "next" from going to the same window again.
            opened = nullptr;
            return;
        }
        // Neither window is on screen and no command is running, so the user has finished.
        loop.quit();
    });
    poll.start(200);
    loop.exec();
    // The preview hook and the scripted answers come back, since the actions after show=1 run
    // unattended again.
    PreviewRunModal() = previewHook;
    hwAnswerBoxes();
}

void hwPrint(dlgOrder& w) {
    println(QStringLiteral("caption\t") + w.windowTitle());
    // isHidden() reads the label's own state, so it still tells the truth when the window around
    // it is not on screen.
    println(QStringLiteral("flag\t") + hwShown(w.lblFlag->isHidden() ? QString() : w.lblFlag->text()));
    println(QStringLiteral("code\t") + w.txtCode->text());
    println(QStringLiteral("kind\t") + QString::number(w.mlngPropType));
    println(QStringLiteral("relop\t") + QString::number(w.mlngRelOper) + u'\t' + (w.chkRelOper->isHidden() ? u'0' : u'1') +
            u'\t' + w.chkRelOper->text());
    println(QStringLiteral("gz\t") + (w.txtGZMoney ? w.txtGZMoney->text() : QString()));
    if (w.mCtrlItems)
        for (ControlItem* item : *w.mCtrlItems)
            if (item->ControlType >= 0 && item->ControlType <= 3)
                println(QStringLiteral("field\t") + item->FieldName + u'\t' + item->Text() + u'\t' +
                        (item->mCtrl && item->mCtrl->isEnabled() ? QStringLiteral("True") : QStringLiteral("False")));
    if (w.mcHotel) {
        clsHotel& h = *w.mcHotel;
        // Walks the field table, so a field added there is printed without a change here. SSMoney
        // is worked out by a method and has no entry of that kind, hence its own line.
        for (const Hotel::Field& f : Hotel::Fields())
            println(QStringLiteral("bill\t") + QString::fromLatin1(f.name) + u'\t' + hwShown(Hotel::FieldText(h, f.ptr)));
        println(QStringLiteral("bill\tSSMoney\t") + Hotel::NumberText(h.SSMoney()));
    }
    GridModel* g = w.grdPage->grid();
    QStringList keys;
    for (int c = g->FixedCols(); c < g->Cols(); ++c) keys << g->ColKey(c);
    println(QStringLiteral("cols\t") + keys.join(u'\t'));
    for (int r = g->FixedRows(); r < g->Rows(); ++r) println(QStringLiteral("row\t") + hwRow(g, r));
    GridModel* left = w.grdLeft->grid();
    for (int r = left->FixedRows(); r < left->Rows(); ++r) println(QStringLiteral("left\t") + hwRow(left, r));
}

// hotel CMD TABLE:CODE [--soft N] [--kd N] [--modal N] [--bill FIELD=VALUE]... [ACTION]...
int cmdHotel(Ctx& c) {
    const QString use = QStringLiteral(
        "hotel CMD TABLE:CODE [--soft N] [--kd N] [--modal N] [--bill FIELD=VALUE]... [field=KEY=TEXT | enter=KEY | "
        "check=NAME=0|1 | gz=TEXT | tree=CODE | insertex=CODE:NAME[:PARM] | cell=N,KEY,TEXT | button=KEY | stop=ROW:1|0 | left=ROW | "
        "leftsel=ROW[-ROW] | move=>>|<< | show=1 | next]...");
    QStringList args = c.args;
    if (args.size() < 2) return usage(use);
    const long cmd = long(Val(args.takeFirst()));
    const QString unit = args.takeFirst();
    if (!unit.contains(u':')) return usage(use);
    // kd starts at -1 to mean "not given": SetKDModal is called for zero and above, so --kd 0
    // differs from leaving it out.
    long soft = 5, kd = -1, modal = 1;
    QStringList fields, actions;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--soft") && i + 1 < args.size()) soft = long(Val(args[++i]));
        else if (a == QLatin1String("--kd") && i + 1 < args.size()) kd = long(Val(args[++i]));
        else if (a == QLatin1String("--modal") && i + 1 < args.size()) modal = long(Val(args[++i]));
        else if (a == QLatin1String("--bill") && i + 1 < args.size()) fields << args[++i];
        else if (a.contains(u'=') || a == QLatin1String("next")) actions << a;
        else return usage(use);
    }
    if (!ProbeStartAs(c)) return 1;
    SoftID = soft;
    MsgBoxSeam::ClearLog();
    // Set before the bill is read and the window built, so a box raised by either is already
    // answered without a user.
    hwAnswerBoxes();
    std::shared_ptr<clsHotel> bill = hwBill(unit.section(u':', 0, 0), unit.section(u':', 1), fields);
    auto* w = new dlgOrder;
    const long type = GetHotelOrderType(cmd, bill->IsHotel);
    // The bill, the mode and the command number are all set before LoadAndShow, so they are in
    // place while the window loads.
    w->InitEx(bill, type, modal, 0, QString());
    if (kd >= 0) w->SetKDModal(kd);
    w->SetMsgID(cmd);
    println(QStringLiteral("open\t") + QString::number(cmd) + u'\t' + QString::number(type));
    w->LoadAndShow();
    // The next step's window, as OK opens it; `next` goes on in it. A window of the road that closes is
    // deleted, so both are watched.
    QPointer<dlgOrder> opened;
    // The hook loads the new window itself and keeps it in opened, but the actions stay with the
    // current window until "next" or show=1 moves them on.
    HotelOrderShown() = [&opened](dlgOrder* nw) {
        println(QStringLiteral("open\t") + QString::number(nw->GetMsgID()) + u'\t' + QString::number(nw->mlngOrderType));
        nw->LoadAndShow();
        opened = nw;
    };
    QPointer<dlgOrder> cur = w;
    for (const QString& a : actions) {
        // A window that an action closed and deleted leaves cur null, and the remaining actions
        // are dropped, even a "next".
        if (!cur) break;
        if (a == QLatin1String("next")) {
            if (opened) cur = opened;
            else println(QStringLiteral("nonext"));
            opened = nullptr;
        } else if (a.section(u'=', 0, 0) == QLatin1String("show")) {
            hwShow(cur, opened);
        } else {
            hwAction(*cur, a);
        }
    }
    if (cur) {
        hwPrint(*cur);
        if (cur->Loaded() && !cur->Unloaded()) cur->close();
    }
    if (w->Loaded() && !w->Unloaded()) w->close();
    // Printed after the closing, so messages raised while a window closes are listed too.
    hwPrintMsgs();
    delete w;
    return 0;
}

// hoteldeposit STAY [FIELD=VALUE]...
int cmdHotelDeposit(Ctx& c) {
    if (c.args.isEmpty()) return usage(QStringLiteral("hoteldeposit STAY [FIELD=VALUE]..."));
    if (!ProbeStartAs(c)) return 1;
    MsgBoxSeam::SetNonInteractive(true);
    // This window is neither loaded nor shown; it just carries the bill that HotelAddYJ works on.
    dlgOrder w;
    w.mcHotel = std::make_shared<clsHotel>();
    for (int i = 1; i < c.args.size(); ++i) {
        const QString& f = c.args[i];
        const qsizetype eq = f.indexOf(u'=');
        // Unlike in hwBill, one bad field ends the command, and it does so before the movement is
        // tried.
        if (eq <= 0 || !Hotel::SetField(*w.mcHotel, f.left(eq), f.mid(eq + 1)))
            return usage(QStringLiteral("hoteldeposit STAY [FIELD=VALUE]..."));
    }
    // A movement that fails is a result to print, so the exit code stays 0 and the reason is taken
    // from the error log.
    if (!w.HotelAddYJ(c.args[0])) {
        println(QStringLiteral("error\t") + ProbeLastErrLogLine());
        return 0;
    }
    println(QStringLiteral("YJMoney\t") + Hotel::NumberText(w.mcHotel->YJMoney));
    return 0;
}

// hotelcard CARD SKMODE TOTAL: the checkout window's card check.
int cmdHotelCard(Ctx& c) {
    if (c.args.size() != 3) return usage(QStringLiteral("hotelcard CARD SKMODE TOTAL"));
    if (!ProbeStartAs(c)) return 1;
    SoftID = 21;
    MsgBoxSeam::ClearLog();
    hwAnswerBoxes();
    auto bill = std::make_shared<clsHotel>();
    auto* w = new dlgOrder;
    w->InitEx(bill, GetHotelOrderType(1166, 0), 1, 0, QString());
    w->LoadAndShow();
    // The controls are fetched after LoadAndShow, and the total is set later still, so loading the
    // window cannot replace the values given on the command line.
    ControlItems* items = w->mCtrlItems.get();
    if (ControlItem* card = items ? items->GetItem(QStringLiteral("customercode")) : nullptr) card->SetText(c.args[0]);
    if (ControlItem* mode = items ? items->GetItem(QStringLiteral("SKMode")) : nullptr) mode->SetText(c.args[1]);
    w->mcHotel->TotalPrice = Val(c.args[2]);
    println(w->IsCanJZ() ? QStringLiteral("True") : QStringLiteral("False"));
    w->close();
    // The answer comes first in the output, then the boxes that were raised on the way to it.
    hwPrintMsgs();
    delete w;
    return 0;
}

// A static object, so the names are registered before main runs. The unnamed namespace lets each
// probe source have its own registrar.
const ProbeRegistrar registrar{
    {"hotel", cmdHotel},
    {"hoteldeposit", cmdHotelDeposit},
    {"hotelcard", cmdHotelCard},
};

} // namespace
