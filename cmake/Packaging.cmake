# Installing korview and making its Debian package (cpack -G DEB).
#
# Installed: bin/korview and bin/korview-demo (korview with the demo world as
# drive C:, or with --home the home folder as C: and the demo as D:), the
# demo world in share/korview/demo, the man page (section 1, with
# korview-demo as a link to it), the desktop entries, the MIME type of map
# files, the icon, and the package's copyright, changelog and lintian notes.
#
# Only korview and the demo world (targets korview and demo_world, what
# scripts/run builds) come from the build; everything else is made here at
# configure time, so `cmake --install` works after building just those two.
include(GNUInstallDirs)

set(kv_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(kv_packaging_out ${PROJECT_BINARY_DIR}/packaging)
set(kv_demo_install ${CMAKE_INSTALL_DATADIR}/korview/demo)
set(kv_deb_release 1)

# Before anything is copied: a missing build product stops the install with
# nothing installed, rather than halfway through.
install(CODE "
  foreach(built \"$<TARGET_FILE:korview>\" ${kv_demo_built})
    if(NOT EXISTS \"\${built}\")
      message(FATAL_ERROR \"\${built} is not built; first: cmake --build ${PROJECT_BINARY_DIR} --target korview demo_world\")
    endif()
  endforeach()")

install(TARGETS korview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The wrapper finds the demo from where it is installed, whatever the prefix.
file(RELATIVE_PATH KV_BIN_TO_DEMO ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/korview/demo)
configure_file(${kv_packaging}/korview-demo.in ${kv_packaging_out}/korview-demo @ONLY)
install(PROGRAMS ${kv_packaging_out}/korview-demo DESTINATION ${CMAKE_INSTALL_BINDIR})

# The demo world as the build writes it (target demo_world): the maps, their
# key and big notes, the libraries the program loads at start and the splash.
install(DIRECTORY ${CMAKE_BINARY_DIR}/demo/ DESTINATION ${kv_demo_install})

# kv_gzip(IN OUT): OUT is IN compressed as Debian wants it (best, no name or
# time stamp, so the same text gives the same bytes). Sets OUT to IN itself
# when there is no gzip.
find_program(KV_GZIP gzip)
function(kv_gzip in out_var)
  if(NOT KV_GZIP)
    set(${out_var} ${in} PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND ${KV_GZIP} -9 -n -c ${in} OUTPUT_FILE ${in}.gz RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${in} failed")
  endif()
  set(${out_var} ${in}.gz PARENT_SCOPE)
endfunction()

configure_file(${kv_packaging}/korview.1.in ${kv_packaging_out}/korview.1 @ONLY)
kv_gzip(${kv_packaging_out}/korview.1 kv_man_page)
get_filename_component(kv_man_name ${kv_man_page} NAME)
string(REPLACE korview korview-demo kv_demo_man_name ${kv_man_name})
file(CREATE_LINK ${kv_man_name} ${kv_packaging_out}/${kv_demo_man_name} SYMBOLIC)
install(FILES ${kv_man_page} ${kv_packaging_out}/${kv_demo_man_name} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${kv_packaging}/korview.desktop ${kv_packaging}/korview-demo.desktop
              ${kv_packaging}/korview-open.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${kv_packaging}/korview-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME korview.xml)
install(FILES ${kv_packaging}/korview.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The licence by reference to the system's copy, and the package's own
# changelog, whose newest entry must be this version.
install(FILES ${kv_packaging}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(STRINGS ${kv_packaging}/changelog kv_changelog_top LIMIT_COUNT 1)
if(NOT kv_changelog_top MATCHES "^korview \\(${PROJECT_VERSION}-${kv_deb_release}\\) ")
  message(FATAL_ERROR "packaging/changelog begins with \"${kv_changelog_top}\", "
                      "not an entry for ${PROJECT_VERSION}-${kv_deb_release}")
endif()
configure_file(${kv_packaging}/changelog ${kv_packaging_out}/changelog.Debian COPYONLY)
kv_gzip(${kv_packaging_out}/changelog.Debian kv_changelog)
install(FILES ${kv_changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${kv_packaging}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME korview)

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
set(CPACK_DEBIAN_PACKAGE_RELEASE ${kv_deb_release})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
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
maps' texts, menu entries for the home folder's maps and for the demo world,
and a desktop entry that opens .KOM files.")
# korview opens SDL2 only when a window starts, so the library is not among
# those dpkg-shlibdeps finds in the binary: it is named here (the window
# needs its functions of 2.26).
set(kv_sdl_depends "libsdl2-2.0-0 (>= 2.26.0)")
find_program(KV_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KV_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${kv_sdl_depends}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, ${kv_sdl_depends}, zlib1g")
endif()

include(CPack)
