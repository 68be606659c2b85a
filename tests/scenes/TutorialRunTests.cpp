// The first run's tutorial as a new player plays it in the game scene: each step's count in
// its mission label, "DONE!" and the way on, the world set up as the steps are entered, and
// the hand-over to normal play.
#include "animators/UIRectAnchoredPositionAnimator.h"
#include "camera/CameraController.h"
#include "core/SaveGameController.h"
#include "input/InputController.h"
#include "input/TessikJoystick.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Text.h"
#include "scenes/Autoplay.h"
#include "scenes/GameSceneFixture.h"
#include "ui/UITutorial.h"
#include "world/Enemy.h"
#include "world/Item.h"
#include "world/Leaf.h"
#include "world/PlayerController.h"
#include "world/Tree.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <ostream>
#include <tuple>

namespace {
using UI = UIController::UIType;
using Tut = WorldController::TutorialStateType;

class TutorialRunTest : public GameSceneFixture {
protected:
    // From the main menu of a fresh save into the tutorial's first page.
    void StartTutorial() {
        ToMainMenu();
        ASSERT_TRUE(SaveGameController::Instance->SaveGameData().TutorialEnabled);
        TapButton("UI Main Menu", "Play");
        ASSERT_EQ(Screens().ActiveUI(), UI::Tutorial);
        Step();
        ASSERT_TRUE(World().IsRunningTutorial());
    }
    WorldController& World() { return *WorldController::Instance.Get(); }
    UITutorial& Pages() { return *Screens().UITutorial(); }
    std::string Label(Tut step) {
        SceneObject* page =
            SceneObject::Find("UI Tutorial")
                ->FindInChildren("Tutorial Page " + std::to_string(static_cast<int>(step) + 1));
        return page->FindInChildren("Mission Text")->GetComponent<Text>()->GetText();
    }
    SceneObject* Callout(const char* name) { return SceneObject::Find("UI Tutorial")->FindInChildren(name); }
    // The items of a kind lying in the meadow.
    int Lying(PoolController::PoolType kind) {
        int n = 0;
        for (SceneObject* o : World().EnvironmentContainer()->Children()) {
            Item* item = o->ActiveSelf() ? o->GetComponent<Item>() : nullptr;
            n += item && item->GetPoolType() == kind ? 1 : 0;
        }
        return n;
    }
    // How many of the trees standing, and of the items of a kind lying, show their marker,
    // as "marked/all".
    std::string TreeMarks() {
        int all = 0, marked = 0;
        for (SceneObject* o : World().TreeContainer()->Children()) {
            if (Tree* tree = o->ActiveSelf() ? o->GetComponent<Tree>() : nullptr) {
                ++all;
                marked += tree->IndicatorActive() ? 1 : 0;
            }
        }
        return std::to_string(marked) + "/" + std::to_string(all);
    }
    std::string ItemMarks(PoolController::PoolType kind) {
        int all = 0, marked = 0;
        for (SceneObject* o : World().EnvironmentContainer()->Children()) {
            Item* item = o->ActiveSelf() ? o->GetComponent<Item>() : nullptr;
            if (item && item->GetPoolType() == kind) {
                ++all;
                SceneObject* marker = o->FindChild("Indicator");
                marked += marker && marker->ActiveSelf() ? 1 : 0;
            }
        }
        return std::to_string(marked) + "/" + std::to_string(all);
    }
    // The enemies out on the meadow, and the frogs among them.
    std::pair<int, int> LiveEnemies() {
        int enemies = 0, frogs = 0;
        for (SceneObject* o : World().EnemyContainer()->Children()) {
            Enemy* e = o->ActiveSelf() ? o->GetComponent<Enemy>() : nullptr;
            enemies += e ? 1 : 0;
            frogs += e && e->GetPoolType() == PoolController::PoolType::Frog ? 1 : 0;
        }
        return {enemies, frogs};
    }
    // Holds the stick up and to the right (both axes off zero) for `seconds`.
    void Steer(float seconds) {
        float scale = TessikJoystick::CanvasScaleFactor();
        glm::vec2 centre = InputController::Instance->Joystick(0)->Center();
        Input::FeedMouseMove(centre + glm::vec2(15.0f, 15.0f) * scale);
        Input::FeedMouseButton(0, true);
        Step();
        Input::FeedMouseMove(centre + glm::vec2(45.0f, 45.0f) * scale);
        StepSeconds(seconds);
        Input::FeedMouseButton(0, false);
        Step();
    }
    void NextPage() {
        Step();
        TapButton("UI Tutorial", "Next");
    }
};

TEST_F(TutorialRunTest, MovingCountsDownOnlyWhileMovingThenDoneOpensTheWayOn) {
    StartTutorial();
    EXPECT_EQ(World().CurrentTutorialState(), Tut::TutorialMovement);
    EXPECT_EQ(Label(Tut::TutorialMovement), "Keep moving: <b>3.0</b> s");
    EXPECT_TRUE(Callout("Player Text")->ActiveSelf());
    StepSeconds(1.0f); // standing still
    EXPECT_FLOAT_EQ(World().CurrentMissionCount(), 3.0f);
    EXPECT_FALSE(Pages().NextButton()->ActiveSelf());
    // Steering hides the pointer, straight along one axis too (one arrow key held).
    Input::FeedKey(KeyCode::Right, true);
    Step();
    EXPECT_FALSE(Callout("Player Text")->ActiveSelf());
    StepSeconds(1.0f);
    Input::FeedKey(KeyCode::Right, false);
    Step();
    EXPECT_LT(World().CurrentMissionCount(), 2.2f);
    EXPECT_GT(World().CurrentMissionCount(), 1.8f);
    Steer(2.2f);
    EXPECT_EQ(Label(Tut::TutorialMovement), WorldController::TutorialDoneText);
    EXPECT_TRUE(Pages().TutorialCheckpointIsComplete());
    EXPECT_TRUE(Pages().NextButton()->ActiveSelf());
}

TEST_F(TutorialRunTest, OnlyTheShownPagesGestureMoves) {
    // Which of the five pages have a moving gesture, as "10000".
    auto moving = [] {
        std::string out;
        for (int i = 1; i <= 5; ++i) {
            SceneObject* page =
                SceneObject::Find("UI Tutorial")->FindInChildren("Tutorial Page " + std::to_string(i));
            std::vector<UIRectAnchoredPositionAnimator*> paths;
            page->GetComponentsInChildren<UIRectAnchoredPositionAnimator>(paths, true);
            bool any = false;
            for (const auto* path : paths) {
                any = any || path->Animating();
            }
            out += any ? '1' : '0';
        }
        return out;
    };
    StartTutorial();
    EXPECT_EQ(moving(), "10000");
    for (const char* expected : {"01000", "00100", "00010", "00001"}) {
        Pages().NextTutorialPageUsingNextButton();
        Step();
        EXPECT_EQ(moving(), expected);
    }
    Pages().PreviousTutorialPageUsingPreviousButton();
    Step();
    EXPECT_EQ(moving(), "00010");
}

TEST_F(TutorialRunTest, EachStepCountsItsOwnWayAndPagingBackDoesNotSetAStepUpTwice) {
    StartTutorial();
    World().ChangeTutorialMissionCount(-5.0f); // the movement step done
    NextPage();
    // The attack step: one per enemy that dies, shown as a whole number.
    EXPECT_EQ(World().CurrentTutorialState(), Tut::TutorialAttack);
    EXPECT_TRUE(Callout("Claws Text")->ActiveSelf());
    // One bug of each kind, each drawn to the creature.
    std::vector<Enemy*> bugs;
    for (SceneObject* o : World().EnemyContainer()->Children()) {
        if (Enemy* e = o->ActiveSelf() ? o->GetComponent<Enemy>() : nullptr) {
            bugs.push_back(e);
            EXPECT_TRUE(e->DrawnToPlayer()) << o->Name();
        }
    }
    EXPECT_EQ(bugs.size(), 5u);
    for (const char* shown : {"4", "3", "2", "1"}) {
        World().ChangeTutorialMissionCount(-1.0f);
        Step();
        EXPECT_EQ(Label(Tut::TutorialAttack), std::string("Bugs left: <b>") + shown + "</b>");
    }
    World().ChangeTutorialMissionCount(-0.3f); // 0.7 left: still shown as 0, not done
    Step();
    EXPECT_EQ(Label(Tut::TutorialAttack), "Bugs left: <b>0</b>");
    EXPECT_FALSE(Pages().TutorialCheckpointIsComplete());
    // Back to the movement page and forward again: the count is where it was.
    Pages().PreviousTutorialPageUsingPreviousButton();
    StepSeconds(0.1f);
    EXPECT_EQ(World().CurrentTutorialState(), Tut::TutorialMovement);
    Pages().NextTutorialPageUsingNextButton();
    Step();
    EXPECT_EQ(World().CurrentTutorialState(), Tut::TutorialAttack);
    EXPECT_NEAR(World().CurrentMissionCount(), 0.7f, 1e-4f);
    World().ChangeTutorialMissionCount(-1.0f);
    Step();
    EXPECT_EQ(Label(Tut::TutorialAttack), WorldController::TutorialDoneText);
    NextPage();

    // The tree step: a hit in the open starts it over, unless it is done; its text has no count.
    EXPECT_EQ(World().CurrentTutorialState(), Tut::TutorialTree);
    const std::string trees = TreeMarks().substr(TreeMarks().find('/') + 1);
    EXPECT_GE(std::stoi(trees), 5);
    EXPECT_EQ(TreeMarks(), trees + "/" + trees) << "every tree shows where to hide";
    for (Enemy* bug : bugs) { // back in their pools, and free of the creature
        EXPECT_FALSE(bug->GetSceneObject().ActiveSelf());
        EXPECT_FALSE(bug->DrawnToPlayer());
    }
    EXPECT_EQ(Label(Tut::TutorialTree), "Hide under a tree from the leaves!");
    World().ChangeTutorialMissionCount(-2.0f);
    World().ResetTutorialMissionCount();
    EXPECT_FLOAT_EQ(World().CurrentMissionCount(), 3.0f);
    World().ChangeTutorialMissionCount(-3.0f);
    World().ResetTutorialMissionCount();
    EXPECT_FLOAT_EQ(World().CurrentMissionCount(), 0.0f);
    NextPage();

    // The health step: the hearts and their labels up, the joystick away, four seconds.
    EXPECT_EQ(World().CurrentTutorialState(), Tut::TutorialHealth);
    Step();
    EXPECT_EQ(TreeMarks(), "0/" + trees) << "the trees' markers belong to the tree step";
    SceneObject* stick = &InputController::Instance->Joystick(0)->GetSceneObject();
    EXPECT_FALSE(stick->ActiveSelf());
    EXPECT_TRUE(Callout("Health Text")->ActiveSelf());
    StepSeconds(3.3f); // 3.8 s since the page turned
    EXPECT_FALSE(Pages().TutorialCheckpointIsComplete());
    StepSeconds(0.3f);
    EXPECT_TRUE(Pages().TutorialCheckpointIsComplete());
    NextPage();

    // The coins step: the joystick back, bushes and rocks to break (the tree step had taken
    // the run's back), six seconds, then the play button.
    using PT = PoolController::PoolType;
    EXPECT_EQ(World().CurrentTutorialState(), Tut::TutorialCurrency);
    EXPECT_TRUE(stick->ActiveSelf());
    const int bushes = Lying(PT::Bush);
    const int rocks = Lying(PT::Rock);
    EXPECT_GE(bushes, 6);
    EXPECT_GE(rocks, 6);
    EXPECT_EQ(ItemMarks(PT::Bush), std::to_string(bushes) + "/" + std::to_string(bushes));
    EXPECT_EQ(ItemMarks(PT::Rock), std::to_string(rocks) + "/" + std::to_string(rocks));
    EXPECT_FALSE(Pages().PlayButton()->ActiveSelf());
    StepSeconds(6.1f);
    Step();
    EXPECT_TRUE(Pages().PlayButton()->ActiveSelf());
    TapButton("UI Tutorial", "Play");
    StepSeconds(1.2f);
    EXPECT_TRUE(World().GamePlaying());
    EXPECT_FALSE(World().IsRunningTutorial());
    EXPECT_FALSE(SaveGameController::Instance->SaveGameData().TutorialEnabled);
    EXPECT_EQ(World().CurrentTutorialState(), Tut::TutorialCurrency); // kept after the tutorial
    // The first run plays in the world the tutorial left, its bushes and rocks still there.
    EXPECT_EQ(Lying(PT::Bush), bushes);
    EXPECT_EQ(Lying(PT::Rock), rocks);
    EXPECT_EQ(ItemMarks(PT::Bush), "0/" + std::to_string(bushes)) << "no markers in play";
    EXPECT_EQ(ItemMarks(PT::Rock), "0/" + std::to_string(rocks));
    // The caps hold from its first frame: the enemy that frame sent in is counted.
    EXPECT_GE(LiveEnemies().first, 1);
    EXPECT_EQ(LiveEnemies(), std::make_pair(World().EnemyCount(), World().FrogCount()));
}
} // namespace

