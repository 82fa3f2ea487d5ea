#pragma once
// Parts the dialogs build alike.
#include <QHash>
#include <QString>

#include <functional>
#include <initializer_list>

class QAction;
class QDialog;
class QEvent;
class QHBoxLayout;
class QToolBar;
class QPushButton;
class QWidget;

// The OK/Cancel row at the foot of a dialog: right-aligned, OK the default button, Cancel never taking
// Enter. The dialog connects the buttons and may add more to the row (an "Apply" after Cancel).
struct OkCancelRow {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QHBoxLayout* layout = nullptr;
};

// The buttons get the object names the dialog's handlers and tests find them by.
OkCancelRow MakeOkCancelRow(QWidget* dialog, const QString& okText, const QString& cancelText,
                            const char* okName = "cmdOK", const char* cancelName = "cmdCancel");

// A control given the object name its handlers and tests find it by.
template <class W>
W* Named(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

// A dialog's unload (its settings and sizes kept, what it feeds reloaded) on whichever road closes it: Esc,
// OK or a choice, reject() and the close box all end in done(), which closes without a close event.
void UnloadOnFinish(QDialog* dialog, std::function<void()> unload);

// The hourglass while a long step runs.
struct BusyCursor {
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
// Tests tell a step showed it: how many were shown since the last clear.
namespace BusyCursorSeam {
int Shown();
void Clear();
} // namespace BusyCursorSeam

// A button of a window's toolbar: its key (the action's object name; empty for a separator), caption
// and tool tip.
struct ToolButtonDef {
    const char* key;
    QString caption;
    QString tip = QString();
};
// Adds the buttons in order; a click calls click with the key. The buttons by lower-cased key.
QHash<QString, QAction*> AddToolButtons(QToolBar* bar, std::initializer_list<ToolButtonDef> defs,
                                        const std::function<void(const QString&)>& click);

// For a window kept above the others (its own flag), from its event(): it steps down while a window it waits
// for is shown, a box or an entry window opened meanwhile, which would otherwise lie beneath it out of reach
// while every click elsewhere is refused; once that is answered it goes back above.
void StayAboveUnlessBlocked(QWidget* w, const QEvent* e);

// Chinese for Qt's own dialogs and boxes, installed once on the application: Qt's translations and the
// Chinese locale (file dialog, calendar, month and day names), and our texts for the buttons they make
// (OK, Cancel, Yes, No …); without it they show in English inside Chinese windows.
void InstallStandardButtonTexts();
