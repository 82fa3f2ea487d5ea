// Goods written to the catalogue and to goods tables, goods lists loaded into grids, and the catalogue's
// columns and views, on both engines with the shipped account-set schema.
#include <QFile>

#include "app/AcctTest.h"
#include "app/StartupWindows.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "platform/ui/grid/GridModel.h"
#include "support/ProbeFixture.h"
#include "util/mdlFile.h"

namespace {

// Returns the error log as a list of entries, which end in CR LF. A log that cannot be opened
// counts as empty, so a run that wrote nothing passes the isEmpty checks.
QStringList StoreLogLines() {
    QFile log(ErrLogPath());
    if (!log.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// Fixture for tests that write goods. The log checks count exact entries, so they rely on each
// test having a home directory of its own.
class MtlStore : public AcctTest {
protected:
    TempHome home;
    ScopedEnv now{"LANXU_NOW", QStringLiteral("2024-03-05 08:09:10")};
    // The table name goes into the statement as it is, so pass plain names only.
    long count(const QString& table) { return Scalar(QStringLiteral("Select Count(*) From ") + table).toLongLong(); }
};
DB_ENGINES(MtlStore);

// The goods code decides between adding and updating. A new code gets the highest ID plus one,
// which is written back into the record, while a known code overwrites its row and leaves the
// record's ID alone.
TEST_P(MtlStore, AddEditMtlAddsWithTheNextIdAndUpdatesAFoundRowInPlace) {
    clsMtl a;
    a.Code = QStringLiteral("A'1");
    a.Name = QStringLiteral("螺栓");
    a.Price1 = 3.5;
    a.Cess = 13;
    a.PinPai = QStringLiteral("牌");
    a.UseDate = 6;
    a.UpAmount = 100;
    a.DefaultCK = QStringLiteral("总仓");
    AddEditMtl(a);
    EXPECT_EQ(a.ID, 1);
    clsMtl b;
    b.Code = QStringLiteral("B2");
    AddEditMtl(b);
    EXPECT_EQ(b.ID, 2);
    EXPECT_EQ(Scalar(QStringLiteral("Select Name From Pub_CJB Where ID=1")).toString(), QStringLiteral("螺栓"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Code From Pub_CJB Where ID=1")).toString(), QStringLiteral("A'1"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Price1 From Pub_CJB Where ID=1")).toDouble(), 3.5);
    EXPECT_EQ(Scalar(QStringLiteral("Select Cess From Pub_CJB Where ID=1")).toDouble(), 13);
    EXPECT_EQ(Scalar(QStringLiteral("Select PinPai From Pub_CJB Where ID=1")).toString(), QStringLiteral("牌"));
    EXPECT_EQ(Scalar(QStringLiteral("Select UseDate From Pub_CJB Where ID=1")).toLongLong(), 6);
    EXPECT_EQ(Scalar(QStringLiteral("Select DefaultCK From Pub_CJB Where ID=1")).toString(), QStringLiteral("总仓"));

    // A record carrying another ID: the found row keeps its own, and no second row appears.
    clsMtl again;
    // ID 2 belongs to B2. If the store went by ID, it would overwrite B2, which the check of its
    // code below would reveal.
    again.ID = 2;
    again.Code = QStringLiteral("A'1");
    again.Name = QStringLiteral("螺母");
    AddEditMtl(again);
    // The row written was ID 1, but the record still says 2, so after an update the caller must
    // not take this as the ID of the stored row.
    EXPECT_EQ(again.ID, 2);
    EXPECT_EQ(count(QStringLiteral("Pub_CJB")), 2);
    EXPECT_EQ(Scalar(QStringLiteral("Select Name From Pub_CJB Where ID=1")).toString(), QStringLiteral("螺母"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Code From Pub_CJB Where ID=2")).toString(), QStringLiteral("B2"));
    // A second check beside the columns: an error on the way would have left an entry here, even
    // if the values read above were right.
    EXPECT_TRUE(StoreLogLines().isEmpty()) << StoreLogLines().join(u'\n').toStdString();

    // Inside the caller's transaction: undone with it.
    ASSERT_TRUE(db.BeginTrans());
    clsMtl c;
    c.Code = QStringLiteral("C3");
    AddEditMtl(c);
    // The next ID is already handed out inside the open transaction.
    EXPECT_EQ(c.ID, 3);
    // This works only if AddEditMtl does not commit by itself. The record keeps ID 3 afterwards,
    // although no such row exists.
    ASSERT_TRUE(db.RollbackTrans());
    EXPECT_EQ(count(QStringLiteral("Pub_CJB")), 2);
}

// The target table has far fewer columns than a goods record, with no Price1 or Cess for example.
// The store must write those that exist and pass over the others without logging an error.
TEST_P(MtlStore, AddEditRsMtlWritesTheGoodsColumnsTheTableHas) {
    // The existing row has ID 7, not 1, so an added row can be recognised by the ID 8.
    Apply(QStringLiteral("CREATE TABLE Cus_Goods (ID LONG PRIMARY KEY, Code TEXT(20), Name TEXT(50), Unit TEXT(10), "
                         "SalePrice DOUBLE, AgioFlag LONG, UpAmount DOUBLE);"),
          QStringLiteral("INSERT INTO Cus_Goods (ID, Code, Name) VALUES (7, 'G1', 'old');"));
    clsMtl m;
    m.Code = QStringLiteral("G1");
    m.Name = QStringLiteral("新");
    m.Unit = QStringLiteral("个");
    m.SalePrice = 12.5;
    m.UpAmount = 9;
    m.AgioFlag = 0;
    EXPECT_TRUE(AddEditRsMtl(m, QStringLiteral("Cus_Goods")));
    // Row 7 was updated, and as with AddEditMtl its ID is not copied into the record.
    EXPECT_EQ(m.ID, 0);
    EXPECT_EQ(count(QStringLiteral("Cus_Goods")), 1);
    EXPECT_EQ(Scalar(QStringLiteral("Select Name From Cus_Goods Where ID=7")).toString(), QStringLiteral("新"));
    EXPECT_EQ(Scalar(QStringLiteral("Select SalePrice From Cus_Goods Where ID=7")).toDouble(), 12.5);
    EXPECT_EQ(Scalar(QStringLiteral("Select AgioFlag From Cus_Goods Where ID=7")).toLongLong(), 0);
    // The same record with a new code now matches no row, so it is added as 7 + 1 = 8.
    m.Code = QStringLiteral("G2");
    EXPECT_TRUE(AddEditRsMtl(m, QStringLiteral("Cus_Goods")));
    EXPECT_EQ(m.ID, 8);
    EXPECT_EQ(Scalar(QStringLiteral("Select Unit From Cus_Goods Where ID=8")).toString(), QStringLiteral("个"));
    EXPECT_TRUE(StoreLogLines().isEmpty());
    // A table name that is no plain name never reaches a statement.
    EXPECT_FALSE(AddEditRsMtl(m, QStringLiteral("Cus_Goods; Delete From Cus_Goods")));
    // Still the two rows from before: the second statement in the table name was not run.
    EXPECT_EQ(count(QStringLiteral("Cus_Goods")), 2);
    const QStringList log = StoreLogLines();
    // Must be fatal on a mismatch, because the next line reads the first entry.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("clsMtl.AddEditRsMtl() Err(5)"))) << log[0].toStdString();
}

// The two view names must be interchangeable. Each joins the group through GroupID 3 and adds its
// code and name to the goods columns.
TEST_P(MtlStore, BothGoodsViewsGiveTheSameRowsAndColumns) {
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Pub_CJGroup (ID, ParentID, Code, Name) Values (3, 0, 'G', '五金')")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Pub_CJB (ID, GroupID, Code, Name, Cess) Values (1, 3, 'A1', '螺栓', 13)")));
    for (const char* view : {"v_PubCJB", "v_Pub_CJB"}) {
        SCOPED_TRACE(view);
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From ") + QLatin1String(view));
        // OpenRs can give a null pointer, so that is tested before Eof.
        ASSERT_TRUE(rs && !rs->Eof()) << db.ErrText().toStdString();
        EXPECT_EQ(rs->RecordCount(), 1);
        EXPECT_EQ(rs->Fields(QStringLiteral("GroupName")).toString(), QStringLiteral("五金"));
        EXPECT_EQ(rs->Fields(QStringLiteral("GroupCode")).toString(), QStringLiteral("G"));
        EXPECT_EQ(rs->Fields(QStringLiteral("Cess")).toDouble(), 13);
    }
    // Both views were opened successfully in the loop, or the test would have ended there, so the
    // results are used directly.
    EXPECT_EQ(db.OpenRs(QStringLiteral("Select * From v_PubCJB"))->FieldCount(),
              db.OpenRs(QStringLiteral("Select * From v_Pub_CJB"))->FieldCount());
}

// Rebuilds a catalogue of five columns with one goods in it, applies the shipped schema, then
// stores and reads a goods that needs the new columns.
TEST_P(MtlStore, AnAccountSetWithTheOldCatalogueGetsItsColumnsAndView) {
    // The catalogue as account sets made before held it.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Drop View v_PubCJB")));
    // The views go before the table they read, so that the table is not dropped from under them.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Drop View v_Pub_CJB")));
    // The stock view reads the catalogue for the goods consumed on hotel bills.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Drop View v_cjkc")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Drop Table Pub_CJB")));
    Apply(QStringLiteral("CREATE TABLE Pub_CJB (ID LONG PRIMARY KEY, GroupID LONG, Code TEXT(50), Name TEXT(100), CostPrice DOUBLE);"));
    // M.* is expanded when the view is made, so columns added to the table later do not appear by
    // themselves and the upgrade has to make this view again.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Create View v_Pub_CJB As Select G.Code As GroupCode, G.Name As GroupName, M.* "
                                          "From Pub_CJB As M Left Join Pub_CJGroup As G On M.GroupID = G.ID")));
    // This row stands for existing data that has to survive the upgrade.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, CostPrice) Values (5, 'K', '旧', 2)")));
    QFile f(QStringLiteral(LANXU_SOURCE_DIR "/data/acct/26-goods.schema"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString err;
    // Works on the open account set. The error text is only there to explain a failure.
    ASSERT_TRUE(UpgradeSchemaText(db, QString::fromUtf8(f.readAll()), QString(), &err)) << err.toStdString();
    clsMtl m;
    m.Code = QStringLiteral("K");
    m.Name = QStringLiteral("旧");
    m.Price2 = 4;
    m.ProductArea = QStringLiteral("上海");
    // K already exists, so this is an update, and it can fill Price2 and ProductArea only if the
    // upgrade has added them.
    AddEditMtl(m);
    EXPECT_TRUE(StoreLogLines().isEmpty()) << StoreLogLines().join(u'\n').toStdString();
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From v_PubCJB"));
    ASSERT_TRUE(rs && !rs->Eof()) << db.ErrText().toStdString();
    // The old ID shows that the goods was kept and updated. A goods added a second time would have
    // got ID 6.
    EXPECT_EQ(rs->Fields(QStringLiteral("ID")).toLongLong(), 5);
    EXPECT_EQ(rs->Fields(QStringLiteral("Price2")).toDouble(), 4);
    EXPECT_EQ(rs->Fields(QStringLiteral("ProductArea")).toString(), QStringLiteral("上海"));
    // The view the old set kept shows the new columns too (the server fixes a view's columns when made).
    EXPECT_TRUE(db.OpenRs(QStringLiteral("Select CheckFlag, BillMan, AuthDate From v_Pub_CJB"))) << db.ErrText().toStdString();
}

// ---- goods lists ----

class MtlList : public MtlStore {
protected:
    // Prepares four goods, a grid with keyed columns, and progress steps that write to a list
    // instead of showing a window.
    void SetUp() override {
        MtlStore::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Every %1 is replaced by the number, so goods 2 becomes A2 with cost 2.5 and sale price
        // 2.
        for (int i = 1; i <= 4; ++i)
            ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice) "
                                                  "Values (%1, 'A%1', '品%1', '个', %1.5, %1)").arg(i)));
        grid.SetCols(5);
        // Differs on purpose from the five rows needed for four goods, so the loader has to set
        // the row count itself.
        grid.SetRows(3);
        grid.SetFixedRows(1);
        grid.SetFixedCols(1);
        const QStringList keys{"Code", "Name", "CostPrice", "Price"};
        // Column 0 is the fixed one for line numbers, so the keys start at column 1.
        for (int k = 0; k < keys.size(); ++k) grid.SetColKey(k + 1, keys[k]);
        StartupWindowEntries& steps = StartupWindowSteps();
        // The steps are shared by the whole program, and the functions set below point into this
        // fixture. The copy must be taken before they are replaced, so that TearDown can put the
        // old ones back.
        saved = steps;
        steps.SetProgressOn = [this](const QString& caption) { progress << QStringLiteral("on ") + caption; };
        steps.SetProgressValue = [this](int percent) { progress << QString::number(percent); };
        steps.SetProgressOff = [this](const QString&) { progress << QStringLiteral("off"); };
    }
    void TearDown() override {
        StartupWindowSteps() = saved;
        MtlStore::TearDown();
    }
    GridModel grid;
    QStringList progress;
    StartupWindowEntries saved;
};
DB_ENGINES(MtlList);

