// Movement documents in the entry window on both engines: assets picked, scanned and counted into the line
// page, the quantity limits, totals, and the lines stored with the document in its transaction.
#include "entry/EntryFixture.h"

#include <QLineEdit>

#include <functional>

#include <QFile>
#include <QTemporaryDir>

#include "app/AppGlobals.h"
#include "entry/SubRecordPage.h"
#include "io/mdlIO.h"
#include "io/dlgExport.h"
#include "platform/db/SchemaDdl.h"
#include "settings/FormPos.h"
#include "support/LanguageFile.h"
#include "platform/ui/grid/GridModel.h"
#include "road/RoadDriver.h"

namespace {

// Drives asset documents through the entry window and checks the line grid, the message boxes and
// the stored rows against each other. The fixture gives all assets the same quantities and price,
// so expected figures can be worked out by hand. A test opens a document kind, puts lines on its
// page through SetControlText, a scan or a command, and reads them back with Cell. Line changes
// stay in the grid until OK; after that mRet is 1 if the save went through, and mlngID names the
// stored document. Hooks and language settings are global, so tests that change them must put them
// back.
class EntryLinesTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // Later expectations rest on these figures: an issue proposes AmountKC, 5, and the 6073
        // receipt proposes Amount less AmountIn, 10 − 4 = 6. Changing one here means working the
        // tests' numbers out again.
        Exec(QStringLiteral("Update EquipMent Set Amount=10, AmountDJ=10, AmountIn=4, AmountOut=3, AmountKC=5, Price=2, "
                            "UseDepartMent='办公室'"));
        for (int id = 1; id <= 7; ++id) Exec(QStringLiteral("Update EquipMent Set BarCode='BCA0%1' Where ID=%1").arg(id));
        // Assets 3 and 4 move to 车间, which leaves five of the seven in 办公室. The stock count test
        // relies on this 2 and 5 split.
        Exec(QStringLiteral("Update EquipMent Set UseDepartMent='车间' Where ID In (3, 4)"));
    }
    GridModel* G() const { return w->grdPage->grid(); }
    // Data rows count from 1 below the fixed rows: with one fixed row, data row 2 is grid row 2.
    // The column is found by its key, so a test does not depend on the column order.
    QString Cell(int dataRow, const char* key) const {
        return G()->TextMatrix(G()->FixedRows() + dataRow - 1, G()->ColIndex(QString::fromLatin1(key)));
    }
    int DataRows() const { return G()->Rows() - G()->FixedRows(); }
    // Edits a cell through the grid's own editor, so the window's checks run as they do for
    // typing. False means either that the cell would not open or that the text was refused; a
    // refused edit is cancelled so that no open editor is left for the next step. The current cell
    // stays moved in either case.
    bool EditCell(int dataRow, const char* key, const QString& text) {
        GridModel* g = G();
        g->SetRow(g->FixedRows() + dataRow - 1);
        g->SetCol(g->ColIndex(QString::fromLatin1(key)));
        if (!g->EditCell()) return false;
        if (g->CommitEdit(text)) return true;
        g->CancelEdit();
        return false;
    }
    long Lines(const char* table, long pid) {
        return Scalar(QStringLiteral("Select Count(*) From %1 Where PID=%2").arg(QString::fromLatin1(table)).arg(pid)).toLongLong();
    }
    // Key 13 is Enter, which makes the window take the whole text of the box. The text may hold
    // several lines, and what is left in the box afterwards tells whether the scan was accepted.
    void Scan(const QString& text) {
        auto* box = qobject_cast<QLineEdit*>(w->txtBarCode);
        box->setText(text);
        w->txtBarCode_KeyPress(13);
    }
};
DB_ENGINES(EntryLinesTest);

