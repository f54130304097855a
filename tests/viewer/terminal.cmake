# Runs tolvane-expand with no PATH and standard input at a terminal, which
# util-linux's `script` gives it, and checks that it prints the usage and
# exits with status 2 instead of waiting for input.
#   cmake -DEXPAND=... -DSCRIPT=... -P terminal.cmake
execute_process(COMMAND ${SCRIPT} -qec "'${EXPAND}'; echo exit status $?" /dev/null
                INPUT_FILE /dev/null OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE "\r\n" "\n" out "${out}")
set(expected "usage: tolvane-expand [--all] [--tokens | --input-tokens] [--cfg OPTION]...
                      [--features LIST] [PATH]...
       tolvane-expand (--write | --check) PATH...
       tolvane-expand --from-thiserror [--check] PATH...
Reads standard input when it is a pipe or `-` is given; --help says more.
exit status 2
")
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "at a terminal, tolvane-expand printed:\n${out}${err}\nexpected:\n${expected}")
endif()
