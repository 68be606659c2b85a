/*
 * Shapes, mixes and measures mono sample buffers and gives them a reverb tail. Apart from the two
 * level meters, the buffer functions work in place, so their order counts: RemoveDc goes before
 * FadeEdges, since its filter can move the ends off zero, and NormalizePeak goes last, since the
 * other steps change the peak. Reverb keeps its state between calls, so one object serves one
 * continuous stream, fed sample by sample.
 */
#include "Dsp.h"

#include <algorithm>

double Adsr(double t, double held, double attack, double decay, double sustain, double release) {
    if (t < 0.0) {
        return 0.0;
    }
    auto level = [&](double at) {
        if (at < attack) {
            return at / attack;
        }
        if (at < attack + decay) {
            return 1.0 - (1.0 - sustain) * (at - attack) / decay;
        }
        return sustain;
    };
    if (t < held) {
        return level(t);
    }
    // A note let go during the attack fades from the level it had reached: held 0.01 with attack
    // 0.02 gives 0.5, and halfway through the release a quarter of that is left.
    const double from = level(held);
    const double r = (t - held) / release;
    return r >= 1.0 ? 0.0 : from * (1.0 - r) * (1.0 - r);
}

void MixInto(Signal& target, const Signal& source, int offset, double gain) {
    if (offset < 0) {
        return;
    }
    const std::size_t needed = static_cast<std::size_t>(offset) + source.size();
    // Growing the target keeps the source's tail; callers that want a fixed length cut it
    // afterwards.
    if (target.size() < needed) {
        target.resize(needed, 0.0f);
    }
    for (std::size_t i = 0; i < source.size(); ++i) {
        target[offset + i] += static_cast<float>(source[i] * gain);
    }
}

void FadeEdges(Signal& signal, double fadeInSeconds, double fadeOutSeconds) {
    const int in = std::min<int>(Samples(fadeInSeconds), static_cast<int>(signal.size()));
    for (int i = 0; i < in; ++i) {
        signal[i] *= static_cast<float>(0.5 - 0.5 * std::cos(Pi * i / in));
    }
    const int out = std::min<int>(Samples(fadeOutSeconds), static_cast<int>(signal.size()));
    for (int i = 0; i < out; ++i) {
        signal[signal.size() - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(Pi * i / out));
    }
    if (!signal.empty()) {
        signal.back() = 0.0f;
    }
}

void NormalizePeak(Signal& signal, double peakDb) {
    float peak = 0.0f;
    for (float s : signal) {
        peak = std::max(peak, std::abs(s));
    }
    if (peak <= 0.0f) {
        return;
    }
    const double gain = std::pow(10.0, peakDb / 20.0) / peak;
    for (float& s : signal) {
        s = static_cast<float>(s * gain);
    }
}

void SoftClip(Signal& signal, double drive) {
    // Dividing by this keeps an input of 1 at 1; drive must not be 0, or it divides zero by zero.
    const double norm = std::tanh(drive);
    for (float& s : signal) {
        s = static_cast<float>(std::tanh(s * drive) / norm);
    }
}

double PeakDb(const Signal& signal) {
    float peak = 1e-9f;
    for (float s : signal) {
        peak = std::max(peak, std::abs(s));
    }
    return 20.0 * std::log10(peak);
}

double RmsDb(const Signal& signal) {
    // The tiny start value keeps the logarithm finite for silence; an empty signal reads -180 dB.
    double sum = 1e-18;
    for (float s : signal) {
        sum += static_cast<double>(s) * s;
    }
    return 10.0 * std::log10(sum / std::max<std::size_t>(1, signal.size()));
}

void RemoveDc(Signal& signal) {
    OnePole pole;
    for (float& s : signal) {
        s = static_cast<float>(pole.HighPass(s, 8.0));
    }
}

Reverb::Reverb() {
    // Delay lengths (at 22050 Hz) chosen mutually prime so the echoes do not pile up.
    const int combLengths[4] = {617, 677, 733, 787};
    for (int i = 0; i < 4; ++i) {
        _combs[i].Line.assign(combLengths[i], 0.0);
    }
    _allPasses[0].Line.assign(277, 0.0);
    _allPasses[1].Line.assign(113, 0.0);
}

double Reverb::Process(double input) {
    double out = 0.0;
    for (Comb& comb : _combs) {
        const double delayed = comb.Line[comb.Index];
        comb.Store = delayed * 0.6 + comb.Store * 0.4; // damping: high echoes fade first
        // Store passes slow changes at full level, so the loop gain is at most 0.78 and the echoes
        // die out.
        comb.Line[comb.Index] = input + comb.Store * 0.78;
        comb.Index = (comb.Index + 1) % comb.Line.size();
        out += delayed;
    }
    out *= 0.25;
    for (AllPass& pass : _allPasses) {
        const double delayed = pass.Line[pass.Index];
        pass.Line[pass.Index] = out + delayed * 0.5;
        pass.Index = (pass.Index + 1) % pass.Line.size();
        out = delayed - out * 0.5;
    }
    return out;
}
