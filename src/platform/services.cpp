/*
 * Date text is checked and formatted here, log lines are kept in a bounded buffer, and ad events
 * are passed to registered listeners. Seeding fills the four words that Random::Next then steps
 * through. The log and the ad service hold plain in-memory state, so Errors and Has can find just
 * the lines still kept, and ad listeners are borrowed pointers that must stay valid until removed.
 */
#include "platform/services.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

namespace eng {

static uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void Random::Seed(uint64_t seed) {
    // SplitMix advances x on each call and maps different inputs to different outputs, so the two
    // 64-bit values can't both be zero. An all-zero state would make Next return 0 forever.
    uint64_t x = seed;
    for (int i = 0; i < 4; i += 2) {
        uint64_t v = SplitMix(x);
        s_[i] = static_cast<uint32_t>(v);
        s_[i + 1] = static_cast<uint32_t>(v >> 32);
    }
    draws_ = 0;
}

bool ParseDate(const std::string& text, Date& out) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9') return false;
    // The digit check above keeps stoi from throwing. 2024-02-29 passes with a limit of 28 + 1,
    // while 1900-02-29 fails; on failure out is left untouched.
    int y = std::stoi(text.substr(0, 4)), m = std::stoi(text.substr(5, 2)), d = std::stoi(text.substr(8, 2));
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1) return false;
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return false;
    out = {y, m, d};
    return true;
}

std::string FormatDate(const Date& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

Date Clock::Today() const {
    // SetFixedDay leaves fixed_ alone, so when the days differ, year and month come back as 0.
    if (fixedDay_ > 0) return fixed_.day == fixedDay_ ? fixed_ : Date{0, 0, fixedDay_};
    std::time_t t = std::time(nullptr);
    std::tm tmv{};
    localtime_r(&t, &tmv);
    return {tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday};
}

int Clock::DayOfMonth() const { return fixedDay_ > 0 ? fixedDay_ : Today().day; }

void Log::Line(const std::string& text) {
    lines_.push_back(text);
    // The 4097th line drops the oldest 2048, leaving 2049; errorCount() still counts dropped
    // errors.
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
    // Cleared first, so a listener that calls Show from its callback keeps its new placement.
    showing.clear();
    auto copy = listeners_;
    // Checking the live list skips a listener that an earlier callback removed.
    for (auto* l : copy)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) l->OnAdFinished(placement, r);
}

}  // namespace eng
