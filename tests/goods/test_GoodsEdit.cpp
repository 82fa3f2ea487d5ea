// The goods window's stock and price tabs and the goods edits carried into voucher lines, bills of
// materials and stock rows, on both engines: each action all or nothing, every value bound.
#include <gtest/gtest.h>

#include "app/AcctTest.h"
#include "goods/GoodsBom.h"
#include "goods/GoodsEdit.h"
#include "goods/GoodsStockTab.h"
#include "goods/clsMtl.h"
#include "vouchers/OrderReconcile.h"

namespace {

// Drives the goods edit functions on a real database and compares the tables afterwards. Stock and
// Line lay down stock rows and voucher lines, Exec runs any other statement, and Text turns a
// query into one string that a single comparison can check. Several tests follow a successful call
// with one that must fail, usually by creating a unique index that a late step breaks, and then
// expect the tables as they were before that call. Rows and indexes made early in a test stay in
// force for its later calls, so the order of the steps matters.
class GoodsEdit : public AcctTest {
protected:
    // The assertion leaves this helper only; a test goes on after a failed statement, with the
    // failure recorded together with its SQL.
    void Exec(const QString& sql, const QVariantList& params = {}) {
        ASSERT_TRUE(db.ExecSQLParams(sql, params)) << sql.toStdString() << ": " << db.ErrText().toStdString();
    }
    // Cells are joined by | and rows by ;, so two rows of two cells read 7|W2;8|W3. A Null cell
    // shows as empty text, and no rows or no recordset give an empty string. Queries with several
    // rows need an Order By for a stable result.
    QString Text(const QString& sql, const QVariantList& params = {}) {
        RecordsetPtr rs = db.OpenRsParams(sql, params);
        QStringList out;
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->FieldCount(); ++i) cells << rs->Fields(i).toString();
            out << cells.join(u'|');
        }
        return out.join(u';');
    }
    // A stock row of warehouse ck and goods code.
    void Stock(long id, const char* ck, const char* code, double amount, double up, double down) {
        Exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount, UpAmount, DownAmount) Values (?,?,?,?,?,?)"),
             {qlonglong(id), QString::fromUtf8(ck), QString::fromUtf8(code), amount, up, down});
    }
    // A voucher (header flag flagE) of the stock or order kind with one line of goods code.
    void Line(bool stock, long id, const char* bill, long flagE, const char* code, double amount = 1) {
        const QString head = stock ? QStringLiteral("JXC_IOCK") : QStringLiteral("JXC_Order");
        // The header is added once per voucher code. A second line on the same voucher joins the
        // existing header, and its flagE is then not used.
        if (Text(QStringLiteral("Select Code From %1 Where Code=?").arg(head), {QString::fromUtf8(bill)}).isEmpty())
            Exec(QStringLiteral("Insert Into %1 (ID, Code, FlagE) Values (?,?,?)").arg(head),
                 {qlonglong(id), QString::fromUtf8(bill), qlonglong(flagE)});
        // Stock lines go to warehouse W1 with the given amount; order lines store no amount, so
        // the parameter has no effect there. Both start with the name 旧名 and the unit 个, which
        // later comparisons use to tell changed lines from untouched ones.
        if (stock)
            Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CLName, Unit, CKName, IOType, Amount) "
                                "Values (?,?,?,'旧名','个','W1',1,?)"),
                 {qlonglong(id), QString::fromUtf8(bill), QString::fromUtf8(code), amount});
        else
            Exec(QStringLiteral("Insert Into JXC_OrderCJB (ID, BillCode, CLCode, CLName, Unit) Values (?,?,?,'旧名','个')"),
                 {qlonglong(id), QString::fromUtf8(bill), QString::fromUtf8(code)});
    }
};

