# Installation and the Debian package.
#
#   cmake --install <build> [--prefix /usr]   the programs, desktop entry,
#                                             MIME type and icons
#   cpack -G DEB  (in the build folder)       sorbelt_<version>_<arch>.deb
include(GNUInstallDirs)

if(TARGET sorbelt)
  install(TARGETS sorbelt RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/sorbelt.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/sorbelt-mime.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
    RENAME sorbelt.xml)
  foreach(size 16 32)
    install(FILES ${PROJECT_SOURCE_DIR}/app/res/sorbelt-${size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      RENAME sorbelt.png)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/app/res/sorbelt.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
# sorbelt-cli installs itself (cli/CMakeLists.txt).

set(CPACK_PACKAGE_NAME sorbelt)
set(CPACK_PACKAGE_VENDOR "Sorbelt")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "Sorbelt gives every point of a construction file (.kon) texture coordinates
from two reference points and rewrites the file in place. sorbelt is the
dialog, sorbelt-cli the same job for scripts.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Sorbelt maintainers <sorbelt@example.org>"
  CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library packages come from dpkg-shlibdeps (package dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
