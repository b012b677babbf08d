#pragma once
// Small services the game asks of the platform: random numbers, the day of the month, the diagnostic log,
// and the advertising service.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace eng {

// A seeded generator (xoshiro128**: the same sequence on every toolchain). The engine keeps two: `random` for
// gameplay and `looks` for what only shows.
class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    // Inline: undrawn particles draw several numbers each, every frame.
    uint32_t Next() {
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
    // A whole number from a up to but not including b; a when b <= a.
    int R(int a, int b) {
        if (b <= a) return a;
        uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
        // Lemire's multiply-shift: unbiased enough for a game, and no division.
        uint64_t v = (static_cast<uint64_t>(Next()) * span) >> 32;
        return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(v));
    }
    // A real number between a and b with both ends possible, in either order of a and b.
    float F(float a, float b) {
        if (b < a) std::swap(a, b);
        // 24 random bits over [0, 1] with both ends reachable.
        float u = static_cast<float>(Next() >> 8) / static_cast<float>((1u << 24) - 1);
        // Rounding can carry the top draws a hair past b.
        return std::fmin(b, a + (b - a) * u);
    }
    // Moves on as n draws would, for a caller that has no use for them.
    void Skip(int n) {
        for (int i = 0; i < n; ++i) Next();
    }
    uint64_t draws() const { return draws_; }

private:
    static uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
    uint32_t s_[4]{};
    uint64_t draws_ = 0;
};

struct Date {
    int year = 0, month = 0, day = 0;
};
// "YYYY-MM-DD" of a real calendar day.
bool ParseDate(const std::string& text, Date& out);
std::string FormatDate(const Date& d);

// The device's local date, as the game needs it: the day of the month, 1 to 31. Injectable for tests, and
// fixed for a whole run by --today or a replay.
class Clock {
public:
    int DayOfMonth() const;
    Date Today() const;
    void SetFixedDay(int day) { fixedDay_ = day; }  // 0 returns to the real date
    void SetFixedDate(const Date& d) {
        fixed_ = d;
        fixedDay_ = d.day;
    }

private:
    int fixedDay_ = 0;
    Date fixed_;
};

// The diagnostic log: lines go to stderr in a real run and are kept for tests.
class Log {
public:
    void Line(const std::string& text);
    // A fault of the game itself (a call to a missing method, say): tests fail on any.
    void Error(const std::string& text) {
        ++errors_;
        Line(kErrorPrefix + text);
    }
    int errorCount() const { return errors_; }
    static constexpr const char* kErrorPrefix = "error: ";
    std::vector<std::string> Errors() const;
    const std::vector<std::string>& lines() const { return lines_; }
    bool Has(const std::string& text) const;
    void Clear() {
        lines_.clear();
        errors_ = 0;
    }
    bool echo = true;

private:
    std::vector<std::string> lines_;
    int errors_ = 0;
};

enum class AdResult { Failed, Skipped, Finished };

class IAdListener {
public:
    virtual ~IAdListener() = default;
    virtual void OnAdReady(const std::string& placement) = 0;
    virtual void OnAdFinished(const std::string& placement, AdResult result) = 0;
};

// The rewarded-video service. The stand-in behind it plays a short full-screen overlay (see the scenes).
class AdService {
public:
    virtual ~AdService() = default;
    virtual bool IsInitialized() const = 0;
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual void AddListener(IAdListener* l) = 0;
    virtual void RemoveListener(IAdListener* l) = 0;
    virtual void Show(const std::string& placement) = 0;
};

// Records calls and reports nothing by itself; tests and the overlay drive its reports.
class StandInAdService : public AdService {
public:
    bool IsInitialized() const override { return initialized_; }
    void Initialize(const std::string& gameId, bool testMode) override;
    void AddListener(IAdListener* l) override;
    void RemoveListener(IAdListener* l) override;
    void Show(const std::string& placement) override;
    // Reports to every listener (a copy of the list: a listener may remove itself).
    void ReportReady(const std::string& placement);
    void ReportFinished(const std::string& placement, AdResult r);

    std::string lastGameId;
    std::string showing;  // placement being shown, "" when none
    int initCount = 0;
    size_t ListenerCount() const { return listeners_.size(); }

private:
    bool initialized_ = false;
    std::vector<IAdListener*> listeners_;
};

}  // namespace eng
