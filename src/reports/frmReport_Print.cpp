// The report window's printing: the template of the chosen analysis below the report folder, the print
// parameters and the one-row header handed with the result to the preview window, and the chart
// printed straight on the printer.
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridView.h"
#include "reports/ReportCalls.h"
#include "platform/report/ReportControl.h"
#include "reports/frmReport.h"
#include "settings/PrintSeam.h"
#include "trees/mdlIndex.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// Text form shared by the begin date parameter and by the date literals makeHeaderRs writes into
// its query.
const char* const kRptDateForm = "yyyy-MM-dd HH:mm:ss";

// A name that stays one folder below the report folder: no separators, not "." or "..".
bool rptIsPlainFolderName(const QString& name) {
    const QString n = name.trimmed();
    // The test runs on the trimmed name, so a name of blanks counts as empty. Dots inside a name
    // are allowed, but "." and ".." alone would point at the report folder itself or above it.
    return !n.isEmpty() && n != QLatin1String(".") && n != QLatin1String("..") && !n.contains(u'/') &&
           !n.contains(u'\\') && !n.contains(QChar(0));
}

QString rptMissingTemplateText(const QString& path) {
    return QStringLiteral("报表文件[") + path + QStringLiteral("]不存在，请选择相应的报表文件！");
}

// Stops a print with a text for the user.
[[noreturn]] void rptStop(const QString& text) { Err::Raise(-1, text); }

} // namespace

// GetRptFilePath reads the name from Anly, not from the combo box, so the choice must be stored
// here to reach the print.
void frmReport::cmbFile_Click() { Anly.RptFileName = cmbFile->currentText(); }

// Finds the group node for the selection, then its folder. A node with children is taken as the
// group itself. A leaf moves up to its parent, and once more when that parent's tag is 2 and it
// has a parent of its own. Raises an error when nothing is selected or a leaf has no parent.
QString frmReport::GetRptFolder() {
    TreeView::Node* node = treeGroup->SelectedItem();
    if (!node) rptStop(QStringLiteral("请选择 要查询的报表！"));
    TreeView::Node* group = node;
    if (node->childCount() == 0) {
        group = node->parent();
        if (!group) rptStop(QStringLiteral("报表[") + node->text(0) + QStringLiteral("]不在任何报表分组下，无法确定报表文件夹！"));
        if (Val(CStr(TreeView::NodeTag(group))) == 2 && group->parent()) group = group->parent();
    }
    // The folder is named by the group's own name: the node may show a translation or a reminder mark.
    QString name = group->text(0);
    // The shown node text remains the folder name when there is no system database or no row for
    // the group's ID.
    if (gDbSys) {
        RecordsetPtr rs = gDbSys->OpenRsParams(QStringLiteral("Select Name From ") + strTablName + QStringLiteral(" Where ID=?"),
                                               {qlonglong(GetNodeKeyID(TreeView::Key(group)))});
        if (rs && !rs->Eof()) name = CStr(rs->Fields(QStringLiteral("Name")));
    }
    // The name becomes one part of a path, so a group called "A/B" is refused here instead of
    // leading one folder deeper.
    if (!rptIsPlainFolderName(name))
        rptStop(QStringLiteral("报表分组名称[") + name + QStringLiteral("]不能用作报表文件夹名称，请修改分组名称！"));
    return DftPathRpt + u'/' + name.trimmed();
}

// Reduces the stored name to its bare file name and puts it below the group folder with the ending
// .tab: "old\Sales.rpt" becomes "Sales.tab".
QString frmReport::GetRptFilePath() {
    QString base = Anly.RptFileName;
    // lastIndexOf gives -1 for a separator that is absent, so a name without any is cut from
    // position 0 and stays whole.
    base = base.mid(int(std::max(base.lastIndexOf(u'/'), base.lastIndexOf(u'\\'))) + 1);
    const qsizetype dot = base.lastIndexOf(u'.');
    // A dot in first place is not taken as the start of an ending, since cutting there would leave
    // an empty name.
    if (dot > 0) base = base.left(dot);
    if (!rptIsPlainFolderName(base)) rptStop(rptMissingTemplateText(GetRptFolder() + u'/' + base + QStringLiteral(".tab")));
    return GetRptFolder() + u'/' + base + QStringLiteral(".tab");
}

