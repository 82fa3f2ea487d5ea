#include "app/mdlMain.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <optional>
#include <tuple>

#include "app/AppGlobals.h"
#include "app/Startup.h"
#include "app/StartupWindows.h"
#include "app/SystemSetup.h"
#include "util/App.h"
#include "platform/db/OpenAhead.h"
#include "platform/office/Workbook.h"
#include "platform/os/ProgramEnd.h"
#include "platform/os/SingleInstance.h"
#include "platform/ui/MsgBox.h"
#include "settings/clsPrint.h"
#include "settings/mdlReg.h"
#include "platform/ui/mdlFile_Dialogs.h"
#include "util/mdlFile.h"
#include "util/vb.h"

// ---- user settings ----

namespace {

struct Failure {
    long number;
    QString description;
};

// Loading goes on past any failure; the last one is logged once at the end.
class SettingLoad {
public:
    // Kind whole: a stored text that is no number leaves the working value as it was.
    void Whole(long& target, const QString& name, const QVariant& dft) {
        try {
            target = CLng(GetRegSetting(name, dft));
        } catch (const VbError& e) {
            failed_ = Failure{e.Number, e.Description};
            Err::Clear();
        }
    }
    // Kind number: the number at the start of the text; 0 when there is none.
    void Number(long& target, const QString& name, const QVariant& dft) {
        const double v = Round(Val(GetRegSetting(name, dft)));
        target = v < -2147483648.0 ? INT32_MIN : v > 2147483647.0 ? INT32_MAX : long(v);
    }
    QString Text(const QString& name, const QVariant& dft) { return CStr(GetRegSetting(name, dft)); }
    // A folder setting left empty means the default folder: there is no folder without a name.
    QString Path(const QString& name, const QString& dft) {
        const QString path = Text(name, dft);
        return path.trimmed().isEmpty() ? dft : path;
    }

    // One folder level, when it is missing; a folder that cannot be made is passed over.
    void Folder(const QString& path) {
        const QFileInfo info(path);
        if (info.isDir()) return;
        if (!info.absoluteDir().exists())
            failed_ = Failure{76, QStringLiteral("路径未找到")};
        else if (!QDir().mkdir(path))
            failed_ = Failure{70, QStringLiteral("没有权限")};
    }

    void LogFailure() {
        if (!failed_) return;
        Err::Set(failed_->number, failed_->description);
        WriteErrLog(QStringLiteral("mdlMain."), QStringLiteral("LoadSysSetting"), QString(), failed_->description);
    }

private:
    std::optional<Failure> failed_;
};

QString under(const QString& folder, const QString& name) { return folder + QLatin1Char('/') + name; }

// Set while a printer setting has no stored value. Its default, the default printer, is asked of the print
// system only when the setting is read (PrinterDftName): asking loads the print system's plug-in and the
// libraries it needs, which cost start-up a tenth of its time.
bool gPrinterPreDue = false, gPrinterAfterDue = false;
// A text no printer is named.
const QString kNotStored = QStringLiteral("\x01");

// The work folders the file dialogs start in, by setting name.
QString fileDlgSettingFolder(const QString& name) {
    static const QHash<QString, QString*> folders{
        {QStringLiteral("DftPathWork"), &DftPathWork},     {QStringLiteral("DftPathPhoto"), &DftPathPhoto},
        {QStringLiteral("DftPathMtl"), &DftPathMtl},       {QStringLiteral("DftPathOutput"), &DftPathOutput},
        {QStringLiteral("DftPathBackup"), &DftPathBackup}, {QStringLiteral("DftPathLog"), &DftPathLog},
        {QStringLiteral("DftPathRpt"), &DftPathRpt}};
    const QString* folder = folders.value(name);
    return folder ? *folder : QString();
}

} // namespace

