// probe subcommands of entry/: the record entry window opened as the record operations open it, driven by
// its fields and buttons, on the account set of --db/--pg as --user (default Admin).
#include "Probe.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QWidget>

#include "app/AppGlobals.h"
#include "entry/dlgInputEx.h"
#include "input/ControlItem.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "input/InputWidgets.h"
#include "grid/dlgInput.h"
#include "platform/db/clsDbAdo.h"
#include "util/vb.h"

namespace {

// Actions run in the order given, once the window has been loaded. --obj is different: it is
// handed to Init, so its position does not matter, and the last one given counts.
const char* const kEntryUse = "entry GRIDTYPE MODE ID [--obj N] [--set KEY=VALUE]... [--tick NAME=0|1]... [--press KEY]... "
                             "[--pick ID]... [--cell ROW KEY=VALUE]... [--scan TEXT]... [--del ROW]... [--menu ID]... [--enter KEY]... "
                             "[--type KEY TEXT]... [--pickfield KEY CODE NAME ID]... [--flow NAME]... [--result TEXT]... [--note TEXT]... "
                             "[--topmenu KEY [CHOICE]]... [--page KEY ROWS]... [--file NAME]...";

QString entryTable(long gridType) {
    // The result is empty both without a system database and when no row has this ID. cmdEntry
    // then opens no recordset and passes a null one to the window.
    if (!gDbSys) return QString();
    RecordsetPtr rs = gDbSys->OpenRs(QStringLiteral("Select tblName From DBTblList Where ID=") + QString::number(gridType));
    return rs && !rs->Eof() ? CStr(rs->Fields(0)) : QString();
}

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// Focuses the field, writes the value as a user would and leaves the field.
void entrySet(ControlItem& item, const QString& value) {
    // The order follows a real visit to the field: focus, change, validation, loss of focus. The
    // handlers are called directly, so they run even if the window system gives the field no
    // focus.
    item.SetFocus();
    item.OnGotFocus();
    if (item.cmbBox) {
        // The match is on the whole text and ignores case. A listed value selects its entry, other
        // text is put in as typed, and the click handler runs in both cases.
        const int at = item.cmbBox->findText(value, Qt::MatchFixedString);
        if (at >= 0) item.cmbBox->setCurrentIndex(at);
        else item.SetText(value);
        item.OnClick();
    } else if (item.chkBox) {
        item.SetValue(Val(value));
    } else {
        item.SetText(value);
    }
    // Validation comes before the loss of focus, so the latter works on the value as validation
    // left it.
    item.OnValidate();
    item.OnLostFocus();
}

QString entryFieldText(const ControlItem& item) {
    const QString text = item.Text();
    // Dates are printed in one fixed form, so the output does not depend on how the field displays
    // them. A time part is dropped: 2024-03-05 14:30 prints as 2024-03-05.
    if (item.ControlType == 2 && IsDate(text)) return CDate(text).date().toString(QStringLiteral("yyyy-MM-dd"));
    return text;
}

// One key press into the field's own box, through the window's key rules.
void entryKey(ControlItem& item, QChar c) {
    // The text box is preferred and the combo box is the fallback. A field with neither, such as a
    // check box, ignores the key. The casts give both branches the common type the conditional
    // needs.
    QWidget* box = item.txtBox ? static_cast<QWidget*>(item.txtBox.data()) : static_cast<QWidget*>(item.cmbBox.data());
    if (!box) return;
    // Return and Backspace get their key codes. Other characters are sent with code 0 and can be
    // recognised only by the event's text, so "a" arrives as code 0 with text "a".
    const int code = c == u'\r' ? Qt::Key_Return : c == u'\b' ? Qt::Key_Backspace : 0;
    QKeyEvent e(QEvent::KeyPress, code, Qt::NoModifier, QString(c));
    // sendEvent delivers at once and does not take ownership, which is why the event can live on
    // the stack.
    QCoreApplication::sendEvent(box, &e);
}

// A picker opened for the field (objid: the owner button) hands back one row.
void entryPickField(dlgInputEx& w, const QString& key, const QString& code, const QString& name, long id) {
    bool opened = false;
    if (key.compare(QLatin1String("objid"), Qt::CaseInsensitive) == 0) {
        EntryBrowserPickerSeam() = [&](dlgInputEx& owner, const EntryBrowserPick&) {
            opened = true;
            owner.SetControlText(code, name, id);
            return true;
        };
        if (!w.cmdSelObj->isHidden()) w.cmdSelObj_Click();
        EntryBrowserPickerSeam() = nullptr;
        // If the button was hidden, or its click did not reach the picker, the flag is still false
        // and the row goes in by the general way below.
        if (opened) return;
        // No owner button on this kind: the owner field's own picker, by the record's grid type.
        w.mstrOwnerTable.clear();
    }
    // SetControlText takes no field argument, so the key has to be set before the call.
    w.mstrSelKey = key;
    w.SetControlText(code, name, id);
}

// The approval panel's and the drop-down menus' actions; false for any other verb.
bool entryAuthAction(dlgInputEx& w, const QString& verb, const QString& arg) {
    // True means that the verb belongs here, not that it succeeded. Refusals are printed and also
    // return true, so cmdEntry does not go on to treat the verb as something else.
    if (verb == QLatin1String("flow")) {
        const int at = w.cmbFlow->findText(arg, Qt::MatchFixedString);
        if (at < 0 || !w.cmbFlow->isEnabled()) {
            println(QStringLiteral("refused\tflow\t") + arg);
            return true;
        }
        // Setting the index does not replace the click handler, which takes no argument. The index
        // therefore has to be right before the handler is called.
        w.cmbFlow->setCurrentIndex(at);
        w.cmbFlow_Click();
    } else if (verb == QLatin1String("result")) {
        const int at = w.cmbAuthResult->findText(arg, Qt::MatchFixedString);
        // Unlike the flow, a result missing from the list is not refused but entered as free text.
        if (at >= 0) w.cmbAuthResult->setCurrentIndex(at);
        else w.cmbAuthResult->setEditText(arg);
        w.cmbAuthResult_Click();
    } else if (verb == QLatin1String("note")) {
        w.cmbAuthNote->setText(arg);
    } else if (verb == QLatin1String("topmenu")) {
        // KEY, then a tab and the choice when one was given.
        const qsizetype tab = arg.indexOf(u'\t');
        // A tab marks that a choice was given, even an empty one. Without it the whole argument is
        // the menu key.
        const QString key = tab < 0 ? arg : arg.left(tab);
        QString button;
        // The menu entry is traced back to the button that carries it, because the button's state
        // decides whether a user could open the menu at all. If several buttons carry the key, the
        // last one found is used.
        for (const QString& b : w.ButtonKeys())
            for (const auto& item : w.TopMenuItems(b))
                if (item.first.compare(key, Qt::CaseInsensitive) == 0) button = b;
        QAction* b = button.isEmpty() ? nullptr : w.Button(button);
        if (!b || !b->isVisible() || !b->isEnabled()) {
            println(QStringLiteral("refused\t") + key);
            return true;
        }
        const bool answered = tab >= 0;
        const QString choice = answered ? arg.mid(tab + 1) : QString();
        // The answer is prepared before the menu click, since the dialog opens inside that click.
        // The values are captured by copy, as the function is stored outside this scope.
        EntryRunModal() = [answered, choice](QDialog* d) {
            println(QStringLiteral("window\t") + d->objectName());
            auto* box = qobject_cast<dlgInput*>(d);
            // Without a choice, or with "-", an input box is cancelled. A dialog of another type
            // is only named in the output. Both cases return 0, the rejected result.
            if (!box || !answered || choice == QLatin1String("-")) {
                if (box) box->cmdCancel_Click();
                return 0;
            }
            // Each list item is set one way or the other, so ticks already present do not survive.
            // The part before the bar is compared ignoring case: the choice a,c ticks "A|First"
            // and "C|Third" and clears "B|Second".
            const QStringList keys = choice.split(u',', Qt::SkipEmptyParts);
            for (int i = 0; i < box->lstBox->count(); ++i) {
                QListWidgetItem* item = box->lstBox->item(i);
                item->setCheckState(keys.contains(item->text().section(u'|', 0, 0), Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
            }
            box->cmdOK_Click();
            return 1;
        };
        w.tbrTop_ButtonMenuClick(key);
        // The prepared answer is meant for this one click. Dialogs opened by later actions run
        // through exec again.
        EntryRunModal() = [](QDialog* d) { return d->exec(); };
    } else {
        return false;
    }
    return true;
}

// The sub-record page's actions; false for any other verb.
bool entryPageAction(dlgInputEx& w, const QString& verb, const QString& arg) {
    GridModel* g = w.grdPage->grid();
    if (verb == QLatin1String("pick")) {
        // The page's "Sel" answered with one row of the list it opens.
        const long id = arg.toLong();
        // The picker reads the row itself and chooses the table by the kind it is asked for: 7
        // takes RS_Employee, any other kind v_EquipMent. An ID that is not found is reported, and
        // the picker still returns true.
        EntryListPickerSeam() = [id](dlgInputEx& owner, long kind, const QString&) {
            const QString table = kind == 7 ? QStringLiteral("RS_Employee") : QStringLiteral("v_EquipMent");
            RecordsetPtr rs = gDbData ? gDbData->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=") +
                                                        QString::number(id))
                                      : nullptr;
            if (rs && !rs->Eof())
                owner.SetControlText(CStr(rs->Fields(QStringLiteral("Code"))), CStr(rs->Fields(QStringLiteral("Name"))), id);
            else println(QStringLiteral("nopick\t") + QString::number(id));
            return true;
        };
        QAction* sel = w.PropButton(QStringLiteral("Sel"));
        // The action's visibility and the toolbar's enabled state are tested separately, as the
        // whole toolbar can be switched off while its buttons stay visible.
        if (!sel || !sel->isVisible() || !w.tbrProp->isEnabled()) println(QStringLiteral("refused\tSel"));
        else w.tbrProp_ButtonClick(QStringLiteral("Sel"));
        // Removed again so that this ID does not answer a picker opened by a later action.
        EntryListPickerSeam() = nullptr;
    } else if (verb == QLatin1String("cell")) {
        const QStringList parts = arg.split(u'\t');
        const qsizetype eq = parts.value(1).indexOf(u'=');
        // Without an equals sign the position is -1, for which left returns the whole text: the
        // key is then the full word and the value is empty. Further equals signs stay in the
        // value.
        const QString key = parts.value(1).left(eq), value = eq < 0 ? QString() : parts.value(1).mid(eq + 1);
        const int row = g->FixedRows() + parts.value(0).toInt() - 1, col = g->ColIndex(key);
        // A missing key gives a negative column, and column 0 is refused along with it. The row
        // counts from 1: with one fixed row, row 2 is grid row 1 + 2 - 1 = 2.
        if (row < g->FixedRows() || row >= g->Rows() || col < 1) {
            println(QStringLiteral("nocell\t") + parts.value(0) + u'\t' + key);
            return true;
        }
        g->SetRow(row);
        g->SetCol(col);
        if (!g->EditCell()) println(QStringLiteral("refused\t") + key);
        else if (!g->CommitEdit(value)) {
            // The editor is open at this point, so it is closed without a change before the
            // refusal is printed.
            g->CancelEdit();
            println(QStringLiteral("refused\t") + key);
        }
    } else if (verb == QLatin1String("scan")) {
        if (auto* box = qobject_cast<QLineEdit*>(w.txtBarCode)) {
            box->setText(arg);
            // 13 is the carriage return that ends the scanned text. The text must already be in
            // the box, because the handler receives only the key.
            w.txtBarCode_KeyPress(13);
        }
    } else if (verb == QLatin1String("del")) {
        const int row = g->FixedRows() + arg.toInt() - 1;
        // All other rows are deselected, so Delete meets at most one selected row. A number
        // outside the data rows leaves nothing selected, and the button is still pressed.
        for (int r = g->FixedRows(); r < g->Rows(); ++r) g->SetIsSelected(r, r == row);
        if (row >= g->FixedRows() && row < g->Rows()) g->SetRow(row);
        w.tbrProp_ButtonClick(QStringLiteral("Delete"));
    } else if (verb == QLatin1String("menu")) {
        w.CmdBars_Execute(arg.toLong());
    } else if (verb == QLatin1String("page")) {
        // Page rows selected in the given order, then one of the page's buttons pressed.
        const QString key = arg.section(u'\t', 0, 0);
        // List-box mode allows rows that are not next to each other to be selected together. It is
        // not set back here.
        g->SetSelectionMode(gselListBox);
        for (int r = g->FixedRows(); r < g->Rows(); ++r) g->SetIsSelected(r, false);
        for (const QString& n : arg.section(u'\t', 1).split(u',', Qt::SkipEmptyParts)) {
            const int row = g->FixedRows() + n.toInt() - 1;
            // Numbers outside the data rows are skipped, so 1,99 on a short page selects just the
            // first row.
            if (row >= g->FixedRows() && row < g->Rows()) g->SetIsSelected(row, true);
        }
        QAction* b = w.PropButton(key);
        if (!b || !b->isVisible() || !b->isEnabled() || !w.tbrProp->isEnabled()) println(QStringLiteral("refused\t") + key);
        else w.tbrProp_ButtonClick(b->objectName());
    } else if (verb == QLatin1String("file")) {
        // The report-file list's entry chosen as a user chooses it.
        const int at = w.cmbFile->findText(arg, Qt::MatchFixedString);
        if (at < 0) println(QStringLiteral("nofile\t") + arg);
        else {
            // The entry is made current first, since the click handler is not told which one was
            // chosen.
            w.cmbFile->setCurrentIndex(at);
            w.cmbFile_Click();
        }
    } else {
        return false;
    }
    return true;
}

int cmdEntry(Ctx& c) {
    const QString use = QString::fromLatin1(kEntryUse);
    if (c.args.size() < 3) return usage(use);
    const long gridType = c.args[0].toLong(), mode = c.args[1].toLong(), id = c.args[2].toLong();
    long obj = 0;
    // The whole command line is read into this list before anything is started, so a wrong option
    // ends in the usage message with no window opened. Each entry holds one string, so options
    // with several values join them with tabs.
    QList<QPair<QString, QString>> actions;
    for (int i = 3; i < c.args.size(); ++i) {
        const QString opt = c.args[i];
        // Every option needs at least one value, so an option in last place is an error.
        if (i + 1 >= c.args.size()) return usage(use);
        const QString arg = c.args[++i];
        if (opt == QLatin1String("--obj")) obj = arg.toLong();
        else if (opt == QLatin1String("--set") || opt == QLatin1String("--tick") || opt == QLatin1String("--press") ||
                 opt == QLatin1String("--pick") || opt == QLatin1String("--scan") || opt == QLatin1String("--del") ||
                 opt == QLatin1String("--menu") || opt == QLatin1String("--flow") || opt == QLatin1String("--result") ||
                 opt == QLatin1String("--note"))
            actions.append({opt.mid(2), arg});
        else if (opt == QLatin1String("--topmenu") && i + 1 < c.args.size() && !c.args[i + 1].startsWith(QLatin1String("--")))
            actions.append({QStringLiteral("topmenu"), arg + u'\t' + c.args[++i]});
        else if (opt == QLatin1String("--topmenu"))
            actions.append({QStringLiteral("topmenu"), arg});
        else if (opt == QLatin1String("--page") && i + 1 < c.args.size())
            actions.append({QStringLiteral("page"), arg + u'\t' + c.args[++i]});
        else if (opt == QLatin1String("--file"))
            actions.append({QStringLiteral("file"), arg});
        else if (opt == QLatin1String("--cell") && i + 1 < c.args.size())
            actions.append({QStringLiteral("cell"), arg + u'\t' + c.args[++i]});
        else if (opt == QLatin1String("--enter"))
            actions.append({QStringLiteral("enter"), arg});
        else if (opt == QLatin1String("--type") && i + 1 < c.args.size())
            actions.append({QStringLiteral("type"), arg + u'\t' + c.args[++i]});
        else if (opt == QLatin1String("--pickfield") && i + 3 < c.args.size()) {
            // The index stands on KEY here, and the three words after it are CODE, NAME and ID.
            // With KEY at 5 they are at 6, 7 and 8, so there must be at least nine words.
            const QString rest = c.args[i + 1] + u'\t' + c.args[i + 2] + u'\t' + c.args[i + 3];
            i += 3;
            actions.append({QStringLiteral("pickfield"), arg + u'\t' + rest});
        }
        else return usage(use);
    }
    if (!ProbeStartAs(c)) return 1;
    RegisterEntryWindow();

    // As the record operations: the row by its ID (none for 0), an empty recordset for a new record.
    const QString table = entryTable(gridType);
    RecordsetPtr rs;
    if (!table.isEmpty() && gDbData) {
        // The condition on ID -1 is there to get the table's columns without a row. In other modes
        // an id of 0 or less leaves the recordset null.
        if (mode == 2) rs = gDbData->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID= -1 Order By ID"));
        else if (id > 0)
            rs = gDbData->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=") + QString::number(id) +
                                 QStringLiteral(" Order By ID"));
    }
    auto w = std::make_unique<dlgInputEx>();
    // Init has to come before LoadAndShow, which loads from what was set here.
    w->Init(mode, gridType, obj, nullptr, rs, QString(), nullptr, QString(), 0);
    w->SetNeedAuth(0);
    const bool shown = w->LoadAndShow();

    for (const auto& [verb, arg] : actions) {
        // The page verbs are tried first, then the approval and menu verbs. Whichever function
        // knows the verb ends the round, and the rest is handled below, with press as the final
        // case.
        if (entryPageAction(*w, verb, arg) || entryAuthAction(*w, verb, arg)) continue;
        if (verb == QLatin1String("enter") || verb == QLatin1String("type")) {
            const QString key = arg.section(u'\t', 0, 0);
            ControlItem* item = w->mCtrlItems ? w->mCtrlItems->GetItem(key) : nullptr;
            if (!item) {
                println(QStringLiteral("nofield\t") + key);
                continue;
            }
            // Focus is given once before the first key, so a typed text counts as one stay in the
            // field and not as a new visit for each character.
            if (item->mCtrl) item->mCtrl->setFocus();
            if (verb == QLatin1String("enter")) entryKey(*item, u'\r');
            else
                for (QChar ch : arg.section(u'\t', 1)) entryKey(*item, ch);
        } else if (verb == QLatin1String("pickfield")) {
            const QStringList p = arg.split(u'\t');
            entryPickField(*w, p.value(0), p.value(1), p.value(2), p.value(3).toLong());
        } else if (verb == QLatin1String("set")) {
            const qsizetype eq = arg.indexOf(u'=');
            // A word without an equals sign is taken as the key with an empty value, so --set KEY
            // empties the field.
            const QString key = eq < 0 ? arg : arg.left(eq), value = eq < 0 ? QString() : arg.mid(eq + 1);
            ControlItem* item = w->mCtrlItems ? w->mCtrlItems->GetItem(key) : nullptr;
            if (!item) {
                println(QStringLiteral("nofield\t") + key);
                continue;
            }
            entrySet(*item, value);
        } else if (verb == QLatin1String("tick")) {
            const qsizetype eq = arg.indexOf(u'=');
            const QString name = arg.left(eq);
            // Without an equals sign mid starts at 0, so the name itself is converted, gives 0 and
            // clears the tick. chkAddType=1 gives 1 and sets it.
            const bool on = arg.mid(eq + 1).toInt() != 0;
            if (name == QLatin1String("chkAddType")) {
                w->chkAddType->setChecked(on);
            } else if (name == QLatin1String("chkCheckCode")) {
                w->chkCheckCode->setChecked(on);
                // setChecked does not emit a click, so the handler is called by hand after the new
                // state is in place.
                w->chkCheckCode_Click();
            } else {
                return usage(use);
            }
        } else {
            if (arg.compare(QLatin1String("cmdAddLike"), Qt::CaseInsensitive) == 0) {
                // isHidden tells whether the button itself was hidden, whereas isVisible would
                // also be false when a window around it is not shown.
                if (w->cmdAddLike->isHidden() || !w->cmdAddLike->isEnabled()) println(QStringLiteral("refused\t") + arg);
                else w->cmdAddLike_Click();
                continue;
            }
            QAction* b = w->Button(arg);
            if (!b || !b->isVisible() || !b->isEnabled()) {
                println(QStringLiteral("refused\t") + arg);
                continue;
            }
            w->tbrTop_ButtonClick(b->objectName());
        }
    }

    // This is what LoadAndShow returned at the start. Actions that close the window later do not
    // change it.
    println(QStringLiteral("shown\t") + flag(shown));
    println(QStringLiteral("caption\t") + w->windowTitle());
    println(QStringLiteral("mRet\t") + QString::number(w->mRet));
    println(QStringLiteral("ID\t") + QString::number(w->mlngID));
    if (w->mCtrlItems)
        for (ControlItem* item : *w->mCtrlItems)
            println(QStringLiteral("field\t") + item->FieldName + u'\t' + entryFieldText(*item) + u'\t' +
                    flag(item->mCtrl && item->mCtrl->isEnabled()) + u'\t' + flag(item->mCtrl && !item->mCtrl->isHidden()));
    for (const QString& key : w->ButtonKeys()) {
        QAction* b = w->Button(key);
        println(QStringLiteral("button\t") + key + u'\t' + b->text() + u'\t' + flag(b->isVisible()) + u'\t' + flag(b->isEnabled()));
    }
    for (QLabel* l : {w->lblFlag, w->lblExec, w->lblStepNo, w->lblAuthStatus, w->lblAuthManListNext, w->lblAuthing})
        println(QStringLiteral("label\t") + l->objectName() + u'\t' + l->text() + u'\t' + flag(!l->isHidden()));
    // The sub-record grid's data rows: every non-empty cell of a keyed column, in column order.
    GridModel* g = w->grdPage->grid();
    // Rows are numbered from 1 without the fixed ones, the same count that --cell, --del and
    // --page take: with two fixed rows, grid row 3 prints as 2.
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        for (int col = 1; col < g->Cols(); ++col)
            if (!g->ColKey(col).isEmpty() && !g->TextMatrix(r, col).isEmpty())
                println(QStringLiteral("cell\t") + QString::number(r - g->FixedRows() + 1) + u'\t' + g->ColKey(col) + u'\t' +
                        g->TextMatrix(r, col));
    EntryListPickerSeam() = nullptr;
    // The window is destroyed only now, because the grid pointer and the labels used for the
    // output belong to it.
    w.reset();
    return 0;
}

const ProbeRegistrar entryCommands{{"entry", cmdEntry}};

} // namespace
