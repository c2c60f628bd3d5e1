# Cross-builds for 64-bit Windows with Debian's mingw-w64 (posix threads, so std::thread
# works), linked statically: the programs need no DLL besides the system's own.
#
# The libraries come from dev/windows-deps.sh, which builds them into a folder outside
# the clone and prints it; pass that folder as ORVALIS_WINDOWS_DEPS (environment or cache).
# The tests run under Wine through cmake/wine-run.sh, in a Wine prefix of the build tree.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw}-windres)

# The environment's folder wins over the one cached, which a newer recipe has replaced.
if(NOT "$ENV{ORVALIS_WINDOWS_DEPS}" STREQUAL "")
  set(ORVALIS_WINDOWS_DEPS "$ENV{ORVALIS_WINDOWS_DEPS}" CACHE PATH
      "The static Windows libraries built by dev/windows-deps.sh" FORCE)
endif()
if(NOT ORVALIS_WINDOWS_DEPS)
  message(FATAL_ERROR "ORVALIS_WINDOWS_DEPS is not set: run "
                      "export ORVALIS_WINDOWS_DEPS=$(dev/windows-deps.sh) first")
endif()

set(CMAKE_FIND_ROOT_PATH ${ORVALIS_WINDOWS_DEPS} /usr/${mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config answers with the static link lines of the libraries above.
set(PKG_CONFIG_EXECUTABLE ${CMAKE_CURRENT_LIST_DIR}/mingw-w64-pkg-config.sh CACHE FILEPATH "")
set(ENV{ORVALIS_WINDOWS_DEPS} "${ORVALIS_WINDOWS_DEPS}")

# Everything static, the C and C++ runtimes and winpthreads included. Code built with
# _FORTIFY_SOURCE or a stack protector (opus and FLAC are) calls into libssp.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_C_STANDARD_LIBRARIES "-lssp" CACHE STRING "")
set(CMAKE_CXX_STANDARD_LIBRARIES "-lssp" CACHE STRING "")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${CMAKE_BINARY_DIR}/wine)
