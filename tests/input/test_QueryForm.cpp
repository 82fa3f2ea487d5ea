// Query forms from the query columns of a grid type, and the conditions they build, run on both engines.
#include <QDateTimeEdit>

#include "input/FormFixture.h"
#include "services/mdlSystem.h"

namespace {

// Builds query forms for a made-up grid type 9901 and runs the conditions they give against a
// small table, once for each engine. SetUp describes the columns in the system database and puts
// the rows into T_Q in db. Build() creates the form, Rect() gives a control's place as text, and
// Found() lists the IDs a condition selects. The condition tests follow the whole path: create the
// form, set values, let BuildQuerySql turn them into text, run it.
class QueryFormTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked again before the databases are used.
        if (IsSkipped() || HasFatalFailure()) return;
        // Query columns of a grid type: a choice, a number range, two choices, a date range, a number choice.
        ASSERT_TRUE(gDbSys->ExecSQL(QStringLiteral(
            "Insert Into DBTblList (ID, GridType, tblName, Caption, RowHeight, ColWidth, lblWidth, SpaceColWidth, "
            "SpaceRowHeight) Values (9901, 9901, 'T_Q', '查询', 300, 2400, 1100, 200, 80)")));
        // Key, caption and data type; an empty type is written as NULL, so CheckFlag has none in
        // the description.
        const char* cols[][3] = {{"Code", "编号", "8"},     {"Amount", "金额", "5"},    {"Dept", "部门", "8"},
                                 {"Name", "名称", "8"},     {"BillDate", "日期", "7"},  {"CheckFlag", "审核", ""}};
        int order = 0;
        for (const auto& c : cols)
            ASSERT_TRUE(gDbSys->ExecSQL(
                QStringLiteral("Insert Into GridDisp (GridType, Key, Caption, DataType, OrderNo, SQLFlag) Values (9901, '%1', '%2', %3, %4, 1)")
                    .arg(QLatin1String(c[0]), QString::fromUtf8(c[1]), *c[2] ? QLatin1String(c[2]) : QLatin1String("NULL"))
                    .arg(++order)));
        // SQLFlag 0 keeps this column off the form.
        ASSERT_TRUE(gDbSys->ExecSQL(QStringLiteral(
            "Insert Into GridDisp (GridType, Key, Caption, DataType, OrderNo, SQLFlag) Values (9901, 'Hidden', 'x', 8, 9, 0)")));
        // The rows hold characters that SQL or a pattern would treat specially: a quote, a percent
        // sign, brackets, a star and an underscore. B11 is what an unescaped B_1 would also match,
        // row 2 has no date, and row 3 lies years after the default end date.
        Apply(QStringLiteral("CREATE TABLE T_Q (ID LONG PRIMARY KEY, Code TEXT(20), Name TEXT(50), Dept TEXT(50), Amount DOUBLE, "
                             "BillDate DATETIME, CheckFlag LONG);"),
              QStringLiteral("INSERT INTO T_Q VALUES (1, 'A1', 'O''Neil', '财务部', -5, '2024-01-10', 1);\n"
                             "INSERT INTO T_Q VALUES (2, 'A2', '50%折', '办公室', 100, NULL, 0);\n"
                             "INSERT INTO T_Q VALUES (3, 'B_1', 'a[b]c', '财务部', 200, '2030-06-01', 1);\n"
                             "INSERT INTO T_Q VALUES (4, 'B11', 'ab*c', '', 0, '2024-05-01', 0);"));
    }
    void Build(long mode = 2) { InitDynamicControlSql(&items, form.get(), nullptr, 9901, mode); }
    QString Rect(const char* name) {
        QWidget* w = form->findChild<QWidget*>(QLatin1String(name));
        if (!w) return QStringLiteral("none");
        const QRect r = TwipsRect(w);
        return QStringLiteral("%1,%2,%3").arg(r.left()).arg(r.top()).arg(r.width());
    }
    // The rows the condition finds, by ID.
    QString Found(const QString& cond) {
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select ID From T_Q Where 1=1") + cond + QStringLiteral(" Order By ID"));
        if (!rs) return QStringLiteral("error: ") + db.ErrText();
        QStringList ids;
        for (; !rs->Eof(); rs->MoveNext()) ids << CStr(rs->Fields(0));
        return ids.join(u',');
    }
};

