# The browser build of the driftline program: the page's folder (build/web/app/page)
# gets index.html, driftline.js, driftline.wasm and driftline.data (the first pack of
# the content, mounted at /content, with the fonts), content/ (the levels past the
# first, which the page fetches after the main menu shows: ContentArrivalBrowser.js),
# the manifest, the icons and the service worker sw.js, and beside each file that
# compression makes smaller its .gz (and .br where the brotli program is installed),
# for a static host to serve with its Content-Encoding. Saves live in an
# IndexedDB-backed folder (IDBFS).
set(DRIFTLINE_PAGE_DIR "${CMAKE_CURRENT_BINARY_DIR}/page")
set(DRIFTLINE_FIRST_PACK "${CMAKE_CURRENT_BINARY_DIR}/first-pack")
set(DRIFTLINE_PACK_TOOL "${CMAKE_SOURCE_DIR}/tools/web/pack_content.py")
set(DRIFTLINE_ARRIVAL_JS "${CMAKE_SOURCE_DIR}/engine/platform/ContentArrivalBrowser.js")
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_path(DRIFTLINE_WEB_FONTS DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set_target_properties(driftline PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${DRIFTLINE_PAGE_DIR}")
target_link_options(driftline PRIVATE
  "SHELL:--preload-file ${DRIFTLINE_FIRST_PACK}@/content"
  "SHELL:--pre-js ${DRIFTLINE_ARRIVAL_JS}"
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
          "-DLATER_LIST=${CMAKE_CURRENT_BINARY_DIR}/later-files.txt"
          -P "${CMAKE_CURRENT_SOURCE_DIR}/web/PageVersion.cmake"
  COMMAND "${Python3_EXECUTABLE}" "${DRIFTLINE_PACK_TOOL}" compress "${DRIFTLINE_PAGE_DIR}"
  COMMENT "Versioning the page's service worker and compressing the page's files"
  VERBATIM)
# The first pack: everything but the named levels past the first and the endless
# ones, which are fetched later. A content change splits again and rebuilds the pack.
file(GLOB_RECURSE DRIFTLINE_WEB_CONTENT CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
add_custom_command(OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/first-pack.stamp"
  COMMAND "${Python3_EXECUTABLE}" "${DRIFTLINE_PACK_TOOL}" split "${CMAKE_SOURCE_DIR}/content" "${DRIFTLINE_FIRST_PACK}"
          "${DRIFTLINE_PAGE_DIR}" --later "templates/Level*.json" "templates/endless/*.json"
          --keep "templates/LevelTutorial.json" "templates/LevelCity_001.json"
  COMMAND "${CMAKE_COMMAND}" -E touch "${CMAKE_CURRENT_BINARY_DIR}/first-pack.stamp"
  DEPENDS ${DRIFTLINE_WEB_CONTENT} "${DRIFTLINE_PACK_TOOL}"
  COMMENT "Splitting the content into the first pack and the files fetched later"
  VERBATIM)
add_custom_target(driftline_web_content DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/first-pack.stamp")
add_dependencies(driftline driftline_web_content)
set_property(TARGET driftline APPEND PROPERTY LINK_DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/first-pack.stamp" "${DRIFTLINE_ARRIVAL_JS}"
             ${DRIFTLINE_CATALOGUES})
add_dependencies(driftline driftline_catalogues)
target_sources(dl_app PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/BrowserLoop.cpp")