TEST_P(EntryLinesTest, IssueAssetsWithLimitsTotalsAndStoredLines) {
    Open(2, 0, 0, 6027, QStringLiteral("Equip_IOM"));
    ASSERT_FALSE(w->Unloaded());
    EXPECT_EQ(w->mlngGridTypeC, 6028);
    EXPECT_EQ(w->mlngPropType, 6);
    Set(QStringLiteral("ZCIOType"), QStringLiteral("出库"));
    w->SetControlText(QStringLiteral("A01"), QStringLiteral("车床"), 1);
    w->SetControlText(QStringLiteral("A02"), QStringLiteral("铣床"), 2);
    w->SetControlText(QStringLiteral("A01"), QStringLiteral("车床"), 1); // already on the sheet
    ASSERT_EQ(DataRows(), 2);
    // Issued out: the stock is the default quantity; the asset's department is where it comes from.
    EXPECT_EQ(Cell(1, "AmountEx"), QStringLiteral("5"));
    EXPECT_EQ(Cell(1, "IOState"), QStringLiteral("完好"));
    EXPECT_EQ(Cell(1, "OutDepartMent"), QStringLiteral("办公室"));
    EXPECT_EQ(T(QStringLiteral("TotalAmountEx")), QStringLiteral("10"));
    EXPECT_EQ(T(QStringLiteral("TotalPrice")), QStringLiteral("40"));
    // The log is emptied first so that the first text read is the refusal of 6 against a stock of
    // 5, not a box from opening or filling the sheet.
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(EditCell(1, "AmountEx", QStringLiteral("6")));
    EXPECT_EQ(Texts().value(0), QStringLiteral("库存只有5本次出库不能大于 (5)"));
    EXPECT_FALSE(EditCell(1, "Price", QStringLiteral("9"))); // closed on asset pages
    EXPECT_TRUE(EditCell(1, "AmountEx", QStringLiteral("2")));
    EXPECT_EQ(T(QStringLiteral("TotalAmountEx")), QStringLiteral("7"));

    w->tbrTop_ButtonClick(QStringLiteral("OK"));
    ASSERT_EQ(w->mRet, 1) << w->LastSaveError().toStdString();
    // Read only after the save, because a new document gets its ID there. All later queries and
    // the reopening go by it.
    const long id = w->mlngID;
    EXPECT_EQ(Lines("Equip_IOD", id), 2);
    EXPECT_EQ(Val(Scalar(QStringLiteral("Select AmountEx From Equip_IOD Where PID=%1 And ObjID=1").arg(id))), 2);
    EXPECT_EQ(Val(Scalar(QStringLiteral("Select TotalAmountEx From Equip_IOM Where ID=%1").arg(id))), 7);
    // The ID cells hold the stored rows.
    EXPECT_EQ(Cell(1, "ID"), CStr(Scalar(QStringLiteral("Select ID From Equip_IOD Where PID=%1 And ObjID=1").arg(id))));

    // Opened again, the lines come back with the asset's figures of the line view.
    Open(3, id, 0, 6027, QStringLiteral("Equip_IOM"));
    ASSERT_EQ(DataRows(), 2);
    EXPECT_EQ(Cell(1, "Code"), QStringLiteral("A01"));
    // The save recounted the asset from its movements; the line view shows the register's figure.
    EXPECT_EQ(Val(Cell(1, "AmountKC")), Val(Col(1, "AmountKC")));
    // Deleting a line takes it from the sheet; Cancel keeps the stored one.
    G()->SetIsSelected(G()->FixedRows(), true);
    // The deletion asks first, and the scripted Yes answers it. Only the grid loses the line: the
    // table still counts 2 before and after Cancel.
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    w->CmdBars_Execute(1126);
    EXPECT_EQ(DataRows(), 1);
    EXPECT_EQ(Lines("Equip_IOD", id), 2);
    w->tbrTop_ButtonClick(QStringLiteral("Cancel"));
    EXPECT_EQ(Lines("Equip_IOD", id), 2);
    Open(3, id, 0, 6027, QStringLiteral("Equip_IOM"));
    G()->SetIsSelected(G()->FixedRows(), true);
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    // The same deletion, now from the toolbar and followed by OK, is what finally removes the
    // stored row and leaves 1.
    w->tbrProp_ButtonClick(QStringLiteral("Delete"));
    w->tbrTop_ButtonClick(QStringLiteral("OK"));
    EXPECT_EQ(Lines("Equip_IOD", id), 1);
}

