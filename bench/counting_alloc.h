#pragma once
// Counts every heap allocation of the process, so a benchmark or check can show that a step allocates nothing.
// With ALLOC_TRACE set, each allocation made while `watching` is on prints its call stack to stderr, to find
// where a counted allocation comes from (addr2line turns the addresses into lines).
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// The sized and array forms pair with these; g++ cannot see that through the replacement.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace countalloc {
inline std::atomic<long long> count{0};
inline bool watching = false;
inline const bool tracing = std::getenv("ALLOC_TRACE") != nullptr;

inline void Counted() {
    count.fetch_add(1, std::memory_order_relaxed);
    static thread_local bool inside = false;  // backtrace may allocate the first time
    if (!tracing || !watching || inside) return;
    inside = true;
    void* frames[32];
    const int n = backtrace(frames, 32);
    static const char kHead[] = "counted allocation:\n";
    (void)!write(2, kHead, sizeof kHead - 1);
    backtrace_symbols_fd(frames, n, 2);
    inside = false;
}
}

void* operator new(std::size_t n) {
    countalloc::Counted();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    countalloc::Counted();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    countalloc::Counted();
    return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
