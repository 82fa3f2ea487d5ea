/*
 * Tests the approval of records from submission to final pass, on each database engine.
 * CheckSubmitAuth and CheckFinalAuthFields refuse unfit records with a message, SaveAuthInfoOne
 * stores one decision, SaveAuthInfoOneAfter applies what a concluded document changes elsewhere,
 * and SaveAuthInfoAll does this for the ticked rows of a grid. The tests share the account set,
 * the logged-in user, the box log and two replaceable hooks for dialogs, so the fixture sets these
 * up and puts them back. Most checks read the database after a call, since a refusal must also
 * leave the stored rows as they were.
 */
#include "RecordsFixture.h"
#include "grid/GridSeams.h"
#include "records/mdlDoc_Flow.h"
#include "grid/dlgInput.h"
#include "support/VoucherViews.h"

#include <QComboBox>

namespace {

// Asset cards, units of registration 7 and their issue records; flow 1 has one step that names nobody, so
// holders of the kind's audit right decide it: the administrator, logged in with his rights.
class AuthTest : public RecordsTest {
protected:
    // Leaves asset 7 with units 1 to 4 and asset 8 with unit 5, so that each effect on asset 7 can
    // be seen to spare a foreign unit.
    void SetUp() override {
        RecordsTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be tested here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // The shipped flows make way for the fixture's.
        Exec(QStringLiteral("Delete From OA_FlowStep"));
        Exec(QStringLiteral("Delete From OA_FlowList"));
        Exec(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (1, 1, 1, '审批', '')"));
        Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm) Values (1, '出库审批', 1, 5303, '[所有人]')"));
        for (int id = 1; id <= 4; ++id)
            Exec(QStringLiteral("Insert Into Equip_MX (ID, ObjID, CKName, Address, LYType, DBState) Values (%1, 7, 'W0', 'X', '', '')").arg(id));
        Exec(QStringLiteral("Insert Into Equip_MX (ID, ObjID, CKName) Values (5, 8, 'W0')"));
        Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, Amount) Values (7, 'U7', '吊车', 4)"));
        UserName = QStringLiteral("Admin");
        UserID = 1;
        InitUserPerm();
        // FlowLoader hands out a reference to a shared hook; the old one is kept for TearDown
        // because the replacement would otherwise stay in place for later tests.
        loader = dlgInput::FlowLoader();
        dlgInput::FlowLoader() = [](QComboBox* list, long kind) {
            for (const FlowChoice& f : UserFlowList(kind, UserName)) list->addItem(f.Name, QVariant::fromValue(f.ID));
        };
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
    }
    void TearDown() override {
        MsgBoxSeam::Script({});
        // A test may install a lambda that captures its locals by reference. Leaving it in place
        // would have later dialogs call into a finished stack frame.
        GridSeams::RunModal = [](QDialog* d) { return d->exec(); };
        dlgInput::FlowLoader() = loader;
        PermDict = {};
        RecordsTest::TearDown();
    }
    std::function<void(QComboBox*, long)> loader;
    // Callers pass .get() of the returned temporary, which stays alive until the end of the full
    // expression that makes the call. A pointer kept beyond that statement would dangle.
    RecordsetPtr Row(const QString& table, long id) {
        return db.OpenRs(QStringLiteral("Select * From %1 Where ID=%2").arg(table).arg(id));
    }
    // values is raw SQL for the eight columns after ID, in the order of the column list: texts
    // bring their own quotes and a quote inside a text is doubled.
    void Issue(long id, const QString& values) {
        Exec(QStringLiteral("Insert Into Equip_MXCK (ID, ObjID, BillMan, MXList, InCK, OutCK, Address, LYType, AmountEx) Values (%1, %2)")
                 .arg(id)
                 .arg(values));
    }
    // The boxes shown since the last call.
    QStringList Texts() {
        QStringList t;
        for (const auto& s : MsgBoxSeam::Log()) t << s.text;
        MsgBoxSeam::ClearLog();
        return t;
    }
    // Gives one value per unit in ID order, with an empty place for a null. "完成,完成,,," thus means
    // units 1 and 2 are set and 3 to 5 are not; a deleted unit has no place at all.
    QString Units(const char* field) {
        QStringList v;
        for (RecordsetPtr rs = db.OpenRs(QStringLiteral("Select %1 From Equip_MX Order By ID").arg(QLatin1String(field)));
             rs && !rs->Eof(); rs->MoveNext())
            v << CStr(rs->Fields(0));
        return v.join(u',');
    }
};

