/*
 * Sprites are stored in the current context's registry, where an id is an index into one vector
 * and a name map leads to it. Entries are never removed here, so ids stay valid.
 */
#include "platform/sprite.h"

#include <cstdio>
#include <cstdlib>

#include "platform/context.h"

namespace eng {
namespace {
SpriteRegistry& Reg() { return GameContext::Current().sprites; }
}  // namespace

SpriteId Sprites::Register(SpriteDef def) {
    auto& r = Reg();
    ++r.generation;
    auto it = r.byName.find(def.name);
    if (it != r.byName.end()) {
        // The id survives, but the whole entry is replaced, so its atlas coordinates return to
        // defaults.
        r.all[static_cast<size_t>(it->second)] = SpriteInfo{std::move(def)};
        return it->second;
    }
    auto id = static_cast<SpriteId>(r.all.size());
    // The name must be copied before def is moved from.
    r.byName.emplace(def.name, id);
    r.all.push_back(SpriteInfo{std::move(def)});
    return id;
}

SpriteId Sprites::Find(const std::string& name) {
    auto& r = Reg();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? kNoSprite : it->second;
}

SpriteId Sprites::Get(const std::string& name) {
    SpriteId id = Find(name);
    if (id == kNoSprite) {
        std::fprintf(stderr, "unknown sprite: %s\n", name.c_str());
        std::abort();
    }
    return id;
}

// kNoSprite casts to a huge index, so at() throws.
SpriteInfo& Sprites::Info(SpriteId id) { return Reg().all.at(static_cast<size_t>(id)); }
int Sprites::Count() { return static_cast<int>(Reg().all.size()); }
std::vector<SpriteInfo>& Sprites::All() { return Reg().all; }
uint32_t Sprites::Generation() { return Reg().generation; }

}  // namespace eng
