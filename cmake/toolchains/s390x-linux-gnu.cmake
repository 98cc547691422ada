# 64-bit IBM Z, big-endian (Debian s390x), under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(PLAXEN_TRIPLET s390x-linux-gnu)
set(PLAXEN_DEBIAN_ARCH s390x)
set(PLAXEN_RUNNER qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
