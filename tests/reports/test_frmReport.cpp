// The report window offscreen on both engines: the tree in its modes, reading an analysis row, the
// depreciation analysis in its three forms, the statement road with filters, paging and the chart, the
// dispatch of builders not in this version, and the report right.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <tuple>
#include <QFontMetrics>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

#include "browser/Browser.h"
#include "browser/dlgCustomer.h"
#include "reports/ReportCalls.h"
#include "reports/ReportFixture.h"
#include "reports/ShowReport.h"
#include "platform/ui/NotBuilt.h"
#include "platform/ui/PieChart.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridView.h"
#include "shell/ReportWindow.h"
#include "browser/dlgTypeSet.h"

namespace {

QStringList TreeLines(frmReport* w) {
    QStringList lines;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* n) {
        lines << CStr(TreeView::NodeTag(n)) + u' ' + TreeView::Key(n) + u' ' + n->text(0);
        for (int i = 0; i < n->childCount(); ++i) walk(n->child(i));
    };
    for (int i = 0; i < w->treeGroup->topLevelItemCount(); ++i) walk(w->treeGroup->topLevelItem(i));
    return lines;
}

} // namespace

TEST_P(ReportTest, OpensOnTheTreeWithNothingChosen) {
    Open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("报表统计"));
    EXPECT_EQ(TreeLines(w.get()), (QStringList{QStringLiteral("1 5K 资产管理报表"), QStringLiteral("2 5026K 资产折旧明细表"),
                                               QStringLiteral("2 5035K 部门折旧汇总表"), QStringLiteral("2 5074K 资产类型折旧汇总表"),
                                               QStringLiteral("2 5126K 资产清单"), QStringLiteral("2 5127K 部门资产分布"),
                                               QStringLiteral("2 5117K 固定资产登记簿"), QStringLiteral("2 6097K 库存物资登记簿"),
                                               QStringLiteral("2 6122K 设备收入成本统计")}));
    EXPECT_FALSE(w->treeGroup->SelectedItem());
    // Each name shown whole in a narrow pane, however deep it stands: the pane scrolls rather than cut it.
    w->treeGroup->expandAll();
    w->elcMain->setSizes({90, 900});
    QCoreApplication::processEvents();
    std::function<void(QTreeWidgetItem*, int)> whole = [&](QTreeWidgetItem* n, int depth) {
        EXPECT_GE(w->treeGroup->columnWidth(0),
                  depth * w->treeGroup->indentation() + w->treeGroup->fontMetrics().horizontalAdvance(n->text(0)))
            << n->text(0).toStdString();
        for (int i = 0; i < n->childCount(); ++i) whole(n->child(i), depth + 1);
    };
    for (int i = 0; i < w->treeGroup->topLevelItemCount(); ++i) whole(w->treeGroup->topLevelItem(i), 1);
    for (QFrame* f : w->frameSql) EXPECT_TRUE(f->isHidden());
    EXPECT_EQ(w->tabRpt->currentIndex(), 1);
    EXPECT_TRUE(w->tabRpt->tabBar()->isHidden());
    EXPECT_TRUE(w->chkShowRemind->isHidden());
    for (QComboBox* c : w->cmbField) EXPECT_TRUE(c->isHidden());
    EXPECT_EQ(w->txtPageSize->text(), QStringLiteral("600"));
    // Nothing chosen, no analysis's options: the goods options least of all.
    const auto optionsShown = [&] {
        QStringList shown;
        for (QCheckBox* b : {w->chkUnitHB, w->chkShowZero, w->chkQMShowZero, w->chkShowUnExec, w->chkShowSizeColor,
                             w->chkShowPiHao, w->chkNotShowDel, w->chkHideBF})
            if (!b->isHidden()) shown << b->text();
        return shown;
    };
    EXPECT_EQ(optionsShown(), QStringList());

    // A group node does nothing; the frame and options follow the chosen row.
    w->treeGroup_NodeClick(w->treeGroup->NodeByKey(QStringLiteral("5K")));
    EXPECT_EQ(w->Anly.AnlyType, -1);
    EXPECT_EQ(optionsShown(), QStringList());
    Choose(5026);
    EXPECT_FALSE(w->frameSql[0]->isHidden());
    EXPECT_EQ(optionsShown(), QStringList{QStringLiteral("不显示报废资产")});
    EXPECT_EQ(w->Anly.TipDays, 30);
    EXPECT_EQ(w->cmbFile->currentText(), QStringLiteral("默认报表"));
    EXPECT_EQ(w->Anly.RptFileName, QStringLiteral("默认报表"));
}

