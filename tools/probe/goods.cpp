// probe subcommands of goods/: the goods line record driven action by action.
#include "Probe.h"

#include <variant>
#include <vector>

#include "app/AppGlobals.h"
#include "goods/clsMtl.h"
#include "goods/MtlRow.h"
#include "goods/mdlMtl.h"
#include "goods/mdlMtl_Stock.h"
#include "platform/db/DbTransaction.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "vouchers/mdlJxc_Fee.h"
#include "vouchers/mdlJxc_Rel.h"
#include "vouchers/mdlJxc_Save.h"
#include "services/clsFee.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

using Collection = std::shared_ptr<QVariantMap> clsMtl::*;
using FieldPtr = std::variant<QString clsMtl::*, long clsMtl::*, double clsMtl::*, bool clsMtl::*, Collection>;

// Pairs a printed name with a pointer to a clsMtl member. Which alternative of the variant is held
// decides how the value is read from text and printed, so one entry in the table serves setting,
// listing and look-up by name alike.
struct MtlField {
    const char* name;
    FieldPtr field;
};

// The name string and the member pointer come from the same token, so a renamed field breaks the
// build instead of printing under a stale name. The macro is undefined right after the table
// because a one-letter macro would rewrite any later F(...).
#define F(x) {#x, &clsMtl::x}
// The public fields in interface order.
const std::vector<MtlField>& mtlFields() {
    // Built on the first call and kept, so it does not depend on the start-up order of other
    // static objects. The order of the entries is the order in which mtl prints the fields.
    static const std::vector<MtlField> fields = {
        F(ParentCode), F(ParentID), F(ObjID), F(BillCode), F(PreID), F(ID), F(MtlType), F(RowLevel), F(OrderNo),
        F(Code), F(BarCode), F(Color), F(ColorID), F(SizeEx), F(PinPai), F(SNPre), F(SNLen), F(FCode), F(PosCode),
        F(sName), F(Name), F(GroupID), F(GroupName), F(XHType), F(MoneyType), F(CodeEx), F(Unit), F(AmountExec),
        F(QMAmount), F(PDAmount), F(UpAmount), F(DownAmount), F(CurCkSumAmount), F(CurCkPHSumAmount), F(BuyPrice),
        F(CostPrice), F(SalePrice), F(EmpMan), F(JF), F(DefaultCK), F(Remark), F(Memos), F(AgioFlag), F(Provide),
        F(ProductArea), F(UseDate), F(Cess), F(mOriginPrice), F(mCJPrice), F(mAgio), F(Price1), F(Price2),
        F(PriceNew), F(RelBillCode), F(RelOrderType), F(RelBillDate), F(CustomerID), F(UnAmountExec), F(KCFlag),
        F(IOType), F(IsRoom), F(RateType), F(IsSaved), F(TDFlag), F(CheckFlag), F(AuthDate), F(AuthMan),
        F(BillMan), F(BillDate), F(CKName), F(CusVal1), F(CusVal2), F(CusVal3), F(CusText1), F(CusText2),
        F(CusText3), F(CusText4), F(CusText5), F(XFDate), F(XQDate), F(SJJHDate), F(JS), F(PrintFlag),
        F(EditFlag), F(mstrFZUnit), F(mdUBAmount), F(mdUAmount1), F(mdUXS1), F(mdUAmount2), F(mdUXS2),
        F(IsNeedCalcUnit), F(CKAmountInfo), F(CKPHAmountInfo), F(StopJS), F(HourJF), F(SizeGroupID),
        F(ColorGroupID), F(mColGCL), F(mColGCLSum), F(PiHao), F(ExpDate), F(PiHaoList), F(mColPiHao),
    };
    return fields;
}
#undef F

// The properties with a setter, taking the value's text.
struct MtlSetter {
    // The set functions are lambdas without captures, which is what lets them convert to a plain
    // function pointer; a lambda that captured something would not fit here.
    const char* name;
    void (*set)(clsMtl&, const QString&);
};
// setMember searches this table before the fields, so a name listed here runs the class's own
// setter. UPrice2 can be set but has no entry in kGetters, so the final listing does not show it.
const MtlSetter kSetters[] = {
    {"Amount", [](clsMtl& m, const QString& v) { m.SetAmount(Val(v)); }},
    {"FZUnit", [](clsMtl& m, const QString& v) { m.SetFZUnit(v); }},
    {"UBAmount", [](clsMtl& m, const QString& v) { m.SetUBAmount(Val(v)); }},
    {"UAmount1", [](clsMtl& m, const QString& v) { m.SetUAmount1(Val(v)); }},
    {"UPrice1", [](clsMtl& m, const QString& v) { m.SetUPrice1(Val(v)); }},
    {"UPrice2", [](clsMtl& m, const QString& v) { m.SetUPrice2(Val(v)); }},
    {"UAmount2", [](clsMtl& m, const QString& v) { m.SetUAmount2(Val(v)); }},
    {"CJPrice", [](clsMtl& m, const QString& v) { m.SetCJPrice(Val(v)); }},
    {"OriginPrice", [](clsMtl& m, const QString& v) { m.SetOriginPrice(Val(v)); }},
    {"Agio", [](clsMtl& m, const QString& v) { m.SetAgio(Val(v)); }},
    {"Price", [](clsMtl& m, const QString& v) { m.SetPrice(Val(v)); }},
};

