#pragma once
// Product parameters: the SoftParm row of the current module (SoftID) of the system database.

// Reads the row of SoftID into the product-parameter globals; ends the program when the system
// database has no such row. Module 0 reads nothing.
void InitSoftParm();
