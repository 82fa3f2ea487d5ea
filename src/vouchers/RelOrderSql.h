#pragma once
// The related-voucher picker's statements without a window: which vouchers a voucher type may reference
// and from which table, the list statement with its fixed conditions, the date range and the query bar,
// and the lines of one listed voucher. Every typed or chosen text reaches the SQL quoted; dates are #…#
// literals that the dialect translator writes for each engine, so no text is ever rewritten afterwards.
#include <QList>
#include <QString>
#include <QVariant>

// Where the list of a voucher type comes from. known is false for a type without related vouchers.
struct RelOrderSource {
    bool known = false;
    QString source;     // JXC_Order, JXC_IOCK, JXC_SQD, SC_JHD, SC_YSD, SC_JGD, JXC_OrderCJB or the caller's table
    QString condition;  // partner and type conditions, empty for none
    long relTypeAfter = 0; // the referenced type once the list is read (sources with lines only)
    bool callerTable = false; // table mode: the caller's table, whatever its name
};

// orderType -1 is table mode: table is the caller's table (it must be a plain name).
RelOrderSource RelOrderListSource(long orderType, long relType, const QString& vender, const QString& customer,
                                  const QString& table = QString());

// The conditions every list takes after the query bar.
struct RelOrderListOptions {
    QString extra;      // "查看"'s date and query-bar condition, empty for none
    bool auditedOnly = false; // parameter YYCheck 1
    long dbVer = 0;     // account-set version: above 10 voided vouchers are left out
    QString maker;      // 制单员, empty for all
};
QString RelOrderListSql(const RelOrderSource& src, long orderType, const RelOrderListOptions& o);
// The alias of the voucher heads in a source that joins them with their lines ("M.", "C."), empty otherwise:
// both sides hold CheckFlag, BillMan, BillDate and such, so the head's must be named.
QString RelOrderHeadAlias(const RelOrderSource& src);

// The table of a listed voucher's lines and its grid type; empty and 0 when the source has none.
void RelOrderLineTable(const RelOrderSource& src, QString& lineTable, long& lineGridType);
// The lines of voucher code (bound as the one parameter).
QString RelOrderPropSql(const QString& lineTable, long lineGridType);

// One combo of the query bar as GetSqlContent reads it.
struct RelQueryField {
    QString key;       // the combo's tag: the layout column it filters
    QString text;
    QVariant itemData; // of the chosen entry; invalid when the text is none of the entries
    bool hidden = false;
    bool inList = true; // the list grid has a column of that key
    int dataType = 0;   // the list column's data type (3 Long, 5 Double, 11 Boolean)
};
// Who asks: the barcode-range setting, the current-department setting and the administrator rights.
struct RelQueryUser {
    bool barCodeRange = false; // AutoCalcCMtlAmount 1
    QString curDept;
    bool admin = true;         // operation 1 of both 1073 and 1249
};
// The query-bar condition, each piece beginning " And ". deptRefused: a department outside the user's own
// was asked for and the user's department was taken instead.
QString RelOrderSqlContent(const QList<RelQueryField>& fields, const RelQueryUser& user, bool like,
                           bool* deptRefused = nullptr);
// "查看"'s condition: the date range on dateField (a date alone takes its whole days) and the query bar;
// empty when there is no date field. head: the list's RelOrderHeadAlias, the date being the head's.
QString RelOrderFindSql(const QString& dateField, const QString& start, const QString& end, const QString& content,
                        const QString& head = QString());
// The voucher types whose list has a source (table mode -1 included).
bool IsRelOrderListType(long orderType);
// The voucher types that may reference earlier vouchers from the voucher window.
bool OrderHasRelOrders(long orderType);
