# Read by cpack for each generator it runs in a Windows build. The build
# makes the Windows installer itself (packaging/windows/sorbelt.nsi), with
# the association and the uninstaller; CPack's own NSIS generator would make
# a second, generic one.
if(CPACK_GENERATOR MATCHES "NSIS")
  message(FATAL_ERROR "cpack: no NSIS package here; the installer is made with the build: "
                      "${CPACK_SORBELT_INSTALLER}")
endif()
