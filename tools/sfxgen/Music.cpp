/*
 * Turns two scores written as chord and note tables into finished signals. MakeMusic passes each
 * Song to Render, which walks the sections bar by bar, synthesises the notes with the instrument
 * functions and adds them to the dry and reverb-send buffers of one Mix at absolute times in
 * seconds. The melody of a section is laid over its bars afterwards on a clock of its own, so its
 * note lengths have to agree with the number of chords. Only when all sections are placed are the
 * two buffers brought to one length, joined through the reverb and levelled. Random variation
 * comes from the seed in the Song.
 */
#include "Music.h"

#include <algorithm>

namespace {
struct Chord {
    int Root; // MIDI note of the root in the bass octave
    bool Minor = false;
};

struct Note {
    int Pitch;   // MIDI note; Rest for silence
    int Eighths; // length in eighth notes
};
// Render has to test for this before using a pitch; a rest only moves the melody clock on.
constexpr int Rest = -1;

// The chord count alone sets how long a section lasts, at eight eighths a chord. The melody's
// eighths should add up to the same total: nothing checks it, so a longer melody would run into
// the next section and a shorter one would leave the end without a tune.
struct Section {
    std::vector<Chord> Chords; // one a bar
    std::vector<Note> Melody;  // empty: no melody
    bool Drums = true;
    bool Harmony = false; // a second voice a third below the melody
    // Has an effect only together with Drums, because Render looks at it inside the drum branch.
    bool Fill = true;     // a snare fill at the end of the section
};

// Bright selects the flute lead, plucked arpeggio and eighth-note hats; Gentle selects the plucked
// lead with its echo, marimba arpeggio and sixteenth-note hats. Render also picks the bass rhythm,
// drum decays and pad level by it.
enum class Style { Bright, Gentle };

struct Song {
    std::string Name;
    double Bpm;
    // C is 0 and B is 11. The order is free, since ThirdBelow only searches the list.
    std::vector<int> Scale; // pitch classes of the key, for the harmony voice
    Style Kind;
    // Seeds the level variation directly, and the four snares and four hats through offsets from
    // 100 and from 200.
    std::uint32_t Seed;
    std::vector<Section> Sections;
};

// --- instruments ----------------------------------------------------------------------

// A breathy flute-like lead: a few soft harmonics, a vibrato that grows in.
Signal Lead(double hz, double held) {
    // The buffer outlasts the held time by 0.25 s so that the 0.12 s release fits inside it.
    Signal out(Samples(held + 0.25));
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        const double vibrato = 1.0 + 0.004 * std::sin(TwoPi * 5.2 * t) * std::min(1.0, t / 0.35);
        // The vibrato changes the frequency from sample to sample, so the phase is accumulated.
        // The harmonics use multiples of this one phase and therefore stay locked to the
        // fundamental.
        phase += TwoPi * hz * vibrato / SampleRate;
        double s = std::sin(phase) + 0.28 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase);
        // Partials near half the sample rate would fold back as false tones, so the highest one is
        // left out for high notes.
        if (hz * 4 < SampleRate * 0.45) {
            s += 0.05 * std::sin(4 * phase);
        }
        out[i] = static_cast<float>(s * Adsr(t, held, 0.025, 0.15, 0.75, 0.12));
    }
    return out;
}

// A plucked, slightly bell-like tone (kalimba or soft electric piano).
Signal Pluck(double hz, double seconds, double brightness) {
    Signal out(Samples(seconds));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        // The pitch is constant, so the phase can come straight from t. Each higher partial below
        // has a shorter decay, which makes the tone start bright and end almost pure.
        double s = std::sin(TwoPi * hz * t) * std::exp(-t / 0.55);
        s += brightness * 0.45 * std::sin(TwoPi * 2 * hz * t) * std::exp(-t / 0.18);
        if (hz * 3 < SampleRate * 0.45) {
            s += brightness * 0.18 * std::sin(TwoPi * 3 * hz * t) * std::exp(-t / 0.08);
        }
        // The second ramp is needed because the decay does not reach silence in time: after 0.6 s
        // the fundamental is still at exp(-0.6 / 0.55), about 34%, and cutting it there would
        // click.
        const double edges = std::min(1.0, t / 0.003) * std::min(1.0, (seconds - t) / 0.05);
        out[i] = static_cast<float>(s * edges);
    }
    return out;
}