// The analysis selected in the tree is the one shown and run, by mouse or keys: a click shows what 查询
// would, the arrow keys choose without running each report passed, 查询 and Return run what is chosen.
TEST_P(ReportTest, TheChosenNodeIsTheOneRun) {
    Open();
    w->show();
    w->activateWindow();
    w->treeGroup->setFocus();
    QCoreApplication::processEvents();
    const auto key = [&](int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(w->treeGroup, &press);
        QCoreApplication::processEvents();
    };
    const auto rows = [&] { return w->PageGrid()->Rows() - w->PageGrid()->FixedRows(); };
    // A click on the register shows its cards, not its bare headings.
    Choose(5126);
    ASSERT_TRUE(w->ResultRs);
    EXPECT_EQ(w->ResultRs->RecordCount(), 5);
    EXPECT_GE(rows(), 5);
    const RecordsetPtr first = w->ResultRs;
    // A second click on it runs nothing again.
    w->treeGroup_NodeClick(w->treeGroup->NodeByKey(QStringLiteral("5126K")));
    EXPECT_EQ(w->ResultRs, first);

    // Down from 资产清单: 部门资产分布 is chosen, its conditions shown, nothing run yet.
    ASSERT_TRUE(w->treeGroup->hasFocus());
    key(Qt::Key_Down);
    ASSERT_EQ(TreeView::Key(w->treeGroup->currentItem()), QStringLiteral("5127K"));
    EXPECT_EQ(w->Anly.AnlyType, 5127);
    EXPECT_EQ(w->ResultRs, first);
    // 查询 runs the one shown selected.
    Query();
    EXPECT_EQ(w->Anly.AnlyType, 5127);
    EXPECT_NE(w->ResultRs, first);
    EXPECT_GT(rows(), 0);

    // Up twice and Return: the node reached is run.
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    ASSERT_EQ(TreeView::Key(w->treeGroup->currentItem()), QStringLiteral("5074K"));
    w->PageGrid()->SetRows(w->PageGrid()->FixedRows());
    key(Qt::Key_Return);
    EXPECT_EQ(w->Anly.AnlyType, 5074);
    EXPECT_GT(rows(), 0);
}

TEST_P(ReportTest, TemplateChoiceComesBackPerAnalysis) {
    // Two analyses on one layout, each with further templates: each keeps the choice made before it was left.
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Update AnlyList Set GridType=5026 Where ID=5035")));
    for (const auto& [id, obj, order, file] : {std::tuple{901, 5026, 1, "甲"}, std::tuple{902, 5026, 2, "乙"},
                                               std::tuple{903, 5035, 1, "丙"}, std::tuple{904, 5035, 2, "丁"}})
        ASSERT_TRUE(sys->ExecSQLParams(QStringLiteral("Insert Into AnlyDftRptFile(ID,ObjID,OrderNo,FileName) Values(?,?,?,?)"),
                                       {id, obj, order, QString::fromUtf8(file)}));
    Open();
    Choose(5035);
    w->cmbFile->setCurrentIndex(w->cmbFile->findText(QStringLiteral("丁")));
    Choose(5026);
    w->cmbFile->setCurrentIndex(w->cmbFile->findText(QStringLiteral("甲")));
    Choose(5035);
    EXPECT_EQ(w->cmbFile->currentText(), QStringLiteral("丁"));
    EXPECT_EQ(w->Anly.RptFileName, QStringLiteral("丁"));
    Choose(5026);
    EXPECT_EQ(w->cmbFile->currentText(), QStringLiteral("甲"));
}

