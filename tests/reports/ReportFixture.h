#pragma once
// The shipped account set on each engine with a few depreciated assets, the shipped system database with
// its analyses, the settings store of a temporary program folder, the administrator logged in, and the
// report window as the report command opens it.
#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QPushButton>
#include <QToolBar>

#include <memory>

#include "app/AppGlobals.h"
#include "assets/mdlRpt.h"
#include "grid/mdlGridEx.h"
#include "util/App.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridModel.h"
#include "reports/frmReport.h"
#include "services/ServiceGlobals.h"
#include "services/LookupFixture.h"
#include "services/mdlSystem.h"
#include "settings/mdlReg.h"
#include "support/TestEnv.h"

class ReportTest : public LookupTest {
protected:
    QTemporaryDir cfg;
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    std::unique_ptr<frmReport> w;

    void SetUp() override {
        LookupTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ShowDebug = 0;
        InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                    QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        UseIniFile(home.File(QStringLiteral("Config.ini")));
        GridDispDict().clear();
        InitGridDispFromDB();
        SoftID = 5;
        DBVer = 16;
        RptStrIndex = QStringLiteral("5");
        TableGroup = QStringLiteral("equip_group");
        UsePermGroup = 1;
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
        // 12000 at 5 %, 5 years from 2023-01-10: by each method in two departments, one disposed.
        const struct {
            int id, group;
            const char* name;
            const char* method;
            const char* dept;
            int delFlag;
        } assets[] = {{1, 7, "车床", "平均年限法", "设备部", 0},
                      {2, 7, "铣床", "年数总和法", "设备部", 0},
                      {3, 4, "打印机", "双倍差额法", "财务部", 0},
                      {4, 4, "O'Brien #1", "平均年限法", "财务部", 1},
                      {5, 2, "钻床", "平均年限法", "设备部", 0}};
        for (const auto& a : assets)
            Exec(QStringLiteral("Insert Into EquipMent (ID, GroupID, Code, Name, OriginValue, EndValue, JRate, UseYears, "
                                "ZJType, ZJMethod, BeginDate, DelFlag, UseDepartMent, EquipType) Values (%1, %2, 'A0%1', "
                                "%3, 12000, 600, 5, 5, 1, '%4', '2023-01-10', %5, '%6', '机床')")
                     .arg(a.id)
                     .arg(a.group)
                     .arg(SqlQuote(QString::fromUtf8(a.name)), QString::fromUtf8(a.method))
                     .arg(a.delFlag)
                     .arg(QString::fromUtf8(a.dept)));
        LoginAs(QStringLiteral("Admin"), 1);
    }
    void TearDown() override {
        w.reset();
        frmReportSeam::RunModal() = [](QDialog* d) { return d->exec(); };
        PermDict.clear();
        UserName.clear();
        RptStrIndex.clear();
        TableGroup.clear();
        DBVer = 0;
        LookupTest::TearDown();
    }
    // The depreciation analysis shows booked figures: every month from the assets' start to March 2024 is
    // booked.
    void BookMonthsToMarch2024() {
        for (int k = 2023 * 12 + 1; k <= 2024 * 12 + 2; ++k) {
            QString condition;
            ASSERT_TRUE(EquipZJFOfMonth(db, k / 12, k % 12 + 1, condition).ok) << k;
        }
    }
    // The months booked, the window opened on the depreciation analysis per asset and its first quarter of
    // 2024 run.
    void QueryDepreciationOfFirstQuarter2024() {
        BookMonthsToMarch2024();
        Open();
        Choose(5026);
        SetPeriod(QDateTime(QDate(2024, 1, 1), QTime(0, 0)), QDateTime(QDate(2024, 3, 31), QTime(0, 0)));
        Query();
    }
    void LoginAs(const QString& name, long id) {
        UserName = name;
        UserID = id;
        InitUserPerm();
    }
    // The window as the report command opens it; mode: 0 plain, 1 reminder, 2 click-to-run.
    frmReport* Open(long type = -1, int mode = 0, const QString& index = QStringLiteral("5")) {
        w = std::make_unique<frmReport>();
        w->Init(type, QStringLiteral("AnlyList"), index, true);
        w->SetParm(0);
        if (mode == 1) w->SetRemindFlag();
        if (mode == 2) w->SetClickSql();
        w->show();
        return w.get();
    }
    // A click on the analysis's node.
    void Choose(long id) {
        TreeView::Node* node = w->treeGroup->NodeByKey(QString::number(id) + u'K');
        ASSERT_TRUE(node) << id;
        w->treeGroup->SetSelected(node);
        w->treeGroup_NodeClick(node);
        ASSERT_EQ(w->Anly.AnlyType, id);
    }
    void Query() {
        for (QAction* a : w->tbrTop->actions())
            if (a->objectName().compare(QLatin1String("Find"), Qt::CaseInsensitive) == 0) w->tbrTop_ButtonClick(a);
    }
    void SetPeriod(const QDateTime& start, const QDateTime& end) {
        const size_t k = size_t(w->Anly.SqlConType);
        w->dtpStart[k]->setDateTime(start);
        w->dtpEnd[k]->setDateTime(end);
    }
    int Row(const QString& key) {
        for (int i = 0; i < 6; ++i)
            if (!w->cmbField[size_t(i)]->isHidden() &&
                w->cmbField[size_t(i)]->property("Tag").toString().compare(key, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    void Type(const QString& key, const QString& text) {
        const int i = Row(key);
        ASSERT_GE(i, 0) << key.toStdString();
        w->cmbField[size_t(i)]->setCurrentIndex(-1);
        w->cmbField[size_t(i)]->setEditText(text);
    }
    // The grid's column of a key, data rows only.
    QStringList Column(const QString& key) {
        GridModel* g = w->PageGrid();
        const int c = g->ColIndex(key);
        QStringList list;
        for (int r = g->FixedRows(); r < g->Rows(); ++r) list << (c >= 0 ? g->TextMatrix(r, c) : QString());
        return list;
    }
    QStringList Shown() const {
        QStringList texts;
        for (const auto& b : MsgBoxSeam::Log()) texts << b.text;
        return texts;
    }
    // An analysis of the tests' own under the asset group.
    void AddAnalysis(long id, long gridType, long build, const QString& sql, long con = -1, const QString& dateCode = QString()) {
        // The test's own row stands in for a shipped analysis of the same number.
        ASSERT_TRUE(sys->ExecSQLParams(QStringLiteral("Delete From AnlyList Where ID=?"), {qlonglong(id)}));
        ASSERT_TRUE(sys->ExecSQLParams(
            QStringLiteral("Insert Into AnlyList (ID, ParentID, Name, OrderNo, GridType, BuildType, SqlQuery, SqlConType, "
                           "DateCode, ShowZJ) Values (?, 5, ?, 99, ?, ?, ?, ?, ?, 0)"),
            {qlonglong(id), QStringLiteral("测试分析%1").arg(id), qlonglong(gridType), qlonglong(build), sql, qlonglong(con),
             dateCode}))
            << sys->ErrText().toStdString();
        const QString rights = Scalar(QStringLiteral("Select PermString From Sys_Permission Where UserID=1 And RoleID=100005")).toString();
        ASSERT_TRUE(db.ExecSQLParams(QStringLiteral("Update Sys_Permission Set PermString=? Where UserID=1 And RoleID=100005"),
                                     {rights + QString::number(id) + u'|'}));
        InitUserPerm();
    }
};
