// The effects, each a small recipe over the synth blocks; every random part has a fixed seed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "assets/sound_recipes.h"
#include "assets/sound_synth.h"

namespace game::synth {
namespace {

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
        // The pitch falls from f0 + sweep toward f0. For "shot" that is from about 175 Hz down to
        // 45 Hz.
        float f = f0 + sweep * Decay(t, sweepTau);
        float thump = body.Step(f, sr) * Decay(t, bodyTau) * Attack(t, 0.002f);
        // One noise draw feeds both filters, so the random stream advances once per sample
        // whatever the tuning.
        float n = rng.Noise();
        crack.Run(n);
        // The mask passes on sample 0, so the filter is tuned before its first Run, and then once
        // every 32 samples, which spares a retune per sample. With rumbleHz at 900 the cutoff
        // slides from about 1020 Hz toward 390 Hz.
        if ((i & 31) == 0) mid.Set(rumbleHz * (0.3f + 0.7f * Decay(t, rumbleTau * 0.6f)) + 120, 0.7f, sr);
        mid.Run(n);
        float x = thump + crack.band * 4.0f * Decay(t, crackTau) + mid.low * 3.5f * Decay(t, rumbleTau);
        // The drive is applied before the clip, so raising it adds saturation and not just level.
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
    // Both coefficients depend on sr, so they must come from the same rate the loop uses to
    // compute t.
    const float tailA = PoleCoef(140, sr), popA = PoleCoef(1500, sr);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / sr;
        float n = rng.Noise();
        if ((i & 31) == 0) lp.Set(160 + bright * Decay(t, 0.12f * scale), 0.8f, sr);
        lp.Run(n);
        // The first factor fades the burst in over a few milliseconds. The two decays have weights
        // that add up to 1: the quick one gives the punch, the slow one the tail. Both stretch
        // with scale, so 0.45 turns the 0.3 s constant into 0.135 s.
        float env = (1 - Decay(t, 0.003f)) * (0.65f * Decay(t, 0.3f * scale) + 0.35f * Decay(t, 0.85f * scale));
        float body = lp.low * env * 1.4f;
        float low = tail.Lp(n, tailA) * 3.0f * Decay(t, 0.9f * scale) * (1 - Decay(t, 0.05f));
        // Dividing by scale makes small booms higher: the thump settles at 60 Hz for scale 1 and
        // near 84 Hz for scale 0.45.
        float thump = sub.Step(40 + 80 * Decay(t, 0.07f * scale) + 20 / scale, sr) * Decay(t, 0.35f * scale);
        // The odds are per sample, so the number of pops per second depends on sr as well as on
        // the decay. The second draw happens only when a pop fires, so changing the odds or the
        // decay also shifts all the noise that follows.
        if (rng.Unit() < 0.0025f * Decay(t, 0.45f * scale)) pop = (0.4f + 0.6f * rng.Unit()) * crackAmt;
        // A pop loses half its strength in about 115 samples. This too is counted in samples and
        // not in seconds.
        pop *= 0.994f;
        float crackle = popHp.Hp(rng.Noise() * pop, popA);
        s[i] = SoftClip(drive * (body + low + thump * 0.9f + crackle));
    }
    return s;
}

// One ringing mode: frequency in Hz, decay time in seconds, relative level. The recipes fill it by
// position, as in {420, 0.16f, 1.0f}, so the field order matters. They give higher partials
// shorter times, so the brightness dies first.
struct Partial {
    float freq, tau, amp;
};
// Struck metal: inharmonic partials ringing down, over a short noise tick.
Samples Struck(uint32_t seed, float seconds, const std::vector<Partial>& parts, float tickHz, float tickAmt,
               float thudHz, float thudAmt) {
    const int sr = kSfxRate;
    Samples s(Count(seconds, sr));
    Rng rng(seed);
    // Oscillator k belongs to parts[k] and keeps its phase from sample to sample.
    std::vector<Osc> osc(parts.size());
    // Random start phases keep the partials from all peaking together. They are drawn before the
    // tick noise, so adding a partial changes that noise as well.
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
        // With random phases the sum need not start at zero, so this very short ramp covers the
        // jump at the first sample.
        s[i] = x * Attack(t, 0.0008f);
    }
    return s;
}

