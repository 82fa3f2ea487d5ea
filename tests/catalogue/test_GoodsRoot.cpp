// The goods catalogue on a freshly made account set: its group tree starts with the shipped root, which
// lists all goods, also those of no group.
#include <gtest/gtest.h>

#include <QTreeWidgetItem>

#include "catalogue/frmGoods.h"
#include "io/dlgImpData.h"
#include "io/mdlIO.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridModel.h"
#include "services/LookupFixture.h"

namespace {

class GoodsRootTest : public LookupTest {
protected:
    void TearDown() override {
        PermDict.clear();
        LookupTest::TearDown();
    }
};

TEST_P(GoodsRootTest, TheShippedGroupsStartWithTheRootThatListsAllGoods) {
    LoginAdminWithSettings();
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, GroupID, Code, Name, Unit) Values (1, 0, 'A01', '可乐', '瓶')"));
    frmGoods w;
    w.Init(0, nullptr, nullptr, nullptr);
    w.Form_Load();
    QTreeWidgetItem* root = w.treeGroup->NodeByKey(QStringLiteral("0K"));
    ASSERT_TRUE(root) << "the tree is not empty";
    EXPECT_TRUE(root->text(0).endsWith(QStringLiteral("所有"))) << root->text(0).toStdString();
    w.treeGroup_NodeClick(root);
    GridModel* g = w.grid();
    ASSERT_EQ(g->Rows() - g->FixedRows(), 1);
    EXPECT_EQ(g->TextMatrix(g->FixedRows(), g->ColIndex(QStringLiteral("Code"))), QStringLiteral("A01"));
    w.Form_Unload();
}

// The import from a catalogue of its root alone, no group clicked: the goods are filed under the root.
TEST_P(GoodsRootTest, AnImportIntoTheRootFilesUnderTheRoot) {
    LoginAdminWithSettings();
    frmGoods w;
    w.Init(0, nullptr, nullptr, nullptr);
    w.Form_Load();
    w.tbrTop_ButtonClick(QStringLiteral("import"));
    dlgImpData* d = OpenImpDataWindow();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->ImpGroup(), 0);
    d->close();
    w.Form_Unload();
}

DB_ENGINES(GoodsRootTest);

} // namespace
