// Saving a bill through the bill window on both engines: what opening and checkout write, their
// refusals, and a failure inside a save leaving nothing of it.
#include <QLineEdit>

#include "HotelBillFixture.h"

namespace {

class HotelSave : public HotelBillTest {
protected:
    void SetHeader(const char* key, const QString& text) {
        ControlItem* item = w->mCtrlItems ? w->mCtrlItems->GetItem(QString::fromLatin1(key)) : nullptr;
        ASSERT_TRUE(item) << key;
        item->SetText(text);
    }
    QString Text(const QString& sql) { return CStr(Scalar(sql)); }
};

DB_ENGINES(HotelSave);

TEST_P(HotelSave, OpeningABookedRoomWritesBillFeeLineAndDeposit) {
    Unit("Hotel", 1, "101", 2, 200, 30, 100, "YD1");
    Exec(QStringLiteral("Insert Into Hotel_Order (ID, Code, BillCode) Values (1, '101', 'YD1')"));
    OpenBill(1162, Board("Hotel", "101"), 21);
    const QString code = Work().BillCode;
    for (int pass = 1; pass <= 2; ++pass) { // a second save rewrites what the first wrote
        ASSERT_TRUE(w->ProcSaveOrder(false)) << Texts().join(u'|').toStdString();
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_BKKD")), 1) << pass;
        EXPECT_EQ(Text(QStringLiteral("Select RZState From Hotel_BKKD")), QStringLiteral("正在消费"));
        EXPECT_EQ(Text(QStringLiteral("Select BillCode From Hotel")), code);
        EXPECT_EQ(Num(QStringLiteral("Select State From Hotel")), 1);
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_Order")), 0);
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_XFMX")), 1) << pass;
        EXPECT_EQ(Text(QStringLiteral("Select CLName From Hotel_XFMX")), QStringLiteral("主房间费"));
        EXPECT_EQ(Num(QStringLiteral("Select MtlType From Hotel_XFMX")), 6);
        EXPECT_EQ(Num(QStringLiteral("Select TotalPrice From Hotel_BKKD")), 200);
        EXPECT_EQ(Num(QStringLiteral("Select Sum(TotalPrice) From Hotel_YJGL")), 100) << pass;
        EXPECT_EQ(Num(QStringLiteral("Select YJMoney From Hotel_BKKD")), 100);
    }
    EXPECT_EQ(w->txtCode->text(), code);
    EXPECT_FALSE(w->mbChanged);
}

TEST_P(HotelSave, OpeningRefusesAUnitInUseAndAFailedSaveWritesNothing) {
    Unit("Hotel", 1, "101", 1, 200, 30, 100, "B9");
    OpenBill(1162, Board("Hotel", "101"), 21);
    EXPECT_FALSE(w->ProcSaveOrder(false));
    EXPECT_TRUE(Texts().contains(QStringLiteral("房间[101]不是可供状态，不能开单！"))) << Texts().join(u'|').toStdString();
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_BKKD")), 0);
    EXPECT_EQ(Text(QStringLiteral("Select BillCode From Hotel Where Code='101'")), QStringLiteral("B9"));
    w->close();

    // The deposit, the last write of the opening, fails: the bill row, the fee line and the unit state go too.
    Unit("Hotel", 2, "102", 0, 200, 30, 100);
    Exec(QStringLiteral("Drop Table Hotel_YJGL"));
    MsgBoxSeam::ClearLog();
    OpenBill(1162, Board("Hotel", "102"), 21);
    const QString code = Work().BillCode;
    EXPECT_FALSE(w->ProcSaveOrder(false));
    ASSERT_FALSE(Texts().isEmpty());
    EXPECT_TRUE(Texts().last().startsWith(QStringLiteral("保存失败："))) << Texts().join(u'|').toStdString();
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_BKKD")), 0);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_XFMX")), 0);
    EXPECT_EQ(Num(QStringLiteral("Select State From Hotel Where Code='102'")), 0);
    EXPECT_EQ(Work().BillCode, code);
    EXPECT_FALSE(w->mbSaved);
}