// The query sorts by ID, so grid row r holds goods r and each cell can be worked out from its row
// number.
TEST_P(MtlList, EveryGoodsBecomesAStoredLine) {
    ASSERT_TRUE(LoadMtlRsToGrid(&grid, &db, QStringLiteral("Select * From v_PubCJB Order By ID")));
    // One report after each goods, as a percentage of all four, with on and off around them.
    EXPECT_EQ(progress, (QStringList{"on 正在加载分部分项数据到网格", "25", "50", "75", "100", "off"}));
    ASSERT_EQ(grid.Rows(), 5);
    EXPECT_EQ(grid.Row(), 1);
    // Drawing must be switched on again once the rows are filled, or the grid would stay frozen.
    EXPECT_TRUE(grid.Redraw());
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(grid.TextMatrix(r, 0), QString::number(r));
        EXPECT_EQ(grid.TextMatrix(r, 1), QStringLiteral("A%1").arg(r));
        EXPECT_EQ(grid.TextMatrix(r, 3), QStringLiteral("%1.5").arg(r));
        EXPECT_EQ(grid.CellBackColor(r, 0), 0u); // stored: no mark
        // Fatal if the row holds no record, since the next lines use it.
        ASSERT_TRUE(GetRowMtl(grid, r));
        EXPECT_TRUE(GetRowMtl(grid, r)->IsSaved);
        // A listed goods keeps its catalogue ID, unlike the look-up for a new voucher line, which
        // sets -1.
        EXPECT_EQ(GetRowMtl(grid, r)->ID, r);
    }
    // Price is the price with tax of the line, not the catalogue's sale price column.
    EXPECT_EQ(grid.TextMatrix(1, 4), QStringLiteral("0"));
}

