#include <gtest/gtest.h>

#include "platform/db/SqlDialect.h"

namespace {

struct Pair {
    const char* in;
    const char* out;
};

void ExpectPairs(QString (*translate)(const QString&), const std::vector<Pair>& pairs) {
    for (const Pair& p : pairs)
        EXPECT_EQ(translate(QString::fromUtf8(p.in)).toStdString(), std::string(p.out)) << "from: " << p.in;
}

} // namespace

TEST(SqlDialect, AccessToSqlitePairs) {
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
         "Select * From Equip_WX Where ObjID=5 order by WXDate desc LIMIT 1"},
        {"Select Distinct Top 5 Code From T", "Select Distinct Code From T LIMIT 5"},
        {"Select * From A Where ID In (Select Top 3 ID From B Order By ID Desc) Order By ID",
         "Select * From A Where ID In (Select ID From B Order By ID Desc LIMIT 3) Order By ID"},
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
        {"Select a + 1 & b From T", "Select (coalesce(a + 1, '') || coalesce(b, '')) From T"},
        // + of texts is concatenation; of numbers or unknowns it adds
        {"Select Rtrim(year(BDate))+'-'+Rtrim(month(BDate)) From T",
         "Select (Rtrim(year(BDate)) || '-' || Rtrim(month(BDate))) From T"},
        {"Select year(d)+1, a+b, '1'+2 From T", "Select year(d)+1, a+b, '1'+2 From T"},
        // Select … Into
        {"Select   *   into   EquipMent001   From   EquipMent", "CREATE TABLE EquipMent001 AS Select   *   From   EquipMent"},
        {"Insert Into T (a, b) Select a, b From U", "Insert Into T (a, b) Select a, b From U"},
        // the clock and date functions, both interval styles
        {"Select now(), date(), time() From T", "Select now(), vb_date(), vb_time() From T"},
        {"Update EquipMent Set WXDateN=DateAdd('m',WXPeriod,BeginDate) Where EditDate is null",
         "Update EquipMent Set WXDateN=DateAdd('m',WXPeriod,BeginDate) Where EditDate is null"},
        {"Select DATEDIFF(\"yyyy\",RZDate,date()), DateAdd(Month, 1, d) From T",
         "Select DATEDIFF('yyyy',RZDate,vb_date()), DateAdd('m', 1, d) From T"},
        // like and its wildcards
        {"Where Name Like '*abc?' And Code Like '%[所有人]%'", "Where Name Like '%abc_' And Code Like '%[所有人]%'"},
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
        {"alter table T add F datetime DEFAULT (date())", "alter table T add F datetime DEFAULT (vb_date())"},
        {"alter table Sys_Users add Memo text(50)", "alter table Sys_Users add Memo text(50) COLLATE NOCASE"},
    });
}

TEST(SqlDialect, SqlServerToPgPairs) {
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

TEST(SqlDialect, MalformedTextPassesThrough) {
    // Unbalanced or unterminated text is not mended: the engine reports it.
    EXPECT_EQ(TranslateAccessToSqlite("Select 'abc From T"), "Select 'abc From T");
    EXPECT_EQ(TranslateAccessToSqlite("Select (a From T"), "Select (a From T");
    EXPECT_EQ(TranslateSqlServerToPg("Select a) From [T"), "Select a) From [T");
    EXPECT_EQ(TranslateAccessToSqlite(""), "");
}
