// Saved sizes of sizer panels, the splitter as a panel, and the property-tab record.
#include <QLabel>
#include <QSplitter>

#include "input/InputFixture.h"
#include "input/SizerPanel.h"
#include "input/clsProp.h"
#include "input/mdlControl.h"
#include "util/vb.h"

namespace {

// Checks that panel sizes survive being saved, collapsed and restored through the RegPostion
// table, first on a map that stands in for a panel and then on a real splitter, and that tab
// records are read from table rows. RegSaveElasticPos takes the size from the panel and writes it
// with a state under a name; RegLoadSaveElasticPos reads the entry, sets the panel and hands the
// state back. Setting 4 goes with Height, and the fake treats any other setting as 5, which goes
// with Width. A size the map lacks reads as 0.
struct FakePanel : SizerPanel {
    QMap<QPair<long, long>, long> sizes;
    long PanelSize(long setting, long index) const override { return sizes.value({setting == 4 ? 4 : 5, index}); }
    void SetPanelSize(long setting, long index, long size) override { sizes[{setting == 4 ? 4 : 5, index}] = size; }
};

class PanelSizeTest : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        OpenSys();
    }
    // Gives an invalid QVariant when the name has no entry.
    QVariant Stored(const QString& name, const char* col) {
        RecordsetPtr rs = gDbSys->OpenRs(QStringLiteral("Select * From RegPostion Where Name =") + SqlQuote(name));
        return rs && !rs->Eof() ? rs->Fields(QLatin1String(col)) : QVariant();
    }
    long Entries() {
        RecordsetPtr rs = gDbSys->OpenRs(QStringLiteral("Select Count(*) From RegPostion"));
        return CLng(rs->Fields(0));
    }
};

TEST_F(PanelSizeTest, RestoreWithoutEntryKeepsTheSizeAndWritesNothing) {
    FakePanel p;
    p.sizes[{4, 1}] = 900;
    const long before = Entries();
    // Starts at a value that is neither 0 nor 1, so the check below shows that the call really set
    // it to 1, expanded.
    long state = 7;
    RegLoadSaveElasticPos(QStringLiteral("frmXelcMain"), p, 4, 1, state);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(p.sizes.value({4, 1}), 900);
    EXPECT_EQ(Entries(), before);
}

TEST_F(PanelSizeTest, CollapseKeepsTheSizeToComeBackTo) {
    FakePanel p;
    const QString name = QStringLiteral("frmO'Brien elcRight(0)RowHeight"); // quoted, not pasted
    p.sizes[{4, 0}] = 1500;
    RegSaveElasticPos(name, p, 4, 0, 1);
    EXPECT_EQ(CLng(Stored(name, "Height")), 1500);
    EXPECT_EQ(CLng(Stored(name, "Width")), 0); // the other size and the window columns stay unwritten
    EXPECT_EQ(CLng(Stored(name, "State")), 1);

    // Collapsing: the state is stored, the size of 0 is not; restoring collapses the row.
    RegSaveElasticPos(name, p, 4, 0, 0);
    long state = 1;
    RegLoadSaveElasticPos(name, p, 4, 0, state);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(p.sizes.value({4, 0}), 0);
    EXPECT_EQ(CLng(Stored(name, "Height")), 1500);
    // Expanding while the row is still 0 high: the old size comes back.
    RegSaveElasticPos(name, p, 4, 0, 1);
    RegLoadSaveElasticPos(name, p, 4, 0, state);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(p.sizes.value({4, 0}), 1500);

    // 20 is too small to be stored, 21 is stored.
    p.sizes[{4, 0}] = 20;
    RegSaveElasticPos(name, p, 4, 0, 1);
    EXPECT_EQ(CLng(Stored(name, "Height")), 1500);
    p.sizes[{4, 0}] = 21;
    RegSaveElasticPos(name, p, 4, 0, 1);
    EXPECT_EQ(CLng(Stored(name, "Height")), 21);
    EXPECT_EQ(ErrLog(), QString());
}

TEST_F(PanelSizeTest, ARowEntryReadsHeightOnlyAndFailuresAreLogged) {
    // Width and Height both hold a value, so a load that read the wrong column would show.
    gDbSys->ExecSQL(QStringLiteral("Insert Into RegPostion (Name, State, Width, Height) Values ('e', 1, 4000, 600)"));
    FakePanel p;
    long state = 0;
    RegLoadSaveElasticPos(QStringLiteral("e"), p, 4, 2, state);
    EXPECT_EQ(p.sizes.value({4, 2}), 600);
    RegLoadSaveElasticPos(QStringLiteral("e"), p, 5, 2, state);
    EXPECT_EQ(p.sizes.value({5, 2}), 4000);

    // With the table gone both calls fail without stopping the test: the panel keeps 333, and each
    // call writes one log line with its own name.
    gDbSys->ExecSQL(QStringLiteral("Drop Table RegPostion"));
    p.sizes[{4, 2}] = 333;
    RegLoadSaveElasticPos(QStringLiteral("e"), p, 4, 2, state);
    RegSaveElasticPos(QStringLiteral("e"), p, 4, 2, 1);
    EXPECT_EQ(p.sizes.value({4, 2}), 333);
    const QString log = ErrLog();
    EXPECT_EQ(log.count(QLatin1Char('\n')), 2) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("RegLoadSaveElasticPos")));
    EXPECT_TRUE(log.contains(QStringLiteral("RegSaveElasticPos")));
}

