#include "assets/EquipReconcile.h"

#include <QHash>

#include <cmath>

#include "app/AppGlobals.h"
#include "assets/AssetCardRules.h"
#include "assets/mdlRpt.h"
#include "platform/db/clsDbAdo.h"
#include "services/mdlSystem.h"
#include "util/vb.h"

namespace {

QString num(double v) { return CStr(QVariant(v)); }

bool depreciation(clsDbAdo& db, QStringList& lines) {
    const double cent = 0.005;
    // Every booked month of a card, in order, with the card's total.
    RecordsetPtr rs = db.OpenRs(QStringLiteral(
        "Select E.ID, E.Code, E.SumZJVal, D.ZJYear, D.ZJMonth, D.CurMonthZJVal, D.LjZjVal From EquipMent E Inner Join "
        "Equip_ZJDetail D On D.ObjID=E.ID Order By E.ID, D.ZJYear, D.ZJMonth, D.ID"));
    if (!rs) return false;
    struct Month {
        QString period;
        double booked, shown;
    };
    auto check = [&](const QString& code, double total, const QList<Month>& months) {
        double booked = 0;
        for (const Month& m : months) booked += m.booked;
        const double carried = total - booked;
        if (carried < -cent) {
            lines << QStringLiteral("depreciation\t") + code + QStringLiteral("\tstored ") + num(total) +
                         QStringLiteral("\tbooked months ") + num(booked);
            return;
        }
        double upTo = carried;
        for (const Month& m : months) {
            upTo += m.booked;
            if (std::fabs(m.shown - upTo) > cent)
                lines << QStringLiteral("depreciation month\t") + code + u'\t' + m.period + QStringLiteral("\tstored ") +
                             num(m.shown) + QStringLiteral("\tcarried in + months ") + num(upTo);
        }
    };
    long current = -1;
    QString code;
    double total = 0;
    QList<Month> months;
    for (; !rs->Eof(); rs->MoveNext()) {
        const long id = long(Val(CStr(rs->Fields(0))));
        if (id != current) {
            if (current >= 0) check(code, total, months);
            current = id;
            code = rs->FieldText(1);
            total = Val(CStr(rs->Fields(2)));
            months.clear();
        }
        months << Month{QStringLiteral("%1-%2").arg(long(Val(CStr(rs->Fields(3)))), 4, 10, QLatin1Char('0'))
                            .arg(long(Val(CStr(rs->Fields(4)))), 2, 10, QLatin1Char('0')),
                        Val(CStr(rs->Fields(5))), Val(CStr(rs->Fields(6)))};
    }
    if (current >= 0) check(code, total, months);
    return true;
}

// The last booked month of each card against the card: its value may differ only by a recorded change
// (资产变更), and its start never, for the booked months were counted from it.
bool changedWithoutRow(clsDbAdo& db, QStringList& lines) {
    // The last months grouped once, not looked up per card; change rows are read only for a value that moved,
    // and only one that gave the card its value now counts.
    RecordsetPtr rs = db.OpenRs(QStringLiteral(
        "Select E.Code, D.ZJYear, D.ZJMonth, D.OriginValue, E.OriginValue, D.BeginDate, E.BeginDate, Case When "
        "Abs(Coalesce(D.OriginValue,0)-Coalesce(E.OriginValue,0))>0.005 Then (Select Count(*) From Equip_ZCBG C Where "
        "C.ObjID=E.ID And C.ChangeType='原值' And Abs(C.NewValue-E.OriginValue)<0.005) Else 0 End From EquipMent E "
        "Inner Join (Select ObjID, Max(ZJYear*12+ZJMonth) As L From Equip_ZJDetail Group By ObjID) M On M.ObjID=E.ID "
        "Inner Join Equip_ZJDetail D On D.ObjID=E.ID And D.ZJYear*12+D.ZJMonth=M.L Order By E.ID"));
    if (!rs) return false;
    const auto day = [](const QVariant& v) { return IsDate(v) ? CDate(v).date().toString(QStringLiteral("yyyy-MM-dd")) : QString(); };
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString head = QStringLiteral("changed without change row\t") + rs->FieldText(0) + u'\t' +
                             QStringLiteral("%1-%2").arg(long(Val(CStr(rs->Fields(1)))), 4, 10, QLatin1Char('0'))
                                 .arg(long(Val(CStr(rs->Fields(2)))), 2, 10, QLatin1Char('0'));
        const double booked = Val(CStr(rs->Fields(3))), now = Val(CStr(rs->Fields(4)));
        if (std::fabs(booked - now) > 0.005 && Val(CStr(rs->Fields(7))) == 0)
            lines << head + QStringLiteral("\tvalue booked ") + num(booked) + QStringLiteral("\tcard ") + num(now);
        const QString bookedStart = day(rs->Fields(5)), start = day(rs->Fields(6));
        if (!bookedStart.isEmpty() && bookedStart != start)
            lines << head + QStringLiteral("\tstart booked ") + bookedStart + QStringLiteral("\tcard ") +
                         (start.isEmpty() ? QStringLiteral("none") : start);
    }
    return true;
}

