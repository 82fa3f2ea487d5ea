// The entry window's page reference for kinds without a picker of their own: the related-voucher picker
// in table mode on the window's related table, its choice handed back to the window's lines.
#include "entry/EntryFixture.h"

#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "vouchers/dlgRelOrder.h"

namespace {

class EntryRelPickerTest : public EntryTest {};
DB_ENGINES(EntryRelPickerTest);

TEST_P(EntryRelPickerTest, PageReferenceOpensThePickerOnTheRelatedTable) {
    Exec(QStringLiteral("Insert Into SC_JGD (ID, OrderType, Code, BillDate) Values (1, 4702, 'JG-1', '2024-05-10')"));
    Open(3, 1);
    ASSERT_TRUE(w);
    w->mlngPropType = 0;
    w->mstrTableRel = QStringLiteral("SC_JGD");
    w->mstrDateCode = QStringLiteral("BillDate");
    QString seen, sql;
    int listed = -1;
    const auto before = RelOrderShown();
    RelOrderShown() = [&](dlgRelOrder& p) {
        seen = QStringLiteral("%1|%2|%3|%4").arg(p.mlngOrderType).arg(p.mstrTable, p.mstrDateCode).arg(p.mlngRelGridType);
        p.LoadAndShow();
        sql = p.mstrListSql;
        GridModel* g = p.grdPage->grid();
        listed = g->Rows() - g->FixedRows();
        p.close();
    };
    w->tbrProp_ButtonClick(QStringLiteral("Sel"));
    RelOrderShown() = before;
    EXPECT_EQ(seen, QStringLiteral("-1|SC_JGD|BillDate|%1").arg(w->mlngGridTypeC + 1));
    EXPECT_EQ(sql, QStringLiteral("Select *  From SC_JGD Where 1=1 Order By ID"));
    EXPECT_EQ(listed, 1);
}

} // namespace
