// The game's sounds, made from oscillators, noise and filters, and its music, made by a small step
// sequencer. Everything is deterministic (fixed seeds) and built once.
#include "assets/sounds.h"

#include "platform/object.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace game {
namespace {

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

float Decay(float t, float tau) { return std::exp(-t / tau); }
float Attack(float t, float time) { return t < time ? t / time : 1.0f; }

// One-pole low-pass; the coefficient from a cut-off frequency.
struct OnePole {
    float y = 0;
    float Lp(float x, float a) { return y += a * (x - y); }
    float Hp(float x, float a) { return x - Lp(x, a); }
};
float PoleCoef(float fc, int rate) {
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

size_t Count(double seconds, int rate) { return static_cast<size_t>(seconds * rate + 0.5); }

float Peak(const Samples& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}
void Normalise(Samples& s, float peak) {
    float p = Peak(s);
    if (p <= 0) return;
    float g = peak / p;
    for (float& v : s) v *= g;
}

// A one-shot clip: a millisecond fade-in, a cosine fade-out, the peak at 0.8.
eng::ClipRef Finish(const char* name, int rate, Samples s, float fadeOut = 0.02f) {
    size_t in = std::min(s.size(), Count(0.001, rate));
    for (size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(in);
    size_t out = std::min(s.size(), Count(fadeOut, rate));
    for (size_t i = 0; i < out; ++i) {
        float w = 0.5f + 0.5f * std::cos(static_cast<float>(kPi) * static_cast<float>(i + 1) / static_cast<float>(out));
        s[s.size() - out + i] *= w;
    }
    Normalise(s, 0.8f);
    auto c = std::make_shared<eng::AudioClip>();
    c->name = name;
    c->sampleRate = rate;
    c->samples = std::move(s);
    return c;
}

// A loop from a render `overlap` seconds longer than it: the surplus is cross-faded over the start, so the
// last sample runs on into the first.
eng::ClipRef FinishLoop(const char* name, int rate, Samples s, double overlap) {
    size_t x = Count(overlap, rate);
    size_t n = s.size() - x;
    for (size_t i = 0; i < x; ++i) {
        float w = static_cast<float>(i) / static_cast<float>(x);
        float a = std::sin(w * static_cast<float>(kPi) * 0.5f), b = std::cos(w * static_cast<float>(kPi) * 0.5f);
        s[i] = s[i] * a + s[n + i] * b;  // equal power: the layers are uncorrelated noise and partials
    }
    s.resize(n);
    Normalise(s, 0.8f);
    auto c = std::make_shared<eng::AudioClip>();
    c->name = name;
    c->sampleRate = rate;
    c->samples = std::move(s);
    return c;
}

// ---- Effects ---------------------------------------------------------------------------------------

// A cannon: a falling sine thump under a noise crack and a burst of low noise, driven into saturation.
Samples Cannon(uint32_t seed, float seconds, float f0, float sweep, float sweepTau, float bodyTau, float crackHz,
               float crackTau, float rumbleHz, float rumbleTau, float drive, int sr = kSfxRate) {
    Samples s(Count(seconds, sr));
    Rng rng(seed);
    Osc body;
    Svf crack, mid;
    crack.Set(crackHz, 0.9f, sr);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / sr;
        float f = f0 + sweep * Decay(t, sweepTau);
        float thump = body.Step(f, sr) * Decay(t, bodyTau) * Attack(t, 0.002f);
        float n = rng.Noise();
        crack.Run(n);
        if ((i & 31) == 0) mid.Set(rumbleHz * (0.3f + 0.7f * Decay(t, rumbleTau * 0.6f)) + 120, 0.7f, sr);
        mid.Run(n);
        float x = thump + crack.band * 4.0f * Decay(t, crackTau) + mid.low * 3.5f * Decay(t, rumbleTau);
        s[i] = SoftClip(drive * x);
    }
    return s;
}

// A boom: swept low-passed noise, a sub thump, scattered crackle, a long low tail.
Samples Boom(uint32_t seed, float seconds, float scale, float bright, float crackAmt, float drive, int sr) {
    Samples s(Count(seconds, sr));
    Rng rng(seed);
    Svf lp;
    OnePole tail, popHp;
    Osc sub;
    float pop = 0;
    const float tailA = PoleCoef(140, sr), popA = PoleCoef(1500, sr);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / sr;
        float n = rng.Noise();
        if ((i & 31) == 0) lp.Set(160 + bright * Decay(t, 0.12f * scale), 0.8f, sr);
        lp.Run(n);
        float env = (1 - Decay(t, 0.003f)) * (0.65f * Decay(t, 0.3f * scale) + 0.35f * Decay(t, 0.85f * scale));
        float body = lp.low * env * 1.4f;
        float low = tail.Lp(n, tailA) * 3.0f * Decay(t, 0.9f * scale) * (1 - Decay(t, 0.05f));
        float thump = sub.Step(40 + 80 * Decay(t, 0.07f * scale) + 20 / scale, sr) * Decay(t, 0.35f * scale);
        if (rng.Unit() < 0.0025f * Decay(t, 0.45f * scale)) pop = (0.4f + 0.6f * rng.Unit()) * crackAmt;
        pop *= 0.994f;
        float crackle = popHp.Hp(rng.Noise() * pop, popA);
        s[i] = SoftClip(drive * (body + low + thump * 0.9f + crackle));
    }
    return s;
}

struct Partial {
    float freq, tau, amp;
};
// Struck metal: inharmonic partials ringing down, over a short noise tick.
Samples Struck(uint32_t seed, float seconds, const std::vector<Partial>& parts, float tickHz, float tickAmt,
               float thudHz, float thudAmt) {
    const int sr = kSfxRate;
    Samples s(Count(seconds, sr));
    Rng rng(seed);
    std::vector<Osc> osc(parts.size());
    for (auto& o : osc) o.p = rng.Unit();
    Svf tick;
    tick.Set(tickHz, 1.2f, sr);
    Osc thud;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / sr;
        float x = 0;
        for (size_t k = 0; k < parts.size(); ++k)
            x += osc[k].Step(parts[k].freq, sr) * parts[k].amp * Decay(t, parts[k].tau);
        tick.Run(rng.Noise());
        x += tick.band * tickAmt * Decay(t, 0.006f);
        x += thud.Step(thudHz, sr) * thudAmt * Decay(t, 0.04f);
        s[i] = x * Attack(t, 0.0008f);
    }
    return s;
}

