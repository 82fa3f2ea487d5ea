#include "platform/office/Workbook.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>

#include <freexl.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <cmath>

namespace office {

// The name a workbook is written under until it is whole: "NAME.xlsx" + this.
constexpr char kLeftoverSuffix[] = ".~tmp";

// ---- cells -------------------------------------------------------------------------------------

QVariant Sheet::value(int row, int col) const {
    if (row < 0 || col < 0 || row >= int(rows.size())) return {};
    const auto& r = rows[size_t(row)];
    return col < int(r.size()) ? r[size_t(col)] : QVariant();
}

void Sheet::setValue(int row, int col, const QVariant& v) {
    if (row < 0 || col < 0) return;
    if (row >= int(rows.size())) {
        if (!v.isValid()) return;
        rows.resize(size_t(row) + 1);
    }
    auto& r = rows[size_t(row)];
    if (col >= int(r.size())) {
        if (!v.isValid()) return;
        r.resize(size_t(col) + 1);
    }
    r[size_t(col)] = v;
}

void Sheet::setStyle(int row, int col, const CellStyle& s) {
    if (s.isDefault())
        styles.remove(key(row, col));
    else
        styles.insert(key(row, col), s);
}

int Sheet::colCount() const {
    int n = 0;
    for (const auto& r : rows)
        n = std::max(n, int(r.size()));
    return n;
}

double Sheet::colWidth(int col) const {
    auto it = colWidths.find(col);
    return it == colWidths.end() ? kDefaultColWidth : it->second;
}

double Sheet::rowHeight(int row) const {
    auto it = rowHeights.find(row);
    return it == rowHeights.end() ? kDefaultRowHeight : it->second;
}

int Workbook::findName(const QString& name) const {
    for (int i = 0; i < names.size(); ++i)
        if (names[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int Workbook::findSheet(const QString& name) const {
    for (int i = 0; i < sheets.size(); ++i)
        if (sheets[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// ---- names -------------------------------------------------------------------------------------

QString ColumnLetters(int column) {
    if (column < 1 || column > kMaxCols) return {};
    QString s;
    while (column > 0) {
        const int d = (column - 1) % 26;
        s.prepend(QChar('A' + d));
        column = (column - 1) / 26;
    }
    return s;
}

int ColumnNumber(const QString& letters) {
    if (letters.isEmpty() || letters.size() > 3) return 0;
    int n = 0;
    for (QChar ch : letters) {
        const char16_t u = ch.toUpper().unicode();
        if (u < 'A' || u > 'Z') return 0;
        n = n * 26 + (u - 'A' + 1);
    }
    return n <= kMaxCols ? n : 0;
}

bool IsValidSheetName(const QString& name) {
    if (name.isEmpty() || name.size() > 31) return false;
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\''))) return false;
    for (QChar ch : name)
        if (QStringLiteral("[]:*?/\\").contains(ch)) return false;
    return true;
}

bool IsValidDefinedName(const QString& name) {
    if (name.isEmpty() || name.size() > 255) return false;
    const QChar first = name[0];
    if (!(first.isLetter() || first == QLatin1Char('_') || first == QLatin1Char('\\'))) return false;
    for (QChar ch : name)
        if (!(ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch == QLatin1Char('.') ||
              ch == QLatin1Char('\\')))
            return false;
    if (name.compare(QLatin1String("R"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0)
        return false;
    // Names that read as a cell address (A1 or R1C1) are refused.
    static const QRegularExpression a1(QStringLiteral("^[A-Za-z]{1,3}[0-9]+$"));
    static const QRegularExpression r1c1(QStringLiteral("^[Rr][0-9]*[Cc][0-9]*$|^[Rr][0-9]+$|^[Cc][0-9]+$"));
    const auto m = a1.match(name);
    if (m.hasMatch()) {
        const int letters = int(name.indexOf(QRegularExpression(QStringLiteral("[0-9]"))));
        if (ColumnNumber(name.left(letters)) > 0) return false;
    }
    return !r1c1.match(name).hasMatch();
}

// ---- reading .xlsx -----------------------------------------------------------------------------

namespace {

struct ZipIn {
    zip_t* z = nullptr;
    ~ZipIn() {
        if (z) zip_discard(z);
    }
    bool has(const QString& name) const { return zip_name_locate(z, name.toUtf8().constData(), 0) >= 0; }
    QByteArray read(const QString& name) const {
        zip_stat_t st;
        const QByteArray n = name.toUtf8();
        if (zip_stat(z, n.constData(), 0, &st) != 0) return {};
        zip_file_t* f = zip_fopen(z, n.constData(), 0);
        if (!f) return {};
        QByteArray data;
        data.resize(qsizetype(st.size));
        const zip_int64_t got = zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        if (got < 0) return {};
        data.resize(qsizetype(got));
        return data;
    }
};

bool xlsxCellRef(QStringView ref, int* row, int* col) {
    int i = 0;
    int c = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        ++i;
    }
    if (i == 0 || i == ref.size()) return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1 || c < 1) return false;
    *row = r - 1;
    *col = c - 1;
    return true;
}

quint32 xlsxColour(const QXmlStreamAttributes& a) {
    const QString rgb = a.value(QLatin1String("rgb")).toString();
    if (rgb.size() == 8) return rgb.toUInt(nullptr, 16) | 0xFF000000u;
    if (rgb.size() == 6) return rgb.toUInt(nullptr, 16) | 0xFF000000u;
    return 0;
}

bool isDateFormat(int id, const QString& code) {
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47)) return true;
    if (code.isEmpty()) return false;
    QString plain;
    bool quoted = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (ch == QLatin1Char('"'))
            quoted = !quoted;
        else if (ch == QLatin1Char('\\'))
            ++i;
        else if (ch == QLatin1Char('[')) { // colour or locale tag
            while (i < code.size() && code[i] != QLatin1Char(']'))
                ++i;
        } else if (!quoted)
            plain += ch.toLower();
    }
    return plain.contains(QLatin1Char('y')) || plain.contains(QLatin1Char('d')) ||
           plain.contains(QLatin1Char('h')) || plain.contains(QLatin1Char('s'));
}

QVariant fromSerial(double serial) {
    if (serial == std::floor(serial)) return QDate(1899, 12, 30).addDays(qint64(serial));
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    return base.addMSecs(qint64(std::llround(serial * 86400000.0)));
}

struct XfInfo {
    CellStyle style;
    bool date = false;
};

QString resolveTarget(const QString& target) {
    if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
    return QDir::cleanPath(QStringLiteral("xl/") + target);
}

void readSheetXml(const QByteArray& xml, Sheet& sh, const QStringList& shared, const QList<XfInfo>& xfs) {
    QXmlStreamReader x(xml);
    int curRow = -1;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        const auto n = x.name();
        const auto a = x.attributes();
        if (n == QLatin1String("col")) {
            const int mn = a.value(QLatin1String("min")).toInt();
            const int mx = std::min(a.value(QLatin1String("max")).toInt(), kMaxCols);
            const bool hasWidth = a.hasAttribute(QLatin1String("width"));
            const double w = a.value(QLatin1String("width")).toDouble();
            const bool hidden = a.value(QLatin1String("hidden")) == QLatin1String("1") ||
                                a.value(QLatin1String("hidden")) == QLatin1String("true");
            // The file holds the width with the cell padding (5 pixels of 7 a character); the user's width
            // has none.
            const double px = std::floor(w * 7 + 0.5);
            const double chars = std::round((px >= 12 ? (px - 5) / 7.0 : px / 12.0) * 100) / 100;
            for (int c = mn; c >= 1 && c <= mx && c - mn < 1024; ++c) {
                if (hasWidth) sh.colWidths[c - 1] = chars;
                if (hidden) sh.hiddenCols.insert(c - 1);
            }
        } else if (n == QLatin1String("row")) {
            curRow = a.value(QLatin1String("r")).toInt() - 1;
            if (curRow >= 0) {
                if (a.value(QLatin1String("customHeight")) == QLatin1String("1") ||
                    a.hasAttribute(QLatin1String("ht")))
                    if (a.hasAttribute(QLatin1String("ht")))
                        sh.rowHeights[curRow] = a.value(QLatin1String("ht")).toDouble();
                if (a.value(QLatin1String("hidden")) == QLatin1String("1") ||
                    a.value(QLatin1String("hidden")) == QLatin1String("true"))
                    sh.hiddenRows.insert(curRow);
            }
        } else if (n == QLatin1String("c")) {
            int r = 0, c = 0;
            if (!xlsxCellRef(a.value(QLatin1String("r")), &r, &c)) {
                x.skipCurrentElement();
                continue;
            }
            const QString t = a.value(QLatin1String("t")).toString();
            const int s = a.value(QLatin1String("s")).toInt();
            QString v;
            QString inl;
            bool haveV = false;
            while (x.readNextStartElement()) {
                if (x.name() == QLatin1String("v")) {
                    v = x.readElementText();
                    haveV = true;
                } else if (x.name() == QLatin1String("is")) {
                    while (x.readNextStartElement()) {
                        if (x.name() == QLatin1String("t"))
                            inl += x.readElementText();
                        else if (x.name() == QLatin1String("r")) {
                            while (x.readNextStartElement()) {
                                if (x.name() == QLatin1String("t"))
                                    inl += x.readElementText();
                                else
                                    x.skipCurrentElement();
                            }
                        } else
                            x.skipCurrentElement();
                    }
                    haveV = true;
                } else
                    x.skipCurrentElement();
            }
            const XfInfo xf = s >= 0 && s < xfs.size() ? xfs[s] : XfInfo{};
            QVariant value;
            if (t == QLatin1String("s")) {
                const int i = v.toInt();
                if (haveV && i >= 0 && i < shared.size()) value = shared[i];
            } else if (t == QLatin1String("inlineStr"))
                value = inl;
            else if (t == QLatin1String("str") || t == QLatin1String("e")) {
                if (haveV) value = v;
            } else if (t == QLatin1String("b")) {
                if (haveV) value = v == QLatin1String("1");
            } else if (haveV && !v.isEmpty()) {
                const double d = v.toDouble();
                value = xf.date ? fromSerial(d) : QVariant(d);
            }
            sh.setValue(r, c, value);
            sh.setStyle(r, c, xf.style);
        } else if (n == QLatin1String("mergeCell")) {
            const QStringList parts = a.value(QLatin1String("ref")).toString().split(QLatin1Char(':'));
            int r1, c1, r2, c2;
            if (parts.size() == 2 && xlsxCellRef(parts[0], &r1, &c1) && xlsxCellRef(parts[1], &r2, &c2))
                sh.merges.append({r1, c1, r2, c2});
        } else if (n == QLatin1String("pageMargins")) {
            static const char* keys[6] = {"header", "footer", "top", "bottom", "left", "right"};
            for (int i = 0; i < 6; ++i)
                if (a.hasAttribute(QLatin1String(keys[i])))
                    sh.margins.m[i] = a.value(QLatin1String(keys[i])).toDouble() * 72.0;
        } else if (n == QLatin1String("rowBreaks") || n == QLatin1String("colBreaks")) {
            QList<int>& list = n == QLatin1String("rowBreaks") ? sh.rowBreaks : sh.colBreaks;
            while (x.readNextStartElement()) {
                if (x.name() == QLatin1String("brk"))
                    list.append(x.attributes().value(QLatin1String("id")).toInt());
                x.skipCurrentElement();
            }
        }
    }
}

std::unique_ptr<Workbook> loadXlsx(const QString& path, QString* error) {
    ZipIn zin;
    int zerr = 0;
    zin.z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &zerr);
    if (!zin.z || !zin.has(QStringLiteral("xl/workbook.xml"))) {
        if (error) *error = QStringLiteral("not a workbook");
        return nullptr;
    }
    auto book = std::make_unique<Workbook>();
    // relationships: id -> part
    QHash<QString, QString> rels;
    {
        QXmlStreamReader x(zin.read(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("Relationship"))
                rels.insert(x.attributes().value(QLatin1String("Id")).toString(),
                            resolveTarget(x.attributes().value(QLatin1String("Target")).toString()));
    }
    QStringList shared;
    {
        QXmlStreamReader x(zin.read(QStringLiteral("xl/sharedStrings.xml")));
        QString cur;
        bool inSi = false;
        bool inRph = false;
        while (!x.atEnd()) {
            const auto tok = x.readNext();
            if (tok == QXmlStreamReader::StartElement) {
                if (x.name() == QLatin1String("si")) {
                    inSi = true;
                    cur.clear();
                } else if (x.name() == QLatin1String("rPh"))
                    inRph = true;
                else if (x.name() == QLatin1String("t") && inSi && !inRph)
                    cur += x.readElementText();
            } else if (tok == QXmlStreamReader::EndElement) {
                if (x.name() == QLatin1String("si")) {
                    shared.append(cur);
                    inSi = false;
                } else if (x.name() == QLatin1String("rPh"))
                    inRph = false;
            }
        }
    }
    QList<XfInfo> xfs;
    {
        QHash<int, QString> numFmts;
        QList<quint32> fonts, fills;
        QXmlStreamReader x(zin.read(QStringLiteral("xl/styles.xml")));
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement) continue;
            const auto n = x.name();
            if (n == QLatin1String("numFmt")) {
                numFmts.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                               x.attributes().value(QLatin1String("formatCode")).toString());
            } else if (n == QLatin1String("font")) {
                quint32 colour = 0;
                while (x.readNextStartElement()) {
                    if (x.name() == QLatin1String("color")) colour = xlsxColour(x.attributes());
                    x.skipCurrentElement();
                }
                fonts.append(colour);
            } else if (n == QLatin1String("fill")) {
                quint32 colour = 0;
                while (x.readNextStartElement()) {
                    if (x.name() == QLatin1String("patternFill")) {
                        const bool solid =
                            x.attributes().value(QLatin1String("patternType")) == QLatin1String("solid");
                        while (x.readNextStartElement()) {
                            if (x.name() == QLatin1String("fgColor") && solid)
                                colour = xlsxColour(x.attributes());
                            x.skipCurrentElement();
                        }
                    } else
                        x.skipCurrentElement();
                }
                fills.append(colour);
            } else if (n == QLatin1String("cellXfs")) {
                while (x.readNextStartElement()) {
                    if (x.name() != QLatin1String("xf")) {
                        x.skipCurrentElement();
                        continue;
                    }
                    const auto a = x.attributes();
                    XfInfo xf;
                    const int nf = a.value(QLatin1String("numFmtId")).toInt();
                    xf.date = isDateFormat(nf, numFmts.value(nf));
                    // A number's own format is kept; a date's is told by the value's type.
                    if (!xf.date) xf.style.numFormat = numFmts.value(nf);
                    const int fo = a.value(QLatin1String("fontId")).toInt();
                    const int fi = a.value(QLatin1String("fillId")).toInt();
                    if (fo >= 0 && fo < fonts.size()) xf.style.font = fonts[fo];
                    if (fi >= 0 && fi < fills.size()) xf.style.fill = fills[fi];
                    while (x.readNextStartElement()) {
                        if (x.name() == QLatin1String("alignment")) {
                            const auto al = x.attributes();
                            const auto h = al.value(QLatin1String("horizontal"));
                            if (h == QLatin1String("left"))
                                xf.style.h = HAlign::Left;
                            else if (h == QLatin1String("center"))
                                xf.style.h = HAlign::Center;
                            else if (h == QLatin1String("right"))
                                xf.style.h = HAlign::Right;
                            else if (h == QLatin1String("justify"))
                                xf.style.h = HAlign::Justify;
                            const auto v = al.value(QLatin1String("vertical"));
                            if (v == QLatin1String("center"))
                                xf.style.v = VAlign::Center;
                            else if (v == QLatin1String("top"))
                                xf.style.v = VAlign::Top;
                            xf.style.wrap = al.value(QLatin1String("wrapText")) == QLatin1String("1") ||
                                            al.value(QLatin1String("wrapText")) == QLatin1String("true");
                        }
                        x.skipCurrentElement();
                    }
                    xfs.append(xf);
                }
            }
        }
    }
    QXmlStreamReader x(zin.read(QStringLiteral("xl/workbook.xml")));
    QList<QPair<QString, QString>> definedNames;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        if (x.name() == QLatin1String("sheet")) {
            Sheet sh;
            sh.name = x.attributes().value(QLatin1String("name")).toString();
            QString rid;
            for (const auto& at : x.attributes())
                if (at.name() == QLatin1String("id")) rid = at.value().toString();
            readSheetXml(zin.read(rels.value(rid)), sh, shared, xfs);
            book->sheets.append(std::move(sh));
        } else if (x.name() == QLatin1String("definedName")) {
            const QString name = x.attributes().value(QLatin1String("name")).toString();
            definedNames.append({name, x.readElementText()});
        }
    }
    if (x.hasError() || book->sheets.isEmpty()) {
        if (error) *error = QStringLiteral("not a workbook");
        return nullptr;
    }
    // Names of one rectangle on one sheet are kept; built-in ones (print areas …) are not.
    static const QRegularExpression ref(QStringLiteral(
        "^=?(?:'((?:[^']|'')+)'|([^!]+))!\\$?([A-Za-z]*)\\$?([0-9]*)(?::\\$?([A-Za-z]*)\\$?([0-9]*))?$"));
    for (const auto& [name, formula] : definedNames) {
        if (name.startsWith(QLatin1String("_xlnm"))) continue;
        const auto m = ref.match(formula.trimmed());
        if (!m.hasMatch()) continue;
        const QString sheetName = m.captured(1).isEmpty()
                                      ? m.captured(2)
                                      : m.captured(1).replace(QLatin1String("''"), QLatin1String("'"));
        DefinedName dn;
        dn.name = name;
        dn.sheet = book->findSheet(sheetName);
        if (dn.sheet < 0) continue;
        const QString c1 = m.captured(3), r1 = m.captured(4);
        const QString c2 = m.captured(5).isEmpty() && m.captured(6).isEmpty() ? c1 : m.captured(5);
        const QString r2 = m.captured(5).isEmpty() && m.captured(6).isEmpty() ? r1 : m.captured(6);
        dn.col1 = c1.isEmpty() ? 0 : ColumnNumber(c1) - 1;
        dn.col2 = c2.isEmpty() ? kMaxCols - 1 : ColumnNumber(c2) - 1;
        dn.row1 = r1.isEmpty() ? 0 : r1.toInt() - 1;
        dn.row2 = r2.isEmpty() ? kMaxRows - 1 : r2.toInt() - 1;
        if (dn.col1 < 0 || dn.col2 < 0 || dn.row1 < 0 || dn.row2 < 0) continue;
        book->names.append(dn);
    }
    return book;
}

