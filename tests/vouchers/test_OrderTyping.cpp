// What a user types into the voucher window at the keyboard: a typed header field or cell is a change
// every way of closing asks about, a refused cell keeps the user's text to correct, and a goods code is
// read without the blanks around it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolBar>

#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "support/ProbeFixture.h"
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
    // A left click on a toolbar button, as the mouse gives it.
    void ClickButton(const char* key) {
        QAction* a = w->Button(0, QString::fromLatin1(key));
        ASSERT_TRUE(a) << key;
        QWidget* b = w->tbrTop[0]->widgetForAction(a);
        ASSERT_TRUE(b && b->isVisible() && b->isEnabled()) << key;
        const QPoint at = b->rect().center();
        QMouseEvent press(QEvent::MouseButtonPress, at, b->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(b, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, b->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(b, &release);
    }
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