// A bright tone: a few harmonics, plucked.
float Chime(Osc& o, float freq, float t, float tau) {
    if (t < 0) return 0;
    float p0 = o.Step(freq, kSfxRate);
    float x =
        p0 + 0.35f * SinCycles(Frac(o.p * 2)) + 0.12f * SinCycles(Frac(o.p * 3)) + 0.06f * SinCycles(Frac(o.p * 4.2f));
    return x * Attack(t, 0.002f) * Decay(t, tau);
}

Samples MakeCoin() {
    Samples s(Count(0.55, kSfxRate));
    Osc a, b;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kSfxRate;
        s[i] = 0.8f * Chime(a, 987.77f, t, 0.07f) + Chime(b, 1318.51f, t - 0.075f, 0.16f);
    }
    return s;
}

Samples MakeGem() {
    Samples s(Count(0.75, kSfxRate));
    const float notes[] = {1318.5f, 1661.2f, 1975.5f, 2637.0f};
    Osc car[4], mod[4];
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kSfxRate;
        float x = 0;
        for (int k = 0; k < 4; ++k) {
            float tk = t - 0.05f * k;
            if (tk < 0) continue;
            float m = mod[k].Step(notes[k] * 3.5f, kSfxRate);
            car[k].Step(notes[k], kSfxRate);
            float idx = 1.2f * Decay(tk, 0.08f);
            x += SinAny(car[k].p + idx * m * 0.16f) * Attack(tk, 0.002f) * Decay(tk, k == 3 ? 0.22f : 0.1f);
        }
        s[i] = x;
    }
    return s;
}

Samples MakeEnergy() {
    const int sr = kSfxRate;
    Samples s(Count(0.7, sr));
    Rng rng(77);
    Osc main;
    Osc spark;
    float sparkFreq = 3000, sparkT = 1;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / sr;
        float f = 380 * std::pow(2.0f, 2.2f * std::min(t, 0.5f) / 0.5f);
        float m = main.Step(f, sr);
        float trem = 0.75f + 0.25f * SinAny(t * 18.0);
        float env = Attack(t, 0.04f) * (t < 0.45f ? 1 : Decay(t - 0.45f, 0.07f));
        float x = (m + 0.3f * SinCycles(Frac(main.p * 2))) * trem * env * 0.6f;
        // Sparkles: short blips that climb with the sweep.
        sparkT += 1.0f / sr;
        if (sparkT > 0.03f + 0.02f * rng.Unit() && t < 0.55f) {
            sparkT = 0;
            sparkFreq = (2000 + 2500 * rng.Unit()) * (1 + t);
        }
        x += spark.Step(sparkFreq, sr) * Decay(sparkT, 0.012f) * 0.35f * (t < 0.6f ? 1 : 0);
        s[i] = x;
    }
    return s;
}

Samples MakeHeal() {
    const int sr = kLowRate;
    Samples s(Count(1.1, sr));
    const float notes[] = {523.25f, 659.26f, 783.99f, 1046.5f};
    Osc o[4];
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / sr;
        float x = 0;
        for (int k = 0; k < 4; ++k) {
            float tk = t - 0.08f * k;
            if (tk < 0) continue;
            float vib = 1 + 0.003f * SinAny(tk * 5.5);
            float v = o[k].Step(notes[k] * vib, sr);
            v += 0.2f * SinCycles(Frac(o[k].p * 2));
            x += v * Attack(tk, 0.06f) * Decay(tk, 0.45f);
        }
        s[i] = x;
    }
    return s;
}

Samples MakeClick() {
    const int sr = kSfxRate;
    Samples s(Count(0.05, sr));
    Rng rng(5);
    Osc o;
    OnePole hp;
    const float a = PoleCoef(3000, sr);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / sr;
        s[i] = o.Step(1500, sr) * Decay(t, 0.006f) + 0.6f * hp.Hp(rng.Noise(), a) * Decay(t, 0.0015f);
    }
    return s;
}

Samples MakeTick() {
    const int sr = kSfxRate;
    Samples s(Count(0.08, sr));
    Rng rng(9);
    Osc a, b;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / sr;
        s[i] = a.Step(2100, sr) * Decay(t, 0.008f) + 0.6f * b.Step(1050, sr) * Decay(t, 0.014f) +
               0.3f * rng.Noise() * Decay(t, 0.001f);
    }
    return s;
}

// A naive saw: fine for low buzzes that a filter darkens.
float Saw(float p) { return 2 * p - 1; }

Samples MakeRefuse() {
    const int sr = kSfxRate;
    Samples s(Count(0.36, sr));
    float p1 = 0, p2 = 0;
    OnePole lp1, lp2;
    const float a = PoleCoef(1100, sr);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / sr;
        p1 += 98.0f / sr;
        p1 -= std::floor(p1);
        p2 += 104.0f / sr;
        p2 -= std::floor(p2);
        float x = lp2.Lp(lp1.Lp(Saw(p1) + Saw(p2), a), a);
        auto gate = [t](float on, float off) {
            if (t < on || t > off) return 0.0f;
            return std::min(1.0f, std::min((t - on) / 0.006f, (off - t) / 0.012f));
        };
        s[i] = x * (gate(0, 0.13f) + gate(0.17f, 0.33f));
    }
    return s;
}

