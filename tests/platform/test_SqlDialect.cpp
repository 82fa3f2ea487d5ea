/*
 * Checks two SQL translators, Access to SQLite and SQL Server to PostgreSQL, in two ways. Tables
 * of pairs first compare the translated text with the expected text, exactly and without a
 * database. A list of statements, each written in both source dialects, is then translated and run
 * on the real engines, which shows that the text is accepted and gives the right answer. Those
 * statements share one database per test and build on one another, so their order matters. Their
 * results also depend on a clock fixed through LANXU_NOW.
 */
#include <gtest/gtest.h>

#include "platform/db/SqlDialect.h"

namespace {

// One source statement and the exact text it must become. Both pointers refer to string literals,
// which live for the whole program, so copying pairs into a vector copies no text and nothing has
// to be freed.
struct Pair {
    // Read as UTF-8. Some rows hold Chinese text, such as the date 2024年1月5日, so the literals must
    // reach the compiled program in that encoding.
    const char* in;
    // Matched character by character, so spacing and letter case count. For example "NULL  DEFAULT
    // (0)" keeps its two blanks, while "NULL ," in a table definition loses the blank before the
    // comma. A harmless change of layout in a translator therefore fails here, even when the SQL
    // means the same.
    const char* out;
};

// Takes a plain function pointer, so one helper serves both translators as long as they keep the
// signature QString(const QString&). That signature also bounds what a translation can know: it
// sees the statement text and no column types, which is why some rows expect a call such as
// vb_add(a, b) that settles the matter when the query runs.
void ExpectPairs(QString (*translate)(const QString&), const std::vector<Pair>& pairs) {
    // EXPECT_EQ does not stop the loop, so one run reports all the rows that differ. The failure
    // location is the same for each row because it lies in this helper, and the "from:" text is
    // what tells them apart.
    for (const Pair& p : pairs)
        EXPECT_EQ(translate(QString::fromUtf8(p.in)).toStdString(), std::string(p.out)) << "from: " << p.in;
}

} // namespace

