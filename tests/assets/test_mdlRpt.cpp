// The monthly depreciation run on both engines: a month booked once however often it runs, the assets
// it takes, the totals, cancel, refused periods, rollback of a failing run and older account sets.
#include <gtest/gtest.h>

#include <cmath>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "app/AcctTest.h"
#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "assets/EquipReconcile.h"
#include "assets/mdlRpt.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/ServerLink.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "support/TestEnv.h"
#include "util/mdlFile.h"
#include "wages/dlgInputDate.h"
#include "support/BusyTimeout.h"
#include "support/OwnPgCluster.h"

namespace {

class DeprRunTest : public AcctTest {
protected:
    TempHome home;
    ScopedEnv now{"LANXU_NOW", QStringLiteral("2024-03-30 10:00:00")};

    void SetUp() override {
        AcctTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        UserName = QStringLiteral("Admin");
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
        // 12000 at 5 %, 5 years, from 2023-01-10, by each method; a register row with no disposal flag, a
        // disposed one, one starting on the period date, one earlier in the period month, one whose life
        // gives no months.
        const struct {
            int id;
            const char* code;
            const char* method;
            const char* begin;
            const char* delFlag;
            double years;
        } rows[] = {{1, "A1", "平均年限法", "2023-01-10", "0", 5},    {2, "A2", "年数总和法", "2023-01-10", "0", 5},
                    {3, "A3", "双倍差额法", "2023-01-10", "0", 5},    {4, "A4", "平均年限法", "2023-01-10", "Null", 5},
                    {5, "A5", "平均年限法", "2023-01-10", "1", 5},    {6, "A6", "平均年限法", "2024-02-28", "0", 5},
                    {7, "A7", "平均年限法", "2024-02-10", "0", 5},    {8, "A8", "平均年限法", "2023-01-10", "0", 0.02}};
        for (const auto& r : rows)
            Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, OriginValue, EndValue, JRate, UseYears, ZJType, "
                                "ZJMethod, BeginDate, DelFlag) Values (%1, '%2', '资产%1', 12000, 600, 5, %3, 1, '%4', "
                                "'%5', %6)")
                     .arg(r.id)
                     .arg(QString::fromLatin1(r.code))
                     .arg(r.years)
                     .arg(QString::fromUtf8(r.method), QString::fromLatin1(r.begin), QString::fromLatin1(r.delFlag)));
    }
    // What reconcile names of the rows above however the runs go: A8's life of a week, which no card takes.
    static QStringList ShortLife() {
        return {QStringLiteral("card value\tA8\tUseYears\t使用年限不能少于一个月（1/12 年）！")};
    }
    void TearDown() override {
        mdlRptSeam::RunModal() = [](QDialog* d) { return d->exec(); };
        UserName.clear();
        DBVer = 0;
        UserID = 0;
        AcctTest::TearDown();
    }
    void Exec(const QString& sql) { ASSERT_TRUE(db.ExecSQL(sql)) << sql.toStdString() << "\n" << db.ErrText().toStdString(); }
    // Views over the table go with it on the server, which refuses to leave them dangling.
    void DropTable(const QString& table) { Exec(QStringLiteral("Drop Table ") + table + (db.DBType == 1 ? QStringLiteral(" Cascade") : QString())); }
    ZJRunResult Run(long year, long month, QString condition = QString()) {
        return EquipZJFOfMonth(db, year, month, condition);
    }
    double Num(const QString& sql) { return Scalar(sql).toDouble(); }
    // A card booked to the end of its life and a month past it: each month in cents, the first and the life's
    // last as given, nothing after it, and the card at its residual value having booked value less residual.
    void ExpectWholeLife(long id, qsizetype count, double first, double last, double total, double residual) {
        QList<double> months;
        double net = 0;
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select CurMonthZJVal, CurVal From Equip_ZJDetail Where ObjID=%1 Order By "
                                                   "ZJYear, ZJMonth").arg(id));
        ASSERT_TRUE(rs) << db.ErrText().toStdString();
        for (; !rs->Eof(); rs->MoveNext()) {
            months << rs->Fields(0).toDouble();
            net = rs->Fields(1).toDouble();
            EXPECT_NEAR(months.last() * 100, std::round(months.last() * 100), 1e-6) << months.size();
        }
        ASSERT_EQ(months.size(), count);
        EXPECT_DOUBLE_EQ(months.first(), first);
        EXPECT_DOUBLE_EQ(months[count - 2], last);
        EXPECT_DOUBLE_EQ(months[count - 1], 0);
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumZJVal From EquipMent Where ID=%1").arg(id)), total);
        EXPECT_DOUBLE_EQ(net, residual);
    }
    long Count(const QString& sql) { return long(Scalar(QStringLiteral("Select Count(*) From ") + sql).toLongLong()); }
    // Every asset's total equals the sum of its booked months.
    void ExpectTotalsMatchDetails() {
        RecordsetPtr rs = db.OpenRs(QStringLiteral(
            "Select ID, SumZJVal, (Select Sum(CurMonthZJVal) From Equip_ZJDetail D Where D.ObjID=E.ID) As Booked "
            "From EquipMent E"));
        ASSERT_TRUE(rs);
        for (; !rs->Eof(); rs->MoveNext())
            EXPECT_DOUBLE_EQ(rs->Fields(1).toDouble(), rs->Fields(2).toDouble()) << "asset " << rs->Fields(0).toLongLong();
    }
    QStringList Boxes() const {
        QStringList texts;
        for (const auto& b : MsgBoxSeam::Log()) texts << b.text;
        return texts;
    }
    QString ErrLog() const {
        QFile f(ErrLogPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The codes the per-asset depreciation analysis shows for a period, and the rows of its form.
    static QStringList AnalysedCodes(const QString& begin, const QString& end, long form = 0, long* rows = nullptr) {
        RecordsetPtr rs;
        QString filter;
        AnlyEquipZJF(rs, nullptr, begin, end, filter, form, 0);
        QStringList shown;
        if (rows) *rows = rs ? long(rs->RecordCount()) : -1;
        for (; form == 0 && rs && !rs->Eof(); rs->MoveNext()) shown << rs->Fields(QStringLiteral("Code")).toString();
        return shown;
    }
    // The period dialog answered: year and month typed, then OK (or Cancel).
    void AnswerDialog(const QString& year, const QString& month, bool ok = true) {
        mdlRptSeam::RunModal() = [=](QDialog* d) {
            auto* dlg = static_cast<dlgInputDate*>(d);
            dlg->show();
            dlg->txtYear->setText(year);
            dlg->cmbPeriod->setEditText(month);
            (ok ? dlg->cmdOK : dlg->cmdCancel)->click();
            return dlg->result();
        };
    }
};

} // namespace

