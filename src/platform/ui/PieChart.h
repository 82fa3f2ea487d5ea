#pragma once
// A pie chart pane. The chart library is loaded when the first pane is made (a module beside the program,
// charts/PieChartModule.cpp), not at every start; without the module a pane is an empty widget.
#include <QList>
#include <QString>

class QWidget;

struct PieSlice {
    double Value = 0;
    QString Label;  // at the slice
    QString Legend; // the slice's line in the legend
};

QWidget* NewPieChartPane(QWidget* parent);
// Replaces what the pane shows with the slices, under the title, the legend shown.
void ShowPieChart(QWidget* pane, const QString& title, const QList<PieSlice>& slices);
void ShowPieLegend(QWidget* pane);
// The slices the pane shows; -1 when it is not a chart (the module could not be loaded).
int PieSliceCount(QWidget* pane);
