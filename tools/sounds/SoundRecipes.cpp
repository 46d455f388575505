#include "tools/sounds/SoundRecipes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace synth {
namespace {

// ---- engines ---------------------------------------------------------------
// One-second loops; every frequency is a whole number of hertz, so every
// component completes whole periods and sample N continues into sample 0.
struct EngineVoice {
    int firingHz;      // even, so the half-rate rumble is whole too
    double brightness; // how slowly the harmonics fall off
    double roughness;  // share of the pulsed noise
    std::uint64_t seed;
};

Buffer Engine(const EngineVoice& v) {
    const int n = kRate;  // one second
    Buffer out(std::size_t(n), 0.0f);
    Noise rng(v.seed);

    // Harmonic series of the firing rate, with a formant bump near 500 Hz.
    const int harmonics = std::min(60, 4000 / v.firingHz);
    std::vector<double> amp(std::size_t(harmonics + 1)), phase(std::size_t(harmonics + 1));
    for (int k = 1; k <= harmonics; ++k) {
        const double hz = double(k * v.firingHz);
        const double formant = 1.0 + 0.8 * std::exp(-std::pow((hz - 500.0) / 250.0, 2.0));
        amp[std::size_t(k)] = formant / std::pow(double(k), 1.6 - v.brightness);
        phase[std::size_t(k)] = rng.Range(0, kTwoPi);
    }
    // The half-rate rumble of uneven cylinders.
    const int halfHz = v.firingHz / 2;

    // Pulsed roughness: noise made of whole-hertz partials, so it loops too.
    const int noiseLo = 250, noiseHi = 3000;
    std::vector<double> nAmp(std::size_t(noiseHi + 1)), nPhase(std::size_t(noiseHi + 1));
    for (int hz = noiseLo; hz <= noiseHi; ++hz) {
        const double tilt = 1.0 / std::sqrt(double(hz) / noiseLo);
        nAmp[std::size_t(hz)] = tilt * rng.Range(0.3, 1.0);
        nPhase[std::size_t(hz)] = rng.Range(0, kTwoPi);
    }

    Buffer tone(static_cast<std::size_t>(n)), rough(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        double s = 0.35 * std::sin(kTwoPi * halfHz * t);
        for (int k = 1; k <= harmonics; ++k)
            s += amp[std::size_t(k)] * std::sin(kTwoPi * k * v.firingHz * t + phase[std::size_t(k)]);
        tone[std::size_t(i)] = float(s);

        double r = 0;
        for (int hz = noiseLo; hz <= noiseHi; ++hz)
            r += nAmp[std::size_t(hz)] * std::sin(kTwoPi * hz * t + nPhase[std::size_t(hz)]);
        const double pulse = std::pow(0.5 + 0.5 * std::cos(kTwoPi * v.firingHz * t), 3.0);
        rough[std::size_t(i)] = float(r * pulse);
    }
    Normalize(tone, 1.0f);
    Normalize(rough, 1.0f);
    for (int i = 0; i < n; ++i)
        out[std::size_t(i)] = float((1.0 - v.roughness) * tone[std::size_t(i)] + v.roughness * rough[std::size_t(i)]);
    Normalize(out, 0.8f);
    return out;
}

Buffer EngineIdle() { return Engine({36, 0.35, 0.18, 11}); }
Buffer EngineLowGas() { return Engine({56, 0.5, 0.22, 12}); }
Buffer EngineFull() { return Engine({80, 0.7, 0.28, 13}); }

// ---- tyre skid -------------------------------------------------------------
// Two-second loop: squeal partials with vibrato whose rates and centres complete
// whole cycles in two seconds, over band-passed hiss cross-faded into a loop.
Buffer Skid() {
    const double seconds = 2.0;
    const int n = Samples(seconds);
    struct Squeal {
        double hz, vibratoHz, depthHz, tremoloHz, level;
    };
    // Every hz, vibratoHz and tremoloHz times two is a whole number.
    const std::array<Squeal, 4> squeals = {{
        {1150.0, 6.0, 28.0, 1.5, 1.0},
        {2300.0, 6.0, 56.0, 1.5, 0.35},
        {1630.5, 4.5, 20.0, 2.5, 0.55},
        {870.0, 3.0, 14.0, 0.5, 0.3},
    }};
    Buffer tones(std::size_t(n), 0.0f);
    for (const Squeal& s : squeals) {
        for (int i = 0; i < n; ++i) {
            const double t = double(i) / kRate;
            const double phase = kTwoPi * (s.hz * t + (s.depthHz / s.vibratoHz) * std::sin(kTwoPi * s.vibratoHz * t));
            const double tremolo = 0.75 + 0.25 * std::sin(kTwoPi * s.tremoloHz * t);
            tones[std::size_t(i)] += float(s.level * tremolo * std::sin(phase));
        }
    }

    const int overlap = Samples(0.25);
    const int warmup = 2000;  // lets the filters settle before the part that is kept
    Noise rng(21);
    Biquad band = Biquad::BandPass(1800.0, 0.9);
    Biquad low = Biquad::LowPass(5000.0, 0.7);
    Buffer hiss(static_cast<std::size_t>(n + overlap));
    for (int i = -warmup; i < n + overlap; ++i) {
        const double v = low.Process(band.Process(rng.Bipolar()));
        if (i >= 0) hiss[std::size_t(i)] = float(v);
    }
    hiss = LoopByCrossfade(hiss, overlap);
    Normalize(tones, 1.0f);
    Normalize(hiss, 1.0f);
    Buffer out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out[std::size_t(i)] = 0.7f * tones[std::size_t(i)] + 0.45f * hiss[std::size_t(i)];
    Normalize(out, 0.8f);
    return out;
}

// ---- impacts ---------------------------------------------------------------
// A decaying band of noise, the raw material of every impact.
Buffer NoiseBurst(Noise& rng, double seconds, double hz, double q, double attack, double tau) {
    Buffer b(static_cast<std::size_t>(Samples(seconds)));
    Biquad f = Biquad::BandPass(hz, q);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        b[i] = float(f.Process(rng.Bipolar()) * Decay(t, attack, tau));
    }
    FadeTail(b, 0.3);
    return b;
}

