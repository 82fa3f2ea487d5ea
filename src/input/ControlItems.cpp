/*
 * Builds a form's run-time controls from layout entries, keeps a wrapper for each and passes their
 * events to one listener. AddCtrl is the main path: an Add... method creates the widget under a
 * unique name, the widget moves into the frame if there is one, and Add or AddEx wraps it. Fields
 * and labels are kept in separate lists, tied by field name, while created_ remembers the order
 * across both. SetForm must come first, and SetRemarkTextBox before any multi-line field, since
 * those boxes are taken from the form and not created. Positions given by callers count from 1.
 */
#include "input/ControlItems.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "input/InputWidgets.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// Runs one step; a failure is passed over and the next step runs.
template <class F>
bool passOver(F&& step) {
    // The error stays recorded in Err after a failure, which is why the callers here finish with
    // Err::Clear. The result tells whether the step ran to its end.
    try {
        step();
        return true;
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
    } catch (const std::exception& e) {
        Err::Set(-1, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void intoFrame(QWidget* ctrl, QWidget* frame) {
    if (!ctrl || !frame) return;
    // Read before the parent changes, because setParent puts the widget at the new parent's
    // corner.
    const QRect twips = TwipsRect(ctrl);
    ctrl->setParent(frame);
    PlaceTwips(ctrl, twips.left(), twips.top(), twips.width(), twips.height());
    ctrl->show();
    ctrl->raise();
}

} // namespace

ControlItems::ControlItems() = default;

// Destroys the wrappers, not the widgets, which belong to their Qt parents and stay on the form.
ControlItems::~ControlItems() = default;

// The frame may be null: names then get no frame prefix, and the controls stay on the form itself.
void ControlItems::SetForm(QWidget* frm, QWidget* FrameP) {
    mForm = frm;
    frame_ = FrameP;
}

void ControlItems::SetRemarkTextBox(QWidget* frmP, long lCount) {
    if (!frmP) return;
    for (long i = 0; i < lCount; ++i) {
        // There are eleven slots, 0 to 10. With lCount 15, boxes 0 to 10 are looked for and 11 to
        // 14 are passed by. A box missing on the form leaves its slot as it was.
        if (i > 10) continue;
        auto* box = frmP->findChild<QPlainTextEdit*>(QStringLiteral("txtRemark") + QString::number(i));
        if (!box) continue;
        remarks_[i] = box;
        // Designed on the form: the collection hands it out but never removes it.
        box->setProperty("designed", true);
        // Hidden until AddRemarkTextBox gives the box to a field.
        box->hide();
    }
}

// A valid index can still give null, when no such box was found on the form.
QPlainTextEdit* ControlItems::txtRemark(long lIndex) const {
    if (lIndex < 0 || lIndex > 10) Err::Raise(9, QStringLiteral("Subscript out of range"));
    return remarks_[lIndex];
}

QString ControlItems::frameName() const { return frame_ ? frame_->objectName() : QString(); }

template <class W>
W* ControlItems::makeNamed(const QString& name, bool inFrame) {
    if (!mForm) Err::Raise(91, QStringLiteral("Object variable not set"));
    // Names are unique on a form without regard to case, as the platform the layouts were made for had it.
    const auto taken = [&](const QWidget* w) { return w->objectName().compare(name, Qt::CaseInsensitive) == 0; };
    // The form's own name counts as taken, and the search below goes through all levels, so
    // controls inside frames are compared too. With "lblFrame1Qty" present, "LBLFRAME1QTY" raises
    // error 727 before any widget is made.
    bool clash = taken(mForm);
    for (const QWidget* w : mForm->findChildren<QWidget*>())
        if (!clash && taken(w)) clash = true;
    if (clash) Err::Raise(727, QStringLiteral("There is already a control with the name '") + name + QLatin1Char('\''));
    // Labels and picture boxes start in the frame; the other kinds start on the form and are moved
    // by AddCtrl.
    auto* w = new W(inFrame && frame_ ? frame_.data() : mForm.data());
    w->setObjectName(name);
    return w;
}

QWidget* ControlItems::AddLable(const QString& sCode, const QString& strCaption, long lLeft, long lTop, long lWidth,
                                long lHeight) {
    // The prefix keeps the label's name apart from its field's: in frame "Frame1", code "Qty"
    // gives label "lblFrame1Qty" beside field "Frame1Qty".
    auto* l = makeNamed<QLabel>(QStringLiteral("lbl") + frameName() + sCode, true);
    l->setText(strCaption);
    PlaceTwips(l, lLeft, lTop, lWidth, lHeight);
    l->show();
    if (frame_) l->raise();
    return l;
}

QWidget* ControlItems::AddPictureBox(const QString& sCode, const QString&, long lLeft, long lTop, long lWidth,
                                     long lHeight) {
    auto* p = makeNamed<PictureBox>(QStringLiteral("pic") + frameName() + sCode, true);
    PlaceTwips(p, lLeft, lTop, lWidth, lHeight);
    p->show();
    if (frame_) p->raise();
    return p;
}

QWidget* ControlItems::AddTextBox(const QString& strCode, const QString&, long lLeft, long lTop, long lWidth,
                                  long lHeight, long IsMul) {
    // A multi-line field gets one of the form's remark boxes, so strCode becomes its tag and not
    // its object name.
    if (IsMul != 0) return AddRemarkTextBox(strCode, lLeft, lTop, lWidth, lHeight);
    auto* t = makeNamed<QLineEdit>(strCode, false);
    PlaceTwips(t, lLeft, lTop, lWidth, lHeight);
    t->show();
    return t;
}

QWidget* ControlItems::AddCommandButton(const QString& strCode, const QString& strCaption, long lLeft, long lTop,
                                        long lWidth, long lHeight, long) {
    auto* b = makeNamed<QPushButton>(QStringLiteral("cmd") + strCode, false);
    b->setText(strCaption);
    // A skin's least button width would push the field's button over the next label.
    b->setStyleSheet(QStringLiteral("QPushButton { min-width: 0px; padding: 0px; }"));
    // The button is reached by Tab but takes no focus from a mouse click. Clicking it therefore
    // leaves the focus in the field being edited, and that field's leaving checks do not run.
    b->setFocusPolicy(Qt::TabFocus);
    PlaceTwips(b, lLeft, lTop, lWidth, lHeight);
    b->show();
    return b;
}

QWidget* ControlItems::AddUpDown(const QString& strCode, const QString&, long lLeft, long lTop, long lWidth,
                                 long lHeight, long) {
    auto* u = makeNamed<UpDownBox>(QStringLiteral("upd") + strCode, false);
    // A QSpinBox stops at 99 unless told otherwise.
    u->setMaximum(10000);
    PlaceTwips(u, lLeft, lTop, lWidth, lHeight);
    u->show();
    return u;
}

// The height and the style given are not used here. A choose-only combo is editable too: its style
// goes to the wrapper, whose OnKeyPress swallows the typed keys.
QWidget* ControlItems::AddComboBox(const QString& strCode, const QString&, long lLeft, long lTop, long lWidth, long,
                                   const QVariant&) {
    auto* c = makeNamed<CmbBox>(strCode, false);
    c->setEditable(true);
    // Enter over typed text must not add that text to the list as a new entry.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setCurrentIndex(-1);
    PlaceTwips(c, lLeft, lTop, lWidth, -1);
    c->show();
    return c;
}

QWidget* ControlItems::AddCheckBox(const QString& strCode, const QString& strCaption, long lLeft, long lTop,
                                   long lWidth, long) {
    auto* k = makeNamed<CheckBox>(strCode, false);
    // Three states are needed because ControlItem maps the values 0, 1 and 2 to unchecked, checked
    // and partial.
    k->setTristate(true);
    k->setText(strCaption);
    PlaceTwips(k, lLeft, lTop, lWidth, -1);
    k->show();
    return k;
}

// Type 1 holds date and time and starts at the present moment; other types show the date alone.
// The starting value is set before the wrapper connects its signals, so it raises no Change.
QWidget* ControlItems::AddDTP(const QString& strCode, const QString&, long lLeft, long lTop, long lWidth,
                              long lHeight, long lDataType) {
    auto* d = makeNamed<DateBox>(strCode, false);
    d->setCalendarPopup(true);
    if (lDataType == 1) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        d->setDateTime(Now());
    } else {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // Midnight is set on purpose: the format shows no time, so any other would be carried
        // unseen in the field's value.
        d->setDateTime(QDateTime(Today(), QTime(0, 0)));
    }
    PlaceTwips(d, lLeft, lTop, lWidth, lHeight);
    d->show();
    return d;
}

// Hands out the form's boxes in order, with remarkCount_ as the next slot. When the slots run out,
// or the next one is empty, error 91 is raised and the count does not move.
QWidget* ControlItems::AddRemarkTextBox(const QString& sCode, long lLeft, long lTop, long lWidth, long lHeight) {
    QPlainTextEdit* box = remarkCount_ >= 0 && remarkCount_ <= 10 ? remarks_[remarkCount_].data() : nullptr;
    if (!box) Err::Raise(91, QStringLiteral("Object variable not set"));
    PlaceTwips(box, lLeft, lTop, lWidth, lHeight);
    box->show();
    // The wrapper's Init reads this tag as the key, so it has to be set before Add is called.
    box->setProperty("Tag", sCode);
    ++remarkCount_;
    return box;
}

// Returns null when the widget could not be made, for an unknown type as for a name already taken.
// Errors do not reach the caller, so null is the sign to test for.
QWidget* ControlItems::AddCtrl(int iCtrlType, const QString& sCode, const QString& sCaption, long lLeft, long lTop,
                               long lWidth, long lHeight, long IsMul, long lDataType, long lNotNull, long lCmbStyle) {
    const QString base = frameName() + sCode;
    QWidget* ctrl = nullptr;
    passOver([&] {
        switch (iCtrlType) {
        case -1: ctrl = AddLable(sCode, sCaption, lLeft, lTop, lWidth, lHeight); break;
        case 0:
            // The remark box gets the bare code and not the prefixed base, so its key is "Qty"
            // where a single-line box in "Frame1" has "Frame1Qty".
            ctrl = IsMul != 0 ? AddRemarkTextBox(sCode, lLeft, lTop, lWidth, lHeight)
                              : AddTextBox(base, sCaption, lLeft, lTop, lWidth, lHeight);
            break;
        // qint64 is used because QVariant has no constructor for long.
        case 1: ctrl = AddComboBox(base, sCaption, lLeft, lTop, lWidth, lHeight, qint64(lCmbStyle)); break;
        case 2: ctrl = AddDTP(base, sCaption, lLeft, lTop, lWidth, lHeight, lDataType); break;
        case 3: ctrl = AddCheckBox(base, sCaption, lLeft, lTop, lWidth, lHeight); break;
        case 4: ctrl = AddCommandButton(base, sCaption, lLeft, lTop, lWidth, lHeight); break;
        case 5: ctrl = AddPictureBox(sCode, sCaption, lLeft, lTop, lWidth, lHeight); break;
        case 6: ctrl = AddUpDown(base, sCaption, lLeft, lTop, lWidth, lHeight); break;
        default: break;
        }
    });
    if (!ctrl) {
        Err::Clear();
        return nullptr;
    }
    // Failing here does not stop the wrapping: the control then keeps the place it has.
    if (frame_) passOver([&] { intoFrame(ctrl, frame_); });
    // If wrapping fails, for instance on a key already held, the widget is still returned but
    // stands in neither list, so lookups do not find it.
    passOver([&] {
        if (iCtrlType == -1) AddEx(ctrl, sCode, sCode);
        else Add(ctrl, sCode, sCode, lNotNull, IsMul, qint64(lDataType), lCmbStyle);
    });
    Err::Clear();
    return ctrl;
}

// Gives a position from 0, or -1 when the key is absent. Callers that work with positions from 1
// add one.
long ControlItems::indexOf(const ItemList& list, const QString& key) const {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->Key.compare(key, Qt::CaseInsensitive) == 0) return long(i);
    return -1;
}

