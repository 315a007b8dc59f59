# What a Windows user reads beside the programs, in the zip and from the
# installer: README.txt (packaging/windows/README.txt.in: using it on
# Windows, not building it) and LICENSE.txt, with Windows line ends, so
# that a double-click opens them in Notepad.
set(SORBELT_WINDOWS_DOCS ${CMAKE_BINARY_DIR}/windows-docs)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in ${SORBELT_WINDOWS_DOCS}/README.txt
  @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${SORBELT_WINDOWS_DOCS}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
