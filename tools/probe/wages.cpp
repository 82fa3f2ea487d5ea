// probe subcommands of wages/: the year-and-month dialog, shown offscreen and answered.
#include "Probe.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "util/App.h"
#include "settings/mdlReg.h"
#include "wages/dlgInputDate.h"

namespace {

// inputdate YEAR MONTH ok|cancel: YEAR and MONTH typed ("-" keeps what the dialog loaded), the button
// pressed, then Cancel when the dialog is still open.
int cmdInputDate(Ctx& c) {
    if (c.args.size() != 3 || (c.args[2] != QLatin1String("ok") && c.args[2] != QLatin1String("cancel")))
        return usage(QStringLiteral("inputdate YEAR MONTH ok|cancel"));
    readSysInfo();
    dlgInputDate dlg;
    dlg.show();
    if (c.args[0] != QLatin1String("-")) dlg.txtYear->setText(c.args[0]);
    if (c.args[1] != QLatin1String("-")) dlg.cmbPeriod->setEditText(c.args[1]);
    (c.args[2] == QLatin1String("ok") ? dlg.cmdOK : dlg.cmdCancel)->click();
    if (dlg.isVisible()) dlg.cmdCancel->click();
    println(QString::number(dlg.Modal) + u'\t' + dlg.mlngYear + u'\t' + dlg.mlngMonth);
    return 0;
}

const ProbeRegistrar registrar{
    {"inputdate", cmdInputDate},
};

} // namespace