// The properties and sums printed after the fields.
struct MtlGetter {
    const char* name;
    // Null marks FZUnit, the one entry whose value is text. Both places that read the table answer
    // a null by calling FZUnit(), so a second text property needs a case of its own and not
    // another null.
    double (*get)(const clsMtl&);
};
const MtlGetter kGetters[] = {
    {"Amount", [](const clsMtl& m) { return m.Amount(); }},
    {"FZUnit", nullptr},
    {"UBAmount", [](const clsMtl& m) { return m.UBAmount(); }},
    {"UAmount1", [](const clsMtl& m) { return m.UAmount1(); }},
    {"UAmount2", [](const clsMtl& m) { return m.UAmount2(); }},
    {"UPrice1", [](const clsMtl& m) { return m.UPrice1(); }},
    {"CJPrice", [](const clsMtl& m) { return m.CJPrice(); }},
    {"OriginPrice", [](const clsMtl& m) { return m.OriginPrice(); }},
    {"Agio", [](const clsMtl& m) { return m.Agio(); }},
    {"Price", [](const clsMtl& m) { return m.Price(); }},
    {"SumHK", [](const clsMtl& m) { return m.SumHK(); }},
    {"SumP", [](const clsMtl& m) { return m.SumP(); }},
    {"SumPrice", [](const clsMtl& m) { return m.SumPrice(); }},
    {"SumPEx", [](const clsMtl& m) { return m.SumPEx(); }},
    {"SumJF", [](const clsMtl& m) { return m.SumJF(); }},
    {"SumYH", [](const clsMtl& m) { return m.SumYH(); }},
    {"SumDiffPrice", [](const clsMtl& m) { return m.SumDiffPrice(); }},
    {"SumCess", [](const clsMtl& m) { return m.SumCess(); }},
    {"SumLR", [](const clsMtl& m) { return m.SumLR(); }},
    {"SumLRRate", [](const clsMtl& m) { return m.SumLRRate(); }},
    {"SumCost", [](const clsMtl& m) { return m.SumCost(); }},
};

// Turns CR and LF into the two-character marks \r and \n, since the output is read line by line
// and a value with a line break would split its row. Tabs and backslashes pass unchanged.
QString shown(const QString& text) {
    QString t = text;
    t.replace(u'\r', QStringLiteral("\\r"));
    t.replace(u'\n', QStringLiteral("\\n"));
    return t;
}

// Tries the alternatives in turn: get_if gives null for a type the variant does not hold. The
// inner star fetches the stored member pointer and the outer .* applies it to the record. Text
// goes through shown, so a remark of several lines still prints as one.
QString fieldText(const clsMtl& m, const FieldPtr& f) {
    if (auto p = std::get_if<QString clsMtl::*>(&f)) return shown(m.*(*p));
    if (auto p = std::get_if<long clsMtl::*>(&f)) return QString::number(m.*(*p));
    if (auto p = std::get_if<double clsMtl::*>(&f)) return CStr(m.*(*p));
    if (auto p = std::get_if<bool clsMtl::*>(&f)) return CStr(m.*(*p));
    return QString(); // a collection: never created
}

// NAME=VALUE: a property through its setter, else a field, the value read as its type. False when the
// record has no such member.
bool setMember(clsMtl& m, const QString& name, const QString& value) {
    // Properties come first so that a value passes through the setter when there is one. Agio=0.9
    // calls SetAgio, while mAgio=0.9 matches only the field table and is written straight into the
    // member, without any of the setter's work.
    for (const MtlSetter& s : kSetters)
        if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0) {
            // A VbError raised in a setter is not caught here. The mtl and mtlrow commands catch
            // it around their calls and print it as an error row.
            s.set(m, value);
            return true;
        }
    for (const MtlField& f : mtlFields()) {
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) != 0) continue;
        // The field's type picks the conversion. A long is read as a number first and then
        // narrowed by CLng. A bool is true for "True" in any letter case or for a non-zero number,
        // so 1 and -1 both set it and 0 clears it. A collection cannot be given as text and is
        // answered like an unknown name.
        if (auto p = std::get_if<QString clsMtl::*>(&f.field)) m.*(*p) = value;
        else if (auto p = std::get_if<long clsMtl::*>(&f.field)) m.*(*p) = CLng(QVariant(Val(value)));
        else if (auto p = std::get_if<double clsMtl::*>(&f.field)) m.*(*p) = Val(value);
        else if (auto p = std::get_if<bool clsMtl::*>(&f.field))
            m.*(*p) = value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || Val(value) != 0;
        else return false;
        return true;
    }
    return false;
}

} // namespace

// Stands outside the unnamed namespace so that other probe sources can link to it: pricedlg in
// goods_find.cpp fills its line through it and so follows the same name and value rules.
bool ProbeSetMtlMember(clsMtl& m, const QString& name, const QString& value) { return setMember(m, name, value); }

