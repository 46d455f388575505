# Makes the AppStream metainfo from its template: the release notes of every
# version from the Debian changelog (one source for both), and, where a homepage
# is set, its address and the screenshots published beside it (the pictures are
# made from the game into packaging/screenshots). Without a homepage neither is
# written: a placeholder address would point people nowhere.
# Usage: cmake -DTEMPLATE=... -DCHANGELOG=... -DHOMEPAGE=https://... -DOUT=... -P MakeMetainfo.cmake
foreach(var TEMPLATE CHANGELOG OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "MakeMetainfo.cmake needs -D${var}=...")
  endif()
endforeach()

# Appends one note, escaped, to the release being read (a string, not a list:
# a note may hold a semicolon).
function(add_note note)
  if(note STREQUAL "")
    return()
  endif()
  string(REPLACE "&" "&amp;" note "${note}")
  string(REPLACE "<" "&lt;" note "${note}")
  string(REPLACE ">" "&gt;" note "${note}")
  set(notes "${notes}          <li>${note}</li>\n" PARENT_SCOPE)
endfunction()


set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
file(STRINGS "${CHANGELOG}" lines)
set(releases "")
set(version "")
set(notes "")
set(item "")
foreach(line IN LISTS lines)
  if(line MATCHES "^driftline \\(([^)]+)\\)")
    set(version "${CMAKE_MATCH_1}")
    set(notes "")
    set(item "")
  elseif(line MATCHES "^  \\* (.*)$")
    add_note("${item}")
    set(item "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^    +(.*)$")
    string(APPEND item " ${CMAKE_MATCH_1}")
  elseif(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(day "${CMAKE_MATCH_1}")
    set(year "${CMAKE_MATCH_3}")
    set(monthName "${CMAKE_MATCH_2}")
    add_note("${item}")
    list(FIND months "${monthName}" month)
    if(month LESS 0 OR version STREQUAL "")
      message(FATAL_ERROR "${CHANGELOG}: cannot read the entry closed by: ${line}")
    endif()
    math(EXPR month "${month} + 1")
    if(month LESS 10)
      set(month "0${month}")
    endif()
    if(day LESS 10)
      set(day "0${day}")
    endif()
    string(APPEND releases "    <release version=\"${version}\" date=\"${year}-${month}-${day}\">\n"
                           "      <description>\n        <ul>\n")
    string(APPEND releases "${notes}")
    string(APPEND releases "        </ul>\n      </description>\n    </release>\n")
    set(version "")
    set(notes "")
    set(item "")
  endif()
endforeach()
if(releases STREQUAL "")
  message(FATAL_ERROR "${CHANGELOG} has no release")
endif()

set(DRIFTLINE_METAINFO_URLS "")
set(DRIFTLINE_METAINFO_SCREENSHOTS "")
if(HOMEPAGE)
  if(NOT HOMEPAGE MATCHES "^https?://[^ <>\"&]+$")
    message(FATAL_ERROR "DRIFTLINE_HOMEPAGE must be an http(s) address, not '${HOMEPAGE}'")
  endif()
  string(REGEX REPLACE "/$" "" base "${HOMEPAGE}")
  set(DRIFTLINE_METAINFO_URLS "  <url type=\"homepage\">${HOMEPAGE}</url>\n")
  set(shots
      "first-run.png|The first run: the tutorial's welcome and the data notice"
      "level.png|Drifting through the coins of the first level"
      "garage.png|The garage: 24 cars to buy and upgrade")
  set(DRIFTLINE_METAINFO_SCREENSHOTS "  <screenshots>\n")
  set(kind "default")
  foreach(shot IN LISTS shots)
    string(REPLACE "|" ";" shotFields "${shot}")
    list(GET shotFields 0 file)
    list(GET shotFields 1 caption)
    string(APPEND DRIFTLINE_METAINFO_SCREENSHOTS
           "    <screenshot type=\"${kind}\">\n      <caption>${caption}</caption>\n"
           "      <image type=\"source\" width=\"1280\" height=\"720\">${base}/screenshots/${file}</image>\n"
           "    </screenshot>\n")
    set(kind "extra")
  endforeach()
  string(APPEND DRIFTLINE_METAINFO_SCREENSHOTS "  </screenshots>\n")
endif()
set(DRIFTLINE_METAINFO_RELEASES "${releases}")
configure_file("${TEMPLATE}" "${OUT}" @ONLY)
