#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/// A little-endian byte sink in memory. The saver composes the whole file here
/// and hands it to the file layer in one piece, so a failure can never leave a
/// half-written construction behind.
class BinaryOutput {
public:
    void WriteBytes(const void* data, size_t n);
    void WriteWord(uint16_t value);
    void WriteInt32(int32_t value) { WriteUInt32(static_cast<uint32_t>(value)); }
    void WriteUInt32(uint32_t value);
    void WriteFloat(const float& value);
    void WriteDouble(const double& value);
    void WriteByte(uint8_t value) { bytes_.push_back(value); }

    const std::vector<unsigned char>& Bytes() const { return bytes_; }
    size_t Size() const { return bytes_.size(); }

private:
    std::vector<unsigned char> bytes_;
};
