// ENG_CHECK stops the program with its message even where NDEBUG removes
// plain assertions, and evaluates its condition once when it holds.
#ifndef NDEBUG
#define NDEBUG // this file stands for an optimised build whatever the build type
#endif
#include <gtest/gtest.h>

#include "eng/check.h"

namespace {

TEST(Check, FailingCheckAbortsWithItsMessageAndPlace)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The place is named from the project's root, never the build machine's folders.
    EXPECT_DEATH(ENG_CHECK(1 + 1 == 3, "sums must add up"),
                 "^tests/unit/engine/test_check\\.cpp:[0-9]+: check failed: sums must add up");
}

TEST(Check, HoldingCheckEvaluatesOnceAndGoesOn)
{
    int evaluated = 0;
    ENG_CHECK(++evaluated == 1, "evaluated once");
    EXPECT_EQ(evaluated, 1);
}

} // namespace
