// The bill moved to and from header controls on an offscreen form and to and from line-grid rows.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "hotel/clsHotel.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "input/InputFixture.h"
#include "input/InputWidgets.h"
#include "platform/ui/grid/GridModel.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// Checks how clsHotel copies its fields to and from controls with SerialControls and grid cells
// with SerialGridRow; true writes the record out, false reads it back. Controls and columns are
// matched by key in either case, and keys the record does not know are left alone. The two report
// bad input differently: SerialControls returns false and logs a line, SerialGridRow throws
// VbError. Fields are read in order, so those before a bad value are already changed and those
// after it are not.
class HotelControls : public InputFixture {
protected:
    // Declared before items so that it is destroyed after them; the collection refers to this
    // form.
    std::unique_ptr<QWidget> form{MakeHostForm()};
    ControlItems items;
    // Fixes the clock, because a departure date is counted from now when the bill has no start.
    ScopedEnv now{"LANXU_NOW", QStringLiteral("2024-03-05 10:20:30")};

    void SetUp() override {
        InputFixture::SetUp();
        items.SetForm(form.get());
        items.SetRemarkTextBox(form.get(), 3);
    }
    // KEY:KIND[:DATACODE] controls, one under the other.
    ControlItem* Add(const QString& key, int kind, long dataCode = 0) {
        // The count before adding sets the position: tops of 300, 650, 1000 and so on, which
        // leaves 50 between controls 300 high.
        items.AddCtrl(kind, key, key, 1200, 300 + 350 * int(items.Count()), 1500, 300, 0, dataCode);
        // Items are numbered from 1, so the count is the index of the control just added.
        return items.Item(int(items.Count()));
    }
};

TEST_F(HotelControls, MissingCollectionAndKeysInAnyCase) {
    clsHotel h;
    EXPECT_TRUE(h.SerialControls(true, nullptr));
    EXPECT_TRUE(h.SerialControls(false, nullptr));
    ControlItem* pay = Add(QStringLiteral("BKZFMoney"), 0);
    ControlItem* state = Add(QStringLiteral("State"), 0);
    ControlItem* id = Add(QStringLiteral("id"), 0);
    // Not a key the copy handles: its text must stay "x" on showing, and OrderType must stay 0 on
    // saving.
    ControlItem* unknown = Add(QStringLiteral("ordertype"), 0);
    h.BKZFMoney = 12.5;
    h.State = -2;
    h.ID = 7;
    unknown->SetText(QStringLiteral("x"));
    EXPECT_TRUE(h.SerialControls(true, &items));
    EXPECT_EQ(pay->Text(), QStringLiteral("12.5"));
    EXPECT_EQ(state->Text(), QStringLiteral("-2"));
    EXPECT_EQ(id->Text(), QString()); // taken on save, never shown
    EXPECT_EQ(unknown->Text(), QStringLiteral("x"));
    // The amount is read leniently: the leading digits count and the rest is dropped, giving 100.
    pay->SetText(QStringLiteral("100元"));
    state->SetText(QStringLiteral("4"));
    id->SetText(QStringLiteral("8"));
    EXPECT_TRUE(h.SerialControls(false, &items));
    EXPECT_EQ(h.BKZFMoney, 100);
    EXPECT_EQ(h.State, -2); // shown, never taken
    EXPECT_EQ(h.ID, 8);
    EXPECT_EQ(h.OrderType, 0);
}

TEST_F(HotelControls, ShownForms) {
    struct Case {
        const char* key;
        const char* text;
    };
    clsHotel h;
    // 2.125 is exact in binary, so it is a true tie and rounds to the even digit, 2.12. The
    // yhmoney shown is 2.125 - 2 = 0.125, which becomes 0.12 in the same way.
    h.TotalSumHK = 2.125;
    h.TotalPrice = 2;
    h.PriceDay = 100;
    h.CusCount = 3;
    // Set on purpose although an empty text is expected: this field is not shown in its control.
    h.JSState = QStringLiteral("挂账");
    h.BillCode = QStringLiteral("B1");
    h.ZLMoney = 1.5;
    const Case cases[] = {{"totalsumhk", "2.12"}, {"yhmoney", "0.12"}, {"ssmoney", "0"},  {"priceday", "100"},
                          {"cuscount", "3"},      {"billcode", "B1"},  {"zlmoney", "1.5"}, {"jsstate", ""},
                          {"agio", "1"},          {"xzdays", ""}};
    for (const Case& c : cases) Add(QString::fromLatin1(c.key), 0);
    EXPECT_TRUE(h.SerialControls(true, &items));
    // The table counts from 0 and the controls from 1.
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(items.Item(i + 1)->Text(), QString::fromUtf8(cases[i].text)) << cases[i].key;
}

