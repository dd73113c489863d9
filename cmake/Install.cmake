# Installing Tavrin as a Linux desktop program, in the GNUInstallDirs layout. Everything is
# placed relative to the prefix and found relative to the program or the library ($ORIGIN run
# paths, the template folder as ../share/tavrin/template from the program), so a DESTDIR or a
# /usr/local install works unchanged and an installed tree can be moved.
#
#   bin/Tavrin, bin/tavrin             the program and the lower-case name people type
#   <libdir>/libmoxprint.so.1          the print engine, for other programs too: its header,
#   include/moxprint.h                 a pkg-config file and a CMake package (moxprint::moxprint)
#   <libdir>/tavrin/                   the program's private platform library
#   share/tavrin/template/sample.tvd   the template folder (installed by data/)
#   share/applications, mime, icons, metainfo, man   the desktop integration
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(TAVRIN_APP_ID com.brennick.tavrin)
set(TAVRIN_RELEASE_DATE 2026-12-13)  # of this version, shown by the manual page
set(TAVRIN_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/data/desktop)
set(TAVRIN_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/tavrin)
file(RELATIVE_PATH TAVRIN_BIN_TO_LIBDIR /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})

# ---- Run paths of the installed binaries ----------------------------------------------------------
# The platform library is private to Tavrin and moxprint; each finds it from its own place.
set_target_properties(Tavrin PROPERTIES INSTALL_RPATH
  "$ORIGIN/${TAVRIN_BIN_TO_LIBDIR};$ORIGIN/${TAVRIN_BIN_TO_LIBDIR}/tavrin")
set_target_properties(moxprint PROPERTIES INSTALL_RPATH "$ORIGIN/tavrin")
set_target_properties(tavplatform PROPERTIES INSTALL_RPATH "")

# ---- The program ----------------------------------------------------------------------------------
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install)
file(CREATE_LINK Tavrin ${CMAKE_BINARY_DIR}/install/tavrin SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install/tavrin DESTINATION ${CMAKE_INSTALL_BINDIR})

# ---- moxprint for other programs: pkg-config and CMake package ------------------------------------
file(RELATIVE_PATH MOXPRINT_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
file(RELATIVE_PATH MOXPRINT_CMAKE_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/cmake/moxprint /)
string(REGEX REPLACE "/$" "" MOXPRINT_PC_TO_PREFIX "${MOXPRINT_PC_TO_PREFIX}")
string(REGEX REPLACE "/$" "" MOXPRINT_CMAKE_TO_PREFIX "${MOXPRINT_CMAKE_TO_PREFIX}")
configure_file(${CMAKE_SOURCE_DIR}/moxprint/moxprint.pc.in
  ${CMAKE_BINARY_DIR}/install/moxprint.pc @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/moxprint/moxprintConfig.cmake.in
  ${CMAKE_BINARY_DIR}/install/moxprintConfig.cmake @ONLY)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/install/moxprintConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/install/moxprint.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
install(FILES ${CMAKE_BINARY_DIR}/install/moxprintConfig.cmake
              ${CMAKE_BINARY_DIR}/install/moxprintConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/moxprint)

# ---- Desktop entry, file types, catalogue data ----------------------------------------------------
install(FILES ${TAVRIN_DESKTOP_DIR}/${TAVRIN_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TAVRIN_DESKTOP_DIR}/tavrin-mime.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME tavrin.xml)
install(FILES ${TAVRIN_DESKTOP_DIR}/${TAVRIN_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# ---- Icons: the program and the two document types, scalable and 16 to 256 pixels ---------------
add_executable(tavrin_render_icon ${TAVRIN_DESKTOP_DIR}/RenderIcon.cpp)
target_link_libraries(tavrin_render_icon PRIVATE Qt6::Gui Qt6::Svg)
tavrin_warnings(tavrin_render_icon)

set(TAVRIN_ICON_SIZES 16 22 24 32 48 64 128 256)
set(TAVRIN_ICONS
  "apps|${TAVRIN_APP_ID}|${CMAKE_SOURCE_DIR}/app/images/tavrin.svg"
  "mimetypes|application-x-tavrin-dataset|${TAVRIN_DESKTOP_DIR}/application-x-tavrin-dataset.svg"
  "mimetypes|application-x-moxprint-report|${TAVRIN_DESKTOP_DIR}/application-x-moxprint-report.svg")
set(TAVRIN_ICON_FILES)
foreach(icon IN LISTS TAVRIN_ICONS)
  string(REPLACE "|" ";" icon "${icon}")
  list(GET icon 0 context)
  list(GET icon 1 name)
  list(GET icon 2 source)
  install(FILES ${source} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/${context}
          RENAME ${name}.svg)
  foreach(size IN LISTS TAVRIN_ICON_SIZES)
    set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${context}/${name}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${context}
      COMMAND tavrin_render_icon ${source} ${png} ${size}
      DEPENDS tavrin_render_icon ${source}
      VERBATIM)
    list(APPEND TAVRIN_ICON_FILES ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/${context})
  endforeach()
endforeach()
add_custom_target(tavrin_icons ALL DEPENDS ${TAVRIN_ICON_FILES})

# ---- Manual page: tavrin(1), also found as Tavrin(1) ---------------------------------------------
set(TAVRIN_MAN_DATE ${TAVRIN_RELEASE_DATE})
set(TAVRIN_MAN_TEMPLATE_DIR ${CMAKE_INSTALL_FULL_DATADIR}/tavrin/template)
set(TAVRIN_MAN_PAGE ${CMAKE_BINARY_DIR}/share/man/man1/tavrin.1)
configure_file(${CMAKE_SOURCE_DIR}/data/man/tavrin.1.in ${TAVRIN_MAN_PAGE} @ONLY)
add_custom_command(OUTPUT ${TAVRIN_MAN_PAGE}.gz
  COMMAND gzip -9 -n -k -f ${TAVRIN_MAN_PAGE}
  DEPENDS ${TAVRIN_MAN_PAGE}
  VERBATIM)
add_custom_target(tavrin_man ALL DEPENDS ${TAVRIN_MAN_PAGE}.gz)
file(CREATE_LINK tavrin.1.gz ${CMAKE_BINARY_DIR}/install/Tavrin.1.gz SYMBOLIC)
install(FILES ${TAVRIN_MAN_PAGE}.gz ${CMAKE_BINARY_DIR}/install/Tavrin.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# ---- Copyright and change log ---------------------------------------------------------------------
install(FILES ${CMAKE_SOURCE_DIR}/data/package/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavrin)
