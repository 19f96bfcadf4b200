# The editor as a web page, built by Emscripten (emcmake cmake): the program, the platform and the
# machine as the desktop has them, on the web host instead of the window host, into site/ of the build
# folder: index.html, brekko-terrain.js and brekko-terrain.wasm, the app's manifest and icons, and the
# service worker that keeps them all for offline use.
# The libraries are cmake/libraries.cmake's; the desktop's PNG writer stays out (it needs libpng): the
# browser encodes the screen shots itself.
set(BRKO_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(BRKO_WEB_DIR ${PROJECT_SOURCE_DIR}/hosts/web)

brko_sources(WEB_HOST_SOURCES hosts/web)
# (node_png.cpp is the build tools' PNG writer, not the page's.)
list(REMOVE_ITEM WEB_HOST_SOURCES ${BRKO_WEB_DIR}/main.cpp ${BRKO_WEB_DIR}/node_png.cpp)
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

set(BRKO_BUILT_IN_FILES ${CMAKE_BINARY_DIR}/built_in_files.js)
add_custom_command(OUTPUT ${BRKO_BUILT_IN_FILES}
  COMMAND ${BRKO_NODE} ${BRKO_WEB_DIR}/embed-files.js ${BRKO_BUILT_IN_FILES} /editor
          ${CMAKE_BINARY_DIR}/EGAVGA.BGI ${CMAKE_BINARY_DIR}/LITT.CHR
  DEPENDS ${BRKO_WEB_DIR}/embed-files.js support-files ${CMAKE_BINARY_DIR}/EGAVGA.BGI ${CMAKE_BINARY_DIR}/LITT.CHR)
add_custom_target(built-in-files DEPENDS ${BRKO_BUILT_IN_FILES})

add_executable(brekko-terrain ${BRKO_WEB_DIR}/main.cpp)
target_link_libraries(brekko-terrain PRIVATE program web_host)
add_dependencies(brekko-terrain built-in-files)
set_target_properties(brekko-terrain PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${BRKO_SITE_DIR} SUFFIX ".js"
  LINK_DEPENDS "${BRKO_WEB_DIR}/never_waits.txt;${BRKO_WEB_DIR}/files.js;${BRKO_WEB_DIR}/files_library.js;${BRKO_BUILT_IN_FILES};${BRKO_WEB_DIR}/page.js;${BRKO_WEB_DIR}/scaling.js;${BRKO_WEB_DIR}/draft.js;${BRKO_WEB_DIR}/app_install.js;${BRKO_WEB_DIR}/track_loading.js;${BRKO_WEB_DIR}/share.js;${BRKO_WEB_DIR}/thumbnails.js;${BRKO_WEB_DIR}/tune-runtime.js")
target_link_options(brekko-terrain PRIVATE
  -sENVIRONMENT=web
  # The waits of the program give the browser its thread back and resume where they were.
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  # Library code that calls through pointers (operator new's handler, printf's writer, the C++ ABI's
  # type searches, strings, errors, paths) but never into the program: left as it is, not made
  # resumable, which keeps a fifth of the wasm out of the download.
  "-sASYNCIFY_REMOVE=@${BRKO_WEB_DIR}/never_waits.txt"
  # The smaller allocator and code: the page downloads and compiles less before its first frame.
  -sMALLOC=emmalloc -Oz
  # A function called from one place is merged into its caller only when it is small: Asyncify makes
  # resumable the whole of a function on the way to a wait, and the browser compiles a function whole
  # at its first call, so the editor's main loop with all of its start and its commands merged in
  # (19 KB) made the start compile and run more, and more slowly, than it uses (1 ms of it).
  "-sBINARYEN_EXTRA_PASSES=--one-caller-inline-max-function-size=40"
  # Only what the page gives the runtime is looked for (page.js, and the tests' onRuntimeInitialized),
  # and text is decoded by the browser's TextDecoder alone: less runtime to download.
  "-sINCOMING_MODULE_JS_API=[arguments,instantiateWasm,onAbort,onRuntimeInitialized,preInit,preRun]"
  -sTEXTDECODER=2
  # The program's files are the page's own (files.js, files_library.js): the runtime brings none.
  -sFILESYSTEM=0
  "SHELL:--js-library ${BRKO_WEB_DIR}/files_library.js"
  "SHELL:--pre-js ${BRKO_WEB_DIR}/files.js"
  # The driver and font, built in: the program looks there when the track folder has none
  # (hosts/web/main.cpp).
  "SHELL:--pre-js ${BRKO_BUILT_IN_FILES}"
  "SHELL:--pre-js ${BRKO_WEB_DIR}/scaling.js"
  "SHELL:--pre-js ${BRKO_WEB_DIR}/draft.js"
  "SHELL:--pre-js ${BRKO_WEB_DIR}/page.js"
  "SHELL:--pre-js ${BRKO_WEB_DIR}/app_install.js"
  # Loading a track as F1 does, share links and the track list's thumbnails, over what page.js gives.
  "SHELL:--pre-js ${BRKO_WEB_DIR}/track_loading.js"
  "SHELL:--pre-js ${BRKO_WEB_DIR}/share.js"
  "SHELL:--pre-js ${BRKO_WEB_DIR}/thumbnails.js")

# The script marked for compiling whole as it streams in (tune-runtime.js says why).
add_custom_command(TARGET brekko-terrain POST_BUILD
  COMMAND ${BRKO_NODE} ${BRKO_WEB_DIR}/tune-runtime.js $<TARGET_FILE:brekko-terrain>)

add_custom_command(OUTPUT ${BRKO_SITE_DIR}/index.html
  COMMAND ${BRKO_NODE} ${BRKO_WEB_DIR}/shrink-page.js ${BRKO_WEB_DIR}/index.html ${BRKO_SITE_DIR}/index.html
  DEPENDS ${BRKO_WEB_DIR}/index.html ${BRKO_WEB_DIR}/shrink-page.js)
add_custom_target(site ALL DEPENDS ${BRKO_SITE_DIR}/index.html brekko-terrain)

# The headless host and its runner serve the desktop's tools and tests: not the page.
set_target_properties(headless_host script_run PROPERTIES EXCLUDE_FROM_ALL ON)
# The app's icons, drawn from the editor's own tiles by the desktop's make-pictures, here under node
# with node's zlib for PNG (node_png.cpp).
add_executable(make-pictures tools/make_pictures.cpp ${BRKO_WEB_DIR}/node_png.cpp)
target_link_libraries(make-pictures PRIVATE program script_run headless_host)
target_compile_definitions(make-pictures PRIVATE BRKO_ICON_SIZES=${BRKO_ICON_SIZE_LIST})
target_link_options(make-pictures PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0
  -sEXIT_RUNTIME=1)
set_target_properties(make-pictures PROPERTIES CROSSCOMPILING_EMULATOR ${BRKO_NODE})
set(BRKO_WEB_ICONS ${BRKO_SITE_DIR}/icons/brekko-terrain-192.png ${BRKO_SITE_DIR}/icons/brekko-terrain-512.png)
add_custom_command(OUTPUT ${BRKO_WEB_ICONS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BRKO_SITE_DIR}/icons
  COMMAND make-pictures icons ${CMAKE_BINARY_DIR} ${BRKO_SITE_DIR}/icons 192 512
  DEPENDS make-pictures support-files)
add_custom_command(OUTPUT ${BRKO_SITE_DIR}/manifest.webmanifest
  COMMAND ${CMAKE_COMMAND} -E copy ${BRKO_WEB_DIR}/manifest.webmanifest ${BRKO_SITE_DIR}/manifest.webmanifest
  DEPENDS ${BRKO_WEB_DIR}/manifest.webmanifest)
# Last: its version is a hash of every other file of the site.
add_custom_command(OUTPUT ${BRKO_SITE_DIR}/service-worker.js
  COMMAND ${BRKO_NODE} ${BRKO_WEB_DIR}/stamp-service-worker.js ${BRKO_SITE_DIR} ${BRKO_WEB_DIR}/service-worker.js
  DEPENDS ${BRKO_WEB_DIR}/stamp-service-worker.js ${BRKO_WEB_DIR}/service-worker.js ${BRKO_SITE_DIR}/index.html
    ${BRKO_SITE_DIR}/manifest.webmanifest ${BRKO_WEB_ICONS} brekko-terrain
    ${BRKO_SITE_DIR}/brekko-terrain.js)
add_custom_target(site-offline ALL DEPENDS ${BRKO_SITE_DIR}/service-worker.js)
# The files both targets list are made once: the site first, then the service worker over it.
add_dependencies(site-offline site)
