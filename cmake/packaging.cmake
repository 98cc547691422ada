# What `cmake --install` puts in place besides the program, the checks of what is shipped,
# and the Debian package that CPack builds from the installed files (`make package`).
include(GNUInstallDirs)
install(FILES ${PROJECT_SOURCE_DIR}/docs/plaxen.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(PLAXEN_BUILD_TESTS)
  # The manual page renders without a warning and names this version (skipped without groff).
  add_test(NAME manual_page
    COMMAND sh ${PROJECT_SOURCE_DIR}/docs/check-man-page.sh ${PROJECT_SOURCE_DIR}/docs/plaxen.1
            ${PROJECT_VERSION})
  # The command line as the page describes it: --version (the version on its first line)
  # and --help on standard output with status 0, any other argument refused with status 2. "$@" is the program, after the
  # emulator that runs it in a cross build.
  set(plaxen_command ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:plaxen>)
  add_test(NAME command_line_version COMMAND sh -c
    "v=$(\"$@\" --version) && test \"$(echo \"$v\" | head -n 1)\" = \"plaxen ${PROJECT_VERSION}\""
    sh ${plaxen_command})
  add_test(NAME command_line_help COMMAND sh -c
    "\"$@\" --help | grep -q '^Usage: plaxen$'" sh ${plaxen_command})
  add_test(NAME command_line_refusal COMMAND sh -c
    "\"$@\" --frobnicate 2>/dev/null; test $? -eq 2" sh ${plaxen_command})
  set_tests_properties(manual_page command_line_version command_line_help command_line_refusal
    PROPERTIES LABELS docs)
  set_tests_properties(manual_page PROPERTIES SKIP_RETURN_CODE 77)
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
include(CPack)
