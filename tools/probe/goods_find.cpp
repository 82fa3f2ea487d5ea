// probe subcommands of the goods look-ups, the detail grid of a voucher (anti-counterfeit codes and
// approval steps), the price dialog and the goods picker pop-up.
#include "Probe.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>

#include "app/AppGlobals.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl_Find.h"
#include "grid/mdlGridEx.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/clsOrder.h"
#include "services/mdlJxc_Anti.h"
#include "trees/dlgPrice.h"
#include "trees/popParms.h"
#include "util/vb.h"

namespace {

// Takes "--name VALUE" pairs out of the arguments, every occurrence.
QStringList takeOption(QStringList& args, const QString& name) {
    // Changes the caller's list, so the commands take their options out first and then check how
    // many arguments are left. From X --field Code it returns Code and leaves X.
    QStringList values;
    for (int i = 0; i < args.size();) {
        if (args[i] == name && i + 1 < args.size()) {
            values << args[i + 1];
            // The index stays put, since the next argument has moved into this place. A name that
            // ends the list has no value and remains there, where the caller's argument check
            // meets it.
            args.remove(i, 2);
        } else {
            ++i;
        }
    }
    return values;
}

QString num(double v) { return CStr(v); }

void keyedGrid(GridModel& g, const QStringList& keys) {
    // Unlike the grid helper in goods.cpp, the keys start at column 0, no column is fixed, and
    // each key is also written as its heading. No data rows exist yet; the callers or the loading
    // functions add them.
    g.SetCols(keys.size());
    g.SetRows(1);
    g.SetFixedRows(1);
    g.SetFixedCols(0);
    for (int c = 0; c < keys.size(); ++c) {
        g.SetColKey(c, keys[c]);
        g.SetTextMatrix(0, c, keys[c]);
    }
}

// Columns are found by key and not by position. A key the grid does not have prints an empty cell,
// so the following values keep their places. A non-empty lead marks each row when one command
// prints several grids.
void printRows(const GridModel& g, const QStringList& keys, const QString& lead = QString()) {
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        QStringList cells;
        if (!lead.isEmpty()) cells << lead;
        for (const QString& k : keys) {
            const int c = g.ColIndex(k);
            cells << (c < 0 ? QString() : g.TextMatrix(r, c));
        }
        println(cells.join(u'\t'));
    }
}

// Shared by antisave and antiload, so both work on the same layout. The voucher code comes first,
// which puts the four parts of a --row on columns 1 to 4.
const QStringList kAntiGridKeys{QStringLiteral("BillCode"), QStringLiteral("CLCode"), QStringLiteral("BarCode"),
                                QStringLiteral("AntiCode"), QStringLiteral("Amount")};

int cmdMtlFind(Ctx& c) {
    // When an option is repeated, its last value counts. Without them the look-up runs on the
    // field Code, with type 0 and no customer.
    const QStringList field = takeOption(c.args, QStringLiteral("--field"));
    const QStringList btype = takeOption(c.args, QStringLiteral("--btype"));
    const QStringList customer = takeOption(c.args, QStringLiteral("--customer"));
    if (c.args.size() != 1) return usage(QStringLiteral("mtlfind VALUE [--field F] [--btype N] [--customer NAME]"));
    if (!ProbeStartAs(c)) return 1;
    auto m = GetMtlFromDBByCode(c.args[0], btype.isEmpty() ? 0 : long(Val(btype.last())),
                                customer.isEmpty() ? QString() : customer.last(),
                                field.isEmpty() ? QStringLiteral("Code") : field.last());
    println(QStringLiteral("Code\t") + m->Code);
    println(QStringLiteral("Name\t") + m->Name);
    println(QStringLiteral("ID\t") + QString::number(m->ID));
    println(QStringLiteral("SalePrice\t") + num(m->SalePrice));
    println(QStringLiteral("OriginPrice\t") + num(m->OriginPrice()));
    println(QStringLiteral("CJPrice\t") + num(m->CJPrice()));
    println(QStringLiteral("Agio\t") + num(m->Agio()));
    println(QStringLiteral("Price\t") + num(m->Price()));
    println(QStringLiteral("CostPrice\t") + num(m->CostPrice));
    println(QStringLiteral("MoneyType\t") + m->MoneyType);
    return 0;
}

