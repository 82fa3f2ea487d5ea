#pragma once
// A benchmark's one verdict, the last line it prints and the line scripts/bench-all judges it by:
// "verdict: within its limits", "verdict: OVER: …" (a figure over its limit) or "verdict: FAILED: …" (a
// check failed, a figure missing). Finish() prints it and gives the exit status, 0 only when within, so
// the line and the status never disagree.
#include <QString>
#include <QtGlobal>
#include <QStringList>

#include <cmath>
#include <cstdio>

// What every limit is multiplied by: LANXU_BENCH_LIMIT_SCALE (default 1), so that a limit lowered by hand
// shows that a benchmark over it is named.
inline double LimitScale() {
    bool ok = false;
    const double scale = qEnvironmentVariable("LANXU_BENCH_LIMIT_SCALE").toDouble(&ok);
    return ok && scale > 0 ? scale : 1;
}

// a / b, or -1 (no figure) when either side has no time.
inline double Ratio(double a, double b) { return a > 0 && b > 0 ? a / b : -1; }

class BenchVerdict {
public:
    // A figure against its limit: "label = value (limit L; detail)", OVER when above it. A figure that is
    // not a positive number (a side without a time) fails; a limit of 0 holds only 0.
    bool Figure(const QString& label, double value, double limit, const QString& detail = {}, int places = 2) {
        limit *= LimitScale();
        if (!std::isfinite(value) || value < 0 || (value == 0 && limit > 0)) {
            Fail(label + QStringLiteral(": no figure"));
            std::printf("%s: no figure\n", qPrintable(label));
            return false;
        }
        const bool over = value > limit;
        std::printf("%s = %.*f (limit %g%s%s)%s\n", qPrintable(label), places, value, limit, detail.isEmpty() ? "" : "; ",
                    qPrintable(detail), over ? " OVER" : "");
        if (over) Over(QStringLiteral("%1 = %2, limit %3").arg(label).arg(value, 0, 'f', places).arg(limit));
        return !over;
    }
    void Over(const QString& what) { over_ << what; }
    void Fail(const QString& what) { failed_ << what; }
    bool Within() const { return over_.isEmpty() && failed_.isEmpty(); }
    int Finish() const {
        if (!failed_.isEmpty()) std::printf("verdict: FAILED: %s\n", qPrintable((failed_ + over_).join(QStringLiteral("; "))));
        else if (!over_.isEmpty()) std::printf("verdict: OVER: %s\n", qPrintable(over_.join(QStringLiteral("; "))));
        else std::printf("verdict: within its limits\n");
        std::fflush(stdout);
        return Within() ? 0 : 1;
    }

private:
    QStringList over_, failed_;
};
