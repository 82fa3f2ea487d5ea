#pragma once
// Warehouse stock and limits: the stock a line would leave in a warehouse checked against the
// warehouse's limits and the negative-stock rule, the stock text of a goods shown as a hint, the book
// stock of stock-count lines and the stock rows (JXC_CKCJB) rebuilt from the voucher lines.
//
// Stock is the sum of quantity times sign (IOType) over the stock voucher lines (views v_cjio and
// v_cjkc); warehouses are named by JXC_CK.Name. Values are bound, never spliced into a statement.
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

class GridModel;
class clsMtl;

// The refusal text of a line that would leave the warehouse below zero (stock the warehouse holds
// without the line, the stock after it).
QString NegativeStockText(const clsMtl& mtl, const QString& ck, double stock, double newStock);
// Where the negative-stock option is set, as a sentence for the messages that name it.
QString NegativeStockOptionText();
// The reminder of 当前库存不足时自动提醒 where negative stock is allowed: the stock before and after, after
// what ("出库后" for a save).
QString StockShortText(const clsMtl& mtl, const QString& ck, double stock, double newStock, const QString& after);
// Whether that reminder is shown for goods of this type: the option on, and a type that holds stock.
bool IsStockShortTold(long mtlType);
// True when negative stock is refused for goods of that type (AllowZeroKC 0; types 1, 2, 6 excepted).
bool IsNegativeStockRefused(long mtlType);

// The line's new stock in the warehouse (without the line's voucher, plus sign × quantity) against the
// warehouse's limits: a crossed limit warns (KCFlag set), negative stock where it is forbidden refuses
// (False). Boxes by MsgBox.
// known: the figures read beforehand for the voucher's goods (StockChecks); a goods it lacks is read alone.
class StockChecks;
bool IsValidMtlEx(const QString& ck, clsMtl& mtl, long sign, const StockChecks* known = nullptr);
// The figures IsValidMtlEx reads for one line (stock without the voucher, the stock row's limits), read
// for all the goods of a voucher in a warehouse with a few statements. Raises on failure.
class StockChecks {
public:
    void Read(const QString& ck, const QStringList& codes, const QString& billCode);
    bool HasRead(const QString& ck) const { return read_.contains(ck); }
    struct Figures {
        double stock = 0, up = 0, down = 0;
    };
    // Null when the goods was not read for that warehouse and voucher.
    const Figures* Find(const QString& ck, const QString& code, const QString& billCode) const;

private:
    QStringList read_;
    QString billCode_;
    QHash<QString, Figures> figures_; // ck + 0x1f + folded code
};
// Reloads the warehouse cache (JXC_CK by OrderNo, under Name + "K"); emptied when another account set
// is opened.
void InitCKInfo();
// Number of warehouses in the cache (filled first when empty or of another account set).
int CKDictCount();
// The stock text of the line's goods: code|name, then one line per warehouse (kind 0) or batch (kind 1)
// with stock; cached on the line unless refresh.
QString GetCKAmountInfo(clsMtl& mtl, bool refresh, long kind);
QString GetMtlStockInfo(clsMtl& mtl, bool refresh);
// The stock lines a count's book sums: the warehouse's, but billCode's; with a valid day, only those up
// to the end of that day. Values quoted, ready for a Where.
QString BookStockCond(const QString& ck, const QString& billCode, const QDate& day);
// The goods' stock over the lines of BookStockCond.
double BookStockAt(const QString& ck, const QString& code, const QString& billCode, const QDate& day);
// Book stock of a stock-count line: the warehouse's stock without billCode into QMAmount (and the
// stock row), PDAmount when not counted yet, Amount the difference; the cells the grid has follow. With
// a date (the count's day), the stock at the end of that day, and the stock row is not written.
void UpdateCKKC(GridModel* grid, const QString& ck, clsMtl& mtl, int row, const QString& billCode,
                const QVariant& day = QVariant());
// UpdateCKKC on every line of the grid.
void UpdateCKKCAll(GridModel* grid, const QString& ck, const QString& billCode = QString(),
                   const QVariant& day = QVariant());
// Recomputes the stock row of the goods in the warehouse (name trimmed): of duplicates the lowest ID
// stays with its limits; a missing row is added with a new ID. Raises on failure (the caller's trap).
// One line per warehouse stock figure that disagrees with the stock lines it is summed from:
// "stock<TAB>CK<TAB>CODE<TAB>stored X<TAB>lines Y" (a missing row stores 0), "stock rows<TAB>CK<TAB>CODE<TAB>N"
// for duplicates, "negative stock<TAB>CK<TAB>CODE<TAB>X" where the options refuse it, and
// "JXC_CKCJB<TAB>CK<TAB>CODE<TAB>no goods" for a row of a goods no longer in the catalogue. Reads only;
// false when a query failed.
bool ReconcileStockRows(QStringList& lines);
QVariant RebuildCKKC(const QString& ck, clsMtl& mtl, const QVariant& unused = QVariant());
// RebuildCKKC of each (warehouse, line) in turn, once all the lines are stored: the same rows (new ones
// made in the order the turns first meet them), read with two statements per warehouse and 200 goods
// rather than three per line. Each line's CurCkSumAmount is the stock after all of them.
void RebuildCKKCMany(const std::vector<std::pair<QString, clsMtl*>>& moves);
// The batch-stock hook of the voucher window: does nothing.
void UpdatePHByMtl(GridModel* grid, const QString& ck, clsMtl& mtl, int row, long orderType, const QString& text);
