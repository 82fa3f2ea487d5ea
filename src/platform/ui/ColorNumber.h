#pragma once
// Colour numbers as tables, settings and grid cells keep them: red in the lowest byte, then green, then
// blue; a number with the top bit set names a system colour, resolved from a palette.
#include <QColor>
#include <QPalette>

QColor ColorFromNumber(quint32 value, const QPalette& palette);
quint32 ColorToNumber(const QColor& color);
