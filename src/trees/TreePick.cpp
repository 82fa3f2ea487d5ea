/*
 * Builds the permission condition for a group table and tests a picked ID against the list inside
 * that condition's brackets.
 */
#include "trees/TreePick.h"

#include <QStringList>

#include "services/mdlSystem.h"
#include "util/vb.h"

QString TreePickRestriction(const QString& table, long allRight, long withParent) {
    if (allRight == 1) return QString();
    return GetGroupPermSql(table, QStringLiteral("ID"), 0, withParent);
}

bool TreePickAllowed(const QString& restriction, long id) {
    if (restriction.isEmpty()) return true;
    const qsizetype open = restriction.indexOf(QLatin1Char('('));
    const qsizetype close = restriction.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close <= open) return false;
    QStringList ids = restriction.mid(open + 1, close - open - 1).split(QLatin1Char(','));
    // For a condition ending in "(2,12,0)" the IDs 2 and 12 remain, so 2 and 12 are admitted while
    // 1 and 0 are refused.
    if (!ids.isEmpty()) ids.removeLast(); // the closing 0 is no permitted group
    for (const QString& s : ids)
        if (!s.trimmed().isEmpty() && static_cast<long>(Val(s)) == id) return true;
    return false;
}

QString TreePickRefusal(const QString& nodeText) {
    return QStringLiteral("用户无法操作分组[") + nodeText + QStringLiteral("],请选择该分组子节点，重试！");
}
