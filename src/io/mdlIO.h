// Export of lists: the one export entry of every list window; the entries of the import window.
#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "grid/mdlGridEx_Mtl.h"

class GridModel;
class QDialog;
class QObject;
class QWidget;
struct dlgExportHost;

// The export dialog with the settings, folder history and export folder of this installation.
dlgExportHost ExportDialogHost();

// General export: the export dialog, then the grid as shown to .xlsx or .csv, or the tables of a list
// window to an Access export file (AccessCopy.h), then the offer to open the file or its folder; a file
// that could not be written is told.
// 'extra' is not read. A grid that shows one page of a longer list gives wholeList: called with true
// before the file is written it puts every row of the list into the grid, telling moved how far it got
// (percent) when moved is given; with false afterwards it puts the page back.
using WholeListRows = std::function<void(bool whole, const std::function<void(int percent)>& moved)>;
void ProcExport(QWidget* window, GridModel* grid, const QString& caption, QObject* extra = nullptr,
                const WholeListRows& wholeList = {});
// Column export: one chosen column laid out N values to a line (every other sheet column) in a new
// .xlsx, or the whole grid as CSV; the Access kind writes nothing and offers nothing.
void ProcExportGrid(QWidget* window, GridModel* grid, const QString& caption);
// Direct export of a grid to an .xlsx file chosen in a save dialog, tidied, then the open offer.
void ProcExportExcel(QWidget* window, GridModel* grid);

// The import window, reused when one is open, set up for records (kind 0), a record's child rows
// (kind 2), a group tree table or goods lines, then shown modeless owned by the main window (modal when
// a modal window is open). Failures go to the error log only.
void ProcImport(QWidget* frm, long lngParentID, long lngGridType, const QString& strTableGroup,
                const QString& strTable, GridModel* Grid, const QString& strCaption);
void ProcImportProp(QWidget* frm, long lngParentID, long lngGridType, const QString& strTableGroup,
                    const QString& strTable, GridModel* Grid, const QString& strCaption);
void ProcImportTree(QWidget* frm, long lngParentID, long lngGridType, const QString& strTableGroup,
                    const QString& strTable, QObject* tree, const QString& strCaption);
// pricer: how the opener prices each goods line the import makes (a voucher: its header's discount).
void GridImportMtl(QWidget* frm, GridModel* Grid, long lngGridType, const QString& strTable, long lObjID,
                   ImportedLinePricer pricer = {});
// The loaded import window, or null.
class dlgImpData;
dlgImpData* OpenImpDataWindow();

struct CopiedTable;
namespace mdlIOSeam {
// Told the tables an Access export wrote, in order (the probe prints them); empty: nobody.
std::function<void(const QList<CopiedTable>&)>& AccessWritten();
// Shows the export dialog modally and gives its result; tests and the probe replace it.
std::function<int(QDialog*)>& RunModal();
} // namespace mdlIOSeam
