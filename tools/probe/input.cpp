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

#include "app/AppGlobals.h"
#include "input/ControlItems.h"
#include "input/FieldOwner.h"
#include "input/InputWidgets.h"
#include "input/SizerPanel.h"
#include "input/mdlControl.h"
#include "platform/db/clsDbAdo.h"
#include "util/App.h"
#include "platform/ui/PickOwner.h"
#include "services/mdlJxc.h"
#include "util/vb.h"
#include "settings/mdlReg.h"

namespace {

bool openInputSysDb() {
    // The global is replaced before the file is opened, so after a failure it points to a database
    // that is not open. A caller has to stop on false, because a later test of gDbSys for null
    // would pass.
    gDbSys = std::make_shared<clsDbAdo>();
    gDbSys->DBSource = QDir(App::Path()).filePath(QStringLiteral("Data/wqcfg.sys"));
    if (gDbSys->OpenDB()) return true;
    QTextStream(stderr) << "system database: " << gDbSys->ErrText() << '\n';
    return false;
}

void openInputSettings() {
    // The key path ends in the program's own name, so the probe's settings depend on what its
    // executable is called.
    InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
    UseIniFile(App::Path() + QStringLiteral("/Config.ini"));
}

// Takes "--name VALUE" out of the arguments.
QString takeOption(QStringList& args, const QString& name) {
    const int at = args.indexOf(name);
    // A missing option and one without a value both give an empty text and leave the arguments
    // alone. In "form 12 --png" the leftover option makes two arguments, so the caller's count
    // check answers with the usage text.
    if (at < 0 || at + 1 >= args.size()) return QString();
    const QString value = args[at + 1];
    args.remove(at, 2);
    return value;
}

QString formFlags(const ControlItem* i) {
    // Letters are added in the fixed order R, L, D, M, P: a required read-only field gives "RL".
    // With none of them the result is "-", so the column is not left empty.
    QString f;
    const QWidget* w = i->mCtrl;
    if (i->NotNull == 1) f += QLatin1Char('R');
    const auto* line = qobject_cast<const QLineEdit*>(w);
    const auto* multi = qobject_cast<const QPlainTextEdit*>(w);
    const auto* cmb = dynamic_cast<const CmbBox*>(w);
    // Each kind of control keeps its read-only state in its own way. The casts give null for the
    // other kinds and for a null control, so at most the matching test counts.
    if ((line && line->isReadOnly()) || (multi && multi->isReadOnly()) || (cmb && cmb->Locked())) f += QLatin1Char('L');
    if (w && !w->isEnabled()) f += QLatin1Char('D');
    if (i->txtBoxMul) f += QLatin1Char('M');
    if (line && line->echoMode() == QLineEdit::Password) f += QLatin1Char('P');
    return f.isEmpty() ? QStringLiteral("-") : f;
}

QString formCaption(const QWidget* w) {
    // A PictureBox is kept out of the label case, so it does not print label text as a caption.
    if (auto* l = qobject_cast<const QLabel*>(w); l && !dynamic_cast<const PictureBox*>(w)) return l->text();
    if (auto* k = qobject_cast<const QCheckBox*>(w)) return k->text();
    if (auto* b = qobject_cast<const QPushButton*>(w)) return b->text();
    return QString();
}

// A window with the three remark boxes every owner of generated fields has.
QWidget* MakeProbeHost() {
    auto* host = new QWidget;
    host->setObjectName(QStringLiteral("frmProbeForm"));
    for (int i = 0; i < 3; ++i) new QPlainTextEdit(host);
    // findChildren lists the boxes in the order they were made, so they become txtRemark0 to
    // txtRemark2. They belong to the host and go with it; the host itself belongs to the caller.
    const auto remarks = host->findChildren<QPlainTextEdit*>();
    for (int i = 0; i < remarks.size(); ++i) remarks[i]->setObjectName(QStringLiteral("txtRemark") + QString::number(i));
    return host;
}

// One line per control made: kind, name, field, twips rectangle, caption, flags; gives their bounds.
QRect printFormControls(const ControlItems& items) {
    QRect bounds;
    for (const ControlItem* i : items.CreationOrder()) {
        const QRect r = TwipsRect(i->mCtrl);
        // Caption and flags go in together and last. Put in earlier, a caption such as "10%9"
        // could have its %9 taken for a place still to be filled.
        println(QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\t%9")
                    .arg(i->ControlType)
                    .arg(i->mCtrl->objectName(), i->FieldName)
                    .arg(r.left())
                    .arg(r.top())
                    .arg(r.width())
                    .arg(r.height())
                    .arg(formCaption(i->mCtrl), formFlags(i)));
        // The printed rectangle is in twips, but the bounds are gathered in pixels because cmdForm
        // sizes its picture by them. They start as a null rectangle, which adds nothing to the
        // union.
        bounds |= i->mCtrl->geometry();
    }
    return bounds;
}

// form LAYOUTID [--voucher] [--frame NAME] [--png FILE]
int cmdForm(Ctx& ctx) {
    QStringList args = ctx.args;
    // removeAll takes the flag out wherever it stands and returns how many there were, so after
    // the options are gone just the layout number should be left.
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
    std::unique_ptr<QWidget> owner(MakeProbeHost());
    QWidget& host = *owner;
    QFrame* frame = nullptr;
    if (!frameName.isEmpty()) {
        // The frame is made just when a name is given; otherwise SetForm gets null for it.
        frame = new QFrame(&host);
        frame->setObjectName(frameName);
    }
    // Declared after owner, so it is destroyed first, while the controls it points to still exist.
    ControlItems items;
    items.SetForm(&host, frame);
    items.SetRemarkTextBox(&host, 3);
    InitControls(items, rs.get());
    const QRect bounds = printFormControls(items);
    println(QStringLiteral("rows\t%1").arg(items.Rows));
    if (!png.isEmpty()) {
        // right() is left + width - 1, so a control 100 pixels wide at 0 has right 99 and the
        // picture is 107 wide, a margin of 7 pixels.
        const QSize size(bounds.right() + 8, bounds.bottom() + 8);
        host.resize(size);
        // No layout manages the frame, so it has to be stretched by hand or the controls inside it
        // would be cut off in the picture.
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
    // Asked before takeOption removes the option, since an empty setting name and no setting at
    // all both come back as an empty text.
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
    // The last column is 1 for the entry the loading left selected. When none is, currentIndex()
    // is -1 and each line ends in 0.
    for (int i = 0; i < cmb->count(); ++i)
        println(QStringLiteral("%1\t%2\t%3").arg(cmb->itemText(i)).arg(ComboItemData(cmb, i)).arg(i == cmb->currentIndex() ? 1 : 0));
    return 0;
}

// combohistory TEXT [ITEM...]
int cmdComboHistory(Ctx& ctx) {
    if (ctx.args.isEmpty()) return usage(QStringLiteral("combohistory TEXT [ITEM...]"));
    QComboBox cmb;
    cmb.addItems(ctx.args.mid(1));
    // The call's result comes first, then the list as the call left it, so a moved or added entry
    // can be seen.
    println(QString::number(AddToComboBoxList(&cmb, ctx.args[0])));
    for (int i = 0; i < cmb.count(); ++i) println(cmb.itemText(i));
    return 0;
}

// A panel of the command line: one row or column of the given size.
struct ProbePanel : SizerPanel {
    long setting = 0, index = 0, size = 0;
    // Answers for the one panel it stands for and gives 0 for another; SetPanelSize likewise
    // ignores another panel's size.
    long PanelSize(long s, long i) const override { return s == setting && i == index ? size : 0; }
    void SetPanelSize(long s, long i, long v) override {
        if (s == setting && i == index) size = v;
    }
};

// panelsize save NAME SETTING INDEX SIZE STATE | panelsize load NAME SETTING INDEX SIZE
int cmdPanelSize(Ctx& ctx) {
    const QStringList& a = ctx.args;
    // value(0) gives an empty text when there are no arguments, so that case reaches the usage
    // text too. The counts include the word save or load itself, and the indexing below relies on
    // them.
    const bool save = a.value(0) == QLatin1String("save") && a.size() == 6;
    const bool load = a.value(0) == QLatin1String("load") && a.size() == 5;
    if (!save && !load)
        return usage(QStringLiteral("panelsize save NAME SETTING INDEX SIZE STATE | panelsize load NAME SETTING INDEX SIZE"));
    if (!openInputSysDb()) return 1;
    ProbePanel panel;
    panel.setting = a[2].toLong();
    panel.index = a[3].toLong();
    // For load this is the starting size. It changes just through SetPanelSize, so it is printed
    // as given if the call sets nothing for this panel.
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

// A window of generated fields as its owner hosts them: first focus fills a combo's list, a click goes to
// the field rules, Enter to the code look-up; with a record folder it stands in for a record entry window.
class ProbeFieldForm : public QWidget, public ControlItemsEvents, public PickOwner, public FieldOwner {
public:
    // Not owned. cmdFields sets it before making this form the listener, because the focus and
    // click handlers use it without a test for null.
    ControlItems* items = nullptr;
    long inOutType = 0;
    // Set by the presence of --relpath, even when the path given is empty.
    bool entry = false;
    QString relPath;
    ProbeFieldForm() {
        setObjectName(QStringLiteral("frmProbeForm"));
        // The same three named remark boxes as MakeProbeHost makes, because SetRemarkTextBox is
        // called on this form as well.
        for (int i = 0; i < 3; ++i) new QPlainTextEdit(this);
        const auto remarks = findChildren<QPlainTextEdit*>();
        for (int i = 0; i < remarks.size(); ++i) remarks[i]->setObjectName(QStringLiteral("txtRemark") + QString::number(i));
    }
    void CtrlItems_GotFocus(ControlItem* item) override { FillCtrlListOnFocus(items, item, inOutType); }
    void CtrlItems_Click(ControlItem* item) override {
        // The leading :: is needed: without it the name would mean this method, which hides the
        // free function of the same name.
        if (item) ::CtrlItems_Click(*items, *item);
    }
    void CtrlItems_KeyPress(ControlItem* item, int& keyAscii) override {
        if (item) LookupCtrlByCode(*items, *item, keyAscii);
    }
    void SetControlText(const QString& code, const QString& text, long id) override {
        // These callbacks store nothing. They print what a pick handed over, so the output shows
        // the calls in the order they came.
        println(QStringLiteral("picked\t%1\t%2\t%3").arg(code, text).arg(id));
    }
    bool IsRecordEntry() const override { return entry; }
    QString GetRelPath() const override { return relPath; }
    void SetObjID(long id) override { println(QStringLiteral("objid\t%1").arg(id)); }
    void SetChosenFile(const QString& path) override { println(QStringLiteral("file\t") + path); }
};

// The field's "..." button, or the field's own control when it has none.
ControlItem* probeClickTarget(ControlItems& items, const QString& field) {
    // The button and its field share a field name, so the control type tells them apart. The name
    // matches in any case and the first button found is taken.
    for (ControlItem* i : items)
        if (i->ControlType == 4 && i->FieldName.compare(field, Qt::CaseInsensitive) == 0) return i;
    return items.GetItem(field);
}

// FIELD=TEXT through the field's Text; a combo box selects its first entry of that text.
bool probeSetField(ControlItems& items, const QString& assignment) {
    const int eq = assignment.indexOf(QLatin1Char('='));
    // An argument without an equals sign, or starting with one, is refused. That is also how an
    // unknown option ends up at the usage text in cmdFields.
    if (eq <= 0) return false;
    ControlItem* item = items.Item(assignment.left(eq));
    // Two look-ups in turn; the second is tried just when the first finds nothing. Only after both
    // is the field reported as missing.
    if (!item) item = items.GetItem(assignment.left(eq));
    if (!item) {
        QTextStream(stderr) << "no field " << assignment.left(eq) << '\n';
        return false;
    }
    const QString text = assignment.mid(eq + 1);
    if (item->cmbBox) {
        // Choosing the entry by index makes it the combo's current item. A text that is not in the
        // list falls through to SetText below.
        const int at = item->cmbBox->findText(text, Qt::MatchExactly);
        if (at >= 0) {
            item->cmbBox->setCurrentIndex(at);
            return true;
        }
    }
    item->SetText(text);
    return true;
}

void probePrintFields(const ControlItems& items) {
    for (ControlItem* i : items) {
        // A field without a combo leaves the list empty, so its line still has all five columns.
        QStringList entries;
        if (i->cmbBox)
            for (int n = 0; n < i->cmbBox->count(); ++n) entries << i->cmbBox->itemText(n);
        println(QStringList{i->FieldName, QString::number(i->ControlType), i->Text(), i->Enabled() ? QStringLiteral("1") : QStringLiteral("0"),
                            entries.join(QLatin1Char('|'))}
                    .join(QLatin1Char('\t')));
    }
}

// fields LAYOUTID [--relpath REL] [--load TABLE ID | FIELD=TEXT | --focus FIELD | --click FIELD | --enter FIELD | --save]...
int cmdFields(Ctx& ctx) {
    const QString use = QStringLiteral("fields LAYOUTID [--relpath REL] [--load TABLE ID | FIELD=TEXT | --focus FIELD | --click FIELD | "
                                       "--enter FIELD | --save]...");
    QStringList a = ctx.args;
    const bool entry = a.contains(QStringLiteral("--relpath"));
    const QString relPath = takeOption(a, QStringLiteral("--relpath"));
    if (a.isEmpty()) return usage(use);
    if (!ProbeStartAs(ctx)) return 1;
    // ProbeStartAs may have set the system database already; it is opened here just when it has
    // not.
    if (!gDbSys && !openInputSysDb()) return 1;
    const long id = a[0].toLong();
    RecordsetPtr layout = gDbSys->OpenRs(FormLayoutSql(id));
    if (!layout || layout->RecordCount() <= 0) {
        QTextStream(stderr) << "no layout rows for " << id << '\n';
        return 1;
    }
    ProbeFieldForm host;
    ControlItems items;
    host.items = &items;
    host.entry = entry;
    host.relPath = relPath;
    // Read from the first layout row and used as the type when a combo's list is filled on focus.
    host.inOutType = long(Val(CStr(layout->Fields(QStringLiteral("GridType")))));
    items.SetForm(&host);
    items.SetRemarkTextBox(&host, 3);
    // The listener goes in before the controls are made, and the host's own fields are filled
    // before that, so an event raised during creation finds them ready.
    items.SetListener(&host);
    InitControls(items, layout.get());
    // The row of the latest --load is kept for the whole run, because --save writes back into it.
    RecordsetPtr row;
    for (int n = 1; n < a.size(); ++n) {
        const bool hasArg = n + 1 < a.size();
        if (a[n] == QLatin1String("--load") && n + 2 < a.size()) {
            row = OpenRsByID(a[n + 2].toLong(), nullptr, a[n + 1]);
            if (!row || row->Eof()) {
                QTextStream(stderr) << "no row " << a[n + 2] << " in " << a[n + 1] << '\n';
                return 1;
            }
            SerialAdoRs(&items, row.get(), true);
            n += 2;
        } else if (a[n] == QLatin1String("--focus") && hasArg) {
            ControlItem* item = items.GetItem(a[++n]);
            // A field that is not found is passed over here without a word, while --click and
            // --enter report it and end the command.
            if (item) item->OnGotFocus();
        } else if ((a[n] == QLatin1String("--click") || a[n] == QLatin1String("--enter")) && hasArg) {
            const bool click = a[n] == QLatin1String("--click");
            ControlItem* item = click ? probeClickTarget(items, a[n + 1]) : items.GetItem(a[n + 1]);
            if (!item) {
                QTextStream(stderr) << "no field " << a[n + 1] << '\n';
                return 1;
            }
            ++n;
            if (click) {
                item->OnClick();
            } else {
                // 13 is the Enter key. OnKeyPress takes it by reference and may change it, so a
                // variable is needed.
                int key = 13;
                item->OnKeyPress(key);
            }
        } else if (a[n] == QLatin1String("--save")) {
            // The rules are checked first. After that the fields are copied into the row, and it
            // is updated just when the copying succeeded; without an earlier --load there is no
            // row and the answer is "failed".
            if (!IsValidData(&items)) println(QStringLiteral("refused"));
            else if (row && SerialAdoRs(&items, row.get(), false) && row->Update()) println(QStringLiteral("saved"));
            else println(QStringLiteral("failed"));
        } else if (!probeSetField(items, a[n])) {
            // Steps run as they are read, so those before the bad argument have already taken
            // effect and printed their lines.
            return usage(use);
        }
    }
    probePrintFields(items);
    return 0;
}

// The query form of a grid type on a host window.
bool probeQueryForm(ControlItems& items, QWidget* host, long gridType, long mode) {
    if (!gDbSys && !openInputSysDb()) return false;
    // True means just that the system database was there; a grid type without any query fields
    // still counts as a success.
    InitDynamicControlSql(&items, host, nullptr, gridType, mode);
    return true;
}

// queryform GRIDTYPE [--mode 1]
int cmdQueryForm(Ctx& ctx) {
    QStringList args = ctx.args;
    const QString mode = takeOption(args, QStringLiteral("--mode"));
    if (args.size() != 1) return usage(QStringLiteral("queryform GRIDTYPE [--mode 1]"));
    if (!ProbeOpenAccountSet(ctx)) return 1;
    openInputSettings();
    std::unique_ptr<QWidget> host(MakeProbeHost());
    ControlItems items;
    // Without --mode the form is made in mode 2, the same as cmdWhere uses.
    if (!probeQueryForm(items, host.get(), args[0].toLong(), mode.isEmpty() ? 2 : mode.toLong())) return 1;
    printFormControls(items);
    return 0;
}

// where GRIDTYPE [--fuzzy] [KEY=VALUE...]
int cmdWhere(Ctx& ctx) {
    QStringList args = ctx.args;
    const bool fuzzy = args.removeAll(QStringLiteral("--fuzzy")) > 0;
    if (args.isEmpty()) return usage(QStringLiteral("where GRIDTYPE [--fuzzy] [KEY=VALUE...]"));
    if (!ProbeOpenAccountSet(ctx)) return 1;
    openInputSettings();
    std::unique_ptr<QWidget> host(MakeProbeHost());
    ControlItems items;
    const long gridType = args[0].toLong();
    // The form has to exist before the KEY=VALUE arguments are read, since each one is set into a
    // control it made.
    if (!probeQueryForm(items, host.get(), gridType, 2)) return 1;
    for (int n = 1; n < args.size(); ++n)
        if (!probeSetField(items, args[n])) return usage(QStringLiteral("where GRIDTYPE [--fuzzy] [KEY=VALUE...]"));
    RecordsetPtr list = gDbSys->OpenRs(QStringLiteral("Select tblName From GridList Where GridType=") + QString::number(gridType));
    const QString table = list && !list->Eof() ? CStr(list->Fields(QStringLiteral("tblName"))) : QString();
    // "Where 1=0" matches no row, so the recordset brings the table's columns without its data. A
    // grid type with no table name leaves rs null, and null is what BuildQuerySql then gets.
    RecordsetPtr rs = table.isEmpty() ? nullptr : gDbData->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=0"));
    // The query is printed and not run, so the command shows the text built from the fields.
    println(BuildQuerySql(&items, rs.get(), fuzzy ? 1 : 0));
    return 0;
}

// Adding a subcommand takes its function above and one line here; the name is what is typed on the
// command line.
const ProbeRegistrar registrar{
    {"form", cmdForm},
    {"basekey", cmdBaseKey},
    {"combolist", cmdComboList},
    {"combohistory", cmdComboHistory},
    {"panelsize", cmdPanelSize},
    {"fields", cmdFields},
    {"queryform", cmdQueryForm},
    {"where", cmdWhere},
};

} // namespace
