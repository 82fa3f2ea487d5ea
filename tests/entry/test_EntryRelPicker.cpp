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

// 设备检验单: 引用 lists the inspection plans with their assets, and the plan chosen becomes a line of that
// asset and plan; the certificate and fee cells open once the state is other than 在检.
TEST_P(EntryRelPickerTest, AnInspectionTakesItsPlansAndOpensTheCertificateCellsByItsState) {
    Exec(QStringLiteral("Insert Into Equip_JYJH (ID, ObjID, Code, Name, BillCode, DateN) Values (41, 1, 'P1', '年检', 'JJ01', #2024-06-01#)"));
    Open(2, 0, 0, 6022, QStringLiteral("Equip_JYJLM"));
    ASSERT_TRUE(w);
    QStringList captions;
    int listed = -1;
    const auto before = RelOrderShown();
    RelOrderShown() = [&](dlgRelOrder& p) {
        p.LoadAndShow();
        GridModel* g = p.grdPage->grid();
        for (int c = g->FixedCols(); c < g->Cols(); ++c)
            if (!g->ColHidden(c)) captions << g->TextMatrix(0, c);
        listed = g->Rows() - g->FixedRows();
        if (listed > 0) g->SetRow(g->FixedRows());
        p.ProcInsert();
        p.close();
    };
    MsgBoxSeam::Script({QStringLiteral("OK")});
    w->tbrProp_ButtonClick(QStringLiteral("Sel"));
    RelOrderShown() = before;
    EXPECT_TRUE(captions.contains(QStringLiteral("资产编号"))) << captions.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(captions.contains(QStringLiteral("计划编号")));
    ASSERT_EQ(listed, 1);
    GridModel* g = w->grdPage->grid();
    ASSERT_EQ(g->Rows() - g->FixedRows(), 1);
    const int row = g->FixedRows();
    const auto cell = [&](const char* key) { return g->TextMatrix(row, g->ColIndex(QString::fromLatin1(key))); };
    EXPECT_EQ(cell("ObjID"), QStringLiteral("1"));
    EXPECT_EQ(cell("RelID"), QStringLiteral("41"));
    EXPECT_EQ(cell("Code"), QStringLiteral("A01"));
    EXPECT_EQ(cell("Name"), QStringLiteral("车床"));

    const auto opens = [&](const char* key) {
        g->MoveTo(row, g->ColIndex(QString::fromLatin1(key)));
        const bool open = g->EditCell();
        if (g->IsEditing()) g->CancelEdit();
        return open;
    };
    Set(QStringLiteral("JYState"), QStringLiteral("合格"));
    EXPECT_TRUE(opens("ZSCode"));
    EXPECT_TRUE(opens("JYCost"));
    Set(QStringLiteral("JYState"), QStringLiteral("在检"));
    EXPECT_FALSE(opens("ZSCode"));
    EXPECT_FALSE(opens("JYCost"));
    EXPECT_TRUE(opens("JYResult"));
}

} // namespace