int cmdMtlExists(Ctx& c) {
    if (c.args.size() != 1) return usage(QStringLiteral("mtlexists CODE"));
    if (!ProbeStartAs(c)) return 1;
    // Both answers are printed on one line, and the flag is asked for even when the code does not
    // exist.
    println(CStr(IsExistMtlCode(c.args[0])) + u'\t' + QString::number(GetMtlAgioFlag(c.args[0])));
    return 0;
}

int cmdBarSums(Ctx& c) {
    if (c.args.size() != 2) return usage(QStringLiteral("barsums BARCODE TABLE"));
    if (!ProbeStartAs(c)) return 1;
    // Three columns: the stock summed for direction 1, for direction -1, and then the figure of
    // GetSumAmountByBarCodeEx for the same bar code and table.
    println(num(GetBarCodeStockByIOType(c.args[0], c.args[1], 1)) + u'\t' +
            num(GetBarCodeStockByIOType(c.args[0], c.args[1], -1)) + u'\t' + num(GetSumAmountByBarCodeEx(c.args[0], c.args[1])));
    return 0;
}

int cmdAntiCode(Ctx& c) {
    if (c.args.size() != 1) return usage(QStringLiteral("anticode CODE"));
    if (!ProbeStartAs(c)) return 1;
    QString bar;
    std::shared_ptr<clsMtl> m;
    const QString code = GetMtlCodeByAntiCode(c.args[0], bar, m);
    // A code that is not found prints nothing and still returns 0, so empty output is the sign of
    // a miss.
    if (!code.isEmpty()) println(code + u'\t' + bar);
    return 0;
}

int cmdAntiSave(Ctx& c) {
    const QStringList rows = takeOption(c.args, QStringLiteral("--row"));
    if (c.args.size() != 1) return usage(QStringLiteral("antisave CODE [--row CLCODE:BARCODE:ANTICODE:AMOUNT]..."));
    if (!ProbeStartAs(c)) return 1;
    GridView view;
    // The model belongs to the view, so the view has to stay alive for as long as g is used.
    GridModel& g = *view.grid();
    keyedGrid(g, kAntiGridKeys);
    for (const QString& row : rows) {
        const QStringList parts = row.split(QLatin1Char(':'));
        const int r = g.Rows();
        g.SetRows(r + 1);
        // value() gives an empty string for a part that is missing, so A:B fills the goods code
        // and the bar code and leaves the rest blank. Column 0 stays empty; the voucher code is
        // passed in the order instead.
        for (int i = 0; i < 4; ++i) g.SetTextMatrix(r, i + 1, parts.value(i));
    }
    clsOrder o;
    o.Code = c.args[0];
    SaveDetail(&g, o);
    return 0;
}

int cmdAntiLoad(Ctx& c) {
    if (c.args.size() != 1) return usage(QStringLiteral("antiload CODE"));
    if (!ProbeStartAs(c)) return 1;
    GridView view;
    GridModel& g = *view.grid();
    keyedGrid(g, kAntiGridKeys);
    clsOrder o;
    o.Code = c.args[0];
    // The keys must be on the grid before this call, as they tell which columns there are to fill.
    LoadDetail(&g, o);
    printRows(g, kAntiGridKeys);
    return 0;
}

int cmdAuthSteps(Ctx& c) {
    const bool noCont = c.args.removeAll(QStringLiteral("--nocont")) > 0;
    if (c.args.size() != 4) return usage(QStringLiteral("authsteps DBID FLOWID OBJID CODE [--nocont]"));
    if (!ProbeStartAs(c)) return 1;
    QStringList keys{QStringLiteral("BillCode"), QStringLiteral("AuthMan"), QStringLiteral("AuthTime")};
    // Leaving this key out shows how the loading copes with a grid that lacks the column. When
    // present, it stands before AuthResult.
    if (!noCont) keys << QStringLiteral("AuthCont");
    keys << QStringLiteral("AuthResult");
    GridView view;
    GridModel& g = *view.grid();
    keyedGrid(g, keys);
    clsOrder o;
    o.FlowID = long(Val(c.args[1]));
    o.ID = long(Val(c.args[2]));
    o.Code = c.args[3];
    LoadOrderAuth(&g, long(Val(c.args[0])), o);
    printRows(g, keys);
    return 0;
}

