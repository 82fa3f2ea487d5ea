// The preview window offscreen on both engines: opening a template in either mode, the pages with zoom
// and paging, printing into LANXU_PRINT_DIR, direct printing, export with its question, the design tab
// with its save question, spreadsheet templates, the picture print and the missing template.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include "platform/db_TestDb.h"
#include "support/PdfText.h"
#include "services/ServiceGlobals.h"
#include "services/clsPerm.h"
#include "platform/office/Workbook.h"
#include "platform/os/Shell.h"
#include "platform/report/ReportWorkbook.h"
#include "platform/ui/MsgBox.h"
#include "shell/ReportWindow.h"
#include "entry/dlgInputEx.h"
#include "reports/ShowReport.h"
#include "reports/frmPreview.h"
#include "util/App.h"
#include "util/mdlFile.h"

namespace {

QStringList boxTexts() {
    QStringList t;
    for (const MsgBoxSeam::Shown& s : MsgBoxSeam::Log()) t << s.icon + u'|' + s.text;
    return t;
}

class PreviewWindow : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The designer saves templates with 修改 of 统计报表.
        clsPerm designer;
        designer.PermString = QStringLiteral("AAAAAAAAAA");
        PermDict.insert(PermKey(PermUserID, 1077), designer);
        // Printing and exporting a report without a kind of its own: 打印 of 导出数据.
        PermDict.insert(PermKey(PermUserID, 1075), designer);
        Apply(QStringLiteral("CREATE TABLE Equip (ID LONG PRIMARY KEY, Code TEXT(20), Name TEXT(50), Price DOUBLE, "
                             "BuyDate DATETIME);"),
              QStringLiteral("INSERT INTO Equip VALUES (1, 'A001', '车床', 1234.5, '2024-01-05 00:00:00');"
                             "INSERT INTO Equip VALUES (2, 'B002', '铣床', 10.25, '2024-02-01 13:45:00');"
                             "INSERT INTO Equip VALUES (3, 'C003', '钻床', 7, Null);"));
        path = tmp.filePath(QStringLiteral("t.tab"));
        ReportControl t;
        t.NewSheet(4, 4);
        t.SetCellText(1, 1, QStringLiteral("设备清单"));
        t.MergeCells(1, 1, 1, 4);
        t.SetCellText(2, 1, QStringLiteral("编号"));
        t.SetCellText(2, 2, QStringLiteral("名称"));
        t.SetCellText(3, 1, QStringLiteral("@Code"));
        t.SetCellText(3, 2, QStringLiteral("@Name"));
        t.SetCellText(3, 3, QStringLiteral("@Price"));
        t.SetCellText(3, 4, QStringLiteral("@BuyDate"));
        t.SetCellText(4, 3, QStringLiteral("=Sum(C3:C0)"));
        t.SetColWidth(2, 2, 150);
        t.SetFixedRows(2);
        t.SetPageRows(2);
        ASSERT_TRUE(t.SaveFile(path));
        jobs = tmp.filePath(QStringLiteral("jobs"));
        QDir().mkpath(jobs);
        qputenv("LANXU_PRINT_DIR", jobs.toLocal8Bit());
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
        ShellSeam::SetDryRun(true);
        ShellSeam::ClearLog();
    }
    void TearDown() override {
        PermDict.remove(PermKey(PermUserID, 1077));
        qunsetenv("LANXU_PRINT_DIR");
        ShellSeam::SetDryRun(false);
        DbTest::TearDown();
    }
    // A window set up as the callers do: Init in the mode, then the flags, then SetParms.
    std::unique_ptr<frmPreview> Make(long mode, const QString& file, long direct = 0, const QString& excel = QString()) {
        auto w = std::make_unique<frmPreview>();
        w->Init(mode, file, &db, nullptr, db.OpenRs(QStringLiteral("Select * From Equip Order By ID")));
        w->SetDirectToPrint(direct);
        if (!excel.isEmpty()) w->SetExportExcel(1, excel);
        w->SetParms(std::make_shared<QVariantMap>());
        return w;
    }
    QStringList Jobs() const { return QDir(jobs).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name); }
    QTemporaryDir tmp;
    QString path, jobs;
};

} // namespace

