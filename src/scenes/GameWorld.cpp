#include "scenes/GameWorld.h"

#include "camera/CameraController.h"
#include "core/DataAssetLoader.h"
#include "input/InputController.h"
#include "platform/Animator.h"
#include "platform/Input.h"
#include "platform/ParticleSystem.h"
#include "platform/Physics2D.h"
#include "platform/Sprite.h"
#include "platform/ui/RectTransform.h"
#include "pool/PoolController.h"
#include "scenes/WorldFeedback.h"
#include "ui/UIController.h"
#include "world/PlayerController.h"
#include "world/Tree.h"

#include <cmath>

namespace {
constexpr int PlayerLayer = 8;      // the creature's own collider
constexpr int PlayerPartsLayer = 9; // "Head" and "Shell"
constexpr int TreeLayer = 10;

TemplatePtr ParticleTemplate(const std::string& name, Color start) {
    return MakeTemplate(name, [start](SceneObject& o) {
        ParticleSystem::Settings s;
        s.ColorStart = start;
        s.ColorEnd = Color(start.r, start.g, start.b, 0.0f);
        s.Burst = 14;
        o.AddComponent<ParticleSystem>(s);
    });
}
} // namespace

std::string ShopItemPictureAsset(const std::string& picture) {
    return "art/" + picture + ".svg";
}

std::vector<SpritePtr> ShopItemClawSprites() {
    // One look per shop item, indexed by its ShopItemType value; a look missing from the
    // data shows the first item's claws.
    const auto items = DataAssetLoader::LoadShopItemAsset(DataAssetLoader::DataFolder() + "/shop_items.json");
    std::vector<SpritePtr> sprites;
    if (items) {
        for (const auto& [type, item] : items->ShopItemDictionary.Rows()) {
            auto index = static_cast<std::size_t>(type);
            if (index >= sprites.size()) {
                sprites.resize(index + 1);
            }
            sprites[index] = MakeSprite(ShopItemPictureAsset(item.Picture), {0.5f, 0.5f});
        }
    }
    if (sprites.empty() || !sprites[0]) {
        SpritePtr fallback = MakeSprite(ShopItemPictureAsset("claws_meadow"), {0.5f, 0.5f});
        sprites.resize(std::max<std::size_t>(sprites.size(), 1));
        sprites[0] = fallback;
    }
    for (SpritePtr& sprite : sprites) {
        if (!sprite) {
            sprite = sprites[0];
        }
    }
    return sprites;
}

void SetUpWorldLayers() {
    LayerMask::SetLayerName(PlayerLayer, "Player");
    LayerMask::SetLayerName(PlayerPartsLayer, "PlayerParts");
    LayerMask::SetLayerName(TreeLayer, "Tree");
    // Trees hide the creature through its own collider only, so one tree means one enter.
    PhysicsWorld::Get().IgnoreLayerCollision(PlayerPartsLayer, TreeLayer);
    PhysicsWorld::Get().IgnoreLayerCollision(PlayerLayer, PlayerPartsLayer);
}

SceneObject* BuildTree(SceneObject* parent, glm::vec3 position) {
    auto* tree = SceneObject::Create("Tree", parent);
    tree->SetLayer(TreeLayer);
    tree->GetTransform().SetPosition(position);
    auto* canopy = SceneObject::Create("Canopy", tree);
    canopy->AddComponent<SpriteRenderer>(MakeSprite("art/tree.svg", {3.2f, 3.2f}), 20);
    tree->AddComponent<CircleCollider2D>(1.1f)->SetIsTrigger(true);
    tree->AddComponent<Tree>();
    return tree;
}

