// The record import and the sub-record import on both engines: conversions, IDs, groups, parents,
// duplicates and suffixes, merge, questions, and a bad row that keeps nothing of the file.
#include "io/ImpRecords.h"
#include "assets/EquipReconcile.h"
#include "assets/mdlRpt.h"
#include "io/dlgImpData.h"
#include "platform/ui/MsgBox.h"
#include "services/LookupFixture.h"
#include "services/mdlSystem.h"
#include "settings/mdlReg.h"
#include "support/BusyTimeout.h"
#include "support/ImpCsv.h"
#include "util/App.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QAction>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolBar>

namespace {

const QString kCancelled = QStringLiteral("。本次导入已取消，没有保存任何记录！");
QString done(long n) { return QStringLiteral("已成功导入%1条记录！对于重复记录系统会自动加上后缀字母").arg(n); }

class ImpRecordsTest : public LookupTest {
protected:
    void SetUp() override {
        LookupTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
        // The import itself, without the asset card's own rules (their test puts them back).
        cardRule = ImpTableRules().take(QStringLiteral("equipment"));
    }
    void TearDown() override {
        ImpTableRules().remove(QStringLiteral("equipment"));
        if (cardRule.start) ImpTableRules().insert(QStringLiteral("equipment"), cardRule);
        LookupTest::TearDown();
    }
    ImpTableRule cardRule;
    // The preview as a load and the Import command leave it: headings in row 0 (keyed), an empty match
    // row, the data from row 2 numbered in column 0.
    void preview(const QList<std::pair<QString, QString>>& cols, const QList<QStringList>& rows) {
        g.SetRows(0);
        g.SetCols(int(cols.size()) + 1);
        g.SetRows(2 + int(rows.size()));
        g.SetFixedRows(1);
        g.SetFixedCols(1);
        for (int c = 0; c < cols.size(); ++c) {
            g.SetColKey(c + 1, cols[c].first);
            g.SetTextMatrix(0, c + 1, cols[c].second);
        }
        for (int r = 0; r < rows.size(); ++r) {
            g.SetTextMatrix(r + 2, 0, QString::number(r + 1));
            for (int c = 0; c < rows[r].size(); ++c) g.SetTextMatrix(r + 2, c + 1, rows[r][c]);
        }
    }
    ImpRecordsInput input(const QString& table, const QString& group = QString()) {
        ImpRecordsInput in;
        in.grdTbl = &g;
        in.table = table;
        in.tableGroup = group;
        return in;
    }
    ImpRecords run(ImpRecordsInput in, bool sub = false) {
        ImpRecords imp(std::move(in));
        imp.Pump = [](int) {};
        sub ? imp.ProcImpProp() : imp.ProcInsDataEx();
        return imp;
    }
    // The asset list's import window on a CSV file, groups matched by name.
    static dlgImpData* openAssetImport(GridModel& list, const QString& csv) {
        listGrid(list, QStringLiteral("Code"));
        auto* d = new dlgImpData;
        d->Init(nullptr, 0, 5101, QStringLiteral("equip_group"), QStringLiteral("EquipMent"), &list, QStringLiteral("资产"), 0);
        d->show();
        OpenCsvInImpWindow(d, csv);
        d->chk[dlgImpData::AutoGroup]->setChecked(true);
        return d;
    }
    // An opener's list: a heading row and one keyed column.
    static void listGrid(GridModel& l, const QString& key) {
        l.SetCols(2);
        l.SetRows(1);
        l.SetFixedRows(1);
        l.SetFixedCols(1);
        l.SetColKey(1, key);
    }
    QString last() const { return MsgBoxSeam::Log().isEmpty() ? QString() : MsgBoxSeam::Log().last().text; }
    QString text(const QString& sql) { return CStr(Scalar(sql)); }
    double Num(const QString& sql) { return Val(CStr(Scalar(sql))); }
    // A date column as "yyyy-MM-dd" (empty for null), the same on both engines.
    QString Day(const QString& sql) {
        const QVariant v = Scalar(sql);
        return v.isNull() || CStr(v).isEmpty() ? QString() : CDate(v).toString(QStringLiteral("yyyy-MM-dd"));
    }

    GridModel g;
};

TEST_P(ImpRecordsTest, RecordFieldsAreConvertedAsTheirTypesAskAndIdsCountOnFromTheLargest) {
    Exec(QStringLiteral("Insert Into EquipMent (ID, Name) Values (41, 'old')"));
    preview({{"Name", "资产名称"}, {"Code", "资产编号"}, {"Amount", "数量"}, {"BuyDate", "购置日期"}, {"XHType", "规格型号"},
             {"GroupName", "分组"}, {"Nothing", "其他"}},
            {{QStringLiteral(" 甲 "), QStringLiteral(" A1\r\n"), QStringLiteral(" 1,200.5 "), QString(),
              QStringLiteral("  x  "), QStringLiteral("办公"), QStringLiteral("y")},
             {QStringLiteral("乙"), QString(), QString(), QStringLiteral("2024-03-05"), QString(), QString(), QString()},
             {QStringLiteral("丙"), QStringLiteral("C3"), QStringLiteral("-3"), QString(), QString(), QString(), QString()}});
    ImpRecordsInput in = input(QStringLiteral("EquipMent"));
    in.impGroup = 7;
    const ImpRecords imp = run(in);
    // A column of no field of the table is named as not imported.
    EXPECT_EQ(last(), done(3) + QStringLiteral("\n以下列没有对应的字段，没有导入：【其他】（可在第一行为它们选择字段后再导入）"));
    EXPECT_TRUE(imp.Committed());
    struct Row {
        int id;
        const char *name, *code, *amount, *buy, *xh;
    };
    const Row want[] = {{42, " 甲 ", "A1", "1200.5", "", "x"}, {43, "乙", "", "", "2024-03-05", ""}, {44, "丙", "C3", "-3", "", ""}};
    for (const Row& w : want) {
        SCOPED_TRACE(w.id);
        const QString where = QStringLiteral(" From EquipMent Where ID=%1").arg(w.id);
        EXPECT_EQ(text(QStringLiteral("Select Name") + where), QString::fromUtf8(w.name));
        EXPECT_EQ(text(QStringLiteral("Select Code") + where), QString::fromUtf8(w.code));
        EXPECT_EQ(text(QStringLiteral("Select Amount") + where), QString::fromUtf8(w.amount));
        EXPECT_EQ(Day(QStringLiteral("Select BuyDate") + where), QString::fromUtf8(w.buy));
        EXPECT_EQ(text(QStringLiteral("Select XHType") + where), QString::fromUtf8(w.xh));
        // Without automatic groups every record has the import group.
        EXPECT_EQ(Num(QStringLiteral("Select GroupID") + where), 7);
    }

    // An empty date is today with the option.
    Exec(QStringLiteral("Delete From EquipMent"));
    preview({{"Name", "资产名称"}, {"BuyDate", "购置日期"}}, {{QStringLiteral("a"), QStringLiteral(" ")}});
    in.dftDate = true;
    run(in);
    EXPECT_EQ(Day(QStringLiteral("Select BuyDate From EquipMent Where ID=1")), QStringLiteral("2024-05-20"));
}

// The asset list as its export writes it comes back as cards with what depreciation needs and the card's
// own rules: the amount computed, the value from it, the residual rate from the residual; a row that breaks
// a rule is refused with its row and column, and nothing of the file is kept.
TEST_P(ImpRecordsTest, AssetCardsKeepTheCardsRules) {
    ImpTableRules().insert(QStringLiteral("equipment"), cardRule);
    const QList<std::pair<QString, QString>> cols{
        {"Code", "资产编号"},      {"Name", "资产名称"},   {"EquipType", "资产类型"}, {"Amount", "数量"},
        {"Price", "单价"},         {"SumP", "金额"},       {"EndValue", "残值"},      {"JRate", "残值率"},
        {"UseYears", "使用年限"}, {"ZJMethod", "折旧方法"}, {"BeginDate", "启用日期"}, {"SumZJVal", "累计折旧"}};
    const QStringList lathe{"Z001", "车床", "固定资产", "1", "12000", "", "600", "", "5", "平均年限法", "2026-03-15", "190"};
    const QStringList mill{"Z002", "铣床", "固定资产", "2", "6000", "99", "", "5", "10", "双倍差额法", "2026-03-15", "727.27"};
    // A residual in cents whose rate is a whole 5 only to the cent.
    const QStringList planer{"Z003", "刨床", "固定资产", "1", "8351.02", "", "417.55", "", "5", "平均年限法", "2026-03-15", "0"};
    preview(cols, {lathe, mill, planer});
    ImpRecordsInput in = input(QStringLiteral("EquipMent"));
    in.impGroup = 7;
    EXPECT_TRUE(run(in).Committed()) << last().toStdString();
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select JRate From EquipMent Where Code='Z003'")), 5);
    const QString z1 = QStringLiteral(" From EquipMent Where Code='Z001'"), z2 = QStringLiteral(" From EquipMent Where Code='Z002'");
    EXPECT_EQ(text(QStringLiteral("Select ZJMethod") + z1), QStringLiteral("平均年限法"));
    EXPECT_EQ(text(QStringLiteral("Select ZJMethod") + z2), QStringLiteral("双倍差额法"));
    // The depreciation kind the card's list would set: the analyses take the card.
    EXPECT_EQ(Num(QStringLiteral("Select ZJType") + z1), 1);
    EXPECT_EQ(Num(QStringLiteral("Select ZJType") + z2), 3);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumP") + z1), 12000);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select OriginValue") + z1), 12000);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select EndValue") + z1), 600);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select JRate") + z1), 5);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumZJVal") + z1), 190);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumP") + z2), 12000); // 2 x 6000, whatever the file said
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select EndValue") + z2), 600);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumZJVal") + z2), 727.27);
    EXPECT_EQ(Day(QStringLiteral("Select BeginDate") + z1), QStringLiteral("2026-03-15"));
    // Assets that exist already: concluded, so that a flow set for the card later books them as it books its own.
    EXPECT_EQ(text(QStringLiteral("Select AuthStatus") + z1), QStringLiteral("办理审结"));
    EXPECT_EQ(text(QStringLiteral("Select AuthStatus") + z2), QStringLiteral("办理审结"));

    const struct {
        int col;
        const char* value;
        const char* refusal;
    } refused[] = {
        {2, "", "第2行【资产类型】的内容无法导入：资产类型不能为空"},
        // A number the card's field cannot hold, though the column could.
        {8, "100000000000000000000", "第2行【使用年限】的内容无法导入：【使用年限】的值“100000000000000000000”超出范围"},
        {4, "-5000", "第2行【单价】的内容无法导入：单价不能为负数！"},
        {6, "-6000", "第2行【残值】的内容无法导入：残值不能为负数！"},
        {6, "20000", "第2行【残值】的内容无法导入：残值不能大于原值！"},
        {9, "工作量法", "第2行【折旧方法】的内容无法导入：“工作量法”不是列表中的值"},
        {3, "0", "第2行【数量】的内容无法导入：数量不能为 0！"},
        {10, "1899-12-31", "第2行【启用日期】的内容无法导入：启用日期【1899-12-31】不在 1900-01-01 至 2099-12-31 之间！"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.value);
        Exec(QStringLiteral("Delete From EquipMent"));
        QStringList bad = mill;
        bad[r.col] = QString::fromUtf8(r.value);
        preview(cols, {lathe, bad});
        EXPECT_FALSE(run(in).Committed());
        EXPECT_TRUE(last().startsWith(QString::fromUtf8(r.refusal))) << last().toStdString();
        // One stop between the reason and what became of the import.
        EXPECT_TRUE(last().endsWith(kCancelled.mid(1)));
        EXPECT_FALSE(last().contains(QStringLiteral("！。"))) << last().toStdString();
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From EquipMent")), 0);
    }
    // A card given its value without a price, as the card window keeps it: the price per unit, the value as
    // its amount.
    Exec(QStringLiteral("Delete From EquipMent"));
    preview({{"Code", "资产编号"}, {"Name", "资产名称"}, {"EquipType", "资产类型"}, {"Amount", "数量"}, {"OriginValue", "原值"}},
            {{"Z3", "刨床", "固定资产", "4", "1000"}});
    EXPECT_TRUE(run(in).Committed()) << last().toStdString();
    const QString z3 = QStringLiteral(" From EquipMent Where Code='Z3'");
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select Price") + z3), 250);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumP") + z3), 1000);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select OriginValue") + z3), 1000);

    // A file without a required column names it.
    Exec(QStringLiteral("Delete From EquipMent"));
    preview({{"Code", "资产编号"}, {"Name", "资产名称"}, {"Amount", "数量"}, {"OriginValue", "原值"}}, {{"Z9", "无类型", "1", "100"}});
    CalcParmDict captions;
    clsCalcParm typeCaption;
    typeCaption.Name = QStringLiteral("资产类型");
    captions.Add(QStringLiteral("EquipType"), typeCaption);
    in.fields = &captions;
    EXPECT_FALSE(run(in).Committed());
    EXPECT_TRUE(last().startsWith(QStringLiteral("第1行【资产类型】的内容无法导入：资产类型不能为空"))) << last().toStdString();
}

