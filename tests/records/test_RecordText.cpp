/*
 * Checks the helpers that turn record data into text and back: the detail boxes, the duplicate
 * filter, the photo path, the asset list of a project, list merging and attachment addresses. The
 * database cases build small tables, run one helper on them and compare a box, a grid or a stored
 * field. ServerHTTP is a shared global that a test sets before an address is built and clears
 * afterwards. Apostrophes in the sample data show that values survive being put into SQL.
 */
#include "RecordsFixture.h"
#include "records/mdlDoc.h"

#include <QPlainTextEdit>

#include "grid/clsGridDisp.h"
#include "platform/os/Shell.h"

namespace {

class RecordTextTest : public RecordsTest {};

TEST_P(RecordTextTest, DetailLinesSplitAfterPosition19) {
    QString cols, values;
    // Builds the column list and the value list in step, so that column Fn holds the text vn.
    for (int i = 1; i <= 26; ++i) {
        cols += QStringLiteral("F%1 TEXT(10),").arg(i);
        values += QStringLiteral(", 'v%1'").arg(i);
    }
    // chopped(1) removes the comma left after the last column; the value list needs no such cut
    // because its commas come first.
    Apply(QStringLiteral("CREATE TABLE D (ID LONG PRIMARY KEY, ") + cols.chopped(1) + QStringLiteral(");"),
          QStringLiteral("INSERT INTO D VALUES (1") + values + QStringLiteral(");"));
    sys->ExecSQL(QStringLiteral("Insert Into GridList (GridType, SoftID, FixRows) Values (9902, 0, 1)"));
    // 25 positions: F1 to F25; F2 hidden and position 3 is the group column, which are never listed.
    for (int i = 1; i <= 25; ++i)
        ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Insert Into GridDisp (GridType, Key, Caption, DataType, IsHidden, OrderNo) "
                                                "Values (9902, '%1', 'C%2', 8, %3, %2)")
                                     .arg(i == 3 ? QStringLiteral("GroupName") : QStringLiteral("F%1").arg(i))
                                     .arg(i)
                                     .arg(i == 2 ? 1 : 0)));
    GridDispDict().insert(GridDispKey(9902), std::make_shared<clsGridDisp>());
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From D"));
    QPlainTextEdit box1, box2;
    FillDetailInfo(rs.get(), 9902, &box1, &box2);
    // Empty parts are skipped so that a closing line break does not count as a line.
    const QStringList first = box1.toPlainText().split(u'\n', Qt::SkipEmptyParts);
    const QStringList second = box2.toPlainText().split(u'\n', Qt::SkipEmptyParts);
    // Positions 1 to 19 less the hidden 2 and the group column 3 leave 17 lines. The split goes by
    // position, not by lines written, so the second box starts at C20.
    EXPECT_EQ(first.size(), 17);
    EXPECT_EQ(first.value(0), QStringLiteral("C1: v1"));
    EXPECT_EQ(first.value(16), QStringLiteral("C19: v19"));
    EXPECT_EQ(second, (QStringList{"C20: v20", "C21: v21", "C22: v22", "C23: v23", "C24: v24", "C25: v25"}));

    // No record: the boxes keep their texts.
    RecordsetPtr none = db.OpenRs(QStringLiteral("Select * From D Where ID=0"));
    box1.setPlainText(QStringLiteral("kept"));
    FillDetailInfo(none.get(), 9902, &box1, &box2);
    EXPECT_EQ(box1.toPlainText(), QStringLiteral("kept"));
}

