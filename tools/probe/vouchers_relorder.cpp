// probe subcommand of the related-voucher picker: the picker offscreen with a stand-in calling window
// that prints each hand-back, driven by actions in order; then its list and lines.
#include "Probe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>

#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/CommandBars.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PickOwner.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "util/vb.h"
#include "vouchers/dlgRelOrder.h"

namespace {

// The probe as the calling window: prints each call it receives.
class RoOwner : public QObject, public EntryPickOwner {
public:
    // The four empty overrides accept their calls silently, so a run prints nothing when the
    // picker makes them; the other three print.
    void SetControlText(const QString&, const QString&, long) override {}
    void SetSelGroup(long, const QString&, const QString&) override {}
    void SetMtl(clsMtl*) override {}
    void InsertMtl(clsMtl*, bool) override {}
    // Prints the selection as Code:OrderType pairs joined by commas, in the order the grid returns
    // the rows. Fixed rows are skipped, and a column the grid lacks leaves its half empty, as in
    // "A1:".
    bool InsertRelOrderInfo(GridModel* g) override {
        QStringList rows;
        const int code = g->ColIndex(QStringLiteral("Code")), type = g->ColIndex(QStringLiteral("OrderType"));
        for (int r : g->SelectedRowsInOrder())
            if (r >= g->FixedRows())
                rows << (code < 0 ? QString() : g->TextMatrix(r, code)) + u':' + (type < 0 ? QString() : g->TextMatrix(r, type));
        println(QStringLiteral("call\tInsertRelOrderInfo\t") + rows.join(u','));
        return true;
    }
    bool InsertMtlByRelOrder(const QString& code, long type, const QString& clCode, long id) override {
        println(QStringLiteral("call\tInsertMtlByRelOrder\t") + code + u'\t' + QString::number(type) + u'\t' + clCode + u'\t' +
                QString::number(id));
        return true;
    }
    bool InsertFeeBySQD(const QString& code, long type) override {
        println(QStringLiteral("call\tInsertFeeBySQD\t") + code + u'\t' + QString::number(type));
        return true;
    }
};

// Turns a data row counted from 1 into a grid row: with two fixed rows, "3" gives 2 + 3 - 1 = 4.
// There is no range check here, so "0" gives the last fixed row.
int roDataRow(GridModel* g, const QString& n) { return g->FixedRows() + int(Val(n)) - 1; }

// Replaces the selection rather than adding to it: the mode is set first, then each data row is
// cleared, then the listed rows are marked. With one fixed row, "2,4" leaves grid rows 2 and 4
// selected.
void roSelect(GridModel* g, const QString& value) {
    g->SetSelectionMode(gselListBox);
    for (int r = g->FixedRows(); r < g->Rows(); ++r) g->SetIsSelected(r, false);
    for (const QString& n : value.split(u',')) g->SetIsSelected(roDataRow(g, n), true);
}

void roAction(dlgRelOrder& w, const QString& a) {
    // The split is at the first equals sign alone, so a value may hold more of them: q=KEY,A=B
    // gives the name q and the value "KEY,A=B".
    const QString name = a.section(u'=', 0, 0), value = a.section(u'=', 1);
    GridModel* g = w.grdPage->grid();
    if (name == QLatin1String("dates")) {
        // Without a comma the second part is empty and parses to an invalid date, which a
        // QDateEdit ignores, so dates=FROM moves just the start.
        w.dtpStart->setDate(QDate::fromString(value.section(u',', 0, 0), QStringLiteral("yyyy-MM-dd")));
        w.dtpEnd->setDate(QDate::fromString(value.section(u',', 1), QStringLiteral("yyyy-MM-dd")));
    } else if (name == QLatin1String("maker")) {
        w.cmbUserID->setEditText(value);
    } else if (name == QLatin1String("like")) {
        // The member is written as well as the box, because a box already in the wanted state
        // emits no change signal that could update it.
        w.chkSqlLike->setChecked(Val(value) != 0);
        w.mlngSqlLike = Val(value) != 0 ? 1 : 0;
    } else if (name == QLatin1String("q")) {
        // KEY is compared with each combo's tag regardless of case, and hidden combos are passed
        // over. The loop does not stop at a match, so with duplicate tags the last one counts.
        // TEXT runs from the first comma to the end.
        const QString key = value.section(u',', 0, 0), text = value.section(u',', 1);
        QComboBox* cmb = nullptr;
        for (QComboBox* c : w.cmbField)
            if (!c->isHidden() && c->property("tag").toString().compare(key, Qt::CaseInsensitive) == 0) cmb = c;
        if (!cmb) return println(QStringLiteral("noquery\t") + key);
        // Text found in the list is chosen by index, so the item's data comes with it. Other text
        // is typed in, which a QComboBox accepts just when it is editable.
        const int i = cmb->findText(text);
        if (i >= 0) cmb->setCurrentIndex(i);
        else cmb->setEditText(text);
    } else if (name == QLatin1String("find")) {
        w.tbrPropEx_ButtonClick(QStringLiteral("Find"));
    } else if (name == QLatin1String("row")) {
        const int row = roDataRow(g, value);
        // The lines follow the current row; a row already current is loaded again.
        if (g->Row() == row) w.LoadProp();
        else g->SetRow(row);
    } else if (name == QLatin1String("select")) {
        roSelect(g, value);
    } else if (name == QLatin1String("lselect")) {
        roSelect(w.grdProp->grid(), value);
    } else if (name == QLatin1String("insert")) {
        w.tbrPropEx_ButtonClick(QStringLiteral("Insert"));
    } else if (name == QLatin1String("lines")) {
        w.ProcInsertMtl();
    } else if (name == QLatin1String("menu")) {
        // The ID goes straight to the command handler, without a menu being opened first.
        w.CmdBars_Execute(long(Val(value)));
    } else {
        println(QStringLiteral("noaction\t") + a);
    }
}

// Takes the grid type from the OrderList row with the lowest ID for this voucher type. No
// database, no recordset and no matching row all give 0.
long roRelGridType(long orderType) {
    if (!gDbSys) return 0;
    RecordsetPtr rs = gDbSys->OpenRsParams(QStringLiteral("Select RelGridType From OrderList Where OrderType=? Order By ID"),
                                           {qlonglong(orderType)});
    return rs && !rs->Eof() ? long(Val(rs->Fields(0))) : 0;
}

// Arguments are parsed in full before the session starts, so a usage error costs no start-up.
// Options may stand between actions; the actions run in their given order once the window is up,
// and the lists are printed from the state they leave.
int cmdRelOrder(Ctx& c) {
    const QString use = QStringLiteral(
        "relorder TYPE RELTYPE [--vender V] [--customer C] [--table T --date F --grid G] [dates=FROM,TO] [maker=NAME] "
        "[like=0|1] [q=KEY,TEXT] [find] [row=N] [select=N,...] [lselect=N,...] [insert] [lines] [menu=ID]...");
    QStringList args = c.args;
    if (args.size() < 2) return usage(use);
    const long type = long(Val(args.takeFirst()));
    const long relType = long(Val(args.takeFirst()));
    QString vender, customer, table, dateField;
    long grid = 0;
    QStringList actions;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // An option given last, without its value, fails the bounds test, falls through to the
        // "--" test below and ends in the usage text.
        if (a == QLatin1String("--vender") && i + 1 < args.size()) vender = args[++i];
        else if (a == QLatin1String("--customer") && i + 1 < args.size()) customer = args[++i];
        else if (a == QLatin1String("--table") && i + 1 < args.size()) table = args[++i];
        else if (a == QLatin1String("--date") && i + 1 < args.size()) dateField = args[++i];
        else if (a == QLatin1String("--grid") && i + 1 < args.size()) grid = long(Val(args[++i]));
        else if (a.startsWith(QLatin1String("--"))) return usage(use);
        else actions << a;
    }
    if (!ProbeStartAs(c)) return 1;
    MsgBoxSeam::SetNonInteractive(true);
    // Clearing here keeps messages logged during start-up out of the log printed at the end.
    MsgBoxSeam::ClearLog();
    // Stands in for running a dialog modally: it names the dialog and returns Rejected at once, so
    // an offscreen run does not wait for input.
    RelOrderRunModal() = [](QDialog* d) {
        println(QStringLiteral("window\t") + d->objectName() + u'\t' + d->windowTitle());
        return int(QDialog::Rejected);
    };
    // Declared before the window and on the stack, so it outlives the window, which holds a
    // pointer to it until the delete at the end.
    RoOwner owner;
    auto* w = new dlgRelOrder;
    // A table name selects the InitRel form, which is given neither vender, customer nor the two
    // types. Otherwise --date and --grid have no effect, and the related type is set after Init.
    if (!table.isEmpty()) {
        w->InitRel(table, dateField, grid, &owner);
    } else {
        w->Init(vender, customer, type, roRelGridType(type), &owner);
        w->SetRelOrderType(relType);
    }
    w->LoadAndShow();
    for (const QString& a : actions) roAction(*w, a);
    println(QStringLiteral("reltype=") + QString::number(w->mlngRelOrderType));
    GridModel* g = w->grdPage->grid();
    const int code = g->ColIndex(QStringLiteral("Code")), otype = g->ColIndex(QStringLiteral("OrderType"));
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        println(QStringLiteral("list\t") + (code < 0 ? QString() : g->TextMatrix(r, code)) + u'\t' +
                (otype < 0 ? QString() : g->TextMatrix(r, otype)));
    GridModel* p = w->grdProp->grid();
    // A column missing from the lines grid yields an empty field, so the output keeps its number
    // of tab-separated fields.
    auto cell = [p](int r, const char* key) {
        const int col = p->ColIndex(QString::fromLatin1(key));
        return col < 0 ? QString() : p->TextMatrix(r, col);
    };
    for (int r = p->FixedRows(); r < p->Rows(); ++r)
        println(QStringLiteral("line\t") + cell(r, "ID") + u'\t' + cell(r, "CLCode") + u'\t' + cell(r, "UnAmountExec"));
    // Closed before the log is printed, so that messages raised while closing are included.
    w->close();
    for (const auto& b : MsgBoxSeam::Log())
        println(b.kind + u'\t' + b.icon + u'\t' + QString(b.text).replace(u'\n', QLatin1String("\\n")));
    delete w;
    return 0;
}

const ProbeRegistrar registrar{
    {"relorder", cmdRelOrder},
};

} // namespace
