# One end-to-end case of the viewer: the map set FIXTURE describes, written
# by kvmake beside the case's folder and copied into it with the script,
# then the shared runner (its variables come with -D).
set(maps "${WORK}.maps")
file(REMOVE_RECURSE "${maps}")
execute_process(COMMAND "${KVMAKE}" -o "${maps}" "${FIXTURE}"
  RESULT_VARIABLE made OUTPUT_QUIET ERROR_VARIABLE why)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "kvmake ${FIXTURE}: ${why}")
endif()
file(GLOB files "${maps}/*")
list(JOIN files "|" files)
set(SCRIPTS "${SCRIPTS}|${files}")
include(${RUN_CASE})
