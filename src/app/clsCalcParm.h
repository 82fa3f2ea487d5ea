#pragma once
// A plain record: the generic entry of several in-memory lists (drop-down definitions, column lists …).
#include <QString>

struct clsCalcParm {
    QString Key;
    QString Code;
    QString Name;
    QString Func;
    double Value = 0;
    QString Format;
};