TEST_P(AuthTest, SubmissionChecks) {
    const QString ask = QStringLiteral("请确认提交审核部门是否正确，数量 单价 金额 是否吻合，单击确定继续提交！");
    const QString bad = QStringLiteral("数量 * 单价 <> 金额 ,相差太大");
    // Amount 2 times price 10 is 20. A total of 20.02 is close enough, while 20.03 puts the
    // warning before the question. The warning does not refuse by itself: the second case passes
    // on OK, the third fails on Cancel.
    struct Case {
        const char* sumP;
        const char* answer;
        bool prefix, ok;
    } cards[] = {{"20.02", "OK", false, true}, {"20.03", "OK", true, true}, {"0", "Cancel", true, false}};
    for (const Case& c : cards) {
        Exec(QStringLiteral("Delete From EquipMent"));
        Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, Amount, Price, SumP) Values (1, 'A', 'B', 2, 10, %1)")
                 .arg(QLatin1String(c.sumP)));
        MsgBoxSeam::Script({QString::fromLatin1(c.answer)});
        EXPECT_EQ(CheckSubmitAuth(5101, Row(QStringLiteral("EquipMent"), 1).get()), c.ok) << c.sumP;
        EXPECT_EQ(Texts(), QStringList{(c.prefix ? bad : QString()) + ask}) << c.sumP;
    }

    // A registration: its unit rows must match the registered quantity.
    Apply(QStringLiteral("CREATE TABLE Reg_T (ID LONG PRIMARY KEY, AmountDJ DOUBLE);"));
    Exec(QStringLiteral("Insert Into Reg_T (ID, AmountDJ) Values (7, 4)"));
    Exec(QStringLiteral("Insert Into Reg_T (ID, AmountDJ) Values (8, 2)"));
    // Asset 7 has four units against a registered 4. Asset 8 has one against a registered 2 and is
    // refused.
    EXPECT_TRUE(CheckSubmitAuth(5301, Row(QStringLiteral("Reg_T"), 7).get()));
    EXPECT_FALSE(CheckSubmitAuth(5301, Row(QStringLiteral("Reg_T"), 8).get()));
    EXPECT_EQ(Texts(), QStringList{"登记入库数量跟资产明细数量不一致，请检查确保生产的资产明细数量跟登记数量一致！"});

    // Issue records, one message for all that fail.
    const QString fix = QStringLiteral("不能提交审核，请完善这些字段信息，再重新提交审批！");
    const QString qty = QStringLiteral("出库数量必须大于0！ \r") + fix;
    const QString dest = QStringLiteral("做出库时候，转入仓库等字段不能为空！ \r") + fix;
    const QString same = QStringLiteral("转入仓库不能跟转出仓库是同一个仓库，请重新选择转入仓库！");
    // The same warehouse on both sides is refused for 调拨出库 but accepted for plain 出库. A quantity
    // of 0.5 is refused just as 0 is. The last record breaks two rules, and both texts arrive
    // joined in one box.
    struct Issued {
        const char* values;
        QString message;
    } issues[] = {
        {"7, 'Li', '1', 'B', 'A', '', '调拨出库', 1", QString()},
        {"7, 'Li', '1', 'A', 'A', '', '调拨出库', 1", same},
        {"7, 'Li', '1', 'A', 'A', '', '出库', 1", QString()},
        {"7, 'Li', '1', 'B', 'A', '', '出库', 0.5", qty},
        {"7, 'Li', '1', '', 'A', '', '出库', 0", qty + dest},
    };
    // The records get IDs 11 to 15. Record 15, refused here as kind 5303, is used again below as
    // kind 5302, which lets it through.
    long id = 10;
    for (const Issued& c : issues) {
        Issue(++id, QString::fromUtf8(c.values));
        EXPECT_EQ(CheckSubmitAuth(5303, Row(QStringLiteral("Equip_MXCK"), id).get()), c.message.isEmpty()) << c.values;
        EXPECT_EQ(Texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.values;
    }
    // Other kinds pass without a word.
    EXPECT_TRUE(CheckSubmitAuth(5302, Row(QStringLiteral("Equip_MXCK"), 15).get()));
    EXPECT_TRUE(Texts().isEmpty());
}

