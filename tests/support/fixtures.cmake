# What the fixture scripts (tests/viewer/run.cmake, tests/source_mode/fixtures/
# run.cmake, tests/source_mode/writing.cmake, tests/from_thiserror/run.cmake)
# share. Included by each.

# With TOLVANE_RECORD=1 in the environment, the scripts write the expected
# files from what they see instead of comparing (the re-recording of every
# test that has expected files, the Rust ones too).
set(record OFF)
if("$ENV{TOLVANE_RECORD}" STREQUAL "1")
  set(record ON)
endif()

# expect_same(EXPECTED ACTUAL WHAT): stops with WHAT, after `diff -u` of
# the two files where diff is found, unless they are the same byte for byte.
function(expect_same expected actual what)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${expected} ${actual}
                  RESULT_VARIABLE differs)
  if(differs)
    find_program(DIFF diff)
    if(DIFF)
      execute_process(COMMAND ${DIFF} -u ${expected} ${actual})
    endif()
    message(FATAL_ERROR "${what} (actual: ${actual})")
  endif()
endfunction()

# expect_recorded(EXPECTED ACTUAL WHAT): expect_same, after recording ACTUAL
# as EXPECTED when re-recording.
function(expect_recorded expected actual what)
  if(record)
    file(COPY_FILE ${actual} ${expected})
  endif()
  expect_same(${expected} ${actual} "${what}")
endfunction()

# run_expand(STATUS DIR D OUT FILE ERR FILE [INPUT FILE] ARGS ...): runs
# `${EMULATOR} ${EXPAND} ARGS...` in D, its standard output and error to the
# files, and sets STATUS to its exit status. Under wine on a loaded machine
# about one run in a few hundred exits 1 having printed nothing, which the
# viewer never does (seen with both Windows builds, never on Linux): such a
# run is made again, twice at most.
function(run_expand status_var)
  cmake_parse_arguments(PARSE_ARGV 1 run "" "DIR;OUT;ERR;INPUT" "ARGS")
  set(input)
  if(run_INPUT)
    set(input INPUT_FILE ${run_INPUT})
  endif()
  foreach(attempt RANGE 2)
    execute_process(COMMAND ${EMULATOR} ${EXPAND} ${run_ARGS} WORKING_DIRECTORY ${run_DIR} ${input}
                    OUTPUT_FILE ${run_OUT} ERROR_FILE ${run_ERR} RESULT_VARIABLE status)
    file(SIZE ${run_OUT} out_size)
    file(SIZE ${run_ERR} err_size)
    if(NOT EMULATOR OR status EQUAL 0 OR out_size GREATER 0 OR err_size GREATER 0)
      break()
    endif()
    string(JOIN " " shown ${run_ARGS})
    message(STATUS "${EMULATOR} exited ${status} printing nothing: running ${shown} again")
  endforeach()
  set(${status_var} ${status} PARENT_SCOPE)
endfunction()

# run_viewer(STATUS OUT ERR ARGS...): runs `${EMULATOR} ${EXPAND} ARGS...
# ${CASE}.rs` in ${dir}, and sets STATUS to its exit status, OUT and ERR to
# what it printed on standard output and standard error.
function(run_viewer status_var out_var err_var)
  run_expand(status DIR ${dir} OUT ${dir}/out ERR ${dir}/err ARGS ${ARGN} ${CASE}.rs)
  file(READ ${dir}/out out)
  file(READ ${dir}/err err)
  set(${status_var} ${status} PARENT_SCOPE)
  set(${out_var} "${out}" PARENT_SCOPE)
  set(${err_var} "${err}" PARENT_SCOPE)
endfunction()
