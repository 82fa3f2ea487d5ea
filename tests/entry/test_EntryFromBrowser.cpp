// The asset register's add, copy and edit commands reach the entry window through the record operations;
// the window shown modally is filled and confirmed from inside its own event loop.
#include "entry/EntryFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>

#include "browser/Browser.h"
#include "browser/frmDocument.h"
#include "hotel/HotelReconcile.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "platform/ui/grid/GridModel.h"
#include "records/mdlDoc.h"

namespace {

// Each test here drives a visible register window by command number through WinCmdMsg, fills the
// entry window from WhileOpen, then compares three views of the result: the database row, the grid
// and, in the first test, the property card. The fixture owns the register window; the tests
// borrow its browser and grid, so those pointers end with the window.
class EntryFromBrowserTest : public EntryTest {
protected:
    // Owned here and replaced by tests that need another module's window. After a reset, a Browser
    // or GridModel pointer taken from the old window must not be used.
    std::unique_ptr<frmDocument> doc;

    void SetUp() override {
        EntryTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before a window is built on a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure()) return;
        RegisterEntryWindow();
        doc.reset(MakeDocument(5));
        ASSERT_TRUE(doc);
        // With this attribute on, Qt would delete the window when it closes while doc still holds
        // it, and the later reset would delete it a second time. A test that replaces doc has to
        // repeat this, since the attribute belongs to the single window.
        doc->setAttribute(Qt::WA_DeleteOnClose, false);
        doc->show();
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the window goes first, while the factory and the
        // base fixture are still in place. After a skipped SetUp doc is null and the reset does
        // nothing.
        doc.reset();
        SetEntryWindowFactory({});
        EntryTest::TearDown();
    }
    // Returns the first visible entry window, or null when none is up. Hidden ones are passed over
    // because a dialog that has closed can still exist as a widget. The caller does not own the
    // result.
    static dlgInputEx* OpenWindow() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = dynamic_cast<dlgInputEx*>(top); w && w->isVisible()) return w;
        return nullptr;
    }
    // Runs the command; while the window waits, act on it, then press the key given.
    void WhileOpen(const std::function<void()>& command, const std::function<void(dlgInputEx&)>& act, const QString& key) {
        // Serves twice: it keeps act from running a second time, and at the end it fails the test
        // if the command never showed a window.
        bool seen = false;
        // Looked for until it shows: a command may run the event loop (a progress bar) before its window.
        QTimer poll;
        poll.setInterval(20);
        // The lambda holds references to this function's locals. That works because poll is itself
        // a local declared after seen, so the timer is gone before what it refers to.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            dlgInputEx* w = OpenWindow();
            if (!w || seen) return;
            // Set, and the timer stopped, before act runs: filling a field or pressing a key may
            // run the event loop again, and a further tick would then fill the same window twice.
            seen = true;
            poll.stop();
            act(*w);
            w->tbrTop_ButtonClick(key);
            // A window still visible has refused the key, as when a save is turned down. Cancel
            // closes it so that command() can return and the test can look at what was, or was
            // not, written.
            if (w->isVisible()) w->tbrTop_ButtonClick(QStringLiteral("Cancel"));
            if (w->isVisible()) w->QDialog::hide(); // a window that refuses both keys must not hold the test
        });
        poll.start();
        // Blocks here while the window is modal; the timer fires from inside that nested event
        // loop. The timer must therefore be started first. If no window opens, the command simply
        // returns and seen stays false.
        command();
        poll.stop();
        EXPECT_TRUE(seen);
    }
    // Sets one field as a user would. A failed ASSERT leaves only this function, so the caller's
    // remaining fields and the closing key still follow.
    static void Type(dlgInputEx& w, const char* key, const QString& value) {
        ControlItem* f = w.mCtrlItems->GetItem(QString::fromLatin1(key));
        ASSERT_TRUE(f) << key;
        // A combo box that lists the exact text is set by index, so that its selection changes
        // along with the text. Text not in the list, and fields without a combo box, go through
        // SetText.
        if (f->cmbBox && f->cmbBox->findText(value) >= 0) f->cmbBox->setCurrentIndex(f->cmbBox->findText(value));
        else f->SetText(value);
    }
};
DB_ENGINES(EntryFromBrowserTest);