// Collects the parameters, header row and detail rows into one job for the preview. Errors raised
// on the way, including those from GetRptFolder, end in the handlers below, where they are logged
// and shown.
void frmReport::ProcPrintPreview(int mode) {
    try {
        // The first tab means the chart only while the tab bar is visible; with the bar hidden,
        // index 0 goes on to the normal preview.
        if (tabRpt->currentIndex() == 0 && !tabRpt->tabBar()->isHidden()) {
            PrintChart();
            return;
        }
        // Dates: only the frames with pickers give them (the hidden start picker of frame 4 too).
        const long k = Anly.SqlConType;
        // The other types leave both dates invalid: their date parameters become empty strings,
        // and makeHeaderRs falls back to today.
        const bool range = k == 0 || k == 2 || k == 3 || k == 4;
        const QDateTime start = range ? dtpStart[size_t(k)]->dateTime() : QDateTime();
        const QDateTime end = range ? dtpEnd[size_t(k)]->dateTime() : QDateTime();
        const QString begin = range ? start.toString(QString::fromLatin1(kRptDateForm)) : QString();

        QVariantMap parms;
        // Keys are stored in lower case because QMap compares them exactly and the contains tests
        // below look for lower-case names. Order decides who wins: the dates and billman overwrite
        // result entries of the same name, while the combo boxes, Sys_Info and the header only
        // fill names still free.
        if (ResultDic)
            for (auto it = ResultDic->cbegin(); it != ResultDic->cend(); ++it) parms.insert(it.key().toLower(), it.value());
        parms.insert(QStringLiteral("begindate"), begin);
        parms.insert(QStringLiteral("enddate"), range ? QVariant(end) : QVariant(QString()));
        parms.insert(QStringLiteral("billman"), UserName);
        for (QComboBox* c : cmbField) {
            const QString text = c->currentText();
            const QString key = c->property("Tag").toString().toLower();
            // A hidden box, an empty one or one set to "所有" (all) restricts nothing, so it gives
            // no parameter. The box's Tag is the parameter name, and without it there is no key to
            // store under.
            if (c->isHidden() || text.isEmpty() || text == QStringLiteral("所有") || key.isEmpty()) continue;
            if (!parms.contains(key)) parms.insert(key, text);
        }
        if (!gDbData) Err::Raise(91, QStringLiteral("Object variable or With block variable not set"));
        RecordsetPtr info = gDbData->OpenRs(QStringLiteral("Select * From Sys_Info "));
        // A code given twice keeps its first value.
        for (; info && !info->Eof(); info->MoveNext()) {
            // The prefix keeps these entries apart from the other parameters: the code "Tel" is
            // stored as "l_tel".
            const QString key = QStringLiteral("l_") + CStr(info->Fields(QStringLiteral("Code"))).toLower();
            if (!parms.contains(key)) parms.insert(key, CStr(info->Fields(QStringLiteral("Cont"))));
        }

        // For grid type 4141 the header already held in HeaderRs is kept and its current row also
        // fills parameters. Every other type gets a new one-row header on each print, replacing
        // the old one.
        if (Anly.GridType != 4141) {
            HeaderRs = makeHeaderRs(range ? start : QDateTime(), range ? end : QDateTime());
            if (!HeaderRs) Err::Raise(-1, gDbData->ErrText());
        } else if (HeaderRs && !HeaderRs->Eof()) {
            for (int i = 0; i < HeaderRs->FieldCount(); ++i) {
                const QString key = HeaderRs->Field(i).Name.toLower();
                if (!parms.contains(key)) parms.insert(key, HeaderRs->Fields(i));
            }
        }
        // Parameters and path are stored before the file is looked for, so both are set even when
        // the template turns out to be missing.
        PrintParms = parms;

        const QString path = GetRptFilePath();
        LastPrintPath = path;
        if (!QFile::exists(path)) {
            MsgBox(rptMissingTemplateText(path), vbExclamation);
            return;
        }
        RptPreviewJob job;
        job.Mode = mode;
        job.TemplatePath = path;
        job.Db = gDbData.get();
        job.MainRs = HeaderRs;
        job.DetailRs = ResultRs;
        // A template bound to the result may name any of its columns: one that names a column the shown
        // result lacks reads the rows again whole, as does any bound to a result read a page at a time. A
        // copy of the grid or a template with a query of its own reads none of them.
        if (!wholeStatement_.isEmpty() && ResultRs) {
            ReportControl shown;
            // A template that does not open leaves the code empty and gives a single empty column
            // name, so it goes through the same column test as a readable one.
            const bool opened = shown.OpenFile(path);
            const QString code = opened ? shown.GetCellUserText(1, 1) : QString();
            if (code != QLatin1String("1000") && code != QLatin1String("1001") && code != QLatin1String("1003")) {
                const QStringList named = opened ? shown.DetailFieldNames() : QStringList{QString()};
                // If the template names "Code" and "Price" and ResultRs has no "Price", FieldIndex
                // is negative and WholeResult supplies the rows. If all names are found and the
                // result is not paged, the rows already loaded are used.
                if (pages_ || std::any_of(named.begin(), named.end(), [&](const QString& f) { return ResultRs->FieldIndex(f) < 0; }))
                    job.DetailRs = WholeResult();
            }
        }
        job.Parms = parms;
        job.Title = Anly.AnlyName;
        job.Grid = PageGrid();
        // GridWhole is set only when WholeGridRows returns something callable.
        if (const auto whole = WholeGridRows()) job.GridWhole = [whole](bool on) { whole(on, {}); };
        // The callback can run after this window is gone, so it holds a QPointer that turns null
        // then. The analysis and folder are captured now because the user may select another
        // report before saving.
        job.TemplateSaved = [self = QPointer<frmReport>(this), anly = Anly.AnlyType,
                             folder = QFileInfo(path).absolutePath()](const QString& saved) {
            if (self) self->ListSavedTemplate(anly, folder, saved);
        };
        RptCalls::ShowPreview(this, job);
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        WriteErrLog(WhoOf(this), QStringLiteral("ProcPrintPreview"), e.Description, QString());
        MsgBox(e.Description, vbExclamation);
    } catch (const std::exception& e) {
        const QString text = QString::fromLocal8Bit(e.what());
        WriteErrLog(WhoOf(this), QStringLiteral("ProcPrintPreview"), text, QString());
        MsgBox(text, vbExclamation);
    }
}

