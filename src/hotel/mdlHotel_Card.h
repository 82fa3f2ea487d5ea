#pragma once
// Member card passwords. A card's password is kept as a user's is (HashUserPwd); the record entry
// window writes it so. A value stored before (clear text, or scrambled by the entry window of old)
// that matches is accepted once and replaced by its hash. The bill window's card check and the
// member list's card commands both ask here.
#include <QString>

class clsDbAdo;

// True when typed opens the card whose stored password is stored; an empty stored password opens
// only with an empty entry. A matching old value of row id of table (Member) is rehashed on db.
bool MatchMemberCardPwd(clsDbAdo* db, const QString& table, long id, const QString& stored, const QString& typed);

// A card number belongs to one member. Empty, or why member id (0: a new one) may not hold card: the
// member that holds it, named. Blanks around the number do not tell two cards apart.
QString MemberCardRefusal(clsDbAdo& db, const QString& card, long id);
