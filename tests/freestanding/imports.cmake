# Fails unless the static archive ARCHIVE needs nothing from outside but the
# C library functions the core is allowed to call: every symbol that one of
# its objects uses and none of them defines must be on the list below. An
# operator new, a __cxa_* or __gxx_* of the C++ runtime, or anything of std::
# in the core makes this test fail.
#
#   cmake -DNM=nm -DARCHIVE=libtolvane_core.a -P imports.cmake
#
# The stack protector's symbols come from the C library too: GCC's and
# clang's where -fstack-protector is on by default, MSVC's for /GS.
set(allowed malloc free memcpy memmove memcmp memset
    __stack_chk_fail __stack_chk_guard __security_check_cookie __security_cookie)

cmake_minimum_required(VERSION 3.20)

execute_process(COMMAND ${NM} -P -g ${ARCHIVE}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${ARCHIVE}: ${errors}")
endif()

set(defined)
set(used)
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # POSIX format: "name type [value size]"; member headers end in ':'.
  if(line MATCHES "^([^ ]+) ([A-Za-z])( |$)")
    set(name ${CMAKE_MATCH_1})
    set(type ${CMAKE_MATCH_2})
    if(type MATCHES "^[Uwv]$")
      list(APPEND used ${name})
    else()
      list(APPEND defined ${name})
    endif()
  endif()
endforeach()
if(NOT defined)
  message(FATAL_ERROR "no symbols read from ${ARCHIVE}:\n${listing}")
endif()

list(REMOVE_DUPLICATES used)
set(imports)
set(forbidden)
foreach(name IN LISTS used)
  if(name IN_LIST defined)
    continue()
  endif()
  list(APPEND imports ${name})
  # Mach-O names carry a leading underscore.
  string(REGEX REPLACE "^_([a-z_])" "\\1" plain ${name})
  if(NOT name IN_LIST allowed AND NOT plain IN_LIST allowed)
    list(APPEND forbidden ${name})
  endif()
endforeach()
list(SORT imports)
message(STATUS "${ARCHIVE} imports: ${imports}")
if(forbidden)
  list(JOIN forbidden "\n  " shown)
  message(FATAL_ERROR "the core needs symbols beyond the allowed C functions:\n  ${shown}")
endif()
