#pragma once
// What the grid layer asks of the rest of the program: rights, parameters, language captions and the
// main window's progress display. The owners set these at start; unset, the
// grid layer denies nothing, reads every parameter as its default and shows no progress.
#include <QObject>
#include <QString>

#include <functional>

namespace GridSeams {

inline std::function<bool(long msgId, long oper)> IsOperDenied;
inline std::function<QString(const QString& code, const QString& defaultValue)> GetParmValueEx;
inline std::function<void(QObject* object, const QString& code, const QString& name)> ApplyFormLanguage;
inline std::function<void(const QString& caption)> SetProgressOn;
inline std::function<void(long percent)> SetProgressValue;
inline std::function<void()> SetProgressOff;
} // namespace GridSeams
