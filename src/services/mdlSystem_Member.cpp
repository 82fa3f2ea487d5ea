// Member discount types and grades, and moving a member into the grade the points total reaches.
#include "app/AppGlobals.h"
#include "services/ServiceGlobals.h"
#include "services/mdlSystem.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

const QString kMemberWho = QStringLiteral("mdlSystem");

// Loads the rows of sql into dict through fill; a failing query or a row without a Name stops the load,
// keeping what came before.
template <class Fill>
void memLoad(CalcParmDict& dict, const char* proc, const QString& sql, Fill fill) {
    // Emptied before the trapped part, so a failed query or a missing account set leaves the
    // dictionary empty instead of holding rows from an earlier load.
    dict.RemoveAll();
    TrapVoid(kMemberWho, proc, [&] {
        RecordsetPtr rs = gDbData ? gDbData->OpenRs(sql) : nullptr;
        if (!rs) Err::Raise(-1, gDbData ? gDbData->ErrText() : QStringLiteral("no account set"));
        for (; !rs->Eof(); rs->MoveNext()) {
            const QVariant name = rs->Fields(QStringLiteral("Name"));
            // Only Null stops the load; an empty Name is still taken as a row.
            if (name.isNull()) Err::Raise(94, QStringLiteral("Invalid use of Null"));
            clsCalcParm item;
            // The K suffix turns ID 7 into the key "7K", the same form LoadCalcParms gives its
            // items.
            item.Key = CStr(rs->Fields(QStringLiteral("ID"))) + QStringLiteral("K");
            item.Name = CStr(name);
            fill(*rs, item);
            dict.Add(item.Key, item);
        }
        rs->Close();
    }, sql);
}

} // namespace

void InitYHType() {
    memLoad(YHTypeDict, "InitYHType", QStringLiteral("Select * From Mem_YHType "), [](Recordset& rs, clsCalcParm& item) {
        item.Value = Val(CStr(rs.Fields(QStringLiteral("Agio"))));
        item.Code = CStr(rs.Fields(QStringLiteral("YHType")));
    });
}

// Keeps the points threshold in Value and the discount as text in Code. UpdateMemberAgio relies on
// the descending order, because it takes the first grade that fits.
void InitMemGrade() {
    memLoad(MemGradeDict, "InitMemGrade", QStringLiteral("Select * From Mem_Grade Order By Data Desc "),
            [](Recordset& rs, clsCalcParm& item) {
                item.Value = Val(CStr(rs.Fields(QStringLiteral("Data"))));
                item.Code = CStr(rs.Fields(QStringLiteral("Agio")));
            });
    // An empty threshold counts 0 and must come last on every engine (the server sorts nulls first).
    MemGradeDict.StableSort([](const clsCalcParm& a, const clsCalcParm& b) { return a.Value > b.Value; });
}

void InitRateType() {
    RateTypeDict.clear();
    TrapVoid(kMemberWho, "InitRateType", [&] {
        RecordsetPtr rs = gDbData ? gDbData->OpenRs(QStringLiteral(
                                        "Select D.Name, D.Data From Pub_TypeDetail D Inner Join Pub_TypeList L On D.ObjID=L.ID "
                                        "Where L.Code='RateType' Order By D.OrderNo, D.ID"))
                                  : nullptr;
        if (!rs) Err::Raise(-1, gDbData ? gDbData->ErrText() : QStringLiteral("no account set"));
        // Fields are read by position, so the order in the Select matters: 1 is Data, rounded to a
        // whole number, and 0 is the Name shown for it.
        for (; !rs->Eof(); rs->MoveNext())
            RateTypeDict.append({long(Round(Val(CStr(rs->Fields(1))))), CStr(rs->Fields(0))});
        rs->Close();
    });
}

// Walks the grades from the highest threshold down and writes the first one lying strictly below
// the total. With thresholds 1000, 500 and 0, a total of 1200 gets the 1000 grade, exactly 1000
// gets the 500 grade, and 0 matches none, so the member stays unchanged and the result is false.
bool UpdateMemberAgio(long lngMemberID, double dblTotalJF) {
    // Grades are loaded on first use and then reused; later edits to Mem_Grade count only after
    // InitMemGrade runs again.
    if (MemGradeDict.Count() == 0) InitMemGrade();
    for (const clsCalcParm& grade : MemGradeDict) {
        if (!(grade.Value < dblTotalJF)) continue;
        if (!gDbData) return false;
        // Val turns an empty discount text into 0, which keeps the statement valid.
        return gDbData->ExecSQL(QStringLiteral("Update Member Set YHAgio=") + CStr(Val(grade.Code)) +
                                QStringLiteral(" ,MemGrade=") + SqlQuote(grade.Name) + QStringLiteral(" Where ID=") +
                                QString::number(lngMemberID));
    }
    return false;
}
