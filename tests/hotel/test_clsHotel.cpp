// The hotel bill record: money, price, state and time rules at a fixed clock, and the board texts.
#include <gtest/gtest.h>

#include "hotel/clsHotel.h"
#include "support/TestEnv.h"
#include "util/vb.h"

namespace {

// Checks the calculations and texts of clsHotel on records built in memory, with no database
// behind them. The fixed clock makes codes and elapsed times repeatable. Several getters also
// write to the record they read, storing an amount, a price or a start time, so the order of calls
// inside a test matters.
class HotelRecord : public ::testing::Test {
protected:
    ScopedEnv now{"LANXU_NOW", QStringLiteral("2024-03-05 10:20:30")};
};

// The field table's order counts as well as its size: the probe tests expect ID as the first field
// printed and GZMoney as the last.
TEST_F(HotelRecord, NewRecordDefaults) {
    const clsHotel h;
    EXPECT_EQ(h.YZDays, 1);
    EXPECT_EQ(h.Agio, 1);
    EXPECT_EQ(h.CusCount, 1);
    EXPECT_FALSE(h.IsKTV);
    EXPECT_EQ(h.XZDays, 0);
    EXPECT_EQ(h.BeginDate, QString());
    EXPECT_EQ(Hotel::Fields().size(), 95u);
    EXPECT_STREQ(Hotel::Fields().front().name, "ID");
    EXPECT_STREQ(Hotel::Fields().back().name, "GZMoney");
}

// The state is looked at before the amounts. Returned or free bills owe 0. On account, the due sum
// is TotalPrice less GZMoney, QDMoney, DJQMoney and the deposit: 300 - 50 - 20 - 30 - 100 = 100.
// With mbTYJ set the deposit is not deducted, so 300 - 50 = 250. In other states GZMoney plays no
// part.
TEST_F(HotelRecord, AmountDueByState) {
    struct Case {
        const char* jsState;
        const char* skMode;
        double gz;
        long tyj;
        double total, yj, qd, djq;
        double due;
    };
    const Case cases[] = {
        {"退单", "现金", 0, 0, 300, 0, 0, 0, 0},
        {"免费", "", 50, 0, 300, 0, 0, 0, 0},
        {"挂账", "", 0, 0, 300, 100, 10, 5, 0},          // nothing on account: nothing due
        {"挂账", "", 50, 1, 300, 100, 0, 0, 250},        // the deposit goes back to the guest
        {"挂账", "", 50, 0, 300, 100, 0, 0, 150},
        {"挂账", "", 50, 0, 300, 100, 20, 30, 100},
        {"", "免费", 0, 0, 300, 0, 0, 0, 0},
        {"", "现金", 0, 0, 300, 500, 0, 0, -200},        // never limited to zero
        {"已结账", "现金", 0, 0, 300.125, 0, 0, 0, 300.12}, // halves to even
        {"已结账", "现金", 0, 0, 300.135, 0, 0, 0, 300.14},
        {"挂帐", "现金", 50, 0, 300, 0, 0, 0, 300},        // texts compare exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.jsState) + "/" + c.skMode);
        clsHotel h;
        h.JSState = QString::fromUtf8(c.jsState);
        h.SKMode = QString::fromUtf8(c.skMode);
        h.GZMoney = c.gz;
        h.mbTYJ = c.tyj;
        h.TotalPrice = c.total;
        h.YJMoney = c.yj;
        h.QDMoney = c.qd;
        h.DJQMoney = c.djq;
        EXPECT_DOUBLE_EQ(h.SSMoney(), c.due);
    }
    clsHotel h;
    h.TotalPrice = 300.125;
    // Called for its side effect: the result is rounded to two places, but the field behind it
    // keeps the full value.
    h.SSMoney();
    EXPECT_DOUBLE_EQ(h.mSSMoney, 300.125); // kept unrounded
}

// Change is the amount paid less the amount due, and stays negative when too little was paid: 100
// - 120.5 = -20.5. Asking for it also refreshes mSSMoney.
TEST_F(HotelRecord, ChangeAndDiscount) {
    clsHotel h;
    h.TotalPrice = 120.5;
    h.BKZFMoney = 100;
    EXPECT_DOUBLE_EQ(h.GetZLMoney(), -20.5);
    EXPECT_DOUBLE_EQ(h.mSSMoney, 120.5);
    h.BKZFMoney = 200;
    EXPECT_DOUBLE_EQ(h.GetZLMoney(), 79.5);

    clsHotel d;
    d.TotalSumHK = 100;
    d.TotalPrice = 110;
    EXPECT_DOUBLE_EQ(d.YHMoney(), 10); // absolute
    // Setting the discount rewrites TotalPrice from TotalSumHK, 100 - 15 = 85, whatever the price
    // was before. Reading it back then gives the same 15.
    d.SetYHMoney(15);
    EXPECT_DOUBLE_EQ(d.TotalPrice, 85);
    EXPECT_DOUBLE_EQ(d.mYHMoney, 15);
    EXPECT_DOUBLE_EQ(d.YHMoney(), 15);
    d.TotalSumHK = 10.005;
    d.TotalPrice = 0;
    EXPECT_DOUBLE_EQ(d.YHMoney(), 10); // 10.005 to even
}

// A non-zero HourJF, 2 included, selects PriceHour and 0 selects PriceDay. The price is that base
// times Agio, for example 200 * 0.8 = 160.
TEST_F(HotelRecord, Prices) {
    struct Case {
        long hourJF;
        double agio, origin, price;
    };
    const Case cases[] = {{1, 0, 30, 30}, {1, 0.8, 30, 24}, {0, 0.8, 200, 160}, {0, 1, 200, 200}, {2, 0.5, 30, 15}};
    for (const Case& c : cases) {
        clsHotel h;
        h.HourJF = c.hourJF;
        h.PriceHour = 30;
        h.PriceDay = 200;
        h.Agio = c.agio;
        h.UpdatePrice();
        EXPECT_DOUBLE_EQ(h.OriginPrice, c.origin);
        EXPECT_DOUBLE_EQ(h.Price, c.price);
        EXPECT_DOUBLE_EQ(h.Agio, c.agio); // a discount of 0 counts as 1 but stays 0
    }
    clsHotel h;
    h.PriceDay = 88;
    EXPECT_DOUBLE_EQ(h.GetOriginPrice(), 88);
    EXPECT_DOUBLE_EQ(h.Price, 0); // GetOriginPrice leaves the price alone
}

TEST_F(HotelRecord, StatesAndNumbers) {
    const char* texts[] = {"可供", "开单", "预订", "清洁", "维修", "保留", "停用"};
    clsHotel h;
    for (long s = 0; s <= 6; ++s) {
        h.State = s;
        EXPECT_EQ(h.GetStrState(), QString::fromUtf8(texts[s]));
    }
    // Values on either side of the valid range give an empty text, not a neighbouring state's
    // name.
    for (long s : {-1L, 7L, 9L}) {
        h.State = s;
        EXPECT_EQ(h.GetStrState(), QString());
    }
    h.Code = QStringLiteral("A101");
    // The bill code is Code followed by the clock as two-digit year, month, day, hour, minute and
    // second. It is both returned and stored in BillCode.
    EXPECT_EQ(h.GenNewBillCode(), QStringLiteral("A101240305102030"));
    EXPECT_EQ(h.BillCode, QStringLiteral("A101240305102030"));
    // Time used is a text in days: 24 hours give 1, and 6 hours give 0.25.
    h.BeginDate = QStringLiteral("2024-03-04 10:20:30");
    EXPECT_EQ(h.HasXHSJ(), QStringLiteral("1"));
    h.BeginDate = QStringLiteral("2024-03-05 04:20:30");
    EXPECT_EQ(h.HasXHSJ(), QStringLiteral("0.25"));
}

// A booking counts as over when fewer than 20 minutes remain, and then only for a KTV record in
// State 1 with booked hours above 0. Minutes are counted by clock minute: from 08:40:59 to
// 10:20:30 is 100, leaving 20 of 120, while a start at 08:39 makes it 101 and leaves 19.
TEST_F(HotelRecord, OverTimeOfBookedHours) {
    struct Case {
        bool ktv;
        long state, hours;
        const char* begin;
        bool over;
    };
    const Case cases[] = {
        {true, 1, 2, "2024-03-05 08:40:59", false}, // 100 minute boundaries
        {true, 1, 2, "2024-03-05 08:39:59", true},  // 101
        {true, 1, 2, "2024-03-05 08:39:00", true},  // seconds do not count
        {false, 1, 2, "2024-03-05 06:00:00", false},
        {true, 2, 2, "2024-03-05 06:00:00", false},
        {true, 1, 0, "2024-03-05 06:00:00", false},
        {true, 1, 1, "2024-03-05 09:40:59", false}, // 40 boundaries: 20 minutes left
        {true, 1, 1, "2024-03-05 09:39:59", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.begin);
        clsHotel h;
        h.IsKTV = c.ktv;
        h.State = c.state;
        // For these records YZDays holds hours, while saving a bill adds it to the start date as
        // days.
        h.YZDays = c.hours;
        h.BeginDate = QString::fromLatin1(c.begin);
        EXPECT_EQ(h.IsOverTime(), c.over);
    }
}

// The clone is a partial copy. GZMoney is left out while the on-account state is kept, so the
// clone owes 0 where the original owes 250. ObjID, Cess, IsKTV, CusArea and ZLMoney come back at
// their defaults, so code that needs them must set them again.
TEST_F(HotelRecord, CloneDropsTheOnAccountAmount) {
    clsHotel h;
    h.JSState = QStringLiteral("挂账");
    h.GZMoney = 50;
    h.TotalPrice = 300;
    h.TotalSumHK = 320;
    h.mYHMoney = 7;
    h.Code = QStringLiteral("A1");
    h.ObjID = 4;
    h.Cess = 17;
    h.IsKTV = true;
    h.YZDays = 3;
    h.CusArea = QStringLiteral("北区");
    h.ZLMoney = 5;
    h.Agio = 0.9;
    h.BKZFMoney = 12;
    EXPECT_DOUBLE_EQ(h.SSMoney(), 250);
    const auto c = h.Clone();
    EXPECT_EQ(c->JSState, QStringLiteral("挂账"));
    EXPECT_EQ(c->GZMoney, 0);
    EXPECT_DOUBLE_EQ(c->SSMoney(), 0);
    // The clone's discount is |320 - 300| = 20, not the 7 stored in the original.
    EXPECT_DOUBLE_EQ(c->mYHMoney, 20);
    EXPECT_DOUBLE_EQ(c->TotalPrice, 300);
    EXPECT_DOUBLE_EQ(c->TotalSumHK, 320);
    EXPECT_EQ(c->Code, QStringLiteral("A1"));
    EXPECT_EQ(c->YZDays, 3);
    EXPECT_DOUBLE_EQ(c->Agio, 0.9);
    EXPECT_DOUBLE_EQ(c->BKZFMoney, 12);
    EXPECT_EQ(c->ObjID, 0);
    EXPECT_EQ(c->Cess, 0);
    EXPECT_FALSE(c->IsKTV);
    EXPECT_EQ(c->CusArea, QString());
    EXPECT_EQ(c->ZLMoney, 0);
}

// Type 21 splits the minutes into days, hours and minutes; the other types tried here give total
// hours. 1565 minutes are 1 day and 125 minutes, or 26 hours and 5 minutes. A span of zero or less
// gives an empty text.
TEST_F(HotelRecord, TimeInUse) {
    struct Case {
        const char* begin;
        long type;
        const char* text;
    };
    const Case cases[] = {
        {"2024-03-04 08:15:00", 21, "1天2小时5分"}, // 1565 minute boundaries
        {"2024-03-04 08:15:00", 24, "26小时5分"},
        {"2024-03-05 09:21:59", 21, "0天0小时59分"},
        {"2024-03-05 09:21:59", 0, "0小时59分"},
        {"2024-03-04 10:20:30", 21, "1天0小时0分"},
        {"2024-03-04 10:20:30", 22, "24小时0分"},
        {"2024-03-05 10:20:00", 21, ""}, // the same minute
        {"2024-03-05 11:00:00", 21, ""}, // ahead
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.begin);
        clsHotel h;
        h.BeginDate = QString::fromLatin1(c.begin);
        EXPECT_EQ(h.GetYYTime(c.type), QString::fromUtf8(c.text));
    }
    clsHotel h;
    // An empty start time is set to the clock by this call, which makes the span zero and the text
    // empty.
    EXPECT_EQ(h.GetYYTime(21), QString());
    EXPECT_EQ(h.BeginDate, QStringLiteral("2024-03-05 10:20:30"));
}

