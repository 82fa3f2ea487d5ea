#pragma once
// One size and colour cell of a goods line: the quantity of one colour in one size.
#include <QString>

struct clsMtlSL {
    QString BillCode;
    QString CLCode;
    long ObjID = 0;
    long SizeID = 0;
    long ColorID = 0;
    double SL = 0;
    QString Key() const { return QString::number(ColorID) + QLatin1Char('_') + QString::number(SizeID); }
};
