// Lines from earlier vouchers: the related-voucher picker's statements without a window (which vouchers a
// type references, the query bar, the date range), the picker offscreen on both engines with its
// hand-backs, the voucher window turning a choice into lines, and the reference toolbar's partner checks.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>

#include "accounts/AccountUpgrade.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "io/mdlIO.h"
#include "services/mdlJxc.h"
#include "support/ProbeFixture.h"
#include "vouchers/OrderWindowFixture.h"
#include "vouchers/RelOrderSql.h"
#include "vouchers/dlgRelOrder.h"

namespace {

// ---- the statements without a window ----

TEST(RelOrderSql, WhichVouchersEachTypeReferences) {
    // One row per pair: type is the voucher being written, rel the related type asked for, with 0
    // standing for the type's default source. The last field is the related type the call reports
    // back, which need not be the listed one: 31/4 lists OrderType 4 but reports 1.
    struct Case {
        long type, rel;
        const char* source;
        const char* condition; // "" none
        long after;
    };
    // Conditions are compared as literal text, spacing included. The vendor passed is V'1, so a
    // doubled quote in a row shows that the partner is escaped; a row without Vender, Customer or
    // SCCJ lists vouchers of any partner.
    const Case cases[] = {
        {1, 2, "JXC_Order", "(OrderType = 2)", 2},
        {1, 4, "JXC_Order", "(OrderType = 4)", 4},
        {1, 9, "JXC_Order", "AuthStatus ='办理审结' And (OrderType = 9)", 9},
        {1, 0, "JXC_Order", "Vender ='V''1'    And (OrderType = 5)", 5},
        {2, 0, "JXC_Order", "Customer ='C1'    And (OrderType = 3)", 3},
        {48, 7, "JXC_Order", "Customer ='C1'    And (OrderType = 3)", 3},
        {4, 0, "JXC_Order", "(OrderType = 7)", 7},
        {5, 1, "JXC_Order", "(OrderType = 4)", 4},
        {5, 0, "JXC_Order", "(OrderType = 7)", 7},
        {31, 4, "JXC_Order", "(OrderType = 4)", 1},
        {31, 0, "JXC_Order", "Vender ='V''1'    And (OrderType = 1)", 1},
        {33, 0, "JXC_IOCK", "Vender ='V''1'    And (OrderType = 31 Or OrderType = 36)", 31},
        {41, 0, "JXC_Order", "Customer ='C1'    And (OrderType = 2)", 2},
        {42, 0, "JXC_IOCK", "Customer ='C1'    And (OrderType = 41 Or OrderType = 44)", 41},
        {45, 0, "JXC_IOCK", "Customer ='C1'    And (OrderType = 43)", 43},
        {51, 11, "JXC_Order", "(OrderType = 11)", 11},
        {51, 0, "JXC_Order", "(OrderType = 7)", 7},
        {71, 101, "JXC_SQD", "(OrderType = 101)", 101},
        {71, 0, "JXC_IOCK", "Vender ='V''1'    And (OrderType = 31)", 31},
        {81, 0, "JXC_IOCK", "Customer ='C1'    And (OrderType = 41 Or OrderType = 45)", 41},
        {101, 0, "JXC_IOCK", "(OrderType = 31)", 31},
        {4702, 4701, "SC_JHD", "", 4701},
        {4702, 0, "JXC_OrderCJB", "", 0},
        {4703, 0, "SC_YSD", "SCCJ ='C1' ", 0},
        {4704, 0, "SC_JGD", "SCCJ ='C1' ", 0},
    };
    for (const Case& c : cases) {
        // Vendor and customer are both passed for each row, so the expected condition also shows
        // which of the two a type filters by. The production types 4703 and 4704 take their
        // workshop (SCCJ) from the customer argument.
        const RelOrderSource s = RelOrderListSource(c.type, c.rel, "V'1", "C1");
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.rel));
        EXPECT_TRUE(s.known);
        EXPECT_EQ(s.source, QString::fromLatin1(c.source));
        EXPECT_EQ(s.condition, QString::fromUtf8(c.condition));
        EXPECT_EQ(s.relTypeAfter, c.after);
    }
    // Type 9 has no source here although OrderHasRelOrders(9) holds below, so the picker has to
    // cope with known being false; it then shows a message instead of running a statement.
    for (long type : {9L, 6L, 36L, 62L, 2101L}) EXPECT_FALSE(RelOrderListSource(type, 0, "V", "C").known) << type;
    // With -1/-1 the caller names the table itself. The name goes into the statement unquoted, so
    // one with a semicolon and spaces must come back as not known.
    EXPECT_TRUE(RelOrderListSource(-1, -1, "", "", "Hotel_YDGL").known);
    EXPECT_FALSE(RelOrderListSource(-1, -1, "", "", "Pub_CJB; Drop Table X").known);
    // The voucher window offers the picker to these types only.
    for (long type : {1L, 2L, 4L, 5L, 7L, 9L, 31L, 33L, 41L, 42L, 45L, 48L, 51L, 71L, 81L, 101L, 4702L, 4703L, 4704L})
        EXPECT_TRUE(OrderHasRelOrders(type)) << type;
    for (long type : {6L, 36L, 56L, 62L, 2101L}) EXPECT_FALSE(OrderHasRelOrders(type)) << type;
}