// Showing the record also fills the combo lists, so the test shows it twice, first with empty
// fields and then with values.
TEST_F(HotelControls, CombosFillOnceAndTheEmptyComboRule) {
    ControlItem* sex = Add(QStringLiteral("sex"), 1);
    ControlItem* type = Add(QStringLiteral("custype"), 1);
    ControlItem* mode = Add(QStringLiteral("skmode"), 0);
    clsHotel h;
    mode->SetText(QStringLiteral("现金"));
    EXPECT_TRUE(h.SerialControls(true, &items));
    EXPECT_TRUE(sex->IsLoadList);
    EXPECT_EQ(sex->cmbBox->count(), 2);
    EXPECT_EQ(sex->Text(), QStringLiteral("男")); // the empty field leaves the first entry
    EXPECT_FALSE(type->IsLoadList);             // an empty list is tried again next time
    EXPECT_EQ(type->Text(), QString());
    EXPECT_EQ(mode->Text(), QStringLiteral("现金")); // an empty SKMode leaves the control
    h.Sex = QStringLiteral("女");
    h.SKMode = QStringLiteral("免费");
    EXPECT_TRUE(h.SerialControls(true, &items));
    // Still two entries: IsLoadList kept the second call from adding the list again.
    EXPECT_EQ(sex->cmbBox->count(), 2);
    EXPECT_EQ(sex->Text(), QStringLiteral("女"));
    EXPECT_EQ(mode->Text(), QStringLiteral("免费"));
    EXPECT_TRUE(h.SerialControls(false, &items));
    EXPECT_EQ(h.Sex, QStringLiteral("女"));
}

