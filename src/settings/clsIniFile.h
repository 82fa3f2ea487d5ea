#pragma once
// One INI file, read and written an entry per call. Nothing is cached and no member throws or shows a
// message: failures come back as the result and as ErrorMsg.
//
// Value lengths are counted in UTF-8 bytes, the encoding of every file the program writes.
#include <QString>
#include <QVariant>

#include <optional>

class clsIniFile {
public:
    // Message of the latest failure: "没有指定 INI 文件", "写入失败" or "不能读取".
    QString ErrorMsg;

    void SpecifyIni(const QString& FilePathName, bool bForce = false);
    bool WriteString(const QString& Section, const QString& Key, const QString& Value);
    // At most 255 bytes of the value; empty text when the entry is missing.
    QString ReadString(const QString& Section, const QString& Key);
    // At most 511 bytes, trimmed; Default when the entry is missing or empty.
    QVariant ReadStringEx(const QString& Section, const QString& Key, const QVariant& Default);
    // The leading whole number of the value (0 when it has none); 0 and "不能读取" when the entry is missing.
    qint32 ReadInt(const QString& Section, const QString& Key);
    // Whether the entry is there, even with an empty value.
    bool HasEntry(const QString& Section, const QString& Key) const;
    QString FilePathName() const { return mFilePathName; }

private:
    bool CheckPath();
    // The stored value cut to at most maxBytes bytes without splitting a character; nullopt when missing.
    std::optional<QString> Read(const QString& Section, const QString& Key, int maxBytes) const;

    QString mFilePathName;
    bool mbForce = false;
};

// The shared instance on SysInfo.ini, made at its first use; start-up points it at the file.
clsIniFile& IniFile();
