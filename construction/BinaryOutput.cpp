#include "BinaryOutput.h"

#include <algorithm>

void BinaryOutput::Reserve(size_t n)
{
    if (capacity_ - size_ < n)
        Grow(n);
}

void BinaryOutput::Reserve(size_t n, LargeMemory& room)
{
    if (capacity_ - size_ >= n)
        return;
    auto* const taken = static_cast<unsigned char*>(room.Take(size_ + n));
    if (taken == nullptr) {
        Grow(n);
        return;
    }
    if (size_ > 0)
        std::memcpy(taken, data_, size_);
    owned_.reset();
    data_ = taken;
    capacity_ = size_ + n;
}

// Moves the bytes into a larger block: what is asked for, and at least twice
// the old room and 64 bytes more, so that small writes into an empty sink
// do not grow it word by word.
void BinaryOutput::Grow(size_t n)
{
    const size_t capacity = std::max(size_ + n, 2 * capacity_ + 64);
    std::unique_ptr<unsigned char[]> grown(new unsigned char[capacity]);
    if (size_ > 0)
        std::memcpy(grown.get(), data_, size_);
    owned_ = std::move(grown);
    data_ = owned_.get();
    capacity_ = capacity;
}
