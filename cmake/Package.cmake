# The Debian package, made by CPack's DEB generator: scripts/package configures a build for the
# prefix /usr and runs `cpack -G DEB`, giving tavrin_<version>_<arch>.deb. Library dependencies
# come from dpkg-shlibdeps; libmoxprint.so.1 gets a shlibs file (so other packages can depend on
# it) and the ldconfig trigger Debian asks for. (CPack also writes postinst and postrm scripts
# that run ldconfig for any package with a library in the loader's folders: redundant, harmless.)
string(TIMESTAMP TAVRIN_CHANGELOG_DATE "%a, %d %b %Y 00:00:00 +0000" UTC)
if(DEFINED TAVRIN_RELEASE_DATE)
  # The change log's date is the release's, not the build's: the package is reproducible.
  execute_process(COMMAND date -u -R -d "${TAVRIN_RELEASE_DATE}"
    OUTPUT_VARIABLE TAVRIN_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
configure_file(${CMAKE_SOURCE_DIR}/data/package/changelog.in
  ${CMAKE_BINARY_DIR}/package/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/package/changelog.gz
  COMMAND gzip -9 -n -k -f ${CMAKE_BINARY_DIR}/package/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/package/changelog
  VERBATIM)
add_custom_target(tavrin_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/package/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/package/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavrin)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Brennick)
set(CPACK_PACKAGE_CONTACT "Brennick <support@brennick.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "collection database with queries, reports and a print engine")
set(CPACK_PACKAGE_DESCRIPTION "Tavrin is a desktop program for people who keep a collection of things: a
laboratory's samples, a shop's stock, a collector's pieces. A collection is
one dataset file of typed parameters, allowed values and items with notes,
descriptions, links and colours.
.
Queries pick, order and total the items. Their results are marked, coloured
and edited in a grid, reordered column by column, and turned into reports
that are previewed, printed, saved as report files, exported as PDF or
mailed. A sample collection comes with the program.
.
The package also holds moxprint, the print engine, as a shared library with
a C interface, its header, a pkg-config file and a CMake package.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.brennick.example/tavrin)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_INSTALL_FULL_LIBDIR}/tavrin)
# The text layout measures with the Liberation faces; mail and links go through xdg-utils; PDF
# exports show text in other scripts with DejaVu and WenQuanYi Micro Hei (without them, "?").
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-dejavu-core, fonts-wqy-microhei")
file(WRITE ${CMAKE_BINARY_DIR}/package/shlibs "libmoxprint 1 tavrin (>= ${PROJECT_VERSION})\n")
file(WRITE ${CMAKE_BINARY_DIR}/package/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${CMAKE_BINARY_DIR}/package/shlibs ${CMAKE_BINARY_DIR}/package/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
