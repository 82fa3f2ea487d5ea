// The report window's date and filter conditions: the filter rows, each date frame in both dialects,
// and the splice into an analysis statement, also run against both engines.
#include <gtest/gtest.h>

#include "platform/ui/MsgBox.h"
#include "reports/ReportConds.h"
#include "reports/ShowReport.h"
#include "services/LookupFixture.h"
#include "services/mdlSystem.h"

namespace {

// Builds report inputs with Row, Picked and Frame and compares the resulting SQL text to the last
// space. BuildFilterCond turns the rows into And terms, BuildDateRangeCond puts the date term in
// front of them, and SpliceDateCond sets the whole into a statement. SqlConType chooses the date
// frame, with -1 for none, and DBType the dialect: 0 writes dates between hashes, 1 between
// quotes. Later tests run the spliced statements on a database and check how a statement is
// narrowed to chosen columns.
RptFilterRow Row(const QString& field, const QString& text, int dataType = 8) {
    RptFilterRow r;
    r.visible = true;
    r.field = field;
    r.text = text;
    r.dataType = dataType;
    return r;
}

// A picked row carries the entry's value beside its text. GroupID shown as 机床 with data 12 becomes
// GroupID=12, not a comparison with the text.
RptFilterRow Picked(const QString& field, const QString& text, const QVariant& data, int dataType = 8) {
    RptFilterRow r = Row(field, text, dataType);
    r.picked = true;
    r.itemData = data;
    return r;
}

// Today is fixed at 20 May 2024, 10:00, so a default taken from the clock gives the same text on
// each run. SqlLike is off, so a single text compares for equality unless a test turns it on.
RptCondInput Frame(long type, const QString& dateCode, long dbType = 0) {
    RptCondInput in;
    in.SqlConType = type;
    in.DateCode = dateCode;
    in.DBType = dbType;
    in.Today = QDateTime(QDate(2024, 5, 20), QTime(10, 0));
    in.SqlLike = false;
    return in;
}

} // namespace

TEST(ReportConds, FilterRows) {
    // Keeps a message raised by a condition from waiting for a click.
    MsgBoxSeam::SetNonInteractive(true);
    // Inside a Like term a typed %, _, [ or # gets a backslash, which the ESCAPE clause declares:
    // 5%_[ becomes 5\%\_\[. A quote is doubled in either form. Without this, typed text would act
    // as a pattern or end the literal.
    struct Case {
        const char* what;
        QList<RptFilterRow> rows;
        // Decides between equality and contains for a single text. A text with ';' becomes a
        // bracketed group of Like terms even when this is false, and the brackets keep its or from
        // reaching the next row's term.
        bool sqlLike;
        // Empty where a row is invisible, has no text or says 所有. A category text that no entry
        // matches gives 1=0 instead, because dropping the term would show all records.
        QString expected;
    } cases[] = {
        {"no row applies", {Row("Name", "所有"), Row("Name", ""), [] { auto r = Row("Code", "x"); r.visible = false; return r; }()},
         true, ""},
        {"exact text", {Row("Department", "Sales"), Picked("GroupID", "机床", 12)}, false,
         " And Department='Sales'  And GroupID=12  "},
        {"contains", {Row("Name", "车")}, true, " And Name like '%车%' ESCAPE '\\' "},
        {"a quote stays data", {Row("Name", "O'Brien")}, false, " And Name='O''Brien' "},
        {"a hash stays data", {Row("Name", "#1#")}, true, " And Name like '%\\#1\\#%' ESCAPE '\\' "},
        {"wildcards stay data", {Row("Name", "5%_[")}, true, " And Name like '%5\\%\\_\\[%' ESCAPE '\\' "},
        {"alternatives", {Row("Name", "a;b")}, false, " And (Name like '%a%' ESCAPE '\\' or  Name like '%b%' ESCAPE '\\') "},
        {"wildcards stay data in each alternative", {Row("Name", "5%;_[")}, true,
         " And (Name like '%5\\%%' ESCAPE '\\' or  Name like '%\\_\\[%' ESCAPE '\\') "},
        {"an empty alternative stays", {Row("Name", "a;")}, false, " And (Name like '%a%' ESCAPE '\\' or  Name like '%%' ESCAPE '\\') "},
        {"each row its own alternatives", {Row("Name", "a;b"), Row("Code", "c;d")}, false,
         " And (Name like '%a%' ESCAPE '\\' or  Name like '%b%' ESCAPE '\\')  And (Code like '%c%' ESCAPE '\\' or  Code like '%d%' ESCAPE '\\') "},
        {"a number typed stands for itself", {Row("Amount", "12", 5)}, false, " And Amount=12  "},
        {"a category no entry reads finds nothing", {Row("GroupID", "没有这类")}, false, " And 1=0  "},
        {"numeric picked", {Picked("Amount", "12", 12, 3)}, false, " And Amount=12  "},
        {"yes/no never", {Picked("IsMain", "1", 1, 11)}, false, ""},
    };
    for (const Case& c : cases) {
        RptCondInput in = Frame(-1, QString());
        in.Rows = c.rows;
        in.SqlLike = c.sqlLike;
        EXPECT_EQ(BuildFilterCond(in), c.expected) << c.what;
    }
    // Unexecuted quantities, for the three order analyses only.
    RptCondInput in = Frame(-1, QString());
    // The flag alone is not enough: it stays set for both checks, yet type 202 gets the term and
    // 203 does not.
    in.ShowUnExec = true;
    in.AnlyType = 202;
    EXPECT_EQ(BuildFilterCond(in), QStringLiteral(" And  Amount-AmountExec>0 "));
    in.AnlyType = 203;
    EXPECT_EQ(BuildFilterCond(in), QString());
}

