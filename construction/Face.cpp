/*
 * Manages the heap list behind a face's fifth and later vertices.
 */
#include "Face.h"

#include <cstdlib>

Face::~Face()
{
    std::free(overflow);
    overflow = nullptr;
    count = 0;
}

int Face::Resize(int32_t newCount)
{
    if (newCount > 4) {
        const size_t extra = static_cast<size_t>(newCount - 4);
        // A failed realloc keeps the old block, so overflow stays valid.
        void* grown = std::realloc(overflow, extra * sizeof(int16_t));
        if (grown == nullptr)
            return 0;
        overflow = static_cast<int16_t*>(grown);
    }
    count = newCount;
    return 1;
}
