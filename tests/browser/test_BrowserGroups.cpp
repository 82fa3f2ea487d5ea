// The browser's group maintenance on both engines: the group toolbar and rows dragged onto a group.
#include "browser/BrowserFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTreeWidgetItemIterator>
#include <QMimeData>
#include <QToolBar>

#include "browser/frmDocument.h"
#include "services/clsPerm.h"
#include "trees/dlgInputDB.h"
#include "trees/mdlIndex.h"

namespace {

// Calls a browser's tree and toolbar handlers directly, or sends it mouse events, and then checks
// the database, the tree and the message log. SetUp opens one document whose browser the tests
// reach through b. A drop test chooses rows in the grid, names that grid as the source of the
// running drag with SetCurGridPage, drops through DropOn and reads the stored group back with
// GroupOf. The drag source and the modal seam are global, so TearDown resets both before the next
// test.
class BrowserGroupsTest : public BrowserTest {
protected:
    std::unique_ptr<QWidget> host;
    Browser* b = nullptr;
    QMimeData rows;

    void SetUp() override {
        BrowserTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so this one
        // has to stop by itself before it builds a window.
        if (IsSkipped() || HasFatalFailure()) return;
        // The payload is empty and only the format is offered, so the rows a drop moves must come
        // from the grid's own selection.
        rows.setData(QString::fromLatin1(GridRowsMime), QByteArray());
        auto* d = MakeDocument(5);
        // host owns the document; if Qt also deleted it on close, host.reset() would delete it a
        // second time.
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        host.reset(d);
        b = d->browser;
        d->show();
    }
    void TearDown() override {
        // The drag source points to this window's grid, so it is cleared before the window is
        // destroyed.
        SetCurGridPage(nullptr);
        IndexRunModal() = [](QDialog* d) { return d->exec(); };
        if (host) host->close();
        host.reset();
        BrowserTest::TearDown();
    }
    void SelectIds(const QStringList& ids) {
        GridModel* g = b->PageGrid();
        // List-box mode lets rows be chosen one by one, so IDs 1 and 3 can be chosen without 2.
        // Rows chosen earlier are not cleared here.
        g->SetSelectionMode(gselListBox);
        const int col = g->ColIndex(QStringLiteral("ID"));
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (ids.contains(g->TextMatrix(r, col))) g->SetIsSelected(r, true);
    }
    // Drags over the group's node and drops there; the effect the drag-over gave.
    long DropOn(const char* key) {
        QTreeWidgetItem* node = b->treeGroup->NodeByKey(QString::fromLatin1(key));
        // -1 is neither a refusal (0) nor a move (2), so an effect the handler leaves unset shows
        // up in the expectation.
        long effect = -1;
        b->treeGroup_OLEDragOver(&rows, effect, b->treeGroup->visualItemRect(node).center());
        long dropEffect = -1;
        // The drop gets no position, so its target is what the drag-over just before it left
        // behind. It is sent even after a refusing drag-over, which shows that the drop refuses
        // too.
        b->treeGroup_OLEDragDrop(&rows, dropEffect);
        return effect;
    }
    QString GroupOf(int id) {
        return Scalar(QStringLiteral("Select GroupID From EquipMent Where ID=") + QString::number(id)).toString();
    }
};
DB_ENGINES(BrowserGroupsTest);

TEST_P(BrowserGroupsTest, DroppedRowsChangeGroupOnlyFromTheProgramsOwnDrag) {
    // Group 2 has to be the listed one, because the drop on 2K below is expected to be refused for
    // that reason.
    ASSERT_EQ(b->mCurGroupIndex, 2);
    SelectIds({QStringLiteral("1"), QStringLiteral("3")});
    // No drag of list rows running (one from outside, or one that has ended): nothing moves.
    EXPECT_EQ(DropOn("4K"), 0);
    EXPECT_EQ(GroupOf(1), QStringLiteral("7"));

    // Nothing else changes between the refused drop on 4K and the accepted one, so the running
    // drag is what decides.
    SetCurGridPage(b->grdPage);
    EXPECT_EQ(DropOn("2K"), 0) << "the listed group";
    EXPECT_EQ(DropOn("0K"), 0);
    EXPECT_EQ(DropOn("4K"), 2);
    EXPECT_EQ(GroupOf(1), QStringLiteral("4"));
    EXPECT_EQ(GroupOf(3), QStringLiteral("4"));
    EXPECT_EQ(GroupOf(2), QStringLiteral("8"));
    // The browser follows the moved rows: the target becomes the current group and its node the
    // selected one.
    EXPECT_EQ(b->mCurGroupIndex, 4);
    EXPECT_EQ(b->treeGroup->DropHighlight(), nullptr);
    EXPECT_EQ(TreeView::Key(b->treeGroup->SelectedItem()), QStringLiteral("4K"));
}

// The user's road: a click and a Shift-click choose three rows, pressing one of them to drag keeps all
// three, and the drop moves them all; a press released without a drag chooses that row alone.
TEST_P(BrowserGroupsTest, PressingAChosenRowToDragKeepsTheChoice) {
    // The condition excludes nothing, which gives the list the three rows the clicks below need.
    b->LoadData(QStringLiteral("1=1"), 0);
    GridModel* g = b->PageGrid();
    const int idCol = g->ColIndex(QStringLiteral("ID"));
    QWidget* port = b->grdPage->viewport();
    const auto mouse = [&](QEvent::Type type, int row, Qt::KeyboardModifiers mods) {
        const QPointF at = b->grdPage->CellRect(row, idCol).center();
        // On a release the left button is the cause of the event but is no longer held, so the set
        // of held buttons is empty.
        QMouseEvent e(type, at, port->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, mods);
        QCoreApplication::sendEvent(port, &e);
    };
    const int first = g->FixedRows();
    const auto click = [&](int row, Qt::KeyboardModifiers mods) {
        mouse(QEvent::MouseButtonPress, row, mods);
        mouse(QEvent::MouseButtonRelease, row, mods);
    };
    click(first, Qt::NoModifier);
    click(first + 2, Qt::ShiftModifier);
    QStringList chosen;
    for (int r : g->SelectedRowList()) chosen << g->TextMatrix(r, idCol);
    ASSERT_EQ(chosen.size(), 3);

    // No release follows: a release without a drag would reduce the choice to this row, as the end
    // of the test checks.
    mouse(QEvent::MouseButtonPress, first + 1, Qt::NoModifier);
    EXPECT_EQ(g->SelectedRowList().size(), 3) << "the press that starts a drag";
    // The drag runs; its drop onto group 4 moves every chosen row.
    SetCurGridPage(b->grdPage);
    EXPECT_EQ(DropOn("4K"), 2);
    for (const QString& id : chosen) EXPECT_EQ(GroupOf(id.toInt()), QStringLiteral("4")) << id.toStdString();

    b->LoadData(QStringLiteral("1=1"), 0);
    click(first, Qt::NoModifier);
    click(first + 2, Qt::ShiftModifier);
    click(first + 1, Qt::NoModifier);
    EXPECT_EQ(g->SelectedRowList(), QList<int>{first + 1});
}

// A right click on either tree opens its menu only: the chosen node and the list's filter stay.
TEST_P(BrowserGroupsTest, ARightClickOnATreeLeavesTheChoice) {
    ASSERT_EQ(b->mCurGroupIndex, 2);
    const QStringList listed = Ids(b);
    for (TreeView* tree : {b->treeGroup, b->treeNavigate}) {
        QTreeWidgetItem* before = tree->currentItem();
        QTreeWidgetItem* other = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it && !other; ++it)
            if (*it != before) other = *it;
        // A tree with no second node has nothing to right-click, so it is passed over rather than
        // failed.
        if (!other) continue;
        const QPointF at = tree->visualItemRect(other).center();
        QWidget* port = tree->viewport();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, port->mapToGlobal(at), Qt::RightButton,
                          type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(port, &e);
        }
        EXPECT_EQ(tree->currentItem(), before) << tree->objectName().toStdString();
        EXPECT_FALSE(other->isSelected()) << tree->objectName().toStdString();
    }
    EXPECT_EQ(TreeView::Key(b->treeGroup->SelectedItem()), QStringLiteral("2K"));
    EXPECT_EQ(b->mCurGroupIndex, 2);
    EXPECT_EQ(Ids(b), listed);
}

