#include "core/SaveGameController.h"
#include "support/Harness.h"

#include <fstream>

namespace {

class SaveGameControllerTest : public Harness {
protected:
    ~SaveGameControllerTest() override { SaveGameController::Instance = nullptr; }
    std::string MainPath() const { return DataDir() + "/GameData.dat"; }
};

TEST_F(SaveGameControllerTest, RegistersSurvivesAndLoadsAtCreation) {
    auto* object = SceneObject::Create("SaveGameController");
    auto* controller = object->AddComponent<SaveGameController>();
    EXPECT_EQ(SaveGameController::Instance, controller);
    EXPECT_EQ(object->OwnerScene(), engine.PersistentScene());
    EXPECT_TRUE(Storage::Exists(MainPath()));
    EXPECT_EQ(controller->SaveGameData().Version, Application::Version());

    controller->SaveGameData().Coin = 31;
    EXPECT_TRUE(controller->SaveGame());
    controller->LoadGame();
    EXPECT_EQ(controller->SaveGameData().Coin, 31);
}

TEST_F(SaveGameControllerTest, ADuplicateIsDestroyedBeforeItLoadsAnything) {
    auto* first = SceneObject::Create("First")->AddComponent<SaveGameController>();
    first->SaveGameData().Coin = 8;
    ASSERT_TRUE(first->SaveGame());
    // Damage the file: a duplicate that loaded would move it aside.
    std::ofstream(MainPath(), std::ios::trunc) << "{";

    auto* duplicateObject = SceneObject::Create("Second");
    auto* duplicate = duplicateObject->AddComponent<SaveGameController>();
    EXPECT_EQ(SaveGameController::Instance, first);
    EXPECT_TRUE(duplicateObject->IsDestroyPending());
    EXPECT_EQ(duplicate->SaveGameData().Coin, 0);
    EXPECT_FALSE(Storage::Exists(MainPath() + ".corrupt-1"));
    Step();
    EXPECT_EQ(SaveGameController::Instance, first);
    EXPECT_EQ(first->SaveGameData().Coin, 8);
}

TEST_F(SaveGameControllerTest, ADestroyedControllerClearsItsInstance) {
    auto* object = SceneObject::Create("SaveGameController");
    object->AddComponent<SaveGameController>();
    SceneObject::Destroy(object);
    Step();
    EXPECT_EQ(SaveGameController::Instance, nullptr);

    // A later one registers again and finds the stored record.
    auto* next = SceneObject::Create("Again")->AddComponent<SaveGameController>();
    EXPECT_EQ(SaveGameController::Instance, next);
    EXPECT_FALSE(next->Hacked());
}

} // namespace