namespace {

// mtl [ACTION]...: a new record, the actions left to right, then every field and the computed values.
int cmdMtl(Ctx& c) {
    // Held through a shared pointer because call=Clone replaces it: from then on the later actions
    // and the final listing work on the copy, and the first record is released.
    auto m = std::make_shared<clsMtl>();
    std::shared_ptr<clsDbAdo> db;
    // Opens the database at the first load or save and keeps the connection for the following
    // ones, so a run that only sets members and calls methods needs no database. On failure the
    // reason goes to stderr and null comes back, which the callers turn into exit code 1.
    auto openDb = [&]() -> clsDbAdo* {
        if (!db) {
            QString err;
            db = OpenProbeDb(c, &err);
            if (!db) QTextStream(stderr) << err << '\n';
        }
        return db.get();
    };
    for (const QString& arg : c.args) {
        const qsizetype eq = arg.indexOf(u'=');
        // Zero or less covers both a missing equals sign (-1) and an empty name (0).
        if (eq <= 0) return usage(QStringLiteral("mtl [NAME=VALUE | call=NAME[:ARG] | load=SQL | save=TABLE]..."));
        // Cut at the first equals sign, so the value may hold more of them: load=Select * From T
        // Where ID=5 gives the name load and the value "Select * From T Where ID=5".
        const QString name = arg.left(eq), value = arg.mid(eq + 1);
        // The try block stands inside the loop, so a VbError ends one action and the next still
        // runs on the record as the failed one left it.
        try {
            // The words call, load and save are tested before the member names and in exact lower
            // case, whereas member names match in any case.
            if (name == QLatin1String("call")) {
                // Cut at the first colon: UpdatePrice:12.5 calls UpdatePrice with "12.5". Without
                // a colon the whole value is the method's name and the parameter is empty.
                const qsizetype colon = value.indexOf(u':');
                const QString proc = colon < 0 ? value : value.left(colon);
                const QString parm = colon < 0 ? QString() : value.mid(colon + 1);
                // Methods that return something print it at once, so those rows stand ahead of the
                // final listing, in the order of the actions. An unknown method name ends the
                // command with the usage text and no listing.
                if (proc == QLatin1String("CalcSumAmount")) m->CalcSumAmount();
                else if (proc == QLatin1String("CalcFJAmount")) m->CalcFJAmount();
                else if (proc == QLatin1String("CalcUnitXS")) m->CalcUnitXS(parm);
                else if (proc == QLatin1String("UpdatePrice")) m->UpdatePrice(Val(parm));
                else if (proc == QLatin1String("UpdateSumP")) m->UpdateSumP(Val(parm));
                else if (proc == QLatin1String("Clone")) m = m->Clone();
                else if (proc == QLatin1String("GetWarnMsg")) println(proc + u'\t' + shown(m->GetWarnMsg(parm)));
                else if (proc == QLatin1String("GetCellText")) println(proc + u'\t' + shown(m->GetCellText()));
                else if (proc == QLatin1String("PerJS")) println(proc + u'\t' + CStr(m->PerJS()));
                else return usage(QStringLiteral("mtl call=CalcSumAmount|CalcFJAmount|CalcUnitXS|UpdatePrice:V|"
                                                 "UpdateSumP:V|Clone|GetWarnMsg:WAREHOUSE|GetCellText|PerJS"));
            } else if (name == QLatin1String("load")) {
                clsDbAdo* d = openDb();
                if (!d) return 1;
                const RecordsetPtr rs = d->OpenRs(value);
                // A null recordset means the statement failed, which ends the command. A query
                // that merely finds nothing is no error and goes on below.
                if (!rs) {
                    QTextStream(stderr) << d->ErrText() << '\n';
                    return 1;
                }
                // Takes the first row and ignores the rest. When the query finds none, the record
                // keeps the values it had before the action.
                if (!rs->Eof()) m->Serial(true, rs.get());
            } else if (name == QLatin1String("save")) {
                // The table name comes from the command line: only a plain name reaches the statement.
                if (!IsPlainIdent(value)) return usage(QStringLiteral("mtl save=TABLE (a plain table name)"));
                clsDbAdo* d = openDb();
                if (!d) return 1;
                // The condition 1=0 matches no row, so the recordset brings the table's columns
                // without its data, and AddNew has an empty row set to append to. A table name
                // cannot be bound as a parameter, which is why it is joined into the text.
                const RecordsetPtr rs = d->OpenRs(QStringLiteral("Select * From ") + value + QStringLiteral(" Where 1=0"));
                // Stays false when the table cannot be opened or the update fails. Either way the
                // reason goes to stderr, the saved row is still printed and the next action runs,
                // unlike a failed load, which ends the command.
                bool saved = false;
                if (rs) {
                    rs->AddNew();
                    m->Serial(false, rs.get());
                    saved = rs->Update();
                    if (!saved) QTextStream(stderr) << rs->ErrText() << '\n';
                } else {
                    QTextStream(stderr) << d->ErrText() << '\n';
                }
                println(QStringLiteral("saved\t") + CStr(saved));
            } else if (!setMember(*m, name, value)) {
                // Exit code 2 tells a misspelt member from a database failure, which returns 1.
                // The remaining actions and the listing are skipped.
                QTextStream(stderr) << "mtl: no member " << name << '\n';
                return 2;
            }
        } catch (const VbError& e) {
            // What the caller's trap would see: the action's error, then the next action.
            println(QStringLiteral("error\t%1\t%2").arg(e.Number).arg(e.Description));
            // Clears the global error state, so that later code which looks at it does not take
            // this error for its own.
            Err::Clear();
        }
    }
    // Runs after the last action, also when some of them printed errors, so the listing shows the
    // record's final state. Fields come first, then properties and sums; Agio and mAgio thus
    // appear as two separate rows.
    for (const MtlField& f : mtlFields()) println(QString::fromLatin1(f.name) + u'\t' + fieldText(*m, f.field));
    for (const MtlGetter& g : kGetters)
        println(QString::fromLatin1(g.name) + u'\t' + (g.get ? CStr(g.get(*m)) : shown(m->FZUnit())));
    return 0;
}

// A member by name as the mtl subcommand prints it: a property first, else a field.
QString memberText(clsMtl& m, const QString& name) {
    // Searches in the same order as setMember, so a name that has both a setter and a getter is
    // read back through the property it was set by. A name found in neither table gives empty
    // text, not an error.
    for (const MtlGetter& g : kGetters)
        if (name.compare(QLatin1String(g.name), Qt::CaseInsensitive) == 0) return g.get ? CStr(g.get(m)) : shown(m.FZUnit());
    for (const MtlField& f : mtlFields())
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0) return fieldText(m, f.field);
    return QString();
}

// The row number is the grid's own, counted from 0 with the heading rows included. A non-empty
// head becomes an extra cell in front, which moves the grid's columns one place to the right in
// the output.
void printRow(const GridModel& g, int row, const QString& head) {
    QStringList cells;
    if (!head.isEmpty()) cells << head;
    for (int c = 0; c < g.Cols(); ++c) cells << shown(g.TextMatrix(row, c));
    println(cells.join(u'\t'));
}