TEST(RelOrderSql, ListStatementAddsAuditVoidedAndMakerConditions) {
    RelOrderListOptions o;
    o.extra = QStringLiteral(" BillDate>= #2024-05-01 00:00:00#");
    o.auditedOnly = true;
    o.dbVer = 11;
    o.maker = QStringLiteral("O'Neil");
    const QString s = RelOrderListSql(RelOrderListSource(31, 0, "V", ""), 31, o);
    // The extra condition starts with a blank of its own, which gives the two blanks after its
    // And. CheckFlag>0 is the audit condition, FlagE>-1 drops voided vouchers, and the quote in
    // the maker's name is doubled.
    EXPECT_EQ(s, QStringLiteral("Select *  From JXC_Order Where FlagF=0 And Vender ='V'    And (OrderType = 1) And  "
                                "BillDate>= #2024-05-01 00:00:00# And CheckFlag>0  And FlagE>-1  And BillMan='O''Neil' "
                                "Order By ID"));
    // Returns see every open voucher; the others only those with an open amount.
    EXPECT_FALSE(RelOrderListSql(RelOrderListSource(42, 0, "", "C"), 42, {}).contains("(TotalPrice-YSFMoney-YTMoney-YUSFK)>0"));
    // The open amount is the total less what was paid, returned and prepaid. A voucher of 1000
    // with 300, 50 and 100 in those columns leaves 550 and stays in the list; one that comes to 0
    // drops out.
    EXPECT_TRUE(RelOrderListSql(RelOrderListSource(81, 0, "", "C"), 81, {}).contains("(TotalPrice-YSFMoney-YTMoney-YUSFK)>0"));
    // The sales-order lines' join names the order's columns; production sources take no maker.
    RelOrderListOptions m;
    m.maker = QStringLiteral("Admin");
    m.auditedOnly = true;
    // This source is the order's line table joined with its head as M. Both tables have ID and
    // Code, so head columns need the M prefix; a bare Order By ID would be ambiguous.
    const QString join = RelOrderListSql(RelOrderListSource(4702, 0, "", ""), 4702, m);
    EXPECT_TRUE(join.endsWith("And M.CheckFlag>0  And M.BillMan='Admin' Order By M.ID")) << join.toStdString();
    // The same options with a maker set are passed here, yet the statement must not mention
    // BillMan.
    EXPECT_FALSE(RelOrderListSql(RelOrderListSource(4704, 0, "", "车间"), 4704, m).contains("BillMan"));
    // Table mode lists the caller's table as it is, whatever its name, and has no lines.
    const RelOrderSource table = RelOrderListSource(-1, -1, "", "", "SC_JGD");
    // The condition is empty in table mode, so 1=1 keeps the Where clause valid. The FlagF=0
    // filter is left out as well.
    EXPECT_EQ(RelOrderListSql(table, -1, {}), QStringLiteral("Select *  From SC_JGD Where 1=1 Order By ID"));
    // Both outputs start with values other than empty and 0, so the checks prove that the call
    // resets them rather than leaving them alone.
    QString lineTable = "x";
    long lineGrid = 1;
    RelOrderLineTable(table, lineTable, lineGrid);
    EXPECT_TRUE(lineTable.isEmpty());
    EXPECT_EQ(lineGrid, 0);
}

TEST(RelOrderSql, QueryBarQuotesEveryTextAndKeepsOneBracketPerCombo) {
    // Builds one entry of the query bar: column name, typed text, data type (8 text, 3 number, 11
    // Boolean in the cases below) and the value behind the chosen entry, which is invalid when the
    // text was typed freely.
    auto field = [](const char* key, const char* text, int type = 8, QVariant data = {}) {
        RelQueryField f;
        f.key = QString::fromLatin1(key);
        f.text = QString::fromUtf8(text);
        f.dataType = type;
        f.itemData = data;
        return f;
    };
    RelQueryUser user;
    // The expected text uses the same SqlQuoteLike as the code under test, so these checks cover
    // how conditions are put together, not how the pattern itself is escaped.
    auto like = [](const char* k, const char* t) { return QString::fromLatin1(k) + " like " + SqlQuoteLike(QString::fromUtf8(t)); };
    // A semicolon separates alternatives. And binds tighter than Or in SQL, so without a bracket
    // around each combo's alternatives the second one would escape the vendor, date and status
    // conditions joined to it. Remark and Vender use like even though the last argument is false.
    EXPECT_EQ(RelOrderSqlContent({field("Remark", "a;b"), field("Vender", "x;y")}, user, false),
              " And (" + like("Remark", "a") + " or  " + like("Remark", "b") + ") And (" + like("Vender", "x") + " or  " +
                  like("Vender", "y") + ")");
    // Texts are data, "#" and quotes included; "所有", empty, Boolean and a number without an entry add nothing.
    EXPECT_EQ(RelOrderSqlContent({field("Code", "A#1'"), field("BillMan", "所有"), field("Remark", ""),
                                  field("FlagY", "1", 11), field("FKType", "abc", 3)},
                                 user, false),
              QStringLiteral(" And Code='A#1''' "));
    // The third argument turns the exact comparison of Code into a like; in the picker this is the
    // chkSqlLike box.
    EXPECT_EQ(RelOrderSqlContent({field("Code", "5%")}, user, true), " And " + like("Code", "5%") + " ");
    // The value behind the entry wins over its text, and goes in without quotes: "五金" with data 7
    // becomes GroupID=7 even though the field's type is text. FKType without data, as in the case
    // before, is dropped.
    EXPECT_EQ(RelOrderSqlContent({field("GroupID", "五金", 8, 7), field("FKType", "现金", 3, 2)}, user, false),
              QStringLiteral(" And GroupID=7   And FKType=2  "));
    // A field that is hidden or not in the list adds nothing, even when it still holds a text.
    RelQueryField hidden = field("Code", "X");
    hidden.hidden = true;
    RelQueryField absent = field("Code", "X");
    absent.inList = false;
    EXPECT_TRUE(RelOrderSqlContent({hidden, absent}, user, false).isEmpty());
    // A department outside the user's own gives the user's own, with the refusal.
    RelQueryUser clerk;
    clerk.admin = false;
    clerk.curDept = QStringLiteral("销售部");
    bool refused = false;
    EXPECT_EQ(RelOrderSqlContent({field("OutDepartMent", "财务部")}, clerk, false, &refused),
              " And " + like("OutDepartMent", "销售部") + " ");
    EXPECT_TRUE(refused);
    // refused is still true from the call before, so the check after this one shows that the call
    // writes the flag in the accepted case too.
    EXPECT_EQ(RelOrderSqlContent({field("OutDepartMent", "销售部")}, clerk, false, &refused),
              " And " + like("OutDepartMent", "销售部") + " ");
    EXPECT_FALSE(refused);
    // An empty department of the user means no restriction: the department asked for is taken as
    // it is and nothing is refused.
    clerk.curDept.clear();
    EXPECT_EQ(RelOrderSqlContent({field("OutDepartMent", "财务部")}, clerk, false, &refused),
              " And " + like("OutDepartMent", "财务部") + " ");
    EXPECT_FALSE(refused);
    // With barCodeRange the code is looked up as a value between the bounds CusText1 and CusText2
    // instead of being compared with a BarCode column.
    RelQueryUser range;
    range.barCodeRange = true;
    EXPECT_EQ(RelOrderSqlContent({field("BarCode", "B7")}, range, false),
              QStringLiteral(" And CusText1<='B7' And  CusText2>='B7'"));
}

