// Saving a bill through the bill window on both engines: what opening and checkout write, their
// refusals, and a failure inside a save leaving nothing of it.
#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QLineEdit>
#include <QLabel>
#include <QShortcut>

#include <functional>

#include "goods/mdlMtl_Find.h"
#include "grid/dlgInput.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/TreeView.h"
#include "services/ServiceGlobals.h"
#include "services/mdlSystem.h"
#include "services/mdlUsers.h"
#include "assets/mdlRpt.h"
#include "vouchers/OrderReconcile.h"
#include "vouchers/mdlJxc_Print.h"

#include "HotelBillFixture.h"

namespace {

// Drives the bill window in-process against a database, then reads the tables back, so a case is
// judged by what was stored as well as by what the window shows. A case puts rows in with Unit,
// Line and Exec, opens a command's window into w with OpenBill, fills header fields, calls
// ProcSaveOrder and compares rows, message texts and reconcile's figures. The window, the scripted
// message boxes and globals such as AllowZeroKC are shared between cases, so tests that rebuild
// their rows per case call Reset first and set their globals after it. Refuse comes after the
// window is open and before the save.
class HotelSave : public HotelBillTest {
protected:
    // Puts the text straight into the header item without key events, so nothing that hangs on
    // Enter or on leaving the field runs by itself. A test that needs that calls
    // mCtrlItems_KeyPress or mCtrlItems_Validate afterwards. It works on the window in w, so with
    // two windows open the wanted one has to be in w first. An unknown key fails the test, but the
    // ASSERT leaves only this helper, not the test body.
    void SetHeader(const char* key, const QString& text) {
        ControlItem* item = w->mCtrlItems ? w->mCtrlItems->GetItem(QString::fromLatin1(key)) : nullptr;
        ASSERT_TRUE(item) << key;
        item->SetText(text);
    }
    // Reads the first value of the query as text. With more than one matching row the answer
    // depends on which row comes first, so callers without a Where clause rely on the table
    // holding a single row.
    QString Text(const QString& sql) { return CStr(Scalar(sql)); }
    // What reconcile names, one figure a line.
    std::string Figures() {
        // An empty result means that reconcile found no disagreement. The EXPECT keeps a reconcile
        // that could not run from being taken for one that found nothing, as both would leave the
        // list empty.
        QStringList out;
        EXPECT_TRUE(ReconcileVoucherFigures(out));
        return out.join(u'\n').toStdString();
    }
    // The database refuses the rows of table for which cond holds ("%1" before each column: the new row's).
    void Refuse(const char* table, const char* cond) {
        // The condition describes the rows to turn away, not the rows to accept, and covers
        // inserts and updates alike. Only one refusal can stand at a time, because one table name
        // is remembered for lifting it.
        const QString c = QString::fromUtf8(cond);
        // A condition such as "%1Code='103' And %1ParentID<>0" becomes "NEW.Code='103' And
        // NEW.ParentID<>0" for a trigger and loses the marks for a constraint. One without a mark,
        // such as "1=1", is passed on as it is, since arg() on a text without a place marker only
        // warns.
        auto with = [&](const QString& prefix) { return c.contains(QStringLiteral("%1")) ? c.arg(prefix) : c; };
        // Remembered before the statement runs, so that Reset knows which table to free.
        refusedTable = QString::fromLatin1(table);
        // A CHECK constraint states what a row must satisfy, hence the NOT around the condition.
        // Adding it also tests the rows already in the table, so the condition must not hold for
        // rows the case has just arranged: the split case refuses 103 with ParentID=0 while the
        // stored 103 still has ParentID 1.
        if (db.DBType == 1) {
            Exec(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT refused_row CHECK (NOT (%2))").arg(refusedTable, with(QString())));
            return;
        }
        // A trigger is bound to one operation, so there are two, refused_INSERT and
        // refused_UPDATE. RAISE(ABORT) fails the statement alone and leaves the transaction open,
        // so undoing the earlier writes of the save is left to the save itself.
        for (const char* op : {"INSERT", "UPDATE"})
            Exec(QStringLiteral("CREATE TRIGGER refused_%1 BEFORE %1 ON %2 WHEN %3 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                     .arg(QString::fromLatin1(op), refusedTable, with(QStringLiteral("NEW."))));
    }
    // The bill tables emptied and the refusal gone: the next case starts afresh.
    void Reset() {
        // The window goes before the rows it was opened on are deleted. A window that was never
        // loaded, or has already unloaded itself, is not closed a second time.
        if (w && w->Loaded() && !w->Unloaded()) w->close();
        w.reset();
        // Back to 0 in every pass, so a case that consumes goods without stock has to set it to 1
        // again after Reset, not once before its loop.
        AllowZeroKC = 0;
        if (!refusedTable.isEmpty()) {
            // Lifted the way Refuse put it on: one constraint on the table, or the two triggers by
            // name. Left standing, it would refuse the rows of the next case.
            if (db.DBType == 1) Exec(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT refused_row").arg(refusedTable));
            else
                for (const char* op : {"INSERT", "UPDATE"}) Exec(QStringLiteral("DROP TRIGGER refused_") + QString::fromLatin1(op));
            refusedTable.clear();
        }
        // Pub_CJB, hotel_group, Hotel_Order and JXC_CKCJB are not in this list. Catalogue and
        // group rows therefore survive and are inserted once per test, while a test that counts
        // stock empties JXC_CKCJB itself.
        for (const char* t : {"Hotel", "CY_Table", "Hotel_BKKD", "Hotel_XFMX", "Hotel_YJGL", "Hotel_SFB", "Member", "Mem_Pay"})
            Exec(QStringLiteral("Delete From ") + QString::fromLatin1(t));
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
    }
    // The table that now carries the refusal, empty when there is none. Refuse sets it and Reset
    // clears it.
    QString refusedTable;
    // The unit picked in the tree and moved into the lines with ">>".
    void Pick(const char* code) {
        // Searches the group nodes of the tree for a child whose text equals the code and takes
        // the first one found. The tests that use it insert a group with Group() before they open
        // the window. A unit that is not found is reported as a failure here, rather than showing
        // up later as a wrong row count.
        TreeView* tree = w->treeNavigate;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* group = tree->topLevelItem(i);
            // Only nodes whose key ends in K are expanded and searched; other top-level nodes are
            // passed over.
            if (!TreeView::Key(group).endsWith(u'K')) continue;
            // The handler is called directly, before childCount is read, so that units it adds to
            // the node are seen by the loop below.
            w->treeNavigate_Expand(group);
            for (int k = 0; k < group->childCount(); ++k)
                if (group->child(k)->text(0) == QString::fromUtf8(code)) {
                    // The current item has to be set first, as the button's handler is given only
                    // its index and no unit. Index 0 is ">>", index 1 is "<<".
                    tree->setCurrentItem(group->child(k));
                    w->cmdSelect_Click(0);
                    return;
                }
        }
        ADD_FAILURE() << "no unit " << code << " in the tree";
    }
    // Data rows only: the fixed header rows are taken off, so an empty grid gives 0.
    int Rows(GridView* g) { return g->grid()->Rows() - g->grid()->FixedRows(); }
    void Group() { Exec(QStringLiteral("Insert Into hotel_group (ID, ParentID, Code, Name, OrderNo) Values (1, 0, '01', '标间', 1)")); }
    // The save said it failed in the user's words, without the engine's; the error-log lines written since
    // line `since` give the reason (the database's refusal, not some other fault on the way).
    void Failed(const char* reason = "refuse", qsizetype since = 0) {
        ASSERT_FALSE(Texts().isEmpty());
        // The last text is compared, so a question or note shown earlier in the save does not
        // disturb the check. It must be the same sentence the user gets for a refused write, which
        // keeps the engine's own wording out of the box.
        EXPECT_EQ(Texts().last(), QStringLiteral("保存失败：") + DbFailureForUser(QStringLiteral("refused")))
            << Texts().join(u'|').toStdString();
        // The default "refuse" is part of the constraint's name refused_row and of the trigger's
        // text 'refused', so it fits on both engines. Callers take `since` just before the save,
        // otherwise a line logged by an earlier case could satisfy the check.
        EXPECT_TRUE(LogLines().mid(since).join(u'\n').contains(QString::fromUtf8(reason))) << LogLines().join(u'\n').toStdString();
        EXPECT_FALSE(w->mbSaved);
    }
};

DB_ENGINES(HotelSave);

// The room starts booked (state 2, number YD1) at 200 with a deposit of 100. Opening must turn it
// to state 1 under the new bill's number and delete the booking row; the bill's total is the fee
// line's 200, and the deposit is kept apart from it in YJMoney.
TEST_P(HotelSave, OpeningABookedRoomWritesBillFeeLineAndDeposit) {
    Unit("Hotel", 1, "101", 2, 200, 30, 100, "YD1");
    Exec(QStringLiteral("Insert Into Hotel_Order (ID, Code, BillCode) Values (1, '101', 'YD1')"));
    OpenBill(1162, Board("Hotel", "101"), 21);
    // Taken before the save: the number the window got when it opened is the one that must reach
    // the bill, the room and the code box, and the second pass must not draw a new one.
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
        // A sum, not a row count: if the second pass added the deposit again this would read 200.
        EXPECT_EQ(Num(QStringLiteral("Select Sum(TotalPrice) From Hotel_YJGL")), 100) << pass;
        EXPECT_EQ(Num(QStringLiteral("Select YJMoney From Hotel_BKKD")), 100);
    }
    EXPECT_EQ(w->txtCode->text(), code);
    EXPECT_FALSE(w->mbChanged);
}

// Two ways an opening can fail. Room 101 is in use under B9 and is refused by a check, before
// anything is written; room 102 is free and passes the checks, but fails in the middle of the
// writing, so its earlier writes have to be rolled back.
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
    // With its table gone the deposit cannot be written, while the bill, fee line and room state
    // before it can. Reset empties this table too, so it cannot be called after the drop.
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
    // The window keeps its number and stays unsaved after the failure, so what the user entered is
    // still there under the same bill.
    EXPECT_EQ(Work().BillCode, code);
    EXPECT_FALSE(w->mbSaved);
}

// A discount typed at checkout counts however the field is left (Enter, Tab, the window's OK straight from
// it): what is due drops, and the settlement and the bill row keep the amounts the cashier saw. A bill
// below its minimum charge is settled and stored with the top-up, its discount 0.
TEST_P(HotelSave, ADiscountTypedAtCheckoutLowersWhatIsDueAndIsStored) {
    // The line is 800 throughout. With 50 off the total is 750 and the list total stays 800. With
    // a minimum of 1000 the missing 200 is added as a charge, so both total and list total are
    // 1000 and no discount is stored.
    const struct {
        const char* left;
        const char* discount; // nullptr: none typed
        double minConsume, total, listTotal, discountStored;
    } cases[] = {
        {"enter", "50", 0, 750, 800, 50},
        {"tab", "50", 0, 750, 800, 50},
        {"ok", "50", 0, 750, 800, 50},
        {"none", nullptr, 0, 800, 800, 0},
        {"below the minimum charge", nullptr, 1000, 1000, 1000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        Reset();
        // The minimum charge is given to the room as well as to its bill row, so the case does not
        // depend on which of the two the checkout reads.
        Unit("Hotel", 1, "101", 1, 200, 30, 0, "B1", 0, c.minConsume);
        Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, RZState, MinConsume) Values (1, 'B1', '101', '正在消费', %1)")
                 .arg(c.minConsume));
        Line(1, "B1", "G1", 800);
        OpenBill(1166, Board("Hotel", "101"), 21);
        const QString settlement = Work().BillCode;
        if (c.discount) {
            SetHeader("YHMoney", QString::fromLatin1(c.discount));
            ControlItem* discount = w->mCtrlItems->GetItem(QStringLiteral("YHMoney"));
            bool cancel = false;
            int enter = 13;
            // SetHeader has only placed the text. "enter" and "tab" now run the handler that
            // belongs to that way of leaving the field; "ok" runs neither, so the save has to pick
            // up the discount by itself.
            if (QLatin1String(c.left) == QLatin1String("enter")) w->mCtrlItems_KeyPress(discount, enter);
            if (QLatin1String(c.left) == QLatin1String("tab")) w->mCtrlItems_Validate(discount, cancel);
            // For "ok" nothing has taken the discount yet, so there is no new total to look at
            // before the save.
            if (QLatin1String(c.left) != QLatin1String("ok")) {
                EXPECT_EQ(Work().TotalPrice, c.total);
                EXPECT_EQ(Field(QStringLiteral("TotalPrice")), QString::number(c.total));
                EXPECT_EQ(Field(QStringLiteral("SSMoney")), QString::number(c.total));
            }
        }
        // Exactly what is due, as there is no deposit: a discount that was missed would leave 800
        // due against 750 paid.
        SetHeader("BKZFMoney", QString::number(c.total));
        ASSERT_TRUE(w->ProcSaveOrder(false)) << Texts().join(u'|').toStdString();
        // The same three amounts are read from the settlement and from the bill row, so a save
        // that updates only one of them fails here.
        for (const QString& row : {QStringLiteral(" From Hotel_SFB Where BillCode='") + settlement + u'\'',
                                   QStringLiteral(" From Hotel_BKKD Where BillCode='B1'")}) {
            EXPECT_EQ(Num(QStringLiteral("Select TotalPrice") + row), c.total) << row.toStdString();
            EXPECT_EQ(Num(QStringLiteral("Select YHMoney") + row), c.discountStored) << row.toStdString();
            EXPECT_EQ(Num(QStringLiteral("Select TotalSumHK") + row), c.listTotal) << row.toStdString();
        }
    }
}

// A group of two rooms with a deposit on the main one, checked out with a discount (taken by Enter, or by
// the window's OK straight from the field) or topped up to its minimum charge: the window, the printed
// bill and every bill row show what the settlement stores, the guest paying what is due with no change.
TEST_P(HotelSave, WhatTheCheckoutSettlesIsWhatTheWindowThePrintAndEachBillShow) {
    // Fees of 700 and 700 and goods of 73.51 make 1473.51. Less 73.51 that is 1400, and less the
    // deposit of 500 it is 900 due. With a minimum of 2000, 526.49 is added, giving 2000 and 1500
    // due. Discount, top-up and deposit all fall on the main bill: 773.51 + 526.49 = 1300, of
    // which 800 is due, and the sub-bill stays at 700.
    const struct {
        const char* taken;
        const char* discount; // nullptr: none typed
        double minConsume, total, due, discountStored;
        double main[3], sub[3]; // each bill's TotalPrice, YHMoney, SSMoney
        double paid;            // 0: what is due
    } cases[] = {
        {"enter", "73.51", 0, 1400, 900, 73.51, {700, 73.51, 200}, {700, 0, 700}, 0},
        {"ok", "73.51", 0, 1400, 900, 73.51, {700, 73.51, 200}, {700, 0, 700}, 0},
        {"below the minimum charge", nullptr, 2000, 2000, 1500, 0, {1300, 0, 800}, {700, 0, 700}, 0},
        {"paid more than is due", nullptr, 0, 1473.51, 973.51, 0, {773.51, 0, 273.51}, {700, 0, 700}, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taken);
        Reset();
        Unit("Hotel", 1, "101", 1, 700, 30, 500, "B1", 0, c.minConsume);
        // The last argument is the ID of the main room, which makes 103 a sub-room of 101, so that
        // opening the checkout on 101 brings in both bills.
        Unit("Hotel", 3, "103", 1, 700, 30, 0, "B3", 1);
        Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, RZState, YJMoney, MinConsume) Values (1, 'B1', '101', "
                            "'正在消费', 500, %1)")
                 .arg(c.minConsume));
        Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, RZState) Values (3, 'B3', '103', '正在消费')"));
        for (const auto& [id, bill, room] : {std::tuple{1, "B1", "101"}, std::tuple{3, "B3", "103"}})
            Exec(QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, MtlType, IsRoom, Amount, OriginPrice, "
                                "CJPrice, Agio, Price, SumP) Values (%1, '%2', %1, '%3', '主房间费', 6, 1, 1, 700, 700, 1, 700, 700)")
                     .arg(id)
                     .arg(QString::fromLatin1(bill), QString::fromLatin1(room)));
        Line(2, "B1", "G1", 73.51, "红酒");
        OpenBill(1166, Board("Hotel", "101"), 21);
        const QString settlement = Work().BillCode;
        // 0 in the table stands for the exact amount due, so only the last case pays more: 1000
        // against 973.51.
        const double paid = c.paid ? c.paid : c.due;
        auto shows = [&](const char* when) {
            SCOPED_TRACE(when);
            for (const auto& [key, value] : {std::pair{"TotalPrice", c.total}, std::pair{"SSMoney", c.due},
                                            std::pair{"BKZFMoney", paid}, std::pair{"ZLMoney", 0.0}})
                // A payment set here, not typed, leaves the change box as it was.
                if (!c.paid || QLatin1String(key) != QLatin1String("ZLMoney")) {
                    // QString::number writes six significant digits by default, which is just
                    // enough for 1473.51. A case with an amount such as 12345.67 would be compared
                    // with a rounded text.
                    EXPECT_EQ(Field(QString::fromLatin1(key)), QString::number(value)) << key;
                }
        };
        if (c.discount) {
            SetHeader("YHMoney", QString::fromLatin1(c.discount));
            if (QLatin1String(c.taken) == QLatin1String("enter")) {
                int enter = 13;
                w->mCtrlItems_KeyPress(w->mCtrlItems->GetItem(QStringLiteral("YHMoney")), enter);
                shows("taken");
            }
        }
        // Set after the discount has been taken, just before the save, so that the amount handed
        // over is not replaced by what the discount's handler proposes.
        if (c.paid) SetHeader("BKZFMoney", QString::number(c.paid));
        ASSERT_TRUE(w->ProcSaveOrder(false)) << Texts().join(u'|').toStdString();
        shows("saved");
        const QString row = QStringLiteral(" From Hotel_SFB Where BillCode='") + settlement + u'\'';
        EXPECT_EQ(Num(QStringLiteral("Select TotalPrice") + row), c.total);
        EXPECT_EQ(Num(QStringLiteral("Select SSMoney") + row), c.due);
        EXPECT_EQ(Num(QStringLiteral("Select YHMoney") + row), c.discountStored);
        // Each array holds TotalPrice, YHMoney and SSMoney in that order. The two bills' due
        // amounts add up to the settlement's, as 200 + 700 = 900 in the first case.
        for (const auto& [bill, figures] : {std::pair{"B1", c.main}, std::pair{"B3", c.sub}}) {
            const QString of = QStringLiteral(" From Hotel_BKKD Where BillCode='") + QString::fromLatin1(bill) + u'\'';
            EXPECT_EQ(Num(QStringLiteral("Select TotalPrice") + of), figures[0]) << bill;
            EXPECT_EQ(Num(QStringLiteral("Select YHMoney") + of), figures[1]) << bill;
            EXPECT_EQ(Num(QStringLiteral("Select SSMoney") + of), figures[2]) << bill;
        }
        // The printed bill: the settlement's figures, the change what was paid above what is due. The
        // settlement opened again afterwards prints the same figures as the print at checkout.
        const char* printed[] = {"TotalSumHK", "YHMoney", "TotalPrice", "SSMoney", "BKZFMoney", "ZLMoney"};
        // Reads the print's own head row through w. As w is the fixture's member, the same lambda
        // prints whichever window is open when it is called, which is what lets it be used again
        // for the reopened settlement. A missing head row gives empty values after the failed
        // EXPECT instead of a null access.
        const auto figures = [&] {
            QStringList out;
            RecordsetPtr head = OpenOrderRptRs(w->PrintSource(), *w->mcOrder, w->mstrTable, w->mlngOrderType);
            EXPECT_TRUE(head && !head->Eof());
            for (const char* key : printed)
                out << QString::fromLatin1(key) + u'=' +
                           (head && !head->Eof() ? QString::number(Val(CStr(head->Fields(QString::fromLatin1(key)))), 'f', 2) : QString());
            return out.join(u' ').toStdString();
        };
        const std::string atCheckout = figures();
        // Two figures are derived here: the list total is the total plus the discount, 1400 +
        // 73.51 = 1473.51, and the change is what was paid above what is due, 1000 - 973.51 =
        // 26.49. In the other cases the change is 0.00.
        EXPECT_EQ(atCheckout, (QStringList{QStringLiteral("TotalSumHK=%1").arg(c.total + c.discountStored, 0, 'f', 2),
                                           QStringLiteral("YHMoney=%1").arg(c.discountStored, 0, 'f', 2),
                                           QStringLiteral("TotalPrice=%1").arg(c.total, 0, 'f', 2),
                                           QStringLiteral("SSMoney=%1").arg(c.due, 0, 'f', 2),
                                           QStringLiteral("BKZFMoney=%1").arg(paid, 0, 'f', 2),
                                           QStringLiteral("ZLMoney=%1").arg(paid - c.due, 0, 'f', 2)})
                                  .join(u' ')
                                  .toStdString());
        // Opened from the settlement's row and not from the room, since the checkout has freed the
        // room and it no longer leads to the bill.
        OpenBill(1166, GetHotelByCode(settlement, QStringLiteral("Select * From Hotel_SFB Where 1=1"), QStringLiteral("BillCode")), 21);
        EXPECT_EQ(Work().FlagF, 3);
        EXPECT_EQ(figures(), atCheckout) << "reprinted";
    }
}

