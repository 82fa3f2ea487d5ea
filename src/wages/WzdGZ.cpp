/*
 * Keeps the monthly wage sheets of an account: one head row in GZ_GZZT and one GZ_GZDetail row per
 * member. AddSheet stores the head and, inside the same transaction, has InitGZZTInfo write the
 * rows and carry amounts over from the account's default sheet; TopUp later adds rows for members
 * the sheet lacks. The methods share the connection Db, whose error text is read before a
 * rollback. New row IDs are counted up from one GetMaxID value, and that first ID then tells the
 * new rows from older ones.
 */
#include "wages/WzdGZ.h"

#include "app/mdlDoc_Values.h"
#include "platform/db/clsDbAdo.h"
#include "services/mdlIndex_IDs.h"
#include "services/mdlSystem.h"
#include "util/vb.h"

namespace {

QString wzdNum(long n) { return QString::number(n); }

// The first number of a query, 0 when it gives none.
long wzdScalar(clsDbAdo* db, const QString& sql, const QVariantList& params = {}) {
    // A failed query gives 0 just like an empty one, so callers cannot tell the two apart.
    RecordsetPtr rs = db->OpenRsParams(sql, params);
    if (!rs || rs->Eof()) return 0;
    return CLng(Val(rs->FieldText(0)));
}

// The loops supply the first three values and sheetOf the last three, so its order ZTID, GZYear,
// GZMonth must match this column list.
const QString kWzdInsertRow =
    QStringLiteral("Insert Into GZ_GZDetail (ID, ObjID, EmpID, ZTID, GZYear, GZMonth) Values (?, ?, ?, ?, ?, ?)");

// The rows of the sheet from ID first on carry who they are: the employee's code, name, department, ID card
// and post (a member whose employee row is gone keeps them empty).
bool wzdFillWho(clsDbAdo* db, long gzztId, long first) {
    // Each pair is the sheet column, then the employee column it is read from. The first gives
    // EmpCode=(Select E.Code From RS_Employee E Where E.ID=GZ_GZDetail.EmpID).
    static const char* const pairs[][2] = {
        {"EmpCode", "Code"}, {"EmpMan", "Name"}, {"Department", "NewDepartMent"}, {"IDCard", "IDCard"}, {"HeadShip", "HeadShip"}};
    QStringList sets;
    for (const auto& p : pairs)
        sets << QString::fromLatin1(p[0]) + QStringLiteral("=(Select E.") + QString::fromLatin1(p[1]) +
                    QStringLiteral(" From RS_Employee E Where E.ID=GZ_GZDetail.EmpID)");
    // The ID bound keeps rows that were there before as they were stored. Without the EmpID filter
    // the subqueries would write NULL into rows whose employee is gone.
    return db->ExecSQLParams(QStringLiteral("Update GZ_GZDetail Set ") + sets.join(u',') +
                                 QStringLiteral(" Where ObjID=? And ID>=? And EmpID In (Select ID From RS_Employee)"),
                             {qlonglong(gzztId), qlonglong(first)});
}

} // namespace

// The month is not padded: 2024 and 3 give 2024年3月.
QString WzdGZ::SheetName(long year, long month) {
    return wzdNum(year) + QStringLiteral("年") + wzdNum(month) + QStringLiteral("月");
}

// Columns that are never carried from one sheet to the next. AmountColumns compares in upper case,
// so a name added here must be upper case to match.
const QStringList& WzdGZ::FixedColumns() {
    static const QStringList names{
        QStringLiteral("SJ"),           QStringLiteral("SUM"),          QStringLiteral("GZYEAR"),
        QStringLiteral("GZDAYS"),       QStringLiteral("QQDAYS"),       QStringLiteral("GZMONTH"),
        QStringLiteral("GZYEARMONTH"),  QStringLiteral("ZTID"),         QStringLiteral("ISJZ"),
        QStringLiteral("ISDFT"),        QStringLiteral("ID"),           QStringLiteral("OBJID"),
        QStringLiteral("ORDERNO"),      QStringLiteral("EMPID"),        QStringLiteral("CURMONTXDAYS"),
        QStringLiteral("CURMONQJDAYS"), QStringLiteral("CQDAYS"),       QStringLiteral("CURMONJBDAYS"),
        QStringLiteral("DAYGZ"),        QStringLiteral("YFGZ"),         QStringLiteral("FLAGF"),
        QStringLiteral("MARKF"),        QStringLiteral("WORKYEARS")};
    return names;
}

// Returns false in every case, so callers can write "|| fail(why)". Call it before RollbackTrans,
// while the connection still holds the failed statement's text.
bool WzdGZ::fail(QString* why) const {
    if (why) *why = Db->ErrText();
    return false;
}

