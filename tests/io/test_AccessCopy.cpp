// The Access export file on both engines: a list's group, main and sub tables written into a copy of the
// account template, read back into the account set with shifted IDs and links, the file untouched; and
// the column export.
#include "io/AccessCopy.h"

#include <QDateTime>

#include "io/dlgExport.h"
#include "io/mdlIO.h"
#include "grid/GridSeams.h"
#include "grid/dlgInput.h"
#include "platform/office/AccessFile.h"
#include "platform/db/RecordsetFetch.h"
#include "platform/office/Workbook.h"
#include "platform/os/Shell.h"
#include "platform/ui/grid/GridModel.h"
#include "app/SystemSetup.h"
#include "services/LookupFixture.h"
#include "settings/mdlReg.h"
#include "support/FixtureCache.h"
#include "util/App.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <sqlite3.h>

namespace {

class FakeList : public QWidget, public IListTables {
public:
    ListTables tables{QStringLiteral("equip_group"), QStringLiteral("EquipMent"), QStringLiteral("Equip_FS|Equip_WX")};
    ListTables ExportTables() const override { return tables; }
};

QByteArray fileSum(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Runs statements on an SQLite file beside the program (for changing a template or an export file).
void liteExec(const QString& path, const char* sql) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(h, sql, nullptr, nullptr, &err);
    const std::string why = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(h);
    ASSERT_EQ(rc, SQLITE_OK) << why;
}

class AccessCopyTest : public LookupTest {
protected:
    QString tmpl;
    QString file;