TEST_P(BrowserGroupsTest, DropNeedsTheListsEditRight) {
    RestrictToGroup4();
    // value() returns a copy, so the changed entry has to be inserted again to take effect. The
    // user is switched first because the key is built from PermUserID.
    clsPerm noEdit = PermDict.value(PermKey(PermUserID, 1133));
    // The third letter alone is X, so the refusal can come from no other right in this string.
    noEdit.PermString = QStringLiteral("AAXAAAAA");
    PermDict.insert(PermKey(PermUserID, 1133), noEdit);
    SelectIds({QStringLiteral("1")});
    SetCurGridPage(b->grdPage);
    DropOn("4K");
    EXPECT_EQ(GroupOf(1), QStringLiteral("7"));
    ASSERT_FALSE(MsgBoxSeam::Log().isEmpty());
    EXPECT_EQ(MsgBoxSeam::Log().last().text, OperDeniedText());
}

TEST_P(BrowserGroupsTest, ToolbarAddsRenamesAndDeletesGroups) {
    // Plays the user: fills in code and name and presses OK. It returns 1 whatever OK did, so the
    // queries below are the proof that the group was stored.
    IndexRunModal() = [](QDialog* d) {
        auto* dlg = qobject_cast<dlgInputDB*>(d);
        dlg->txtCode->setText(QStringLiteral("0209"));
        dlg->txtName->setText(QStringLiteral("新分组"));
        dlg->cmdOK_Click();
        return 1;
    };
    // The new group goes under the selected node, hence ParentID 2 below.
    b->treeGroup->SetSelected(b->treeGroup->NodeByKey(QStringLiteral("2K")));
    b->tbrGroup_ButtonClick(Browser::Button(b->tbrGroup, QStringLiteral("GroupAddChild")));
    const QString id = Scalar(QStringLiteral("Select ID From equip_group Where Name='新分组'")).toString();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(Scalar(QStringLiteral("Select ParentID From equip_group Where ID=") + id).toString(), QStringLiteral("2"));
    QTreeWidgetItem* node = b->treeGroup->NodeByKey(id + QLatin1Char('K'));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(TreeView::Key(node->parent()), QStringLiteral("2K"));

    // Deleting moves its assets to group 0; the list is not reloaded by maintenance.
    Exec(QStringLiteral("Update EquipMent Set GroupID=") + id + QStringLiteral(" Where ID=5"));
    // The answer is queued before the click that asks for it. No node is selected in between, so
    // the delete acts on the group that adding left selected.
    MsgBoxSeam::Script({QStringLiteral("OK")});
    b->tbrGroup_ButtonClick(Browser::Button(b->tbrGroup, QStringLiteral("GroupDel")));
    EXPECT_EQ(b->treeGroup->NodeByKey(id + QLatin1Char('K')), nullptr);
    EXPECT_EQ(GroupOf(5), QStringLiteral("0"));
    EXPECT_EQ(b->mCurGroupIndex, 2);
}

} // namespace
