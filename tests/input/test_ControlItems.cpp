// The control collection and its wrappers on an offscreen form.
#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include "input/ControlItems.h"
#include "input/InputFixture.h"
#include "input/InputWidgets.h"
#include "util/Err.h"

namespace {

// Builds controls through a ControlItems collection on a shown form and checks their names,
// look-up, state and events. The fixture hands the collection its form, three remark boxes and
// this listener; AddCtrl then creates a control by kind number, and the collection wraps it in a
// ControlItem. Input sent to a widget travels through its wrapper to the listener, which writes
// one line per event into seen. The listener can also answer back through the reference arguments,
// cancelling a validation or replacing a typed character. Tests that compare seen as a whole clear
// it first, because creating and filling controls may leave entries of its own.
struct Listener : ControlItemsEvents {
    QStringList seen;
    bool cancel = false;
    // A negative value lets the typed character through. 0 swallows it, and another value takes
    // its place.
    int replaceKey = -1;
    void CtrlItems_Change(ControlItem* i) override { seen << "Change:" + i->Key; }
    void CtrlItems_Click(ControlItem* i) override { seen << "Click:" + i->Key; }
    void CtrlItems_GotFocus(ControlItem* i) override { seen << "GotFocus:" + i->Key; }
    void CtrlItems_LostFocus(ControlItem* i) override { seen << "LostFocus:" + i->Key; }
    void CtrlItems_Validate(ControlItem* i, bool& Cancel) override {
        seen << "Validate:" + i->Key;
        Cancel = cancel;
    }
    // Code and shift arrive as references, so an owner could change them; this listener just
    // records them.
    void CtrlItems_KeyDown(ControlItem* i, int& code, int& shift) override {
        seen << QStringLiteral("KeyDown:%1:%2:%3").arg(i->Key).arg(code).arg(shift);
    }
    void CtrlItems_KeyPress(ControlItem* i, int& ascii) override {
        // Recorded before the replacement below, so seen holds the character as it reached the
        // listener and not what the control finally receives.
        seen << QStringLiteral("KeyPress:%1:%2").arg(i->Key).arg(ascii);
        if (replaceKey >= 0) ascii = replaceKey;
    }
    void CtrlItems_UpClick(ControlItem* i) override { seen << "UpClick:" + i->Key; }
    void CtrlItems_DownClick(ControlItem* i) override { seen << "DownClick:" + i->Key; }
};

class ControlItemsTest : public InputFixture {
protected:
    // Declared before items and therefore destroyed after it, so the widgets are still there while
    // the collection is torn down.
    std::unique_ptr<QWidget> form{MakeHostForm()};
    QWidget* frame = nullptr;
    ControlItems items;
    Listener listener;