    void SetUp() override {
        LookupTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
        // The data folder inside the program folder, not shared with other tests.
        RunInfo = 0;
        QDir().mkpath(DataFolder());
        tmpl = DataFolder() + QStringLiteral("tmpwq.sys");
        clsDbAdo t;
        t.DBType = 0;
        t.DBSource = tmpl;
        QString err;
        ASSERT_TRUE(CreateDBFromSchema(t, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) << err.toStdString();
        t.CloseDB();
        file = dir.filePath(QStringLiteral("list.mdb"));
        // Groups 20 (top) and 21 under it; assets 1 and 2 in them, with accessories and a repair.
        Exec(QStringLiteral("Insert Into equip_group (ID, ParentID, Code, Name, RelKey) Values (20, 0, 'G20', '运输设备', '0,20')"));
        Exec(QStringLiteral("Insert Into equip_group (ID, ParentID, Code, Name, RelKey) Values (21, 20, 'G21', '车辆', '0,20,21')"));
        Exec(QStringLiteral("Insert Into EquipMent (ID, GroupID, Code, Name, BuyDate) Values (1, 20, 'A01', '货车', #2024-03-01#)"));
        Exec(QStringLiteral("Insert Into EquipMent (ID, GroupID, Code, Name) Values (2, 21, 'A02', '轿车')"));
        Exec(QStringLiteral("Insert Into EquipMent (ID, GroupID, Code, Name) Values (3, 0, 'A03', '未分类')"));
        Exec(QStringLiteral("Insert Into Equip_FS (ID, ObjID, Code, Name, Amount) Values (11, 1, 'F1', '备胎', 2)"));
        Exec(QStringLiteral("Insert Into Equip_FS (ID, ObjID, Code, Name, Amount) Values (12, 2, 'F2', '千斤顶', 1)"));
        Exec(QStringLiteral("Insert Into Equip_WX (ID, ObjID, Code) Values (5, 2, 'WX1')"));
    }
    void TearDown() override {
        GridSeams::RunModal = [](QDialog* d) { return d->exec(); };
        mdlIOSeam::RunModal() = [](QDialog* d) { return d->exec(); };
        RunInfo = 1;
        LookupTest::TearDown();
    }
    QList<CopiedTable> exportList(FakeList& w) {
        QString err;
        bool notList = true;
        QList<CopiedTable> done;
        EXPECT_TRUE(WriteAccessExport(&w, file, &err, &notList, &done)) << err.toStdString();
        EXPECT_FALSE(notList);
        return done;
    }
    QList<CopiedTable> importFile(bool group = true, const QStringList& more = {QStringLiteral("OK")}) {
        MsgBoxSeam::Script(QStringList{file} + (group ? more : QStringList{}) + QStringList{QStringLiteral("OK")});
        return ProcImportTable(group ? QStringLiteral("equip_group") : QString(), QStringLiteral("EquipMent"),
                               QStringLiteral("Equip_FS|Equip_WX"));
    }
    long Num(const QString& sql) { return long(Val(CStr(Scalar(sql)))); }
    QString Text(const QString& sql) { return CStr(Scalar(sql)); }
    QString last() const { return MsgBoxSeam::Log().isEmpty() ? QString() : MsgBoxSeam::Log().last().text; }
    static QStringList names(const QList<CopiedTable>& done) {
        QStringList n;
        for (const CopiedTable& c : done) n << QStringLiteral("%1:%2:%3").arg(c.table).arg(c.rows).arg(c.offset);
        return n;
    }
};
DB_ENGINES(AccessCopyTest);

TEST_P(AccessCopyTest, ImportIntoFilledTablesShiftsIdsAndFollowsLinksAndKeepsTheFile) {
    FakeList w;
    const long groups = Num(QStringLiteral("Select Count(*) From equip_group"));
    const long maxGroup = Num(QStringLiteral("Select Max(ID) From equip_group"));
    const long minGroup = Num(QStringLiteral("Select Min(ID) From equip_group"));
    EXPECT_EQ(names(exportList(w)), (QStringList{QStringLiteral("equip_group:%1:0").arg(groups), "EquipMent:3:0",
                                                 "Equip_FS:2:0", "Equip_WX:1:0"}));
    const QByteArray sum = fileSum(file);

    // The account set's 车辆 is renamed: the file's 车辆 is new there, every other group it has already.
    Exec(QStringLiteral("Update equip_group Set Name='客车' Where ID=21"));

    // Filled tables: the file's rows arrive behind the largest IDs; groups of a name under the same
    // parent are the account set's own.
    const QList<CopiedTable> done = importFile();
    QStringList questions;
    for (const auto& s : MsgBoxSeam::Log())
        if (s.icon == QLatin1String("Question")) questions << s.text;
    EXPECT_EQ(questions, QStringList{QStringLiteral("此次导入操作将把文件中的左边分组信息和主表信息追加到当前帐套，同名同上级的分组合并为一个,"
                                                    "操作是不可逆的，建议先备份数据库之后再执行此操作,单击确定开始导入！")});
    const long g = maxGroup - minGroup + 1;
    // The fixed root of the group tree (ID 0) is not copied.
    EXPECT_EQ(names(done), (QStringList{QStringLiteral("equip_group:1:%1").arg(g), "EquipMent:3:3", "Equip_FS:2:2", "Equip_WX:1:1"}));
    EXPECT_EQ(last(), QStringLiteral("已成功导入%1条记录！").arg(1 + 6));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From equip_group")), groups + 1);
    EXPECT_EQ(fileSum(file), sum);
    // Asset 1 became 4, in the account set's first 运输设备 at the top; asset 2 became 5, in the new 车辆
    // under it.
    const long top = Num(QStringLiteral("Select Min(ID) From equip_group Where ParentID=0 And Name='运输设备'"));
    EXPECT_EQ(Num(QStringLiteral("Select GroupID From EquipMent Where ID=4")), top);
    EXPECT_EQ(Text(QStringLiteral("Select Code From EquipMent Where ID=5")), QStringLiteral("A02"));
    const long g21 = Num(QStringLiteral("Select GroupID From EquipMent Where ID=5"));
    EXPECT_EQ(g21, 21 + g);
    EXPECT_EQ(Text(QStringLiteral("Select Name From equip_group Where ID=%1").arg(g21)), QStringLiteral("车辆"));
    EXPECT_EQ(Num(QStringLiteral("Select ParentID From equip_group Where ID=%1").arg(g21)), top);
    EXPECT_EQ(Text(QStringLiteral("Select RelKey From equip_group Where ID=%1").arg(g21)),
              Text(QStringLiteral("Select RelKey From equip_group Where ID=%1").arg(top)) + QStringLiteral(",%1").arg(21 + g));
    EXPECT_EQ(Num(QStringLiteral("Select GroupID From EquipMent Where ID=6")), 0);
    EXPECT_EQ(Text(QStringLiteral("Select Name From Equip_FS Where ObjID=5")), QStringLiteral("千斤顶"));
    EXPECT_EQ(Num(QStringLiteral("Select ID From Equip_FS Where ObjID=5")), 14);
    EXPECT_EQ(Text(QStringLiteral("Select Code From Equip_WX Where ObjID=5")), QStringLiteral("WX1"));
    EXPECT_EQ(CDate(Scalar(QStringLiteral("Select BuyDate From EquipMent Where ID=4"))).date(), QDate(2024, 3, 1));

    // A second import appends a second copy of the rows, shifted from the new largest IDs, into the
    // groups now there; the file stays as it was.
    importFile();
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From equip_group")), groups + 1);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From EquipMent Where Code='A02' And GroupID=%1").arg(g21)), 2);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From EquipMent Where Code='A02'")), 3);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_FS Where Code='F2'")), 3);
    EXPECT_EQ(Text(QStringLiteral("Select Name From Equip_FS Where ObjID=8")), QStringLiteral("千斤顶"));
    EXPECT_EQ(fileSum(file), sum);
}

