#include "DrawnOnce.h"

#include <algorithm>
#include <bit>

void DrawnOnce::Clear(int most)
{
    const size_t size = std::bit_ceil(2 * static_cast<size_t>(std::max(most, 1)));
    shift_ = 64 - std::countr_zero(size);
    slots_.assign(size, 0);
    kept_ = 0;
    lastKeyDrawn_ = false;
}

bool DrawnOnce::First(uint64_t key)
{
    const uint64_t stored = key + 1;
    if (stored == 0) {
        const bool first = !lastKeyDrawn_;
        lastKeyDrawn_ = true;
        return first;
    }
    const size_t mask = slots_.size() - 1;
    // Fibonacci hashing: the high bits of the product spread keys that
    // differ only in their low bits, as neighbouring pixels do.
    for (size_t i = static_cast<size_t>((stored * 0x9E3779B97F4A7C15ULL) >> shift_);; i = (i + 1) & mask) {
        if (slots_[i] == stored)
            return false;
        if (slots_[i] == 0) {
            if (2 * kept_ < slots_.size()) {
                slots_[i] = stored;
                ++kept_;
            }
            return true;
        }
    }
}
