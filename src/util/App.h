#pragma once
// What the original read from its App object: program folder, executable name, title, version.
#include <QString>

namespace App {

// The program folder: LANXU_HOME when set, otherwise the folder of the running executable.
QString Path();
// Always "lanxu": probe and tests must reach the same settings keys as the program.
QString EXEName();
QString Title();
void SetTitle(const QString& title);

inline constexpr int Major = LANXU_VERSION_MAJOR;
inline constexpr int Minor = LANXU_VERSION_MINOR;
inline constexpr int Revision = LANXU_VERSION_PATCH;

} // namespace App