TEST_P(DeprRunTest, BooksTheMonthOnceHoweverOftenItRuns) {
    AnswerDialog(QStringLiteral("2024"), QStringLiteral("2"));
    QString condition;
    // The register's cards were never booked: the run asks before it leaves their earlier months out.
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    const ZJRunResult first = AutoEquipZJF(QStringLiteral("ignored"), condition);
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("2023年2月的折旧还没有计提（资产：A1 资产1），折旧应按月份顺序计提，请先计提2023年2月。\n"
                                                  "仍要计提2024年2月的折旧吗？")});
    MsgBoxSeam::ClearLog();
    ASSERT_TRUE(first.ok) << first.message.toStdString();
    // Run on the 30th: the 28th of the month chosen.
    EXPECT_EQ(first.zjDate, QStringLiteral("2024-02-28"));
    EXPECT_EQ(condition, QStringLiteral(" And BeginDate<#2024-02-28# And (DelFlag=0 Or DelDate>=#2024-02-01#) And "
                                        "Coalesce(AuthStatus,'')<>'等待办理' And Coalesce(AuthResult,'')<>'未通过'"));
    EXPECT_EQ(first.rows, 5); // A1-A4 and A7: A5 disposed, A6 starts on the period date, A8 cannot be computed
    EXPECT_EQ(first.skipped, 1);
    EXPECT_FALSE(first.rerun);
    EXPECT_EQ(ZJRunSummary(first), QStringLiteral("已计提2024年2月的折旧：5项资产。\n另有1项资产无法计算折旧，未计提，累计折旧不变"
                                                  "（原因已记入错误日志）：A8 资产8"));
    EXPECT_TRUE(ErrLog().contains(QStringLiteral("A8")));
    EXPECT_EQ(Count(QStringLiteral("Equip_ZJB")), 1);
    EXPECT_EQ(Scalar(QStringLiteral("Select BillMan From Equip_ZJB")).toString(), QStringLiteral("Admin"));
    EXPECT_EQ(Count(QStringLiteral("Equip_ZJDetail Where PID=%1 And ZJYear=2024 And ZJMonth=2").arg(first.pid)), 5);
    EXPECT_EQ(Count(QStringLiteral("EquipMent Where DelFlag Is Null")), 0);
    const QString a1 = QStringLiteral(" From Equip_ZJDetail Where ObjID=1");
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SYMonths") + a1), 13);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select CurMonthZJVal") + a1), 190);
    // The accumulated figures are the card's: its earlier months were never booked.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select CurYearZJVal") + a1), 190);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select LjZjVal") + a1), 190);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select CurVal") + a1), 12000 - 190);
    EXPECT_EQ(Scalar(QStringLiteral("Select ZJMethod") + a1).toString(), QStringLiteral("平均年限法"));
    // Booked in cents.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select CurMonthZJVal From Equip_ZJDetail Where ObjID=2")), 253.33);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select CurMonthZJVal From Equip_ZJDetail Where ObjID=3")), 240);
    // Cost rows: one per detail row, also where the month's depreciation is 0.
    EXPECT_EQ(Count(QStringLiteral("Equip_FY Where ZJID=%1 And FYLY='折旧费'").arg(first.pid)), 5);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select ZJF From Equip_FY Where ObjID=7")), 0);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select ZJF From Equip_FY Where ObjID=1")), 190);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumZJVal From EquipMent Where ID=1")), 190);
    // A server plans the analysis run straight after on the month's rows, not on a guess.
    if (db.DBType == 1) {
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select reltuples From pg_class Where oid='equip_zjdetail'::regclass")), 5);
    }

    // Again, with another original value: the same period row, the rows of the second run only. The run
    // asks first, naming the month; declined, nothing changes.
    Exec(QStringLiteral("Update EquipMent Set OriginValue=24000, EndValue=1200 Where ID=1"));
    const QString rerun = QStringLiteral("2024年2月的折旧已经计提过，重新计提将按现在的资产资料替换原计提结果。\n仍要重新计提2024年2月的折旧吗？");
    MsgBoxSeam::Script({QStringLiteral("Yes"), QStringLiteral("No")}); // A8 was never booked
    EXPECT_FALSE(AutoEquipZJF(QString(), condition = QString()).ok);
    EXPECT_EQ(Boxes().value(1), rerun);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select CurMonthZJVal") + a1), 190);
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("Yes"), QStringLiteral("Yes")});
    const ZJRunResult again = AutoEquipZJF(QString(), condition = QString());
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(Boxes().size(), 2);
    EXPECT_EQ(again.pid, first.pid);
    EXPECT_TRUE(again.rerun);
    EXPECT_TRUE(ZJRunSummary(again).startsWith(QStringLiteral("2024年2月的折旧已重新计提：5项资产，原计提结果已替换。")));
    EXPECT_EQ(Count(QStringLiteral("Equip_ZJB")), 1);
    EXPECT_EQ(Count(QStringLiteral("Equip_ZJDetail")), 5);
    EXPECT_EQ(Count(QStringLiteral("Equip_FY")), 5);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select CurMonthZJVal") + a1), 380);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumZJVal From EquipMent Where ID=1")), 380);

    // Another month adds to the totals.
    const ZJRunResult march = Run(2024, 3);
    ASSERT_TRUE(march.ok);
    EXPECT_FALSE(march.rerun);
    EXPECT_NE(march.pid, first.pid);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumZJVal From EquipMent Where ID=1")), 760);
    ExpectTotalsMatchDetails();

    // February for A1 alone: the others keep February as it was booked.
    const ZJRunResult one = Run(2024, 2, QStringLiteral("Code='A1'"));
    ASSERT_TRUE(one.ok);
    EXPECT_EQ(one.rows, 1);
    EXPECT_EQ(one.kept, 4);
    EXPECT_EQ(Count(QStringLiteral("Equip_ZJDetail Where ZJMonth=2")), 5);
    EXPECT_EQ(Count(QStringLiteral("Equip_FY Where ZJID=%1").arg(first.pid)), 5);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumZJVal From EquipMent Where ID=2")), 2 * 253.33);
    ExpectTotalsMatchDetails();
    MsgBoxSeam::ClearLog();
}

// A month run again brings its rows in line whatever an older program or a hand edit left there.
TEST_P(DeprRunTest, AMonthRunAgainMendsItsRows) {
    Exec(QStringLiteral("Update EquipMent Set Name='Pump' Where ID=2"));
    const ZJRunResult first = Run(2024, 2);
    ASSERT_TRUE(first.ok);
    const QString pid = QString::number(first.pid);
    Exec(QStringLiteral("Insert Into Equip_ZJDetail (ObjID, ZJYear, ZJMonth, PID, CurMonthZJVal) Values (1, 2024, 2, %1, 190)").arg(pid));
    Exec(QStringLiteral("Insert Into Equip_ZJDetail (ObjID, ZJYear, ZJMonth, PID, CurMonthZJVal) Values (Null, 2024, 2, %1, 50)").arg(pid));
    Exec(QStringLiteral("Insert Into Equip_FY (ObjID, ZJID, ZJF, FYLY) Values (2, %1, 253, '折旧费')").arg(pid));
    Exec(QStringLiteral("Insert Into Equip_FY (ObjID, ZJID, ZJF, FYLY) Values (Null, %1, 1, '折旧费')").arg(pid));
    // (A row below its card's total would read as depreciation the card carried from before.)
    Exec(QStringLiteral("Update Equip_ZJDetail Set CurMonthZJVal=1000, ZJDate=Null Where ObjID=3"));
    Exec(QStringLiteral("Update Equip_FY Set ZJF=2 Where ObjID=3"));
    Exec(QStringLiteral("Update EquipMent Set Name='PUMP' Where ID=2"));

    const ZJRunResult again = Run(2024, 2);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.rows, 5);
    EXPECT_EQ(Count(QStringLiteral("Equip_ZJDetail Where ZJYear=2024 And ZJMonth=2")), 5);
    EXPECT_EQ(Count(QStringLiteral("Equip_ZJDetail Where ObjID=1")), 1);
    EXPECT_EQ(Count(QStringLiteral("Equip_FY Where ZJID=%1").arg(pid)), 5);
    EXPECT_EQ(Count(QStringLiteral("Equip_FY Where ObjID=2")), 1);
    EXPECT_EQ(Scalar(QStringLiteral("Select Name From Equip_ZJDetail Where ObjID=2")).toString(), QStringLiteral("PUMP"));
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select CurMonthZJVal From Equip_ZJDetail Where ObjID=3")), 240);
    EXPECT_EQ(Scalar(QStringLiteral("Select ZJDate From Equip_ZJDetail Where ObjID=3")).toString().left(10),
              QStringLiteral("2024-02-28"));
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select ZJF From Equip_FY Where ObjID=3")), 240);
    ExpectTotalsMatchDetails();
}

// The run writes its rows without the file's per-row date check: its own dates are in the stored form, and
// the check is back for every write after it, also after a run that failed.
TEST_P(DeprRunTest, DatesStayInTheStoredFormAroundTheRun) {
    ASSERT_TRUE(Run(2024, 2).ok);
    EXPECT_EQ(Count(QStringLiteral("Equip_ZJDetail Where ObjID=1 And ZJDate='2024-02-28 00:00:00' And "
                                   "BeginDate='2023-01-10 00:00:00'")),
              1);
    EXPECT_EQ(Count(QStringLiteral("Equip_FY Where ObjID=1 And TJDate='2024-02-28 00:00:00'")), 1);
    Exec(QStringLiteral("Alter Table Equip_FY Rename Column FYLY To FYLY2"));
    EXPECT_FALSE(Run(2024, 2).ok);
    Exec(QStringLiteral("Alter Table Equip_FY Rename Column FYLY2 To FYLY"));
    Exec(QStringLiteral("Update Equip_ZJDetail Set DelDate='2024-4-5' Where ObjID=1"));
    Exec(QStringLiteral("Update Equip_FY Set TJDate='2024/4/5' Where ObjID=1"));
    EXPECT_EQ(Count(QStringLiteral("Equip_ZJDetail Where ObjID=1 And DelDate='2024-04-05 00:00:00'")), 1);
    EXPECT_EQ(Count(QStringLiteral("Equip_FY Where ObjID=1 And TJDate='2024-04-05 00:00:00'")), 1);
}

