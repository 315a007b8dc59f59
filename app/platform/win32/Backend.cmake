# The dialog framework on Win32, the main dialog and its resources: the
# template table becomes a dialog template in memory, the icon, version and
# manifest a resource script for windres.
enable_language(RC)

add_library(sorbelt_app STATIC
  ${sorbelt_app_sources}
  platform/win32/AfxBackend.h
  platform/win32/AfxWinMain.cpp
  platform/win32/Dialog.cpp
  platform/win32/DialogDpi.cpp
  platform/win32/DialogDpi.h
  platform/win32/DialogResource.cpp
  platform/win32/DialogResource.h
  platform/win32/FileDialog.cpp
  platform/win32/FileFilter.h
  platform/win32/GdiplusCanvas.cpp
  platform/win32/GdiplusCanvas.h
  platform/win32/PreviewWindow.cpp
  platform/win32/WideText.cpp
  platform/win32/WideText.h
)
target_include_directories(sorbelt_app PUBLIC
  ${CMAKE_CURRENT_SOURCE_DIR}
  ${CMAKE_CURRENT_SOURCE_DIR}/platform
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/win32)
target_compile_definitions(sorbelt_app PUBLIC UNICODE _UNICODE)
target_link_libraries(sorbelt_app PUBLIC sorbelt_texture sorbelt_preview comctl32 comdlg32 gdiplus)

# Icon 128 at every size the shell asks for (icoutils): 16 and 32 the Qt
# backend's own pictures, 24, 48 and 256 rendered from the full one
# (rsvg-convert), 256 kept as PNG, as Windows holds it.
find_program(SORBELT_ICOTOOL icotool REQUIRED)
find_program(SORBELT_RSVG_CONVERT rsvg-convert REQUIRED)
foreach(size 24 48 256)
  set(icon_${size} ${CMAKE_CURRENT_BINARY_DIR}/sorbelt-${size}.png)
  add_custom_command(OUTPUT ${icon_${size}}
    COMMAND ${SORBELT_RSVG_CONVERT} -w ${size} -h ${size} -o ${icon_${size}} ${CMAKE_CURRENT_SOURCE_DIR}/res/sorbelt.svg
    DEPENDS res/sorbelt.svg VERBATIM)
endforeach()
set(icon ${CMAKE_CURRENT_BINARY_DIR}/sorbelt.ico)
set(icon_images ${CMAKE_CURRENT_SOURCE_DIR}/res/sorbelt-16.png ${icon_24} ${CMAKE_CURRENT_SOURCE_DIR}/res/sorbelt-32.png
                ${icon_48})
add_custom_command(OUTPUT ${icon}
  COMMAND ${SORBELT_ICOTOOL} -c -o ${icon} ${icon_images} -r ${icon_256}
  DEPENDS ${icon_images} ${icon_256}
  VERBATIM)
sorbelt_windows_resources(sorbelt "Sorbelt: Texturkoordinaten für Konstruktionsdateien" ICON ${icon} COMMON_CONTROLS)

# The resources, for the program and for the tests that load its icon.
add_library(sorbelt_resources OBJECT ${sorbelt_sorbelt_rc} ${icon})

add_executable(sorbelt WIN32
  platform/win32/WinMain.cpp
  TheApp.cpp
)
target_link_libraries(sorbelt PRIVATE sorbelt_app sorbelt_resources)
target_link_options(sorbelt PRIVATE -municode)
