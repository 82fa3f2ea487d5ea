/*
 * Shows a filled report as pages or its template as an editable sheet, and prints or exports it.
 * Show runs Form_Load, which calls OpenRptFile; that opens the template, sets the data source and
 * hands over to PrintPreviewEx, which fills the report and picks the view. Tab changes come in
 * through tabRpt_Switch. ExcelRpt is the model behind both views: the page view renders from it,
 * and the sheet is a copy that writes edits back unless loadingSheet_ is set. Type 0 means preview
 * and 1 means design, and closeEvent ends the modal loop that Show starts.
 */
#include "reports/frmPreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPrintDialog>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/StartupWindows.h"
#include "app/SystemSetup.h"
#include "platform/office/Workbook.h"
#include "platform/os/Shell.h"
#include "platform/report/ReportWorkbook.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/mdlFile_Dialogs.h"
#include "services/WriteRights.h"
#include "settings/FormLanguage.h"
#include "settings/FormPos.h"
#include "settings/SettingsGlobals.h"
#include "settings/PrintSeam.h"
#include "util/Err.h"

namespace {

const QString kPrvSaveQuestion = QStringLiteral("报表已经修改,是否保存更改?");
const QString kPrvOpenExported = QStringLiteral("已成功导出,是否打开相应的文件? 单击是打开相应的文件！");
const QString kPrvWizard = QStringLiteral("ChinaExcel..OnStatWizard");
// Form_Load registers the menu entry with this text, and showMenu and RunMenuCommand recognise it
// by comparing the same text, so here it serves as an identifier.
const QString kPrvAutoWrap = QStringLiteral("ChinaExcel.AutoWrap = Not ChinaExcel.AutoWrap");

// The zoom box's entries: their data is the zoom RptPageView takes.
const std::pair<const char*, int> kPrvZoomSteps[] = {{"适合宽度", RptPageView::kFitWidth},
                                                  {"整页", RptPageView::kWholePage},
                                                  {"50%", 50},
                                                  {"75%", 75},
                                                  {"100%", 100},
                                                  {"150%", 150},
                                                  {"200%", 200}};

// The page's size in pixels at 96 dpi.
QSizeF prvPagePixels(const ReportControl& rc) {
    const QRectF r = rc.PageLayout().fullRect(QPageLayout::Inch);
    return {r.width() * 96, r.height() * 96};
}

} // namespace

// Returned by reference so that a caller can set the hook. While it is set, Show calls it for a
// modal preview and does not run its own event loop.
std::function<void(frmPreview*)>& PreviewRunModal() {
    static std::function<void(frmPreview*)> run;
    return run;
}

// ---- the pages ----

RptPageView::RptPageView(ReportControl& report, QWidget* parent) : QWidget(parent), report_(report) {
    // The report is used by reference and read anew at each draw, so it must outlive this view;
    // frmPreview passes members of its own.
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    tbPreview = new QToolBar(this);
    QAction* print = tbPreview->addAction(QStringLiteral("打印"));
    QAction* exportXls = tbPreview->addAction(QStringLiteral("导出"));
    tbPreview->addSeparator();
    QAction* back = tbPreview->addAction(QStringLiteral("上一页"));
    txtPage = new QSpinBox(this);
    txtPage->setMinimum(1);
    tbPreview->addWidget(txtPage);
    lblPages = new QLabel(this);
    tbPreview->addWidget(lblPages);
    QAction* forward = tbPreview->addAction(QStringLiteral("下一页"));
    tbPreview->addSeparator();
    QAction* zoomOut = tbPreview->addAction(QStringLiteral("缩小"));
    cmbZoom = new QComboBox(this);
    for (const auto& [text, zoom] : kPrvZoomSteps) cmbZoom->addItem(QString::fromUtf8(text), zoom);
    tbPreview->addWidget(cmbZoom);
    QAction* zoomIn = tbPreview->addAction(QStringLiteral("放大"));
    v->addWidget(tbPreview);
    scrPage = new QScrollArea(this);
    scrPage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scrPage->setBackgroundRole(QPalette::Dark);
    picPage = new QLabel;
    picPage->setAlignment(Qt::AlignCenter);
    scrPage->setWidget(picPage);
    scrPage->viewport()->installEventFilter(this);
    v->addWidget(scrPage, 1);

    connect(print, &QAction::triggered, this, [this] {
        if (OnPrint) OnPrint();
    });
    connect(exportXls, &QAction::triggered, this, [this] {
        if (OnExport) OnExport();
    });
    connect(back, &QAction::triggered, this, [this] { PageBack(); });
    connect(forward, &QAction::triggered, this, [this] { PageForward(); });
    connect(txtPage, &QSpinBox::valueChanged, this, [this](int n) {
        if (n != page_) ShowPage(n);
    });
    // activated comes from the user's choice alone, so the setCurrentIndex in SetZoom does not
    // call back here.
    connect(cmbZoom, &QComboBox::activated, this, [this](int i) { SetZoom(cmbZoom->itemData(i).toInt()); });
    // Steps go from the percentage shown now, so that a step from "fit width" starts where the page is.
    auto step = [this](int dir) {
        static const int steps[] = {25, 50, 75, 100, 125, 150, 200, 300, 400};
        // From 83 percent a step up gives 100 and a step down 75. When no listed step lies beyond
        // the present percentage, that percentage is set again and a fitting mode becomes a fixed
        // zoom.
        int next = shownPercent_;
        if (dir > 0) {
            for (int s : steps)
                if (s > shownPercent_) { next = s; break; }
        } else {
            for (int i = int(std::size(steps)) - 1; i >= 0; --i)
                if (steps[i] < shownPercent_) { next = steps[i]; break; }
        }
        SetZoom(next);
    };
    connect(zoomIn, &QAction::triggered, this, [step] { step(1); });
    connect(zoomOut, &QAction::triggered, this, [step] { step(-1); });
}

