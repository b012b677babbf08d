#include "assets/sounds_coop.h"

#include <cmath>
#include <memory>
#include <vector>

namespace game {

namespace {

constexpr int kRate = 22050;
constexpr float kTau = 6.2831853f;

struct Note {
    float start, length, hz;
};

// Plucked, slightly bright notes: a few harmonics under a fast attack and an exponential fall.
eng::ClipRef Render(const char* name, const std::vector<Note>& notes, float seconds) {
    std::vector<float> s(static_cast<size_t>(seconds * kRate), 0.0f);
    for (const Note& n : notes) {
        const size_t i0 = static_cast<size_t>(n.start * kRate), len = static_cast<size_t>(n.length * kRate);
        for (size_t k = 0; k < len && i0 + k < s.size(); ++k) {
            const float t = static_cast<float>(k) / kRate;
            const float env = std::fmin(1.0f, t / 0.008f) * std::exp(-3.2f * t / n.length);
            const float p = kTau * n.hz * t;
            s[i0 + k] += env * (std::sin(p) + 0.35f * std::sin(2 * p) + 0.12f * std::sin(3 * p));
        }
    }
    float peak = 1e-6f;
    for (float v : s) peak = std::fmax(peak, std::fabs(v));
    for (size_t i = 0; i < s.size(); ++i) {
        s[i] *= 0.8f / peak;
        const size_t left = s.size() - i;  // a short fade at the very end
        if (left < 400) s[i] *= static_cast<float>(left) / 400.0f;
    }
    auto c = std::make_shared<eng::AudioClip>();
    c->name = name;
    c->sampleRate = kRate;
    c->samples = std::move(s);
    c->Pack();  // held as 16-bit from here
    return c;
}

}  // namespace

eng::ClipRef CoopSound(const std::string& name) {
    // F major, like the level's music: up the chord to a held top note; the loss steps down in minor.
    static const eng::ClipRef win = Render("coopWin",
                                           {{0.00f, 0.3f, 349.2f},
                                            {0.12f, 0.3f, 440.0f},
                                            {0.24f, 0.3f, 523.3f},
                                            {0.36f, 0.9f, 698.5f},
                                            {0.36f, 0.9f, 523.3f}},
                                           1.4f);
    static const eng::ClipRef lose = Render("coopLose",
                                            {{0.00f, 0.4f, 392.0f},
                                             {0.22f, 0.4f, 349.2f},
                                             {0.44f, 0.4f, 311.1f},
                                             {0.66f, 1.0f, 293.7f},
                                             {0.66f, 1.0f, 174.6f}},
                                            1.8f);
    if (name == "coopWin") return win;
    if (name == "coopLose") return lose;
    return nullptr;
}

}  // namespace game