TEST_P(EntryFromBrowserTest, AddCopyAndEditFromTheRegister) {
    Browser* b = doc->browser;
    GridModel* g = b->PageGrid();
    // Counts are taken relative to this start. The expected course is +1 after the add, +2 after
    // the copy, still +2 after the edit and still +2 after the cancelled add.
    const long before = Assets();
    const int rowsBefore = g->Rows();
    // The property area on its first tab shows the card of the row the commands leave current.
    b->TabPropM->setCurrentIndex(0);
    b->TabPropEx->setCurrentIndex(0);
    // Reads a field of the property card, looking the card up afresh at each call so that no
    // pointer is kept across a command. A missing card or field yields "(none)", which shows up as
    // a plain mismatch instead of a crash.
    const auto shown = [&](const char* key) {
        ControlItem* f = b->mCtrlItems ? b->mCtrlItems->GetItem(QString::fromLatin1(key)) : nullptr;
        return !f ? QStringLiteral("(none)") : f->cmbBox ? f->cmbBox->currentText() : f->Text();
    };
    WhileOpen([&] { b->WinCmdMsg(1134); },
              [&](dlgInputEx& w) {
                  EXPECT_EQ(w.windowTitle(), QStringLiteral("资产卡片_增加"));
                  Type(w, "Name", QStringLiteral("新增的车床"));
                  Type(w, "EquipType", QStringLiteral("固定资产"));
                  Type(w, "Amount", QStringLiteral("2"));
                  Type(w, "OriginValue", QStringLiteral("2000"));
              },
              QStringLiteral("OK"));
    EXPECT_EQ(Assets(), before + 1);
    EXPECT_EQ(g->Rows(), rowsBefore + 1);
    // The row just added is found as the one with the highest ID, so nothing else may insert into
    // EquipMent between the save and this query.
    const long id = CLng(Scalar(QStringLiteral("Select Max(ID) From EquipMent")));
    EXPECT_EQ(CStr(Col(id, "Name")), QStringLiteral("新增的车床"));
    // GroupID is not among the fields typed above, so the 2 has to come from the form itself.
    EXPECT_EQ(Val(Col(id, "GroupID")), 2);
    EXPECT_EQ(g->TextMatrix(g->Row(), g->ColIndex(QStringLiteral("Name"))), QStringLiteral("新增的车床"));
    EXPECT_EQ(shown("Name"), QStringLiteral("新增的车床"));
    // The card's combo box shows the category's name while the table holds its number: GroupID 2
    // is compared with the Name of equip_group row 2.
    EXPECT_EQ(shown("GroupID"), CStr(Scalar(QStringLiteral("Select Name From equip_group Where ID=2"))));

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
    // An edit that inserted instead of updating would give before + 3 here. The count also makes
    // the highest ID below still that of the copy.
    EXPECT_EQ(Assets(), before + 2);
    const long copy = CLng(Scalar(QStringLiteral("Select Max(ID) From EquipMent")));
    EXPECT_EQ(CStr(Col(copy, "Name")), QStringLiteral("改过的车床"));
    EXPECT_EQ(g->TextMatrix(g->Row(), g->ColIndex(QStringLiteral("Name"))), QStringLiteral("改过的车床"));
    EXPECT_EQ(shown("Name"), QStringLiteral("改过的车床"));

    // Cancel writes nothing.
    WhileOpen([&] { b->WinCmdMsg(1134); }, [&](dlgInputEx& w) { Type(w, "Name", QStringLiteral("不要")); },
              QStringLiteral("Cancel"));
    EXPECT_EQ(Assets(), before + 2);
}

