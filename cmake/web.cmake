# The web build (emscripten): the page alone in a folder of its own, build/web/page, so that
# a static server pointed at it serves nothing else: index.html, its style, the host's
# scripts, the font table, plaxen.js and its WebAssembly, plaxen.wasm. Served over http(s)
# the page compiles plaxen.wasm while it streams in; opened from the file system, where a
# page may fetch no file but a script, it takes the same WebAssembly from plaxen_wasm.js.
# The manifest, the icons and the service worker let the page install and run offline.
#
# ASYNCIFY lets the program's waits (for a key, a delay) give the browser its thread back;
# each run is a new instance of the module (MODULARIZE), made by the host from the one
# compiled WebAssembly.
set(page_dir ${PROJECT_BINARY_DIR}/page)
set_target_properties(plaxen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${page_dir})
target_link_options(plaxen PRIVATE
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  -sMODULARIZE
  -sEXPORT_NAME=createPlaxen
  -sENVIRONMENT=web
  -sFILESYSTEM=0
  -sEXPORTED_FUNCTIONS=_main,_plaxen_key_down,_plaxen_text,_plaxen_glyph
  -sEXPORTED_RUNTIME_METHODS=allocateUTF8OnStack)

find_program(PLAXEN_NODE node REQUIRED)
set(page_tool ${PLAXEN_NODE} ${PROJECT_SOURCE_DIR}/tools/page-files)
set(page_source ${PROJECT_SOURCE_DIR}/src/platform/web)

set(page_files index.html page.css manifest.webmanifest program.js)
set(page_outputs)
foreach(file IN LISTS page_files)
  add_custom_command(OUTPUT ${page_dir}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_source}/${file} ${page_dir}/${file}
    DEPENDS ${page_source}/${file})
  list(APPEND page_outputs ${page_dir}/${file})
endforeach()
# The host's scripts, one part of the page each, joined in this order into host.js: one
# request instead of a dozen, so that plaxen.wasm does not wait behind them for one of the
# six connections a browser opens to a host.
set(host_parts font.js cell_raster.js blink_clock.js painter.js sizing.js screen_text.js
  copy.js bell.js key_translation.js keys.js touch_keys.js full_screen.js run.js offline.js
  page.js)
list(TRANSFORM host_parts PREPEND ${page_source}/ OUTPUT_VARIABLE host_sources)
add_custom_command(OUTPUT ${page_dir}/host.js
  COMMAND ${page_tool} join ${page_dir}/host.js ${host_sources}
  DEPENDS ${host_sources} ${PROJECT_SOURCE_DIR}/tools/page-files)
list(APPEND page_outputs ${page_dir}/host.js)
foreach(size 192 512)
  set(icon ${page_dir}/icon_${size}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${page_tool} icon ${page_source}/font.js ${size} ${icon}
    DEPENDS ${page_source}/font.js ${PROJECT_SOURCE_DIR}/tools/page-files)
  list(APPEND page_outputs ${icon})
endforeach()
add_custom_command(OUTPUT ${page_dir}/plaxen_wasm.js
  COMMAND ${page_tool} embed ${page_dir}/plaxen.wasm ${page_dir}/plaxen_wasm.js
  DEPENDS plaxen ${PROJECT_SOURCE_DIR}/tools/page-files)

# The service worker keeps what a page served over http(s) loads (not the file system's
# copy of the WebAssembly). The link writes plaxen.wasm with plaxen.js: depending on the
# target covers both.
set(kept ${page_outputs} ${page_dir}/plaxen.js ${page_dir}/plaxen.wasm)
add_custom_command(OUTPUT ${page_dir}/service_worker.js
  COMMAND ${page_tool} worker ${page_source}/service_worker.js ${page_dir}/service_worker.js
    ${kept}
  DEPENDS ${page_outputs} plaxen ${page_source}/service_worker.js
    ${PROJECT_SOURCE_DIR}/tools/page-files)
add_custom_target(page ALL
  DEPENDS ${page_outputs} ${page_dir}/plaxen_wasm.js ${page_dir}/service_worker.js)
