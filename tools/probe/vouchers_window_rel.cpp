// probe `order` actions of lines from referenced vouchers and of the line, attachment and reference
// toolbars: a picker's hand-backs made by hand, and a toolbar key pressed.
#include <QAction>

#include "Probe.h"
#include "platform/ui/grid/GridModel.h"
#include "util/vb.h"
#include "vouchers/dlgOrder.h"
#include "vouchers/dlgRelOrder.h"

bool orderRelIsAction(const QString& a) {
    static const QStringList names{QStringLiteral("rel"), QStringLiteral("relline"), QStringLiteral("sqd"),
                                   QStringLiteral("tbr")};
    return a.contains(u'=') && names.contains(a.section(u'=', 0, 0));
}

namespace {

// The key on the bars in the order the toolbars stand: the line toolbar, the reference toolbar, then
// the attachment toolbar; "BAR/KEY" names the bar (Prop, PropEx, RelOper).
void orTbr(dlgOrder& w, const QString& value) {
    QString bar = value.contains(u'/') ? value.section(u'/', 0, 0) : QString();
    const QString key = value.contains(u'/') ? value.section(u'/', 1) : value;
    const QStringList bars = bar.isEmpty() ? QStringList{"Prop", "RelOper", "PropEx"} : QStringList{bar};
    for (const QString& b : bars) {
        if (!w.Button(b, key)) continue;
        if (b == QLatin1String("Prop")) w.tbrProp_ButtonClick(key);
        else if (b == QLatin1String("PropEx")) w.tbrPropEx_ButtonClick(key);
        // The review opinion belongs to whoever connected the button.
        else if (key.compare(QLatin1String("Auth"), Qt::CaseInsensitive) == 0) w.Button(b, key)->trigger();
        else w.tbrRelOper_ButtonClick(key);
        return;
    }
    static const QStringList propItems{"impprice", "expprice", "impbarcode"};
    if (w.MenuItem(key) && propItems.contains(key.toLower())) return w.tbrProp_ButtonMenuClick(key);
    static const QStringList relItems{"preorder", "relcgjh", "relcgsq", "relxsdd", "relfksq"};
    if (w.MenuItem(key) && relItems.contains(key.toLower())) return w.tbrRelOper_ButtonMenuClick(key);
    println(QStringLiteral("nokey\t") + value);
}

} // namespace

bool orderRelAction(dlgOrder& w, const QString& name, const QString& value) {
    if (!orderRelIsAction(name + u'=' + value)) return false;
    // The picker the reference commands open is named and closed at once.
    RelOrderShown() = [](dlgRelOrder& p) {
        println(QStringLiteral("picker\t") + p.mstrVender + u'\t' + p.mstrCustomer + u'\t' +
                QString::number(p.mlngOrderType) + u'\t' + QString::number(p.mlngRelOrderType) + u'\t' +
                QString::number(p.mlngRelGridType));
    };
    const QStringList v = value.split(u',');
    if (name == QLatin1String("rel")) {
        GridModel src;
        src.SetCols(3);
        src.SetFixedCols(1);
        src.SetRows(1);
        src.SetFixedRows(1);
        src.SetColKey(1, QStringLiteral("Code"));
        src.SetColKey(2, QStringLiteral("OrderType"));
        src.SetSelectionMode(gselListBox);
        for (const QString& pair : v) {
            const int r = src.AddItem(QString());
            src.SetTextMatrix(r, 1, pair.section(u':', 0, 0));
            src.SetTextMatrix(r, 2, pair.section(u':', 1));
            src.SetIsSelected(r, true);
        }
        println(QStringLiteral("result\t") + QString::number(w.InsertRelOrderInfo(&src) ? 1 : 0));
    } else if (name == QLatin1String("relline")) {
        const bool ok = w.InsertMtlByRelOrder(v.value(0), long(Val(v.value(1))), v.value(2), long(Val(v.value(3))));
        println(QStringLiteral("result\t") + QString::number(ok ? 1 : 0));
    } else if (name == QLatin1String("sqd")) {
        println(QStringLiteral("result\t") + QString::number(w.InsertFeeBySQD(v.value(0), long(Val(v.value(1)))) ? 1 : 0));
    } else if (name == QLatin1String("tbr")) {
        orTbr(w, value);
    }
    return true;
}
