# Shared by the mingw-w64 toolchain files, which set SORBELT_MINGW_TRIPLET and
# SORBELT_WINE_ARCH first.
#
# Debian's plain x86_64-w64-mingw32-g++ points at the win32 thread variant,
# which has no std::thread or std::mutex; the -posix compilers have both.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${SORBELT_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SORBELT_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${SORBELT_MINGW_TRIPLET}-windres)

# Only the target's own headers and libraries; programs come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${SORBELT_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The GCC, C++ and thread runtimes linked in, so that every .exe needs only
# the DLLs Windows itself has.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Programs built here run under Wine, in a prefix of this build folder's own,
# made on the first run.
set(CMAKE_CROSSCOMPILING_EMULATOR
  ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${SORBELT_WINE_ARCH} ${CMAKE_BINARY_DIR}/wine-prefix)
