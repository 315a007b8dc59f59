# Warnings, and the floating-point settings that keep the mapping bit-exact.
#
# These options are added after whatever CMAKE_CXX_FLAGS a packager sets, so
# -ffast-math or a default of fused multiply-add (-march=native on a machine
# with FMA) cannot change a single rounding step.
add_library(sorbelt_settings INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(sorbelt_settings INTERFACE
    -Wall -Wextra -Wpedantic
    -ffp-contract=off -fno-fast-math -fno-unsafe-math-optimizations
    -fno-associative-math -fno-reciprocal-math -fno-finite-math-only
    -fsigned-zeros -fmath-errno)
  # Linking with -ffast-math would add start-up code that flushes subnormal
  # numbers to zero; the later -fno-fast-math keeps it out.
  target_link_options(sorbelt_settings INTERFACE -fno-fast-math)
  # 32-bit x86: do the double arithmetic in SSE2 registers, not in the
  # 80-bit x87 stack, so every operation rounds to double on its own.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "i.86|x86|AMD64|x86_64")
    target_compile_options(sorbelt_settings INTERFACE -msse2 -mfpmath=sse)
  endif()
  # GCC 12 at -O3 takes libstdc++'s own string concatenation for an
  # overlapping copy (GCC bug 105329); the warning says nothing about our code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(sorbelt_settings INTERFACE -Wno-restrict)
  endif()
  # Clang 14 writes DWARF 5 forms that the valgrind of Debian 12 cannot read;
  # version 4 is read by every debugger and by valgrind. Adds no -g itself.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(sorbelt_settings INTERFACE -fdebug-default-version=4)
  endif()
  if(SORBELT_WERROR)
    target_compile_options(sorbelt_settings INTERFACE -Werror)
  endif()
endif()

# The sanitizers, for every target of ours that links the settings (the
# libraries, the programs, the tests); not for what stands in for the C
# library in a preloaded shim. Every error stops the program, so no test can
# pass over one.
if(SORBELT_SANITIZE)
  target_compile_options(sorbelt_settings INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(sorbelt_settings INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# Windows 7 and later: the system headers hide every later call.
if(WIN32)
  target_compile_definitions(sorbelt_settings INTERFACE _WIN32_WINNT=0x0601 WINVER=0x0601)
endif()
