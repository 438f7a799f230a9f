# The game's texts in other languages (GNU gettext).
#
#   BUILD/po/rimguard.pot              every text of the sources that goes through tr/trf/trn/tr_mark
#                                      (src/platform/i18n.h), extracted by xgettext at each build
#   BUILD/locale/LANG/LC_MESSAGES/rimguard.mo
#                                      po/LANG.po compiled (msgfmt --check), where an uninstalled
#                                      program finds it; installed to share/locale
#
# tools/update-po.sh brings po/rimguard.pot and every po/LANG.po up to date with the sources.

include(GNUInstallDirs)
find_program(XGETTEXT xgettext REQUIRED)
find_program(MSGFMT msgfmt REQUIRED)

set(RIMGUARD_XGETTEXT_OPTIONS --language=C++ --from-code=UTF-8 --keyword= --keyword=tr --keyword=trf
  --keyword=tr_mark --keyword=trn:1,1 --add-comments=TRANSLATORS: --add-location=file --sort-by-file
  --package-name=rimguard --package-version=${PROJECT_VERSION} --msgid-bugs-address=rimguard@localhost)
set(RIMGUARD_LOCALE_BUILD_DIR "${CMAKE_BINARY_DIR}/locale")

file(GLOB_RECURSE translated_sources CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}"
  src/*.cpp src/*.h)
list(SORT translated_sources)
set(pot "${CMAKE_BINARY_DIR}/po/rimguard.pot")
add_custom_command(OUTPUT "${pot}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/po"
  COMMAND "${XGETTEXT}" ${RIMGUARD_XGETTEXT_OPTIONS} -o "${pot}" ${translated_sources}
  DEPENDS ${translated_sources}
  WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
  COMMENT "Extracting the game's texts into po/rimguard.pot"
  VERBATIM)

file(GLOB po_files CONFIGURE_DEPENDS po/*.po)
set(mo_files)
foreach(po ${po_files})
  get_filename_component(lang "${po}" NAME_WE)
  set(mo "${RIMGUARD_LOCALE_BUILD_DIR}/${lang}/LC_MESSAGES/rimguard.mo")
  add_custom_command(OUTPUT "${mo}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${RIMGUARD_LOCALE_BUILD_DIR}/${lang}/LC_MESSAGES"
    COMMAND "${MSGFMT}" --check -o "${mo}" "${po}"
    DEPENDS "${po}"
    COMMENT "Compiling the ${lang} catalogue"
    VERBATIM)
  list(APPEND mo_files "${mo}")
  install(FILES "${mo}" DESTINATION "${CMAKE_INSTALL_DATADIR}/locale/${lang}/LC_MESSAGES")
endforeach()
add_custom_target(rimguard_translations ALL DEPENDS "${pot}" ${mo_files})
