# 32-bit x86 (Debian i386): the x87 evaluates floating point; runs natively.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(PLAXEN_TRIPLET i686-linux-gnu)
set(PLAXEN_MULTIARCH i386-linux-gnu)
set(PLAXEN_DEBIAN_ARCH i386)
set(PLAXEN_RUNNER loader)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