TEST_P(ReportTest, TreeModes) {
    // Hidden rows below the top level are left out unless the setting lists them; reminder mode lists
    // reminder rows only, whole branches included.
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Update AnlyList Set IsHide=1 Where ID=5127")));
    Open();
    EXPECT_FALSE(w->treeGroup->NodeByKey(QStringLiteral("5127K")));
    SaveRegSetting(QStringLiteral("ShowHideRpt"), 1);
    Open();
    EXPECT_TRUE(w->treeGroup->NodeByKey(QStringLiteral("5127K")));

    Open(-1, 0, QStringLiteral("999"));
    EXPECT_EQ(w->treeGroup->topLevelItemCount(), 0);

    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Update AnlyList Set IsTip=1 Where ID In (5, 5126)")));
    AddAnalysis(5999, 5126, 0, QStringLiteral("Select * From EquipMent"));
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Update AnlyList Set IsTip=1 Where ID=5999")));
    // The reminder window opens on its analysis and runs it at once.
    Open(5999, 1);
    EXPECT_FALSE(w->chkShowRemind->isHidden());
    QStringList keys;
    for (const QString& line : TreeLines(w.get())) keys << line.section(u' ', 1, 1);
    EXPECT_EQ(keys, (QStringList{QStringLiteral("5K"), QStringLiteral("5126K"), QStringLiteral("5999K")}));
    ASSERT_TRUE(w->treeGroup->SelectedItem());
    EXPECT_EQ(TreeView::Key(w->treeGroup->SelectedItem()), QStringLiteral("5999K"));
    ASSERT_TRUE(w->ResultRs);
    EXPECT_EQ(w->ResultRs->RecordCount(), 5);

    // Click-to-run: a click runs the analysis; clicking the current one does nothing.
    Open(-1, 2);
    Choose(5126);
    ASSERT_TRUE(w->ResultRs);
    const RecordsetPtr first = w->ResultRs;
    w->treeGroup_NodeClick(w->treeGroup->NodeByKey(QStringLiteral("5126K")));
    EXPECT_EQ(w->ResultRs, first);
}

TEST_P(ReportTest, DepreciationInItsThreeForms) {
    QueryDepreciationOfFirstQuarter2024();
    ASSERT_TRUE(w->ResultRs);
    EXPECT_EQ(w->ResultRs->RecordCount(), 5);
    EXPECT_EQ(Column(QStringLiteral("Code")).mid(0, 5),
              (QStringList{QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("A03"), QStringLiteral("A04"),
                           QStringLiteral("A05")}));
    const int a1 = Column(QStringLiteral("Code")).indexOf(QStringLiteral("A01"));
    // January to March booked within the period, February to December 2023 before it.
    EXPECT_DOUBLE_EQ(Val(Column(QStringLiteral("PeriodZJVal")).value(a1)), 570);
    EXPECT_DOUBLE_EQ(Val(Column(QStringLiteral("LJZJVal1")).value(a1)), 2090);
    EXPECT_EQ(Column(QStringLiteral("PeriodMonth")).value(a1), QStringLiteral("3"));
    EXPECT_EQ(Column(QStringLiteral("Code")).last(), QStringLiteral("合计：")) << "a total row";

    // Disposed assets left out with the option; the department filter narrows the assets computed.
    w->chkHideBF->click();
    Query();
    EXPECT_EQ(w->ResultRs->RecordCount(), 4);
    Type(QStringLiteral("UseDepartMent"), QStringLiteral("财务"));
    Query();
    EXPECT_EQ(w->ResultRs->RecordCount(), 1);
    // Nothing qualifies: the grid loses the earlier rows.
    Type(QStringLiteral("UseDepartMent"), QStringLiteral("仓储部"));
    Query();
    EXPECT_EQ(w->PageGrid()->Rows(), w->PageGrid()->FixedRows());

    Choose(5035);
    Type(QStringLiteral("UseDepartMent"), QString());
    Query();
    QStringList depts = Column(QStringLiteral("UseDepartMent"));
    ASSERT_FALSE(depts.isEmpty());
    EXPECT_EQ(depts.takeLast(), QStringLiteral("合计："));
    depts.sort();
    EXPECT_EQ(depts, (QStringList{QStringLiteral("设备部"), QStringLiteral("财务部")}));
    ASSERT_TRUE(w->ResultRs);
    EXPECT_EQ(w->ResultRs->RecordCount(), 2);
    Choose(5074);
    Query();
    EXPECT_EQ(w->ResultRs->RecordCount(), 1);
    EXPECT_EQ(Column(QStringLiteral("EquipType")).first(), QStringLiteral("机床"));
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'|').toStdString();
}

