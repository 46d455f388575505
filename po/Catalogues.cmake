# The player's language at build time: each po/LANG.po is compiled by msgfmt into
# share/locale/LANG/LC_MESSAGES/driftline.mo (in the build tree beside the program's
# folder, as installed), and the desktop entry and the metainfo get their
# translated lines from the same catalogues (msgfmt --desktop, --xml). msgfmt --check
# refuses a catalogue whose {0}-style placeholders differ from its source's.
find_program(MSGFMT msgfmt REQUIRED)
file(STRINGS "${CMAKE_SOURCE_DIR}/po/LINGUAS" DRIFTLINE_LANGUAGES REGEX "^[^#]")
set(DRIFTLINE_LOCALE_DIR "${CMAKE_BINARY_DIR}/share/locale")
set(DRIFTLINE_CATALOGUES "")
set(DRIFTLINE_PO_FILES "")
foreach(lang ${DRIFTLINE_LANGUAGES})
  set(po "${CMAKE_SOURCE_DIR}/po/${lang}.po")
  set(mo "${DRIFTLINE_LOCALE_DIR}/${lang}/LC_MESSAGES/driftline.mo")
  add_custom_command(OUTPUT "${mo}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${DRIFTLINE_LOCALE_DIR}/${lang}/LC_MESSAGES"
    COMMAND ${MSGFMT} --check --output-file=${mo} ${po}
    DEPENDS "${po}" COMMENT "Compiling the ${lang} catalogue")
  list(APPEND DRIFTLINE_CATALOGUES "${mo}")
  list(APPEND DRIFTLINE_PO_FILES "${po}")
  install(FILES "${mo}" DESTINATION ${CMAKE_INSTALL_DATADIR}/locale/${lang}/LC_MESSAGES)
endforeach()
add_custom_target(driftline_catalogues ALL DEPENDS ${DRIFTLINE_CATALOGUES})

# Translates an XML or desktop file: msgfmt reads every catalogue named in po/LINGUAS.
function(driftline_translate_file kind template out)
  add_custom_command(OUTPUT "${out}"
    COMMAND ${MSGFMT} --${kind} --template=${template} -d ${CMAKE_SOURCE_DIR}/po --output-file=${out}
    DEPENDS "${template}" ${DRIFTLINE_PO_FILES} "${CMAKE_SOURCE_DIR}/po/LINGUAS"
    COMMENT "Translating ${out}")
endfunction()