// A marimba: the wooden bar's partial at about four times the pitch dies fast.
Signal Marimba(double hz, double seconds) {
    Signal out(Samples(seconds));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        double s = std::sin(TwoPi * hz * t) * std::exp(-t / 0.32);
        if (hz * 3.93 < SampleRate * 0.45) {
            s += 0.3 * std::sin(TwoPi * 3.93 * hz * t) * std::exp(-t / 0.04);
        }
        const double edges = std::min(1.0, t / 0.002) * std::min(1.0, (seconds - t) / 0.04);
        out[i] = static_cast<float>(s * edges);
    }
    return out;
}

// A round bass: sine plus a little second harmonic, gently saturated.
Signal Bass(double hz, double held) {
    Signal out(Samples(held + 0.1));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        const double s = std::sin(TwoPi * hz * t) + 0.3 * std::sin(TwoPi * 2 * hz * t);
        // Saturation comes before the envelope, so the colour of the tone stays the same while the
        // note fades; the other way round it would turn cleaner as it got quieter.
        out[i] = static_cast<float>(std::tanh(1.3 * s) * Adsr(t, held, 0.006, 0.25, 0.65, 0.07));
    }
    return out;
}

// A warm pad: three slightly detuned soft saws with a slow swell.
Signal Pad(double hz, double held) {
    Signal out(Samples(held + 0.6));
    // The outer voices are 0.3% off, so they beat slowly against the middle one: at 220 Hz that is
    // 0.66 Hz, about one swell in 1.5 s.
    const double detune[3] = {0.997, 1.0, 1.003};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        double s = 0.0;
        for (double d : detune) {
            for (int n = 1; n <= 5; ++n) {
                if (hz * d * n < SampleRate * 0.3) {
                    s += std::sin(TwoPi * hz * d * n * t + n * d) / (n * n);
                }
            }
        }
        out[i] = static_cast<float>(s / 3.0 * Adsr(t, held, 0.35, 0.4, 0.8, 0.55));
    }
    return out;
}

Signal Kick() {
    Signal out(Samples(0.35));
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        phase += TwoPi * Glide(t, 150.0, 48.0, 0.03) / SampleRate;
        out[i] = static_cast<float>(std::sin(phase) * std::min(1.0, t / 0.002) * std::exp(-t / 0.11));
    }
    FadeEdges(out, 0.0005, 0.03);
    return out;
}

Signal Snare(std::uint32_t seed, double tau) {
    Signal out(Samples(0.25));
    Noise noise(seed);
    StateVariableFilter filter;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        // Only the rattle follows tau; this short 190 Hz body is the same in every snare, so the
        // seed and tau alone tell two snares apart.
        const double body = std::sin(TwoPi * 190.0 * t) * std::exp(-t / 0.04);
        const double rattle = filter.Process(noise.White(), 2200.0, 0.8).Band * std::exp(-t / tau);
        out[i] = static_cast<float>((0.5 * body + rattle) * std::min(1.0, t / 0.001));
    }
    FadeEdges(out, 0.0005, 0.03);
    return out;
}

Signal Hat(std::uint32_t seed, double tau) {
    Signal out(Samples(0.08));
    Noise noise(seed);
    OnePole high;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        out[i] = static_cast<float>(high.HighPass(noise.White(), 5500.0) * std::exp(-t / tau));
    }
    FadeEdges(out, 0.0005, 0.01);
    return out;
}

// --- sequencer ------------------------------------------------------------------------

