# How --write replaces a file (POSIX): through a symbolic link the file it
# names is rewritten, the link kept, and that file keeps its permissions;
# when the new text cannot be written beside the file, the file is left as
# it was and the run exits 2.
#   cmake -DEXPAND=... -DFIXTURES=... -DOUT=... -P writing.cmake
set(dir ${OUT}/source-writing)
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir})

include(${FIXTURES}/expect_same.cmake)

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

# The text cannot be written beside the file: a folder stands in the way.
file(COPY_FILE ${FIXTURES}/missing.before.rs ${dir}/blocked.rs)
file(MAKE_DIRECTORY ${dir}/blocked.rs.tolvane-expand.tmp)
execute_process(COMMAND ${EXPAND} --write blocked.rs WORKING_DIRECTORY ${dir}
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 2 OR NOT err MATCHES "blocked.rs: error: cannot write: ")
  message(FATAL_ERROR "--write with its temporary file blocked: exit status ${status}, stderr: ${err}")
endif()
expect_same(${FIXTURES}/missing.before.rs ${dir}/blocked.rs "a failed --write changed blocked.rs")
if(NOT IS_DIRECTORY ${dir}/blocked.rs.tolvane-expand.tmp)
  message(FATAL_ERROR "a failed --write removed what stood where its temporary file would be")
endif()
