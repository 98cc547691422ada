# The layers, kept apart by the compiler. Each library compiles against an include folder
# of its own in the build tree that holds only the layers it may see, as links to their
# source folders (`screen/` for the screen model and the platform interface, `number/`,
# `platform/`, `console/`, `solver/`, `app/`), so that an include of any other layer does
# not compile. A library's folder is PUBLIC: what links to a library may see that library's
# layer, which is how the one-way dependencies (solver -> console -> screen <- platform,
# console -> number) become include paths.
function(plaxen_layer target scope layer)
  set(root ${PROJECT_BINARY_DIR}/layers/${layer})
  if(NOT EXISTS ${root}/${layer})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${layer} ${root}/${layer} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()