TEST_P(DeprRunTest, ConditionsAndAnEmptyMonth) {
    QString given = QStringLiteral("  and Code In ('A1','A2')");
    ZJRunResult r = EquipZJFOfMonth(db, 2024, 2, given);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.rows, 2);
    EXPECT_EQ(given, QStringLiteral(" and Code In ('A1','A2') And BeginDate<#2024-02-28# And (DelFlag=0 Or DelDate>=#2024-02-01#) "
                                    "And Coalesce(AuthStatus,'')<>'等待办理' And Coalesce(AuthResult,'')<>'未通过'"));
    QString named = QStringLiteral("Name Like '资产%'"); // begins with neither "and" nor a blank
    r = EquipZJFOfMonth(db, 2024, 2, named);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.rows, 5);
    EXPECT_TRUE(named.startsWith(QStringLiteral(" And Name Like")));
    // No asset qualifies: the month keeps what it booked, and so do the totals.
    const double booked = Num(QStringLiteral("Select Sum(SumZJVal) From EquipMent"));
    r = Run(2024, 2, QStringLiteral("1=0"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.rows, 0);
    EXPECT_EQ(ZJRunSummary(r), QStringLiteral("2024年2月没有需要计提折旧的资产。\n已清理或未列入本次计提的5项资产保留原计提结果。"));
    EXPECT_EQ(Count(QStringLiteral("Equip_ZJDetail")), 5);
    EXPECT_EQ(Count(QStringLiteral("Equip_FY")), 5);
    EXPECT_EQ(Count(QStringLiteral("Equip_ZJB")), 1);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select Sum(SumZJVal) From EquipMent")), booked);
    // An asset that is gone, or no longer starts before the period, loses the month; its total follows.
    Exec(QStringLiteral("Delete From EquipMent Where ID=2"));
    Exec(QStringLiteral("Update EquipMent Set BeginDate='2024-03-01' Where ID=3"));
    r = Run(2024, 2);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(Count(QStringLiteral("Equip_ZJDetail Where ObjID In (2,3)")), 0);
    EXPECT_EQ(Count(QStringLiteral("Equip_FY Where ObjID In (2,3)")), 0);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumZJVal From EquipMent Where ID=3")), 0);
    ExpectTotalsMatchDetails();
}

// The figure check is silent on what the runs booked, late month and import-carried depreciation
// included, and names a card, a month's row or a row whose record is gone once put wrong.
TEST_P(DeprRunTest, ReconcileNamesDepreciationThatDisagrees) {
    Exec(QStringLiteral("Update EquipMent Set SumZJVal=500 Where ID=2"));
    ASSERT_TRUE(Run(2024, 2).ok);
    ASSERT_TRUE(Run(2024, 1).ok);
    QStringList lines;
    ASSERT_TRUE(ReconcileAssetFigures(lines)) << db.ErrText().toStdString();
    ASSERT_EQ(lines, ShortLife());
    // A change of another value recorded for A1 excuses no value it never gave.
    Exec(QStringLiteral("Insert Into Equip_ZCBG (ID, ObjID, ChangeType, OldValue, NewValue) Values (9, 1, '原值', 12000, 50000)"));
    Exec(QStringLiteral("Insert Into Equip_IOM (ID, Code) Values (70, 'IO70')"));
    Exec(QStringLiteral("Insert Into Equip_IOD (ID, PID, ObjID) Values (7, 70, 1)"));
    const struct {
        const char* tamper;
        const char* named; // the start of a line that must be printed
    } cases[] = {
        {"Update EquipMent Set SumZJVal=100 Where ID=1", "depreciation\tA1\tstored 100\tbooked months 380"},
        {"Update Equip_ZJDetail Set LjZjVal=LjZjVal+1 Where ObjID=1 And ZJMonth=1", "depreciation month\tA1\t2024-01\tstored "},
        {"Update EquipMent Set OriginValue=99999 Where ID=1", "changed without change row\tA1\t2024-02\tvalue booked 12000\tcard 99999"},
        {"Update EquipMent Set BeginDate=#2023-05-10# Where ID=1", "changed without change row\tA1\t2024-02\tstart booked 2023-01-10\tcard 2023-05-10"},
        {"Delete From EquipMent Where ID=3", "Equip_ZJDetail\t"},
        {"Delete From Equip_ZJB Where ZJMonth=1", "Equip_FY\t"},
        {"Delete From Equip_IOM", "Equip_IOD\t7\tno document"},
        {"Delete From EquipMent Where ID=1", "Equip_IOD\t7\tno asset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tamper);
        DbTransaction tx(&db);
        Exec(QString::fromUtf8(c.tamper));
        lines.clear();
        ASSERT_TRUE(ReconcileAssetFigures(lines));
        EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [&](const QString& l) { return l.startsWith(QString::fromUtf8(c.named)); }))
            << lines.join(u'\n').toStdString();
        tx.Rollback();
    }
}

// A card under an approval flow counts once its flow concludes: waiting at a step or sent back it is in no run,
// and a month run again after a card left it names the card whose row it removes.
TEST_P(DeprRunTest, ACardInItsFlowWaitsForItAndACardDroppedIsNamed) {
    const struct {
        long id;
        const char* status; // null: none stored
        const char* result;
        bool booked, bookedUnderFlow;
    } states[] = {
        {1, "等待办理", "通过", false, false},      // passed the first of two steps
        {2, "未提交/未通过", "未通过", false, false}, // sent back
        {3, "办理审结", "通过", true, true},
        {4, "未提交/未通过", "", true, true},       // saved, never submitted, booked before the flow
        {7, nullptr, nullptr, true, true},          // stored without a state, booked before the flow
    };
    auto setStates = [&] {
        for (const auto& c : states)
            Exec(c.status ? QStringLiteral("Update EquipMent Set AuthStatus='%1', AuthResult='%2' Where ID=%3")
                                .arg(QString::fromUtf8(c.status), QString::fromUtf8(c.result))
                                .arg(c.id)
                          : QStringLiteral("Update EquipMent Set AuthStatus=Null, AuthResult=Null Where ID=%1").arg(c.id));
    };
    setStates();
    QString cond = QStringLiteral("ID In (1,2,3,4,7)");
    ASSERT_TRUE(EquipZJFOfMonth(db, 2024, 2, cond).ok);
    for (const auto& c : states)
        EXPECT_EQ(Count(QStringLiteral("Equip_ZJDetail Where ObjID=%1").arg(c.id)), c.booked ? 1 : 0) << c.id;
    QStringList lines;
    ASSERT_TRUE(ReconcileAssetFigures(lines));
    EXPECT_EQ(lines, ShortLife());

    // A flow set for the card: a concluded card is an asset to book, and so is one booked before the flow that
    // never entered it, in the run, in the month it would ask for and in the analyses.
    {
        DbTransaction tx(&db);
        Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm) Values (31, '卡片审批', 1, 5101, 'Admin')"));
        lines.clear();
        ASSERT_TRUE(ReconcileAssetFigures(lines));
        EXPECT_EQ(lines, ShortLife());
        const ZJRunResult march = EquipZJFOfMonth(db, 2024, 3, cond = QStringLiteral("ID In (1,2,3,4,7)"));
        ASSERT_TRUE(march.ok);
        for (const auto& c : states)
            EXPECT_EQ(Count(QStringLiteral("Equip_ZJDetail Where ZJMonth=3 And ObjID=%1").arg(c.id)), c.bookedUnderFlow ? 1 : 0)
                << c.id;
        EXPECT_EQ(ZJFirstMissingMonth(db, 2024, 4, QStringLiteral("ID In (4,7)")).year, 0);
        // the other cards of the register were never booked nor submitted
        EXPECT_EQ(AnalysedCodes(QStringLiteral("2024-02-01"), QStringLiteral("2024-03-31")),
                  (QStringList{QStringLiteral("A3"), QStringLiteral("A4"), QStringLiteral("A7")}));
        tx.Rollback();
    }

    // Scrapped before February, and a card no longer depreciated, which the run books but does not count.
    Exec(QStringLiteral("Update EquipMent Set DelFlag=1, DelDate=#2024-01-15# Where ID=3"));
    Exec(QStringLiteral("Update EquipMent Set ZJMethod='不计提折旧' Where ID=4"));
    const ZJRunResult again = EquipZJFOfMonth(db, 2024, 2, cond = QStringLiteral("ID<=4"));
    ASSERT_TRUE(again.ok);
    EXPECT_TRUE(ZJRunSummary(again).startsWith(QStringLiteral("2024年2月没有需要计提折旧的资产。"))) << ZJRunSummary(again).toStdString();
    EXPECT_EQ(again.droppedAssets, QStringList{QStringLiteral("A3 资产3")});
    EXPECT_TRUE(ZJRunSummary(again).endsWith(QStringLiteral("本月不再计提的1项资产（已清理或已不在用）的原计提结果已删除：A3 资产3")))
        << ZJRunSummary(again).toStdString();
    EXPECT_EQ(Count(QStringLiteral("Equip_ZJDetail Where ObjID=3")), 0);
    ExpectTotalsMatchDetails();
}

