/*
 * Two recorders gather figures frame by frame and write them to stderr when asked. Their
 * constructors read the environment once and set a flag that the later calls test first, so a
 * recorder that is off gathers nothing. AllocationReport takes the difference of running counters
 * between FrameStart and FrameEnd. BenchReport splits the work: FrameDone decides whether a run is
 * being measured, and Presented goes by that decision to keep or drop the time between presents.
 * Both sort copies of their samples when printing.
 */
#include "shell/Reports.h"

#include "shell/DesktopShell.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <time.h>

// The bench build of the shell links an allocation counter; the game build has none.
extern "C" {
// Weak, so a build without the counter still links; the address is then null, which the
// constructor tests before anything calls it.
__attribute__((weak)) unsigned long long ClawmeadowOperatorNewCount();
__attribute__((weak)) unsigned long long ClawmeadowMallocCount();
}

AllocationReport::AllocationReport() {
    const char* from = std::getenv("CLAWMEADOW_ALLOC_FROM");
    _on = from && ClawmeadowOperatorNewCount && ClawmeadowMallocCount;
    if (_on) {
        // Text that is not a number reads as 0, which records from the first frame.
        _from = std::strtol(from, nullptr, 10);
        // Room for 1,048,576 frames, nearly five hours at 60 a second.
        _news.reserve(1 << 20);
        _drawCalls.reserve(1 << 20);
        _mallocs.reserve(1 << 20);
    }
}

// Must run before FrameEnd in each frame: the counters only ever give totals, and these are the
// values subtracted there.
void AllocationReport::FrameStart() {
    if (_on) {
        _new0 = ClawmeadowOperatorNewCount();
        _malloc0 = ClawmeadowMallocCount();
    }
}

void AllocationReport::FrameEnd(long frame, int drawCalls) {
    // Recording stops when the reserve is used up, because growing the vector would itself
    // allocate inside a measured frame. The three vectors grow together, so one check serves them
    // all.
    if (_on && frame >= _from && _news.size() < _news.capacity()) {
        _drawCalls.push_back(static_cast<unsigned long long>(drawCalls));
        _news.push_back(ClawmeadowOperatorNewCount() - _new0);
        // The counted operator new takes its memory from libc's own entry point, not
        // through malloc: what malloc counted is the C libraries' alone.
        _mallocs.push_back(ClawmeadowMallocCount() - _malloc0);
    }
}

void AllocationReport::Print() {
    if (!_on || _news.empty()) {
        return;
    }
    // Takes the vector by value, so sorting leaves the recorded frame order alone. The median is
    // the element at size / 2: the third of four.
    auto describe = [](std::vector<unsigned long long> v, const char* what) {
        std::sort(v.begin(), v.end());
        unsigned long long total = 0;
        std::size_t zero = 0;
        for (auto n : v) {
            total += n;
            zero += n == 0 ? 1 : 0;
        }
        std::fprintf(stderr,
                     "allocations %s: frames %zu, per frame min %llu median %llu max %llu mean %.2f, %zu "
                     "frames with none\n",
                     what, v.size(), v.front(), v[v.size() / 2], v.back(),
                     static_cast<double>(total) / static_cast<double>(v.size()), zero);
    };
    describe(_news, "operator-new");
    describe(_mallocs, "malloc-other");
    describe(_drawCalls, "draw-calls");
}

namespace {
// A steady clock, unmoved by changes to the system time; its zero is arbitrary, so only
// differences mean anything.
double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
// Processor time of the whole process (every thread), in seconds.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
// A line of /proc/self/status ("VmRSS:", "VmHWM:") in kB; -1 when missing.
long StatusKb(const char* key) {
    long kb = -1;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const std::size_t n = std::strlen(key);
        while (std::fgets(line, sizeof line, f)) {
            if (std::strncmp(line, key, n) == 0) {
                // strtol skips the blanks after the key and stops at the unit.
                kb = std::strtol(line + n, nullptr, 10);
            }
        }
        std::fclose(f);
    }
    return kb;
}
} // namespace

BenchReport::BenchReport() {
    const char* on = std::getenv("CLAWMEADOW_BENCH_REPORT");
    _on = on && std::string(on) == "1";
    if (_on) {
        _intervals.reserve(1 << 20);
        _startWall = WallSeconds();
    }
}

