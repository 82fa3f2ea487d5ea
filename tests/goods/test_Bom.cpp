// Bills of materials: circular references found through the stored bills, goods lines expanded into
// their components and the components of a header goods, on both engines.
#include <gtest/gtest.h>

#include "app/AcctTest.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "goods/mdlMtl_Bom.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "util/vb.h"

namespace {

// Runs the bill of materials functions against bills stored in SC_BOM. SetUp fills the catalogue,
// Bill adds one component line, and a test then hands a grid made by Check or Lines to IsValidBOM,
// ExpandBomInGrid or GetBomMtlList. The stored bills have to be in place before that call, because
// the grid carries codes and amounts but no sub-bills. Results are read back as the last message
// box text or, through Rows, as the goods records behind the grid rows.
class Bom : public AcctTest {
protected:
    void SetUp() override {
        AcctTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be tested here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        MsgBoxSeam::SetNonInteractive(true);
        long id = 1;
        for (const char* code : {"P", "A", "B", "X", "AB"}) {
            // The cost price equals the ID: P 1, A 2, B 3, X 4, AB 5. The expansion test counts on
            // A's 2.
            ASSERT_TRUE(db.ExecSQLParams(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice) Values (?, ?, ?, '个', ?)"),
                                         {qlonglong(id), QString::fromLatin1(code), QString::fromLatin1(code) + QStringLiteral("名"),
                                          double(id)}))
                << db.ErrText().toStdString();
            ++id;
        }
    }
    void Bill(const char* parent, const char* code, double amount, int order, const char* remark = "") {
        // Keeps counting across the tests of one process, so no two bill lines share an ID. The
        // codes go in unchecked, which lets a test store cycles and components without a catalogue
        // row.
        static long id = 0;
        ASSERT_TRUE(db.ExecSQLParams(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Amount, Remark, OrderNo) Values (?, ?, ?, ?, ?, ?)"),
                                     {qlonglong(++id), QString::fromLatin1(parent), QString::fromLatin1(code), amount,
                                      QString::fromUtf8(remark), order}))
            << db.ErrText().toStdString();
    }
    // The goods window's bill grid: one component code a row.
    bool Check(const char* parent, const QStringList& codes, QString* shown) {
        GridModel g;
        g.SetCols(2);
        g.SetRows(1);
        g.SetFixedRows(1);
        g.SetColKey(1, QStringLiteral("Code"));
        // The leading tab leaves column 0 empty and puts the code into column 1, the one keyed
        // Code.
        for (const QString& c : codes) g.AddItem(QStringLiteral("\t") + c);
        // Emptied first, so shown holds a message of this call or nothing.
        MsgBoxSeam::ClearLog();
        const bool ok = IsValidBOM(&g, QString::fromLatin1(parent));
        *shown = MsgBoxSeam::Log().isEmpty() ? QString() : MsgBoxSeam::Log().last().text;
        return ok;
    }
    static std::unique_ptr<GridModel> Lines(const QList<std::pair<const char*, double>>& lines) {
        auto g = std::make_unique<GridModel>();
        g->SetCols(3);
        g->SetRows(1);
        g->SetFixedRows(1);
        g->SetColKey(1, QStringLiteral("CLCode"));
        g->SetColKey(2, QStringLiteral("Amount"));
        for (const auto& [code, amount] : lines) {
            auto m = std::make_shared<clsMtl>();
            m->Code = QString::fromLatin1(code);
            m->SetAmount(amount);
            // Marks a line that was there before; lines made from a bill come back with negative
            // IDs.
            m->ID = 50;
            g->SetRows(g->Rows() + 1);
            UpdateMtlToGrid(g.get(), m, g->Rows() - 1, false);
        }
        return g;
    }
    static QStringList Rows(const GridModel& g) {
        QStringList out;
        for (int r = g.FixedRows(); r < g.Rows(); ++r) {
            const auto m = GetRowMtl(g, r);
            out << QStringLiteral("%1 %2 %3").arg(m->ID).arg(m->Code, CStr(QVariant(m->Amount())));
        }
        return out;
    }
};