TEST(ReportConds, DepartmentRestrictionWarnsAndKeepsOwnDepartment) {
    // The message log is shared, so it is emptied first for the counts below to cover this test
    // alone.
    MsgBoxSeam::Script({});
    MsgBoxSeam::ClearLog();
    RptCondInput in = Frame(-1, QString());
    in.Rows = {Row("OutDepartment", "财务部")};
    in.DeptRestricted = true;
    in.CurDept = QStringLiteral("设备部");
    in.UserName = QStringLiteral("张三");
    // The department asked for is replaced by CurDept. The term is a Like although Frame leaves
    // SqlLike off.
    EXPECT_EQ(BuildFilterCond(in), QStringLiteral(" And OutDepartment like '%设备部%' ESCAPE '\\' "));
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_TRUE(MsgBoxSeam::Log()[0].text.startsWith(QStringLiteral("用户张三没有对该操作的权限，只能查看自己部门的操作情况！")));
    in.DeptRestricted = false;
    EXPECT_EQ(BuildFilterCond(in), QStringLiteral(" And OutDepartment like '%财务部%' ESCAPE '\\' "));
    // Still one entry: without the restriction the typed department is used and no message is
    // raised.
    EXPECT_EQ(MsgBoxSeam::Log().size(), 1);
}

TEST(ReportConds, DateFramesInBothDialects) {
    const QDateTime may1(QDate(2024, 5, 1), QTime(0, 0));
    const QDateTime may31(QDate(2024, 5, 31), QTime(23, 59, 59));
    struct Case {
        const char* what;
        long frame;
        const char* dateCode;
        // Left unset for the month, quarter and year frames, which work from the year text and the
        // period number.
        QDateTime start, end;
        // Spaces around the number are dropped, so " 2024 " gives TJYear= 2024.
        QString year;
        // A month number in frame 1 and a quarter number in frame 6, where 4 gives 1 October to 31
        // December.
        long period;
        // Replaces a time of exactly midnight: with 08:00:00, 1 May to 2 May runs from 08:00 to
        // 08:00.
        QString dayStart;
        // With 1 the end moves on by TipDays and loses its time: 31 May plus 30 days is
        // 2024-06-30. Frame 4 adds the same days without this flag, keeps 23:59:59 and has no
        // lower bound.
        long isTip;
        // The month range compares plain yyyymm numbers, so 5 November 2023 becomes 202311 and the
        // text is the same in both dialects.
        QString access, server;
    } cases[] = {
        {"range", 0, "BillDate", may1, may31, "", 0, "00:00:00", 0,
         " BillDate>= #2024-05-01 00:00:00# And BillDate<=#2024-05-31 23:59:59# ",
         " BillDate>= '2024-05-01 00:00:00' And BillDate<='2024-05-31 23:59:59' "},
        {"midnight at the day start", 2, "BillDate", may1, QDateTime(QDate(2024, 5, 2), QTime(0, 0)), "", 0, "08:00:00", 0,
         " BillDate>= #2024-05-01 08:00:00# And BillDate<=#2024-05-02 08:00:00# ",
         " BillDate>= '2024-05-01 08:00:00' And BillDate<='2024-05-02 08:00:00' "},
        {"reminder horizon", 0, "BillDate", may1, QDateTime(QDate(2024, 5, 31), QTime(0, 0)), "", 0, "00:00:00", 1,
         " BillDate>= #2024-05-01 00:00:00# And BillDate<=#2024-06-30# ",
         " BillDate>= '2024-05-01 00:00:00' And BillDate<='2024-06-30' "},
        {"due date, no lower bound", 4, "WXDateN", may1, may31, "", 0, "00:00:00", 0, " WXDateN<= #2024-06-30 23:59:59# ",
         " WXDateN<= '2024-06-30 23:59:59' "},
        {"no date column", 0, "", may1, may31, "", 0, "00:00:00", 0, "", ""},
        {"leap February to its last second", 1, "BillDate", {}, {}, "2024", 2, "00:00:00", 0,
         " BillDate>= #2024-02-01# And BillDate<=#2024-02-29 23:59:59# ",
         " BillDate>= '2024-02-01' And BillDate<='2024-02-29 23:59:59' "},
        {"quarter", 6, "BillDate", {}, {}, "2024", 4, "00:00:00", 0,
         " BillDate>= #2024-10-01# And BillDate<=#2024-12-31 23:59:59# ",
         " BillDate>= '2024-10-01' And BillDate<='2024-12-31 23:59:59' "},
        {"month range", 3, "TJMonth", QDateTime(QDate(2023, 11, 5), QTime(0, 0)), QDateTime(QDate(2024, 2, 1), QTime(0, 0)),
         "", 0, "00:00:00", 0, "TJMonth >= 202311 And TJMonth<=202402  ", "TJMonth >= 202311 And TJMonth<=202402  "},
        {"year", 5, "TJYear", {}, {}, " 2024 ", 0, "00:00:00", 0, " TJYear= 2024   ", " TJYear= 2024   "},
    };
    for (const Case& c : cases) {
        for (long db : {0L, 1L}) {
            RptCondInput in = Frame(c.frame, QString::fromLatin1(c.dateCode), db);
            in.Start = c.start;
            in.End = c.end;
            in.YearText = c.year;
            in.Period = c.period;
            in.DayTimeStart = c.dayStart;
            in.IsTip = c.isTip;
            in.TipDays = 30;
            EXPECT_EQ(BuildDateRangeCond(in), db ? c.server : c.access) << c.what << " on " << db;
        }
    }
}

