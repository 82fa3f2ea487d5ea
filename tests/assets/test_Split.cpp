// The asset split on both engines: the parts built, edited and saved through the dialog, the old record's
// history kept, and saves that are refused or fail leaving the register as it was.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "app/AcctTest.h"
#include "app/AppGlobals.h"
#include "assets/EquipSplit.h"
#include "assets/dlgSplit.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "support/TestEnv.h"
#include "util/vb.h"

namespace {

// Drives the split dialog without a user: a test builds parts from one asset, reads them from the
// grid, and saves them in place of the old record. SetUp stores the asset with ID 5, its history
// in four tables, and a second asset with ID 9 that must stay untouched. SplitEquip writes the
// parts to Equip_CF and shows them in the grid; SaveProp turns the grid rows into EquipMent
// records and moves the history over. Building must come before saving, since a save without parts
// is refused. Message boxes are logged instead of shown, and the tests read their texts from that
// log.
class SplitTest : public AcctTest {
protected:
    TempHome home;
    std::unique_ptr<dlgSplit> dlg;

    void SetUp() override {
        AcctTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        MsgBoxSeam::Script({});
        // The numbers agree with each other: 10 × 12.5 = 125, and 5 percent of that is the end
        // value 6.25. Parts are expected to keep these ratios.
        Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, Amount, Price, SumP, OriginValue, JRate, EndValue, UseDepartMent) "
                            "Values (5, 'A1', '桌子', 10, 12.5, 125, 125, 5, 6.25, '财务部')"));
        // ID 9 is the highest, so the first new record is expected at 10.
        Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name) Values (9, 'X9', '其他')"));
        Exec(QStringLiteral("Insert Into Equip_WX (ID, ObjID, WXDate) Values (1, 5, '2024-01-01')"));
        Exec(QStringLiteral("Insert Into Equip_WX (ID, ObjID, WXDate) Values (2, 9, '2024-01-01')"));
        Exec(QStringLiteral("Insert Into Equip_DBGL (ID, ObjID) Values (1, 5)"));
        Exec(QStringLiteral("Insert Into Equip_IO (ID, ObjID) Values (1, 5)"));
        Exec(QStringLiteral("Insert Into Equip_YSGL (ID, ObjID) Values (1, 5)"));
        // Created after the inserts because Init takes a recordset already opened on the asset.
        dlg = std::make_unique<dlgSplit>();
        dlg->Init(db.OpenRs(QStringLiteral("Select * From EquipMent Where ID=5")), 5101);
        dlg->Form_Load();
        // The parts grid as layout 5123 lays it out (the system database is not open here).
        GridModel* g = dlg->grid();
        const QStringList keys{QStringLiteral("Code"),  QStringLiteral("Amount"),   QStringLiteral("Price"), QStringLiteral("SumP"),
                               QStringLiteral("JRate"), QStringLiteral("EndValue"), QStringLiteral("ID"),    QStringLiteral("ObjID")};
        // One column more than there are keys, since the keys start at column 1. Only the fixed
        // row exists until a build adds parts.
        g->SetCols(int(keys.size()) + 1);
        g->SetFixedRows(1);
        g->SetRows(1);
        for (int i = 0; i < keys.size(); ++i) g->SetColKey(i + 1, keys[i]);
    }
    void TearDown() override {
        // The dialog was given a recordset on the database, so it goes before the base class tears
        // that down.
        dlg.reset();
        AcctTest::TearDown();
    }
    void Exec(const QString& sql) { ASSERT_TRUE(db.ExecSQL(sql)) << sql.toStdString() << "\n" << db.ErrText().toStdString(); }
    // Also used to read a single ObjID, not only for counts.
    long long Count(const QString& sql) { return Scalar(sql).toLongLong(); }
    QStringList Boxes() const {
        QStringList texts;
        for (const auto& b : MsgBoxSeam::Log()) texts << b.text;
        return texts;
    }
    // Reads the grid, not the table, so it shows what the user would see. Columns are found by key
    // and don't depend on the layout's order.
    QStringList Parts() {
        QStringList rows;
        GridModel* g = dlg->grid();
        for (int r = g->FixedRows(); r < g->Rows(); ++r) {
            QStringList cells;
            for (const char* k : {"Code", "Amount", "SumP", "EndValue"}) cells << g->TextMatrix(r, g->ColIndex(QString::fromLatin1(k)));
            rows << cells.join(u' ');
        }
        return rows;
    }
};

} // namespace

