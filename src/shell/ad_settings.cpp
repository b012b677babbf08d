#include "shell/ad_settings.h"

#include <cstdlib>

namespace game {

namespace {

struct Setting {
    const char* env;
    const char* fallback;
    std::string set;    // from the command line; empty when none
    std::string value;  // what the getter last returned
};

Setting& Transition() {
    static Setting s{"TANKS_AD_TRANSITION_ID", "3912047", {}, {}};
    return s;
}

Setting& Rewarded() {
    static Setting s{"TANKS_AD_REWARDED_ID", "3912046", {}, {}};
    return s;
}

// Read afresh each time: it is asked once per scene start, and a changed environment takes effect.
const std::string& Resolve(Setting& s) {
    if (!s.set.empty()) {
        s.value = s.set;
    } else {
        const char* e = std::getenv(s.env);
        // A malformed value is ignored rather than handed to the ad service.
        s.value = e && IsAdGameId(e) ? e : s.fallback;
    }
    return s.value;
}

bool Assign(Setting& s, const std::string& id) {
    if (!id.empty() && !IsAdGameId(id)) return false;
    s.set = id;
    return true;
}

}  // namespace

bool IsAdGameId(const std::string& id) {
    if (id.size() != 7) return false;
    for (char c : id)
        if (c < '0' || c > '9') return false;
    return true;
}

const std::string& TransitionGameId() { return Resolve(Transition()); }
const std::string& RewardedGameId() { return Resolve(Rewarded()); }
bool SetTransitionGameId(const std::string& id) { return Assign(Transition(), id); }
bool SetRewardedGameId(const std::string& id) { return Assign(Rewarded(), id); }

}  // namespace game
