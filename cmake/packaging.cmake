# What `cmake --install` puts in place, in the GNU directories under the prefix, the checks
# of what is shipped, and the Debian package that CPack builds from the installed files
# (`make package`).
#   bin/plaxen                          the program, stripped in the package
#   share/man/man1/plaxen.1.gz          the manual page
#   share/doc/plaxen/copyright          the licences, in Debian's machine-readable form
#   share/doc/plaxen/changelog.gz       the changes of each version, in Debian's form
# The page and the changelog are compressed with gzip -9n (no name or time stamp inside, so
# that the same source gives the same bytes), as Debian's policy asks.
include(GNUInstallDirs)
# Every file is of the component "plaxen", which the package installs by name: CMake then
# records the package's staging install in a manifest of its own (install_manifest_plaxen.txt),
# and install_manifest.txt stays the record of the user's last whole install.
install(TARGETS plaxen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT plaxen)

find_program(GZIP_PROGRAM gzip REQUIRED)
set(plaxen_gzip_dir ${CMAKE_BINARY_DIR}/gzipped)
set(plaxen_gzipped)
foreach(source docs/plaxen.1 cmake/debian/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${plaxen_gzip_dir}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${source} ${plaxen_gzip_dir}/${name}
    COMMAND ${GZIP_PROGRAM} -9nf ${plaxen_gzip_dir}/${name}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source}
    COMMENT "Compressing ${source}" VERBATIM)
  list(APPEND plaxen_gzipped ${plaxen_gzip_dir}/${name}.gz)
endforeach()
add_custom_target(plaxen_gzipped_docs ALL DEPENDS ${plaxen_gzipped})
install(FILES ${plaxen_gzip_dir}/plaxen.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
  COMPONENT plaxen)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright ${plaxen_gzip_dir}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT plaxen)
# A whole install (no component named, as `cmake --install` runs) records its prefix beside
# its manifest, for the uninstall.
install(CODE "if(NOT CMAKE_INSTALL_COMPONENT)
  file(WRITE \"${CMAKE_BINARY_DIR}/install_prefix.txt\" \"\${CMAKE_INSTALL_PREFIX}\")
endif()" COMPONENT plaxen)

# `cmake --build BUILD --target uninstall` removes the files the last whole `cmake
# --install` of this build recorded, only those under the prefix it recorded, and the
# program's own folder once it is empty.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -DPREFIX_RECORD=${CMAKE_BINARY_DIR}/install_prefix.txt
          -DFOLDERS=${CMAKE_INSTALL_DOCDIR}
          -P ${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake
  VERBATIM)

# The web build's program runs only in its page: it has no command line to test here.
if(BUILD_TESTING AND NOT EMSCRIPTEN)
  # The manual page renders without a warning and names this version (skipped without groff).
  add_test(NAME manual_page
    COMMAND sh ${PROJECT_SOURCE_DIR}/docs/check-man-page.sh ${PROJECT_SOURCE_DIR}/docs/plaxen.1
            ${PROJECT_VERSION})
  # The command line as the page describes it: --version (the version on its first line)
  # and --help on standard output with status 0, any other argument refused with status 2.
  # "$@" is the program, after the emulator that runs it in a cross build. On Windows these
  # texts end their lines in CR LF, as text there does.
  set(plaxen_command ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:plaxen>)
  add_test(NAME command_line_version COMMAND sh -c
    "v=$(\"$@\" --version | tr -d '\\r') && test \"$(echo \"$v\" | head -n 1)\" = \"plaxen ${PROJECT_VERSION}\""
    sh ${plaxen_command})
  add_test(NAME command_line_help COMMAND sh -c
    "\"$@\" --help | tr -d '\\r' | grep -q '^Usage: plaxen$'" sh ${plaxen_command})
  add_test(NAME command_line_refusal COMMAND sh -c
    "\"$@\" --frobnicate 2>/dev/null; test $? -eq 2" sh ${plaxen_command})
  set_tests_properties(manual_page command_line_version command_line_help command_line_refusal
    PROPERTIES LABELS docs)
  set_tests_properties(manual_page PROPERTIES SKIP_RETURN_CODE 77)
  # A build without tests, as distributions make it, in a tree of its own: it needs no test
  # library, installs the files above and uninstalls exactly them. The Windows build is
  # handed out as a zip file instead (tools/dist).
  if(NOT WIN32)
    set(plaxen_install_check_arguments -G ${CMAKE_GENERATOR}
      -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER})
    if(CMAKE_TOOLCHAIN_FILE)
      list(APPEND plaxen_install_check_arguments -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE})
    endif()
    add_test(NAME install_and_uninstall
      COMMAND sh ${PROJECT_SOURCE_DIR}/tools/check-install ${PROJECT_SOURCE_DIR}
              ${CMAKE_BINARY_DIR}/install-check ${plaxen_install_check_arguments})
    set_tests_properties(install_and_uninstall PROPERTIES LABELS install PROCESSORS 2)
  endif()
endif()

set(PLAXEN_PACKAGE_MAINTAINER "plaxen maintainers <maintainers@plaxen.invalid>" CACHE STRING
  "The Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plaxen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "solve a pair of linear equations on an 80x25 colour text screen")
set(CPACK_PACKAGE_CONTACT ${PLAXEN_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PLAXEN_PACKAGE_MAINTAINER})
# The extended description; CPack puts the summary before it and indents its lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "plaxen asks for the coefficients of two equations aX+bY+c=0 in a dialogue
on an emulated colour text screen drawn in the terminal, solves the pair by
Cramer's rule in single precision and prints the solution in its own number
format, or says that the lines are parallel. Its line editor knows the PC
editing keys; with standard input or output redirected it reads and writes
plain bytes, for scripts.")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time libraries the program links against, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# The package's files, staged by an install of their component (see above).
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};plaxen;/")
include(CPack)