// 入库确定 after the document was stored in the same opening (打印 stores it) starts a copy: 确定 then adds
// the copy as a document of its own and leaves the printed one as it was.
TEST_P(EntryLinesTest, ACopyAfterASaveInTheSameOpeningIsANewDocument) {
    // Printing stores the document and then calls this hook; the empty one keeps a preview from
    // opening. It is cleared again right after the click, ahead of the count's assertion, which
    // would leave the test on failure.
    EntryPreview() = [](dlgInputEx&, const EntryPrintJob&) {};
    Open(2, 0, 0, 6027, QStringLiteral("Equip_IOM"));
    ASSERT_FALSE(w->Unloaded());
    Set(QStringLiteral("ZCIOType"), QStringLiteral("入库"));
    // isHidden looks at the button's own state, so the check does not depend on the window being
    // on screen.
    ASSERT_FALSE(w->cmdAddLike->isHidden());
    w->SetControlText(QStringLiteral("A01"), QStringLiteral("车床"), 1);
    road::Click(road::ToolButton(w->tbrTop, QStringLiteral("Print")));
    EntryPreview() = nullptr;
    ASSERT_EQ(Val(Scalar(QStringLiteral("Select Count(*) From Equip_IOM"))), 1) << w->LastSaveError().toStdString();
    const long first = w->mlngID;
    const auto col = [&](const char* c, long id) {
        return CStr(Scalar(QStringLiteral("Select %1 From Equip_IOM Where ID=%2").arg(QString::fromLatin1(c)).arg(id)));
    };
    const QString printed = col("BillCode", first);
    ASSERT_FALSE(printed.isEmpty());
    // Typed after the print, so the name tells the two documents apart: it must turn up in the
    // copy and stay empty in the first. The copy also needs a BillCode and an ID of its own.
    Set(QStringLiteral("ProjName"), QStringLiteral("复制的单据"));
    road::Click(w->cmdAddLike);
    road::Click(road::ToolButton(w->tbrTop, QStringLiteral("OK")));
    ASSERT_EQ(Val(Scalar(QStringLiteral("Select Count(*) From Equip_IOM"))), 2) << w->LastSaveError().toStdString();
    EXPECT_NE(w->mlngID, first);
    EXPECT_EQ(col("BillCode", first), printed);
    EXPECT_EQ(col("ProjName", first), QString());
    EXPECT_EQ(col("ProjName", w->mlngID), QStringLiteral("复制的单据"));
    EXPECT_NE(col("BillCode", w->mlngID), printed);
    // Each holds its lines.
    EXPECT_EQ(Lines("Equip_IOD", first), 1);
    EXPECT_EQ(Lines("Equip_IOD", w->mlngID), 1);
}

// A user who may not change the document is told so by every command of its lines, before any question of
// theirs, and its lines stay as they are.
TEST_P(EntryLinesTest, ALineCommandOfAUserWhoMayNotSaveIsRefusedFirst) {
    Open(2, 0, 0, 6027, QStringLiteral("Equip_IOM"));
    Set(QStringLiteral("ZCIOType"), QStringLiteral("出库"));
    w->SetControlText(QStringLiteral("A01"), QStringLiteral("车床"), 1);
    w->SetControlText(QStringLiteral("A02"), QStringLiteral("铣床"), 2);
    // The document is stored before the login changes, since 张三 could not save it. Reopening it
    // afterwards gives the window that user's rights.
    w->tbrTop_ButtonClick(QStringLiteral("OK"));
    ASSERT_EQ(w->mRet, 1) << w->LastSaveError().toStdString();
    const long id = w->mlngID;
    // 张三 may only open 设备出库单 (its function row 1095).
    AddUser(5, QStringLiteral("张三"));
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (5, 1095, 'AXXXXXXXXXXXXXX')"));
    LoginAs(QStringLiteral("张三"), 5);
    Open(3, id, 0, 6027, QStringLiteral("Equip_IOM"));
    ASSERT_EQ(DataRows(), 2);
    const std::function<void()> commands[] = {[&] { w->CmdBars_Execute(1126); }, [&] { w->CmdBars_Execute(1124); },
                                              [&] { w->tbrProp_ButtonClick(QStringLiteral("Delete")); },
                                              [&] { w->tbrProp_ButtonClick(QStringLiteral("Add")); }};
    for (const auto& command : commands) {
        // A line is selected on each pass so that a delete would have something to take; without
        // it an unchanged row count would prove nothing.
        G()->SetIsSelected(G()->FixedRows(), true);
        // Yes is ready in case a command asks its question before checking the right. It would
        // then go ahead, and the box count, the text or the row count would show it.
        MsgBoxSeam::Script({QStringLiteral("Yes")});
        MsgBoxSeam::ClearLog();
        command();
        ASSERT_EQ(Texts().size(), 1) << Texts().join(u'\n').toStdString();
        EXPECT_TRUE(Texts().first().startsWith(QStringLiteral("用户张三没有对该操作的权限"))) << Texts().first().toStdString();
        EXPECT_EQ(DataRows(), 2);
    }
    EXPECT_EQ(Lines("Equip_IOD", id), 2);
}

