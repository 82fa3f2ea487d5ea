#pragma once
// The report window: the tree of analyses (AnlyList), the date frame, filter rows and options of the
// chosen analysis, and its result in a grid (page by page where it asks for it) and a pie chart. One
// window serves three modes chosen before it is shown: plain, reminder and click-to-run.
#include <QString>
#include <QVariant>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

#include "platform/db/Recordset.h"
#include "platform/ui/PickOwner.h"
#include "reports/ReportConds.h"
#include "reports/ReportState.h"
#include "reports/ResultPages.h"

class CommandBar;
class CommandBarControl;
class CommandBars;
class GridModel;
class GridView;
class QSplitter;
class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class QToolBar;
class QTreeWidgetItem;
class TreeView;

// The reminder of the documents waiting on the logged-in user's decision (待我审批的单据).
inline constexpr long kAwaitingUserAnalysis = 520;

// What the report window says of a statement it will not store or run: not one query that reads.
QString RptSqlRefusedText();

class frmReport : public QWidget, public PickOwner {
    Q_OBJECT
public:
    explicit frmReport(QWidget* parent = nullptr);
    ~frmReport() override;

    // ---- set-up, before the window is shown ----
    void Init(long lAnlyType, const QString& strTablName = QStringLiteral("AnlyList"),
              const QString& strRptIndex = QString(), bool bShowNav = true);
    void SetRemindFlag() { RemindFlag = 1; }
    void SetClickSql() { ClickSql = 1; }
    void SetParm(long lngShowDebug) { ShowDebug = lngShowDebug; }
    void SetCaption(const QString& strCaption);

    // ---- load, tree and analysis row ----
    void Form_Load();
    bool IsLoaded() const { return loaded_; }
    // A loaded window set up again (Init and the mode setters) loads its tree afresh and drops the analysis
    // it showed.
    void ReloadAnalyses();
    void treeGroup_Expand(QTreeWidgetItem* node);
    void treeGroup_NodeClick(QTreeWidgetItem* node);
    // The analysis of a leaf node becomes the window's, its conditions shown; with run, its rows too.
    void ChooseAnalysis(QTreeWidgetItem* node, bool run);
    // 查询: the analysis selected in the tree, whichever way it was selected.
    void RunChosenAnalysis();
    void InitAnlyInfo(long lID, bool bShowFrame);
    // Hides the options that only some analyses offer (the goods and stock options, 不显示报废资产).
    void HideAnalysisOptions();
    void txtPageSize_Change();
    void txtSql_Validate();
    void UpDownYear_Change(int index);

    // ---- running ----
    void LoadRsToGrid(long lAnlyType);
    bool IsRunning() const { return running_; }

    // ---- options, quick periods and window state ----
    void chkShowXJ_Click();
    void chkShowZJ_Click();
    // The drop-down entries of the top tool bar: quick periods and the settings.
    void tbrTop_ButtonMenuClick(QAction* item);
    // A quick period by its menu key: the pickers set, then the analysis run.
    void QuickPeriodRun(const QString& key);
    void CmdBars_Update(CommandBarControl* control);
    // Restores the pane sizes; stores everything the window keeps when it closes.
    void elcMain_Layout();
    void Form_Unload();

    // ---- commands ----
    void tbrTop_ButtonClick(QAction* button);
    void tbrPage_ButtonClick(QAction* button);
    // The pop-up bar of the grid (0) or the tree (1), built for the current analysis; ShowPopupMenu
    // shows it at the mouse.
    CommandBar* BuildPopupMenu(int kind);
    void ShowPopupMenu(int kind);
    void CmdBars_Execute(CommandBarControl* control);
    void ExecCommand(long id);
    void ReClacAmountExec(Recordset* rs);
    void ProcSeeOrder();
    void grdPage_BeforeEdit(int row, int col, bool& cancel);
    // A top-bar or page-bar button by its key, any case.
    QAction* TopButton(const QString& key) const;
    QAction* PageButton(const QString& key) const;

    // ---- printing ----
    void cmbFile_Click();
    void ProcPrintPreview(int mode);
    void PrintChart();
    QString GetRptFolder();
    QString GetRptFilePath();
    // A template the designer saved under a new name in folder, the report folder of analysis anlyId:
    // a further template of that analysis (its AnlyDftRptFile row), in the list at once when the window
    // still shows the analysis. One saved elsewhere could never be found from here and is left.
    void ListSavedTemplate(long anlyId, const QString& folder, const QString& saved);
    // The parameters and the template path of the last print.
    QVariantMap PrintParms;
    QString LastPrintPath;

    // ---- conditions (read from the controls at the call) ----
    QString BuildFilterCond();
    QString BuildDateRangeCond();
    QString SpliceDateCond();
    QString GetFilterProjectName();
    RptCondInput CondInput();

    // ---- filter rows and pickers ----
    void LoadFilterCombos(long lGridType);
    void cmbField_KeyPress(int index, int keyAscii);
    void cmdField_Click(int index);
    // The goods picker's call-back.
    void SetMtl(const QString& code, const QString& name);
    void SetControlText(const QString& sCode, const QString& sText, long lID) override;

    // ---- chart ----
    void LoadCharToGrid(QWidget* chart, Recordset* rs);
    const QList<RptSlice>& ChartSlices() const { return chartSlices_; }

    GridModel* PageGrid() const;

