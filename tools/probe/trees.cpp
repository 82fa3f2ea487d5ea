// probe subcommands of trees/: group trees, next IDs, group permissions and the tree picker, on the
// account set of --db/--pg as --user (default Admin), in the asset module.
#include "Probe.h"
#include "ImpDlgProbe.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidgetItemIterator>

#include <optional>

#include "app/AppGlobals.h"
#include "app/LoginLog.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/MsgBoxAnswer.h"
#include "platform/ui/PickOwner.h"
#include "platform/ui/TreeView.h"
#include "services/mdlSystem.h"
#include "input/ControlItem.h"
#include "input/InputWidgets.h"
#include "input/mdlControl.h"
#include "trees/dlgInputDB.h"
#include "input/dlgAdvSql.h"
#include "grid/dlgInput.h"
#include "trees/dlgTree.h"
#include "browser/dlgTypeSet.h"
#include "platform/ui/grid/GridModel.h"
#include "trees/mdlIndex.h"
#include "util/vb.h"

namespace {

// Opens the account set, logs in, loads the user's department data and selects module 5, in that
// order. The commands below check their argument count first, so a usage error costs no login, and
// return 1 when this returns false. It has to succeed before gDbData is used.
bool openTreesAccountSet(const Ctx& c) {
    // The || stops at the first failure, so no login is tried on an account set that did not open.
    if (!ProbeOpenAccountSet(c) || !ProbeLoginAs(c.user.isEmpty() ? QStringLiteral("Admin") : c.user)) return false;
    LoadUserDept(UserName);
    SoftID = 5;
    return true;
}

// A tree of the table whose Expand reads the opened level, as an owning window's handler does.
struct ProbeTree {
    TreeView view;
    // Chooses LoadIndexEx over LoadIndex, for the top level and for each expanded level alike, so
    // one tree never mixes the two loaders.
    bool ex = false;
    // The table name goes into the view's tag because the load calls do not pass it. The handler
    // captures this, so a ProbeTree must stay where it was built; the commands keep it as a local
    // variable.
    explicit ProbeTree(const QString& table, bool withEx = false) : ex(withEx) {
        view.SetTag(table);
        QObject::connect(&view, &TreeView::Expand, [this](QTreeWidgetItem* node) {
            if (ex) LoadIndexEx(&view, gDbData.get(), node, 0, false, QString());
            else LoadIndex(&view, gDbData.get(), node, 0, false, QString(), QString());
        });
    }
    // Passes a null node where the Expand handler passes the opened one, so the same loader fills
    // the top level. Call it before Open, which looks its nodes up in the view.
    void LoadTop() {
        if (ex) LoadIndexEx(&view, gDbData.get(), nullptr, 0, false, QString());
        else LoadIndex(&view, gDbData.get(), nullptr, 0, false, QString(), QString());
    }
    // Opens the nodes of a comma list of IDs in turn, through the expand event.
    void Open(const QString& ids) {
        // Node keys are the ID followed by K, so "3, 7" expands 3K and then 7K. Each lookup runs
        // just before its expand, so name a parent before its child: with "7,3", 7 is skipped if
        // only expanding 3 brings it in. IDs without a node are passed over silently.
        for (const QString& id : ids.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (QTreeWidgetItem* n = view.NodeByKey(id.trimmed() + QLatin1Char('K'))) view.SetExpanded(n, true);
    }
};

// A raw carriage return in a key would break the line-by-line output, so it is printed as a
// backslash and an r.
QString probeNodeKey(QTreeWidgetItem* node) { return TreeView::Key(node).replace(QLatin1Char('\r'), QStringLiteral("\\r")); }

// Every node in display order: depth, key, text, Tag.
void probePrintTree(TreeView& view) {
    // The iterator walks each node before its children and yields null past the last one, which
    // ends the loop; an empty tree prints nothing.
    for (QTreeWidgetItemIterator it(&view); *it; ++it) {
        int depth = 1;
        // Counts the node itself plus its ancestors: a top-level node has depth 1, its grandchild
        // depth 3.
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
        println(QString::number(depth) + QLatin1Char('\t') + probeNodeKey(*it) + QLatin1Char('\t') + (*it)->text(0) +
                QLatin1Char('\t') + CStr(TreeView::NodeTag(*it)));
    }
}

// tree TABLE OPENS [--ex]: every node in display order, then the statements the loads sent.
int cmdTree(Ctx& c) {
    // Removing the flag before the count check lets it stand anywhere among the arguments.
    const bool ex = c.args.removeAll(QStringLiteral("--ex")) > 0;
    if (c.args.size() != 2) return usage(QStringLiteral("tree TABLE OPENS [--ex]"));
    if (!openTreesAccountSet(c)) return 1;
    ProbeTree t(c.args[0], ex);
    // Taken after the login, so the statements of opening the account set stay out of the figure.
    // A counter at 10 here and 13 after the loads prints queries=3.
    const long before = gDbData->StatementCount();
    t.LoadTop();
    t.Open(c.args[1]);
    // Read before the tree is printed, so the difference covers LoadTop and Open alone.
    const long sent = gDbData->StatementCount() - before;
    probePrintTree(t.view);
    println(QStringLiteral("queries=") + QString::number(sent));
    return 0;
}

// treeids TABLE OPENS ID: the IDs of the group and of everything loaded below it.
int cmdTreeIds(Ctx& c) {
    if (c.args.size() != 3) return usage(QStringLiteral("treeids TABLE OPENS ID"));
    if (!openTreesAccountSet(c)) return 1;
    ProbeTree t(c.args[0]);
    t.LoadTop();
    // OPENS decides how far the answer can reach, since the IDs are collected from the nodes in
    // the view.
    t.Open(c.args[1]);
    println(GetNodeChildIndexS(t.view.NodeByKey(c.args[2].trimmed() + QLatin1Char('K'))));
    return 0;
}

// tick TABLE LIST [COMMAND]: the ticked IDs of the whole tree after ticking LIST and the command.
int cmdTick(Ctx& c) {
    if (c.args.size() != 2 && c.args.size() != 3) return usage(QStringLiteral("tick TABLE LIST [COMMAND]"));
    if (!openTreesAccountSet(c)) return 1;
    TreeView t;
    t.SetTag(c.args[0]);
    // Loads the whole tree at once, so a plain TreeView without an Expand handler is enough. It
    // must come before the ticking, which needs the nodes to exist.
    LoadIndexAll(&t, gDbData.get(), nullptr, 0);
    SetSelectNodeIndex(&t, c.args[1]);
    // Runs after LIST is ticked, so the command acts on those ticks and the printed IDs show the
    // combined result.
    if (c.args.size() == 3) SelectTree(&t, c.args[2]);
    println(GetSelectNodeIndex(&t));
    return 0;
}

// parentids TABLE ID: the group's ancestors, nearest first.
int cmdParentIds(Ctx& c) {
    if (c.args.size() != 2) return usage(QStringLiteral("parentids TABLE ID"));
    if (!openTreesAccountSet(c)) return 1;
    // Needs no tree, only the database. The function takes the ID before the table, the reverse of
    // the command line; an ID that is not a number becomes 0.
    println(GetParentIDList(gDbData.get(), c.args[1].toLong(), c.args[0]));
    return 0;
}

// findnode TABLE ID: the group's node found from the top level: key and text, or an empty line.
int cmdFindNode(Ctx& c) {
    if (c.args.size() != 2) return usage(QStringLiteral("findnode TABLE ID"));
    if (!openTreesAccountSet(c)) return 1;
    ProbeTree t(c.args[0]);
    t.LoadTop();
    // Only the top level is loaded beforehand. The Expand handler is already connected, so a level
    // the search expands is read through it.
    QTreeWidgetItem* node = FindNodeByDB(gDbData.get(), &t.view, c.args[1].toLong(), QString(), 0);
    // Finding no node is an answer and not an error: the line is empty and the exit code is still
    // 0.
    println(node ? TreeView::Key(node) + QLatin1Char('\t') + node->text(0) : QString());
    return 0;
}

// maxid TABLE [FIELD]: GetMaxID, GetMaxValue, GetMinID and GetMaxIDOfMonth.
int cmdMaxId(Ctx& c) {
    if (c.args.size() != 1 && c.args.size() != 2) return usage(QStringLiteral("maxid TABLE [FIELD]"));
    if (!openTreesAccountSet(c)) return 1;
    clsDbAdo* db = gDbData.get();
    // value(1) gives an empty string when FIELD is left out, and all four functions receive it
    // like that.
    const QString table = c.args[0], field = c.args.value(1);
    println(QStringList{QString::number(GetMaxID(db, table, field)), QString::number(GetMaxValue(db, table, field)),
                        QString::number(GetMinID(db, table, field)), QString::number(GetMaxIDOfMonth(db, table, field))}
                .join(QLatin1Char('\t')));
    return 0;
}

// groupperm USERID TABLE load|save [LIST]: the user's ticks, or the message of saving exactly LIST.
int cmdGroupPerm(Ctx& c) {
    // value(2) gives an empty string when the argument is missing, so the mode can be read before
    // the count is checked; the test below then rejects it.
    const QString mode = c.args.value(2);
    // load takes exactly three arguments. save also accepts three, which means an empty LIST: the
    // user is saved with no group ticked.
    if (!(c.args.size() == 3 && mode == QLatin1String("load")) &&
        !((c.args.size() == 3 || c.args.size() == 4) && mode == QLatin1String("save")))
        return usage(QStringLiteral("groupperm USERID TABLE load|save [LIST]"));
    if (!openTreesAccountSet(c)) return 1;
    TreeView groups;
    groups.SetTag(c.args[1]);
    groups.SetCheckBoxes(true);
    // Ticks are set and read on nodes, so the whole tree is loaded first; a group without a node
    // could not be ticked.
    LoadIndexAll(&groups, gDbData.get(), nullptr, 0);
    TreeView users;
    // The permission functions take the user from a tree, not as an ID. A tree with one selected
    // node, keyed like any other (user 4 is 4K), stands in for the user list.
    users.SetSelected(users.Add(nullptr, c.args[0].trimmed() + QLatin1Char('K'), c.args[0]));
    const long kind = GetGroupPermMsgID(c.args[1]);
    if (mode == QLatin1String("load")) {
        LoadUserGroupPerm(&users, &groups, kind, 0);
        println(GetSelectNodeIndex(&groups));
        return 0;
    }
    // Clears every tick before LIST is applied, so the save gets LIST alone. The user's present
    // permissions are not loaded in this mode, so groups left out of LIST are not carried over.
    SelectTree(&groups, QStringLiteral("unselall"));
    SetSelectNodeIndex(&groups, c.args.value(3));
    // Empties the log so that the lines printed below come from the save alone. The exit code is 0
    // whatever those messages say.
    MsgBoxSeam::ClearLog();
    SaveUserGroupPerm(&users, &groups, kind, 0);
    for (const auto& shown : MsgBoxSeam::Log()) println(shown.text);
    return 0;
}

// The probe as the picker's opener: prints what it is handed.
class ProbePickOwner : public PickOwner {
public:
    // Prints at the moment of the call, so a choice handed over during the double-click appears
    // between the selected= and open= lines.
    void SetControlText(const QString& code, const QString& text, long id) override {
        println(QStringLiteral("SetControlText\t") + code + QLatin1Char('\t') + text + QLatin1Char('\t') +
                QString::number(id));
    }
};

// treepick TABLE CURRENT PICK [--all]: the picker opened on CURRENT, then PICK double-clicked (or exit).
int cmdTreePick(Ctx& c) {
    const bool all = c.args.removeAll(QStringLiteral("--all")) > 0;
    if (c.args.size() != 3) return usage(QStringLiteral("treepick TABLE CURRENT PICK [--all]"));
    if (!openTreesAccountSet(c)) return 1;
    // Declared before the dialog, which keeps a pointer's worth of dependence on it through Init:
    // locals are destroyed in reverse order, so the opener outlives the picker.
    ProbePickOwner opener;
    dlgTree dlg;
    dlg.Init(gDbData.get(), &opener, c.args[0], 0, c.args[1].toLong());
    if (all) dlg.SetAllRight(1);
    // show() returns at once, unlike a modal run, so the code below can drive the picker and look
    // at it afterwards.
    dlg.show();
    // Read before the pick, so it reports what opening on CURRENT selected and not what PICK
    // selects.
    QTreeWidgetItem* selected = dlg.treeGroup->SelectedItem();
    println(QStringLiteral("selected=") + (selected ? TreeView::Key(selected) : QString()));
    // A PICK that is neither exit nor the ID of a node in the tree triggers nothing, and the state
    // is printed as it stands.
    const QString pick = c.args[2].trimmed();
    if (pick.compare(QLatin1String("exit"), Qt::CaseInsensitive) == 0) {
        dlg.tbrGroup_ButtonClick(dlg.tbrGroup->findChild<QAction*>(QStringLiteral("Exit")));
    } else if (QTreeWidgetItem* node = dlg.treeGroup->NodeByKey(pick + QLatin1Char('K'))) {
        dlg.treeGroup->SetSelected(node);
        dlg.treeGroup_DblClick();
    }
    // Tells whether the pick closed the window: 1 means the picker is still on screen after the
    // double-click or Exit.
    println(QStringLiteral("open=") + (dlg.isVisible() ? QStringLiteral("1") : QStringLiteral("0")));
    return 0;
}

// advsql GRIDTYPE TABLE [--fuzzy] [--cancel] [KEY=VALUE...]: the advanced-query dialog offscreen over
// the fields of TABLE, each KEY's control set to VALUE (dates yyyy-MM-dd), then OK or Cancel.
int cmdAdvSql(Ctx& c) {
    const bool fuzzy = c.args.removeAll(QStringLiteral("--fuzzy")) > 0;
    const bool cancel = c.args.removeAll(QStringLiteral("--cancel")) > 0;
    if (c.args.size() < 2) return usage(QStringLiteral("advsql GRIDTYPE TABLE [--fuzzy] [--cancel] [KEY=VALUE...]"));
    // GRIDTYPE and TABLE are taken off the list here, which leaves only the KEY=VALUE pairs for
    // the loop below.
    const long gridType = long(Val(c.args.takeFirst()));
    const QString table = c.args.takeFirst();
    if (!openTreesAccountSet(c)) return 1;
    // The condition is never true, so the recordset brings the table's fields without any rows.
    RecordsetPtr rs = gDbData->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=-1"));
    if (!rs) {
        QTextStream(stderr) << gDbData->ErrText() << "\n";
        return 1;
    }
    dlgAdvSql dlg;
    dlg.Init(gridType, 0, rs, QString());
    dlg.show();
    for (const QString& kv : c.args) {
        // Splits at the first equals sign, so the value may contain more of them: "Name=a=b" sets
        // Name to "a=b".
        const int eq = kv.indexOf(QLatin1Char('='));
        if (eq < 0) return usage(QStringLiteral("KEY=VALUE expected: ") + kv);
        const QString key = kv.left(eq), value = kv.mid(eq + 1);
        ControlItem* item = dlg.mCtrlItems.GetItem(key);
        if (!item) {
            QTextStream(stderr) << "no control " << key << "\n";
            return 1;
        }
        if (item->dtp) {
            // Text that does not parse gives an invalid date, which QDateTimeEdit ignores, so the
            // control keeps the date it had.
            item->dtp->setDate(QDate::fromString(value, QStringLiteral("yyyy-MM-dd")));
        } else if (item->cmbBox) {
            // Called by hand because no real focus change happens here. It precedes the search, so
            // entries the handler adds can be found.
            item->OnGotFocus();
            const int at = item->cmbBox->findText(value, Qt::MatchExactly);
            if (at >= 0) {
                item->cmbBox->setCurrentIndex(at);
                item->OnClick();
            } else {
                // A value that is not in the list is typed in instead; Qt ignores this call on a
                // combo box that is not editable.
                item->cmbBox->setEditText(value);
            }
        } else {
            item->SetText(value);
        }
    }
    if (fuzzy) dlg.chkSelType->setChecked(true);
    // The toolbar handler takes the action itself, so the button is found by its object name.
    for (QAction* a : dlg.tbrTop->actions())
        if (a->objectName() == (cancel ? QLatin1String("Cancel") : QLatin1String("OK"))) dlg.tbrTop_ButtonClick(a);
    println(QStringLiteral("mRet=") + QString::number(dlg.mRet));
    println(dlg.mstrSqlCont);
    return 0;
}

// groupop TABLE OPENS NODE OP [CODE NAME] [MEMBERS]: one group maintenance step on the tree, then the tree.
int cmdGroupOp(Ctx& c) {
    const QString use = QStringLiteral(
        "groupop TABLE OPENS NODE add|addchild|rename|renamex|delete|hide|show|up|down|in|out [CODE NAME] [MEMBERS]");
    if (c.args.size() < 4) return usage(use);
    const QString op = c.args[3].toLower();
    // These three steps need CODE and NAME, which makes six fixed arguments instead of four. One
    // more is accepted as MEMBERS, so "add" with five arguments is a usage error.
    const bool named = op == QLatin1String("add") || op == QLatin1String("addchild") || op == QLatin1String("rename");
    const int fixed = named ? 6 : 4;
    if (c.args.size() != fixed && c.args.size() != fixed + 1) return usage(use);
    // Used by rename, renamex, delete, hide and show; the other steps accept the argument but do
    // not read it.
    const QString members = c.args.size() > fixed ? c.args.last() : QString();
    if (!openTreesAccountSet(c)) return 1;
    ProbeTree t(c.args[0]);
    t.LoadTop();
    t.Open(c.args[1]);
    // NODE 0 skips the selection, so the step runs on the tree as loading left it.
    if (c.args[2].trimmed() != QLatin1String("0")) {
        QTreeWidgetItem* node = t.view.NodeByKey(c.args[2].trimmed() + QLatin1Char('K'));
        if (!node) QTextStream(stderr) << "no node " << c.args[2] << "K\n";
        t.view.SetSelected(node);
    }
    if (named) {
        const QString code = c.args[4], name = c.args[5];
        // Replaces the modal run of a dialog: the hook fills in the fields, presses OK and returns
        // the dialog's result without waiting for a user. It captures copies because it outlives
        // this block, and returns 0 for any other kind of dialog.
        IndexRunModal() = [code, name](QDialog* d) {
            auto* input = qobject_cast<dlgInputDB*>(d);
            if (!input) return 0;
            input->txtCode->setText(code);
            input->txtName->setText(name);
            input->cmdOK_Click();
            return input->result();
        };
    }
    clsDbAdo* db = gDbData.get();
    // An unknown step is noticed only at the end of this chain, after the tree has been loaded but
    // before any maintenance function has run.
    if (op == QLatin1String("add")) IndexAdd(&t.view, db, 0);
    else if (op == QLatin1String("addchild")) IndexAdd(&t.view, db, 1);
    else if (op == QLatin1String("rename")) IndexReName(&t.view, db, members);
    else if (op == QLatin1String("renamex")) IndexReNameEx(&t.view, db, members);
    else if (op == QLatin1String("delete")) IndexDelete(&t.view, db, members, true, false);
    else if (op == QLatin1String("hide")) IndexHide(&t.view, db, members, 1);
    else if (op == QLatin1String("show")) IndexHide(&t.view, db, members, 0);
    else if (op == QLatin1String("up")) IndexMoveUpDown(&t.view, db, 0);
    else if (op == QLatin1String("down")) IndexMoveUpDown(&t.view, db, 1);
    else if (op == QLatin1String("in")) IndexMove(&t.view, db, 0);
    else if (op == QLatin1String("out")) IndexMove(&t.view, db, 1);
    else return usage(use);
    // Prints the view as the step left it, without loading it again.
    probePrintTree(t.view);
    return 0;
}

// inputbox PURPOSE [--grid N] [--table T] [MSG]: the input box laid out for the purpose, then OK or Cancel.
int cmdInputBox(Ctx& c) {
    QString table;
    // Optional, so that "--grid 0" differs from no --grid at all; SetGridType is called only when
    // the option was given.
    std::optional<long> grid;
    for (const char* opt : {"--grid", "--table"}) {
        const int i = int(c.args.indexOf(QString::fromLatin1(opt)));
        // An option without a value after it stays in the list and then counts as PURPOSE or MSG.
        if (i < 0 || i + 1 >= c.args.size()) continue;
        // The third character tells the two options apart. "15 --grid 7 hi" sets grid to 7 and
        // leaves "15" and "hi".
        if (opt[2] == 'g') grid = long(Val(c.args.at(i + 1)));
        else table = c.args.at(i + 1);
        c.args.remove(i, 2);
    }
    if (c.args.isEmpty() || c.args.size() > 2) return usage(QStringLiteral("inputbox PURPOSE [--grid N] [--table T] [MSG]"));
    if (!openTreesAccountSet(c)) return 1;
    const long purpose = long(Val(c.args[0]));
    // A shared instance rather than a local one, which is why the command ends with Unload.
    dlgInput* d = dlgInput::Default();
    if (grid) d->SetGridType(*grid);
    // Without MSG an invalid QVariant is passed, which is distinct from an empty text.
    d->Init(purpose, c.args.size() > 1 ? QVariant(c.args[1]) : QVariant(), table);
    const auto bit = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    println(QStringLiteral("caption=") + d->windowTitle());
    println(QStringLiteral("prompt=") + d->lblInput->text());
    const auto ctl = [&](QWidget* w, const QString& text) {
        // The dialog has not been shown here, so isVisible would be false for its controls.
        // isHidden instead reports whether the control itself was hidden.
        println(QStringLiteral("ctl\t") + w->objectName() + QLatin1Char('\t') + bit(!w->isHidden()) + QLatin1Char('\t') + text);
    };
    ctl(d->cmbField, d->cmbField->currentText());
    ctl(d->cmbEdit, d->cmbEdit->currentText());
    ctl(d->txtEdit, d->txtEdit->text());
    ctl(d->lstBox, d->lstBox->currentItem() ? d->lstBox->currentItem()->text() : QString());
    // Combo entries cannot be ticked, so a fixed 0 fills the last column and the lines match those
    // of the list box.
    for (QComboBox* cmb : {d->cmbField, d->cmbEdit})
        for (int i = 0; i < cmb->count(); ++i)
            println(QStringLiteral("item\t") + cmb->objectName() + QLatin1Char('\t') + cmb->itemText(i) + QLatin1Char('\t') +
                    QString::number(ComboItemData(cmb, i)) + QStringLiteral("\t0"));
    QString keys;
    for (int i = 0; i < d->lstBox->count(); ++i) {
        QListWidgetItem* item = d->lstBox->item(i);
        const bool ticked = item->checkState() == Qt::Checked;
        println(QStringLiteral("item\tlstBox\t") + item->text() + QLatin1Char('\t') +
                QString::number(item->data(Qt::UserRole).toLongLong()) + QLatin1Char('\t') + bit(ticked));
        // Collects the part before the first bar of each ticked row: "A01|Bolt" and "B02|Nut" give
        // "A01|B02|". This happens before OK or Cancel, so it shows the ticks as laid out.
        if (ticked) keys += item->text().section(QLatin1Char('|'), 0, 0) + QLatin1Char('|');
    }
    // Only the answer Cancel, in any case, presses Cancel; any other answer, an empty one
    // included, presses OK.
    if (MsgBoxSeam::TakeAnswer().compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0) d->cmdCancel_Click();
    else d->cmdOK_Click();
    println(QStringLiteral("mRet=") + QString::number(d->mRet));
    if (purpose == 15 || purpose == 19 || purpose == 20) println(QStringLiteral("keys=") + keys);
    dlgInput::Unload();
    return 0;
}

// typeset KEY TABLE [--nav] [--check LIST] [ACTION...]: the category dialog on a list, driven, then its state.
int cmdTypeSet(Ctx& c) {
    const bool nav = c.args.removeAll(QStringLiteral("--nav")) > 0;
    std::optional<QString> check;
    // The option and its value are removed together, so the positions of KEY, TABLE and the
    // actions do not depend on it.
    if (const int i = int(c.args.indexOf(QStringLiteral("--check"))); i >= 0 && i + 1 < c.args.size()) {
        check = c.args.at(i + 1);
        c.args.remove(i, 2);
    }
    if (c.args.size() < 2)
        return usage(QStringLiteral("typeset KEY TABLE [--nav] [--check LIST] "
                                    "[click=KEY|row=N|select=N,...|edit=ROW,COLKEY,TEXT|cmd=ID|tick=LIST|ok|button=KEY|imp:ACTION ...]"));
    if (!openTreesAccountSet(c)) return 1;
    dlgTypeSet dlg;
    dlg.Init(c.args[0], gDbData.get(), c.args[1], nav);
    if (check) dlg.SetParm(true, *check);
    dlg.show();
    GridModel* g = dlg.grid();
    // The actions run in the order given, each on the state the previous one left, so a row or
    // select must precede the cmd or button that relies on it.
    for (const QString& action : c.args.mid(2)) {
        const QString name = action.section(QLatin1Char('='), 0, 0);
        // Everything after the first equals sign, further ones included: "edit=1,Name,a=b" gives
        // "1,Name,a=b".
        const QString value = action.section(QLatin1Char('='), 1);
        if (name == QLatin1String("click")) {
            QTreeWidgetItem* node = nullptr;
            // Compares keys without regard to case; if several match, the last one is used.
            for (QTreeWidgetItem* n : dlg.treeNavigate->Nodes())
                if (TreeView::Key(n).compare(value, Qt::CaseInsensitive) == 0) node = n;
            if (!node) return usage(QStringLiteral("no navigation node ") + value);
            dlg.treeNavigate->SetSelected(node);
            dlg.treeNavigate_NodeClick(node);
        } else if (name == QLatin1String("row")) {
            // Rows are counted from 1 below the fixed rows: with one fixed row, row=3 gives 1 + 3
            // - 1 = 3.
            g->SetRow(g->FixedRows() + int(Val(value)) - 1);
        } else if (name == QLatin1String("select")) {
            // List box mode lets separate rows be selected together. It stays on for the actions
            // that follow.
            g->SetSelectionMode(gselListBox);
            for (const QString& n : value.split(QLatin1Char(','))) g->SetIsSelected(g->FixedRows() + int(Val(n)) - 1, true);
        } else if (name == QLatin1String("edit")) {
            // Only the first two commas separate, so TEXT may contain commas: "2,Name,a,b" writes
            // "a,b" to the second data row.
            const int row = g->FixedRows() + int(Val(value.section(QLatin1Char(','), 0, 0))) - 1;
            const int col = g->ColIndex(value.section(QLatin1Char(','), 1, 1));
            if (row < g->FixedRows() || row >= g->Rows() || col < 0) return usage(QStringLiteral("no cell ") + value);
            g->MoveTo(row, col);
            // If the cell refuses to open, nothing is written. If the value is refused, the edit
            // is cancelled so that no open editor is left for the next action.
            if (g->EditCell() && !g->CommitEdit(value.section(QLatin1Char(','), 2))) g->CancelEdit();
        } else if (name == QLatin1String("cmd")) {
            dlg.WinCmdMsg(long(Val(value)));
        } else if (name == QLatin1String("tick")) {
            // Clears the old ticks first, so LIST replaces them instead of adding to them.
            SelectTree(dlg.treeNavigate, QStringLiteral("unselall"));
            SetSelectNodeIndex(dlg.treeNavigate, value);
        } else if (name == QLatin1String("ok")) {
            dlg.tbrTop_ButtonClick(QStringLiteral("OK"));
        } else if (name == QLatin1String("button")) {
            ImpDlgProbePrepare();
            // Remembers whether an import window was there before the press, so the window line is
            // printed only when this button brought one up.
            const bool had = !ImpDlgProbeTitle().isEmpty();
            dlg.tbrTop_ButtonClick(value);
            if (!had && !ImpDlgProbeTitle().isEmpty()) println(QStringLiteral("window\tdlgImpData\t") + ImpDlgProbeTitle());
        } else if (name.startsWith(QLatin1String("imp:"))) {
            // Cuts the prefix off the whole action and not off name, which ends at the equals
            // sign: "imp:a=b" passes on "a=b".
            if (!ImpDlgProbeAction(action.mid(4))) return usage(QStringLiteral("unknown action ") + action);
        } else {
            return usage(QStringLiteral("unknown action ") + action);
        }
    }
    println(QStringLiteral("caption=") + dlg.windowTitle());
    println(QStringLiteral("display=") + (dlg.GetGridShowTree() == 1 ? QStringLiteral("tree") : QStringLiteral("grid")));
    for (QTreeWidgetItem* n : dlg.treeNavigate->Nodes())
        if (!TreeView::Key(n).contains(QLatin1Char('\r')))
            println(QStringLiteral("nav\t") + TreeView::Key(n) + QLatin1Char('\t') + n->text(0) + QLatin1Char('\t') +
                    (dlg.treeNavigate->Checked(n) ? QStringLiteral("1") : QStringLiteral("0")));
    // The dialog shows its entries in a tree or in a grid; both branches print ID, code and name,
    // so the output has one form.
    if (dlg.GetGridShowTree() == 1) {
        for (QTreeWidgetItem* n : dlg.treeRight->Nodes()) {
            if (TreeView::Key(n).contains(QLatin1Char('\r'))) continue;
            const QString text = n->text(0);
            // A node text holds code and name joined by a bar: "A01|Bolt" prints A01 and Bolt.
            // Without a bar the code stays empty and the whole text is the name.
            const bool coded = text.contains(QLatin1Char('|'));
            println(QStringLiteral("entry\t") + QString::number(GetNodeID(n)) + QLatin1Char('\t') +
                    (coded ? text.section(QLatin1Char('|'), 0, 0) : QString()) + QLatin1Char('\t') +
                    (coded ? text.section(QLatin1Char('|'), 1) : text));
        }
    } else {
        // A column the grid does not have gives an empty field, so each entry line keeps its three
        // fields.
        const auto cell = [&](int r, const char* key) {
            const int col = g->ColIndex(QString::fromLatin1(key));
            return col < 0 ? QString() : g->TextMatrix(r, col);
        };
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            println(QStringLiteral("entry\t") + cell(r, "ID") + QLatin1Char('\t') + cell(r, "Code") + QLatin1Char('\t') +
                    cell(r, "Name"));
    }
    println(QStringLiteral("navindex=") + dlg.mstrNavIndex);
    println(QStringLiteral("result=") + QString::number(dlg.ModalResult));
    if (!ImpDlgProbeTitle().isEmpty()) ImpDlgProbePrint(QStringLiteral("imp:"));
    return 0;
}

// Both registrars are namespace-scope objects, so they are built without a call from this code. A
// new command needs an entry in one of them.
const ProbeRegistrar treesCommands{{"advsql", cmdAdvSql}, {"tree", cmdTree},         {"treeids", cmdTreeIds},   {"tick", cmdTick},
                                   {"parentids", cmdParentIds}, {"findnode", cmdFindNode}, {"maxid", cmdMaxId},
                                   {"groupperm", cmdGroupPerm}, {"treepick", cmdTreePick}};
const ProbeRegistrar groupCommands{{"groupop", cmdGroupOp}, {"inputbox", cmdInputBox}, {"typeset", cmdTypeSet}};

} // namespace
