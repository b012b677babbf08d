#include "platform/services.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace eng {

static uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void Random::Seed(uint64_t seed) {
    uint64_t x = seed;
    for (int i = 0; i < 4; i += 2) {
        uint64_t v = SplitMix(x);
        s_[i] = static_cast<uint32_t>(v);
        s_[i + 1] = static_cast<uint32_t>(v >> 32);
    }
    draws_ = 0;
}

static inline uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint32_t Random::Next() {
    ++draws_;
    uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int Random::R(int a, int b) {
    if (b <= a) return a;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
    // Lemire's multiply-shift: unbiased enough for a game, and no division.
    uint64_t v = (static_cast<uint64_t>(Next()) * span) >> 32;
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(v));
}

float Random::F(float a, float b) {
    if (b < a) std::swap(a, b);
    // 24 random bits over [0, 1] with both ends reachable.
    float u = static_cast<float>(Next() >> 8) / static_cast<float>((1u << 24) - 1);
    // Rounding can carry the top draws a hair past b.
    return std::fmin(b, a + (b - a) * u);
}

int Clock::DayOfMonth() const {
    if (fixedDay_ > 0) return fixedDay_;
    std::time_t t = std::time(nullptr);
    std::tm tmv{};
    localtime_r(&t, &tmv);
    return tmv.tm_mday;
}

void Log::Line(const std::string& text) {
    lines_.push_back(text);
    if (lines_.size() > 4096) lines_.erase(lines_.begin(), lines_.begin() + 2048);
    if (echo) std::fprintf(stderr, "%s\n", text.c_str());
}

std::vector<std::string> Log::Errors() const {
    std::vector<std::string> out;
    for (const std::string& l : lines_)
        if (l.rfind(kErrorPrefix, 0) == 0) out.push_back(l);
    return out;
}

bool Log::Has(const std::string& text) const { return std::find(lines_.begin(), lines_.end(), text) != lines_.end(); }

void StandInAdService::Initialize(const std::string& gameId, bool) {
    initialized_ = true;
    lastGameId = gameId;
    ++initCount;
}

void StandInAdService::AddListener(IAdListener* l) {
    if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}

void StandInAdService::RemoveListener(IAdListener* l) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

void StandInAdService::Show(const std::string& placement) { showing = placement; }

void StandInAdService::ReportReady(const std::string& placement) {
    auto copy = listeners_;
    for (auto* l : copy)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) l->OnAdReady(placement);
}

void StandInAdService::ReportFinished(const std::string& placement, AdResult r) {
    showing.clear();
    auto copy = listeners_;
    for (auto* l : copy)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) l->OnAdFinished(placement, r);
}

}  // namespace eng
