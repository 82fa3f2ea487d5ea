// The Access export file: the records of one list window (its group table, main table and the tables of
// its grid tabs) carried out of an account set into a copy of the account template, and such a file's
// rows brought into an account set with shifted IDs. The file is only read on import.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class clsDbAdo;
class QWidget;
namespace office {
class AccessFile;
}

// The tables a list window carries: group table (may be empty), main table, sub-record tables joined
// by "|".
struct ListTables {
    QString group;
    QString main;
    QString props;
};

// A list window (or the list inside it) that can be carried to an Access export file.
class IListTables {
public:
    virtual ~IListTables() = default;
    virtual ListTables ExportTables() const = 0;
};
// The window itself or its list; null for any other window.
IListTables* ListTablesOf(QWidget* window);

// One table copied: its name, the rows written and the ID offset applied (0 on export).
struct CopiedTable {
    QString table;
    long rows = 0;
    long offset = 0;
};

// A copy between an account set and an export file. direction -1: source is the account set (db),
// target the file (db); 1: source is the file (file), target the account set (db). The caller holds
// the target's transaction.
struct CopyJob {
    long direction = -1;
    clsDbAdo* source = nullptr;             // export
    const office::AccessFile* file = nullptr; // import
    clsDbAdo* target = nullptr;
    QList<CopiedTable> done;
    QStringList leftOut; // "table.column" of the file that the account set lacks (import)
    QString error;       // the reason of the first failure
    // Served about every 50 ms (progress and window events); empty: the main window's progress bar.
    std::function<void()> Pump;
    int PumpMs = 50;
    // The schema name under which the other file is attached to the target's connection (both SQLite):
    // tables then go in one statement each. Empty: row by row.
    QString attached;
    // The group table's offset, when it was copied in this run: group and main rows' links follow it.
    QString groupTable;
    long groupOffset = 0;
    bool groupCopied = false;
    long groupNewFrom = 0; // the first ID the copied groups took
};

// Copies table and then each name of list (its sub-record tables, "|" between) from source to target.
// Export empties the file's table first; import appends with IDs shifted by the table's offset and the
// sub tables' ObjID by the main table's. False with job.error set at the first failure.
bool CopyTable(CopyJob& job, const QString& table, const QString& list);

// The Access kind of the general export: window's tables into target (a copy of the account template).
// False with *error set on failure; the file is then removed. *notList is set (and nothing written)
// when the window is no list window.
bool WriteAccessExport(QWidget* window, const QString& target, QString* error, bool* notList,
                       QList<CopiedTable>* done = nullptr);

// Import of an Access export file: asks for the file, then copies the group table (when named, after
// the question), the main table and its sub-record tables into the account set in one transaction.
// Returns the tables copied (empty when nothing was kept).
QList<CopiedTable> ProcImportTable(const QString& strTableGroup, const QString& strTableName,
                                   const QString& strPropList);

// Told the tables an import copied, in order (the probe prints them); empty: nobody.
std::function<void(const QList<CopiedTable>&)>& ImportCopiedSeam();

// The tables of a list, "|" between, as the file carries them: empty names skipped, and neither the
// main nor the group table again, nor a name twice.
QStringList SubTableNames(const QString& list, const QString& main, const QString& group = QString());
