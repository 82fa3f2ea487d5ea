/*
 * Exercises a handful of small service functions: scale bar codes, member text, picture loading,
 * pinyin codes, approval steps and grid types. The first three need no database; picture loading
 * gets a temporary folder and a tiny HTTP server living in the test's own thread. The rest run on
 * the SmallServicesTest fixture, where a test fills tables, calls the service, and then compares
 * table, grid, message-box log and error log. StrBarCodeMode and the message-box log are shared
 * state, so tests set or clear them before relying on them.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUrl>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>

#include "LookupFixture.h"
#include "platform/ui/grid/GridModel.h"
#include "services/mdlSystem.h"
#include "services/clsOrder.h"

namespace {

TEST(ParseBarCodeTest, SplitsByMask) {
    // Each mask letter governs the digit at its position: W digits form the goods code, N digits
    // the quantity and E digits the amount, both in hundredths; F and C positions are passed over.
    // With FFWWWWWNNNNNC, 2112345001509 splits into 21, 12345, 00150 and 9, giving goods 12345 and
    // quantity 1.5. An empty mask gives the same result.
    const struct { const char* mask; const char* code; const char* goods; double qty, amount; } cases[] = {
        {"", "2112345001509", "12345", 1.5, 0},
        {"FFWWWWWEEEEEC", "2112345001509", "12345", 0, 1.5},
        {"FWWWWWWNNNNNC", "2112345001509", "112345", 1.5, 0},
        {"FFWWWWWNNNNNEEEEEC", "211234500150012348", "12345", 1.5, 12.34},
        {"FFWWWWWEEEEENNNNNC", "211234500150012348", "12345", 12.34, 1.5},
        {"FFWWWWWNNNNNC", "2112345", "12345", 0, 0},      // shorter than the mask
        {"FFWWW", "2112345001509", "123", 0, 0},          // longer than the mask
    };
    for (const auto& c : cases) {
        StrBarCodeMode = QString::fromLatin1(c.mask);
        // The outputs start with values that no case expects, so a result of 0 proves that
        // ParseBarCode wrote it and did not merely leave it alone.
        QString goods = QStringLiteral("x");
        double qty = -1, amount = -1;
        ParseBarCode(QString::fromLatin1(c.code), goods, qty, amount);
        EXPECT_EQ(goods.toStdString(), c.goods) << c.mask << " " << c.code;
        EXPECT_DOUBLE_EQ(qty, c.qty) << c.mask << " " << c.code;
        EXPECT_DOUBLE_EQ(amount, c.amount) << c.mask << " " << c.code;
    }
    // The mask is a global that ParseBarCode itself fills in when it is empty, so the state after
    // the call matters as well as the outputs.
    StrBarCodeMode.clear();
    QString goods;
    double qty = 0, amount = 0;
    ParseBarCode(QStringLiteral("2112345001509"), goods, qty, amount);
    EXPECT_EQ(StrBarCodeMode, QStringLiteral("FFWWWWWNNNNNC")) << "the default stays in place";
}

TEST(MemberInfoTextTest, OnlyForPointsVouchers) {
    clsOrder order;
    order.Customer = QStringLiteral("张三");
    order.MemGrade = QStringLiteral("旧");
    // This recordset has no columns, so reading a field from it throws. Type 1 therefore has to
    // return before it touches the recordset and must leave MemGrade as it was, while type 46 gets
    // as far as reading.
    RecordsetPtr rs = std::make_shared<Recordset>();
    order.SetOrderType(1);
    EXPECT_EQ(GetMemberInfoText(order, *rs), QString());
    EXPECT_EQ(order.MemGrade, QStringLiteral("旧"));
    order.SetOrderType(46);
    EXPECT_THROW(GetMemberInfoText(order, *rs), VbError) << "a member recordset without the columns";
}

// A web server of one answer on a local port.
class OneShotServer {
public:
    explicit OneShotServer(QByteArray answer) : answer_(std::move(answer)) {
        // No port is given, so the system picks a free one. Url() asks the server for it, which
        // works only after listen has run.
        server_.listen(QHostAddress::LocalHost);
        // The socket handlers run in the thread that created the server, so an answer goes out
        // only while the code under test lets that thread process events. The lambda keeps this,
        // so the object has to stay where it is while connections can arrive.
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* s = server_.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                if (!s->readAll().contains("\r\n\r\n") || answer_.isEmpty()) return; // silent: never answers
                s->write(answer_);
                // The socket closes only after the pending bytes are written, so the answer is not
                // cut off by this call.
                s->disconnectFromHost();
            });
        });
    }
    QString Url(const char* path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path); }

private:
    QTcpServer server_;
    QByteArray answer_;
};

QByteArray PngBytes() {
    // The unequal sides of 4 by 3 let a size check tell a properly decoded picture from an empty
    // or turned one.
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

QByteArray HttpAnswer(const QByteArray& body) {
    // The length is taken from the body itself, so the client knows exactly where the picture
    // ends.
    return "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

TEST(LoadPicturePathTest, FilesAndWebAddresses) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.png"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(PngBytes());
    // Closing flushes the bytes to disk; without it LoadPicturePath could read an incomplete file.
    f.close();

    bool ok = false;
    EXPECT_EQ(LoadPicturePath(file, ok).size(), QSize(4, 3));
    EXPECT_TRUE(ok);
    EXPECT_FALSE(LoadPicturePath(QUrl::fromLocalFile(file).toString(), ok).isNull());
    EXPECT_TRUE(ok);
    // The flag is still true from the call before, so the false below must have been set by this
    // call.
    EXPECT_TRUE(LoadPicturePath(dir.filePath(QStringLiteral("missing.png")), ok).isNull());
    EXPECT_FALSE(ok) << "nothing loaded";

    OneShotServer web(HttpAnswer(PngBytes()));
    EXPECT_EQ(LoadPicturePath(web.Url("/pic.png"), ok).size(), QSize(4, 3));
    EXPECT_TRUE(ok);

    OneShotServer notFound("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(LoadPicturePath(notFound.Url("/x.png"), ok).isNull());
    EXPECT_FALSE(ok);

    // The braces are needed: with parentheses around QByteArray() this line would declare a
    // function instead of an object.
    OneShotServer silent{QByteArray()};
    QElapsedTimer t;
    t.start();
    // The time-out passed is 300 while the check below allows 5000 ms, which leaves a slow machine
    // plenty of room without letting an endless wait pass.
    EXPECT_TRUE(LoadPicturePath(silent.Url("/slow.png"), ok, 300).isNull());
    EXPECT_FALSE(ok);
    EXPECT_LT(t.elapsed(), 5000) << "the time-out ends the wait";

    // The header announces 999999999 bytes but only the small PNG follows, so the size limit can
    // be tested without sending a large body.
    OneShotServer huge("HTTP/1.1 200 OK\r\nContent-Length: 999999999\r\nConnection: close\r\n\r\n" + PngBytes());
    EXPECT_TRUE(LoadPicturePath(huge.Url("/huge.png"), ok, 3000).isNull());
    EXPECT_FALSE(ok) << "a body above the size limit is refused";
}

class SmallServicesTest : public LookupTest {
protected:
    // A list grid of ID, Name (and SName) as the browser has it.
    void Grid(GridModel& g, bool withSName) {
        // Row 0 and column 0 are fixed, so data starts at row 1 and column 1. That is why the
        // texts given to AddItem begin with a tab: it leaves column 0 empty.
        g.SetCols(withSName ? 4 : 3);
        g.SetRows(1);
        g.SetFixedRows(1);
        g.SetFixedCols(1);
        g.SetColKey(1, QStringLiteral("ID"));
        g.SetColKey(2, QStringLiteral("Name"));
        if (withSName) g.SetColKey(3, QStringLiteral("SName"));
    }
    // Reads the code from the table, not from the grid, so that the two can be checked separately.
    QString SName(long id) {
        return Scalar(QStringLiteral("Select SName From RS_Employee Where ID=%1").arg(id)).toString();
    }
};

TEST_P(SmallServicesTest, PinyinCodesOfEveryRow) {
    Exec(QStringLiteral("Insert Into RS_Employee (ID, Name, SName) Values (1, '固定资产', 'old')"));
    Exec(QStringLiteral("Insert Into RS_Employee (ID, Name, SName) Values (2, '张三', 'old')"));
    Exec(QStringLiteral("Insert Into RS_Employee (ID, Name, SName) Values (3, 'O''Brien', 'old')"));
    GridModel g;
    Grid(g, true);
    g.AddItem(QStringLiteral("\t1\t固定资产\told"));
    g.AddItem(QStringLiteral("\t\t小计\t")); // a subtotal row without an ID is passed over
    g.AddItem(QStringLiteral("\t2\t张三\told"));
    g.AddItem(QStringLiteral("\t3\tO'Brien\told"));
    BuildPinyinCode(&g, QStringLiteral("RS_Employee"));
    // The code takes the initial of each character's reading: gu, ding, zi, chan becomes GDZC.
    // Latin letters stay as they are, and a quote turns into an asterisk.
    EXPECT_EQ(SName(1), QStringLiteral("GDZC"));
    EXPECT_EQ(SName(2), QStringLiteral("ZS"));
    EXPECT_EQ(SName(3), QStringLiteral("O*Brien")) << "a quote in a name is data, not SQL";
    EXPECT_EQ(g.TextMatrix(1, 3), QStringLiteral("GDZC"));
    // Grid row 2 is the subtotal, so employee 2 sits in row 3 and employee 3 in row 4; row numbers
    // and IDs differ from here on.
    EXPECT_EQ(g.TextMatrix(2, 3), QString());
    EXPECT_EQ(g.TextMatrix(4, 3), QStringLiteral("O*Brien"));
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text, QStringLiteral("拼音码生成成功！"));
    EXPECT_EQ(MsgBoxSeam::Log()[0].icon, QStringLiteral("Information"));

    // Without an SName column in the grid only the table changes.
    Exec(QStringLiteral("Update RS_Employee Set SName='old'"));
    GridModel plain;
    Grid(plain, false);
    // Only employee 2 is listed, so employee 1 must keep its old code: the rows of the grid decide
    // which records are rewritten.
    plain.AddItem(QStringLiteral("\t2\t张三"));
    BuildPinyinCode(&plain, QStringLiteral("RS_Employee"));
    EXPECT_EQ(SName(2), QStringLiteral("ZS"));
    EXPECT_EQ(SName(1), QStringLiteral("old"));

    // Only the fixed row: nothing is written, and the user is told why.
    MsgBoxSeam::ClearLog();
    Exec(QStringLiteral("Update RS_Employee Set SName='old'"));
    GridModel empty;
    Grid(empty, true);
    BuildPinyinCode(&empty, QStringLiteral("RS_Employee"));
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text, QStringLiteral("列表中没有记录，没有可生成的拼音码！"));
    EXPECT_EQ(SName(1), QStringLiteral("old"));
}

TEST_P(SmallServicesTest, PinyinCodesAllOrNothing) {
    Exec(QStringLiteral("Insert Into RS_Employee (ID, Name, SName) Values (1, '张三', 'old')"));
    GridModel g;
    Grid(g, true);
    g.AddItem(QStringLiteral("\t1\t张三\told"));
    g.AddItem(QStringLiteral("\t2\t李四\told"));
    // A table without SName: no row is written and the user is told.
    BuildPinyinCode(&g, QStringLiteral("Pub_Bank"));
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text, QStringLiteral("拼音码生成失败：共有 2 行未能写入，没有保存任何拼音码！"));
    // The grid is left alone too, so it does not show codes that were never saved.
    EXPECT_EQ(g.TextMatrix(1, 3), QStringLiteral("old"));
    EXPECT_TRUE(LogLines().join(u'\n').contains(QStringLiteral("BuildPinyinCode")));
}

TEST_P(SmallServicesTest, NextFlowStep) {
    Apply(QStringLiteral("CREATE TABLE Equip_Auth (ID LONG PRIMARY KEY, ObjID LONG, FlowCurNo LONG, AuthResult TEXT(20));"));
    // The table may already hold steps; emptying it makes the three below the whole flow.
    Exec(QStringLiteral("Delete From OA_FlowDetail"));
    Exec(QStringLiteral("Insert Into OA_FlowDetail (ID, ObjID, Name, OrderNo) Values (1, 6085, '部门审核', 1)"));
    Exec(QStringLiteral("Insert Into OA_FlowDetail (ID, ObjID, Name, OrderNo) Values (2, 6085, '财务审核', 2)"));
    Exec(QStringLiteral("Insert Into OA_FlowDetail (ID, ObjID, Name, OrderNo) Values (3, 6085, '总经理审批', 3)"));
    // GetNextFlowStep returns the step's name and hands its number back through step. Without any
    // result for object 7 the first step is next.
    long step = 0;
    EXPECT_EQ(GetNextFlowStep(6085, 7, QStringLiteral("Equip_Auth"), step), QStringLiteral("部门审核"));
    EXPECT_EQ(step, 1);
    Exec(QStringLiteral("Insert Into Equip_Auth Values (1, 7, 1, '通过')"));
    Exec(QStringLiteral("Insert Into Equip_Auth Values (2, 7, 2, '通过')"));
    // Reset before each call, so that a number left over from the previous one cannot pass the
    // check.
    step = 0;
    EXPECT_EQ(GetNextFlowStep(6085, 7, QStringLiteral("Equip_Auth"), step), QStringLiteral("总经理审批"));
    EXPECT_EQ(step, 3);
    // Object 8 has failed step 2, so the same step comes up again, neither step 3 nor the start of
    // the flow.
    Exec(QStringLiteral("Insert Into Equip_Auth Values (3, 8, 2, '不通过')"));
    step = 0;
    EXPECT_EQ(GetNextFlowStep(6085, 8, QStringLiteral("Equip_Auth"), step), QStringLiteral("财务审核"));
    EXPECT_EQ(step, 2);
    Exec(QStringLiteral("Insert Into Equip_Auth Values (4, 7, 3, '通过')"));
    step = 0;
    EXPECT_EQ(GetNextFlowStep(6085, 7, QStringLiteral("Equip_Auth"), step), QString()) << "the flow is through";
    // With steps 1 to 3 passed the number moves on to 4, for which no step exists, hence the empty
    // name.
    EXPECT_EQ(step, 4);
}

TEST_P(SmallServicesTest, GridTypeOfARow) {
    Exec(QStringLiteral("Delete From equip_group"));
    Exec(QStringLiteral("Insert Into equip_group (ID, ParentID, Name, GridType) Values (5, 0, '电子', 5102)"));
    EXPECT_EQ(GetGridTypeByID(QStringLiteral("equip_group"), 5).toLongLong(), 5102);
    // The two misses differ: an unknown ID gives a valid value of 0, while a query that fails
    // gives an invalid one. Neither raises a message box.
    const QVariant none = GetGridTypeByID(QStringLiteral("equip_group"), 99);
    EXPECT_TRUE(none.isValid());
    EXPECT_EQ(none.toLongLong(), 0);
    EXPECT_FALSE(GetGridTypeByID(QStringLiteral("NoSuchTable"), 5).isValid());
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
}

DB_ENGINES(SmallServicesTest);

} // namespace
