#pragma once
// The type-list editor (类型设置): one grouped list described by a TypeList row, its groups in a grid
// (grid arrangement) or a tree (tree arrangement) and the items of the chosen group beside or below
// them. Every edit and command is written at once; closing keeps the layout and the current group.
#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

#include "designers/TypeSetEx.h"

class GridModel;
class GridView;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;
class QTreeWidgetItem;
class TreeView;
class clsDbAdo;

class dlgTypeSetEx : public QDialog {
    Q_OBJECT
public:
    explicit dlgTypeSetEx(QWidget* parent = nullptr);
    ~dlgTypeSetEx() override;

    clsDbAdo* mDbAdo = nullptr;
    long mlngCurTypeID = 0;
    long mlngMsgID = 1246;

    // lShowType 0: the grid arrangement; any other: the tree arrangement.
    void Init(long lTypeID, clsDbAdo* db, long lShowType);
    void SetMsgID(long lMsgID) { mlngMsgID = lMsgID; }
    void SetParm(long lShowType) { showType_ = lShowType; }

    // ---- window ----
    // False when the open right is refused (the window then closes).
    bool Form_Load();
    void Form_Unload();
    void tbrGroup_ButtonClick(const QString& key);
    void tbrTop_ButtonClick(int index, const QString& key);
    void treeGroup_Expand(QTreeWidgetItem* node);
    void treeGroup_NodeClick(QTreeWidgetItem* node);
    void grdLeft_AfterRowColChange(int newRow);
    void grdLeft_ValidateEdit(int row, int col, bool& cancel);
    void grdLeft_AfterCollapse(int row, bool collapse);
    void grdPage_BeforeEdit(int row, int col, bool& cancel);
    void grdPage_ValidateEdit(int row, int col, bool& cancel);
    // The pop-up menu of an item grid (kind 0) or of grdLeft (kind 1), and its command ids.
    void ShowPopupMenu(long kind);
    QList<long> PopupIds(long kind) const;
    void CmdBars_Execute(long id);
    void LoadGridInfo(long groupId);
    void AutoFillGrid();

    bool TreeArrangement() const { return showType_ != 0; }
    // The item grid (and its toolbar) of the current arrangement.
    GridModel* ItemGrid() const;
    GridModel* GroupGrid() const;
    QToolBar* ItemToolbar() const;
    const TypeSetEx& List() const { return list_; }
    QMenu* LastPopup() const { return lastPopup_; }

    QSplitter* elcMain = nullptr;   // columns: the left (groups and lower pane), the right-hand pair
    QSplitter* elcLeft = nullptr;   // rows of the left column: groups, the lower pane
    QToolBar* tbrGroup = nullptr;
    TreeView* treeGroup = nullptr;
    GridView* grdLeft = nullptr;
    QToolBar* tbrTop[2] = {nullptr, nullptr};
    GridView* grdPage[2] = {nullptr, nullptr};
    QLabel* lblMsg = nullptr;

    // How the window shows the dialogs it opens modally; tests and the probe answer them.
    static std::function<int(QDialog*)>& RunModal();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void arrange();
    void restorePanes();
    void selectSavedGroup(long groupId);
    void itemAdd(bool same);
    void itemDelete(bool checked);
    void groupAdd();
    void groupDelete();
    void showColumns(GridModel* grid, long gridType);
    void itemColumns(GridModel* grid);
    bool refused(long oper);
    QString paneName(const char* suffix) const;

    TypeSetEx list_;
    long showType_ = 0;
    bool loaded_ = false;
    bool unloaded_ = false;
    QMenu* lastPopup_ = nullptr;
};

// The main window's 手牌管理 (1199): row 261, the account set, the grid arrangement, modal.
void OpenTypeListEditor(QWidget* owner, long typeId, long showType = 0);
