#pragma once
// The shipped account set on each engine as gDbData, a fixed clock and the logged-in Admin; helpers to
// read values back.
#include "services/LookupFixture.h"

class RecordsTest : public LookupTest {
protected:
    double Num(const QString& sql) { return Val(CStr(Scalar(sql))); }
    // A date column as "yyyy-MM-dd" (empty for null), the same on both engines.
    QString Day(const QString& sql) {
        const QVariant v = Scalar(sql);
        return v.isNull() || CStr(v).isEmpty() ? QString() : CDate(v).toString(QStringLiteral("yyyy-MM-dd"));
    }
};