// Consumption takes goods, and only goods, from the default store: rooms and the top-up line leave the
// stock rows alone, a store not set or gone is asked for before anything is written, and the bill row
// keeps the discount its lines give, not its whole amount.
TEST_P(HotelSave, ConsumptionTakesOnlyGoodsAndOnlyFromANamedStore) {
    // The store is the only thing that differs between the cases: one that exists, none, and one
    // that does not exist. The last two must be told apart in the message, which names the store
    // only when there is a name to show.
    const struct {
        const char* store;
        const char* refusal; // nullptr: saved
    } cases[] = {
        {"总仓库", nullptr},
        {"", "还没有选择消费的默认仓库。请在【系统选项】-【操作设置】的消费设置中选择默认仓库，消费的商品从该仓库出库！"},
        {"旧仓库", "消费的默认仓库【旧仓库】不存在。请在【系统选项】-【操作设置】的消费设置中选择默认仓库，消费的商品从该仓库出库！"},
    };
    // Inserted once, before the loop, because Reset leaves the catalogue alone; a second insert
    // would repeat the ID.
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, GroupID, Code, Name, SalePrice, MtlType) Values (1, 0, 'G1', '红酒', 73.51, 0)"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.store);
        Reset();
        // Reset does not empty the stock rows, and the case below counts on starting without one
        // for G1.
        Exec(QStringLiteral("Delete From JXC_CKCJB"));
        // Both globals are set after Reset, which puts AllowZeroKC back to 0. It has to be 1 here
        // because G1 has no stock row to take from.
        AllowZeroKC = 1;
        DftCK = QString::fromUtf8(c.store);
        Unit("Hotel", 1, "101", 1, 700, 30, 500, "B1");
        Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, RZState, YJMoney) Values (1, 'B1', '101', '正在消费', 500)"));
        Exec(QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, MtlType, IsRoom, Amount, OriginPrice, "
                            "CJPrice, Agio, Price, SumP) Values (1, 'B1', 1, '101', '主房间费', 6, 1, 1, 700, 700, 1, 700, 700)"));
        std::shared_ptr<clsHotel> stay = Board("Hotel", "101");
        // The room handed to the window carries the same deposit as its bill row, so that 773.51 -
        // 500 = 273.51 can come out as what is due.
        stay->YJMoney = 500;
        OpenBill(1164, stay, 21);
        // Picked from the catalogue as a double click in the tree picks it.
        std::shared_ptr<clsMtl> goods = GetMtlFromDBByCode(QStringLiteral("G1"), 2, QString(), QStringLiteral("Code"));
        ASSERT_TRUE(goods);
        goods->SetAmount(1);
        w->InsertMtl(goods.get(), true);
        w->CalcOrderMtlPrice();
        // The lines carry no reduction, so no discount may appear. Taking the discount as the list
        // total less an amount not yet worked out would show the whole bill here.
        EXPECT_EQ(Work().YHMoney(), 0);
        EXPECT_EQ(w->ProcSaveOrder(false), c.refusal == nullptr) << Texts().join(u'|').toStdString();
        // Empty brackets in a message would mean that a store without a name had been put into it.
        for (const QString& text : Texts()) EXPECT_FALSE(text.contains(QStringLiteral("[]"))) << text.toStdString();
        // Checked for the refused cases too: the room's fee line, code 101, must not become a
        // stock row, nor may a row be made for a store without a name.
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_CKCJB Where CLCode='101' Or CKName=''")), 0);
        if (c.refusal) {
            EXPECT_EQ(Texts(), QStringList{QString::fromUtf8(c.refusal)});
            // The one line left is the room fee arranged above; G1 was not written.
            EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_XFMX")), 1);
            EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_CKCJB")), 0);
            continue;
        }
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_CKCJB Where CKName='总仓库' And CLCode='G1'")), 1);
        // There was no stock row before, so one bottle taken from nothing leaves -1.
        EXPECT_EQ(Num(QStringLiteral("Select Amount From JXC_CKCJB Where CKName='总仓库' And CLCode='G1'")), -1)
            << "the goods consumed left the store";
        const QString of = QStringLiteral(" From Hotel_BKKD Where BillCode='B1'");
        EXPECT_EQ(Num(QStringLiteral("Select TotalPrice") + of), 773.51);
        EXPECT_EQ(Num(QStringLiteral("Select YHMoney") + of), 0);
        EXPECT_EQ(Num(QStringLiteral("Select SSMoney") + of), 273.51);
        QStringList figures;
        ASSERT_TRUE(ReconcileVoucherFigures(figures));
        EXPECT_TRUE(figures.filter(QStringLiteral("JXC_CKCJB")).isEmpty()) << figures.join(u'\n').toStdString();
        EXPECT_TRUE(figures.filter(QStringLiteral("stock")).isEmpty()) << figures.join(u'\n').toStdString();
        // Counted from the lines again, as the recount and the check do, the store holds what it did less the bill.
        Exec(QStringLiteral("Update JXC_CKCJB Set Amount=5"));
        // The assignment empties the list and passes it on in one step, so figures from the first
        // run are not mixed with those of the second.
        ASSERT_TRUE(ReconcileVoucherFigures(figures = {}));
        EXPECT_FALSE(figures.filter(QStringLiteral("stock\t总仓库\tG1\tstored 5\tlines -1")).isEmpty()) << figures.join(u'\n').toStdString();
    }
}

