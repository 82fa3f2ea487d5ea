#pragma once
// Window positions (module mdlReg). A window restores its state, place and size as it loads and saves
// them as it unloads, under its objectName followed by a sub-name for windows with several roles. The
// entries live in the registry until start-up switches to table RegPostion of the system database.
// Place and size are stored in twips (15 a pixel) and converted here; a load also applies the window's
// language captions and, in table mode, its control fonts.
#include <QList>
#include <QRect>
#include <QString>

#include <memory>

class QWidget;
class clsDbAdo;

// Stored values: State 0 normal, 1 minimised, 2 maximised; Left, Top, Width, Height in twips.
struct FormPlace {
    long State = 0, Left = 0, Top = 0, Width = 0, Height = 0;
};


// The window's place and size (pixels) moved and shrunk to lie wholly on the available area that shows
// most of it, or on the first one when it lies off every one: a damaged entry never opens a window
// larger than the screen or out of sight.
QRect FitOnScreen(const QRect& want, const QList<QRect>& available);

// A shown window whose layout made it taller or wider than its stored place moved (and shrunk as far as it
// allows) back onto the screen.
void KeepOnScreen(QWidget* form);

// Table mode from here on, on the given connection (start-up passes gDbSys); a null connection goes
// back to the registry.
void UsePositionTable(std::shared_ptr<clsDbAdo> db);
bool UsesPositionTable();

// The window's state and normal geometry as stored (twips).
FormPlace FormPlaceOf(const QWidget* form);

// Zero stands for a value not given. Only the main window passes defaults; they make its first opening
// in either form. A window opened for the first time without a given place is centred over its owner
// window (or its screen).
void LoadFormPos(QWidget* form, bool keepPlace = false, long left = 0, long top = 0, long width = 0,
                 long height = 0, long state = 0);
void LoadFormPosEx(QWidget* form, const QString& subName, bool keepPlace = false, long left = 0, long top = 0,
                   long width = 0, long height = 0, long state = 0);
void LoadFormPosDB(QWidget* form, const QString& subName, bool keepPlace = false, long left = 0, long top = 0,
                   long width = 0, long height = 0, long state = 0);
void SaveFormPos(QWidget* form);
void SaveFormPosEx(QWidget* form, const QString& subName);
void SaveFormPosDB(QWidget* form, const QString& subName);
