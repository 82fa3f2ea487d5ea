#pragma once
// The hotel figures reconcile checks: what a settlement was paid against its bills' shares and its payment
// rows, and member card numbers that more than one member holds. One line a figure, appended to lines; false
// when a figure could not be read.
#include <QStringList>

bool ReconcileHotelFigures(QStringList& lines);
