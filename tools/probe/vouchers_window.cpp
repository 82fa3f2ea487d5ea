// probe subcommands of the voucher window: its set-up by voucher type and the window itself offscreen,
// opened as an opener opens it.
#include "Probe.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QDateEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QToolBar>

#include "app/AppGlobals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl_Find.h"
#include "input/ControlItem.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/clsOrder.h"
#include "services/mdlSystem.h"
#include "util/vb.h"
#include "vouchers/OrderWindowRules.h"
#include "vouchers/dlgOrder.h"
#include "vouchers_window_save.h"

// Lines from referenced vouchers and the line toolbars (vouchers_window_rel.cpp).
bool orderRelIsAction(const QString& a);
// Each of these pairs works in two steps in cmdOrder: the first function recognises an argument
// while parsing, the second carries it out later and returns true if it took the action. False
// passes the action on to the next handler.
bool orderRelAction(dlgOrder& w, const QString& name, const QString& value);

// Header field actions (vouchers_window_header.cpp).
bool orderHeaderIsAction(const QString& a);
bool orderHeaderAction(dlgOrder& w, const QString& a);

// The working-lines actions (vouchers_window_lines.cpp).
bool orderLinesIsAction(const QString& a);
bool orderLinesAction(dlgOrder& w, const QString& name, const QString& value);

// The scan actions (vouchers_window_scan.cpp).
bool orderScanIsAction(const QString& a);
bool orderScanAction(dlgOrder& w, const QString& name, const QString& value);
void orderScanPrint(dlgOrder& w);
// The top bars' drop-down entries (vouchers_window_audit.cpp).
bool orderAuditIsAction(const QString& a);
bool orderAuditAction(dlgOrder& w, const QString& name, const QString& value);

