// Query forms built from the query columns of a grid type, and the condition their controls express.
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

#include "app/AppGlobals.h"
#include "input/ControlItems.h"
#include "input/InputWidgets.h"
#include "input/mdlControl.h"
#include "platform/db/clsDbAdo.h"
#include "app/mdlDoc_Values.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// The date a range picker was built with: a range whose two pickers still show it limits nothing.
const char* const kQryDefault = "QryDefault";

// A column the recordset lacks reads as 0, so a missing size setting does not raise an error.
long qryNumber(const Recordset& rs, const char* name) {
    const QString field = QLatin1String(name);
    return rs.FieldIndex(field) < 0 ? 0 : long(Round(Val(rs.Fields(field))));
}

// With the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
long qryHalfEven(double v) { return long(std::nearbyint(v)); }

// The sizes come from the row rs stands on when this is built, and the form builders read them
// once, before their loop, for all fields.
struct QryLayout {
    long lblWidth = 0, colWidth = 0, rowHeight = 0, spaceColWidth = 0, spaceRowHeight = 0;
    // P is the step from one label-and-input cell to the next, w the width of an input. With a
    // label of 900, a column of 1500 and a space of 100, P is 2500 and w is 1600.
    long P() const { return colWidth + lblWidth + spaceColWidth; }
    long w() const { return colWidth + spaceColWidth; }
    explicit QryLayout(const Recordset& rs)
        : lblWidth(qryNumber(rs, "lblWidth")), colWidth(qryNumber(rs, "ColWidth")), rowHeight(qryNumber(rs, "RowHeight")),
          spaceColWidth(qryNumber(rs, "SpaceColWidth")), spaceRowHeight(qryNumber(rs, "SpaceRowHeight")) {}
};

// A copy of the current row's field settings, so it has to be built anew after each MoveNext.
struct QryField {
    QString key, title;
    long dataType = 0;
    int kind = 0; // 0 choice, 1 number range, 2 date range
    explicit QryField(const Recordset& rs)
        : key(CStr(rs.Fields(QStringLiteral("Key")))), title(CStr(rs.Fields(QStringLiteral("Title")))),
          dataType(long(Val(CStr(rs.Fields(QStringLiteral("DataType")))))) {
        // The data type picks the controls: 7 gives a pair of date pickers, 3 and 5 a pair of
        // number boxes, and other types a combo.
        kind = dataType == 7 ? 2 : (dataType == 3 || dataType == 5) ? 1 : 0;
    }
};

// The tag holds the plain column key. Range controls need it because their own names end in
// "start" or "end", and BuildQuerySql writes the tag as the column name.
void qryTag(QWidget* w, const QString& tag) {
    if (w) w->setProperty("Tag", tag);
}

QWidget* qryPicker(ControlItems& items, const QString& key, const QString& caption, long left, long top, long width,
                   long height, long dataType, const QDate& date) {
    QWidget* w = items.AddCtrl(2, key, caption, left, top, width, height, 0, dataType);
    if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
        d->setDateTime(QDateTime(date, QTime(0, 0)));
        // The date is read back from the picker and not taken from the argument, because a picker
        // may limit a date to its own range. qryRangeUntouched compares with what the picker
        // really showed.
        d->setProperty(kQryDefault, d->dateTime());
    }
    return w;
}

// The period combo and the lower picker of a date range.
void qryDateStart(ControlItems& items, const QryField& f, long inputLeft, long top, long w, long h) {
    // The combo takes 1200 units and the picker starts 1300 from the input's left, which leaves a
    // gap of 100. Both carry the column's key as tag.
    QWidget* period = items.AddCtrl(1, f.key, f.title, inputLeft, top, 1200, h);
    qryTag(period, f.key);
    if (auto* c = qobject_cast<QComboBox*>(period)) c->setEditText(QStringLiteral("所有"));
    qryTag(qryPicker(items, f.key + QStringLiteral("start"), f.title + QStringLiteral("从"), inputLeft + 1300, top, w - 600,
                     h, f.dataType, QDate(1900, 1, 1)),
           f.key);
}