TEST_P(AccessCopyTest, ImportIntoEmptyTablesKeepsTheFilesIds) {
    FakeList w;
    exportList(w);
    for (const char* t : {"Equip_WX", "Equip_FS", "EquipMent"}) Exec(QStringLiteral("Delete From ") + QString::fromLatin1(t));
    // A date in another form arrives in the stored form.
    liteExec(file, "UPDATE EquipMent SET BuyDate='2024-3-5' WHERE Code='A02'");
    // "imptable": no question, the group table not read.
    const QList<CopiedTable> done = importFile(false);
    EXPECT_EQ(names(done), (QStringList{"EquipMent:3:0", "Equip_FS:2:-10", "Equip_WX:1:-4"}));
    for (const auto& s : MsgBoxSeam::Log()) EXPECT_NE(s.icon, QStringLiteral("Question")) << s.text.toStdString();
    EXPECT_EQ(Num(QStringLiteral("Select GroupID From EquipMent Where ID=2")), 21);
    EXPECT_EQ(Num(QStringLiteral("Select ObjID From Equip_FS Where Code='F2'")), 2);
    EXPECT_EQ(Num(QStringLiteral("Select ID From Equip_FS Where Code='F2'")), 2);
    EXPECT_EQ(CDate(Scalar(QStringLiteral("Select BuyDate From EquipMent Where ID=2"))).date(), QDate(2024, 3, 5));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From EquipMent Where BuyDate>=#2024-03-01# And BuyDate<#2024-04-01#")), 2);
}

TEST_P(AccessCopyTest, FailuresChangeNothing) {
    FakeList w;
    exportList(w);
    // A file whose second sub table clashes with itself: the whole run is taken back.
    liteExec(file, "PRAGMA legacy_alter_table=ON; CREATE TABLE wx AS SELECT * FROM Equip_WX; DROP TABLE Equip_WX; "
                   "ALTER TABLE wx RENAME TO Equip_WX; "
                   "INSERT INTO Equip_WX (ID, ObjID, Code) VALUES (5, 2, 'WX2')");
    const QByteArray sum = fileSum(file);
    const long assets = Num(QStringLiteral("Select Count(*) From EquipMent"));
    const long groups = Num(QStringLiteral("Select Count(*) From equip_group"));
    importFile();
    EXPECT_TRUE(last().startsWith(QStringLiteral("导入失败："))) << last().toStdString();
    EXPECT_TRUE(last().endsWith(QStringLiteral("，没有导入任何记录！")));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From EquipMent")), assets);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From equip_group")), groups);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_FS")), 2);
    EXPECT_EQ(fileSum(file), sum);
    EXPECT_FALSE(LogLines().isEmpty());

    // Cancel at the question: nothing copied.
    MsgBoxSeam::ClearLog();
    liteExec(file, "DELETE FROM Equip_WX WHERE Code='WX2'");
    MsgBoxSeam::Script({file, QStringLiteral("Cancel")});
    EXPECT_TRUE(ProcImportTable(QStringLiteral("equip_group"), QStringLiteral("EquipMent"), QString()).isEmpty());
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From EquipMent")), assets);

    // Anything but a database file is refused before anything is read.
    QFile text(dir.filePath(QStringLiteral("note.mdb")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a database");
    text.close();
    MsgBoxSeam::Script({text.fileName(), QStringLiteral("OK")});
    ProcImportTable(QString(), QStringLiteral("EquipMent"), QString());
    EXPECT_EQ(last(), QStringLiteral("不是有效的mdb文件，无法导入！"));
}

TEST_P(AccessCopyTest, ExportAddsWhatTheTemplateLacksAndRefusesOtherWindows) {
    liteExec(tmpl, "PRAGMA legacy_alter_table=ON; DROP TABLE Equip_WX; CREATE TABLE fs AS SELECT ID, ObjID, Code, Name "
                   "FROM Equip_FS; DROP TABLE Equip_FS; ALTER TABLE fs RENAME TO Equip_FS");
    FakeList w;
    exportList(w);
    auto f = office::AccessFile::Open(file);
    ASSERT_TRUE(f);
    office::DbTable t;
    ASSERT_TRUE(f->ReadTable(QStringLiteral("Equip_WX"), &t));
    EXPECT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_WX")), 1) << "the account set's table is only read";
    ASSERT_TRUE(f->ReadTable(QStringLiteral("Equip_FS"), &t));
    // A server gives its column names in lower case; the file's names match without regard to case.
    qsizetype amount = -1;
    for (qsizetype i = 0; i < t.fields.size(); ++i)
        if (t.fields[i].compare(QStringLiteral("Amount"), Qt::CaseInsensitive) == 0) amount = i;
    ASSERT_GE(amount, 0);
    EXPECT_EQ(Val(t.rows[0][amount]) + Val(t.rows[1][amount]), 3);

    // Not a list window: no file at all.
    QWidget other;
    QString err;
    bool notList = false;
    QFile::remove(file);
    EXPECT_FALSE(WriteAccessExport(&other, file, &err, &notList));
    EXPECT_TRUE(notList);
    EXPECT_FALSE(QFile::exists(file));

    // A failure removes the partial file and says why.
    w.tables.main = QStringLiteral("Equip Ment");
    EXPECT_FALSE(WriteAccessExport(&w, file, &err, &notList));
    EXPECT_FALSE(notList);
    EXPECT_FALSE(err.isEmpty());
    EXPECT_FALSE(QFile::exists(file));
}

// The export is written under a passing name: a failed (or killed) one leaves the earlier file as it was and
// nothing under the chosen name; what a killed one left goes at the next export.
TEST_P(AccessCopyTest, ExportIsWrittenAsideAndLeftoversGo) {
    FakeList w;
    exportList(w);
    ASSERT_TRUE(QFile::exists(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    f.close();

    QString err;
    bool notList = false;
    w.tables.main = QStringLiteral("Equip Ment");
    EXPECT_FALSE(WriteAccessExport(&w, file, &err, &notList));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), good);
    f.close();
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".~tmp")));

    // As a kill left them a while ago.
    const QString other = dir.filePath(QStringLiteral("other.mdb"));
    for (const QString& left : {file + QStringLiteral(".~tmp"), file + QStringLiteral(".~tmp-journal"), other + QStringLiteral(".~tmp")}) {
        QFile l(left);
        ASSERT_TRUE(l.open(QIODevice::WriteOnly));
        l.write("half");
        l.close();
        ASSERT_TRUE(l.open(QIODevice::ReadOnly));
        l.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime);
        l.close();
    }
    QFile::remove(file);
    w.tables.main = QStringLiteral("EquipMent");
    exportList(w);
    EXPECT_TRUE(QFile::exists(file));
    for (const QString& left : {file + QStringLiteral(".~tmp"), file + QStringLiteral(".~tmp-journal"), other + QStringLiteral(".~tmp")})
        EXPECT_FALSE(QFile::exists(left)) << left.toStdString();
}