TEST_P(PreviewWindow, PreviewShowsTheFilledPagesZoomsAndPrints) {
    auto w = Make(0, path);
    w->Show(false);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("报表预览"));
    EXPECT_EQ(w->tabRpt->tabText(0), QStringLiteral("&1.预览"));
    EXPECT_EQ(w->tabRpt->tabText(1), QStringLiteral("&2.设计"));
    EXPECT_EQ(w->tabRpt->currentIndex(), 0);
    EXPECT_TRUE(w->tbToolBar->isHidden());
    EXPECT_TRUE(w->tbRptEx->isHidden());
    EXPECT_EQ(w->stkRpt->currentWidget(), w->pagesView);
    EXPECT_TRUE(w->mbLoaded);
    EXPECT_EQ(w->mstrFileName, path);
    EXPECT_EQ(w->cmbFontSize->currentText(), QStringLiteral("小五"));
    EXPECT_GT(w->cmbFontName->count(), 0);
    QStringList menu;
    for (const RptMenuEntry& e : w->ExcelRpt.MenuItems()) menu << e.Caption + u'/' + QString::number(e.Kind);
    EXPECT_EQ(menu, (QStringList{QStringLiteral("/3"), QStringLiteral("设置取数向导/1"), QStringLiteral("1/3"),
                                 QStringLiteral("设置单元字体/1"), QStringLiteral("设置单元时间格式/1"),
                                 QStringLiteral("设置单元数字显示格式/1"), QStringLiteral("/3"),
                                 QStringLiteral("设置用户自定义数值/1"), QStringLiteral("设置用户自定义字符串/1"),
                                 QStringLiteral("设置文字自动换行/2")}));

    // Three records, two body rows a page: two pages, the band filled.
    RptPageView* v = w->pagesView;
    EXPECT_EQ(v->Pages(), 2);
    EXPECT_EQ(w->ExcelRpt.ShownText(3, 1), QStringLiteral("A001"));
    EXPECT_EQ(w->ExcelRpt.ShownText(5, 2), QStringLiteral("钻床"));
    EXPECT_EQ(v->Page(), 1);
    EXPECT_EQ(v->lblPages->text(), QStringLiteral(" / 2 "));
    v->PageForward();
    EXPECT_EQ(v->Page(), 2);
    v->PageForward();
    EXPECT_EQ(v->Page(), 2);
    v->txtPage->setValue(1);
    EXPECT_EQ(v->Page(), 1);
    v->PageBack();
    EXPECT_EQ(v->Page(), 1);

    // Zoom: steps draw the page at that size; fit width and whole page follow the view.
    w->resize(900, 700);
    const QImage full = w->ExcelRpt.RenderPage(1, 96);
    v->SetZoom(50);
    EXPECT_EQ(v->ShownPercent(), 50);
    EXPECT_NEAR(v->picPage->pixmap().width(), full.width() / 2, 2);
    v->SetZoom(200);
    EXPECT_NEAR(v->picPage->pixmap().width(), full.width() * 2, 2);
    v->SetZoom(RptPageView::kWholePage);
    EXPECT_LE(v->picPage->pixmap().height(), v->scrPage->viewport()->height());
    v->SetZoom(RptPageView::kFitWidth);
    EXPECT_NEAR(v->picPage->pixmap().width(), v->scrPage->viewport()->width() - 8, 3);
    EXPECT_EQ(v->cmbZoom->currentText(), QStringLiteral("适合宽度"));

    // Print: no dialog with LANXU_PRINT_DIR, every page in one job.
    EXPECT_TRUE(w->PrintReport());
    EXPECT_EQ(Jobs(), QStringList{QStringLiteral("001.pdf")});
    EXPECT_EQ(PdfTitleOf(QDir(jobs).filePath(QStringLiteral("001.pdf"))), QStringLiteral("t")) << "titled as its report";
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());

    // The print preview of its own.
    w->PrintPreviewEx(true, 0);
    ASSERT_TRUE(w->OwnPreviewWindow());
    EXPECT_EQ(w->OwnPreviewWindow()->windowTitle(), QStringLiteral("岚栩打印预览"));
    EXPECT_TRUE(w->OwnPreviewWindow()->isVisible());

    QWidget* own = w->OwnPreviewWindow();
    // Esc closes the print preview of its own, and then the window on its preview tab.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(own, &esc);
    EXPECT_FALSE(own->isVisible());
    w->tabRpt->setCurrentIndex(1);
    QApplication::sendEvent(w.get(), &esc);
    EXPECT_FALSE(w->mbClosed) << "on the design tab Esc is the sheet's";
    w->tabRpt->setCurrentIndex(0);
    w->PrintPreviewEx(true, 0);
    own = w->OwnPreviewWindow();
    ASSERT_TRUE(own);
    w->mbDesignEdited = true;
    QApplication::sendEvent(w.get(), &esc);
    EXPECT_TRUE(w->mbClosed);
    EXPECT_FALSE(w->mbDesignEdited);
    EXPECT_FALSE(own->isVisible());
}