TEST_P(QueryFormTest, PlacementTwoChoicesToARowARangeARow) {
    Build();
    // A pair is 1100 + 2400 + 200 = 3700 wide and a row 300 + 80 = 380 high. The input starts at
    // 120 + 1100 - 200 = 1020 and is 2400 + 200 = 2600 wide; the second pair's input starts at
    // 1020 + 3700 = 4720.
    EXPECT_EQ(Rect("lblCode"), QStringLiteral("120,170,1100"));
    EXPECT_EQ(Rect("Code"), QStringLiteral("1020,120,2600"));
    // The range after one choice moves to the next layout row and fills it.
    EXPECT_EQ(Rect("Amountstart"), QStringLiteral("1020,500,2600"));
    EXPECT_EQ(Rect("Amountend"), QStringLiteral("4720,500,2600"));
    EXPECT_EQ(Rect("Dept"), QStringLiteral("1020,880,2600"));
    EXPECT_EQ(Rect("Name"), QStringLiteral("4720,880,2600"));
    // A date range has a combo in front of its start date: 1020 + 1200 + 100 = 2320.
    EXPECT_EQ(Rect("BillDate"), QStringLiteral("1020,1260,1200"));
    EXPECT_EQ(Rect("BillDatestart"), QStringLiteral("2320,1260,2000"));
    EXPECT_EQ(Rect("BillDateend"), QStringLiteral("4720,1260,2000"));
    EXPECT_EQ(Rect("CheckFlag"), QStringLiteral("1020,1640,2600"));
    EXPECT_EQ(Rect("Hidden"), QStringLiteral("none"));
    EXPECT_EQ(items.GetItem(QStringLiteral("Dept"))->Text(), QStringLiteral("所有"));
    EXPECT_EQ(items.GetItem(QStringLiteral("BillDatestart"))->Text(), QStringLiteral("1900-01-01"));
    EXPECT_EQ(items.GetItem(QStringLiteral("BillDateend"))->Text(), QStringLiteral("2024-05-21"));
}

TEST_P(QueryFormTest, OneFieldToARowInReserve) {
    Build(1);
    // Rows start one gap lower than in the other mode, at 120 + 80 = 200, and go on in steps of
    // 380.
    EXPECT_EQ(Rect("Code"), QStringLiteral("1020,200,2600"));
    // A number range shares one row here, each bound getting half of 2600.
    EXPECT_EQ(Rect("Amountstart"), QStringLiteral("1020,580,1300"));
    EXPECT_EQ(Rect("lblAmountend"), QStringLiteral("2520,580,1100"));
    EXPECT_EQ(Rect("Amountend"), QStringLiteral("2120,580,1300"));
    EXPECT_EQ(Rect("BillDatestart"), QStringLiteral("2320,1720,2000"));
    // A date range takes two rows instead, 1720 and 2100, which moves CheckFlag to 2480.
    EXPECT_EQ(Rect("lblBillDateend"), QStringLiteral("320,2100,1100"));
    EXPECT_EQ(Rect("BillDateend"), QStringLiteral("1020,2100,2000"));
    EXPECT_EQ(Rect("CheckFlag"), QStringLiteral("1020,2480,2600"));
}

TEST_P(QueryFormTest, NothingToBuildLeavesTheCollectionUnattached) {
    ControlItems other;
    // No columns are described for 4242, so the call returns before it attaches the form.
    InitDynamicControlSql(&other, form.get(), nullptr, 4242, 2);
    EXPECT_EQ(other.Count(), 0);
    EXPECT_EQ(other.mForm, nullptr);
}

