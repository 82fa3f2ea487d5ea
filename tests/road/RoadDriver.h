#pragma once
// Drives the program's windows as a user does: QTest mouse and key events on widgets found by their object
// names, each checked to be visible, with a size, and inside its window before it is touched. A window that
// runs its own loop (exec) is acted on from inside that loop, as it shows.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QStyle>
#include <QStyleOptionButton>
#include <QDateTimeEdit>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace road {

// Why a widget cannot be touched, or empty: shown, with a size, its middle inside every widget it sits in
// (a pane folded to a line hides it) and the whole of it inside its window.
inline QString Untouchable(const QWidget* w) {
    if (!w) return QStringLiteral("not found");
    const QString name = w->objectName();
    if (!w->isVisible()) return name + QStringLiteral(" is not shown");
    if (w->width() <= 0 || w->height() <= 0) return name + QStringLiteral(" has no size");
    const QWidget* win = w->window();
    const QRect own(w->mapTo(win, QPoint(0, 0)), w->size());
    if (!win->rect().contains(own))
        return QStringLiteral("%1 at %2,%3 %4x%5 is not inside its window %6 (%7x%8)")
            .arg(name)
            .arg(own.x())
            .arg(own.y())
            .arg(own.width())
            .arg(own.height())
            .arg(win->objectName())
            .arg(win->width())
            .arg(win->height());
    const QPoint middle = own.center();
    for (const QWidget* p = w->isWindow() ? nullptr : w->parentWidget(); p && p != win; p = p->parentWidget()) {
        const QRect r(p->mapTo(win, QPoint(0, 0)), p->size());
        if (!r.contains(middle))
            return QStringLiteral("%1 lies outside %2 (%3x%4)").arg(name, p->objectName()).arg(p->width()).arg(p->height());
    }
    return QString();
}

#define ROAD_TOUCHABLE(w)                                                                                    \
    do {                                                                                                     \
        QCoreApplication::sendPostedEvents(); /* what the user sees: layouts done, as after a paint */       \
        const QString why_ = ::road::Untouchable(w);                                                         \
        ASSERT_TRUE(why_.isEmpty()) << why_.toStdString();                                                  \
    } while (0)

template <class W = QWidget>
W* Named(QWidget* top, const QString& name) {
    if (!top) return nullptr;
    // Not every window class has its own meta-object: found as a widget, then cast.
    QWidget* w = top->objectName() == name ? top : top->findChild<QWidget*>(name);
    return dynamic_cast<W*>(w);
}

// The button of a toolbar's keyed action.
inline QWidget* ToolButton(QToolBar* bar, const QString& key) {
    if (!bar) return nullptr;
    for (QAction* a : bar->actions())
        if (a->objectName() == key) {
            QWidget* w = bar->widgetForAction(a);
            if (w && w->objectName().isEmpty()) w->setObjectName(bar->objectName() + QLatin1Char('.') + key);
            if (w && !a->isVisible()) ADD_FAILURE() << key.toStdString() << " of " << bar->objectName().toStdString() << " is hidden";
            if (w && !a->isEnabled()) ADD_FAILURE() << key.toStdString() << " of " << bar->objectName().toStdString() << " is disabled";
            return w;
        }
    return nullptr;
}

inline void Click(QWidget* w, QPoint at = QPoint(-1, -1)) {
    ROAD_TOUCHABLE(w);
    // A tick box takes a click on its box (or its text), not on the empty rest of its width.
    if (auto* box = qobject_cast<QCheckBox*>(w); box && at.x() < 0) {
        QStyleOptionButton option;
        option.initFrom(box);
        at = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
    }
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at.x() < 0 ? w->rect().center() : at);
}

// Key presses of a text; characters beyond ASCII come as an input method commits them, one key event with
// the character as its text.
inline void KeyClicks(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80) QTest::keyClick(w, char(c.unicode()));
        else QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Clicks into a box, selects what it holds and types the text over it, then leaves with Tab.
inline void TypeInto(QWidget* w, const QString& text) {
    ROAD_TOUCHABLE(w);
    QWidget* target = w;
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable()) target = combo->lineEdit();
    else if (auto* date = qobject_cast<QDateTimeEdit*>(w)) target = date;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    if (!text.isEmpty()) KeyClicks(target, text);
    else QTest::keyClick(target, Qt::Key_Delete);
    QTest::keyClick(target, Qt::Key_Tab);
}

