#pragma once
// World sprites and the camera that draws them.
//
// A Sprite is a picture (SVG art or SVG text made by the game) with a size in world units.
// A SpriteRenderer draws one on its object's transform with a colour (its alpha included)
// and a sorting order. The Camera looks along +z at the ground (z = 0) with a perspective
// projection: things above the ground (negative z) are nearer, so they are drawn larger,
// and they are drawn after everything lower. Among things at one height the sorting order
// decides, then the order in which the renderers were enabled.
//
// Building the draw list needs no renderer: without textures (tests) quads are flat colour.
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/render/Render.h"
#include "platform/render/SpriteData.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

SpritePtr MakeSprite(std::string assetPath, glm::vec2 size);
SpritePtr MakeSvgSprite(std::string key, std::string svgText, glm::vec2 size);

// Something the camera draws: sprites and particle effects.
class WorldDrawable {
public:
    virtual ~WorldDrawable() = default;
    // World-space height used for ordering (the object's z).
    virtual float DrawHeight() const = 0;
    virtual int DrawOrder() const = 0;
    virtual void Draw(class Camera& camera, DrawList& list) = 0;

protected:
    void Enlist();
    void Delist();

private:
    friend class Camera;
    std::size_t _drawIndex = static_cast<std::size_t>(-1);
    std::uint64_t _drawSequence = 0;
};

// A component the camera draws while it is enabled, at its object's height.
class DrawnComponent : public Component, public WorldDrawable {
public:
    void OnEnable() override { Enlist(); }
    void OnDisable() override { Delist(); }
    void OnDestroy() override { Delist(); }
    float DrawHeight() const override;
};

class SpriteRenderer : public DrawnComponent {
public:
    explicit SpriteRenderer(SpritePtr sprite = nullptr, int sortingOrder = 0, Color color = Color::White())
        : _sprite(std::move(sprite)), _color(color), _sortingOrder(sortingOrder) {}

    const SpritePtr& GetSprite() const { return _sprite; }
    void SetSprite(SpritePtr sprite) {
        if (sprite == _sprite) {
            return; // frame animations set the same frame most frames: keep the memo
        }
        _sprite = std::move(sprite);
        _memo.Reset();
    }
    const Color& GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    // Alpha alone, keeping red, green and blue.
    void SetAlpha(float alpha) { _color.a = alpha; }
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    bool FlipX() const { return _flipX; }
    void SetFlipX(bool flip) { _flipX = flip; }

    int DrawOrder() const override { return _sortingOrder; }
    void Draw(Camera& camera, DrawList& list) override;

private:
    SpritePtr _sprite;
    TextureMemo _memo;
    Color _color;
    int _sortingOrder;
    bool _flipX = false;
};

// The world camera. Its object's world position is the eye; it looks along its forward
// axis (+z unrotated). Registers the world render pass while enabled.
class Camera : public Component {
public:
    explicit Camera(float fieldOfViewDegrees = 60.0f, int passOrder = 10)
        : _fieldOfView(fieldOfViewDegrees), _passOrder(passOrder) {}

    static Camera* Main() { return _main.Get(); }

    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees);
    // Screen pixel (origin top left) of a world point; false when it is behind the eye.
    bool WorldToScreen(const glm::vec3& world, glm::vec2& pixel) const;
    // The world point on the ground (z = 0) under a screen pixel (origin top left).
    glm::vec3 ScreenToGround(const glm::vec2& pixel) const;
    // Pixels per world unit for something at `depth` units in front of the eye.
    float PixelsPerUnitAt(float depth) const;
    int ViewWidth() const { return _width; }
    int ViewHeight() const { return _height; }
    // Fills the list with every enlisted drawable (the render pass calls this).
    void Render(DrawList& list, int pixelWidth, int pixelHeight);
    // How many quads the last Render drew.
    std::size_t LastDrawCount() const { return _lastDrawCount; }
    // A texture for a sprite at a pixel size (null without a renderer).
    const Texture* TextureFor(const Sprite& sprite, float pixelWidth, float pixelHeight) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Item {
        WorldDrawable* Drawable;
        float Height;
        int Order;
        std::uint64_t Sequence;
    };
    static inline Ref<Camera> _main;
    float _fieldOfView;
    int _passOrder;
    int _passId = 0;
    int _width = 540;
    int _height = 960;
    glm::vec3 _eye{0.0f};
    glm::quat _inverseRotation{1, 0, 0, 0};
    std::vector<Item> _items;
    std::size_t _lastDrawCount = 0;
};
