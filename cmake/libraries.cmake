# The editor's libraries, one layer a folder, defined once for every build: the desktop, Windows and the
# web page (Emscripten). Per-system sources live in per-system folders, picked here by folder name.

# The sources of a layer: every .cpp in the folders given, relative to the top of the tree.
function(brko_sources out)
  set(patterns)
  foreach(folder ${ARGN})
    list(APPEND patterns ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  endforeach()
  file(GLOB found CONFIGURE_DEPENDS ${patterns})
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The folders of this system's own calls: Windows', or POSIX's, with what the browser does differently
# (posix/web) or what every other POSIX system does (posix/native).
if(WIN32)
  set(BRKO_SYSTEM windows)
  set(BRKO_PLATFORM_SYSTEM_FOLDERS platform/windows)
elseif(EMSCRIPTEN)
  set(BRKO_SYSTEM posix)
  set(BRKO_PLATFORM_SYSTEM_FOLDERS platform/posix platform/posix/web)
else()
  set(BRKO_SYSTEM posix)
  set(BRKO_PLATFORM_SYSTEM_FOLDERS platform/posix platform/posix/native)
endif()

# Portability and the program's title, headers only; the top of the tree is every include path's root,
# and this system's folder of base/ gives the names it lacks.
add_library(base INTERFACE)
target_include_directories(base INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/base/${BRKO_SYSTEM})

# The PC underneath: video memory, keyboard buffer, mouse driver, speaker, memory.
brko_sources(MACHINE_SOURCES machine)
add_library(machine STATIC ${MACHINE_SOURCES})
target_link_libraries(machine PUBLIC base)

# The BGI-style graphics library and the run-time services, with this system's track-file calls.
brko_sources(PLATFORM_SOURCES platform ${BRKO_PLATFORM_SYSTEM_FOLDERS})
add_library(platform STATIC ${PLATFORM_SOURCES})
target_link_libraries(platform PUBLIC machine)

# The editor itself: application, text services, mouse services.
brko_sources(PROGRAM_SOURCES app text mouse)
add_library(program STATIC ${PROGRAM_SOURCES})
target_link_libraries(program PUBLIC platform)

# The hosts are object libraries, linked straight into each executable: the machine calls into
# whichever host the executable was linked with. The headless host: events from a script, a virtual
# clock, everything observable.
add_library(headless_host OBJECT ${PROJECT_SOURCE_DIR}/hosts/headless/script.cpp
                                 ${PROJECT_SOURCE_DIR}/hosts/headless/script_host.cpp)
target_link_libraries(headless_host PUBLIC platform)
# A whole program run on the headless host to its end, for the tools, tests, fuzzers and benchmarks.
add_library(script_run STATIC ${PROJECT_SOURCE_DIR}/hosts/headless/script_run.cpp)
target_link_libraries(script_run PUBLIC platform)

# The desktop icons' sizes, here alone: make-pictures, the install and its test take them from this list.
set(BRKO_ICON_SIZES 16 32 48 64 128 256)
string(REPLACE ";" "," BRKO_ICON_SIZE_LIST "${BRKO_ICON_SIZES}")

# The driver and font files, made from readable sources by our own tools.
add_executable(make-driver ${PROJECT_SOURCE_DIR}/tools/make_driver.cpp)
add_executable(make-font ${PROJECT_SOURCE_DIR}/tools/make_font.cpp)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/EGAVGA.BGI
  COMMAND make-driver ${PROJECT_SOURCE_DIR}/data/egavga_driver.txt ${CMAKE_BINARY_DIR}/EGAVGA.BGI
  DEPENDS make-driver ${PROJECT_SOURCE_DIR}/data/egavga_driver.txt)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/LITT.CHR
  COMMAND make-font ${PROJECT_SOURCE_DIR}/data/litt_font.txt ${CMAKE_BINARY_DIR}/LITT.CHR
  DEPENDS make-font ${PROJECT_SOURCE_DIR}/data/litt_font.txt)
add_custom_target(support-files ALL DEPENDS ${CMAKE_BINARY_DIR}/EGAVGA.BGI ${CMAKE_BINARY_DIR}/LITT.CHR)
