#pragma once
// One connection to one database: DBType 0 is an SQLite file, 1 a PostgreSQL database. Statements are
// composed as Access text (DBType 0) or SQL Server text (DBType 1) and pass through the dialect
// translator. Nothing throws: failures give an empty or false result and set ErrText.
#include <QString>
#include <QVariant>

#include <memory>

#include "platform/db/Recordset.h"

class clsDbAdo {
public:
    clsDbAdo();
    ~clsDbAdo();
    clsDbAdo(const clsDbAdo&) = delete;
    clsDbAdo& operator=(const clsDbAdo&) = delete;

    // Properties.
    long DBType = 0;  // 0 SQLite file (the original's Access file), 1 PostgreSQL (its SQL Server)
    QString DBSource; // SQLite: the file path; PostgreSQL: host[:port]
    QString DBName;   // PostgreSQL database; "master" means the maintenance database
    QString DBUser;
    QString DBPwd;
    QString ConnectString() const;
    QString ErrText() const;

    bool OpenDB();
    RecordsetPtr OpenRs(const QString& sql, int cursorType = 2, int lockType = 3, int cursorLocation = 3,
                        int timeout = 300);
    bool ExecSQL(const QString& sql, int timeout = 600);
    void ClearTable(const QString& table, int timeout = 600);
    bool IsHasTable(const QString& name);
    bool IsExistTable(const QString& name);
    bool IsExistView(const QString& name);
    bool IsExistDB(const QString& name);
    void CloseDB();
    bool IsOpen() const;

    // Statements that change several rows for one user action run inside one transaction.
    bool BeginTrans();
    bool CommitTrans();
    bool RollbackTrans();

    struct Impl;
    Impl* impl() const { return d_.get(); }

private:
    std::unique_ptr<Impl> d_;
};

// The one quoting helper: a text as an SQL literal, quotes doubled ("O'Brien" -> 'O''Brien').
QString SqlQuote(const QString& text);

class clsDbCompact {
public:
    long DBType = 0;
    QString DBSource;
    QString DBPwd;
    // Compacts the SQLite file at path in place (its connection closed first); True on success.
    bool CompactFile(const QString& path, bool overwrite = true);
    QString ErrText() const { return err_; }

private:
    QString err_;
};
