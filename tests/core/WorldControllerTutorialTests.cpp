// The in-world tutorial's world set-up, step by step, as the world controller asks the world
// for it: one marked enemy of each kind, marked trees, leaves around the player, the pools
// cleared for the coins step.
#include "core/CoreFixture.h"

#include <glm/geometric.hpp>

namespace {
using Tut = WorldController::TutorialStateType;
using Pool = PoolController::PoolType;

class TutorialWorldTest : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        RectTransform* container = RectTransform::Create("Pages", nullptr);
        for (int i = 0; i < 5; ++i) {
            RectTransform::Create("Page", &container->GetSceneObject());
        }
        UITutorial::Settings s;
        s.PauseGameplayDuringTutorial = false;
        s.TutorialPageContainer = Ref<RectTransform>(container);
        pages = SceneObject::Create("Tutorial")->AddComponent<TutorialDouble>(std::move(s));
        screens->Tutorial = pages;
        Step(1, Dt);
        screens->SetActiveUI(UIController::UIType::Tutorial);
        pages->SetInProgress(true);
        world->StartGame();
        Step(1, Dt);
        layout->Calls.clear();
    }
    void Next() {
        world->ChangeTutorialMissionCount(-100.0f); // the page's task done
        Step(1, Dt);
        pages->NextTutorialPageUsingNextButton();
        Step(1, Dt);
    }
    TutorialDouble* pages = nullptr;
};

TEST_F(TutorialWorldTest, EachStepSetsTheWorldUpOnceWhenEntered) {
    ASSERT_EQ(world->CurrentTutorialState(), Tut::TutorialMovement);
    EXPECT_FLOAT_EQ(world->CurrentMissionCount(), 3.0f);
    Next();
    // The attack step: the creature set up again and one marked enemy of each kind, in order.
    EXPECT_EQ(world->CurrentTutorialState(), Tut::TutorialAttack);
    EXPECT_EQ(layout->Calls, (std::vector<std::string>{"TutorialEnemy2", "TutorialEnemy1", "TutorialEnemy0",
                                                       "TutorialEnemy4", "TutorialEnemy3"}));
    pages->PreviousTutorialPageUsingPreviousButton();
    Step(1, Dt);
    pages->NextTutorialPageUsingNextButton();
    Step(1, Dt);
    EXPECT_EQ(layout->Count("TutorialEnemy2"), 1); // not a second set
    layout->Calls.clear();
    const int returnsBefore = pools->ReturnAll;
    Next();
    // The tree step: everything pooled returned, marked trees, and a leaf every second after
    // a first wait of twice that, within 1.5 of the player.
    EXPECT_EQ(world->CurrentTutorialState(), Tut::TutorialTree);
    EXPECT_EQ(pools->ReturnAll, returnsBefore + 1);
    EXPECT_EQ(layout->Count("TreesWithIndicator"), 1);
    EXPECT_FLOAT_EQ(world->TutorialLeafSpawnTimer(), 2.0f * 1.0f - Dt); // the fixture's rate is 1 s
    StepSeconds(1.9f, Dt);
    EXPECT_EQ(layout->Count("LeafAt"), 0);
    StepSeconds(0.2f, Dt);
    EXPECT_EQ(layout->Count("LeafAt"), 1);
    StepSeconds(1.0f, Dt);
    EXPECT_EQ(layout->Count("LeafAt"), 2);
    const glm::vec3 p = player->GetTransform().Position();
    for (glm::vec2 at : layout->LeafSpots) {
        EXPECT_LE(glm::length(at - glm::vec2(p.x, p.y)), 1.5f + 1e-4f);
    }
    // Done: no more leaves.
    world->ChangeTutorialMissionCount(-100.0f);
    StepSeconds(2.0f, Dt);
    EXPECT_EQ(layout->Count("LeafAt"), 2);
    Next();
    EXPECT_EQ(world->CurrentTutorialState(), Tut::TutorialHealth);
    EXPECT_FLOAT_EQ(world->EnemySpawnTimer(), 0.0f);
    pools->ReturnedPools.clear();
    Next();
    // The coins step: the enemies, leaves and coins go back to their pools.
    EXPECT_EQ(world->CurrentTutorialState(), Tut::TutorialCurrency);
    EXPECT_EQ(pools->ReturnedPools,
              (std::vector<Pool>{Pool::Ant, Pool::Butterfly, Pool::Frog, Pool::Grasshopper, Pool::Bee,
                                 Pool::Leaf, Pool::Coin}));
}
} // namespace
