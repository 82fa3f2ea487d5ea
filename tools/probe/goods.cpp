// probe subcommands of goods/: the goods line record driven action by action.
#include "Probe.h"

#include <variant>
#include <vector>

#include "app/Globals.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

using Collection = std::shared_ptr<QVariantMap> clsMtl::*;
using FieldPtr = std::variant<QString clsMtl::*, long clsMtl::*, double clsMtl::*, bool clsMtl::*, Collection>;

struct MtlField {
    const char* name;
    FieldPtr field;
};

#define F(x) {#x, &clsMtl::x}
// The public fields in interface order.
const std::vector<MtlField>& mtlFields() {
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
    const char* name;
    void (*set)(clsMtl&, const QString&);
};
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

QString shown(const QString& text) {
    QString t = text;
    t.replace(u'\r', QStringLiteral("\\r"));
    t.replace(u'\n', QStringLiteral("\\n"));
    return t;
}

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
    for (const MtlSetter& s : kSetters)
        if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0) {
            s.set(m, value);
            return true;
        }
    for (const MtlField& f : mtlFields()) {
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) != 0) continue;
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

// mtl [ACTION]...: a new record, the actions left to right, then every field and the computed values.
int cmdMtl(Ctx& c) {
    auto m = std::make_shared<clsMtl>();
    std::shared_ptr<clsDbAdo> db;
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
        if (eq <= 0) return usage(QStringLiteral("mtl [NAME=VALUE | call=NAME[:ARG] | load=SQL | save=TABLE]..."));
        const QString name = arg.left(eq), value = arg.mid(eq + 1);
        try {
            if (name == QLatin1String("call")) {
                const qsizetype colon = value.indexOf(u':');
                const QString proc = colon < 0 ? value : value.left(colon);
                const QString parm = colon < 0 ? QString() : value.mid(colon + 1);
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
                if (!rs) {
                    QTextStream(stderr) << d->ErrText() << '\n';
                    return 1;
                }
                if (!rs->Eof()) m->Serial(true, rs.get());
            } else if (name == QLatin1String("save")) {
                // The table name comes from the command line: only a plain name reaches the statement.
                if (!IsPlainIdent(value)) return usage(QStringLiteral("mtl save=TABLE (a plain table name)"));
                clsDbAdo* d = openDb();
                if (!d) return 1;
                const RecordsetPtr rs = d->OpenRs(QStringLiteral("Select * From ") + value + QStringLiteral(" Where 1=0"));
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
                QTextStream(stderr) << "mtl: no member " << name << '\n';
                return 2;
            }
        } catch (const VbError& e) {
            // What the caller's trap would see: the action's error, then the next action.
            println(QStringLiteral("error\t%1\t%2").arg(e.Number).arg(e.Description));
            Err::Clear();
        }
    }
    for (const MtlField& f : mtlFields()) println(QString::fromLatin1(f.name) + u'\t' + fieldText(*m, f.field));
    for (const MtlGetter& g : kGetters)
        println(QString::fromLatin1(g.name) + u'\t' + (g.get ? CStr(g.get(*m)) : shown(m->FZUnit())));
    return 0;
}

// A member by name as the mtl subcommand prints it: a property first, else a field.
QString memberText(clsMtl& m, const QString& name) {
    for (const MtlGetter& g : kGetters)
        if (name.compare(QLatin1String(g.name), Qt::CaseInsensitive) == 0) return g.get ? CStr(g.get(m)) : shown(m.FZUnit());
    for (const MtlField& f : mtlFields())
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0) return fieldText(m, f.field);
    return QString();
}

void printRow(const GridModel& g, int row, const QString& head) {
    QStringList cells;
    if (!head.isEmpty()) cells << head;
    for (int c = 0; c < g.Cols(); ++c) cells << shown(g.TextMatrix(row, c));
    println(cells.join(u'\t'));
}