TEST_P(AuthTest, FinalApprovalChecks) {
    // BGMan and Address are left out on purpose: they are the two fields the first refusal names,
    // and the update below fills them.
    Exec(QStringLiteral(
        "Insert Into EquipMent (ID, Code, Name, GroupID, XHType, EquipType, BarCode, Unit, Amount, Price, OriginValue, EndValue, "
        "JRate, UseYears, ZJMethod, UseState, BuyDate, BeginDate, ChangeType, Factory, FactoryCode, BuildDate, Remark, "
        "UseDepartMent) Values (1, 'A1', '泵', 1, 'X', '固定资产', 'B', '台', 1, 1, 1, 1, 1, 1, '平均', '在用', "
        "'2024-01-01', '2024-01-01', '购入', 'F', 'FC', '2024-01-01', 'R', '设备部')"));
    const QString fix = QStringLiteral("等字段不能为空，不能通过终审，请完善这些字段信息，再重新审批通过！");
    // Every field of the layout but the four it may leave empty: 保管人 and 存放地点 hold the flow back,
    // though the card window lets them go empty.
    EXPECT_FALSE(CheckFinalAuthFields(5101, Row(QStringLiteral("EquipMent"), 1).get()));
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("资产编码[A1]名称[泵]  \r保管人,\r存放地点,\r") + fix});
    Exec(QStringLiteral("Update EquipMent Set BGMan='Li', Address='一楼'"));
    EXPECT_TRUE(CheckFinalAuthFields(5101, Row(QStringLiteral("EquipMent"), 1).get()));
    EXPECT_TRUE(CheckFinalAuthFields(5106, Row(QStringLiteral("EquipMent"), 1).get()));
    EXPECT_TRUE(Texts().isEmpty());
    // Without a readable layout the flow does not conclude.
    auto closed = std::make_shared<clsDbAdo>();
    // A connection that was never opened stands in for the system database, so the layout cannot
    // be read. The check must then refuse with one message rather than pass a card it could not
    // examine.
    gDbSys = closed;
    EXPECT_FALSE(CheckFinalAuthFields(5101, Row(QStringLiteral("EquipMent"), 1).get()));
    EXPECT_EQ(Texts().size(), 1);
    // Has to be put back before the next check, and before teardown, since gDbSys is global.
    gDbSys = sys;

    // Both the target warehouse and Address are empty, yet only the warehouse is reported.
    Issue(1, QStringLiteral("7, 'Li', '1', '', 'A', '', '出库', 1"));
    EXPECT_FALSE(CheckFinalAuthFields(5303, Row(QStringLiteral("Equip_MXCK"), 1).get()));
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("转入仓库\r") + fix});
}

