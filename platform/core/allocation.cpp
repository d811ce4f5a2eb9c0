// The runtime's allocator: every global operator new and delete. A refused block is a runtime
// error that names the bytes asked for; no form hands a failure back, the nothrow ones included.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/core/runtime_error.h"

namespace {

std::atomic_flag reportingExhaustion = ATOMIC_FLAG_INIT;

[[noreturn]] void MemoryExhausted(std::size_t size) {
    if (reportingExhaustion.test_and_set()) {
        // Showing the first refusal needs memory too; when that is refused as well, the
        // process ends without the box.
        static constexpr char kNotice[] = "运行时出错!\n分配内存失败!\n";
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kNotice, sizeof kNotice - 1);
        _exit(-1 & 0xff);
    }
    char message[64];
    std::snprintf(message, sizeof message, "分配 %zu 字节内存失败!", size);
    core::RaiseRuntimeError(0, message);
}

void* Allocate(std::size_t size) {
    // malloc(0) may give a null pointer; operator new(0) must give a block.
    void* block = std::malloc(std::max<std::size_t>(size, 1));
    if (block == nullptr) {
        MemoryExhausted(size);
    }
    return block;
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    void* block = nullptr;
    const std::size_t boundary = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    if (posix_memalign(&block, boundary, std::max<std::size_t>(size, 1)) != 0) {
        MemoryExhausted(size);
    }
    return block;
}

} // namespace

// malloc and posix_memalign blocks both go back through free, so every delete matches every new.

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