Samples MakeMagic() {
    const int sr = kSfxRate;
    const float len = 0.9f;
    Samples s(Count(len, sr));
    Rng rng(31);
    Svf bp;
    Osc a, b;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / sr;
        float arc = std::sin(static_cast<float>(kPi) * t / len);
        if ((i & 31) == 0) bp.Set(400 + 3200 * arc * arc, 2.2f, sr);
        bp.Run(rng.Noise());
        float shimmer =
            (a.Step(1100 * (1 + t), sr) + 0.7f * b.Step(1650 * (1 + t), sr)) * (0.6f + 0.4f * SinAny(t * 24.0));
        s[i] = (bp.band * 1.5f + shimmer * 0.22f) * std::pow(arc, 1.5f);
    }
    return s;
}

Samples MakeThunder() {
    const int sr = kLowRate;
    Samples s(Count(2.4, sr));
    Rng rng(1234);
    Svf crack, mid;
    crack.Set(2500, 0.7f, sr);
    mid.Set(700, 0.9f, sr);
    OnePole r1, r2;
    Wander wob(99);
    const float ra = PoleCoef(170, sr);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / sr;
        float n = rng.Noise();
        crack.Run(n);
        mid.Run(n);
        float cracks = crack.high * (Decay(t, 0.05f) + (t > 0.12f ? 0.7f * Decay(t - 0.12f, 0.06f) : 0));
        float midEnv = Decay(t, 0.3f) * (1 - Decay(t, 0.01f));
        float rumble =
            r2.Lp(r1.Lp(n, ra), ra) * 9.0f * (0.4f + 0.8f * wob.Step(9, sr)) * Decay(t, 0.8f) * (1 - Decay(t, 0.06f));
        s[i] = SoftClip(1.4f * (cracks * 0.9f + mid.band * midEnv * 1.2f + rumble));
    }
    return s;
}

Samples MakeQuake() {
    const int sr = kLowRate;
    const float len = 2.0f;
    Samples s(Count(len, sr));
    Rng rng(4321);
    OnePole l1, l2;
    Svf rattle;
    rattle.Set(320, 1.0f, sr);
    Wander wob(7), shake(8);
    Osc sub;
    const float la = PoleCoef(90, sr);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / sr;
        float n = rng.Noise();
        rattle.Run(n);
        float env = std::min(1.0f, t / 0.3f) * (t > 1.2f ? Decay(t - 1.2f, 0.3f) : 1.0f);
        float low = l2.Lp(l1.Lp(n, la), la) * 12.0f * (0.5f + 0.5f * wob.Step(6, sr));
        float rat = rattle.band * (0.2f + 0.8f * shake.Step(14, sr)) * 1.2f;
        float x = low + rat + 0.5f * sub.Step(33 + 4 * SinAny(t * 0.7), sr);
        s[i] = SoftClip(1.3f * x) * env;
    }
    return s;
}

Samples MakeLevelUp() {
    const int sr = kLowRate;
    Samples s(Count(1.45, sr));
    struct Note {
        float freq, start, hold;
    };
    const Note notes[] = {{783.99f, 0.0f, 0.11f}, {1046.5f, 0.1f, 0.11f}, {1318.5f, 0.2f, 0.11f},
                          {1568.0f, 0.3f, 0.12f}, {523.25f, 0.42f, 0.9f}, {1046.5f, 0.42f, 0.9f},
                          {1318.5f, 0.42f, 0.9f}, {1568.0f, 0.42f, 0.9f}};
    Osc o[8], d[8];
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / sr;
        float x = 0;
        for (int k = 0; k < 8; ++k) {
            float tk = t - notes[k].start;
            if (tk < 0 || (k < 4 && tk > notes[k].hold + 0.5f)) continue;
            // Odd harmonics for a brassy call, a detuned twin for shimmer.
            float v = o[k].Step(notes[k].freq, sr);
            float p = o[k].p;
            v += SinCycles(Frac(p * 3)) / 4 + SinCycles(Frac(p * 5)) / 9;
            v += 0.5f * d[k].Step(notes[k].freq * 1.004f, sr);
            float env = Attack(tk, 0.006f) *
                        (tk < notes[k].hold ? 1 - 0.3f * tk / notes[k].hold : 0.7f * Decay(tk - notes[k].hold, 0.08f));
            if (k >= 4) env = Attack(tk, 0.01f) * Decay(tk, 0.5f);
            x += v * env;
        }
        s[i] = x;
    }
    return s;
}

Samples MakeGateOpen() {
    const int sr = kLowRate;
    const float len = 1.6f, thudAt = 1.3f;
    Samples s(Count(len, sr));
    Rng rng(555);
    Svf grind, scrape, thudLp;
    grind.Set(350, 3.0f, sr);
    scrape.Set(1900, 8.0f, sr);
    thudLp.Set(500, 0.7f, sr);
    Wander sw(3);
    Osc hum, thud;
    float ratchet = 0, sinceClick = 1;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / sr;
        float n = rng.Noise();
        grind.Run(n);
        scrape.Run(n);
        thudLp.Run(n);
        sinceClick += 1.0f / sr;
        if (t < thudAt && sinceClick > 1.0f / 17) {
            sinceClick = 0;
            ratchet = 0.5f + 0.5f * rng.Unit();
        }
        float click = ratchet * Decay(sinceClick, 0.012f);
        float slide = t < thudAt ? Attack(t, 0.06f) * (t > thudAt - 0.05f ? (thudAt - t) / 0.05f : 1) : 0;
        float h = hum.Step(55, sr);
        float motor = h + 0.5f * SinCycles(Frac(hum.p * 2)) + 0.33f * SinCycles(Frac(hum.p * 3));
        float x = slide * (grind.band * (0.6f + 2.0f * click) + scrape.band * 0.6f * sw.Step(5, sr) + motor * 0.18f);
        if (t >= thudAt) {
            float tt = t - thudAt;
            x += thud.Step(40 + 45 * Decay(tt, 0.03f), sr) * Decay(tt, 0.12f) * 1.2f +
                 thudLp.low * 2.0f * Decay(tt, 0.05f);
        }
        s[i] = SoftClip(1.5f * x);
    }
    return s;
}

