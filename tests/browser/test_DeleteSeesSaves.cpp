// A list's 删除 against another user's save on a second connection: the card, customer and voucher lists
// show the row as stored and ask again, naming who saved it and when; the note of the save goes with the
// deleted row.
#include <gtest/gtest.h>

#include "browser/BrowserFixture.h"
#include "browser/dlgCustomer.h"
#include "platform/ui/MsgBox.h"
#include "services/EditStamp.h"
#include "support/QStringPrint.h"

namespace {

// Drives the delete button of a list window while a row it already shows is changed on a second
// connection, then checks the question asked, the grid and the tables. A test opens one window,
// which sets the browser pointer the other helpers read, then lets the other user save, selects
// the row and clicks. Answers are scripted before the click and the box texts read back from the
// log after it. The save has to come after the list is loaded, otherwise the grid would already
// hold the new values and there would be nothing to ask again.
class DeleteSeesSavesTest : public BrowserTest {
protected:
    std::unique_ptr<QWidget> host;
    // Points into the window owned by host, so it is valid only until host is reset or given
    // another window.
    Browser* b = nullptr;

    void SetUp() override {
        BrowserTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function only, so it has to
        // be tested here.
        if (IsSkipped() || HasFatalFailure()) return;
        MsgBoxSeam::SetNonInteractive(true);
    }
    void TearDown() override {
        // Closed while the object is still whole: once the QWidget destructor runs, a close no
        // longer reaches overrides in derived classes.
        if (host) host->close();
        host.reset();
        // Answers a failed test did not use up must not be left for the next one.
        MsgBoxSeam::Script({});
        BrowserTest::TearDown();
    }
    Browser* OpenRecords(long soft) {
        auto* d = MakeDocument(soft);
        // host owns the window. With this attribute on, Qt would delete it on close and host would
        // delete it a second time.
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        host.reset(d);
        b = d->browser;
        d->show();
        return b;
    }
    Browser* OpenVouchers(long kind) {
        auto* d = new dlgCustomer;
        host.reset(d);
        b = d->browser;
        b->SetMsgID(1210);
        b->InitEx(kind, QStringLiteral("OrderList"));
        d->show();
        return b;
    }
    // 李四 saves the row through a window of another program: the row changed and its note written, on a
    // connection of its own.
    void SavedByOther(const QString& table, long id, const QString& set) {
        const std::unique_ptr<clsDbAdo> other = Second();
        ASSERT_TRUE(other);
        ASSERT_TRUE(other->ExecSQL(QStringLiteral("Update ") + table + QStringLiteral(" Set ") + set +
                                   QStringLiteral(" Where ID=") + QString::number(id)))
            << other->ErrText().toStdString();
        // StampStoredRow takes no user argument; the name in the note comes from the global
        // UserName, which is swapped for the call. The check between is an EXPECT, as a failing
        // ASSERT would return before the name is put back.
        const QString me = UserName;
        UserName = QStringLiteral("李四");
        EXPECT_TRUE(StampStoredRow(*other, table, id));
        UserName = me;
    }
    void SelectId(const QString& id) {
        GridModel* g = b->PageGrid();
        const int col = g->ColIndex(QStringLiteral("ID"));
        g->SetSelectionMode(gselListBox);
        // Every data row is set, not just the match, so an earlier selection is cleared. An id
        // that is not listed leaves nothing selected and the current row where it was.
        for (int r = g->FixedRows(); r < g->Rows(); ++r) g->SetIsSelected(r, g->TextMatrix(r, col) == id);
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, col) == id) g->SetRow(r);
    }
    // The two markers keep a missing row or column apart from an empty cell. The row is looked for
    // first, so an unlisted id gives the row marker even when the column is missing too.
    QString Cell(const QString& id, const QString& key) {
        GridModel* g = b->PageGrid();
        const int col = g->ColIndex(QStringLiteral("ID")), k = g->ColIndex(key);
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, col) == id) return k >= 0 ? g->TextMatrix(r, k) : QStringLiteral("<no column>");
        return QStringLiteral("<no row>");
    }
    void ClickDelete() {
        for (int i = 0; i < int(b->tbrTop.size()); ++i)
            for (QAction* a : b->tbrTop[i]->actions())
                if (a->objectName() == QLatin1String("Delete") && a->isVisible()) {
                    // The handler is called directly with the toolbar's index and the action, for
                    // the first visible match only.
                    b->tbrTop_ButtonClick(i, a);
                    return;
                }
        ADD_FAILURE() << "no 删除 button";
    }
    QStringList Boxes() const {
        QStringList texts;
        for (const auto& box : MsgBoxSeam::Log()) texts << box.text;
        return texts;
    }
    long Stamps(const QString& table, long id) {
        return Scalar(QStringLiteral("Select Count(*) From Sys_EditStamp Where TblName='%1' And RowID=%2").arg(table).arg(id)).toLongLong();
    }
};