int RptPageView::Pages() const { return report_.PageCount(); }

void RptPageView::SetZoom(int zoom) {
    zoom_ = zoom < kWholePage ? kFitWidth : std::clamp(zoom, kWholePage, 400);
    const int i = cmbZoom->findData(zoom_);
    if (i >= 0) cmbZoom->setCurrentIndex(i);
    else {
        // A percentage the box does not list, such as 125 from the zoom buttons, is shown as
        // placeholder text, which appears while no entry is selected.
        cmbZoom->setEditable(false);
        cmbZoom->setCurrentIndex(-1);
        cmbZoom->setPlaceholderText(QString::number(zoom_) + u'%');
    }
    draw();
}

void RptPageView::ShowPage(int page) {
    // A request beyond the ends shows the first or last page; std::clamp requires a page count of
    // at least 1.
    page_ = std::clamp(page, 1, Pages());
    draw();
}

void RptPageView::Reload() {
    // Keeps the reader's page where it still exists; in a report that shrank from 9 pages to 4,
    // page 7 becomes page 4.
    page_ = std::clamp(page_, 1, Pages());
    draw();
}

// Fit width and whole page follow the room the page has.
bool RptPageView::eventFilter(QObject* o, QEvent* e) {
    // Fixed percentages do not depend on the room, so a resize redraws just the fitting modes,
    // whose values are not above zero.
    if (o == scrPage->viewport() && e->type() == QEvent::Resize && zoom_ <= 0) draw();
    return QWidget::eventFilter(o, e);
}

