#include "MainApp.h"

/// The one application object.
CMainApp theApp;
