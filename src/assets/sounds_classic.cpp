/*
 * Builds four short jingles by summing notes and noise bursts into float buffers, then levels,
 * fades and packs each one into a clip. The clips sit in one map, built on the first lookup and
 * kept from then on; a name that is not in it goes on to FindSound. Note and Noise add to what the
 * buffer holds and grow it when needed, so layers may overlap and come in any order. Clip has to
 * come last, because it scales and fades the finished mix.
 */
#include "assets/sounds_classic.h"

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "assets/sounds.h"

namespace game {

namespace {

constexpr int kRate = 44100;
constexpr float kTau = 6.2831853f;

using Samples = std::vector<float>;

// Note 69 is 440 Hz and 12 steps double the frequency, so 81 gives 880 Hz.
float Midi(float note) { return 440.0f * std::pow(2.0f, (note - 69) / 12); }

// A note at `t0` seconds: a soft square with a sine under it, a quick attack and an exponential tail.
void Note(Samples& s, float t0, float dur, float note, float gain, float square = 0.35f) {
    const float f = Midi(note);
    const size_t a = static_cast<size_t>(t0 * kRate), n = static_cast<size_t>(dur * kRate);
    if (s.size() < a + n) s.resize(a + n);
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The attack takes 8 ms, about 353 samples, so the note does not start with a click. The
        // tail is down to exp(-3.2), about 4%, at the end of `dur`, however long that is.
        const float env = std::min(1.0f, t / 0.008f) * std::exp(-3.2f * t / dur);
        const float ph = f * t;
        const float sq = (ph - std::floor(ph)) < 0.5f ? 1.0f : -1.0f;
        s[a + i] += gain * env * ((1 - square) * std::sin(kTau * ph) + square * sq * 0.6f);
    }
}

void Noise(Samples& s, float t0, float dur, float gain, float lowpass) {
    const size_t a = static_cast<size_t>(t0 * kRate), n = static_cast<size_t>(dur * kRate);
    if (s.size() < a + n) s.resize(a + n);
    uint32_t x = 0x9e3779b9u;
    float y = 0;
    for (size_t i = 0; i < n; ++i) {
        // Xorshift from a fixed nonzero seed: each call makes the same noise, and the state cannot
        // reach zero, where it would stick.
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        const float w = static_cast<float>(x) / 4294967296.0f * 2 - 1;
        // One-pole low-pass: 0.02 leaves the rumble of the loss, 0.5 the brighter clicks of the
        // upgrade.
        y += lowpass * (w - y);
        const float t = static_cast<float>(i) / kRate;
        s[a + i] += gain * y * std::min(1.0f, t / 0.02f) * std::exp(-2.5f * t / dur);
    }
}

eng::ClipRef Clip(const char* name, Samples s) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    // A silent buffer has no peak to divide by and stays as it is.
    if (peak > 0)
        for (float& v : s) v *= 0.8f / peak;
    // The last 20 ms (882 samples), or the whole clip if it is shorter, fade in a straight line to
    // exactly 0, so the end does not click.
    const size_t out = std::min<size_t>(s.size(), kRate / 50);
    for (size_t i = 0; i < out; ++i) s[s.size() - out + i] *= 1 - static_cast<float>(i + 1) / static_cast<float>(out);
    auto c = std::make_shared<eng::AudioClip>();
    c->name = name;
    c->sampleRate = kRate;
    c->samples = std::move(s);
    c->Pack();  // held as 16-bit from here
    return c;
}

std::map<std::string, eng::ClipRef> Build() {
    std::map<std::string, eng::ClipRef> m;
    Samples win;  // G major: up the arpeggio, then the chord held
    const float up[] = {67, 71, 74, 79};
    for (int i = 0; i < 4; ++i) Note(win, 0.11f * static_cast<float>(i), 0.3f, up[i], 0.7f);
    for (float n : {79.0f, 83.0f, 86.0f}) Note(win, 0.46f, 0.9f, n, 0.45f, 0.2f);
    m["classic_win"] = Clip("classic_win", std::move(win));
    Samples lose;  // down a minor line over a low rumble
    const float down[] = {64, 62, 60, 55};
    for (int i = 0; i < 4; ++i) Note(lose, 0.18f * static_cast<float>(i), 0.42f, down[i], 0.6f, 0.5f);
    Noise(lose, 0, 1.3f, 0.5f, 0.02f);
    Note(lose, 0.72f, 0.8f, 43, 0.5f, 0.1f);
    m["classic_lose"] = Clip("classic_lose", std::move(lose));
    Samples fresh;  // a sweep up a bright chord, sparkles on top
    const float chord[] = {72, 76, 79, 84, 88, 91};
    for (int i = 0; i < 6; ++i) Note(fresh, 0.06f * static_cast<float>(i), 0.7f, chord[i], 0.5f, 0.15f);
    // Pure sines alternating between notes 96 and 99, begun while the chord still rings.
    for (int i = 0; i < 5; ++i)
        Note(fresh, 0.42f + 0.07f * static_cast<float>(i), 0.18f, 96.0f + static_cast<float>(i % 2) * 3, 0.25f, 0);
    m["classic_newTank"] = Clip("classic_newTank", std::move(fresh));
    Samples up2;  // a ratchet of three clicks, then a ding
    for (int i = 0; i < 3; ++i) Noise(up2, 0.045f * static_cast<float>(i), 0.035f, 0.7f, 0.5f);
    Note(up2, 0.15f, 0.3f, 88, 0.6f, 0.1f);
    m["classic_upgrade"] = Clip("classic_upgrade", std::move(up2));
    return m;
}

}  // namespace

eng::ClipRef ClassicSound(const std::string& name) {
    static const std::map<std::string, eng::ClipRef> clips = Build();
    auto it = clips.find(name);
    return it != clips.end() ? it->second : FindSound(name);
}

eng::AudioSource* AddClassicSound(eng::GameObject* o, const char* clip, float volume) {
    auto* a = o->AddComponent<eng::AudioSource>();
    a->clip = ClassicSound(clip);
    a->volume = volume;
    return a;
}

}  // namespace game