TEST_P(AuthTest, EffectsOfTheFinalApproval) {
    // Cards: the registered quantity; a main card's items refresh the assets they come from.
    Exec(QStringLiteral("Insert Into EquipMent (ID, Amount, AmountDJ, Price, SumP) Values (1, 5, 3, 2, 0)"));
    Exec(QStringLiteral("Insert Into EquipMent (ID, Amount, Price, SumP) Values (2, 3, 2, 0)"));
    Exec(QStringLiteral("Insert Into EquipMent (ID, Amount, Price, SumP) Values (3, 4, 2, 0)"));
    Exec(QStringLiteral("Insert Into Equip_FS (ID, PID, ObjID) Values (1, 1, 2)"));
    EXPECT_TRUE(SaveAuthInfoOneAfter(5101, QStringLiteral("EquipMent"), 1));
    // Kind 5101 copies the card's Amount 5 over the registered 3.
    EXPECT_EQ(Num(QStringLiteral("Select AmountDJ From EquipMent Where ID=1")), 5);
    EXPECT_TRUE(SaveAuthInfoOneAfter(5106, QStringLiteral("EquipMent"), 1));
    // Equip_FS ties main card 1 to asset 2, whose total becomes 3 * 2 = 6. A sum of 6 over the
    // whole table shows that assets 1 and 3 were not recomputed.
    EXPECT_EQ(Num(QStringLiteral("Select Sum(SumP) From EquipMent")), 6);
    Exec(QStringLiteral("Insert Into Equip_ZCCZ (ID, ObjID) Values (1, 3)"));
    EXPECT_TRUE(SaveAuthInfoOneAfter(5105, QStringLiteral("Equip_ZCCZ"), 2)); // gone: nothing
    EXPECT_TRUE(SaveAuthInfoOneAfter(5107, QStringLiteral("Equip_ZCBG"), 1)); // changes change nothing
    EXPECT_EQ(Num(QStringLiteral("Select SumP From EquipMent Where ID=3")), 0);
    EXPECT_TRUE(SaveAuthInfoOneAfter(5105, QStringLiteral("Equip_ZCCZ"), 1));
    // Asset 3 is reached through the ObjID of the Equip_ZCCZ row: 4 * 2 = 8. The two calls before
    // it also returned true but left the total at 0.
    EXPECT_EQ(Num(QStringLiteral("Select SumP From EquipMent Where ID=3")), 8);

    // Units: a registration, an issue (one leading comma, a quote in the warehouse), a relocation.
    EXPECT_TRUE(SaveAuthInfoOneAfter(5301, QStringLiteral("Reg_T"), 7));
    // Units 1 to 4 belong to asset 7 and are marked; the empty last place is unit 5 of asset 8.
    EXPECT_EQ(Units("DBState"), QStringLiteral("完成,完成,完成,完成,"));
    // The doubled quote stores O'Neil. The effect must carry that name into its own update of the
    // units without breaking the statement.
    Issue(1, QStringLiteral("7, 'Li', ',1,2', 'O''Neil', 'A', '二楼', '领用出库', 2"));
    Issue(2, QStringLiteral("7, 'Li', ',3', 'C', 'A', '三楼', '', 1"));
    // Had this list been pasted into a statement, it would empty Equip_MX. The last CKName check
    // finds all five units with their values, so both this list and the one with two leading
    // commas are rejected as a whole.
    Issue(3, QStringLiteral("7, 'Li', '4);Delete From Equip_MX;--', 'D', 'A', '', '', 1"));
    Issue(4, QStringLiteral("7, 'Li', ',,4', 'D', 'A', '', '', 1"));
    EXPECT_TRUE(SaveAuthInfoOneAfter(5303, QStringLiteral("Equip_MXCK"), 1));
    EXPECT_EQ(Units("CKName"), QStringLiteral("O'Neil,O'Neil,W0,W0,W0"));
    // The registration above had already set 入库 on units 1 to 4; the issue overwrites it on the
    // two units it lists.
    EXPECT_EQ(Units("LYType"), QStringLiteral("领用出库,领用出库,入库,入库,"));
    EXPECT_EQ(Units("Address"), QStringLiteral("二楼,二楼,X,X,"));
    EXPECT_TRUE(SaveAuthInfoOneAfter(5302, QStringLiteral("Equip_MXCK"), 2));
    EXPECT_EQ(Units("CKName"), QStringLiteral("O'Neil,O'Neil,C,W0,W0"));
    // A list that is no list of units moves nothing and fails; a document that is gone has nothing to do.
    for (long bad : {3L, 4L}) EXPECT_FALSE(SaveAuthInfoOneAfter(5303, QStringLiteral("Equip_MXCK"), bad));
    EXPECT_TRUE(SaveAuthInfoOneAfter(5303, QStringLiteral("Equip_MXCK"), 99));
    EXPECT_EQ(Units("CKName"), QStringLiteral("O'Neil,O'Neil,C,W0,W0"));

    // A contract payment recomputes its contract; none when the payment is gone.
    Exec(QStringLiteral("Insert Into HTB (ID, Name, TotalPrice) Values (5, 'C', 1000)"));
    Exec(QStringLiteral("Insert Into HT_FKB (ID, ObjID, FKMoneySQ, FKFBF, FKCLF, FlagE, AuthStatus) "
                        "Values (1, 5, 300, 200, 100, 1, '办理审结')"));
    // Payment 2 does not exist, so the call succeeds and contract 5 keeps its sum of 0. Payment 1
    // then brings both its own FKMoneySJ and the contract's sum to 300.
    EXPECT_TRUE(SaveAuthInfoOneAfter(4249, QStringLiteral("HT_FKB"), 2));
    EXPECT_TRUE(Texts().isEmpty());
    EXPECT_EQ(Num(QStringLiteral("Select SumFKMoneySJ From HTB Where ID=5")), 0);
    EXPECT_TRUE(SaveAuthInfoOneAfter(4249, QStringLiteral("HT_FKB"), 1));
    EXPECT_TRUE(Texts().isEmpty());
    EXPECT_EQ(Num(QStringLiteral("Select FKMoneySJ From HT_FKB Where ID=1")), 300);
    EXPECT_EQ(Num(QStringLiteral("Select SumFKMoneySJ From HTB Where ID=5")), 300);

    // Stock vouchers by their exact table name (a table of its own in place of the shipped one).
    // Views stand on the voucher tables; the server will not drop a table under them.
    ASSERT_TRUE(DropViewsOver(db, QStringLiteral("JXC_IOCK"))) << db.ErrText().toStdString();
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Drop Table JXC_IOCK"))) << db.ErrText().toStdString();
    Apply(QStringLiteral("CREATE TABLE JXC_IOCK (ID LONG PRIMARY KEY, CheckFlag LONG DEFAULT 0);"),
          QStringLiteral("INSERT INTO JXC_IOCK (ID, CheckFlag) VALUES (42, 0);"));
    // The table name is matched with its case: the lower-case name returns true but leaves
    // CheckFlag at 0, and only the exact name sets it to 1.
    EXPECT_TRUE(SaveAuthInfoOneAfter(9001, QStringLiteral("jxc_iock"), 42));
    EXPECT_EQ(Num(QStringLiteral("Select CheckFlag From JXC_IOCK")), 0);
    EXPECT_TRUE(SaveAuthInfoOneAfter(9001, QStringLiteral("JXC_IOCK"), 42));
    EXPECT_EQ(Num(QStringLiteral("Select CheckFlag From JXC_IOCK")), 1);
}

