/*
 * Puts the record browser into a module window and connects the browser and category dialogs to
 * the factories and hooks through which other modules open them. The module window holds one
 * Browser and passes commands and state queries straight to it, loading it at first show and
 * unloading it at close. Two adapters wrap dialogs behind the chooser and picker interfaces: a
 * caller sets one up, shows it modally, and the adapter keeps its dialog for as long as it lives.
 * The registration function at the end installs all of this and has to run before those hooks are
 * used.
 */
#include "browser/frmDocument.h"
#include "browser/dlgTypeSet.h"

#include "accounts/dlgPerm.h"
#include "app/AppGlobals.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QVBoxLayout>

#include "browser/Browser.h"
#include "browser/dlgCustomer.h"
#include "platform/ui/Twips.h"
#include "input/FieldOwner.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridModel.h"
#include "records/mdlDoc_Flow.h"
#include "records/mdlDoc_Pickers.h"
#include "grid/dlgInput.h"

frmDocument::frmDocument(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmDocument"));
    // Closing destroys the window, so a pointer kept from MakeDocument must not be used after an
    // accepted close.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    browser = new Browser(this);
    box->addWidget(browser);
    // Twips are 1/1440 inch, so the starting size is 9.5 by 6.55 inches.
    resize(TwipsToPixels(13680), TwipsToPixels(9432));
}

frmDocument::~frmDocument() = default;

long frmDocument::SoftID() const { return browser->SoftID(); }
long frmDocument::GetMsgID() const { return browser->mlngMsgID; }
long frmDocument::GetAuthState() const { return browser->mlngAuthState; }
long frmDocument::GetShowSelObj() const { return browser->mlngShowSelObj; }
void frmDocument::WinCmdMsg(long id, const QVariant& wParam, const QVariant& lParam) { browser->WinCmdMsg(id, wParam, lParam); }
std::optional<QString> frmDocument::CommandCaption(long id) const { return browser->ModuleCommandCaption(id); }

// A window hidden and shown again gets another show event; loaded_ keeps Form_Load to the first
// one.
void frmDocument::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (loaded_) return;
    loaded_ = true;
    browser->Form_Load();
}

// A window closed without ever being shown has loaded nothing, so Form_Unload is skipped to keep
// the two calls paired.
void frmDocument::closeEvent(QCloseEvent* event) {
    if (loaded_) browser->Form_Unload();
    QWidget::closeEvent(event);
}

// The browser is configured here but loads only at first show, so the caller can still adjust it
// before showing the window. The new window has no parent.
frmDocument* MakeDocument(long softId) {
    auto* doc = new frmDocument;
    doc->browser->SetSoftID(softId);
    doc->browser->Init(softId, nullptr);
    // A module window opens with its list, also when the group it restores is the root or none.
    doc->browser->SetLoadAll(1);
    return doc;
}

namespace {

// The category dialog as the field buttons' chooser.
class TypeSetChooser : public ICategoryChooser {
public:
    TypeSetChooser() : d_(new dlgTypeSet) {}
    void Init(const QString& treeKey, clsDbAdo* db, const QString& table, bool showNav) override {
        d_->Init(treeKey, db, table, showNav);
    }
    void SetReadMode() override { d_->SetReadMode(); }
    void SetGridShowTree(long tree) override { d_->SetGridShowTree(tree); }
    long GetGridShowTree() const override { return d_->GetGridShowTree(); }
    void SetParentInfo(QWidget* owner, ControlItem* field) override { d_->SetParentInfo(owner, field); }
    long ShowModal() override {
        // The runner's return value is dropped; the outcome is ModalResult, which starts at 2 and
        // becomes 1 on acceptance or choice.
        dlgTypeSet::RunModal()(d_.get());
        return d_->ModalResult;
    }
    // Returns false and leaves text untouched when there is no tree or no selected node; otherwise
    // text gets the node's first column.
    bool SelectedNode(QString& text) const override {
        const TreeView::Node* n = d_->treeRight ? d_->treeRight->SelectedItem() : nullptr;
        if (!n) return false;
        text = n->text(0);
        return true;
    }
    QVariant GridValue(const QString& colKey) const override {
        GridModel* g = d_->grid();
        const int col = g ? g->ColIndex(colKey) : -1;
        // A missing grid also ends here, since col is then -1 and the test stops before g is used.
        // With 1 fixed row and 5 rows in all, rows 1 to 4 give their text; a header row or no
        // selection gives an invalid QVariant.
        if (col < 0 || g->Row() < g->FixedRows() || g->Row() >= g->Rows()) return {};
        return g->TextMatrix(g->Row(), col);
    }

private:
    std::unique_ptr<dlgTypeSet> d_;
};

// The browser dialog in pick mode, as the record pickers set it up.
class BrowserListPicker : public IListPicker {
public:
    // A picker opens on its list's root with the rows listed: a choice is what it is opened for.
    BrowserListPicker() : d_(new dlgCustomer) { d_->browser->SetLoadAll(1); }
    void Init(long softType, QWidget* owner) override { d_->browser->Init(softType, owner); }
    void InitEx(long gridType, const QString& table, QWidget* owner) override {
        d_->browser->InitEx(gridType, table, owner);
    }
    void SetShowNav(bool show) override { d_->browser->SetShowNav(show); }
    void SetShowTree(long tree) override { d_->browser->SetShowTree(tree); }
    void SetShowProp(bool show) override { d_->browser->SetShowProp(show); }
    void SetHideToolBar(long hide) override { d_->browser->SetHideToolBar(hide); }
    void SetMulInsert(long mulInsert) override { d_->browser->SetMulInsert(mulInsert); }
    void SetSqlCont(const QString& condition) override { d_->browser->SetSqlCont(condition); }
    void SetParm(const QString& caption) override { d_->browser->SetParm(caption); }
    void ShowModal(QWidget* parent) override {
        // Passing the current flags keeps the dialog a top-level window; setParent with the parent
        // alone would clear them and embed it in the parent.
        if (parent) d_->setParent(parent, d_->windowFlags());
        d_->setModal(true);
        Browser::RunModal()(d_.get());
    }

private:
    std::unique_ptr<dlgCustomer> d_;
};

} // namespace

void RegisterBrowserWindows() {
    SetModuleWindowFactory([](long softId) -> IModuleWindow* { return MakeDocument(softId); });
    SetListDialogOpener(&OpenListDialog);
    dlgPerm::UserSetOpener() = [](QWidget* owner) { OpenUserRecords(owner); };
    RegisterCategoryWindow();
    // The input box's flow chooser lists the flows of the record kind that the user may start.
    dlgInput::FlowLoader() = [](QComboBox* list, long kind) {
        // UserName is read each time the list is filled, not at registration, so the flows follow
        // the current user. The flow's ID travels as item data behind the visible name.
        for (const FlowChoice& f : UserFlowList(kind, UserName)) list->addItem(f.Name, QVariant::fromValue(f.ID));
    };
    // Each call builds a fresh chooser with its own dialog, so no selection or mode carries over
    // from an earlier use.
    FieldPickers().NewCategoryChooser = [] { return std::unique_ptr<ICategoryChooser>(new TypeSetChooser); };
    SetListPickerFactory([] { return std::unique_ptr<IListPicker>(new BrowserListPicker); });
    RegisterRecordPickers();
}
