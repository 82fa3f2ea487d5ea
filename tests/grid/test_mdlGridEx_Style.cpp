// Layout style files: export and import of a window's layouts, all grid layouts, and a copy that fails.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "app/AppGlobals.h"
#include "app/Installation.h"
#include "grid/GridSeams.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "support/TestEnv.h"
#include "util/vb.h"

namespace {

// Runs GridDispImpExp and GridDispExpBySql on real SQLite files in a temporary home. SetUp builds
// a system database and the style.grd template there, seeds a few layouts and points gDbSys and
// DftPathWork at them. A test first scripts the dialog answers, since the scripted name is the
// file the next call works on; -1 then exports from gDbSys and 1 imports into it. The results are
// read back as message box texts and as rows of either database. The globals are shared by the
// whole process, so TearDown has to restore them.
class StyleFiles : public ::testing::Test {
protected:
    TempHome home;
    // Member initialisers run before SetUp replaces the globals, so this and the next two fields
    // hold the values that TearDown puts back.
    std::shared_ptr<clsDbAdo> saved = gDbSys;
    long savedRunInfo = RunInfo;
    QString savedWork = DftPathWork;

    void SetUp() override {
        QDir(home.Path()).mkpath(QStringLiteral("Data"));
        QString err;
        // Both files get the same tables: the first is the system database, the second the
        // template without which an export stops with a message.
        for (const char* f : {"Data/wqcfg.sys", "Data/style.grd"})
            ASSERT_TRUE(Install::BuildSqliteFile(home.File(QLatin1String(f)), QStringLiteral(LANXU_SOURCE_DIR "/data/sys"),
                                                 QStringLiteral("07-grid;21-layouts"), false, &err))
                << err.toStdString();
        gDbSys = std::make_shared<clsDbAdo>();
        gDbSys->DBSource = home.File(QStringLiteral("Data/wqcfg.sys"));
        ASSERT_TRUE(gDbSys->OpenDB());
        RunInfo = 0;
        DftPathWork = home.Path();
        // The dictionary outlives a test, so entries made from another test's database are dropped
        // here and again in TearDown.
        GridDispDict().clear();
        // Grid 20, voucher 3 and form 7 make up one window. Field 50 belongs to form 8, which
        // makes 50 the largest ID: the two fields imported for form 7 must then get 51 and 52.
        for (const char* sql : {
                 "INSERT INTO GridList (GridType, SoftID, FixRows, RowHeight) VALUES (20, 5, 1, 300)",
                 "INSERT INTO GridDisp (GridType, [Key], Caption, Width, OrderNo) VALUES (20, 'Code', '编码', 1000, 1)",
                 "INSERT INTO GridDisp (GridType, [Key], Caption, Width, OrderNo) VALUES (20, 'Name', '名称', 2000, 2)",
                 "INSERT INTO GridList (GridType, SoftID, FixRows, RowHeight) VALUES (21, 7, 2, 300)",
                 "INSERT INTO GridDisp (GridType, [Key], Caption, Width, OrderNo) VALUES (21, 'Qty', '数量', 800, 1)",
                 "INSERT INTO DBTblList (ID, GridType, Caption) VALUES (7, 20, 'form')",
                 "INSERT INTO DBTblField (ID, ObjID, Code, Title) VALUES (1, 7, 'Code', '编码')",
                 "INSERT INTO DBTblField (ID, ObjID, Code, Title) VALUES (2, 7, 'Name', '名称')",
                 "INSERT INTO DBTblField (ID, ObjID, Code, Title) VALUES (50, 8, 'Other', 'x')",
                 "INSERT INTO OrderList (ID, Name) VALUES (3, 'voucher')",
                 "INSERT INTO OrderField (ID, ObjID, Code) VALUES (9, 3, 'BillCode')",
             })
            ASSERT_TRUE(gDbSys->ExecSQL(QString::fromUtf8(sql))) << sql << gDbSys->ErrText().toStdString();
        MsgBoxSeam::ClearLog();
    }
    void TearDown() override {
        // The first test swaps this seam for a lambda; left in place it would decide the
        // permission for later tests too.
        GridSeams::IsOperDenied = ::IsOperDenied;
        gDbSys = saved;
        RunInfo = savedRunInfo;
        DftPathWork = savedWork;
        GridDispDict().clear();
        MsgBoxSeam::Script({});
    }
    QString File(const char* name) const { return home.File(QLatin1String(name)); }
    // Turns each row into one string with its cells joined by a bar, such as "Code|1500". A null
    // recordset gives the same empty list as a query without rows.
    static QStringList Rows(clsDbAdo& db, const QString& sql) {
        QStringList out;
        RecordsetPtr rs = db.OpenRs(sql);
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->FieldCount(); ++i) cells << CStr(rs->Fields(i));
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    QStringList Sys(const char* sql) { return Rows(*gDbSys, QString::fromUtf8(sql)); }
    // Reads through a connection of its own instead of gDbSys, so the expected rows must have
    // reached the file itself.
    static QStringList Style(const QString& path, const char* sql) {
        clsDbAdo db;
        db.DBSource = path;
        db.OpenDB();
        return Rows(db, QString::fromUtf8(sql));
    }
    // The log also records the save and open dialogs; only message boxes are kept, in the order
    // shown, so a test can compare the exact list.
    QStringList Boxes() {
        QStringList out;
        for (const MsgBoxSeam::Shown& s : MsgBoxSeam::Log())
            if (s.kind == QLatin1String("msgbox")) out << s.text;
        return out;
    }
};

// A round trip of grid 20, voucher 3 and form 7: export, damage to the system tables, then import
// from the same file.
TEST_F(StyleFiles, AWindowsLayoutsGoOutAndComeBack) {
    GridModel g;
    InitGridByType(&g, 20);
    // The administrator's current widths go out with the layout (another user's are not kept).
    GridSeams::IsOperDenied = [](long, long) { return false; };
    // The seeded row says 1000, so a width of 1500 in the file can only have come from the model
    // passed to the export.
    g.SetColWidth(1, 1500);
    const QString file = File("w.grd");
    MsgBoxSeam::Script({file});
    GridDispImpExp(-1, &g, 20, 3, 7);
    EXPECT_EQ(Boxes(), QStringList{"成功导出！"});
    EXPECT_EQ(Style(file, "Select [Key], Width From GridDisp Order By OrderNo"), (QStringList{"Code|1500", "Name|2000"}));
    // Field 50 of form 8 must not appear: only the fields of the requested form are exported.
    EXPECT_EQ(Style(file, "Select ID, Code From DBTblField Order By ID"), (QStringList{"1|Code", "2|Name"}));
    EXPECT_EQ(Style(file, "Select ID, Code From OrderField"), QStringList{"9|BillCode"});

    // Spoilt at home, then imported back: rows replaced, list rows overwritten in place.
    ASSERT_TRUE(gDbSys->ExecSQL("Delete From GridDisp Where GridType=20"));
    // The file holds FixRows 1, so reading 1 after the import shows that the existing list row was
    // overwritten.
    ASSERT_TRUE(gDbSys->ExecSQL("Update GridList Set FixRows=3 Where GridType=20"));
    ASSERT_TRUE(gDbSys->ExecSQL("Update DBTblField Set Title='changed' Where ObjID=7"));
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({file});
    GridDispImpExp(1, &g, 20, 3, 7);
    // With an open grid, a voucher and a form the text asks the user to reopen the window; an
    // import of a bare grid type gets a shorter one.
    EXPECT_EQ(Boxes(), QStringList{"成功导入, 请先退出该窗体，然后重新进入该窗体以使导入样式的生效！"});
    // The width comes back as the exported 1500, not as the 1000 seeded at the start.
    EXPECT_EQ(Sys("Select [Key], Width From GridDisp Where GridType=20 Order By OrderNo"), (QStringList{"Code|1500", "Name|2000"}));
    EXPECT_EQ(Sys("Select FixRows From GridList Where GridType=20"), QStringList{"1"});
    // Form fields are numbered on from the largest ID.
    EXPECT_EQ(Sys("Select ID, Title From DBTblField Where ObjID=7 Order By ID"), (QStringList{"51|编码", "52|名称"}));
    // The voucher row was not deleted beforehand, so a count of 1 shows that the import replaced
    // it instead of adding a second.
    EXPECT_EQ(Sys("Select Count(*) From OrderField Where ObjID=3"), QStringList{"1"});
    // The grid shows the imported columns at once.
    EXPECT_EQ(g.ColKey(2), QStringLiteral("Name"));
}

TEST_F(StyleFiles, AnExistingFileKeepsOtherLayoutsAndMissingOnesAreNamed) {
    const QString file = File("all.grd");
    MsgBoxSeam::Script({file});
    GridDispImpExp(-1, nullptr, 21, 0, 0);
    // The file now exists but is writable, so the name is the only answer needed; the second
    // export must add grid 20 beside grid 21.
    MsgBoxSeam::Script({file});
    GridDispImpExp(-1, nullptr, 20, 0, 0);
    EXPECT_EQ(Style(file, "Select GridType From GridList Order By GridType"), (QStringList{"20", "21"}));

    // A layout the file lacks changes nothing and is named instead of a success.
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({file});
    // Form 8 exists at home but not in the file. An import that deleted the old rows before
    // looking for new ones would lose field 50. The voucher number 0 asks for nothing, so no
    // voucher is named in the message.
    GridDispImpExp(1, nullptr, 22, 0, 8);
    EXPECT_EQ(Boxes(), QStringList{"样式文件中没有下列样式，未导入：表格样式 22、录入界面样式 8"});
    EXPECT_EQ(Sys("Select Count(*) From DBTblField Where ObjID=8"), QStringList{"1"});

    // Cancelling the open dialog ends quietly.
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({"Cancel"});
    GridDispImpExp(1, nullptr, 20, 0, 0);
    EXPECT_TRUE(Boxes().isEmpty());
}

// The save dialog proposes the grid type's number: taken as it stands it names a .grd file, which the
// import dialog lists; a read-only file is overwritten only when the user says so.
TEST_F(StyleFiles, TheProposedNameIsAStyleFileAndAReadOnlyOneIsAskedFor) {
    // The answer has no extension, so the export itself must add .grd.
    MsgBoxSeam::Script({File("20")});
    GridDispImpExp(-1, nullptr, 20, 0, 0);
    const QString file = File("20.grd");
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(File("20")));
    ASSERT_GE(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].kind, QStringLiteral("save"));
    EXPECT_TRUE(MsgBoxSeam::Log()[0].text.endsWith(QStringLiteral("20")));
    EXPECT_TRUE(MsgBoxSeam::Log()[0].filter.contains(QStringLiteral("(*.grd)")));
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({file});
    GridDispImpExp(1, nullptr, 20, 0, 0);
    ASSERT_GE(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].kind, QStringLiteral("open"));
    EXPECT_TRUE(MsgBoxSeam::Log()[0].filter.startsWith(QStringLiteral("设计样式文件 (*.grd)")));
    EXPECT_EQ(Boxes(), QStringList{"成功导入"});

    // The file still holds 1000 for this column, so the width read from it later tells whether it
    // was overwritten.
    ASSERT_TRUE(gDbSys->ExecSQL("Update GridDisp Set Width=1234 Where GridType=20 And [Key]='Code'"));
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    const QString question = QStringLiteral("[") + file + QStringLiteral("]是一个只读文件,是否强行覆盖它?");
    MsgBoxSeam::ClearLog();
    // Answers are used up in order: the file name goes to the save dialog, "No" to the question
    // about the read-only file.
    MsgBoxSeam::Script({file, "No"});
    GridDispImpExp(-1, nullptr, 20, 0, 0);
    EXPECT_EQ(Boxes(), QStringList{question});
    EXPECT_EQ(Style(file, "Select Width From GridDisp Where [Key]='Code'"), QStringList{"1000"});
    // A refusal must also leave the file read-only, not just its rows unchanged.
    EXPECT_FALSE(QFileInfo(file).permissions() & QFileDevice::WriteOwner);
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({file, "Yes"});
    GridDispImpExp(-1, nullptr, 20, 0, 0);
    EXPECT_EQ(Boxes(), (QStringList{question, "成功导出！"}));
    EXPECT_EQ(Style(file, "Select Width From GridDisp Where [Key]='Code'"), QStringList{"1234"});
}

