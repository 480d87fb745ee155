# Cross build of the 32-bit Windows console programs with MinGW-w64 (i686).
# The "-posix" compilers have the thread support that GoogleTest needs.
# Everything links statically, so the programs need no DLL but Windows' own.
# Tests, and the listing of the tests, run the programs under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Doubles are computed in SSE2 registers, not in the x87's 80-bit ones, so
# that every sum and product rounds as on x86-64 and the programs write the
# numbers that the Linux programs write. (The C library's sine and cosine
# may still differ in the last bit, far below the six decimals printed.)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run)

# The build machine's own compiler, for the Linux programs that the
# Windows chain is compared with.
set(OLCHAIN_NATIVE_CXX_COMPILER c++ CACHE STRING "C++ compiler of the build machine")
