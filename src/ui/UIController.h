#pragma once
// The screen controller: owns the screens, the screen history and the flow between
// screens.
//
// Only what the game core calls is declared so far: the screen kinds, the active screen
// (the top of the history), the switch to the game-over screen and the screens the state
// machine and the missions talk to. The screen helper completes this class (history,
// every DisplayUI... rule, registration by pattern A) in place of the pure virtuals.
#include "platform/Component.h"
#include "platform/Object.h"

class UIGame;
class UIPause;
class UITutorial;

class UIController : public Component {
public:
    enum class UIType {
        Display = 0, // bottom of the history: no screen shown yet
        Game = 1,
        Privacy = 2,
        MainMenu = 3,
        Options = 4,
        Credits = 5,
        Shop = 6,
        Mission = 7,
        Pause = 8,
        GameContinue = 9,
        GameOver = 10,
        Tutorial = 11,
        RateGame = 12,
        Confirm = 13,
        Info = 14,
    };

    static inline Ref<UIController> Instance;

    UIType ActiveUI() const { return _activeUI; }

    virtual void DisplayUIGameOver() = 0;
    virtual ::UIGame* UIGame() const = 0;
    virtual ::UIPause* UIPause() const = 0;
    virtual ::UITutorial* UITutorial() const = 0;

protected:
    UIType _activeUI = UIType::Display;
};
