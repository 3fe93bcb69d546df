# Runs one end-to-end case: cmake -D... -P run_case.cmake
#   PROBE    the program to run           WORK    a fresh folder to run it in
#   ARGS     its arguments                STATUS  the exit status it must give
#   SCRIPTS  files copied into WORK first MKDIRS  folders made in WORK first
#   STDERR   regex standard error must match (empty: it must be empty)
#   STDOUT   regex standard output must match
#   LINES    number of lines standard error must have
#   COMPARE  PRODUCED=EXPECTED pairs: a file WORK/PRODUCED must equal EXPECTED
#   EXISTS   files that must exist in WORK afterwards
# List values use "|" between items.
foreach(v ARGS SCRIPTS MKDIRS COMPARE EXISTS)
  string(REPLACE "|" ";" ${v} "${${v}}")
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
foreach(s IN LISTS SCRIPTS)
  file(COPY "${s}" DESTINATION "${WORK}")
endforeach()
foreach(d IN LISTS MKDIRS)
  file(MAKE_DIRECTORY "${WORK}/${d}")
endforeach()

execute_process(COMMAND "${PROBE}" ${ARGS}
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)

set(failures "")
if(NOT "${status}" STREQUAL "${STATUS}")
  string(APPEND failures "exit status ${status}, expected ${STATUS}\n")
endif()
if(DEFINED STDERR)
  if("${STDERR}" STREQUAL "")
    if(NOT "${err}" STREQUAL "")
      string(APPEND failures "standard error should be empty\n")
    endif()
  elseif(NOT "${err}" MATCHES "${STDERR}")
    string(APPEND failures "standard error does not match: ${STDERR}\n")
  endif()
endif()
if(DEFINED LINES)
  string(REGEX MATCHALL "\n" newlines "${err}")
  list(LENGTH newlines n)
  if(NOT n EQUAL LINES)
    string(APPEND failures "standard error has ${n} lines, expected ${LINES}\n")
  endif()
endif()
if(DEFINED STDOUT AND NOT "${out}" MATCHES "${STDOUT}")
  string(APPEND failures "standard output does not match: ${STDOUT}\n")
endif()
foreach(pair IN LISTS COMPARE)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 produced)
  list(GET pair 1 expected)
  if(NOT EXISTS "${WORK}/${produced}")
    string(APPEND failures "${produced} was not written\n")
    continue()
  endif()
  file(READ "${WORK}/${produced}" got)
  file(READ "${expected}" want)
  if(NOT got STREQUAL want)
    string(APPEND failures "${produced} differs from ${expected}:\n${got}\n")
  endif()
endforeach()
foreach(f IN LISTS EXISTS)
  if(NOT EXISTS "${WORK}/${f}")
    string(APPEND failures "${f} was not written\n")
  endif()
endforeach()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${PROBE} ${ARGS}\n${failures}--- standard output:\n${out}--- standard error:\n${err}")
endif()
