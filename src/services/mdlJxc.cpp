/*
 * Answers small questions of business code with one query or one dictionary look-up each. Queries
 * go to the account set in gDbData unless a function uses the connection it is given, and their
 * first row is reduced to a number or a text. Unit and currency factors come from UnitDict and
 * MoneyDict in memory through one shared look-up. Table, field and expression texts go into the
 * SQL as they are, so they must come from the program; names are passed through SqlQuote.
 */
#include "services/mdlJxc.h"

#include "app/AppGlobals.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

const QString kJxcWho = QStringLiteral("mdlJXC");

clsDbAdo* jxcData() { return gDbData.get(); }

// The first column of the first row read as a number; 0 when there is none.
double jxcFirstNumber(const RecordsetPtr& rs) {
    if (!rs || rs->Eof() || rs->FieldCount() < 1) return 0;
    return Val(CStr(rs->Fields(0)));
}

// The named field of the first row of sql as text; no value when there is no row; logged on failure.
QVariant jxcFieldOfFirstRow(const QString& sql, const QString& field, const char* proc) {
    // A null recordset means the query failed and is logged; an empty one is an ordinary miss and
    // returns an invalid value without a log entry.
    RecordsetPtr rs = jxcData() ? jxcData()->OpenRs(sql) : nullptr;
    if (!rs) {
        WriteErrLog(kJxcWho, QString::fromLatin1(proc), sql, jxcData() ? jxcData()->ErrText() : QStringLiteral("no account set"));
        return {};
    }
    QVariant value;
    if (!rs->Eof()) value = CStr(rs->Fields(field));
    rs->Close();
    return value;
}

double jxcRate(const QHash<QString, clsUnit>& dict, const QString& name, QString& base) {
    const auto it = dict.constFind(UnitKey(name));
    if (it == dict.constEnd()) {
        // An unknown name becomes its own base, so it can match itself or a unit whose base has
        // that name, but no other.
        base = name;
        return 1;
    }
    base = it->BaseUnit;
    return it->dXS;
}

} // namespace

// ---- rows and values ----

RecordsetPtr OpenRsByID(long id, clsDbAdo* db, const QString& table) {
    if (!db) db = jxcData();
    if (!db) return nullptr;
    return db->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=") + QString::number(id));
}

RecordsetPtr GetRsByName(const QString& name, const QString& table) {
    const QString sql = QStringLiteral("Select * From ") + table + QStringLiteral("  Where Name=") + SqlQuote(name);
    RecordsetPtr rs = jxcData() ? jxcData()->OpenRs(sql) : nullptr;
    if (!rs) WriteErrLog(kJxcWho, QStringLiteral("GetRsByName"), sql, jxcData() ? jxcData()->ErrText() : QString());
    return rs;
}

double GetSumByObjID(clsDbAdo*, const QString& table, long objId, const QString& expression, const QString& condition) {
    QString cond = Trim(condition);
    // The condition follows a Where that already has a term, so it needs a joining "and": "Qty>0"
    // becomes " and Qty>0", while "AND Qty>0" is left alone.
    if (!cond.isEmpty() && LCase(Left(cond, 3)) != QLatin1String("and")) cond = QStringLiteral(" and ") + cond;
    const QString sql = QStringLiteral("Select Sum(") + expression + QStringLiteral(") From ") + table +
                        QStringLiteral(" Where ObjID=") + QString::number(objId) + QStringLiteral(" ") + cond;
    RecordsetPtr rs = jxcData() ? jxcData()->OpenRs(sql) : nullptr;
    if (!rs) {
        WriteErrLog(kJxcWho, QStringLiteral("GetSumByObjID"), sql, jxcData() ? jxcData()->ErrText() : QString());
        return 0;
    }
    return jxcFirstNumber(rs);
}

double GetSumByWhere(clsDbAdo*, const QString& table, const QString& expression, const QString& where) {
    if (!jxcData()) return 0;
    return jxcFirstNumber(jxcData()->OpenRs(QStringLiteral("Select Sum(") + expression + QStringLiteral(") From ") +
                                            table + QStringLiteral(" Where ") + where));
}

double GetScalarBySql(clsDbAdo* db, const QString& sql) {
    if (!db) return 0;
    QString text = sql;
    // Date literals written as #2024-01-31# become '2024-01-31', the form a server accepts. The
    // change is made on a copy, so the caller's sql stays as it was.
    if (jxcData() && jxcData()->DBType == 1) text.replace(u'#', u'\'');
    return jxcFirstNumber(db->OpenRs(text));
}

QVariant GetValueByNameEx(const QString& name, const QString& table, const QString& field) {
    return jxcFieldOfFirstRow(QStringLiteral("Select * From ") + table + QStringLiteral("  Where Name=") + SqlQuote(name),
                              field, "GetValueByNameEx");
}

QVariant GetValueByName(long id, const QString& table, const QString& field) {
    return jxcFieldOfFirstRow(QStringLiteral("Select * From ") + table + QStringLiteral("  Where ID=") + QString::number(id),
                              field, "GetValueByName");
}

// ---- units ----

double GetUnitConvRate(const QString& fromUnit, const QString& toUnit) {
    QString toBase, fromBase;
    const double toRate = jxcRate(UnitDict, toUnit, toBase);
    const double fromRate = jxcRate(UnitDict, fromUnit, fromBase);
    // Factors compare only within one base. From a unit of 12 to one of 4 with the same base gives
    // 12 / 4 = 3; two different unknown units have different bases and give 0.
    if (toBase != fromBase) return 0;
    // A target without a factor converts to nothing rather than to infinity.
    return toRate == 0 ? 0 : fromRate / toRate;
}

double GetUnitRate(const QString& unit, QString& baseUnit) { return jxcRate(UnitDict, unit, baseUnit); }

double GetMoneyRate(const QString& money, QString& baseMoney) { return jxcRate(MoneyDict, money, baseMoney); }

// The results are Visual Basic interval codes, where "m" is months, not minutes. Another word
// gives an empty text, which the caller must handle before any date arithmetic.
QString GetDateInterval(const QVariant& periodUnit) {
    const QString word = CStr(periodUnit);
    if (word == QStringLiteral("年")) return QStringLiteral("yyyy");
    if (word == QStringLiteral("月")) return QStringLiteral("m");
    if (word == QStringLiteral("日")) return QStringLiteral("d");
    if (word == QStringLiteral("小时")) return QStringLiteral("h");
    return QString();
}
