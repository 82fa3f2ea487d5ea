// probe subcommands of the voucher store: kinds, the header record, storing and the running totals, on
// the account set of --db/--pg as the --user user.
#include "Probe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QWidget>

#include "app/AppGlobals.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "input/InputWidgets.h"
#include "platform/ui/MsgBox.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "util/vb.h"
#include "vouchers/mdlJxc_Controls.h"

namespace {

// Runs voucher-store operations from the command line and prints what they return as tab-separated
// lines. The registrar at the end maps each subcommand name to its handler. A handler checks its
// arguments, opens the account set through storeOpen where it needs data, fills a clsOrder from
// text, calls the service function and prints from that same object. vkind and vrec work without a
// store. A service result of False is printed and the command still returns 0; 1 means that the
// store did not open, and 2 that assign refused a FIELD=VALUE item.
bool storeOpen(const Ctx& c) {
    return ProbeOpenAccountSet(c) && ProbeLoginAs(c.user.isEmpty() ? QStringLiteral("Admin") : c.user);
}

QString tf(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// Applies NAME=VALUE assignments in order through the record's fields and setters; false on an unknown one.
bool assign(clsOrder& o, const QStringList& items) {
    for (const QString& item : items) {
        // Splits at the first equals sign, so a value may hold more of them: "A=b=c" sets A to
        // "b=c". A position below 1 covers both a missing sign and an empty name. Items before a
        // refused one stay applied, so callers must stop on false.
        const int eq = item.indexOf(u'=');
        if (eq < 1 || !SetOrderField(o, item.left(eq), item.mid(eq + 1))) {
            QTextStream(stderr) << "no field " << item << '\n';
            return false;
        }
    }
    return true;
}

int cmdVKind(Ctx& c) {
    if (c.args.isEmpty()) return usage(QStringLiteral("vkind KIND..."));
    for (const QString& a : c.args) {
        const long kind = long(Val(a));
        QString caption;
        // Called ahead of the print statement because it fills caption, which that statement then
        // reads.
        const bool shown = GetRelOrderCaption(kind, caption);
        println(QString::number(kind) + u'\t' + GetOrderTableName(kind) + u'\t' + GetDetailTableName(kind) + u'\t' +
                QString::number(GetRelOrderType(kind)) + u'\t' + tf(shown) + u'\t' + caption);
    }
    return 0;
}

int cmdOrderInfo(Ctx& c) {
    if (c.args.size() != 1) return usage(QStringLiteral("orderinfo ID"));
    if (!storeOpen(c)) return 1;
    long child = 0, soft = 0, io = 0, rel = 0;
    QString caption, pre, format, parent, rpt;
    InitOrderInfo(long(Val(c.args[0])), child, caption, soft, io, pre, format, rel, parent, rpt);
    // The nine values come out unlabelled, one to a line, so a reader tells them apart by position
    // only. An empty text still takes its line, and the order here must stay fixed.
    for (const QString& v : {QString::number(child), caption, QString::number(soft), QString::number(io), pre, format,
                             QString::number(rel), parent, rpt})
        println(v);
    return 0;
}

int cmdVRec(Ctx& c) {
    QStringList items = c.args;
    // Taken out before assign runs, which would refuse it as an item without an equals sign. It
    // may therefore stand anywhere among the items.
    const bool clone = items.removeAll(QStringLiteral("--clone")) > 0;
    clsOrder o;
    if (!assign(o, items)) return 2;
    // The copy replaces the record after all assignments, so the printed values show what Clone
    // carries over.
    if (clone) o = o.Clone();
    for (const char* name : {"TotalSumHK", "TotalPrice", "WSFMoney", "GetZLMoney", "YHMoney", "HasSCD", "HasCW"})
        println(QString::fromLatin1(name) + u'\t' + GetOrderField(o, QString::fromLatin1(name)));
    return 0;
}

int cmdVStore(Ctx& c) {
    if (c.args.size() < 3) return usage(QStringLiteral("vstore add|edit|exists|del|void|get KIND CODE [FIELD=VALUE]..."));
    if (!storeOpen(c)) return 1;
    // The operation name is not checked until the chain below, after the store is open and the
    // assignments are made.
    const QString op = c.args[0];
    clsOrder o;
    // Kind and code go in first, then the extra fields in the order given, so each setter meets a
    // record whose kind is already set.
    o.SetOrderType(long(Val(c.args[1])));
    o.Code = c.args[2];
    if (!assign(o, c.args.mid(3))) return 2;
    bool result = false;
    if (op == QLatin1String("add")) result = AddOrder(o);
    else if (op == QLatin1String("edit")) result = EditOrder(o);
    else if (op == QLatin1String("exists")) result = IsExistOrder(o);
    else if (op == QLatin1String("del")) result = DelOrder(o);
    else if (op == QLatin1String("void")) result = VoidOrder(o);
    else if (op == QLatin1String("get")) {
        // The recordset is only there to satisfy the call; the values printed below are read from
        // the order itself.
        RecordsetPtr rs;
        result = GetOrderInfo(o, o.OrderType(), rs);
    } else {
        return usage(QStringLiteral("vstore add|edit|exists|del|void|get KIND CODE [FIELD=VALUE]..."));
    }
    println(tf(result));
    // Read after the operation, so it shows the ID that the call left in the order.
    println(QStringLiteral("ID\t") + QString::number(o.ID));
    if (op == QLatin1String("get"))
        for (const QString& name : OrderFieldNames()) println(name + u'\t' + GetOrderField(o, name));
    return 0;
}

int cmdCrm(Ctx& c) {
    if (c.args.size() != 2) return usage(QStringLiteral("crm KIND CODE"));
    if (!storeOpen(c)) return 1;
    clsOrder o;
    o.SetOrderType(long(Val(c.args[0])));
    o.Code = c.args[1];
    RecordsetPtr rs;
    GetOrderInfo(o, o.OrderType(), rs);
    UpdateCrmInfoByOrder(o);
    const long kind = o.OrderType();
    // The kind picks the table and the name to match: 31 reads Pub_Vender by o.Vender, 41 reads
    // Pub_Customer by o.Customer. Both take o.CustomerCode as the code. A kind in neither list
    // leaves p null and ends in "none".
    const bool vendor = kind == 31 || kind == 33 || kind == 71;
    const bool customer = kind == 41 || kind == 42 || kind == 48 || kind == 81;
    RecordsetPtr p;
    if (vendor || customer)
        p = gDbData->OpenRsParams(QStringLiteral("Select TotalJE, TotalYSFMoney, TotalWSFMoney From ") +
                                      (vendor ? QStringLiteral("Pub_Vender") : QStringLiteral("Pub_Customer")) +
                                      QStringLiteral(" Where Code=? And Name=?"),
                                  {o.CustomerCode, vendor ? o.Vender : o.Customer});
    // The null test must come first, as p is never opened for a kind without a partner table.
    if (!p || p->Eof()) {
        println(QStringLiteral("none"));
        return 0;
    }
    println(CStr(p->Fields(0)) + u'\t' + CStr(p->Fields(1)) + u'\t' + CStr(p->Fields(2)));
    return 0;
}

int cmdMemTotals(Ctx& c) {
    if (c.args.size() != 3) return usage(QStringLiteral("memtotals TABLE ID CODE"));
    if (!storeOpen(c)) return 1;
    const long id = long(Val(c.args[1]));
    // The update runs before the query, so the printed row holds the totals as they stand
    // afterwards.
    UpdateMemberTotals(c.args[0], id, c.args[2]);
    // The member is found by ID alone; CODE goes only to the update. The cast fixes the parameter
    // at 32 bits, since the width of long differs between platforms.
    RecordsetPtr p = gDbData->OpenRsParams(QStringLiteral("Select TotalJE, TotalJF, TotalXF, TotalXFCZK From Member Where ID=?"),
                                           {qint32(id)});
    if (!p || p->Eof()) {
        println(QStringLiteral("none"));
        return 0;
    }
    println(CStr(p->Fields(0)) + u'\t' + CStr(p->Fields(1)) + u'\t' + CStr(p->Fields(2)) + u'\t' + CStr(p->Fields(3)));
    return 0;
}

// FIELD:TYPE[=TEXT] items made offscreen in order; a combo takes its text's entry after the list step.
int cmdHdrCtl(Ctx& c) {
    const QString usageText = QStringLiteral("hdrctl KIND load|save [--code CODE] FIELD:TYPE[=TEXT]...");
    QStringList args = c.args;
    if (args.size() < 2) return usage(usageText);
    const long kind = long(Val(args.takeFirst()));
    const QString op = args.takeFirst();
    if (op != QLatin1String("load") && op != QLatin1String("save")) return usage(usageText);
    QString code;
    // Recognised only straight after load or save. Further on it would be read as a control item
    // and refused for lack of a colon.
    if (args.size() >= 2 && args[0] == QLatin1String("--code")) {
        code = args[1];
        args = args.mid(2);
    }
    if (!storeOpen(c)) return 1;
    // Set before any control work, so that a message box cannot hold up the run waiting for a
    // click.
    MsgBoxSeam::SetNonInteractive(true);
    clsOrder o;
    o.SetOrderType(kind);
    // The voucher is read before the controls are made, because filling a combo list needs
    // o.InOutType. Without a code the order stays blank apart from its kind.
    if (!code.isEmpty()) {
        o.Code = code;
        RecordsetPtr rs;
        GetOrderInfo(o, kind, rs);
    }
    // Declared before items, so it is destroyed after them and the form pointer they were given
    // stays valid throughout.
    QWidget form;
    form.setObjectName(QStringLiteral("frmOrder"));
    ControlItems items;
    items.SetForm(&form);
    QList<std::pair<ControlItem*, QString>> made;
    for (const QString& spec : args) {
        const int colon = spec.indexOf(u':');
        const int eq = spec.indexOf(u'=');
        if (colon < 1) return usage(usageText);
        const QString field = spec.left(colon);
        // For "Agio:1=0.5" the colon is at 4 and the equals sign at 6, so one character, "1", is
        // the type and "0.5" the text. Without an equals sign the length is -1, which takes the
        // rest of the item.
        const int type = spec.mid(colon + 1, eq < 0 ? -1 : eq - colon - 1).toInt();
        if (!items.AddCtrl(type, field, field, 0, 300 * int(items.Count()), 1500, 300)) return usage(usageText);
        // Positions count from 1, so the new count is also the position of the control just added.
        ControlItem* item = items.Item(int(items.Count()));
        const QString text = eq < 0 ? QString() : spec.mid(eq + 1);
        // The list step, then the entry of the text (none without a text).
        if (item->cmbBox) {
            // The list must be filled before the text is looked up, or findText would have nothing
            // to match.
            LoadCmbList(item->cmbBox, item->FieldName, true, o.InOutType);
            item->IsLoadList = item->cmbBox->count() > 0;
        }
        // No text, or a text that is not in the list, gives index -1 and leaves the combo without
        // a selection.
        if (item->cmbBox) item->cmbBox->setCurrentIndex(eq < 0 ? -1 : item->cmbBox->findText(text));
        else if (item->chkBox) item->chkBox->setChecked(Val(text) != 0);
        else if (eq >= 0) item->SetText(text);
        made.append({item, field});
    }
    if (op == QLatin1String("load")) {
        LoadOrderToControls(&items, &o);
        for (const auto& [item, field] : made) println(field + u'\t' + item->Text() + u'\t' + tf(item->Enabled()));
        return 0;
    }
    const bool result = SerialOrderControlsSave(&items, &o);
    println(tf(result));
    QString focus;
    // The form is never shown here, so hasFocus alone would not do. The form's focusWidget still
    // remembers which child was last given the focus.
    for (const auto& [item, field] : made)
        if (item->mCtrl && (form.focusWidget() == item->mCtrl || item->mCtrl->hasFocus())) focus = field;
    println(QStringLiteral("focus\t") + focus);
    // These come from the order, not the controls, and so show what the save wrote into it. They
    // are printed even when the result is False.
    println(QStringLiteral("InCK\t") + o.InCK);
    println(QStringLiteral("OutCK\t") + o.OutCK);
    println(QStringLiteral("CustomerCode\t") + o.CustomerCode);
    println(QStringLiteral("Agio\t") + CStr(QVariant(o.Agio)));
    println(QStringLiteral("TotalPrice\t") + CStr(QVariant(o.TotalPrice)));
    println(QStringLiteral("InOutType\t") + QString::number(o.InOutType));
    return 0;
}

// A namespace-scope object, so the subcommands are registered during static initialisation, before
// main runs.
const ProbeRegistrar registrar{
    {"hdrctl", cmdHdrCtl},
    {"vkind", cmdVKind}, {"orderinfo", cmdOrderInfo}, {"vrec", cmdVRec},
    {"vstore", cmdVStore}, {"crm", cmdCrm},          {"memtotals", cmdMemTotals},
};

} // namespace