    void SetUp() override {
        InputFixture::SetUp();
        items.SetForm(form.get());
        // The form has three remark boxes to lend, which limits the number of multi-line fields to
        // three.
        items.SetRemarkTextBox(form.get(), 3);
        items.SetListener(&listener);
        // A child widget counts as visible only when its window is shown, and focus can move only
        // inside a shown window.
        form->show();
    }
    // Makes the new frame the parent for controls added from now on. Its object name becomes part
    // of their names, so a name may be used once per frame.
    void UseFrame(const QString& name) {
        frame = new QWidget(form.get());
        frame->setObjectName(name);
        items.SetForm(form.get(), frame);
    }
    // Sends press and release straight to the widget, without needing the focus. The text is
    // passed apart from the key code, so a test can send key 65 together with a lower-case a.
    static void Key(QWidget* w, int key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(w, &release);
    }
};

TEST_F(ControlItemsTest, NamesKindsAndFrames) {
    UseFrame(QStringLiteral("fraA"));
    QWidget* txt = items.AddCtrl(0, QStringLiteral("Qty"), QStringLiteral("数量"), 100, 200, 1500, 300);
    QWidget* cmd = items.AddCtrl(4, QStringLiteral("Qty"), QStringLiteral("..."), 1600, 200, 350, 300);
    QWidget* lbl = items.AddCtrl(-1, QStringLiteral("Qty"), QStringLiteral("数量"), 0, 250, 1000, 300);
    QWidget* cmb = items.AddCtrl(1, QStringLiteral("Kind"), QString(), 0, 600, 1500, 300);
    QWidget* dtp = items.AddCtrl(2, QStringLiteral("When"), QString(), 0, 900, 1500, 300, 0, 1);
    QWidget* chk = items.AddCtrl(3, QStringLiteral("Flag"), QStringLiteral("标记"), 0, 1200, 1500, 300);
    QWidget* pic = items.AddCtrl(5, QStringLiteral("Photo"), QString(), 0, 1500, 1500, 900);
    QWidget* upd = items.AddCtrl(6, QStringLiteral("Qty"), QString(), 1950, 200, 350, 300);
    ASSERT_TRUE(txt && cmd && lbl && cmb && dtp && chk && pic && upd);
    // The name is the frame name plus the field name, with a prefix for some kinds: none for the
    // text box, cmd for 4, lbl for -1, pic for 5 and upd for 6. This is how four controls can
    // share the field Qty.
    EXPECT_EQ(txt->objectName(), QStringLiteral("fraAQty"));
    EXPECT_EQ(cmd->objectName(), QStringLiteral("cmdfraAQty"));
    EXPECT_EQ(lbl->objectName(), QStringLiteral("lblfraAQty"));
    EXPECT_EQ(pic->objectName(), QStringLiteral("picfraAPhoto"));
    EXPECT_EQ(upd->objectName(), QStringLiteral("updfraAQty"));
    EXPECT_EQ(txt->parentWidget(), frame);
    EXPECT_EQ(lbl->parentWidget(), frame);
    // The rectangle in twips comes back exactly as given and is not worked out from the pixels:
    // 100 twips at 15 to the pixel is 6.67, placed at 7, and 7 pixels would give 105.
    EXPECT_EQ(TwipsRect(txt), QRect(100, 200, 1500, 300));
    EXPECT_EQ(txt->geometry(), QRect(7, 13, 100, 20));
    EXPECT_TRUE(qobject_cast<QComboBox*>(cmb)->isEditable());
    EXPECT_EQ(qobject_cast<QDateTimeEdit*>(dtp)->displayFormat(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_TRUE(qobject_cast<QDateTimeEdit*>(dtp)->calendarPopup());
    EXPECT_TRUE(qobject_cast<QCheckBox*>(chk)->isTristate());
    EXPECT_EQ(qobject_cast<QSpinBox*>(upd)->maximum(), 10000);
    EXPECT_EQ(items.Count(), 7); // labels are not counted
    const long kinds[] = {0, 4, 1, 2, 3, 5, 6};
    // Item counts from 1 and follows the order of creation. The label added third is left out, so
    // the combo box is item 3.
    for (int i = 1; i <= items.Count(); ++i) EXPECT_EQ(items.Item(i)->ControlType, kinds[i - 1]);
    // Labels have a look-up of their own, which also ignores case.
    EXPECT_EQ(items.GetLableItem(QStringLiteral("qty"))->ControlType, -1);
    // Without a frame the names carry no frame name.
    ControlItems plain;
    plain.SetForm(form.get());
    EXPECT_EQ(plain.AddCtrl(4, QStringLiteral("Qty"), QString())->objectName(), QStringLiteral("cmdQty"));
}

TEST_F(ControlItemsTest, ARepeatedNameIsRefusedWithoutRegardToCase) {
    EXPECT_NE(items.AddCtrl(-1, QStringLiteral("Name"), QStringLiteral("名称")), nullptr);
    EXPECT_NE(items.AddCtrl(0, QStringLiteral("Name"), QString()), nullptr);
    EXPECT_NE(items.AddCtrl(4, QStringLiteral("Name"), QString()), nullptr);
    // Kinds -1, 0 and 4 meet a control of their own kind. Kinds 1 to 3 are refused because they
    // would share the plain name with the text box.
    for (int kind : {-1, 0, 1, 2, 3, 4}) EXPECT_EQ(items.AddCtrl(kind, QStringLiteral("NAME"), QString()), nullptr) << kind;
    EXPECT_EQ(items.Count(), 2);
    // A refused call must leave no widget behind. An editable combo box or a date box holds a
    // QLineEdit too, so a stray one of those would also raise this number.
    EXPECT_EQ(form->findChildren<QLineEdit*>().size(), 1);
    // Another frame is another name.
    UseFrame(QStringLiteral("fraB"));
    EXPECT_NE(items.AddCtrl(0, QStringLiteral("Name"), QString()), nullptr);
}

TEST_F(ControlItemsTest, RemarkBoxesForMultiLineFields) {
    for (int i = 0; i < 4; ++i)
        items.AddCtrl(0, QStringLiteral("Memo%1").arg(i), QString(), 100, 300 * i, 3000, 600, 1);
    // Four multi-line fields ask for three boxes. The fourth gets none, and the look-up by its
    // field name gives null.
    EXPECT_EQ(items.RemarkCount(), 3);
    EXPECT_EQ(items.Count(), 3);
    EXPECT_EQ(items.GetItem(QStringLiteral("Memo3")), nullptr);
    ControlItem* memo = items.GetItem(QStringLiteral("memo1"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Key, QStringLiteral("Memo1"));
    // Boxes are lent in order from 0, so the second field, Memo1, holds txtRemark1.
    EXPECT_EQ(memo->mCtrl->objectName(), QStringLiteral("txtRemark1"));
    // GetItemCtrl gives null for a remark box although GetItem finds the item, so callers have to
    // go through the item.
    EXPECT_EQ(items.GetItemCtrl(QStringLiteral("Memo1")), nullptr);
    EXPECT_TRUE(memo->mCtrl->isVisible());
    EXPECT_EQ(TwipsRect(memo->mCtrl), QRect(100, 300, 3000, 600));
    memo->SetText(QStringLiteral("备注"));
    memo->SetTag(QStringLiteral("t"));
    EXPECT_EQ(memo->Text(), QStringLiteral("备注"));
    EXPECT_EQ(memo->Value().toString(), QStringLiteral("备注"));
    EXPECT_EQ(memo->Tag().toString(), QStringLiteral("t"));
    memo->SetEnabled(false);
    EXPECT_FALSE(items.txtRemark(1)->isEnabled());
    EXPECT_TRUE(listener.seen.isEmpty()); // remark boxes raise nothing
    // Index 11 throws, while 5 gives null because no box was set there.
    EXPECT_THROW(items.txtRemark(11), VbError);
    EXPECT_EQ(items.txtRemark(5), nullptr);
    // Clearing leaves the form's own remark boxes in place.
    items.Clear();
    EXPECT_EQ(items.Count(), 0);
    EXPECT_NE(form->findChild<QPlainTextEdit*>(QStringLiteral("txtRemark1")), nullptr);
}

TEST_F(ControlItemsTest, LookUpsByFieldAndKey) {
    items.AddCtrl(0, QStringLiteral("code"), QString());
    items.AddCtrl(4, QStringLiteral("code"), QString());
    items.AddCtrl(4, QStringLiteral("memo"), QString());
    items.AddCtrl(0, QStringLiteral("memo"), QString());
    // Text box and button share the field name; the look-up ignores case and returns the one added
    // first.
    EXPECT_EQ(items.GetItem(QStringLiteral("CODE"))->ControlType, 0);
    EXPECT_TRUE(qobject_cast<QLineEdit*>(items.GetItemCtrl(QStringLiteral("Code"))));
    EXPECT_EQ(items.GetItemCtrl(QStringLiteral("memo")), nullptr); // its button came first
    EXPECT_TRUE(items.IsExist(QStringLiteral("code")));
    // IsExist compares with case, unlike GetItem, GetItemCtrl and Item.
    EXPECT_FALSE(items.IsExist(QStringLiteral("Code")));
    EXPECT_EQ(items.Item(QStringLiteral("CMDCODE"))->ControlType, 4);
    EXPECT_EQ(items.Item(0), nullptr);
    EXPECT_EQ(items.Item(QStringLiteral("none")), nullptr);
    // Item answers an unknown key with null, but Remove throws, so the key has to exist.
    EXPECT_THROW(items.Remove(QStringLiteral("none")), VbError);
    int n = 0;
    for (ControlItem* i : items) n += i ? 1 : 0;
    EXPECT_EQ(n, 4);
    // Remove keeps the control on the form, RemoveCtrl takes it away.
    items.Remove(QStringLiteral("cmdcode"));
    EXPECT_NE(form->findChild<QPushButton*>(QStringLiteral("cmdcode")), nullptr);
    // The argument is the item's key and not its field: the text box has the key memo and goes,
    // while the button cmdmemo stays although it was added first.
    items.RemoveCtrl(QStringLiteral("memo"));
    // The control must be off the form as soon as the call returns, because the next AddCtrl uses
    // the same name again.
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("memo")), nullptr);
    EXPECT_EQ(items.Count(), 2);
    // A removed name is free again at once.
    EXPECT_NE(items.AddCtrl(0, QStringLiteral("memo"), QString()), nullptr);
}

TEST_F(ControlItemsTest, EnableLockAndClear) {
    items.AddCtrl(0, QStringLiteral("a"), QString());
    items.AddCtrl(1, QStringLiteral("b"), QString());
    items.AddCtrl(3, QStringLiteral("c"), QStringLiteral("c"));
    items.AddCtrl(0, QStringLiteral("m"), QString(), 0, 0, 100, 100, 1);
    EXPECT_TRUE(items.Enalble());
    // Each name in the list counts only with a bar after it. In a|b the last name has none, so b
    // stays enabled; a|b| reaches both.
    items.EnalbleByField(QStringLiteral("a|b"), false);
    EXPECT_FALSE(items.GetItem("a")->Enabled());
    EXPECT_TRUE(items.GetItem("b")->Enabled());
    items.EnalbleByField(QStringLiteral("a|b|"), false);
    EXPECT_FALSE(items.GetItem("b")->Enabled());
    // An empty list touches no field, so b stays disabled.
    items.EnalbleByField(QString(), true);
    EXPECT_FALSE(items.GetItem("b")->Enabled());
    // Disabled boxes take the button colour and enabled ones the base colour. Both are read from
    // the palette, so the checks do not depend on a theme.
    const QColor face = QApplication::palette().color(QPalette::Button);
    const QColor window = QApplication::palette().color(QPalette::Base);
    EXPECT_EQ(items.GetItem("a")->mCtrl->palette().color(QPalette::Base), face);
    items.EnalbleAll(true);
    EXPECT_TRUE(items.Enalble());
    EXPECT_EQ(items.GetItem("a")->mCtrl->palette().color(QPalette::Base), window);
    items.EnalbleAll(false);
    EXPECT_FALSE(items.Enalble());
    items.EnalbleAll(true);

    // Hiding a single-line box greys it; showing it again gives the window colour whatever its state.
    ControlItem* a = items.GetItem("a");
    a->SetVisible(false);
    EXPECT_EQ(a->mCtrl->palette().color(QPalette::Base), face);
    a->SetEnabled(false);
    a->SetVisible(true);
    EXPECT_EQ(a->mCtrl->palette().color(QPalette::Base), window);
    a->SetEnabled(true);

    items.LockAll(true);
    // Locking works by kind: the text box becomes read-only, the combo box gets its Locked state
    // and the check box is disabled. The multi-line box is passed over.
    EXPECT_TRUE(items.GetItem("a")->txtBox->isReadOnly());
    EXPECT_TRUE(items.GetItem("b")->cmbBox->Locked());
    EXPECT_FALSE(items.GetItem("c")->mCtrl->isEnabled());
    EXPECT_FALSE(items.GetItem("m")->txtBoxMul->isReadOnly());
    items.LockAll(false);
    EXPECT_FALSE(items.GetItem("a")->txtBox->isReadOnly());

    items.GetItem("a")->SetText(QStringLiteral("x"));
    items.GetItem("b")->SetText(QStringLiteral("y"));
    items.GetItem("m")->SetText(QStringLiteral("z"));
    // ClearCombox empties the combo box and leaves the text box alone. ClearText then empties both
    // the single-line and the multi-line box.
    items.ClearCombox();
    EXPECT_EQ(items.GetItem("b")->Text(), QString());
    EXPECT_EQ(items.GetItem("a")->Text(), QStringLiteral("x"));
    items.ClearText();
    EXPECT_EQ(items.GetItem("a")->Text(), QString());
    EXPECT_EQ(items.GetItem("m")->Text(), QString());

    items.RowHeight = 300;
    items.MoveStep(-2);
    // The box started at 0 and moves by steps times RowHeight, in twips: 0 + (-2 * 300) = -600.
    EXPECT_EQ(TwipsRect(items.GetItem("m")->mCtrl).top(), -600);
    items.Clear();
    EXPECT_EQ(items.Count(), 0);
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("a")), nullptr);
}

