#pragma once
// The report formulas' arithmetic for callers outside a report: the named-value evaluator reads its
// expressions with the same rules as a template's "=" cells.
#include <QString>

#include <optional>

// The value of text made of decimal numbers, blanks, "+", "-", "*", "/" and parentheses; none when the
// text holds anything else (names, cell references, functions, "&") or the formula rules fail on it
// (malformed, division by zero).
std::optional<double> RptArithmetic(const QString& text);
