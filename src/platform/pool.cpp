#include "platform/pool.h"

namespace eng::pool {

namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 256;  // blocks up to 4 KiB; larger ones go to the heap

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

}  // namespace

void* Take(std::size_t bytes) {
    std::size_t c = ClassOf(bytes);
    if (!kRecycle || c >= kClasses) return ::operator new(bytes);
    if (Free* f = lists[c]) {
        lists[c] = f->next;
        return f;
    }
    return ::operator new((c + 1) * kGrain);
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
