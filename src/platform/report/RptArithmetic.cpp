/*
 * Screens text character by character, then lets the report formula evaluator compute what passes.
 */
#include "platform/report/RptArithmetic.h"

#include "platform/report/ReportControl_p.h"

std::optional<double> RptArithmetic(const QString& text) {
    for (const QChar ch : text) {
        // Letters are refused, so 1e3 gives none.
        const bool allowed = (ch >= u'0' && ch <= u'9') || ch == u'.' || ch == u'+' || ch == u'-' || ch == u'*' ||
                             ch == u'/' || ch == u'(' || ch == u')' || ch.isSpace();
        if (!allowed) return std::nullopt;
    }
    // An empty sheet: the characters above reach no cell, function or text.
    const ReportControl empty;
    const QVariant v = RptFormula(empty, 1, 0).Evaluate(text);
    // A failed formula, such as 1/0, comes back as something other than a double.
    if (v.typeId() != QMetaType::Double) return std::nullopt;
    return v.toDouble();
}