TEST(ReportConds, FrameEdges) {
    // A month frame with no month chosen has no date term, but the filter still applies.
    RptCondInput month = Frame(1, QStringLiteral("BillDate"));
    month.YearText = QStringLiteral("2024");
    month.Rows = {Row("Name", "车")};
    EXPECT_EQ(BuildDateRangeCond(month), QStringLiteral(" And Name='车' "));

    // A quarter frame with none chosen takes the clock's quarter and hands it back.
    RptCondInput quarter = Frame(6, QStringLiteral("BillDate"), 1);
    quarter.YearText = QStringLiteral("2024");
    EXPECT_EQ(BuildDateRangeCond(quarter), QStringLiteral(" BillDate>= '2024-04-01' And BillDate<='2024-06-30 23:59:59' "));
    // Period was 0 and Today lies in May, hence 2. The value is written into the caller's own
    // input, so using that input again keeps this quarter.
    EXPECT_EQ(quarter.Period, 2);

    // A year box without a number is reported to the caller; the splice then goes on without conditions.
    RptCondInput bad = Frame(5, QStringLiteral("TJYear"));
    // The text begins with a number but is not one as a whole. It is refused and not cut down to
    // 2024.
    bad.YearText = QStringLiteral("2024' Or 1=1");
    EXPECT_THROW(BuildDateRangeCond(bad), VbError);
    bad.SqlQuery = QStringLiteral("Select * From Equip_TJY");
    // The same input that throws above does not throw here. The statement comes back in lower case
    // and without a Where.
    EXPECT_EQ(SpliceDateCond(bad), QStringLiteral("select * from equip_tjy"));

    // Anniversaries: this year's or next year's within the horizon, in the dialect's functions.
    RptCondInput birthday = Frame(0, QStringLiteral("Birthday"), 1);
    birthday.TipDays = 7;
    const QString server = BuildDateRangeCond(birthday);
    // Birthday has a term of its own that needs neither Start nor End and takes the day from the
    // database's clock, not from Today. It tries the date in this year and in the next: on 28
    // December with 7 days, a birthday on 2 January is found only through year+1.
    EXPECT_TRUE(server.startsWith(QStringLiteral("(( datediff(d,getdate(),Rtrim(year(getdate()))+'-'+Rtrim(month(Birthday))")));
    EXPECT_FALSE(server.contains(u'#'));
    birthday.DBType = 0;
    EXPECT_TRUE(BuildDateRangeCond(birthday).contains(QStringLiteral(" Or ( datediff('d',date(),Rtrim(year(date())+1)")));
}

