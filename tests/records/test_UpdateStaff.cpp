/*
 * Runs UpdateParentByChild against a database and checks what a parent row holds after its child
 * rows were saved or deleted. Each test writes child rows straight through SQL, calls the updater
 * with the child table and the parent's ID, and reads the parent back. Transfers, visits, notes
 * and gradings are expected to copy the row with the latest date and to keep that copy once the
 * rows are gone. Attendance is different: it is summed anew for the current month, so it falls
 * back to zero when the month has no rows.
 */
#include "RecordsFixture.h"
#include "records/ParentUpdater.h"
#include "support/TestEnv.h"

namespace {

// Employee 1, archive 2, customer 3, service record 4 and vendor 5, each with a second parent beside it
// (ID + 10) whose rows must not count.
class ParentCopyTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before the inserts run.
        if (IsSkipped() || HasFatalFailure()) return;
        for (long d : {0L, 10L}) {
            // The 9 is a marker no attendance case below should produce: employee 1 must lose it
            // and employee 11 must still have it at the end.
            Exec(QStringLiteral("Insert Into RS_Employee (ID, Name, NewDepartMent, HeadShip, HSTxDays) Values (%1, 'E', 'D0', 'H0', 9)").arg(1 + d));
            Exec(QStringLiteral("Insert Into RS_DAB (ID, Name) Values (%1, 'A')").arg(2 + d));
            Exec(QStringLiteral("Insert Into Pub_Customer (ID, Name) Values (%1, 'C')").arg(3 + d));
            Exec(QStringLiteral("Insert Into Crm_SaleSvc (ID, Name) Values (%1, 'S')").arg(4 + d));
            Exec(QStringLiteral("Insert Into Pub_Vender (ID, Name) Values (%1, 'V')").arg(5 + d));
        }
    }
    QString Text(const QString& sql) { return CStr(Scalar(sql)); }
    // The columns and values go into the statement as raw SQL, so the caller quotes literals and
    // doubles apostrophes. The values are filled in last, so a percent sign in them is not taken
    // for a placeholder.
    void Row(const QString& table, long id, long obj, const QString& cols, const QString& values) {
        Exec(QStringLiteral("Insert Into %1 (ID, ObjID, %2) Values (%3, %4, %5)").arg(table, cols).arg(id).arg(obj).arg(values));
    }
};

// Staff: the latest transfer gives department and post; the current month's attendance the balance.
TEST_P(ParentCopyTest, StaffTransfersAndAttendance) {
    const QString cols = QStringLiteral("ddDate, NewDepartment, NewHeadShip");
    Row(QStringLiteral("RS_DDGL"), 1, 1, cols, QStringLiteral("'2024-03-01 00:00:00', 'O''Neil Dept', 'Lead'"));
    Row(QStringLiteral("RS_DDGL"), 2, 1, cols, QStringLiteral("'2024-01-01 00:00:00', 'Old', 'Old'")); // entered later, dated earlier
    // The neighbour's transfer has the latest date of all: without the filter on ObjID the X would
    // win.
    Row(QStringLiteral("RS_DDGL"), 3, 11, cols, QStringLiteral("'2024-04-01 00:00:00', 'X', 'X'"));
    UpdateParentByChild(nullptr, QStringLiteral("RS_DDGL"), 1, 2);
    EXPECT_EQ(Text(QStringLiteral("Select NewDepartMent From RS_Employee Where ID=1")), QStringLiteral("O'Neil Dept"));
    EXPECT_EQ(Text(QStringLiteral("Select HeadShip From RS_Employee Where ID=1")), QStringLiteral("Lead"));
    // Only the neighbour's transfer remains, so the next call must keep Lead and neither clear the
    // post nor take the X.
    Exec(QStringLiteral("Delete From RS_DDGL Where ObjID=1"));
    UpdateParentByChild(nullptr, QStringLiteral("rs_ddgl"), 1, 0);
    EXPECT_EQ(Text(QStringLiteral("Select HeadShip From RS_Employee Where ID=1")), QStringLiteral("Lead"));

    // Now is 2024-05-20 10:00:00: only May counts, also the last second of the month.
    struct {
        const char* date;
        double jb, tx;
    } days[] = {{"2024-05-01 00:00:00", 2, 1}, {"2024-05-31 23:59:59", 1, 0}, {"2024-04-30 23:59:59", 5, 0},
                {"2023-05-10 00:00:00", 7, 0}};
    long id = 0;
    // The IDs run from 1 to 4 in the order of the table, which makes row 3 the one of 30 April.
    for (const auto& d : days)
        Row(QStringLiteral("RS_KQB"), ++id, 1, QStringLiteral("TXDate, JBDays, TXDays"),
            QStringLiteral("'%1', %2, %3").arg(QLatin1String(d.date)).arg(d.jb).arg(d.tx));
    Row(QStringLiteral("RS_KQB"), ++id, 11, QStringLiteral("TXDate, JBDays, TXDays"), QStringLiteral("'2024-05-02 00:00:00', 4, 0"));
    UpdateParentByChild(nullptr, QStringLiteral("RS_KQB"), 1, 3); // saved last month's row: the current month still
    // Extra days less days taken: (2 + 1) - (1 + 0) = 2. Losing the last second of May would give
    // 1, letting April in would give 7.
    EXPECT_EQ(Num(QStringLiteral("Select HSTxDays From RS_Employee Where ID=1")), 2);
    // Employee 1 has no rows in June, so the balance must become 0 and not stay at 2. The setting
    // lasts to the end of the test.
    ScopedEnv june("LANXU_NOW", QStringLiteral("2024-06-01 00:00:00"));
    UpdateParentByChild(nullptr, QStringLiteral("rs_kqb"), 1, 0);
    EXPECT_EQ(Num(QStringLiteral("Select HSTxDays From RS_Employee Where ID=1")), 0);
    EXPECT_EQ(Num(QStringLiteral("Select HSTxDays From RS_Employee Where ID=11")), 9);
    EXPECT_TRUE(LogLines().isEmpty());
}

