# The browser build of the driftline program: the page's folder (build/web/app/page)
# gets index.html, driftline.js, driftline.wasm and driftline.data (the content,
# mounted at /content), the manifest, the icons and the service worker sw.js. Saves live in an IndexedDB-backed folder (IDBFS).
set(DRIFTLINE_PAGE_DIR "${CMAKE_CURRENT_BINARY_DIR}/page")
find_path(DRIFTLINE_WEB_FONTS DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set_target_properties(driftline PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${DRIFTLINE_PAGE_DIR}")
target_link_options(driftline PRIVATE
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  # The desktop takes the fonts from Debian's fonts-dejavu-core; the page carries
  # the two it draws with, at the same place.
  "SHELL:--preload-file ${DRIFTLINE_WEB_FONTS}/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "SHELL:--preload-file ${DRIFTLINE_WEB_FONTS}/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
  # The compiled catalogues (a few kilobytes each), where the game looks without a program path.
  "SHELL:--preload-file ${DRIFTLINE_LOCALE_DIR}@/locale"
  -lidbfs.js
  -sINITIAL_MEMORY=67108864
  -sEXPORTED_RUNTIME_METHODS=[\"FS\",\"callMain\"]
  -sENVIRONMENT=web)
configure_file("${CMAKE_CURRENT_SOURCE_DIR}/web/index.html" "${DRIFTLINE_PAGE_DIR}/index.html" COPYONLY)
# An installable page: its manifest and the game's own icons, and a service worker
# versioned by the digest of the files it keeps (written after each link).
configure_file("${CMAKE_CURRENT_SOURCE_DIR}/web/manifest.webmanifest" "${DRIFTLINE_PAGE_DIR}/manifest.webmanifest" COPYONLY)
configure_file("${CMAKE_SOURCE_DIR}/content/icons/driftline-64.png" "${DRIFTLINE_PAGE_DIR}/icon-64.png" COPYONLY)
configure_file("${CMAKE_SOURCE_DIR}/content/icons/driftline-256.png" "${DRIFTLINE_PAGE_DIR}/icon-256.png" COPYONLY)
add_custom_command(TARGET driftline POST_BUILD
  COMMAND "${CMAKE_COMMAND}" "-DPAGE_DIR=${DRIFTLINE_PAGE_DIR}" "-DTEMPLATE=${CMAKE_CURRENT_SOURCE_DIR}/web/sw.js.in"
          -P "${CMAKE_CURRENT_SOURCE_DIR}/web/PageVersion.cmake"
  COMMENT "Versioning the page's service worker"
  VERBATIM)
# A content change must rebuild the data package.
file(GLOB_RECURSE DRIFTLINE_WEB_CONTENT CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
set_property(TARGET driftline APPEND PROPERTY LINK_DEPENDS ${DRIFTLINE_WEB_CONTENT} ${DRIFTLINE_CATALOGUES})
add_dependencies(driftline driftline_catalogues)
target_sources(dl_app PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/BrowserLoop.cpp")
