#pragma once
// Captions in the second language (module mdlSystem). The language file gDbLan holds one FrmList row
// per captioned object (a window, or a toolbar, tree, grid or tab control handed over by itself) and
// one FrmDetail row per caption. With LanKind = 1, LanDebug = 1 records the captions an object shows
// (capture) and LanMul = 1 replaces them by the stored titles (load); both may run, capture first.
//
// Controls are found by objectName and widget kind:
//   window        its title (key: objectName) and every QLabel, QCheckBox, QPushButton and QGroupBox on
//                 it, nested ones too, but not those of child windows (key: the control's objectName;
//                 controls without a name are Qt's own and are passed over)
//   QMenuBar      first level: command id + position; second level: command id
//   GridView      header texts of the non-fixed columns by column key
//   GridModel     the same (the grid layer hands over only grids laid out with their captions)
//   QTreeWidget   every node by its key (column 0, kLanKeyRole)
//   QToolBar      buttons by objectName; a button's drop-down items by button + item objectName
//   QListWidget   every item by its key (kLanKeyRole)
//   QTabWidget / QTabBar  tabs by tab data + "K", or index + "K"
// A command's id is its QAction's data().
#include <QHash>
#include <QString>

class QObject;

inline constexpr int kLanKeyRole = 0x0100; // Qt::UserRole: the key of a tree node or list item

// Caption key -> title of one object; the first row of a key wins.
using LanCaptionMap = QHash<QString, QString>;

// The one entry point: capture and/or load the captions of a window or control. Never raises.
void ApplyFormLanguage(QObject* object, const QString& code, const QString& name);
class QToolBar;
// Gives a toolbar the shared icons and its language captions.
void InitToolBar(QToolBar* toolbar);
// One mode for one object: finds (capture: creates) its FrmList row and walks the object.
void SerialLan(QObject* object, const QString& code, const QString& name, bool load);
// The walk over one object's captions.
void SerialLanCtrl(QObject* object, long objectId, bool load);
// Records one caption unless the object already has a row for its key.
void SetLanCtrlCaption(long objectId, const QString& key, const QString& caption, const QString& title);
// Every caption of one object.
LanCaptionMap LoadLanCaptions(long objectId);

// The title the language file gives a caption of an object, by the object's code and the caption's
// key; empty when there is none.
QString LanCaptionOf(const QString& code, const QString& key);