// An account set whose cards were booked before a flow for the card's kind was set: the next run books them, the
// analyses of the months booked show them, and reconcile names only a month booked once the card was waiting.
TEST_P(DeprRunTest, CardsBookedBeforeACardFlowKeepTheirMonths) {
    Exec(QStringLiteral("Update EquipMent Set AuthStatus='未提交/未通过', AuthResult='' Where ID=1"));
    for (long m : {1, 2}) ASSERT_TRUE(Run(2024, m, QStringLiteral("ID In (1,3,7)")).ok) << m;
    Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm) Values (31, '卡片审批', 1, 5101, 'Admin')"));
    // Saved under the flow and never submitted; A3 submitted in March and waiting.
    Exec(QStringLiteral("Update EquipMent Set AuthStatus='未提交/未通过', AuthResult='' Where ID=2"));
    Exec(QStringLiteral("Update EquipMent Set AuthStatus='等待办理', AuthResult='', FlowSDate=#2024-03-05# Where ID=3"));
    QStringList lines;
    ASSERT_TRUE(ReconcileAssetFigures(lines));
    EXPECT_EQ(lines, ShortLife());

    const ZJRunResult march = Run(2024, 3, QStringLiteral("ID In (1,2,3,7)"));
    ASSERT_TRUE(march.ok);
    EXPECT_FALSE(ZJRunSummary(march).startsWith(QStringLiteral("2024年3月没有需要计提折旧的资产。"))) << ZJRunSummary(march).toStdString();
    for (const auto& [id, booked] : std::vector<std::pair<int, long>>{{1, 1}, {2, 0}, {3, 0}, {7, 1}})
        EXPECT_EQ(Count(QStringLiteral("Equip_ZJDetail Where ZJMonth=3 And ObjID=%1").arg(id)), booked) << id;

    // The booked months of January and February, per card and per department, the waiting card's included.
    EXPECT_EQ(AnalysedCodes(QStringLiteral("2024-01-01"), QStringLiteral("2024-02-29")),
              (QStringList{QStringLiteral("A1"), QStringLiteral("A3"), QStringLiteral("A7")}));
    long departments = 0;
    AnalysedCodes(QStringLiteral("2024-01-01"), QStringLiteral("2024-02-29"), 1, &departments);
    EXPECT_GT(departments, 0);

    // Waiting since February: the February month was booked while it waited, January before.
    Exec(QStringLiteral("Update EquipMent Set FlowSDate=#2024-02-10# Where ID=3"));
    lines.clear();
    ASSERT_TRUE(ReconcileAssetFigures(lines));
    EXPECT_EQ(lines, ShortLife() + QStringList{QStringLiteral("booked without approval\tA3\t2024-02\tflow 等待办理")});
}

// A card scrapped on 02-20 is depreciated for February and not after, whichever was typed first: the scrap,
// the February run, or the March run too; a re-run then rebooks February and drops March.
TEST_P(DeprRunTest, AScrappedCardIsDepreciatedForItsMonthAndNotAfter) {
    const struct {
        const char* order;
        std::vector<int> runsBefore; // months of 2024 run before the scrap is typed
        std::vector<int> runsAfter;
    } orders[] = {{"scrap, then the runs", {1}, {2, 3}},
                  {"February run, scrap, runs again", {1, 2}, {2, 3}},
                  {"March run, scrap, runs again", {1, 2, 3}, {2, 3}}};
    for (const auto& o : orders) {
        SCOPED_TRACE(o.order);
        DbTransaction tx(&db);
        for (int m : o.runsBefore) ASSERT_TRUE(Run(2024, m).ok);
        Exec(QStringLiteral("Update EquipMent Set DelFlag=1, DelDate='2024-02-20', UseState='已报废' Where ID=1"));
        ZJRunResult last;
        for (int m : o.runsAfter) {
            last = Run(2024, m);
            ASSERT_TRUE(last.ok);
            QStringList lines;
            ASSERT_TRUE(ReconcileAssetFigures(lines));
            EXPECT_EQ(lines, ShortLife()) << m;
        }
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select CurMonthZJVal From Equip_ZJDetail Where ObjID=1 And ZJYear=2024 And ZJMonth=2")), 190);
        EXPECT_EQ(Count(QStringLiteral("Equip_ZJDetail Where ObjID=1")), 2);
        EXPECT_EQ(Count(QStringLiteral("Equip_FY Where ObjID=1")), 2);
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumZJVal From EquipMent Where ID=1")), 380);
        // March: the scrapped card is neither booked nor named as kept; a March booked before is named as removed.
        EXPECT_EQ(last.kept, 0);
        EXPECT_FALSE(ZJRunSummary(last).contains(QStringLiteral("保留原计提结果"))) << ZJRunSummary(last).toStdString();
        EXPECT_EQ(last.droppedAssets, o.runsBefore.size() == 3 ? QStringList{QStringLiteral("A1 资产1")} : QStringList());
        ExpectTotalsMatchDetails();
        tx.Rollback();
    }
}

// Cards brought in with depreciation of their own, and cards the run cannot compute: the run never lowers
// what a card carries; it skips the card it cannot compute and names it.
TEST_P(DeprRunTest, ARunNeverLowersWhatACardCarries) {
    Exec(QStringLiteral("Update EquipMent Set SumZJVal=190 Where ID=1"));
    Exec(QStringLiteral("Update EquipMent Set SumZJVal=727.27, ZJMethod=Null Where ID=2"));
    Exec(QStringLiteral("Update EquipMent Set SumZJVal=1666.67, ZJMethod='工作量法' Where ID=3"));
    const ZJRunResult r = Run(2024, 2);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.rows, 3); // A1, A4, A7
    EXPECT_EQ(r.skipped, 3);
    EXPECT_EQ(r.skippedAssets, (QStringList{QStringLiteral("A2 资产2"), QStringLiteral("A3 资产3"), QStringLiteral("A8 资产8")}));
    EXPECT_TRUE(ZJRunSummary(r).contains(QStringLiteral("另有3项资产无法计算折旧，未计提，累计折旧不变（原因已记入错误日志）：A2 资产2、A3 资产3、A8 资产8")));
    EXPECT_TRUE(ErrLog().contains(QStringLiteral("折旧方法无效")));
    // What A1 carried is its January: its 48 months left depreciate the 11 210 left.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumZJVal From EquipMent Where ID=1")), 190 + 233.54);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumZJVal From EquipMent Where ID=2")), 727.27);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumZJVal From EquipMent Where ID=3")), 1666.67);
    EXPECT_EQ(Count(QStringLiteral("Equip_ZJDetail Where ObjID In (2,3)")), 0);
    // Run again: the carried part stays once.
    ASSERT_TRUE(Run(2024, 2).ok);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumZJVal From EquipMent Where ID=1")), 190 + 233.54);
    // A card whose method went missing after it was booked keeps its booked month and total.
    Exec(QStringLiteral("Update EquipMent Set ZJMethod='' Where ID=1"));
    ASSERT_TRUE(Run(2024, 2).ok);
    EXPECT_EQ(Count(QStringLiteral("Equip_ZJDetail Where ObjID=1")), 1);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumZJVal From EquipMent Where ID=1")), 190 + 233.54);
}

// Figures the card itself refuses, left by a road that did not ask (a life of 0, a residual above the value),
// are no month to book by a guess: the run names the card and leaves it as it was.
TEST_P(DeprRunTest, ACardWhoseFiguresTheCardRefusesIsNamedNotBooked) {
    Exec(QStringLiteral("Update EquipMent Set UseYears=0 Where ID=2"));
    Exec(QStringLiteral("Update EquipMent Set EndValue=20000 Where ID=3"));
    // Not depreciated, its figures play no part.
    Exec(QStringLiteral("Update EquipMent Set ZJMethod='不计提折旧', UseYears=0 Where ID=4"));
    const ZJRunResult r = Run(2024, 2);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.skippedAssets, (QStringList{QStringLiteral("A2 资产2"), QStringLiteral("A3 资产3"), QStringLiteral("A8 资产8")}));
    EXPECT_TRUE(ZJRunSummary(r).contains(QStringLiteral("另有3项资产无法计算折旧")));
    EXPECT_TRUE(ErrLog().contains(QStringLiteral("残值不能大于原值")));
    EXPECT_EQ(Count(QStringLiteral("Equip_ZJDetail Where ObjID In (2,3)")), 0);
    EXPECT_EQ(Count(QStringLiteral("Equip_ZJDetail Where ObjID=1")), 1);
    ExpectTotalsMatchDetails();
}

// A total off the money places is rounded as the engine rounds it: 2 000.125 is exact in binary; the file rounds
// its half cent to even, the server's decimal rounding up.
TEST_P(DeprRunTest, ATotalOffTheMoneyPlacesRoundsAsTheEngineRounds) {
    // 1 800.125 carried in: its 48 months left take (11 400 - 1 800.125) / 48, 200.00 each.
    Exec(QStringLiteral("Update EquipMent Set SumZJVal=1800.125 Where ID=1"));
    const double total = db.DBType == 1 ? 2000.13 : 2000.12;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(Run(2024, 2).ok);
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumZJVal From EquipMent Where ID=1")), total);
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select LjZjVal From Equip_ZJDetail Where ObjID=1")), total);
        EXPECT_NEAR(Num(QStringLiteral("Select CurVal From Equip_ZJDetail Where ObjID=1")), 12000 - total, 1e-9);
        // The cards beside it keep the figures of their own months.
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumZJVal From EquipMent Where ID=4")), 190);
    }
}