TEST_P(Bom, CircularReferencesDirectThroughStoredBillsAndNotByCodePrefix) {
    QString shown;
    Bill("C", "P", 1, 1);
    EXPECT_FALSE(Check("P", {"C"}, &shown));
    EXPECT_EQ(shown, QStringLiteral("该物料清单存在循环引用问题！\rP->C->P"));
    Bill("A", "X", 1, 1);
    Bill("X", "P", 1, 1);
    // B has no bill and raises nothing, so the check must go on to the second row, A, whose bill
    // leads over X back to P.
    EXPECT_FALSE(Check("P", {"B", "A"}, &shown));
    EXPECT_EQ(shown, QStringLiteral("该物料清单存在循环引用问题！\rP->A->X->P"));
    // AB is not B; a bill without stored sub-bills passes without a word.
    Bill("AB", "Z", 1, 1);
    EXPECT_TRUE(Check("B", {"AB"}, &shown));
    EXPECT_TRUE(shown.isEmpty());
    // An existing cycle below the edited bill ends the walk and is reported once per way in.
    Bill("Y", "Q", 1, 1);
    Bill("Q", "Y", 1, 1);
    // N is not part of the cycle: the path ends at the second Y, a code already met, and not at
    // the edited parent.
    EXPECT_FALSE(Check("N", {"Y"}, &shown));
    EXPECT_EQ(shown, QStringLiteral("该物料清单存在循环引用问题！\rN->Y->Q->Y"));
    // A grid without a Code column has nothing to examine.
    GridModel none;
    none.SetCols(2);
    none.SetRows(2);
    none.SetFixedRows(1);
    EXPECT_TRUE(IsValidBOM(&none, QStringLiteral("P")));
}

TEST_P(Bom, ExpansionReplacesParentsByComponentsAndLeavesOtherRows) {
    Bill("P", "A", 3, 1, "左");
    Bill("P", "B", 1, 2);
    Bill("P", "GONE", 1, 3); // no catalogue row: left out
    auto g = Lines({{"B", 4}, {"P", 2}});
    g->SetSelectionMode(3);
    g->SetIsSelected(1, true); // a selected row without a bill stays
    ExpandBomInGrid(g.get());
    // P's amount 2 multiplies its bill: A 3 x 2 = 6 and B 1 x 2 = 2. The new B line is not merged
    // with the B line already there.
    EXPECT_EQ(Rows(*g), (QStringList{"50 B 4", "-1 A 6", "-2 B 2"}));
    const auto a = GetRowMtl(*g, 2);
    // The remark of the bill line arrives in the BarCode of the component.
    EXPECT_EQ(a->BarCode, QStringLiteral("左"));
    EXPECT_EQ(a->OriginPrice(), 2); // A's cost price
    EXPECT_EQ(a->Name, QStringLiteral("A名"));
    for (int r = g->FixedRows(); r < g->Rows(); ++r) EXPECT_FALSE(g->RowHidden(r));

    auto plain = Lines({{"A", 1}, {"B", 2}});
    ExpandBomInGrid(plain.get());
    EXPECT_EQ(Rows(*plain), (QStringList{"50 A 1", "50 B 2"}));
}

TEST_P(Bom, HeaderGoodsComponentsReplaceTheLinesOnlyWhenItHasABill) {
    Bill("P", "A", 2, 1);
    auto g = Lines({{"B", 9}});
    clsMtl header;
    header.Code = QStringLiteral("P");
    header.SetAmount(5);
    GetBomMtlList(g.get(), header);
    // The old B line is gone and the header's amount counts: 5 x 2 = 10.
    EXPECT_EQ(Rows(*g), QStringList{"-1 A 10"});
    header.Code = QStringLiteral("B");
    // B has no bill, so the grid keeps what the call for P left in it.
    GetBomMtlList(g.get(), header);
    EXPECT_EQ(Rows(*g), QStringList{"-1 A 10"});
}

DB_ENGINES(Bom);

} // namespace