// The engine hum: harmonics of a 40 Hz firing rate, shaped by two body resonances, with a per-cycle wobble
// and a noise rumble. Every periodic part fits a whole number of times into the second.
eng::ClipRef MakeEngine() {
    const int sr = kSfxRate;
    const int n = sr;  // one second
    const double overlap = 0.2;
    const size_t total = static_cast<size_t>(n) + Count(overlap, sr);
    Samples s(total, 0);
    const int f0 = 40, harmonics = 28;
    Rng rng(404);
    float amp[harmonics + 1], phase[harmonics + 1];
    for (int k = 1; k <= harmonics; ++k) {
        float f = static_cast<float>(f0 * k);
        float formant = 1.0f / (1 + std::pow((f - 170) / 90, 2.0f)) + 0.5f / (1 + std::pow((f - 520) / 160, 2.0f));
        amp[k] = (0.35f / k + formant) * (0.8f + 0.4f * rng.Unit());
        phase[k] = rng.Unit();
    }
    // A wobble per firing cycle, smoothly joined, repeating after the second.
    float jitter[f0];
    for (float& j : jitter) j = 0.8f + 0.4f * rng.Unit();
    OnePole r1, r2;
    const float ra = PoleCoef(260, sr);
    // The harmonics repeat every two firing cycles (1102.5 samples a cycle): render that once.
    const size_t period = 2 * sr / f0;
    Samples wave(period, 0);
    for (size_t i = 0; i < period; ++i) {
        float cyc = static_cast<float>(i) * f0 / sr;
        for (int k = 1; k <= harmonics; ++k) wave[i] += amp[k] * SinCycles(Frac(cyc * k + phase[k]));
    }
    for (size_t i = 0; i < total; ++i) {
        float cyc = static_cast<float>(i % static_cast<size_t>(n)) * f0 / sr;  // periodic over the second
        float x = wave[i % period];
        int c = static_cast<int>(cyc);
        float fr = cyc - static_cast<float>(c);
        float w = fr * fr * (3 - 2 * fr);
        float j = jitter[c % f0] + (jitter[(c + 1) % f0] - jitter[c % f0]) * w;
        float chug = 0.85f + 0.15f * SinCycles(Frac(static_cast<float>(i % static_cast<size_t>(n)) * 8.0f / sr));
        float rumble = r2.Lp(r1.Lp(rng.Noise(), ra), ra) * 6.0f;
        s[i] = SoftClip(0.5f * x * j * chug + rumble);
    }
    // The periodic part already joins; the cross-fade joins the noise.
    return FinishLoop("engine", sr, std::move(s), overlap);
}

eng::ClipRef MakeFlame() {
    const int sr = kSfxRate;
    const double overlap = 0.25;
    Samples s(Count(1.0 + overlap, sr));
    Rng rng(808);
    Svf hiss, roar;
    hiss.Set(2600, 0.7f, sr);
    roar.Set(450, 0.8f, sr);
    Wander flicker(12), gust(13);
    for (size_t i = 0; i < s.size(); ++i) {
        float n = rng.Noise();
        hiss.Run(n);
        roar.Run(n);
        float f = 0.65f + 0.35f * flicker.Step(14, sr);
        float g = 0.7f + 0.3f * gust.Step(3, sr);
        s[i] = (hiss.band * 0.7f * f + roar.low * 1.1f * g) * 1.2f;
    }
    return FinishLoop("flame", sr, std::move(s), overlap);
}

// ---- Music -----------------------------------------------------------------------------------------

enum class Wave { Sine, Triangle, Square, Pulse, Saw };

// polyBLEP: takes the edge off a naive step so saws and squares don't alias.
float Blep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}
float Oscillate(Wave w, float p, float dt) {
    switch (w) {
        case Wave::Sine:
            return SinCycles(p);
        case Wave::Triangle:
            return p < 0.5f ? 4 * p - 1 : 3 - 4 * p;
        case Wave::Saw:
            return 2 * p - 1 - Blep(p, dt);
        case Wave::Square:
        case Wave::Pulse: {
            float width = w == Wave::Square ? 0.5f : 0.25f;
            float q = p + (1 - width);
            q -= std::floor(q);
            float v = p < width ? 1.0f : -1.0f;
            return v + Blep(p, dt) - Blep(q, dt);
        }
    }
    return 0;
}

struct Instrument {
    Wave wave = Wave::Square;
    float attack = 0.005f, decay = 0.15f, sustain = 0.6f, release = 0.08f;
    float cutoff = 4000, cutoffEnv = 0, cutoffTau = 0.1f;  // two-pole low-pass, opened on each note
    float vibrato = 0;                                     // depth in semitones, after the first 0.15 s
    float detune = 0;                                      // a second oscillator this many semitones off
    float gain = 1;
};

float MidiHz(int note) { return 440.0f * std::pow(2.0f, (static_cast<float>(note) - 69) / 12.0f); }

