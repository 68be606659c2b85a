#include "shell/Reports.h"

#include "shell/DesktopShell.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// The bench build of the shell links an allocation counter; the game build has none.
extern "C" {
__attribute__((weak)) unsigned long long ClawmeadowOperatorNewCount();
__attribute__((weak)) unsigned long long ClawmeadowMallocCount();
}

AllocationReport::AllocationReport() {
    const char* from = std::getenv("CLAWMEADOW_ALLOC_FROM");
    _on = from && ClawmeadowOperatorNewCount && ClawmeadowMallocCount;
    if (_on) {
        _from = std::strtol(from, nullptr, 10);
        _news.reserve(1 << 20);
        _drawCalls.reserve(1 << 20);
        _mallocs.reserve(1 << 20);
    }
}

void AllocationReport::FrameStart() {
    if (_on) {
        _new0 = ClawmeadowOperatorNewCount();
        _malloc0 = ClawmeadowMallocCount();
    }
}

void AllocationReport::FrameEnd(long frame, int drawCalls) {
    if (_on && frame >= _from && _news.size() < _news.capacity()) {
        _drawCalls.push_back(static_cast<unsigned long long>(drawCalls));
        _news.push_back(ClawmeadowOperatorNewCount() - _new0);
        // operator new goes through malloc too: the rest is the C libraries'.
        _mallocs.push_back(ClawmeadowMallocCount() - _malloc0 - _news.back());
    }
}

void AllocationReport::Print() {
    if (!_on || _news.empty()) {
        return;
    }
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

BenchReport::BenchReport() {
    const char* on = std::getenv("CLAWMEADOW_BENCH_REPORT");
    _on = on && std::string(on) == "1";
    if (_on) {
        _intervals.reserve(1 << 20);
    }
}

void BenchReport::FrameDone(long frame, double seconds) {
    if (!_on) {
        return;
    }
    if (frame > 1 && _intervals.size() < _intervals.capacity()) {
        _intervals.push_back(seconds);
    }
    if (!_menuSeen && MainMenuInteractive()) {
        _menuSeen = true;
        _menuFrame = frame;
        _menuAt = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        _framesAfterMenu = 0;
    }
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
        std::size_t over = static_cast<std::size_t>(v.end() - std::upper_bound(v.begin(), v.end(), 0.020));
        std::fprintf(
            stderr,
            "bench frame-ms frames %zu min %.2f median %.2f p99 %.2f max %.2f over-20ms %zu (%.2f%%)\n",
            v.size(), v.front() * 1000.0, v[v.size() / 2] * 1000.0,
            v[std::min(v.size() - 1, v.size() * 99 / 100)] * 1000.0, v.back() * 1000.0, over,
            100.0 * static_cast<double>(over) / static_cast<double>(v.size()));
    }
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            if (std::strncmp(line, "VmHWM:", 6) == 0) {
                std::fprintf(stderr, "bench peak-rss %s", line + 6);
            }
        }
        std::fclose(f);
    }
}