// Figures of seven digits: every analysis shows them whole, whether a builder or a statement filled the
// grid, on the page it first shows and on a page moved to; a cut one reads as another amount.
TEST_P(ReportTest, LargeFiguresAreNeverCut) {
    Exec(QStringLiteral("Update EquipMent Set OriginValue=1162053, EndValue=58102 Where ID In (1, 5)"));
    BookMonthsToMarch2024();
    AddAnalysis(5313, 5126, 0, QStringLiteral("Select * From EquipMent"));
    Open();
    // The columns' texts as drawn (bold, as a total row shows them) that stand wider than their column.
    const auto cut = [&] {
        GridModel* g = w->PageGrid();
        QFont bold = w->grdPage->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        QStringList found;
        int figures = 0;
        for (int c = g->FixedCols(); c < g->Cols(); ++c) {
            if (g->ColHidden(c) || !(g->IsNumericCol(c) || g->ColDataType(c) == gdtCurrency)) continue;
            for (int r = g->FixedRows(); r < g->Rows(); ++r) {
                const QString text = g->DisplayText(r, c);
                if (text.size() >= 9) ++figures;
                if (metrics.horizontalAdvance(text) + 5 > TwipsToPixels(g->ColWidth(c))) found << g->ColKey(c) + u'=' + text;
            }
        }
        if (figures == 0) found << QStringLiteral("no large figure shown");
        return found.join(u' ').toStdString();
    };
    for (const long id : {5026L, 5035L, 5074L, 5313L}) {
        Choose(id);
        if (id == 5313) w->txtPageSize->setText(QStringLiteral("2"));
        else SetPeriod(QDateTime(QDate(2024, 1, 1), QTime(0, 0)), QDateTime(QDate(2024, 3, 31), QTime(0, 0)));
        // Narrow columns, as a layout may store them.
        GridModel* g = w->PageGrid();
        for (int c = g->FixedCols(); c < g->Cols(); ++c) g->SetColWidth(c, 300);
        Query();
        EXPECT_EQ(cut(), "") << id;
    }
    // The page of A05, its column narrowed again after the first page.
    GridModel* g = w->PageGrid();
    for (int c = g->FixedCols(); c < g->Cols(); ++c) g->SetColWidth(c, 300);
    w->tbrPage_ButtonClick(w->PageButton(QStringLiteral("Last")));
    EXPECT_EQ(Column(QStringLiteral("Code")), (QStringList{QStringLiteral("A05")}));
    EXPECT_EQ(cut(), "");
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'|').toStdString();
}

// A date typed over the whole box is taken as typed, in another year too, and left with Tab.
TEST_P(ReportTest, ATypedDateIsTakenAsTyped) {
    Open();
    Choose(5026);
    const size_t k = size_t(w->Anly.SqlConType);
    QDateTimeEdit* box = w->dtpStart[k];
    ASSERT_TRUE(box);
    w->show();
    for (const QString& typed : {QStringLiteral("2025-06-01"), QStringLiteral("2029-01-01"), QStringLiteral("2026-12-31")}) {
        box->setFocus();
        box->findChild<QLineEdit*>()->selectAll();
        for (QChar c : typed) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(box, &key);
        }
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        QCoreApplication::sendEvent(box, &tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(box->date(), QDate::fromString(typed, Qt::ISODate)) << typed.toStdString();
    }
}