TEST(AccessCopyNames, SubTablesSkipEmptyMainGroupAndRepeats) {
    EXPECT_EQ(SubTableNames(QStringLiteral("A||B|"), QStringLiteral("M")), (QStringList{"A", "B"}));
    EXPECT_EQ(SubTableNames(QStringLiteral("m|A|G|a"), QStringLiteral("M"), QStringLiteral("G")), QStringList{"A"});
    EXPECT_TRUE(SubTableNames(QString(), QStringLiteral("M")).isEmpty());
}

// The column export: the chosen column N values to a line, every other sheet column.
class ColumnExportTest : public ::testing::Test {
protected:
    TempHome home;
    ScopedEnv config{"LANXU_CONFIG", home.Path()};
    GridModel grid;

    void SetUp() override {
        InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                    QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        UseIniFile(home.File(QStringLiteral("Config.ini")));
        DftPathOutput = home.Path();
        ShellSeam::SetDryRun(true);
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
    }
    void TearDown() override {
        GridSeams::RunModal = [](QDialog* d) { return d->exec(); };
        mdlIOSeam::RunModal() = [](QDialog* d) { return d->exec(); };
        ShellSeam::SetDryRun(false);
    }
    void fill(int headers, int rows) {
        grid.SetCols(3);
        grid.SetRows(headers + rows);
        grid.SetFixedRows(headers);
        grid.SetFixedCols(1);
        grid.SetColKey(1, QStringLiteral("Code"));
        grid.SetColKey(2, QStringLiteral("Name"));
        grid.SetTextMatrix(headers - 1, 1, QStringLiteral("编号"));
        for (int r = headers; r < headers + rows; ++r) {
            grid.SetTextMatrix(r, 1, QStringLiteral("C%1").arg(r));
            grid.SetTextMatrix(r, 2, QStringLiteral("N%1").arg(r));
        }
    }
    void answer(const QString& field, const QString& perLine, int kind) {
        GridSeams::RunModal = [=](QDialog* d) {
            auto* box = static_cast<dlgInput*>(d);
            box->cmbField->setCurrentIndex(box->cmbField->findText(field, Qt::MatchStartsWith));
            box->txtEdit->setText(perLine);
            box->mRet = 1;
            return 1;
        };
        mdlIOSeam::RunModal() = [kind](QDialog* d) {
            auto* dlg = static_cast<dlgExport*>(d);
            dlg->lstType->setCurrentRow(kind);
            dlg->txtFileName->setText(QStringLiteral("col"));
            dlg->cmdOK_Click();
            return dlg->result();
        };
    }
    static QString last() { return MsgBoxSeam::Log().isEmpty() ? QString() : MsgBoxSeam::Log().last().text; }
    // The sheet's lines: the texts of its columns A, C, E … as "A1 C1|A2".
    QStringList lines() {
        auto book = office::Workbook::Load(home.File(QStringLiteral("col.xlsx")));
        if (!book || book->sheets.isEmpty()) return {QStringLiteral("no book")};
        const office::Sheet& s = book->sheets[0];
        QStringList out;
        for (int r = 0; r < s.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < s.colCount(); ++c) {
                const QString v = s.value(r, c).toString();
                if (c % 2 == 1) EXPECT_TRUE(v.isEmpty());
                else if (!v.isEmpty()) cells << v;
            }
            out << cells.join(u' ');
        }
        return out;
    }
};