void RptPageView::keyPressEvent(QKeyEvent* e) {
    // Esc closes the print preview of its own; inside the report window the window decides.
    if (e->key() == Qt::Key_Escape && isWindow()) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Percentage and resolution follow from the room: a page 768 pixels wide in a room of 1000 gives
// 130 percent after rounding, and the page is rendered at 96 * 130 / 100 = 124.8 dpi.
void RptPageView::draw() {
    const QSizeF px = prvPagePixels(report_);
    const QSize room = scrPage->viewport()->size() - QSize(8, 8);
    double pct = zoom_;
    if (zoom_ == kFitWidth) pct = px.width() > 0 ? 100.0 * room.width() / px.width() : 100;
    else if (zoom_ == kWholePage)
        pct = px.width() > 0 && px.height() > 0 ? 100.0 * std::min(room.width() / px.width(), room.height() / px.height()) : 100;
    shownPercent_ = std::clamp(int(std::lround(pct)), 5, 400);
    const int pages = Pages();
    // Signals are held because a new maximum or value would emit valueChanged and could re-enter
    // draw through ShowPage. The maximum is set first, since the box cuts a value above it.
    txtPage->blockSignals(true);
    txtPage->setMaximum(pages);
    txtPage->setValue(page_);
    txtPage->blockSignals(false);
    lblPages->setText(QStringLiteral(" / %1 ").arg(pages));
    const QImage img = report_.RenderPage(page_, 96.0 * shownPercent_ / 100.0);
    picPage->setPixmap(QPixmap::fromImage(img));
    picPage->resize(img.size());
}

// ---- the window ----

frmPreview::frmPreview(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("报表预览"));
    elcMain = new QVBoxLayout(this);
    elcMain->setContentsMargins(0, 0, 0, 0);
    elcMain->setSpacing(0);
    tabRpt = new QTabBar(this);
    // The tab positions are the type numbers used elsewhere: 0 preview, 1 design. Another order,
    // or a new tab in front, would break those comparisons.
    tabRpt->addTab(QStringLiteral("&1.预览"));
    tabRpt->addTab(QStringLiteral("&2.设计"));
    elcMain->addWidget(tabRpt);
    elcRpt = new QWidget(this);
    auto* rv = new QVBoxLayout(elcRpt);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->setSpacing(0);
    buildDesignToolbars();
    stkRpt = new QStackedWidget(elcRpt);
    pagesView = new RptPageView(ExcelRpt, stkRpt);
    pagesView->OnPrint = [this] { PrintReport(); };
    pagesView->OnExport = [this] { ExportReport(); };
    sheetRpt = new QTableWidget(stkRpt);
    sheetRpt->setContextMenuPolicy(Qt::CustomContextMenu);
    setUpDesignSheet();
    stkRpt->addWidget(pagesView);
    stkRpt->addWidget(sheetRpt);
    rv->addWidget(stkRpt, 1);
    elcMain->addWidget(elcRpt, 1);
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);

    connect(tabRpt, &QTabBar::currentChanged, this, [this](int i) {
        // currentChanged reports just the new tab, so tabIndex_ remembers the one being left; it
        // is updated before the switch runs.
        const int old = tabIndex_;
        tabIndex_ = i;
        tabRpt_Switch(old, i);
    });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    // The table counts rows and columns from 0 and the report from 1, hence the + 1 in this and
    // the following handlers.
    connect(sheetRpt, &QTableWidget::currentCellChanged, this, [this](int r, int c) { ExcelRpt_CellChanged(r + 1, c + 1); });
    connect(sheetRpt, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        // Filling the sheet from the report also raises this signal; without the flag the load
        // would write its own values back as edits.
        if (loadingSheet_) return;
        ExcelRpt.SetCellText(it->row() + 1, it->column() + 1, it->text());
    });
    connect(sheetRpt->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int size) {
        if (!loadingSheet_) ExcelRpt.SetColWidth(c + 1, c + 1, size);
    });
    connect(sheetRpt->verticalHeader(), &QHeaderView::sectionResized, this, [this](int r, int, int size) {
        if (!loadingSheet_) ExcelRpt.SetRowHeight(r + 1, r + 1, size);
    });
    // A range selected on the sheet is the control's selection, for the pop-up menu's commands.
    connect(sheetRpt, &QTableWidget::itemSelectionChanged, this, [this] {
        if (loadingSheet_) return;
        // A merged cell may come as several ranges: the selection is all of them, from its first cell on.
        const QList<QTableWidgetSelectionRange> ranges = sheetRpt->selectedRanges();
        if (ranges.isEmpty()) return;
        // These start values let the first range set both corners. Table rows 2 to 4 become report
        // rows 3 to 5.
        int r1 = INT_MAX, c1 = INT_MAX, r2 = -1, c2 = -1;
        for (const QTableWidgetSelectionRange& r : ranges) {
            r1 = std::min(r1, r.topRow()), c1 = std::min(c1, r.leftColumn());
            r2 = std::max(r2, r.bottomRow()), c2 = std::max(c2, r.rightColumn());
        }
        ExcelRpt.SetSelection(r1 + 1, c1 + 1, r2 + 1, c2 + 1);
    });
    connect(sheetRpt, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& p) { showMenu(p); });
}

frmPreview::~frmPreview() {
    // The separate preview has no parent and renders from ownReport_, so it must go here, before
    // the members of this window are destroyed.
    if (ownPreview_) delete ownPreview_;
}

void frmPreview::Show(bool modal) {
    Form_Load();
    // As with a form shown after its load: a window the load hid (export, direct print) is shown, unless
    // the load closed it; a direct print's timer closes it a second later.
    if (mbClosed) return;
    if (modal) setWindowModality(Qt::ApplicationModal);
    show();
    if (!modal) return;
    if (PreviewRunModal()) {
        PreviewRunModal()(this);
        return;
    }
    if (isHidden()) return;
    // A window deleted on close may be gone when the loop ends.
    QPointer<frmPreview> self(this);
    QEventLoop loop;
    // closeEvent quits the loop through this pointer, so it must be set before exec starts.
    modalLoop_ = &loop;
    loop.exec();
    if (self) modalLoop_ = nullptr;
}