// The card list and the customer list: 否 leaves the record, the row showing it as stored; 是 deletes it.
TEST_P(DeleteSeesSavesTest, ARecordListAsksAgainWithTheRowAsStored) {
    // The question quotes the time of the save, so the clock is fixed before the note is written.
    ScopedEnv clock("LANXU_NOW", "2026-12-18 10:20:30");
    Exec(QStringLiteral("Insert Into Pub_Customer (ID, GroupID, Code, Name) Values (31, 0, 'C31', '甲公司')"));
    struct Case {
        long soft;
        const char* table;
        long id;
    };
    for (const Case& c : {Case{5, "EquipMent", 6}, Case{2, "Pub_Customer", 31}}) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table), id = QString::number(c.id);
        OpenRecords(c.soft);
        b->LoadData(QStringLiteral("1=1"), 0);
        ASSERT_NE(Cell(id, QStringLiteral("Name")), QStringLiteral("<no row>"));
        // Read before the other user's save, to prove below that the question no longer shows this
        // name.
        const QString shown = Cell(id, QStringLiteral("Name"));
        SavedByOther(table, c.id, QStringLiteral("Name='李四改过'"));
        SelectId(id);
        MsgBoxSeam::ClearLog();
        MsgBoxSeam::Script({QStringLiteral("No")});
        ClickDelete();
        ASSERT_EQ(Boxes().size(), 1) << Boxes().join(u'\n').toStdString();
        const QString asked = Boxes().first();
        EXPECT_TRUE(asked.startsWith(QStringLiteral("记录【") + Cell(id, QStringLiteral("Code")) +
                                     QStringLiteral("】在您打开之后已被【李四】于2026-12-18 10:20:30修改")))
            << asked.toStdString();
        EXPECT_TRUE(asked.contains(QStringLiteral("李四改过"))) << asked.toStdString();
        // Every string contains the empty one, so a card with an empty name would fail here
        // without the first test.
        EXPECT_FALSE(!shown.isEmpty() && asked.contains(shown)) << asked.toStdString();
        // The test does not reload the list: the delete command itself has to bring the row up to
        // date.
        EXPECT_EQ(Cell(id, QStringLiteral("Name")), QStringLiteral("李四改过"));
        EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From ") + table + QStringLiteral(" Where ID=") + id).toLongLong(), 1);

        // Asked again with nothing changed since: one question, and the record goes with its note.
        MsgBoxSeam::ClearLog();
        MsgBoxSeam::Script({QStringLiteral("Yes")});
        // The row is not selected again, so the selection has to survive the refused delete.
        ClickDelete();
        ASSERT_EQ(Boxes().size(), 1) << Boxes().join(u'\n').toStdString();
        EXPECT_TRUE(Boxes().first().startsWith(QStringLiteral("是否删除下列行？"))) << Boxes().first().toStdString();
        EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From ") + table + QStringLiteral(" Where ID=") + id).toLongLong(), 0);
        EXPECT_EQ(Stamps(table, c.id), 0);
        EXPECT_EQ(Cell(id, QStringLiteral("Name")), QStringLiteral("<no row>"));
    }
}

// The voucher list: the question names who changed the voucher and shows it as stored; the voucher, its
// lines and its note go on 是.
TEST_P(DeleteSeesSavesTest, AVoucherListAsksAgainWithTheVoucherAsStored) {
    ScopedEnv clock("LANXU_NOW", "2026-12-18 10:20:30");
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, Vender, BillDate, Remark) "
                        "Values (11, 31, 'SH202612180102', '甲供应商', '2026-12-18 00:00:00', '旧')"));
    // The voucher is inserted first, with OrderType 31 to match the kind opened here, because no
    // separate load follows and the next line expects it listed.
    OpenVouchers(31);
    ASSERT_EQ(Cell(QStringLiteral("11"), QStringLiteral("Code")), QStringLiteral("SH202612180102"));
    const int vender = b->PageGrid()->ColIndex(QStringLiteral("Vender"));
    ASSERT_GE(vender, 0);
    SavedByOther(QStringLiteral("JXC_IOCK"), 11, QStringLiteral("Vender='乙供应商'"));
    SelectId(QStringLiteral("11"));
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("No")});
    ClickDelete();
    ASSERT_EQ(Boxes().size(), 1) << Boxes().join(u'\n').toStdString();
    EXPECT_TRUE(Boxes().first().startsWith(QStringLiteral("单据【SH202612180102】在您打开之后已被【李四】于2026-12-18 10:20:30修改，现在是：")))
        << Boxes().first().toStdString();
    EXPECT_TRUE(Boxes().first().contains(QStringLiteral("乙供应商"))) << Boxes().first().toStdString();
    // The usual question still closes the text; the notice of the change stands before it. On the
    // second click the box holds that question alone.
    EXPECT_TRUE(Boxes().first().endsWith(QStringLiteral("确实要删除单据【编号=SH202612180102】的单据吗？")));
    EXPECT_EQ(Cell(QStringLiteral("11"), QStringLiteral("Vender")), QStringLiteral("乙供应商"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From JXC_IOCK Where ID=11")).toLongLong(), 1);

    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    ClickDelete();
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("确实要删除单据【编号=SH202612180102】的单据吗？")});
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From JXC_IOCK Where ID=11")).toLongLong(), 0);
    EXPECT_EQ(Stamps(QStringLiteral("JXC_IOCK"), 11), 0);
}

DB_ENGINES(DeleteSeesSavesTest);

} // namespace
