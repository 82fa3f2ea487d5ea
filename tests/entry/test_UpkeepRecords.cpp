// The shipped upkeep and cost records in the entry window, on both engines: a repair, a running record and a
// plan saved for an asset reach its register row, its running records and the plan's state; a running-day
// record gets its ratios and an expense document shares its costs over its assets.
#include "entry/EntryFixture.h"

#include "platform/ui/grid/GridModel.h"

#include <QDateTimeEdit>

namespace {

// Opens the shipped forms through EntryTest, fills them with Set, presses OK through Save and then
// reads the database to see what the save wrote, in the record's own table and in those it
// affects. Save leaves the record's ID in w->mlngID, which several tests use to find the row.
class UpkeepRecordsTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so without this
        // check the update below would still run, without a usable database.
        if (IsSkipped() || HasFatalFailure()) return;
        // Gives all assets the same state, so a different one later can only come from the save
        // under test.
        Exec(QStringLiteral("Update EquipMent Set UseState='完好'"));
    }
    // Goes through the toolbar handler, as a click on OK does; mRet is 1 only when the record was
    // saved. Callers print LastSaveError when this returns false.
    bool Save() {
        w->tbrTop_ButtonClick(QStringLiteral("OK"));
        return w->mRet == 1;
    }
    // Inserts the place and tells whether it was taken already.
    static bool Contains(QSet<QString>& places, const QString& place) {
        const bool taken = places.contains(place);
        places.insert(place);
        return taken;
    }
    // The condition is never true, so the query yields the column names without reading rows.
    // Names are put in lower case because layouts and tables may spell them differently. A query
    // that fails gives an empty set, which callers test for.
    QSet<QString> Columns(const QString& table) {
        QSet<QString> out;
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=-1"));
        for (int i = 0; rs && i < rs->FieldCount(); ++i) out.insert(rs->Field(i).Name.toLower());
        return out;
    }
};
DB_ENGINES(UpkeepRecordsTest);

TEST_P(UpkeepRecordsTest, LayoutsNameColumnsTheirTablesAndViewsHave) {
    for (long kind : {6003L, 6021L, 6025L, 6060L, 5131L, 5133L, 5076L}) {
        // Layouts are read from gDbSys, the tables they describe from db.
        RecordsetPtr t = gDbSys->OpenRs(QStringLiteral("Select tblName, TableView, MsgID From DBTblList Where GridType=%1").arg(kind));
        ASSERT_TRUE(t && !t->Eof()) << kind;
        const QSet<QString> table = Columns(CStr(t->Fields(0)));
        ASSERT_FALSE(table.isEmpty()) << kind;
        // A view is optional, but one that is named must open and have columns.
        if (!CStr(t->Fields(1)).isEmpty()) {
            EXPECT_FALSE(Columns(CStr(t->Fields(1))).isEmpty()) << kind;
        }
        for (RecordsetPtr f = gDbSys->OpenRs(QStringLiteral("Select Code From DBTblField Where ObjID=%1").arg(kind)); !f->Eof(); f->MoveNext())
            EXPECT_TRUE(table.contains(CStr(f->Fields(0)).toLower())) << kind << " " << CStr(f->Fields(0)).toStdString();
        // The list has a table or view name of its own in GridList, so its keys are checked
        // against that one's columns and not against the form's table.
        const QString list = CStr(gDbSys->OpenRs(QStringLiteral("Select tblName From GridList Where GridType=%1").arg(kind))->Fields(0));
        const QSet<QString> listed = Columns(list);
        // A key the layout marks as no column (the parent code an import file is matched by) is left out.
        for (RecordsetPtr g = gDbSys->OpenRs(
                 QStringLiteral("Select [Key] From GridDisp Where GridType=%1 And coalesce(DBNotExist,0)=0").arg(kind));
             !g->Eof(); g->MoveNext())
            EXPECT_TRUE(listed.contains(CStr(g->Fields(0)).toLower())) << kind << " " << CStr(g->Fields(0)).toStdString();
        // The record kind's right exists and the administrator holds it.
        EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Sys_Roles R Join Sys_Permission P On P.RoleID=R.ID And P.UserID=1 "
                                        "Where R.Code='%1'")
                             .arg(CStr(t->Fields(2))))
                      .toInt(),
                  1)
            << kind;
    }
}

