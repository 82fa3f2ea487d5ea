#pragma once
// The account sets of this installation: the rows of DBList in the manager database and the storage
// behind them (an SQLite file <code>.sys in the work folder, or a database of that name on the server).
// The account-set chooser drives these; they show no window.
#include <QString>

#include <functional>
#include <memory>

class QDialog;
class QWidget;
class clsDbAdo;

namespace AccountSets {

// The template a new account set is made from: the template file (single-user) or the server script.
QString TemplatePath(bool network);
// The file of an account set of the single-user edition.
QString FilePath(const QString& code);

// The counter of proposed codes, shared by creation and import within one chooser.
struct CodeCounter {
    long n = 0;
};
// The next free code: executable name + counter, past every code DBList holds, then past every file
// (or server database) that exists. importPath: a file chosen for import that may keep its place.
QString ProposeCode(clsDbAdo& mng, bool network, CodeCounter& counter, const QString& importPath = QString());

bool IsListed(clsDbAdo& mng, const QString& code);
// Appends the DBList row of an account set; false with the reason in mng.ErrText().
bool AddEntry(clsDbAdo& mng, const QString& code, const QString& name, const QString& source);
bool RemoveEntry(clsDbAdo& mng, const QString& code);

// Why a code cannot be taken for a new account set ("请重新输入" texts): not a valid code, listed already, or
// (single-user) its file exists. Empty when it can. A server database of that name is the caller's question.
QString CodeRefusal(clsDbAdo& mng, const QString& code);
// Why a name for the list cannot be stored (longer than its column); empty when it can.
QString NameRefusal(const QString& name);
// Why the storage an entry names is not an account set of this program: a file or database that is
// missing, unreadable, or without the account set's tables. Empty when it is one, or when that cannot be
// told (a server out of reach, a file another program holds). Reading it changes nothing there.
QString NotAnAccountSet(clsDbAdo& mng, const QString& code, const QString& source);

// Makes the storage of a new account set from the template and gives it its start data. Server: a copy
// of the template database templateDb when there is one, otherwise the server script run into a new
// database. Empty text on success, otherwise the reason.
QString CreateFile(const QString& code, QString* path);
QString CreateServer(clsDbAdo& mng, const QString& code, const QString& templateDb = QStringLiteral("tmpwq"));
// Drops a server account set after ending the sessions of that database alone.
QString DropServer(clsDbAdo& mng, const QString& code);

// Creates an account set in the edition of mng and lists it, without asking anything: all or nothing
// (a failed listing removes what was made). Codes are unique whatever the case of their letters.
// Empty text on success, with *source the entry's data source.
QString NewAccountSet(clsDbAdo& mng, const QString& code, const QString& name, QString* source = nullptr);

// ---- seams: the modal windows these flows open ----
// Shows a dialog modally over the main window and gives its result. Tests replace it.
std::function<int(QDialog*)>& RunModal();
// Asks for the login to the account set now connected (gDbData); true on a confirmed login, with
// UserName, UserPwd and UserID set. Tests replace it.
std::function<bool(QWidget*)>& Login();
// Completes the opening of an account set in the main window (its OpenFile with the current soft type);
// the main window puts its OpenFile here when it loads.
std::function<bool()>& OpenFile();

} // namespace AccountSets