SceneObject* BuildPlayerCreature(SceneObject* parent, glm::vec3 position) {
    auto* player = SceneObject::Create("Player", parent);
    player->SetLayer(PlayerLayer);
    player->GetTransform().SetPosition(position);
    // Drawn between physics steps so it glides on every display rate; the camera follows it.
    player->AddComponent<Rigidbody2D>(RigidbodyType2D::Dynamic)
        ->SetInterpolation(RigidbodyInterpolation2D::Interpolate);
    player->AddComponent<CircleCollider2D>(0.45f)->SetIsTrigger(true);

    auto* trail = SceneObject::Create("Trail", player);
    trail->GetTransform().SetLocalPosition({0, -0.5f, 0});
    trail->AddComponent<SpriteRenderer>(MakeSprite("art/trail.svg", {0.9f, 0.9f}), 1, Color(1, 1, 1, 0.7f));
    auto* body = SceneObject::Create("Body", player);
    auto* shell =
        body->AddComponent<SpriteRenderer>(MakeSprite("art/creature_shell_0.svg", {1.3f, 1.3f}), 10);
    auto* head = SceneObject::Create("Head", player);
    head->SetTag("Head");
    head->SetLayer(PlayerPartsLayer);
    head->GetTransform().SetLocalPosition({0, 0.62f, 0});
    head->AddComponent<BoxCollider2D>(glm::vec2(0.9f, 0.3f))->SetIsTrigger(true);
    auto* shellPart = SceneObject::Create("Shell", player);
    shellPart->SetTag("Shell");
    shellPart->SetLayer(PlayerPartsLayer);
    shellPart->AddComponent<CircleCollider2D>(0.4f)->SetIsTrigger(true);

    std::vector<SpritePtr> claws = ShopItemClawSprites();
    auto* left = SceneObject::Create("Left Claw", player);
    left->GetTransform().SetLocalPosition({-0.26f, 0.5f, 0});
    left->GetTransform().SetLocalEulerAngles({0, 0, 15});
    auto* leftRenderer = left->AddComponent<SpriteRenderer>(claws[0], 11);
    auto* right = SceneObject::Create("Right Claw", player);
    right->GetTransform().SetLocalPosition({0.26f, 0.5f, 0});
    right->GetTransform().SetLocalEulerAngles({0, 0, -15});
    auto* rightRenderer = right->AddComponent<SpriteRenderer>(claws[0], 11);
    rightRenderer->SetFlipX(true);

    auto* hit = SceneObject::Create("Hit Flash", player);
    hit->AddComponent<SpriteRenderer>(MakeSprite("art/hit_flash.svg", {1.8f, 1.8f}), 30);
    hit->SetActive(false);

    auto* animator = player->AddComponent<Animator>();
    Ref<SceneObject> bodyNode(body);
    animator->AddState(
        "Idle", {[bodyNode] { bodyNode->GetTransform().SetLocalScale(glm::vec3(1)); }, nullptr, nullptr});
    animator->AddState("Walk", {nullptr,
                                [bodyNode](float t) {
                                    float s = 1.0f + 0.04f * std::sin(t * 18.0f);
                                    bodyNode->GetTransform().SetLocalScale(glm::vec3(s, 2.0f - s, 1.0f));
                                },
                                nullptr});
    animator->AddTransition("Idle", "Walk", Animator::When("Moving", true));
    animator->AddTransition("Walk", "Idle", Animator::When("Moving", false));

    PlayerController::Settings s;
    s.MovementSpeed = 3.0f;
    s.RotationSpeed = 5.0f;
    s.MaxHealth = 3;
    s.ShellSpriteRenderer = Ref<SpriteRenderer>(shell);
    for (int i = 0; i < 3; ++i) {
        s.ShellSprites.push_back(
            MakeSprite("art/creature_shell_" + std::to_string(i) + ".svg", {1.3f, 1.3f}));
    }
    s.TrailEffectObject = Ref<SceneObject>(trail);
    s.HitEffectObject = Ref<SceneObject>(hit);
    s.LeftClawSpriteRenderer = Ref<SpriteRenderer>(leftRenderer);
    s.RightClawSpriteRenderer = Ref<SpriteRenderer>(rightRenderer);
    s.ShopItemSprites = claws;
    player->AddComponent<PlayerController>(std::move(s));
    return player;
}