// The grid is filled first, so the checks show that old rows are removed and not just that none
// are added.
TEST_P(MtlList, AnEmptyOrFailingQueryLeavesTheFixedRows) {
    ASSERT_TRUE(LoadMtlRsToGrid(&grid, &db, QStringLiteral("Select * From v_PubCJB")));
    // Drops the reports of the successful load, leaving those of the empty one to compare.
    progress.clear();
    EXPECT_FALSE(LoadMtlRsToGrid(&grid, &db, QStringLiteral("Select * From v_PubCJB Where ID < 0")));
    EXPECT_EQ(grid.Rows(), 1);
    EXPECT_TRUE(grid.Redraw());
    // Without rows there is no percentage, but the progress display is still closed.
    EXPECT_EQ(progress, (QStringList{"on 正在加载分部分项数据到网格", "off"}));
    // A query that cannot run must end like an empty one: false, only the fixed row left and
    // drawing on.
    EXPECT_FALSE(LoadMtlRsToGrid(&grid, &db, QStringLiteral("Select * From NoSuchTable")));
    EXPECT_EQ(grid.Rows(), 1);
    EXPECT_TRUE(grid.Redraw());
}

// ---- probe ----

class MtlProbeBase : public MtlStore {
protected:
    QTemporaryDir cfg;
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
};
class MtlProbeTest : public ProbeOn<MtlProbeBase> {};
DB_ENGINES(MtlProbeTest);