std::vector<int> ChordTones(const Chord& chord) {
    // Semitones above the root, in the order root, third, fifth. The arpeggios index this list
    // with 0 to 2 and treat 3 as the octave, so a change in its size or order changes them too.
    return {0, chord.Minor ? 3 : 4, 7};
}

// The scale note two steps below `pitch` (a diatonic third under the melody).
int ThirdBelow(int pitch, const std::vector<int>& scale) {
    int steps = 0;
    // Looks at the five semitones below the pitch. In C major, 76 (E) passes 75, counts 74 (D),
    // passes 73 and returns 72 (C). If fewer than two scale notes turn up, the result is a plain
    // minor third below.
    for (int p = pitch - 1; p > pitch - 6; --p) {
        // The second modulo keeps the class between 0 and 11 even for a negative p.
        const int pc = ((p % 12) + 12) % 12;
        if (std::find(scale.begin(), scale.end(), pc) != scale.end() && ++steps == 2) {
            return p;
        }
    }
    return pitch - 3;
}

struct Mix {
    Signal Dry;
    Signal Send; // to the reverb
    // Both buffers start empty and rely on MixInto to lengthen them. A send of 0 leaves the reverb
    // buffer untouched, so the two can differ in length until Render resizes them.
    void Add(const Signal& s, double at, double dry, double send) {
        const int offset = Samples(at);
        MixInto(Dry, s, offset, dry);
        if (send > 0.0) {
            MixInto(Send, s, offset, send);
        }
    }
};

