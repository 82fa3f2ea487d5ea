// Running totals of contracts and projects.
#include "records/mdlControl.h"

// Contract totals come with the contract module; until then a saved payment leaves them as they are.
void UpdateHTLR(const QString&, long, const QString&, long) {}