// One note, attack to end of release. Envelopes run as per-sample products: this loop is most of the
// music's cost, so the songs render each distinct note once.
Samples RenderNote(const Instrument& ins, float seconds, int midi) {
    const int sr = kMusicRate;
    const float dt = MidiHz(midi) / sr;
    const size_t len = Count(seconds + ins.release, sr);
    const size_t hold = Count(seconds, sr), attack = std::max<size_t>(1, Count(ins.attack, sr));
    const size_t release = std::max<size_t>(1, len - std::min(len, hold));
    const size_t vibStart = Count(0.15, sr);
    const float ratio2 = std::pow(2.0f, ins.detune / 12.0f);
    const float envK = std::exp(-1.0f / (ins.decay * sr)), cutK = std::exp(-1.0f / (ins.cutoffTau * sr));
    const float filterScale = static_cast<float>(kTau) / sr, gain = ins.gain;
    float p1 = 0, p2 = 0.37f, decayTerm = 1, cutTerm = 1, env = 0, relLevel = 0;
    Osc vibOsc;
    OnePole lp1, lp2;
    Samples out(len);
    for (size_t i = 0; i < len; ++i) {
        if (i < hold) {
            if (i < attack) {
                env = static_cast<float>(i) / static_cast<float>(attack);
            } else {
                env = ins.sustain + (1 - ins.sustain) * decayTerm;
                decayTerm *= envK;
            }
            relLevel = env;
        } else {
            env = relLevel * (1 - static_cast<float>(i - hold) / static_cast<float>(release));
        }
        float step = dt;
        if (ins.vibrato > 0 && i > vibStart) step *= 1 + 0.0578f * ins.vibrato * vibOsc.Step(5.5f, sr);
        float x = Oscillate(ins.wave, p1, step);
        p1 += step;
        if (p1 >= 1) p1 -= 1;
        if (ins.detune != 0) {
            float step2 = step * ratio2;
            x = 0.6f * (x + Oscillate(ins.wave, p2, step2));
            p2 += step2;
            if (p2 >= 1) p2 -= 1;
        }
        float a = std::min(1.0f, filterScale * (ins.cutoff + ins.cutoffEnv * cutTerm));
        cutTerm *= cutK;
        x = lp2.Lp(lp1.Lp(x, a), a);
        out[i] = x * env * gain;
    }
    return out;
}

// Adds a sound into a loop buffer; what runs past the end comes round to the start.
void MixInto(Samples& buf, const Samples& sound, size_t start, float gain) {
    const size_t n = buf.size();
    size_t j = start % n;
    for (float v : sound) {
        buf[j] += v * gain;
        if (++j == n) j = 0;
    }
}

enum class Drum { Kick, Snare, Hat, OpenHat };

// A drum sound at full strength; every hit of a kit reuses it, as a drum machine would.
Samples RenderDrum(Drum d, Rng& rng) {
    const int sr = kMusicRate;
    const float len = d == Drum::Kick ? 0.35f : d == Drum::Snare ? 0.22f : d == Drum::Hat ? 0.06f : 0.25f;
    const float tau = d == Drum::Kick ? 0.16f : d == Drum::Snare ? 0.06f : d == Drum::Hat ? 0.018f : 0.08f;
    const float k1 = std::exp(-1.0f / (tau * sr)), k2 = std::exp(-1.0f / (0.03f * sr)),
                k3 = std::exp(-1.0f / (0.04f * sr));
    float e1 = 1, e2 = 1, e3 = 1;
    Osc o;
    OnePole hp1, hp2;
    const float ha = PoleCoef(d == Drum::Snare ? 1200.0f : 6000.0f, sr);
    Samples out(Count(len, sr));
    const size_t m = out.size();
    for (size_t i = 0; i < m; ++i) {
        float x = 0;
        switch (d) {
            case Drum::Kick:  // a sine falling from 158 Hz, with a click that small speakers can still play
                x = o.Step(48 + 110 * e2, sr) * e1 * std::min(1.0f, static_cast<float>(i) * (1000.0f / sr)) +
                    hp1.Hp(rng.Noise(), ha) * e3 * e3 * e3 * e3 * 0.5f;
                break;
            case Drum::Snare:
                x = hp1.Hp(rng.Noise(), ha) * e1 * 0.8f + o.Step(185, sr) * e3 * 0.6f;
                break;
            case Drum::Hat:
            case Drum::OpenHat:
                x = hp2.Hp(hp1.Hp(rng.Noise(), ha), ha) * e1 * 0.5f;
                break;
        }
        e1 *= k1;
        e2 *= k2;
        e3 *= k3;
        out[i] = x * (1 - static_cast<float>(i) / static_cast<float>(m));  // lands on zero
    }
    return out;
}

struct Kit {
    Samples kick, snare, hat, openHat;
    Kit() {
        Rng rng(2024);
        kick = RenderDrum(Drum::Kick, rng);
        snare = RenderDrum(Drum::Snare, rng);
        hat = RenderDrum(Drum::Hat, rng);
        openHat = RenderDrum(Drum::OpenHat, rng);
    }
};

struct Song {
    const char* name;
    float bpm;
    int root;          // midi note of degree 0 of the lead
    const int* scale;  // seven semitone offsets
    int bars;
    std::vector<int> chords;                    // per bar: the scale degree the chord stands on
    std::vector<const char*> lead;              // per bar: degrees of the key ('-' holds, '.' rests); cycles
    const char* bass;                           // degrees above the chord's root, every bar
    std::vector<const char*> kick, snare, hat;  // 'x' hit, 'o' soft, 'O' open hat; cycle over bars
    Instrument leadIns, bassIns, padIns;
    bool pad = false;
    float echo = 0.3f;  // dotted-eighth echo on the lead
    float leadLevel = 0.5f, bassLevel = 0.5f, drumLevel = 0.6f, padLevel = 0.25f;
};

// '0'-'9' are degrees 0-9, 'a'-'e' 10-14; -100 for anything else.
int Degree(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'e') return 10 + (c - 'a');
    return -100;
}
int Semitones(const int* scale, int degree) {
    int oct = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    int d = degree - oct * 7;
    return scale[d] + 12 * oct;
}

// Places the notes of one 16-step line: each degree runs until the next note or rest.
template <class Fn>
void Line(const char* steps, Fn note) {
    for (int i = 0; i < 16; ++i) {
        int d = Degree(steps[i]);
        if (d == -100) continue;
        int len = 1;
        while (i + len < 16 && steps[i + len] == '-') ++len;
        note(i, len, d);
    }
}