TEST_P(PreviewWindow, DirectPrintPrintsAndClosesOnlyForOne) {
    for (long direct : {1L, 2L}) {
        SCOPED_TRACE(direct);
        QDir(jobs).removeRecursively();
        QDir().mkpath(jobs);
        auto w = Make(0, path, direct);
        w->Show(false);
        EXPECT_EQ(Jobs(), QStringList{QStringLiteral("001.pdf")});
        EXPECT_TRUE(w->Timer1->isActive());
        EXPECT_EQ(w->Timer1->interval(), 1000);
        w->Timer1_Timer();
        EXPECT_EQ(w->mbClosed, direct == 1);
    }
    // Never in design mode.
    QDir(jobs).removeRecursively();
    QDir().mkpath(jobs);
    auto w = Make(1, path, 1);
    w->Show(false);
    EXPECT_TRUE(Jobs().isEmpty());
    EXPECT_FALSE(w->Timer1->isActive());
    w->Timer1_Timer();
    EXPECT_FALSE(w->mbClosed);
}

TEST_P(PreviewWindow, ExportWritesTheFilledReportAndAsksToOpenIt) {
    const QString xlsx = tmp.filePath(QStringLiteral("out.xlsx"));
    // No: the window stays as a preview, and a direct print follows.
    MsgBoxSeam::Script({QStringLiteral("No")});
    auto w = Make(0, path, 2, xlsx);
    w->Show(false);
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Question|已成功导出,是否打开相应的文件? 单击是打开相应的文件！")});
    EXPECT_FALSE(w->mbClosed);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(Jobs().size(), 1);
    EXPECT_TRUE(ShellSeam::Log().isEmpty());
    QString err;
    std::unique_ptr<office::Workbook> wb = office::Workbook::Load(xlsx, &err);
    ASSERT_TRUE(wb) << err.toStdString();
    const office::Sheet& s = wb->sheets.front();
    EXPECT_EQ(s.value(0, 0).toString(), QStringLiteral("设备清单"));
    EXPECT_EQ(s.value(2, 0).toString(), QStringLiteral("A001"));
    EXPECT_EQ(s.value(2, 2).typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(s.value(2, 2).toDouble(), 1234.5);
    EXPECT_EQ(s.value(2, 3).toDate(), QDate(2024, 1, 5));
    EXPECT_EQ(s.value(3, 3).toDateTime(), QDateTime(QDate(2024, 2, 1), QTime(13, 45)));
    EXPECT_DOUBLE_EQ(s.value(5, 2).toDouble(), 1251.75);
    EXPECT_EQ(s.merges, (QList<QList<int>>{{0, 0, 0, 3}}));
    EXPECT_NEAR(s.colWidth(1), (150 - 5) / 7.0, 0.2);

    // Yes: opened through the shell, the window closes before it is shown, nothing printed.
    QFile::remove(xlsx);
    QDir(jobs).removeRecursively();
    QDir().mkpath(jobs);
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    w = Make(0, path, 1, xlsx);
    w->Show(false);
    EXPECT_TRUE(w->mbClosed);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(QFileInfo::exists(xlsx));
    EXPECT_EQ(ShellSeam::Log(), QStringList{QStringLiteral("open ") + xlsx});
    EXPECT_TRUE(Jobs().isEmpty());

    // The preview's own export: the save dialog, then the same question.
    const QString other = tmp.filePath(QStringLiteral("mine.xlsx"));
    MsgBoxSeam::Script({QStringLiteral("Cancel")});
    w = Make(0, path);
    w->Show(false);
    EXPECT_FALSE(w->ExportReport());
    MsgBoxSeam::Script({other, QStringLiteral("No")});
    EXPECT_TRUE(w->ExportReport());
    EXPECT_TRUE(QFileInfo::exists(other));

    // A font this machine lacks is drawn with its own, and the PDF's writer is told so.
    w->ExcelRpt.SetCellFont(1, 1, 1, 1, QStringLiteral("宋体"), 12, false, false, false);
    const QString pdf = tmp.filePath(QStringLiteral("mine.pdf"));
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({pdf, QStringLiteral("OK"), QStringLiteral("No")});
    EXPECT_TRUE(w->ExportReport());
    EXPECT_TRUE(QFileInfo::exists(pdf));
    EXPECT_TRUE(boxTexts().contains(QStringLiteral("Information|报表使用的字体【宋体】本机没有安装，已用系统字体代替！")))
        << boxTexts().join(u'\n').toStdString();
}

TEST_P(PreviewWindow, DesignTabEditsAndTheSaveQuestion) {
    auto w = Make(1, path);
    w->Show(false);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("报表设计"));
    EXPECT_EQ(w->tabRpt->currentIndex(), 1);
    EXPECT_FALSE(w->tbToolBar->isHidden());
    EXPECT_FALSE(w->tbRptEx->isHidden());
    EXPECT_FALSE(w->tbToolBarEx->isHidden());
    EXPECT_EQ(w->stkRpt->currentWidget(), w->sheetRpt);
    // Not filled: the template's own texts, merges and widths.
    QTableWidget* sh = w->sheetRpt;
    ASSERT_TRUE(sh->item(2, 0));
    EXPECT_EQ(sh->item(2, 0)->text(), QStringLiteral("@Code"));
    EXPECT_EQ(sh->columnSpan(0, 0), 4);
    EXPECT_EQ(sh->columnWidth(1), 150);
    EXPECT_FALSE(w->mbDesignEdited);

    // Typing as a user: the cell moves (the notification) and the text goes into the control.
    sh->setCurrentCell(1, 2);
    EXPECT_TRUE(w->mbDesignEdited);
    sh->setItem(1, 2, new QTableWidgetItem(QStringLiteral("单价")));
    sh->setColumnWidth(2, 99);
    EXPECT_EQ(w->ExcelRpt.GetCellText(2, 3), QStringLiteral("单价"));
    EXPECT_EQ(w->ExcelRpt.GetColWidth(3), 99);
    // A range selected there takes the pop-up menu's user text.
    sh->clearSelection();
    sh->setRangeSelected(QTableWidgetSelectionRange(2, 0, 3, 1), true);
    EXPECT_EQ(w->ExcelRpt.Selection(), (RptRange{3, 1, 4, 2}));
    MsgBoxSeam::Script({QStringLiteral("rpttitle")});
    w->RunMenuCommand(QStringLiteral("ChinaExcel.OnSetCellUserStringValue"));
    EXPECT_EQ(w->ExcelRpt.GetCellUserText(4, 2), QStringLiteral("rpttitle"));
    MsgBoxSeam::ClearLog();

    // No: the edits are dropped, the preview fills the template as opened.
    MsgBoxSeam::Script({QStringLiteral("No")});
    w->tabRpt->setCurrentIndex(0);
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Question|报表已经修改,是否保存更改?")});
    EXPECT_EQ(w->windowTitle(), QStringLiteral("报表预览"));
    EXPECT_EQ(w->ExcelRpt.GetCellText(2, 3), QString());
    EXPECT_EQ(w->ExcelRpt.ShownText(3, 1), QStringLiteral("A001"));

    // Back to design: the template as kept; edit, and Yes saves it to the file.
    w->tabRpt->setCurrentIndex(1);
    EXPECT_EQ(sh->item(2, 0)->text(), QStringLiteral("@Code"));
    sh->setCurrentCell(1, 3);
    sh->setItem(1, 3, new QTableWidgetItem(QStringLiteral("日期")));
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    w->tabRpt->setCurrentIndex(0);
    EXPECT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_FALSE(w->mbDesignEdited);
    EXPECT_EQ(w->ExcelRpt.ShownText(2, 4), QStringLiteral("日期"));
    ReportControl saved;
    ASSERT_TRUE(saved.OpenFile(path));
    EXPECT_EQ(saved.GetCellText(2, 4), QStringLiteral("日期"));

    // The main/detail box: a warning once loaded, the mark written into cell (1, 1).
    w->tabRpt->setCurrentIndex(1);
    MsgBoxSeam::ClearLog();
    w->chkMainSub->click();
    EXPECT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(w->ExcelRpt.GetCellUserValue(1, 1), 1);

    // Opening another template in design after edits asks first; No leaves the file as it was.
    sh->setCurrentCell(0, 1);
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("No")});
    const QString second = tmp.filePath(QStringLiteral("second.tab"));
    ASSERT_TRUE(QFile::copy(path, second));
    w->OpenRptFile(second, 1);
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Question|报表已经修改,是否保存更改?")});
    EXPECT_EQ(w->mstrFileName, second);
    ASSERT_TRUE(saved.OpenFile(path));
    EXPECT_EQ(saved.GetCellUserValue(1, 1), 0);
}