namespace {

QString owTf(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// Runs Init without an order and prints what it settled for the voucher type; the window is not
// shown and nothing is loaded into it from here.
int cmdOrderSetup(Ctx& c) {
    const QString use = QStringLiteral("ordersetup ID [--soft N]");
    if (c.args.isEmpty()) return usage(use);
    const long id = long(Val(c.args[0]));
    // -1 stands for "not given", so --soft 0 still overrides SoftID.
    long soft = -1;
    for (int i = 1; i < c.args.size(); ++i) {
        if (c.args[i] == QLatin1String("--soft") && i + 1 < c.args.size()) soft = long(Val(c.args[++i]));
        else return usage(use);
    }
    if (!ProbeStartAs(c)) return 1;
    // Must come before Init if the override is to count in the set-up.
    if (soft >= 0) SoftID = soft;
    dlgOrder w;
    w.Init(nullptr, id);
    println(QString::number(w.mlngOrderType) + u'\t' + QString::number(w.mlngGridType) + u'\t' +
            QString::number(w.mlngGridTypeC) + u'\t' + w.mstrCaption + u'\t' + QString::number(w.mlngPropType) + u'\t' +
            w.mstrTable + u'\t' + w.mstrTableC);
    return 0;
}

// Works without ProbeStartAs: each argument is mapped by GetPropType and printed on its own line.
int cmdPropType(Ctx& c) {
    if (c.args.isEmpty()) return usage(QStringLiteral("proptype N..."));
    for (const QString& a : c.args) println(QString::number(GetPropType(long(Val(a)))));
    return 0;
}

// Looks for the word in the label's own style sheet, so a red set through the palette or written
// as a hex code prints False.
QString owRed(const QLabel* l) { return owTf(l->styleSheet().contains(QLatin1String("red"))); }

// Prints the state the actions left behind, one tab-separated record per line, with the record's
// kind in the first field. Grid data is read from the models, so nothing depends on what is
// scrolled into view.
void owPrintWindow(dlgOrder& w) {
    println(QStringLiteral("caption\t") + w.windowTitle());
    println(QStringLiteral("mRet\t") + QString::number(w.mRet));
    println(QStringLiteral("code\t") + w.txtCode->text());
    println(QStringLiteral("date\t") + w.dtpDate->date().toString(QStringLiteral("yyyy-MM-dd")));
    // isHidden tells whether the label itself was hidden, whatever its parents do; isVisible would
    // also turn false when a parent is not shown.
    for (QLabel* l : {w.lblOrderName, w.lblFlag, w.lblFlagF, w.lblSFK})
        println(QStringLiteral("label\t") + l->objectName() + u'\t' + l->text() + u'\t' + owTf(!l->isHidden()) + u'\t' +
                owRed(l));
    println(QStringLiteral("locked\t") + owTf(w.HeaderLocked()) + u'\t' + owTf(w.grdPage->grid()->Editable() == 0));
    // Items whose ControlType is outside 0 to 3 are left out. The last field is True when the item
    // has an enabled control that is not a read-only line edit; the extra test is needed because
    // Qt keeps a read-only QLineEdit enabled.
    if (w.mCtrlItems)
        for (ControlItem* item : *w.mCtrlItems)
            if (item->ControlType >= 0 && item->ControlType <= 3)
                println(QStringLiteral("field\t") + item->FieldName + u'\t' + item->Text() + u'\t' +
                        owTf(item->mCtrl && item->mCtrl->isEnabled() &&
                             !(item->mCtrl->inherits("QLineEdit") && static_cast<QLineEdit*>(item->mCtrl.data())->isReadOnly())));
    // The search goes through nested children too, and the name prefix decides what is printed:
    // "chk" boxes are in, those starting with "chkFkType" are out.
    for (QCheckBox* box : w.findChildren<QCheckBox*>())
        if (box->objectName().startsWith(QLatin1String("chk")) && !box->objectName().startsWith(QLatin1String("chkFkType")))
            println(QStringLiteral("check\t") + box->objectName() + u'\t' + (box->isChecked() ? u'1' : u'0') + u'\t' +
                    owTf(!box->isHidden()));
    for (int bar = 0; bar < 3; ++bar)
        for (const QString& key : w.ButtonKeys(bar)) {
            // An empty key names no button, so it is skipped before Button is asked for an action
            // that is then dereferenced.
            if (key.isEmpty()) continue;
            QAction* a = w.Button(bar, key);
            // A button counts as shown when both its action is visible and its bar is not hidden,
            // since hiding a bar leaves the visible flag of its actions alone.
            println(QStringLiteral("button\t") + QString::number(bar) + u'\t' + key + u'\t' + a->text() + u'\t' +
                    owTf(a->isVisible() && !w.tbrTop[bar]->isHidden()) + u'\t' + owTf(a->isEnabled()));
        }
    GridModel* g = w.grdPage->grid();
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        // Rows without a goods record are skipped. The number printed here is the raw grid row,
        // while owPrintLines counts from 1: with two fixed rows the first data row is 2 here and 1
        // there.
        std::shared_ptr<clsMtl> m = GetRowMtl(*g, r);
        if (!m) continue;
        println(QStringLiteral("line\t") + QString::number(r) + u'\t' + QString::number(m->ID) + u'\t' + m->Code + u'\t' +
                CStr(QVariant(m->Amount())) + u'\t' + CStr(QVariant(m->Price())) + u'\t' + QString::number(m->IOType));
    }
    // The footer has its values in row 0; -1 marks a footer without rows. Its columns are matched
    // by index with those of the main grid, hence the check against g->Cols() before IsNumericCol
    // is asked.
    GridModel* f = w.grdSum->grid();
    const int fr = f->Rows() > 0 ? 0 : -1;
    if (fr >= 0)
        for (int col = 1; col < f->Cols(); ++col)
            if (!f->ColKey(col).isEmpty() && col < g->Cols() && g->IsNumericCol(col) && !f->TextMatrix(fr, col).isEmpty())
                println(QStringLiteral("footer\t") + f->ColKey(col) + u'\t' + f->TextMatrix(fr, col));
}

// Goes through CStr so that amounts are formatted in one way throughout the output.
QString owNum(double v) { return CStr(QVariant(v)); }

// The grid row of a data row counted from 1; 0 the fixed row above them.
int owRow(GridModel* g, const QString& n) {
    // With two fixed rows, "3" gives 2 + 3 - 1 = 4. Zero and negative numbers both give 0.
    const int i = int(Val(n));
    return i <= 0 ? 0 : g->FixedRows() + i - 1;
}

// The line actions of `order`: goods handed in as a picker hands them, cells edited as a user edits.
bool owIsLineAction(const QString& a) {
    // The equals sign is required, so a bare "row" is not recognised here and goes on to the tests
    // that follow in cmdOrder. Names are compared with case.
    static const QStringList names{QStringLiteral("insert"), QStringLiteral("add"),  QStringLiteral("replace"),
                                   QStringLiteral("setmtl"), QStringLiteral("row"),  QStringLiteral("cell"),
                                   QStringLiteral("canedit"), QStringLiteral("fee")};
    return a.contains(u'=') && names.contains(a.section(u'=', 0, 0));
}

// Last in the chain of handlers: cmdOrder comes here once the others have declined an action. It
// returns nothing, so success is silent and a refused cell edit is reported by a printed line.
void owLineAction(dlgOrder& w, const QString& a) {
    GridModel* g = w.grdPage->grid();
    const QString name = a.section(u'=', 0, 0), value = a.section(u'=', 1);
    // A lambda, so the lookup runs just for the four actions that hand goods over; for the others
    // the value is not a goods code. The origin price is set from the sale price before the window
    // sees the goods.
    auto goods = [&] {
        std::shared_ptr<clsMtl> m = GetMtlByFieldEx(value, QStringLiteral("v_Pub_CJB"), QStringLiteral("Code"));
        m->SetOriginPrice(m->SalePrice);
        return m;
    };
    // The shared pointer is a temporary that lasts until the end of the statement, so this code
    // keeps no hold on the goods once the call returns.
    if (name == QLatin1String("insert")) w.InsertMtl(goods().get(), false);
    else if (name == QLatin1String("add")) w.InsertMtl(goods().get(), true);
    else if (name == QLatin1String("replace")) w.ReplaceMtl(goods().get());
    else if (name == QLatin1String("setmtl")) w.SetMtl(goods().get());
    else if (name == QLatin1String("row")) g->SetRow(owRow(g, value));
    else if (name == QLatin1String("fee")) w.CalcOrderFeePrice(value);
    else if (name == QLatin1String("cell") || name == QLatin1String("canedit")) {
        // The value is N,KEY,TEXT. The text is later taken from the second comma to the end, so
        // cell=1,KEY,a,b enters "a,b".
        const QString n = value.section(u',', 0, 0), key = value.section(u',', 1, 1);
        const int row = owRow(g, n), col = g->ColIndex(key);
        if (name == QLatin1String("canedit")) {
            // An unknown column counts as cancelled from the start, and the window is not asked
            // about it. Otherwise its BeforeEdit handler may set the flag, and 1 is printed when
            // it does not.
            bool cancel = col < 0;
            if (!cancel) w.grdPage_BeforeEdit(row, col, cancel);
            println(QStringLiteral("canedit\t") + n + u'\t' + key + u'\t' + (cancel ? u'0' : u'1'));
            return;
        }
        // The steps follow a user's edit and each needs the one before: find the column, move to
        // the cell, open the editor, commit the text. The first failure stops the rest.
        bool ok = col >= 0 && g->MoveTo(row, col) && g->EditCell();
        if (ok && !g->CommitEdit(value.section(u',', 2))) {
            // A rejected commit would otherwise leave the edit pending when the next action
            // starts.
            g->CancelEdit();
            ok = false;
        }
        if (!ok) println(QStringLiteral("refused\t") + n + u'\t' + key);
    }
}

// For each data row, prints the filled cells that have a column key, then the record behind the
// row, so the displayed text can be compared with the stored values. Column 0 is left out.
void owPrintLines(dlgOrder& w) {
    GridModel* g = w.grdPage->grid();
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        const QString n = QString::number(r - g->FixedRows() + 1);
        for (int col = 1; col < g->Cols(); ++col)
            if (!g->ColKey(col).isEmpty() && !g->TextMatrix(r, col).isEmpty())
                println(QStringLiteral("cell\t") + n + u'\t' + g->ColKey(col) + u'\t' + g->TextMatrix(r, col));
        // The goods record is tried first and the fee record just when there is none; a row with
        // neither prints its cells alone.
        if (std::shared_ptr<clsMtl> m = GetRowMtl(*g, r))
            println(QStringLiteral("rec\t") + n + u'\t' + QString::number(m->ID) + u'\t' + m->Code + u'\t' +
                    owNum(m->Amount()) + u'\t' + owNum(m->OriginPrice()) + u'\t' + owNum(m->Agio()) + u'\t' +
                    owNum(m->CJPrice()) + u'\t' + (m->IsSaved ? u'1' : u'0'));
        else if (std::shared_ptr<clsFee> f = GetRowFee(*g, r))
            println(QStringLiteral("fee\t") + n + u'\t' + f->RelBillCode + u'\t' + owNum(f->RelTotalPrice) + u'\t' +
                    owNum(f->YSFMoney) + u'\t' + owNum(f->YTMoney) + u'\t' + owNum(f->WSFMoney) + u'\t' +
                    owNum(f->BCSFMoney));
    }
    // Without an order object the totals line is left out, though the changed flag is still
    // printed.
    if (w.mcOrder) {
        clsOrder& o = *w.mcOrder;
        const double total = o.TotalPrice, beforeTax = o.TotalSumHK, real = o.RealSFMoney;
        println(QStringLiteral("totals\t") + owNum(total) + u'\t' + owNum(beforeTax) + u'\t' + owNum(o.YHMoney()) + u'\t' +
                owNum(real));
    }
    println(QStringLiteral("changed\t") + (w.mbChanged ? u'1' : u'0'));
}

