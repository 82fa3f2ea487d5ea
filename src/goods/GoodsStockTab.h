#pragma once
// The goods window's stock and price tabs on the window database: one stock row per warehouse and goods
// (added where a value is set and none is, with a new ID through the guarded insert), the upper and lower limits set for
// many goods at once, and one price cell written back. Every value is bound; each action is one
// transaction, so a refused statement leaves nothing half written.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class clsDbAdo;

struct StockTabRow {
    qlonglong ID = 0;
    QString CKName;
    double Amount = 0;
    double UpAmount = 0;
    double DownAmount = 0;
    QDate Dates[3]; // BeginDate, BuildDate, EndDate
};

// The stock rows of goods code for the warehouses, in their order, read only: a warehouse without a row
// (and every warehouse of an empty code) is listed with ID 0. False with err when the rows could not be read.
bool LoadStockRows(clsDbAdo& db, const QString& code, const QStringList& warehouses, std::vector<StockTabRow>& rows,
                   QString* err = nullptr);

// Sets column ("UpAmount" or "DownAmount") of warehouse ck to value for every code, adding the missing
// stock rows; all codes or none. Any other column is refused.
bool SetStockLimit(clsDbAdo& db, const QString& ck, const QString& column, double value, const QStringList& codes,
                   QString* err = nullptr);

// Sets date column (BeginDate, BuildDate or EndDate) of the stock row of ck and code, adding the row when
// there is none; one transaction.
bool SaveStockDate(clsDbAdo& db, const QString& ck, const QString& code, const QString& column, const QDate& date,
                   QString* err = nullptr);

// The value a price cell's text stands for: a numeric column (Long 3, Double 5) its leading number,
// any other the text itself.
QVariant PriceCellValue(int dataType, const QString& text);

// Writes one cell of the Pub_CJPrice row id (a plain column name only).
bool SavePriceCell(clsDbAdo& db, qlonglong id, const QString& column, int dataType, const QString& text,
                   QString* err = nullptr);

class clsMtl;

// The goods' stock rows of these warehouses rebuilt from the movements (RebuildCKKC), all in one
// transaction of the account set: a failing warehouse leaves every row as it was.
bool RecalcGoodsStock(clsMtl& mtl, const QStringList& warehouses, QString* err = nullptr);

// The goods row id of the goods table takes these cost and sale prices as its defaults; a goods with stock or
// lines keeps its ledger's cost (cost then holds it), a cost below zero is refused (CheckGoodsLedgerFields).
// A price row without a sale price (0) gives none: the goods keeps its own (sale then holds it).
bool SetGoodsDefaultPrice(clsDbAdo& db, const QString& goodsTable, qlonglong id, double& cost, double& sale,
                          QString* err = nullptr);

// A date picked in a property grid, written into column of row id of table (plain names only).
bool SaveDateCell(clsDbAdo& db, const QString& table, qlonglong id, const QString& column, const QDate& date,
                  QString* err = nullptr);
