// Goods lines in grid rows: the key table both ways, the price setters' order, the state marks, the
// computed columns and the expiry date from the batch number.
#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <vector>

#include "app/AppGlobals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "platform/ui/grid/GridModel.h"
#include "support/TestEnv.h"
#include "util/mdlFile.h"
#include "util/vb.h"

namespace {

// A goods grid: one fixed row (or more), column 0 the line number, the keys from column 1, one data row.
void Lay(GridModel& g, const QStringList& keys, int fixedRows = 1) {
    // Two keys give three columns, because column 0 carries the line number; key k therefore sits
    // in column k + 1. With one fixed row the data row is row 1, with two it is row 2.
    g.SetCols(int(keys.size()) + 1);
    g.SetRows(fixedRows + 1);
    g.SetFixedRows(fixedRows);
    g.SetFixedCols(1);
    for (int k = 0; k < keys.size(); ++k) g.SetColKey(k + 1, keys[k]);
}

QString Cell(const GridModel& g, int row, const QString& key) { return g.TextMatrix(row, g.ColIndex(key)); }

QStringList LogLines() {
    QFile log(ErrLogPath());
    // No log file means nothing was logged, so it counts as an empty list. Empty parts are skipped
    // because the line break after the last entry would otherwise add one.
    if (!log.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// The test framework builds the fixture anew for each test, so the member initialisers run before
// each body. MoneyLen is a global that one test sets to 0; its value is saved here and put back in
// TearDown, which also runs after a failed assertion. Otherwise the rounding of later tests would
// depend on the order they run in.
class MtlGrid : public ::testing::Test {
protected:
    TempHome home;
    ScopedEnv now{"LANXU_NOW", QStringLiteral("2024-03-05 08:09:10")};
    long moneyLen = MoneyLen;
    void TearDown() override { MoneyLen = moneyLen; }
};

// One key of the vocabulary: what the writer puts into its cell, and what the reader makes of a cell.
// written null: the writer leaves the cell alone; read null: the reader leaves the member as it was.
struct KeyCase {
    // Setting and reading go through functions because some values are plain members and others
    // sit behind setters that derive further values.
    const char* key;
    std::function<void(clsMtl&)> set;
    const char* written;
    const char* cell;
    std::function<QString(clsMtl&)> member;
    const char* read;
};

// Adjacent literals join, so key Code writes "文Code" and reads "新Code". The two texts differ,
// which keeps a value left from writing from passing as one that was read, and the key inside them
// shows up a mixed-up column.
#define TEXT_KEY(k, f) {k, [](clsMtl& m) { m.f = QStringLiteral("文" k); }, "文" k, "新" k, [](clsMtl& m) { return m.f; }, "新" k}
// Same as above for a column that is shown but not taken back: the null at the end demands that
// the member keep its default although the cell holds new text.
#define TEXT_ONLY_OUT(k, f) {k, [](clsMtl& m) { m.f = QStringLiteral("文" k); }, "文" k, "新" k, [](clsMtl& m) { return m.f; }, nullptr}
// Reading takes the number at the start of the cell and drops what follows, so "12abc" gives 12.
#define NUM_KEY(k, f) {k, [](clsMtl& m) { m.f = 1.25; }, "1.25", "12abc", [](clsMtl& m) { return CStr(m.f); }, "12"}
#define NUM_ONLY_OUT(k, f) {k, [](clsMtl& m) { m.f = 1.25; }, "1.25", "12", [](clsMtl& m) { return CStr(m.f); }, nullptr}
// For integer members: the text comes from QString::number, and -4 checks that the sign survives.
#define WHOLE_ONLY_OUT(k, f) {k, [](clsMtl& m) { m.f = -4; }, "-4", "9", [](clsMtl& m) { return QString::number(m.f); }, nullptr}

const std::vector<KeyCase>& KeyCases() {
    // The list is built on the first call and then shared; the batch test takes its column keys
    // from it too. The less obvious rows: halves round to even, so "2.5" gives 2 but "3.5" gives
    // 4. Blanks inside a number are skipped, so " 1 2abc" gives 12. A third is written with 15
    // digits. PerJS shows 12 / 4 = 3 and QMAmount 10 - 3 = 7, and neither is read back.
    static const std::vector<KeyCase> cases = {
        TEXT_KEY("Code", Code), TEXT_KEY("CodeEx", CodeEx), TEXT_KEY("BarCode", BarCode), TEXT_KEY("Color", Color),
        TEXT_KEY("SizeEx", SizeEx), TEXT_KEY("PinPai", PinPai), TEXT_KEY("PiHao", PiHao), TEXT_KEY("FCode", FCode),
        TEXT_KEY("PosCode", PosCode), TEXT_KEY("EmpMan", EmpMan), TEXT_KEY("MoneyType", MoneyType), TEXT_KEY("Name", Name),
        TEXT_KEY("XHType", XHType), TEXT_KEY("Unit", Unit), TEXT_KEY("ProductArea", ProductArea), TEXT_KEY("Remark", Remark),
        TEXT_KEY("Memos", Memos), TEXT_KEY("CusText1", CusText1), TEXT_KEY("CusText2", CusText2),
        TEXT_KEY("CusText3", CusText3), TEXT_KEY("CusText4", CusText4), TEXT_KEY("CusText5", CusText5),
        TEXT_KEY("XQDate", XQDate), TEXT_KEY("SJJHDate", SJJHDate), TEXT_KEY("SName", sName),
        TEXT_KEY("CLCode", Code), TEXT_KEY("CLName", Name),
        TEXT_ONLY_OUT("GroupName", GroupName), TEXT_ONLY_OUT("XFDate", XFDate), TEXT_ONLY_OUT("RelBillCode", RelBillCode),
        TEXT_ONLY_OUT("RelBillDate", RelBillDate),
        {"FZUnit", [](clsMtl& m) { m.SetFZUnit(QStringLiteral("箱=12")); }, "箱=12", "盒=6", [](clsMtl& m) { return m.FZUnit(); }, nullptr},
        // ExpDate and Cess are the computed columns' to write.
        {"ExpDate", [](clsMtl& m) { m.ExpDate = QStringLiteral("2025-01-01"); }, nullptr, "2026-02-03",
         [](clsMtl& m) { return m.ExpDate; }, "2026-02-03"},
        {"Cess", [](clsMtl& m) { m.Cess = 17; }, nullptr, "13%", [](clsMtl& m) { return CStr(m.Cess); }, "13"},
        {"ID", [](clsMtl& m) { m.ID = 7; }, "7", "25", [](clsMtl& m) { return QString::number(m.ID); }, "25"},
        // The reader makes OrderNo the row index, whatever the cell holds.
        {"OrderNo", [](clsMtl& m) { m.OrderNo = 3; }, "3", "9", [](clsMtl& m) { return QString::number(m.OrderNo); }, "1"},
        {"AgioFlag", [](clsMtl& m) { m.AgioFlag = 0; }, "0", "2.5", [](clsMtl& m) { return QString::number(m.AgioFlag); }, "2"},
        {"UseDate", [](clsMtl& m) { m.UseDate = 12; }, "12", "3.5", [](clsMtl& m) { return QString::number(m.UseDate); }, "4"},
        WHOLE_ONLY_OUT("MtlType", MtlType), WHOLE_ONLY_OUT("RateType", RateType), WHOLE_ONLY_OUT("ColorGroupID", ColorGroupID),
        WHOLE_ONLY_OUT("SizeGroupID", SizeGroupID), WHOLE_ONLY_OUT("RelOrderType", RelOrderType),
        {"Amount", [](clsMtl& m) { m.SetAmount(-5); }, "-5", " 1 2abc", [](clsMtl& m) { return CStr(m.Amount()); }, "12"},
        NUM_KEY("CostPrice", CostPrice), NUM_KEY("Price1", Price1), NUM_KEY("Price2", Price2), NUM_KEY("JF", JF),
        NUM_KEY("JS", JS), NUM_KEY("CusVal1", CusVal1), NUM_KEY("CusVal2", CusVal2), NUM_KEY("CusVal3", CusVal3),
        {"OriginPrice", [](clsMtl& m) { m.SetOriginPrice(1.0 / 3); }, "0.333333333333333", "abc",
         [](clsMtl& m) { return CStr(m.OriginPrice()); }, "0"},
        {"CJPrice", [](clsMtl& m) { m.SetCJPrice(1e20); }, "1E+20", "8", [](clsMtl& m) { return CStr(m.CJPrice()); }, "8"},
        {"Agio", [](clsMtl& m) { m.SetAgio(0.85); }, "0.85", "0.5", [](clsMtl& m) { return CStr(m.Agio()); }, "0.5"},
        // The price with tax out; the cell read back is the sale price.
        {"Price", [](clsMtl& m) { m.SetCJPrice(10); m.Cess = 17; }, "11.7", "11.7", [](clsMtl& m) { return CStr(m.SalePrice); }, "11.7"},
        NUM_ONLY_OUT("AmountExec", AmountExec), NUM_ONLY_OUT("PDAmount", PDAmount), NUM_ONLY_OUT("BuyPrice", BuyPrice),
        NUM_ONLY_OUT("SalePrice", SalePrice),
        {"PerJS", [](clsMtl& m) { m.SetAmount(12); m.JS = 4; }, "3", "9", [](clsMtl& m) { return CStr(m.JS); }, nullptr},
        {"UBAmount", [](clsMtl& m) { m.SetUBAmount(2); }, "2", "9", [](clsMtl& m) { return CStr(m.UBAmount()); }, nullptr},
        {"UAmount1", [](clsMtl& m) { m.SetUAmount1(3); }, "3", "9", [](clsMtl& m) { return CStr(m.UAmount1()); }, nullptr},
        {"UAmount2", [](clsMtl& m) { m.mdUAmount2 = 4; }, "4", "9", [](clsMtl& m) { return CStr(m.UAmount2()); }, nullptr},
        {"QMAmount", [](clsMtl& m) { m.PDAmount = 10; m.SetAmount(3); }, "7", "9", [](clsMtl& m) { return CStr(m.QMAmount); }, nullptr},
    };
    return cases;
}
#undef TEXT_KEY
#undef TEXT_ONLY_OUT
#undef NUM_KEY
#undef NUM_ONLY_OUT
#undef WHOLE_ONLY_OUT

TEST_F(MtlGrid, EveryKeyIsWrittenAndReadByItsRule) {
    for (const KeyCase& k : KeyCases()) {
        SCOPED_TRACE(k.key);
        const QString key = QString::fromLatin1(k.key);
        GridModel g;
        Lay(g, {key});
        // The marker makes an untouched cell visible: for keys with a null written value it must
        // still be there after the call.
        g.SetTextMatrix(1, 1, QStringLiteral("old"));
        auto m = std::make_shared<clsMtl>();
        k.set(*m);
        // The last argument is false, so the computed columns are not run. That is why ExpDate and
        // Cess keep the marker here.
        ASSERT_TRUE(UpdateMtlToGrid(&g, m, 1, false));
        EXPECT_EQ(g.TextMatrix(1, 1), k.written ? QString::fromUtf8(k.written) : QStringLiteral("old"));

        g.SetTextMatrix(1, 1, QString::fromUtf8(k.cell));
        // Reading goes into a new record, not the one just written. Where a key is not read, the
        // result is compared with a second new record, so the default does not have to be spelled
        // out in the table.
        clsMtl fresh, back;
        UpdateGridRowToMtl(&g, 1, back);
        EXPECT_EQ(k.member(back), k.read ? QString::fromUtf8(k.read) : k.member(fresh));
    }
    EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(MtlGrid, RowNumberRecordAndKeysOnColumnZero) {
    GridModel g;
    // Two fixed rows and four rows in all leave rows 2 and 3 for data. The line number counts from
    // the first data row, so row 3 shows 3 - 2 + 1 = 2.
    Lay(g, {QStringLiteral("Other")}, 2);
    g.SetRows(4);
    // No record: nothing happens to the row.
    EXPECT_FALSE(UpdateMtlToGrid(&g, nullptr, 2, true));
    EXPECT_EQ(g.TextMatrix(2, 0), QString());
    EXPECT_FALSE(GetRowMtl(g, 2));
    // No known key: the row still gets its record, line number and marks.
    auto m = std::make_shared<clsMtl>();
    EXPECT_TRUE(UpdateMtlToGrid(&g, m, 3, false));
    EXPECT_EQ(g.TextMatrix(3, 0), QStringLiteral("2"));
    EXPECT_EQ(GetRowMtl(g, 3), m);
    // A new record counts as not stored, so its row gets the mark even though no column took a
    // value from it.
    EXPECT_EQ(g.CellBackColor(3, 0), kMtlUnsavedColor);
    // The row holds the caller's record itself.
    m->Code = QStringLiteral("A1");
    EXPECT_EQ(GetRowMtl(g, 3)->Code, QStringLiteral("A1"));

    // A key on column 0 is no column of the line: never written nor read.
    GridModel z;
    Lay(z, {QStringLiteral("Amount")});
    // Column 0 belongs to the line number. The writer puts "1" there and not the code, and the
    // reader must not take that "1" for a code, so the "kept" set below has to survive.
    z.SetColKey(0, QStringLiteral("Code"));
    m->SetAmount(4);
    ASSERT_TRUE(UpdateMtlToGrid(&z, m, 1, false));
    EXPECT_EQ(z.TextMatrix(1, 0), QStringLiteral("1"));
    clsMtl back;
    back.Code = QStringLiteral("kept");
    UpdateGridRowToMtl(&z, 1, back);
    EXPECT_EQ(back.Code, QStringLiteral("kept"));
    EXPECT_EQ(back.Amount(), 4);
}

TEST_F(MtlGrid, IdIsReadOnlyWhenAboveZero) {
    const struct {
        const char* cell;
        long id;
    } cases[] = {{"", 5}, {"0", 5}, {"-1", 5}, {"abc", 5}, {"25", 25}, {"24.5", 24}, {"25.5", 26}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        GridModel g;
        Lay(g, {QStringLiteral("ID")});
        g.SetTextMatrix(1, 1, QString::fromLatin1(c.cell));
        clsMtl m;
        m.ID = 5;
        UpdateGridRowToMtl(&g, 1, m);
        EXPECT_EQ(m.ID, c.id);
    }
}

TEST_F(MtlGrid, CodeAndNameColumnsDecideByReadingOrder) {
    GridModel g;
    // The columns stand so that their position cannot explain the result: CLCode is left of Code
    // and wins, CLName is right of Name and loses. The reader follows its own fixed order, in
    // which the later key overwrites the earlier one: Code before CLCode, CLName before Name.
    Lay(g, {QStringLiteral("CLCode"), QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("CLName")});
    g.SetTextMatrix(1, 1, QStringLiteral("CL"));
    g.SetTextMatrix(1, 2, QStringLiteral("C"));
    g.SetTextMatrix(1, 3, QStringLiteral("N"));
    g.SetTextMatrix(1, 4, QStringLiteral("CLN"));
    clsMtl m;
    UpdateGridRowToMtl(&g, 1, m);
    EXPECT_EQ(m.Code, QStringLiteral("CL"));
    EXPECT_EQ(m.Name, QStringLiteral("N"));
}

TEST_F(MtlGrid, PriceSettersRunListDealDiscount) {
    auto line = std::make_shared<clsMtl>();
    line->SetOriginPrice(10);
    line->SetAgio(0.9);
    ASSERT_DOUBLE_EQ(line->CJPrice(), 9);
    // Round trip with and without the discount column.
    for (const QStringList& keys : {QStringList{"OriginPrice", "CJPrice", "Agio"}, QStringList{"OriginPrice", "CJPrice"}}) {
        SCOPED_TRACE(keys.join(u',').toStdString());
        GridModel g;
        Lay(g, keys);
        ASSERT_TRUE(UpdateMtlToGrid(&g, line, 1, false));
        clsMtl back;
        UpdateGridRowToMtl(&g, 1, back);
        EXPECT_DOUBLE_EQ(back.OriginPrice(), 10);
        EXPECT_DOUBLE_EQ(back.Agio(), 0.9);
        EXPECT_DOUBLE_EQ(back.CJPrice(), 9);
    }
    // With a discount column the deal price cell is overruled; without one it sets the discount.
    GridModel g;
    // The columns lie in the reverse of the setter order. The reader still sets list price 10,
    // then deal price 5, which makes the discount 0.5, and last the discount 0, which brings the
    // deal price back to 10. With the discount set before the deal price, the result would be 5.
    Lay(g, {QStringLiteral("Agio"), QStringLiteral("CJPrice"), QStringLiteral("OriginPrice")});
    g.SetTextMatrix(1, 1, QStringLiteral("0"));
    g.SetTextMatrix(1, 2, QStringLiteral("5"));
    g.SetTextMatrix(1, 3, QStringLiteral("10"));
    clsMtl a;
    UpdateGridRowToMtl(&g, 1, a);
    EXPECT_DOUBLE_EQ(a.Agio(), 0);
    EXPECT_DOUBLE_EQ(a.CJPrice(), 10); // a discount of 0 counts as none
    GridModel h;
    // A Price cell fills SalePrice and has no say in the deal price. Price() is worked out from
    // the record, 8 * 1.25 = 10, whatever the 99 in the cell says.
    Lay(h, {QStringLiteral("CJPrice"), QStringLiteral("Price"), QStringLiteral("Cess")});
    h.SetTextMatrix(1, 1, QStringLiteral("8"));
    h.SetTextMatrix(1, 2, QStringLiteral("99"));
    h.SetTextMatrix(1, 3, QStringLiteral("25"));
    clsMtl b;
    UpdateGridRowToMtl(&h, 1, b);
    EXPECT_DOUBLE_EQ(b.CJPrice(), 8);
    EXPECT_DOUBLE_EQ(b.OriginPrice(), 8); // no list price: it follows from the deal price
    EXPECT_DOUBLE_EQ(b.SalePrice, 99);
    EXPECT_DOUBLE_EQ(b.Price(), 10); // from the deal price and the tax rate, not the cell
}

TEST_F(MtlGrid, StateMarksPaintInOrderAndNeverClear) {
    // There are three steps, each painting over the one before: not stored paints columns 0 to 3
    // red, a negative quantity or return flag paints the same columns in the shadow colour, an
    // edited line paints the whole row red. The last case passes through all three. A colour of 0
    // stands for a cell that was not painted.
    const quint32 red = kMtlUnsavedColor, shadow = sysColorBtnShadow;
    const struct {
        const char* what;
        bool saved;
        double amount;
        long td;
        long edit;
        quint32 left, right; // columns 0 to 3, columns 4 on
    } cases[] = {
        {"stored", true, 1, 0, 0, 0, 0},
        {"not stored", false, 1, 0, 0, red, 0},
        {"not stored, negative", false, -5, 0, 0, shadow, 0},
        {"stored return line", true, 2, 1, 0, shadow, 0},
        {"zero quantity", true, 0, 0, 0, 0, 0},
        {"not stored, negative, edited", false, -5, 0, 1, red, red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GridModel g;
        Lay(g, {"Code", "Name", "Amount", "Unit", "Remark"});
        auto m = std::make_shared<clsMtl>();
        m->IsSaved = c.saved;
        m->SetAmount(c.amount);
        m->TDFlag = c.td;
        m->EditFlag = c.edit;
        ASSERT_TRUE(UpdateMtlToGrid(&g, m, 1, false));
        // Five keys and the line number make columns 0 to 5; the change from left to right colour
        // falls after column 3.
        for (int col = 0; col <= 5; ++col) EXPECT_EQ(g.CellBackColor(1, col), col <= 3 ? c.left : c.right) << col;
    }
    // Stored and positive afterwards: the earlier mark stays.
    GridModel g;
    Lay(g, {"Code", "Name", "Amount", "Unit"});
    auto m = std::make_shared<clsMtl>();
    m->SetAmount(-1);
    UpdateMtlToGrid(&g, m, 1, false);
    m->IsSaved = true;
    m->SetAmount(1);
    UpdateMtlToGrid(&g, m, 1, false);
    EXPECT_EQ(g.CellBackColor(1, 2), sysColorBtnShadow);
}

// The batch writer against the single one on twin grids: the same cells, records and colours row for
// row, rows already there overwritten (a stored line keeps the colour its row had), the grid grown once, a null record left out.
TEST_F(MtlGrid, BatchWritesEveryRowAsTheSingleWriterDoes) {
    const quint32 shadow = sysColorBtnShadow;
    // Stored, not stored, negative, return, edited, batch number with shelf life, none.
    auto lines = [] {
        // The index picks the state: 0 and 3 are stored, 2 is negative, 3 is a return, 4 is
        // edited, and 5 has a batch number whose expiry date comes to 2024-02-29. The price steps
        // of 2.345 bring rounding into the sums.
        std::vector<std::shared_ptr<clsMtl>> v;
        for (int i = 0; i < 7; ++i) {
            auto m = std::make_shared<clsMtl>();
            m->Code = QStringLiteral("G%1").arg(i);
            m->BarCode = QStringLiteral("B'%1").arg(i);
            m->SetCJPrice(2.345 * (i + 1));
            m->SetAmount(i == 2 ? -3 : i + 1);
            m->IsSaved = i == 0 || i == 3;
            m->TDFlag = i == 3;
            m->EditFlag = i == 4;
            if (i == 5) {
                m->PiHao = QStringLiteral("20240131A");
                m->UseDate = 1;
            }
            v.push_back(m);
        }
        // The null record has another one behind it, so the test shows that the batch skips the
        // gap and carries on. The list has nine entries in all.
        v.push_back(nullptr);
        v.push_back(std::make_shared<clsMtl>());
        return v;
    };
    QStringList wide;
    for (const KeyCase& k : KeyCases()) wide << QString::fromLatin1(k.key);
    // These keys are filled by the computed columns and are missing from the key table. "Other" is
    // a key the writer does not know, so its cells must stay the same in both grids.
    wide << QStringLiteral("UPrice1") << QStringLiteral("SumCess") << QStringLiteral("SumP") << QStringLiteral("SumLR")
         << QStringLiteral("SumCost") << QStringLiteral("Other");
    for (const QStringList& keys : {wide, QStringList{"Amount", "Code"}}) {
        SCOPED_TRACE(keys.size());
        GridModel one, batch;
        // Both grids start with the same four rows, and row 2 carries old text and an old colour.
        // The first line written there is a stored one, which paints nothing, so the colour must
        // outlast the overwriting.
        for (GridModel* g : {&one, &batch}) {
            Lay(*g, keys);
            g->SetRows(4);
            g->SetTextMatrix(2, 1, QStringLiteral("old"));
            g->SetCellBackColor(2, 0, 2, 1, shadow);
        }
        // Each writer gets records of its own. The computed columns store results such as the
        // expiry date in the record, so with shared ones the first run would prepare values for
        // the second.
        const auto a = lines();
        const auto b = lines();
        const int first = 2;
        // The single writer is given its rows beforehand, 2 + 9 = 11. The batch grid stays at four
        // and has to reach the same number by itself.
        one.SetRows(first + int(a.size()));
        for (size_t i = 0; i < a.size(); ++i) UpdateMtlToGrid(&one, a[i], first + int(i), true);
        // The null entry makes the overall result false although the other lines are written.
        EXPECT_FALSE(UpdateMtlsToGrid(&batch, b, first, true));
        ASSERT_EQ(batch.Rows(), one.Rows());
        for (int r = 0; r < one.Rows(); ++r) {
            // For rows above the first line this wraps round to a huge unsigned number; the index
            // is used just inside the check that follows.
            const size_t i = size_t(r - first);
            if (r >= first) {
                EXPECT_EQ(GetRowMtl(batch, r), b[i]) << r;
            }
            for (int c = 0; c < one.Cols(); ++c) {
                EXPECT_EQ(batch.TextMatrix(r, c), one.TextMatrix(r, c)) << r << "," << c;
                EXPECT_EQ(batch.CellBackColor(r, c), one.CellBackColor(r, c)) << r << "," << c;
            }
        }
        // The marks are there to compare: not stored, return, edited over the whole row.
        EXPECT_EQ(batch.CellBackColor(first + 1, 0), kMtlUnsavedColor);
        EXPECT_EQ(batch.CellBackColor(first + 3, 1), shadow);
        EXPECT_EQ(batch.CellBackColor(first + 4, batch.Cols() - 1), kMtlUnsavedColor);
        EXPECT_EQ(batch.CellBackColor(first, 1), shadow);
    }
    GridModel g;
    Lay(g, {"Code"});
    // Row 1 exists already, so nothing is added. The empty list starts at row 2, one past the end,
    // and counts as success without growing the grid, hence two rows afterwards. A null grid gives
    // false even for an empty list.
    EXPECT_TRUE(UpdateMtlsToGrid(&g, {std::make_shared<clsMtl>()}, 1, false));
    EXPECT_TRUE(UpdateMtlsToGrid(&g, {}, 2, false));
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_FALSE(UpdateMtlsToGrid(nullptr, {}, 1, false));
}

TEST_F(MtlGrid, ExReadsTheGoodsListColumnsAndLogsAMissingOne) {
    GridModel g;
    // There is no Unit column, while ID and Price are there although this reader does not take
    // them: the ID stays 9 and SalePrice 0.
    Lay(g, {"Code", "Name", "Amount", "XHType", "CostPrice", "Agio", "ProductArea", "UseDate", "ID", "Price"});
    const QStringList texts{"A1", "螺栓", "3", "M8", "2.5", "0.5", "上海", "6", "40", "77"};
    for (int c = 0; c < texts.size(); ++c) g.SetTextMatrix(1, c + 1, texts[c]);
    clsMtl m;
    m.ID = 9;
    m.Unit = QStringLiteral("个");
    UpdateGridRowToMtlEx(&g, 1, m);
    EXPECT_EQ(m.Code, QStringLiteral("A1"));
    EXPECT_EQ(m.Name, QStringLiteral("螺栓"));
    EXPECT_EQ(m.Amount(), 3);
    EXPECT_EQ(m.XHType, QStringLiteral("M8"));
    EXPECT_EQ(m.CostPrice, 2.5);
    EXPECT_EQ(m.Agio(), 0.5);
    EXPECT_EQ(m.OrderNo, 1);
    EXPECT_EQ(m.ID, 9);
    EXPECT_EQ(m.SalePrice, 0);
    // No Unit column: one failure logged with the row, the rest unread.
    EXPECT_EQ(m.Unit, QStringLiteral("个"));
    EXPECT_EQ(m.ProductArea, QString());
    EXPECT_EQ(m.UseDate, 0);
    const QStringList log = LogLines();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("mdlMtlUpdateGridRowToMtlEx(1) Err(381)"))) << log[0].toStdString();
}

// ---- computed columns ----

TEST_F(MtlGrid, ComputedColumnsRoundMoneyAndPrice) {
    const QStringList keys{"Amount", "Agio", "Cess", "OriginPrice", "CostPrice", "CJPrice", "Price", "SumCess", "SumP",
                           "SumJF", "SumYH", "SumHK", "SumPEx", "SumLR", "SumLRRate", "SumCost", "UPrice1"};
    GridModel g;
    Lay(g, keys);
    auto m = std::make_shared<clsMtl>();
    // The amounts can be held exactly in binary, so a half really is a half. 10.125 rounds to the
    // even 10.12, and 10.375 further down to 10.38. SumPEx and the profit are shown unrounded:
    // 10.125 + 1 = 11.125, and 10.125 - 8 = 2.125, which is 26.5625 percent of 8.
    m->SetCJPrice(10.125);
    m->SetAmount(1);
    m->CostPrice = 8;
    m->JF = 0.5;
    m->CusVal1 = 1;
    ASSERT_TRUE(UpdateMtlToGrid(&g, m, 1, true));
    EXPECT_EQ(Cell(g, 1, "SumP"), QStringLiteral("10.12"));
    EXPECT_EQ(Cell(g, 1, "SumHK"), QStringLiteral("10.12")); // shown as money, like 金额
    EXPECT_EQ(Cell(g, 1, "SumPEx"), QStringLiteral("11.125"));
    EXPECT_EQ(Cell(g, 1, "SumCost"), QStringLiteral("8"));
    EXPECT_EQ(Cell(g, 1, "SumLR"), QStringLiteral("2.125"));
    EXPECT_EQ(Cell(g, 1, "SumLRRate"), QStringLiteral("26.5625"));
    EXPECT_EQ(Cell(g, 1, "SumJF"), QStringLiteral("0.5"));
    EXPECT_EQ(Cell(g, 1, "Cess"), QStringLiteral("0"));
    m->SetCJPrice(10.375);
    // The row already holds the record, so the changed price shows up by recomputing the row; the
    // record does not have to be passed again.
    UpdateTailGridByRow(&g, 1);
    EXPECT_EQ(Cell(g, 1, "SumP"), QStringLiteral("10.38"));
    {
        // 单价 is the list price with tax, before the line's discount, to 4 decimals.
        auto listed = std::make_shared<clsMtl>();
        listed->Cess = 10;
        // 1.122327 * 1.1 = 1.2345597, shown as 1.2346. Rounding the list price before adding the
        // tax would give 1.2345, and the discount of 0.5 must not show in this column.
        listed->SetOriginPrice(1.122327);
        listed->SetAgio(0.5);
        GridModel pg;
        Lay(pg, keys);
        ASSERT_TRUE(UpdateMtlToGrid(&pg, listed, 1, true));
        EXPECT_EQ(Cell(pg, 1, "Price"), QStringLiteral("1.2346"));
        EXPECT_EQ(Cell(pg, 1, "SumP"), QStringLiteral("0")) << "no quantity";
    }
    m->Cess = 17;
    m->SetCJPrice(100);
    // Tax is 100 * 0.125 * 0.17 = 2.125 and the amount with tax 100 * 1.17 * 0.125 = 14.625. Both
    // are used again below with no decimals.
    m->SetAmount(0.125);
    UpdateTailGridByRow(&g, 1);
    EXPECT_EQ(Cell(g, 1, "SumCess"), QStringLiteral("2.12")); // 2.125, halves to even
    EXPECT_EQ(Cell(g, 1, "Cess"), QStringLiteral("17"));
    // MoneyLen is the number of decimals for money and is read anew on each update, so a change
    // takes effect without rebuilding the grid. The fixture puts the old value back.
    MoneyLen = 0;
    UpdateTailGridByRow(&g, 1);
    EXPECT_EQ(Cell(g, 1, "SumP"), QStringLiteral("15")); // 14.625
    // Without a Price column the rest is written all the same.
    GridModel np;
    Lay(np, {"Amount", "SumHK"});
    // The record is attached straight to the row, which is all the update needs. Rounding the net
    // 12.5 by itself would give 12, and 12 + 2 would miss the 15 shown as the amount.
    SetRowMtl(np, 1, m);
    UpdateTailGridByRow(&np, 1);
    // The net amount is the rounded amount less the rounded tax, so that net and tax add up: 15 - 2.
    EXPECT_EQ(Cell(np, 1, "SumHK"), QStringLiteral("13"));
    EXPECT_TRUE(LogLines().isEmpty());
    // A row without a record: logged, nothing written.
    GridModel none;
    // Error 91 is the Visual Basic number for an object that is not set. It ends in the log and
    // does not reach the caller, so a screen update carries on past such a row.
    Lay(none, {"Amount"});
    UpdateTailGridByRow(&none, 1);
    EXPECT_EQ(Cell(none, 1, "Amount"), QString());
    const QStringList log = LogLines();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("mdlMtlUpdateTailGridByRow(1) Err(91)"))) << log[0].toStdString();
}

TEST_F(MtlGrid, UnitSplitOnlyWithTheRestColumn) {
    for (const bool rest : {true, false}) {
        SCOPED_TRACE(rest);
        auto m = std::make_shared<clsMtl>();
        m->SetFZUnit(QStringLiteral("箱=12=144"));
        m->SetAmount(300);
        GridModel g;
        // The column for the rest decides whether the quantity is split at all. With it 300
        // becomes 2 * 144 + 1 * 12 + 0; without it the other two columns show the counts stored in
        // the record, here 0. A layout that wants unit counts therefore has to include UBAmount.
        Lay(g, rest ? QStringList{"UBAmount", "UAmount1", "UAmount2"} : QStringList{"UAmount1", "UAmount2"});
        UpdateMtlToGrid(&g, m, 1, true);
        EXPECT_EQ(Cell(g, 1, "UAmount2"), rest ? QStringLiteral("2") : QStringLiteral("0"));
        EXPECT_EQ(Cell(g, 1, "UAmount1"), rest ? QStringLiteral("1") : QStringLiteral("0"));
        if (rest) {
            EXPECT_EQ(Cell(g, 1, "UBAmount"), QStringLiteral("0"));
        }
        // The record keeps the outcome as a flag, so the grid layout leaves a trace in the line
        // itself.
        EXPECT_EQ(m->IsNeedCalcUnit, rest);
    }
}

TEST_F(MtlGrid, ExpiryDateFromTheBatchNumber) {
    const struct {
        const char* pihao;
        long months;
        const char* before;
        const char* after;
        const char* cell; // what the ExpDate column shows
    } cases[] = {
        {"20240115-A7", 6, "", "2024-07-15", "2024-07-15"},
        {"20230831", 6, "", "2024-02-29", "2024-02-29"},   // leap year: the month's last day
        {"20240831", 6, "", "2025-02-28", "2025-02-28"},
        {"20240131", 1, "", "2024-02-29", "2024-02-29"},
        {"20241231", 2, "", "2025-02-28", "2025-02-28"},
        {"20240115", 0, "1999-01-01", "2024-01-15", "2024-01-15"},
        {"2024-01-15", 6, "2030-01-01", "2030-01-01", "2030-01-01"}, // dashes: no date, kept
        {"20240230", 6, "2030-01-01", "2030-01-01", "2030-01-01"},   // no such day
        {"2024011", 6, "2030-01-01", "2030-01-01", "2030-01-01"},    // 7 characters: untouched
        {"", 6, "", "", ""},
        {"18991231", 0, "", "", ""},                                 // before 1901: cleared
        {"19001231", 12, "", "1901-12-31", "1901-12-31"},
        {"abcdefgh", 6, "", "", "old"},                              // no date at all: logged, column left
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pihao);
        GridModel g;
        Lay(g, {"PiHao", "ExpDate"});
        // The marker separates a column written with an empty text from one not written at all. An
        // empty batch number clears the cell, while "abcdefgh" breaks off before the write and
        // leaves "old".
        g.SetTextMatrix(1, 2, QStringLiteral("old"));
        auto m = std::make_shared<clsMtl>();
        m->PiHao = QString::fromLatin1(c.pihao);
        m->UseDate = c.months;
        m->ExpDate = QString::fromLatin1(c.before);
        UpdateMtlToGrid(&g, m, 1, true);
        EXPECT_EQ(m->ExpDate, QString::fromLatin1(c.after));
        EXPECT_EQ(Cell(g, 1, "ExpDate"), QString::fromLatin1(c.cell));
    }
    const QStringList log = LogLines();
    // Across all the cases just one entry may appear, the one for "abcdefgh". An impossible day, a
    // dashed date or a short number is ordinary input and must not fill the log.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("mdlMtlUpdateTailGridByRow(1)"))) << log[0].toStdString();
}

} // namespace
