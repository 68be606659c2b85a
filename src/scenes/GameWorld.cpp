#include "scenes/GameWorld.h"
#include "scenes/Scenes.h"

#include "camera/CameraController.h"
#include "core/DataAssetLoader.h"
#include "diagnostics/Debug.h"
#include "input/InputController.h"
#include "platform/codec/BoundedJson.h"
#include "platform/device/Input.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Sprite.h"
#include "platform/storage/Storage.h"
#include "platform/ui/RectTransform.h"
#include "pool/PoolController.h"
#include "scenes/WorldFeedback.h"
#include "ui/UIController.h"
#include "world/EnemyKinds.h"
#include "world/HazardCues.h"
#include "world/Item.h"
#include "world/Leaf.h"
#include "world/MeadowGround.h"
#include "world/ObjectRotator.h"
#include "world/PlayerController.h"
#include "world/Projectile.h"
#include "world/PropSpawnController.h"
#include "world/Puddle.h"
#include "world/RandomObject.h"
#include "world/Tree.h"

#include <cmath>
#include <filesystem>

namespace {
// The physics layers of the meadow. Only the pairs listed in SetUpWorldLayers meet; the
// rest exist for the overlap tests of the lay-out (flowers, grass, props, leaves) and for
// the jumpers' ray casts (the world's edge is their black-box area).
constexpr int FlowerLayer = 3;
constexpr int EnvironmentLayer = 6; // grass
constexpr int ZoneLayer = 7;        // puddles and prop spawners: met by the player only
constexpr int PlayerLayer = 8;      // the creature's own collider
constexpr int PlayerPartsLayer = 9; // "Head" and "Shell"
constexpr int TreeLayer = 10;
constexpr int ItemLayer = 11;  // rocks, bushes and coins
constexpr int EnemyLayer = 12; // enemies and stings
constexpr int LeafLayer = 13;
constexpr int WorldEdgeLayer = 14; // the solid edges of the world; the jumpers' black box
constexpr int EdgeBodyLayer = 15;  // the solid shapes of the player and walking enemies
// Colliders take a layer's number, while the world settings take a bit mask: layer 6 becomes 1 <<
// 6 = 64. Passing the bare number 6 as a mask would select layers 1 and 2 instead.
constexpr std::uint32_t Mask(int layer) {
    return 1u << layer;
}

// The particle list in BuildGameWorld fills this by position: colour, burst, top speed, starting
// size. Reordering the fields would silently swap the numbers there.
struct Effect {
    Color Start;
    int Burst = 14;
    float SpeedMax = 3.0f;
    float SizeStart = 0.3f;
};

TemplatePtr ParticleTemplate(const std::string& name, Effect e) {
    return MakeTemplate(name, [e](SceneObject& o) {
        ParticleSystem::Settings s;
        s.ColorStart = e.Start;
        // The end colour is the start colour with no opacity, so particles fade out without
        // changing hue.
        s.ColorEnd = Color(e.Start.r, e.Start.g, e.Start.b, 0.0f);
        s.Burst = e.Burst;
        // The limit must hold a whole burst: a burst of 24 gets room for 24, while one of 10 still
        // gets 16.
        s.MaxParticles = std::max(16, e.Burst);
        s.SpeedMax = e.SpeedMax;
        s.SizeStart = e.SizeStart;
        o.AddComponent<ParticleSystem>(s);
    });
}

SpritePtr Art(const std::string& name, float size) {
    return MakeSprite("art/" + name + ".svg", {size, size});
}

// The pictures are numbered from zero: "ant" with a count of 2 loads art/ant_0.svg and
// art/ant_1.svg.
std::vector<SpritePtr> Frames(const std::string& name, int count, float size) {
    std::vector<SpritePtr> frames;
    for (int i = 0; i < count; ++i) {
        frames.push_back(Art(name + "_" + std::to_string(i), size));
    }
    return frames;
}

// A node under `parent` that keeps its orientation in the world while `parent` turns.
SceneObject* UprightNode(SceneObject& parent, const char* name) {
    auto* node = SceneObject::Create(name, &parent);
    node->AddComponent<ObjectRotator>(Ref<SceneObject>(&parent));
    return node;
}

// The tutorial's marker, hovering over its object, hidden until the tutorial shows it.
SceneObject* Marker(SceneObject& parent, float height) {
    // The height is set on a child of the upright node, so the marker stays above its object on
    // the screen whichever way the object faces.
    auto* upright = UprightNode(parent, "Indicator");
    auto* marker = SceneObject::Create("Marker", upright);
    marker->GetTransform().SetLocalPosition({0.0f, height, 0.0f});
    marker->AddComponent<SpriteRenderer>(Art("marker", 0.6f), 40);
    // The upright node is what gets hidden and returned; switching that one node shows or hides
    // the picture beneath it.
    upright->SetActive(false);
    return upright;
}

// --- enemies ---------------------------------------------------------------------------

struct EnemyLook {
    // The base name of the pictures; BuildEnemy adds _0 and _1 to it.
    const char* Art;
    float Size;
    float Radius;
    // Read for walkers and fliers only. Jumpers hold one still picture per state, so their value
    // has no effect.
    float FramesPerSecond;
    bool Walks; // stopped by the world's edges
};

// The common body of every enemy: a dynamic body moved by velocity, its trigger, its
// picture with its frames, the tutorial marker, and (for jumpers) the resting "Zz".
template <typename Kind, typename... Args>
void BuildEnemy(SceneObject& o, const EnemyLook& look, Enemy::Settings settings, bool jumper, Args... args) {
    o.SetLayer(EnemyLayer);
    auto* body = o.AddComponent<Rigidbody2D>(RigidbodyType2D::Dynamic);
    body->SetLinearDamping(jumper ? 0.0f : 1.5f);
    // Walkers and fliers move by velocity: drawn between steps so they glide. Jumpers are
    // placed by their jump every frame, which is drawn at once.
    if (!jumper) {
        body->SetInterpolation(RigidbodyInterpolation2D::Interpolate);
    }
    o.AddComponent<CircleCollider2D>(look.Radius)->SetIsTrigger(true);
    if (look.Walks) {
        auto* edge = SceneObject::Create("Edge Body", &o);
        edge->SetLayer(EdgeBodyLayer);
        edge->AddComponent<CircleCollider2D>(look.Radius * 0.8f);
    }
    auto* picture = SceneObject::Create("Body", &o);
    std::vector<SpritePtr> frames = Frames(look.Art, 2, look.Size);
    // Fliers are drawn over the trees' canopies (order 20), as they fly above them; bugs on
    // the ground under them, showing through a canopy they walk under (HazardLook).
    auto* renderer = picture->AddComponent<SpriteRenderer>(frames[0], settings.CanFly ? 22 : 14);
    if (!settings.CanFly) {
        auto* ghost = SceneObject::Create("Silhouette", picture);
        auto* silhouette =
            ghost->AddComponent<SpriteRenderer>(frames[0], 21, Color(0.33f, 0.10f, 0.06f, 0.6f));
        silhouette->SetEnabled(false);
        HazardLook::Settings cue;
        cue.Body = Ref<SpriteRenderer>(renderer);
        cue.Silhouette = Ref<SpriteRenderer>(silhouette);
        cue.CanopyLayerMask = Mask(TreeLayer);
        cue.CanopyReach = look.Radius + 0.5f; // the canopy is drawn about 0.5 past the trunk's reach
        o.AddComponent<HazardLook>(cue);
    }
    auto* animator = o.AddComponent<Animator>();
    if (jumper) {
        animator->AddState("Rest", {nullptr, Animator::Frames(renderer, {frames[0]}, 1.0f), nullptr});
        animator->AddState("Jump", {nullptr, Animator::Frames(renderer, {frames[1]}, 1.0f), nullptr});
        animator->AddTransition("", "Jump", Animator::OnTrigger("Jump"));
        animator->AddTransition("Rest", "Jump", Animator::When("Airborne", true));
        animator->AddTransition("Jump", "Rest", Animator::When("Airborne", false));
        auto* sleepNode = UprightNode(o, "Sleep");
        auto* sleep = SceneObject::Create("Zz", sleepNode);
        sleep->GetTransform().SetLocalPosition({0.45f, 0.55f, 0.0f});
        sleep->AddComponent<SpriteRenderer>(Art("sleep", 0.45f), 41, Color(1, 1, 1, 0.85f));
        sleepNode->SetActive(false);
        settings.SleepEffectObject = Ref<SceneObject>(sleepNode);
    } else {
        animator->AddState("Move",
                           {nullptr, Animator::Frames(renderer, frames, look.FramesPerSecond), nullptr});
        // The bee swells a little while it aims.
        Ref<SceneObject> node(picture);
        animator->AddState("Aim", {nullptr,
                                   [node, renderer, frames](float t) {
                                       renderer->SetSprite(frames[static_cast<int>(t * 20.0f) % 2]);
                                       float s = 1.0f + 0.08f * std::sin(t * 14.0f);
                                       node->GetTransform().SetLocalScale({s, s, 1.0f});
                                   },
                                   [node] {
                                       // Also left while the scene is torn down, its picture gone.
                                       if (SceneObject* n = node.Get()) {
                                           n->GetTransform().SetLocalScale(glm::vec3(1.0f));
                                       }
                                   }});
        animator->AddTransition("", "Aim", Animator::OnTrigger("Shoot"));
        animator->AddTransition("Aim", "Move", Animator::When("Aiming", false));
    }
    settings.IndicatorObject = Ref<SceneObject>(Marker(o, 0.9f));
    o.AddComponent<Kind>(std::move(settings), args...);
}

// The ant is the one enemy here with a solid edge body and the one that sets CanFollow. Its look
// is given by position: picture, size, trigger radius, frames per second, walks.
TemplatePtr AntTemplate() {
    return MakeTemplate("Ant", [](SceneObject& o) {
        Enemy::Settings s;
        s.MovementSpeed = 2.2f;
        s.RotationSpeed = 5.0f;
        s.NextActionDelay = 0.3f;
        s.CanFollow = true;
        s.IgnoreHiddenPlayer = false; // it gives up on a player under a tree
        BuildEnemy<Ant>(o, {"ant", 0.85f, 0.32f, 9.0f, true}, s, false);
    });
}

TemplatePtr ButterflyTemplate() {
    return MakeTemplate("Butterfly", [](SceneObject& o) {
        Enemy::Settings s;
        s.MovementSpeed = 1.3f;
        s.RotationSpeed = 3.0f;
        s.NextActionDelay = 0.6f;
        // A flier's look says it does not walk, so it gets no edge body and the hedges do not hold
        // it.
        s.CanFly = true;
        s.IgnoreHiddenPlayer = false;
        BuildEnemy<Butterfly>(o, {"butterfly", 1.0f, 0.36f, 7.0f, false}, s, false);
    });
}

TemplatePtr BeeTemplate() {
    return MakeTemplate("Bee", [](SceneObject& o) {
        Enemy::Settings s;
        s.MovementSpeed = 1.5f;
        s.RotationSpeed = 5.0f;
        s.NextActionDelay = 1.0f;
        s.CanFly = true;
        s.IgnoreHiddenPlayer = true;
        // The trailing 0.8 is no part of the look or the settings: it passes through BuildEnemy to
        // the Bee constructor.
        BuildEnemy<Bee>(o, {"bee", 0.9f, 0.34f, 16.0f, false}, s, false, 0.8f);
    });
}

TemplatePtr GrasshopperTemplate() {
    return MakeTemplate("Grasshopper", [](SceneObject& o) {
        Enemy::Settings s;
        s.MovementSpeed = 3.5f;
        s.RotationSpeed = 8.0f;
        s.NextActionDelay = 1.0f;
        s.CanJump = true;
        s.JumpSpeed = 8.0f;
        s.JumpDistance = 3.0f;
        // The last argument makes it a jumper, which must go with CanJump in the settings: one
        // chooses the body and the animation states, the other is handed to the enemy's logic.
        BuildEnemy<Grasshopper>(o, {"grasshopper", 1.0f, 0.36f, 1.0f, false}, s, true);
    });
}

TemplatePtr FrogTemplate() {
    return MakeTemplate("Frog", [](SceneObject& o) {
        Enemy::Settings s;
        s.MovementSpeed = 3.0f;
        s.RotationSpeed = 6.0f;
        s.NextActionDelay = 1.5f;
        s.CanJump = true;
        s.JumpSpeed = 6.0f;
        s.JumpDistance = 2.5f;
        BuildEnemy<Frog>(o, {"frog", 1.25f, 0.45f, 1.0f, false}, s, true);
    });
}

TemplatePtr ShadowTemplate(const std::string& name, float size, bool landingRing = false) {
    return MakeTemplate(name, [size, landingRing](SceneObject& o) {
        o.AddComponent<SpriteRenderer>(Art("shadow", size), -30);
        if (landingRing) {
            // Where the jumper over it comes down, closing in as it falls (drawn over the
            // canopies: a jumper lands under a tree as well).
            auto* ring = SceneObject::Create("Landing Ring", &o);
            auto* look = ring->AddComponent<SpriteRenderer>(Art("landing_ring", size * 1.15f), 23);
            o.AddComponent<LandingRing>(Ref<SpriteRenderer>(look), 0.5f);
        }
    });
}

TemplatePtr StingTemplate() {
    return MakeTemplate("Sting", [](SceneObject& o) {
        o.SetLayer(EnemyLayer);
        o.AddComponent<CircleCollider2D>(0.14f)->SetIsTrigger(true);
        // Bright, with a pale halo, and over the canopies: a sting flies above the trees.
        o.AddComponent<SpriteRenderer>(MakeSprite("art/sting.svg", {0.42f, 0.84f}), 24);
        o.AddComponent<Sting>(6.0f);
    });
}

TemplatePtr PuddleTemplate() {
    return MakeTemplate("Puddle", [](SceneObject& o) {
        o.SetLayer(ZoneLayer);
        // The trigger reaches 0.75 from the middle while the picture reaches 0.85, so the creature
        // has to be a little inside the drawn rim before the puddle counts.
        o.AddComponent<CircleCollider2D>(0.75f)->SetIsTrigger(true);
        auto* look = SceneObject::Create("Water", &o);
        std::vector<SpritePtr> frames = Frames("puddle", 2, 1.7f);
        auto* renderer = look->AddComponent<SpriteRenderer>(frames[0], -40);
        auto* ripple = look->AddComponent<Animator>();
        ripple->AddState("Ripple", {nullptr, Animator::Frames(renderer, frames, 2.0f), nullptr});
        Puddle::Settings s;
        s.SpeedDecrement = 0.5f;
        s.TimeToLive = 5.0f;
        s.FadeOutSpeed = 0.8f;
        o.AddComponent<Puddle>(s);
    });
}

TemplatePtr LeafTemplate() {
    return MakeTemplate("Leaf", [](SceneObject& o) {
        o.SetLayer(LeafLayer);
        o.AddComponent<CircleCollider2D>(0.45f)->SetIsTrigger(true);
        // The picture hangs on its own child, which the leaf component is given to move, so the
        // trigger on the root stays put. Order 26 draws the leaf over the tree canopies (20) and
        // the hedges (22).
        auto* rocking = SceneObject::Create("Rocking", &o);
        rocking->AddComponent<SpriteRenderer>(Art("leaf", 0.8f), 26);
        o.AddComponent<Leaf>(4.0f, Ref<SceneObject>(rocking));
    });
}

// --- items and scenery -------------------------------------------------------------------

TemplatePtr CoinTemplate() {
    return MakeTemplate("Coin", [](SceneObject& o) {
        o.SetLayer(ItemLayer);
        o.AddComponent<CircleCollider2D>(0.3f)->SetIsTrigger(true);
        // The spin narrows a child only. Scaling the root would squeeze the trigger and the marker
        // along with the picture.
        auto* spin = SceneObject::Create("Spin", &o);
        spin->AddComponent<SpriteRenderer>(Art("world_coin", 0.5f), 7);
        auto* animator = o.AddComponent<Animator>();
        Ref<SceneObject> node(spin);
        animator->AddState("Spin", {nullptr,
                                    [node](float t) {
                                        // The width runs from 1 down to 0.25 and back about every
                                        // 0.79 seconds. The absolute value keeps the picture from
                                        // mirroring, and the 0.25 keeps the coin from vanishing
                                        // edge-on: at 0.39 s the cosine is near 0 and the width
                                        // near 0.25.
                                        float s = 0.25f + 0.75f * std::abs(std::cos(t * 4.0f));
                                        node->GetTransform().SetLocalScale({s, 1.0f, 1.0f});
                                    },
                                    nullptr});
        o.AddComponent<Coin>(Ref<SceneObject>(Marker(o, 0.6f)));
    });
}

template <typename Kind> TemplatePtr PropTemplate(const std::string& name, const std::string& art) {
    // The picture's name is captured by value, as the template is used after the caller's string
    // is gone.
    return MakeTemplate(name, [art](SceneObject& o) {
        o.SetLayer(ItemLayer);
        o.AddComponent<CircleCollider2D>(0.42f)->SetIsTrigger(true);
        auto* look = SceneObject::Create("Look", &o);
        // The first look is only a start: the random component below is given this renderer and
        // both pictures to choose from.
        auto* renderer = look->AddComponent<SpriteRenderer>(Art(art + "_0", 1.1f), 5);
        RandomObject::Settings r;
        r.RandomScale = {0.85f, 1.15f};
        r.RandomRotation = {0.0f, 360.0f};
        r.Renderer = Ref<SpriteRenderer>(renderer);
        r.RandomSprites = Frames(art, 2, 1.1f);
        // The variation belongs to the child with the picture, so a prop turned or scaled at
        // random keeps its trigger of 0.42 and an upright marker.
        look->AddComponent<RandomObject>(std::move(r));
        o.AddComponent<Kind>(Ref<SceneObject>(Marker(o, 0.8f)));
    });
}

TemplatePtr FlowerTemplate() {
    return MakeTemplate("Flower", [](SceneObject& o) {
        o.SetLayer(FlowerLayer);
        o.AddComponent<CircleCollider2D>(0.15f)->SetIsTrigger(true);
        auto* look = SceneObject::Create("Look", &o);
        auto* renderer = look->AddComponent<SpriteRenderer>(Art("flower", 0.55f), -50);
        RandomObject::Settings r;
        r.RandomScale = {0.7f, 1.1f};
        r.RandomRotation = {0.0f, 360.0f};
        r.Renderer = Ref<SpriteRenderer>(renderer);
        // White leaves the drawing in its own colours; the other three tint it pink, lilac and
        // pale yellow.
        r.RandomColors = {Color::White(), Color(1.0f, 0.78f, 0.85f, 1.0f), Color(0.85f, 0.8f, 1.0f, 1.0f),
                          Color(1.0f, 0.95f, 0.7f, 1.0f)};
        look->AddComponent<RandomObject>(std::move(r));
    });
}

TemplatePtr GrassTemplate() {
    return MakeTemplate("Grass", [](SceneObject& o) {
        o.SetLayer(EnvironmentLayer);
        o.AddComponent<CircleCollider2D>(0.4f)->SetIsTrigger(true);
        auto* look = SceneObject::Create("Look", &o);
        // Three tufts share one parent, and the random component sits on that parent, so a clump
        // is scaled and turned as one piece.
        const glm::vec3 tufts[] = {{-0.25f, 0.0f, 0}, {0.2f, 0.15f, 0}, {0.05f, -0.25f, 0}};
        for (const glm::vec3& p : tufts) {
            auto* tuft = SceneObject::Create("Tuft", look);
            tuft->GetTransform().SetLocalPosition(p);
            tuft->AddComponent<SpriteRenderer>(Art("grass_tuft", 0.6f), -45);
        }
        RandomObject::Settings r;
        r.RandomScale = {0.8f, 1.2f};
        // The turn is kept small so that the blades still point up; flowers and props, seen from
        // above, may face any way.
        r.RandomRotation = {-20.0f, 20.0f};
        look->AddComponent<RandomObject>(std::move(r));
    });
}

// A tree: a static trigger with the tree component, its canopy and its tutorial marker.
void DressTree(SceneObject& tree) {
    // Both the pooled trees and those from BuildTree are dressed here, so a change reaches both
    // kinds.
    tree.SetLayer(TreeLayer);
    auto* canopy = SceneObject::Create("Canopy", &tree);
    // Order 20 covers the creature (up to 11) and the enemies (14), which is what makes a tree
    // hide them; the markers at 40 still show above it.
    canopy->AddComponent<SpriteRenderer>(MakeSprite("art/tree.svg", {3.2f, 3.2f}), 20);
    // The trigger ends at 1.1 while the canopy is drawn out to 1.6, so touching the outer leaves
    // does not yet count as being under the tree.
    tree.AddComponent<CircleCollider2D>(1.1f)->SetIsTrigger(true);
    tree.AddComponent<Tree>(Ref<SceneObject>(Marker(tree, 1.9f)));
}

// The world's solid edge: four static boxes just outside the world rectangle (the player
// and walking enemies stop at them; jumpers will not jump at them), drawn as hedges.
void BuildWorldEdges(SceneObject* world, glm::vec2 lo, glm::vec2 hi) {
    // Needs a rectangle with lo below hi on both axes; BuildGameWorld checks this before calling.
    auto* edges = SceneObject::Create("World Edges", world);
    const float thick = 6.0f;
    glm::vec2 size = hi - lo;
    glm::vec2 mid = (lo + hi) * 0.5f;
    struct Side {
        glm::vec2 Centre;
        glm::vec2 Size;
        float Angle;
    };
    // Each box starts at the world's edge and runs outward. With the built-in height the top one
    // is centred at 12 + 3 = 15 and covers y from 12 to 18. Its length of 24 + 12 = 36 makes it
    // overlap the side boxes, which leaves no gap at the corners.
    const Side sides[] = {
        {{mid.x, hi.y + thick * 0.5f}, {size.x + 2 * thick, thick}, 0.0f},
        {{mid.x, lo.y - thick * 0.5f}, {size.x + 2 * thick, thick}, 180.0f},
        {{lo.x - thick * 0.5f, mid.y}, {thick, size.y + 2 * thick}, 90.0f},
        {{hi.x + thick * 0.5f, mid.y}, {thick, size.y + 2 * thick}, -90.0f},
    };
    for (const Side& side : sides) {
        auto* edge = SceneObject::Create("Edge", edges);
        edge->SetLayer(WorldEdgeLayer);
        edge->GetTransform().SetPosition({side.Centre, 0.0f});
        edge->AddComponent<BoxCollider2D>(side.Size);
        // The hedge along the inner face of the box, a little outside the world.
        bool horizontal = side.Size.x > side.Size.y;
        // One unit longer than the world at each end, so the hedges cross at the corners: 24 + 2 =
        // 26.
        float length = (horizontal ? size.x : size.y) + 2.0f;
        // The hedge is a sibling of the box, not its child or the same object, because it gets
        // turned and the box must not be.
        auto* hedge = SceneObject::Create("Hedge", edges);
        glm::vec2 inward = glm::normalize(mid - side.Centre);
        // Goes from the box's centre back to its inner face, stopping 0.35 short. For the top side
        // that is 15 - 2.65 = 12.35, and with a height of 1.4 the hedge covers y from 11.65 to
        // 13.05, so it hides the line where the creature stops.
        glm::vec2 at = side.Centre + inward * (thick * 0.5f - 0.35f);
        if (horizontal) {
            at.x = mid.x;
        } else {
            at.y = mid.y;
        }
        hedge->GetTransform().SetPosition({at, 0.0f});
        // The picture is made lying flat, with its length along x, so the left and right hedges
        // need the quarter turn to stand along their sides.
        hedge->GetTransform().SetEulerAngles({0.0f, 0.0f, side.Angle});
        hedge->AddComponent<SpriteRenderer>(MakeSprite("art/hedge.svg", {length, 1.4f}), 22);
    }
}

} // namespace