// The partner and staff modules' entry forms: every field a column of the form's table, code and name
// required, date columns as date pickers, the fields with lists as combo boxes, no two fields on one place.
TEST_P(UpkeepRecordsTest, PartnerAndStaffFormsNameTheirTablesColumnsAndHoldTheirPlaces) {
    // Names from all five forms together; a form that lacks one is not faulted for it. They are in
    // lower case because the codes are lowered before the lookup.
    const QSet<QString> combos{QStringLiteral("sex"),      QStringLiteral("newdepartment"), QStringLiteral("zzstate"),
                               QStringLiteral("headship"), QStringLiteral("memgrade"),      QStringLiteral("useflag"),
                               QStringLiteral("htsftype"), QStringLiteral("department"),    QStringLiteral("empman")};
    for (long kind : {7101L, 3101L, 4101L, 1101L, 2101L}) {
        SCOPED_TRACE(kind);
        RecordsetPtr t = gDbSys->OpenRs(QStringLiteral("Select tblName, Cols From DBTblList Where ID=%1").arg(kind));
        ASSERT_TRUE(t && !t->Eof());
        QHash<QString, FieldType> types;
        RecordsetPtr cols = db.OpenRs(QStringLiteral("Select * From ") + CStr(t->Fields(0)) + QStringLiteral(" Where 1=-1"));
        for (int i = 0; cols && i < cols->FieldCount(); ++i) types.insert(cols->Field(i).Name.toLower(), cols->Field(i).Type);
        ASSERT_FALSE(types.isEmpty());
        const long width = CLng(t->Fields(1));
        // Created anew for each form, since places are only compared within one form.
        QSet<QString> places, required;
        int n = 0;
        for (RecordsetPtr f = gDbSys->OpenRs(QStringLiteral("Select Code, Style, [NotNull], Row, Col, RowCount, ColCount From DBTblField "
                                                            "Where ObjID=%1")
                                                 .arg(kind));
             !f->Eof(); f->MoveNext(), ++n) {
            const QString code = CStr(f->Fields(0)).toLower();
            const long style = CLng(f->Fields(1));
            ASSERT_TRUE(types.contains(code)) << code.toStdString();
            // The rule runs one way: a date column must have style 2, but a style 2 on another
            // column is not checked. The same goes for style 1 and the list fields below.
            if (types.value(code) == FieldType::Date) { EXPECT_EQ(style, 2) << code.toStdString(); }
            if (combos.contains(code)) { EXPECT_EQ(style, 1) << code.toStdString(); }
            if (CLng(f->Fields(2)) == 1) required << code;
            const long row = CLng(f->Fields(3)), col = CLng(f->Fields(4)), rows = CLng(f->Fields(5)), span = CLng(f->Fields(6));
            // Field columns advance by 2, so a field at column 1 with a span of 2 takes columns 1
            // and 3, and it is 3 that must not exceed the form's width.
            EXPECT_LE(col + 2 * (span - 1), width) << code.toStdString();
            // Notes each place the field covers: two rows and a span of 2 from row 1, column 1
            // give 1,1 and 1,3 and 2,1 and 2,3. A place noted before means two fields overlap.
            for (long r = row; r < row + rows; ++r)
                for (long c = col; c < col + 2 * span; c += 2)
                    EXPECT_FALSE(Contains(places, QStringLiteral("%1,%2").arg(r).arg(c))) << code.toStdString() << " " << r << "," << c;
        }
        // Without this a layout with hardly any fields would pass, as the loop would have little
        // to check.
        EXPECT_GT(n, 10);
        // Compares the whole set, so a further required field fails just as a missing one does.
        EXPECT_EQ(required, (QSet<QString>{QStringLiteral("code"), QStringLiteral("name")}));
    }
}