// A sine that glides from `fromHz` to `toHz` with an exponential fall.
Buffer Thump(double seconds, double fromHz, double toHz, double glideTau, double tau) {
    Buffer b(static_cast<std::size_t>(Samples(seconds)));
    double phase = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        const double hz = toHz + (fromHz - toHz) * std::exp(-t / glideTau);
        phase += kTwoPi * hz / kRate;
        b[i] = float(std::sin(phase) * Decay(t, 0.002, tau));
    }
    FadeTail(b, 0.3);
    return b;
}

// Inharmonic ringing partials of struck sheet metal.
Buffer Ring(Noise& rng, double seconds, std::span<const double> partials, double tau) {
    Buffer b(std::size_t(Samples(seconds)), 0.0f);
    for (double hz : partials) {
        const double phase = rng.Range(0, kTwoPi);
        const double partTau = tau * rng.Range(0.5, 1.2) * std::sqrt(1000.0 / hz);
        const double level = rng.Range(0.5, 1.0);
        for (std::size_t i = 0; i < b.size(); ++i) {
            const double t = double(i) / kRate;
            b[i] += float(level * std::sin(kTwoPi * hz * t + phase) * Decay(t, 0.001, partTau));
        }
    }
    FadeTail(b, 0.3);
    return b;
}

Buffer OneShot(Buffer b, float peak) {
    Normalize(b, peak);
    FadeEdges(b, 0.002, 0.03);
    return b;
}

Buffer Crash() {
    Noise rng(31);
    Buffer out(std::size_t(Samples(1.3)), 0.0f);
    Mix(out, Thump(0.5, 110, 45, 0.05, 0.16), 0, 1.0f, false);
    Mix(out, NoiseBurst(rng, 0.6, 1800, 0.5, 0.002, 0.09), 0, 1.2f, false);
    const std::array<double, 6> metal = {430, 1130, 1870, 2640, 3350, 4210};
    Mix(out, Ring(rng, 1.2, metal, 0.18), 0, 0.5f, false);
    // Debris: small clatters, thinning out.
    for (int k = 0; k < 14; ++k) {
        const double at = 0.05 + 0.9 * std::pow(rng.Uniform(), 1.6);
        Buffer bit = NoiseBurst(rng, 0.08, rng.Range(1500, 5000), 4.0, 0.001, 0.012);
        Mix(out, bit, Samples(at), float(0.5 * (1.0 - at)), false);
    }
    return OneShot(out, 0.9f);
}

