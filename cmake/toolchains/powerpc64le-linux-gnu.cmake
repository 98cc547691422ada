# 64-bit POWER, little-endian (Debian ppc64el), under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(PLAXEN_TRIPLET powerpc64le-linux-gnu)
set(PLAXEN_DEBIAN_ARCH ppc64el)
set(PLAXEN_RUNNER qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
