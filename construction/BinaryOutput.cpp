#include "BinaryOutput.h"

#include <algorithm>

void BinaryOutput::Reserve(size_t n)
{
    if (bytes_.size() < size_ + n)
        bytes_.resize(size_ + n);
}

void BinaryOutput::Grow(size_t n)
{
    bytes_.resize(std::max(size_ + n, 2 * bytes_.size() + 64));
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
