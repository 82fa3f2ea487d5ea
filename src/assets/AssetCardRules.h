#pragma once
// The rules a card's values are held to, whichever road writes the card (the card window, 批量修改, the
// import) and by which probe reconcile names a stored card that breaks them.
#include <functional>
#include <optional>

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "assets/mdlRpt.h"

class clsDbAdo;
enum class FieldType;

class AssetCardRules {
public:
    // Reads the register's columns and the card layout's captions and required fields once.
    explicit AssetCardRules(clsDbAdo& db);
    // Why the card's values may not be stored, in the card window's words: a field of `fields` (every column
    // valueOf gives when none) that the card requires and is empty, a number that is no plain decimal or out
    // of its column's range, a text longer than its column, a date the calendar lacks; then the value rules
    // (AssetCardRefusal) over every value given. valueOf gives a field's typed text or stored value, nothing
    // for a field not given. The fields of first (those the user typed or the file gave) go through every rule
    // before the others, so a fault is named by the field given, not by one computed from it.
    CardRefusal Refusal(const std::function<std::optional<QVariant>(const QString&)>& valueOf,
                        const QStringList* fields = nullptr, const QStringList* first = nullptr) const;
    // The rules of one field alone (required, number, length, date), for a value typed into it.
    CardRefusal FieldRefusal(const QString& field, const QVariant& value) const;
    // The field's caption on the card (its name when the layout has none).
    QString Caption(const QString& field) const;
    bool Required(const QString& field) const { return required_.contains(field.toLower()); }
    // Whether the card takes the field as typed text (not chosen from a list).
    bool Typed(const QString& field) const { return typed_.contains(field.toLower()); }

private:
    struct Column {
        QString name;
        FieldType type;
        int length = 0;
    };
    QString fieldFault(const Column& c, const QVariant& v) const;
    QList<Column> columns_;
    QHash<QString, QString> captions_; // lower-case field → caption
    QStringList required_;             // lower-case fields
    QStringList typed_;                // lower-case fields
};

class Recordset;
// Whether only the run and the change road write the field: what a card booked and the marks of a change.
bool AssetRunField(const QString& field);
// The rule of a booked month, held by every road that changes stored card id (the card window, 资产变更,
// 批量修改, the merge import), read inside the write's transaction after the write: a field the run writes that
// moved (累计折旧 once a month is booked), and a value that leaves the card's net value (原值 less 累计折旧) below
// its residual value. before is the card as it stood. Gives the field and why, in the words every road tells.
CardRefusal AssetStoredCardRefusal(clsDbAdo& db, long id, Recordset& before);
// The check of a card as written, inside the write's transaction, on every road that stores one (the card
// window's new card, 复制增加 and edit, 批量修改, the import's new and merged rows): a new card (before null) is held
// to the card's rules over every value it stored (an empty 原值 is no 0), a stored one (before the card as it
// stood) over the values the write changed, then to the rule of its booked months (AssetStoredCardRefusal). The
// text names the card.
CardRefusal AssetCardWriteRefusal(clsDbAdo& db, long id, Recordset* before);
// Why a card's 累计折旧 accum may not be stored with its value and residual value: it leaves the net value
// below the residual (empty when it may). who names the card.
QString AssetNetValueRefusal(const QString& who, double origin, double accum, double residual);
