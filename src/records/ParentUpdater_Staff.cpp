// The parent updater's branches for staff, customer-care and vendor records: each copies its parent's
// latest child row into the parent, or recomputes one balance.
#include <QDate>

#include "platform/db/clsDbAdo.h"
#include "records/ParentUpdater.h"
#include "util/Clock.h"

void UpdateStaffBranch(UpdSession& s, int order, const QString& table, long parentId);

namespace {

// The cell's text goes through SqlQuote even when it is empty; only dated below turns an empty
// text into Null.
QString quoted(const RecordsetPtr& rs, const char* field) { return SqlQuote(UpdRowText(rs->Fields(QString::fromLatin1(field)))); }

// A date copied from the row: ISO text, Null when the row has none.
QString dated(const RecordsetPtr& rs, const char* field) {
    const QString d = UpdRowText(rs->Fields(QString::fromLatin1(field)));
    return d.isEmpty() ? QStringLiteral("Null") : SqlQuote(d);
}

// The attendance balance of the current month: overtime less time off.
void rsAttendance(UpdSession& s, long parentId) {
    const QDate today = Today();
    // Year and month are both tested, since the month alone would also take in rows of other
    // years.
    const QString cond = QStringLiteral(" And Year(TXDate)=%1 And Month(TXDate)= %2").arg(today.year()).arg(today.month());
    // The difference is summed over the rows: one with JBDays 3 and TXDays 1 adds 2, one with 0
    // and 1 takes 1 away, so the balance can fall below zero.
    const double days = s.ChildSum(QStringLiteral("rs_kqb"), parentId, QStringLiteral("JBDays-TXDays"), cond);
    s.Exec(QStringLiteral("Update RS_Employee Set HSTxDays=") + UpdNumText(days) + QStringLiteral("   Where ID=") +
           QString::number(parentId));
}

} // namespace

void UpdateStaffBranch(UpdSession& s, int order, const QString& table, long parentId) {
    const QString pid = QString::number(parentId);
    const QString where = QStringLiteral(" Where ID=") + pid;
    // The order text decides which child row counts as the latest, and it must begin with a blank
    // because it follows the ID directly. The branches test the result and leave the parent as it
    // is when it is null. Inside the lambda, order is this text and not the branch number.
    auto latest = [&](const QString& from, const QString& order) {
        return s.FirstRow(QStringLiteral("Select Top 1 * From ") + from + QStringLiteral(" Where ObjID=") + pid + order);
    };
    RecordsetPtr rs;
    switch (order) {
    case 35:
        // Orders 35 and 37 read the child table the caller names; 38 to 41 name their own.
        if ((rs = latest(table, QStringLiteral(" Order  By ddDate Desc"))))
            s.Exec(QStringLiteral("Update RS_Employee Set NewDepartMent =") + quoted(rs, "NewDepartment") + QStringLiteral(" ,HeadShip=") +
                   quoted(rs, "NewHeadShip") + where);
        return;
    case 36: rsAttendance(s, parentId); return;
    case 37:
        if ((rs = latest(table, QStringLiteral(" Order  By JCDate Desc"))))
            s.Exec(QStringLiteral("Update RS_DAB Set ZCIOType =") + quoted(rs, "ZCIOType") + QStringLiteral(", JYManL =") +
                   quoted(rs, "EmpMan") + QStringLiteral(" ,JYDate=") + dated(rs, "JCDate") + where);
        return;
    case 38:
        if ((rs = latest(QStringLiteral("CRM_NOTE"), QStringLiteral(" order by RelDate desc"))))
            s.Exec(QStringLiteral("Update Pub_Customer Set LastRelDate =") + dated(rs, "RelDate") + where);
        return;
    case 39:
        // Orders 39 and 40 fill separate date columns of Crm_SaleSvc, each from its own child
        // table.
        if ((rs = latest(QStringLiteral("CRM_SALEBY"), QStringLiteral(" order by BYDate1 desc"))))
            s.Exec(QStringLiteral("Update Crm_SaleSvc Set BYDate1 =") + dated(rs, "BYDate1") + where);
        return;
    case 40:
        if ((rs = latest(QStringLiteral("CRM_SALEBY2"), QStringLiteral(" order by BYDate2 desc"))))
            s.Exec(QStringLiteral("Update Crm_SaleSvc Set BYDate2 =") + dated(rs, "BYDate2") + where);
        return;
    case 41:
        if ((rs = latest(QStringLiteral("VEN_GRADE"), QStringLiteral(" order by GradeDate desc")))) {
            double sum = 0;
            // The bound is inclusive: Grade0 to Grade15 are sixteen columns, so a row with 5 in
            // each gives a SumGrade of 80. Earlier gradings do not enter the sum.
            for (int n = 0; n <= 15; ++n) sum += UpdNum(rs->Fields(QStringLiteral("Grade%1").arg(n)));
            s.Exec(QStringLiteral("Update Pub_Vender Set SumGrade=") + UpdNumText(sum) + QStringLiteral(",  LastGradeDate =") +
                   dated(rs, "GradeDate") + where);
        }
        return;
    default: return;
    }
}
