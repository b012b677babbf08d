#pragma once
// Profile values a battle reads often (every shell, every enemy) and that cannot change while it runs: read
// once per scene instead of through the store each time.
#include <cstdint>

namespace eng {
class Component;
}

namespace game {

struct BattleReads {
    uint64_t scene = 0;  // the serial of the scene these were read for
    int32_t activeTank = 0, biom = 0, choosenLevel = 0;
};

const BattleReads& ReadsOf(const eng::Component& c);

}  // namespace game
