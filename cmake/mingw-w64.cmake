# Cross-building for 64-bit Windows with Debian's mingw-w64 (gcc). Its posix flavour, whose C++ run
# time has std::thread and the clocks over winpthreads; everything it needs is linked in statically.
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DBRKO_WINDOWS_DEPS=DEPS ...
# DEPS is the prefix holding the Windows builds of SDL2, libpng and zlib (scripts/windows makes them).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(BRKO_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${BRKO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRKO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${BRKO_MINGW}-windres)

# Libraries and headers come from the Windows side only; programs (pkg-config, the build's own) from here.
set(CMAKE_FIND_ROOT_PATH /usr/${BRKO_MINGW} ${BRKO_WINDOWS_DEPS})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BRKO_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The build runs its own tools (the driver and font makers) as it goes: under wine here.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(BRKO_WINE wine)
  if(BRKO_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${BRKO_WINE})
  endif()
endif()
