#pragma once
// A short wait for locks while a test holds one, the program's wait restored afterwards. Connections
// to files take the wait when they open.
#include "platform/db/clsDbAdo.h"

class ScopedBusyTimeout {
public:
    explicit ScopedBusyTimeout(int ms) : old_(BusyTimeout()) { SetBusyTimeout(ms); }
    ~ScopedBusyTimeout() { SetBusyTimeout(old_); }
    ScopedBusyTimeout(const ScopedBusyTimeout&) = delete;
    ScopedBusyTimeout& operator=(const ScopedBusyTimeout&) = delete;

private:
    int old_;
};
