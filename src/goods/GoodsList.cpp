/*
 * Builds the SQL text for listing, searching and locating goods, and stores a manual sort order.
 * The three text builders touch no database: they return a statement or condition for the caller
 * to run, and GoodsListSql and GoodsSearchCondition return an empty string when there is nothing
 * to run or add. SaveGoodsOrder is the exception, as it writes through a transaction of its own.
 */
#include "goods/GoodsList.h"
#include "goods/mdlMtl_Find.h"

#include <QRegularExpression>

#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"

namespace {
// A comma list of whole numbers: what a group filter may be.
bool isIdList(const QString& list) {
    // Accepts "3, -1 ,12" and refuses an empty text or "3,". Being static, the expression is built
    // once.
    static const QRegularExpression re(QStringLiteral("^\\s*-?\\d+(\\s*,\\s*-?\\d+)*\\s*$"));
    return re.match(list).hasMatch();
}
} // namespace

QString GoodsListSql(const GoodsListQuery& q) {
    const QString cond = q.Condition.trimmed();
    // A text that is not such a list counts as no filter, and so never reaches the statement.
    const QString filter = isIdList(q.GroupFilter) ? q.GroupFilter.trimmed() : QString();
    QString sql;
    // Warehouse goods take their own route, which reads neither Condition nor View. In the other
    // branch a condition goes before the group filter, which is used only when the condition is
    // empty.
    if (q.ShowCK) {
        QString group;
        if (!filter.isEmpty()) group = QStringLiteral(" GroupID In(") + filter + QStringLiteral(")");
        else if (q.SelectedChildren > 20) return QString();
        else group = QStringLiteral("1=1");
        // The group permission holds here too: the warehouse option shows no goods of a hidden group.
        if (!q.PermSql.isEmpty()) group += QStringLiteral(" and ") + q.PermSql;
        const QString limit =
            q.CKList.isEmpty()
                ? QStringLiteral(" DownAmount<>0 Or UpAmount<>0 ")
                : QStringLiteral(" ( DownAmount<>0 Or UpAmount<>0 )  And  CKName In (") + q.CKList + QStringLiteral(")");
        // The inner select groups by CLCode, so a goods with limits in three warehouses is still
        // joined once, not three times.
        sql = QStringLiteral("SELECT C.*, J.CLCode FROM v_PubCJB AS C INNER JOIN (Select CLCode From JXC_CKCJB  Where ") +
              limit + QStringLiteral(" Group By CLCode ) AS J ON C.Code = J.CLCode Where ") + group;
    } else {
        if (!cond.isEmpty() && cond.left(3).compare(QLatin1String("and"), Qt::CaseInsensitive) == 0)
            sql = QStringLiteral("Select * From ") + q.View + QStringLiteral(" Where 1=1 ") + cond;
        else if (!cond.isEmpty())
            sql = QStringLiteral("Select * From ") + q.View + QStringLiteral(" Where ") + cond;
        else if (!filter.isEmpty())
            sql = QStringLiteral("Select * From ") + q.View + QStringLiteral(" where GroupID In(") + filter + QStringLiteral(")");
        else
            sql = QStringLiteral("Select * From ") + q.View + QStringLiteral(" Where 1=1 ");
        // Each form above already ends in a Where clause, which is why the permission can simply
        // be added with "and".
        if (!q.PermSql.isEmpty()) sql += QStringLiteral(" and ") + q.PermSql;
    }
    // OrderBy is appended directly and must bring its own leading space.
    return sql + q.OrderBy;
}

QString GoodsSearchCondition(const GoodsSearch& s) {
    // The key is used as a column name, which cannot be quoted like a value, so it has to be a
    // plain one.
    if (!IsPlainIdent(s.Key)) return QString();
    if (s.DateMode) {
        if (!s.Start.isValid() || !s.End.isValid()) return QString();
        // The bounds take in whole days: with the same day as start and end, the range runs from
        // 00:00:00 to 23:59:59.
        const QString start = s.Start.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
        const QString end = s.End.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
        // Database type 0 takes date literals between # signs, the other types between quotes.
        if (s.DBType == 0)
            return QStringLiteral(" ") + s.Key + QStringLiteral(">= #") + start + QStringLiteral("# And ") + s.Key +
                   QStringLiteral("<=#") + end + QStringLiteral("# ");
        return QStringLiteral(" ") + s.Key + QStringLiteral(">= '") + start + QStringLiteral("' And ") + s.Key +
               QStringLiteral("<='") + end + QStringLiteral("' ");
    }
    if (s.ListShown) {
        // This list entry stands for all values and therefore adds no condition.
        if (s.Text == QStringLiteral("所有")) return QString();
        // This key is compared with the number behind the chosen entry, not with its text; an
        // entry whose data is no whole number gives no condition.
        if (s.Key.compare(QLatin1String("memcardtype"), Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const qlonglong v = s.ItemData.toLongLong(&ok);
            return ok ? s.Key + QStringLiteral("=") + QString::number(v) : QString();
        }
    }
    if (s.Text.isEmpty()) return QString();
    // Text searched in the two code columns passes through TypedGoodsCode first; for other columns
    // it is used as typed.
    const bool code = s.Key.compare(QLatin1String("Code"), Qt::CaseInsensitive) == 0 ||
                      s.Key.compare(QLatin1String("BarCode"), Qt::CaseInsensitive) == 0;
    return s.Key + QStringLiteral(" like ") + SqlQuoteLike(code ? TypedGoodsCode(s.Text) : s.Text);
}

// CodeF keeps the goods code apart from the group's columns. The inner join gives no row for a
// goods whose group does not exist. Both table names go in as they are, so they must be plain.
QString GoodsFindPosSql(const QString& goodsTable, const QString& groupTable, const QString& code) {
    return QStringLiteral("SELECT C.Code AS CodeF, G.* FROM ") + goodsTable + QStringLiteral(" AS C INNER JOIN ") +
           groupTable + QStringLiteral(" AS G ON C.GroupID = G.ID WHERE (((C.Code)=") + SqlQuote(code) +
           QStringLiteral("));");
}

// The position in the list gives the number: for IDs 7 and 3, the goods with ID 7 gets 1 and the
// one with ID 3 gets 2. Goods outside the list keep their number.
bool SaveGoodsOrder(clsDbAdo& db, const QString& goodsTable, const QList<qlonglong>& ids, QString* err) {
    const auto fail = [&](const QString& why) {
        if (err) *err = why;
        return false;
    };
    if (!IsPlainIdent(goodsTable)) return fail(QStringLiteral("not a table: ") + goodsTable);
    DbTransaction tx(&db);
    if (!tx.Open()) return fail(db.ErrText());
    for (qsizetype i = 0; i < ids.size(); ++i)
        if (!db.ExecSQLParams(QStringLiteral("Update ") + goodsTable + QStringLiteral(" Set OrderNo=? Where ID=?"),
                              {qlonglong(i + 1), ids[i]}))
            return fail(db.ErrText());
    return tx.Commit() || fail(db.ErrText());
}
