#include "platform/pool.h"

#include <algorithm>

namespace eng::pool {

namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 256;  // blocks up to 4 KiB; larger ones go to the heap
constexpr std::size_t kChunk = 64 * 1024;

struct Free {
    Free* next;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycle = false;
#else
constexpr bool kRecycle = true;
#endif

// Per size: the freed blocks, and the untouched rest of the last chunk, carved a block at a time so that
// memory taken ahead is not made resident before it is used. Per thread, so no lock; trivially destroyed,
// so a block given back during exit still finds its list. Chunks stay for the thread's life.
struct Class {
    Free* list;
    std::size_t spare;  // blocks on the list
    char* next;         // the chunk's uncarved part
    char* end;
};
thread_local Class classes[kClasses] = {};

std::size_t ClassOf(std::size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kGrain; }
std::size_t BlockOf(std::size_t c) { return (c + 1) * kGrain; }
bool Used(const Class& k) { return k.list || k.next; }
std::size_t Room(const Class& k, std::size_t block) {
    return k.spare + static_cast<std::size_t>(k.end - k.next) / block;
}

// A new chunk of at least `bytes` (16 blocks or 64 KiB at the least, so a battle that grows goes to the
// heap a few times rather than with every new object); what is left of the old one goes on the list.
void Refill(std::size_t c, std::size_t bytes) {
    Class& k = classes[c];
    const std::size_t block = BlockOf(c);
    for (; k.next && k.next + block <= k.end; k.next += block) {
        Free* f = reinterpret_cast<Free*>(k.next);
        f->next = k.list;
        k.list = f;
        ++k.spare;
    }
    const std::size_t n = std::max({bytes, kChunk, 16 * block}) / block;
    k.next = static_cast<char*>(::operator new(n * block));
    k.end = k.next + n * block;
}

}  // namespace

void* Take(std::size_t bytes) {
    std::size_t c = ClassOf(bytes);
    if (!kRecycle || c >= kClasses) return ::operator new(bytes);
    Class& k = classes[c];
    if (Free* f = k.list) {
        k.list = f->next;
        --k.spare;
        return f;
    }
    const std::size_t block = BlockOf(c);
    if (!k.next || k.next + block > k.end) Refill(c, 0);
    void* p = k.next;
    k.next += block;
    return p;
}

void Give(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    std::size_t c = ClassOf(bytes);
    if (!kRecycle || c >= kClasses) {
        ::operator delete(p);
        return;
    }
    Class& k = classes[c];
    Free* f = static_cast<Free*>(p);
    f->next = k.list;
    k.list = f;
    ++k.spare;
}

void Prefill(std::size_t bytes) {
    if (!kRecycle) return;
    for (std::size_t c = 0; c < kClasses; ++c) {
        Class& k = classes[c];
        const std::size_t block = BlockOf(c);
        if (Used(k) && Room(k, block) * block < bytes) Refill(c, bytes);
    }
}

}  // namespace eng::pool