namespace {
// One leaf in the tree step, by where it lands: on the ground it counts one, on the creature
// hidden under a tree it counts too, on the creature in the open it hits (for no health),
// shakes the camera and starts the count over, unless the step is already done.
struct TreeStepLeaf {
    const char* Name;
    bool Hidden;       // the creature stands under a tree
    glm::vec2 Offset;  // where the leaf falls, from the creature
    float CountBefore; // of the step's 3
    float Low, High;   // the count after it
    bool Hits;
};
void PrintTo(const TreeStepLeaf& c, std::ostream* os) {
    *os << c.Name;
}
class TreeStepLeafTest : public TutorialRunTest, public ::testing::WithParamInterface<TreeStepLeaf> {};

TEST_P(TreeStepLeafTest, ALandedLeafCountsAndAHitInTheOpenStartsTheStepOver) {
    const TreeStepLeaf& c = GetParam();
    StartTutorial();
    World().ChangeTutorialMissionCount(-5.0f);
    NextPage();
    World().ChangeTutorialMissionCount(-5.0f);
    NextPage();
    ASSERT_EQ(World().CurrentTutorialState(), Tut::TutorialTree);
    PlayerController& player = *PlayerController::Instance.Get();
    if (c.Hidden) {
        for (SceneObject* o : World().TreeContainer()->Children()) {
            if (o->ActiveSelf() && o->GetComponent<Tree>()) {
                player.GetTransform().SetPosition(o->GetTransform().Position());
                break;
            }
        }
    }
    Step(2);
    ASSERT_EQ(player.IsHidden(), c.Hidden);
    ASSERT_FLOAT_EQ(World().CurrentMissionCount(), 3.0f);
    World().ChangeTutorialMissionCount(c.CountBefore - 3.0f);
    // The step's own leaves come later (the first is dropped 2.4 s in and takes 2.5 s or
    // more to land): this one lands alone.
    const glm::vec3 at = player.GetTransform().Position();
    World().DropLeafAt(glm::vec2(at) + c.Offset);
    SceneObject* leaf = nullptr;
    for (SceneObject* o : World().EnemyContainer()->Children()) {
        leaf = o->ActiveSelf() && o->GetComponent<Leaf>() ? o : leaf;
    }
    ASSERT_NE(leaf, nullptr);
    for (int frame = 0; frame < 60 * 4 && leaf->ActiveSelf(); ++frame) {
        Step();
    }
    ASSERT_FALSE(leaf->ActiveSelf());
    const bool shaking = CameraController::Instance->CameraIsShaking();
    StepSeconds(0.1f);
    EXPECT_GE(World().CurrentMissionCount(), c.Low);
    EXPECT_LE(World().CurrentMissionCount(), c.High);
    EXPECT_EQ(player.LastDamageCause() == PlayerController::DamageCause::Leaf, c.Hits);
    EXPECT_EQ(player.CurrentHealth(), 3) << "a hit in the tutorial costs nothing";
    EXPECT_EQ(shaking, c.Hits) << "a hit in the tutorial shakes the camera too";
}
INSTANTIATE_TEST_SUITE_P(
    Leaves, TreeStepLeafTest,
    ::testing::Values(TreeStepLeaf{"OnTheGround", false, {4.0f, 0.0f}, 2.0f, 1.0f, 1.0f, false},
                      // Touching the hidden creature counts each physics step, on top of the landing.
                      TreeStepLeaf{"OnTheHiddenCreature", true, {0.0f, 0.0f}, 3.0f, -10.0f, 1.0f, false},
                      TreeStepLeaf{"OnTheCreatureInTheOpen", false, {0.0f, 0.0f}, 1.0f, 3.0f, 3.0f, true},
                      TreeStepLeaf{
                          "OnTheCreatureInTheOpenOnceDone", false, {0.0f, 0.0f}, 0.0f, 0.0f, 0.0f, true}),
    [](const ::testing::TestParamInfo<TreeStepLeaf>& info) { return std::string(info.param.Name); });
} // namespace