// ---- reading .xls ------------------------------------------------------------------------------

std::unique_ptr<Workbook> loadXls(const QString& path, QString* error) {
    const void* h = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &h) != FREEXL_OK) {
        if (h) freexl_close(h);
        if (error) *error = QStringLiteral("not a workbook");
        return nullptr;
    }
    auto book = std::make_unique<Workbook>();
    unsigned int count = 0;
    freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &count);
    for (unsigned short i = 0; i < count; ++i) {
        Sheet sh;
        const char* name = nullptr;
        freexl_get_worksheet_name(h, i, &name);
        sh.name = QString::fromUtf8(name ? name : "");
        if (freexl_select_active_worksheet(h, i) == FREEXL_OK) {
            unsigned int rows = 0;
            unsigned short cols = 0;
            freexl_worksheet_dimensions(h, &rows, &cols);
            for (unsigned int r = 0; r < rows; ++r)
                for (unsigned short c = 0; c < cols; ++c) {
                    FreeXL_CellValue cell;
                    if (freexl_get_cell_value(h, r, c, &cell) != FREEXL_OK) continue;
                    QVariant v;
                    switch (cell.type) {
                    case FREEXL_CELL_INT:
                        v = double(cell.value.int_value);
                        break;
                    case FREEXL_CELL_DOUBLE:
                        v = cell.value.double_value;
                        break;
                    case FREEXL_CELL_TEXT:
                    case FREEXL_CELL_SST_TEXT:
                        v = QString::fromUtf8(cell.value.text_value);
                        break;
                    case FREEXL_CELL_DATE:
                        v = QDate::fromString(QString::fromLatin1(cell.value.text_value), Qt::ISODate);
                        break;
                    case FREEXL_CELL_DATETIME:
                        v = QDateTime::fromString(QString::fromLatin1(cell.value.text_value),
                                                  QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                        break;
                    case FREEXL_CELL_TIME:
                        v = QString::fromLatin1(cell.value.text_value);
                        break;
                    default:
                        break;
                    }
                    sh.setValue(int(r), int(c), v);
                }
        }
        book->sheets.append(std::move(sh));
    }
    freexl_close(h);
    if (book->sheets.isEmpty()) {
        if (error) *error = QStringLiteral("not a workbook");
        return nullptr;
    }
    return book;
}

} // namespace