TEST_P(ImpRecordsTest, GroupsComeByExactNameAndTheGroupColumnIsRequired) {
    Exec(QStringLiteral("Delete From equip_group"));
    Exec(QStringLiteral("Insert Into equip_group (ID, ParentID, Name, OrderNo) Values (5, 0, '办公', 1)"));
    Exec(QStringLiteral("Insert Into equip_group (ID, ParentID, Name, OrderNo) Values (7, 0, 'Plant', 2)"));
    Exec(QStringLiteral("Insert Into equip_group (ID, ParentID, Name, OrderNo) Values (9, 0, '办公', 3)"));
    CalcParmDict groups;
    LoadCalcParms(QStringLiteral("equip_group"), groups);
    ImpRecordsInput in = input(QStringLiteral("EquipMent"), QStringLiteral("equip_group"));
    in.autoGroup = true;
    in.groups = &groups;

    preview({{"Name", "资产名称"}}, {{QStringLiteral("a")}});
    run(in);
    EXPECT_EQ(last(), QStringLiteral("还未设置分组列，请设置对应的分组，请使用GroupName对应的中文字段！\r"
                                     "当勾选了【自动匹配分组】选项时候，必须设置分组列,如果没有勾选，请取消【自动匹配分组】的勾选！"));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From EquipMent")), 0);

    preview({{"Name", "资产名称"}, {"GroupName", "分组"}},
            {{QStringLiteral("a"), QStringLiteral("办公")}, {QStringLiteral("c"), QStringLiteral("Plant")},
             {QStringLiteral("d"), QString()}});
    run(in);
    EXPECT_EQ(last(), done(3));
    for (auto [name, group] : {std::pair{"a", 5}, std::pair{"c", 7}, std::pair{"d", 0}})
        EXPECT_EQ(Num(QStringLiteral("Select GroupID From EquipMent Where Name='%1'").arg(QString::fromUtf8(name))), group) << name;

    // Without the automatic matching a file's group column still decides (an exported list comes back where
    // it was); an empty cell takes the group chosen for the import, a name no group has stops the file.
    Exec(QStringLiteral("Delete From EquipMent"));
    in.autoGroup = false;
    in.impGroup = 9;
    preview({{"Name", "资产名称"}, {"GroupName", "分组"}},
            {{QStringLiteral("e"), QStringLiteral("Plant")}, {QStringLiteral("f"), QString()}});
    run(in);
    EXPECT_EQ(last(), done(2));
    for (auto [name, group] : {std::pair{"e", 7}, std::pair{"f", 9}})
        EXPECT_EQ(Num(QStringLiteral("Select GroupID From EquipMent Where Name='%1'").arg(QString::fromUtf8(name))), group) << name;
    Exec(QStringLiteral("Delete From EquipMent"));
    preview({{"Name", "资产名称"}, {"GroupName", "分组"}},
            {{QStringLiteral("g"), QStringLiteral("Plant")}, {QStringLiteral("h"), QStringLiteral("plant")}});
    EXPECT_FALSE(run(in).Committed());
    EXPECT_TRUE(last().startsWith(QStringLiteral("第2行【分组】的内容无法导入：没有名为“plant”的分组"))) << last().toStdString();
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From EquipMent")), 0);
}

TEST_P(ImpRecordsTest, DuplicatesGetSuffixLettersAndARefusalNoSuffixFreesCancelsTheFile) {
    Exec(QStringLiteral("Create Unique Index ux_imp_code On Equip_FS (Code)"));
    Exec(QStringLiteral("Create Unique Index ux_imp_name On Equip_FS (Name)"));
    Exec(QStringLiteral("Create Unique Index ux_imp_type On Equip_FS (XHType)"));
    Exec(QStringLiteral("Insert Into Equip_FS (ID, Code, Name, XHType) Values (1, 'A1', 'first', 't1')"));
    ImpRecordsInput in = input(QStringLiteral("Equip_FS"));
    // One rule for a code the import knows taken and a value the database refuses (the name here): the
    // field taken, alone, gets the first suffix that frees it.
    preview({{"Code", "编号"}, {"Name", "名称"}}, {{QStringLiteral("R1"), QStringLiteral("n1")},
                                                   {QStringLiteral("A1"), QStringLiteral("n2")},
                                                   {QStringLiteral("R3"), QStringLiteral("n3")},
                                                   {QStringLiteral("R4"), QStringLiteral("first")},
                                                   {QStringLiteral("a1"), QStringLiteral("n5")}});
    run(in);
    EXPECT_EQ(last(), done(5) + QStringLiteral("\n编码重复、加上后缀导入2条：A1→A1_B、a1→a1_C"));
    const QStringList want{QStringLiteral("R1 n1"), QStringLiteral("A1_B n2"), QStringLiteral("R3 n3"),
                           QStringLiteral("R4 first_B"), QStringLiteral("a1_C n5")};
    for (int i = 0; i < want.size(); ++i)
        EXPECT_EQ(text(QStringLiteral("Select Code From Equip_FS Where ID=%1").arg(i + 2)) + u' ' +
                      text(QStringLiteral("Select Name From Equip_FS Where ID=%1").arg(i + 2)),
                  want[i]);

    // A second run: first_B is taken, so first_C.
    preview({{"Code", "编号"}, {"Name", "名称"}}, {{QStringLiteral("R5"), QStringLiteral("first")}});
    run(in);
    EXPECT_EQ(last(), done(1));
    EXPECT_EQ(text(QStringLiteral("Select Name From Equip_FS Where Code='R5'")), QStringLiteral("first_C"));

    // A duplicate of another field takes no suffix: the row is refused by that field and nothing stays.
    preview({{"Code", "编号"}, {"Name", "名称"}, {"XHType", "规格"}},
            {{QStringLiteral("Z9"), QStringLiteral("z"), QStringLiteral("t9")}, {QStringLiteral("R6"), QStringLiteral("r6"), QStringLiteral("t1")}});
    const ImpRecords again = run(in);
    EXPECT_FALSE(again.Committed());
    EXPECT_EQ(last(), QStringLiteral("第2行【规格】的内容无法导入：与已有记录重复") + kCancelled);
    EXPECT_EQ(MsgBoxSeam::Log().last().icon, QStringLiteral("Exclamation"));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_FS")), 7);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_FS Where Code='Z9'")), 0);
}

