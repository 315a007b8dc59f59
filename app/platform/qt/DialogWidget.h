#pragma once

class CDialog;
class DialogUnits;
class QDialog;

// The Qt window of a dialog, for the tests that drive it as a widget.

/// The widget the dialog is shown as.
QDialog* DialogWidget(const CDialog& dialog);
/// The dialog units of the dialog's font, once DoModal created its controls.
const DialogUnits& DialogUnitsOf(const CDialog& dialog);
