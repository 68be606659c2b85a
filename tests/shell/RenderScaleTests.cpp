#include "shell/RenderScale.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(RenderScaleTest, OnlyDenseScreensBeyondThePixelBudgetAreDrawnSmaller) {
    struct Case {
        int W, H;
        float Dpi;
        float Scale;
    };
    const Case cases[] = {
        {540, 960, 96.0f, 1.0f},      // the desktop window
        {1080, 2400, 96.0f, 1.0f},    // a big window on a monitor: every pixel is seen
        {1080, 2400, 0.0f, 1.0f},     // density unknown
        {720, 1280, 320.0f, 1.0f},    // dense, but within the budget
        {1080, 2400, 420.0f, 0.609f}, // a tall phone: about 657x1461
        {1440, 3200, 560.0f, 0.456f}, {2400, 1080, 420.0f, 0.609f}, // lying down
    };
    for (const Case& c : cases) {
        const float s = RenderScale::For(c.W, c.H, c.Dpi);
        EXPECT_NEAR(s, c.Scale, 0.002f) << c.W << "x" << c.H << " at " << c.Dpi;
        if (s < 1.0f) {
            EXPECT_LE(static_cast<double>(c.W) * s * c.H * s, RenderScale::MaxPixels * 1.001);
        }
    }
}
