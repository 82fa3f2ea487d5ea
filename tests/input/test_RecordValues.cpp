// Values between generated fields and a record on both engines, and the required-field check.
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>

#include "input/FormFixture.h"
#include "input/InputWidgets.h"
#include "platform/ui/MsgBox.h"
#include "services/mdlSystem.h"
#include "util/vb.h"

namespace {

// Moves values between generated fields and rows of T_Rec in both directions, on both engines, and
// checks required fields. SerialAdoRs with true loads the row into the fields; with false it puts
// the fields into the recordset, and Update() must follow before the table changes. Row 1 has
// nothing but its ID and shows how nulls behave, while row 2 is filled. The tests read the table
// again through separate queries, so they see what was stored and not what the recordset holds.
class RecordValuesTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Apply(QStringLiteral("CREATE TABLE T_Rec (ID LONG PRIMARY KEY, Name TEXT(50), Qty DOUBLE, BuyDate DATETIME, IsUse BIT, "
                             "GroupID LONG, Dept TEXT(50), pwd TEXT(50), pwdex TEXT(50), ZZState TEXT(20), LZDate DATETIME, "
                             "YHType TEXT(50), YHTypeVal DOUBLE, Note TEXT(50));"),
              QStringLiteral("INSERT INTO T_Rec (ID) VALUES (1);\n"
                             "INSERT INTO T_Rec (ID, Name, Qty, BuyDate, IsUse, GroupID, Dept, pwd, pwdex, ZZState, LZDate, "
                             "YHType, YHTypeVal, Note) VALUES (2, 'O''Brien', 12.5, '2024-03-04', 1, 12, '财务部', 'x', 'y', "
                             "'离职', '2024-01-02', '九折', 0.9, 'abc');"));
        // Added after the inserts, so the rows have no value of their own for it; the filled-row
        // test sets it first.
        Exec(QStringLiteral("ALTER TABLE T_Rec ADD COLUMN Flag BOOLEAN"));
        // Creates the input and then a label under the same key. The label's caption is what the
        // message about a required field uses.
        const auto add = [this](int kind, const char* key, const char* caption, long notNull = 0) {
            items.AddCtrl(kind, QLatin1String(key), QString::fromUtf8(caption), 100, 100, 1000, 300, 0, 0, notNull);
            if (kind != -1) items.AddCtrl(-1, QLatin1String(key), QString::fromUtf8(caption), 0, 0, 900, 300);
        };
        add(0, "Name", "名称*", 1);
        add(0, "Qty", "数量");
        add(2, "BuyDate", "购置日期");
        add(3, "IsUse", "在用");
        add(3, "Flag", "标记");
        add(1, "GroupID", "类别");
        add(1, "Dept", "部门");
        add(0, "pwd", "密码");
        add(0, "pwdex", "确认");
        add(1, "ZZState", "状态");
        add(2, "LZDate", "离职日期");
        add(1, "YHType", "优惠");
        // An ID list loaded before: the load selects by item data, the save writes it.
        ControlItem* group = Field(QStringLiteral("GroupID"));
        group->cmbBox->addItem(QStringLiteral("无"), 0);
        group->cmbBox->addItem(QStringLiteral("甲"), 12);
        // Adding entries to an empty combo can select the first one, so the choice is cleared
        // again.
        group->cmbBox->setCurrentIndex(-1);
        // Marks the list as loaded, so the two entries above are the ones a load searches by item
        // data.
        group->IsLoadList = true;
    }
    RecordsetPtr Row(long id) { return db.OpenRs(QStringLiteral("Select * From T_Rec Where ID=") + QString::number(id)); }
    QString Text(const char* field) { return Field(QLatin1String(field))->Text(); }
};