void LoadSysSetting() {
    SetFileDlgFolderSource(&fileDlgSettingFolder);
    SettingLoad load;
    const QString soft = QString::number(SoftID);
    load.Whole(RemindMinutes, QStringLiteral("RemindMinutes") + soft, 10);
    load.Whole(ShowRemindOn, QStringLiteral("ShowRemind") + soft, 0);
    load.Whole(ShowRemindMinutesFlag, QStringLiteral("ShowRemindMinutesFlag") + soft, 0);
    load.Whole(ShowSysIcon, QStringLiteral("ShowSysIcon"), 1);
    load.Whole(KeyDownAppend, QStringLiteral("KeyDownAppend"), 0);
    load.Whole(KeyEnter, QStringLiteral("KeyEnter"), 0);
    // 2 ("no skin") was the default only on 64-bit Windows.
    load.Whole(SkinType, QStringLiteral("SkinType"), 0);
    load.Whole(SkinFile, QStringLiteral("SkinFile"), 0);
    SkinColor = load.Text(QStringLiteral("SkinColor"), QStringLiteral("Blue"));
    SkinFontSize = load.Text(QStringLiteral("SkinFontSize"), QStringLiteral("NormalSize"));
    SysFontSize = load.Text(QStringLiteral("SysFontSize"), QStringLiteral("NormalSize"));
    load.Whole(SkinSaveToolBar, QStringLiteral("SkinSaveToolBar"), QStringLiteral("0"));
    load.Whole(VisualTheme, QStringLiteral("VisualTheme"), 2);
    load.Whole(ShowIconSize, QStringLiteral("ShowIconSize"), 1);

    // The work folders live under the user's home folder.
    const QString corpDefault = under(QDir::homePath(), SoftDirName);
    const QString corp = load.Path(QStringLiteral("DftPathCorp"), corpDefault);
    if (!QFileInfo(corp).isDir()) {
        load.Folder(corp);
        // The folder went away while the program ran: keep the work folder the user had.
        if (!DftPathWork.isEmpty() && QFileInfo(DftPathWork).isDir())
            SaveRegSetting(QStringLiteral("DftPathWork"), DftPathWork);
    }
    load.Folder(corpDefault);
    DftPathWork = load.Path(QStringLiteral("DftPathWork"), under(corpDefault, App::Title()));
    load.Folder(DftPathWork);
    load.Folder(under(DftPathWork, QStringLiteral("Data")));
    DftPathPhoto = load.Path(QStringLiteral("DftPathPhoto"), under(DftPathWork, QStringLiteral("Image")));
    load.Folder(DftPathPhoto);
    DftPathMtl = load.Path(QStringLiteral("DftPathMtl"), under(DftPathWork, QStringLiteral("Price")));
    load.Folder(DftPathMtl);
    DftPathOutput = load.Path(QStringLiteral("DftPathOutput"), under(DftPathWork, QStringLiteral("Output")));
    load.Folder(DftPathOutput);
    office::RemoveLeftoverTemps(DftPathOutput); // an export killed half-way
    DftPathBackup = load.Path(QStringLiteral("DftPathBackup"), under(DftPathWork, QStringLiteral("Backup")));
    load.Folder(DftPathBackup);
    const QString log = under(App::Path(), QStringLiteral("Log"));
    load.Folder(log);
    DftPathLog = load.Path(QStringLiteral("DftPathLog"), log);
    DftPathRpt = load.Path(QStringLiteral("DftPathRpt"), under(App::Path(), QStringLiteral("Report")));

    load.Whole(PrintByType, QStringLiteral("PrintByType"), 0);
    load.Whole(PrintAfter, QStringLiteral("PrintAfter"), 0);
    // A printer setting without a stored value takes the default printer when it is first read.
    for (auto [name, value, due] : {std::tuple{"PrinterDftNamePre", &PrinterDftNamePre, &gPrinterPreDue},
                                    std::tuple{"PrinterDftNameAfter", &PrinterDftNameAfter, &gPrinterAfterDue}}) {
        *value = load.Text(QLatin1String(name), kNotStored);
        *due = *value == kNotStored;
        if (*due) value->clear();
    }
    load.Number(AutoLog, QStringLiteral("AutoLog"), 1);
    DftCK = load.Text(QStringLiteral("DftCK"), QString());
    CurDept = load.Text(QStringLiteral("CurDept"), QString());
    load.Whole(AutoCKTip, QStringLiteral("AutoCKTip"), 1);
    load.Number(AutoCalcCMtlAmount, QStringLiteral("AutoCalcCMtlAmount"), 0);
    load.Number(DftPriceType, QStringLiteral("DftPriceType"), 0);
    load.Number(UseFZUnit, QStringLiteral("UseFZUnit"), 0);
    load.LogFailure();
    load.Whole(ImgBrowMode, QStringLiteral("ImgBrowMode"), QStringLiteral("1"));
}

QString PrinterDftName(bool after) {
    bool& due = after ? gPrinterAfterDue : gPrinterPreDue;
    QString& name = after ? PrinterDftNameAfter : PrinterDftNamePre;
    if (due) {
        name = PrintHelper().GetDftPrintName();
        due = false;
    }
    return name;
}