QStringList WzdGZ::AmountColumns() const {
    QStringList cols;
    // The condition 1=0 fetches no rows, only the field list, so a column added to the table is
    // taken up without a change here.
    RecordsetPtr rs = Db->OpenRs(QStringLiteral("Select * From GZ_GZDetail Where 1=0"));
    if (!rs) return cols;
    for (int i = 0; i < rs->FieldCount(); ++i) {
        const FieldInfo& f = rs->Field(i);
        if (GetFieldTypeClass(int(f.Type)) != 1 || FixedColumns().contains(f.Name.toUpper())) continue;
        // These names are joined into SQL text unquoted by InitGZZTInfo, so anything but a plain
        // identifier has to stay out.
        if (IsPlainIdent(f.Name)) cols << f.Name;
    }
    return cols;
}

bool WzdGZ::HasMonth(long ztId, long year, long month) const {
    RecordsetPtr rs = Db->OpenRsParams(QStringLiteral("Select ID From GZ_GZZT Where ZTID=? And GZYear=? And GZMonth=?"),
                                       {qlonglong(ztId), qlonglong(year), qlonglong(month)});
    return rs && !rs->Eof();
}

// The account, the range and the month are checked before anything is written. Of the results,
// only Failed fills why, and only Done sets newId.
WzdGZResult WzdGZ::AddSheet(long ztId, long year, long month, const QDate& today, long* newId, QString* why) {
    if (ztId <= 0 || wzdScalar(Db, QStringLiteral("Select Count(*) From GZ_ZTB Where ID=?"), {qlonglong(ztId)}) == 0)
        return WzdGZResult::NoAccount;
    if (year < 1900 || year > 9999 || month < 1 || month > 12) return WzdGZResult::Invalid;
    if (HasMonth(ztId, year, month)) return WzdGZResult::Exists;
    if (!Db->BeginTrans()) {
        fail(why);
        return WzdGZResult::Failed;
    }
    const QString date = today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    const long id = InsertWithNewID(*Db, QStringLiteral("GZ_GZZT"),
                                    {QStringLiteral("ZTID"), QStringLiteral("Name"), QStringLiteral("GZDate"),
                                     QStringLiteral("GZYear"), QStringLiteral("GZMonth"), QStringLiteral("GZDays")},
                                    {qlonglong(ztId), SheetName(year, month), date, qlonglong(year), qlonglong(month),
                                     qlonglong(GetMonthDays(year, month))});
    // The text is kept at once, because the rollback and the HasMonth query below run on the same
    // connection.
    QString err = id > 0 ? QString() : Db->ErrText();
    // Filling the rows before the commit means a head is not left behind without its rows when the
    // fill fails.
    if (id > 0 && !InitGZZTInfo(id, ztId, &err)) {
        Db->RollbackTrans();
        if (why) *why = err;
        return WzdGZResult::Failed;
    }
    if (id <= 0 || !Db->CommitTrans()) {
        if (id > 0) err = Db->ErrText();
        Db->RollbackTrans();
        // The unique index refuses the month another user stored after the check above.
        if (HasMonth(ztId, year, month)) return WzdGZResult::Exists;
        if (why) *why = err;
        return WzdGZResult::Failed;
    }
    if (newId) *newId = id;
    return WzdGZResult::Done;
}

// The account comes from the stored sheet; ztId serves only when the sheet cannot be read, and
// year and month are then 0. AddSheet's new head is already readable here, as it was inserted on
// the same connection.
QVariantList WzdGZ::sheetOf(long gzztId, long ztId) const {
    // A row carries its sheet's account, year and month: rows are looked for by month.
    RecordsetPtr rs = Db->OpenRsParams(QStringLiteral("Select ZTID, GZYear, GZMonth From GZ_GZZT Where ID=?"), {qlonglong(gzztId)});
    if (!rs || rs->Eof()) return {qlonglong(ztId), qlonglong(0), qlonglong(0)};
    return {qlonglong(CLng(Val(rs->FieldText(0)))), qlonglong(CLng(Val(rs->FieldText(1)))), qlonglong(CLng(Val(rs->FieldText(2))))};
}