TEST_P(MtlProbeTest, RowCatalogueAndListSubcommands) {
    // The set may already have a MoneyLen row. Deleting it first leaves the value 3 as the only
    // one.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Delete From Pub_ParmSet Where Code='MoneyLen'")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Pub_ParmSet (ParentID, Code, Value) Values (0, 'MoneyLen', '3')")));
    const QString shadow = QString::number(sysColorBtnShadow);
    // SumP is rounded to the three places of MoneyLen: -2 x 1.00049 = -2.00098 becomes -2.001,
    // while the price keeps all its digits. ExpDate is the date in the batch number, 2024-01-15,
    // plus a UseDate of 6 months. OrderNo reads as 1 although no column holds it.
    EXPECT_EQ(Run({"mtlrow", "Code,Amount,CJPrice,SumP,ExpDate", "Code=A1", "Amount=-2", "CJPrice=1.00049", "PiHao=20240115",
                   "UseDate=6", "--tail", "--read", "Code,Amount,CJPrice,OrderNo"}),
              (QStringList{"row\t1\tA1\t-2\t1.00049\t-2.001\t2024-07-15",
                           QStringList{"color", shadow, shadow, shadow, shadow, "", ""}.join(u'\t'), "Code\tA1",
                           "Amount\t-2", "CJPrice\t1.00049", "OrderNo\t1"}));
    // Without --tail the row gets the unsaved colour in each cell. The text kg is put into the
    // cell afterwards and shows in the row.
    EXPECT_EQ(Run({"mtlrow", "Code,Name,Unit", "Code=A1", "--cell", "Unit=kg", "--read", "Code,Unit", "--ex"}),
              (QStringList{"row\t1\tA1\t\tkg", QStringList{"color", QString::number(kMtlUnsavedColor),
                                                              QString::number(kMtlUnsavedColor), QString::number(kMtlUnsavedColor),
                                                              QString::number(kMtlUnsavedColor)}
                                                  .join(u'\t'),
                           "Code\tA1", "Unit\t"})); // no Amount column: the reading stopped there
    EXPECT_EQ(Run({"addeditmtl", "Code=X1", "Name=甲", "Price1=3"}), QStringList{"ID\t1"});
    // The second run finds X1 and updates it, so its fresh record still has ID 0.
    EXPECT_EQ(Run({"addeditmtl", "Code=X1", "Name=乙"}), QStringList{"ID\t0"});
    // With --table the store also reports success or failure, and the ID follows on from X1.
    EXPECT_EQ(Run({"addeditmtl", "--table", "Pub_CJB", "Code=X2", "SalePrice=5"}), (QStringList{"result\tTrue", "ID\t2"}));
    EXPECT_EQ(Scalar(QStringLiteral("Select Name From Pub_CJB Where ID=1")).toString(), QStringLiteral("乙"));
    const QStringList list = Run({"mtllist", "4", "Select * From v_PubCJB Order By Code"});
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0], QStringLiteral("result\tTrue"));
    EXPECT_TRUE(list[1].startsWith(QStringLiteral("1\tX1\t乙\t"))) << list[1].toStdString();
    EXPECT_TRUE(list[2].startsWith(QStringLiteral("2\tX2\t"))) << list[2].toStdString();
    // An empty list prints the result alone, with no row lines.
    EXPECT_EQ(Run({"mtllist", "4", "Select * From v_PubCJB Where 1=0"}), QStringList{"result\tFalse"});
}

