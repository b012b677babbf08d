#pragma once
// The two advertising game identifiers: seven-digit decimal strings. A value set from the command line
// wins over the environment (TANKS_AD_TRANSITION_ID, TANKS_AD_REWARDED_ID), which wins over the built-in
// default.
#include <string>

namespace game {

// The identifier a scene with a FinishController initialises the ad service with.
const std::string& TransitionGameId();
// The identifier of the rewarded-video buttons and the battle start.
const std::string& RewardedGameId();

// From the command line. Returns false, changing nothing, unless `id` is seven decimal digits; an empty
// `id` drops an earlier setting.
bool SetTransitionGameId(const std::string& id);
bool SetRewardedGameId(const std::string& id);

// Seven decimal digits: the form the ad service expects.
bool IsAdGameId(const std::string& id);

}  // namespace game