TEST(RelOrderSql, FindConditionTakesWholeDays) {
    // The end day reaches to 23:59:59, so a voucher made late on 2024-05-20 still belongs to the
    // range. A bare end date would stop at midnight and lose that day.
    EXPECT_EQ(RelOrderFindSql("BillDate", "2024-05-01", "2024-05-20", ""),
              QStringLiteral(" BillDate>= #2024-05-01 00:00:00# And BillDate<=#2024-05-20 23:59:59# "));
    // The query bar's conditions already begin with And, so they can only follow the date range,
    // never stand before it.
    EXPECT_EQ(RelOrderFindSql("BillDate", "2024-05-01", "2024-05-20", " And Code='A' "),
              QStringLiteral(" BillDate>= #2024-05-01 00:00:00# And BillDate<=#2024-05-20 23:59:59#   And Code='A'"));
    // Without a date column the whole result is empty, and the query bar's conditions are dropped
    // along with the dates.
    EXPECT_TRUE(RelOrderFindSql("", "2024-05-01", "2024-05-20", " And Code='A' ").isEmpty());
}

// ---- the picker and the voucher window on both engines ----

class RelOwner : public QObject, public EntryPickOwner {
public:
    // Hand-backs in the order they arrive, one string each: a word for the method, then its
    // arguments. Comparing the whole list checks order and number of calls as well as content.
    QStringList calls;
    void SetControlText(const QString&, const QString&, long) override {}
    void SetSelGroup(long, const QString&, const QString&) override {}
    void SetMtl(clsMtl*) override {}
    void InsertMtl(clsMtl*, bool) override {}
    // Reads the rows in the order they were selected, not in grid order, and finds its columns by
    // key. A list layout has to offer Code and OrderType for this to work.
    bool InsertRelOrderInfo(GridModel* g) override {
        QStringList rows;
        for (int r : g->SelectedRowsInOrder())
            rows << g->TextMatrix(r, g->ColIndex("Code")) + u':' + g->TextMatrix(r, g->ColIndex("OrderType"));
        calls << "info " + rows.join(u',');
        return true;
    }
    // A whole voucher arrives with an empty goods code and ID 0, which prints as two blanks in a
    // row ("mtl CD-2 1  0"); a single line carries its goods code and its own ID.
    bool InsertMtlByRelOrder(const QString& code, long type, const QString& cl, long id) override {
        calls << QStringLiteral("mtl %1 %2 %3 %4").arg(code).arg(type).arg(cl).arg(id);
        return true;
    }
    bool InsertFeeBySQD(const QString& code, long type) override {
        calls << QStringLiteral("sqd %1 %2").arg(code).arg(type);
        return true;
    }
};

// Adds the picker to the voucher window fixture. The window under test is the base's w; p is a
// picker opened directly with owner as its receiver. The message log, the dialog hooks and the
// globals DBVer and YYCheck are shared with the code under test, so whatever a test changes there
// must be undone.
class RelOrderTest : public OrderWindowTest {
protected:
    RelOwner owner;
    // Declared after owner, so it is destroyed first: the picker holds a pointer to owner.
    std::unique_ptr<dlgRelOrder> p;
    QStringList shown; // pickers the voucher window opened: vender|customer|type|reltype|gridtype
    // These initializers run when the fixture is constructed, before SetUp replaces the hooks, so
    // they hold the values TearDown has to put back.
    std::function<int(QDialog*)> runModal = RelOrderRunModal();
    std::function<void(dlgRelOrder&)> shownBefore = RelOrderShown();
    std::function<int(QDialog*)> ioModal = mdlIOSeam::RunModal();
    long dbVer = DBVer;

