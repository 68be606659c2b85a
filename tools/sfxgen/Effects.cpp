#include "Effects.h"

#include <algorithm>

namespace {
// A sine whose frequency follows `hz(t)`; the phase is integrated so glides stay smooth.
template <typename Freq, typename Amp> Signal Sweep(double seconds, Freq hz, Amp amp) {
    Signal out(Samples(seconds));
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        phase += TwoPi * hz(t) / SampleRate;
        out[i] = static_cast<float>(std::sin(phase) * amp(t));
    }
    FadeEdges(out, 0.0, 0.006); // whatever the envelope has left, end at zero
    return out;
}

// A bell-like tone: a few partials with their own decays.
Signal Bell(double hz, double seconds, double tau,
            std::initializer_list<std::pair<double, double>> partials) {
    Signal out(Samples(seconds));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        double s = 0.0;
        int n = 0;
        for (const auto& [ratio, level] : partials) {
            if (hz * ratio < SampleRate * 0.45) {
                s += level * std::sin(TwoPi * hz * ratio * t) * std::exp(-t * (1.0 + n) / tau);
            }
            ++n;
        }
        const double attack = std::min(1.0, t / 0.002);
        out[i] = static_cast<float>(s * attack);
    }
    return out;
}

// A soft square: odd harmonics that fall off faster than a true square, so it is bright
// without buzzing.
double SoftSquare(double phase, double hz) {
    double s = 0.0;
    for (int n = 1; n <= 7; n += 2) {
        if (hz * n < SampleRate * 0.45) {
            s += std::sin(phase * n) / std::pow(n, 1.6);
        }
    }
    return s;
}

// Filtered noise with an envelope and a band that may move over time.
template <typename Env, typename Band>
Signal ShapedNoise(double seconds, std::uint32_t seed, double q, Env env, Band band) {
    Signal out(Samples(seconds));
    Noise noise(seed);
    StateVariableFilter filter;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        out[i] = static_cast<float>(filter.Process(noise.White(), band(t), q).Band * env(t));
    }
    return out;
}

// Many tiny clicks of filtered noise at random moments: leaves, crumbs, twigs.
Signal Crackle(double seconds, std::uint32_t seed, int grains, double spread, double grainTau,
               double centreHz) {
    Signal out(Samples(seconds));
    Noise pick(seed);
    for (int g = 0; g < grains; ++g) {
        const double start = spread * std::pow(pick.Uniform(), 1.6); // denser at the start
        const double level = 0.4 + 0.6 * pick.Uniform();
        const double hz = centreHz * (0.7 + 0.6 * pick.Uniform());
        Signal grain = ShapedNoise(
            grainTau * 6.0, seed * 31u + static_cast<std::uint32_t>(g), 2.0,
            [&](double t) { return std::exp(-t / grainTau) * std::min(1.0, t / 0.0008); },
            [&](double) { return hz; });
        MixInto(out, grain, Samples(start), level * (1.0 - 0.6 * start / spread));
    }
    out.resize(Samples(seconds));
    return out;
}

Signal Finish(Signal s, double peakDb, double fadeOut = 0.01) {
    RemoveDc(s);
    FadeEdges(s, 0.001, fadeOut);
    NormalizePeak(s, peakDb);
    return s;
}

Signal ButtonClick() {
    Signal s = Sweep(
        0.07, [](double t) { return Glide(t, 2200.0, 1300.0, 0.008); },
        [](double t) { return std::exp(-t / 0.012); });
    Signal tick = ShapedNoise(
        0.01, 11, 1.5, [](double t) { return std::exp(-t / 0.0015); }, [](double) { return 4500.0; });
    MixInto(s, tick, 0, 0.5);
    return Finish(s, -6.0);
}

Signal MissionComplete() {
    // A rising arpeggio of C major that lands on a ringing chord.
    Signal s(Samples(1.3));
    const double notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        Signal n = Bell(MidiToHz(notes[i]), 1.3 - 0.09 * i, 0.35, {{1.0, 1.0}, {2.0, 0.35}, {3.0, 0.12}});
        MixInto(s, n, Samples(0.09 * i), 0.5);
    }
    const double chord[] = {79, 84, 88};
    for (double note : chord) {
        Signal n = Bell(MidiToHz(note), 0.95, 0.45, {{1.0, 1.0}, {2.0, 0.25}, {4.0, 0.05}});
        MixInto(s, n, Samples(0.36), 0.42);
    }
    s.resize(Samples(1.3));
    return Finish(s, -3.0, 0.15);
}

Signal MissionClaim() {
    // A small bright "ting" with a metallic overtone; it plays once per coin of a reward.
    Signal s = Bell(MidiToHz(93), 0.3, 0.1, {{1.0, 1.0}, {2.76, 0.35}, {5.4, 0.1}});
    return Finish(s, -5.0, 0.05);
}

