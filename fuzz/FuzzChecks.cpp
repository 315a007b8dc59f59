/*
 * Reports a failed check by ending the process, and finds a check by its name in a fixed table.
 */
#include "FuzzChecks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void FuzzFault(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    // abort need not flush open streams, so the message goes out first.
    std::fflush(stderr);
    std::abort();
}

// The null row ends the search; new targets go above it.
const FuzzTarget kFuzzTargets[] = {
    {"fuzz-load", CheckLoad},
    {"fuzz-roundtrip", CheckLoadRoundTrip},
    {"fuzz-face-index", CheckFaceIndex},
    {"fuzz-preview", CheckPreview},
    {nullptr, nullptr},
};

const FuzzTarget* FindFuzzTarget(const char* name)
{
    for (const FuzzTarget* target = kFuzzTargets; target->name != nullptr; ++target)
        if (std::strcmp(target->name, name) == 0)
            return target;
    return nullptr;
}