// Showing a goods writes nothing; a date set on a warehouse without its row adds that row once.
TEST_P(GoodsEdit, StockTabReadsOnlyAndADateAddsTheMissingRow) {
    // ID 7 is chosen so that a row added later is recognised by the next number, 8.
    Stock(7, "W2", "A", 5, 9, 1);
    std::vector<StockTabRow> rows;
    QString err;
    ASSERT_TRUE(LoadStockRows(db, QStringLiteral("A"), {QStringLiteral("W1"), QStringLiteral("W2"), QStringLiteral("W3")},
                              rows, &err))
        << err.toStdString();
    // One entry per warehouse asked for, in the order of the request. W1 and W3 have no stored row
    // and come back with ID 0 and zero amounts.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].CKName, QStringLiteral("W1"));
    EXPECT_EQ(rows[0].ID, 0);
    EXPECT_EQ(rows[0].Amount, 0);
    EXPECT_EQ(rows[1].ID, 7);
    EXPECT_EQ(rows[1].UpAmount, 9);
    EXPECT_EQ(rows[1].DownAmount, 1);
    // Still the single row from the start: loading W1 and W3 did not create them.
    EXPECT_EQ(Text(QStringLiteral("Select ID, CKName From JXC_CKCJB Order By ID")), QStringLiteral("7|W2"));

    const QDate day(2024, 5, 2);
    // W3 comes twice: the first call adds its row as 8, the second must find that row again. W2
    // already has row 7 and gets the date there. The column name is accepted in lower case.
    for (const char* ck : {"W3", "W3", "W2"})
        ASSERT_TRUE(SaveStockDate(db, QString::fromLatin1(ck), QStringLiteral("A"), QStringLiteral("enddate"), day, &err))
            << err.toStdString();
    EXPECT_EQ(Text(QStringLiteral("Select ID, CKName From JXC_CKCJB Order By ID")), QStringLiteral("7|W2;8|W3"));
    ASSERT_TRUE(LoadStockRows(db, QStringLiteral("A"), {QStringLiteral("W2"), QStringLiteral("W3")}, rows, &err));
    // The third date of a loaded row is the one stored under enddate.
    EXPECT_EQ(rows[0].Dates[2], day);
    EXPECT_EQ(rows[1].Dates[2], day);
    // Amount is a column of the table but not a date this function may set. The next call names a
    // proper date column but no goods. Both must fail before a row for W1 is added, so the count
    // stays at 2.
    EXPECT_FALSE(SaveStockDate(db, QStringLiteral("W1"), QStringLiteral("A"), QStringLiteral("Amount"), day, &err));
    EXPECT_FALSE(SaveStockDate(db, QStringLiteral("W1"), QString(), QStringLiteral("EndDate"), day, &err));
    EXPECT_EQ(Text(QStringLiteral("Select Count(*) From JXC_CKCJB")), QStringLiteral("2"));
}

// The catalogue's 增加 shows the stock tab of its new row before the row has a code: no row for no goods.
TEST_P(GoodsEdit, StockTabOfAGoodsWithoutCodeAddsNoRow) {
    std::vector<StockTabRow> rows;
    QString err;
    // Blanks count as no code, just like an empty text. The list is still filled for display, with
    // ID 0 in its rows, while the table stays empty.
    for (const QString& code : {QString(), QStringLiteral("  ")}) {
        ASSERT_TRUE(LoadStockRows(db, code, {QStringLiteral("W1"), QStringLiteral("W2")}, rows, &err)) << err.toStdString();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1].CKName, QStringLiteral("W2"));
        EXPECT_EQ(rows[1].ID, 0);
    }
    EXPECT_EQ(Text(QStringLiteral("Select Count(*) From JXC_CKCJB")), QStringLiteral("0"));
}

