# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers (packages
# g++-mingw-w64-x86-64-posix, binutils-mingw-w64-x86-64):
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# or, with raylib and everything else set up: scripts/setup.sh build-win --windows
#
# The "-posix" compilers use the POSIX threads model (winpthreads), which std::thread needs.
# Every program is linked statically (libgcc, libstdc++, winpthreads), so an .exe needs only the
# DLLs every Windows has (KERNEL32, msvcrt, USER32, GDI32, OPENGL32, ...). Tests and other
# programs run at build time go through Wine (CMAKE_CROSSCOMPILING_EMULATOR), when it is
# installed, so ctest runs the test suites under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUORVEL_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUORVEL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUORVEL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QUORVEL_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${QUORVEL_MINGW_TRIPLET}-ar CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${QUORVEL_MINGW_TRIPLET}-ranlib CACHE FILEPATH "Archive indexer")

# Headers, libraries and CMake packages come from the MinGW tree (and the prefixes given in
# CMAKE_PREFIX_PATH, such as the Windows raylib under .deps/), never from the Linux system;
# programs (compilers, tools) from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${QUORVEL_MINGW_TRIPLET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static runtime: -static also makes the linker take libwinpthread.a rather than its DLL.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Wine runs with a prefix of the build's own (BUILD_DIR/wine, made by scripts/setup.sh) and
# without its debug chatter on stderr, which the tests read.
find_program(QUORVEL_WINE NAMES wine)
if(QUORVEL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_COMMAND} -E env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all ${QUORVEL_WINE})
endif()