TEST_P(SplitTest, BuildsEvenPartsWithTheRestInTheLast) {
    EXPECT_EQ(dlg->txtAmount->text(), QStringLiteral("10"));
    EXPECT_EQ(dlg->SplitEquip(QStringLiteral("5"), 3), QStringLiteral("拆分成功"));
    // 10 / 3 gives 3 for each part and the last takes the remaining 4. Values follow the amount: 3
    // × 12.5 = 37.5, of which 5 percent is 1.875. Codes are the old code plus a number of at least
    // two digits.
    EXPECT_EQ(Parts(), QStringList({QStringLiteral("A101 3 37.5 1.875"), QStringLiteral("A102 3 37.5 1.875"),
                                    QStringLiteral("A103 4 50 2.5")}));
    // A second build replaces the first; none or fewer than one part build a single part.
    for (long n : {0L, -2L}) {
        EXPECT_EQ(dlg->SplitEquip(QStringLiteral("5"), n), QStringLiteral("拆分成功")) << n;
        EXPECT_EQ(Parts(), QStringList({QStringLiteral("A101 10 125 6.25")})) << n;
        // Counted in the table as well, since rows left from the first build would not show in the
        // grid.
        EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Equip_CF Where ObjID=5")), 1) << n;
    }
    dlg->txtAmount->setText(QStringLiteral("100"));
    dlg->Button(QStringLiteral("Build"))->trigger();
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Equip_CF Where ObjID=5")), 100);
    // 10 / 100 is 0 in whole numbers, so 99 parts are empty and the last holds everything. Its
    // number grows to three digits, A1100, and is not cut.
    EXPECT_EQ(Parts().at(98), QStringLiteral("A199 0 0 0"));
    EXPECT_EQ(Parts().constLast(), QStringLiteral("A1100 10 125 6.25"));
    // Outside the 16-bit range: logged, nothing shown, the grid as it was.
    MsgBoxSeam::ClearLog();
    // 40000 is above 32767. The empty return value is the caller's only sign that nothing was
    // built.
    EXPECT_EQ(dlg->SplitEquip(QStringLiteral("5"), 40000), QString());
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(Parts().size(), 100);
}

TEST_P(SplitTest, FailedBuildSaysWhyAndKeepsTheGrid) {
    dlg->SplitEquip(QStringLiteral("5"), 2);
    // Dropping the table makes the second build fail on either engine while the grid still holds
    // two parts.
    Exec(QStringLiteral("Drop Table Equip_CF"));
    const QString msg = dlg->SplitEquip(QStringLiteral("5"), 3);
    EXPECT_TRUE(msg.startsWith(QStringLiteral("拆分失败：原因:"))) << msg.toStdString();
    EXPECT_EQ(Boxes().constLast(), msg);
    EXPECT_EQ(Parts().size(), 2);
}

TEST_P(SplitTest, EditedPartsRecomputeAndKeysStayFixed) {
    dlg->SplitEquip(QStringLiteral("5"), 2);
    GridModel* g = dlg->grid();
    for (const char* key : {"ID", "ObjID", "Amount", "SumP"}) {
        bool cancel = false;
        dlg->grdPage_BeforeEdit(1, g->ColIndex(QString::fromLatin1(key)), cancel);
        // Only the two key columns may refuse the edit; Amount and SumP must stay open.
        EXPECT_EQ(cancel, QByteArray(key).toLower().endsWith("id")) << key;
    }
    g->SetTextMatrix(1, g->ColIndex(QStringLiteral("Amount")), QStringLiteral("4"));
    // Setting the text raises no edit event here, so the handler is called by hand. 4 × 12.5 = 50,
    // and 5 percent of it is 2.5.
    dlg->grdPage_AfterEdit(1, g->ColIndex(QStringLiteral("Amount")));
    EXPECT_EQ(Parts().first(), QStringLiteral("A101 4 50 2.5"));
    // The value stays editable after the recomputation and is saved as typed.
    g->SetTextMatrix(1, g->ColIndex(QStringLiteral("SumP")), QStringLiteral("48"));
    // No AfterEdit follows the 48, so a save that recomputed from the amount would store 50.
    ASSERT_TRUE(dlg->SaveProp());
    EXPECT_DOUBLE_EQ(Val(CStr(Scalar(QStringLiteral("Select OriginValue From EquipMent Where Code='A101'")))), 48);
}

