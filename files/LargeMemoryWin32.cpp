#include "LargeMemory.h"

// Large pages on Windows need a privilege an ordinary user does not hold;
// the arrays come from the heap.
int LargeMemory::Reserve(size_t)
{
    return 0;
}

void* LargeMemory::Take(size_t)
{
    return nullptr;
}

void* LargeMemory::Lend(size_t)
{
    return nullptr;
}

LargeMemory::~LargeMemory() = default;