TEST_P(GoodsEdit, LimitSetForAllSelectedGoodsOrNone) {
    Stock(1, "W", "A", 0, 0, 0);
    QString err;
    // A quote is part of a code, never SQL.
    ASSERT_TRUE(SetStockLimit(db, QStringLiteral("W"), QStringLiteral("DownAmount"), 3,
                              {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C'x")}, &err))
        << err.toStdString();
    // A keeps row 1 and has its limit changed in place; B and C'x had no row in W and get the next
    // IDs, 2 and 3.
    EXPECT_EQ(Text(QStringLiteral("Select ID, CLCode, DownAmount From JXC_CKCJB Order By ID")),
              QStringLiteral("1|A|3;2|B|3;3|C'x|3"));
    // Amount is stock and not a limit, so it cannot be set this way even for a goods that has a
    // row.
    EXPECT_FALSE(SetStockLimit(db, QStringLiteral("W"), QStringLiteral("Amount"), 3, {QStringLiteral("A")}, &err));

    // A failure at the third goods (its row cannot be added) leaves the first two as they were.
    Exec(QStringLiteral("Create Unique Index ux_test_ckcjb On JXC_CKCJB (CLCode)"));
    // The index allows one row per goods code whatever the warehouse. D and E are new and can be
    // added for V, but A already has its row in W, so the third insert breaks and the first two
    // have to be undone.
    EXPECT_FALSE(SetStockLimit(db, QStringLiteral("V"), QStringLiteral("UpAmount"), 8,
                               {QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("A")}, &err));
    EXPECT_FALSE(err.isEmpty());
    // Counts both possible leftovers: a row added for V and a changed upper limit.
    EXPECT_EQ(Text(QStringLiteral("Select Count(*) From JXC_CKCJB Where CKName='V' Or UpAmount<>0")), QStringLiteral("0"));
}

TEST_P(GoodsEdit, StockRebuiltForEveryWarehouseOrNone) {
    // The 5 received on this open voucher line is the figure the rebuild has to arrive at.
    Line(true, 1, "IN1", 0, "A", 5);
    // Two rows for the same goods and warehouse. The lower limit 2 is on the first one, so the
    // result shows which of them survived.
    Stock(1, "W1", "A", 0, 0, 2);
    Stock(2, "W1", "A", 0, 0, 0);
    clsMtl m;
    m.Code = QStringLiteral("A");
    QString err;
    // Duplicates merge into the first row, which keeps its limits; a missing warehouse gets its row.
    ASSERT_TRUE(RecalcGoodsStock(m, {QStringLiteral("W1"), QStringLiteral("W2")}, &err)) << err.toStdString();
    // W1 holds 5 from the voucher line with its limit 2; W2 has no lines and gets a row with
    // zeros.
    EXPECT_EQ(Text(QStringLiteral("Select CKName, Amount, DownAmount From JXC_CKCJB Order By CKName")), QStringLiteral("W1|5|2;W2|0|0"));

    // The second warehouse's row cannot be added: the first keeps what it held.
    Exec(QStringLiteral("Delete From JXC_CKCJB Where CKName='W2'"));
    // Sets the stock to a wrong value on purpose: were the first warehouse's rebuild kept, W1
    // would show 5 again and not 0.
    Exec(QStringLiteral("Update JXC_CKCJB Set Amount=0"));
    // The row for W2 would repeat the code and GG of the W1 row, so adding it fails after W1 has
    // been worked on.
    Exec(QStringLiteral("Create Unique Index ux_test_ckcjb On JXC_CKCJB (CLCode, GG)"));
    EXPECT_FALSE(RecalcGoodsStock(m, {QStringLiteral("W1"), QStringLiteral("W2")}, &err));
    EXPECT_EQ(Text(QStringLiteral("Select CKName, Amount From JXC_CKCJB Order By CKName")), QStringLiteral("W1|0"));
}

TEST_P(GoodsEdit, PriceCellTakesLeadingNumberInNumericColumnsAndTextAsData) {
    Exec(QStringLiteral("Insert Into Pub_CJPrice (ID, Code, OrderNo, Remark, SalePrice) Values (4, 'A', 0, '', 0)"));
    // One edit of a price cell: column, field type, typed text and the text expected back. Types 5
    // and 3 go with the numeric columns, 10 with the text column.
    struct Case {
        const char* column;
        int type;
        const char* text;
        const char* stored;
    } cases[] = {{"SalePrice", 5, "12.5元", "12.5"}, {"OrderNo", 3, "2.5x", "2"}, {"OrderNo", 3, "abc", "0"},
                 {"Remark", 10, "O'Brien'); Delete From Pub_CJPrice; --", "O'Brien'); Delete From Pub_CJPrice; --"}};
    // The cases write to the same row 4 one after another. A numeric column keeps the leading
    // number, so 12.5元 gives 12.5, and text without one gives 0. OrderNo holds whole numbers, so
    // 2.5x ends as 2. The remark has to come back character by character, quote and semicolons
    // included.
    for (const Case& c : cases) {
        QString err;
        ASSERT_TRUE(SavePriceCell(db, 4, QString::fromLatin1(c.column), c.type, QString::fromUtf8(c.text), &err))
            << c.column << " " << err.toStdString();
        EXPECT_EQ(Text(QStringLiteral("Select %1 From Pub_CJPrice Where ID=4").arg(QLatin1String(c.column))),
                  QString::fromUtf8(c.stored))
            << c.column << " " << c.text;
    }
    // A column name cannot be passed as a bound value, so a text that is not a plain column name
    // has to be refused.
    EXPECT_FALSE(SavePriceCell(db, 4, QStringLiteral("Remark=1 --"), 10, QStringLiteral("x")));
}

TEST_P(GoodsEdit, RenamedGoodsReachesOpenLinesComponentsAndStockRows) {
    Line(true, 1, "IN1", 0, "A", 5);
    Line(true, 2, "IN2", 1, "A", 2); // closed voucher
    Line(false, 3, "OR1", 0, "A");
    Line(false, 4, "OR2", 1, "A");
    Line(true, 5, "IN1", 0, "Z");
    // A stands once as a component of P and once as the parent of X, to tell the two roles apart.
    Exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Amount) Values (1, 'P', 'A', 2), (2, 'A', 'X', 1)"));
    Stock(1, "W1", "A", 0, 10, 2);
    // Asked before the rename: A has voucher lines, B has none yet.
    ASSERT_TRUE(GoodsHasMovements(db, QStringLiteral("A")));
    EXPECT_FALSE(GoodsHasMovements(db, QStringLiteral("B")));

    clsMtl m;
    m.Code = QStringLiteral("B");
    // The quote in the name breaks any statement that would paste the value into its text.
    m.Name = QStringLiteral("新'名");
    m.XHType = QStringLiteral("M1");
    m.Unit = QStringLiteral("箱");
    m.PinPai = QStringLiteral("牌");
    QString err;
    ASSERT_TRUE(CarryGoodsEdit(db, QStringLiteral("A"), m, true, &err)) << err.toStdString();
    EXPECT_EQ(Text(QStringLiteral("Select ID, CLCode, CLName, XHType, PinPai From JXC_IOCKCJB Order By ID")),
              QStringLiteral("1|B|新'名|M1|牌;2|A|新'名|M1|牌;5|Z|旧名||"));
    EXPECT_EQ(Text(QStringLiteral("Select ID, CLCode, CLName From JXC_OrderCJB Order By ID")),
              QStringLiteral("3|B|新'名;4|A|新'名"));
    // Component lines follow; the bill of the goods itself (ParentCode) is left.
    EXPECT_EQ(Text(QStringLiteral("Select ID, ParentCode, Code, Name, Unit From SC_BOM Order By ID")),
              QStringLiteral("1|P|B|新'名|箱;2|A|X||"));
    // The limits move with the code; the stock is what the open lines of the new code sum to.
    EXPECT_EQ(Text(QStringLiteral("Select ID, CKName, CLCode, Amount, UpAmount, DownAmount From JXC_CKCJB")),
              QStringLiteral("1|W1|B|5|10|2"));
}

TEST_P(GoodsEdit, RefusedCarriedEditChangesNothing) {
    Line(true, 1, "IN1", 0, "A");
    Exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Amount) Values (1, 'P', 'A', 2)"));
    Stock(1, "W1", "A", 0, 10, 2);
    // B already has a row in W1, so A's row cannot take over the code while the index below
    // exists.
    Stock(2, "W1", "B", 0, 0, 0);
    // Moving the stock row onto B's row of the same warehouse breaks this index: the last step fails.
    Exec(QStringLiteral("Create Unique Index ux_test_ckcjb On JXC_CKCJB (CKName, CLCode)"));
    clsMtl m;
    m.Code = QStringLiteral("B");
    m.Name = QStringLiteral("新");
    QString err;
    EXPECT_FALSE(CarryGoodsEdit(db, QStringLiteral("A"), m, true, &err));
    EXPECT_FALSE(err.isEmpty());
    // Voucher line, component line and stock rows are compared one by one, because the steps
    // before the failing one had already reached some of them.
    EXPECT_EQ(Text(QStringLiteral("Select CLCode, CLName From JXC_IOCKCJB")), QStringLiteral("A|旧名"));
    EXPECT_EQ(Text(QStringLiteral("Select Code From SC_BOM")), QStringLiteral("A"));
    EXPECT_EQ(Text(QStringLiteral("Select CLCode From JXC_CKCJB Order By ID")), QStringLiteral("A;B"));
}

TEST_P(GoodsEdit, UnitsAndNamesCarriedToEveryLineOfTheSelectedGoods) {
    // The voucher is flagged 1, yet its lines are expected to change: here the flag does not hold
    // an edit back.
    Line(true, 1, "IN1", 1, "A");
    Line(false, 2, "OR1", 0, "A");
    Line(true, 3, "IN1", 1, "C");
    clsMtl a, none, c;
    a.Code = QStringLiteral("A");
    a.Unit = QStringLiteral("箱");
    a.Name = QStringLiteral("甲");
    c.Code = QStringLiteral("C");
    c.Unit = QStringLiteral("包");
    // A record with a unit but no code. It must match no line and must not make the call fail.
    none.Unit = QStringLiteral("x");
    QString err;
    // Carries the unit alone, to stock and order lines of A. The name stays 旧名, and C's line keeps
    // 个 because C is not among the goods passed.
    ASSERT_TRUE(CarryGoodsToLines(db, QStringLiteral("Unit"), {&a, &none}, &err)) << err.toStdString();
    EXPECT_EQ(Text(QStringLiteral("Select ID, Unit, CLName From JXC_IOCKCJB Order By ID")), QStringLiteral("1|箱|旧名;3|个|旧名"));
    EXPECT_EQ(Text(QStringLiteral("Select Unit From JXC_OrderCJB")), QStringLiteral("箱"));
    // No field is named, so the names are carried and not the units: C's line keeps 个 although the
    // record says 包. C has no name, and its line ends with an empty one.
    ASSERT_TRUE(CarryGoodsToLines(db, QString(), {&a, &c}, &err)) << err.toStdString();
    EXPECT_EQ(Text(QStringLiteral("Select ID, Unit, CLName From JXC_IOCKCJB Order By ID")), QStringLiteral("1|箱|甲;3|个|"));
}

TEST_P(GoodsEdit, BillSavedWholeOrNotAtAll) {
    Exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Amount, OrderNo) Values (5, 'P', 'X', 3, 1)"));
    Exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Amount, OrderNo) Values (6, 'Q', 'X', 1, 1)"));
    clsMtl a, b;
    a.Code = QStringLiteral("A");
    a.Name = QStringLiteral("甲'");
    a.SetAmount(2);
    b.Code = QStringLiteral("B");
    b.SetAmount(1);
    QString err;
    ASSERT_TRUE(SaveBomLines(db, QStringLiteral("P"), {{1, &a}, {2, &b}}, &err)) << err.toStdString();
    // Row 5 is gone, and the new lines continue after the highest ID left, 6. The number paired
    // with a record becomes its OrderNo.
    EXPECT_EQ(Text(QStringLiteral("Select ID, ParentCode, Code, Name, Amount, OrderNo From SC_BOM Order By ID")),
              QStringLiteral("6|Q|X||1|1;7|P|A|甲'|2|1;8|P|B||1|2"));
    // The new row's ID is written back into the record that was passed in.
    EXPECT_EQ(a.ID, 7);

    // The second line refused: the stored bill stays as it was.
    Exec(QStringLiteral("Create Unique Index ux_test_bom On SC_BOM (ParentCode, Code)"));
    clsMtl c;
    c.Code = QStringLiteral("C");
    EXPECT_FALSE(SaveBomLines(db, QStringLiteral("P"), {{1, &c}, {2, &c}}, &err));
    EXPECT_EQ(Text(QStringLiteral("Select ID, Code From SC_BOM Where ParentCode='P' Order By ID")), QStringLiteral("7|A;8|B"));
}

