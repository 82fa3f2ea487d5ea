// Cut, copy and paste on the focused control, and emptying a form's inputs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "input/mdlControl.h"
#include "platform/ui/grid/GridView.h"
#include "support/TestEnv.h"

namespace {

// Runs the edit commands on widgets of several kinds and checks both the widget and the clipboard
// afterwards. The clipboard is shared by the whole process, so the tests put a known text there
// before a step where it must change or stay. Text boxes and grids take part in cut, copy and
// paste, while combo boxes, date boxes and check boxes are passed over. The last test empties a
// form's text boxes and sets its dates to a fixed current time.
QClipboard* Clip() { return QGuiApplication::clipboard(); }

TEST(EditCommands, TextBoxes) {
    QLineEdit box(QStringLiteral("abcdef"));
    box.setSelection(1, 3); // "bcd"
    Clip()->setText(QStringLiteral("old"));
    EditCopy(&box);
    EXPECT_EQ(Clip()->text(), QStringLiteral("bcd"));
    EditCut(&box);
    EXPECT_EQ(box.text(), QStringLiteral("aef"));
    box.setCursorPosition(1); // no selection: paste goes in at the caret
    EditPaste(&box);
    EXPECT_EQ(box.text(), QStringLiteral("abcdef"));

    // Read-only: Cut and Paste do nothing, Copy works.
    box.setReadOnly(true);
    box.setSelection(0, 2);
    Clip()->setText(QStringLiteral("old"));
    EditCut(&box);
    EXPECT_EQ(Clip()->text(), QStringLiteral("old"));
    EXPECT_EQ(box.text(), QStringLiteral("abcdef"));
    EditPaste(&box);
    EXPECT_EQ(box.text(), QStringLiteral("abcdef"));
    EditCopy(&box);
    EXPECT_EQ(Clip()->text(), QStringLiteral("ab"));

    // Multi-line and rich-text boxes alike.
    QPlainTextEdit remark(QStringLiteral("line1\nline2"));
    QTextCursor c = remark.textCursor();
    c.setPosition(3);
    c.setPosition(8, QTextCursor::KeepAnchor);
    remark.setTextCursor(c);
    EditCut(&remark);
    // The selection from position 3 to 8 is e1, the line break and li, leaving lin and ne2. Qt
    // marks a break inside a cursor selection with a paragraph separator, so it has to reach the
    // clipboard as a plain newline.
    EXPECT_EQ(Clip()->text(), QStringLiteral("e1\nli"));
    EXPECT_EQ(remark.toPlainText(), QStringLiteral("linne2"));
    QTextEdit rich;
    rich.setPlainText(QStringLiteral("xy"));
    rich.moveCursor(QTextCursor::End);
    EditPaste(&rich);
    EXPECT_EQ(rich.toPlainText(), QStringLiteral("xye1\nli"));

    // A password box never gives its text to the clipboard.
    QLineEdit pwd(QStringLiteral("secret"));
    pwd.setEchoMode(QLineEdit::Password);
    pwd.selectAll();
    EditCopy(&pwd);
    // The clipboard still held the text cut from the remark box, so an empty result means it was
    // cleared and not just left alone.
    EXPECT_EQ(Clip()->text(), QString());
}

TEST(EditCommands, OtherControlsAreLeftAlone) {
    QComboBox cmb;
    cmb.setEditable(true);
    cmb.setEditText(QStringLiteral("abc"));
    cmb.lineEdit()->selectAll();
    QDateTimeEdit dtp;
    QCheckBox chk;
    Clip()->setText(QStringLiteral("keep"));
    // The combo box's inner line edit is listed on its own, because it is the widget that really
    // holds the focus. The null pointer stands for no focused control.
    for (QWidget* w : std::initializer_list<QWidget*>{&cmb, cmb.lineEdit(), &dtp, &chk, nullptr}) {
        EditCut(w);
        EditCopy(w);
        EditPaste(w);
    }
    EXPECT_EQ(Clip()->text(), QStringLiteral("keep"));
    EXPECT_EQ(cmb.currentText(), QStringLiteral("abc"));
}

TEST(EditCommands, Grids) {
    GridView view;
    GridModel* g = view.grid();
    g->SetCols(3);
    g->SetRows(1);
    // The one row is a fixed row, so the grid has no data cell to copy from or paste into.
    g->SetFixedRows(1);
    Clip()->setText(QStringLiteral("old"));
    EditCopy(&view);
    EXPECT_EQ(Clip()->text(), QString()); // only fixed rows: the clipboard is emptied, nothing copied
    Clip()->setText(QStringLiteral("p"));
    EditPaste(&view);
    EXPECT_EQ(g->TextMatrix(0, 1), QString());

    g->SetRows(3);
    g->SetTextMatrix(1, 1, QStringLiteral("甲"));
    g->SetTextMatrix(2, 2, QStringLiteral("乙"));
    g->Select(1, 1, 1, 1);
    EditCut(&view);
    // One selected cell gives its bare text, and cutting empties that cell alone.
    EXPECT_EQ(Clip()->text(), QStringLiteral("甲"));
    EXPECT_EQ(g->TextMatrix(1, 1), QString());
    g->Select(2, 2, 2, 2);
    EditCopy(&view);
    EXPECT_EQ(Clip()->text(), QStringLiteral("乙"));
    // One value is pasted while two cells are selected. It goes into the first, and the selection
    // shrinks to that cell.
    g->Select(1, 1, 1, 2);
    EditPaste(&view);
    EXPECT_EQ(g->TextMatrix(1, 1), QStringLiteral("乙"));
    EXPECT_EQ(g->RowSel(), 1);
    EXPECT_EQ(g->ColSel(), 1); // the current cell is the whole selection again
}

TEST(EditCommands, ClearFormControlsEmptiesTextAndResetsDates) {
    // Fixes the current time that the date box is reset to; without it the expected value would
    // change with the clock.
    ScopedEnv now("LANXU_NOW", "2024-05-20 10:00:00");
    QWidget form;
    auto* txt = new QLineEdit(QStringLiteral("a"), &form);
    auto* remark = new QPlainTextEdit(QStringLiteral("b"), &form);
    auto* cmb = new QComboBox(&form);
    cmb->setEditable(true);
    cmb->setEditText(QStringLiteral("c"));
    auto* chk = new QCheckBox(&form);
    chk->setChecked(true);
    auto* dtp = new QDateTimeEdit(QDateTime(QDate(2000, 1, 1), QTime(0, 0)), &form);
    ClearFormControls(&form);
    EXPECT_EQ(txt->text(), QString());
    EXPECT_EQ(remark->toPlainText(), QString());
    // Combo text and check state survive: clearing covers the text boxes and the dates.
    EXPECT_EQ(cmb->currentText(), QStringLiteral("c"));
    EXPECT_TRUE(chk->isChecked());
    EXPECT_EQ(dtp->dateTime(), QDateTime(QDate(2024, 5, 20), QTime(10, 0)));
}

} // namespace
