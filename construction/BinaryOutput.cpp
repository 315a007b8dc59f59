#include "BinaryOutput.h"

#include <algorithm>

void BinaryOutput::Reserve(size_t n)
{
    if (capacity_ - size_ < n)
        Grow(n);
}

// Moves the bytes into a larger block: exactly what Reserve asks for, at
// least twice the old room otherwise.
void BinaryOutput::Grow(size_t n)
{
    const size_t capacity = std::max(size_ + n, 2 * capacity_ + 64);
    std::unique_ptr<unsigned char[]> grown(new unsigned char[capacity]);
    if (size_ > 0)
        std::memcpy(grown.get(), bytes_.get(), size_);
    bytes_ = std::move(grown);
    capacity_ = capacity;
}

void BinaryOutput::WriteFloat(const float& value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteUInt32(bits);
}

void BinaryOutput::WriteDouble(const double& value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteUInt32(static_cast<uint32_t>(bits));
    WriteUInt32(static_cast<uint32_t>(bits >> 32));
}
