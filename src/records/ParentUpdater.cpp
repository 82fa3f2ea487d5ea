/*
 * Brings a parent record up to date after one of its child rows changed. UpdateParentByChild turns
 * the table name into a branch number and hands the work to the member totals or to the contract,
 * staff or asset branches, the last three with an UpdSession. The session runs its statements
 * behind savepoints and commits when it is destroyed. The Upd functions turn column and form
 * values into the numbers and SQL text that the branches work with.
 */
#include "records/ParentUpdater.h"

#include <QDate>
#include <QDateTime>

#include <cmath>
#include <cstdio>
#include <limits>

#include "app/AppGlobals.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "platform/db/clsDbAdo.h"
#include "services/mdlJxc.h"
#include "util/Err.h"
#include "util/vb.h"

void UpdateEquipBranch(UpdSession& s, int order, const ControlItems* ctrls, const QString& table, long parentId,
                       long recordId);
void UpdateContractBranch(UpdSession& s, int order, const ControlItems* ctrls, const QString& table, long parentId,
                          long recordId);
void UpdateStaffBranch(UpdSession& s, int order, const QString& table, long parentId);

namespace {

const QString kCtlWho = QStringLiteral("mdlControl");

// Names in dispatch order; names sharing a number select one branch.
struct UpdBranchName {
    const char* name;
    int order;
};
// Each number must fall in the range UpdateParentByChild tests for its group: 2 to 22, 24 and 25
// are contracts, 35 to 41 staff, and what is left after 1 goes to the asset branch. A new number
// outside these ranges therefore lands there by default.
constexpr UpdBranchName kUpdBranches[] = {
    {"MEM_PAY", 1},         {"JXC_IOCK", 1},     {"HOTEL_SFB", 1},     {"HT_XMB", 2},         {"HT_FJ_YZSP", 3},
    {"HTB", 4},             {"HT_YJS", 5},       {"HT_SFJH", 6},       {"HT_COST", 7},        {"HT_PRODUCT", 8},
    {"HT_FPGL", 9},         {"HT_SFB", 10},      {"HT_SKB", 11},       {"HT_FKB", 11},        {"HT_FKMX", 12},
    {"HT_CLGY", 13},        {"HT_JSGL", 14},     {"HT_CBF", 15},       {"HT_JDGL", 16},       {"HT_FJ_GZZB", 16},
    {"HT_XMJS", 17},        {"HT_SBJS", 18},     {"OA_AUTH", 19},      {"HT_SCS", 20},        {"HT_CBG", 21},
    {"HT_GD", 22},          {"EQUIP_DBAUTH", 23}, {"HT_ZLZW", 24},     {"HT_SBZL", 25},       {"EQUIP_WX", 26},
    {"EQUIP_RY", 27},       {"EQUIP_SG", 28},    {"EQUIP_BY", 29},     {"EQUIP_IO", 30},      {"EQUIP_DBGL", 31},
    {"EQUIP_DAYS", 32},     {"EQUIP_FYM", 33},   {"EQUIP_ZJDETAIL", 34}, {"RS_DDGL", 35},     {"RS_KQB", 36},
    {"RS_DAIO", 37},        {"CRM_NOTE", 38},    {"CRM_SALEBY", 39},   {"CRM_SALEBY2", 40},   {"VEN_GRADE", 41},
    {"EQUIP_LSM", 42},      {"EQUIP_ZCJJ", 43},
};

} // namespace

// ---- shared rules ----

double UpdNum(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return 0;
    const double v = Val(CStr(value));
    // Keeps infinity and NaN out of the sums and ratios the branches build.
    return std::isfinite(v) ? v : 0;
}

long UpdId(const QVariant& value) {
    const double r = std::nearbyint(UpdNum(value)); // the default rounding mode takes halves to even
    // Clamped before the cast, because converting a double outside the range of long is undefined.
    // Halves show the even rule: 2.5 gives 2 and 3.5 gives 4.
    if (r >= double(std::numeric_limits<long>::max())) return std::numeric_limits<long>::max();
    if (r <= double(std::numeric_limits<long>::min())) return std::numeric_limits<long>::min();
    return long(r);
}

QString UpdNumText(double value) {
    // Negative zero equals 0 as well and so loses its sign.
    if (!std::isfinite(value) || value == 0) return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", value);
    const QString s = QString::fromLatin1(buf);
    const bool neg = s.startsWith(u'-');
    const qsizetype e = s.indexOf(u'e');
    // The digits, without sign, point and trailing zeros, are placed again by the exponent. 1234.5
    // leaves 12345 with exponent 3 and becomes 1234.5; 1200 leaves 12 and gets two zeros back;
    // 0.05 leaves 5 with exponent -2 and gets one zero after the point.
    QString digits = s.mid(neg ? 1 : 0, e - (neg ? 1 : 0)).remove(u'.');
    const int exp = s.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0')) digits.chop(1);
    QString text;
    if (exp < 0) {
        text = QStringLiteral("0.") + QString(-exp - 1, u'0') + digits;
    } else if (digits.size() <= exp + 1) {
        text = digits + QString(exp + 1 - digits.size(), u'0');
    } else {
        text = digits.left(exp + 1) + u'.' + digits.mid(exp + 1);
    }
    return neg ? u'-' + text : text;
}

