// The shared combo loaders on both engines, the history list and the field-key aliases.
#include <QComboBox>
#include <QDialog>

#include "input/InputFixture.h"
#include "input/mdlControl.h"
#include "platform/db_TestDb.h"

namespace {

// Loads combo boxes from a small database and compares the resulting items, item data, selection
// and error log. SetUp creates two tables, Kinds with IDs and NoIds without, and each database
// test then fills the form's one combo box from them. SetUp also points the settings at a
// Config.ini in the temporary home, where positions are saved under the form name followed by the
// combo name. The last two tests use no database: one checks the length and order of a history
// list, the other maps field keys to base keys.
class ComboLoadTest : public DbTest {
protected:
    TempHome home;
    QTemporaryDir cfg;
    // Takes its value from cfg and so has to be declared after it: members are initialised in
    // declaration order, and cfg must already have its path.
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    QDialog form;
    QComboBox* cmb = new QComboBox(&form);

    void SetUp() override {
        DbTest::SetUp();
        // A skip or fatal failure in the base SetUp ends only that function, so it is checked here
        // before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                    QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        UseIniFile(home.File(QStringLiteral("Config.ini")));
        form.setObjectName(QStringLiteral("frmPick"));
        cmb->setObjectName(QStringLiteral("cmbKind"));
        cmb->setEditable(true);
        // OrderNo runs against ID, from 5 for ID 11 down to 1 for ID 15, so the item order shows
        // which column the rows were sorted by. The NULL name and the doubled quote cover an empty
        // text and a text with an apostrophe.
        Apply(QStringLiteral("CREATE TABLE Kinds (ID LONG PRIMARY KEY, Name TEXT(50), OrderNo LONG DEFAULT 0);\n"
                             "CREATE TABLE NoIds (Name TEXT(50), OrderNo LONG DEFAULT 0);"),
              QStringLiteral("INSERT INTO Kinds (ID, Name, OrderNo) VALUES (11, '甲', 5);\n"
                             "INSERT INTO Kinds (ID, Name, OrderNo) VALUES (12, NULL, 4);\n"
                             "INSERT INTO Kinds (ID, Name, OrderNo) VALUES (13, 'O''Neil', 3);\n"
                             "INSERT INTO Kinds (ID, Name, OrderNo) VALUES (14, 'd', 2);\n"
                             "INSERT INTO Kinds (ID, Name, OrderNo) VALUES (15, 'e', 1);\n"
                             "INSERT INTO NoIds (Name, OrderNo) VALUES ('x', 1);"));
    }
    QStringList Items() const {
        QStringList out;
        for (int i = 0; i < cmb->count(); ++i) out << cmb->itemText(i);
        return out;
    }
    // An absent log file reads as an empty string, so a comparison with an empty string also holds
    // when nothing has been logged yet.
    QString ErrLog() const {
        QFile f(home.File(QStringLiteral("Log/ErrorOper.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_P(ComboLoadTest, RowsBecomeItemsWithTheirIdsAndTheListIsNotCleared) {
    cmb->addItem(QStringLiteral("kept"));
    cmb->setCurrentIndex(-1);
    cmb->setEditText(QStringLiteral("typed"));
    LoadComboListByTable(cmb, &db, QStringLiteral("Kinds"), QStringLiteral("Name"));
    // The item added beforehand stays at index 0 and the rows follow by rising OrderNo: 1 gives e,
    // 2 gives d, 3 gives O'Neil, 4 gives the NULL name as an empty text and 5 gives 甲.
    EXPECT_EQ(Items(), (QStringList{"kept", "e", "d", "O'Neil", "", "甲"}));
    EXPECT_EQ(ComboItemData(cmb, 1), 15);
    EXPECT_EQ(ComboItemData(cmb, 5), 11);
    // Without a saved selection nothing is selected and typed text stays.
    EXPECT_EQ(cmb->currentIndex(), -1);
    EXPECT_EQ(cmb->currentText(), QStringLiteral("typed"));

    cmb->clear();
    LoadComboListBySql(cmb, &db, QStringLiteral("Select * From NoIds"), QStringLiteral("Name"));
    EXPECT_EQ(Items(), QStringList{"x"});
    // NoIds has no ID column, so the item data falls back to 0.
    EXPECT_EQ(ComboItemData(cmb, 0), 0);
    // A missing text column adds nothing and logs nothing.
    cmb->clear();
    LoadComboListBySql(cmb, &db, QStringLiteral("Select * From Kinds"), QStringLiteral("NoSuch"));
    EXPECT_EQ(cmb->count(), 0);
    EXPECT_EQ(ErrLog(), QString());
}

TEST_P(ComboLoadTest, SavedPositionIsRestoredWithinTheList) {
    struct Case {
        QVariant saved;
        int selected;
    };
    // With five items the valid positions are 0 to 4: 7 is cut to 4, -3 is raised to 0, and text
    // that is no number counts as 0. The last case saves nothing, so the abc stored by the case
    // before is still in force.
    for (const Case& c : {Case{7, 4}, Case{-3, 0}, Case{2, 2}, Case{QStringLiteral("abc"), 0}, Case{QVariant(), 0}}) {
        cmb->clear();
        if (c.saved.isValid()) SaveRegSetting(QStringLiteral("frmPickcmbKind"), c.saved);
        QString name;
        LoadComboListBySql(cmb, &db, QStringLiteral("Select * From Kinds Order By ID"), QStringLiteral("Name"), name, true);
        EXPECT_EQ(cmb->currentIndex(), c.selected) << c.saved.toString().toStdString();
        // An empty name comes back as window name + combo name.
        EXPECT_EQ(name, QStringLiteral("frmPickcmbKind"));
    }
    // A name of the caller's own.
    SaveRegSetting(QStringLiteral("mine"), 1);
    cmb->clear();
    LoadComboListBySql(cmb, &db, QStringLiteral("Select * From Kinds Order By ID"), QStringLiteral("Name"),
                       QStringLiteral("mine"), true);
    EXPECT_EQ(cmb->currentText(), QString());
    // Index 1 in ID order is row 12, whose name is NULL. The text is empty although an item is
    // selected, so the text alone would not prove the selection.
    EXPECT_EQ(cmb->currentIndex(), 1);
}

TEST_P(ComboLoadTest, NoRowsChangeNothingAndAFailingQueryLogsOnce) {
    cmb->addItem(QStringLiteral("kept"));
    // With 0 saved, a loader that read the setting would select the kept item. The index staying
    // at -1 shows that it did not.
    SaveRegSetting(QStringLiteral("frmPickcmbKind"), 0);
    cmb->setCurrentIndex(-1);
    QString name;
    LoadComboListBySql(cmb, &db, QStringLiteral("Select * From Kinds Where ID < 0"), QStringLiteral("Name"), name, true);
    EXPECT_EQ(Items(), QStringList{"kept"});
    EXPECT_EQ(cmb->currentIndex(), -1);
    EXPECT_EQ(name, QString()); // the setting is never looked at
    EXPECT_EQ(ErrLog(), QString());

    LoadComboListBySql(cmb, &db, QStringLiteral("Select * From NoSuchTable"), QStringLiteral("Name"), name, true);
    EXPECT_EQ(Items(), QStringList{"kept"});
    const QString log = ErrLog();
    // The log was still empty before this call, so the single entry comes from the failing query.
    EXPECT_EQ(log.count(QStringLiteral("LoadComboListBySql")), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Name|Select * From NoSuchTable")));
}

DB_ENGINES(ComboLoadTest);

TEST(ComboHistory, FindsWithoutCaseOrInsertsAtTheTopKeepingEight) {
    QComboBox cmb;
    for (int i = 0; i < 8; ++i) cmb.addItem(QStringLiteral("Item%1").arg(i));
    // The entry is found whatever its case, its index 3 comes back and the list keeps its length.
    EXPECT_EQ(AddToComboBoxList(&cmb, QStringLiteral("ITEM3")), 3);
    EXPECT_EQ(cmb.count(), 8);
    // The insert at index 0 would make nine items, so the last one is dropped: Item6 moves from 6
    // to 7 and Item7 is gone.
    EXPECT_EQ(AddToComboBoxList(&cmb, QStringLiteral("new")), 0);
    EXPECT_EQ(cmb.count(), 8);
    EXPECT_EQ(cmb.itemText(0), QStringLiteral("new"));
    EXPECT_EQ(cmb.itemText(7), QStringLiteral("Item6"));
    EXPECT_EQ(cmb.findText(QStringLiteral("Item7")), -1);
    QComboBox empty;
    EXPECT_EQ(AddToComboBoxList(&empty, QStringLiteral("a")), 0);
    EXPECT_EQ(empty.count(), 1);
}

TEST(FieldKeys, AliasesMapToTheirBaseKey) {
    // A key that is no alias comes back unchanged, case included: ProjName stays ProjName, while
    // NewProjName becomes projname. An empty key gives an empty key.
    const std::pair<const char*, const char*> cases[] = {
        {"LRMan", "empman"},         {"JSDW", "vender"},        {"ProjName", "ProjName"}, {"empman", "empman"},
        {"department", "department"}, {"UseDepartMent", "department"}, {"jyKnowledge", "knowledge"},
        {"Linkman", "bgman"},        {"oldteam", "useteam"},    {"NewProjName", "projname"}, {"", ""},
        {"SYAddress", "address"},    {"Factory", "vender"},
    };
    for (const auto& [key, base] : cases)
        EXPECT_EQ(GetBaseFieldKey(QString::fromUtf8(key)), QString::fromUtf8(base)) << key;
}

} // namespace
