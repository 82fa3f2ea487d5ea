// The import window's preview and its file sources, without the window: the preview grid `grdTbl`
// (row 0 headings, row 1 the match row, data from row 2, column 0 numbering the data rows, a key per
// column), the target fields of a grid type, the choice of a file by kind and the sheet or table list.
// Files are read as data only and within the limits of office::Workbook; what cannot be read is told
// in a message box and leaves the preview empty.
#pragma once

#include "platform/ui/grid/GridModel.h"
#include "services/CalcParmDict.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace office {
class AccessFile;
class Workbook;
struct DbTable;
} // namespace office

class ImpPreview {
    std::unique_ptr<GridModel> own_;

public:
    ImpPreview();
    // A preview in a grid shown elsewhere (the window's grid view holds the model).
    explicit ImpPreview(GridModel* grid);
    ~ImpPreview();
    ImpPreview(const ImpPreview&) = delete;
    ImpPreview& operator=(const ImpPreview&) = delete;

    // The preview grid.
    GridModel& grdTbl;

    // ---- target fields ----
    long lngGridType = 0;
    // "|" + the caption of every GridDisp row of the grid type ("无|" in front when withNone, the pure
    // pick list of the record imports); the list of the match row's cells.
    QString FieldList;
    // Key -> caption of the rows whose key and caption are both set (the first of a repeated key).
    CalcParmDict FieldDict;
    void LoadTargetFields(long gridType, bool withNone);
    // The key of the first field whose caption equals the text exactly; empty for none.
    QString KeyOfCaption(const QString& caption) const;
    // Matches columns whose row-1 text (else row-2 text), in upper case, is a field's caption; mode 1
    // then removes row 2 (the sheet's headings line on the reload route).
    void AutoMatchCols(long mode);
    // Every source column's key from its heading: the caption's key, or empty.
    void UpdateColKeys();
    // The match row's cell of each column whose heading is no field's caption takes kUnmatchedColor; the
    // others are plain. Run after each match.
    void MarkUnmatched();
    static constexpr quint32 kUnmatchedColor = 0xC0C0FF; // light red, as the grid's colours are written (BGR)

    // ---- the file controls ----
    int optDbType = 0;   // 0 workbook, 1 Access file, 2 CSV file
    QString txtFile;     // the chosen file
    QStringList cmbSheet; // sheets or tables of the open source
    int cmbSheetIndex = -1;
    bool ImportEnabled = false; // the toolbar's "Import" button

    // Opens txtFile by its kind: mode 0 the normal route, mode 1 the reload of a workbook's first sheet.
    void ProcOpenSource(long mode);
    // Loads the sheet or table of the open source: the first line (a table's fields) as headings.
    bool FillTable(const QString& sTable);
    // Loads sheet iSheetNumber (from 0) of the workbook as lines, matching on its headings line.
    bool FillTableEx(long iSheetNumber, const QString& strFile);
    // The first 3000 rows of the sheet "Sheet1" of txtFile, whatever sTable says.
    bool FillTableAdo(const QString& sTable);
    // Lists the workbook's sheets and loads the first.
    bool FillExcel(long iSheetNumber, const QString& strFile);
    // Chooses entry index of the sheet list: loads it and matches the columns.
    void cmbSheet_Click(int index);
    // Releases the open source (the window's unloading, a new opening).
    void CloseSource();

private:
    void fillFromTable(const office::DbTable& t);
    void fillCsv(const std::vector<QStringList>& lines);
    bool loadBook(const QString& path, std::unique_ptr<office::Workbook>* book, QString* error);
    void emptyGrid();
    void sizeColumns();

    std::unique_ptr<office::Workbook> book_;
    std::unique_ptr<office::AccessFile> db_;
    bool loading_ = false;
};
