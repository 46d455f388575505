# What a distribution ships: the desktop entry, the AppStream metainfo (made from
# its template and the changelog), the icons (drawn by tools/icon/make_icon.py into
# content/icons), the man page and the changelog (both compressed, as Debian
# wants) and the licence, in their standard places; and the Debian package, whose
# library dependencies dpkg-shlibdeps reads from the program as linked.
set(DRIFTLINE_APP_ID "org.driftline.driftline")
# The game's real web address; empty (the default) leaves the homepage and the
# screenshots published under it out of the metainfo and the package.
set(DRIFTLINE_HOMEPAGE "" CACHE STRING "The game's homepage (http or https), or empty for none")

set(made ${CMAKE_BINARY_DIR}/packaging)
set(metainfo ${made}/${DRIFTLINE_APP_ID}.metainfo.xml)
set(english_metainfo ${made}/english/${DRIFTLINE_APP_ID}.metainfo.xml)  # the name msgfmt knows it by
add_custom_command(
  OUTPUT ${english_metainfo}
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${CMAKE_SOURCE_DIR}/packaging/${DRIFTLINE_APP_ID}.metainfo.xml.in
          -DCHANGELOG=${CMAKE_SOURCE_DIR}/packaging/changelog -DHOMEPAGE=${DRIFTLINE_HOMEPAGE} -DOUT=${english_metainfo}
          -P ${CMAKE_SOURCE_DIR}/packaging/MakeMetainfo.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${DRIFTLINE_APP_ID}.metainfo.xml.in ${CMAKE_SOURCE_DIR}/packaging/changelog
          ${CMAKE_SOURCE_DIR}/packaging/MakeMetainfo.cmake
  COMMENT "AppStream metainfo")
# The name and summary of both in the shipped languages (po/).
driftline_translate_file(xml ${english_metainfo} ${metainfo})
set(desktop ${made}/${DRIFTLINE_APP_ID}.desktop)
driftline_translate_file(desktop ${CMAKE_SOURCE_DIR}/packaging/${DRIFTLINE_APP_ID}.desktop ${desktop})
# gzip -n: no name or time in the header, so the same source gives the same bytes.
find_program(GZIP gzip REQUIRED)
foreach(pair "driftline.6|driftline.6.gz" "changelog|changelog.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  add_custom_command(OUTPUT ${made}/${to}
                     COMMAND ${GZIP} -9nc ${CMAKE_SOURCE_DIR}/packaging/${from} > ${made}/${to}
                     DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${from} COMMENT "Compressing ${from}")
endforeach()
add_custom_target(driftline_packaging ALL DEPENDS ${metainfo} ${desktop} ${made}/driftline.6.gz ${made}/changelog.gz)

install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/driftline)
install(FILES ${desktop}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 64 256)
  install(FILES ${CMAKE_SOURCE_DIR}/content/icons/driftline-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${DRIFTLINE_APP_ID}.png)
endforeach()
install(FILES ${made}/driftline.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${made}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/driftline)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/driftline RENAME copyright)

set(CPACK_PACKAGE_NAME "driftline")
set(CPACK_PACKAGE_VENDOR "The Driftline developers")
set(CPACK_PACKAGE_CONTACT "The Driftline developers <driftline@driftline.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade drift game")
# Lines of the extended description stay under 80 characters.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "The car drives forward on its own: hold left or right and it drifts around an\n"
    "invisible circle on that side, the tighter the longer you hold. Drive through\n"
    "every coin, or smash every crate, of a stage to win it; cones cost health,\n"
    "exploding barrels set the car on fire and deadly walls wreck it at once.\n"
    "80 levels and then endless ones, 24 cars to buy and upgrade in the garage,\n"
    "a tutorial and free driving. Plays with keyboard, mouse, touch or gamepad.\n"
    "Progress and logs stay on this computer; the game sends nothing anywhere.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
if(DRIFTLINE_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${DRIFTLINE_HOMEPAGE}")
endif()
# The libraries come from the program as linked; the font is read at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
