#pragma once
// What every goods, money and contract analysis of the report window shares: the goods grouping list, the
// query-field condition as the builders append it, dates in the account set's dialect, the year box, and
// one run of a builder (its progress text, its statements with their failures logged under "mdlRpt" and
// the builder's name, the progress hidden on every way out).
#include <QSet>
#include <QString>

#include "platform/db/Recordset.h"

class clsDbAdo;
class GridModel;

// The goods grouping list of the report window's options: "CLCode,Unit,CLName,XHType " or, by colour and
// size, "CLCode,Unit,CLName,XHType,Color,SizeEx ", with ",PiHao" appended by batch. The blank stays.
QString RptGroupList(long showSizeColor, long showPiHao);

// The column names of a grouping list, trimmed, in order ("CKName," before it included).
QStringList RptGroupFields(const QString& groupList);

// The query-field condition to append to a Where clause: empty for none; else trimmed, led by two blanks
// when it already begins with the word "and" (any case), by " and " otherwise. Values keep their letters.
QString RptFilterAnd(const QString& filter);

// A date or date-and-time text between the dialect's delimiters: #…# for a file, '…' for a server. Only
// the builder's own dates are written so; a "#" inside a query-field value stays data.
QString RptDate(const clsDbAdo& db, const QString& text);

// The year box as a whole number (blanks around it allowed, 1 to 9999). Anything else shows the warning
// "年份不正确！" and gives false: the analysis runs nothing.
bool RptYear(const QString& yearText, long& year);

// A number as the statements write it: plain decimal, no exponent, no rounding beyond a double's digits.
QString RptNumber(double value);

// The temporary page cache a goods analysis holds on a file while it fills and reads its work tables
// (CacheScope): a result over years of lines is some tens of MB.
constexpr int kRptTempCacheKiB = 64 * 1024;

// One run of a builder on the open account set. The progress text shows while it lives. A statement the
// database refuses is logged (the statement and the database's text, followed by the run's hint) and the
// run goes on with the next one; Trap() logs a raised error the same way unless its number is one the
// builder passes over. No message box is shown.
class RptRun {
public:
    RptRun(const QString& builder, const QString& progress, QSet<long> passOver = {}, QString hint = {});
    ~RptRun();
    RptRun(const RptRun&) = delete;
    RptRun& operator=(const RptRun&) = delete;

    clsDbAdo* db() const { return db_; }
    bool server() const;
    // False when the account set is not open (nothing can run).
    bool ok() const { return db_ != nullptr; }

    bool Exec(const QString& sql);
    bool ExecParams(const QString& sql, const QVariantList& params);
    RecordsetPtr Open(const QString& sql);
    // Runs body; an error it raises ends it and is logged unless passed over. True when it ran to its end.
    template <class F>
    bool Trap(F&& body);
    void Log(const QString& extra, const QString& message) const;
    const QString& LastSql() const { return sql_; }

private:
    bool caught(long number, const QString& description);
    // The bar moves on with each statement, a smaller step each time: a builder does not know its steps' share.
    void advance();
    int shown_ = 0;
    QString builder_, hint_, sql_;
    QSet<long> passOver_;
    clsDbAdo* db_ = nullptr;
};

#include "util/Err.h"

template <class F>
bool RptRun::Trap(F&& body) {
    try {
        body();
        return true;
    } catch (const VbError& e) {
        return caught(e.Number, e.Description);
    } catch (const std::exception& e) {
        return caught(-1, QString::fromLocal8Bit(e.what()));
    }
}
