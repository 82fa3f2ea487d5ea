/*
 * Decides whether the values of an asset card may be stored and words the reason when they may
 * not. The rules object combines the column types and lengths of EquipMent with the captions and
 * required fields of the card layout, then tests field by field before handing the values to
 * AssetCardRefusal. AssetCardWriteRefusal works on a card already written: it reads the row back,
 * finds what changed against the earlier row, applies those rules and, for a stored card, goes on
 * to AssetStoredCardRefusal. The first fault found is returned with its field, and an empty result
 * means no objection.
 */
#include "assets/AssetCardRules.h"

#include <cmath>

#include <QDateTime>

#include "app/AppGlobals.h"
#include "input/mdlControl.h"
#include "platform/db/Recordset.h"
#include "platform/db/clsDbAdo.h"
#include "util/mdlString.h"
#include "util/vb.h"

namespace {

// The forms the card's date fields take as typed.
QDateTime typedDay(const QString& text) {
    // The text must match one form completely and name a real day, so 2023-02-30 fails all three
    // and gives an invalid QDateTime.
    for (const char* form : {"yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm"}) {
        const QDateTime d = QDateTime::fromString(text, QLatin1String(form));
        if (d.isValid()) return d;
    }
    return QDateTime();
}

// A stored number as the card would show it typed: plain decimals, no exponent.
QString plainNumber(double d) {
    // 1200.5 becomes "1200.500000" and then "1200.5"; 100 becomes "100.000000", "100." and "100".
    // The decimal point stops the loop before it can eat the zeros of the whole part.
    QString t = QString::number(d, 'f', 6);
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.')) t.chop(1);
    return t;
}

// Gives stored values the look of typed ones, so AssetCardRefusal can judge both alike. A date at
// midnight loses its time: 2024-03-01 00:00:00 becomes 2024-03-01.
QString asText(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return CDate(v).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).remove(QStringLiteral(" 00:00:00"));
    if (IsNumberValue(v)) return std::isfinite(v.toDouble()) ? plainNumber(v.toDouble()) : CStr(v);
    return CStr(v);
}

} // namespace

AssetCardRules::AssetCardRules(clsDbAdo& db) {
    // The condition 1=0 matches no row; the query is run for the names, types and lengths of the
    // columns.
    if (const RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From EquipMent Where 1=0")))
        for (int i = 0; i < rs->FieldCount(); ++i)
            columns_.append({rs->Field(i).Name, rs->Field(i).Type, rs->TextLength(i)});
    const RecordsetPtr layout =
        gDbSys
            ? gDbSys->OpenRs(QStringLiteral(
                  "Select Code, Title, [NotNull], Style From DBTblField Where ObjID=5101 Order By Row, Col"))
            : nullptr;
    for (; layout && !layout->Eof(); layout->MoveNext()) {
        // Keys are lower case here and in every lookup, so the case of a field name does not
        // matter. When a code occurs twice, the first row in layout order gives the caption.
        const QString key = layout->FieldText(0).toLower();
        if (!captions_.contains(key)) captions_.insert(key, Trim(layout->FieldText(1)));
        // The group is chosen from its list, and an import gives it by the group it goes to.
        if (Val(layout->Fields(2)) != 0 && key != QLatin1String("groupid")) required_ << key;
        if (Val(layout->Fields(3)) == 0) typed_ << key;
    }
    // What a card depreciates by: an empty 原值 would be booked as 0 without a word, new card or stored.
    if (!required_.contains(QLatin1String("originvalue"))) required_ << QStringLiteral("originvalue");
}

QString AssetCardRules::Caption(const QString& field) const {
    const QString caption = captions_.value(field.toLower());
    return caption.isEmpty() ? field : caption;
}

// Emptiness is settled first, so the type rules below see only values with content, and an empty
// optional field passes whatever its type.
QString AssetCardRules::fieldFault(const Column& c, const QVariant& v) const {
    const QString head = QStringLiteral("【") + Caption(c.name) + QStringLiteral("】");
    const bool empty = v.isNull() || (v.typeId() == QMetaType::QString && Trim(v.toString()).isEmpty());
    if (empty)
        return required_.contains(c.name.toLower()) ? Caption(c.name) + QStringLiteral("不能为空")
                                                    : QString();
    if (IsNumericType(c.type)) {
        const NumberLimits limits = NumberLimitsOf(c.type);
        // A stored number is turned into plain decimals so that it passes the same test as typed
        // text; its default conversion could use an exponent, which is no plain decimal. Infinity
        // and NaN have no such form and keep their CStr text.
        QString text = IsNumberValue(v) ? plainNumber(v.toDouble()) : v.toString();
        if (IsNumberValue(v) && !std::isfinite(v.toDouble())) text = CStr(v);
        const QString fault = TypedNumberFault(text, limits.whole, limits.min, limits.max);
        return fault.isEmpty() ? fault : head + fault;
    }
    if (c.type == FieldType::Date) {
        // A value that already is a date needs no parsing; only text is held to the accepted
        // forms.
        if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) return QString();
        const QString text = Trim(v.toString());
        if (typedDay(text).isValid()) return QString();
        return head + QStringLiteral("日期【%1】无效，请按 yyyy-mm-dd 输入一个存在的日期！").arg(text);
    }
    if (IsTextType(c.type) && c.type != FieldType::LongText && c.length > 0) {
        // The text is not trimmed, so outer spaces count towards the length. A character outside
        // the basic Unicode plane counts as two, as QString measures UTF-16 units.
        const QString text = v.toString();
        if (text.size() > c.length)
            return head +
                   QStringLiteral("最多 %1 个字符，现在有 %2 个，请删减！").arg(c.length).arg(text.size());
    }
    return QString();
}

