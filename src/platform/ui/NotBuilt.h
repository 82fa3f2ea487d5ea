#pragma once
// The one place that answers for functions whose windows are not part of the program yet.
#include <QString>

// Tells the user that the named function is not available in this version.
void ShowNotBuilt(const QString& function);
// The text it shows.
QString NotBuiltText(const QString& function);