// Room 102 is a sub-room of 101, so one checkout settles both bills: 10 + 20 = 30. The same window
// goes through two refusals before it succeeds, which shows that a refused save leaves it fit for
// another try.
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
    // The fixed opening and ending are 5 and 14 characters, 19 together. A length above 20
    // therefore means that at least two characters, the field's name, stand between them.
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
    // ParentID=0 is asked of both rooms, so 102 must also be released from its group and not only
    // marked free.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel Where State=0 And BillCode='' And ParentID=0")), 2);
    // RelBillCode is the link from a bill to its settlement; both bills of the group must point to
    // the one settlement.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_BKKD Where RZState='已经离店' And RelBillCode='") + settlement + u'\''), 2);
}

// Room 101 is in use with sub-room 104, 102 is free at the same price and 103 is booked. The three
// refusals run in one window, and the successful move then follows in that same window, so nothing
// may have been left behind by them.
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
    // One case for each refusal: the room itself, a room that does not exist, and a room in a
    // state other than free.
    for (const Case& c : {Case{"101", QStringLiteral("新房间号跟原房间号相同！")}, Case{"999", QStringLiteral("房间号999 不存在，请重新输入！")},
                          Case{"103", QStringLiteral("新房间是非可供状态，请选择可供的房间！")}}) {
        MsgBoxSeam::ClearLog();
        SetHeader("Code", QString::fromLatin1(c.code));
        EXPECT_FALSE(w->ProcSaveOrder(false)) << c.code;
        // The whole list is compared, so the refusal must be the only thing said: no question
        // about the move may come before it.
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
    // At an equal price the fee line itself is moved to the new room, so there is still one line.
    // A change of price leaves the old line and adds a second one, as the next test shows.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_XFMX")), 1);
    EXPECT_EQ(Text(QStringLiteral("Select BillCode From Hotel Where Code='102'")), QStringLiteral("B1"));
    EXPECT_EQ(Num(QStringLiteral("Select State From Hotel Where Code='102'")), 1);
    EXPECT_EQ(Num(QStringLiteral("Select State From Hotel Where Code='101'")), 0);
    // The sub-room's parent is kept twice, as ID and as code. Both must change from 101 to 102, ID
    // 1 to 2, or the group would still hang under a room that is now free.
    EXPECT_EQ(Num(QStringLiteral("Select ParentID From Hotel Where Code='104'")), 2);
    EXPECT_EQ(Text(QStringLiteral("Select ParentCode From Hotel Where Code='104'")), QStringLiteral("102"));
}

// A room of the same type at another price: the question shows both prices, the old room's line stays as
// billed and the new room bills its own price from the change.
TEST_P(HotelSave, ARoomChangeToAnotherPriceSaysSoAndBillsTheNewPrice) {
    // Same kind of room, 388 against 420. The bill row also gets a group name and an opening time
    // here, because the move has to take over the new price and still leave the time as it was.
    Unit("Hotel", 1, "101", 1, 388, 30, 0, "B1");
    Unit("Hotel", 2, "102", 0, 420, 30, 0);
    Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, Price, GroupName, BeginDate) Values (1, 'B1', '101', 388, '标间', "
                        "'2024-05-01 08:00:00')"));
    Line(1, "B1", "101", 388, "主房间费");
    OpenBill(1171, Board("Hotel", "101"), 21);
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    MsgBoxSeam::ClearLog();
    SetHeader("Code", QStringLiteral("102"));
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Texts().join(u'|').toStdString();
    ASSERT_EQ(Texts().size(), 1);
    EXPECT_FALSE(Texts()[0].contains(QStringLiteral("房价相同"))) << Texts()[0].toStdString();
    EXPECT_TRUE(Texts()[0].contains(QStringLiteral("房价：388"))) << Texts()[0].toStdString();
    EXPECT_TRUE(Texts()[0].contains(QStringLiteral("房价：420"))) << Texts()[0].toStdString();
    EXPECT_EQ(Text(QStringLiteral("Select Code From Hotel_BKKD Where BillCode='B1'")), QStringLiteral("102"));
    // Two lines now: the old room keeps 388 and the new one is billed at 420, which makes the
    // bill's total 388 + 420 = 808.
    EXPECT_EQ(Num(QStringLiteral("Select Price From Hotel_XFMX Where CLCode='101'")), 388);
    EXPECT_EQ(Num(QStringLiteral("Select Price From Hotel_XFMX Where CLCode='102'")), 420);
    // The bill, and so its settlement, carries the new room's kind and price; its opening time stays.
    EXPECT_EQ(Num(QStringLiteral("Select Price From Hotel_BKKD Where BillCode='B1'")), 420);
    EXPECT_EQ(Num(QStringLiteral("Select PriceDay From Hotel_BKKD Where BillCode='B1'")), 420) << "a bill priced again keeps it";
    EXPECT_EQ(Num(QStringLiteral("Select TotalPrice From Hotel_BKKD Where BillCode='B1'")), 808) << "the bill's total follows its lines";
    EXPECT_TRUE(Text(QStringLiteral("Select BeginDate From Hotel_BKKD Where BillCode='B1'")).startsWith(QStringLiteral("2024-05-01")));
}

// The window's note tells what the change bills, and the change bills just that: the new room's own
// price, or the one typed.
TEST_P(HotelSave, TheRoomChangeNoteSaysWhatTheChangeBills) {
    struct Case {
        const char* typed;
        double billed;
    };
    // An empty price takes the new room's own 420; a typed 350 goes before it. Both have to reach
    // the bill row and the new fee line.
    for (const Case& c : {Case{"", 420}, Case{"350", 350}}) {
        Reset();
        Unit("Hotel", 1, "101", 1, 388, 30, 0, "B1");
        Unit("Hotel", 2, "102", 0, 420, 30, 0);
        Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, Price, GroupName) Values (1, 'B1', '101', 388, '标间')"));
        Line(1, "B1", "101", 388, "主房间费");
        OpenBill(1171, Board("Hotel", "101"), 21);
        const QString note = w->lblTipMsg->text();
        EXPECT_FALSE(w->lblTipMsg->isHidden());
        EXPECT_TRUE(note.contains(QStringLiteral("按新房间的类型和房价计费"))) << note.toStdString();
        EXPECT_TRUE(note.contains(QStringLiteral("输入价格时按所输价格计费"))) << note.toStdString();
        MsgBoxSeam::Script({QStringLiteral("Yes")});
        SetHeader("Code", QStringLiteral("102"));
        // Set after the room code, in the order a user fills the fields, so that a price proposed
        // for the new room cannot replace the typed one.
        SetHeader("Price", QString::fromLatin1(c.typed));
        ASSERT_TRUE(w->ProcSaveOrder(false)) << c.typed << ' ' << Texts().join(u'|').toStdString();
        EXPECT_EQ(Num(QStringLiteral("Select Price From Hotel_BKKD Where BillCode='B1'")), c.billed) << c.typed;
        EXPECT_EQ(Num(QStringLiteral("Select Price From Hotel_XFMX Where CLCode='102'")), c.billed) << c.typed;
    }
}

