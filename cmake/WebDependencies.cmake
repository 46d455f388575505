# The browser build's libraries, under the same target names the desktop build gets
# from Debian's packages, so that no folder's CMakeLists needs to know which build it
# is in. SDL2 and Bullet come from the cache tools/web/prepare-toolchain.sh fills
# (DRIFTLINE_WEB_PREFIX); GL and OpenAL are Emscripten's own; header-only libraries
# come from a folder that exposes just them (DRIFTLINE_WEB_HEADERS).
set(DRIFTLINE_WEB_PREFIX "$ENV{DRIFTLINE_WEB_PREFIX}" CACHE PATH "SDL2 and Bullet built for the browser")
set(DRIFTLINE_WEB_HEADERS "$ENV{DRIFTLINE_WEB_HEADERS}" CACHE PATH "nlohmann, stb and CLI headers for the browser")
if(NOT DRIFTLINE_WEB_PREFIX OR NOT EXISTS "${DRIFTLINE_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "The web build needs SDL2 and Bullet built for the browser: run tools/web/prepare-toolchain.sh and source the env.sh it prints")
endif()

function(driftline_web_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  cmake_parse_arguments(W "" "" "INCLUDES;LIBS;OPTIONS;DEFINES" ${ARGN})
  if(W_INCLUDES)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${W_INCLUDES}")
  endif()
  if(W_LIBS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${W_LIBS}")
  endif()
  if(W_OPTIONS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_OPTIONS "${W_OPTIONS}")
  endif()
  if(W_DEFINES)
    set_target_properties(${name} PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${W_DEFINES}")
  endif()
endfunction()

# Exceptions are real in the browser build: the JSON and command-line libraries throw.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)

driftline_web_library(nlohmann_json::nlohmann_json INCLUDES "${DRIFTLINE_WEB_HEADERS}")
driftline_web_library(CLI11::CLI11 INCLUDES "${DRIFTLINE_WEB_HEADERS}")
# No threads in the browser build: the code that would start one does its work on the
# main thread there.
driftline_web_library(Threads::Threads)
# What SDL2's own port would add to the link; read from a file because the names
# start with '$', which the shell running the link would expand.
file(WRITE "${CMAKE_BINARY_DIR}/sdl2-library-funcs.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
driftline_web_library(SDL2::SDL2 INCLUDES "${DRIFTLINE_WEB_PREFIX}/include;${DRIFTLINE_WEB_PREFIX}/include/SDL2"
  LIBS "${DRIFTLINE_WEB_PREFIX}/lib/libSDL2.a"
  OPTIONS "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl2-library-funcs.json")
driftline_web_library(PkgConfig::EPOXY DEFINES DRIFTLINE_GLES=1
  OPTIONS "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")
driftline_web_library(PkgConfig::OPENAL OPTIONS "-lopenal")
driftline_web_library(PkgConfig::BULLET INCLUDES "${DRIFTLINE_WEB_PREFIX}/include/bullet"
  LIBS "${DRIFTLINE_WEB_PREFIX}/lib/libBulletDynamics.a;${DRIFTLINE_WEB_PREFIX}/lib/libBulletCollision.a;${DRIFTLINE_WEB_PREFIX}/lib/libLinearMath.a")
# Debian's libstb is a desktop library: the browser build compiles the three parts
# the game uses from the same headers.
add_library(driftline_web_stb STATIC "${CMAKE_SOURCE_DIR}/cmake/web/stb_parts.c")
target_include_directories(driftline_web_stb SYSTEM PUBLIC "${DRIFTLINE_WEB_HEADERS}/stb")
driftline_web_library(PkgConfig::STB LIBS driftline_web_stb)