// A grid of one fixed row and the columns keys (from column 1), with that many data rows.
void keyedGrid(GridModel& g, const QStringList& keys, int dataRows) {
    // For two keys and one data row this makes three columns and two rows: column 0 and row 0 are
    // fixed, the keys sit on columns 1 and 2, and the data row is row 1. The sizes are set first,
    // as the keys need existing columns.
    g.SetCols(int(keys.size()) + 1);
    g.SetRows(1 + dataRows);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    for (int k = 0; k < keys.size(); ++k) g.SetColKey(k + 1, keys[k]);
}

// mtlrow KEYS [FIELD=VALUE]... [--tail] [--cell KEY=TEXT]... [--read FIELD,...] [--ex]
int cmdMtlRow(Ctx& c) {
    const QString use = QStringLiteral("mtlrow KEYS [FIELD=VALUE]... [--tail] [--cell KEY=TEXT]... [--read FIELD,...] [--ex]");
    if (c.args.isEmpty()) return usage(use);
    // The first argument is taken as the key list whatever it looks like, so the options must come
    // after it.
    const QStringList keys = c.args[0].split(u',');
    bool tail = false, ex = false;
    QStringList sets, cells, reads;
    for (int i = 1; i < c.args.size(); ++i) {
        const QString& a = c.args[i];
        // The options --cell and --read take the argument after them, which the ++i steps over. As
        // the last word neither has a value, so it fails that test and, holding no equals sign,
        // ends in the usage text.
        if (a == QLatin1String("--tail")) tail = true;
        else if (a == QLatin1String("--ex")) ex = true;
        else if ((a == QLatin1String("--cell") || a == QLatin1String("--read")) && i + 1 < c.args.size())
            (a == QLatin1String("--cell") ? cells : reads) << c.args[++i];
        else if (a.indexOf(u'=') > 0) sets << a;
        else return usage(use);
    }
    // Called once the shape of the arguments has been checked, so a malformed command line is
    // refused before the session is started.
    if (!ProbeStartAs(c)) return 1;
    GridModel g;
    keyedGrid(g, keys, 1);
    auto m = std::make_shared<clsMtl>();
    for (const QString& a : sets) {
        const qsizetype eq = a.indexOf(u'=');
        // Follows the rules of the mtl command: a VbError is printed and the next assignment goes
        // on, while an unknown member ends the command with code 2.
        try {
            if (!setMember(*m, a.left(eq), a.mid(eq + 1))) {
                QTextStream(stderr) << "mtlrow: no member " << a.left(eq) << '\n';
                return 2;
            }
        } catch (const VbError& e) {
            println(QStringLiteral("error\t%1\t%2").arg(e.Number).arg(e.Description));
            Err::Clear();
        }
    }
    // The record is written to the row before the --cell texts, so a --cell value replaces what
    // this call put there. In the other order the record would overwrite the texts typed in.
    UpdateMtlToGrid(&g, m, 1, tail);
    for (const QString& a : cells) {
        const qsizetype eq = a.indexOf(u'=');
        // One negative value stands for two mistakes, a missing equals sign and a key that is not
        // among KEYS, and both lead to the usage text.
        const int col = eq > 0 ? g.ColIndex(a.left(eq)) : -1;
        if (col < 0) return usage(use);
        g.SetTextMatrix(1, col, a.mid(eq + 1));
    }
    printRow(g, 1, QStringLiteral("row"));
    QStringList colors{QStringLiteral("color")};
    for (int col = 0; col < g.Cols(); ++col) {
        // A zero background prints as an empty cell. The colour line starts with a label as the
        // row line does, so the two line up column by column.
        const quint32 back = g.CellBackColor(1, col);
        colors << (back ? QString::number(back) : QString());
    }
    println(colors.join(u'\t'));
    if (reads.isEmpty()) return 0;
    // A fresh record takes the read-back, so the values printed below are those the chosen
    // function produced from the row and not leftovers of the assignments made to m.
    clsMtl back;
    if (ex) UpdateGridRowToMtlEx(&g, 1, back);
    else UpdateGridRowToMtl(&g, 1, back);
    // The option may be repeated, and each list may name several members. Empty parts between
    // commas are skipped, and the name is printed in the spelling given.
    for (const QString& list : reads)
        for (const QString& name : list.split(u',', Qt::SkipEmptyParts)) println(name + u'\t' + memberText(back, name));
    return 0;
}

// addeditmtl [--table TABLE] FIELD=VALUE...
int cmdAddEditMtl(Ctx& c) {
    QStringList args = c.args;
    QString table;
    // Recognised in first place only; anywhere else the word is taken for an assignment and
    // refused. With --table T1 Code=A the table is T1 and the assignments left are just Code=A.
    if (args.size() >= 2 && args[0] == QLatin1String("--table")) {
        table = args[1];
        args = args.mid(2);
    }
    if (args.isEmpty()) return usage(QStringLiteral("addeditmtl [--table TABLE] FIELD=VALUE..."));
    if (!ProbeStartAs(c)) return 1;
    clsMtl m;
    for (const QString& a : args) {
        // Stops at the first argument that cannot be applied, before anything has been handed to
        // the database functions.
        const qsizetype eq = a.indexOf(u'=');
        if (eq <= 0 || !setMember(m, a.left(eq), a.mid(eq + 1)))
            return usage(QStringLiteral("addeditmtl: no member ") + a.left(eq));
    }
    // Without a table no result row is printed. The ID is read from the record after the call in
    // both cases, so it shows a number the call may have put there.
    if (table.isEmpty()) AddEditMtl(m);
    else println(QStringLiteral("result\t") + CStr(AddEditRsMtl(m, table)));
    println(QStringLiteral("ID\t") + QString::number(m.ID));
    return 0;
}

