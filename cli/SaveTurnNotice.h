#pragma once

#include "FileReplace.h"

/// Tells on standard error what a save meets when another process saves the
/// same file (FileReplace.h, SetTurnNotice): one line for each save that
/// waits or goes on unlocked.
void ReportSaveTurn(TurnNotice what, const char* path);