// A bright tone: a few harmonics, plucked.
float Chime(Osc& o, float freq, float t, float tau) {
    // A negative time means the note has not begun. Returning before Step leaves the oscillator at
    // its starting phase until it does.
    if (t < 0) return 0;
    // Step must come first: the overtones below are read from the phase it leaves in o.p, which
    // locks them to the fundamental without oscillators of their own.
    float p0 = o.Step(freq, kSfxRate);
    float x =
        p0 + 0.35f * SinCycles(Frac(o.p * 2)) + 0.12f * SinCycles(Frac(o.p * 3)) + 0.06f * SinCycles(Frac(o.p * 4.2f));
    return x * Attack(t, 0.002f) * Decay(t, tau);
}

// Two notes, the second a fourth higher and 75 ms later. It rings more than twice as long, so the
// sound ends on the upper note.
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
            // Skipping the note also skips its Step calls, so both of its oscillators start fresh
            // when its turn comes.
            if (tk < 0) continue;
            float m = mod[k].Step(notes[k] * 3.5f, kSfxRate);
            // Only the phase is wanted here. The output is computed below from car[k].p plus the
            // modulation.
            car[k].Step(notes[k], kSfxRate);
            // The modulation depth fades faster than the note, so each one starts bright and ends
            // close to a plain sine. The largest phase push is about 1.2 * 0.16 = 0.19 cycles.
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
    // Starting sparkT at 1 puts it past any threshold used below, so the first sparkle fires on
    // the first sample.
    float sparkFreq = 3000, sparkT = 1;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / sr;
        // The exponent grows linearly, so the pitch climbs by equal musical steps: 380 Hz at the
        // start, about 815 Hz at 0.25 s and 1746 Hz at 0.5 s, where std::min holds it.
        float f = 380 * std::pow(2.0f, 2.2f * std::min(t, 0.5f) / 0.5f);
        float m = main.Step(f, sr);
        float trem = 0.75f + 0.25f * SinAny(t * 18.0);
        float env = Attack(t, 0.04f) * (t < 0.45f ? 1 : Decay(t - 0.45f, 0.07f));
        float x = (m + 0.3f * SinCycles(Frac(main.p * 2))) * trem * env * 0.6f;
        // Sparkles: short blips that climb with the sweep.
        sparkT += 1.0f / sr;
        // The threshold is redrawn every sample, so a blip tends to fire soon after the 30 ms
        // minimum and not evenly up to 50 ms. The draw comes before the time test, so the random
        // stream keeps advancing after 0.55 s too.
        if (sparkT > 0.03f + 0.02f * rng.Unit() && t < 0.55f) {
            sparkT = 0;
            sparkFreq = (2000 + 2500 * rng.Unit()) * (1 + t);
        }
        x += spark.Step(sparkFreq, sr) * Decay(sparkT, 0.012f) * 0.35f * (t < 0.6f ? 1 : 0);
        s[i] = x;
    }
    return s;
}

// A rising major chord whose notes enter 80 ms apart. The slow 60 ms attacks and long decays let
// them overlap into one swell.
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
            // The vibrato runs on the note's own time, so each note starts at its true pitch and
            // then sways by 0.3 percent, about 1.6 Hz on the lowest.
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
        // The noise fades four times as fast as the tone, so it only sharpens the very start.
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
        // Two tones an octave apart. The lower one is quieter but lasts longer, so the pitch seems
        // to drop as the tick fades.
        s[i] = a.Step(2100, sr) * Decay(t, 0.008f) + 0.6f * b.Step(1050, sr) * Decay(t, 0.014f) +
               0.3f * rng.Noise() * Decay(t, 0.001f);
    }
    return s;
}

// A naive saw: fine for low buzzes that a filter darkens.
float Saw(float p) { return 2 * p - 1; }

