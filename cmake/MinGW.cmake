# Cross build for Windows with Debian's MinGW-w64 (POSIX threads), linked statically against the
# compiler's run-time so that only Windows' own DLLs are needed. Included by mingw-<arch>.cmake,
# which sets CMAKE_SYSTEM_PROCESSOR.
set(CMAKE_SYSTEM_NAME Windows)
set(zindle_mingw_triple ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)
set(CMAKE_C_COMPILER ${zindle_mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${zindle_mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${zindle_mingw_triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${zindle_mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