TEST_F(ColumnExportTest, ValuesGoNToALine) {
    struct Case {
        int headers, rows;
        const char* perLine;
        QStringList lines;
    };
    const Case cases[] = {
        {1, 7, "3", {"C1 C2 C3", "C4 C5 C6", "C7"}},
        {2, 3, "2", {"C2", "C3 C4"}},
        {1, 3, "0", {"C1", "C2", "C3"}},
        {1, 3, "x", {"C1", "C2", "C3"}},
        {1, 4, "-2", {"C1 C2", "C3 C4"}},
    };
    for (const Case& c : cases) {
        fill(c.headers, c.rows);
        answer(QStringLiteral("Code|"), QString::fromLatin1(c.perLine), 0);
        MsgBoxSeam::ClearLog();
        ProcExportGrid(nullptr, &grid, QStringLiteral("列"));
        EXPECT_EQ(lines(), c.lines) << c.perLine;
        EXPECT_EQ(last(), QStringLiteral("已成功导出,是否打开相应的文件? 单击是打开相应的文件！"));
    }
}

TEST_F(ColumnExportTest, CsvWritesTheWholeGridAndAccessNothing) {
    fill(1, 2);
    answer(QStringLiteral("Name|"), QStringLiteral("3"), 2);
    ProcExportGrid(nullptr, &grid, QStringLiteral("列"));
    QFile csv(home.File(QStringLiteral("col.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("C1")) && text.contains(QStringLiteral("N2"))) << text.toStdString();

    MsgBoxSeam::ClearLog();
    answer(QStringLiteral("Name|"), QStringLiteral("3"), 1);
    ProcExportGrid(nullptr, &grid, QStringLiteral("列"));
    EXPECT_FALSE(QFile::exists(home.File(QStringLiteral("col.mdb"))));
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
}

} // namespace

// The export while the asset list still reads its rows (a list longer than what its first read takes): the
// list's open read of the account set does not hold the export up until the busy timeout gives up.
TEST_P(AccessCopyTest, AListStillReadingItsRowsExports) {
    ASSERT_TRUE(db.BeginTrans());
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(db.ExecSQLParams(QStringLiteral("Insert Into EquipMent (ID, GroupID, Code, Name) Values (?, 20, ?, ?)"),
                                     {100 + i, QStringLiteral("ZC%1").arg(i), QStringLiteral("资产%1").arg(i)}));
    ASSERT_TRUE(db.CommitTrans());
    const RecordsetPtr page = OpenRsFirst(db, QStringLiteral("Select * From EquipMent Order By ID"), 101);
    ASSERT_TRUE(page);
    // A server result is read whole: only a file's read stays open.
    if (!Pg()) { ASSERT_TRUE(RsFetching(*page)); }
    SetBusyTimeout(300);
    FakeList w;
    EXPECT_EQ(names(exportList(w)), (QStringList{QStringLiteral("equip_group:%1:0").arg(Num(QStringLiteral("Select Count(*) From equip_group"))),
                                                 "EquipMent:303:0", "Equip_FS:2:0", "Equip_WX:1:0"}));
    SetBusyTimeout(5000);
    // The list reads on.
    RsFetchMore(*page, -1);
    EXPECT_EQ(page->RecordCount(), 303);
}
