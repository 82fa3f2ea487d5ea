// Goods lines in the entry window on both engines: a goods line handed to a goods page lands priced at
// cost in its row, and a goods line picked for a field fills the fields the kind has.
#include "entry/EntryFixture.h"

#include "entry/SubRecordPage.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "support/ScrollBarPress.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QDateEdit>
#include <QLineEdit>

namespace {

class EntryGoodsTest : public EntryTest {
protected:
    // A document with a line page, its page made a goods page with the goods keys.
    GridModel* OpenGoodsPage() {
        Open(2, 0, 0, 6027, QStringLiteral("Equip_IOM"));
        w->mlngPropType = 1;
        GridModel* g = w->grdPage->grid();
        const QStringList keys{"CLCode", "CLName", "Amount", "OriginPrice", "CJPrice", "Price", "SumP"};
        g->SetRows(g->FixedRows());
        g->SetCols(int(keys.size()) + 1);
        for (int k = 0; k < keys.size(); ++k) g->SetColKey(k + 1, keys[k]);
        return g;
    }
    QString Cell(GridModel* g, int dataRow, const char* key) const {
        return g->TextMatrix(g->FixedRows() + dataRow - 1, g->ColIndex(QString::fromLatin1(key)));
    }
};
DB_ENGINES(EntryGoodsTest);

TEST_P(EntryGoodsTest, AGoodsLineLandsPricedAtCostInItsRow) {
    GridModel* g = OpenGoodsPage();
    ASSERT_FALSE(w->Unloaded());
    MsgBoxSeam::ClearLog();
    // As the goods window hands it over: its sale price made the list price.
    clsMtl picked;
    picked.Code = QStringLiteral("A1");
    picked.Name = QStringLiteral("螺栓");
    picked.CostPrice = 8;
    picked.SalePrice = 12;
    picked.SetOriginPrice(12);
    w->InsertMtl(&picked, false);
    ASSERT_EQ(g->Rows() - g->FixedRows(), 1);
    EXPECT_EQ(Cell(g, 1, "CLCode"), QStringLiteral("A1"));
    EXPECT_EQ(Cell(g, 1, "CLName"), QStringLiteral("螺栓"));
    EXPECT_EQ(Cell(g, 1, "Amount"), QStringLiteral("1"));
    EXPECT_EQ(Cell(g, 1, "OriginPrice"), QStringLiteral("8"));
    EXPECT_EQ(Cell(g, 1, "CJPrice"), QStringLiteral("8"));
    EXPECT_EQ(Cell(g, 1, "SumP"), QStringLiteral("8"));
    // The row holds a copy; the picker's line keeps its own price.
    const std::shared_ptr<clsMtl> held = GetRowMtl(*g, g->FixedRows());
    ASSERT_TRUE(held);
    EXPECT_NE(held.get(), &picked);
    EXPECT_EQ(picked.OriginPrice(), 12);
    // The same goods again: refused without a message.
    w->InsertMtl(&picked, false);
    EXPECT_EQ(g->Rows() - g->FixedRows(), 1);
    // "Add": an empty line after the current one; a second empty line would repeat its (empty) code.
    w->tbrProp_ButtonClick(QStringLiteral("Add"));
    ASSERT_EQ(g->Rows() - g->FixedRows(), 2);
    EXPECT_EQ(Cell(g, 2, "CLCode"), QString());
    EXPECT_EQ(Cell(g, 2, "Amount"), QStringLiteral("1"));
    EXPECT_EQ(Cell(g, 2, "OriginPrice"), QStringLiteral("0"));
    w->tbrProp_ButtonClick(QStringLiteral("Add"));
    EXPECT_EQ(g->Rows() - g->FixedRows(), 2);
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join(u'\n').toStdString();

    // A date picked over a date cell reaches the row's line, not only its cell.
    g->SetCols(g->Cols() + 1);
    const int xq = g->Cols() - 1;
    g->SetColKey(xq, QStringLiteral("XQDate"));
    g->SetColDataType(xq, gdtDate);
    const int first = g->FixedRows();
    g->SetRow(first);
    w->grdPage_StartEdit(first, xq);
    w->dtPick->setDate(QDate(2025, 3, 1));
    EXPECT_EQ(g->TextMatrix(first, xq), QStringLiteral("2025-03-01"));
    EXPECT_EQ(GetRowMtl(*g, first)->XQDate, QStringLiteral("2025-03-01"));
}

TEST_P(EntryGoodsTest, AGoodsLinePickedForAFieldFillsTheKindsFields) {
    Open(2);
    ASSERT_FALSE(w->Unloaded());
    MsgBoxSeam::ClearLog();
    clsMtl m;
    m.Code = QStringLiteral("A1");
    m.XHType = QStringLiteral("M8");
    m.Unit = QStringLiteral("台");
    m.SetAmount(3);
    m.CostPrice = 2.5;
    w->SetMtl(&m);
    EXPECT_EQ(T(QStringLiteral("XHType")), QStringLiteral("M8"));
    EXPECT_EQ(T(QStringLiteral("Amount")), QStringLiteral("3"));
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join(u'\n').toStdString();
}


TEST_P(EntryGoodsTest, TheBarCodeBoxAddsGoodsByBarCodeThenByCode) {
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, BarCode, Name, CostPrice, SalePrice) Values (1, 'G1', '690''1', '螺栓', 3, 5)"));
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, CostPrice, SalePrice) Values (2, 'G2', '螺母', 1, 2)"));
    GridModel* g = OpenGoodsPage();
    ASSERT_FALSE(w->Unloaded());
    g->SetCols(g->Cols() + 1);
    g->SetColKey(g->Cols() - 1, QStringLiteral("BarCode"));
    MsgBoxSeam::ClearLog();
    auto* box = qobject_cast<QLineEdit*>(w->txtBarCode);
    ASSERT_TRUE(box);
    auto scan = [&](const QString& text) {
        box->setText(text);
        w->txtBarCode_KeyPress(13);
    };
    scan(QStringLiteral("690'1"));
    ASSERT_EQ(g->Rows() - g->FixedRows(), 1);
    EXPECT_EQ(Cell(g, 1, "CLCode"), QStringLiteral("G1"));
    EXPECT_EQ(Cell(g, 1, "Amount"), QStringLiteral("1"));
    EXPECT_TRUE(box->text().isEmpty());
    scan(QStringLiteral("690'1")); // the line with that bar code counts one more
    ASSERT_EQ(g->Rows() - g->FixedRows(), 1);
    EXPECT_EQ(Cell(g, 1, "Amount"), QStringLiteral("2"));
    scan(QStringLiteral("G2")); // no such bar code: found by code
    ASSERT_EQ(g->Rows() - g->FixedRows(), 2);
    EXPECT_EQ(Cell(g, 2, "CLName"), QStringLiteral("螺母"));
    scan(QStringLiteral("nothing"));
    EXPECT_EQ(g->Rows() - g->FixedRows(), 2);
    EXPECT_EQ(box->text(), QStringLiteral("nothing"));
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join(u'\n').toStdString();
}