// Top n with an order becomes a LIMIT that is computed. With WXDate values 5, 5, 3 in descending
// order, rank() gives 1, 1, 3; for Top 1 two rows have rank <= 1, so the limit is 2 and both tied
// rows stay. The count repeats the From and Where of the query, and so its parameter too: a plain
// ? is written as ?1 in both places, so that one bound value serves both. Without Order By there
// are no ties, and LIMIT n is enough.
TEST(SqlDialect, AccessToSqlitePairs) {
    // Dates become zero-padded text because SQLite compares them as text: '2024-1-5' would sort
    // after '2024-01-31'. In #1/5/2024# the month comes first; in #31/01/2024# the 31 cannot be a
    // month, so it is the day. Division gains "* 1.0" because SQLite divides integers to an
    // integer: with sums 1 and 8, 100*1/8 gives 12, but 100*1*1.0/8 gives 12.5. A computed default
    // such as date() stays in Create Table but is dropped from Alter Table Add, where SQLite can
    // refuse it.
    ExpectPairs(TranslateAccessToSqlite, {
        // date literals: ISO and US, with and without time; midnight when none
        {"Select * From T Where BillDate<=#2024-01-31#", "Select * From T Where BillDate<='2024-01-31 00:00:00'"},
        {"Where d>=#1/5/2024# And d<#12/31/2024 10:05 PM#",
         "Where d>='2024-01-05 00:00:00' And d<'2024-12-31 22:05:00'"},
        {"Where d=#2024/3/9 8:30:15#", "Where d='2024-03-09 08:30:15'"},
        // not a date: left for the engine to refuse
        {"Where d=#2024-02-30#", "Where d=#2024-02-30#"},
        // Top n, also in sub-queries and union members
        {"Select Top 1 * From Equip_WX Where ObjID=5 order by WXDate desc",
         "Select * From Equip_WX Where ObjID=5 order by WXDate desc LIMIT (SELECT count(*) FROM (SELECT rank() OVER "
         "(ORDER BY WXDate desc) AS lanxu_rank FROM Equip_WX Where ObjID=5) WHERE lanxu_rank <= 1)"},
        {"Select Distinct Top 5 Code From T", "Select Distinct Code From T LIMIT 5"},
        {"Select Distinct Top 2 Code, Year(d) From T Order By 2 Desc",
         "SELECT \"Code\", \"lanxu_c2\" FROM (SELECT *, rank() OVER (ORDER BY \"lanxu_c2\" Desc) AS lanxu_rank FROM "
         "(SELECT DISTINCT Code, Year(d) AS lanxu_c2 FROM T) AS lanxu_d) AS lanxu_top WHERE lanxu_rank <= 2 ORDER BY lanxu_rank"},
        {"Select * From A Where ID In (Select Top 3 ID From B) Order By ID",
         "Select * From A Where ID In (Select ID From B LIMIT 3) Order By ID"},
        {"Select a From t Union Select Top 2 b From u",
         "Select a From t Union SELECT * FROM (Select b From u LIMIT 2) AS top_2"},
        {"Select Top 100 Percent * From T", "Select * From T"},
        // Delete * From
        {"Delete * From Sys_Log Where ID=3", "Delete From Sys_Log Where ID=3"},
        {"Delete T.* From T", "Delete From T"},
        // names, strings (Access's double-quoted ones too), booleans
        {"Select [Code], [Sys Log].[Name] As [Month] From [Sys Log] Where IsHide=True Or x=False",
         "Select \"Code\", \"Sys Log\".\"Name\" As \"Month\" From \"Sys Log\" Where IsHide=1 Or x=0"},
        {"Where Name=\"it's\" And Code='a\"b'", "Where Name='it''s' And Code='a\"b'"},
        // literals and names are never rewritten
        {"Select 'Top 5 [x] #2024-01-01# & True' As [a & b] From T",
         "Select 'Top 5 [x] #2024-01-01# & True' As \"a & b\" From T"},
        {"Update T Set Memo='Delete * From x' -- Top 1 & [y]\nWhere ID=1",
         "Update T Set Memo='Delete * From x' -- Top 1 & [y]\nWhere ID=1"},
        // & concatenation: binds looser than +, and a null reads as empty text
        {"Select Code & '-' & Name As CN From T", "Select (coalesce(Code, '') || '-' || coalesce(Name, '')) As CN From T"},
        {"Select a * 2 & b From T", "Select vb_cat(a * 2, b) From T"},
        // a pattern built with &: every piece stays as written, the connection's like() reads it
        {"Where Name Like '*' & Code & '*'", "Where Name Like ('*' || coalesce(Code, '') || '*')"},
        // + of texts is concatenation; of numbers it adds; where a column's type decides, VB's rule runs per row
        {"Select Rtrim(year(BDate))+'-'+Rtrim(month(BDate)) From T",
         "Select (Rtrim(year(BDate)) || '-' || Rtrim(month(BDate))) From T"},
        {"Select year(d)+1, Amount*Price-1, a+b, '1'+2 From T", "Select year(d)+1, Amount*Price-1, vb_add(a, b), vb_add('1', 2) From T"},
        {"select ID from equipment where date()>(begindate+UseYears*365) And x-1-y>0",
         "select ID from equipment where vb_date()>(vb_add(begindate, UseYears*365)) And vb_sub(vb_sub(x, 1), y)>0"},
        // Select … Into
        // (a whole-table copy keeps the source's definition; other forms take the engine's own)
        {"Select   *   into   EquipMent001   From   EquipMent Where ID>1",
         "SELECT vb_clone_table('EquipMent', 'EquipMent001'); INSERT INTO EquipMent001 Select   *   From   EquipMent Where ID>1"},
        {"Select Top 2 Code, Name Into [T 1] From A Inner Join B On A.ID=B.ID",
         "CREATE TABLE \"T 1\" AS Select Code, Name From A Inner Join B On A.ID=B.ID LIMIT 2"},
        {"Insert Into T (a, b) Select a, b From U", "Insert Into T (a, b) Select a, b From U"},
        // updates from a second table; a Set target never names its table
        {"UPDATE HT_XMB AS B INNER JOIN HT_SFJHEx AS A ON B.Name=A.XMName SET A.GCJZMJ = B.GCJZMJ, A.GCJRMJ = B.GCJRMJ",
         "UPDATE HT_SFJHEx AS A SET GCJZMJ = B.GCJZMJ, GCJRMJ = B.GCJRMJ FROM HT_XMB AS B WHERE B.Name=A.XMName"},
        {"update A a, B b set a.x = b.x where a.k=b.k and a.z>0",
         "UPDATE A AS a SET x = b.x FROM B AS b WHERE a.k=b.k and a.z>0"},
        {"Update T Set T.x=1, y=2 Where ID=3", "Update T Set x=1, y=2 Where ID=3"},
        {"UPDATE (A INNER JOIN B ON A.k=B.k) INNER JOIN C ON C.j=B.j SET A.x = C.x",
         "UPDATE A AS A SET x = C.x FROM B AS B, C AS C WHERE (A.k=B.k) AND (C.j=B.j)"},
        // the clock and date functions, both interval styles
        {"Select now(), date(), time() From T", "Select now(), vb_date(), vb_time() From T"},
        {"Update EquipMent Set WXDateN=DateAdd('m',WXPeriod,BeginDate) Where EditDate is null",
         "Update EquipMent Set WXDateN=DateAdd('m',WXPeriod,BeginDate) Where EditDate is null"},
        {"Select DATEDIFF(\"yyyy\",RZDate,date()), DateAdd(Month, 1, d), DateAdd(Unit, 1, d) From T",
         "Select DATEDIFF('yyyy',RZDate,vb_date()), DateAdd('m', 1, d), DateAdd(Unit, 1, d) From T"},
        // like: Access's wildcards are read by the connection, so the pattern passes as written
        {"Where Name Like '*abc?' And Code Like '%[所有人]%' And x Like 'a#c'",
         "Where Name Like '*abc?' And Code Like '%[所有人]%' And x Like 'a#c'"},
        // a day-first date where the first number cannot be a month; no such day: refused whole, not divided
        {"Where d=#31/01/2024# Or d=#2024年1月5日#", "Where d='2024-01-31 00:00:00' Or d='2024-01-05 00:00:00'"},
        {"Where d=#31/31/2024#", "Where d=#31/31/2024#"},
        // Top n keeps the rows that tie with the n-th: a count of the ranked rows, or a ranked derived table
        // in a sub-query (which may name the outer query's columns)
        {"Select Top 2 Code, Amount As A From T Where x=? Order By A Desc, 1",
         "Select Code, Amount As A From T Where x=?1 Order By A Desc, 1 LIMIT (SELECT count(*) FROM (SELECT rank() "
         "OVER (ORDER BY Amount Desc, Code) AS lanxu_rank FROM T Where x=?1) WHERE lanxu_rank <= 2)"},
        {"Select * From A Where ID In (Select Top 1 B.ID From B Where B.K=A.K Order By B.D)",
         "Select * From A Where ID In (SELECT \"ID\" FROM (SELECT B.ID, rank() OVER (ORDER BY B.D) AS lanxu_rank FROM B "
         "Where B.K=A.K) AS lanxu_top WHERE lanxu_rank <= 1 ORDER BY lanxu_rank)"},
        // functions
        {"Select IIf(Amount>0, 'in', 'out'), Nz(Price, 0), Nz(Name), IsNull(Memo) From T",
         "Select (CASE WHEN Amount>0 THEN 'in' ELSE 'out' END), coalesce(Price, 0), coalesce(Name, ''), (Memo IS NULL) From T"},
        {"Select Left(Code,2), Right(Code,2), Format(d,'yyyy-mm'), InStr(Name,'a'), UCase(a), LCase(b), Len(c), Round(x,2) From T",
         "Select vb_left(Code,2), vb_right(Code,2), vb_format(d,'yyyy-mm'), vb_instr(Name,'a'), upper(a), lower(b), length(c), vb_round(x,2) From T"},
        {"Select Val(Code), Mid(Name,2,3), Year(d), Month(d), Trim(x) From T",
         "Select Val(Code), Mid(Name,2,3), Year(d), Month(d), Trim(x) From T"},
        // Access divides exactly; Mod
        {"Select 100* Sum(Amount) / Sum(Q) As P, a Mod 3 From T", "Select 100* Sum(Amount) * 1.0 / Sum(Q) As P, a % 3 From T"},
        // table definitions: text columns compare without case; the server's filegroup clause goes
        {"CREATE TABLE [Pub_ParmSet] ( [ID] [int] NULL  DEFAULT (0), [Code] [nvarchar] (50) NULL , [Value] [decimal](18, 8) NULL )ON [PRIMARY]",
         "CREATE TABLE \"Pub_ParmSet\" (\"ID\" int NULL  DEFAULT (0), \"Code\" nvarchar(50) COLLATE NOCASE NULL, \"Value\" decimal(18, 8) NULL)"},
        {"alter table T add F datetime DEFAULT (date())", "alter table T add F datetime"},
        {"alter table T add N int Default(0)", "alter table T add N int Default(0)"},
        {"create table T (F datetime DEFAULT (date()))", "create table T (F datetime DEFAULT (vb_date()))"},
        {"alter table Sys_Users add Memo text(50)", "alter table Sys_Users add Memo text(50) COLLATE NOCASE"},
    });
}

