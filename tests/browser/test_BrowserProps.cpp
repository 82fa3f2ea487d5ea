// The property area under the list: strips built from the tab tables, pages filled for the current row,
// what leaving a tab and the remark box store, and the statements of the grid pages.
#include "io/dlgImpData.h"
#include "io/mdlIO.h"
#include "browser/BrowserFixture.h"

#include <optional>

#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextBrowser>
#include <QTextEdit>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <QToolBar>

#include "assets/EquipReconcile.h"
#include "browser/BrowserProps.h"
#include "browser/dlgCustomer.h"
#include <QListWidget>

#include "browser/frmDocument.h"
#include "designers/dlgDBStyle.h"
#include "goods/GoodsWindow.h"
#include "goods/clsMtl.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "input/clsProp.h"
#include "records/mdlDraw.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridView.h"
#include "road/RoadDriver.h"
#include "support/ImpCsv.h"

namespace {

// Works the tab strips under the asset list and checks the pages, the stored rows and the message
// boxes. SetUp gives asset 1 two accessories, and asset 3 one accessory and one repair. A test
// usually calls Open, makes an asset current with SelectAsset and picks a tab in TabPropEx, which
// fills that page for the asset. Tab definitions live in the system database behind gDbSys and the
// records in db, so a test that changes the tab tables does so before it opens the window.
// PropGridSql and PropChildSql are tested without a window.
class BrowserPropsTest : public BrowserTest {
protected:
    std::unique_ptr<QWidget> host;
    // Belongs to the window in host, so Close clears the two together.
    Browser* b = nullptr;

    void SetUp() override {
        BrowserTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Exec(QStringLiteral("Update EquipMent Set Remark='旧备注' Where ID=1"));
        // 13 is the highest accessory ID stored here. Later tests rely on it, recognising copied
        // rows by an ID above 13.
        Exec(QStringLiteral("Insert Into Equip_FS (ID, ObjID, Code, Name, Amount) Values (11, 1, 'F1', '刀架', 2)"));
        Exec(QStringLiteral("Insert Into Equip_FS (ID, ObjID, Code, Name, Amount) Values (12, 1, 'F2', '卡盘', 1)"));
        Exec(QStringLiteral("Insert Into Equip_FS (ID, ObjID, Code, Name, Amount) Values (13, 3, 'F3', '钻头', 5)"));
        Exec(QStringLiteral("Insert Into Equip_WX (ID, ObjID, Code, WXDate) Values (21, 3, 'WX01', #2024-03-01#)"));
    }
    void TearDown() override {
        // The window goes first, while the database it works on is still there.
        Close();
        BrowserTest::TearDown();
    }
    Browser* Open(long soft = 5) {
        auto* d = MakeDocument(soft);
        // host deletes the window itself; with deletion on close left on, the object would be
        // deleted twice.
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        host.reset(d);
        b = d->browser;
        d->show();
        return b;
    }
    void Close() {
        // close() comes before the deletion so that the window's own closing work still runs. A
        // test may close early, after which TearDown finds no window.
        if (host) host->close();
        host.reset();
        b = nullptr;
    }
    // The depreciation list (资产折旧) as the 操作 menu opens it, its browser taken as the one under test.
    void OpenDepreciationList() {
        // A failed ASSERT leaves this helper only, so callers check HasFatalFailure before they
        // use b.
        ASSERT_TRUE(OpenListDialog(1230, QStringLiteral("资产折旧")));
        dlgCustomer* dlg = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<dlgCustomer*>(w); d && d->isVisible()) dlg = d;
        ASSERT_TRUE(dlg);
        // Takes the window over, so that Close ends it like one made by Open.
        host.reset(dlg);
        b = dlg->browser;
    }
    // Makes the list row of asset id current, as a click would.
    void SelectAsset(long id) {
        GridModel* g = b->PageGrid();
        const int col = g->ColIndex(QStringLiteral("ID"));
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, col) == QString::number(id)) {
                // Changing the current row is what makes the open tab load the pages of this
                // asset.
                g->SetRow(r);
                return;
            }
        FAIL() << "no row for asset " << id;
    }
    QStringList PropCells(const char* key) const {
        GridModel* g = b->grdProp->grid();
        QStringList cells;
        const int col = g->ColIndex(QString::fromLatin1(key));
        // An unknown key gives one empty text per row, so a missing column is told apart from a
        // page without rows, which gives an empty list.
        for (int r = g->FixedRows(); r < g->Rows(); ++r) cells << (col < 0 ? QString() : g->TextMatrix(r, col));
        return cells;
    }
    static QStringList Captions(QTabBar* bar) {
        QStringList c;
        for (int i = 0; i < bar->count(); ++i) c << bar->tabText(i);
        return c;
    }
    QVariant SysValue(const QString& sql) {
        // Reads the tab definitions; a failed statement or an empty result gives an invalid value,
        // which toInt turns into 0.
        RecordsetPtr rs = gDbSys->OpenRs(sql);
        return rs && rs->RecordCount() > 0 ? rs->Fields(0) : QVariant();
    }
    QVariant DataValue(const QString& sql) {
        RecordsetPtr rs = db.OpenRs(sql);
        return rs && rs->RecordCount() > 0 ? rs->Fields(0) : QVariant();
    }
    // Goes through text, so that a count or sum compares as a double whatever type the engine
    // returns.
    double Num(const QString& sql) { return Val(CStr(DataValue(sql))); }
};
DB_ENGINES(BrowserPropsTest);

TEST_P(BrowserPropsTest, AssetPagesFollowTheTabAndTheRow) {
    Open();
    EXPECT_FALSE(b->TabPropM->isHidden());
    EXPECT_EQ(Captions(b->TabPropM), (QStringList{"资产信息", "业务记录"}));
    EXPECT_EQ(Captions(b->TabPropEx),
              (QStringList{"基本信息", "资产卡片", "附属设备", "维修记录", "备注", "图片附件"}));
    ASSERT_TRUE(b->mColProp);
    EXPECT_EQ(b->mColProp->size(), 6);
    // The key is the tab's position followed by K.
    EXPECT_EQ(b->mColProp->at(2).Key(), QStringLiteral("2K"));

    SelectAsset(1);
    b->TabPropEx->setCurrentIndex(2);
    EXPECT_EQ(b->mcurPropPage, 2);
    // The two numbers count different things: the tab is the third of its strip, while TabProp
    // holds the page for the kind of control, here number 5 with the grid.
    EXPECT_EQ(b->TabProp->currentIndex(), 5);
    EXPECT_EQ(PropCells("Code"), (QStringList{"F1", "F2"}));
    // Accessories and repairs share one grid; its tag tells which layout is loaded, 5111 here and
    // 5112 for the repairs.
    EXPECT_EQ(b->grdProp->grid()->Tag(), QStringLiteral("5111"));

    // Another row reloads the current tab for it; another tab loads its own rows.
    SelectAsset(3);
    EXPECT_EQ(PropCells("Code"), QStringList{QStringLiteral("F3")});
    b->TabPropEx->setCurrentIndex(3);
    EXPECT_EQ(PropCells("Code"), QStringList{QStringLiteral("WX01")});
    EXPECT_EQ(b->grdProp->grid()->Tag(), QStringLiteral("5112"));

    b->TabPropEx->setCurrentIndex(1);
    EXPECT_EQ(b->TabProp->currentIndex(), 4);
    EXPECT_TRUE(b->txtDetail->toPlainText().contains(QStringLiteral("钻床"))) << b->txtDetail->toPlainText().toStdString();
    // The card is only shown, so its page comes without the tools.
    EXPECT_TRUE(b->elcPropTools->isHidden());

    SelectAsset(1);
    b->TabPropEx->setCurrentIndex(4);
    EXPECT_EQ(b->TabProp->currentIndex(), 7);
    EXPECT_EQ(b->rtfProp->toPlainText(), QStringLiteral("旧备注"));
    // The same button serves the tabs, and on the remark tab it is relabelled to save the text.
    EXPECT_EQ(Browser::Button(b->tbrPropEx, QStringLiteral("Edit"))->text(), QStringLiteral("保存修改"));
    EXPECT_EQ(b->GetDetailInfo().isEmpty(), false);
}

