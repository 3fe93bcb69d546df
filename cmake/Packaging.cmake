# Installing korview and making its Debian package (cpack -G DEB).
#
# Installed: bin/korview and bin/korview-demo (korview with the demo world as
# drive C:), the demo world in share/korview/demo, the man page, the desktop
# entries, the MIME type of map files and the icon.
include(GNUInstallDirs)

set(kv_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(kv_packaging_out ${PROJECT_BINARY_DIR}/packaging)
set(kv_demo_install ${CMAKE_INSTALL_DATADIR}/korview/demo)

install(TARGETS korview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The wrapper finds the demo from where it is installed, whatever the prefix.
file(RELATIVE_PATH KV_BIN_TO_DEMO ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/korview/demo)
configure_file(${kv_packaging}/korview-demo.in ${kv_packaging_out}/korview-demo @ONLY)
install(PROGRAMS ${kv_packaging_out}/korview-demo DESTINATION ${CMAKE_INSTALL_BINDIR})

# The demo world as the build writes it (target demo_world): the maps, their
# key and big notes, the libraries the program loads at start and the splash.
install(DIRECTORY ${CMAKE_BINARY_DIR}/demo/ DESTINATION ${kv_demo_install})

configure_file(${kv_packaging}/korview.6.in ${kv_packaging_out}/korview.6 @ONLY)
find_program(KV_GZIP gzip)
if(KV_GZIP)
  add_custom_command(OUTPUT ${kv_packaging_out}/korview.6.gz
    COMMAND ${KV_GZIP} -9 -n -k -f ${kv_packaging_out}/korview.6
    DEPENDS ${kv_packaging_out}/korview.6
    COMMENT "Compressing the man page")
  add_custom_target(kv_man_page ALL DEPENDS ${kv_packaging_out}/korview.6.gz)
  install(FILES ${kv_packaging_out}/korview.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  install(FILES ${kv_packaging_out}/korview.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()

install(FILES ${kv_packaging}/korview.desktop ${kv_packaging}/korview-demo.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${kv_packaging}/korview-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME korview.xml)
install(FILES ${kv_packaging}/korview.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

# --- the Debian package ----------------------------------------------------
set(CPACK_PACKAGE_NAME korview)
set(CPACK_PACKAGE_VENDOR "KORView developers")
set(CPACK_PACKAGE_CONTACT "KORView developers <korview@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for KORMap hexagon and square-grid maps")
set(CPACK_PACKAGE_INSTALL_DIRECTORY korview)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_PACKAGE_NAME korview)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary above is the description's first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "KORView shows the maps of the KORMap family: square or hexagon grids of
locations with tiles, symbols, roads, rivers, borders, notes and big notes,
and links from map to map. It runs in a window of its own as the PC program
did: text-mode menus, a 16-colour graphics screen, mouse and keyboard, and
folders of this machine as DOS drives.
.
The package includes a demo world of six linked maps (korview-demo), tools
that export a map or a whole linked world as a PNG picture and search the
maps' texts, and a desktop entry that opens .KOM files.")
# korview opens SDL2 only when a window starts, so the library is not among
# those dpkg-shlibdeps finds in the binary: it is named here (the window
# needs its functions of 2.26).
set(kv_sdl_depends "libsdl2-2.0-0 (>= 2.26.0)")
find_program(KV_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KV_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${kv_sdl_depends}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, ${kv_sdl_depends}, libpng16-16, zlib1g")
endif()

include(CPack)
