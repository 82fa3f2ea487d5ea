#pragma once
// The button picture a window draws into a grid cell that offers a chooser: a small push button,
// raised or pressed, kept by the window as a hidden picture (imgBtnUp, imgBtnDn) and drawn into the
// cell at its right edge, vertically centred. (Defined with the grid view.)
#include <QPixmap>
#include <QString>

class GridModel;
class QLabel;
class QWidget;

// A hidden picture child of the window holding the button drawn in the window's style.
QLabel* NewCellButtonPicture(QWidget* parent, const char* name, bool pressed, const QString& text = QStringLiteral("..."));
// Draws the picture into the cell at its right edge, vertically centred; an empty picture clears it.
void SetCellButtonPicture(GridModel* grid, int row, int col, const QPixmap& picture);
