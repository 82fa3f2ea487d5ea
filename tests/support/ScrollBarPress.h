#pragma once
// A user's click on a scroll bar's page area (below or right of the slider): press and release on the bar
// itself, as the mouse sends them, so the focus moves first the way a real press moves it.
#include <QApplication>
#include <QScrollBar>
#include <QTest>

inline void ClickScrollBarPage(QScrollBar* bar) {
    const bool down = bar->orientation() == Qt::Vertical;
    const int thick = down ? bar->width() : bar->height();
    const QPoint at = down ? QPoint(thick / 2, bar->height() - 3 * thick) : QPoint(bar->width() - 3 * thick, thick / 2);
    QTest::mousePress(bar, Qt::LeftButton, {}, at);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
    QApplication::processEvents();
}
