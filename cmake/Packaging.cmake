# Installation, the Debian package and the Windows zips.
#
#   cmake --install <build> [--prefix /usr]   the programs, their manual
#                                             pages, the bash completion, the
#                                             desktop entry, MIME type, icons
#   cpack --config <build>/CPackConfig.cmake  sorbelt_<version>_<arch>.deb
#   cpack -G ZIP (in a Windows build folder)  sorbelt-<version>-win64.zip or
#                                             -win32.zip: sorbelt-cli.exe,
#                                             README.md and LICENSE (the
#                                             installer is made with the
#                                             build; cpack -G NSIS refuses)
# Each program installs itself with what belongs to it: the dialog in
# app/CMakeLists.txt, sorbelt-cli in cli/CMakeLists.txt.

if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
  set(CPACK_PACKAGE_NAME sorbelt)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_PACKAGE_FILE_NAME sorbelt-${PROJECT_VERSION}-win64)
  else()
    set(CPACK_PACKAGE_FILE_NAME sorbelt-${PROJECT_VERSION}-win32)
  endif()
  set(CPACK_STRIP_FILES ON)
  set(CPACK_SORBELT_INSTALLER ${SORBELT_INSTALLER})
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/windows/CPackOptions.cmake)
  include(CPack)
  return()
endif()

# What Debian asks of every package: the copyright file and a changelog.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/sorbelt)
if(UNIX AND NOT CMAKE_CROSSCOMPILING)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
    COMMAND gzip -9nkf ${CMAKE_CURRENT_BINARY_DIR}/changelog
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog VERBATIM)
  add_custom_target(sorbelt-changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/sorbelt)
endif()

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
