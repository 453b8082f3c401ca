/*
 * Checks that Lerp with t = 2 stops at 10, not 20.
 */
#include <gtest/gtest.h>
#include "engine/core/Math.h"
TEST(Math, LerpClamps) { EXPECT_FLOAT_EQ(engine::Mathf::Lerp(0, 10, 2), 10); }
