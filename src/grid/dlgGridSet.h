#pragma once
// "表格设置": the stored layout of one grid type (GridList, GridDisp) for the whole installation: per
// column visibility, key, caption, width, data type, format, alignment, query flag and, in sort mode, sort
// position and direction; per grid type header rows, row height, wrapping and formulas. Moves, added and
// deleted columns are written at once, the rest on OK or Apply, after which the caller's grid and footer
// grid are laid out again from the rebuilt layout cache.
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>

#include "platform/db/Recordset.h"

class GridModel;
class GridView;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolBar;

class dlgGridSet : public QDialog {
    Q_OBJECT
public:
    explicit dlgGridSet(QWidget* parent = nullptr);
    ~dlgGridSet() override;

    // Grid: the caller's grid or none; lShowSqlNo 0 column mode, any other sort mode; GridSum: a footer
    // grid laid out with the same columns. Only stored.
    void Init(GridModel* Grid, long lGridType, long lShowSqlNo = 0, GridModel* GridSum = nullptr);
    void SetMsgID(long lMsgID);

    // Custom columns: the key test against the grid type's table, and table changes.
    bool IsExistField(const QString& sField, const Recordset* rs) const;
    bool RsFieldAdd(const QString& sField, long aType, const QString& strTable);
    bool RsFeildDelete(const QString& sField, const QString& strTable);

    // True, after the refusal message, when the user lacks the right to change grid layouts.
    static bool LayoutRefused();
    static bool LayoutWriteRefused();
    // Opens a new editor owned by owner (the main window), modeless; deleted when it closes. None when the
    // user lacks the right to change layouts (refused with the message).
    static dlgGridSet* ShowFor(QWidget* owner, GridModel* grid, long gridType, long showSqlNo = 0,
                               GridModel* gridSum = nullptr, long msgId = 0);

    bool IsChangeGrid = false;
    long ModalResult = 0;

signals:
    // The layout was written by OK or Apply; a list whose order it sets may load again.
    void Applied();

public:

    QLabel* lblGrid;
    QComboBox* cmbGrid;
    QToolBar* tbrTop;
    GridView* grdCols;
    QPushButton* cmdCheck;
    QLabel* Label1;
    QPlainTextEdit* txtFuncList;
    QCheckBox* chkShow;
    QCheckBox* chkSqlNo;
    QCheckBox* chkWordWrap;
    QLabel* lblRowHeight;
    QLineEdit* txtRowHeigh;
    QLabel* lblFixRows;
    QLineEdit* txtFixRows;

    GridModel* grid() const;
    QAction* Button(const QString& key) const;
    long CurGridType() const { return curGridType_; }
    QString TableName() const { return tableName_; }
    const Recordset* TableRs() const { return tableRs_.get(); }

    void Form_Load();
    void Form_Unload();
    void InitSetting();
    void cmbGrid_Click();
    void SetColumnMode();
    void chkShow_Click();
    void grdCols_BeforeEdit(int row, int col, bool& cancel);
    void grdCols_ValidateEdit(int row, int col, bool& cancel);
    void tbrTop_ButtonClick(const QString& key);
    // False when the save failed (shown) and nothing was written.
    bool SaveGridSetting();
    void ProcApply();
    void cmdCheck_Click();

protected:
    bool event(QEvent* e) override;

private:
    QString cell(int row, const char* key) const;
    void addColumnRow();
    void deleteColumnRows();

    QPointer<GridModel> grid_;
    QPointer<GridModel> gridSum_;
    long gridType_ = 0;
    long curGridType_ = 0;
    long showSqlNo_ = 0;
    long msgId_ = 0;
    QString tableName_;
    RecordsetPtr tableRs_;
    QHash<QString, QAction*> buttons_;
    bool loaded_ = false;
    bool unloaded_ = false;
    bool refused_ = false;
};
