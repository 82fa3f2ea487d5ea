#pragma once
// The font configuration (some sixty files of rules and the font caches, a tenth of a start's work) is
// read on a second thread while the program starts; the splash window's first text then finds it read.
// Call before anything draws text; it does nothing where the configuration library is not loaded.
#include <QList>
#include <QStringList>

void StartFontConfigLoad();
// Waits for that load: before the first text (a second reading on this thread would cost the whole load
// again), and before the application object goes, whose font database frees the configuration.
void FinishFontConfigLoad();

// Once the application object is made: on another thread, after the configuration, the font database is
// filled and each of these font families (a list each, as QFont::families) is looked up with the faces
// the configuration gives for what it lacks. The process-wide parts (the database, the lists of faces
// that fill in) are then ready when the main thread's windows first measure text in them.
void StartFontLookUp(const QList<QStringList>& families);
// Waits for the look-up; before the application object goes.
void FinishFontLookUp();
