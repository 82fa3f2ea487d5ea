// Costs of the text helpers that run once per row of a list (pinyin codes, Format, Val), each against the
// plainest road to the same text: the names converted to GB2312 by one iconv call each (the codes the
// initials are read from), Qt's own number and date texts, and the number read from the text's clean prefix.
// Prints each ratio against its limit and the verdict.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QLocale>
#include <QStringList>

#include <iconv.h>

#include "support/BenchTimes.h"
#include "util/mdlString.h"
#include "util/vb.h"

namespace {

QStringList names() {
    static const QStringList base{"固定资产", "办公桌A1", "笔记本电脑 ThinkPad", "空调（柜式）", "鑫源机床"};
    QStringList out;
    for (int i = 0; i < 1000; ++i) out << base.at(i % base.size()) + QString::number(i);
    return out;
}

void PinyinInitials(benchmark::State& state) {
    const QStringList list = names();
    for (auto _ : state)
        for (const QString& n : list) benchmark::DoNotOptimize(GetPinyinInitials(n));
}

void BareGbCodes(benchmark::State& state) {
    const QStringList list = names();
    iconv_t cd = iconv_open("GB18030", "UTF-8");
    char out[256];
    for (auto _ : state)
        for (const QString& n : list) {
            QByteArray in = n.toUtf8();
            char* src = in.data();
            char* dst = out;
            size_t srcLeft = size_t(in.size()), dstLeft = sizeof out;
            iconv(cd, &src, &srcLeft, &dst, &dstLeft);
            benchmark::DoNotOptimize(QByteArray(out, int(dst - out)));
        }
    iconv_close(cd);
}

void FormatMoney(benchmark::State& state) {
    double x = 1234567.891;
    for (auto _ : state) benchmark::DoNotOptimize(Format(x += 0.01, QStringLiteral("#,##0.00")));
}

void QtMoney(benchmark::State& state) {
    const QLocale english(QLocale::English);
    double x = 1234567.891;
    for (auto _ : state) benchmark::DoNotOptimize(english.toString(x += 0.01, 'f', 2));
}

void FormatDate(benchmark::State& state) {
    const QDateTime d(QDate(2024, 3, 5), QTime(14, 7, 9));
    for (auto _ : state) benchmark::DoNotOptimize(Format(d, QStringLiteral("yyyy-mm-dd hh:nn:ss")));
}

void QtDate(benchmark::State& state) {
    const QDateTime d(QDate(2024, 3, 5), QTime(14, 7, 9));
    for (auto _ : state) benchmark::DoNotOptimize(d.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

void ValOfText(benchmark::State& state) {
    const QString s = QStringLiteral(" 12345.678abc");
    for (auto _ : state) benchmark::DoNotOptimize(Val(s));
}

void QtNumber(benchmark::State& state) {
    const QString s = QStringLiteral(" 12345.678abc");
    for (auto _ : state) benchmark::DoNotOptimize(QStringView(s).mid(1, 9).toDouble());
}

} // namespace

BENCHMARK(PinyinInitials)->MinTime(1.0);
BENCHMARK(BareGbCodes)->MinTime(1.0);
BENCHMARK(FormatMoney)->MinTime(1.0);
BENCHMARK(QtMoney)->MinTime(1.0);
BENCHMARK(FormatDate)->MinTime(1.0);
BENCHMARK(QtDate)->MinTime(1.0);
BENCHMARK(ValOfText)->MinTime(1.0);
BENCHMARK(QtNumber)->MinTime(1.0);

int main(int argc, char** argv) {
    return RunRatiosBench(argc, argv,
                          {{"pinyin initials / GB codes by iconv, 1 000 names", "PinyinInitials/min_time:1.000", "BareGbCodes/min_time:1.000", 12},
                           {"Format money / QLocale", "FormatMoney/min_time:1.000", "QtMoney/min_time:1.000", 12},
                           {"Format date / QDateTime::toString", "FormatDate/min_time:1.000", "QtDate/min_time:1.000", 4},
                           {"Val / toDouble of the number's own text", "ValOfText/min_time:1.000", "QtNumber/min_time:1.000", 4}});
}