// A name that matches no column gives no refusal, and the rules that compare several values are
// not run here.
CardRefusal AssetCardRules::FieldRefusal(const QString& field, const QVariant& value) const {
    for (const Column& c : columns_)
        if (c.name.compare(field, Qt::CaseInsensitive) == 0)
            if (const QString fault = fieldFault(c, value); !fault.isEmpty()) return {c.name, fault};
    return {};
}

CardRefusal AssetCardRules::Refusal(const std::function<std::optional<QVariant>(const QString&)>& valueOf,
                                    const QStringList* fields, const QStringList* first) const {
    // The preferred fields go through a complete pass of their own by recursion, which ends after
    // one level because the inner call passes no first. Its valueOf hides the other fields, so a
    // rule across fields sees only the preferred ones until the second pass.
    if (first && !first->isEmpty()) {
        QStringList own;
        for (const QString& f : *first)
            if (!fields || fields->contains(f, Qt::CaseInsensitive)) own << f;
        const CardRefusal no = Refusal(
            [&](const QString& f) -> std::optional<QVariant> {
                if (!first->contains(f, Qt::CaseInsensitive)) return std::nullopt;
                return valueOf(f);
            },
            &own);
        if (no.refused()) return no;
    }
    for (const Column& c : columns_) {
        if (fields && !fields->contains(c.name, Qt::CaseInsensitive)) continue;
        const std::optional<QVariant> v = valueOf(c.name);
        // A field not given is skipped even when it is required; to be refused as empty it must be
        // given as an empty value.
        if (!v) continue;
        if (const QString fault = fieldFault(c, *v); !fault.isEmpty()) return {c.name, fault};
    }
    // This step is not limited to fields: a changed value can thus be judged against unchanged
    // ones that valueOf also gives.
    return AssetCardRefusal([&valueOf](const QString& field) -> std::optional<QString> {
        const std::optional<QVariant> v = valueOf(field);
        if (!v) return std::nullopt;
        return asText(*v);
    });
}

bool AssetRunField(const QString& field) {
    const QString key = field.toLower();
    return key == QLatin1String("sumzjval") || key.startsWith(QLatin1String("zjchange")) || key.startsWith(QLatin1String("zjold"));
}

QString AssetNetValueRefusal(const QString& who, double origin, double accum, double residual) {
    // Cents decide: a net value a thousandth below its residual is the residual.
    const double net = Round(origin - accum, int(MoneyLen));
    // With MoneyLen 2, origin 10000 and residual 500, an accum of 9500.01 leaves 499.99, less than
    // 499.995, and is refused; 9500 leaves 500 and passes. The second condition refuses a negative
    // net value even when the residual is negative too.
    if (net >= Round(residual, int(MoneyLen)) - 0.005 && net >= -0.005) return QString();
    return who + QStringLiteral("原值【%1】减去累计折旧【%2】后净值为【%3】，低于残值【%4】，不能保存！")
                     .arg(plainNumber(origin), plainNumber(accum), plainNumber(net), plainNumber(residual));
}

