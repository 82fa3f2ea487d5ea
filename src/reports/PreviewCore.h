#pragma once
// The report preview's fields and the members that need no window: set-up by the callers, the opening of
// a template, and the fill of a template from the grid, the recordsets, the template's own query and the
// named values, with picture cells. The preview window holds one and shows its control.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

#include "platform/db/Recordset.h"
#include "platform/report/ReportControl.h"

class GridModel;
class clsDbAdo;

class PreviewCore {
public:
    // ---- set-up, in the callers' order ----
    // The data-access object of the open account set stands where the connection text stood.
    void Init(long lPriViewType, const QString& sFileName, clsDbAdo* sDBSource = nullptr, RecordsetPtr rs = nullptr,
              RecordsetPtr rsSub = nullptr);
    void SetDirectToPrint(long lDirectToPrint) { mlDirectToPrint = lDirectToPrint; }
    void SetExportExcel(long lngExportExcel, const QString& strExcelFile);
    void SetPrintPicture(const QImage& picChart);
    // Stores the value under the lower-cased key, replacing an earlier one.
    void AddParm(const QString& sKey, const QString& sValue);
    // The caller's dictionary itself, not a copy.
    void SetParms(std::shared_ptr<QVariantMap> dicParms, const QString& strTitle = QString(), GridModel* Grid = nullptr);
    // A grid that shows one page of a longer result: whole(true) puts every row in before a template copies
    // it, whole(false) the page back.
    void SetGridWhole(std::function<void(bool whole)> whole) { mGridWhole = std::move(whole); }
    void SetFileName(const QString& sFileName) { mstrFileName = sFileName; }
    void SetDatabaseSource(clsDbAdo* db);
    void SetRecordset(RecordsetPtr rs);
    void SetMainSubRecordSet(RecordsetPtr rsMain, RecordsetPtr rsSub);

    // ---- opening ----
    enum class OpenResult { NoFile, Missing, Failed, Opened, OtherKind };
    // The template's opening without the window's questions: an empty name does nothing, a missing file
    // is reported for the window's message, a ".tab" that does not open is logged ("打开报表文件出错!",
    // extra text the tab index) and leaves the control as it was; a success keeps the file name, hands
    // the control the data source and keeps the template in mvRptBuf. ".xls"/".xlsx" load their first
    // sheet (a file that is no workbook fails as a damaged ".tab" does); other kinds open nothing.
    OpenResult OpenTemplate(const QString& sFileName, long tabIndex);
    // "报表文件…不存在!…" as the window shows it for a missing template.
    static QString MissingTemplateText(const QString& sFileName);
    // "打开报表文件出错!": a template that is damaged or no template at all.
    static QString OpenFailedText();
    // Before a preview window is made: a template that cannot be read is named, with what to do, and
    // logged; true when it was (no window opens then). design: the window was to open as the designer.
    static bool RefuseDamagedTemplate(const QString& sFileName, bool design = false);

    // ---- showing ----
    // Design (1): the template as last kept, in design mode. Preview (0): the fill from the kept template
    // (BuildRptData, the named values, the bound recordsets, the pictures); false when it did not run.
    bool PrintPreviewEx(bool PreviewMode, long lOpentype);

    // ---- the fill ----
    bool BuildRptData();
    bool BuildRptFromGrid(GridModel* grid);
    void BindRptRecordsets();
    void FillAutoImgCells();
    static QString MergeText(const QString& sText);

    // ---- fields ----
    long mlPriViewType = 0;
    QString mstrFileName;
    clsDbAdo* mDbSource = nullptr;
    RecordsetPtr mrsMain, mrsSub;
    std::shared_ptr<QVariantMap> mdicParms;
    QString mstrTitle;
    GridModel* mGrid = nullptr;
    std::function<void(bool whole)> mGridWhole;
    long mlDirectToPrint = 0;
    long mlExportExcel = 0;
    QString mstrExcelFile;
    bool mbPrintPicture = false;
    QImage mpicChart;
    bool mbLoaded = false;
    bool mbDesignEdited = false;
    // The last template asked for did not open: nothing is printed or exported from the sheet.
    bool mbNoTemplate = false;
    QByteArray mvRptBuf;
    ReportControl ExcelRpt;

private:
    // The columns of a grid copy whose width the template sets: printed as designed.
    QSet<int> designedCols_;
};
