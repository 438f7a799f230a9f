# Install rules and the Debian package.
#
#   cmake --install BUILD --prefix P   puts the program in P/bin, the data and assets in
#   P/share/rimguard, the desktop entry in P/share/applications, the icon (SVG and PNG sizes)
#   in P/share/icons/hicolor and the manual page in P/share/man/man6.
#   cpack -G DEB (tools/package.sh)    builds rimguard_<version>_<arch>.deb for /usr.
#
# The program finds its files at ../share/rimguard beside its executable, so an installed copy
# works from any prefix.

include(GNUInstallDirs)

set(RIMGUARD_SHARE_DIR "${CMAKE_INSTALL_DATADIR}/rimguard")
set(RIMGUARD_ICON_SIZES 16 22 24 32 48 64 128 256 512)

install(TARGETS rimguard RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# The window module, in the package's own library folder; the program finds it from its own
# folder by the relative path compiled in.
if(TARGET rimguard_window)
  set(RIMGUARD_WINDOW_DIR "${CMAKE_INSTALL_LIBDIR}/rimguard")
  install(TARGETS rimguard_window LIBRARY DESTINATION "${RIMGUARD_WINDOW_DIR}")
  file(RELATIVE_PATH window_from_bin "/${CMAKE_INSTALL_BINDIR}" "/${RIMGUARD_WINDOW_DIR}")
  set_property(SOURCE src/app/window_module.cpp TARGET_DIRECTORY rimguard_app APPEND PROPERTY
    COMPILE_DEFINITIONS "RIMGUARD_WINDOW_MODULE_DIR=\"${window_from_bin}\"")
endif()
install(DIRECTORY data/ DESTINATION "${RIMGUARD_SHARE_DIR}/data")
install(DIRECTORY assets/ DESTINATION "${RIMGUARD_SHARE_DIR}/assets")
install(FILES dist/rimguard.desktop DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES dist/rimguard.svg DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")

# The manual page, compressed as the file-system layout has it.
set(man_page "${CMAKE_CURRENT_BINARY_DIR}/rimguard.6.gz")
add_custom_command(OUTPUT "${man_page}"
  COMMAND gzip -n -9 -c "${CMAKE_CURRENT_SOURCE_DIR}/dist/rimguard.6" > "${man_page}"
  DEPENDS dist/rimguard.6
  COMMENT "Compressing the manual page")
add_custom_target(rimguard_man_page ALL DEPENDS "${man_page}")
install(FILES "${man_page}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")

# The icon's PNG sizes, rendered from the SVG at build time.
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  set(icon_pngs)
  foreach(size ${RIMGUARD_ICON_SIZES})
    set(png "${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/rimguard.png")
    add_custom_command(OUTPUT "${png}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}"
      COMMAND "${RSVG_CONVERT}" -w ${size} -h ${size} -o "${png}" "${CMAKE_CURRENT_SOURCE_DIR}/dist/rimguard.svg"
      DEPENDS dist/rimguard.svg
      COMMENT "Rendering the ${size}x${size} icon"
      VERBATIM)
    list(APPEND icon_pngs "${png}")
    install(FILES "${png}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
  endforeach()
  add_custom_target(rimguard_icons ALL DEPENDS ${icon_pngs})
else()
  message(WARNING "rsvg-convert (Debian package librsvg2-bin) not found: only the SVG icon is installed")
endif()

# The cloud server goes beside the game once it is part of the build (checked at the end of the
# configuration, so the order of the CMakeLists does not matter).
function(rimguard_install_cloud_server)
  if(TARGET rimguard-cloud)
    install(TARGETS rimguard-cloud RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL rimguard_install_cloud_server)

if(RIMGUARD_TESTS)
  add_test(NAME Install.an_installed_copy_runs_without_the_source_tree
    COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/tests/install/installed_copy.sh" "${CMAKE_SOURCE_DIR}"
      "${PROJECT_VERSION}" --build "${CMAKE_COMMAND}" "${CMAKE_BINARY_DIR}")
  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
  if(DESKTOP_FILE_VALIDATE)
    add_test(NAME Install.the_desktop_entry_is_valid
      COMMAND "${DESKTOP_FILE_VALIDATE}" "${CMAKE_CURRENT_SOURCE_DIR}/dist/rimguard.desktop")
  endif()
endif()

# The Debian package. Library dependencies are computed by dpkg-shlibdeps from what the
# programs link; the fonts, libcurl (loaded by the cloud client when first made) and SDL2_mixer
# (loaded by the window's sound after its first frame) are read at run time, so they are named
# here.
set(CPACK_PACKAGE_NAME rimguard)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Rimguard")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "merge tower defence in a round arena")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Monsters walk in from the rim of a round arena towards the base at its
centre. Gold from kills buys random towers; three equal towers merge into
a tower of the next rarity. Fifty rounds, bosses, and a lobby with relics,
shops and nine game modes.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(RIMGUARD_MAINTAINER "Rimguard developers <rimguard@localhost>" CACHE STRING "Maintainer of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RIMGUARD_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-nanum, libcurl4, libsdl2-mixer-2.0-0")
include(CPack)