// mtllist GRIDTYPE SQL
int cmdMtlList(Ctx& c) {
    // The whole statement has to arrive as one argument, so it must be quoted in the shell.
    if (c.args.size() != 2) return usage(QStringLiteral("mtllist GRIDTYPE SQL"));
    if (!ProbeStartAs(c)) return 1;
    GridView view;
    GridModel* g = view.grid();
    // The columns are laid out before the rows are loaded. A grid type that is not a number reads
    // as 0, as toLong does not raise an error.
    InitGridByType(g, c.args[0].toLong(), true, 0);
    // The result does not decide what follows: the data rows are printed also when it is False, so
    // a partly filled grid can be seen.
    println(QStringLiteral("result\t") + CStr(LoadMtlRsToGrid(g, gDbData.get(), c.args[1])));
    for (int r = g->FixedRows(); r < g->Rows(); ++r) printRow(*g, r, QString());
    return 0;
}

// ---- warehouse stock and voucher saving ----

// A goods line of the catalogue's goods: its name and type from Pub_CJB.
void catalogueGoods(clsMtl& m) {
    // Where several goods share the code, the one with the lowest ID counts. An unknown code or a
    // failed query leaves the record untouched. A name already set is kept, so a name typed for a
    // line wins over the catalogue's, but the type is always replaced.
    RecordsetPtr rs = gDbData->OpenRsParams(QStringLiteral("Select Name, MtlType From Pub_CJB Where Code=? Order By ID"), {m.Code});
    if (!rs || rs->Eof()) return;
    if (m.Name.isEmpty()) m.Name = rs->FieldText(0);
    m.MtlType = long(Val(rs->Fields(1)));
}

// stockcheck WAREHOUSE CODE AMOUNT SIGN [BILLCODE]
int cmdStockCheck(Ctx& c) {
    if (c.args.size() != 4 && c.args.size() != 5) return usage(QStringLiteral("stockcheck WAREHOUSE CODE AMOUNT SIGN [BILLCODE]"));
    if (!ProbeStartAs(c)) return 1;
    clsMtl m;
    m.Code = c.args[1];
    // Needs the code set above, since the query looks the goods up by it. The type it brings must
    // be in the record before the stock check runs.
    catalogueGoods(m);
    m.SetAmount(Val(c.args[2]));
    if (c.args.size() == 5) m.BillCode = c.args[4];
    // The check gets the record itself, and the two rows after it print the record's members, so
    // values it stores there show up beside its answer.
    println(CStr(IsValidMtlEx(c.args[0], m, long(Val(c.args[3])))));
    println(QStringLiteral("KCFlag\t") + QString::number(m.KCFlag));
    println(QStringLiteral("CurCkSumAmount\t") + CStr(m.CurCkSumAmount));
    return 0;
}

// ckhint CODE
int cmdCkHint(Ctx& c) {
    if (c.args.size() != 1) return usage(QStringLiteral("ckhint CODE"));
    if (!ProbeStartAs(c)) return 1;
    clsMtl m;
    m.Code = c.args[0];
    catalogueGoods(m);
    // The hint may span several lines; shown keeps it on one line of output.
    println(shown(GetMtlStockInfo(m, true)));
    return 0;
}

// pdcount WAREHOUSE CODE PDAMOUNT
int cmdPdCount(Ctx& c) {
    if (c.args.size() != 3) return usage(QStringLiteral("pdcount WAREHOUSE CODE PDAMOUNT"));
    if (!ProbeStartAs(c)) return 1;
    GridModel g;
    keyedGrid(g, {QStringLiteral("CLCode"), QStringLiteral("QMAmount"), QStringLiteral("PDAmount"), QStringLiteral("Amount")}, 1);
    auto m = std::make_shared<clsMtl>();
    m->Code = c.args[1];
    m->PDAmount = Val(c.args[2]);
    // The grid gets the shared pointer, and the amounts are printed from m after UpdateCKKCAll.
    // The output therefore depends on the row working on this same record and not on a copy.
    UpdateMtlToGrid(&g, m, 1, false);
    UpdateCKKCAll(&g, c.args[0]);
    println(CStr(m->QMAmount) + u'\t' + CStr(m->PDAmount) + u'\t' + CStr(m->Amount()));
    return 0;
}

// rebuildck WAREHOUSE CODE
int cmdRebuildCk(Ctx& c) {
    if (c.args.size() != 2) return usage(QStringLiteral("rebuildck WAREHOUSE CODE"));
    if (!ProbeStartAs(c)) return 1;
    clsMtl m;
    m.Code = c.args[1];
    // An error raised by the rebuild is part of the expected output: it is printed as a row with
    // its number and text, and the exit code stays 0.
    try {
        RebuildCKKC(c.args[0], m);
    } catch (const VbError& e) {
        println(QStringLiteral("error\t%1\t%2").arg(e.Number).arg(e.Description));
        Err::Clear();
        return 0;
    }
    println(CStr(m.CurCkSumAmount));
    return 0;
}

// Reads the lines back from the voucher kind's detail table, so the output is what the database
// holds and not what the grid held. A failed query gives a null recordset, which ends the loop at
// once and prints nothing.
void printStoredLines(const clsOrder& o) {
    RecordsetPtr rs = gDbData->OpenRsParams(QStringLiteral("Select ID, OrderNo, CLCode, Amount, IOType, CKName, CostPrice From ") +
                                                GetDetailTableName(o.OrderType()) +
                                                QStringLiteral(" Where BillCode=? Order By OrderNo, ID"),
                                            {o.Code});
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        QStringList cells;
        for (int i = 0; i < rs->FieldCount(); ++i) cells << shown(CStr(rs->Fields(i)));
        println(cells.join(u'\t'));
    }
}