// A kind an administrator lays out with a goods page (数据字段设置): its lines follow their cells as they
// are edited and are stored with the record.
TEST_P(EntryGoodsTest, ALaidOutGoodsPageStoresItsLines) {
    ASSERT_TRUE(gDbSys->ExecSQL(QStringLiteral("Update DBTblList Set PropType=1 Where ID=6027")));
    Open(2, 0, 0, 6027, QStringLiteral("Equip_IOM"));
    ASSERT_FALSE(w->Unloaded());
    ASSERT_EQ(w->mlngPropType, 1);
    Set(QStringLiteral("ZCIOType"), QStringLiteral("入库"));
    GridModel* g = w->grdPage->grid();
    clsMtl picked;
    picked.Code = QStringLiteral("A1");
    picked.Name = QStringLiteral("螺栓");
    picked.CostPrice = 8;
    w->InsertMtl(&picked, false);
    ASSERT_EQ(g->Rows() - g->FixedRows(), 1);
    const int row = g->FixedRows();
    const auto edit = [&](const char* key, const QString& text) {
        g->SetRow(row);
        g->SetCol(g->ColIndex(QString::fromLatin1(key)));
        ASSERT_TRUE(g->EditCell()) << key;
        ASSERT_TRUE(g->CommitEdit(text)) << key;
    };
    edit("Amount", QStringLiteral("3"));
    const std::shared_ptr<clsMtl> line = GetRowMtl(*g, row);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Amount(), 3);
    edit("Price", QStringLiteral("5"));
    EXPECT_EQ(line->Price(), 5);
    EXPECT_EQ(Cell(g, 1, "SumP"), QStringLiteral("15"));

    w->tbrTop_ButtonClick(QStringLiteral("OK"));
    ASSERT_EQ(w->mRet, 1) << w->LastSaveError().toStdString() << Texts().join(u'|').toStdString();
    const RecordsetPtr rs = db.OpenRs(QStringLiteral("Select Amount, Price, SumP From Equip_IOD Where PID=%1").arg(w->mlngID));
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(Val(rs->Fields(QStringLiteral("Amount"))), 3);
    EXPECT_EQ(Val(rs->Fields(QStringLiteral("Price"))), 5);
    EXPECT_EQ(Val(rs->Fields(QStringLiteral("SumP"))), 15);
}