TEST_P(ReportTest, AssetListFiltersAndSortsByTheLayout) {
    Open();
    Choose(5126);
    // Query columns: name, department, type and group, in layout order; the group row lists the groups.
    QStringList labels;
    for (int i = 0; i < 6; ++i)
        if (!w->lblField[size_t(i)]->isHidden()) labels << w->lblField[size_t(i)]->text();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("资产名称"), QStringLiteral("使用部门"), QStringLiteral("资产类型"),
                                   QStringLiteral("资产分类")}));
    const int group = Row(QStringLiteral("GroupID"));
    ASSERT_GE(group, 0);
    EXPECT_FALSE(w->cmdField[size_t(group)]->isHidden());
    EXPECT_GT(w->cmbField[size_t(group)]->count(), 1);

    Query();
    EXPECT_EQ(Column(QStringLiteral("Code")).mid(0, 5),
              (QStringList{QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("A03"), QStringLiteral("A04"),
                           QStringLiteral("A05")}));
    EXPECT_FALSE(w->LastSql.contains(QStringLiteral("Order By ID"), Qt::CaseInsensitive));
    EXPECT_TRUE(w->LastSql.endsWith(QStringLiteral(" Order By Code")));
    // The list reads the layout's columns and the key, not the card's every field; a template bound to the
    // result reads it again whole.
    EXPECT_EQ(w->ResultRs->FieldCount(), 11);
    EXPECT_EQ(w->ResultRs->FieldIndex(QStringLiteral("Remark")), -1);
    const RecordsetPtr whole = w->WholeResult();
    ASSERT_TRUE(whole);
    EXPECT_GT(whole->FieldCount(), 50);
    EXPECT_EQ(whole->RecordCount(), w->ResultRs->RecordCount());

    // Typed text is data: a quote finds the asset that carries it.
    Type(QStringLiteral("Name"), QStringLiteral("O'Brien"));
    Query();
    EXPECT_EQ(Column(QStringLiteral("Code")).first(), QStringLiteral("A04"));
    EXPECT_EQ(w->ResultRs->RecordCount(), 1);

    // A semicolon splits alternatives; and a picked group.
    Type(QStringLiteral("Name"), QStringLiteral("车床;铣床"));
    Query();
    EXPECT_EQ(w->ResultRs->RecordCount(), 2);
    Type(QStringLiteral("Name"), QString());
    QComboBox* g = w->cmbField[size_t(group)];
    int entry = -1;
    for (int i = 0; i < g->count(); ++i)
        if (g->itemData(i).isValid() && Val(CStr(g->itemData(i))) == 4) entry = i;
    ASSERT_GE(entry, 0);
    g->setCurrentIndex(entry);
    Query();
    EXPECT_EQ(w->ResultRs->RecordCount(), 2);
    EXPECT_TRUE(w->LastSql.contains(QStringLiteral("GroupID=4")));
    // A group typed as the list reads it is that group; a name the list lacks finds no asset.
    g->setCurrentIndex(0);
    g->setEditText(g->itemText(entry));
    Query();
    EXPECT_EQ(w->ResultRs->RecordCount(), 2);
    EXPECT_TRUE(w->LastSql.contains(QStringLiteral("GroupID=4")));
    g->setEditText(QStringLiteral("没有这类"));
    Query();
    EXPECT_EQ(w->ResultRs->RecordCount(), 0);

    // The tree picker of the group row hands its choice back to the row.
    frmReportSeam::RunModal() = [this](QDialog*) {
        w->SetControlText(QString(), QStringLiteral("其他"), 7);
        return 1;
    };
    w->cmdField_Click(group);
    EXPECT_EQ(w->PickFieldName, QStringLiteral("GroupID"));
    EXPECT_EQ(Val(CStr(g->currentData())), 7);
}

// The chart pane is the chart module's (not the empty stand-in of a module that failed to load), and a
// run replaces the pie rather than adding to it.
TEST_P(ReportTest, ChartPaneShowsOneSlicePerRow) {
    Open();
    EXPECT_EQ(PieSliceCount(w->msChartRpt), 0);
    Choose(5127);
    EXPECT_EQ(PieSliceCount(w->msChartRpt), 2);
    Query();
    EXPECT_EQ(PieSliceCount(w->msChartRpt), 2);
}

TEST_P(ReportTest, ChartAndPaging) {
    Open();
    Choose(5127);
    EXPECT_FALSE(w->tabRpt->tabBar()->isHidden());
    Query();
    ASSERT_EQ(w->ChartSlices().size(), 2);
    // 设备部 has three assets, 财务部 two: sorted by the layout, largest first.
    EXPECT_EQ(w->ChartSlices()[0].Label, QStringLiteral("1. 设备部[3]"));
    EXPECT_EQ(w->ChartSlices()[0].Percent, QStringLiteral("60.00%"));
    EXPECT_EQ(w->ChartSlices()[1].Percent, QStringLiteral("40.00%"));
    // What is counted is named: cards, not the sum of their quantities that 资产清单 shows as 数量.
    GridModel* g = w->PageGrid();
    const int counted = g->ColIndex(QStringLiteral("SumCount"));
    ASSERT_GE(counted, 0);
    EXPECT_EQ(g->TextMatrix(0, counted), QStringLiteral("卡片数"));

    // Analysis 5313 is shown page by page from the one result.
    AddAnalysis(5313, 5126, 0, QStringLiteral("Select * From EquipMent"));
    Open();
    Choose(5313);
    w->txtPageSize->setText(QStringLiteral("2"));
    Query();
    EXPECT_FALSE(w->pageBar->isHidden());
    EXPECT_EQ(w->lblPageInfo->text(), QStringLiteral("当前页[1]共[3]页：共[5]条记录"));
    EXPECT_EQ(Column(QStringLiteral("Code")), (QStringList{QStringLiteral("A01"), QStringLiteral("A02")}));
    w->tbrPage_ButtonClick(w->PageButton(QStringLiteral("Last")));
    EXPECT_EQ(Column(QStringLiteral("Code")), (QStringList{QStringLiteral("A05")}));
    EXPECT_EQ(w->lblPageInfo->text(), QStringLiteral("当前页[3]共[3]页：共[5]条记录"));

    // A page size that is no number pages nothing: every row on one page, and no box.
    w->txtPageSize->setText(QStringLiteral("abc"));
    Query();
    EXPECT_EQ(w->PageSize, 0);
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Column(QStringLiteral("Code")).size(), 5);
    EXPECT_EQ(w->lblPageInfo->text(), QStringLiteral("当前页[1]共[1]页：共[5]条记录"));
    w->tbrPage_ButtonClick(w->PageButton(QStringLiteral("Next")));
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("已经是最末页了")});
    EXPECT_EQ(Column(QStringLiteral("Code")).size(), 5);
}