// The window is opened on 101, and 102 and 103 are added from the tree, 103 being booked. The
// first unit gets the number the window shows and becomes the parent; each further unit gets a
// number of its own and hangs under it.
TEST_P(HotelSave, OpeningSeveralUnitsGivesEachItsOwnBillUnderTheFirst) {
    Group();
    Unit("Hotel", 1, "101", 0, 200, 30, 100);
    Unit("Hotel", 2, "102", 0, 300, 30, 100);
    Unit("Hotel", 3, "103", 2, 200, 30, 100, "YD3");
    OpenBill(1162, Board("Hotel", "101"), 21);
    Pick("102");
    Pick("103");
    ASSERT_EQ(Rows(w->grdPage), 3);
    const QString code = Work().BillCode;
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Texts().join(u'|').toStdString();
    EXPECT_EQ(Num(QStringLiteral("Select Count(Distinct BillCode) From Hotel_BKKD")), 3);
    EXPECT_EQ(Text(QStringLiteral("Select BillCode From Hotel_BKKD Where Code='101'")), code);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel Where State=1")), 3);
    // The further units hang under the opened-on unit, each with its own fee line; the deposit is the first's.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel Where ParentID=1 And ParentCode='101'")), 2);
    EXPECT_EQ(Num(QStringLiteral("Select ParentID From Hotel Where Code='101'")), 0);
    // The join pairs a fee line with a unit only when both the bill number and the room code
    // agree. A line put on another unit's bill would drop out and leave fewer than 3.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_XFMX X Inner Join Hotel U On X.BillCode=U.BillCode And X.CLCode=U.Code")), 3);
    EXPECT_EQ(Num(QStringLiteral("Select TotalPrice From Hotel_BKKD Where Code='102'")), 300);
    // All three units were given a deposit of 100, but only one deposit row may be written, on the
    // first unit's bill.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_YJGL")), 1);
    EXPECT_EQ(Text(QStringLiteral("Select BillCode From Hotel_YJGL")), code);
    // Saved again: the same three bills.
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Texts().join(u'|').toStdString();
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_BKKD")), 3);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_XFMX")), 3);
}

// First the booking of 102 is refused by the database, and 101 must not stay booked alone. Then
// the same booking without the refusal must hold both units, each under a number of its own.
TEST_P(HotelSave, BookingHoldsEveryUnitOrNone) {
    Group();
    Unit("Hotel", 1, "101", 0);
    Unit("Hotel", 2, "102", 0);
    Unit("Hotel", 3, "103", 0);
    OpenBill(1163, Board("Hotel", "101"), 21);
    Pick("102");
    Pick("103");
    ASSERT_EQ(Rows(w->grdPage), 3);
    // "<<" takes the last unit out again.
    GridModel* page = w->grdPage->grid();
    // A selection over the whole last row, which is 103; the columns run from the first free one
    // to the last, as "<<" works on the selected rows.
    page->Select(page->Rows() - 1, page->FixedCols(), page->Rows() - 1, page->Cols() - 1);
    w->cmdSelect_Click(1);
    ASSERT_EQ(Rows(w->grdPage), 2);
    Refuse("Hotel_Order", "%1Code='102'");
    const qsizetype before = LogLines().size();
    EXPECT_FALSE(w->ProcSaveOrder(false));
    Failed("refuse", before);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_Order")), 0);
    // The state and the number on the units are written by the same save as the bookings, so they
    // must be undone with them.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel Where State<>0 Or BillCode<>''")), 0);
    // Refused no more: each unit its own booking, held by its number.
    Reset();
    // The units are put in again because Reset emptied Hotel. The tree's group is still there, as
    // hotel_group is not among the tables it empties.
    Unit("Hotel", 1, "101", 0);
    Unit("Hotel", 2, "102", 0);
    Unit("Hotel", 3, "103", 0);
    OpenBill(1163, Board("Hotel", "101"), 21);
    Pick("102");
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Texts().join(u'|').toStdString();
    EXPECT_EQ(Num(QStringLiteral("Select Count(Distinct BillCode) From Hotel_Order")), 2);
    // State 2 and a matching number tie each unit to its own booking row; a booking without its
    // unit, or the other way round, is not counted.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel H Inner Join Hotel_Order B On H.BillCode=B.BillCode Where H.State=2")), 2);
}

// Each command with the database refusing its last write: the save says so and nothing of it stays.
TEST_P(HotelSave, AFailureInsideACommandLeavesNothingOfIt) {
    struct Case {
        const char* name;
        std::function<void()> arrange;   // rows, the window, the user's entries
        const char* table;
        const char* refused;
        std::function<void()> unchanged; // what must read as before
        const char* reason = "refuse";   // what the error log names
    };
    // Three rooms in use, but bill rows only for the first two. B1 has one line of 10, which is
    // the amount the checkout case pays by card. It is called from inside a case's arrange, so its
    // rows are put in after Reset.
    auto standard = [&] {
        Unit("Hotel", 1, "101", 1, 200, 30, 0, "B1");
        Unit("Hotel", 2, "102", 1, 200, 30, 0, "B2");
        Unit("Hotel", 3, "103", 1, 200, 30, 0, "B3");
        Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, RZState, TotalPrice) Values (1, 'B1', '101', '正在消费', 10)"));
        Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, RZState, TotalPrice) Values (2, 'B2', '102', '正在消费', 0)"));
        Line(1, "B1", "G1", 10);
    };
    // Runs a query for one number and names the query when the number differs; the queries are
    // about bills, lines and deposits as well as units.
    auto units = [&](const char* sql, double expected) { EXPECT_EQ(Num(QString::fromUtf8(sql)), expected) << sql; };
    const std::vector<Case> cases = {
        {"consumption",
         [&] {
             standard();
             // Set inside arrange, because the loop calls Reset just before it and that puts the
             // value back to 0. Without it the save would stop at the stock check and never reach
             // the refused write.
             AllowZeroKC = 1; // the goods has no stock
             OpenBill(1164, Board("Hotel", "101"), 21);
             auto m = std::make_shared<clsMtl>();
             m->Code = QStringLiteral("G2");
             m->Name = QStringLiteral("茶");
             m->SetAmount(1);
             w->InsertMtl(m.get(), true);
         },
         // The lines are written anew: the stored line goes first, then the new one is refused.
         "Hotel_XFMX", "%1CLCode='G2'",
         [&] { units("Select Count(*) From Hotel_XFMX Where ID=1 And CLCode='G1' And SumP=10", 1); },
         "SaveXFMX"}, // the line save's own reason is logged by it
        {"deposit",
         [&] {
             standard();
             OpenBill(1165, Board("Hotel", "101"), 21);
             // 80 is also the value the refusal waits for on the bill row. The deposit row that
             // goes with it must not stay behind once the bill's figure is refused.
             SetHeader("YJMoney", QStringLiteral("80"));
         },
         "Hotel_BKKD", "%1YJMoney=80",
         [&] { units("Select Count(*) From Hotel_YJGL", 0); }},
        {"checkout",
         [&] {
             standard();
             // The card holds 100 and the bill is 10, so the balance check passes and the save
             // gets as far as the member's row. The refusal fires when the amount spent from the
             // card becomes 10, and settlement, room and bill must then read as before.
             Member(1, "M1", "可用", 100, QString());
             Exec(QStringLiteral("Insert Into Mem_Pay (ID, ObjID, Code, JFValue) Values (1, 1, 'P1', 100)"));
             OpenBill(1166, Board("Hotel", "101"), 21);
             SetHeader("customercode", QStringLiteral("M1"));
             SetHeader("SKMode", QStringLiteral("储值卡扣除"));
         },
         "Member", "%1TotalXFCZK=10",
         [&] {
             units("Select Count(*) From Hotel_SFB", 0);
             units("Select Count(*) From Hotel Where State=1 And BillCode='B1'", 1);
             units("Select Count(*) From Hotel_BKKD Where RZState='已经离店'", 0);
             units("Select TotalJE From Member", 100);
             units("Select Count(*) From Hotel_BKKD", 2);
         }},
        {"merge",
         [&] {
             standard();
             OpenBill(1167, Board("Hotel", "101"), 21);
             GridModel* left = w->grdLeft->grid();
             ASSERT_EQ(Rows(w->grdLeft), 2);
             // Selects both rows on the left, 102 and 103, so that ">>" moves them together. The
             // refusal is aimed at 103 alone, so 102 must not be left hanging under 101 by itself.
             left->Select(left->FixedRows(), left->FixedCols(), left->Rows() - 1, left->Cols() - 1);
             w->cmdSelect_Click(0);
             ASSERT_EQ(Rows(w->grdPage), 2);
             MsgBoxSeam::Script({QStringLiteral("Yes")});
         },
         "Hotel", "%1Code='103' And %1ParentID<>0",
         [&] { units("Select Count(*) From Hotel Where ParentID<>0 Or ParentCode<>''", 0); }},
        {"split",
         [&] {
             Unit("Hotel", 1, "101", 1, 200, 30, 0, "B1");
             Unit("Hotel", 2, "102", 1, 200, 30, 0, "B2", 1);
             Unit("Hotel", 3, "103", 1, 200, 30, 0, "B3", 1);
             // Gives the sub-rooms the parent's code as well, since the check afterwards asks for
             // both ParentID=1 and ParentCode='101' on the two rooms.
             Exec(QStringLiteral("Update Hotel Set ParentCode='101' Where ParentID=1"));
             OpenBill(1168, Board("Hotel", "101"), 21);
             GridModel* page = w->grdPage->grid();
             // The rows are written straight into the grid with nothing but the code, in place of
             // picking them on the other side. The release of 103 is refused, so the group must
             // still hold both.
             for (const char* code : {"102", "103"}) {
                 const int r = page->AddItem();
                 page->SetTextMatrix(r, page->ColIndex(QStringLiteral("Code")), QString::fromLatin1(code));
             }
         },
         "Hotel", "%1Code='103' And %1ParentID=0",
         [&] { units("Select Count(*) From Hotel Where ParentID=1 And ParentCode='101'", 2); }},
        {"room change",
         [&] {
             standard();
             // Another kind of room at another price, so the move needs a fee line of its own, and
             // that line is what gets refused. The StopJS=0 check then shows that the old line was
             // not left stopped with nothing to follow it.
             Unit("Hotel", 5, "105", 0, 500, 50, 0);
             Exec(QStringLiteral("Update Hotel Set GroupName='套房' Where Code='105'"));
             OpenBill(1171, Board("Hotel", "101"), 21);
             SetHeader("Code", QStringLiteral("105"));
             MsgBoxSeam::Script({QStringLiteral("Yes"), QStringLiteral("Yes")});
         },
         "Hotel_XFMX", "%1CLName='房间费'",
         [&] {
             units("Select Count(*) From Hotel_BKKD Where Code='101' And BillCode='B1'", 1);
             units("Select State From Hotel Where Code='105'", 0);
             units("Select Count(*) From Hotel Where Code='101' And BillCode='B1' And State=1", 1);
             units("Select Count(*) From Hotel_XFMX Where BillCode='B1' And StopJS=0", 1);
         }},
        {"direct bill",
         [&] {
             Unit("CY_Table", 1, "A1", 0, 0, 50, 0);
             // There is no bill beforehand: this command makes the bill and its settlement in one
             // save. With every settlement row refused, the bill row must go as well.
             OpenBill(1180, Board("CY_Table", "A1"), 22);
         },
         "Hotel_SFB", "1=1",
         [&] { units("Select Count(*) From Hotel_BKKD", 0); }},
        {"expense",
         [&] {
             Unit("Hotel", 1, "101", 0);
             OpenBill(1194, Board("Hotel", "101"), 21);
         },
         "Hotel_SFB", "1=1",
         [&] { units("Select Count(*) From Hotel_SFB", 0); }},
    };
    // The order inside the loop matters: clear, arrange and open, and only then refuse, so that
    // the refusal meets the save and not the arranged rows. The log marks are taken last, so lines
    // written while the window opened are not counted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        c.arrange();
        // An ASSERT inside a case's arrange leaves only that lambda. Without this the save would
        // run on a half-arranged window, or on none.
        if (HasFatalFailure()) return;
        Refuse(c.table, c.refused);
        MsgBoxSeam::ClearLog();
        const qsizetype before = LogLines().size();
        const auto logged = LogLines().filter(QStringLiteral("SaveOrderEx")).size();
        EXPECT_FALSE(w->ProcSaveOrder(false));
        Failed(c.reason, before);
        c.unchanged();
        // One more line and not two: a failure that passes through several layers may be logged
        // under this name once only.
        EXPECT_EQ(LogLines().filter(QStringLiteral("SaveOrderEx")).size(), logged + 1);
    }
}