// Hands on the result of the list loader, and InitControlsEx1 adds a "..." button when that is 1.
// Without a combo it gives 0, so no button follows.
long qryChoice(ControlItems& items, const QryField& f, long inputLeft, long top, long w, long h) {
    auto* cmb = qobject_cast<QComboBox*>(items.AddCtrl(1, f.key, f.title, inputLeft, top, w, h));
    if (!cmb) return 0;
    // Goes in ahead of the loaded entries. BuildQuerySql knows this exact text as "no limit", so
    // the two places must change together.
    cmb->addItem(QStringLiteral("所有"));
    return InitCtrlCmbList(cmb, f.key);
}

bool qryEndsWith(const QString& key, const char* ending) { return key.endsWith(QLatin1String(ending), Qt::CaseInsensitive); }

// A date range untouched since it was built: both pickers of its column still at their first dates.
bool qryRangeUntouched(const ControlItems& items, const QString& tag) {
    // Stays false when no picker carries the tag, so a column without pickers does not count as an
    // untouched range.
    bool any = false;
    for (ControlItem* i : items) {
        if (!i->dtp || CStr(i->Tag()) != tag) continue;
        const QVariant first = i->dtp->property(kQryDefault);
        // One changed picker is enough to make the whole range count, and so is a picker without a
        // remembered date.
        if (!first.isValid() || first.toDateTime() != i->dtp->dateTime()) return false;
        any = true;
    }
    return any;
}

} // namespace

// Mode 1 puts each field on a line of its own; other modes put up to two cells on a line.
void InitDynamicControlSql(ControlItems* ctrlItems, QWidget* window, QWidget* frame, long gridType, long mode) {
    if (!ctrlItems) return;
    TrapVoid(QStringLiteral("mdlControl"), "InitDynamicControlSql", [&] {
        RecordsetPtr rs = gDbSys ? gDbSys->OpenRs(QueryFormSql(gridType)) : nullptr;
        // Raised inside the trap, so a failed query is reported as an error and is not mistaken
        // for a grid type without query columns, which returns quietly below.
        if (!rs) Err::Raise(-1, gDbSys ? gDbSys->ErrText() : QStringLiteral("no system database"));
        if (rs->RecordCount() < 1) return;
        // AddCtrl is given no parent, so the window and frame have to be set before the first
        // control is added.
        ctrlItems->SetForm(window, frame);
        ctrlItems->SetRemarkTextBox(window, 3);
        if (mode == 1) InitControlsEx1(*ctrlItems, rs.get());
        else InitControlsEx(*ctrlItems, rs.get());
    });
}

// Each row joins the grid type's settings with one query column, which lets QryLayout and QryField
// read from the same row. OrderNo decides the order on the form, and QryField reads the caption
// under the alias Title.
QString QueryFormSql(long gridType) {
    return QStringLiteral("SELECT DBTblList.*, GridDisp.*,GridDisp.Caption AS Title") +
           QStringLiteral(" FROM DBTblList INNER JOIN GridDisp ON DBTblList.GridType = GridDisp.GridType ") +
           QStringLiteral(" Where GridDisp.GridType=") + QString::number(gridType) +
           QStringLiteral(" And SQLFlag=1 Order By GridDisp.OrderNo");
}

