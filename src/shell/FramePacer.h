#pragma once
// Frame pacing to a fixed deadline: each frame ends at the previous deadline plus one
// period, so a short frame does not make the next one long. After a stall (a frame that
// overran by more than a period) the deadline starts again from now instead of racing to
// catch up.
//
// The wait is one sleep, never a spin: a phone on battery (and a desktop beside other
// programs) pays for every turn of a busy loop. The sleep aims a little before the
// deadline, by how late the scheduler has been waking the thread lately, so frames keep
// to the period without the processor being held for the last stretch.
#include <chrono>

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    // Where the pacer reads the time and sleeps: the system's by default, a manual clock
    // in tests.
    struct TimeSource {
        Clock::time_point (*Now)() = &Clock::now;
        void (*SleepUntil)(Clock::time_point) = &SystemSleepUntil;
    };
    FramePacer() = default;
    explicit FramePacer(TimeSource time) : _time(time) {}

    // Waits until the end of the frame that takes `period` seconds.
    void Wait(double period);

    // How early the sleeps aim now (the recent wake-up lateness, bounded).
    Clock::duration WakeMargin() const { return _margin; }
    // The longest margin kept: a scheduler later than this is not chased.
    static constexpr std::chrono::microseconds MaxWakeMargin{1000};

    static void SystemSleepUntil(Clock::time_point t);

private:
    TimeSource _time;
    bool _started = false;
    double _period = 0.0;
    Clock::time_point _deadline;
    Clock::duration _margin{std::chrono::microseconds(100)};
};
