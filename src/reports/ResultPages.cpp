/*
 * Turns one ordered query into a row count and single pages of it. The count wraps the query, less
 * its closing Order By, in a Select Count(*) and is kept after the first success. A page is the
 * query with a LIMIT and OFFSET added, read afresh at each call.
 */
#include "reports/ResultPages.h"

#include <algorithm>

#include "platform/db/clsDbAdo.h"

namespace {

// The statement without its closing Order By list, so that the count sorts nothing. Only an Order By
// outside every bracket and quote is the statement's own.
QString withoutOrder(const QString& statement) {
    static const QString kOrder = QStringLiteral("order by ");
    const QString lower = statement.toLower();
    qsizetype cut = -1;
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const QChar ch = lower.at(i);
        if (ch == u'\'') quoted = !quoted;
        if (quoted) continue;
        if (ch == u'(') ++depth;
        else if (ch == u')') --depth;
        else if (depth == 0 && (i == 0 || lower.at(i - 1).isSpace()) && QStringView(lower).mid(i).startsWith(kOrder)) cut = i;
    }
    return cut < 0 ? statement : statement.left(cut).trimmed();
}

} // namespace

ResultPages::ResultPages(clsDbAdo& db, QString statement) : db_(db), statement_(std::move(statement)) {}

long ResultPages::Count() {
    // A failed count leaves count_ at -1, so the next call asks the database again.
    if (count_ >= 0) return count_;
    const RecordsetPtr rs =
        db_.OpenRsReadOnly(QStringLiteral("Select Count(*) From (") + withoutOrder(statement_) + QStringLiteral(") As PageRows"));
    if (!rs || rs->Eof()) return -1;
    count_ = long(rs->Fields(0).toLongLong());
    return count_;
}

RecordsetPtr ResultPages::Page(long page, long size) {
    if (size < 1) return db_.OpenRsReadOnly(statement_);
    // Page 3 of 50 rows skips (3 - 1) * 50 = 100; a page below 1 counts as page 1.
    const qint64 skip = qint64(std::max(1L, page) - 1) * size;
    return db_.OpenRsReadOnly(statement_ + QStringLiteral(" LIMIT %1 OFFSET %2").arg(size).arg(skip));
}