// mtlrow KEYS [FIELD=VALUE]... [--tail] [--cell KEY=TEXT]... [--read FIELD,...] [--ex]
int cmdMtlRow(Ctx& c) {
    const QString use = QStringLiteral("mtlrow KEYS [FIELD=VALUE]... [--tail] [--cell KEY=TEXT]... [--read FIELD,...] [--ex]");
    if (c.args.isEmpty()) return usage(use);
    const QStringList keys = c.args[0].split(u',');
    bool tail = false, ex = false;
    QStringList sets, cells, reads;
    for (int i = 1; i < c.args.size(); ++i) {
        const QString& a = c.args[i];
        if (a == QLatin1String("--tail")) tail = true;
        else if (a == QLatin1String("--ex")) ex = true;
        else if ((a == QLatin1String("--cell") || a == QLatin1String("--read")) && i + 1 < c.args.size())
            (a == QLatin1String("--cell") ? cells : reads) << c.args[++i];
        else if (a.indexOf(u'=') > 0) sets << a;
        else return usage(use);
    }
    if (!ProbeStartAs(c)) return 1;
    GridModel g;
    g.SetCols(int(keys.size()) + 1);
    g.SetRows(2);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    for (int k = 0; k < keys.size(); ++k) g.SetColKey(k + 1, keys[k]);
    auto m = std::make_shared<clsMtl>();
    for (const QString& a : sets) {
        const qsizetype eq = a.indexOf(u'=');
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
    UpdateMtlToGrid(&g, m, 1, tail);
    for (const QString& a : cells) {
        const qsizetype eq = a.indexOf(u'=');
        const int col = eq > 0 ? g.ColIndex(a.left(eq)) : -1;
        if (col < 0) return usage(use);
        g.SetTextMatrix(1, col, a.mid(eq + 1));
    }
    printRow(g, 1, QStringLiteral("row"));
    QStringList colors{QStringLiteral("color")};
    for (int col = 0; col < g.Cols(); ++col) {
        const quint32 back = g.CellBackColor(1, col);
        colors << (back ? QString::number(back) : QString());
    }
    println(colors.join(u'\t'));
    if (reads.isEmpty()) return 0;
    clsMtl back;
    if (ex) UpdateGridRowToMtlEx(&g, 1, back);
    else UpdateGridRowToMtl(&g, 1, back);
    for (const QString& list : reads)
        for (const QString& name : list.split(u',', Qt::SkipEmptyParts)) println(name + u'\t' + memberText(back, name));
    return 0;
}

// addeditmtl [--table TABLE] FIELD=VALUE...
int cmdAddEditMtl(Ctx& c) {
    QStringList args = c.args;
    QString table;
    if (args.size() >= 2 && args[0] == QLatin1String("--table")) {
        table = args[1];
        args = args.mid(2);
    }
    if (args.isEmpty()) return usage(QStringLiteral("addeditmtl [--table TABLE] FIELD=VALUE..."));
    if (!ProbeStartAs(c)) return 1;
    clsMtl m;
    for (const QString& a : args) {
        const qsizetype eq = a.indexOf(u'=');
        if (eq <= 0 || !setMember(m, a.left(eq), a.mid(eq + 1)))
            return usage(QStringLiteral("addeditmtl: no member ") + a.left(eq));
    }
    if (table.isEmpty()) AddEditMtl(m);
    else println(QStringLiteral("result\t") + CStr(AddEditRsMtl(m, table)));
    println(QStringLiteral("ID\t") + QString::number(m.ID));
    return 0;
}

// mtllist GRIDTYPE SQL
int cmdMtlList(Ctx& c) {
    if (c.args.size() != 2) return usage(QStringLiteral("mtllist GRIDTYPE SQL"));
    if (!ProbeStartAs(c)) return 1;
    GridView view;
    GridModel* g = view.grid();
    InitGridByType(g, c.args[0].toLong(), true, 0);
    println(QStringLiteral("result\t") + CStr(LoadMtlRsToGrid(g, gDbData.get(), c.args[1])));
    for (int r = g->FixedRows(); r < g->Rows(); ++r) printRow(*g, r, QString());
    return 0;
}

const ProbeRegistrar registrar{
    {"mtl", cmdMtl},
    {"mtlrow", cmdMtlRow},
    {"addeditmtl", cmdAddEditMtl},
    {"mtllist", cmdMtlList},
};

} // namespace
