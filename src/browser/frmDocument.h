#pragma once
// The object browser as the module window: the main window's MDI child of one soft type, opened
// without an owner, receiving the commands the main window passes on. Its settings begin with
// "frmDocument".
#include <QWidget>

#include "records/EntryWindow.h"
#include "shell/ModuleWindow.h"

class Browser;

class frmDocument : public QWidget, public IModuleWindow, public IEntryWindowOwner {
    Q_OBJECT
public:
    explicit frmDocument(QWidget* parent = nullptr);
    ~frmDocument() override;

    Browser* browser;

    // IModuleWindow
    QWidget* Widget() override { return this; }
    long SoftID() const override;
    long GetMsgID() const override;
    long GetAuthState() const override;
    void WinCmdMsg(long id, const QVariant& wParam = QVariant(), const QVariant& lParam = QVariant()) override;
    std::optional<QString> CommandCaption(long id) const override;
    // IEntryWindowOwner: the entry windows it opens take its object-picker setting.
    long GetShowSelObj() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool loaded_ = false;
};

// The module window of a soft type, set up with Init and not yet shown.
frmDocument* MakeDocument(long softId);
// Makes the main window open frmDocument for its modules and dlgCustomer for its list commands.
void RegisterBrowserWindows();
