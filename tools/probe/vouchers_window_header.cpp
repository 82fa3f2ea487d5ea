// probe `order` actions on the voucher window's header fields: Enter, typed keys, clicks, the up-down
// arrows and a picker's answer, through the window's own handlers.
#include "Probe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

#include "browser/Browser.h"
#include "browser/dlgTypeSet.h"
#include "grid/GridSeams.h"
#include "grid/popBillCode.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "input/InputWidgets.h"
#include "platform/ui/MsgBoxAnswer.h"
#include "platform/ui/grid/GridModel.h"
#include "records/mdlDoc_Pickers.h"
#include "services/clsOrder.h"
#include "util/vb.h"
#include "vouchers/dlgOrder.h"

namespace {

// Turns one NAME=VALUE text into calls on the voucher window's control handlers and prints what
// came of it. The text is first tested against the known names, then split, and the control it
// means is looked up by field name and kind. The window's key, focus, click or arrow handler then
// runs as it would for a user. Dialogs opened through the replaced hooks are answered from the
// queued answers instead of waiting for someone. An accepted action ends with a report of the
// focus, the changed flag and some record fields.
const QStringList& hdrActionNames() {
    static const QStringList names{QStringLiteral("enter"), QStringLiteral("keys"), QStringLiteral("click"),
                                   QStringLiteral("up"),    QStringLiteral("down"), QStringLiteral("pick")};
    return names;
}

QString hdrNum(double v) { return CStr(QVariant(v)); }

// Windows the header opens: named, then a pop-up list takes the data row of a "row=N" answer; anything
// else is closed without a choice.
int hdrModal(QDialog* d) {
    println(QStringLiteral("window\t") + d->objectName() + u'\t' + d->windowTitle());
    if (auto* pop = qobject_cast<popBillCode*>(d)) {
        // The answer is only peeked at here and taken once it proves to start with "row=", so one
        // meant for a message box stays in place.
        const QString next = MsgBoxSeam::PeekAnswer();
        if (next.startsWith(QLatin1String("row="))) {
            MsgBoxSeam::TakeAnswer();
            GridModel* g = pop->grid();
            // N counts data rows from 1: with one fixed row, "row=3" gives 1 + 3 - 1 = 3.
            const int row = g->FixedRows() + int(Val(next.mid(4))) - 1;
            if (row >= g->FixedRows() && row < g->Rows()) {
                g->SetRow(row);
                pop->ModalResult = 1;
                return int(QDialog::Accepted);
            }
        }
        // ModalResult and the return value go in step: 1 with Accepted above, 2 with Rejected
        // here. A row outside the data ends here too.
        pop->ModalResult = 2;
    }
    return int(QDialog::Rejected);
}

void hdrInstallModals() {
    GridSeams::RunModal = hdrModal;
    Browser::RunModal() = hdrModal;
    dlgTypeSet::RunModal() = hdrModal;
    PickerRunModal() = hdrModal;
}

// The field's item of a kind (the input control, its button or its up-down), by field name.
ControlItem* hdrItem(dlgOrder& w, const QString& key, std::initializer_list<long> kinds) {
    if (!w.mCtrlItems) return nullptr;
    // The first item in list order that fits wins; the order of kinds gives no preference. The
    // name alone would not do, since a field's input, button and arrows can share it.
    for (ControlItem* item : *w.mCtrlItems)
        if (item->FieldName.compare(key, Qt::CaseInsensitive) == 0)
            for (long k : kinds)
                if (item->ControlType == k) return item;
    return nullptr;
}

void hdrPrint(dlgOrder& w, const QString& action) {
    // Stays empty when no listed control, nor a child of one, holds the focus.
    QString focus;
    if (w.mCtrlItems)
        for (ControlItem* item : *w.mCtrlItems)
            if (item->mCtrl && (item->mCtrl->hasFocus() || item->mCtrl->isAncestorOf(QApplication::focusWidget())) &&
                item->ControlType >= 0)
                focus = item->FieldName;
    println(QStringLiteral("after\t") + action + QStringLiteral("\tfocus=") + focus + QStringLiteral("\tchanged=") +
            (w.mbChanged ? u'1' : u'0'));
    // Shows what has reached the order object, as opposed to what the controls display.
    if (w.mcOrder) {
        const clsOrder& o = *w.mcOrder;
        println(QStringLiteral("record\t") + o.CustomerCode + u'\t' + o.Customer + u'\t' + o.Vender + u'\t' + o.JHAddress +
                u'\t' + hdrNum(o.Agio) + u'\t' + hdrNum(o.Cess) + u'\t' + o.AgioType);
    }
}

} // namespace

