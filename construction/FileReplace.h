#pragma once

#include <cstddef>

enum class ReplaceResult {
    Replaced,   ///< the file now holds the new content
    CantOpen,   ///< the file cannot be written; nothing was changed
    CantWrite,  ///< a write failed part-way; the file was left as it was
};

/// Replaces the content of the file at `path` without ever leaving it lost or
/// half-written: the content goes to a temporary file beside the file (beside
/// the target of a symbolic link), is flushed to disk and renamed over it,
/// with the original's permission bits. Where no file can be created there
/// but the file itself is writable, it is rewritten in place, every write
/// checked, and written back as it was should the rewrite fail.
ReplaceResult ReplaceFileContents(const char* path, const unsigned char* data, size_t size);
