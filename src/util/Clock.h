#pragma once
#include <QDateTime>

// Every reading of the clock goes through here; LANXU_NOW ("yyyy-MM-dd HH:mm:ss") fixes it for tests.
QDateTime Now();
QDate Today();