// Two saws 6 Hz apart beat against each other to make a rough buzz, which is heard twice with a
// short gap.
Samples MakeRefuse() {
    const int sr = kSfxRate;
    Samples s(Count(0.36, sr));
    float p1 = 0, p2 = 0;
    OnePole lp1, lp2;
    const float a = PoleCoef(1100, sr);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / sr;
        p1 += 98.0f / sr;
        // The wrap keeps the phase in 0 to 1, which Saw needs to stay between -1 and 1.
        p1 -= std::floor(p1);
        p2 += 104.0f / sr;
        p2 -= std::floor(p2);
        // Two one-pole filters in series cut the saws' upper harmonics more steeply than one
        // would.
        float x = lp2.Lp(lp1.Lp(Saw(p1) + Saw(p2), a), a);
        // A trapezoid from 0 to 1 with a 6 ms rise and a 12 ms fall. For gate(0, 0.13f) it gives
        // 0.5 at 3 ms and again at 124 ms.
        auto gate = [t](float on, float off) {
            // The zero has to be a float: both returns must have the same type for the lambda's
            // return type to be deduced.
            if (t < on || t > off) return 0.0f;
            return std::min(1.0f, std::min((t - on) / 0.006f, (off - t) / 0.012f));
        };
        // The two windows do not overlap, so their sum stays within 0 to 1. The phases and filters
        // keep running through the gap.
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
        // Half a sine over the whole length: 0 at the start, 1 at 0.45 s and back to about 0. It
        // steers both the filter sweep, 400 to 3600 Hz and back, and the loudness. It must not go
        // negative, because std::pow with the exponent 1.5 would then give NaN, so t has to stay
        // within len.
        float arc = std::sin(static_cast<float>(kPi) * t / len);
        if ((i & 31) == 0) bp.Set(400 + 3200 * arc * arc, 2.2f, sr);
        bp.Run(rng.Noise());
        // Both tones rise by the same factor, so they stay a fifth apart while the pitch nearly
        // doubles.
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
    // Wander takes a seed of its own, so the wobble does not use up draws from rng.
    Wander wob(99);
    const float ra = PoleCoef(170, sr);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / sr;
        float n = rng.Noise();
        crack.Run(n);
        mid.Run(n);
        // A second, weaker crack follows 120 ms after the first. The test keeps its decay from
        // being fed a negative time.
        float cracks = crack.high * (Decay(t, 0.05f) + (t > 0.12f ? 0.7f * Decay(t - 0.12f, 0.06f) : 0));
        float midEnv = Decay(t, 0.3f) * (1 - Decay(t, 0.01f));
        // The two low-pass stages remove most of the noise's energy, and the gain of 9 makes up
        // for it. The last factor lets the rumble swell in behind the crack.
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
        // A linear rise over 0.3 s, a steady level until 1.2 s, then a decay.
        float env = std::min(1.0f, t / 0.3f) * (t > 1.2f ? Decay(t - 1.2f, 0.3f) : 1.0f);
        float low = l2.Lp(l1.Lp(n, la), la) * 12.0f * (0.5f + 0.5f * wob.Step(6, sr));
        float rat = rattle.band * (0.2f + 0.8f * shake.Step(14, sr)) * 1.2f;
        float x = low + rat + 0.5f * sub.Step(33 + 4 * SinAny(t * 0.7), sr);
        // The envelope sits outside the clip, so the shaking keeps the same saturation as it fades
        // and only gets quieter.
        s[i] = SoftClip(1.3f * x) * env;
    }
    return s;
}

