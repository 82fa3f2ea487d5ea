// What a user types into the voucher window at the keyboard: a typed header field or cell is a change
// every way of closing asks about, a refused cell keeps the user's text to correct, and a goods code is
// read without the blanks around it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolBar>

#include "app/AppGlobals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "road/RoadDriver.h"
#include "support/ProbeFixture.h"
#include "io/dlgImpData.h"
#include "io/mdlIO.h"
#include "platform/db/clsDbAdo.h"
#include "services/EditStamp.h"
#include "util/vb.h"
#include "vouchers/OrderReconcile.h"
#include "vouchers/OrderWindowFixture.h"

namespace {

void Key(QWidget* w, int key, const QString& text = QString(), QEvent::Type type = QEvent::KeyPress) {
    QKeyEvent e(type, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &e);
}

// Keys as a user types them (ASCII: the key code is the upper-case character).
void Type(QWidget* w, const QString& text) {
    for (const QChar ch : text) Key(w, ch.toUpper().unicode(), QString(ch));
}

// The line import's window answers without waiting; it goes with the test, so the next opens its own.
auto ImportWindowForTheTest() {
    mdlIOSeam::RunModal() = [](QDialog*) { return 2; };
    return qScopeGuard([] {
        mdlIOSeam::RunModal() = [](QDialog* d) { return d->exec(); };
        while (dlgImpData* d = OpenImpDataWindow()) d->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
}

class OrderTypingTest : public OrderWindowTest {
protected:
    void SetUp() override {
        OrderWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Exec(QStringLiteral("Delete From JXC_CK"));
        Exec(QStringLiteral("Insert Into JXC_CK (ID, Code, Name, OrderNo) Values (1, '01', 'W1', 1)"));
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice) Values (1, 'G1', '甲', '个', 6, 10)"));
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice) Values (2, 'A002', '乙', '个', 4, 5)"));
        // A stored receipt of 2 G1 at 10, as the list of 配件入库 opens it.
        StoreIOCK(1, 31, QStringLiteral("SH001"),
                  QStringLiteral(", '供方', '', 'W1', '', 'Admin', '2026-12-01', 20, 0, 0, 0, 0"), {{"G1", 2, 10, 1, 0}});
        Exec(QStringLiteral("Update JXC_IOCK Set Remark='原备注' Where Code='SH001'"));
    }
    GridModel* G() { return w->grdPage->grid(); }
    int Col(const char* key) { return G()->ColIndex(QString::fromLatin1(key)); }
    QWidget* FieldWidget(const char* name) {
        ControlItem* item = w->mCtrlItems->GetItem(QString::fromLatin1(name));
        return item ? item->mCtrl.data() : nullptr;
    }
    QString Stored(const char* column) {
        return CStr(Scalar(QStringLiteral("Select %1 From JXC_IOCK Where Code='SH001'").arg(QString::fromLatin1(column))));
    }
    double StoredAmount() { return Scalar(QStringLiteral("Select Amount From JXC_IOCKCJB Where BillCode='SH001'")).toDouble(); }
    // Reconcile looks at the vouchers a test makes alone.
    void DropStoredReceipt() {
        Exec(QStringLiteral("Delete From JXC_IOCKCJB Where BillCode='SH001'"));
        Exec(QStringLiteral("Delete From JXC_IOCK Where Code='SH001'"));
        Exec(QStringLiteral("Delete From JXC_CKCJB"));
    }
    // The receipt's warehouse and supplier, as their lists give them.
    void ChooseWarehouse() {
        for (const auto& [field, text] : {std::pair{"InCK", "W1"}, std::pair{"Vender", "供方"}}) {
            ControlItem* item = w->mCtrlItems->GetItem(QString::fromLatin1(field));
            ASSERT_TRUE(item) << field;
            item->SetText(QString::fromUtf8(text));
        }
    }
    // The header's 税率 and 折扣 typed and left by Tab.
    void TypeHeaderRateAndDiscount(const char* rate, const char* discount) {
        // The window has the keyboard, so Tab leaves the field as a user's does.
        w->activateWindow();
        QApplication::setActiveWindow(w.get());
        for (const auto& [name, typed] : {std::pair{"Cess", rate}, std::pair{"Agio", discount}}) {
            QWidget* in = FieldWidget(name);
            ASSERT_TRUE(in) << name;
            in->setFocus();
            QApplication::processEvents();
            ASSERT_TRUE(in->hasFocus()) << name;
            if (auto* line = qobject_cast<QLineEdit*>(in)) line->selectAll();
            Type(in, QString::fromLatin1(typed));
            Key(in, Qt::Key_Tab, QStringLiteral("\t"));
            QApplication::processEvents();
            ASSERT_FALSE(in->hasFocus()) << name << ": Tab left the field";
        }
    }
    QStringList Boxes() {
        QStringList out;
        for (const auto& b : MsgBoxSeam::Log()) out << b.text;
        MsgBoxSeam::ClearLog();
        return out;
    }
    // A press of the left button on a line cell, as the mouse gives it.
    void Click(int row, int col) {
        G()->ShowCell(row, col);
        QApplication::processEvents();
        const QPoint at = w->grdPage->CellRect(row, col).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, w->grdPage->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w->grdPage->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, w->grdPage->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w->grdPage->viewport(), &release);
    }
    // The cell clicked and typed into: its first key opens the editor, the rest go into it.
    QLineEdit* TypeInto(int row, int col, const QString& text) {
        Click(row, col);
        w->grdPage->setFocus();
        Type(w->grdPage, text.left(1));
        auto* editor = qobject_cast<QLineEdit*>(w->grdPage->Editor());
        if (editor) Type(editor, text.mid(1));
        return editor;
    }
    // The stock row the ledger keeps for a goods in a warehouse.
    double Stock(const char* ck, const char* code) {
        return Val(CStr(Scalar(QStringLiteral("Select Sum(Amount) From JXC_CKCJB Where CKName='%1' And CLCode='%2'")
                                   .arg(QString::fromUtf8(ck), QString::fromUtf8(code)))));
    }
    // SH001's line stands in the warehouse's stock, as its own save would have left it.
    void StockOfSH001() {
        Exec(QStringLiteral("Update JXC_IOCKCJB Set CKName='W1' Where BillCode='SH001'"));
        Exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount) Values (1, 'W1', 'G1', 2)"));
    }
    // A click on a toolbar button of the window's first bar.
    void ClickButton(const char* key) { road::Click(road::ToolButton(w->tbrTop[0], QString::fromLatin1(key))); }
    // A quantity typed into the first line and taken by Tab.
    void TypeAmount(const QString& text) {
        QLineEdit* editor = TypeInto(G()->FixedRows(), Col("Amount"), text);
        ASSERT_TRUE(editor);
        editor->selectAll();
        Type(editor, text);
        Key(editor, Qt::Key_Tab);
    }
    // 退出, Esc in the field the user is in, the window's ×.
    void CloseBy(const QString& way, QWidget* in) {
        if (way == QLatin1String("退出")) w->tbrTop_ButtonClick(0, QStringLiteral("Exit"));
        else if (way == QLatin1String("Esc")) Key(in, Qt::Key_Escape, QStringLiteral("\x1b"));
        else w->close();
    }
};

