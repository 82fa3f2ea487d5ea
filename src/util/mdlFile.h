#pragma once
// Error log, path helpers and text files.
//
// Paths: "/" is the separator written; a "\" in a path (texts stored by Windows-era data, paths composed
// the old way) is read as a separator too and written as "/". Nothing here consults the disk but
// CreateFolders, JoinPathCreate and WriteTextFile.
#include <QString>

#include "util/Err.h"

// Appends one line to Log/ErrorOper.log in the program folder (creating the folder when it is missing);
// clears the pending error; never fails, never throws.
void WriteErrLog(const QString& who, const QString& proc, const QString& extra, const QString& message);
// The path of the error log.
QString ErrLogPath();

// folder + "/" (unless it already ends with a separator) + name: JoinPath("/x", "a") = "/x/a",
// JoinPath("", "a") = "/a".
QString JoinPath(const QString& folder, const QString& name);
// JoinPath, then CreateFolders on the result; file-system errors raise.
QString JoinPathCreate(const QString& folder, const QString& name);
// Makes the folder and every missing folder above it; raises (VbError) when one cannot be made.
void CreateFolders(const QString& path);
// The folder that holds path, without a trailing separator; for an empty path, the folder that holds
// the program folder. A path of one component ("a", "/a") gives "".
QString GetParentFolder(const QString& path);
// Writes text and CR LF in UTF-8, appending (the file is made when missing) or replacing the file;
// false after any failure.
bool WriteTextFile(const QString& text, const QString& path, bool append);

// ---- file and folder dialogs ----
// The choice of every file and folder of the program. A type word ("xls", "bak", "tab" …, any case)
// picks the filter, the title of the open dialog and the folder a dialog starts in when its path gives
// none. Spreadsheets are written as .xlsx: "xls" saves .xlsx and opens .xlsx and .xls.

class QWidget;

// How a file dialog is set up: filter in the "description|patterns|…" form of the type tables.
struct FileDlgSetup {
    QString title;
    QString folder;
    QString file;
    QString suffix; // added to a name chosen without one
    QString filter;
    bool multi = false;
};

// The default folders of the type words (the settings DftPathWork, DftPathOutput …) come from the layer
// that loads the settings; without a source the dialogs have no default folders.
void SetFileDlgFolderSource(QString (*folderOf)(const QString& settingName));

FileDlgSetup SaveFileDlgSetup(const QString& path, const QString& typeWord, const QString& title);
FileDlgSetup OpenFileDlgSetup(const QString& path, const QString& typeWord, bool multiSelect, const QString& rptFolder);
// "desc|pat;pat|desc|pat" -> the desktop dialog's "desc (pat pat);;desc (pat)".
QString FileDlgQtFilter(const QString& filter);

// The chosen path; empty when cancelled, or when the user declines to overwrite a read-only file.
QString ShowSaveFileDlg(const QString& path, const QString& typeWord, const QString& title = QString());
// The chosen path; with multiSelect and two or more files chosen, the folder, a NUL and the names
// separated by NULs. Empty when cancelled.
QString ShowOpenFileDlg(const QString& path, const QString& typeWord, bool multiSelect = false,
                        const QString& rptFolder = QString());
// The desktop's folder chooser; empty when cancelled.
QString BrowseFolder(QWidget* owner, const QString& title);
// The same, opened at startFolder.
QString BrowseFolderEx(QWidget* owner, const QString& startFolder);
// ---- end file and folder dialogs ----
