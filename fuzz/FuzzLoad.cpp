// libFuzzer entry: every input is loaded from memory and from a file; both
// must agree, and a load never takes in bytes that were not there.
#include "FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckLoad(data, size);
    return 0;
}