// Adds a template saved from the preview to the analysis's list. Only a .tab file lying directly
// in the folder the print used is taken; anything else is ignored without a message.
void frmReport::ListSavedTemplate(long anlyId, const QString& folder, const QString& saved) {
    const QFileInfo fi(saved);
    if (!gDbSys || fi.suffix().compare(QLatin1String("tab"), Qt::CaseInsensitive) != 0 ||
        QDir::cleanPath(fi.absolutePath()) != QDir::cleanPath(folder))
        return;
    const QString base = fi.completeBaseName();
    if (!rptIsPlainFolderName(base)) return;
    TrapVoid(WhoOf(this), "ListSavedTemplate", [&] {
        RecordsetPtr own = gDbSys->OpenRsParams(QStringLiteral("Select RptFileName From ") + strTablName + QStringLiteral(" Where ID=?"),
                                                {qlonglong(anlyId)});
        RecordsetPtr listed = gDbSys->OpenRsParams(QStringLiteral("Select ID From AnlyDftRptFile Where ObjID=? And FileName=?"),
                                                   {qlonglong(anlyId), base});
        if (!own || !listed) Err::Raise(-1, gDbSys->ErrText());
        long id = 0;
        // Three cases: a file already listed keeps its row's ID; the analysis's own RptFileName
        // needs no row and leaves the ID at 0; any other name gets a new row.
        if (!listed->Eof()) id = long(Val(listed->Fields(0)));
        else if (own->Eof() || CStr(own->Fields(0)).compare(base, Qt::CaseInsensitive) != 0) {
            RecordsetPtr last = gDbSys->OpenRsParams(QStringLiteral("Select Max(OrderNo) From AnlyDftRptFile Where ObjID=?"),
                                                     {qlonglong(anlyId)});
            // The new file goes to the end of the list: with a highest OrderNo of 4 it gets 5.
            const long order = last && !last->Eof() ? long(Val(last->Fields(0))) + 1 : 1;
            id = InsertWithNewID(*gDbSys, QStringLiteral("AnlyDftRptFile"),
                                 {QStringLiteral("ObjID"), QStringLiteral("OrderNo"), QStringLiteral("FileName")},
                                 {qlonglong(anlyId), qlonglong(order), base});
            if (id <= 0) Err::Raise(-1, gDbSys->ErrText());
        }
        // The combo box belongs to the analysis now selected, so a template saved for another one
        // is only recorded in the database.
        if (anlyId != Anly.AnlyType || cmbFile->findText(base) >= 0) return;
        // Adding the first item to an empty combo box makes it current and emits signals; blocked,
        // that does not pass for a choice by the user.
        const QSignalBlocker block(cmbFile);
        cmbFile->addItem(base, qlonglong(id));
    });
}