// A member card number belongs to one member: an imported member whose card another holds, stored before or
// earlier in the same file, is refused naming the holder, and nothing of the file stays.
TEST_P(ImpRecordsTest, AMemberCardNumberIsNotImportedTwice) {
    ASSERT_TRUE(db.ExecSQLParams(QStringLiteral("Insert Into Member (ID, GroupID, Code, Name, CardNo) Values (5, 0, 'M5', ?, '8001')"),
                                 {QStringLiteral("王'小\"明")}));
    const ImpRecordsInput in = input(QStringLiteral("Member"));
    const QList<std::pair<QString, QString>> cols{{"Code", "编号"}, {"Name", "姓名"}, {"CardNo", "卡号"}};
    const struct {
        QList<QStringList> rows;
        QString refusal;
    } cases[] = {
        {{{QStringLiteral("M8"), QStringLiteral("孙七"), QStringLiteral("8001")}},
         QStringLiteral("第1行【卡号】的内容无法导入：会员卡号[8001]已属于会员[王'小\"明]，不能重复使用！")},
        {{{QStringLiteral("M8"), QStringLiteral("孙七"), QStringLiteral("8003")}, {QStringLiteral("M9"), QStringLiteral("周八"), QStringLiteral("8003")}},
         QStringLiteral("第2行【卡号】的内容无法导入：会员卡号[8003]已属于会员[孙七]，不能重复使用！")},
    };
    for (const auto& c : cases) {
        preview(cols, c.rows);
        MsgBoxSeam::ClearLog();
        EXPECT_FALSE(run(in).Committed());
        EXPECT_EQ(last(), c.refusal + kCancelled.mid(1)) << "a refusal that ends its sentence takes no second stop";
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Member")), 1);
    }
    preview(cols, {{QStringLiteral("M8"), QStringLiteral("孙七"), QStringLiteral("8003")}});
    EXPECT_TRUE(run(in).Committed()) << last().toStdString();
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Member Where CardNo='8003'")), 1);
}

// Another user's lock outlasting the wait: the import says busy in the user's words on both engines (the
// engine's text, with its statement, only in the error log) and keeps nothing.
TEST_P(ImpRecordsTest, ALockOutlastingTheWaitIsToldAsBusy) {
    ScopedBusyTimeout shortWait(200);
    db.CloseDB();
    ASSERT_TRUE(db.OpenDB()) << db.ErrText().toStdString();
    std::unique_ptr<clsDbAdo> other = Second();
    ASSERT_TRUE(other->BeginTrans()) << other->ErrText().toStdString();
    ASSERT_TRUE(other->ExecSQL(Pg() ? QStringLiteral("LOCK TABLE Equip_FS IN ACCESS EXCLUSIVE MODE")
                                    : QStringLiteral("Insert Into Equip_FS (ID, Code, Name) Values (99, 'X', 'x')")))
        << other->ErrText().toStdString();
    preview({{"Code", "编号"}, {"Name", "名称"}}, {{QStringLiteral("R1"), QStringLiteral("n1")}});
    const ImpRecords imp = run(input(QStringLiteral("Equip_FS")));
    ASSERT_TRUE(other->RollbackTrans());
    EXPECT_FALSE(imp.Committed());
    QString busy = DbFailureForUser(QStringLiteral("database is locked"));
    busy.chop(1);
    EXPECT_EQ(last(), QStringLiteral("导入时出错：") + busy + kCancelled);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_FS")), 0);
}

TEST_P(ImpRecordsTest, CodesTheRegisterOrTheFileHasTakeSuffixesUnlessTheUserLetsThemIn) {
    // The register has no unique index on codes: the import itself keeps codes apart.
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name) Values (1, 'Z1', 'old')"));
    ImpRecordsInput in = input(QStringLiteral("EquipMent"));
    preview({{"Code", "资产编号"}, {"Name", "资产名称"}},
            {{QStringLiteral("Z1"), QStringLiteral("a")}, {QStringLiteral("N1"), QStringLiteral("b")},
             {QStringLiteral("N1"), QStringLiteral("c")}, {QStringLiteral("z1"), QStringLiteral("d")},
             {QString(), QStringLiteral("e")}, {QString(), QStringLiteral("f")}});
    run(in);
    // The box names each code it renamed.
    EXPECT_EQ(last(), done(6) + QStringLiteral("\n编码重复、加上后缀导入3条：Z1→Z1_B、N1→N1_B、z1→z1_C"));
    // The code alone takes the first letter that frees it; the names are the file's.
    const QStringList want{QStringLiteral("Z1_B a"), QStringLiteral("N1 b"), QStringLiteral("N1_B c"),
                           QStringLiteral("z1_C d"), QStringLiteral(" e"), QStringLiteral(" f")};
    for (int i = 0; i < want.size(); ++i)
        EXPECT_EQ(text(QStringLiteral("Select Code From EquipMent Where ID=%1").arg(i + 2)) + u' ' +
                      text(QStringLiteral("Select Name From EquipMent Where ID=%1").arg(i + 2)),
                  want[i]);

    // Yes at the question keeps the code as it is, for a code of the register and one twice in the file.
    Exec(QStringLiteral("Delete From EquipMent Where ID>1"));
    in.check = true;
    preview({{"Code", "资产编号"}, {"Name", "资产名称"}},
            {{QStringLiteral("Z1"), QStringLiteral("a")}, {QStringLiteral("N1"), QStringLiteral("b")},
             {QStringLiteral("N1"), QStringLiteral("c")}});
    MsgBoxSeam::Script({QStringLiteral("Yes"), QStringLiteral("Yes")});
    run(in);
    EXPECT_EQ(last(), done(3));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From EquipMent Where Code='Z1'")), 2);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From EquipMent Where Code='N1'")), 2);
}

// A goods is one per code, whatever the case or trailing blanks. At the question for a code the catalogue
// or the file already has, the user updates the goods (its ID and stored code kept), skips the row, or
// imports it under a suffix; the box counts the updated and lists the renamed codes.
TEST_P(ImpRecordsTest, AGoodsCodeIsNeverStoredTwice) {
    struct Case {
        const char* answer;
        QString message;
        QStringList goods; // ID Code Name SalePrice, by ID
    };
    const QString question = QStringLiteral("已经存在记录[a003]是否继续导入！\n是：用本行内容更新已有记录\n否：跳过本行\n取消：加上后缀作为新记录导入");
    const Case cases[] = {
        {"Yes", done(1) + QStringLiteral("\n编码已存在、更新已有记录3条：a003、H01、H01"),
         {QStringLiteral("1 A003 甲 5"), QStringLiteral("2 H01 丙 7"), QStringLiteral("3 N1 丁 8")}},
        {"No", done(1) + QStringLiteral("\n已经存在、跳过本行3条：a003、H01、H01"),
         {QStringLiteral("1 A003 旧 1"), QStringLiteral("2 H01 旧二 2"), QStringLiteral("3 N1 丁 8")}},
        {"Cancel", done(4) + QStringLiteral("\n编码重复、加上后缀导入3条：a003→a003_B、H01→H01_B、H01→H01_C"),
         {QStringLiteral("1 A003 旧 1"), QStringLiteral("2 H01 旧二 2"), QStringLiteral("3 a003_B 甲 5"),
          QStringLiteral("4 H01_B 乙 6"), QStringLiteral("5 H01_C 丙 7"), QStringLiteral("6 N1 丁 8")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Exec(QStringLiteral("Delete From Pub_CJB"));
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, SalePrice) Values (1, 'A003', '旧', 1), (2, 'H01 ', '旧二', 2)"));
        ImpRecordsInput in = input(QStringLiteral("Pub_CJB"));
        in.check = true;
        preview({{"Code", "编码"}, {"Name", "名称"}, {"SalePrice", "售价"}},
                {{QStringLiteral("a003"), QStringLiteral("甲"), QStringLiteral("5")},
                 {QStringLiteral("H01"), QStringLiteral("乙"), QStringLiteral("6")},
                 {QStringLiteral("H01"), QStringLiteral("丙"), QStringLiteral("7")},
                 {QStringLiteral("N1"), QStringLiteral("丁"), QStringLiteral("8")}});
        MsgBoxSeam::ClearLog();
        const QString a = QString::fromLatin1(c.answer);
        MsgBoxSeam::Script({a, a, a});
        run(in);
        ASSERT_EQ(MsgBoxSeam::Log().size(), 4);
        EXPECT_EQ(MsgBoxSeam::Log().first().text, question);
        EXPECT_EQ(last(), c.message);
        QStringList stored;
        const RecordsetPtr rs = db.OpenRs(QStringLiteral("Select ID, Code, Name, SalePrice From Pub_CJB Order By ID"));
        for (; rs && !rs->Eof(); rs->MoveNext())
            stored << QStringLiteral("%1 %2 %3 %4")
                          .arg(rs->FieldText(0), Trim(rs->FieldText(1)), rs->FieldText(2), QString::number(Val(rs->Fields(3))));
        EXPECT_EQ(stored, c.goods);
    }
}

// 是 on a goods the ledger holds (stock and lines) takes the row but its cost, which stays the costed one
// and is named; a unit change there is asked as the goods' edit asks it; a cost below zero is refused on
// every goods, and the file keeps nothing then.
TEST_P(ImpRecordsTest, AGoodsImportLeavesWhatTheLedgerOwns) {
    struct Case {
        bool admin;            // holds the goods' audit right
        QStringList answers;
        const char* n1Cost;    // the file's cost of the goods without lines
        QStringList a003;      // Name Unit CostPrice afterwards
        const char* n1Stored;
        const char* note;      // part of the closing box
    };
    const QString refusedNegative = QStringLiteral("第2行【成本价】的内容无法导入：成本价不能为负数！") + kCancelled.mid(1);
    const Case cases[] = {
        {true, {"Yes", "OK", "Yes"}, "2", {"商品三改", "箱", "3.361823"}, "2", "成本价由出入库记录计算，未按文件更新1条：A003"},
        {true, {"Yes", "Cancel", "Yes"}, "2", {"商品三", "个", "3.361823"}, "2", "跳过本行1条：A003"},
        {true, {"Yes", "OK", "Yes"}, "-1", {"商品三", "个", "3.361823"}, "1", ""},
        {false, {"Yes", "OK", "Yes"}, "2", {"商品三", "个", "3.361823"}, "1", "第1行【单位】的内容无法导入：您需要商品资料审核权限"},
    };
    const auto restore = qScopeGuard([user = UserName, id = UserID, perms = PermDict] {
        UserName = user;
        UserID = id;
        PermDict = perms;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers.join(u',').toStdString() + " " + c.n1Cost + (c.admin ? "" : " clerk"));
        LoginAdminWithSettings();
        if (!c.admin) {
            UserName = QStringLiteral("Clerk");
            UserID = 7;
            PermDict.clear();
            InitUserPerm();
        }
        Exec(QStringLiteral("Delete From Pub_CJB"));
        Exec(QStringLiteral("Delete From JXC_IOCKCJB"));
        Exec(QStringLiteral("Delete From JXC_CKCJB"));
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice) Values (1, 'A003', '商品三', '个', 3.361823)"));
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice) Values (2, 'N1', '新品', '个', 1)"));
        Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Unit, IOType, Amount) Values (1, 'SH1', 'A003', '个', 1, 12)"));
        Exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount) Values (1, '总仓库', 'A003', 12)"));
        ImpRecordsInput in = input(QStringLiteral("Pub_CJB"));
        in.check = true;
        preview({{"Code", "编码"}, {"Name", "名称"}, {"Unit", "单位"}, {"CostPrice", "成本价"}},
                {{QStringLiteral("A003"), QStringLiteral("商品三改"), QStringLiteral("箱"), QStringLiteral("9.99")},
                 {QStringLiteral("N1"), QStringLiteral("新品"), QStringLiteral("个"), QString::fromLatin1(c.n1Cost)}});
        MsgBoxSeam::ClearLog();
        MsgBoxSeam::Script(c.answers);
        run(in);
        const RecordsetPtr rs = db.OpenRs(QStringLiteral("Select Name, Unit, CostPrice From Pub_CJB Where ID=1"));
        ASSERT_TRUE(rs && !rs->Eof());
        EXPECT_EQ((QStringList{rs->FieldText(0), rs->FieldText(1), CStr(QVariant(Val(rs->Fields(2))))}), c.a003);
        EXPECT_EQ(CStr(QVariant(Num(QStringLiteral("Select CostPrice From Pub_CJB Where ID=2")))), QString::fromLatin1(c.n1Stored));
        if (*c.note) {
            EXPECT_TRUE(last().contains(QString::fromUtf8(c.note))) << last().toStdString();
            // A row passed over is named once, as passed: it kept its cost as it kept everything.
            if (c.answers.value(1) == QLatin1String("Cancel")) {
                EXPECT_FALSE(last().contains(QStringLiteral("未按文件更新"))) << last().toStdString();
            }
        } else {
            EXPECT_EQ(last(), refusedNegative);
        }
        // The unit question names the change and asks as the goods' edit does.
        ASSERT_GE(MsgBoxSeam::Log().size(), 2);
        EXPECT_TRUE(MsgBoxSeam::Log()[1].text.startsWith(QStringLiteral("【A003】单位由个改为箱"))) << MsgBoxSeam::Log()[1].text.toStdString();
    }
}

