#include "platform/os/IniText.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QSaveFile>

#include <sys/stat.h>
#include <time.h>

#include <map>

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

// Settings are read one value at a time, dozens at start-up: a file's text is kept and read again only
// when the file is another one or has changed (each save puts a new file in place, so a new inode).
struct FileStamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    timespec mtime{}, ctime{};
    bool operator==(const FileStamp& o) const {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

struct KeptText {
    FileStamp stamp;
    IniText text;
};

QMutex& keptLock() {
    static QMutex m;
    return m;
}
std::map<QString, KeptText>& kept() {
    static std::map<QString, KeptText> files;
    return files;
}

std::optional<FileStamp> stampOf(const QString& path) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

bool settled(const FileStamp& stamp) {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    constexpr qint64 kMargin = 100 * 1000000;
    return ns(stamp.mtime) < ns(now) - kMargin && ns(stamp.ctime) < ns(now) - kMargin;
}

} // namespace

IniText IniText::Load(const QString& path, bool* readable) {
    const std::optional<FileStamp> stamp = path.isEmpty() ? std::nullopt : stampOf(path);
    if (stamp) {
        const QMutexLocker hold(&keptLock());
        const auto it = kept().find(path);
        if (it != kept().end() && it->second.stamp == *stamp) {
            if (readable) *readable = true;
            return it->second.text;
        }
    }
    IniText ini = read(path, readable);
    // Kept only when the file did not change while it was read, and not when it changed just before: the
    // system's file times are coarse, so a rewrite in the same instant could keep the stamp.
    if (stamp && (!readable || *readable) && settled(*stamp) && stampOf(path) == stamp) {
        const QMutexLocker hold(&keptLock());
        kept()[path] = KeptText{*stamp, ini};
    }
    return ini;
}

IniText IniText::read(const QString& path, bool* readable) {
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
    {
        // A save that falls back to writing in place keeps the inode; the next read must not trust the stamp.
        const QMutexLocker hold(&keptLock());
        kept().erase(path);
    }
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
    // A change that leaves the text as it is (a setting saved with the value it has) writes nothing: no
    // lock, no new file synced to disk. Another process's later change then simply stays.
    {
        bool readable = true;
        const IniText before = Load(path, &readable);
        IniText after = before;
        if (readable && stampOf(path) && change(after) && after.lines_ == before.lines_) return true;
    }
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