TEST_P(RecordValuesTest, AnEmptyRowLoadsAsEmptyFieldsAndSavesBack) {
    // pwdex takes no part in loading or saving: the text is still there after the load, and its
    // column is still null after the save.
    Field(QStringLiteral("pwdex"))->SetText(QStringLiteral("kept"));
    // Enabled beforehand so that the check after the load shows the change. The field is open only
    // while ZZState is 离职, which row 1 does not have.
    Field(QStringLiteral("LZDate"))->SetEnabled(true);
    RecordsetPtr rs = Row(1);
    ASSERT_TRUE(SerialAdoRs(&items, rs.get(), true));
    EXPECT_EQ(Text("Name"), QString());
    EXPECT_EQ(Text("Qty"), QString());
    // A null date shows as 1901-01-01, and a picker left at that date is saved as null again.
    EXPECT_EQ(Text("BuyDate"), QStringLiteral("1901-01-01"));
    EXPECT_EQ(Text("IsUse"), QStringLiteral("0"));
    EXPECT_EQ(Text("Flag"), QStringLiteral("0"));
    EXPECT_EQ(Field(QStringLiteral("GroupID"))->cmbBox->currentIndex(), 0); // the entry whose data is 0
    EXPECT_EQ(Text("Dept"), QString());
    EXPECT_EQ(Text("pwdex"), QStringLiteral("kept"));
    EXPECT_FALSE(Field(QStringLiteral("LZDate"))->Enabled());

    ASSERT_TRUE(SerialAdoRs(&items, rs.get(), false));
    // The save above only filled the recordset; this writes it.
    ASSERT_TRUE(rs->Update()) << rs->ErrText().toStdString();
    // A null column reads as an empty string here too, so null and an empty text both pass.
    EXPECT_EQ(Scalar(QStringLiteral("Select Name From T_Rec Where ID=1")).toString(), QString());
    EXPECT_EQ(Scalar(QStringLiteral("Select Qty From T_Rec Where ID=1")).toDouble(), 0.0);
    EXPECT_TRUE(Scalar(QStringLiteral("Select BuyDate From T_Rec Where ID=1")).isNull()); // the empty date stays empty
    EXPECT_EQ(Scalar(QStringLiteral("Select GroupID From T_Rec Where ID=1")).toInt(), 0);
    EXPECT_FALSE(Scalar(QStringLiteral("Select Flag From T_Rec Where ID=1")).toBool());
    EXPECT_TRUE(Scalar(QStringLiteral("Select pwdex From T_Rec Where ID=1")).isNull());
}

TEST_P(RecordValuesTest, AFilledRowComesBackUnchanged) {
    RecordsetPtr rs = Row(2);
    rs->SetField(QStringLiteral("Flag"), true);
    ASSERT_TRUE(rs->Update()) << rs->ErrText().toStdString();
    ASSERT_TRUE(SerialAdoRs(&items, rs.get(), true));
    EXPECT_EQ(Text("Name"), QStringLiteral("O'Brien"));
    EXPECT_EQ(Text("Qty"), QStringLiteral("12.5"));
    EXPECT_EQ(Text("BuyDate"), QStringLiteral("2024-03-04"));
    EXPECT_EQ(Text("IsUse"), QStringLiteral("1"));
    EXPECT_EQ(Text("Flag"), QStringLiteral("1"));
    // The column holds 12, which selects the entry with that item data and shows its caption.
    EXPECT_EQ(Text("GroupID"), QStringLiteral("甲"));
    EXPECT_EQ(Text("Dept"), QStringLiteral("财务部"));
    EXPECT_EQ(Text("pwd"), QStringLiteral("x"));
    // The row holds y, but it is not put into the field.
    EXPECT_EQ(Text("pwdex"), QString());
    EXPECT_TRUE(Field(QStringLiteral("LZDate"))->Enabled());
    // YHType has a companion column: the load keeps YHTypeVal in the field's tag, and the save
    // writes it back from there, as the comparison of the two rows below shows.
    EXPECT_EQ(Field(QStringLiteral("YHType"))->Tag().toString(), QStringLiteral("0.9"));

    // Saved into a new row, every value is the same.
    RecordsetPtr fresh = Row(1);
    ASSERT_TRUE(SerialAdoRs(&items, fresh.get(), false));
    ASSERT_TRUE(fresh->Update()) << fresh->ErrText().toStdString();
    // pwdex is left out because it is not saved, and Note because it has no field here.
    for (const char* col : {"Name", "Qty", "BuyDate", "IsUse", "Flag", "GroupID", "Dept", "pwd", "ZZState", "LZDate", "YHType",
                            "YHTypeVal"}) {
        const QString sql = QStringLiteral("Select %1 From T_Rec Where ID=").arg(QLatin1String(col));
        EXPECT_EQ(CStr(Scalar(sql + u'1')), CStr(Scalar(sql + u'2'))) << col;
    }

    // A cleared ID choice stores 0 into its number column; a picker at the empty date stores nothing.
    Field(QStringLiteral("GroupID"))->cmbBox->setCurrentIndex(-1);
    Field(QStringLiteral("GroupID"))->cmbBox->setEditText(QString());
    Field(QStringLiteral("BuyDate"))->SetText(QStringLiteral("1901-01-01"));
    ASSERT_TRUE(SerialAdoRs(&items, fresh.get(), false));
    ASSERT_TRUE(fresh->Update());
    EXPECT_EQ(Scalar(QStringLiteral("Select GroupID From T_Rec Where ID=1")).toInt(), 0);
    EXPECT_TRUE(Scalar(QStringLiteral("Select BuyDate From T_Rec Where ID=1")).isNull());
}