Signal Render(const Song& song) {
    // A quarter note lasts 60 / Bpm seconds, so an eighth lasts half that: at 100 bpm 0.3 s, which
    // makes a bar of 2.4 s.
    const double eighth = 30.0 / song.Bpm;
    const double bar = 8 * eighth;
    Noise human(song.Seed);
    // Scales a level by 0.85 to 1.15 for draws from 0 to 1. The draws come from one sequence, so
    // adding, removing or moving a call changes the variation of the notes rendered after it.
    auto vary = [&](double level) { return level * (0.85 + 0.3 * human.Uniform()); };
    const bool bright = song.Kind == Style::Bright;

    const Signal kick = Kick();
    // Four takes of each noise drum are made once and rotated, so that neighbouring hits do not
    // sound identical.
    std::vector<Signal> snares, hats;
    for (std::uint32_t i = 0; i < 4; ++i) {
        snares.push_back(Snare(song.Seed + 100 + i, bright ? 0.09 : 0.06));
        hats.push_back(Hat(song.Seed + 200 + i, bright ? 0.025 : 0.015));
    }

    Mix mix;
    double at = 0.0;
    // Counts on across sections, so the snare rotation does not restart with each one.
    int barIndex = 0;
    for (std::size_t s = 0; s < song.Sections.size(); ++s) {
        const Section& section = song.Sections[s];
        const double sectionStart = at;
        for (std::size_t b = 0; b < section.Chords.size(); ++b, ++barIndex) {
            const Chord& chord = section.Chords[b];
            const double t0 = sectionStart + b * bar;
            const auto tones = ChordTones(chord);
            const bool lastBar = b + 1 == section.Chords.size();

            // Pad: the chord in the middle register, held for the bar.
            for (int tone : tones) {
                // The hold ends 0.05 s before the bar, but the 0.55 s release carries on into the
                // next one and overlaps the slow attack of the following chord.
                mix.Add(Pad(MidiToHz(chord.Root + 12 + tone), bar - 0.05), t0, bright ? 0.09 : 0.11, 0.12);
            }
            // Arpeggio.
            if (bright) {
                const int pattern[8] = {0, 1, 2, 3, 2, 1, 0, 2};
                for (int e = 0; e < 8; ++e) {
                    const int idx = pattern[e];
                    // Index 3 must not reach tones, which has three entries; it stands for the
                    // root an octave up. For a C chord with root 36 the bar plays 60, 64, 67, 72,
                    // 67, 64, 60, 67.
                    const int pitch = chord.Root + 24 + (idx == 3 ? 12 : tones[idx]);
                    mix.Add(Pluck(MidiToHz(pitch), 0.6, 0.5), t0 + e * eighth, vary(0.11), 0.08);
                }
            } else {
                // Positions in eighths, paired with picks by index. They need not ascend, since
                // each note is placed by absolute time. For an F chord with root 41 this gives 65
                // at 0, 72 at 3, 69 at 4 and 5, 77 at 6 and 72 at 7.
                const int steps[6] = {0, 3, 4, 6, 7, 5};
                const int picks[6] = {0, 2, 1, 3, 2, 1};
                for (int e = 0; e < 6; ++e) {
                    const int idx = picks[e];
                    const int pitch = chord.Root + 24 + (idx == 3 ? 12 : tones[idx]);
                    mix.Add(Marimba(MidiToHz(pitch), 0.55), t0 + steps[e] * eighth, vary(0.16), 0.1);
                }
            }
            // Bass.
            const double root = MidiToHz(chord.Root);
            const double fifth = MidiToHz(chord.Root + 7);
            if (bright) {
                // The five lengths 3, 1, 2, 1 and 1 fill the eight eighths. The bass has no reverb
                // send, which keeps the low end from blurring.
                mix.Add(Bass(root, 3 * eighth), t0, 0.32, 0.0);
                mix.Add(Bass(fifth, eighth), t0 + 3 * eighth, 0.26, 0.0);
                mix.Add(Bass(root, 2 * eighth), t0 + 4 * eighth, 0.3, 0.0);
                mix.Add(Bass(MidiToHz(chord.Root + 12), eighth), t0 + 6 * eighth, 0.22, 0.0);
                mix.Add(Bass(fifth, eighth), t0 + 7 * eighth, 0.22, 0.0);
            } else {
                mix.Add(Bass(root, 3.5 * eighth), t0, 0.34, 0.0);
                mix.Add(Bass(fifth, 2.5 * eighth), t0 + 4 * eighth, 0.28, 0.0);
                mix.Add(Bass(root, eighth), t0 + 7 * eighth, 0.22, 0.0);
            }
            // Drums.
            if (section.Drums) {
                if (bright) {
                    mix.Add(kick, t0, 0.45, 0.0);
                    mix.Add(kick, t0 + 4 * eighth, 0.42, 0.0);
                    mix.Add(snares[barIndex % 4], t0 + 2 * eighth, vary(0.2), 0.08);
                    mix.Add(snares[(barIndex + 1) % 4], t0 + 6 * eighth, vary(0.22), 0.08);
                    for (int e = 0; e < 8; ++e) {
                        mix.Add(hats[e % 4], t0 + e * eighth, vary(e % 2 ? 0.06 : 0.1), 0.0);
                    }
                } else {
                    mix.Add(kick, t0, 0.42, 0.0);
                    mix.Add(kick, t0 + 3 * eighth, 0.3, 0.0);
                    mix.Add(snares[barIndex % 4], t0 + 4 * eighth, vary(0.14), 0.1);
                    for (int e = 0; e < 16; ++e) {
                        // The accent falls on every second eighth: e = 2, 6, 10 and 14 land on
                        // eighths 1, 3, 5 and 7.
                        mix.Add(hats[e % 4], t0 + e * eighth / 2, vary(e % 4 == 2 ? 0.07 : 0.035), 0.0);
                    }
                }
                if (lastBar && section.Fill) {
                    for (int k = 0; k < 4; ++k) {
                        // Four sixteenths from eighth 6 on, with levels 0.10, 0.14, 0.18 and 0.22.
                        // They skip vary so that the rise stays even, and they sound on top of the
                        // bar's normal drums.
                        mix.Add(snares[k], t0 + 6 * eighth + k * eighth / 2, 0.1 + 0.04 * k, 0.08);
                    }
                }
            }
        }
        // Melody.
        double noteAt = sectionStart;
        // Runs on its own clock, independent of the bars, so a note may cross a bar line.
        for (const Note& note : section.Melody) {
            const double length = note.Eighths * eighth;
            if (note.Pitch != Rest) {
                const double hz = MidiToHz(note.Pitch);
                if (bright) {
                    mix.Add(Lead(hz, length - 0.03), noteAt, vary(0.2), 0.22);
                    if (section.Harmony) {
                        mix.Add(Lead(MidiToHz(ThirdBelow(note.Pitch, song.Scale)), length - 0.03), noteAt,
                                0.1, 0.12);
                    }
                } else {
                    // The tone rings 0.5 s past its written length, up to 1.4 s: an eighth of 0.3
                    // s sounds for 0.8 s, a whole bar of 2.4 s for 1.4 s.
                    mix.Add(Pluck(hz, std::min(1.4, length + 0.5), 0.8), noteAt, vary(0.26), 0.22);
                    // A quiet echo a dotted eighth later gives the plucked lead some length.
                    mix.Add(Pluck(hz, 0.8, 0.5), noteAt + 1.5 * eighth, 0.07, 0.1);
                    if (section.Harmony) {
                        mix.Add(Pluck(MidiToHz(ThirdBelow(note.Pitch, song.Scale)),
                                      std::min(1.4, length + 0.5), 0.6),
                                noteAt, 0.12, 0.1);
                    }
                }
            }
            noteAt += length;
        }
        // Taken from the chords and not from noteAt, so a melody of the wrong length cannot shift
        // later sections.
        at = sectionStart + section.Chords.size() * bar;
    }

    // One more bar for the last chord and the reverb to die away.
    const std::size_t total = static_cast<std::size_t>(Samples(at + bar));
    // The loop below reads both buffers up to total, so both need exactly that length.
    mix.Dry.resize(total, 0.0f);
    mix.Send.resize(total, 0.0f);
    Reverb reverb;
    Signal out(total);
    for (std::size_t i = 0; i < total; ++i) {
        // The reverb carries state from sample to sample, so it must run in order and through the
        // silent last bar, where its tail comes out.
        out[i] = static_cast<float>(mix.Dry[i] + 0.55 * reverb.Process(mix.Send[i]));
    }
    RemoveDc(out);
    SoftClip(out, 1.1);
    // The fade covers the added bar and the last half of the final scored bar.
    FadeEdges(out, 0.005, 1.5 * bar);
    // Comes last because the steps before it change the peak.
    NormalizePeak(out, -1.0);
    return out;
}

