#include "FloatingPointSetup.h"

#if defined(__i386__)
#include <fpu_control.h>
#endif

void SetDoublePrecision()
{
#if defined(__i386__)
    fpu_control_t word;
    _FPU_GETCW(word);
    word = static_cast<fpu_control_t>((word & ~_FPU_EXTENDED) | _FPU_DOUBLE);
    _FPU_SETCW(word);
#endif
}

int HasDoublePrecision()
{
#if defined(__i386__)
    fpu_control_t word;
    _FPU_GETCW(word);
    return (word & _FPU_EXTENDED) == _FPU_DOUBLE ? 1 : 0;
#else
    return 1;
#endif
}

namespace {

// Priority 101 is the first one open to programs: it runs before every static
// object of the default priority is constructed. MapTextureCoordinates.cpp
// refers to SetDoublePrecision, so the linker takes this object out of the
// static library into every program that maps.
__attribute__((constructor(101))) void SetDoublePrecisionAtStart()
{
    SetDoublePrecision();
}

}  // namespace
