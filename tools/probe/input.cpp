// probe subcommands of input/: generated forms, field keys, combo lists and panel sizes.
#include "Probe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/Globals.h"
#include "input/ControlItems.h"
#include "input/InputWidgets.h"
#include "input/SizerPanel.h"
#include "input/mdlControl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/os/App.h"
#include "settings/mdlReg.h"

namespace {

bool openInputSysDb() {
    gDbSys = std::make_shared<clsDbAdo>();
    gDbSys->DBSource = QDir(App::Path()).filePath(QStringLiteral("Data/wqcfg.sys"));
    if (gDbSys->OpenDB()) return true;
    QTextStream(stderr) << "system database: " << gDbSys->ErrText() << '\n';
    return false;
}

void openInputSettings() {
    InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
    UseIniFile(App::Path() + QStringLiteral("/Config.ini"));
}

// Takes "--name VALUE" out of the arguments.
QString takeOption(QStringList& args, const QString& name) {
    const int at = args.indexOf(name);
    if (at < 0 || at + 1 >= args.size()) return QString();
    const QString value = args[at + 1];
    args.remove(at, 2);
    return value;
}

QString formFlags(const ControlItem* i) {
    QString f;
    const QWidget* w = i->mCtrl;
    if (i->NotNull == 1) f += QLatin1Char('R');
    const auto* line = qobject_cast<const QLineEdit*>(w);
    const auto* multi = qobject_cast<const QPlainTextEdit*>(w);
    const auto* cmb = dynamic_cast<const CmbBox*>(w);
    if ((line && line->isReadOnly()) || (multi && multi->isReadOnly()) || (cmb && cmb->Locked())) f += QLatin1Char('L');
    if (w && !w->isEnabled()) f += QLatin1Char('D');
    if (i->txtBoxMul) f += QLatin1Char('M');
    if (line && line->echoMode() == QLineEdit::Password) f += QLatin1Char('P');
    return f.isEmpty() ? QStringLiteral("-") : f;
}

QString formCaption(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w); l && !dynamic_cast<const PictureBox*>(w)) return l->text();
    if (auto* k = qobject_cast<const QCheckBox*>(w)) return k->text();
    if (auto* b = qobject_cast<const QPushButton*>(w)) return b->text();
    return QString();
}

// form LAYOUTID [--voucher] [--frame NAME] [--png FILE]
int cmdForm(Ctx& ctx) {
    QStringList args = ctx.args;
    const bool voucher = args.removeAll(QStringLiteral("--voucher")) > 0;
    const QString frameName = takeOption(args, QStringLiteral("--frame"));
    const QString png = takeOption(args, QStringLiteral("--png"));
    if (args.size() != 1) return usage(QStringLiteral("form LAYOUTID [--voucher] [--frame NAME] [--png FILE]"));
    if (!openInputSysDb()) return 1;
    const long id = args[0].toLong();
    RecordsetPtr rs = gDbSys->OpenRs(voucher ? VoucherLayoutSql(id) : FormLayoutSql(id));
    if (!rs || rs->RecordCount() <= 0) {
        QTextStream(stderr) << "no layout rows for " << id << '\n';
        return 1;
    }
    QWidget host;
    host.setObjectName(QStringLiteral("frmProbeForm"));
    for (int i = 0; i < 3; ++i) new QPlainTextEdit(&host);
    const auto remarks = host.findChildren<QPlainTextEdit*>();
    for (int i = 0; i < remarks.size(); ++i) remarks[i]->setObjectName(QStringLiteral("txtRemark") + QString::number(i));
    QFrame* frame = nullptr;
    if (!frameName.isEmpty()) {
        frame = new QFrame(&host);
        frame->setObjectName(frameName);
    }
    ControlItems items;
    items.SetForm(&host, frame);
    items.SetRemarkTextBox(&host, 3);
    InitControls(items, rs.get());
    QRect bounds;
    for (const ControlItem* i : items.CreationOrder()) {
        const QRect r = TwipsRect(i->mCtrl);
        println(QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\t%9")
                    .arg(i->ControlType)
                    .arg(i->mCtrl->objectName(), i->FieldName)
                    .arg(r.left())
                    .arg(r.top())
                    .arg(r.width())
                    .arg(r.height())
                    .arg(formCaption(i->mCtrl), formFlags(i)));
        bounds |= i->mCtrl->geometry();
    }
    println(QStringLiteral("rows\t%1").arg(items.Rows));
    if (!png.isEmpty()) {
        const QSize size(bounds.right() + 8, bounds.bottom() + 8);
        host.resize(size);
        if (frame) frame->setGeometry(0, 0, size.width(), size.height());
        host.show();
        if (!host.grab().save(png)) {
            QTextStream(stderr) << "cannot write " << png << '\n';
            return 1;
        }
    }
    return 0;
}

