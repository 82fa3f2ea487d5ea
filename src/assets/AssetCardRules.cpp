#include "assets/AssetCardRules.h"

#include <cmath>

#include <QDateTime>

#include "app/AppGlobals.h"
#include "input/mdlControl.h"
#include "platform/db/clsDbAdo.h"
#include "util/mdlString.h"
#include "util/vb.h"

namespace {

// The forms the card's date fields take as typed.
QDateTime typedDay(const QString& text) {
    for (const char* form : {"yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm"}) {
        const QDateTime d = QDateTime::fromString(text, QLatin1String(form));
        if (d.isValid()) return d;
    }
    return QDateTime();
}

// A stored number as the card would show it typed: plain decimals, no exponent.
QString plainNumber(double d) {
    QString t = QString::number(d, 'f', 6);
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.')) t.chop(1);
    return t;
}

QString asText(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return CDate(v).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).remove(QStringLiteral(" 00:00:00"));
    if (IsNumberValue(v)) return std::isfinite(v.toDouble()) ? plainNumber(v.toDouble()) : CStr(v);
    return CStr(v);
}

} // namespace

AssetCardRules::AssetCardRules(clsDbAdo& db) {
    if (const RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From EquipMent Where 1=0")))
        for (int i = 0; i < rs->FieldCount(); ++i)
            columns_.append({rs->Field(i).Name, rs->Field(i).Type, rs->TextLength(i)});
    const RecordsetPtr layout =
        gDbSys
            ? gDbSys->OpenRs(QStringLiteral(
                  "Select Code, Title, [NotNull], Style From DBTblField Where ObjID=5101 Order By Row, Col"))
            : nullptr;
    for (; layout && !layout->Eof(); layout->MoveNext()) {
        const QString key = layout->FieldText(0).toLower();
        if (!captions_.contains(key)) captions_.insert(key, Trim(layout->FieldText(1)));
        // The group is chosen from its list, and an import gives it by the group it goes to.
        if (Val(layout->Fields(2)) != 0 && key != QLatin1String("groupid")) required_ << key;
        if (Val(layout->Fields(3)) == 0) typed_ << key;
    }
}

QString AssetCardRules::Caption(const QString& field) const {
    const QString caption = captions_.value(field.toLower());
    return caption.isEmpty() ? field : caption;
}

QString AssetCardRules::fieldFault(const Column& c, const QVariant& v) const {
    const QString head = QStringLiteral("【") + Caption(c.name) + QStringLiteral("】");
    const bool empty = v.isNull() || (v.typeId() == QMetaType::QString && Trim(v.toString()).isEmpty());
    if (empty)
        return required_.contains(c.name.toLower()) ? Caption(c.name) + QStringLiteral("不能为空")
                                                    : QString();
    if (IsNumericType(c.type)) {
        const NumberLimits limits = NumberLimitsOf(c.type);
        QString text = IsNumberValue(v) ? plainNumber(v.toDouble()) : v.toString();
        if (IsNumberValue(v) && !std::isfinite(v.toDouble())) text = CStr(v);
        const QString fault = TypedNumberFault(text, limits.whole, limits.min, limits.max);
        return fault.isEmpty() ? fault : head + fault;
    }
    if (c.type == FieldType::Date) {
        if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) return QString();
        const QString text = Trim(v.toString());
        if (typedDay(text).isValid()) return QString();
        return head + QStringLiteral("日期【%1】无效，请按 yyyy-mm-dd 输入一个存在的日期！").arg(text);
    }
    if (IsTextType(c.type) && c.type != FieldType::LongText && c.length > 0) {
        const QString text = v.toString();
        if (text.size() > c.length)
            return head +
                   QStringLiteral("最多 %1 个字符，现在有 %2 个，请删减！").arg(c.length).arg(text.size());
    }
    return QString();
}

CardRefusal AssetCardRules::FieldRefusal(const QString& field, const QVariant& value) const {
    for (const Column& c : columns_)
        if (c.name.compare(field, Qt::CaseInsensitive) == 0)
            if (const QString fault = fieldFault(c, value); !fault.isEmpty()) return {c.name, fault};
    return {};
}

CardRefusal AssetCardRules::Refusal(const std::function<std::optional<QVariant>(const QString&)>& valueOf,
                                    const QStringList* fields) const {
    for (const Column& c : columns_) {
        if (fields && !fields->contains(c.name, Qt::CaseInsensitive)) continue;
        const std::optional<QVariant> v = valueOf(c.name);
        if (!v) continue;
        if (const QString fault = fieldFault(c, *v); !fault.isEmpty()) return {c.name, fault};
    }
    return AssetCardRefusal([&valueOf](const QString& field) -> std::optional<QString> {
        const std::optional<QVariant> v = valueOf(field);
        if (!v) return std::nullopt;
        return asText(*v);
    });
}
