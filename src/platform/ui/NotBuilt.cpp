/*
 * Builds the notice from a function's caption, stripped of its "&" shortcut marks, and shows it
 * through MsgBox.
 */
#include "platform/ui/NotBuilt.h"

#include "platform/ui/MsgBox.h"

QString NotBuiltText(const QString& function) {
    QString name = function;
    name.remove(QLatin1Char('&'));
    return QStringLiteral("【") + name + QStringLiteral("】功能尚未完成，本版本暂不提供。");
}

void ShowNotBuilt(const QString& function) { MsgBox(NotBuiltText(function), vbInformation); }
