# 32-bit Windows with Debian's mingw-w64, run under Wine:
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-i686.cmake
set(CMAKE_SYSTEM_PROCESSOR i686)
set(SORBELT_MINGW_TRIPLET i686-w64-mingw32)
set(SORBELT_WINE_ARCH win32)
include(${CMAKE_CURRENT_LIST_DIR}/MingwW64.cmake)