TEST_P(GoodsEdit, GoodsRowWrittenByIdAndDeletedOnlyByIt) {
    // A stored row with ID 0, the value a record without a row of its own carries; it shows
    // whether a delete really passes over 0.
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name) Values (0, 'Z', '零')"));
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name) Values (3, 'A', '甲')"));
    Exec(QStringLiteral("Insert Into Pub_CJImg (ID, ObjID, FileName) Values (1, 3, 'a.png')"));
    clsMtl m;
    m.ID = 3;
    m.Code = QStringLiteral("A");
    m.Name = QStringLiteral("甲");
    m.CheckFlag = 1;
    m.AuthMan = QStringLiteral("Admin");
    QString err;
    ASSERT_TRUE(WriteGoodsRow(db, m, &err)) << err.toStdString();
    EXPECT_EQ(Text(QStringLiteral("Select CheckFlag, AuthMan From Pub_CJB Where ID=3")), QStringLiteral("1|Admin"));
    // No row has ID 9. The write must report failure and not pass as an update of zero rows.
    m.ID = 9;
    EXPECT_FALSE(WriteGoodsRow(db, m, &err));

    // The 0 in the list is skipped without an error and row 0 stays. Goods 3 takes along the image
    // that points to it through ObjID.
    ASSERT_TRUE(DeleteGoods(db, {3, 0}, &err)) << err.toStdString();
    EXPECT_EQ(Text(QStringLiteral("Select ID From Pub_CJB")), QStringLiteral("0"));
    EXPECT_EQ(Text(QStringLiteral("Select Count(*) From Pub_CJImg")), QStringLiteral("0"));
}

