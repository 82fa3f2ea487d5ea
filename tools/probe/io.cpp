// probe subcommands of io/: the import window's sources and preview.
#include "Probe.h"

#include "io/ImpPreview.h"

namespace {

QString impProbeCell(QString t) {
    return t.replace(QLatin1String("\r\n"), QLatin1String("\\n"))
        .replace(u'\t', QLatin1String("\\t"))
        .replace(u'\n', QLatin1String("\\n"))
        .replace(u'\r', QLatin1String("\\n"));
}

// impsource KIND FILE [SHEET] [--reload] [--gridtype N]: opens FILE as the import window does (KIND 0
// workbook, 1 Access file, 2 CSV file), chooses SHEET from the sheet list, and prints the sheet list,
// the Import button's state, the preview's rows and the column keys.
int cmdImpSource(Ctx& c) {
    const QString use = QStringLiteral("impsource KIND FILE [SHEET] [--reload] [--gridtype N]");
    QStringList pos;
    bool reload = false;
    long gridType = -1;
    for (int i = 0; i < c.args.size(); ++i) {
        const QString& a = c.args[i];
        if (a == QLatin1String("--reload")) reload = true;
        else if (a == QLatin1String("--gridtype") && i + 1 < c.args.size()) gridType = c.args[++i].toLong();
        else pos << a;
    }
    if (pos.size() < 2 || pos.size() > 3) return usage(use);
    ImpPreview p;
    if (gridType >= 0) {
        readSysInfo();
        p.LoadTargetFields(gridType, false);
    }
    p.optDbType = pos[0].toInt();
    p.txtFile = pos[1];
    p.ProcOpenSource(reload ? 1 : 0);
    if (pos.size() == 3) {
        const int i = int(p.cmbSheet.indexOf(pos[2]));
        if (i < 0) {
            QTextStream(stderr) << "impsource: no sheet or table " << pos[2] << '\n';
            return 1;
        }
        p.cmbSheet_Click(i);
    }
    println((QStringList{QStringLiteral("sheets")} + p.cmbSheet).join(QLatin1Char('\t')));
    println(QStringLiteral("import\t") + (p.ImportEnabled ? QStringLiteral("1") : QStringLiteral("0")));
    const GridModel& g = p.grdTbl;
    for (int r = 0; r < g.Rows(); ++r) {
        QStringList line{QStringLiteral("preview"), QString::number(r)};
        for (int col = 0; col < g.Cols(); ++col) line << impProbeCell(g.TextMatrix(r, col));
        println(line.join(QLatin1Char('\t')));
    }
    for (int col = 0; col < g.Cols(); ++col)
        if (!g.ColKey(col).isEmpty()) println(QStringLiteral("key\t%1\t%2").arg(col).arg(g.ColKey(col)));
    return 0;
}

const ProbeRegistrar registrar{
    {"impsource", cmdImpSource},
};

} // namespace
