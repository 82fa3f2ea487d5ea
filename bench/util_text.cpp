// Costs of the text helpers that run once per row of a list (pinyin codes, Format, Val).
#include <benchmark/benchmark.h>

#include <QStringList>

#include "util/mdlString.h"
#include "util/vb.h"

namespace {
QStringList names() {
    static const QStringList base{"固定资产", "办公桌A1", "笔记本电脑 ThinkPad", "空调（柜式）", "鑫源机床"};
    QStringList out;
    for (int i = 0; i < 1000; ++i) out << base.at(i % base.size()) + QString::number(i);
    return out;
}
} // namespace

static void PinyinInitialsPer1000Names(benchmark::State& state) {
    const QStringList list = names();
    for (auto _ : state)
        for (const QString& n : list) benchmark::DoNotOptimize(GetPinyinInitials(n));
}
BENCHMARK(PinyinInitialsPer1000Names);

static void FormatMoney(benchmark::State& state) {
    double x = 1234567.891;
    for (auto _ : state) benchmark::DoNotOptimize(Format(x += 0.01, QStringLiteral("#,##0.00")));
}
BENCHMARK(FormatMoney);

static void FormatDate(benchmark::State& state) {
    const QDateTime d(QDate(2024, 3, 5), QTime(14, 7, 9));
    for (auto _ : state) benchmark::DoNotOptimize(Format(d, QStringLiteral("yyyy-mm-dd hh:nn:ss")));
}
BENCHMARK(FormatDate);

static void ValOfText(benchmark::State& state) {
    const QString s = QStringLiteral(" 12345.678abc");
    for (auto _ : state) benchmark::DoNotOptimize(Val(s));
}
BENCHMARK(ValOfText);

BENCHMARK_MAIN();
