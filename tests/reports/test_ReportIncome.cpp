// The income statistics and the movement registers run from the report window on both engines, with
// the window's period, filter rows and total box.
#include "reports/ReportFixture.h"

#include <QFile>

#include "platform/db/SchemaDdl.h"
#include "util/vb.h"

namespace {

// Writes rows straight into the equipment tables, then drives the report window as a user would:
// choose an analysis by number, set the period, query, and compare the result set and the grid.
// The steps build on each other, since the later filter and income checks reuse the open window
// and the rows already stored. The language case instead fills a language database of its own and
// reads captions off the tree, so it has to put the global language state back.
class ReportIncomeTest : public ReportTest {};
DB_ENGINES(ReportIncomeTest);

} // namespace

TEST_P(ReportIncomeTest, RegistersAndIncomeRunFromTheWindow) {
    Exec(QStringLiteral("Update EquipMent Set EquipType='库存物资', XHType='M8' Where ID In (1, 2)"));
    // Three of these fall in March. The one at 17:00 on the 31st tests that the end day counts
    // whole although the period's end is given as midnight; the one of 1 April must stay out.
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
    // Amount3 is a running balance: 10 in gives 10, then 4 out leaves 6.
    EXPECT_EQ(balances.mid(0, 2), (QStringList{"10", "6"})) << balances.join(u'|').toStdString();
    // Subtotal rows may stand between the items, so the 5 is looked for anywhere after the first
    // two rows.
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
    // Income 400 less costs 100 + 60 leaves 240. The grid text may hold thousands separators, and
    // Val would stop reading at the first comma.
    EXPECT_EQ(Val(Column(QStringLiteral("YKMoney")).first().remove(u',')), 240);

    // Its filter rows hold the asset's fields and choose the assets summed.
    for (const char* key : {"Code", "Name", "XHType", "UseDepartMent", "GroupID"}) EXPECT_GE(Row(QString::fromLatin1(key)), 0) << key;
    Type(QStringLiteral("UseDepartMent"), QStringLiteral("设备部"));
    Query();
    // The -1 keeps a query that gave no result set apart from one that found no rows.
    EXPECT_EQ(w->ResultRs ? w->ResultRs->RecordCount() : -1, 0);
    Type(QStringLiteral("UseDepartMent"), QStringLiteral("财务部"));
    Query();
    EXPECT_EQ(w->ResultRs ? w->ResultRs->RecordCount() : -1, 1);
}

// In the second language the tree names the three analyses in English.
TEST_P(ReportIncomeTest, TreeNamesTheAnalysesInEnglish) {
    QTemporaryDir lanDir;
    gDbLan = std::make_shared<clsDbAdo>();
    gDbLan->DBSource = lanDir.filePath(QStringLiteral("wqLan.sys"));
    ASSERT_TRUE(gDbLan->CreateDB());
    auto read = [](const char* file) {
        QFile f(QStringLiteral(LANXU_SOURCE_DIR "/data/lan/") + QString::fromLatin1(file));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    QString err;
    ASSERT_TRUE(ApplySchemaText(*gDbLan, read("02-captions.schema"), read("17-reports-en.rows.sql") + read("16-income-en.rows.sql"), &err))
        << err.toStdString();
    LanKind = 1;
    LanMul = 1;
    Open();
    // The tree has taken its captions during Open, so the globals can go back before the checks
    // and leave later tests unaffected.
    LanKind = 0;
    LanMul = 0;
    gDbLan.reset();
    QStringList names;
    for (const char* key : {"6122K", "5117K", "6097K"}) {
        TreeView::Node* node = w->treeGroup->NodeByKey(QString::fromLatin1(key));
        // A missing node adds an empty name, which keeps the list aligned with the keys in the
        // comparison.
        names << (node ? node->text(0) : QString());
    }
    EXPECT_EQ(names, (QStringList{"Equipment income and cost", "Fixed asset register", "Stock item register"}));
}