// What the user never gave is stored as nothing: a birth date left untouched is no date (not the day of
// entry), one given is kept; a contract saved with 收付类型 empty opens again empty, not "0".
TEST_P(UpkeepRecordsTest, AFieldNeverGivenIsStoredAsNothing) {
    const struct {
        long kind;
        const char* table;
        const char* born;
    } forms[] = {{7101, "RS_Employee", "Birthday"}, {3101, "Member", "BirthDate"}};
    for (const auto& f : forms) {
        SCOPED_TRACE(f.kind);
        const QString table = QString::fromLatin1(f.table), born = QString::fromLatin1(f.born);
        // Each form is saved twice, first with the date untouched and then with one given.
        for (const QString& given : {QString(), QStringLiteral("1980-06-15")}) {
            // Gives each save its own code, such as B71010 and B71011, so the query below finds
            // the right record.
            const QString code = QStringLiteral("B%1%2").arg(f.kind).arg(given.isEmpty() ? 0 : 1);
            Open(2, 0, 0, f.kind, table);
            ASSERT_FALSE(w->Unloaded());
            ASSERT_TRUE(F(born));
            // A QDateTimeEdit has no null date to ask for, so its shown text tells whether the
            // field is empty.
            EXPECT_TRUE(F(born)->dtp && F(born)->dtp->text().isEmpty()) << "starts empty";
            Set(QStringLiteral("Code"), code);
            Set(QStringLiteral("Name"), QStringLiteral("张三"));
            if (!given.isEmpty()) Set(born, given);
            ASSERT_TRUE(Save()) << w->LastSaveError().toStdString() << Texts().join(u'|').toStdString();
            const QVariant stored = Scalar(QStringLiteral("Select %1 From %2 Where Code='%3'").arg(born, table, code));
            // NULL and an empty text both count as nothing. A given date is compared by its start
            // only, because a time may follow it.
            if (given.isEmpty()) EXPECT_TRUE(stored.isNull() || CStr(stored).isEmpty()) << CStr(stored).toStdString();
            else EXPECT_TRUE(CStr(stored).startsWith(given)) << CStr(stored).toStdString();
        }
    }
    Open(2, 0, 0, 4101, QStringLiteral("HTB"));
    ASSERT_FALSE(w->Unloaded());
    Set(QStringLiteral("Code"), QStringLiteral("HT-T1"));
    Set(QStringLiteral("Name"), QStringLiteral("空类型"));
    ASSERT_TRUE(F(QStringLiteral("HTSFType")) && F(QStringLiteral("HTSFType"))->cmbBox);
    // An editable combo box can hold text that belongs to no entry, so its text is emptied as well
    // as its index.
    F(QStringLiteral("HTSFType"))->cmbBox->setCurrentIndex(-1);
    if (F(QStringLiteral("HTSFType"))->cmbBox->isEditable()) F(QStringLiteral("HTSFType"))->cmbBox->setEditText(QString());
    ASSERT_TRUE(Save()) << w->LastSaveError().toStdString() << Texts().join(u'|').toStdString();
    const long id = Scalar(QStringLiteral("Select ID From HTB Where Code='HT-T1'")).toLongLong();
    ASSERT_GT(id, 0);
    // Opened with 3 and the record's ID to load what was stored; the new records in these tests
    // are opened with 2 and an ID of 0.
    Open(3, id, 0, 4101, QStringLiteral("HTB"));
    EXPECT_EQ(T(QStringLiteral("HTSFType")), QString());
    // Saved again untouched, it stays as it was.
    ASSERT_TRUE(Save()) << w->LastSaveError().toStdString();
    // NULL and 0 both read as 0 here, so either passes; the check that the form shows an empty
    // field is the one before the second save.
    EXPECT_EQ(Scalar(QStringLiteral("Select HTSFType From HTB Where ID=%1").arg(id)).toLongLong(), 0);
}

