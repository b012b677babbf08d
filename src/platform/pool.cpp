#include "platform/pool.h"

namespace eng::pool {

namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 256;  // blocks up to 4 KiB; larger ones go to the heap
constexpr std::size_t kChunk = 16 * 1024;

struct Free {
    Free* next;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycle = false;
#else
constexpr bool kRecycle = true;
#endif

// Per thread, so no lock; trivially destroyed, so a block given back during exit still finds its list.
thread_local Free* lists[kClasses] = {};

std::size_t ClassOf(std::size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kGrain; }

// A dry list takes a chunk of blocks at once (at least 16 KiB, as Box2D does), so a battle that grows goes
// to the heap a few times rather than with every new object. Chunks stay for the thread's life.
void Refill(std::size_t c) {
    const std::size_t block = (c + 1) * kGrain;
    const std::size_t n = block >= kChunk ? 1 : kChunk / block;
    char* chunk = static_cast<char*>(::operator new(n* block));
    for (std::size_t i = n; i-- > 0;) {
        Free* f = reinterpret_cast<Free*>(chunk + i * block);
        f->next = lists[c];
        lists[c] = f;
    }
}

}  // namespace

void* Take(std::size_t bytes) {
    std::size_t c = ClassOf(bytes);
    if (!kRecycle || c >= kClasses) return ::operator new(bytes);
    if (!lists[c]) Refill(c);
    Free* f = lists[c];
    lists[c] = f->next;
    return f;
}

void Give(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    std::size_t c = ClassOf(bytes);
    if (!kRecycle || c >= kClasses) {
        ::operator delete(p);
        return;
    }
    Free* f = static_cast<Free*>(p);
    f->next = lists[c];
    lists[c] = f;
}

}  // namespace eng::pool
