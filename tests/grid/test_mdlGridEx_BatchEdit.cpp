// Batch edit of the selected rows of a list, with the input box answered by script.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTemporaryDir>

#include "app/AcctTest.h"
#include "app/AppGlobals.h"
#include "grid/GridSeams.h"
#include "grid/mdlGridEx.h"
#include "util/App.h"
#include "settings/mdlReg.h"
#include "support/TestEnv.h"
#include "grid/dlgInput.h"
#include "util/vb.h"

namespace {

// Column 0 and row 0 are fixed, so keys[0] becomes column 1 and added data starts at row 1. Five
// keys give six columns, with "Name" in column 2.
void BatchGrid(GridModel& g, const QStringList& keys) {
    g.SetCols(int(keys.size()) + 1);
    g.SetRows(1);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    for (int c = 0; c < keys.size(); ++c) g.SetColKey(c + 1, keys[c]);
}

// The input box answered by script: the field entry whose key is given, then the value typed or the list
// entry chosen ("#index").
class BatchEdit : public AcctTest {
protected:
    TempHome home;
    QTemporaryDir cfg;
    // Members are initialised in declaration order, so cfg has to stand above this line for its
    // path to exist here.
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    GridModel g;
    QString field, value;
    bool cancel = false;

    void SetUp() override {
        AcctTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function only, so it is
        // tested here before db is used.
        if (IsSkipped() || HasFatalFailure()) return;
        InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                    QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        UseIniFile(home.File(QStringLiteral("Config.ini")));
        ASSERT_TRUE(db.ExecSQL("Create Table BT (ID integer, Name varchar(20), HTSFType integer, Qty real)"));
        // The table and the grid start with the same three records, so each test can compare them
        // afterwards. The leading tab of the grid rows leaves fixed column 0 empty and puts the ID
        // in column 1.
        for (const char* sql : {"Insert Into BT Values (1, 'a', 0, 1)", "Insert Into BT Values (2, 'b', 0, 2)",
                                "Insert Into BT Values (3, 'c', 0, 3)"})
            ASSERT_TRUE(db.ExecSQL(sql));
        BatchGrid(g, {"ID", "Name", "HTSFType", "Qty", "Extra"});
        g.SetTextMatrix(0, 2, QStringLiteral("名称"));
        for (const char* r : {"\t1\ta\t0\t1", "\t2\tb\t0\t2", "\t3\tc\t0\t3"}) g.AddItem(QString::fromLatin1(r));
        g.SetTag(QStringLiteral("9101"));
        // The handler stands in for the modal loop and presses the buttons itself. It returns 0
        // for OK and Cancel alike, so the outcome has to come from the dialog's own state. It
        // captures the fixture, which is why TearDown replaces it.
        GridSeams::RunModal = [this](QDialog* d) {
            auto* box = static_cast<dlgInput*>(d);
            if (cancel) {
                box->cmdCancel_Click();
                return 0;
            }
            // A prefix match lets a test give just "Qty|" without the caption that follows the
            // bar.
            box->cmbField->setCurrentIndex(box->cmbField->findText(field, Qt::MatchStartsWith));
            // "#1" selects index 1, the entry 付款 with item data -1. Clearing first makes the index
            // independent of what the list held before.
            if (value.startsWith(QLatin1Char('#'))) {
                box->cmbEdit->clear();
                box->cmbEdit->addItem(QStringLiteral("收款"), 1);
                box->cmbEdit->addItem(QStringLiteral("付款"), -1);
                box->cmbEdit->setCurrentIndex(value.mid(1).toInt());
            } else {
                box->cmbEdit->setEditText(value);
            }
            box->cmdOK_Click();
            return 0;
        };
    }
    void TearDown() override {
        // The handler from SetUp holds a pointer to this fixture and would dangle once the test
        // object is gone.
        GridSeams::RunModal = [](QDialog* d) { return d->exec(); };
        AcctTest::TearDown();
    }
    // Ordering by ID gives the same sequence as the grid rows, so the result lines up with Cells.
    // A failed query yields an empty string.
    QString Col(const char* column) {
        QStringList out;
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select %1 From BT Order By ID").arg(QLatin1String(column)));
        for (; rs && !rs->Eof(); rs->MoveNext()) out << CStr(rs->Fields(0));
        return out.join(QLatin1Char(','));
    }
    QString Cells(const char* key) {
        QStringList out;
        for (int r = 1; r < g.Rows(); ++r) out << g.TextMatrix(r, g.ColIndex(QLatin1String(key)));
        return out.join(QLatin1Char(','));
    }
};
DB_ENGINES(BatchEdit);

TEST_P(BatchEdit, SelectedRowsGetTheValueInTableAndGrid) {
    g.MoveTo(1, 1);
    // Extends the selection from row 1 to row 2, leaving row 3 as the control that must keep "c".
    g.SetSel(2, 1);
    field = QStringLiteral("Name|名称");
    // The apostrophe would end an SQL string literal early if it were not escaped, and it must
    // still reach the cell unchanged.
    value = QStringLiteral("O'Brien");
    GridBatchEdit(&g, QStringLiteral("BT"), QString());
    EXPECT_EQ(Col("Name"), QStringLiteral("O'Brien,O'Brien,c"));
    EXPECT_EQ(Cells("Name"), QStringLiteral("O'Brien,O'Brien,c"));
    // The field chosen is remembered per grid type.
    EXPECT_EQ(GetRegSetting(QStringLiteral("dlgInputcmbField9101"), -1).toInt(), 1);

    // A coded field writes the entry's item data and shows its text; a typed text without a number
    // writes 0 into a number field.
    g.MoveTo(3, 1);
    field = QStringLiteral("HTSFType|");
    value = QStringLiteral("#1");
    GridBatchEdit(&g, QStringLiteral("BT"), QString());
    // MoveTo dropped the earlier two-row selection, so just row 3 changes.
    EXPECT_EQ(Col("HTSFType"), QStringLiteral("0,0,-1"));
    EXPECT_EQ(Cells("HTSFType"), QStringLiteral("0,0,付款"));
    field = QStringLiteral("Qty|");
    value = QStringLiteral("abc");
    GridBatchEdit(&g, QStringLiteral("BT"), QString());
    EXPECT_EQ(Col("Qty"), QStringLiteral("1,2,0"));
}

TEST_P(BatchEdit, NothingChangesOnCancelAFailedQueryOrAFieldTheTableLacks) {
    g.MoveTo(1, 1);
    cancel = true;
    GridBatchEdit(&g, QStringLiteral("BT"), QString());
    cancel = false;
    field = QStringLiteral("Name|");
    value = QStringLiteral("x");
    // The box is confirmed this time, but the table does not exist. The grid must not take the
    // value when the write fails.
    GridBatchEdit(&g, QStringLiteral("NoSuchTable"), QString());
    // "Extra" is a grid column without a counterpart in BT, so its three cells stay empty and join
    // to ",,".
    field = QStringLiteral("Extra|");
    GridBatchEdit(&g, QStringLiteral("BT"), QString());
    EXPECT_EQ(Col("Name"), QStringLiteral("a,b,c"));
    EXPECT_EQ(Cells("Name") + ";" + Cells("Extra"), QStringLiteral("a,b,c;,,"));
}

} // namespace
