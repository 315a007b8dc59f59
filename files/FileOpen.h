#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "FileFacts.h"
#include "FileState.h"

/// Why a file was not opened for reading, as the open found it.
struct ReadRefusal {
    int error = 0;                      ///< the errno value of the refusal (EISDIR, ENXIO for what is no file)
    FileKind kind = FileKind::Regular;  ///< what stands at the name when it is no regular file
};

/// Opens the regular file at `path` (UTF-8) for reading in binary mode;
/// nullptr when it cannot be opened or is no regular file (a folder, a pipe,
/// a socket, a device), which it refuses without waiting for anything.
/// `state`, if given, receives the state of the file opened (not known when
/// the system tells none).
std::FILE* OpenForReading(const char* path, FileState* state = nullptr);

/// Opens the file as OpenForReading does, for a reader with a buffer of its
/// own: the system's descriptor (POSIX) or handle (Windows), kNotOpened when
/// it cannot be opened, and then why in `refusal` where one is given.
/// Closed with CloseFileForReading.
intptr_t OpenFileForReading(const char* path, FileState* state = nullptr, ReadRefusal* refusal = nullptr);
void CloseFileForReading(intptr_t file);
constexpr intptr_t kNotOpened = -1;

/// Reads up to `n` bytes of `file` straight from its descriptor, fewer only
/// at the end of the file, on an error, whose errno value it sets in `error`
/// (asking the fault seam before each read), or when a read
/// came back short with at least `enough` bytes done: the bytes to the end
/// the file had when it was opened, so that a file read whole is not asked
/// once more for an end already reached. A file cut short meanwhile is read
/// on to its end; one that grew is read as far as the read takes it.
size_t ReadFromFile(intptr_t file, unsigned char* to, size_t n, size_t enough, int& error);
