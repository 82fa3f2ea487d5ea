#pragma once
// What the group tree picker decides without its window: the user's restriction on a group table and
// whether a picked group lies inside it.
#include <QString>

// The condition that limits the picker's tree to the user's groups: empty when the all-groups flag is 1
// or the user may use every group. withParent 1 also admits the ancestors of the user's department,
// so the path down to it can be shown.
QString TreePickRestriction(const QString& table, long allRight, long withParent);
// True when the restriction admits the group: it is empty, or the group's ID is one of the IDs it lists
// before its closing 0 (whole IDs compared: 2 is not in 12).
bool TreePickAllowed(const QString& restriction, long id);
// The refusal shown for a group outside the user's groups.
QString TreePickRefusal(const QString& nodeText);
