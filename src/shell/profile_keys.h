#pragma once
// Every key of the player's profile, and the small rules all screens share when they read and write it.
#include <cstdint>
#include <initializer_list>
#include <string>

namespace eng {
class ProfileStore;
class Clock;
}  // namespace eng

namespace game {

namespace keys {
// Currencies.
inline constexpr char coins[] = "coins";
inline constexpr char gems[] = "gems";
inline constexpr char parts[] = "parts";
inline constexpr char energy[] = "energy";
// Campaign progress and the selected tank.
inline constexpr char progressLevel[] = "progressLevel";
inline constexpr char choosenLevel[] = "choosenLevel";
inline constexpr char biom[] = "biom";
inline constexpr char progressStage[] = "progressStage";
inline constexpr char activeTank[] = "activeTank";
// Missions and daily rewards.
inline constexpr char kill100[] = "kill100";
inline constexpr char kill100Day[] = "kill100Day";
inline constexpr char lvl10[] = "lvl10";
inline constexpr char gemsDay[] = "gemsDay";
// Classic, survival and cooperative stats.
inline constexpr char hp[] = "hp";
inline constexpr char dmg[] = "dmg";
inline constexpr char taran[] = "taran";
inline constexpr char upgradeProgressCount[] = "upgradeProgressCount";
inline constexpr char upgradeCost[] = "upgradeCost";
inline constexpr char record[] = "record";
inline constexpr char envi[] = "envi";
// The classic garage's tank being upgraded (0-6; 6: all done). A key of its own: "activeTank" is the
// campaign's selected tank, and one meaning must never overwrite the other.
inline constexpr char garageTank[] = "garageTank";
// Settings and prompts.
inline constexpr char sound[] = "sound";
inline constexpr char rated[] = "rated";
}  // namespace keys

// Tank i's key ("0" to "11"): present when owned, holding its upgrade level.
std::string TankKey(int i);
// Classic stage n's key ("level1", "level2", ...): best hearts kept on a win.
std::string StageKey(int n);

// A stored index into a table of `count` entries; anything outside [0, count) reads as 0, so an old or
// edited profile can never index past a table.
int ReadIndex(const eng::ProfileStore& store, const std::string& key, int count);

// The classic garage's progress: the tank being upgraded, 0 to 6 (6 when all six are complete). Tank j of
// the classic row is unlocked when j <= this value.
constexpr int kGarageTanks = 6;
int GarageProgress(const eng::ProfileStore& store);

// Every sum and product of stored values goes through this: held at the ends of the 32-bit range, so a
// huge balance never wraps round to a debt (or a debt to a fortune).
constexpr int32_t Saturate(int64_t v) {
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}
// A balance, level, kill count or progress as the game uses it: a negative stored value reads as 0, so no
// screen shows "LEVEL -1" and no map stays locked.
int32_t ReadCount(const eng::ProfileStore& store, const std::string& key);

// First-run default: writes only into an absent key (a stored 0 is kept).
void WriteDefault(eng::ProfileStore& store, const std::string& key, int32_t value);

// The one first-run value of each currency and classic stat. Every screen that fills these in takes them
// from here, so the screen a new player happens to meet first cannot decide their balance.
struct FirstRunValue {
    const char* key;
    int32_t value;
};
inline constexpr FirstRunValue kFirstRunValues[] = {
    {keys::hp, 150}, {keys::dmg, 15}, {keys::coins, 400}, {keys::parts, 40}, {keys::gems, 10},
};
// WriteDefault with the table's value, for each of `which` in turn; a key the table lacks is a bug.
void WriteFirstRunDefaults(eng::ProfileStore& store, std::initializer_list<const char*> which);

// Daily rewards keep only the day of the month: a claim counts for today when the stored day equals
// today's, whatever the month.
bool ClaimedToday(const eng::ProfileStore& store, const std::string& key, const eng::Clock& clock);
void RecordClaim(eng::ProfileStore& store, const std::string& key, const eng::Clock& clock);

}  // namespace game
