/*
 * Supplies the report builders with pieces of SQL text and with RptRun, which carries out their
 * statements on the open account set. A builder joins the grouping, filter, date and number texts
 * into a statement and hands it to a run. The run notes each statement before executing it, so an
 * error raised afterwards can be logged with the last one. ok() has to be asked first, because the
 * statement methods use the database pointer unchecked.
 */
#include "reports/mdlRpt_Frame.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"

namespace {
const QString kRptFrameWho = QStringLiteral("mdlRpt");
} // namespace

QString RptGroupList(long showSizeColor, long showPiHao) {
    QString list = showSizeColor != 0 ? QStringLiteral("CLCode,Unit,CLName,XHType,Color,SizeEx ")
                                      : QStringLiteral("CLCode,Unit,CLName,XHType ");
    if (showPiHao == 1) list += QStringLiteral(",PiHao");
    return list;
}

QStringList RptGroupFields(const QString& groupList) {
    QStringList out;
    for (const QString& part : groupList.split(u',')) {
        const QString name = part.trimmed();
        if (!name.isEmpty()) out << name;
    }
    return out;
}

QString RptFilterAnd(const QString& filter) {
    const QString f = filter.trimmed();
    if (f.isEmpty()) return QString();
    // The word alone: a condition on a column named "Andxxx" is no leading "and".
    static const QRegularExpression leadingAnd(QStringLiteral("^and(\\s|\\(|$)"),
                                               QRegularExpression::CaseInsensitiveOption);
    return (leadingAnd.match(f).hasMatch() ? QStringLiteral("  ") : QStringLiteral(" and ")) + f;
}

QString RptDate(const clsDbAdo& db, const QString& text) {
    const QChar delim = db.DBType == 1 ? QChar(u'\'') : QChar(u'#');
    return delim + text + delim;
}

bool RptYear(const QString& yearText, long& year) {
    static const QRegularExpression whole(QStringLiteral("^\\d{1,4}$"));
    const QString t = yearText.trimmed();
    // "0" and "0000" match the pattern too, so the value is tested as well. year is written only
    // on success.
    if (whole.match(t).hasMatch() && t.toLong() >= 1) {
        year = t.toLong();
        return true;
    }
    MsgBox(QStringLiteral("年份不正确！"), vbExclamation);
    return false;
}

QString RptNumber(double value) {
    if (value == std::floor(value) && std::fabs(value) < 1e15) return QString::number(qlonglong(value));
    // 2.5 becomes "2.500000000000000" and is trimmed to "2.5". Trimming stops at the point, so
    // 1e15 keeps its own zeros and loses only the bare point.
    QString s = QString::number(value, 'f', 15);
    while (s.endsWith(u'0')) s.chop(1);
    if (s.endsWith(u'.')) s.chop(1);
    return s;
}

RptRun::RptRun(const QString& builder, const QString& progress, QSet<long> passOver, QString hint)
    : builder_(builder), hint_(std::move(hint)), passOver_(std::move(passOver)), db_(gDbData.get()) {
    SetProgressOn(progress);
}

RptRun::~RptRun() { SetProgressOff(); }

bool RptRun::server() const { return db_ && db_->DBType == 1; }

void RptRun::Log(const QString& extra, const QString& message) const {
    WriteErrLog(kRptFrameWho, builder_, extra, message + hint_);
}

void RptRun::advance() {
    // From 0 the steps are 18, 14, 11, 9. From 86 on the division gives 0 and the minimum of 1
    // takes over; past 90 the count still rises but the bar stays where it is.
    shown_ += std::max(1, (90 - shown_) / 5);
    if (shown_ <= 90) SetProgressValue(shown_);
}

bool RptRun::Exec(const QString& sql) {
    sql_ = sql;
    advance();
    if (db_->ExecSQL(sql, 600)) return true;
    Log(sql, db_->ErrText());
    return false;
}

bool RptRun::ExecParams(const QString& sql, const QVariantList& params) {
    sql_ = sql;
    advance();
    // Only the statement text reaches the log on a failure; the bound values do not.
    if (db_->ExecSQLParams(sql, params)) return true;
    Log(sql, db_->ErrText());
    return false;
}

RecordsetPtr RptRun::Open(const QString& sql) {
    sql_ = sql;
    advance();
    RecordsetPtr rs = db_->OpenRs(sql, 2, 3, 3, 300);
    if (!rs) Log(sql, db_->ErrText());
    return rs;
}

bool RptRun::caught(long number, const QString& description) {
    // A passed-over error still ends the body: Trap gives false for it as well, only without a log
    // entry and with the error state cleared.
    if (passOver_.contains(number)) {
        Err::Clear();
        return false;
    }
    Err::Set(number, description);
    Log(sql_, description);
    return false;
}