Buffer Explosion() {
    Noise rng(41);
    const int n = Samples(2.2);
    Buffer out(std::size_t(n), 0.0f);
    // Rumble: noise through a low-pass that closes as the blast fades.
    Biquad lp = Biquad::LowPass(1200.0, 0.8);
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        if (i % 32 == 0) lp.Retune(Biquad::LowPass(150.0 + 1400.0 * std::exp(-t / 0.25), 0.8));
        out[std::size_t(i)] = float(lp.Process(rng.Bipolar()) * Decay(t, 0.004, 0.55));
    }
    Mix(out, Thump(1.5, 90, 32, 0.15, 0.45), 0, 0.9f, false);
    // Crackle.
    for (int k = 0; k < 30; ++k) {
        const double at = 0.02 + 1.2 * std::pow(rng.Uniform(), 2.0);
        Mix(out, NoiseBurst(rng, 0.03, rng.Range(2000, 6000), 3.0, 0.0005, 0.004), Samples(at),
            float(0.35 * (1.3 - at)), false);
    }
    return OneShot(out, 0.95f);
}

// 0.25 s: a shatter does not restart while it plays, and the crates of a run are
// about 0.3 s apart, so each must have ended before the next crate breaks.
Buffer BoxShatter() {
    Noise rng(51);
    Buffer out(std::size_t(Samples(0.25)), 0.0f);
    Mix(out, Thump(0.2, 180, 110, 0.03, 0.05), 0, 0.8f, false);
    // Wood cracks: short resonant bursts close together, then falling splinters.
    for (int k = 0; k < 9; ++k) {
        const double at = k < 4 ? 0.012 * k : 0.05 + 0.09 * rng.Uniform();
        const double level = k < 4 ? 1.0 : 0.35;
        Mix(out, NoiseBurst(rng, 0.12, rng.Range(350, 1300), rng.Range(5, 10), 0.0008, rng.Range(0.015, 0.04)),
            Samples(at), float(level), false);
    }
    return OneShot(out, 0.9f);
}

// A pickup chime: two band-limited square tones, the second a fourth higher.
// 0.11 s in all: it does not restart while it plays, and the closest coins of a
// fast line are eight frames (0.13 s) apart, so it must have ended by then.
Buffer Coin() {
    Buffer out(std::size_t(Samples(0.11)), 0.0f);
    auto square = [&](double hz, double start, double length, double tau, float level) {
        Buffer b(static_cast<std::size_t>(Samples(length)));
        for (std::size_t i = 0; i < b.size(); ++i) {
            const double t = double(i) / kRate;
            double s = 0;
            for (int k = 1; k * hz < kRate / 2.5; k += 2) s += std::sin(kTwoPi * k * hz * t) / k;
            b[i] = float(s * Decay(t, 0.002, tau));
        }
        FadeEdges(b, 0.001, 0.005);
        Mix(out, b, Samples(start), level, false);
    };
    square(NoteHz(83), 0.0, 0.04, 0.3, 0.8f);     // B5
    square(NoteHz(88), 0.03, 0.08, 0.03, 1.0f);   // E6, a quick ring-out
    return OneShot(out, 0.7f);
}

// A hollow plastic knock; the variants differ in size.
Buffer ConeHit(double bodyHz, double shellHz, double tau, std::uint64_t seed) {
    Noise rng(seed);
    Buffer out(std::size_t(Samples(0.4)), 0.0f);
    Mix(out, Thump(0.4, bodyHz * 1.6, bodyHz, 0.02, tau), 0, 1.0f, false);
    Mix(out, NoiseBurst(rng, 0.3, shellHz, 6.0, 0.001, tau * 0.6), 0, 0.9f, false);
    Mix(out, NoiseBurst(rng, 0.05, 3000, 1.0, 0.0005, 0.006), 0, 0.3f, false);
    return OneShot(out, 0.85f);
}
Buffer ConeHit1() { return ConeHit(210, 820, 0.07, 61); }
Buffer ConeHit2() { return ConeHit(180, 700, 0.09, 62); }
Buffer ConeHit3() { return ConeHit(250, 980, 0.06, 63); }