std::unique_ptr<Workbook> Workbook::Load(const QString& path, QString* error) {
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("file not found");
        return nullptr;
    }
    const QByteArray head = f.read(8);
    f.close();
    if (head.startsWith("PK")) return loadXlsx(path, error);
    if (head.startsWith("\xD0\xCF\x11\xE0")) return loadXls(path, error);
    if (error) *error = QStringLiteral("not a workbook");
    return nullptr;
}

// ---- writing -----------------------------------------------------------------------------------

namespace {

struct FormatKey {
    CellStyle s;
    int num = 0; // 0 general, 1 date, 2 date and time
    bool operator==(const FormatKey&) const = default;
};

size_t qHash(const FormatKey& k, size_t seed = 0) {
    return qHashMulti(seed, int(k.s.h), int(k.s.v), k.s.wrap, k.s.fill, k.s.font, k.s.numFormat, k.num);
}

class XlsxFormats {
public:
    explicit XlsxFormats(lxw_workbook* wb) : wb_(wb) {}
    lxw_format* get(const CellStyle& s, int num) {
        if (s.isDefault() && num == 0) return nullptr;
        const FormatKey k{s, num};
        auto it = cache_.constFind(k);
        if (it != cache_.constEnd()) return it.value();
        lxw_format* f = workbook_add_format(wb_);
        switch (s.h) {
        case HAlign::Left:
            format_set_align(f, LXW_ALIGN_LEFT);
            break;
        case HAlign::Center:
            format_set_align(f, LXW_ALIGN_CENTER);
            break;
        case HAlign::Right:
            format_set_align(f, LXW_ALIGN_RIGHT);
            break;
        case HAlign::Justify:
            format_set_align(f, LXW_ALIGN_JUSTIFY);
            break;
        default:
            break;
        }
        if (s.v == VAlign::Center)
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        else if (s.v == VAlign::Top)
            format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        if (s.wrap) format_set_text_wrap(f);
        if (s.fill) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, s.fill & 0xFFFFFF);
        }
        if (s.font) format_set_font_color(f, s.font & 0xFFFFFF);
        if (!s.numFormat.isEmpty())
            format_set_num_format(f, s.numFormat.toUtf8().constData());
        else if (num == 1)
            format_set_num_format(f, "yyyy-mm-dd");
        else if (num == 2)
            format_set_num_format(f, "yyyy-mm-dd hh:mm:ss");
        cache_.insert(k, f);
        return f;
    }

