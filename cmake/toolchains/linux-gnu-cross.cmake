# Cross builds for Linux with Debian's cross compilers (g++-TRIPLET). Each target's file in
# this folder sets PLAXEN_TRIPLET (the GNU triplet), PLAXEN_MULTIARCH when Debian's folder
# of the architecture's libraries has another name, PLAXEN_DEBIAN_ARCH and PLAXEN_RUNNER (how a test program runs: qemu-user, or the target's
# own dynamic loader where the build machine runs the code natively), then includes this.
#
# The target's C and C++ runtime come from the cross prefix /usr/TRIPLET, never from
# Debian multiarch: a multiarch libc6 of another architecture is another build of glibc,
# and its libc with the cross prefix's loader hangs in pthread_create. GMP, which only the
# test oracles need, comes from the target's Debian packages unpacked under
# build/cross-deps/ARCH by tools/cross-deps (no installation, so no version coupling with
# the build machine's libc6).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_LIBRARY_ARCHITECTURE ${PLAXEN_TRIPLET})

set(CMAKE_C_COMPILER ${PLAXEN_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${PLAXEN_TRIPLET}-g++)

get_filename_component(plaxen_source_dir "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(plaxen_cross_runtime /usr/${PLAXEN_TRIPLET}/lib)
set(plaxen_cross_deps ${plaxen_source_dir}/build/cross-deps/${PLAXEN_DEBIAN_ARCH})
if(NOT DEFINED PLAXEN_MULTIARCH)
  set(PLAXEN_MULTIARCH ${PLAXEN_TRIPLET})
endif()
set(plaxen_cross_library_path
  "${plaxen_cross_runtime}:${plaxen_cross_deps}/usr/lib/${PLAXEN_MULTIARCH}")

# The C library's character set converters, from the target's own Debian C library.
set(plaxen_gconv_path GCONV_PATH=${plaxen_cross_deps}/gconv)
if(PLAXEN_RUNNER STREQUAL "loader")
  # The build machine runs the code itself: the cross prefix's loader starts each program.
  file(GLOB plaxen_loader ${plaxen_cross_runtime}/ld-linux*.so.*)
  set(CMAKE_CROSSCOMPILING_EMULATOR env ${plaxen_gconv_path}
    ${plaxen_loader} --library-path ${plaxen_cross_library_path})
else()
  # -L: the target's dynamic loader lives under the cross prefix.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PLAXEN_RUNNER} -L /usr/${PLAXEN_TRIPLET}
    -E LD_LIBRARY_PATH=${plaxen_cross_library_path} -E ${plaxen_gconv_path})
endif()

# Programs (cmake, pkg-config, bash) are the build machine's; libraries, headers and
# package configurations must be the target's, never the x86-64 ones beside them.
set(CMAKE_FIND_ROOT_PATH /usr/${PLAXEN_TRIPLET} ${plaxen_cross_deps})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