    void SetUp() override {
        OrderWindowTest::SetUp();
        // A skip or fatal failure in the base's SetUp ends only that function, so it has to be
        // tested here before the login touches the database.
        if (IsSkipped() || HasFatalFailure()) return;
        LoginAdminWithSettings();
        // Stands in for the modal loop, so a picker opened by the voucher window returns at once
        // as cancelled instead of waiting for a user.
        RelOrderRunModal() = [](QDialog*) { return int(QDialog::Rejected); };
        // Records what the voucher window set on the picker before it was shown. The lambda
        // captures this fixture, so leaving it installed after the test would leave a dangling
        // pointer behind.
        RelOrderShown() = [this](dlgRelOrder& w) {
            shown << QStringLiteral("%1|%2|%3|%4|%5")
                         .arg(w.mstrVender, w.mstrCustomer)
                         .arg(w.mlngOrderType)
                         .arg(w.mlngRelOrderType)
                         .arg(w.mlngRelGridType);
        };
        DBVer = 11;
        // With 0 the lists include vouchers that are not audited; tests set it to 1 to leave those
        // out.
        YYCheck = 0;
    }
    // Runs even when SetUp gave up early, which works because the saved values date from
    // construction. The picker goes before the base's TearDown takes down what it was opened on.
    void TearDown() override {
        if (p && p->isVisible()) p->close();
        p.reset();
        RelOrderRunModal() = runModal;
        RelOrderShown() = shownBefore;
        mdlIOSeam::RunModal() = ioModal;
        YYCheck = 0;
        DBVer = dbVer;
        OrderWindowTest::TearDown();
    }
    // An order of JXC_Order with lines (goods, quantity, executed).
    void Order(long id, long type, const QString& code, const QString& partner, const QString& date, long flagF = 0,
               long check = 1, long flagE = 0, std::initializer_list<std::tuple<const char*, double, double>> lines = {}) {
        // The partner is written to both Vender and Customer (%4 twice), so one helper serves
        // purchase and sales orders. By default the order is open (FlagF 0), audited (CheckFlag 1)
        // and not voided (FlagE 0; -1 is voided).
        Exec(QStringLiteral("Insert Into JXC_Order (ID, OrderType, Code, Vender, Customer, BillMan, BillDate, TotalPrice, "
                            "FlagF, CheckFlag, FlagE) Values (%1, %2, %3, %4, %4, 'Admin', '%5', 100, %6, %7, %8)")
                 .arg(id).arg(type).arg(SqlQuote(code), SqlQuote(partner), date).arg(flagF).arg(check).arg(flagE));
        int n = 0;
        for (const auto& [goods, amount, exec] : lines) {
            ++n;
            // Line IDs are the order's ID times 100 plus the line number, so the third line of
            // order 1 is 103; tests rely on these numbers. The open quantity is not stored but
            // follows as Amount less AmountExec.
            Exec(QStringLiteral("Insert Into JXC_OrderCJB (ID, OrderNo, BillCode, Code, CLCode, Name, CLName, Unit, Amount, "
                                "AmountExec, Price, CJPrice, CusText5) Values (%1, %2, %3, '%4', '%4', '%4', '%4', '个', %5, %6, "
                                "2, 2, 'Admin')")
                     .arg(id * 100 + n).arg(n).arg(SqlQuote(code), QString::fromUtf8(goods)).arg(amount).arg(exec));
        }
    }
    // The related type has to be set between Init and LoadAndShow, because loading chooses its
    // source by it. The reference returned is good until the next call, which replaces p.
    dlgRelOrder& Picker(long type, long rel, const QString& vender, const QString& customer, long grid) {
        p = std::make_unique<dlgRelOrder>();
        p->Init(vender, customer, type, grid, &owner);
        p->SetRelOrderType(rel);
        p->LoadAndShow();
        return *p;
    }
    QStringList Listed(GridModel* g, const QString& key) {
        QStringList out;
        const int col = g->ColIndex(key);
        for (int r = g->FixedRows(); r < g->Rows(); ++r) out << (col < 0 ? QString("<none>") : g->TextMatrix(r, col));
        return out;
    }
    // The log is not emptied by reading it, so an expected list covers all messages since the
    // start or the last ClearLog.
    QStringList Shown() const {
        QStringList out;
        for (const auto& b : MsgBoxSeam::Log()) out << b.icon + u'|' + b.text;
        return out;
    }
    // A picker's list as the voucher window receives it: CODE:TYPE rows, all selected in order.
    static void PickerList(GridModel& g, const QStringList& rows) {
        // Row 0 is the heading and column 0 is fixed, leaving columns 1 and 2 for the two keys the
        // voucher window looks up. Rows are selected as they are added, so the order of the
        // strings is the order of the hand-over.
        g.SetCols(3);
        g.SetRows(1);
        g.SetFixedRows(1);
        g.SetFixedCols(1);
        g.SetColKey(1, "Code");
        g.SetColKey(2, "OrderType");
        g.SetSelectionMode(gselListBox);
        for (const QString& row : rows) {
            const int r = g.AddItem(QString());
            g.SetTextMatrix(r, 1, row.section(u':', 0, 0));
            g.SetTextMatrix(r, 2, row.section(u':', 1));
            g.SetIsSelected(r, true);
        }
    }
    // The voucher window's line cells of one key, in row order.
    QStringList Cells(const QString& key) { return Listed(w->grdPage->grid(), key); }
};

TEST_P(RelOrderTest, PickerListsOpenOrdersOfThePartnerAndNarrowsByDatesAndQueryBar) {
    // Each order tests one limit. CD-1 and CD-2 lie on the first and last second of the later date
    // range, CD-8 one second before it; CD-3 has another vendor.
    Order(1, 1, "CD-1", "供A", "2024-05-01 00:00:00");
    Order(2, 1, "CD-2", "供A", "2024-05-20 23:59:59");
    Order(3, 1, "CD-3", "供B", "2024-05-10");
    Order(4, 1, "CD-4", "供A", "2024-05-10", 1);        // fully referenced
    Order(5, 1, "CD-5", "供A", "2024-05-10", 0, 0);     // not audited
    Order(6, 1, "CD-6", "供A", "2024-05-10", 0, 1, -1); // voided
    Order(7, 2, "XD-1", "供A", "2024-04-30 23:59:59");
    Order(8, 1, "CD-8", "供A", "2024-04-30 23:59:59");
    dlgRelOrder& w = Picker(31, 0, "供A", "", 24301);
    // The picker was opened with 0 and has taken over the default type that the source reported
    // for 31.
    EXPECT_EQ(w.mlngRelOrderType, 1);
    // The first list ignores the dates.
    EXPECT_EQ(Listed(w.grdPage->grid(), "Code"), (QStringList{"CD-1", "CD-2", "CD-5", "CD-8"}));
    w.dtpStart->setDate(QDate(2024, 5, 1));
    w.dtpEnd->setDate(QDate(2024, 5, 20));
    // Changing the dates alone does not reload the list; this button does. CD-8 at 2024-04-30
    // 23:59:59 falls out by one second.
    w.tbrPropEx_ButtonClick("Find");
    EXPECT_EQ(Listed(w.grdPage->grid(), "Code"), (QStringList{"CD-1", "CD-2", "CD-5"}));
    // The setting is read at each load, so the open picker follows it: CD-5 with CheckFlag 0
    // disappears.
    YYCheck = 1;
    w.tbrPropEx_ButtonClick("Find");
    EXPECT_EQ(Listed(w.grdPage->grid(), "Code"), (QStringList{"CD-1", "CD-2"}));
    // The query bar: number, vendor, maker and remark, "所有" first; a quote is data.
    QStringList captions;
    // The bar has six combos and hides those the layout does not use. The tag property holds the
    // column name that the condition is built from.
    for (int i = 0; i < 6; ++i)
        if (!w.cmbField[i]->isHidden()) captions << w.cmbField[i]->property("tag").toString();
    EXPECT_EQ(captions, (QStringList{"Code", "Vender", "BillMan", "Remark"}));
    EXPECT_EQ(w.cmbField[0]->itemText(0), QStringLiteral("所有"));
    w.cmbField[0]->setEditText("CD-2");
    w.tbrPropEx_ButtonClick("Find");
    EXPECT_EQ(Listed(w.grdPage->grid(), "Code"), QStringList{"CD-2"});
    // No number equals this text, so the list must simply come back empty; an undoubled quote
    // would break the statement instead.
    w.cmbField[0]->setEditText("D-'");
    w.tbrPropEx_ButtonClick("Find");
    EXPECT_TRUE(Listed(w.grdPage->grid(), "Code").isEmpty());
    // From here on the text may stand anywhere in the number: "D-" finds CD-1 and CD-2. CD-5 stays
    // out because YYCheck is still 1, CD-8 because of the dates.
    w.chkSqlLike->click();
    w.cmbField[0]->setEditText("D-");
    w.tbrPropEx_ButtonClick("Find");
    EXPECT_EQ(Listed(w.grdPage->grid(), "Code"), (QStringList{"CD-1", "CD-2"}));
    // All orders here were made by Admin, so another maker leaves nothing.
    w.cmbUserID->setEditText("Other");
    w.tbrPropEx_ButtonClick("Find");
    EXPECT_TRUE(Listed(w.grdPage->grid(), "Code").isEmpty());
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join('\n').toStdString();

    // A type without related vouchers keeps the list and says so.
    p->mlngOrderType = 9;
    p->LoadOrderList();
    EXPECT_EQ(Shown(), QStringList{"Exclamation|该类型订单无相关订单信息"});
}

