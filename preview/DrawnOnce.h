#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

/// Remembers what a dense picture has drawn already, as 64-bit keys (a dot's
/// or a segment's whole-pixel position), so that each is written once: a
/// second copy of an opaque dot or line changes no pixel and only makes the
/// picture larger and slower to draw.
class DrawnOnce {
public:
    DrawnOnce() { Clear(1); }
    /// Forgets every key and makes room for `most` of them.
    void Clear(int most);
    /// True the first time `key` is given after Clear(), false after; true
    /// too for keys beyond the `most` made room for, which are not kept.
    bool First(uint64_t key);

    /// The key of the positions `values` (each from 0 to 2^(64 / count) - 1),
    /// or none when one of them does not fit.
    template <size_t count>
    static std::optional<uint64_t> Key(const long long (&values)[count])
    {
        constexpr int bits = 64 / count;
        uint64_t key = 0;
        for (const long long value : values) {
            if (value < 0 || static_cast<unsigned long long>(value) >> (bits - 1) >> 1 != 0)
                return std::nullopt;
            key = key << (bits - 1) << 1 | static_cast<uint64_t>(value);
        }
        return key;
    }

private:
    /// An open table with linear probing, at most half full; 0 marks an
    /// empty slot, so the keys are stored one more than given, and the one
    /// key that would wrap to 0 is kept aside.
    std::vector<uint64_t> slots_;
    size_t kept_ = 0;
    int shift_ = 63;
    bool lastKeyDrawn_ = false;
};