// The last goods of a code takes its stock rows along; a goods whose stock vouchers moved stays, and says
// why, with the others of the same delete.
TEST_P(GoodsEdit, DeletedGoodsTakeTheirStockRowsUnlessVouchersMovedThem) {
    // Two goods share the code B. A's stock row has a limit but no stock and no voucher, while C's
    // stock of 2 is backed by a line of voucher RK1.
    for (const char* sql : {"Insert Into Pub_CJB (ID, Code, Name) Values (3, 'A', '甲')",
                            "Insert Into Pub_CJB (ID, Code, Name) Values (4, 'B', '乙')",
                            "Insert Into Pub_CJB (ID, Code, Name) Values (5, 'B', '乙二')",
                            "Insert Into Pub_CJB (ID, Code, Name) Values (6, 'C', '丙')",
                            "Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount, UpAmount) Values (1, 'W1', 'A', 0, 50)",
                            "Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount) Values (2, 'W1', 'B', 0)",
                            "Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount) Values (3, 'W1', 'C', 2)",
                            "Insert Into JXC_IOCK (ID, OrderType, Code, TotalPrice) Values (1, 31, 'RK1', 0)",
                            "Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Amount, IOType, CKName) Values (1, 'RK1', 'C', 2, 1, 'W1')"})
        Exec(QString::fromUtf8(sql));
    QString err, refused;
    // A is the last goods of its code, so stock row 1 goes with it in spite of its limit of 50.
    ASSERT_TRUE(DeleteGoods(db, {3, 4}, &err, &refused)) << err.toStdString();
    // B's row stays with the other goods of its code.
    EXPECT_EQ(Text(QStringLiteral("Select ID, CLCode From JXC_CKCJB Order By ID")), QStringLiteral("2|B;3|C"));
    // Goods 5 could go by itself, but C is refused for its voucher line, and the whole delete is
    // called off: both rows are still there afterwards.
    EXPECT_FALSE(DeleteGoods(db, {5, 6}, &err, &refused));
    EXPECT_EQ(refused, QStringLiteral("商品[C  丙]已有出入库单据，不能删除！请先删除或作废这些单据。"));
    EXPECT_EQ(Text(QStringLiteral("Select ID From Pub_CJB Order By ID")), QStringLiteral("5;6"));
    QStringList lines;
    // The stock left after the deletes has to agree with the vouchers, C's 2 against the 2 on RK1,
    // so no difference is listed.
    ASSERT_TRUE(ReconcileVoucherFigures(lines));
    EXPECT_EQ(lines, QStringList());
}

DB_ENGINES(GoodsEdit);

} // namespace
