// probe db: the connection and recordset seen from outside, on both engines.
#include <QProcess>

#include "platform/db_TestDb.h"

namespace {

// Runs the probe program as a child process and compares its printed text and exit code with what
// is expected. The fixture builds the leading arguments for the engine under test, a test appends
// the verb and the statement, and Probe returns the standard output. rc keeps its old value when
// the process does not end within 30 seconds.
QString Probe(const QStringList& args, int* rc = nullptr) {
    QProcess p;
    p.start(BinDir() + QStringLiteral("/probe"), args);
    if (!p.waitForFinished(30000)) return QStringLiteral("<timeout>");
    if (rc) *rc = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

class ProbeDb : public DbTest {
protected:
    // The two ways to name the database: "db FILE ..." / "db --pg CONNINFO ..." and the global option.
    QStringList Named(bool global) const {
        if (Pg()) {
            // For a server DBSource is host:port, split at the first colon; for a file the same
            // field is passed whole as the path.
            const QString ci = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                                   .arg(db.DBSource.section(u':', 0, 0), db.DBSource.section(u':', 1), db.DBName,
                                        db.DBUser, db.DBPwd);
            return global ? QStringList{"--pg", ci, "db"} : QStringList{"db", "--pg", ci};
        }
        return global ? QStringList{"--db", db.DBSource, "db"} : QStringList{"db", db.DBSource};
    }
};
DB_ENGINES(ProbeDb);

TEST_P(ProbeDb, ExecAndQueryPrintResultsTabSeparated) {
    Apply(QStringLiteral("CREATE TABLE T (ID LONG, Name TEXT(20), At DATETIME);"));
    int rc = -1;
    EXPECT_EQ(Probe(Named(false) << "exec" << "INSERT INTO T VALUES (1, 'a b', '2024-02-03 04:05:06')", &rc), "True\n\n");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(Probe(Named(true) << "exec" << "INSERT INTO T (ID) VALUES (2)"), "True\n\n");
    EXPECT_EQ(Probe(Named(true) << "query" << "SELECT ID, Name, At FROM T ORDER BY ID"),
              Pg() ? "RecordCount=2\nid\tname\tat\n1\ta b\t2024-02-03 04:05:06\n2\t<null>\t<null>\n"
                   : "RecordCount=2\nID\tName\tAt\n1\ta b\t2024-02-03 04:05:06\n2\t<null>\t<null>\n");
    const QString failed = Probe(Named(false) << "exec" << "INSERT INTO Nowhere VALUES (1)", &rc);
    EXPECT_TRUE(failed.startsWith("False\n")) << failed.toStdString();
    // "False\n" and an empty line would be 7 characters, so anything longer carries an error text.
    EXPECT_GT(failed.size(), 7);
    EXPECT_EQ(rc, 1);
}

} // namespace
