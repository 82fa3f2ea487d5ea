#pragma once
// "属性页显示设置": captions, visibility and order of a browser's property tabs (TabPropInfo) for one soft
// type. Moves are written at once, captions and visibility on OK or Apply, after which the browser that
// opened the dialog rebuilds its tabs. There is one such dialog, modeless. Every write needs 修改 of
// 显示隐藏列 (1142), as the list layouts do.
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>

class GridModel;
class GridView;
class QAction;
class QLabel;
class QToolBar;
class dlgGridSet;

class dlgPropSet : public QDialog {
    Q_OBJECT
public:
    explicit dlgPropSet(QWidget* parent = nullptr);
    ~dlgPropSet() override;

    // frmP: the window whose tabs are rebuilt (a PropSetOwner; any other is passed over).
    void Init(QObject* frmP, long lGridType, long lSoftID);
    // The one dialog, owned by mainWindow: opened, or, when it is open, given the new owner and brought
    // to the front without reloading its list.
    static dlgPropSet* ShowFor(QWidget* mainWindow, QObject* owner, long gridType, long softId);
    static dlgPropSet* Current();

    bool IsChangeGrid = false;

    QLabel* lblGrid;
    QToolBar* tbrTop;
    GridView* grdPage;
    GridModel* grid() const;
    QAction* Button(const QString& key) const;
    // The grid settings editor "set" opened last, while it is open.
    dlgGridSet* GridSet() const { return gridSet_; }

    void Form_Load();
    void Form_Unload();
    void grdPage_BeforeEdit(int row, int col, bool& cancel);
    void grdPage_ValidateEdit(int row, int col, bool& cancel);
    void tbrTop_ButtonClick(const QString& key);
    // False when the save failed (shown) and nothing was written.
    bool SaveSetting();
    void ProcApply();

protected:

private:
    QPointer<QObject> owner_;
    long gridType_ = 0;
    long softId_ = 0;
    QString tableName_;
    QHash<QString, QAction*> buttons_;
    QPointer<dlgGridSet> gridSet_;
    bool loaded_ = false;
    bool unloaded_ = false;
};
