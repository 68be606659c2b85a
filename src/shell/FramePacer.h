#pragma once
// Frame pacing to a fixed deadline: each frame ends at the previous deadline plus one
// period, so a short frame does not make the next one long. After a stall (a frame that
// overran by more than a period) the deadline starts again from now instead of racing to
// catch up.
#include <chrono>

class FramePacer {
public:
    // Waits until the end of the frame that takes `period` seconds.
    void Wait(double period);

private:
    bool _started = false;
    double _period = 0.0;
    std::chrono::steady_clock::time_point _deadline;
};
