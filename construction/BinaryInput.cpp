#include "BinaryInput.h"

#include "FileOpen.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

int BinaryInput::Open(const char* path, ReadRefusal* refusal)
{
    Close();
    path_ = path;
    file_ = OpenFileForReading(path, &state_, refusal);
    if (file_ == kNotOpened)
        return 0;
    buffer_ = new (std::nothrow) unsigned char[kBufferSize];
    if (buffer_ == nullptr) {
        Close();
        if (refusal != nullptr)
            *refusal = {ENOMEM, FileKind::Regular};
        return 0;
    }
    return 1;
}

void BinaryInput::OpenMemory(const void* data, size_t size, const char* name)
{
    Close();
    path_ = name;
    memory_ = static_cast<const unsigned char*>(data);
    memorySize_ = size;
    begin_ = memory_;
    end_ = memory_ + size;
}

void BinaryInput::Close()
{
    if (file_ != kNotOpened)
        CloseFileForReading(file_);
    file_ = kNotOpened;
    delete[] buffer_;
    buffer_ = nullptr;
    memory_ = nullptr;
    memorySize_ = 0;
    begin_ = end_ = nullptr;
    readError_ = 0;
    ended_ = false;
    state_ = FileState{};
    fromFile_ = 0;
}

// Straight from the descriptor: the reader has a buffer of its own, and
// stdio's would split many refills into two reads.
// A read that came back short has met the end of the file (or an error):
// the reader asks the system no more. The size the file had when opened
// says where that end is to be expected.
size_t BinaryInput::ReadFromFile(unsigned char* to, size_t n)
{
    if (ended_)
        return 0;
    const uint64_t size = Size();
    const size_t enough = fromFile_ < size ? static_cast<size_t>(std::min<uint64_t>(size - fromFile_, n)) : 0;
    const size_t got = ::ReadFromFile(file_, to, n, enough, readError_);
    fromFile_ += got;
    ended_ = got < n;
    return got;
}

// Refills the buffer from the file. Returns 1 when at least one byte came.
int BinaryInput::Fill()
{
    if (file_ == kNotOpened)
        return 0;
    const size_t got = ReadFromFile(buffer_, kBufferSize);
    if (got == 0)
        return 0;
    begin_ = buffer_;
    end_ = buffer_ + got;
    return 1;
}

int BinaryInput::ReadAcrossBuffer(void* out, size_t n)
{
    unsigned char* to = static_cast<unsigned char*>(out);
    while (n > 0) {
        if (begin_ == end_ && !Fill())
            return 0;
        const size_t take = std::min(n, static_cast<size_t>(end_ - begin_));
        std::memcpy(to, begin_, take);
        begin_ += take;
        to += take;
        n -= take;
    }
    return 1;
}

// Moves what is left of the buffer to its front and tops it up, so that n
// bytes stand together.
const unsigned char* BinaryInput::PeekAcrossBuffer(size_t n)
{
    if (file_ == kNotOpened || n > kBufferSize)
        return nullptr;
    const size_t left = static_cast<size_t>(end_ - begin_);
    if (left > 0)
        std::memmove(buffer_, begin_, left);
    begin_ = buffer_;
    end_ = buffer_ + left;
    end_ += ReadFromFile(buffer_ + left, kBufferSize - left);
    return static_cast<size_t>(end_ - begin_) >= n ? begin_ : nullptr;
}

int BinaryInput::PeekWord(uint16_t& out)
{
    const unsigned char* p = Peek(2);
    if (p == nullptr)
        return 0;
    out = LoadWord(p);
    return 1;
}

int BinaryInput::AtEnd()
{
    unsigned char byte;
    if (ReadBytes(&byte, 1))
        return 0;
    return readError_ != 0 ? 0 : 1;
}

int BinaryInput::ReadWordAcrossBuffer(uint16_t& out)
{
    unsigned char b[2];
    if (!ReadAcrossBuffer(b, 2))
        return 0;
    out = LoadWord(b);
    return 1;
}

int BinaryInput::ReadInt16(int16_t& out)
{
    uint16_t word;
    if (!ReadWord(word))
        return 0;
    out = static_cast<int16_t>(word);
    return 1;
}
