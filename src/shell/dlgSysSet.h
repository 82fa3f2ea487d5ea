#pragma once
// "系统选项": the user's interface settings, the business parameters of the open account set, the
// server connection of SysInfo.ini, the folders, the list colours and the kitchen printers, page by page
// under a navigation tree. Modeless, one at a time, owned by the main window.
//
// Only controls the load filled are written back: a load stopped by an error leaves the stored values of
// the rest alone. The server connection written here is used from the next start.
#include <QDialog>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

class GridModel;
class GridView;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidgetItem;
class TreeView;

class dlgSysSet : public QDialog {
    Q_OBJECT
public:
    explicit dlgSysSet(QWidget* parent = nullptr);
    ~dlgSysSet() override;

    // Shows the dialog for the main window's command 1029, reusing one that is loaded.
    static dlgSysSet* ShowFor(QWidget* mainWindow);

    long ModalResult = 0;
    QString mstrCurSysKey;
    bool IsChangeColor = false;

    void Init(const QString& strKey = QString());
    void SetParm(bool bShowNav, const QString& strKey);

    // False when the user is refused (the dialog is unloaded then).
    bool Form_Load();
    void Form_Unload();
    bool Unloaded() const { return unloaded_; }
    void treeNavigate_NodeClick(QTreeWidgetItem* node);
    void cmdApply_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdTest_Click();
    void cmdSetBackColor_Click();
    void cmdResetColor_Click();
    void chkAutoCKTip_Click(int index);
    void chkPrintAfter_Click();
    void optVersion_Click();
    void grdFilePath_BeforeEdit(int row, int col, bool& cancel);
    void grdFilePath_CellButtonClick(int row, int col);
    void grdColor_CellButtonClick(int row, int col);

    // The controls of the binding tables in their order (option groups by their name without index,
    // control arrays as "name(index)"), and a control's value as the probe and tests see it.
    QStringList BindingNames() const;
    QString Value(const QString& name) const;
    // Sets a control as the user would (check box 0/1, text, option group and list-only combo boxes by
    // index); false for an unknown name.
    bool SetValue(const QString& name, const QString& value);
    // Whether the load filled the control.
    bool Filled(const QString& name) const { return filled_.contains(name); }
    // Whether a filled control now shows another value than it was filled with (or last applied with):
    // only those are written back, so Apply with nothing changed changes nothing.
    bool Changed(const QString& name) const;
    // The page shown and its title.
    int CurrentPage() const;
    QString Title() const;

    TreeView* treeNavigate;
    QLabel* lblCaption;
    QStackedWidget* TabMain;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdApply;

    // Page 0.
    QCheckBox *chkNeedAudit, *chkAllowSameMakeOrder, *chkOnlySeeMe, *chkYYCheck, *chkDelState, *chkPrintOne,
        *chkAuditSame;
    QCheckBox *chkAllowZeroKC, *chkAllowFKCJZ, *chkAutoCKTip[2], *chkTHAutoCalcDD, *chkAutoBuildLLD,
        *chkPrintExec;
    QLineEdit *txtAmountDecimalLen, *txtMoneyDecimalLen, *txtCess;
    QRadioButton* optGoodsPriceCalcType[3];
    QComboBox* cmbBarCodeMode;
    QLabel* lblNoteGoods;
    // Page 1.
    GridView* grdFilePath;
    QCheckBox *chkUseServerShare, *chkFileSaveDB;
    QLineEdit* txtServerSharePath;
    QGroupBox* FrameFTP;
    QRadioButton* optImgSaveMode[2];
    QLineEdit *txtServerFTP, *txtServerHttp, *txtFtpUser, *txtFtpPwd;
    QComboBox* cmbImgPath;
    // Page 2.
    QGroupBox* frameColor;
    GridView* grdColor;
    QPushButton *cmdSetBackColor, *cmdResetColor;
    QComboBox* cmbFontSize;
    // Page 3.
    QCheckBox *chkShowRemind, *chkRemindMinutes;
    QLineEdit* txtRemindMinutes;
    QRadioButton* optEnter[4];
    QCheckBox* chkAutoLog;
    QComboBox *cmbCK, *cmbDept, *cmbDftPriceType;
    QLineEdit *txtZDDays, *txtWHDays;
    QCheckBox *chkUseZRDaysLY, *chkUseZRDaysWH, *chkShowSysIcon, *chkAllowAppend;
    // Page 6.
    QRadioButton* optVersion[2];
    QGroupBox* frameConnect;
    QLineEdit *txtServer, *txtUserName, *txtPwd, *txtDBName;
    QLineEdit* txtPort;
    // The server as stored and connected to: the box, with the port box's port when one is given.
    QString ServerAddress() const;
    QPushButton* cmdTest;
    QLineEdit *txtSoftVerDB, *txtSoftVerPath, *txtSoftVerUser, *txtSoftVerPwd;
    // Page 7.
    QComboBox* cmbPrint[2];
    QCheckBox *chkPrintAfter, *chkPrintByType;
    QGroupBox* framePrintType;
    GridView* grdPrint;
    // Page 9.
    QCheckBox *chkOnlySeeDept, *chkPrintFlagAuth, *chkOnlyOperMe, *chkUseSysGDept, *chkUseDftDept;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPages();
    void InitSetting();
    void SaveDBSet();
    void SaveSysSetting();
    void SaveParmSetting();
    bool printModule() const;
    void bind(const QString& name, QWidget* w);
    void bindGroup(const QString& name, QList<QRadioButton*> buttons);
    void fill(const QString& name);
    void watchChanges();
    void markChanged();
    void noteShown();
    // Selects button index of a group; raises when the group has no such button.
    void selectOption(const QString& name, long index);
    // The selected button of a group, -1 when none.
    int optionIndex(const QString& name) const;

    QList<QPair<QString, QWidget*>> bindings_;
    QHash<QString, QList<QRadioButton*>> groups_;
    QSet<QString> filled_;
    QHash<QString, QString> shown_;
    QString loadedPwd_;
    bool loaded_ = false;
    bool unloaded_ = false;
    int editionTold_ = -1;
    void tellEditionChange();
};