void frmPreview::Form_Load() {
    Timer1->stop();
    if (mlExportExcel == 1) {
        hide();
    } else {
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        // A first opening gets room for a page and the preview's toolbar; later ones their saved place.
        const QRect avail = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
        move(avail.topLeft());
        resize(std::min(1000, avail.width()), std::min(720, avail.height()));
    }
    LoadFormPos(this);
    // The control's pop-up menu, in the order the designer expects.
    struct Entry {
        const char* caption;
        QString command;
        // 1 is a command, 2 a command with a check mark, 3 a separator, whose caption and command
        // showMenu ignores.
        int kind;
    };
    const Entry entries[] = {{"", QString(), 3},
                             {"设置取数向导", kPrvWizard, 1},
                             {"1", QStringLiteral("1"), 3},
                             {"设置单元字体", QStringLiteral("ChinaExcel.OnChooseFont"), 1},
                             {"设置单元时间格式", QStringLiteral("ChinaExcel.OnSetCellExcelFormat"), 1},
                             {"设置单元数字显示格式", QStringLiteral("ChinaExcel.OnSetCellShowStyle"), 1},
                             {"", QString(), 3},
                             {"设置用户自定义数值", QStringLiteral("ChinaExcel.OnSetCellUserValue"), 1},
                             {"设置用户自定义字符串", QStringLiteral("ChinaExcel.OnSetCellUserStringValue"), 1},
                             {"设置文字自动换行", kPrvAutoWrap, 2}};
    // The menu is filled when empty, as the font boxes below are, so that showing the window again
    // adds no second set.
    if (ExcelRpt.MenuItems().empty())
        for (const Entry& e : entries)
            ExcelRpt.AddMenuItem(QString::fromUtf8(e.caption), e.command, e.kind, e.kind == 2 && ExcelRpt.AutoWrap());
    if (cmbFontName->count() == 0) LoadFontNameList(cmbFontName);
    if (cmbFontSize->count() == 0) LoadFontSizeList(cmbFontSize);
    // Captions of the second language: the window, its tabs, the three toolbars with their menus, the boxes.
    const QString title = QStringLiteral("报表预览");
    for (QObject* o : std::initializer_list<QObject*>{this, tabRpt, tbToolBar, tbRptEx, tbToolBarEx})
        ApplyFormLanguage(o, objectName(), title);
    if (LanMul == 1 && LanKind == 1) {
        auto caption = [this](const QString& key, const QString& fallback) {
            const QString t = LanCaptionOf(objectName(), key);
            return t.isEmpty() ? fallback : t;
        };
        cmbFontName->setToolTip(caption(QStringLiteral("cmbFontName"), cmbFontName->toolTip()));
        cmbFontSize->setToolTip(caption(QStringLiteral("cmbFontSize"), cmbFontSize->toolTip()));
        for (int i = 0; i < cmbLineStyle->count(); ++i)
            cmbLineStyle->setItemText(i, caption(QStringLiteral("cmbLineStyle") + QString::number(i), cmbLineStyle->itemText(i)));
    }
    // A change of tab here would otherwise run tabRpt_Switch and fill the report before
    // OpenRptFile has opened the template.
    tabRpt->blockSignals(true);
    tabRpt->setCurrentIndex(mlPriViewType == 1 ? 1 : 0);
    tabIndex_ = tabRpt->currentIndex();
    tabRpt->blockSignals(false);
    OpenRptFile(mstrFileName, mlPriViewType);
    // Set last, because chkMainSub_Click warns and Timer1_Timer closes the window only once the
    // load is done.
    mbLoaded = true;
}

void frmPreview::OpenRptFile(const QString& sFileName, long lOpentype) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents();
    if (lOpentype == -1) lOpentype = tabRpt->currentIndex();
    AdjustRptChange(lOpentype);
    // Asked before the next template replaces the sheet, and just for a design the user has
    // edited; afterwards the changes would be gone.
    if (!mstrFileName.isEmpty() && ExcelRpt.Modified() && mbDesignEdited && lOpentype == 1 &&
        MsgBox(kPrvSaveQuestion, vbQuestion | vbYesNo) == vbYes) {
        saveDesign();
    }
    // A failure takes the wait cursor off before its message and returns without filling anything.
    // Qt stacks override cursors, so one restore has to match the one set above on each way out.
    switch (OpenTemplate(sFileName, tabRpt->currentIndex())) {
    case OpenResult::NoFile:
        QApplication::restoreOverrideCursor();
        return;
    case OpenResult::Failed:
        QApplication::restoreOverrideCursor();
        MsgBox(RptDamagedTemplateText(sFileName, lOpentype == 1), vbExclamation);
        return;
    case OpenResult::Missing:
        QApplication::restoreOverrideCursor();
        MsgBox(MissingTemplateText(sFileName), vbInformation);
        return;
    case OpenResult::Opened:
    case OpenResult::OtherKind: break;
    }
    // The user value of cell (1,1) carries the main/detail mark, 1 for set. Signals are held so
    // that loading the mark does not pass for a click, which would write it back.
    chkMainSub->blockSignals(true);
    chkMainSub->setChecked(ExcelRpt.GetCellUserValue(1, 1) == 1);
    chkMainSub->blockSignals(false);
    ExcelRpt.SetDataSource(mDbSource);
    QApplication::processEvents();
    PrintPreviewEx(false, lOpentype);
    // ExportTo has closed the window when it returns true, so nothing more is to be done with it;
    // on false the preview goes on.
    if (mlExportExcel == 1 && ExportTo(mstrExcelFile)) {
        QApplication::restoreOverrideCursor();
        return;
    }
    if (lOpentype == 0 && mlDirectToPrint != 0) {
        QString err;
        if (!PrintSeam::PrintReport(ExcelRpt, &err)) MsgBox(err, vbExclamation);
        hide();
        QApplication::processEvents();
        Timer1->start();
    }
    QApplication::restoreOverrideCursor();
}

