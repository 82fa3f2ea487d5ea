#pragma once
// For probe reconcile: the wage rows whose wage account or month sheet is gone.
#include <QStringList>

// "TABLE<TAB>ID<TAB>no wage account" for a month sheet, sheet row, member or item whose account (GZ_ZTB) is
// gone, and "GZ_GZDetail<TAB>ID<TAB>no wage sheet" for a sheet row whose sheet is gone. False when a query
// failed (the lines found so far are kept).
bool ReconcileWageSheets(QStringList& lines);
