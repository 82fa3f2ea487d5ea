// The layout builder and the field-key aliases.
#include "input/mdlControl.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <cmath>

#include "input/ControlItems.h"
#include "input/InputWidgets.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Twips.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// Number columns: the numeric value of their text, rounded. A column the rows lack keeps its value.
void layoutNumber(const Recordset& rs, const char* name, long& value) {
    // A missing column is a matter of the whole recordset, not of one row, so such a value keeps
    // the caller's starting value throughout.
    const QString field = QLatin1String(name);
    if (rs.FieldIndex(field) < 0) return;
    value = long(Round(Val(rs.Fields(field))));
}

// Whole-number columns must convert directly: empty or non-numeric is an error.
void layoutWhole(const Recordset& rs, const char* name, long& value) {
    const QString field = QLatin1String(name);
    if (rs.FieldIndex(field) < 0) return;
    value = CLng(rs.Fields(field));
}

void layoutText(const Recordset& rs, const char* name, QString& value) {
    const QString field = QLatin1String(name);
    if (rs.FieldIndex(field) < 0) return;
    value = CStr(rs.Fields(field));
}

// Base is the role that fills the inside of an input. Taking the button colour from the
// application's palette makes a locked field look greyed under any colour scheme.
void paintButtonFace(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
    w->setPalette(p);
}

// Turns a control that was not created into a raised error, which the trap around InitControls
// catches, instead of a null pointer being used.
QWidget* createdOrRaise(QWidget* w) {
    if (!w) Err::Raise(91, QStringLiteral("Object variable or With block variable not set"));
    return w;
}

// The twips the widest label caption of the layout takes in the labels' own font (a skin may set it),
// the recordset left where it stood. Check boxes carry their caption, remark labels span their field.
long widestCaption(ControlItems& ctrlItems, Recordset& rs) {
    // The probe is a child of the window the labels will stand in, so it inherits the same font
    // and style sheet. Polishing applies them before the metrics are read.
    QWidget* host = ctrlItems.frameParent() ? ctrlItems.frameParent() : ctrlItems.mForm.data();
    QLabel probe(host);
    probe.ensurePolished();
    const QFontMetrics fm = probe.fontMetrics();
    const bool titled = rs.FieldIndex(QStringLiteral("Title")) >= 0;
    const bool styled = rs.FieldIndex(QStringLiteral("Style")) >= 0;
    const bool marked = rs.FieldIndex(QStringLiteral("NotNull")) >= 0;
    if (!titled) return 0;
    // The walk below starts at the current row and runs to the end; InitControls still has to read
    // the same rows, so the position is put back afterwards.
    const long start = rs.AbsolutePosition();
    int widest = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        const long style = styled ? long(Val(rs.Fields(QStringLiteral("Style")))) : 0;
        if (style == 3 || style == 8) continue;
        QString caption = CStr(rs.Fields(QStringLiteral("Title")));
        // InitControls adds the same star to required captions, so it must be measured too.
        if (marked && long(Val(rs.Fields(QStringLiteral("NotNull")))) == 1) caption += QLatin1Char('*');
        widest = std::max(widest, fm.horizontalAdvance(caption));
    }
    rs.SetAbsolutePosition(start);
    // A pixel either side: the label draws from its left edge and the input's frame is drawn inside it.
    return widest > 0 ? PixelsToTwips(widest + 2) : 0;
}

} // namespace

// The join repeats the form's own columns on each field row, which is why InitControls can take
// them from the first row. The sorting is required as well: InitControls moves down whenever Row
// changes, so fields of one row must come together.
QString FormLayoutSql(long layoutId) {
    return QStringLiteral("SELECT DBTblList.*, DBTblField.*") +
           QStringLiteral(" FROM DBTblList INNER JOIN DBTblField ON DBTblList.ID = DBTblField.ObjID ") +
           QStringLiteral(" Where DBTblField.ObjID=") + QString::number(layoutId) + QStringLiteral(" Order By Row,Col");
}

// Sorted by Row and Col for the same reason as FormLayoutSql.
QString VoucherLayoutSql(long orderType) {
    return QStringLiteral("Select * From OrderListField ") + QStringLiteral(" Where ObjID=") + QString::number(orderType) +
           QStringLiteral(" Order By Row,Col");
}