// Two checkouts paying from one card: the later one, its checks passed while the first was being
// saved, finds the balance the first left and refuses.
TEST_P(HotelSave, TwoCheckoutsFromOneCardNeverOverdrawIt) {
    // Two bills of 60 and one card with 100: either can be paid alone, both together cannot. The
    // second save has to judge the balance again at the moment it writes.
    Unit("Hotel", 1, "101", 1, 200, 30, 0, "B1");
    Unit("Hotel", 2, "102", 1, 200, 30, 0, "B2");
    Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, RZState) Values (1, 'B1', '101', '正在消费')"));
    Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, RZState) Values (2, 'B2', '102', '正在消费')"));
    Line(1, "B1", "G1", 60);
    Line(2, "B2", "G2", 60);
    Member(1, "M1", "可用", 100, HashUserPwd(QStringLiteral("Pw1")));
    Exec(QStringLiteral("Insert Into Mem_Pay (ID, ObjID, Code, JFValue) Values (1, 1, 'P1', 100)"));
    auto payByCard = [&] {
        SetHeader("customercode", QStringLiteral("M1"));
        SetHeader("SKMode", QStringLiteral("储值卡扣除"));
    };
    OpenBill(1166, Board("Hotel", "101"), 21);
    payByCard();
    // Moved out of w so that the first window lives on while OpenBill puts the second one there.
    // payByCard works on w, so it had to be called before the move.
    std::unique_ptr<dlgOrder> first = std::move(w);
    OpenBill(1166, Board("Hotel", "102"), 21);
    payByCard();
    // The second checkout's password prompt: the first checkout is saved meanwhile.
    bool firstSaved = false;
    // Takes the place of the modal run, so the test acts at the very moment the second checkout
    // waits for the card's password. Dialogs other than the password box are turned down.
    OrderRunModal() = [&](QDialog* d) {
        auto* box = qobject_cast<dlgInput*>(d);
        if (!box) return int(QDialog::Rejected);
        if (!firstSaved) {
            // Set before the nested save, not after it. The first checkout asks for the password
            // as well and comes back into this function; with the flag already true it just gets
            // its password instead of starting the save again.
            firstSaved = true;
            EXPECT_TRUE(first->ProcSaveOrder(false)) << Texts().join(u'|').toStdString();
        }
        box->txtEdit->setText(QStringLiteral("Pw1"));
        box->cmdOK_Click();
        return int(QDialog::Accepted);
    };
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->ProcSaveOrder(false));
    EXPECT_TRUE(firstSaved);
    // The first checkout left 100 - 60 = 40, which is less than the 60 now asked. The number in
    // the message shows that the balance was read afresh and not kept from before the prompt.
    EXPECT_TRUE(Texts().contains(QStringLiteral("卡内余额为[40]<当前消费金额[60]"))) << Texts().join(u'|').toStdString();
    EXPECT_EQ(Num(QStringLiteral("Select TotalJE From Member")), 40);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_SFB")), 1);
    // Room 102 is still in use, so the refused checkout did not free it.
    EXPECT_EQ(Num(QStringLiteral("Select State From Hotel Where Code='102'")), 1);
    EXPECT_FALSE(w->mbSaved);
    first->close();
}

// At checkout a row of the group list shows that bill's lines alone and makes it the owning record.
TEST_P(HotelSave, CheckoutGroupListShowsTheChosenBillsLines) {
    Unit("Hotel", 1, "101", 1, 200, 30, 0, "B1");
    Unit("Hotel", 2, "102", 1, 200, 30, 0, "B2", 1);
    Line(1, "B1", "G1", 10);
    Line(2, "B2", "G2", 20);
    OpenBill(1166, Board("Hotel", "101"), 21);
    GridModel* left = w->grdLeft->grid();
    GridModel* page = w->grdPage->grid();
    const int codeCol = left->ColIndex(QStringLiteral("Code"));
    // Looked up by room code, as the order of the rows in the list is not something the test
    // relies on.
    const int sub = left->FindRow(QStringLiteral("102"), left->FixedRows(), codeCol, false, true);
    ASSERT_GE(sub, left->FixedRows());
    // Both bills' lines are loaded from the start. Choosing a bill only hides the rows of the
    // other, so Rows stays 2 and only RowHidden tells them apart.
    ASSERT_EQ(Rows(w->grdPage), 2);
    auto shown = [&] {
        QStringList codes;
        // Cell counts data rows from 1, while the grid counts from its fixed rows, hence the
        // shift.
        for (int r = page->FixedRows(); r < page->Rows(); ++r)
            if (!page->RowHidden(r)) codes << Cell(r - page->FixedRows() + 1, "Code");
        return codes;
    };
    left->MoveTo(sub, std::max(left->FixedCols(), 1));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("G2")});
    // The owner must follow the chosen row, to unit 2 here and back to unit 1 below, so that what
    // is done next applies to the bill on view.
    EXPECT_EQ(w->mlngObjID, 2);
    const int main = left->FindRow(QStringLiteral("101"), left->FixedRows(), codeCol, false, true);
    left->MoveTo(main, std::max(left->FixedCols(), 1));
    EXPECT_TRUE(shown().contains(QStringLiteral("G1")));
    EXPECT_EQ(w->mlngObjID, 1);
}

// The charging methods are the entries of their category list: the room-fee pick lists them.
TEST_P(HotelSave, ChargingMethodsComeFromTheirCategoryList) {
    InitRateType();
    ASSERT_EQ(RateTypeDict.size(), 2);
    EXPECT_EQ(RateTypeDict[1].Name, QStringLiteral("按小时计费"));
    // Entry 1 has ID 2, so the position and the ID differ. The check on the line's RateType below
    // can therefore tell that the ID was stored.
    EXPECT_EQ(RateTypeDict[1].ID, 2);
    Unit("YL_Hotel", 1, "K1", 1, 200, 30, 0, "B1");
    OpenBill(1164, Board("YL_Hotel", "K1"), 24);
    w->mstrSelField = QStringLiteral("fj");
    // The answer waiting for the prompt that InsertMtlEx brings up: the charging method by its
    // name, which has to come back on the line as ID 2.
    typed = {QStringLiteral("按小时计费")};
    w->InsertMtlEx(QStringLiteral("K9"), QStringLiteral("包房9"), QVariant());
    ASSERT_EQ(Rows(w->grdPage), 1);
    EXPECT_EQ(GetRowMtl(*w->grdPage->grid(), w->grdPage->grid()->FixedRows())->RateType, 2);
    // The list is global, so it is emptied again for the tests that follow.
    RateTypeDict.clear();
}

// The road of a bill from 确定 (F8), with the real opener of the next step: an opening with 开单后立即增加消费
// checked goes on to the consumption window of the same bill and 结账 there to its checkout; the box unchecked,
// the hotel's own opening (no box), 确定 on the consumption and the checkout end the road, their bill saved.
TEST_P(HotelSave, OkGoesOnAlongTheRoadOfTheBill) {
    // Fires the window's own F8 shortcut directly, so the test does not depend on which window has
    // the keyboard.
    auto f8 = [](dlgOrder& o) {
        for (QShortcut* s : o.findChildren<QShortcut*>())
            if (s->key() == QKeySequence(Qt::Key_F8)) emit s->activated();
    };
    // The later windows are opened by the one before and are not in w, so they are found among the
    // application's top-level widgets. Hidden and unloaded ones are left out, which makes an empty
    // list mean that the road has ended.
    auto shown = [] {
        QList<dlgOrder*> open;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* o = qobject_cast<dlgOrder*>(t); o && o->isVisible() && !o->Unloaded()) open << o;
        return open;
    };
    auto reconciled = [] {
        QStringList figures;
        EXPECT_TRUE(ReconcileVoucherFigures(figures));
        EXPECT_EQ(figures, QStringList()) << figures.join(u'\n').toStdString();
    };
    // G1 into the lines, as a double click in the goods tree puts it.
    auto consume = [](dlgOrder& o, double amount) {
        std::shared_ptr<clsMtl> goods = GetMtlFromDBByCode(QStringLiteral("G1"), 2, QString(), QStringLiteral("Code"));
        ASSERT_TRUE(goods);
        goods->SetAmount(amount);
        o.InsertMtl(goods.get(), true);
    };
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, GroupID, Code, Name, SalePrice, MtlType) Values (1, 0, 'G1', '红酒', 73.5, 0)"));
    AllowZeroKC = 1;
    DftCK = QStringLiteral("总仓库");
    struct Case {
        const char* table;
        long soft;
        bool checked;
    };
    // The first case leaves the box unchecked. The second asks for it on a hotel room, where the
    // box is hidden, so the request has no effect. Only the third goes on to consumption and
    // checkout.
    for (const Case& c : {Case{"CY_Table", 22, false}, Case{"Hotel", 21, true}, Case{"CY_Table", 22, true}}) {
        SCOPED_TRACE(c.soft * 10 + c.checked);
        Reset();
        AllowZeroKC = 1;
        Unit(c.table, 1, "A1", 0, 200, 50, 0);
        OpenBill(1162, Board(c.table, "A1"), c.soft);
        // isHidden and not isVisible: it asks about the box itself, whether or not the window
        // around it is on screen.
        if (!w->chkRelOper->isHidden()) w->chkRelOper->setChecked(c.checked);
        f8(*w);
        const QString code = Text(QStringLiteral("Select BillCode From %1 Where Code='A1'").arg(QString::fromLatin1(c.table)));
        ASSERT_FALSE(code.isEmpty()) << Texts().join(u'|').toStdString();
        EXPECT_EQ(Text(QStringLiteral("Select RZState From Hotel_BKKD Where BillCode='") + code + u'\''), QStringLiteral("正在消费"));
        reconciled();
        if (!c.checked || c.soft == 21) {
            EXPECT_TRUE(shown().isEmpty());
            continue;
        }
        ASSERT_EQ(shown().size(), 1);
        dlgOrder* add = shown()[0];
        // The opening has unloaded itself once the next window is up, so the bill is open in one
        // window only.
        EXPECT_TRUE(w->Unloaded());
        EXPECT_EQ(add->GetMsgID(), 1164);
        EXPECT_EQ(add->mlngOrderType, 2203);
        EXPECT_EQ(add->txtCode->text(), code);

        consume(*add, 1);
        // 结账 opens the checkout while the consumption window's own handler is still running. The
        // QPointer turns null if that window is deleted meanwhile, which would leave the handler
        // running on a destroyed object.
        const QPointer<dlgOrder> running = add;
        add->tbrTop_ButtonClick(1, QStringLiteral("JZ"));
        EXPECT_TRUE(running) << "the consumption window was deleted inside its own 结账";
        EXPECT_EQ(Num(QStringLiteral("Select TotalPrice From Hotel_BKKD Where BillCode='") + code + u'\''), 73.5);
        reconciled();
        ASSERT_EQ(shown().size(), 1);
        dlgOrder* checkout = shown()[0];
        EXPECT_EQ(checkout->GetMsgID(), 1166);
        EXPECT_EQ(checkout->mlngOrderType, 2205);
        GridModel* left = checkout->grdLeft->grid();
        ASSERT_GT(left->Rows(), left->FixedRows());
        // The checkout must have come up on this very bill and not merely on the same table.
        EXPECT_EQ(left->TextMatrix(left->FixedRows(), left->ColIndex(QStringLiteral("BillCode"))), code);

        // Nothing is typed before F8, so the payment that the window proposes has to be enough to
        // settle the bill.
        f8(*checkout);
        EXPECT_EQ(Text(QStringLiteral("Select RZState From Hotel_BKKD Where BillCode='") + code + u'\''), QStringLiteral("已经离店"))
            << Texts().join(u'|').toStdString();
        EXPECT_EQ(Num(QStringLiteral("Select State From CY_Table Where Code='A1'")), 0);
        reconciled();
        EXPECT_TRUE(shown().isEmpty());
        checkout->close();
    }
    // 确定 on the consumption of a bill saves its lines and opens nothing.
    Unit("CY_Table", 2, "A2", 1, 0, 50, 0, "B2");
    Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, RZState) Values (9, 'B2', 'A2', '正在消费')"));
    OpenBill(1164, Board("CY_Table", "A2"), 22);
    consume(*w, 2);
    f8(*w);
    // Two bottles at 73.5 make 147; the table itself adds no fee line.
    EXPECT_EQ(Num(QStringLiteral("Select TotalPrice From Hotel_BKKD Where BillCode='B2'")), 147);
    EXPECT_TRUE(shown().isEmpty());
    reconciled();
    dlgOrder::ReleaseShared();
}

} // namespace

