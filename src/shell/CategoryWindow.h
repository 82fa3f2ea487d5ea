#pragma once
// The category dialog (类别维护) as the main window opens it: the dialog lives above the shell, so it
// registers its opener at start-up.
#include <functional>

class QWidget;

void SetCategoryWindowOpener(std::function<void(QWidget* owner)> opener);
// Opens the dialog on every list, modeless over owner; false when none is registered.
bool OpenCategoryWindow(QWidget* owner);
