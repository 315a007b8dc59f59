/*
 * Gives each file kind a phrase with its article, to follow "it is".
 */
#include "FileFacts.h"

const char* FileKindName(FileKind kind)
{
    switch (kind) {
    case FileKind::Missing:
        return "nothing";
    case FileKind::Regular:
        return "a file";
    case FileKind::Folder:
        return "a folder";
    case FileKind::Pipe:
        return "a pipe (FIFO)";
    case FileKind::Socket:
        return "a socket";
    case FileKind::Device:
        return "a device";
    // Without a default label, compilers can warn when a new kind has no case.
    case FileKind::Unknown:
        break;
    }
    return "something that cannot be looked at";
}
