#include "platform/render/Sprite.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace {
std::vector<WorldDrawable*>& Drawables() {
    static std::vector<WorldDrawable*> list = [] {
        std::vector<WorldDrawable*> v;
        v.reserve(2048);
        return v;
    }();
    return list;
}
std::uint64_t nextSequence = 1;

// Textures are rasterised at a ladder of sizes about a fifth apart (whole multiples of 8
// pixels), the smallest rung at least as large as the sprite is drawn: a sprite that grows
// while it falls (jumpers, leaves, their shadows) is drawn from a handful of rasters
// instead of one for every size it passes through, so the atlas pages that hold them stop
// filling once each rung was made, however long the game runs. A raster is never more than
// a fifth larger than it is drawn (the GPU scales it down, linearly filtered).
constexpr int LadderTop = 2048;
struct Ladder {
    std::array<int, 64> Rungs{};
    int Count = 0;
    constexpr Ladder() {
        int r = 8;
        while (Count < static_cast<int>(Rungs.size())) {
            Rungs[static_cast<std::size_t>(Count++)] = r;
            if (r >= LadderTop) {
                break;
            }
            const int grown = (r * 1189 / 1000 + 7) / 8 * 8; // r * 2^(1/4), up to a multiple of 8
            r = std::min(LadderTop, std::max(r + 8, grown));
        }
    }
};
constexpr Ladder SizeLadder;

int Bucket(float pixels) {
    const int p = static_cast<int>(std::ceil(std::clamp(pixels, 1.0f, static_cast<float>(LadderTop))));
    const int* end = SizeLadder.Rungs.data() + SizeLadder.Count;
    const int* rung = std::lower_bound(SizeLadder.Rungs.data(), end, p);
    return rung == end ? LadderTop : *rung;
}
} // namespace

SpritePtr MakeSprite(std::string assetPath, glm::vec2 size) {
    auto s = std::make_shared<Sprite>();
    s->AssetPath = std::move(assetPath);
    s->Key = s->AssetPath;
    s->Size = size;
    return s;
}

SpritePtr MakeSvgSprite(std::string key, std::string svgText, glm::vec2 size) {
    auto s = std::make_shared<Sprite>();
    s->Key = std::move(key);
    s->SvgText = std::move(svgText);
    s->Size = size;
    return s;
}

void WorldDrawable::Enlist() {
    if (_drawIndex != static_cast<std::size_t>(-1)) {
        return;
    }
    auto& list = Drawables();
    _drawIndex = list.size();
    _drawSequence = nextSequence++;
    list.push_back(this);
}

void WorldDrawable::Delist() {
    auto& list = Drawables();
    if (_drawIndex == static_cast<std::size_t>(-1) || _drawIndex >= list.size()) {
        return;
    }
    list[_drawIndex] = list.back();
    list[_drawIndex]->_drawIndex = _drawIndex;
    list.pop_back();
    _drawIndex = static_cast<std::size_t>(-1);
}

float DrawnComponent::DrawHeight() const {
    return GetTransform().Position().z;
}

