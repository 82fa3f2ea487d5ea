/*
 * Restores a window's state, place and size when it loads and stores them when it closes, in the
 * registry or in a database table. UsePositionTable picks the store, and the general load and save
 * functions consult that choice at each call. A load starts from defaultsOf, lays the stored
 * values over it, centres a window that has no entry, and hands the result to place, which turns
 * twips into pixels and fits them on a screen. A save reads the live geometry through FormPlaceOf.
 * Entries are found by objectName plus sub-name, so both must be the same at load and save.
 */
#include "settings/FormPos.h"

#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "platform/db/clsDbAdo.h"
#include "platform/ui/Twips.h"
#include "settings/CtrlFont.h"
#include "settings/FormLanguage.h"
#include "settings/mdlReg.h"

namespace {

// A damaged entry may hold any number: it is bounded before it becomes pixels.
int toPixels(long twips) { return TwipsToPixels(std::clamp(twips, -15000000L, 15000000L)); }

// Set together with gDbPos by UsePositionTable, so true implies a connection. The DB functions can
// also be called directly in registry mode, which is why they test gDbPos themselves.
bool gUsePosTable = false;      // mUsePosTable
std::shared_ptr<clsDbAdo> gDbPos; // mDbPos

// An MDI document's place is that of its frame in the MDI area.
QWidget* frameOf(QWidget* form) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) return sub;
    return form;
}
const QWidget* frameOf(const QWidget* form) { return frameOf(const_cast<QWidget*>(form)); }

// Zero stands for "not given": the window's own value then.
FormPlace defaultsOf(const QWidget* form, long left, long top, long width, long height, long state) {
    const FormPlace now = FormPlaceOf(form);
    FormPlace p;
    // A zero argument cannot be told from a missing one: a caller cannot ask for state normal or
    // for place 0 this way, it gets the window's current value instead.
    p.State = state ? state : now.State;
    p.Left = left ? left : now.Left;
    p.Top = top ? top : now.Top;
    p.Width = width ? width : now.Width;
    p.Height = height ? height : now.Height;
    return p;
}

// The move comes before the state, so the normal geometry is in place when the window leaves the
// maximised state; a window saved minimised reopens normal.
// Where the frame may lie: an MDI document inside its area, a window on the desktop's screens.
QList<QRect> availableFor(const QWidget* frame) {
    // The area's rect is in the parent's own coordinates, the same ones the subwindow's pos() and
    // move() use; screen coordinates would not match here.
    if (!frame->isWindow() && frame->parentWidget()) return {frame->parentWidget()->rect()};
    QList<QRect> out;
    for (const QScreen* s : QGuiApplication::screens()) out << s->availableGeometry();
    return out;
}

void place(QWidget* form, const FormPlace& p, bool keepPlace) {
    QWidget* frame = frameOf(form);
    // With keepPlace the current position only helps to choose the screen that limits the size.
    // The fitted position is then dropped, because the move below is skipped.
    QRect want(keepPlace ? frame->pos() : QPoint(toPixels(p.Left), toPixels(p.Top)),
               QSize(toPixels(p.Width), toPixels(p.Height)));
    want = FitOnScreen(want, availableFor(frame));
    if (!keepPlace) frame->move(want.topLeft());
    frame->resize(want.size());
    // Only 2 sets a flag below. The mask clears minimised and maximised alone, so other state
    // flags of the window survive.
    const long state = p.State == 1 ? 0 : p.State;
    Qt::WindowStates s = frame->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == 2) s |= Qt::WindowMaximized;
    frame->setWindowState(s);
}

// A window opened for the first time: over the middle of its owner window, or of the screen that shows
// it (pixels); an MDI document in the middle of its area.
QPoint centredPlace(const QWidget* form, const QSize& size) {
    const QWidget* frame = frameOf(form);
    QRect around;
    if (!frame->isWindow() && frame->parentWidget()) {
        around = frame->parentWidget()->rect();
    } else if (const QWidget* owner = frame->parentWidget() ? frame->parentWidget()->window() : nullptr;
               owner && owner->isVisible()) {
        around = owner->frameGeometry();
    } else if (const QScreen* screen = frame->screen() ? frame->screen() : QGuiApplication::primaryScreen()) {
        around = screen->availableGeometry();
    }
    // Without any area to centre on, the window stays where it is.
    if (around.isEmpty()) return frame->pos();
    // Example: 800 x 600 on an area of 1920 x 1080 at 0,0 has the centre 959,539 and lands at
    // 559,239. A window larger than the area gets a place outside it here, which FitOnScreen
    // corrects later in place.
    return around.center() - QPoint(size.width() / 2, size.height() / 2);
}

// The place of a first opening in twips, unless the caller gave one.
void centreUnplaced(const QWidget* form, FormPlace& p, long left, long top) {
    // One coordinate is enough to count as a given place; the other then keeps the window's
    // current value from defaultsOf.
    if (left != 0 || top != 0) return;
    const QPoint at = centredPlace(form, QSize(toPixels(p.Width), toPixels(p.Height)));
    p.Left = PixelsToTwips(at.x());
    p.Top = PixelsToTwips(at.y());
}