// c marks the cell: 2 is the left one, 4 the right one, and 6 means the line is full. Two choices
// take 2 and 4, and the third finds 6 and starts a new line at 2.
void InitControlsEx(ControlItems& ctrlItems, Recordset* rs) {
    TrapVoid(QStringLiteral("mdlControl"), "InitControlsEx", [&] {
        if (!rs || rs->Eof()) return;
        const QryLayout L(*rs);
        const long P = L.P(), w = L.w(), h = L.rowHeight;
        long c = 2, top = 120, prevHeight = 0;
        for (; !rs->Eof(); rs->MoveNext()) {
            const QryField f(*rs);
            // A range needs both cells, so one that would start in the right cell is sent to the
            // next line: c goes from 4 to 6 and the test below sets it back to 2.
            if (f.kind != 0 && c == 4) c = 6;
            if (c % 6 == 0) {
                c = 2;
                top += L.spaceRowHeight + prevHeight;
            }
            // With P at 2500 the left cell starts at 120 and the right one at 2620.
            const long left = qryHalfEven(double(c / 2 - 1) * double(P) + 120.0);
            const long inputLeft = left + L.lblWidth - L.spaceColWidth;
            prevHeight = h;
            ctrlItems.AddCtrl(-1, f.key, f.title, left, top + 50, L.lblWidth, h);
            if (f.kind == 1) {
                qryTag(ctrlItems.AddCtrl(0, f.key + QStringLiteral("start"), f.title + QStringLiteral("从"), inputLeft, top, w,
                                         h, 0, f.dataType),
                       f.key);
                ctrlItems.AddCtrl(-1, f.key + QStringLiteral("end"), QStringLiteral("至"), left + P, top, L.lblWidth, h);
                qryTag(ctrlItems.AddCtrl(0, f.key + QStringLiteral("end"), f.title,
                                         left + P + L.lblWidth - L.spaceColWidth, top, w, h, 0, f.dataType),
                       f.key);
                // The upper bound filled the second cell. Together with the step at the loop's end
                // c goes from 2 to 6, so the next field starts a new line.
                c += 2;
            } else if (f.kind == 2) {
                qryDateStart(ctrlItems, f, inputLeft, top, w, h);
                // "至" goes in the gap after the start picker; at the end picker's own left it lay under it.
                const long startRight = inputLeft + 1300 + w - 600;
                // With a label of 900, a column of 1500 and a space of 100, the start picker ends
                // at 3220 and the regular place would be 3420. The larger value, 3220 + 360 =
                // 3580, wins, and the label between them runs from 3280 to 3550.
                const long endLeft = std::max(left + P + L.lblWidth - L.spaceColWidth, startRight + 360);
                ctrlItems.AddCtrl(-1, f.key + QStringLiteral("end"), QStringLiteral("至"), startRight + 60, top,
                                  endLeft - startRight - 90, h);
                // The upper date starts at tomorrow, so when only the lower one is changed, rows
                // stamped during today still lie within the range.
                qryTag(qryPicker(ctrlItems, f.key + QStringLiteral("end"), f.title, endLeft, top, w - 600, h, f.dataType,
                                 Today().addDays(1)),
                       f.key);
                c += 2;
            } else {
                qryChoice(ctrlItems, f, inputLeft, top, w, h);
            }
            c += 2;
        }
    });
}

void InitControlsEx1(ControlItems& ctrlItems, Recordset* rs) {
    TrapVoid(QStringLiteral("mdlControl"), "InitControlsEx1", [&] {
        if (!rs || rs->Eof()) return;
        const QryLayout L(*rs);
        const long P = L.P(), w = L.w(), h = L.rowHeight;
        const long left = 120, inputLeft = left + L.lblWidth - L.spaceColWidth;
        long top = 120, prevHeight = 0;
        for (; !rs->Eof(); rs->MoveNext()) {
            const QryField f(*rs);
            // The step comes before the field, so the first line is moved down too. With a line
            // space of 80 and a height of 300 the fields stand at 200, 580 and so on.
            top += L.spaceRowHeight + prevHeight;
            prevHeight = h;
            ctrlItems.AddCtrl(-1, f.key, f.title, left, top + 50, L.lblWidth, h);
            if (f.kind == 1) {
                const long half = qryHalfEven(double(w) / 2.0);
                qryTag(ctrlItems.AddCtrl(0, f.key + QStringLiteral("start"), f.title + QStringLiteral("从"), inputLeft, top,
                                         half, h, 0, f.dataType),
                       f.key);
                ctrlItems.AddCtrl(-1, f.key + QStringLiteral("end"), QStringLiteral("至"),
                                  qryHalfEven(double(left + P) - double(w) / 2.0), top, L.lblWidth, h);
                qryTag(ctrlItems.AddCtrl(0, f.key + QStringLiteral("end"), f.title,
                                         left + P + L.lblWidth - L.spaceColWidth - w, top, half, h, 0, f.dataType),
                       f.key);
            } else if (f.kind == 2) {
                qryDateStart(ctrlItems, f, inputLeft, top, w, h);
                // A date range takes two lines here. Moving top itself keeps the next field clear
                // of the second line.
                top += L.spaceRowHeight + h;
                ctrlItems.AddCtrl(-1, f.key + QStringLiteral("end"), QStringLiteral("至"), left + L.spaceColWidth, top,
                                  L.lblWidth, h);
                qryTag(qryPicker(ctrlItems, f.key + QStringLiteral("end"), f.title, inputLeft, top, w - 600, h, f.dataType,
                                 Today().addDays(1)),
                       f.key);
            } else if (qryChoice(ctrlItems, f, inputLeft, top, w, h) == 1) {
                ctrlItems.AddCtrl(4, f.key, QStringLiteral("..."), inputLeft + w, top, 350, h);
            }
        }
    });
}