// The stored lines of a voucher as records, one grid row each.
void loadStoredLines(const clsOrder& o, GridModel& g) {
    // Starts with the heading row alone and grows by one row for each stored line. The cells stay
    // empty: the data travels in the record attached to the row, which is what the stock and
    // reference updates get to work with.
    g.SetCols(2);
    g.SetRows(1);
    g.SetFixedRows(1);
    g.SetColKey(1, QStringLiteral("CLCode"));
    RecordsetPtr rs = gDbData->OpenRsParams(QStringLiteral("Select * From ") + GetDetailTableName(o.OrderType()) +
                                                QStringLiteral(" Where BillCode=? Order By OrderNo, ID"),
                                            {o.Code});
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        // A new record for each line, because the row shares ownership of it; reusing one would
        // make every row point at the last line's values.
        auto m = std::make_shared<clsMtl>();
        m->Serial(true, rs.get());
        g.SetRows(g.Rows() + 1);
        // The grid has just grown, so the new row is the last one: after the first line Rows() is
        // 2 and the record goes to row 1.
        SetRowMtl(g, g.Rows() - 1, m);
    }
}

// The stored lines of a fee voucher as fee rows: each row's record loaded by clsFee.Serial.
void loadStoredFees(const clsOrder& o, GridModel& g) {
    g.SetCols(2);
    g.SetRows(1);
    g.SetFixedRows(1);
    g.SetColKey(1, QStringLiteral("RelBillCode"));
    RecordsetPtr rs = gDbData->OpenRsParams(QStringLiteral("Select * From ") + GetDetailTableName(o.OrderType()) +
                                                QStringLiteral(" Where BillCode=? Order By ID"),
                                            {o.Code});
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        auto fee = std::make_shared<clsFee>();
        fee->Serial(true, rs.get());
        g.SetRows(g.Rows() + 1);
        g.SetTextMatrix(g.Rows() - 1, 1, fee->RelBillCode);
        // The row data holds a std::shared_ptr<clsFee>, and a reader has to ask the QVariant for
        // exactly that type. Goods rows go through SetRowMtl instead.
        g.SetRowData(g.Rows() - 1, QVariant::fromValue(fee));
    }
}

// Fee or accounting rows FIELD=VALUE,... in a grid keyed by the fixed keys and every further key named;
// fee rows carry a record with the same values.
bool rowsGrid(GridModel& g, QStringList keys, const QStringList& rows, bool withFee) {
    // Works in two passes, because the grid's columns must be known before a cell is written. The
    // first pass splits the rows and gathers the keys they name, the second builds the grid and
    // fills it. With ten fixed keys, a row naming one further key adds column 11.
    QList<QList<std::pair<QString, QString>>> parsed;
    for (const QString& row : rows) {
        QList<std::pair<QString, QString>> cells;
        // A comma always separates fields, so a value cannot hold one. An item without a name and
        // an equals sign makes the function return false, which vsave answers with its usage text.
        for (const QString& a : row.split(u',', Qt::SkipEmptyParts)) {
            const qsizetype eq = a.indexOf(u'=');
            if (eq <= 0) return false;
            cells.append({a.left(eq), a.mid(eq + 1)});
            // Compared without regard to case, so remark=x uses the Remark column and does not add
            // a second one.
            if (!keys.contains(a.left(eq), Qt::CaseInsensitive)) keys << a.left(eq);
        }
        parsed << cells;
    }
    keyedGrid(g, keys, 0);
    for (const auto& cells : parsed) {
        const int r = g.Rows();
        g.SetRows(r + 1);
        auto fee = std::make_shared<clsFee>();
        for (const auto& [key, value] : cells) {
            // The fallback is the key's place in the list plus one, since column 0 carries no key:
            // the third key is column 3.
            g.SetTextMatrix(r, g.ColIndex(key) >= 0 ? g.ColIndex(key) : int(keys.indexOf(key)) + 1, value);
            const QString k = key.toLower();
            // These ten names also reach the fee record. Any other key lives in its grid cell
            // alone, so a new member of clsFee needs a branch here before it can be given on the
            // command line.
            if (k == QLatin1String("relbillcode")) fee->RelBillCode = value;
            else if (k == QLatin1String("relordertype")) fee->RelOrderType = long(Val(value));
            else if (k == QLatin1String("relbilldate")) fee->RelBillDate = value;
            else if (k == QLatin1String("reltotalprice")) fee->RelTotalPrice = Val(value);
            else if (k == QLatin1String("bcsfmoney")) fee->BCSFMoney = Val(value);
            else if (k == QLatin1String("bcjhmoney")) fee->BCJHMoney = Val(value);
            else if (k == QLatin1String("remark")) fee->Remark = value;
            else if (k == QLatin1String("memos")) fee->Memos = value;
            else if (k == QLatin1String("feetype")) fee->FeeType = value;
            else if (k == QLatin1String("feename")) fee->FeeName = value;
        }
        // Accounting rows are read from their cells, so for them the record is dropped and the row
        // data stays empty.
        if (withFee) g.SetRowData(r, QVariant::fromValue(fee));
    }
    return true;
}

// Every column of the voucher's stored lines, a header line of the names first.
void printStoredRows(const clsOrder& o) {
    RecordsetPtr rs = gDbData->OpenRsParams(QStringLiteral("Select * From ") + GetDetailTableName(o.OrderType()) +
                                                QStringLiteral(" Where BillCode=? Order By ID"),
                                            {o.Code});
    // A failed query prints nothing, while a voucher without lines still prints the row of column
    // names.
    if (!rs) return;
    QStringList names;
    for (int i = 0; i < rs->FieldCount(); ++i) names << rs->Field(i).Name;
    println(names.join(u'\t'));
    for (; !rs->Eof(); rs->MoveNext()) {
        QStringList cells;
        for (int i = 0; i < rs->FieldCount(); ++i) cells << shown(CStr(rs->Fields(i)));
        println(cells.join(u'\t'));
    }
}