QString entryKey(const QString& entry) { return RegPosKey() + QLatin1Char('\\') + entry; }

// Rounding to whole twips lets SaveFormPosDB compare stored numbers with the window's by ==, even
// if the column hands back a fraction.
long roundedField(const Recordset& rs, const char* name) {
    return long(qRound64(rs.Fields(QLatin1String(name)).toDouble()));
}

// langName is passed apart from subName because the two callers differ: LoadFormPos uses the
// object name for the captions, LoadFormPosEx the sub-name alone.
void loadFromRegistry(QWidget* form, const QString& subName, const QString& langName, bool keepPlace, long left,
                      long top, long width, long height, long state) {
    FormPlace p = defaultsOf(form, left, top, width, height, state);
    const QString key = entryKey(form->objectName() + subName);
    if (Registry::KeyExists(key)) {
        // Each value falls back to the default already in p when it is missing. That matters for a
        // key first written by a maximised window, which holds State and nothing else.
        p.State = RegQueryDword(key, QStringLiteral("State"), qint32(p.State));
        p.Left = RegQueryDword(key, QStringLiteral("Left"), qint32(p.Left));
        p.Top = RegQueryDword(key, QStringLiteral("Top"), qint32(p.Top));
        p.Width = RegQueryDword(key, QStringLiteral("Width"), qint32(p.Width));
        p.Height = RegQueryDword(key, QStringLiteral("Height"), qint32(p.Height));
    } else {
        centreUnplaced(form, p, left, top);
    }
    place(form, p, keepPlace);
    ApplyFormLanguage(form, langName, form->windowTitle());
}

void saveToRegistry(QWidget* form, const QString& subName) {
    const FormPlace p = FormPlaceOf(form);
    const QString key = entryKey(form->objectName() + subName);
    auto put = [&](const char* name, long v) {
        RegWriteValue(HKEY_CURRENT_USER, key, QLatin1String(name), QVariant(qint32(v)), true);
    };
    put("State", p.State);
    // A maximised or minimised window's geometry is not its normal one. Leaving the four values
    // alone keeps the last normal place for the next opening.
    if (p.State != 0) return;
    put("Left", p.Left);
    put("Top", p.Top);
    put("Width", p.Width);
    put("Height", p.Height);
}

} // namespace

QRect FitOnScreen(const QRect& want, const QList<QRect>& available) {
    if (available.isEmpty()) return want;
    // The screen that shows most of the window; the first one when none shows any of it.
    QRect screen = available.first();
    // Only a strictly larger area replaces the choice, so of two screens showing equal parts the
    // earlier in the list wins.
    qint64 best = 0;
    for (const QRect& a : available) {
        const QRect part = a.intersected(want);
        const qint64 area = part.isEmpty() ? 0 : qint64(part.width()) * part.height();
        if (area > best) {
            best = area;
            screen = a;
        }
    }
    // The size is bounded first: once it is no larger than the screen, the upper limits for left
    // and top below cannot fall under the lower ones, which std::clamp requires. The inner max
    // does the same for the size itself.
    const QSize size(std::clamp(want.width(), 1, std::max(1, screen.width())),
                     std::clamp(want.height(), 1, std::max(1, screen.height())));
    // Example: a 400 x 300 window wanted at 1800,900 on a 1920 x 1040 screen at 0,0 may go no
    // further than 1520,740 and is put there. Width is used rather than right(), which in QRect is
    // one pixel short of left plus width.
    const int left = std::clamp(want.left(), screen.left(), screen.left() + screen.width() - size.width());
    const int top = std::clamp(want.top(), screen.top(), screen.top() + screen.height() - size.height());
    return QRect(QPoint(left, top), size);
}

void KeepOnScreen(QWidget* form) {
    if (!form) return;
    QWidget* frame = frameOf(form);
    // With its title bar and borders: a move places the frame, a resize sizes what is inside it.
    const QRect now = frame->frameGeometry();
    const QRect fit = FitOnScreen(now, availableFor(frame));
    if (fit == now) return;
    frame->move(fit.topLeft());
    // The excess is taken off the inner size, as the borders do not shrink. Example: a frame 1130
    // high that must fit 1040 loses 90, so an inner height of 1100 becomes 1010.
    if (fit.size() != now.size()) frame->resize(frame->size() - (now.size() - fit.size()));
}

void UsePositionTable(std::shared_ptr<clsDbAdo> db) {
    // The flag must be set before the move, which leaves db empty.
    gUsePosTable = db != nullptr;
    gDbPos = std::move(db);
}

bool UsesPositionTable() { return gUsePosTable; }