TEST_P(ReportTest, DispatchAndRights) {
    Open();
    Choose(5126);
    Query();
    ASSERT_EQ(w->PageGrid()->Rows() - w->PageGrid()->FixedRows(), 6); // five assets and the total
    // An analysis of a shipped builder's grid type.
    AddAnalysis(5998, 2146, 1, QString(), 0);
    // A grid type no builder has: nothing happens.
    AddAnalysis(5997, 100, 1, QString(), 0);
    Open();
    Choose(5126);
    Query();
    Choose(5997);
    const int rows = w->PageGrid()->Rows();
    Query();
    EXPECT_EQ(w->PageGrid()->Rows(), rows);
    EXPECT_TRUE(Shown().isEmpty());
    // The hotel day report's builder runs for any analysis of its grid type.
    Choose(5998);
    Query();
    EXPECT_TRUE(Shown().isEmpty());

    // A user without the report right is told so and nothing runs.
    MsgBoxSeam::ClearLog();
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update Sys_Permission Set PermString='|5|' Where UserID=1 And RoleID=100005")));
    InitUserPerm();
    const auto before = w->ResultRs;
    Choose(5126);
    EXPECT_EQ(Shown(), QStringList{RptDeniedText()});
    EXPECT_EQ(w->ResultRs, before);
    MsgBoxSeam::ClearLog();
    Query();
    EXPECT_EQ(Shown(), QStringList{RptDeniedText()});
    EXPECT_EQ(w->ResultRs, before);
}

// 提醒显示 on a window that showed an analysis: the tree holds only the reminders, nothing of the analysis
// before stays, and 待我审批的单据 lists the documents waiting in their flow on the user, and no other.
TEST_P(ReportTest, TheReminderListsWhatWaitsOnTheUserAndNothingLeftOver) {
    const QString index = QStringLiteral("5,38,9,10,11");
    Open(-1, 0, index);
    Choose(5126);
    Query();
    ASSERT_GT(w->PageGrid()->Cols(), 1);
    const struct {
        long id;
        const char* code;
        const char* status;
        const char* next;
    } rows[] = {{1, "DB01", "等待办理", "Li,Admin,"}, {2, "DB02", "等待办理", "Li,"}, {3, "DB03", "办理审结", "Admin,"},
                {4, "DB04", "等待办理", "Administrator,"}};
    for (const auto& r : rows)
        Exec(QStringLiteral("Insert Into OA_FlowAuthList (ID, ObjID, DBID, FlowID, Code, OrderCaption, AuthStatus, NextAuthMan) "
                            "Values (%1, %1, 6053, 1, '%2', '设备调拨单', '%3', '%4')")
                 .arg(r.id)
                 .arg(QString::fromLatin1(r.code), QString::fromUtf8(r.status), QString::fromLatin1(r.next)));
    // Set up again as 提醒显示 sets the loaded window up.
    w->Init(1, QStringLiteral("AnlyList"), index, true);
    w->SetRemindFlag();
    w->ReloadAnalyses();
    QStringList keys;
    for (const QString& line : TreeLines(w.get())) keys << line.section(u' ', 1, 1);
    EXPECT_TRUE(keys.contains(QStringLiteral("520K"))) << keys.join(u' ').toStdString();
    EXPECT_TRUE(keys.contains(QStringLiteral("6041K"))) << keys.join(u' ').toStdString();
    EXPECT_FALSE(keys.contains(QStringLiteral("5126K")));
    EXPECT_EQ(w->PageGrid()->Cols(), 0);
    Choose(kAwaitingUserAnalysis);
    GridModel* g = w->PageGrid();
    const int code = g->ColIndex(QStringLiteral("Code"));
    ASSERT_GE(code, 0);
    QStringList listed;
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (!g->TextMatrix(r, code).isEmpty()) listed << g->TextMatrix(r, code);
    EXPECT_EQ(listed, QStringList{QStringLiteral("DB01")}) << Shown().join(u'|').toStdString();
}

