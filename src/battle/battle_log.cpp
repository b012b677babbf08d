#include "battle/battle_log.h"

#include <utility>

namespace game {

std::vector<BattleRecord>& BattleLog::Store() {
    static std::vector<BattleRecord> v;
    return v;
}

std::vector<std::string>& BattleLog::Pending() {
    static std::vector<std::string> v;
    return v;
}

void BattleLog::SetPendingSkills(std::vector<std::string> skills) { Pending() = std::move(skills); }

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
