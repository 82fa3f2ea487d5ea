#pragma once
// A step the original passed over on error ("On Error Resume Next"): whatever it raises is cleared and
// the caller goes on with its next step.
#include "util/Err.h"

template <class F>
void ResumeNext(F&& body) {
    try {
        body();
    } catch (...) {
    }
    Err::Clear();
}