// Bracketed names come out quoted and in lower case, since PostgreSQL folds unquoted names to
// lower case and "Code" would not match a column made as Code. A bit column becomes smallint, so
// True has to become 1: PostgreSQL does not compare a smallint with a boolean. Like turns into
// ilike, but a pattern with a bracket class needs a regular expression. There % becomes .*, _
// becomes a dot, and ^ and $ are added because like matches the whole text: 'A[0-9]%' gives
// '^A[0-9].*$'.
TEST(SqlDialect, SqlServerToPgPairs) {
    // PostgreSQL takes the target of an Update outside From, so the target leaves the joined list
    // and the On conditions go to Where, each in parentheses so that an Or inside one stays
    // grouped. A Left Join is passed on unchanged, because its condition placed in Where would
    // drop the rows without a match. A + turns into || only when the text shows a string operand:
    // '1' + '2' does, a + b does not. The arguments of charindex change places: charindex('a',
    // Name, 3) becomes vb_instr(3, Name, 'a').
    ExpectPairs(TranslateSqlServerToPg, {
        // quoted date texts pass; #date# literals that slip through become timestamps
        {"Select * From T Where BillDate<='2024-01-31'", "Select * From T Where BillDate<='2024-01-31'"},
        {"Where d<=#1/31/2024#", "Where d<=timestamp '2024-01-31 00:00:00'"},
        // Top, also in a sub-query
        {"Select Top 1 FlowCurNo,AuthResult From OA_Auth Where ID In (Select top 5 ID From X Order By ID) Order By FlowCurNo Desc",
         "Select FlowCurNo,AuthResult From OA_Auth Where ID In (Select ID From X Order By ID LIMIT 5) Order By FlowCurNo Desc LIMIT 1"},
        {"Select Top (10) * From T", "Select * From T LIMIT 10"},
        // names fold as the server folds unquoted ones
        {"Select [Code], \"Name\" From [Sys_Log] Where ID=?", "Select \"code\", \"name\" From \"sys_log\" Where ID=$1"},
        {"Select N'中文' From T", "Select '中文' From T"},
        // getdate, isnull, intervals as keywords
        {"Update Rs_Employee Set Age =DATEDIFF(yyyy,birthday,getdate())",
         "Update Rs_Employee Set Age =DATEDIFF('yyyy',birthday,getdate())"},
        {"Select datediff(d, getdate(), DateN), DATEDIFF(day,a,b), datediff(dw,a,b), DateAdd(Month,WXPeriod,BeginDate) From T",
         "Select datediff('d', getdate(), DateN), DATEDIFF('d',a,b), datediff('d',a,b), DateAdd('m',WXPeriod,BeginDate) From T"},
        {"Select isnull(Name,'') + '-' + Code, now() From T", "Select (coalesce(Name, '') || '-' || Code), getdate() From T"},
        // + of texts
        {"Select Rtrim(year(getdate())+1)+'-'+Rtrim(month(D)) From T",
         "Select (Rtrim(year(getdate())+1) || '-' || Rtrim(month(D))) From T"},
        {"Select a + b, a + 1, '1' + '2', x - 'a' From T", "Select a + b, a + 1, ('1' || '2'), x - 'a' From T"},
        {"UPDATE A  Set A.GCJZMJ=B.GCJZMJ,A.GCJRMJ=B.GCJRMJ From Anly_T001 As A,HT_XMB As B Where A.XMName=B.Name",
         "UPDATE Anly_T001 AS A SET GCJZMJ=B.GCJZMJ, GCJRMJ=B.GCJRMJ FROM HT_XMB AS B WHERE A.XMName=B.Name"},
        // joined updates and deletes: the other tables move to From / Using, the join conditions to Where
        {"Update T Set x = U.x From T Inner Join U On U.id = T.id Where U.k > 0",
         "UPDATE T AS T SET x = U.x FROM U AS U WHERE (U.id = T.id) AND (U.k > 0)"},
        {"Update a Set a.x = 1 From T a Join U b On b.id = a.id Inner Join V On V.id = b.v",
         "UPDATE T AS a SET x = 1 FROM U AS b, V AS V WHERE (b.id = a.id) AND (V.id = b.v)"},
        {"Update T Set x = U.x From U Where U.id = T.id", "UPDATE T AS T SET x = U.x FROM U AS U WHERE U.id = T.id"},
        {"Delete T From T Inner Join U On U.id = T.id Where U.k = 1",
         "DELETE FROM T AS T USING U AS U WHERE (U.id = T.id) AND (U.k = 1)"},
        {"Delete From a From T a Inner Join U b On b.id = a.id", "DELETE FROM T AS a USING U AS b WHERE b.id = a.id"},
        {"Delete From T Where ID In (Select ID From U)", "Delete From T Where ID In (Select ID From U)"},
        {"Update T Set x = 1 From T Left Join U On U.id = T.id", "Update T Set x = 1 From T Left Join U On U.id = T.id"},
        // table hints, and Top … With Ties
        {"Select a From T With (NoLock) Inner Join U with (nolock, readpast) On U.id=T.id",
         "Select a From T Inner Join U On U.id=T.id"},
        {"Select Top 2 With Ties a From T Order By a", "Select a From T Order By a FETCH FIRST 2 ROWS WITH TIES"},
        // SQL Server's bracket classes in like
        {"Where Code Like 'A[0-9]%' And Name Not Like '%[^a-c]_'",
         "Where Code ~* '^A[0-9].*$' And Name !~* '^.*[^a-c].$'"},
        // like compares without case
        {"Where Name like '%ab%' And Code Not Like 'x%'", "Where Name ilike '%ab%' And Code Not ILIKE 'x%'"},
        // convert and cast
        {"Select convert(varchar(10), getdate(), 120), convert(int, Code), cast(x as datetime), cast(y as nvarchar(20)) From T",
         "Select CAST(convert_text(getdate(), 120) AS varchar(10)), CAST(Code AS integer), cast(x as timestamp), cast(y as varchar(20)) From T"},
        {"Select charindex('a', Name), charindex('a', Name, 3) From T",
         "Select vb_instr(Name, 'a'), vb_instr(3, Name, 'a') From T"},
        // Select … Into, Delete, True
        {"Select   *   into   EquipMent001   From   EquipMent", "CREATE TABLE EquipMent001 AS Select   *   From   EquipMent"},
        {"Delete * From T Where Flag=True", "Delete From T Where Flag=1"},
        // table definitions
        {"CREATE TABLE [Pub_ParmSet] ( [ParentID] [int] NULL  DEFAULT (0), [Code] [nvarchar] (50) NULL , [Value] [decimal](18, 8) NULL, [D] datetime, [B] bit, [ID] int IDENTITY(1,1) )ON [PRIMARY]",
         "CREATE TABLE \"pub_parmset\" (\"parentid\" integer NULL  DEFAULT (0), \"code\" citext NULL, \"value\" numeric(18, 8) NULL, \"d\" timestamp, \"b\" smallint, \"id\" integer GENERATED BY DEFAULT AS IDENTITY)"},
        {"alter table T add F datetime DEFAULT (getdate())", "alter table T add F timestamp DEFAULT (getdate())"},
        {"alter table Pub_TypeList add IsTree int default 0 ", "alter table Pub_TypeList add IsTree integer default 0 "},
    });
}