// Every add command of the asset module opens a filled form and saves: each property tab's 增加 (a record
// of the current asset) and 资产清理 (the asset in the scrap layout, its snapshot kept).
TEST_P(EntryFromBrowserTest, EveryAddCommandOfTheAssetModuleOpensAFilledFormAndSaves) {
    Browser* b = doc->browser;
    GridModel* g = b->PageGrid();
    // Makes the asset's row current by comparing the ID column as text, starting below the header
    // rows. If no row matches, the current row stays as it was.
    const auto selectAsset = [&](long id) {
        const int col = g->ColIndex(QStringLiteral("ID"));
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, col) == QString::number(id)) g->SetRow(r);
    };
    const auto selectTab = [&](int strip, const char* caption) {
        // The strip is switched before the captions are searched, because the tabs of TabPropEx
        // are looked for within the chosen strip. A caption that is not found returns false, and
        // the caller stops on it.
        b->TabPropM->setCurrentIndex(strip);
        for (int i = 0; i < b->TabPropEx->count(); ++i)
            if (b->TabPropEx->tabText(i) == QString::fromUtf8(caption)) {
                b->TabPropEx->setCurrentIndex(i);
                return true;
            }
        return false;
    };
    // One add command to try: where its tab is, which table must gain a row for asset 1, and the
    // field keys with their texts, typed in the order listed.
    struct Step {
        int strip;
        const char* tab;
        const char* table;
        QList<QPair<const char*, QString>> typed;
    };
    // The MXList value 1 in the last two steps equals the ID of the Equip_MX row inserted before
    // the loop, so that insert has to come before these steps run.
    const Step steps[] = {
        {0, "附属设备", "Equip_FS", {{"Name", QStringLiteral("配件")}, {"Amount", QStringLiteral("2")}}},
        {0, "维修记录", "Equip_WX", {{"WXDate", QStringLiteral("2026-05-01")}, {"WXState", QStringLiteral("维修中")}}},
        {1, "维修计划", "Equip_WXJH", {{"JHType", QStringLiteral("0")}}},
        {1, "检验计划", "Equip_JYJH", {{"JHType", QStringLiteral("0")}}},
        {1, "运行记录", "Equip_YX", {{"DateL", QStringLiteral("2026-05-02")}}},
        {1, "运行天数", "Equip_Days", {{"MonthN", QStringLiteral("2026-05-01")}}},
        {1, "费用单据", "Equip_FY", {{"TJDate", QStringLiteral("2026-05-03")}}}, // its line names the asset
        {1, "资产移库", "Equip_MXYK", {{"BillCode", QStringLiteral("YK1")}, {"AmountEx", QStringLiteral("1")}, {"MXList", QStringLiteral("1")}, {"InCK", QStringLiteral("二库")}}},
        {1, "资产出库", "Equip_MXCK", {{"BillCode", QStringLiteral("CK1")}, {"AmountEx", QStringLiteral("1")}, {"MXList", QStringLiteral("1")}, {"InCK", QStringLiteral("二库")},
                                      {"LYType", QStringLiteral("领用出库")}}},
    };
    // The unit the documents name: the asset's own, as its registration makes it.
    Exec(QStringLiteral("Insert Into Equip_MX (ID, ObjID, Code, CKName) Values (1, 1, 'U1', '一库')"));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.tab);
        // Asset 1 is chosen again in each round, since the row count below covers only records
        // whose ObjID is 1. A record saved under another asset would leave that count unchanged
        // and fail the step.
        selectAsset(1);
        ASSERT_TRUE(selectTab(step.strip, step.tab));
        const QString table = QString::fromLatin1(step.table);
        const auto rows = [&] {
            return Scalar(QStringLiteral("Select Count(*) From %1 Where ObjID=1").arg(table)).toLongLong();
        };
        const long before = rows();
        // Cleared for each step, so that the text printed on a failed count holds only the
        // messages of that step.
        MsgBoxSeam::ClearLog();
        int fields = 0;
        WhileOpen([&] { b->WinCmdMsg(1124); },
                  [&](dlgInputEx& w) {
                      fields = w.mCtrlItems ? int(w.mCtrlItems->Count()) : 0;
                      for (const auto& [key, value] : step.typed) Type(w, key, value);
                      // Only windows with mlngGridTypeC above zero take this value for A01; the
                      // other steps have just their typed fields.
                      if (w.mlngGridTypeC > 0) w.SetControlText(QStringLiteral("A01"), QStringLiteral("车床"), 1);
                  },
                  QStringLiteral("OK"));
        EXPECT_GT(fields, 2);
        EXPECT_EQ(rows(), before + 1) << Texts().join(u'|').toStdString();
    }

    // 资产清理: the card in the scrap layout, its category kept, the snapshot taken.
    selectAsset(1);
    // Read before the command runs, to show afterwards that the scrap form left the category
    // alone.
    const QVariant group = Col(1, "GroupID");
    WhileOpen([&] { b->WinCmdMsg(1151); },
              [&](dlgInputEx& w) {
                  EXPECT_EQ(w.windowTitle(), QStringLiteral("资产清理_修改"));
                  EXPECT_EQ(w.mCtrlItems->GetItem(QStringLiteral("Name"))->Text(), QStringLiteral("车床"));
                  Type(w, "DelDate", QStringLiteral("2026-06-30"));
                  Type(w, "DelReason", QStringLiteral("无法修复"));
                  // Given straight to SetText, without the combo list search that Type does. The
                  // check below accepts any stored value other than zero.
                  w.mCtrlItems->GetItem(QStringLiteral("DelFlag"))->SetText(QStringLiteral("1"));
              },
              QStringLiteral("OK"));
    EXPECT_EQ(CStr(Col(1, "DelReason")), QStringLiteral("无法修复"));
    EXPECT_NE(Val(Col(1, "DelFlag")), 0);
    EXPECT_EQ(Val(Col(1, "GroupID")), Val(group));
    // The Equip_BF row carries the reason typed in this very window, so the snapshot must include
    // the new values and not just the asset as it stood before.
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select DelReason From Equip_BF Where ID=1"))), QStringLiteral("无法修复"));
}

