#pragma once
// The wage month sheets of a wage account (GZ_GZZT) and their rows (GZ_GZDetail): adding a month with
// a row per member and the default sheet's amounts carried, topping up the members a sheet lacks,
// deleting sheets with their rows, the full-attendance days, the default mark and closing a month.
// Every change that writes several rows is one transaction; a refusal changes nothing.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class clsDbAdo;

enum class WzdGZResult {
    Done,
    Invalid,  // a year outside 1900-9999 or a month outside 1-12
    Exists,   // the wage account has that month already (also one stored meanwhile by another user)
    NoAccount, // no wage account chosen, or one that is gone
    Closed,   // the sheet's month is closed
    NotNumber, // a full-attendance day count that is no number
    Failed,   // a statement failed; nothing of the change stays
};

class WzdGZ {
public:
    clsDbAdo* Db = nullptr;

    // "2024年5月".
    static QString SheetName(long year, long month);
    // Upper-case names of the columns that belong to a sheet itself and are never carried.
    static const QStringList& FixedColumns();
    // The columns of GZ_GZDetail whose amounts a new sheet takes over from the default sheet: the numeric
    // columns that are not fixed, in the table's order.
    QStringList AmountColumns() const;

    bool HasMonth(long ztId, long year, long month) const;
    // Adds the sheet of year and month to wage account ztId with a row per member and the default sheet's
    // amounts: the sheet's ID in *newId. Failed leaves nothing and gives the reason in *why.
    WzdGZResult AddSheet(long ztId, long year, long month, const QDate& today, long* newId, QString* why = nullptr);
    // Builds the rows of sheet gzztId anew from the members of ztId, with the default sheet's amounts.
    // One transaction (joined when one is open); false with *why when a statement failed.
    bool InitGZZTInfo(long gzztId, long ztId, QString* why = nullptr);

    // Members of ztId that are employees, and rows of the sheet whose employee exists.
    long MemberCount(long ztId) const;
    long SheetRowCount(long gzztId) const;
    // Adds a row (no amounts) for every member of ztId missing from the sheet; the count added.
    bool TopUp(long gzztId, long ztId, long* added = nullptr, QString* why = nullptr);
    bool DeleteStrayRows();

    // Deletes the sheets and their rows together; Closed when one of them is closed (nothing deleted).
    WzdGZResult DeleteSheets(const QList<long>& ids, QString* why = nullptr);
    // Stores a typed full-attendance day count: a number only, and not in a closed sheet.
    WzdGZResult SetQQDays(long gzztId, const QString& text, QString* why = nullptr);
    // Marks the sheet as the default of its wage account (clearing the others) or clears its mark.
    bool SetDefault(long gzztId, bool on, QString* why = nullptr);
    // Closes (IsJZ 1) or reopens (0) the sheet's month.
    bool SetClosed(long gzztId, bool on, QString* why = nullptr);
    bool IsClosed(long gzztId) const;
    // Whether the sheet's row is still there (another window may have deleted it).
    bool SheetExists(long gzztId) const;

private:
    bool fail(QString* why) const;
    // What every new row of the sheet carries of it: ZTID, GZYear, GZMonth.
    QVariantList sheetOf(long gzztId, long ztId) const;
};
