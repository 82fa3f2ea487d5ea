// probe subcommands of records/: an asset's quantities from its movements, the parent updater and its
// number rules, on the account set of --db/--pg as --user (default Admin).
#include "Probe.h"

#include <QWidget>

#include "app/Globals.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "records/mdlControl.h"
#include "records/mdlDoc.h"

namespace {

bool openRecordsAccountSet(const Ctx& c) {
    return ProbeOpenAccountSet(c) && ProbeLoginAs(c.user.isEmpty() ? QStringLiteral("Admin") : c.user);
}

int cmdCalcAmount(Ctx& c) {
    if (c.args.size() != 3) return usage(QStringLiteral("calcamount ASSETID GRIDTYPE EXCLUDEDID"));
    if (!openRecordsAccountSet(c)) return 1;
    EquipAmounts a;
    const bool ok = CalcEquipSBAmount(UpdId(c.args[0]), UpdId(c.args[1]), UpdId(c.args[2]), a);
    QStringList cells;
    for (double v : {a.In, a.Out, a.KC, a.BG, a.CZ, a.HB}) cells << UpdNumText(v);
    println(cells.join(u'\t'));
    if (!ok) QTextStream(stderr) << "the recount failed (see the error log)\n";
    return ok ? 0 : 1;
}

int cmdUpdateParent(Ctx& c) {
    if (c.args.size() < 3) return usage(QStringLiteral("updateparent TABLE PARENTID RECORDID [FIELD=VALUE...]"));
    if (!openRecordsAccountSet(c)) return 1;
    QWidget form;
    ControlItems items;
    items.SetForm(&form);
    for (int i = 3; i < c.args.size(); ++i) {
        const qsizetype eq = c.args[i].indexOf(u'=');
        if (eq <= 0) return usage(QStringLiteral("updateparent TABLE PARENTID RECORDID [FIELD=VALUE...]"));
        const QString field = c.args[i].left(eq);
        items.AddCtrl(0, field, field, 0, 0, 1500, 300);
        if (ControlItem* item = items.GetItem(field)) item->SetText(c.args[i].mid(eq + 1));
    }
    UpdateParentByChild(c.args.size() > 3 ? &items : nullptr, c.args[0], UpdId(c.args[1]), UpdId(c.args[2]));
    println(QString::number(UpdateParentBranch(c.args[0])));
    return 0;
}

int cmdNumText(Ctx& c) {
    if (c.args.isEmpty()) return usage(QStringLiteral("numtext TEXT..."));
    for (const QString& t : c.args) println(UpdNumText(UpdNum(t)));
    return 0;
}

const ProbeRegistrar recordsCommands{{"calcamount", cmdCalcAmount}, {"updateparent", cmdUpdateParent}, {"numtext", cmdNumText}};

} // namespace
