#pragma once
// The INI profile format on raw file text: sections in square brackets, one "key=value" a line.
//
// Shared by clsIniFile and the registry stand-in. Lines are kept as bytes, so a rewrite leaves every line
// it does not change exactly as it was (comments, spacing, line ends, a byte-order mark, even bytes that are
// not UTF-8). Section and key names match without regard to case; blanks around keys and values do not
// count; the first of two equal sections or keys wins. Lines starting with ';' are comments.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class IniText {
public:
    // A missing file reads as an empty one; *readable is false only when the file exists but cannot be read.
    static IniText Load(const QString& path, bool* readable = nullptr);
    // Writes the whole text through a temporary file, so a failed write never leaves half a file.
    bool Save(const QString& path) const;
    // Load, change, save under a lock file, so two processes writing the same file lose no entry.
    static bool Update(const QString& path, const std::function<bool(IniText&)>& change);

    // The value's bytes with blanks around them removed; nullopt when the section or key is missing.
    std::optional<QByteArray> Value(const QString& section, const QString& key) const;
    // Replaces the first entry in place or adds it at the end of the section (the section at the end of
    // the text). False when the names or value cannot be held on one line and read back.
    bool SetValue(const QString& section, const QString& key, const QByteArray& value);
    bool RemoveKey(const QString& section, const QString& key);

    bool HasSection(const QString& section) const;
    void AddSection(const QString& section);
    // Removes every line of the section (all its occurrences); false when it was not there.
    bool RemoveSection(const QString& section);
    // Section names in file order, each once.
    QStringList Sections() const;
    // Key names of the first occurrence of the section, in file order.
    QStringList Keys(const QString& section) const;

    static bool ValidSectionName(const QString& section);
    static bool ValidKeyName(const QString& key);

private:
    struct Entry {
        QString key;
        QByteArray value;
    };
    static IniText read(const QString& path, bool* readable);
    // The section a line heads, or nullopt when it heads none.
    static std::optional<QString> HeaderOf(const QByteArray& line);
    static std::optional<Entry> EntryOf(const QByteArray& line);
    // Index of the first header line of the section, or -1.
    int FindSection(const QString& section) const;
    // One past the last line of the section starting at header index h.
    int SectionEnd(int h) const;

    QList<QByteArray> lines_;
    QByteArray eol_ = "\n";
    bool bom_ = false;
};