// Builds the sheet's rows anew: whatever was entered in them before is deleted. The steps depend
// on each other: the rows are inserted, then given the employees' details, then the amounts, and
// one failure undoes them all.
bool WzdGZ::InitGZZTInfo(long gzztId, long ztId, QString* why) {
    const QStringList amounts = AmountColumns();
    if (!Db->BeginTrans()) return fail(why);
    const auto rollback = [&] {
        const bool r = fail(why);
        Db->RollbackTrans();
        return r;
    };
    if (!Db->ExecSQLParams(QStringLiteral("Delete From GZ_GZDetail Where ObjID=?"), {qlonglong(gzztId)})) return rollback();
    RecordsetPtr members = Db->OpenRsParams(QStringLiteral("Select EmpID From GZ_ZTRYB Where ZTID=? Order By ID"),
                                            {qlonglong(ztId)});
    if (!members) return rollback();
    // Used as the first new ID itself. With 101 and three members the rows get 101 to 103 and next
    // ends at 104; next still equal to first means the account has no members.
    const long first = GetMaxID(Db, QStringLiteral("GZ_GZDetail"));
    if (first <= 0) return rollback();
    long next = first;
    const QVariantList sheet = sheetOf(gzztId, ztId);
    for (; !members->Eof(); members->MoveNext())
        if (!Db->ExecSQLParams(kWzdInsertRow,
                               QVariantList{qlonglong(next++), qlonglong(gzztId), qlonglong(CLng(Val(members->FieldText(0))))} + sheet))
            return rollback();
    if (!wzdFillWho(Db, gzztId, first)) return rollback();
    // The sheet being filled is excluded, since its own old rows are already deleted. If several
    // sheets are marked default, the lowest ID wins.
    const long source = wzdScalar(Db, QStringLiteral("Select ID From GZ_GZZT Where ZTID=? And IsDft=1 And ID<>? Order By ID"),
                                  {qlonglong(ztId), qlonglong(gzztId)});
    if (source > 0 && !amounts.isEmpty() && next > first) {
        QStringList sets;
        for (const QString& c : amounts) sets << c + QStringLiteral("=?");
        const QString update = QStringLiteral("Update GZ_GZDetail Set ") + sets.join(QLatin1Char(',')) +
                               QStringLiteral(" Where EmpID=? And ObjID=? And ID>=?");
        // EmpID is field 0 and the amounts follow from 1 in the order of the Set list, which the
        // loop below relies on.
        RecordsetPtr rows = Db->OpenRsParams(QStringLiteral("Select EmpID, ") + amounts.join(QStringLiteral(", ")) +
                                                 QStringLiteral(" From GZ_GZDetail Where ObjID=? Order By ID"),
                                             {qlonglong(source)});
        if (!rows) return rollback();
        for (; !rows->Eof(); rows->MoveNext()) {
            QVariantList params;
            for (int i = 1; i <= amounts.size(); ++i) {
                const QVariant v = rows->Fields(i);
                // An empty amount is carried as 0.
                params << (v.isNull() || v.toString().isEmpty() ? QVariant(0.0) : QVariant(Val(v.toString())));
            }
            // The keys follow the amounts, as in the statement: with two amount columns it takes
            // five values. An employee of the source sheet who is no longer a member matches no
            // row, which is not an error.
            params << qlonglong(CLng(Val(rows->FieldText(0)))) << qlonglong(gzztId) << qlonglong(first);
            if (!Db->ExecSQLParams(update, params)) return rollback();
        }
    }
    if (!Db->CommitTrans()) return rollback();
    return true;
}

// The join leaves out members whose employee row is gone, so this can be lower than the number of
// rows InitGZZTInfo writes.
long WzdGZ::MemberCount(long ztId) const {
    return wzdScalar(Db, QStringLiteral("SELECT Count(*) FROM RS_Employee INNER JOIN GZ_ZTRYB ON RS_Employee.ID = "
                                        "GZ_ZTRYB.EmpID Where ZTID=?"),
                     {qlonglong(ztId)});
}

// Joined like MemberCount, so rows of employees who are gone are missing from both counts.
long WzdGZ::SheetRowCount(long gzztId) const {
    return wzdScalar(Db, QStringLiteral("SELECT Count(*) FROM RS_Employee INNER JOIN GZ_GZDetail ON RS_Employee.ID = "
                                        "GZ_GZDetail.EmpID Where ObjID=?"),
                     {qlonglong(gzztId)});
}

// Existing rows are left alone, and no amounts are carried over to the new ones. The count reaches
// added only after the commit, so a failure reports 0.
bool WzdGZ::TopUp(long gzztId, long ztId, long* added, QString* why) {
    if (added) *added = 0;
    // Members without a row in the sheet, whether or not their employee row still exists.
    RecordsetPtr missing = Db->OpenRsParams(
        QStringLiteral("Select Z.EmpID From GZ_ZTRYB Z Where Z.ZTID=? And Not Exists "
                       "(Select 1 From GZ_GZDetail G Where G.ObjID=? And G.EmpID=Z.EmpID) Order By Z.ID"),
        {qlonglong(ztId), qlonglong(gzztId)});
    if (!missing) return fail(why);
    if (missing->Eof()) return true;
    if (!Db->BeginTrans()) return fail(why);
    long next = GetMaxID(Db, QStringLiteral("GZ_GZDetail"));
    const long first = next;
    const QVariantList sheet = sheetOf(gzztId, ztId);
    long count = 0;
    // The test on next catches a GetMaxID that gave no usable ID, before a row is stored under it.
    for (; !missing->Eof(); missing->MoveNext(), ++count)
        if (next <= 0 ||
            !Db->ExecSQLParams(kWzdInsertRow,
                               QVariantList{qlonglong(next++), qlonglong(gzztId), qlonglong(CLng(Val(missing->FieldText(0))))} + sheet)) {
            fail(why);
            Db->RollbackTrans();
            return false;
        }
    if (!wzdFillWho(Db, gzztId, first) || !Db->CommitTrans()) {
        fail(why);
        Db->RollbackTrans();
        return false;
    }
    if (added) *added = count;
    return true;
}