// basekey KEY...
int cmdBaseKey(Ctx& ctx) {
    if (ctx.args.isEmpty()) return usage(QStringLiteral("basekey KEY..."));
    for (const QString& key : ctx.args) println(GetBaseFieldKey(key));
    return 0;
}

// combolist [--sys] [--table] SOURCE FIELD [--setting NAME]
int cmdComboList(Ctx& ctx) {
    QStringList args = ctx.args;
    const bool sys = args.removeAll(QStringLiteral("--sys")) > 0;
    const bool table = args.removeAll(QStringLiteral("--table")) > 0;
    const bool hasSetting = args.contains(QStringLiteral("--setting"));
    QString setting = takeOption(args, QStringLiteral("--setting"));
    if (args.size() != 2) return usage(QStringLiteral("combolist [--sys] [--table] SOURCE FIELD [--setting NAME]"));
    openInputSettings();
    std::shared_ptr<clsDbAdo> db;
    if (sys) {
        if (!openInputSysDb()) return 1;
        db = gDbSys;
    } else {
        QString err;
        db = OpenProbeDb(ctx, &err);
        if (!db) {
            QTextStream(stderr) << err << '\n';
            return 1;
        }
    }
    QWidget form;
    form.setObjectName(QStringLiteral("frmProbe"));
    auto* cmb = new QComboBox(&form);
    cmb->setObjectName(QStringLiteral("cmbList"));
    cmb->setEditable(true);
    if (table) LoadComboListByTable(cmb, db.get(), args[0], args[1], setting, hasSetting);
    else LoadComboListBySql(cmb, db.get(), args[0], args[1], setting, hasSetting);
    for (int i = 0; i < cmb->count(); ++i)
        println(QStringLiteral("%1\t%2\t%3").arg(cmb->itemText(i)).arg(ComboItemData(cmb, i)).arg(i == cmb->currentIndex() ? 1 : 0));
    return 0;
}

// combohistory TEXT [ITEM...]
int cmdComboHistory(Ctx& ctx) {
    if (ctx.args.isEmpty()) return usage(QStringLiteral("combohistory TEXT [ITEM...]"));
    QComboBox cmb;
    cmb.addItems(ctx.args.mid(1));
    println(QString::number(AddToComboBoxList(&cmb, ctx.args[0])));
    for (int i = 0; i < cmb.count(); ++i) println(cmb.itemText(i));
    return 0;
}

// A panel of the command line: one row or column of the given size.
struct ProbePanel : SizerPanel {
    long setting = 0, index = 0, size = 0;
    long PanelSize(long s, long i) const override { return s == setting && i == index ? size : 0; }
    void SetPanelSize(long s, long i, long v) override {
        if (s == setting && i == index) size = v;
    }
};

// panelsize save NAME SETTING INDEX SIZE STATE | panelsize load NAME SETTING INDEX SIZE
int cmdPanelSize(Ctx& ctx) {
    const QStringList& a = ctx.args;
    const bool save = a.value(0) == QLatin1String("save") && a.size() == 6;
    const bool load = a.value(0) == QLatin1String("load") && a.size() == 5;
    if (!save && !load)
        return usage(QStringLiteral("panelsize save NAME SETTING INDEX SIZE STATE | panelsize load NAME SETTING INDEX SIZE"));
    if (!openInputSysDb()) return 1;
    ProbePanel panel;
    panel.setting = a[2].toLong();
    panel.index = a[3].toLong();
    panel.size = a[4].toLong();
    if (save) {
        RegSaveElasticPos(a[1], panel, panel.setting, panel.index, a[5].toLong());
        return 0;
    }
    long state = 0;
    RegLoadSaveElasticPos(a[1], panel, panel.setting, panel.index, state);
    println(QStringLiteral("%1\t%2").arg(panel.size).arg(state));
    return 0;
}

const ProbeRegistrar registrar{
    {"form", cmdForm},
    {"basekey", cmdBaseKey},
    {"combolist", cmdComboList},
    {"combohistory", cmdComboHistory},
    {"panelsize", cmdPanelSize},
};

} // namespace