TEST_P(PreviewWindow, MissingTemplateOtherKindsAndSpreadsheets) {
    // Missing: the message, an empty window.
    const QString none = tmp.filePath(QStringLiteral("none.tab"));
    auto w = Make(0, none);
    w->Show(false);
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Information|") + PreviewCore::MissingTemplateText(none)});
    EXPECT_EQ(w->mstrFileName, none);
    EXPECT_EQ(w->ExcelRpt.GetRows(), 0);

    // Another extension opens nothing; the fill runs on what the control holds, without a message.
    const QString txt = tmp.filePath(QStringLiteral("x.TXT"));
    ASSERT_TRUE(QFile::copy(path, txt));
    MsgBoxSeam::ClearLog();
    w = Make(0, txt);
    w->Show(false);
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
    EXPECT_EQ(w->ExcelRpt.GetRows(), 0);
    EXPECT_EQ(w->pagesView->Pages(), 1);

    // A spreadsheet template: values, merges, widths; filled as a .tab is.
    office::Workbook book;
    office::Sheet s;
    s.name = QStringLiteral("Sheet1");
    s.setValue(0, 0, QStringLiteral("清单"));
    s.setValue(1, 0, QStringLiteral("@Code"));
    s.setValue(1, 1, QStringLiteral("@Price"));
    s.setValue(2, 1, 3.5);
    s.merges.append({0, 0, 0, 2});
    s.colWidths[0] = 20;
    book.sheets.append(s);
    const QString xlsx = tmp.filePath(QStringLiteral("t.XLSX"));
    ASSERT_TRUE(book.SaveXlsx(xlsx));
    w = Make(0, xlsx);
    w->Show(false);
    EXPECT_EQ(w->mstrFileName, xlsx);
    EXPECT_EQ(w->ExcelRpt.ShownText(1, 1), QStringLiteral("清单"));
    EXPECT_EQ(w->ExcelRpt.ShownText(2, 1), QStringLiteral("A001"));
    EXPECT_EQ(w->ExcelRpt.ShownText(4, 2), QStringLiteral("7"));
    EXPECT_EQ(w->ExcelRpt.ShownText(5, 2), QStringLiteral("3.5"));
    EXPECT_EQ(w->ExcelRpt.MergeOf(1, 2), (RptRange{1, 1, 1, 3}));
    EXPECT_EQ(w->ExcelRpt.GetColWidth(1), 145);
    // A file of that name that is no workbook, a template cut short, garbage under a template's name:
    // the user is told, and neither print nor export writes anything.
    const QString bad = tmp.filePath(QStringLiteral("bad.xls"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    f.close();
    QFile good(path);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray whole = good.readAll();
    const QString cut = tmp.filePath(QStringLiteral("cut.tab"));
    QFile c(cut);
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    c.write(whole.left(whole.size() / 2));
    c.close();
    const QString junk = tmp.filePath(QStringLiteral("junk.tab"));
    QFile j(junk);
    ASSERT_TRUE(j.open(QIODevice::WriteOnly));
    QByteArray noise(5 * 1024 * 1024, '\0');
    for (int i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919) % 251);
    j.write(noise);
    j.close();
    for (const QString& broken : {bad, cut, junk}) {
        SCOPED_TRACE(broken.toStdString());
        MsgBoxSeam::ClearLog();
        w = Make(0, broken);
        w->Show(false);
        EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Exclamation|") + RptDamagedTemplateText(broken)});
        EXPECT_EQ(w->ExcelRpt.GetRows(), 0);
        MsgBoxSeam::ClearLog();
        EXPECT_FALSE(w->PrintReport());
        EXPECT_FALSE(w->ExportReport());
        EXPECT_EQ(boxTexts(), (QStringList{QStringLiteral("Exclamation|打开报表文件出错!"), QStringLiteral("Exclamation|打开报表文件出错!")}));
        EXPECT_TRUE(Jobs().isEmpty());
    }
}

TEST_P(PreviewWindow, PicturePrintPutsThePictureIntoTheReportInMemory) {
    QImage pic(40, 30, QImage::Format_RGB32);
    pic.fill(Qt::red);
    const QStringList before = QDir(App::Path()).entryList(QDir::Files);
    auto w = Make(0, path);
    w->SetPrintPicture(pic);
    w->Show(false);
    EXPECT_EQ(w->ExcelRpt.GetRows(), 25);
    EXPECT_EQ(w->ExcelRpt.GetCols(), 2);
    ASSERT_TRUE(w->ExcelRpt.Cell(2, 2));
    EXPECT_EQ(w->ExcelRpt.Cell(2, 2)->Picture.size(), pic.size());
    EXPECT_EQ(w->ExcelRpt.GetCellText(1, 1), QString());
    EXPECT_TRUE(w->ExcelRpt.Switch().Picture);
    EXPECT_EQ(QDir(App::Path()).entryList(QDir::Files), before);
    EXPECT_TRUE(w->PrintReport());
    EXPECT_EQ(Jobs().size(), 1);
}

// The entry window's print as the program wires it: modal over the main window, direct print 1 prints
// and closes a second later; the closed window is gone when the print returns, with its hold on the
// records it was handed (no event loop runs in between).
TEST_P(PreviewWindow, EntryPrintReachesTheWindowModal) {
    RegisterReportWindows();
    bool modal = false, closed = false;
    QString cell, corp;
    QPointer<frmPreview> shown;
    PreviewRunModal() = [&](frmPreview* w) {
        shown = w;
        modal = w->windowModality() == Qt::ApplicationModal && w->isVisible();
        cell = w->ExcelRpt.ShownText(3, 1);
        corp = w->mdicParms ? w->mdicParms->value(QStringLiteral("l_corpname")).toString() : QString();
        QElapsedTimer t;
        t.start();
        while (!w->mbClosed && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        closed = w->mbClosed;
    };
    dlgInputEx entry;
    EntryPrintJob job;
    job.Direct = 1;
    job.Template = path;
    job.Detail = db.OpenRs(QStringLiteral("Select * From Equip Order By ID"));
    job.Vars.insert(QStringLiteral("l_corpname"), QStringLiteral("岚栩公司"));
    ASSERT_TRUE(EntryPreview());
    EntryPreview()(entry, job);
    PreviewRunModal() = nullptr;
    EXPECT_TRUE(modal);
    EXPECT_EQ(cell, QStringLiteral("A001"));
    EXPECT_EQ(corp, QStringLiteral("岚栩公司"));
    EXPECT_TRUE(closed);
    EXPECT_EQ(Jobs(), QStringList{QStringLiteral("001.pdf")});
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(job.Detail.use_count(), 1);
}

// A template that cannot be read, met by the program's own print or its 设置 (the designer): named with
// what to do and which window did not open, logged, and no window made.
TEST_P(PreviewWindow, ADamagedTemplateIsNamedBeforeAnyPreviewOpens) {
    RegisterReportWindows();
    QByteArray random(5 * 1024 * 1024, '\0');
    QRandomGenerator gen(145);
    for (char& b : random) b = char(gen.bounded(256));
    QFile good(path);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray whole = good.readAll();
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {{"资产卡片.tab", random}, {"cut.tab", whole.left(whole.size() / 2)}, {"sheet.xlsx", "not a workbook"}};
    bool made = false;
    PreviewRunModal() = [&](frmPreview*) { made = true; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = tmp.filePath(QString::fromUtf8(c.name));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        for (const auto& [mode, notOpened, other] : {std::tuple{0L, "没有打开预览", "设计"}, std::tuple{1L, "没有打开报表设计", "预览"}}) {
            SCOPED_TRACE(mode);
            MsgBoxSeam::ClearLog();
            PreviewRequest r;
            r.Template = file;
            r.Db = &db;
            r.Mode = mode;
            ASSERT_TRUE(OpenPreviewWindow(nullptr, r));
            const QStringList told = boxTexts();
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(file)) && told[0].contains(QStringLiteral("已经损坏")) &&
                        told[0].contains(QStringLiteral("重新安装")))
                << told[0].toStdString();
            EXPECT_TRUE(told[0].contains(QString::fromUtf8(notOpened))) << told[0].toStdString();
            EXPECT_FALSE(told[0].contains(QString::fromUtf8(other))) << told[0].toStdString();
            QFile log(ErrLogPath());
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(file));
        }
    }
    PreviewRunModal() = nullptr;
    EXPECT_FALSE(made);
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(dynamic_cast<frmPreview*>(w), nullptr);
}

DB_ENGINES(PreviewWindow);