TEST_P(ImpRecordsTest, ListFieldsStoreWhatTheirListStores) {
    // A number column keeps the entry's code, given by caption or by the code itself.
    preview({{"Name", "资产名称"}, {"ZJType", "折旧方法"}, {"CheckFlag", "审核"}},
            {{QStringLiteral("a"), QStringLiteral("平均年限法"), QStringLiteral("已审核")},
             {QStringLiteral("b"), QStringLiteral("3"), QStringLiteral(" 未审核 ")},
             {QStringLiteral("c"), QString(), QString()}});
    run(input(QStringLiteral("EquipMent")));
    EXPECT_EQ(last(), done(3));
    EXPECT_EQ(text(QStringLiteral("Select ZJType From EquipMent Where ID=1")), QStringLiteral("1"));
    EXPECT_EQ(text(QStringLiteral("Select CheckFlag From EquipMent Where ID=1")), QStringLiteral("1"));
    EXPECT_EQ(text(QStringLiteral("Select ZJType From EquipMent Where ID=2")), QStringLiteral("3"));
    EXPECT_EQ(text(QStringLiteral("Select CheckFlag From EquipMent Where ID=2")), QStringLiteral("0"));
    EXPECT_EQ(text(QStringLiteral("Select ZJType From EquipMent Where ID=3")), QString());
}