ControlItem* ControlItems::Add(QWidget* ctrl, const QString&, const QString& sFieldName, long lNotNull, long IsMul,
                               const QVariant& lDateType, long lCmbStyle) {
    auto item = std::make_unique<ControlItem>();
    // Must precede Init, which binds a multi-line box and takes its key from the tag only when
    // this is set.
    item->IsMul = IsMul;
    item->Init(ctrl, this);
    item->FieldName = sFieldName;
    item->NotNull = lNotNull;
    item->DateType = lDateType.isNull() ? 0 : CLng(lDateType);
    item->CmbStyle = lCmbStyle;
    // The key is known only after Init, so the test comes late. On a clash the new wrapper is
    // destroyed as the error leaves, and its connections go with it.
    if (indexOf(items_, item->Key) >= 0)
        Err::Raise(457, QStringLiteral("This key is already associated with an element of this collection"));
    // The pointer stays good as the list grows, because the list moves the owning pointers and not
    // the items.
    ControlItem* raw = item.get();
    items_.push_back(std::move(item));
    created_ << raw;
    return raw;
}

// Labels have their own list, so a label and its field can share one field name. GetLableItem uses
// that name to find the caption.
ControlItem* ControlItems::AddEx(QWidget* ctrl, const QString&, const QString& sFieldName) {
    auto item = std::make_unique<ControlItem>();
    item->Init(ctrl, this);
    item->FieldName = sFieldName;
    if (indexOf(labels_, item->Key) >= 0)
        Err::Raise(457, QStringLiteral("This key is already associated with an element of this collection"));
    ControlItem* raw = item.get();
    labels_.push_back(std::move(item));
    created_ << raw;
    return raw;
}

