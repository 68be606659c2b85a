#include "shell/FramePacer.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
using Clock = FramePacer::Clock;
using std::chrono::microseconds;

// A manual clock: sleeping moves it to the wake-up time plus the scheduler's lateness.
struct ManualTime {
    static inline Clock::time_point now{};
    static inline microseconds lateness{0};
    static inline int reads = 0;
    static inline std::vector<Clock::time_point> sleeps;
    static Clock::time_point Now() {
        ++reads;
        return now;
    }
    static void SleepUntil(Clock::time_point t) {
        sleeps.push_back(t);
        if (t > now) {
            now = t;
        }
        now += lateness;
    }
    static FramePacer Pacer() {
        now = Clock::time_point{} + std::chrono::hours(1);
        lateness = microseconds(0);
        reads = 0;
        sleeps.clear();
        return FramePacer(FramePacer::TimeSource{&Now, &SleepUntil});
    }
};

constexpr double Period = 1.0 / 60.0;
const auto PeriodTicks = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(Period));
} // namespace

// Each wait is a single sleep aimed at the fixed grid of deadlines, whatever the frame
// cost: no spinning on the clock for the last stretch.
TEST(FramePacerTest, SleepsOnceTowardTheDeadlineWithoutSpinning) {
    FramePacer pacer = ManualTime::Pacer();
    ManualTime::lateness = microseconds(300);
    pacer.Wait(Period); // the grid starts here
    const Clock::time_point start = ManualTime::sleeps.back() + microseconds(100) - PeriodTicks;
    for (int frame = 1; frame <= 120; ++frame) {
        ManualTime::now += microseconds(frame % 3 == 0 ? 9000 : 2000); // the frame's own work
        int readsBefore = ManualTime::reads;
        std::size_t sleepsBefore = ManualTime::sleeps.size();
        pacer.Wait(Period);
        EXPECT_EQ(ManualTime::sleeps.size(), sleepsBefore + 1) << "frame " << frame;
        EXPECT_LE(ManualTime::reads - readsBefore, 2) << "frame " << frame;
    }
    // After the margin has learned the lateness, frames end on the grid (within 50 us).
    Clock::time_point deadline = start + PeriodTicks * 122;
    ManualTime::now += microseconds(2000);
    pacer.Wait(Period);
    EXPECT_LT(std::chrono::abs(ManualTime::now - deadline), microseconds(50));
    EXPECT_GT(pacer.WakeMargin(), microseconds(250));
    EXPECT_LE(pacer.WakeMargin(), FramePacer::MaxWakeMargin);
}

TEST(FramePacerTest, AnOverrunFrameDoesNotSleepAndAStallRestartsTheGrid) {
    FramePacer pacer = ManualTime::Pacer();
    const Clock::time_point start = ManualTime::now;
    pacer.Wait(Period); // the grid starts: the first deadline is one period on
    // A frame longer than its period but within two: no sleep, the grid holds.
    ManualTime::now += PeriodTicks + microseconds(4000);
    std::size_t sleeps = ManualTime::sleeps.size();
    pacer.Wait(Period);
    EXPECT_EQ(ManualTime::sleeps.size(), sleeps);
    // The next short frame sleeps toward the grid's third deadline.
    ManualTime::now += microseconds(1000);
    pacer.Wait(Period);
    ASSERT_EQ(ManualTime::sleeps.size(), sleeps + 1);
    EXPECT_LE(ManualTime::sleeps.back(), start + PeriodTicks * 3);
    EXPECT_GE(ManualTime::sleeps.back(), start + PeriodTicks * 3 - FramePacer::MaxWakeMargin);
    // A stall of half a second: the grid restarts from now, no burst of short frames.
    ManualTime::now += std::chrono::milliseconds(500);
    pacer.Wait(Period);
    Clock::time_point afterStall = ManualTime::now;
    ManualTime::now += microseconds(1000);
    pacer.Wait(Period);
    EXPECT_GE(ManualTime::now - afterStall, PeriodTicks - FramePacer::MaxWakeMargin);
}