eng::ClipRef RenderSong(const Song& s, const Kit& kit) {
    const int sr = kMusicRate;
    const double step = 60.0 / s.bpm / 4;
    const size_t n = static_cast<size_t>(std::llround(step * 16 * s.bars * sr));
    Samples drums(n, 0), bass(n, 0), lead(n, 0), pad(n, 0);
    auto at = [&](int bar, int st) { return static_cast<size_t>(std::llround((bar * 16 + st) * step * sr)) % n; };
    const float stepSec = static_cast<float>(step);
    // Notes by (voice, pitch, steps held): patterns repeat, so most notes come from here.
    std::map<std::tuple<int, int, int>, Samples> notes;
    auto note = [&](Samples& voice, int id, const Instrument& ins, size_t start, int steps, float gate, int midi,
                    float velocity) {
        auto key = std::make_tuple(id, midi, steps);
        auto it = notes.find(key);
        if (it == notes.end()) it = notes.emplace(key, RenderNote(ins, stepSec * steps * gate, midi)).first;
        MixInto(voice, it->second, start, velocity);
    };
    for (int bar = 0; bar < s.bars; ++bar) {
        const int chord = s.chords[static_cast<size_t>(bar) % s.chords.size()];
        Line(s.lead[static_cast<size_t>(bar) % s.lead.size()], [&](int st, int len, int d) {
            note(lead, 0, s.leadIns, at(bar, st), len, 0.9f, s.root + Semitones(s.scale, d),
                 st % 4 == 0 ? 1.0f : 0.85f);
        });
        Line(s.bass, [&](int st, int len, int d) {
            note(bass, 1, s.bassIns, at(bar, st), len, 0.8f, s.root - 24 + Semitones(s.scale, chord + d),
                 st % 4 == 0 ? 1.0f : 0.8f);
        });
        if (s.pad)
            for (int k = 0; k < 3; ++k)
                note(pad, 2, s.padIns, at(bar, 0), 16, 0.96f, s.root - 12 + Semitones(s.scale, chord + 2 * k), 1.0f);
        auto hits = [&](const std::vector<const char*>& pat, const Samples& sound) {
            if (pat.empty()) return;
            const char* p = pat[static_cast<size_t>(bar) % pat.size()];
            for (int st = 0; st < 16; ++st) {
                char c = p[st];
                if (c == 'x') MixInto(drums, sound, at(bar, st), 1.0f);
                else if (c == 'o') MixInto(drums, sound, at(bar, st), 0.5f);
                else if (c == 'O') MixInto(drums, kit.openHat, at(bar, st), 0.8f);
            }
        };
        hits(s.kick, kit.kick);
        hits(s.snare, kit.snare);
        hits(s.hat, kit.hat);
    }
    // Echo on the lead, round the loop: the second pass settles what the first fed in at the start.
    if (s.echo > 0) {
        const size_t delay = static_cast<size_t>(std::llround(step * 3 * sr));
        Samples wet(n, 0);
        OnePole damp;
        const float da = PoleCoef(2500, sr);
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0, j = n - delay; i < n; ++i, j = j + 1 == n ? 0 : j + 1)
                wet[i] = damp.Lp(lead[j] + wet[j] * s.echo, da);
        for (size_t i = 0; i < n; ++i) lead[i] += wet[i] * s.echo;
    }
    Samples mix(n);
    for (size_t i = 0; i < n; ++i)
        mix[i] = drums[i] * s.drumLevel + bass[i] * s.bassLevel + lead[i] * s.leadLevel + pad[i] * s.padLevel;
    // Only the highest peaks (kick on bass) reach the saturator; the rest stays clean.
    Normalise(mix, 1.3f);
    for (float& v : mix) v = SoftClip(v);
    Normalise(mix, 0.8f);
    auto c = std::make_shared<eng::AudioClip>();
    c->name = s.name;
    c->sampleRate = sr;
    c->samples = std::move(mix);
    return c;
}

constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kDorian[7] = {0, 2, 3, 5, 7, 9, 10};
constexpr int kHarmonicMinor[7] = {0, 2, 3, 5, 7, 8, 11};

Instrument LeadSquare() {
    Instrument i;
    i.wave = Wave::Pulse;
    i.decay = 0.12f;
    i.sustain = 0.55f;
    i.cutoff = 2600;
    i.cutoffEnv = 2500;
    i.cutoffTau = 0.08f;
    i.vibrato = 0.15f;
    return i;
}
Instrument BassSaw() {
    Instrument i;
    i.wave = Wave::Saw;
    i.attack = 0.003f;
    i.decay = 0.1f;
    i.sustain = 0.5f;
    i.release = 0.04f;
    i.cutoff = 220;
    i.cutoffEnv = 1400;
    i.cutoffTau = 0.06f;
    return i;
}
Instrument PadSaw() {
    Instrument i;
    i.wave = Wave::Saw;
    i.attack = 0.35f;
    i.decay = 1.0f;
    i.sustain = 0.8f;
    i.release = 0.4f;
    i.cutoff = 900;
    i.detune = 0.08f;
    return i;
}

