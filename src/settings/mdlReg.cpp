/*
 * Reads and writes named values either in an INI file or in the registry, and keeps combo-box
 * histories in the registry. RegReadValue and RegWriteValue choose the place from mUseIni in one
 * process-wide state, unless the caller forces the registry; the setting and history functions go
 * through these two. InitRegKeys has to run first, because the setting, history and reset
 * functions build on the key paths it stores.
 */
#include "settings/mdlReg.h"

#include <QComboBox>
#include <QWidget>

#include <memory>

#include "platform/os/IniText.h"
#include "settings/clsIniFile.h"
#include "util/vb.h"

namespace {

struct RegState {
    QString mRegBaseKey;
    QString mRegPosKey;
    QString mRegSetKey;
    QString mRegWzdKey;    // named in the layout; nothing reads it
    QString mRegRecentKey; // named in the layout; nothing reads it
    bool mUseIni = false;
    std::unique_ptr<clsIniFile> mSetIniFile;
};

// A local static is built at the first call, so the state is ready whichever source file asks for
// it first.
RegState& st() {
    static RegState s;
    return s;
}

// The 32-bit number a value is stored as in the registry, or nullopt when it is not a whole number.
std::optional<qint32> dwordOf(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? -1 : 0;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        // A number that does not fit 32 bits has no registry form; it is not written.
        if (!ok || n < INT32_MIN || n > INT32_MAX) return std::nullopt;
        return static_cast<qint32>(n);
    }
    default: return std::nullopt;
    }
}

// The kinds kept as registry text. Other kinds, the invalid variant among them, fall to the
// default, and RegWriteValue then writes nothing for them.
bool isTextKind(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QString: return true;
    default: return false;
    }
}

// Windows with the same objectName share one key, so their combo boxes need different names to
// keep separate histories.
QString comboKey(const QWidget* window) { return st().mRegPosKey + QLatin1Char('\\') + window->objectName(); }

} // namespace

void InitRegKeys(const QString& basePath, const QString& posName, const QString& setName,
                 const QString& wzdName, const QString& recentName) {
    RegState& s = st();
    s.mRegBaseKey = basePath;
    s.mRegPosKey = basePath + QLatin1Char('\\') + posName;
    s.mRegSetKey = basePath + QLatin1Char('\\') + setName;
    s.mRegWzdKey = basePath + QLatin1Char('\\') + wzdName;
    s.mRegRecentKey = basePath + QLatin1Char('\\') + recentName;
}

void UseIniFile(const QString& iniPath) {
    RegState& s = st();
    s.mUseIni = true;
    // The flag and the file belong together: while mUseIni is set, RegReadValue and RegWriteValue
    // use mSetIniFile without testing it for null.
    s.mSetIniFile = std::make_unique<clsIniFile>();
    s.mSetIniFile->SpecifyIni(iniPath, true);
}

QString RegBaseKey() { return st().mRegBaseKey; }
QString RegPosKey() { return st().mRegPosKey; }
QString RegSetKey() { return st().mRegSetKey; }
bool RegUsesIniFile() { return st().mUseIni; }

// Both resets work on the registry even in INI mode; entries in the INI file stay as they are.
void ResetSettings() { RegDeleteTree(HKEY_CURRENT_USER, st().mRegSetKey); }
void ResetFormPositions() { RegDeleteTree(HKEY_CURRENT_USER, st().mRegPosKey); }

// Tries to delete the key in one go, and only when that is refused empties it from the bottom up
// and tries again. A key that does not exist gives false.
bool RegDeleteTree(RegRoot root, const QString& keyPath) {
    if (!Registry::KeyExists(keyPath)) return false;
    if (Registry::DeleteKey(keyPath)) return true;
    // The list is read again after each deletion, because its first entry is then gone. A subkey
    // that cannot be deleted ends the loop; otherwise the same first entry would come up for ever.
    for (QStringList subs = Registry::SubKeys(keyPath); !subs.isEmpty(); subs = Registry::SubKeys(keyPath)) {
        if (!RegDeleteTree(root, keyPath + QLatin1Char('\\') + subs.first())) break;
    }
    return Registry::DeleteKey(keyPath);
}

QVariant RegReadValue(RegRoot, const QString& keyPath, const QString& valueName, const QVariant& dft,
                      bool forceRegistry) {
    // The two places differ in the type of a missing value: with a default of 0 the INI branch
    // returns the text "0", the registry branch the number 0.
    RegState& s = st();
    if (s.mUseIni && !forceRegistry) {
        // An entry written empty is a value: the user cleared the field, and the default must not come back.
        if (!s.mSetIniFile->HasEntry(keyPath, valueName)) return RegValueText(dft);
        return s.mSetIniFile->ReadStringEx(keyPath, valueName, QString()).toString();
    }
    const auto value = Registry::QueryValue(keyPath, valueName);
    if (!value) return dft;
    switch (value->type) {
    case Registry::Type::Sz: {
        // A registry text ends at its first zero character.
        const qsizetype nul = value->text.indexOf(QChar(0));
        return nul < 0 ? value->text : value->text.left(nul);
    }
    case Registry::Type::Dword: return value->dword;
    case Registry::Type::Other: return dft;
    }
    return dft;
}