namespace {
// A new player who chases only what the screen shows: every 0.3 s it looks for the nearest
// bug in view and not under the tutorial card, and steers at it; with none in view it waits.
class ScreenChaser {
public:
    void Frame(float dt) {
        _sinceLook += dt;
        if (_sinceLook >= 0.3f) {
            _sinceLook = 0.0f;
            _wanted = NearestBugInView();
        }
        if (_wanted == glm::vec2(0.0f)) {
            Release();
        } else {
            Hold(_wanted);
        }
    }
    void Hold(glm::vec2 direction) {
        TessikJoystick* stick = InputController::Instance->Joystick(0);
        const float reach = stick->Configuration()->KnobMovementRadiusInPixels * 0.7f;
        Input::FeedMouseMove(stick->Center() + direction * reach);
        if (!_holding) {
            Input::FeedMouseButton(0, true);
            _holding = true;
        }
    }
    void Release() {
        if (_holding) {
            Input::FeedMouseButton(0, false);
            _holding = false;
        }
    }

private:
    // Where a world point is on the screen now (pixels, origin bottom left); false behind
    // the eye. The camera's own projection is kept from its last drawn frame, and headless
    // frames draw none.
    static bool OnScreen(const glm::vec3& world, glm::vec2& screen) {
        Camera* camera = Camera::Main();
        const glm::vec3 v =
            glm::inverse(camera->GetTransform().Rotation()) * (world - camera->GetTransform().Position());
        if (v.z < 0.01f) {
            return false;
        }
        const float height = static_cast<float>(Input::ScreenHeight());
        const float f = height * 0.5f / std::tan(glm::radians(camera->FieldOfView()) * 0.5f) / v.z;
        screen = {static_cast<float>(Input::ScreenWidth()) * 0.5f + v.x * f, height * 0.5f + v.y * f};
        return screen.x >= 0.0f && screen.y >= 0.0f && screen.x <= static_cast<float>(Input::ScreenWidth()) &&
               screen.y <= height;
    }
    static glm::vec2 NearestBugInView() {
        glm::vec2 card[4];
        RectOf(SceneObject::Find("UI Tutorial")->FindInChildren("Card"))->GetScreenCorners(card);
        const glm::vec3 me = PlayerController::Instance->GetTransform().Position();
        glm::vec2 best(0.0f);
        float nearest = 1e9f;
        for (SceneObject* o : WorldController::Instance->EnemyContainer()->Children()) {
            if (!o->ActiveSelf() || !o->GetComponent<Enemy>()) {
                continue;
            }
            const glm::vec3 p = o->GetTransform().Position();
            glm::vec2 s;
            const bool underCard =
                OnScreen(p, s) && s.x > card[0].x && s.x < card[2].x && s.y > card[0].y && s.y < card[2].y;
            const float d = glm::length(glm::vec2(p - me));
            if (OnScreen(p, s) && !underCard && d > 1e-3f && d < nearest) {
                nearest = d;
                best = glm::vec2(p - me) / d;
            }
        }
        return best;
    }
    glm::vec2 _wanted{0.0f};
    float _sinceLook = 1.0f;
    bool _holding = false;
};

// The first launch played through by the autoplayer, and the attack step by a player who
// chases only what is on screen: whatever the seed, the bugs come within reach and the
// step ends within a minute of game time.
enum class Player { Autoplayer, ScreenChaser };
void PrintTo(Player player, std::ostream* os) {
    *os << (player == Player::Autoplayer ? "the autoplayer" : "a screen chaser");
}
class TutorialSeedTest : public TutorialRunTest,
                         public ::testing::WithParamInterface<std::tuple<Player, int>> {};

TEST_P(TutorialSeedTest, TheAttackStepEndsWithinAMinuteAndNormalPlayFollows) {
    const auto [player, seed] = GetParam();
    Random::SeedForTests(static_cast<std::uint32_t>(seed));
    const float dt = 1.0f / 30.0f;
    float attackSeconds = 0.0f;
    auto inAttackStep = [this] {
        WorldController* world = WorldController::Instance.Get();
        return world && world->IsRunningTutorial() && world->CurrentTutorialState() == Tut::TutorialAttack &&
               !Pages().TutorialCheckpointIsComplete();
    };
    if (player == Player::Autoplayer) {
        Autoplay autoplay;
        int furthest = -1;
        bool handedOver = false;
        for (int frame = 0; frame < 30 * 150 && !handedOver; ++frame) {
            autoplay.BeforeFrame(dt);
            attackSeconds += inAttackStep() ? dt : 0.0f;
            Step(1, dt);
            WorldController* world = WorldController::Instance.Get();
            if (world && world->IsRunningTutorial()) {
                furthest = std::max(furthest, static_cast<int>(world->CurrentTutorialState()));
            }
            handedOver = world && furthest == 4 && !world->IsRunningTutorial() && world->GamePlaying();
        }
        EXPECT_TRUE(handedOver);
        EXPECT_FALSE(SaveGameController::Instance->SaveGameData().TutorialEnabled);
        // The bugs killed in the tutorial do not raise the caps of the run that follows.
        EXPECT_EQ(LiveEnemies(), std::make_pair(World().EnemyCount(), World().FrogCount()));
        // The tutorial's bugs went back to their pools; taken again in play they roam freely.
        using Kind = WorldController::EnemyType;
        for (Kind kind : {Kind::Bee, Kind::Butterfly, Kind::Ant, Kind::Frog, Kind::Grasshopper}) {
            Enemy* enemy = World().SpawnEnemy(kind);
            ASSERT_NE(enemy, nullptr);
            EXPECT_FALSE(enemy->DrawnToPlayer());
        }
    } else {
        StartTutorial();
        ScreenChaser chaser;
        chaser.Hold({0.6f, 0.8f}); // the movement step
        for (int frame = 0; frame < 30 * 10 && !Pages().TutorialCheckpointIsComplete(); ++frame) {
            Step(1, dt);
        }
        chaser.Release();
        NextPage();
        ASSERT_EQ(World().CurrentTutorialState(), Tut::TutorialAttack);
        while (inAttackStep() && attackSeconds < 90.0f) {
            chaser.Frame(dt);
            Step(1, dt);
            attackSeconds += dt;
        }
        EXPECT_EQ(Label(Tut::TutorialAttack), WorldController::TutorialDoneText);
    }
    EXPECT_GT(attackSeconds, 0.0f);
    EXPECT_LE(attackSeconds, 60.0f);
}
INSTANTIATE_TEST_SUITE_P(
    Seeds, TutorialSeedTest,
    ::testing::Combine(::testing::Values(Player::Autoplayer, Player::ScreenChaser), ::testing::Range(1, 21)),
    [](const ::testing::TestParamInfo<std::tuple<Player, int>>& info) {
        return std::string(std::get<0>(info.param) == Player::Autoplayer ? "Autoplayer" : "ScreenChaser") +
               "Seed" + std::to_string(std::get<1>(info.param));
    });
} // namespace
