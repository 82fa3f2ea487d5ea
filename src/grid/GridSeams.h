#pragma once
// What the grid layer asks of subsystems that come after it: rights, parameters and language captions.
// Their owners set these at start; unset, the grid layer denies nothing, reads every parameter as its
// default and leaves captions as the layout gives them.
#include <QObject>
#include <QString>

#include <functional>

namespace GridSeams {

inline std::function<bool(long msgId, long oper)> IsOperDenied;
inline std::function<QString(const QString& code, const QString& defaultValue)> GetParmValueEx;
inline std::function<void(QObject* object, const QString& code, const QString& name)> ApplyFormLanguage;
} // namespace GridSeams