TEST(ReportConds, SpliceCutsAtTheMainClauses) {
    // The statement is lowered outside quotes and the conditions go in before its own group by or
    // order by. They are joined with And where a main where exists and with Where otherwise.
    // Keywords in brackets or quotes must not count, or the cut would land inside a sub-query or a
    // text.
    struct Case {
        const char* what;
        QString sql;
        // When filled, this replaces the statement's own sort and goes in as written, after any
        // group by: Order By ID gives way to Order By Code Desc.
        QString orderBy;
        QString expected;
    } cases[] = {
        {"where and order by, dated", "Select * From Equip_WX Where WXState='在修' Order By WXDate", "",
         "select * from equip_wx where wxstate='在修'  And BillDate>= #2024-05-01 00:00:00# And BillDate<=#2024-05-31 "
         "23:59:59# order by wxdate"},
        {"no where", "SELECT * FROM Equip_WX", "",
         "select * from equip_wx Where  BillDate>= #2024-05-01 00:00:00# And BillDate<=#2024-05-31 23:59:59#"},
        {"the layout's sort wins", "Select * From Equip_WX Group By Code Order By ID", " Order By Code Desc",
         "select * from equip_wx  Where  BillDate>= #2024-05-01 00:00:00# And BillDate<=#2024-05-31 23:59:59# group "
         "by code   Order By Code Desc"},
        {"a sub-query does not decide the cut",
         "Select A.*, (Select Max(B.WXDate) From Equip_WX B Where B.ObjID=A.ID Order By 1) As L From EquipMent A",
         "",
         "select a.*, (select max(b.wxdate) from equip_wx b where b.objid=a.id order by 1) as l from equipment a Where  "
         "BillDate>= #2024-05-01 00:00:00# And BillDate<=#2024-05-31 23:59:59#"},
        {"keywords inside quotes stay text", "Select * From Equip_WX Where Memo='Order By where' ", "",
         "select * from equip_wx where memo='Order By where'  And BillDate>= #2024-05-01 00:00:00# And "
         "BillDate<=#2024-05-31 23:59:59#"},
    };
    for (const Case& c : cases) {
        RptCondInput in = Frame(0, QStringLiteral("BillDate"));
        in.Start = QDateTime(QDate(2024, 5, 1), QTime(0, 0));
        in.End = QDateTime(QDate(2024, 5, 31), QTime(23, 59, 59));
        in.SqlQuery = c.sql;
        in.GridOrderBy = c.orderBy;
        EXPECT_EQ(SpliceDateCond(in), c.expected) << c.what;
    }
    // Only filter terms: attached after "Where 1=1". On a server, now() and date() become GetDate().
    RptCondInput in = Frame(-1, QString(), 1);
    in.SqlQuery = QStringLiteral("Select *, now() As T From Equip_WX");
    in.Rows = {Row("Name", "x")};
    // Each filter term begins with And, so without a date term or a where of its own the statement
    // needs 1=1 for it to follow.
    EXPECT_EQ(SpliceDateCond(in), QStringLiteral("select *, GetDate() as t from equip_wx Where 1=1 And Name='x'"));
    // Positions count from 0. The from inside fromage at 7 is passed over, because only a whole
    // word counts.
    EXPECT_EQ(FindTopLevelKeyword(QStringLiteral("select fromage from t"), QStringLiteral("from")), 15);
    // The two words may be split by a line break and several spaces, in any case.
    EXPECT_EQ(FindTopLevelKeyword(QStringLiteral("a GROUP\n  BY b"), QStringLiteral("group by")), 2);
}