// The picture tab's "设置为缺省照片" makes the chosen picture the asset's main picture; 查看附件 of the
// list answers with the row's file, neither says it is unbuilt.
TEST_P(BrowserPropsTest, DefaultPictureAndViewAttachmentAreBuilt) {
    Exec(QStringLiteral("Insert Into Equip_Pic (ID, ObjID, FileName, FilePath) Values (31, 1, '正面', '/pics/front.png')"));
    Open();
    SelectAsset(1);
    b->TabPropEx->setCurrentIndex(5);
    ASSERT_TRUE(b->CurrentPropTab());
    ASSERT_EQ(b->CurrentPropTab()->TableName.toLower(), QStringLiteral("equip_pic"));
    b->lstProp->clear();
    auto* item = new QListWidgetItem(QStringLiteral("正面"), b->lstProp);
    // The key begins with 31, the picture's ID in Equip_Pic, which leads the command to the path
    // stored there.
    item->setData(PicKeyRole, QStringLiteral("31K6"));
    b->lstProp->setCurrentItem(item);
    MsgBoxSeam::ClearLog();
    b->WinCmdMsg(23);
    EXPECT_EQ(CStr(DataValue(QStringLiteral("Select ImgUrl From EquipMent Where ID=1"))), QStringLiteral("/pics/front.png"));
    // Asset 3 keeps an empty picture, so the update reached the current asset and not the whole
    // table.
    EXPECT_EQ(CStr(DataValue(QStringLiteral("Select ImgUrl From EquipMent Where ID=3"))), QString());
    b->WinCmdMsg(13);
    for (const auto& box : MsgBoxSeam::Log()) EXPECT_FALSE(box.text.contains(QStringLiteral("尚未完成"))) << box.text.toStdString();

    // A card without a picture, or with none chosen, says so and keeps its main picture.
    const struct {
        bool withPicture;
        const char* text;
    } cases[] = {{false, "该记录还没有照片，请先增加照片！"}, {true, "请先选定要作为缺省照片的照片！"}};
    for (const auto& c : cases) {
        b->lstProp->clear();
        // The item belongs to the list it is created in and goes with the next clear(). It is
        // added without being chosen, which is the second case.
        if (c.withPicture) new QListWidgetItem(QStringLiteral("正面"), b->lstProp);
        b->lstProp->setCurrentItem(nullptr);
        MsgBoxSeam::ClearLog();
        b->WinCmdMsg(23);
        ASSERT_FALSE(MsgBoxSeam::Log().isEmpty()) << c.text;
        EXPECT_EQ(MsgBoxSeam::Log().back().text, QString::fromUtf8(c.text));
        EXPECT_EQ(CStr(DataValue(QStringLiteral("Select ImgUrl From EquipMent Where ID=1"))), QStringLiteral("/pics/front.png"));
    }
}

// The list marks its current row whole, and the rows chosen with Shift: what its commands will take.
TEST_P(BrowserPropsTest, TheListMarksTheRowsItsCommandsTake) {
    Open();
    GridModel* g = b->PageGrid();
    ASSERT_GE(g->Rows() - g->FixedRows(), 2);
    const int first = g->FixedRows();
    g->SetRow(first + 1);
    // One cell is made current, yet the loop expects each cell of its row to be marked and none of
    // another row.
    g->SetCol(g->ColIndex(QStringLiteral("Name")));
    for (int r = first; r < g->Rows(); ++r)
        for (int c = g->FixedCols(); c < g->Cols(); ++c) EXPECT_EQ(g->IsCellSelected(r, c), r == first + 1) << r << "," << c;
    // The range covers a single column of two rows, and again the marking must reach across all
    // columns.
    g->Select(first, g->FixedCols(), first + 1, g->FixedCols());
    for (int c = g->FixedCols(); c < g->Cols(); ++c) {
        EXPECT_TRUE(g->IsCellSelected(first, c));
        EXPECT_TRUE(g->IsCellSelected(first + 1, c));
    }
}

// 基本信息 shows the current asset's fields, to be read: the card window is where they are changed.
TEST_P(BrowserPropsTest, TheBasicInformationTabShowsTheCurrentAssetsFields) {
    Exec(QStringLiteral("Update EquipMent Set Remark='第一台' Where ID=1"));
    Exec(QStringLiteral("Update EquipMent Set Remark='第三台' Where ID=3"));
    Open();
    SelectAsset(1);
    b->TabPropEx->setCurrentIndex(0);
    ASSERT_EQ(b->TabProp->currentIndex(), 0);
    ASSERT_TRUE(b->mCtrlItems);
    // The tab stays open while the asset changes, so the second round shows that the controls are
    // refilled and do not keep the values of asset 1.
    for (long id : {1L, 3L}) {
        SCOPED_TRACE(id);
        SelectAsset(id);
        // 备注 spans two rows of the layout: it shows in a remark box.
        for (const char* key : {"Name", "Code", "Remark"}) {
            ControlItem* f = b->mCtrlItems->GetItem(QString::fromLatin1(key));
            ASSERT_TRUE(f) << key;
            EXPECT_EQ(f->Text(), CStr(DataValue(QStringLiteral("Select %1 From EquipMent Where ID=%2").arg(QLatin1String(key)).arg(id))));
            // The value is read from the database for comparison, but the control itself must
            // refuse typing.
            EXPECT_FALSE(f->mCtrl->isEnabled());
            EXPECT_TRUE(f->mCtrl->isVisibleTo(b->propPanel));
        }
    }
    // The tab offers no 修改, and its panel stores nothing behind the card window's back.
    EXPECT_FALSE(Browser::Button(b->tbrPropEx, QStringLiteral("Edit"))->isVisible());
    const QString name = CStr(DataValue(QStringLiteral("Select Name From EquipMent Where ID=3")));
    // Code can still set the text of a disabled control. SerialControls is then called on the
    // changed panel, and the stored name has to stay as it was.
    b->mCtrlItems->GetItem(QStringLiteral("Name"))->SetText(QStringLiteral("改名"));
    b->SerialControls(false);
    EXPECT_EQ(CStr(DataValue(QStringLiteral("Select Name From EquipMent Where ID=3"))), name);
}

// Pictures kept in the folder show in all three views of the picture tab: thumbnails, the preview page
// and the file list.
TEST_P(BrowserPropsTest, FolderPicturesShowInEveryView) {
    QTemporaryDir dir;
    QStringList files;
    // One file name contains a blank, which matters for the addresses written into the preview
    // page.
    for (const char* name : {"front.png", "side view.png"}) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::green);
        files << dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(image.save(files.last()));
    }
    Exec(QStringLiteral("Insert Into Equip_Pic (ID, ObjID, FileName, FileExt, FilePath) Values (31, 1, '正面', 'png', %1)").arg(SqlQuote(files[0])));
    Exec(QStringLiteral("Insert Into Equip_Pic (ID, ObjID, FileName, FileExt, FilePath) Values (32, 1, '侧面', 'png', %1)").arg(SqlQuote(files[1])));
    // The pictures are files named in FilePath, and this mode has to be set before the window
    // reads them.
    ImgSaveMode = 0;
    Open();
    SelectAsset(1);
    b->TabPropEx->setCurrentIndex(5);
    ASSERT_EQ(b->TabProp->currentIndex(), 6);
    // The first view comes up twice, so returning to it is covered as well; the count must stay 2
    // and not grow with each change.
    for (int view : {0, 1, 2, 0}) {
        SCOPED_TRACE(view);
        b->TabPropPic->setCurrentIndex(view);
        EXPECT_EQ(b->picModes->currentIndex(), view);
        EXPECT_EQ(b->lstProp->count(), 2);
        const QString page = b->WebBrowser1->toHtml();
        // The page holds encoded addresses, so "side view.png" is looked for as "side%20view.png".
        for (const QString& f : files) EXPECT_TRUE(page.contains(QUrl::fromLocalFile(f).toString(QUrl::FullyEncoded))) << f.toStdString();
        // The caption is built from FileName and FileExt, not from the name of the file on disk.
        EXPECT_TRUE(page.contains(QStringLiteral("侧面.png")));
        GridModel* g = b->grdPropPic->grid();
        const int name = g->ColIndex(QStringLiteral("FileName"));
        ASSERT_GE(name, 0);
        QStringList listed;
        for (int r = g->FixedRows(); r < g->Rows(); ++r) listed << g->TextMatrix(r, name);
        EXPECT_EQ(listed, (QStringList{QStringLiteral("正面"), QStringLiteral("侧面")}));
    }
    // Another asset shows its own: none.
    SelectAsset(3);
    // Both views are emptied, the thumbnails to none and the grid to its fixed rows.
    EXPECT_EQ(b->lstProp->count(), 0);
    EXPECT_EQ(b->grdPropPic->grid()->Rows(), b->grdPropPic->grid()->FixedRows());
}

