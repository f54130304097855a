# Runs tolvane-expand on one fixture and compares its exit status, stdout and
# stderr with CASE.expected, byte for byte. The arguments are CASE.args (split
# like a shell line) or else `CASE.rs`; CASE.rs, when present, is also
# standard input. The viewer runs in this directory, so messages name files
# relatively. With TOLVANE_RECORD=1 in the environment, CASE.expected is
# written instead.
#   cmake -DEXPAND=... -DFIXTURES=... -DCASE=... -DOUT=... -P run.cmake
#
# A viewer built for Windows (tests/platforms.sh) runs with -DEMULATOR=wine
# and -DWINDOWS_PATHS=ON: the names it makes by walking a folder join with
# Windows' separator (my-crate\src\lib.rs), so every .rs file under the
# fixtures' folders is expected spelled that way. Paths given as arguments
# are printed as given, on every system.
include(${CMAKE_CURRENT_LIST_DIR}/../support/fixtures.cmake)

set(args ${CASE}.rs)
if(EXISTS ${FIXTURES}/${CASE}.args)
  file(READ ${FIXTURES}/${CASE}.args line)
  string(STRIP "${line}" line)
  separate_arguments(args UNIX_COMMAND "${line}")
endif()
set(stdin)
if(EXISTS ${FIXTURES}/${CASE}.rs)
  set(stdin INPUT ${FIXTURES}/${CASE}.rs)
endif()
# The streams go to files and are joined with `cmake -E cat`: CMake drops
# the CR of each CRLF that it reads into a variable, which would hide a
# viewer printing CRLF.
set(part ${OUT}/${CASE}.part)
run_expand(status DIR ${FIXTURES} OUT ${part}.stdout ERR ${part}.stderr ${stdin} ARGS ${args})
file(WRITE ${part}.status "exit status ${status}\n-- stdout --\n")
file(WRITE ${part}.between "-- stderr --\n")
set(actual_file ${OUT}/${CASE}.actual)
execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${part}.status ${part}.stdout ${part}.between
                        ${part}.stderr
                OUTPUT_FILE ${actual_file} RESULT_VARIABLE cat_status)
if(NOT cat_status EQUAL 0)
  message(FATAL_ERROR "could not write ${actual_file}")
endif()
file(REMOVE ${part}.status ${part}.stdout ${part}.between ${part}.stderr)

set(expected_file ${FIXTURES}/${CASE}.expected)
if(record)
  if(WINDOWS_PATHS)
    message(FATAL_ERROR "record ${CASE}.expected with a native build, not a Windows one")
  endif()
  file(COPY_FILE ${actual_file} ${expected_file})
  message(STATUS "recorded ${expected_file}")
  return()
endif()
if(NOT EXISTS ${expected_file})
  message(FATAL_ERROR "${expected_file} is missing; record it with TOLVANE_RECORD=1")
endif()
if(WINDOWS_PATHS)
  file(READ ${expected_file} expected)
  file(GLOB_RECURSE walked RELATIVE ${FIXTURES} ${FIXTURES}/*.rs)
  foreach(path ${walked})
    if(path MATCHES "/")
      string(REPLACE "/" "\\" windows_path "${path}")
      string(REPLACE "${path}" "${windows_path}" expected "${expected}")
    endif()
  endforeach()
  set(expected_file ${OUT}/${CASE}.windows-expected)
  file(WRITE ${expected_file} "${expected}")
endif()
expect_same(${expected_file} ${actual_file} "viewer output differs from ${CASE}.expected")
file(REMOVE ${actual_file})
