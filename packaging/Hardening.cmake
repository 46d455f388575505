# Debian's hardening flags for the program as shipped (what dpkg-buildflags gives
# with hardening=+all): fortified libc calls, stack protector, format checks, a
# position-independent program, read-only relocations bound at start. Left out of
# sanitizer, fuzz and browser builds, whose instrumentation they would get in the way of.
option(DRIFTLINE_HARDENING "Build with Debian's hardening flags" ON)
if(DRIFTLINE_HARDENING AND NOT EMSCRIPTEN AND NOT DRIFTLINE_SANITIZE AND NOT DRIFTLINE_FUZZ)
  # Fortify needs an optimising build.
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
                      $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