Samples MakeLevelUp() {
    const int sr = kLowRate;
    Samples s(Count(1.45, sr));
    // The first four entries of the table are a quick run upward, the last four a chord struck
    // together at 0.42 s. The loop tells them apart by index, so their order matters.
    struct Note {
        float freq, start, hold;
    };
    const Note notes[] = {{783.99f, 0.0f, 0.11f}, {1046.5f, 0.1f, 0.11f}, {1318.5f, 0.2f, 0.11f},
                          {1568.0f, 0.3f, 0.12f}, {523.25f, 0.42f, 0.9f}, {1046.5f, 0.42f, 0.9f},
                          {1318.5f, 0.42f, 0.9f}, {1568.0f, 0.42f, 0.9f}};
    // One main and one detuned oscillator per note. Both sizes and the loop bound must match the
    // eight entries above.
    Osc o[8], d[8];
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / sr;
        float x = 0;
        for (int k = 0; k < 8; ++k) {
            float tk = t - notes[k].start;
            // A run note is dropped half a second after its hold, more than six of its 0.08 s
            // release times, when it has all but faded. The first one stops at 0.61 s.
            if (tk < 0 || (k < 4 && tk > notes[k].hold + 0.5f)) continue;
            // Odd harmonics for a brassy call, a detuned twin for shimmer.
            float v = o[k].Step(notes[k].freq, sr);
            float p = o[k].p;
            v += SinCycles(Frac(p * 3)) / 4 + SinCycles(Frac(p * 5)) / 9;
            // The twin is 0.4 percent sharp, so a 1046.5 Hz note beats about four times a second.
            v += 0.5f * d[k].Step(notes[k].freq * 1.004f, sr);
            // The level sinks from 1 to 0.7 during the hold and the release starts from 0.7, so
            // there is no step where the two meet.
            float env = Attack(tk, 0.006f) *
                        (tk < notes[k].hold ? 1 - 0.3f * tk / notes[k].hold : 0.7f * Decay(tk - notes[k].hold, 0.08f));
            // Chord notes replace that shape with one long decay.
            if (k >= 4) env = Attack(tk, 0.01f) * Decay(tk, 0.5f);
            x += v * env;
        }
        s[i] = x;
    }
    return s;
}

Samples MakeGateOpen() {
    const int sr = kLowRate;
    // thudAt splits the sound: the sliding layers end there and the thud begins.
    const float len = 1.6f, thudAt = 1.3f;
    Samples s(Count(len, sr));
    Rng rng(555);
    Svf grind, scrape, thudLp;
    grind.Set(350, 3.0f, sr);
    scrape.Set(1900, 8.0f, sr);
    thudLp.Set(500, 0.7f, sr);
    Wander sw(3);
    Osc hum, thud;
    // Starting sinceClick at 1 makes the first ratchet click fall on the first sample.
    float ratchet = 0, sinceClick = 1;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / sr;
        float n = rng.Noise();
        grind.Run(n);
        scrape.Run(n);
        // This filter runs from the start although its output is used only after thudAt, so it is
        // already settled when the thud needs it.
        thudLp.Run(n);
        sinceClick += 1.0f / sr;
        // About 17 clicks a second, each with a random strength from 0.5 to 1, until the gate
        // stops.
        if (t < thudAt && sinceClick > 1.0f / 17) {
            sinceClick = 0;
            ratchet = 0.5f + 0.5f * rng.Unit();
        }
        float click = ratchet * Decay(sinceClick, 0.012f);
        // The slide fades in, then drops linearly to zero over the last 50 ms: at 1.275 s it is at
        // half. The movement is thus silent when the thud lands.
        float slide = t < thudAt ? Attack(t, 0.06f) * (t > thudAt - 0.05f ? (thudAt - t) / 0.05f : 1) : 0;
        float h = hum.Step(55, sr);
        float motor = h + 0.5f * SinCycles(Frac(hum.p * 2)) + 0.33f * SinCycles(Frac(hum.p * 3));
        // A click does not add a sound of its own: it lifts the gain of the grinding noise from
        // 0.6 to as much as 2.6.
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
    // One second of loop plus 0.2 s extra, which FinishLoop gets as the overlap for the
    // cross-fade.
    Samples s(total, 0);
    const int f0 = 40, harmonics = 28;
    Rng rng(404);
    // One slot more than there are harmonics, so that k from 1 to 28 can index directly. Slot 0 is
    // not read.
    float amp[harmonics + 1], phase[harmonics + 1];
    for (int k = 1; k <= harmonics; ++k) {
        float f = static_cast<float>(f0 * k);
        // Two resonance peaks: height 1 at 170 Hz and height 0.5 at 520 Hz, falling to half at 90
        // and 160 Hz to either side. The fourth harmonic, 160 Hz, gets about 0.99 + 0.08.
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
        // Taking i modulo n makes the extra 0.2 s repeat the opening of the loop in wobble and
        // chug, so both sides of the cross-fade agree.
        float cyc = static_cast<float>(i % static_cast<size_t>(n)) * f0 / sr;  // periodic over the second
        float x = wave[i % period];
        int c = static_cast<int>(cyc);
        float fr = cyc - static_cast<float>(c);
        // A smoothstep: its slope is zero at both ends, so the level passes from one cycle's value
        // to the next without a kink. A quarter of the way through a cycle it is at 0.156.
        float w = fr * fr * (3 - 2 * fr);
        // c runs from 0 to 39, and the modulo leads cycle 39 back to jitter[0], which closes the
        // wobble into a loop.
        float j = jitter[c % f0] + (jitter[(c + 1) % f0] - jitter[c % f0]) * w;
        // Eight whole swells a second, so this also ends where it began.
        float chug = 0.85f + 0.15f * SinCycles(Frac(static_cast<float>(i % static_cast<size_t>(n)) * 8.0f / sr));
        // The noise and the filter state do not repeat, so this is the part that needs the
        // overlap.
        float rumble = r2.Lp(r1.Lp(rng.Noise(), ra), ra) * 6.0f;
        s[i] = SoftClip(0.5f * x * j * chug + rumble);
    }
    // The periodic part already joins; the cross-fade joins the noise.
    return FinishLoop("engine", sr, std::move(s), overlap);
}

