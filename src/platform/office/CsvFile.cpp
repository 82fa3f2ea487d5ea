#include "platform/office/CsvFile.h"

#include "platform/office/Workbook.h"
#include "util/mdlString.h"

#include <QFile>
#include <QStringDecoder>

namespace office {

QString DecodeImportText(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
    return FromGbBytes(bytes);
}

bool ParseCsv(const QString& text, std::vector<QStringList>* lines, QString* error) {
    lines->clear();
    qint64 cells = 0;
    qsizetype widest = 0;
    QStringList line;
    QString field;
    bool quoted = false;  // inside a quoted part
    bool any = false;     // the line holds something, an empty field included
    auto endField = [&]() {
        line.append(field);
        field.clear();
        ++cells;
    };
    auto fail = [&](const QString& what) {
        lines->clear();
        if (error) *error = LimitError(what);
        return false;
    };
    auto endLine = [&]() -> bool {
        if (any) {
            endField();
            if (line.size() > kMaxReadCols) return false;
            widest = std::max(widest, line.size());
            lines->push_back(line);
        }
        line.clear();
        any = false;
        return true;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text[i];
        if (quoted) {
            if (ch == u'"') {
                if (i + 1 < n && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else
                    quoted = false;
            } else if (ch == u'\r' && i + 1 < n && text[i + 1] == u'\n') {
                // A line break inside a field is kept as LF, whatever the file's line ends.
            } else
                field += ch;
            continue;
        }
        if (ch == u'"') {
            quoted = true;
            any = true;
        } else if (ch == u',') {
            endField();
            any = true;
            if (line.size() > kMaxReadCols) return fail(QStringLiteral("数据超过 %1 列").arg(kMaxReadCols));
        } else if (ch == u'\n' || ch == u'\r') {
            if (ch == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
            if (!endLine()) return fail(QStringLiteral("数据超过 %1 列").arg(kMaxReadCols));
        } else {
            field += ch;
            any = true;
        }
        if (cells > kMaxCells) return fail(QStringLiteral("单元格超过 %1 个").arg(kMaxCells));
        if (qint64(lines->size()) * std::max<qsizetype>(widest, 1) > kMaxTotalCells)
            return fail(QStringLiteral("行数乘列数超过 %1").arg(kMaxTotalCells));
    }
    if (!endLine()) return fail(QStringLiteral("数据超过 %1 列").arg(kMaxReadCols));
    if (cells > kMaxCells) return fail(QStringLiteral("单元格超过 %1 个").arg(kMaxCells));
    if (qint64(lines->size()) * widest > kMaxTotalCells)
        return fail(QStringLiteral("行数乘列数超过 %1").arg(kMaxTotalCells));
    return true;
}

bool ReadCsvFile(const QString& path, std::vector<QStringList>* lines, QString* error) {
    lines->clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("文件不存在或不能打开：") + path;
        return false;
    }
    // Read against the limit, never by the size the file system reports.
    const QByteArray bytes = f.read(kMaxEntryBytes + 1);
    if (bytes.size() > kMaxEntryBytes) {
        if (error) *error = LimitError(QStringLiteral("文件超过 %1 MB").arg(kMaxEntryBytes >> 20));
        return false;
    }
    return ParseCsv(DecodeImportText(bytes), lines, error);
}

} // namespace office
