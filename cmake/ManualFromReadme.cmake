# Makes a manual page from its template and the README: every
# @README_<NAME>@ in the template becomes the README text between
# "<!-- man PAGE: name -->" and the next "<!-- end -->", in roff, so that
# the page and the README say the same in the same words.
# @VERSION@ and @DATE@ become the version and the date of the page's footer.
#   cmake -DPAGE=sorbelt -DREADME=README.md -DTEMPLATE=sorbelt.1.in -DOUTPUT=sorbelt.1
#         -DVERSION=1.0.0 -DDATE=2026-12-25 -P ManualFromReadme.cmake
cmake_minimum_required(VERSION 3.25)  # "@VERSION@" is text, not a variable
file(READ "${README}" readme)
file(READ "${TEMPLATE}" page)
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@DATE@" "${DATE}" page "${page}")

string(REGEX MATCHALL "@README_[A-Z]+@" placeholders "${page}")
list(REMOVE_DUPLICATES placeholders)
foreach(placeholder IN LISTS placeholders)
  string(REGEX REPLACE "@README_([A-Z]+)@" "\\1" name "${placeholder}")
  string(TOLOWER "${name}" name)
  set(begin "<!-- man ${PAGE}: ${name} -->")
  string(FIND "${readme}" "${begin}" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "${README} has no section \"${begin}\" for ${TEMPLATE}")
  endif()
  string(LENGTH "${begin}" length)
  math(EXPR start "${start} + ${length}")
  string(SUBSTRING "${readme}" ${start} -1 text)
  string(FIND "${text}" "<!-- end -->" stop)
  if(stop EQUAL -1)
    message(FATAL_ERROR "${README}: the section \"${begin}\" has no end")
  endif()
  string(SUBSTRING "${text}" 0 ${stop} text)

  # Markdown to roff: the text's own backslashes and hyphens first, then
  # code in bold, links as their text, no line that roff would read as a
  # request, and paragraphs.
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "`([^`]*)`" "\\\\fB\\1\\\\fR" text "${text}")
  string(REGEX REPLACE "\\*\\*([^*]*)\\*\\*" "\\\\fB\\1\\\\fR" text "${text}")
  string(REGEX REPLACE "\\[([^]]*)\\]\\([^)]*\\)" "\\1" text "${text}")
  string(REGEX REPLACE "\n[ \t]+" "\n" text "${text}")
  string(STRIP "${text}" text)
  string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" text "${text}")
  string(REGEX REPLACE "\n\n+" "\n.PP\n" text "${text}")
  string(REPLACE "${placeholder}" "${text}" page "${page}")
endforeach()
file(WRITE "${OUTPUT}" "${page}")