// A unit document names units of its own asset, each once, no more than the asset's quantity.
TEST_P(AuthTest, UnitLinesAreTheAssetsOwn) {
    // With the quantity at 3, the four units that really belong to asset 7 are one too many, which
    // the last case needs.
    Exec(QStringLiteral("Update EquipMent Set Amount=3 Where ID=7"));
    // An empty list is refused only when lines are required. One leading comma and blanks around a
    // number are accepted. Each refusal quotes the entry at fault, except the last, which gives
    // the counts 4 and 3.
    const struct {
        const char* list;
        bool needLines;
        const char* refusal;
    } cases[] = {
        {"", false, ""},
        {"", true, "资产明细不能为空，没有可移动的资产明细！"},
        {"1,2", true, ""},
        {",1, 3", true, ""},
        {"1,x", false, "资产明细【x】不是有效的明细编号！"},
        {"1);Delete From Equip_MX;--", false, "资产明细【1);Delete From Equip_MX;--】不是有效的明细编号！"},
        {"1,1", false, "资产明细【1】重复！"},
        {"1,99", false, "资产明细【99】不存在！"},
        {"5", false, "资产明细【5】不属于该资产！"},
        {"1,2,3,4", false, "资产明细有4项，多于资产数量3！"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnitLinesRefusal(db, 7, QString::fromUtf8(c.list), c.needLines), QString::fromUtf8(c.refusal)) << c.list;
    // All five units are still there, so checking the list that contains a Delete ran none of it.
    EXPECT_EQ(Units("ID"), QStringLiteral("1,2,3,4,5"));
}

// A concluded document moves every unit it names or, with a message, none: a unit that is gone since the
// save stops the final pass and the document stays where it was.
TEST_P(AuthTest, AConcludedDocumentMovesEveryUnitOrNone) {
    Issue(1, QStringLiteral("7, 'Li', '1,2', 'B', 'A', '二楼', '出库', 2"));
    // With an empty sixth argument the call submits the record; 通过 in that place passes it. As the
    // flow has a single step, the first pass is also the final one.
    ASSERT_TRUE(SaveAuthInfoOne(QStringLiteral("出库"), 1, 5303, QStringLiteral("Equip_MXCK"), 1, QString(), QString(), QString()));
    Exec(QStringLiteral("Delete From Equip_MX Where ID=2"));
    // Called only to empty the box log, so that told holds nothing but the messages of the final
    // pass.
    Texts();
    EXPECT_FALSE(SaveAuthInfoOne(QStringLiteral("出库"), 1, 5303, QStringLiteral("Equip_MXCK"), 1, QStringLiteral("通过"), QString(), QString()));
    const QStringList told = Texts();
    ASSERT_FALSE(told.isEmpty());
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("资产明细【2】不存在！"))) << told[0].toStdString();
    // Four places, since unit 2 is deleted. Unit 1 was on the list and still exists, yet it stays
    // in W0: one missing unit holds back the others.
    EXPECT_EQ(Units("CKName"), QStringLiteral("W0,W0,W0,W0"));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select AuthStatus From Equip_MXCK"))), QStringLiteral("等待办理"));
}