// Months run in order: a month after one not yet booked asks first, naming the missing month.
TEST_P(DeprRunTest, AMonthAfterAGapAsksFirst) {
    Exec(QStringLiteral("Update EquipMent Set ZJMethod='' Where ID=8")); // left out of every run
    const ZJRunResult jan = Run(2024, 1);
    ASSERT_TRUE(jan.ok);
    // A card without booked months counts from the month after its start.
    const ZJMonthGap none = ZJFirstMissingMonth(db, 2024, 2, QString());
    EXPECT_EQ(none.year, 0) << none.asset.toStdString();
    EXPECT_EQ(none.month, 0);
    EXPECT_EQ(ZJFirstMissingMonth(db, 2024, 13, QString()).year, 0);
    Exec(QStringLiteral("Update EquipMent Set BeginDate='2023-11-05' Where ID=7"));
    const ZJMonthGap gap = ZJFirstMissingMonth(db, 2024, 4, QString());
    EXPECT_EQ(gap.year, 2023);
    EXPECT_EQ(gap.month, 12);
    EXPECT_EQ(gap.asset, QStringLiteral("A7 资产7"));
    // A card that is not depreciated, never booked and carrying nothing, holds no month up.
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, OriginValue, UseYears, ZJType, ZJMethod, BeginDate, DelFlag) "
                        "Values (50, 'IM050', '不计提', 5000, 5, 0, '不计提折旧', '2022-05-10', 0)"));
    EXPECT_EQ(ZJFirstMissingMonth(db, 2024, 4, QString()).asset, QStringLiteral("A7 资产7"));
    // A card that came with depreciation of its own was booked before it came.
    Exec(QStringLiteral("Update EquipMent Set SumZJVal=100 Where ID=7"));
    const ZJMonthGap next = ZJFirstMissingMonth(db, 2024, 4, QString());
    EXPECT_EQ(next.year, 2024);
    EXPECT_EQ(next.month, 2);

    // Declined: nothing is written. Confirmed: the month is booked.
    AnswerDialog(QStringLiteral("2024"), QStringLiteral("4"));
    QString condition;
    MsgBoxSeam::Script({QStringLiteral("No")});
    ZJRunResult r = AutoEquipZJF(QString(), condition);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.isEmpty());
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_TRUE(Boxes()[0].startsWith(QStringLiteral("2024年2月的折旧还没有计提"))) << Boxes()[0].toStdString();
    EXPECT_EQ(Count(QStringLiteral("Equip_ZJB")), 1);
    // April has not come yet (today is 2024-03-30): asked too, once, after the gap.
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("Yes"), QStringLiteral("Yes")});
    r = AutoEquipZJF(QString(), condition = QString());
    EXPECT_TRUE(r.ok);
    ASSERT_EQ(Boxes().size(), 2); // the gap, then the month to come
    EXPECT_EQ(Boxes()[1], QStringLiteral("2024年4月还没有到（今天是2024-03-30），提前计提会按该月计算折旧。\n仍要计提2024年4月的折旧吗？"));
    EXPECT_EQ(Count(QStringLiteral("Equip_ZJB")), 2);
    // In order, nothing is asked.
    MsgBoxSeam::ClearLog();
    for (const char* month : {"2", "3"}) {
        AnswerDialog(QStringLiteral("2024"), QString::fromLatin1(month));
        EXPECT_TRUE(AutoEquipZJF(QString(), condition = QString()).ok);
    }
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join(u'|').toStdString();
}

TEST_P(DeprRunTest, CancelAndRefusedPeriodsWriteNothing) {
    QString condition;
    AnswerDialog(QStringLiteral("2024"), QStringLiteral("2"), false);
    ZJRunResult r = AutoEquipZJF(QString(), condition);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.isEmpty());
    const struct {
        const char* year;
        const char* month;
    } refused[] = {{"2024", "13"}, {"2024", "0"}, {"abc", "5"}, {"1899", "12"}, {"10000", "1"}, {"2024052026", "12"}};
    for (const auto& p : refused) {
        AnswerDialog(QString::fromLatin1(p.year), QString::fromLatin1(p.month));
        r = AutoEquipZJF(QString(), condition);
        EXPECT_FALSE(r.ok) << p.year << "-" << p.month;
        EXPECT_TRUE(r.message.startsWith(QStringLiteral("折旧期间无效："))) << r.message.toStdString();
    }
    // A month typed after the year (Home, 202405 before 2026) is told as typed.
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("折旧期间无效：2024052026年12月。"))) << r.message.toStdString();
    EXPECT_EQ(Boxes().size(), 6);
    EXPECT_EQ(MsgBoxSeam::Log().value(0).icon, QStringLiteral("Exclamation"));
    EXPECT_EQ(Count(QStringLiteral("Equip_ZJB")), 0);
    EXPECT_EQ(Count(QStringLiteral("Equip_ZJDetail")), 0);
    EXPECT_EQ(Count(QStringLiteral("EquipMent Where DelFlag Is Null")), 1);
}

TEST_P(DeprRunTest, AFailingStatementUndoesTheWholeRun) {
    ZJRunResult r = Run(2024, 2);
    ASSERT_TRUE(r.ok);
    const QString billDate = Scalar(QStringLiteral("Select BillDate From Equip_ZJB")).toString();
    Exec(QStringLiteral("Update EquipMent Set OriginValue=24000, DelFlag=Null Where ID=1"));
    DropTable(QStringLiteral("Equip_FY"));
    {
        ScopedEnv later("LANXU_NOW", QStringLiteral("2024-04-02 09:00:00"));
        r = Run(2024, 2);
    }
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("计提折旧失败，本次计提已全部撤销："))) << r.message.toStdString();
    EXPECT_EQ(Boxes(), QStringList{r.message});
    EXPECT_TRUE(ErrLog().contains(QStringLiteral("Equip_FY")));
    // The month as the first run left it.
    EXPECT_EQ(Scalar(QStringLiteral("Select BillDate From Equip_ZJB")).toString(), billDate);
    EXPECT_EQ(Scalar(QStringLiteral("Select ZJDate From Equip_ZJDetail Where ObjID=1")).toString().left(10),
              QStringLiteral("2024-02-28"));
    EXPECT_EQ(Count(QStringLiteral("Equip_ZJDetail")), 5);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select CurMonthZJVal From Equip_ZJDetail Where ObjID=1")), 190);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumZJVal From EquipMent Where ID=1")), 190);
    EXPECT_EQ(Count(QStringLiteral("EquipMent Where DelFlag Is Null")), 1);
}

// Another user's lock outlasting the wait: the run is told busy in the user's words on both engines, the
// engine's text only in the error log, and nothing is booked.
TEST_P(DeprRunTest, ALockOutlastingTheWaitIsToldAsBusy) {
    ScopedBusyTimeout shortWait(200);
    db.CloseDB();
    ASSERT_TRUE(db.OpenDB()) << db.ErrText().toStdString();
    std::unique_ptr<clsDbAdo> other = Second();
    ASSERT_TRUE(other->BeginTrans()) << other->ErrText().toStdString();
    ASSERT_TRUE(other->ExecSQL(Pg() ? QStringLiteral("LOCK TABLE EquipMent IN EXCLUSIVE MODE")
                                    : QStringLiteral("Update EquipMent Set Name=Name Where ID=1")))
        << other->ErrText().toStdString();
    const ZJRunResult r = Run(2024, 2);
    ASSERT_TRUE(other->RollbackTrans());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("计提折旧失败，本次计提已全部撤销：") + DbFailureForUser(QStringLiteral("database is locked")));
    EXPECT_FALSE(ErrLog().isEmpty());
    EXPECT_EQ(Count(QStringLiteral("Equip_ZJDetail")), 0);
}

TEST_P(DeprRunTest, OnePeriodRowPerMonth) {
    ASSERT_TRUE(Run(2024, 2).ok);
    // A second row for the month, as a second run at the same moment would add, is refused.
    EXPECT_FALSE(db.ExecSQL(QStringLiteral("Insert Into Equip_ZJB (ID, ZJYear, ZJMonth) Values (99, 2024, 2)")));
    // A second connection runs the month again and finds the same period.
    auto other = Second();
    QString condition;
    const ZJRunResult r = EquipZJFOfMonth(*other, 2024, 2, condition);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(Count(QStringLiteral("Equip_ZJB")), 1);
    EXPECT_EQ(Count(QStringLiteral("Equip_ZJDetail")), 5);
}

TEST_P(DeprRunTest, OlderAccountSetsGetTheTables) {
    DropTable(QStringLiteral("Equip_ZJB"));
    DropTable(QStringLiteral("Equip_FY"));
    DropTable(QStringLiteral("Equip_ZJDetail"));
    Apply(QStringLiteral("CREATE TABLE Equip_ZJDetail (ID LONG PRIMARY KEY, ObjID LONG DEFAULT 0, TJYear LONG, "
                         "TJMonth LONG, OriginValue DOUBLE, CurMonthZJVal DOUBLE, SumZJVal DOUBLE, EndValue DOUBLE, "
                         "BillMan TEXT(50), BillDate DATETIME);"),
          QStringLiteral("INSERT INTO Equip_ZJDetail (ID, ObjID, TJYear, TJMonth) VALUES (40, 9, 2020, 1);"));
    CheckDeprTables(db);
    const ZJRunResult r = Run(2024, 2);
    ASSERT_TRUE(r.ok) << r.message.toStdString() << ErrLog().toStdString();
    EXPECT_EQ(r.rows, 5);
    EXPECT_GT(Num(QStringLiteral("Select Min(ID) From Equip_ZJDetail Where ZJMonth=2")), 40);
}