// Builds a Select of constants with one column per field of Anly_SqlContent, such as "Select
// 'admin' As BillMan, Null As Remark". Returns null when the shape cannot be read, no column name
// is usable or the query fails.
RecordsetPtr frmReport::makeHeaderRs(const QDateTime& start, const QDateTime& end) {
    // The header row is made in the query, so nothing is written to the table it is shaped like.
    RecordsetPtr shape = gDbData->OpenRs(QStringLiteral("Select * From Anly_SqlContent Where 1=0"));
    if (!shape) return nullptr;
    const QString today = QDateTime(Today(), QTime(0, 0)).toString(QString::fromLatin1(kRptDateForm));
    const QString form = QString::fromLatin1(kRptDateForm);
    QVariant totalAmount, totalPrice;
    if (Anly.GridType == 5112 || Anly.GridType == 5118) {
        GridModel* g = PageGrid();
        // The totals are read from the grid's last row, so at least one row below the fixed ones
        // is needed. A missing column leaves its total invalid, and the header then holds Null.
        if (g->Rows() > g->FixedRows()) {
            const int last = g->Rows() - 1;
            const int a = g->ColIndex(QStringLiteral("SumAmount")), p = g->ColIndex(QStringLiteral("SumP"));
            if (a >= 0) totalAmount = Val(g->TextMatrix(last, a));
            if (p >= 0) totalPrice = Val(g->TextMatrix(last, p));
        }
    }
    QStringList cols;
    for (int i = 0; i < shape->FieldCount(); ++i) {
        const QString name = shape->Field(i).Name;
        // The name goes into the SQL text unquoted, so a column whose name is not a plain
        // identifier is left out.
        if (!IsPlainIdent(name)) continue;
        const QString n = name.toLower();
        QString value = QStringLiteral("Null");
        if (n == QLatin1String("begindate")) value = SqlQuote(start.isValid() ? start.toString(form) : today);
        else if (n == QLatin1String("enddate")) value = SqlQuote(end.isValid() ? end.toString(form) : today);
        else if (n == QLatin1String("billman")) value = SqlQuote(UserName);
        else if (n == QLatin1String("totalamount") && totalAmount.isValid()) value = CStr(totalAmount);
        else if (n == QLatin1String("totalprice") && totalPrice.isValid()) value = CStr(totalPrice);
        cols << value + QStringLiteral(" As ") + name;
    }
    if (cols.isEmpty()) return nullptr;
    RecordsetPtr rs = gDbData->OpenRs(QStringLiteral("Select ") + cols.join(QStringLiteral(", ")));
    if (rs) rs->MoveFirst();
    return rs;
}

// Prints the chart at once, without the preview. The template is only checked for existence; the
// picture comes from the chart widget. Errors other than VbError pass on to the handlers of
// ProcPrintPreview.
void frmReport::PrintChart() {
    try {
        const QString path = GetRptFilePath();
        LastPrintPath = path;
        if (!QFile::exists(path)) {
            MsgBox(rptMissingTemplateText(path), vbExclamation);
            return;
        }
        // The chart's picture, painted at the top left in its own size, without a dialog.
        const QPixmap picture = msChartRpt->grab();
        QString why;
        // At screen resolution one pixel of the grabbed picture matches one printer unit, which
        // keeps the chart near its size on screen. A null printer comes with its reason in why.
        const std::unique_ptr<QPrinter> printer = PrintSeam::NewPrinter(QPrinter::ScreenResolution, &why);
        if (!printer) rptStop(why);
        QPainter painter;
        if (!painter.begin(printer.get())) rptStop(QStringLiteral("打印机[") + printer->printerName() + QStringLiteral("]无法打印！"));
        painter.drawPixmap(0, 0, picture);
        // The painter must finish before EndJob, because ending it is what closes the document on
        // the printer.
        painter.end();
        PrintSeam::EndJob(*printer);
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        WriteErrLog(WhoOf(this), QStringLiteral("ProcPrintPreview"), e.Description, QString());
        MsgBox(e.Description, vbExclamation);
    }
}
