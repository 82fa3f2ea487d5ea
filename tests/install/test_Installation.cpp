// The installation built from data/: every database on SQLite, the server databases on PostgreSQL, the
// metadata rows the start-up path reads, and the laid-out program folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <ostream>

#include "accounts/DBClear.h"
#include "app/Installation.h"
#include "platform/db/clsDbAdo.h"
#include "support/TestEnv.h"

// Readable failure messages.
#include "support/QStringPrint.h"

namespace {

// Checks the installer against the product's own source data: it generates the databases once into
// a temporary stage folder, then looks into them through raw SQLite, through clsDbAdo and, with a
// test server at hand, through libpq. The fixture's tests share that one stage, so whatever writes
// to it stays visible to the tests after it. The LayOut tests go a step further and put a stage
// into a temporary home folder, change files there as a user would, and lay out again to see what
// is kept, merged or replaced. Expected values are mostly texts, because the Lite and PgRows
// helpers return each row as its values joined by "|".
QString DataDir() { return QStringLiteral(LANXU_SOURCE_DIR "/data"); }

// A read-only look into an SQLite file.
class Lite {
public:
    // Opened for writing because Exec changes rows in several tests. SQLITE_OPEN_CREATE is left
    // out, so a wrong path is not turned into a new empty database.
    explicit Lite(const QString& path) {
        sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~Lite() { sqlite3_close(db_); }
    // The rows of a query, each row's values joined by "|"; nulls read as "<null>".
    QStringList Rows(const QString& sql) const {
        // A statement that cannot be prepared, for example over a missing table or column, is
        // recorded as a test failure here and gives an empty list. Callers may therefore throw the
        // result away and still have the statement checked.
        QStringList out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(db_);
            return out;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList cells;
            // Null is told by the column's type, since sqlite3_column_text gives a null pointer
            // for it and fromUtf8 would make that an empty text. A row (1, NULL, '') reads
            // "1|<null>|".
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                cells << (sqlite3_column_type(st, i) == SQLITE_NULL
                              ? QStringLiteral("<null>")
                              : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
            out << cells.join(u'|');
        }
        sqlite3_finalize(st);
        return out;
    }
    // The first row only, with all its columns joined. An empty text can mean no row as well as an
    // empty value, so where the difference matters the tests select a count or compare with a text
    // that is not empty.
    QString One(const QString& sql) const {
        const QStringList r = Rows(sql);
        return r.isEmpty() ? QString() : r.first();
    }
    // Names come back in lower case, so callers have to lower what they look up. SQLite's own
    // sqlite_sequence is listed too once a table uses AUTOINCREMENT.
    QSet<QString> Objects() const {
        QSet<QString> names;
        for (const QString& n : Rows(QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type IN ('table','view')")))
            names << n;
        return names;
    }
    QSet<QString> Columns(const QString& object) const {
        QSet<QString> cols;
        for (const QString& r : Rows(QStringLiteral("SELECT lower(name) FROM pragma_table_info('%1')").arg(object)))
            cols << r;
        return cols;
    }
    // Runs in autocommit, so a successful change is in the file when this returns. Callers assert
    // the result, because a change that failed would leave the rest of the test checking nothing.
    bool Exec(const QString& sql) const { return sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK; }

private:
    sqlite3* db_ = nullptr;
};

// Tables and views that the program names in its statements, by database.
const QStringList kSystemNames{
    "DBInfo", "SysVer", "SysInfo", "SoftParm", "RegPostion", "GridList", "GridDisp", "TabPropM", "TabPropInfo",
    "AnlyList", "DBTblList", "DBTblField", "DBTblDftRpt", "OrderList", "OrderField", "OrderDftRpt", "OrderListField",
    "TypeList"};
// Spelled in mixed case as found here; the tests lower each name before comparing. The list is
// checked against tmpwq.sys and again against the database that tmpwq.pg.sql makes.
const QStringList kAccountNames{
    "Sys_DBInfo", "Sys_Info", "Pub_ParmSet", "Sys_Log", "Sys_Users", "Sys_UGroup", "Sys_Roles", "Sys_Permission",
    "Sys_PermGroup", "v_Sys_users", "Pub_TypeList", "Pub_TypeDetail", "TP_OrderCode", "Sys_UnitTran", "Sys_MoneyTran",
    "Sys_Color", "Mem_YHType", "Mem_Grade", "TP_CodeReserve", "RS_Employee", "Pub_CJGroup", "Pub_CJB", "JXC_CK",
    "Pub_Bank", "OA_FlowList", "OA_FlowDetail", "FZ_Color", "FZ_Size", "FZ_SizeGroup", "FZ_ColorGroup",
    "Mem_CardType", "SC_CJB", "GZ_ZTB", "Member",
    "EquipMent", "equip_group", "Equip_WX", "Equip_WXJH", "Equip_JYJH", "Equip_JYJLM", "Equip_JYJLD", "Equip_SYM",
    "Equip_SYD", "Equip_IOM", "Equip_IOD", "Equip_DBM", "Equip_DBD", "Equip_YX", "Equip_BF", "Equip_ZCIO",
    "Equip_ZCBG", "Equip_ZCCZ", "Equip_FS", "Equip_IO", "Equip_DBGL", "EQUIP_DBAUTH", "Equip_BY", "Equip_TypeX",
    "Equip_YSGL", "Equip_TJD", "Equip_ZJDetail", "Equip_MX", "HT_ZWB", "v_htzlb", "v_EquipMent", "v_equipmentex", "v_Equip_ZCIO", "v_Equip_ZCBG",
    "v_Equip_ZCCZ", "v_Equip_IOD", "v_Equip_SYD", "v_Equip_JYJLD", "v_Equip_JYJH"};
const QStringList kLanguageNames{"FrmList", "FrmDetail"};
const QStringList kManagerNames{"DBList"};

// Generating is done once for the suite, and its result is kept in statics that outlive the single
// test objects. A test that changes rows on purpose should do it on a copy, as the log test does.
class InstallationTest : public ::testing::Test {
protected:
    // googletest calls this once before the suite's first test. The outcome is only stored here;
    // SetUp asserts it, so after a failed generation each test fails with the generator's message
    // instead of running on absent files.
    static void SetUpTestSuite() {
        stage_ = new QTemporaryDir;
        QString err;
        generated_ = Install::Generate(DataDir(), stage_->path(), &err);
        error_ = new QString(err);
    }
    static void TearDownTestSuite() {
        delete stage_;
        delete error_;
    }
    void SetUp() override { ASSERT_TRUE(generated_) << error_->toStdString(); }
    // A file in the stage's Data folder, that is, a generated one. DataDir() is the source folder
    // the files are generated from.
    static QString Data(const QString& name) { return stage_->filePath(QStringLiteral("Data/") + name); }

    // Plain pointers, so that the temporary folder is removed in TearDownTestSuite and not during
    // the destruction of statics at program exit.
    static inline QTemporaryDir* stage_ = nullptr;
    static inline bool generated_ = false;
    static inline QString* error_ = nullptr;
};

// Two lists are joined for each database: the objects its schema folder declares and the names
// listed above. The first catches a schema object that was not created, the second a name the
// program uses but no schema declares.
TEST_F(InstallationTest, EveryDatabaseHoldsTheObjectsOfItsFolderAndThoseTheProgramNames) {
    const struct {
        const char* file;
        const char* folder;
        const QStringList* named;
    } dbs[] = {{"wqcfg.sys", "sys", &kSystemNames},
               {"wqLan.sys", "lan", &kLanguageNames},
               {"tmpwq.sys", "acct", &kAccountNames},
               {"dbmng.sys", "mng", &kManagerNames}};
    for (const auto& d : dbs) {
        // The Lite is a temporary: the names are copied into the set and the file is closed again
        // at the end of this statement.
        const QSet<QString> objects = Lite(Data(QLatin1String(d.file))).Objects();
        QStringList expected = Install::SchemaObjects(DataDir() + u'/' + QLatin1String(d.folder)) + *d.named;
        for (const QString& name : expected) EXPECT_TRUE(objects.contains(name.toLower())) << d.file << ": " << name.toStdString();
    }
    // Every view can be read: a view over a missing column fails only when it is used.
    const Lite acct(Data(QStringLiteral("tmpwq.sys")));
    // The rows are of no interest. Preparing the SELECT makes SQLite resolve the view's columns,
    // and Rows reports the failure if one is missing.
    for (const QString& v : acct.Rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type='view'")))
        acct.Rows(QStringLiteral("SELECT * FROM ") + v);

    // The configuration file has the layout tables without rows; the goods file the catalogue, the bills of
    // materials, the goods price rows and the anti-counterfeit codes (numbered by the database).
    const Lite cfg(Data(QStringLiteral("wqCfgInit.sys")));
    EXPECT_TRUE(cfg.Objects().contains(QStringLiteral("griddisp")));
    EXPECT_EQ(cfg.One(QStringLiteral("SELECT count(*) FROM GridList")), QStringLiteral("0"));
    // Compared as a whole set, so an object too many fails as well as one missing. A table added
    // to the goods file has to be added here; sqlite_sequence is present because SQLite creates it
    // for an AUTOINCREMENT column.
    EXPECT_EQ(Lite(Data(QStringLiteral("wqMtl.mtl"))).Objects(),
              (QSet<QString>{QStringLiteral("pub_cjgroup"), QStringLiteral("pub_cjb"), QStringLiteral("v_pub_cjb"),
                             QStringLiteral("v_pubcjb"), QStringLiteral("sc_bom"), QStringLiteral("pub_cjprice"),
                             QStringLiteral("jxc_iockcjbanti"), QStringLiteral("sqlite_sequence")}));
    // A new account set takes its groups from the goods file: the root that lists all goods comes with them.
    EXPECT_EQ(Lite(Data(QStringLiteral("wqMtl.mtl"))).One(QStringLiteral("SELECT Name FROM Pub_CJGroup WHERE ID=0")),
              QStringLiteral("所有"));
}

// The values are compared as the texts Lite returns. A missing row fails too, since max() over no
// rows is null and reads "<null>".
TEST_F(InstallationTest, VersionRowsLetTheCurrentPathsRun) {
    const Lite sys(Data(QStringLiteral("wqcfg.sys")));
    EXPECT_EQ(sys.One(QStringLiteral("SELECT max(DBSysVer) FROM DBInfo")), QStringLiteral("2")); // no upgrade at start
    EXPECT_EQ(sys.One(QStringLiteral("SELECT max(ValueF) FROM SysVer")), QStringLiteral("5"));   // every column read
    EXPECT_EQ(sys.One(QStringLiteral("SELECT ValueF FROM SysInfo")), QStringLiteral("0"));      // merge once
    EXPECT_TRUE(sys.Columns(QStringLiteral("GridDisp")).contains(QStringLiteral("name")));
    EXPECT_TRUE(sys.Columns(QStringLiteral("AnlyList")).contains(QStringLiteral("ishide")));
    const Lite acct(Data(QStringLiteral("tmpwq.sys")));
    // Compared as a number, because as text "9" would be greater than "14". The lowest version
    // that passes is 15, and a null turns into 0 and fails.
    EXPECT_GT(acct.One(QStringLiteral("SELECT max(DBVer) FROM Sys_DBInfo")).toInt(), 14);
}

// Each module the navigation pane reaches has product parameters whose tables, files, lists and layouts exist.
TEST_F(InstallationTest, ProductParametersAreConsistentWithTheDatabases) {
    const Lite sys(Data(QStringLiteral("wqcfg.sys")));
    const Lite acct(Data(QStringLiteral("tmpwq.sys")));
    const QSet<QString> accountObjects = acct.Objects();
    // One round for each product number. SCOPED_TRACE adds the number to a failure's message, as
    // the checks below do not name it themselves.
    for (int soft : {2, 3, 4, 5, 6, 7, 8}) {
        SCOPED_TRACE(soft);
        // Thirteen columns in a fixed order, addressed below by position: row[0] is TableGroup,
        // row[12] is StrIndex. Without a SoftParm row the split gives one empty piece, and the
        // size check ends the test before a wrong index is used. TableList is read by a separate
        // query further down, because its own text contains "|".
        const QStringList row = sys.One(QStringLiteral("SELECT TableGroup, TableName, ViewName, ParentKey, GridType, "
                                                       "TableColor, DftCfgFile, DftDBMtlFile, StrGridListIndex, "
                                                       "DBIDIndex, RoleStrIndex, RptStrIndex, StrIndex "
                                                       "FROM SoftParm WHERE SoftID=%1")
                                            .arg(soft))
                                    .split(u'|');
        ASSERT_EQ(row.size(), 13);
        // TableGroup, TableName, ViewName and TableColor have to be objects of the account set;
        // the parent key is then looked up among the columns of TableName.
        for (int i : {0, 1, 2, 5}) EXPECT_TRUE(accountObjects.contains(row[i].toLower())) << row[i].toStdString();
        EXPECT_TRUE(acct.Columns(row[1]).contains(row[3].toLower()));
        EXPECT_TRUE(QFile::exists(Data(row[6])));
        EXPECT_TRUE(QFile::exists(Data(row[7])));
        // Exactly one list may match: none would leave the product's grid without a layout, and
        // two would make the choice depend on row order.
        EXPECT_EQ(sys.One(QStringLiteral("SELECT count(*) FROM GridList WHERE GridType=%1 AND SoftID IN (%2)")
                              .arg(row[4], row[8])),
                  QStringLiteral("1"));
        // The stored text is a comma list put straight into IN (...). For "5101,5102" two rows
        // must be found, so an ID that does not exist lowers the count and fails. An ID written
        // twice fails as well, since IN finds its row once.
        EXPECT_EQ(sys.One(QStringLiteral("SELECT count(*) FROM DBTblList WHERE ID IN (%1)").arg(row[9])),
                  QString::number(row[9].split(u',').size()));
        EXPECT_EQ(sys.One(QStringLiteral("SELECT count(*) FROM AnlyList WHERE ID IN (%1)").arg(row[11])),
                  QString::number(row[11].split(u',').size()));
        // Unlike the two lists before it, this one points into the account set and not into the
        // system database.
        EXPECT_EQ(acct.One(QStringLiteral("SELECT count(*) FROM Pub_TypeList WHERE ID IN (%1)").arg(row[12])),
                  QString::number(row[12].split(u',').size()));
        // The role's code is 100000 plus the product number, so product 5 needs exactly one role
        // with code 100005.
        EXPECT_EQ(acct.One(QStringLiteral("SELECT count(*) FROM Sys_Roles WHERE Code='%1'").arg(100000 + soft)),
                  QStringLiteral("1"));
        // The clearable items: "caption:table|table;…".
        const QList<DBClearItem> items =
            ParseDBClearList(sys.One(QStringLiteral("SELECT TableList FROM SoftParm WHERE SoftID=%1").arg(soft)));
        // Without this check an empty or unparsable list would pass, because the loop below would
        // have nothing to look at.
        EXPECT_FALSE(items.isEmpty());
        for (const DBClearItem& item : items)
            for (const QString& t : item.tables.split(u'|')) EXPECT_TRUE(accountObjects.contains(t.toLower())) << t.toStdString();
    }
    // Entry layouts name tables of the account set (the daily detail job finds its table through row 5120).
    for (const QString& r : sys.Rows(QStringLiteral("SELECT ID, tblName, TableGroup FROM DBTblList")))
        for (const QString& t : r.split(u'|').mid(1)) {
            // Only an empty text is passed over. A null reads "<null>", which is no table, and
            // fails below.
            if (t.isEmpty()) continue; // documents have no group table
            EXPECT_TRUE(accountObjects.contains(t.toLower())) << r.toStdString();
        }
    EXPECT_EQ(sys.One(QStringLiteral("SELECT tblName FROM DBTblList WHERE ID=5120")), QStringLiteral("Equip_MX"));
}

// Every column of a layout is a field of the table or view its grid lists, and the windows' keys are there.
TEST_F(InstallationTest, GridLayoutsShowRealColumns) {
    // A grid's columns may come from three databases, so all three are open for the whole test.
    const Lite sys(Data(QStringLiteral("wqcfg.sys")));
    const Lite acct(Data(QStringLiteral("tmpwq.sys")));
    const Lite mng(Data(QStringLiteral("dbmng.sys")));
    // Each entry is a table name as GridList has it, a "|", and the keys its window needs.
    // section() below cuts at the first "|", and the keys are split at the commas.
    const QStringList keyed{QStringLiteral("wzdFile|ChineseName,DBName,DBSource,CreateTime,IsDft"),
                            QStringLiteral("Sys_Log|ID,OccurTime"), QStringLiteral("TabPropInfo|ID,TabVisible,TabCaption"),
                            QStringLiteral("Sys_Info|ID,Code,Name,IsOrg,Cont")};
    for (const QString& k : keyed) {
        const QString table = k.section(u'|', 0, 0);
        const QString grid = sys.One(QStringLiteral("SELECT GridType FROM GridList WHERE tblName='%1'").arg(table));
        ASSERT_FALSE(grid.isEmpty()) << table.toStdString();
        // Keys are lowered on both sides of the comparison, so "DBName" here matches whatever case
        // the layout row uses.
        const QStringList keys = sys.Rows(QStringLiteral("SELECT lower(Key) FROM GridDisp WHERE GridType=%1").arg(grid));
        for (const QString& key : k.section(u'|', 1).split(u',')) EXPECT_TRUE(keys.contains(key.toLower())) << key.toStdString();
    }
    EXPECT_EQ(sys.One(QStringLiteral("SELECT GridType FROM GridList WHERE tblName='Sys_Log'")), QStringLiteral("110"));
    EXPECT_EQ(sys.One(QStringLiteral("SELECT GridType FROM GridList WHERE tblName='TabPropInfo'")), QStringLiteral("112"));
    EXPECT_EQ(sys.One(QStringLiteral("SELECT GridType FROM GridList WHERE tblName='Sys_Info'")), QStringLiteral("529"));

    // The result layouts of analyses show the columns of their statements, sums and joins included.
    const QStringList results = sys.Rows(QStringLiteral("SELECT DISTINCT GridType FROM AnlyList"));
    for (const QString& r : sys.Rows(QStringLiteral("SELECT GridType, tblName FROM GridList"))) {
        const QString grid = r.section(u'|', 0, 0), table = r.section(u'|', 1);
        // Grid types that AnlyList refers to are left out: their columns come from statements and
        // need not exist in the table named by tblName.
        if (results.contains(grid)) continue;
        const bool inSys = table == QLatin1String("TabPropInfo") || table == QLatin1String("AnlyDftRptFile") ||
                           table == QLatin1String("DBTblList") || table == QLatin1String("OrderList") ||
                           table == QLatin1String("DBTblDftRpt");
        // Picks the database that holds the table: wzdFile is looked up in dbmng.sys, where its
        // table is called DBList, the five names above in wqcfg.sys, and the rest in tmpwq.sys.
        // All arms are existing Lite objects, so the reference binds without a copy; a copy would
        // close the same handle a second time.
        const Lite& db = table == QLatin1String("wzdFile") ? mng : (inSys ? sys : acct);
        const QSet<QString> cols = db.Columns(table == QLatin1String("wzdFile") ? QStringLiteral("DBList") : table);
        // An empty set means the table was not found in the chosen database. Stopping here gives
        // one clear message in place of one failure for each key.
        ASSERT_FALSE(cols.isEmpty()) << table.toStdString();
        // A key the layout marks as no column (a tab's parent code, read from an import file only) is left out.
        for (const QString& key : sys.Rows(
                 QStringLiteral("SELECT lower(Key) FROM GridDisp WHERE GridType=%1 AND coalesce(DBNotExist,0)=0").arg(grid)))
            EXPECT_TRUE(cols.contains(key)) << grid.toStdString() << ": " << key.toStdString();
    }
    // Layouts read IsHidden as yes/no: an empty value would stop the read.
    EXPECT_EQ(sys.One(QStringLiteral("SELECT count(*) FROM GridDisp WHERE IsHidden IS NULL")), QStringLiteral("0"));
    // The entry layout of the asset card places only fields of the register.
    const QSet<QString> asset = acct.Columns(QStringLiteral("EquipMent"));
    // The Code of an entry field is taken as a column name of EquipMent, compared in lower case on
    // both sides.
    for (const QString& code : sys.Rows(QStringLiteral("SELECT lower(Code) FROM DBTblField WHERE ObjID=5101")))
        EXPECT_TRUE(asset.contains(code)) << code.toStdString();
}

// A missing permission row means "allowed": every ID the program tests has a function, and the administrator
// holds a stored right for every function.
TEST_F(InstallationTest, RightsExistForEveryTestedIdAndTheAdministratorHoldsThem) {
    const Lite acct(Data(QStringLiteral("tmpwq.sys")));
    // Code '0' is left out here and in the count further down. Codes are texts, so the numbers
    // tested below are turned into text first.
    const QStringList codes = acct.Rows(QStringLiteral("SELECT Code FROM Sys_Roles WHERE Code<>'0'"));
    // Add an ID here when the program starts to test a new one. Without a role row that test would
    // find nothing to forbid the function, so this list is what makes the gap visible.
    const int tested[] = {3,     1020,  1021,  1022,  1026,  1029,  1030,  1031,  1034,  1035,  1036,  1037,  1038,
                          1041,  1042,  1043,  1064,  1066,  1067,  1068,  1069,  1073,  1074,  1075,  1076,  1077,
                          1092,  1093,  1097,  1133,  1246,  1100,  1103,  1118,  1134,  1135,  1136,  1137,  1138,  1142,  1151,  1156,
                          1158,  1159,  1175,  1182,  1184,  1185,  1186,  1187,  1188,  1191,  1193,  1203,  1204,
                          1205,  1207,  1208,  1212,  1230,  1213,  1214,  1218,  1245,  1249,  1302,  1406,  1811,  1813,  1814,  1906,
                          57601, 57602, 57634, 57635, 57637, 57649, 57650, 57651, 57664, 57665, 59393, 217338, 218038,
                          218138, 221338};
    for (int id : tested) EXPECT_TRUE(codes.contains(QString::number(id))) << id;
    // Putting the codes in a set drops repeats, so the two sizes are equal only if no code occurs
    // twice.
    EXPECT_EQ(codes.size(), QSet<QString>(codes.begin(), codes.end()).size()) << "a code twice";

    // The comparison ParentID<>0 gives 1 for true in SQLite, so the last "1" says that the
    // administrator belongs to some group, whichever it is. Name is compared here in the exact
    // spelling 'Admin'.
    EXPECT_EQ(acct.One(QStringLiteral("SELECT ID, Pwd, PermID, ParentID<>0 FROM Sys_Users WHERE Name='Admin'")),
              QStringLiteral("1||1|1"));
    // Functions (not report lists) without a stored right of owner 1.
    EXPECT_EQ(acct.One(QStringLiteral("SELECT count(*) FROM Sys_Roles R WHERE R.Code<>'0' AND CAST(R.Code AS INTEGER)<100000 "
                                      "AND NOT EXISTS (SELECT 1 FROM Sys_Permission P WHERE P.UserID=1 AND P.RoleID=R.ID)")),
              QStringLiteral("0"));
    // Administrator on both entries; a new user (the defaults) on neither.
    for (const char* code : {"1073", "1249"}) {
        // Two first letters are joined: "A" from the right stored for user 1 and "X" from the
        // role's default. "AX" therefore checks both halves of the statement above with one value.
        EXPECT_EQ(acct.One(QStringLiteral("SELECT substr(P.PermString,1,1) || substr(R.PermString,1,1) FROM Sys_Roles R "
                                          "JOIN Sys_Permission P ON P.RoleID=R.ID AND P.UserID=1 WHERE R.Code='%1'")
                               .arg(QLatin1String(code))),
                  QStringLiteral("AX"));
    }
    // A stored right for a function is a text of exactly 15 characters. Rows with a RoleID from
    // 100000 upwards are not held to that length.
    for (const QString& ps : acct.Rows(QStringLiteral("SELECT PermString FROM Sys_Permission WHERE RoleID<100000")))
        EXPECT_EQ(ps.size(), 15) << ps.toStdString();
}

// Works on a copy of the account database, so the added rows do not change the row counts other
// tests expect from the stage. The copy lies in the stage folder and is deleted with it.
TEST_F(InstallationTest, LogRowsAreActiveAndStampedByDefault) {
    const QString copy = stage_->filePath(QStringLiteral("log.sys"));
    QFile::copy(Data(QStringLiteral("tmpwq.sys")), copy);
    const Lite acct(copy);
    // Only two columns are given. ID, Resultion and OccurTime must come from the table's defaults,
    // and those are what is read back.
    ASSERT_TRUE(acct.Exec(QStringLiteral("INSERT INTO Sys_Log (BillCode, Action) VALUES ('2026-05-01 08:00:00', 'Login')")));
    const QStringList row = acct.One(QStringLiteral("SELECT ID, Resultion, OccurTime FROM Sys_Log")).split(u'|');
    // The first number is 1 because the shipped log table is empty; the start-up probes expect 0
    // rows from it too.
    EXPECT_EQ(row.value(0), QStringLiteral("1"));
    EXPECT_EQ(row.value(1), QStringLiteral("1"));
    // Checks that the default time has the form the format string describes. A null would read
    // "<null>" and not parse.
    EXPECT_TRUE(QDateTime::fromString(row.value(2), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid()) << row.value(2).toStdString();
    // Appended parameter rows are numbered past the shipped ones.
    ASSERT_TRUE(acct.Exec(QStringLiteral("INSERT INTO Pub_ParmSet (Code, Value) VALUES ('fieldlistEquipMent', 'Code')")));
    // The shipped file has 27 parameter rows with ParentID>=0, as the probe list states, and a row
    // added without an ID has to get a number above 27.
    EXPECT_EQ(acct.One(QStringLiteral("SELECT ID > 27 FROM Pub_ParmSet WHERE Code='fieldlistEquipMent'")), QStringLiteral("1"));
}

// Statements of the start-up path and the first windows, as the program composes them, with the rows
// each must find in a fresh installation (-1: runs, any number of rows).
struct Probe {
    // Name of the database in the stage's Data folder. The PostgreSQL test also uses it to pick
    // the account-set statements.
    const char* file;
    const char* sql;
    // Compared for equality with what RowsOf returns. RowsOf gives -2 for a failure, a value not
    // used in this table, so a statement that fails cannot match.
    int rows;
};
// The counts are those of the shipped rows and have to be changed together with data/. The
// statements go to clsDbAdo as they stand, with "Top 500" and #dates#, so its handling of these
// forms is tested along with the rows. The statement with the LEFT JOIN expects 2 although the log
// is empty, since each user name still gives one group.
const Probe kStartUp[] = {
    {"wqcfg.sys", "select *  From SoftParm where SoftID= 5", 1},
    {"wqcfg.sys", "Select * From DBInfo Where DBSysVer=(select Max(DBSysVer) from DBInfo) ", 1},
    {"wqcfg.sys", "Select * From SysVer Where ValueF=(select Max(ValueF) from SysVer) ", 1},
    {"wqcfg.sys", "Select * From SysInfo", 1},
    {"wqcfg.sys", "Update AnlyList Set IsHide=0 Where IsHide Is Null", -1},
    {"wqcfg.sys", "Select * From GridList Where SoftID In (0,5) Order By GridType", 147},
    {"wqcfg.sys", "Select * From GridList Where tblName ='wzdFile'", 1},
    {"wqcfg.sys", "Select * From GridDisp Where GridType=110 Order By OrderNo", 10},
    {"wqcfg.sys", "Select * From TabPropInfo Where SoftID=5 Order By OrderNo", 19},
    {"wqcfg.sys", "Select * From DBTblList Where ID In (5101)", 1},
    {"wqcfg.sys", "Select * From RegPostion Where Name='frmMain'", 0},
    {"wqcfg.sys", "Select * From AnlyList Where ParentID In (5) And IsHide=0 Order By OrderNo", 8},
    {"wqLan.sys", "Select * From FrmList Where Code='frmMain'", 0},
    {"dbmng.sys", "Select * From DBList", 0},
    {"tmpwq.sys", "Select * From Sys_DBInfo  Where DBVer=(select Max(DBVer) from Sys_DBInfo)", 1},
    {"tmpwq.sys", "Select * From Pub_TypeList Order By ID", 28},
    {"tmpwq.sys", "Select * From Sys_UnitTran Order By OrderNo", 8},
    {"tmpwq.sys", "Select * From Sys_MoneyTran Order By OrderNo", 4},
    {"tmpwq.sys", "Select * From Pub_ParmSet Where ParentID>=0 Order By ID", 27},
    {"tmpwq.sys", "Select * From Pub_ParmSet  Where Code='NeedAudit'", 1},
    {"tmpwq.sys", "Select * From Sys_Users Where Name='admin'", 1},
    {"tmpwq.sys", "Select * From Sys_Roles Where  ParentID In (1,5) Order By ParentID,OrderNo", 12},
    {"tmpwq.sys", "Select * From Sys_Permission Where UserID=1 And RoleID=100005", 1},
    {"tmpwq.sys", "Select * From Sys_Color Where ObjID=1 Order By OrderNo", 22},
    {"tmpwq.sys", "Select * From Pub_TypeDetail  Where Name='办公室' And ObjID=51", 1},
    {"tmpwq.sys", "Select NewDepartMent From RS_Employee  Where Name='Admin'", 0},
    {"tmpwq.sys", "Select * From Sys_UGroup Order By ParentID,ID", 5},
    {"tmpwq.sys", "Select * From v_Sys_users", 1},
    {"tmpwq.sys", "Select * From Sys_Info ", 14},
    {"tmpwq.sys", "Select Top 500 * From Sys_Log Where  OccurTime> #2026-01-01# And OccurTime<=#2026-12-31 23:59:59#  Order By OccurTime Desc", 0},
    {"tmpwq.sys", "Select * From Sys_Log Where  LoginUserName='Admin' And Resultion='1'  And Action='Login'   And BillCode>'2026-01-01 00:00:00'  Order By BillCode", 0},
    {"tmpwq.sys", "SELECT U.Name, L.TJYear, L.TJMonth, L.LoginUserName, Sum(L.FlagL) AS SumCount, Sum(L.FlagO) AS SumOper  FROM Sys_Users AS U LEFT JOIN (Select * From Sys_Log  WHERE TJYear=2026 AND TJMonth=5) AS L ON U.Name = L.LoginUserName  GROUP BY U.Name, L.TJYear, L.TJMonth, L.LoginUserName ", 2},
    {"tmpwq.sys", "Select *,ID as ObjID From v_EquipMent Where UseDepartment ='设备部'", 0},
    {"tmpwq.sys", "SELECT D.*, L.Code FROM Pub_TypeDetail AS D INNER JOIN Pub_TypeList AS L ON D.ObjID = L.ID  Where L.Code ='UseState' Order By L.OrderNo,D.OrderNo", 6},
    {"tmpwq.sys", "Select * From Pub_TypeDetail Where InOutType=-1 And ObjID=72 Order By OrderNo", 5},
    {"tmpwq.sys", "Select * From equip_group Order By OrderNo", 15},
    {"tmpwq.sys", "Update Sys_Info Set Cont='' Where Code='Mobile'", -1},
};

// Tells queries from commands by the first word. A command returns -1 when it ran, the mark used
// in the probe table; a query returns its record count; both return -2 on failure.
int RowsOf(clsDbAdo& db, const QString& sql) {
    if (!sql.startsWith(QLatin1String("Select"), Qt::CaseInsensitive)) return db.ExecSQL(sql) ? -1 : -2;
    const RecordsetPtr rs = db.OpenRs(sql);
    return rs ? int(rs->RecordCount()) : -2;
}

// The two Update probes change the shared stage. They set values but add or remove no rows, so
// tests that compare row counts are not affected.
TEST_F(InstallationTest, TheStartUpStatementsFindTheirRows) {
    for (const Probe& p : kStartUp) {
        // A new connection for each probe: the probes name four different files, and an error text
        // left by one statement cannot show up in the message of the next.
        clsDbAdo db;
        // Type 0 with a file path as the source opens an SQLite file. Both have to be set before
        // OpenDB.
        db.DBType = 0;
        db.DBSource = Data(QLatin1String(p.file));
        ASSERT_TRUE(db.OpenDB()) << db.ErrText().toStdString();
        EXPECT_EQ(RowsOf(db, QString::fromUtf8(p.sql)), p.rows) << p.sql << "\n" << db.ErrText().toStdString();
    }
}

// ---- the laid-out program folder ----

QString ReadFile(const QString& path) {
    // A file that cannot be opened reads as an empty text, so checks for some content fail on it.
    // The bytes are not read in text mode, so line ends are compared as they were written.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// One home folder goes through a series of installations, and each block starts from what the one
// before left, so the order of the blocks matters. The third argument of LayOut says whether
// existing settings files are kept: true leaves SysInfo.ini alone, false writes it anew.
TEST_F(InstallationTest, LayOutMakesACompleteInstallationAndNeverReplacesUserData) {
    QTemporaryDir home;
    QString err;
    ASSERT_TRUE(Install::LayOut(home.path(), stage_->path(), false, &err)) << err.toStdString();
    const QDir dir(home.path());
    for (const char* sub : {"Data", "Skin", "Report", "Log"}) EXPECT_TRUE(dir.exists(QLatin1String(sub))) << sub;
    for (const auto& f : Install::DataFiles()) EXPECT_TRUE(dir.exists(QStringLiteral("Data/") + f.name)) << f.name.toStdString();
    const QString ini = ReadFile(dir.filePath(QStringLiteral("SysInfo.ini")));
    // The line breaks on both sides make this match the whole line. Without them "RunInfo=0" would
    // also be found inside a longer key or value.
    EXPECT_TRUE(ini.contains(QLatin1String("\nRunInfo=0\n")));
    EXPECT_TRUE(ini.contains(QLatin1String("\nFirstRun=0\n")));
    EXPECT_TRUE(dir.exists(QStringLiteral("Config.ini")));
    EXPECT_TRUE(dir.exists(QStringLiteral("web.ini")));
    // The set-up notes the start-up's repair message sends the user to, naming what the set-up needs.
    const QString readme = ReadFile(dir.filePath(Install::ReadmeFile()));
    EXPECT_TRUE(readme.contains(QLatin1String("Data/wqcfg.sys")) && readme.contains(QLatin1String("probe install")));
    // Account sets live in the work folder: the installation makes none and its list template is empty.
    EXPECT_EQ(Lite(dir.filePath(QStringLiteral("Data/dbmng.sys"))).One(QStringLiteral("SELECT count(*) FROM DBList")),
              QStringLiteral("0"));
    // The default account set must not appear by itself. Further down the test puts a file of this
    // very name there to play the one an earlier installation kept.
    EXPECT_FALSE(dir.exists(QStringLiteral("Data/") + Install::DefaultAccountName() + QStringLiteral(".sys")));

    // Report templates: a user's changed template stays, a missing one comes again.
    const QString tab = dir.filePath(QStringLiteral("Report/资产管理报表/默认报表.tab"));
    ASSERT_TRUE(ReadFile(tab).startsWith(QLatin1String("LANXU-REPORT\t")));
    {
        // The inner block closes the file at its end, so the text is on disk before LayOut looks
        // at it. The other blocks around a QFile are there for the same reason.
        QFile f(tab);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("mine");
    }
    // A template under a name of the user's own. It must survive both the installation that leaves
    // the changed template alone and the one that brings the deleted template back.
    ASSERT_TRUE(QFile::copy(tab, dir.filePath(QStringLiteral("Report/资产管理报表/我的.tab"))));
    ASSERT_TRUE(Install::LayOut(home.path(), stage_->path(), true, &err)) << err.toStdString();
    EXPECT_EQ(ReadFile(tab), QStringLiteral("mine"));
    // Deleting is not treated as a change to be kept: the next installation writes the shipped
    // text again, where "mine" had been left standing.
    ASSERT_TRUE(QFile::remove(tab));
    ASSERT_TRUE(Install::LayOut(home.path(), stage_->path(), true, &err)) << err.toStdString();
    EXPECT_TRUE(ReadFile(tab).startsWith(QLatin1String("LANXU-REPORT\t")));
    EXPECT_TRUE(dir.exists(QStringLiteral("Report/资产管理报表/我的.tab")));
    // A template as an earlier version shipped it (the receipt of money before its heading rows repeated), or
    // as the last installation recorded it, was never the user's: the new one replaces it.
    const QString receipt = dir.filePath(QStringLiteral("Report/收付款单/销售收款单.tab"));
    // Read while the shipped text is still in place, as it is what the replaced cases must return
    // to. The check below it makes sure that the first case's replace() really changes something.
    const QString shipped = ReadFile(receipt);
    ASSERT_TRUE(shipped.contains(QLatin1String("\nfixedrows\t6\n")));
    const QString recordPath = dir.filePath(QStringLiteral("Data/ReportShipped.txt"));
    // The record has one line per template: its path under Report, a tab, and a value. The second
    // case appends such a line by hand.
    const QString record = ReadFile(recordPath);
    ASSERT_TRUE(record.contains(QStringLiteral("收付款单/销售收款单.tab\t")));
    const struct {
        QString installed;
        QString recorded; // appended to the installation's record
        // The second and third cases install the same text and differ only in the record. With the
        // line appended the file counts as the product's and is replaced; without it the file
        // counts as the user's and stays. The first case is replaced with no line appended.
        bool replaced;
    } cases[] = {
        {QString(shipped).replace(QLatin1String("\nfixedrows\t6\n"), QLatin1String("\nfixedrows\t0\n")), {}, true},
        {QStringLiteral("as shipped once"), QStringLiteral("收付款单/销售收款单.tab\taf7ecf5826090850ef5e75d1d7ea298ec0257662\n"), true},
        {QStringLiteral("as shipped once"), {}, false},
    };
    for (const auto& c : cases) {
        // Both files are written anew in each round, the record always from the text read at the
        // start. A line that one case appended, or that LayOut itself wrote, therefore cannot
        // influence the next case.
        for (const auto& [path, text] : {std::pair{receipt, c.installed}, std::pair{recordPath, record + c.recorded}}) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text.toUtf8());
        }
        ASSERT_TRUE(Install::LayOut(home.path(), stage_->path(), true, &err)) << err.toStdString();
        EXPECT_EQ(ReadFile(receipt), c.replaced ? shipped : c.installed) << c.installed.left(40).toStdString();
    }

    // An account set an earlier version kept in the data folder stays whatever the installation is asked,
    // while the list template is the product's again; the settings files stay when kept.
    const QString account = dir.filePath(QStringLiteral("Data/") + Install::DefaultAccountName() + QStringLiteral(".sys"));
    ASSERT_TRUE(QFile::copy(Data(QStringLiteral("tmpwq.sys")), account));
    // A row that no shipped account set contains. Finding it after the two installations below
    // proves that the file was neither replaced nor generated again.
    ASSERT_TRUE(Lite(account).Exec(QStringLiteral("INSERT INTO Sys_Info (ID, Code, Name) VALUES (99, 'Mine', 'x')")));
    // The opposite case to the account set: this row is expected to be gone, because the account
    // list in the data folder is a template and not the user's own list.
    ASSERT_TRUE(Lite(dir.filePath(QStringLiteral("Data/dbmng.sys")))
                    .Exec(QStringLiteral("INSERT INTO DBList (DBName, DBSource) VALUES ('other', '/x/other.sys')")));
    {
        // Stands for settings that the program writes at run time. The first installation below
        // must keep the section, the second, called with false, must drop it.
        QFile f(dir.filePath(QStringLiteral("SysInfo.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
        f.write("[ToolBar]\nToolBarCount=1\n");
    }
    ASSERT_TRUE(Install::LayOut(home.path(), stage_->path(), true, &err)) << err.toStdString();
    EXPECT_TRUE(ReadFile(dir.filePath(QStringLiteral("SysInfo.ini"))).contains(QLatin1String("ToolBarCount=1")));
    ASSERT_TRUE(Install::LayOut(home.path(), stage_->path(), false, &err)) << err.toStdString();
    EXPECT_FALSE(ReadFile(dir.filePath(QStringLiteral("SysInfo.ini"))).contains(QLatin1String("ToolBarCount")));
    // Checked after both calls, so the account set has outlived an installation with the settings
    // kept and one with the settings written anew.
    EXPECT_EQ(Lite(account).One(QStringLiteral("SELECT Code FROM Sys_Info WHERE ID=99")), QStringLiteral("Mine"));
    EXPECT_EQ(Lite(dir.filePath(QStringLiteral("Data/dbmng.sys"))).One(QStringLiteral("SELECT count(*) FROM DBList")),
              QStringLiteral("0"));

    // A system database that is no database holds nothing to keep: the product's replaces it.
    {
        // Truncating leaves a file of zero bytes, so it exists but has no tables to merge. The 8
        // SoftParm rows below can then come only from the newly generated file.
        QFile f(dir.filePath(QStringLiteral("Data/wqcfg.sys")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    ASSERT_TRUE(Install::LayOut(home.path(), stage_->path(), true, &err)) << err.toStdString();
    EXPECT_EQ(Lite(dir.filePath(QStringLiteral("Data/wqcfg.sys"))).One(QStringLiteral("SELECT count(*) FROM SoftParm")),
              QStringLiteral("8"));
}

namespace {
void CopyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    // NoDotAndDotDot is necessary: with "." in the list the recursion would enter the same folder
    // again without end.
    for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (fi.isDir()) CopyTree(fi.filePath(), to + u'/' + fi.fileName());
        else QFile::copy(fi.filePath(), to + u'/' + fi.fileName());
    }
}
// An ASSERT in a helper leaves only the helper. The calling test is marked as failed but goes on
// with its next line, unless the call is wrapped in ASSERT_NO_FATAL_FAILURE.
void Append(const QString& path, const QString& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(text.toUtf8());
}
void Replace(const QString& path, const QString& from, const QString& to) {
    QString text = ReadFile(path);
    // Makes sure the text is still there. If data/ was reworded, the test fails at this point and
    // does not go on with a "next version" in which nothing has changed. All occurrences are
    // replaced, so the text passed has to be long enough to be unique.
    ASSERT_TRUE(text.contains(from)) << from.toStdString();
    text.replace(from, to);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}
} // namespace

namespace {
// The installation of data/ as shipped, laid out in home; data is a copy a test changes for the next version.
struct Versions {
    // Declared before data, because members are initialised in this order and data's default value
    // calls work.filePath(). Both folders disappear with the struct, so references to its members
    // must not outlive it.
    QTemporaryDir work, home;
    QString data = work.filePath(QStringLiteral("data"));
    // prepare turns data/ into the earlier version that was installed first.
    void First(const std::function<void(const QString&)>& prepare = {}) {
        // The order is fixed: copy, let prepare change the copy, generate stage1 from it, lay it
        // out in home. Afterwards data still holds the first version, and the test edits it and
        // generates stage2 from it.
        CopyTree(DataDir(), data);
        if (prepare) prepare(data);
        QString err;
        ASSERT_TRUE(Install::Generate(data, work.filePath(QStringLiteral("stage1")), &err)) << err.toStdString();
        ASSERT_TRUE(Install::LayOut(home.path(), work.filePath(QStringLiteral("stage1")), true, &err)) << err.toStdString();
    }
};
} // namespace

// The user's system database across installations: the user's layout width and window position stay, a
// layout row and a table the product added come in, a caption the product changed replaces the shipped one
// unless the user changed it too.
TEST(LayOut, KeepsTheUsersSystemDatabaseAndBringsTheProductsChanges) {
    Versions v;
    // The assertions inside First return only from First. This wrapper ends the test as well, so
    // that it does not go on with a home folder that was never filled.
    ASSERT_NO_FATAL_FAILURE(v.First());
    const QString& data = v.data;
    const QTemporaryDir& work = v.work;
    const QTemporaryDir& home = v.home;
    QString err;
    const QString sysPath = home.filePath(QStringLiteral("Data/wqcfg.sys"));
    {
        // The block closes the SQLite handle before LayOut works on the same file.
        const Lite sys(sysPath);
        ASSERT_TRUE(sys.Exec(QStringLiteral("UPDATE GridDisp SET Width=4321 WHERE GridType=101 AND Key='DBName'")));
        // This caption is changed on both sides, to 我的名称 here and to 帐套全称 in the product's data
        // below, and the user's must win. DBSource's caption is changed by the product alone, so
        // there the new text must come in.
        ASSERT_TRUE(sys.Exec(QStringLiteral("UPDATE GridDisp SET Caption='我的名称' WHERE GridType=101 AND Key='ChineseName'")));
        ASSERT_TRUE(sys.Exec(QStringLiteral("INSERT INTO RegPostion (Name, State, Left, Top, Width, Height) "
                                            "VALUES ('frmMain', 0, 150, 300, 9000, 6000)")));
        // The file is shipped with 0 in this field. With 1 the user's database looks like one that
        // a start has already dealt with.
        ASSERT_TRUE(sys.Exec(QStringLiteral("UPDATE SysInfo SET ValueF=1")));
    }

    // The developer's changes in data/.
    Append(data + QStringLiteral("/sys/07-grid.rows.sql"),
           QStringLiteral("\nINSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, "
                          "OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (101, 'Memo', '备注', '备注', "
                          "2000, 1, '', 8, 0, 9, 0, '', 0, 'tpEdit', 0, 0);\n"));
    Replace(data + QStringLiteral("/sys/07-grid.rows.sql"), QStringLiteral("'DBSource', '数据位置', '数据位置'"),
            QStringLiteral("'DBSource', '数据文件', '数据文件'"));
    Replace(data + QStringLiteral("/sys/07-grid.rows.sql"), QStringLiteral("'ChineseName', '帐套名称', '帐套名称'"),
            QStringLiteral("'ChineseName', '帐套全称', '帐套全称'"));
    // A new table needs its schema and its row, which stand in two files. The test expects both to
    // reach a database that already exists.
    Append(data + QStringLiteral("/sys/01-system.schema"), QStringLiteral("\nCREATE TABLE NewThing (\n  ID LONG PRIMARY KEY,\n  Name TEXT(50)\n);\n"));
    Append(data + QStringLiteral("/sys/01-system.rows.sql"), QStringLiteral("\nINSERT INTO NewThing (ID, Name) VALUES (1, '新');\n"));
    ASSERT_TRUE(Install::Generate(data, work.filePath(QStringLiteral("stage2")), &err)) << err.toStdString();

    // The second round runs on the result of the first, so it also shows that merging the same
    // version again changes nothing. It shows too that passing false does not cost the user his
    // changes in the system database.
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        ASSERT_TRUE(Install::LayOut(home.path(), work.filePath(QStringLiteral("stage2")), keep, &err)) << err.toStdString();
        const Lite sys(sysPath);
        EXPECT_EQ(sys.One(QStringLiteral("SELECT Width FROM GridDisp WHERE GridType=101 AND Key='DBName'")), QStringLiteral("4321"));
        EXPECT_EQ(sys.One(QStringLiteral("SELECT Left, Top, Width, Height FROM RegPostion WHERE Name='frmMain'")),
                  QStringLiteral("150|300|9000|6000"));
        EXPECT_EQ(sys.One(QStringLiteral("SELECT Caption, Width FROM GridDisp WHERE GridType=101 AND Key='Memo'")),
                  QStringLiteral("备注|2000"));
        // Five shipped columns and the added Memo make six. A second Memo row after the repeated
        // merge would show here as seven.
        EXPECT_EQ(sys.One(QStringLiteral("SELECT count(*) FROM GridDisp WHERE GridType=101")), QStringLiteral("6"));
        EXPECT_EQ(sys.One(QStringLiteral("SELECT Caption FROM GridDisp WHERE GridType=101 AND Key='DBSource'")), QStringLiteral("数据文件"));
        EXPECT_EQ(sys.One(QStringLiteral("SELECT Caption FROM GridDisp WHERE GridType=101 AND Key='ChineseName'")), QStringLiteral("我的名称"));
        EXPECT_EQ(sys.One(QStringLiteral("SELECT Name FROM NewThing WHERE ID=1")), QStringLiteral("新"));
        // Merged as the start-up merges: the flag is set and nothing waits for the next start.
        EXPECT_EQ(sys.One(QStringLiteral("SELECT ValueF FROM SysInfo")), QStringLiteral("1"));
    }
}

// An administrator rearranged the asset card (a field moved, a remark line placed twice at places that
// share a key after a line insert); the next version adds a field to it, moves another and renames a
// caption, and changes the user list's layout the user left alone.
TEST(LayOut, ARearrangedLayoutKeepsItsArrangementAndTakesTheProductsOtherChanges) {
    Versions v;
    ASSERT_NO_FATAL_FAILURE(v.First());
    const QString& data = v.data;
    const QTemporaryDir& work = v.work;
    const QTemporaryDir& home = v.home;
    QString err;
    const QString sysPath = home.filePath(QStringLiteral("Data/wqcfg.sys"));
    // A template with two places to fill: %1 is the row's ID and %2 its line on the card. The Code
    // is fixed, so the rows made from it differ only in ID and line.
    const QString remark = QStringLiteral("INSERT INTO DBTblField (ID, ObjID, GridType, Code, Field, Title, Row, Col, Style) "
                                          "VALUES (%1, 5101, 5101, 'rem_ark112', '@备注说明行', '备注说明行', %2, 2, 8)");
    {
        const Lite sys(sysPath);
        ASSERT_TRUE(sys.Exec(QStringLiteral("UPDATE DBTblField SET Row=10 WHERE ObjID=5101 AND Code='BarCode'")));
        ASSERT_TRUE(sys.Exec(remark.arg(900001).arg(12)));
        ASSERT_TRUE(sys.Exec(remark.arg(900002).arg(11)));
    }
    const QString layouts = data + QStringLiteral("/sys/21-layouts.rows.sql");
    const QString users = data + QStringLiteral("/sys/06-users.rows.sql");
    // arg() fills the lowest number left, at all its places, so %2 goes into both ObjID and
    // GridType and %4 into both the field's name and its title. The calls below must pass ID,
    // form, code, title and line in that order.
    const QString field = QStringLiteral("\nINSERT INTO DBTblField (ID, ObjID, GridType, Code, Field, Title, Row, Col, RowCount, ColCount, "
                                         "Style, HasButton, DataFormat, DataType, CmbStyle, IsLocked, [NotNull], IsMultiLine) VALUES "
                                         "(%1, %2, %2, '%3', '@%4', '%4', %5, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0);\n");
    // Form 5101, the asset card, is changed on both sides: the user moved BarCode, the product now
    // adds SName, renames a title and moves Unit. Only the title may come through, since the other
    // two would disturb the user's arrangement.
    Append(layouts, field.arg(900100).arg(5101).arg(QStringLiteral("SName")).arg(QStringLiteral("简称")).arg(13));
    Replace(layouts, QStringLiteral("'Code', '@资产编号', '资产编号', 1, 2,"), QStringLiteral("'Code', '@资产编号', '资产代码', 1, 2,"));
    Replace(layouts, QStringLiteral("'Unit', '@单位', '单位', 4, 2,"), QStringLiteral("'Unit', '@单位', '单位', 11, 4,"));
    // Form 534 was left alone by the user, so the same kinds of change, a field added and another
    // moved, must both arrive there.
    Append(users, field.arg(900101).arg(534).arg(QStringLiteral("Memo")).arg(QStringLiteral("备注")).arg(9));
    Replace(users, QStringLiteral("'UserName', '@姓名', '姓名', 2, 2,"), QStringLiteral("'UserName', '@姓名', '姓名', 3, 2,"));
    ASSERT_TRUE(Install::Generate(data, work.filePath(QStringLiteral("stage2")), &err)) << err.toStdString();
    ASSERT_TRUE(Install::LayOut(home.path(), work.filePath(QStringLiteral("stage2")), true, &err)) << err.toStdString();

    const Lite sys(sysPath);
    // The rearranged card: its own places, both remark rows, no new field, the new caption.
    EXPECT_EQ(sys.One(QStringLiteral("SELECT Row FROM DBTblField WHERE ObjID=5101 AND Code='BarCode'")), QStringLiteral("10"));
    EXPECT_EQ(sys.One(QStringLiteral("SELECT Row, Col FROM DBTblField WHERE ObjID=5101 AND Code='Unit'")), QStringLiteral("4|2"));
    EXPECT_EQ(sys.One(QStringLiteral("SELECT count(*) FROM DBTblField WHERE ObjID=5101 AND Code='SName'")), QStringLiteral("0"));
    EXPECT_EQ(sys.One(QStringLiteral("SELECT Title FROM DBTblField WHERE ObjID=5101 AND Code='Code'")), QStringLiteral("资产代码"));
    EXPECT_EQ(sys.One(QStringLiteral("SELECT group_concat(Row) FROM (SELECT Row FROM DBTblField WHERE ObjID=5101 AND Code='rem_ark112' "
                                     "ORDER BY Row)")),
              QStringLiteral("11,12"));
    // 25 shipped fields and the user's two remark rows. With SName added it would be 28, with a
    // remark row lost 26.
    EXPECT_EQ(sys.One(QStringLiteral("SELECT count(*) FROM DBTblField WHERE ObjID=5101")), QStringLiteral("27"));
    // The layout the user left takes every change.
    EXPECT_EQ(sys.One(QStringLiteral("SELECT Title, Row FROM DBTblField WHERE ObjID=534 AND Code='Memo'")), QStringLiteral("备注|9"));
    EXPECT_EQ(sys.One(QStringLiteral("SELECT Row FROM DBTblField WHERE ObjID=534 AND Code='UserName'")), QStringLiteral("3"));
    EXPECT_EQ(sys.One(QStringLiteral("SELECT ValueF FROM SysInfo")), QStringLiteral("1"));
}

// An installation from before the employees', members' and contracts' forms had fields, where the user
// designed the members' form himself: the next version brings the other two forms their fields and leaves
// the user's form as he made it.
TEST(LayOut, EntryFormsWithoutFieldsGetTheShippedFieldsAndAUsersOwnFormStays) {
    const QString layouts = QStringLiteral("/sys/21-layouts.rows.sql");
    // Matches one INSERT line whose second value, the ObjID, is one of the three forms.
    // MultilineOption lets ^ match at the start of each line, and as "." does not match a line
    // break a match cannot run on into the next statement. The optional break at the end is
    // removed with the line.
    const QRegularExpression formField(QStringLiteral("^INSERT INTO DBTblField .* VALUES \\(\\d+, (7101|3101|4101), .*\\n?"),
                                       QRegularExpression::MultilineOption);
    Versions v;
    // This runs before stage1 is generated, so the first installation really has no fields for
    // these forms, as the count of 0 below confirms.
    ASSERT_NO_FATAL_FAILURE(v.First([&](const QString& data) {
        QString text = ReadFile(data + layouts);
        text.remove(formField);
        QFile f(data + layouts);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }));
    const QString sysPath = v.home.filePath(QStringLiteral("Data/wqcfg.sys"));
    {
        const Lite sys(sysPath);
        ASSERT_EQ(sys.One(QStringLiteral("SELECT count(*) FROM DBTblField WHERE ObjID IN (7101, 3101, 4101)")), QStringLiteral("0"));
        // One field of the user's own is enough to make form 3101 his. Forms 7101 and 4101 stay
        // empty, and that is what separates them in the checks at the end.
        ASSERT_TRUE(sys.Exec(QStringLiteral("INSERT INTO DBTblField (ID, ObjID, GridType, Code, Field, Title, Row, Col, Style) "
                                            "VALUES (900200, 3101, 3101, 'Name', '@会员姓名', '会员姓名', 1, 2, 0)")));
    }
    // The shipped file of this version.
    QFile::remove(v.data + layouts);
    // QFile::copy does not overwrite an existing file, which is why the stripped one is removed
    // first.
    ASSERT_TRUE(QFile::copy(DataDir() + layouts, v.data + layouts));
    QString err;
    ASSERT_TRUE(Install::Generate(v.data, v.work.filePath(QStringLiteral("stage2")), &err)) << err.toStdString();
    ASSERT_TRUE(Install::LayOut(v.home.path(), v.work.filePath(QStringLiteral("stage2")), true, &err)) << err.toStdString();

    const QString shipped = ReadFile(DataDir() + layouts);
    // Counts the INSERT lines of a form in the shipped text itself, so the expected number follows
    // data/ and need not be changed here when a form gets another field.
    const auto shippedFields = [&](long form) {
        return QString::number(shipped.count(QRegularExpression(
            QStringLiteral("^INSERT INTO DBTblField .* VALUES \\(\\d+, %1, ").arg(form), QRegularExpression::MultilineOption)));
    };
    const Lite sys(sysPath);
    for (long form : {7101L, 4101L}) {
        // Guards the next comparison: if the pattern matched no line, 0 fields expected and 0
        // found would pass.
        EXPECT_NE(shippedFields(form), QStringLiteral("0"));
        EXPECT_EQ(sys.One(QStringLiteral("SELECT count(*) FROM DBTblField WHERE ObjID=%1").arg(form)), shippedFields(form)) << form;
        EXPECT_EQ(sys.One(QStringLiteral("SELECT [NotNull], Style FROM DBTblField WHERE ObjID=%1 AND Code='Code'").arg(form)),
                  QStringLiteral("1|0"));
    }
    EXPECT_EQ(sys.One(QStringLiteral("SELECT Style FROM DBTblField WHERE ObjID=7101 AND Code='RZDate'")), QStringLiteral("2"));
    // The whole list is compared, so a shipped field added beside the user's own would fail, as
    // would a changed title.
    EXPECT_EQ(sys.Rows(QStringLiteral("SELECT Code, Title FROM DBTblField WHERE ObjID=3101")), QStringList{QStringLiteral("Name|会员姓名")});
    EXPECT_EQ(sys.One(QStringLiteral("SELECT ValueF FROM SysInfo")), QStringLiteral("1"));
}

// The stage is an empty folder. The missing settings file shows that the refusal comes before
// SysInfo.ini is written, so a failed call does not leave a folder that looks installed.
TEST(LayOut, RefusesAFolderWithoutGeneratedData) {
    QTemporaryDir stage, home;
    QString err;
    EXPECT_FALSE(Install::LayOut(home.path(), stage.path(), false, &err));
    EXPECT_FALSE(err.isEmpty());
    EXPECT_FALSE(QDir(home.path()).exists(QStringLiteral("SysInfo.ini")));
}

// ---- PostgreSQL ----

struct PgConnDeleter {
    void operator()(PGconn* c) const { PQfinish(c); }
};
using Pg = std::unique_ptr<PGconn, PgConnDeleter>;

// PQconnectdb returns a connection object even when connecting failed, so a non-null result proves
// nothing. PgDatabase::ok() looks at the status.
Pg Connect(const QString& conninfo) {
    Pg c(PQconnectdb(conninfo.toUtf8().constData()));
    PQsetNoticeProcessor(c.get(), [](void*, const char*) {}, nullptr); // "skipping" notices are expected
    return c;
}

// PQexec accepts several statements in one text and gives the result of the last, stopping at the
// first that fails. That is how a whole generated script is run with one call.
bool PgExec(PGconn* c, const QString& sql, QString* err = nullptr) {
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    const ExecStatusType s = PQresultStatus(r);
    // A command without rows and a query with rows report success by different states, and both
    // count here.
    const bool ok = s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
    if (!ok && err) *err = QString::fromUtf8(PQerrorMessage(c));
    PQclear(r);
    return ok;
}

// A failed query has no tuples and gives an empty list, so value(0) is empty and does not match an
// expected count. Unlike in Lite::Rows, a null reads as an empty text.
QStringList PgRows(PGconn* c, const QString& sql) {
    QStringList out;
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    for (int i = 0; i < PQntuples(r); ++i) {
        QStringList cells;
        for (int j = 0; j < PQnfields(r); ++j) cells << QString::fromUtf8(PQgetvalue(r, i, j));
        out << cells.join(u'|');
    }
    PQclear(r);
    return out;
}

// A throw-away database on the test server, dropped again at the end.
class PgDatabase {
public:
    // Two connections are needed, because a database cannot be dropped from a session connected to
    // it. admin_ stays on the database the conninfo names, and conn_ works in the new one. The
    // conninfo has to be in key=value form, since the new dbname is appended to it and takes the
    // place of an earlier one.
    explicit PgDatabase(const QString& conninfo) : admin_(Connect(conninfo)) {
        name_ = UniqueDbName(QStringLiteral("lanxu_inst"));
        PgExec(admin_.get(), QStringLiteral("DROP DATABASE IF EXISTS ") + name_);
        created_ = PgExec(admin_.get(), QStringLiteral("CREATE DATABASE ") + name_);
        conn_ = Connect(conninfo + QStringLiteral(" dbname=") + name_);
    }
    ~PgDatabase() {
        // The server refuses to drop a database that still has sessions, so the test's own
        // connection is closed first. Other connections to it have to be closed by the test before
        // this object goes.
        conn_.reset();
        PgExec(admin_.get(), QStringLiteral("DROP DATABASE IF EXISTS ") + name_);
    }
    // The connection remains owned by this object; callers must not finish it.
    PGconn* get() const { return conn_.get(); }
    QString name() const { return name_; }
    // Both are checked, as the new database may have been made and the connection to it still have
    // failed.
    bool ok() const { return created_ && PQstatus(conn_.get()) == CONNECTION_OK; }

private:
    Pg admin_, conn_;
    QString name_;
    bool created_ = false;
};

TEST_F(InstallationTest, ServerScriptsMakeTheSameDatabasesOnPostgreSQL) {
    REQUIRE_PG();
    const struct {
        const char* script;
        const char* sqlite;
        const QStringList* named;
    } dbs[] = {{"tmpwq.pg.sql", "tmpwq.sys", &kAccountNames}, {"dbmng.pg.sql", "dbmng.sys", &kManagerNames}};
    // In each round the script builds a database on the server, which is then compared with the
    // SQLite file generated from the same data: first the object names, then the number of rows in
    // each table and view. Counting through a view makes the server run it, and a view that cannot
    // be read gives no count and so fails the comparison.
    for (const auto& d : dbs) {
        SCOPED_TRACE(d.script);
        PgDatabase db(*TestPgConnInfo());
        ASSERT_TRUE(db.ok()) << PQerrorMessage(db.get());
        QString err;
        ASSERT_TRUE(PgExec(db.get(), ReadFile(Data(QLatin1String(d.script))), &err)) << err.toStdString();

        const Lite lite(Data(QLatin1String(d.sqlite)));
        QSet<QString> onServer;
        for (const QString& n : PgRows(db.get(), QStringLiteral("SELECT lower(table_name) FROM information_schema.tables "
                                                                 "WHERE table_schema='public'")))
            onServer << n;
        QSet<QString> inFile = lite.Objects();
        // SQLite's own bookkeeping table, which has no counterpart on the server.
        inFile.remove(QStringLiteral("sqlite_sequence"));
        // Equality of the sets works in both directions: an object only the server has fails just
        // as one it lacks.
        EXPECT_EQ(onServer, inFile);
        for (const QString& name : *d.named) EXPECT_TRUE(onServer.contains(name.toLower())) << name.toStdString();
        // Same rows, and every view reads.
        for (const QString& t : lite.Rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view') "
                                                         "AND name<>'sqlite_sequence'")))
            EXPECT_EQ(PgRows(db.get(), QStringLiteral("SELECT count(*) FROM ") + t).value(0),
                      lite.One(QStringLiteral("SELECT count(*) FROM ") + t))
                << t.toStdString();
    }

    // The databases of the loop are dropped at the end of their rounds, so the statements below
    // get a fresh account set with nothing but the shipped rows.
    PgDatabase acct(*TestPgConnInfo());
    ASSERT_TRUE(acct.ok());
    ASSERT_TRUE(PgExec(acct.get(), ReadFile(Data(QStringLiteral("tmpwq.pg.sql")))));
    // The account-set statements in their server form find the same rows.
    clsDbAdo server;
    ASSERT_TRUE(ApplyConnectString(server, *TestPgConnInfo()));
    // Set after ApplyConnectString, so that the throw-away database is opened and not the one the
    // conninfo points to.
    server.DBName = acct.name();
    ASSERT_TRUE(server.OpenDB()) << server.ErrText().toStdString();
    for (const Probe& p : kStartUp) {
        // qstrcmp gives 0 for equal texts. The list's statements for the other databases are
        // passed over, because this server database holds only the account set.
        if (qstrcmp(p.file, "tmpwq.sys") != 0) continue;
        // Date literals are the one thing rewritten: #2026-01-01# becomes '2026-01-01'. The
        // expected counts are the same as on SQLite.
        const QString sql = QString::fromUtf8(p.sql).replace(u'#', u'\'');
        EXPECT_EQ(RowsOf(server, sql), p.rows) << p.sql << "\n" << server.ErrText().toStdString();
    }
    // Ends this session before acct drops the database, which the server would refuse while it is
    // still in use.
    server.CloseDB();
    // Text compares without regard to case; defaults of the log; counters continue after the shipped rows.
    EXPECT_EQ(PgRows(acct.get(), QStringLiteral("SELECT count(*) FROM sys_users WHERE name='ADMIN'")).value(0), QStringLiteral("1"));
    ASSERT_TRUE(PgExec(acct.get(), QStringLiteral("INSERT INTO sys_log (billcode, action) VALUES ('2026-05-01 08:00:00', 'Login')")));
    // The row was inserted without these two columns, so their values are the server's defaults.
    // "t" is PostgreSQL's text for true.
    EXPECT_EQ(PgRows(acct.get(), QStringLiteral("SELECT resultion, occurtime IS NOT NULL FROM sys_log")).value(0), QStringLiteral("1|t"));
    QString err;
    // No ID is given, so the server numbers the row itself. If the counter still stood at its
    // start, the new number would collide with a shipped row and the insert would fail; the
    // parameter row below checks the same for its table.
    EXPECT_TRUE(PgExec(acct.get(), QStringLiteral("INSERT INTO sys_permission (userid, roleid, permstring) VALUES (2, 1001, 'A')"), &err))
        << err.toStdString();
    EXPECT_TRUE(PgExec(acct.get(), QStringLiteral("INSERT INTO pub_parmset (code, value) VALUES ('x', '1')"), &err)) << err.toStdString();
}

} // namespace