TEST_P(UpkeepRecordsTest, ARepairMarksTheAssetAndItsRunningRecordsOfThatDay) {
    // The third argument is the asset the record belongs to; the save must write it to ObjID.
    Open(2, 0, 3, 6003, QStringLiteral("Equip_WX"));
    ASSERT_FALSE(w->Unloaded());
    // The form fills in the bill code when it opens. It is kept because it finds the repair below
    // and is later expected in the running record.
    const QString code = T(QStringLiteral("BillCode"));
    EXPECT_FALSE(code.isEmpty());
    Set(QStringLiteral("WXDate"), QStringLiteral("2024-05-20"));
    // The repair runs from May into June, so that two months need a statistics row.
    Set(QStringLiteral("WXEndDate"), QStringLiteral("2024-06-02"));
    Set(QStringLiteral("WXState"), QStringLiteral("在修"));
    Set(QStringLiteral("BYType"), QStringLiteral("一保"));
    ASSERT_TRUE(Save()) << w->LastSaveError().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("Select ObjID From Equip_WX Where BillCode=%1").arg(SqlQuote(code))).toLongLong(), 3);
    EXPECT_EQ(CStr(Col(3, "WXState")), QStringLiteral("在修"));
    EXPECT_EQ(CStr(Col(3, "UseState")), QStringLiteral("正在维修或检验"));
    // Asset 2 has no repair and must keep the state set in SetUp.
    EXPECT_EQ(CStr(Col(2, "UseState")), QStringLiteral("完好"));
    // Both months of the repair have their statistics row.
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_TJD Where ObjID=3 And TJYear=2024 And TJMonth In (5, 6)")).toInt(), 2);

    // A running record of that day: hours by default, the asset's earlier hours, the repair's mark.
    Exec(QStringLiteral("Insert Into Equip_YX (ID, ObjID, DateL, DateN, Period) Values (90, 3, '2024-04-01 08:00:00', "
                        "'2024-04-01 15:00:00', 7)"));
    Open(2, 0, 3, 6060, QStringLiteral("Equip_YX"));
    ASSERT_FALSE(w->Unloaded());
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join(u'|').toStdString();
    EXPECT_EQ(T(QStringLiteral("PeriodUnit")), QStringLiteral("小时"));
    // The 7 hours come from the record just inserted for the same asset and are shown before
    // anything is entered.
    EXPECT_EQ(T(QStringLiteral("LJYZHours")), QStringLiteral("7"));
    // The same day as the repair's WXDate; this is what lets the new record receive the repair's
    // bill code in BY1.
    Set(QStringLiteral("DateL"), QStringLiteral("2024-05-20 08:00:00"));
    Set(QStringLiteral("DateN"), QStringLiteral("2024-05-20 13:00:00"));
    Set(QStringLiteral("Period"), QStringLiteral("5"));
    ASSERT_TRUE(Save()) << w->LastSaveError().toStdString();
    RecordsetPtr yx = db.OpenRs(QStringLiteral("Select PeriodUnit, Period, BY1 From Equip_YX Where ID=%1").arg(w->mlngID));
    ASSERT_TRUE(yx && !yx->Eof());
    EXPECT_EQ(CStr(yx->Fields(0)), QStringLiteral("小时"));
    EXPECT_EQ(Val(yx->Fields(1)), 5);
    EXPECT_EQ(CStr(yx->Fields(2)), code);
}

// The asset list's own repair tab writes the same records: they count in the statistics and mark the asset.
TEST_P(UpkeepRecordsTest, ARepairFromTheAssetsTabCountsLikeARepairRecord) {
    // WHDays is shared state outside the fixture. It is put back to 0 straight after the save,
    // before the assertion, which would leave the test on failure and pass 22 on to later tests.
    // That is also why the result of Save is kept in a variable.
    WHDays = 22;
    // Kind 5112 saves to the same Equip_WX table as the repair record of kind 6003.
    Open(2, 0, 3, 5112, QStringLiteral("Equip_WX"));
    ASSERT_FALSE(w->Unloaded());
    Set(QStringLiteral("WXDate"), QStringLiteral("2024-05-20"));
    Set(QStringLiteral("WXEndDate"), QStringLiteral("2024-05-22"));
    Set(QStringLiteral("WXState"), QStringLiteral("已结束"));
    Set(QStringLiteral("WXType"), QStringLiteral("维修"));
    const bool saved = Save();
    WHDays = 0;
    ASSERT_TRUE(saved) << w->LastSaveError().toStdString();
    EXPECT_EQ(CStr(Col(3, "WXState")), QStringLiteral("已结束"));
    // The repair takes May 20, 21 and 22, both ends counted, so 22 - 3 = 19 days remain.
    EXPECT_EQ(Val(Scalar(QStringLiteral("Select WHDays From Equip_TJD Where ObjID=3 And TJYear=2024 And TJMonth=5"))), 19);
}

TEST_P(UpkeepRecordsTest, ASavedPlanGetsItsNextDateAndState) {
    // Both kinds of plan must follow the same rule: three months from 2024-05-20 gives 2024-08-20
    // as the next date.
    for (const auto& [kind, table] : {std::pair{6021L, "Equip_WXJH"}, std::pair{6025L, "Equip_JYJH"}}) {
        Open(2, 0, 3, kind, QString::fromLatin1(table));
        ASSERT_FALSE(w->Unloaded()) << kind;
        Set(QStringLiteral("Name"), QStringLiteral("季度计划"));
        Set(QStringLiteral("JHType"), QStringLiteral("固定时间循环"));
        Set(QStringLiteral("DateL"), QStringLiteral("2024-05-20"));
        Set(QStringLiteral("Period"), QStringLiteral("3"));
        Set(QStringLiteral("PeriodUnit"), QStringLiteral("月"));
        ASSERT_TRUE(Save()) << kind << w->LastSaveError().toStdString();
        RecordsetPtr p = db.OpenRs(QStringLiteral("Select ObjID, DateN, JHState From %1 Where ID=%2")
                                       .arg(QString::fromLatin1(table))
                                       .arg(w->mlngID));
        ASSERT_TRUE(p && !p->Eof()) << kind;
        EXPECT_EQ(Val(p->Fields(0)), 3) << kind;
        EXPECT_EQ(CDate(p->Fields(1)).toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("2024-08-20")) << kind;
        EXPECT_EQ(Val(p->Fields(2)), 6) << kind; // due in more than 30 days
    }
}

