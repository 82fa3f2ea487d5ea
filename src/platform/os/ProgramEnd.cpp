#include "platform/os/ProgramEnd.h"

#include <cstdio>
#include <unistd.h>

void EndProgram() {
    // _exit skips static destructors and Qt teardown, which could block or run window handlers.
    std::fflush(nullptr);
    ::_exit(ProgramEndStatus);
}