TEST_F(ControlItemsTest, PropertiesByKind) {
    items.AddCtrl(3, QStringLiteral("chk"), QStringLiteral("c"));
    items.AddCtrl(2, QStringLiteral("dt"), QString());
    items.AddCtrl(1, QStringLiteral("cmb"), QString());
    items.AddCtrl(-1, QStringLiteral("lb"), QStringLiteral("l"));
    items.AddCtrl(5, QStringLiteral("pic"), QString());
    items.AddCtrl(6, QStringLiteral("ud"), QString());
    ControlItem* chk = items.GetItem("chk");
    // The text is turned into a number and rounded, so 1.6 gives 2; text that is no number gives
    // 0. Text then returns the stored number and not what was typed.
    for (const auto& [text, value] :
         std::initializer_list<std::pair<const char*, int>>{{"1", 1}, {"0", 0}, {"1.6", 2}, {"abc", 0}}) {
        chk->SetText(QString::fromLatin1(text));
        EXPECT_EQ(chk->Value().toInt(), value) << text;
        EXPECT_EQ(chk->Text(), QString::number(value));
    }
    ControlItem* dt = items.GetItem("dt");
    dt->SetText(QStringLiteral("2026-03-04"));
    EXPECT_EQ(dt->Value().toDateTime().date(), QDate(2026, 3, 4));
    dt->SetText(QStringLiteral("no date"));
    // Text that is no date leaves the earlier date in place.
    EXPECT_EQ(dt->Value().toDateTime().date(), QDate(2026, 3, 4));
    dt->SetFocus(); // does nothing
    ControlItem* cmb = items.GetItem("cmb");
    cmb->SetText(QStringLiteral("shown"));
    EXPECT_EQ(cmb->Text(), QStringLiteral("shown"));
    // The list is empty, so the shown text belongs to no entry and there is no value to return.
    EXPECT_FALSE(cmb->Value().isValid());
    // Labels, pictures and up-down boxes report false although nothing disabled them, so Enabled
    // says nothing about their real state.
    EXPECT_FALSE(items.GetLableItem("lb")->Enabled());
    EXPECT_FALSE(items.GetItem("pic")->Enabled());
    EXPECT_FALSE(items.GetItem("ud")->Enabled());
    EXPECT_EQ(items.GetItem("ud")->Text(), QString());
}

