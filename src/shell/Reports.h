#pragma once
// What the shell reports on exit for the benchmarks (scripts/bench-game), each switched on
// by an environment variable and silent otherwise. Both keep their figures in storage
// reserved up front, so measuring adds no allocation to a frame.
#include <vector>

// With the counter linked and CLAWMEADOW_ALLOC_FROM=K set, the shell reports on exit how
// many allocations each frame from frame K on made: operator new (the game's own C++) and
// malloc (everything, the C libraries and the GL driver included).
class AllocationReport {
public:
    AllocationReport();
    void FrameStart();
    void FrameEnd(long frame, int drawCalls);
    void Print();

private:
    bool _on = false;
    long _from = 0;
    unsigned long long _new0 = 0, _malloc0 = 0;
    std::vector<unsigned long long> _news, _mallocs, _drawCalls;
};

// With CLAWMEADOW_BENCH_REPORT=1 the shell reports on exit, for scripts/bench-game: the
// wall clock of the first frame in which the main menu takes input (seconds since the
// epoch, so the caller can subtract the moment it started the game), the longest frame
// around it, the peak resident memory and the resident memory a minute in, and for the
// frames of runs in play (from a second after the first run started, so start-up is not
// counted) the intervals from one present to the next, the frames per second and the
// process's processor time as a share of one core (every thread, the GL driver's too).
class BenchReport {
public:
    BenchReport();
    // After each frame, with its time step.
    void FrameDone(long frame, double seconds);
    // Right after a frame reached the screen.
    void Presented();
    void Print() const;

private:
    bool _on = false;
    bool _menuSeen = false;
    long _menuFrame = 0;
    double _menuAt = 0.0;
    int _framesAfterMenu = 0;
    double _longestNearMenu = 0.0;
    double _longestBeforeMenu = 0.0;
    // The measured window: runs in play, from a second after the first one started.
    bool _inRun = false;
    double _runSeenAt = -1.0;
    double _windowStartWall = -1.0, _windowStartCpu = 0.0;
    double _windowEndWall = -1.0, _windowEndCpu = 0.0;
    long _windowPresents = 0;
    double _lastPresent = -1.0;
    double _startWall = 0.0;
    long _rssAtMinuteKb = -1;
    std::vector<double> _intervals;
};
