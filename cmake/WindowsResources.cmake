# sorbelt_windows_resources(NAME DESCRIPTION [ICON icon] [COMMON_CONTROLS])
# Makes the resource script of NAME.exe from packaging/windows/program.rc.in
# and its manifest from program.manifest.in (the same settings for every
# program; the dialog's also asks for version 6 of the common controls), and
# sets sorbelt_<NAME>_rc to the script, for an executable or object library.
function(sorbelt_windows_resources name description)
  cmake_parse_arguments(PARSE_ARGV 2 arg "COMMON_CONTROLS" "ICON" "")
  set(SORBELT_RC_NAME ${name})
  set(SORBELT_RC_DESCRIPTION ${description})
  set(SORBELT_RC_ICON "")
  set(depends ${CMAKE_CURRENT_BINARY_DIR}/${name}.manifest)
  if(arg_ICON)
    # IDR_MAINFRAME
    set(SORBELT_RC_ICON "128 ICON \"${arg_ICON}\"")
    list(APPEND depends ${arg_ICON})
  endif()
  set(SORBELT_MANIFEST_DEPENDENCY "")
  if(arg_COMMON_CONTROLS)
    set(SORBELT_MANIFEST_DEPENDENCY [[
  <!-- The controls in the look of the running system. -->
  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0"
                        processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>
    </dependentAssembly>
  </dependency>]])
  endif()
  set(dir ${PROJECT_SOURCE_DIR}/packaging/windows)
  configure_file(${dir}/program.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc @ONLY)
  configure_file(${dir}/program.manifest.in ${CMAKE_CURRENT_BINARY_DIR}/${name}.manifest @ONLY)
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}.rc PROPERTIES OBJECT_DEPENDS "${depends}")
  set(sorbelt_${name}_rc ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc PARENT_SCOPE)
endfunction()
