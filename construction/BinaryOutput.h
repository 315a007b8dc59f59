#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>


/// A little-endian byte sink in memory. The saver composes the file here, a
/// section at a time, and hands each to the file layer.
class BinaryOutput {
public:
    void WriteBytes(const void* data, size_t n)
    {
        if (n == 0)
            return;
        if (capacity_ - size_ < n)
            Grow(n);
        std::memcpy(data_ + size_, data, n);
        size_ += n;
    }
    void WriteWord(uint16_t value) { StoreWord(Extend(2), value); }

    /// Makes room for n more bytes in one step.
    void Reserve(size_t n);
    /// Composes in the `capacity` bytes at `memory` from now on, memory that
    /// the caller keeps for this alone while it is used (never-used memory,
    /// large pages where the system has them); the bytes so far move there.
    void MoveInto(unsigned char* memory, size_t capacity);

    /// Appends n bytes for the caller to fill at once, a whole record for
    /// instance; the pointer holds until the next write.
    unsigned char* Extend(size_t n)
    {
        if (capacity_ - size_ < n)
            Grow(n);
        unsigned char* at = data_ + size_;
        size_ += n;
        return at;
    }

    /// Little-endian words into bytes, whatever the host's byte order; on a
    /// little-endian host one plain store each.
    static void StoreWord(unsigned char* p, uint16_t value)
    {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(p, &value, sizeof value);
        } else {
            p[0] = static_cast<unsigned char>(value & 0xFF);
            p[1] = static_cast<unsigned char>(value >> 8);
        }
    }
    static void StoreUInt32(unsigned char* p, uint32_t value)
    {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(p, &value, sizeof value);
        } else {
            p[0] = static_cast<unsigned char>(value & 0xFF);
            p[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
            p[2] = static_cast<unsigned char>((value >> 16) & 0xFF);
            p[3] = static_cast<unsigned char>(value >> 24);
        }
    }

    /// Forgets the bytes written so far and keeps the room, for a writer
    /// that hands its bytes on piece by piece.
    void Clear() { size_ = 0; }

    const unsigned char* Data() const { return data_; }
    size_t Size() const { return size_; }
    /// A copy of the bytes written so far.
    std::vector<unsigned char> Bytes() const { return {data_, data_ + size_}; }

private:
    void Grow(size_t n);

    // Room for capacity_ bytes at data_, left uninitialised: every byte
    // below size_ has been written, none above it is ever read. data_ is
    // owned_, or memory given to MoveInto.
    std::unique_ptr<unsigned char[]> owned_;
    unsigned char* data_ = nullptr;
    size_t capacity_ = 0;
    size_t size_ = 0;
};