CardRefusal AssetStoredCardRefusal(clsDbAdo& db, long id, Recordset& before) {
    if (before.Eof()) return {};
    const RecordsetPtr after = db.OpenRsParams(QStringLiteral("Select * From EquipMent Where ID=?"), {qlonglong(id)});
    // A row that cannot be read back counts as a refusal, so a write that could not be checked
    // does not pass as good.
    if (!after) return {QStringLiteral("ID"), db.ErrText()};
    if (after->Eof()) return {};
    // The name comes from the earlier row, so the user recognises the card even when the write
    // changed its code or name.
    const QString who = QStringLiteral("资产【") + CStr(before.Fields(QStringLiteral("Code"))) + u' ' +
                        CStr(before.Fields(QStringLiteral("Name"))) + QStringLiteral("】");
    const auto moved = [&](const QString& f) {
        // Numbers count as moved from half a cent on: 100 against 100.004 is unmoved, 100 against
        // 100.01 is moved. Other values are compared by their text.
        const QVariant was = before.Fields(f), now = after->Fields(f);
        // A window writes back what it showed, to the cent.
        if (IsNumberValue(was) || IsNumberValue(now)) return std::fabs(Val(CStr(was)) - Val(CStr(now))) >= 0.005;
        return CStr(was) != CStr(now);
    };
    for (int i = 0; i < after->FieldCount(); ++i) {
        const QString f = after->Field(i).Name;
        if (!AssetRunField(f) || !moved(f)) continue;
        const bool accum = f.compare(QLatin1String("SumZJVal"), Qt::CaseInsensitive) == 0;
        // Before a month is booked the card's 累计折旧 is what it carried in, which the card may still be given.
        if (accum && AssetLastBookedMonth(db, id) < 0) continue;
        return {f, who + (accum ? QStringLiteral("已计提折旧，累计折旧由资产计提记入，不能修改！")
                                : QStringLiteral("折旧的变更由资产变更记入，不能修改！"))};
    }
    static const char* const kNetFields[] = {"OriginValue", "EndValue", "JRate", "SumZJVal"};
    QString changed;
    // The first moved field of the list names the fault. If none moved, the net value is not
    // tested, so a card already below its residual can still have its other fields edited.
    for (const char* f : kNetFields)
        if (changed.isEmpty() && after->FieldIndex(QString::fromLatin1(f)) >= 0 && moved(QString::fromLatin1(f)))
            changed = QString::fromLatin1(f);
    if (changed.isEmpty()) return {};
    const QString why = AssetNetValueRefusal(who, Val(CStr(after->Fields(QStringLiteral("OriginValue")))),
                                             Val(CStr(after->Fields(QStringLiteral("SumZJVal")))),
                                             Val(CStr(after->Fields(QStringLiteral("EndValue")))));
    return why.isEmpty() ? CardRefusal{} : CardRefusal{changed, why};
}

CardRefusal AssetCardWriteRefusal(clsDbAdo& db, long id, Recordset* before) {
    const RecordsetPtr after = db.OpenRsParams(QStringLiteral("Select * From EquipMent Where ID=?"), {qlonglong(id)});
    if (!after) return {QStringLiteral("ID"), db.ErrText()};
    if (after->Eof()) return {};
    const bool stored = before && !before->Eof();
    // A new card has no earlier row to be named by, so its own code and name are used.
    Recordset& named = stored ? *before : *after;
    const QString who = QStringLiteral("资产【") + CStr(named.Fields(QStringLiteral("Code"))) + u' ' +
                        CStr(named.Fields(QStringLiteral("Name"))) + QStringLiteral("】");
    const AssetCardRules rules(db);
    QStringList fields;
    for (int i = 0; i < after->FieldCount(); ++i) {
        const QString f = after->Field(i).Name;
        // For a new card every column counts as changed. For a stored one the texts are compared
        // exactly, which is stricter than the half cent of AssetStoredCardRefusal.
        if (!stored || before->FieldIndex(f) < 0 || CStr(before->Fields(f)) != CStr(after->Fields(f))) fields << f;
    }
    // A field the card leaves empty is one it does not give, unless the card cannot do without it; a number
    // left at 0 that the write did not move is a default of an older road or another layout (as reconcile
    // takes it), not a value typed.
    const CardRefusal no = rules.Refusal(
        [&](const QString& f) -> std::optional<QVariant> {
            const int at = after->FieldIndex(f);
            if (at < 0) return std::nullopt;
            const QVariant v = after->Fields(at);
            const bool moved = fields.contains(f, Qt::CaseInsensitive);
            const bool empty = v.isNull() || (v.typeId() == QMetaType::QString && Trim(v.toString()).isEmpty());
            // An empty QVariant is a given but empty value and leads to the refusal for a required
            // field; nullopt means not given and skips the field.
            if (empty) return rules.Required(f) && moved ? std::optional<QVariant>(QVariant()) : std::nullopt;
            // An original value changed from 500 to 0 is passed on to the rules, while one that
            // was 0 before the write is treated as not given.
            if ((!stored || !moved) && v.typeId() != QMetaType::QString && !IsDate(v) && IsNumeric(v) && Val(v) == 0)
                return std::nullopt;
            return v;
        },
        &fields);
    // Only these texts need the card's name put in front; AssetStoredCardRefusal adds it itself.
    if (no.refused()) return {no.field, who + no.text};
    return stored ? AssetStoredCardRefusal(db, id, *before) : CardRefusal{};
}
