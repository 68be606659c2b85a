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
// around it, the frame intervals (share over 20 ms) and the peak resident memory.
class BenchReport {
public:
    BenchReport();
    void FrameDone(long frame, double seconds);
    void Print() const;

private:
    bool _on = false;
    bool _menuSeen = false;
    long _menuFrame = 0;
    double _menuAt = 0.0;
    int _framesAfterMenu = 0;
    double _longestNearMenu = 0.0;
    double _longestBeforeMenu = 0.0;
    std::vector<double> _intervals;
};
