// The record import and the sub-record import of the import window, without the window: the preview's
// rows become records of the target table, all of them or none. The window hands its state over in
// ImpRecordsInput; tests fill one themselves.
#pragma once

#include "platform/db/Recordset.h"
#include "services/CalcParmDict.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantHash>

#include <functional>
#include <utility>

class GridModel;
class clsDbAdo;

struct ImpRecordsInput {
    GridModel* grdTbl = nullptr; // the preview: row 0 headings, row 1 the match row, data from row 2, keys set
    GridModel* opener = nullptr; // the opener's grid, refreshed after a run (may be null)
    QString table;               // the target table
    QString tableGroup;          // the group table (record import), the parent table (sub-record import)
    long parentID = 0;           // the default parent of the sub-record import
    long impGroup = 0;           // the import group
    bool tree = false;           // a category tree table: needs a Name column, no refresh
    int rang = 0;                // 0 all rows, 1 the selected rows
    bool check = false;          // ask at a code the table has
    bool checkName = false;      // ask at a name the table has
    bool dftDate = false;        // an unreadable date is today
    bool impCol = false;         // merge into the record with the same code
    bool impRowPos = false;      // new rows after the opener's current row, renumbered
    bool autoGroup = false;      // the group from the group-name column
    const CalcParmDict* groups = nullptr; // the group list (ID + "K" -> name)
    const CalcParmDict* fields = nullptr; // the target fields (key -> caption), for messages
    // The fields the table's entry form requires (field, caption): a record import of new records whose
    // file gives one of them no column stores nothing.
    QList<std::pair<QString, QString>> required;
    // The opener list's own rows from ID firstID on, as the list reads them (its view, its joins); empty
    // or giving null: the target table's rows.
    std::function<RecordsetPtr(long firstID)> listRows;
    // The opener list after its new rows were added: it counts its rows and pages again.
    std::function<void()> listShown;
    // The opener's tab of sub-records after a sub-record import stored or changed rows: it reads them again.
    std::function<void()> subShown;
};

// A list window whose rows come through its own query: after a record import the new rows are read
// back through it, so they show with their group names and the other joined columns.
class IImpListRows {
public:
    virtual ~IImpListRows() = default;
    virtual RecordsetPtr ImpListRows(long firstID) = 0;
    // The imported rows are in the list.
    virtual void ImpListRowsShown() {}
    // A sub-record import stored rows of the list's current record.
    virtual void ImpSubRowsShown() {}
};

// A table's own rules for imported records, filled at start-up by the layer that holds them. computed: the
// fields the rule fills that a file need not have. start: called once per run, gives the check of one row,
// which completes the row's values (lower-case field name -> value; whole is false when the row updates a
// record and holds only the file's fields) and names the field it refuses and why (empty: the row is kept).
using ImpRowCheck = std::function<std::pair<QString, QString>(QVariantHash& values, bool whole)>;
// merge: for a row that updates a stored record, called with its ID before the write; what it gives is called
// after the write and names the field and why the record may not take it (empty: the row stands).
using ImpMergeCheck = std::function<std::function<std::pair<QString, QString>()>(qint64 id)>;
// written: for every row written, added (0) or merged (its ID), called before the write; what it gives is
// called after the write with the row's ID and names the field and why the record may not stand.
using ImpWrittenCheck = std::function<std::function<std::pair<QString, QString>(qint64 id)>(qint64 storedId)>;
struct ImpTableRule {
    QStringList computed;
    std::function<ImpRowCheck()> start;
    ImpMergeCheck merge;
    ImpWrittenCheck written;
};
// By lower-case table name.
QHash<QString, ImpTableRule>& ImpTableRules();

class ImpRecords {
public:
    explicit ImpRecords(ImpRecordsInput in);

    // One run each; the window calls them from its Import command. A run stores every row or none.
    void ProcInsDataEx();
    void ProcImpProp();

    // After a run: rows stored (0 when nothing was kept) and whether the run ended by committing.
    long Imported() const { return imported_; }
    bool Committed() const { return committed_; }

    // Served about every 50 ms of a run: the progress bar and pending window events.
    static constexpr int kPumpMs = 50;
    int PumpMs = kPumpMs;
    // Empty: the main window's progress bar and the event loop.
    std::function<void(int percent)> Pump;

private:
    struct Plan;
    void run(bool sub);

    ImpRecordsInput in_;
    long imported_ = 0;
    bool committed_ = false;
};

// The fields the entry form of grid type gridType marks required (field, caption), in the form's order.
QList<std::pair<QString, QString>> RequiredEntryFields(long gridType);

// The ID of the first record of table whose Code is code; 0 when there is none or on any failure.
long GetObjIDByCode(const QString& table, const QString& code);
// True when the member paid on that day already under that code (told), or under an empty code and the
// user cancels at the question.
bool IsExistMemPay(long lngMemberID, const QString& strPayDay, const QString& strCode, const QString& strMemCode,
                   const QString& strMemName);
