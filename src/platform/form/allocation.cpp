// The program's allocation functions: memory from the process heap, and when none is left, the
// fatal-error report with the size that was asked for.
#include <cstdlib>
#include <new>
#include <string>

#include "platform/form/fatal_report.h"
#include "platform/form/form_texts.h"

namespace {

[[noreturn]] void ReportAllocationFailure(std::size_t size) {
    Text message = kFormAllocationFailed;
    const std::size_t at = message.find("%d");
    message.replace(at, 2, std::to_string(size));
    form::FatalError(0, message);
}

void* Allocate(std::size_t size) {
    if (size == 0) size = 1;
    for (;;) {
        if (void* memory = std::malloc(size)) return memory;
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) ReportAllocationFailure(size);
        handler();
    }
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    const auto align = static_cast<std::size_t>(alignment);
    const std::size_t rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
    for (;;) {
        if (rounded >= size) {
            if (void* memory = std::aligned_alloc(align, rounded)) return memory;
        }
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) ReportAllocationFailure(size);
        handler();
    }
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }

// Callers of the non-throwing forms handle a null result themselves.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size == 0 ? 1 : size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size == 0 ? 1 : size); }

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
