# The date the manual pages carry, the same for every build of one source:
# the day of SOURCE_DATE_EPOCH where it is set (as dpkg-buildpackage sets it),
# else the day of the changelog's latest entry; never the day of the build.
# Included, it sets SORBELT_MANUAL_DATE from debian/changelog; run alone it
# prints the date for the changelog it is given:
#   cmake -DCHANGELOG=debian/changelog -P ManualDate.cmake
function(sorbelt_manual_date changelog out)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    # string(TIMESTAMP) takes the time from SOURCE_DATE_EPOCH where it is set.
    string(TIMESTAMP date "%Y-%m-%d" UTC)
  else()
    # " -- Name <mail>  Fri, 25 Dec 2026 12:00:00 +0000", the first such line.
    file(STRINGS "${changelog}" trailer REGEX "^ -- " LIMIT_COUNT 1)
    if(NOT trailer MATCHES ", ([0-9]+) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) ([0-9][0-9][0-9][0-9]) ")
      message(FATAL_ERROR "${changelog}: no date in its latest entry")
    endif()
    set(day ${CMAKE_MATCH_1})
    set(year ${CMAKE_MATCH_3})
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months "${CMAKE_MATCH_2}" month)
    math(EXPR month "${month} + 1")
    foreach(part day month)
      string(LENGTH "${${part}}" length)
      if(length LESS 2)
        set(${part} "0${${part}}")
      endif()
    endforeach()
    set(date "${year}-${month}-${day}")
  endif()
  set(${out} "${date}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  sorbelt_manual_date("${CHANGELOG}" date)
  # On standard output, as message() would not.
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${date}")
else()
  sorbelt_manual_date("${PROJECT_SOURCE_DIR}/debian/changelog" SORBELT_MANUAL_DATE)
endif()
