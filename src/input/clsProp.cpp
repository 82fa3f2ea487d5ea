/*
 * Turns the current row of a recordset into a clsProp, for two row layouts that name some of their
 * columns differently. Both builders read field by field through the same three helpers for
 * numbers, flags and text, and return the result by value. The tab index comes from the caller,
 * not from the row.
 */
#include "input/clsProp.h"

#include "platform/db/Recordset.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// The value is rounded before it becomes a long, so a fraction is not just cut off: 2.7 gives 3.
long propNumber(const Recordset& rs, const char* field) {
    return long(Round(Val(rs.Fields(QLatin1String(field)))));
}

// A missing column keeps the default; an empty or unreadable flag stops the build as a type mismatch.
bool propTruth(const Recordset& rs, const char* field, bool dft = false) {
    if (rs.FieldIndex(QLatin1String(field)) < 0) return dft;
    const QVariant v = rs.Fields(QLatin1String(field));
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    const QString text = CStr(v).trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    // Reached only by values that are neither Boolean nor the words True or False: -1 and 1 give
    // true, 0 gives false.
    bool number = false;
    const double d = text.toDouble(&number);
    if (!number) Err::Raise(13, QStringLiteral("Type mismatch: ") + QLatin1String(field));
    return d != 0;
}

QString propText(const Recordset& rs, const char* field) { return CStr(rs.Fields(QLatin1String(field))); }

} // namespace

clsProp PropFromTabRow(const Recordset& rs, long tabIndex) {
    clsProp p;
    p.TabIndex = tabIndex;
    p.ID = propNumber(rs, "ID");
    p.TabData = propNumber(rs, "TabData");
    p.GridType = propNumber(rs, "GridType");
    p.GridChild = propNumber(rs, "GridChild");
    p.HasToolBar = propTruth(rs, "HasToolBar");
    p.TabVisible = propTruth(rs, "TabVisible");
    p.TabCaption = propText(rs, "TabCaption");
    p.TableName = propText(rs, "TableName");
    p.ChildTableName = propText(rs, "ChildTableName");
    p.ViewName = propText(rs, "ViewName");
    p.GridChildWidth = propNumber(rs, "GridChildWidth");
    p.ControlType = propNumber(rs, "ControlType");
    p.OrderType = propNumber(rs, "OrderType");
    return p;
}

// TabData, GridChildWidth and OrderType are not set from this layout and keep the values a new
// clsProp starts with.
clsProp PropFromTblListRow(const Recordset& rs, long tabIndex) {
    clsProp p;
    p.TabIndex = tabIndex;
    p.ID = propNumber(rs, "ID");
    p.GridType = propNumber(rs, "GridType");
    p.GridChild = propNumber(rs, "GridTypeC");
    p.HasToolBar = propTruth(rs, "HasToolBar");
    // Fixed, not read from the row.
    p.TabVisible = true;
    p.TabCaption = propText(rs, "Caption");
    p.TableName = propText(rs, "tblName");
    p.ChildTableName = propText(rs, "TableSub");
    p.ViewName = propText(rs, "TableView");
    p.ControlType = propNumber(rs, "ControlType");
    return p;
}
