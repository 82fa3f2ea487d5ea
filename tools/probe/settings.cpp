// probe subcommands of settings/: the settings store, INI files, captions and skins.
#include "Probe.h"

#include <QFileInfo>

#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "util/App.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridView.h"
#include "settings/FormLanguage.h"
#include "settings/clsIniFile.h"
#include "shell/dlgSysSet.h"
#include "settings/mdlReg.h"
#include "settings/mdlSkin.h"
#include "app/mdlMain.h"
#include "app/SystemSetup.h"

namespace {

// The store as start-up points it: the program's registry key, then Config.ini in the program folder.
void openSettingsStore() { InitSettingsStore(); }

// settings get NAME DEFAULT | settings set NAME VALUE
int cmdSettings(Ctx& ctx) {
    const QStringList& a = ctx.args;
    if (a.size() != 3 || (a[0] != QLatin1String("get") && a[0] != QLatin1String("set")))
        return usage(QStringLiteral("settings get NAME DEFAULT | settings set NAME VALUE"));
    openSettingsStore();
    if (a[0] == QLatin1String("get")) {
        println(RegValueText(GetRegSetting(a[1], a[2])));
        return 0;
    }
    QString err;
    if (SaveRegSetting(a[1], a[2], &err)) return 0;
    QTextStream(stderr) << err << '\n';
    return 1;
}

int cmdLoadSysSetting(Ctx&) {
    openSettingsStore();
    LoadSysSetting();
    for (const auto& [name, value] : SysSettingValues()) println(name + QLatin1Char('=') + value);
    return 0;
}

// ini FILE SECTION KEY [VALUE]: reads the entry, or writes it when VALUE is given.
int cmdIni(Ctx& ctx) {
    const QStringList& a = ctx.args;
    if (a.size() != 3 && a.size() != 4) return usage(QStringLiteral("ini FILE SECTION KEY [VALUE]"));
    clsIniFile ini;
    ini.SpecifyIni(a[0]);
    if (a.size() == 3) {
        println(ini.ReadString(a[1], a[2]));
        return 0;
    }
    if (ini.WriteString(a[1], a[2], a[3])) return 0;
    QTextStream(stderr) << ini.ErrorMsg << '\n';
    return 1;
}

// The language file: --db FILE, or wqLan.sys of the installation's data folder.
bool openLanguageFile(const Ctx& ctx) {
    QString path = ctx.db;
    if (path.isEmpty()) {
        readSysInfo();
        path = DataFolder() + QStringLiteral("wqLan.sys");
    }
    if (!QFileInfo::exists(path)) return false;
    gDbLan = std::make_shared<clsDbAdo>();
    gDbLan->DBType = 0;
    gDbLan->DBSource = path;
    return gDbLan->OpenDB();
}

int cmdCaption(Ctx& ctx) {
    if (ctx.args.size() != 2) return usage(QStringLiteral("caption FORM CONTROL"));
    if (!openLanguageFile(ctx)) {
        QTextStream(stderr) << "no language file\n";
        return 1;
    }
    println(LanCaptionOf(ctx.args[0], ctx.args[1]));
    return 0;
}

// One line a skin: source, position, name, folder or style, then its schemes as ColorScheme/FontSize.
int cmdSkins(Ctx&) {
    for (long type : {0L, 1L}) {
        const SkinList list = SkinListOf(type);
        for (int i = 0; i < list.size(); ++i) {
            QStringList schemes;
            for (const SkinIni& ini : list[i].Inis) schemes << ini.ColorScheme + QLatin1Char('/') + ini.FontSize;
            println(QStringLiteral("%1\t%2\t%3\t%4\t%5")
                        .arg(type == 0 ? QStringLiteral("local") : QStringLiteral("system"))
                        .arg(i)
                        .arg(list[i].Name, QFileInfo(list[i].Path).fileName(), schemes.join(QLatin1Char(' '))));
        }
    }
    return 0;
}

// sysset [soft=N] [ARG]...: the options dialog as the --user user opens it from the main window, driven
// by the arguments, then its page, title and every bound control.
int cmdSysSet(Ctx& c) {
    const QString use = QStringLiteral("sysset [soft=N] [NAME=VALUE | node=KEY | browse=ROW | apply | ok | cancel | test]...");
    QStringList args = c.args;
    long soft = 5;
    if (!args.isEmpty() && args.first().startsWith(QLatin1String("soft="))) soft = args.takeFirst().mid(5).toLong();
    if (!ProbeStartAs(c)) return 1;
    // The start-up sets the asset module: the module asked for comes after it, with its own settings.
    if (soft != SoftID) {
        SoftID = soft;
        LoadSysSetting();
    }
    dlgSysSet dlg;
    dlg.Init();
    if (!dlg.Form_Load()) {
        println(QStringLiteral("closed"));
        return 0;
    }
    for (const QString& a : args) {
        const int eq = a.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? a : a.left(eq), value = a.mid(eq + 1);
        if (a == QLatin1String("apply")) dlg.cmdApply_Click();
        else if (a == QLatin1String("ok")) dlg.cmdOK_Click();
        else if (a == QLatin1String("cancel")) dlg.cmdCancel_Click();
        else if (a == QLatin1String("test")) dlg.cmdTest_Click();
        else if (eq > 0 && name == QLatin1String("node")) {
            QTreeWidgetItem* node = dlg.treeNavigate->NodeByKey(value);
            if (!node) return usage(QStringLiteral("no node ") + value);
            dlg.treeNavigate_NodeClick(node);
        } else if (eq > 0 && name == QLatin1String("browse")) {
            GridModel* g = dlg.grdFilePath->grid();
            dlg.grdFilePath_CellButtonClick(g->FixedRows() - 1 + value.toInt(), g->ColIndex(QStringLiteral("FilePath")));
        } else if (eq < 0 || !dlg.SetValue(name, value)) {
            return usage(use);
        }
        if (dlg.Unloaded()) break;
    }
    if (dlg.Unloaded()) {
        println(QStringLiteral("closed"));
        return 0;
    }
    println(QStringLiteral("page=") + QString::number(dlg.CurrentPage()));
    println(QStringLiteral("title=") + dlg.Title());
    for (const QString& name : dlg.BindingNames()) println(name + QLatin1Char('=') + dlg.Value(name));
    return 0;
}

const ProbeRegistrar registrar{
    {"sysset", cmdSysSet},
    {"settings", cmdSettings},
    {"loadsyssetting", cmdLoadSysSetting},
    {"ini", cmdIni},
    {"caption", cmdCaption},
    {"skins", cmdSkins},
};

} // namespace