// Cards started in October whose first booked month is December, one of them with depreciation carried in:
// the card, each detail row and the analysis show the same accumulated figure, the booked one, also after
// the next month and after a month booked late.
// Booked amounts are cents; the month that ends a life takes the rounding difference, so every card ends at
// its residual value exactly, whatever its method.
TEST_P(DeprRunTest, AWholeLifeIsBookedInCentsAndEndsAtTheResidualExactly) {
    const struct {
        const char* code;
        const char* method;
        double origin, rate;
        double first, last; // the first and the last month booked
    } cards[] = {{"L1", "平均年限法", 4800, 400 * 100.0 / 4800, 73.33, 73.53},
                 {"L2", "双倍差额法", 10000, 4, 333.33, 73.45},
                 {"L3", "年数总和法", 10000, 4, 266.67, 53.33}};
    int id = 20;
    for (const auto& c : cards)
        Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, OriginValue, EndValue, JRate, UseYears, ZJType, ZJMethod, "
                            "BeginDate, DelFlag) Values (%1, '%2', '%2', %3, 400, %4, 5, 1, '%5', '2026-01-10', 0)")
                 .arg(id++)
                 .arg(QString::fromLatin1(c.code))
                 .arg(c.origin)
                 .arg(c.rate, 0, 'g', 17)
                 .arg(QString::fromUtf8(c.method)));
    // The whole life, and a month past it.
    for (int k = 2026 * 12 + 1; k <= 2031 * 12 + 1; ++k) ASSERT_TRUE(Run(k / 12, k % 12 + 1, QStringLiteral("Code Like 'L%'")).ok) << k;
    id = 20;
    for (const auto& c : cards) {
        SCOPED_TRACE(c.code);
        ExpectWholeLife(id++, 61, c.first, c.last, c.origin - 400, 400);
    }
}

// Every method over lives of half a year to five years, residual 0 as 12 000 at 5 %: the run books the whole of
// value less residual by the life's last month, that month included, and nothing after it.
TEST_P(DeprRunTest, EveryMethodAndLifeEndsAtTheResidualInItsLastMonth) {
    const char* methods[] = {"平均年限法", "年数总和法", "双倍差额法"};
    const double lives[] = {0.5, 1, 1.5, 2, 5};
    const double residuals[] = {0, 600};
    int id = 100;
    for (const char* method : methods)
        for (double years : lives)
            for (double residual : residuals)
                Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, OriginValue, EndValue, JRate, UseYears, ZJType, "
                                    "ZJMethod, BeginDate, DelFlag) Values (%1, 'T%1', 'T%1', 12000, %2, %3, %4, 1, '%5', "
                                    "'2026-01-10', 0)")
                         .arg(id++)
                         .arg(residual)
                         .arg(residual / 120)
                         .arg(years)
                         .arg(QString::fromUtf8(method)));
    for (int k = 2026 * 12 + 1; k <= 2031 * 12 + 1; ++k) ASSERT_TRUE(Run(k / 12, k % 12 + 1, QStringLiteral("Code Like 'T%'")).ok) << k;
    id = 100;
    for (const char* method : methods)
        for (double years : lives)
            for (double residual : residuals) {
                SCOPED_TRACE(std::string(method) + " " + std::to_string(years) + " " + std::to_string(residual));
                const long life = std::lround(years * 12);
                const QString of = QStringLiteral("Equip_ZJDetail Where ObjID=%1 And ").arg(id);
                // The life's last month books, and every month after it books nothing.
                const long lastKey = 2026 * 12 + life; // February 2026 is the first month
                EXPECT_GT(Num(QStringLiteral("Select CurMonthZJVal From ") + of + QStringLiteral("ZJYear*12+ZJMonth-1=%1").arg(lastKey)), 0);
                EXPECT_EQ(Num(QStringLiteral("Select Count(*) From ") + of + QStringLiteral("ZJYear*12+ZJMonth-1>%1 And CurMonthZJVal<>0").arg(lastKey)), 0);
                EXPECT_NEAR(Num(QStringLiteral("Select CurVal From ") + of + QStringLiteral("ZJYear*12+ZJMonth-1=%1").arg(lastKey)), residual, 1e-6);
                EXPECT_NEAR(Num(QStringLiteral("Select SumZJVal From EquipMent Where ID=%1").arg(id)), 12000 - residual, 1e-6);
                ++id;
            }
    QStringList lines;
    ASSERT_TRUE(ReconcileAssetFigures(lines));
    EXPECT_EQ(lines, ShortLife());
}

// What a card carried in is its depreciation up to its first booked month, more or less than its method would
// have made (3 420 for 12 months of 18 000 over 5 years): the 48 months left depreciate what is left, and the
// life ends at its residual value in its 60th month, neither early nor with a jump.
TEST_P(DeprRunTest, ACardThatCarriedInDepreciationEndsWithItsLife) {
    const struct {
        const char* code;
        double carried, first, last;
    } cards[] = {{"C1", 5000, 252.08, 252.24}, {"C2", 3420, 285, 285}, {"C3", 2000, 314.58, 314.74}};
    int id = 30;
    for (const auto& c : cards)
        Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, OriginValue, EndValue, JRate, UseYears, ZJType, ZJMethod, "
                            "BeginDate, DelFlag, SumZJVal) Values (%1, '%2', '%2', 18000, 900, 5, 5, 1, '平均年限法', "
                            "'2023-01-10', 0, %3)")
                 .arg(id++)
                 .arg(QString::fromLatin1(c.code))
                 .arg(c.carried));
    // February 2024 to the life's last month, January 2028, and a month past it.
    for (int k = 2024 * 12 + 1; k <= 2028 * 12 + 1; ++k) ASSERT_TRUE(Run(k / 12, k % 12 + 1, QStringLiteral("Code Like 'C%'")).ok) << k;
    id = 30;
    for (const auto& c : cards) {
        SCOPED_TRACE(c.code);
        ExpectWholeLife(id, 49, c.first, c.last, 17100, 900);
        // Even months to the last: no jump, none early.
        for (const char* f : {"Min", "Max"})
            EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select %1(CurMonthZJVal) From Equip_ZJDetail Where ObjID=%2 And "
                                                "ZJYear*12+ZJMonth<2028*12+1").arg(QLatin1String(f)).arg(id)),
                             c.first);
        ++id;
    }
    QStringList lines;
    ASSERT_TRUE(ReconcileAssetFigures(lines));
    EXPECT_EQ(lines, ShortLife());
}

// What an imported card carried covers the months before its first booked one: running earlier months again
// (a gap the run asked for, say) books none of them, and the months booked stay as they were, to the cent.
TEST_P(DeprRunTest, RunningEarlierMonthsAgainLeavesAnImportedCardsMonths) {
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, OriginValue, EndValue, JRate, UseYears, ZJType, ZJMethod, "
                        "BeginDate, DelFlag, SumZJVal) Values (40, 'IM01', 'IM01', 18000, 900, 5, 5, 1, '平均年限法', "
                        "'2025-12-10', 0, 2000)"));
    const QString cond = QStringLiteral("Code='IM01'");
    const auto months = [&] {
        QStringList out;
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select ZJYear, ZJMonth, CurMonthZJVal, LjZjVal From Equip_ZJDetail "
                                                   "Where ObjID=40 Order By ZJYear, ZJMonth"));
        for (; rs && !rs->Eof(); rs->MoveNext())
            out << QStringLiteral("%1-%2 %3 %4").arg(rs->FieldText(0), rs->FieldText(1)).arg(rs->Fields(2).toDouble(), 0, 'f', 2)
                       .arg(rs->Fields(3).toDouble(), 0, 'f', 2);
        return out;
    };
    for (long m : {1, 2, 3}) ASSERT_TRUE(Run(2027, m, cond).ok) << m;
    const QStringList booked = months();
    ASSERT_EQ(booked.size(), 3);
    const double total = Num(QStringLiteral("Select SumZJVal From EquipMent Where ID=40"));
    for (long k = 2026 * 12 + 10; k <= 2027 * 12 + 2; ++k) ASSERT_TRUE(Run(k / 12, k % 12 + 1, cond).ok) << k;
    EXPECT_EQ(months(), booked);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumZJVal From EquipMent Where ID=40")), total);
    QStringList lines;
    ASSERT_TRUE(ReconcileAssetFigures(lines));
    EXPECT_EQ(lines, ShortLife());
}