// Resting on the goods-name column of a page of goods lines shows the goods' stock per warehouse.
TEST_P(BrowserPropsTest, TheGoodsNameColumnShowsTheStockTip) {
    // Other warehouses are removed so that the tip has exactly one stock line.
    Exec(QStringLiteral("Delete From JXC_CK"));
    Exec(QStringLiteral("Insert Into JXC_CK (ID, Code, Name, OrderNo) Values (1, '01', '总仓', 1)"));
    Exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount) Values (1, '总仓', 'F1', 12)"));
    Open();
    SelectAsset(1);
    b->TabPropEx->setCurrentIndex(2);
    GridModel* g = b->grdProp->grid();
    // The page's code and name columns under the goods-line keys.
    g->SetColKey(g->ColIndex(QStringLiteral("Code")), QStringLiteral("CLCode"));
    // Looked up before the key is changed, because afterwards "Name" no longer finds this column.
    const int nameCol = g->ColIndex(QStringLiteral("Name"));
    g->SetColKey(nameCol, QStringLiteral("CLName"));
    // The handler is called with the cell itself. The tip starts with the code F1 and then gives
    // the stock of 12 in the one warehouse.
    b->grdProp_SelChange(g->FixedRows(), nameCol);
    EXPECT_FALSE(b->lblTip->isHidden());
    EXPECT_EQ(b->lblTip->text(), QStringLiteral("F1|\r\n仓库:总仓|当前库存：12\r\n"));
    // Moving one column to the left is enough to take the tip away.
    b->grdProp_SelChange(g->FixedRows(), nameCol - 1);
    EXPECT_TRUE(b->lblTip->isHidden());
}

// After every load the list's first row is current and the open tab shows its rows, as on screen: the
// window opening on the tab it was left on, a reload on a condition, and a reload that keeps the same row.
TEST_P(BrowserPropsTest, TheFirstRowsPageIsFilledAfterEveryLoad) {
    Open();
    SelectAsset(1);
    // Leaves the first window on the accessories tab, which the next window must open on and fill
    // without a click.
    b->TabPropEx->setCurrentIndex(2);
    Close();
    Open();
    ASSERT_EQ(b->TabPropEx->currentIndex(), 2);
    GridModel* g = b->PageGrid();
    ASSERT_TRUE(g->HasDataRows());
    EXPECT_EQ(g->Row(), g->FixedRows());
    // The ID is read from the list, so the test does not assume which asset is sorted first.
    const long first = long(Val(g->TextMatrix(g->FixedRows(), g->ColIndex(QStringLiteral("ID")))));
    EXPECT_EQ(b->mlngCurID, first);
    QStringList expected;
    // The same rows are fetched directly, so the expectation also holds for a first asset that has
    // no accessories.
    for (RecordsetPtr rs = db.OpenRs(QStringLiteral("Select Code From Equip_FS Where ObjID=%1 Order By ID").arg(first));
         rs && !rs->Eof(); rs->MoveNext())
        expected << CStr(rs->Fields(0));
    EXPECT_EQ(PropCells("Code"), expected);

    // A03 is asset 3 and A01 is asset 1, so these loads change the current asset each time.
    b->LoadData(QStringLiteral("Code='A03'"), 0);
    EXPECT_EQ(b->mlngCurID, 3);
    EXPECT_EQ(PropCells("Code"), QStringList{QStringLiteral("F3")});
    b->LoadData(QStringLiteral("Code='A01'"), 0);
    EXPECT_EQ(PropCells("Code"), (QStringList{"F1", "F2"}));
    // The same condition again: the current ID does not change, and the page must still be filled.
    b->LoadData(QStringLiteral("Code='A01'"), 0);
    EXPECT_EQ(PropCells("Code"), (QStringList{"F1", "F2"}));
}

// Row 90 has position 2 like the accessories tab but belongs to SoftID 2. An update by position
// alone would overwrite its 777.
TEST_P(BrowserPropsTest, LeavingAGridTabStoresTheChildWidthInItsOwnRow) {
    // Another property set has a row with the same position.
    gDbSys->ExecSQL(QStringLiteral("Insert Into TabPropInfo (ID, SoftID, ObjID, OrderNo, TabCaption, TabVisible, ControlType, "
                                   "GridChildWidth, HasToolBar) Values (90, 2, 0, 2, '其他', 1, 5, 777, 0)"));
    // 55 is a marker in the accessories tab's own row; once the tab is left, it must have been
    // replaced.
    gDbSys->ExecSQL(QStringLiteral("Update TabPropInfo Set GridChildWidth=55 Where ID=3"));
    Open();
    SelectAsset(1);
    b->TabPropEx->setCurrentIndex(2);
    // Choosing another tab is what leaves the grid tab and stores its width.
    b->TabPropEx->setCurrentIndex(3);
    EXPECT_EQ(SysValue(QStringLiteral("Select GridChildWidth From TabPropInfo Where ID=90")).toInt(), 777);
    EXPECT_NE(SysValue(QStringLiteral("Select GridChildWidth From TabPropInfo Where ID=3")).toInt(), 55);
    // The stored width and the copy held in mColProp must agree, or the next change of tab would
    // start from an old value.
    EXPECT_EQ(SysValue(QStringLiteral("Select GridChildWidth From TabPropInfo Where ID=3")).toInt(), b->mColProp->at(2).GridChildWidth);
}

TEST_P(BrowserPropsTest, TheTabALeftWindowShowedComesBack) {
    Open();
    SelectAsset(1);
    b->TabPropEx->setCurrentIndex(3);
    Close();
    // The setting's name ends in the 5 that Open passes, so each property set remembers its own
    // tab.
    EXPECT_EQ(CStr(GetRegSetting(QStringLiteral("CurTabPropEx5"), 0)), QStringLiteral("3"));
    Open();
    EXPECT_EQ(b->TabPropEx->currentIndex(), 3);
    EXPECT_EQ(b->mcurPropPage, 3);
}

TEST_P(BrowserPropsTest, RemarkIsStoredOnlyWithTheEditRight) {
    Open();
    SelectAsset(1);
    b->TabPropEx->setCurrentIndex(4);
    b->rtfProp->setPlainText(QStringLiteral("新备注"));
    // Called directly, as it would run when the remark box loses the focus.
    b->rtfProp_Validate();
    EXPECT_EQ(CStr(DataValue(QStringLiteral("Select Remark From EquipMent Where ID=1"))), QStringLiteral("新备注"));

    // In this string the first two rights are granted and the third, editing, is not. The window
    // is already open when the user changes, so the right has to be tested at the time of saving.
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (5, 1081, 'AAXXXXXXXXXXXXX')"));
    RestrictToGroup4(); // 张三 may add assets but not edit them
    b->rtfProp->setPlainText(QStringLiteral("他人备注"));
    b->rtfProp_Validate();
    EXPECT_EQ(CStr(DataValue(QStringLiteral("Select Remark From EquipMent Where ID=1"))), QStringLiteral("新备注"));
}

TEST_P(BrowserPropsTest, RemarkCommandStoresTheTextAsTyped) {
    Open();
    SelectAsset(1);
    b->TabPropEx->setCurrentIndex(4);
    // The apostrophe and the comment marks would break a statement put together without quoting.
    // The empty second text shows that a remark can also be cleared.
    for (const QString& text : {QStringLiteral("O'Brien's 备注; --"), QString()}) {
        b->rtfProp->setPlainText(text);
        b->WinCmdMsg(1125);
        EXPECT_EQ(CStr(DataValue(QStringLiteral("Select Remark From EquipMent Where ID=1"))), text);
    }
    // Without a current master row nothing is stored and the user is told.
    b->PageGrid()->SetRow(0);
    b->rtfProp->setPlainText(QStringLiteral("无主"));
    b->WinCmdMsg(1124);
    ASSERT_FALSE(MsgBoxSeam::Log().isEmpty());
    EXPECT_EQ(MsgBoxSeam::Log().last().text, QStringLiteral("没有选择主表内容！"));
    // Still the empty text from the second round, so the refused text reached no record.
    EXPECT_EQ(CStr(DataValue(QStringLiteral("Select Remark From EquipMent Where ID=1"))), QString());
}

