// The module that holds the program's use of the chart library (built as liblanxu_charts.so beside the
// program and loaded by platform/ui/PieChart when the first chart pane is made): the chart library and the
// OpenGL libraries it brings cost every start their loading.
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QString>
#include <QWidget>

namespace {
QChart* chartOf(QWidget* pane) {
    auto* view = qobject_cast<QChartView*>(pane);
    return view ? view->chart() : nullptr;
}
} // namespace

extern "C" Q_DECL_EXPORT QWidget* LanxuPieNew(QWidget* parent) { return new QChartView(new QChart, parent); }

extern "C" Q_DECL_EXPORT void LanxuPieLegend(QWidget* pane) {
    if (QChart* c = chartOf(pane)) c->legend()->show();
}

// Replaces what the pane shows with n slices: value, the label at the slice and the legend's text. The
// series takes the chart's title.
extern "C" Q_DECL_EXPORT void LanxuPieShow(QWidget* pane, const QString* title, int n, const double* values,
                                           const QString* labels, const QString* legends) {
    QChart* c = chartOf(pane);
    if (!c) return;
    c->removeAllSeries();
    auto* series = new QPieSeries;
    series->setName(*title);
    QFont font = c->font();
    font.setPointSize(10);
    for (int i = 0; i < n; ++i) {
        QPieSlice* slice = series->append(labels[i], values[i]);
        slice->setLabelVisible(true);
        slice->setLabelPosition(QPieSlice::LabelOutside);
        slice->setLabelFont(font);
    }
    c->addSeries(series);
    c->setTitle(*title);
    c->legend()->show();
    const QList<QLegendMarker*> markers = c->legend()->markers(series);
    for (int i = 0; i < markers.size() && i < n; ++i) markers[i]->setLabel(legends[i]);
}

extern "C" Q_DECL_EXPORT int LanxuPieSliceCount(QWidget* pane) {
    QChart* c = chartOf(pane);
    if (!c) return -1;
    int count = 0;
    for (QAbstractSeries* s : c->series())
        if (auto* pie = qobject_cast<QPieSeries*>(s)) count += int(pie->count());
    return count;
}
