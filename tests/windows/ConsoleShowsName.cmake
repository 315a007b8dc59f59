# sorbelt-cli.exe on a console (Wine's, on a pseudo-terminal made by
# script(1)) shows a name outside the ANSI code page as it is, not as "??".
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(name "${WORK}/日本.kon")
file(COPY_FILE ${EXAMPLE} ${name})
# One shell command line, every word quoted, on a terminal wide enough for
# the whole name wherever the build folder lies: Wine's console wraps lines
# at the terminal's width (80 columns on a terminal that has none).
set(command "stty cols 1000 rows 50;")
foreach(word ${EMULATOR} ${WINDOWS_CLI} info ${name})
  string(APPEND command " '${word}'")
endforeach()
execute_process(COMMAND script -qec "${command}" /dev/null
  INPUT_FILE /dev/null OUTPUT_VARIABLE shown RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "sorbelt-cli.exe info on a console: status ${status}\n${shown}")
endif()
string(FIND "${shown}" "${name}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the console does not show ${name}:\n${shown}")
endif()
message(STATUS "the console shows ${name}")
