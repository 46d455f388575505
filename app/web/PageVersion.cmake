# Writes the page's service worker (sw.js) with a version made from the digest of the
# build's files, so that a new build is a new version and an unchanged one is not, and
# with the list of the content files the page fetches later (LATER_LIST, written by
# tools/web/pack_content.py: "content/PATH SHA256" a line), which the worker keeps too.
#   cmake -DPAGE_DIR=... -DTEMPLATE=... -DLATER_LIST=... -P PageVersion.cmake
set(digests "")
foreach(f index.html driftline.js driftline.wasm driftline.data manifest.webmanifest icon-64.png icon-256.png)
  file(SHA256 "${PAGE_DIR}/${f}" d)
  string(APPEND digests "${d}")
endforeach()
file(STRINGS "${LATER_LIST}" later_lines)
set(entries "")
foreach(line IN LISTS later_lines)
  if(NOT line MATCHES "^([^ \"]+) ([0-9a-f]+)$")
    message(FATAL_ERROR "PageVersion: a bad line in ${LATER_LIST}: ${line}")
  endif()
  string(APPEND digests "${CMAKE_MATCH_2}")
  list(APPEND entries "['${CMAKE_MATCH_1}', '${CMAKE_MATCH_2}']")
endforeach()
list(JOIN entries ",\n  " DRIFTLINE_LATER_FILES)
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 DRIFTLINE_PAGE_VERSION)
configure_file("${TEMPLATE}" "${PAGE_DIR}/sw.js" @ONLY)
