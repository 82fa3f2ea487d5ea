/*
 * Hands files, links and helper programs to the desktop, and holds the toolbar icons and a few
 * window commands. Links and the help file go through Shell::Open, which sorts a target into
 * program, other file or address and asks the user before it runs a program; programs are launched
 * by Shell::Start. Both consult one static state that, in a dry run, turns launches into log
 * lines. That state and the icon table have no lock, so calls from several threads would need one.
 */
#include "platform/os/Shell.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLayout>
#include <QMainWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QToolBar>
#include <QUrl>

#include "platform/db/Recordset.h"
#include "util/App.h"
#include "platform/ui/MsgBox.h"
#include "util/mdlFile.h"

namespace {

struct SeamState {
    bool dryRun = false;
    // Read only while dryRun is on, and only for targets that are not programs: Open then fails
    // and logs nothing.
    bool noProgram = false;
    QStringList log;
};
SeamState& seam() {
    static SeamState s;
    return s;
}

QHash<QString, QIcon>& icons() {
    static QHash<QString, QIcon> h;
    return h;
}

// Suffixes that run code when the desktop opens them, whatever their file mode says.
bool isProgramSuffix(const QString& suffix) {
    // Entries are lower case and without a dot, to match the lowered QFileInfo suffix, which is
    // the part after the last dot.
    static const QStringList list{"exe", "com", "bat", "cmd", "msi", "scr", "pif", "vbs", "js",  "jse",
                                  "wsf", "ps1", "sh",  "bash", "run", "bin", "appimage", "desktop", "jar",
                                  "py",  "pl",  "rb",  "elf"};
    return list.contains(suffix.toLower());
}

// A local path named by the target, or empty when the target is an address.
QString localPathOf(const QString& target) {
    const QUrl url(target);
    // A file address is returned even when the file is missing; a plain path is returned only when
    // it exists.
    if (url.isLocalFile()) return url.toLocalFile();
    // A scheme of one letter is taken for a drive letter, so "C:\x" goes on to the file test while
    // "mailto:" ends here as an address.
    if (!url.scheme().isEmpty() && url.scheme().size() > 1) return QString();
    QFileInfo fi(target);
    // Relative names count from the program's folder, not from the current directory, which
    // depends on how the program was started.
    if (fi.isRelative()) fi.setFile(QDir(App::Path()), target);
    return fi.exists() ? fi.absoluteFilePath() : QString();
}

QUrl urlOf(const QString& target, const QString& local) {
    if (!local.isEmpty()) return QUrl::fromLocalFile(local);
    // fromUserInput completes what a user would type: a bare host name gets an http scheme.
    return QUrl::fromUserInput(target);
}

// Override cursors form a stack, so each set needs one restore. Tying the pair to a scope keeps it
// balanced on early returns and exceptions too.
class ShellBusyCursor {
public:
    ShellBusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~ShellBusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

namespace ShellSeam {
void SetDryRun(bool on) { seam().dryRun = on; }
void SetNoDesktopProgram(bool on) { seam().noProgram = on; }
bool IsDryRun() { return seam().dryRun; }
QStringList Log() { return seam().log; }
void ClearLog() { seam().log.clear(); }
} // namespace ShellSeam

namespace Shell {

bool IsExecutable(const QString& path) {
    const QFileInfo fi(path);
    // Folders commonly carry the execute bit as permission to enter them, so they are ruled out
    // before the mode is looked at.
    if (!fi.exists() || fi.isDir()) return false;
    return fi.isExecutable() || isProgramSuffix(fi.suffix());
}

bool Start(const QString& program, const QStringList& args) {
    if (seam().dryRun) {
        seam().log << (QStringList{QStringLiteral("start"), program} + args).join(QLatin1Char(' '));
        return true;
    }
    // The program runs on its own with its folder as working directory. True means that it was
    // started, not that it succeeded.
    return QProcess::startDetached(program, args, QFileInfo(program).absolutePath());
}

// A refusal and a failure both return false; declined tells them apart, so that a caller need not
// report an error after the user said no.
bool Open(const QString& target, bool* declined) {
    if (declined) *declined = false;
    if (target.isEmpty()) return false;
    const QString local = localPathOf(target);
    // Comes before the dry-run branch, so the question is asked in a dry run too, and an accepted
    // program is logged by Start as "start", not "open".
    if (!local.isEmpty() && IsExecutable(local)) {
        // The second button, No, is the default, so pressing Enter at once does not run the
        // program.
        const int answer = MsgBox(QStringLiteral("文件[") + QDir::toNativeSeparators(local) +
                                      QStringLiteral("]是可以运行的程序，确定要运行它吗？"),
                                  vbYesNo + vbQuestion + vbDefaultButton2);
        if (answer != vbYes) {
            if (declined) *declined = true;
            return false;
        }
        return Start(local);
    }
    if (seam().dryRun) {
        if (seam().noProgram) return false;
        seam().log << QStringLiteral("open ") + (local.isEmpty() ? target : local);
        return true;
    }
    return QDesktopServices::openUrl(urlOf(target, local));
}

QString FindProgram(const QString& name) { return QStandardPaths::findExecutable(name); }

} // namespace Shell

namespace ToolbarIcons {
namespace {
std::function<QIcon(const QString&)>& source() {
    static std::function<QIcon(const QString&)> f;
    return f;
}
} // namespace
void Set(const QString& key, const QIcon& icon) { icons().insert(key.toLower(), icon); }
// Lower-casing here and in Set makes keys match without regard to case; the source is handed the
// lowered key.
QIcon Get(const QString& key) {
    const QString k = key.toLower();
    if (const auto it = icons().constFind(k); it != icons().constEnd()) return *it;
    // Asked of the source once: a key it has no picture for stays without one.
    const QIcon icon = source() ? source()(k) : QIcon();
    icons().insert(k, icon);
    return icon;
}
// Not a mere look-up: a key not seen before is asked of the source and its answer kept.
bool Has(const QString& key) { return !Get(key).isNull(); }
// Icons already kept, empty ones included, outlive a change of source until Clear or Set replaces
// them.
void SetSource(std::function<QIcon(const QString& key)> source_) { source() = std::move(source_); }
void Clear() { icons().clear(); }
} // namespace ToolbarIcons

QString HelpFilePath() { return App::Path() + QLatin1Char('/') + App::Title() + QStringLiteral("软件操作手册.CHM"); }

QString NoDesktopProgramText(const QString& target) {
    return QStringLiteral("没有找到能打开[") + target + QStringLiteral("]的程序，请先在系统中安装浏览器或邮件程序！");
}

// The trimmed text is written back to the caller's string.
void GoWebURL(QString& target, bool quiet) {
    target = target.trimmed();
    const QString t = target;
    bool opened = false, declined = false;
    TrapVoid(QStringLiteral("mdlSystem"), "GoWebURL", [&] {
        // Ends with the lambda, so the message below appears under the normal cursor.
        ShellBusyCursor wait;
        opened = Shell::Open(t, &declined);
    }, t);
    // Without a program for the link the command would seem to do nothing.
    if (!opened && !declined && !t.isEmpty() && !quiet) MsgBox(NoDesktopProgramText(t), vbExclamation);
}

void ShowHelp(QWidget*) {
    const QString path = HelpFilePath();
    // Tested first because Open would take a missing path for an address and pass it on to the
    // desktop.
    if (!QFileInfo::exists(path)) {
        MsgBox(QStringLiteral("无法显示帮助文件[") + QDir::toNativeSeparators(path) +
                   QStringLiteral("]，该工程没有相关联的帮助。"),
               vbInformation);
        return;
    }
    if (!Shell::Open(path))
        MsgBox(QStringLiteral("没有找到能打开帮助文件[") + QDir::toNativeSeparators(path) + QStringLiteral("]的程序。"),
               vbInformation);
}

int ToolBarIconPixels(int sizeCode) {
    switch (sizeCode) {
    case 0: return 16;
    case 1: return 24;
    case 2: return 32;
    default: return 0;
    }
}

void InitToolBarByGridType(long gridType, QToolBar* first, QToolBar* second) {
    if (gridType != 5076) return;
    if (first) {
        const auto acts = first->actions();
        if (!acts.isEmpty()) first->removeAction(acts.first());
        auto* zcjt = new QAction(QStringLiteral("资产计提"), first);
        zcjt->setObjectName(QStringLiteral("ZCJT"));
        // The list is read again after the removal, so the new button takes the first place. On an
        // empty bar value(0) is null, and insertAction then appends.
        first->insertAction(first->actions().value(0), zcjt);
    }
    if (second) {
        // actions() returns a copy of the list, so removing from the bar does not disturb the
        // loop.
        for (QAction* a : second->actions()) {
            const QString key = a->objectName();
            if (key == QLatin1String("Add") || key == QLatin1String("AddLike") || key == QLatin1String("DelNull"))
                second->removeAction(a);
        }
    }
}

bool SavePicToField(Recordset& rs, const QString& field, const QString& filePath) {
    return Trap(QStringLiteral("mdlSystem"), "SavePicToField", false, [&] {
        QFile f(filePath);
        if (!f.open(QIODevice::ReadOnly) || f.size() == 0) {
            MsgBox(filePath + QStringLiteral(" 无 内 容 或 不 存 在 !"));
            return false;
        }
        const QByteArray bytes = f.readAll();
        // readAll returns what it got when a read fails, so only the length shows that the picture
        // is cut short.
        if (bytes.size() != f.size()) Err::Raise(-1, QStringLiteral("读取文件失败"));
        rs.SetField(field, bytes);
        return true;
    }, filePath);
}

int WqToolArgument(long commandId) {
    switch (commandId) {
    case 1104: return 1; // postcode look-up
    case 1027: return 2; // telephone-number location
    case 1030: return 3; // perpetual calendar
    case 1028: return 4; // IP address look-up
    case 1160: return 5; // ID-card number check
    default: return 0;
    }
}

namespace {
// Desktop programs that do the companion tool's work where one is installed.
QStringList desktopToolFor(int argument) {
    // Candidates are tried in order; the first word is the program and the rest are its arguments.
    // A number without a row gives an empty list.
    static const QHash<int, QList<QStringList>> tools{
        {3, {{"gnome-calendar"}, {"korganizer"}, {"merkuro-calendar"}, {"orage"}, {"zenity", "--calendar"}}},
        {4, {{"gnome-nettool"}}},
    };
    for (const QStringList& cmd : tools.value(argument)) {
        const QString exe = Shell::FindProgram(cmd.first());
        if (!exe.isEmpty()) return QStringList{exe} + cmd.mid(1);
    }
    return {};
}
} // namespace

// The companion tool wins when it is there, and a command without a number then does nothing.
// Otherwise 1030 maps to 3 and starts the first calendar found, while 1104 maps to 1, has no
// desktop substitute and ends in the message.
void RunWqTool(long commandId) {
    const QString path = App::Path() + QStringLiteral("/WqTool");
    const int arg = WqToolArgument(commandId);
    if (QFileInfo::exists(path)) {
        if (arg) Shell::Start(path, {QString::number(arg)});
        return;
    }
    const QStringList desk = desktopToolFor(arg);
    if (!desk.isEmpty()) {
        Shell::Start(desk.first(), desk.mid(1));
        return;
    }
    MsgBox(QStringLiteral("文件[") + QDir::toNativeSeparators(path) + QStringLiteral("]丢失，请重装或者修复后再运行！"),
           vbExclamation);
}