// A stored value the combo's list lacks shows as it is and goes back unchanged; a choice the user makes is
// saved as the list means it (a number column its entry's item data).
TEST_P(RecordValuesTest, CombosKeepStoredValuesTheirListLacks) {
    // ZJType gets no field. It is written along with ZJMethod, which is why its stored 7 is
    // watched here.
    Exec(QStringLiteral("ALTER TABLE T_Rec ADD COLUMN ZJMethod VARCHAR(50)"));
    Exec(QStringLiteral("ALTER TABLE T_Rec ADD COLUMN ZJType INTEGER"));
    Exec(QStringLiteral("ALTER TABLE T_Rec ADD COLUMN CheckFlag INTEGER"));
    // Text and numbers that the lists loaded here do not contain, so there is no entry for a load
    // to select.
    Exec(QStringLiteral("Update T_Rec Set ZJMethod='工作量法', ZJType=7, GroupID=99, CheckFlag=1, Dept='旧部门' Where ID=2"));
    items.AddCtrl(1, QStringLiteral("ZJMethod"), QStringLiteral("折旧方法"), 0, 0, 900, 300);
    items.AddCtrl(1, QStringLiteral("CheckFlag"), QStringLiteral("审核"), 0, 0, 900, 300);
    // The lists as a new form fills them: the first entry selected.
    ControlItem* method = Field(QStringLiteral("ZJMethod"));
    LoadCmbList(method->cmbBox, QStringLiteral("ZJMethod"), true, 0);
    method->IsLoadList = true;
    ASSERT_GT(method->cmbBox->count(), 0);
    // Selecting the first entry beforehand makes a wrong load visible: if it left the selection
    // alone, the save would store that entry instead of the row's value.
    method->cmbBox->setCurrentIndex(0);
    Field(QStringLiteral("GroupID"))->cmbBox->setCurrentIndex(0);

    RecordsetPtr rs = Row(2);
    ASSERT_TRUE(SerialAdoRs(&items, rs.get(), true));
    EXPECT_EQ(Text("ZJMethod"), QStringLiteral("工作量法"));
    // Without an entry for 99 the number itself is shown.
    EXPECT_EQ(Text("GroupID"), QStringLiteral("99"));
    EXPECT_EQ(Text("CheckFlag"), QStringLiteral("已审核"));
    ASSERT_TRUE(SerialAdoRs(&items, rs.get(), false));
    ASSERT_TRUE(rs->Update()) << rs->ErrText().toStdString();
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select ZJMethod From T_Rec Where ID=2"))), QStringLiteral("工作量法"));
    // The method was not changed by a user, so its number stays 7 and is not worked out again from
    // the list.
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select ZJType From T_Rec Where ID=2"))), QStringLiteral("7"));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select GroupID From T_Rec Where ID=2"))), QStringLiteral("99"));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select CheckFlag From T_Rec Where ID=2"))), QStringLiteral("1"));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select Dept From T_Rec Where ID=2"))), QStringLiteral("旧部门"));

    // What the user chooses is saved.
    method->cmbBox->setCurrentIndex(method->cmbBox->findText(QStringLiteral("双倍差额法")));
    Field(QStringLiteral("GroupID"))->cmbBox->setCurrentIndex(1);
    ASSERT_TRUE(SerialAdoRs(&items, rs.get(), false));
    ASSERT_TRUE(rs->Update()) << rs->ErrText().toStdString();
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select ZJMethod From T_Rec Where ID=2"))), QStringLiteral("双倍差额法"));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select ZJType From T_Rec Where ID=2"))), QStringLiteral("3"));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select GroupID From T_Rec Where ID=2"))), QStringLiteral("12"));
}

