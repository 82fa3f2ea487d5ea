// Member card passwords (see mdlHotel_Card.h).
#include "hotel/mdlHotel_Card.h"

#include "platform/db/clsDbAdo.h"
#include "services/mdlUsers.h"
#include "util/Err.h"
#include "util/mdlString.h"

#include <QRegularExpression>

bool MatchMemberCardPwd(clsDbAdo* db, const QString& table, long id, const QString& stored, const QString& typed) {
    if (stored.isEmpty()) return typed.isEmpty();
    // For a hashed value MatchUserPwd alone decides, and nothing is written back.
    if (IsHashedPwd(stored.trimmed())) return MatchUserPwd(stored, typed);
    // Old values: the text itself, compared exactly, or the entry window's scrambled form.
    const bool clear = stored == typed;
    // An empty entry is never tried against the decoded text, so a stored value that decodes to
    // nothing cannot be opened with it.
    const bool scrambled = !clear && !typed.isEmpty() && DecodePwd(stored.trimmed()) == typed;
    if (!clear && !scrambled) return false;
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // The table name is joined into the statement, hence the identifier test. A failed update is
    // only logged: the entry did match, so the card is accepted and the old value stays for the
    // next attempt.
    if (db && plain.match(table).hasMatch() &&
        !db->ExecSQLParams(QStringLiteral("Update ") + table + QStringLiteral(" Set pwd=? Where ID=?"),
                           {HashUserPwd(typed), qlonglong(id)}))
        WriteErrLog(QStringLiteral("mdlHotel"), QStringLiteral("MatchMemberCardPwd"), QString(), db->ErrText());
    return true;
}

QString MemberCardRefusal(clsDbAdo& db, const QString& card, long id) {
    const QString number = card.trimmed();
    if (number.isEmpty()) return QString();
    RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select Name From Member Where Trim(CardNo)=? And ID<>? Order By ID"),
                                      {number, qlonglong(id)});
    // When the query fails the card is refused with the reason, so a duplicate cannot slip through
    // on an error.
    if (!rs) return QStringLiteral("会员卡号无法核对：") + db.ErrText();
    if (rs->Eof()) return QString();
    return QStringLiteral("会员卡号[") + number + QStringLiteral("]已属于会员[") + rs->FieldText(0) + QStringLiteral("]，不能重复使用！");
}