// The short form has the code and customer. The long form adds state, group, parent, remark and
// billing kind, and skips the optional parts that are empty. The state keeps its line even when
// unknown, hence the double break after A1 for State 9.
TEST_F(HotelRecord, CellTexts) {
    clsHotel h;
    h.Code = QStringLiteral("A101");
    h.State = 1;
    h.GroupName = QStringLiteral("标间");
    h.Customer = QStringLiteral("张三");
    EXPECT_EQ(h.GetCellText(), QStringLiteral("A101\r张三"));
    EXPECT_EQ(h.GetCellText(1), QStringLiteral("A101\r开单\r标间\r张三\r全天房"));
    h.HourJF = 1;
    h.ParentCode = QStringLiteral("A100");
    h.Remark = QStringLiteral("加床");
    EXPECT_EQ(h.GetCellText(1), QStringLiteral("A101\r开单\r标间\r主:A100\r张三\r加床\r钟点房"));
    h = clsHotel();
    h.Code = QStringLiteral("A1");
    h.State = 9;
    h.GroupName = QStringLiteral("G");
    EXPECT_EQ(h.GetCellText(1), QStringLiteral("A1\r\rG"));
}

// Type 21 words the text for rooms and type 22 for dining tables, and State decides which lines
// appear. The customer stays set throughout, yet shows only in the booked texts here.
TEST_F(HotelRecord, DetailTextsWithoutTheDatabase) {
    clsHotel h;
    h.Code = QStringLiteral("A1");
    h.State = 2;
    h.Customer = QStringLiteral("李四");
    h.Tel = QStringLiteral("139");
    h.BeginDate = QStringLiteral("2024-03-06 12:00:00");
    EXPECT_EQ(h.GetDetailText(21), QStringLiteral("房间编号:A1\r\r预定宾客:李四\r\r宾客电话:139\r\r房间电话:\r\r所在区域:\r\r"
                                                  "预抵时间:2024-03-06 12:00:00\r\r预离时间:\r\r保留时间:\r\r"));
    h.State = 0;
    h.PriceDay = 200;
    h.PriceHour = 30;
    h.HourJF = 1;
    EXPECT_EQ(h.GetDetailText(21), QStringLiteral("房间编号:A1\r\r标准单价:30\r\r房间电话:\r\r所在区域:\r\r"));
    EXPECT_DOUBLE_EQ(h.OriginPrice, 30); // recomputed as it is shown
    h.State = 1;
    h.MinConsume = 12.5;
    h.TotalPrice = 100;
    // The start line is printed while BeginDate is still empty. The time-in-use line then fills it
    // with the clock, which is why the booked text further down shows that time as the expected
    // arrival.
    h.BeginDate = QString();
    EXPECT_EQ(h.GetDetailText(22), QStringLiteral("餐桌编号:A1\r\r最低消费:12.5\r\r所在区域:\r\r进店时间:\r\r已用时间:\r\r"
                                                  "应收金额:100\r\r"));
    EXPECT_EQ(h.BeginDate, QStringLiteral("2024-03-05 10:20:30"));
    h.State = 2;
    EXPECT_EQ(h.GetDetailText(22), QStringLiteral("餐桌编号:A1\r\r预定宾客:李四\r\r宾客电话:139\r\r预抵时间:2024-03-05 10:20:30\r\r"
                                                  "保留时间:\r\r最低消费:12.5\r\r所在区域:\r\r"));
    h.State = 5;
    EXPECT_EQ(h.GetDetailText(22), QStringLiteral("餐桌编号:A1\r\r最低消费:12.5\r\r所在区域:\r\r"));
}

} // namespace
