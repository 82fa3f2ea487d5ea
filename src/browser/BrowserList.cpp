/*
 * Composes the text of a list's select statement from its configuration; running it is left to the
 * caller. A list with a view, or without a group table, reads a single source, while the others
 * join the group table G to the record table M. The where clause is then built from the query or
 * group choice, the fixed condition, the user's rights and the tree mode, and the sort order comes
 * last. The alias settled at the start has to be used alike in the columns, the ParentID test and
 * the order.
 */
#include "browser/BrowserList.h"

#include "browser/BrowserConfig.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "services/mdlSystem.h"
#include "util/vb.h"

namespace {

bool listSimpleForm(const BrowserConfig& cfg) { return cfg.mstrTableGroup.isEmpty() || !cfg.mstrViewName.isEmpty(); }

// The views whose rows carry a GroupID the user's group rights apply to.
bool listGroupPermView(const QString& view) {
    // Keep new entries in lower case: the view name is lowered before the comparison, so a capital
    // here would never match.
    static const QStringList views{"v_pub_customer", "v_equipmentex", "v_member",   "v_htb",   "v_rs_employee",
                                   "v_pub_cjb",      "v_equipment",   "v_rs_dab", "v_ht_gcb"};
    return views.contains(view.toLower());
}

} // namespace

QString ListAlias(const BrowserConfig& cfg) { return listSimpleForm(cfg) ? QString() : QStringLiteral("M"); }

QString ComposeListSql(const BrowserConfig& cfg, const QString& condition, long top, const QString& nodeIndexs,
                       const QStringList& columns) {
    const QString source = cfg.mstrViewName.isEmpty() ? cfg.mstrTableName : cfg.mstrViewName;
    const QString alias = ListAlias(cfg);
    QString read;
    if (columns.isEmpty()) {
        read = alias.isEmpty() ? QStringLiteral("*") : alias + QStringLiteral(".*");
    } else {
        // With alias M the columns ID and Name become "M.ID,M.Name"; without an alias they stay
        // "ID,Name".
        for (const QString& c : columns) {
            if (!read.isEmpty()) read += QLatin1Char(',');
            read += alias.isEmpty() ? c : alias + QLatin1Char('.') + c;
        }
    }
    QString sql;
    if (alias.isEmpty()) {
        const QString topText = top > 0 ? QStringLiteral("Top ") + QString::number(top) : QString();
        sql = QStringLiteral("Select ") + topText + QLatin1Char(' ') + read + QStringLiteral(" From ") + source;
    } else {
        const QString field = cfg.mstrGroupField;
        const QString lower = field.toLower();
        // The right join keeps records whose group does not exist; their group code and name come
        // back null. Grouping by ObjID names these two columns ObjCode and ObjName, any other
        // group field GroupCode and GroupName.
        if (lower == QLatin1String("objid"))
            sql = QStringLiteral("Select G.Code As ObjCode,G.Name As ObjName, ") + read + QStringLiteral(" From ") + cfg.mstrTableGroup +
                  QStringLiteral("  As G RIGHT Join   ") + cfg.mstrTableName + QStringLiteral(" As M On G.ID=M.ObjID ");
        else if (lower == QLatin1String("groupid"))
            sql = QStringLiteral("Select G.Code As GroupCode,G.Name As GroupName, ") + read + QStringLiteral(" From ") +
                  cfg.mstrTableGroup + QStringLiteral("  As G RIGHT Join   ") + cfg.mstrTableName +
                  QStringLiteral(" As M On G.ID=M.GroupID ");
        else if (field.trimmed().isEmpty()) // a layout without a group field (设备调拨单) joins no group
            sql = QStringLiteral("Select ") + read + QStringLiteral(" From ") + cfg.mstrTableName + QStringLiteral(" As M ");
        else
            sql = QStringLiteral("Select G.Code As GroupCode,G.Name As GroupName, ") + read + QStringLiteral(" From ") +
                  cfg.mstrTableGroup + QStringLiteral("  As G RIGHT Join   ") + cfg.mstrTableName + QStringLiteral(" As M On G.ID=M.") +
                  field + QLatin1Char(' ');
    }

    QString w;
    // A condition given by the caller takes the place of the chosen groups, which count only when
    // it is empty. One that starts with lower-case "and" gets a true term in front: "and Qty>5"
    // becomes " 1=1 and Qty>5".
    const QString given = condition.trimmed();
    if (!given.isEmpty())
        w = given.left(3) == QLatin1String("and") ? QStringLiteral(" 1=1 ") + given : given;
    else if (!nodeIndexs.isEmpty())
        w = cfg.mstrParentKey + QStringLiteral(" In (") + nodeIndexs + QLatin1Char(')');
    else
        w = QStringLiteral("1=1");
    if (!cfg.mstrSqlCont.isEmpty()) {
        if (w.isEmpty()) w = QStringLiteral(" 1=1 ");
        w += QStringLiteral(" and ") + cfg.mstrSqlCont;
    }

    // The first matching case decides: grid type 6082 takes its own rights condition whatever the
    // approval state, and approval state 1 drops the group rights even for the views listed above.
    QString perm;
    if (cfg.mlngGridType == 6082)
        perm = GetBillManSql(cfg.mlngMsgID);
    else if (cfg.mlngAuthState == 1)
        perm.clear();
    else if (listGroupPermView(cfg.mstrViewName))
        perm = GetGroupPermSql(cfg.mstrTableGroup, QStringLiteral("GroupID"));
    if (!perm.isEmpty()) w += QStringLiteral(" and ") + perm;

    sql += QStringLiteral(" Where ") + w;
    // Tree mode lists only top-level records, those whose ParentID is 0.
    if (cfg.mlngShowTree == 1)
        sql += alias.isEmpty() ? QStringLiteral(" And ParentID=0 ") : QStringLiteral(" And ") + alias + QStringLiteral(".ParentID=0 ");
    const QString newestFirst = alias.isEmpty() ? QStringLiteral(" Order By ID desc") : QStringLiteral(" Order By M.ID desc");
    // The order decides which rows a Top limit keeps: "Top 600" with ID descending returns the 600
    // highest IDs, so the layout's own sort is not used here.
    if (top > 0) {
        sql += newestFirst;
    } else {
        // A list that opens on its newest rows (no navigation tree) keeps them newest first when it is queried
        // or loaded whole, unless its layout sorts it: one order, whichever road loaded it.
        const QString sorted = GetGridOrderBy(cfg.mlngGridType, false, alias);
        sql += !sorted.isEmpty() ? sorted : cfg.mbShowNav ? GetGridOrderBy(cfg.mlngGridType, true, alias) : newestFirst;
    }
    return sql;
}
