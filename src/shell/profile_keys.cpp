/*
 * Builds the numbered profile keys and puts range checks between stored integers and the code that
 * uses them. The readers correct a bad value only in what they return and leave the store as it
 * was, while the default writers touch absent keys only. RecordClaim stores the day number that
 * ClaimedToday later compares.
 */
#include "shell/profile_keys.h"

#include <cassert>
#include <string_view>

#include "platform/profile_store.h"
#include "platform/services.h"

namespace game {

std::string TankKey(int i) { return std::to_string(i); }

std::string StageKey(int n) { return "level" + std::to_string(n); }

int ReadIndex(const eng::ProfileStore& store, const std::string& key, int count) {
    int32_t v = store.GetInt(key);
    return v >= 0 && v < count ? static_cast<int>(v) : 0;
}

int GarageProgress(const eng::ProfileStore& store) {
    int32_t v = store.GetInt(keys::garageTank);
    // Too large a value is held at the top, not reset as in ReadIndex: 9 reads as 6, -1 as 0.
    return v < 0 ? 0 : v > kGarageTanks ? kGarageTanks : static_cast<int>(v);
}

int32_t ReadCount(const eng::ProfileStore& store, const std::string& key) {
    const int32_t v = store.GetInt(key);
    return v < 0 ? 0 : v;
}

void WriteDefault(eng::ProfileStore& store, const std::string& key, int32_t value) {
    if (!store.HasKey(key)) store.SetInt(key, value);
}

void WriteFirstRunDefaults(eng::ProfileStore& store, std::initializer_list<const char*> which) {
    for (const char* key : which) {
        const FirstRunValue* found = nullptr;
        for (const auto& v : kFirstRunValues)
            if (std::string_view(v.key) == key) found = &v;
        assert(found && "a first-run key missing from kFirstRunValues");
        // With asserts compiled out, an unknown key is passed over and the rest are still written.
        if (found) WriteDefault(store, key, found->value);
    }
}

bool ClaimedToday(const eng::ProfileStore& store, const std::string& key, const eng::Clock& clock) {
    return store.GetInt(key) == clock.DayOfMonth();
}

void RecordClaim(eng::ProfileStore& store, const std::string& key, const eng::Clock& clock) {
    store.SetInt(key, clock.DayOfMonth());
}

}  // namespace game
