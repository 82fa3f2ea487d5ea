/*
 * Copies a contact record to the heap through its implicit copy constructor.
 */
#include "records/clsRelInfo.h"

std::unique_ptr<clsRelInfo> clsRelInfo::Clone() const { return std::make_unique<clsRelInfo>(*this); }