TEST(ReportConds, ProjectName) {
    // The field name matches in any case and the last row with a real value wins. 所有 does not
    // replace 乙.
    EXPECT_EQ(GetFilterProjectName({Row("XMName", "甲"), Row("xmname", "乙"), Row("XMName", "所有")}), QStringLiteral("乙"));
    EXPECT_EQ(GetFilterProjectName({Row("Name", "甲")}), QString());
}

// The conditions as the engines run them: the last day of a month up to its last second, typed quotes
// and hashes as data, and the user's asset groups.
class ReportCondsDb : public LookupTest {};

TEST_P(ReportCondsDb, StatementsRunOnTheEngine) {
    // Rows 1 and 2 are the first second of February and the afternoon of the leap day, and 3 and 4
    // lie just outside the month. Rows 5 and 6 form a pair: as a live pattern, 50%_ would find
    // both names.
    const struct {
        int id, group;
        const char* name;
        const char* buy;
    } assets[] = {{1, 3, "O'Brien #1", "2024-02-01 00:00:00"},
                  {2, 7, "车床", "2024-02-29 15:30:00"},
                  {3, 3, "铣床", "2024-03-01 00:00:00"},
                  {4, 9, "钻床", "2024-01-31 23:00:00"},
                  {5, 9, "50%_;[x]", "2024-04-01 00:00:00"},
                  {6, 9, "500xy;z", "2024-04-01 00:00:00"}};
    // %1 fills both the ID and the code, so asset 1 gets A1. Name and date go in through one call,
    // so a percent mark in a name cannot be taken for the date's place.
    for (const auto& a : assets)
        Exec(QStringLiteral("Insert Into EquipMent (ID, GroupID, Code, Name, BuyDate) Values (%1, %2, 'A%1', %3, '%4')")
                 .arg(a.id)
                 .arg(a.group)
                 .arg(SqlQuote(QString::fromUtf8(a.name)), QString::fromLatin1(a.buy)));
    // Takes the input by value, so the dialect and statement set here do not reach the caller's
    // copy. If the statement fails, the test reports its text, and the check of rs in the loop
    // avoids using a null recordset.
    auto ids = [&](RptCondInput in) {
        in.DBType = db.DBType;
        in.SqlQuery = QStringLiteral("Select ID From EquipMent Order By ID");
        const QString sql = SpliceDateCond(in);
        RecordsetPtr rs = db.OpenRs(sql);
        EXPECT_TRUE(rs) << sql.toStdString() << "\n" << db.ErrText().toStdString();
        QStringList list;
        for (; rs && !rs->Eof(); rs->MoveNext()) list << CStr(rs->Fields(0));
        return list.join(u',');
    };
    RptCondInput feb = Frame(1, QStringLiteral("BuyDate"));
    feb.YearText = QStringLiteral("2024");
    feb.Period = 2;
    EXPECT_EQ(ids(feb), QStringLiteral("1,2"));

    RptCondInput typed = Frame(-1, QString());
    typed.Rows = {Row("Name", "O'Brien #1")};
    EXPECT_EQ(ids(typed), QStringLiteral("1"));
    typed.SqlLike = true;
    typed.Rows = {Row("Name", "'Brien")};
    EXPECT_EQ(ids(typed), QStringLiteral("1"));
    // Wildcards and brackets typed into a condition find themselves only; ";" separates alternatives.
    for (const char* text : {"%_", "0%", "[x]", "%_;[x]"}) {
        typed.Rows = {Row("Name", QString::fromLatin1(text))};
        // Only row 5 holds these characters. As live wildcards, %_ would find all six names and 0%
        // would find row 6 as well.
        EXPECT_EQ(ids(typed), QStringLiteral("5")) << text;
    }
    typed.SqlLike = false;
    // SqlLike is off, yet ';' still searches for parts of names. 50% finds row 5 and xy finds row
    // 6, while 50%_;[x] matches row 5 twice and lists it once.
    const struct {
        const char* text;
        const char* ids;
    } alternatives[] = {{"车床;铣床", "2,3"}, {"50%;xy", "5,6"}, {"50%_;[x]", "5"}, {"钻;#1", "1,4"}};
    for (const auto& a : alternatives) {
        typed.Rows = {Row("Name", QString::fromUtf8(a.text))};
        EXPECT_EQ(ids(typed), QString::fromLatin1(a.ids)) << a.text;
    }

    // A user allowed the asset groups 3 and 7 sees those alone.
    SoftID = 5;
    UserName = QStringLiteral("Admin");
    UserID = 1;
    // Called after the user globals are set. The permission row is then stored under PermUserID,
    // not UserID.
    InitUserPerm();
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (%1, 150005, '|3|7|')").arg(PermUserID));
    // The stored |3|7| becomes an In list with 0 added, so assets with group 0 would pass too.
    EXPECT_EQ(GetTblGroupPermSql(QStringLiteral("EquipMent")), QStringLiteral("GroupID In (3,7,0)"));
    EXPECT_EQ(GetTblGroupPermSql(QStringLiteral("equip_zcio")), QString());
    // The input has no date and no rows, so the splice itself adds the group term. Assets 4 to 6
    // belong to group 9 and drop out.
    EXPECT_EQ(ids(Frame(-1, QString())), QStringLiteral("1,2,3"));
}