// --- the scores -----------------------------------------------------------------------

Song MeadowMorning() {
    // C major, bright and bouncy. Chords as bass-octave roots: C2 = 36.
    const Chord C{36}, G{43}, Am{45, true}, F{41}, Em{40, true}, Dm{38, true};
    const std::vector<Note> a = {
        {76, 2}, {79, 2},   {84, 2}, {79, 2},          // C
        {83, 3}, {81, 1},   {79, 2}, {74, 2},          // G
        {84, 2}, {83, 1},   {81, 1}, {76, 2}, {81, 2}, // Am
        {79, 3}, {77, 1},   {76, 2}, {72, 2},          // F
        {76, 2}, {79, 2},   {84, 3}, {86, 1},          // C
        {86, 2}, {83, 2},   {79, 2}, {83, 2},          // G
        {81, 2}, {84, 2},   {77, 2}, {81, 2},          // F
        {79, 6}, {Rest, 2},                            // G
    };
    std::vector<Note> a2 = a;
    // Drops the closing note and its rest, 8 eighths in all, and the two lines below put 8 back,
    // so a2 still fills eight bars. It belongs over progressions that end on C, while a ends over
    // G.
    a2.resize(a2.size() - 2);
    a2.push_back({84, 6}); // ends home, on C
    a2.push_back({Rest, 2});
    const std::vector<Note> b = {
        {81, 3}, {83, 1}, {84, 2},   {88, 2},          // Am
        {86, 2}, {84, 2}, {81, 4},                     // F
        {79, 3}, {81, 1}, {79, 2},   {76, 2},          // C
        {74, 4}, {79, 4},                              // G
        {81, 2}, {84, 2}, {88, 2},   {86, 1}, {84, 1}, // Am
        {84, 2}, {81, 2}, {77, 2},   {81, 2},          // F
        {83, 2}, {86, 2}, {91, 3},   {89, 1},          // Em
        {86, 4}, {83, 2}, {Rest, 2},                   // G
    };
    Song song{"meadow_morning", 116.0, {0, 2, 4, 5, 7, 9, 11}, Style::Bright, 1001u, {}};
    // After the chords and melody, the flags are Drums, Harmony and Fill. The eight-chord sections
    // need melodies of 64 eighths, the closing four-chord section one of 32.
    song.Sections = {
        {{C, G, Am, F}, {}, false, false, false},
        {{C, G, Am, F, C, G, F, G}, a, true, false, true},
        {{C, G, Am, F, C, G, F, C}, a2, true, true, true},
        {{Am, F, C, G, Am, F, Em, G}, b, true, false, true},
        {{C, G, Am, F, C, G, F, C}, a2, true, true, true},
        {{F, G, Dm, C}, {{72, 8}, {74, 8}, {77, 8}, {76, 8}}, false, false, false},
    };
    return song;
}