// Loading marks nothing; a typed header field or an open cell is asked about by each way of closing, and
// the answer is done: No drops it, Yes stores it.
TEST_P(OrderTypingTest, ATypedChangeIsAskedAboutByEveryWayOfClosing) {
    const QString question = QStringLiteral("单据已经改变，是否保存当前单据?");
    struct Field {
        const char* name; // a header field, or "" for the 数量 cell left open
        const char* typed;
        const char* column; // the stored header column it reaches, "" for none
        const char* stored; // what that column holds after Yes
    };
    const Field fields[] = {
        {"Remark", " more", "Remark", "原备注 more"},
        {"Cess", "13", "Cess", "13"},
        {"Vender", "X", "", ""},
        {"", "12", "", ""},
    };
    for (const Field& f : fields) {
        for (const QString& way : {QStringLiteral("退出"), QStringLiteral("Esc"), QStringLiteral("×")}) {
            // Esc in an open cell leaves the cell, not the window.
            if (!*f.name && way == QLatin1String("Esc")) continue;
            const std::string at = std::string(*f.name ? f.name : "数量 cell") + " / " + way.toStdString();
            Open(QStringLiteral("SH001"), 31);
            ASSERT_FALSE(w->mbChanged) << at << ": loading is no change";
            QWidget* in = nullptr;
            if (*f.name) {
                in = FieldWidget(f.name);
                ASSERT_TRUE(in) << at;
                if (auto* text = qobject_cast<QPlainTextEdit*>(in)) text->moveCursor(QTextCursor::End);
                else if (auto* line = qobject_cast<QLineEdit*>(in)) line->selectAll();
                Type(in, QString::fromUtf8(f.typed));
            } else {
                in = TypeInto(G()->FixedRows(), Col("Amount"), QString::fromUtf8(f.typed));
                ASSERT_TRUE(in) << at;
            }
            MsgBoxSeam::ClearLog();
            MsgBoxSeam::Script({QStringLiteral("No")});
            CloseBy(way, in);
            EXPECT_EQ(Boxes(), QStringList{question}) << at;
            EXPECT_TRUE(w->Unloaded()) << at;
            EXPECT_EQ(Stored("Remark"), QStringLiteral("原备注")) << at;
            EXPECT_EQ(Stored("Vender"), QStringLiteral("供方")) << at;
            w.reset();
        }
    }
    // Yes stores what was typed and keeps the window open.
    for (const Field& f : fields) {
        if (!*f.column) continue;
        Open(QStringLiteral("SH001"), 31);
        QWidget* in = FieldWidget(f.name);
        if (auto* text = qobject_cast<QPlainTextEdit*>(in)) text->moveCursor(QTextCursor::End);
        else if (auto* line = qobject_cast<QLineEdit*>(in)) line->selectAll();
        Type(in, QString::fromUtf8(f.typed));
        MsgBoxSeam::ClearLog();
        MsgBoxSeam::Script({QStringLiteral("Yes")});
        w->close();
        EXPECT_EQ(Boxes().value(0), question) << f.name;
        EXPECT_FALSE(w->Unloaded()) << f.name;
        EXPECT_EQ(Stored(f.column), QString::fromUtf8(f.stored)) << f.name;
        EXPECT_FALSE(w->mbChanged) << f.name;
        w->close();
        EXPECT_TRUE(w->Unloaded()) << f.name << ": nothing left to ask";
        w.reset();
    }
    // The typed cell is stored with Yes too.
    Open(QStringLiteral("SH001"), 31);
    ASSERT_TRUE(TypeInto(G()->FixedRows(), Col("Amount"), QStringLiteral("5")));
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    w->close();
    EXPECT_EQ(Boxes().value(0), question);
    EXPECT_EQ(StoredAmount(), 5);
}