// vsave KIND CODE [FIELD=VALUE]... [--line FIELD=VALUE,...]... [--fee FIELD=VALUE,...]...
// [--cw FIELD=VALUE,...]...: the voucher window's save in one transaction.
int cmdVSave(Ctx& c) {
    const QString use = QStringLiteral(
        "vsave KIND CODE [FIELD=VALUE]... [--line FIELD=VALUE,...]... [--fee FIELD=VALUE,...]... [--cw FIELD=VALUE,...]...");
    if (c.args.size() < 2) return usage(use);
    QStringList sets, lines, fees, cws;
    // Options and header assignments may come in any order and be repeated; every --line, --fee or
    // --cw adds one row. An option that ends the command line has no value and leads to the usage
    // text.
    for (int i = 2; i < c.args.size(); ++i) {
        if (c.args[i] == QLatin1String("--line") && i + 1 < c.args.size()) lines << c.args[++i];
        else if (c.args[i] == QLatin1String("--fee") && i + 1 < c.args.size()) fees << c.args[++i];
        else if (c.args[i] == QLatin1String("--cw") && i + 1 < c.args.size()) cws << c.args[++i];
        else if (c.args[i].indexOf(u'=') > 0) sets << c.args[i];
        else return usage(use);
    }
    if (!ProbeStartAs(c)) return 1;
    clsOrder o;
    o.SetOrderType(long(Val(c.args[0])));
    o.Code = c.args[1];
    // Read back from the order and not from the argument, so every choice below goes by the kind
    // the order really holds.
    const long kind = o.OrderType();
    GridModel g;
    // The amount columns the window's totals sum.
    keyedGrid(g,
              {QStringLiteral("CLCode"), QStringLiteral("CLName"), QStringLiteral("Amount"), QStringLiteral("Price"),
               QStringLiteral("SumP"), QStringLiteral("SumHK")},
              0);
    for (const QString& line : lines) {
        auto m = std::make_shared<clsMtl>();
        // Set before the line's fields are read, so an ID given in the line replaces it.
        m->ID = -1;
        for (const QString& a : line.split(u',', Qt::SkipEmptyParts)) {
            const qsizetype eq = a.indexOf(u'=');
            QString name = a.left(eq);
            // The grid's keys for the goods code and name.
            if (name.compare(QLatin1String("CLCode"), Qt::CaseInsensitive) == 0) name = QStringLiteral("Code");
            if (name.compare(QLatin1String("CLName"), Qt::CaseInsensitive) == 0) name = QStringLiteral("Name");
            // The price goes through UpdatePrice, where setMember would have picked SetPrice.
            // Fields are applied from left to right, so the order in which a line names them can
            // matter.
            if (eq > 0 && name.compare(QLatin1String("Price"), Qt::CaseInsensitive) == 0) m->UpdatePrice(Val(a.mid(eq + 1)));
            else if (eq <= 0 || !setMember(*m, name, a.mid(eq + 1))) return usage(QStringLiteral("vsave: no member ") + a);
        }
        // Follows the fields because it looks the goods up by code, and because a name given in
        // the line then counts as already set and is kept.
        catalogueGoods(*m);
        g.SetRows(g.Rows() + 1);
        // As the window writes a line: its amount cells with it.
        UpdateMtlToGrid(&g, m, g.Rows() - 1, true);
    }
    // Fee rows belong to kinds 61 to 4700 and to those above 4704 except 5101. Kinds 4701 to 4704
    // are left to the goods lines and 5101 to the accounting rows, so 71 is a fee kind, 4702 a
    // goods kind, and no kind belongs to two groups.
    const bool feeKind = (kind >= 61 && kind <= 4700) || (kind > 4704 && kind != 5101);
    if (feeKind &&
        !rowsGrid(g,
                  {QStringLiteral("RelBillCode"), QStringLiteral("RelOrderType"), QStringLiteral("RelBillDate"),
                   QStringLiteral("RelTotalPrice"), QStringLiteral("BCSFMoney"), QStringLiteral("BCJHMoney"),
                   QStringLiteral("Remark"), QStringLiteral("Memos"), QStringLiteral("FeeType"), QStringLiteral("FeeName")},
                  fees, true))
        return usage(use);
    if (kind == 5101 &&
        !rowsGrid(g,
                  {QStringLiteral("SubCode"), QStringLiteral("SubName"), QStringLiteral("CertMemo"), QStringLiteral("DebitMoney"),
                   QStringLiteral("CreditMoney")},
                  cws, false))
        return usage(use);
    const bool goodsKind = kind <= 19 || (kind >= 21 && kind <= 59 && kind != 54 && kind != 58) || (kind >= 4701 && kind <= 4704);
    // As the window's save: the kind's direction, then the header fields given, then a goods voucher's
    // amounts from its lines.
    auto header = [&] {
        // InitOrderInfo hands back many values by reference. Only the direction is used here; the
        // others are there because the call requires them.
        long childGrid = 0, softID = 0, relGrid = 0, inOut = o.InOutType;
        QString caption, preCode, format, parentPath, rptFile;
        InitOrderInfo(kind, childGrid, caption, softID, inOut, preCode, format, relGrid, parentPath, rptFile);
        o.InOutType = inOut;
        bool ok = true;
        // After the first refused field the rest are skipped, and the false result keeps both
        // EditOrder and AddOrder from running.
        for (const QString& a : sets) ok = ok && SetOrderField(o, a.left(a.indexOf(u'=')), a.mid(a.indexOf(u'=') + 1));
        if (goodsKind) GoodsOrderTotals(&g, o);
        return ok;
    };
    // Everything up to Commit works on gDbData inside this transaction. The result is carried from
    // step to step, so after one failure the later writes are skipped and Commit is not called.
    DbTransaction tx(gDbData.get());
    bool result = tx.Open();
    if (result && IsExistOrder(o)) {
        RecordsetPtr rs;
        // Runs before header(), so the fields given on the command line are laid over whatever it
        // puts into the order.
        GetOrderInfo(o, kind, rs);
        // The stored lines' cost weight comes out before they are rewritten.
        GridModel stored;
        loadStoredLines(o, stored);
        // Kinds up to 10 skip this step. For the others it must come before the delete below,
        // since the old lines are read from the table that the delete empties.
        if (kind > 10) result = UpdateStockByOrderAll(o, &stored, StockPass::Remove);
        result = result && header() && EditOrder(o);
    } else if (result) {
        // A voucher that does not exist yet has no stored lines, so there is nothing to take out
        // of stock first.
        result = header() && AddOrder(o);
    }
    const QString table = GetDetailTableName(kind);
    // Lines are not matched one by one: the old ones are deleted by voucher code and the grid's
    // rows are written afresh. The test for an empty table name keeps a kind without a detail
    // table from producing a broken statement. The code is bound as a parameter, the table name
    // cannot be.
    result = result && !table.isEmpty() &&
             gDbData->ExecSQLParams(QStringLiteral("Delete From ") + table + QStringLiteral(" Where BillCode = ?"), {o.Code});
    long newID = 0;
    if (result) {
        if (goodsKind) result = SaveOrderGoodsLines(o, &g, newID);
        else if (feeKind) result = SaveFee(o.Code, &g, kind, table);
        else if (kind == 5101) result = SaveCWDetail(o.Code, &g, kind, table);
    }
    // Called before the commit, while the transaction is still open, and only for a save that has
    // succeeded so far.
    if (result) UpdateCrmInfoByOrder(o);
    result = result && tx.Commit();
    // The exit code is 0 for a failed save too, so a caller has to read this first line. The
    // stored lines follow in either case.
    println(CStr(result));
    if (feeKind || kind == 5101) printStoredRows(o);
    else printStoredLines(o);
    return 0;
}