std::vector<Song> Songs() {
    std::vector<Song> v;
    {
        Song s{};
        s.name = "music_battle_0";  // A minor, driving
        s.bpm = 140;
        s.root = 69;
        s.scale = kMinor;
        s.bars = 8;
        s.chords = {0, 5, 2, 6};
        s.lead = {"4--4--7-6-4-2-0-", "5--5--9-7-5-3-2-", "6--6--9-7-6-4-2-", "8--8--a-8-6-5-4-",
                  "7---7-9-b-9-7-4-", "9---9-7-5-7-9-a-", "b-9-7-9-b---9-7-", "a-8-6-5-4-5-6-8-"};
        s.bass = "0.0.7.0.0.0.7.4.";
        s.kick = {"x...x...x...x..."};
        s.snare = {"....x.......x...", "....x.......x...", "....x.......x...", "....x.....x.xoxx"};
        s.hat = {"o.x.o.x.o.x.o.xo"};
        s.leadIns = LeadSquare();
        s.bassIns = BassSaw();
        v.push_back(s);
    }
    {
        Song s{};
        s.name = "music_battle_1";  // D dorian, syncopated and quick
        s.bpm = 152;
        s.root = 62 + 12;
        s.scale = kDorian;
        s.bars = 8;
        s.chords = {0, 3, 6, 0, 0, 3, 4, 6};
        s.lead = {"7--4--7-9--7--4-", "a--7--a-c--a--7-", "8--6--8-a--8--6-", "7-8-9-b-9-8-7-4-",
                  "e---b---9-b-7---", "c---a---7-8-a---", "b---8---6-8-b-d-", "a-9-8-6-8-9-a-b-"};
        s.bass = "0..0..7.0..0.47.";
        s.kick = {"x..x..x...x..x.."};
        s.snare = {"....x.......x..o", "....x.......x...", "....x.......x..o", "....x...o.x.x.xx"};
        s.hat = {"x.x.x.x.x.x.x.xO"};
        s.leadIns = LeadSquare();
        s.leadIns.wave = Wave::Square;
        s.leadIns.cutoff = 2000;
        s.bassIns = BassSaw();
        s.leadLevel = 0.42f;
        s.echo = 0.25f;
        v.push_back(s);
    }
    {
        Song s{};
        s.name = "music_battle_2";  // E harmonic minor, heavy gallop
        s.bpm = 128;
        s.root = 64;
        s.scale = kHarmonicMinor;
        s.bars = 8;
        s.chords = {0, 5, 3, 4};
        s.lead = {"0-0-2-4-7---4-2-", "5-5-7-9-c---9-7-", "3-3-5-7-a---7-5-", "4-6-8-b-d-b-8-6-",
                  "7---9-b-9-7-4---", "9---c-9-7-5-7---", "a-7-5-3-5-7-a-c-", "b---d-b-8-6-4---"};
        s.bass = "0.000.000.000.00";
        s.kick = {"x..xx...x..xx...", "x..xx...x..xx...", "x..xx...x..xx...", "x..xx...x.xxxxxx"};
        s.snare = {"....x.......x..."};
        s.hat = {"xoxoxoxoxoxoxoxo"};
        s.leadIns = LeadSquare();
        s.leadIns.wave = Wave::Saw;
        s.leadIns.cutoff = 1800;
        s.leadIns.detune = 0.1f;
        s.bassIns = BassSaw();
        s.bassIns.cutoffEnv = 900;
        s.leadLevel = 0.4f;
        v.push_back(s);
    }
    {
        Song s{};
        s.name = "music_menu";  // C major, slow and soft
        s.bpm = 92;
        s.root = 72;
        s.scale = kMajor;
        s.bars = 4;
        s.chords = {0, 4, 5, 3};
        s.lead = {"4---4-5-4---2---", "1---4---6-4-1---", "0---2---5-4-2---", "3---5---7---5-4-"};
        s.bass = "0.......4...0...";
        s.kick = {"x.......x..x...."};
        s.snare = {"........o......."};
        s.hat = {"..o...o...o...o."};
        s.leadIns.wave = Wave::Triangle;
        s.leadIns.attack = 0.01f;
        s.leadIns.decay = 0.35f;
        s.leadIns.sustain = 0.3f;
        s.leadIns.release = 0.25f;
        s.leadIns.cutoff = 3000;
        s.bassIns.wave = Wave::Sine;
        s.bassIns.decay = 0.4f;
        s.bassIns.sustain = 0.7f;
        s.bassIns.release = 0.15f;
        s.bassIns.cutoff = 1500;
        s.padIns = PadSaw();
        s.pad = true;
        s.echo = 0.4f;
        s.leadLevel = 0.45f;
        s.bassLevel = 0.55f;
        s.drumLevel = 0.28f;
        s.padLevel = 0.22f;
        v.push_back(s);
    }
    {
        Song s{};
        s.name = "music_classic";  // G major, square-wave bounce
        s.bpm = 124;
        s.root = 67;
        s.scale = kMajor;
        s.bars = 8;
        s.chords = {0, 3, 4, 0, 5, 3, 4, 0};
        s.lead = {"0-2-4-7-4-2-4---", "5-3-5-7-a-7-5---", "6-4-6-8-b-8-6---", "7---4---2---0---",
                  "9-7-5-7-9-b-9---", "a-9-7-5-3-5-7---", "8-6-4-6-8-9-a-b-", "7---4-2-0-------"};
        s.bass = "0...7...4...7...";
        s.kick = {"x.......x......."};
        s.snare = {"....x.......x..."};
        s.hat = {"..x...x...x...x."};
        s.leadIns = LeadSquare();
        s.leadIns.wave = Wave::Square;
        s.leadIns.cutoff = 5000;
        s.leadIns.cutoffEnv = 0;
        s.leadIns.vibrato = 0.1f;
        s.bassIns.wave = Wave::Triangle;
        s.bassIns.sustain = 0.8f;
        s.bassIns.cutoff = 3000;
        s.echo = 0.2f;
        s.leadLevel = 0.38f;
        s.bassLevel = 0.8f;
        s.drumLevel = 0.6f;
        v.push_back(s);
    }
    {
        Song s{};
        s.name = "music_coop";  // F major, bright and bouncy
        s.bpm = 132;
        s.root = 65;
        s.scale = kMajor;
        s.bars = 8;
        s.chords = {0, 2, 3, 4};
        s.lead = {"2-4-7-4-2-4-7-9-", "9---6-4-6---4-2-", "7---5-3-5-7-a-7-", "8---6-4-6-8---b-",
                  "9-9-b-9-7---4---", "9-8-6-4-6-8-9---", "a-a-c-a-7---5---", "b-a-8-6-8---b---"};
        s.bass = "0.7.0.7.0.7.0.7.";
        s.kick = {"x...x...x...x..."};
        s.snare = {"....x.......x...", "....x.......x...", "....x.......x...", "....x.......x.oo"};
        s.hat = {"..x...x...x...xO"};
        s.leadIns = LeadSquare();
        s.leadIns.wave = Wave::Pulse;
        s.leadIns.cutoff = 3500;
        s.bassIns = BassSaw();
        s.bassIns.cutoffEnv = 1000;
        s.padIns = PadSaw();
        s.pad = true;
        s.padLevel = 0.15f;
        s.leadLevel = 0.45f;
        v.push_back(s);
    }
    return v;
}