// Archives, customer contacts, upkeep visits and gradings copy their latest row into the parent; the
// last row deleted leaves the copy as it was.
TEST_P(ParentCopyTest, LatestRowCopies) {
    Row(QStringLiteral("RS_DAIO"), 1, 2, QStringLiteral("JCDate, ZCIOType, EmpMan"), QStringLiteral("'2024-02-01 00:00:00', '入库', 'Li'"));
    // The latest row has no EmpMan, so the parent's JYManL must read empty and not fall back to
    // Li.
    Row(QStringLiteral("RS_DAIO"), 2, 2, QStringLiteral("JCDate, ZCIOType, EmpMan"), QStringLiteral("'2024-03-01 08:30:00', '出库', NULL"));
    Row(QStringLiteral("CRM_NOTE"), 1, 3, QStringLiteral("RelDate"), QStringLiteral("'2024-04-02 00:00:00'"));
    Row(QStringLiteral("CRM_NOTE"), 2, 3, QStringLiteral("RelDate"), QStringLiteral("'2023-04-02 00:00:00'"));
    Row(QStringLiteral("CRM_NOTE"), 3, 13, QStringLiteral("RelDate"), QStringLiteral("'2025-01-01 00:00:00'"));
    Row(QStringLiteral("CRM_SALEBY"), 1, 4, QStringLiteral("BYDate1"), QStringLiteral("'2024-01-10 00:00:00'"));
    Row(QStringLiteral("CRM_SALEBY2"), 1, 4, QStringLiteral("BYDate2"), QStringLiteral("'2024-02-10 00:00:00'"));
    const QString grades = QStringLiteral("GradeDate, Grade1, Grade2, Grade3, Grade4, Grade5");
    // The sum is 8 + 9 + 7 + 10 + 6 = 40; the older grading alone would give 5 and both together
    // 45.
    Row(QStringLiteral("VEN_GRADE"), 1, 5, grades, QStringLiteral("'2024-03-01 00:00:00', 8, 9, 7, 10, 6"));
    Row(QStringLiteral("VEN_GRADE"), 2, 5, grades, QStringLiteral("'2024-01-01 00:00:00', 1, 1, 1, 1, 1"));
    // An old date set beforehand shows whether a call for CRM_SALEBY writes into the other visit's
    // column.
    Exec(QStringLiteral("Update Crm_SaleSvc Set BYDate2='2020-01-01 00:00:00' Where ID=4"));

    struct {
        const char* table;
        long parent;
        const char* check; // query of the parent's copied value
        const char* value;
    } cases[] = {{"RS_DAIO", 2, "Select ZCIOType From RS_DAB Where ID=2", "出库"},
                 {"RS_DAIO", 2, "Select JYManL From RS_DAB Where ID=2", ""},
                 {"RS_DAIO", 2, "Select JYDate From RS_DAB Where ID=2", "2024-03-01 08:30:00"},
                 {"CRM_NOTE", 3, "Select LastRelDate From Pub_Customer Where ID=3", "2024-04-02 00:00:00"},
                 {"crm_saleby", 4, "Select BYDate1 From Crm_SaleSvc Where ID=4", "2024-01-10 00:00:00"},
                 {"CRM_SALEBY2", 4, "Select BYDate2 From Crm_SaleSvc Where ID=4", "2024-02-10 00:00:00"},
                 {"VEN_GRADE", 5, "Select SumGrade From Pub_Vender Where ID=5", "40"},
                 {"ven_grade", 5, "Select LastGradeDate From Pub_Vender Where ID=5", "2024-03-01 00:00:00"}};
    auto value = [&](const char* sql) { return UpdRowText(Scalar(QString::fromLatin1(sql))); };
    // A visit of the first kind leaves the date of the second.
    UpdateParentByChild(nullptr, QStringLiteral("CRM_SALEBY"), 4, 1);
    EXPECT_EQ(value("Select BYDate2 From Crm_SaleSvc Where ID=4"), QStringLiteral("2020-01-01 00:00:00"));
    for (const auto& c : cases) {
        UpdateParentByChild(nullptr, QString::fromLatin1(c.table), c.parent, 1);
        EXPECT_EQ(value(c.check), QString::fromUtf8(c.value)) << c.table << " " << c.check;
    }
    for (const char* t : {"RS_DAIO", "CRM_NOTE", "CRM_SALEBY", "CRM_SALEBY2", "VEN_GRADE"}) Exec(QStringLiteral("Delete From ") + QLatin1String(t));
    // The same expectations again, now with the child tables empty.
    for (const auto& c : cases) {
        UpdateParentByChild(nullptr, QString::fromLatin1(c.table), c.parent, 0);
        EXPECT_EQ(value(c.check), QString::fromUtf8(c.value)) << c.table << " " << c.check;
    }
    // The neighbours were never touched.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Pub_Customer Where LastRelDate Is Not Null")), 1);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From RS_DAB Where ZCIOType Is Not Null")), 1);
    EXPECT_TRUE(LogLines().isEmpty());
}

DB_ENGINES(ParentCopyTest);

} // namespace
