# Cross build for 64-bit Arm Linux with Debian's cross compilers (g++-aarch64-linux-gnu).
# Test programs run under qemu-user, so ctest runs the same tests as on the build machine.
# Libraries of the target architecture come from Debian multiarch (for instance
# libgmp-dev:arm64, in /usr/lib/aarch64-linux-gnu); GoogleTest is built from source.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# -L: the target's dynamic loader lives under the cross prefix. The C and C++ runtime must
# come from beside it too: the multiarch libc6:arm64 (a dependency of libgmp-dev:arm64) is
# another build of glibc, and its libc with the cross prefix's loader hangs in
# pthread_create. Libraries found only in multiarch (GMP) are still found there.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/${CMAKE_LIBRARY_ARCHITECTURE}
  -E LD_LIBRARY_PATH=/usr/${CMAKE_LIBRARY_ARCHITECTURE}/lib)

# Programs (cmake, pkg-config, bash) are the build machine's; libraries, headers and
# package configurations must be the target's, never the x86-64 ones beside them.
set(CMAKE_FIND_ROOT_PATH /usr/${CMAKE_LIBRARY_ARCHITECTURE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
