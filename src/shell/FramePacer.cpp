#include "shell/FramePacer.h"

#include <algorithm>
#include <thread>

void FramePacer::SystemSleepUntil(Clock::time_point t) {
    std::this_thread::sleep_until(t);
}

void FramePacer::Wait(double period) {
    auto now = _time.Now();
    auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
    if (!_started || period != _period) {
        _started = true;
        _period = period;
        _deadline = now;
    }
    _deadline += step;
    if (now > _deadline + step) {
        _deadline = now; // a stall: no burst of short frames afterwards
        return;
    }
    auto target = _deadline - _margin;
    if (target <= now) {
        return; // the frame used its whole period: no time left to give away
    }
    _time.SleepUntil(target);
    // Learn the lateness of this wake-up (an average over the last few frames), so the
    // next sleep ends about at its deadline. A wake-up that came early needs no margin.
    auto late = std::max(Clock::duration::zero(), _time.Now() - target);
    late = std::min<Clock::duration>(late, MaxWakeMargin);
    _margin = _margin + (late - _margin) / 8;
}