// The pager and the row numbers follow what the register's commands add and delete.
TEST_P(EntryFromBrowserTest, ThePagerAndRowNumbersFollowAddsAndDeletes) {
    Browser* b = doc->browser;
    GridModel* g = b->PageGrid();
    // Column 0 must show the grid's own row index, not a count that starts at the first record.
    // With a single header row the first record shows 1. An empty list passes.
    auto numbered = [&] {
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, 0) != QString::number(r)) return false;
        return true;
    };
    EXPECT_EQ(b->lblPageInfo->text(), QStringLiteral("当前页[1]共[1]页：共[4]条记录"));
    // The position matters later: the new row lands after the current one, so with the first
    // record current it becomes the second, which the delete below picks by FixedRows() + 1.
    g->SetRow(g->FixedRows());
    WhileOpen([&] { b->WinCmdMsg(1134); },
              [&](dlgInputEx& w) {
                  Type(w, "Name", QStringLiteral("新增的车床"));
                  Type(w, "EquipType", QStringLiteral("固定资产"));
                  Type(w, "Amount", QStringLiteral("1"));
                  Type(w, "OriginValue", QStringLiteral("2000"));
              },
              QStringLiteral("OK"));
    EXPECT_EQ(b->lblPageInfo->text(), QStringLiteral("当前页[1]共[1]页：共[5]条记录"));
    EXPECT_EQ(g->Rows() - g->FixedRows(), 5);
    EXPECT_TRUE(numbered());

    // The new row deleted again (it sits after the first row).
    g->SetRow(g->FixedRows() + 1);
    // The answer is queued before the command, because the delete asks its question while
    // WinCmdMsg is still running.
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    b->WinCmdMsg(1137);
    EXPECT_EQ(b->lblPageInfo->text(), QStringLiteral("当前页[1]共[1]页：共[4]条记录"));
    EXPECT_EQ(g->Rows() - g->FixedRows(), 4);
    EXPECT_TRUE(numbered());

    // Narrowed in the navigation to 使用状态 › 完好, which no card has: a card added there (its state left
    // empty, as the form leaves it) is the list's one row, and the pager counts it.
    const auto node = [&](const QString& text) -> QTreeWidgetItem* {
        for (QTreeWidgetItem* n : b->treeNavigate->Nodes())
            if (n->text(0) == text) return n;
        return nullptr;
    };
    // The child node may be absent until its parent is expanded, so the parent is expanded only
    // when the child is not found yet. The search is then repeated, and the test stops if the node
    // is still missing.
    if (!node(QStringLiteral("完好")) && node(QStringLiteral("使用状态"))) b->treeNavigate_Expand(node(QStringLiteral("使用状态")));
    QTreeWidgetItem* intact = node(QStringLiteral("完好"));
    ASSERT_TRUE(intact);
    b->treeNavigate_NodeClick(intact);
    // An empty list keeps the current page at 1 while the page total falls to 0. The add that
    // follows must bring both the total and the record count to 1.
    EXPECT_EQ(b->lblPageInfo->text(), QStringLiteral("当前页[1]共[0]页：共[0]条记录"));
    WhileOpen([&] { b->WinCmdMsg(1134); },
              [&](dlgInputEx& w) {
                  Type(w, "Name", QStringLiteral("状态未填的车床"));
                  Type(w, "EquipType", QStringLiteral("固定资产"));
                  Type(w, "Amount", QStringLiteral("1"));
                  Type(w, "OriginValue", QStringLiteral("2000"));
              },
              QStringLiteral("OK"));
    EXPECT_EQ(g->Rows() - g->FixedRows(), 1);
    EXPECT_EQ(b->lblPageInfo->text(), QStringLiteral("当前页[1]共[1]页：共[1]条记录"));
    EXPECT_TRUE(numbered());
}