TEST_F(PanelSizeTest, SplitterPanesCollapseAndComeBack) {
    QSplitter split(Qt::Vertical);
    // The splitter takes over the labels and deletes them with itself.
    split.addWidget(new QLabel(QStringLiteral("a")));
    split.addWidget(new QLabel(QStringLiteral("b")));
    split.resize(200, 400);
    split.show();
    split.setSizes({150, 250});
    // Read back instead of assuming 150 and 250, because the handle takes part of the 400 pixels.
    const QList<int> before = split.sizes();
    SplitterPanel panel(&split);
    // The panel speaks twips and the splitter pixels, at 15 twips to a pixel.
    EXPECT_EQ(panel.PanelSize(4, 0), before[0] * 15);
    // This is the one save made while the pane is open, so the size that returns below must have
    // been stored here, together with state 0.
    RegSaveElasticPos(QStringLiteral("frmSplit"), panel, 4, 0, 0);
    long state = 1;
    RegLoadSaveElasticPos(QStringLiteral("frmSplit"), panel, 4, 0, state);
    EXPECT_EQ(split.sizes().value(0), 0);
    RegSaveElasticPos(QStringLiteral("frmSplit"), panel, 4, 0, 1);
    RegLoadSaveElasticPos(QStringLiteral("frmSplit"), panel, 4, 0, state);
    EXPECT_EQ(split.sizes(), before);
}

// A pane sized before its splitter first shows leaves the other panes open.
TEST_F(PanelSizeTest, APaneSizedBeforeTheSplitterShowsLeavesTheOthersOpen) {
    QSplitter split(Qt::Vertical);
    split.addWidget(new QLabel(QStringLiteral("a")));
    split.addWidget(new QLabel(QStringLiteral("b")));
    split.resize(200, 400);
    SplitterPanel panel(&split);
    // 1500 twips are 100 of the 400 pixels. The splitter has not been shown yet, so the pane's
    // size is set before the first layout; both panes must still be open after it.
    panel.SetPanelSize(4, 1, 1500);
    split.show();
    EXPECT_GT(split.sizes().value(0), 0);
    EXPECT_GT(split.sizes().value(1), 0);
}

TEST_F(PanelSizeTest, PropertyTabRecords) {
    gDbSys->ExecSQL(QStringLiteral("Create Table TabRows (ID Integer, TabData Integer, GridType Integer, GridChild Integer, "
                                   "HasToolBar Integer, TabVisible Integer, TabCaption Text, TableName Text, "
                                   "ChildTableName Text, ViewName Text, GridChildWidth Integer, ControlType Integer, "
                                   "OrderType Text)"));
    // The empty text in OrderType is read as 0 below.
    gDbSys->ExecSQL(QStringLiteral("Insert Into TabRows Values (3, 2, 5106, 5107, 1, 0, '明细', 'Equip_MX', 'c', 'v', "
                                   "2400, 1, '')"));
    RecordsetPtr rs = gDbSys->OpenRs(QStringLiteral("Select * From TabRows"));
    const clsProp tab = PropFromTabRow(*rs, 10);
    // The key is the number passed in followed by K, not the row's ID of 3.
    EXPECT_EQ(tab.Key(), QStringLiteral("10K"));
    EXPECT_EQ(tab.ID, 3);
    EXPECT_EQ(tab.GridChild, 5107);
    EXPECT_TRUE(tab.HasToolBar);
    EXPECT_FALSE(tab.TabVisible);
    EXPECT_EQ(tab.GridChildWidth, 2400);
    EXPECT_EQ(tab.OrderType, 0);
    rs = gDbSys->OpenRs(QStringLiteral("Select * From DBTblList Where ID=5101"));
    const clsProp card = PropFromTblListRow(*rs, 0);
    EXPECT_EQ(card.Key(), QStringLiteral("0K"));
    // A record made from the table list is visible, whereas the tab row above sets its visibility
    // itself.
    EXPECT_TRUE(card.TabVisible);
    EXPECT_EQ(card.TabCaption, QStringLiteral("资产卡片"));
    EXPECT_EQ(card.TableName, QStringLiteral("EquipMent"));
    EXPECT_EQ(card.TabData + card.GridChildWidth + card.OrderType, 0);
}

} // namespace
