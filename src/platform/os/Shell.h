#pragma once
// The desktop in place of the Windows shell: opening files, folders and addresses with the program the
// desktop associates with them, starting programs, the help viewer, the companion tool, and the small
// toolbar services of the application shell (module mdlSystem).
//
// A target that would run a program (an executable file, a script) is opened only after the user
// agrees through the message-box seam: attachments travel between users, and opening one must not run
// foreign code unasked.
#include <QIcon>
#include <QString>
#include <QStringList>

#include <functional>

class QMainWindow;
class Recordset;
class QToolBar;
class QWidget;

namespace Shell {

// True for a local file that would run as a program when opened.
bool IsExecutable(const QString& path);
// Opens a file, folder, web or mail address with the desktop's program for it (executables ask
// first). False when nothing was opened; *declined then tells whether the user said no to running it.
bool Open(const QString& target, bool* declined = nullptr);
// Starts a program without waiting; False when it could not start.
bool Start(const QString& program, const QStringList& args = {});
// The full path of a program found on PATH, or empty.
QString FindProgram(const QString& name);

} // namespace Shell

// Tests and probe runs record what would be opened instead of starting anything.
namespace ShellSeam {
void SetDryRun(bool on);
bool IsDryRun();
// In a dry run: answer as a desktop without a program for files, folders and addresses.
void SetNoDesktopProgram(bool on);
// "open <target>" and "start <program> <args…>" lines, in order.
QStringList Log();
void ClearLog();
} // namespace ShellSeam

// The shared toolbar icons (the resource window's image list): a toolbar button shows the icon whose
// key equals its own key, compared without regard to case.
namespace ToolbarIcons {
void Set(const QString& key, const QIcon& icon);
QIcon Get(const QString& key); // null when the key names no icon
bool Has(const QString& key);
// Where a key not set yet finds its picture (lower-case key in, null icon for none); filled at start-up.
void SetSource(std::function<QIcon(const QString& key)> source);
void Clear();
} // namespace ToolbarIcons

// The help file: program folder + application title + "软件操作手册.CHM".
QString HelpFilePath();

// Opens a web or mail address or a file with its desktop program; the target is trimmed in place. When the
// desktop has no program for it, the user is told so, unless quiet: an opening the user did not ask for
// says nothing when it cannot be done.
void GoWebURL(QString& target, bool quiet = false);
// What GoWebURL says when nothing on the desktop opens the target.
QString NoDesktopProgramText(const QString& target);
// Opens the help file with the desktop's viewer, or says that there is none.
void ShowHelp(QWidget* owner = nullptr);
// Pixel size of an icon-size code; 0 for a code outside 0 to 2.
int ToolBarIconPixels(int sizeCode);
// Adapts the two toolbars of an object browser for one grid type (only 5076 changes anything).
void InitToolBarByGridType(long gridType, QToolBar* first, QToolBar* second);
// Stores a file's bytes into a binary column of the current row. False (after saying so) for a file
// that is empty or missing, since nothing was stored.
bool SavePicToField(Recordset& rs, const QString& field, const QString& filePath);
// Starts one function of the companion tool for a tools-menu command.
void RunWqTool(long commandId);
// The companion tool's argument for a tools-menu command; 0 for any other command.
int WqToolArgument(long commandId);