TEST_P(UpkeepRecordsTest, ARunningDayRecordGetsItsRatios) {
    Open(2, 0, 3, 5131, QStringLiteral("Equip_Days"));
    ASSERT_FALSE(w->Unloaded());
    // The inputs give round results: PerCQ is 27 / 30 = 0.9, PerWH is (30 - 3) / 30 = 0.9 and
    // YZMoney is 200 * 1.5 = 300.
    Set(QStringLiteral("MonthN"), QStringLiteral("2024-05-01"));
    Set(QStringLiteral("ZDDays"), QStringLiteral("30"));
    Set(QStringLiteral("CQDays"), QStringLiteral("27"));
    Set(QStringLiteral("WXDays"), QStringLiteral("3"));
    Set(QStringLiteral("LJYZHours"), QStringLiteral("200"));
    Set(QStringLiteral("PriceED"), QStringLiteral("1.5"));
    ASSERT_TRUE(Save()) << w->LastSaveError().toStdString();
    RecordsetPtr d = db.OpenRs(QStringLiteral("Select ObjID, PerCQ, PerWH, YZMoney From Equip_Days Where ID=%1").arg(w->mlngID));
    ASSERT_TRUE(d && !d->Eof());
    EXPECT_EQ(Val(d->Fields(0)), 3);
    EXPECT_DOUBLE_EQ(Val(d->Fields(1)), 0.9);
    EXPECT_DOUBLE_EQ(Val(d->Fields(2)), 0.9);
    EXPECT_DOUBLE_EQ(Val(d->Fields(3)), 300);
}

TEST_P(UpkeepRecordsTest, AnExpenseDocumentSharesItsCostsOverItsAssets) {
    Open(2, 0, 0, 5133, QStringLiteral("Equip_FYM"));
    ASSERT_FALSE(w->Unloaded());
    // With an empty key the text and ID do not go to a named field; each call must add one asset
    // line to the grid, which the row count then confirms.
    for (long id : {1L, 2L}) w->SetControlText(QStringLiteral("A0%1").arg(id), QString(), id);
    GridModel* g = w->grdPage->grid();
    ASSERT_EQ(g->Rows() - g->FixedRows(), 2);
    Set(QStringLiteral("TJDate"), QStringLiteral("2024-05-20"));
    // Entered once on the document; with two assets each line must get 100 / 2 = 50.
    Set(QStringLiteral("RYFY"), QStringLiteral("100"));
    ASSERT_TRUE(Save()) << w->LastSaveError().toStdString();
    const long doc = w->mlngID;
    // PID links the cost rows to the document. The order by ObjID matters, because the loop below
    // expects asset 1 first and then asset 2.
    RecordsetPtr f = db.OpenRs(QStringLiteral("Select ObjID, RYFY, FYLY, IOType From Equip_FY Where PID=%1 Order By ObjID").arg(doc));
    ASSERT_TRUE(f);
    ASSERT_EQ(f->RecordCount(), 2);
    for (long obj : {1L, 2L}) {
        EXPECT_EQ(Val(f->Fields(0)), obj);
        EXPECT_DOUBLE_EQ(Val(f->Fields(1)), 50);
        EXPECT_EQ(CStr(f->Fields(2)), QStringLiteral("费用分摊"));
        EXPECT_EQ(Val(f->Fields(3)), -1);
        f->MoveNext();
    }
    // The asset's page finds the document; rows the database numbers (the depreciation run's) still fit.
    EXPECT_EQ(Scalar(QStringLiteral("Select ID From v_Equip_FYObj Where ObjID=2")).toLongLong(), doc);
    // The insert names no ID, so it succeeds only if the database supplies one that does not clash
    // with the rows the document has just saved.
    EXPECT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Equip_FY (ObjID, ZJID, ZJF) Values (1, 9, 5)"))) << db.ErrText().toStdString();
}

} // namespace