TEST_P(ImpRecordsTest, ABadRowNamesRowAndFieldAndKeepsNothing) {
    Apply(QStringLiteral("CREATE TABLE ImpReq (ID LONG PRIMARY KEY, Code TEXT(10), Qty INT, Must TEXT(10) NOT NULL);"));
    Exec(QStringLiteral("Insert Into Member (ID, Code, Name) Values (3, 'M3', 'm')"));
    struct Case {
        const char* name;
        QString table;
        QList<std::pair<QString, QString>> cols;
        QStringList second; // the file's second row; its first row is always good
        QString message;
        bool sub = false;
        QStringList first = {}; // the good first row; "a" in every column when empty
    };
    const QString longText(51, u'x');
    // A field without a column is told by its caption.
    CalcParmDict captions;
    clsCalcParm must;
    must.Key = QStringLiteral("Must");
    must.Name = QStringLiteral("必填");
    captions.Add(must.Key, must);
    const Case cases[] = {
        {"text longer than its column", QStringLiteral("EquipMent"), {{"Name", "资产名称"}, {"Code", "资产编号"}},
         {QStringLiteral("b"), longText}, QStringLiteral("第2行【资产编号】的内容无法导入：长度超过50个字符")},
        {"a NUL inside a text", QStringLiteral("EquipMent"), {{"Name", "资产名称"}, {"Code", "资产编号"}},
         {QStringLiteral("b"), QStringLiteral("x") + QChar(0) + QStringLiteral("y")},
         QStringLiteral("第2行【资产编号】的内容无法导入：含有空字符（NUL）")},
        {"number out of range", QStringLiteral("EquipMent"), {{"Name", "资产名称"}, {"WXPeriod", "周期"}},
         {QStringLiteral("b"), QStringLiteral("3000000000")}, QStringLiteral("第2行【周期】的内容无法导入：数值超出范围"), false,
         {QStringLiteral("a"), QStringLiteral("3")}},
        {"small number out of range", QStringLiteral("ImpReq"), {{"Code", "编码"}, {"Must", "必填"}, {"Qty", "件数"}},
         {QStringLiteral("b"), QStringLiteral("b"), QStringLiteral("40000")}, QStringLiteral("第2行【件数】的内容无法导入：数值超出范围"),
         false, {QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("1,000")}},
        {"number in words", QStringLiteral("EquipMent"), {{"Name", "资产名称"}, {"Price", "单价"}},
         {QStringLiteral("b"), QStringLiteral("十二元")}, QStringLiteral("第2行【单价】的内容无法导入：“十二元”不是数字"), false,
         {QStringLiteral("a"), QStringLiteral("12.5")}},
        {"number followed by letters", QStringLiteral("EquipMent"), {{"Name", "资产名称"}, {"Amount", "数量"}},
         {QStringLiteral("b"), QStringLiteral("12abc")}, QStringLiteral("第2行【数量】的内容无法导入：“12abc”不是数字"), false,
         {QStringLiteral("a"), QStringLiteral("12")}},
        {"text that is no date", QStringLiteral("EquipMent"), {{"Name", "资产名称"}, {"BuyDate", "购置日期"}},
         {QStringLiteral("b"), QStringLiteral("not-a-date")}, QStringLiteral("第2行【购置日期】的内容无法导入：“not-a-date”不是有效的日期"),
         false, {QStringLiteral("a"), QStringLiteral("2023-02-28")}},
        {"day the month lacks", QStringLiteral("EquipMent"), {{"Name", "资产名称"}, {"BuyDate", "购置日期"}},
         {QStringLiteral("b"), QStringLiteral("2023-02-30")}, QStringLiteral("第2行【购置日期】的内容无法导入：“2023-02-30”不是有效的日期"),
         false, {QStringLiteral("a"), QString()}},
        {"value its list lacks", QStringLiteral("EquipMent"), {{"Name", "资产名称"}, {"ZJType", "折旧方法"}},
         {QStringLiteral("b"), QStringLiteral("直线法")},
         QStringLiteral("第2行【折旧方法】的内容无法导入：“直线法”不是列表中的值（不计提折旧/平均年限法/年数总和法/双倍差额法）"), false,
         {QStringLiteral("a"), QStringLiteral("平均年限法")}},
        {"sub-record date", QStringLiteral("Mem_Pay"), {{"ObjCode", "会员编号"}, {"BillDate", "日期"}},
         {QStringLiteral("M3"), QStringLiteral("2023-13-01")}, QStringLiteral("第2行【日期】的内容无法导入：“2023-13-01”不是有效的日期"), true,
         {QStringLiteral("M3"), QStringLiteral("2023-12-01")}},
        {"required value without a column", QStringLiteral("ImpReq"), {{"Code", "编码"}},
         {QStringLiteral("b")}, QStringLiteral("第1行【必填】的内容无法导入：不能为空")},
        {"parent code that names no parent", QStringLiteral("Mem_Pay"), {{"ObjCode", "会员编号"}, {"Code", "单号"}},
         {QStringLiteral("M4"), QStringLiteral("P2")}, QStringLiteral("第2行【会员编号】的内容无法导入：没有编码为【M4】的上级记录"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MsgBoxSeam::ClearLog();
        QStringList first = c.first;
        if (first.isEmpty())
            for (const auto& col : c.cols) first << (col.first == QLatin1String("ObjCode") ? QStringLiteral("M3") : QStringLiteral("a"));
        preview(c.cols, {first, c.second});
        ImpRecordsInput in = input(c.table, c.sub ? QStringLiteral("Member") : QString());
        in.fields = &captions;
        const ImpRecords imp = run(in, c.sub);
        EXPECT_FALSE(imp.Committed());
        EXPECT_EQ(imp.Imported(), 0);
        ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
        EXPECT_EQ(MsgBoxSeam::Log()[0].text, c.message + kCancelled);
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From ") + c.table), 0);
    }
}

// A file whose headings are not the list's captions stores no blank records: columns that name no field
// are left out and named, a row without code and name is passed over and named, and the count is what
// was stored. The same for the goods, the partners and the assets (one import serves them all).
TEST_P(ImpRecordsTest, ColumnsWithoutAFieldAndRowsWithoutCodeOrNameAreNotStored) {
    CalcParmDict captions;
    for (const auto& [key, name] : {std::pair{"Code", "编码"}, std::pair{"Name", "名称"}}) {
        clsCalcParm p;
        p.Key = QString::fromLatin1(key);
        p.Name = QString::fromUtf8(name);
        captions.Add(p.Key, p);
    }
    const QString fixCols = QStringLiteral("\n请在第一行为各列选择对应的字段，或把文件的列标题改成与列表的标题相同，再导入。");
    struct Case {
        const char* name;
        QString table;
        QList<std::pair<QString, QString>> cols;
        QList<QStringList> rows;
        QString message;
        int stored;
        bool sub = false;
        QList<std::pair<QString, QString>> required = {};
    };
    const QList<std::pair<QString, QString>> goodsForm{{"Code", "编码"}, {"Name", "名称"}};
    const Case cases[] = {
        {"goods under other headings", QStringLiteral("Pub_CJB"), {{"", "商品编号"}, {"", "商品名"}},
         {{QStringLiteral("G1"), QStringLiteral("螺丝")}, {QStringLiteral("G2"), QStringLiteral("螺母")}},
         QStringLiteral("没有导入任何记录：文件中没有与【编码】或【名称】对应的列。\n以下列没有对应的字段，没有导入：【商品编号】【商品名】") +
             fixCols,
         0},
        {"partners with a column of no field", QStringLiteral("Pub_Customer"), {{"Code", "编码"}, {"Name", "名称"}, {"", "开户行"}},
         {{QStringLiteral("C1"), QStringLiteral("甲公司"), QStringLiteral("工行")},
          {QString(), QStringLiteral(" "), QStringLiteral("农行")},
          {QStringLiteral("C3"), QStringLiteral("丙公司"), QString()}},
         done(2) + QStringLiteral("\n以下列没有对应的字段，没有导入：【开户行】（可在第一行为它们选择字段后再导入）"
                                  "\n跳过1行（【编码】和【名称】都为空），没有导入：第2行"),
         2},

        {"assets without a name in any row", QStringLiteral("EquipMent"), {{"Name", "资产名称"}, {"XHType", "规格型号"}},
         {{QString(), QStringLiteral("x")}, {QStringLiteral("\r\n"), QStringLiteral("y")}},
         QStringLiteral("没有导入任何记录！\n跳过2行（【资产名称】为空），没有导入：第1、2行"), 0},
        {"goods whose name the file does not give", QStringLiteral("Pub_CJB"), {{"Code", "编码"}, {"", "商品名称"}, {"", "进价"}},
         {{QStringLiteral("A001"), QStringLiteral("螺丝"), QStringLiteral("1.5")}},
         QStringLiteral("没有导入任何记录：必填的【名称】在文件中没有对应的列。\n以下列没有对应的字段，没有导入：【商品名称】【进价】") +
             fixCols,
         0, false, goodsForm},
        {"goods with both required fields", QStringLiteral("Pub_CJB"), {{"Code", "编码"}, {"Name", "名称"}},
         {{QStringLiteral("A001"), QStringLiteral("螺丝")}}, done(1), 1, false, goodsForm},
        {"sub-records under other headings", QStringLiteral("Mem_Pay"), {{"", "会员"}, {"", "金额"}},
         {{QStringLiteral("M3"), QStringLiteral("5")}},
         QStringLiteral("没有导入任何记录：文件的列都没有对应的字段。\n以下列没有对应的字段，没有导入：【会员】【金额】") + fixCols,
         0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MsgBoxSeam::ClearLog();
        preview(c.cols, c.rows);
        ImpRecordsInput in = input(c.table, c.sub ? QStringLiteral("Member") : QString());
        in.fields = &captions;
        in.required = c.required;
        const ImpRecords imp = run(in, c.sub);
        EXPECT_EQ(imp.Imported(), c.stored);
        ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
        EXPECT_EQ(MsgBoxSeam::Log()[0].text, c.message);
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From ") + c.table), c.stored);
    }
    // A partner's form asks for its name: a row with a code alone is refused, and the run with it.
    MsgBoxSeam::ClearLog();
    preview({{"Code", "编码"}, {"Name", "名称"}}, {{QStringLiteral("C4"), QStringLiteral("丁公司")}, {QStringLiteral("C5"), QString()}});
    ImpRecordsInput in = input(QStringLiteral("Pub_Customer"));
    in.fields = &captions;
    EXPECT_EQ(run(in).Imported(), 0);
    EXPECT_EQ(last(), QStringLiteral("第2行【名称】的内容无法导入：名称不能为空！本次导入已取消，没有保存任何记录！"));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Pub_Customer Where Code In ('C4','C5')")), 0);
}

// A row the database itself refuses is told by its row and field in the user's words; the engine's text
// goes to the error log.
TEST_P(ImpRecordsTest, ARowTheDatabaseRefusesIsToldInTheUsersWords) {
    Exec(QStringLiteral("CREATE TABLE ImpChk (ID INTEGER PRIMARY KEY, Code VARCHAR(10), Qty INTEGER CHECK (Qty >= 0))"));
    preview({{"Code", "编码"}, {"Qty", "件数"}}, {{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("-2")}});
    const qsizetype logged = LogLines().size();
    const ImpRecords imp = run(input(QStringLiteral("ImpChk")));
    EXPECT_FALSE(imp.Committed());
    EXPECT_EQ(last(), QStringLiteral("第2行【件数】的内容无法导入：不符合数据库对该字段的限制（如取值范围）") + kCancelled);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From ImpChk")), 0);
    const QStringList lines = LogLines();
    ASSERT_GT(lines.size(), logged);
    EXPECT_TRUE(lines.last().contains(QStringLiteral("check"), Qt::CaseInsensitive)) << lines.last().toStdString();
}

TEST_P(ImpRecordsTest, MergeUpdatesTheRecordOfTheCodeAndQuestionsDeclineRows) {
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, Amount) Values (3, 'M1', 'old', 1)"));
    ImpRecordsInput in = input(QStringLiteral("EquipMent"));
    in.impCol = true;
    preview({{"Name", "资产名称"}}, {{QStringLiteral("x")}});
    run(in);
    EXPECT_EQ(last(), QStringLiteral("还未选定主标识列 Code列，请在第一行下拉地方选择哪一列作为主标志列！"));

    preview({{"Code", "资产编号"}, {"Name", "资产名称"}, {"Amount", "数量"}},
            {{QStringLiteral("M1"), QStringLiteral("new"), QStringLiteral("5")}, {QStringLiteral("ZZ"), QStringLiteral("z"), QStringLiteral("1")}});
    GridModel opener;
    listGrid(opener, QStringLiteral("Name"));
    in.opener = &opener;
    run(in);
    // A code not stored is a merge into nothing: its record is added, and the box tells which did what.
    EXPECT_EQ(last(), QStringLiteral("已成功导入2条记录！\n编码相同、合并到已有记录1条。\n编码原来没有、新增记录1条：ZZ"));
    EXPECT_EQ(text(QStringLiteral("Select Name From EquipMent Where ID=3")), QStringLiteral("new"));
    EXPECT_EQ(Num(QStringLiteral("Select Amount From EquipMent Where ID=3")), 5);
    EXPECT_EQ(text(QStringLiteral("Select Name From EquipMent Where ID=4 And Code='ZZ'")), QStringLiteral("z"));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From EquipMent")), 2);
    ASSERT_EQ(opener.Rows(), 2) << "the added record, not the merged one, joins the opener";
    EXPECT_EQ(opener.TextMatrix(1, 1), QStringLiteral("z"));

    // Questions: No leaves the row out without using up its ID. A name the file gave in an earlier row is
    // taken as well, without regard to case.
    in.impCol = false;
    in.checkName = true;
    preview({{"Code", "资产编号"}, {"Name", "资产名称"}},
            {{QStringLiteral("N1"), QStringLiteral("new")}, {QStringLiteral("N2"), QStringLiteral("n2")},
             {QStringLiteral("N3"), QStringLiteral("new")}, {QStringLiteral("N4"), QStringLiteral("N2")}});
    MsgBoxSeam::Script({QStringLiteral("No"), QStringLiteral("Yes"), QStringLiteral("No")});
    MsgBoxSeam::ClearLog();
    run(in);
    ASSERT_EQ(MsgBoxSeam::Log().size(), 4);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text, QStringLiteral("已经存在记录[new]是否继续导入！"));
    EXPECT_EQ(MsgBoxSeam::Log()[0].icon, QStringLiteral("Question"));
    EXPECT_EQ(MsgBoxSeam::Log()[2].text, QStringLiteral("已经存在记录[N2]是否继续导入！"));
    EXPECT_EQ(last(), done(2) + QStringLiteral("\n已经存在、跳过本行2条：new、N2"));
    EXPECT_EQ(text(QStringLiteral("Select Code From EquipMent Where ID=5")), QStringLiteral("N2"));
    EXPECT_EQ(text(QStringLiteral("Select Code From EquipMent Where ID=6")), QStringLiteral("N3"));
    EXPECT_EQ(opener.Rows(), 4);
    EXPECT_EQ(opener.TextMatrix(3, 1), QStringLiteral("new"));
}

// What a card booked is history on the import too: a merge onto a booked card is refused what 批量修改 refuses
// (累计折旧), an empty 原值 and a 原值 below what it booked; a merge without a category leaves the card in its own,
// and a new card needs one (none chosen, none in the file) and can carry in no more than it can lose. Nothing
// of a refused file is stored, and reconcile stays clean.
TEST_P(ImpRecordsTest, AMergeKeepsWhatABookedCardBookedAndWhatTheFileDoesNotGive) {
    ImpTableRules().insert(QStringLiteral("equipment"), cardRule);
    const QList<std::pair<QString, QString>> cols{{"Code", "资产编号"}, {"Name", "资产名称"}, {"EquipType", "资产类型"},
                                                  {"Amount", "数量"},   {"Price", "单价"},    {"OriginValue", "原值"},
                                                  {"EndValue", "残值"}, {"UseYears", "使用年限"}, {"ZJMethod", "折旧方法"},
                                                  {"BeginDate", "启用日期"}};
    preview(cols, {{"Z001", "车床", "固定资产", "1", "12000", "12000", "0", "1", "平均年限法", "2024-01-15"}});
    ImpRecordsInput in = input(QStringLiteral("EquipMent"));
    in.impGroup = 7;
    ASSERT_TRUE(run(in).Committed()) << last().toStdString();
    EXPECT_EQ(text(QStringLiteral("Select BillMan From EquipMent Where Code='Z001'")), QStringLiteral("Admin"))
        << "who imported a card made it";
    QString cond = QStringLiteral("1=1");
    ASSERT_TRUE(EquipZJFOfMonth(db, 2024, 2, cond).ok);
    ASSERT_DOUBLE_EQ(Num(QStringLiteral("Select SumZJVal From EquipMent Where Code='Z001'")), 1000);
    const auto card = [&] {
        return text(QStringLiteral("Select Name From EquipMent Where Code='Z001'")) + u'|' +
               CStr(Num(QStringLiteral("Select OriginValue From EquipMent Where Code='Z001'"))) + u'|' +
               CStr(Num(QStringLiteral("Select SumZJVal From EquipMent Where Code='Z001'"))) + u'|' +
               CStr(Num(QStringLiteral("Select GroupID From EquipMent Where Code='Z001'"))) + u'|' +
               CStr(Num(QStringLiteral("Select Count(*) From Equip_ZCBG")));
    };
    const auto reconciled = [] {
        QStringList lines;
        EXPECT_TRUE(ReconcileAssetFigures(lines));
        return lines;
    };
    const QString was = card();

    in.impCol = true;
    const struct {
        const char* field;
        const char* caption;
        const char* value;
        const char* told;
    } refused[] = {
        {"SumZJVal", "累计折旧", "9999", "第1行【累计折旧】的内容无法导入：资产【Z001 车床】已计提折旧，累计折旧由资产计提记入，不能修改！"},
        {"OriginValue", "原值", "", "第1行【原值】的内容无法导入：原值不能为空"},
        {"OriginValue", "原值", "500", "第1行【原值】的内容无法导入：资产【Z001 车床】原值【500】减去累计折旧【1000】后净值为【-500】，低于残值【0】"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.field + std::string(" ") + r.value);
        preview({{"Code", "资产编号"}, {"Name", "资产名称"}, {QString::fromLatin1(r.field), QString::fromUtf8(r.caption)}},
                {{QStringLiteral("Z001"), QStringLiteral("B2-csv"), QString::fromUtf8(r.value)}});
        MsgBoxSeam::ClearLog();
        EXPECT_FALSE(run(in).Committed());
        EXPECT_TRUE(last().startsWith(QString::fromUtf8(r.told))) << last().toStdString();
        EXPECT_EQ(card(), was);
        EXPECT_EQ(reconciled(), QStringList());
    }

    // A price alone changes the price; the card stays in its category.
    preview({{"Code", "资产编号"}, {"Price", "单价"}}, {{QStringLiteral("Z001"), QStringLiteral("12500")}});
    MsgBoxSeam::ClearLog();
    EXPECT_TRUE(run(in).Committed()) << last().toStdString();
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select Price From EquipMent Where Code='Z001'")), 12500);
    EXPECT_EQ(Num(QStringLiteral("Select GroupID From EquipMent Where Code='Z001'")), 7);

    // New cards: under 所有 without a category column; carrying in more than value less residual.
    in.impCol = false;
    const long cards = long(Num(QStringLiteral("Select Count(*) From EquipMent")));
    const struct {
        long group;
        const char* carried;
        const char* told;
    } fresh[] = {
        {0, "0", "第1行【GroupID】的内容无法导入：请选定资产类别"},
        {7, "11500", "第2行【累计折旧】的内容无法导入：原值【12000】减去累计折旧【11500】后净值为【500】，低于残值【600】"},
    };
    for (const auto& f : fresh) {
        SCOPED_TRACE(f.group);
        in.impGroup = f.group;
        preview({{"Code", "资产编号"}, {"Name", "资产名称"}, {"EquipType", "资产类型"}, {"Amount", "数量"}, {"OriginValue", "原值"},
                 {"EndValue", "残值"}, {"SumZJVal", "累计折旧"}},
                {{"N001", "甲", "固定资产", "1", "12000", "600", "0"}, {"N002", "乙", "固定资产", "1", "12000", "600", f.carried}});
        MsgBoxSeam::ClearLog();
        EXPECT_FALSE(run(in).Committed());
        EXPECT_TRUE(last().startsWith(QString::fromUtf8(f.told))) << last().toStdString();
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From EquipMent")), cards);
    }
    EXPECT_EQ(reconciled(), QStringList());
}

// A merge onto a card with booked months changes it as the card's own save does: a new value is recorded as
// a change that counts from the next month, a moved start is refused naming the card, and reconcile stays clean.
TEST_P(ImpRecordsTest, AMergeOntoABookedCardGoesByTheCardsChangeRoad) {
    ImpTableRules().insert(QStringLiteral("equipment"), cardRule);
    const QList<std::pair<QString, QString>> cols{{"Code", "资产编号"},   {"Name", "资产名称"},   {"EquipType", "资产类型"},
                                                  {"Amount", "数量"},     {"Price", "单价"},      {"OriginValue", "原值"},
                                                  {"EndValue", "残值"},
                                                  {"UseYears", "使用年限"}, {"ZJMethod", "折旧方法"}, {"BeginDate", "启用日期"}};
    preview(cols, {{"Z001", "车床", "固定资产", "1", "12000", "12000", "0", "5", "平均年限法", "2024-01-15"}});
    ImpRecordsInput in = input(QStringLiteral("EquipMent"));
    in.impGroup = 7;
    ASSERT_TRUE(run(in).Committed()) << last().toStdString();
    QString cond = QStringLiteral("1=1");
    ASSERT_TRUE(EquipZJFOfMonth(db, 2024, 2, cond).ok);
    ASSERT_EQ(Num(QStringLiteral("Select Count(*) From Equip_ZJDetail")), 1);
    const auto reconciled = [] {
        QStringList lines;
        EXPECT_TRUE(ReconcileAssetFigures(lines));
        return lines;
    };
    ASSERT_EQ(reconciled(), QStringList());

    // The file as the list exports it, 金额 left out: it follows the value, as on the card.
    in.impCol = true;
    preview(cols, {{"Z001", "车床", "固定资产", "1", "15000", "15000", "0", "5", "平均年限法", "2024-01-15"}});
    MsgBoxSeam::ClearLog();
    EXPECT_TRUE(run(in).Committed()) << last().toStdString();
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select OriginValue From EquipMent Where Code='Z001'")), 15000);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumP From EquipMent Where Code='Z001'")), 15000);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_ZCBG Where ChangeType='原值'")), 1) << "the change is recorded";
    EXPECT_EQ(Num(QStringLiteral("Select ZJChangeMonth From EquipMent Where Code='Z001'")), 2024 * 12 + 1)
        << "it counts from March";
    EXPECT_EQ(reconciled(), QStringList());

    preview(cols, {{"Z001", "车床", "固定资产", "1", "15000", "15000", "0", "5", "平均年限法", "2024-02-15"}});
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(run(in).Committed());
    EXPECT_TRUE(last().contains(QStringLiteral("启用日期不能修改"))) << last().toStdString();
    EXPECT_EQ(Day(QStringLiteral("Select BeginDate From EquipMent Where Code='Z001'")), QStringLiteral("2024-01-15"));
    EXPECT_EQ(reconciled(), QStringList());

    // Under a flow for the card, one waiting in it keeps its values, as its window and 批量修改 keep them.
    Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm) Values (9, '资产审批', 0, 5101, '[所有人]')"));
    Exec(QStringLiteral("Update EquipMent Set AuthStatus='等待办理', AuthResult='提交' Where Code='Z001'"));
    preview(cols, {{"Z001", "车床", "固定资产", "1", "16000", "16000", "0", "5", "平均年限法", "2024-01-15"}});
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(run(in).Committed());
    // One box: the row, and why in the words the card's window would use.
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_TRUE(last().startsWith(QStringLiteral("第1行【记录】的内容无法导入：车床已提交审核，不能修改或删除！"))) << last().toStdString();
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select OriginValue From EquipMent Where Code='Z001'")), 15000);
}

