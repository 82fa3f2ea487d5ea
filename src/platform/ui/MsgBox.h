#pragma once
// The one seam for message boxes, input boxes and file, folder and colour dialogs.
//
// Every box of the program goes through here. Tests script the answers in process (MsgBoxSeam::Script);
// whole-program runs use LANXU_MSGBOX_ANSWERS (a comma list of answers taken in turn: OK, Cancel, Yes,
// No, Abort, Retry, Ignore or a text) and LANXU_MSGBOX_LOG (a file that gets one line per box shown:
// icon (or the kind of box when it has none: msgbox, input, open, save, folder, color), title and
// text, tab-separated, line breaks as \n and tabs as \t). Once answers are scripted, or the seam is
// non-interactive, no window is shown: a box without an answer left takes its default button.
#include <QColor>
#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

// VB's MsgBox styles and results.
inline constexpr int vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4,
                     vbRetryCancel = 5;
inline constexpr int vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64;
inline constexpr int vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512;
inline constexpr int vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7;

// An empty title means the application title.
int MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = QString());
// Gives the text typed, or an empty text on cancel (ok, when given, tells the two apart).
QString InputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString(),
                 bool* ok = nullptr);
// File dialogs: filter in Qt's form ("Excel (*.xlsx);;All (*)") or in the program's own
// ("所有图片文件|*.jpg;*.png|所有文件(*.*)|*.*"), which QtFileFilter turns into Qt's; empty result on cancel.
// A default suffix is what the dialog adds to a name typed without one.
QString QtFileFilter(const QString& filter);
QString GetOpenFileName(const QString& title, const QString& startPath, const QString& filter = QString(),
                        const QString& defaultSuffix = QString());
QStringList GetOpenFileNames(const QString& title, const QString& startPath, const QString& filter = QString(),
                             const QString& defaultSuffix = QString());
QString GetSaveFileName(const QString& title, const QString& startPath, const QString& filter = QString(),
                        const QString& defaultSuffix = QString());
// A save dialog's suffix for a name typed without one follows the type the user picks in it.
void SaveSuffixFollowsChosenType(QFileDialog& dlg, const QString& defaultSuffix);
QString GetExistingDirectory(const QString& title, const QString& startFolder);
// Invalid colour on cancel.
QColor GetColor(const QColor& initial, const QString& title = QString());
// The colour dialog on colour numbers (red in the lowest byte; a system colour starts from the palette's
// colour). False on cancel, *chosen unchanged.
bool PickColor(quint32 initial, const QString& title, quint32* chosen);

namespace MsgBoxSeam {

struct Shown {
    QString kind;  // "msgbox", "input", "open", "save", "folder", "color"
    QString icon;  // "Critical", "Question", "Exclamation", "Information" or empty
    QString title;
    QString text;
    QString filter; // file dialogs: the filter the dialog gets, in Qt's form
};

// Answers for the next boxes, taken in turn; switches the seam to scripted mode.
void Script(const QStringList& answers);
// Never show a window; boxes without an answer take their default. Tests switch this on.
void SetNonInteractive(bool on);
bool IsScripted();
// The boxes shown since the last ClearLog, in order.
QList<Shown> Log();
void ClearLog();
// The owner window of the boxes (the main window once it exists).
void SetOwner(QWidget* owner);

} // namespace MsgBoxSeam