// The database refuses what the tab writes: the user is told why in his words, the engine's text goes to
// the error log, and nothing is stored.
TEST_P(BrowserPropsTest, AFailedTabSaveIsToldWithItsReason) {
    // Makes the database refuse matching rows, by a CHECK constraint on one engine and a trigger
    // on the other. The placeholder in cond becomes nothing for the constraint and NEW. for the
    // trigger, as in NEW.Remark='拒收'. "refused" appears in the constraint's name and in the
    // trigger's message, so it can be looked for in either engine's error text.
    const auto refuse = [&](const char* table, const char* op, const char* cond) {
        if (db.DBType == 1)
            Exec(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT refused_%2 CHECK (NOT (%3))")
                     .arg(QString::fromLatin1(table), QString::fromLatin1(op), QString::fromUtf8(cond).arg(QString())));
        else
            Exec(QStringLiteral("CREATE TRIGGER refused_%2 BEFORE %2 ON %1 WHEN %3 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                     .arg(QString::fromLatin1(table), QString::fromLatin1(op), QString::fromUtf8(cond).arg(QStringLiteral("NEW."))));
    };
    const QString told = QStringLiteral("保存失败：") + DbFailureForUser(QStringLiteral("refused"));
    // logged is the number of log lines before the step, so only lines written since then are
    // searched. Exactly one box and one line under proc may appear; the box log is then emptied
    // for the next step.
    const auto toldOnce = [&](const char* proc, qsizetype logged) {
        ASSERT_EQ(MsgBoxSeam::Log().size(), 1) << MsgBoxSeam::Log().value(1).text.toStdString();
        EXPECT_EQ(MsgBoxSeam::Log()[0].text, told);
        EXPECT_EQ(MsgBoxSeam::Log()[0].icon, QStringLiteral("Exclamation"));
        // The engine's own words are in the error log, under the step that failed.
        const QStringList lines = LogLines().mid(logged).filter(QString::fromLatin1(proc));
        ASSERT_EQ(lines.size(), 1) << LogLines().join(u'\n').toStdString();
        EXPECT_TRUE(lines[0].contains(QStringLiteral("refused"))) << lines[0].toStdString();
        MsgBoxSeam::ClearLog();
    };
    Open();
    SelectAsset(1);
    refuse("EquipMent", "UPDATE", "%1Remark='拒收'");

    // 备注, left and saved through the command alike.
    b->TabPropEx->setCurrentIndex(4);
    b->rtfProp->setPlainText(QStringLiteral("拒收"));
    qsizetype logged = LogLines().size();
    b->rtfProp_Validate();
    toldOnce("rtfProp_Validate", logged);
    logged = LogLines().size();
    // The first save failed, so the text still differs from the stored one and this command tries
    // to write it again. The error is now logged under ProcProp.
    b->WinCmdMsg(1125);
    toldOnce("ProcProp", logged);
    EXPECT_EQ(CStr(DataValue(QStringLiteral("Select Remark From EquipMent Where ID=1"))), QStringLiteral("旧备注"));
    // Leaving the box with the stored text writes nothing and says nothing.
    b->rtfProp->setPlainText(QStringLiteral("旧备注"));
    b->rtfProp_Validate();
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());

    // A grid tab's rows copied to other records, one of which the database refuses: none is stored.
    refuse("Equip_FS", "INSERT", "%1ObjID=3 And %1ID>13");
    b->TabPropEx->setCurrentIndex(2);
    GridModel* pg = b->grdProp->grid();
    // Both accessories of asset 1 are chosen as the rows to copy.
    pg->SetSelectionMode(gselListBox);
    for (int r = pg->FixedRows(); r < pg->Rows(); ++r) pg->SetIsSelected(r, true);
    GridModel* g = b->PageGrid();
    const int idCol = g->ColIndex(QStringLiteral("ID"));
    g->SetSelectionMode(gselListBox);
    // The current row is remembered and set again after the selection, because asset 1 has to stay
    // the record that is copied from.
    const int current = g->Row();
    // Chooses assets 1, 2 and 3 and clears the others, which leaves 2 and 3 as targets.
    for (int r = g->FixedRows(); r < g->Rows(); ++r) g->SetIsSelected(r, Val(g->TextMatrix(r, idCol)) <= 3);
    g->SetRow(current);
    logged = LogLines().size();
    b->WinCmdMsg(14);
    toldOnce("PropPropCopy", logged);
    // The copies for asset 2 would get IDs 14 and 15 and be accepted; the next one, for asset 3,
    // is refused. A count of 3 shows that the accepted ones are undone too.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_FS")), 3.0);
}

TEST_P(BrowserPropsTest, DeletingTabRowsRefreshesTheMasterAndTotals) {
    Open();
    SelectAsset(1);
    b->TabPropEx->setCurrentIndex(2);
    GridModel* pg = b->grdProp->grid();
    pg->SetRow(pg->FixedRows());
    // The delete command asks before it acts, so the answer has to be waiting.
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    b->tbrPropEx_ButtonClick(Browser::Button(b->tbrPropEx, QStringLiteral("Delete")));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_FS Where ObjID=1")), 1.0);
    EXPECT_EQ(PropCells("Code"), QStringList{QStringLiteral("F2")});
    EXPECT_EQ(pg->TextMatrix(pg->FixedRows(), 0), QStringLiteral("1"));

    // A user without the tab's delete right sees only the refusal.
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (5, 5201, 'AXXXXXXXXXXXXXX')"));
    // The permission row just stored grants the first right alone, so the tab can be opened but
    // not changed.
    RestrictToGroup4();
    MsgBoxSeam::ClearLog();
    b->WinCmdMsg(1126);
    // One box means that the right is tested before the question: no confirmation comes ahead of
    // the refusal.
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text.contains(QStringLiteral("没有对该操作的权限")), true);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_FS Where ObjID=1")), 1.0);
}

// With 显示汇总 ticked the band under the list and the one under a tab show the totals of every load.
TEST_P(BrowserPropsTest, TheTotalsBandsShowTheTotalsOfEachLoad) {
    // Gives each asset a value that can be reckoned from its ID, so the totals follow from which
    // assets are listed.
    Exec(QStringLiteral("Update EquipMent Set OriginValue=ID*100"));
    Open();
    // Both boxes are ticked before the loads whose totals are checked.
    b->chkShowSum->setChecked(true);
    b->chkShowPropSum->setChecked(true);
    b->tbrTop_ButtonClick(2, Browser::Button(b->tbrTop[2], QStringLiteral("Find")));
    GridModel* sum = b->grdSum->grid();
    ASSERT_EQ(sum->Rows(), 1);
    // The band has no fixed row, so its totals are in row 0.
    EXPECT_EQ(sum->FixedRows(), 0);
    QStringList cells;
    for (int c = 0; c < sum->Cols(); ++c) cells << sum->TextMatrix(0, c);
    EXPECT_TRUE(cells.contains(QStringLiteral("合计："))) << cells.join(QLatin1Char('|')).toStdString();
    // The band has the columns of the list, so one index serves both. 0 or less would mean that
    // the column is missing or is the first one.
    const int value = b->PageGrid()->ColIndex(QStringLiteral("OriginValue"));
    ASSERT_GT(value, 0);
    // 2800 is 100 times 28, the sum of the IDs of the listed assets.
    EXPECT_EQ(Val(sum->TextMatrix(0, value)), 2800.0);
    b->LoadData(QStringLiteral("ID<3"), 0);
    // IDs 1 and 2 remain, giving 100 + 200.
    EXPECT_EQ(Val(sum->TextMatrix(0, value)), 300.0);

    SelectAsset(1);
    b->TabPropEx->setCurrentIndex(2);
    GridModel* propSum = b->grdPropSum->grid();
    ASSERT_EQ(propSum->Rows(), 1);
    const int amount = b->grdProp->grid()->ColIndex(QStringLiteral("Amount"));
    ASSERT_GT(amount, 0);
    // The accessories F1 and F2 have amounts 2 and 1.
    EXPECT_EQ(Val(propSum->TextMatrix(0, amount)), 3.0);
    EXPECT_TRUE(b->grdPropSum->isVisibleTo(host.get()));
}

