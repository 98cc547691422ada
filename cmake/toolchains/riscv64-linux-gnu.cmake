# 64-bit RISC-V (Debian riscv64), under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(PLAXEN_TRIPLET riscv64-linux-gnu)
set(PLAXEN_DEBIAN_ARCH riscv64)
set(PLAXEN_RUNNER qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
