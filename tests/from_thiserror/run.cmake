# One fixture of tolvane-expand --from-thiserror: CASE.before.rs copied to
# OUT/CASE.rs; the dry run `--from-thiserror --check CASE.rs` there gives
# the exit status, stdout (the diff) and stderr (the types kept) that
# CASE.check holds, and changes nothing; `--from-thiserror CASE.rs` makes
# CASE.after.rs of it (the file is left as it was without CASE.after.rs),
# with the same status and report; then a second run changes nothing,
# reports the same types kept, and its dry run prints no diff.
# With TOLVANE_RECORD=1, CASE.check and an existing CASE.after.rs are
# written instead.
#   cmake -DEXPAND=... -DFIXTURES=... -DCASE=... -DOUT=... -P run.cmake
set(dir ${OUT}/from-thiserror-${CASE})
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir})
file(COPY_FILE ${FIXTURES}/${CASE}.before.rs ${dir}/${CASE}.rs)

include(${CMAKE_CURRENT_LIST_DIR}/../support/fixtures.cmake)

run_viewer(dry_status out kept --from-thiserror --check)
file(WRITE ${dir}/check "exit status ${dry_status}\n-- stdout --\n${out}-- stderr --\n${kept}")
expect_recorded(${FIXTURES}/${CASE}.check ${dir}/check "the dry run differs from ${CASE}.check")
expect_same(${FIXTURES}/${CASE}.before.rs ${dir}/${CASE}.rs "the dry run changed ${CASE}.rs")

run_viewer(status out err --from-thiserror)
set(after ${FIXTURES}/${CASE}.after.rs)
set(wrote "")
if(EXISTS ${after})
  set(wrote "tolvane-expand: wrote ${CASE}.rs\n")
endif()
if(NOT status EQUAL dry_status OR NOT out STREQUAL "" OR NOT err STREQUAL "${kept}${wrote}")
  message(FATAL_ERROR "the run: exit status ${status} (the dry run's ${dry_status})\n${out}${err}")
endif()
if(NOT EXISTS ${after})
  expect_same(${FIXTURES}/${CASE}.before.rs ${dir}/${CASE}.rs "the run changed ${CASE}.rs")
  return()
endif()
expect_recorded(${after} ${dir}/${CASE}.rs "the run made no ${CASE}.after.rs")

run_viewer(status out err --from-thiserror)
expect_same(${after} ${dir}/${CASE}.rs "a second run changed ${CASE}.rs")
if(NOT status EQUAL dry_status OR NOT err STREQUAL "${kept}")
  message(FATAL_ERROR "a second run: exit status ${status}, stderr: ${err}")
endif()
run_viewer(status out err --from-thiserror --check)
if(NOT out STREQUAL "")
  message(FATAL_ERROR "the dry run after the run prints a diff:\n${out}")
endif()
