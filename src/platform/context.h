#pragma once
// The game's context: the registries a scene reads (sprites, sound clips, scenes), the routine clock, the
// listener volume, and any state the game keeps across scenes. Each engine owns one, so two engines in one
// process (tests, one after another or side by side) never see each other's state.
//
// Code without an engine at hand reaches GameContext::Current(): the context of the engine whose frame,
// scene load or teardown is running; outside of those, the newest engine's; with no engine at all, the
// start-up context. What is registered at start-up, before any engine runs, is the game's content: every
// new context starts as a copy of it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/sprite.h"

namespace eng {

class Scene;
struct AudioClip;
using ClipRef = std::shared_ptr<const AudioClip>;

struct SpriteRegistry {
    std::vector<SpriteInfo> all;
    std::unordered_map<std::string, SpriteId> byName;
    uint32_t generation = 0;
};

class GameContext {
public:
    GameContext();  // a copy of the start-up context
    ~GameContext();
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    static GameContext& Current();
    static GameContext& Startup();

    // Makes `c` current until the end of the scope.
    class Use {
    public:
        explicit Use(GameContext& c);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        GameContext* prev_;
    };

    SpriteRegistry sprites;
    std::map<std::string, std::function<void(Scene&)>> scenes;
    std::unordered_map<std::string, ClipRef> clips;
    double scaledNow = 0, realNow = 0;  // the clocks routine waits read, set by the engine
    float listenerVolume = 1;

    // State of the layers above the engine, one value per type, made on first use.
    // Indexed by a number each type draws once per process: the UI reads its state every frame, and a
    // hashed lookup of the same answer cost more than the work behind it.
    template <class T>
    T& Get() {
        const size_t id = SlotId<T>();
        if (id >= slots_.size()) slots_.resize(id + 1);
        auto& slot = slots_[id];
        if (!slot) slot = std::make_unique<Slot<T>>();
        return static_cast<Slot<T>&>(*slot).value;
    }

private:
    struct StartupTag {};
    explicit GameContext(StartupTag);
    struct SlotBase {
        virtual ~SlotBase() = default;
        virtual std::unique_ptr<SlotBase> Clone() const = 0;
    };
    template <class T>
    struct Slot : SlotBase {
        T value{};
        std::unique_ptr<SlotBase> Clone() const override {
            // What cannot be copied (a cache behind a unique_ptr) starts afresh.
            if constexpr (std::is_copy_constructible_v<T>) return std::make_unique<Slot>(*this);
            else return std::make_unique<Slot>();
        }
    };
    static size_t NextSlotId();
    template <class T>
    static size_t SlotId() {
        static const size_t id = NextSlotId();
        return id;
    }
    std::vector<std::unique_ptr<SlotBase>> slots_;
};

}  // namespace eng
