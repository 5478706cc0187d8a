# Runs a maintainer tool in a fresh working directory and checks its exit
# status, its exact standard output, its standard error, and optionally a file
# it wrote. Lists (ARGS, EXPECTED_STDOUT lines) are separated by "|".
#
#   TOOL, ARGS, WORK_DIR, EXPECTED_STATUS            always
#   PREPARE                                          a script run first in WORK_DIR
#   STDOUT_TO                                        where standard output goes
#                                                    (/dev/full, say) instead of being checked
#   EXPECTED_STDOUT_FILE or EXPECTED_STDOUT          the exact output (else none)
#   STDOUT_MATCH                                     or a regular expression
#   STDERR_MATCH                                     a regular expression
#   WRITTEN_FILE and SAME_AS                         a file to compare
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
if(DEFINED PREPARE)
  include("${PREPARE}")
endif()
string(REPLACE "|" ";" args "${ARGS}")
if(DEFINED STDOUT_TO)
  execute_process(COMMAND "${TOOL}" ${args}
    WORKING_DIRECTORY "${WORK_DIR}"
    RESULT_VARIABLE status OUTPUT_FILE "${STDOUT_TO}" ERROR_VARIABLE err)
  set(out "")
else()
  execute_process(COMMAND "${TOOL}" ${args}
    WORKING_DIRECTORY "${WORK_DIR}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
endif()

if(NOT status STREQUAL EXPECTED_STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${EXPECTED_STATUS}\nstdout: ${out}\nstderr: ${err}")
endif()
if(DEFINED STDOUT_MATCH)
  if(NOT out MATCHES "${STDOUT_MATCH}")
    message(FATAL_ERROR "standard output does not match ${STDOUT_MATCH}: ${out}")
  endif()
else()
  if(DEFINED EXPECTED_STDOUT_FILE)
    file(READ "${EXPECTED_STDOUT_FILE}" expected)
  elseif(DEFINED EXPECTED_STDOUT)
    string(REPLACE "|" "\n" expected "${EXPECTED_STDOUT}")
  else()
    set(expected "")
  endif()
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "standard output differs\nexpected: [${expected}]\nactual:   [${out}]\nstderr: ${err}")
  endif()
endif()
if(DEFINED STDERR_MATCH AND NOT err MATCHES "${STDERR_MATCH}")
  message(FATAL_ERROR "standard error does not match ${STDERR_MATCH}: ${err}")
endif()
if(DEFINED WRITTEN_FILE)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK_DIR}/${WRITTEN_FILE}" "${SAME_AS}"
    RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "${WRITTEN_FILE} differs from ${SAME_AS}")
  endif()
endif()