TEST_P(SplitTest, SaveReplacesTheRecordAndKeepsItsHistory) {
    dlg->txtAmount->setText(QStringLiteral("10"));
    dlg->Button(QStringLiteral("Build"))->trigger();
    dlg->Button(QStringLiteral("OK"))->trigger();
    EXPECT_EQ(dlg->mRet, 1);
    EXPECT_EQ(Boxes().constLast(), QStringLiteral("保存成功，已重新生成新的资产明细！"));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From EquipMent Where ID=5")), 0);
    // Each part has amount 1 and a tenth of the values, while name and department come from the
    // old record.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From EquipMent Where ID Between 10 And 19 And Amount=1 And Name='桌子' "
                                   "And UseDepartMent='财务部' And OriginValue=12.5 And SumP=12.5 And EndValue=0.625")),
              10);
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select Code From EquipMent Where ID=10"))), QStringLiteral("A101"));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select Code From EquipMent Where ID=19"))), QStringLiteral("A110"));
    // The history goes to the first part alone, ID 10, and is not copied to the others.
    for (const char* t : {"Equip_WX", "Equip_DBGL", "Equip_IO", "Equip_YSGL"})
        EXPECT_EQ(Count(QStringLiteral("Select ObjID From %1 Where ID=1").arg(QLatin1String(t))), 10) << t;
    // A history row of another asset must not be moved along.
    EXPECT_EQ(Count(QStringLiteral("Select ObjID From Equip_WX Where ID=2")), 9);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Equip_CF Where ObjID=5")), 10);
}

TEST_P(SplitTest, RefusedAndFailedSavesKeepTheOldRecord) {
    // No part built: refused with a message.
    EXPECT_FALSE(dlg->SaveProp());
    EXPECT_EQ(dlg->mRet, 0);
    // Compares the whole log, so a second message would fail too.
    EXPECT_EQ(Boxes(), QStringList({QStringLiteral("还没有拆分明细，请先预生成！")}));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From EquipMent")), 2);
    // A failure after the new records were added undoes them all.
    dlg->SplitEquip(QStringLiteral("5"), 2);
    // The loss of this one history table lets the save get as far as adding records before it
    // fails.
    Exec(QStringLiteral("Drop Table Equip_YSGL"));
    EXPECT_FALSE(dlg->SaveProp());
    EXPECT_EQ(dlg->mRet, 0);
    EXPECT_TRUE(Boxes().constLast().startsWith(QStringLiteral("保存失败"))) << Boxes().constLast().toStdString();
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From EquipMent")), 2);
    // History already moved to a new record has to come back as well, or it would point at an ID
    // that no longer exists.
    EXPECT_EQ(Count(QStringLiteral("Select ObjID From Equip_WX Where ID=1")), 5);
    EXPECT_EQ(Count(QStringLiteral("Select ObjID From Equip_DBGL Where ID=1")), 5);
    // The plain save refuses an empty list too.
    QString err;
    // Called without the dialog, so the refusal has to come from SaveParts itself; accepting an
    // empty list would delete the asset and put nothing in its place.
    EXPECT_FALSE(EquipSplit::SaveParts(db, 5, {}, &err));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From EquipMent Where ID=5")), 1);
}

TEST_P(SplitTest, KeepsItsPlaceWhicheverWayItIsLeft) {
    // Esc closes the dialog without the title bar's close: the place is kept all the same.
    dlg->show();
    dlg->resize(600, 400);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so visibility can be checked at once.
    QCoreApplication::sendEvent(dlg.get(), &esc);
    EXPECT_FALSE(dlg->isVisible());
    dlgSplit again;
    again.Init(db.OpenRs(QStringLiteral("Select * From EquipMent Where ID=5")), 5101);
    again.Form_Load();
    // A new dialog has to find the size during Form_Load, which shows that it was stored outside
    // the first instance.
    EXPECT_EQ(again.size(), QSize(600, 400));
    // 取消 keeps it too.
    again.show();
    // A size different from the first, so a place left over from Esc can't pass for this one.
    again.resize(640, 420);
    again.tbrTop_ButtonClick(QStringLiteral("Cancel"));
    dlgSplit third;
    third.Form_Load();
    EXPECT_EQ(third.size(), QSize(640, 420));
}

// Instantiates the cases above for the engines. It may stand after them because gtest combines
// tests and parameters only when the program starts.
DB_ENGINES(SplitTest);