TEST_P(HotelSave, CheckoutSettlesTheGroupAndFreesItsUnits) {
    Unit("Hotel", 1, "101", 1, 200, 30, 0, "B1");
    Unit("Hotel", 2, "102", 1, 200, 30, 0, "B2", 1);
    Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, RZState) Values (1, 'B1', '101', '正在消费')"));
    Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, RZState) Values (2, 'B2', '102', '正在消费')"));
    Line(1, "B1", "G1", 10);
    Line(2, "B2", "G2", 20);
    OpenBill(1166, Board("Hotel", "101"), 21);
    const QString settlement = Work().BillCode;
    // A header value that cannot be read refuses the save, naming the field.
    SetHeader("TotalSumHK", QStringLiteral("abc"));
    EXPECT_FALSE(w->ProcSaveOrder(false));
    ASSERT_EQ(Texts().size(), 1);
    EXPECT_TRUE(Texts()[0].startsWith(QStringLiteral("保存失败：")) && Texts()[0].endsWith(QStringLiteral("的内容无法读取，请重新输入！")) &&
                Texts()[0].size() > 20)
        << Texts()[0].toStdString();
    SetHeader("TotalSumHK", QStringLiteral("30"));
    MsgBoxSeam::ClearLog();
    // Paid too little: refused before anything is written.
    SetHeader("BKZFMoney", QStringLiteral("10"));
    EXPECT_FALSE(w->ProcSaveOrder(false));
    EXPECT_TRUE(Texts().contains(QStringLiteral("付款金额不足!"))) << Texts().join(u'|').toStdString();
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_SFB")), 0);

    SetHeader("BKZFMoney", QStringLiteral("30"));
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Texts().join(u'|').toStdString();
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_SFB Where BillCode='") + settlement + u'\''), 1);
    EXPECT_EQ(Text(QStringLiteral("Select JSState From Hotel_SFB")), QStringLiteral("已结账"));
    EXPECT_EQ(Text(QStringLiteral("Select SKMode From Hotel_SFB")), QStringLiteral("现金"));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel Where State=0 And BillCode='' And ParentID=0")), 2);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_BKKD Where RZState='已经离店' And RelBillCode='") + settlement + u'\''), 2);
}

TEST_P(HotelSave, RoomChangeRefusalsThenTheMoveOfTheBill) {
    Unit("Hotel", 1, "101", 1, 200, 30, 0, "B1");
    Unit("Hotel", 2, "102", 0, 200, 30, 0);
    Unit("Hotel", 3, "103", 2, 200, 30, 0, "YD3");
    Unit("Hotel", 4, "104", 1, 200, 30, 0, "B4", 1); // a sub-bill of 101
    Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code) Values (1, 'B1', '101')"));
    Line(1, "B1", "101", 200, "主房间费");
    OpenBill(1171, Board("Hotel", "101"), 21);
    struct Case {
        const char* code;
        QString message;
    };
    for (const Case& c : {Case{"101", QStringLiteral("新房间号跟原房间号相同！")}, Case{"999", QStringLiteral("房间号999 不存在，请重新输入！")},
                          Case{"103", QStringLiteral("新房间是非可供状态，请选择可供的房间！")}}) {
        MsgBoxSeam::ClearLog();
        SetHeader("Code", QString::fromLatin1(c.code));
        EXPECT_FALSE(w->ProcSaveOrder(false)) << c.code;
        EXPECT_EQ(Texts(), QStringList{c.message}) << c.code;
    }
    EXPECT_EQ(Text(QStringLiteral("Select Code From Hotel_BKKD")), QStringLiteral("101"));
    EXPECT_EQ(Num(QStringLiteral("Select State From Hotel Where Code='102'")), 0);

    // Same type: the question of the same type, the bill and its fee line follow; the sub-room hangs under 102.
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    MsgBoxSeam::ClearLog();
    SetHeader("Code", QStringLiteral("102"));
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Texts().join(u'|').toStdString();
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("新房间跟原房间号类型相同，房价相同，确认要换房吗？")});
    EXPECT_EQ(Text(QStringLiteral("Select Code From Hotel_BKKD Where BillCode='B1'")), QStringLiteral("102"));
    EXPECT_EQ(Text(QStringLiteral("Select CLCode From Hotel_XFMX")), QStringLiteral("102"));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_XFMX")), 1);
    EXPECT_EQ(Text(QStringLiteral("Select BillCode From Hotel Where Code='102'")), QStringLiteral("B1"));
    EXPECT_EQ(Num(QStringLiteral("Select State From Hotel Where Code='102'")), 1);
    EXPECT_EQ(Num(QStringLiteral("Select State From Hotel Where Code='101'")), 0);
    EXPECT_EQ(Num(QStringLiteral("Select ParentID From Hotel Where Code='104'")), 2);
    EXPECT_EQ(Text(QStringLiteral("Select ParentCode From Hotel Where Code='104'")), QStringLiteral("102"));
}

} // namespace