// A new card is one on every import road, plain or added by a merge: an empty 原值 is refused naming the row, as on
// a stored card, never stored as 0; a row the merge adds takes the category a plain import gives it (the one
// chosen, refused under 所有), while a merged row keeps its own; a value given is named as given (原值 −5000 or
// 1e20, not the 单价 worked out from it). An imported card is marked as carrying its months before its first run.
TEST_P(ImpRecordsTest, ANewCardOnEveryImportRoadKeepsTheNewCardsRules) {
    ImpTableRules().insert(QStringLiteral("equipment"), cardRule);
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, EquipType, Amount, Price, SumP, OriginValue, GroupID, AuthStatus) "
                        "Values (1, 'Z001', '车床', '固定资产', 1, 9000, 9000, 9000, 5, '办理审结')"));
    const QList<std::pair<QString, QString>> cols{{"Code", "资产编号"}, {"Name", "资产名称"},   {"EquipType", "资产类型"},
                                                  {"Amount", "数量"},   {"OriginValue", "原值"}, {"UseYears", "使用年限"},
                                                  {"ZJMethod", "折旧方法"}, {"BeginDate", "启用日期"}};
    const auto row = [](const char* code, const char* origin) {
        return QStringList{QString::fromLatin1(code), QStringLiteral("新卡"), QStringLiteral("固定资产"), QStringLiteral("1"),
                           QString::fromLatin1(origin), QStringLiteral("2"), QStringLiteral("平均年限法"), QStringLiteral("2026-01-10")};
    };
    ImpRecordsInput in = input(QStringLiteral("EquipMent"));
    const struct {
        bool merge;
        long group;
        const char* origin;
        const char* told; // nullptr: stored
    } cases[] = {
        {false, 7, "", "第2行【原值】的内容无法导入：原值不能为空"},
        {true, 7, "", "第2行【原值】的内容无法导入：原值不能为空"},
        {false, 7, "-5000", "第2行【原值】的内容无法导入：原值不能为负数！"},
        {true, 7, "-5000", "第2行【原值】的内容无法导入：原值不能为负数！"},
        {false, 7, "100000000000000000000", "第2行【原值】的内容无法导入：【原值】"},
        {false, 0, "12000", "第1行【GroupID】的内容无法导入：请选定资产类别"},
        {true, 0, "12000", "第2行【GroupID】的内容无法导入：请选定资产类别"},
        {true, 7, "12000", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.merge) + ' ' + std::to_string(c.group) + ' ' + c.origin);
        in.impCol = c.merge;
        in.impGroup = c.group;
        preview(cols, {row("Z001", "9500"), row("ZC20269003", c.origin)});
        MsgBoxSeam::ClearLog();
        const bool stored = run(in).Committed();
        EXPECT_EQ(stored, !c.told) << last().toStdString();
        if (c.told) {
            EXPECT_TRUE(last().startsWith(QString::fromUtf8(c.told))) << last().toStdString();
            EXPECT_EQ(Num(QStringLiteral("Select Count(*) From EquipMent")), 1);
            EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select OriginValue From EquipMent Where Code='Z001'")), 9000);
        }
    }
    // The merged card stays in its category; the added one is in the chosen one, carrying its months in.
    EXPECT_EQ(Num(QStringLiteral("Select GroupID From EquipMent Where Code='Z001'")), 5);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select OriginValue From EquipMent Where Code='Z001'")), 9500);
    EXPECT_EQ(Num(QStringLiteral("Select GroupID From EquipMent Where Code='ZC20269003'")), 7);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select OriginValue From EquipMent Where Code='ZC20269003'")), 12000);
    EXPECT_EQ(Num(QStringLiteral("Select ZJCarried From EquipMent Where Code='ZC20269003'")), 1);
    EXPECT_EQ(Num(QStringLiteral("Select ZJCarried From EquipMent Where Code='Z001'")), 0);
    QStringList lines;
    EXPECT_TRUE(ReconcileAssetFigures(lines));
    EXPECT_EQ(lines, QStringList());
}