QString UpdRowText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QString();
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    case QMetaType::Double:
    case QMetaType::Float:
        return UpdNumText(value.toDouble());
    default:
        return CStr(value);
    }
}

QString UpdFormValue(const ControlItems* ctrls, const QString& field) {
    if (!ctrls) return QString();
    ControlItem* item = ctrls->GetItem(field);
    // A missing input and an empty one look the same to the caller.
    return item ? item->Text() : QString();
}

bool UpdIsServer() { return gDbData && gDbData->DBType == 1; }

// tx_ is built from db_, so db_ has to stay declared before it in the class.
UpdSession::UpdSession(const QString& proc)
    : db_(gDbData && gDbData->IsOpen() ? gDbData.get() : nullptr), proc_(proc), tx_(db_) {
    if (!db_) WriteErrLog(kCtlWho, proc_, QString(), QStringLiteral("no account set is open"));
}

// Runs while an exception unwinds as well, so the statements that succeeded before it are still
// committed.
UpdSession::~UpdSession() { Commit(); }

void UpdSession::Commit() {
    if (tx_.Open() && !tx_.Commit()) WriteErrLog(kCtlWho, proc_, QStringLiteral("Commit"), db_->ErrText());
}

template <class F>
bool UpdSession::guarded(const QString& sql, F&& body) {
    if (!db_) return false;
    const bool inTx = tx_.Open();
    // Without a savepoint the body is not run, since its failure could not be undone alone.
    if (inTx && !db_->ExecSQL(QStringLiteral("SAVEPOINT upd_step"))) {
        WriteErrLog(kCtlWho, proc_, sql, db_->ErrText());
        return false;
    }
    const bool ok = body();
    // Read before the savepoint statement below, which may replace the error text.
    const QString err = db_->ErrText();
    if (inTx) db_->ExecSQL(ok ? QStringLiteral("RELEASE SAVEPOINT upd_step") : QStringLiteral("ROLLBACK TO SAVEPOINT upd_step"));
    if (!ok) WriteErrLog(kCtlWho, proc_, sql, err);
    return ok;
}

RecordsetPtr UpdSession::Query(const QString& sql) {
    RecordsetPtr rs;
    guarded(sql, [&] {
        rs = db_->OpenRs(sql, 2, 3, 3, 300);
        return bool(rs);
    });
    return rs;
}

bool UpdSession::Exec(const QString& sql) {
    return guarded(sql, [&] { return db_->ExecSQL(sql, 600); });
}

RecordsetPtr UpdSession::FirstRow(const QString& sql) {
    RecordsetPtr rs = Query(sql);
    // No row and a failed query both come back as null.
    return rs && !rs->Eof() ? rs : nullptr;
}

double UpdSession::ChildSum(const QString& table, long parentId, const QString& expression, const QString& condition) {
    QString cond = condition.trimmed();
    // The condition FlagE=1 gets " and " put before it. One that contains Or needs its own
    // brackets to stay tied to the ObjID test.
    if (!cond.isEmpty() && !cond.startsWith(QLatin1String("and"), Qt::CaseInsensitive)) cond = QStringLiteral(" and ") + cond;
    RecordsetPtr rs = Query(QStringLiteral("Select Sum(") + expression + QStringLiteral(") From ") + table +
                            QStringLiteral(" Where ObjID=") + QString::number(parentId) + u' ' + cond);
    // Sum over no rows yields one row with a null, which UpdNum turns into 0.
    return rs && !rs->Eof() ? UpdNum(rs->Fields(0)) : 0;
}

QString UpdSession::SwapProc(const QString& proc) {
    QString old = proc_;
    proc_ = proc;
    return old;
}

// ---- the updater ----

int UpdateParentBranch(const QString& table) {
    const QByteArray name = table.toUpper().toUtf8();
    for (const UpdBranchName& b : kUpdBranches)
        if (name == b.name) return b.order;
    return 0;
}

void UpdateParentByChild(const ControlItems* ctrls, const QString& table, long parentId, long recordId) {
    const int order = UpdateParentBranch(table);
    if (order == 0) return;
    try {
        // Handled before the session below is built, so that two transactions are not opened on
        // gDbData at once.
        if (order == 1) {
            // The member's totals have one recomputation, with a transaction of its own.
            RecordsetPtr member = gDbData && gDbData->IsOpen() ? OpenRsByID(parentId, gDbData.get(), QStringLiteral("Member"))
                                                               : nullptr;
            if (member && !member->Eof()) UpdateMemberTotals(table, parentId, UpdRowText(member->Fields(QStringLiteral("Code"))));
            return;
        }
        UpdSession s(QStringLiteral("UpdateParentByChild"));
        if ((order >= 2 && order <= 22) || order == 24 || order == 25)
            UpdateContractBranch(s, order, ctrls, table, parentId, recordId);
        else if (order >= 35 && order <= 41)
            UpdateStaffBranch(s, order, table, parentId);
        else
            UpdateEquipBranch(s, order, ctrls, table, parentId, recordId);
    } catch (...) {
        // The updater never raises to the saving window.
        WriteErrLog(kCtlWho, QStringLiteral("UpdateParentByChild"), table, QStringLiteral("unexpected error"));
    }
}