private:
    lxw_workbook* wb_;
    QHash<FormatKey, lxw_format*> cache_;
};

lxw_datetime toLxw(const QDateTime& dt) {
    const QDate d = dt.date();
    const QTime t = dt.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
}

QString quotedSheet(const QString& name) {
    QString q = name;
    q.replace(QLatin1String("'"), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString absRef(const DefinedName& n) {
    const bool wholeCols = n.row1 == 0 && n.row2 == kMaxRows - 1;
    const bool wholeRows = n.col1 == 0 && n.col2 == kMaxCols - 1;
    if (wholeCols) return QStringLiteral("$%1:$%2").arg(ColumnLetters(n.col1 + 1), ColumnLetters(n.col2 + 1));
    if (wholeRows) return QStringLiteral("$%1:$%2").arg(n.row1 + 1).arg(n.row2 + 1);
    QString s = QStringLiteral("$%1$%2").arg(ColumnLetters(n.col1 + 1)).arg(n.row1 + 1);
    if (n.row1 != n.row2 || n.col1 != n.col2)
        s += QStringLiteral(":$%1$%2").arg(ColumnLetters(n.col2 + 1)).arg(n.row2 + 1);
    return s;
}

bool writeSheet(lxw_workbook* wb, XlsxFormats& formats, const Sheet& sh, QString* error) {
    lxw_worksheet* ws = workbook_add_worksheet(wb, sh.name.toUtf8().constData());
    if (!ws) {
        if (error) *error = QStringLiteral("bad sheet name: ") + sh.name;
        return false;
    }
    // Columns: width and hidden, as runs of equal settings.
    QSet<int> cols(sh.hiddenCols);
    for (const auto& [c, w] : sh.colWidths)
        cols.insert(c);
    for (int c : cols) {
        lxw_row_col_options o{};
        o.hidden = sh.hiddenCols.contains(c);
        worksheet_set_column_opt(ws, lxw_col_t(c), lxw_col_t(c), sh.colWidth(c), nullptr, &o);
    }
    QSet<int> rowsWithOpts(sh.hiddenRows);
    for (const auto& [r, h] : sh.rowHeights)
        rowsWithOpts.insert(r);
    QList<int> sortedRows(rowsWithOpts.begin(), rowsWithOpts.end());
    std::sort(sortedRows.begin(), sortedRows.end());
    for (int r : sortedRows) {
        lxw_row_col_options o{};
        o.hidden = sh.hiddenRows.contains(r);
        worksheet_set_row_opt(ws, lxw_row_t(r), sh.rowHeight(r), nullptr, &o);
    }
    for (const auto& m : sh.merges) {
        const CellStyle st = sh.style(m[0], m[1]);
        worksheet_merge_range(ws, lxw_row_t(m[0]), lxw_col_t(m[1]), lxw_row_t(m[2]), lxw_col_t(m[3]), "",
                              formats.get(st, 0));
    }
    QByteArray buf;
    for (int r = 0; r < int(sh.rows.size()); ++r) {
        const auto& row = sh.rows[size_t(r)];
        for (int c = 0; c < int(row.size()); ++c) {
            const QVariant& v = row[size_t(c)];
            const CellStyle st = sh.styles.isEmpty() ? CellStyle{} : sh.style(r, c);
            switch (v.typeId()) {
            case QMetaType::UnknownType:
                if (!st.isDefault())
                    worksheet_write_blank(ws, lxw_row_t(r), lxw_col_t(c), formats.get(st, 0));
                break;
            case QMetaType::Double:
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::Long:
                worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v.toDouble(), formats.get(st, 0));
                break;
            case QMetaType::Bool:
                worksheet_write_boolean(ws, lxw_row_t(r), lxw_col_t(c), v.toBool(), formats.get(st, 0));
                break;
            case QMetaType::QDate: {
                lxw_datetime d = toLxw(QDateTime(v.toDate(), QTime(0, 0)));
                worksheet_write_datetime(ws, lxw_row_t(r), lxw_col_t(c), &d, formats.get(st, 1));
                break;
            }
            case QMetaType::QDateTime: {
                lxw_datetime d = toLxw(v.toDateTime());
                worksheet_write_datetime(ws, lxw_row_t(r), lxw_col_t(c), &d, formats.get(st, 2));
                break;
            }
            default: {
                const QString s = v.toString();
                if (s.isEmpty()) {
                    if (!st.isDefault())
                        worksheet_write_blank(ws, lxw_row_t(r), lxw_col_t(c), formats.get(st, 0));
                    break;
                }
                buf = s.toUtf8();
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), buf.constData(), formats.get(st, 0));
                break;
            }
            }
        }
    }
    // Styles of cells without a value (a formatted empty range).
    for (auto it = sh.styles.constBegin(); it != sh.styles.constEnd(); ++it) {
        const int r = int(it.key() >> 32), c = int(it.key() & 0xFFFFFFFFu);
        if (!sh.value(r, c).isValid())
            worksheet_write_blank(ws, lxw_row_t(r), lxw_col_t(c), formats.get(it.value(), 0));
    }
    const Margins& mg = sh.margins;
    worksheet_set_margins(ws, mg.m[4] / 72.0, mg.m[5] / 72.0, mg.m[2] / 72.0, mg.m[3] / 72.0);
    lxw_header_footer_options ho{};
    ho.margin = mg.m[0] / 72.0;
    worksheet_set_header_opt(ws, "", &ho);
    lxw_header_footer_options fo{};
    fo.margin = mg.m[1] / 72.0;
    worksheet_set_footer_opt(ws, "", &fo);
    // The writer copies the zero-ended break lists.
    if (!sh.rowBreaks.isEmpty()) {
        std::vector<lxw_row_t> arr;
        for (int b : sh.rowBreaks)
            if (b > 0) arr.push_back(lxw_row_t(b));
        std::sort(arr.begin(), arr.end());
        arr.push_back(0);
        worksheet_set_h_pagebreaks(ws, arr.data());
    }
    if (!sh.colBreaks.isEmpty()) {
        std::vector<lxw_col_t> arr;
        for (int b : sh.colBreaks)
            if (b > 0) arr.push_back(lxw_col_t(b));
        std::sort(arr.begin(), arr.end());
        arr.push_back(0);
        worksheet_set_v_pagebreaks(ws, arr.data());
    }
    return true;
}

} // namespace

