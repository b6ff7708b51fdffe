// How the solver window is reached: its English translation, F2 in another window, and the window alone.
#pragma once

#include "StartOptions.h"

class QWidget;
class SolverWindow;

// Installs the solver window's English texts when the user's first UI language is
// English, true when it did; otherwise Qt's own Chinese texts where they are installed.
bool LoadSolverTranslation();

// F2 in `window` opens the solver window (one, kept while `window` lives) and raises it.
void InstallSolverShortcut(QWidget* window);
// The window that F2 in `window` opened, or null.
SolverWindow* SolverWindowOf(QWidget* window);

// Shows the solver window alone, fills and runs the command line's query when one was
// given, and serves events until it closes; returns the exit code.
int RunSolverAlone(const StartOptions& options);
