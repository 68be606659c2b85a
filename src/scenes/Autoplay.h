#pragma once
// A hands-free player for the desktop shell (--autoplay): it answers the age gate with an
// adult's birth date, starts a run from the main menu, steers the creature in slow loops with the joystick
// and, after game over, plays again. Used for screenshots and long headless runs; it only feeds input, like a
// person.
#include <glm/vec2.hpp>

#include <string>

// Opens one screen from the main menu once it is up (--show options|credits|shop|missions),
// or reaches an in-game screen through runs (--show hud|pause|gameover), for screenshots
// of each screen. Called every frame. False for a name it does not know.
bool IsKnownScreenName(const std::string& name);
void OpenScreenFromMainMenu(const std::string& name);

class Autoplay {
public:
    // Call before each frame's Engine::Step, after the platform's events were fed.
    void BeforeFrame(float dt);

private:
    // Plays the tutorial's pages as a new player would; false when none is in progress.
    bool FollowTutorial(float dt);
    void Steer();

    void EnterAdultBirthDate();
    float _time = 0.0f;
    float _tutorialReadTime = 0.0f;
    float _menuTime = 0.0f;
    bool _holding = false;
};