// A stored card no card window would take (AssetCardRules): "card value<TAB>CODE<TAB>CAPTION<TAB>why". An empty
// field but 原值, or a number left at 0, is left to the card's next save: cards made by older versions and other roads
// leave fields at their defaults that the layout now asks for.
bool cardValues(clsDbAdo& db, QStringList& lines) {
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From EquipMent Order By ID"));
    if (!rs) return false;
    const AssetCardRules rules(db);
    const int code = rs->FieldIndex(QStringLiteral("Code"));
    for (; !rs->Eof(); rs->MoveNext()) {
        const CardRefusal no = rules.Refusal([&](const QString& f) -> std::optional<QVariant> {
            const int at = rs->FieldIndex(f);
            if (at < 0) return std::nullopt;
            QVariant v = rs->Fields(at);
            // An empty 原值 is booked as 0 without a word: no default stands for it.
            if (v.isNull() && f.compare(QLatin1String("OriginValue"), Qt::CaseInsensitive) == 0) return QVariant();
            if (v.isNull() || (v.typeId() == QMetaType::QString && Trim(v.toString()).isEmpty())) return std::nullopt;
            if (v.typeId() != QMetaType::QString && !IsDate(v) && IsNumeric(v) && Val(v) == 0) return std::nullopt;
            return v;
        });
        if (no.refused())
            lines << QStringLiteral("card value\t") + rs->FieldText(code) + u'\t' + rules.Caption(no.field) + u'\t' + no.text;
    }
    return true;
}

// Booked months of a card waiting in its flow or sent back by it, from the month it entered the flow: the run
// takes no such card. Months booked before it entered are history, as are those of a card that never did.
bool bookedWithoutApproval(clsDbAdo& db, QStringList& lines) {
    RecordsetPtr rs = db.OpenRs(QStringLiteral(
        "Select E.Code, D.ZJYear, D.ZJMonth, E.AuthStatus, E.FlowSDate From EquipMent E Inner Join Equip_ZJDetail D On "
        "D.ObjID=E.ID Where Coalesce(E.AuthStatus,'')='等待办理' Or Coalesce(E.AuthResult,'')='未通过' "
        "Order By E.ID, D.ZJYear, D.ZJMonth"));
    if (!rs) return false;
    for (; !rs->Eof(); rs->MoveNext()) {
        const long year = long(Val(CStr(rs->Fields(1)))), month = long(Val(CStr(rs->Fields(2))));
        const QVariant entered = rs->Fields(4);
        if (!entered.isNull() && IsDate(entered)) {
            const QDate at = CDate(entered).date();
            if (year * 12 + month < long(at.year()) * 12 + at.month()) continue;
        }
        lines << QStringLiteral("booked without approval\t") + rs->FieldText(0) + u'\t' +
                     QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0')) +
                     QStringLiteral("\tflow ") + rs->FieldText(3);
    }
    return true;
}

