# Undoes the last whole `cmake --install` of a build: removes the files it recorded in its
# manifest, one by one, then the program's own folders once they are empty; nothing else.
# Other folders stay, since they may hold other files or have been there before. Only a
# file under the prefix that install recorded is removed: a manifest that names any other
# (one rewritten by another install into somewhere else) cannot make this remove files
# that install did not put there. The manifest and the prefix are without DESTDIR: an
# install into DESTDIR is undone with the same DESTDIR set.
#   cmake -DMANIFEST=BUILD/install_manifest.txt -DPREFIX_RECORD=BUILD/install_prefix.txt
#         "-DFOLDERS=share/doc/plaxen;..." -P uninstall.cmake
# FOLDERS: the program's own folders, relative to the prefix (or absolute).
foreach(record IN ITEMS "${MANIFEST}" "${PREFIX_RECORD}")
  if(NOT EXISTS "${record}")
    message(FATAL_ERROR "uninstall: no ${record}: nothing was installed from this build")
  endif()
endforeach()
file(READ "${PREFIX_RECORD}" prefix)
file(STRINGS "${MANIFEST}" installed)
foreach(recorded IN LISTS installed)
  cmake_path(IS_PREFIX prefix "${recorded}" NORMALIZE under_prefix)
  if(NOT under_prefix)
    message(STATUS "Not under ${prefix}, left alone: ${recorded}")
    continue()
  endif()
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
foreach(folder IN LISTS FOLDERS)
  if(NOT IS_ABSOLUTE "${folder}")
    set(folder "${prefix}/${folder}")
  endif()
  set(folder "$ENV{DESTDIR}${folder}")
  if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
    file(GLOB inside LIST_DIRECTORIES true "${folder}/*")
    if(inside)
      message(STATUS "Not empty, left: ${folder}")
    else()
      message(STATUS "Removing: ${folder}")
      file(REMOVE_RECURSE "${folder}")
    endif()
  endif()
endforeach()
