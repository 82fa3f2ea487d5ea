/*
 * Runs the start-up settings, row copying, layout merge, account set and product parameter code
 * against ini and database files made afresh in a temporary home. The helpers write a file, open
 * or create a database and read a column back as text, so results are checked through plain SQL.
 * The code under test works through globals such as RunInfo, DftCfgFile, SoftID and gDbSys, so a
 * test sets those it depends on before the call. Tests that fill gDbSys also reset it at the end.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>

#include "app/AppGlobals.h"
#include "app/mdlSoftPram.h"
#include "app/SystemSetup.h"
#include "platform/db/clsDbAdo.h"
#include "settings/clsIniFile.h"
#include "support/TestEnv.h"
#include "util/mdlFile.h"
#include "util/mdlString.h"

namespace {

// Truncating lets a test write the same path twice and get only the second text. A failed
// ASSERT_TRUE leaves this helper alone; the calling test still goes on.
void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// An existing file is opened and a missing one created, so the same call builds a database and
// later reopens it for checking. A failing statement is reported with its error text, and the ones
// after it still run.
std::shared_ptr<clsDbAdo> sqliteFile(const QString& path, const QStringList& statements = {}) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto db = std::make_shared<clsDbAdo>();
    db->DBSource = path;
    const bool opened = QFileInfo::exists(path) ? db->OpenDB() : db->CreateDB();
    EXPECT_TRUE(opened) << db->ErrText().toStdString();
    for (const QString& sql : statements) EXPECT_TRUE(db->ExecSQL(sql)) << sql.toStdString() << " " << db->ErrText().toStdString();
    return db;
}

// Takes the first field of each row. A database null shows as <null>, which keeps it apart from
// empty text, and a query that yields no recordset gives an empty list.
QStringList column(clsDbAdo& db, const QString& sql) {
    QStringList values;
    const RecordsetPtr rs = db.OpenRs(sql);
    for (; rs && !rs->Eof(); rs->MoveNext()) values << (rs->Fields(0).isNull() ? QStringLiteral("<null>") : rs->Fields(0).toString());
    return values;
}

// A log that can't be opened reads as empty text, so a check for an entry fails normally.
QString errLog() {
    QFile f(ErrLogPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST(SysInfoIni, KeysReadWithTheirDefaultsAndRounding) {
    TempHome home;
    writeFile(home.File(QStringLiteral("SysInfo.ini")),
              "[SysInfo]\nRunInfo=\nShowDebug=abc\nFirstRun=2.5\nHTProjName=3.5\nAnitCodeMode=2x\nLanMul=1.5\n"
              "ExternExe2=/usr/bin/gnome-calculator|计算器\nEmail=a@b.c\n");
    // ReadSysInfoKeys takes no path, so IniFile() has to be pointed at the temporary file first.
    IniFile().SpecifyIni(home.File(QStringLiteral("SysInfo.ini")), true);
    ReadSysInfoKeys();
    EXPECT_EQ(RunInfo, 1); // empty value gives the default
    // Text without a number reads as 0, while 2x further down keeps its leading 2.
    EXPECT_EQ(ShowDebug, 0);
    EXPECT_EQ(FirstRun, 2); // halves go to the even number
    EXPECT_EQ(HTProjName, 4);
    EXPECT_EQ(AnitCodeMode, 2);
    EXPECT_DOUBLE_EQ(LanMul, 1.5);
    EXPECT_EQ(ExternExe[2], QStringLiteral("/usr/bin/gnome-calculator|计算器"));
    EXPECT_EQ(ExternExe[1], QString());
    // The file holds the bare address; the mailto: prefix is put on while reading.
    EXPECT_EQ(Email, QStringLiteral("mailto:a@b.c"));
}

TEST(SysInfoIni, DataFolderFollowsRunInfo) {
    TempHome home;
    RunInfo = 1;
    EXPECT_EQ(DataFolder(), GetParentFolder(QString()) + QStringLiteral("/Data/"));
    // The slash after the home path makes the prefix match only folders really inside it, not a
    // neighbour whose name begins the same way.
    EXPECT_FALSE(DataFolder().startsWith(home.Path() + QStringLiteral("/")));
    RunInfo = 0;
    EXPECT_EQ(DataFolder(), home.Path() + QStringLiteral("/Data/"));
}

TEST(SysInfoIni, ConnectionSettings) {
    TempHome home;
    const QString ini = home.File(QStringLiteral("SysInfo.ini"));
    writeFile(ini, "[DBSet]\nDBSource=db.example:5433\nDBType=1\n");
    IniFile().SpecifyIni(ini, true);
    // The stored form is the encoded one, and LoadDBSet must turn it back. The sample holds an
    // equals sign and a semicolon, characters with a meaning of their own in ini files and
    // connection strings.
    IniFile().WriteString(QStringLiteral("DBSet"), QStringLiteral("DBPwd"), EncodePwd(QStringLiteral("s3cr=t;")));
    LoadDBSet();
    EXPECT_EQ(DBSource, QStringLiteral("db.example:5433"));
    EXPECT_EQ(DBType, 1);
    EXPECT_EQ(DBUser, QStringLiteral("postgres")) << "the engine's own administrator, not another engine's";
    EXPECT_EQ(DBPwd, QStringLiteral("s3cr=t;"));
    EXPECT_EQ(DBProj, QStringLiteral("lanxu_mgr"));
    EXPECT_NE(IniFile().ReadString(QStringLiteral("DBSet"), QStringLiteral("DBPwd")), QStringLiteral("s3cr=t;"));

    // The file is rewritten without another SpecifyIni, so LoadDBSet has to see the new content.
    // The half in 1.5 goes to the even 2.
    writeFile(ini, "[DBSet]\nDBType=1.5\nDBPwd=\n");
    LoadDBSet();
    EXPECT_EQ(DBType, 2);
    EXPECT_EQ(DBPwd, QString());

    // Unlike ShowDebug, which takes abc as 0, a database type that is no number must throw.
    writeFile(ini, "[DBSet]\nDBType=abc\n");
    EXPECT_ANY_THROW(LoadDBSet());
}

TEST(FontLists, SizeListAppendsThirtyEntriesAndSelectsSmallFive) {
    QComboBox box;
    LoadFontSizeList(&box);
    ASSERT_EQ(box.count(), 30);
    EXPECT_EQ(box.currentText(), QStringLiteral("小五"));
    EXPECT_EQ(box.itemData(0).toInt(), 168);
    EXPECT_EQ(box.itemText(14), QStringLiteral("8"));
    EXPECT_EQ(box.itemData(15).toInt(), 36);
    // The item data is four times the size shown: 36 carries 144.
    EXPECT_EQ(box.itemText(29), QStringLiteral("36"));
    EXPECT_EQ(box.itemData(29).toInt(), 144);
    // A second call appends instead of clearing, giving 30 + 30 = 60 entries, and the selection
    // rests at 11 in the first batch, not at 41 in the second.
    LoadFontSizeList(&box);
    EXPECT_EQ(box.count(), 60);
    EXPECT_EQ(box.currentIndex(), 11);
}

// The source has a column the target lacks, a row of nulls and a Day text that is no date, so each
// conversion has a case. The order of the members matters: home must exist before src and dst
// build their files in it.
class RowCopy : public ::testing::Test {
protected:
    TempHome home;
    std::shared_ptr<clsDbAdo> src = sqliteFile(home.File(QStringLiteral("src.db")),
        {QStringLiteral("Create Table T (ID int, Name varchar(20), Qty float, Flag bit, Day datetime, Extra varchar(5))"),
         QStringLiteral("Insert Into T Values (1, 'a', 1.5, 1, '2024-01-31 00:00:00', 'x')"),
         QStringLiteral("Insert Into T Values (2, Null, Null, Null, 'no date', Null)"),
         QStringLiteral("Insert Into T Values (3, 'c', 3, 0, Null, 'z')")});
    // As an integer primary key, ID is numbered by the database when an insert leaves it out.
    std::shared_ptr<clsDbAdo> dst = sqliteFile(home.File(QStringLiteral("dst.db")),
        {QStringLiteral("Create Table T (ID integer primary key, Name varchar(20), Qty float, Flag bit, Day datetime)")});
};

TEST_F(RowCopy, ByIDNumbersOnFromTheGivenID) {
    dst->ExecSQL(QStringLiteral("Insert Into T (ID, Name) Values (9, 'old')"));
    long next = 10;
    // Where 1=-1 opens the target with its columns but no rows, ready for appending. Source IDs 1,
    // 2 and 3 become 10, 11 and 12, and next comes back as 13, the first free number. The row of
    // nulls is therefore the one read as ID 11 below.
    CopyRsDataByID(src->OpenRs(QStringLiteral("Select * From T Order By ID")),
                   dst->OpenRs(QStringLiteral("Select * From T Where 1=-1")), next);
    EXPECT_EQ(next, 13);
    EXPECT_EQ(column(*dst, QStringLiteral("Select ID From T Order By ID")),
              (QStringList{"9", "10", "11", "12"}));
    // Converted by kind: null text gives empty text, a null number stays null, no date gives null.
    EXPECT_EQ(column(*dst, QStringLiteral("Select Name From T Where ID=11")), QStringList{""});
    EXPECT_EQ(column(*dst, QStringLiteral("Select Qty From T Where ID=11")), QStringList{"<null>"});
    // A null flag becomes false, so unlike Qty it can't be told from a stored 0 afterwards.
    EXPECT_EQ(column(*dst, QStringLiteral("Select Flag From T Where ID=11")), QStringList{"false"});
    EXPECT_EQ(column(*dst, QStringLiteral("Select Day From T Where ID=11")), QStringList{"<null>"});
}

TEST_F(RowCopy, SkipNameLeavesTheIDToTheDatabaseAndMissingColumnsArePassedOver) {
    dst->ExecSQL(QStringLiteral("Insert Into T (ID, Name) Values (50, 'old')"));
    // With ID skipped, the database counts on from its largest value: after 50 come 51, 52 and 53,
    // and the row of nulls lands on 52.
    CopyRsData(src->OpenRs(QStringLiteral("Select * From T Order By ID")),
               dst->OpenRs(QStringLiteral("Select * From T Where 1=-1")), QStringLiteral("ID"));
    EXPECT_EQ(column(*dst, QStringLiteral("Select ID From T Order By ID")), (QStringList{"50", "51", "52", "53"}));
    // Null text stays null here, whereas CopyRsDataByID turns it into empty text.
    EXPECT_EQ(column(*dst, QStringLiteral("Select Name From T Where ID=52")), QStringList{"<null>"});

    // An empty source adds nothing, so the count stays at the one old row plus the three copied.
    CopyRsData(src->OpenRs(QStringLiteral("Select * From T Where 1=-1")), dst->OpenRs(QStringLiteral("Select * From T")),
               QString());
    EXPECT_EQ(column(*dst, QStringLiteral("Select Count(*) From T")), QStringList{"4"});
}

// A system database with one grid layout and a configuration file holding a newer one and a voucher layout.
class MetadataMerge : public ::testing::Test {
protected:
    void SetUp() override {
        // With 0 the data folder lies inside the temporary home, where both databases are made
        // below.
        RunInfo = 0;
        DftCfgFile = QStringLiteral("wqcfg.cfg");
        // ValueF is the mark of the merge: 0 means still to be done, 1 means done. OrderField is
        // left out on purpose, to make the first merge fail.
        sys = sqliteFile(home.File(QStringLiteral("Data/wqcfg.sys")),
            {QStringLiteral("Create Table SysInfo (ID int, ValueF int)"),
             QStringLiteral("Insert Into SysInfo Values (1, 0)"),
             QStringLiteral("Create Table GridList (ID int, GridType int, Caption varchar(50))"),
             QStringLiteral("Create Table GridDisp (ID integer primary key, GridType int, Caption varchar(50))"),
             QStringLiteral("Insert Into GridList Values (1, 100, 'old')"),
             QStringLiteral("Insert Into GridDisp Values (1, 100, 'a')"),
             QStringLiteral("Insert Into GridDisp Values (2, 100, 'b')"),
             QStringLiteral("Create Table OrderList (ID int, Caption varchar(50))"),
             QStringLiteral("Create Table DBTblList (ID int, Caption varchar(50))"),
             QStringLiteral("Create Table DBTblField (ID int, ObjID int, Caption varchar(50))")});
        // The two grid layouts share GridType 100 but have the IDs 1 and 7. The newer one must
        // still replace the older, so the type decides the match, not the ID.
        auto cfg = sqliteFile(home.File(QStringLiteral("Data/wqcfg.cfg")),
            {QStringLiteral("Create Table GridList (ID int, GridType int, Caption varchar(50))"),
             QStringLiteral("Create Table GridDisp (ID int, GridType int, Caption varchar(50))"),
             QStringLiteral("Insert Into GridList Values (7, 100, 'new')"),
             QStringLiteral("Insert Into GridDisp Values (1, 100, 'x')"),
             QStringLiteral("Insert Into GridDisp Values (2, 100, 'y')"),
             QStringLiteral("Insert Into GridDisp Values (3, 100, 'z')"),
             QStringLiteral("Create Table OrderList (ID int, Caption varchar(50))"),
             QStringLiteral("Create Table OrderField (ID int, ObjID int, Caption varchar(50))"),
             QStringLiteral("Insert Into OrderList Values (7, 'voucher')"),
             QStringLiteral("Insert Into OrderField Values (1, 7, 'f1')"),
             QStringLiteral("Insert Into OrderField Values (2, 7, 'f2')")});
        cfg->CloseDB();
        gDbSys = sys;
    }
    // Otherwise the global would keep this database open after its folder is gone and hand it on
    // to the next test.
    void TearDown() override { gDbSys.reset(); }

    TempHome home;
    std::shared_ptr<clsDbAdo> sys;
};

TEST_F(MetadataMerge, AMergeThatFailsPartWayLeavesTheSystemDatabaseAndRunsAgain) {
    // The system database lacks OrderField: the voucher layout cannot be merged.
    DBSysInit();
    // The merge is all or nothing: the grid tables exist on both sides, yet their rows must stay
    // old because the voucher part failed. ValueF stays 0, which lets the next call try again.
    EXPECT_EQ(column(*sys, QStringLiteral("Select Caption From GridDisp Where GridType=100 Order By ID")),
              (QStringList{"a", "b"}));
    EXPECT_EQ(column(*sys, QStringLiteral("Select Caption From GridList")), QStringList{"old"});
    EXPECT_EQ(column(*sys, QStringLiteral("Select ValueF From SysInfo")), QStringList{"0"});
    EXPECT_TRUE(errLog().contains(QStringLiteral("DBSysInit")));

    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Create Table OrderField (ID int, ObjID int, Caption varchar(50))")));
    // This field belongs to another voucher layout but still sets the numbering: with 40 as the
    // largest ID, the file's fields 1 and 2 become 41 and 42.
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Insert Into OrderField Values (40, 1, 'other')")));
    DBSysInit();
    EXPECT_EQ(column(*sys, QStringLiteral("Select Caption From GridDisp Where GridType=100 Order By ID")),
              (QStringList{"x", "y", "z"}));
    EXPECT_EQ(column(*sys, QStringLiteral("Select Caption From GridList Where GridType=100")), QStringList{"new"});
    // Voucher fields are numbered on from the system database's largest ID.
    EXPECT_EQ(column(*sys, QStringLiteral("Select ID From OrderField Where ObjID=7 Order By ID")),
              (QStringList{"41", "42"}));
    EXPECT_EQ(column(*sys, QStringLiteral("Select ValueF From SysInfo")), QStringList{"1"});

    // Merged once: a later change of the configuration file is not taken again.
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Delete From GridDisp")));
    DBSysInit();
    EXPECT_EQ(column(*sys, QStringLiteral("Select Count(*) From GridDisp")), QStringList{"0"});
}

TEST_F(MetadataMerge, AMissingConfigurationFileMergesNothingAndMarksTheDatabase) {
    DftCfgFile = QStringLiteral("none.cfg");
    DBSysInit();
    EXPECT_EQ(column(*sys, QStringLiteral("Select Caption From GridDisp Order By ID")), (QStringList{"a", "b"}));
    // A missing file counts as done too, so ValueF goes to 1 although nothing was copied.
    EXPECT_EQ(column(*sys, QStringLiteral("Select ValueF From SysInfo")), QStringList{"1"});
    // Looking for the file must not create an empty one in its place.
    EXPECT_FALSE(QFileInfo::exists(home.File(QStringLiteral("Data/none.cfg"))));
}

// The account set starts with goods of its own, so a test can tell whether they were replaced or
// kept. It is closed after being built, and the code under test is given only its path.
class NewAccountSet : public ::testing::Test {
protected:
    void SetUp() override {
        RunInfo = 0;
        DBType = 0;
        DftDBMtlFile = QStringLiteral("wqMtl.mtl");
        account = home.File(QStringLiteral("acc.sys"));
        sqliteFile(account,
            {QStringLiteral("Create Table Sys_Info (ID int, Code varchar(20), Cont varchar(50))"),
             QStringLiteral("Insert Into Sys_Info Values (1, 'Mobile', '13800000000')"),
             QStringLiteral("Insert Into Sys_Info Values (2, 'Name', 'Acme')"),
             QStringLiteral("Create Table Pub_CJGroup (ID int, Name varchar(20))"),
             QStringLiteral("Create Table Pub_CJB (ID int, GroupID int, Name varchar(20))"),
             QStringLiteral("Insert Into Pub_CJGroup Values (1, 'mine')"),
             QStringLiteral("Insert Into Pub_CJB Values (1, 1, 'my goods')")})->CloseDB();
    }
    TempHome home;
    QString account;
};

TEST_F(NewAccountSet, GoodsComeWithTheirIDsAndTheMobileIsEmptied) {
    sqliteFile(home.File(QStringLiteral("Data/wqMtl.mtl")),
        {QStringLiteral("Create Table Pub_CJGroup (ID int, Name varchar(20))"),
         QStringLiteral("Create Table Pub_CJB (ID int, GroupID int, Name varchar(20))"),
         QStringLiteral("Insert Into Pub_CJGroup Values (11, 'g')"),
         QStringLiteral("Insert Into Pub_CJB Values (21, 11, 'p')"),
         QStringLiteral("Insert Into Pub_CJB Values (22, 11, 'q')")})->CloseDB();
    // The file's goods replace the account's own and keep their IDs. Renumbering would break the
    // link by which both products name group 11.
    InitNewAccountDB(account, QString(), QString());
    auto db = sqliteFile(account);
    // Only the row with the code Mobile is emptied; Name keeps its content.
    EXPECT_EQ(column(*db, QStringLiteral("Select Cont From Sys_Info Order By ID")), (QStringList{"", "Acme"}));
    EXPECT_EQ(column(*db, QStringLiteral("Select ID From Pub_CJGroup")), QStringList{"11"});
    EXPECT_EQ(column(*db, QStringLiteral("Select GroupID From Pub_CJB Order By ID")), (QStringList{"11", "11"}));
}

TEST_F(NewAccountSet, AGoodsFileLackingATableChangesNothing) {
    // Each pass builds a goods file with just one of the two tables, so the lack of either has to
    // be noticed before anything is deleted.
    for (const char* table : {"Pub_CJGroup", "Pub_CJB"}) {
        const QString file = home.File(QStringLiteral("Data/wqMtl.mtl"));
        // Without this, the second pass would reopen the first file and end up with both tables in
        // it.
        QFile::remove(file);
        sqliteFile(file, {QStringLiteral("Create Table %1 (ID int, Name varchar(20))").arg(QLatin1String(table)),
                          QStringLiteral("Insert Into %1 (ID, Name) Values (5, 'x')").arg(QLatin1String(table))})
            ->CloseDB();
        DBInitMtl(account, QString(), QString());
        auto db = sqliteFile(account);
        EXPECT_EQ(column(*db, QStringLiteral("Select Name From Pub_CJGroup")), QStringList{"mine"}) << table;
        EXPECT_EQ(column(*db, QStringLiteral("Select Name From Pub_CJB")), QStringList{"my goods"}) << table;
        EXPECT_TRUE(errLog().contains(account + QStringLiteral("无商品资料，不是一个正确的商品库"))) << table;
    }
}

TEST(ProductParameters, ReadByContentVersion) {
    TempHome home;
    // InitSoftParm reads through gDbSys and picks the row whose SoftID equals the global. Row 6
    // holds nulls and an empty text, to show what those turn into.
    gDbSys = sqliteFile(home.File(QStringLiteral("sys.db")),
        {QStringLiteral("Create Table SoftParm (SoftID int, TableGroup varchar(20), ColorObjID varchar(10), "
                        "DBIDIndex varchar(20), CheckList varchar(20))"),
         QStringLiteral("Insert Into SoftParm Values (5, 'Equip_Group', '12', '1,2', ',5076')"),
         QStringLiteral("Insert Into SoftParm Values (6, Null, '', Null, Null)")});
    SoftID = 5;
    SysVerNo = 2;
    DBIDIndex.clear();
    // SoftParm has no such column, so this value shows whether the global is left untouched.
    StrIndex = QStringLiteral("kept");
    InitSoftParm();
    EXPECT_EQ(TableGroup, QStringLiteral("Equip_Group"));
    EXPECT_EQ(ColorObjID, 12);
    EXPECT_EQ(DBIDIndex, QString()); // content version 2 does not read it
    EXPECT_EQ(StrIndex, QStringLiteral("kept")); // a column the row lacks leaves its global alone
    SysVerNo = 3;
    InitSoftParm();
    EXPECT_EQ(DBIDIndex, QStringLiteral("1,2"));
    EXPECT_EQ(CheckList, QStringLiteral(",5076"));
    // A null or empty value does overwrite, unlike a missing column: TableGroup loses its earlier
    // text and ColorObjID falls from 12 to 0.
    SoftID = 6;
    InitSoftParm();
    EXPECT_EQ(TableGroup, QString());
    EXPECT_EQ(ColorObjID, 0);
    gDbSys.reset();
}