FormPlace FormPlaceOf(const QWidget* form) {
    const QWidget* frame = frameOf(form);
    FormPlace p;
    const Qt::WindowStates s = frame->windowState();
    // A window can carry both flags at once; minimised is tested first and wins.
    p.State = (s & Qt::WindowMinimized) ? 1 : (s & Qt::WindowMaximized) ? 2 : 0;
    p.Left = PixelsToTwips(frame->x());
    p.Top = PixelsToTwips(frame->y());
    p.Width = PixelsToTwips(frame->width());
    p.Height = PixelsToTwips(frame->height());
    return p;
}

void LoadFormPos(QWidget* form, bool keepPlace, long left, long top, long width, long height, long state) {
    if (!form) return;
    if (gUsePosTable) return LoadFormPosDB(form, QString(), false, left, top, width, height, state);
    loadFromRegistry(form, QString(), form->objectName(), keepPlace, left, top, width, height, state);
}

void LoadFormPosEx(QWidget* form, const QString& subName, bool keepPlace, long left, long top, long width,
                   long height, long state) {
    if (!form) return;
    if (gUsePosTable) return LoadFormPosDB(form, subName, false);
    loadFromRegistry(form, subName, subName, keepPlace, left, top, width, height, state);
}

void LoadFormPosDB(QWidget* form, const QString& subName, bool keepPlace, long left, long top, long width,
                   long height, long state) {
    if (!form) return;
    FormPlace p = defaultsOf(form, left, top, width, height, state);
    const QString entry = form->objectName() + subName;
    // Every step passes over its own failure: a window without a usable table keeps its geometry.
    if (gDbPos) {
        // Loading and saving must build the same query text and entry name, or a saved place is
        // not found again. If several records match, both use the first.
        RecordsetPtr rs = gDbPos->OpenRs(QStringLiteral("Select * From RegPostion Where Name =") + SqlQuote(entry));
        if (rs && rs->RecordCount() > 0) {
            rs->MoveFirst();
            p.State = roundedField(*rs, "State");
            p.Left = roundedField(*rs, "Left");
            p.Top = roundedField(*rs, "Top");
            p.Width = roundedField(*rs, "Width");
            p.Height = roundedField(*rs, "Height");
        } else if (rs) {
            centreUnplaced(form, p, left, top);
            // The first opening stores its record at once, with the defaults and the centred
            // place, so the next load finds an entry even if the window is never saved.
            rs->AddNew();
            rs->SetField(QStringLiteral("Name"), entry);
            rs->SetField(QStringLiteral("State"), qint64(p.State));
            rs->SetField(QStringLiteral("Left"), qint64(p.Left));
            rs->SetField(QStringLiteral("Top"), qint64(p.Top));
            rs->SetField(QStringLiteral("Width"), qint64(p.Width));
            rs->SetField(QStringLiteral("Height"), qint64(p.Height));
            rs->Update();
        }
    }
    // Sizes under 500 twips, zero and negative ones included, are taken as unusable: 450 twips
    // would be 30 pixels and become 3000, or 200 pixels. This runs after the record was added, so
    // the record keeps the unadjusted size.
    if (p.Width < 500) p.Width = 3000;
    if (p.Height < 500) p.Height = 3000;
    place(form, p, keepPlace);
    ApplyFormLanguage(form, entry, form->windowTitle());
    LoadCtrlFont(form);
}

void SaveFormPos(QWidget* form) {
    if (!form) return;
    if (gUsePosTable) return SaveFormPosDB(form, QString());
    saveToRegistry(form, QString());
}

void SaveFormPosEx(QWidget* form, const QString& subName) {
    if (!form) return;
    if (gUsePosTable) return SaveFormPosDB(form, subName);
    saveToRegistry(form, subName);
}

void SaveFormPosDB(QWidget* form, const QString& subName) {
    if (!form || !gDbPos) return;
    const FormPlace p = FormPlaceOf(form);
    const QString entry = form->objectName() + subName;
    RecordsetPtr rs = gDbPos->OpenRs(QStringLiteral("Select * From RegPostion Where Name =") + SqlQuote(entry));
    if (!rs) return;
    if (rs->RecordCount() > 0) {
        rs->MoveFirst();
        // A place stored already is not written again: each write waits for the disk, at every closing.
        if (roundedField(*rs, "State") == p.State &&
            (p.State != 0 || (roundedField(*rs, "Left") == p.Left && roundedField(*rs, "Top") == p.Top &&
                              roundedField(*rs, "Width") == p.Width && roundedField(*rs, "Height") == p.Height)))
            return;
    } else {
        // A new record still needs its name, so Name is set below for both cases.
        rs->AddNew();
    }
    rs->SetField(QStringLiteral("Name"), entry);
    rs->SetField(QStringLiteral("State"), qint64(p.State));
    // An existing record keeps its earlier normal place when the window closes maximised or
    // minimised; only State changes.
    if (p.State == 0) {
        rs->SetField(QStringLiteral("Left"), qint64(p.Left));
        rs->SetField(QStringLiteral("Top"), qint64(p.Top));
        rs->SetField(QStringLiteral("Width"), qint64(p.Width));
        rs->SetField(QStringLiteral("Height"), qint64(p.Height));
    }
    rs->Update();
}
