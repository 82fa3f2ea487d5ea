/*
 * Runs a modeless dialog for the program's skin, its colour scheme and the look of the command
 * bars. The constructor builds and connects the controls, then Form_Load sets them from the global
 * settings, and those changes run the same handlers as a user's click. Choosing a skin source
 * fills the skin list, and choosing a skin fills the scheme and size boxes from its ini entries.
 * Theme and option clicks act at once, while the skin is loaded and all choices are stored only
 * through SaveSysSetting, on OK or Apply.
 */
#include "shell/frmOption.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/AppGlobals.h"
#include "app/mdlMain.h"
#include "platform/ui/DialogParts.h"
#include "settings/FormPos.h"
#include "settings/mdlReg.h"

namespace {

// The order is fixed: a name's position is the index of its radio button and the number stored as
// VisualTheme.
const char* const kThemeNames[5] = {"Office 2000", "Office XP", "Office 2003", "Native WinXP", "Whidbey"};

} // namespace

// mMain is kept apart from the dialog's parent because ApplyTheme restyles the main window's bars,
// whichever widget owns the dialog.
frmOption::frmOption(QWidget* mainWindow, QWidget* parent) : QDialog(parent ? parent : mainWindow), mMain(mainWindow) {
    setObjectName(QStringLiteral("frmOption"));
    UnloadOnFinish(this, [this] { SaveFormPos(this); });
    setWindowTitle(QStringLiteral("界面方案"));
    setModal(false);

    optLocalSkins = Named(new QRadioButton(QStringLiteral("本地皮肤")), "optLocalSkins");
    optSystemSkins = Named(new QRadioButton(QStringLiteral("系统皮肤")), "optSystemSkins");
    optSkinType = Named(new QRadioButton(QStringLiteral("无皮肤")), "optSkinType");
    optSkinType->setChecked(true);
    lstSkins = Named(new QListWidget, "lstSkins");
    lblColorScheme = Named(new QLabel(QStringLiteral("颜色设置:")), "lblColorScheme");
    cboColorScheme = Named(new QComboBox, "cboColorScheme");
    cboFontSize = Named(new QComboBox, "cboFontSize");
    // Never shown, yet ApplySkinEx matches on its text, so it has to stay filled; lstSkins_Click
    // leaves it on the first size of the chosen skin.
    cboFontSize->setVisible(false);
    lblFontSize = Named(new QLabel(QStringLiteral("字体:")), "lblFontSize");
    cmbFontSize = Named(new QComboBox, "cmbFontSize");

    frmOptions = Named(new QGroupBox(QStringLiteral("皮肤选项")), "frmOptions");
    chkApplyFrameSkin = Named(new QCheckBox(QStringLiteral("Apply Frame Skin")), "chkApplyFrameSkin");
    chkApplyMetrics = Named(new QCheckBox(QStringLiteral("Apply Metrics")), "chkApplyMetrics");
    chkApplyColors = Named(new QCheckBox(QStringLiteral("Apply Colors")), "chkApplyColors");
    for (QCheckBox* c : {chkApplyFrameSkin, chkApplyMetrics, chkApplyColors}) c->setChecked(true);
    auto* optLayout = new QVBoxLayout(frmOptions);
    optLayout->addWidget(chkApplyFrameSkin);
    optLayout->addWidget(chkApplyMetrics);
    optLayout->addWidget(chkApplyColors);

    frmThemes = Named(new QGroupBox(QStringLiteral("CommandBars 外观")), "frmThemes");
    auto* themeLayout = new QVBoxLayout(frmThemes);
    for (int i = 0; i < 5; ++i) {
        // A control array in the original: one name for the five options.
        optCommandBarTheme[i] = Named(new QRadioButton(QLatin1String(kThemeNames[i])), "optCommandBarTheme");
        // The five buttons share one object name, so this property is what tells them apart from
        // outside.
        optCommandBarTheme[i]->setProperty("Index", i);
        themeLayout->addWidget(optCommandBarTheme[i]);
    }
    chkSaveToolBar = Named(new QCheckBox(QStringLiteral("允许工具栏自定义保存")), "chkSaveToolBar");
    Label1 = Named(new QLabel(QStringLiteral("说明：如果是64位操作系统要选择皮肤的话，请选择exe 右键属性兼容性设置禁用视觉元素禁用桌面主题")),
                   "Label1");
    Label1->setWordWrap(true);
    cmdOK = Named(new QPushButton(QStringLiteral("确  定")), "cmdOK");
    cmdCancel = Named(new QPushButton(QStringLiteral("取  消")), "cmdCancel");
    cmdApply = Named(new QPushButton(QStringLiteral("应用(&A)")), "cmdApply");

    auto* left = new QVBoxLayout;
    auto* sources = new QHBoxLayout;
    sources->addWidget(optLocalSkins);
    sources->addWidget(optSystemSkins);
    sources->addWidget(optSkinType);
    left->addLayout(sources);
    left->addWidget(lstSkins, 1);
    auto* lists = new QGridLayout;
    lists->addWidget(lblColorScheme, 0, 0);
    lists->addWidget(cboColorScheme, 0, 1);
    lists->addWidget(lblFontSize, 1, 0);
    lists->addWidget(cmbFontSize, 1, 1);
    lists->addWidget(cboFontSize, 2, 1);
    left->addLayout(lists);
    auto* right = new QVBoxLayout;
    right->addWidget(frmOptions);
    right->addWidget(frmThemes);
    right->addWidget(chkSaveToolBar);
    right->addStretch(1);
    auto* halves = new QHBoxLayout;
    halves->addLayout(left, 1);
    halves->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdApply);
    auto* all = new QVBoxLayout(this);
    all->addLayout(halves, 1);
    all->addWidget(Label1);
    all->addLayout(buttons);
    resize(560, 420);

    // A switch of source toggles two buttons, one off and one on; testing the new state fills the
    // list once. Unlike clicked, toggled also fires on setChecked, which Form_Load relies on.
    connect(optLocalSkins, &QRadioButton::toggled, this, [this](bool on) { if (on) optLocalSkins_Click(); });
    connect(optSystemSkins, &QRadioButton::toggled, this, [this](bool on) { if (on) optSystemSkins_Click(); });
    connect(lstSkins, &QListWidget::currentRowChanged, this, [this](int) { lstSkins_Click(); });
    connect(chkApplyFrameSkin, &QCheckBox::clicked, this, [this] { chkApplyFrameSkin_Click(); });
    connect(chkApplyMetrics, &QCheckBox::clicked, this, [this] { chkApplyMetrics_Click(); });
    connect(chkApplyColors, &QCheckBox::clicked, this, [this] { chkApplyColors_Click(); });
    for (int i = 0; i < 5; ++i)
        connect(optCommandBarTheme[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) optCommandBarTheme_Click(i);
        });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });

    // Has to come after the connections: the skin list is filled only by the handlers that its
    // setChecked calls set off.
    Form_Load();
}

