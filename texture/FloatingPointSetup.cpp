#include "FloatingPointSetup.h"

#if defined(__i386__) && defined(_WIN32)
#include <float.h>
#elif defined(__i386__)
#include <fpu_control.h>
#endif

// 32-bit Windows programs start with the x87 unit at 64-bit precision too
// (the runtime resets it so before any constructor runs); the Windows runtime
// has its own call for the control word.
void SetDoublePrecision()
{
#if defined(__i386__) && defined(_WIN32)
    ::_control87(_PC_53, _MCW_PC);
#elif defined(__i386__)
    fpu_control_t word;
    _FPU_GETCW(word);
    word = static_cast<fpu_control_t>((word & ~_FPU_EXTENDED) | _FPU_DOUBLE);
    _FPU_SETCW(word);
#endif
}

int HasDoublePrecision()
{
#if defined(__i386__) && defined(_WIN32)
    return (::_control87(0, 0) & _MCW_PC) == _PC_53 ? 1 : 0;
#elif defined(__i386__)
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