TEST_P(ReportTest, OpenedByTheCommands) {
    RegisterReportWindows();
    ASSERT_TRUE(OpenReportWindow(-1, true));
    frmReport* first = LoadedReportWindow();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsLoaded());
    EXPECT_EQ(first->RemindFlag, 0);
    // The timer's reminder opens nothing while reminders are off for the module.
    ShowRemind();
    EXPECT_EQ(LoadedReportWindow(), first);
    EXPECT_EQ(first->RemindFlag, 0);
    // The reminder list reuses the open window, switched into reminder mode.
    ASSERT_TRUE(OpenTipListWindow());
    EXPECT_EQ(LoadedReportWindow(), first);
    EXPECT_EQ(first->RemindFlag, 1);
    EXPECT_EQ(first->Anly.AnlyType, 1);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("提醒显示"));
    delete first;
    SetReportOpeners({});
    EXPECT_FALSE(OpenReportWindow(-1, true));
}

DB_ENGINES(ReportTest);

TEST_P(ReportTest, VendorPickerHandsItsPickBack) {
    // A layout with vendor and customer query columns.
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Insert Into GridList (GridType, SoftID, tblName, ChineseName) Values (5991, 5, 'EquipMent', '测试')")));
    const struct {
        const char* key;
        const char* caption;
        int flag;
    } cols[] = {{"Code", "资产编号", 0}, {"Vender", "供应商", 1}, {"Customer", "客户", 1}};
    int order = 0;
    for (const auto& c : cols)
        ASSERT_TRUE(sys->ExecSQLParams(QStringLiteral("Insert Into GridDisp (GridType, Key, Caption, Name, Width, DataType, "
                                                      "OrderNo, SQLFlag) Values (5991, ?, ?, ?, 1200, 8, ?, ?)"),
                                       {QString::fromLatin1(c.key), QString::fromUtf8(c.caption), QString::fromUtf8(c.caption),
                                        ++order, c.flag}));
    GridDispDict().clear();
    InitGridDispFromDB();
    AddAnalysis(5991, 5991, 0, QStringLiteral("Select * From EquipMent"));
    Exec(QStringLiteral("Insert Into Pub_Vender (ID, GroupID, Code, Name) Values (7, 0, 'V07', '华东机械')"));
    Open();
    Choose(5991);
    const int row = Row(QStringLiteral("Vender"));
    ASSERT_GE(row, 0);
    ASSERT_FALSE(w->cmdField[size_t(row)]->isHidden());
    w->cmdField_Click(row);
    dlgCustomer* dlg = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<dlgCustomer*>(top); d && d->isVisible()) dlg = d;
    ASSERT_TRUE(dlg);
    EXPECT_FALSE(dlg->isModal());
    // The root group lists only when the user asks for it, as a click on the root does.
    dlg->browser->LoadData(QString(), 0);
    GridModel* g = dlg->browser->PageGrid();
    const int name = g->ColIndex(QStringLiteral("Name"));
    int pick = -1;
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (name >= 0 && g->TextMatrix(r, name) == QStringLiteral("华东机械")) pick = r;
    ASSERT_GE(pick, 0);
    g->SetRow(pick);
    dlg->browser->grdPage_DblClick();
    EXPECT_EQ(w->cmbField[size_t(row)]->currentText(), QStringLiteral("华东机械"));
    if (dlg->isVisible()) dlg->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_P(ReportTest, AddressPickerTakesTheChosenEntrysName) {
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Insert Into GridList (GridType, SoftID, tblName, ChineseName) Values (5992, 5, 'EquipMent', '测试')")));
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Insert Into GridDisp (GridType, Key, Caption, Name, Width, DataType, OrderNo, SQLFlag) "
                                            "Values (5992, 'Address', '存放地点', '存放地点', 1200, 8, 1, 1)")));
    GridDispDict().clear();
    InitGridDispFromDB();
    AddAnalysis(5992, 5992, 0, QStringLiteral("Select * From EquipMent"));
    const long list = CheckCmbListField(QStringLiteral("address"));
    ASSERT_GT(list, 0);
    Exec(QStringLiteral("Delete From Pub_TypeDetail Where ObjID=%1").arg(list));
    Exec(QStringLiteral("Update Pub_TypeList Set IsTree=1 Where ID=%1").arg(list));
    Exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, ParentID, Code, Name, OrderNo) Values (99011, %1, 0, 'B1', "
                        "'一号库|东区', 1)").arg(list));
    dlgTypeSet::RunModal() = [](QDialog* d) {
        auto* t = static_cast<dlgTypeSet*>(d);
        t->Form_Load();
        TreeView::Node* node = t->treeRight->topLevelItemCount() > 0 ? static_cast<TreeView::Node*>(t->treeRight->topLevelItem(0)) : nullptr;
        if (node) t->treeRight->SetSelected(node);
        t->treeRight_DblClick();
        return 1;
    };
    Open();
    Choose(5992);
    const int row = Row(QStringLiteral("Address"));
    ASSERT_GE(row, 0);
    w->cmdField_Click(row);
    // The row is still known by its field after the list load and takes the node text after its first "|".
    EXPECT_EQ(Row(QStringLiteral("Address")), row);
    EXPECT_EQ(w->cmbField[size_t(row)]->currentText(), QStringLiteral("东区"));

    // A list kept as a grid hands nothing back, even when the dialog is confirmed.
    Exec(QStringLiteral("Update Pub_TypeList Set IsTree=0 Where ID=%1").arg(list));
    w->cmbField[size_t(row)]->setEditText(QStringLiteral("仓库"));
    dlgTypeSet::RunModal() = [](QDialog* d) {
        auto* t = static_cast<dlgTypeSet*>(d);
        t->Form_Load();
        t->ModalResult = 1;
        return 1;
    };
    w->cmdField_Click(row);
    dlgTypeSet::RunModal() = [](QDialog* d) { return d->exec(); };
    EXPECT_EQ(w->cmbField[size_t(row)]->currentText(), QStringLiteral("仓库"));
}

