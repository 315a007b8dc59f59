#include "LargeMemory.h"

#include <cstdint>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define SORBELT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SORBELT_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef SORBELT_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace {

/// The size of a large page, to which the room is aligned so that the first
/// one starts with it.
constexpr size_t kLargePage = size_t{2} << 20;
/// Where each piece handed out starts, and the least space after it before
/// the next: a cache line.
constexpr size_t kStep = 64;

// Under the address sanitizer the room not handed out (the space after each
// piece among it) is out of bounds, as the heap's is.
void OutOfBounds(void* at, size_t size)
{
#ifdef SORBELT_ADDRESS_SANITIZER
    ASAN_POISON_MEMORY_REGION(at, size);
#else
    (void)at;
    (void)size;
#endif
}

void InBounds(void* at, size_t size)
{
#ifdef SORBELT_ADDRESS_SANITIZER
    ASAN_UNPOISON_MEMORY_REGION(at, size);
#else
    (void)at;
    (void)size;
#endif
}

}  // namespace

int LargeMemory::Reserve(size_t bytes)
{
#ifdef MADV_HUGEPAGE
    if (mapping_ != nullptr || bytes == 0 || bytes > SIZE_MAX / 2 - 2 * kLargePage)
        return 0;
    const size_t room = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    // A large page more than asked for, to align the room within it.
    const size_t mapped = room + kLargePage;
    void* mapping = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return 0;
    const uintptr_t at = reinterpret_cast<uintptr_t>(mapping);
    unsigned char* const start = static_cast<unsigned char*>(mapping) + ((kLargePage - at % kLargePage) % kLargePage);
    // Only advice: where the system has no large pages, small ones serve.
    ::madvise(start, room, MADV_HUGEPAGE);
    OutOfBounds(mapping, mapped);
    mapping_ = mapping;
    mapped_ = mapped;
    next_ = start;
    end_ = start + room;
    return 1;
#else
    (void)bytes;
    return 0;
#endif
}

void* LargeMemory::Take(size_t bytes)
{
    EndLoan();
    const size_t left = static_cast<size_t>(end_ - next_);
    if (bytes == 0 || bytes > left)
        return nullptr;
    const size_t advance = (bytes + kStep - 1) / kStep * kStep + kStep;
    if (advance > left)
        return nullptr;
    void* const taken = next_;
    InBounds(taken, bytes);
    next_ += advance;
    return taken;
}

void* LargeMemory::Lend(size_t bytes)
{
    EndLoan();
    if (bytes == 0 || bytes > static_cast<size_t>(end_ - next_))
        return nullptr;
    InBounds(next_, bytes);
    lent_ = bytes;
    return next_;
}

void LargeMemory::EndLoan()
{
    if (lent_ > 0)
        OutOfBounds(next_, lent_);
    lent_ = 0;
}

LargeMemory::~LargeMemory()
{
    if (mapping_ == nullptr)
        return;
    InBounds(mapping_, mapped_);
    ::munmap(mapping_, mapped_);
}
