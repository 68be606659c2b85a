#include "shell/FramePacer.h"

#include <thread>

void FramePacer::Wait(double period) {
    using Clock = std::chrono::steady_clock;
    auto now = Clock::now();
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
    // Sleep to just before the deadline, then give the processor away in short turns
    // until it: a sleep alone wakes up late by the scheduler's whim.
    auto early = _deadline - std::chrono::microseconds(1500);
    if (early > now) {
        std::this_thread::sleep_until(early);
    }
    while (Clock::now() < _deadline) {
        std::this_thread::yield();
    }
}