TEST_P(RecordTextTest, DuplicatesPhotoAndProjectAssets) {
    Apply(QStringLiteral("CREATE TABLE P (ID LONG PRIMARY KEY, Code TEXT(10), ImgUrl TEXT(100));"),
          QStringLiteral("INSERT INTO P VALUES (1, 'a', NULL); INSERT INTO P VALUES (2, 'b', NULL);"
                         "INSERT INTO P VALUES (3, 'a', NULL); INSERT INTO P VALUES (4, 'c', NULL);"));
    GridModel same;
    LoadList(same, QStringLiteral("Select ID, Code From P"));
    // Rows 1 and 3 share the code 'a' and stay; 'b' and 'c' occur once and go.
    ShowSameValueRows(QStringLiteral("Code"), &same, QStringLiteral("P"));
    QStringList ids;
    for (int r = same.FixedRows(); r < same.Rows(); ++r) ids << same.TextMatrix(r, same.ColIndex(QStringLiteral("ID")));
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"1", "3"}));

    GridModel pics;
    LoadList(pics, QStringLiteral("Select 'img/2024' As FilePath, 'O''Neil' As FileName, 'jpg' As FileExt"));
    pics.SetRow(0);
    SetImgUrl(2, &pics, QStringLiteral("P")); // the header row
    EXPECT_TRUE(CStr(Scalar(QStringLiteral("Select ImgUrl From P Where ID=2"))).isEmpty());
    pics.SetRow(1);
    // The three columns are joined as FilePath/FileName.FileExt, and the apostrophe must reach the
    // table undoubled.
    SetImgUrl(2, &pics, QStringLiteral("P"));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select ImgUrl From P Where ID=2"))), QStringLiteral("img/2024/O'Neil.jpg"));

    // In a dry run the address is read from the log instead of being opened.
    ShellSeam::SetDryRun(true);
    ShellSeam::ClearLog();
    ServerHTTP = QStringLiteral("files.local/");
    OpenAttachUrl(&pics);
    EXPECT_EQ(ShellSeam::Log().value(0), QStringLiteral("open http://files.local/img/2024/O'Neil.jpg"));
    ServerHTTP.clear();

    Exec(QStringLiteral("Insert Into Equip_IOM (ID, ZCIOType, ProjName) Values (1, '出库', 'Dam''s')"));
    Exec(QStringLiteral("Insert Into Equip_IOM (ID, ZCIOType, ProjName) Values (2, '入库', 'Dam''s')"));
    for (int i = 1; i <= 3; ++i) Exec(QStringLiteral("Insert Into Equip_IOD (ID, PID, ObjID) Values (%1, %2, %3)").arg(i).arg(i == 3 ? 2 : 1).arg(10 + i));
    Exec(QStringLiteral("Insert Into Equip_IOD (ID, PID, ObjID) Values (4, 1, 11)"));
    QStringList issued = GetProjEquipIDs(QStringLiteral("Dam's")).split(u',');
    issued.sort();
    EXPECT_EQ(issued, (QStringList{"11", "11", "12"})); // repeated assets stay repeated
    EXPECT_EQ(GetProjEquipIDs(QStringLiteral("none")), QString());
}

TEST(RecordLists, MergeAndAttachmentAddresses) {
    // Items are compared whole and without regard to case: 1 is added beside 12, while li is
    // dropped beside Li. The second list is checked against the first but not against itself, so
    // "3" with "4,4" keeps both fours. Empty items vanish.
    struct {
        const char *a, *b, *merged;
    } lists[] = {{"12,5", "1,7", "12,5,1,7"}, {"", "3,4", "3,4"}, {"3", "4,4", "3,4,4"}, {"Li,Wang", "li,Lin", "Li,Wang,Lin"},
                 {"a", "", "a"},          {"a", ",b,", "a,b"}, {"", "", ""}};
    for (const auto& l : lists)
        EXPECT_EQ(MergeIDList(QString::fromUtf8(l.a), QString::fromUtf8(l.b)), QString::fromUtf8(l.merged)) << l.a << "+" << l.b;

    struct {
        const char *server, *url, *left;
    } urls[] = {{"files.local/", "http://files.local/p/a.jpg", "files.local"},
                {"HTTP://Files", "HTTP://Files/p/a.jpg", "HTTP://Files"},
                {"https://f//", "https://f//p/a.jpg", "https://f/"},
                {"", "http:///p/a.jpg", ""}};
    for (const auto& u : urls) {
        ServerHTTP = QString::fromUtf8(u.server);
        EXPECT_EQ(GetAttachUrl(QStringLiteral("p/a.jpg")), QString::fromUtf8(u.url)) << u.server;
        EXPECT_EQ(ServerHTTP, QString::fromUtf8(u.left));
    }
    ServerHTTP.clear();
}

DB_ENGINES(RecordTextTest);

} // namespace
