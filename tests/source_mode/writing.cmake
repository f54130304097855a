# How --write replaces a file (POSIX): through a symbolic link the file it
# names is rewritten, the link kept, and that file keeps its permissions;
# a folder at the old temporary name is no obstacle. The attacks on it are
# replacing.sh's.
#   cmake -DEXPAND=... -DFIXTURES=... -DOUT=... -P writing.cmake
set(dir ${OUT}/source-writing)
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir})

include(${CMAKE_CURRENT_LIST_DIR}/../support/fixtures.cmake)

# Through a link, permissions kept.
file(COPY_FILE ${FIXTURES}/missing.before.rs ${dir}/real.rs)
file(CHMOD ${dir}/real.rs PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ)
file(CREATE_LINK real.rs ${dir}/link.rs SYMBOLIC)
execute_process(COMMAND ${EXPAND} --write link.rs WORKING_DIRECTORY ${dir}
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "--write through a link: exit status ${status}: ${err}")
endif()
if(NOT IS_SYMLINK ${dir}/link.rs)
  message(FATAL_ERROR "--write replaced the link link.rs with a file")
endif()
expect_same(${FIXTURES}/missing.after.rs ${dir}/real.rs "--write through a link did not rewrite real.rs")
execute_process(COMMAND stat -c %a ${dir}/real.rs OUTPUT_VARIABLE mode OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT mode STREQUAL "640")
  message(FATAL_ERROR "real.rs was 640 and is ${mode} after --write")
endif()

# What stands at the name the temporary file once always had is no
# obstacle, and is left as it is (tests/source_mode/replacing.sh plants more).
file(COPY_FILE ${FIXTURES}/missing.before.rs ${dir}/blocked.rs)
file(MAKE_DIRECTORY ${dir}/blocked.rs.tolvane-expand.tmp)
execute_process(COMMAND ${EXPAND} --write blocked.rs WORKING_DIRECTORY ${dir}
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "--write beside a folder at the old temporary name: exit status ${status}, stderr: ${err}")
endif()
expect_same(${FIXTURES}/missing.after.rs ${dir}/blocked.rs "--write beside a folder at the old temporary name did not write blocked.rs")
if(NOT IS_DIRECTORY ${dir}/blocked.rs.tolvane-expand.tmp)
  message(FATAL_ERROR "--write removed what stood at the old temporary name")
endif()
