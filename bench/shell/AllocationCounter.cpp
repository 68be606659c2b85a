// Linked only into the bench build of the shell (clawmeadow_alloc): counts every operator
// new (the game's own C++ allocations) and every malloc, calloc and realloc of the process
// (C libraries: SDL, the GL driver) so the shell can report allocations per frame.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

extern "C" {
// These are glibc's own allocator entry points. The replacements below must call them, because
// calling malloc from inside malloc would recurse without end.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace {
// Both counters are constant-initialised, so they are ready for allocations made before main or
// during other static constructors.
std::atomic<unsigned long long> newCount{0};
std::atomic<unsigned long long> mallocCount{0};

// Goes straight to __libc_malloc, so an operator new raises newCount only and is not counted a
// second time in mallocCount. A size of 0 becomes 1, since operator new must return a non-null
// pointer even then.
void* CountedNew(std::size_t size) {
    newCount.fetch_add(1, std::memory_order_relaxed);
    void* p = __libc_malloc(size ? size : 1);
    if (!p) {
        throw std::bad_alloc();
    }
    return p;
}
// Used for over-aligned types. Blocks from __libc_memalign can be released with __libc_free, like
// the ordinary ones.
void* CountedAlignedNew(std::size_t size, std::align_val_t alignment) {
    newCount.fetch_add(1, std::memory_order_relaxed);
    void* p = __libc_memalign(static_cast<std::size_t>(alignment), size ? size : 1);
    if (!p) {
        throw std::bad_alloc();
    }
    return p;
}
} // namespace

extern "C" {
// The counters only go up. A caller gets the allocations of one frame by subtracting the value
// read before it from the value read after it.
unsigned long long ClawmeadowOperatorNewCount() {
    return newCount.load(std::memory_order_relaxed);
}
unsigned long long ClawmeadowMallocCount() {
    return mallocCount.load(std::memory_order_relaxed);
}
void* malloc(std::size_t size) {
    mallocCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    mallocCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
// Each call counts as one, whether the block grows in place or moves.
void* realloc(void* p, std::size_t size) {
    mallocCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
}

void* operator new(std::size_t size) {
    return CountedNew(size);
}
void* operator new[](std::size_t size) {
    return CountedNew(size);
}
// This form may not throw, so bad_alloc from CountedNew becomes a null pointer. The failed attempt
// has been counted by then.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedNew(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedNew(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t a) {
    return CountedAlignedNew(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return CountedAlignedNew(size, a);
}
// Each form of delete ends in __libc_free, which matches both allocation paths above. Releases are
// not counted, and the size and alignment arguments are ignored because glibc finds the block's
// size from the pointer.
void operator delete(void* p) noexcept {
    __libc_free(p);
}
void operator delete[](void* p) noexcept {
    __libc_free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    __libc_free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    __libc_free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    __libc_free(p);
}