// The bill already has a stored G1 line, and a second one is added in the window. Both must stay
// separate lines that can be edited, and the save has to take the typed quantities, 2 + 3 = 5, and
// not those the lines came with. The test can name HotelSave here because an unnamed namespace
// stays visible in the rest of its source file.
TEST_P(HotelSave, ConsumptionQuantitiesAreTypedIntoTheLines) {
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, GroupID, Code, Name, SalePrice, MtlType) Values (1, 0, 'G1', '红酒', 8, 0)"));
    AllowZeroKC = 1;
    DftCK = QStringLiteral("总仓库");
    Unit("Hotel", 1, "101", 1, 700, 30, 500, "B1");
    Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, RZState, YJMoney) Values (1, 'B1', '101', '正在消费', 500)"));
    Line(1, "B1", "G1", 8, "红酒");
    OpenBill(1164, Board("Hotel", "101"), 21);
    std::shared_ptr<clsMtl> goods = GetMtlFromDBByCode(QStringLiteral("G1"), 2, QString(), QStringLiteral("Code"));
    ASSERT_TRUE(goods);
    goods->SetAmount(1);
    w->InsertMtl(goods.get(), true);
    GridModel* g = w->grdPage->grid();
    const int am = g->ColIndex(QStringLiteral("Amount"));
    ASSERT_GE(am, 0);
    // The stored line and the one just added: each quantity cell opens on typing and takes the digits.
    for (const auto& [stored, typed] : {std::pair{true, "2"}, std::pair{false, "3"}}) {
        int row = -1;
        // Both lines carry the code G1, so IsSaved is what tells the stored one from the new one.
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (GetRowMtl(*g, r) && GetRowMtl(*g, r)->IsSaved == stored && GetRowMtl(*g, r)->Code == QStringLiteral("G1")) row = r;
        ASSERT_GE(row, 0) << stored;
        g->SetRow(row);
        g->SetCol(am);
        ASSERT_TRUE(g->EditCell()) << stored;
        ASSERT_TRUE(g->CommitEdit(QString::fromLatin1(typed))) << stored;
        // Read from the line object behind the row and not from the cell's text, because a
        // quantity that only reached the display would be lost at the save.
        EXPECT_DOUBLE_EQ(GetRowMtl(*g, row)->Amount(), Val(QString::fromLatin1(typed))) << stored;
    }
    EXPECT_TRUE(w->ProcSaveOrder(false)) << Texts().join(u'|').toStdString();
    EXPECT_EQ(Num(QStringLiteral("Select Sum(Amount) From Hotel_XFMX Where BillCode='B1' And CLCode='G1'")), 5);
    QStringList figures;
    ASSERT_TRUE(ReconcileVoucherFigures(figures));
    EXPECT_EQ(figures, QStringList()) << figures.join(u'\n').toStdString();
}

// Two workstations on one bill's consumption: the later save is refused, naming who saved the bill and
// when, and writes nothing over the first; the bill opened again takes it.
TEST_P(HotelSave, AConsumptionSavedOverAnotherWorkstationsIsRefused) {
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, GroupID, Code, Name, SalePrice, MtlType) Values (1, 0, 'G1', '红酒', 8, 0)"));
    AllowZeroKC = 1;
    Unit("Hotel", 1, "101", 1, 700, 30, 500, "B1");
    Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, RZState, YJMoney) Values (1, 'B1', '101', '正在消费', 500)"));
    Line(1, "B1", "G1", 8, "红酒");
    const QString sum = QStringLiteral("Select Sum(Amount) From Hotel_XFMX Where BillCode='B1' And CLCode='G1'");
    auto add = [&](double n) {
        std::shared_ptr<clsMtl> goods = GetMtlFromDBByCode(QStringLiteral("G1"), 2, QString(), QStringLiteral("Code"));
        ASSERT_TRUE(goods);
        goods->SetAmount(n);
        w->InsertMtl(goods.get(), true);
    };
    OpenBill(1164, Board("Hotel", "101"), 21);
    // Both windows are opened before either saves, so each holds the bill as it was at the start.
    // The one put aside here is the later to save.
    std::unique_ptr<dlgOrder> other = std::move(w);
    OpenBill(1164, Board("Hotel", "101"), 21);
    const double before = Num(sum);
    add(2);
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Texts().join(u'|').toStdString();
    ASSERT_EQ(Num(sum), before + 2);

    // The helper add and the checks work on w, so the windows change places to let the earlier
    // opened one try its save.
    std::swap(w, other);
    add(3);
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->ProcSaveOrder(false));
    // The whole sentence is compared, so the refusal must name the user and the time of the save
    // that came first.
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("该账单在您打开之后已被【Ann】于2024-05-20 10:00:00修改，您的修改没有保存。请重新打开该账单。")});
    EXPECT_EQ(Num(sum), before + 2);
    w->close();
    other->close();
    OpenBill(1164, Board("Hotel", "101"), 21);
    add(3);
    EXPECT_TRUE(w->ProcSaveOrder(false)) << Texts().join(u'|').toStdString();
    // The first save's 2 and this window's 3. Reopened, the window starts from the lines as they
    // now stand, so the first addition is kept.
    EXPECT_EQ(Num(sum), before + 5);
    QStringList figures;
    ASSERT_TRUE(ReconcileVoucherFigures(figures));
    EXPECT_EQ(figures, QStringList()) << figures.join(u'\n').toStdString();
}