// vdel KIND CODE [--void]: the voucher window's delete or void in one transaction.
int cmdVDel(Ctx& c) {
    QStringList args = c.args;
    // Removed wherever it stands, so the count below sees just the kind and the code.
    const bool isVoid = args.removeAll(QStringLiteral("--void")) > 0;
    if (args.size() != 2) return usage(QStringLiteral("vdel KIND CODE [--void]"));
    if (!ProbeStartAs(c)) return 1;
    clsOrder o;
    o.SetOrderType(long(Val(args[0])));
    o.Code = args[1];
    const long kind = o.OrderType();
    DbTransaction tx(gDbData.get());
    RecordsetPtr rs;
    bool result = tx.Open() && GetOrderInfo(o, kind, rs);
    GridModel g;
    const bool feeKind = kind == 71 || kind == 81;
    // The lines are loaded before the voucher is deleted, because the reference and stock updates
    // further down still need them and the table may no longer have them by then.
    if (result && feeKind) loadStoredFees(o, g);
    else if (result) loadStoredLines(o, g);
    result = result && (isVoid ? VoidOrder(o) : DelOrder(o));
    // A void refreshes what the voucher referenced as a delete does: the figures say the same after both.
    const bool refreshes = kind == 31 || kind == 33 || kind == 41 || kind == 42 || kind == 51 || feeKind;
    // The update is a hook that may be unset. In that case the step is left out and the result
    // stays true, so the delete still goes through.
    if (result && refreshes && RelOrders().UpdateRelOrderInfo) result = RelOrders().UpdateRelOrderInfo(o, &g);
    if (result && ((kind > 20 && kind < 60) || (kind > 4701 && kind <= 4704)))
        result = UpdateStockByOrderAll(o, &g, StockPass::Remove);
    if (result) UpdateCrmInfoByOrder(o);
    result = result && tx.Commit();
    println(CStr(result));
    return 0;
}

// refcheck KIND CODE
int cmdRefCheck(Ctx& c) {
    if (c.args.size() != 2) return usage(QStringLiteral("refcheck KIND CODE"));
    if (!ProbeStartAs(c)) return 1;
    clsOrder o;
    o.SetOrderType(long(Val(c.args[0])));
    o.Code = c.args[1];
    RecordsetPtr rs;
    GetOrderInfo(o, o.OrderType(), rs);
    QString text;
    // Kept in a variable so that the call is finished before text is read; within one expression
    // the order would not be fixed. The row is printed at once because the next check is handed
    // the same text variable.
    const bool yy = IsHasYY(o, text);
    println(QStringLiteral("yy\t") + CStr(yy) + u'\t' + shown(text));
    const bool next = IsHasNextOrder(o, text);
    println(QStringLiteral("next\t") + CStr(next) + u'\t' + shown(text));
    return 0;
}

// Its constructor runs during program start-up and hands over the subcommand names with their
// functions, so nothing has to call this file. A new subcommand needs a row here to be reachable.
const ProbeRegistrar registrar{
    {"mtl", cmdMtl},
    {"mtlrow", cmdMtlRow},
    {"addeditmtl", cmdAddEditMtl},
    {"mtllist", cmdMtlList},
    {"stockcheck", cmdStockCheck},
    {"ckhint", cmdCkHint},
    {"pdcount", cmdPdCount},
    {"rebuildck", cmdRebuildCk},
    {"vsave", cmdVSave},
    {"vdel", cmdVDel},
    {"refcheck", cmdRefCheck},
};

} // namespace
