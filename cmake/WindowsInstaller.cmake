# The NSIS installer of a Windows build (Debian's nsis):
#   <build>/sorbelt-<version>-win64-setup.exe, -win32-setup.exe
# built with the programs. packaging/windows/sorbelt.nsi says what it does.
if(NOT (TARGET sorbelt AND TARGET sorbelt-cli))
  return()
endif()
find_program(SORBELT_MAKENSIS makensis REQUIRED)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(sorbelt_windows_arch win64)
else()
  set(sorbelt_windows_arch win32)
endif()
set(SORBELT_INSTALLER ${CMAKE_BINARY_DIR}/sorbelt-${PROJECT_VERSION}-${sorbelt_windows_arch}-setup.exe)
set(stage ${CMAKE_BINARY_DIR}/installer-files)
add_custom_command(OUTPUT ${SORBELT_INSTALLER}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
  # The programs without their debugging information, as the zip has them.
  COMMAND ${CMAKE_STRIP} -o ${stage}/sorbelt.exe $<TARGET_FILE:sorbelt>
  COMMAND ${CMAKE_STRIP} -o ${stage}/sorbelt-cli.exe $<TARGET_FILE:sorbelt-cli>
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/app/sorbelt.ico ${stage}
  COMMAND ${SORBELT_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DARCH=${sorbelt_windows_arch}
          -DBINDIR=${stage} -DDOCDIR=${SORBELT_WINDOWS_DOCS} -DOUTFILE=${SORBELT_INSTALLER}
          ${PROJECT_SOURCE_DIR}/packaging/windows/sorbelt.nsi
  DEPENDS sorbelt sorbelt-cli ${PROJECT_SOURCE_DIR}/packaging/windows/sorbelt.nsi
          ${PROJECT_SOURCE_DIR}/packaging/windows/PathEntry.nsh ${PROJECT_SOURCE_DIR}/packaging/windows/InstallMode.nsh
          ${SORBELT_WINDOWS_DOCS}/README.txt ${SORBELT_WINDOWS_DOCS}/LICENSE.txt
  VERBATIM)
add_custom_target(sorbelt-installer ALL DEPENDS ${SORBELT_INSTALLER})
