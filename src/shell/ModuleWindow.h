#pragma once
// The module window: the MDI child of one soft type that receives the commands the main window passes
// on. The object browser implements it; until it does, a plain stand-in document takes its place.
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QWidget;

class IModuleWindow {
public:
    virtual ~IModuleWindow() = default;
    virtual QWidget* Widget() = 0;
    virtual long SoftID() const = 0;
    // The permission message ID the window works under, and its approval-state filter.
    virtual long GetMsgID() const = 0;
    virtual long GetAuthState() const = 0;
    virtual void WinCmdMsg(long id, const QVariant& wParam = QVariant(), const QVariant& lParam = QVariant()) = 0;
    // What the module's own command rows call a command the main window passes on: empty when the module
    // has no such command. A window that does not name its commands gives nothing and the bars stay.
    virtual std::optional<QString> CommandCaption(long) const { return std::nullopt; }
};

// Makes the module window of a soft type, set up but not yet shown; its widget's objectName is
// "frmDocument".
using ModuleWindowFactory = std::function<IModuleWindow*(long softId)>;
void SetModuleWindowFactory(ModuleWindowFactory factory);
IModuleWindow* CreateModuleWindow(long softId);
// Opens the list dialog of a list command of the main window (staff, members, customers), modeless;
// false when the command opens none or no opener is registered.
using ListDialogOpener = std::function<bool(long commandId, const QString& caption)>;
void SetListDialogOpener(ListDialogOpener opener);
bool OpenListDialogFor(long commandId, const QString& caption);
// The module window a widget is (or holds), or null.
IModuleWindow* ModuleWindowOf(QWidget* widget);

// The caption of a module: Caption of its SoftParm row, or a plain name when the row is missing.
QString ModuleCaption(long softId);
