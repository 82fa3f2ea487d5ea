// The template tree: built from a folder and from RptList rows (both engines, also an account set made
// before the table), searched, edited and its pages totalled.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "accounts/AccountUpgrade.h"
#include "app/AcctTest.h"
#include "reports/clsRpt.h"
#include "util/Err.h"

namespace {

// depth, FileName, folder mark and key per entry, depth first.
QStringList rptTreeLines(const clsRpt& level, int depth = 1) {
    QStringList lines;
    for (const clsRptPtr& e : level) {
        lines << QStringLiteral("%1 %2 %3 %4").arg(depth).arg(e->FileName).arg(e->IsFolder ? 1 : 0).arg(e->Key);
        lines << rptTreeLines(*e, depth + 1);
    }
    return lines;
}

clsRptPtr rptEntry(const QString& key, const QString& file) {
    auto e = std::make_shared<clsRpt>();
    e->Key = key;
    e->FileName = file;
    return e;
}

TEST(clsRptTest, TreeOfAFolder) {
    QTemporaryDir dir;
    const QDir d(dir.path());
    for (const char* f : {"b.tab", "a.tab", "notes.txt", "sub/x.tab", "sub/deeper/.keep", "sub/y.TAB"}) {
        d.mkpath(QFileInfo(d.filePath(QString::fromLatin1(f))).path());
        QFile file(d.filePath(QString::fromLatin1(f)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    d.mkpath(QStringLiteral("empty"));
    // A link back up is listed, not followed.
    QFile::link(dir.path(), d.filePath(QStringLiteral("sub/loop")));

    clsRpt root;
    root.Init(dir.path());
    EXPECT_EQ(rptTreeLines(root),
              (QStringList{"1 a.tab 0 a.tabK", "1 b.tab 0 b.tabK", "1 empty 1 emptyK", "1 sub 1 subK",
                           "2 x.tab 0 x.tabK", "2 y.TAB 0 y.TABK", "2 deeper 1 deeperK", "2 loop 1 loopK"}));
    // One level for Item, IsExist, IsExistEx and GetRptByFileName; every depth for FindItem.
    ASSERT_TRUE(root.FindItem(QStringLiteral("x.tabK")));
    EXPECT_EQ(root.FindItem(QStringLiteral("x.tabK"))->GetFileName(), QStringLiteral("/sub/x.tab"));
    EXPECT_FALSE(root.FindItem(QStringLiteral("nothingK")));
    EXPECT_THROW(root.Item(QStringLiteral("x.tabK")), VbError);
    EXPECT_THROW(root.Item(9), VbError);
    Err::Clear();
    EXPECT_EQ(root.Item(2)->FileName, QStringLiteral("b.tab"));
    EXPECT_FALSE(root.IsExist(QStringLiteral("x.tab")));
    EXPECT_TRUE(root.Item(QStringLiteral("subK"))->IsExist(QStringLiteral("x.tab")));
    EXPECT_TRUE(root.IsExistEx(QStringLiteral("subK")));
    EXPECT_FALSE(root.GetRptByFileName(QStringLiteral("x.tab")));
    EXPECT_EQ(root.Item(QStringLiteral("emptyK"))->Count(), 0);

    // Pages of the templates at every depth; a folder's own count is not one of them.
    root.FindItem(QStringLiteral("a.tabK"))->SetPageNumber(2);
    root.FindItem(QStringLiteral("x.tabK"))->SetPageNumber(3);
    root.FindItem(QStringLiteral("subK"))->SetPageNumber(10);
    long total = 1;
    EXPECT_EQ(root.GetTotalPageNumberEx(total), 0);
    EXPECT_EQ(total, 6);

    // Add replaces the entry of the same file name at its level only; RemoveByFileName looks into
    // the folders it passes.
    root.Add(rptEntry(QStringLiteral("newK"), QStringLiteral("b.tab")));
    root.Add(rptEntry(QStringLiteral("xK"), QStringLiteral("x.tab")));
    EXPECT_EQ(root.Count(), 5);
    EXPECT_EQ(root.Item(5)->Key, QStringLiteral("xK"));
    EXPECT_EQ(root.Item(5)->Parent, &root);
    EXPECT_TRUE(root.Item(QStringLiteral("subK"))->IsExist(QStringLiteral("x.tab")));
    root.Remove(QStringLiteral("xK"));
    EXPECT_TRUE(root.RemoveByFileName(QStringLiteral("x.tab")));
    EXPECT_FALSE(root.Item(QStringLiteral("subK"))->IsExist(QStringLiteral("x.tab")));
    EXPECT_FALSE(root.RemoveByFileName(QStringLiteral("x.tab")));

    // AddNew: before, after or at the end under the key + "K"; nothing when a file name equals the key.
    EXPECT_TRUE(root.AddNew(rptEntry(QStringLiteral("n1"), QStringLiteral("n1.tab")), 1, 0));
    EXPECT_TRUE(root.AddNew(rptEntry(QStringLiteral("n2"), QStringLiteral("n2.tab")), 0, 1));
    EXPECT_TRUE(root.AddNew(rptEntry(QStringLiteral("n3"), QStringLiteral("n3.tab")), 99, 99));
    EXPECT_FALSE(root.AddNew(rptEntry(QStringLiteral("a.tab"), QStringLiteral("other.tab")), 0, 0));
    EXPECT_FALSE(root.AddNew(rptEntry(QStringLiteral("n1"), QStringLiteral("again.tab")), 0, 0)); // key taken
    QStringList keys;
    for (const clsRptPtr& e : root) keys << e->Key;
    EXPECT_EQ(keys, (QStringList{"n1", "n2", "a.tabK", "emptyK", "subK", "newK", "n3"}));
    EXPECT_EQ(root.Item(QStringLiteral("n2K"))->Parent, nullptr);
    root.Remove(1);
    EXPECT_EQ(root.Count(), 6);
    root.Clear();
    EXPECT_EQ(root.Count(), 0);
}

class clsRptTableTest : public AcctTest {};
DB_ENGINES(clsRptTableTest);

TEST_P(clsRptTableTest, TreeOfTableRows) {
    // As an account set made before the table: opening it brings the table.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Drop Table RptList")));
    AccountSets::UpgradeAccountSet(db);
    ASSERT_TRUE(db.IsExistTable(QStringLiteral("RptList")));
    for (const char* row : {"(1, 0, '凭证', 0, 2)", "(2, 0, '总表.tab', 3, 1)", "(3, 1, '明细.tab', 1, 2)",
                            "(4, 1, '汇总.tab', Null, 1)", "(5, 1, '分月', 0, 3)", "(6, 5, '一月.tab', 0, 1)",
                            "(9, 9, '自环', 0, 1)"})
        ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into RptList (ID, ParentID, FileName, RptType, OrderNo) Values ") +
                               QString::fromUtf8(row)))
            << db.ErrText().toStdString();
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From RptList Where ParentID=0 Order By OrderNo"));
    ASSERT_TRUE(rs);
    clsRpt root;
    root.InitEx(db, rs.get());
    EXPECT_EQ(rptTreeLines(root), (QStringList{"1 总表.tab 0 2K", "1 凭证 1 1K", "2 汇总.tab 0 4K", "2 明细.tab 0 3K",
                                              "2 分月 1 5K", "3 一月.tab 0 6K"}));
    EXPECT_EQ(root.FindItem(QStringLiteral("2K"))->RptType, 3);
    EXPECT_EQ(root.FindItem(QStringLiteral("4K"))->RptType, 0);
    EXPECT_EQ(root.FindItem(QStringLiteral("3K"))->OrderNo, 2);
    EXPECT_EQ(root.FindItem(QStringLiteral("6K"))->GetFileName(), QStringLiteral("/凭证/分月/一月.tab"));
    root.FindItem(QStringLiteral("6K"))->SetPageNumber(4);
    root.FindItem(QStringLiteral("2K"))->SetPageNumber(1);
    long total = 0;
    root.GetTotalPageNumberEx(total);
    EXPECT_EQ(total, 5);

    // A row that is its own parent is opened once.
    clsRpt loop;
    rs = db.OpenRs(QStringLiteral("Select * From RptList Where ID=9"));
    loop.InitEx(db, rs.get());
    EXPECT_EQ(rptTreeLines(loop), (QStringList{"1 自环 1 9K", "2 自环 0 9K"}));
}

} // namespace
