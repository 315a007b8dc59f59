#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

/// The most elements a list holds: the largest signed 16-bit count.
inline constexpr int kMaxCount = 32767;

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

    /// Sets the count to n and attaches an array of n value-initialised
    /// elements (none for 0). Returns 1; 0 when memory ran out or n is
    /// negative, the list then holding no array and its count as it was.
    int Create(int16_t n)
    {
        Release(false);
        if (n < 0)
            return 0;
        items = new (std::nothrow) T[static_cast<size_t>(n)]();
        if (items == nullptr)
            return 0;
        count = n;
        return 1;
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