// The inserts in this class refuse an ID of 0, so such rows were stored some other way.
bool WzdGZ::DeleteStrayRows() { return Db->ExecSQL(QStringLiteral("Delete From GZ_GZDetail Where ID=0 ")); }

bool WzdGZ::IsClosed(long gzztId) const {
    return wzdScalar(Db, QStringLiteral("Select IsJZ From GZ_GZZT Where ID=?"), {qlonglong(gzztId)}) == 1;
}

bool WzdGZ::SheetExists(long gzztId) const {
    return wzdScalar(Db, QStringLiteral("Select Count(*) From GZ_GZZT Where ID=?"), {qlonglong(gzztId)}) > 0;
}

// Every sheet is checked before the first delete, so one closed sheet refuses the whole list: of
// 5, 6 and 7 with 6 closed, none goes. Heads and rows go in one transaction.
WzdGZResult WzdGZ::DeleteSheets(const QList<long>& ids, QString* why) {
    for (long id : ids)
        if (IsClosed(id)) return WzdGZResult::Closed;
    if (!Db->BeginTrans()) {
        fail(why);
        return WzdGZResult::Failed;
    }
    for (long id : ids)
        if (!Db->ExecSQLParams(QStringLiteral("Delete From GZ_GZZT Where ID=?"), {qlonglong(id)}) ||
            !Db->ExecSQLParams(QStringLiteral("Delete From GZ_GZDetail Where ObjID=?"), {qlonglong(id)})) {
            fail(why);
            Db->RollbackTrans();
            return WzdGZResult::Failed;
        }
    if (!Db->CommitTrans()) {
        fail(why);
        Db->RollbackTrans();
        return WzdGZResult::Failed;
    }
    return WzdGZResult::Done;
}

WzdGZResult WzdGZ::SetQQDays(long gzztId, const QString& text, QString* why) {
    bool ok = false;
    const double days = text.trimmed().toDouble(&ok);
    if (!ok) return WzdGZResult::NotNumber;
    if (IsClosed(gzztId)) return WzdGZResult::Closed;
    if (!Db->ExecSQLParams(QStringLiteral("Update GZ_GZZT Set QQDays=? Where ID=?"), {days, qlonglong(gzztId)}))
        {
        fail(why);
        return WzdGZResult::Failed;
    }
    return WzdGZResult::Done;
}

// Switching on clears the mark on the account's other sheets in the same transaction, so one
// default remains for InitGZZTInfo to copy from. Switching off touches this sheet alone; with no
// default left, new sheets start without carried amounts.
bool WzdGZ::SetDefault(long gzztId, bool on, QString* why) {
    if (!on) return Db->ExecSQLParams(QStringLiteral("Update GZ_GZZT Set IsDft=0 Where ID=?"), {qlonglong(gzztId)}) || fail(why);
    if (!Db->BeginTrans()) return fail(why);
    const long ztId = wzdScalar(Db, QStringLiteral("Select ZTID From GZ_GZZT Where ID=?"), {qlonglong(gzztId)});
    if (!Db->ExecSQLParams(QStringLiteral("Update GZ_GZZT Set IsDft=0 Where ZTID=? And ID<>?"), {qlonglong(ztId), qlonglong(gzztId)}) ||
        !Db->ExecSQLParams(QStringLiteral("Update GZ_GZZT Set IsDft=1 Where ID=?"), {qlonglong(gzztId)}) || !Db->CommitTrans()) {
        fail(why);
        Db->RollbackTrans();
        return false;
    }
    return true;
}

// A closed sheet is refused by DeleteSheets and SetQQDays until this is called again with on
// false. An ID without a sheet updates nothing and still counts as success.
bool WzdGZ::SetClosed(long gzztId, bool on, QString* why) {
    return Db->ExecSQLParams(QStringLiteral("Update GZ_GZZT Set IsJZ=? Where ID=?"), {qlonglong(on ? 1 : 0), qlonglong(gzztId)}) ||
           fail(why);
}