// A date cell of a line page drops its calendar down at once.
TEST_P(EntryGoodsTest, ADateCellOpensTheCalendar) {
    GridModel* g = OpenGoodsPage();
    w->show();
    w->tbrProp_ButtonClick(QStringLiteral("Add"));
    g->SetCols(g->Cols() + 1);
    const int xq = g->Cols() - 1;
    g->SetColKey(xq, QStringLiteral("XQDate"));
    g->SetColDataType(xq, gdtDate);
    w->grdPage_StartEdit(g->FixedRows(), xq);
    ASSERT_TRUE(w->dtPick->calendarWidget());
    EXPECT_TRUE(w->dtPick->calendarWidget()->isVisible());
    w->dtPick->calendarWidget()->window()->hide();
}

// While the date picker shows, the wheel, a press on the scroll bar and a drag of a column border are
// refused: the cells stay under the picker, and the date picked goes to the cell it stands over.
TEST_P(EntryGoodsTest, NoScrollOrColumnResizeUnderAnOpenDatePicker) {
    GridModel* g = OpenGoodsPage();
    g->SetCols(g->Cols() + 1);
    const int xq = g->Cols() - 1;
    g->SetColKey(xq, QStringLiteral("XQDate"));
    g->SetColDataType(xq, gdtDate);
    g->SetRows(g->FixedRows() + 40);
    w->resize(900, 700);
    w->show();
    QApplication::setActiveWindow(w.get());
    QApplication::processEvents();
    QScrollBar* bar = w->grdPage->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const auto wheel = [&] {
        const QPoint at(20, 40);
        QWheelEvent e(at, w->grdPage->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(w->grdPage->viewport(), &e);
    };
    // A drag of the border right of a column by 60 pixels, as the mouse sends it.
    const auto dragBorder = [&](int col) {
        const QRect head = w->grdPage->CellRect(0, col);
        const int border = head.left() + head.width();
        const auto mouse = [&](QEvent::Type type, int x) {
            QMouseEvent e(type, QPointF(x, 2), w->grdPage->viewport()->mapToGlobal(QPointF(x, 2)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(w->grdPage->viewport(), &e);
        };
        mouse(QEvent::MouseButtonPress, border);
        mouse(QEvent::MouseMove, border + 60);
        mouse(QEvent::MouseButtonRelease, border + 60);
    };
    const int row = g->FixedRows() + 1;
    w->grdPage_StartEdit(row, xq);
    if (QWidget* calendar = w->dtPick->calendarWidget()) calendar->window()->hide();
    ASSERT_FALSE(w->dtPick->isHidden());
    const QRect under = w->dtPick->geometry();
    const int width = g->ColWidth(xq);
    wheel();
    ClickScrollBarPage(bar);
    dragBorder(xq);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(g->ColWidth(xq), width);
    EXPECT_EQ(w->grdPage->CellRect(row, xq), under) << "the cell stays under the picker";
    w->dtPick->setDate(QDate(2025, 4, 2));
    w->dtPick_KeyDown(13);
    EXPECT_EQ(g->TextMatrix(row, xq), QStringLiteral("2025-04-02"));
    // The picker put away: the grid scrolls and its columns resize again.
    wheel();
    EXPECT_GT(bar->value(), 0);
    dragBorder(xq);
    EXPECT_GT(g->ColWidth(xq), width);
}

// The goods form stores no second goods under a code the catalogue holds in any case, whatever the
// code check option says: a second one could never be picked on a voucher line.
TEST_P(EntryGoodsTest, TheGoodsFormRefusesACodeTheCatalogueHolds) {
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name) Values (1, 'A003', '旧')"));
    for (const char* check : {"0", "1"}) {
        Open(2, 0, 0, 4, QStringLiteral("Pub_CJB"));
        w->mstrCheckCode = QString::fromLatin1(check);
        Set(QStringLiteral("Code"), QStringLiteral("a003"));
        Set(QStringLiteral("Name"), QStringLiteral("新"));
        MsgBoxSeam::Script({QStringLiteral("Yes")});
        MsgBoxSeam::ClearLog();
        EXPECT_FALSE(w->SaveData(true)) << check;
        EXPECT_EQ(Texts().value(0), QStringLiteral("编码[a003]已存在，请重新输入！")) << check;
        EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Pub_CJB")).toLongLong(), 1) << check;
    }
}

// The goods form keeps what the stock ledger owns: a goods with stock or lines keeps its costed price, and no
// goods takes a cost below zero; what the form refuses is not stored.
TEST_P(EntryGoodsTest, TheGoodsFormLeavesTheLedgersCostAlone) {
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice) Values (1, 'A003', '商品三', '个', 3.361823)"));
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice) Values (2, 'N1', '新品', '个', 1)"));
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code) Values (1, 31, 'SH1')"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Unit, IOType, Amount, CostPrice) Values (1, 'SH1', 'A003', '个', 1, 12, 3.361823)"));
    struct Case {
        long id; // 0: a new goods
        const char* cost;
        const char* box; // part of the refusal, "" when it is stored
        double stored;   // the goods' cost afterwards
    };
    const Case cases[] = {
        {1, "9.99", "成本价由出入库记录计算", 3.361823},
        {1, "-1", "成本价不能为负数", 3.361823},
        {1, "3.361823", "", 3.361823}, // unchanged: the rest of the form is stored
        {2, "-1", "成本价不能为负数", 1},
        {2, "2.5", "", 2.5},
        {0, "-1", "成本价不能为负数", 0},
    };
    for (const Case& c : cases) {
        const std::string at = std::to_string(c.id) + " " + c.cost;
        Open(c.id == 0 ? 2 : 3, c.id, 0, 4, QStringLiteral("Pub_CJB"));
        if (c.id == 0) {
            Set(QStringLiteral("Code"), QStringLiteral("X9"));
            Set(QStringLiteral("Name"), QStringLiteral("新"));
        } else {
            Set(QStringLiteral("Name"), QStringLiteral("改名"));
        }
        Set(QStringLiteral("CostPrice"), QString::fromLatin1(c.cost));
        MsgBoxSeam::ClearLog();
        w->tbrTop_ButtonClick(QStringLiteral("OK"));
        const QStringList boxes = Texts();
        const QString name = CStr(Scalar(QStringLiteral("Select Name From Pub_CJB Where ID=%1").arg(c.id)));
        if (*c.box) {
            ASSERT_EQ(boxes.size(), 1) << at << boxes.join(u'|').toStdString();
            EXPECT_TRUE(boxes[0].contains(QString::fromUtf8(c.box))) << at << boxes[0].toStdString();
            EXPECT_NE(name, QStringLiteral("改名")) << at;
        } else {
            EXPECT_EQ(w->mRet, 1) << at << w->LastSaveError().toStdString() << boxes.join(u'|').toStdString();
            EXPECT_EQ(name, QStringLiteral("改名")) << at;
        }
        if (c.id != 0) {
            EXPECT_NEAR(Val(CStr(Scalar(QStringLiteral("Select CostPrice From Pub_CJB Where ID=%1").arg(c.id)))), c.stored, 1e-9) << at;
        } else {
            EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Pub_CJB Where Code='X9'")).toLongLong(), 0) << at;
        }
        w.reset();
    }
}

} // namespace
