#pragma once
// What a whole-asset transfer (设备调拨单) writes into the asset register. The same for the document's save and
// for the conclusion of its flow, where the account set sets one for the kind.
#include <QList>
#include <QString>

#include <functional>

class clsDbAdo;

struct CardTransfer {
    QString Department; // 调入部门
    QString Keeper;     // 新保管人
    QString State;      // 调拨状态: "已完成" moves the cards
    long Group = -1;    // 资产类别; not above 0: none chosen
    QList<qlonglong> Cards;
};

inline const QString kTransferDone = QStringLiteral("已完成");

// Why the transfer cannot stand: a card among its lines is scrapped (使用状态 "已报废", or marked for
// clearing). Empty when none is.
QString ScrappedCardRefusal(clsDbAdo& db, const QList<qlonglong>& cards);
// Writes the transfer: where it is completed its department, keeper and group (a field left empty leaves the
// card's value as it is), and the state always, a few hundred cards a statement. False with *why when a
// statement was refused; progress gets the number of cards done.
bool MoveTransferredCards(clsDbAdo& db, const CardTransfer& t, QString* why,
                          const std::function<void(int done)>& progress = {});
// The transfer document recordId of table as stored, with the cards of its lines (Equip_DBD).
bool ReadCardTransfer(clsDbAdo& db, const QString& table, long recordId, CardTransfer* t, QString* why);