// The line page's Export and Excel buttons export its grid as shown, under the window's caption.
TEST_P(EntryLinesTest, ExportButtonsWriteTheLines) {
    Open(2, 0, 0, 6027, QStringLiteral("Equip_IOM"));
    ASSERT_FALSE(w->Unloaded());
    w->SetControlText(QStringLiteral("A01"), QStringLiteral("车床"), 1);
    w->SetControlText(QStringLiteral("A02"), QStringLiteral("铣床"), 2);
    for (const char* key : {"Export", "Excel"}) {
        QString offered, target;
        // Stands in for running the dialog: it notes the proposed name before overwriting it, then
        // exports under a name that holds the key, so the second pass cannot read the first one's
        // file. It captures locals of this pass by reference and must be replaced before they go,
        // as is done right after the click.
        mdlIOSeam::RunModal() = [&](QDialog* d) {
            auto* dlg = static_cast<dlgExport*>(d);
            offered = dlg->txtFileName->text();
            dlg->lstType->setCurrentRow(2); // csv
            dlg->txtFileName->setText(QStringLiteral("lines") + QString::fromLatin1(key));
            dlg->cmdOK_Click();
            target = dlg->Target();
            return dlg->result();
        };
        MsgBoxSeam::Script({QStringLiteral("No")});
        MsgBoxSeam::ClearLog();
        w->tbrProp_ButtonClick(QString::fromLatin1(key));
        mdlIOSeam::RunModal() = [](QDialog* d) { return d->exec(); };
        // Any text starts with an empty string, so an empty caption would make the next check pass
        // for nothing.
        ASSERT_FALSE(w->windowTitle().isEmpty());
        EXPECT_TRUE(offered.startsWith(w->windowTitle())) << offered.toStdString(); // caption and date
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << key << " " << target.toStdString();
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("A01")) && text.contains(QStringLiteral("铣床"))) << text.toStdString();
        EXPECT_FALSE(Texts().join(u'|').contains(QStringLiteral("尚未"))) << key;
    }
}

TEST_P(EntryLinesTest, ARefusedSaveKeepsRecordAndLinesAsTheyWere) {
    Open(2, 0, 0, 6073, QStringLiteral("Equip_IOM"));
    Set(QStringLiteral("ZCIOType"), QStringLiteral("入库"));
    w->SetControlText(QStringLiteral("A01"), QStringLiteral("车床"), 1);
    EXPECT_EQ(Cell(1, "AmountEx"), QStringLiteral("6")); // Amount − AmountIn
    // This extra step always says no, so the save fails although the document itself is in order.
    EntryHooks::ExtraSaveSteps().push_back([](dlgInputEx&, QString& why) {
        why = QStringLiteral("refused");
        return false;
    });
    const long before = Scalar(QStringLiteral("Select Count(*) From Equip_IOD")).toLongLong();
    w->tbrTop_ButtonClick(QStringLiteral("OK"));
    EXPECT_NE(w->mRet, 1);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_IOD")).toLongLong(), before);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_IOM")).toLongLong(), 0);
    // An ID left in the cell would name a row that was never stored.
    EXPECT_EQ(Cell(1, "ID"), QString());
}

TEST_P(EntryLinesTest, AStockCountFillsByDepartmentAndTakesScans) {
    Open(2, 0, 0, 5036, QStringLiteral("Equip_PDM"));
    ASSERT_FALSE(w->Unloaded());
    QStringList menu;
    for (const auto& item : w->PopupItems(0)) menu << item.first;
    EXPECT_EQ(menu, QStringList({"插入", "删除", "显示隐藏列", "自动盘点资产"}));
    Set(QStringLiteral("DepartMent"), QStringLiteral("车间"));
    // Command -4 fills the sheet with the assets of the chosen department, here 3 and 4. Each fill
    // replaces the lines already there, which is why the later ones give 0 and then 5 instead of
    // adding up.
    w->CmdBars_Execute(-4);
    ASSERT_EQ(DataRows(), 2);
    EXPECT_EQ(Cell(1, "ObjID"), QStringLiteral("3"));
    EXPECT_EQ(Cell(2, "Code"), QStringLiteral("A04"));
    // A scanned asset on the sheet takes the counted quantity; a new one comes with it.
    Scan(QStringLiteral("BCA03,7\r\nBCA01,3"));
    EXPECT_TRUE(qobject_cast<QLineEdit*>(w->txtBarCode)->text().isEmpty());
    ASSERT_EQ(DataRows(), 3);
    EXPECT_EQ(Cell(1, "AmountEx"), QStringLiteral("7"));
    EXPECT_EQ(Cell(1, "Amount2"), QStringLiteral("3"));
    // The scanned asset is looked for in all three rows, so the test does not fix where a new line
    // goes. Zero means not found, as data rows start at 1.
    int a01 = 0;
    for (int r = 1; r <= 3; ++r)
        if (Cell(r, "Code") == QLatin1String("A01")) a01 = r;
    ASSERT_GT(a01, 0);
    EXPECT_EQ(Cell(a01, "AmountEx"), QStringLiteral("3"));
    // A bad quantity stops there and keeps the text; an unknown bar code adds nothing.
    Scan(QStringLiteral("NONE\r\nBCA02,x"));
    EXPECT_EQ(DataRows(), 3);
    EXPECT_FALSE(qobject_cast<QLineEdit*>(w->txtBarCode)->text().isEmpty());
    // A department with a quote is a value, not SQL.
    Set(QStringLiteral("DepartMent"), QStringLiteral("车'间"));
    w->CmdBars_Execute(-4);
    EXPECT_EQ(DataRows(), 0);
    Set(QStringLiteral("DepartMent"), QStringLiteral("办公室"));
    w->CmdBars_Execute(-4);
    EXPECT_EQ(DataRows(), 5);
    w->tbrTop_ButtonClick(QStringLiteral("OK"));
    ASSERT_EQ(w->mRet, 1) << w->LastSaveError().toStdString();
    EXPECT_EQ(Lines("Equip_PDD", w->mlngID), 5);
}