// A settled bill is shown, never changed, by every window that would change a bill (the consumption, the
// deposit, the room change, the edit, the checkout of the bill itself), and their loads write nothing;
// settling its settlement again is what changes it. Reconcile names a settlement, or a settled bill,
// that no longer agrees with the lines.
TEST_P(HotelSave, ASettledBillIsOnlyShownUntilItsSettlementIsSettledAgain) {
    // A fee of 206 and four beers at 5 make 226, below the minimum of 300, so settling adds a
    // third line of 74. Room 102 is free and serves as the target for the room change tried
    // further down.
    Unit("Hotel", 1, "101", 1, 206, 30, 0, "B1", 0, 300);
    Unit("Hotel", 2, "102", 0, 206, 30, 0);
    Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, RZState, MinConsume) Values (1, 'B1', '101', '正在消费', 300)"));
    Exec(QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, MtlType, IsRoom, Amount, OriginPrice, CJPrice, "
                        "Agio, Price, SumP) Values (1, 'B1', 1, '101', '主房间费', 6, 1, 1, 206, 206, 1, 206, 206)"));
    Exec(QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, MtlType, Amount, OriginPrice, CJPrice, Agio, "
                        "Price, SumP) Values (2, 'B1', 2, 'G1', '啤酒', 6, 4, 5, 5, 1, 5, 20)"));
    OpenBill(1166, Board("Hotel", "101"), 21);
    const QString settlement = Work().BillCode;
    MsgBoxSeam::Script({QStringLiteral("Yes")}); // settled below the minimum charge, topped up to it
    SetHeader("BKZFMoney", QStringLiteral("300"));
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Texts().join(u'|').toStdString();
    EXPECT_EQ(Figures(), "");
    // Six values in one string, chosen so that each command tried below would change at least one:
    // totals, lines, the bill's room, the number of deposits and the state of room 102. Comparing
    // strings shows both sides in full when one differs.
    const auto stored = [&] {
        return QStringList{Text(QStringLiteral("Select TotalPrice From Hotel_SFB")),
                           Text(QStringLiteral("Select Sum(SumP) From Hotel_XFMX Where BillCode='B1'")),
                           Text(QStringLiteral("Select TotalPrice From Hotel_BKKD Where BillCode='B1'")),
                           Text(QStringLiteral("Select Code From Hotel_BKKD Where BillCode='B1'")),
                           Text(QStringLiteral("Select Count(*) From Hotel_YJGL")),
                           Text(QStringLiteral("Select State From Hotel Where Code='102'"))}
            .join(u' ')
            .toStdString();
    };
    const std::string settled = stored();
    const QString note = HotelSettledText(settlement);

    for (long cmd : {1164, 1165, 1171, 1173, 1166}) {
        SCOPED_TRACE(cmd);
        MsgBoxSeam::Script({QStringLiteral("Yes"), QStringLiteral("Yes")});
        MsgBoxSeam::ClearLog();
        // Reached with the bill's code, its row as the window gets it.
        OpenBill(cmd, GetHotelByCode(QStringLiteral("B1"), QStringLiteral("Hotel_BKKD"), QStringLiteral("BillCode")), 21);
        EXPECT_EQ(w->lblTipMsg->text(), note);
        EXPECT_FALSE(w->lblTipMsg->isHidden());
        EXPECT_EQ(stored(), settled) << "the load wrote";
        if (cmd == 1164) {
            GridModel* g = w->grdPage->grid();
            // The fee, the beer and the top-up to the minimum charge.
            ASSERT_EQ(Lines(), 3);
            g->SetRow(g->FixedRows() + 1);
            g->SetCol(g->ColIndex(QStringLiteral("Amount")));
            EXPECT_FALSE(g->EditCell()) << "a settled line's quantity can be typed";
            // The lines' own save (the probe's road too) refuses the settled bill.
            EXPECT_FALSE(SaveXFMX(g, w->mcHotel.get()));
        }
        // These two commands get an entry that a save would have to write, so the refusal is not
        // just a save with nothing to do.
        if (cmd == 1171) SetHeader("Code", QStringLiteral("102"));
        if (cmd == 1165) SetHeader("TotalPrice", QStringLiteral("100"));
        EXPECT_FALSE(w->ProcSaveOrder(false));
        // Only the note may appear. Two answers are scripted, but a question before the refusal
        // would show up in this list.
        EXPECT_EQ(Texts(), QStringList{note});
        EXPECT_EQ(stored(), settled);
        EXPECT_EQ(Figures(), "");
    }

    // Settled again from its settlement, with 6 off: the bill follows the settlement. It owes nothing: nothing
    // is handed over.
    MsgBoxSeam::ClearLog();
    OpenBill(1166, GetHotelByCode(settlement, QStringLiteral("Select * From Hotel_SFB Where 1=1"), QStringLiteral("BillCode")), 21);
    EXPECT_EQ(Work().FlagF, 3);
    EXPECT_TRUE(w->lblTipMsg->isHidden());
    // 300 less 6 gives 294. The settlement has already collected 300, so 0 handed over is enough.
    SetHeader("YHMoney", QStringLiteral("6"));
    SetHeader("BKZFMoney", QStringLiteral("0"));
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Texts().join(u'|').toStdString();
    EXPECT_EQ(Text(QStringLiteral("Select BillCode From Hotel_SFB")), settlement) << "settled again under its own number, once";
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_SFB")), 1);
    EXPECT_EQ(Num(QStringLiteral("Select TotalPrice From Hotel_SFB")), 294);
    EXPECT_EQ(Num(QStringLiteral("Select TotalPrice From Hotel_BKKD Where BillCode='B1'")), 294);
    EXPECT_EQ(Figures(), "");

    // The two figures rest on different amounts. The settlement is compared with the bill's total
    // after discount, 294. The lines are compared with the amount before discount: 206 + 15 + 74 =
    // 295 against 300. Each change is undone before the next, so one line is named at a time.
    const struct {
        const char* change;
        const char* undo;
        QString named;
    } tampered[] = {
        {"Update Hotel_SFB Set TotalPrice=999", "Update Hotel_SFB Set TotalPrice=294",
         QStringLiteral("settlement\t") + settlement + QStringLiteral("\tstored 999\tbills 294")},
        {"Update Hotel_XFMX Set Amount=3, SumP=15 Where CLCode='G1'", "Update Hotel_XFMX Set Amount=4, SumP=20 Where CLCode='G1'",
         QStringLiteral("settled bill\tB1\tstored 300\tlines 295")},
    };
    for (const auto& t : tampered) {
        SCOPED_TRACE(t.change);
        Exec(QString::fromLatin1(t.change));
        EXPECT_EQ(Figures(), t.named.toStdString());
        Exec(QString::fromLatin1(t.undo));
    }
}

// Every procedure that writes a bill's lines, totals or deposit refuses a settled one with the window's
// words, whichever road calls it; the checkout of its settlement still settles it again.
TEST_P(HotelSave, NoProcedureWritesASettledBill) {
    Unit("Hotel", 1, "101", 1, 206, 30, 0, "B1");
    Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, RZState) Values (1, 'B1', '101', '正在消费')"));
    Exec(QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, MtlType, IsRoom, Amount, OriginPrice, CJPrice, "
                        "Agio, Price, SumP, StopJS) Values (1, 'B1', 1, '101', '主房间费', 6, 1, 1, 206, 206, 1, 206, 206, 0)"));
    Line(2, "B1", "G1", 20);
    OpenBill(1166, Board("Hotel", "101"), 21);
    const QString settlement = Work().BillCode;
    // The lines make 206 + 20 = 226; with 6 off, 220 is settled. The discount matters, as a
    // recount of the bill from its lines would turn 220 back into 226 and so be noticed.
    SetHeader("YHMoney", QStringLiteral("6"));
    SetHeader("BKZFMoney", QStringLiteral("220"));
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Texts().join(u'|').toStdString();
    ASSERT_EQ(Num(QStringLiteral("Select TotalPrice From Hotel_BKKD Where BillCode='B1'")), 220);
    ASSERT_EQ(Figures(), "");
    const auto stored = [&] {
        return QStringList{Text(QStringLiteral("Select TotalPrice From Hotel_SFB")),
                           Text(QStringLiteral("Select TotalPrice From Hotel_BKKD Where BillCode='B1'")),
                           Text(QStringLiteral("Select YJMoney From Hotel_BKKD Where BillCode='B1'")),
                           Text(QStringLiteral("Select Count(*) From Hotel_YJGL")),
                           Text(QStringLiteral("Select Count(*) From Hotel_XFMX")),
                           Text(QStringLiteral("Select Sum(StopJS) From Hotel_XFMX"))}
            .join(u' ')
            .toStdString();
    };
    const std::string settled = stored();
    const QString note = HotelSettledText(settlement);

    // The consumption window only shows the bill; its grid holds the lines a stop would change.
    OpenBill(1164, GetHotelByCode(QStringLiteral("B1"), QStringLiteral("Hotel_BKKD"), QStringLiteral("BillCode")), 21);
    GridModel* g = w->grdPage->grid();
    // A bill of 220 under a minimum of 300, so there would really be a charge to add. The call
    // must fail because the bill is settled and not because nothing is missing.
    clsHotel topUp;
    topUp.Code = QStringLiteral("101");
    topUp.BillCode = QStringLiteral("B1");
    topUp.MinConsume = 300;
    topUp.TotalPrice = 220;
    // A window object that is never shown, with just the fields the deposit is given. It calls
    // HotelAddYJ without passing through the checks of a window's load or save.
    dlgOrder deposit;
    deposit.mcHotel = std::make_shared<clsHotel>();
    deposit.mcHotel->BillCode = QStringLiteral("YJ1");
    deposit.mcHotel->YJMoney = 500;
    const struct {
        const char* road;
        std::function<bool()> write;
        bool box; // said in a box, else in the error log
    } roads[] = {
        {"totals", [] { clsHotel r; return CalcHotel(QStringLiteral("B1"), &r); }, false},
        {"minimum charge", [&] { return AddMinConsumeLine(topUp); }, false},
        {"lines", [&] { return SaveXFMX(g, w->mcHotel.get()); }, false},
        {"deposit", [&] { return deposit.HotelAddYJ(QStringLiteral("B1")); }, false},
        {"stop charging",
         [&] {
             // The procedure is given the grid and not a row, so the line to stop has to be made
             // current first.
             g->SetRow(g->FixedRows());
             return ProcEditStopJS(g, w->mcHotel.get(), 1);
         },
         true},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        MsgBoxSeam::Script({QStringLiteral("OK")});
        MsgBoxSeam::ClearLog();
        // The refusals that go to the error log are looked for only among the lines written by
        // this call, as the same note has been logged by the road before it.
        const qsizetype since = LogLines().size();
        EXPECT_FALSE(r.write());
        if (r.box) EXPECT_EQ(Texts(), QStringList{note});
        else EXPECT_TRUE(LogLines().mid(since).join(u'\n').contains(note)) << LogLines().mid(since).join(u'\n').toStdString();
        EXPECT_EQ(stored(), settled);
        EXPECT_EQ(Figures(), "");
    }

    // Settled again from its settlement, with nothing off: the checkout writes the bill.
    MsgBoxSeam::ClearLog();
    OpenBill(1166, GetHotelByCode(settlement, QStringLiteral("Select * From Hotel_SFB Where 1=1"), QStringLiteral("BillCode")), 21);
    // Without the discount the bill goes back to 206 + 20 = 226. The same number that was closed
    // to the calls above is written here, because it is reached through its settlement.
    SetHeader("YHMoney", QStringLiteral("0"));
    SetHeader("BKZFMoney", QStringLiteral("226"));
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Texts().join(u'|').toStdString();
    EXPECT_EQ(Num(QStringLiteral("Select TotalPrice From Hotel_BKKD Where BillCode='B1'")), 226);
    EXPECT_EQ(Figures(), "");
}

// A direct bill is settled by the settlement row of its own number: the bill row keeps what was settled
// (a total typed below its lines too), and reconcile compares the two and the bill with its lines.
TEST_P(HotelSave, ADirectBillAgreesWithItsSettlement) {
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, GroupID, Code, Name, SalePrice, MtlType) Values (1, 0, 'G1', '红酒', 8, 0)"));
    QString code;
    // Three at 8 make 24. In the second pass 20 is typed over that, which leaves 4 as a discount:
    // the total becomes 20, while TotalSumHK keeps the 24 of the lines.
    for (const char* typed : {"", "20"}) { // the total as the lines make it, and one typed below them
        SCOPED_TRACE(typed);
        Reset();
        AllowZeroKC = 1;
        Unit("CY_Table", 1, "A1", 0, 0, 50, 0);
        OpenBill(1180, Board("CY_Table", "A1"), 22);
        std::shared_ptr<clsMtl> goods = GetMtlFromDBByCode(QStringLiteral("G1"), 2, QString(), QStringLiteral("Code"));
        ASSERT_TRUE(goods);
        goods->SetAmount(3);
        w->InsertMtl(goods.get(), true);
        w->CalcOrderMtlPrice(); // as the chooser's double click does
        const double total = *typed ? Val(QString::fromLatin1(typed)) : 24;
        if (*typed) SetHeader("TotalPrice", QString::fromLatin1(typed));
        SetHeader("BKZFMoney", QString::number(total));
        ASSERT_TRUE(w->ProcSaveOrder(false)) << Texts().join(u'|').toStdString();
        // Kept outside the loop, so afterwards it names the bill of the second pass, the one
        // settled at 20. The changes below count on that amount.
        code = Work().BillCode;
        const QString of = QStringLiteral(" Where BillCode='") + code + u'\'';
        EXPECT_EQ(Num(QStringLiteral("Select TotalPrice From Hotel_SFB") + of), total);
        EXPECT_EQ(Num(QStringLiteral("Select TotalPrice From Hotel_BKKD") + of), total);
        EXPECT_EQ(Num(QStringLiteral("Select TotalSumHK From Hotel_BKKD") + of), 24);
        EXPECT_EQ(Figures(), "");
        // Its settlement now holds it: no procedure writes it.
        EXPECT_FALSE(CalcHotel(code, nullptr));
        EXPECT_EQ(Num(QStringLiteral("Select TotalPrice From Hotel_BKKD") + of), total);
    }

    // The settlement is compared with the bill's 20. The lines are compared at their list price
    // with the 24 before discount: at an OriginPrice of 6 they give 3 x 6 = 18.
    const struct {
        const char* change;
        const char* undo;
        QString named;
    } tampered[] = {
        {"Update Hotel_SFB Set TotalPrice=999", "Update Hotel_SFB Set TotalPrice=20",
         QStringLiteral("settlement\t") + code + QStringLiteral("\tstored 999\tbills 20")},
        {"Update Hotel_XFMX Set OriginPrice=6", "Update Hotel_XFMX Set OriginPrice=8",
         QStringLiteral("settled bill\t") + code + QStringLiteral("\tstored 24\tlines 18")},
    };
    for (const auto& t : tampered) {
        SCOPED_TRACE(t.change);
        Exec(QString::fromLatin1(t.change));
        EXPECT_EQ(Figures(), t.named.toStdString());
        Exec(QString::fromLatin1(t.undo));
    }
}

