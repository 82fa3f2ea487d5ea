// probe subcommands of goods/: the goods line record driven action by action.
#include "Probe.h"

#include <variant>
#include <vector>

#include "goods/clsMtl.h"
#include "platform/db/clsDbAdo.h"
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

const ProbeRegistrar registrar{
    {"mtl", cmdMtl},
};

} // namespace
