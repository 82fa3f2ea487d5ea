#pragma once
// The per-kind voucher views stand on the voucher tables; the server will not drop or
// alter a table under a view, so tests that replace a voucher table drop these first.
#include <QString>
#include <QStringList>

inline QStringList ViewsOverVoucherTable(const QString& table) {
    QList<int> kinds;
    if (table.compare(QLatin1String("JXC_Order"), Qt::CaseInsensitive) == 0)
        kinds = {1, 2, 4, 5, 6, 7, 9, 10};
    else if (table.compare(QLatin1String("JXC_IOCK"), Qt::CaseInsensitive) == 0)
        kinds = {31, 33, 35, 36, 41, 42, 43, 44, 45, 46, 47, 48, 51, 52, 53, 54, 55, 56, 57, 58};
    else if (table.compare(QLatin1String("JXC_SFB"), Qt::CaseInsensitive) == 0)
        kinds = {62, 71, 81, 2451, 6003};
    QStringList views;
    for (int k : kinds) views << QStringLiteral("v_Order%1").arg(k);
    if (table.compare(QLatin1String("JXC_IOCK"), Qt::CaseInsensitive) == 0) views << QStringLiteral("v_cjio") << QStringLiteral("v_cjkc");
    return views;
}
