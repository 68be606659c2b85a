/*
 * Builds the ground's triangles anew each frame from a Look, a set of colours and shapes measured
 * in parts of the ground's side. Draw first finds which part of the ground the screen covers, then
 * emits the grid cells there, then the patches over them, and hands everything to the draw list in
 * one call. Colours come from GradientAt, which ColorAt also uses, so a query by point follows the
 * same gradient as the picture. The two vertex and index buffers are members that Draw clears and
 * refills.
 */
#include "world/MeadowGround.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Takes 0xRRGGBB and gives an opaque colour: 0x7cc35a has red 0x7c = 124, which becomes 124 / 255,
// about 0.49.
constexpr Color Rgb(int hex) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
            static_cast<float>(hex & 0xFF) / 255.0f, 1.0f};
}
} // namespace

MeadowGround::Look MeadowGround::MeadowLook() {
    Look look;
    look.Middle = Rgb(0x7cc35a);
    look.Edge = Rgb(0x4f9a3c);
    look.Centre = {0.5f, 0.45f};
    // The corner farthest from the centre, at the bottom, is about 0.743 away, so the gradient
    // just about reaches the edge colour there.
    look.Radius = 0.75f;
    look.PatchColor = Rgb(0x93d46a);
    look.PatchOpacity = 0.45f;
    // Laid out on a 512 square.
    constexpr float s = 1.0f / 512.0f;
    look.Patches = {{{90 * s, 120 * s}, {60 * s, 30 * s}},
                    {{380 * s, 90 * s}, {70 * s, 26 * s}},
                    {{260 * s, 300 * s}, {90 * s, 36 * s}},
                    {{110 * s, 420 * s}, {70 * s, 28 * s}},
                    {{420 * s, 430 * s}, {60 * s, 24 * s}}};
    return look;
}

MeadowGround::MeadowGround(float side, Look look, int sortingOrder)
    : _side(side), _look(std::move(look)), _sortingOrder(sortingOrder) {
    // Room for the worst case, the whole grid and every patch in view: with five patches, 33 * 33
    // + 5 * 97 = 1574 vertices. The sizes come from _look because the look parameter has already
    // been moved from.
    _vertices.reserve(static_cast<std::size_t>((Cells + 1) * (Cells + 1)) +
                      _look.Patches.size() * (2 * RimPoints + 1));
    _indices.reserve(static_cast<std::size_t>(Cells * Cells * 6) + _look.Patches.size() * RimPoints * 9);
}

Color MeadowGround::GradientAt(glm::vec2 part) const {
    // Past the radius the colour stays at Edge. A radius of zero or less gives Edge everywhere
    // instead of dividing by zero.
    const float t =
        _look.Radius > 0.0f ? std::min(1.0f, glm::length(part - _look.Centre) / _look.Radius) : 1.0f;
    return Color::Lerp(_look.Middle, _look.Edge, t);
}

Color MeadowGround::ColorAt(glm::vec2 part) const {
    const Color under = GradientAt(part);
    for (const Patch& p : _look.Patches) {
        // Dividing by the radii turns the ellipse into a unit circle, so a squared length of at
        // most 1 means inside. The first patch that contains the point decides, and overlapping
        // patches do not add up.
        const glm::vec2 d = (part - p.Centre) / p.Radii;
        if (glm::dot(d, d) <= 1.0f) {
            return Color::Lerp(under, _look.PatchColor, _look.PatchOpacity);
        }
    }
    return under;
}