// A refused quantity keeps its cell and the user's text; the corrected text is what is checked next, each
// refusal says so once, and no row is added on the way.
TEST_P(OrderTypingTest, ARefusedCellKeepsItsTextToCorrect) {
    struct Case {
        const char* typed;
        const char* box; // part of the refusal
    };
    for (const Case& c : {Case{"-1", "不能为负数"}, Case{"1e20", "“1e20”不是数字"}, Case{"abc", "“abc”不是数字"}}) {
        const std::string at = c.typed;
        Open(QStringLiteral("SH001"), 31);
        const int row = G()->FixedRows(), amount = Col("Amount"), price = Col("CJPrice");
        ASSERT_GT(amount, 0);
        ASSERT_GT(price, 0);
        const int rows = G()->Rows();
        QLineEdit* editor = TypeInto(row, amount, QString::fromUtf8(c.typed));
        ASSERT_TRUE(editor) << at;
        MsgBoxSeam::ClearLog();
        Key(editor, Qt::Key_Tab);
        QStringList boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1) << at;
        EXPECT_TRUE(boxes[0].contains(QString::fromUtf8(c.box))) << at << boxes[0].toStdString();
        // A click elsewhere with the text unchanged is refused once more, and the cell stays.
        Click(row, price);
        boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1) << at;
        EXPECT_TRUE(boxes[0].contains(QString::fromUtf8(c.box))) << at;
        EXPECT_EQ(G()->Col(), amount) << at;
        ASSERT_EQ(w->grdPage->Editor(), editor) << at << ": the editor stays over its cell";
        EXPECT_EQ(editor->text(), QString::fromUtf8(c.typed)) << at;
        // Corrected, then another cell clicked: the correction is checked, and taken.
        editor->selectAll();
        Type(editor, QStringLiteral("3"));
        Click(row, price);
        EXPECT_TRUE(Boxes().isEmpty()) << at;
        EXPECT_EQ(G()->TextMatrix(row, amount), QStringLiteral("3")) << at;
        EXPECT_EQ(G()->Col(), price) << at;
        EXPECT_FALSE(G()->IsEditing()) << at;
        EXPECT_EQ(G()->Rows(), rows) << at;
        EXPECT_TRUE(w->mbChanged) << at;
        // 退出 asks about the change only.
        MsgBoxSeam::Script({QStringLiteral("No")});
        w->tbrTop_ButtonClick(0, QStringLiteral("Exit"));
        EXPECT_EQ(Boxes(), QStringList{QStringLiteral("单据已经改变，是否保存当前单据?")}) << at;
        EXPECT_TRUE(w->Unloaded()) << at;
        EXPECT_EQ(StoredAmount(), 2) << at;
        w.reset();
    }
    // Left refused, 退出 asks once; Yes tries the save, which refuses the cell once and keeps the window.
    Open(QStringLiteral("SH001"), 31);
    QLineEdit* editor = TypeInto(G()->FixedRows(), Col("Amount"), QStringLiteral("-1"));
    ASSERT_TRUE(editor);
    Key(editor, Qt::Key_Tab);
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    w->tbrTop_ButtonClick(0, QStringLiteral("Exit"));
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(boxes[0], QStringLiteral("单据已经改变，是否保存当前单据?"));
    EXPECT_TRUE(boxes[1].contains(QStringLiteral("不能为负数")));
    EXPECT_FALSE(w->Unloaded());
    EXPECT_EQ(StoredAmount(), 2);
}

// A stored receipt's 税率 typed, a quantity refused and corrected, then 退出 and 是: what is stored is what the
// window showed, the header's rate on the lines too, however the rate field was left (by Tab, or not at all).
TEST_P(OrderTypingTest, ATypedRateAndACorrectedQuantityAreStoredTogetherByTheCloseQuestion) {
    for (const bool tab : {true, false}) {
        const std::string at = tab ? "rate left by Tab" : "rate left open";
        Exec(QStringLiteral("Update JXC_IOCK Set Cess=0 Where Code='SH001'"));
        Exec(QStringLiteral("Update JXC_IOCKCJB Set Amount=2, Cess=0 Where BillCode='SH001'"));
        Open(QStringLiteral("SH001"), 31);
        const int row = G()->FixedRows();
        QLineEdit* editor = TypeInto(row, Col("Amount"), QStringLiteral("-1"));
        ASSERT_TRUE(editor) << at;
        MsgBoxSeam::ClearLog();
        Key(editor, Qt::Key_Tab);
        ASSERT_EQ(Boxes().size(), 1) << at;
        editor->selectAll();
        Type(editor, QStringLiteral("3"));
        Click(row, Col("CJPrice"));
        ASSERT_TRUE(Boxes().isEmpty()) << at;
        QWidget* rate = FieldWidget("Cess");
        ASSERT_TRUE(rate) << at;
        rate->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(rate)) line->selectAll();
        Type(rate, QStringLiteral("13"));
        if (tab) Key(rate, Qt::Key_Tab);
        MsgBoxSeam::Script({QStringLiteral("Yes")});
        w->tbrTop_ButtonClick(0, QStringLiteral("Exit"));
        EXPECT_EQ(Boxes().value(0), QStringLiteral("单据已经改变，是否保存当前单据?")) << at;
        EXPECT_EQ(StoredAmount(), 3) << at;
        EXPECT_EQ(Stored("Cess"), QStringLiteral("13")) << at;
        EXPECT_EQ(CStr(Scalar(QStringLiteral("Select Cess From JXC_IOCKCJB Where BillCode='SH001'"))), QStringLiteral("13"))
            << at << ": the lines carry the rate the header shows";
        EXPECT_EQ(G()->TextMatrix(row, Col("Cess")), QStringLiteral("13")) << at;
        w->close();
        w.reset();
    }
}

// A quantity typed into a line without goods, a sign as its first key too, stays in that line: no key of
// it is taken for Insert (adds a line) or Delete.
TEST_P(OrderTypingTest, TypingIntoALineAddsNoLine) {
    // Down on the last line adds one here: "(" shares its character code.
    KeyDownAppend = 1;
    const auto restore = qScopeGuard([] { KeyDownAppend = 0; });
    Open(QString(), 31);
    w->ProcAddDelMtl(2);
    const int rows = G()->Rows();
    const int row = rows - 1;
    for (const char* typed : {"5", "-5", ".5", "(5"}) {
        const std::string at = typed;
        QLineEdit* editor = TypeInto(row, Col("Amount"), QString::fromLatin1(typed));
        ASSERT_TRUE(editor) << at;
        EXPECT_EQ(G()->Rows(), rows) << at;
        EXPECT_EQ(G()->EditRow(), row) << at;
        EXPECT_EQ(editor->text(), QString::fromLatin1(typed)) << at;
        G()->CancelEdit();
    }
}