void SpriteRenderer::Draw(Camera& camera, DrawList& list) {
    if (!_sprite || _color.a <= 0.0f) {
        return;
    }
    const Transform& t = GetTransform();
    glm::vec3 scale = t.LossyScale();
    glm::vec2 half = _sprite->Size * 0.5f;
    glm::vec3 local[4] = {
        {-half.x, half.y, 0}, {half.x, half.y, 0}, {half.x, -half.y, 0}, {-half.x, -half.y, 0}};
    glm::vec2 corners[4];
    // The drawn pose: an interpolated body's sprites move every frame, between steps too.
    glm::quat rot = t.DrawRotation();
    glm::vec3 origin = t.DrawPosition();
    for (int i = 0; i < 4; ++i) {
        glm::vec3 w = origin + rot * (local[i] * scale);
        if (!camera.WorldToScreen(w, corners[i])) {
            return;
        }
    }
    glm::vec2 lo = corners[0], hi = corners[0];
    for (const glm::vec2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    if (hi.x < 0.0f || hi.y < 0.0f || lo.x > static_cast<float>(camera.ViewWidth()) ||
        lo.y > static_cast<float>(camera.ViewHeight())) {
        return; // out of view: neither drawn nor rasterised
    }
    float wPx = glm::length(corners[1] - corners[0]);
    float hPx = glm::length(corners[3] - corners[0]);
    TextureCache* cache = RenderSystem::Get().Textures();
    const Texture* tex = cache ? _memo.Get(*_sprite, *cache, Bucket(wPx), Bucket(hPx)) : nullptr;
    glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    if (_flipX) {
        std::swap(uvs[0], uvs[1]);
        std::swap(uvs[2], uvs[3]);
    }
    list.AddQuad(tex, corners, uvs, _color);
}

void Camera::SetFieldOfView(float degrees) {
    _fieldOfView = std::isfinite(degrees) ? std::clamp(degrees, 1.0f, 170.0f) : 60.0f;
}

void Camera::OnEnable() {
    if (!_main) {
        _main = Ref<Camera>(this);
    }
    _passId = RenderSystem::Get().AddPass(_passOrder, [this](DrawList& l, int w, int h) { Render(l, w, h); });
}

void Camera::OnDisable() {
    RenderSystem::Get().RemovePass(_passId);
    _passId = 0;
    if (_main.Get() == this) {
        _main.Reset();
    }
}

float Camera::PixelsPerUnitAt(float depth) const {
    float f = (static_cast<float>(_height) * 0.5f) / std::tan(glm::radians(_fieldOfView) * 0.5f);
    return depth > 1e-4f ? f / depth : 0.0f;
}

bool Camera::WorldToScreen(const glm::vec3& world, glm::vec2& pixel) const {
    glm::vec3 v = _inverseRotation * (world - _eye);
    if (!(v.z > 0.01f) || !std::isfinite(v.x) || !std::isfinite(v.y)) {
        return false;
    }
    float ppu = PixelsPerUnitAt(v.z);
    pixel = {static_cast<float>(_width) * 0.5f + v.x * ppu, static_cast<float>(_height) * 0.5f - v.y * ppu};
    return true;
}

glm::vec3 Camera::ScreenToGround(const glm::vec2& pixel) const {
    float f = PixelsPerUnitAt(1.0f);
    glm::vec3 dirView((pixel.x - _width * 0.5f) / f, (_height * 0.5f - pixel.y) / f, 1.0f);
    glm::vec3 dir = glm::inverse(_inverseRotation) * dirView;
    if (std::abs(dir.z) < 1e-6f) {
        return {_eye.x, _eye.y, 0.0f};
    }
    float t = -_eye.z / dir.z;
    return _eye + dir * t;
}

const Texture* Camera::TextureFor(const Sprite& sprite, float pixelWidth, float pixelHeight) const {
    TextureCache* cache = RenderSystem::Get().Textures();
    if (!cache) {
        return nullptr;
    }
    int w = Bucket(pixelWidth);
    int h = Bucket(pixelHeight);
    return sprite.Rasterise(*cache, w, h);
}

void Camera::Render(DrawList& list, int pixelWidth, int pixelHeight) {
    _width = std::max(1, pixelWidth);
    _height = std::max(1, pixelHeight);
    _eye = GetTransform().Position();
    _inverseRotation = glm::inverse(GetTransform().Rotation());
    if (!std::isfinite(_eye.x) || !std::isfinite(_eye.y) || !std::isfinite(_eye.z)) {
        _lastDrawCount = 0;
        return;
    }
    _items.clear();
    for (WorldDrawable* d : Drawables()) {
        // Heights within a thousandth count as one, so children computed through their
        // parents' transforms keep their sorting order.
        _items.push_back(
            {d, std::round(d->DrawHeight() * 1000.0f) / 1000.0f, d->DrawOrder(), d->_drawSequence});
    }
    // Lower things first (larger z), then by sorting order, then by enlistment.
    std::sort(_items.begin(), _items.end(), [](const Item& a, const Item& b) {
        if (a.Height != b.Height) {
            return a.Height > b.Height;
        }
        if (a.Order != b.Order) {
            return a.Order < b.Order;
        }
        return a.Sequence < b.Sequence;
    });
    std::size_t before = list.QuadCount();
    for (const Item& it : _items) {
        it.Drawable->Draw(*this, list);
    }
    _lastDrawCount = list.QuadCount() - before;
}