// The module windows of employees, members and contracts: 增加 opens the shipped form, filled as a user
// fills it, and the saved row stands in the table and the list; 修改 of it saves.
TEST_P(EntryFromBrowserTest, EmployeesMembersAndContractsAreAddedAndEditedFromTheirModules) {
    // The account set's version, as the program reads it at opening: the departments are the user groups.
    const long oldVer = DBVer;
    DBVer = CLng(Scalar(QStringLiteral("Select Max(DBVer) From Sys_DBInfo")));
    // The soft number goes both to SoftID and to MakeDocument. The first entry of typed must be
    // Name, because its value is later used to find, check and rename the record.
    struct Module {
        long soft;
        const char* table;
        const char* caption;
        QList<QPair<const char*, QString>> typed;
        QList<QPair<const char*, QString>> stored; // columns read back as text
        const char* dateColumn;
        QDate date;
    };
    // What is typed and what is stored can differ: in the contract, HTSFType is typed as 付款 and
    // read back as -1. Dates are left out of stored and compared as QDate, so the engine's text
    // form of a date does not matter.
    const Module modules[] = {
        {7, "RS_Employee", "员工资料",
         {{"Name", QStringLiteral("王小明")}, {"Sex", QStringLiteral("女")}, {"NewDepartMent", QStringLiteral("财务部")},
          {"ZZState", QStringLiteral("在职")}, {"RZDate", QStringLiteral("2024-03-01")}, {"Mobile", QStringLiteral("13800000001")}},
         {{"Sex", QStringLiteral("女")}, {"NewDepartMent", QStringLiteral("财务部")}, {"ZZState", QStringLiteral("在职")},
          {"Mobile", QStringLiteral("13800000001")}},
         "RZDate", QDate(2024, 3, 1)},
        {3, "Member", "会员资料",
         {{"Name", QStringLiteral("李会员")}, {"CardNo", QStringLiteral("8001")}, {"MemGrade", QStringLiteral("银卡会员")},
          {"UseFlag", QStringLiteral("可用")}, {"BirthDate", QStringLiteral("1990-05-06")}},
         {{"CardNo", QStringLiteral("8001")}, {"MemGrade", QStringLiteral("银卡会员")}, {"UseFlag", QStringLiteral("可用")}},
         "BirthDate", QDate(1990, 5, 6)},
        {4, "HTB", "合同资料",
         {{"Name", QStringLiteral("厂房租赁合同")}, {"CorpName", QStringLiteral("东方公司")}, {"HTSFType", QStringLiteral("付款")},
          {"SignDate", QStringLiteral("2024-01-10")}, {"TotalPrice", QStringLiteral("12000")}},
         {{"CorpName", QStringLiteral("东方公司")}, {"HTSFType", QStringLiteral("-1")}, {"TotalPrice", QStringLiteral("12000")}},
         "SignDate", QDate(2024, 1, 10)},
    };
    const long oldSoft = SoftID;
    for (const Module& m : modules) {
        SCOPED_TRACE(m.table);
        // Set before MakeDocument, so that the window is built with its own module already
        // current.
        SoftID = m.soft;
        doc.reset(MakeDocument(m.soft));
        doc->setAttribute(Qt::WA_DeleteOnClose, false);
        doc->show();
        Browser* b = doc->browser;
        GridModel* g = b->PageGrid();
        const QString table = QString::fromLatin1(m.table);
        const auto rows = [&] { return Scalar(QStringLiteral("Select Count(*) From ") + table).toLongLong(); };
        const auto listed = [&](const QString& name) {
            const int col = g->ColIndex(QStringLiteral("Name"));
            for (int r = g->FixedRows(); r < g->Rows(); ++r)
                if (g->TextMatrix(r, col) == name) return true;
            return false;
        };
        const long before = rows();
        MsgBoxSeam::ClearLog();
        int fields = 0;
        WhileOpen([&] { b->WinCmdMsg(1134); },
                  [&](dlgInputEx& win) {
                      EXPECT_EQ(win.windowTitle(), QString::fromUtf8(m.caption) + QStringLiteral("_增加"));
                      fields = int(win.mCtrlItems->Count());
                      for (const auto& [key, value] : m.typed) SetIn(win, QString::fromLatin1(key), value);
                  },
                  QStringLiteral("OK"));
        EXPECT_GT(fields, 10);
        EXPECT_TRUE(Texts().isEmpty()) << Texts().join(u'|').toStdString();
        // An ASSERT, because without a new row the highest ID below would belong to some older
        // record and all later checks would read that one.
        ASSERT_EQ(rows(), before + 1);
        const long id = CLng(Scalar(QStringLiteral("Select Max(ID) From ") + table));
        const auto col = [&](const char* c) {
            // Queries the row again at each call, so the same helper shows the state after the add
            // and, further down, after the edit.
            return Scalar(QStringLiteral("Select %1 From %2 Where ID=%3").arg(QString::fromLatin1(c), table).arg(id));
        };
        // Numbers as a user reads them, whatever width the engine stores them in.
        const auto text = [&](const char* c) {
            const QVariant v = col(c);
            const int t = v.typeId();
            // A 12000 held as a double or an integer becomes "12000" either way. QString::number
            // keeps six significant digits by default, so a numeric column with a longer value
            // would come out rounded, for example 1234567 as 1.23457e+06.
            return t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong ? QString::number(v.toDouble())
                                                                                          : CStr(v);
        };
        // Code is not in the typed list, so a value here can only have been supplied by the
        // program.
        EXPECT_FALSE(CStr(col("Code")).isEmpty()); // numbered by the form
        EXPECT_EQ(CStr(col("Name")), m.typed.first().second);
        for (const auto& [c, value] : m.stored) EXPECT_EQ(text(c), value) << c;
        EXPECT_EQ(CDate(col(m.dateColumn)).date(), m.date);
        EXPECT_TRUE(listed(m.typed.first().second));

        // 修改 of the new row, current in the list.
        const QString renamed = m.typed.first().second + QStringLiteral("二");
        // No row is selected first: the edit depends on the add having left its row current. The
        // name check inside the window catches it if another record opens.
        WhileOpen([&] { b->WinCmdMsg(1136); },
                  [&](dlgInputEx& win) {
                      EXPECT_EQ(win.windowTitle(), QString::fromUtf8(m.caption) + QStringLiteral("_修改"));
                      EXPECT_EQ(win.mCtrlItems->GetItem(QStringLiteral("Name"))->Text(), m.typed.first().second);
                      Type(win, "Name", renamed);
                  },
                  QStringLiteral("OK"));
        EXPECT_EQ(rows(), before + 1);
        EXPECT_EQ(CStr(col("Name")), renamed);
        // Only the name was changed, so the other stored columns must survive the edit with the
        // same values.
        for (const auto& [c, value] : m.stored) EXPECT_EQ(text(c), value) << c;
        EXPECT_TRUE(listed(renamed));
        EXPECT_TRUE(Texts().isEmpty()) << Texts().join(u'|').toStdString();
    }
    SoftID = oldSoft;
    DBVer = oldVer;
}

