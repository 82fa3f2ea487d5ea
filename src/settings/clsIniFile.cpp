#include "settings/clsIniFile.h"

#include "platform/os/IniText.h"

#include <algorithm>

namespace {

const QString kNoFile = QStringLiteral("没有指定 INI 文件");
const QString kWriteFailed = QStringLiteral("写入失败");
const QString kCannotRead = QStringLiteral("不能读取");

// The first maxBytes bytes, less a character that would be cut in two.
QString cutUtf8(const QByteArray& bytes, int maxBytes) {
    if (bytes.size() <= maxBytes) return QString::fromUtf8(bytes);
    qsizetype n = maxBytes;
    // Step back over continuation bytes to the start of the character that straddles the limit.
    while (n > 0 && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80) --n;
    return QString::fromUtf8(bytes.left(n));
}

// What a profile reader makes of a number: blanks, a sign, decimal digits; anything after is ignored.
qint32 leadingInt(const QByteArray& text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    qint64 n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        n = n * 10 + (text[i] - '0');
        if (n > qint64(1) << 31) break;
    }
    if (negative) n = -n;
    return static_cast<qint32>(std::clamp<qint64>(n, INT32_MIN, INT32_MAX));
}

} // namespace

void clsIniFile::SpecifyIni(const QString& FilePathName, bool bForce) {
    mFilePathName = FilePathName.trimmed();
    mbForce = bForce;
}

bool clsIniFile::CheckPath() {
    if (mFilePathName.isEmpty()) {
        ErrorMsg = kNoFile;
        return false;
    }
    ErrorMsg.clear();
    return true;
}

std::optional<QString> clsIniFile::Read(const QString& Section, const QString& Key, int maxBytes) const {
    const auto value = IniText::Load(mFilePathName).Value(Section, Key);
    if (!value) return std::nullopt;
    return cutUtf8(*value, maxBytes);
}

bool clsIniFile::WriteString(const QString& Section, const QString& Key, const QString& Value) {
    if (!CheckPath() && !mbForce) return false;
    // A forced write with no file named has nowhere to go: it fails rather than land in some default file.
    const bool ok = IniText::Update(mFilePathName, [&](IniText& ini) {
        return ini.SetValue(Section, Key, Value.toUtf8());
    });
    if (!ok) ErrorMsg = kWriteFailed;
    return ok;
}

QString clsIniFile::ReadString(const QString& Section, const QString& Key) {
    if (!CheckPath()) return QString();
    QString value = Read(Section, Key, 255).value_or(QString());
    // A C buffer ends at the first zero character.
    const qsizetype nul = value.indexOf(QChar(0));
    if (nul >= 0) value.truncate(nul);
    return value;
}

QVariant clsIniFile::ReadStringEx(const QString& Section, const QString& Key, const QVariant& Default) {
    if (!CheckPath()) return QString();
    const QString value = Read(Section, Key, 511).value_or(QString());
    if (value.isEmpty()) return Default;
    return QString(value).replace(QChar(0), QLatin1Char(' ')).trimmed();
}

qint32 clsIniFile::ReadInt(const QString& Section, const QString& Key) {
    const auto value = mFilePathName.isEmpty() ? std::nullopt : IniText::Load(mFilePathName).Value(Section, Key);
    if (!value) {
        ErrorMsg = kCannotRead;
        return 0;
    }
    return leadingInt(*value);
}

bool clsIniFile::HasEntry(const QString& Section, const QString& Key) const {
    return !mFilePathName.isEmpty() && IniText::Load(mFilePathName).Value(Section, Key).has_value();
}

clsIniFile& IniFile() {
    static clsIniFile shared;
    return shared;
}
