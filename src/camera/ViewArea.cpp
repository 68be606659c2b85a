/*
 * Finds the best uncovered rectangle by brute force: it collects the x and y edges of the area and
 * its covers, tries the boxes those edges can form, and keeps the best one that overlaps no cover.
 */
#include "camera/ViewArea.h"

#include <algorithm>

ScreenBox LargestClearBox(const ScreenBox& area, const ScreenBox* covers, int count) {
    if (area.Empty()) {
        return {};
    }
    // The edges a largest clear box can have: the area's and the covers' (no more than a
    // handful of covers: the search is over pairs of these edges).
    constexpr int MaxCovers = 12;
    // Also bounds the writes below: 2 area edges and 2 for each of 12 covers fill at most 26
    // places.
    count = std::clamp(count, 0, MaxCovers);
    float xs[2 + 2 * MaxCovers];
    float ys[2 + 2 * MaxCovers];
    int nx = 0, ny = 0;
    xs[nx++] = area.Min.x;
    xs[nx++] = area.Max.x;
    ys[ny++] = area.Min.y;
    ys[ny++] = area.Max.y;
    for (int i = 0; i < count; ++i) {
        const ScreenBox& c = covers[i];
        if (c.Empty()) {
            continue;
        }
        // A cover outside the area collapses onto its border and adds only a repeated edge; boxes
        // of no width are skipped later.
        xs[nx++] = std::clamp(c.Min.x, area.Min.x, area.Max.x);
        xs[nx++] = std::clamp(c.Max.x, area.Min.x, area.Max.x);
        ys[ny++] = std::clamp(c.Min.y, area.Min.y, area.Max.y);
        ys[ny++] = std::clamp(c.Max.y, area.Min.y, area.Max.y);
    }
    auto clear = [&](float x0, float y0, float x1, float y1) {
        for (int i = 0; i < count; ++i) {
            const ScreenBox& c = covers[i];
            // Strict comparisons, so a box may touch a cover's edge, as the best ones do.
            if (!c.Empty() && c.Min.x < x1 && c.Max.x > x0 && c.Min.y < y1 && c.Max.y > y0) {
                return false;
            }
        }
        return true;
    };
    ScreenBox best;
    float bestShort = 0.0f, bestArea = 0.0f;
    for (int a = 0; a < nx; ++a) {
        for (int b = 0; b < nx; ++b) {
            const float x0 = xs[a], x1 = xs[b];
            if (!(x1 > x0)) {
                continue;
            }
            for (int c = 0; c < ny; ++c) {
                for (int d = 0; d < ny; ++d) {
                    const float y0 = ys[c], y1 = ys[d];
                    if (!(y1 > y0)) {
                        continue;
                    }
                    const float shortSide = std::min(x1 - x0, y1 - y0);
                    const float size = (x1 - x0) * (y1 - y0);
                    // A 40 by 100 box beats a 30 by 200 one despite its smaller surface. This
                    // cheap test comes before the walk over the covers.
                    if (shortSide < bestShort || (shortSide == bestShort && size <= bestArea)) {
                        continue;
                    }
                    if (clear(x0, y0, x1, y1)) {
                        best = {{x0, y0}, {x1, y1}};
                        bestShort = shortSide;
                        bestArea = size;
                    }
                }
            }
        }
    }
    return best;
}
