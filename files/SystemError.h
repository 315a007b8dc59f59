#pragma once

#include <windows.h>

/// Windows only: the errno value the file layer reports for a system error
/// code, so that callers read the same values on every system. A file that
/// another program holds open (a sharing or lock violation) is EBUSY.
int ErrnoOfSystemError(DWORD code);
