#pragma once
// A hands-free player for the desktop shell (--autoplay). It only feeds input, like a
// person: it answers the age gate with an adult's birth date, starts a run from the main
// menu (and again after each game over) and steers the joystick as a decent player would —
// claws first toward the nearest enemy it can reach, its front turned to a sting that is
// coming at it, away from where a jumper is about to land, under a tree when a leaf is
// falling on it, over coins that have stopped sliding, and through bushes and rocks when
// nothing else calls. With the same seed and fixed frame time it plays the same runs. After
// each run it prints one line to stdout: run number, score in metres, coins collected and
// the cause of death.
//
// The circling player (--autoplay-circles) only walks in slow loops: the yardstick the
// steering player must beat. Loops finish no tutorial task, so on a first launch it ends
// the tutorial at once, as a player who knows the game, and goes on to the runs.
#include <glm/vec2.hpp>

#include <string>

// Opens one screen from the main menu once it is up (--show options|credits|shop|missions),
// or reaches an in-game screen through runs (--show hud|pause|gameover), for screenshots
// of each screen. Called every frame. False for a name it does not know.
bool IsKnownScreenName(const std::string& name);
void OpenScreenFromMainMenu(const std::string& name);

class Autoplay {
public:
    enum class Style { Steering, Circles };
    explicit Autoplay(Style style = Style::Steering) : _style(style) {}
    // Call before each frame's Engine::Step, after the platform's events were fed.
    void BeforeFrame(float dt);
    int RunsFinished() const { return _runsFinished; }
    // Runs whose game-over screen has come up and stored the score in the save (the high
    // score and the last scores); a run counts here a moment after it ends, and --runs waits
    // for this count so the last run's score is kept.
    int RunsStored() const { return _runsStored; }
    // The direction the steering player wants now (unit vector, or zero), for tests.
    glm::vec2 ChooseDirection() const;

private:
    // Plays the tutorial's pages as a new player would; false when none is in progress.
    bool FollowTutorial(float dt);
    // One frame of steering, the way the style says.
    void Steer(float dt);
    void Hold(glm::vec2 direction);
    void Release();
    void OnRunStarted();
    void OnRunEnded();

    Style _style;
    void EnterAdultBirthDate();
    float _time = 0.0f;
    float _tutorialReadTime = 0.0f;
    float _menuTime = 0.0f;
    bool _holding = false;
    bool _inRun = false;
    int _runsFinished = 0;
    int _runsStored = 0;
    bool _awaitingGameOver = false;
    int _coinsAtStart = 0;
    glm::vec2 _lastDirection{0.0f, 1.0f};
    glm::vec2 _wanted{0.0f, 1.0f};
    float _sinceDecision = 1e9f;
    // How often the steering player looks at the meadow again, like a person's reaction.
    static constexpr float ReactionSeconds = 0.3f;
};
