// libFuzzer entry: the input is a face index section; what decodes must
// encode, decode and encode again to the same faces and bytes.
#include "FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFaceIndex(data, size);
    return 0;
}
