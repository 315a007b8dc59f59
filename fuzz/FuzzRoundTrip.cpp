// libFuzzer entry: what loads must save and load again byte-stable, holding
// the same values.
#include "FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckLoadRoundTrip(data, size);
    return 0;
}