// True means that the file was written and the user chose to open it, and that the window was told
// to close. A failed write, logged when there is an error text, and a declined question both give
// false, so false does not prove that no file exists.
bool frmPreview::ExportTo(const QString& file) {
    QString err;
    if (file.isEmpty() || !RptExportWorkbook(ExcelRpt, file, &err)) {
        if (!err.isEmpty()) WriteErrLog(QStringLiteral("frmPreview"), QStringLiteral("OpenRptFile"), file, err);
        return false;
    }
    if (MsgBox(kPrvOpenExported, vbQuestion | vbYesNo) != vbYes) return false;
    Shell::Open(file);
    mbDesignEdited = false;
    close();
    return true;
}

// Fills ExcelRpt for the type, then shows the matching widget; a chart picture takes the place of
// the usual filling for type 0. With PreviewMode the report also goes to a window of its own,
// except for design, which returns earlier.
void frmPreview::PrintPreviewEx(bool PreviewMode, long lOpentype) {
    if (lOpentype == 0 && mbPrintPicture) {
        PrintPicture(PreviewMode, lOpentype, mpicChart);
    } else if (lOpentype == 0 || lOpentype == 1) {
        PreviewCore::PrintPreviewEx(PreviewMode, lOpentype);
    } else {
        return;
    }
    if (lOpentype == 1) {
        LoadDesignSheet();
        stkRpt->setCurrentWidget(sheetRpt);
        return;
    }
    ExcelRpt.Switch().Display = true;
    ExcelRpt.Switch().Paper = true;
    if (PreviewMode) {
        // The print preview of its own: a top-level window on the filled report, which moves there so that
        // the window's own control goes on with the template (the design tab's command puts its sheet back).
        ownReport_.SwapSheet(ExcelRpt);
        if (!ownPreview_) {
            auto* w = new RptPageView(ownReport_);
            w->setWindowFlag(Qt::Window);
            w->setAttribute(Qt::WA_DeleteOnClose);
            // The report is named explicitly because PrintReport and ExportReport without one take
            // ExcelRpt, which holds another sheet after the swap.
            w->OnPrint = [this] { PrintReport(&ownReport_); };
            w->OnExport = [this] { ExportReport(&ownReport_); };
            w->resize(800, 600);
            ownPreview_ = w;
            // The window deletes itself on close; with the pointer reset, the next call builds a
            // new one.
            connect(w, &QObject::destroyed, this, [this] { ownPreview_ = nullptr; });
        }
        ownPreview_->setWindowTitle(QStringLiteral("岚栩打印预览"));
        static_cast<RptPageView*>(ownPreview_.data())->Reload();
        ownPreview_->show();
        ownPreview_->raise();
        // After the swap ExcelRpt no longer holds the filled report. If the preview tab is in
        // front, the report is filled again for pagesView; otherwise the view stays as it was.
        if (tabRpt->currentIndex() != 0) return;
        PreviewCore::PrintPreviewEx(false, 0);
    }
    stkRpt->setCurrentWidget(pagesView);
    pagesView->ShowPage(1);
}

// Builds a report of 25 rows and 2 columns around the chart, which sits in cell (2,2). For design
// it stops after switching the mode; for preview it also sets the placement, turns pictures on and
// refreshes.
void frmPreview::PrintPicture(bool PreviewMode, long lOpentype, const QImage& picChart) {
    // The picture goes into the report in memory: nothing is written next to the program.
    ExcelRpt.SetCellText(1, 1, QString());
    ExcelRpt.SetRows(25);
    ExcelRpt.SetCols(2);
    ExcelRpt.SetCellPicture(2, 2, picChart);
    if (lOpentype != 0) {
        ExcelRpt.SetDesignMode(true);
        return;
    }
    ExcelRpt.SetPreviewPlacement(PreviewMode);
    ExcelRpt.SetDesignMode(false);
    ExcelRpt.Switch().Picture = true;
    ExcelRpt.Refresh();
}

