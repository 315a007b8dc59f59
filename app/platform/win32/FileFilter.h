#pragma once

#include <string>

#include "Afx.h"

/// A file dialog's filter ("Konstruktion|*.kon|Alle Dateien|*.*") as the
/// system's dialog takes it: each name with its patterns beside it
/// ("Konstruktion (*.kon)") and its patterns, each closed by a zero
/// character, the whole list by another one.
std::wstring SystemFilter(const CString& filter);