    // ---- controls ----
    QToolBar* tbrTop = nullptr;
    CommandBars* CmdBars = nullptr;
    QSplitter* elcMain = nullptr;    // the tree pane beside the result
    QSplitter* elcMainRows = nullptr; // the condition area above them
    QComboBox* cmbFile = nullptr;
    std::array<QFrame*, 7> frameSql{};
    std::array<QDateTimeEdit*, 7> dtpStart{};
    std::array<QDateTimeEdit*, 7> dtpEnd{};
    std::array<QLineEdit*, 7> txtYear{};   // frames 1, 5, 6
    std::array<QSpinBox*, 7> UpDownYear{}; // frames 1, 5, 6
    std::array<QComboBox*, 7> cmbPeriod{}; // frames 1 (months) and 6 (quarters)
    QCheckBox* chkSqlLike = nullptr;
    std::array<QLabel*, 6> lblField{};
    std::array<QComboBox*, 6> cmbField{};
    std::array<QPushButton*, 6> cmdField{};
    QFrame* frameShow = nullptr;
    QCheckBox* chkShowXJ = nullptr;
    QCheckBox* chkShowZJ = nullptr;
    QCheckBox* chkShowZero = nullptr;
    QCheckBox* chkQMShowZero = nullptr;
    QCheckBox* chkUnitHB = nullptr;
    QCheckBox* chkShowSizeColor = nullptr;
    QCheckBox* chkShowPiHao = nullptr;
    QCheckBox* chkShowUnExec = nullptr;
    QCheckBox* chkNotShowDel = nullptr;
    QCheckBox* chkMegre = nullptr;
    QCheckBox* chkHideBF = nullptr;
    QTextEdit* txtSql = nullptr;
    TreeView* treeGroup = nullptr;
    QCheckBox* chkShowRemind = nullptr;
    QTabWidget* tabRpt = nullptr;
    QWidget* msChartRpt = nullptr; // the pie chart pane (platform/ui/PieChart)
    GridView* grdPage = nullptr;
    QWidget* pageBar = nullptr; // tbrPage, the page-size box and the page label
    QToolBar* tbrPage = nullptr;
    QLineEdit* txtPageSize = nullptr;
    QLabel* lblPageInfo = nullptr;

    // ---- state: set-up and modes ----
    QString strTablName = QStringLiteral("AnlyList");
    QString strRptIndex;
    bool bShowNav = true;
    long ShowDebug = 0;
    long RemindFlag = 0;
    long ClickSql = 0;

    // ---- state: the analysis row ----
    AnlyInfo Anly;

    // ---- state: options ----
    QString DayTimeStart = QStringLiteral("00:00:00");
    long ShowZero = 0, QMShowZero = 0, UnitHB = 0, ShowSizeColor = 0, ShowPiHao = 0, SqlLike = 1, NotShowDel = 0;
    long ShowHideRpt = 0;
    long Megre = 0, ShowUnExec = 0;

    // ---- state: the run ----
    RecordsetPtr ResultRs;
    // The chosen project's row of the per-project cash plan.
    RecordsetPtr ProjectRs;
    std::shared_ptr<QVariantMap> ResultDic;
    RecordsetPtr HeaderRs;
    long PageSize = 600;
    long PageCount = 0;
    long CurPage = 1;
    // The last statement the statement road ran.
    QString LastSql;
    // The result with every column of its statement: ResultRs itself, or, where the run read only the
    // layout's columns, the statement read again whole (a template bound to the result may name any).
    RecordsetPtr WholeResult();
    // The rows of the whole result, though ResultRs may hold only the page shown.
    long ResultCount();
    // For a grid showing one page of a longer result: whole(true) puts every row of the result into the
    // grid (moved hears how far, in percent), whole(false) the page shown back. Empty when the grid holds
    // the whole result. Prints and exports read the grid through it.
    std::function<void(bool whole, const std::function<void(int percent)>& moved)> WholeGridRows();

    QString PickFieldName;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    // The analysis tree for the mode, the analysis chosen, a reminder's run.
    void loadAnalyses();
    void buildTopButtons();
    void wireCommands();
    RecordsetPtr makeHeaderRs(const QDateTime& start, const QDateTime& end);
    void toggleHiddenAnalyses();
    void hideTickedAnalyses();
    void setPageBarShown(bool shown);
    void runBuilder();
    void GroupCodeFor();
    bool runStatement(const QString& statement);
    // Loads page `page` of the result into the grid, read anew where the result is read a page at a time.
    bool ShowPage(long page);
    // The statement reading only the columns of the layout, or empty where it must read its own.
    QString layoutColumnsStatement(const QString& statement);
    // The period texts handed to builders.
    QString startText() const;
    QString endText() const;
    QString yearText() const;

    QString strCaption_ = QStringLiteral("报表统计");
    bool loaded_ = false;
    bool unloaded_ = false;
    // Whether the chosen analysis has been run since it was chosen: a second click does not run it again.
    bool chosenShown_ = false;
    bool panesRestored_ = false;
    bool running_ = false;
    // The statement as the analysis gives it, where the run read fewer columns; empty otherwise.
    QString wholeStatement_;
    // Where the result is read a page at a time: ResultRs then holds the page shown.
    std::unique_ptr<ResultPages> pages_;
    QList<RptSlice> chartSlices_;
};

// The report window of the application (the one ShowReport opens), or null while none is loaded.
frmReport* LoadedReportWindow();

namespace frmReportSeam {
// Shows the window's modal pickers; tests and the probe answer them here.
std::function<int(QDialog*)>& RunModal();
} // namespace frmReportSeam