// A dull metal bump: shorter and lighter than the crash.
Buffer CarHit(double bodyHz, std::uint64_t seed) {
    Noise rng(seed);
    Buffer out(std::size_t(Samples(0.6)), 0.0f);
    Mix(out, Thump(0.4, bodyHz * 1.8, bodyHz, 0.03, 0.08), 0, 1.0f, false);
    Mix(out, NoiseBurst(rng, 0.3, 1400, 0.8, 0.001, 0.04), 0, 0.8f, false);
    const std::array<double, 4> metal = {610, 1490, 2380, 3570};
    Mix(out, Ring(rng, 0.55, metal, 0.12), 0, 0.35f, false);
    return OneShot(out, 0.85f);
}
Buffer CarHit1() { return CarHit(95, 71); }
Buffer CarHit2() { return CarHit(120, 72); }

// ---- music -----------------------------------------------------------------
// A plucked tone: a few harmonics, the upper ones fading faster.
Buffer Pluck(double hz, double seconds, double tau, double bright) {
    Buffer b(static_cast<std::size_t>(Samples(seconds)));
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        double s = 0;
        for (int k = 1; k <= 5 && k * hz < kRate / 2.5; ++k)
            s += std::pow(bright, k - 1) * std::sin(kTwoPi * k * hz * t) * std::exp(-t * (k - 1) * 3.0);
        b[i] = float(s * Decay(t, 0.004, tau));
    }
    FadeTail(b, 0.3);
    return b;
}

// A soft pad: slightly detuned sines under a slow swell.
Buffer Pad(double hz, double seconds) {
    Buffer b(static_cast<std::size_t>(Samples(seconds)));
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        const double swell = std::min(1.0, t / 0.4) * std::min(1.0, (seconds - t) / 0.6);
        const double s = std::sin(kTwoPi * hz * t) + 0.6 * std::sin(kTwoPi * hz * 1.003 * t) +
                         0.25 * std::sin(kTwoPi * 2 * hz * t);
        b[i] = float(s * swell);
    }
    return b;
}

Buffer Kick() { return Thump(0.3, 140, 48, 0.025, 0.09); }

Buffer Hat(Noise& rng) {
    Buffer b(static_cast<std::size_t>(Samples(0.06)));
    Biquad hp = Biquad::HighPass(6000, 0.7);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = float(hp.Process(rng.Bipolar()) * Decay(double(i) / kRate, 0.0005, 0.012));
    FadeTail(b, 0.3);
    return b;
}

