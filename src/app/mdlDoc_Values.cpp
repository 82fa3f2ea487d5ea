/*
 * Sorts ADO type numbers into coarse classes and turns text and relative paths into usable values;
 * the address builder alone touches shared state, the global ServerHTTP.
 */
#include "app/mdlDoc_Values.h"

#include "app/AppGlobals.h"
#include "util/Err.h"
#include "util/vb.h"

bool IsNumericFieldType(int t) { return (t >= 2 && t <= 6) || t == 14 || (t >= 16 && t <= 21) || t == 131; }

int GetFieldTypeClass(int t) {
    if (IsNumericFieldType(t)) return 1;
    if (t == 7 || (t >= 133 && t <= 135)) return 2;
    if (t == 11) return 3;
    return 0;
}

bool StrToBool(const QString& text) {
    if (text.isEmpty()) return false;
    try {
        return CBool(text);
    } catch (...) {
        Err::Clear();
        return false;
    }
}

QString GetAttachUrl(const QString& relPath) {
    // The setting stays normalised for the rest of the run.
    if (ServerHTTP.endsWith(QLatin1Char('/'))) ServerHTTP.chop(1);
    QString base = ServerHTTP;
    if (!base.startsWith(QLatin1String("http"), Qt::CaseInsensitive)) base.prepend(QStringLiteral("http://"));
    return base + QLatin1Char('/') + relPath;
}