// Keeps at most one dialog opened this way. Closing deletes it and the QPointer turns null, so the
// next call builds a new one; while one is open, mainWindow is ignored. Callers must not delete
// the result or keep it beyond the close.
frmOption* frmOption::ShowFor(QWidget* mainWindow) {
    static QPointer<frmOption> open;
    if (!open) {
        open = new frmOption(mainWindow);
        open->setAttribute(Qt::WA_DeleteOnClose);
    }
    open->show();
    open->raise();
    open->activateWindow();
    return open;
}

void frmOption::Form_Load() {
    // Checking the button runs optCommandBarTheme_Click, so opening the dialog applies the theme
    // again. A value outside 0 to 4 leaves all five unchecked.
    if (VisualTheme >= 0 && VisualTheme <= 4) optCommandBarTheme[VisualTheme]->setChecked(true);
    LoadFormPos(this);
    // Must precede the row selection below, as checking a source is what fills lstSkins. With no
    // skin the list stays empty and the stored row is passed over.
    if (SkinType == 0) optLocalSkins->setChecked(true);
    else if (SkinType == 1) optSystemSkins->setChecked(true);
    else optSkinType->setChecked(true);
    // SkinFile is a row number, not a name, so it finds the same skin only while the source lists
    // its skins in the same order.
    if (SkinFile >= 0 && SkinFile < lstSkins->count()) lstSkins->setCurrentRow(int(SkinFile));
    chkSaveToolBar->setChecked(SkinSaveToolBar == 1);
    cmbFontSize->clear();
    cmbFontSize->addItems({QStringLiteral("NormalSize"), QStringLiteral("MiddleSize"), QStringLiteral("LargeSize")});
    // An unknown size gives -1, which leaves the box without a selection.
    cmbFontSize->setCurrentIndex(cmbFontSize->findText(SysFontSize, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void frmOption::listSkins(const SkinList& list) {
    // Signals are held so that emptying the list does not run lstSkins_Click while Descriptions
    // still holds the previous source.
    lstSkins->blockSignals(true);
    lstSkins->clear();
    lstSkins->blockSignals(false);
    cboColorScheme->clear();
    cboFontSize->clear();
    // Replaced before the rows are added, because a row number is used directly as an index into
    // Descriptions.
    Descriptions = list;
    for (const SkinEntry& e : Descriptions) lstSkins->addItem(e.Name);
    lstSkins->setCurrentRow(-1);
}

void frmOption::optLocalSkins_Click() { listSkins(SkinListOf(0)); }
void frmOption::optSystemSkins_Click() { listSkins(SkinListOf(1)); }

void frmOption::lstSkins_Click() {
    const int row = lstSkins->currentRow();
    if (row < 0 || row >= Descriptions.size()) return;
    cboColorScheme->clear();
    cboFontSize->clear();
    for (const SkinIni& ini : Descriptions[row].Inis) AddIniFile(ini);
    if (cboColorScheme->count()) cboColorScheme->setCurrentIndex(0);
    if (cboFontSize->count()) cboFontSize->setCurrentIndex(0);
}

// Adds each scheme and size once, case-sensitively. Entries Blue/Normal, Blue/Large and
// Silver/Large give the schemes Blue, Silver and the sizes Normal, Large; the boxes do not record
// which pairs exist.
void frmOption::AddIniFile(const SkinIni& iniFile) {
    if (cboColorScheme->findText(iniFile.ColorScheme, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        cboColorScheme->addItem(iniFile.ColorScheme);
    if (cboFontSize->findText(iniFile.FontSize, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        cboFontSize->addItem(iniFile.FontSize);
}

// Changes one bit and keeps the others: with options 7 and flag 2, unchecking gives 5 and checking
// again gives 7.
void frmOption::toggleOption(QCheckBox* box, int flag) {
    SkinFramework& ctl = SkinCtl();
    ctl.SetApplyOptions(box->isChecked() ? (ctl.ApplyOptions() | flag) : (ctl.ApplyOptions() & ~flag));
}

void frmOption::chkApplyFrameSkin_Click() { toggleOption(chkApplyFrameSkin, SkinFramework::FrameSkin); }
void frmOption::chkApplyMetrics_Click() {
    toggleOption(chkApplyMetrics, SkinFramework::Metrics);
    cboFontSize->setEnabled(chkApplyMetrics->isChecked());
}
void frmOption::chkApplyColors_Click() { toggleOption(chkApplyColors, SkinFramework::Colors); }

void frmOption::optCommandBarTheme_Click(int index) {
    VisualTheme = index;
    ApplyTheme(index);
}

void frmOption::SetColorSystemTheme(long clr) { SetColorSystemThemeNumber(clr); }

void frmOption::ApplyTheme(long iIndex) {
    if (iIndex < 0 || iIndex > 4) return;
    SetColorSystemTheme(6);
    ApplyCommandBarTheme(mMain, int(iIndex));
}

void frmOption::ApplySkin() {}

// Loads the ini entry whose size and scheme both equal the boxes' texts. Without a selected skin,
// scheme or size it returns and the current skin stays.
void frmOption::ApplySkinEx() {
    SkinFramework& ctl = SkinCtl();
    if (optSkinType->isChecked()) {
        ctl.LoadSkin(QString(), QString());
        return;
    }
    const int row = lstSkins->currentRow();
    if (row < 0 || row >= Descriptions.size() || cboColorScheme->currentIndex() < 0 || cboFontSize->currentIndex() < 0)
        return;
    const SkinEntry& e = Descriptions[row];
    bool matched = false;
    for (const SkinIni& ini : e.Inis) {
        if (ini.FontSize == cboFontSize->currentText() && ini.ColorScheme == cboColorScheme->currentText()) {
            ctl.LoadSkin(e.Path, ini.IniFile);
            matched = true;
        }
    }
    // The chosen pair may not exist: with Blue/Normal and Silver/Large, picking Silver while the
    // size is Normal matches nothing, and empty names are loaded, as for no skin.
    if (!matched) ctl.LoadSkin(QString(), QString());
    ApplyTheme(VisualTheme);
}

// Applies first, then stores. LoadSysSetting stays last so that it runs after every value has been
// written.
void frmOption::SaveSysSetting() {
    ApplySkinEx();
    const int type = optLocalSkins->isChecked() ? 0 : optSystemSkins->isChecked() ? 1 : 2;
    SaveRegSetting(QStringLiteral("SkinType"), type);
    // Stores -1 when no row is selected, which Form_Load's range test rejects.
    SaveRegSetting(QStringLiteral("SkinFile"), lstSkins->currentRow());
    SaveRegSetting(QStringLiteral("SkinColor"), cboColorScheme->currentText());
    SaveRegSetting(QStringLiteral("SkinFontSize"), cboFontSize->currentText());
    SaveRegSetting(QStringLiteral("SysFontSize"), cmbFontSize->currentText());
    SaveRegSetting(QStringLiteral("SkinOption0"), chkApplyFrameSkin->isChecked() ? 1 : 0);
    SaveRegSetting(QStringLiteral("SkinOption1"), chkApplyMetrics->isChecked() ? 1 : 0);
    SaveRegSetting(QStringLiteral("SkinOption2"), chkApplyColors->isChecked() ? 1 : 0);
    SaveRegSetting(QStringLiteral("SkinSaveToolBar"), chkSaveToolBar->isChecked() ? 1 : 0);
    // Stays -1 when no theme is checked, and the stored VisualTheme is then left alone.
    int theme = -1;
    for (int i = 0; i < 5; ++i)
        if (optCommandBarTheme[i]->isChecked()) theme = i;
    if (theme >= 0) SaveRegSetting(QStringLiteral("VisualTheme"), theme);
    LoadSysSetting();
}

void frmOption::cmdApply_Click() { SaveSysSetting(); }

void frmOption::cmdOK_Click() {
    SaveSysSetting();
    close();
}

// Skips SaveSysSetting, so the stored choices stay as they were; theme and option clicks have
// already taken effect and are not reversed here.
void frmOption::cmdCancel_Click() { close(); }

