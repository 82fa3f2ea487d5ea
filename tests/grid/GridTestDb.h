/*
 * Builds a throwaway database under a temporary home and swaps it in for the global gDbSys, so
 * that layout code which reads through the global sees the test's rows. The constructor creates
 * the file, opens it, makes the two tables and then replaces the globals; the destructor puts them
 * back. In between, List and Disp add the rows for one grid type, and they have to run before the
 * layout is read. ErrLog returns what was logged below the same home.
 */
#pragma once
// A temporary program folder with a small system database (GridList, GridDisp) as gDbSys, and helpers
// to fill it and to query it.
#include <QDir>
#include <QFile>
#include <QStringList>

#include <memory>

#include "app/AppGlobals.h"
#include "grid/GridSeams.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "support/TestEnv.h"

class GridTestDb {
public:
    GridTestDb() {
        // Where the installation keeps it, so that probe finds it too.
        QDir(home_.Path()).mkpath(QStringLiteral("Data"));
        const QString path = home_.File(QStringLiteral("Data/wqcfg.sys"));
        // OpenDB is given an existing file of zero length, which SQLite accepts as an empty
        // database.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.close();
        db_ = std::make_shared<clsDbAdo>();
        db_->DBType = 0;
        db_->DBSource = path;
        // Ok() reports the opening alone; the results of the two CREATE TABLE statements below are
        // not kept.
        ok_ = db_->OpenDB();
        Exec("CREATE TABLE GridList (GridType INTEGER PRIMARY KEY, SoftID INTEGER, tblName TEXT, ChineseName TEXT, "
             "FixRows INTEGER, RowHeight INTEGER, WordWrap INTEGER, FuncList TEXT)");
        // [Key] has no unique constraint, so a test can store Code and CODE for one grid type.
        // NOCASE makes WHERE [Key]='a' find 'A'.
        Exec("CREATE TABLE GridDisp (ID INTEGER PRIMARY KEY AUTOINCREMENT, GridType INTEGER, [Key] TEXT COLLATE NOCASE, "
             "Caption TEXT, Name TEXT, Width INTEGER, Alignment INTEGER, Format TEXT, DataType INTEGER, IsHidden "
             "INTEGER, OrderNo INTEGER, SqlNo INTEGER, SortMode TEXT, SQLFlag INTEGER, EditType TEXT, DBNotExist "
             "INTEGER, FlagC INTEGER)");
        saved_ = gDbSys;
        savedSoft_ = SoftID;
        savedIndex_ = StrGridListIndex;
        savedVer_ = SysVerNo;
        SoftID = 0;
        gDbSys = db_;
        // The dictionary is keyed by grid type, and tests reuse small type numbers, so entries
        // from another database must not remain.
        GridDispDict().clear();
    }
    ~GridTestDb() {
        gDbSys = saved_;
        GridDispDict().clear();
        // The constructor leaves the seams alone, but a test may have put in a lambda that
        // captures its own locals. They go back to the global functions, not to a saved value.
        GridSeams::IsOperDenied = ::IsOperDenied;
        GridSeams::GetParmValueEx = ::GetParmValueEx;
        SoftID = savedSoft_;
        StrGridListIndex = savedIndex_;
        SysVerNo = savedVer_;
    }
    bool Ok() const { return ok_; }
    clsDbAdo& Db() { return *db_; }
    bool Exec(const char* sql) { return db_->ExecSQL(QString::fromUtf8(sql)); }
    bool Exec(const QString& sql) { return db_->ExecSQL(sql); }
    // The text arguments are pasted in as SQL, so func brings its own quotes ("'a;b'") and NULL
    // can be passed. tblName and ChineseName stay NULL.
    void List(long type, const QString& fixRows = "1", const QString& rowHeight = "300", const QString& wrap = "0",
              const QString& func = "''", long soft = 0) {
        Exec(QStringLiteral("INSERT INTO GridList (GridType, SoftID, FixRows, RowHeight, WordWrap, FuncList) VALUES "
                            "(%1, %2, %3, %4, %5, %6)")
                 .arg(type)
                 .arg(soft)
                 .arg(fixRows, rowHeight, wrap, func));
    }
    // Columns "Key:Caption:Width:DataType[:SqlNo:SortMode:IsHidden]" in order.
    void Disp(long type, const QStringList& cols) {
        // Key and caption are required; a part left off the end takes its default.
        // "Qty:数量:900:5:0::1" gives Width 900, DataType 5, SqlNo 0, an empty SortMode and IsHidden
        // 1. A part that is present but empty is pasted as it is, so the numeric ones need a
        // value. OrderNo counts from 1 in each call.
        int order = 0;
        for (const QString& c : cols) {
            const QStringList p = c.split(QLatin1Char(':'));
            Exec(QStringLiteral("INSERT INTO GridDisp (GridType, [Key], Caption, Width, Alignment, Format, DataType, "
                                "IsHidden, OrderNo, SqlNo, SortMode, SQLFlag) VALUES (%1, '%2', '%3', %4, 1, '', %5, %6, "
                                "%7, %8, '%9', 0)")
                     .arg(type)
                     .arg(p[0], p[1], p.value(2, "1000"), p.value(3, "8"), p.value(6, "0"))
                     .arg(++order)
                     .arg(p.value(4, "0"), p.value(5)));
        }
    }
    QString ErrLog() const {
        QFile f(home_.File(QStringLiteral("Log/ErrorOper.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString Home() const { return home_.Path(); }
    QString SysFile() const { return home_.File(QStringLiteral("Data/wqcfg.sys")); }

private:
    // Declared first and so destroyed last: the database object lets go of its file before the
    // folder object is destroyed.
    TempHome home_;
    std::shared_ptr<clsDbAdo> db_;
    std::shared_ptr<clsDbAdo> saved_;
    bool ok_ = false;
    long savedSoft_ = 0, savedVer_ = 0;
    QString savedIndex_;
};
