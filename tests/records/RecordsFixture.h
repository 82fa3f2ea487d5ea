#pragma once
// The shipped account set on each engine as gDbData, a fixed clock and the logged-in Admin; helpers to
// read values back.
#include "app/Installation.h"
#include "support/ProbeHome.h"
#include "services/LookupFixture.h"
#include "services/clsPerm.h"
#include "services/mdlSystem.h"
#include "platform/ui/grid/GridModel.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>

class RecordsTest : public LookupTest {
protected:
    double Num(const QString& sql) { return Val(CStr(Scalar(sql))); }
    // A date column as "yyyy-MM-dd" (empty for null), the same on both engines.
    QString Day(const QString& sql) {
        const QVariant v = Scalar(sql);
        return v.isNull() || CStr(v).isEmpty() ? QString() : CDate(v).toString(QStringLiteral("yyyy-MM-dd"));
    }
    // A list grid with a header row, column 0 for row numbers and one keyed column per field, filled
    // with the rows of sql.
    void LoadList(GridModel& g, const QString& sql) {
        RecordsetPtr rs = db.OpenRs(sql);
        ASSERT_TRUE(rs) << db.ErrText().toStdString();
        g.SetFixedRows(0);
        g.SetFixedCols(0);
        g.SetRows(0);
        g.SetCols(rs->FieldCount() + 1);
        g.SetRows(1);
        g.SetFixedRows(1);
        g.SetFixedCols(1);
        for (int f = 0; f < rs->FieldCount(); ++f) {
            g.SetColKey(f + 1, rs->Field(f).Name);
            g.SetTextMatrix(0, f + 1, rs->Field(f).Name);
        }
        for (; !rs->Eof(); rs->MoveNext()) {
            const int r = g.AddItem();
            g.SetTextMatrix(r, 0, QString::number(r));
            for (int f = 0; f < rs->FieldCount(); ++f) g.SetTextMatrix(r, f + 1, CStr(rs->Fields(f)));
        }
    }
    // Rights of the logged-in user on one message ID ("A" granted, "X" refused, operations 1 to 5 ...).
    void Rights(long msgId, const QString& permString) {
        clsPerm p;
        p.UserID = PermUserID;
        p.MsgID = msgId;
        p.PermString = permString;
        PermDict.insert(p.Key(), p);
    }
    // probe on this account set as user, in a laid-out installation (made on first use); its output.
    QString Probe(const char* user, const QStringList& args) {
        const QStringList target = Pg() ? QStringList{QStringLiteral("--pg"), *TestPgConnInfo() + QStringLiteral(" dbname=") + pgName}
                                        : QStringList{QStringLiteral("--db"), db.DBSource};
        return probeHome_.Run(target, QString::fromUtf8(user), args);
    }
    long SysLogCount(const QString& where = QStringLiteral("1=1")) {
        return long(Num(QStringLiteral("Select Count(*) From Sys_Log Where ") + where));
    }

private:
    ProbeHome probeHome_;
};