void BenchReport::Presented() {
    if (!_on) {
        return;
    }
    double now = WallSeconds();
    // Only intervals that lie wholly inside the window count.
    if (_inRun && _windowStartWall >= 0.0) {
        if (_lastPresent >= 0.0 && _intervals.size() < _intervals.capacity()) {
            _intervals.push_back(now - _lastPresent);
        }
        // Counted even when the interval is not stored, as for the first present of a stretch,
        // which has no predecessor.
        ++_windowPresents;
        _lastPresent = now;
    } else {
        _lastPresent = -1.0;
    }
}

void BenchReport::FrameDone(long frame, double seconds) {
    if (!_on) {
        return;
    }
    const bool inRun = RunInPlay();
    const double now = WallSeconds();
    // Taken at the first frame a minute or more after construction; a shorter session leaves it at
    // -1.
    if (_rssAtMinuteKb < 0 && now - _startWall >= 60.0) {
        _rssAtMinuteKb = StatusKb("VmRSS:");
    }
    // Set once and never cleared, so the one-second wait applies to the first run only; later runs
    // are measured from their first frame.
    if (inRun && _runSeenAt < 0.0) {
        _runSeenAt = now;
    }
    const bool wasInRun = _inRun;
    _inRun = inRun && _runSeenAt >= 0.0 && now - _runSeenAt >= 1.0;
    if (_inRun) {
        if (_windowStartWall < 0.0) {
            _windowStartWall = now;
            _windowStartCpu = CpuSeconds();
        }
        _windowEndWall = now;
        _windowEndCpu = CpuSeconds();
    }
    if (!_inRun || !wasInRun) {
        _lastPresent = -1.0; // a gap (game over, start): the next present starts afresh
    }
    // Uses the system clock, unlike the other times here, because the caller compares it with a
    // moment taken outside this process.
    if (!_menuSeen && MainMenuInteractive()) {
        _menuSeen = true;
        _menuFrame = frame;
        _menuAt = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        _framesAfterMenu = 0;
    }
    // The frame that first finds the menu interactive is the first of these 60, and since
    // _menuSeen is already set it stays out of the before-menu figure.
    if (_menuSeen && _framesAfterMenu < 60) {
        ++_framesAfterMenu;
        _longestNearMenu = std::max(_longestNearMenu, seconds);
    }
    if (!_menuSeen) {
        _longestBeforeMenu = std::max(_longestBeforeMenu, seconds);
    }
}

void BenchReport::Print() const {
    if (!_on) {
        return;
    }
    if (_menuSeen) {
        std::fprintf(stderr, "bench menu-interactive-epoch %.6f frame %ld\n", _menuAt, _menuFrame);
        std::fprintf(stderr, "bench longest-frame-ms before-menu %.2f first-second-of-menu %.2f\n",
                     _longestBeforeMenu * 1000.0, _longestNearMenu * 1000.0);
    }
    if (!_intervals.empty()) {
        std::vector<double> v = _intervals;
        std::sort(v.begin(), v.end());
        // upper_bound finds the first interval above 20 ms, so one of exactly 20 ms is not counted
        // as over.
        std::size_t over = static_cast<std::size_t>(v.end() - std::upper_bound(v.begin(), v.end(), 0.020));
        // The p99 is the element at 99 hundredths of the count: with 200 intervals, index 198, the
        // second longest.
        std::fprintf(
            stderr,
            "bench present-ms frames %zu min %.2f median %.2f p99 %.2f max %.2f over-20ms %zu (%.2f%%)\n",
            v.size(), v.front() * 1000.0, v[v.size() / 2] * 1000.0,
            v[std::min(v.size() - 1, v.size() * 99 / 100)] * 1000.0, v.back() * 1000.0, over,
            100.0 * static_cast<double>(over) / static_cast<double>(v.size()));
    }
    // Needs two in-run frames at different times, which also keeps the divisions below from
    // dividing by zero.
    if (_windowEndWall > _windowStartWall && _windowStartWall >= 0.0) {
        const double wall = _windowEndWall - _windowStartWall;
        // The processor share can pass 100 when several threads are busy at once.
        std::fprintf(stderr, "bench run-window seconds %.2f fps %.2f cpu-percent %.2f\n", wall,
                     static_cast<double>(_windowPresents) / wall,
                     100.0 * (_windowEndCpu - _windowStartCpu) / wall);
    }
    std::fprintf(stderr, "bench rss-kb at-minute %ld at-end %ld\n", _rssAtMinuteKb, StatusKb("VmRSS:"));
    std::fprintf(stderr, "bench peak-rss %ld kB\n", StatusKb("VmHWM:"));
}
