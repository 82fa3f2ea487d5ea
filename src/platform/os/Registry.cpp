/*
 * Keeps a tree of keys in flat INI text: a key is a section named by its full path, and parent and
 * child are told only by name prefixes compared without case. Lookups parse the text from load();
 * changes go through update(), which saves only when the callback returns true. IniText::Update
 * may run a callback twice, on a trial copy and again under the lock, so a callback must not rely
 * on running once.
 */
#include "platform/os/Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/os/IniText.h"

namespace Registry {
namespace {

QString norm(const QString& key) {
    QString k = key.trimmed();
    while (k.startsWith(QLatin1Char('\\'))) k.remove(0, 1);
    while (k.endsWith(QLatin1Char('\\'))) k.chop(1);
    return k;
}

bool same(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; }
// The added backslash keeps "A\Bc" from counting as below "A\B"; a key is not below itself either.
bool below(const QString& section, const QString& key) {
    return section.startsWith(key + QLatin1Char('\\'), Qt::CaseInsensitive);
}

IniText load() { return IniText::Load(FilePath()); }

bool update(const std::function<bool(IniText&)>& change) {
    const QString path = FilePath();
    // The folder must be there before Update puts its lock file and the new text in it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return IniText::Update(path, change);
}

// The number goes through quint32, so -1 is written as ffffffff and 30 as 0000001e. Text is
// escaped because IniText refuses a value with a line break, and quoted because IniText strips
// outer blanks.
QByteArray encode(const Value& v) {
    if (v.type == Type::Dword)
        return "dword:" + QByteArray::number(static_cast<quint32>(v.dword), 16).rightJustified(8, '0');
    QByteArray out = "\"";
    for (const char c : v.text.toUtf8()) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\0': out += "\\0"; break;
        default: out += c;
        }
    }
    return out + '"';
}

Value decode(const QByteArray& raw) {
    Value v;
    const QByteArray lower = raw.toLower();
    if (lower.startsWith("dword:")) {
        const QByteArray hex = raw.mid(6).trimmed();
        bool ok = false;
        const uint n = hex.toUInt(&ok, 16);
        if (ok && !hex.isEmpty() && hex.size() <= 8) {
            v.type = Type::Dword;
            v.dword = static_cast<qint32>(n);
        } else {
            v.type = Type::Other;
        }
        return v;
    }
    if (lower.startsWith("hex:") || lower.startsWith("hex(")) {
        v.type = Type::Other;
        return v;
    }
    if (raw.size() >= 2 && raw.startsWith('"') && raw.endsWith('"')) {
        QByteArray text;
        for (qsizetype i = 1; i < raw.size() - 1; ++i) {
            char c = raw[i];
            if (c == '\\' && i + 1 < raw.size() - 1) {
                c = raw[++i];
                if (c == 'r') c = '\r';
                else if (c == 'n') c = '\n';
                else if (c == '0') c = '\0';
            }
            text += c;
        }
        v.text = QString::fromUtf8(text);
        return v;
    }
    v.text = QString::fromUtf8(raw);
    return v;
}

} // namespace

QString FilePath() {
    const QByteArray dir = qgetenv("LANXU_CONFIG");
    if (!dir.isEmpty()) return QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("registry.ini"));
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/lanxu/registry.ini");
}

bool KeyExists(const QString& key) {
    const QString k = norm(key);
    if (k.isEmpty()) return false;
    for (const QString& s : load().Sections())
        if (same(s, k) || below(s, k)) return true;
    return false;
}

bool CreateKey(const QString& key) {
    const QString k = norm(key);
    // AddSection skips a bad name without reporting it, so the name is tested first.
    if (k.isEmpty() || !IniText::ValidSectionName(k)) return false;
    if (KeyExists(k)) return true;
    return update([&](IniText& ini) {
        ini.AddSection(k);
        return true;
    });
}

std::optional<Value> QueryValue(const QString& key, const QString& name) {
    const auto raw = load().Value(norm(key), name);
    if (!raw) return std::nullopt;
    return decode(*raw);
}

bool SetValue(const QString& key, const QString& name, const Value& value) {
    const QString k = norm(key);
    // Type::Other is refused because encode() would write it as text.
    if (k.isEmpty() || value.type == Type::Other) return false;
    return update([&](IniText& ini) { return ini.SetValue(k, name, encode(value)); });
}

bool DeleteValue(const QString& key, const QString& name) {
    const QString k = norm(key);
    return update([&](IniText& ini) { return ini.RemoveKey(k, name); });
}

bool DeleteKey(const QString& key) {
    const QString k = norm(key);
    if (k.isEmpty()) return false;
    return update([&](IniText& ini) {
        // Looked up inside the callback, so the test sees the same text that is then saved.
        for (const QString& s : ini.Sections())
            if (below(s, k)) return false;
        if (!ini.RemoveSection(k)) return false;
        // The parent stays a key of its own, as it would in a registry, even when this was its only child.
        const qsizetype cut = k.lastIndexOf(QLatin1Char('\\'));
        // "A\B" has cut 1 and keeps "A"; a top-level key has cut -1 and no parent to keep.
        if (cut > 0) ini.AddSection(k.left(cut));
        return true;
    });
}

QStringList SubKeys(const QString& key) {
    const QString k = norm(key);
    QStringList names;
    for (const QString& s : load().Sections()) {
        if (!below(s, k)) continue;
        // For key "A", section "A\B\C" leaves "B\C" and so the child "B"; a section "A\B" gives
        // "B" again, hence the search for repeats.
        const QString child = s.mid(k.size() + 1).section(QLatin1Char('\\'), 0, 0);
        bool seen = false;
        for (const QString& n : names) seen = seen || same(n, child);
        if (!seen && !child.isEmpty()) names << child;
    }
    return names;
}

} // namespace Registry
