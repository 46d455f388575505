# What a distribution ships: the desktop entry, the AppStream metainfo, the icons
# (drawn by tools/icon/make_icon.py into content/icons), the man page and the
# licence, in their standard places; and the Debian package, whose library
# dependencies dpkg-shlibdeps reads from the program as linked.
set(DRIFTLINE_APP_ID "org.driftline.Driftline")

install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/driftline)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${DRIFTLINE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${DRIFTLINE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 64 256)
  install(FILES ${CMAKE_SOURCE_DIR}/content/icons/driftline-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${DRIFTLINE_APP_ID}.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/driftline.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/driftline RENAME copyright)

set(CPACK_PACKAGE_NAME "driftline")
set(CPACK_PACKAGE_VENDOR "The Driftline developers")
set(CPACK_PACKAGE_CONTACT "The Driftline developers <driftline@driftline.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade drift game")
set(CPACK_PACKAGE_DESCRIPTION
    "Hold left or right and the car drifts around an invisible circle; take every coin of a stage to win it. 80 levels and then endless ones, 24 cars to buy and upgrade.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://driftline.example/")
# The libraries come from the program as linked; the font is read at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
