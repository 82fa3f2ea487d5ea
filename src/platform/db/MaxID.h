#pragma once
// The largest ID a new row must stay above.
#include <QString>

class clsDbAdo;

// The query of the largest ID a new row of the table must stay above: the table's own largest, and for the
// asset register also every card ID still named by rows a deleted card left behind (booked depreciation and
// cost rows of an account set from before such deletes were refused, lines of other documents), so a new card
// never takes over another card's figures; likewise for contracts, employees, customers and vendors the rows
// of their own tabs that a delete of an earlier version left, and for customers, vendors and members the
// vouchers, settlements and card payments that name them. One row, one column; Null for an empty table.
QString MaxIDQuery(clsDbAdo& db, const QString& table, const QString& idField = QStringLiteral("ID"));
