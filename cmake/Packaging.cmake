# Installation and the Windows zips.
#
#   cmake --install <build> [--prefix /usr]   the programs, their manual
#                                             pages, the bash completion, the
#                                             desktop entry, MIME type, icons
#   cpack -G ZIP (in a Windows build folder)  sorbelt-<version>-win64.zip or
#                                             -win32.zip: sorbelt-cli.exe,
#                                             README.txt and LICENSE.txt (the
#                                             installer is made with the
#                                             build; cpack -G NSIS refuses)
# The Debian package is built from debian/ (dpkg-buildpackage). Each program
# installs itself with what belongs to it: the dialog in app/CMakeLists.txt,
# sorbelt-cli in cli/CMakeLists.txt.

if(WIN32)
  install(FILES ${SORBELT_WINDOWS_DOCS}/README.txt ${SORBELT_WINDOWS_DOCS}/LICENSE.txt DESTINATION .)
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
endif()