// Positions run from 1 to the count; one outside gives null, where the Remove methods raise error
// 9.
ControlItem* ControlItems::Item(int position) const {
    if (position < 1 || position > int(items_.size())) return nullptr;
    return items_[size_t(position - 1)].get();
}

ControlItem* ControlItems::Item(const QString& key) const {
    const long at = indexOf(items_, key);
    return at < 0 ? nullptr : items_[size_t(at)].get();
}

// Compares the key with regard to case, unlike Item: with "Qty" held, "qty" is found by Item but
// not here.
bool ControlItems::IsExist(const QString& sKey) const {
    for (const auto& i : items_)
        if (i->Key == sKey) return true;
    return false;
}

// Goes by field name, not by key. In a frame the two differ: field "Qty" may have the key
// "Frame1Qty".
ControlItem* ControlItems::GetItem(const QString& sFieldName) const {
    for (const auto& i : items_)
        if (i->FieldName.compare(sFieldName, Qt::CaseInsensitive) == 0) return i.get();
    return nullptr;
}

ControlItem* ControlItems::GetLableItem(const QString& sFieldName) const {
    for (const auto& i : labels_)
        if (i->FieldName.compare(sFieldName, Qt::CaseInsensitive) == 0) return i.get();
    return nullptr;
}

// Null can mean no such field or a kind not covered here, such as a multi-line box, a button or an
// up-down.
QWidget* ControlItems::GetItemCtrl(const QString& sFieldName) const {
    ControlItem* i = GetItem(sFieldName);
    if (!i) return nullptr;
    if (i->txtBox) return i->txtBox;
    if (i->cmbBox) return i->cmbBox;
    if (i->dtp) return i->dtp;
    if (i->chkBox) return i->chkBox;
    return nullptr;
}

