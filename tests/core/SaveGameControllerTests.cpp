/*
 * Checks the life of the component that owns the saved record: it registers itself, moves to the
 * persistent scene and loads as soon as it is added to an object. Saves are handed to a writer, so
 * the tests that look at the file first call Flush or send an application event that has to wait
 * for the writer. The file is read back directly where the state of the disk matters, and through
 * the controller otherwise.
 */
#include "core/SaveGameController.h"
#include "core/SaveGameFile.h"
#include "support/Harness.h"

#include <fstream>
#include <functional>

namespace {

class SaveGameControllerTest : public Harness {
protected:
    // Instance is a static plain pointer. Left alone, it could point at a controller of a finished
    // test and make the next test's controller look like a duplicate.
    ~SaveGameControllerTest() override { SaveGameController::Instance = nullptr; }
    std::string MainPath() const { return DataDir() + "/GameData.dat"; }
};

TEST_F(SaveGameControllerTest, RegistersSurvivesAndLoadsAtCreation) {
    auto* object = SceneObject::Create("SaveGameController");
    auto* controller = object->AddComponent<SaveGameController>();
    EXPECT_EQ(SaveGameController::Instance, controller);
    EXPECT_EQ(object->OwnerScene(), engine.PersistentScene());
    // The test has saved nothing yet, so the file must come from the load at creation, which also
    // stamps the application's version on the record.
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
    // The writer has to be finished before the file is damaged, as a save still waiting could
    // overwrite the damage.
    first->Flush();
    // Damage the file: a duplicate that loaded would move it aside.
    std::ofstream(MainPath(), std::ios::trunc) << "{";

    auto* duplicateObject = SceneObject::Create("Second");
    auto* duplicate = duplicateObject->AddComponent<SaveGameController>();
    EXPECT_EQ(SaveGameController::Instance, first);
    EXPECT_TRUE(duplicateObject->IsDestroyPending());
    // The duplicate holds the default of 0 and not the 8 that was saved, which together with the
    // missing ".corrupt-1" file shows that it never loaded.
    EXPECT_EQ(duplicate->SaveGameData().Coin, 0);
    EXPECT_FALSE(Storage::Exists(MainPath() + ".corrupt-1"));
    Step();
    EXPECT_EQ(SaveGameController::Instance, first);
    EXPECT_EQ(first->SaveGameData().Coin, 8);
}

// The app may be stopped without warning once it is out of sight: every save handed to
// the writer is on the disk before focus loss, going to the background or the end return.
TEST_F(SaveGameControllerTest, SavesAreOnDiskWhenTheAppLosesFocusGoesToTheBackgroundOrEnds) {
    auto* controller = SceneObject::Create("Save")->AddComponent<SaveGameController>();
    // Reads the file itself, bypassing the controller's record in memory. A missing or unreadable
    // file gives -1, which cannot equal an expected count because those start at 101.
    auto coinsOnDisk = [&] {
        auto text = Storage::ReadAllText(MainPath());
        auto read = text ? SaveGameFile::Read(*text) : std::nullopt;
        return read ? read->Data.Coin : -1;
    };
    const std::pair<const char*, std::function<void()>> events[] = {
        {"focus lost", [&] { engine.SendApplicationFocus(false); }},
        {"background", [&] { engine.SendApplicationPause(true); }},
        {"end", [&] { engine.Clear(); }},
    };
    int coins = 100;
    // The end event has to stay last: it clears the engine, and the controller must not be used
    // after that.
    for (const auto& [name, send] : events) {
        SCOPED_TRACE(name);
        // Twenty quick saves give the writer a backlog. In the first round the coins run from 101
        // to 120, and only 120 is accepted on the disk.
        for (int i = 0; i < 20; ++i) {
            controller->SaveGameData().Coin = ++coins;
            ASSERT_TRUE(controller->SaveGame());
        }
        send();
        EXPECT_EQ(coinsOnDisk(), coins);
        EXPECT_EQ(Storage::ReadAllText(MainPath()), Storage::ReadAllText(MainPath() + ".bak"));
    }
}

TEST_F(SaveGameControllerTest, ADestroyedControllerClearsItsInstance) {
    auto* object = SceneObject::Create("SaveGameController");
    object->AddComponent<SaveGameController>();
    SceneObject::Destroy(object);
    // The step lets the pending destruction finish, after which Instance must be null and not a
    // stale pointer.
    Step();
    EXPECT_EQ(SaveGameController::Instance, nullptr);

    // A later one registers again and finds the stored record.
    auto* next = SceneObject::Create("Again")->AddComponent<SaveGameController>();
    EXPECT_EQ(SaveGameController::Instance, next);
    EXPECT_FALSE(next->Hacked());
}

} // namespace