PlayerController* BuildGameWorld(SceneObject* world) {
    SetUpWorldLayers();

    auto* ground = SceneObject::Create("Ground", world);
    ground->AddComponent<SpriteRenderer>(MakeSprite("art/meadow_ground.svg", {40.0f, 40.0f}), -100);
    for (int i = 0; i < 24; ++i) {
        float a = static_cast<float>(i) * 2.39996f;
        float r = 1.5f + 0.45f * static_cast<float>(i);
        auto* deco = SceneObject::Create(i % 3 == 0 ? "Flower" : "Grass", world);
        deco->GetTransform().SetPosition({std::cos(a) * r, std::sin(a) * r, 0});
        deco->AddComponent<SpriteRenderer>(
            MakeSprite(i % 3 == 0 ? "art/flower.svg" : "art/grass_tuft.svg", {0.6f, 0.6f}), -50);
    }
    for (glm::vec3 p : {glm::vec3(-3.5f, 3.0f, 0), glm::vec3(4.0f, 4.5f, 0), glm::vec3(3.0f, -3.5f, 0),
                        glm::vec3(-4.5f, -4.0f, 0), glm::vec3(-2.4f, 3.8f, 0)}) {
        BuildTree(world, p);
    }
    SceneObject* player = BuildPlayerCreature(world, {0, 0, 0});

    // Pools for the player's effects (the game scene configures every type).
    PoolController::Settings pools;
    PoolController::PoolParticleData hit;
    hit.ObjectTemplate = ParticleTemplate("Hit", Color(1.0f, 0.45f, 0.35f, 1.0f));
    hit.Amount = 3;
    pools.PoolParticleDictionary.emplace_back(PoolController::PoolParticleType::PlayerHit, hit);
    PoolController::PoolParticleData death;
    death.ObjectTemplate = ParticleTemplate("Death", Color(1.0f, 0.8f, 0.5f, 1.0f));
    death.Amount = 1;
    pools.PoolParticleDictionary.emplace_back(PoolController::PoolParticleType::PlayerDestroy, death);
    AddWorldFeedbackPools(pools);
    SceneObject::Create("Pool Controller")->AddComponent<PoolController>(std::move(pools));

    // Camera rig: root follows, zoom node backs off along the view axis, shake node.
    auto* rig = SceneObject::Create("Camera Rig");
    auto* zoom = SceneObject::Create("Camera Zoom", rig);
    auto* shake = SceneObject::Create("Camera Shake", zoom);
    shake->AddComponent<Camera>(60.0f);
    CameraController::Settings cs;
    cs.Flags = CameraController::FollowTarget | CameraController::EnableZoomControls |
               CameraController::EnableCameraShake | CameraController::MovementBounds;
    cs.FollowTargetTransform = Ref<SceneObject>(player);
    cs.CameraZoomTransform = Ref<SceneObject>(zoom);
    cs.CameraShakeTransform = Ref<SceneObject>(shake);
    cs.CameraZoomTargetDictionary = {{CameraController::CameraZoomTarget::View_Game, -14.0f}};
    cs.CameraBoundingDistanceFromOrigin = {6.0f, 6.0f};
    rig->AddComponent<CameraController>(std::move(cs));

    // Joystick at the lower left of the screen, and the input facade. Its rectangle sits on
    // the screen, anchored to the lower left corner, 70 UI units in from both edges.
    JoystickConfiguration jc;
    jc.BaseRadius = 90.0f;
    jc.KnobRadius = 40.0f;
    jc.KnobMovementRadius = 70.0f;
    jc.InputRadiusRatio = 2.0f;
    // The tutorial is played in the world under its pages: the stick steers there too.
    jc.ConfigurationFlags |= JoystickConfiguration::AllowInputDuringTutorial;
    RectTransform* stickRect =
        RectTransform::Create("Joystick", nullptr, {0, 0}, {0, 0}, {70, 70}, {jc.BaseRadius, jc.BaseRadius});
    auto* joystick = stickRect->GetSceneObject().AddComponent<TessikJoystick>(jc);
    joystick->SetJoystickImages(MakeSprite("art/joystick_base.svg", {1, 1}),
                                MakeSprite("art/joystick_knob.svg", {1, 1}), Color::White(), Color::White());
    SceneObject::Create("Input Controller")
        ->AddComponent<InputController>(InputController::JoystickMode::SingleJoystick, joystick);

    // The hearts are part of the game screen's HUD: the screens hand them to the player.
    auto* pc = player->GetComponent<PlayerController>();
    return pc;
}