// Each part begins with " and ", so the result is meant to follow a condition that is already
// there, and it is empty when nothing is limited. rs serves only to tell the column types and may
// be null.
QString BuildQuerySql(ControlItems* ctrlItems, Recordset* rs, long fuzzy) {
    QString cond;
    if (!ctrlItems) return cond;
    for (ControlItem* item : *ctrlItems) {
        // The try stands inside the loop, so an error drops the part of one control and the
        // remaining controls still add theirs.
        try {
            const QString key = item->FieldName;
            const QString tag = CStr(item->Tag());
            if (item->txtBox) {
                // Empty bounds limit nothing, the lower one included (it would hide negative values).
                const QString text = Trim(item->Text());
                if (text.isEmpty()) continue;
                // A box named priceend with the tag price and the text 100 adds " and price<=100".
                // Val turns the text into a number first, so typed words do not reach the
                // statement.
                if (qryEndsWith(key, "end")) cond += QStringLiteral(" and ") + tag + QStringLiteral("<=") + CStr(Val(text));
                else if (qryEndsWith(key, "start"))
                    cond += QStringLiteral(" and ") + tag + QStringLiteral(">=") + CStr(Val(text));
                continue;
            }
            if (item->dtp) {
                // A range left as it was built limits nothing: rows without a date or with a later one stay.
                if (qryRangeUntouched(*ctrlItems, tag)) continue;
                // The date goes in as a # literal in year-month-day order, which does not depend
                // on the user's regional settings.
                const QString date = QStringLiteral("#") + item->dtp->date().toString(QStringLiteral("yyyy-MM-dd")) +
                                     QStringLiteral("#");
                cond += QStringLiteral(" and ") + tag + (qryEndsWith(key, "end") ? QStringLiteral("<=") : QStringLiteral(">=")) +
                        date;
                continue;
            }
            if (item->ControlType == -1 || item->ControlType == 4) continue;
            const QString text = item->Text();
            // Has to come before the column test, since it applies to number and text columns
            // alike.
            if (text == QStringLiteral("所有")) continue;
            const int at = rs ? rs->FieldIndex(key) : -1;
            const int type = at < 0 ? -1 : int(rs->Field(at).Type);
            // Number columns, and columns rs does not know, compare with the item data of the
            // chosen entry and not with its text. An entry "Steel" with data 12 gives "=12"; with
            // no entry chosen the control adds nothing.
            if (at < 0 || IsNumericFieldType(type)) {
                const int sel = item->cmbBox ? ComboListIndex(item->cmbBox) : -1;
                if (sel >= 0) cond += QStringLiteral(" and ") + key + u'=' + QString::number(ComboItemData(item->cmbBox, sel));
                continue;
            }
            // A period chosen in a date range's combo goes into its pickers, not into the condition.
            if (GetFieldTypeClass(type) == 2) continue;
            if (text.isEmpty()) continue;
            // With fuzzy at 1 a text column is compared by like, otherwise the text must match
            // exactly.
            cond += QStringLiteral(" and ") + key +
                    (fuzzy == 1 ? QStringLiteral(" like ") + SqlQuoteLike(text) : u'=' + SqlQuote(text));
        } catch (...) {
            Err::Clear();
        }
    }
    return cond;
}
