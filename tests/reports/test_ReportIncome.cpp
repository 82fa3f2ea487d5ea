// The income statistics and the movement registers run from the report window on both engines, with
// the window's period, filter rows and total box.
#include "reports/ReportFixture.h"
#include "util/vb.h"

namespace {

class ReportIncomeTest : public ReportTest {};
DB_ENGINES(ReportIncomeTest);

} // namespace

TEST_P(ReportIncomeTest, RegistersAndIncomeRunFromTheWindow) {
    Exec(QStringLiteral("Update EquipMent Set EquipType='库存物资', XHType='M8' Where ID In (1, 2)"));
    const struct {
        int id, obj;
        const char* type;
        const char* date;
        int amount;
    } docs[] = {{1, 1, "入库", "2024-03-01", 10}, {2, 1, "出库", "2024-03-31 17:00:00", 4}, {3, 2, "入库", "2024-03-02", 5},
                {4, 2, "入库", "2024-04-01", 9}};
    for (const auto& d : docs) {
        Exec(QStringLiteral("Insert Into Equip_IOM (ID, ZCIOType, BillDate, AuthStatus) Values (%1, '%2', '%3', '办理审结')")
                 .arg(d.id)
                 .arg(QString::fromUtf8(d.type), QString::fromLatin1(d.date)));
        Exec(QStringLiteral("Insert Into Equip_IOD (ID, PID, ObjID, Amount, SumP) Values (%1, %1, %2, %3, %4)")
                 .arg(d.id)
                 .arg(d.obj)
                 .arg(d.amount)
                 .arg(d.amount * 10));
    }
    Open();
    Choose(6097);
    SetPeriod(QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime(QDate(2024, 3, 31), QTime(0, 0)));
    Query();
    ASSERT_TRUE(w->ResultRs);
    EXPECT_EQ(w->ResultRs->RecordCount(), 3);
    // Per item, with the subtotal box of the analysis on: 车床 in 10 and out 4, then 铣床 in 5.
    const QStringList balances = Column(QStringLiteral("Amount3"));
    EXPECT_EQ(balances.mid(0, 2), (QStringList{"10", "6"})) << balances.join(u'|').toStdString();
    EXPECT_TRUE(balances.mid(2).contains(QStringLiteral("5"))) << balances.join(u'|').toStdString();

    // A filter row narrows the register.
    Type(QStringLiteral("Name"), QStringLiteral("车床"));
    Query();
    EXPECT_EQ(w->ResultRs->RecordCount(), 2);

    Exec(QStringLiteral("Insert Into Equip_Days (ID, ObjID, MonthN, LJYZHours, YZMoney) Values (1, 3, '2024-03-01', 8, 400)"));
    Exec(QStringLiteral("Insert Into Equip_FY (ObjID, TJDate, ZJF, WXF) Values (3, '2024-03-31', 100, 60)"));
    Choose(6122);
    SetPeriod(QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime(QDate(2024, 3, 31), QTime(0, 0)));
    Query();
    ASSERT_TRUE(w->ResultRs);
    EXPECT_EQ(w->ResultRs->RecordCount(), 1);
    EXPECT_EQ(Column(QStringLiteral("Code")).first(), QStringLiteral("A03"));
    EXPECT_EQ(Val(Column(QStringLiteral("YKMoney")).first().remove(u',')), 240);
}
