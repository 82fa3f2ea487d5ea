#pragma once
// Fills the entries through which lower layers reach upper ones during start-up: the module windows
// and the steps on an opened account set. Program and probe call it first thing.
void FillStartupEntries();
