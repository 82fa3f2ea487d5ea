#pragma once
// Finding goods for the windows that fill voucher lines: by goods code (priced as a new line), by bar
// code, batch number or another field of a line table, by anti-counterfeit code, and the quantities the
// vouchers have booked under one bar code. All read the open account set and change nothing.
//
// Search values, customers, codes and bar codes are bound, so a quote is part of the value; table and
// field names are the callers' own and must be plain names, else the look-up finds nothing.
#include <QString>

#include <memory>

class clsMtl;

// A goods code as the user typed it: blanks around it are no part of it, as the import reads codes. The
// look-ups below read a typed code (or bar code) this way.
QString TypedGoodsCode(const QString& typed);
// True when the catalogue holds the code.
bool IsExistMtlCode(const QString& code);
// The goods' AgioFlag; 0 for an unknown code or an unreadable value.
long GetMtlAgioFlag(const QString& code);

// A new line record from the first goods row whose field equals value, marked new (ID -1) and priced:
// sales lines (business type 2) by DftPriceType (1 price 1, 2 price 2, 3 the customer's last price,
// else the sale price), any other line at cost; MoneyType the default currency. With no goods row the
// record stays as made (empty Code, ID 0), which callers take as "not found".
std::shared_ptr<clsMtl> GetMtlFromDBByCode(const QString& value, long businessType, const QString& customer,
                                           const QString& field = QStringLiteral("Code"));
// The list price of a new line: sales lines (business type 2) by DftPriceType, any other at cost. The
// customer's last price may raise (a failed statement), as GetLastCustomerPrice.
void PriceMtlBySide(clsMtl& mtl, long businessType, const QString& customer);
// The customer's last sale (kinds 41 and 44) of the goods in the record's unit, other than the record's
// own line: the latest bill date, the highest line ID among lines of that date. Its Price becomes the
// sale and list price, its CJPrice the deal price. No such line leaves the record as it was; a failed
// statement raises to the caller.
void GetLastCustomerPrice(const QString& customer, clsMtl& mtl);

// The first line of table with that bar code, every field as stored, MoneyType the default currency.
std::shared_ptr<clsMtl> GetMtlFromDBByBarCode(const QString& barCode, const QString& table);
// The first row of table whose field equals value, read the same way.
std::shared_ptr<clsMtl> GetMtlByFieldEx(const QString& value, const QString& table, const QString& field);

// The goods code of the receipt line (IOType 1) that carries the anti-counterfeit code, with its bar
// code in barCode and the line's texts loaded into mtl (made when null); empty text, both arguments
// untouched, when no receipt line has it.
QString GetMtlCodeByAntiCode(const QString& antiCode, QString& barCode, std::shared_ptr<clsMtl>& mtl);

// Sum of quantity times sign over the lines of table with the bar code and that sign (0 for none).
double GetBarCodeStockByIOType(const QString& barCode, const QString& table, long ioType);
// The net booked quantity of the bar code over all lines of table (0 for none).
double GetSumAmountByBarCodeEx(const QString& barCode, const QString& table);

// The names other windows call them by.
inline std::shared_ptr<clsMtl> GetMtlByField(const QString& value, long businessType, const QString& customer,
                                             const QString& field) {
    return GetMtlFromDBByCode(value, businessType, customer, field);
}
inline bool GetMtlNameByCode(const QString& code) { return IsExistMtlCode(code); }
inline std::shared_ptr<clsMtl> GetMtlByBarCode(const QString& barCode, const QString& table) {
    return GetMtlFromDBByBarCode(barCode, table);
}