TEST_P(RecordValuesTest, AColumnOfTheWrongKindStopsTheLoadWithAMessage) {
    // Note is a text column holding abc in row 2, which a check box cannot take. It is added last,
    // so the other fields are loaded before the fault.
    items.AddCtrl(3, QStringLiteral("Note"), QStringLiteral("备注"), 0, 0, 900, 300);
    // The answer has to be queued before the call that opens the message box.
    MsgBoxSeam::Script({QStringLiteral("OK")});
    RecordsetPtr rs = Row(2);
    EXPECT_FALSE(SerialAdoRs(&items, rs.get(), true));
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text,
              QStringLiteral("字段【Note】设计数据类型设置可能有问题，请检查一下设计样式里面该字段对应的Style！"));
    // The log line names the field and the value that failed.
    EXPECT_TRUE(ErrLog().contains(QStringLiteral("mdlControlSerialAdoRs(sField=Note sValue=abc)"))) << ErrLog().toStdString();
    EXPECT_EQ(Text("Name"), QStringLiteral("O'Brien")); // fields before the fault keep their values

    // A missing or empty recordset does nothing.
    EXPECT_FALSE(SerialAdoRs(&items, nullptr, true));
    RecordsetPtr none = db.OpenRs(QStringLiteral("Select * From T_Rec Where ID=0"));
    EXPECT_FALSE(SerialAdoRs(&items, none.get(), true));
}

TEST_P(RecordValuesTest, RequiredFields) {
    // Name is empty at the start and is the first required field, so one message appears and the
    // check ends.
    MsgBoxSeam::Script({QStringLiteral("OK")});
    EXPECT_FALSE(IsValidData(&items));
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text, QStringLiteral("名称不能为空")); // the label's mark left out
    EXPECT_EQ(MsgBoxSeam::Log()[0].icon, QStringLiteral("Exclamation"));

    Field(QStringLiteral("Name"))->SetEnabled(false); // a disabled required field is accepted
    EXPECT_TRUE(IsValidData(&items));
    Field(QStringLiteral("Name"))->SetEnabled(true);
    ControlItem* dept = Field(QStringLiteral("Dept"));
    // Set directly on the item, since SetUp created Dept as optional. Name is filled next, so that
    // Dept is what the check stops at.
    dept->NotNull = 1;
    Field(QStringLiteral("Name"))->SetText(QStringLiteral("x"));
    // The second message needs a scripted answer of its own.
    MsgBoxSeam::Script({QStringLiteral("OK")});
    EXPECT_FALSE(IsValidData(&items));
    dept->SetText(QStringLiteral("typed")); // typed text without a chosen entry counts as filled
    EXPECT_TRUE(IsValidData(&items));
}

DB_ENGINES(RecordValuesTest);

} // namespace
