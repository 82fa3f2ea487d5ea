#pragma once
// "数据字段设置": administrators lay out the entry forms of record types (DBTblList/DBTblField) and
// voucher headers (OrderList/OrderField) cell by cell. The upper grid lists the layout rows of a module
// or voucher group, the lower one the chosen layout, one grid line per form line and a caption and a
// field column per form column. Every accepted edit is written at once (clsDBStyle); there is no save.
#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

#include "designers/clsDBStyle.h"
#include "platform/db/Recordset.h"

class GridModel;
class GridView;
class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QSplitter;
class QTabWidget;
class QToolBar;

class dlgDBStyle : public QDialog {
    Q_OBJECT
public:
    explicit dlgDBStyle(QWidget* parent = nullptr);
    ~dlgDBStyle() override;

    // Voucher layouts: the voucher type's layout is current, lngSoftID its voucher group.
    void Init(long lngOrderType, long lngSoftID, const QString& strDftTblRptFile = QStringLiteral("OrderDftRpt"));
    // Record layouts: the layout lngGridType is current, lngSoftID the module listed.
    void InitEx(long lngGridType, long lngSoftID, const QString& strDftTblRptFile = QStringLiteral("DBTblDftRpt"));
    // Group mode (the chooser of a group's entry layout): only the base layout lngGridType and the types
    // derived from it are listed, lngGridTypeSel (above 0) current, sGName in the prompt.
    void SetGroupType(long lngGridType, long lngGridTypeSel, const QString& sGName);
    long GetSelObj() const { return curLayout_; }
    // 1 after OK, 2 after Close, 0 otherwise.
    long mRet = 0;

    // Loads and shows the window modally over owner (through RunModal); returns mRet.
    long ShowModal(QWidget* owner);
    // How the designer runs a modal window: exec() unless a test or the probe answers it.
    static std::function<int(QDialog*)>& RunModal();

    clsDBStyle Style;

    QComboBox* cmbType;
    QLabel* lblMsg;
    QToolBar* tbrToolBar;
    QListWidget* lstNav;
    GridView* grdPage;
    QTabWidget* TabPropEx;
    QSplitter* elcProp;
    GridView* grdField;
    GridView* grdPropEx;
    QToolBar* tbrTop;
    GridView* grdProp;

    GridModel* page() const;
    GridModel* field() const;
    QAction* Button(const QString& key) const;
    bool Loaded() const { return loaded_ && !unloaded_; }
    bool Unloaded() const { return unloaded_; }
    QString CurTableName() const { return curTable_; }
    bool GroupMode() const { return groupMode_; }
    bool TopMost() const;
    GridModel* props() const;
    GridModel* templates() const;
    long CurGridType() const { return curGridType_; }

    void Form_Load();
    void Form_Unload();
    void LoadTypeCombo();
    void cmbType_Click();
    void LoadTableList(long softType);
    void LoadDftRptGrid(long layoutId);
    void LoadFieldList(long gridType);
    void LoadTableField(long layoutId);
    void grdPage_AfterRowColChange(int oldRow, int oldCol, int newRow, int newCol);
    void grdPage_BeforeEdit(int row, int col, bool& cancel);
    void grdPage_ValidateEdit(int row, int col, bool& cancel);
    void grdPage_CellButtonClick(int row, int col);
    void grdField_BeforeEdit(int row, int col, bool& cancel);
    void grdField_ValidateEdit(int row, int col, bool& cancel);
    void grdField_AfterEdit(int row, int col);
    void grdField_AfterRowColChange(int oldRow, int oldCol, int newRow, int newCol);
    // The property grid beside the layout: the fifteen properties of the field row fieldId.
    void LoadFieldProp(long fieldId);
    void showCurrentFieldProp();
    void grdPropEx_BeforeEdit(int row, int col, bool& cancel);
    void grdPropEx_ValidateEdit(int row, int col, bool& cancel);
    void grdProp_BeforeEdit(int row, int col, bool& cancel);
    void grdProp_CellButtonClick(int row, int col);
    void tbrToolBar_ButtonClick(const QString& key);
    void tbrTop_ButtonClick(const QString& key);
    // 0 adds a type derived from the first row of the type grid; any other value deletes the selected
    // types (never the first row).
    void ProcAddDelGridType(long kind);
    long GenNewType(const QString& listTable, const QString& base);
    void GenNewType2() {}
    void AutoFillTableField();
    // The command ids a pop-up menu offers now (0 the type grid's, 1 the layout grid's), in order.
    QList<int> MenuCommands(int kind) const;
    void ShowPopupMenu(int kind);
    void CmdBars_Execute(int id);
    void ProcAdd();
    void ProcDel(int kind);
    bool HasSame();
    // Unloads the window (saves what Form_Unload saves) and closes it.
    void Unload();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setFieldColumns(int pairs, bool lastAlone);
    static bool isFieldCol(const GridModel* g, int col);
    static bool isTitleCol(const GridModel* g, int col);
    // Keeps the window above others, or lets the file dialog above it.
    void setTopMost(bool on);
    bool adminRefused();

    QHash<QString, QAction*> buttons_;
    QHash<QString, QAction*> tplButtons_;
    long propField_ = 0;
    long softType_ = 0;
    long curLayout_ = 0;
    long curGridType_ = 0;
    QString curTable_;
    bool groupMode_ = false;
    long groupGridType_ = 0;
    QString groupName_;
    bool loaded_ = false;
    bool unloaded_ = false;
    // The field page has been shown, so its panes hold real widths.
    bool fieldPaneShown_ = false;
};

// The entry-form preview: the record entry window, look-only, for the layout and an empty record of
// its table. The entry window lies above the designer and fills this at start-up.
std::function<void(QWidget* owner, long layoutId, RecordsetPtr rs)>& DBStylePreview();
