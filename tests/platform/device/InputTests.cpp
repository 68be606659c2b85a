/*
 * Checks that unusable insets are stored as zero, that setting the same insets again leaves the
 * version counter alone, and that a Reset which clears them moves it.
 */
#include "platform/device/Input.h"

#include <gtest/gtest.h>

#include <limits>

TEST(InputTest, SafeAreaTakesOnlyUsableInsetsAndCountsRealChanges) {
    Input::Reset();
    // Reset does not rewind the counter, so the checks count from here.
    const unsigned start = Input::SafeAreaVersion();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    Input::SetSafeArea({88.0f, -4.0f, nan, inf});
    EXPECT_EQ(Input::SafeArea(), (SafeAreaInsets{88.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Input::SafeAreaVersion(), start + 1);

    // The page repeats its insets on every resize: the same values are no change.
    Input::SetSafeArea({88.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(Input::SafeAreaVersion(), start + 1);

    Input::Reset();
    EXPECT_EQ(Input::SafeArea(), SafeAreaInsets{});
    EXPECT_EQ(Input::SafeAreaVersion(), start + 2);
}
