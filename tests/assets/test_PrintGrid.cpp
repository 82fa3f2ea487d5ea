// Asset documents printed together on both engines: the checks and their messages, one serial code and
// ledger row per batch with its totals by source and issue kind, reprints of a batch, and nothing written
// when printing stops (missing template, cancelled export, a failing statement).
#include <gtest/gtest.h>

#include <QFile>

#include "accounts/AccountUpgrade.h"
#include "app/AcctTest.h"
#include "app/AppGlobals.h"
#include "app/Installation.h"
#include "assets/mdlRpt.h"
#include "platform/report/ReportControl.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "support/TestEnv.h"
#include "util/vb.h"

namespace {

// Runs PrintPreviewGrid against the test's account database and a small system database, with
// message boxes answered from a script and the preview replaced by a hook. A test inserts
// documents with Exec or Item. Print then loads them into a grid, sets the answers and prints. The
// results are read back from the message log, the Equip_LSM ledger, the serial codes and the
// captured request. Previews and log entries add up over the prints of one test, so a test clears
// the log before it looks at the messages of a later print.
class PrintGridTest : public AcctTest {
protected:
    // Declared before sys, so it is destroyed after it: the system database's file lies in this
    // folder.
    TempHome home;
    std::shared_ptr<clsDbAdo> sys;
    QString tpl;
    int previews = 0;
    // The last request handed to the preview hook. Its recordsets are read after Print has
    // returned and its local grid is gone.
    PreviewRequest shown;