// A member card number belongs to one member whether it is typed at 增加 or at 会员卡换卡: the save is refused
// naming the holder. Reconcile names a number more than one member holds.
TEST_P(EntryFromBrowserTest, AMemberCardNumberBelongsToOneMember) {
    const long oldSoft = SoftID;
    SoftID = 3;
    // The holder's name contains both a single and a double quote. It is passed as a parameter,
    // since the single quote would end a text literal in the statement, and the refusal message
    // must later repeat the name unaltered.
    ASSERT_TRUE(db.ExecSQLParams(QStringLiteral("Insert Into Member (ID, GroupID, Code, Name, CardNo, UseFlag) Values (5, 0, 'M5', ?, '8001', '可用')"),
                                 {QStringLiteral("王'小\"明")}));
    doc.reset(MakeDocument(3));
    doc->setAttribute(Qt::WA_DeleteOnClose, false);
    doc->show();
    Browser* b = doc->browser;
    const auto card = [&](const QString& name) {
        // The name is placed directly inside the quotes of the statement, so this helper suits
        // only names without a single quote, such as 赵六, and not the holder inserted above.
        return CStr(Scalar(QStringLiteral("Select CardNo From Member Where Name='") + name + u'\''));
    };
    const QString taken = QStringLiteral("会员卡号[8001]已属于会员[王'小\"明]，不能重复使用！");
    // Tries one add and leaves the messages in the log for the caller. When the save is refused,
    // WhileOpen cancels the window, so the helper returns in both cases.
    const auto add = [&](const QString& name, const QString& number) {
        MsgBoxSeam::ClearLog();
        WhileOpen([&] { b->WinCmdMsg(1134); },
                  [&](dlgInputEx& win) {
                      Type(win, "Name", name);
                      Type(win, "CardNo", number);
                  },
                  QStringLiteral("OK"));
    };
    add(QStringLiteral("赵六"), QStringLiteral("8002"));
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join(u'|').toStdString();
    EXPECT_EQ(card(QStringLiteral("赵六")), QStringLiteral("8002"));

    // The leading space is deliberate input: " 8001" must count as the same number as 8001 and be
    // refused.
    add(QStringLiteral("孙七"), QStringLiteral(" 8001"));
    // Checked first because first() may not be called on an empty list.
    ASSERT_FALSE(Texts().isEmpty());
    EXPECT_TRUE(Texts().first().endsWith(taken)) << Texts().join(u'|').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Member Where Name='孙七'")).toLongLong(), 0);

    // 会员卡换卡 of 赵六, the row the add left current.
    MsgBoxSeam::ClearLog();
    // Unlike an add, this changes an existing member, so a refusal has to leave the old number
    // 8002 in place, which is checked after the window closes.
    WhileOpen([&] { b->WinCmdMsg(20033); },
              [&](dlgInputEx& win) {
                  EXPECT_EQ(win.mCtrlItems->GetItem(QStringLiteral("Name"))->Text(), QStringLiteral("赵六"));
                  Type(win, "CardNo", QStringLiteral("8001"));
              },
              QStringLiteral("OK"));
    ASSERT_FALSE(Texts().isEmpty());
    EXPECT_TRUE(Texts().first().endsWith(taken)) << Texts().join(u'|').toStdString();
    EXPECT_EQ(card(QStringLiteral("赵六")), QStringLiteral("8002"));

    QStringList figures;
    // With 8001 and 8002 each held by one member, the reconcile succeeds and reports no line,
    // which also shows that the two refused saves left no duplicate behind.
    EXPECT_TRUE(ReconcileHotelFigures(figures));
    EXPECT_EQ(figures, QStringList());
    // Written straight to the table, past the check in the entry window, since the forms refuse to
    // create this state.
    Exec(QStringLiteral("Update Member Set CardNo='8001' Where Name='赵六'"));
    figures.clear();
    EXPECT_TRUE(ReconcileHotelFigures(figures));
    // One line for the shared number, not one for each member: the label, the number 8001 and then
    // both holders, separated by tabs.
    EXPECT_EQ(figures, QStringList{QStringLiteral("member card twice\t8001\t王'小\"明\t赵六")});
    SoftID = oldSoft;
}

} // namespace
