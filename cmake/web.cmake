# The editor as a web page, built by Emscripten (emcmake cmake): the program, the platform and the
# machine as the desktop has them, on the web host instead of the window host, into site/ of the build
# folder: index.html, brekko-terrain.js and brekko-terrain.wasm, nothing else.
# The libraries are cmake/libraries.cmake's; the desktop's PNG writer stays out (it needs libpng): the
# browser encodes the screen shots itself.
set(BRKO_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(BRKO_WEB_DIR ${PROJECT_SOURCE_DIR}/hosts/web)

brko_sources(WEB_HOST_SOURCES hosts/web)
list(REMOVE_ITEM WEB_HOST_SOURCES ${BRKO_WEB_DIR}/main.cpp)
add_library(web_host OBJECT ${WEB_HOST_SOURCES})
target_link_libraries(web_host PUBLIC machine)

# The driver and font tools of the libraries run under node here.
find_program(BRKO_NODE node REQUIRED)
foreach(tool make-driver make-font)
  target_link_options(${tool} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0
                      -sEXIT_RUNTIME=1)
  # Plain node: the toolchain's default adds a flag for wasm threads that node 20 refuses.
  set_target_properties(${tool} PROPERTIES CROSSCOMPILING_EMULATOR ${BRKO_NODE})
endforeach()

add_executable(brekko-terrain ${BRKO_WEB_DIR}/main.cpp)
target_link_libraries(brekko-terrain PRIVATE program web_host)
add_dependencies(brekko-terrain support-files)
set_target_properties(brekko-terrain PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${BRKO_SITE_DIR} SUFFIX ".js"
  LINK_DEPENDS ${BRKO_WEB_DIR}/page.js)
target_link_options(brekko-terrain PRIVATE
  -sENVIRONMENT=web
  # The waits of the program give the browser its thread back and resume where they were.
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -lidbfs.js
  "SHELL:--pre-js ${BRKO_WEB_DIR}/page.js"
  # Built into the program; the page copies them into the track folder, where the editor looks.
  "SHELL:--embed-file ${CMAKE_BINARY_DIR}/EGAVGA.BGI@/editor/EGAVGA.BGI"
  "SHELL:--embed-file ${CMAKE_BINARY_DIR}/LITT.CHR@/editor/LITT.CHR")

add_custom_command(OUTPUT ${BRKO_SITE_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${BRKO_WEB_DIR}/index.html ${BRKO_SITE_DIR}/index.html
  DEPENDS ${BRKO_WEB_DIR}/index.html)
add_custom_target(site ALL DEPENDS ${BRKO_SITE_DIR}/index.html brekko-terrain)

# The headless host and its runner serve the desktop's tools and tests: not the page.
set_target_properties(headless_host script_run PROPERTIES EXCLUDE_FROM_ALL ON)