void frmPreview::AdjustRptChange(long lOpentype) {
    if (lOpentype != 0 && lOpentype != 1) return;
    // The two bands: the main toolbar with the line box and the main/detail box; the cell toolbar with the
    // font boxes and the third toolbar.
    for (QToolBar* bar : {tbToolBar, tbRptEx, tbToolBarEx}) {
        bar->setVisible(lOpentype == 1);
        // The bands that hold the bars are hidden with them, so that no empty strip stays above
        // the pages.
        bar->parentWidget()->setVisible(lOpentype == 1);
    }
    setWindowTitle(lOpentype == 1 ? QStringLiteral("报表设计") : QStringLiteral("报表预览"));
}

// Leaving the design tab with edits settles the template before the next view is built: yes saves
// it, while no loads mvRptBuf back, if that holds anything, and so drops the edits.
void frmPreview::tabRpt_Switch(int oldTab, int newTab) {
    if (oldTab == newTab || mstrFileName.isEmpty()) return;
    if (oldTab == 1 && mbDesignEdited && ExcelRpt.Modified()) {
        if (MsgBox(kPrvSaveQuestion, vbQuestion | vbYesNo) == vbYes) {
            saveDesign();
        } else if (!mvRptBuf.isEmpty()) {
            ExcelRpt.LoadFromBuffer(mvRptBuf);
        }
    }
    AdjustRptChange(newTab);
    PrintPreviewEx(false, newTab);
}

void frmPreview::Timer1_Timer() {
    if (mlDirectToPrint == 1 && mbLoaded && mlPriViewType == 0) close();
}

void frmPreview::Form_Unload() {
    SaveFormPos(this);
    mbDesignEdited = false;
}

void frmPreview::closeEvent(QCloseEvent* e) {
    Timer1->stop();
    // A close may arrive more than once; mbClosed makes Form_Unload run at the first one and tells
    // Show and the preview opener that the window is finished.
    if (!mbClosed) Form_Unload();
    mbClosed = true;
    if (ownPreview_) ownPreview_->close();
    if (modalLoop_) modalLoop_->quit();
    QWidget::closeEvent(e);
}

bool frmPreview::event(QEvent* e) {
    StayAboveUnlessBlocked(this, e);
    return QWidget::event(e);
}

