# 64-bit Windows with Debian's mingw-w64, run under Wine:
#   cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(SORBELT_MINGW_TRIPLET x86_64-w64-mingw32)
set(SORBELT_WINE_ARCH win64)
include(${CMAKE_CURRENT_LIST_DIR}/MingwW64.cmake)