Song CloverPath() {
    // F major, gentle and swaying. Roots in the bass octave: F1 = 29.
    const Chord F{41}, Dm{38, true}, Bb{34}, C{36}, Am{45, true}, Gm{43, true};
    const std::vector<Note> a = {
        {81, 3}, {79, 1},   {77, 2}, {84, 2}, // F
        {86, 4}, {84, 2},   {81, 2},          // Dm
        {82, 3}, {81, 1},   {79, 2}, {77, 2}, // Bb
        {79, 6}, {Rest, 2},                   // C
        {81, 3}, {79, 1},   {77, 2}, {81, 2}, // F
        {86, 2}, {88, 2},   {89, 2}, {86, 2}, // Dm
        {86, 2}, {84, 2},   {82, 2}, {76, 2}, // Bb C
        {77, 6}, {Rest, 2},                   // F
    };
    const std::vector<Note> b = {
        {77, 2}, {82, 2}, {86, 4},            // Bb
        {88, 2}, {86, 2}, {84, 4},            // C
        {84, 2}, {81, 2}, {76, 2},   {81, 2}, // Am
        {77, 4}, {81, 4},                     // Dm
        {86, 3}, {84, 1}, {82, 2},   {86, 2}, // Bb
        {84, 3}, {82, 1}, {81, 2},   {79, 2}, // C
        {82, 2}, {81, 2}, {79, 2},   {74, 2}, // Gm
        {76, 4}, {79, 2}, {Rest, 2},          // C
    };
    Song song{"clover_path", 100.0, {5, 7, 9, 10, 0, 2, 4}, Style::Gentle, 2002u, {}};
    // The last melody note lasts 16 eighths and so spans both closing F bars.
    song.Sections = {
        {{F, Dm, Bb, C}, {}, false, false, false},
        {{F, Dm, Bb, C, F, Dm, Bb, F}, a, true, false, true},
        {{Bb, C, Am, Dm, Bb, C, Gm, C}, b, true, false, true},
        {{F, Dm, Bb, C, F, Dm, Bb, F}, a, true, true, true},
        {{Bb, C, Am, Dm, Bb, C, Gm, C}, b, true, true, true},
        {{Bb, C, F, F}, {{77, 8}, {76, 8}, {77, 16}}, false, false, false},
    };
    return song;
}
} // namespace

// Both tracks are rendered in full, one after the other, and held in memory together.
std::vector<Track> MakeMusic() {
    return {{"meadow_morning", "Meadow Morning", Render(MeadowMorning())},
            {"clover_path", "Clover Path", Render(CloverPath())}};
}