TEST_F(ControlItemsTest, EventsReachTheOwnerWithWritableArguments) {
    items.AddCtrl(0, QStringLiteral("t"), QString());
    // The trailing 1 makes this a choose-only combo box; e, added without it, accepts typing.
    items.AddCtrl(1, QStringLiteral("c"), QString(), 0, 0, 1000, 300, 0, 0, 0, 1);
    items.AddCtrl(1, QStringLiteral("e"), QString());
    items.AddCtrl(3, QStringLiteral("k"), QStringLiteral("k"));
    items.AddCtrl(6, QStringLiteral("u"), QString());
    items.AddCtrl(4, QStringLiteral("b"), QStringLiteral("b"));
    ControlItem* t = items.GetItem("t");
    ControlItem* c = items.GetItem("c");

    Key(t->txtBox, Qt::Key_A, QStringLiteral("a"), Qt::ShiftModifier);
    // 65 is the key code of A, 1 stands for Shift and 97 is the character a. Change comes last,
    // once the character is in the box.
    EXPECT_EQ(listener.seen, (QStringList{"KeyDown:t:65:1", "KeyPress:t:97", "Change:t"}));
    listener.seen.clear();
    listener.replaceKey = 0;
    Key(t->txtBox, Qt::Key_B, QStringLiteral("b"));
    EXPECT_EQ(t->Text(), QStringLiteral("a")); // swallowed
    listener.replaceKey = 'Z';
    Key(t->txtBox, Qt::Key_B, QStringLiteral("b"));
    EXPECT_EQ(t->Text(), QStringLiteral("aZ"));
    listener.replaceKey = -1;

    // A choose-only combo swallows every typed key; its listener sees 0.
    listener.seen.clear();
    Key(c->cmbBox, Qt::Key_X, QStringLiteral("x"));
    EXPECT_EQ(c->Text(), QString());
    // The combo box reports KeyPress but no KeyDown, and since the character is dropped no Change
    // follows.
    EXPECT_EQ(listener.seen, QStringList{"KeyPress:c:0"});
    ControlItem* e = items.GetItem("e");
    Key(e->cmbBox, Qt::Key_X, QStringLiteral("x"));
    EXPECT_EQ(e->Text(), QStringLiteral("x"));

    // Click when an entry becomes selected, by code too; a check box on every change of value.
    c->cmbBox->addItems({QStringLiteral("一"), QStringLiteral("二")});
    // Cleared after the list is filled, so that events raised by the filling do not count.
    listener.seen.clear();
    c->cmbBox->setCurrentIndex(1);
    items.GetItem("k")->SetValue(1);
    items.GetItem("k")->chkBox->click();
    items.GetItem("b")->cmdButton->click();
    auto* ud = qobject_cast<QSpinBox*>(items.GetItem("u")->mCtrl.data());
    ud->stepUp();
    ud->stepDown();
    // The check box reports once for SetValue and once for the click. Each step of the up-down box
    // reports Change first and then its direction, and buttons and up-down boxes appear under
    // their prefixed keys.
    EXPECT_EQ(listener.seen, (QStringList{"Click:c", "Click:k", "Click:k", "Click:cmdb", "Change:updu", "UpClick:updu",
                                          "Change:updu", "DownClick:updu"}));

    // Validate before the focus leaves; Cancel keeps it (LostFocus is not raised then).
    listener.seen.clear();
    listener.cancel = true;
    // OnValidate returns false when the listener sets Cancel. The flag is reset before the focus
    // really moves, as the move would be refused otherwise.
    EXPECT_FALSE(t->OnValidate());
    listener.cancel = false;
    // Focus events reach widgets only in the active window, so it is activated and the pending
    // events are handled first.
    form->activateWindow();
    QApplication::processEvents();
    t->txtBox->setFocus();
    e->cmbBox->setFocus();
    EXPECT_TRUE(listener.seen.contains(QStringLiteral("Validate:t")));
    EXPECT_TRUE(listener.seen.contains(QStringLiteral("LostFocus:t")));
    EXPECT_TRUE(listener.seen.contains(QStringLiteral("GotFocus:e")));
}

} // namespace
