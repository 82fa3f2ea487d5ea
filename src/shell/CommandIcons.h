#pragma once
// Pictures of the main window: the command icons by command ID and the program's own icon.
//
// Command icons come from the desktop's free Adwaita icon theme (Debian package adwaita-icon-theme,
// LGPL-3 / CC-BY-SA 3.0), read from its files so that they look the same on every desktop. Where the
// theme is missing, a small badge is drawn instead.
#include <QIcon>
#include <QString>

// The icon of a command; a null icon for commands that show none.
QIcon CommandIcon(long id);
// The theme's file name of a command's icon; empty when the command has none.
QString CommandIconName(long id);
// An icon of the theme by its file name ("format-text-bold"); a drawn badge where the theme has none.
QIcon ThemeIcon(const QString& name);
// The shared toolbar picture of a button key (without regard to case); a null icon for keys without one.
QIcon ToolbarIcon(const QString& key);
QString ToolbarIconName(const QString& key);
// The program's icon (the toolbar icon "Equip"), drawn for the project.
QIcon AppIcon();
