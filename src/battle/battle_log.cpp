#include "battle/battle_log.h"

#include <algorithm>
#include <utility>

#include "battle/skills.h"

#include "platform/context.h"

namespace game {

namespace {
// Kept by the game context: the run's log lives as long as its engine.
struct LogState {
    std::vector<BattleRecord> entries;
    std::vector<std::string> pending;
};
}  // namespace

std::vector<BattleRecord>& BattleLog::Store() { return eng::GameContext::Current().Get<LogState>().entries; }

std::vector<std::string>& BattleLog::Pending() { return eng::GameContext::Current().Get<LogState>().pending; }

void BattleLog::SetPendingSkills(std::span<const std::string> skills) {
    auto& p = Pending();
    p.reserve(std::max<size_t>(p.capacity(), kSkillCount));  // once a battle: the picks then copy into it
    p.assign(skills.begin(), skills.end());
}

int BattleLog::Add(BattleRecord r) {
    if (r.skillsChosen.empty()) r.skillsChosen = std::move(Pending());
    Pending().clear();
    Store().push_back(std::move(r));
    return static_cast<int>(Store().size()) - 1;
}

void BattleLog::SetClaim(int index, const std::string& claim) {
    if (index >= 0 && index < static_cast<int>(Store().size())) Store()[static_cast<size_t>(index)].claim = claim;
}

const std::vector<BattleRecord>& BattleLog::Entries() { return Store(); }

void BattleLog::Clear() {
    Store().clear();
    Pending().clear();
}

}  // namespace game
