#pragma once
// Inside the report control: rows, the pager and the formula evaluator its units share.
#include <map>

#include "platform/report/ReportControl.h"


// Which rows every page shows; made again after any change.
struct ReportControl::Pager {
    int Header = 0, PreFooter = 0, Footer = 0; // counts of rows
    std::vector<std::pair<int, int>> Bodies;     // per page: first and last body row (last < first: none)
    std::vector<int> PageOfRow;                  // per sheet row (index r): its page, 1 for header/footer rows
    std::map<int, int> FirstOfOrigin, LastOfOrigin;
};

constexpr int kRptDefaultRowHeight = 22;
constexpr int kRptDefaultColWidth = ReportControl::kDefaultColWidth;
constexpr double kRptDefaultFontSize = ReportControl::kDefaultFontSize;

// Formulas: + - * / ( ), &, text literals, cell references and ranges in template rows, Sum, Page,
// MaxPage, Now, FieldPageCount. A failure gives no value.
class RptFormula {
public:
    RptFormula(const ReportControl& rc, int page, int depth) : rc_(rc), page_(page), depth_(depth) {}
    // The value of text after its "=": a double or a QString; invalid on failure.
    QVariant Evaluate(const QString& text);
    // A cell's value for sums and references (a formula's result, a bound value, a number typed).
    static QVariant CellValue(const ReportControl& rc, int r, int c, int page, int depth);

private:
    struct Fail {};
    QVariant concat();
    QVariant add();
    QVariant mul();
    QVariant unary();
    QVariant primary();
    QVariant call(const QString& name);
    void skip();
    bool eat(QChar ch);
    double num(const QVariant& v);
    bool ref(int& row, int& col);
    std::pair<int, int> rowsOf(int r1, int r2) const;
    const ReportControl& rc_;
    int page_, depth_;
    QString s_;
    int i_ = 0;
};