// A code typed with a blank after it is the code, in a line cell and in the manual entry strip.
TEST_P(OrderTypingTest, AGoodsCodeIsReadWithoutTheBlanksAroundIt) {
    Open(QString(), 31);
    w->ProcAddDelMtl(2);
    const int row = G()->Rows() - 1;
    MsgBoxSeam::ClearLog();
    ASSERT_TRUE(G()->MoveTo(row, Col("CLCode")) && G()->EditCell());
    EXPECT_TRUE(G()->CommitEdit(QStringLiteral("A002 ")));
    EXPECT_TRUE(Boxes().isEmpty());
    ASSERT_TRUE(GetRowMtl(*G(), row));
    EXPECT_EQ(GetRowMtl(*G(), row)->Code, QStringLiteral("A002"));
    EXPECT_EQ(G()->TextMatrix(row, Col("CLCode")), QStringLiteral("A002"));
    EXPECT_EQ(G()->TextMatrix(row, Col("CLName")), QStringLiteral("乙"));

    const int lines = G()->Rows();
    w->txtCLCode->setText(QStringLiteral(" G1 "));
    w->txtAmount->setText(QStringLiteral("2"));
    w->txtPrice->setText(QStringLiteral("6"));
    w->InsertMtlByInput();
    EXPECT_TRUE(Boxes().isEmpty());
    ASSERT_EQ(G()->Rows(), lines + 1);
    EXPECT_EQ(GetRowMtl(*G(), lines)->Code, QStringLiteral("G1"));
}

// Two people on one stored receipt, one after the other: the second save is refused, naming who saved it
// and when, and writes nothing over the first; 否 keeps what was typed, 是 shows the voucher as stored, and
// a save after that goes through.
TEST_P(OrderTypingTest, ASaveOverAnotherUsersSaveIsRefusedAndOffersTheStoredVoucher) {
    ScopedEnv clock("LANXU_NOW", "2026-12-18 10:20:30");
    StockOfSH001();
    Open(QStringLiteral("SH001"), 31);
    std::unique_ptr<dlgOrder> second = std::move(w);
    Open(QStringLiteral("SH001"), 31);
    TypeAmount(QStringLiteral("40"));
    MsgBoxSeam::ClearLog();
    ClickButton("Save");
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("保存或修改单据成功！")});
    ASSERT_EQ(StoredAmount(), 40);
    // The first program saves again: its own save is no other user's.
    TypeAmount(QStringLiteral("41"));
    ClickButton("Save");
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("保存或修改单据成功！")});
    ASSERT_EQ(StoredAmount(), 41);

    std::swap(w, second);
    TypeAmount(QStringLiteral("50"));
    const QString refused = QStringLiteral("该单据在您打开之后已被【Admin】于2026-12-18 10:20:30修改，您的修改没有保存。\r"
                                           "是否重新载入？（选“否”，窗口中的内容仍然保留）");
    for (const char* answer : {"No", "Yes"}) {
        MsgBoxSeam::Script({QString::fromLatin1(answer)});
        ClickButton("Save");
        EXPECT_EQ(Boxes(), QStringList{refused}) << answer;
        EXPECT_EQ(StoredAmount(), 41) << answer;
        EXPECT_EQ(Stock("W1", "G1"), 41) << answer;
    }
    // 是 showed the stored voucher; the next save is over what it shows.
    EXPECT_EQ(Val(G()->TextMatrix(G()->FixedRows(), Col("Amount"))), 41);
    EXPECT_FALSE(w->mbChanged);
    TypeAmount(QStringLiteral("50"));
    ClickButton("Save");
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("保存或修改单据成功！")});
    EXPECT_EQ(StoredAmount(), 50);
    EXPECT_EQ(Stock("W1", "G1"), 50);
    QStringList figures;
    ASSERT_TRUE(ReconcileVoucherFigures(figures));
    EXPECT_TRUE(figures.isEmpty()) << figures.join(u'\n').toStdString();
    second->close();
}

// Another user saves the receipt on a second connection, then the first deletes it from its window: the window
// shows the receipt as stored and asks again, naming who saved it and when; 是 deletes it with its note.
TEST_P(OrderTypingTest, ADeleteAfterAnotherUsersSaveAsksAgainWithTheVoucherAsStored) {
    ScopedEnv clock("LANXU_NOW", "2026-12-18 10:20:30");
    StockOfSH001();
    Open(QStringLiteral("SH001"), 31);
    {
        const std::unique_ptr<clsDbAdo> other = Second();
        ASSERT_TRUE(other);
        ASSERT_TRUE(other->ExecSQL(QStringLiteral("Update JXC_IOCK Set Remark='李四的备注' Where Code='SH001'")));
        const QString me = UserName;
        UserName = QStringLiteral("李四");
        EXPECT_TRUE(StampStoredRow(*other, QStringLiteral("JXC_IOCK"), 1));
        UserName = me;
    }
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("No")});
    ClickButton("Delete");
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("该单据在您打开之后已被【李四】于2026-12-18 10:20:30修改，窗口中现在是保存的单据。\r\r"
                                                  "确实要删除单据【编号=SH001】的单据吗？")});
    ASSERT_TRUE(w->mcOrder);
    EXPECT_EQ(w->mcOrder->Remark, QStringLiteral("李四的备注"));
    EXPECT_EQ(Stored("Remark"), QStringLiteral("李四的备注"));

    MsgBoxSeam::Script({QStringLiteral("Yes")});
    ClickButton("Delete");
    EXPECT_EQ(Boxes().value(0), QStringLiteral("确实要删除单据【编号=SH001】的单据吗？"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From JXC_IOCK Where Code='SH001'")).toLongLong(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Sys_EditStamp Where TblName='JXC_IOCK' And RowID=1")).toLongLong(), 0);
    EXPECT_EQ(Stock("W1", "G1"), 0);
    QStringList figures;
    ASSERT_TRUE(ReconcileVoucherFigures(figures));
    EXPECT_TRUE(figures.isEmpty()) << figures.join(u'\n').toStdString();
}

