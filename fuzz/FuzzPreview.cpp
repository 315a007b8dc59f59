// libFuzzer entry: whatever loads gives a well-formed picture, the same held
// whole as handed on in pieces, with every number finite.
#include "FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckPreview(data, size);
    return 0;
}
