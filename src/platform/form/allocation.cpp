// The program's allocation functions: memory from the process heap, and when none is left, the
// fatal-error report with the size that was asked for.
#include <cstdlib>
#include <new>
#include <string>

#include "platform/form/fatal_report.h"
#include "platform/form/form_texts.h"

#if defined(__SANITIZE_THREAD__)
// Set under ThreadSanitizer, detected either by GCC's macro or by Clang's feature test.
#define VELMORA_THREAD_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELMORA_THREAD_CHECKS 1
#endif
#endif

#ifdef VELMORA_THREAD_CHECKS
#include <dlfcn.h>

#include <cstring>

// ThreadSanitizer runtime calls that stop and then resume checking for the calling thread.
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();

namespace {

// Thread-checked builds: Qt hands its objects between its threads out of the checker's sight, so the memory
// Qt's own code takes and gives back here goes unchecked, as the checker's own allocation functions leave it
// for the libraries named in .ci/tsan.supp.
class UncheckedForQt {
public:
    // caller is the return address of the operator new or delete that builds this guard. The test
    // therefore looks at the code that called the operator.
    explicit UncheckedForQt(void* caller) : active_(FromQt(caller)) {
        if (active_) __tsan_ignore_thread_begin();
    }
    ~UncheckedForQt() {
        if (active_) __tsan_ignore_thread_end();
    }

private:
    static bool FromQt(void* caller) {
        Dl_info info;
        // dladdr finds the shared object that contains the address. Any object path containing
        // "libQt6" counts as Qt, and an address outside every loaded object does not.
        return dladdr(caller, &info) != 0 && info.dli_fname != nullptr && std::strstr(info.dli_fname, "libQt6");
    }
    bool active_;
};

}  // namespace
// Each operator below opens this guard first, so checking stays off for exactly the span of its
// allocation or release.
#define VELMORA_CALLER_SCOPE UncheckedForQt unchecked(__builtin_return_address(0))
#else
#define VELMORA_CALLER_SCOPE
#endif

namespace {

// kFormAllocationFailed must contain "%d". Its first occurrence becomes the size in decimal, for
// example 1048576. FatalError ends the program, so this function never returns.
[[noreturn]] void ReportAllocationFailure(std::size_t size) {
    Text message = kFormAllocationFailed;
    const std::size_t at = message.find("%d");
    message.replace(at, 2, std::to_string(size));
    form::FatalError(0, message);
}

// Follows the standard operator new loop. A zero-byte request still gets a block of its own. On
// failure the installed new_handler runs and the allocation is retried; with no handler, the
// failure is reported instead of throwing std::bad_alloc.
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
    // aligned_alloc takes a size that is a multiple of the alignment. Size 10 with alignment 16
    // gives 16, and size 0 also gives 16.
    const std::size_t rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
    for (;;) {
        // If the rounding wrapped past the largest size_t, rounded is smaller than size. No
        // allocation is tried then, and the handler or the report follows.
        if (rounded >= size) {
            if (void* memory = std::aligned_alloc(align, rounded)) return memory;
        }
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) ReportAllocationFailure(size);
        handler();
    }
}

}  // namespace

void* operator new(std::size_t size) { VELMORA_CALLER_SCOPE; return Allocate(size); }
void* operator new[](std::size_t size) { VELMORA_CALLER_SCOPE; return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { VELMORA_CALLER_SCOPE; return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { VELMORA_CALLER_SCOPE; return AllocateAligned(size, alignment); }

// Callers of the non-throwing forms handle a null result themselves.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { VELMORA_CALLER_SCOPE; return std::malloc(size == 0 ? 1 : size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { VELMORA_CALLER_SCOPE; return std::malloc(size == 0 ? 1 : size); }

// Every form releases with free, matching malloc and aligned_alloc above. The size and alignment
// arguments are not needed for that.
void operator delete(void* memory) noexcept { VELMORA_CALLER_SCOPE; std::free(memory); }
void operator delete[](void* memory) noexcept { VELMORA_CALLER_SCOPE; std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { VELMORA_CALLER_SCOPE; std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { VELMORA_CALLER_SCOPE; std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { VELMORA_CALLER_SCOPE; std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { VELMORA_CALLER_SCOPE; std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { VELMORA_CALLER_SCOPE; std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { VELMORA_CALLER_SCOPE; std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { VELMORA_CALLER_SCOPE; std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { VELMORA_CALLER_SCOPE; std::free(memory); }
