#pragma once
// Counters of the classic run and the cooperative level that both modes share: the coins picked up in the
// current run, added to the profile at its finish.
namespace game {

struct DataController {
    static inline int coins = 0;  // set to 0 when a run starts
};

}  // namespace game
