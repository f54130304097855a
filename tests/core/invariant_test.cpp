// The core's invariants are checked in this build (CMakeLists.txt defines
// TOLVANE_ASSERTIONS for it): a broken one stops the process where it
// breaks, instead of reading or writing memory the core does not own.
#include <gtest/gtest.h>

#include "buffer.hpp"
#include "tape.hpp"
#include "writer.hpp"

namespace {

TEST(InvariantDeathTest, BrokenInvariantsTrap) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        tolvane::Buf<tolvane::u32> empty;
        (void)empty.back();
      },
      "");
  EXPECT_DEATH(
      {
        tolvane::Buf<tolvane::u32> one;
        if (one.push(7)) (void)one[1];
      },
      "");
  EXPECT_DEATH(
      {
        const tolvane::Tape tape;
        tolvane::Problem problem;
        tolvane::Writer w(tape, problem);
        w.close_group();
      },
      "");
}

}  // namespace
