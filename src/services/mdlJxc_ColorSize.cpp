/*
 * Reads the colour and size groups of the open account set into two-level dictionaries and builds
 * a drop-down text for each kind. InitColorSizeDicts runs the builder once per kind on the shared
 * globals; the builder reads the groups and runs one further query per group for its entries.
 * Results are emptied before anything is read, so a call without a database leaves them empty, not
 * stale.
 */
#include "services/mdlJxc_ColorSize.h"

#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {
const QString kColorSizeModule = QStringLiteral("mdlJXC.");

// Only the two kinds name tables; anything else would splice outside text into the statement.
bool knownKind(const QString& kind) { return kind == QLatin1String("Color") || kind == QLatin1String("Size"); }
} // namespace

void InitColorSizeDicChild(const QString& kind, long groupId, CalcParmDict& dic) {
    dic.RemoveAll();
    if (!gDbData || !knownKind(kind)) return;
    // Table names cannot be bound as parameters, so the checked kind is spliced in: "Color" joins
    // FZ_ColorRel with FZ_Color. The inner join drops relations whose entry no longer exists.
    const RecordsetPtr rs = gDbData->OpenRs(QStringLiteral("SELECT R.ObjID, B.ID, B.OrderNo, B.Code, B.Name  FROM FZ_") + kind +
                                            QStringLiteral("Rel AS R INNER JOIN FZ_") + kind +
                                            QStringLiteral(" AS B ON R.ID = B.ID Where R.ObjID=") + QString::number(groupId) +
                                            QStringLiteral(" Order By B.OrderNo"));
    if (!rs) {
        WriteErrLog(kColorSizeModule, QStringLiteral("InitColorSizeDicChild"), QString(), gDbData->ErrText());
        return;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        clsCalcParm p;
        // The ID is made a whole number before the suffix is added, so 12 gives the key "12K".
        p.Key = QString::number(long(Round(Val(rs->Fields(QStringLiteral("ID")).toString())))) + QLatin1Char('K');
        p.Code = rs->Fields(QStringLiteral("Code")).toString();
        p.Name = rs->Fields(QStringLiteral("Name")).toString();
        dic.Add(p.Key, p);
    }
}

void InitColorSizeDic(const QString& kind, ColorSizeDict& dic, QString& list) {
    dic.Clear();
    list.clear();
    if (!gDbData || !knownKind(kind)) return;
    const RecordsetPtr rs = gDbData->OpenRs(QStringLiteral("Select * From FZ_") + kind + QStringLiteral("Group Order By OrderNo"));
    if (!rs) {
        // An older account set without the group tables has no colours or sizes.
        WriteErrLog(kColorSizeModule, QStringLiteral("InitColorSizeDic"), QString(), gDbData->ErrText());
        return;
    }
    QStringList items;
    for (; !rs->Eof(); rs->MoveNext()) {
        const long id = long(Round(Val(rs->Fields(QStringLiteral("ID")).toString())));
        const QString key = QString::number(id) + QLatin1Char('K');
        CalcParmDict entries;
        InitColorSizeDicChild(kind, id, entries);
        // The hash has no order of its own, so Keys records the query's order; the test keeps a
        // repeated ID from being listed twice.
        if (!dic.Groups.contains(key)) dic.Keys << key;
        dic.Groups.insert(key, entries);
        items << QLatin1Char('#') + QString::number(id) + QLatin1Char(';') + rs->Fields(QStringLiteral("Name")).toString();
    }
    // Groups 3 and 5 named Red and Blue give "#3;Red|#5;Blue"; no groups give an empty text.
    list = items.join(QLatin1Char('|'));
}

void InitColorSizeDicts() {
    InitColorSizeDic(QStringLiteral("Color"), FZColorDic, FZColorList);
    InitColorSizeDic(QStringLiteral("Size"), FZSizeDic, FZSizeList);
}