    // A failed assertion in the base SetUp only leaves that function, so the state is asked for
    // here before anything is built on it.
    void SetUp() override {
        AcctTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        UserName = QStringLiteral("Admin");
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
        sys = std::make_shared<clsDbAdo>();
        sys->DBSource = home.File(QStringLiteral("sys.sys"));
        ASSERT_TRUE(sys->CreateDB());
        QString err;
        // The only kind registered is 6094. Its caption and table name are what the first test
        // expects to find in the ledger row. The other kinds printed below have no row here.
        ASSERT_TRUE(ApplySchemaText(*sys, QStringLiteral("CREATE TABLE DBTblList (ID LONG PRIMARY KEY, GridType LONG, Caption TEXT(50), tblName TEXT(50));"),
                                    QStringLiteral("INSERT INTO DBTblList VALUES (6094, 6094, '附属设备', 'v_Equip_FS');"),
                                    &err))
            << err.toStdString();
        gDbSys = sys;
        tpl = home.File(QStringLiteral("批次.tab"));
        // A copy of the shipped template under a neutral name, since the register's checks (5101)
        // depend on the template's file name. QFile::copy does not overwrite, so the target must
        // not exist yet.
        ASSERT_TRUE(QFile::copy(QStringLiteral(LANXU_SOURCE_DIR "/data/reports/资产/附属设备流水单.tab"), tpl));
        // Stands in for the preview window. It captures this fixture, so it must not outlive it.
        mdlRptSeam::GridPreview() = [this](const PreviewRequest& r) {
            ++previews;
            shown = r;
        };
    }
    // GoogleTest calls this even when SetUp stopped early, so each step must also work on state
    // that was never set. The hook and the globals are cleared because they would otherwise carry
    // this test's objects into the next one.
    void TearDown() override {
        mdlRptSeam::GridPreview() = nullptr;
        gDbSys.reset();
        UserName.clear();
        AcctTest::TearDown();
    }
    // The assertion leaves only this helper: a failed statement is reported with its SQL, but the
    // calling test goes on.
    void Exec(const QString& sql) { ASSERT_TRUE(db.ExecSQL(sql)) << sql.toStdString() << "\n" << db.ErrText().toStdString(); }
    // A missing or non-numeric value reads as 0.
    long Num(const QString& sql) { return long(Scalar(sql).toLongLong()); }
    // An attached item (Equip_FS) of asset 1.
    void Item(long id, const QString& dept, const QString& source, const QString& issue, double amount, double price,
              const QString& code = QString()) {
        // The ID also makes the code and name, so item 3 is F3. SumP is derived: amount 4 at price
        // 2.5 stores 10. The four texts go in through one arg call, so a percent sign in one of
        // them cannot be taken for a later placeholder. SqlQuote adds their quotes, which is why
        // %5 to %8 stand bare.
        Exec(QStringLiteral("Insert Into Equip_FS (ID, PID, ObjID, Code, Name, AmountEx, Price, SumP, DepartMent, EquipAddType, "
                            "LYType, AccountType, LBSubject, CWCode) Values (%1, 1, 1, 'F%1', '附件%1', %2, %3, %4, %5, %6, %7, "
                            "'后勤部', '装备费', %8)")
                 .arg(id)
                 .arg(amount)
                 .arg(price)
                 .arg(amount * price)
                 .arg(SqlQuote(dept), SqlQuote(source), SqlQuote(issue), SqlQuote(code)));
    }
    // The rows of sql in a grid keyed by field, as a record grid lists them; rows selected in the given order.
    void Load(GridModel& g, const QString& sql, const QList<int>& rows) {
        RecordsetPtr rs = db.OpenRs(sql);
        ASSERT_TRUE(rs) << db.ErrText().toStdString();
        // Column 0 is the fixed column and holds no field, so field f lies in column f + 1.
        g.SetCols(rs->FieldCount() + 1);
        // Only the header row at first. AddItem appends below it, so the first record becomes row
        // 1 and the row numbers in the tests are record positions counted from 1.
        g.SetRows(1);
        g.SetFixedRows(1);
        g.SetFixedCols(1);
        for (int f = 0; f < rs->FieldCount(); ++f) g.SetColKey(f + 1, rs->Field(f).Name);
        for (; !rs->Eof(); rs->MoveNext()) {
            const int r = g.AddItem();
            for (int f = 0; f < rs->FieldCount(); ++f) g.SetTextMatrix(r, f + 1, rs->FieldText(f));
        }
        g.SetSelectionMode(gselListBox);
        if (rows.isEmpty()) g.SetRow(0); // no current data row either
        // The order of these calls matters: the ledger's ObjIDList is expected in the order of
        // selection.
        for (int r : rows) g.SetIsSelected(r, true);
    }
    void Print(long gridType, const QString& sql, const QList<int>& rows, const QStringList& answers = {"OK", "OK"},
               long type = 0, const QString& file = QString()) {
        GridModel g;
        Load(g, sql, rows);
        // The answers are replaced for each print, but the log is not cleared here.
        MsgBoxSeam::Script(answers);
        PrintPreviewGrid(gridType, &g, 0, file.isEmpty() ? tpl : file, type, 0);
        cells.clear();
        // The codes are read from the grid, not the database, to show that printing also updates
        // the rows on screen. A query without a CWCode column gives blanks.
        const int c = g.ColIndex(QStringLiteral("CWCode"));
        for (int r = 1; r < g.Rows(); ++r) cells << (c > 0 ? g.TextMatrix(r, c) : QString());
    }
    QStringList cells; // the grid's serial codes after the last print
    // Everything logged since the last ClearLog. With the log cleared before a print, entry 0 is
    // the opening question and entry 1 the message that followed it.
    static QStringList Texts() {
        QStringList t;
        for (const auto& s : MsgBoxSeam::Log()) t << s.text;
        return t;
    }
    // Ordered by ID, so item n is entry n - 1 where the IDs run from 1. An unstamped document
    // gives an empty string, and a failed query an empty list, which no expectation matches.
    QStringList Codes(const QString& table) {
        QStringList c;
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select CWCode From ") + table + QStringLiteral(" Order By ID"));
        for (; rs && !rs->Eof(); rs->MoveNext()) c << CStr(rs->Fields(0));
        return c;
    }
    // Leaves the detail recordset at its end. A caller that wants a field afterwards has to move
    // back first.
    QStringList DetailCodes() {
        QStringList c;
        if (!shown.Detail) return c;
        for (shown.Detail->MoveFirst(); !shown.Detail->Eof(); shown.Detail->MoveNext()) c << CStr(shown.Detail->Fields(QStringLiteral("Code")));
        return c;
    }
    const QString kFS = QStringLiteral("Select * From Equip_FS Order By ID");
};
DB_ENGINES(PrintGridTest);

// Asked once rows are selected, so it heads the log of each such print. With no selection the
// refusal comes instead, and design mode asks nothing.
const char* const kAsk = "请确认是打印单挑还是打印多条，如果打印多条，可以选中多条,单页每次打印最多8条，确信打印吗？";

// Item 4 agrees with the others in department, source and issue kind but is not selected, so its
// blank code shows that only the selection is stamped.
TEST_P(PrintGridTest, ThreeItemsPrintUnderOneSerialCodeAndReprintTheirBatch) {
    Item(1, "一部", "本级自筹", "供应部队", 2, 10);
    Item(2, "一部", "本级自筹", "供应部队", 1, 5);
    Item(3, "一部", "本级自筹", "供应部队", 4, 2.5);
    Item(4, "一部", "本级自筹", "供应部队", 1, 1);
    Print(6094, kFS, {3, 1, 2});
    EXPECT_EQ(Texts(), QStringList{QString::fromUtf8(kAsk)});
    ASSERT_EQ(Num(QStringLiteral("Select Count(*) From Equip_LSM")), 1);
    // The serial code is the ledger row's own ID written as text.
    const QString code = QString::number(Num(QStringLiteral("Select ID From Equip_LSM")));
    EXPECT_EQ(Codes(QStringLiteral("Equip_FS")), (QStringList{code, code, code, QString()}));
    EXPECT_EQ(cells, (QStringList{code, code, code, QString()}));
    RecordsetPtr l = db.OpenRs(QStringLiteral("Select * From Equip_LSM"));
    ASSERT_TRUE(l && !l->Eof());
    EXPECT_EQ(CStr(l->Fields(QStringLiteral("CWCode"))), code);
    // The ledger keeps the order of selection, while the detail lines further down come by ID.
    EXPECT_EQ(CStr(l->Fields(QStringLiteral("ObjIDList"))), QStringLiteral("3,1,2"));
    EXPECT_EQ(CStr(l->Fields(QStringLiteral("BillMan"))), QStringLiteral("Admin"));
    EXPECT_EQ(CStr(l->Fields(QStringLiteral("OrderCaption"))), QStringLiteral("附属设备"));
    EXPECT_EQ(CStr(l->Fields(QStringLiteral("tblName"))), QStringLiteral("v_Equip_FS"));
    EXPECT_EQ(Val(l->Fields(QStringLiteral("DBID"))), 6094);
    // Amounts 2 + 1 + 4 make 7. The sums 20 + 5 + 10 make the 35 of TotalPrice.
    EXPECT_EQ(Val(l->Fields(QStringLiteral("TotalAmount"))), 7);
    EXPECT_EQ(Val(l->Fields(QStringLiteral("TotalPrice"))), 35);
    // The first digit stands for the source, the second for the issue kind. All three items are
    // 本级自筹 and 供应部队, so the whole 35 falls under 2 and 21 and the other groups stay 0.
    for (const char* f : {"TotalPrice2", "TotalPrice21"}) EXPECT_EQ(Val(l->Fields(QString::fromLatin1(f))), 35) << f;
    for (const char* f : {"TotalPrice1", "TotalPrice11", "TotalPrice12", "TotalPrice22"}) EXPECT_EQ(Val(l->Fields(QString::fromLatin1(f))), 0) << f;
    EXPECT_EQ(CStr(l->Fields(QStringLiteral("DepartMent"))), QStringLiteral("一部"));
    EXPECT_EQ(CStr(l->Fields(QStringLiteral("AccountType"))), QStringLiteral("后勤部"));
    EXPECT_FALSE(CStr(l->Fields(QStringLiteral("BillDate"))).isEmpty());
    ASSERT_EQ(previews, 1);
    EXPECT_EQ(shown.Mode, 0);
    EXPECT_EQ(shown.Template, tpl);
    ASSERT_TRUE(shown.Main);
    EXPECT_EQ(CStr(shown.Main->Fields(QStringLiteral("CWCode"))), code);
    EXPECT_EQ(DetailCodes(), (QStringList{"F1", "F2", "F3"}));
    EXPECT_EQ(Val(shown.Detail->Fields(QStringLiteral("AmountDJ"))), 0); // at EOF after the walk: null

    // One document of the batch again: the whole batch from its ledger row, nothing new written.
    Print(6094, kFS, {2});
    // Item 2 already carries a code, so selecting it alone brings back all three lines and adds no
    // ledger row.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_LSM")), 1);
    EXPECT_EQ(previews, 2);
    EXPECT_EQ(DetailCodes(), (QStringList{"F1", "F2", "F3"}));
    // The next batch gets a code of its own: the ID the database gave its ledger row.
    Print(6094, kFS, {4});
    ASSERT_EQ(Num(QStringLiteral("Select Count(*) From Equip_LSM")), 2);
    const QString second = QString::number(Num(QStringLiteral("Select Max(ID) From Equip_LSM")));
    EXPECT_NE(second, code);
    EXPECT_EQ(Codes(QStringLiteral("Equip_FS")).value(3), second);
    EXPECT_EQ(Scalar(QStringLiteral("Select CWCode From Equip_LSM Where ID=") + second).toString(), second);
}

TEST_P(PrintGridTest, RefusalsShowTheirMessageAndWriteNothing) {
    Item(1, "一部", "上级调拨", "供应部队", 1, 1);
    Item(2, "二部", "上级调拨", "供应部队", 1, 1);
    Item(3, "一部", "本级自筹", "供应部队", 1, 1);
    Item(4, "一部", "上级调拨", "供应部队", 1, 1, QStringLiteral("12"));
    // Nine items that differ in nothing the checks compare, so only their number can stop them.
    // Items 2, 3 and 4 each differ from item 1 in one respect: department, source, or a serial
    // code already given.
    for (int i = 5; i <= 13; ++i) Item(i, "一部", "上级调拨", "供应部队", 1, 1);
    const QString serial = QStringLiteral("同一个流水码才能一起打印，不同部门的不能混合在一起打印！流水码[");
    // The two serial code cases show that the message lists the codes in selection order, with an
    // empty place for an unstamped item. Seven rows bring a second question, and Cancel ends
    // there. Nine rows pass that question with OK and are then refused for exceeding eight.
    const struct {
        QList<int> rows;
        QStringList answers;
        QStringList texts; // after the first question
    } cases[] = {
        {{}, {}, {"请先选中要打印的记录！"}},
        {{1, 2}, {"OK"}, {"必须是同一个部门才能在一起打印，不同部门的不能混合在一起打印！"}},
        {{1, 3}, {"OK"}, {"选定的库存物资资产来源必须一致才能一起打印！"}},
        {{1, 4}, {"OK"}, {serial + ",12]"}},
        {{4, 1}, {"OK"}, {serial + "12,]"}},
        {{1}, {"Cancel"}, {}},
        {{5, 6, 7, 8, 9, 10, 11}, {"OK", "Cancel"}, {"选中超过6条记录，可能导致一页无法打印，请选中不要超过6条记录,确信要打印吗?"}},
        {{5, 6, 7, 8, 9, 10, 11, 12, 13},
         {"OK", "OK"},
         {"选中超过6条记录，可能导致一页无法打印，请选中不要超过6条记录,确信要打印吗?", "选中超过8条记录，请选中不要超过8条记录!"}},
    };
    for (const auto& c : cases) {
        MsgBoxSeam::ClearLog();
        Print(6094, kFS, c.rows, c.answers);
        QStringList want = c.texts;
        if (!c.rows.isEmpty()) want.prepend(QString::fromUtf8(kAsk));
        EXPECT_EQ(Texts(), want) << Texts().join(u'|').toStdString();
    }
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_LSM")), 0);
    // Only the 12 that item 4 was inserted with. Rows whose code is null do not satisfy the
    // comparison and are not counted.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_FS Where CWCode<>''")), 1);
}

TEST_P(PrintGridTest, ApprovalAndTheRegistersKindsAreChecked) {
    Exec(QStringLiteral("Insert Into Equip_ZCIO (ID, ObjID, Code, AmountEx, Price, ZCIOType, DepartMent, EquipAddType, LYType, "
                        "AccountType, LBSubject, AuthStatus) Values (1, 1, 'IO1', 1, 1, '入库', '一部', '上级调拨', 'X', '后勤部', 'S', '办理审结')"));
    Exec(QStringLiteral("Insert Into Equip_ZCIO (ID, ObjID, Code, AmountEx, Price, ZCIOType, DepartMent, EquipAddType, LYType, "
                        "AccountType, LBSubject, AuthStatus) Values (2, 1, 'IO2', 1, 1, '入库', '一部', '上级调拨', 'X', '后勤部', 'S', '审批中')"));
    // One document is concluded and the other is still in approval: a single unapproved one holds
    // back the whole selection.
    Print(5102, QStringLiteral("Select * From Equip_ZCIO Order By ID"), {1, 2}, {"OK"});
    EXPECT_EQ(Texts().value(1), QStringLiteral("还未通过最后审批，暂时不能打印！"));
    // Change documents (5107) print before their flow ends.
    Exec(QStringLiteral("Insert Into Equip_ZCBG (ID, ObjID, Code, AmountEx, SumP, DepartMent, OldDepartMent, AuthStatus) "
                        "Values (1, 1, 'BG1', 1, 3, '一部', '旧部', '审批中')"));
    MsgBoxSeam::ClearLog();
    Print(5107, QStringLiteral("Select * From Equip_ZCBG"), {1}, {"OK"});
    // Just the opening question, so the approval check did not stop this kind.
    EXPECT_EQ(Texts().size(), 1);
    // Read without a condition because this is the only ledger row: the refused print above wrote
    // none.
    EXPECT_EQ(Scalar(QStringLiteral("Select OldDepartMent From Equip_LSM")).toString(), QStringLiteral("旧部"));

    // The register (5101): the kind of asset and issue against the template's name, and the fund department.
    for (int id = 1; id <= 3; ++id)
        Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, Amount, AmountDJ, Price, AuthStatus, DepartMent, AccountType) "
                            "Values (%1, 'A%1', '资产%1', 1, 1, 5, '办理审结', '一部', '后勤部')")
                 .arg(id));
    // Each asset breaks one rule for the template used below: the first has the wrong issue kind,
    // the second the wrong asset kind, the third no fund department.
    Exec(QStringLiteral("Update EquipMent Set EquipType='库存物资', ZCIOType='入库' Where ID=1"));
    Exec(QStringLiteral("Update EquipMent Set EquipType='固定资产', ZCIOType='直接领用' Where ID=2"));
    Exec(QStringLiteral("Update EquipMent Set EquipType='库存物资', ZCIOType='直接领用', AccountType='' Where ID=3"));
    // The content is the same template. Only the file name differs, and that is what brings the
    // asset and issue kind checks into play.
    const QString direct = home.File(QStringLiteral("库存物资直接领用单.tab"));
    ASSERT_TRUE(QFile::copy(tpl, direct));
    const QString reg = QStringLiteral("Select ID, EquipType, ZCIOType, DepartMent, AccountType, CWCode, AuthStatus From EquipMent Where ID<=3 Order By ID");
    const struct {
        int row;
        const char* text;
    } cases[] = {
        {1, "资产明细这里只能打印库存物资直接领用单，出入库状态为【直接领用】才能打印！"},
        {2, "库存物资才能打印库存物资直接领用单，资产类型必须为【固定资产】，请在右上角选择固定资产减少报表！"},
        {3, "选定的库存物资经费管理部门不能为空，为空则不能打印！"},
    };
    for (const auto& c : cases) {
        MsgBoxSeam::ClearLog();
        Print(5101, reg, {c.row}, {"OK"}, 0, direct);
        EXPECT_EQ(Texts().value(1), QString::fromUtf8(c.text)) << c.row;
    }
    // Still the one row of the change document; the three refusals added nothing.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_LSM")), 1);
}

