#pragma once
// Named numbers and arithmetic over them: the names in an expression are replaced by their values and
// the text is evaluated with the report formulas' arithmetic (decimal numbers, + - * /, parentheses).
// Items keep the order they were added in; names compare without regard to case.
#include <QList>
#include <QString>
#include <QStringList>

#include "app/clsCalcParm.h"

class clsCalc {
public:
    // A new item of that name (kept as given) and value, at the end; an item of the same name in any
    // letter case is replaced. The caller's name comes back in upper case.
    void Add(QString& sName, double dValue);
    void Add(const QString& sName, double dValue) {
        QString name = sName;
        Add(name, dValue);
    }
    // The item of a name (any letter case); a missing one raises error 5.
    const clsCalcParm& Item(const QString& IndexKey) const;
    long Count() const { return long(items_.size()); }
    // By position from 1 (error 9 outside) or by full key, the name followed by "K" in any letter case
    // (error 5 when missing).
    void Remove(long vntIndex);
    void Remove(const QString& vntIndex);
    // The items in order (NewEnum).
    QList<clsCalcParm>::const_iterator begin() const { return items_.cbegin(); }
    QList<clsCalcParm>::const_iterator end() const { return items_.cend(); }
    // The value of the expression; 0 for an empty one and for any failure (a name without value, a
    // malformed text, division by zero), with nothing shown. A name stands for its value wherever it is
    // a whole token, blanks beside it or not. The caller's text comes back in upper case.
    double Value(QString& sExpr) const;
    double Value(const QString& sExpr) const {
        QString text = sExpr;
        return Value(text);
    }
    // An item's name equals sKey, compared in lower case.
    bool Exist(const QString& sKey) const;
    void Clear();
    // A new evaluator with every item added again, in order; changes to either leave the other alone.
    clsCalc Clone() const;

    // A number as it enters the expression: up to 15 significant digits, "." as the decimal point and
    // no exponent, so that the arithmetic reads back the value written.
    static QString ValueText(double value);

private:
    int indexOfKey(const QString& key) const;
    QList<clsCalcParm> items_;
    QStringList keys_; // upper-case name + "K"
};