TEST_P(ReportTest, DefaultListEditorOpensOnItsTypeRow) {
    // The shipped type row: the analysis' further templates in their list layout.
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Insert Into AnlyDftRptFile (ID, ObjID, OrderNo, FileName) Values (1, 5, 1, '月报')")));
    MsgBoxSeam::ClearLog();
    RptCalls::ShowTypeSet(28, QStringLiteral("5K"));
    dlgTypeSet* editor = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<dlgTypeSet*>(top); d && d->isVisible()) editor = d;
    ASSERT_TRUE(editor);
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
    GridModel* g = editor->grid();
    QStringList keys;
    for (int c = 0; c < g->Cols(); ++c)
        if (!g->ColKey(c).isEmpty()) keys << g->ColKey(c);
    EXPECT_EQ(keys, (QStringList{QStringLiteral("ID"), QStringLiteral("ObjID"), QStringLiteral("OrderNo"), QStringLiteral("FileName")}));
    ASSERT_EQ(g->Rows(), g->FixedRows() + 1);
    EXPECT_EQ(g->TextMatrix(g->FixedRows(), g->ColIndex(QStringLiteral("FileName"))), QStringLiteral("月报"));
    editor->close();

    // Without the type row the editor has nothing to show.
    sys->ExecSQL(QStringLiteral("Delete From TypeList Where ID=28"));
    MsgBoxSeam::ClearLog();
    RptCalls::ShowTypeSet(28, QStringLiteral("5K"));
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log().front().text, NotBuiltText(QStringLiteral("类别维护")));

    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Insert Into TypeList (ID, Code, Name, TableName, TableGroup, GridType) Values "
                                            "(28, 'dftrpt', '默认报表', 'Pub_TypeDetail', 'Pub_TypeList', 12)")));
    RptCalls::ShowTypeSet(28, QStringLiteral("5K"));
    dlgTypeSet* shown = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<dlgTypeSet*>(top); d && d->isVisible()) shown = d;
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->ListKey(), QStringLiteral("5K"));
    shown->close();
}
