# 32-bit Arm with hardware floating point (Debian armhf), under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(PLAXEN_TRIPLET arm-linux-gnueabihf)
set(PLAXEN_DEBIAN_ARCH armhf)
set(PLAXEN_RUNNER qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