// Sums are 20, 6 and 4, together 30, all from 上级调拨. The 供应部队 items give 20 + 4 = 24 and the 自用
// item 6. That item is selected first and lies between the others by ID, so totals taken from the
// first row's group alone would come out wrong.
TEST_P(PrintGridTest, TotalsCoverEveryGroupBySourceAndIssueKind) {
    Item(1, "一部", "上级调拨", "供应部队", 2, 10);
    Item(2, "一部", "上级调拨", "自用", 1, 6);
    Item(3, "一部", "上级调拨", "供应部队", 1, 4);
    Print(6094, kFS, {2, 1, 3});
    RecordsetPtr l = db.OpenRs(QStringLiteral("Select * From Equip_LSM"));
    ASSERT_TRUE(l && !l->Eof());
    const struct {
        const char* field;
        double value;
    } want[] = {{"TotalPrice", 30}, {"TotalAmount", 4},  {"TotalPrice1", 30},  {"TotalPrice11", 24},
                {"TotalPrice12", 6}, {"TotalPrice2", 0}, {"TotalPrice21", 0}, {"TotalPrice22", 0}};
    for (const auto& w : want) EXPECT_EQ(Val(l->Fields(QString::fromLatin1(w.field))), w.value) << w.field;
}

TEST_P(PrintGridTest, NothingIsWrittenWhenPrintingStops) {
    Item(1, "一部", "上级调拨", "供应部队", 1, 1);
    // The template missing: said before any ledger row or stamp.
    const QString missing = home.File(QStringLiteral("无此报表.tab"));
    Print(6094, kFS, {1}, {"OK"}, 0, missing);
    EXPECT_EQ(Texts().value(1), QStringLiteral("报表文件[") + missing + QStringLiteral("]不存在，请在样式设计中选择相应的报表文件！"));
    // The export's file dialog cancelled.
    MsgBoxSeam::ClearLog();
    // Type 2 exports. The first answer accepts the question, and the empty second one stands for
    // the dismissed file dialog.
    Print(6094, kFS, {1}, {"OK", ""}, 2);
    EXPECT_EQ(MsgBoxSeam::Log().value(1).kind, QStringLiteral("save"));
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_LSM")), 0);
    EXPECT_EQ(Codes(QStringLiteral("Equip_FS")), QStringList{QString()});
    // A grid type without a document table prints without a ledger row.
    Print(5104, QStringLiteral("Select *, '办理审结' As AuthStatus From Equip_FS"), {1});
    // The first print of this test to reach the preview; the two before it stopped earlier.
    EXPECT_EQ(previews, 1);
    EXPECT_FALSE(shown.Main);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_LSM")), 0);
    // A statement failing after the ledger row went in: the row goes too, and the user is told.
    Exec(QStringLiteral("Insert Into Equip_ZCCZ (ID, ObjID, Code, AmountEx, SumP, AuthStatus) Values (1, 1, 'CZ1', 1, 2, '办理审结')"));
    // The grid's own query reads the table, so it still loads. Only the print, which needs the
    // view, fails.
    Exec(QStringLiteral("Drop View v_Equip_ZCCZ"));
    MsgBoxSeam::ClearLog();
    Print(5105, QStringLiteral("Select * From Equip_ZCCZ"), {1});
    EXPECT_EQ(Texts().value(1), QStringLiteral("生成流水码失败，没有打印，也没有保存任何内容，详见错误日志！"));
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_LSM")), 0);
    // The document's stamp must be undone together with the ledger row, or it would carry a code
    // that no batch belongs to.
    EXPECT_EQ(Codes(QStringLiteral("Equip_ZCCZ")), QStringList{QString()});
    // Design: no question, no check, no ledger row; the template without data.
    MsgBoxSeam::ClearLog();
    // Neither a selection nor a scripted answer is given, since design mode should need none.
    Print(6094, kFS, {}, {}, 1);
    EXPECT_TRUE(Texts().isEmpty());
    EXPECT_EQ(previews, 2);
    EXPECT_EQ(shown.Mode, 1);
    EXPECT_FALSE(shown.Main);
}