// A card worth less than its residual value, or less than nothing, after what it carried in and booked: the
// months left would have to book back.
bool netBelowResidual(clsDbAdo& db, QStringList& lines) {
    RecordsetPtr rs = db.OpenRs(QStringLiteral(
        "Select Code, Coalesce(OriginValue,0)-Coalesce(SumZJVal,0), Coalesce(EndValue,0) From EquipMent Where "
        "Coalesce(OriginValue,0)-Coalesce(SumZJVal,0)<Coalesce(EndValue,0)-0.005 Or "
        "Coalesce(OriginValue,0)-Coalesce(SumZJVal,0)<-0.005 Order By ID"));
    if (!rs) return false;
    for (; !rs->Eof(); rs->MoveNext())
        lines << QStringLiteral("net value below residual\t") + rs->FieldText(0) + QStringLiteral("\tnet ") +
                     num(Round(Val(CStr(rs->Fields(1))), 2)) + QStringLiteral("\tresidual ") + num(Val(CStr(rs->Fields(2))));
    return true;
}

// Rows of table whose column names nothing in the other: "TABLE<TAB>ID<TAB>why".
bool orphans(clsDbAdo& db, const QString& table, const QString& column, const QString& exists, const QString& why,
             QStringList& lines) {
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select T.ID From ") + table + QStringLiteral(" T Where T.") + column +
                                QStringLiteral(">0 And Not (") + exists + QStringLiteral(") Order By T.ID"));
    if (!rs) return false;
    for (; !rs->Eof(); rs->MoveNext()) lines << table + u'\t' + rs->FieldText(0) + u'\t' + why;
    return true;
}

} // namespace

bool ReconcileAssetFigures(QStringList& lines) {
    if (!gDbData) return false;
    clsDbAdo& db = *gDbData;
    bool ok = depreciation(db, lines);
    ok = changedWithoutRow(db, lines) && ok;
    ok = cardValues(db, lines) && ok;
    ok = bookedWithoutApproval(db, lines) && ok;
    ok = netBelowResidual(db, lines) && ok;
    // A scrapped asset leaves the register with its scrap row kept: its history still has its record.
    const QString asset = QStringLiteral("Exists (Select 1 From EquipMent E Where E.ID=T.ObjID) Or Exists (Select 1 From "
                                         "Equip_BF B Where B.ObjID=T.ObjID)");
    const QString period = QStringLiteral("Exists (Select 1 From Equip_ZJB P Where P.ID=T.%1)");
    ok = orphans(db, QStringLiteral("Equip_ZJDetail"), QStringLiteral("ObjID"), asset, QStringLiteral("no asset"), lines) && ok;
    ok = orphans(db, QStringLiteral("Equip_ZJDetail"), QStringLiteral("PID"), period.arg(QStringLiteral("PID")),
                 QStringLiteral("no period"), lines) && ok;
    ok = orphans(db, QStringLiteral("Equip_FY"), QStringLiteral("ObjID"), asset, QStringLiteral("no asset"), lines) && ok;
    ok = orphans(db, QStringLiteral("Equip_FY"), QStringLiteral("ZJID"), period.arg(QStringLiteral("ZJID")),
                 QStringLiteral("no period"), lines) && ok;
    // Movement lines and their documents.
    const char* docs[][2] = {{"Equip_IOD", "Equip_IOM"},   {"Equip_DBD", "Equip_DBM"}, {"Equip_SYD", "Equip_SYM"},
                             {"Equip_JYJLD", "Equip_JYJLM"}, {"Equip_PDD", "Equip_PDM"}, {"Equip_BFD", "Equip_BFM"}};
    for (const auto& d : docs) {
        const QString line = QLatin1String(d[0]);
        ok = orphans(db, line, QStringLiteral("PID"),
                     QStringLiteral("Exists (Select 1 From ") + QLatin1String(d[1]) + QStringLiteral(" M Where M.ID=T.PID)"),
                     QStringLiteral("no document"), lines) && ok;
        if (line != QLatin1String("Equip_BFD") && line != QLatin1String("Equip_PDD"))
            ok = orphans(db, line, QStringLiteral("ObjID"), asset, QStringLiteral("no asset"), lines) && ok;
    }
    return ok;
}