// The header's 税率 and 折扣 typed and left first, then lines typed: every line takes the header's discount by
// its goods' flag, whether its 单价 is typed or comes from the catalogue; the stored lines, the total and
// reconcile agree.
TEST_P(OrderTypingTest, TheHeaderDiscountReachesLinesWhosePriceIsTyped) {
    DropStoredReceipt();
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, SalePrice, AgioFlag) Values (3, 'A001', '一', '个', 9, 1)"));
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, SalePrice, AgioFlag) Values (4, 'A003', '三', '个', 9, 1)"));
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, SalePrice, AgioFlag) Values (5, 'A004', '四', '个', 9, 0)"));
    Exec(QStringLiteral("Update Pub_CJB Set AgioFlag=1 Where Code='G1'"));
    Open(QString(), 31);
    TypeHeaderRateAndDiscount("17", "0.95");
    ASSERT_DOUBLE_EQ(w->mcOrder->Agio, 0.95);
    struct Line {
        const char* code;
        const char* amount;
        const char* price; // typed 单价 (with tax), "" for the catalogue's
        double agio, sum;
    };
    const Line lines[] = {
        {"A001", "10", "2", 0.95, 19},
        {"A003", "10", "4", 0.95, 38},
        {"A004", "10", "3", 1, 30},                 // a goods the discount does not apply to
        {"G1", "1", "", 0.95, -1},                  // priced from the catalogue: its sum as shown
    };
    QList<double> sums;
    MsgBoxSeam::ClearLog();
    for (const Line& l : lines) {
        if (&l != lines || G()->Rows() == G()->FixedRows()) w->ProcAddDelMtl(2);
        const int row = G()->Rows() - 1;
        for (const auto& [key, text] : {std::pair{"CLCode", l.code}, std::pair{"Amount", l.amount}, std::pair{"Price", l.price}}) {
            if (!*text) continue;
            QLineEdit* editor = TypeInto(row, Col(key), QString::fromLatin1(text));
            ASSERT_TRUE(editor) << l.code << ' ' << key;
            Key(editor, Qt::Key_Tab);
        }
        ASSERT_TRUE(GetRowMtl(*G(), row)) << l.code;
        EXPECT_DOUBLE_EQ(GetRowMtl(*G(), row)->Agio(), l.agio) << l.code;
        EXPECT_EQ(G()->TextMatrix(row, Col("Agio")), CStr(QVariant(l.agio))) << l.code;
        const double shown = Round(GetRowMtl(*G(), row)->SumP(), 2);
        if (l.sum >= 0) {
            EXPECT_NEAR(shown, l.sum, 1e-9) << l.code;
        }
        sums << shown;
    }
    EXPECT_TRUE(Boxes().isEmpty());
    ChooseWarehouse();
    w->tbrTop_ButtonClick(0, QStringLiteral("OK"));
    EXPECT_EQ(Boxes().value(0), QStringLiteral("已经成功保存到数据库中!"));
    const QString code = w->mcOrder->Code;
    ASSERT_FALSE(code.isEmpty());
    double total = 0;
    for (int i = 0; i < int(std::size(lines)); ++i) {
        const Line& l = lines[i];
        const QString where = QStringLiteral(" From JXC_IOCKCJB Where BillCode=%1 And CLCode='%2'").arg(SqlQuote(code), QString::fromLatin1(l.code));
        EXPECT_NEAR(Scalar(QStringLiteral("Select Agio") + where).toDouble(), l.agio, 1e-9) << l.code;
        EXPECT_NEAR(Scalar(QStringLiteral("Select SumP") + where).toDouble(), sums[i], 1e-9) << l.code;
        total += sums[i];
    }
    EXPECT_NEAR(Scalar(QStringLiteral("Select TotalPrice From JXC_IOCK Where Code=") + SqlQuote(code)).toDouble(), total, 1e-9);
    QStringList disagree;
    EXPECT_TRUE(ReconcileVoucherFigures(disagree));
    EXPECT_TRUE(disagree.isEmpty()) << disagree.join(u'\n').toStdString();
}

