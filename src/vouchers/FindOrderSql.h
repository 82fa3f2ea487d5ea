#pragma once
// The voucher finder's list query, without a window: the fixed filters, the generated filter fields of
// the voucher type and the date range, composed as the finder sends it. Every typed text reaches the SQL
// quoted; a number field whose text is no number adds nothing.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

// One generated filter field as the finder reads it off its control.
struct FindFilterField {
    QString FieldName;
    long ControlType = 0; // 0 text box, 1 combo box, 2 date picker, 3 check box, 4 button
    QString Text;
    // A combo box: whether an entry is selected, and that entry's item data.
    bool HasSelection = false;
    QVariant ItemData;
};

// The fixed filters of the finder's filter row.
struct FindFixedFilter {
    int AuditIndex = 0; // 0 所有, 1 已审核, 2 未审核
    QString Maker;      // 制单员; "所有" or empty adds nothing
    QString Code;       // 单号, compared exactly after trimming
    bool OpenOnly = false; // 仅显示未收付, ticked and visible
    bool Voided = false;   // 显示作废
};

// True for a filter field that compares as a number.
bool IsFindNumberField(const QString& fieldName);

// The filter pieces, each beginning with a blank: audit state, maker, code, open amount (stock vouchers
// only), voided state, then the generated fields when the panel is shown.
QString FindOrderSqlContent(const FindFixedFilter& fixed, const QString& table, bool showFilter,
                            const QList<FindFilterField>& fields);

// The rows a user may see as navigation limits them: his own vouchers when OnlySeeMe holds and he may
// not audit (msgId, operation 5), and for stock vouchers the stores of his list.
QString FindOrderUserLimit(const QString& table, long msgId);

// The start and end bounds of a date range: a date without time becomes its day's 00:00:00 and 23:59:59.
QString FindStartBound(const QDateTime& start, bool hasTime);
QString FindEndBound(const QDateTime& end, bool hasTime);

// The list query of find, pick and settlement modes; the date bounds are #…# literals the dialect
// translator turns into each engine's form. order: appended as given (the settlement variants' order).
QString FindOrderListSql(const QString& table, long orderType, const QString& start, const QString& end,
                         const QString& content, const QString& order);
// The project audit list: the date range only, newest first.
QString FindAuthListSql(const QString& table, const QString& start, const QString& end);
