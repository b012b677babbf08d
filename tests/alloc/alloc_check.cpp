// The physics and frame steps of a battle allocate nothing in steady state (the objects the game creates,
// shells and pickups, are its own business: the run stays where nothing is created). A plain program (not a gtest
// binary): it replaces the global allocator, which the sanitizer builds may not do.
#include <cstdio>

#include "../../bench/battle_world.h"
#include "../../bench/counting_alloc.h"

int main() {
    BattleWorld w;
    long i = 0;
    for (; i < 600; ++i) w.FrameBehindStart(i);
    long long before = countalloc::count.load();
    const long frames = 1200;
    for (long k = 0; k < frames; ++k) w.FrameBehindStart(i++);
    long long allocs = countalloc::count.load() - before;
    std::printf("%ld steady frames, %llu fixed steps: %lld heap allocations\n", frames,
                static_cast<unsigned long long>(w.engine->fixedStepCount), allocs);
    if (allocs != 0) {
        std::printf("FAIL: the battle allocates in steady state\n");
        return 1;
    }
    std::printf("1 passed, 0 failed\n");
    return 0;
}