// The line toolbar's 导入: a file headed with the goods list's 商品编号 (no heading the lines take for the
// code) brings no line and names the heading; a price column under a heading the lines do not take is named
// before any line comes, and 否 brings none; under 商品编码 and 单价 the lines come, with the header's discount
// on the price the file gives, and are stored as shown.
TEST_P(OrderTypingTest, TheLineImportNamesAHeadingItDoesNotTakeAndPricesAsTyped) {
    DropStoredReceipt();
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, SalePrice, AgioFlag) Values (3, 'A001', '一', '个', 9, 1)"));
    const auto restore = ImportWindowForTheTest();
    Open(QString(), 31);
    TypeHeaderRateAndDiscount("17", "0.95");
    const int lines = G()->Rows();
    struct Case {
        const char* codeHeading;
        const char* priceHeading;
        int added;
        const char* box;
    };
    const Case cases[] = {
        {"商品编号", "单价", 0, "没有导入任何记录：文件中没有商品编码列！\r以下列无法识别：商品编号"},
        {"商品编码", "价格X", 0, "以下列无法识别，不会导入：价格X\r是否继续导入其他列？"},
        {"商品编码", "单价", 2, "成功导入2条记录!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.priceHeading);
        MsgBoxSeam::Script({QStringLiteral("No")});
        w->tbrProp_ButtonClick(QStringLiteral("import"));
        dlgImpData* d = OpenImpDataWindow();
        ASSERT_TRUE(d);
        GridModel& p = d->Preview.grdTbl;
        const QStringList heads{QString::fromUtf8(c.codeHeading), QStringLiteral("数量"), QString::fromUtf8(c.priceHeading)};
        const QStringList rows[] = {{QStringLiteral("A001"), QStringLiteral("10"), QStringLiteral("2")},
                                    {QStringLiteral("A001"), QStringLiteral("5"), QStringLiteral("4")}};
        p.SetCols(4);
        p.SetRows(4);
        for (int col = 0; col < 3; ++col) p.SetTextMatrix(0, col + 1, heads[col]);
        for (int r = 0; r < 2; ++r)
            for (int col = 0; col < 3; ++col) p.SetTextMatrix(r + 2, col + 1, rows[r][col]);
        MsgBoxSeam::ClearLog();
        d->tbrTop_ButtonClick(QStringLiteral("Import"));
        EXPECT_EQ(Boxes(), QStringList{QString::fromUtf8(c.box)});
        EXPECT_EQ(G()->Rows(), lines + c.added);
        d->close();
    }
    for (const auto& [row, sum] : {std::pair{lines, 19.0}, std::pair{lines + 1, 19.0}}) {
        const std::shared_ptr<clsMtl> m = GetRowMtl(*G(), row);
        ASSERT_TRUE(m);
        EXPECT_DOUBLE_EQ(m->Agio(), 0.95) << row;
        EXPECT_NEAR(m->SumP(), sum, 1e-9) << row;
    }
    MsgBoxSeam::ClearLog();
    ChooseWarehouse();
    w->tbrTop_ButtonClick(0, QStringLiteral("OK"));
    EXPECT_EQ(Boxes().value(0), QStringLiteral("已经成功保存到数据库中!"));
    const QString code = w->mcOrder->Code;
    EXPECT_NEAR(Scalar(QStringLiteral("Select Sum(SumP) From JXC_IOCKCJB Where BillCode=") + SqlQuote(code)).toDouble(), 38, 1e-9);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode=") + SqlQuote(code) +
                     QStringLiteral(" And (CLCode Is Null Or CLCode='')")).toLongLong(),
              0);
    QStringList disagree;
    EXPECT_TRUE(ReconcileVoucherFigures(disagree));
    EXPECT_TRUE(disagree.isEmpty()) << disagree.join(u'\n').toStdString();
}

// Lines a scan, a pasted list or the manual frame adds are work the close question keeps: Esc asks
// "单据已经改变，是否保存当前单据?" (No drops them, Yes stores them). The 条码 box splits a pasted list at CR LF,
// LF and CR alike; a text that brings no line says why and stays in the box to be corrected.
TEST_P(OrderTypingTest, LinesAScanOrTheManualFrameAddsAreAskedAboutOnClosing) {
    DropStoredReceipt();
    Exec(QStringLiteral("Update Pub_CJB Set BarCode='6902' Where Code='G1'"));
    Exec(QStringLiteral("Update Pub_CJB Set BarCode='6903' Where Code='A002'"));
    KeyEnter = 0;
    const QString question = QStringLiteral("单据已经改变，是否保存当前单据?");
    const auto lines = [&] {
        QStringList out;
        for (int r = G()->FixedRows(); r < G()->Rows(); ++r)
            if (auto m = GetRowMtl(*G(), r); m && !m->Code.isEmpty()) out << m->Code + u':' + CStr(QVariant(m->Amount()));
        return out;
    };
    const auto enter = [](QWidget* box) { Key(box, Qt::Key_Return, QStringLiteral("\r")); };
    // The clipboard's text pasted into 条码 by Ctrl+V, then Enter.
    const auto paste = [&](const char* text) {
        QGuiApplication::clipboard()->setText(QString::fromLatin1(text));
        w->txtBarCode->clear();
        QTest::keyClick(w->txtBarCode, Qt::Key_V, Qt::ControlModifier);
        enter(w->txtBarCode);
    };
    struct Road {
        const char* name;
        std::function<void()> add;
        QStringList lines;
    };
    const Road roads[] = {
        {"scan", [&] { Type(w->txtBarCode, QStringLiteral("6902")); enter(w->txtBarCode); }, {QStringLiteral("G1:1")}},
        {"pasted, LF", [&] { paste("6902\n6903"); }, {QStringLiteral("G1:1"), QStringLiteral("A002:1")}},
        {"pasted, CR", [&] { paste("6902\r6903\r"); }, {QStringLiteral("G1:1"), QStringLiteral("A002:1")}},
        {"pasted, CR LF", [&] { paste("6902\r\n6903"); }, {QStringLiteral("G1:1"), QStringLiteral("A002:1")}},
        {"manual frame",
         [&] {
             Type(w->txtCLCode, QStringLiteral("G1"));
             enter(w->txtCLCode);
             Type(w->txtAmount, QStringLiteral("2"));
             enter(w->txtAmount);
         },
         {QStringLiteral("G1:2")}},
    };
    for (const Road& r : roads) {
        SCOPED_TRACE(r.name);
        Open(QString(), 41);
        MsgBoxSeam::ClearLog();
        r.add();
        EXPECT_EQ(lines(), r.lines);
        EXPECT_EQ(w->txtBarCode->text(), QString());
        EXPECT_TRUE(Boxes().isEmpty());
        MsgBoxSeam::Script({QStringLiteral("No")});
        Key(w->txtBarCode, Qt::Key_Escape, QStringLiteral("\x1b"));
        EXPECT_EQ(Boxes(), QStringList{question});
        EXPECT_TRUE(w->Unloaded());
        w.reset();
    }
    // Codes no goods carries: the box says so and keeps them; nothing was added, so Esc just closes.
    Open(QString(), 41);
    MsgBoxSeam::ClearLog();
    paste("0000\n0001");
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("没有添加任何商品行：以下条码找不到对应的商品\r0000、0001")});
    EXPECT_EQ(w->txtBarCode->text(), QStringLiteral("0000\n0001"));
    EXPECT_TRUE(lines().isEmpty());
    Key(w->txtBarCode, Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_TRUE(w->Unloaded());
    w.reset();
    // Yes stores the scanned lines of a receipt, and every figure agrees.
    Open(QString(), 31);
    ChooseWarehouse();
    paste("6902\n6903\n6902");
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("G1:2"), QStringLiteral("A002:1")}));
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    Key(w->txtBarCode, Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_EQ(Boxes().value(0), question);
    const QString code = w->mcOrder->Code;
    EXPECT_EQ(Scalar(QStringLiteral("Select Sum(Amount) From JXC_IOCKCJB Where BillCode=") + SqlQuote(code)).toDouble(), 3);
    EXPECT_EQ(Stock("W1", "G1"), 2);
    QStringList disagree;
    EXPECT_TRUE(ReconcileVoucherFigures(disagree));
    EXPECT_TRUE(disagree.isEmpty()) << disagree.join(u'\n').toStdString();
}

