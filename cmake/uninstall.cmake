# Removes exactly the files that `cmake --install` recorded in its manifest, one by one,
# and nothing else: the folders stay, since they may hold other files or have been there
# before. The manifest holds the paths without DESTDIR: an install into DESTDIR is undone
# with the same DESTDIR set.
#   cmake -DMANIFEST=BUILD/install_manifest.txt -P uninstall.cmake
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "uninstall: no ${MANIFEST}: nothing was installed from this build")
endif()
file(STRINGS "${MANIFEST}" installed)
foreach(recorded IN LISTS installed)
  set(file "$ENV{DESTDIR}${recorded}")
  if(IS_SYMLINK "${file}" OR EXISTS "${file}")
    message(STATUS "Removing: ${file}")
    file(REMOVE "${file}")
    if(IS_SYMLINK "${file}" OR EXISTS "${file}")
      message(FATAL_ERROR "uninstall: could not remove ${file}")
    endif()
  else()
    message(STATUS "Already gone: ${file}")
  endif()
endforeach()
