// The asset register's add, copy and edit commands reach the entry window through the record operations;
// the window shown modally is filled and confirmed from inside its own event loop.
#include "entry/EntryFixture.h"

#include <QApplication>
#include <QTimer>

#include "browser/Browser.h"
#include "browser/frmDocument.h"
#include "platform/ui/grid/GridModel.h"
#include "records/mdlDoc.h"

namespace {

class EntryFromBrowserTest : public EntryTest {
protected:
    std::unique_ptr<frmDocument> doc;

    void SetUp() override {
        EntryTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        RegisterEntryWindow();
        doc.reset(MakeDocument(5));
        ASSERT_TRUE(doc);
        doc->setAttribute(Qt::WA_DeleteOnClose, false);
        doc->show();
    }
    void TearDown() override {
        doc.reset();
        SetEntryWindowFactory({});
        EntryTest::TearDown();
    }
    static dlgInputEx* OpenWindow() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = dynamic_cast<dlgInputEx*>(top); w && w->isVisible()) return w;
        return nullptr;
    }
    // Runs the command; while the window waits, act on it, then press the key given.
    void WhileOpen(const std::function<void()>& command, const std::function<void(dlgInputEx&)>& act, const QString& key) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            dlgInputEx* w = OpenWindow();
            if (!w) return;
            seen = true;
            act(*w);
            w->tbrTop_ButtonClick(key);
            if (w->isVisible()) w->tbrTop_ButtonClick(QStringLiteral("Cancel"));
        });
        command();
        EXPECT_TRUE(seen);
    }
    static void Type(dlgInputEx& w, const char* key, const QString& value) {
        ControlItem* f = w.mCtrlItems->GetItem(QString::fromLatin1(key));
        ASSERT_TRUE(f) << key;
        if (f->cmbBox && f->cmbBox->findText(value) >= 0) f->cmbBox->setCurrentIndex(f->cmbBox->findText(value));
        else f->SetText(value);
    }
};
DB_ENGINES(EntryFromBrowserTest);

TEST_P(EntryFromBrowserTest, AddCopyAndEditFromTheRegister) {
    Browser* b = doc->browser;
    GridModel* g = b->PageGrid();
    const long before = Assets();
    const int rowsBefore = g->Rows();
    WhileOpen([&] { b->WinCmdMsg(1134); },
              [&](dlgInputEx& w) {
                  EXPECT_EQ(w.windowTitle(), QStringLiteral("资产卡片_增加"));
                  Type(w, "Name", QStringLiteral("新增的车床"));
                  Type(w, "EquipType", QStringLiteral("固定资产"));
                  Type(w, "Amount", QStringLiteral("2"));
              },
              QStringLiteral("OK"));
    EXPECT_EQ(Assets(), before + 1);
    EXPECT_EQ(g->Rows(), rowsBefore + 1);
    const long id = CLng(Scalar(QStringLiteral("Select Max(ID) From EquipMent")));
    EXPECT_EQ(CStr(Col(id, "Name")), QStringLiteral("新增的车床"));
    EXPECT_EQ(Val(Col(id, "GroupID")), 2);
    EXPECT_EQ(g->TextMatrix(g->Row(), g->ColIndex(QStringLiteral("Name"))), QStringLiteral("新增的车床"));

    // Copy of the current row, then an edit of it.
    WhileOpen([&] { b->WinCmdMsg(1135); }, [&](dlgInputEx& w) { Type(w, "Name", QStringLiteral("复制的车床")); },
              QStringLiteral("OK"));
    EXPECT_EQ(Assets(), before + 2);
    WhileOpen([&] { b->WinCmdMsg(1136); },
              [&](dlgInputEx& w) {
                  EXPECT_EQ(w.windowTitle(), QStringLiteral("资产卡片_修改"));
                  Type(w, "Name", QStringLiteral("改过的车床"));
              },
              QStringLiteral("OK"));
    EXPECT_EQ(Assets(), before + 2);
    const long copy = CLng(Scalar(QStringLiteral("Select Max(ID) From EquipMent")));
    EXPECT_EQ(CStr(Col(copy, "Name")), QStringLiteral("改过的车床"));
    EXPECT_EQ(g->TextMatrix(g->Row(), g->ColIndex(QStringLiteral("Name"))), QStringLiteral("改过的车床"));

    // Cancel writes nothing.
    WhileOpen([&] { b->WinCmdMsg(1134); }, [&](dlgInputEx& w) { Type(w, "Name", QStringLiteral("不要")); },
              QStringLiteral("Cancel"));
    EXPECT_EQ(Assets(), before + 2);
}

// The pager and the row numbers follow what the register's commands add and delete.
TEST_P(EntryFromBrowserTest, ThePagerAndRowNumbersFollowAddsAndDeletes) {
    Browser* b = doc->browser;
    GridModel* g = b->PageGrid();
    auto numbered = [&] {
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, 0) != QString::number(r)) return false;
        return true;
    };
    EXPECT_EQ(b->lblPageInfo->text(), QStringLiteral("当前页[1]共[1]页：共[4]条记录"));
    g->SetRow(g->FixedRows());
    WhileOpen([&] { b->WinCmdMsg(1134); },
              [&](dlgInputEx& w) {
                  Type(w, "Name", QStringLiteral("新增的车床"));
                  Type(w, "EquipType", QStringLiteral("固定资产"));
                  Type(w, "Amount", QStringLiteral("1"));
              },
              QStringLiteral("OK"));
    EXPECT_EQ(b->lblPageInfo->text(), QStringLiteral("当前页[1]共[1]页：共[5]条记录"));
    EXPECT_EQ(g->Rows() - g->FixedRows(), 5);
    EXPECT_TRUE(numbered());

    // The new row deleted again (it sits after the first row).
    g->SetRow(g->FixedRows() + 1);
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    b->WinCmdMsg(1137);
    EXPECT_EQ(b->lblPageInfo->text(), QStringLiteral("当前页[1]共[1]页：共[4]条记录"));
    EXPECT_EQ(g->Rows() - g->FixedRows(), 4);
    EXPECT_TRUE(numbered());
}

} // namespace
