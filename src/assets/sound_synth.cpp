/*
 * Turns a rendered buffer into a clip: the two finishers shape its ends, scale it with Normalise
 * and move it into MakeClip, which packs it.
 */
#include "assets/sound_synth.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace game::synth {

eng::ClipRef MakeClip(const char* name, int rate, Samples s) {
    auto c = std::make_shared<eng::AudioClip>();
    c->name = name;
    c->sampleRate = rate;
    c->samples = std::move(s);
    c->Pack();  // held as 16-bit from here
    return c;
}

float Peak(const Samples& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}
void Normalise(Samples& s, float peak) {
    float p = Peak(s);
    // Silence stays as it is; the gain would otherwise divide by zero.
    if (p <= 0) return;
    float g = peak / p;
    for (float& v : s) v *= g;
}

eng::ClipRef Finish(const char* name, int rate, Samples s, float fadeOut) {
    // 44 samples at 44100 Hz, or the whole buffer if it is shorter.
    size_t in = std::min(s.size(), Count(0.001, rate));
    for (size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(in);
    size_t out = std::min(s.size(), Count(fadeOut, rate));
    for (size_t i = 0; i < out; ++i) {
        // With i + 1 the weight reaches zero on the very last sample.
        float w = 0.5f + 0.5f * std::cos(static_cast<float>(kPi) * static_cast<float>(i + 1) / static_cast<float>(out));
        s[s.size() - out + i] *= w;
    }
    // Scaled after the fades, since they can lower the peak.
    Normalise(s, 0.8f);
    return MakeClip(name, rate, std::move(s));
}

eng::ClipRef FinishLoop(const char* name, int rate, Samples s, double overlap) {
    size_t x = Count(overlap, rate);
    // The render must be at least `overlap` long, or this unsigned difference wraps.
    size_t n = s.size() - x;
    for (size_t i = 0; i < x; ++i) {
        float w = static_cast<float>(i) / static_cast<float>(x);
        float a = std::sin(w * static_cast<float>(kPi) * 0.5f), b = std::cos(w * static_cast<float>(kPi) * 0.5f);
        // At i = 0 this is s[n] alone, the sample that followed s[n - 1], so the loop's end runs
        // on into its start.
        s[i] = s[i] * a + s[n + i] * b;  // equal power: the layers are uncorrelated noise and partials
    }
    s.resize(n);
    Normalise(s, 0.8f);
    return MakeClip(name, rate, std::move(s));
}

}  // namespace game::synth