// Nothing here is periodic, so the loop depends entirely on the 0.25 s overlap. There is no fade
// in or out, since that would be heard at each repeat.
eng::ClipRef MakeFlame() {
    const int sr = kSfxRate;
    const double overlap = 0.25;
    Samples s(Count(1.0 + overlap, sr));
    Rng rng(808);
    Svf hiss, roar;
    hiss.Set(2600, 0.7f, sr);
    roar.Set(450, 0.8f, sr);
    // Separate seeds and speeds let the hiss flicker quickly while the roar swells slowly,
    // independently of each other.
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

}  // namespace

// Nothing is rendered here: each entry pairs a name and the address of a slot in s with a function
// that makes the clip when called. Because of those addresses, s must stay in place for as long as
// the recipes are used. The lambdas capture nothing and ignore their int argument, so a clip
// depends only on the constants written here. The rate given to Finish must be the one the samples
// were made at.
void AddEffects(Sounds& s, std::vector<Recipe>& out) {
    out.push_back({"shot", &s.shot, [](int) {
                       return Finish("shot", kSfxRate,
                                     Cannon(11, 0.5f, 45, 130, 0.04f, 0.1f, 1800, 0.02f, 900, 0.12f, 1.8f), 0.06f);
                   }});
    // Shorter, higher and less driven than the "shot" recipe, so the two can be told apart.
    out.push_back({"shotEnemy", &s.shotEnemy, [](int) {
                       return Finish("shotEnemy", kSfxRate,
                                     Cannon(12, 0.38f, 70, 160, 0.03f, 0.07f, 2400, 0.015f, 1200, 0.08f, 1.5f), 0.05f);
                   }});
    out.push_back({"hit", &s.hit, [](int) {
                       return Finish("hit", kSfxRate,
                                     Struck(13, 0.4f,
                                            {{420, 0.16f, 1.0f},
                                             {1087, 0.11f, 0.7f},
                                             {1730, 0.08f, 0.6f},
                                             {2410, 0.06f, 0.5f},
                                             {3520, 0.045f, 0.35f},
                                             {5110, 0.03f, 0.25f}},
                                            3000, 1.5f, 150, 0.8f),
                                     0.05f);
                   }});
    out.push_back({"ricochet", &s.ricochet, [](int) {
                       const int sr = kSfxRate;
                       Samples r(Count(0.55, sr));
                       Rng rng(14);
                       Osc a, b;
                       for (size_t i = 0; i < r.size(); ++i) {
                           float t = static_cast<float>(i) / sr;
                           // The whine falls from about 3200 Hz toward 1500 Hz. The second tone
                           // follows at 2.76 times that, not a whole multiple, which makes it
                           // sound metallic.
                           float f = 1500 + 1700 * Decay(t, 0.12f);
                           float x = a.Step(f, sr) + 0.3f * b.Step(f * 2.76f, sr) * Decay(t, 0.08f);
                           r[i] = x * Attack(t, 0.003f) * Decay(t, 0.17f) + 0.5f * rng.Noise() * Decay(t, 0.003f);
                       }
                       return Finish("ricochet", sr, std::move(r), 0.05f);
                   }});
    out.push_back({"explosion", &s.explosion, [](int) {
                       return Finish("explosion", kLowRate, Boom(15, 1.8f, 1.0f, 3500, 0.6f, 1.5f, kLowRate), 0.3f);
                   }});
    out.push_back({"smallExplosion", &s.smallExplosion, [](int) {
                       return Finish("smallExplosion", kLowRate, Boom(16, 0.8f, 0.45f, 4500, 0.4f, 1.4f, kLowRate),
                                     0.15f);
                   }});
    out.push_back({"mine", &s.mine, [](int) {
                       Samples b = Boom(17, 0.9f, 0.55f, 5000, 0.8f, 2.2f, kSfxRate);
                       Samples c = Cannon(18, 0.9f, 55, 90, 0.03f, 0.2f, 3000, 0.02f, 2000, 0.15f, 1.0f);
                       // The loop indexes c by the size of b, so both layers must keep the same
                       // length and rate, here 0.9 s at kSfxRate. The mix is clipped again because
                       // the sum can exceed what each layer was limited to.
                       for (size_t i = 0; i < b.size(); ++i) b[i] = SoftClip(1.2f * (b[i] + 0.8f * c[i]));
                       return Finish("mine", kSfxRate, std::move(b), 0.15f);
                   }});
    out.push_back({"coin", &s.coin, [](int) { return Finish("coin", kSfxRate, MakeCoin(), 0.05f); }});
    out.push_back({"gem", &s.gem, [](int) { return Finish("gem", kSfxRate, MakeGem(), 0.08f); }});
    out.push_back({"part", &s.part, [](int) {
                       return Finish(
                           "part", kSfxRate,
                           Struck(19, 0.3f,
                                  {{2350, 0.09f, 1.0f}, {3480, 0.07f, 0.7f}, {5120, 0.05f, 0.5f}, {6890, 0.03f, 0.3f}},
                                  6000, 0.8f, 900, 0.3f),
                           0.04f);
                   }});
    out.push_back({"energy", &s.energy, [](int) { return Finish("energy", kSfxRate, MakeEnergy(), 0.05f); }});
    out.push_back({"heal", &s.heal, [](int) { return Finish("heal", kLowRate, MakeHeal(), 0.15f); }});
    out.push_back({"click", &s.click, [](int) { return Finish("click", kSfxRate, MakeClick(), 0.01f); }});
    out.push_back({"refuse", &s.refuse, [](int) { return Finish("refuse", kSfxRate, MakeRefuse(), 0.01f); }});
    out.push_back({"tick", &s.tick, [](int) { return Finish("tick", kSfxRate, MakeTick(), 0.02f); }});
    // MakeEngine already returns a finished loop from FinishLoop, so it does not go through
    // Finish. The "flame" recipe works the same way.
    out.push_back({"engine", &s.engine, [](int) { return MakeEngine(); }});
    out.push_back({"magic", &s.magic, [](int) { return Finish("magic", kSfxRate, MakeMagic(), 0.05f); }});
    out.push_back({"thunder", &s.thunder, [](int) { return Finish("thunder", kLowRate, MakeThunder(), 0.4f); }});
    out.push_back({"quake", &s.quake, [](int) { return Finish("quake", kLowRate, MakeQuake(), 0.2f); }});
    out.push_back({"flame", &s.flame, [](int) { return MakeFlame(); }});
    out.push_back({"levelUp", &s.levelUp, [](int) { return Finish("levelUp", kLowRate, MakeLevelUp(), 0.2f); }});
    out.push_back({"gateOpen", &s.gateOpen, [](int) { return Finish("gateOpen", kLowRate, MakeGateOpen(), 0.1f); }});
}

}  // namespace game::synth
