#pragma once

#include <cstddef>

/// Room for the large arrays of one construction, reserved at once and
/// handed out in order. Where the system has large pages that a program may
/// ask for (transparent huge pages on Linux), the room is backed by them, so
/// that its first touch costs a fault for every 2 MiB instead of one for
/// every 4 KiB; only the pages touched take memory. Memory handed out has
/// never been used and reads as zero, unless it was lent before. Released
/// as a whole when it goes.
class LargeMemory {
public:
    LargeMemory() = default;
    ~LargeMemory();
    LargeMemory(const LargeMemory&) = delete;
    LargeMemory& operator=(const LargeMemory&) = delete;

    /// Reserves room for `bytes` (nothing happens a second time). Returns 1,
    /// or 0 where the system gives no such room: then Take gives nothing and
    /// the arrays come from the heap as usual.
    int Reserve(size_t bytes);

    /// `bytes` of the room, aligned for any record; nullptr when what is
    /// left of it is too small (or nothing was reserved).
    void* Take(size_t bytes);

    /// `bytes` of the room that are not handed out, lent until the next Take
    /// or Lend: scratch memory for a while, on pages the pieces handed out
    /// have mostly brought in already. nullptr when less is left.
    void* Lend(size_t bytes);

private:
    void EndLoan();

    void* mapping_ = nullptr;
    size_t mapped_ = 0;
    unsigned char* next_ = nullptr;  ///< the first byte not handed out
    unsigned char* end_ = nullptr;
    size_t lent_ = 0;  ///< the bytes at next_ lent last
};
