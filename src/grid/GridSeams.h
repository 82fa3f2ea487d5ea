#pragma once
// What the grid layer asks of other subsystems: rights, parameters and language captions. Each defaults
// to the real procedure; tests may put stand-ins in.
#include <QDialog>
#include <QObject>
#include <QString>

#include <functional>

#include "app/ParmSet.h"
#include "services/mdlSystem.h"
#include "settings/FormLanguage.h"

class GridModel;

namespace GridSeams {

inline std::function<bool(long msgId, long oper)> IsOperDenied = ::IsOperDenied;
inline std::function<QString(const QString& code, const QString& defaultValue)> GetParmValueEx = ::GetParmValueEx;
inline std::function<void(QObject* object, const QString& code, const QString& name)> ApplyFormLanguage =
    ::ApplyFormLanguage;
// The goods picker pop-up that ShowPopEditor opens; the trees layer sets it at start.
inline std::function<bool(GridModel* grid, const QString& colKey, const QString& title, QString& text, long kind)> PopEditor;
// Shows a pop-up or input box modally; tests and the probe answer it instead.
inline std::function<int(QDialog* dialog)> RunModal = [](QDialog* d) { return d->exec(); };
} // namespace GridSeams