Sounds Build() {
    Sounds s;
    s.shot = Finish("shot", kSfxRate, Cannon(11, 0.5f, 45, 130, 0.04f, 0.1f, 1800, 0.02f, 900, 0.12f, 1.8f), 0.06f);
    s.shotEnemy =
        Finish("shotEnemy", kSfxRate, Cannon(12, 0.38f, 70, 160, 0.03f, 0.07f, 2400, 0.015f, 1200, 0.08f, 1.5f), 0.05f);
    s.hit = Finish("hit", kSfxRate,
                   Struck(13, 0.4f,
                          {{420, 0.16f, 1.0f},
                           {1087, 0.11f, 0.7f},
                           {1730, 0.08f, 0.6f},
                           {2410, 0.06f, 0.5f},
                           {3520, 0.045f, 0.35f},
                           {5110, 0.03f, 0.25f}},
                          3000, 1.5f, 150, 0.8f),
                   0.05f);
    {
        const int sr = kSfxRate;
        Samples r(Count(0.55, sr));
        Rng rng(14);
        Osc a, b;
        for (size_t i = 0; i < r.size(); ++i) {
            float t = static_cast<float>(i) / sr;
            float f = 1500 + 1700 * Decay(t, 0.12f);
            float x = a.Step(f, sr) + 0.3f * b.Step(f * 2.76f, sr) * Decay(t, 0.08f);
            r[i] = x * Attack(t, 0.003f) * Decay(t, 0.17f) + 0.5f * rng.Noise() * Decay(t, 0.003f);
        }
        s.ricochet = Finish("ricochet", sr, std::move(r), 0.05f);
    }
    s.explosion = Finish("explosion", kLowRate, Boom(15, 1.8f, 1.0f, 3500, 0.6f, 1.5f, kLowRate), 0.3f);
    s.smallExplosion = Finish("smallExplosion", kLowRate, Boom(16, 0.8f, 0.45f, 4500, 0.4f, 1.4f, kLowRate), 0.15f);
    s.mine = Finish(
        "mine", kSfxRate,
        [] {
            Samples b = Boom(17, 0.9f, 0.55f, 5000, 0.8f, 2.2f, kSfxRate);
            Samples c = Cannon(18, 0.9f, 55, 90, 0.03f, 0.2f, 3000, 0.02f, 2000, 0.15f, 1.0f);
            for (size_t i = 0; i < b.size(); ++i) b[i] = SoftClip(1.2f * (b[i] + 0.8f * c[i]));
            return b;
        }(),
        0.15f);
    s.coin = Finish("coin", kSfxRate, MakeCoin(), 0.05f);
    s.gem = Finish("gem", kSfxRate, MakeGem(), 0.08f);
    s.part =
        Finish("part", kSfxRate,
               Struck(19, 0.3f, {{2350, 0.09f, 1.0f}, {3480, 0.07f, 0.7f}, {5120, 0.05f, 0.5f}, {6890, 0.03f, 0.3f}},
                      6000, 0.8f, 900, 0.3f),
               0.04f);
    s.energy = Finish("energy", kSfxRate, MakeEnergy(), 0.05f);
    s.heal = Finish("heal", kLowRate, MakeHeal(), 0.15f);
    s.click = Finish("click", kSfxRate, MakeClick(), 0.01f);
    s.refuse = Finish("refuse", kSfxRate, MakeRefuse(), 0.01f);
    s.tick = Finish("tick", kSfxRate, MakeTick(), 0.02f);
    s.engine = MakeEngine();
    s.magic = Finish("magic", kSfxRate, MakeMagic(), 0.05f);
    s.thunder = Finish("thunder", kLowRate, MakeThunder(), 0.4f);
    s.quake = Finish("quake", kLowRate, MakeQuake(), 0.2f);
    s.flame = MakeFlame();
    s.levelUp = Finish("levelUp", kLowRate, MakeLevelUp(), 0.2f);
    s.gateOpen = Finish("gateOpen", kLowRate, MakeGateOpen(), 0.1f);
    std::vector<Song> songs = Songs();
    const Kit kit;
    for (size_t i = 0; i < 3; ++i) s.musicBattle[i] = RenderSong(songs[i], kit);
    s.musicMenu = RenderSong(songs[3], kit);
    s.musicClassic = RenderSong(songs[4], kit);
    s.musicCoop = RenderSong(songs[5], kit);
    s.all = {s.shot,           s.shotEnemy, s.hit,          s.ricochet, s.explosion,      s.smallExplosion,
             s.coin,           s.gem,       s.part,         s.energy,   s.heal,           s.click,
             s.refuse,         s.tick,      s.engine,       s.magic,    s.thunder,        s.quake,
             s.flame,          s.levelUp,   s.gateOpen,     s.mine,     s.musicBattle[0], s.musicBattle[1],
             s.musicBattle[2], s.musicMenu, s.musicClassic, s.musicCoop};
    return s;
}

}  // namespace

const Sounds& GetSounds() {
    static const Sounds sounds = Build();
    return sounds;
}

eng::ClipRef FindSound(const std::string& name) {
    static const std::unordered_map<std::string, eng::ClipRef> byName = [] {
        std::unordered_map<std::string, eng::ClipRef> m;
        for (const auto& c : GetSounds().all) m.emplace(c->name, c);
        return m;
    }();
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

eng::AudioSource* AddSound(eng::GameObject* o, const char* clip, float volume, bool loop) {
    auto* a = o->AddComponent<eng::AudioSource>();
    a->clip = FindSound(clip);
    a->volume = volume;
    a->loop = loop;
    return a;
}

}  // namespace game
