#pragma once
// "资产拆分": turns one asset record standing for a batch into one record per part. The parts are built
// into Equip_CF (Build), edited in the grid, and saved (OK) as new register records that take the old
// record's place and its history (EquipSplit).
#include <QDialog>
#include <QHash>
#include <QString>

#include "platform/db/Recordset.h"

class GridModel;
class GridView;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolBar;

class dlgSplit : public QDialog {
    Q_OBJECT
public:
    explicit dlgSplit(QWidget* parent = nullptr);
    ~dlgSplit() override;

    // rs stands on the asset; lGridType is the calling list's, for the summary.
    void Init(RecordsetPtr rs, long lGridType);
    void Form_Load();
    // Builds lSplitAmount parts of the asset into Equip_CF and the grid; the message it showed, empty
    // after an error (logged).
    QString SplitEquip(const QString& strID, long lSplitAmount);
    // The parts as new register records in place of the old one; true when saved (the dialog closes).
    bool SaveProp();
    void tbrTop_ButtonClick(const QString& key);
    void grdPage_BeforeEdit(int row, int col, bool& cancel);
    void grdPage_AfterEdit(int row, int col);

    long mRet = 0;

    QGroupBox* fraInfo;
    QLabel* lblMsg;
    QLabel* lblAmount;
    QLineEdit* txtAmount;
    QToolBar* tbrTop;
    GridView* grdPage;
    GridModel* grid() const;
    QAction* Button(const QString& key) const;

protected:
    // Every way out (确定, 取消, Esc, the title bar) passes here.
    void done(int result) override;

private:
    RecordsetPtr rs_;
    long objId_ = 0;
    long gridType_ = 0;
    bool posSaved_ = false;
    QHash<QString, QAction*> buttons_;
};
