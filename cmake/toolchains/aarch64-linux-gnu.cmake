# 64-bit Arm (Debian arm64), under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(PLAXEN_TRIPLET aarch64-linux-gnu)
set(PLAXEN_DEBIAN_ARCH arm64)
set(PLAXEN_RUNNER qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