TEST_P(ImpRecordsTest, SubRecordsFindTheirParentByCodeAndMembersGetTheirTotals) {
    Exec(QStringLiteral("Insert Into Member (ID, Code, Name) Values (1, 'A1', 'a')"));
    Exec(QStringLiteral("Insert Into Member (ID, Code, Name) Values (2, 'A2', 'b')"));
    ImpRecordsInput in = input(QStringLiteral("Mem_Pay"), QStringLiteral("Member"));
    in.parentID = 9;
    in.impGroup = 4;
    preview({{"ObjCode", "会员编号"}, {"JFValue", "金额"}, {"JF", "积分"}, {"BillDate", "日期"}, {"SKMode", "方式"}},
            {{QStringLiteral("A1"), QStringLiteral("100"), QString(), QStringLiteral("2024-02-01"), QStringLiteral(" 现金 ")},
             {QStringLiteral("A2"), QStringLiteral("50"), QStringLiteral("3"), QString(), QString()},
             {QStringLiteral("A1"), QStringLiteral("30"), QStringLiteral("2"), QString(), QString()},
             {QString(), QStringLiteral("1"), QString(), QString(), QString()}});
    GridModel caller;
    listGrid(caller, QStringLiteral("JFValue"));
    in.opener = &caller;
    run(in, true);
    EXPECT_EQ(last(), done(4));
    EXPECT_EQ(Num(QStringLiteral("Select ObjID From Mem_Pay Where ID=1")), 1);
    EXPECT_EQ(Num(QStringLiteral("Select ObjID From Mem_Pay Where ID=2")), 2);
    EXPECT_EQ(Num(QStringLiteral("Select ObjID From Mem_Pay Where ID=3")), 1);
    EXPECT_EQ(Num(QStringLiteral("Select ObjID From Mem_Pay Where ID=4")), 9) << "an empty code is the default parent";
    // The sub-record conversions: an empty number is 0, an empty date today, text as it stands.
    EXPECT_EQ(Num(QStringLiteral("Select JF From Mem_Pay Where ID=1")), 0);
    EXPECT_EQ(Num(QStringLiteral("Select JFValue From Mem_Pay Where ID=2")), 50);
    EXPECT_EQ(Day(QStringLiteral("Select BillDate From Mem_Pay Where ID=1")), QStringLiteral("2024-02-01"));
    EXPECT_EQ(Day(QStringLiteral("Select BillDate From Mem_Pay Where ID=2")), QStringLiteral("2024-05-20"));
    EXPECT_EQ(text(QStringLiteral("Select SKMode From Mem_Pay Where ID=1")), QStringLiteral(" 现金 "));
    EXPECT_EQ(caller.Rows(), 5);
    // Members' totals: their payments only.
    EXPECT_EQ(Num(QStringLiteral("Select TotalJE From Member Where ID=1")), 130);
    EXPECT_EQ(Num(QStringLiteral("Select TotalJF From Member Where ID=2")), 3);

    // Accessories of assets: OrderNo is the ID; a member whose ID equals a parent's is left alone.
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name) Values (1, 'E1', 'asset')"));
    Exec(QStringLiteral("Update Member Set TotalJE=77 Where ID=1"));
    ImpRecordsInput fs = input(QStringLiteral("Equip_FS"), QStringLiteral("EquipMent"));
    fs.parentID = 1;
    preview({{"ObjCode", "资产编号"}, {"ObjName", "资产名称"}, {"Name", "名称"}},
            {{QStringLiteral("E1"), QStringLiteral("whatever"), QStringLiteral("fan")}});
    run(fs, true);
    EXPECT_EQ(Num(QStringLiteral("Select OrderNo From Equip_FS Where Name='fan'")), 1);
    EXPECT_EQ(Num(QStringLiteral("Select ObjID From Equip_FS Where Name='fan'")), 1);
    EXPECT_EQ(Num(QStringLiteral("Select TotalJE From Member Where ID=1")), 77);
}

TEST_P(ImpRecordsTest, ConsumptionDocumentsGetTheirHeader) {
    Exec(QStringLiteral("Insert Into Member (ID, Code, Name) Values (1, 'A1', 'a')"));
    for (const char* table : {"JXC_IOCK", "jxc_iock"}) {
        SCOPED_TRACE(table);
        Exec(QStringLiteral("Delete From JXC_IOCK"));
        ImpRecordsInput in = input(QString::fromLatin1(table), QStringLiteral("Member"));
        preview({{"ObjCode", "会员编号"}, {"ObjName", "会员名称"}, {"Code", "单号"}},
                {{QStringLiteral("X9"), QStringLiteral("张三"), QStringLiteral("D1")}});
        // The code names no member: the row is refused, the whole file with it.
        run(in, true);
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_IOCK")), 0);
        preview({{"ObjCode", "会员编号"}, {"ObjName", "会员名称"}, {"Code", "单号"}},
                {{QStringLiteral("A1"), QStringLiteral("张三"), QStringLiteral("D1")}});
        run(in, true);
        const bool header = QLatin1String(table) == QLatin1String("JXC_IOCK");
        EXPECT_EQ(text(QStringLiteral("Select CustomerCode From JXC_IOCK")), header ? QStringLiteral("A1") : QString());
        EXPECT_EQ(text(QStringLiteral("Select Customer From JXC_IOCK")), header ? QStringLiteral("张三") : QString());
        EXPECT_EQ(Num(QStringLiteral("Select OrderType From JXC_IOCK")), header ? 46 : 0);
        EXPECT_EQ(Num(QStringLiteral("Select ObjID From JXC_IOCK")), 1);
    }
}

TEST_P(ImpRecordsTest, LookUpsBindTheirTexts) {
    Exec(QStringLiteral("Insert Into Member (ID, Code, Name) Values (6, 'O''B', 'a')"));
    EXPECT_EQ(GetObjIDByCode(QStringLiteral("Member"), QStringLiteral("O'B")), 6);
    EXPECT_EQ(GetObjIDByCode(QStringLiteral("Member"), QStringLiteral("x' Or '1'='1")), 0);
    EXPECT_EQ(GetObjIDByCode(QStringLiteral("Member;"), QStringLiteral("O'B")), 0);
    // A target that is no plain table name reaches no statement.
    preview({{"Name", "名称"}}, {{QStringLiteral("x")}});
    run(input(QStringLiteral("Member Where 1=0; Delete From Member")));
    EXPECT_EQ(last(), QStringLiteral("导入时出错：目标表名无效：Member Where 1=0; Delete From Member") + kCancelled);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Member")), 1);
    MsgBoxSeam::ClearLog();

    Exec(Pg() ? QStringLiteral("Alter Table Mem_Pay Add Column JFDate timestamp(0)")
              : QStringLiteral("Alter Table Mem_Pay Add Column JFDate DATETIME"));
    Exec(QStringLiteral("Insert Into Mem_Pay (ID, ObjID, Code, JFDate) Values (1, 6, 'P1', '2024-05-20 18:30:00')"));
    Exec(QStringLiteral("Insert Into Mem_Pay (ID, ObjID, Code, JFDate) Values (2, 6, '', '2024-05-20 08:00:00')"));
    EXPECT_FALSE(IsExistMemPay(6, QStringLiteral("2024-05-21"), QStringLiteral("P1"), QStringLiteral("O'B"), QStringLiteral("a")));
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
    EXPECT_TRUE(IsExistMemPay(6, QStringLiteral("2024-05-20"), QStringLiteral("P1"), QStringLiteral("O'B"), QStringLiteral("a")));
    EXPECT_EQ(last(), QStringLiteral("编码【P1】已经存在，不能重新导入"));
    MsgBoxSeam::Script({QStringLiteral("Cancel"), QStringLiteral("OK")});
    EXPECT_TRUE(IsExistMemPay(6, QStringLiteral("2024-05-20"), QString(), QStringLiteral("O'B"), QStringLiteral("a")));
    EXPECT_EQ(last(), QStringLiteral("会员编码【O'B】,名称【a】在【2024-05-20】已经有过一次缴费记录，单机确定继续导入，单机取消取消导入"));
    EXPECT_FALSE(IsExistMemPay(6, QStringLiteral("2024-05-20"), QString(), QStringLiteral("O'B"), QStringLiteral("a")));
}