TEST_F(HotelControls, LenientAndStrictReads) {
    struct Case {
        const char* key;
        const char* text;
        bool ok;
    };
    // An empty or partly numeric price is accepted, while fields such as minconsume and id refuse
    // an empty text. The strict reading still takes a thousands separator: "1,234.5" gives 1234.5.
    const Case cases[] = {
        {"price", "12abc", true}, {"price", "", true},      {"cuscount", "2.5", true}, {"cuscount", "3.5", true},
        {"minconsume", "", false}, {"maxmans", "x", false}, {"totalsumhk", "", false}, {"djqmoney", "", false},
        {"qdmoney", "", false},    {"skmoney", "", false},  {"id", "", false},         {"autocancel", "", false},
        {"minconsume", "1,234.5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        // As in the fixture, the form comes first so that it outlives the collection.
        std::unique_ptr<QWidget> own{MakeHostForm()};
        ControlItems local;
        local.SetForm(own.get());
        local.AddCtrl(0, QString::fromLatin1(c.key), QString(), 0, 0, 1000, 300);
        // Placed after the tested control, so Customer changes only if the copy got past that
        // control.
        local.AddCtrl(0, QStringLiteral("customer"), QString(), 0, 400, 1000, 300);
        local.Item(1)->SetText(QString::fromLatin1(c.text));
        local.Item(2)->SetText(QStringLiteral("后来"));
        clsHotel h;
        h.Customer = QStringLiteral("原来");
        // The log grows from case to case, so only the difference counts: one line for a failure,
        // none otherwise.
        const int before = ErrLines();
        EXPECT_EQ(h.SerialControls(false, &local), c.ok);
        EXPECT_EQ(ErrLines() - before, c.ok ? 0 : 1);
        EXPECT_EQ(h.Customer, c.ok ? QStringLiteral("后来") : QStringLiteral("原来")); // the copy stopped
        const std::string key = c.key;
        if (key == "price") {
            EXPECT_EQ(h.Price, Val(c.text));
        } else if (key == "cuscount") {
            // Halves go to the even number: 2.5 becomes 2 and 3.5 becomes 4.
            EXPECT_EQ(h.CusCount, std::string(c.text) == "2.5" ? 2 : 4);
        } else if (c.ok && key == "minconsume") {
            EXPECT_EQ(h.MinConsume, 1234.5);
        }
    }
    EXPECT_TRUE(ErrLog().contains(QStringLiteral("SerialControls")));
}

TEST_F(HotelControls, StayDatesAndTheHoldTime) {
    ControlItem* days = Add(QStringLiteral("yzdays"), 0);
    ControlItem* hold = Add(QStringLiteral("remaintimes"), 0, 0);
    clsHotel h;
    h.BeginDate = QStringLiteral("2024-03-01 10:30:00");
    h.RemainTimes = QStringLiteral("2024-03-01 13:20:00");
    h.YZDays = 3;
    EXPECT_TRUE(h.SerialControls(true, &items));
    // The hours are counted by the clock, 13 - 10 = 3, although only 2 hours 50 minutes have
    // passed.
    EXPECT_EQ(hold->Text(), QStringLiteral("3"));
    EXPECT_EQ(days->Text(), QStringLiteral("3"));
    // Saved unchanged, the hold time and the expected departure stay where they were.
    EXPECT_TRUE(h.SerialControls(false, &items));
    // Adding the shown 3 hours to 10:30 would give 13:30, so an unchanged number must not rewrite
    // the stored 13:20.
    EXPECT_EQ(h.RemainTimes, QStringLiteral("2024-03-01 13:20:00"));
    EXPECT_EQ(h.YDLKDate, QStringLiteral("2024-03-04 10:30:00"));
    // A second save must not move the departure on: it is the start plus 3 days, not the previous
    // departure plus 3.
    EXPECT_TRUE(h.SerialControls(false, &items));
    EXPECT_EQ(h.YDLKDate, QStringLiteral("2024-03-04 10:30:00"));
    hold->SetText(QStringLiteral("5"));
    days->SetText(QStringLiteral("2"));
    EXPECT_TRUE(h.SerialControls(false, &items));
    // A changed number is counted from the start: 10:30 plus 5 hours is 15:30, and 1 March plus 2
    // days is 3 March.
    EXPECT_EQ(h.RemainTimes, QStringLiteral("2024-03-01 15:30:00"));
    EXPECT_EQ(h.YDLKDate, QStringLiteral("2024-03-03 10:30:00"));
    h.BeginDate.clear();
    EXPECT_TRUE(h.SerialControls(true, &items) == false); // no start: the hours cannot be counted
    h.BeginDate.clear();
    std::unique_ptr<QWidget> own{MakeHostForm()};
    ControlItems only;
    only.SetForm(own.get());
    only.AddCtrl(0, QStringLiteral("yzdays"), QString(), 0, 0, 1000, 300);
    only.AddCtrl(0, QStringLiteral("xzdays"), QString(), 0, 400, 1000, 300);
    // With data code 2 the control holds a full date and time, which is taken as it stands, so no
    // start is needed.
    only.AddCtrl(0, QStringLiteral("remaintimes"), QString(), 0, 800, 1000, 300, 0, 2);
    only.Item(1)->SetText(QStringLiteral("2"));
    only.Item(2)->SetText(QStringLiteral("1"));
    only.Item(3)->SetText(QStringLiteral("2024-03-09 09:00:00"));
    EXPECT_TRUE(h.SerialControls(false, &only));
    EXPECT_EQ(h.XZDays, 1);
    // yzdays comes first and would give 7 March; xzdays follows with 1 day and gives 6 March.
    EXPECT_EQ(h.YDLKDate, QStringLiteral("2024-03-06 10:20:30")); // the last of them decides, from now
    EXPECT_EQ(h.RemainTimes, QStringLiteral("2024-03-09 09:00:00"));
}

TEST_F(HotelControls, RemarkBoxesCarryTheRemark) {
    items.AddCtrl(0, QStringLiteral("Remark"), QString(), 0, 0, 3000, 900, 1);
    items.AddCtrl(0, QStringLiteral("memo"), QString(), 0, 1000, 3000, 900, 1);
    // Both controls got a multi-line box. These are numbered from 0, unlike the items.
    ASSERT_EQ(items.RemarkCount(), 2);
    QPlainTextEdit* box = items.txtRemark(0);
    QPlainTextEdit* other = items.txtRemark(1);
    // This box belongs to the key memo, so showing the bill must leave its text alone.
    other->setPlainText(QStringLiteral("别的"));
    clsHotel h;
    h.Remark = QStringLiteral("加床");
    EXPECT_TRUE(h.SerialControls(true, &items));
    EXPECT_EQ(box->toPlainText(), QStringLiteral("加床"));
    EXPECT_EQ(other->toPlainText(), QStringLiteral("别的"));
    box->setPlainText(QStringLiteral("框"));
    EXPECT_TRUE(h.SerialControls(false, &items));
    EXPECT_EQ(h.Remark, QStringLiteral("框"));
}

// Prepares one heading row and one data row, row 1, with keys[i] in column i + 1.
GridModel* MakeGrid(GridModel& g, const QStringList& keys) {
    g.SetCols(int(keys.size()) + 1);
    g.SetFixedCols(1);
    g.SetRows(2);
    g.SetFixedRows(1);
    g.SetColKey(0, QStringLiteral("code")); // a fixed column is never touched
    for (int i = 0; i < keys.size(); ++i) g.SetColKey(i + 1, keys[i]);
    return &g;
}

TEST(HotelGrid, LoadWritesKnownKeysAndKeepsTheRecord) {
    GridModel g;
    MakeGrid(g, {"Code", "Agio", "TotalSumHK", "skmode", "OriginPrice", "id", "rzstate", "cuscount", "other"});
    // The filler makes an untouched cell visible: one still reading "was" had no known key, or a
    // field the load does not write.
    for (int c = 0; c < g.Cols(); ++c) g.SetTextMatrix(1, c, QStringLiteral("was"));
    auto h = std::make_shared<clsHotel>();
    h->Code = QStringLiteral("A1");
    // An Agio of 0 is shown as 1, while 0.85 further down is shown as it is.
    h->Agio = 0;
    // Another exact tie: 2.375 goes up to the even digit, 2.38, where 2.125 goes down to 2.12.
    h->TotalSumHK = 2.375;
    h->OriginPrice = 12.5;
    h->ID = 9;
    h->CusCount = 2;
    h->SerialGridRow(true, &g, 1);
    const QStringList want = {"was", "A1", "1", "2.38", "was", "12.5", "was", "was", "2", "was"};
    for (int c = 0; c < g.Cols(); ++c) EXPECT_EQ(g.TextMatrix(1, c), want[c]) << c;
    EXPECT_EQ(GetRowHotel(g, 1), h);
    h->Agio = 0.85;
    h->TotalSumHK = 2.125;
    h->SerialGridRow(true, &g, 1);
    EXPECT_EQ(g.TextMatrix(1, 2), QStringLiteral("0.85"));
    EXPECT_EQ(g.TextMatrix(1, 3), QStringLiteral("2.12"));
    EXPECT_EQ(GetRowHotel(g, 1), h);

    // Even without a matching column the row gets its record, so the attachment does not depend on
    // the keys.
    GridModel none;
    MakeGrid(none, {"nothing"});
    h->SerialGridRow(true, &none, 1);
    EXPECT_EQ(none.TextMatrix(1, 1), QString());
    EXPECT_EQ(GetRowHotel(none, 1), h);
}

TEST(HotelGrid, SaveReadsBackAndStrictFailuresReachTheCaller) {
    GridModel g;
    MakeGrid(g, {"price", "state", "agio", "cusaddress", "amountbed", "customer"});
    auto h = std::make_shared<clsHotel>();
    h->Agio = 0.5;
    h->CusAddress = QStringLiteral("路");
    // The first entry only fills the place of the fixed column; the loop starts at 1.
    const QStringList cells = {"", "88元", "2.5", "0.9", "别处", "3", "张三"};
    for (int c = 1; c < g.Cols(); ++c) g.SetTextMatrix(1, c, cells[c]);
    h->SerialGridRow(false, &g, 1);
    EXPECT_EQ(h->Price, 88);
    // The grid gives State back, unlike the header controls, and 2.5 rounds to the even 2.
    EXPECT_EQ(h->State, 2);
    // The cell says 0.9, but neither Agio nor CusAddress is read back from the grid.
    EXPECT_EQ(h->Agio, 0.5);
    EXPECT_EQ(h->CusAddress, QStringLiteral("路"));
    EXPECT_EQ(h->AmountBed, 3);
    EXPECT_EQ(h->Customer, QStringLiteral("张三"));
    // Saving does not attach the record; only loading does.
    EXPECT_FALSE(GetRowHotel(g, 1));

    g.SetTextMatrix(1, 1, QString());
    // An empty price reads as 0, but an empty amountbed is refused, so the copy breaks off between
    // price and customer.
    g.SetTextMatrix(1, 5, QString());
    g.SetTextMatrix(1, 6, QStringLiteral("李四"));
    EXPECT_THROW(h->SerialGridRow(false, &g, 1), VbError);
    EXPECT_EQ(h->Price, 0);                       // read before the failing column
    EXPECT_EQ(h->Customer, QStringLiteral("张三")); // not reached
    // The error state is global, so it is cleared before the next check.
    Err::Clear();

    clsHotel unshared;
    EXPECT_THROW(unshared.SerialGridRow(true, &g, 1), VbError); // a row keeps a shared record only
    Err::Clear();
}

} // namespace

namespace {

// The picker shows only the date, yet the save must return the record's full form with its time.
// The start is at midnight, so the round trip changes nothing.
TEST_F(HotelControls, DatePickersGiveTheRecordsDateTimeForm) {
    ControlItem* begin = Add(QStringLiteral("begindate"), 2, 1);
    clsHotel h;
    h.BeginDate = QStringLiteral("2024-03-01 00:00:00");
    EXPECT_TRUE(h.SerialControls(true, &items));
    EXPECT_EQ(begin->Text(), QStringLiteral("2024-03-01"));
    EXPECT_TRUE(h.SerialControls(false, &items));
    EXPECT_EQ(h.BeginDate, QStringLiteral("2024-03-01 00:00:00"));
}

} // namespace
