// What a generated field takes as typed, on both engines: whole dates (an impossible one refused where it
// is typed), numbers by their column's kind and range, texts up to their column's length.
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "accounts/AccountUpgrade.h"
#include "input/FormFixture.h"
#include "input/InputWidgets.h"
#include "platform/ui/MsgBox.h"
#include "util/vb.h"

namespace {

class TypedValuesTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Apply(QStringLiteral("CREATE TABLE T_Typed (ID LONG PRIMARY KEY, Name TEXT(10), Qty DOUBLE, Cnt LONG, Small INT, "
                             "BuyDate DATETIME, Remark MEMO);"),
              QStringLiteral("INSERT INTO T_Typed (ID) VALUES (1);"));
        const auto add = [this](int kind, const char* key, const char* caption, long dataType = 0) {
            items.AddCtrl(kind, QLatin1String(key), QString::fromUtf8(caption), 100, 100, 1000, 300, 0, dataType);
            items.AddCtrl(-1, QLatin1String(key), QString::fromUtf8(caption), 0, 0, 900, 300);
        };
        add(0, "Name", "名称*");
        add(0, "Qty", "数量", 1);
        add(0, "Cnt", "件数", 1);
        add(0, "Small", "层数", 1);
        add(2, "BuyDate", "购置日期");
        form->show();
        RecordsetPtr columns = db.OpenRs(QStringLiteral("Select * From T_Typed Where 1=0"));
        ASSERT_TRUE(columns);
        // The server keeps no text length: the schema's is handed in, as the entry window hands the shipped one.
        ApplyColumnLimits(&items, *columns,
                          [](const QString& c) { return c.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0 ? 10 : 0; });
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
    }
    ControlItem* F(const char* key) { return Field(QLatin1String(key)); }
    static void Key(QWidget* w, QChar c) {
        const int code = c == u'\r' ? Qt::Key_Return : c == u'\b' ? Qt::Key_Backspace : 0;
        QKeyEvent e(QEvent::KeyPress, code, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &e);
    }
    // As a user does: the cursor in the day (a click there), Ctrl+A, then the date's keys.
    static void TypeOver(QDateTimeEdit* d, const QString& text) {
        d->setFocus();
        d->findChild<QLineEdit*>()->setCursorPosition(9);
        QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
        QCoreApplication::sendEvent(d, &all);
        for (QChar c : text) Key(d, c);
    }
    // Leaving the field as Tab leaves it.
    static void Leave(QWidget* w) {
        QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(w, &e);
    }
    QStringList Told() {
        QStringList t;
        for (const MsgBoxSeam::Shown& s : MsgBoxSeam::Log()) t << s.text;
        MsgBoxSeam::ClearLog();
        return t;
    }
    QString Saved(const char* col) {
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From T_Typed Where ID=1"));
        EXPECT_TRUE(SerialAdoRs(&items, rs.get(), false));
        EXPECT_TRUE(rs->Update()) << rs->ErrText().toStdString();
        return CStr(Scalar(QStringLiteral("Select %1 From T_Typed Where ID=1").arg(QLatin1String(col))));
    }
};

TEST_P(TypedValuesTest, ADateTypedWholeIsTakenWholeAndAnImpossibleOneIsRefusedWhereTyped) {
    QDateTimeEdit* d = F("BuyDate")->dtp;
    ASSERT_TRUE(dynamic_cast<DateBox*>(d));
    d->setDate(QDate(2026, 3, 4));
    for (const char* typed : {"2025-06-15", "2027-05-01", "1899-12-31", "9999-12-31"}) {
        TypeOver(d, QString::fromLatin1(typed));
        Leave(d);
        EXPECT_EQ(d->date().toString(Qt::ISODate), QString::fromLatin1(typed));
        EXPECT_TRUE(IsTypedDataTaken(&items)) << typed;
        EXPECT_EQ(Saved("BuyDate").left(10), QString::fromLatin1(typed));
    }
    EXPECT_TRUE(Told().isEmpty());

    // An impossible date stays as typed and is told on leaving (once) and at every save asked for; the old
    // value is not saved in its place.
    d->setDate(QDate(2026, 3, 4));
    TypeOver(d, QStringLiteral("2026-02-30"));
    Leave(d);
    EXPECT_EQ(d->findChild<QLineEdit*>()->text(), QStringLiteral("2026-02-30"));
    const QString impossible = QStringLiteral("【购置日期】日期【2026-02-30】无效，请按 yyyy-mm-dd 输入一个存在的日期！");
    EXPECT_EQ(Told(), QStringList{impossible});
    Leave(d);
    EXPECT_TRUE(Told().isEmpty()); // leaving again does not repeat it
    for (int save = 0; save < 2; ++save) {
        EXPECT_FALSE(IsTypedDataTaken(&items));
        EXPECT_EQ(Told(), QStringList{impossible}) << save;
    }
    Key(d, u'\r');
    EXPECT_EQ(d->findChild<QLineEdit*>()->text(), QStringLiteral("2026-02-30"));
    // Mended, it is taken.
    TypeOver(d, QStringLiteral("2026-02-28"));
    EXPECT_TRUE(IsTypedDataTaken(&items));
    EXPECT_EQ(Saved("BuyDate").left(10), QStringLiteral("2026-02-28"));

    // Out of the picker's range: told with the range.
    d->setMinimumDate(QDate(1900, 1, 1));
    TypeOver(d, QStringLiteral("1899-12-31"));
    EXPECT_FALSE(IsTypedDataTaken(&items));
    const QStringList told = Told();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("超出范围，只能在 1900-01-01 至 9999-12-31 之间"))) << told[0].toStdString();
}