TEST_P(ImpRecordsTest, TheWindowImportsACsvOfAssetsAndRefusesCommandsWhileItRuns) {
    Exec(QStringLiteral("Delete From equip_group"));
    Exec(QStringLiteral("Insert Into equip_group (ID, ParentID, Name, OrderNo) Values (3, 0, '办公设备', 1)"));
    const QString csv = dir.filePath(QStringLiteral("assets.csv"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Every field the card's form requires has its column.
    f.write("资产编号,资产名称,资产类别,资产类型,数量\nZC1,电脑,办公设备,固定资产,2\nZC2,桌子,,固定资产,1\n");
    f.close();
    InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"), QStringLiteral("Setting"),
                QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
    UseIniFile(dir.filePath(QStringLiteral("Config.ini")));
    GridModel list;
    dlgImpData* d = openAssetImport(list, csv);
    int runs = 0, pumped = 0;
    const ImpDataEntries saved = ImpEntries();
    ImpEntries().RecordImport = [&](dlgImpData& w) {
        ++runs;
        ImpRecords imp(ImpHandOver(w));
        imp.PumpMs = 0;
        imp.Pump = [&](int) {
            ++pumped;
            EXPECT_TRUE(w.IsRunning());
            w.tbrTop_ButtonClick(QStringLiteral("Import"));
            w.close();
            w.chk[dlgImpData::ImpCol]->setChecked(true);
            EXPECT_FALSE(w.chk[dlgImpData::ImpCol]->isChecked());
        };
        imp.ProcInsDataEx();
    };
    d->tbrTop_ButtonClick(QStringLiteral("Import"));
    ImpEntries() = saved;
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(pumped, 2);
    EXPECT_FALSE(d->IsRunning());
    EXPECT_FALSE(d->IsUnloaded());
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(last(), done(2));
    EXPECT_EQ(Num(QStringLiteral("Select GroupID From EquipMent Where Code='ZC1'")), 3);
    EXPECT_EQ(Num(QStringLiteral("Select Amount From EquipMent Where Code='ZC1'")), 2);
    EXPECT_EQ(Num(QStringLiteral("Select GroupID From EquipMent Where Code='ZC2'")), 0);
    ASSERT_EQ(list.Rows(), 3);
    EXPECT_EQ(list.TextMatrix(1, 1), QStringLiteral("ZC1"));
    d->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// 编码相同时合并 ticked at the window: the rows whose codes are stored merge, a new code is added as a merge of
// nothing, and the closing box counts each; a new row the card refuses ends the run naming it, nothing stored.
TEST_P(ImpRecordsTest, TheMergeImportAddsANewCodeAndCountsWhatItDid) {
    ImpTableRules().insert(QStringLiteral("equipment"), cardRule);
    Exec(QStringLiteral("Delete From equip_group"));
    Exec(QStringLiteral("Insert Into equip_group (ID, ParentID, Name, OrderNo) Values (3, 0, '办公设备', 1)"));
    for (const char* code : {"ZC1", "ZC2"})
        Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, GroupID, EquipType, Amount) Values (%1, '%2', '旧', 3, "
                            "'固定资产', 1)").arg(code[2] - '0').arg(QLatin1String(code)));
    InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"), QStringLiteral("Setting"),
                QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
    UseIniFile(dir.filePath(QStringLiteral("Config.ini")));
    const QString csv = dir.filePath(QStringLiteral("merge.csv"));
    // A left click at the widget's centre, as the mouse sends it.
    const auto click = [](QWidget* w) {
        ASSERT_TRUE(w);
        const QPointF at = QRectF(w->rect()).center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &e);
        }
    };
    const auto importFile = [&](const QByteArray& text) {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        GridModel list;
        dlgImpData* d = openAssetImport(list, csv);
        click(d->chk[dlgImpData::ImpCol]);
        ASSERT_TRUE(d->chk[dlgImpData::ImpCol]->isChecked());
        MsgBoxSeam::ClearLog();
        QAction* import = d->tbrTop->findChild<QAction*>(QStringLiteral("Import"));
        ASSERT_TRUE(import);
        click(d->tbrTop->widgetForAction(import));
        d->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    importFile("资产编号,资产名称,资产类别,资产类型,数量,原值\nZC1,电脑,办公设备,固定资产,2,1000\nZC20269999,桌子,办公设备,固定资产,1,800\n"
               "ZC2,椅子,办公设备,固定资产,3,1000\n");
    EXPECT_EQ(last(), QStringLiteral("已成功导入3条记录！\n编码相同、合并到已有记录2条。\n编码原来没有、新增记录1条：ZC20269999"));
    EXPECT_EQ(text(QStringLiteral("Select Name From EquipMent Where Code='ZC1'")), QStringLiteral("电脑"));
    EXPECT_EQ(Num(QStringLiteral("Select Amount From EquipMent Where Code='ZC2'")), 3);
    EXPECT_EQ(Num(QStringLiteral("Select GroupID From EquipMent Where Code='ZC20269999'")), 3);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From EquipMent")), 3);

    // A new code lacking what a new card needs is refused by its row, and the merges before it are taken back.
    importFile("资产编号,资产名称,资产类别,资产类型,数量,原值\nZC1,电脑二,办公设备,固定资产,2,1000\nZC20268888,,办公设备,固定资产,1,800\n");
    EXPECT_TRUE(last().startsWith(QStringLiteral("第2行【资产名称】的内容无法导入："))) << last().toStdString();
    EXPECT_EQ(text(QStringLiteral("Select Name From EquipMent Where Code='ZC1'")), QStringLiteral("电脑"));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From EquipMent")), 3);
}

// The accessories tab imports under an asset: the window lists the assets (a table without an order
// column) and starts on the asset the tab shows; set up again for another list, it lists that one's groups.
TEST_P(ImpRecordsTest, AnAccessoryImportListsTheAssetsItMayGoUnder) {
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name) Values (1, 'E1', '车床')"));
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name) Values (2, 'E2', '钻床')"));
    QTemporaryDir dir;
    InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"), QStringLiteral("Setting"),
                QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
    UseIniFile(dir.filePath(QStringLiteral("Config.ini")));
    GridModel tab;
    auto* d = new dlgImpData;
    d->Init(nullptr, 2, 5111, QStringLiteral("EquipMent"), QStringLiteral("Equip_FS"), &tab, QStringLiteral("附属设备"), 2);
    d->show();
    ASSERT_EQ(d->cmbGroup->count(), 2);
    EXPECT_EQ(d->cmbGroup->currentText(), QStringLiteral("钻床"));
    EXPECT_EQ(d->ImpGroup(), 2);
    // Reused for the register itself, the window offers the categories, not the assets.
    Exec(QStringLiteral("Delete From equip_group"));
    Exec(QStringLiteral("Insert Into equip_group (ID, ParentID, Name, OrderNo) Values (5, 0, '办公', 1)"));
    Exec(QStringLiteral("Insert Into equip_group (ID, ParentID, Name, OrderNo) Values (7, 0, '运输', 2)"));
    d->Init(nullptr, 7, 5101, QStringLiteral("equip_group"), QStringLiteral("EquipMent"), &tab, QStringLiteral("资产"));
    QStringList shown;
    for (int i = 0; i < d->cmbGroup->count(); ++i) shown << d->cmbGroup->itemText(i);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("办公"), QStringLiteral("运输")}));
    EXPECT_EQ(d->cmbGroup->currentText(), QStringLiteral("运输"));
    EXPECT_EQ(d->ImpGroup(), 7);
    d->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

DB_ENGINES(ImpRecordsTest);

} // namespace

namespace {

// The opener's new rows come back as its list shows them: through the list's own query (its view with
// the category name), not from the bare table.
TEST_P(ImpRecordsTest, TheOpenerShowsNewRowsThroughItsList) {
    Exec(QStringLiteral("Insert Into equip_group (ID, ParentID, Code, Name) Values (30, 0, 'G30', '运输设备')"));
    ImpRecordsInput in = input(QStringLiteral("EquipMent"), QStringLiteral("equip_group"));
    in.impGroup = 30;
    preview({{"Code", "资产编号"}, {"Name", "资产名称"}}, {{QStringLiteral("V1"), QStringLiteral("货车")}});
    GridModel opener;
    listGrid(opener, QStringLiteral("GroupName"));
    in.opener = &opener;
    long asked = -1;
    in.listRows = [&](long firstID) {
        asked = firstID;
        return db.OpenRs(QStringLiteral("Select * From v_EquipMent Where ID>=") + QString::number(firstID));
    };
    run(in);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(opener.Rows(), 2);
    EXPECT_EQ(opener.TextMatrix(1, 1), QStringLiteral("运输设备"));
}

} // namespace