TEST_F(StyleFiles, AFailedCopyLeavesTheLayoutWhole) {
    const QString file = File("broken.grd");
    MsgBoxSeam::Script({file});
    GridDispImpExp(-1, nullptr, 20, 0, 0);
    {
        clsDbAdo style;
        style.DBSource = file;
        ASSERT_TRUE(style.OpenDB());
        // The 9 marks the file's list row: if it turned up at home, part of a failed import would
        // have stayed. Dropping GridDisp then makes the column copy impossible.
        ASSERT_TRUE(style.ExecSQL("Update GridList Set FixRows=9"));
        ASSERT_TRUE(style.ExecSQL("Drop Table GridDisp"));
    }
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({file});
    GridDispImpExp(1, nullptr, 20, 0, 0);
    EXPECT_EQ(Boxes(), QStringList{"下列样式导入失败：表格样式 20"});
    // Still the seeded 1 and not 9, so the list row and the columns stand or fall together.
    EXPECT_EQ(Sys("Select FixRows From GridList Where GridType=20"), QStringList{"1"});
    EXPECT_EQ(Sys("Select [Key] From GridDisp Where GridType=20 Order By OrderNo"), (QStringList{"Code", "Name"}));
}

TEST_F(StyleFiles, AllGridLayoutsByConditionAndNoTemplateNoFile) {
    const QString file = File("cond.grd");
    MsgBoxSeam::Script({file});
    // The condition becomes part of the query text, which is why it starts with a space and a
    // lower-case "and".
    GridDispExpBySql(-1, QStringLiteral(" and GridType = 21"));
    EXPECT_EQ(Style(file, "Select GridType From GridList"), QStringList{"21"});
    // "And" is not the lower-case word: the query fails and nothing is copied.
    const QString other = File("upper.grd");
    MsgBoxSeam::Script({other});
    GridDispExpBySql(-1, QStringLiteral("And GridType = 21"));
    EXPECT_TRUE(Style(other, "Select GridType From GridList").isEmpty());

    // Importing all: every grid layout of the file.
    ASSERT_TRUE(gDbSys->ExecSQL("Delete From GridDisp Where GridType=21"));
    MsgBoxSeam::Script({file});
    // An empty condition sets no limit; the file holds grid 21 alone, so its deleted column Qty is
    // what returns.
    GridDispExpBySql(1, QString());
    EXPECT_EQ(Sys("Select [Key] From GridDisp Where GridType=21"), QStringList{"Qty"});

    // Without the template both export functions must report the missing path, once each, and
    // create no file.
    QFile::remove(File("Data/style.grd"));
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({File("none.grd")});
    GridDispImpExp(-1, nullptr, 20, 0, 0);
    GridDispExpBySql(-1, QString());
    const QString text = QStringLiteral("模版文件") + QDir::cleanPath(File("Data")) + QStringLiteral("/style.grd不存在，无法导出！");
    EXPECT_EQ(Boxes(), (QStringList{text, text}));
    EXPECT_FALSE(QFile::exists(File("none.grd")));
}

} // namespace
