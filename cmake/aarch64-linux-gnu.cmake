# Cross-building for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu and the arm64 development
# packages installed beside the machine's own (multiarch: their libraries in /usr/lib/aarch64-linux-gnu).
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake ...
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# pkg-config reads the arm64 packages' files only; their paths are the machine's own multiarch folders.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# The build runs its own tools (the driver, font and icon makers) as it goes: under qemu's user mode.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(BRKO_QEMU_AARCH64 qemu-aarch64-static)
  if(BRKO_QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${BRKO_QEMU_AARCH64} -L /usr/aarch64-linux-gnu)
  endif()
endif()
