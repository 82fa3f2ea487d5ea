#pragma once
// What the windows learn of a connection beyond one statement's result: the statement that failed, the
// server link's failures while the program works, whether a server database is an account set at all,
// and a new login for an open server connection.
#include <QString>
#include <QStringList>

class clsDbAdo;

// The statement (as the caller wrote it) that failed last on db, since its outermost transaction began.
QString FailedStatement(const clsDbAdo& db);
// DbFailureLogged of err with the statement that failed written beside it in the error log.
QString DbFailureLogged(const QString& who, const QString& proc, const QString& err, const QString& statement);

// The text of a server that refuses the login when a link is made anew while the program works: it
// names where the login is changed.
QString LoginRefusedWhileWorkingText();
// The words that name a server link lost while the program works; a command's own box that names the outage
// in words fitting the command begins its reason with them.
QString ServerLostHead();
// The words for a read that found the server gone while a command refreshed what it had just stored: the
// list was not refreshed; what was stored stays stored.
QString ServerLostReadText();
// While one lives (a window refreshing its lists after its commit), a read outside a transaction that finds
// the server gone is told in ServerLostReadText's words instead of as nothing saved.
class RefreshAfterStore {
public:
    RefreshAfterStore();
    ~RefreshAfterStore();
    RefreshAfterStore(const RefreshAfterStore&) = delete;
    RefreshAfterStore& operator=(const RefreshAfterStore&) = delete;
};
// A command that only reads (a list's 查询) is told the same way: it had nothing to save.
using PlainRead = RefreshAfterStore;
// True when a box's text already tells the user that the server link failed (lost, out of reach, refused).
bool TellsServerLink(const QString& text);
// How many statements a server link that was down or refused has failed since the program started: a step
// that sees it change knows its failure was the link's.
long ServerLinkFailures();

// New login settings for an open server connection: a link is made with them at once and takes the old
// one's place (no transaction may be open). False with ErrText, the connection left as it was, when the
// server refuses them. A file connection only takes the values.
bool UseLogin(clsDbAdo& db, const QString& source, const QString& user, const QString& pwd);

// The tables of the list that the server database lacks, read over a link of its own that changes nothing
// there; all of them, with *err, when the database cannot be reached.
QStringList MissingServerTables(const clsDbAdo& login, const QString& database, const QStringList& tables, QString* err);
