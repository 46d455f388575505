# Writes the program's version header: the project version and, when built from
# a git checkout, the commit. Run at every build (cmake -P); the header is only
# rewritten when its text changes, so nothing recompiles without need.
# In: VERSION, SOURCE_DIR, OUT.
set(commit "")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" describe --always --dirty --abbrev=10
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(failed)
    set(commit "")
  endif()
endif()
set(text "// Generated at build time by tools/version/write-version.cmake.\n#pragma once\n#define DRIFTLINE_VERSION \"${VERSION}\"\n#define DRIFTLINE_COMMIT \"${commit}\"\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
