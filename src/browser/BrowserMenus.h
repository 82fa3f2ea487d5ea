#pragma once
// The browser's context menus as data: which items a menu type holds for a browser's state, and which
// of them are enabled. The window draws them; tests and the probe read them without a display.
#include <QList>
#include <QString>
#include <QStringList>

struct PopupItem {
    long Id = 0;
    QString Caption;
    bool BeginGroup = false; // a separator above it
    bool Enabled = true;
    QList<PopupItem> Sub;    // the items of a sub-menu holder
};

// What the menus depend on.
struct PopupState {
    long SoftID = 0;         // the browser's soft type
    long GlobalSoftID = 0;   // the soft type of the current module
    long GridType = 0;
    long ShowTree = 0;
    QString TableName;
    QStringList PageKeys;    // column keys of the main grid, in column order
    bool HasPropTab = false; // a current property tab exists
    long PropGridType = 0;   // its grid type
    bool ShowProp = false;
    long BrowState = 0;
    long AuthState = 0;
};

// Menu 0 group tree, 1 main grid, 2 property grid, 5 main grid of a picker, 6 tab strip, 7 picture list,
// 8 navigation tree, 9 second property grid, 10 file list. Other types hold nothing. Menu 2 without a
// current tab fails (an empty list and *failed set).
QList<PopupItem> BuildPopupItems(const PopupState& s, long type, bool* failed = nullptr);
// The enabled rule of the command bar: 1158 only with a property area; in view-only and approval mode
// only the group, column-settings and property-area commands stay enabled.
bool PopupItemEnabled(long id, bool current, bool showProp, long browState, long authState);
// Applies the rule to every item, sub-menus included.
void ApplyPopupEnabled(QList<PopupItem>& items, bool showProp, long browState, long authState);
