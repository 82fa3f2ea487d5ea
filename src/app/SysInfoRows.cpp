/*
 * Reads and changes the parameter rows of Sys_Info through a connection the caller supplies,
 * keeping no rows between calls. Add and Delete explain a refusal in the caller's string, which
 * must not be null and stays untouched on success. Add asks CodeTaken before it inserts, and
 * Delete spares rows whose IsOrg is not 0.
 */
#include "app/SysInfoRows.h"

#include <QStringList>
#include <QVariantList>

#include "platform/db/clsDbAdo.h"
#include "util/vb.h"

namespace SysInfoRows {

RecordsetPtr Load(clsDbAdo& db) {
    return db.OpenRs(QStringLiteral("Select * From Sys_Info Order By OrderNo, ID"));
}

// Ignores letter case and outer spaces, so " rgntype " is hidden too.
bool IsHiddenCode(const QString& code) {
    const QString c = code.trimmed().toUpper();
    return c == QLatin1String("RGNTYPE") || c == QLatin1String("PROJTYPE");
}

bool SaveField(clsDbAdo& db, long id, const QString& field, const QString& value) {
    static const QStringList fields{QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Cont")};
    // The field name goes into the statement as plain text, so it has to be one of the three
    // listed; another name returns false before the database is touched.
    if (!fields.contains(field, Qt::CaseInsensitive)) return false;
    return db.ExecSQL(QStringLiteral("Update Sys_Info Set ") + field + QStringLiteral("=") + SqlQuote(value) +
                      QStringLiteral(" Where ID=") + QString::number(id));
}

bool CodeTaken(clsDbAdo& db, const QString& code, long exceptId) {
    const RecordsetPtr rs =
        db.OpenRs(QStringLiteral("Select ID From Sys_Info Where Code=") + SqlQuote(code.trimmed()) +
                  QStringLiteral(" And ID<>") + QString::number(exceptId));
    // A failed read counts as taken, so Add refuses a code it could not check.
    return !rs || !rs->Eof();
}

long Add(clsDbAdo& db, const QString& code, const QString& name, QString* refusal) {
    const QString c = code.trimmed();
    if (c.isEmpty()) {
        *refusal = QStringLiteral("参数编码不能为空！");
        return 0;
    }
    if (CodeTaken(db, c)) {
        *refusal = QStringLiteral("参数编码") + c + QStringLiteral("已经存在，请重新输入！");
        return 0;
    }
    const RecordsetPtr last = db.OpenRs(QStringLiteral("Select Max(OrderNo) From Sys_Info"));
    // One past the highest OrderNo: 7 gives 8, and a failed read gives 1.
    const long orderNo = (last && !last->Eof() ? CLng(Val(last->Fields(0))) : 0) + 1;
    const long id = InsertWithNewID(db, QStringLiteral("Sys_Info"),
                                    {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("IsOrg"),
                                     QStringLiteral("Cont"), QStringLiteral("OrderNo")},
                                    {c, name.trimmed(), 0, QString(), qlonglong(orderNo)});
    if (id == 0) *refusal = QStringLiteral("增加参数失败！") + db.ErrText();
    return id;
}

bool Delete(clsDbAdo& db, long id, QString* refusal) {
    const RecordsetPtr rs =
        db.OpenRs(QStringLiteral("Select IsOrg From Sys_Info Where ID=") + QString::number(id));
    if (!rs || rs->Eof()) {
        *refusal = QStringLiteral("该参数已经不存在！");
        return false;
    }
    // Add stores IsOrg as 0, so the rows it makes pass this check and can be deleted.
    if (CLng(Val(rs->Fields(0))) != 0) {
        *refusal = QStringLiteral("系统参数不能删除！");
        return false;
    }
    if (!db.ExecSQL(QStringLiteral("Delete From Sys_Info Where ID=") + QString::number(id))) {
        *refusal = QStringLiteral("删除参数失败！") + db.ErrText();
        return false;
    }
    return true;
}

} // namespace SysInfoRows
