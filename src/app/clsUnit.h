#pragma once
// One unit of measure or currency with its factor to the base unit.
#include <QString>

struct clsUnit {
    long ID = 0;
    QString BaseUnit;
    double dXS = 0;
    QString Name;
    bool IsStandard = false;
};

// The one key of UnitDict and MoneyDict entries, so writers and readers cannot disagree.
inline QString UnitKey(const QString& name) { return QStringLiteral("K") + name; }
