# The installation tree and the Debian package.
#
# `cmake --install` lays out a tree that works under any prefix (/usr, /opt/daverev, a home folder):
#   bin/              daverev, daverev-cli, Dirsel_S, atiras, bezar (each folder installs its program)
#   share/daverev/    the shared data: demo/ (the master data a new installation starts from)
#   share/applications, share/metainfo, share/icons/hicolor, share/man/man1: the desktop integration
# The programs find each other and share/daverev relative to their own folder (data/programlayout.h).
# `cpack` (scripts/package.sh) makes the Debian package of that tree with its library dependencies
# computed by dpkg-shlibdeps.

set(DV_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/demo/ DESTINATION ${CMAKE_INSTALL_DATADIR}/daverev/demo
        FILES_MATCHING PATTERN "*.csv")

install(FILES ${DV_PACKAGING_DIR}/hu.daverev.daverev.desktop ${DV_PACKAGING_DIR}/hu.daverev.Dirsel_S.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${DV_PACKAGING_DIR}/hu.daverev.daverev.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${DV_PACKAGING_DIR}/daverev.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# the PNG sizes are rendered from the SVG by scripts/make-icons.sh
foreach(size IN ITEMS 16 22 24 32 48 64 128 256)
  install(FILES ${DV_PACKAGING_DIR}/icons/${size}/daverev.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The manual page of daverev-cli, with the command list the built program prints.
set(DV_MAN_PAGE ${PROJECT_BINARY_DIR}/packaging/daverev-cli.1)
add_custom_command(OUTPUT ${DV_MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:daverev-cli> -DTEMPLATE=${DV_PACKAGING_DIR}/daverev-cli.1.in
          -DOUTPUT=${DV_MAN_PAGE} -DVERSION=${PROJECT_VERSION} -P ${PROJECT_SOURCE_DIR}/cmake/DvManPage.cmake
  DEPENDS daverev-cli ${DV_PACKAGING_DIR}/daverev-cli.1.in ${PROJECT_SOURCE_DIR}/cmake/DvManPage.cmake
  COMMENT "Manual page of daverev-cli")
add_custom_target(dv_manpage ALL DEPENDS ${DV_MAN_PAGE})
install(FILES ${DV_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Debian package
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME daverev)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR daverev)
set(CPACK_PACKAGE_CONTACT "daverev <info@daverev.hu>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "window fittings configurator and ordering tool (Tv-rozor)")
set(CPACK_PACKAGE_DESCRIPTION "Explodes a described window into the parts of its fitting set, collects \
windows into orders priced from the maker's price list with the customer's discounts, and prints and \
exports them. Keeps customers, saved orders, stock, master data and profile data sheets. With the \
data-folder switch Dirsel_S, the rewrite tool atiras, the update closer bezar and daverev-cli.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.daverev.hu/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps finds every library the programs link; what Qt loads at run time it cannot see:
# the platform plugins (qt6-qpa-plugins; xcb and offscreen come with libqt6gui6) and a font for the
# windows, the reports and their PDFs; and libpq5, which the engine loads at a seat's first connection
# to a server rather than at start. Wayland's plugin is recommended.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core, libpq5")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)

if(DV_BUILD_TESTS)
  # the tree `cmake --install` lays out, under two prefixes, with its desktop files validated
  add_test(NAME packaging_installtree
           COMMAND ${PROJECT_SOURCE_DIR}/tests/packaging/installtree_test.sh ${PROJECT_BINARY_DIR} ${PROJECT_VERSION})
  set_tests_properties(packaging_installtree PROPERTIES LABELS packaging)
endif()