TEST_P(TypedValuesTest, NumbersAreTakenAsTypedOrRefusedWithAMessage) {
    EXPECT_TRUE(F("Qty")->IsNumber);
    EXPECT_TRUE(F("Cnt")->WholeNumber);
    struct Case {
        const char* field;
        const char* typed;
        const char* saved; // empty: refused
        const char* told;
    } cases[] = {
        {"Qty", "-5000", "-5000", ""},
        {"Qty", "12.5", "12.5", ""},
        {"Qty", "+.5", "0.5", ""},
        {"Qty", "1e20", "", "【数量】只能输入数字（如 1200 或 -35.5），“1e20”不是数字！"},
        {"Qty", "abc", "", "【数量】只能输入数字（如 1200 或 -35.5），“abc”不是数字！"},
        {"Qty", "1,000", "", "【数量】只能输入数字（如 1200 或 -35.5），“1,000”不是数字！"},
        {"Cnt", "1.5", "", "【件数】只能输入整数，不能是“1.5”！"},
        {"Cnt", "-2147483648", "-2147483648", ""},
        {"Cnt", "2147483648", "", "【件数】的值“2147483648”超出范围，只能在 -2147483648 至 2147483647 之间！"},
        {"Small", "40000", "", "【层数】的值“40000”超出范围，只能在 -32768 至 32767 之间！"},
    };
    for (const Case& c : cases) {
        ControlItem* f = F(c.field);
        f->txtBox->clear();
        for (QChar ch : QString::fromLatin1(c.typed)) Key(f->txtBox, ch);
        EXPECT_EQ(f->Text(), QString::fromLatin1(c.typed)) << c.typed; // no key dropped
        Leave(f->txtBox);
        if (*c.saved) {
            EXPECT_TRUE(Told().isEmpty()) << c.typed;
            EXPECT_TRUE(IsTypedDataTaken(&items)) << c.typed;
            EXPECT_EQ(Val(Saved(c.field)), Val(QString::fromLatin1(c.saved))) << c.typed;
        } else {
            EXPECT_EQ(Told(), QStringList{QString::fromUtf8(c.told)}) << c.typed;
            // 确定 pressed twice says it twice.
            for (int save = 0; save < 2; ++save) {
                EXPECT_FALSE(IsTypedDataTaken(&items)) << c.typed;
                EXPECT_EQ(Told(), QStringList{QString::fromUtf8(c.told)}) << c.typed << " " << save;
            }
        }
        f->txtBox->clear();
    }
}

TEST_P(TypedValuesTest, TextsTakeAtMostTheirColumnsLengthAndSaySo) {
    ControlItem* name = F("Name");
    EXPECT_EQ(name->MaxLength, 10);
    EXPECT_EQ(name->txtBox->toolTip(), QStringLiteral("最多 10 个字符"));
    // Typed beyond the column: kept whole and refused with its length, on leaving and at saving; never cut
    // without a word.
    for (QChar c : QStringLiteral("一二三四五六七八九十十一")) Key(name->txtBox, c);
    EXPECT_EQ(name->Text(), QStringLiteral("一二三四五六七八九十十一"));
    Leave(name->txtBox);
    EXPECT_EQ(Told(), QStringList{QStringLiteral("【名称】最多 10 个字符，现在有 12 个，请删减！")});
    EXPECT_FALSE(IsTypedDataTaken(&items));
    EXPECT_EQ(Told(), QStringList{QStringLiteral("【名称】最多 10 个字符，现在有 12 个，请删减！")});
    Key(name->txtBox, u'\b');
    Key(name->txtBox, u'\b');
    EXPECT_TRUE(IsTypedDataTaken(&items));
    EXPECT_EQ(Saved("Name"), QStringLiteral("一二三四五六七八九十"));

    // A longer stored text is shown whole, never cut, and refused at saving until it is shortened.
    name->SetText(QStringLiteral("一二三四五六七八九十十一"));
    EXPECT_EQ(name->Text(), QStringLiteral("一二三四五六七八九十十一"));
    EXPECT_FALSE(IsTypedDataTaken(&items));
    EXPECT_EQ(Told(), QStringList{QStringLiteral("【名称】最多 10 个字符，现在有 12 个，请删减！")});

    // The shipped schema's lengths hold on both engines.
    EXPECT_EQ(AccountSets::ShippedTextLength(QStringLiteral("EquipMent"), QStringLiteral("name")), 100);
    EXPECT_EQ(AccountSets::ShippedTextLength(QStringLiteral("EquipMent"), QStringLiteral("Remark")), 0);
}

DB_ENGINES(TypedValuesTest);

} // namespace