Signal BushDestroy() {
    // Leaves and twigs: a rustle of band-passed noise over many small crackles, with a soft
    // low "puff" as the bush gives way.
    Signal rustle = ShapedNoise(
        0.42, 31, 0.9, [](double t) { return std::min(1.0, t / 0.01) * std::exp(-t / 0.11); },
        [](double t) { return Glide(t, 3200.0, 1800.0, 0.15); });
    Signal twigs = Crackle(0.42, 32, 18, 0.22, 0.004, 2600.0);
    Signal puff = Sweep(
        0.12, [](double t) { return Glide(t, 220.0, 90.0, 0.04); },
        [](double t) { return std::min(1.0, t / 0.004) * std::exp(-t / 0.04); });
    Signal s(Samples(0.42));
    MixInto(s, rustle, 0, 0.8);
    MixInto(s, twigs, 0, 0.7);
    MixInto(s, puff, 0, 0.55);
    return Finish(s, -3.0, 0.06);
}

Signal RockDestroy() {
    // A dull thump, a sharp crack and crumbling stone.
    Signal thump = Sweep(
        0.3, [](double t) { return Glide(t, 120.0, 42.0, 0.05); },
        [](double t) { return std::min(1.0, t / 0.003) * std::exp(-t / 0.09); });
    Signal crack = ShapedNoise(
        0.03, 41, 1.2, [](double t) { return std::exp(-t / 0.006); }, [](double) { return 2800.0; });
    Signal crumbs = Crackle(0.5, 42, 26, 0.32, 0.006, 1100.0);
    Signal rumble = ShapedNoise(
        0.5, 43, 0.7, [](double t) { return std::min(1.0, t / 0.005) * std::exp(-t / 0.12); },
        [](double) { return 500.0; });
    Signal s(Samples(0.5));
    MixInto(s, thump, 0, 1.0);
    MixInto(s, crack, 0, 0.8);
    MixInto(s, crumbs, Samples(0.01), 0.8);
    MixInto(s, rumble, 0, 0.5);
    s.resize(Samples(0.5));
    SoftClip(s, 1.4);
    return Finish(s, -2.0, 0.08);
}

Signal EnemyDestroy() {
    // A squishy pop: a falling, slightly wobbling tone with a puff of noise.
    Signal s = Sweep(
        0.22,
        [](double t) { return Glide(t, 760.0, 170.0, 0.045) * (1.0 + 0.04 * std::sin(TwoPi * 38.0 * t)); },
        [](double t) { return std::min(1.0, t / 0.002) * std::exp(-t / 0.06); });
    Signal puff = ShapedNoise(
        0.05, 51, 0.8, [](double t) { return std::exp(-t / 0.008); }, [](double) { return 1500.0; });
    MixInto(s, puff, 0, 0.5);
    return Finish(s, -3.0, 0.03);
}

Signal FrogDestroy() {
    // A short croak, then the splash of the frog falling into water, with bubbles.
    Signal s(Samples(0.62));
    Signal croak(Samples(0.13));
    double phase = 0.0;
    for (std::size_t i = 0; i < croak.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        phase += TwoPi * Glide(t, 210.0, 150.0, 0.08) / SampleRate;
        const double pulses = 0.55 + 0.45 * std::sin(TwoPi * 32.0 * t);
        croak[i] = static_cast<float>(SoftSquare(phase, 210.0) * pulses * std::min(1.0, t / 0.005) *
                                      std::min(1.0, (0.13 - t) / 0.03));
    }
    MixInto(s, croak, 0, 0.7);
    Signal splash = ShapedNoise(
        0.45, 61, 1.1, [](double t) { return std::min(1.0, t / 0.008) * std::exp(-t / 0.1); },
        [](double t) { return 900.0 + 2600.0 * std::exp(-t / 0.05) * std::min(1.0, t / 0.01); });
    MixInto(s, splash, Samples(0.1), 0.9);
    Noise pick(62);
    for (int b = 0; b < 6; ++b) {
        const double start = 0.16 + 0.3 * pick.Uniform();
        const double base = 500.0 + 500.0 * pick.Uniform();
        Signal bubble = Sweep(
            0.06, [&](double t) { return base * (1.0 + 1.2 * t / 0.06); },
            [](double t) { return std::min(1.0, t / 0.003) * std::exp(-t / 0.018); });
        MixInto(s, bubble, Samples(start), 0.3 + 0.2 * pick.Uniform());
    }
    s.resize(Samples(0.62));
    return Finish(s, -3.0, 0.08);
}

Signal PuddleSpawn() {
    // Two water drops: a "bloop" that rises, then a smaller, higher one.
    auto drop = [](double base, double rise) {
        return Sweep(
            0.2, [=](double t) { return base + rise * (1.0 - std::exp(-t / 0.025)); },
            [](double t) { return std::min(1.0, t / 0.003) * std::exp(-t / 0.05); });
    };
    Signal s(Samples(0.32));
    MixInto(s, drop(320.0, 700.0), 0, 1.0);
    MixInto(s, drop(520.0, 900.0), Samples(0.11), 0.5);
    s.resize(Samples(0.32));
    return Finish(s, -4.0, 0.05);
}