TEST_P(AuthTest, ChecksAndEffectsThroughTheDecision) {
    // Quantity 0 makes the submission itself fail, and no step may be stored for it. The update to
    // 2 below then lets the same record through.
    Issue(1, QStringLiteral("7, 'Li', '1,2', 'B', 'A', '二楼', '出库', 0"));
    EXPECT_FALSE(SaveAuthInfoOne(QStringLiteral("出库"), 1, 5303, QStringLiteral("Equip_MXCK"), 1, QString(), QString(), QString()));
    EXPECT_EQ(Texts().size(), 1);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From OA_AuthStep")), 0);
    Exec(QStringLiteral("Update Equip_MXCK Set AmountEx=2"));
    ASSERT_TRUE(SaveAuthInfoOne(QStringLiteral("出库"), 1, 5303, QStringLiteral("Equip_MXCK"), 1, QString(), QString(), QString()));
    ASSERT_TRUE(SaveAuthInfoOne(QStringLiteral("出库"), 1, 5303, QStringLiteral("Equip_MXCK"), 1, QStringLiteral("通过"), QString(), QString()));
    EXPECT_EQ(Units("DBState"), QStringLiteral("完成,完成,,,"));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select AuthStatus From Equip_MXCK"))), QStringLiteral("办理审结"));
    // A concluded flow takes no further pass, so its effects run once.
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(SaveAuthInfoOne(QStringLiteral("出库"), 1, 5303, QStringLiteral("Equip_MXCK"), 1, QStringLiteral("通过"), QString(), QString()));
    EXPECT_EQ(Texts(), QStringList{NoFlowRightText()});

    // A voucher table without its audit flag: the effect fails and the final pass is not stored.
    ASSERT_TRUE(DropViewsOver(db, QStringLiteral("JXC_Order"))) << db.ErrText().toStdString();
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Drop Table JXC_Order"))) << db.ErrText().toStdString();
    // The new table has the columns the flow writes but no CheckFlag, so the submission works and
    // only the effect of the final pass fails.
    Apply(QStringLiteral("CREATE TABLE JXC_Order (ID LONG PRIMARY KEY, BillMan TEXT(50), AuthStatus TEXT(50), NextAuthMan MEMO);"),
          QStringLiteral("INSERT INTO JXC_Order (ID, BillMan) VALUES (3, 'Admin');"));
    ASSERT_TRUE(SaveAuthInfoOne(QStringLiteral("单据"), 1, 9001, QStringLiteral("JXC_Order"), 3, QString(), QString(), QString()));
    EXPECT_FALSE(SaveAuthInfoOne(QStringLiteral("单据"), 1, 9001, QStringLiteral("JXC_Order"), 3, QStringLiteral("通过"), QString(), QString()));
    // The one step is the submission. Record and flow list must both still say 等待办理, because the
    // step, the status and the effect are kept or dropped together.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From OA_AuthStep Where DBID=9001")), 1);
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select AuthStatus From JXC_Order"))), QStringLiteral("等待办理"));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select AuthStatus From OA_FlowAuthList Where DBID=9001"))), QStringLiteral("等待办理"));
}

TEST_P(AuthTest, PagePreparation) {
    GridModel g;
    LoadList(g, QStringLiteral("Select ID, ObjID, CKName From Equip_MX Where ObjID=7 Order By ID"));
    GridAddAuthCols(&g, 0);
    // Row 2 holds record 2. The current row and the tick below are set before GridInitAuthCols, to
    // show that it moves the first along and clears the second.
    g.SetRow(2);
    g.SetTextMatrix(1, g.ColIndex(QStringLiteral("@AuthSubmit")), QStringLiteral("True"));
    GridInitAuthCols(0, &g, 5303, QStringLiteral("Equip_MXCK"), QStringLiteral("未提交/未通过"));
    // A header and four records make 5 rows; state 0 in this group adds a tick-all row at row 1.
    // Record 2 moves from row 2 to 3 and the current row follows it.
    ASSERT_EQ(g.Rows(), 6);
    EXPECT_TRUE(IsAuthAllRow(&g, 1));
    EXPECT_TRUE(g.TextMatrix(1, g.ColIndex(QStringLiteral("ID"))).isEmpty());
    EXPECT_EQ(g.TextMatrix(3, g.ColIndex(QStringLiteral("ID"))), QStringLiteral("2"));
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(g.CellBackColor(1, 1), sysColorInfoBk);
    EXPECT_FALSE(g.ColHidden(g.ColIndex(QStringLiteral("@AuthSubmit"))));
    for (int r = 1; r < g.Rows(); ++r) EXPECT_EQ(g.TextMatrix(r, g.ColIndex(QStringLiteral("@AuthSubmit"))), QStringLiteral("False"));

    GridModel other;
    LoadList(other, QStringLiteral("Select ID From Equip_MX Order By ID"));
    GridAddAuthCols(&other, 0);
    // In another group state 0 adds no tick-all row and hides the submit column: the header and
    // five units stay at 6 rows.
    GridInitAuthCols(0, &other, 5303, QString(), QStringLiteral("等待办理"));
    EXPECT_EQ(other.Rows(), 6);
    EXPECT_FALSE(IsAuthAllRow(&other, 1));
    EXPECT_TRUE(other.ColHidden(other.ColIndex(QStringLiteral("@AuthSubmit"))));
}

