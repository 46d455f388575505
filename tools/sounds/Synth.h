// Small synthesis kit for the sound recipes: a seeded noise source, biquad
// filters, envelopes and helpers that lay notes into a buffer, either straight or
// wrapped round a loop. Everything is deterministic for a given seed, so the
// generated files are the same on every run.
#pragma once
#include <cstdint>
#include <vector>

namespace synth {

constexpr int kRate = 22050;
constexpr double kTwoPi = 6.283185307179586476925286766559;

using Buffer = std::vector<float>;

inline int Samples(double seconds) { return int(seconds * kRate + 0.5); }

class Noise {
public:
    explicit Noise(std::uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    double Uniform();                              // [0, 1)
    double Bipolar() { return 2.0 * Uniform() - 1.0; }  // [-1, 1)
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

private:
    std::uint64_t state_;
};

// RBJ biquad; Process keeps its state between calls.
class Biquad {
public:
    static Biquad LowPass(double hz, double q);
    static Biquad HighPass(double hz, double q);
    static Biquad BandPass(double hz, double q);  // 0 dB at the centre
    double Process(double x);
    // Takes the other filter's response and keeps this one's state (for sweeps).
    void Retune(const Biquad& response);

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// exp(-t / tau) after a linear attack of `attack` seconds.
double Decay(double t, double attack, double tau);

// Adds `note` into `out` starting at `start`; with `wrap` the samples that pass the
// end continue at the beginning, so a loop stays seamless across its seam.
void Mix(Buffer& out, const Buffer& note, int start, float gain, bool wrap);

// Makes out.size() - overlap samples into a seamless loop: the extra tail is
// cross-faded (equal power) into the head, so the last sample leads into the first.
Buffer LoopByCrossfade(const Buffer& longer, int overlap);

// Scales the buffer so its largest magnitude is `peak`.
void Normalize(Buffer& b, float peak);
// Short linear fades so one-shots start and end at rest.
void FadeEdges(Buffer& b, double inSeconds, double outSeconds);

// Eases the last `fraction` of the buffer to zero, so a part laid into a mix
// never stops with a step.
void FadeTail(Buffer& b, double fraction);

double NoteHz(int midi);

}  // namespace synth
