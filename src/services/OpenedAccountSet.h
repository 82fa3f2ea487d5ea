#pragma once
// What opening an account set does once its user has logged in, shared by the program and the probe.
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class clsDbAdo;

// The steps of the upper layers on an opened account set (upgrade, service and depreciation tables,
// colour layouts): filled at start-up by the layer that owns them, before any account set opens.
std::function<void(clsDbAdo&)>& AccountSetSteps();

// What opening an account set does once its user has logged in (UserName, UserID set), before its
// first window: the upper layers' steps, start lists and parameters, rights, member lists, the user's
// department. With LANXU_START_VALUES set, the start-up values are written to that file afterwards.
void PrepareOpenedAccountSet();

// The values start-up and opening an account set leave, as (name, text): what program and probe must
// agree on. The run's clock and machine facts are not among them.
QList<QPair<QString, QString>> StartupValues();
