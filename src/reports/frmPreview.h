#pragma once
// The report preview window: previews, prints and exports a template filled with a caller's data, and
// shows the template as an editable sheet on its design tab. The fill and the set-up are PreviewCore's;
// the window adds the pages, the questions, printing, export and the tab strip.
#include <QPointer>
#include <QWidget>

#include <functional>

#include "reports/PreviewCore.h"

class QAction;
class QCheckBox;
class QDialog;
class QComboBox;
class QEventLoop;
class QLabel;
class QScrollArea;
class QSpinBox;
class QStackedWidget;
class QTabBar;
class QTableWidget;
class QTimer;
class QToolBar;
class QVBoxLayout;

// The pages of a report with zoom, paging, print and export; the preview tab's view and the view of the
// print preview window of its own.
class RptPageView : public QWidget {
public:
    RptPageView(ReportControl& report, QWidget* parent = nullptr);
    // Zoom: a percentage, or kFitWidth / kWholePage.
    static constexpr int kFitWidth = 0, kWholePage = -1;
    void SetZoom(int zoom);
    int Zoom() const { return zoom_; }
    // The percentage the page is drawn at now.
    int ShownPercent() const { return shownPercent_; }
    void ShowPage(int page);
    int Page() const { return page_; }
    int Pages() const;
    void PageBack() { ShowPage(page_ - 1); }
    void PageForward() { ShowPage(page_ + 1); }
    // Draws again after the report changed.
    void Reload();
    std::function<void()> OnPrint, OnExport;

    QToolBar* tbPreview = nullptr;
    QComboBox* cmbZoom = nullptr;
    QSpinBox* txtPage = nullptr;
    QLabel* lblPages = nullptr;
    QScrollArea* scrPage = nullptr;
    QLabel* picPage = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void draw();
    ReportControl& report_;
    int zoom_ = kFitWidth, shownPercent_ = 100, page_ = 1;
};

class frmPreview : public QWidget, public PreviewCore {
public:
    explicit frmPreview(QWidget* owner = nullptr);
    ~frmPreview() override;

    // Shows the window as the callers do: the load opens the template; modal runs until it closes (or
    // goes through PreviewRunModal when that is set). A window that closed or hid itself during the load
    // (export opened, direct print) is not shown.
    void Show(bool modal);

    // ---- the window's procedures ----
    void Form_Load();
    void OpenRptFile(const QString& sFileName, long lOpentype = -1);
    void PrintPreviewEx(bool PreviewMode, long lOpentype);
    void PrintPicture(bool PreviewMode, long lOpentype, const QImage& picChart);
    void AdjustRptChange(long lOpentype);
    void tabRpt_Switch(int oldTab, int newTab);
    void Timer1_Timer();
    void Form_Unload();
    // The design sheet's current cell moved (the control's cell notification).
    void ExcelRpt_CellChanged(int row, int col);
    void chkMainSub_Click();

    // ---- the designer's commands (design tab) ----
    void tbToolBar_ButtonClick(QAction* Button);
    void tbToolBar_ButtonMenuClick(QAction* Button, QAction* ButtonMenu);
    void tbRptEx_ButtonClick(QAction* Button);
    void tbRptEx_ButtonMenuClick(QAction* Button, QAction* ButtonMenu);
    void tbToolBarEx_ButtonMenuClick(QAction* Button, QAction* ButtonMenu);
    void cmbFontName_Click();
    void cmbFontSize_Click();
    // Mirrors the current cell's format on the toolbars; runs when the current cell changes.
    void RefreshDesignToolbar();
    // The control's own dialogs, run through frmPreviewSeam::RunModal.
    void ShowPageSetup();
    void ShowPrintSetup();
    void ShowLineStyleDialog();
    void ShowSlashLineDialog();
    void ShowFunctionList();
    void ShowDataWizard();
    // A toolbar's button by key, and an entry (from 1) of its menu; null when there is none.
    static QAction* ToolButton(QToolBar* bar, const QString& key);
    static QAction* ToolMenuEntry(QToolBar* bar, const QString& key, int n);
    // Selects a range of the design sheet, its first cell current (as a user's click and drag).
    void SelectRange(int r1, int c1, int r2, int c2);
    bool IsTopmost() const;

    // ---- the preview tab's commands ----
    // Every page on the printer chosen in the printer dialog, or into LANXU_PRINT_DIR without one.
    // (The window's report, or the one given: the print preview window of its own prints its own.)
    bool PrintReport(ReportControl* report = nullptr);
    // Asks for a file and writes the filled report there as .xlsx; true when written.
    bool ExportReport(ReportControl* report = nullptr);
    // Writes the report to file and asks whether to open it; true when the user opened it.
    bool ExportTo(const QString& file);
    // Tells which font families the report names that this machine lacks (drawn with its own instead).
    void NoteMissingFonts(const ReportControl& rc);
    // A template written under a new name (另存为, or a sheet saved as .tab): its path. The report window
    // lists it at once.
    std::function<void(const QString& path)> TemplateSaved;
    // The right whose 打印 the window's print and export ask, as its opener asked it (0 guards nothing); -1 for a
    // report of no kind, whose 导出数据 is asked.
    long mlngMsgID = -1;
    bool OutputRefused() const;

    // Design sheet: the control's cells as shown on the design tab; edits go back to the control.
    void LoadDesignSheet();

    // The print preview window of its own (PrintPreviewEx with PreviewMode), null when none is open.
    QWidget* OwnPreviewWindow() const { return ownPreview_; }
    // The pop-up menu of the design sheet, built from the control's entries.
    void RunMenuCommand(const QString& command);

    QVBoxLayout* elcMain = nullptr;
    QWidget* elcRpt = nullptr;
    QTabBar* tabRpt = nullptr;
    QToolBar* tbToolBar = nullptr;
    QToolBar* tbRptEx = nullptr;
    QToolBar* tbToolBarEx = nullptr;
    QComboBox* cmbFontName = nullptr;
    QComboBox* cmbFontSize = nullptr;
    QComboBox* cmbLineStyle = nullptr;
    QCheckBox* chkMainSub = nullptr;
    QStackedWidget* stkRpt = nullptr;
    RptPageView* pagesView = nullptr;
    QTableWidget* sheetRpt = nullptr;
    QTimer* Timer1 = nullptr;
    bool mbClosed = false;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void showMenu(const QPoint& at);
    void buildDesignToolbars();
    void setUpDesignSheet();
    void setTopmost(bool on);
    // The design sheet again after a command, the selection kept.
    void reloadSheet();
    void runMainCommand(const QString& key, QAction* button);
    void runExMenuCommand(const QString& key);
    void savePrompt(const QString& key);
    enum class DesignSaved { Saved, Cancelled, Failed };
    bool designSaveRefused();
    DesignSaved saveDesign();
    void putFormula(const QString& text, bool message);
    // The report of the print preview window of its own: the filled report, apart from the design.
    ReportControl ownReport_;
    int tabIndex_ = 0;
    bool loadingSheet_ = false;
    QPointer<QWidget> ownPreview_;
    QEventLoop* modalLoop_ = nullptr;
};

// Tests and the probe: runs a modal preview in place of the blocking show; empty: the window's own loop.
std::function<void(frmPreview*)>& PreviewRunModal();

namespace frmPreviewSeam {
// Shows the window's own dialogs (page and printer set-up, line style, diagonal line, function list, data
// wizard); tests and the probe answer them here. Empty: the dialog's own exec.
std::function<int(QDialog*)>& RunModal();
} // namespace frmPreviewSeam