void frmPreview::keyPressEvent(QKeyEvent* e) {
    // Esc leaves the preview as it leaves any dialog; on the design tab it stays the sheet's (an edit
    // cancelled there must not close the window).
    if (e->key() == Qt::Key_Escape && tabRpt->currentIndex() == 0) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void frmPreview::ExcelRpt_CellChanged(int row, int col) {
    // Qt reports -1 when no cell is current, which arrives here as 0 and is no position in a
    // report that counts from 1.
    if (loadingSheet_ || row < 1 || col < 1) return;
    ExcelRpt.SetSelection(row, col, row, col);
    RefreshDesignToolbar();
}

void frmPreview::chkMainSub_Click() {
    if (mbLoaded)
        MsgBox(QStringLiteral("对于一般的打印单个出库单，入库单等应设置为主从报表，就是一条主表记录和一个从表记录，切勿随意更改！"),
               vbExclamation);
    ExcelRpt.SetCellUserValue(1, 1, 1, 1, chkMainSub->isChecked() ? 1 : 0);
}

// A window that opened the preview for its records tested its own print right before; a report that shows
// no kind of record asks the export right here.
bool frmPreview::OutputRefused() const { return mlngMsgID < 0 && CheckOutputPerm(0); }

bool frmPreview::PrintReport(ReportControl* report) {
    if (OutputRefused()) return false;
    // The check for a missing template concerns the window's own report; one passed in by the
    // separate preview has its sheet already.
    if (!report && mbNoTemplate) {
        MsgBox(OpenFailedText(), vbExclamation);
        return false;
    }
    ReportControl& rc = report ? *report : ExcelRpt;
    NoteMissingFonts(rc);
    QString err;
    bool ok = false;
    // The job is titled as its report: the caller's title, else the template's name.
    const QString title = !mstrTitle.isEmpty() ? mstrTitle : QFileInfo(mstrFileName).completeBaseName();
    // With a print directory set, no print dialog is opened here. Otherwise the user confirms one,
    // and a cancel returns false without a message.
    if (!PrintSeam::PrintDir().isEmpty()) {
        ok = PrintSeam::PrintReport(rc, &err, title);
    } else {
        std::unique_ptr<QPrinter> printer = PrintSeam::NewPrinter(QPrinter::HighResolution, &err, title);
        if (printer) {
            QPrintDialog dlg(printer.get(), this);
            if (dlg.exec() != QDialog::Accepted) return false;
            ok = rc.PrintTo(*printer) && PrintSeam::EndJob(*printer);
        }
    }
    if (!ok && !err.isEmpty()) MsgBox(err, vbExclamation);
    return ok;
}

bool frmPreview::ExportReport(ReportControl* report) {
    if (OutputRefused()) return false;
    if (!report && mbNoTemplate) {
        MsgBox(OpenFailedText(), vbExclamation);
        return false;
    }
    const QString file = ShowSaveFileDlg(QString(), QStringLiteral("xls_pdf"), QString());
    if (file.isEmpty()) return false;
    QString err;
    const ReportControl& rc = report ? *report : ExcelRpt;
    // The chosen suffix decides the format: pdf in any letter case, and a workbook for everything
    // else.
    if (QFileInfo(file).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
        // The title is the "rpttitle" parameter, then mstrTitle, then the window's title; an empty
        // one gives way to the next.
        const QString title = mdicParms ? mdicParms->value(QStringLiteral("rpttitle")).toString() : QString();
        if (!rc.ExportPdf(file, title.isEmpty() ? (mstrTitle.isEmpty() ? windowTitle() : mstrTitle) : title)) {
            MsgBox(QStringLiteral("文件[") + file + QStringLiteral("]无法写入！"), vbExclamation);
            return false;
        }
        NoteMissingFonts(rc);
    } else if (!RptExportWorkbook(rc, file, &err)) {
        MsgBox(err, vbExclamation);
        return false;
    }
    if (MsgBox(kPrvOpenExported, vbQuestion | vbYesNo) == vbYes) Shell::Open(file);
    return true;
}

void frmPreview::NoteMissingFonts(const ReportControl& rc) {
    const QStringList missing = rc.MissingFonts();
    if (missing.isEmpty()) return;
    MsgBox(QStringLiteral("报表使用的字体【") + missing.join(QStringLiteral("、")) +
               QStringLiteral("】本机没有安装，已用系统字体代替！"),
           vbInformation);
}

void frmPreview::LoadDesignSheet() {
    // The flag covers the whole load: sizing and filling the sheet raise the signals that
    // otherwise write to ExcelRpt.
    loadingSheet_ = true;
    sheetRpt->clear();
    sheetRpt->clearSpans();
    sheetRpt->setRowCount(ExcelRpt.GetRows());
    sheetRpt->setColumnCount(ExcelRpt.GetCols());
    const RptCellStyle plain;
    for (int r = 1; r <= ExcelRpt.GetRows(); ++r) {
        sheetRpt->setRowHeight(r - 1, ExcelRpt.GetRowHeight(r));
        for (int c = 1; c <= ExcelRpt.GetCols(); ++c) {
            const QString t = ExcelRpt.GetCellText(r, c);
            const RptCellStyle& s = ExcelRpt.Cell(r, c)->Style;
            // An empty cell in plain style gets no item, which keeps a large and mostly empty
            // sheet light.
            if (t.isEmpty() && s == plain) continue;
            // The cell's format as the sheet can show it; lines are the delegate's.
            auto* it = new QTableWidgetItem(t);
            QFont f(s.FontName.isEmpty() ? QStringLiteral("宋体") : s.FontName);
            f.setPointSizeF(s.FontSize > 0 ? s.FontSize : ReportControl::kDefaultFontSize);
            f.setBold(s.Bold), f.setItalic(s.Italic), f.setUnderline(s.Underline);
            it->setFont(f);
            // Horizontal 1, 2 and 3 are left, centre and right, and another value falls back to
            // left; vertical values besides 0 and 2 are centred.
            const int h = s.HAlign == 1 ? Qt::AlignLeft : s.HAlign == 2 ? Qt::AlignHCenter : s.HAlign == 3 ? Qt::AlignRight : 0;
            const int v = s.VAlign == 0 ? Qt::AlignTop : s.VAlign == 2 ? Qt::AlignBottom : Qt::AlignVCenter;
            it->setTextAlignment(Qt::Alignment((h ? h : int(Qt::AlignLeft)) | v));
            // Colours are 0xRRGGBB numbers: 0xFF8000 splits into 255, 128 and 0. A negative number
            // sets no colour, so the sheet's default stays.
            auto rgb = [](qint64 c) { return QColor(int(c >> 16 & 0xff), int(c >> 8 & 0xff), int(c & 0xff)); };
            if (s.ForeColor >= 0) it->setForeground(rgb(s.ForeColor));
            if (s.BackColor >= 0) it->setBackground(rgb(s.BackColor));
            sheetRpt->setItem(r - 1, c - 1, it);
        }
    }
    QStringList letters;
    for (int c = 1; c <= ExcelRpt.GetCols(); ++c) {
        sheetRpt->setColumnWidth(c - 1, ExcelRpt.GetColWidth(c));
        letters << office::ColumnLetters(c);
    }
    sheetRpt->setHorizontalHeaderLabels(letters);
    // Merges are inclusive and count from 1: rows 2 to 4 become start row 1 with a span of 4 - 2 +
    // 1 = 3.
    for (const RptRange& m : ExcelRpt.Merges())
        sheetRpt->setSpan(m.Row1 - 1, m.Col1 - 1, m.Row2 - m.Row1 + 1, m.Col2 - m.Col1 + 1);
    loadingSheet_ = false;
}

void frmPreview::showMenu(const QPoint& at) {
    QMenu menu(this);
    for (const RptMenuEntry& e : ExcelRpt.MenuItems()) {
        if (e.Kind == 3) {
            menu.addSeparator();
            continue;
        }
        QAction* a = menu.addAction(e.Caption);
        if (e.Kind == 2) {
            a->setCheckable(true);
            // The wrap entry asks the control for its present state, since the Checked stored when
            // the menu was built may be out of date.
            a->setChecked(e.Command == kPrvAutoWrap ? ExcelRpt.AutoWrap() : e.Checked);
        }
        const QString command = e.Command;
        connect(a, &QAction::triggered, this, [this, command] { RunMenuCommand(command); });
    }
    menu.exec(sheetRpt->viewport()->mapToGlobal(at));
}

void frmPreview::RunMenuCommand(const QString& command) {
    // Commands act on ExcelRpt's selection, which the sheet's handlers keep in step with the
    // table; a command not matched below does nothing.
    const RptRange s = ExcelRpt.Selection();
    if (command == kPrvWizard) {
        ShowDataWizard();
        LoadDesignSheet();
    } else if (command == kPrvAutoWrap) {
        ExcelRpt.SetAutoWrap(!ExcelRpt.AutoWrap());
    } else if (command == QLatin1String("ChinaExcel.OnChooseFont")) {
        // The first cell of the selection gives the dialog its starting font; the chosen font goes
        // to the whole selection.
        const RptCell* cell = ExcelRpt.Cell(s.Row1, s.Col1);
        QFont f(cell && !cell->Style.FontName.isEmpty() ? cell->Style.FontName : QStringLiteral("宋体"));
        if (cell && cell->Style.FontSize > 0) f.setPointSizeF(cell->Style.FontSize);
        bool ok = false;
        f = QFontDialog::getFont(&ok, f, this);
        if (ok)
            ExcelRpt.SetCellFont(s.Row1, s.Col1, s.Row2, s.Col2, f.family(), f.pointSizeF(), f.bold(), f.italic(),
                                 f.underline());
    } else if (command == QLatin1String("ChinaExcel.OnSetCellUserValue")) {
        bool ok = false;
        const QString v = InputBox(QStringLiteral("设置用户自定义数值"), QString(),
                                   QString::number(ExcelRpt.GetCellUserValue(s.Row1, s.Col1), 'g', 15), &ok);
        bool num = false;
        const double d = v.trimmed().toDouble(&num);
        // A cancelled box or a text that is not a number leaves the cells untouched.
        if (ok && num) ExcelRpt.SetCellUserValue(s.Row1, s.Col1, s.Row2, s.Col2, d);
    } else if (command == QLatin1String("ChinaExcel.OnSetCellUserStringValue")) {
        bool ok = false;
        const QString v = InputBox(QStringLiteral("设置用户自定义字符串"), QString(), ExcelRpt.GetCellUserText(s.Row1, s.Col1), &ok);
        if (ok)
            for (int r = s.Row1; r <= s.Row2; ++r)
                for (int c = s.Col1; c <= s.Col2; ++c) ExcelRpt.SetCellUserText(r, c, v);
    } else if (command == QLatin1String("ChinaExcel.OnSetCellShowStyle") ||
               command == QLatin1String("ChinaExcel.OnSetCellExcelFormat")) {
        // "style,decimals[,most decimals]": 1 number, 4 percent, 5 thousands, 8 text.
        bool ok = false;
        const QString v = InputBox(QStringLiteral("数字显示格式(1 数值, 4 百分比, 5 千分位, 8 文本),小数位数[,最多小数位数]"), QString(),
                                   QStringLiteral("1,2"), &ok);
        const QStringList parts = v.split(u',');
        // "5,0" gives thousands without decimals and 0 for the third value; "5,0,4" passes 4
        // there. Another number of parts changes nothing.
        if (ok && (parts.size() == 2 || parts.size() == 3))
            ExcelRpt.SetNumberStyle(s.Row1, s.Col1, s.Row2, s.Col2, parts[0].trimmed().toInt(), parts[1].trimmed().toInt(),
                                    parts.size() == 3 ? parts[2].trimmed().toInt() : 0);
    }
}
