#pragma once
// How the run's battles went, kept across scenes for the run's report: one entry per battle that ended.
#include <span>
#include <string>
#include <vector>

namespace game {

struct BattleRecord {
    int choosenLevel = 0;  // the map level
    int tank = 0;
    int biom = 0;
    std::string result;    // "won" (stage 16), "lost"; the report adds "running" for the battle on screen
    int level = 0;         // the stage reached
    int coins = 0, gems = 0, parts = 0;  // the battle's loot, the completion bonus included
    int kills = 0;
    int abilityUses = 0;  // presses of the ability button that fired it
    double gameTime = 0;   // seconds of game time from the scene's load
    std::string claim = "none";  // "none", "single" or "double"
    std::vector<std::string> skillsChosen;  // the level-up skills taken, in order
};

class BattleLog {
public:
    // Appends an entry and returns its index.
    static int Add(BattleRecord r);
    static void SetClaim(int index, const std::string& claim);
    // The skills of the battle in progress; the next entry added takes them (a new battle starts empty).
    static void SetPendingSkills(std::span<const std::string> skills);
    static const std::vector<BattleRecord>& Entries();
    static void Clear();  // tests

private:
    static std::vector<BattleRecord>& Store();
    static std::vector<std::string>& Pending();
};

}  // namespace game
