# The dialog framework on Win32, the main dialog and its resources: the
# template table becomes a dialog template in memory, the icon, version and
# manifest a resource script for windres.
enable_language(RC)

add_library(sorbelt_app STATIC
  ${sorbelt_app_sources}
  platform/win32/AfxBackend.h
  platform/win32/AfxWinMain.cpp
  platform/win32/Dialog.cpp
  platform/win32/Dialog.h
  platform/win32/DialogResource.cpp
  platform/win32/DialogResource.h
  platform/win32/FileDialog.cpp
  platform/win32/FileDialog.h
  platform/win32/PreviewWindow.cpp
  platform/win32/WideText.cpp
  platform/win32/WideText.h
)
target_include_directories(sorbelt_app PUBLIC
  ${CMAKE_CURRENT_SOURCE_DIR}
  ${CMAKE_CURRENT_SOURCE_DIR}/platform
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/win32)
target_compile_definitions(sorbelt_app PUBLIC UNICODE _UNICODE)
target_link_libraries(sorbelt_app PUBLIC sorbelt_texture sorbelt_preview comctl32 comdlg32 shell32)

# Icon 128 from the same pictures as the Qt backend's (icoutils).
find_program(SORBELT_ICOTOOL icotool REQUIRED)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/sorbelt.ico
  COMMAND ${SORBELT_ICOTOOL} -c -o ${CMAKE_CURRENT_BINARY_DIR}/sorbelt.ico
          ${CMAKE_CURRENT_SOURCE_DIR}/res/sorbelt-32.png ${CMAKE_CURRENT_SOURCE_DIR}/res/sorbelt-16.png
  DEPENDS res/sorbelt-32.png res/sorbelt-16.png
  VERBATIM)
configure_file(res/sorbelt.rc.in ${CMAKE_CURRENT_BINARY_DIR}/sorbelt.rc @ONLY)
configure_file(res/sorbelt.manifest.in ${CMAKE_CURRENT_BINARY_DIR}/sorbelt.manifest @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/sorbelt.rc PROPERTIES
  OBJECT_DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/sorbelt.ico;${CMAKE_CURRENT_BINARY_DIR}/sorbelt.manifest")

# The resources, for the program and for the tests that load its icon.
add_library(sorbelt_resources OBJECT ${CMAKE_CURRENT_BINARY_DIR}/sorbelt.rc ${CMAKE_CURRENT_BINARY_DIR}/sorbelt.ico)

add_executable(sorbelt WIN32
  platform/win32/WinMain.cpp
  TheApp.cpp
)
target_link_libraries(sorbelt PRIVATE sorbelt_app sorbelt_resources)
target_link_options(sorbelt PRIVATE -municode)
