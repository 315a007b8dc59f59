#include "BinaryOutput.h"

#include <algorithm>

void BinaryOutput::Reserve(size_t n)
{
    if (capacity_ - size_ < n)
        Grow(n);
}

void BinaryOutput::MoveInto(unsigned char* memory, size_t capacity)
{
    if (memory == nullptr || capacity < size_)
        return;
    if (size_ > 0)
        std::memcpy(memory, data_, size_);
    owned_.reset();
    data_ = memory;
    capacity_ = capacity;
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
