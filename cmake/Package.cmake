# `cmake --build <tree> --target package` makes orvalis_<version>_<arch>.deb from what
# `cmake --install` puts in place: the programs, desktop entry, metainfo, icons, manual
# pages, and the package's copyright and changelog. Tests and benchmarks are never installed.

set(doc share/doc/orvalis)
install(FILES ${PROJECT_SOURCE_DIR}/resources/package/copyright DESTINATION ${doc})
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${doc})
set(changelog ${CMAKE_BINARY_DIR}/package/changelog.gz)
add_custom_command(
  OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory package
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/resources/package/changelog > ${changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/resources/package/changelog
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${changelog})
install(FILES ${changelog} DESTINATION ${doc})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvalis)
set(CPACK_PACKAGE_VENDOR Thandry)
set(CPACK_PACKAGE_CONTACT "Thandry <orvalis@thandry.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL ${ORVALIS_WEBSITE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "adaptive music player for Myst III: Exile")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Orvalis plays the adaptive music of the game Myst III: Exile outside the\n\
game. It layers and spaces the game's own music stems at random, fades them,\n\
and moves between sections and interludes for each of the 27 tracks, as the\n\
game does.\n\
.\n\
Orvalis ships no music: it finds the user's installed copy of the game (in\n\
Wine, Proton, Steam, Lutris, Heroic or Bottles, or on a mounted disc) and\n\
plays the files there.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageDependencies.cmake)
# What the program needs at run time to look as designed, which no library link says: the
# Tahoma font the windows were laid out for, and Qt's SVG icon engine for the program's icon.
# The libraries' own packages are added from the binaries.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wine, libqt6svg6")
set(CPACK_STRIP_FILES ON)
# Installed into /usr, as the package's own files, whatever prefix the build tree has.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR OFF)
include(CPack)