DB_ENGINES(ReportCondsDb);

// Only a plain statement of one table reads fewer columns; the rest of it stays as it was.
TEST(ReportConds, SelectOnlyColumnsOfOnePlainTable) {
    const QStringList cols{QStringLiteral("ID"), QStringLiteral("Code")};
    // An empty result means the statement cannot be narrowed. A second table, a join, a sub-query
    // or anything but a lone star in the select list leads to that. Otherwise only the part up to
    // the star is rewritten, and an alias, the Where and the sort keep their spelling.
    const struct {
        const char* statement;
        const char* narrowed;
    } cases[] = {
        {"select * from equipment Where 1=1 And Name like '%*%'  Order By Code",
         "Select ID,Code from equipment Where 1=1 And Name like '%*%'  Order By Code"},
        {"  SELECT *  FROM EquipMent", "Select ID,Code FROM EquipMent"},
        {"select * from equipment e where e.ID>0", "Select ID,Code from equipment e where e.ID>0"},
        {"select * from equipment, equip_group", ""},
        {"select * from equipment e left join equip_group g on g.ID=e.GroupID", ""},
        {"select Code from equipment", ""},
        {"select *, 1 As One from equipment", ""},
        {"select * from (select * from equipment) x", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectOnlyColumns(QString::fromUtf8(c.statement), cols), QString::fromUtf8(c.narrowed)) << c.statement;
    // With no columns to name, the answer is empty as well, since a select list cannot be empty.
    EXPECT_EQ(SelectOnlyColumns(QStringLiteral("select * from equipment"), {}), QString());
}