TEST_P(RelOrderTest, PickerHandsBackVouchersAndLinesInSelectionOrder) {
    Order(1, 1, "CD-1", "供A", "2024-05-10", 0, 1, 0, {{"G1", 10, 4}, {"G2", 5, 5}, {"G3", 3, 0}});
    Order(2, 1, "CD-2", "供A", "2024-05-11", 0, 1, 0, {{"G1", 2, 0}});
    dlgRelOrder& w = Picker(31, 0, "供A", "", 24301);
    GridModel* list = w.grdPage->grid();
    ASSERT_EQ(Listed(list, "Code"), (QStringList{"CD-1", "CD-2"}));
    // Moving to a row loads its lines.
    list->SetRow(list->FixedRows() + 1);
    // Going to the second row first makes this a real change of row whatever row was current
    // before, and it is the change that loads the lines.
    list->SetRow(list->FixedRows());
    GridModel* lines = w.grdProp->grid();
    EXPECT_EQ(Listed(lines, "CLCode"), (QStringList{"G1", "G2", "G3"}));
    // Amount less AmountExec: 10-4, 5-5 and 3-0. The picker shows the finished line G2 as well;
    // leaving it out is the voucher window's task.
    EXPECT_EQ(Listed(lines, "UnAmountExec"), (QStringList{"6", "0", "3"}));
    // The login user's lines are marked.
    EXPECT_EQ(lines->CellBackColor(lines->FixedRows(), 1), 0xFF80u);
    // The third line is selected before the first, so the hand-back must name G3 (103) before G1
    // (101).
    lines->SetIsSelected(lines->FixedRows() + 2, true);
    lines->SetIsSelected(lines->FixedRows(), true);
    w.CmdBars_Execute(3);
    EXPECT_EQ(owner.calls, (QStringList{"mtl CD-1 1 G3 103", "mtl CD-1 1 G1 101"}));
    owner.calls.clear();
    list->SetIsSelected(list->FixedRows() + 1, true);
    list->SetIsSelected(list->FixedRows(), true);
    ASSERT_TRUE(w.isVisible());
    w.tbrPropEx_ButtonClick("Insert");
    EXPECT_FALSE(w.isVisible()) << "确定 hands over and closes the picker";
    // "插入订单" passes each row's own type.
    w.CmdBars_Execute(1);
    // "Insert" passes the whole grid in one call, while command 1 makes one call per voucher. The
    // picker is closed by then but keeps its list and selection, so the command still works.
    EXPECT_EQ(owner.calls, (QStringList{"info CD-2:1,CD-1:1", "mtl CD-2 1  0", "mtl CD-1 1  0"}));
}

TEST_P(RelOrderTest, ReceiptTakesOverOpenLinesOnceWithNewIdsAndItsSource) {
    Order(1, 1, "CD-1", "供A", "2024-05-10", 0, 1, 0, {{"G1", 10, 4}, {"G2", 5, 5}, {"G3", 3, 0}});
    Order(2, 1, "CD-2", "供A", "2024-05-11", 0, 1, 0, {{"G9", 2, 2}});
    Order(3, 1, "CD-3", "供A", "2024-05-12", 0, 1, 0, {{"G3", 1, 0}, {"G4", 1, 0}});
    StoreIOCK(50, 31, "SH-0", ", '供A', '', '主库', '', 'Admin', '2024-05-01', 0, 0, 0, 0, 0", {{"G7", 1, 1, 1, 0}});
    // Makes -5 the smallest stored line ID, so the new lines have to count on from there: -5-1 =
    // -6, then -7. Starting at -1 would let them run into the stored -5.
    Exec("Update JXC_IOCKCJB Set ID=-5 Where BillCode='SH-0'");
    dlgOrder& o = Open(QString(), 31);
    GridModel grid;
    PickerList(grid, {"CD-1:1", "CD-2:1"});
    ASSERT_TRUE(o.InsertRelOrderInfo(&grid));
    // Open quantities only; new IDs below the smallest stored one; each line names its source.
    EXPECT_EQ(Cells("CLCode"), (QStringList{"G1", "G3"}));
    EXPECT_EQ(Cells("Amount"), (QStringList{"6", "3"}));
    EXPECT_EQ(Cells("RelBillCode"), (QStringList{"CD-1", "CD-1"}));
    GridModel* g = o.grdPage->grid();
    std::shared_ptr<clsMtl> first = GetRowMtl(*g, g->FixedRows());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->ID, -6);
    EXPECT_EQ(GetRowMtl(*g, g->FixedRows() + 1)->ID, -7);
    EXPECT_EQ(first->RelOrderType, 1);
    EXPECT_EQ(first->RelBillCode, QStringLiteral("CD-1"));
    EXPECT_DOUBLE_EQ(first->UnAmountExec, 6);
    // The line is filled from a stored order but is itself new to the receipt, so it must not
    // count as saved.
    EXPECT_FALSE(first->IsSaved);
    // An order with nothing open adds nothing yet counts as referenced.
    ASSERT_TRUE(o.mcOrder);
    EXPECT_TRUE(o.mcOrder->HasRelOrder);
    // Twice as a whole: refused; one more line: refused for goods already in, taken for new goods.
    EXPECT_FALSE(o.InsertMtlByRelOrder("CD-1", 1));
    EXPECT_FALSE(o.InsertMtlByRelOrder("CD-1", 1, "G3", 103));
    EXPECT_EQ(Shown(), (QStringList{"Exclamation|不能重复引用单据！", "Exclamation|不能重复引用商品资料！"}));
    // Duplicates are judged together with the source voucher: G3 is already in from CD-1, yet the
    // G3 of CD-3 comes in as a line of its own.
    EXPECT_TRUE(o.InsertMtlByRelOrder("CD-3", 1));
    EXPECT_EQ(Cells("CLCode"), (QStringList{"G1", "G3", "G3", "G4"}));
    EXPECT_EQ(Cells("RelBillCode"), (QStringList{"CD-1", "CD-1", "CD-3", "CD-3"}));
}

