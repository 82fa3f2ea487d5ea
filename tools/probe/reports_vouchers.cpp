// probe subcommands of the report module's voucher part and its utilities: a voucher type's report-file
// list in an offscreen combo, a voucher printed through its template, the expression evaluator and the
// template tree.
#include "Probe.h"

#include <QComboBox>
#include <QLocale>
#include <QWidget>

#include <functional>

#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "platform/report/ReportControl.h"
#include "reports/clsCalc.h"
#include "reports/clsRpt.h"
#include "vouchers/mdlRpt_Orders.h"
#include "services/clsOrder.h"
#include "services/mdlControl_Combo.h"
#include "services/mdlJxc.h"
#include "settings/mdlReg.h"
#include "util/vb.h"

namespace {

// Runs the voucher side of the report module and prints one line per item, with tabs between the
// fields. The commands are independent and differ in what they need: the combo list and the
// voucher print start the probe session, the tree opens the account set only for --table, and the
// calculator opens nothing. Calculator results are written in the shortest form that reads back as
// the same double, so 0.1 prints as 0.1.
QString vprintNum(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

// orderrptlist TYPE FILE [--saved N]: the list as a voucher window fills it.
int cmdOrderRptList(Ctx& c) {
    const QString use = QStringLiteral("orderrptlist TYPE FILE [--saved N]");
    const QStringList& a = c.args;
    // Three arguments are refused because --saved would be without its number.
    if ((a.size() != 2 && a.size() != 4) || !IsNumeric(a[0])) return usage(use);
    if (a.size() == 4 && (a[2] != QLatin1String("--saved") || !IsNumeric(a[3]))) return usage(use);
    if (!ProbeStartAs(c)) return 1;
    const long type = long(Val(a[0]));
    QWidget form;
    form.setObjectName(QStringLiteral("frmOrder"));
    auto* cmb = new QComboBox(&form);
    cmb->setObjectName(QStringLiteral("cmbFile"));
    // Stored before the list is loaded, so that the loading can take it up. The setting name is
    // the combo's own name followed by the voucher type.
    if (a.size() == 4) SaveRegSetting(ComboSettingName(cmb) + QString::number(type), int(Val(a[3])));
    LoadOrderDftRptList(type, a[1], cmb);
    for (int i = 0; i < cmb->count(); ++i)
        println(QStringLiteral("item\t") + cmb->itemText(i) + u'\t' + QString::number(ComboItemData(cmb, i)));
    println(QStringLiteral("selected\t") + QString::number(cmb->currentIndex()) + u'\t' + cmb->currentText());
    return 0;
}

// printorder TYPE CODE TEMPLATE: the voucher loaded by its code, as the voucher finder does, then printed.
int cmdPrintOrder(Ctx& c) {
    if (c.args.size() != 3 || !IsNumeric(c.args[0])) return usage(QStringLiteral("printorder TYPE CODE TEMPLATE"));
    if (!ProbeStartAs(c)) return 1;
    clsOrder order;
    // Type and code identify the voucher and are set before GetOrderInfo is called with the order.
    order.SetOrderType(long(Val(c.args[0])));
    order.Code = c.args[1];
    RecordsetPtr rs;
    GetOrderInfo(order, order.OrderType(), rs);
    ReportControl control;
    // A print that does not succeed shows as 0 in the line; the exit status is 0 either way.
    println(QStringLiteral("printed\t") + (PrintOrder(order, control, c.args[2]) ? u'1' : u'0'));
    return 0;
}

// calc NAME=VALUE… -- EXPR…
int cmdCalc(Ctx& c) {
    // The first -- parts the variables from the expressions. In A=2 B=3 -- A*B it is at index 2,
    // so the two entries before it are added and the list from index 3 on is evaluated.
    const qsizetype sep = c.args.indexOf(QStringLiteral("--"));
    if (sep < 0) return usage(QStringLiteral("calc NAME=VALUE... -- EXPR..."));
    clsCalc calc;
    for (const QString& pair : c.args.mid(0, sep)) {
        const qsizetype eq = pair.indexOf(u'=');
        if (eq <= 0) return usage(QStringLiteral("calc NAME=VALUE... -- EXPR..."));
        QString name = pair.left(eq);
        calc.Add(name, Val(pair.mid(eq + 1)));
    }
    // All expressions run on the same calc object, one after the other, and the count is taken
    // after the last of them.
    for (QString expr : c.args.mid(sep + 1)) {
        const double v = calc.Value(expr);
        println(expr + u'\t' + vprintNum(v));
    }
    println(QStringLiteral("count\t") + QString::number(calc.Count()));
    return 0;
}

// Each entry is itself a level that can be walked, so the function calls itself on it. Called with
// 1, it prints a top folder with 1 and the entries inside it with 2.
void printRptTree(const clsRpt& level, int depth) {
    for (const clsRptPtr& entry : level) {
        println(QString::number(depth) + u'\t' + entry->FileName + u'\t' + (entry->IsFolder ? u'1' : u'0') + u'\t' +
                entry->Key);
        printRptTree(*entry, depth + 1);
    }
}

// rpttree (--folder DIR | --table) [--page KEY=N]… [--find KEY]
int cmdRptTree(Ctx& c) {
    const QString use = QStringLiteral("rpttree (--folder DIR | --table) [--page KEY=N]... [--find KEY]");
    QString folder, find;
    bool table = false, hasFind = false;
    QList<std::pair<QString, long>> pages;
    const QStringList& a = c.args;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i] == QLatin1String("--table")) table = true;
        else if (a[i] == QLatin1String("--folder") && i + 1 < a.size()) folder = a[++i];
        else if (a[i] == QLatin1String("--find") && i + 1 < a.size()) {
            find = a[++i];
            hasFind = true;
        } else if (a[i] == QLatin1String("--page") && i + 1 < a.size()) {
            const QString p = a[++i];
            // Splits at the last equals sign, so a key may contain one: a=b=3 sets 3 pages for the
            // key a=b.
            const qsizetype eq = p.lastIndexOf(u'=');
            if (eq <= 0 || !IsNumeric(p.mid(eq + 1))) return usage(use);
            pages.append({p.left(eq), long(Val(p.mid(eq + 1)))});
        } else
            return usage(use);
    }
    // Exactly one source is required. With both given the two sides are true, with neither they
    // are false, and either way they are equal and refused.
    if (table == !folder.isEmpty()) return usage(use);
    clsRpt root;
    if (table) {
        if (!ProbeOpenAccountSet(c)) return 1;
        // Only the top rows are read here; InitEx gets the database along with them.
        RecordsetPtr rs = gDbData->OpenRs(QStringLiteral("Select * From RptList Where ParentID=0 Order By OrderNo"));
        if (!rs) {
            QTextStream(stderr) << gDbData->ErrText() << '\n';
            return 1;
        }
        root.InitEx(*gDbData, rs.get());
    } else {
        root.Init(folder);
    }
    printRptTree(root, 1);
    if (hasFind) {
        const clsRptPtr found = root.FindItem(find);
        println(QStringLiteral("found\t") + (found ? found->FileName : QString()));
    }
    // Page numbers go in after the tree is printed and before the total is taken. A key that is
    // not in the tree is skipped without a message.
    for (const auto& [key, n] : pages)
        if (const clsRptPtr entry = root.FindItem(key)) entry->SetPageNumber(n);
    long total = 0;
    root.GetTotalPageNumberEx(total);
    println(QStringLiteral("total\t") + QString::number(total));
    return 0;
}

const ProbeRegistrar registrar{
    {"orderrptlist", cmdOrderRptList},
    {"printorder", cmdPrintOrder},
    {"calc", cmdCalc},
    {"rpttree", cmdRptTree},
};

} // namespace
