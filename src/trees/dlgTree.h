#pragma once
// The group tree picker "树形选择": one group of a group table picked from a lazily loaded tree,
// limited to the user's groups unless told otherwise, handed back to the opener's SetControlText.
#include <QDialog>
#include <QString>
#include <QVariant>

class QAction;
class QToolBar;
class QTreeWidgetItem;
class TreeView;
class clsDbAdo;
class PickOwner;

class dlgTree : public QDialog {
    Q_OBJECT
public:
    explicit dlgTree(QWidget* parent = nullptr);

    // sText is accepted and not used.
    void Init(clsDbAdo* db, PickOwner* frmP, const QString& strTalbe, long lMsgID, long lID,
              const QString& sText = QString());
    // 1 lifts the per-user restriction.
    void SetAllRight(const QVariant& lSetAllRight);

    // The group to open on; after a pick, the group picked.
    long CurrentID() const { return curId_; }

    QWidget* elcLeft = nullptr;
    TreeView* treeGroup = nullptr;
    QToolBar* tbrGroup = nullptr;

    // Handlers.
    void Form_Load();
    void treeGroup_Expand(QTreeWidgetItem* node);
    void treeGroup_DblClick();
    void tbrGroup_ButtonClick(QAction* button);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QString positionKey() const;
    void pick();

    clsDbAdo* db_ = nullptr;
    PickOwner* owner_ = nullptr;
    QString table_;
    long msgId_ = 0;
    long curId_ = 0;
    long allRight_ = 0;
    QString restriction_;
    bool loaded_ = false;
};
