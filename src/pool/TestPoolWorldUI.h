#pragma once
// A development aid that exercises the world pop-ups and the progress bar while a run is
// played: every touch that begins picks one of three actions at random — a "+10"
// image-and-text pop-up above the object, an object pop-up at the same place, or the next
// step of a progress-bar cycle (take a bar that follows the object, filled at once to
// current of max; update it to half of max; return it). The five steps are public so a
// developer's key bindings (or a test) can run them by hand, and Move walks the object.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <glm/vec2.hpp>

class ProgressBarView;

class TestPoolWorldUI : public Component {
public:
    explicit TestPoolWorldUI(int maxHP = 300, int currentHP = 300) : _maxHP(maxHP), _currentHP(currentHP) {}

    void Update() override;

    void DisplayTextPopUp();
    void DisplayObjectPopUp();
    void TakeProgressBar();
    void UpdateProgressBar();
    void ReturnProgressBar();
    // One unit per second in the given direction (x right, y up).
    void Move(glm::vec2 direction, float dt);

    ProgressBarView* Bar() const { return _progressBar.Get(); }
    int CycleStep() const { return _cycleStep; }

private:
    void NextProgressBarStep();

    int _maxHP;
    int _currentHP;
    int _cycleStep = 0;
    Ref<ProgressBarView> _progressBar;
};
