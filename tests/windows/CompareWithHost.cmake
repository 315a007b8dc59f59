# Runs the same jobs with the Windows and the Linux sorbelt-cli, each on its
# own copy of a file of the same name, and fails on the first byte that
# differs: in the file written, in the preview picture, or in what the
# program printed (whose line ends are CR LF on Windows).
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/windows ${WORK}/linux)

# The largest legal file: every list at its most records.
execute_process(COMMAND ${EMULATOR} ${MAKER} ${WORK}/largest.kon RESULT_VARIABLE made OUTPUT_QUIET)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "the generator failed: ${made}")
endif()

set(reference --x1 -2500 --y1 0 --texx1 0 --texy1 0 --x2 6250 --y2 3240 --texx2 1 --texy2 1)
foreach(input ${EXAMPLE} ${WORK}/largest.kon)
  get_filename_component(name ${input} NAME)
  foreach(job "assign;${reference}" "assign;--fit" "info;--json" "info" "preview;-o;picture.svg"
              "preview;${reference};-o;picture.svg")
    foreach(side windows linux)
      file(COPY_FILE ${input} ${WORK}/${side}/${name})
    endforeach()
    list(POP_FRONT job command)
    execute_process(COMMAND ${EMULATOR} ${WINDOWS_CLI} ${command} ${name} ${job}
      WORKING_DIRECTORY ${WORK}/windows INPUT_FILE /dev/null
      OUTPUT_VARIABLE windowsOut ERROR_VARIABLE windowsErr RESULT_VARIABLE windowsStatus)
    execute_process(COMMAND ${HOST_CLI} ${command} ${name} ${job}
      WORKING_DIRECTORY ${WORK}/linux INPUT_FILE /dev/null
      OUTPUT_VARIABLE linuxOut ERROR_VARIABLE linuxErr RESULT_VARIABLE linuxStatus)
    string(REPLACE "\r\n" "\n" windowsOut "${windowsOut}")
    string(REPLACE "\r\n" "\n" windowsErr "${windowsErr}")
    list(JOIN job " " shown)
    set(what "${command} ${shown} on ${name}")
    if(NOT windowsStatus STREQUAL linuxStatus)
      message(FATAL_ERROR "${what}: exit status ${windowsStatus} on Windows, ${linuxStatus} on Linux")
    endif()
    if(NOT windowsOut STREQUAL linuxOut OR NOT windowsErr STREQUAL linuxErr)
      message(FATAL_ERROR "${what}: printed differently\nWindows:\n${windowsOut}${windowsErr}\nLinux:\n${linuxOut}${linuxErr}")
    endif()
    file(SHA256 ${WORK}/windows/${name} windowsFile)
    file(SHA256 ${WORK}/linux/${name} linuxFile)
    if(NOT windowsFile STREQUAL linuxFile)
      message(FATAL_ERROR "${what}: the files written differ")
    endif()
    set(picture "")
    if(command STREQUAL "preview")
      file(SIZE ${WORK}/linux/picture.svg pictureSize)
      set(picture ", the same picture of ${pictureSize} bytes")
      file(SHA256 ${WORK}/windows/picture.svg windowsPicture)
      file(SHA256 ${WORK}/linux/picture.svg linuxPicture)
      if(NOT windowsPicture STREQUAL linuxPicture)
        message(FATAL_ERROR "${what}: the pictures differ")
      endif()
      file(REMOVE ${WORK}/windows/picture.svg ${WORK}/linux/picture.svg)
    endif()
    file(SIZE ${WORK}/linux/${name} size)
    message(STATUS "${what}: the same ${size} bytes${picture} and the same text")
  endforeach()
endforeach()
