#pragma once
// "用户权限设置": the permission owners of the account set (users, or permission groups) in a tree, and
// for the chosen one its function rights in the permission grid and its report rights in a tree; or, in
// group-rights mode, which groups of a list each owner may see. Only an administrator changes anything.
#include <QDialog>
#include <QHash>
#include <QString>

#include <functional>

class GridModel;
class GridView;
class QAction;
class QCheckBox;
class QLabel;
class QToolBar;
class QTreeWidgetItem;
class TreeView;
class clsDbAdo;

class dlgPerm : public QDialog {
    Q_OBJECT
public:
    explicit dlgPerm(QWidget* parent = nullptr);
    ~dlgPerm() override;

    long ModalResult = 0;
    clsDbAdo* mDbAdo = nullptr;
    QString mstrCurTypeCode;

    void Init(const QString& strKey, clsDbAdo* db);
    // The next opening shows the groups of that table instead of the reports.
    void SetGroupSet(const QString& strGroupName);
    // Deletes the selected owner of the tree with the rights stored for it; true when deleted.
    bool UserDel(TreeView* treeIndex, clsDbAdo* db, const QString& strRelTblName, bool bAllow = true);
    void SelectPerm(const QString& sSelType);

    QToolBar* tbrTop;
    TreeView* treeUser;
    QLabel* Label1;
    TreeView* treeRpt;
    QLabel* Label2;
    TreeView* treeRole;
    GridView* grdPage;
    QToolBar* tblSel;
    QCheckBox* chkUserPermGorup;
    GridModel* grid() const;
    QAction* Button(const QString& key) const;

    long mlngCurUserID = -1;
    QString mstrCurUserName;
    long mlngCurRoleID = 0;
    long mlngGroupSet = 0;
    QString mstrGroupTable;
    long mlngGroupPermMsgID = 0;

    void Form_Load();
    void Form_Unload();
    void tbrTop_ButtonClick(const QString& key);
    void tblSel_ButtonClick(const QString& key);
    void chkUserPermGorup_Click();
    void CmdBars_Execute(long id);
    void ShowPopupMenu(long iType);
    void ProcUserAdd(TreeView* tree, long lMode);
    void treeUser_NodeClick(QTreeWidgetItem* node);
    void treeRole_NodeClick(QTreeWidgetItem* node);
    void treeUser_Expand(QTreeWidgetItem* node);
    void treeRole_Expand(QTreeWidgetItem* node);
    void treeRole_NodeCheck(QTreeWidgetItem* node);
    void treeRpt_NodeCheck(QTreeWidgetItem* node);

    // The permission grid's procedures.
    void LoadPerm();
    void LoadUserRptPerm();
    // True when stored; the message shown is in LastMessage.
    bool SavePermission();
    QString LastMessage;
    // The report list a save stores: the ticked reports in tree order.
    QString ReportList() const;
    // Ticks exactly these reports (or groups), nothing spreading to parents or children.
    void SetReportTicks(const QList<long>& ids);
    // The owner the grid edits (the selected node mapped to its owner); -1 with none selected.
    long CurrentOwner(long* isTemp = nullptr, QString* ownerName = nullptr) const;
    // Selects and clicks the owner node of that ID; false when the tree has none.
    bool ClickOwner(long id);

    // Opens 用户设置 (the user records in the object browser) over the window; the browser puts its
    // opener here.
    static std::function<void(QWidget*)>& UserSetOpener();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool groupMode() const;
    bool permGroupOwners() const;
    bool adminOrRefuse();
    // Asks before a tick on an administrator row is kept.
    static std::function<bool(long, const QString&)> confirmAdminTick();
    void setTicks(TreeView* tree, QTreeWidgetItem* node);
    void notBuilt(const QString& what);
    void addOwnerNode(long mode);
    // Before another owner or function is shown: unsaved ticks are saved, dropped or kept (the click undone)
    // as the user answers. False when the click is to be undone; previous is the node shown till now.
    bool settleUnsaved(TreeView* tree, QTreeWidgetItem* previous, QTreeWidgetItem* clicked);
    bool saveShown();
    // Before the window goes: unsaved ticks saved, dropped or kept (the window stays) as the user answers.
    bool settleBeforeClose();
    bool dirty_ = false;

    QHash<QString, QAction*> buttons_;
    bool loaded_ = false;
    bool ticking_ = false;
    QString caption_;
};

// The main window's user settings (1073) and the list windows' group rights (1034): the editor, modal,
// over owner; groupTable switches it to group-rights mode.
void ShowPerm(QWidget* owner, const QString& groupTable = QString());