// Arguments are checked in full before the session starts; then the window is set up, shown,
// driven by the actions in turn, printed, closed and deleted. An unknown argument ends in the
// usage text before anything is opened.
int cmdOrder(Ctx& c) {
    const QString use = QStringLiteral(
        "order ID [CODE|-] [--oper N] [--modal] [--see N] [--msgid N] [--owner] [check=NAME=0|1]... "
        "[insert=CODE] [add=CODE] [replace=CODE] [setmtl=CODE] [row=N] [cell=N,KEY,TEXT] [canedit=N,KEY] [fee=KEY]... "
        "[field=KEY=TEXT] [date=yyyy-MM-dd] [line=CODE,QTY[,PRICE]] [button=KEY] [discard] [barrier=DIR,N] "
        "[enter=KEY] [keys=KEY=TEXT] [click=KEY[=TEXT]] [up=KEY] [down=KEY] [pick=CODE,TEXT,ID] "
        "[select=N,...] [key=NAME] [cmd=ID[,CAPTION]] [update=ID] [press=N,KEY[,button]] "
        "[remark=TEXT] [bycol=KEY,VALUE] [sep=TEXT] [file=N] [rel=CODE:TYPE,...] [relline=CODE,TYPE,CLCODE,ID] "
        "[sqd=CODE,TYPE] [tbr=[BAR/]KEY] [scan=TEXT] [manual=CODE,QTY,PRICE] [boxenter=BOX] [barimport=LIST]...");
    QStringList args = c.args;
    if (args.isEmpty()) return usage(use);
    const long id = long(Val(args.takeFirst()));
    QString code = QStringLiteral("-");
    // The second argument is taken as the code unless it starts with "--" or holds an equals sign.
    // A bare action therefore needs the dash before it: "order 5 - discard" runs the action, while
    // "order 5 discard" takes "discard" as the code.
    if (!args.isEmpty() && !args[0].startsWith(QLatin1String("--")) && !args[0].contains(u'=')) code = args.takeFirst();
    // -1 means "not given" for see and msgId, which leaves 0 usable as a value.
    long oper = 3, see = -1, msgId = -1;
    bool modal = false, owner = false;
    QStringList actions;
    // These two flags ask for further output after the window's own. Check, save and audit actions
    // set neither, while a scan action sets both.
    bool lineActions = false;
    bool scanActions = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--oper") && i + 1 < args.size()) oper = long(Val(args[++i]));
        else if (a == QLatin1String("--see") && i + 1 < args.size()) see = long(Val(args[++i]));
        else if (a == QLatin1String("--msgid") && i + 1 < args.size()) msgId = long(Val(args[++i]));
        else if (a == QLatin1String("--modal")) modal = true;
        else if (a == QLatin1String("--owner")) owner = true;
        else if (orderRelIsAction(a)) actions << a, lineActions = true;
        else if (a.startsWith(QLatin1String("check="))) actions << a;
        else if (orderSaveIsAction(a)) actions << a;
        else if (orderScanIsAction(a)) actions << a, lineActions = scanActions = true;
        else if (orderAuditIsAction(a)) actions << a;
        else if (orderHeaderIsAction(a)) actions << a, lineActions = true;
        else if (owIsLineAction(a) || orderLinesIsAction(a)) {
            actions << a;
            lineActions = true;
        }
        else return usage(use);
    }
    if (!ProbeStartAs(c)) return 1;
    MsgBoxSeam::SetNonInteractive(true);
    MsgBoxSeam::ClearLog();
    // Modal boxes of the window are cancelled and named.
    OrderRunModal() = [](QDialog* d) {
        println(QStringLiteral("window\t") + d->objectName() + u'\t' + d->windowTitle());
        return int(QDialog::Rejected);
    };
    std::shared_ptr<clsOrder> order;
    // With "-" the order stays null and Init receives it so. Otherwise just the code, the type and
    // the operation are filled in here.
    if (code != QLatin1String("-")) {
        order = std::make_shared<clsOrder>();
        order->Code = code;
        order->SetOrderType(id);
        order->OperType = oper;
    }
    // Declared before the window and on the stack, so it is still there when the window is
    // deleted. It becomes the parent form just with --owner.
    ProbeOrderList listWindow;
    listWindow.setObjectName(QStringLiteral("probeList"));
    auto* w = new dlgOrder;
    w->Init(order, id, modal ? 1 : 0, 0, QString());
    // Read after Init, because the default message ID is looked up from the order type held by the
    // window, not from the ID on the command line.
    w->SetMsgID(msgId >= 0 ? msgId : GetMsgIDByOrderType(w->mlngOrderType));
    if (owner) w->SetParentForm(&listWindow);
    if (see >= 0) w->SetSeeMode(see);
    w->LoadAndShow();
    // A window an action opens without waiting on it (a voucher made from this one) is named as it shows.
    QList<QPointer<QWidget>> shown;
    // Windows already visible, this one among them, are recorded first so that they are not
    // announced as new.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible()) shown << top;
    const auto nameNewWindows = [&shown] {
        // Menus are ignored, and a window is recorded as it is named, so it is printed once. The
        // QPointer entries turn null when a window is destroyed, so a later window at the same
        // address still counts as new.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && !top->inherits("QMenu") && !shown.contains(top)) {
                shown << top;
                println(QStringLiteral("window\t") + top->objectName() + u'\t' + top->windowTitle());
            }
    };
    for (const QString& a : actions) {
        // The guard runs however the pass ends, so the continue statements below cannot skip the
        // naming of new windows.
        const auto named = qScopeGuard(nameNewWindows);
        // The handlers are tried in turn, and the first to return true ends the pass. Most get the
        // name and the rest after the first equals sign; the header handler gets the whole
        // argument.
        if (orderRelAction(*w, a.section(u'=', 0, 0), a.section(u'=', 1))) continue;
        if (orderSaveAction(*w, a.section(u'=', 0, 0), a.section(u'=', 1))) continue;
        if (orderScanAction(*w, a.section(u'=', 0, 0), a.section(u'=', 1))) continue;
        if (orderAuditAction(*w, a.section(u'=', 0, 0), a.section(u'=', 1))) continue;
        if (orderHeaderAction(*w, a)) continue;
        if (!a.startsWith(QLatin1String("check="))) {
            if (!orderLinesAction(*w, a.section(u'=', 0, 0), a.section(u'=', 1))) owLineAction(*w, a);
            continue;
        }
        // The argument is check=NAME=STATE, so the name is section 1 and the state section 2. A
        // missing state reads as 0.
        const QString name = a.section(u'=', 1, 1);
        // Clicked as a user clicks it: several boxes act on their click alone.
        if (auto* box = w->findChild<QCheckBox*>(name)) {
            // Clicks just when the state differs, because a click toggles: check=NAME=1 on a
            // ticked box would otherwise clear it.
            if (box->isChecked() != (Val(a.section(u'=', 2)) != 0)) box->click();
        } else {
            println(QStringLiteral("nocheck\t") + name);
        }
    }
    // Printed before close, so the output shows the window as the actions left it.
    owPrintWindow(*w);
    if (lineActions) owPrintLines(*w);
    if (scanActions) orderScanPrint(*w);
    w->close();
    // Null entries are windows destroyed in the meantime; the main window was closed just above.
    for (const QPointer<QWidget>& top : shown)
        if (top && top != w) top->close();
    // Line breaks are written as \n so that each logged message stays on one output line.
    for (const auto& s : MsgBoxSeam::Log())
        println(s.kind + u'\t' + s.icon + u'\t' + QString(s.text).replace(u'\n', QLatin1String("\\n")));
    delete w;
    return 0;
}

const ProbeRegistrar registrar{
    {"ordersetup", cmdOrderSetup},
    {"proptype", cmdPropType},
    {"order", cmdOrder},
};

} // namespace