TEST_P(RelOrderTest, ASavedReceiptExecutesTheOrderItTookOver) {
    Exec("Delete From JXC_CK");
    Exec("Insert Into JXC_CK (ID, Code, Name, OrderNo) Values (1, '01', 'W1', 1)");
    Exec("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice) Values (1, 'G1', 'G1', '个', 2, 3)");
    Exec("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice) Values (2, 'G2', 'G2', '个', 2, 3)");
    Order(1, 1, "CD-1", "供A", "2024-05-10", 0, 1, 0, {{"G1", 10, 0}, {"G2", 5, 0}});
    dlgOrder& o = Open(QString(), 31);
    o.mCtrlItems->GetItem("Vender")->SetText("供A");
    auto* ck = qobject_cast<QComboBox*>(o.mCtrlItems->GetItem("InCK")->mCtrl.data());
    ASSERT_TRUE(ck);
    // The warehouse box may be editable or a plain list depending on its setup, and each kind is
    // set differently.
    if (ck->isEditable()) ck->setEditText("W1");
    else ck->setCurrentIndex(ck->findText("W1"));
    GridModel list;
    PickerList(list, {"CD-1:1"});
    ASSERT_TRUE(o.InsertRelOrderInfo(&list));
    // The messages are printed on failure because a refused save gives its reason there.
    ASSERT_TRUE(o.ProcSaveOrder(false)) << Shown().join('\n').toStdString();
    // Saving writes back to the order: 10 and 5 were open, so 15 are now executed. With nothing
    // left, the order's FlagF becomes 1, and the receipt's two lines have swapped their temporary
    // negative IDs for positive ones.
    EXPECT_EQ(Scalar("Select Sum(AmountExec) From JXC_OrderCJB Where BillCode='CD-1'").toDouble(), 15);
    EXPECT_EQ(Scalar("Select FlagF From JXC_Order Where Code='CD-1'").toInt(), 1);
    EXPECT_EQ(Scalar("Select Count(*) From JXC_IOCKCJB Where RelBillCode='CD-1' And RelOrderType=1 And ID>0").toInt(), 2);
    // Nothing is left to take over.
    dlgRelOrder& p = Picker(31, 0, "供A", "", 24301);
    EXPECT_TRUE(Listed(p.grdPage->grid(), "Code").isEmpty());
}

TEST_P(RelOrderTest, IdsStartBelowZeroAndLinesOfProductionTypesTakeNewOnes) {
    StoreIOCK(50, 31, "SH-0", ", '供A', '', '主库', '', 'Admin', '2024-05-01', 0, 0, 0, 0, 0", {{"G7", 1, 1, 1, 0}});
    // The smallest stored ID is now positive. New lines must still start at -1, not at 4700, or a
    // temporary ID could coincide with a real one.
    Exec("Update JXC_IOCKCJB Set ID=4701 Where BillCode='SH-0'");
    // A production line whose own ID equals the stored line's.
    Exec("Insert Into SC_JGDetail (ID, BillCode, CLCode, CLName, Amount, AmountExec) Values (4701, 'JG-1', 'G1', 'G1', 2, 0)");
    dlgOrder& o = Open(QString(), 31);
    ASSERT_TRUE(o.InsertMtlByRelOrder("JG-1", 4702));
    GridModel* g = o.grdPage->grid();
    ASSERT_EQ(Cells("CLCode"), QStringList{"G1"});
    // The source line's 4701 is not carried over: it belongs to another table and here equals the
    // ID of a stored receipt line.
    EXPECT_EQ(GetRowMtl(*g, g->FixedRows())->ID, -1);
    EXPECT_EQ(Cells("RelBillCode"), QStringList{"JG-1"});
}

TEST_P(RelOrderTest, PaymentSettlesOpenAmountsAndApplicationLines) {
    // Worked numbers for the payment line: paid 300 plus prepaid 100 gives YSFMoney 400, and
    // 1000-400-50 leaves 550 as WSFMoney.
    Exec("Insert Into JXC_IOCK (ID, OrderType, Code, Vender, BillDate, TotalPrice, YUSFK, YSFMoney, YTMoney, FlagF, "
         "RelBillCode) Values (1, 31, 'SH-1', '供A', '2024-05-02', 1000, 100, 300, 50, 0, 'CD-9')");
    Exec("Insert Into JXC_IOCK (ID, OrderType, Code, Vender, BillDate, TotalPrice, FlagF) Values (2, 31, 'SH-2', '供A', "
         "'2024-05-03', 80, 0)");
    Exec("Insert Into JXC_SQD (ID, OrderType, Code, Vender, BillDate, FlagF) Values (1, 101, 'SQ-1', '供A', '2024-05-04', 0)");
    Exec("Insert Into JXC_SQDetail (ID, BillCode, RelBillCode, RelOrderType, RelTotalPrice, YSFMoney, WSFMoney, BCSFMoney) "
         "Values (1, 'SQ-1', 'SH-2', 31, 80, 0, 80, 30)");
    Exec("Insert Into JXC_SQDetail (ID, BillCode, RelBillCode, RelOrderType, RelTotalPrice, YSFMoney, WSFMoney, BCSFMoney) "
         "Values (2, 'SQ-1', 'SH-1', 31, 1000, 400, 550, 20)");
    dlgOrder& o = Open(QString(), 71);
    GridModel src;
    PickerList(src, {"SH-1:31"});
    const int r = src.FixedRows();
    ASSERT_TRUE(o.InsertRelOrderInfo(&src));
    GridModel* g = o.grdPage->grid();
    const int row = g->FixedRows();
    std::shared_ptr<clsFee> fee = GetRowFee(*g, row);
    ASSERT_TRUE(fee);
    EXPECT_EQ(fee->RelBillCode, QStringLiteral("SH-1"));
    EXPECT_DOUBLE_EQ(fee->RelTotalPrice, 1000);
    EXPECT_DOUBLE_EQ(fee->YSFMoney, 400);
    EXPECT_DOUBLE_EQ(fee->YTMoney, 50);
    EXPECT_DOUBLE_EQ(fee->WSFMoney, 550);
    EXPECT_EQ(fee->RelOrderType, 31);
    // The amount to be paid this time is left blank rather than filled with the open 550.
    EXPECT_TRUE(Cells("BCSFMoney")[0].isEmpty());
    // The application: the voucher already in the lines is refused, the other comes in.
    src.SetTextMatrix(r, 1, "SQ-1");
    // Reuses the same selected row and turns it into an application of type 101.
    src.SetTextMatrix(r, 2, "101");
    ASSERT_TRUE(o.InsertRelOrderInfo(&src));
    // An application brings in the vouchers its lines refer to, not itself, so the new line reads
    // SH-2 and keeps type 31. SH-1 is refused with a message, yet the call as a whole still
    // succeeds. The 30 entered in the application's BCSFMoney is not taken over.
    EXPECT_EQ(Cells("RelBillCode"), (QStringList{"SH-1", "SH-2"}));
    EXPECT_EQ(Cells("BCSFMoney")[1], QString());
    EXPECT_EQ(Cells("WSFMoney")[1], QStringLiteral("80"));
    EXPECT_EQ(Shown(), QStringList{"Exclamation|不能重复引用单据！"});
    EXPECT_EQ(GetRowFee(*g, row + 1)->RelOrderType, 31);
}