// 设计 on 基本信息 opens the designer on the asset card's form, the one the tab shows.
TEST_P(BrowserPropsTest, DesignOnTheBasicInformationTabOpensTheCardsForm) {
    Open();
    SelectAsset(1);
    b->TabPropEx->setCurrentIndex(0);
    ASSERT_EQ(b->TabPropEx->tabText(0), QStringLiteral("基本信息"));
    // Stays -1 if the designer is never run, which the last line would report.
    long layout = -1;
    const auto saved = dlgDBStyle::RunModal();
    dlgDBStyle::RunModal() = [&](QDialog* d) {
        if (auto* s = qobject_cast<dlgDBStyle*>(d)) layout = s->GetSelObj();
        return 0;
    };
    b->tbrPropEx_ButtonClick(Browser::Button(b->tbrPropEx, QStringLiteral("Design")));
    // Put back at once, because the lambda refers to the local variable layout.
    dlgDBStyle::RunModal() = saved;
    EXPECT_EQ(layout, 5101);
}

TEST_P(BrowserPropsTest, CopyingTabRowsToOtherSelectedRecords) {
    Open();
    SelectAsset(1);
    b->TabPropEx->setCurrentIndex(2);
    // Changed after the grid was filled. The copies are expected with an empty name, so they must
    // come from the stored row and not from the cells loaded earlier.
    Exec(QStringLiteral("Update Equip_FS Set Name=Null Where ID=12"));
    GridModel* pg = b->grdProp->grid();
    pg->SetSelectionMode(gselListBox);
    for (int r = pg->FixedRows(); r < pg->Rows(); ++r) pg->SetIsSelected(r, true);
    GridModel* g = b->PageGrid();
    const int idCol = g->ColIndex(QStringLiteral("ID"));
    // Sets the selection to exactly these assets and then makes the former current row current
    // again, since that record is the source of the copy.
    const auto selectAssets = [&](const QStringList& ids) {
        g->SetSelectionMode(gselListBox);
        const int current = g->Row();
        for (int r = g->FixedRows(); r < g->Rows(); ++r) g->SetIsSelected(r, ids.contains(g->TextMatrix(r, idCol)));
        g->SetRow(current);
    };
    // Only the current record selected: nothing to copy, nothing claimed.
    selectAssets({QStringLiteral("1")});
    MsgBoxSeam::ClearLog();
    b->WinCmdMsg(14);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_FS")), 3.0);
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());

    // Asset 1 is the source and gets no copy, so two accessories for two targets make four new
    // rows.
    selectAssets({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    b->WinCmdMsg(14);
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text, QStringLiteral("拷贝成功!"));
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select ID, ObjID, Code, Name From Equip_FS Where ID>13 Order By ID"));
    ASSERT_TRUE(rs);
    QStringList rows;
    for (; !rs->Eof(); rs->MoveNext())
        rows << QStringLiteral("%1 %2 %3 [%4]").arg(CStr(rs->Fields(0)), CStr(rs->Fields(1)), CStr(rs->Fields(2)), CStr(rs->Fields(3)));
    rows.sort();
    // The new IDs go on from 13, one target after the other: 14 and 15 for asset 2, 16 and 17 for
    // asset 3.
    EXPECT_EQ(rows, (QStringList{"14 2 F1 [刀架]", "15 2 F2 []", "16 3 F1 [刀架]", "17 3 F2 []"}));

    // Without the tab's add right nothing is copied.
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (5, 5201, 'AXXXXXXXXXXXXXX')"));
    RestrictToGroup4();
    b->WinCmdMsg(14);
    // Three rows from SetUp and the four copies; the refused command added none.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_FS")), 7.0);
}

TEST_P(BrowserPropsTest, ATabWithoutTheOpenRightLoadsNothing) {
    Open();
    SelectAsset(1);
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (5, 5201, 'XXXXXXXXXXXXXXX')"));
    RestrictToGroup4(); // 张三 may not open the accessories tab (15111)
    // The tab is chosen after the change of user, so its right is tested for the new user although
    // the window was opened earlier.
    b->TabPropEx->setCurrentIndex(2);
    EXPECT_EQ(b->TabProp->currentIndex(), 5); // the page is prepared
    EXPECT_TRUE(PropCells("Code").isEmpty());
}

TEST_P(BrowserPropsTest, SetsWithoutMasterTabsAndFromLayoutRows) {
    // Without master tabs no group narrows the second strip, so it shows all tabs of the property
    // set.
    gDbSys->ExecSQL(QStringLiteral("Delete From TabPropM"));
    gDbSys->ExecSQL(QStringLiteral("Insert Into TabPropInfo (ID, SoftID, ObjID, OrderNo, TabCaption, TabVisible, ControlType, "
                                   "HasToolBar) Values (91, 5, 9, 0, '甲', 1, 9, 0)"));
    Open();
    EXPECT_TRUE(b->TabPropM->isHidden());
    // The added tab has position 0 and its own ObjID 9, so being listed first shows that tabs of
    // any group are taken in.
    EXPECT_EQ(Captions(b->TabPropEx).first(), QStringLiteral("甲"));
    EXPECT_EQ(Captions(b->TabPropEx).size(), SysValue(QStringLiteral("Select Count(*) From TabPropInfo Where SoftID=5")).toInt());
    Close();

    auto* d = new dlgCustomer;
    host.reset(d);
    b = d->browser;
    b->Init(5);
    // -1 stands for no stored property set; the tabs come from the list of layout numbers below,
    // given before the window is shown.
    b->SetPropID(-1);
    // What follows the second number must not reach a statement or make a tab. The asset card,
    // 5101, is named first here but comes out second, so the strip does not follow the order of
    // the text.
    b->mstrPropIDList = QStringLiteral("5101, 2101; Drop Table EquipMent");
    d->show();
    EXPECT_EQ(Captions(b->TabPropEx), (QStringList{"客户资料", "资产卡片"}));
    EXPECT_TRUE(b->tbrTab->isHidden());
    EXPECT_TRUE(b->mColProp->at(0).TabVisible);
}

// The second strip: each page lists the current asset's rows of its table, and only those.
TEST_P(BrowserPropsTest, RecordPagesListTheCurrentAssetsRows) {
    // Each entry gives a tab, the statements for its rows, and the column and text expected for
    // asset 1.
    const struct {
        const char* caption;
        const char* rows; // rows of assets 1 and 3; the page of asset 1 shows the first
        const char* key;
        const char* text;
    } pages[] = {
        {"维修计划", "Insert Into Equip_WXJH (ID, ObjID, BillCode, DateN) Values (31, 1, 'WJ1', #2024-08-01#);"
                     "Insert Into Equip_WXJH (ID, ObjID, BillCode) Values (32, 3, 'WJ3')",
         "BillCode", "WJ1"},
        {"检验计划", "Insert Into Equip_JYJH (ID, ObjID, BillCode) Values (31, 1, 'JJ1');"
                     "Insert Into Equip_JYJH (ID, ObjID, BillCode) Values (32, 3, 'JJ3')",
         "BillCode", "JJ1"},
        {"运行记录", "Insert Into Equip_YX (ID, ObjID, BillCode, Period) Values (31, 1, 'YX1', 6);"
                     "Insert Into Equip_YX (ID, ObjID, BillCode, Period) Values (32, 3, 'YX3', 2)",
         "BillCode", "YX1"},
        {"运行天数", "Insert Into Equip_Days (ID, ObjID, MonthN, ZDDays) Values (31, 1, #2024-05-01#, 30);"
                     "Insert Into Equip_Days (ID, ObjID, MonthN, ZDDays) Values (32, 3, #2024-05-01#, 31)",
         "ZDDays", "30"},
        {"费用单据", "Insert Into Equip_FYM (ID, BillCode) Values (31, 'FY1');Insert Into Equip_FY (PID, ObjID, RYFY) Values (31, 1, 50);"
                     "Insert Into Equip_FYM (ID, BillCode) Values (32, 'FY3');Insert Into Equip_FY (PID, ObjID, RYFY) Values (32, 3, 50)",
         "BillCode", "FY1"},
        {"出入库记录", "Insert Into Equip_IOM (ID, BillCode, ZCIOType) Values (41, 'CK1', '出库');"
                       "Insert Into Equip_IOD (ID, PID, ObjID, AmountEx) Values (41, 41, 1, 1);Insert Into Equip_IOD (ID, PID, ObjID) Values (42, 41, 3)",
         "BillCode", "CK1"},
        {"试验记录", "Insert Into Equip_SYM (ID, BillCode) Values (41, 'SY1');"
                     "Insert Into Equip_SYD (ID, PID, ObjID) Values (41, 41, 1);Insert Into Equip_SYD (ID, PID, ObjID) Values (42, 41, 3)",
         "BillCode", "SY1"},
        {"调拨记录", "Insert Into Equip_DBM (ID, BillCode) Values (41, 'DB1');"
                     "Insert Into Equip_DBD (ID, PID, ObjID) Values (41, 41, 1);Insert Into Equip_DBD (ID, PID, ObjID) Values (42, 41, 3)",
         "BillCode", "DB1"},
        {"检验记录", "Insert Into Equip_JYJLM (ID, BillCode) Values (41, 'JY1');"
                     "Insert Into Equip_JYJLD (ID, PID, ObjID) Values (41, 41, 1);Insert Into Equip_JYJLD (ID, PID, ObjID) Values (42, 41, 3)",
         "BillCode", "JY1"},
        {"报废记录", "Insert Into Equip_BFM (ID, BillCode) Values (41, 'BF1');"
                     "Insert Into Equip_BFD (ID, PID, ObjID) Values (41, 41, 1);Insert Into Equip_BFD (ID, PID, ObjID) Values (42, 41, 3)",
         "BillCode", "BF1"},
        {"盘点记录", "Insert Into Equip_PDM (ID, BillCode) Values (41, 'PD1');"
                     "Insert Into Equip_PDD (ID, PID, ObjID) Values (41, 41, 1);Insert Into Equip_PDD (ID, PID, ObjID) Values (42, 41, 3)",
         "BillCode", "PD1"},
    };
    for (const auto& p : pages)
        for (const QString& sql : QString::fromUtf8(p.rows).split(u';')) Exec(sql);
    Open();
    b->TabPropM->setCurrentIndex(1);
    // Going through asset 3 makes choosing asset 1 a real change of row, whichever row was current
    // after the load.
    SelectAsset(3);
    SelectAsset(1);
    QStringList captions;
    for (const auto& p : pages) captions << QString::fromUtf8(p.caption);
    // Only the start of the strip is compared, in order; further tabs may follow.
    ASSERT_TRUE(Captions(b->TabPropEx).mid(0, captions.size()) == captions) << Captions(b->TabPropEx).join(u',').toStdString();
    for (int i = 0; i < int(std::size(pages)); ++i) {
        b->TabPropEx->setCurrentIndex(i);
        // A single expected cell also rules out the row of asset 3. From 出入库记录 on, both assets
        // have a line on the same document 41, so the page must filter by line.
        EXPECT_EQ(PropCells(pages[i].key), QStringList{QString::fromUtf8(pages[i].text)}) << pages[i].caption;
    }
}