int cmdPriceDlg(Ctx& c) {
    const QStringList typed = takeOption(c.args, QStringLiteral("--type"));
    const QStringList press = takeOption(c.args, QStringLiteral("--press"));
    if (!ProbeStartAs(c)) return 1;
    clsMtl line;
    for (const QString& a : c.args) {
        const int eq = a.indexOf(QLatin1Char('='));
        // Below 1 means no equals sign or no name before it.
        if (eq < 1 || !ProbeSetMtlMember(line, a.left(eq), a.mid(eq + 1)))
            return usage(QStringLiteral("pricedlg FIELD=VALUE... [--type BOX=TEXT]... [--press OK|Cancel|Esc]"));
    }
    // RunModal() gives access to the function that shows the dialog, and it must be replaced
    // before EditLinePrice opens one. The lambda captures by reference, so it may run only while
    // this command's variables exist.
    dlgPrice::RunModal() = [&](QDialog* d) {
        auto* dlg = static_cast<dlgPrice*>(d);
        dlg->show();
        for (const QString& t : typed) {
            const int eq = t.indexOf(QLatin1Char('='));
            auto* box = dlg->findChild<QLineEdit*>(t.left(eq));
            // Boxes are found by their object name, and an unknown name is passed over without a
            // message.
            if (!box) continue;
            // Into the box, its text typed over, then out of it again.
            box->setFocus();
            box->selectAll();
            box->insert(t.mid(eq + 1));
            // The event is sent directly because a window that is not active may never get a real
            // focus change. sendEvent returns after the handler has run, so the next box and the
            // printout see its effect.
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(box, &out);
        }
        // Printed before any button is pressed, so the rows show how the boxes influenced each
        // other and not the state after closing.
        for (int i = 0; i < PriceEdit::BoxCount; ++i)
            println(QLatin1String(PriceEdit::BoxName(i)) + u'\t' + dlg->txt[i]->text());
        const QString key = press.isEmpty() ? QString() : press.last().toLower();
        if (key == QLatin1String("ok")) dlg->cmdOK->click();
        else if (key == QLatin1String("cancel")) dlg->cmdCancel->click();
        else if (key == QLatin1String("esc")) dlg->reject();
        else dlg->exec(); // no key given: the user answers the dialog
        println(QStringLiteral("mRet\t") + QString::number(dlg->mRet));
        return 0;
    };
    // The line is printed once the dialog has been answered, so comparing runs with OK and Cancel
    // shows what each does to the prices.
    EditLinePrice(line);
    println(QStringLiteral("OriginPrice\t") + num(line.OriginPrice()));
    println(QStringLiteral("Agio\t") + num(line.Agio()));
    println(QStringLiteral("CJPrice\t") + num(line.CJPrice()));
    println(QStringLiteral("Price\t") + num(line.Price()));
    return 0;
}