// Adds a grid and three issue records to the approval fixture, with helpers that fill the grid,
// tick records, run the batch and read the locks. Records 1 and 3 can be submitted as they stand;
// record 2 needs a quantity first.
class BatchTest : public AuthTest {
protected:
    GridModel g;
    void SetUp() override {
        AuthTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Issue(1, QStringLiteral("7, 'Li', '1', 'B', 'A', '', '出库', 1"));
        Issue(2, QStringLiteral("7, 'Li', '2', 'B', 'A', '', '出库', 0")); // refused by its check
        Issue(3, QStringLiteral("7, 'Li', '3', 'B', 'A', '', '出库', 1"));
        Exec(QStringLiteral("Insert Into Sys_Users (ID, Name, GroupID) Values (201, 'Li', 1)"));
    }
    // The order matters: LoadList resets rows and columns, GridAddAuthCols adds the approval
    // columns to that layout, and GridInitAuthCols fills them and may insert the tick-all row.
    void Load(long state, const QString& group, const QString& sql = QStringLiteral(
                                                    "Select ID, BillMan, FlowID As FLowID, AuthStatus From Equip_MXCK Order By ID")) {
        LoadList(g, sql);
        GridAddAuthCols(&g, state);
        GridInitAuthCols(state, &g, 5303, QStringLiteral("Equip_MXCK"), group);
    }
    // recordRow counts records from 1 and skips a tick-all row. With one header row, record 2 is
    // in row 2 + 2 - 1 = 3 when that row is there, and in row 1 + 2 - 1 = 2 when it is not.
    void Tick(int recordRow, const char* key, const char* value = "True") {
        const int first = IsAuthAllRow(&g, g.FixedRows()) ? g.FixedRows() + 1 : g.FixedRows();
        g.SetTextMatrix(first + recordRow - 1, g.ColIndex(QString::fromLatin1(key)), QString::fromUtf8(value));
    }
    // Lists the lock cell of each record and leaves out the tick-all row. A cell stays empty until
    // the batch has stored a decision for its row.
    QString Locks() {
        QStringList v;
        for (int r = g.FixedRows(); r < g.Rows(); ++r)
            if (!IsAuthAllRow(&g, r)) v << g.TextMatrix(r, g.ColIndex(QStringLiteral("@IsLock")));
        return v.join(u',');
    }
    void Run(long state) { SaveAuthInfoAll(state, QStringLiteral("出库"), &g, 5303, QStringLiteral("Equip_MXCK")); }
};

TEST_P(BatchTest, SubmitModeWithTheFlowChooser) {
    Load(0, QStringLiteral("未提交/未通过"));
    // The chooser: flow 1, cancelled, confirmed without a choice.
    int shown = 0;
    // Steers the replaced dialog: 1 picks the only flow and confirms, 0 confirms with nothing
    // selected, and -1 closes it with result 2, a cancel.
    long answer = 1;
    GridSeams::RunModal = [&](QDialog* d) {
        auto* box = static_cast<dlgInput*>(d);
        ++shown;
        EXPECT_EQ(box->Purpose(), 21);
        EXPECT_EQ(box->GridType(), 5303);
        EXPECT_EQ(box->cmbEdit->count(), 1);
        EXPECT_EQ(box->cmbEdit->itemData(0).toLongLong(), 1);
        box->cmbEdit->setCurrentIndex(answer > 0 ? 0 : -1);
        box->mRet = answer < 0 ? 2 : 1;
        return 0;
    };
    Run(0);
    EXPECT_EQ(Texts(), QStringList{"没有明确审核意见，不能批量提交,请至少选定一条记录进行审核!"});
    Tick(1, "@AuthSubmit");
    Tick(2, "@AuthSubmit");
    Tick(3, "@AuthSubmit");
    // The cancelled run adds no message, so the single text read after the next run belongs to the
    // confirmation without a choice.
    answer = -1;
    Run(0);
    answer = 0;
    Run(0);
    EXPECT_EQ(Texts(), QStringList{"还未选定审核流程!"});
    answer = 1;
    Run(0);
    // Four runs, four dialogs: the chooser opens even in the first run, where no record is ticked,
    // and the complaint about missing ticks comes after it.
    EXPECT_EQ(shown, 4);
    const QStringList t = Texts();
    ASSERT_EQ(t.size(), 2);
    EXPECT_TRUE(t[0].startsWith(QStringLiteral("出库数量必须大于0！")));
    EXPECT_EQ(t[1], QStringLiteral("已经提交[2]条记录\r[1]条记录信息不全不能通过审批!"));
    // Record 2 has quantity 0 and is refused, but the batch goes on to record 3. Its lock stays
    // empty, so it can be corrected and submitted again.
    EXPECT_EQ(Locks(), QStringLiteral("True,,True"));
    // Row 1 is the tick-all row, so row 2 is record 1. The chosen flow is written back into its
    // cell.
    EXPECT_EQ(g.TextMatrix(2, g.ColIndex(QStringLiteral("FLowID"))), QStringLiteral("1"));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From OA_AuthStep Where AuthStatus='提交'")), 2);
}

