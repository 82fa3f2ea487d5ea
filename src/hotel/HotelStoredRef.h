#pragma once
// The stored row a bill window shows, for the check that nobody changed it since: the bill (Hotel_BKKD) by
// its number with its consumption lines, or the settlement (Hotel_SFB) when the window settles one again.
// Found by number, never by the unit's ID, which the record keeps beside the bill.
#include "services/EditStamp.h"

StoredRowRef HotelStoredRef(const QString& billCode, bool settlement);