// Fields and labels come in the order they were added. Entries whose wrapper has been removed have
// turned null and are left out.
QList<ControlItem*> ControlItems::CreationOrder() const {
    QList<ControlItem*> out;
    for (const auto& p : created_)
        if (p) out << p.data();
    return out;
}

// Labels are left as they are.
bool ControlItems::EnalbleAll(bool bEnable) {
    for (const auto& i : items_) i->SetEnabled(bEnable);
    enabled_ = bEnable;
    return false;
}

bool ControlItems::EnalbleByField(const QString& strFieldList, bool bEnable) {
    if (strFieldList.isEmpty()) return false;
    const QStringList names = strFieldList.split(QLatin1Char('|'));
    // Each name must be closed by a bar, and what follows the last bar is not read. "A|B|" splits
    // into "A", "B" and an empty part, so both fields are set; "A|B" would set just A. Names
    // without a field are passed by.
    for (int n = 0; n < names.size() - 1; ++n)
        if (ControlItem* i = GetItem(names[n])) i->SetEnabled(bEnable);
    return false;
}

// A locked text box is read-only and can still be selected and copied from. Pickers, check boxes
// and buttons are disabled instead, so for them unlocking also undoes an earlier
// SetEnabled(false).
bool ControlItems::LockAll(bool Block) {
    for (const auto& i : items_) {
        if (i->txtBox) i->txtBox->setReadOnly(Block);
        else if (i->cmbBox) i->cmbBox->SetLocked(Block);
        else if (i->dtp || i->chkBox || i->cmdButton) i->mCtrl->setEnabled(!Block);
    }
    return false;
}

void ControlItems::ClearText() {
    for (const auto& i : items_) {
        passOver([&] {
            if (i->txtBox || i->txtBoxMul) i->SetText(QString());
            else if (i->cmbBox) {
                // The index is cleared first, because SetText on an editable combo changes the
                // shown text but leaves the selected entry. An index of -1 raises no Click.
                i->cmbBox->setCurrentIndex(-1);
                i->SetText(QString());
            }
        });
    }
    Err::Clear();
}

// Works as ClearText does, but leaves the text boxes alone.
void ControlItems::ClearCombox() {
    for (const auto& i : items_) {
        passOver([&] {
            if (!i->cmbBox) return;
            i->cmbBox->setCurrentIndex(-1);
            i->SetText(QString());
        });
    }
    Err::Clear();
}

