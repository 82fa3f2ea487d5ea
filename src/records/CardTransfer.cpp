/*
 * Carries a whole-asset transfer into the asset register. ReadCardTransfer loads a stored transfer
 * and the cards of its lines, ScrappedCardRefusal looks for a card that may not be moved, and
 * MoveTransferredCards writes the result to EquipMent. MoveTransferredCards does not look for
 * scrapped cards itself, so its caller has to ask ScrappedCardRefusal first. Long card lists are
 * worked through in blocks of 500 IDs.
 */
#include "records/CardTransfer.h"

#include <QStringList>
#include <QVariantList>

#include "platform/db/clsDbAdo.h"
#include "util/vb.h"

QString ScrappedCardRefusal(clsDbAdo& db, const QList<qlonglong>& cards) {
    constexpr int kChunk = 500;
    for (qsizetype at = 0; at < cards.size(); at += kChunk) {
        QVariantList ids;
        for (qsizetype i = at; i < std::min<qsizetype>(cards.size(), at + kChunk); ++i) ids << cards[i];
        const QStringList marks(ids.size(), QStringLiteral("?"));
        const RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select Code From EquipMent Where ID In (") + marks.join(u',') +
                                                    QStringLiteral(") And (UseState='已报废' Or DelFlag<>0)"),
                                                ids);
        // A failed read refuses the transfer too, so an unreadable register is not taken for one
        // without scrapped cards.
        if (!rs) return QStringLiteral("资产登记无法读取");
        if (!rs->Eof()) return QStringLiteral("资产【") + CStr(rs->Fields(0)) + QStringLiteral("】已经报废，不能调拨！");
    }
    return QString();
}

bool MoveTransferredCards(clsDbAdo& db, const CardTransfer& t, QString* why, const std::function<void(int)>& progress) {
    QStringList sets;
    QVariantList values;
    // In any other state the cards keep their keeper, department and group, and DBState is the one
    // column written.
    if (t.State == kTransferDone) {
        if (!t.Keeper.isEmpty()) {
            sets << QStringLiteral("BGMan=?");
            values << t.Keeper;
        }
        if (!t.Department.isEmpty()) {
            sets << QStringLiteral("UseDepartMent=?");
            values << t.Department;
        }
        if (t.Group > 0) {
            sets << QStringLiteral("GroupID=?");
            values << qlonglong(t.Group);
        }
    }
    sets << QStringLiteral("DBState=?");
    values << t.State;
    const QString head = QStringLiteral("Update EquipMent Set ") + sets.join(u',') + QStringLiteral(" Where ID In (");
    constexpr int kChunk = 500;
    QVariantList ids;
    for (qsizetype i = 0; i < t.Cards.size(); ++i) {
        ids << t.Cards[i];
        // Collects until 500 IDs are waiting or the last card is reached: 1200 cards go out as
        // 500, 500 and 200. An empty list never enters the loop and succeeds without a statement.
        if (ids.size() < kChunk && i + 1 < t.Cards.size()) continue;
        const QStringList marks(ids.size(), QStringLiteral("?"));
        if (!db.ExecSQLParams(head + marks.join(u',') + u')', values + ids)) {
            *why = QStringLiteral("资产登记无法更新：") + db.ErrText();
            // This function opens no transaction, so undoing the blocks already written is up to
            // the caller.
            return false;
        }
        ids.clear();
        if (progress) progress(int(i + 1));
    }
    return true;
}

bool ReadCardTransfer(clsDbAdo& db, const QString& table, long recordId, CardTransfer* t, QString* why) {
    // The name is joined into the SQL text, where a parameter cannot stand for it.
    if (!IsPlainIdent(table)) {
        *why = QStringLiteral("not a table name: ") + table;
        return false;
    }
    const RecordsetPtr head =
        db.OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=?"), {qlonglong(recordId)});
    if (!head || head->Eof()) {
        *why = head ? QStringLiteral("调拨单已经不存在") : db.ErrText();
        return false;
    }
    t->Department = CStr(head->Fields(QStringLiteral("NewDepartMent")));
    t->Keeper = CStr(head->Fields(QStringLiteral("NewBGMan")));
    t->State = CStr(head->Fields(QStringLiteral("DBState")));
    t->Group = long(Round(Val(CStr(head->Fields(QStringLiteral("GroupID"))))));
    t->Cards.clear();
    const RecordsetPtr lines =
        db.OpenRsParams(QStringLiteral("Select ObjID From Equip_DBD Where PID=? Order By ID"), {qlonglong(recordId)});
    if (!lines) {
        *why = db.ErrText();
        return false;
    }
    // Lines without a positive card number are left out.
    for (; !lines->Eof(); lines->MoveNext())
        if (const qlonglong card = qlonglong(Round(Val(CStr(lines->Fields(0))))); card > 0) t->Cards << card;
    return true;
}
