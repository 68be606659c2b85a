/*
 * Works out a frame's drawing scale from the screen's size and density.
 */
#include "shell/RenderScale.h"

#include <algorithm>
#include <cmath>

float RenderScale::For(int pixelWidth, int pixelHeight, float dpi) {
    // Written as a negated comparison so that a NaN density also gives full size.
    if (pixelWidth <= 0 || pixelHeight <= 0 || !(dpi >= DenseDpi)) {
        return 1.0f;
    }
    const double pixels = static_cast<double>(pixelWidth) * static_cast<double>(pixelHeight);
    // The square root is there because the scale applies to both sides: 1080x2400 is 2,592,000
    // pixels, giving about 0.61.
    return static_cast<float>(std::min(1.0, std::sqrt(MaxPixels / pixels)));
}