int RemoveLeftoverTemps(const QString& folder) {
    if (folder.isEmpty()) return 0;
    const QDateTime settled = QDateTime::currentDateTime().addSecs(-60);
    int removed = 0;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.xlsx") + QLatin1String(kLeftoverSuffix)}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& f : files)
        if (f.lastModified() < settled && QFile::remove(f.filePath())) ++removed;
    return removed;
}

bool Workbook::SaveXlsx(const QString& path, QString* error) const {
    if (sheets.isEmpty()) {
        if (error) *error = QStringLiteral("a workbook needs a sheet");
        return false;
    }
    // Written beside the target and moved over it, so a failed write leaves the old file.
    const QString tmp = path + QLatin1String(kLeftoverSuffix);
    QFile::remove(tmp);
    lxw_workbook* wb = workbook_new(QFile::encodeName(tmp).constData());
    if (!wb) {
        if (error) *error = QStringLiteral("cannot create ") + path;
        return false;
    }
    XlsxFormats formats(wb);
    bool ok = true;
    for (const Sheet& sh : sheets)
        if (!writeSheet(wb, formats, sh, error)) {
            ok = false;
            break;
        }
    if (ok)
        for (const DefinedName& n : names) {
            if (n.sheet < 0 || n.sheet >= sheets.size()) continue;
            const QString formula =
                QLatin1Char('=') + quotedSheet(sheets[n.sheet].name) + QLatin1Char('!') + absRef(n);
            if (workbook_define_name(wb, n.name.toUtf8().constData(), formula.toUtf8().constData()) !=
                LXW_NO_ERROR) {
                if (error) *error = QStringLiteral("bad name: ") + n.name;
                ok = false;
                break;
            }
        }
    const lxw_error rc = workbook_close(wb);
    if (ok && rc != LXW_NO_ERROR) {
        if (error) *error = QString::fromUtf8(lxw_strerror(rc));
        ok = false;
    }
    if (ok) {
        QFile::remove(path);
        ok = QFile::rename(tmp, path);
        if (!ok && error) *error = QStringLiteral("cannot write ") + path;
    }
    if (!ok) QFile::remove(tmp);
    return ok;
}

} // namespace office
