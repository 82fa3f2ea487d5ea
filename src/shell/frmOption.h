#pragma once
// "界面方案": the skin, colour scheme, command-bar theme and control font size of the program, and
// whether the main window keeps the user's toolbar layout. Modeless, owned by the main window.
#include <QDialog>
#include <QPointer>

#include "settings/mdlSkin.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

class frmOption : public QDialog {
    Q_OBJECT
public:
    explicit frmOption(QWidget* mainWindow, QWidget* parent = nullptr);

    // Shows the window for the main window's command 1093 (one at a time).
    static frmOption* ShowFor(QWidget* mainWindow);

    SkinList Descriptions;
    void SetColorSystemTheme(long clr);
    void ApplyTheme(long iIndex);
    void ApplySkin();
    void ApplySkinEx();
    void SaveSysSetting();
    void AddIniFile(const SkinIni& iniFile);

    // Event handlers.
    void Form_Load();
    void optLocalSkins_Click();
    void optSystemSkins_Click();
    void lstSkins_Click();
    void chkApplyFrameSkin_Click();
    void chkApplyMetrics_Click();
    void chkApplyColors_Click();
    void optCommandBarTheme_Click(int index);
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdApply_Click();

    // Controls.
    QRadioButton* optLocalSkins;
    QRadioButton* optSystemSkins;
    QRadioButton* optSkinType;
    QListWidget* lstSkins;
    QLabel* lblColorScheme;
    QComboBox* cboColorScheme;
    QComboBox* cboFontSize;
    QLabel* lblFontSize;
    QComboBox* cmbFontSize;
    QGroupBox* frmOptions;
    QCheckBox* chkApplyFrameSkin;
    QCheckBox* chkApplyMetrics;
    QCheckBox* chkApplyColors;
    QGroupBox* frmThemes;
    QRadioButton* optCommandBarTheme[5];
    QCheckBox* chkSaveToolBar;
    QLabel* Label1;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdApply;

protected:

private:
    void listSkins(const SkinList& list);
    void toggleOption(QCheckBox* box, int flag);

    QPointer<QWidget> mMain;
};
