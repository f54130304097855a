# Runs tolvane-expand on one fixture and compares its exit status, stdout and
# stderr with CASE.expected. The arguments are CASE.args (split like a shell
# line) or else `CASE.rs`; CASE.rs, when present, is also standard input. The
# viewer runs in this directory, so messages name files relatively.
# With TOLVANE_RECORD=1 in the environment, CASE.expected is written instead.
#   cmake -DEXPAND=... -DFIXTURES=... -DCASE=... -DOUT=... -P run.cmake
set(args ${CASE}.rs)
if(EXISTS ${FIXTURES}/${CASE}.args)
  file(READ ${FIXTURES}/${CASE}.args line)
  string(STRIP "${line}" line)
  separate_arguments(args UNIX_COMMAND "${line}")
endif()
set(stdin)
if(EXISTS ${FIXTURES}/${CASE}.rs)
  set(stdin INPUT_FILE ${FIXTURES}/${CASE}.rs)
endif()
execute_process(COMMAND ${EXPAND} ${args}
                WORKING_DIRECTORY ${FIXTURES}
                ${stdin}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
set(actual "exit status ${status}\n-- stdout --\n${out}-- stderr --\n${err}")
set(expected_file ${FIXTURES}/${CASE}.expected)
if("$ENV{TOLVANE_RECORD}" STREQUAL "1")
  file(WRITE ${expected_file} "${actual}")
  message(STATUS "recorded ${expected_file}")
  return()
endif()
if(NOT EXISTS ${expected_file})
  message(FATAL_ERROR "${expected_file} is missing; record it with TOLVANE_RECORD=1")
endif()
file(READ ${expected_file} expected)
if(NOT actual STREQUAL expected)
  set(actual_file ${OUT}/${CASE}.actual)
  file(WRITE ${actual_file} "${actual}")
  find_program(DIFF diff)
  if(DIFF)
    execute_process(COMMAND ${DIFF} -u ${expected_file} ${actual_file})
  endif()
  message(FATAL_ERROR "viewer output differs from ${CASE}.expected (actual: ${actual_file})")
endif()