// A line's 单价 is the price before its 折扣, whatever road made the line (a typed code with a typed price, a
// code priced from the catalogue, a scan, a pasted code, the manual frame, the line import): the 单价 shown
// times the quantity and the discount is the line's 金额. A 折扣 typed on the line stays when its 单价 is typed
// afterwards; the header's totals and the footer follow every line at once, and the voucher is stored and
// reconciles as shown.
TEST_P(OrderTypingTest, ALinesOwnDiscountAndItsPriceMeanTheSameOnEveryRoad) {
    DropStoredReceipt();
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, BarCode, CostPrice, SalePrice, AgioFlag) Values (4, 'A003', '三', '个', '6905', 3, 11.7, 1)"));
    const auto restore = ImportWindowForTheTest();
    KeyEnter = 0;
    const auto typeCell = [&](int row, const char* key, const char* text) {
        QLineEdit* editor = TypeInto(row, Col(key), QString::fromLatin1(text));
        ASSERT_TRUE(editor) << key;
        editor->selectAll();
        Type(editor, QString::fromLatin1(text));
        Key(editor, Qt::Key_Tab);
    };
    const auto enter = [](QWidget* box) { Key(box, Qt::Key_Return, QStringLiteral("\r")); };
    const auto newRow = [&] {
        if (G()->Rows() == G()->FixedRows() || GetRowMtl(*G(), G()->Rows() - 1)) w->ProcAddDelMtl(2);
        return G()->Rows() - 1;
    };
    struct Road {
        const char* name;
        std::function<void()> add;
    };
    const Road roads[] = {
        {"typed code and price",
         [&] {
             const int row = newRow();
             typeCell(row, "CLCode", "A003");
             typeCell(row, "Price", "3");
         }},
        {"typed code, catalogue price", [&] { typeCell(newRow(), "CLCode", "A003"); }},
        {"scan", [&] { Type(w->txtBarCode, QStringLiteral("6905")); enter(w->txtBarCode); }},
        {"pasted code",
         [&] {
             QGuiApplication::clipboard()->setText(QStringLiteral("6905\n"));
             QTest::keyClick(w->txtBarCode, Qt::Key_V, Qt::ControlModifier);
             enter(w->txtBarCode);
         }},
        {"manual frame",
         [&] {
             Type(w->txtCLCode, QStringLiteral("A003"));
             enter(w->txtCLCode);
             Type(w->txtAmount, QStringLiteral("1"));
             enter(w->txtAmount);
         }},
        {"line import",
         [&] {
             w->tbrProp_ButtonClick(QStringLiteral("import"));
             dlgImpData* d = OpenImpDataWindow();
             ASSERT_TRUE(d);
             GridModel& p = d->Preview.grdTbl;
             p.SetCols(4);
             p.SetRows(3);
             const char* cells[2][3] = {{"商品编码", "数量", "单价"}, {"A003", "1", "2"}};
             for (int col = 0; col < 3; ++col) {
                 p.SetTextMatrix(0, col + 1, QString::fromUtf8(cells[0][col]));
                 p.SetTextMatrix(2, col + 1, QString::fromUtf8(cells[1][col]));
             }
             d->tbrTop_ButtonClick(QStringLiteral("Import"));
             d->close();
             QApplication::processEvents();
         }},
    };
    const auto shownTotals = [&](const char* at) {
        double sum = 0;
        for (int r = G()->FixedRows(); r < G()->Rows(); ++r)
            if (auto m = GetRowMtl(*G(), r); m && !m->Code.isEmpty()) sum += Round(m->SumP(), 2);
        EXPECT_NEAR(w->mcOrder->TotalPrice, sum, 1e-9) << at << ": the header's 金额";
        GridModel* f = w->grdSum->grid();
        EXPECT_NEAR(Val(f->TextMatrix(0, f->ColIndex(QStringLiteral("SumP")))), sum, 1e-9) << at << ": the footer";
    };
    for (const Road& r : roads) {
        SCOPED_TRACE(r.name);
        Open(QString(), 31);
        TypeHeaderRateAndDiscount("13", "0.95");
        const int before = G()->Rows();
        MsgBoxSeam::ClearLog();
        r.add();
        int row = G()->Rows() - 1;
        while (row >= G()->FixedRows() && !GetRowMtl(*G(), row)) --row;
        ASSERT_GE(row, before - 1);
        std::shared_ptr<clsMtl> m = GetRowMtl(*G(), row);
        ASSERT_TRUE(m && m->Code == QLatin1String("A003"));
        EXPECT_DOUBLE_EQ(m->Agio(), 0.95) << "the header's discount";
        // One meaning: 单价 × 数量 × 折扣 is the 金额, on every road.
        const double shown = Val(G()->TextMatrix(row, Col("Price")));
        EXPECT_NEAR(Round(shown * m->Amount() * m->Agio(), 2), Round(m->SumP(), 2), 0.011) << shown;
        shownTotals("added");
        typeCell(row, "Amount", "5");
        typeCell(row, "Agio", "0.8");
        typeCell(row, "Price", "4");
        m = GetRowMtl(*G(), row);
        EXPECT_DOUBLE_EQ(m->Agio(), 0.8) << "the line's own discount stays";
        EXPECT_EQ(G()->TextMatrix(row, Col("Agio")), QStringLiteral("0.8"));
        EXPECT_EQ(Val(G()->TextMatrix(row, Col("Price"))), 4);
        EXPECT_NEAR(m->SumP(), 16, 1e-9);
        shownTotals("priced");
        EXPECT_TRUE(w->mbChanged);
        EXPECT_TRUE(Boxes().filter(QStringLiteral("没有")).isEmpty());
        ChooseWarehouse();
        MsgBoxSeam::ClearLog();
        w->tbrTop_ButtonClick(0, QStringLiteral("OK"));
        EXPECT_EQ(Boxes().value(0), QStringLiteral("已经成功保存到数据库中!"));
        const QString code = SqlQuote(w->mcOrder->Code);
        EXPECT_NEAR(Scalar(QStringLiteral("Select Agio From JXC_IOCKCJB Where BillCode=") + code).toDouble(), 0.8, 1e-9);
        EXPECT_NEAR(Scalar(QStringLiteral("Select SumP From JXC_IOCKCJB Where BillCode=") + code).toDouble(), 16, 1e-9);
        EXPECT_NEAR(Scalar(QStringLiteral("Select TotalPrice From JXC_IOCK Where Code=") + code).toDouble(), 16, 1e-9);
        QStringList disagree;
        EXPECT_TRUE(ReconcileVoucherFigures(disagree));
        EXPECT_TRUE(disagree.isEmpty()) << disagree.join(u'\n').toStdString();
        w->close();
        w.reset();
    }
}