TEST_P(QueryFormTest, ConditionsFindWhatWasTyped) {
    struct Case {
        QList<std::pair<const char*, const char*>> set;
        long fuzzy;
        const char* cond; // nullptr: not compared
        const char* found;
    };
    // The expected conditions are the same text on both engines, dates between # signs included.
    // Where the text is not compared, the rows found still are.
    const QList<Case> cases{
        {{}, 0, "", "1,2,3,4"}, // untouched dates and empty bounds limit nothing
        {{{"Amountstart", "0"}}, 0, " and Amount>=0", "2,3,4"},
        {{{"Amountstart", "-10"}, {"Amountend", "100"}}, 0, " and Amount>=-10 and Amount<=100", "1,2,4"},
        {{{"Dept", "财务部"}}, 0, " and Dept='财务部'", "1,3"},
        {{{"Name", "O'Neil"}}, 0, " and Name='O''Neil'", "1"},
        {{{"Name", "o'neil"}}, 0, nullptr, "1"},
        {{{"Name", "a[b]c"}}, 0, nullptr, "3"},
        {{{"Name", "%"}}, 1, nullptr, "2"},
        {{{"Name", "[b]"}}, 1, nullptr, "3"},
        {{{"Name", "*"}}, 1, nullptr, "4"},
        {{{"Name", "'"}}, 1, nullptr, "1"},
        {{{"Code", "_"}}, 1, nullptr, "3"},
        {{{"Code", "a"}}, 1, " and Code like '%a%' ESCAPE '\\'", "1,2"},
        {{{"BillDatestart", "2024-01-01"}}, 0, " and BillDate>=#2024-01-01# and BillDate<=#2024-05-21#", "1,4"},
        {{{"BillDateend", "2024-02-01"}}, 0, nullptr, "1"},
        {{{"CheckFlag", "typed"}}, 0, "", "1,2,3,4"}, // a number column takes only a chosen entry
    };
    for (const Case& c : cases) {
        // A fresh form for each case, so no value is left over from the one before. It is declared
        // before q and so outlives it.
        std::unique_ptr<QWidget> host(MakeHostForm());
        ControlItems q;
        InitDynamicControlSql(&q, host.get(), nullptr, 9901, 2);
        for (const auto& [key, value] : c.set) q.GetItem(QLatin1String(key))->SetText(QString::fromUtf8(value));
        // Selects no rows on purpose: the recordset supplies the columns, whose types decide
        // whether a value is quoted, as Dept is and Amount is not.
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From T_Q Where 1=0"));
        const QString cond = BuildQuerySql(&q, rs.get(), c.fuzzy);
        const std::string what = c.set.isEmpty() ? std::string("-") : std::string(c.set[0].first) + "=" + c.set[0].second;
        if (c.cond) {
            EXPECT_EQ(cond, QString::fromUtf8(c.cond)) << what;
        }
        // Setting only the start date also brings in the default end of 2024-05-21, which is why
        // row 3 of 2030 drops out, as does row 2 without a date.
        EXPECT_EQ(Found(cond), QString::fromLatin1(c.found)) << what << " " << cond.toStdString();
    }
    // A chosen entry of a number column.
    std::unique_ptr<QWidget> host(MakeHostForm());
    ControlItems q;
    InitDynamicControlSql(&q, host.get(), nullptr, 9901, 2);
    QComboBox* flag = q.GetItem(QStringLiteral("CheckFlag"))->cmbBox;
    LoadCmbList(flag, QStringLiteral("CheckFlag"), true, 0);
    // If the list lacked this entry, findText would give -1, nothing would be chosen and the
    // comparison below would fail.
    flag->setCurrentIndex(flag->findText(QStringLiteral("已审核")));
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From T_Q Where 1=0"));
    EXPECT_EQ(BuildQuerySql(&q, rs.get(), 0), QStringLiteral(" and CheckFlag=1"));
}

// Value-parameterized tests run only once instantiated; this does it for the engines.
DB_ENGINES(QueryFormTest);

} // namespace
