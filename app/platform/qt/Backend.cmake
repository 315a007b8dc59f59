find_package(Qt6 REQUIRED COMPONENTS Widgets SvgWidgets)
# The program links no library of its own, so it needs none of the install
# RPATH entries qt_standard_project_setup() adds.
set(sorbelt_install_rpath "${CMAKE_INSTALL_RPATH}")
qt_standard_project_setup()
set(CMAKE_INSTALL_RPATH "${sorbelt_install_rpath}")

# The dialog framework on Qt, the main dialog and its resources. The program
# and the tests link this; only the program has the application object and
# main.
qt_add_library(sorbelt_app STATIC
  ${sorbelt_app_sources}
  platform/qt/AfxBackend.h
  platform/qt/AfxWinMain.cpp
  platform/qt/Dialog.cpp
  platform/qt/DialogWidget.h
  platform/qt/FileDialog.cpp
  platform/qt/FileFilter.h
  platform/qt/Metrics.cpp
  platform/qt/PreviewWindow.cpp
  platform/qt/QtString.h
)
target_include_directories(sorbelt_app PUBLIC
  ${CMAKE_CURRENT_SOURCE_DIR}
  ${CMAKE_CURRENT_SOURCE_DIR}/platform
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/qt)
target_link_libraries(sorbelt_app PUBLIC Qt6::Widgets Qt6::SvgWidgets sorbelt_texture sorbelt_preview)
# Icon resource 128 (IDR_MAINFRAME) as its two images.
set_source_files_properties(res/sorbelt-16.png PROPERTIES QT_RESOURCE_ALIAS 128-16.png)
set_source_files_properties(res/sorbelt-32.png PROPERTIES QT_RESOURCE_ALIAS 128-32.png)
qt_add_resources(sorbelt_app sorbelt_icons
  PREFIX /icons
  FILES res/sorbelt-16.png res/sorbelt-32.png)

qt_add_executable(sorbelt
  platform/qt/WinMain.cpp
  TheApp.cpp
)
target_link_libraries(sorbelt PRIVATE sorbelt_app)
set_target_properties(sorbelt PROPERTIES WIN32_EXECUTABLE TRUE)
