#pragma once
// The second-language file of a test: made in a folder of the test's, with the captions table and the
// shipped rows of the data/lan files named, set as the program's language file.
#include <QFile>
#include <QString>

#include <initializer_list>
#include <memory>

#include "platform/db/SchemaDdl.h"
#include "settings/SettingsGlobals.h"

// False (with err) when the file cannot be made or a statement fails.
inline bool OpenLanguageFile(const QString& path, std::initializer_list<const char*> rowsFiles, QString* err) {
    auto read = [](const QString& file) {
        QFile f(QStringLiteral(LANXU_SOURCE_DIR "/data/lan/") + file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    gDbLan = std::make_shared<clsDbAdo>();
    gDbLan->DBType = 0;
    gDbLan->DBSource = path;
    if (!gDbLan->CreateDB()) {
        *err = gDbLan->ErrText();
        return false;
    }
    QString rows;
    for (const char* file : rowsFiles) rows += read(QString::fromLatin1(file)) + u'\n';
    return ApplySchemaText(*gDbLan, read(QStringLiteral("02-captions.schema")), rows, err);
}

// The second language on for one scope (recording captions too when asked); off and the file closed after.
struct SecondLanguageOn {
    explicit SecondLanguageOn(bool record = false) : record(record) {
        LanKind = LanMul = 1;
        if (record) LanDebug = 1;
    }
    ~SecondLanguageOn() {
        LanKind = LanMul = 0;
        if (record) LanDebug = 0;
        gDbLan.reset();
    }
    bool record;
};
