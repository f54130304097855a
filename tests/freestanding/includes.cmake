# Fails when a source or header of the core (SOURCES, a list of files)
# includes a header with angle brackets: the core includes only its own
# headers, in quotes. With COMPILER set (a GCC-style driver), every source is
# also compiled with -nostdinc, where not even the compiler's own headers can
# be found, so a system header reached some other way fails as well.
#
# FLAGS are the core's (core/flags.txt).
#
#   cmake -DSOURCES="a.cpp;b.hpp" -DINCLUDE=core/include [-DCOMPILER=c++ -DFLAGS="..."] -P includes.cmake
set(found)
foreach(file IN LISTS SOURCES)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*<")
  foreach(line IN LISTS lines)
    list(APPEND found "${file}: ${line}")
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n  " shown)
  message(FATAL_ERROR "the core includes system headers:\n  ${shown}")
endif()

cmake_minimum_required(VERSION 3.20)

if(COMPILER)
  foreach(file IN LISTS SOURCES)
    if(NOT file MATCHES "\\.cpp$")
      continue()
    endif()
    execute_process(COMMAND ${COMPILER} ${FLAGS} -nostdinc
                            -fsyntax-only -I${INCLUDE} ${file}
                    RESULT_VARIABLE status ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${file} does not compile without any system header:\n${errors}")
    endif()
  endforeach()
endif()
