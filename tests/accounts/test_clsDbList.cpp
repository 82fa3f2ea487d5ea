// The database list classes: the configuration file name, the connection opened once, and the keyed
// collection with shared entries.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "accounts/clsDbList.h"
#include "platform/db/clsDbAdo.h"
#include "util/Err.h"

namespace {

// Only the last extension is replaced, so a.b.mdb gives a.b.cfg. Both slash and backslash end the
// folder part of Name, a trailing slash on Province is not doubled, and an empty Province still
// leaves a leading slash.
TEST(DbList, FileNameIsTheProvinceFolderAndTheBaseNameOfName) {
    const struct {
        const char* province;
        const char* name;
        const char* file;
    } cases[] = {
        {"/cfg", "a.mdb", "/cfg/a.cfg"},
        {"/cfg/", "a.b.mdb", "/cfg/a.b.cfg"},
        {"/cfg", "D:\\data\\x.mdb", "/cfg/x.cfg"},
        {"/cfg", "/data/y", "/cfg/y.cfg"},
        {"", "a.mdb", "/a.cfg"},
    };
    for (const auto& c : cases) {
        clsDbList e;
        e.Province = QString::fromUtf8(c.province);
        e.Name = QString::fromUtf8(c.name);
        EXPECT_EQ(e.FileName(), QString::fromUtf8(c.file)) << c.name;
    }
}

TEST(DbList, DbToolOpensTheFileOnce) {
    QTemporaryDir dir;
    clsDbAdo make;
    make.DBSource = dir.filePath("list.sys");
    ASSERT_TRUE(make.CreateDB());
    // Closed here so that the open connection checked below is the one DbTool makes itself.
    make.CloseDB();
    clsDbList e;
    e.Connect = dir.filePath("list.sys");
    const auto first = e.DbTool();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsOpen());
    EXPECT_EQ(first->DBType, 0);
    // Compares pointers: the second call must return the same connection object, not an equal new
    // one.
    EXPECT_EQ(e.DbTool(), first);
    auto other = std::make_shared<clsDbAdo>();
    e.SetDbTool(other);
    EXPECT_EQ(e.DbTool(), other);
}

TEST(DbList, CollectionKeysClonesAndErrors) {
    clsDbLists list;
    for (long id : {3, 7, 9}) {
        auto e = std::make_shared<clsDbList>();
        e->ID = id;
        e->Name = QString::number(id);
        list.Add(e);
    }
    auto dup = std::make_shared<clsDbList>();
    dup->ID = 7;
    try {
        list.Add(dup);
        ADD_FAILURE() << "a second ID 7 was added";
    } catch (const VbError& e) {
        // 457 is the Visual Basic error for a key already in a collection; the refused Add must
        // leave the count at 3.
        EXPECT_EQ(e.Number, 457);
    }
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Item(QStringLiteral("K7"))->Name, "7");
    // A number is a one-based position, not an ID: Item(3) is the third entry, whose ID is 9.
    EXPECT_EQ(list.Item(3)->ID, 9);
    clsDbLists copy = list.Clone();
    copy.Remove(QStringLiteral("K3"));
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(list.Count(), 3);
    // With K3 gone, position 1 in the copy is ID 7, which is still position 2 in list.
    copy.Item(1)->Year = "2026";
    EXPECT_EQ(list.Item(2)->Year, "2026"); // the entries are shared
    EXPECT_THROW(list.Item(4), VbError);
    EXPECT_THROW(list.Remove(QStringLiteral("K8")), VbError);
    long sum = 0;
    for (const auto& e : list) sum += e->ID;
    EXPECT_EQ(sum, 19);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

} // namespace
