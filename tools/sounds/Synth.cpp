/*
 * Building blocks for synthesised sound: a noise source, a two-pole filter, an envelope, and
 * helpers that mix, loop, level and fade buffers. Noise and Biquad carry state from call to call,
 * so a sound repeats exactly only if the same starting state is used in the same order. The buffer
 * helpers change their buffer in place, except LoopByCrossfade, which returns a new one.
 */
#include "tools/sounds/Synth.h"

#include <algorithm>
#include <cmath>

namespace synth {

double Noise::Uniform() {
    // splitmix64: small, fast and identical everywhere.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the result
    // can be 0 but stays below 1.
    return double(z >> 11) * (1.0 / 9007199254740992.0);
}

namespace {
struct Coeffs {
    double w, cw, alpha;
};
// Terms shared by the three filters: w is the frequency in radians per sample, and a larger q
// gives a smaller alpha and so a sharper resonance. q must not be 0.
Coeffs Prepare(double hz, double q) {
    const double w = kTwoPi * hz / kRate;
    return {w, std::cos(w), std::sin(w) / (2.0 * q)};
}
}  // namespace

Biquad Biquad::LowPass(double hz, double q) {
    const Coeffs c = Prepare(hz, q);
    // Every coefficient is divided by a0 here, so Process needs no division per sample.
    const double a0 = 1 + c.alpha;
    Biquad f;
    f.b0_ = (1 - c.cw) / 2 / a0;
    f.b1_ = (1 - c.cw) / a0;
    f.b2_ = f.b0_;
    f.a1_ = -2 * c.cw / a0;
    f.a2_ = (1 - c.alpha) / a0;
    return f;
}

Biquad Biquad::HighPass(double hz, double q) {
    const Coeffs c = Prepare(hz, q);
    const double a0 = 1 + c.alpha;
    Biquad f;
    f.b0_ = (1 + c.cw) / 2 / a0;
    f.b1_ = -(1 + c.cw) / a0;
    f.b2_ = f.b0_;
    f.a1_ = -2 * c.cw / a0;
    f.a2_ = (1 - c.alpha) / a0;
    return f;
}

// The gain is 1 at hz whatever q is, and 0 at 0 Hz because b0 and b2 cancel.
Biquad Biquad::BandPass(double hz, double q) {
    const Coeffs c = Prepare(hz, q);
    const double a0 = 1 + c.alpha;
    Biquad f;
    f.b0_ = c.alpha / a0;
    f.b1_ = 0;
    f.b2_ = -c.alpha / a0;
    f.a1_ = -2 * c.cw / a0;
    f.a2_ = (1 - c.alpha) / a0;
    return f;
}

double Biquad::Process(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older slot is filled first; the other way round, both would hold the newest sample.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

// Copies the coefficients but keeps the sample history, so a filter can be moved in mid-sound
// without restarting from the other's state.
void Biquad::Retune(const Biquad& response) {
    b0_ = response.b0_;
    b1_ = response.b1_;
    b2_ = response.b2_;
    a1_ = response.a1_;
    a2_ = response.a2_;
}

// Rises linearly to 1 at attack, then falls to 1/e of that after each tau. With attack 0.002 and
// tau 0.05, t = 0.001 gives 0.5 and t = 0.052 gives about 0.37. An attack of 0 never reaches the
// division.
double Decay(double t, double attack, double tau) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

void Mix(Buffer& out, const Buffer& note, int start, float gain, bool wrap) {
    const int n = int(out.size());
    if (n == 0) return;
    for (int i = 0; i < int(note.size()); ++i) {
        int at = start + i;
        if (wrap) {
            at %= n;
            // % keeps the sign of a negative position: with n = 100, -30 becomes 70, so a note
            // starting before the loop sounds at its end.
            if (at < 0) at += n;
        } else if (at < 0 || at >= n) {
            continue;
        }
        out[std::size_t(at)] += gain * note[std::size_t(i)];
    }
}

// The result is overlap samples shorter, and must still be at least overlap long. The cut-off tail
// fades out over the head, so the first sample nearly equals longer[n], which follows the loop's
// last sample. Sine and cosine gains keep the power of unrelated noise even.
Buffer LoopByCrossfade(const Buffer& longer, int overlap) {
    const int n = int(longer.size()) - overlap;
    Buffer loop(longer.begin(), longer.begin() + n);
    for (int i = 0; i < overlap; ++i) {
        const double t = (i + 0.5) / overlap;  // 0..1 across the head
        const double in = std::sin(0.5 * 3.14159265358979 * t);
        const double out = std::cos(0.5 * 3.14159265358979 * t);
        loop[std::size_t(i)] = float(longer[std::size_t(i)] * in + longer[std::size_t(n + i)] * out);
    }
    return loop;
}

void Normalize(Buffer& b, float peak) {
    float largest = 0;
    for (float v : b) largest = std::max(largest, std::fabs(v));
    // Silence is left alone, which also avoids dividing by zero.
    if (largest <= 0) return;
    const float scale = peak / largest;
    for (float& v : b) v *= scale;
}

void FadeEdges(Buffer& b, double inSeconds, double outSeconds) {
    const int n = int(b.size());
    const int in = std::min(n, Samples(inSeconds));
    const int out = std::min(n, Samples(outSeconds));
    for (int i = 0; i < in; ++i) b[std::size_t(i)] *= float(i) / float(in);
    for (int i = 0; i < out; ++i) b[std::size_t(n - 1 - i)] *= float(i) / float(out);
}

void FadeTail(Buffer& b, double fraction) {
    const int n = int(b.size());
    // At least 1, so the division below is defined. Ten samples with fraction 0.3 give len 3 and
    // factors 0, 0.25 and 0.75, counted from the end.
    const int len = std::max(1, int(n * fraction));
    for (int i = 0; i < len && i < n; ++i) {
        const double x = double(i) / len;  // 0 at the very end
        b[std::size_t(n - 1 - i)] *= float(0.5 - 0.5 * std::cos(3.14159265358979 * x));
    }
}

// Twelve steps double the frequency: 69 gives 440 Hz and 57 gives 220 Hz.
double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

}  // namespace synth
