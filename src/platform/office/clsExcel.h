// The spreadsheet wrapper of imports and exports. It works on a workbook held in memory: opening reads
// the file (.xlsx or .xls), the members act on it, CloseExcel(true) writes it back as .xlsx when a member
// changed it. Column widths and row heights cross the interface in twips (15 a pixel), cell positions
// and margins in points. Members that report failures raise a VbError; the others carry on and return
// their empty result.
#pragma once

#include <QString>
#include <QVariant>

#include <memory>

namespace office {
class Workbook;
struct Sheet;
} // namespace office

class clsExcel {
public:
    clsExcel();
    ~clsExcel();
    clsExcel(const clsExcel&) = delete;
    clsExcel& operator=(const clsExcel&) = delete;

    // The open workbook; null when none is open.
    office::Workbook* mObjExcel = nullptr;
    double mHeaderMargin = 0;
    double mFooterMargin = 0;
    double mTopMargin = 0;
    double mBottomMargin = 0;
    double mLeftMargin = 0;
    double mRightMargin = 0;

    void OpenExcel(const QString& FileName, bool IsVisible = false);
    // False for a file that is missing or no workbook.
    bool OpenExcelBook(const QString& sFileName, bool IsVisible = false);
    // Writes the workbook only when bSaveBooks and a member changed it; raises when nothing is open or
    // the file cannot be written (an .xls is never rewritten).
    void CloseExcel(bool bSaveBooks);
    long SheetCount();
    QString SheetName(long sNum);
    QVariant SetPageBreakByRow(int SheetNumber, long Row);
    QVariant SetPageBreakByCol(int SheetNumber, long Col);
    QVariant FindCell(const QString& strFind);
    QVariant GetCell(int SheetNumber, long Row, const QString& ColKey);
    QVariant GetCellValue(int SheetNumber, long RowStart, long ColumnStart, long ColumnEnd, long RowEnd);
    QVariant GetCellByColumn(int SheetNumber, long Row, long Col);
    QVariant GetCellByKey(int SheetNumber, const QString& Key, long Row);
    int GetColumnByKey(int SheetNumber, const QString& Key);
    QVariant GetCellByName(int SheetNumber, const QString& Name);
    QVariant GetHead(int SheetNumber, const QString& Column);
    QVariant GetHeadByColumn(int SheetNumber, int ColumnNumber);
    void WriteToCellByKey(const QVariant& pValue, int SheetNumber, const QString& Key, long Row,
                          long Alignment = 0, bool IsWordWrap = false);
    void WriteToCellByColumn(const QVariant& pValue, int SheetNumber, int ColumnNumber, long Row,
                             long Alignment = 0, bool IsWordWrap = false, long lngRecn = 0);
    void WriteToCell(const QVariant& pValue, int SheetNumber, const QString& Column, long Row,
                     long Alignment = 0, bool IsWordWrap = false, int lngCol = 0, long lngRow = 0);
    void WriteCellNameByKey(const QVariant& pValue, int SheetNumber, const QString& Key, long Row);
    void WriteCellNameByColumn(const QVariant& pValue, int SheetNumber, int ColumnNumber, long Row);
    void WriteCellName(const QVariant& pValue, int SheetNumber, const QString& Column, long Row);
    QVariant GetCellName(int SheetNumber, const QString& Column, long Row);
    QVariant GetCellNameByColumn(int SheetNumber, int ColumnNumber, long Row);
    void WriteToHead(const QVariant& pValue, int SheetNumber, const QString& Column);
    void WriteToHeadByColumn(const QVariant& pValue, int SheetNumber, int ColumnNumber);
    void SetColumnWidthByKey(int SheetNumber, const QString& ColumnStartKey, const QString& ColumnEndKey,
                             double ColumnWidth);
    double GetColumnWidthByKey(int SheetNumber, const QString& ColumnKey);
    void SetColumnWidthByColumn(int SheetNumber, int ColumnStartNumber, int ColumnEndNumber,
                                double ColumnWidth);
    double GetColumnWidthByColumn(int SheetNumber, int ColumnNumber);
    void SetColumnWidth(int SheetNumber, const QString& ColumnStart, const QString& ColumnEnd,
                        double ColumnWidth);
    double GetColumnWidth(int SheetNumber, const QString& Column);
    void SetRowHeight(int SheetNumber, int RowStart, int RowEnd, double RowHeight);
    double GetRowHeight(int SheetNumber, int Row);
    // The shape members draw nothing (the writer has no shapes) and return no shape.
    QVariant AddLine(int SheetNumber, double BeginX, double BeginY, double EndX, double EndY);
    QVariant AddLightLine(int SheetNumber, double BeginX, double BeginY, double EndX, double EndY);
    QVariant AddRectangle(int SheetNumber, double BeginX, double BeginY, double EndX, double EndY);
    QVariant AddEllipse(int SheetNumber, double BeginX, double BeginY, double EndX, double EndY);
    QVariant AddArc(int SheetNumber, double nLeftRect, double nTopRect, double nRightRect, double nBottomRect,
                    double nXStartArc, double nYStartArc, double nXEndArc, double nYEndArc);
    QVariant AddText(int SheetNumber, double BeginX, double BeginY, const QString& strText);
    void MergeCellsEx(int SheetNumber, const QString& ColumnStart, long RowStart, const QString& ColumnEnd,
                      long RowEnd);
    void MergeCells(int SheetNumber, long ColumnStart, long RowStart, long ColumnEnd, long RowEnd);
    void SetCell(int SheetNumber, const QString& Row, long Column, const QVariant& vData);
    void SetCellText(int SheetNumber, long RowStart, long ColumnStart, long RowEnd, long ColumnEnd,
                     const QVariant& vData);
    void SetCellStateEx(int SheetNumber, long RowStart, long ColStart, long RowEnd, long ColEnd,
                        long Alignment = 0, bool IsWordWrap = false);
    void SetCellState(int SheetNumber, long RowStart, const QString& ColKeyStart, long RowEnd,
                      const QString& ColKeyEnd, long Alignment = 0, bool IsWordWrap = false);
    bool IsRowHidden(int SheetNumber, long lRow);
    void SetCellColorEx(int SheetNumber, long RowStart, long ColStart, long RowEnd, long ColEnd,
                        long ColorIndex = 0);
    void SetCellColor(int SheetNumber, long RowStart, const QString& ColKeyStart, long RowEnd,
                      const QString& ColKeyEnd, long ColorIndex = 0);
    double GetCellLeft(int SheetNumber, const QString& Column, int Row);
    double GetCellLeftByColumn(int SheetNumber, int ColumnNum, int Row);
    double GetCellLeftByKey(int SheetNumber, const QString& Key, int Row);
    double GetCellTop(int SheetNumber, const QString& Column, int Row);
    double GetCellTopByColumn(int SheetNumber, int ColumnNum, int Row);
    double GetCellTopByKey(int SheetNumber, const QString& Key, int Row);
    double GetCellRight(int SheetNumber, const QString& Column, int Row);
    double GetCellRightByColumn(int SheetNumber, int ColumnNum, int Row);
    double GetCellRightByKey(int SheetNumber, const QString& Key, int Row);
    double GetCellBottom(int SheetNumber, const QString& Column, int Row);
    double GetCellBottomByColumn(int SheetNumber, int ColumnNum, int Row);
    double GetCellBottomByKey(int SheetNumber, const QString& Key, int Row);
    void AddSheet(const QString& sName);
    bool DeleteSheet(long sNum);
    void CopySheet(const QString& sFileName, bool bReName = false);
    // Macros are never run: reports a failure.
    void RunMarco(const QString& MarcoName);
    bool Visible();
    void Visible(bool vNewValue);
    void SetPageSetupMargin(long SheetNumber);
    void SetPageSetupMarginEx();
    void ReadPageSetupMarin(long SheetNumber);
    void ReadPageSetupMarinByExcel(const clsExcel& cExcel);
    // Any object with the six GetPrint…Margin getters (the report control).
    template <class Rpt> void ReadPageSetupMarinByExcelRpt(const Rpt& ExcelRpt) {
        mHeaderMargin = double(ExcelRpt.GetPrintHeaderMargin());
        mFooterMargin = double(ExcelRpt.GetPrintFooterMargin());
        mTopMargin = double(ExcelRpt.GetPrintTopMargin());
        mBottomMargin = double(ExcelRpt.GetPrintBottomMargin());
        mLeftMargin = double(ExcelRpt.GetPrintLeftMargin());
        mRightMargin = double(ExcelRpt.GetPrintRightMargin());
    }
    bool ReadPageSetupMarinByFileName(const QString& sFileName);

    // Whether a member changed the open workbook since it was opened.
    bool IsChanged() const { return mChanged; }

private:
    struct Rng {
        int r1, c1, r2, c2; // from 0
    };
    office::Sheet* sheetOf(int n) const;
    bool rangeOf(int sheet, const QString& address, Rng* r) const;
    int keyColumn(int sheet, const QString& key) const; // 1-based, 0 when the key does not resolve
    QVariant rangeValue(int sheet, const QString& address) const;
    void cellPosition(int sheet, const QString& column, int row, double* left, double* top, double* width,
                      double* height) const;
    void defineName(int sheet, const QString& name, const Rng& r);

    std::unique_ptr<office::Workbook> mObjBook;
    QString mFile;
    bool mIsXls = false;
    bool mChanged = false;
    bool mVisible = false;
};

// A column number as letters ("A" … "Z", "AA" …); empty when no column has that number.
QString ExcelColumnLetter(long column);