TEST_P(EntryLinesTest, LayoutsNameColumnsTheirTablesHave) {
    auto columns = [&](const QString& table) {
        QSet<QString> out;
        // The condition is never true: the query brings the column names without rows. Names are
        // lowered because layout and table may differ in case, and a table that cannot be opened
        // gives an empty set, which the assertions below catch.
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=-1"));
        for (int i = 0; rs && i < rs->FieldCount(); ++i) out.insert(rs->Field(i).Name.toLower());
        return out;
    };
    RecordsetPtr kinds = gDbSys->OpenRs(QStringLiteral("Select * From DBTblList Where GridType In (6027, 6073, 6038, 6026, 6053, "
                                                       "6082, 6074, 5036, 6022, 5106) Order By GridType"));
    ASSERT_TRUE(kinds);
    // Ten kinds are asked for; without this count a missing one would simply go unchecked.
    EXPECT_EQ(kinds->RecordCount(), 10);
    for (; !kinds->Eof(); kinds->MoveNext()) {
        const QString table = CStr(kinds->Fields(QStringLiteral("tblName"))), sub = CStr(kinds->Fields(QStringLiteral("TableSub")));
        // Line columns come from the view in TableSubView, since the page shows figures of the
        // asset beside those of the line. TableSub serves only in the messages.
        const QSet<QString> main = columns(table), lines = columns(CStr(kinds->Fields(QStringLiteral("TableSubView"))));
        ASSERT_FALSE(main.isEmpty()) << table.toStdString();
        ASSERT_FALSE(lines.isEmpty()) << sub.toStdString();
        RecordsetPtr f = gDbSys->OpenRs(QStringLiteral("Select Code From DBTblField Where ObjID=") + CStr(kinds->Fields(QStringLiteral("ID"))));
        for (; f && !f->Eof(); f->MoveNext())
            EXPECT_TRUE(main.contains(CStr(f->Fields(0)).toLower())) << table.toStdString() << " " << CStr(f->Fields(0)).toStdString();
        // The line layout shows what the line view has.
        RecordsetPtr g = gDbSys->OpenRs(QStringLiteral("Select [Key] From GridDisp Where GridType=") +
                                        CStr(kinds->Fields(QStringLiteral("GridTypeC"))));
        for (; g && !g->Eof(); g->MoveNext())
            EXPECT_TRUE(lines.contains(CStr(g->Fields(0)).toLower())) << sub.toStdString() << " " << CStr(g->Fields(0)).toStdString();
    }
}

// The movement documents in the second language: the entry window's title and field labels in English.
TEST_P(EntryLinesTest, MovementWindowsShowTheSecondLanguage) {
    QTemporaryDir lanDir;
    QString err;
    ASSERT_TRUE(OpenLanguageFile(lanDir.filePath(QStringLiteral("wqLan.sys")), {"13-register-en.rows.sql"}, &err))
        << err.toStdString();
    UsePositionTable(gDbSys);
    // The second language is on only while the window opens, when its texts are set. The globals
    // go back before the first assertion on the window, so a failure there cannot carry English
    // into other tests, and gDbLan is released before the temporary folder holding its file is
    // removed.
    LanKind = 1;
    LanMul = 1;
    Open(2, 0, 0, 6053, QStringLiteral("Equip_DBM"));
    LanKind = 0;
    LanMul = 0;
    UsePositionTable(nullptr);
    gDbLan.reset();
    ASSERT_FALSE(w->Unloaded());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Asset transfer"));
    auto* label = w->findChild<QLabel*>(QStringLiteral("lblframeParentNewBGMan"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("New keeper"));
}

} // namespace
