#pragma once
// File and folder dialogs of module mdlFile, over the message-box seam.
#include <QString>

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
// A save dialog offered in its type's default folder starts in the folder a file of that default folder
// was last saved to in this session; this forgets them.
void ForgetFileDlgFolders();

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
