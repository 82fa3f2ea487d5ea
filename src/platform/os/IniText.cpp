#include "platform/os/IniText.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

QByteArray trimBlanks(const QByteArray& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.mid(b, e - b);
}

// Names from the file are trimmed already; the caller's may carry blanks.
bool sameName(const QString& fromFile, const QString& asked) {
    return QString::compare(fromFile, asked.trimmed(), Qt::CaseInsensitive) == 0;
}

bool oneLine(const QString& s) { return !s.contains(QLatin1Char('\n')) && !s.contains(QLatin1Char('\r')); }

} // namespace

IniText IniText::Load(const QString& path, bool* readable) {
    IniText ini;
    if (readable) *readable = true;
    QFile f(path);
    if (!f.exists()) return ini;
    if (!f.open(QIODevice::ReadOnly)) {
        if (readable) *readable = false;
        return ini;
    }
    QByteArray data = f.readAll();
    if (data.startsWith(kBom)) {
        ini.bom_ = true;
        data.remove(0, kBom.size());
    }
    const qsizetype nl = data.indexOf('\n');
    if (nl > 0 && data[nl - 1] == '\r') ini.eol_ = "\r\n";
    if (data.isEmpty()) return ini;
    ini.lines_ = data.split('\n');
    if (data.endsWith('\n')) ini.lines_.removeLast();
    for (QByteArray& line : ini.lines_)
        if (line.endsWith('\r')) line.chop(1);
    return ini;
}

bool IniText::Save(const QString& path) const {
    const QFileInfo info(path);
    if (path.isEmpty() || (info.exists() && (!info.isFile() || !info.isWritable()))) return false;
    QByteArray data;
    if (bom_) data += kBom;
    for (const QByteArray& line : lines_) data += line + eol_;
    QSaveFile f(path);
    // A folder we may not create files in still lets us rewrite a file we may write.
    f.setDirectWriteFallback(true);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(data) != data.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool IniText::Update(const QString& path, const std::function<bool(IniText&)>& change) {
    if (path.isEmpty()) return false;
    QLockFile lock(path + QStringLiteral(".lock"));
    // Without a lock (a folder we may not write in) the write goes on unguarded and fails on its own.
    lock.tryLock(3000);
    bool readable = true;
    IniText ini = Load(path, &readable);
    // Never replace a file we could not read: its entries would be lost.
    if (!readable) return false;
    if (!change(ini)) return false;
    return ini.Save(path);
}

std::optional<QString> IniText::HeaderOf(const QByteArray& line) {
    const QByteArray t = trimBlanks(line);
    if (!t.startsWith('[')) return std::nullopt;
    qsizetype end = t.indexOf(']');
    if (end < 0) end = t.size();
    return QString::fromUtf8(trimBlanks(t.mid(1, end - 1)));
}

std::optional<IniText::Entry> IniText::EntryOf(const QByteArray& line) {
    const QByteArray t = trimBlanks(line);
    if (t.startsWith(';') || t.startsWith('[')) return std::nullopt;
    const qsizetype eq = t.indexOf('=');
    if (eq < 0) return std::nullopt;
    return Entry{QString::fromUtf8(trimBlanks(t.left(eq))), trimBlanks(t.mid(eq + 1))};
}

int IniText::FindSection(const QString& section) const {
    for (int i = 0; i < lines_.size(); ++i) {
        const auto h = HeaderOf(lines_[i]);
        if (h && sameName(*h, section)) return i;
    }
    return -1;
}

int IniText::SectionEnd(int h) const {
    int i = h + 1;
    while (i < lines_.size() && !HeaderOf(lines_[i])) ++i;
    return i;
}

std::optional<QByteArray> IniText::Value(const QString& section, const QString& key) const {
    const int h = FindSection(section);
    if (h < 0) return std::nullopt;
    const int end = SectionEnd(h);
    for (int i = h + 1; i < end; ++i) {
        const auto e = EntryOf(lines_[i]);
        if (e && sameName(e->key, key)) return e->value;
    }
    return std::nullopt;
}

bool IniText::ValidSectionName(const QString& section) {
    return oneLine(section) && !section.contains(QLatin1Char(']'));
}

bool IniText::ValidKeyName(const QString& key) {
    const QString k = key.trimmed();
    return oneLine(key) && !k.isEmpty() && !k.contains(QLatin1Char('=')) && !k.startsWith(QLatin1Char(';')) &&
           !k.startsWith(QLatin1Char('['));
}

bool IniText::SetValue(const QString& section, const QString& key, const QByteArray& value) {
    if (!ValidSectionName(section) || !ValidKeyName(key) || value.contains('\n') || value.contains('\r'))
        return false;
    const QByteArray entry = key.trimmed().toUtf8() + '=' + value;
    const int h = FindSection(section);
    if (h < 0) {
        lines_ << '[' + section.trimmed().toUtf8() + ']' << entry;
        return true;
    }
    const int end = SectionEnd(h);
    int last = h;
    for (int i = h + 1; i < end; ++i) {
        const auto e = EntryOf(lines_[i]);
        if (e && sameName(e->key, key)) {
            // Keep the key as the file spells it.
            lines_[i] = lines_[i].left(lines_[i].indexOf('=') + 1) + value;
            return true;
        }
        if (!trimBlanks(lines_[i]).isEmpty()) last = i;
    }
    // Behind the section's last line, before the blank lines that part it from the next one.
    lines_.insert(last + 1, entry);
    return true;
}

bool IniText::RemoveKey(const QString& section, const QString& key) {
    const int h = FindSection(section);
    if (h < 0) return false;
    const int end = SectionEnd(h);
    for (int i = h + 1; i < end; ++i) {
        const auto e = EntryOf(lines_[i]);
        if (e && sameName(e->key, key)) {
            lines_.removeAt(i);
            return true;
        }
    }
    return false;
}

bool IniText::HasSection(const QString& section) const { return FindSection(section) >= 0; }

void IniText::AddSection(const QString& section) {
    if (ValidSectionName(section) && !HasSection(section)) lines_ << '[' + section.trimmed().toUtf8() + ']';
}

bool IniText::RemoveSection(const QString& section) {
    bool removed = false;
    for (int h = FindSection(section); h >= 0; h = FindSection(section)) {
        lines_.erase(lines_.begin() + h, lines_.begin() + SectionEnd(h));
        removed = true;
    }
    return removed;
}

QStringList IniText::Sections() const {
    QStringList names;
    for (const QByteArray& line : lines_) {
        const auto h = HeaderOf(line);
        if (!h) continue;
        bool seen = false;
        for (const QString& n : names) seen = seen || sameName(n, *h);
        if (!seen) names << *h;
    }
    return names;
}

QStringList IniText::Keys(const QString& section) const {
    QStringList keys;
    const int h = FindSection(section);
    if (h < 0) return keys;
    const int end = SectionEnd(h);
    for (int i = h + 1; i < end; ++i)
        if (const auto e = EntryOf(lines_[i])) keys << e->key;
    return keys;
}