TEST_P(RelOrderTest, ProductionVouchersListTheirSourcesInLayoutsOfTheirOwn) {
    // Made before plans kept their quantity and work orders and acceptances their workshop: opening adds them.
    for (const char* sql : {"Alter Table SC_JHD Drop Column JHAmount", "Alter Table SC_JGD Drop Column SCCJ",
                            "Alter Table SC_YSD Drop Column SCCJ"})
        Exec(QString::fromLatin1(sql));
    // Has to run before the inserts below, which fill the columns just dropped.
    AccountSets::UpgradeAccountSet(db);

    // A sales order's open line: the work order offers what of it is not yet ordered.
    Order(1, 2, "XD-1", "客A", "2024-05-10", 0, 1, 0, {{"G1", 5, 0}});
    // Of 5 ordered, 2 are already on work orders, so the list offers 3.
    Exec("Update JXC_OrderCJB Set YXDAmount=2");
    // Plans: one partly ordered, one fully, one executed.
    for (const char* plan : {"1, 'JH-1', 10, 4, 0", "2, 'JH-2', 5, 5, 0", "3, 'JH-3', 5, 0, 1"})
        Exec(QStringLiteral("Insert Into SC_JHD (ID, Code, JHAmount, YXDAmount, FlagE, OrderType, BillDate) Values (%1, "
                            "4701, '2024-05-10')")
                 .arg(QLatin1String(plan)));
    // Work orders and acceptances of two workshops, one of each closed; one acceptance not audited.
    const std::tuple<int, const char*, const char*, int, int> vouchers[] = {
        {1, "1", "一车间", 0, 1}, {2, "2", "二车间", 0, 1}, {3, "3", "一车间", 1, 1}, {4, "4", "一车间", 0, 0}};
    // Each entry makes a work order and an acceptance with the same flags. Number 2 drops out by
    // workshop, 3 because FlagF is 1, and 4 once audited vouchers alone are asked for.
    for (const auto& [id, code, shop, flagF, check] : vouchers) {
        Exec(QStringLiteral("Insert Into SC_JGD (ID, OrderType, Code, SCCJ, FlagF, CheckFlag, BillDate) Values (%1, 4702, "
                            "'JG-%2', '%3', %4, %5, '2024-05-10')")
                 .arg(id).arg(QLatin1String(code), QString::fromUtf8(shop)).arg(flagF).arg(check));
        Exec(QStringLiteral("Insert Into SC_YSD (ID, OrderType, Code, SCCJ, FlagF, CheckFlag, BillMan, BillDate) Values "
                            "(%1, 4704, 'YS-%2', '%3', %4, %5, 'Admin', '2024-05-10')")
                 .arg(id).arg(QLatin1String(code), QString::fromUtf8(shop)).arg(flagF).arg(check));
        // The line's audit mark, maker and date all contradict its head. A condition that reads
        // these columns from the line instead of the head would lose the voucher.
        Exec(QStringLiteral("Insert Into SC_YSDetail (ID, BillCode, OrderNo, Code, CLCode, CheckFlag, BillMan, BillDate) "
                            "Values (%1, 'YS-%2', 1, 'P%2', 'P%2', 0, 'Other', '2023-01-10')")
                 .arg(id).arg(QLatin1String(code)));
    }
    struct Case {
        long type, rel;
        QStringList codes, open; // open: BCAmount, none where the list has no such column
        QStringList audited;     // with YYCheck 1
    };
    // The open amount is planned less ordered: JH-1 gives 10-4 = 6, JH-2 gives 0 and is not
    // listed, JH-3 is left out by FlagE 1. The plans were stored without a CheckFlag, so none
    // remains when audited ones are asked for.
    const Case cases[] = {
        {4702, 0, {"XD-1"}, {"3"}, {"XD-1"}},
        {4702, 4701, {"JH-1"}, {"6"}, {}},
        {4703, 0, {"YS-1", "YS-4"}, {}, {"YS-1"}},
        {4704, 0, {"JG-1", "JG-4"}, {}, {"JG-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.rel));
        long child = 0, soft = 0, io = 0, grid = 0;
        QString caption, pre, format, path, rpt;
        // Fills all its arguments from the type; just the grid layout is used here, so the picker
        // gets the same layout the voucher window would pass.
        InitOrderInfo(c.type, child, caption, soft, io, pre, format, grid, path, rpt);
        ASSERT_NE(grid, 0);
        // The workshop goes in as the customer. It limits types 4703 and 4704; the 4702 lists
        // ignore the partner, which is why XD-1 of another customer appears.
        dlgRelOrder& w = Picker(c.type, c.rel, "", "一车间", grid);
        GridModel* g = w.grdPage->grid();
        // The calling voucher reads these of the chosen rows.
        EXPECT_GE(g->ColIndex("Code"), 0);
        EXPECT_GE(g->ColIndex("OrderType"), 0);
        EXPECT_EQ(Listed(g, "Code"), c.codes);
        if (!c.open.isEmpty()) { EXPECT_EQ(Listed(g, "BCAmount"), c.open); }
        // "查看" limits the heads' dates, the joined lines having dates of their own.
        w.dtpStart->setDate(QDate(2024, 6, 1));
        w.dtpEnd->setDate(QDate(2024, 6, 30));
        w.tbrPropEx_ButtonClick("Find");
        EXPECT_TRUE(Listed(g, "Code").isEmpty());
        w.dtpStart->setDate(QDate(2024, 5, 1));
        w.dtpEnd->setDate(QDate(2024, 5, 20));
        w.tbrPropEx_ButtonClick("Find");
        EXPECT_EQ(Listed(g, "Code"), c.codes);
        // Only audited vouchers when so set: the acceptance's lines carry an audit mark of their own.
        YYCheck = 1;
        p->LoadOrderList();
        EXPECT_EQ(Listed(g, "Code"), c.audited);
        // Without this the next case would open its first list with audited vouchers alone.
        YYCheck = 0;
        p->close();
        // w and g refer into this picker and are invalid from here on.
        p.reset();
    }
}

TEST_P(RelOrderTest, ReferenceToolbarChecksThePartnerBeforeThePicker) {
    dlgOrder& o = Open(QString(), 31);
    long r = 0;
    // The missing vendor must stop the call before a picker is built; shown is filled when a
    // picker comes up, so its being empty proves that.
    o.ProcRelOrder(r);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(Shown(), QStringList{"Exclamation|请选择供应商！"});
    MsgBoxSeam::ClearLog();
    o.mCtrlItems->GetItem("Vender")->SetText("供A");
    o.tbrRelOper_ButtonClick("relorder");
    // The receipt may also take purchase plans, of any vendor.
    o.tbrRelOper_ButtonMenuClick("relcgjh");
    // Fields are vendor, customer, type, related type and grid layout. The plan menu passes
    // related type 4 and a blank vendor, even though one is chosen in the voucher.
    EXPECT_EQ(shown, (QStringList{"供A||31|0|24301", "||31|4|24301"}));
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join('\n').toStdString();
    o.close();
    shown.clear();
    // A purchase order opens without a vendor; the button's caption decides last.
    Open(QString(), 1);
    w->tbrRelOper_ButtonClick("relorder");
    w->Button("RelOper", "relorder")->setText(QStringLiteral("引用采购申请单"));
    // The menu entry's key alone would mean another source; the caption set on the button
    // overrides it and gives related type 9.
    w->tbrRelOper_ButtonMenuClick("relxsdd");
    EXPECT_EQ(shown, (QStringList{"||1|0|24301", "||1|9|24301"}));
    w->close();
    shown.clear();
    // A type that references nothing.
    Open(QString(), 6);
    r = 0;
    w->ProcRelOrder(r);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(Shown(), QStringList{"Exclamation|该类型单据无相关单据信息"});
}

TEST_P(RelOrderTest, LineToolbarAddsFeeOrGoodsLinesAndImportMarksTheTotals) {
    dlgOrder& o = Open(QString(), 71);
    o.tbrProp_ButtonClick("Add");
    ASSERT_EQ(Cells("RelBillCode").size(), 1);
    // Lines of a type 71 voucher hold a clsFee, so "Add" must attach a fee to the new row and not
    // a clsMtl.
    EXPECT_TRUE(GetRowFee(*o.grdPage->grid(), o.grdPage->grid()->FixedRows()));
    EXPECT_FALSE(o.mbImported);
    // Cancels the import dialog without showing it. The flag checked next is set even so, because
    // it marks that the import was called, not that it brought anything in.
    mdlIOSeam::RunModal() = [](QDialog*) { return int(QDialog::Rejected); };
    o.tbrProp_ButtonClick("Import");
    EXPECT_TRUE(o.mbImported);
    // The input-mode switch shows one frame.
    o.optInputMode_Click(1);
    EXPECT_FALSE(o.frameInput[1]->isHidden());
    EXPECT_TRUE(o.frameInput[0]->isHidden());
    EXPECT_EQ(o.mlngInputMode, 1);
    // An unsaved voucher has no owner for attachments.
    o.tbrPropEx_ButtonClick("Add");
    EXPECT_EQ(Shown(), QStringList{"|无主项目或者主属性，无法增加图片"});
}

DB_ENGINES(RelOrderTest);

// The probe drives the same picker and the voucher window's hand-backs.
class ProbeRelOrderTest : public ProbeOn<RelOrderTest> {};

TEST_P(ProbeRelOrderTest, RelorderListsLinesAndPrintsTheHandBacks) {
    Order(1, 1, "CD-1", "供A", "2024-05-10", 0, 1, 0, {{"G1", 10, 4}});
    Order(2, 1, "CD-2", "供B", "2024-05-10", 0, 1, 0, {{"G2", 1, 0}});
    QStringList lines = Run({"relorder", "31", "0", "--vender", "供A", "row=1", "lselect=1", "lines", "select=1", "insert"});
    for (const char* want : {"reltype=1", "list\tCD-1\t1", "line\t101\tG1\t6", "call\tInsertMtlByRelOrder\tCD-1\t1\tG1\t101",
                             "call\tInsertRelOrderInfo\tCD-1:1"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(want))) << want << "\n" << lines.join(u'\n').toStdString();
    EXPECT_FALSE(lines.contains("list\tCD-2\t1"));
    // The same order is taken twice: the first gives result 1, the second the duplicate message.
    // The toolbar step then fails because no vendor was set.
    lines = Run({"order", "31", "rel=CD-1:1", "rel=CD-1:1", "tbr=relorder"});
    for (const char* want : {"result\t1", "msgbox\tExclamation\t请选择供应商！", "msgbox\tExclamation\t不能重复引用单据！"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(want))) << want << "\n" << lines.join(u'\n').toStdString();
}

// A parameterized suite derived from another does not inherit its instantiation, so it needs one
// of its own for its tests to run.
DB_ENGINES(ProbeRelOrderTest);

} // namespace
