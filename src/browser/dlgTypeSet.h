#pragma once
// The category dialog (类别维护): the category lists in a navigation tree, the chosen list's entries
// in a grid or, for lists kept as trees, in a tree. It maintains all lists, shows one list, ticks lists
// for a browser's navigation tree, or hands an entry back to the window that opened it.
#include <QDialog>
#include <QString>

#include <functional>

#include "platform/db/Recordset.h"

class ControlItem;
class GridModel;
class GridView;
class QMenu;
class QSplitter;
class QToolBar;
class QTreeWidgetItem;
class TreeView;
class clsDbAdo;

// What a chooser use of the dialog gave: the entry's ID, code and name.
struct TypeEntryChoice {
    long ID = 0;
    QString Code;
    QString Name;
    bool FromTree = false; // chosen on the entry tree, not the grid
};

class dlgTypeSet : public QDialog {
    Q_OBJECT
public:
    explicit dlgTypeSet(QWidget* parent = nullptr);
    ~dlgTypeSet() override;

    long ModalResult = 2; // 1 when the user accepted or chose
    clsDbAdo* mDbAdo = nullptr;
    QString mstrNavIndex;
    long mlngMsgID = 0;

    void Init(const QString& strKey, clsDbAdo* db, const QString& strTableName = QString(), bool bShowNav = false);
    void SetMsgID(long lMsgID) { mlngMsgID = lMsgID; }
    void SetParm(bool bShowCheck, const QString& strNavIndex);
    void SetReadMode() { readOnly_ = true; }
    void SetGridShowTree(long lGridShowTree) { display_ = lGridShowTree == 1 ? 1 : 0; }
    long GetGridShowTree() const { return display_; }
    void InitEx(long lTypeID, const QString& strCu = QString());
    void SetParentInfo(QWidget* frmParent, ControlItem* contItem = nullptr);
    void WinCmdMsg(long iMsgID);
    bool IsNotCanDel(GridModel* grid, long lCurTypeID);
    void IndexAddDlg(TreeView* treeIndex, clsDbAdo* db, long lAddType = 0);
    void IndexEdit(TreeView* treeIndex, clsDbAdo* db, const QString& sTblChild = QString());
    void ProcType(long oper);
    void ShowPopupMenu(long kind);

    // ---- window ----
    // False when the rights refuse the window (it then closes).
    bool Form_Load();
    void Form_Unload();
    void treeNavigate_NodeClick(QTreeWidgetItem* node);
    void treeNavigate_Expand(QTreeWidgetItem* node);
    void treeRight_Expand(QTreeWidgetItem* node);
    void treeRight_DblClick();
    void tbrTop_ButtonClick(const QString& key);
    // An edit of a grdPage cell ended by the user (text: the edited text).
    void grdPage_ValidateEdit(int row, int col, bool& cancel);
    void grdPage_AfterEdit(int row, int col);
    void grdPage_CellButtonClick(int row, int col);

    // The chosen list: key ("12K"), ID, caption, entry table, grid type.
    QString ListKey() const { return listKey_; }
    long ListID() const;
    QString EntryTable() const { return table_; }
    long GridType() const { return gridType_; }
    GridModel* grid() const;
    QMenu* LastPopup() const { return lastPopup_; }

    QSplitter* elcMain = nullptr;
    QToolBar* tbrTop = nullptr;
    TreeView* treeNavigate = nullptr;
    GridView* grdPage = nullptr;
    TreeView* treeRight = nullptr;

    // How the dialog shows the windows it opens modally (the record entry window excepted); tests and
    // the probe answer them.
    static std::function<int(QDialog*)>& RunModal();
    // Adds an entry through the record entry window: mode 2, the grid type, the parent ID, the tree and
    // the selected row; the saved record's ID and its code and name, or ID 0 when nothing was saved. The
    // record entry window sets it when it registers.
    using EntryAdder = std::function<long(long gridType, long parentId, TreeView* tree, RecordsetPtr selected,
                                          QString* code, QString* name)>;
    static EntryAdder& AddEntry();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void readDisplay();
    QString paneRowName() const;
    void arrangeToolbar();
    // The list's row read into the dialog: true when the list has one.
    bool readListDef();
    void chooseDone();
    void setButtonVisible(const QString& key, bool on);
    void gridColumns();

    QString listKey_;
    QString listCode_;
    QString listName_;
    QString table_;
    QString initTable_;
    QString navTable_ = QStringLiteral("Pub_TypeList");
    long gridType_ = 12;
    bool showNav_ = false;
    bool typeListMode_ = false;
    bool rptFilter_ = false;
    bool checkMode_ = false;
    bool chooser_ = false;
    bool readOnly_ = false;
    bool loaded_ = false;
    long display_ = 0;
    long showCode_ = 1;
    bool widthsChanged_ = false;
    QWidget* parentForm_ = nullptr;
    ControlItem* contItem_ = nullptr;
    QMenu* lastPopup_ = nullptr;
};

// The chooser use: the list's entries (read-only when readOnly, tree display when tree), shown modally
// over owner; true with the entry when the user chose one.
bool ChooseTypeEntry(QWidget* owner, const QString& listKey, const QString& table, TypeEntryChoice* choice,
                     bool readOnly = false, bool tree = false);

// The main window's 类别维护: every list, navigation shown, modeless. Registered at start-up.
void RegisterCategoryWindow();
