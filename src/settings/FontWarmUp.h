#pragma once
// The font configuration (some sixty files of rules and the font caches, a tenth of a start's work) is
// read on a second thread while the program starts; the splash window's first text then finds it read.
// Call before anything draws text; it does nothing where the configuration library is not loaded.
void StartFontConfigLoad();
// Lets the thread go on to list the installed fonts once the application object exists.
void FontDatabaseMayLoad();
// Waits for that load: before the first text (a second reading on this thread would cost the whole load
// again), and before the application object goes, whose font database frees the configuration.
void FinishFontConfigLoad();