bool orderHeaderIsAction(const QString& a) { return a.contains(u'=') && hdrActionNames().contains(a.section(u'=', 0, 0)); }

bool orderHeaderAction(dlgOrder& w, const QString& a) {
    if (!orderHeaderIsAction(a)) return false;
    hdrInstallModals();
    // Focus moves only within the active window.
    if (!w.isActiveWindow()) {
        w.activateWindow();
        // activateWindow only asks for activation; pending events must run before the focus calls
        // below can rely on it.
        QApplication::processEvents();
    }
    const QString name = a.section(u'=', 0, 0), value = a.section(u'=', 1);
    // "keys=Agio=0.5" gives name "keys", key "Agio" and text "0.5". The text runs to the end, so
    // further equal signs stay in it.
    const QString key = value.section(u'=', 0, 0), text = value.section(u'=', 1);
    const bool hasText = value.contains(u'=');
    if (name == QLatin1String("pick")) {
        w.SetControlText(value.section(u',', 0, 0), value.section(u',', 1, 1), long(Val(value.section(u',', 2, 2))));
    } else if (name == QLatin1String("enter")) {
        ControlItem* item = hdrItem(w, key, {0, 1, 2, 3});
        if (!item) println(QStringLiteral("nofield\t") + key);
        else {
            int k = 13;
            if (item->mCtrl) item->mCtrl->setFocus();
            w.mCtrlItems_KeyPress(item, k);
        }
    } else if (name == QLatin1String("keys")) {
        ControlItem* item = hdrItem(w, key, {0, 1, 2});
        if (!item) println(QStringLiteral("nofield\t") + key);
        else
            for (const QChar ch : text) {
                // The handler can change k to swallow the key. The character is written only when
                // k comes back unchanged; otherwise the key is reported as refused.
                int k = ch.unicode();
                w.mCtrlItems_KeyPress(item, k);
                // Taken keys land as typed ones do: the window sees the user's edit.
                QLineEdit* edit = item->txtBox ? item->txtBox.data() : item->cmbBox ? item->cmbBox->lineEdit() : nullptr;
                if (k == ch.unicode() && edit) {
                    // Moving to the end without marking drops a selection, so insert appends
                    // instead of replacing the selected text.
                    edit->end(false);
                    edit->insert(QString(ch));
                } else if (k == ch.unicode()) item->SetText(item->Text() + ch);
                else println(QStringLiteral("refusedkey\t") + QString(ch));
            }
    } else if (name == QLatin1String("click")) {
        if (hasText) {
            ControlItem* item = hdrItem(w, key, {1});
            if (!item || !item->cmbBox) println(QStringLiteral("nofield\t") + key);
            else {
                item->SetFocus();
                w.mCtrlItems_GotFocus(item);
                const int at = item->cmbBox->findText(text);
                if (at < 0) println(QStringLiteral("noentry\t") + key + u'\t' + text);
                else {
                    // As a user's choice: a new entry, or the same one again, is one click.
                    item->cmbBox->setCurrentIndex(at);
                    // setCurrentIndex does not emit activated, which Qt keeps for a user's choice,
                    // so it is emitted by hand.
                    emit item->cmbBox->activated(at);
                }
            }
        } else if (ControlItem* box = hdrItem(w, key, {3})) {
            // Toggled before the handler runs, so that the handler finds the new state.
            if (box->chkBox) box->chkBox->setChecked(!box->chkBox->isChecked());
            w.mCtrlItems_Click(box);
        } else if (ControlItem* button = hdrItem(w, key, {4})) {
            // Tried before the input: a field that has both gets its button clicked.
            w.mCtrlItems_Click(button);
        } else if (ControlItem* field = hdrItem(w, key, {0, 1, 2})) {
            w.mCtrlItems_Click(field);
        } else {
            println(QStringLiteral("nofield\t") + key);
        }
    } else {
        // Just "up" and "down" get this far; the other four names are handled above.
        ControlItem* arrows = hdrItem(w, key, {6});
        if (!arrows) println(QStringLiteral("nofield\t") + key);
        else if (name == QLatin1String("up")) w.mCtrlItems_UpClick(arrows);
        else w.mCtrlItems_DownClick(arrows);
    }
    hdrPrint(w, a);
    return true;
}