// Turns a picture name from the shop data into its asset path: "claws_meadow" gives
// "art/claws_meadow.svg".
std::string ShopItemPictureAsset(const std::string& picture) {
    return "art/" + picture + ".svg";
}

std::vector<SpritePtr> ShopItemClawSprites() {
    // One look per shop item, indexed by its ShopItemType value; a look missing from the
    // data shows the first item's claws.
    const auto items =
        DataAssetLoader::LoadShopItemAssetOrBuiltIn(DataAssetLoader::DataFolder() + "/shop_items.json");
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

// Calling this again gives the same result, as it sets every pair afresh. It has to run before
// play starts, or the scenery's layers would meet under the default rules.
void SetUpWorldLayers() {
    LayerMask::SetLayerName(FlowerLayer, "Flower");
    LayerMask::SetLayerName(EnvironmentLayer, "Environment");
    LayerMask::SetLayerName(ZoneLayer, "Zone");
    LayerMask::SetLayerName(PlayerLayer, "Player");
    LayerMask::SetLayerName(PlayerPartsLayer, "PlayerParts");
    LayerMask::SetLayerName(TreeLayer, "Tree");
    LayerMask::SetLayerName(ItemLayer, "Item");
    LayerMask::SetLayerName(EnemyLayer, "Enemy");
    LayerMask::SetLayerName(LeafLayer, "Leaf");
    LayerMask::SetLayerName(WorldEdgeLayer, "WorldEdge");
    LayerMask::SetLayerName(EdgeBodyLayer, "EdgeBody");
    // Only these pairs meet; every other pair among the meadow's layers is ignored, so the
    // scenery's colliders cost the simulation nothing but their place in the broad phase.
    const int meadow[] = {FlowerLayer,      EnvironmentLayer, ZoneLayer,    PlayerLayer,
                          PlayerPartsLayer, TreeLayer,        ItemLayer,    EnemyLayer,
                          LeafLayer,        WorldEdgeLayer,   EdgeBodyLayer};
    PhysicsWorld& physics = PhysicsWorld::Get();
    // Closes all pairs in both orders, a layer with itself included, so enemies do not meet
    // enemies. The opening loop has to come after this one, or its pairs would be closed again.
    for (int a : meadow) {
        for (int b : meadow) {
            physics.IgnoreLayerCollision(a, b, true);
        }
    }
    // Items, leaves, puddles and trees meet only the creature's main collider on the player's
    // side. Adding the head and shell to those pairs would report one coin or puddle several
    // times; the parts exist to tell where an enemy touches.
    const std::pair<int, int> meet[] = {
        // Trees hide the creature through its own collider only, so one tree means one enter.
        {PlayerLayer, TreeLayer}, {PlayerLayer, ItemLayer},        {PlayerLayer, EnemyLayer},
        {PlayerLayer, LeafLayer}, {PlayerLayer, ZoneLayer},        {PlayerPartsLayer, EnemyLayer},
        {EnemyLayer, TreeLayer},  {WorldEdgeLayer, EdgeBodyLayer},
    };
    for (const auto& [a, b] : meet) {
        physics.IgnoreLayerCollision(a, b, false);
    }
}

// Makes a standing tree that belongs to no pool, dressed just as the pooled ones are.
SceneObject* BuildTree(SceneObject* parent, glm::vec3 position) {
    auto* tree = SceneObject::Create("Tree", parent);
    tree->GetTransform().SetPosition(position);
    DressTree(*tree);
    return tree;
}

// Builds the creature facing up along y: the head lies at +0.62 and the trail at -0.5. Changing
// the facing means moving the claws and the trail too.
SceneObject* BuildPlayerCreature(SceneObject* parent, glm::vec3 position) {
    auto* player = SceneObject::Create("Player", parent);
    player->SetLayer(PlayerLayer);
    player->GetTransform().SetPosition(position);
    // Drawn between physics steps so it glides on every display rate; the camera follows it.
    player->AddComponent<Rigidbody2D>(RigidbodyType2D::Dynamic)
        ->SetInterpolation(RigidbodyInterpolation2D::Interpolate);
    // This circle only reports touches; the child below is the one that gets stopped. Both hang on
    // the same body, so stopping the child stops the whole creature.
    player->AddComponent<CircleCollider2D>(0.45f)->SetIsTrigger(true);
    // Its solid shape, which only the world's edges stop.
    auto* edgeBody = SceneObject::Create("Edge Body", player);
    edgeBody->SetLayer(EdgeBodyLayer);
    edgeBody->AddComponent<CircleCollider2D>(0.45f);

    auto* trail = SceneObject::Create("Trail", player);
    trail->GetTransform().SetLocalPosition({0, -0.5f, 0});
    trail->AddComponent<SpriteRenderer>(MakeSprite("art/trail.svg", {0.9f, 0.9f}), 1, Color(1, 1, 1, 0.7f));
    auto* body = SceneObject::Create("Body", player);
    auto* shell =
        body->AddComponent<SpriteRenderer>(MakeSprite("art/creature_shell_0.svg", {1.3f, 1.3f}), 10);
    auto* head = SceneObject::Create("Head", player);
    // The tags let a listener tell a touch on the head from one on the shell, as both parts share
    // a layer.
    head->SetTag("Head");
    head->SetLayer(PlayerPartsLayer);
    head->GetTransform().SetLocalPosition({0, 0.62f, 0});
    head->AddComponent<BoxCollider2D>(glm::vec2(0.9f, 0.3f))->SetIsTrigger(true);
    auto* shellPart = SceneObject::Create("Shell", player);
    shellPart->SetTag("Shell");
    shellPart->SetLayer(PlayerPartsLayer);
    shellPart->AddComponent<CircleCollider2D>(0.4f)->SetIsTrigger(true);

    // One drawing serves both claws: the right one is mirrored, and its position and angle are the
    // left one's with the sign of x and of the turn reversed.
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
    // Hidden until the player controller, which gets this node in its settings, shows it.
    hit->SetActive(false);

    auto* animator = player->AddComponent<Animator>();
    Ref<SceneObject> bodyNode(body);
    // Entering Idle resets the scale, because Walk has no exit step and can be left in the middle
    // of a stretch.
    animator->AddState(
        "Idle", {[bodyNode] { bodyNode->GetTransform().SetLocalScale(glm::vec3(1)); }, nullptr, nullptr});
    animator->AddState("Walk", {nullptr,
                                [bodyNode](float t) {
                                    // The body widens as it shortens: at the peak the width is
                                    // 1.04 and the length 0.96, so its area stays nearly the same
                                    // while it waddles.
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
    // Both claws start with the first look; the full list, indexed by shop item type, lets the
    // controller change them.
    s.ShopItemSprites = claws;
    // Added last, since its settings refer to the renderers and nodes made above.
    player->AddComponent<PlayerController>(std::move(s));
    return player;
}

namespace {
std::string& TuningPathOverride() {
    static std::string path;
    return path;
}
} // namespace

// What a meadow can hold: the world within 100 units of its centre, and counts that lay out
// in a moment and fill pools of a sensible size. Anything else in world.json is refused
// with its limits, and the built-in value is used.
WorldTuning LoadWorldTuning(const std::string& path) {
    WorldTuning t;
    const std::string file = std::filesystem::path(path).filename().string();
    auto report = [&](const std::string& what) {
        Debug::LogError("Data asset " + file + ": " + what + "; the built-in value is used");
    };
    std::string why;
    auto text = DataAssetLoader::ReadDataFile(path, why);
    if (!text) {
        report("the file " + why);
        return t;
    }
    BoundedJson::Result parsed = BoundedJson::Parse(*text);
    if (!parsed.Ok()) {
        report("the file is " + BoundedJson::Describe(parsed.Error, BoundedJson::DefaultMaxDepth));
        return t;
    }
    const nlohmann::json& doc = parsed.Value;
    if (!doc.is_object()) {
        report("the file is not a JSON object");
        return t;
    }
    // Two numbers from -100 to 100 (an extent of the world). Their order, like a count
    // range's, is the world controller's authoring check.
    auto extent = [&](const char* name, glm::vec2& out) {
        auto it = doc.find(name);
        if (it == doc.end()) {
            return;
        }
        auto fits = [&](std::size_t i) {
            return (*it)[i].is_number() && std::fabs((*it)[i].get<double>()) <= WorldTuning::MaxExtent;
        };
        if (!it->is_array() || it->size() != 2 || !fits(0) || !fits(1)) {
            report(std::string("\"") + name + "\" must be two numbers from -100 to 100");
            return;
        }
        out = {(*it)[0].get<double>(), (*it)[1].get<double>()};
    };
    // Two whole numbers from 0 to max (a count's range).
    auto count = [&](const char* name, glm::ivec2& out, int max) {
        auto it = doc.find(name);
        if (it == doc.end()) {
            return;
        }
        // The parser keeps every whole number from 0 up as unsigned; negative ones, fractions
        // and 1e10 are something else.
        auto fits = [&](std::size_t i) {
            return (*it)[i].is_number_unsigned() &&
                   (*it)[i].get<std::uint64_t>() <= static_cast<std::uint64_t>(max);
        };
        if (!it->is_array() || it->size() != 2 || !fits(0) || !fits(1)) {
            report(std::string("\"") + name + "\" must be two whole numbers from 0 to " +
                   std::to_string(max));
            return;
        }
        out = {static_cast<int>((*it)[0].get<std::uint64_t>()),
               static_cast<int>((*it)[1].get<std::uint64_t>())};
    };
    extent("WorldWidth", t.WorldWidth);
    extent("WorldHeight", t.WorldHeight);
    count("RandomFlowerCount", t.Flowers, WorldTuning::MaxFlowers);
    count("RandomGrassCount", t.Grass, WorldTuning::MaxGrass);
    count("RandomTreeCount", t.Trees, WorldTuning::MaxPropsOfAKind);
    count("RandomRockCount", t.Rocks, WorldTuning::MaxPropsOfAKind);
    count("RandomBushCount", t.Bushes, WorldTuning::MaxPropsOfAKind);
    return t;
}

void SetWorldTuningPathForTests(std::string path) {
    // Has to be set before BuildGameWorld runs, and it holds for every later build until an empty
    // path is set.
    TuningPathOverride() = std::move(path);
}

PlayerController* BuildGameWorld(SceneObject* world, WorldController::WorldSettings* worldOut) {
    SetUpWorldLayers();
    const WorldTuning tuning = LoadWorldTuning(
        TuningPathOverride().empty() ? DataAssetLoader::DataFolder() + "/world.json" : TuningPathOverride());

    // The ground reaches far past the world so that no window shape sees its edge, also with
    // the creature kept off the screen's middle, clear of the HUD and the joystick.
    auto* ground = SceneObject::Create("Ground", world);
    ground->AddComponent<MeadowGround>(80.0f);
    auto* environment = SceneObject::Create("Environment", world);
    auto* trees = SceneObject::Create("Trees", world);
    auto* enemies = SceneObject::Create("Enemies", world);
    glm::vec2 lo(tuning.WorldWidth.x, tuning.WorldHeight.x);
    glm::vec2 hi(tuning.WorldWidth.y, tuning.WorldHeight.y);
    bool validRect = std::isfinite(lo.x) && std::isfinite(lo.y) && std::isfinite(hi.x) &&
                     std::isfinite(hi.y) && lo.x < hi.x && lo.y < hi.y;
    if (validRect) {
        BuildWorldEdges(world, lo, hi);
    }
    SceneObject* player = BuildPlayerCreature(world, {0, 0, 0});

    // Rocks and bushes kept near one corner of the meadow.
    auto* props = SceneObject::Create("Prop Spawner", world);
    props->SetLayer(ZoneLayer);
    props->GetTransform().SetPosition({lo.x * 0.6f, hi.y * 0.6f, 0.0f});
    props->AddComponent<CircleCollider2D>(3.5f)->SetIsTrigger(true);
    PropSpawnController::Settings ps;
    ps.SpawnRadius = 2.0f;
    ps.RandomRockCount = {1, 3};
    ps.RandomBushCount = {1, 3};
    props->AddComponent<PropSpawnController>(ps);

    // Every pool of the meadow, sized for the peak of a run so that none grows in play.
    PoolController::Settings pools;
    using PT = PoolController::PoolType;
    using PP = PoolController::PoolParticleType;
    auto pool = [&pools](PT type, TemplatePtr t, int amount) {
        PoolController::PoolData d;
        d.ObjectTemplate = std::move(t);
        d.Amount = amount;
        pools.PoolDictionary.emplace_back(type, std::move(d));
    };
    pool(PT::Flower, FlowerTemplate(), std::max(1, tuning.Flowers.y));
    pool(PT::Grass, GrassTemplate(), std::max(1, tuning.Grass.y));
    pool(PT::Tree, MakeTemplate("Tree", [](SceneObject& o) { DressTree(o); }), std::max(1, tuning.Trees.y));
    pool(PT::Rock, PropTemplate<Rock>("Rock", "rock"), std::max(1, tuning.Rocks.y) + 3);
    pool(PT::Bush, PropTemplate<Bush>("Bush", "bush"), std::max(1, tuning.Bushes.y) + 3);
    // Any kind may make up the whole cap, and each jumper in the air has its shadow.
    constexpr int Cap = MeadowMaxEnemyCount;
    constexpr int Frogs = std::min(MeadowMaxEnemyCount, MeadowMaxFrogCount);
    pool(PT::Ant, AntTemplate(), Cap);
    pool(PT::Bee, BeeTemplate(), Cap);
    pool(PT::Butterfly, ButterflyTemplate(), Cap);
    pool(PT::Grasshopper, GrasshopperTemplate(), Cap);
    pool(PT::Frog, FrogTemplate(), Frogs);
    pool(PT::AntShadow, ShadowTemplate("Ant Shadow", 0.8f), 1); // ants walk: never taken
    pool(PT::GrasshopperShadow, ShadowTemplate("Grasshopper Shadow", 0.95f, true), Cap);
    pool(PT::FrogShadow, ShadowTemplate("Frog Shadow", 1.25f, true), Frogs);
    // A puddle lasts 6.25 s (5 s, then a fade at 0.8 a second) and a frog's place on the
    // meadow leaves one at most every 1.67 s (its fall-in from the spawn), so four a frog.
    pool(PT::Puddle, PuddleTemplate(), 4 * Frogs);
    // A sting flies at most 7.6 s (from a corner to past the far one) and a bee shoots at
    // most every 3.1 s (2 units to its next point, 0.8 s aiming, 1 s rest): three a bee.
    pool(PT::Sting, StingTemplate(), 3 * Cap);
    pool(PT::Leaf, LeafTemplate(), 8);
    pool(PT::LeafShadow, ShadowTemplate("Leaf Shadow", 0.8f), 8);
    // A coin for every rock and bush of their pools (the tutorial's coins step drops one for
    // each that is broken).
    pool(PT::Coin, CoinTemplate(), std::max(1, tuning.Rocks.y) + std::max(1, tuning.Bushes.y) + 6);
    auto particles = [&pools](PP type, const std::string& name, Effect e, int amount) {
        PoolController::PoolParticleData d;
        d.ObjectTemplate = ParticleTemplate(name, e);
        d.Amount = amount;
        pools.PoolParticleDictionary.emplace_back(type, std::move(d));
    };
    // An effect stays busy for about a second. The creature can break a tight clump of props
    // and collect the coins that spill from them within one; any number of enemies may die
    // in one sweep of the claws.
    particles(PP::BushDestroy, "Bush Leaves", {Color(0.35f, 0.75f, 0.3f, 1.0f), 16, 3.0f, 0.3f}, 6);
    particles(PP::RockDestroy, "Rock Chips", {Color(0.65f, 0.68f, 0.7f, 1.0f), 14, 3.5f, 0.25f}, 6);
    particles(PP::LeafDestroy, "Leaf Bits", {Color(0.9f, 0.7f, 0.25f, 1.0f), 10, 2.0f, 0.22f}, 4);
    particles(PP::EnemyDestroy, "Puff", {Color(1.0f, 0.95f, 0.85f, 1.0f), 14, 3.0f, 0.3f}, Cap);
    particles(PP::PlayerHit, "Hit", {Color(1.0f, 0.45f, 0.35f, 1.0f), 14, 3.0f, 0.3f}, 5);
    particles(PP::PlayerDestroy, "Death", {Color(1.0f, 0.8f, 0.5f, 1.0f), 24, 4.0f, 0.35f}, 1);
    // One splash, one dust puff and one frog's puff per jumper of its pool: a landing comes
    // at most every two seconds, and a death once a life.
    particles(PP::PuddleSpawn, "Splash", {Color(0.45f, 0.7f, 0.95f, 1.0f), 12, 2.5f, 0.25f}, Frogs);
    particles(PP::Land, "Dust", {Color(0.85f, 0.75f, 0.55f, 0.9f), 10, 1.8f, 0.28f}, Cap);
    particles(PP::CoinDestroy, "Sparkle", {Color(1.0f, 0.85f, 0.3f, 1.0f), 12, 2.5f, 0.22f}, 6);
    particles(PP::FrogDestroy, "Frog Puff", {Color(0.5f, 0.85f, 0.4f, 1.0f), 18, 3.0f, 0.32f}, Frogs);
    // Flowers and grass are laid once per launch: a run's start leaves them in place.
    pools.ExcludeObjectsFromReturnAllPoolMethod = true;
    pools.ExcludedObjectsFromPoolList = {PT::Flower, PT::Grass};
    // The pop-ups and bars shown over world objects.
    AddWorldFeedbackPools(pools);
    SceneObject::Create("Pool Controller")->AddComponent<PoolController>(std::move(pools));

    if (worldOut) {
        WorldController::WorldSettings& w = *worldOut;
        w.Source = "world.json and the game scene";
        w.WorldWidth = tuning.WorldWidth;
        w.WorldHeight = tuning.WorldHeight;
        w.RandomFlowerCount = tuning.Flowers;
        w.RandomGrassCount = tuning.Grass;
        w.RandomTreeCount = tuning.Trees;
        w.RandomRockCount = tuning.Rocks;
        w.RandomBushCount = tuning.Bushes;
        w.EnvironmentContainer = Ref<SceneObject>(environment);
        w.TreeContainer = Ref<SceneObject>(trees);
        w.EnemyContainer = Ref<SceneObject>(enemies);
        w.EnvironmentLayer = Mask(EnvironmentLayer);
        w.FlowerLayer = Mask(FlowerLayer);
        w.TreeLayer = Mask(TreeLayer);
        w.PropLayer = Mask(ItemLayer);
        w.BlackBoxLayer = Mask(WorldEdgeLayer);
        w.ItemLayer = Mask(ItemLayer);
        w.LeafLayer = Mask(LeafLayer);
        // Walkers and fliers come in at the corners and the middles of the sides.
        auto* points = SceneObject::Create("Enemy Spawn Points", world);
        if (validRect) {
            glm::vec2 inner_lo = lo + glm::vec2(1.5f);
            glm::vec2 inner_hi = hi - glm::vec2(1.5f);
            glm::vec2 mid = (lo + hi) * 0.5f;
            const glm::vec2 spots[] = {inner_lo,
                                       inner_hi,
                                       {inner_lo.x, inner_hi.y},
                                       {inner_hi.x, inner_lo.y},
                                       {mid.x, inner_lo.y},
                                       {mid.x, inner_hi.y},
                                       {inner_lo.x, mid.y},
                                       {inner_hi.x, mid.y}};
            for (const glm::vec2& p : spots) {
                auto* point = SceneObject::Create("Spawn Point", points);
                point->GetTransform().SetPosition({p, 0.0f});
                w.EnemySpawnPoints.emplace_back(point);
            }
        }
    }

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
    // The view may show a strip past the hedges, never past the ground.
    cs.BoundsFromViewRect = validRect;
    cs.ViewRectMin = lo - glm::vec2(2.0f);
    cs.ViewRectMax = hi + glm::vec2(2.0f);
    cs.CameraBoundingDistanceFromOrigin = {6.0f, 6.0f};
    rig->AddComponent<CameraController>(std::move(cs));

    // Joystick at the lower left of the screen, and the input facade. Its rectangle sits on
    // the screen, anchored to the lower left corner of what the notch, the home indicator and
    // the banner leave free, 70 UI units in from the side and 64 up from the bottom.
    JoystickConfiguration jc;
    jc.BaseRadius = 90.0f;
    jc.KnobRadius = 40.0f;
    jc.KnobMovementRadius = 70.0f;
    jc.InputRadiusRatio = 2.0f;
    // The tutorial is played in the world under its pages: the stick steers there too.
    jc.ConfigurationFlags |= JoystickConfiguration::AllowInputDuringTutorial;
    RectTransform* stickRect =
        RectTransform::Create("Joystick", nullptr, {0, 0}, {0, 0}, {70, 64}, {jc.BaseRadius, jc.BaseRadius});
    auto* joystick = stickRect->GetSceneObject().AddComponent<TessikJoystick>(jc);
    joystick->SetJoystickImages(MakeSprite("art/joystick_base.svg", {1, 1}),
                                MakeSprite("art/joystick_knob.svg", {1, 1}), Color::White(), Color::White());
    SceneObject::Create("Input Controller")
        ->AddComponent<InputController>(InputController::JoystickMode::SingleJoystick, joystick);

    // The hearts are part of the game screen's HUD: the screens hand them to the player.
    auto* pc = player->GetComponent<PlayerController>();
    return pc;
}
