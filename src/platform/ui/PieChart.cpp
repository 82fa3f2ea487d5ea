/*
 * Forwards the pie chart calls to functions resolved by name from a separate library. The first
 * call of any of them loads it through pieModule(), and the table of pointers is then shared by
 * all; the pane goes back to the module as a plain QWidget.
 */
#include "platform/ui/PieChart.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QWidget>

#include "util/Err.h"

namespace {
struct PieModule {
    QWidget* (*make)(QWidget*) = nullptr;
    void (*legend)(QWidget*) = nullptr;
    void (*show)(QWidget*, const QString*, int, const double*, const QString*, const QString*) = nullptr;
    int (*count)(QWidget*) = nullptr;
    // All four or nothing: a library lacking one function counts as not loaded.
    bool loaded() const { return make && legend && show && count; }
};

const PieModule& pieModule() {
    // Initialised once, so a failed load is logged once and not tried again. The QLibrary object
    // going out of scope does not unload the library, so the pointers stay valid.
    static const PieModule module = [] {
        QLibrary lib(QCoreApplication::applicationDirPath() + QStringLiteral("/liblanxu_charts.so"));
        PieModule m;
        m.make = reinterpret_cast<decltype(m.make)>(lib.resolve("LanxuPieNew"));
        m.legend = reinterpret_cast<decltype(m.legend)>(lib.resolve("LanxuPieLegend"));
        m.show = reinterpret_cast<decltype(m.show)>(lib.resolve("LanxuPieShow"));
        m.count = reinterpret_cast<decltype(m.count)>(lib.resolve("LanxuPieSliceCount"));
        if (!m.loaded()) {
            WriteErrLog(QStringLiteral("PieChart"), QStringLiteral("NewPieChartPane"), lib.fileName(), lib.errorString());
            // Drops pointers that did resolve, leaving no half-filled table.
            m = PieModule{};
        }
        return m;
    }();
    return module;
}
} // namespace

QWidget* NewPieChartPane(QWidget* parent) {
    const PieModule& m = pieModule();
    return m.loaded() ? m.make(parent) : new QWidget(parent);
}

void ShowPieChart(QWidget* pane, const QString& title, const QList<PieSlice>& slices) {
    const PieModule& m = pieModule();
    if (!m.loaded()) return;
    QList<double> values;
    QStringList labels, legends;
    for (const PieSlice& s : slices) {
        values << s.Value;
        labels << s.Label;
        legends << s.Legend;
    }
    // The three arrays run in parallel with one entry per slice. They and the title belong to this
    // call, so the pointers are good only until it returns.
    m.show(pane, &title, int(slices.size()), values.constData(), labels.constData(), legends.constData());
}

void ShowPieLegend(QWidget* pane) {
    if (const PieModule& m = pieModule(); m.loaded()) m.legend(pane);
}

int PieSliceCount(QWidget* pane) {
    const PieModule& m = pieModule();
    return m.loaded() ? m.count(pane) : -1;
}