void MeadowGround::Draw(Camera& camera, DrawList& list) {
    const Transform& t = GetTransform();
    const glm::vec3 origin = t.DrawPosition();
    const glm::vec3 scale = t.LossyScale();
    const glm::vec2 span(_side * scale.x, _side * scale.y);
    // Written as a negated comparison so that NaN is caught along with zero; the span is a divisor
    // below.
    if (!(std::abs(span.x) > 0.0f) || !(std::abs(span.y) > 0.0f)) {
        return;
    }
    auto toWorld = [&](glm::vec2 part) {
        // Parts count y downwards from the top left while world y goes up, hence the flipped sign.
        // Position and scale are applied here, rotation is not.
        return glm::vec3(origin.x + (part.x - 0.5f) * span.x, origin.y + (0.5f - part.y) * span.y, origin.z);
    };
    // The part of the ground under the screen, in parts of the side.
    glm::vec2 lo(0.0f), hi(1.0f);
    {
        const float w = static_cast<float>(camera.ViewWidth()), h = static_cast<float>(camera.ViewHeight());
        const glm::vec2 screen[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        glm::vec2 a(INFINITY), b(-INFINITY);
        for (const glm::vec2& s : screen) {
            const glm::vec3 g = camera.ScreenToGround(s);
            const glm::vec2 part((g.x - origin.x) / span.x + 0.5f, 0.5f - (g.y - origin.y) / span.y);
            a = glm::min(a, part);
            b = glm::max(b, part);
        }
        // If a bound is not finite, lo and hi keep their full range of 0 to 1 and no cell is cut
        // away.
        if (std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y)) {
            lo = glm::clamp(a, 0.0f, 1.0f);
            hi = glm::clamp(b, 0.0f, 1.0f);
        }
        if (b.x < 0.0f || b.y < 0.0f || a.x > 1.0f || a.y > 1.0f) {
            return; // the ground is out of view
        }
    }
    _vertices.clear();
    _indices.clear();
    auto vertex = [&](glm::vec2 part, const Color& color) {
        glm::vec2 pixel;
        if (!camera.WorldToScreen(toWorld(part), pixel)) {
            return false;
        }
        _vertices.push_back({pixel, color, {0.0f, 0.0f}});
        return true;
    };

    // The gradient: the grid's cells in view (one more all round), corners coloured.
    const int c0 = std::max(0, static_cast<int>(std::floor(lo.x * Cells)) - 1);
    const int c1 = std::min(Cells, static_cast<int>(std::ceil(hi.x * Cells)) + 1);
    const int r0 = std::max(0, static_cast<int>(std::floor(lo.y * Cells)) - 1);
    const int r1 = std::min(Cells, static_cast<int>(std::ceil(hi.y * Cells)) + 1);
    const int columns = c1 - c0 + 1;
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            const glm::vec2 part(static_cast<float>(c) / Cells, static_cast<float>(r) / Cells);
            if (!vertex(part, GradientAt(part))) {
                return; // behind the eye: not drawn, as a sprite would not be
            }
        }
    }
    for (int r = 0; r < r1 - r0; ++r) {
        for (int c = 0; c < c1 - c0; ++c) {
            // Indices count within the emitted window, not the full grid, so a row is `columns`
            // long. Here b is to the right of a, d is below it and e lies diagonally opposite; the
            // cell is split along a-e.
            const int a = r * columns + c, b = a + 1, d = a + columns, e = d + 1;
            for (int i : {a, b, e, a, e, d}) {
                _indices.push_back(i);
            }
        }
    }

    // The patches in view, each a fan in the patch's colour over the gradient, ringed by a
    // pixel that fades to the gradient so that the rim is smooth without blending.
    glm::vec2 pixelA, pixelB;
    float partsPerPixel = 0.0f;
    if (camera.WorldToScreen(toWorld({0.0f, 0.5f}), pixelA) &&
        camera.WorldToScreen(toWorld({1.0f, 0.5f}), pixelB)) {
        // The projected length of the ground's middle line gives one scale for all rims: 2000
        // pixels across means 0.0005 of the side per pixel. If it can't be measured, the fade has
        // no width.
        const float pixels = glm::length(pixelB - pixelA);
        partsPerPixel = pixels > 0.0f ? 1.0f / pixels : 0.0f;
    }
    const float halfPixel = 0.5f * partsPerPixel;
    for (const Patch& p : _look.Patches) {
        if (p.Centre.x + p.Radii.x < lo.x || p.Centre.x - p.Radii.x > hi.x || p.Centre.y + p.Radii.y < lo.y ||
            p.Centre.y - p.Radii.y > hi.y) {
            continue;
        }
        const int base = static_cast<int>(_vertices.size());
        auto over = [&](glm::vec2 part) {
            return Color::Lerp(GradientAt(part), _look.PatchColor, _look.PatchOpacity);
        };
        if (!vertex(p.Centre, over(p.Centre))) {
            return;
        }
        // The fade straddles the true rim by half a pixel each way. The inner ring never shrinks
        // below half the radii, so a patch tiny on screen does not turn inside out.
        const glm::vec2 inner = glm::max(p.Radii - halfPixel, p.Radii * 0.5f), outer = p.Radii + halfPixel;
        for (int k = 0; k < RimPoints; ++k) {
            const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / RimPoints;
            const glm::vec2 dir(std::cos(angle), std::sin(angle));
            const glm::vec2 in = p.Centre + dir * inner, out = p.Centre + dir * outer;
            if (!vertex(in, over(in)) || !vertex(out, GradientAt(out))) {
                return;
            }
        }
        for (int k = 0; k < RimPoints; ++k) {
            const int next = (k + 1) % RimPoints;
            // The centre is at base, followed by inner and outer points in pairs. The last point
            // wraps round to the first, and each step adds one fan triangle and two for the ring.
            const int inK = base + 1 + 2 * k, outK = inK + 1;
            const int inN = base + 1 + 2 * next, outN = inN + 1;
            for (int i : {base, inK, inN, inK, outK, outN, inK, outN, inN}) {
                _indices.push_back(i);
            }
        }
    }
    list.AddTriangles(nullptr, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                      static_cast<int>(_indices.size()));
}
