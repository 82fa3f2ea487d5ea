// The goods catalogue on a freshly made account set: its group tree starts with the shipped root, which
// lists all goods, also those of no group.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QTreeWidgetItem>

#include "catalogue/frmGoods.h"
#include "io/dlgImpData.h"
#include "io/mdlIO.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridModel.h"
#include "services/LookupFixture.h"
#include "support/ImpCsv.h"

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

// A goods file imported from the catalogue with 编码相同时弹出提示: each answer does what the question offers
// (是 updates the goods the code names, 否 skips the row, 取消 imports it under a suffix), the closing box
// counts each, and the catalogue's list shows the goods as they now are.
TEST_P(GoodsRootTest, TheCodeQuestionDoesWhatItOffers) {
    const QString csv = home.File(QStringLiteral("goods.csv"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("编码,名称,销售价\na003,甲,5\nH01,乙,6\nN1,丁,8\n");
    f.close();
    struct Case {
        const char* answer;
        QString note;
        QStringList listed; // the list's Code Name SalePrice, in any order
    };
    const QString done = QStringLiteral("已成功导入%1条记录！对于重复记录系统会自动加上后缀字母");
    const Case cases[] = {
        {"Yes", done.arg(1) + QStringLiteral("\n编码已存在、更新已有记录2条：a003、H01"), {"A003 甲 5", "H01 乙 6", "N1 丁 8"}},
        {"No", done.arg(1) + QStringLiteral("\n已经存在、跳过本行2条：a003、H01"), {"A003 旧 1", "H01 旧二 2", "N1 丁 8"}},
        {"Cancel", done.arg(3) + QStringLiteral("\n编码重复、加上后缀导入2条：a003→a003_B、H01→H01_B"),
         {"A003 旧 1", "H01 旧二 2", "a003_B 甲 5", "H01_B 乙 6", "N1 丁 8"}},
    };
    LoginAdminWithSettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Exec(QStringLiteral("Delete From Pub_CJB"));
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, GroupID, Code, Name, SalePrice) Values (1, 0, 'A003', '旧', 1), (2, 0, 'H01', '旧二', 2)"));
        frmGoods w;
        w.Init(0, nullptr, nullptr, nullptr);
        w.Form_Load();
        w.treeGroup_NodeClick(w.treeGroup->NodeByKey(QStringLiteral("0K")));
        w.tbrTop_ButtonClick(QStringLiteral("import"));
        dlgImpData* d = OpenImpDataWindow();
        ASSERT_TRUE(d);
        OpenCsvInImpWindow(d, csv);
        d->chk[dlgImpData::Check]->setChecked(true);
        d->chk_Click(dlgImpData::Check);
        const QString a = QString::fromLatin1(c.answer);
        MsgBoxSeam::Script({a, a});
        MsgBoxSeam::ClearLog();
        d->tbrTop_ButtonClick(QStringLiteral("Import"));
        ASSERT_FALSE(MsgBoxSeam::Log().isEmpty());
        EXPECT_EQ(MsgBoxSeam::Log().last().text, c.note);
        GridModel* g = w.grid();
        QStringList listed;
        for (int r = g->FixedRows(); r < g->Rows(); ++r) {
            QStringList cells;
            for (const char* key : {"Code", "Name", "SalePrice"})
                cells << g->TextMatrix(r, g->ColIndex(QString::fromLatin1(key)));
            listed << cells.join(u' ');
        }
        listed.sort();
        QStringList want = c.listed;
        want.sort();
        EXPECT_EQ(listed, want);
        d->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w.Form_Unload();
    }
}

DB_ENGINES(GoodsRootTest);

} // namespace
