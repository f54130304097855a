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

# run_viewer(STATUS OUT ERR ARGS...): runs `${EMULATOR} ${EXPAND} ARGS...
# ${CASE}.rs` in ${dir}, and sets STATUS to its exit status, OUT and ERR to
# what it printed on standard output and standard error.
function(run_viewer status_var out_var err_var)
  execute_process(COMMAND ${EMULATOR} ${EXPAND} ${ARGN} ${CASE}.rs WORKING_DIRECTORY ${dir}
                  OUTPUT_FILE ${dir}/out ERROR_FILE ${dir}/err RESULT_VARIABLE status)
  file(READ ${dir}/out out)
  file(READ ${dir}/err err)
  set(${status_var} ${status} PARENT_SCOPE)
  set(${out_var} "${out}" PARENT_SCOPE)
  set(${err_var} "${err}" PARENT_SCOPE)
endfunction()