// Moves the fields and not the labels. The first field without a control raises error 91, and
// those after it stay where they were.
bool ControlItems::SetContainer(QWidget* FrameP) {
    for (const auto& i : items_) i->SetContainer(FrameP);
    return false;
}

// lStep counts rows, and a negative one moves up. Labels move with the fields, so each stays
// beside its own.
bool ControlItems::MoveStep(long lStep) {
    for (const auto& i : items_) i->MoveStep(RowHeight * lStep);
    for (const auto& i : labels_) i->MoveStep(RowHeight * lStep);
    return false;
}

// Both tests come before any change, so a refused control stays as it was. A box designed on the
// form is refused with error 365.
void ControlItems::removeFromForm(QWidget* ctrl) {
    if (!ctrl) Err::Raise(91, QStringLiteral("Object variable not set"));
    if (ctrl->property("designed").toBool()) Err::Raise(365, QStringLiteral("Unable to unload within this context"));
    // Its name is free at once; the widget itself goes when its events are done.
    ctrl->setObjectName(QString());
    ctrl->hide();
    ctrl->setParent(nullptr);
    ctrl->deleteLater();
}

void ControlItems::Clear() {
    // The widgets go first, while the wrappers still point to them. Each removal may fail by
    // itself, so a designed remark box stays on the form while the rest are removed.
    for (const auto& i : items_) passOver([&] { removeFromForm(i->mCtrl); });
    for (const auto& i : labels_) passOver([&] { removeFromForm(i->mCtrl); });
    items_.clear();
    labels_.clear();
    created_.clear();
    Err::Clear();
}

// For callers that need the key to exist: an unknown one raises error 5, where Item gives null.
long ControlItems::indexOfArg(const QString& key) const {
    const long at = indexOf(items_, key);
    if (at < 0) Err::Raise(5, QStringLiteral("Invalid procedure call or argument"));
    return at;
}

void ControlItems::RemoveCtrl(int position) {
    if (position < 1 || position > int(items_.size())) Err::Raise(9, QStringLiteral("Subscript out of range"));
    // Comes before the erase, so if the control may not be removed, its error leaves the item in
    // the list.
    removeFromForm(items_[size_t(position - 1)]->mCtrl);
    items_.erase(items_.begin() + (position - 1));
}

void ControlItems::RemoveCtrl(const QString& key) { RemoveCtrl(int(indexOfArg(key)) + 1); }

// Drops the wrapper and leaves the widget on the form, from where its events no longer reach the
// listener. RemoveCtrl takes both away.
void ControlItems::Remove(int position) {
    if (position < 1 || position > int(items_.size())) Err::Raise(9, QStringLiteral("Subscript out of range"));
    items_.erase(items_.begin() + (position - 1));
}

void ControlItems::Remove(const QString& key) { Remove(int(indexOfArg(key)) + 1); }

// Without a listener this event, like those below, is dropped.
void ControlItems::RaiseChange(ControlItem* item) {
    if (listener_) listener_->CtrlItems_Change(item);
}
// The listener answers through cancel; setting it true keeps the focus in the field.
void ControlItems::RaiseValidate(ControlItem* item, bool& cancel) {
    if (listener_) listener_->CtrlItems_Validate(item, cancel);
}
void ControlItems::RaiseClick(ControlItem* item) {
    if (listener_) listener_->CtrlItems_Click(item);
}
void ControlItems::RaiseGotFocus(ControlItem* item) {
    if (listener_) listener_->CtrlItems_GotFocus(item);
}
void ControlItems::RaiseLostFocus(ControlItem* item) {
    if (listener_) listener_->CtrlItems_LostFocus(item);
}
void ControlItems::RaiseKeyDown(ControlItem* item, int& keyCode, int& shift) {
    if (listener_) listener_->CtrlItems_KeyDown(item, keyCode, shift);
}
void ControlItems::RaiseKeyUp(ControlItem* item, int& keyCode, int& shift) {
    if (listener_) listener_->CtrlItems_KeyUp(item, keyCode, shift);
}
// The listener may change the key through the reference: 0 stops it, and another character code
// takes its place.
void ControlItems::RaiseKeyPress(ControlItem* item, int& keyAscii) {
    if (listener_) listener_->CtrlItems_KeyPress(item, keyAscii);
}
void ControlItems::RaiseUpClick(ControlItem* item) {
    if (listener_) listener_->CtrlItems_UpClick(item);
}
void ControlItems::RaiseDownClick(ControlItem* item) {
    if (listener_) listener_->CtrlItems_DownClick(item);
}