// On account, what is due is paid, put on account, or refused: the payment is checked whatever the
// on-account amount, and that amount counts once.
TEST_P(HotelSave, ACheckoutOnAccountIsPaidForTheRest) {
    // With a deposit of 490 against 500, 10 is left, and that is what ticking 挂账 proposes. Paying
    // the deposit back as well makes the rest due in money: 500 - 10 = 490. Without a deposit, 100
    // on account leaves 400, so 300 is too little.
    const struct {
        const char* name;
        double deposit;
        const char* onAccount; // typed over what ticking 挂账 proposes; nullptr keeps it
        bool refund;
        double paid;
        const char* refusal; // nullptr: saved
    } cases[] = {
        {"deposit paid back, nothing paid", 490, nullptr, true, 0, "付款金额不足!"},
        {"deposit paid back, the rest paid", 490, nullptr, true, 490, nullptr},
        {"part on account, too little paid", 0, "100", false, 300, "付款金额不足!"},
        {"part on account, the rest paid", 0, "100", false, 400, nullptr},
        {"nothing on account", 0, "0", false, 500, "挂账金额必须大于0，否则没必要挂账操作!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Unit("Hotel", 1, "101", 1, 500, 30, 0, "B1");
        Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, RZState, YJMoney) Values (1, 'B1', '101', '正在消费', %1)")
                 .arg(c.deposit));
        if (c.deposit)
            Exec(QStringLiteral("Insert Into Hotel_YJGL (ID, BillCode, RelBillCode, TotalPrice) Values (1, 'YJ1', 'B1', %1)").arg(c.deposit));
        Line(1, "B1", "101", 500, "主房间费");
        OpenBill(1166, Board("Hotel", "101"), 21);
        // The order of the ticks matters: the amount on account is proposed while the deposit
        // still counts, and paying the deposit back comes after it. The other way round, the whole
        // 500 would be open when the proposal is made.
        w->findChild<QCheckBox*>(QStringLiteral("chkFkType1"))->setChecked(true);
        if (c.onAccount) w->txtGZMoney->setText(QString::fromLatin1(c.onAccount));
        if (c.refund) w->findChild<QCheckBox*>(QStringLiteral("chkFkType4"))->setChecked(true);
        SetHeader("BKZFMoney", QString::number(c.paid));
        MsgBoxSeam::ClearLog();
        EXPECT_EQ(w->ProcSaveOrder(false), c.refusal == nullptr) << Texts().join(u'|').toStdString();
        if (c.refusal) {
            EXPECT_EQ(Texts(), QStringList{QString::fromUtf8(c.refusal)});
            EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_SFB")), 0);
            // Coalesce is needed because the sum over no rows is NULL, as in the cases without a
            // deposit.
            EXPECT_EQ(Num(QStringLiteral("Select Coalesce(Sum(TotalPrice),0) From Hotel_YJGL")), c.deposit);
            EXPECT_EQ(Num(QStringLiteral("Select State From Hotel Where Code='101'")), 1);
            continue;
        }
        EXPECT_EQ(Text(QStringLiteral("Select JSState From Hotel_SFB")), QStringLiteral("挂账"));
        // What is due beside the amount on account, and paid.
        EXPECT_EQ(Num(QStringLiteral("Select SSMoney From Hotel_SFB")), c.paid);
        EXPECT_EQ(Num(QStringLiteral("Select BKZFMoney From Hotel_SFB")), c.paid);
        // A deposit that was paid back must come to 0 in total. The sum is asked and not the
        // number of rows, so it does not matter in how many rows that is recorded.
        EXPECT_EQ(Num(QStringLiteral("Select Coalesce(Sum(TotalPrice),0) From Hotel_YJGL")), c.refund ? 0 : c.deposit);
    }
}

// What was put on account is paid into the settlement that put it there: asked only what is left unpaid,
// one settlement under its own number, the bill counted once by the rankings, reconcile clean throughout.
TEST_P(HotelSave, PayingWhatWasPutOnAccountSettlesTheSameSettlement) {
    // A bill of 300 with a deposit of 100 leaves 200. Half of it on account means 100 paid now and
    // 100 owed later; a later payment of 150 settles it with 50 too much, and 50 does not. The
    // refused case stands last because the end of the test builds on the state it leaves.
    const struct {
        const char* name;
        const char* onAccount;
        double paidFirst, owed, paidThen;
        const char* refusal; // nullptr: paid
    } cases[] = {
        {"all on account", "200", 0, 200, 200, nullptr},
        {"half on account, more than owed paid", "100", 100, 100, 150, nullptr},
        {"half on account, less than owed paid", "100", 100, 100, 50, "付款金额不足!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Unit("Hotel", 1, "101", 1, 300, 30, 0, "B1");
        ASSERT_TRUE(db.ExecSQLParams(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, RZState, YJMoney, BeginDate) "
                                                    "Values (1, 'B1', '101', '正在消费', 100, ?)"),
                                     {CDate(QStringLiteral("2024-05-20 10:00:00"))}));
        Exec(QStringLiteral("Insert Into Hotel_YJGL (ID, BillCode, RelBillCode, TotalPrice) Values (1, 'YJ1', 'B1', 100)"));
        Line(1, "B1", "101", 300, "主房间费");
        OpenBill(1166, Board("Hotel", "101"), 21);
        w->findChild<QCheckBox*>(QStringLiteral("chkFkType1"))->setChecked(true);
        w->txtGZMoney->setText(QString::fromLatin1(c.onAccount));
        SetHeader("BKZFMoney", QString::number(c.paidFirst));
        ASSERT_TRUE(w->ProcSaveOrder(false)) << Texts().join(u'|').toStdString();
        const QString settlement = Work().BillCode;
        EXPECT_EQ(Figures(), "");

        MsgBoxSeam::ClearLog();
        OpenBill(1166, GetHotelByCode(settlement, QStringLiteral("Select * From Hotel_SFB Where 1=1"), QStringLiteral("BillCode")), 21);
        EXPECT_EQ(Work().BillCode, settlement);
        // Both what is due and the payment proposed must show the open part only, not the 200 that
        // was due at the first checkout.
        for (const char* key : {"SSMoney", "BKZFMoney"})
            EXPECT_EQ(w->mCtrlItems->GetItem(QString::fromLatin1(key))->Text(), QString::number(c.owed)) << key;
        SetHeader("BKZFMoney", QString::number(c.paidThen));
        EXPECT_EQ(w->ProcSaveOrder(false), c.refusal == nullptr) << Texts().join(u'|').toStdString();
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_SFB")), 1);
        EXPECT_EQ(Text(QStringLiteral("Select BillCode From Hotel_SFB")), settlement);
        EXPECT_EQ(Text(QStringLiteral("Select RelBillCode From Hotel_BKKD")), settlement);
        EXPECT_EQ(Figures(), "");
        if (c.refusal) {
            EXPECT_EQ(Texts(), QStringList{QString::fromUtf8(c.refusal)});
            EXPECT_EQ(Text(QStringLiteral("Select JSState From Hotel_SFB")), QStringLiteral("挂账"));
            continue;
        }
        EXPECT_EQ(Text(QStringLiteral("Select JSState From Hotel_SFB")), QStringLiteral("已结账"));
        EXPECT_EQ(Num(QStringLiteral("Select TotalPrice From Hotel_SFB")), 300);
        // The amounts part here: SSMoney is what was due in all, 100 + 100 = 200, while BKZFMoney
        // is what was handed over, 100 + 150 = 250 in the overpaid case.
        EXPECT_EQ(Num(QStringLiteral("Select SSMoney From Hotel_SFB")), 200);
        EXPECT_EQ(Num(QStringLiteral("Select BKZFMoney From Hotel_SFB")), c.paidFirst + c.paidThen);
        EXPECT_EQ(Text(QStringLiteral("Select State From Hotel Where Code='101'")), QStringLiteral("0"));

        // The rankings count the bill once, at what it was settled for.
        GridModel ranks;
        // A bare grid with one header row. The three column keys are set by hand because the
        // values are read back from columns 1 to 3.
        ranks.SetCols(4);
        ranks.SetRows(1);
        ranks.SetFixedRows(1);
        for (const auto& [col, key] : {std::pair{1, "Name"}, {2, "SumCount"}, {3, "SumPrice"}}) ranks.SetColKey(col, QString::fromLatin1(key));
        RecordsetPtr rs;
        AnlyHotelPHB(rs, &ranks, QStringLiteral("2000-01-01 00:00:00"), QStringLiteral("2099-12-31 23:59:59"), QString());
        QStringList rows;
        for (int r = ranks.FixedRows(); r < ranks.Rows(); ++r)
            rows << ranks.TextMatrix(r, 1) + u' ' + ranks.TextMatrix(r, 2) + u' ' + ranks.TextMatrix(r, 3);
        // One line for the way of payment and one for the total, both with count 1 and 300. If the
        // second payment counted as a settlement of its own, the count would be 2.
        EXPECT_EQ(rows, (QStringList{QStringLiteral("现金 1 300"), QStringLiteral("合计 1 300")}));
    }

    // What the old road left: the stay settled a second time under a new number, and a settlement of no bill.
    const QString first = Text(QStringLiteral("Select BillCode From Hotel_SFB"));
    Exec(QStringLiteral("Insert Into Hotel_SFB (ID, BillCode, Code, BeginDate, TotalPrice, JSState) Select 10, 'JZ2', Code, BeginDate, "
                        "TotalPrice, JSState From Hotel_SFB"));
    // The bill now points to JZ2, while the first settlement still describes the same stay by room
    // and opening time. Reconcile has to name both numbers for B1. JZ9 has no bill at all and is
    // named with its amount.
    Exec(QStringLiteral("Update Hotel_BKKD Set RelBillCode='JZ2'"));
    Exec(QStringLiteral("Insert Into Hotel_SFB (ID, BillCode, Code, TotalPrice, JSState) Values (11, 'JZ9', '109', 300, '已结账')"));
    EXPECT_EQ(Figures(), (QStringLiteral("bill settled twice\tB1\tJZ2\t") + first + QStringLiteral("\nsettlement without bill\tJZ9\t300"))
                             .toStdString());
}
