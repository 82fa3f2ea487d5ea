// The record pickers on the real browser dialog: its set-up, a pick handed to the opener, the window
// closing after a single pick, and a browser receiving a pick itself.
#include "browser/BrowserFixture.h"

#include <QDialog>

#include "browser/dlgCustomer.h"
#include "browser/frmDocument.h"
#include "input/FieldOwner.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PickOwner.h"
#include "records/mdlDoc_Pickers.h"

namespace {

// Runs record pickers with the modal loop replaced by a lambda that plays the user inside the open
// dialog. A pick comes back through PickOwner: PickOpener notes it as text, and in the project
// test the browser itself receives it. The seam, the list picker factory and the field pickers are
// global, so the fixture puts them back after each test.
struct PickOpener : QWidget, PickOwner {
    QStringList picks;
    void SetControlText(const QString& code, const QString& text, long id) override {
        picks << QStringLiteral("%1 %2 %3").arg(code, text).arg(id);
    }
};

class BrowserPickersTest : public BrowserTest {
protected:
    // Taken when the fixture is constructed, so TearDown can restore it even if SetUp stopped
    // early.
    std::function<int(QDialog*)> saved = Browser::RunModal();
    void SetUp() override {
        BrowserTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        RegisterBrowserWindows();
    }
    void TearDown() override {
        Browser::RunModal() = saved;
        SetListPickerFactory(nullptr);
        // Fresh entries drop the ProjectChooser that one test installs, which would otherwise
        // serve later tests.
        FieldPickers() = FieldPickerEntries();
        BrowserTest::TearDown();
    }
};

TEST_P(BrowserPickersTest, AssetPickerHandsTheRowToTheOpener) {
    PickOpener opener;
    QStringList shown;
    bool stillOpen = true;
    Browser::RunModal() = [&](QDialog* d) {
        auto* dlg = qobject_cast<dlgCustomer*>(d);
        EXPECT_TRUE(dlg);
        // The lambda returns an int, so a fatal ASSERT, which returns nothing, cannot be used; the
        // check and the early return replace it.
        if (!dlg) return 0;
        dlg->show();
        Browser* b = dlg->browser;
        EXPECT_EQ(b->mfrmOwner, &opener);
        EXPECT_FALSE(b->mbShowProp);
        GridModel* g = b->PageGrid();
        const int id = g->ColIndex(QStringLiteral("ID"));
        for (int r = g->FixedRows(); r < g->Rows(); ++r) shown << g->TextMatrix(r, id);
        // An empty list is not clicked, so it shows up as missing picks in the expectations below.
        if (g->Rows() > g->FixedRows()) {
            g->SetRow(g->FixedRows());
            b->grdPage_DblClick();
        }
        // Read before the modal run returns, so a closed window here is the work of the double
        // click itself.
        stillOpen = dlg->isVisible();
        return 0;
    };
    ShowEquipList(&opener, 0, 6053, QString(), QStringLiteral(" ID=3"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("3")});
    // The text is code, name and ID joined by blanks, as PickOpener writes them.
    EXPECT_EQ(opener.picks, QStringList{QStringLiteral("A03 钻床 3")});
    EXPECT_FALSE(stillOpen);
}

// The supplier picker lists the suppliers as it opens, without a click on its root.
TEST_P(BrowserPickersTest, SupplierPickerListsItsRowsAsItOpens) {
    Exec(QStringLiteral("Insert Into Pub_Vender (ID, GroupID, Code, Name) Values (1, 0, 'V1', '供方')"));
    PickOpener opener;
    QStringList shown;
    // No row or node is touched here, so whatever is listed was loaded by opening the window.
    Browser::RunModal() = [&](QDialog* d) {
        auto* dlg = qobject_cast<dlgCustomer*>(d);
        if (!dlg) return 0;
        dlg->show();
        GridModel* g = dlg->browser->PageGrid();
        const int name = g->ColIndex(QStringLiteral("Name"));
        for (int r = g->FixedRows(); r < g->Rows(); ++r) shown << g->TextMatrix(r, name);
        return 0;
    };
    ShowVenderList(&opener, 0, QString());
    EXPECT_EQ(shown, QStringList{QStringLiteral("供方")});
}

// A category dialog that picks one project.
class ProjectChooser : public ICategoryChooser {
public:
    void Init(const QString&, clsDbAdo*, const QString&, bool) override {}
    void SetReadMode() override {}
    void SetGridShowTree(long) override {}
    long GetGridShowTree() const override { return 0; }
    void SetParentInfo(QWidget*, ControlItem*) override {}
    // Answers 1 as an accepted dialog without showing anything.
    long ShowModal() override { return 1; }
    // No tree node is reported, so the pick has to be read through GridValue.
    bool SelectedNode(QString&) const override { return false; }
    QVariant GridValue(const QString& col) const override {
        // The ID is 4 and any other column gives the name. Its apostrophe would end a text literal
        // early if the name went into a statement unquoted.
        return col == QLatin1String("ID") ? QVariant(4) : QVariant(QStringLiteral("无此'工程"));
    }
};

TEST_P(BrowserPickersTest, PastProjectsButtonFiltersByThePickedProject) {
    auto* doc = MakeDocument(5);
    std::unique_ptr<QWidget> host(doc);
    doc->setAttribute(Qt::WA_DeleteOnClose, false);
    doc->show();
    Browser* b = doc->browser;
    FieldPickers().NewCategoryChooser = [] { return std::unique_ptr<ICategoryChooser>(new ProjectChooser); };
    MsgBoxSeam::Script({QStringLiteral("No")});
    b->tbrTop_ButtonClick(2, Browser::Button(b->tbrTop[2], QStringLiteral("FindProjIO")));
    // The browser received the name: a project without issued assets lists nothing.
    EXPECT_EQ(Ids(b), QStringList());
    // The filter itself excludes all rows, so the empty list does not depend on the test data.
    EXPECT_TRUE(b->LastListSql().contains(QStringLiteral("1=0")));
    host->close();
}

DB_ENGINES(BrowserPickersTest);

} // namespace