// The probe's goods store keeps what the stock ledger owns of a goods with lines: its costed price stays,
// its unit does not change there, and no goods is stored with a cost below zero.
TEST_P(MtlProbeTest, AddEditMtlLeavesWhatTheLedgerOwns) {
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice) Values (1, 'A003', '商品三', '个', 3.361823)")));
    // This single ledger line is what makes A003 a goods with lines. Without it, the rules below
    // would not apply.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Unit, IOType, Amount) Values (1, 'SH1', 'A003', '个', 1, 12)")));
    // Reads the goods back as text. The cost goes through Val and CStr so that both engines give
    // the same digits, and a missing row gives an empty list, which fails the comparison.
    const auto row = [&] {
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select Name, Unit, CostPrice From Pub_CJB Where Code='A003'"));
        return rs && !rs->Eof() ? QStringList{rs->FieldText(0), rs->FieldText(1), CStr(QVariant(Val(rs->Fields(2))))} : QStringList{};
    };
    // Same unit, other cost: the name is taken over, and the cost of 9.99 is left out without
    // refusing the rest.
    Run({"addeditmtl", "Code=A003", "Name=商品三改", "Unit=个", "CostPrice=9.99"});
    EXPECT_EQ(row(), (QStringList{"商品三改", "个", "3.361823"}));
    // A changed unit refuses the whole record, so the name sent with it is not stored either.
    Run({"addeditmtl", "Code=A003", "Name=再改", "Unit=箱", "CostPrice=3.361823"});
    EXPECT_EQ(row(), (QStringList{"商品三改", "个", "3.361823"}));
    // The way through a named table keeps the same rule: the name changes and the cost of 1 is
    // ignored.
    Run({"addeditmtl", "--table", "Pub_CJB", "Code=A003", "Name=三", "Unit=个", "CostPrice=1"});
    EXPECT_EQ(row(), (QStringList{"三", "个", "3.361823"}));
    // N9 is new and has no lines, so only its negative cost can keep it out of the catalogue.
    Run({"addeditmtl", "Code=N9", "CostPrice=-1"});
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Pub_CJB Where Code='N9'")).toLongLong(), 0);
}

} // namespace
