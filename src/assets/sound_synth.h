#pragma once
// The building blocks every sound and song is made of: oscillators, noise, envelopes, filters, and the
// finishing of a rendered buffer into a clip. Small and inline: the sample loops that use them are most of
// the start-up cost.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio.h"

namespace game::synth {

constexpr int kSfxRate = 44100;
constexpr int kMusicRate = 22050;
constexpr int kLowRate = 22050;  // for effects with little above 8 kHz: half the work
constexpr double kPi = 3.14159265358979323846;
constexpr double kTau = 2 * kPi;

using Samples = std::vector<float>;

// sin(2 pi p) by a polynomial, for p in [0, 1): no table to set up, and it inlines; the error (1e-5) is far
// below what 16-bit output keeps.
inline float SinCycles(float p) {
    float x = p - 0.5f;  // sin(2 pi p) = -sin(2 pi x), x in [-0.5, 0.5)
    if (x > 0.25f) x = 0.5f - x;
    else if (x < -0.25f) x = -0.5f - x;
    float a = static_cast<float>(kTau) * x, a2 = a * a;
    return -a * (1 + a2 * (-1.0f / 6 + a2 * (1.0f / 120 + a2 * (-1.0f / 5040 + a2 * (1.0f / 362880)))));
}
inline float Frac(float v) { return v - static_cast<float>(static_cast<int>(v)); }  // v >= 0
// sin(2 pi c) for any phase in cycles.
inline float SinAny(double c) { return SinCycles(static_cast<float>(c - std::floor(c))); }

// A smooth saturator, close to tanh and much cheaper; exactly +-1 beyond +-3.
inline float SoftClip(float x) {
    if (x > 3) return 1;
    if (x < -3) return -1;
    float x2 = x * x;
    return x * (27 + x2) / (27 + 9 * x2);
}

struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed ? seed : 1) {}
    uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    float Noise() { return static_cast<float>(Next() >> 8) * (2.0f / 16777216.0f) - 1.0f; }  // -1..1
    float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }          // 0..1
};

// A phase accumulator in cycles.
struct Osc {
    float p = 0;
    float Step(float freq, int rate) {
        p += freq / static_cast<float>(rate);
        if (p >= 1) p = Frac(p);
        return SinCycles(p);
    }
};

inline float Decay(float t, float tau) { return std::exp(-t / tau); }
inline float Attack(float t, float time) { return t < time ? t / time : 1.0f; }

// One-pole low-pass; the coefficient from a cut-off frequency.
struct OnePole {
    float y = 0;
    float Lp(float x, float a) { return y += a * (x - y); }
    float Hp(float x, float a) { return x - Lp(x, a); }
};
inline float PoleCoef(float fc, int rate) {
    float a = 1.0f - std::exp(static_cast<float>(-kTau) * fc / static_cast<float>(rate));
    return a > 1 ? 1 : a;
}

// State-variable filter (trapezoidal): stable while its frequency sweeps.
struct Svf {
    float ic1 = 0, ic2 = 0, a1 = 0, a2 = 0, a3 = 0, k = 1;
    float low = 0, band = 0, high = 0;
    void Set(float fc, float q, int rate) {
        float nyq = 0.49f * static_cast<float>(rate);
        fc = fc < 10 ? 10 : (fc > nyq ? nyq : fc);
        float g = std::tan(static_cast<float>(kPi) * fc / static_cast<float>(rate));
        k = 1.0f / q;
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    void Run(float x) {
        float v3 = x - ic2;
        float v1 = a1 * ic1 + a2 * v3;
        float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        low = v2;
        band = v1;
        high = x - k * v1 - v2;
    }
};

// A random value that glides between fresh targets `rate` times a second: flicker, rumble, wobble.
struct Wander {
    Rng rng;
    float from = 0, to = 0, pos = 1;
    explicit Wander(uint32_t seed) : rng(seed) {}
    float Step(float rate, int sampleRate) {
        pos += rate / static_cast<float>(sampleRate);
        if (pos >= 1) {
            pos -= std::floor(pos);
            from = to;
            to = rng.Unit();
        }
        float s = pos * pos * (3 - 2 * pos);
        return from + (to - from) * s;
    }
};

inline size_t Count(double seconds, int rate) { return static_cast<size_t>(seconds * rate + 0.5); }

float Peak(const Samples& s);
void Normalise(Samples& s, float peak);
// A clip of the samples as they are.
eng::ClipRef MakeClip(const char* name, int rate, Samples s);
// A one-shot clip: a millisecond fade-in, a cosine fade-out, the peak at 0.8.
eng::ClipRef Finish(const char* name, int rate, Samples s, float fadeOut = 0.02f);
// A loop from a render `overlap` seconds longer than it: the surplus is cross-faded over the start, so the
// last sample runs on into the first.
eng::ClipRef FinishLoop(const char* name, int rate, Samples s, double overlap);

}  // namespace game::synth