int cmdPopParms(Ctx& c) {
    const QStringList showCK = takeOption(c.args, QStringLiteral("--showck"));
    const QStringList groups = takeOption(c.args, QStringLiteral("--group"));
    const QStringList row = takeOption(c.args, QStringLiteral("--row"));
    const QStringList tab = takeOption(c.args, QStringLiteral("--tab"));
    const QStringList press = takeOption(c.args, QStringLiteral("--press"));
    // This command takes no plain arguments, so whatever the options leave over is a mistake.
    if (!c.args.isEmpty())
        return usage(QStringLiteral("popparms [--showck 0|1] [--group ID]... [--row N] [--tab N] [--press KEY|Enter|Esc]"));
    if (!ProbeStartAs(c)) return 1;
    popParms::RunModal() = [&](QDialog* d) {
        auto* pop = static_cast<popParms*>(d);
        pop->show();
        // A click toggles the box, so it is made only when the state differs from the one wanted.
        // It also emits the clicked signal, which setChecked would not.
        if (!showCK.isEmpty() && pop->chkShowCK->isChecked() != (Val(showCK.last()) != 0)) pop->chkShowCK->click();
        for (const QString& g : groups) {
            // Group nodes are keyed by their number followed by K, so --group 12 looks for 12K.
            // Several groups are clicked in the order given, and one without a node is skipped.
            QTreeWidgetItem* node = pop->treeGroup->NodeByKey(QString::number(long(Val(g))) + QLatin1Char('K'));
            if (!node) continue;
            pop->treeGroup->SetSelected(node);
            pop->treeGroup_NodeClick(node);
        }
        GridModel* list = pop->list();
        if (!row.isEmpty()) {
            // Rows are counted from 1 below the heading: with one fixed row, --row 2 gives 1 + 2 -
            // 1 = 2. A number outside the list is ignored, and a list without a current column
            // uses column 0.
            const int r = list->FixedRows() + int(Val(row.last())) - 1;
            if (r >= 0 && r < list->Rows()) list->MoveTo(r, std::max(list->Col(), 0));
        }
        if (!tab.isEmpty()) pop->TabProp->setCurrentIndex(int(Val(tab.last())));
        // The lists are printed before the key is pressed, because the key may close the pop-up.
        printRows(*list, {QStringLiteral("Code"), QStringLiteral("Name")}, QStringLiteral("goods"));
        const int cur = pop->TabProp->currentIndex();
        println(QStringLiteral("tab\t") + QString::number(cur));
        // Guards the index into the property grids; for a tab outside 0 to 2 just the tab number
        // is printed.
        if (cur >= 0 && cur < 3) {
            const GridModel& g = *pop->grdProp[cur]->grid();
            QStringList keys;
            for (int col = 0; col < g.Cols(); ++col)
                if (!g.ColKey(col).isEmpty()) keys << g.ColKey(col);
            printRows(g, keys, QStringLiteral("prop"));
        }
        const QString key = press.isEmpty() ? QString() : press.last();
        // Enter and Esc are accepted in any case and go through the form's key handler. Any other
        // word is passed on as a toolbar button's key, exactly as typed.
        if (key.compare(QLatin1String("enter"), Qt::CaseInsensitive) == 0) pop->Form_KeyPress(Qt::Key_Return);
        else if (key.compare(QLatin1String("esc"), Qt::CaseInsensitive) == 0) pop->Form_KeyPress(Qt::Key_Escape);
        else if (!key.isEmpty()) pop->tbrTop_ButtonClick(key);
        else pop->exec(); // no key given: the user answers the pop-up
        println(QStringLiteral("ModalResult\t") + QString::number(pop->ModalResult));
        println(QStringLiteral("ResultText\t") + pop->ResultText);
        return 0;
    };
    GridView view;
    GridModel& g = *view.grid();
    keyedGrid(g, {QStringLiteral("No"), QStringLiteral("CLCode")});
    // Adds one empty row under the heading, so the editor has a goods cell to open on.
    g.SetRows(2);
    QString text;
    ShowPopEditor(&g, QStringLiteral("CLCode"), QStringLiteral("请选择商品"), text, 2);
    return 0;
}

// Registers at program start-up, like the table in goods.cpp, with a different set of subcommand
// names.
const ProbeRegistrar findCommands{
    {"mtlfind", cmdMtlFind},     {"mtlexists", cmdMtlExists}, {"barsums", cmdBarSums},
    {"anticode", cmdAntiCode},   {"antisave", cmdAntiSave},   {"antiload", cmdAntiLoad},
    {"authsteps", cmdAuthSteps}, {"pricedlg", cmdPriceDlg},   {"popparms", cmdPopParms},
};

} // namespace
