#pragma once
// Recycled memory for what a battle makes and throws away by the hundred (objects, components, routines,
// contact records): freed blocks go on a free list by size and the next object of that size takes one, so
// a warm battle asks the heap for nothing. Objects built in recycled memory are built afresh; only the
// memory is reused. The sanitizer builds go straight to the heap, so a use after free is still caught.
#include <cstddef>
#include <new>

namespace eng::pool {

void* Take(std::size_t bytes);
void Give(void* p, std::size_t bytes) noexcept;
// Tops every size in use up to `bytes` of free blocks: called as a battle starts, so that its growth later
// (the next stage's wave, the first ability shot) finds memory waiting.
void Prefill(std::size_t bytes);

// A standard allocator over Take and Give, for the containers of recycled objects.
template <class T>
struct Alloc {
    using value_type = T;
    Alloc() = default;
    template <class U>
    Alloc(const Alloc<U>&) noexcept {}  // NOLINT: rebinding converts freely
    T* allocate(std::size_t n) { return static_cast<T*>(Take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { Give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Alloc<U>&) const noexcept {
        return true;
    }
};

}  // namespace eng::pool

// Class-level new and delete through the pool (the class and every class derived from it).
#define ENG_POOLED                                                            \
    static void* operator new(std::size_t n) { return ::eng::pool::Take(n); } \
    static void operator delete(void* p, std::size_t n) noexcept { ::eng::pool::Give(p, n); }