// Places the fields in one pass, in twips, keeping a running top edge. Form-wide sizes are read
// before the loop, while the recordset still stands on its first row.
void InitControls(ControlItems& ctrlItems, Recordset* rs) {
    TrapVoid(QStringLiteral("mdlControl"), "InitControls", [&] {
        if (!rs) Err::Raise(91, QStringLiteral("Object variable or With block variable not set"));
        if (rs->Eof() || rs->Bof())
            Err::Raise(3021, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
        // 1.-2. Form-level columns from the first row.
        long lblWidth = 0, colWidth = 0, rowHeight = 0, spaceColWidth = 0, spaceRowHeight = 0;
        layoutNumber(*rs, "lblWidth", lblWidth);
        layoutNumber(*rs, "ColWidth", colWidth);
        layoutNumber(*rs, "RowHeight", rowHeight);
        layoutNumber(*rs, "SpaceColWidth", spaceColWidth);
        layoutNumber(*rs, "SpaceRowHeight", spaceRowHeight);
        // The input starts a column gap before the label's end: the label column widens until the widest
        // caption shows whole in front of its input.
        lblWidth = std::max(lblWidth, widestCaption(ctrlItems, *rs) + spaceColWidth);
        // The distance from one label to the next: with ColWidth 2000, a label of 1400 and a gap
        // of 100 it is 3500. Col 2 then starts at 120 and Col 4 at 3620.
        const long pitch = colWidth + lblWidth + spaceColWidth;
        // The layout's own columns, label and input each; a field never reaches past the last of them.
        long cols = 0;
        layoutNumber(*rs, "Cols", cols);
        // Stays 0 when the layout has no Cols, and then field widths are not limited.
        const long pairs = cols / 2;
        ctrlItems.RowHeight = rowHeight;
        ctrlItems.Rows = 0;
        // Row numbers that start at 1 differ from this 0, so the first row also gets its gap. With
        // a gap of 60 and a height of 300, row 1 stands at 180 and row 2 at 540.
        long top = 120, prevRow = 0, prevHeight = 0;

        QString code, title;
        long style = 0, row = 0, col = 0, rowCount = 0, colCount = 0, hasButton = 0, dataType = 0, dataFormat = 0,
             isLocked = 0, notNull = 0, cmbStyle = 0;
        for (; !rs->Eof(); rs->MoveNext()) {
            // 3.
            layoutText(*rs, "Code", code);
            layoutText(*rs, "Title", title);
            // These five must hold numbers in every row. An empty one raises an error that ends
            // the build, with the earlier rows already placed.
            layoutWhole(*rs, "Style", style);
            layoutWhole(*rs, "Row", row);
            layoutWhole(*rs, "Col", col);
            layoutWhole(*rs, "RowCount", rowCount);
            layoutWhole(*rs, "ColCount", colCount);
            layoutNumber(*rs, "HasButton", hasButton);
            layoutNumber(*rs, "DataType", dataType);
            layoutNumber(*rs, "DataFormat", dataFormat);
            layoutNumber(*rs, "IsLocked", isLocked);
            layoutNumber(*rs, "NotNull", notNull);
            layoutNumber(*rs, "CmbStyle", cmbStyle);
            // 4.-6. Placement; halves go to the even number.
            const long left = long(std::nearbyint((double(col) / 2.0 - 1.0) * double(pitch) + 120.0));
            // The step down uses the height of the last field placed in the row before.
            if (row != prevRow) top += prevHeight + spaceRowHeight;
            // The label and input pairs left from this column on: with 3 pairs and Col 4 it is 3 -
            // 2 + 1 = 2. A ColCount of 5 is then cut to 2, giving a width of 2 * 3500 - 1400 =
            // 5600.
            const long room = pairs - (col + 1) / 2 + 1;
            long width = pitch * (pairs > 0 && room > 0 ? std::min(colCount, room) : colCount) - lblWidth;
            const long height = rowHeight * rowCount;
            prevHeight = height;
            // 7.-8.
            const QString key = style == 8 ? QStringLiteral("rem_ark") + QString::number(row) + QString::number(col) : code;
            const QString caption = notNull == 1 ? title + QLatin1Char('*') : title;
            // 9. The label.
            if (style != 3) {
                // A remark (style 8) is nothing but its label, so it takes the input's width as
                // well and gets no input in the switch below. The 50 twips lower the caption
                // towards the input's text line.
                QWidget* lbl = ctrlItems.AddCtrl(-1, key, caption, left, top + 50, style == 8 ? lblWidth + width : lblWidth,
                                                 height);
                if (style == 8 && lbl) {
                    QPalette p = lbl->palette();
                    p.setColor(QPalette::WindowText, QColor(0, 0, 255));
                    lbl->setPalette(p);
                }
            }
            // 10. The input, shortened by its buttons: they end where the field ends, clear of the next label.
            if (style == 7) style = 0;
            // With the sizes above, the input of Col 2 starts at 1420 and, 2100 wide, ends at
            // 3520, one gap before the next label at 3620.
            const long inputLeft = left + lblWidth - spaceColWidth;
            const bool opens = hasButton == 1 && key.toLower() == QLatin1String("filepath");
            // The same 350 and 700 are the button widths used below and must change with them. A
            // file path field gives up 1050, so 2100 leaves 1050 for its input; a field no wider
            // than its buttons keeps its width.
            const long buttons = hasButton == 1 || hasButton == 2 ? 350 + (opens ? 700 : 0) : 0;
            if (buttons > 0 && width > buttons) width -= buttons;
            switch (style) {
            case 0: {
                QWidget* box = ctrlItems.AddCtrl(0, key, caption, inputLeft, top, width, height, rowCount > 1 ? 1 : 0,
                                                 dataType, notNull);
                // A locked text box is both disabled and read-only, and either kind of box may
                // come back from AddCtrl, hence the two casts.
                if (isLocked == 1) {
                    createdOrRaise(box)->setEnabled(false);
                    paintButtonFace(box);
                    if (auto* t = qobject_cast<QLineEdit*>(box)) t->setReadOnly(true);
                    else if (auto* m = qobject_cast<QPlainTextEdit*>(box)) m->setReadOnly(true);
                }
                const QString lower = key.toLower();
                if (lower == QLatin1String("pwd") || lower == QLatin1String("pwdex")) {
                    // Checked again here because a box that is not locked has not passed the check
                    // above.
                    if (auto* t = qobject_cast<QLineEdit*>(createdOrRaise(box))) t->setEchoMode(QLineEdit::Password);
                }
                break;
            }
            case 1: {
                QWidget* cmb = ctrlItems.AddCtrl(1, key, caption, inputLeft, top, width, height, 0, 0, notNull, cmbStyle);
                // The returned 1 for a department field is not used here: in these layouts
                // HasButton alone decides whether a button follows.
                InitCtrlCmbList(qobject_cast<QComboBox*>(cmb), key);
                if (isLocked == 1) {
                    // Unlike a text box, a locked combo is not disabled; SetLocked takes the place
                    // of that.
                    paintButtonFace(createdOrRaise(cmb));
                    if (auto* c = dynamic_cast<CmbBox*>(cmb)) c->SetLocked(true);
                }
                break;
            }
            case 2: ctrlItems.AddCtrl(2, key, caption, inputLeft, top, width, height, 0, dataFormat, 0); break;
            case 3: ctrlItems.AddCtrl(3, key, caption, inputLeft, top, width, height); break;
            case 5: ctrlItems.AddCtrl(5, key, caption, inputLeft, top, width, height); break;
            default: break;
            }
            // 11. Buttons after the input.
            if (hasButton == 1) {
                // The button shares its field's key, and the second one of a file path field adds
                // "open" to it, which keeps the two apart.
                ctrlItems.AddCtrl(4, key, QStringLiteral("..."), inputLeft + width, top, 350, height);
                if (opens)
                    ctrlItems.AddCtrl(4, key + QStringLiteral("open"), QStringLiteral("查看"), inputLeft + width + 350, top,
                                      700, height);
            } else if (hasButton == 2) {
                ctrlItems.AddCtrl(6, key, QString(), inputLeft + width, top, 350, height);
            }
            // 12.
            if (row != prevRow) ctrlItems.Rows += rowCount;
            // Updated last, because both the step down and the count of Rows compare against the
            // previous field's row. Rows therefore grows once per layout row, by the RowCount of
            // that row's first field.
            prevRow = row;
        }
    });
}
