#include "platform/office/CsvFile.h"

#include "platform/office/Workbook.h"
#include "util/mdlString.h"

#include <QFile>
#include <QHash>
#include <QStringView>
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
        line.append(std::move(field));
        field = QString();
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
            lines->push_back(std::move(line));
        }
        line = QStringList();
        line.reserve(widest);
        any = false;
        return true;
    };
    const QChar* const s = text.constData();
    const qsizetype n = text.size();
    // Values a column repeats (a state, a unit, a department) share one string: a large file holds far
    // fewer distinct values than cells. A column with more distinct values than kShareMost is left alone.
    constexpr qsizetype kShareMost = 1024;
    std::vector<QHash<QStringView, QString>> shared;
    std::vector<bool> unshared;
    auto plainField = [&](QStringView v) -> QString {
        const size_t c = size_t(line.size());
        if (c >= shared.size()) {
            shared.resize(c + 1);
            unshared.resize(c + 1);
        }
        if (unshared[c]) return v.toString();
        QHash<QStringView, QString>& seen = shared[c];
        if (const auto at = seen.constFind(v); at != seen.cend()) return *at;
        QString value = v.toString();
        if (seen.size() >= kShareMost) {
            unshared[c] = true;
            seen = {};
        } else {
            // The key views the value's own characters, which the held copy keeps.
            seen.insert(QStringView(value), value);
        }
        return value;
    };
    // A run of plain characters goes into the field at once: a large file is mostly such runs.
    auto run = [&](qsizetype from, bool inQuotes) {
        qsizetype j = from;
        while (j < n) {
            const char16_t c = s[j].unicode();
            if (c == u'"' || c == u'\r' || (!inQuotes && (c == u',' || c == u'\n'))) break;
            ++j;
        }
        // A whole unquoted field: ended by a comma or the line's end, not by a quote.
        if (!inQuotes && field.isNull() && (j == n || s[j] != u'"')) field = plainField(QStringView(s + from, j - from));
        else field.append(s + from, j - from);
        return j - 1;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = s[i];
        if (quoted) {
            if (ch == u'"') {
                if (i + 1 < n && s[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else
                    quoted = false;
            } else if (ch == u'\r' && i + 1 < n && s[i + 1] == u'\n') {
                // A line break inside a field is kept as LF, whatever the file's line ends.
            } else if (ch == u'\r')
                field += ch;
            else
                i = run(i, true);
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
            if (ch == u'\r' && i + 1 < n && s[i + 1] == u'\n') ++i;
            if (!endLine()) return fail(QStringLiteral("数据超过 %1 列").arg(kMaxReadCols));
        } else {
            i = run(i, false);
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
