# The libraries a cross-build for Windows takes from the Debian host.
#
# CLI11 and the JSON library are header-only, but their host packages name
# /usr/include as their include folder, which would put the host's C headers
# before the target's. Their headers are linked into a folder of their own
# instead. GoogleTest is built for the target from Debian's source package.

function(sorbelt_host_headers target header)
  find_path(dir ${header} PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT dir)
    message(FATAL_ERROR "${header} not found in /usr/include: run scripts/install-deps.sh")
  endif()
  string(REGEX REPLACE "/.*" "" top ${header})
  set(staged ${CMAKE_BINARY_DIR}/host-headers)
  file(MAKE_DIRECTORY ${staged})
  if(NOT EXISTS ${staged}/${top})
    file(CREATE_LINK ${dir}/${top} ${staged}/${top} SYMBOLIC)
  endif()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE ${staged})
endfunction()

if(NOT TARGET CLI11::CLI11)
  sorbelt_host_headers(CLI11::CLI11 CLI/CLI.hpp)
endif()
if(NOT TARGET nlohmann_json::nlohmann_json)
  sorbelt_host_headers(nlohmann_json::nlohmann_json nlohmann/json.hpp)
endif()

if(SORBELT_BUILD_TESTS AND NOT TARGET GTest::gtest)
  set(SORBELT_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for the target")
  if(NOT EXISTS ${SORBELT_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "no GoogleTest sources in ${SORBELT_GOOGLETEST_SOURCE}: run scripts/install-deps.sh")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${SORBELT_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  if(NOT TARGET GTest::gtest)  # older GoogleTest sources name it gtest only
    add_library(GTest::gtest ALIAS gtest)
  endif()
endif()
