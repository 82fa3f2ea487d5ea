// The import window: a file's rows in the preview, each column matched to a field of the target, the
// options kept between runs, and the Import command that hands the matched rows to the import of the
// set-up's kind. The preview and its file routes are ImpPreview; the imports themselves reach the window
// through ImpDataEntries, filled by the layers that build them.
#pragma once

#include "grid/mdlGridEx_Mtl.h"
#include "io/ImpPreview.h"
#include "services/CalcParmDict.h"

#include <QDialog>

#include <array>
#include <functional>

class GridView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolBar;
class QToolButton;
class dlgImpData;

// An opener of the line import with a bar-code list (the voucher window) implements this.
class IImpMtlByBarCode {
public:
    virtual ~IImpMtlByBarCode() = default;
    virtual void GridImpMtlByBarCode(GridModel* grdTbl) = 0;
};

// The imports the window hands over to. Empty ones answer "not built yet"; the line copy is the grid
// layer's GridCopySrcToDst.
struct ImpDataEntries {
    // Record import (kind 0; tree mode too) and sub-record import (kind 2): they read the window's state.
    std::function<void(dlgImpData& dlg)> RecordImport;
    std::function<void(dlgImpData& dlg)> SubRecordImport;
    // The selected rows of src copied into the opener's grid dst as goods lines.
    std::function<void(GridModel* src, GridModel* dst, long codeAuto, const QString& mode, long rowPos,
                       long check, long extra, const ImportedLinePricer& pricer)>
        GridCopySrcToDst;
};
// Filled with the record and sub-record imports of ImpRecords; tests replace them.
ImpDataEntries& ImpEntries();
// The window's state as the imports read it.
struct ImpRecordsInput;
ImpRecordsInput ImpHandOver(dlgImpData& d);

// The selected rows of the preview that are data (the match row never is), in grid order.
QList<int> ImpSelectedRows(const GridModel& grdTbl);

class dlgImpData : public QDialog {
    Q_OBJECT
public:
    explicit dlgImpData(QWidget* parent = nullptr);
    ~dlgImpData() override;

    // ---- set-up ----
    void Init(QWidget* frmP, long lngParentID, long lngGridType, const QString& strTableGroup,
              const QString& strTable, GridModel* Grid, const QString& strCaption, long lImpType = 0);
    void InitEx(QWidget* frmP, GridModel* Grid, long lngGridType, const QString& strTable, long lObjID,
                const QString& strField = QString(), ImportedLinePricer pricer = {});
    void InitTree(QWidget* frmP, QObject* tree, long lngGridType, const QString& strTable);
    QString GetCaption() const { return strCaption_; }
    void SetByNameImp() { byNameImp_ = true; }

    long ModalResult = 2;
    bool mbInseting = false;

    // ---- the set-up state the imports read ----
    QWidget* Opener() const { return frmP_; }
    GridModel* OpenerGrid() const { return grid_; }
    long GridType() const { return lngGridType_; }
    QString TableGroup() const { return strTableGroup_; }
    QString Table() const { return strTable_; }
    long ParentID() const { return lngParentID_; }
    long ImpGroup() const { return lngImpGroup_; }
    long ImpType() const { return lImpType_; }
    bool TreeMode() const { return tree_; }
    QString LineField() const { return strField_; }
    // The options' states, 0 or 1, in the order of kOptionNames.
    enum Option { Check, CheckName, CodeAuto, DftDate, ImpCol, ImpRowPos, AutoGroup, OptionCount };
    static const std::array<const char*, OptionCount> kOptionNames;
    long OptionValue(Option o) const { return options_[o]; }
    int Rang() const; // 0 all rows, 1 the selected rows
    int DbType() const; // the chosen file kind, -1 for none
    CalcParmDict GroupDict;

    // The preview grid's view; it holds the model the preview fills.
    GridView* grdTbl;
    ImpPreview Preview;

    // ---- handlers ----
    void Form_Load();
    void Form_Unload();
    void chk_Click(Option o);
    void cmbGroup_Click();
    void cmdBrow_Click();
    void cmdBrowEx_Click();
    void optDbType_Click(int index);
    void cmbSheet_Click();
    void grdTbl_BeforeEdit(int row, int col, bool& cancel);
    void grdTbl_ValidateEdit(int row, int col, bool& cancel);
    void tbrTop_ButtonClick(const QString& key);
    void ProcImportData();
    void UpdateColKeys() { Preview.UpdateColKeys(); }
    bool IsLoaded() const { return loaded_; }
    bool IsUnloaded() const { return unloaded_; }
    // True while an import runs: Import, the options and closing are refused.
    bool IsRunning() const { return running_; }

    // ---- controls ----
    QToolBar* tbrTop;
    std::array<QRadioButton*, 3> optDbType{};
    QLineEdit* txtFile;
    QToolButton* cmdBrow;
    QComboBox* cmbSheet;
    QPushButton* cmdBrowEx;
    std::array<QCheckBox*, OptionCount> chk{};
    std::array<QRadioButton*, 2> optRang{};
    QLabel* lblGroup;
    QComboBox* cmbGroup;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override; // Escape hides, as Cancel does

private:
    void buildControls();
    void setTitle();
    void showGroupList();
    void fillGroups();
    void chooseParentGroup();
    void syncFileControls();
    void commitOnListClose(int row, int col);

    QWidget* frmP_ = nullptr;
    GridModel* grid_ = nullptr;
    QObject* treeCtl_ = nullptr;
    long lngGridType_ = 0;
    QString strTableGroup_;
    QString strTable_;
    long lngParentID_ = 0;
    long lngImpGroup_ = 0;
    long lImpType_ = 0;
    bool tree_ = false;
    QString strField_;
    ImportedLinePricer pricer_;
    QString strCaption_;
    // The title before its caption, in the window's language.
    QString titleBase_;
    bool byNameImp_ = false;
    std::array<long, OptionCount> options_{};
    bool loaded_ = false;
    bool unloaded_ = false;
    bool running_ = false;
};