QList<QPair<QString, QString>> SysSettingValues() {
    const auto n = [](long v) { return QString::number(v); };
    return {
        {QStringLiteral("RemindMinutes"), n(RemindMinutes)},
        {QStringLiteral("ShowRemindOn"), n(ShowRemindOn)},
        {QStringLiteral("ShowRemindMinutesFlag"), n(ShowRemindMinutesFlag)},
        {QStringLiteral("ShowSysIcon"), n(ShowSysIcon)},
        {QStringLiteral("KeyDownAppend"), n(KeyDownAppend)},
        {QStringLiteral("KeyEnter"), n(KeyEnter)},
        {QStringLiteral("SkinType"), n(SkinType)},
        {QStringLiteral("SkinFile"), n(SkinFile)},
        {QStringLiteral("SkinColor"), SkinColor},
        {QStringLiteral("SkinFontSize"), SkinFontSize},
        {QStringLiteral("SysFontSize"), SysFontSize},
        {QStringLiteral("SkinSaveToolBar"), n(SkinSaveToolBar)},
        {QStringLiteral("VisualTheme"), n(VisualTheme)},
        {QStringLiteral("ShowIconSize"), n(ShowIconSize)},
        {QStringLiteral("DftPathWork"), DftPathWork},
        {QStringLiteral("DftPathPhoto"), DftPathPhoto},
        {QStringLiteral("DftPathMtl"), DftPathMtl},
        {QStringLiteral("DftPathOutput"), DftPathOutput},
        {QStringLiteral("DftPathBackup"), DftPathBackup},
        {QStringLiteral("DftPathLog"), DftPathLog},
        {QStringLiteral("DftPathRpt"), DftPathRpt},
        {QStringLiteral("PrintByType"), n(PrintByType)},
        {QStringLiteral("PrintAfter"), n(PrintAfter)},
        {QStringLiteral("PrinterDftNamePre"), PrinterDftName(false)},
        {QStringLiteral("PrinterDftNameAfter"), PrinterDftName(true)},
        {QStringLiteral("AutoLog"), n(AutoLog)},
        {QStringLiteral("DftCK"), DftCK},
        {QStringLiteral("CurDept"), CurDept},
        {QStringLiteral("AutoCKTip"), n(AutoCKTip)},
        {QStringLiteral("AutoCalcCMtlAmount"), n(AutoCalcCMtlAmount)},
        {QStringLiteral("DftPriceType"), n(DftPriceType)},
        {QStringLiteral("UseFZUnit"), n(UseFZUnit)},
        {QStringLiteral("ImgBrowMode"), n(ImgBrowMode)},
    };
}

// ---- end user settings ----


// ---- start-up ----

namespace {
// VB's Trim: blanks only, so a leading tab still cuts the line.
QString trimBlanks(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' ')) ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' ')) --e;
    return s.mid(b, e - b);
}

void pump() { QCoreApplication::processEvents(); }
} // namespace

void Main() {
    // Lives until the process ends: the lock is the instance's claim.
    auto* instance = new SingleInstance(App::Path(), qApp);
    if (!instance->Acquire()) {
        MsgBox(QStringLiteral("程序") + App::EXEName() + QStringLiteral(" 已经运行！"), vbCritical | vbOKOnly);
        instance->KnockRunning();
        EndProgram();
    }
    instance->SetOnKnock(BringFirstWindowToFront);

    StartSystem({[] {
                     ShowSplash();
                     pump();
                 },
                 [] {
                     // The account set opened at start is read on a second thread while the main window
                     // is built; its connection waits for the login.
                     if (DBType == 0 && ParseCommandLine().isEmpty()) StartOpenAhead(DefaultAccountFile());
                     pump();
                     LoadMainWindow();
                     CloseSplash();
                     pump();
                 }});
    const QString commandLine = ParseCommandLine();
    ShowMainWindow();
    if (commandLine.isEmpty()) OpenAccountSetAtStart();
    pump();
}

QString ParseCommandLine() {
    return ParseCommandLine(QCoreApplication::arguments().mid(1).join(QLatin1Char(' ')));
}

QString ParseCommandLine(const QString& commandLine) {
    QString s = trimBlanks(commandLine);
    const qsizetype tab = s.indexOf(QLatin1Char('\t'));
    if (tab >= 0) s = s.left(tab);
    const qsizetype slash = s.indexOf(QLatin1Char('/'));
    if (slash >= 0) s = s.left(slash);
    s.remove(QLatin1Char('"'));
    return trimBlanks(s);
}

void InitSoftConst() {
    HideBOM = 1;
    ShowRelCGPlan = 0;
    SoftName = QStringLiteral("岚栩软件");
    SoftDirName = QStringLiteral("岚栩软件");
    SoftCaption = EditionTitle;
    SoftID = 5;
    App::SetTitle(QStringLiteral("岚栩") + EditionTitle);
}

// ---- end start-up ----
