# Writes the page's service worker (sw.js) with a version made from the digest of the
# build's files, so that a new build is a new version and an unchanged one is not.
#   cmake -DPAGE_DIR=... -DTEMPLATE=... -P PageVersion.cmake
set(digests "")
foreach(f index.html driftline.js driftline.wasm driftline.data manifest.webmanifest icon-64.png icon-256.png)
  file(SHA256 "${PAGE_DIR}/${f}" d)
  string(APPEND digests "${d}")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 DRIFTLINE_PAGE_VERSION)
configure_file("${TEMPLATE}" "${PAGE_DIR}/sw.js" @ONLY)