// Four bars at 96 beats a minute (10 s): C, A minor, F, G. Every note is laid
// round the loop, so tails that pass the end sound at the start.
Buffer MusicMenu() {
    const double beat = 60.0 / 96.0;
    const int n = Samples(16 * beat);
    Buffer out(std::size_t(n), 0.0f);
    Noise rng(81);
    const std::array<std::array<int, 3>, 4> chords = {{{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}};
    const std::array<int, 4> roots = {36, 33, 29, 31};
    auto at = [&](double beats) { return Samples(beats * beat); };

    for (int bar = 0; bar < 4; ++bar) {
        const double b0 = bar * 4.0;
        for (int note : chords[std::size_t(bar)])
            Mix(out, Pad(NoteHz(note), 4 * beat + 0.5), at(b0) - Samples(0.1), 0.05f, true);
        // Bass: root on the beat, octave on the off-beat of 2 and 4.
        for (int q = 0; q < 4; ++q) {
            Mix(out, Pluck(NoteHz(roots[std::size_t(bar)]), 0.7, 0.35, 0.5), at(b0 + q), 0.5f, true);
            if (q % 2 == 1)
                Mix(out, Pluck(NoteHz(roots[std::size_t(bar)] + 12), 0.4, 0.2, 0.4), at(b0 + q + 0.5), 0.25f, true);
        }
        // Arpeggio in eighths over two octaves.
        const std::array<int, 8> pattern = {0, 1, 2, 3, 4, 3, 2, 1};
        for (int e = 0; e < 8; ++e) {
            const int step = pattern[std::size_t(e)];
            const int midi = chords[std::size_t(bar)][std::size_t(step % 3)] + 12 * (step / 3) + 12;
            Mix(out, Pluck(NoteHz(midi), 0.6, 0.25, 0.35), at(b0 + e * 0.5), 0.16f, true);
        }
        // Light drums: kick on 1 and 3, hat on the off-beats.
        Mix(out, Kick(), at(b0), 0.45f, true);
        Mix(out, Kick(), at(b0 + 2), 0.35f, true);
        for (int q = 0; q < 4; ++q) Mix(out, Hat(rng), at(b0 + q + 0.5), 0.12f, true);
    }
    // A short tune over the last two bars, answering the first two.
    struct Note {
        double beat, length;
        int midi;
    };
    const std::array<Note, 10> tune = {{{0, 1.5, 76}, {1.5, 0.5, 74}, {2, 2, 72}, {4, 1, 72}, {5, 1, 76},
                                        {6, 2, 79}, {8, 1.5, 77}, {9.5, 0.5, 76}, {10, 2, 72}, {12, 4, 74}}};
    for (const Note& note : tune)
        Mix(out, Pluck(NoteHz(note.midi), note.length * beat + 0.4, 0.45 * note.length, 0.3), at(note.beat), 0.22f,
            true);
    Normalize(out, 0.7f);
    return out;
}

// A rising arpeggio into a held major chord, about two and a half seconds.
Buffer MusicWin() {
    Buffer out(std::size_t(Samples(2.6)), 0.0f);
    Noise rng(91);
    const std::array<int, 5> run = {60, 64, 67, 72, 76};
    for (std::size_t k = 0; k < run.size(); ++k)
        Mix(out, Pluck(NoteHz(run[k]), 0.5, 0.2, 0.45), Samples(0.11 * double(k)), 0.5f, false);
    const double chordAt = 0.11 * double(run.size());
    for (int midi : {60, 64, 67, 72, 79})
        Mix(out, Pluck(NoteHz(midi), 2.0, 0.7, 0.4), Samples(chordAt), 0.3f, false);
    for (int midi : {48, 55})
        Mix(out, Pad(NoteHz(midi), 2.0), Samples(chordAt), 0.12f, false);
    // A cymbal swell under the chord.
    Buffer cymbal(static_cast<std::size_t>(Samples(1.6)));
    Biquad hp = Biquad::HighPass(5000, 0.7);
    for (std::size_t i = 0; i < cymbal.size(); ++i) cymbal[i] = float(hp.Process(rng.Bipolar()) * Decay(double(i) / kRate, 0.01, 0.35));
    FadeTail(cymbal, 0.3);
    Mix(out, cymbal, Samples(chordAt), 0.2f, false);
    Mix(out, Kick(), Samples(chordAt), 0.5f, false);
    return OneShot(out, 0.75f);
}

constexpr std::array<Recipe, 15> kRecipes = {{
    {"engine_idle", true, EngineIdle},
    {"engine_lowgas", true, EngineLowGas},
    {"engine_full", true, EngineFull},
    {"skid", true, Skid},
    {"crash", false, Crash},
    {"explosion", false, Explosion},
    {"box_shatter", false, BoxShatter},
    {"coin", false, Coin},
    {"cone_hit_1", false, ConeHit1},
    {"cone_hit_2", false, ConeHit2},
    {"cone_hit_3", false, ConeHit3},
    {"car_hit_1", false, CarHit1},
    {"car_hit_2", false, CarHit2},
    {"music_menu", true, MusicMenu},
    {"music_win", false, MusicWin},
}};

}  // namespace

std::span<const Recipe> AllRecipes() { return kRecipes; }

const Recipe* FindRecipe(std::string_view name) {
    for (const Recipe& r : kRecipes)
        if (name == r.name) return &r;
    return nullptr;
}

}  // namespace synth
