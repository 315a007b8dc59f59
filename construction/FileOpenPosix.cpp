/*
 * Opens files by handing the path's bytes to fopen unchanged.
 */
#include "FileOpen.h"

std::FILE* OpenForReading(const char* path)
{
    return std::fopen(path, "rb");
}