TEST_P(BatchTest, ApprovalModeRules) {
    for (long id : {1L, 3L})
        ASSERT_TRUE(SaveAuthInfoOne(QStringLiteral("出库"), 1, 5303, QStringLiteral("Equip_MXCK"), id, QString(), QString(), QString()));
    // Record 2 was created with quantity 0 and could not be submitted without this change.
    Exec(QStringLiteral("Update Equip_MXCK Set AmountEx=1 Where ID=2"));
    ASSERT_TRUE(SaveAuthInfoOne(QStringLiteral("出库"), 1, 5303, QStringLiteral("Equip_MXCK"), 2, QString(), QString(), QString()));
    // Empty flow cells: the maker's flow.
    Load(1, QString(), QStringLiteral("Select ID, BillMan, '' As FLowID From Equip_MXCK Order By ID"));
    Tick(1, "@AuthPass");
    Tick(1, "@AuthNote", "好");
    Tick(2, "@AuthPass");
    Tick(2, "@AuthNoPass"); // both: a rejection, counted once
    Tick(3, "@AuthNoPass");
    Tick(3, "@AuthNote", "缺件");
    Run(1);
    EXPECT_EQ(Texts(), QStringList{"已经提交[3]条记录"});
    EXPECT_EQ(Locks(), QStringLiteral("True,True,True"));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select AuthStatus || '/' || AuthNote From Equip_MXCK Where ID=1"))), QStringLiteral("办理审结/好")); // as typed
    // A rejection without a note is stored with the default 不同意, while record 3 keeps the note
    // typed for it.
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select AuthStatus || '/' || AuthNote From Equip_MXCK Where ID=2"))), QStringLiteral("未提交/未通过/不同意"));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select AuthStatus || '/' || AuthNote From Equip_MXCK Where ID=3"))), QStringLiteral("未提交/未通过/缺件"));
}

TEST_P(BatchTest, ListsWithoutTickAllRowOrFlowColumn) {
    // Submit mode in another group: no tick-all row, and the first record is decided too.
    Exec(QStringLiteral("Update Equip_MXCK Set AmountEx=1"));
    Load(2, QStringLiteral("等待办理"), QStringLiteral("Select ID, BillMan, FlowID As FLowID From Equip_MXCK Order By ID"));
    Tick(1, "@AuthSubmit");
    Run(2);
    EXPECT_EQ(Texts(), QStringList{"已经提交[1]条记录"});
    EXPECT_EQ(Locks(), QStringLiteral("True,,"));

    // A refusal by the approver test is counted and the batch goes on; the refused rows stay unlocked.
    Load(1, QString(), QStringLiteral("Select ID, BillMan, FlowID As FLowID From Equip_MXCK Order By ID"));
    // Changed after loading, and the grid has no such column, so the approver test must read the
    // stored record. Admin is not in the new list and is refused.
    Exec(QStringLiteral("Update Equip_MXCK Set NextAuthMan='Lin,' Where ID=1"));
    Tick(1, "@AuthPass");
    Run(1);
    EXPECT_EQ(Texts(), (QStringList{"Admin无审批该流程权限,请联系管理员开通此审批流程权限！", "已经提交[0]条记录\r[1]条记录信息不全不能通过审批!"}));

    // No flow column: the message at the first ticked row, nothing stored.
    Load(1, QString(), QStringLiteral("Select ID, BillMan From Equip_MXCK Order By ID"));
    Tick(2, "@AuthPass");
    Run(1);
    EXPECT_EQ(Texts(), QStringList{"缺少流程ID 【FlowID】字段将无法正确保存,请在显示隐藏列操作中增加FlowID字段！ "});
    // The one step is the submission of record 1 above; neither the refused pass nor the batch
    // without a flow column added another.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From OA_AuthStep")), 1);
}

TEST_P(BatchTest, ProbeDecidesTickedRows) {
    Exec(QStringLiteral("Update Equip_MXCK Set AmountEx=1"));
    for (long id : {1L, 2L, 3L})
        ASSERT_TRUE(SaveAuthInfoOne(QStringLiteral("出库"), 1, 5303, QStringLiteral("Equip_MXCK"), id, QString(), QString(), QString()));
    // The probe is a separate process working on the same database. Record 2 is not in the list of
    // decisions, so it is printed as not locked.
    EXPECT_EQ(Probe("Admin", {"authbatch", "1", "出库", "5303", "Equip_MXCK",
                              "Select ID, BillMan, FlowID As FLowID From Equip_MXCK Order By ID", "1=pass,3=reject"}),
              QStringLiteral("1\tTrue\n2\tFalse\n3\tTrue"));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select AuthStatus From Equip_MXCK Where ID=3"))), QStringLiteral("未提交/未通过"));
}

DB_ENGINES(AuthTest);
// A TEST_P body runs only once its suite is instantiated. BatchTest derives from AuthTest but is a
// suite of its own, so it needs its own line.
DB_ENGINES(BatchTest);

} // namespace