// A plain user holding 浏览 of the booked months' page sees an asset's months in the depreciation list (the
// page had no row, so only administrators did). A page listing other documents' lines says where they are made
// when 增加 or 修改 is asked of it, whatever the user's rights there.
TEST_P(BrowserPropsTest, PagesAnswerAPlainUserByTheirOwnRows) {
    Exec(QStringLiteral("Insert Into Equip_ZJDetail (ID, ObjID, ZJYear, ZJMonth, CurMonthZJVal) Values (51, 1, 2024, 3, 100)"));
    Exec(QStringLiteral("Insert Into Equip_DBM (ID, BillCode) Values (41, 'DB1')"));
    Exec(QStringLiteral("Insert Into Equip_DBD (ID, PID, ObjID) Values (41, 41, 1)"));
    Exec(QStringLiteral("Insert Into Sys_Users (ID, Name, ParentID, PermID, UserAuthID) Values (5, '张三', 100, 0, 0)"));
    // The user gets the first right and no other for each of these codes. The rights are stored
    // before the login below.
    for (const char* code : {"1133", "1230", "15077"})
        Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Select 5, ID, 'AXXXXXXXXXXXXXX' From Sys_Roles "
                            "Where Code='%1'")
                 .arg(QLatin1String(code)));
    LoginAs(QStringLiteral("张三"), 5);
    // An administrator would pass whatever the permission rows say, so the test counts for a plain
    // user only.
    ASSERT_FALSE(IsAdministrator());

    OpenDepreciationList();
    if (HasFatalFailure()) return;
    // Changes the current row twice, so that asset 1 is certainly loaded anew.
    SelectAsset(3);
    SelectAsset(1);
    // The tab is found by its caption, since its position in this strip is not fixed by the test;
    // -1 would mean that it is missing.
    const int page = int(Captions(b->TabPropEx).indexOf(QStringLiteral("折旧明细")));
    ASSERT_GE(page, 0) << Captions(b->TabPropEx).join(u',').toStdString();
    b->TabPropEx->setCurrentIndex(page);
    EXPECT_EQ(PropCells("ZJMonth"), QStringList{QStringLiteral("3")});
    Close();

    Open();
    SelectAsset(1);
    b->TabPropM->setCurrentIndex(1);
    const int moves = int(Captions(b->TabPropEx).indexOf(QStringLiteral("调拨记录")));
    ASSERT_GE(moves, 0);
    b->TabPropEx->setCurrentIndex(moves);
    b->grdProp->grid()->SetRow(b->grdProp->grid()->FixedRows());
    // 2 adds and 3 edits. The user holds neither right on this page, yet the one message must be
    // the explanation and not a refusal of rights.
    for (long oper : {2L, 3L}) {
        MsgBoxSeam::ClearLog();
        b->ProcProp(oper);
        ASSERT_EQ(MsgBoxSeam::Log().size(), 1U) << oper;
        EXPECT_EQ(MsgBoxSeam::Log()[0].text, QStringLiteral("调拨记录只列出其他单据中的明细，不能在此增加、修改或删除。")) << oper;
    }
}

// The pages listing other documents' lines, and the booked months of the depreciation list, change none of
// them: 增加, 修改 and 删除 say where they are made, to an administrator too, and the lines, the months and
// the figures built on them stay as they were.
TEST_P(BrowserPropsTest, ListOnlyPagesChangeNothingTheyList) {
    const struct {
        const char* caption;
        const char* table;
        const char* doc;
    } pages[] = {{"出入库记录", "Equip_IOD", "Equip_IOM"}, {"试验记录", "Equip_SYD", "Equip_SYM"},
                 {"调拨记录", "Equip_DBD", "Equip_DBM"},   {"检验记录", "Equip_JYJLD", "Equip_JYJLM"},
                 {"报废记录", "Equip_BFD", "Equip_BFM"},   {"盘点记录", "Equip_PDD", "Equip_PDM"}};
    for (const auto& p : pages) {
        // Each page has its own pair of tables, so ID 41 can be used in all of them.
        Exec(QStringLiteral("Insert Into %1 (ID, BillCode) Values (41, 'D1')").arg(QLatin1String(p.doc)));
        Exec(QStringLiteral("Insert Into %1 (ID, PID, ObjID) Values (41, 41, 1)").arg(QLatin1String(p.table)));
    }
    // Two booked months of asset 1: its total is what they add up to.
    Exec(QStringLiteral("Insert Into Equip_ZJB (ID, ZJYear, ZJMonth, ZJDate) Values (7, 2024, 3, '2024-03-10')"));
    Exec(QStringLiteral("Insert Into Equip_ZJB (ID, ZJYear, ZJMonth, ZJDate) Values (8, 2024, 4, '2024-04-10')"));
    // LjZjVal is the running total, 100 after March and 200 after April, and it must end at the
    // asset's SumZJVal of 200.
    Exec(QStringLiteral("Insert Into Equip_ZJDetail (ID, ObjID, PID, ZJYear, ZJMonth, CurMonthZJVal, LjZjVal) Values (51, 1, 7, 2024, 3, 100, 100)"));
    Exec(QStringLiteral("Insert Into Equip_ZJDetail (ID, ObjID, PID, ZJYear, ZJMonth, CurMonthZJVal, LjZjVal) Values (52, 1, 8, 2024, 4, 100, 200)"));
    Exec(QStringLiteral("Update EquipMent Set SumZJVal=200, OriginValue=12000 Where ID=1"));
    Exec(QStringLiteral("Update Equip_ZJDetail Set OriginValue=12000 Where ObjID=1"));
    // Returns the differences found as text, so an empty text means that the figures agree; that
    // the check ran at all is expected separately.
    const auto reconciled = [] {
        QStringList lines;
        EXPECT_TRUE(ReconcileAssetFigures(lines));
        return lines.join(u'\n').toStdString();
    };
    // The figures must agree before anything is asked of the pages, or the same check at the end
    // would prove nothing.
    ASSERT_EQ(reconciled(), "");
    // Asks for adding, editing and deleting in turn. A Yes is queued in case the deletion asks,
    // and the single box expected shows that no question came before the explanation.
    const auto askEach = [&](const QString& told) {
        for (long oper : {2L, 3L, 4L}) {
            MsgBoxSeam::ClearLog();
            MsgBoxSeam::Script({QStringLiteral("Yes")});
            b->ProcProp(oper);
            ASSERT_EQ(MsgBoxSeam::Log().size(), 1U) << oper;
            EXPECT_EQ(MsgBoxSeam::Log()[0].text.toStdString(), told.toStdString()) << oper;
        }
    };

    Open();
    SelectAsset(1);
    b->TabPropM->setCurrentIndex(1);
    for (const auto& p : pages) {
        const QString caption = QString::fromUtf8(p.caption);
        const int page = int(Captions(b->TabPropEx).indexOf(caption));
        ASSERT_GE(page, 0) << p.caption;
        b->TabPropEx->setCurrentIndex(page);
        // A line is made current, so editing and deleting have something they could act on.
        b->grdProp->grid()->SetRow(b->grdProp->grid()->FixedRows());
        askEach(caption + QStringLiteral("只列出其他单据中的明细，不能在此增加、修改或删除。"));
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From %1 Where ID=41").arg(QLatin1String(p.table))), 1.0) << p.caption;
    }
    Close();

    OpenDepreciationList();
    // Without the window b is not usable, so the test ends here after a failed opening.
    if (HasFatalFailure()) return;
    SelectAsset(1);
    b->TabPropEx->setCurrentIndex(int(Captions(b->TabPropEx).indexOf(QStringLiteral("折旧明细"))));
    ASSERT_EQ(PropCells("ZJMonth"), (QStringList{QStringLiteral("3"), QStringLiteral("4")}));
    GridModel* pg = b->grdProp->grid();
    // The last row is April, the newest booked month.
    pg->SetRow(pg->Rows() - 1);
    askEach(QStringLiteral("折旧明细列出资产计提已计提的月份，不能在此增加、修改或删除；某月的折旧有误时，请用资产计提重新计提该月。"));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_ZJDetail Where ObjID=1")), 2.0);
    // Neither the months nor the totals built on them have moved.
    EXPECT_EQ(reconciled(), "");
}

