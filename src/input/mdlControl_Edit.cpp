// Cut, copy and paste on the control that has the focus, and emptying the inputs of a form.
#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "input/mdlControl.h"
#include "platform/ui/grid/GridView.h"
#include "util/Clock.h"

namespace {

enum class EditOp { Cut, Copy, Paste };

QClipboard* editClipboard() { return QGuiApplication::clipboard(); }

// The grid whose cell editor has the focus counts as the grid; the line edit of a combo box, spin box
// or date picker belongs to a control these commands leave alone.
QWidget* editTarget(QWidget* obj) {
    for (QWidget* w = obj; w; w = w->parentWidget())
        if (auto* g = qobject_cast<GridView*>(w)) return g;
    if (obj && qobject_cast<QLineEdit*>(obj) && obj->parentWidget() &&
        (qobject_cast<QComboBox*>(obj->parentWidget()) || qobject_cast<QAbstractSpinBox*>(obj->parentWidget())))
        return nullptr;
    return obj;
}

void editGrid(GridView* view, EditOp op) {
    GridModel* g = view->grid();
    if (op != EditOp::Paste) editClipboard()->clear();
    if (!g || g->Rows() <= g->FixedRows()) return;
    QLineEdit* editor = qobject_cast<QLineEdit*>(view->Editor());
    if (auto* cmb = qobject_cast<QComboBox*>(view->Editor())) editor = cmb->lineEdit();
    if (view->Editor()) {
        if (!editor) return;
        if (op == EditOp::Cut) editor->cut();
        else if (op == EditOp::Copy) editor->copy();
        else editor->paste();
        return;
    }
    const int row = g->Row(), col = g->Col();
    if (row < 0 || col < 0) return;
    if (op != EditOp::Paste) editClipboard()->setText(g->TextMatrix(row, col));
    if (op == EditOp::Copy) return;
    const QString text = op == EditOp::Cut ? QString() : editClipboard()->text();
    g->SetEditText(text);
    g->SetTextMatrix(row, col, text);
    g->Select(row, col, row, col);
}

// Line edits, plain and rich text editors: the selection to and from the clipboard.
template <class Edit>
void editText(Edit* e, EditOp op) {
    if (op == EditOp::Paste) {
        if (!e->isReadOnly()) e->insertPlainText(editClipboard()->text());
        return;
    }
    if (op == EditOp::Cut && e->isReadOnly()) return;
    editClipboard()->clear();
    QTextCursor c = e->textCursor();
    editClipboard()->setText(
        c.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')).replace(QChar::LineSeparator, QLatin1Char('\n')));
    if (op == EditOp::Cut) c.removeSelectedText();
}

void editLine(QLineEdit* e, EditOp op) {
    const bool secret = e->echoMode() != QLineEdit::Normal;
    if (op == EditOp::Paste) {
        if (!e->isReadOnly()) e->insert(editClipboard()->text());
        return;
    }
    if (op == EditOp::Cut && e->isReadOnly()) return;
    editClipboard()->clear();
    // A password box never gives its text away.
    if (secret) return;
    editClipboard()->setText(e->selectedText());
    if (op == EditOp::Cut) e->insert(QString());
}

void editOn(QWidget* obj, EditOp op) {
    QWidget* w = editTarget(obj);
    if (!w) return;
    if (auto* g = qobject_cast<GridView*>(w)) editGrid(g, op);
    else if (auto* l = qobject_cast<QLineEdit*>(w)) editLine(l, op);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) editText(p, op);
    else if (auto* t = qobject_cast<QTextEdit*>(w)) editText(t, op);
}

} // namespace

void EditCut(QWidget* obj) { editOn(obj, EditOp::Cut); }
void EditCopy(QWidget* obj) { editOn(obj, EditOp::Copy); }
void EditPaste(QWidget* obj) { editOn(obj, EditOp::Paste); }

void ClearFormControls(QWidget* frm) {
    if (!frm) return;
    const QDateTime now = Now();
    for (QWidget* w : frm->findChildren<QWidget*>()) {
        if (auto* l = qobject_cast<QLineEdit*>(w)) {
            // The line edit inside a combo box, spin box or date picker is that control's own.
            QWidget* p = l->parentWidget();
            if (p && (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p))) continue;
            l->clear();
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
            m->clear();
        } else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
            d->setDateTime(now);
        }
    }
}
