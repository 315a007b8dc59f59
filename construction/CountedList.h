#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

/// A list of the construction document: a signed 16-bit count and an owned
/// array. The count may be set while the array is still missing (during and
/// after a failed load); such a list is only to be released.
template <class T>
struct CountedList {
    int16_t count = 0;
    T* items = nullptr;

    CountedList() = default;
    CountedList(const CountedList&) = delete;
    CountedList& operator=(const CountedList&) = delete;
    ~CountedList() { Release(); }

    /// Creates an array of n value-initialised elements (n may be 0) and
    /// attaches it. Leaves `count` as it is. Returns 1, or 0 when memory ran
    /// out or n is negative.
    int Allocate(int16_t n)
    {
        Release(false);
        if (n < 0)
            return 0;
        items = new (std::nothrow) T[static_cast<size_t>(n)]();
        return items != nullptr ? 1 : 0;
    }

    /// Releases the array; with resetCount also sets the count to 0.
    void Release(bool resetCount = true)
    {
        delete[] items;
        items = nullptr;
        if (resetCount)
            count = 0;
    }

    T& operator[](int i) { return items[i]; }
    const T& operator[](int i) const { return items[i]; }
};