// A card the import brought in (ZJCarried) carried its months before its first booked one, whatever it carried:
// 12 000 over 2 years from January 2026, first run in August 2027, is asked about no earlier month and books the
// 12 000 less what it carried over August to January 2028 evenly (2 000 a month for 0 carried), with no lump in
// the last month; a month before its first booked one run later books nothing for it; the run names the cards it
// spreads. Over 3 years the sum of the years' digits keeps its proportions: a month of the second year twice one
// of the third.
TEST_P(DeprRunTest, AnImportedCardSpreadsWhatIsLeftOverWhatIsLeftOfItsLife) {
    const struct {
        int id;
        const char* code;
        const char* method;
        int years;
        double carried, first, last;
    } cards[] = {{50, "W5", "平均年限法", 2, 0, 2000, 2000},     {51, "W6", "平均年限法", 2, 3000, 1500, 1500},
                 {52, "W7", "平均年限法", 2, 12000, 0, 0},       {53, "W8", "年数总和法", 3, 0, 1000, 500},
                 {54, "W9", "年数总和法", 3, 6000, 500, 250}};
    for (const auto& c : cards)
        Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, OriginValue, EndValue, JRate, UseYears, ZJType, ZJMethod, "
                            "BeginDate, DelFlag, SumZJVal, ZJCarried) Values (%1, '%2', '%2', 12000, 0, 0, %3, 1, '%4', "
                            "'2026-01-10', 0, %5, 1)")
                 .arg(c.id)
                 .arg(QString::fromLatin1(c.code))
                 .arg(c.years)
                 .arg(QString::fromUtf8(c.method))
                 .arg(c.carried));
    const QString cond = QStringLiteral("Code Like 'W%'");
    EXPECT_EQ(ZJFirstMissingMonth(db, 2027, 8, cond).year, 0);
    const ZJRunResult first = Run(2027, 8, cond);
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.spreadAssets, (QStringList{QStringLiteral("W5 W5"), QStringLiteral("W6 W6"), QStringLiteral("W7 W7"),
                                               QStringLiteral("W8 W8"), QStringLiteral("W9 W9")}));
    EXPECT_TRUE(ZJRunSummary(first).contains(QStringLiteral("分摊到剩余使用月份：W5 W5、W6 W6、W7 W7、W8 W8、W9 W9")))
        << ZJRunSummary(first).toStdString();
    // July, before the first booked month, run later: nothing for them.
    ASSERT_TRUE(Run(2027, 7, cond).ok);
    EXPECT_EQ(Count(QStringLiteral("Equip_ZJDetail Where ZJYear=2027 And ZJMonth=7")), 0);
    for (long k = 2027 * 12 + 8; k <= 2029 * 12 + 1; ++k) {
        const ZJRunResult r = Run(k / 12, k % 12 + 1, cond);
        ASSERT_TRUE(r.ok) << k;
        if (k > 2027 * 12 + 7) {
            EXPECT_TRUE(r.spreadAssets.isEmpty()) << k;
        }
    }
    for (const auto& c : cards) {
        SCOPED_TRACE(c.code);
        QList<double> months;
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select CurMonthZJVal From Equip_ZJDetail Where ObjID=%1 And "
                                                   "ZJYear*12+ZJMonth-1<%2 Order By ZJYear, ZJMonth")
                                        .arg(c.id)
                                        .arg(2026 * 12 + c.years * 12 + 1));
        for (; rs && !rs->Eof(); rs->MoveNext()) months << rs->Fields(0).toDouble();
        // August 2027 to the life's last month, January 2028 or 2029.
        ASSERT_EQ(months.size(), c.years * 12 - 18);
        EXPECT_DOUBLE_EQ(months.first(), c.first);
        EXPECT_DOUBLE_EQ(months.last(), c.last);
        // No month above the one before it: what is left goes over the months left, none of it at the end.
        for (qsizetype i = 1; i < months.size(); ++i) EXPECT_LE(months[i], months[i - 1] + 0.011) << i;
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumZJVal From EquipMent Where ID=%1").arg(c.id)), 12000);
    }
    QStringList lines;
    ASSERT_TRUE(ReconcileAssetFigures(lines));
    EXPECT_EQ(lines, ShortLife());
}

// 原值 raised from 120 000 to 132 000 after 27 months of 1 000 (to April 2026): the booked months stay, the 93 left
// depreciate the 105 000 left, and the life ends at the residual value exactly.
TEST_P(DeprRunTest, AChangeOfValueCountsFromTheMonthAfterTheBookedOnes) {
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, OriginValue, EndValue, JRate, UseYears, ZJType, ZJMethod, "
                        "BeginDate, DelFlag) Values (30, 'C1', 'C1', 120000, 0, 0, 10, 1, '平均年限法', '2024-01-10', 0)"));
    const QString card = QStringLiteral("Code='C1'");
    for (int k = 2024 * 12 + 1; k <= 2026 * 12 + 3; ++k) ASSERT_TRUE(Run(k / 12, k % 12 + 1, card).ok) << k;
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumZJVal From EquipMent Where ID=30")), 27000);

    RecordsetPtr row = db.OpenRs(QStringLiteral("Select * From EquipMent Where ID=30"));
    ASSERT_TRUE(row);
    const AssetDeprInputs before = AssetDeprInputsOf(*row);
    Exec(QStringLiteral("Update EquipMent Set OriginValue=132000 Where ID=30"));
    QString why;
    ASSERT_TRUE(RecordAssetValueChange(db, 30, before, why)) << why.toStdString();
    EXPECT_EQ(Count(QStringLiteral("Equip_ZCBG Where ObjID=30 And ChangeType='原值' And OldValue=120000 And NewValue=132000")), 1);
    EXPECT_TRUE(Scalar(QStringLiteral("Select Remark From Equip_ZCBG Where ObjID=30")).toString().contains(QStringLiteral("2026年4月")));

    // April, the last month booked, run again stays as booked, and is told as kept for the change.
    const ZJRunResult april = Run(2026, 4, card);
    ASSERT_TRUE(april.ok);
    EXPECT_EQ(ZJRunSummary(april), QStringLiteral("2026年4月没有需要计提折旧的资产。\n资产变更前已计提本月的1项资产保留原计提结果。"));
    const QString month = QStringLiteral("Select CurMonthZJVal From Equip_ZJDetail Where ObjID=30 And ZJYear=%1 And ZJMonth=%2");
    EXPECT_DOUBLE_EQ(Num(month.arg(2026).arg(4)), 1000);
    for (int k = 2026 * 12 + 4; k <= 2034 * 12 + 1; ++k) ASSERT_TRUE(Run(k / 12, k % 12 + 1, card).ok) << k;
    EXPECT_DOUBLE_EQ(Num(month.arg(2026).arg(5)), 1129.03);
    EXPECT_DOUBLE_EQ(Num(month.arg(2034).arg(1)), 1129.24); // 105 000 less 92 months of 1 129.03
    EXPECT_DOUBLE_EQ(Num(month.arg(2034).arg(2)), 0);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumZJVal From EquipMent Where ID=30")), 132000);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select CurVal From Equip_ZJDetail Where ObjID=30 And ZJYear=2034 And ZJMonth=1")), 0);
    ExpectTotalsMatchDetails();

    // Nothing changed: nothing recorded.
    row = db.OpenRs(QStringLiteral("Select * From EquipMent Where ID=30"));
    ASSERT_TRUE(RecordAssetValueChange(db, 30, AssetDeprInputsOf(*row), why));
    EXPECT_EQ(Count(QStringLiteral("Equip_ZCBG Where ObjID=30")), 1);
}

