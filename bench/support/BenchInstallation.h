#pragma once
// A throw-away program folder for the window benchmarks: the settings store in it, the shipped system
// database and an empty account set made from data/.
#include <QTemporaryDir>

#include <memory>

#include "platform/db/clsDbAdo.h"

struct BenchInstallation {
    QTemporaryDir dir;
    std::shared_ptr<clsDbAdo> acct = std::make_shared<clsDbAdo>();
    std::shared_ptr<clsDbAdo> sys = std::make_shared<clsDbAdo>();

    BenchInstallation();
    // Makes these the program's databases and logs the administrator in with his rights and the layouts.
    void LoginAdmin();
};
