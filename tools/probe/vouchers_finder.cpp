// probe subcommand of the voucher finder: the finder offscreen, prepared by an entry point, driven by
// actions in order, its list and what it called printed.
#include "Probe.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

#include "goods/clsMtl.h"
#include "input/ControlItem.h"
#include "io/mdlIO.h"
#include "platform/ui/CommandBars.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "util/vb.h"
#include "vouchers/dlgFindOrder.h"

namespace {

// The probe as the calling voucher window of pick mode: prints each line handed back.
class FoOwner : public QObject, public EntryPickOwner {
public:
    // The owner interface requires this override, but the probe has no voucher fields to fill, so
    // it and the two below drop what they are given.
    void SetControlText(const QString&, const QString&, long) override {}
    void SetSelGroup(long, const QString&, const QString&) override {}
    void SetMtl(clsMtl*) override {}
    // A null line is passed over without output. The second argument is ignored.
    void InsertMtl(clsMtl* m, bool) override {
        if (!m) return;
        println(QStringLiteral("call\tInsertMtl\t") + m->Code + u'\t' + CStr(QVariant(m->SalePrice)) + u'\t' +
                CStr(QVariant(m->Amount())));
    }
    // Answers false without looking at the grid, so a related voucher is never taken over here.
    bool InsertRelOrderInfo(GridModel*) override { return false; }
};

} // namespace

// Both are defined in sibling source files, so they are declared outside the unnamed namespace;
// inside it they would name different functions, local to this file. Each returns true when the
// action was its own, even if it could not be carried out.
bool findOrderSettleAction(dlgFindOrder& f, const QString& name, const QString& value);
bool findOrderAuditAction(dlgFindOrder& f, const QString& name, const QString& value);

namespace {

// Turns a data row number counted from 1 into a grid index. With one fixed row, "1" gives 1 + 1 -
// 1 = 1, the first row below the header. There is no range check, so callers pass numbers of
// existing rows.
int foDataRow(GridModel* g, const QString& n) { return g->FixedRows() + int(Val(n)) - 1; }

void foAction(dlgFindOrder& f, const QString& a) {
    // Only the first equals sign separates name from value: "fld=Code=A1" gives the name "fld" and
    // the value "Code=A1", which the fld branch splits once more.
    const QString name = a.section(u'=', 0, 0), value = a.section(u'=', 1);
    GridModel* g = f.grdPage->grid();
    // The two helpers are asked first, and true from either ends the action, so a name they claim
    // never reaches the chain below.
    if (findOrderSettleAction(f, name, value)) return;
    if (findOrderAuditAction(f, name, value)) return;
    if (name == QLatin1String("type")) {
        // A kind that is not listed gives -1, which clears the selection; the click handler still
        // runs after that.
        const int i = f.cmbType->findData(qlonglong(Val(value)));
        f.cmbType->setCurrentIndex(i);
        f.cmbType_Click();
    } else if (name == QLatin1String("start")) f.dtpStart->setDate(QDate::fromString(value, QStringLiteral("yyyy-MM-dd")));
    else if (name == QLatin1String("end")) f.dtpEnd->setDate(QDate::fromString(value, QStringLiteral("yyyy-MM-dd")));
    else if (name == QLatin1String("audit")) f.cmbAutdit->setCurrentIndex(int(Val(value)));
    else if (name == QLatin1String("maker")) f.cmbUserID->setEditText(value);
    else if (name == QLatin1String("code")) f.txtCode->setText(value);
    else if (name == QLatin1String("del")) f.chkShowDel->setChecked(Val(value) != 0);
    else if (name == QLatin1String("wsf")) f.chkShowWSF->setChecked(Val(value) != 0);
    else if (name == QLatin1String("filter")) f.cmdSql_Click();
    else if (name == QLatin1String("fld")) {
        // The control list may not exist yet, which is treated like an unknown key: "nofield" is
        // printed and the following actions go on.
        ControlItem* item = f.mCtrlItems ? f.mCtrlItems->GetItem(value.section(u'=', 0, 0)) : nullptr;
        if (item) item->SetText(value.section(u'=', 1));
        else println(QStringLiteral("nofield\t") + value.section(u'=', 0, 0));
    } else if (name == QLatin1String("find")) f.LoadRsOrderToGrid();
    else if (name == QLatin1String("row")) g->SetRow(foDataRow(g, value));
    else if (name == QLatin1String("select")) {
        g->SetSelectionMode(gselListBox);
        // "1,3" marks the first and third data rows, leaving the one between them out.
        for (const QString& n : value.split(u',')) g->SetIsSelected(foDataRow(g, n), true);
    } else if (name == QLatin1String("dblclick")) {
        // "2,Code" means the second data row in column Code; a plain "2" takes the first column
        // that is not fixed. An unknown key gives -1, which max lifts to 0.
        const int col = value.contains(u',') ? g->ColIndex(value.section(u',', 1)) : g->FixedCols();
        g->MoveTo(foDataRow(g, value.section(u',', 0, 0)), std::max(col, 0));
        f.grdPage_DblClick();
    } else if (name == QLatin1String("popup")) {
        // Lists the entries without running any of them; the menu action takes one of the printed
        // IDs to do that.
        CommandBar* bar = f.BuildPopupMenu(long(Val(value)));
        for (CommandBarControl* c : bar->Controls())
            println(QStringLiteral("item\t") + QString::number(c->Id()) + u'\t' + c->Caption());
    } else if (name == QLatin1String("menu")) f.CmdBars_Execute(long(Val(value)));
    else if (name == QLatin1String("button")) f.tbrTop_ButtonClick(value);
    else if (name == QLatin1String("menuitem")) f.tbrTop_ButtonMenuClick(value);
    else println(QStringLiteral("noaction\t") + a);
}

int cmdFindOrder(Ctx& c) {
    const QString use = QStringLiteral(
        "findorder [--msgid N] [--init T] [--pick T] [--auth] [--owner] [--cols K1,K2,...] [type=T] [start=DATE] "
        "[end=DATE] [audit=0|1|2] [maker=TEXT] [code=TEXT] [del=0|1] [wsf=0|1] [filter] [fld=KEY=TEXT] [find] "
        "[row=N] [select=N,...] [dblclick=N[,KEY]] [popup=KIND] [menu=ID] [button=KEY] [menuitem=KEY] [edit=ROW,KEY,TEXT] "
        "[project=ID] [release] [template]...");
    long msgId = -1, initType = -1, pickType = -1;
    bool auth = false;
    QStringList cols{QStringLiteral("ID"), QStringLiteral("Code")}, actions;
    const QStringList& args = c.args;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // An option given last, without its value, fails this test and falls through to the "--"
        // check, which ends in the usage text.
        if (a == QLatin1String("--msgid") && i + 1 < args.size()) msgId = long(Val(args[++i]));
        else if (a == QLatin1String("--init") && i + 1 < args.size()) initType = long(Val(args[++i]));
        else if (a == QLatin1String("--pick") && i + 1 < args.size()) pickType = long(Val(args[++i]));
        else if (a == QLatin1String("--cols") && i + 1 < args.size()) cols = args[++i].split(u',');
        else if (a == QLatin1String("--auth")) auth = true;
        else if (a == QLatin1String("--owner")) continue; // the probe is the calling window of pick mode
        else if (a.startsWith(QLatin1String("--"))) return usage(use);
        else actions << a;
    }
    if (!ProbeStartAs(c)) return 1;
    // The message and window hooks are all in place before the finder is created, so whatever it
    // opens from its first step on is caught.
    MsgBoxSeam::SetNonInteractive(true);
    MsgBoxSeam::ClearLog();
    // Stands in for running a dialog modally: it prints the dialog's name and title and answers
    // Rejected at once, so an action that opens one cannot block the run.
    FindOrderRunModal() = [](QDialog* d) {
        println(QStringLiteral("window\t") + d->objectName() + u'\t' + d->windowTitle());
        return int(QDialog::Rejected);
    };
    mdlIOSeam::RunModal() = FindOrderRunModal();
    // Notes the top-level widgets present before the finder, so that windows opened by the actions
    // can be told apart at the end.
    const QSet<QWidget*> before = [] {
        const QWidgetList l = QApplication::topLevelWidgets();
        return QSet<QWidget*>(l.begin(), l.end());
    }();
    // The finder keeps working with this object during the actions, so it must outlive it; f is
    // deleted before the function returns.
    FoOwner owner;
    auto* f = new dlgFindOrder;
    // Pick mode wins over --auth, and --auth over --init. With none of them the finder opens on
    // kind 41.
    if (pickType >= 0) f->InitEx(&owner, pickType);
    else if (auth) f->InitAuth();
    else f->Init(nullptr, initType >= 0 ? initType : 41);
    // Handed over before LoadAndShow, so that it is already set when the finder loads.
    if (msgId >= 0) f->SetMsgID(msgId);
    f->LoadAndShow();
    for (const QString& a : actions) foAction(*f, a);