// The month road: a card changed twice (its life from a later month, then its value) and scrapped mid-July,
// the scrap typed before the July run or after it; the figures reconcile after every step.
TEST_P(DeprRunTest, ACardChangedTwiceThenScrappedMidMonth) {
    for (bool scrapFirst : {true, false}) {
        SCOPED_TRACE(scrapFirst ? "scrap, then the July run" : "July run, then the scrap");
        DbTransaction tx(&db);
        Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, Amount, Price, SumP, OriginValue, EndValue, JRate, UseYears, "
                            "ZJType, ZJMethod, BeginDate, DelFlag) Values (40, 'R1', 'R1', 1, 60000, 60000, 60000, 0, 0, 5, 1, "
                            "'平均年限法', '2025-12-10', 0)"));
        const QString card = QStringLiteral("Code='R1'");
        auto step = [&](const char* what) {
            SCOPED_TRACE(what);
            QStringList lines;
            ASSERT_TRUE(ReconcileAssetFigures(lines));
            EXPECT_EQ(lines, ShortLife());
            ExpectTotalsMatchDetails();
        };
        auto run = [&](int month) { ASSERT_TRUE(Run(2026, month, card).ok) << month; };
        auto change = [&](const QString& set, long fromMonth) {
            RecordsetPtr row = db.OpenRs(QStringLiteral("Select * From EquipMent Where ID=40"));
            ASSERT_TRUE(row);
            const AssetDeprInputs before = AssetDeprInputsOf(*row);
            Exec(QStringLiteral("Update EquipMent Set ") + set + QStringLiteral(" Where ID=40"));
            QString why;
            ASSERT_TRUE(RecordAssetValueChange(db, 40, before, why, fromMonth)) << why.toStdString();
        };
        for (int m = 1; m <= 3; ++m) run(m);
        step("January to March");
        change(QStringLiteral("UseYears=4"), 2026 * 12 + 4); // from May
        step("life changed");
        run(4);
        run(5);
        step("April and May");
        change(QStringLiteral("OriginValue=66000"), 0); // from June
        run(6);
        step("value changed, June");
        const auto scrap = [&] { Exec(QStringLiteral("Update EquipMent Set DelFlag=1, DelDate='2026-07-15', UseState='已报废' Where ID=40")); };
        if (scrapFirst) {
            scrap();
            step("scrapped");
            run(7);
        } else {
            run(7);
            step("July");
            scrap();
            step("scrapped");
            run(7);
        }
        step("July after the scrap");
        run(8);
        step("August");
        const QString month = QStringLiteral("Select CurMonthZJVal From Equip_ZJDetail Where ObjID=40 And ZJYear=2026 And ZJMonth=%1");
        EXPECT_DOUBLE_EQ(Num(month.arg(4)), 1000);    // by the former life
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select UseYears From Equip_ZJDetail Where ObjID=40 And ZJMonth=4")), 5);
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select UseYears From Equip_ZJDetail Where ObjID=40 And ZJMonth=5")), 4);
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select OriginValue From Equip_ZJDetail Where ObjID=40 And ZJMonth=5")), 60000);
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select OriginValue From Equip_ZJDetail Where ObjID=40 And ZJMonth=6")), 66000);
        EXPECT_DOUBLE_EQ(Num(month.arg(5)), 1272.73); // 56 000 left over the new life's 44 months
        EXPECT_DOUBLE_EQ(Num(month.arg(6)), 1412.26); // and the raised value's
        EXPECT_DOUBLE_EQ(Num(month.arg(7)), 1412.26); // the month of the scrap is depreciated
        EXPECT_EQ(Count(QStringLiteral("Equip_ZJDetail Where ObjID=40 And ZJMonth=8")), 0);
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumZJVal From EquipMent Where ID=40")), 3000 + 1000 + 1272.73 + 2 * 1412.26);
        EXPECT_EQ(Count(QStringLiteral("Equip_ZCBG Where ObjID=40")), 2);
        tx.Rollback();
    }
}

TEST_P(DeprRunTest, CardDetailAndAnalysisShowTheBookedFigure) {
    for (const auto& [id, carried] : {std::pair{9, 0}, std::pair{10, 1000}})
        Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, OriginValue, EndValue, JRate, UseYears, ZJType, "
                            "ZJMethod, BeginDate, DelFlag, SumZJVal) Values (%1, 'A%1', '资产%1', 12000, 600, 5, 5, 1, "
                            "'平均年限法', '2023-10-10', 0, %2)")
                 .arg(id)
                 .arg(carried));
    const QString cards = QStringLiteral("Code In ('A9','A10')");
    DBVer = 16;
    UserID = 1;
    GridModel grid;
    // The analysis of one month, or from one month to another: the card's LJZJVal at its end and start.
    auto analysis = [&](const QString& begin, const QString& end) {
        RecordsetPtr rs;
        QString condition = cards;
        AnlyEquipZJF(rs, &grid, begin, end, condition, 0, 0);
        return rs;
    };
    auto field = [](const RecordsetPtr& rs, long id, const char* name) {
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            if (rs->Fields(QStringLiteral("ID")).toLongLong() == id) return rs->Fields(QString::fromLatin1(name)).toDouble();
        ADD_FAILURE() << "asset " << id << " is not in the analysis";
        return -1.0;
    };
    // Every detail row of the two cards against the analysis of its month; the last one against the card.
    auto expectAgreement = [&](const char* step) {
        SCOPED_TRACE(step);
        RecordsetPtr rows = db.OpenRs(QStringLiteral("Select ObjID, ZJYear, ZJMonth, LjZjVal, CurVal, OriginValue From "
                                                     "Equip_ZJDetail Where ObjID In (9,10) Order By ZJYear, ZJMonth"));
        ASSERT_TRUE(rows);
        QHash<long, double> last;
        for (; !rows->Eof(); rows->MoveNext()) {
            const long id = long(rows->Fields(0).toLongLong());
            const QDate month(rows->Fields(1).toInt(), rows->Fields(2).toInt(), 1);
            const double lj = rows->Fields(3).toDouble();
            EXPECT_DOUBLE_EQ(rows->Fields(4).toDouble(), rows->Fields(5).toDouble() - lj);
            const RecordsetPtr rs = analysis(month.toString(QStringLiteral("yyyy-MM-dd")),
                                             month.addMonths(1).addDays(-1).toString(QStringLiteral("yyyy-MM-dd")));
            ASSERT_TRUE(rs);
            EXPECT_DOUBLE_EQ(field(rs, id, "LJZJVal"), lj) << "asset " << id << " " << month.toString().toStdString();
            last[id] = lj;
        }
        for (long id : {9L, 10L})
            EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumZJVal From EquipMent Where ID=%1").arg(id)), last.value(id)) << id;
    };
    const QString card9 = QStringLiteral(" From Equip_ZJDetail Where ObjID=9 And ZJYear=%1 And ZJMonth=%2");

    ASSERT_TRUE(Run(2023, 12, cards).ok);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumZJVal From EquipMent Where ID=9")), 190);
    // A10 carried 1 000 for November: its 59 months left depreciate the 10 400 left, 176.27 each.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumZJVal From EquipMent Where ID=10")), 1176.27);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select LjZjVal") + card9.arg(2023).arg(12)), 190);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select CurYearZJVal") + card9.arg(2023).arg(12)), 190);
    // The months used stay the calculator's.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SYMonths") + card9.arg(2023).arg(12)), 2);
    expectAgreement("December");

    ASSERT_TRUE(Run(2024, 1, cards).ok);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select LjZjVal") + card9.arg(2024).arg(1)), 380);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select CurYearZJVal") + card9.arg(2024).arg(1)), 190);
    expectAgreement("January");
    // Over both months: the start is what was carried in and booked before December, the period holds
    // both booked months.
    RecordsetPtr both = analysis(QStringLiteral("2023-12-01"), QStringLiteral("2024-01-31"));
    ASSERT_TRUE(both);
    EXPECT_DOUBLE_EQ(field(both, 10, "LJZJVal1"), 1000);
    EXPECT_DOUBLE_EQ(field(both, 10, "LJZJVal"), 1352.54);
    EXPECT_DOUBLE_EQ(field(both, 10, "PeriodZJVal"), 352.54);
    EXPECT_DOUBLE_EQ(field(both, 10, "PeriodMonth"), 2);
    EXPECT_DOUBLE_EQ(field(both, 10, "CurVal"), 12000 - 1352.54);
    EXPECT_DOUBLE_EQ(field(both, 9, "CurYearZJVal"), 190);
    EXPECT_DOUBLE_EQ(field(both, 9, "CurYearZJVal1"), 0);

    // November booked late: December and January move up by it.
    ASSERT_TRUE(Run(2023, 11, cards).ok);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select LjZjVal") + card9.arg(2023).arg(12)), 380);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select CurYearZJVal") + card9.arg(2023).arg(12)), 380);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select LjZjVal") + card9.arg(2024).arg(1)), 570);
    expectAgreement("November late");
    // A month run again changes nothing.
    ASSERT_TRUE(Run(2024, 1, cards).ok);
    expectAgreement("January again");
}

DB_ENGINES(DeprRunTest);

namespace {
// The run on a server of the test's own, which goes down under it.
using DeprOutageTest = OnOwnServer<DeprRunTest>;
INSTANTIATE_TEST_SUITE_P(Server, DeprOutageTest, ::testing::Values(1L));
} // namespace

// The server lost while the run works through its cards (the progress bar lets events through): one box, in the
// run's words, and nothing booked; once the server is back the same run books the month.
TEST_P(DeprOutageTest, AServerLostMidRunIsToldOnceInTheRunsWords) {
    StartupWindowEntries& steps = StartupWindowSteps();
    const StartupWindowEntries saved = steps;
    bool cut = false;
    steps.SetProgressValue = [&](int) {
        if (!cut) cut = server->Stop();
        QCoreApplication::processEvents();
    };
    MsgBoxSeam::ClearLog();
    const ZJRunResult r = Run(2024, 2);
    StartupWindowSteps() = saved;
    ASSERT_TRUE(cut);
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 400) QCoreApplication::processEvents();
    const QStringList told = Told();
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("计提折旧失败：") + ServerLostHead())) << told[0].toStdString();
    EXPECT_FALSE(told[0].contains(QStringLiteral("窗口中输入"))) << told[0].toStdString();

    ASSERT_TRUE(server->Start());
    MsgBoxSeam::ClearLog();
    EXPECT_TRUE(Run(2024, 2).ok) << Boxes().join(u'\n').toStdString();
    EXPECT_EQ(Count(QStringLiteral("Equip_ZJDetail")), 5);
    ExpectTotalsMatchDetails();
}
