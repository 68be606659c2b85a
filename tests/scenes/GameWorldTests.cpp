// The game scene's world as a player sees it: the creature and the camera move smoothly
// at any display rate.
#include "camera/CameraController.h"
#include "core/DataAssetLoader.h"
#include "core/SaveGameController.h"
#include "core/WorldController.h"
#include "input/TessikJoystick.h"
#include "platform/engine/Tween.h"
#include "platform/render/Render.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scenes/GameSceneFixture.h"
#include "scenes/Scenes.h"
#include "ui/UIController.h"
#include "world/PlayerController.h"

#include <algorithm>
#include <filesystem>
#include <glm/geometric.hpp>
#include <set>

namespace {

class GameWorldTest : public GameSceneFixture {
protected:
    TessikJoystick& Joystick() { return *engine.FindObjectOfType<TessikJoystick>(); }
};

// Physics steps at 50 Hz; the creature is drawn between steps, and the camera follows the
// drawn creature, so at 60 and at 144 frames a second both move on every frame.
TEST_F(GameWorldTest, TheCreatureAndTheCameraMoveOnEveryFrameWhileTheStickIsHeld) {
    StartRun();
    PlayerController* player = PlayerController::Instance.Get();
    CameraController* camera = CameraController::Instance.Get();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(camera, nullptr);
    glm::vec2 centre = Joystick().Center();
    float reach = Joystick().Configuration()->KnobMovementRadiusInPixels;
    ASSERT_GT(reach, 0.0f);
    // Press off the centre, then hold the stick to the upper right.
    Input::FeedMouseMove(centre + glm::vec2(0.0f, reach * 0.3f));
    Input::FeedMouseButton(0, true);
    Step();
    Input::FeedMouseMove(centre + glm::vec2(reach * 0.6f, reach * 0.6f));
    StepSeconds(0.5f); // the creature turns toward the stick and gets going
    for (float dt : {1.0f / 60.0f, 1.0f / 144.0f}) {
        SCOPED_TRACE(dt);
        const Transform& t = player->GetTransform();
        glm::vec3 lastDrawn = t.DrawPosition();
        glm::vec3 lastSimulated = t.Position();
        glm::vec3 lastCamera = camera->GetTransform().Position();
        int stillSimulated = 0;
        for (int frame = 0; frame < 60; ++frame) {
            Step(1, dt);
            glm::vec3 drawn = t.DrawPosition();
            glm::vec3 cam = camera->GetTransform().Position();
            // At 3 units a second the creature covers 0.05 a frame at 60 Hz, 0.02 at 144.
            EXPECT_GT(glm::length(glm::vec2(drawn - lastDrawn)), 0.25f * 3.0f * dt) << "frame " << frame;
            EXPECT_GT(glm::length(glm::vec2(cam - lastCamera)), 0.0f) << "frame " << frame;
            stillSimulated += t.Position() == lastSimulated ? 1 : 0;
            lastDrawn = drawn;
            lastSimulated = t.Position();
            lastCamera = cam;
        }
        // The simulation itself stands still on the frames without a step.
        EXPECT_GT(stillSimulated, 0);
    }
}

// A desktop window is resized mid-run: the stick stays at its place in the lower left
// corner, drawn whole on the screen, with the radii of the new canvas scale, which is the
// screen canvas's own.
TEST_F(GameWorldTest, TheJoystickFollowsItsRectangleAndTheCanvasScaleWhenTheWindowIsResized) {
    StartRun();
    const JoystickConfiguration& c = *Joystick().Configuration();
    Canvas* canvas = UIController::Instance->UICanvas();
    ASSERT_NE(canvas, nullptr);
    struct Size {
        int W, H;
    };
    for (Size size : {Size{960, 540}, Size{1080, 1920}, Size{450, 1000}, Size{540, 960}}) {
        SCOPED_TRACE(std::to_string(size.W) + "x" + std::to_string(size.H));
        Input::SetScreen(size.W, size.H, 0.0f);
        Step(2);
        float s = canvas->ScaleFactor(); // as the screens were laid out for this size
        EXPECT_FLOAT_EQ(TessikJoystick::CanvasScaleFactor(), s);
        glm::vec2 centre = Joystick().Center();
        // In from the lower left corner of what the banner leaves free.
        const SafeAreaInsets clear = UIController::ContentInsets();
        EXPECT_GT(clear.Bottom, 0.0f); // the game screen's banner
        EXPECT_NEAR(centre.x, clear.Left + 70.0f * s, 1e-3f);
        EXPECT_NEAR(centre.y, clear.Bottom + 64.0f * s, 1e-3f);
        EXPECT_FLOAT_EQ(c.TapRadiusInPixels, c.BaseRadius * c.TapRadiusRatio * s * 0.5f);
        EXPECT_FLOAT_EQ(c.InputRadiusInPixels, c.BaseRadius * c.InputRadiusRatio * s * 0.5f);
        EXPECT_FLOAT_EQ(c.KnobMovementRadiusInPixels, c.KnobMovementRadius * s * 0.5f);
        // The drawn base lies on the screen.
        float half = c.BaseRadius * s * 0.5f;
        EXPECT_GE(centre.x - half, 0.0f);
        EXPECT_GE(centre.y - half, clear.Bottom);
        // A press near the rim of the drawn base takes the stick; one past the tap radius
        // does not.
        Input::FeedMouseMove(centre + glm::vec2(half * 0.95f, 0.0f));
        Input::FeedMouseButton(0, true);
        Step();
        EXPECT_TRUE(Joystick().HasInput());
        EXPECT_NEAR(Joystick().GetXAxis(), 1.0f, 1e-5f);
        Input::FeedMouseButton(0, false);
        Step();
        EXPECT_FALSE(Joystick().HasInput());
        Input::FeedMouseMove(centre + glm::vec2(0.0f, c.TapRadiusInPixels + 1.0f));
        Input::FeedMouseButton(0, true);
        Step();
        EXPECT_FALSE(Joystick().HasInput());
        Input::FeedMouseButton(0, false);
        Step();
    }
}

// Every look on sale has claws of its own: equipping it puts that art on both claws, and
// the shop's page for it shows the same picture.
TEST_F(GameWorldTest, EveryShopItemHasItsOwnClawArtOnTheCreatureAndInTheShop) {
    ToMainMenu();
    auto items = DataAssetLoader::LoadShopItemAsset(DataAssetLoader::DataFolder() + "/shop_items.json");
    ASSERT_TRUE(items);
    ASSERT_EQ(items->ShopItemDictionary.Rows().size(), 6u);
    PlayerController* player = PlayerController::Instance.Get();
    SceneObject& creature = player->GetSceneObject();
    auto* left = creature.FindInChildren("Left Claw")->GetComponent<SpriteRenderer>();
    auto* right = creature.FindInChildren("Right Claw")->GetComponent<SpriteRenderer>();
    Screens().DisplayUIShop(); // the cards show their items once the shop is open
    StepSeconds(0.3f);
    SceneObject* pages = SceneObject::Find("UI Shop")->FindInChildren("Content");
    ASSERT_EQ(pages->ChildCount(), items->ShopItemDictionary.Rows().size());
    SaveGameData& save = SaveGameController::Instance->SaveGameData();
    std::set<std::string> seenArt;
    std::size_t page = 0;
    for (const auto& [type, item] : items->ShopItemDictionary.Rows()) {
        SCOPED_TRACE(item.Title);
        save.CurrentEquippedShopItem = static_cast<int>(type);
        player->EquipShopItem();
        const std::string art = left->GetSprite()->AssetPath;
        EXPECT_EQ(right->GetSprite()->AssetPath, art);
        EXPECT_TRUE(std::filesystem::is_regular_file(AssetPath(art))) << art;
        // Named for the look ("Ruby Claws" wears claws_ruby).
        std::string word = item.Title.substr(0, item.Title.find(' '));
        std::transform(word.begin(), word.end(), word.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        EXPECT_NE(art.find(word), std::string::npos) << art;
        EXPECT_TRUE(seenArt.insert(art).second) << art << " is worn by two looks";
        auto* picture = pages->GetChild(page++)->FindInChildren("Item Image")->GetComponent<Image>();
        EXPECT_EQ(picture->GetSprite()->AssetPath, art);
    }
}

} // namespace
