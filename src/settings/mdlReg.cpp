#include "settings/mdlReg.h"

#include <QComboBox>
#include <QWidget>

#include <memory>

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
    s.mSetIniFile = std::make_unique<clsIniFile>();
    s.mSetIniFile->SpecifyIni(iniPath, true);
}

QString RegBaseKey() { return st().mRegBaseKey; }
QString RegPosKey() { return st().mRegPosKey; }
QString RegSetKey() { return st().mRegSetKey; }
bool RegUsesIniFile() { return st().mUseIni; }

void ResetSettings() { RegDeleteTree(HKEY_CURRENT_USER, st().mRegSetKey); }
void ResetFormPositions() { RegDeleteTree(HKEY_CURRENT_USER, st().mRegPosKey); }

bool RegDeleteTree(RegRoot root, const QString& keyPath) {
    if (!Registry::KeyExists(keyPath)) return false;
    if (Registry::DeleteKey(keyPath)) return true;
    for (QStringList subs = Registry::SubKeys(keyPath); !subs.isEmpty(); subs = Registry::SubKeys(keyPath)) {
        if (!RegDeleteTree(root, keyPath + QLatin1Char('\\') + subs.first())) break;
    }
    return Registry::DeleteKey(keyPath);
}

QVariant RegReadValue(RegRoot, const QString& keyPath, const QString& valueName, const QVariant& dft,
                      bool forceRegistry) {
    RegState& s = st();
    if (s.mUseIni && !forceRegistry)
        return s.mSetIniFile->ReadStringEx(keyPath, valueName, RegValueText(dft)).toString();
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

void RegWriteValue(RegRoot, const QString& keyPath, const QString& valueName, const QVariant& value,
                   bool forceRegistry) {
    RegState& s = st();
    if (s.mUseIni && !forceRegistry) {
        s.mSetIniFile->WriteString(keyPath, valueName, RegValueText(value));
        return;
    }
    Registry::Value v;
    if (const auto n = dwordOf(value)) {
        v.type = Registry::Type::Dword;
        v.dword = *n;
    } else if (isTextKind(value)) {
        v.text = RegValueText(value);
    } else {
        return;
    }
    Registry::SetValue(keyPath, valueName, v);
}

qint32 RegQueryDword(const QString& keyPath, const QString& valueName, qint32 dft) {
    const auto value = Registry::QueryValue(keyPath, valueName);
    if (!value || value->type != Registry::Type::Dword) return dft;
    return value->dword;
}

QVariant GetRegSetting(const QString& name, const QVariant& dft) {
    return RegReadValue(HKEY_CURRENT_USER, st().mRegSetKey, name, dft, false);
}

void SaveRegSetting(const QString& name, const QVariant& value) {
    RegWriteValue(HKEY_CURRENT_USER, st().mRegSetKey, name, value, false);
}

QString RegValueText(const QVariant& value) { return CStr(value); }

void SaveComboHistory(const QWidget* window, const QComboBox* combo) {
    QString text;
    for (int i = 0; i < combo->count(); ++i) text += combo->itemText(i) + QLatin1Char('\r');
    RegWriteValue(HKEY_CURRENT_USER, comboKey(window), combo->objectName(), text, true);
}

void LoadComboHistory(const QWidget* window, QComboBox* combo) {
    const QString text =
        RegValueText(RegReadValue(HKEY_CURRENT_USER, comboKey(window), combo->objectName(), 0, true));
    // Text behind the last carriage return is no entry (a missing history reads as "0").
    qsizetype from = 0;
    for (qsizetype cr = text.indexOf(QLatin1Char('\r')); cr >= 0; cr = text.indexOf(QLatin1Char('\r'), from)) {
        combo->addItem(text.mid(from, cr - from));
        from = cr + 1;
    }
}

void ClearComboHistory(const QWidget* window, const QComboBox* combo) {
    RegWriteValue(HKEY_CURRENT_USER, comboKey(window), combo->objectName(), QString(), true);
}
