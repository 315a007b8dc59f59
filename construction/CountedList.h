#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "LargeMemory.h"

/// The most elements a list holds: the largest signed 16-bit count.
inline constexpr int kMaxCount = 32767;

/// A list of the construction document: a signed 16-bit count and an owned
/// array (from the heap, or in a room that outlives it). The count may be
/// set while the array is still missing (during and after a failed load);
/// such a list is only to be released.
template <class T>
struct CountedList {
    int16_t count = 0;
    T* items = nullptr;

    CountedList() = default;
    CountedList(const CountedList&) = delete;
    CountedList& operator=(const CountedList&) = delete;
    ~CountedList() { Release(); }

    /// Sets the count to n and attaches an array of n value-initialised
    /// elements (none for 0), in `room` where it has space for them, else
    /// from the heap. Returns 1; 0 when memory ran out or n is negative,
    /// the list then holding no array and its count as it was.
    int Create(int16_t n, LargeMemory* room = nullptr)
    {
        Release(false);
        if (n < 0)
            return 0;
        const size_t size = static_cast<size_t>(n);
        if (void* taken = room != nullptr && n > 0 ? room->Take(size * sizeof(T)) : nullptr) {
            items = static_cast<T*>(taken);
            std::uninitialized_value_construct_n(items, size);
            inRoom_ = n;
            count = n;
            return 1;
        }
        items = new (std::nothrow) T[size]();
        if (items == nullptr)
            return 0;
        count = n;
        return 1;
    }

    /// Releases the array; with resetCount also sets the count to 0. An
    /// array in a room is only ended: its memory goes with the room.
    void Release(bool resetCount = true)
    {
        if (inRoom_ > 0)
            std::destroy_n(items, inRoom_);
        else
            delete[] items;
        items = nullptr;
        inRoom_ = 0;
        if (resetCount)
            count = 0;
    }

    T& operator[](int i) { return items[i]; }
    const T& operator[](int i) const { return items[i]; }

private:
    int16_t inRoom_ = 0;  ///< the elements of an array in a room, else 0
};