TEST_P(BrowserPropsTest, AMasterTabWithoutGroupEmptiesTheStrip) {
    // TabData 0 names no group of tabs.
    gDbSys->ExecSQL(QStringLiteral("Insert Into TabPropM (ID, SoftID, OrderNo, TabData, TabCaption, TabVisible) "
                                   "Values (2, 5, 3, 0, '空', 1)"));
    Open();
    EXPECT_EQ(Captions(b->TabPropM), (QStringList{"资产信息", "业务记录", "空"}));
    b->TabPropM->setCurrentIndex(2);
    EXPECT_EQ(b->TabPropEx->count(), 0);
    ASSERT_TRUE(b->mColProp); // the tabs of the previous group stay
    // Coming back to a master tab with a group fills the strip again with all six tabs, although
    // it was empty in between.
    b->TabPropM->setCurrentIndex(0);
    EXPECT_EQ(b->TabPropEx->count(), 6);
}

TEST_P(BrowserPropsTest, ChildGridListsTheRowsOfTheSelectedTabRow) {
    // Gives the repairs tab, row 4, a child grid with the accessories layout and table.
    gDbSys->ExecSQL(QStringLiteral("Update TabPropInfo Set GridChild=5111, ChildTableName='Equip_FS', GridChildWidth=3000 "
                                   "Where ID=4"));
    // PID 21 is the repair of asset 3, while ObjID 0 belongs to no asset, so the row can be found
    // through the repair alone.
    Exec(QStringLiteral("Insert Into Equip_FS (ID, PID, ObjID, Code, Name) Values (14, 21, 0, 'P1', '配件')"));
    Open();
    SelectAsset(3);
    b->TabPropEx->setCurrentIndex(3);
    GridModel* child = b->grdPropEx->grid();
    const int col = child->ColIndex(QStringLiteral("Code"));
    ASSERT_GE(col, 0);
    // One row: the accessory F3 of asset 3 has no such PID and must not be listed.
    ASSERT_EQ(child->Rows(), child->FixedRows() + 1);
    EXPECT_EQ(child->TextMatrix(child->FixedRows(), col), QStringLiteral("P1"));
}

TEST(BrowserPropsSql, GridStatementsQuoteTheMasterValues) {
    clsProp voucher;
    voucher.TableName = QStringLiteral("JXC_IOCK");
    voucher.GridType = 999999; // a layout without sort columns: by ID
    // The kind decides the party column and the kinds taken in: 3 and 48 match Customer, 31
    // matches Vender, and 48 also lists 41 and 44. 3651 looks for kind 51 by OldCode, and 9 uses
    // the ID alone. Apostrophes are doubled, so A'1 is written 'A''1'.
    struct Case {
        long orderType;
        const char* expected;
    } cases[] = {
        {3, "Select * From JXC_IOCK Where (ObjID=7 Or (CustomerCode='A''1') And Customer='O''Brien') And ( OrderType=3 )  Order By ID"},
        {31, "Select * From JXC_IOCK Where (ObjID=7 Or (CustomerCode='A''1') And Vender='O''Brien') And ( OrderType=31 )  Order By ID"},
        {48, "Select * From JXC_IOCK Where (ObjID=7 Or (CustomerCode='A''1') And Customer='O''Brien') And ( OrderType=48  Or OrderType=41  Or OrderType=44 )  Order By ID"},
        {3651, "Select * From JXC_IOCK Where (ObjID=7 Or  OldCode='A''1') And ( OrderType=51)  Order By ID"},
        {9, "Select * From JXC_IOCK Where ObjID=7 And OrderType=9 Order By ID"},
    };
    for (const Case& c : cases) {
        voucher.OrderType = c.orderType;
        EXPECT_EQ(PropGridSql(voucher, 7, QStringLiteral("A'1"), QStringLiteral("O'Brien"), 5101), QString::fromUtf8(c.expected))
            << c.orderType;
    }
    voucher.TableName = QStringLiteral("Hotel_SFB");
    // For this table the master's code is the only link; neither the ID 7 nor an order kind
    // appears.
    EXPECT_EQ(PropGridSql(voucher, 7, QStringLiteral("A'1"), QString(), 5101),
              QStringLiteral("Select * From Hotel_SFB Where CustomerCode='A''1' Order By ID"));

    clsProp steps;
    steps.TableName = QStringLiteral("oa_AuthStep");
    steps.GridType = 999999;
    // Steps of different layouts can share an ObjID, so the layout number, the last argument, is
    // added as DBID.
    EXPECT_EQ(PropGridSql(steps, 7, QString(), QString(), 5101),
              QStringLiteral("Select * From oa_AuthStep Where ObjID=7  And DBID=5101 Order By ID"));
    // With a view and a field list set, these take the place of the table name and the star.
    steps.ViewName = QStringLiteral("v_Steps");
    steps.SqlFieldList = QStringLiteral("ID,Name");
    EXPECT_TRUE(PropGridSql(steps, 7, QString(), QString(), 5101).startsWith(QStringLiteral("Select ID,Name From v_Steps Where ObjID=7 ")));
}

TEST(BrowserPropsSql, ChildStatementsTakeTheSelectedRow) {
    GridModel g;
    g.SetCols(2);
    g.SetRows(2);
    g.SetFixedRows(1);
    g.SetColKey(0, QStringLiteral("ID"));
    g.SetColKey(1, QStringLiteral("Code"));
    // The ID cell is read as a number, so only 21 reaches the statement and the rest of the text
    // is dropped.
    g.SetTextMatrix(1, 0, QStringLiteral("21 or 1=1"));
    g.SetTextMatrix(1, 1, QStringLiteral("D'01"));
    clsProp voucher;
    voucher.OrderType = 3651;
    voucher.TabData = 7;
    // With TabData 7 the lines are found by the code in the row, quoted as text: D'01 becomes
    // 'D''01'.
    EXPECT_EQ(PropChildSql(voucher, &g, 1), QStringLiteral("Select * From JXC_IOCKCJB Where BillCode='D''01' "));
    voucher.TabData = 2;
    // With TabData 2 the same voucher row has no child lines, and an empty statement tells the
    // caller so.
    EXPECT_TRUE(PropChildSql(voucher, &g, 1).isEmpty());
    clsProp plain;
    plain.GridChild = 5111;
    plain.ChildTableName = QStringLiteral("Equip_FS");
    EXPECT_EQ(PropChildSql(plain, &g, 1), QStringLiteral("Select * From Equip_FS Where PID=21 "));
    plain.GridChild = 0;
    // No child layout, no statement, even though a child table is still named.
    EXPECT_TRUE(PropChildSql(plain, &g, 1).isEmpty());
}

} // namespace