bool RegWriteValue(RegRoot, const QString& keyPath, const QString& valueName, const QVariant& value,
                   bool forceRegistry, QString* err) {
    RegState& s = st();
    // Returns false itself, so a failing branch can hand its result straight back; the message is
    // stored only when the caller passed err.
    const auto fail = [&](const QString& where) {
        if (err) *err = QStringLiteral("写入失败：") + where;
        return false;
    };
    // Cleared first, so that a string reused over several writes does not keep the message of an
    // earlier failure.
    if (err) err->clear();
    if (s.mUseIni && !forceRegistry) {
        const QString text = RegValueText(value);
        // Name and text are checked before the file is touched, since an entry has to fit on one
        // INI line.
        if (!IniText::ValidKeyName(valueName))
            return fail(QStringLiteral("设置名[") + valueName + QStringLiteral("]不能为空、不能含换行和 =，也不能以 [ 或 ; 开头"));
        if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
            return fail(QStringLiteral("设置[") + valueName + QStringLiteral("]的值不能含换行"));
        if (!s.mSetIniFile->WriteString(keyPath, valueName, text))
            return fail(s.mSetIniFile->FilePathName() + QStringLiteral(" 不能写入"));
        return true;
    }
    Registry::Value v;
    // A whole number beyond 32 bits, such as 3000000000, matches neither this branch nor the text
    // one, so nothing is written and the result is still true.
    if (const auto n = dwordOf(value)) {
        v.type = Registry::Type::Dword;
        v.dword = *n;
    } else if (isTextKind(value)) {
        v.text = RegValueText(value);
    } else {
        // The registry keeps no such value; nothing was asked to be stored.
        return true;
    }
    if (!Registry::SetValue(keyPath, valueName, v))
        return fail(Registry::FilePath() + QStringLiteral(" 不能写入 ") + keyPath + QLatin1Char('\\') + valueName);
    return true;
}

// Asks the registry directly, whatever the mode. A number stored as text is not converted; it
// gives dft.
qint32 RegQueryDword(const QString& keyPath, const QString& valueName, qint32 dft) {
    const auto value = Registry::QueryValue(keyPath, valueName);
    if (!value || value->type != Registry::Type::Dword) return dft;
    return value->dword;
}

QVariant GetRegSetting(const QString& name, const QVariant& dft) {
    return RegReadValue(HKEY_CURRENT_USER, st().mRegSetKey, name, dft, false);
}

bool SaveRegSetting(const QString& name, const QVariant& value, QString* err) {
    return RegWriteValue(HKEY_CURRENT_USER, st().mRegSetKey, name, value, false, err);
}

QString RegValueText(const QVariant& value) { return CStr(value); }

void SaveComboHistory(const QWidget* window, const QComboBox* combo) {
    QString text;
    // Entries "a" and "b" become "a\rb\r". The INI branch refuses carriage returns, which is why
    // the histories have to be forced to the registry.
    for (int i = 0; i < combo->count(); ++i) text += combo->itemText(i) + QLatin1Char('\r');
    RegWriteValue(HKEY_CURRENT_USER, comboKey(window), combo->objectName(), text, true);
}

void LoadComboHistory(const QWidget* window, QComboBox* combo) {
    const QString text =
        RegValueText(RegReadValue(HKEY_CURRENT_USER, comboKey(window), combo->objectName(), 0, true));
    // Text behind the last carriage return is no entry (a missing history reads as "0").
    qsizetype from = 0;
    // With "a\rb\r" the first return is at 1, which adds "a" and moves from to 2; the next is at
    // 3, which adds "b" and moves from to 4, where no further return is found.
    for (qsizetype cr = text.indexOf(QLatin1Char('\r')); cr >= 0; cr = text.indexOf(QLatin1Char('\r'), from)) {
        combo->addItem(text.mid(from, cr - from));
        from = cr + 1;
    }
}

void ClearComboHistory(const QWidget* window, const QComboBox* combo) {
    // Overwrites the history with an empty text instead of deleting the value. LoadComboHistory
    // finds no carriage return in it and adds nothing; the entries shown in the combo box stay.
    RegWriteValue(HKEY_CURRENT_USER, comboKey(window), combo->objectName(), QString(), true);
}
