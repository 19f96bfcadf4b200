# What `cmake --install` puts where, and the packages CPack makes of it (a .deb and a .tar.gz).
# Another executable joins with one brko_install_program line.
include(GNUInstallDirs)

set(BRKO_APP_ID org.brekko.TerrainEditor)
set(BRKO_DATA_DIR ${CMAKE_INSTALL_DATADIR}/brekko-terrain)

# An executable into bin/ and its manual page (NAME.SECTION) into its section.
function(brko_install_program target manpage)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  string(REGEX MATCH "[^.]+$" section ${manpage})
  install(FILES ${manpage} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()

# brekko-track needs no window: it installs with or without the editor, as do the files both read.
brko_install_program(brekko-track ${CMAKE_SOURCE_DIR}/tools/brekko-track/brekko-track.1)
install(FILES ${CMAKE_BINARY_DIR}/EGAVGA.BGI ${CMAKE_BINARY_DIR}/LITT.CHR DESTINATION ${BRKO_DATA_DIR})
if(TARGET brekko-terrain)
  brko_install_program(brekko-terrain ${CMAKE_CURRENT_LIST_DIR}/brekko-terrain.6)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/brekko-terrain.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/${BRKO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  # .trk files as a MIME type of their own, which the desktop entry names, so that a file manager opens a
  # track with the editor.
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/brekko-terrain-mime.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME brekko-terrain.xml)
  foreach(size ${BRKO_ICON_SIZES})
    install(FILES ${CMAKE_BINARY_DIR}/icons/brekko-terrain-${size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME brekko-terrain.png)
  endforeach()
endif()
# The README the manual page sends the reader to, the copyright and the changelog.
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_BINARY_DIR}/changelog
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/brekko-terrain)

# An install straight onto a system (no DESTDIR: a user's, into ~/.local, say) tells the desktop's MIME
# and menu databases, where their tools are; a package leaves that to the system it is installed on.
install(CODE [[
  if("$ENV{DESTDIR}" STREQUAL "")
    foreach(update "update-mime-database;mime" "update-desktop-database;applications")
      list(GET update 0 tool)
      list(GET update 1 folder)
      find_program(found ${tool})
      if(found AND IS_DIRECTORY "${CMAKE_INSTALL_PREFIX}/share/${folder}")
        execute_process(COMMAND ${found} "${CMAKE_INSTALL_PREFIX}/share/${folder}" OUTPUT_QUIET ERROR_QUIET)
      endif()
      unset(found CACHE)
    endforeach()
  endif()
]])

# Packages: `cpack --config build/CPackConfig.cmake` in the build folder.
set(CPACK_PACKAGE_NAME brekko-terrain)
set(CPACK_PACKAGE_VENDOR "Brekko Software")
set(CPACK_PACKAGE_CONTACT "Brekko Software <editor@brekko.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Paint the terrain of racing track files")
set(CPACK_PACKAGE_DESCRIPTION "Brekko Terrain Editor paints the terrain of a racing game's track
files (.trk) with 19 tiles in a 30 x 30 grid: the DOS editor of old, pixel
for pixel, in a window of its own.")
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB TGZ)
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The programs are in /usr/bin, as tools are (a package of section games keeps them in /usr/games).
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/compress-pages.cmake)
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)  # else the machine's own, as dpkg tells it
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the libraries it links, as dpkg-shlibdeps finds them
include(CPack)
