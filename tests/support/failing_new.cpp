// Preloaded into a run of the program to stand for memory running out: from
// the NIVEX_NEW_LIMIT-th call on, operator new finds no memory. Built without
// the sanitizers, which keep an operator new of their own.
#include <cstdlib>
#include <new>

namespace {

long calls = 0;

long limit() {
    static const long value = [] {
        const char* text = std::getenv("NIVEX_NEW_LIMIT");
        return text ? std::atol(text) : -1;
    }();
    return value;
}

void* allocate(std::size_t size) {
    if (limit() >= 0 && calls++ >= limit()) return nullptr;
    return std::malloc(size ? size : 1);
}

void* allocate_or_throw(std::size_t size) {
    if (void* memory = allocate(size)) return memory;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) {
    return allocate_or_throw(size);
}

void* operator new[](std::size_t size) {
    return allocate_or_throw(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete[](void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
