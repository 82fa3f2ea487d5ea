// probe subcommands of the operations menu and follow-up vouchers, bills of materials, goods price files
// and voucher print data.
#include "Probe.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

#include "app/AppGlobals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "goods/mdlMtl_Bom.h"
#include "goods/mdlMtl_PriceFile.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/MsgBoxAnswer.h"
#include "platform/ui/ToolbarButton.h"
#include "platform/ui/grid/GridModel.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "services/mdlJxc_ColorSize.h"
#include "util/vb.h"
#include "vouchers/mdlJxc_Next.h"
#include "vouchers/mdlJxc_Print.h"

namespace {

// Drives goods and voucher functions on an in-memory grid or a clsOrder and prints the outcome for
// comparison. Handlers check their arguments, start the program through ProbeStartAs, prepare the
// input, make the call and print. Commands working on goods lines share one path: lineGrid lays
// out the columns, clsMtl objects are put in with UpdateMtlToGrid, and GetRowMtl reads them back
// after the call. Where message boxes matter, the log is cleared just before the call, so that
// printBoxes shows only what the call raised. A failed start or a voucher that is not found
// returns 1.
QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
QString number(double v) { return CStr(QVariant(v)); }

void printBoxes() {
    // The log also holds entries of other kinds, which are skipped. Carriage returns and line
    // feeds are written out as \r and \n, so each box stays on one line.
    for (const MsgBoxSeam::Shown& b : MsgBoxSeam::Log())
        if (b.kind == QLatin1String("msgbox"))
            println(QStringLiteral("msgbox\t") + b.icon + u'\t' + QString(b.text).replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n")));
}

// A goods-line grid keyed CLCode, CLName, Unit, Amount, CostPrice, CJPrice, Price.
void lineGrid(GridModel& g) {
    const QStringList keys{QStringLiteral("CLCode"), QStringLiteral("CLName"), QStringLiteral("Unit"), QStringLiteral("Amount"),
                           QStringLiteral("CostPrice"), QStringLiteral("CJPrice"), QStringLiteral("Price")};
    // One column more than there are keys: column 0 is the fixed one, and the seven keys take
    // columns 1 to 7.
    g.SetCols(int(keys.size()) + 1);
    // The single row is created first and then declared fixed, so the grid starts with a header
    // and no data rows.
    g.SetRows(1);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    for (int i = 0; i < keys.size(); ++i) g.SetColKey(i + 1, keys[i]);
}

// FIELD=VALUE,… of a goods line; false for an unknown field.
bool lineOf(const QString& spec, clsMtl& m) {
    // Marks "no price given". As only values from 0 up are applied at the end, a negative price in
    // the text is ignored as well.
    double price = -1;
    // Empty parts are skipped, so a trailing comma does no harm. A value cannot itself contain a
    // comma.
    for (const QString& a : spec.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype eq = a.indexOf(u'=');
        if (eq <= 0) return false;
        // Only the name is lowered, so field names match in any case while values keep theirs.
        const QString name = a.left(eq).toLower(), v = a.mid(eq + 1);
        if (name == QLatin1String("id")) m.ID = long(Val(v));
        else if (name == QLatin1String("clcode") || name == QLatin1String("code")) m.Code = v;
        else if (name == QLatin1String("clname") || name == QLatin1String("name")) m.Name = v;
        else if (name == QLatin1String("unit")) m.Unit = v;
        else if (name == QLatin1String("amount")) m.SetAmount(Val(v));
        else if (name == QLatin1String("costprice")) m.CostPrice = Val(v);
        else if (name == QLatin1String("saleprice")) m.SalePrice = Val(v);
        else if (name == QLatin1String("cess")) m.Cess = Val(v);
        else if (name == QLatin1String("cjprice")) m.SetCJPrice(Val(v));
        else if (name == QLatin1String("price")) price = Val(v);
        else if (name == QLatin1String("editflag")) m.EditFlag = long(Val(v));
        else return false;
    }
    // Applied after every other field, so its place in the text does not matter: in
    // "price=5,amount=2" the 5 is held back until the amount is 2.
    if (price >= 0) m.UpdatePrice(price);
    return true;
}

bool addLines(GridModel& g, const QStringList& specs) {
    for (const QString& spec : specs) {
        auto m = std::make_shared<clsMtl>();
        // Set before the text is read, so an id= in it replaces the -1.
        m->ID = -1;
        // Lines added before the bad one stay in the grid; callers give up with the usage text and
        // discard it.
        if (!lineOf(spec, *m)) return false;
        // The row has to exist before it is filled. From the header alone, Rows goes from 1 to 2
        // and the line lands in row 1.
        g.SetRows(g.Rows() + 1);
        UpdateMtlToGrid(&g, m, g.Rows() - 1, false);
    }
    return true;
}

void printRows(const GridModel& g) {
    for (int row = g.FixedRows(); row < g.Rows(); ++row) {
        const auto m = GetRowMtl(g, row);
        // A row that carries no goods object is left out of the output.
        if (!m) continue;
        // Hidden rows are printed too, with 1 in the last column, so that hiding a row can be told
        // from removing it.
        println(QString::number(m->ID) + u'\t' + m->Code + u'\t' + number(m->Amount()) + u'\t' + flag(g.RowHidden(row)));
    }
}

// The stored voucher of that kind and code; false (said) when there is none.
bool storedOrder(Ctx& c, const QString& kind, const QString& code, clsOrder& o) {
    // Kind and code are what the lookup goes by; GetOrderInfo then fills the rest of the same
    // object.
    o.SetOrderType(long(Val(kind)));
    o.Code = code;
    RecordsetPtr rs;
    if (GetOrderInfo(o, o.OrderType(), rs)) return true;
    // Used here for its output only. Its return value is dropped, and the callers return 1
    // themselves.
    usage(QStringLiteral("no voucher ") + code);
    Q_UNUSED(c);
    return false;
}

// opermenu KIND
int cmdOperMenu(Ctx& c) {
    if (c.args.size() != 1) return usage(QStringLiteral("opermenu KIND"));
    if (!ProbeStartAs(c)) return 1;
    QToolBar bar;
    QAction* oper = bar.addAction(QStringLiteral("操作"));
    // Named before SetOperMenu, which receives only the bar and so has to find the button on it.
    oper->setObjectName(QStringLiteral("Oper"));
    clsOrder o;
    o.SetOrderType(long(Val(c.args[0])));
    // The entries must exist before their state can be set. The order carries nothing but its
    // kind, so the printed states are those for a blank voucher.
    SetOperMenu(&bar, o.OrderType());
    SetOperMenuState(&bar, o.OrderType(), o);
    println(QStringLiteral("visible\t") + flag(oper->isVisible()));
    for (QAction* a : ButtonMenus(oper)->actions())
        println(QStringLiteral("item\t") + ButtonMenuKey(a) + u'\t' + a->text() + u'\t' + flag(a->isEnabled()));
    return 0;
}

// buildnext KIND CODE TARGET DATE
int cmdBuildNext(Ctx& c) {
    if (c.args.size() != 4) return usage(QStringLiteral("buildnext KIND CODE TARGET DATE"));
    if (!ProbeStartAs(c)) return 1;
    clsOrder o;
    if (!storedOrder(c, c.args[0], c.args[1], o)) return 1;
    GridModel g;
    lineGrid(g);
    // The table name follows from the kind and is joined into the text, since a table cannot be a
    // bound parameter; the code is bound. The sort fixes the order of the grid lines.
    RecordsetPtr rs = gDbData->OpenRsParams(QStringLiteral("Select * From ") + GetDetailTableName(o.OrderType()) +
                                                QStringLiteral(" Where BillCode=? Order By OrderNo, ID"),
                                            {o.Code});
    // The null test is part of the loop condition, so a query that did not open gives a grid
    // without lines.
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        auto m = std::make_shared<clsMtl>();
        // Each record gets its own goods object, filled from the current row before the loop moves
        // on.
        m->Serial(true, rs.get());
        g.SetRows(g.Rows() + 1);
        UpdateMtlToGrid(&g, m, g.Rows() - 1, false);
    }
    MsgBoxSeam::ClearLog();
    // The target kind is turned into a number, while the date is passed on as the text given. The
    // returned value is printed ahead of any message boxes.
    println(BuildNextOrder(o, long(Val(c.args[2])), &g, c.args[3]));
    printBoxes();
    return 0;
}

// bomcheck PARENT CODE...
int cmdBomCheck(Ctx& c) {
    if (c.args.isEmpty()) return usage(QStringLiteral("bomcheck PARENT CODE..."));
    if (!ProbeStartAs(c)) return 1;
    GridModel g;
    g.SetCols(2);
    g.SetRows(1);
    g.SetFixedRows(1);
    g.SetColKey(1, QStringLiteral("Code"));
    // Starts at 1 because argument 0 is the parent. The leading tab leaves column 0 empty and puts
    // the code into column 1, the one keyed Code. A parent alone leaves the grid without data
    // rows.
    for (int i = 1; i < c.args.size(); ++i) g.AddItem(QStringLiteral("\t") + c.args[i]);
    MsgBoxSeam::ClearLog();
    println(CStr(IsValidBOM(&g, c.args[0])));
    printBoxes();
    return 0;
}

// bomexpand [--sel N]... --line FIELD=VALUE,...
int cmdBomExpand(Ctx& c) {
    const QString use = QStringLiteral("bomexpand [--sel N]... --line FIELD=VALUE,...");
    QStringList lines;
    QList<int> sel;
    // Both options may be repeated and mixed in any order, since the selection is applied only
    // once all lines are in the grid.
    for (int i = 0; i < c.args.size(); ++i) {
        if (c.args[i] == QLatin1String("--line") && i + 1 < c.args.size()) lines << c.args[++i];
        else if (c.args[i] == QLatin1String("--sel") && i + 1 < c.args.size()) sel << int(Val(c.args[++i]));
        else return usage(use);
    }
    if (!ProbeStartAs(c)) return 1;
    GridModel g;
    lineGrid(g);
    if (!addLines(g, lines)) return usage(use);
    g.SetSelectionMode(3);
    // Line numbers count from 1: with one fixed row, --sel 2 marks grid row 1 + 2 - 1 = 2.
    for (int n : sel) g.SetIsSelected(g.FixedRows() + n - 1, true);
    ExpandBomInGrid(&g);
    printRows(g);
    return 0;
}

// bomlist CODE AMOUNT
int cmdBomList(Ctx& c) {
    if (c.args.size() != 2) return usage(QStringLiteral("bomlist CODE AMOUNT"));
    if (!ProbeStartAs(c)) return 1;
    GridModel g;
    lineGrid(g);
    clsMtl header;
    header.Code = c.args[0];
    header.SetAmount(Val(c.args[1]));
    // The grid has no data rows at this point, so every line printed was put there by this call.
    GetBomMtlList(&g, header);
    printRows(g);
    return 0;
}

// pricefile export|import FILE --line FIELD=VALUE,...
int cmdPriceFile(Ctx& c) {
    const QString use = QStringLiteral("pricefile export|import FILE --line FIELD=VALUE,...");
    // The direction is checked here, so further down anything other than import can be taken as
    // export.
    if (c.args.size() < 2 || (c.args[0] != QLatin1String("export") && c.args[0] != QLatin1String("import"))) return usage(use);
    QStringList lines;
    for (int i = 2; i < c.args.size(); ++i) {
        if (c.args[i] == QLatin1String("--line") && i + 1 < c.args.size()) lines << c.args[++i];
        else return usage(use);
    }
    if (!ProbeStartAs(c)) return 1;
    GridModel g;
    lineGrid(g);
    if (!addLines(g, lines)) return usage(use);
    MsgBoxSeam::ClearLog();
    // Queues FILE as the answer to the next prompt, and so must come before the call that asks for
    // it. Clearing the log first keeps earlier boxes out of the output.
    MsgBoxSeam::AnswerNext(c.args[1]);
    // The direction is passed as a number: 1 imports and -1 exports.
    ImpExpMtlPriceFile(&g, c.args[0] == QLatin1String("import") ? 1 : -1);
    // Reads the goods objects back after the call, so an import shows the prices it set on the
    // lines.
    for (int row = g.FixedRows(); row < g.Rows(); ++row) {
        const auto m = GetRowMtl(g, row);
        if (m)
            println(m->Code + u'\t' + m->Unit + u'\t' + number(m->CostPrice) + u'\t' + number(m->CJPrice()) + u'\t' +
                    number(m->Price()));
    }
    printBoxes();
    return 0;
}

// printlines KIND CODE [--merge] [--group]
int cmdPrintLines(Ctx& c) {
    QStringList args = c.args;
    // Both flags are removed before the count, so they may stand anywhere and exactly KIND and
    // CODE must be left.
    const bool merge = args.removeAll(QStringLiteral("--merge")) > 0;
    const bool group = args.removeAll(QStringLiteral("--group")) > 0;
    if (args.size() != 2) return usage(QStringLiteral("printlines KIND CODE [--merge] [--group]"));
    if (!ProbeStartAs(c)) return 1;
    clsOrder o;
    o.SetOrderType(long(Val(args[0])));
    o.Code = args[1];
    // The voucher is not looked up first: the order holds just kind and code, and the statement is
    // built from those. Each flag is passed on as 1 or 0.
    const QString sql = BuildOrderDetailSql(OrderPrintSource{}, o, o.OrderType(), GetDetailTableName(o.OrderType()), merge ? 1 : 0,
                                            0, group ? 1 : 0);
    RecordsetPtr rs = gDbData->OpenRs(sql);
    // A null recordset means that the statement failed, so the database's error text is shown
    // instead of lines.
    if (!rs) return usage(gDbData->ErrText());
    for (; !rs->Eof(); rs->MoveNext())
        println(rs->Fields(QStringLiteral("CLCode")).toString() + u'\t' + number(Val(rs->Fields(QStringLiteral("Amount")).toString())));
    return 0;
}

// printhdr KIND CODE
int cmdPrintHdr(Ctx& c) {
    if (c.args.size() != 2) return usage(QStringLiteral("printhdr KIND CODE"));
    if (!ProbeStartAs(c)) return 1;
    clsOrder o;
    o.SetOrderType(long(Val(c.args[0])));
    o.Code = c.args[1];
    RecordsetPtr rs = OpenOrderRptRs(OrderPrintSource{}, o, GetOrderTableName(o.OrderType()), o.OrderType());
    // Prints -1 when no recordset came back, which sets a failed open apart from the 0 of an empty
    // result.
    println(QStringLiteral("RecordCount=") + QString::number(rs ? rs->RecordCount() : -1));
    return 0;
}

// rptparm KIND CODE
int cmdRptParm(Ctx& c) {
    if (c.args.size() != 2) return usage(QStringLiteral("rptparm KIND CODE"));
    if (!ProbeStartAs(c)) return 1;
    clsOrder o;
    if (!storedOrder(c, c.args[0], c.args[1], o)) return 1;
    QVariantMap dic;
    BuildRptParm(dic, o, o.OrderType(), GetDetailTableName(o.OrderType()));
    // QVariantMap iterates in key order, so the output does not depend on the order in which the
    // parameters were added.
    for (auto it = dic.cbegin(); it != dic.cend(); ++it) println(it.key() + u'\t' + it.value().toString());
    return 0;
}

// colorsize Color|Size
int cmdColorSize(Ctx& c) {
    if (c.args.size() != 1) return usage(QStringLiteral("colorsize Color|Size"));
    if (!ProbeStartAs(c)) return 1;
    ColorSizeDict dic;
    QString list;
    InitColorSizeDic(c.args[0], dic, list);
    println(list);
    // Keys decides the order of the groups, and each group is then looked up by its key. A group
    // without entries prints no line.
    for (const QString& g : dic.Keys) {
        const auto group = dic.Groups.value(g); // a range over a temporary's member would dangle
        for (const clsCalcParm& p : group.Items()) println(g + u'\t' + p.Key + u'\t' + p.Code + u'\t' + p.Name);
    }
    return 0;
}

const ProbeRegistrar registrar{
    {"opermenu", cmdOperMenu},   {"buildnext", cmdBuildNext}, {"bomcheck", cmdBomCheck},     {"bomexpand", cmdBomExpand},
    {"bomlist", cmdBomList},     {"pricefile", cmdPriceFile}, {"printlines", cmdPrintLines}, {"printhdr", cmdPrintHdr},
    {"rptparm", cmdRptParm},     {"colorsize", cmdColorSize},
};

} // namespace
