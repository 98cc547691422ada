# The web build (emscripten): the program as a page, in the build folder: index.html, its
# style, the host's scripts and the font table beside plaxen.js. plaxen.js holds the
# WebAssembly itself, so that the page also works opened from the file system, where a
# browser fetches no other file for a script.
#
# ASYNCIFY lets the program's waits (for a key, a delay) give the browser its thread back;
# each run is a new instance of the module (MODULARIZE), made by the host.
target_link_options(plaxen PRIVATE
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  -sMODULARIZE
  -sEXPORT_NAME=createPlaxen
  -sENVIRONMENT=web
  -sSINGLE_FILE
  -sFILESYSTEM=0
  -sEXPORTED_FUNCTIONS=_main,_plaxen_key_down,_plaxen_text,_plaxen_glyph
  -sEXPORTED_RUNTIME_METHODS=allocateUTF8OnStack)

set(page_files index.html page.css font.js painter.js sizing.js screen_text.js copy.js bell.js
  keys.js touch_keys.js full_screen.js run.js page.js)
set(page_copies)
foreach(file IN LISTS page_files)
  set(source ${PROJECT_SOURCE_DIR}/src/platform/web/${file})
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${PROJECT_BINARY_DIR}/${file}
    DEPENDS ${source})
  list(APPEND page_copies ${PROJECT_BINARY_DIR}/${file})
endforeach()
add_custom_target(page ALL DEPENDS ${page_copies})
