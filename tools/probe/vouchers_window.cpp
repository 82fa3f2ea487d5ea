// probe subcommands of the voucher window: its set-up by voucher type and the window itself offscreen,
// opened as an opener opens it.
#include "Probe.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QDateEdit>
#include <QToolBar>

#include "app/Globals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "input/ControlItem.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/clsOrder.h"
#include "services/mdlSystem.h"
#include "util/vb.h"
#include "vouchers/OrderWindowRules.h"
#include "vouchers/dlgOrder.h"

namespace {

QString owTf(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

int cmdOrderSetup(Ctx& c) {
    const QString use = QStringLiteral("ordersetup ID [--soft N]");
    if (c.args.isEmpty()) return usage(use);
    const long id = long(Val(c.args[0]));
    long soft = -1;
    for (int i = 1; i < c.args.size(); ++i) {
        if (c.args[i] == QLatin1String("--soft") && i + 1 < c.args.size()) soft = long(Val(c.args[++i]));
        else return usage(use);
    }
    if (!ProbeStartAs(c)) return 1;
    if (soft >= 0) SoftID = soft;
    dlgOrder w;
    w.Init(nullptr, id);
    println(QString::number(w.mlngOrderType) + u'\t' + QString::number(w.mlngGridType) + u'\t' +
            QString::number(w.mlngGridTypeC) + u'\t' + w.mstrCaption + u'\t' + QString::number(w.mlngPropType) + u'\t' +
            w.mstrTable + u'\t' + w.mstrTableC);
    return 0;
}

int cmdPropType(Ctx& c) {
    if (c.args.isEmpty()) return usage(QStringLiteral("proptype N..."));
    for (const QString& a : c.args) println(QString::number(GetPropType(long(Val(a)))));
    return 0;
}

QString owRed(const QLabel* l) { return owTf(l->styleSheet().contains(QLatin1String("red"))); }

void owPrintWindow(dlgOrder& w) {
    println(QStringLiteral("caption\t") + w.windowTitle());
    println(QStringLiteral("mRet\t") + QString::number(w.mRet));
    println(QStringLiteral("code\t") + w.txtCode->text());
    println(QStringLiteral("date\t") + w.dtpDate->date().toString(QStringLiteral("yyyy-MM-dd")));
    for (QLabel* l : {w.lblOrderName, w.lblFlag, w.lblFlagF, w.lblSFK})
        println(QStringLiteral("label\t") + l->objectName() + u'\t' + l->text() + u'\t' + owTf(!l->isHidden()) + u'\t' +
                owRed(l));
    println(QStringLiteral("locked\t") + owTf(w.HeaderLocked()) + u'\t' + owTf(w.grdPage->grid()->Editable() == 0));
    if (w.mCtrlItems)
        for (ControlItem* item : *w.mCtrlItems)
            if (item->ControlType >= 0 && item->ControlType <= 3)
                println(QStringLiteral("field\t") + item->FieldName + u'\t' + item->Text() + u'\t' +
                        owTf(item->mCtrl && item->mCtrl->isEnabled() &&
                             !(item->mCtrl->inherits("QLineEdit") && static_cast<QLineEdit*>(item->mCtrl.data())->isReadOnly())));
    for (QCheckBox* box : w.findChildren<QCheckBox*>())
        if (box->objectName().startsWith(QLatin1String("chk")) && !box->objectName().startsWith(QLatin1String("chkFkType")))
            println(QStringLiteral("check\t") + box->objectName() + u'\t' + (box->isChecked() ? u'1' : u'0') + u'\t' +
                    owTf(!box->isHidden()));
    for (int bar = 0; bar < 3; ++bar)
        for (const QString& key : w.ButtonKeys(bar)) {
            if (key.isEmpty()) continue;
            QAction* a = w.Button(bar, key);
            println(QStringLiteral("button\t") + QString::number(bar) + u'\t' + key + u'\t' + a->text() + u'\t' +
                    owTf(a->isVisible() && !w.tbrTop[bar]->isHidden()) + u'\t' + owTf(a->isEnabled()));
        }
    GridModel* g = w.grdPage->grid();
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        std::shared_ptr<clsMtl> m = GetRowMtl(*g, r);
        if (!m) continue;
        println(QStringLiteral("line\t") + QString::number(r) + u'\t' + QString::number(m->ID) + u'\t' + m->Code + u'\t' +
                CStr(QVariant(m->Amount())) + u'\t' + CStr(QVariant(m->Price())) + u'\t' + QString::number(m->IOType));
    }
    GridModel* f = w.grdSum->grid();
    const int fr = f->Rows() > 0 ? 0 : -1;
    if (fr >= 0)
        for (int col = 1; col < f->Cols(); ++col)
            if (!f->ColKey(col).isEmpty() && col < g->Cols() && g->IsNumericCol(col) && !f->TextMatrix(fr, col).isEmpty())
                println(QStringLiteral("footer\t") + f->ColKey(col) + u'\t' + f->TextMatrix(fr, col));
}

int cmdOrder(Ctx& c) {
    const QString use = QStringLiteral(
        "order ID [CODE|-] [--oper N] [--modal] [--see N] [--msgid N] [--owner] [check=NAME=0|1]...");
    QStringList args = c.args;
    if (args.isEmpty()) return usage(use);
    const long id = long(Val(args.takeFirst()));
    QString code = QStringLiteral("-");
    if (!args.isEmpty() && !args[0].startsWith(QLatin1String("--")) && !args[0].contains(u'=')) code = args.takeFirst();
    long oper = 3, see = -1, msgId = -1;
    bool modal = false, owner = false;
    QStringList actions;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--oper") && i + 1 < args.size()) oper = long(Val(args[++i]));
        else if (a == QLatin1String("--see") && i + 1 < args.size()) see = long(Val(args[++i]));
        else if (a == QLatin1String("--msgid") && i + 1 < args.size()) msgId = long(Val(args[++i]));
        else if (a == QLatin1String("--modal")) modal = true;
        else if (a == QLatin1String("--owner")) owner = true;
        else if (a.startsWith(QLatin1String("check="))) actions << a;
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
    if (code != QLatin1String("-")) {
        order = std::make_shared<clsOrder>();
        order->Code = code;
        order->SetOrderType(id);
        order->OperType = oper;
    }
    QWidget listWindow;
    listWindow.setObjectName(QStringLiteral("probeList"));
    auto* w = new dlgOrder;
    w->Init(order, id, modal ? 1 : 0, 0, QString());
    w->SetMsgID(msgId >= 0 ? msgId : GetMsgIDByOrderType(w->mlngOrderType));
    if (owner) w->SetParentForm(&listWindow);
    if (see >= 0) w->SetSeeMode(see);
    w->LoadAndShow();
    for (const QString& a : actions) {
        const QString name = a.section(u'=', 1, 1);
        if (auto* box = w->findChild<QCheckBox*>(name)) box->setChecked(Val(a.section(u'=', 2)) != 0);
        else println(QStringLiteral("nocheck\t") + name);
    }
    owPrintWindow(*w);
    w->close();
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