// Each input must come back unchanged, so a translator has to cope with reaching the end of the
// text while a quote, a bracket or a parenthesis is still open.
TEST(SqlDialect, MalformedTextPassesThrough) {
    // Unbalanced or unterminated text is not mended: the engine reports it.
    EXPECT_EQ(TranslateAccessToSqlite("Select 'abc From T"), "Select 'abc From T");
    // Here the parenthesis is opened and never closed, so a search for its partner runs to the end
    // of the text without a result.
    EXPECT_EQ(TranslateAccessToSqlite("Select (a From T"), "Select (a From T");
    // Two faults in one text: a closing parenthesis with no opening one, and a name whose bracket
    // never ends. The bracket must stay as it is, neither turned into a double quote nor folded to
    // lower case as a complete [T] would be.
    EXPECT_EQ(TranslateSqlServerToPg("Select a) From [T"), "Select a) From [T");
    EXPECT_EQ(TranslateAccessToSqlite(""), "");
}

// ---- the translated text runs on the engines ----

#include "SqlEngines.h"

namespace {

// Statements as the program composes them, in its two dialects, run in order on one small schema;
// a query step gives the value expected of its first column.
struct Step {
    // Run on SQLite after TranslateAccessToSqlite. It must have the same effect as the other text
    // of the step, because both are held to one expected value.
    const char* access;
    // Run on PostgreSQL after TranslateSqlServerToPg. Where the dialects differ in meaning, this
    // text spells the difference out: Access's Top 1 keeps tied rows, so the matching step says
    // Top 1 With Ties here.
    const char* sqlServer;
    // Compared as text, so both engines must print a value alike, for example "0.6" for
    // (100-40)/100. A query that yields a database null is expected as "<null>", which is not the
    // same as nullptr here.
    const char* expected; // nullptr: a statement that must succeed
};

// The list is built on the first call and kept for the rest of the program, so the returned
// reference stays valid and both engine tests read the same steps. Later steps rely on rows left
// by earlier ones. Rows 7 and 8, for instance, serve the date and wildcard queries and are deleted
// before Sum(UseYears), which is right only for rows 1 and 2: 2024-1990 is 34, 2024-1985 is 39,
// together 73. A new step that leaves rows behind can change counts further down.
const std::vector<Step>& Steps() {
    // Several values sit on an edge on purpose of the comparison. 2024-01-31 plus one month is cut
    // to 2024-02-29, and 2024-02-10 plus three months is exactly the 2024-05-10 that <= must
    // include. From 2024-03-01 the anniversaries are 19 days away (March 20) and 60 days away
    // (April 30), so <=60 counts both. Only row 2 is past its useful life: 2010-06-01 plus 5*365
    // days falls in 2015, while row 1 runs ten years from 2024.
    static const std::vector<Step> steps{
        {"CREATE TABLE [Equip_Group] ( [ID] [int] NULL, [Code] [nvarchar] (50) NULL )ON [PRIMARY]",
         "CREATE TABLE [Equip_Group] ( [ID] [int] NULL, [Code] [nvarchar] (50) NULL )ON [PRIMARY]", nullptr},
        {"Create Table EquipMent (ID int, GroupID int, Code varchar(50), Name varchar(50), BeginDate datetime, "
         "EditDate datetime, WXPeriod int, WXDateN datetime, UseYears int, UseState varchar(20), "
         "InMoney decimal(18,2), OutMoney decimal(18,2), BirthDay datetime, IsHide bit)",
         "Create Table EquipMent (ID int, GroupID int, Code varchar(50), Name varchar(50), BeginDate datetime, "
         "EditDate datetime, WXPeriod int, WXDateN datetime, UseYears int, UseState varchar(20), "
         "InMoney decimal(18,2), OutMoney decimal(18,2), BirthDay datetime, IsHide bit)", nullptr},
        {"Insert Into Equip_Group (ID, Code) Values (1, \"G1\")", "Insert Into Equip_Group (ID, Code) Values (1, N'G1')", nullptr},
        {"Insert Into EquipMent Values (1, 1, 'A1', 'Pump', #2024-01-31#, Null, 1, Null, 10, '在用', 100, 40, #3/20/1990#, False)",
         "Insert Into EquipMent Values (1, 1, 'A1', 'Pump', '2024-01-31', NULL, 1, NULL, 10, '在用', 100, 40, '1990-03-20', 0)", nullptr},
        {"Insert Into EquipMent Values (2, 1, 'A2', 'Fan', #2010-06-01#, #2024-02-10#, 3, Null, 5, '在用', 0, 0, #4/30/1985#, True)",
         "Insert Into EquipMent Values (2, 1, 'A2', 'Fan', '2010-06-01', '2024-02-10', 3, NULL, 5, '在用', 0, 0, '1985-04-30', 1)", nullptr},
        // the next service date, a month-end start included
        {"Update EquipMent Set WXDateN=DateAdd('m',WXPeriod,BeginDate) Where EditDate is null",
         "Update EquipMent Set WXDateN=DateAdd(Month,WXPeriod,BeginDate) Where EditDate is null", nullptr},
        {"Update EquipMent Set WXDateN=DateAdd('m',WXPeriod,EditDate) Where EditDate is not  null",
         "Update EquipMent Set WXDateN=DateAdd(Month,WXPeriod,EditDate) Where EditDate is not  null", nullptr},
        {"Select Format(WXDateN, 'yyyy-mm-dd') From EquipMent Where ID=1",
         "Select convert(varchar(10), WXDateN, 120) From EquipMent Where ID=1", "2024-02-29"},
        {"select count(*) from equipment Where WXDateN<=#2024-05-10#",
         "select count(*) from equipment Where WXDateN<='2024-05-10'", "2"},
        // Top, also in a sub-query
        {"Select Top 1 * From EquipMent Where ID>0 Order By BeginDate Desc",
         "Select Top 1 * From EquipMent Where ID>0 Order By BeginDate Desc", "1"},
        {"Select Count(*) From EquipMent Where ID In (Select Top 1 ID From EquipMent Order By ID Desc)",
         "Select Count(*) From EquipMent Where ID In (Select Top 1 ID From EquipMent Order By ID Desc)", "1"},
        // names, concatenation, case-insensitive text and like
        {"Select [Code] & '-' & [Name] From [EquipMent] Where [ID]=1",
         "Select [Code] + '-' + [Name] From [EquipMent] Where [ID]=1", "A1-Pump"},
        {"Select Code From EquipMent Where Name Like '*UMP*'", "Select Code From EquipMent Where Name like '%UMP%'", "A1"},
        {"Select Code From EquipMent Where Name='PUMP'", "Select Code From EquipMent Where Name='PUMP'", "A1"},
        {"Select Count(*) From EquipMent Where IsHide=True", "Select Count(*) From EquipMent Where IsHide=1", "1"},
        // Access's wildcards: # one digit, a bracket class, a pattern joined with &
        {"Select Count(*) From EquipMent Where Code Like 'a#'", "Select Count(*) From EquipMent Where Code like 'a[0-9]'", "2"},
        {"Select Count(*) From EquipMent Where Name Like '[!f]*'", "Select Count(*) From EquipMent Where Name like '[^f]%'", "1"},
        {"Select Code From EquipMent Where Name Like '*' & 'um' & '*'",
         "Select Code From EquipMent Where Name like '%' + 'um' + '%'", "A1"},
        // dates written in short forms are stored as dates and compared as dates
        {"Insert Into EquipMent (ID, Code, Name, BeginDate) Values (7, 'S7', 'x*y', '2024-1-5')",
         "Insert Into EquipMent (ID, Code, Name, BeginDate) Values (7, 'S7', 'x*y', '2024-1-5')", nullptr},
        {"Insert Into EquipMent (ID, Code, Name, BeginDate) Values (8, 'S8', 'x[y]z', #31/01/2024#)",
         "Insert Into EquipMent (ID, Code, Name, BeginDate) Values (8, 'S8', 'x[y]z', '2024-01-31')", nullptr},
        {"Select Count(*) From EquipMent Where BeginDate>=#2024-01-05# And BeginDate<=#2024-01-31#",
         "Select Count(*) From EquipMent Where BeginDate>='2024-01-05' And BeginDate<='2024-01-31'", "3"},
        {"Update EquipMent Set EditDate='2024/2/9 8:05' Where ID=7", "Update EquipMent Set EditDate='2024/2/9 8:05' Where ID=7",
         nullptr},
        {"Select Code From EquipMent Where EditDate>#2024-02-09 08:00# And EditDate<#2024-02-10#",
         "Select Code From EquipMent Where EditDate>'2024-02-09 08:00' And EditDate<'2024-02-10'", "S7"},
        {"Select Code From EquipMent Where Name Like '*[*]*'", "Select Code From EquipMent Where Name like '%[*]%'", "S7"},
        // Top n with ties in the order (the two rows of group 1)
        {"Select Count(*) From EquipMent Where ID In (Select Top 1 ID From EquipMent Where GroupID>0 Order By GroupID)",
         "Select Count(*) From EquipMent Where ID In (Select Top 1 With Ties ID From EquipMent Where GroupID>0 Order By GroupID)",
         "2"},
        {"Select Count(*) From (Select Distinct Top 1 GroupID, Name From EquipMent Where GroupID>0 Order By GroupID) As X",
         "Select Count(*) From (Select Distinct Top 1 With Ties GroupID, Name From EquipMent Where GroupID>0 Order By GroupID) As X",
         "2"},
        {"Delete From EquipMent Where ID>6", "Delete From EquipMent Where ID>6", nullptr},
        // an update from a second table
        {"alter table Equip_Group add Memo varchar(20)", "alter table Equip_Group add Memo varchar(20)", nullptr},
        {"UPDATE EquipMent AS M INNER JOIN Equip_Group AS G ON G.ID=M.GroupID SET G.Memo = M.Name Where M.ID=2",
         "UPDATE G Set G.Memo=M.Name From EquipMent As M, Equip_Group As G Where G.ID=M.GroupID And M.ID=2", nullptr},
        {"Select Memo From Equip_Group", "Select Memo From Equip_Group", "Fan"},
        {"UPDATE EquipMent AS M INNER JOIN Equip_Group AS G ON G.ID=M.GroupID SET G.Memo = M.Code Where M.ID=1",
         "Update Equip_Group Set Memo = M.Code From Equip_Group Inner Join EquipMent M With (NoLock) On M.GroupID = Equip_Group.ID "
         "Where M.ID = 1",
         nullptr},
        {"Select Memo From Equip_Group", "Select Memo From Equip_Group With (NoLock)", "A1"},
        // a computed share: exact division
        {"Select * , InMoney-OutMoney As YKMoney,(InMoney-OutMoney)/InMoney As PerYK From  EquipMent Where InMoney>0",
         "Select * , InMoney-OutMoney As YKMoney,(InMoney-OutMoney)/InMoney As PerYK From  EquipMent Where InMoney>0", "1"},
        {"Select (InMoney-OutMoney)/InMoney From EquipMent Where ID=1",
         "Select (InMoney-OutMoney)/InMoney From EquipMent Where ID=1", "0.6"},
        // end of useful life: a date plus days
        {"select Count(*) from equipment where date()>(begindate+UseYears*365)  And UseState<>'已报废'",
         "select Count(*) from equipment where getdate()>(begindate+UseYears*365)  And UseState<>'已报废'", "1"},
        // anniversaries within 60 days of the fixed today (2024-03-01)
        {"Select Count(*) From EquipMent Where ( datediff('d',date(),Rtrim(year(date()))+'-'+Rtrim(month(BirthDay))+'-'+Rtrim(day(BirthDay)))<=60 "
         "and datediff('d',date(),Rtrim(year(date()))+'-'+Rtrim(month(BirthDay))+'-'+Rtrim(day(BirthDay)))>=0 )",
         "Select Count(*) From EquipMent Where ( datediff(d,getdate(),Rtrim(year(getdate()))+'-'+Rtrim(month(BirthDay))+'-'+Rtrim(day(BirthDay)))<=60 "
         "and datediff(d,getdate(),Rtrim(year(getdate()))+'-'+Rtrim(month(BirthDay))+'-'+Rtrim(day(BirthDay)))>=0 )", "2"},
        {"Update EquipMent Set UseYears =DATEDIFF('yyyy',BirthDay,date())", "Update EquipMent Set UseYears =DATEDIFF(yyyy,BirthDay,getdate())", nullptr},
        {"Select Sum(UseYears) From EquipMent", "Select Sum(UseYears) From EquipMent", "73"},
        // a work copy, schema changes, a view
        {"Select   *   into   EquipMent001   From   EquipMent", "Select   *   into   EquipMent001   From   EquipMent", nullptr},
        {"Delete * From EquipMent001 Where ID=1", "Delete From EquipMent001 Where ID=1", nullptr},
        {"Select Count(*) From EquipMent001", "Select Count(*) From EquipMent001", "1"},
        {"Delete From EquipMent001 Where GroupID In (Select ID From Equip_Group Where Code='g1')",
         "Delete E From EquipMent001 E Inner Join Equip_Group G On G.ID = E.GroupID Where G.Code = 'g1'", nullptr},
        {"Select Count(*) From EquipMent001", "Select Count(*) From EquipMent001", "0"},
        {"Insert Into EquipMent001 Select * From EquipMent Where ID=2", "Insert Into EquipMent001 Select * From EquipMent Where ID=2",
         nullptr},
        {"Select Count(*) From EquipMent001 Where Name='FAN'", "Select Count(*) From EquipMent001 Where Name='FAN'", "1"},
        {"alter table EquipMent add Memo2 text(50)", "alter table EquipMent add Memo2 varchar(50)", nullptr},
        {"alter table EquipMent add CheckDate datetime DEFAULT (date())", "alter table EquipMent add CheckDate datetime DEFAULT (getdate())", nullptr},
        {"alter table EquipMent add IsGroup int Default(0)", "alter table EquipMent add IsGroup int Default(0)", nullptr},
        {"Insert Into EquipMent (ID, Memo2) Values (3, 'abc')", "Insert Into EquipMent (ID, Memo2) Values (3, 'abc')", nullptr},
        {"Select Memo2 & '/' & IsGroup From EquipMent Where Memo2='ABC'",
         "Select Memo2 + '/' + convert(varchar(5), IsGroup) From EquipMent Where Memo2='ABC'", "abc/0"},
        // & of two nulls is null; of a null and a text, the text
        {"Select Memo2 & EditDate From EquipMent Where ID=1",
         "Select Memo2 + convert(varchar(20), EditDate, 120) From EquipMent Where ID=1", "<null>"},
        {"Select Memo2 & Name From EquipMent Where ID=1", "Select isnull(Memo2, '') + '' + Name From EquipMent Where ID=1", "Pump"},
        // a text fallback makes the + a concatenation on the server too
        {"Select Nz(Memo2, '') & Name From EquipMent Where ID=1", "Select isnull(Memo2, '') + Name From EquipMent Where ID=1", "Pump"},
        {" Create View v_Equip As SELECT G.Code As GroupCode, M.*  FROM Equip_Group AS G RIGHT JOIN EquipMent AS M ON G.ID = M.GroupID",
         " Create View v_Equip As SELECT G.Code As GroupCode, M.*  FROM Equip_Group AS G RIGHT JOIN EquipMent AS M ON G.ID = M.GroupID", nullptr},
        {"Select Count(*) From v_Equip Where GroupCode='g1'", "Select Count(*) From v_Equip Where GroupCode='g1'", "2"},
    };
    return steps;
}

// Db can be any type with Exec, Value and an error text; no common base class is needed. The flag
// access picks the source text and must agree with translate, since nothing here checks that the
// two belong together.
template <class Db>
void RunSteps(Db& db, QString (*translate)(const QString&), bool access) {
    // All steps use the same db in list order. A failed step does not end the loop, so a failed
    // Create or Insert drags later steps down with it; the first failure reported is the one to
    // look at.
    for (const Step& s : Steps()) {
        // Decoding as UTF-8 matters for the stored data too: '在用' is inserted by one step, and a
        // later one compares the same column with '已报废'.
        const QString sql = translate(QString::fromUtf8(access ? s.access : s.sqlServer));
        // The null test must come first, because comparing a string with a null char pointer is
        // undefined. A translation can hold two statements parted by a semicolon, as in the pair
        // for Select … Into on SQLite, so Exec has to run the whole text: with the first alone the
        // copy would have no rows. The message reads db.error only when the check fails, which is
        // after the statement has run.
        if (!s.expected) EXPECT_TRUE(db.Exec(sql)) << sql.toStdString() << "\n" << db.error.toStdString();
        else EXPECT_EQ(db.Value(sql).toStdString(), s.expected) << sql.toStdString() << "\n" << db.error.toStdString();
    }
}

} // namespace