    println(QStringLiteral("caption\t") + f->windowTitle());
    println(QStringLiteral("type\t") + QString::number(f->mlngOrderType));
    println(QStringLiteral("table\t") + f->mstrTable);
    println(QStringLiteral("gridtype\t") + QString::number(f->mlngGridType));
    // Fetched after the actions have run, so the list below is the final one.
    GridModel* g = f->grdPage->grid();
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        // Numbered from 1 below the fixed rows, the same numbers that row=, select= and dblclick=
        // take.
        QString line = QStringLiteral("row\t") + QString::number(r - g->FixedRows() + 1);
        for (const QString& k : cols) {
            const int col = g->ColIndex(k);
            // An unknown column still adds its tab and an empty value, so the other values keep
            // their places.
            line += u'\t' + (col < 0 ? QString() : g->TextMatrix(r, col));
        }
        println(line);
        for (const QString& k : cols) {
            const int col = g->ColIndex(k);
            if (col < 0) continue;
            const quint32 back = g->CellBackColor(r, col);
            // A colour of 0 counts as no colour of the cell's own and prints nothing.
            if (back != 0)
                println(QStringLiteral("back\t") + QString::number(r - g->FixedRows() + 1) + u'\t' + k + u'\t' +
                        f->grdPage->ToQColor(back).name().toUpper());
        }
    }
    GridModel* s = f->grdSum->grid();
    if (s->Rows() > 0)
        for (int col = 0; col < s->Cols(); ++col)
            if (!s->ColKey(col).isEmpty() && !s->TextMatrix(0, col).isEmpty())
                println(QStringLiteral("sum\t") + s->ColKey(col) + u'\t' + s->TextMatrix(0, col));
    // Reports only windows that are new since the snapshot, still visible and named, leaving out
    // the finder itself. It must come before the close below.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!before.contains(w) && w != f && w->isVisible() && !w->objectName().isEmpty())
            println(QStringLiteral("window\t") + w->objectName() + u'\t' + w->windowTitle());
    // Closed ahead of the log output, so a message box raised by closing is printed too.
    f->close();
    // The text is copied because replace changes it in place. Line breaks become a visible \n,
    // which keeps each box on one output line.
    for (const auto& b : MsgBoxSeam::Log())
        println(b.kind + u'\t' + b.icon + u'\t' + QString(b.text).replace(u'\n', QLatin1String("\\n")));
    delete f;
    return 0;
}

const ProbeRegistrar registrar{
    {"findorder", cmdFindOrder},
};

} // namespace