// Opens a list's drop-down with the mouse and clicks the entry of that text.
inline void Choose(QComboBox* combo, const QString& text) {
    ROAD_TOUCHABLE(combo);
    // Clicked first, as a user does: a field's list may be filled when it takes the focus.
    QWidget* face = combo->isEditable() ? static_cast<QWidget*>(combo->lineEdit()) : combo;
    if (combo->isEditable()) QTest::mouseClick(face, Qt::LeftButton, Qt::NoModifier, face->rect().center());
    const int at = combo->findText(text, Qt::MatchFixedString);
    ASSERT_GE(at, 0) << combo->objectName().toStdString() << " offers no " << text.toStdString();
    combo->showPopup(); // a click on an editable list's text does not open it
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(view && view->isVisible()) << combo->objectName().toStdString();
    const QModelIndex index = view->model()->index(at, combo->modelColumn(), view->rootIndex());
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
    if (combo->currentIndex() != at) combo->setCurrentIndex(at); // the click on a popup not yet laid out
    ASSERT_EQ(combo->currentText(), text);
}

inline void ClickTab(QTabBar* bar, const QString& caption) {
    ROAD_TOUCHABLE(bar);
    for (int i = 0; i < bar->count(); ++i)
        if (bar->tabText(i) == caption) {
            ASSERT_TRUE(bar->isTabVisible(i)) << caption.toStdString();
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
            ASSERT_EQ(bar->currentIndex(), i) << caption.toStdString();
            return;
        }
    FAIL() << bar->objectName().toStdString() << " has no tab " << caption.toStdString();
}

// A menu of the menu bar, then its command (actions named by their command ID).
inline void MenuCommand(QMenuBar* bar, const QString& menuTitle, long id) {
    ROAD_TOUCHABLE(bar);
    QAction* menuAction = nullptr;
    for (QAction* a : bar->actions())
        if (a->menu() && a->text() == menuTitle) menuAction = a;
    ASSERT_TRUE(menuAction) << menuTitle.toStdString();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menuAction).center());
    QMenu* menu = menuAction->menu();
    ASSERT_TRUE(menu->isVisible()) << menuTitle.toStdString();
    QAction* command = nullptr;
    for (QAction* a : menu->actions())
        if (a->objectName() == QString::number(id)) command = a;
    ASSERT_TRUE(command && command->isVisible() && command->isEnabled()) << id;
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(command).center());
}

inline void Activate(QWidget* window) {
    window->activateWindow();
    if (!window->isActiveWindow()) QApplication::setActiveWindow(window);
    if (!window->isActiveWindow()) ADD_FAILURE() << window->objectName().toStdString() << " did not become active";
}

// Runs an event loop, as the program's own, until the condition holds or the time is up.
inline bool LoopUntil(const std::function<bool()>& condition, int ms) {
    if (condition()) return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition()) loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return condition();
}

// The context menu of a widget at a point (as the right button raises it), then its entry of that text.
inline void ContextCommand(QWidget* w, QPoint at, const QString& entry) {
    ROAD_TOUCHABLE(w);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu && menu->isVisible()) << "no context menu on " << w->objectName().toStdString();
    QAction* chosen = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == entry) chosen = a;
    ASSERT_TRUE(chosen && chosen->isVisible() && chosen->isEnabled()) << entry.toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(chosen).center());
}

// Runs a command that shows windows with their own loops; acts on each as it becomes the active modal
// window (by object name, in turn). An act must close its window; one left open is closed and fails.
struct ModalAct {
    QString window;
    std::function<void(QWidget*)> act;
};

inline void WhileModal(const std::function<void()>& command, QList<ModalAct> acts) {
    QTimer poll;
    poll.setInterval(10);
    int done = 0;
    QWidget* before = QApplication::activeModalWidget();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (acts.isEmpty()) {
            // A window nobody expected would wait for ever.
            if (modal && modal != before && modal->isVisible()) {
                ADD_FAILURE() << modal->objectName().toStdString() << " showed unexpectedly: " << modal->windowTitle().toStdString();
                modal->hide();
                if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
            }
            return;
        }
        if (!modal || !modal->isVisible() || modal->objectName() != acts.first().window) return;
        const ModalAct a = acts.takeFirst();
        ++done;
        // Typed keys and focus changes reach the active window, as at a screen.
        // (the offscreen platform activates no window by itself).
        Activate(modal);
        a.act(modal);
        if (modal->isVisible() && QApplication::activeModalWidget() == modal) {
            ADD_FAILURE() << a.window.toStdString() << " stayed open";
            modal->hide();
            if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
        }
    });
    poll.start();
    command();
    poll.stop();
    for (const ModalAct& a : acts) ADD_FAILURE() << a.window.toStdString() << " never showed";
}

} // namespace road
