#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <string>

#include "FileOpen.h"
#include "FileState.h"

/// A little-endian byte stream read from a file or from memory, through a
/// buffer so that a 6 MB file costs a few hundred reads, not one per field.
///
/// Every read reports 1 when all its bytes were there and 0 otherwise. A read
/// that fails consumes what it could; the stream is not meant to be read on.
class BinaryInput {
public:
    BinaryInput() = default;
    BinaryInput(const BinaryInput&) = delete;
    BinaryInput& operator=(const BinaryInput&) = delete;
    ~BinaryInput() { Close(); }

    /// Opens a file for reading in binary mode. Returns 1, or 0 when it
    /// cannot be opened, and then why in `refusal` where one is given.
    int Open(const char* path, ReadRefusal* refusal = nullptr);

    /// Reads from memory the caller keeps alive; `name` stands in messages.
    void OpenMemory(const void* data, size_t size, const char* name);

    void Close();

    /// What the file opened was when it was opened; not known for memory.
    const FileState& State() const { return state_; }

    /// The errno value of a read the system refused, which ended the
    /// stream; 0 when none was.
    int ReadError() const { return readError_; }

    /// The name of what is being read, as it stands in messages.
    const char* Path() const { return path_.c_str(); }

    int ReadBytes(void* out, size_t n)
    {
        if (static_cast<size_t>(end_ - begin_) >= n) {
            __builtin_memcpy(out, begin_, n);
            begin_ += n;
            return 1;
        }
        return ReadAcrossBuffer(out, n);
    }
    int ReadWord(uint16_t& out)
    {
        if (end_ - begin_ >= 2) {
            out = LoadWord(begin_);
            begin_ += 2;
            return 1;
        }
        return ReadWordAcrossBuffer(out);
    }
    int ReadInt16(int16_t& out);
    int ReadByte(uint8_t& out) { return ReadBytes(&out, 1); }

    /// Looks at the next word without consuming it.
    int PeekWord(uint16_t& out);

    /// The next n bytes in one piece, without consuming them, so that a
    /// whole record can be decoded in place; nullptr when fewer than n bytes
    /// remain (or n is larger than the buffer).
    const unsigned char* Peek(size_t n)
    {
        if (static_cast<size_t>(end_ - begin_) >= n)
            return begin_;
        return PeekAcrossBuffer(n);
    }
    /// Consumes n bytes that Peek has just shown; never more than stand in
    /// the buffer, so that a wrong n cannot move the reader past its end.
    void Skip(size_t n) { begin_ += n <= BufferedSize() ? n : BufferedSize(); }
    /// The bytes that stand in the buffer now, without reading more.
    const unsigned char* Buffered() const { return begin_; }
    size_t BufferedSize() const { return static_cast<size_t>(end_ - begin_); }

    /// Little-endian words from bytes, whatever the host's byte order; on a
    /// little-endian host one plain load each.
    static uint16_t LoadWord(const unsigned char* p)
    {
        if constexpr (std::endian::native == std::endian::little) {
            uint16_t value;
            std::memcpy(&value, p, sizeof value);
            return value;
        }
        return static_cast<uint16_t>(p[0] | (p[1] << 8));
    }
    static uint32_t LoadUInt32(const unsigned char* p)
    {
        if constexpr (std::endian::native == std::endian::little) {
            uint32_t value;
            std::memcpy(&value, p, sizeof value);
            return value;
        }
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
               (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }

    /// How many bytes were consumed from the start.
    uint64_t Position() const
    {
        return memory_ != nullptr ? static_cast<uint64_t>(begin_ - memory_) : fromFile_ - BufferedSize();
    }
    /// The size of what is read: the file's when it was opened.
    uint64_t Size() const
    {
        return memory_ != nullptr ? memorySize_ : static_cast<uint64_t>(state_.size > 0 ? state_.size : 0);
    }

    /// End-of-file probe: tries to read one byte. Returns 1 only when the
    /// stream stood at its end; a byte that was there or a read error gives 0.
    int AtEnd();

private:
    int Fill();
    size_t ReadFromFile(unsigned char* to, size_t n);
    int ReadAcrossBuffer(void* out, size_t n);
    int ReadWordAcrossBuffer(uint16_t& out);
    const unsigned char* PeekAcrossBuffer(size_t n);

    intptr_t file_ = kNotOpened;  ///< the file layer's descriptor or handle
    std::string path_;
    const unsigned char* memory_ = nullptr;
    size_t memorySize_ = 0;
    int readError_ = 0;
    bool ended_ = false;  ///< a read came back short: nothing more to read
    FileState state_;
    uint64_t fromFile_ = 0;  ///< the bytes read from the file so far

    static constexpr size_t kBufferSize = 64 * 1024;
    unsigned char* buffer_ = nullptr;
    const unsigned char* begin_ = nullptr;
    const unsigned char* end_ = nullptr;
};
