#pragma once

#include "FileFaults.h"

/// While it lives, the `nth` (from 1) step of the kind `step` that the file
/// layer takes fails as if the system had refused it; the steps are counted
/// from its making. One at a time.
class InjectedFileFault {
public:
    InjectedFileFault(FileStep step, int nth);
    ~InjectedFileFault();
    InjectedFileFault(const InjectedFileFault&) = delete;
    InjectedFileFault& operator=(const InjectedFileFault&) = delete;

    /// How many steps of the kind were taken so far, the failed one included.
    int Taken() const;
};

/// The name of a step as SORBELT_FILE_FAULT spells it ("read", "create",
/// "write", "flush", "close", "replace", "thread").
const char* FileStepName(FileStep step);
