/*
 * Prepares what shows feedback in the world: a world-space canvas with its projection to the
 * screen, and four pools whose templates are built in code. Small helpers make the rects, images
 * and texts, and two functions supply the animation values for the pop-ups. SetUpWorldCanvas acts
 * on the scene's canvas and on the projection the canvases share, while AddWorldFeedbackPools only
 * appends to the settings it is given, so the pools exist once a pool controller uses those
 * settings.
 */
#include "scenes/WorldFeedback.h"

#include "platform/render/Sprite.h"
#include "platform/render/SpriteData.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "pool/PoolWorldUIAnimator.h"
#include "pool/ProgressBarView.h"
#include "scenes/Palette.h"

namespace {
using Palette::Brown;
using Palette::Cream;
using Palette::Gold;
using PoolType = PoolController::PoolType;

RectTransform* Rect(SceneObject& o, glm::vec2 size) {
    auto* r = o.AddComponent<RectTransform>();
    r->SetSizeDelta(size);
    return r;
}

// Anchors and pivot sit at the centre, so positions are offsets from the parent's middle. A null
// `art` leaves the image without a sprite, as the bar's plain fill and flash need. Raycasts are
// off so that feedback does not take touches meant for what lies beneath.
Image* AddImage(SceneObject* parent, const char* name, const char* art, glm::vec2 position, glm::vec2 size) {
    RectTransform* r = RectTransform::Create(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto* image = r->GetSceneObject().AddComponent<Image>();
    if (art) {
        image->SetSprite(Sprite::FromFile(art));
    }
    image->RaycastTarget = false;
    return image;
}

// The string is left unset here; the template only fixes place, size and style.
Text* AddText(SceneObject* parent, const char* name, glm::vec2 position, glm::vec2 size, float fontSize,
              const Color& color) {
    RectTransform* r = RectTransform::Create(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto* t = r->GetSceneObject().AddComponent<Text>();
    t->RaycastTarget = false;
    t->SetFontSize(fontSize);
    t->SetColor(color);
    t->SetBold(true);
    return t;
}

// Rises with a little sideways drift, swells, and fades in its last part.
PoolWorldUIAnimatorSettings FloatingTextAnimation() {
    PoolWorldUIAnimatorSettings s;
    s.TotalDuration = 1.0f;
    s.PositionEnabled = true;
    PoolWorldUIImageAndTextPositionAnimatorData rise;
    rise.TargetPosition = {0.0f, 1.1f, 0.0f};
    rise.RandomBufferType = PoolWorldUIImageAndTextPositionAnimatorData::BufferType::BetweenBothValues;
    rise.RandomXBufferPosition = {-0.3f, 0.3f};
    rise.TargetPositionEase = Ease::OutSine;
    rise.TargetPositionDuration = {0.0f, 1.0f};
    // SpinningObjectAnimation changes the first entry of this list through front(), so at least
    // one entry must stay.
    s.MultipleTargetPositionList.push_back(rise);
    s.ScaleEnabled = true;
    s.Scale = {1.25f, 1.25f, 1.0f};
    s.ScaleEase = Ease::OutBack;
    s.ScaleDuration = {0.0f, 0.3f};
    s.ColorEnabled = true;
    // White with alpha 0: the end of the fade, which spans 0.6 to 1.0 of the one-second total,
    // well after the swell has finished at 0.3.
    s.TargetColor = {1.0f, 1.0f, 1.0f, 0.0f};
    s.ColorDuration = {0.6f, 1.0f};
    return s;
}

// Pops up, tilts and fades.
PoolWorldUIAnimatorSettings SpinningObjectAnimation() {
    // Starts from the floating text's values and overrides only the sideways choice and the
    // rotation, so a change to the rise, swell or fade there changes this pop-up too.
    PoolWorldUIAnimatorSettings s = FloatingTextAnimation();
    s.MultipleTargetPositionList.front().RandomBufferType =
        PoolWorldUIImageAndTextPositionAnimatorData::BufferType::EitherValue;
    s.MultipleTargetPositionList.front().RandomXBufferPosition = {-0.4f, 0.4f};
    s.RotationEnabled = true;
    s.Rotation = {0.0f, 0.0f, 25.0f};
    s.RotationEase = Ease::OutSine;
    s.RotationDuration = {0.0f, 0.8f};
    return s;
}
} // namespace

void SetUpWorldCanvas(SceneObject* worldCanvas) {
    if (!worldCanvas) {
        return;
    }
    auto* rect = worldCanvas->GetComponent<RectTransform>();
    // An existing RectTransform is reused, but the Canvas below is added on every call, so call
    // this once for each object.
    if (!rect) {
        rect = worldCanvas->AddComponent<RectTransform>();
    }
    rect->SetSizeDelta({1.0f, 1.0f});
    // One canvas unit is 0.01 of a world unit: the 150 by 22 progress bar comes out 1.5 by 0.22 in
    // the world.
    rect->SetLocalScale({0.01f, 0.01f, 1.0f});
    worldCanvas->AddComponent<Canvas>()->Configure(RenderMode::WorldSpace, 0);
    // The projection is set on the Canvas class, not on this object. The main camera is looked up
    // at each call, so a camera that is replaced or not there yet needs no new setup.
    Canvas::SetWorldProjection([](const glm::vec3& world) {
        Camera* camera = Camera::Main();
        glm::vec2 pixel{0.0f};
        if (!camera || !camera->WorldToScreen(world, pixel)) {
            return glm::vec2(-100000.0f); // behind the eye: far off screen
        }
        // Flips the vertical axis between the camera's pixels and the canvas's: in a view 1920
        // high, a y of 1500 becomes 420.
        return glm::vec2(pixel.x, static_cast<float>(camera->ViewHeight()) - pixel.y);
    });
}

void AddWorldFeedbackPools(PoolController::Settings& pools) {
    PoolController::PoolData coins;
    coins.ObjectTemplate = MakeTemplate("Mission Coin", [](SceneObject& o) {
        Rect(o, {26.0f, 26.0f});
        auto* image = o.AddComponent<Image>();
        image->SetSprite(Sprite::FromFile("art/coin.svg"));
        image->RaycastTarget = false;
    });
    coins.Amount = 20; // the most a claim flies
    pools.PoolDictionary.emplace_back(PoolType::UIMissionCoin, coins);

    PoolController::PoolData bars;
    bars.ObjectTemplate = MakeTemplate("World Progress Bar", [](SceneObject& o) {
        // The brown back is 150 by 22 and the fill 142 by 14, which leaves a rim of 4 units on
        // each side. Change the two sizes together to keep it even.
        Rect(o, {150.0f, 22.0f});
        auto* back = o.AddComponent<Image>();
        back->SetColor(Brown);
        back->RaycastTarget = false;
        Image* fill = AddImage(&o, "Fill", nullptr, {0, 0}, {142.0f, 14.0f});
        Image* flash = AddImage(&o, "Flash", nullptr, {0, 0}, {142.0f, 14.0f});
        // Starts with alpha 0, so the flash is invisible until something raises it.
        flash->SetColor({1.0f, 1.0f, 1.0f, 0.0f});
        Text* label = AddText(&o, "Label", {0, 28}, {150.0f, 32.0f}, 26.0f, Cream);
        ProgressBarView::Settings s;
        // The bar and its fill are the same image; the brown back is not handed to the view, so it
        // keeps its own colour.
        s.BarImage = Ref<Image>(fill);
        s.BarFillImage = Ref<Image>(fill);
        s.BarFlashImage = Ref<Image>(flash);
        s.BarText = Ref<Text>(label);
        // Red at empty, amber at half and green at full, with alpha 1 at both ends.
        s.BarGradient = Gradient({{Color(0.95f, 0.35f, 0.30f, 1.0f), 0.0f},
                                  {Color(0.97f, 0.75f, 0.25f, 1.0f), 0.5f},
                                  {Color(0.42f, 0.78f, 0.32f, 1.0f), 1.0f}},
                                 {{1.0f, 0.0f}, {1.0f, 1.0f}});
        o.AddComponent<ProgressBarView>(std::move(s));
    });
    bars.Amount = 2;
    pools.PoolDictionary.emplace_back(PoolType::WorldUIProgressBar, bars);

    PoolController::PoolData texts;
    texts.ObjectTemplate = MakeTemplate("World Pop-Up Text", [](SceneObject& o) {
        Rect(o, {130.0f, 50.0f});
        // The icon covers x from -62 to -22 and the text box -27 to 63, so both fit the 130-wide
        // rect (-65 to 65) with the boxes overlapping by 5 units.
        AddImage(&o, "Icon", "art/coin.svg", {-42, 0}, {40, 40});
        AddText(&o, "Text", {18, 0}, {90.0f, 50.0f}, 38.0f, Gold);
        o.AddComponent<PoolWorldUIImageAndTextAnimator>(FloatingTextAnimation());
    });
    texts.Amount = 4;
    pools.PoolDictionary.emplace_back(PoolType::WorldUIImageAndText, texts);

    PoolController::PoolData objects;
    objects.ObjectTemplate = MakeTemplate("World Pop-Up Object", [](SceneObject& o) {
        Rect(o, {70.0f, 70.0f});
        AddImage(&o, "Star", "art/popup_star.svg", {0, 0}, {64, 64});
        // The label's box runs from y -61 to -31 and the star ends at -32, so they just meet; the
        // label reaches outside the 70 by 70 rect.
        AddText(&o, "Label", {0, -46}, {140.0f, 30.0f}, 24.0f, Cream);
        o.AddComponent<PoolWorldUIObjectAnimator>(SpinningObjectAnimation());
    });
    objects.Amount = 4;
    pools.PoolDictionary.emplace_back(PoolType::WorldUIObject, objects);
}