TEST_P(PrintGridTest, AnOlderAccountSetGetsTheColumnsAndItsViewsShowThem) {
    // As an older version left it: the attached items without a serial code, their view made over that.
    Exec(QStringLiteral("Drop View v_Equip_FS"));
    // The view is dropped first because it takes all columns of this table.
    Exec(QStringLiteral("Alter Table Equip_FS Drop Column CWCode"));
    Exec(QStringLiteral("Create View v_Equip_FS AS SELECT D.*, E.AmountIn, E.AmountOut, E.AmountKC "
                        "FROM Equip_FS AS D LEFT JOIN EquipMent AS E ON D.ObjID = E.ID"));
    // OpenRs gives null for a failing statement. This confirms that the old state is really in
    // place, so the upgrade has something to do.
    ASSERT_FALSE(db.OpenRs(QStringLiteral("Select CWCode From v_Equip_FS")));
    AccountSets::UpgradeAccountSet(db);
    // Writes CWCode, so it works only if the upgrade gave the table its column back. The select
    // after it then tests the view separately.
    Item(1, "一部", "上级调拨", "供应部队", 1, 1, QStringLiteral("7"));
    EXPECT_EQ(Scalar(QStringLiteral("Select CWCode From v_Equip_FS")).toString(), QStringLiteral("7"));
}