// The tab's 导入 opens the import window for the selected record's child rows, after the tab's add
// right (refused: nothing opens).
// The asset tabs whose layouts carry the asset code show 导入 on their toolbar, as the goods lines do.
TEST_P(BrowserPropsTest, TabsWithTheParentsCodeShowImport) {
    Open();
    SelectAsset(1);
    // One action serves all tabs, and each change of tab shows or hides it.
    QAction* import = Browser::Button(b->tbrPropEx, QStringLiteral("Import"));
    ASSERT_NE(import, nullptr);
    b->TabPropEx->setCurrentIndex(2);
    EXPECT_TRUE(import->isVisible());
    b->TabPropEx->setCurrentIndex(3);
    EXPECT_TRUE(import->isVisible());
    b->TabPropEx->setCurrentIndex(4);
    // The remark tab holds a text and no rows that could be imported.
    EXPECT_FALSE(import->isVisible());
}

TEST_P(BrowserPropsTest, TabImportOpensTheWindowAfterTheTabsAddRight) {
    Open();
    SelectAsset(3);
    b->TabPropEx->setCurrentIndex(2);
    // Kept to compare the window's layout, table and title with the tab it was opened from.
    const clsProp* tab = b->CurrentPropTab();
    ASSERT_NE(tab, nullptr);
    b->tbrPropEx_ButtonClick(Browser::Button(b->tbrPropEx, QStringLiteral("Import")));
    dlgImpData* d = OpenImpDataWindow();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->ImpType(), 2);
    // The parent is the chosen asset 3, under which the imported rows are to be stored.
    EXPECT_EQ(d->ParentID(), 3);
    EXPECT_EQ(d->GridType(), tab->GridType);
    EXPECT_EQ(d->TableGroup(), QStringLiteral("EquipMent"));
    EXPECT_EQ(d->Table(), tab->TableName);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("导入记录[") + tab->TabCaption + QStringLiteral("]"));
    d->close();
    // The closed window is deleted now, so that the null expected below can only mean that nothing
    // was opened.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Opening is granted and adding is not, so the first of the two tests for an import already
    // refuses.
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (5, 5201, 'AXXXXXXXXXXXXXX')"));
    RestrictToGroup4();
    MsgBoxSeam::ClearLog();
    b->tbrPropEx_ButtonClick(Browser::Button(b->tbrPropEx, QStringLiteral("Import")));
    EXPECT_EQ(OpenImpDataWindow(), nullptr);
    EXPECT_EQ(MsgBoxSeam::Log().size(), 1);

    // The tab's add right is not enough: an import is a batch of the list's, asking its 执行 as the list's
    // own 导入 does.
    Exec(QStringLiteral("Update Sys_Permission Set PermString='AAXXXXXXXXXXXXX' Where UserID=5 And RoleID=5201"));
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (5, 1081, 'AAAAXXXXXXXXXXX')"));
    // Logs in again so that the changed permission rows take effect.
    LoginAs(QStringLiteral("张三"), 5);
    MsgBoxSeam::ClearLog();
    Browser::Button(b->tbrPropEx, QStringLiteral("Import"))->trigger();
    EXPECT_EQ(OpenImpDataWindow(), nullptr);
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_TRUE(MsgBoxSeam::Log().first().text.contains(QStringLiteral("操作【执行】权限,才能批量导入数据！")));
    // Compared with the row stored before, the sixth letter alone turns from X to A, so that is
    // the right which opens the window.
    Exec(QStringLiteral("Update Sys_Permission Set PermString='AAAAXAXXXXXXXXX' Where UserID=5 And RoleID=1081"));
    LoginAs(QStringLiteral("张三"), 5);
    Browser::Button(b->tbrPropEx, QStringLiteral("Import"))->trigger();
    dlgImpData* opened = OpenImpDataWindow();
    ASSERT_NE(opened, nullptr);
    opened->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A tab's 导入 stores the rows as children of the chosen record: the tab shows them at once, the list keeps
// its own rows and count.
TEST_P(BrowserPropsTest, ATabsImportShowsItsRowsInTheTabNotInTheList) {
    Open();
    SelectAsset(1);
    b->TabPropEx->setCurrentIndex(2);
    ASSERT_TRUE(b->CurrentPropTab());
    ASSERT_EQ(b->CurrentPropTab()->TabCaption, QStringLiteral("附属设备"));
    GridModel* list = b->PageGrid();
    GridModel* tab = b->grdProp->grid();
    // Both counts are taken before the import: the tab is to grow by three rows and the list by
    // none.
    const int listRows = list->Rows(), tabRows = tab->Rows();
    const QString count = b->lblPageInfo->text();
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("parts.csv"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first line carries the column captions and the next three one accessory each.
    f.write("编号,名称,数量\nF7,电机,1\nF8,刀具,2\nF9,夹具,3\n");
    f.close();
    road::Click(road::ToolButton(b->tbrPropEx, QStringLiteral("Import")));
    dlgImpData* d = OpenImpDataWindow();
    ASSERT_TRUE(d);
    OpenCsvInImpWindow(d, csv);
    MsgBoxSeam::ClearLog();
    road::Click(road::ToolButton(d->tbrTop, QStringLiteral("Import")));
    // The two accessories from SetUp and the three from the file.
    EXPECT_EQ(Val(Scalar(QStringLiteral("Select Count(*) From Equip_FS Where ObjID=1"))), 5)
        << (MsgBoxSeam::Log().isEmpty() ? std::string() : MsgBoxSeam::Log().last().text.toStdString());
    EXPECT_EQ(list->Rows(), listRows);
    EXPECT_EQ(b->lblPageInfo->text(), count);
    // The tab is not reloaded by the test, so the new rows must have been shown by the import
    // itself.
    EXPECT_EQ(tab->Rows(), tabRows + 3);
    QStringList names;
    for (int r = tab->FixedRows(); r < tab->Rows(); ++r) names << tab->TextMatrix(r, tab->ColIndex(QStringLiteral("Name")));
    EXPECT_TRUE(names.contains(QStringLiteral("夹具"))) << names.join(u' ').toStdString();
    d->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Goods picked in the catalogue for the current tab become its lines: once per code, and only for a
// record with a tab that stores lines.
TEST_P(BrowserPropsTest, PickedGoodsBecomeLinesOfTheCurrentTab) {
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, SalePrice) Values (1, 'G1', '轴承', '个', 10)"));
    Open();
    SelectAsset(1);
    b->TabPropEx->setCurrentIndex(2);
    GridModel* g = b->grdProp->grid();
    const int before = g->Rows();
    // The catalogue opens in pick mode, modeless, with the browser as the owner its picks go back to.
    std::optional<GoodsWindowCall> opened;
    // Catches the call instead of opening a window, so what the browser asks for can be examined.
    SetGoodsWindowOpener([&](const GoodsWindowCall& call) { opened = call; });
    b->ShowMtlPicker();
    // Taken out again at once, because the lambda refers to the local variable opened.
    SetGoodsWindowOpener({});
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->Type, 1);
    EXPECT_FALSE(opened->HeaderGoods);
    EXPECT_FALSE(opened->Modal);
    ASSERT_EQ(opened->Owner, static_cast<EntryPickOwner*>(b));
    clsMtl m;
    m.Code = QStringLiteral("G1");
    m.Name = QStringLiteral("轴承");
    m.SalePrice = 10;
    // The pick goes in through the owner named in the call, the way the catalogue would hand it
    // over.
    opened->Owner->InsertMtl(&m, false);
    ASSERT_EQ(g->Rows(), before + 1);
    // The new line must be in the database already, without a separate save.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_FS Where Code='G1'")), 1) << "stored in the tab's table";
    // The page keys its goods column CLCode where it has one: a code already listed is not added twice.
    g->SetColKey(g->ColIndex(QStringLiteral("Code")), QStringLiteral("CLCode"));
    b->InsertMtl(&m, false);
    EXPECT_EQ(g->Rows(), before + 1);
    // A null pick is ignored and adds no empty line.
    b->InsertMtl(nullptr, false);
    EXPECT_EQ(g->Rows(), before + 1);
}
