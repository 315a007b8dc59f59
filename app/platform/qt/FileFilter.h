#pragma once

#include <QStringList>

#include "Afx.h"

/// A file dialog's filter ("Konstruktion|*.kon|Alle Dateien|*.*") in the form
/// of Qt's name filters: "Konstruktion (*.kon)", "Alle Dateien (*)". "*.*"
/// means every file and becomes "*".
QStringList NameFilters(const CString& filter);
