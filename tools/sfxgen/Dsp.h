#pragma once
// Small building blocks for synthesised sound: oscillators, envelopes, filters, noise.
// Everything is deterministic: the noise comes from our own generator with a fixed seed,
// never from the standard library's distributions (their output differs between builds).
#include <cmath>
#include <cstdint>
#include <vector>

constexpr int SampleRate = 22050;
constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2.0 * Pi;

using Signal = std::vector<float>;

inline int Samples(double seconds) {
    return static_cast<int>(seconds * SampleRate + 0.5);
}
inline double MidiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// xorshift32: white noise in [-1, 1] and uniform values in [0, 1).
class Noise {
public:
    explicit Noise(std::uint32_t seed) : _state(seed ? seed : 0x9e3779b9u) {}
    std::uint32_t NextBits() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return _state;
    }
    double Uniform() { return (NextBits() >> 8) * (1.0 / 16777216.0); }
    double White() { return Uniform() * 2.0 - 1.0; }

private:
    std::uint32_t _state;
};

// Chamberlin state-variable filter; stable for cutoffs below about a sixth of the rate.
class StateVariableFilter {
public:
    struct Out {
        double Low, Band, High;
    };
    Out Process(double input, double cutoffHz, double q) {
        const double f = 2.0 * std::sin(Pi * std::min(cutoffHz, SampleRate / 6.5) / SampleRate);
        const double damping = 1.0 / q;
        _low += f * _band;
        const double high = input - _low - damping * _band;
        _band += f * high;
        return {_low, _band, high};
    }

private:
    double _low = 0.0, _band = 0.0;
};

class OnePole {
public:
    double LowPass(double input, double cutoffHz) {
        const double a = 1.0 - std::exp(-TwoPi * cutoffHz / SampleRate);
        _state += a * (input - _state);
        return _state;
    }
    double HighPass(double input, double cutoffHz) { return input - LowPass(input, cutoffHz); }

private:
    double _state = 0.0;
};

// Attack-decay-sustain-release; `held` is how long the note is held before release.
double Adsr(double t, double held, double attack, double decay, double sustain, double release);
// Exponential glide from `from` to `to` with time constant `tau`.
inline double Glide(double t, double from, double to, double tau) {
    return to + (from - to) * std::exp(-t / tau);
}

// Adds `source` into `target` at sample `offset`, scaled by `gain`.
void MixInto(Signal& target, const Signal& source, int offset, double gain);
// Short raised-cosine fades at both ends so that a sound starts and stops at zero.
void FadeEdges(Signal& signal, double fadeInSeconds, double fadeOutSeconds);
// Scales so that the highest absolute sample is `peakDb` dBFS.
void NormalizePeak(Signal& signal, double peakDb);
// Gentle saturation: linear for small values, rounding off towards +-1.
void SoftClip(Signal& signal, double drive);
double PeakDb(const Signal& signal);
double RmsDb(const Signal& signal);
// Removes any DC offset (a one-pole high-pass at a few hertz).
void RemoveDc(Signal& signal);

// A small stereo-less reverb (four combs, two all-passes) for the music's send bus.
class Reverb {
public:
    Reverb();
    double Process(double input);

private:
    struct Comb {
        std::vector<double> Line;
        std::size_t Index = 0;
        double Store = 0.0;
    };
    struct AllPass {
        std::vector<double> Line;
        std::size_t Index = 0;
    };
    Comb _combs[4];
    AllPass _allPasses[2];
};
