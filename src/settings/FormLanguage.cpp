/*
 * Moves captions between the user interface and the language database. ApplyFormLanguage turns the
 * global switches into one or two SerialLan passes. Each pass resolves the object's code to a
 * FrmList ID and hands that ID to SerialLanCtrl. SetLanCtrlCaption and LoadLanCaptions write and
 * read the FrmDetail rows under the same ID. All of them share gDbLan: SerialLan and LanCaptionOf
 * open it, while those two only test the pointer.
 */
#include "settings/FormLanguage.h"

#include <QAction>
#include <QObject>
#include <QToolBar>

#include "settings/SettingsGlobals.h"
#include "platform/os/Shell.h"
#include "util/Err.h"

namespace {

const QString kLanguageWho = QStringLiteral("mdlSystem");

// Only exactly 1 switches a mode on; 0 or 2 leaves it off.
bool isOne(double v) { return v == 1; }

// A new row takes the next ID, and its OrderNo follows the ID it got.
long addRow(clsDbAdo& db, const QString& table, const QStringList& fields, const QVariantList& values) {
    const long id = InsertWithNewID(db, table, fields, values);
    if (!id) Err::Raise(-1, db.ErrText());
    // The ID is known only after the insert, so OrderNo takes a second statement: a row given ID
    // 12 ends with OrderNo 12.
    db.ExecSQL(QStringLiteral("Update ") + table + QStringLiteral(" Set OrderNo=ID Where ID=") + QString::number(id));
    return id;
}

} // namespace

void ApplyFormLanguage(QObject* object, const QString& code, const QString& name) {
    if (!object) return;
    // Capture has to come before load: once titles stand in place of the captions, a capture would
    // record them as the originals.
    if (isOne(LanDebug) && isOne(LanKind)) SerialLan(object, code, name, false);
    if (isOne(LanMul) && isOne(LanKind)) SerialLan(object, code, name, true);
}

void SerialLan(QObject* object, const QString& code, const QString& name, bool load) {
    if (!gDbLan) return;
    if (!gDbLan->OpenDB()) return;
    clsDbAdo& db = *gDbLan;
    TrapVoid(kLanguageWho, "SerialLan", [&] {
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From FrmList Where Code=") + SqlQuote(code));
        if (!rs) Err::Raise(-1, db.ErrText());
        long id = 0;
        if (load) {
            // Load creates nothing: an object without a FrmList row keeps the captions it has.
            if (rs->RecordCount() == 0) return;
            rs->MoveFirst();
            SerialLanCtrl(object, rs->Fields(QStringLiteral("ID")).toLongLong(), true);
            return;
        }
        if (rs->RecordCount() == 0) {
            id = addRow(db, QStringLiteral("FrmList"), {QStringLiteral("Code"), QStringLiteral("Name")}, {code, name});
        } else {
            rs->MoveFirst();
            // The voucher window keeps one row per voucher kind; its name follows the latest caption.
            if (qstrcmp(object->metaObject()->className(), "dlgOrder") == 0 && isOne(LanDebug)) {
                rs->SetField(QStringLiteral("Name"), name);
                rs->Update();
            }
            id = rs->Fields(QStringLiteral("ID")).toLongLong();
        }
        SerialLanCtrl(object, id, false);
    });
}

void SetLanCtrlCaption(long objectId, const QString& key, const QString& caption, const QString& title) {
    if (!gDbLan) return;
    clsDbAdo& db = *gDbLan;
    const QString sql = QStringLiteral("Select * From FrmDetail Where Code=") + SqlQuote(key) +
                        QStringLiteral(" And ObjID=") + QString::number(objectId);
    TrapVoid(kLanguageWho, "SetLanCtrlCaption", [&] {
        RecordsetPtr rs = db.OpenRs(sql);
        if (!rs) Err::Raise(-1, db.ErrText());
        // Leaving an existing row alone keeps its Title through later captures; a caption changed
        // under the same key is therefore not recorded.
        if (rs->RecordCount() > 0) return;
        // The caption fills both Name and Caption; LoadLanCaptions builds its second key from
        // Name.
        addRow(db, QStringLiteral("FrmDetail"),
               {QStringLiteral("ObjID"), QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Caption"),
                QStringLiteral("Title")},
               {qlonglong(objectId), key, caption, caption, title});
    }, sql);
}

LanCaptionMap LoadLanCaptions(long objectId) {
    LanCaptionMap map;
    if (!gDbLan) return map;
    RecordsetPtr rs = gDbLan->OpenRs(QStringLiteral("Select * From FrmDetail Where  ObjID=") + QString::number(objectId));
    if (!rs) return map;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const QString key = rs->Fields(QStringLiteral("Code")).toString();
        const QString title = rs->Fields(QStringLiteral("Title")).toString();
        if (!map.contains(key)) map.insert(key, title);
        // A key shared by controls of different captions (toolbars' "Find": 查询, 查看) finds each by both.
        const QString own = key + QLatin1Char('|') + rs->Fields(QStringLiteral("Name")).toString();
        // Rows Find/查询 titled Search and Find/查看 titled View, read in that order, give Find =
        // Search, Find|查询 = Search and Find|查看 = View.
        if (!map.contains(own)) map.insert(own, title);
    }
    rs->Close();
    return map;
}

QString LanCaptionOf(const QString& code, const QString& key) {
    if (!gDbLan || !gDbLan->OpenDB()) return QString();
    RecordsetPtr obj = gDbLan->OpenRs(QStringLiteral("Select ID From FrmList Where Code=") + SqlQuote(code));
    if (!obj || obj->RecordCount() == 0) return QString();
    obj->MoveFirst();
    // Reads the object's whole caption set for one key, so for many keys call LoadLanCaptions once
    // instead. A missing key gives an empty string, just as a failed query does.
    return LoadLanCaptions(obj->Fields(QStringLiteral("ID")).toLongLong()).value(key);
}

void InitToolBar(QToolBar* toolbar) {
    if (!toolbar) return;
    for (QAction* a : toolbar->actions()) {
        const QString key = a->objectName();
        if (key.isEmpty() || a->isSeparator()) continue;
        // An action without a shared icon keeps its own.
        if (ToolbarIcons::Has(key)) a->setIcon(ToolbarIcons::Get(key));
    }
    // Toolbars set up here share the code ToolBar, hence one FrmList row and one set of captions,
    // where equal button names meet.
    ApplyFormLanguage(toolbar, QStringLiteral("ToolBar"), QStringLiteral("ToolBar"));
}