DB_ENGINES(OrderTypingTest);

class OrderTwoProgramsTest : public ProbeOn<OrderTypingTest> {};

// Two programs opened on one receipt save it at once: one save is stored, the other is refused and writes
// nothing; two new receipts saved at once are both stored.
TEST_P(OrderTwoProgramsTest, TwoSavesOfOneVoucherAtOnceStoreOneAndTellTheOther) {
    StockOfSH001();
    QTemporaryDir meet;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANXU_HOME"), inst.path());
    env.insert(QStringLiteral("LANXU_CONFIG"), cfg.path());
    env.insert(QStringLiteral("LANXU_MSGBOX_ANSWERS"), QStringLiteral("No,No,No"));
    auto both = [&](const QString& dir, const QStringList& a, const QStringList& b) {
        QProcess pa, pb;
        pa.setProcessEnvironment(env);
        pb.setProcessEnvironment(env);
        pa.start(BinDir() + QStringLiteral("/probe"), Target() + a + QStringList{QStringLiteral("barrier=") + dir + QStringLiteral(",2"),
                                                                                   QStringLiteral("button=Save")});
        pb.start(BinDir() + QStringLiteral("/probe"), Target() + b + QStringList{QStringLiteral("barrier=") + dir + QStringLiteral(",2"),
                                                                                   QStringLiteral("button=Save")});
        EXPECT_TRUE(pa.waitForFinished(120000));
        EXPECT_TRUE(pb.waitForFinished(120000));
        return QStringList{QString::fromUtf8(pa.readAllStandardOutput()), QString::fromUtf8(pb.readAllStandardOutput())};
    };
    ASSERT_TRUE(QDir(meet.path()).mkpath(QStringLiteral("edit")));
    const QStringList told = both(meet.filePath(QStringLiteral("edit")),
                                  {QStringLiteral("order"), QStringLiteral("31"), QStringLiteral("SH001"), QStringLiteral("cell=1,Amount,20")},
                                  {QStringLiteral("order"), QStringLiteral("31"), QStringLiteral("SH001"), QStringLiteral("cell=1,Amount,30")});
    const int saved = int(told[0].contains(QStringLiteral("保存或修改单据成功！"))) + int(told[1].contains(QStringLiteral("保存或修改单据成功！")));
    const int refused = int(told[0].contains(QStringLiteral("在您打开之后已被【Admin】"))) + int(told[1].contains(QStringLiteral("在您打开之后已被【Admin】")));
    EXPECT_EQ(saved, 1) << told.join(u'\n').toStdString();
    EXPECT_EQ(refused, 1) << told.join(u'\n').toStdString();
    const double stored = StoredAmount();
    EXPECT_TRUE(stored == 20 || stored == 30) << stored;
    EXPECT_EQ(told[stored == 20 ? 0 : 1].contains(QStringLiteral("保存或修改单据成功！")), true) << "the stored value is the saver's";
    EXPECT_EQ(Stock("W1", "G1"), stored);

    ASSERT_TRUE(QDir(meet.path()).mkpath(QStringLiteral("new")));
    const QStringList added = both(meet.filePath(QStringLiteral("new")),
                                   {QStringLiteral("order"), QStringLiteral("31"), QStringLiteral("field=Vender=供方"),
                                    QStringLiteral("field=InCK=W1"), QStringLiteral("line=G1,1")},
                                   {QStringLiteral("order"), QStringLiteral("31"), QStringLiteral("field=Vender=供方"),
                                    QStringLiteral("field=InCK=W1"), QStringLiteral("line=G1,2")});
    EXPECT_EQ(Val(CStr(Scalar(QStringLiteral("Select Count(*) From JXC_IOCK Where OrderType=31")))), 3) << added.join(u'\n').toStdString();
    EXPECT_EQ(Stock("W1", "G1"), stored + 3);
    QStringList figures;
    ASSERT_TRUE(ReconcileVoucherFigures(figures));
    EXPECT_TRUE(figures.isEmpty()) << figures.join(u'\n').toStdString();
}

DB_ENGINES(OrderTwoProgramsTest);

} // namespace