Signal LeafDestroy() {
    // A soft, airy swish: the leaf crumples where it lands.
    Signal s = ShapedNoise(
        0.3, 81, 1.4, [](double t) { return std::sin(Pi * std::min(1.0, t / 0.28)) * std::exp(-t / 0.2); },
        [](double t) { return 1400.0 + 2200.0 * t / 0.3; });
    Signal bits = Crackle(0.3, 82, 8, 0.18, 0.003, 3000.0);
    MixInto(s, bits, Samples(0.02), 0.35);
    s.resize(Samples(0.3));
    return Finish(s, -9.0, 0.05);
}

Signal StingDestroy() {
    // A tiny, dry "tick-zip": the sting snaps.
    Signal s = Sweep(
        0.12, [](double t) { return Glide(t, 2600.0, 900.0, 0.03); },
        [](double t) { return std::min(1.0, t / 0.001) * std::exp(-t / 0.03); });
    Signal tick = ShapedNoise(
        0.015, 91, 1.5, [](double t) { return std::exp(-t / 0.002); }, [](double) { return 3500.0; });
    MixInto(s, tick, 0, 0.6);
    return Finish(s, -8.0, 0.02);
}

Signal PlayerHit() {
    // A thump and a falling, gritty tone: the shell takes a knock.
    Signal thump = Sweep(
        0.3, [](double t) { return Glide(t, 170.0, 60.0, 0.05); },
        [](double t) { return std::min(1.0, t / 0.002) * std::exp(-t / 0.09); });
    Signal tone(Samples(0.3));
    double phase = 0.0;
    for (std::size_t i = 0; i < tone.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        const double hz = Glide(t, 460.0, 210.0, 0.07);
        phase += TwoPi * hz / SampleRate;
        tone[i] = static_cast<float>(SoftSquare(phase, hz) * std::min(1.0, t / 0.003) * std::exp(-t / 0.075));
    }
    Signal knock = ShapedNoise(
        0.04, 101, 1.0, [](double t) { return std::exp(-t / 0.006); }, [](double) { return 1800.0; });
    Signal s(Samples(0.3));
    MixInto(s, thump, 0, 1.0);
    MixInto(s, tone, 0, 0.6);
    MixInto(s, knock, 0, 0.5);
    SoftClip(s, 1.8);
    return Finish(s, -2.0, 0.04);
}

Signal PlayerDestroy() {
    // Four falling notes, the last one long with a sinking vibrato: the run is over.
    const double notes[] = {67, 66, 65, 64};
    const double lengths[] = {0.22, 0.22, 0.22, 0.75};
    Signal s;
    double at = 0.0;
    for (int n = 0; n < 4; ++n) {
        const double hz = MidiToHz(notes[n]);
        const double length = lengths[n];
        Signal note(Samples(length + 0.08));
        double phase = 0.0;
        for (std::size_t i = 0; i < note.size(); ++i) {
            const double t = static_cast<double>(i) / SampleRate;
            const double vibrato = n == 3 ? 1.0 + 0.012 * std::sin(TwoPi * 5.5 * t) - 0.03 * t : 1.0;
            phase += TwoPi * hz * vibrato / SampleRate;
            const double wah = 0.75 + 0.25 * std::sin(Pi * std::min(1.0, t / length));
            note[i] =
                static_cast<float>(SoftSquare(phase, hz) * wah * Adsr(t, length, 0.015, 0.1, 0.8, 0.07));
        }
        MixInto(s, note, Samples(at), 1.0);
        at += length;
    }
    return Finish(s, -6.0, 0.05);
}

Signal CoinDestroy() {
    // The classic two-step coin: a short B, then a ringing E above it.
    Signal s(Samples(0.42));
    auto tone = [](double hz, double seconds, double tau) {
        Signal out(Samples(seconds));
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / SampleRate;
            out[i] = static_cast<float>(SoftSquare(TwoPi * hz * t, hz) * std::min(1.0, t / 0.002) *
                                        std::exp(-t / tau));
        }
        return out;
    };
    Signal first = tone(MidiToHz(83), 0.075, 0.5);
    FadeEdges(first, 0.001, 0.006);
    MixInto(s, first, 0, 0.8);
    MixInto(s, tone(MidiToHz(88), 0.345, 0.11), Samples(0.075), 0.8);
    s.resize(Samples(0.42));
    return Finish(s, -5.0, 0.05);
}
} // namespace

std::vector<Effect> MakeEffects() {
    return {
        {"button_click", ButtonClick()},   {"mission_complete", MissionComplete()},
        {"mission_claim", MissionClaim()}, {"bush_destroy", BushDestroy()},
        {"rock_destroy", RockDestroy()},   {"enemy_destroy", EnemyDestroy()},
        {"frog_destroy", FrogDestroy()},   {"puddle_spawn", PuddleSpawn()},
        {"leaf_destroy", LeafDestroy()},   {"sting_destroy", StingDestroy()},
        {"player_hit", PlayerHit()},       {"player_destroy", PlayerDestroy()},
        {"coin_destroy", CoinDestroy()},
    };
}