// Every kind whose entry window prints lists shipped templates, and each template reads only fields of the
// records its print hands it: the head (#) and the lines (@).
TEST_P(PrintGridTest, EveryPrintingKindShipsTemplatesOverItsOwnFields) {
    // The shipped system database, opened on its own beside the test's gDbSys and only queried
    // here.
    clsDbAdo stage;
    stage.DBSource = Install::StageDir() + QStringLiteral("/Data/wqcfg.sys");
    ASSERT_TRUE(stage.OpenDB()) << stage.ErrText().toStdString();
    const struct {
        long kind;
        const char* head;
        const char* lines;
    } kinds[] = {
        {5101, "v_EquipMent", "OA_AuthStep"}, {5106, "EquipMent", "v_Equip_FS"},   {5302, "Equip_MXYK", "OA_AuthStep"},
        {5303, "Equip_MXCK", "OA_AuthStep"}, {5036, "Equip_PDM", "v_Equip_PDD"},  {6003, "v_Equip_WX", "Equip_WX"},
        {6022, "Equip_JYJLM", "v_Equip_JYJLD"}, {6026, "Equip_SYM", "v_Equip_SYD"}, {6027, "Equip_IOM", "v_Equip_IOD"},
        {6038, "Equip_IOM", "v_Equip_IOD"},  {6053, "Equip_DBM", "v_Equip_DBD"},  {6073, "Equip_IOM", "v_Equip_IOD"},
        {6074, "Equip_BFM", "v_Equip_BFD"},  {6082, "Equip_DBM", "v_Equip_DBD"},
    };
    // Field names in lower case, so that the comparison with the templates ignores case. Callers
    // pass a condition that is never true, as only the columns matter. The lambda returns a value,
    // so it has to use EXPECT: ASSERT needs a void function.
    auto fields = [&](const QString& sql) {
        QStringList f;
        RecordsetPtr rs = db.OpenRs(sql);
        EXPECT_TRUE(rs) << sql.toStdString() << db.ErrText().toStdString();
        for (int i = 0; rs && i < rs->FieldCount(); ++i) f << rs->Field(i).Name.toLower();
        return f;
    };
    for (const auto& k : kinds) {
        RecordsetPtr list = stage.OpenRs(QStringLiteral("Select ParentPath, RptFileName From DBTblList Where ID=%1").arg(k.kind));
        ASSERT_TRUE(list && !list->Eof()) << k.kind;
        const QString folder = QStringLiteral(LANXU_SOURCE_DIR "/data/reports/") + CStr(list->Fields(0)) + u'/';
        RecordsetPtr files = stage.OpenRs(QStringLiteral("Select FileName From DBTblDftRpt Where IsSys=1 And ObjID=%1 Order By OrderNo").arg(k.kind));
        ASSERT_TRUE(files && !files->Eof()) << k.kind;
        EXPECT_EQ(CStr(files->Fields(0)), CStr(list->Fields(1))) << k.kind; // the default comes first
        for (; !files->Eof(); files->MoveNext()) {
            const QString name = CStr(files->Fields(0));
            // This template prints a batch whatever the kind, so its fields are checked against
            // the ledger and the attached items, not against the kind's own tables.
            const bool batch = name == QStringLiteral("附属设备流水单");
            const QStringList head = fields(QStringLiteral("Select * From ") + (batch ? QStringLiteral("Equip_LSM") : QString::fromLatin1(k.head)) +
                                            QStringLiteral(" Where 1=0"));
            // AmountDJ is computed in the query, so it has to be added here for a cell bound to it
            // to be found.
            const QStringList lines = fields(batch ? QStringLiteral("Select *,AmountEx*1 As AmountDJ From Equip_FS Where 1=0")
                                                   : QStringLiteral("Select * From ") + QString::fromLatin1(k.lines) + QStringLiteral(" Where 1=0"));
            ReportControl rc;
            ASSERT_TRUE(rc.OpenFile(folder + name + QStringLiteral(".tab"))) << name.toStdString();
            EXPECT_EQ(rc.GetCellUserValue(1, 1), 1) << name.toStdString();
            if (batch) {
                EXPECT_EQ(rc.GetCellUserValue(1, 2), 8);
            }
            int bound = 0;
            for (int r = 1; r <= rc.GetRows(); ++r)
                for (int c = 1; c <= rc.GetCols(); ++c) {
                    const QString t = rc.GetCellText(r, c);
                    if (!t.startsWith(u'#') && !t.startsWith(u'@')) continue;
                    ++bound;
                    // The leading sign picks the record and is cut off before the lookup: a cell
                    // #CWCode is sought as cwcode among the head's fields.
                    EXPECT_TRUE((t.startsWith(u'#') ? head : lines).contains(t.mid(1).toLower())) << name.toStdString() << " " << t.toStdString();
                }
            // Without at least five bound cells, a template that loaded empty would pass with
            // nothing compared.
            EXPECT_GT(bound, 4) << name.toStdString();
        }
    }
}

} // namespace