// Runs the Access texts. The expected values are the same as on PostgreSQL, so a step that fails
// in only one of the two tests points to that translator or to that engine's functions.
TEST(SqlDialect, TranslatedStatementsRunOnSqlite) {
    // Being a named object declared before db, it outlives the database and covers all the steps.
    // Without a fixed date the results would drift: Sum(UseYears) is 73 for 2024 and would grow by
    // 2 each year, one for each row.
    ScopedEnv now("LANXU_NOW", "2024-03-01 09:00:00");
    // Must start without the tables of the list, as the first steps create them with no test for
    // existing ones.
    SqliteDb db;
    RunSteps(db, TranslateAccessToSqlite, true);
}

// Runs the SQL Server texts. It needs a reachable server, so more has to be in place before the
// first step than in the SQLite test.
TEST(SqlDialect, TranslatedStatementsRunOnPostgres) {
    REQUIRE_PG();
    ScopedEnv now("LANXU_NOW", "2024-03-01 09:00:00");
    PgDb db;
    // ASSERT ends the test here with the connection's own error; otherwise each step would fail in
    // turn for the same cause.
    ASSERT_TRUE(db.Ready()) << db.error.toStdString();
    // Must succeed before the steps and on the same connection object. The translated texts still
    // call getdate(), which PostgreSQL does not have built in, and the date results hold only for
    // the fixed day.
    ASSERT_TRUE(db.Exec(PgClockStatement()));
    RunSteps(db, TranslateSqlServerToPg, false);
}
