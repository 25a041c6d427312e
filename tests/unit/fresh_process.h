// Test helper: runs a check in a re-started copy of the test program, so the
// game's process-wide objects start there exactly as at launch.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

/// Passes when the callable (returning bool) returns true in a fresh
/// process. Only the enclosing test runs there, up to this point.
#define EXPECT_IN_FRESH_PROCESS(...)                                                                                   \
    do {                                                                                                               \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                                                \
        EXPECT_EXIT(std::exit((__VA_ARGS__)() ? 0 : 1), ::testing::ExitedWithCode(0), "");                             \
    } while (false)
